// Surface evaluation: the documented points of each type, finite
// differences of both derivatives on every fixture, the points-only
// evaluators against the derivative ones, and Open CASCADE on the same data.
#include <gtest/gtest.h>

#include <GeomAdaptor_Surface.hxx>
#include <Geom_Surface.hxx>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_eval.h"
#include "tests/support/geometry/occt_surfaces.h"
#include "tests/support/block_builder.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {
using namespace surface_fixtures;
constexpr double PI = std::numbers::pi;

void expect_vec(const double* got, std::initializer_list<double> want, double tol,
                const std::string& what) {
  int k = 0;
  for (double w : want) EXPECT_NEAR(got[k++], w, tol) << what << " component " << k - 1;
}

double fd_step(int type) { return type == GCO_PSURFACE ? 1e-6 : 1e-6; }

class SurfaceEval : public Gcv_test {};

TEST_F(SurfaceEval, DocumentedPointsOfEachType) {
  Test_block b;
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int cyl = b.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, o, x, z));
  const int sph = b.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 2.0, o, x, z));
  const int tor = b.add(GCO_TORUS, create_torus(CREATE_TORUS_FULL, 5.0, 1.0, o, x, z));
  auto s0 = surface_cases();
  double e[18];
  const double cu[2] = {3, PI / 2};
  ASSERT_EQ(eval_surface_points(b.block(), cyl, 1, cu, e), 0);
  expect_vec(e, {0, 2, 3}, 1e-12, "cylinder point");
  expect_vec(e + 3, {0, 0, 1}, 1e-12, "cylinder du");
  expect_vec(e + 6, {-2, 0, 0}, 1e-12, "cylinder dv");
  const double pole[2] = {PI / 2, 0.7};
  ASSERT_EQ(eval_surface_points(b.block(), sph, 1, pole, e), 0);
  expect_vec(e, {0, 0, 2}, 1e-12, "sphere pole");
  expect_vec(e + 6, {0, 0, 0}, 1e-12, "sphere dv at the pole");
  const double tuv[4] = {0, 0, PI, 0};
  ASSERT_EQ(eval_surface_points(b.block(), tor, 2, tuv, e), 0);
  expect_vec(e, {6, 0, 0}, 1e-12, "torus outer");
  expect_vec(e + 9, {4, 0, 0}, 1e-12, "torus inner");

  // Swept surfaces.
  Test_block w;
  const int srev = w.add(GCO_SREVOLUTION, line_srevolution());
  const int r0 = w.add(GCO_RSURFACE, string_rsurface(0));
  const int r1 = w.add(GCO_RSURFACE, string_rsurface(1));
  const double suv[2] = {0.5, PI / 2};
  ASSERT_EQ(eval_surface_points(w.block(), srev, 1, suv, e), 0);
  expect_vec(e, {0, 1, 0.5}, 1e-12, "srev point");
  expect_vec(e + 6, {-1, 0, 0}, 1e-12, "srev dv");
  expect_vec(e + 3, {0, 0, 1}, 1e-12, "srev du is the generator's derivative");
  const double ruv[2] = {0.25, 0.5};
  ASSERT_EQ(eval_surface_points(w.block(), r0, 1, ruv, e), 0);
  expect_vec(e, {0.25, 0.5, 0}, 1e-12, "rsurface jdir 0");
  expect_vec(e + 3, {1, 0, 0}, 1e-12, "rsurface jdir 0 du");
  expect_vec(e + 6, {0, 1, 0}, 1e-12, "rsurface jdir 0 dv");
  const double r1uv[6] = {0.25, 0.5, 0.25, 0.0, 0.25, 1.0};
  double e3[27];
  ASSERT_EQ(eval_surface_points(w.block(), r1, 3, r1uv, e3), 0);
  expect_vec(e3, {0.5, 0.5, 0}, 1e-12, "rsurface jdir 1");
  expect_vec(e3 + 3, {0, 0, 0}, 1e-12, "rsurface jdir 1 du at v = 0.5");
  expect_vec(e3 + 12, {-1, 0, 0}, 1e-12, "rsurface jdir 1 du at v = 0");
  expect_vec(e3 + 21, {1, 0, 0}, 1e-12, "rsurface jdir 1 du at v = 1");
  for (auto& c : s0) release_surface_record(c.type, c.record);
}

TEST_F(SurfaceEval, PsurfaceBilinearAndClosedWrap) {
  Test_block b;
  const int id = b.add(GCO_PSURFACE, bilinear_psurface_s());
  double e[9];
  const double uv[2] = {0.5, 0.5};
  ASSERT_EQ(eval_surface_points(b.block(), id, 1, uv, e), 0);
  expect_vec(e, {0.5, 0.5, 5}, 1e-12, "bilinear point");
  expect_vec(e + 3, {1, 0, 0}, 1e-12, "bilinear du");
  expect_vec(e + 6, {0, 1, 0}, 1e-12, "bilinear dv");
  const int bic = b.add(GCO_PSURFACE, bicubic_psurface(false));
  auto* s = static_cast<PSURFACE*>(b[bic].entity);
  s->uclosed = 1;
  const double a[2] = {3 + 0.75, 1.0}, c[2] = {0.75, 1.0};
  double pa[3], pc[3];
  ASSERT_EQ(eval_gco_surface(b.block(), bic, 1, a, pa), 0);
  ASSERT_EQ(eval_gco_surface(b.block(), bic, 1, c, pc), 0);
  expect_vec(pa, {pc[0], pc[1], pc[2]}, 1e-12, "wrapped u");
}

