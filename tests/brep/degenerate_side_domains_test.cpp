// Face loops along the collapsed sides of their surfaces: ends snapped onto
// a side, gaps along it closed by uses without edge, vertex loops given the
// side line, a seam face completed along its v sides, domain areas.
#include "geometry/brep/curves/degenerate_side_domains.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/surface/surface_boxes.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/validation_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class DegenerateSideDomainsTest : public Gcv_test {};

using Segment = std::array<double, 4>;  // (u, v) start, (u, v) end

// A FACE record of one domain of straight (u, v) curves, uses without edge
// unless `edges` names them.
FACE* loop_face(const std::vector<Segment>& curves, int surface = 7, const std::vector<int>& edges = {}) {
  const int n = static_cast<int>(curves.size());
  FACE* f = create_face(CREATE_FACE_FULL, 1, surface, 1, n, 1);
  f->nedges[0] = n;
  for (int k = 0; k < n; ++k) {
    const Segment& s = curves[static_cast<size_t>(k)];
    create_uv_line_pcurve(s[0], s[1], s[2], s[3], &f->edgecurve[k]);
    f->edgeptr[k] = edges.empty() ? 0 : edges[static_cast<size_t>(k)];
    f->direction[k] = 1;
  }
  return f;
}

struct Face_deleter {
  FACE* f;
  ~Face_deleter() { free_face(&f); }
};

Segment segment_of(const PCURVE* c) {
  double a[2] = {}, b[2] = {};
  EXPECT_TRUE(uv_curve_end(c, false, a));
  EXPECT_TRUE(uv_curve_end(c, true, b));
  return {a[0], a[1], b[0], b[1]};
}

TEST_F(DegenerateSideDomainsTest, AGapAlongACollapsedSideIsClosedWhenTheEndsComeNearEnough) {
  // A counter-clockwise triangle-like loop on the box 0 .. 1 that reaches the
  // collapsed side u = 0 twice, at v 0.6 and 0.4, its ends `off` away from it.
  struct Case {
    const char* name;
    double off;
    int v_closed;
    int result;
    int sides;
    std::vector<int> counts;
  };
  const std::vector<Case> cases = {
      {"ends 0.00005 off are snapped where the curves meet the side", 0.00005, 0, 0, 1, {4}},
      {"ends 0.0002 off are snapped within the join tolerance of a long curve", 0.0002, 0, 0, 1, {4}},
      {"ends 0.02 off leave a gap no side explains", 0.02, 0, -1, 0, {3}},
      {"on a surface closed in v the gap runs down the side without a period", 0.00005, 1, 0, 1, {4}},
  };
  const double box[4] = {0, 0, 1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    Face_deleter face{loop_face({{c.off, 0.4, 0.8, 0.1}, {0.8, 0.1, 0.5, 0.9}, {0.5, 0.9, c.off, 0.6}})};
    int sides = -1;
    EXPECT_EQ(process_surface_domain_u(face.f, box, 1, c.v_closed, &sides), c.result);
    EXPECT_EQ(std::vector<int>(face.f->nedges, face.f->nedges + face.f->ndom), c.counts);
    if (c.result != 0) {
      EXPECT_EQ(progress_text(), "Error in processing surface domain for surface id 7\n");
      continue;
    }
    EXPECT_EQ(sides, c.sides);
    EXPECT_EQ(face.f->edgeptr[0], 0);
    EXPECT_EQ(segment_of(face.f->edgecurve[0]), (Segment{0, 0.6, 0, 0.4}));
    EXPECT_EQ(segment_of(face.f->edgecurve[1])[0], 0.0);
    EXPECT_EQ(segment_of(face.f->edgecurve[3])[2], 0.0);
  }
}

TEST_F(DegenerateSideDomainsTest, TheSidesOfTheVFormRunTheirOwnWayRound) {
  // The same loop turned a quarter: it reaches v = 0 at u 0.4 and 0.6; the
  // side v = vmin runs with increasing u.
  Face_deleter face{loop_face({{0.6, 0.0, 0.9, 0.8}, {0.9, 0.8, 0.1, 0.5}, {0.1, 0.5, 0.4, 0.0}})};
  const double box[4] = {0, 0, 1, 1};
  int sides = -1;
  ASSERT_EQ(process_surface_domain_v(face.f, box, 1, 0, &sides), 0);
  EXPECT_EQ(sides, 1);
  ASSERT_EQ(face.f->nedges[0], 4);
  EXPECT_EQ(segment_of(face.f->edgecurve[0]), (Segment{0.4, 0, 0.6, 0}));
}

