// The ordering of a cluster on records alone: the relation store, rule 1,
// rule 5, the deletion of unordered constraints, the placement and the
// order print, and random clusters.
#include "geometry/constraints/constraint_order.h"

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "geometry/constraints/constraint_fixer.h"
#include "geometry/constraints/face_order_rules.h"
#include "runtime/core/progress.h"
#include "tests/constraints/constraint_records_set.h"
#include "tests/constraints/fix_debug_test.h"
#include "tests/constraints/line_counts.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

class ConstraintOrderTest : public Fix_debug_test {
 protected:
  // Orders the faces 0 .. n-1 of the set as one cluster in `cluster` order
  // (every face by default); the order written, or empty when refused.
  std::vector<int> order(Record_set& set, std::vector<int> cluster = {}) {
    if (cluster.empty())
      for (int f = 0; f < static_cast<int>(set.lists.size()); ++f) cluster.push_back(f);
    std::vector<int> out(cluster.size(), -1);
    const int n = static_cast<int>(cluster.size());
    if (order_surface_constraints(block_.block(), set.data(), nullptr, n, nullptr, nullptr, n, cluster.data(), 0.001,
                                  out.data()) != 0)
      return {};
    return out;
  }
  Test_block block_;
};

using Faces = std::vector<int>;

// 0 before 1 before 2; each case asks one more relation of both recorders.
TEST_F(ConstraintOrderTest, BothRecordersRefuseACycleAndTheSameFace) {
  struct Case {
    const char* name;
    int earlier, later;
    int recorded, appended;
  };
  const Case cases[] = {
      {"closes the cycle through 1", 2, 0, -1, -1},
      {"closes a direct cycle", 1, 0, -1, -1},
      {"the same face", 1, 1, -1, -1},
      {"already recorded", 0, 1, -1, 0},
      {"a new relation", 0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int appender = 0; appender < 2; ++appender) {
      Record_set set(3);
      set.relate(0, 1);
      set.relate(1, 2);
      const int result = appender ? append_order_relation(set.data(), c.earlier, c.later)
                                  : record_order_relation(set.data(), c.earlier, c.later);
      const int expected = appender ? c.appended : c.recorded;
      EXPECT_EQ(result, expected) << (appender ? "append" : "record");
      const int added = expected == 0 ? 1 : 0;
      EXPECT_EQ(set[c.later].nbefore, (c.later == 0 ? 0 : 1) + added);
      EXPECT_EQ(set[c.earlier].nafter, (c.earlier == 2 ? 0 : 1) + added);
    }
  }
}

TEST_F(ConstraintOrderTest, AnAppendToAFullListIsRefusedWithAnErrorLine) {
  Record_set set(3, 1);
  set[2].surf_gco_id = 77;
  set.relate(0, 2);
  const std::string before = progress_text();
  EXPECT_EQ(append_order_relation(set.data(), 1, 2), -1);
  EXPECT_EQ(set[2].nbefore, 1);
  EXPECT_EQ(set[1].nafter, 0);
  EXPECT_EQ(count_of(since(before), "Order list of surface 77 is full\n"), 1) << since(before);
}

// The precedence walk agrees with a plain search of the before lists on a
// grid where every face has two predecessors, and answers at depth.
TEST_F(ConstraintOrderTest, PrecedenceFollowsTheBeforeListsThroughAGrid) {
  const int w = 12, h = 12;
  Record_set set(w * h, 4);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (r > 0) set.relate((r - 1) * w + c, r * w + c);
      if (c > 0) set.relate(r * w + c - 1, r * w + c);
    }
  EXPECT_TRUE(order_precedes(set.data(), 0, w * h - 1));
  EXPECT_FALSE(order_precedes(set.data(), w * h - 1, 0));
  EXPECT_TRUE(order_precedes(set.data(), 5, 5));
  // Face (r1, c1) precedes (r2, c2) exactly when r1 <= r2 and c1 <= c2.
  for (int a = 0; a < w * h; a += 7)
    for (int b = 0; b < w * h; b += 5) {
      const bool expected = a / w <= b / w && a % w <= b % w;
      EXPECT_EQ(order_precedes(set.data(), a, b), expected) << a << " " << b;
    }
}

