// The visibility masks of capture views after the read: what a shown ditto
// brings, the views of a product's parts, the top ditto, hidden groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/view_masks.h"
#include "gco/records/structure.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/scoped_env.h"

namespace {

class View_masks : public ::testing::Test {
 protected:
  int detail(std::vector<int> members, char usage = 'g', char visible = 'y') {
    return b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()),
                 spec(usage, visible));
  }
  int group(std::vector<int> members, char usage = 'g', char visible = 'y') {
    return b.add(GCO_GROUP, create_detail(2701, static_cast<int>(members.size()), members.data()),
                 spec(usage, visible));
  }
  int ditto(int of, char usage = 'g', char visible = 'y') {
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    return b.add(GCO_DITTO, create_ditto(2710, of, 1.0, identity), spec(usage, visible));
  }
  int point(char visible = 'y') { return b.add(GCO_POINT, nullptr, spec('g', visible)); }
  void integer(int id, const char* name, int value) {
    ASSERT_EQ(VXC_add_integer_attribute(nullptr, 0, b.slots(), id, name, value), 0);
  }
  int view(char usage = 'g') { return b.add(GCO_VIEW_3D, nullptr, spec(usage, 'y')); }
  // Gives view v a mask of a bit for every slot, all clear but `shown`:
  // called once the block holds all its slots.
  void cover(int v, const std::vector<int>& shown) {
    b.add_view_mask(v, b.count());
    show_only(v, shown);
  }
  void show_only(int v, const std::vector<int>& shown) {
    std::memset(mask(v), 0, static_cast<std::size_t>((b.count() + 7) / 8));
    for (int id : shown) set_view_mask_bit(mask(v), id, true);
  }
  unsigned char* mask(int v) {
    const ATTRIBUTES* a = b[v].attributes;
    for (int i = 0; a && i < a->count; ++i)
      if (a->items[i].code == 1) return a->items[i].values[1].mask;
    ADD_FAILURE() << "no mask on " << v;
    static unsigned char none[8];
    return none;
  }
  std::vector<int> shown(int v) {
    std::vector<int> ids;
    for (int id = 0; id < b.count(); ++id)
      if (view_mask_bit(mask(v), id)) ids.push_back(id);
    return ids;
  }
  // The walk on a mask of its own, covering the block.
  std::vector<int> marks(int mode, int from, int skip_ditto, int outer, int depth, int all,
                         std::vector<int> before = {}) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>((b.count() + 7) / 8), 0);
    for (int id : before) set_view_mask_bit(bytes.data(), id, true);
    unsigned char* m = bytes.data();
    mark_detail_in_view_masks(nullptr, args, mode, from, skip_ditto, outer, depth, all, b.block(), &m);
    std::vector<int> ids;
    for (int id = 0; id < b.count(); ++id)
      if (view_mask_bit(m, id)) ids.push_back(id);
    return ids;
  }
  static Slot_spec spec(char usage, char visible) {
    Slot_spec s;
    s.usage = usage;
    s.visible = visible;
    return s;
  }

  Test_block b{64};
  catia5_read_args args;
};

using Ids = std::vector<int>;

TEST_F(View_masks, TheDetailNumberedFromTheMostSignificantBit) {
  for (int k = 0; k < 9; ++k) point();
  const int d = detail({});
  ASSERT_EQ(d, 9);
  std::vector<unsigned char> bytes(2, 0);
  unsigned char* m = bytes.data();
  mark_detail_in_view_masks(nullptr, args, 0, d, 0, -1, 0, 0, b.block(), &m);
  EXPECT_EQ(bytes, (std::vector<unsigned char>{0, 64}));
}

TEST_F(View_masks, ASolidIsMarkedWithEveryFaceAndOtherMembersOnlyWithMarkAll) {
  const Brep_fixture_ids cube = add_cube_brep(b);
  const int p = point(), hidden = point('n');
  const int d = detail({cube.solid, p, hidden});
  Ids expected = {cube.solid};
  expected.insert(expected.end(), cube.faces.begin(), cube.faces.end());
  expected.push_back(d);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(marks(0, d, 0, -1, 0, 0), expected);
  // The shown point too (and the solid, itself a shown member).
  expected.push_back(p);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(marks(0, d, 0, -1, 0, 1), expected);
}

