// The store beneath the platform layers: stable tags, the users index, the
// undo journal and its marks, the text form with exact reals and checked
// links, and the fault table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/store/store.h"
#include "platform/store/store_faults.h"
#include "platform/store/store_pool.h"
#include "platform/store/store_text.h"

namespace {

// A small layer: nodes with reals and links, notes with a text and ints.
int refuse_negative_first_real(const Store&, int, const Store_object& o) {
  if (o.type == 0 && !o.properties[0].reals.empty() && o.properties[0].reals[0] < 0) return 77;
  return 0;
}

const Store_schema& test_schema() {
  static const Store_schema schema = [] {
    Store_schema s;
    s.layer = "test_layer";
    s.version = 3;
    s.types = {{"node", {Store_kind::reals, Store_kind::links}}, {"note", {Store_kind::text, Store_kind::ints}}};
    s.settings = {{"mode", Store_kind::ints}};
    s.validate = refuse_negative_first_real;
    return s;
  }();
  return schema;
}

Store_object node(std::vector<double> reals, std::vector<int> links) {
  Store_object o;
  o.type = 0;
  o.properties.resize(2);
  o.properties[0].kind = Store_kind::reals;
  o.properties[0].reals = std::move(reals);
  o.properties[1].kind = Store_kind::links;
  o.properties[1].ints = std::move(links);
  return o;
}

Store_object note(std::string text, std::vector<int> ints) {
  Store_object o;
  o.type = 1;
  o.properties.resize(2);
  o.properties[0].kind = Store_kind::text;
  o.properties[0].text = std::move(text);
  o.properties[1].kind = Store_kind::ints;
  o.properties[1].ints = std::move(ints);
  return o;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_reset(store, &test_schema());
    store.settings["mode"].ints = {2};
  }
  Store store;
};

