// Knot span searches and the B-spline evaluators over random knot vectors:
// a parameter that is not a finite number (NaN, +inf, -inf), or one far
// outside the knots where a routine has a range, is refused with the
// routine's error and never reaches the poles; every finite parameter in
// range gets a span that has poles on both sides.
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/surface/surface_eval.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {
class SpanRefusalTest : public Gcv_test {};

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// A stored knot vector of n poles and degree p (n + p - 1 knots): clamped
// ends (p equal knots each), random interior steps, some interior knots
// repeated up to p times.
std::vector<double> random_knots(std::mt19937& random, int n, int p) {
  std::uniform_real_distribution<double> step(0.05, 3.0), start(-50.0, 50.0);
  std::bernoulli_distribution repeat(0.3);
  const int m = n + p - 1;
  std::vector<double> k(p, start(random));
  double value = k.front();
  while (static_cast<int>(k.size()) < m - p) {
    value += step(random);
    int times = 1;
    while (times < p && repeat(random)) ++times;
    for (int i = 0; i < times && static_cast<int>(k.size()) < m - p; ++i) k.push_back(value);
  }
  value += step(random);
  while (static_cast<int>(k.size()) < m) k.push_back(value);
  return k;
}

}  // namespace

TEST_F(SpanRefusalTest, SpanSearchesRefuseNonFiniteParameters) {
  std::mt19937 random(20261227);
  const double refused[] = {nan_value, -nan_value, infinity, -infinity};
  for (int round = 0; round < 400; ++round) {
    const int p = 1 + static_cast<int>(random() % 5);
    const int n = p + 1 + static_cast<int>(random() % 9);
    const std::vector<double> k = random_knots(random, n, p);
    const int m = static_cast<int>(k.size());
    const double lo = k.front(), hi = k.back(), range = hi - lo;
    SCOPED_TRACE("round " + std::to_string(round) + ", degree " + std::to_string(p) + ", " +
                 std::to_string(n) + " poles");
    std::vector<double> table(static_cast<std::size_t>(3 * (p + 1)));
    for (double t : refused) {
      for (int hint : {-1, 0, n - p - 1, 1000}) {
        int span = hint;
        EXPECT_EQ(find_knot_span(m, p, k.data(), t, &span), -1) << t;
        EXPECT_EQ(span, hint);
        span = hint;
        double at = 7.0;
        EXPECT_EQ(bspline_locate_span(m, p, k.data(), t, &span, &at), -1) << t;
        EXPECT_EQ(span, hint);
        EXPECT_EQ(bspline_basis_values_from(m, p, k.data(), t, 2, table.data(), &span), -1) << t;
        EXPECT_EQ(bspline_basis_values_hinted(m, p, k.data(), t, 2, table.data(), &span), -1)
            << t;
      }
      int first = -5;
      EXPECT_EQ(bspline_basis_values(m, p, k.data(), t, 1, table.data(), &first), -1) << t;
    }
    // Twice the range or more outside the knots: refused where there is a
    // range, a span at the end where there is none.
    std::uniform_real_distribution<double> far(2.0, 1e6);
    for (double t : {lo - far(random) * range, hi + far(random) * range}) {
      int first = -5;
      EXPECT_EQ(bspline_basis_values(m, p, k.data(), t, 1, table.data(), &first), -1) << t;
      int span = -1;
      EXPECT_EQ(find_knot_span(m, p, k.data(), t, &span), 0) << t;
      EXPECT_GE(span, 0);
      EXPECT_LE(span, n - p - 1);
    }
    // Finite parameters in range: a span with poles on both sides.
    std::uniform_real_distribution<double> inside(lo - range, hi + range);
    for (int j = 0; j < 20; ++j) {
      const double t = j == 0 ? lo : j == 1 ? hi : inside(random);
      int span = -1;
      ASSERT_EQ(find_knot_span(m, p, k.data(), t, &span), 0) << t;
      EXPECT_GE(span, 0) << t;
      EXPECT_LE(span, n - p - 1) << t;
      int located = -1;
      double at = 0.0;
      ASSERT_EQ(bspline_locate_span(m, p, k.data(), t, &located, &at), 0) << t;
      EXPECT_GE(located, 0) << t;
      EXPECT_LE(located, n - p - 1) << t;
      int first = -5;
      ASSERT_EQ(bspline_basis_values(m, p, k.data(), t, 1, table.data(), &first), 0) << t;
      if (t < lo || t > hi) continue;  // an extrapolated end rounds as it may
      double sum = 0.0;
      for (int i = 0; i <= p; ++i) sum += table[i];
      EXPECT_NEAR(sum, 1.0, 1e-9) << t;
    }
  }
}

