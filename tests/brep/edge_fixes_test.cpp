// The edge fixes by edge type: which fix runs for each type, what becomes
// of the edge's curve, and the ends attached to the vertices afterwards.
#include "geometry/solidfix/edge_fixes.h"

#include <algorithm>
#include <cstdio>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/curves/analytic_conversions.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/progress.h"
#include "tests/brep/shared_edge_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/test_env.h"

namespace {

using Vec = std::array<double, 3>;

PLANE* plane(Vec n, Vec u, double d) {
  const Vec v = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
  const Vec o = {-d * n[0], -d * n[1], -d * n[2]};
  return create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], d, o.data(), u.data(), v.data());
}

// One edge along the y axis from (0, 0, 0) to (0, 5, 0) between the plane
// z = 0 (surface 1) and the plane x = 0 (surface 2); its curve is given.
struct Edge_block {
  Test_block b;
  int floor = -1, wall = -1, curve = -1, edge = -1, v0 = -1, v1 = -1;
  Edge_block(int curve_type, void* curve_record) {
    floor = b.add(GCO_PLANE, plane({0, 0, 1}, {1, 0, 0}, 0));
    wall = b.add(GCO_PLANE, plane({-1, 0, 0}, {0, 1, 0}, 0));
    curve = b.add(curve_type, curve_record);
    const int faces[2] = {-1, -1};
    const int verts[2] = {curve + 2, curve + 3};
    edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, verts));
    const double p0[3] = {0, 0, 0}, p1[3] = {0, 5, 0};
    v0 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p0, 0, 1, &edge));
    v1 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p1, 0, 1, &edge));
  }
};

// The straight string from (l, 0, l) over (l, 2.5, l) to (l, 5, l): l off
// both planes along its whole length.
STRING* lifted_string(double l) {
  return create_string(STRING_ITEM_POINTS, 3, l, 0.0, l, l, 2.5, l, l, 5.0, l, STRING_ITEM_END);
}

class EdgeFixesTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    progress_switches.debug = 1;
    fix_debug_flag = 1;
    open_progress();
  }
  void TearDown() override {
    for (VERTEX_CHECK_REC& v : vertices_) free_vertex_check_rec(&v);
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }
  // The records of the edge of type `type` whose curve lies `d` off both
  // planes (off the floor only for a one-face edge); the vertices on both.
  EDGE_CHECK_REC record(const Edge_block& e, int type, double d) {
    const bool one_face = type == EDGE_ONE_FACE;
    return records(e.edge, e.v0, e.v1, e.floor, one_face ? -1 : e.wall, type, d, one_face ? 0 : d);
  }
  // The records of edge `edge` from vertex v0 to v1 between surfaces s1
  // and s2 (-1: a one-face edge), its curve d1 and d2 off them; the
  // vertices on both surfaces.
  EDGE_CHECK_REC records(int edge, int v0, int v1, int s1, int s2, int type, double d1, double d2) {
    for (VERTEX_CHECK_REC& v : vertices_) free_vertex_check_rec(&v);
    vertices_.assign(2, VERTEX_CHECK_REC{});
    for (int k = 0; k < 2; ++k) {
      VERTEX_CHECK_REC& v = vertices_[static_cast<std::size_t>(k)];
      v.vertex_id = k == 0 ? v0 : v1;
      EXPECT_EQ(alloc_vertex_check_rec(&v, s2 < 0 ? 1 : 2, 1), 0);
      v.surfaces[0] = s1;
      if (s2 >= 0) v.surfaces[1] = s2;
      v.edges[0] = 0;
    }
    EDGE_CHECK_REC r{};
    r.edge_id = edge;
    r.start_vertex = 0;
    r.end_vertex = 1;
    r.surface1 = s1;
    r.surface2 = s2;
    r.type = type;
    r.distance1 = d1;
    r.distance2 = d2;
    return r;
  }
  std::vector<VERTEX_CHECK_REC> vertices_;
};

// The largest distance of the curve's points at eleven even fractions of
// its range from the floor and (when `both`) from the wall.
double largest_gap(Edge_block& e, bool both) {
  double worst = 0;
  for (int i = 0; i <= 10; ++i) {
    const double t = i / 10.0;
    double p[3];
    EXPECT_EQ(eval_gco_curve(e.b.block(), e.curve, 1, &t, 1, p), 0);
    worst = std::max(worst, std::fabs(p[2]));
    if (both) worst = std::max(worst, std::fabs(p[0]));
  }
  return worst;
}