TEST_F(StoreTest, TagsCountUpAndAreNeverHandedOutAgain) {
  const int a = store_insert(store, node({1}, {}));
  const int mark = store_mark(store, 1);
  const int b = store_insert(store, node({2}, {a}));
  store_roll_back(store, store_find_mark(store, mark));
  store_erase(store, a);
  const int c = store_insert(store, node({3}, {}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(mark, 2);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 4);
  EXPECT_EQ(store_find(store, b), nullptr);
  EXPECT_TRUE(store_issued(store, b));
  EXPECT_FALSE(store_issued(store, 5));
}

// An object put back under the tag it had: only a tag handed out that
// names nothing; journalled like an insertion, so a roll-back removes it.
TEST_F(StoreTest, AnObjectGoesBackUnderAFreeTagItHadAndARollBackTakesItAway) {
  const int a = store_insert(store, node({1}, {}));
  const int b = store_insert(store, node({2}, {a}));
  store_erase(store, b);
  EXPECT_TRUE(store_users(store, a).empty());
  EXPECT_EQ(store_insert_at(store, a, node({9}, {})), 0);  // in use
  EXPECT_EQ(store_insert_at(store, 7, node({9}, {})), 0);  // never issued
  EXPECT_EQ(store_insert_at(store, 0, node({9}, {})), 0);
  const int mark = store_mark(store, 1);
  ASSERT_EQ(store_insert_at(store, b, node({5}, {a})), b);
  ASSERT_NE(store_find(store, b), nullptr);
  EXPECT_EQ(store_find(store, b)->properties[0].reals, std::vector<double>{5});
  EXPECT_EQ(store_users(store, a), std::vector<int>{b});
  EXPECT_EQ(store_insert(store, node({3}, {})), mark + 1);  // new tags go on counting
  store_roll_back(store, store_find_mark(store, mark));
  EXPECT_EQ(store_find(store, b), nullptr);
  EXPECT_TRUE(store_users(store, a).empty());
}

TEST_F(StoreTest, UsersFollowLinksThroughChangesAndRollBack) {
  const int a = store_insert(store, node({1}, {}));
  const int b = store_insert(store, node({2}, {a, a}));
  EXPECT_EQ(store_users(store, a), (std::vector<int>{b, b}));
  const int mark = store_mark(store, 1);
  store_replace(store, b, node({2}, {}));
  const int c = store_insert(store, node({3}, {a}));
  EXPECT_EQ(store_users(store, a), (std::vector<int>{c}));
  store_roll_back(store, store_find_mark(store, mark));
  EXPECT_EQ(store_users(store, a), (std::vector<int>{b, b}));
  EXPECT_EQ(store_find(store, c), nullptr);
}

// Nested marks: rolling back to the outer one ends the inner one, and the
// changes between them are undone too; rolling back twice to one mark
// gives the same state twice.
TEST_F(StoreTest, RollBackToAnOuterMarkEndsTheInnerOnes) {
  const int a = store_insert(store, node({1}, {}));
  const std::string before = store_save_text(store);
  const int outer = store_mark(store, 1);
  store_replace(store, a, node({5}, {}));
  const int inner = store_mark(store, 2);
  store_erase(store, a);
  store_insert(store, note("x", {}));
  store_roll_back(store, store_find_mark(store, outer));
  EXPECT_EQ(store_save_text(store), before);
  EXPECT_EQ(store_find_mark(store, inner), -1);
  EXPECT_EQ(store_find_mark(store, outer), 0);
  store_replace(store, a, node({9}, {}));
  store_roll_back(store, store_find_mark(store, outer));
  EXPECT_EQ(store_save_text(store), before);
  EXPECT_TRUE(store.journal.empty());
}

TEST_F(StoreTest, NoJournalWithoutMarks) {
  const int a = store_insert(store, node({1}, {}));
  store_replace(store, a, node({2}, {}));
  EXPECT_TRUE(store.journal.empty());
  store_mark(store, 1);
  store_replace(store, a, node({3}, {}));
  EXPECT_EQ(store.journal.size(), 1u);
  store_drop_last_mark(store);
  EXPECT_TRUE(store.journal.empty());
  EXPECT_EQ(store_find(store, a)->properties[0].reals[0], 3);
}

// The watched stamp follows the nodes alone: making, changing, removing a
// node, a note turned into a node and a roll-back over a node renew it; the
// notes' changes leave it, though they renew the stamp.
TEST(StoreWatched, TheWatchedStampFollowsTheWatchedTypesAlone) {
  Store_schema schema = test_schema();
  schema.watched = [](int type) { return type == 0; };
  Store store;
  store_reset(store, &schema);
  long long watched = store.watched_stamp, stamp = store.stamp;
  auto step = [&](bool renewed, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NE(store.stamp, stamp);
    EXPECT_EQ(store.watched_stamp != watched, renewed);
    watched = store.watched_stamp;
    stamp = store.stamp;
  };
  const int n = store_insert(store, note("a", {1}));
  step(false, "a note made");
  store_replace(store, n, note("b", {2}));
  step(false, "a note changed");
  const int a = store_insert(store, node({1}, {}));
  step(true, "a node made");
  store_replace(store, a, node({2}, {}));
  step(true, "a node changed");
  store_replace(store, n, node({3}, {a}));
  step(true, "a note turned into a node");
  store_erase(store, a);
  step(true, "a node removed");
  ASSERT_EQ(store_insert_at(store, a, node({2}, {})), a);
  step(true, "a node put back under its tag");
  const int mark = store_mark(store, 1);
  const int m = store_insert(store, note("c", {}));
  step(false, "a note made under a mark");
  store_roll_back(store, store_find_mark(store, mark));
  step(false, "a roll-back over a note");
  EXPECT_EQ(store_find(store, m), nullptr);
  store_mark(store, 1);
  store_insert(store, node({4}, {}));
  step(true, "a node made under a mark");
  store_roll_back(store, 0);
  step(true, "a roll-back over a node");
  store_erase(store, n);
  step(true, "a node removed");
  store_touch(store);
  step(true, "a touch");
}

// The edit stamp stays when an object is added under a fresh tag (nothing
// there before links to it) and is renewed with the stamp by every other
// change; objects of the unstamped types leave both as they are.
TEST(StoreStamps, AnObjectAddedUnderAFreshTagLeavesTheEditStamp) {
  Store_schema schema = test_schema();
  schema.unstamped = [](int type) { return type == 1; };
  Store store;
  store_reset(store, &schema);
  store.settings["mode"].ints = {0};
  long long stamp = store.stamp, edit = store.edit_stamp;
  enum Renewed { none, stamp_only, both };
  auto step = [&](Renewed renewed, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(store.stamp != stamp, renewed != none);
    EXPECT_EQ(store.edit_stamp != edit, renewed == both);
    stamp = store.stamp;
    edit = store.edit_stamp;
  };
  const int a = store_insert(store, node({1}, {}));
  step(stamp_only, "a node made");
  const int b = store_insert(store, node({2}, {a}));
  step(stamp_only, "a node linking to one there before made");
  store_replace(store, a, node({3}, {}));
  step(both, "a node changed");
  const int n = store_insert(store, note("scratch", {}));
  step(none, "an unstamped note made");
  store_replace(store, n, note("again", {}));
  step(none, "an unstamped note changed");
  store_erase(store, n);
  step(none, "an unstamped note removed");
  store_mark(store, 1);
  const int c = store_insert(store, node({4}, {b}));
  step(stamp_only, "a node made under a mark");
  store_roll_back(store, 0);
  step(both, "a roll-back over it");
  EXPECT_EQ(store_find(store, c), nullptr);
  store_erase(store, b);
  step(both, "a node removed");
  // Put back under its tag, which objects there before may link to.
  ASSERT_EQ(store_insert_at(store, b, node({2}, {a})), b);
  step(both, "a node put back under its tag");
  store_erase(store, b);
  step(both, "a node removed again");
  const int gone = store_insert(store, note("gone", {}));
  store_erase(store, gone);
  ASSERT_EQ(store_insert_at(store, gone, note("back", {})), gone);
  step(none, "an unstamped note put back under its tag");
  std::string reason;
  ASSERT_EQ(store_load_text(store, store_save_text(store), &reason), 0) << reason;
  step(both, "a load");
  store_touch(store);
  step(both, "a touch");
}

// A node stands under its first link at the position its first real
// gives; notes are counted by their text.  After every kind of change the
// children and counts the store keeps are those of its objects.
TEST(StoreChildren, ChildrenAndCountsFollowEveryChange) {
  Store_schema schema = test_schema();
  schema.placed = [](const Store_object& o, int& position) {
    if (o.type != 0 || o.properties[1].ints.empty()) return 0;
    position = o.properties[0].reals.empty() ? 0 : static_cast<int>(o.properties[0].reals[0]);
    return o.properties[1].ints[0];
  };
  schema.counted = [](const Store_object& o) { return o.type == 1 ? &o.properties[0].text : nullptr; };
  Store store;
  store_reset(store, &schema);
  store.settings["mode"].ints = {2};
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    std::map<int, std::vector<std::pair<int, int>>> children;
    std::map<std::string, int> counts;
    for (const auto& [tag, o] : store.objects) {
      int position = 0;
      if (const int father = schema.placed(o, position)) children[father].emplace_back(position, tag);
      if (const std::string* word = schema.counted(o)) ++counts[*word];
    }
    EXPECT_EQ(store.children.size(), children.size());
    for (auto& [father, list] : children) {
      std::sort(list.begin(), list.end());
      const Store_children* kept = store_children(store, father);
      ASSERT_NE(kept, nullptr) << father;
      const std::vector<std::pair<int, int>> order(kept->order.begin(), kept->order.end());
      EXPECT_EQ(order, list) << father;
      bool numbered = true;
      for (std::size_t i = 0; i < list.size(); ++i) numbered = numbered && list[i].first == static_cast<int>(i) + 1;
      EXPECT_EQ(store_children_numbered(*kept), numbered) << father;
    }
    EXPECT_EQ(store.counts.size(), counts.size());
    for (const auto& [word, n] : counts) EXPECT_EQ(store_count(store, word), n) << word;
  };
  const int root = store_insert(store, node({0}, {}));
  const int a = store_insert(store, node({1}, {root}));
  const int b = store_insert(store, node({2}, {root}));
  store_insert(store, note("Point", {}));
  const int p2 = store_insert(store, note("Point", {}));
  check("made");
  EXPECT_TRUE(store_children_numbered(*store_children(store, root)));
  EXPECT_EQ(store_count(store, "Point"), 2);
  store_replace(store, b, node({4}, {root}));
  check("a position changed");
  EXPECT_FALSE(store_children_numbered(*store_children(store, root)));
  store_replace(store, b, node({1}, {a}));
  store_replace(store, p2, note("Line", {}));
  check("a father and a word changed");
  const int mark = store_mark(store, 1);
  store_insert(store, node({2}, {root, a}));
  store_erase(store, b);
  store_replace(store, p2, node({1}, {root}));
  check("changed under a mark");
  store_roll_back(store, store_find_mark(store, mark));
  check("rolled back");
  store_erase(store, p2);
  check("erased");
  Store loaded;
  store_reset(loaded, &schema);
  std::string reason;
  ASSERT_EQ(store_load_text(loaded, store_save_text(store), &reason), 0) << reason;
  std::swap(store, loaded);
  check("loaded");
  store_reset(store, &schema);
  check("reset");
}

