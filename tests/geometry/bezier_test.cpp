// Bezier segments, the segment fit and the small dense solvers.
#include "geometry/eval/bezier.h"

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {
class BezierTest : public Gcv_test {};

// A cubic in 3D: (t, t^2, t^3 - t).
void cubic_at(double t, double* out) {
  out[0] = t;
  out[1] = t * t;
  out[2] = t * t * t - t;
}
}  // namespace

TEST_F(BezierTest, DeCasteljauEndsAndHalves) {
  const double poly[12] = {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 2};
  double out[6];
  de_casteljau(poly, 3, 3, 0.0, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_DOUBLE_EQ(out[3], 3);
  EXPECT_DOUBLE_EQ(out[4], 6);
  de_casteljau(poly, 3, 3, 1.0, out);
  EXPECT_EQ(out[0], 4);
  EXPECT_DOUBLE_EQ(out[3], 3);
  EXPECT_DOUBLE_EQ(out[4], -9);
  double below[6], above[6];
  de_casteljau(poly, 3, 3, 0.5 - 1e-15, below);
  de_casteljau(poly, 3, 3, 0.5, above);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(below[k], above[k], 1e-12) << k;
  // Power basis of (0,0), (1,0), (2,0), (3,0): a1 = (3, 0), the rest 0.
  const double line[8] = {0, 0, 1, 0, 2, 0, 3, 0};
  double a[8];
  bezier_to_power_basis(line, 3, 2, a);
  const double expected[8] = {0, 0, 3, 0, 0, 0, 0, 0};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(a[k], expected[k], 1e-14) << k;
  // A homogeneous polygon whose weight vanishes keeps its numbers.
  double p[1];
  const double flat[4] = {3, 1e-5, 3, 1e-5};
  EXPECT_EQ(eval_homogeneous_bezier(flat, 1, 1, 0.5, p), 0);
  EXPECT_DOUBLE_EQ(p[0], 3);
  // Planar rational: the end derivative from the last two poles; degree 21.
  const double planar[9] = {0, 0, 1, 1, 1, 1, 2, 0, 1};
  double q[4];
  ASSERT_EQ(eval_2d_bezier(planar, 2, 1.0, q), 0);
  EXPECT_DOUBLE_EQ(q[0], 2);
  EXPECT_DOUBLE_EQ(q[2], 2);
  EXPECT_DOUBLE_EQ(q[3], -2);
  std::vector<double> big(3 * 22, 1.0);
  Stdout_capture capture;
  EXPECT_EQ(eval_2d_bezier(big.data(), 21, 0.5, q), 1);
  EXPECT_EQ(capture.text(), "eval_2d_bezier limitation - degree 21 requested, limit 20 \n");
}

TEST_F(BezierTest, SegmentFits) {
  // 16 points of a cubic fitted with 6 poles: the cubic itself.
  std::vector<double> pts, t;
  for (int i = 0; i < 16; ++i) {
    t.push_back(i / 15.0);
    double p[3];
    cubic_at(t.back(), p);
    pts.insert(pts.end(), p, p + 3);
  }
  const double d0[3] = {1, 0, -1}, d1[3] = {1, 2, 2};
  double poles[18], deviation = 1;
  ASSERT_EQ(fit_bezier_segment(pts.data(), 16, t.data(), d0, d1, 3, 6, poles), 0);
  ASSERT_EQ(bezier_fit_error(pts.data(), 16, t.data(), 3, 6, poles, &deviation), 0);
  EXPECT_LT(deviation, 1e-12);
  // Four poles: the Hermite poles from the ends alone.
  const double two[6] = {0, 0, 0, 1, 1, 0};
  const double tt[2] = {0, 1};
  double hermite[12];
  ASSERT_EQ(fit_bezier_segment(two, 2, tt, d0, d1, 3, 4, hermite), 0);
  EXPECT_DOUBLE_EQ(hermite[3], 1.0 / 3);
  EXPECT_DOUBLE_EQ(hermite[6], 1 - 1.0 / 3);
  // More poles than points, or fewer than four poles.
  double eight[24];
  EXPECT_EQ(fit_bezier_segment(pts.data(), 5, t.data(), d0, d1, 3, 8, eight), -1);
  EXPECT_EQ(fit_bezier_segment(pts.data(), 16, t.data(), d0, d1, 3, 3, eight), -1);
}

TEST_F(BezierTest, SolversPivotRows) {
  // Needs a row exchange: solved, not refused.
  double system[6] = {0, 1, 1, 1, 0, 2};
  double x[2];
  ASSERT_EQ(solve_linear_system(system, 2, x), 0);
  EXPECT_DOUBLE_EQ(x[0], 2);
  EXPECT_DOUBLE_EQ(x[1], 1);
  // A small pivot beside a large neighbour, and a singular system.
  double small[6] = {1e-9, 0.5, 1, 1, 1, 2};
  ASSERT_EQ(solve_linear_system(small, 2, x), 0);
  EXPECT_NEAR(1e-9 * x[0] + 0.5 * x[1], 1, 1e-12);
  EXPECT_NEAR(x[0] + x[1], 2, 1e-12);
  double singular[6] = {1, 2, 3, 2, 4, 6};
  EXPECT_EQ(solve_linear_system(singular, 2, x), -1);
  double tiny[2] = {1e-12, 1};
  EXPECT_EQ(solve_linear_system(tiny, 1, x), -1);
  // Inverses, also of a matrix whose first column is [x, 0, y].
  const std::vector<std::vector<double>> matrices = {
      {2, 1, 0, 0, 1, 1, 1, 0, 1},
      {0, 1, 2, 1, 0, 3, 4, -3, 8},
      {4, 1, 0, 0, 1, 4, 1, 0, 0, 1, 4, 1, 0, 0, 1, 4},
  };
  for (const auto& m : matrices) {
    const int n = m.size() == 9 ? 3 : 4;
    std::vector<double> inv(n * n);
    ASSERT_EQ(invert_square_matrix(m.data(), n, inv.data()), 0);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        double s = 0;
        for (int k = 0; k < n; ++k) s += m[i * n + k] * inv[k * n + j];
        EXPECT_NEAR(s, i == j ? 1 : 0, 1e-12) << i << "," << j;
      }
    }
  }
  const double zero_rank[4] = {0, 0, 1, 1};
  double inv[4];
  EXPECT_EQ(invert_square_matrix(zero_rank, 2, inv), -1);
}
