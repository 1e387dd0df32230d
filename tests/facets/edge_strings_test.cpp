// Edge point strings of the shared B-rep fixtures through the B-rep layer's
// facetting steps: both faces share every edge's points by id, every
// point's (u, v) on each face names that point, the strings' ends are the
// vertices; and the string operations on their own (which vertex starts a
// string, plane snapping, more points per segment, inserted points).
#include "geometry/facets/edge_strings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/facets/facet_steps.h"
#include "geometry/facets/curve_segments.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/surface/surface_dispatch.h"
#include "math/vectors.h"
#include "tests/facets/facet_test_support.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class EdgeStringsTest : public Gcv_test {};

using facet_test::Solid_tables;

struct Fixture {
  const char* name;
  std::function<Brep_fixture_ids(Test_block&)> build;
};

const std::vector<Fixture>& fixtures() {
  static const std::vector<Fixture> list = {
      {"cube", [](Test_block& b) { return add_cube_brep(b); }},
      {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b); }},
      {"psurface sheet", [](Test_block& b) { return add_collapsed_psurface_sheet(b); }},
  };
  return list;
}

// The fixture with the face curve lists of its faces made (the cube
// carries its own): planar faces get their edges' exact (u, v) curves,
// the others the polyline lists of the B-rep layer.
Brep_fixture_ids build(Test_block& block, const Fixture& f) {
  const Brep_fixture_ids ids = f.build(block);
  for (int face : ids.faces) {
    const FACE* rec = static_cast<const FACE*>(block[face].entity);
    if (rec->edgecurve[0] == nullptr) {
      EXPECT_EQ(make_face_curvelist_rebuild(block.block(), face), 0);
      facet_test::exact_plane_uv_curves(block.block(), face);
    }
  }
  return ids;
}

const double* pool_point(const Solid_tables& t, int id) { return t.pool.points + 3 * id; }

// The distance of the point from the edge's curve: the nearest of dense
// samples, refined by a ternary search of the parameter beside it.
double distance_from_curve(GCO_block_struct* block, int curve, const double p[3]) {
  auto at = [&](double s) {
    double q[3];
    EXPECT_EQ(eval_gco_curve(block, curve, 1, &s, 1, q), 0);
    return point_distance(p, q);
  };
  const int n = 800;
  int best = 0;
  for (int k = 1; k <= n; ++k)
    if (at(double(k) / n) < at(double(best) / n)) best = k;
  double lo = std::max(0, best - 1) / double(n), hi = std::min(n, best + 1) / double(n);
  for (int i = 0; i < 100; ++i) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (at(a) < at(b)) hi = b;
    else lo = a;
  }
  return at((lo + hi) / 2);
}