// Face 0 has two face constraints and face 2 after it; partner 1 already
// follows 0 through 2, so rule 1 passes it and takes partner 3.
TEST_F(ConstraintOrderTest, RuleOnePassesARefusedPartner) {
  Record_set set(4);
  set.face(0, 1, 0);
  set.face(0, 3, 0);
  set.face(2, 0, 0);
  set.face(2, 1, 0);
  set.face(1, 2, 0);
  set.face(3, 0, 0);
  set.relate(0, 2);
  set.relate(2, 1);
  const std::string before = progress_text();
  const Faces order = this->order(set);
  ASSERT_EQ(order.size(), 4u) << since(before);
  EXPECT_EQ(set.before(0), Faces{3});
  EXPECT_EQ(count_of(since(before), "constraint 1 - 0 is after 3\n"), 1) << since(before);
  EXPECT_EQ(count_of(since(before), "constraint 1 - 0 is after 1\n"), 0) << since(before);
}

// Face 0: a type 1 anchor to 1 and a type 4 constraint to 2.  With the
// constraint of 1 towards 2 the anchor covers both and rule 5 puts 1 and 2
// before 0; without it both become candidates and no pair rule applies.
// An anchor already before the face ends its rules even with one open
// candidate; an anchor after it leaves that candidate to rule 2.
TEST_F(ConstraintOrderTest, TheAnchorDecidesRulesFiveAndTwo) {
  struct Case {
    const char* name;
    std::function<void(Record_set&)> setup;
    Faces before;
    const char* line;
    int lines;
  };
  const Case cases[] = {
      {"anchor reaching the partner", [](Record_set& s) { s.face(1, 2, 5); }, {1, 2}, "constraint 5 - 0 is after ", 2},
      {"anchor not reaching it", [](Record_set&) {}, {}, "constraint ", 0},
      {"anchor before the face", [](Record_set& s) { s.relate(1, 0); }, {1}, "constraint 2 - 0 is after 2\n", 0},
      {"anchor after the face", [](Record_set& s) { s.relate(0, 1); }, {2}, "constraint 2 - 0 is after 2\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record_set set(3);
    set.face(0, 1, 1);
    set.face(0, 2, 4);
    c.setup(set);
    const std::string before = progress_text();
    apply_face_order_rules(block_.block(), set.data(), 0, GCO_SREVOLUTION, 0.001);
    EXPECT_EQ(set.before(0), c.before) << since(before);
    EXPECT_EQ(count_of(since(before), c.line), c.lines) << since(before);
  }
}

// Face 0's two constraints of type 0 can never be ordered: after the 7th
// stalled sweep they are deleted, its vertex constraint moves down with
// its content, and the cluster is ordered after all.  Two faces have 8
// sweeps, the 8th deletes, and none is left to order the face.
TEST_F(ConstraintOrderTest, UnorderableConstraintsAreDeletedAfterStalledSweeps) {
  struct Case {
    const char* name;
    int faces;
    bool ordered;
  };
  for (const Case& c : {Case{"three faces", 3, true}, Case{"two faces", 2, false}}) {
    SCOPED_TRACE(c.name);
    Record_set set(c.faces);
    set.face(0, 1, 0);
    set.face(0, c.faces - 1, 0);
    SURF_CONSTRAINT& p = set.point(0, 4, 8, 3, 91);
    p.value1 = 0.5;
    const std::string before = progress_text();
    const Faces order = this->order(set);
    const std::string text = since(before);
    EXPECT_EQ(order.size(), c.ordered ? 3u : 0u) << text;
    EXPECT_EQ(set[0].fconstraint, 0);
    ASSERT_EQ(set[0].nconstraint, 1);
    EXPECT_EQ(set[0].constraints[0].type, 8);
    EXPECT_EQ(set[0].constraints[0].surf_gco_id, 91);
    EXPECT_EQ(set[0].constraints[0].value1, 0.5);
    EXPECT_EQ(count_of(text, "Face 0 constraints not fully ordered - total 2, nbefore 0 nafter 0\n"), 1) << text;
    EXPECT_EQ(count_of(text, "   deleted type 0 with face "), 2) << text;
    EXPECT_EQ(count_of(text, "Constraints deleted for 1 faces\n"), 1) << text;
  }
}

// The deletion keeps a vertex constraint and a constraint whose partner
// is in an order list, and deletes the rest.
TEST_F(ConstraintOrderTest, TheDeletionKeepsRelatedAndVertexConstraints) {
  Record_set set(4);
  set.face(0, 1, 5);
  set.face(0, 2, 4);
  set.face(0, 3, 9);
  set.relate(1, 0);
  const int cluster[] = {0};
  const std::string before = progress_text();
  delete_unordered_constraints(set.data(), cluster, 1);
  ASSERT_EQ(set[0].fconstraint, 2) << since(before);
  EXPECT_EQ(set[0].constraints[0].face_id, 1);
  EXPECT_EQ(set[0].constraints[1].type, 9);
  EXPECT_EQ(count_of(since(before), "   deleted type 4 with face 2 between surface -1 and -1, isotype 0\n"), 1)
      << since(before);
}

// A face that can be neither ordered nor freed by the deletion (two
// constraints towards one partner, one relation) fails the cluster.
TEST_F(ConstraintOrderTest, AClusterThatStaysUnorderedIsRefused) {
  Record_set set(2);
  set.face(0, 1, 0);
  set.face(0, 1, 0);
  set.face(1, 0, 0);
  set.relate(1, 0);
  const std::string before = progress_text();
  EXPECT_TRUE(order(set).empty());
  EXPECT_EQ(count_of(since(before), "Error - no order definition for constraint processing\n"), 1) << since(before);
  EXPECT_EQ(count_of(since(before), "fconstraint 2     "), 1) << since(before);
}

TEST_F(ConstraintOrderTest, FacesArePlacedAfterTheirBeforeLists) {
  Record_set set(3);
  set.join(0, 1, 0);
  set.join(1, 2, 0);
  set.relate(0, 1);
  set.relate(1, 2);
  const std::string before = progress_text();
  EXPECT_EQ(order(set, {2, 1, 0}), Faces({0, 1, 2})) << since(before);
}

TEST_F(ConstraintOrderTest, TheOrderPrintHasTenEntriesALine) {
  struct Case {
    int n;
    const char* text;
  };
  const Case cases[] = {
      {23, "Solution order -\n0  1  2  3  4  5  6  7  8  9   \n10  11  12  13  14  15  16  17  18  19   \n20  21  22  \n"},
      {20, "Solution order -\n0  1  2  3  4  5  6  7  8  9   \n10  11  12  13  14  15  16  17  18  19   \n"},
  };
  for (const Case& c : cases) {
    std::vector<int> order(static_cast<std::size_t>(c.n));
    for (int k = 0; k < c.n; ++k) order[static_cast<std::size_t>(k)] = k;
    const std::string before = progress_text();
    print_solution_order(order.data(), c.n);
    EXPECT_EQ(since(before), c.text);
  }
}

// Random clusters of faces joined by random constraint types, some
// relations set up front: the relation stays acyclic, and an order written
// holds every face once, each after its before list.
TEST_F(ConstraintOrderTest, RandomClustersStayAcyclicAndPlaceFacesAfterTheirPredecessors) {
  fix_debug_flag = 0;
  int ordered = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const int n = 3 + static_cast<int>(random() % 12);
    Record_set set(n, 2 * n);
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b)
        if (random() % 3 == 0) {
          const int type = static_cast<int>(random() % 8);
          set.join(a, b, type == 7 && random() % 2 ? 14 : type);
          if (random() % 4 == 0) set.relate(a, b);
        }
    const Faces order = this->order(set);
    // Acyclic: repeatedly remove faces whose predecessors are all removed.
    std::vector<char> gone(static_cast<std::size_t>(n), 0);
    for (bool progress = true; progress;) {
      progress = false;
      for (int f = 0; f < n; ++f) {
        if (gone[static_cast<std::size_t>(f)]) continue;
        const Faces b = set.before(f);
        if (std::all_of(b.begin(), b.end(), [&](int p) { return gone[static_cast<std::size_t>(p)] != 0; })) {
          gone[static_cast<std::size_t>(f)] = 1;
          progress = true;
        }
      }
    }
    EXPECT_TRUE(std::all_of(gone.begin(), gone.end(), [](char g) { return g != 0; })) << "a cycle";
    if (order.empty()) continue;
    ++ordered;
    Faces sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int f = 0; f < n; ++f) ASSERT_EQ(sorted[static_cast<std::size_t>(f)], f);
    for (int k = 0; k < n; ++k)
      for (int p : set.before(order[static_cast<std::size_t>(k)])) {
        const auto at = std::find(order.begin(), order.end(), p) - order.begin();
        EXPECT_LT(at, k) << "face " << order[static_cast<std::size_t>(k)] << " before " << p;
      }
  }
  EXPECT_GT(ordered, 30);
}

}  // namespace
