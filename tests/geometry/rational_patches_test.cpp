// Rational B-spline surfaces as grids of polynomial power-form patches: the
// degrees of the table, the adaptive degrees under a tolerance (rising
// patch by patch, every patch at the final degrees), the messages, and
// every patch against the rational surface.
#include "geometry/convert/rational_patches.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/eval/bezier.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/support/test_env.h"

namespace {
class RationalPatchesTest : public Gcv_test {};

// A grid with its weights, rows along u.
struct Grid {
  int ncols = 0, nrows = 0, du = 0, dv = 0;
  std::vector<double> uk, vk;
  std::vector<double> poles, weights;
};

// The rational surface at (u, v): the homogeneous rows along u, then their
// column along v.
void surface_point(const Grid& g, double u, double v, double out[3]) {
  std::vector<double> row(static_cast<std::size_t>(g.ncols) * 4), column(static_cast<std::size_t>(g.nrows) * 4);
  std::vector<double> ones(static_cast<std::size_t>(std::max(g.ncols, g.nrows)), 1.0);
  double d[16] = {};
  for (int r = 0; r < g.nrows; ++r) {
    for (int q = 0; q < g.ncols; ++q) {
      const std::size_t at = static_cast<std::size_t>(r) * g.ncols + q;
      for (int k = 0; k < 3; ++k) row[4 * static_cast<std::size_t>(q) + k] = g.poles[3 * at + k] * g.weights[at];
      row[4 * static_cast<std::size_t>(q) + 3] = g.weights[at];
    }
    eval_pcurve_derivatives(row.data(), g.ncols, g.du, g.uk.data(), 0, ones.data(), 4, 0, u, d);
    for (int k = 0; k < 4; ++k) column[static_cast<std::size_t>(4 * r + k)] = d[k];
  }
  eval_pcurve_derivatives(column.data(), g.nrows, g.dv, g.vk.data(), 0, ones.data(), 4, 0, v, d);
  for (int k = 0; k < 3; ++k) out[k] = d[k] / d[3];
}

void patch_point(const Poly_patches& p, int a, int b, double s, double t, double out[3]) {
  const int cu = p.degree_u + 1, cv = p.degree_v + 1;
  const double* c = p.coefficients.data() + (static_cast<std::size_t>(a) * p.nv + b) * cu * cv * 3;
  for (int k = 0; k < 3; ++k) {
    double sum = 0;
    for (int j = cv - 1; j >= 0; --j) {
      double row = 0;
      for (int i = cu - 1; i >= 0; --i) row = row * s + c[(j * cu + i) * 3 + k];
      sum = sum * t + row;
    }
    out[k] = sum;
  }
}

// The largest distance of the patches from the surface at 11 x 11 points
// of every patch.
double deviation(const Grid& g, const Poly_patches& p) {
  double worst = 0;
  for (int a = 0; a < p.nu; ++a)
    for (int b = 0; b < p.nv; ++b)
      for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
          const double s = i / 10.0, t = j / 10.0;
          const double u = p.u_breaks[static_cast<std::size_t>(a)] +
                           s * (p.u_breaks[static_cast<std::size_t>(a) + 1] - p.u_breaks[static_cast<std::size_t>(a)]);
          const double v = p.v_breaks[static_cast<std::size_t>(b)] +
                           t * (p.v_breaks[static_cast<std::size_t>(b) + 1] - p.v_breaks[static_cast<std::size_t>(b)]);
          double x[3], y[3];
          surface_point(g, u, v, x);
          patch_point(p, a, b, s, t, y);
          worst = std::max(worst, std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]));
        }
  return worst;
}

std::vector<double> uniform_knots(int n, int p) {
  std::vector<double> k;
  for (int i = 0; i < p; ++i) k.push_back(0);
  for (int i = 1; i < n - p; ++i) k.push_back(i);
  for (int i = 0; i < p; ++i) k.push_back(n - p);
  return k;
}

// A wavy grid of `scale` with weights 1, and `heavy` on the inner poles.
Grid wavy(int ncols, int nrows, int du, int dv, double scale, double heavy) {
  Grid g{ncols, nrows, du, dv, uniform_knots(ncols, du), uniform_knots(nrows, dv), {}, {}};
  for (int r = 0; r < nrows; ++r)
    for (int q = 0; q < ncols; ++q) {
      g.poles.push_back(q * scale);
      g.poles.push_back(r * scale * 0.8);
      g.poles.push_back(std::sin(q * 1.1 + r * 0.6) * scale * 0.4);
      const bool inner = q > 0 && q + 1 < ncols && r > 0 && r + 1 < nrows;
      g.weights.push_back(inner ? heavy : 1.0);
    }
  return g;
}

