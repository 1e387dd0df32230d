// Fillet psurfaces rebuilt from arcs: recognition of the kind, radius and
// trend, and the rebuilt polynomial surfaces measured against the rational
// ones through Open CASCADE's point projection (a quarter cylinder,
// growing and bulging radii, a torus patch, a fillet collapsing to a
// point); the face's surface replaced, or kept when its new curve list
// cannot be made.
#include "geometry/convert/fillet_surfaces.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/eval/psurface_eval.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/geometry/occt_surfaces.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {
class FilletSurfacesTest : public Gcv_test {};

const double kHalfRoot2 = std::sqrt(0.5);

// A quarter turn about the z axis at radius r and height z: the three
// poles (x, y, z, w) of a rational quadratic arc from the x axis to the y
// axis, weight factor `w` applied to each.
void quarter_arc(std::vector<double>& poles, double r, double z, double w = 1.0) {
  poles.insert(poles.end(), {r, 0, z, w, r, r, z, kHalfRoot2 * w, 0, r, z, w});
}

PSURFACE* make_surface(int du, int dv, int ncols, int nrows, const std::vector<double>& poles,
                       const std::vector<double>& uk, const std::vector<double>& vk) {
  const double zero[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, du, dv, ncols, nrows, poles.data(), 0.0, uk.data(), vk.data(), zero,
                         0, 0, 1, 0, 0, 0, 0);
}

// Rows of quarter arcs (along u) at the heights and radii given, joined
// by a cubic (four rows) or a linear (two rows) direction v.
PSURFACE* arcs_along_u(const std::vector<double>& radii, const std::vector<double>& heights) {
  std::vector<double> poles;
  for (std::size_t j = 0; j < radii.size(); ++j) quarter_arc(poles, radii[j], heights[j]);
  const int nrows = static_cast<int>(radii.size());
  const std::vector<double> vk = nrows == 2 ? std::vector<double>{0, 1} : std::vector<double>{0, 0, 0, 1, 1, 1};
  return make_surface(2, nrows - 1, 3, nrows, poles, {0, 0, 1, 1}, vk);
}

PSURFACE* quarter_cylinder() { return arcs_along_u({2, 2, 2, 2}, {0, 1, 2, 3}); }
PSURFACE* growing_cone() { return arcs_along_u({1, 1.4, 1.8, 2.2}, {0, 1, 2, 3}); }
PSURFACE* bulging() { return arcs_along_u({1, 1.8, 1.8, 1}, {0, 1, 2, 3}); }
// A fillet that collapses to a point, (0, 0, 1), at v = 0 (its first row).
PSURFACE* collapsed_cone() { return arcs_along_u({0, 0.7, 1.4, 2.1}, {1, 2, 3, 4}); }

// The same quarter cylinder with its arcs along v (rows of constant u).
PSURFACE* quarter_cylinder_along_v() {
  std::vector<double> poles;
  const double w[3] = {1, kHalfRoot2, 1};
  const double xy[3][2] = {{2, 0}, {2, 2}, {0, 2}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {xy[j][0], xy[j][1], static_cast<double>(i), w[j]});
  return make_surface(3, 2, 4, 3, poles, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1});
}

// A quarter of a torus of major radius R and minor radius r: u turns about
// the z axis, v about the tube from the outer equator up to the top.
PSURFACE* torus_patch(double R, double r) {
  std::vector<double> poles;
  const double rho[3] = {R + r, R + r, R}, z[3] = {0, r, r}, wv[3] = {1, kHalfRoot2, 1};
  for (int j = 0; j < 3; ++j) quarter_arc(poles, rho[j], z[j], wv[j]);
  return make_surface(2, 2, 3, 3, poles, {0, 0, 1, 1}, {0, 0, 1, 1});
}

// The largest distance of the points of `from` (a grid of 15 x 15) from
// the surface `to`, by Open CASCADE's projection.
double largest_gap(PSURFACE* from, PSURFACE* to) {
  occt_surfaces::Occt_surface target = occt_surfaces::to_occt(GCO_PSURFACE, to);
  EXPECT_FALSE(target.surface.IsNull());
  if (target.surface.IsNull()) return 1e9;
  const double u0 = from->uknots[0], u1 = from->uknots[from->ncols + from->degree_u - 2];
  const double v0 = from->vknots[0], v1 = from->vknots[from->nrows + from->degree_v - 2];
  double worst = 0;
  for (int i = 0; i <= 14; ++i)
    for (int j = 0; j <= 14; ++j) {
      const double uv[2] = {u0 + (u1 - u0) * i / 14, v0 + (v1 - v0) * j / 14};
      double p[3];
      EXPECT_EQ(eval_psurface_point(from, 1, uv, p), 0);
      GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p[0], p[1], p[2]), target.surface);
      worst = std::max(worst, projection.NbPoints() ? projection.LowerDistance() : 1e9);
    }
  return worst;
}