TEST_F(DegenerateSideDomainsTest, LoopsThatJoinOrRunAPeriodApartNeedNothing) {
  const double box[4] = {0, 0, 1, 1};
  struct Case {
    const char* name;
    std::vector<Segment> curves;
    int closed;
  };
  const std::vector<Case> cases = {
      {"curves joined exactly", {{0, 0.4, 0.8, 0.1}, {0.8, 0.1, 0.5, 0.9}, {0.5, 0.9, 0, 0.4}}, 0},
      // A band round the closed v direction whose ends lie one period apart
      // at the same u.
      {"an along gap of one period", {{0.2, 0, 0.8, 0}, {0.8, 0, 0.8, 1}, {0.8, 1, 0.2, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Face_deleter face{loop_face(c.curves)};
    int sides = -1;
    EXPECT_EQ(process_surface_domain_u(face.f, box, 3, c.closed, &sides), 0);
    EXPECT_EQ(sides, 0);
    EXPECT_EQ(face.f->nedges[0], 3);
  }
}

TEST_F(DegenerateSideDomainsTest, AnAcrossGapAPeriodAlongIsAcceptedOnTheUSidesAlone) {
  // A band round the closed direction whose ends lie one period apart and
  // 5 times the across tolerance (1e-4) apart across it; the v form sees the
  // same band turned a quarter.
  const double box[4] = {0, 0, 1, 1};
  const double off = 0.2 + 5e-4;
  struct Case {
    const char* name;
    bool v_form;
    int result;
  };
  for (const Case& c : {Case{"the u sides", false, 0}, Case{"the v sides", true, -1}}) {
    SCOPED_TRACE(c.name);
    open_progress();
    std::vector<Segment> band = {{0.2, 0, 0.8, 0}, {0.8, 0, 0.8, 1}, {0.8, 1, off, 1}};
    if (c.v_form)
      for (Segment& s : band) s = {s[1], s[0], s[3], s[2]};
    Face_deleter face{loop_face(band)};
    int sides = -1;
    EXPECT_EQ(c.v_form ? process_surface_domain_v(face.f, box, 3, 1, &sides)
                       : process_surface_domain_u(face.f, box, 3, 1, &sides),
              c.result);
    EXPECT_EQ(face.f->nedges[0], 3);
    EXPECT_EQ(progress_text(), c.result == 0 ? "" : "Error in processing surface domain for surface id 7\n");
  }
}

TEST_F(DegenerateSideDomainsTest, TwoGapsOnOneSideAreClosedInTwoPasses) {
  // Two teeth reaching u = 0: gaps from v 0.9 to 0.7 and from 0.4 to 0.2.
  Face_deleter face{loop_face({{0, 0.2, 0.8, 0.1},
                               {0.8, 0.1, 0.8, 0.95},
                               {0.8, 0.95, 0, 0.9},
                               {0, 0.7, 0.5, 0.55},
                               {0.5, 0.55, 0, 0.4}})};
  const double box[4] = {0, 0, 1, 1};
  int sides = -1;
  ASSERT_EQ(process_surface_domain_u(face.f, box, 1, 0, &sides), 0);
  EXPECT_EQ(sides, 1);
  ASSERT_EQ(face.f->nedges[0], 7);
  std::vector<Segment> along_side;
  for (int k = 0; k < 7; ++k)
    if (segment_of(face.f->edgecurve[k])[0] == 0 && segment_of(face.f->edgecurve[k])[2] == 0)
      along_side.push_back(segment_of(face.f->edgecurve[k]));
  std::sort(along_side.begin(), along_side.end());
  EXPECT_EQ(along_side, (std::vector<Segment>{{0, 0.4, 0, 0.2}, {0, 0.9, 0, 0.7}}));
}

TEST_F(DegenerateSideDomainsTest, AVertexLoopTakesTheSideLineNearestItsVertex) {
  Test_block block;
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("capped cone"));
  FACE* f = brep_record<FACE>(block.block(), ids.faces[0], GCO_FACE);
  double box[4];
  int uc = 0, vc = 0;
  ASSERT_EQ(check_surface_closed(block.block(), f->surfid, &uc, &vc, box), 0);
  // Spoil the apex loop's curve: the pass draws it again along u = umax.
  free_pcurve(&f->edgecurve[1]);
  create_uv_line_pcurve(1, 1, 2, 2, &f->edgecurve[1]);
  ASSERT_EQ(process_vertex_loop_domains(block.block(), f, box, 1), 0);
  EXPECT_EQ(segment_of(f->edgecurve[1]), (Segment{box[2], box[1], box[2], box[3]}));
  EXPECT_EQ(segment_of(f->edgecurve[0])[0], 0.0);  // the circle's use is no vertex loop
}

TEST_F(DegenerateSideDomainsTest, AVertexLoopAsFarFromBothCornersTakesTheSideOfItsOldCurve) {
  // A vertex on the sphere's equator is as far from both poles.
  Test_block block;
  const Brep_fixture_ids ids = add_validation_solid(block, validation_fixture("seamed sphere"));
  FACE* sphere = brep_record<FACE>(block.block(), ids.faces[0], GCO_FACE);
  double box[4];
  int uc = 0, vc = 0;
  ASSERT_EQ(check_surface_closed(block.block(), sphere->surfid, &uc, &vc, box), 0);
  const double equator[3] = {3, 0, 0};
  const int vertex = block.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, equator, ids.solid));
  for (double u : {box[0] + 0.1, box[2] - 0.1}) {
    SCOPED_TRACE(u);
    Face_deleter face{loop_face({{u, 1, u, 2}}, sphere->surfid, {-vertex})};
    ASSERT_EQ(process_vertex_loop_domains(block.block(), face.f, box, 1), 0);
    const double side = u < 0 ? box[0] : box[2];
    const Segment s = segment_of(face.f->edgecurve[0]);
    EXPECT_EQ(s[0], side);
    EXPECT_EQ(s[2], side);
  }
}