TEST_F(EdgeStringsTest, FacesShareEveryEdgeStringAndItsUvNamesItsPoints) {
  const double tol = 0.01;
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.name);
    set_facet_tolerance(tol);
    Test_block block;
    const Brep_fixture_ids ids = build(block, f);
    Solid_tables t;
    facet_test::build_solid_tables(block.block(), ids, t);
    ASSERT_EQ(facet_test::run_edge_string_steps(block.block(), t), 0);

    // Every vertex is in the pool once, at its own position.
    for (int v = 0; v < t.nvertices(); ++v) {
      const VERTEX* vx = static_cast<const VERTEX*>(block[t.vertex_ids[v]].entity);
      EXPECT_LT(point_distance(pool_point(t, t.vertices[v].id), vx->org), 1e-9);
    }
    for (int e = 0; e < t.nedges(); ++e) {
      const ogl_edge& edge = t.edges[e];
      SCOPED_TRACE("edge " + std::to_string(t.edge_ids[e]));
      ASSERT_GE(edge.npoints, 2);
      EXPECT_EQ(edge.npoints2, edge.npoints);
      // Its ends are the pool points of its vertices, which every edge at
      // that vertex shares.
      const ogl_vertex& start = t.vertices[edge.vertex[0]];
      const ogl_vertex& end = t.vertices[edge.vertex[1]];
      EXPECT_EQ(edge.point_ids[0], start.id);
      EXPECT_EQ(edge.point_ids[edge.npoints - 1], end.id);
      double ends[6];
      ASSERT_EQ(eval_gco_curve_ends(block.block(), edge.curvid, ends), 0);
      EXPECT_LT(point_distance(pool_point(t, start.id), ends), 1e-6);
      EXPECT_LT(point_distance(pool_point(t, end.id), ends + 3), 1e-6);
      for (int i = 1; i < edge.npoints; ++i) EXPECT_LT(edge.params[i - 1], edge.params[i]);
      for (int i = 0; i < edge.npoints; ++i)
        EXPECT_LT(distance_from_curve(block.block(), edge.curvid, pool_point(t, edge.point_ids[i])), 1e-6)
            << "point " << i;
      // The (u, v) of every point on each face is that point.
      for (int side = 0; side < 2; ++side) {
        if (edge.face[side] < 0) continue;
        const FACE* face = static_cast<const FACE*>(block[edge.face[side]].entity);
        const double* uv = edge.uv + 2 * edge.npoints * side;
        for (int i = 0; i < edge.npoints; ++i) {
          double p[3];
          ASSERT_EQ(eval_gco_surface(block.block(), face->surfid, 1, uv + 2 * i, p), 0);
          EXPECT_LT(point_distance(p, pool_point(t, edge.point_ids[i])), tol)
              << "face " << edge.face[side] << " point " << i;
        }
      }
    }
    // Interior points belong to their edge alone.
    std::vector<int> owner(t.pool.npoints, -1);
    for (int e = 0; e < t.nedges(); ++e)
      for (int i = 1; i + 1 < t.edges[e].npoints; ++i) {
        const int id = t.edges[e].point_ids[i];
        EXPECT_EQ(owner[id], -1) << "point " << id;
        owner[id] = e;
      }
  }
}

// A closed curved edge keeps its chords within the tolerance too.
TEST_F(EdgeStringsTest, CurvedEdgeStringsKeepTheirChordsWithinTheTolerance) {
  for (double tol : {0.05, 0.005}) {
    SCOPED_TRACE(tol);
    set_facet_tolerance(tol);
    Test_block block;
    const Brep_fixture_ids ids = build(block, fixtures()[1]);
    Solid_tables t;
    facet_test::build_solid_tables(block.block(), ids, t);
    ASSERT_EQ(facet_test::run_edge_string_steps(block.block(), t), 0);
    for (int e = 0; e < t.nedges(); ++e) {
      const ogl_edge& edge = t.edges[e];
      std::vector<double> params(edge.params, edge.params + edge.npoints), points;
      for (int i = 0; i < edge.npoints; ++i)
        points.insert(points.end(), pool_point(t, edge.point_ids[i]), pool_point(t, edge.point_ids[i]) + 3);
      GCO_block_struct* b = block.block();
      const int curve = edge.curvid;
      auto point = [b, curve](double s, double out[3]) { ASSERT_EQ(eval_gco_curve(b, curve, 1, &s, 1, out), 0); };
      EXPECT_LE(facet_test::chord_deviation(point, params, points), tol) << "edge " << t.edge_ids[e];
    }
  }
}

// The cube with its vertices in the pool and every edge's record holding a
// string of `n` segments of its line, the ends not yet matched.
struct Cube_strings {
  Test_block block;
  Brep_fixture_ids ids;
  Solid_tables t;
  explicit Cube_strings(int n = 1) {
    ids = add_cube_brep(block);
    facet_test::build_solid_tables(block.block(), ids, t);
    EXPECT_EQ(grow_point_pool(&t.pool, t.nvertices()), 0);
    for (int v = 0; v < t.nvertices(); ++v) {
      const int id = t.pool.npoints++;
      std::copy(t.vertices[v].pos, t.vertices[v].pos + 3, t.pool.points + 3 * id);
      t.vertices[v].id = id;
    }
    for (int e = 0; e < t.nedges(); ++e) {
      std::vector<double> points(3 * (n + 1)), params(n + 1);
      EXPECT_EQ(facet_curve_points(block.block(), n, points.data(), params.data(), &t.edges[e], &t.pool), 0);
    }
  }
  int row_of_vertex(int id) const {
    return static_cast<int>(std::find(t.vertex_ids.begin(), t.vertex_ids.end(), id) - t.vertex_ids.begin());
  }
};