// The fix that each edge type gets, on the same lifted edge: sharp and
// mixed edges have their curve refitted onto both planes as a pcurve, a
// one-face edge onto its one plane; a tangent edge between two planes has
// no fix and an unknown type is reported, both keeping their string with
// its ends attached to the vertices.
TEST_F(EdgeFixesTest, EachEdgeTypeGetsItsOwnFix) {
  const double y = 1e-5, l = 1e-3;
  struct Case {
    int type;
    const char* line;  // written on the progress file, of the edge, curve and planes
    int curve_type;    // of the curve afterwards
  } cases[] = {
      {EDGE_SHARP, "fix_edge_type2 edge gco_id %d surfs %d %d forms 0, 0\n", GCO_PCURVE},
      {EDGE_MIXED, "fix_edge_type3 edge gco_id %d surfs %d %d forms 0, 0\n", GCO_PCURVE},
      {EDGE_ONE_FACE, "fix_edge_type5 edge gco_id %d surf %d form 0\n", GCO_PCURVE},
      {EDGE_TANGENT, "type 0 required for curve %d on plane %d with plane %d\n", GCO_STRING},
      {EDGE_NEARLY_TANGENT, "type 0 required for curve %d on plane %d with plane %d\n", GCO_STRING},
      {4, "fix edge type 4 required\n", GCO_STRING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    open_progress();
    Edge_block e(GCO_STRING, lifted_string(l));
    EDGE_CHECK_REC r = record(e, c.type, l);
    EXPECT_EQ(fix_solid_edges(e.b.block(), y, 1, vertices_.data(), &r), 0) << progress_text();
    char line[128];
    const bool on_curve = c.type == EDGE_TANGENT || c.type == EDGE_NEARLY_TANGENT;
    std::snprintf(line, sizeof line, c.line, on_curve ? e.curve : e.edge, e.floor, e.wall);
    EXPECT_NE(progress_text().find(line), std::string::npos) << line << progress_text();
    EXPECT_EQ(e.b[e.curve].header->entity_type, c.curve_type);
    // The ends on the vertices in every case.
    double ends[6];
    ASSERT_EQ(eval_gco_curve_ends(e.b.block(), e.curve, ends), 0);
    const double expected[6] = {0, 0, 0, 0, 5, 0};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[k], expected[k], 0.95 * y);
    const bool both = c.type != EDGE_ONE_FACE;
    if (c.curve_type == GCO_PCURVE) {
      EXPECT_LT(largest_gap(e, both), 0.95 * y);
    } else {
      // The string's middle point stays where it was.
      EXPECT_NEAR(largest_gap(e, both), l, 1e-12);
    }
  }
}

// An edge left on a curve of a type that cannot be attached to its
// vertices (a point) fails: the pass's result is -1.
TEST_F(EdgeFixesTest, ACurveTheAttachmentCannotTakeFailsTheEdge) {
  const double y = 1e-5, l = 1e-3, at[3] = {l, 2.5, l};
  Edge_block e(GCO_POINT, create_point_at(at));
  ASSERT_NE(e.b[e.curve].entity, nullptr);
  EDGE_CHECK_REC r = record(e, 4, l);
  EXPECT_EQ(fix_solid_edges(e.b.block(), y, 1, vertices_.data(), &r), -1);
  EXPECT_NE(progress_text().find("fix edge type 4 required\n"), std::string::npos);
}