// Reals come back bit for bit, texts byte for byte, whatever they hold.
TEST_F(StoreTest, TextFormKeepsRealsAndTextsExactly) {
  const double reals[] = {0.1, 1.0 / 3.0, -0.0, 5e-324, std::numeric_limits<double>::max(), -2.5e-7, 6.283185307179586,
                          123456789.123456789};
  std::vector<double> values(std::begin(reals), std::end(reals));
  const int a = store_insert(store, node(values, {}));
  const std::string text = std::string("a b%c\n\r\t") + '\0' + "\xff\x7f~!";
  const int b = store_insert(store, note(text, {-2147483647 - 1, 0, 2147483647}));
  const int c = store_insert(store, note("", {}));
  const int d = store_insert(store, note(" x%", {}));
  const std::string saved = store_save_text(store);
  // Plain bytes as they are, the others (blanks, %, controls, bytes past
  // 0x7e) as %XX, at either end too.
  EXPECT_NE(saved.find(" t13:a%20b%25c%0A%0D%09%00%FF%7F~! "), std::string::npos) << saved;
  EXPECT_NE(saved.find(" t3:%20x%25 "), std::string::npos) << saved;
  Store loaded;
  store_reset(loaded, &test_schema());
  std::string reason;
  ASSERT_EQ(store_load_text(loaded, saved, &reason), 0) << reason;
  const std::vector<double>& back = store_find(loaded, a)->properties[0].reals;
  ASSERT_EQ(back.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(back[i], values[i]);
    EXPECT_EQ(std::signbit(back[i]), std::signbit(values[i]));
  }
  EXPECT_EQ(store_find(loaded, b)->properties[0].text, text);
  EXPECT_EQ(store_find(loaded, b)->properties[1].ints, (std::vector<int>{-2147483647 - 1, 0, 2147483647}));
  EXPECT_EQ(store_find(loaded, c)->properties[0].text, "");
  EXPECT_EQ(store_find(loaded, d)->properties[0].text, " x%");
  EXPECT_EQ(store_save_text(loaded), saved);
  EXPECT_EQ(saved.find('\r'), std::string::npos);
  EXPECT_EQ(loaded.settings.at("mode").ints, (std::vector<int>{2}));
}

// Every way a text can be wrong, each refused with the store unchanged.
TEST_F(StoreTest, LoadRefusesBadTextsAndKeepsTheStore) {
  store_insert(store, node({4}, {}));
  const std::string kept = store_save_text(store);
  const std::string head = "gcv_store 1 test_layer 3\nsetting mode i1 0\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another layer", "gcv_store 1 other 3\nsetting mode i1 0\nend 0\n"},
      {"another version", "gcv_store 1 test_layer 4\nsetting mode i1 0\nend 0\n"},
      {"no end line", head + "1 node r1 0 l0\n"},
      {"cut inside a line", head + "1 node r1 0 l0\nend 1"},
      {"wrong count at the end", head + "1 node r1 0 l0\nend 2\n"},
      {"text after the end", head + "end 0\n1 node r1 0 l0\n"},
      {"dangling link", head + "1 node r1 0 l1 9\nend 1\n"},
      {"negative link", head + "1 node r1 0 l1 -1\nend 1\n"},
      {"duplicate tag", head + "1 node r1 0 l0\n1 node r1 0 l0\nend 2\n"},
      {"tag zero", head + "0 node r1 0 l0\nend 1\n"},
      {"unknown type", head + "1 knot r1 0 l0\nend 1\n"},
      {"count beyond the line", head + "1 node r5 0 l0\nend 1\n"},
      {"too few values", head + "1 node r1 0\nend 1\n"},
      {"too many values", head + "1 node r1 0 l0 i0\nend 1\n"},
      {"wrong kind", head + "1 node i1 0 l0\nend 1\n"},
      {"not a number", head + "1 node r1 zero l0\nend 1\n"},
      {"infinite real", head + "1 node r1 inf l0\nend 1\n"},
      {"not a finite real", head + "1 node r1 nan l0\nend 1\n"},
      {"integer overflow", head + "1 note t0: i1 2147483648\nend 1\n"},
      {"text longer than said", head + "1 note t2:abc i0\nend 1\n"},
      {"cut escape", head + "1 note t1:%4 i0\nend 1\n"},
      {"unescaped byte", head + "1 note t1:\x01 i0\nend 1\n"},
      {"two blanks", head + "1  node r1 0 l0\nend 1\n"},
      {"two blanks after a long item", head + "1 node r1 0.12345678901234567  l0\nend 1\n"},
      {"a blank ending the line after a long item", head + "1 node r1 0.12345678901234567 l0 \nend 1\n"},
      {"missing setting", "gcv_store 1 test_layer 3\nend 0\n"},
      {"setting twice", head + "setting mode i1 1\nend 0\n"},
      {"unknown setting", head + "setting speed i1 1\nend 0\n"},
      {"refused by the layer", head + "1 node r1 -1 l0\nend 1\n"},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(store_load_text(store, c.text, &reason), -1) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
    EXPECT_EQ(store_save_text(store), kept) << c.what;
  }
  // Items of any length between single blanks.
  std::string reason;
  ASSERT_EQ(store_load_text(store, head + "1 node r1 0.12345678901234567 l0\n2 node r1 1 l1 0000000000000000001\nend 2\n",
                            &reason),
            0)
      << reason;
  EXPECT_EQ(store_find(store, 1)->properties[0].reals, std::vector<double>{0.12345678901234567});
  EXPECT_EQ(store_find(store, 2)->properties[1].ints, std::vector<int>{1});
}

