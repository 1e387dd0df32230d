// Edge curve intervals fitted to their vertices across the seam of closed
// curves, closed pcurves re-started at a point, joined pcurves, and the
// short-edge removal of an edge whose interval first runs the long way.
#include "geometry/brep/curves/edge_curve_ends.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/eval/curve_eval.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class EdgeCurveEndsTest : public Gcv_test {};

using P3 = std::array<double, 3>;

// A polyline pcurve (degree 1) through the points, knots 0, 1, 2, ...;
// with `weight` every pole's weight and the rational flag.
PCURVE* polyline(const std::vector<P3>& pts, const double origin[3] = nullptr, double weight = 1,
                 bool rational = false) {
  std::vector<double> poles, knots;
  const double zero[3] = {0, 0, 0};
  if (origin == nullptr) origin = zero;
  for (const P3& p : pts) {
    for (int k = 0; k < 3; ++k) poles.push_back(p[static_cast<size_t>(k)] - origin[k]);
    poles.push_back(weight);
  }
  for (size_t i = 0; i < pts.size(); ++i) knots.push_back(static_cast<double>(i));
  const double extents[2] = {0, static_cast<double>(pts.size() - 1)};
  return create_pcurve(PCURVE_MODE_NURBS, 1, static_cast<int>(pts.size()), poles.data(), knots.data(), origin, 0,
                       extents, 0, rational ? 1 : 0, 0, 0, 0);
}

std::array<double, 6> ends_of(PCURVE* c) {
  std::array<double, 6> e{};
  EXPECT_EQ(get_pcurve_end_points(c, e.data()), 0);
  return e;
}

void expect_point(const double* got, const P3& want, double tol = 1e-6) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[static_cast<size_t>(k)], tol) << "coordinate " << k;
}

TEST_F(EdgeCurveEndsTest, JoinPcurves) {
  struct Case {
    const char* name;
    std::vector<P3> a, b;
    double b_origin_x;  // b's origin (its poles the same points)
    short b_degree;     // 0: as a
    bool b_rational;
    int result;
  };
  const std::vector<Case> cases = {
      {"meeting lines", {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 2, 0}, {3, 2, 0}}, 0, 0, false, 0},
      {"in another origin", {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 2, 0}}, 5, 0, false, 0},
      {"rational second", {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 2, 0}}, 0, 0, true, 0},
      {"within 1e-4", {{0, 0, 0}, {1, 0, 0}}, {{1 + 0.9e-4, 0, 0}, {1, 2, 0}}, 0, 0, false, 0},
      {"2e-4 apart", {{0, 0, 0}, {1, 0, 0}}, {{1 + 2e-4, 0, 0}, {1, 2, 0}}, 0, 0, false, -1},
      {"other degree", {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 2, 0}, {3, 2, 0}}, 0, 2, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCURVE* a = polyline(c.a);
    const double bo[3] = {c.b_origin_x, 0, 0};
    PCURVE* b = polyline(c.b, bo, 1, c.b_rational);
    if (c.b_degree) b->degree = c.b_degree;
    PCURVE* j = nullptr;
    EXPECT_EQ(join_pcurves(a, b, &j), c.result);
    if (c.result == 0) {
      ASSERT_NE(j, nullptr);
      EXPECT_EQ(j->npoints, static_cast<short>(c.a.size() + c.b.size() - 1));
      EXPECT_EQ(j->rational, c.b_rational ? 1 : 0);
      // Through a's points, then b's after its first, with knots following
      // on without a gap.
      std::vector<P3> through = c.a;
      through.insert(through.end(), c.b.begin() + 1, c.b.end());
      for (size_t i = 0; i < through.size(); ++i) {
        SCOPED_TRACE(i);
        const double p[3] = {j->origin[0] + j->poles[i][0], j->origin[1] + j->poles[i][1],
                             j->origin[2] + j->poles[i][2]};
        expect_point(p, through[i]);
        EXPECT_DOUBLE_EQ(j->knots[i], static_cast<double>(i));
      }
      free_pcurve(&j);
    } else {
      EXPECT_EQ(j, nullptr);
    }
    free_pcurve(&a);
    free_pcurve(&b);
  }
}

TEST_F(EdgeCurveEndsTest, ExtendClosedPcurveStartsAtThePoint) {
  const std::vector<P3> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  PCURVE* c = polyline(square);
  PCURVE* made = nullptr;
  const double at[3] = {2, 1, 0};
  ASSERT_EQ(extend_closed_pcurve(c, at, &made), 0);
  ASSERT_NE(made, nullptr);
  const auto e = ends_of(made);
  expect_point(e.data(), {2, 1, 0});
  expect_point(e.data() + 3, {2, 1, 0});
  double s = 0, t = 0;
  get_pcurve_extents(made, &s, &t);
  EXPECT_NEAR(t - s, 4, 1e-9);
  free_pcurve(&made);
  // An open curve is refused.
  PCURVE* open = polyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  EXPECT_EQ(extend_closed_pcurve(open, at, &made), -1);
  free_pcurve(&open);
  free_pcurve(&c);
}