TEST_F(SpanRefusalTest, EvaluatorsRefuseNonFiniteParameters) {
  const double refused[] = {nan_value, infinity, -infinity};
  for (bool rational : {false, true}) {
    for (int degree : {1, 2, 3, 5}) {
      SCOPED_TRACE("degree " + std::to_string(degree) + (rational ? ", rational" : ""));
      PCURVE* curve = nurbs_nets::wavy_curve(degree, degree + 4, rational);
      PSURFACE* surface = nurbs_nets::wavy_surface(degree, 2, degree + 3, 5, rational);
      ASSERT_NE(curve, nullptr);
      ASSERT_NE(surface, nullptr);
      const std::vector<double> ck = nurbs_nets::curve_knots(curve);
      const std::vector<double> uk = nurbs_nets::surface_knots(surface, 1);
      const std::vector<double> vk = nurbs_nets::surface_knots(surface, 2);
      const double mid = (ck.front() + ck.back()) / 2;
      const double umid = (uk.front() + uk.back()) / 2, vmid = (vk.front() + vk.back()) / 2;
      double out[18];
      // The finite middle evaluates, so each refusal below is the
      // parameter's.
      ASSERT_EQ(eval_pcurve(curve, 1, &mid, 0, out), 0);
      const double good_uv[2] = {umid, vmid};
      ASSERT_EQ(eval_psurface_points(surface, 1, good_uv, out), 0);
      for (double t : refused) {
        for (int mode : {0, 1}) {
          EXPECT_EQ(eval_pcurve(curve, 1, &t, mode, out), -1) << t;
          EXPECT_EQ(eval_pcurve_points(curve, 1, &t, mode, out), -1) << t;
          EXPECT_EQ(eval_pcurve_d1_n(curve, 1, &t, mode, out), -1) << t;
        }
        const double list[3] = {mid, t, mid};
        EXPECT_EQ(eval_pcurve(curve, 3, list, 0, out), -1) << t;
        // The poles as rows of four values, weights among them.
        EXPECT_EQ(eval_pcurve_derivatives(&curve->poles[0][0], curve->npoints, curve->degree, ck.data(),
                                          0, nullptr, 4, 1, t, out),
                  -1)
            << t;
        for (const auto& uv : {std::vector<double>{t, vmid}, std::vector<double>{umid, t}}) {
          EXPECT_EQ(eval_psurface_points(surface, 1, uv.data(), out), -1) << t;
          EXPECT_EQ(eval_psurface_point(surface, 1, uv.data(), out), -1) << t;
          int us = -1, vs = -1;
          EXPECT_EQ(eval_psurface_derivs(uv.data(), surface, out, &us, &vs), -1) << t;
        }
      }
      free_pcurve(&curve);
      free_psurface(&surface);
    }
  }
}

namespace {

// The basis routine reads the knots k[span] ... k[span + 2p - 1]: a span
// whose knots the vector does not hold is refused before anything is read
// or written; the last span the vector holds is evaluated.
TEST_F(SpanRefusalTest, BasisOfASpanOutsideItsKnotsIsRefused) {
  const std::vector<double> k = {0, 0, 1, 2, 3, 3};  // degree 2, 5 poles
  const int m = static_cast<int>(k.size()), p = 2;
  struct Case {
    int count, degree, span;
    const double* knots;
    int result;
  };
  const std::vector<Case> cases = {
      {m, p, 0, k.data(), 0},
      {m, p, m - 2 * p, k.data(), 0},
      {m, p, m - 2 * p + 1, k.data(), -1},
      {m, p, -1, k.data(), -1},
      {m, p, std::numeric_limits<int>::min(), k.data(), -1},
      {m - 1, p, m - 2 * p, k.data(), -1},
      {m, -1, 0, k.data(), -1},
      {m, p, 0, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    std::vector<double> table(4 * (p + 1), -7.0);
    for (int derivatives : {0, 1, 2, 3}) {
      EXPECT_EQ(bspline_basis_derivatives(c.count, c.degree, c.knots, 1.5, derivatives, c.span, table.data()),
                c.result);
      if (c.result != 0) {
        EXPECT_EQ(table[0], -7.0);
      }
    }
  }
}

}  // namespace