// The one-pair psurface evaluator: the list evaluator's values, a closed
// direction wrapped, the span hints written back, and a rational net whose
// weights sum to zero refused rather than returned as a point.
TEST_F(SurfaceEval, PsurfaceDerivsWrapAndRefuseZeroWeights) {
  Test_block b;
  const int bic = b.add(GCO_PSURFACE, bicubic_psurface(true));
  auto* s = static_cast<PSURFACE*>(b[bic].entity);
  const double c[2] = {0.75, 1.4}, a[2] = {3 + 0.75, 1.4};
  double list[9], one[9];
  ASSERT_EQ(eval_surface_points(b.block(), bic, 1, c, list), 0);
  int us = -1, vs = -1;
  ASSERT_EQ(eval_psurface_derivs(c, s, one, &us, &vs), 0);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(one[k], list[k], 1e-12) << k;
  EXPECT_EQ(us, 0);
  EXPECT_EQ(vs, 1);
  s->uclosed = 1;
  double wrapped[9];
  ASSERT_EQ(eval_psurface_derivs(a, s, wrapped, &us, &vs), 0);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(wrapped[k], one[k], 1e-12) << k;
  for (int j = 0; j < s->nrows; ++j) {
    for (int i = 0; i < s->ncols; ++i) s->rows[j][i][3] = 0.0;
  }
  EXPECT_EQ(eval_psurface_derivs(c, s, one, &us, &vs), -1);
}

// Central differences of the points against dP/du and dP/dv at every probe
// of every fixture, and the points-only evaluators against the points.
TEST_F(SurfaceEval, FiniteDifferencesOnEveryType) {
  auto cases = surface_cases();
  for (auto& c : cases) {
    Test_block b;
    const int type = c.type;
    const int id = add_surface(b, c);
    std::vector<UV> probes = c.interior;
    for (const UV& p : probes) {
      const double h = fd_step(type);
      const double uv[10] = {p.u, p.v, p.u + h, p.v, p.u - h, p.v, p.u, p.v + h, p.u, p.v - h};
      double e[45], pts[15];
      ASSERT_EQ(eval_surface_points(b.block(), id, 5, uv, e), 0) << c.name;
      ASSERT_EQ(eval_gco_surface(b.block(), id, 5, uv, pts), 0) << c.name;
      double scale = 1;
      for (int k = 3; k < 9; ++k) scale = std::fmax(scale, std::fabs(e[k]));
      for (int k = 0; k < 3; ++k) {
        const double du = (e[9 + k] - e[18 + k]) / (2 * h);
        const double dv = (e[27 + k] - e[36 + k]) / (2 * h);
        EXPECT_NEAR(e[3 + k], du, 1e-6 * scale) << c.name << " du at " << p.u << "," << p.v;
        EXPECT_NEAR(e[6 + k], dv, 1e-6 * scale) << c.name << " dv at " << p.u << "," << p.v;
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(pts[3 * i + k], e[9 * i + k], 1e-12) << c.name;
      }
    }
  }
}

// The same data in Open CASCADE gives the same points and derivatives.
TEST_F(SurfaceEval, AgreesWithOpenCascade) {
  auto cases = surface_cases();
  int compared = 0;
  for (auto& c : cases) {
    const occt_surfaces::Occt_surface os = occt_surfaces::to_occt(c.type, c.record);
    Test_block b;
    const int id = add_surface(b, c);
    if (os.surface.IsNull()) continue;
    ++compared;
    std::vector<UV> probes = c.interior;
    probes.insert(probes.end(), c.special.begin(), c.special.end());
    for (const UV& p : probes) {
      double e[9];
      const double uv[2] = {p.u, p.v};
      ASSERT_EQ(eval_surface_points(b.block(), id, 1, uv, e), 0) << c.name;
      double U, V;
      occt_surfaces::to_occt_params(os, p.u, p.v, &U, &V);
      gp_Pnt P;
      gp_Vec DU, DV;
      os.surface->D1(U, V, P, DU, DV);
      if (os.swapped) std::swap(DU, DV);
      if (!os.swapped) DV *= os.v_scale;
      const double tol = 1e-11 * (1 + P.XYZ().Modulus());
      expect_vec(e, {P.X(), P.Y(), P.Z()}, tol, c.name + " point");
      expect_vec(e + 3, {DU.X(), DU.Y(), DU.Z()}, 1e-10, c.name + " du");
      expect_vec(e + 6, {DV.X(), DV.Y(), DV.Z()}, 1e-10, c.name + " dv");
    }
  }
  EXPECT_GE(compared, 11);
}

