// (u, v) edge curves on surfaces with collapsed sides: box-side lines, the
// sampled cubic fits and the piece-wise fit itself.
#include "geometry/brep/curves/degen_edge_curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/edge_curve_fitting.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kO[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kZ[3] = {0, 0, 1};

class DegenEdgeCurvesTest : public Gcv_test {};

struct Curve_holder {
  PCURVE* c = nullptr;
  ~Curve_holder() {
    if (c) free_pcurve(&c);
  }
};

// The distance of p from the circle of radius R about centre c in the
// plane of unit normal n.
double circle_distance(const double p[3], const double c[3], const double n[3], double R) {
  double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
  const double h = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
  for (int k = 0; k < 3; ++k) d[k] -= h * n[k];
  const double rho = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  return std::sqrt(h * h + (rho - R) * (rho - R));
}

// The largest distance from the circle of the surface points of the (u, v)
// curve at 50 parameters.
double largest_circle_gap(Test_block& b, int surface, PCURVE* uv, const double c[3], const double n[3], double R) {
  double largest = 0;
  for (int i = 0; i < 50; ++i) {
    const double x = i / 49.0;
    double w[3], p[3];
    EXPECT_EQ(eval_pcurve(uv, 1, &x, 1, w), 0);
    EXPECT_EQ(eval_gco_surface(b.block(), surface, 1, w, p), 0);
    largest = std::max(largest, circle_distance(p, c, n, R));
  }
  return largest;
}

// The meridian of a sphere of radius r about the origin (axis +z) at the
// longitude, from latitude la to lb.
CONIC* meridian(double r, double lon, double la, double lb) {
  const double d[3] = {std::cos(lon), std::sin(lon), 0};
  const double n[3] = {d[1], -d[0], 0};
  const double orient[9] = {d[0], 0, n[0], d[1], 0, n[1], 0, 1, 0};
  return create_conic(CONIC_MODE_ARC, kO, r, la, lb, orient);
}

// The circle of latitude `lat` of that sphere (radius r_curve about the
// axis at height r sin lat) from longitude la to lb.
CONIC* parallel(double r, double r_curve, double lat, double la, double lb) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double centre[3] = {0, 0, r * std::sin(lat)};
  return create_conic(CONIC_MODE_ARC, centre, r_curve, la, lb, identity);
}

TEST_F(DegenEdgeCurvesTest, AMeridianOnTheSeamIsABoxSideLineEndingAtTheCorners) {
  Test_block b;
  const Brep_fixture_ids ids = add_seamed_sphere_brep(b, 3.0);
  for (int direction : {1, -1}) {
    Curve_holder out;
    double ends[6];
    ASSERT_EQ(create_edge_curve_degen(b.block(), ids.surfaces[0], ids.curves[0], direction, ends, &out.c), 0);
    ASSERT_EQ(out.c->degree, 1);
    ASSERT_EQ(out.c->npoints, 2);
    const double s = direction == 1 ? -1 : 1;
    // Latitude from pole to pole exactly, at the seam's longitude.
    EXPECT_DOUBLE_EQ(out.c->poles[0][0], s * kPi / 2);
    EXPECT_DOUBLE_EQ(out.c->poles[1][0], -s * kPi / 2);
    EXPECT_EQ(out.c->poles[0][1], out.c->poles[1][1]);
    EXPECT_TRUE(std::fabs(out.c->poles[0][1]) < 1e-4 || std::fabs(out.c->poles[0][1] - 2 * kPi) < 1e-4);
    EXPECT_NEAR(ends[2], 3.0 * s, 1e-9);
    EXPECT_NEAR(ends[5], -3.0 * s, 1e-9);
    const double n[3] = {0, 1, 0};
    EXPECT_LT(largest_circle_gap(b, ids.surfaces[0], out.c, kO, n, 3.0), 1e-9);
  }
}

TEST_F(DegenEdgeCurvesTest, CurvesOffTheBoxSidesAreFittedOntoTheirEdges) {
  // A meridian inside the box and a circle of latitude are straight in
  // (u, v): two-pole lines.  An arc of a great circle tilted by 60 degrees
  // is a cubic of three pieces: the one interval of the curve's range is
  // sampled at 13 parameters, four a piece, the joints smooth.
  enum Kind { meridian_arc, parallel_arc, tilted_arc };
  struct Case {
    Kind kind;
    int poles, degree;
  };
  const double r = 3, lat = -kPi / 6, beta = kPi / 3;
  const double tilted_normal[3] = {0, -std::sin(beta), std::cos(beta)};
  for (const Case c : {Case{meridian_arc, 2, 1}, Case{parallel_arc, 2, 1}, Case{tilted_arc, 8, 3}}) {
    Test_block b;
    b.add_empty();
    const int sphere = b.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, r, kO, kX, kZ));
    CONIC* conic = nullptr;
    if (c.kind == meridian_arc) conic = meridian(r, 0.5, -kPi / 2, lat);
    if (c.kind == parallel_arc) conic = parallel(r, r * std::cos(lat), lat, 0.5, 1.5);
    if (c.kind == tilted_arc) {
      const double orient[9] = {1, 0, 0, 0, std::cos(beta), -std::sin(beta), 0, std::sin(beta), std::cos(beta)};
      conic = create_conic(CONIC_MODE_ARC, kO, r, 0.3, 1.3, orient);
    }
    const int curve = b.add(GCO_CONIC, conic);
    Curve_holder out;
    double ends[6];
    ASSERT_EQ(create_edge_curve_degen(b.block(), sphere, curve, 1, ends, &out.c), 0) << c.kind;
    EXPECT_EQ(out.c->npoints, c.poles) << c.kind;
    EXPECT_EQ(out.c->degree, c.degree) << c.kind;
    const double n_meridian[3] = {std::sin(0.5), -std::cos(0.5), 0};
    const double centre[3] = {0, 0, r * std::sin(lat)};
    double gap = 0;
    if (c.kind == meridian_arc) gap = largest_circle_gap(b, sphere, out.c, kO, n_meridian, r);
    if (c.kind == parallel_arc) gap = largest_circle_gap(b, sphere, out.c, centre, kZ, r * std::cos(lat));
    if (c.kind == tilted_arc) gap = largest_circle_gap(b, sphere, out.c, kO, tilted_normal, r);
    // Far inside the fit tolerance (1.0): between the samples the cubic
    // pieces stay within a micrometre of the arc.
    EXPECT_LT(gap, 1e-3) << c.kind;
  }
}

