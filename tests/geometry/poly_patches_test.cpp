// B-spline surfaces as grids of power-form patches: the patch counts and
// breakpoints, and every patch against the surface.
#include "geometry/convert/poly_patches.h"

#include <cmath>
#include <vector>

#include "geometry/eval/pcurve_eval.h"
#include "tests/support/test_env.h"

namespace {
class PolyPatchesTest : public Gcv_test {};

// The surface point at (u, v): each row along u, then the column of those
// points along v.
void surface_point(const std::vector<double>& poles, int ncols, int nrows, int du, int dv,
                   const std::vector<double>& uk, const std::vector<double>& vk, double u, double v, double out[3]) {
  std::vector<double> column(static_cast<std::size_t>(nrows) * 3), w(static_cast<std::size_t>(ncols), 1.0);
  double d[12] = {};
  for (int r = 0; r < nrows; ++r) {
    eval_pcurve_derivatives(poles.data() + static_cast<std::size_t>(r) * ncols * 3, ncols, du, uk.data(), 0, w.data(),
                            3, 0, u, d);
    for (int k = 0; k < 3; ++k) column[static_cast<std::size_t>(3 * r + k)] = d[k];
  }
  eval_pcurve_derivatives(column.data(), nrows, dv, vk.data(), 0, w.data(), 3, 0, v, d);
  for (int k = 0; k < 3; ++k) out[k] = d[k];
}

void patch_point(const Poly_patches& p, int a, int b, double s, double t, double out[3]) {
  const int cu = p.degree_u + 1, cv = p.degree_v + 1;
  const double* c = p.coefficients.data() + (static_cast<std::size_t>(a) * p.nv + b) * cu * cv * 3;
  for (int k = 0; k < 3; ++k) {
    double sum = 0;
    for (int j = 0; j < cv; ++j)
      for (int i = 0; i < cu; ++i) sum += c[(j * cu + i) * 3 + k] * std::pow(s, i) * std::pow(t, j);
    out[k] = sum;
  }
}

TEST_F(PolyPatchesTest, ASurfaceSplitsIntoPatchesAtItsDistinctKnots) {
  struct Case {
    const char* name;
    int ncols, nrows, du, dv;
    std::vector<double> uk, vk;
    int nu, nv;
  };
  const std::vector<Case> cases = {
      {"bicubic of 3 x 2 spans", 6, 5, 3, 3, {0, 0, 0, 1, 2, 3, 3, 3}, {0, 0, 0, 0.5, 1, 1, 1}, 3, 2},
      {"single Bezier patch of degrees 2 x 1", 3, 2, 2, 1, {0, 0, 1, 1}, {0, 1}, 1, 1},
      {"quadratic by linear with a double u knot", 5, 3, 2, 1, {0, 0, 1, 1, 2, 2}, {0, 1, 2}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> poles;
    for (int r = 0; r < c.nrows; ++r)
      for (int q = 0; q < c.ncols; ++q) {
        poles.push_back(q * 10.0);
        poles.push_back(r * 7.0);
        poles.push_back(std::sin(q * 1.3 + r * 0.7) * 5);
      }
    Poly_patches p;
    ASSERT_EQ(surface_to_power_patches(poles.data(), c.ncols, c.nrows, c.du, c.dv, c.uk.data(), c.vk.data(), p), 0);
    EXPECT_EQ(p.nu, c.nu);
    EXPECT_EQ(p.nv, c.nv);
    ASSERT_EQ(p.u_breaks.size(), static_cast<std::size_t>(c.nu + 1));
    ASSERT_EQ(p.v_breaks.size(), static_cast<std::size_t>(c.nv + 1));
    EXPECT_EQ(p.degree_u, c.du);
    EXPECT_EQ(p.degree_v, c.dv);
    double worst = 0;
    for (int a = 0; a < p.nu; ++a)
      for (int b = 0; b < p.nv; ++b)
        for (int i = 0; i <= 4; ++i)
          for (int j = 0; j <= 4; ++j) {
            const double s = i / 4.0, t = j / 4.0;
            const double u = p.u_breaks[a] + s * (p.u_breaks[a + 1] - p.u_breaks[a]);
            const double v = p.v_breaks[b] + t * (p.v_breaks[b + 1] - p.v_breaks[b]);
            double x[3], y[3];
            patch_point(p, a, b, s, t, x);
            surface_point(poles, c.ncols, c.nrows, c.du, c.dv, c.uk, c.vk, u, v, y);
            worst = std::max(worst, std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]));
          }
    EXPECT_LT(worst, 1e-10);
  }
}

TEST_F(PolyPatchesTest, APatchInPowerFormHasTheCornersAndTheMixedTerm) {
  // A bilinear patch: corners (0,0,0), (2,0,0), (0,3,0), (2,3,4).
  const double poles[12] = {0, 0, 0, 2, 0, 0, 0, 3, 0, 2, 3, 4};
  double c[12];
  bezier_patch_to_power(poles, 1, 1, c);
  const double expected[12] = {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4};
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(c[i], expected[i]) << i;
}