TEST_F(View_masks, ADittoOfOtherKindIsMarkedOnlyInAPositiveModeWithoutSkip) {
  const int inner = detail({});
  const int other = ditto(inner);
  integer(other, "GEOMETRIC_SET", 2);
  const int d = detail({other});
  struct Case {
    int mode, skip;
    Ids expected;
  };
  for (const Case& c : {Case{1, 0, {other, d}}, Case{3, 0, {other, d}}, Case{0, 0, {d}}, Case{-1, 0, {d}},
                        Case{1, 1, {d}}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " skip " << c.skip);
    // Never walked: a set of another kind brings nothing of its own.
    EXPECT_EQ(marks(c.mode, d, c.skip, -1, 0, 1), c.expected);
  }
}

TEST_F(View_masks, DittosAndGroupsAreWalkedWhenShownUnlessContextOrSetKind) {
  const int p = point(), q = point(), r = point(), s = point();
  const int part = detail({p});
  const int instance = ditto(part);
  const int body = ditto(detail({q}));
  integer(body, "GEOMETRIC_SET", 5);
  const int geometrical = ditto(detail({r}));
  integer(geometrical, "GEOMETRIC_SET", 1);
  const int context = group({s});
  b.add_text(context, 40004, "CONTEXT", "Product1", 'k');
  const int plain = group({s});
  const int top = detail({instance, body, geometrical, context, plain});
  const int body_detail = static_cast<const DITTO*>(b[body].entity)->detail_id;
  // Mark all: the instance and the body's detail are walked, the set and
  // the group with a context are not; the plain group is marked at depth 0
  // and walked (its point marked as a member).
  EXPECT_EQ(marks(0, top, 0, -1, 0, 1), (Ids{p, q, s, part, body_detail, plain, top}));
  // Without mark all, only what is already shown is walked.
  EXPECT_EQ(marks(0, top, 0, -1, 0, 0), (Ids{plain, top}));
  EXPECT_EQ(marks(0, top, 0, -1, 0, 0, {instance}), (Ids{part, instance, plain, top}));
  // Deeper than one group level the plain group is not marked in mode 0,
  // always in mode -1.
  EXPECT_EQ(marks(0, top, 0, -1, 2, 0), (Ids{top}));
  EXPECT_EQ(marks(-1, top, 0, -1, 2, 0), (Ids{plain, top}));
  // A hidden ditto is not walked.
  b[instance].header->visible = 'n';
  EXPECT_EQ(marks(0, top, 0, -1, 0, 1), (Ids{q, s, body_detail, plain, top}));
}

TEST_F(View_masks, OnlyADittoOfTheOuterDetailIsKeptOutAGroupOfAnyCount) {
  const int p = point(), q = point();
  const int outer = detail({p});
  const int back = ditto(outer);
  // Two members, as many as the outer detail's id.
  const int g = group({q, q});
  const int d = detail({back, g});
  ASSERT_EQ(outer, 2);
  EXPECT_EQ(marks(0, d, 0, outer, 0, 1), (Ids{q, g, d}));
  EXPECT_EQ(marks(0, d, 0, -1, 0, 1), (Ids{p, q, outer, g, d}));
}

TEST_F(View_masks, ADetailPlacingItselfIsWalkedOnce) {
  const int p = point();
  const int d = b.add(GCO_DETAIL, nullptr, spec('g', 'y'));
  const int self = ditto(d);
  const int members[2] = {self, p};
  b[d].entity = create_detail(2700, 2, members);
  EXPECT_EQ(marks(0, d, 0, -1, 0, 1), (Ids{p, d}));
}