TEST_F(DegenEdgeCurvesTest, ASurfaceWithoutCollapsedSidesGoesToTheGeneralFit) {
  Test_block b;
  b.add_empty();
  const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, kO, kX, std::array<double, 3>{0, 1, 0}.data()));
  const int curve = b.add(GCO_CONIC, parallel(0, 2.0, 0, 0.3, 2.0));
  Curve_holder here, general;
  double e1[6], e2[6];
  ASSERT_EQ(create_edge_curve_degen(b.block(), plane, curve, 1, e1, &here.c), 0);
  ASSERT_EQ(fit_edge_curve_default(b.block(), plane, curve, 1, e2, &general.c), 0);
  ASSERT_EQ(here.c->npoints, general.c->npoints);
  for (int k = 0; k < here.c->npoints; ++k)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(here.c->poles[k][j], general.c->poles[k][j]);
}

TEST_F(DegenEdgeCurvesTest, AFitFarFromItsCurveIsAcceptedWithAWarning) {
  Test_block b;
  open_progress();
  b.add_empty();
  const double r = 3, lat = -kPi / 6;
  const int sphere = b.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, r, kO, kX, kZ));
  // The circle runs 0.05 outside the sphere.
  const int curve = b.add(GCO_CONIC, parallel(r, r * std::cos(lat) + 0.05, lat, 0.5, 1.5));
  Curve_holder out;
  double ends[6];
  ASSERT_EQ(create_edge_curve_sampled(b.block(), sphere, curve, 1, ends, &out.c), 0);
  EXPECT_NE(progress_text().find("Warning - uv curve of edge curve " + std::to_string(curve)), std::string::npos);
}

// Samples of the (u, v) run u = t, v = f(t) over t = 0 .. 1 with the
// identity surface (S = (u, v, 0), Su = x, Sv = y).
struct Uv_run {
  std::vector<double> uv, tangents, surface, params;
  template <class F, class D>
  Uv_run(int n, F f, D df) {
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / (n - 1);
      params.push_back(t);
      uv.insert(uv.end(), {t, f(t)});
      tangents.insert(tangents.end(), {1.0, df(t)});
      surface.insert(surface.end(), {t, f(t), 0, 1, 0, 0, 0, 1, 0});
    }
  }
  int count() const { return static_cast<int>(params.size()); }
};

TEST_F(DegenEdgeCurvesTest, TheFitMakesLinesCubicsOrFlagsTheMissedPieces) {
  // Collinear samples: the two-pole line.
  {
    Uv_run run(13, [](double t) { return 0.5 * t; }, [](double) { return 0.5; });
    Curve_holder out;
    std::vector<int> flags(3, 7);
    ASSERT_EQ(fit_uv_cubic_segments(run.uv.data(), run.tangents.data(), run.surface.data(), run.params.data(),
                                    run.count(), 4, 1e-6, &out.c, flags.data()),
              0);
    EXPECT_EQ(out.c->degree, 1);
    EXPECT_EQ(out.c->npoints, 2);
  }
  // A cubic run is met exactly by smooth pieces (double knots).
  {
    auto f = [](double t) { return t * t * t - t * t; };
    Uv_run run(13, f, [](double t) { return 3 * t * t - 2 * t; });
    Curve_holder out;
    std::vector<int> flags(3, 7);
    ASSERT_EQ(fit_uv_cubic_segments(run.uv.data(), run.tangents.data(), run.surface.data(), run.params.data(),
                                    run.count(), 4, 1e-9, &out.c, flags.data()),
              0);
    EXPECT_EQ(out.c->degree, 3);
    EXPECT_EQ(out.c->npoints, 8);
    for (int i = 0; i <= 20; ++i) {
      const double x = i / 20.0;
      double w[3];
      ASSERT_EQ(eval_pcurve(out.c, 1, &x, 1, w), 0);
      EXPECT_NEAR(w[1], f(w[0]), 1e-9) << x;
    }
  }
  // A run with a sharp bend inside the middle piece flags that piece only.
  {
    auto f = [](double t) { return t < 0.5 ? 0.0 : 0.3 * (t - 0.5) * 12; };
    Uv_run run(13, f, [](double t) { return t < 0.5 ? 0.0 : 3.6; });
    Curve_holder out;
    std::vector<int> flags(3, 7);
    EXPECT_EQ(fit_uv_cubic_segments(run.uv.data(), run.tangents.data(), run.surface.data(), run.params.data(),
                                    run.count(), 4, 1e-3, &out.c, flags.data()),
              -1);
    EXPECT_EQ(out.c, nullptr);
    EXPECT_EQ(flags, (std::vector<int>{0, 1, 0}));
  }
}

}  // namespace
