// Psurfaces in Bezier patch form: knots raised to the degree, knots held
// beyond it lowered or moved apart, the Bezier form and the renumbered
// patch form giving one surface, and the merging of narrow patches of a
// ruled band with the error it reports.
#include "geometry/convert/bezier_patch_form.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/surface/psurface_iso.h"
#include "runtime/core/run_state.h"
#include "tests/support/test_env.h"

namespace {
class BezierPatchFormTest : public Gcv_test {};

// A psurface (form 'n') from its poles, row after row, weights 1 unless
// given.
PSURFACE* surface(int du, int dv, int ncols, int nrows, const std::vector<double>& xyz,
                  const std::vector<double>& uk, const std::vector<double>& vk, const std::vector<double>& w = {}) {
  std::vector<double> cells;
  for (int i = 0; i < ncols * nrows; ++i) {
    cells.insert(cells.end(), xyz.begin() + 3 * i, xyz.begin() + 3 * i + 3);
    cells.push_back(w.empty() ? 1.0 : w[static_cast<std::size_t>(i)]);
  }
  const double origin[3] = {0.5, -1, 2};
  return create_psurface(PSURFACE_MODE_NURBS, du, dv, ncols, nrows, cells.data(), 0.0, uk.data(), vk.data(), origin,
                         0, 0, w.empty() ? 0 : 1, 0, 0, 0, 0);
}

// A wavy grid of ncols x nrows poles.
std::vector<double> wavy(int ncols, int nrows) {
  std::vector<double> xyz;
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c) xyz.insert(xyz.end(), {1.0 * c, 1.3 * r, std::sin(c * 1.1 + r * 0.7)});
  return xyz;
}

