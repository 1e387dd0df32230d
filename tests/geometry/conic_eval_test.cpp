// Point evaluation of the conic forms.
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_eval.h"
#include "tests/support/test_env.h"

namespace {

constexpr double pi = 3.141592653589793;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class Conic_eval_test : public Gcv_test {};

struct Conic_case {
  const char* name;
  CONIC* (*make)();
  double param;
  int mode;
  double expected[3];
};

CONIC* arc_r2() {
  const double v[3] = {1, 1, 0};
  return create_conic(CONIC_MODE_ARC, v, 2.0, 0.0, pi / 2, kIdentity);
}
CONIC* ellipse_turned() {
  const double v[3] = {1, 2, 3};
  return create_conic(CONIC_MODE_ELLIPSE, v, pi / 2, 4.0, 1.0, 0.0, 2 * pi, kIdentity);
}
CONIC* parabola_4() {
  const double v[3] = {0, 0, 0};
  return create_conic(CONIC_MODE_PARABOLA, v, 0.0, 4.0, -2.0, 2.0, kIdentity);
}
CONIC* hyperbola_2_1() {
  const double v[3] = {0, 0, 0};
  return create_conic(CONIC_MODE_HYPERBOLA, v, 0.0, 2.0, 1.0, -1.0, 1.0, kIdentity);
}
// An arc in the yz plane: local x along model y, local y along model z.
CONIC* arc_yz() {
  const double v[3] = {1, 0, 5};  // centre (5, 1, 0) in the model
  const double orient[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  return create_conic(CONIC_MODE_ARC, v, 1.0, 0.0, pi, orient);
}

TEST_F(Conic_eval_test, PointsOfEachFormAtNaturalAndNormalisedParameters) {
  const Conic_case cases[] = {
      {"arc start", arc_r2, 0.0, 1, {3, 1, 0}},
      {"arc end", arc_r2, 1.0, 1, {1, 3, 0}},
      {"arc natural pi outside its range", arc_r2, pi, 0, {-1, 1, 0}},
      {"ellipse turned by theta", ellipse_turned, 0.0, 0, {1, 6, 3}},
      {"parabola at 2", parabola_4, 2.0, 0, {1, 2, 0}},
      {"parabola normalised end", parabola_4, 1.0, 1, {1, 2, 0}},
      {"hyperbola at its vertex", hyperbola_2_1, 0.0, 0, {2, 0, 0}},
      {"hyperbola at pi/4", hyperbola_2_1, pi / 4, 0, {2 * std::sqrt(2.0), 1, 0}},
      {"arc turned by orient", arc_yz, 0.5, 1, {5, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CONIC* conic = c.make();
    ASSERT_NE(conic, nullptr);
    double out[3] = {};
    EXPECT_EQ(eval_conic(conic, 1, &c.param, c.mode, out), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.expected[k], 1e-12);
    free_conic(&conic);
  }
}

TEST_F(Conic_eval_test, OtherFormLettersGiveTheirCodeAndLeaveTheOutputAlone) {
  CONIC* conic = arc_r2();
  const double param = 0.0;
  double out[3] = {7, 7, 7};
  conic->type = 'x';
  EXPECT_EQ(eval_conic(conic, 1, &param, 0, out), 'x');
  conic->type = 0;
  EXPECT_EQ(eval_conic(conic, 1, &param, 0, out), -1);
  EXPECT_EQ(eval_conic(nullptr, 1, &param, 0, out), -1);
  EXPECT_EQ(out[0], 7);
  free_conic(&conic);
}

TEST_F(Conic_eval_test, PlanarArcPointsWithAStrideOfTwoWriteOnlyXAndY) {
  const double centre[3] = {1, 2, 9};
  const double params[2] = {0.0, pi / 2};
  double out[5] = {0, 0, 0, 0, -1};
  eval_arc_angles(centre, 2.0, 0.0, 0.0, 2, params, 2, 0, out);
  EXPECT_NEAR(out[0], 3, 1e-12);
  EXPECT_NEAR(out[1], 2, 1e-12);
  EXPECT_NEAR(out[2], 1, 1e-12);
  EXPECT_NEAR(out[3], 4, 1e-12);
  EXPECT_EQ(out[4], -1);
}

// The derivative of every form, as eval_conic_points gives it in both
// parameter modes, is the central difference of the points about the same
// natural parameter.  The conics are turned by theta in their plane and put
// into the model by an orient that is neither orthogonal nor symmetric, so
// that a derivative turned otherwise than its point is seen.  The central
// difference is exact up to h^2 |P'''| / 6, and the fixtures keep |P'''|
// below 600.
TEST_F(Conic_eval_test, DerivativesAreTheCentralDifferencesOfThePoints) {
  const double orient[9] = {0.8, -0.3, 0.5, 0.2, 1.1, -0.4, -0.6, 0.1, 0.9};
  const double v[3] = {1.5, -0.5, 2.0};
  struct Form {
    const char* name;
    CONIC* conic;
    std::vector<double> natural;  // parameters inside the range
  };
  Form forms[] = {
      {"arc", create_conic(CONIC_MODE_ARC, v, 2.5, -0.4, 4.0, orient), {-0.3, 0.0, 1.2, 3.9}},
      {"ellipse", create_conic(CONIC_MODE_ELLIPSE, v, 0.7, 4.0, 1.5, -1.0, 5.0, orient),
       {-0.9, 0.0, 2.0, 4.5}},
      {"hyperbola", create_conic(CONIC_MODE_HYPERBOLA, v, -0.5, 2.0, 1.0, -0.9, 0.8, orient),
       {-0.85, -0.2, 0.0, 0.75}},
      {"parabola", create_conic(CONIC_MODE_PARABOLA, v, 1.1, 3.0, -2.0, 2.5, orient),
       {-1.9, 0.0, 0.6, 2.4}},
  };
  constexpr double h = 1e-5;
  constexpr double tolerance = 100 * h * h;
  for (Form& f : forms) {
    ASSERT_NE(f.conic, nullptr) << f.name;
    const double start = f.conic->start_angle, end = f.conic->end_angle;
    for (double t : f.natural) {
      SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(t));
      const double around[2] = {t - h, t + h};
      double p[6], here[3];
      ASSERT_EQ(eval_conic(f.conic, 2, around, 0, p), 0);
      ASSERT_EQ(eval_conic(f.conic, 1, &t, 0, here), 0);
      const double u = (t - start) / (end - start);
      for (int mode : {0, 1}) {
        const double at = mode == 0 ? t : u;
        double out[6];
        ASSERT_EQ(eval_conic_points(f.conic, 1, &at, mode, out), 0);
        double by_type[6];
        ASSERT_EQ(eval_curve_points(f.conic, GCO_CONIC, 1, &at, mode, by_type), 0);
        for (int k = 0; k < 3; ++k) {
          EXPECT_NEAR(out[k], here[k], 1e-12) << "point " << k << " mode " << mode;
          EXPECT_NEAR(out[3 + k], (p[3 + k] - p[k]) / (2 * h), tolerance)
              << "derivative " << k << " mode " << mode;
        }
        for (int k = 0; k < 6; ++k) EXPECT_EQ(by_type[k], out[k]) << k;
      }
    }
    free_conic(&f.conic);
  }
}

}  // namespace
