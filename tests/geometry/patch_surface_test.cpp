// Power-basis patch grids as one B-spline of measured joint continuity.
#include "geometry/convert/patch_surface.h"

#include <cmath>
#include <functional>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/psurface_eval.h"
#include "tests/support/test_env.h"

namespace {
class PatchSurfaceTest : public Gcv_test {};

double binomial(int n, int k) {
  double b = 1;
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

// A polynomial of degree (pu, pv) in global (U, V): coefficient of U^i V^j at j (pu + 1) + i.
struct Poly {
  int pu, pv;
  std::vector<double> a;
  double at(double U, double V) const {
    double s = 0;
    for (int j = 0; j <= pv; ++j)
      for (int i = 0; i <= pu; ++i) s += a[j * (pu + 1) + i] * std::pow(U, i) * std::pow(V, j);
    return s;
  }
  // The coefficients in local (u, v) of U = U0 + L u, V = V0 + M v.
  std::vector<double> local(double U0, double L, double V0, double M) const {
    std::vector<double> out((pu + 1) * (pv + 1), 0.0);
    for (int l = 0; l <= pv; ++l)
      for (int k = 0; k <= pu; ++k)
        for (int j = 0; j <= l; ++j)
          for (int i = 0; i <= k; ++i)
            out[j * (pu + 1) + i] += a[l * (pu + 1) + k] * binomial(k, i) * std::pow(U0, k - i) *
                                     std::pow(L, i) * binomial(l, j) * std::pow(V0, l - j) *
                                     std::pow(M, j);
    return out;
  }
};

// The grid's coefficient arrays: patch (r, c) from the polynomials of
// pick(r, c) over global ranges [us[c], us[c + 1]] x [vs[r], vs[r + 1]].
struct Grid {
  int nu, nv, pu, pv;
  std::vector<double> x, y, z;
};

Grid make_grid(const std::vector<double>& us, const std::vector<double>& vs,
               const std::function<const Poly*(int, int, int)>& pick) {
  Grid g;
  g.nu = static_cast<int>(us.size()) - 1;
  g.nv = static_cast<int>(vs.size()) - 1;
  const Poly* p0 = pick(0, 0, 0);
  g.pu = p0->pu;
  g.pv = p0->pv;
  std::vector<double>* out[3] = {&g.x, &g.y, &g.z};
  for (int r = 0; r < g.nv; ++r)
    for (int c = 0; c < g.nu; ++c)
      for (int k = 0; k < 3; ++k) {
        std::vector<double> local =
            pick(r, c, k)->local(us[c], us[c + 1] - us[c], vs[r], vs[r + 1] - vs[r]);
        out[k]->insert(out[k]->end(), local.begin(), local.end());
      }
  return g;
}

struct Result {
  int rc = -1, npu = 0, npv = 0;
  double origin[3] = {0, 0, 0};
  std::vector<double> uknots, vknots;
  PSURFACE* surface = nullptr;
  ~Result() {
    if (surface) free_psurface(&surface);
  }
};

void convert(const Grid& g, double tol, Result* r) {
  double *poles = nullptr, *uk = nullptr, *vk = nullptr;
  r->rc = patch_surface_to_bspline(g.nu, g.nv, g.pu, g.pv, g.x.data(), g.y.data(), g.z.data(),
                                   r->origin, tol, &r->npu, &r->npv, &poles, &uk, &vk);
  if (r->rc != 0) return;
  r->uknots.assign(uk, uk + r->npu + g.pu - 1);
  r->vknots.assign(vk, vk + r->npv + g.pv - 1);
  std::vector<double> xyzw;
  for (int i = 0; i < r->npu * r->npv; ++i) {
    xyzw.insert(xyzw.end(), {poles[3 * i], poles[3 * i + 1], poles[3 * i + 2], 1.0});
  }
  r->surface = create_psurface(PSURFACE_MODE_NURBS, g.pu, g.pv, r->npu, r->npv, xyzw.data(), 0.0,
                               uk, vk, r->origin, 0, 0, 0, 0, 0, 0, 0);
  gco_free(poles);
  gco_free(uk);
  gco_free(vk);
}

// The largest distance between the B-spline and the polynomials at an
// 11 x 11 grid of global parameters of every patch.
double largest_gap(Result& r, const std::vector<double>& us, const std::vector<double>& vs,
                   const std::function<const Poly*(int, int, int)>& pick) {
  double worst = 0;
  for (size_t pr = 0; pr + 1 < vs.size(); ++pr)
    for (size_t pc = 0; pc + 1 < us.size(); ++pc)
      for (int a = 0; a <= 10; ++a)
        for (int b = 0; b <= 10; ++b) {
          const double U = us[pc] + (us[pc + 1] - us[pc]) * a / 10;
          const double V = vs[pr] + (vs[pr + 1] - vs[pr]) * b / 10;
          const double uv[2] = {U, V};
          double p[3];
          EXPECT_EQ(eval_psurface_point(r.surface, 1, uv, p), 0);
          double d2 = 0;
          for (int k = 0; k < 3; ++k) {
            const double e = p[k] - pick(static_cast<int>(pr), static_cast<int>(pc), k)->at(U, V);
            d2 += e * e;
          }
          worst = std::max(worst, std::sqrt(d2));
        }
  return worst;
}

// x = U, y = V + 0.1 U^3, z = U^2 - U^3 / 3 + U V + V^2: cubic in U, quadratic in V.
const Poly PX{3, 2, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
const Poly PY{3, 2, {0, 0, 0, 0.1, 1, 0, 0, 0, 0, 0, 0, 0}};
const Poly PZ{3, 2, {0, 0, 1, -1.0 / 3, 0, 1, 0, 0, 1, 0, 0, 0}};
// Same points along U = 1 but another tangent there, of the same length at
// V = 0: x = U, y = U + V - 0.9, z = 2/3 + 0.3 (U - 1) + V + V^2.
const Poly KX{3, 2, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
const Poly KY{3, 2, {-0.9, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}};
const Poly KZ{3, 2, {2.0 / 3 - 0.3, 0.3, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
const Poly* SMOOTH[3] = {&PX, &PY, &PZ};
const Poly* KINKED[3] = {&KX, &KY, &KZ};
}  // namespace

TEST_F(PatchSurfaceTest, JointMultiplicitiesFromContinuity) {
  auto smooth = [](int, int, int k) { return SMOOTH[k]; };
  auto kinked = [](int, int c, int k) { return c == 0 ? SMOOTH[k] : KINKED[k]; };
  struct Case {
    const char* name;
    std::vector<double> us;
    std::function<const Poly*(int, int, int)> pick;
    std::vector<double> uknots;
    int npu;
  };
  const Case cases[] = {
      {"C2 joint", {0, 1, 2}, smooth, {0, 0, 0, 1, 2, 2, 2}, 5},
      {"speed ratio 2", {0, 1, 3}, smooth, {0, 0, 0, 1, 3, 3, 3}, 5},
      {"kink", {0, 1, 2}, kinked, {0, 0, 0, 1, 1, 1, 2, 2, 2}, 7},
      {"three patches", {0, 1, 1.5, 2.5}, smooth, {0, 0, 0, 1, 1.5, 2.5, 2.5, 2.5}, 6},
  };
  const std::vector<double> vs = {0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g = make_grid(c.us, vs, c.pick);
    Result r;
    convert(g, 1e-6, &r);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.npu, c.npu);
    EXPECT_EQ(r.uknots, c.uknots);
    EXPECT_EQ(r.vknots, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_LT(largest_gap(r, c.us, vs, c.pick), 1e-9);
  }
}

TEST_F(PatchSurfaceTest, GridOfFourPatchesBothDirections) {
  auto smooth = [](int, int, int k) { return SMOOTH[k]; };
  const std::vector<double> us = {0, 1, 2}, vs = {0, 1, 2};
  Grid g = make_grid(us, vs, smooth);
  Result r;
  convert(g, 1e-6, &r);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.uknots, (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
  // Quadratic in v: the smooth joint reaches order 1, multiplicity 1.
  EXPECT_EQ(r.vknots, (std::vector<double>{0, 0, 1, 2, 2}));
  EXPECT_EQ(r.npv, 4);
  EXPECT_LT(largest_gap(r, us, vs, smooth), 1e-9);
  // Poles are relative to the first.
  EXPECT_EQ(r.surface->rows[0][0][0], 0);
  EXPECT_NEAR(r.origin[2], 0, 1e-12);
}

TEST_F(PatchSurfaceTest, RatioAndCollapsedJoints) {
  // Two cubic segments of one curve, the second traversed twice as fast.
  // x: U on [0, 1]; second segment U = 1 + 2 u: x = 1 + 2 u.
  const double x[8] = {0, 1, 0, 0, 1, 2, 0, 0};
  const double y[8] = {0, 0, 1, 0, 1, 4, 4, 0};  // U^2
  const double zero[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  double breaks[3];
  int orders[1];
  detect_patch_continuity(1, 2, 3, x, y, zero, 1e-6, breaks, orders);
  EXPECT_DOUBLE_EQ(breaks[2], 3);
  EXPECT_EQ(orders[0], 2);
  // A curve whose derivative vanishes at the joint: no usable curve.
  const double flat[8] = {5, 0, 0, 0, 5, 0, 0, 0};
  detect_patch_continuity(1, 2, 3, flat, flat, flat, 1e-6, breaks, orders);
  EXPECT_DOUBLE_EQ(breaks[2], 2);
  EXPECT_EQ(orders[0], 0);
  // A kink with equal derivative lengths keeps the speed.
  const double kx[8] = {0, 1, 0, 0, 1, 0, 0, 0};
  const double ky[8] = {0, 0, 0, 0, 0, 1, 0, 0};
  detect_patch_continuity(1, 2, 3, kx, ky, zero, 1e-6, breaks, orders);
  EXPECT_DOUBLE_EQ(breaks[2], 2);
  EXPECT_EQ(orders[0], 0);
}

TEST_F(PatchSurfaceTest, SingularLocalMatrixIsReported) {
  open_progress();
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double same[4] = {0.5, 0.5, 0.5, 0.5};
  double inverses[16], sums[4];
  int first[1];
  EXPECT_EQ(optimise_continuity(1, 3, 6, knots, same, inverses, sums, first), -1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Warning: continuity calculation matrix inversion failed\n"),
            std::string::npos);
  EXPECT_NE(text.find("Continuity optimisation downgraded for this data\n"), std::string::npos);
}