// Integers and counts are read as std::from_chars reads them, however
// short: a minus only before an integer, leading zeros, the range of 32 bits.
TEST_F(StoreTest, IntegersAreReadAsFromCharsReadsThem) {
  const std::string head = "gcv_store 1 test_layer 3\nsetting mode i1 0\n";
  const struct {
    const char* item;
    bool loads;
    int value;
  } cases[] = {
      {"i1 0", true, 0},           {"i1 -0", true, 0},
      {"i1 7", true, 7},           {"i1 007", true, 7},
      {"i1 -5", true, -5},         {"i1 123456789", true, 123456789},
      {"i1 1234567890", true, 1234567890}, {"i1 -999999999", true, -999999999},
      {"i1 2147483647", true, 2147483647}, {"i1 -2147483648", true, -2147483647 - 1},
      {"i1 2147483648", false, 0}, {"i1 -2147483649", false, 0},
      {"i1 -", false, 0},          {"i1 +5", false, 0},
      {"i1 --5", false, 0},        {"i1 5x", false, 0},
      {"i1 0x5", false, 0},        {"i01 5", true, 5},
      {"i-1 5", false, 0},         {"i+1 5", false, 0},
  };
  for (const auto& c : cases) {
    std::string reason;
    const int code = store_load_text(store, head + "1 note t0: " + c.item + "\nend 1\n", &reason);
    EXPECT_EQ(code == 0, c.loads) << c.item << ": " << reason;
    if (code != 0 || !c.loads) continue;
    const Store_object* o = store_find(store, 1);
    ASSERT_NE(o, nullptr) << c.item;
    ASSERT_EQ(o->properties[1].ints.size(), 1u) << c.item;
    EXPECT_EQ(o->properties[1].ints[0], c.value) << c.item;
  }
}

// A text's faults are told in the order they are met: a fault beyond the
// length the text says before the length, and the length after its escapes.
TEST_F(StoreTest, TextsAreReadWithTheirFaultsInOrder) {
  const std::string head = "gcv_store 1 test_layer 3\nsetting mode i1 0\n";
  const struct {
    const char* what;
    std::string item;
    const char* reason;  // empty: loads
  } cases[] = {
      {"escapes and plain bytes", "t4:a%20b%25", ""},
      {"shorter after its escapes", "t3:%41b", "line 3: a text of another length than it says"},
      {"longer than said", "t1:ab", "line 3: a text of another length than it says"},
      {"a bad escape beyond the length", "t1:ab%4", "line 3: a bad escape in a text"},
      {"an unescaped byte beyond the length", "t1:ab\x7f", "line 3: a byte in a text that should have been escaped"},
  };
  for (const auto& c : cases) {
    std::string reason;
    const int code = store_load_text(store, head + "1 note " + c.item + " i0\nend 1\n", &reason);
    EXPECT_EQ(code, *c.reason ? -1 : 0) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
    if (code == 0) {
      EXPECT_EQ(store_find(store, 1)->properties[0].text, "a b%") << c.what;
    }
  }
}

// A link to nothing is told of the object of the lowest tag whatever the
// order of the lines, and a link to an object of a later line loads.
TEST_F(StoreTest, ALinkToNothingIsToldOfTheLowestTagFirst) {
  const std::string head = "gcv_store 1 test_layer 3\nsetting mode i1 0\n";
  const struct {
    const char* what;
    std::string lines;
    const char* reason;  // empty: loads
  } cases[] = {
      {"a link to a later line", "1 node r1 0 l1 2\n2 node r1 0 l0\nend 2\n", ""},
      {"one link to nothing", "1 node r1 0 l2 0 9\nend 1\n", "line 3: a link to 9, which names no object"},
      {"the lower tag on the later line", "5 node r1 0 l1 99\n2 node r1 0 l1 98\nend 2\n",
       "line 4: a link to 98, which names no object"},
      {"the lower tag's second link", "3 node r1 0 l1 97\n1 node r1 0 l2 3 96\nend 2\n",
       "line 4: a link to 96, which names no object"},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(store_load_text(store, head + c.lines, &reason), *c.reason ? -1 : 0) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
  // The users index built afresh tells whether every link names an object.
  Store linked = store;
  EXPECT_TRUE(store_rebuild_users(linked));
  EXPECT_EQ(store_users(linked, 2), std::vector<int>{1});
  const int gone = store_insert(linked, node({1}, {}));
  store_insert(linked, node({1}, {gone}));
  EXPECT_TRUE(store_rebuild_users(linked));
  linked.objects.erase(gone);
  EXPECT_FALSE(store_rebuild_users(linked));
  // The same for a table changed by hand under the store's own tag index:
  // the links are looked up in an index made again from the table.
  store_reset(store, &test_schema());
  const int target = store_insert(store, node({1}, {}));
  const int user = store_insert(store, node({1}, {target}));
  ASSERT_EQ(store.index.owner, &store);
  EXPECT_TRUE(store_rebuild_users(store));
  EXPECT_EQ(store_users(store, target), std::vector<int>{user});
  store.objects.erase(target);
  EXPECT_FALSE(store_rebuild_users(store));
  EXPECT_EQ(store_find(store, target), nullptr);
  EXPECT_NE(store_find(store, user), nullptr);
}

// The saved text is the same bytes however far it outgrows the room first
// set aside for it (long texts of escaped bytes, long lists), with the
// objects in tag order whatever the order they were put in.
TEST_F(StoreTest, ASavedTextOutgrowingItsRoomIsWholeAndInTagOrder) {
  const std::string blanks(3000, ' ');
  std::string escaped;
  for (int i = 0; i < 3000; ++i) escaped += "%20";
  std::vector<int> many(2000, -7);
  std::string ints;
  for (int v : many) ints += " " + std::to_string(v);
  const int first = store_new_tag(store), second = store_new_tag(store);
  ASSERT_EQ(store_insert_at(store, second, note(blanks, many)), second);
  ASSERT_EQ(store_insert_at(store, first, note("x", {})), first);
  const int third = store_insert(store, note(blanks + "%", {1}));
  const std::string expected = "gcv_store 1 test_layer 3\nsetting mode i1 2\n" + std::to_string(first) +
                               " note t1:x i0\n" + std::to_string(second) + " note t3000:" + escaped + " i2000" +
                               ints + "\n" + std::to_string(third) + " note t3001:" + escaped + "%25 i1 1\nend 3\n";
  EXPECT_EQ(store_save_text(store), expected);
  // Tags far beyond the number of objects, put in out of order.
  const std::string sparse = "gcv_store 1 test_layer 3\nsetting mode i1 0\n900000 node r1 1 l1 7\n7 node r1 2 l0\n"
                             "40000 note t1:y i0\nend 3\n";
  std::string reason;
  ASSERT_EQ(store_load_text(store, sparse, &reason), 0) << reason;
  EXPECT_EQ(store_save_text(store), "gcv_store 1 test_layer 3\nsetting mode i1 0\n7 node r1 2 l0\n40000 note t1:y i0\n"
                                    "900000 node r1 1 l1 7\nend 3\n");
}

TEST_F(StoreTest, LoadKeepsTagsOfTheSessionUnused) {
  for (int i = 0; i < 5; ++i) store_insert(store, node({1}, {}));
  std::string reason;
  ASSERT_EQ(store_load_text(store, "gcv_store 1 test_layer 3\nsetting mode i1 0\n2 node r1 0 l0\nend 1\n", &reason), 0)
      << reason;
  EXPECT_EQ(store_insert(store, node({1}, {})), 6);
  ASSERT_EQ(store_load_text(store, "gcv_store 1 test_layer 3\nsetting mode i1 0\n40 node r1 0 l0\nend 1\n", &reason), 0);
  EXPECT_EQ(store_insert(store, node({1}, {})), 41);
}

// A type that gained two properties in version 2: texts of version 1 load
// with the schema's values for them, texts of version 2 must hold them.
TEST(StoreLaterProperties, OlderTextsLoadWithTheValuesOfTheSchema) {
  Store_schema schema;
  schema.layer = "grown";
  schema.version = 2;
  schema.types = {{"node", {Store_kind::reals, Store_kind::links, Store_kind::ints}}};
  Store_property no_link, one;
  no_link.kind = Store_kind::links;
  no_link.ints = {0};
  one.kind = Store_kind::ints;
  one.ints = {1};
  schema.types[0].later = {{2, no_link}, {2, one}};
  Store store;
  store_reset(store, &schema);
  std::string reason;
  ASSERT_EQ(store_load_text(store, "gcv_store 1 grown 1\n3 node r1 0.5\n4 node r1 -2\nend 2\n", &reason), 0) << reason;
  for (int tag : {3, 4}) {
    const Store_object* o = store_find(store, tag);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->properties.size(), 3u);
    EXPECT_EQ(o->properties[1].ints, no_link.ints);
    EXPECT_EQ(o->properties[2].ints, one.ints);
  }
  const std::string saved = store_save_text(store);
  EXPECT_EQ(saved, "gcv_store 1 grown 2\n3 node r1 0.5 l1 0 i1 1\n4 node r1 -2 l1 0 i1 1\nend 2\n");
  for (const char* text : {"gcv_store 1 grown 2\n3 node r1 0.5\nend 1\n", "gcv_store 1 grown 1\n3 node r1 0.5 l1 0 i1 1\nend 1\n"}) {
    EXPECT_EQ(store_load_text(store, text, &reason), -1) << text;
    EXPECT_EQ(store_save_text(store), saved);
  }
}