// Which vertex starts a string: the nearer one, or, when the string's first
// point lies as near to both, the one the loop of face 1 comes from.
TEST_F(EdgeStringsTest, StringStartFollowsTheNearerVertexOrTheLoopOrder) {
  Cube_strings cube;
  for (int e = 0; e < cube.t.nedges(); ++e) {
    SCOPED_TRACE("edge " + std::to_string(cube.t.edge_ids[e]));
    ogl_edge& edge = cube.t.edges[e];
    const EDGE* rec = static_cast<const EDGE*>(cube.block[cube.t.edge_ids[e]].entity);
    const FACE* face1 = static_cast<const FACE*>(cube.block[edge.face[0]].entity);
    const bool forward = face1->direction[edge.place[0]] > 0;
    // In the loop of face 1 the use runs from this vertex.
    const int loop_start = cube.row_of_vertex(rec->vertid[forward ? 0 : 1]);
    const int loop_end = cube.row_of_vertex(rec->vertid[forward ? 1 : 0]);
    const double* a = cube.t.vertices[loop_start].pos;
    const double* b = cube.t.vertices[loop_end].pos;
    for (int order = 0; order < 2; ++order) {
      // Equally near to both: the loop decides, whichever way round the
      // record names the two.
      edge.vertex[0] = order == 0 ? loop_start : loop_end;
      edge.vertex[1] = order == 0 ? loop_end : loop_start;
      for (int k = 0; k < 3; ++k) edge.end_data[4 + k] = (a[k] + b[k]) / 2;
      EXPECT_EQ(match_curve_vertices(cube.block.block(), cube.t.vertices, cube.t.edges, e), 0);
      EXPECT_EQ(edge.vertex[0], loop_start) << "order " << order;
      EXPECT_EQ(edge.point_ids[0], cube.t.vertices[loop_start].id);
      EXPECT_EQ(edge.point_ids[edge.npoints - 1], cube.t.vertices[loop_end].id);
      // Clearly nearer to the loop's end vertex: that one starts.
      edge.vertex[0] = order == 0 ? loop_start : loop_end;
      edge.vertex[1] = order == 0 ? loop_end : loop_start;
      for (int k = 0; k < 3; ++k) edge.end_data[4 + k] = 0.9 * b[k] + 0.1 * a[k];
      EXPECT_EQ(match_curve_vertices(cube.block.block(), cube.t.vertices, cube.t.edges, e), 0);
      EXPECT_EQ(edge.vertex[0], loop_end) << "order " << order;
    }
  }
}

// The interior points of a string on a planar face are moved onto the
// plane when they lie more than 4.5e-6 off it; ends and two-point strings
// never move.
TEST_F(EdgeStringsTest, PlanarFaceStringsSnapOntoTheirPlanes) {
  struct Case {
    double offset;
    int segments;
    bool moves;
  };
  for (const Case c : {Case{5e-6, 2, true}, Case{4e-6, 2, false}, Case{5e-6, 1, false}}) {
    SCOPED_TRACE("offset " + std::to_string(c.offset) + " segments " + std::to_string(c.segments));
    Cube_strings cube(c.segments);
    const int e = 0;
    ogl_edge& edge = cube.t.edges[e];
    EXPECT_EQ(match_curve_vertices(cube.block.block(), cube.t.vertices, cube.t.edges, e), 0);
    const FACE* face1 = static_cast<const FACE*>(cube.block[edge.face[0]].entity);
    const PLANE* plane = static_cast<const PLANE*>(cube.block[face1->surfid].entity);
    double normal[3];
    ASSERT_EQ(cross_product_tol(plane->uvec, plane->vvec, normal, 1e-3), 0);
    // The point moved off face 1's plane (along a line of face 2's plane).
    const int moved = edge.point_ids[c.segments == 1 ? 0 : 1];
    double* p = cube.t.pool.points + 3 * moved;
    double before[3];
    for (int k = 0; k < 3; ++k) before[k] = p[k] += c.offset * normal[k];
    ASSERT_EQ(calc_edge_surface_points(cube.block.block(), &edge, nullptr, nullptr, &cube.t.pool), 0);
    const double rel[3] = {p[0] - plane->org[0], p[1] - plane->org[1], p[2] - plane->org[2]};
    if (c.moves) EXPECT_LT(std::fabs(vector_dot(rel, normal)), 1e-12);
    else EXPECT_EQ(point_distance(p, before), 0.0);
  }
}