TEST_F(SurfaceEval, DegenerateFrameAndBadRecordsFail) {
  open_progress();
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0};
  CONE cone{};
  cone.record_type = 32;
  cone.radius = 1;
  cone.angle = 0.3;
  for (int k = 0; k < 3; ++k) cone.ref_axis[k] = x[k], cone.centre_vector[k] = 2 * x[k];
  (void)o;
  const double uv[2] = {0.1, 0.2};
  double out[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(eval_cone_points(&cone, 1, uv, out), -1);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(eval_cone_at(&cone, 1, uv, out), -1);

  // A plane with a normal that disagrees with uvec x vvec still evaluates.
  PLANE plane{};
  plane.a = 1;
  plane.uvec[0] = 1;
  plane.vvec[1] = 1;
  plane.org[2] = 4;
  EXPECT_EQ(eval_plane_points(&plane, 1, uv, out), 0);
  expect_vec(out, {0.1, 0.2, 4}, 0, "plane");

  // An axis of three points, and of two sections.
  auto* srev = static_cast<SREVOLUTION*>(line_srevolution());
  const double three[9] = {0, 0, 0, 0, 0, 1, 0, 0, 2};
  STRING* axis3 = create_string(STRING_ITEM_POINTS_ADDRESS, 3, three, STRING_ITEM_END);
  std::swap(srev->axis, axis3);
  EXPECT_EQ(eval_srevolution_derivs(srev, 1, uv, out), -1);
  EXPECT_NE(progress_text().find("  Srev unsupported axis definition nsegs 1 nlocs 3\n"),
            std::string::npos);
  std::swap(srev->axis, axis3);
  const double two[6] = {0, 0, 0, 0, 0, 1};
  modify_string(&srev->axis, STRING_MODIFY_APPEND, 2, two);
  EXPECT_EQ(eval_srevolution_points(srev, 1, uv, out), -1);
  EXPECT_NE(progress_text().find("nsegs 2 nlocs 2"), std::string::npos);
  free_string(&axis3);
  free_srevolution(&srev);

  // A generator whose curve cannot be evaluated makes the surface fail
  // instead of combining unwritten scratch.
  auto* tcyl = static_cast<TCYLINDER*>(pcurve_tcylinder());
  static_cast<PCURVE*>(tcyl->generator->gen_entity)->form = 'x';
  EXPECT_EQ(eval_tcylinder_points(tcyl, 1, uv, out), -1);
  EXPECT_EQ(eval_tcylinder_uv_points(tcyl, 1, uv, out), -1);
  free_tcylinder(&tcyl);
  auto* rs = static_cast<RSURFACE*>(jdir1_rsurface());
  static_cast<PCURVE*>(rs->curves[1]->gen_entity)->form = 'x';
  EXPECT_EQ(eval_rsurface_points(rs, 1, uv, out), -1);
  EXPECT_EQ(eval_rsurface_at(rs, 1, uv, out), -1);
  free_rsurface(&rs);

  // A generator holding a point.
  GENERATOR g{};
  g.record_type = 20;
  g.gen_type = 1;
  POINT pt{};
  g.gen_entity = &pt;
  double s, t;
  EXPECT_EQ(get_generator_extents(&g, &s, &t), -1);
  EXPECT_NE(progress_text().find("- unsupported generator curve type 1\n"), std::string::npos);
  EXPECT_EQ(eval_generator_curve(&g, 1, uv, 0, out), -1);

  // A tabulated cylinder whose directrix runs from (5,0,0) to (5,0,2).
  auto* tc = static_cast<TCYLINDER*>(pcurve_tcylinder());
  auto* dir = static_cast<STRING*>(tc->directrix->gen_entity);
  dir->sections[0].points[0] = {5, 0, 0};
  dir->sections[0].points[1] = {5, 0, 2};
  double a[3], c[3];
  const double uv0[2] = {0.4, 0.0}, uv1[2] = {0.4, 1.5};
  ASSERT_EQ(eval_tcylinder_uv_points(tc, 1, uv0, a), 0);
  ASSERT_EQ(eval_tcylinder_uv_points(tc, 1, uv1, c), 0);
  expect_vec(c, {a[0], a[1], a[2] + 1.5}, 1e-12, "tcylinder moved along its directrix");
  free_tcylinder(&tc);
}

TEST_F(SurfaceEval, SrevolutionAtGivesSpanAndDerivatives) {
  auto* s = static_cast<SREVOLUTION*>(line_srevolution());
  double e[9];
  const double uv[2] = {0, PI / 2};
  int span = -5;
  ASSERT_EQ(eval_srevolution_at(uv, s, e, &span), 0);
  expect_vec(e, {0, 1, 0}, 1e-12, "point");
  expect_vec(e + 6, {-1, 0, 0}, 1e-12, "dv");
  expect_vec(e + 3, {0, 0, 1}, 1e-12, "du");
  EXPECT_EQ(span, -5);  // a string generator has no knot span
  free_srevolution(&s);
}

}  // namespace
