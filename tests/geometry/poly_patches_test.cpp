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

}  // namespace