TEST_F(View_masks, APartsViewsShowTheInstancesOfParts) {
  // A part detail (its geometrical set a ditto with GEOMETRIC_SET) holding
  // two views, and a product detail holding a sub-assembly ditto and a
  // view.
  const int p = point(), q = point();
  const int part = detail({p});
  const int instance = ditto(part, 'n');
  const int set = ditto(detail({q}));
  integer(set, "GEOMETRIC_SET", 1);
  const int sub = ditto(part);
  const int first = view(), second = view(), in_product = view();
  const int holder = detail({set, first, second});
  const int product = detail({sub, in_product});
  cover(first, {});
  cover(second, {instance});
  cover(in_product, {});
  add_product_view_attributes(nullptr, args, b.block());
  // Every ditto of no set kind not yet shown, with its detail (plain
  // members are not marked).
  EXPECT_EQ(shown(first), (Ids{part, instance, sub}));
  EXPECT_EQ(shown(second), (Ids{part, instance, sub}));
  EXPECT_EQ(shown(in_product), Ids{}) << "a detail holding a sub-assembly is left alone";
  EXPECT_NE(holder, product);
}

TEST_F(View_masks, TheTopDittoIsShownInViewsInsideDetailsUnlessAllViewsAreKept) {
  const int p = point();
  const int part = detail({p});
  const int top = ditto(part, 'n');
  const int empty = b.add_empty();
  const int inside = view(), outside = view('n');
  cover(inside, {});
  cover(outside, {});
  Scoped_env env;
  env.set("VX_CATIA5_TDV_ALL_VIEWS", "1");
  make_top_ditto_visible_in_capture_view(nullptr, args, top, b.block());
  EXPECT_EQ(shown(inside), Ids{});
  env.unset("VX_CATIA5_TDV_ALL_VIEWS");
  std::FILE* progress = std::tmpfile();
  ASSERT_NE(progress, nullptr);
  make_top_ditto_visible_in_capture_view(progress, args, top, b.block());
  EXPECT_EQ(shown(inside), (Ids{part, top}));
  EXPECT_EQ(shown(outside), Ids{});
  std::rewind(progress);
  char line[200] = {};
  ASSERT_NE(std::fgets(line, sizeof line, progress), nullptr);
  EXPECT_EQ(std::string(line), "ERROR: make_top_ditto_visible_in_capture_view no GCO header for gco id " +
                                   std::to_string(empty) + "\n");
  std::fclose(progress);
}

TEST_F(View_masks, AHiddenGroupHidesItsWholeContent) {
  // A shown set holding a hidden one, and an instance whose part holds a
  // hidden set: the points the annotation reader showed inside the hidden
  // sets are hidden, the shown set's own point stays.
  const int p = point(), q = point(), r = point();
  const int hidden = group({p});
  const int outer = group({hidden, q}, 'n');
  const int inner_set = group({r});
  const int instance = ditto(detail({inner_set}), 'n');
  const int v = view();
  integer(v, "MANAGED_HIDESHOW", 1);
  cover(v, {});
  const Ids read = {p, q, r, outer, instance};
  struct Case {
    const char* type;
    Ids expected;
  };
  for (const Case& c : {Case{"CATPart", {q, outer, instance}}, Case{"CATProduct", read}}) {
    SCOPED_TRACE(c.type);
    show_only(v, read);
    wash_capture_visibility(nullptr, args, CATUnicodeString(c.type), b.block());
    EXPECT_EQ(shown(v), c.expected);
  }
  // A view that does not manage hide and show is left as read.
  for (int i = 0; i < b[v].attributes->count; ++i)
    if (b[v].attributes->items[i].code == 30308) b[v].attributes->items[i].values[0].i = 0;
  ASSERT_EQ(VXC_get_integer_attribute(b.slots(), v, "MANAGED_HIDESHOW"), 0);
  show_only(v, read);
  wash_capture_visibility(nullptr, args, CATUnicodeString("CATPart"), b.block());
  EXPECT_EQ(shown(v), read);
}

TEST_F(View_masks, AProductsPartCaptureViewWashesTheGroupsOfDetails) {
  const int p = point(), q = point();
  detail({group({p})});
  group({q}, 'n');
  const int v = view();
  integer(v, "PART CAPTURE VIEW", v);
  cover(v, {p, q});
  wash_capture_visibility(nullptr, args, CATUnicodeString("CATProduct"), b.block());
  // The group inside the detail is hidden: its point goes; the top-level
  // group is not a detail's member and keeps its point.
  EXPECT_EQ(shown(v), (Ids{q}));
}

}  // namespace