// A property of a version the schema has not reached yet lives in the
// session only: it is left out of the saved text, which loads back with
// the schema's value for it.
TEST(StoreLaterProperties, APropertyOfAVersionToComeIsNotSaved) {
  Store_schema schema;
  schema.layer = "staged";
  schema.version = 2;
  schema.types = {{"node", {Store_kind::reals, Store_kind::ints, Store_kind::ints}}};
  Store_property none, seven;
  none.kind = seven.kind = Store_kind::ints;
  seven.ints = {7};
  schema.types[0].later = {{2, none}, {3, none}};
  Store store;
  store_reset(store, &schema);
  Store_object o;
  o.properties.resize(3);
  o.properties[0].kind = Store_kind::reals;
  o.properties[0].reals = {0.5};
  o.properties[1] = seven;
  o.properties[2] = seven;
  const int tag = store_insert(store, o);
  const std::string saved = store_save_text(store);
  EXPECT_EQ(saved, "gcv_store 1 staged 2\n1 node r1 0.5 i1 7\nend 1\n");
  std::string reason;
  ASSERT_EQ(store_load_text(store, saved, &reason), 0) << reason;
  ASSERT_NE(store_find(store, tag), nullptr);
  EXPECT_EQ(store_find(store, tag)->properties[1].ints, seven.ints);
  EXPECT_TRUE(store_find(store, tag)->properties[2].ints.empty());
  EXPECT_EQ(store_save_text(store), saved);
  // Nor does a text of the present version hold it.
  EXPECT_EQ(store_load_text(store, "gcv_store 1 staged 2\n1 node r1 0.5 i1 7 i1 7\nend 1\n", &reason), -1);
}

TEST_F(StoreTest, FaultFiresOnTheNthCallOnly) {
  Store_faults faults;
  store_fault_set(faults, "ROUTINE", 3, 55);
  store_fault_set_return(faults, "OTHER", 1, 7, 16402);
  std::vector<int> codes;
  for (int i = 0; i < 5; ++i) codes.push_back(store_fault_check(faults, "ROUTINE").code);
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 55, 0, 0}));
  const Store_fault_hit hit = store_fault_check(faults, "OTHER");
  EXPECT_EQ(hit.code, 7);
  EXPECT_TRUE(hit.has_return_code);
  EXPECT_EQ(hit.return_code, 16402);
  store_faults_off(faults);
  EXPECT_TRUE(faults.table.empty());
}

}  // namespace

