// The kernel's evaluators: points where the kernel's own point enquiries
// put them, derivatives against central differences of those points, the
// refusals of bad arguments, and the interpolating B-curve through its
// points.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_evaluation.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/parasolid/kernel_fixture.h"

namespace {

using kt::Vec;

Vec at(const double* p) { return {p[0], p[1], p[2]}; }

double gap(const Vec& a, const Vec& b) { return kt::distance(a, b); }
Vec difference(const Vec& a, const Vec& b, double h) {
  return {(a[0] - b[0]) / (2 * h), (a[1] - b[1]) / (2 * h), (a[2] - b[2]) / (2 * h)};
}
double size(const Vec& v) { return std::sqrt(kt::dot(v, v)); }

TEST_F(KernelTest, CurvesEvaluateAtTheirPointsWithTheirDerivatives) {
  const std::vector<double> knots = {0, 0, 0, 1, 2, 2, 2};
  const std::vector<double> poles = {0.1, 0, 0, 1, 0.2, 0, 0.1, 2, 0.15, 0, 0.2, 0.5, 0.25, 0, 0.3, 1};
  struct Case {
    const char* name;
    int curve;
    double low, high;
  };
  const std::vector<Case> cases = {
      {"line", kt::line({0.1, 0.2, 0.3}, {1, 2, 2}), -1, 1},
      {"circle", kt::circle({0.1, 0.2, 0.3}, {0, 0.6, 0.8}, 0.2), 0, 6},
      {"ellipse", kt::ellipse({0.1, 0.2, 0.3}, {0, 0, 1}, 0.3, {1, 0, 0}, 0.1), 0, 6},
      {"rational B-curve", kt::bcurve(4, 3, poles, knots), 0, 2},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const double h = 1e-5 * (each.high - each.low);
    for (int k = 0; k <= 10; ++k) {
      const double t = each.low + (each.high - each.low) * (0.0123 + 0.9713 * k / 10);
      double p[12], before[12], after[12];
      ASSERT_EQ(PK_CURVE_eval(each.curve, t, 3, p), 0);
      ASSERT_EQ(PK_CURVE_eval(each.curve, t - h, 3, before), 0);
      ASSERT_EQ(PK_CURVE_eval(each.curve, t + h, 3, after), 0);
      EXPECT_LE(gap(at(p), kt::curve_point(each.curve, t)), 1e-14) << t;
      for (int d = 1; d <= 3; ++d) {
        const Vec want = difference(at(after + 3 * (d - 1)), at(before + 3 * (d - 1)), h);
        EXPECT_LE(gap(at(p + 3 * d), want), 1e-5 * std::max(1.0, size(want))) << "order " << d << " t " << t;
      }
    }
  }
}

TEST_F(KernelTest, SurfacesEvaluateAtTheirPointsWithTheirPartialDerivatives) {
  const Vec base = {0.05, -0.1, 0.2}, axis = {0, 0.6, 0.8};
  int ifail = -1;
  const double radius = 0.2, angle = 0.3, major = 0.25, minor = 0.05, turn = 2.0;
  int cone = 0, torus = 0, spun = 0;
  CRCOSU(base.data(), axis.data(), &radius, &angle, &cone, &ifail);
  ASSERT_EQ(ifail, 0);
  CRTOSU(base.data(), axis.data(), &major, &minor, &torus, &ifail);
  ASSERT_EQ(ifail, 0);
  const int generator = kt::bcurve(3, 3, {0.1, 0, 0, 0.2, 0, 0.1, 0.15, 0, 0.2, 0.25, 0, 0.3}, {0, 0, 0, 1, 2, 2, 2});
  const Vec axis_point = {0, 0.02, 0}, z = {0, 0, 1};
  CRSIPS(&generator, axis_point.data(), z.data(), &turn, &spun, &ifail);
  ASSERT_EQ(ifail, 0);
  const int bsurface = kt::bsurface(3, 2, 2, 2, 2, {0, 0, 0, 1, 0, 0.1, 0, 1, 0.2, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 1, 1});
  struct Case {
    const char* name;
    int surface;
  };
  for (const Case& each : std::vector<Case>{{"plane", kt::plane(base, axis)}, {"cone", cone}, {"torus", torus},
                                             {"spun", spun}, {"B-surface", bsurface}}) {
    SCOPED_TRACE(each.name);
    double ur[2], vr[2];
    ENSUPA(&each.surface, ur, vr, &ifail);
    ASSERT_EQ(ifail, 0);
    const double u0 = std::max(ur[0], -1.0), u1 = std::min(ur[1], 1.0), v0 = std::max(vr[0], -0.1),
                 v1 = std::min(vr[1], 0.1);
    const double hu = 1e-5 * (u1 - u0), hv = 1e-5 * (v1 - v0);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        const double uv[2] = {u0 + (u1 - u0) * (0.05 + 0.9 * i / 4), v0 + (v1 - v0) * (0.05 + 0.9 * j / 4)};
        // Orders up to 1 in u and 2 in v: p[3 (i 3 + j)].
        double p[18], ua[18], ub[18], va[18], vb[18];
        const double uva[2] = {uv[0] + hu, uv[1]}, uvb[2] = {uv[0] - hu, uv[1]}, vva[2] = {uv[0], uv[1] + hv},
                     vvb[2] = {uv[0], uv[1] - hv};
        ASSERT_EQ(PK_SURF_eval(each.surface, uv, 1, 2, 0, p), 0);
        ASSERT_EQ(PK_SURF_eval(each.surface, uva, 1, 2, 0, ua), 0);
        ASSERT_EQ(PK_SURF_eval(each.surface, uvb, 1, 2, 0, ub), 0);
        ASSERT_EQ(PK_SURF_eval(each.surface, vva, 1, 2, 0, va), 0);
        ASSERT_EQ(PK_SURF_eval(each.surface, vvb, 1, 2, 0, vb), 0);
        EXPECT_LE(gap(at(p), kt::surface_point(each.surface, uv[0], uv[1])), 1e-14);
        auto near = [](const double* got, const Vec& want) { return gap(at(got), want) <= 1e-5 * std::max(1.0, size(want)); };
        EXPECT_TRUE(near(p + 9, difference(at(ua), at(ub), hu))) << "du at " << uv[0] << " " << uv[1];
        EXPECT_TRUE(near(p + 3, difference(at(va), at(vb), hv))) << "dv at " << uv[0] << " " << uv[1];
        EXPECT_TRUE(near(p + 6, difference(at(va + 3), at(vb + 3), hv))) << "dvv at " << uv[0] << " " << uv[1];
        EXPECT_TRUE(near(p + 12, difference(at(ua + 3), at(ub + 3), hu))) << "duv at " << uv[0] << " " << uv[1];
      }
  }
  // With the triangular option the derivatives of a higher total order are 0.
  const double uv[2] = {0.3, 0.05};
  double p[48];
  ASSERT_EQ(PK_SURF_eval(torus, uv, 3, 3, 1, p), 0);
  EXPECT_EQ(size(at(p + 3 * (3 * 4 + 3))), 0);
  EXPECT_GT(size(at(p + 3 * (3 * 4 + 0))), 0);
}