TEST_F(DegenerateSideDomainsTest, AFaceOfTwoUsesOfASeamIsCompletedAlongItsVSides) {
  const double box[4] = {0, 0, 1, 1};
  Face_deleter face{loop_face({{1, 0, 1, 1}, {0, 1, 0, 0}}, 7, {5, 5})};
  ASSERT_EQ(add_single_edge_domain_sides(face.f, box), 0);
  ASSERT_EQ(face.f->nedges[0], 4);
  EXPECT_EQ(std::vector<int>(face.f->edgeptr, face.f->edgeptr + 4), (std::vector<int>{0, 5, 0, 5}));
  EXPECT_EQ(segment_of(face.f->edgecurve[0]), (Segment{0, 0, 1, 0}));
  EXPECT_EQ(segment_of(face.f->edgecurve[2]), (Segment{1, 1, 0, 1}));
  Face_deleter other{loop_face({{1, 0, 1, 1}, {0, 1, 0, 0}}, 7, {5, 6})};
  EXPECT_EQ(add_single_edge_domain_sides(other.f, box), -1);
  EXPECT_EQ(other.f->nedges[0], 2);
}

TEST_F(DegenerateSideDomainsTest, TheAreasOfADomainAgainstEachAxis) {
  // The unit square run counter-clockwise.
  Face_deleter face{loop_face({{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}})};
  double u_area = 0, v_area = 0;
  ASSERT_EQ(domain_signed_area(face.f, 0, &u_area), 0);
  ASSERT_EQ(domain_signed_area_v(face.f, 0, &v_area), 0);
  EXPECT_NEAR(u_area, -2, 1e-9);
  EXPECT_NEAR(v_area, 2, 1e-9);
  EXPECT_EQ(domain_signed_area(face.f, 1, &u_area), -1);
  EXPECT_EQ(domain_signed_area_v(face.f, 1, &v_area), -1);
}

}  // namespace