// A replaced object's links that change, and only those, leave or join the
// users of their targets; the users index stays that of a store rebuilt
// from the objects.
TEST_F(StoreTest, ReplacedLinksChangeOnlyTheUsersOfWhatChanged) {
  struct Case {
    const char* name;
    std::vector<int> before, after;  // indexes into the targets
  };
  const Case cases[] = {
      {"a link appended", {0, 1}, {0, 1, 2}},
      {"the last link changed", {0, 1, 2}, {0, 1, 3}},
      {"the first link changed", {0, 1}, {3, 1}},
      {"links dropped", {0, 1, 2}, {0}},
      {"a link twice, once left", {0, 0}, {0}},
      {"all links gone", {1, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_reset(store, &test_schema());
    std::vector<int> targets;
    for (int i = 0; i < 4; ++i) targets.push_back(store_insert(store, node({1}, {})));
    auto links = [&](const std::vector<int>& at) {
      std::vector<int> out;
      for (int i : at) out.push_back(targets[static_cast<std::size_t>(i)]);
      return out;
    };
    const int user = store_insert(store, node({2}, links(c.before)));
    store_replace(store, user, node({2}, links(c.after)));
    Store rebuilt = store;
    store_rebuild_users(rebuilt);
    for (int t : targets) {
      std::vector<int> users = store_users(store, t), expected = store_users(rebuilt, t);
      EXPECT_EQ(users, expected) << "target " << t;
    }
    std::size_t counted = 0;
    for (int t : targets) counted += store_users(store, t).size();
    EXPECT_EQ(counted, c.after.size());
  }
}

namespace {

TEST_F(StoreTest, InsertGivesTheObjectAsTheStoreHoldsIt) {
  const Store_object* held = nullptr;
  const int a = store_insert(store, node({1.5}, {}), &held);
  ASSERT_NE(a, 0);
  EXPECT_EQ(held, store_find(store, a));
  const int b = store_insert(store, node({2.5}, {a}), &held);
  EXPECT_EQ(held, store_find(store, b));
  EXPECT_EQ(held->properties[0].reals, std::vector<double>{2.5});
  // Under a mark too, and still there when more objects come after it.
  store_mark(store, 1);
  const int c = store_insert(store, note("n", {7}), &held);
  for (int k = 0; k < 1000; ++k) store_insert(store, node({k * 1.0}, {a}));
  EXPECT_EQ(held, store_find(store, c));
  EXPECT_EQ(held->properties[0].text, "n");
}

// Blocks of each size, given back and taken again, in turn and by the
// thousand: no block is handed out twice while it is taken, and each keeps
// what was written into it.  On a thread of its own, whose slabs hold no
// block of what ran before (a kernel session's nodes stay taken).
TEST(StorePool, BlocksStayApartAndAreTakenAgainOnceGiven) {
  std::thread([] {
    for (std::size_t size = store_pool::GRAIN; size <= store_pool::LARGEST; size += store_pool::GRAIN) {
      std::vector<unsigned char*> taken;
      for (int k = 0; k < 5000; ++k) {
        auto* b = static_cast<unsigned char*>(store_pool::take(size));
        std::memset(b, k & 0xff, size);
        taken.push_back(b);
      }
      std::vector<unsigned char*> sorted(taken);
      std::sort(sorted.begin(), sorted.end());
      for (std::size_t k = 1; k < sorted.size(); ++k) EXPECT_GE(sorted[k] - sorted[k - 1], static_cast<std::ptrdiff_t>(size));
      for (int k = 0; k < 5000; ++k)
        for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(taken[k][i], static_cast<unsigned char>(k & 0xff));
      // Every block back: their slabs start over, and blocks are taken again
      // in address order, one after the other but where a slab ends.
      for (unsigned char* b : taken) store_pool::give(b, size);
      std::vector<unsigned char*> again;
      for (int k = 0; k < 5000; ++k) again.push_back(static_cast<unsigned char*>(store_pool::take(size)));
      int apart = 0;
      for (std::size_t k = 1; k < again.size(); ++k) apart += again[k] - again[k - 1] != static_cast<std::ptrdiff_t>(size);
      EXPECT_LE(apart, static_cast<int>(5000 * size / (std::size_t{64} << 10)) + 1);
      for (unsigned char* b : again) store_pool::give(b, size);
    }
  }).join();
}

// A block given back by another thread than the one that took it joins
// the giver's lists: the giver takes it first, the taker never again.
TEST(StorePool, ABlockGivenByAnotherThreadIsTakenByTheGiver) {
  constexpr std::size_t size = 48;
  void* block = store_pool::take(size);
  void* taken_there = nullptr;
  std::thread([&] {
    store_pool::give(block, size);
    taken_there = store_pool::take(size);
  }).join();
  EXPECT_EQ(taken_there, block);
  std::vector<void*> here;
  for (int k = 0; k < 2000; ++k) {
    here.push_back(store_pool::take(size));
    EXPECT_NE(here.back(), block);
  }
  for (void* b : here) store_pool::give(b, size);
  store_pool::give(taken_there, size);
}

// Small blocks given back to the C library are merged there and then, not
// held on its fast lists for a later pass (set by the store's code as it
// is loaded; not with the address sanitizer, whose allocator is its own).
TEST(StorePool, SmallBlocksGivenBackAreNotHeldForALaterPass) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "the setting is the GNU C library's";
#else
  if (!store_pool::POOLED) GTEST_SKIP() << "the sanitizer's allocator is its own";
  // More blocks of each size than the library keeps per thread at hand.
  std::vector<void*> blocks;
  for (std::size_t size = 16; size <= 128; size += 16)
    for (int k = 0; k < 64; ++k) blocks.push_back(std::malloc(size));
  for (void* b : blocks) std::free(b);
  const struct mallinfo2 info = mallinfo2();
  EXPECT_EQ(info.smblks, 0u);
  EXPECT_EQ(info.fsmblks, 0u);
#endif
}

// The flags of the mapping that holds an address ("" when none is found).
std::string mapping_flags(const void* address) {
  std::ifstream maps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    unsigned long long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2 && line.find('-') < line.find(' ')) {
      inside = at >= from && at < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}

// What the heap grows by once the store's code is loaded is advised for
// large pages where the system offers them on request, by the time the
// pool next takes a slab (set by the store's code; not with the address
// sanitizer, whose allocator is its own).
TEST(StorePool, TheHeapGrownIsAdvisedForLargePages) {
#if !defined(__GLIBC__) || !defined(__linux__)
  GTEST_SKIP() << "the advice is the Linux kernel's, the heap the GNU C library's";
#else
  if (!store_pool::POOLED) GTEST_SKIP() << "the sanitizer's allocator is its own";
  std::ifstream mode_file("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string mode;
  std::getline(mode_file, mode);
  if (mode.find("[never]") != std::string::npos || mode.empty()) GTEST_SKIP() << "no large pages here";
  // A block from the heap's end (smaller than those mapped on their own),
  // then a slab taken on a thread of its own.
  std::vector<void*> blocks;
  for (int k = 0; k < 8; ++k) blocks.push_back(std::malloc(std::size_t{1} << 20));
  std::thread([] { store_pool::give(store_pool::take(store_pool::LARGEST), store_pool::LARGEST); }).join();
  const std::string flags = mapping_flags(static_cast<char*>(blocks.back()) + (std::size_t{1} << 19));
  for (void* b : blocks) std::free(b);
  EXPECT_NE(flags, "");
  EXPECT_NE((flags + " ").find(" hg "), std::string::npos) << flags;
#endif
}

// Objects and users made and removed in great numbers keep their values
// whether their table nodes are new or taken again.
TEST_F(StoreTest, ManyObjectsMadeAndErasedKeepTheirValues) {
  for (int round = 0; round < 3; ++round) {
    std::vector<int> tags;
    const int first = store_insert(store, node({0.5}, {}));
    for (int k = 0; k < 20000; ++k) tags.push_back(store_insert(store, node({k + 0.25}, {first})));
    EXPECT_EQ(store_users(store, first).size(), tags.size());
    for (std::size_t k = 0; k < tags.size(); ++k) {
      const Store_object* o = store_find(store, tags[k]);
      ASSERT_NE(o, nullptr);
      ASSERT_EQ(o->properties[0].reals, std::vector<double>{static_cast<double>(k) + 0.25});
    }
    for (int t : tags) store_erase(store, t);
    EXPECT_TRUE(store_users(store, first).empty());
    store_erase(store, first);
    EXPECT_TRUE(store.objects.empty());
  }
}

// Every byte value, alone and among runs of plain bytes of every length up
// to past a word's, at the start, inside and at the end of a text, and a
// long text of them all, read back exactly; a fault far into a long text is
// told as it is in a short one.
TEST_F(StoreTest, EveryByteReadsBackFromEveryPlaceOfALongText) {
  std::vector<std::string> texts;
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  texts.push_back(all + all);
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    for (std::size_t run = 0; run <= 17; run += run < 9 ? 1 : 4) {
      const std::string plain(run, static_cast<char>('A' + run % 26));
      texts.push_back(plain + c);
      texts.push_back(c + plain);
      texts.push_back(plain + c + plain + c + c);
    }
  }
  std::vector<int> tags;
  for (const std::string& t : texts) tags.push_back(store_insert(store, note(t, {})));
  const std::string saved = store_save_text(store);
  Store loaded;
  store_reset(loaded, &test_schema());
  std::string reason;
  ASSERT_EQ(store_load_text(loaded, saved, &reason), 0) << reason;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const Store_object* o = store_find(loaded, tags[k]);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->properties[0].text, texts[k]) << "text " << k;
  }
  EXPECT_EQ(store_save_text(loaded), saved);

  const std::string head = "gcv_store 1 test_layer 3\nsetting mode i1 0\n";
  std::string escaped, long_plain;
  for (int i = 0; i < 40; ++i) escaped += "ab%20cdefghijk%25";
  for (int i = 0; i < 40; ++i) long_plain += "ab cdefghijk%";
  const struct {
    const char* what;
    std::string body;
    const char* reason;
  } faults[] = {
      {"a tab", escaped + "xyz\txyz", "line 3: a byte in a text that should have been escaped"},
      {"a byte past 0x7e", escaped + "xyzxyz\x7f", "line 3: a byte in a text that should have been escaped"},
      {"a byte past 0x7f", escaped + "xyzxyzxy\x80", "line 3: a byte in a text that should have been escaped"},
      {"a control byte", escaped + "\x1f", "line 3: a byte in a text that should have been escaped"},
      {"a small hex digit", escaped + "xyzxyzxyz%2a", "line 3: a bad escape in a text"},
      {"an escape cut at the end", escaped + "%2", "line 3: a bad escape in a text"},
      {"a lone % at the end", escaped + "%", "line 3: a bad escape in a text"},
  };
  for (const auto& f : faults) {
    const std::string line = "1 note t" + std::to_string(long_plain.size() + 8) + ":" + f.body + " i0\n";
    EXPECT_EQ(store_load_text(loaded, head + line + "end 1\n", &reason), -1) << f.what;
    EXPECT_EQ(reason, f.reason) << f.what;
  }
  const std::string whole = "1 note t" + std::to_string(long_plain.size()) + ":" + escaped + " i0\nend 1\n";
  ASSERT_EQ(store_load_text(loaded, head + whole, &reason), 0) << reason;
  EXPECT_EQ(store_find(loaded, 1)->properties[0].text, long_plain);
}