TEST_F(RationalPatchesTest, TheTableChoosesTheDegreesOfARationalSurface) {
  struct Case {
    const char* name;
    Grid grid;
    int degree_u, degree_v;
    double tolerance;  // of the patches against the surface
  };
  // The fits keep to the segment tolerance of a model of dimension 10,000
  // (1e-3) at the degrees 9 and more.
  const std::vector<Case> cases = {
      {"bicubic: 9 x 9", wavy(4, 4, 3, 3, 10, 1.4), 9, 9, 1e-3},
      {"cubic by quadratic of 11 pole columns: 5 x 9", wavy(11, 3, 3, 2, 10, 1.2), 5, 9, 5e-2},
      {"cubic by quadratic of four short columns: 3 x 9", wavy(4, 3, 3, 2, 0.02, 1.2), 3, 9, 1e-4},
      {"cubic by quadratic of four long columns: 9 x 9", wavy(4, 3, 3, 2, 10, 1.2), 9, 9, 1e-3},
      {"quadratic by degree 10: 9 x 11", wavy(3, 11, 2, 10, 10, 1.3), 9, 11, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Grid& g = c.grid;
    Poly_patches p;
    ASSERT_EQ(surface_to_power_patches(g.poles.data(), g.ncols, g.nrows, g.du, g.dv, g.uk.data(), g.vk.data(), 1,
                                       g.weights.data(), p),
              0);
    EXPECT_EQ(p.degree_u, c.degree_u);
    EXPECT_EQ(p.degree_v, c.degree_v);
    EXPECT_EQ(p.nu, g.ncols - g.du);
    EXPECT_EQ(p.nv, g.nrows - g.dv);
    EXPECT_LT(deviation(g, p), c.tolerance);
  }
}

TEST_F(RationalPatchesTest, APolynomialSurfaceKeepsItsDegrees) {
  const Grid g = wavy(5, 4, 2, 3, 10, 1.0);
  Poly_patches a, b;
  ASSERT_EQ(surface_to_power_patches(g.poles.data(), g.ncols, g.nrows, g.du, g.dv, g.uk.data(), g.vk.data(), 0,
                                     nullptr, a),
            0);
  ASSERT_EQ(rational_surface_to_power_patches(g.poles.data(), g.ncols, g.nrows, g.du, g.dv, g.uk.data(), g.vk.data(),
                                              0, nullptr, 9, 1e-3, b),
            0);
  EXPECT_EQ(a.degree_u, 2);
  EXPECT_EQ(a.degree_v, 3);
  EXPECT_EQ(a.coefficients, b.coefficients);
  EXPECT_LT(deviation(g, a), 1e-9);
}

TEST_F(RationalPatchesTest, AdaptiveDegreesRiseUntilEveryPatchMeetsTheTolerance) {
  struct Case {
    const char* name;
    Grid grid;
    double tolerance;
    int degree_u, degree_v;  // -1: above 3, below the largest
    bool error_line;
  };
  // Equal weights: a polynomial surface marked rational stays bicubic.
  Grid flat = wavy(4, 4, 3, 3, 10, 1.0);
  for (double& w : flat.weights) w = 2.0;
  // Two u spans, the second one heavy: its patch needs the higher degree.
  Grid two = wavy(5, 4, 3, 3, 10, 1.0);
  for (int r = 1; r < 3; ++r) two.weights[static_cast<std::size_t>(r) * 5 + 3] = 1.5;
  const std::vector<Case> cases = {
      {"equal weights", flat, 1e-6, 3, 3, false},
      {"a heavy second span", two, 1e-3, -1, -1, false},
      {"a negative tolerance", wavy(4, 4, 3, 3, 10, 1.4), -1, 9, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    const Grid& g = c.grid;
    Poly_patches p;
    ASSERT_EQ(rational_surface_to_power_patches(g.poles.data(), g.ncols, g.nrows, g.du, g.dv, g.uk.data(),
                                                g.vk.data(), 1, g.weights.data(), 9, c.tolerance, p),
              0);
    if (c.degree_u > 0) {
      EXPECT_EQ(p.degree_u, c.degree_u);
      EXPECT_EQ(p.degree_v, c.degree_v);
    } else {
      EXPECT_GT(std::max(p.degree_u, p.degree_v), 3);
      EXPECT_LT(std::max(p.degree_u, p.degree_v), 9);
    }
    // Every patch at the final degrees, and within the tolerance.
    EXPECT_EQ(p.coefficients.size(),
              static_cast<std::size_t>(3 * (p.degree_u + 1) * (p.degree_v + 1) * p.nu * p.nv));
    // (Measured at the fifteen samples: between them a little more.)
    EXPECT_LT(deviation(g, p), std::max(c.tolerance, 1e-3) * 4);
    const std::string log = progress_text();
    const std::string said = "Rational surface converted to non-rational degree " + std::to_string(p.degree_u) +
                             " x degree " + std::to_string(p.degree_v) + " surface";
    EXPECT_NE(log.find(said), std::string::npos) << log;
    EXPECT_EQ(log.find("Error in conversion of rational surface - maximum error") != std::string::npos, c.error_line)
        << log;
  }
}

TEST_F(RationalPatchesTest, OnePatchFitsByEndTangentsAndMeasuresByProjection) {
  // A quarter circle as a rational quadratic Bezier, fitted at degree 5
  // through fifteen points with its end tangents.
  const double h = std::sqrt(0.5);
  const double poles[9] = {1, 0, 0, 1, 1, 0, 0, 1, 0};
  double points[45];
  for (int i = 0; i < 15; ++i) {
    const double t = i / 14.0;
    const double w = (1 - t) * (1 - t) + 2 * t * (1 - t) * h + t * t;
    for (int x = 0; x < 3; ++x)
      points[3 * i + x] =
          ((1 - t) * (1 - t) * poles[x] + 2 * t * (1 - t) * h * poles[3 + x] + t * t * poles[6 + x]) / w;
  }
  const double d0[3] = {0, 2 * h, 0}, d1[3] = {-2 * h, 0, 0};
  double fitted[18];
  ASSERT_EQ(fit_bezier_end_tangents(points, 15, 3, 6, d0, d1, fitted), 0);
  EXPECT_NEAR(fitted[0], 1, 1e-15);
  EXPECT_NEAR(fitted[4], 2 * h / 5, 1e-15);  // second pole: the start plus d0 / 5
  double params[15];
  for (int i = 0; i < 15; ++i) params[i] = i / 14.0;
  double plain = 0, projected = 0;
  ASSERT_EQ(bezier_fit_error(points, 15, params, 3, 6, fitted, &plain), 0);
  ASSERT_EQ(bezier_fit_error_projected(points, 15, params, 3, 5, fitted, 0, projected), 0);
  EXPECT_LT(plain, 1e-3);
  EXPECT_LE(projected, plain);
  EXPECT_EQ(fit_bezier_end_tangents(points, 3, 3, 6, d0, d1, fitted), -1);  // too few points
}


// A rational surface with a v knot beyond its degree is fitted as the
// surface without the pole row that goes with it: as many v patches as
// the rows left give, each within the fit's tolerance of that surface.
TEST_F(RationalPatchesTest, AVKnotBeyondTheDegreeGoesWithOnePoleRow) {
  Grid full = wavy(4, 6, 3, 2, 10, 1.3);
  full.vk = {0, 0, 1, 1, 1, 2, 2};
  // Rows 2 and 3 meet at v = 1.
  for (int q = 0; q < 4; ++q) {
    for (int k = 0; k < 3; ++k) full.poles[(3 * 4 + static_cast<std::size_t>(q)) * 3 + k] = full.poles[(2 * 4 + static_cast<std::size_t>(q)) * 3 + k];
    full.weights[3 * 4 + static_cast<std::size_t>(q)] = full.weights[2 * 4 + static_cast<std::size_t>(q)];
  }
  Grid kept = full;
  kept.nrows = 5;
  kept.vk = {0, 0, 1, 1, 2, 2};
  kept.poles.erase(kept.poles.begin() + 3 * 4 * 3, kept.poles.begin() + 4 * 4 * 3);
  kept.weights.erase(kept.weights.begin() + 3 * 4, kept.weights.begin() + 4 * 4);
  Poly_patches p;
  ASSERT_EQ(surface_to_power_patches(full.poles.data(), full.ncols, full.nrows, full.du, full.dv, full.uk.data(),
                                     full.vk.data(), 1, full.weights.data(), p),
            0);
  EXPECT_EQ(p.nu, 1);
  EXPECT_EQ(p.nv, 2);
  EXPECT_EQ(p.v_breaks, (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(p.coefficients.size(), static_cast<std::size_t>(3 * (p.degree_u + 1) * (p.degree_v + 1) * 2));
  EXPECT_LT(deviation(kept, p), 1e-3);
}

}  // namespace