// A curve or surface evaluated again and again answers for its record as
// it stands: moved between two evaluations, or another record under the
// same tag in a new session, it gives the new point.
TEST_F(KernelTest, EvaluationsFollowTheRecordBetweenCalls) {
  const auto make = [](double x, int& curve, int& surface) {
    curve = kt::line({x, 0.2, 0.3}, {1, 0, 0});
    surface = kt::bsurface(3, 2, 2, 2, 2, {x, 0, 0, 1, 0, 0.1, 0, 1, 0.2, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 1, 1});
  };
  const auto curve_x = [](int curve) {
    double p[3];
    EXPECT_EQ(PK_CURVE_eval(curve, 0.0, 0, p), 0);
    return p[0];
  };
  const auto surface_x = [](int surface) {
    double p[3];
    const double uv[2] = {0, 0};
    EXPECT_EQ(PK_SURF_eval(surface, uv, 0, 0, 0, p), 0);
    return p[0];
  };
  int curve = 0, surface = 0;
  make(0.1, curve, surface);
  EXPECT_DOUBLE_EQ(curve_x(curve), 0.1);
  EXPECT_DOUBLE_EQ(surface_x(surface), 0.1);
  // Another record made between two evaluations changes nothing.
  int other_curve = 0, other_surface = 0;
  make(0.4, other_curve, other_surface);
  EXPECT_DOUBLE_EQ(curve_x(other_curve), 0.4);
  EXPECT_DOUBLE_EQ(surface_x(other_surface), 0.4);
  EXPECT_DOUBLE_EQ(curve_x(curve), 0.1);
  EXPECT_DOUBLE_EQ(surface_x(surface), 0.1);
  // Moved: the new place.
  const double m[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int transform = 0, ifail = -1;
  CRETFM(m, &transform, &ifail);
  ASSERT_EQ(ifail, 0);
  for (int entity : {curve, surface}) {
    APPTRA(&entity, &transform, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  EXPECT_DOUBLE_EQ(curve_x(curve), 0.6);
  EXPECT_DOUBLE_EQ(surface_x(surface), 0.6);
  // A new session: the same tags, other records.
  kernel_session_start(KERNEL_STANDALONE);
  int again_curve = 0, again_surface = 0;
  make(0.2, again_curve, again_surface);
  ASSERT_EQ(again_curve, curve);
  ASSERT_EQ(again_surface, surface);
  EXPECT_DOUBLE_EQ(curve_x(curve), 0.2);
  EXPECT_DOUBLE_EQ(surface_x(surface), 0.2);
}

TEST_F(KernelTest, EvaluatorsRefuseBadArguments) {
  const int circle = kt::circle({0, 0, 0}, {0, 0, 1}, 0.1);
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  const int sp = kt::tags_of([&] {
    int count = 0, list = 0, ifail = -1;
    const int dimension = 2, order = 2, n = 2, knot_count = 0, as_list = 1;
    const std::vector<double> uv = {0, 0, 0.1, 0.1}, knots = {0, 0, 1, 1};
    CRSPCU(&plane, &dimension, &order, &n, uv.data(), knots.data(), &knot_count, &as_list, &count, &list, &ifail);
    EXPECT_EQ(ifail, 0);
    return list;
  }())[0];
  double p[48];
  const double uv[2] = {0, 0}, bad_uv[2] = {NAN, 0};
  struct Case {
    const char* name;
    int code, want;
  };
  const std::vector<Case> cases = {
      {"null output", PK_CURVE_eval(circle, 0, 1, nullptr), KERNEL_NULL_ARGUMENT},
      {"order 4", PK_CURVE_eval(circle, 0, 4, p), KERNEL_BAD_VALUE},
      {"parameter not finite", PK_CURVE_eval(circle, INFINITY, 0, p), KERNEL_BAD_VALUE},
      {"a surface as a curve", PK_CURVE_eval(plane, 0, 0, p), KERNEL_WRONG_CLASS},
      {"an SP curve's third derivative", PK_CURVE_eval(sp, 0, 3, p), KERNEL_NOT_OFFERED},
      {"null parameters", PK_SURF_eval(plane, nullptr, 0, 0, 0, p), KERNEL_NULL_ARGUMENT},
      {"order -1", PK_SURF_eval(plane, uv, -1, 0, 0, p), KERNEL_BAD_VALUE},
      {"u not finite", PK_SURF_eval(plane, bad_uv, 0, 0, 0, p), KERNEL_BAD_VALUE},
      {"a curve as a surface", PK_SURF_eval(circle, uv, 0, 0, 0, p), KERNEL_WRONG_CLASS},
  };
  for (const Case& each : cases) EXPECT_EQ(each.code, each.want) << each.name;
}

TEST_F(KernelTest, TheInterpolatingBCurvePassesThroughItsPoints) {
  const std::vector<double> points = {0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 1, 6, 1, 2};
  const std::vector<double> params = {0, 0.5, 1.5, 2, 3};
  int order = 0;
  std::vector<double> poles, knots;
  ASSERT_EQ(kernel_interpolating_bcurve(5, points.data(), params.data(), &order, &poles, &knots), 0);
  EXPECT_EQ(order, 4);
  const int curve = kt::bcurve(3, order, poles, knots);
  for (std::size_t i = 0; i < params.size(); ++i) {
    double p[3];
    ASSERT_EQ(PK_CURVE_eval(curve, params[i], 0, p), 0);
    EXPECT_LE(gap(at(p), at(points.data() + 3 * i)), 1e-12) << i;
  }
  const std::vector<double> falling = {0, 1, 1, 2, 3};
  EXPECT_EQ(kernel_interpolating_bcurve(5, points.data(), falling.data(), &order, &poles, &knots), KERNEL_BAD_VALUE);
  EXPECT_EQ(kernel_interpolating_bcurve(1, points.data(), params.data(), &order, &poles, &knots), KERNEL_BAD_VALUE);
  EXPECT_EQ(kernel_interpolating_bcurve(5, nullptr, params.data(), &order, &poles, &knots), KERNEL_NULL_ARGUMENT);
}

}  // namespace

// An SP curve evaluates as its parameter curve on its surface: a quadratic
// in (u, v) on a cylinder of radius 0.1 winds round it, its point the
// kernel's point at the parameter and its derivatives those of the points
// near it (central differences), up to the second.
TEST_F(KernelTest, AnSpCurveEvaluatesOnItsSurface) {
  int cylinder = 0, ifail = -1;
  const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, radius = 0.1;
  CRCYSU(origin, axis, &radius, &cylinder, &ifail);
  ASSERT_EQ(ifail, 0);
  const int sp = kt::tags_of([&] {
    int count = 0, list = 0, fail = -1;
    const int dimension = 2, order = 3, n = 3, knot_count = 0, as_list = 1;
    const std::vector<double> uv = {0, 0, 1, 0.05, 2, 0.02}, knots = {0, 0, 0, 1, 1, 1};
    CRSPCU(&cylinder, &dimension, &order, &n, uv.data(), knots.data(), &knot_count, &as_list, &count, &list, &fail);
    EXPECT_EQ(fail, 0);
    return list;
  }())[0];
  const double h = 1e-3;
  for (double t : {0.2, 0.5, 0.9}) {
    SCOPED_TRACE(t);
    double p[9];
    ASSERT_EQ(PK_CURVE_eval(sp, t, 2, p), 0);
    auto at = [&](double s) {
      std::array<double, 3> q{};
      int fail = -1;
      ENPOPC(&sp, &s, q.data(), &fail);
      EXPECT_EQ(fail, 0);
      return q;
    };
    const auto m1 = at(t - h), c = at(t), p1 = at(t + h);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p[i], c[i], 1e-12);
      EXPECT_NEAR(p[3 + i], (p1[i] - m1[i]) / (2 * h), 1e-6);
      EXPECT_NEAR(p[6 + i], (p1[i] - 2 * c[i] + m1[i]) / (h * h), 1e-5);
    }
    EXPECT_NEAR(std::hypot(p[0], p[1]), 0.1, 1e-12);
  }
}