TEST_F(EdgeStringsTest, MorePointsPerSegmentKeepTheOldPointsAndTheirIds) {
  Cube_strings cube(3);
  const int e = 5;
  ogl_edge& edge = cube.t.edges[e];
  EXPECT_EQ(match_curve_vertices(cube.block.block(), cube.t.vertices, cube.t.edges, e), 0);
  ASSERT_EQ(calc_edge_surface_points(cube.block.block(), &edge, nullptr, nullptr, &cube.t.pool), 0);
  ASSERT_EQ(edge.npoints, 4);
  const std::vector<int> old_ids(edge.point_ids, edge.point_ids + 4);
  const int pool_before = cube.t.pool.npoints;
  ASSERT_EQ(increase_edge_definition(cube.block.block(), 2, cube.t.edges, e, &cube.t.pool), 0);
  ASSERT_EQ(edge.npoints, 10);
  EXPECT_EQ(edge.npoints2, 10);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(edge.point_ids[3 * i], old_ids[i]);
  EXPECT_EQ(cube.t.pool.npoints, pool_before + 6);
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(edge.params[i], i / 9.0, 1e-12);
    const double* p = cube.t.pool.points + 3 * edge.point_ids[i];
    EXPECT_LT(distance_from_curve(cube.block.block(), edge.curvid, p), 1e-9);
    for (int side = 0; side < 2; ++side) {
      const FACE* face = static_cast<const FACE*>(cube.block[edge.face[side]].entity);
      double q[3];
      ASSERT_EQ(eval_gco_surface(cube.block.block(), face->surfid, 1, edge.uv + 2 * 10 * side + 2 * i, q), 0);
      EXPECT_LT(point_distance(p, q), 1e-9);
    }
  }
}

TEST_F(EdgeStringsTest, InsertedPointsKeepTheirDistanceFromTheOthers) {
  set_facet_tolerance(0.01);
  Cube_strings cube(2);
  const int e = 3;
  ogl_edge& edge = cube.t.edges[e];
  EXPECT_EQ(match_curve_vertices(cube.block.block(), cube.t.vertices, cube.t.edges, e), 0);
  ASSERT_EQ(calc_edge_surface_points(cube.block.block(), &edge, nullptr, nullptr, &cube.t.pool), 0);
  double c0, c1;
  ASSERT_EQ(get_curve_extents(cube.block.block(), edge.curvid, &c0, &c1), 0);
  const double span = c1 - c0;
  // 5e-5 of the range from the middle point adds nothing; 0.25 adds one.
  const double params[2] = {c0 + 0.25 * span, c0 + (0.5 + 5e-5) * span};
  const int pool_before = cube.t.pool.npoints;
  ASSERT_EQ(insert_edge_points(cube.block.block(), cube.t.faces, edge.face_row[0], cube.t.edges, e, 2, params,
                               &cube.t.pool),
            0);
  ASSERT_EQ(edge.npoints, 4);
  EXPECT_EQ(cube.t.pool.npoints, pool_before + 1);
  EXPECT_NEAR(edge.params[1], 0.25, 1e-12);
  for (int i = 0; i < 4; ++i)
    for (int side = 0; side < 2; ++side) {
      const FACE* face = static_cast<const FACE*>(cube.block[edge.face[side]].entity);
      double q[3];
      ASSERT_EQ(eval_gco_surface(cube.block.block(), face->surfid, 1, edge.uv + 2 * 4 * side + 2 * i, q), 0);
      EXPECT_LT(point_distance(cube.t.pool.points + 3 * edge.point_ids[i], q), 1e-6);
    }
}