double gap(PSURFACE* a, const double uv_a[2], PSURFACE* b, const double uv_b[2]) {
  double p[3], q[3];
  EXPECT_EQ(eval_psurface_point(a, 1, uv_a, p), 0);
  EXPECT_EQ(eval_psurface_point(b, 1, uv_b, q), 0);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// The patch-form parameter of a knot value: its patch number plus the
// fraction within the patch.
double renumbered(const std::vector<double>& values, double t) {
  for (std::size_t k = 0; k + 1 < values.size(); ++k)
    if (t <= values[k + 1] || k + 2 == values.size()) return k + (t - values[k]) / (values[k + 1] - values[k]);
  return 0;
}

// Every inner knot of the result held exactly degree times.
void expect_bezier_knots(const PSURFACE* s) {
  for (int dir = 0; dir < 2; ++dir) {
    const int d = dir == 0 ? s->degree_u : s->degree_v, n = dir == 0 ? s->ncols : s->nrows;
    const double* k = dir == 0 ? s->uknots : s->vknots;
    EXPECT_EQ((n - 1) % d, 0);
    for (int i = 0; i < n + d - 1; ++i) EXPECT_EQ(k[i], k[(i / d) * d]) << dir << " " << i;
  }
}

TEST_F(BezierPatchFormTest, BezierAndPatchFormGiveTheSurface) {
  struct Case {
    const char* name;
    int du, dv, ncols, nrows;
    std::vector<double> uk, vk;
    int new_ncols, new_nrows;
    bool rational;
    double tolerance;  // of the forms against the surface
  };
  const Case cases[] = {
      // An inner u knot of multiplicity 1 gains two copies and two columns.
      {"bicubic, single inner knots", 3, 3, 5, 5, {0, 0, 0, 1.5, 3, 3, 3}, {0, 0, 0, 1, 2, 2, 2}, 7, 7, false, 1e-12},
      {"rational bicubic", 3, 3, 5, 5, {0, 0, 0, 1.5, 3, 3, 3}, {0, 0, 0, 1, 2, 2, 2}, 7, 7, true, 1e-12},
      {"quadratic by cubic, a double u knot and two v knots", 2, 3, 5, 6, {0, 0, 1, 1, 2, 2}, {0, 0, 0, 1, 2, 3, 3, 3},
       5, 10, false, 1e-12},
      // Knots within 1e-7 of the range are one breakpoint (the surface
      // moves by as much as the knot).
      {"close knots", 2, 2, 5, 4, {0, 0, 1, 1 + 1e-8, 2, 2}, {0, 0, 1, 2, 2}, 5, 5, false, 1e-7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> w;
    if (c.rational)
      for (int i = 0; i < c.ncols * c.nrows; ++i) w.push_back(1 + 0.2 * (i % 3));
    PSURFACE* s = surface(c.du, c.dv, c.ncols, c.nrows, wavy(c.ncols, c.nrows), c.uk, c.vk, w);
    PSURFACE* bezier = nullptr;
    ASSERT_EQ(bezier_form_psurface(s, &bezier), 0);
    EXPECT_EQ(bezier->ncols, c.new_ncols);
    EXPECT_EQ(bezier->nrows, c.new_nrows);
    EXPECT_EQ(bezier->rational, c.rational ? 1 : 0);
    expect_bezier_knots(bezier);
    int bu = 0, bv = 0;
    std::vector<double> uvals, unums, vvals, vnums;
    PSURFACE* patches = nullptr;
    ASSERT_EQ(psurface_to_patch_form(s, -1, &bu, uvals, unums, &bv, vvals, vnums, &patches), 0);
    EXPECT_EQ(bu, (c.new_ncols - 1) / c.du + 1);
    EXPECT_EQ(bv, (c.new_nrows - 1) / c.dv + 1);
    ASSERT_EQ(static_cast<int>(uvals.size()), bu);
    for (int k = 0; k < bu; ++k) EXPECT_EQ(unums[static_cast<std::size_t>(k)], k);
    EXPECT_EQ(uvals.front(), c.uk.front());
    EXPECT_EQ(uvals.back(), c.uk.back());
    expect_bezier_knots(patches);
    EXPECT_EQ(patches->uknots[patches->ncols + c.du - 2], bu - 1);
    // One surface on a 10 x 10 grid.
    double worst = 0;
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        const double u = c.uk.front() + (c.uk.back() - c.uk.front()) * i / 10;
        const double v = c.vk.front() + (c.vk.back() - c.vk.front()) * j / 10;
        const double at[2] = {u, v};
        const double numbered[2] = {renumbered(uvals, u), renumbered(vvals, v)};
        worst = std::max({worst, gap(s, at, bezier, at), gap(s, at, patches, numbered)});
      }
    EXPECT_LT(worst, c.tolerance);
    free_psurface(&patches);
    free_psurface(&bezier);
    free_psurface(&s);
  }
}

// A cubic u direction whose inner knot 1 is held five times: the two
// extra copies go with their columns when those agree within 0.002 mm
// (0.002 / 25.4 on an inch part); 1 mm apart they move 1% of the way to
// the next knot (2) and are raised to a knot of their own.
TEST_F(BezierPatchFormTest, KnotHeldBeyondTheDegree) {
  struct Case {
    const char* name;
    double apart;
    double units;
    int ncols;                  // after
    std::vector<double> knots;  // after
  };
  const Case cases[] = {
      {"columns within 0.002", 0.0008, 1.0, 7, {0, 0, 0, 1, 1, 1, 2, 2, 2}},
      {"columns 0.0008 apart on an inch part", 0.0008, 25.4, 10, {0, 0, 0, 1, 1, 1, 1.01, 1.01, 1.01, 2, 2, 2}},
      {"columns 1 mm apart", 1.0, 1.0, 10, {0, 0, 0, 1, 1, 1, 1.01, 1.01, 1.01, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_settings.units = c.units;
    // Columns 3, 4 and 5 meet at u = 1: 4 and 5 repeat 3, shifted by
    // `apart` along z.
    const int ncols = 9, nrows = 2;
    std::vector<double> poles;
    for (int r = 0; r < nrows; ++r)
      for (int q = 0; q < ncols; ++q) {
        const int from = q == 4 || q == 5 ? 3 : q;
        poles.insert(poles.end(), {1.0 * from, 1.0 * r, 0.3 * from * from + (q > 3 && from == 3 ? c.apart * (q - 3) : 0)});
      }
    std::vector<double> uk = {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2}, vk = {0, 1}, weights;
    int nc = ncols, nr = nrows;
    ASSERT_EQ(make_bezier_knots(poles, &nc, &nr, 3, 1, uk, vk, weights, 0), 0);
    EXPECT_EQ(nc, c.ncols);
    ASSERT_EQ(uk.size(), c.knots.size());
    for (std::size_t i = 0; i < uk.size(); ++i) EXPECT_NEAR(uk[i], c.knots[i], 1e-12) << i;
    EXPECT_EQ(poles.size(), static_cast<std::size_t>(3 * nc * nr));
  }
  run_settings.units = 1.0;
}

TEST_F(BezierPatchFormTest, ExcessVKnotGoesWithItsRow) {
  // The same along v: rows 2 and 3 meet at v = 1, held three times on a
  // quadratic direction.
  std::vector<double> poles;
  for (int r = 0; r < 6; ++r) {
    const int from = r == 3 ? 2 : r;
    for (int q = 0; q < 3; ++q) poles.insert(poles.end(), {1.0 * q, 1.0 * from, 0.2 * from * q});
  }
  std::vector<double> uk = {0, 0, 1, 1}, vk = {0, 0, 1, 1, 1, 2, 2}, weights;
  int nc = 3, nr = 6;
  ASSERT_EQ(make_bezier_knots(poles, &nc, &nr, 2, 2, uk, vk, weights, 0), 0);
  EXPECT_EQ(nr, 5);
  EXPECT_EQ(vk, (std::vector<double>{0, 0, 1, 1, 2, 2}));
  EXPECT_EQ(poles[3 * 3 * 3 + 1], 4.0);  // row 3 now the old row 4
}

// A ruled band (two pole columns, cubic along v) of ten patches; patches 3
// to 6 are 0.1 long, the others 2, and the narrow ones wave across, one
// way and the other, on column 1.
PSURFACE* ruled_band(double narrow_length) {
  std::vector<double> z{0};
  for (int m = 0; m < 10; ++m) z.push_back(z.back() + (m >= 3 && m <= 6 ? narrow_length : 2.0));
  std::vector<double> xyz, vk{0, 0, 0};
  for (int m = 0; m < 10; ++m)
    for (int i = m == 0 ? 0 : 1; i <= 3; ++i) {
      const double at = z[static_cast<std::size_t>(m)] + (z[static_cast<std::size_t>(m) + 1] - z[static_cast<std::size_t>(m)]) * i / 3;
      const double wave = m >= 3 && m <= 6 && (i == 1 || i == 2) ? (i == 1 ? 0.01 : 0.004) * (m % 2 ? -1 : 1) : 0.0;
      xyz.insert(xyz.end(), {0, 0, at, 1, wave, at});
    }
  for (int m = 1; m < 10; ++m) vk.insert(vk.end(), {1.0 * m, 1.0 * m, 1.0 * m});
  vk.insert(vk.end(), {10, 10, 10});
  return surface(1, 3, 2, 31, xyz, {0, 1}, vk);
}

TEST_F(BezierPatchFormTest, NarrowPatchesOfARuledBandMergeWithTheirError) {
  open_progress();
  PSURFACE* s = ruled_band(0.1);
  int bu = 0, bv = 0;
  std::vector<double> uvals, unums, vvals, vnums;
  PSURFACE* out = nullptr;
  ASSERT_EQ(psurface_to_patch_form(s, 0.5, &bu, uvals, unums, &bv, vvals, vnums, &out), 0);
  // Patches 3 to 6 became one: seven patches.
  EXPECT_EQ(bv, 8);
  EXPECT_EQ(out->nrows, 22);
  EXPECT_EQ(vvals, (std::vector<double>{0, 1, 2, 3, 7, 8, 9, 10}));
  const std::string log = progress_text();
  const std::size_t at = log.find("Tuvrik surface approximation has taken place - max error ");
  ASSERT_NE(at, std::string::npos) << log;
  const double reported = std::stod(log.substr(at + 58));
  // The error measured afresh: the midpoints of the old narrow patches on
  // column 1 against the merged patch, by dense sampling.
  double merged[4][3];
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) merged[i][k] = out->rows[9 + i][1][k];
  double measured = 0;
  for (int m = 3; m <= 6; ++m) {
    double patch[4][3], mid[6];
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) patch[i][k] = s->rows[3 * m + i][1][k];
    de_casteljau(&patch[0][0], 3, 3, 0.5, mid);
    double nearest = 1e9;
    for (int i = 0; i <= 20000; ++i) {
      double p[6];
      de_casteljau(&merged[0][0], 3, 3, i / 20000.0, p);
      nearest = std::min(nearest, std::hypot(p[0] - mid[0], p[1] - mid[1], p[2] - mid[2]));
    }
    measured = std::max(measured, nearest);
  }
  EXPECT_GT(measured, 1e-3);
  EXPECT_NEAR(reported, measured, 2e-6 + 0.05 * measured);
  // Away from the merged patch the band is untouched.
  for (int j = 0; j <= 9; ++j)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(out->rows[j][0][k], s->rows[j][0][k]);
  free_psurface(&out);
  free_psurface(&s);
}

TEST_F(BezierPatchFormTest, BandWithoutNarrowPatchesStaysAndSaysNothing) {
  open_progress();
  PSURFACE* s = ruled_band(2.0);
  int bu = 0, bv = 0;
  std::vector<double> uvals, unums, vvals, vnums;
  PSURFACE* out = nullptr;
  ASSERT_EQ(psurface_to_patch_form(s, 0.5, &bu, uvals, unums, &bv, vvals, vnums, &out), 0);
  EXPECT_EQ(out->nrows, 31);
  EXPECT_EQ(progress_text().find("Tuvrik"), std::string::npos);
  free_psurface(&out);
  free_psurface(&s);
}

TEST_F(BezierPatchFormTest, RefitRefusedLeavesThePlainForm) {
  // A rational band cannot be refitted: the plain patch form, with the
  // info line.
  open_progress();
  PSURFACE* plain = ruled_band(0.1);
  std::vector<double> xyz, w;
  for (int r = 0; r < plain->nrows; ++r)
    for (int c = 0; c < 2; ++c) {
      xyz.insert(xyz.end(), plain->rows[r][c], plain->rows[r][c] + 3);
      w.push_back(1 + 0.1 * (r % 2));
    }
  PSURFACE* s = surface(1, 3, 2, plain->nrows, xyz, {0, 1},
                        std::vector<double>(plain->vknots, plain->vknots + plain->nrows + 2), w);
  int bu = 0, bv = 0;
  std::vector<double> uvals, unums, vvals, vnums;
  PSURFACE* out = nullptr;
  ASSERT_EQ(psurface_to_patch_form(s, 0.5, &bu, uvals, unums, &bv, vvals, vnums, &out), 0);
  EXPECT_EQ(out->nrows, 31);
  EXPECT_EQ(bv, 11);
  EXPECT_NE(progress_text().find("Error in tuvrik refit option\n"), std::string::npos);
  // Grids of more than two columns and rows are not refitted at all.
  std::vector<double> grid = wavy(4, 4), uk = {0, 0, 0, 1, 1, 1}, vk = uk, weights(16, 1.0);
  int nc = 4, nr = 4;
  EXPECT_EQ(refit_narrow_patches(grid, &nc, &nr, 3, 3, uk, vk, weights, 0, 0.5), -1);
  EXPECT_EQ(refit_narrow_patches_v(grid, 4, &nr, 3, vk, weights, 0, 0.5), -1);
  free_psurface(&out);
  free_psurface(&s);
  free_psurface(&plain);
}

TEST_F(BezierPatchFormTest, LargeSurfaceConvertsAsAnyOther) {
  // 101 x 100 poles, quadratic by linear, single inner knots.
  const int ncols = 101, nrows = 100;
  std::vector<double> xyz, uk{0, 0}, vk{0};
  for (int r = 0; r < nrows; ++r)
    for (int c = 0; c < ncols; ++c) xyz.insert(xyz.end(), {0.1 * c, 0.1 * r, std::sin(0.05 * c) * std::cos(0.07 * r)});
  for (int i = 1; i < ncols - 2; ++i) uk.push_back(i);
  uk.insert(uk.end(), {99.0, 99.0});
  for (int i = 1; i < nrows - 1; ++i) vk.push_back(i);
  vk.push_back(99);
  PSURFACE* s = surface(2, 1, ncols, nrows, xyz, uk, vk);
  PSURFACE* bezier = nullptr;
  ASSERT_EQ(bezier_form_psurface(s, &bezier), 0);
  EXPECT_EQ(bezier->ncols, 2 * 99 + 1);
  EXPECT_EQ(bezier->nrows, 100);
  for (double u : {0.0, 13.3, 50.5, 99.0})
    for (double v : {0.0, 41.7, 99.0}) {
      const double at[2] = {u, v};
      EXPECT_LT(gap(s, at, bezier, at), 1e-12);
    }
  free_psurface(&bezier);
  free_psurface(&s);
}

TEST_F(BezierPatchFormTest, KnotInsertionAlongV) {
  // A cubic v direction of one span gains the knot 0.5 twice: the grid
  // keeps its surface.
  std::vector<double> grid = wavy(2, 4), weights(8, 1.0), vk = {0, 0, 0, 1, 1, 1};
  grid.resize(3 * 2 * 6);
  weights.resize(12, 1.0);
  vk.resize(8);
  PSURFACE* before = surface(1, 3, 2, 4, wavy(2, 4), {0, 1}, {0, 0, 0, 1, 1, 1});
  int nrows = 4;
  ASSERT_EQ(insert_knot_v(grid.data(), 2, &nrows, 3, vk.data(), 0, weights.data(), 0.5, 2), 0);
  EXPECT_EQ(nrows, 6);
  EXPECT_EQ(vk, (std::vector<double>{0, 0, 0, 0.5, 0.5, 1, 1, 1}));
  PSURFACE* after = surface(1, 3, 2, 6, grid, {0, 1}, vk);
  for (double u : {0.0, 0.4, 1.0})
    for (double v : {0.0, 0.25, 0.5, 0.9}) {
      const double at[2] = {u, v};
      EXPECT_LT(gap(before, at, after, at), 1e-12);
    }
  free_psurface(&after);
  free_psurface(&before);
}

}  // namespace