TEST_F(FilletSurfacesTest, CheckFindsKindRadiusAndTrend) {
  struct Case {
    const char* name;
    PSURFACE* (*make)();
    int result, kind, trend;
    double radius;  // checked when positive
  };
  const Case cases[] = {
      {"quarter cylinder, arcs along u", quarter_cylinder, 0, 1, 1, 2.0},
      {"quarter cylinder, arcs along v", quarter_cylinder_along_v, 0, 2, 1, 2.0},
      {"growing radii", growing_cone, 0, 1, 2, -1},
      {"radii growing then shrinking", bulging, 0, 1, 0, -1},
      {"torus patch", [] { return torus_patch(5, 1); }, 0, 3, 3, -1},
      {"collapsed end", collapsed_cone, 0, 1, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PSURFACE* s = c.make();
    int kind = -7, trend = -7;
    double radius = -7;
    EXPECT_EQ(check_fillet_psurface(s, 1e-4, &kind, &radius, &trend), c.result);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(trend, c.trend);
    if (c.radius > 0) {
      EXPECT_NEAR(radius, c.radius, 1e-4);
    }
    free_psurface(&s);
  }
}

TEST_F(FilletSurfacesTest, SurfaceWithoutArcsIsNoFillet) {
  // A bilinear twisted patch: no iso curve is an arc.
  std::vector<double> poles = {0, 0, 0, 1, 3, 0, 0, 1, 0, 3, 0, 1, 3, 3, 1, 1};
  PSURFACE* s = make_surface(1, 1, 2, 2, poles, {0, 1}, {0, 1});
  int kind = -7, trend = -7;
  double radius = -7;
  EXPECT_EQ(check_fillet_psurface(s, 1e-4, &kind, &radius, &trend), 1);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(trend, 0);
  EXPECT_EQ(radius, 0);
  free_psurface(&s);
}

TEST_F(FilletSurfacesTest, ConvertedSurfacesLieWithinTheTolerance) {
  struct Case {
    const char* name;
    PSURFACE* (*make)();
    int kind;           // given to the conversion
    int arc_direction;  // 1 u, 2 v: the direction of the arcs in the result
  };
  const Case cases[] = {
      {"quarter cylinder", quarter_cylinder, 1, 1},
      {"quarter cylinder along v", quarter_cylinder_along_v, 2, 2},
      {"growing radii", growing_cone, 1, 1},
      {"bulging radii", bulging, 1, 1},
      // The arc of constant v (the major circle, radius 6) is the larger.
      {"torus patch", [] { return torus_patch(5, 1); }, 3, 1},
      {"collapsed end", collapsed_cone, 1, 1},
  };
  const double tolerance = 1e-3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PSURFACE* s = c.make();
    PSURFACE* made = nullptr;
    ASSERT_EQ(convert_fillet_psurface(s, c.kind, 1, tolerance, &made), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->rational, 0);
    EXPECT_EQ(made->form, 'n');
    // The arc direction: degree D, C (D - 1) + 2 poles.
    const int arc_degree = c.arc_direction == 1 ? made->degree_u : made->degree_v;
    const int arc_poles = c.arc_direction == 1 ? made->ncols : made->nrows;
    EXPECT_GE(arc_degree, 2);
    EXPECT_EQ((arc_poles - 2) % (arc_degree - 1), 0);
    EXPECT_LE(largest_gap(made, s), tolerance);
    EXPECT_LE(largest_gap(s, made), tolerance);
    free_psurface(&made);
    free_psurface(&s);
  }
}

TEST_F(FilletSurfacesTest, CollapsedEndBecomesOneRepeatedPoint) {
  PSURFACE* s = collapsed_cone();
  PSURFACE* made = nullptr;
  ASSERT_EQ(convert_fillet_psurface(s, 1, 1, 1e-3, &made), 0);
  // Arcs along u: the first row is the apex, every pole of it.
  const double apex[3] = {0, 0, 1};
  for (int i = 0; i < made->ncols; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(made->rows[0][i][k] + made->origin[k], apex[k], 1e-12);
  free_psurface(&made);
  free_psurface(&s);
}

TEST_F(FilletSurfacesTest, ConversionFailsWhereAnInnerSectionIsNoArc) {
  // Rows 1 and 2 pulled off the circle: the inner sections are no arcs.
  std::vector<double> poles;
  quarter_arc(poles, 2, 0);
  poles.insert(poles.end(), {2, 0, 1, 1, 3, 3, 1, 1, 0, 2, 1, 1});
  poles.insert(poles.end(), {2, 0, 2, 1, 3, 3, 2, 1, 0, 2, 2, 1});
  quarter_arc(poles, 2, 3);
  PSURFACE* s = make_surface(2, 3, 3, 4, poles, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1});
  PSURFACE* made = reinterpret_cast<PSURFACE*>(&poles);
  EXPECT_EQ(convert_fillet_psurface(s, 1, 1, 1e-3, &made), -1);
  EXPECT_EQ(made, nullptr);
  free_psurface(&s);
}