// A u knot repeated beyond the degree goes with the second of the two pole
// columns that meet at it: the patches are those of the surface without
// them.  Rational surfaces drop it the same way.
TEST_F(PolyPatchesTest, AUKnotBeyondTheDegreeGoesWithOnePoleColumn) {
  const int nrows = 3, du = 2, dv = 1;
  const std::vector<double> uk = {0, 0, 1, 1, 1, 2, 2}, vk = {0, 1, 2};
  const std::vector<double> kept_uk = {0, 0, 1, 1, 2, 2};
  std::vector<double> poles, kept;
  for (int r = 0; r < nrows; ++r)
    for (int q = 0; q < 6; ++q) {
      const int from = q == 3 ? 2 : q;  // columns 2 and 3 meet at u = 1
      const double p[3] = {from * 10.0 + (q > 3 ? 5 : 0), r * 7.0, std::sin(from * 1.3 + r * 0.7) * 5};
      poles.insert(poles.end(), p, p + 3);
      if (q != 3) kept.insert(kept.end(), p, p + 3);
    }
  Poly_patches out;
  ASSERT_EQ(surface_to_power_patches(poles.data(), 6, nrows, du, dv, uk.data(), vk.data(), out), 0);
  ASSERT_EQ(out.nu, 2);
  ASSERT_EQ(out.nv, 2);
  EXPECT_EQ(out.u_breaks, (std::vector<double>{0, 1, 2}));
  for (int a = 0; a < out.nu; ++a)
    for (int b = 0; b < out.nv; ++b)
      for (double s : {0.0, 0.3, 1.0})
        for (double t : {0.0, 0.6, 1.0}) {
          double want[3], got[3];
          surface_point(kept, 5, nrows, du, dv, kept_uk, vk, a + s, b + t, want);
          patch_point(out, a, b, s, t, got);
          for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << a << " " << b << " " << s << " " << t;
        }
  // The knots and columns handed on, weights with them.
  std::vector<double> weights(18), p_out, w_out, k_out;
  for (int i = 0; i < 18; ++i) weights[static_cast<std::size_t>(i)] = 1 + 0.1 * i;
  int ncols = 0;
  drop_u_knots_beyond_degree(poles.data(), weights.data(), 6, nrows, du, uk.data(), p_out, w_out, k_out, ncols);
  EXPECT_EQ(ncols, 5);
  EXPECT_EQ(k_out, kept_uk);
  EXPECT_EQ(p_out, kept);
  ASSERT_EQ(w_out.size(), 15u);
  EXPECT_DOUBLE_EQ(w_out[3], weights[4]);   // row 0: column 4 follows column 2
  EXPECT_DOUBLE_EQ(w_out[5], weights[6]);   // row 1 starts again at column 0
  // A knot held no more often than the degree drops nothing.
  const std::vector<double> plain = {0, 0, 1, 1, 2, 2};
  drop_u_knots_beyond_degree(kept.data(), nullptr, 5, nrows, du, plain.data(), p_out, w_out, k_out, ncols);
  EXPECT_EQ(ncols, 5);
  EXPECT_EQ(p_out, kept);
  EXPECT_TRUE(w_out.empty());
}


// A v knot repeated beyond the degree goes the same way, with the second of
// the two pole rows that meet at it: the patches are those of the surface
// without that row, on a 10 x 10 grid of every patch.
TEST_F(PolyPatchesTest, AVKnotBeyondTheDegreeGoesWithOnePoleRow) {
  const int ncols = 4, du = 3, dv = 2;
  const std::vector<double> uk = {0, 0, 0, 1, 1, 1}, vk = {0, 0, 1, 1, 1, 2, 2};
  const std::vector<double> kept_vk = {0, 0, 1, 1, 2, 2};
  std::vector<double> poles, kept, weights, kept_weights;
  for (int r = 0; r < 6; ++r) {
    const int from = r == 3 ? 2 : r;  // rows 2 and 3 meet at v = 1
    for (int q = 0; q < ncols; ++q) {
      const double p[3] = {q * 10.0, from * 7.0 + (r > 3 ? 3 : 0), std::cos(q * 0.9 + from * 1.1) * 4};
      poles.insert(poles.end(), p, p + 3);
      weights.push_back(1 + 0.05 * (q + 2 * from));
      if (r != 3) {
        kept.insert(kept.end(), p, p + 3);
        kept_weights.push_back(weights.back());
      }
    }
  }
  Poly_patches out;
  ASSERT_EQ(surface_to_power_patches(poles.data(), ncols, 6, du, dv, uk.data(), vk.data(), out), 0);
  ASSERT_EQ(out.nu, 1);
  ASSERT_EQ(out.nv, 2);
  EXPECT_EQ(out.v_breaks, (std::vector<double>{0, 1, 2}));
  double worst = 0;
  for (int b = 0; b < out.nv; ++b)
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        const double s = i / 10.0, t = j / 10.0;
        double want[3], got[3];
        surface_point(kept, ncols, 5, du, dv, uk, kept_vk, s, b + t, want);
        patch_point(out, 0, b, s, t, got);
        worst = std::max(worst, std::hypot(got[0] - want[0], got[1] - want[1], got[2] - want[2]));
      }
  EXPECT_LT(worst, 1e-12);
  // The rows and weights handed on.
  std::vector<double> p_out, w_out, k_out;
  int nrows = 0;
  drop_v_knots_beyond_degree(poles.data(), weights.data(), ncols, 6, dv, vk.data(), p_out, w_out, k_out, nrows);
  EXPECT_EQ(nrows, 5);
  EXPECT_EQ(k_out, kept_vk);
  EXPECT_EQ(p_out, kept);
  EXPECT_EQ(w_out, kept_weights);
}

}  // namespace
