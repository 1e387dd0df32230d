// The ordering rules that read the surfaces: the pair rules of two
// candidates, the coupled placement, psurfaces last, the vertex rules on
// the solid fixtures, and the fillet groups.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/annulus_order.h"
#include "geometry/constraints/constraint_fixer.h"
#include "geometry/constraints/constraint_matchers.h"
#include "geometry/constraints/constraint_order.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/constraints/face_order_rules.h"
#include "geometry/constraints/fillet_order.h"
#include "geometry/constraints/vertex_order.h"
#include "geometry/solidfix/solid_fix.h"
#include "runtime/core/progress.h"
#include "tests/constraints/constraint_records_set.h"
#include "tests/constraints/fix_debug_test.h"
#include "tests/constraints/line_counts.h"
#include "tests/constraints/surface_pairs.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/test_env.h"

namespace {

using Faces = std::vector<int>;

class OrderingRulesTest : public Fix_debug_test {
 protected:
  int add_plane(const P& org, const P& u, const P& v) { return block_.add(GCO_PLANE, plane(kStill, org, u, v)); }
  // A surface of revolution about z turning an arc of `radius` in the xz
  // plane about (10, 0, 0).
  int add_arc_srev(double radius) {
    return block_.add(GCO_SREVOLUTION, srev(kStill, {0, 0, 0}, {0, 0, 1},
                                            Profile{true, {1, 0, 0}, {0, 0, 1}, {10, 0, 0}, radius}, 0, pi / 2));
  }
  // The cylinder of radius 2 about z as a surface of revolution of a line.
  int add_line_srev() {
    return block_.add(GCO_SREVOLUTION,
                      srev(kStill, {0, 0, 0}, {0, 0, 1}, Profile{false, {2, 0, 0}, {2, 0, 5}, {}, 0}, 0, pi / 2));
  }
  // A tabulated cylinder along z of an arc of `radius` over the angles 0
  // to `span`.
  int add_arc_tcyl(double radius, double span) {
    return block_.add(GCO_TCYLINDER,
                      tcyl(kStill, {0, 0, 5}, Profile{true, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, radius, 0, span}));
  }
  double srev_radius(int id) { return srev_arc_of(block_.block(), id)->hmajor; }
  Test_block block_;
};

// Two type 4 candidates on an arc tabulated cylinder spanning 2 radians:
// edges more than a tenth of the span apart put both partners before it.
TEST_F(OrderingRulesTest, FarApartArcEdgesPutBothPartnersBefore) {
  const int cylinder = add_arc_tcyl(3, 2);
  struct Case {
    const char* name;
    double apart;
    Faces before;
  };
  const Case cases[] = {
      {"a twentieth", 0.1, {}},
      {"exactly a tenth", 0.2, {}},
      {"a fifth", 0.4, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record_set set(3, 6, {cylinder, -1, -1});
    set.face(0, 1, 4, 1, 0.3);
    set.face(0, 2, 4, 1, 0.3 + c.apart);
    const std::string before = progress_text();
    apply_face_order_rules(block_.block(), set.data(), 0, GCO_TCYLINDER, 0.001);
    EXPECT_EQ(set.before(0), c.before) << since(before);
    EXPECT_EQ(count_of(since(before), "constraint 4a - 0 is after 1\n"), c.before.empty() ? 0 : 1);
    EXPECT_EQ(count_of(since(before), "constraint 4b - 0 is after 2\n"), c.before.empty() ? 0 : 1);
  }
}

// A line surface of revolution with two meridian edges on planes A (1)
// and B (2): planes of one plane put the face between them, the first of
// them by their order; planes apart put both before it.
TEST_F(OrderingRulesTest, TwoMeridianPartnersPlaceTheFaceBetweenOrAfterThem) {
  const int face = add_line_srev();
  const int a = add_plane({2, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const int coplanar = add_plane({2, 5, 0}, {0, 1, 0}, {0, 0, 1});
  const int across = add_plane({0, 2, 0}, {1, 0, 0}, {0, 0, 1});
  struct Case {
    const char* name;
    int b;
    bool b_before_a;
    Faces before, after;
    const char* line;
  };
  const Case cases[] = {
      {"alike, unrelated", coplanar, false, {1}, {2}, "constraint 8 - 0 is after 1\n"},
      {"alike, B before A", coplanar, true, {2}, {1}, "constraint 8 - 0 is after 2\n"},
      {"not alike", across, false, {1, 2}, {}, "constraint 4 - 0 is after 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record_set set(3, 6, {face, a, c.b});
    set.face(0, 1, 5, 2);
    set.face(0, 2, 5, 2);
    if (c.b_before_a) set.relate(2, 1);
    const std::string before = progress_text();
    apply_face_order_rules(block_.block(), set.data(), 0, GCO_SREVOLUTION, 0.001);
    EXPECT_EQ(set.before(0), c.before) << since(before);
    EXPECT_EQ(set.after(0), c.after) << since(before);
    EXPECT_EQ(count_of(since(before), c.line), 1) << since(before);
  }
}

// A type 1 partner follows its face at once when its predecessors are
// placed; a partner waiting for an unplaced face is left to the sweep.
TEST_F(OrderingRulesTest, ACoupledPartnerFollowsItsFace) {
  const int p = add_plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  for (const bool waiting : {false, true}) {
    SCOPED_TRACE(waiting);
    Record_set set(3, 6, {p, p, p});
    set.join(0, 2, 1);
    if (waiting) set.relate(1, 2);
    const int cluster[] = {0, 1, 2};
    int order[3] = {0, -1, -1};
    char placed_flags[3] = {1, 0, 0};
    int placed = 1;
    place_coupled_faces(block_.block(), set.data(), 0, cluster, placed_flags, 3, order, &placed);
    EXPECT_EQ(placed, waiting ? 1 : 2);
    EXPECT_EQ(order[1], waiting ? -1 : 2);
    EXPECT_EQ(placed_flags[2], waiting ? 0 : 1);
  }
}

// Each group keeps its order; the driver moves a psurface face behind a
// face it was related to precede.
TEST_F(OrderingRulesTest, PsurfacesArePlacedLast) {
  const int psurface = block_.add(GCO_PSURFACE, create_psurface(-1));
  const int p = add_plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    std::vector<int> surfaces;
    Faces placed;
  };
  const Case cases[] = {
      {{psurface, p, psurface, p}, {1, 3, 0, 2}},
      {{psurface, psurface, psurface, p}, {3, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    Record_set set(4, 2, c.surfaces);
    Faces order = {0, 1, 2, 3};
    place_psurfaces_last(block_.block(), set.data(), order.data(), 4);
    EXPECT_EQ(order, c.placed);
  }
  Record_set set(2, 2, {psurface, p});
  set.join(0, 1, 0);
  set.relate(0, 1);
  Faces cluster = {0, 1}, order(2, -1);
  const std::string before = progress_text();
  ASSERT_EQ(order_surface_constraints(block_.block(), set.data(), nullptr, 2, nullptr, nullptr, 2, cluster.data(),
                                      0.001, order.data()),
            0)
      << since(before);
  EXPECT_EQ(order, Faces({1, 0}));
}

// The first cluster of two or more faces of a solid, matched as the fixer
// matches it.
struct Solid_cluster {
  Fix_tables t;
  std::vector<SURF_CONSTRAINT_LIST> lists;
  std::vector<int> members;
  int length = 0;
  ~Solid_cluster() {
    for (SURF_CONSTRAINT_LIST& r : lists) free_surf_constraint_list(&r);
  }
  bool build(GCO_block_struct* block, int solid, const std::function<void(Fix_tables&)>& adjust = {}) {
    if (build_fix_tables(block, solid, &t) != 0) return false;
    if (adjust) adjust(t);
    const int n = static_cast<int>(t.faces.size());
    lists.assign(t.faces.size(), SURF_CONSTRAINT_LIST{});
    for (int f = 0; f < n; ++f) lists[static_cast<std::size_t>(f)].surf_gco_id = face_surface(block, t.faces[f].face_id);
    members.assign(t.faces.size(), 0);
    for (int seed = 0; seed < n; ++seed) {
      Constraint_cluster cluster{members.data(), 1, n};
      members[0] = seed;
      for (int m = 0; m < cluster.length; ++m) {
        const int f = members[static_cast<std::size_t>(m)];
        match_surface_constraints(block, t.faces[f].face_id, 0.001, &lists[static_cast<std::size_t>(f)],
                                  t.edges.data(), t.vertices.data(), t.faces.data(), n, &t.faces[f], &cluster);
      }
      if (cluster.length > 1) {
        length = cluster.length;
        return true;
      }
    }
    return false;
  }
  int order(GCO_block_struct* block, std::vector<int>* out) {
    out->assign(static_cast<std::size_t>(length), -1);
    return order_surface_constraints(block, lists.data(), t.faces.data(), static_cast<int>(t.faces.size()),
                                     t.edges.data(), t.vertices.data(), length, members.data(), 0.001, out->data());
  }
  // The row of the first vertex with `ns` surfaces.
  int vertex_row(int ns) const {
    for (std::size_t v = 0; v < t.vertices.size(); ++v)
      if (t.vertices[v].ns == ns) return static_cast<int>(v);
    return -1;
  }
  const SURF_CONSTRAINT* vertex_constraint(int face, int row) const {
    const SURF_CONSTRAINT_LIST& r = lists[static_cast<std::size_t>(face)];
    for (int j = r.fconstraint; j < r.nconstraint; ++j)
      if (r.constraints[j].face_id == row) return &r.constraints[j];
    return nullptr;
  }
  bool before(int face, int earlier) const {
    const SURF_CONSTRAINT_LIST& r = lists[static_cast<std::size_t>(face)];
    return std::find(r.before_list, r.before_list + r.nbefore, earlier) != r.before_list + r.nbefore;
  }
};

// The skewed pyramid's apex meets four side planes in sharp edges: three
// define it (a -4 vertex), the fourth's vertex constraint becomes type 8
// and that face follows the three.
TEST_F(OrderingRulesTest, TheSkewedPyramidApexIsAThreePlaneVertex) {
  const Brep_fixture_ids ids = add_skewed_pyramid_brep(block_);
  Solid_cluster c;
  ASSERT_TRUE(c.build(block_.block(), ids.solid));
  ASSERT_EQ(c.length, 4);
  const int row = c.vertex_row(4);
  ASSERT_GE(row, 0);
  std::vector<int> order;
  const std::string before = progress_text();
  ASSERT_EQ(c.order(block_.block(), &order), 0) << since(before);
  const VERTEX_CHECK_REC& v = c.t.vertices[static_cast<std::size_t>(row)];
  EXPECT_EQ(v.ctype, -4);
  const Faces chosen = {v.ctype_curve, v.ctype_surface, v.ctype_surface2};
  int fourth = -1;
  for (int m = 0; m < c.length; ++m)
    if (std::find(chosen.begin(), chosen.end(), c.members[static_cast<std::size_t>(m)]) == chosen.end())
      fourth = c.members[static_cast<std::size_t>(m)];
  ASSERT_GE(fourth, 0) << "three distinct faces of the cluster chosen";
  for (int f : chosen) {
    const SURF_CONSTRAINT* k = c.vertex_constraint(f, row);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->type, 9);
    EXPECT_EQ(k->iso_type, 3);
    EXPECT_TRUE(c.before(fourth, f)) << f;
  }
  const SURF_CONSTRAINT* k = c.vertex_constraint(fourth, row);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->type, 8);
  EXPECT_EQ(k->iso_type, 3);
  EXPECT_EQ(order.back(), fourth);
  EXPECT_EQ(count_of(since(before), "3pt vertex "), 1) << since(before);
}

// The quarters of two bands meet four at a time at the middle ring's
// vertices, along tangent edges only: the info line for each constraint
// naming such a vertex, no settlement.
TEST_F(OrderingRulesTest, FourTangentFacesAtAVertexOnlyGiveTheInfoLine) {
  const Brep_fixture_ids ids = add_quartered_cylinder_brep(block_, 5e-4, 2);
  Solid_cluster c;
  ASSERT_TRUE(c.build(block_.block(), ids.solid));
  std::vector<int> order;
  const std::string before = progress_text();
  ASSERT_EQ(c.order(block_.block(), &order), 0) << since(before);
  int vertex_constraints = 0;
  for (int m = 0; m < c.length; ++m) {
    const SURF_CONSTRAINT_LIST& r = c.lists[static_cast<std::size_t>(c.members[static_cast<std::size_t>(m)])];
    for (int j = r.fconstraint; j < r.nconstraint; ++j) {
      ++vertex_constraints;
      EXPECT_EQ(r.constraints[j].type, 9);
      EXPECT_EQ(r.constraints[j].iso_type, 0);
    }
  }
  // Four vertices of four faces each, every constraint naming one again.
  EXPECT_EQ(vertex_constraints, 16);
  EXPECT_EQ(count_of(since(before), "Info only - multiple parallel vertex constraints at "), vertex_constraints)
      << since(before);
  EXPECT_EQ(count_of(since(before), "constraint 9"), 0) << since(before);
}

// One edge at the pyramid's apex taken as tangent: rule 9 chooses its two
// faces and, of the two crossing planes, the one more across the edge
// direction; the other follows all three as a type 8 on the edge's curve.
// The same edge with one face fails the vertex, which stays type 9.
TEST_F(OrderingRulesTest, RuleNineTakesTheFaceMostAcrossTheTangentEdge) {
  for (const bool one_face : {false, true}) {
    SCOPED_TRACE(one_face);
    Test_block block;
    const Brep_fixture_ids ids = add_skewed_pyramid_brep(block, 0.2);
    Solid_cluster c;
    int tangent = -1;
    // The apex edge away from the tilted side (face 1): the tilt makes the
    // two crossing planes differ.
    ASSERT_TRUE(c.build(block.block(), ids.solid, [&](Fix_tables& t) {
      const int tilted = face_surface(block.block(), t.faces[1].face_id);
      for (VERTEX_CHECK_REC& v : t.vertices)
        for (int k = 0; v.ns == 4 && k < v.ns; ++k) {
          const EDGE_CHECK_REC& e = t.edges[static_cast<std::size_t>(v.edges[k])];
          if (e.surface1 != tilted && e.surface2 != tilted) tangent = v.edges[k];
        }
      if (tangent >= 0) t.edges[static_cast<std::size_t>(tangent)].type = EDGE_TANGENT;
    }));
    ASSERT_GE(tangent, 0);
    const int row = c.vertex_row(4);
    EDGE_CHECK_REC& e = c.t.edges[static_cast<std::size_t>(tangent)];
    const EDGE* edge = brep_record<EDGE>(block.block(), e.edge_id, GCO_EDGE);
    ASSERT_NE(edge, nullptr);
    const int curve = edge->curvid;
    const int surfaces[2] = {e.surface1, e.surface2};
    if (one_face) {
      e.surface2 = -1;
      e.type = EDGE_ONE_FACE;
    }
    // The edge direction and each crossing plane's |D . N|.
    const VERTEX* p0 = brep_record<VERTEX>(block.block(), edge->vertid[0], GCO_VERTEX);
    const VERTEX* p1 = brep_record<VERTEX>(block.block(), edge->vertid[1], GCO_VERTEX);
    ASSERT_TRUE(p0 && p1);
    double d[3] = {p1->org[0] - p0->org[0], p1->org[1] - p0->org[1], p1->org[2] - p0->org[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    int best = -1, other = -1;
    double best_score = -1;
    for (int m = 0; m < c.length; ++m) {
      const int f = c.members[static_cast<std::size_t>(m)];
      const int s = c.lists[static_cast<std::size_t>(f)].surf_gco_id;
      if (s == surfaces[0] || s == surfaces[1]) continue;
      const PLANE* pl = brep_record<PLANE>(block.block(), s, GCO_PLANE);
      ASSERT_NE(pl, nullptr);
      const P n = cross({pl->uvec[0], pl->uvec[1], pl->uvec[2]}, {pl->vvec[0], pl->vvec[1], pl->vvec[2]});
      const double score = std::fabs(n[0] * d[0] + n[1] * d[1] + n[2] * d[2]) / length;
      if (score > best_score) {
        other = best, best = f, best_score = score;
      } else {
        other = f;
      }
    }
    ASSERT_TRUE(best >= 0 && other >= 0);
    ASSERT_GT(best_score, 0.05);
    std::vector<int> order;
    const std::string before = progress_text();
    ASSERT_EQ(c.order(block.block(), &order), 0) << since(before);
    const std::string text = since(before);
    const SURF_CONSTRAINT* k = c.vertex_constraint(other, row);
    ASSERT_NE(k, nullptr);
    if (one_face) {
      // Tried again from each face's constraint that names it.
      EXPECT_EQ(count_of(text, "Error in evaluation of level 1 vertex constraint\n"), 4) << text;
      EXPECT_EQ(k->type, 9);
      EXPECT_EQ(k->iso_type, 0);
      EXPECT_FALSE(c.before(other, best));
      continue;
    }
    EXPECT_EQ(k->type, 8);
    EXPECT_EQ(k->iso_type, 1);
    EXPECT_EQ(k->value1, curve);
    EXPECT_EQ(k->value2, c.lists[static_cast<std::size_t>(best)].surf_gco_id);
    EXPECT_TRUE(c.before(other, best)) << text;
    EXPECT_EQ(c.vertex_constraint(best, row)->iso_type, 1);
    EXPECT_EQ(count_of(text, "constraint 9 - vertex "), 3) << text;
  }
}

// Two arc surfaces of revolution joined by a type 1 constraint form one
// fillet group when their radii agree within a hundredth of the start's:
// both end at the start radius, a visible change reported.
TEST_F(OrderingRulesTest, AFilletGroupTakesTheStartRadius) {
  struct Case {
    double radius;
    double after;
    int lines;
  };
  const Case cases[] = {{5.04, 5.0, 1}, {5.00001, 5.0, 0}, {5.06, 5.06, 0}, {4.96, 5.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    const int start = add_arc_srev(5.0), other = add_arc_srev(c.radius);
    Record_set set(2, 6, {start, other});
    set.join(0, 1, 1);
    Fillet_changes changes;
    const std::string before = progress_text();
    EXPECT_EQ(order_fillet_group(block_.block(), set.data(), 0, 2, 0.001, &changes), 0);
    EXPECT_EQ(srev_radius(other), c.after);
    EXPECT_EQ(count_of(since(before), "Fillet corner srev radius "), c.lines) << since(before);
    restore_fillet_changes(&changes);
    EXPECT_EQ(srev_radius(other), c.radius);
  }
}

// An arc tabulated cylinder (1) of the start's radius blends into two
// parallel planes (2, 3) that carry a vertex constraint each: the plane
// with more face constraints comes first (on a tie the later side face),
// and both gain a type 12 constraint naming the other before their vertex
// constraints.
TEST_F(OrderingRulesTest, ParallelSidePlanesAreJoinedAndOrdered) {
  const int start = add_arc_srev(5.0);
  const int blend = add_arc_tcyl(5.0, pi / 2);
  const int low = add_plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int high = add_plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  for (const bool more_on_first : {false, true}) {
    SCOPED_TRACE(more_on_first);
    Record_set set(5, 3, {start, blend, low, high, low});
    set.join(0, 1, 10);
    set.join(1, 2, 6);
    set.join(1, 3, 6);
    if (more_on_first) set.face(2, 4, 0);
    set.point(2, 7, 8, 3);
    set.point(3, 7, 8, 3);
    const std::string before = progress_text();
    EXPECT_EQ(order_fillet_group(block_.block(), set.data(), 0, 5, 0.001), 0);
    const int earlier = more_on_first ? 2 : 3, later = more_on_first ? 3 : 2;
    EXPECT_EQ(set.before(later), Faces{earlier}) << since(before);
    EXPECT_EQ(count_of(since(before), "constraint10m - " + std::to_string(later) + " is after " +
                                          std::to_string(earlier) + "\n"),
              1)
        << since(before);
    for (const int f : {2, 3}) {
      const SURF_CONSTRAINT_LIST& r = set[f];
      ASSERT_EQ(r.nconstraint, r.fconstraint + 1);
      const SURF_CONSTRAINT& joined = r.constraints[r.fconstraint - 1];
      EXPECT_EQ(joined.type, 12);
      EXPECT_EQ(joined.face_id, f == 2 ? 3 : 2);
      EXPECT_EQ(r.constraints[r.fconstraint].type, 8);
    }
  }
}

// The group's radius change stands when the cluster is ordered and is put
// back when a face of the cluster cannot be ordered.
TEST_F(OrderingRulesTest, TheRadiiGoBackWhenTheClusterCannotBeOrdered) {
  for (const bool unorderable : {false, true}) {
    SCOPED_TRACE(unorderable);
    const int start = add_arc_srev(5.0), other = add_arc_srev(5.04);
    const int p = add_plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    Record_set set(5, 4, {start, other, p, p, p});
    set.join(0, 1, 1);
    set.join(0, 2, 10);
    set.face(3, 4, 0);
    if (unorderable) set.face(3, 4, 0);
    set.face(4, 3, 0);
    set.relate(4, 3);
    Faces cluster = {0, 1, 2, 3, 4}, order(5, -1);
    const std::string before = progress_text();
    const int result = order_surface_constraints(block_.block(), set.data(), nullptr, 5, nullptr, nullptr, 5,
                                                 cluster.data(), 0.001, order.data());
    EXPECT_EQ(result, unorderable ? -1 : 0) << since(before);
    EXPECT_EQ(count_of(since(before), "Fillet corner srev radius "), 1) << since(before);
    EXPECT_EQ(srev_radius(other), unorderable ? 5.04 : 5.0);
  }
}


// An arc member (1) joined to the start (0) by a type 4 constraint, its
// surface split into a second face (2) by a type 1 constraint: that face is
// the member's equivalent and follows it; the start follows the member.
TEST_F(OrderingRulesTest, AnAnnulusMembersSplitFaceIsItsEquivalent) {
  const int a = add_arc_srev(5.0), b = add_arc_srev(5.0), c = add_arc_srev(5.0);
  Record_set set(3, 6, {a, b, c});
  set.join(0, 1, 4);
  set.join(1, 2, 1);
  const std::string before = progress_text();
  EXPECT_EQ(order_annulus_constraints(block_.block(), set.data(), 0, 3), 0);
  const std::string text = since(before);
  EXPECT_EQ(set[0].constraints[0].iso_type, 1) << "the linking type 4 constraint";
  EXPECT_EQ(count_of(text, "Annulus constraints 2  starting with constraint 0 surface " + std::to_string(a) + "\n"), 1)
      << text;
  EXPECT_EQ(count_of(text, "   face 1  surface " + std::to_string(b) + " n-annulus 1\n      equivs  " +
                               std::to_string(c) + " \n"),
            1)
      << text;
  EXPECT_EQ(set.before(2), Faces{1}) << text;
  EXPECT_EQ(set.before(0), Faces{1}) << text;
  EXPECT_EQ(count_of(text, "constraint 20e - 2 is after 1\n"), 1) << text;
  EXPECT_EQ(count_of(text, "constraint 20c - 0 is after 1\n"), 1) << text;
}

// The start (0) of an annulus with member 1 has one outside partner, a
// plane (3) that also touches the start's equivalent (2): the plane comes
// before the start, and the relation is carried over so that the
// equivalent follows the plane as well as the start.
TEST_F(OrderingRulesTest, ASingleOutsidePlaneIsCarriedOverToTheEquivalents) {
  const int a = add_arc_srev(5.0), b = add_arc_srev(5.0), c = add_arc_srev(5.0);
  const int p = add_plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Record_set set(4, 6, {a, b, c, p});
  set.join(0, 3, 5);
  set.join(0, 2, 1);
  set.join(0, 1, 4);
  set.join(2, 3, 0);
  const std::string before = progress_text();
  EXPECT_EQ(order_annulus_constraints(block_.block(), set.data(), 0, 4), 0);
  const std::string text = since(before);
  EXPECT_EQ(count_of(text, "constraint 20b - 0 is after 3\n"), 1) << text;
  EXPECT_EQ(count_of(text, "constraint 21b - 2 is after 3\n"), 1) << text;
  EXPECT_EQ(set.before(2), Faces({3, 0})) << text;
  EXPECT_EQ(set.before(0), Faces({3, 1})) << text;
}


// A psurface face follows its analytic neighbours; of two psurface faces
// the one whose edge lies on a boundary iso curve of the other's partner
// constraint follows, else the face treated first follows the other.
TEST_F(OrderingRulesTest, PsurfaceFacesFollowTheirNeighbours) {
  const int psurface = block_.add(GCO_PSURFACE, create_psurface(-1));
  const int p = add_plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  {
    Record_set set(3, 4, {psurface, p, p});
    set.join(0, 1, 0, 3);
    set.join(0, 2, 0, 4);
    const std::string before = progress_text();
    order_psurf_faces(block_.block(), set.data(), 0);
    EXPECT_EQ(set.before(0), Faces({1, 2}));
    EXPECT_EQ(count_of(since(before), "constraint ps 0 is after 2\n"), 1) << since(before);
  }
  struct Case {
    const char* name;
    int iso_here, iso_back;
    Faces before0, before1;
  };
  const Case cases[] = {
      {"no boundary either way", 0, 0, {1}, {}},
      {"both edges on a boundary", 2, 3, {1}, {}},
      {"the partner's edge on a boundary", 0, 3, {}, {0}},
      {"an inner iso line", 0, 6, {1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record_set set(2, 4, {psurface, psurface});
    set.face(0, 1, 0, c.iso_here);
    set.face(1, 0, 0, c.iso_back);
    order_psurf_faces(block_.block(), set.data(), 0);
    order_psurf_faces(block_.block(), set.data(), 1);
    EXPECT_EQ(set.before(0), c.before0);
    EXPECT_EQ(set.before(1), c.before1);
  }
}


// Two opposite edges at the pyramid's apex taken as tangent (two sharp
// ones left): rule 9a settles the vertex at the first of them, its fourth
// face following the three chosen ones on that edge's curve; the second
// edge is skipped, its remaining face already preceding a face it would
// choose.
TEST_F(OrderingRulesTest, RuleNineASettlesTheFirstTangentEdgeAndSkipsAPrecededOne) {
  const Brep_fixture_ids ids = add_skewed_pyramid_brep(block_, 0.2);
  Solid_cluster c;
  std::vector<int> tangent;
  ASSERT_TRUE(c.build(block_.block(), ids.solid, [&](Fix_tables& t) {
    for (VERTEX_CHECK_REC& v : t.vertices)
      for (int k = 0; v.ns == 4 && k < v.ns; ++k) {
        const EDGE_CHECK_REC& e = t.edges[static_cast<std::size_t>(v.edges[k])];
        bool shares = false;
        for (int other : tangent) {
          const EDGE_CHECK_REC& o = t.edges[static_cast<std::size_t>(other)];
          shares = shares || e.surface1 == o.surface1 || e.surface1 == o.surface2 || e.surface2 == o.surface1 ||
                   e.surface2 == o.surface2;
        }
        if (!shares && tangent.size() < 2) tangent.push_back(v.edges[k]);
      }
    for (int e : tangent) t.edges[static_cast<std::size_t>(e)].type = EDGE_TANGENT;
  }));
  ASSERT_EQ(tangent.size(), 2u);
  const int row = c.vertex_row(4);
  const EDGE_CHECK_REC& first = c.t.edges[static_cast<std::size_t>(tangent[0])];
  const EDGE* edge = brep_record<EDGE>(block_.block(), first.edge_id, GCO_EDGE);
  ASSERT_NE(edge, nullptr);
  std::vector<int> order;
  const std::string before = progress_text();
  ASSERT_EQ(c.order(block_.block(), &order), 0) << since(before);
  const std::string text = since(before);
  int settled = -1;
  for (int m = 0; m < c.length; ++m) {
    const int f = c.members[static_cast<std::size_t>(m)];
    const SURF_CONSTRAINT* k = c.vertex_constraint(f, row);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->iso_type, 1) << f;
    if (k->type == 8) {
      EXPECT_EQ(settled, -1) << "one face on the curve";
      settled = f;
      EXPECT_EQ(k->value1, edge->curvid);
    }
  }
  ASSERT_GE(settled, 0) << text;
  EXPECT_EQ(c.lists[static_cast<std::size_t>(settled)].nbefore, 3) << text;
  for (int m = 0; m < c.length; ++m) {
    const int f = c.members[static_cast<std::size_t>(m)];
    const int s = c.lists[static_cast<std::size_t>(f)].surf_gco_id;
    if (s == first.surface1 || s == first.surface2) {
      EXPECT_TRUE(c.before(settled, f)) << f;
    }
  }
  // A chosen face already related to it by its own tangent edge gets no
  // line; the skipped edge adds none.
  const int lines = count_of(text, "constraint 9a - " + std::to_string(settled) + " is after ");
  EXPECT_GE(lines, 2) << text;
  EXPECT_EQ(count_of(text, "constraint 9a - "), lines) << text;
}

}  // namespace