// The object under a tag, looked for in the table itself.
const Store_object* in_table(const Store& store, int tag) {
  const auto it = store.objects.find(tag);
  return it == store.objects.end() ? nullptr : &it->second;
}

// store_find gives the store's own object under every tag, or null, for
// every tag it handed out and some it did not.
void expect_found_as_in_table(const Store& store, const char* when) {
  for (long long tag = -2; tag < store.next_tag + 3; ++tag) {
    const int t = static_cast<int>(tag);
    ASSERT_EQ(store_find(store, t), in_table(store, t)) << when << ": tag " << t;
  }
  ASSERT_EQ(store_find(store, std::numeric_limits<int>::max()), in_table(store, std::numeric_limits<int>::max()));
  ASSERT_EQ(store_find(store, std::numeric_limits<int>::min()), nullptr);
}

// An object is found under its tag, as the table holds it, through every
// change of the store (inserts under new and given tags, replacements,
// erasures, roll-backs that bring objects back, loads, resets), in copies
// (which hold their own objects), moved and swapped stores, a store whose
// tags are many more than its objects, and one whose table was changed by
// hand and then made whole.
TEST_F(StoreTest, ObjectsAreFoundUnderTheirTagsThroughEveryChange) {
  std::vector<int> tags;
  for (int k = 0; k < 50; ++k) tags.push_back(store_insert(store, node({k * 1.0}, {})));
  expect_found_as_in_table(store, "inserted");
  const int given = store_new_tag(store);
  store_new_tag(store);
  ASSERT_EQ(store_insert_at(store, given, note("given", {})), given);
  expect_found_as_in_table(store, "inserted at a given tag");
  store_replace(store, tags[3], node({-3.5}, {tags[4]}));
  store_erase(store, tags[7]);
  expect_found_as_in_table(store, "replaced and erased");
  const int mark = store_mark(store, 1);
  for (int k = 10; k < 20; ++k) store_erase(store, tags[static_cast<std::size_t>(k)]);
  store_replace(store, tags[30], note("changed", {1}));
  const int later = store_insert(store, node({9}, {tags[30]}));
  expect_found_as_in_table(store, "changed under a mark");
  store_roll_back(store, store_find_mark(store, mark));
  EXPECT_EQ(store_find(store, later), nullptr);
  ASSERT_NE(store_find(store, tags[15]), nullptr);
  EXPECT_EQ(store_find(store, tags[15])->properties[0].reals, std::vector<double>{15.0});
  expect_found_as_in_table(store, "rolled back");

  Store copy = store;
  expect_found_as_in_table(copy, "a copy");
  expect_found_as_in_table(store, "the store copied");
  store_erase(copy, tags[20]);
  store_insert(copy, node({1}, {}));
  expect_found_as_in_table(copy, "a copy changed");
  expect_found_as_in_table(store, "the store beside its changed copy");
  copy = store;
  expect_found_as_in_table(copy, "a copy assigned");

  Store moved = std::move(copy);
  expect_found_as_in_table(moved, "moved");
  store_erase(moved, tags[21]);
  store_insert(moved, note("after the move", {}));
  expect_found_as_in_table(moved, "moved and changed");
  std::swap(store, moved);
  expect_found_as_in_table(store, "swapped");
  expect_found_as_in_table(moved, "swapped with");
  store_insert(store, node({2}, {}));
  store_insert(moved, node({3}, {}));
  expect_found_as_in_table(store, "swapped and changed");
  expect_found_as_in_table(moved, "swapped with and changed");

  // Far more tags handed out than objects held, and then objects again.
  for (int k = 0; k < 30000; ++k) store_erase(store, store_insert(store, node({1}, {})));
  expect_found_as_in_table(store, "tags many more than objects");
  for (int k = 0; k < 20000; ++k) store_insert(store, node({k * 0.5}, {}));
  expect_found_as_in_table(store, "objects again");

  std::string reason;
  ASSERT_EQ(store_load_text(store, "gcv_store 1 test_layer 3\nsetting mode i1 0\n3 node r1 0 l1 9\n"
                                   "9 note t1:n i0\n900000 node r1 1 l0\nend 3\n",
                            &reason),
            0)
      << reason;
  expect_found_as_in_table(store, "loaded");
  const int after_load = store_insert(store, node({4}, {9}));
  EXPECT_EQ(store_find(store, after_load), in_table(store, after_load));
  expect_found_as_in_table(store, "changed after the load");

  store.objects.erase(9);
  store.objects.erase(3);
  store_rebuild_users(store);
  expect_found_as_in_table(store, "changed by hand and made whole");
  store_reset(store, &test_schema());
  expect_found_as_in_table(store, "reset");
  EXPECT_EQ(store_find(store, 1), nullptr);
}