TEST_F(FilletSurfacesTest, SingleBezierFitRaisesItsDegree) {
  // Two rows of points on a line (row 0) and on y = x^3 (row 1): the
  // degree rises at row 1 and row 0 is fitted again at degree 3.
  const int n = 9;
  std::vector<double> grid, params;
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < n; ++i) {
      const double x = static_cast<double>(i) / (n - 1);
      grid.insert(grid.end(), {x, r == 1 ? x * x * x : 2 * x, 1.0 * r});
    }
  for (int i = 0; i < n; ++i) params.push_back(3.0 * i / (n - 1));
  int covered = 0, degree = 1;
  std::vector<double> poles;
  ASSERT_EQ(fit_single_bezier_rows(grid.data(), 2, n, params.data(), 1e-9, 11, &covered, &degree, poles), 0);
  EXPECT_EQ(degree, 3);
  EXPECT_EQ(covered, n);
  ASSERT_EQ(poles.size(), 2u * 4 * 3);
  // Row 0, refitted at the final degree: its four poles on the line.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(poles[i * 3 + 1], 2 * poles[i * 3], 1e-9);
  EXPECT_NEAR(poles[3 * 3], 1.0, 1e-12);
}

TEST_F(FilletSurfacesTest, MultiSegmentFitMeetsTheTolerance) {
  // A row of points on a sine wave, two segments.
  const int n = 41;
  std::vector<double> grid, params;
  for (int i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / (n - 1);
    grid.insert(grid.end(), {x, std::sin(6 * x), 0});
    params.push_back(x);
  }
  const double breaks[3] = {0, params[2 + (n - 4) / 2], 1};
  int degree = 3;
  std::vector<double> poles;
  ASSERT_EQ(fit_rows_multi_segment(grid.data(), 1, n, params.data(), 1e-5, 11, 2, breaks, &degree, poles), 0);
  EXPECT_GE(degree, 3);
  EXPECT_EQ(static_cast<int>(poles.size()), 3 * (2 * (degree - 1) + 2));
  // A tolerance no degree up to 4 meets: -1 with the degree reached.
  degree = 3;
  EXPECT_EQ(fit_rows_multi_segment(grid.data(), 1, n, params.data(), 1e-12, 4, 2, breaks, &degree, poles), -1);
  EXPECT_EQ(degree, 4);
}

// A one-face sheet on the surface: the quarter cylinder of radius 2 from
// z = 0 to 3 with its four edges (two arcs, two lines).
Brep_fixture_ids add_fillet_face(Test_block& b, PSURFACE* surface) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double bottom[3] = {0, 0, 0}, top[3] = {0, 0, 3};
  Curved_shape shape;
  shape.complet = 1;
  shape.vertices = {{2, 0, 0}, {0, 2, 0}, {0, 2, 3}, {2, 0, 3}};
  shape.edges = {
      {GCO_CONIC, create_conic(CONIC_MODE_ARC, bottom, 2.0, 0.0, M_PI / 2, identity), 0, 1},
      {GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 2.0, 0.0, 0.0, 2.0, 3.0, STRING_ITEM_END), 1, 2},
      {GCO_CONIC, create_conic(CONIC_MODE_ARC, top, 2.0, 0.0, M_PI / 2, identity), 3, 2},
      {GCO_STRING, create_string(STRING_ITEM_LINE, 2.0, 0.0, 0.0, 2.0, 0.0, 3.0, STRING_ITEM_END), 0, 3},
  };
  shape.faces = {{GCO_PSURFACE, surface, 1, {{along(0, 1), along(1, 1), along(2, -1), along(3, -1)}}}};
  return add_curved_shape(b, shape);
}

TEST_F(FilletSurfacesTest, FaceSurfaceReplacedByTheSmallerFillet) {
  Test_block b;
  PSURFACE* old = quarter_cylinder();
  const Brep_fixture_ids ids = add_fillet_face(b, old);
  PSURFACE* reference = copy_psurface(&old);
  EXPECT_EQ(replace_fillet_surface(b.block(), ids.faces[0], 1e-3), 1);
  PSURFACE* now = static_cast<PSURFACE*>(b[ids.surfaces[0]].entity);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->rational, 0);
  EXPECT_LE(largest_gap(now, reference), 1e-3);
  const FACE* face = static_cast<const FACE*>(b[ids.faces[0]].entity);
  for (int i = 0; i < face->nedges[0]; ++i) EXPECT_NE(face->edgecurve[i], nullptr);
  free_psurface(&reference);
}