// A sharp edge between a plane and a cylinder (a surface of revolution of
// a straight generator) on a conic off the cylinder, with no side of a
// surface under it: the conic is recomputed from the two surfaces and the
// edge keeps a conic, which a point refit would have made a pcurve.
TEST_F(EdgeFixesTest, APlaneCylinderEdgeOnAConicIsRecomputedAsAConic) {
  const double y = 1e-5, r = 2;
  Test_block b;
  const int floor = b.add(GCO_PLANE, plane({0, 0, 1}, {1, 0, 0}, -1));
  SREVOLUTION* srev = nullptr;
  {
    const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    CYLINDER* cyl = create_cylinder(3000, r, c, x, z);
    ASSERT_EQ(cylinder_to_srev(cyl, &srev), 0);
    free_cylinder(&cyl);
  }
  const int side = b.add(GCO_SREVOLUTION, srev);
  double local[3], orient[3][3];
  const double centre[3] = {0, 0, 1};
  double ax[3] = {1, 0, 0}, ay[3] = {0, 1, 0};
  ASSERT_EQ(make_axis_system(centre, ax, ay, local, orient), 0);
  const int curve = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, local, 2.01, 0.25, 1.9, &orient[0][0]));
  const int faces[2] = {-1, -1};
  const int verts[2] = {curve + 2, curve + 3};
  const int edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, verts));
  const double p0[3] = {r * std::cos(0.3), r * std::sin(0.3), 1}, p1[3] = {r * std::cos(1.8), r * std::sin(1.8), 1};
  const int v0 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p0, 0, 1, &edge));
  const int v1 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p1, 0, 1, &edge));
  EDGE_CHECK_REC e = records(edge, v0, v1, floor, side, EDGE_SHARP, 0, 0.01);
  EXPECT_EQ(fix_solid_edges(b.block(), y, 1, vertices_.data(), &e), 0) << progress_text();
  ASSERT_EQ(b[curve].header->entity_type, GCO_CONIC);
  const auto* conic = static_cast<const CONIC*>(b[curve].entity);
  EXPECT_EQ(conic->type, 'a');
  EXPECT_NEAR(conic->hmajor, r, 1e-9);
  double ends[6];
  ASSERT_EQ(eval_gco_curve_ends(b.block(), curve, ends), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(ends[k], p0[k], 1e-7);
    EXPECT_NEAR(ends[3 + k], p1[k], 1e-7);
  }
}

// Two bilinear psurfaces whose v-minimum sides (form 3) carry a sharp
// edge from (0, 0, 0) to (3, 0, 0): the side of the short one runs to
// x = 3, the long one's to x = 6.  The edge covers the whole short side and
// half the long one, so the short psurface is the one to change, in either
// order; of two equal sides the first surface is.
TEST_F(EdgeFixesTest, TheFreePsurfaceIsTheOneWhoseSideTheEdgeCoversMore) {
  Test_block b;
  const double short_poles[16] = {0, 0, 0, 1, 3, 0, 0, 1, 0, 1, 0, 1, 3, 1, 0, 1};
  const double long_poles[16] = {0, 0, 0, 1, 6, 0, 0, 1, 0, 0, 1, 1, 6, 0, 1, 1};
  const int shorter = b.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_BSPLINE, short(1), short(1), short(2),
                                                          short(2), short_poles, 0.0));
  const int longer = b.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_BSPLINE, short(1), short(1), short(2),
                                                         short(2), long_poles, 0.0));
  const int twin = b.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_BSPLINE, short(1), short(1), short(2),
                                                       short(2), short_poles, 0.0));
  const int curve = b.add(GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 3.0, 0.0, 0.0, STRING_ITEM_END));
  const int faces[2] = {-1, -1};
  const int verts[2] = {curve + 2, curve + 3};
  const int edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, verts));
  const double p0[3] = {0, 0, 0}, p1[3] = {3, 0, 0};
  b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p0, 0, 1, &edge));
  b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p1, 0, 1, &edge));
  struct Case {
    int first, second, free;
  } cases[] = {{shorter, longer, shorter}, {longer, shorter, shorter}, {twin, shorter, twin}, {shorter, twin, shorter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
    EDGE_CHECK_REC e{};
    e.edge_id = edge;
    e.surface1 = c.first;
    e.surface2 = c.second;
    e.form1 = e.form2 = 3;
    e.type = EDGE_SHARP;
    int free = c.first, reference = c.second;
    choose_free_psurface(b.block(), e, &free, &reference, 1e-8);
    EXPECT_EQ(free, c.free);
    EXPECT_EQ(reference, c.free == c.first ? c.second : c.first);
    // The edge's triple names the same free surface.
    const std::vector<Edge_surface_triple> triples = pair_edge_surfaces(b.block(), 1, &e);
    EXPECT_EQ(triples[0].free_surface, c.free);
    EXPECT_EQ(triples[0].reference[0], reference);
  }
}