// A thread that has only given blocks back owns no slab: the blocks of
// another thread's slab it gives back join its own lists, a block it takes
// then is one of them, and the thread that took them first does not get
// them again.
TEST(StorePool, AThreadThatOnlyGaveBlocksOwnsNoSlab) {
  constexpr std::size_t size = 64;
  void* first = store_pool::take(size);
  void* second = store_pool::take(size);
  void* third = store_pool::take(size);
  void* taken_there = nullptr;
  std::thread([&] {
    store_pool::give(first, size);
    store_pool::give(second, size);
    taken_there = store_pool::take(size);
  }).join();
  EXPECT_EQ(taken_there, second);
  std::vector<void*> here;
  for (int k = 0; k < 2000; ++k) {
    here.push_back(store_pool::take(size));
    EXPECT_NE(here.back(), first);
    EXPECT_NE(here.back(), second);
  }
  for (void* b : here) store_pool::give(b, size);
  store_pool::give(third, size);
  store_pool::give(taken_there, size);
}

}  // namespace

namespace {

// Everything a store keeps that an erasure changes, to compare two stores.
void expect_same_store(const Store& a, const Store& b) {
  ASSERT_EQ(a.objects.size(), b.objects.size());
  for (const auto& [tag, o] : a.objects) {
    const Store_object* other = store_find(b, tag);
    ASSERT_NE(other, nullptr) << tag;
    EXPECT_EQ(other->type, o.type) << tag;
    ASSERT_EQ(other->properties.size(), o.properties.size()) << tag;
    for (std::size_t i = 0; i < o.properties.size(); ++i) EXPECT_EQ(other->properties[i].ints, o.properties[i].ints);
  }
  ASSERT_EQ(a.users.size(), b.users.size());
  for (const auto& [tag, list] : a.users) EXPECT_EQ(store_users(b, tag), list) << tag;
  ASSERT_EQ(a.children.size(), b.children.size());
  for (const auto& [father, c] : a.children) {
    const Store_children* other = store_children(b, father);
    ASSERT_NE(other, nullptr) << father;
    EXPECT_EQ(other->order, c.order) << father;
    EXPECT_EQ(other->positions, c.positions) << father;
  }
  EXPECT_EQ(a.counts, b.counts);
  ASSERT_EQ(a.journal.size(), b.journal.size());
  for (std::size_t i = 0; i < a.journal.size(); ++i) {
    EXPECT_EQ(a.journal[i].tag, b.journal[i].tag) << i;
    EXPECT_EQ(a.journal[i].existed, b.journal[i].existed) << i;
  }
}

}  // namespace

// Erasing many objects at once leaves what erasing them one by one in the
// same order leaves: links among them, to survivors and from survivors (a
// dangling user kept), a tag twice, a tag that names nothing, under a mark
// and rolled back again.
TEST(StoreEraseAll, LeavesWhatErasingOneByOneLeaves) {
  Store_schema schema = test_schema();
  schema.placed = [](const Store_object& o, int& position) {
    if (o.type != 0 || o.properties[1].ints.empty()) return 0;
    position = o.properties[0].reals.empty() ? 0 : static_cast<int>(o.properties[0].reals[0]);
    return o.properties[1].ints[0];
  };
  schema.counted = [](const Store_object& o) { return o.type == 1 ? &o.properties[0].text : nullptr; };
  struct Case {
    const char* name;
    bool marked;
  };
  for (const Case c : {Case{"no mark", false}, Case{"under a mark", true}}) {
    SCOPED_TRACE(c.name);
    Store one, all;
    for (Store* s : {&one, &all}) {
      store_reset(*s, &schema);
      s->settings["mode"].ints = {2};
    }
    std::vector<int> gone;
    int keep = 0, mark = 0;
    for (Store* s : {&one, &all}) {
      keep = store_insert(*s, node({0}, {}));
      const int a = store_insert(*s, node({1}, {keep}));
      const int b = store_insert(*s, node({2}, {a, keep, a}));
      const int d = store_insert(*s, node({3}, {b, b}));
      store_insert(*s, note("Point", {}));
      const int p = store_insert(*s, note("Point", {}));
      store_insert(*s, node({4}, {keep, d}));  // a survivor that uses d
      store_insert(*s, node({5}, {keep}));
      if (c.marked) mark = store_mark(*s, 1);
      gone = {d, a, b, p, a, 999};
    }
    for (int tag : gone) store_erase(one, tag);
    store_erase_all(all, gone);
    expect_same_store(one, all);
    EXPECT_EQ(store_find(all, gone[0]), nullptr);
    EXPECT_NE(store_find(all, keep), nullptr);
    // The survivor's link to d stays, dangling, in d's users.
    EXPECT_EQ(store_users(all, gone[0]).size(), 1u);
    EXPECT_EQ(store_users(all, keep).size(), 2u);
    if (c.marked) {
      store_roll_back(one, store_find_mark(one, mark));
      store_roll_back(all, store_find_mark(all, mark));
      expect_same_store(one, all);
      EXPECT_NE(store_find(all, gone[0]), nullptr);
    }
  }
}