// The pool grows before a string's points go in, whatever room it had.
TEST_F(EdgeStringsTest, StringsGrowThePoolBeforeAppending) {
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  Solid_tables t;
  facet_test::build_solid_tables(block.block(), ids, t);
  ASSERT_EQ(t.pool.point_capacity, 0);
  std::vector<double> points(3 * 41), params(41);
  ASSERT_EQ(facet_curve_points(block.block(), 40, points.data(), params.data(), &t.edges[0], &t.pool), 0);
  EXPECT_EQ(t.pool.npoints, 39);
  EXPECT_GE(t.pool.point_capacity, 39);
  for (int i = 1; i < 40; ++i)
    EXPECT_LT(point_distance(t.pool.points + 3 * t.edges[0].point_ids[i], points.data() + 3 * i), 1e-15);
}

// The edge divisions use the edge tolerance while it is set and below ten
// times the facet tolerance, and put the facet tolerance back.
TEST_F(EdgeStringsTest, EdgeDivisionsTakeTheEdgeToleranceWhenItIsFiner) {
  struct Case {
    double edge_tol;
    double expected;  // the tolerance the circles are divided at
  };
  for (const Case c : {Case{-1, 0.01}, Case{0.001, 0.001}, Case{0.2, 0.01}}) {
    SCOPED_TRACE(c.edge_tol);
    set_facet_tolerance(0.01);
    run_settings.facet.edge_tol = c.edge_tol;
    Test_block block;
    const Brep_fixture_ids ids = build(block, fixtures()[1]);
    Solid_tables t;
    facet_test::build_solid_tables(block.block(), ids, t);
    int largest = 0, total = 0;
    ASSERT_EQ(facet_edge_curve_tol(block.block(), t.nedges(), &largest, &total, t.edges), 0);
    EXPECT_EQ(facet_tolerance_setting(), 0.01);
    int sum = 0, most = 1;
    for (int e = 0; e < t.nedges(); ++e) {
      const int d = curve_facet_segments(block[t.edges[e].curvid].entity, block[t.edges[e].curvid].header->entity_type,
                                         c.expected);
      EXPECT_EQ(t.edges[e].npoints, d + 1);
      sum += d;
      most = std::max(most, d);
    }
    EXPECT_EQ(total, sum);
    EXPECT_EQ(largest, most);
  }
}

// An edge curve that gives no count, or whose distribution fails, is an
// error of the division.
TEST_F(EdgeStringsTest, EdgeWithoutSegmentsIsAnError) {
  open_progress();
  for (bool broken_pcurve : {false, true}) {
    SCOPED_TRACE(broken_pcurve);
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    Solid_tables t;
    facet_test::build_solid_tables(block.block(), ids, t);
    // A pcurve of fewer poles than its degree needs, or a point as the curve.
    t.edges[2].curvid = broken_pcurve
                            ? block.add(GCO_PCURVE, curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 1}))
                            : block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0));
    if (broken_pcurve) static_cast<PCURVE*>(block[t.edges[2].curvid].entity)->npoints = 1;
    const std::size_t before = progress_text().size();
    int largest = 0, total = 0;
    EXPECT_EQ(facet_edge_curve_tol(block.block(), t.nedges(), &largest, &total, t.edges), -1);
    EXPECT_NE(progress_text().find("Error in processing edge curve", before), std::string::npos);
    if (broken_pcurve) static_cast<PCURVE*>(block[t.edges[2].curvid].entity)->npoints = 2;
  }
}

}  // namespace