TEST_F(FilletSurfacesTest, NoFilletKeepsTheFace) {
  Test_block b;
  std::vector<double> poles = {2, 0, 0, 1, 0, 2, 0, 1, 2, 0, 3, 1, 0, 2, 3, 1};
  PSURFACE* plain = make_surface(1, 1, 2, 2, poles, {0, 1}, {0, 1});
  const Brep_fixture_ids ids = add_fillet_face(b, plain);
  EXPECT_EQ(replace_fillet_surface(b.block(), ids.faces[0], 1e-3), 0);
  EXPECT_EQ(b[ids.surfaces[0]].entity, plain);
}

TEST_F(FilletSurfacesTest, FailedCurveListKeepsTheOldSurfaceAndCurves) {
  Test_block b;
  PSURFACE* old = quarter_cylinder();
  const Brep_fixture_ids ids = add_fillet_face(b, old);
  ASSERT_EQ(make_face_curvelist_checked(b.block(), ids.faces[0], 1e-4, 0), 0);
  FACE* face = static_cast<FACE*>(b[ids.faces[0]].entity);
  std::vector<PCURVE*> before;
  for (int i = 0; i < face->nedges[0]; ++i) before.push_back(copy_pcurve(&face->edgecurve[i]));
  const int he_id = b[ids.faces[0]].he_id;
  // One edge loses its curve: no new curve can be made for it.
  EDGE* edge = static_cast<EDGE*>(b[ids.edges[1]].entity);
  const int curve = edge->curvid;
  edge->curvid = b.add_empty();
  EXPECT_EQ(replace_fillet_surface(b.block(), ids.faces[0], 1e-3), -1);
  EXPECT_EQ(b[ids.surfaces[0]].entity, old);
  EXPECT_EQ(b[ids.faces[0]].he_id, he_id);
  for (int i = 0; i < face->nedges[0]; ++i) {
    ASSERT_NE(face->edgecurve[i], nullptr);
    ASSERT_EQ(face->edgecurve[i]->npoints, before[static_cast<std::size_t>(i)]->npoints);
    for (int p = 0; p < face->edgecurve[i]->npoints; ++p)
      for (int k = 0; k < 2; ++k)
        EXPECT_EQ(face->edgecurve[i]->poles[p][k] + face->edgecurve[i]->origin[k],
                  before[static_cast<std::size_t>(i)]->poles[p][k] + before[static_cast<std::size_t>(i)]->origin[k]);
    free_pcurve(&before[static_cast<std::size_t>(i)]);
  }
  edge->curvid = curve;
}

TEST_F(FilletSurfacesTest, DefaultToleranceFollowsTheModelUnit) {
  // On an inch part the default is 1e-4 / 25.4 inch: a quarter cylinder
  // whose arcs are off their circle by some 1e-5 passes at 1e-4 but not at
  // 3.9e-6.
  std::vector<double> poles;
  const double bump = 1e-4;
  for (int j = 0; j < 4; ++j) {
    poles.insert(poles.end(), {2, 0, 1.0 * j, 1, 2 + bump, 2 + bump, 1.0 * j, kHalfRoot2, 0, 2, 1.0 * j, 1});
  }
  for (double units : {1.0, 25.4}) {
    SCOPED_TRACE(units);
    run_settings.units = units;
    Test_block b;
    PSURFACE* s = make_surface(2, 3, 3, 4, poles, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1});
    const Brep_fixture_ids ids = add_fillet_face(b, s);
    const int result = replace_fillet_surface(b.block(), ids.faces[0], 0);
    EXPECT_EQ(result, units == 1.0 ? 1 : 0);
  }
  run_settings.units = 1.0;
}


TEST_F(FilletSurfacesTest, DebugLinesOnlyWithTheSwitch) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    Scoped_env env;
    env.assign("VX_FILLET_DEBUG", on ? "1" : nullptr);
    open_progress();
    progress_switches.debug = 1;
    PSURFACE* s = quarter_cylinder();
    int kind = 0, trend = 0;
    double radius = 0;
    EXPECT_EQ(check_fillet_psurface(s, 1e-4, &kind, &radius, &trend), 0);
    const std::string log = progress_text();
    EXPECT_EQ(log.find("Checking for general fillet surface\n") != std::string::npos, on) << log;
    EXPECT_EQ(log.find("udegen 0 vdegen 0\n") != std::string::npos, on);
    EXPECT_EQ(log.find("Starting v check - iret 1") != std::string::npos, on);
    EXPECT_EQ(log.find("fillet  1\n") != std::string::npos, on);
    free_psurface(&s);
    reset_progress_switches();
  }
}

}  // namespace