// An edge from v0 to v1 of a block: two vertices and a curve.
struct Edge_block {
  Test_block b;
  int edge = 0, curve = 0, v0 = 0, v1 = 0;
  Edge_block(PCURVE* c, const P3& p0, const P3& p1, bool closed_edge = false) {
    curve = b.add(GCO_PCURVE, c);
    v0 = b.add(GCO_VERTEX, create_vertex(0));
    v1 = closed_edge ? v0 : b.add(GCO_VERTEX, create_vertex(0));
    VERTEX* a = brep_record<VERTEX>(b.block(), v0, GCO_VERTEX);
    for (int k = 0; k < 3; ++k) a->org[k] = p0[static_cast<size_t>(k)];
    VERTEX* z = brep_record<VERTEX>(b.block(), v1, GCO_VERTEX);
    for (int k = 0; k < 3; ++k) z->org[k] = p1[static_cast<size_t>(k)];
    const int faces[2] = {-1, -1}, verts[2] = {v0, v1};
    edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, verts));
  }
  PCURVE* pcurve() { return brep_record<PCURVE>(b.block(), curve, GCO_PCURVE); }
};

TEST_F(EdgeCurveEndsTest, UpdateEdgeCurveEnds) {
  // The closed loop starts at (5, 0, 0), halfway along the short way from
  // v0 (0, 0, 0) to v1 (10, 0, 0), and runs first to v1, then round the
  // long way to v0: v0 projects after v1.
  const std::vector<P3> loop = {{5, 0, 0}, {10, 0, 0}, {10, -20, 0}, {0, -20, 0}, {0, 0, 0}, {5, 0, 0}};
  {
    SCOPED_TRACE("backwards across the seam");
    Edge_block e(polyline(loop), {0, 0, 0}, {10, 0, 0});
    ASSERT_EQ(update_edge_curve_ends(e.b.block(), e.edge), 0);
    const auto ends = ends_of(e.pcurve());
    expect_point(ends.data(), {0, 0, 0});
    expect_point(ends.data() + 3, {10, 0, 0});
    double s = 0, t = 0;
    get_pcurve_extents(e.pcurve(), &s, &t);
    EXPECT_NEAR(t - s, 2, 1e-6);  // the short way: two spans
  }
  {
    SCOPED_TRACE("forwards: cut to the vertices");
    Edge_block e(polyline({{-5, 0, 0}, {0, 0, 0}, {10, 0, 0}, {15, 0, 0}}), {0, 0, 0}, {10, 0, 0});
    ASSERT_EQ(update_edge_curve_ends(e.b.block(), e.edge), 0);
    const auto ends = ends_of(e.pcurve());
    expect_point(ends.data(), {0, 0, 0});
    expect_point(ends.data() + 3, {10, 0, 0});
  }
  {
    SCOPED_TRACE("closed edge at the curve's start");
    const std::vector<P3> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
    Edge_block e(polyline(square), {1e-4, 0, 0}, {1e-4, 0, 0}, true);
    const PCURVE before = *e.pcurve();
    ASSERT_EQ(update_edge_curve_ends(e.b.block(), e.edge), 0);
    EXPECT_EQ(e.pcurve()->trim_flag, before.trim_flag);
    EXPECT_EQ(e.pcurve()->npoints, before.npoints);
    EXPECT_EQ(e.pcurve()->poles, before.poles);
  }
  {
    SCOPED_TRACE("a vertex off the curve");
    Edge_block e(polyline({{0, 0, 0}, {10, 0, 0}}), {0, 0, 0}, {10, 0, 0});
    brep_record<EDGE>(e.b.block(), e.edge, GCO_EDGE)->vertid[1] = e.b.block()->n_alloc + 1;
    EXPECT_EQ(update_edge_curve_ends(e.b.block(), e.edge), -1);
  }
}

// An edge's length is its curve's over the range it was cut to; a slot
// that is no edge has none.
TEST_F(EdgeCurveEndsTest, AnEdgeIsAsLongAsItsCurveCutToTheVertices) {
  Edge_block e(polyline({{-5, 0, 0}, {0, 0, 0}, {10, 0, 0}, {16, 0, 0}}), {0, 0, 0}, {10, 0, 0});
  double length = -1;
  ASSERT_EQ(gco_edge_length(e.b.block()->gco_data, e.edge, &length), 0);
  EXPECT_NEAR(length, 21, 1e-9);
  ASSERT_EQ(update_edge_curve_ends(e.b.block(), e.edge), 0);
  ASSERT_EQ(gco_edge_length(e.b.block()->gco_data, e.edge, &length), 0);
  EXPECT_NEAR(length, 10, 1e-9);
  length = -1;
  EXPECT_EQ(gco_edge_length(e.b.block()->gco_data, e.v0, &length), -1);
  EXPECT_EQ(length, -1);
}

TEST_F(EdgeCurveEndsTest, AShortEdgeWhoseCurveRunsTheLongWayIsRemoved) {
  // Cube edge 0 (vertex 0 to vertex 1, 10 long) on a closed loop whose
  // interval first runs the long way round: short at 2 x 6 only once its
  // interval is fitted to its vertices.
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  const int edge = ids.edges[0];
  const int curve = brep_record<EDGE>(b.block(), edge, GCO_EDGE)->curvid;
  free_entity_data(b.slots(), curve);
  b[curve].header->entity_type = GCO_PCURVE;
  b[curve].entity = polyline({{5, 0, 0}, {10, 0, 0}, {10, -20, 0}, {0, -20, 0}, {0, 0, 0}, {5, 0, 0}});
  EXPECT_EQ(is_short_edge(b.block(), edge, 12), 0);
  ASSERT_EQ(delete_short_edge(b.block(), edge, 6), 0);
  EXPECT_EQ(b[edge].entity, nullptr);
  open_progress();
  EXPECT_EQ(check_brep_validity(b.block(), ids.solid), 0) << progress_text();
}

}  // namespace