// A tangent edge between the plane x = 2 and a cylinder of radius 2 about
// z, along the cylinder's ruling at angle 0 (a constant-parameter line
// inside its box), whose string ends 1e-3 beside its end vertex.  Its
// fix (cutting the surface at the line) fails, as the edge has no face to
// measure the box by, and the string's ends are attached to the vertices:
// when the edge's only fault was the vertex off its curve, the edge
// succeeds; when its curve was also off a surface, it fails.
TEST_F(EdgeFixesTest, AnEdgeWhoseOnlyFaultIsAVertexOffItsCurveSucceedsThoughItsFixFails) {
  const double y = 1e-5;
  for (double d : {0.0, 1e-3}) {
    SCOPED_TRACE(d);
    open_progress();
    Test_block b;
    const int wall = b.add(GCO_PLANE, plane({1, 0, 0}, {0, 1, 0}, -2));
    SREVOLUTION* srev = nullptr;
    {
      const double c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
      CYLINDER* cyl = create_cylinder(3000, 2.0, c, x, z);
      ASSERT_EQ(cylinder_to_srev(cyl, &srev), 0);
      free_cylinder(&cyl);
    }
    const int side = b.add(GCO_SREVOLUTION, srev);
    const int curve = b.add(GCO_STRING, create_string(STRING_ITEM_LINE, 2.0, 0.0, 0.0, 2.0, 0.0, 5.0, STRING_ITEM_END));
    const int faces[2] = {-1, -1};
    const int verts[2] = {curve + 2, curve + 3};
    const int edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, verts));
    const double p0[3] = {2, 0, 0}, p1[3] = {2, 1e-3, 5};
    const int v0 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p0, 0, 1, &edge));
    const int v1 = b.add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, p1, 0, 1, &edge));
    EDGE_CHECK_REC e = records(edge, v0, v1, wall, side, EDGE_TANGENT, d, d);
    e.form2 = FORM_U_ISO;
    EXPECT_EQ(fix_solid_edges(b.block(), y, 1, vertices_.data(), &e), d > 0 ? -1 : 0);
    EXPECT_NE(progress_text().find("fix_edge_type0_tsur edge gco_id "), std::string::npos) << progress_text();
    double ends[6];
    ASSERT_EQ(eval_gco_curve_ends(b.block(), curve, ends), 0);
    EXPECT_NEAR(ends[4], 1e-3, 1e-12);
  }
}

class PsurfaceEdgeFixesTest : public Shared_edge_test {};

// The shared edge of a psurface whose side misses its neighbour by 0.004,
// fixed as each edge type: in every case the psurface is the surface that
// changes (its side refitted to a plane, projected onto it, or refitted to
// a cylinder) and the edge ends on a pcurve on the neighbour.
TEST_F(PsurfaceEdgeFixesTest, APsurfaceSideIsFittedToItsNeighbourWhateverTheEdgeType) {
  const double y = 1e-5, miss = 0.004;
  struct Case {
    const char* name;
    bool cylinder;
    int type;
  } cases[] = {
      {"sharp, beside a plane", false, EDGE_SHARP},
      {"mixed, beside a plane", false, EDGE_MIXED},
      {"tangent, beside a plane", false, EDGE_TANGENT},
      {"sharp, beside a cylinder", true, EDGE_SHARP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    const Brep_fixture_ids ids =
        c.cylinder ? add_psurface_beside_cylinder(block, miss) : add_psurface_beside_plane(block, miss);
    EDGE_CHECK_REC e = c.cylinder ? shared_edge(ids, 1, 3) : shared_edge(ids, 1, 2);
    e.type = c.type;
    e.form1 = c.cylinder ? FORM_U_MIN : FORM_V_MIN;
    e.distance1 = 0;
    e.distance2 = miss;
    e.gap = miss;
    EXPECT_EQ(fix_solid_edges(block.block(), y, 1, vertices_.data(), &e), 0) << progress_text();
    ASSERT_EQ(block[ids.curves[0]].header->entity_type, GCO_PCURVE);
    double worst = 0;
    for (int i = 0; i <= 20; ++i) {
      const double t = i / 20.0;
      double p[3];
      ASSERT_EQ(eval_gco_curve(block.block(), ids.curves[0], 1, &t, 1, p), 0);
      worst = std::max(worst, c.cylinder ? std::fabs(std::hypot(p[0], p[1]) - 2) : std::fabs(p[1]));
    }
    EXPECT_LE(worst, y);
  }
}

}  // namespace
