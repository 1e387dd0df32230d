// Psurface iso curves agree with the surface at the fixed value, knot
// insertion keeps the surface, and the iso-curve net takes its curves at
// the documented sample indices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/surface/psurface_iso.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {
using namespace surface_fixtures;

// Adds nothing to Gcv_test and only gives the tests a suite name. Being in an unnamed namespace,
// it is still visible to the last test, which stands outside that namespace in the same
// translation unit.
class PsurfaceIso : public Gcv_test {};

// Evaluates each iso curve at the surface's own running parameter, so a curve with the right shape
// but a rescaled or shifted parameter would fail too.
TEST_F(PsurfaceIso, IsoCurvesAgreeWithTheSurface) {
  std::vector<PSURFACE*> surfaces = {static_cast<PSURFACE*>(bicubic_psurface(false)),
                                     static_cast<PSURFACE*>(bicubic_psurface(true)),
                                     static_cast<PSURFACE*>(collapsed_row_psurface()),
                                     static_cast<PSURFACE*>(bilinear_psurface_s())};
  for (PSURFACE* s : surfaces) {
    // Laid out as u min, v min, u max, v max. Without stored knots the range counts unit spans
    // from 0, so a cubic direction with 4 columns runs from 0 to 1.
    double box[4] = {0, 0, double(s->ncols - s->degree_u), double(s->nrows - s->degree_v)};
    if (s->form == 'n') {
      // Knots are stored without the extra end repeats, ncols + degree_u - 1 of them, which makes
      // ncols + degree_u - 2 the last index. A cubic with 14 columns has 16 knots, the last at
      // index 15.
      box[0] = s->uknots[0], box[2] = s->uknots[s->ncols + s->degree_u - 2];
      box[1] = s->vknots[0], box[3] = s->vknots[s->nrows + s->degree_v - 2];
    }
    for (int dir = 1; dir <= 2; ++dir) {
      // The fractions 0 and 1 put the iso curve on the surface's boundary, the other two inside
      // it.
      for (double f : {0.0, 0.37, 0.5, 1.0}) {
        PCURVE* c = nullptr;
        ASSERT_EQ(psurface_iso_curve(s, dir, f, 1, &c), 0);
        ASSERT_NE(c, nullptr);
        // Direction 1 holds u fixed and the curve runs along v; direction 2 swaps the roles.
        const double fixed = dir == 1 ? box[0] + f * (box[2] - box[0]) : box[1] + f * (box[3] - box[1]);
        for (double g : {0.0, 0.21, 0.66, 1.0}) {
          const double run = dir == 1 ? box[1] + g * (box[3] - box[1]) : box[0] + g * (box[2] - box[0]);
          // The surface evaluator takes u first whichever parameter is fixed, so the pair is put
          // back in that order.
          const double uv[2] = {dir == 1 ? fixed : run, dir == 1 ? run : fixed};
          double sp[3], cp[3];
          ASSERT_EQ(eval_psurface_point(s, 1, uv, sp), 0);
          ASSERT_EQ(eval_pcurve(c, 1, &run, 0, cp), 0);
          for (int k = 0; k < 3; ++k) EXPECT_NEAR(cp[k], sp[k], 1e-12) << s->form << dir << f << g;
        }
        free_pcurve(&c);
      }
    }
    free_psurface(&s);
  }
}

// Both functions describe the same start point but split it differently. With origin x 1 and first
// pole x 10, the first keeps 1 and 10, while the second moves the pole into the origin, giving 11
// and 0.
TEST_F(PsurfaceIso, OriginOfTheTwoForms) {
  auto* s = static_cast<PSURFACE*>(bilinear_psurface_s());
  s->origin[0] = 1, s->origin[1] = 2, s->origin[2] = 3;
  // Rows are indexed by v, then u, then coordinate, so this is the start of the curve at v = 0
  // that both calls extract.
  s->rows[0][0][0] = 10;
  PCURVE* b = nullptr;
  ASSERT_EQ(bsurface_iso_curve(s, 2, 0, 0, &b), 0);
  EXPECT_EQ(b->origin[0], 1);
  EXPECT_EQ(b->poles[0][0], 10);
  PCURVE* n = nullptr;
  ASSERT_EQ(nsurface_iso_curve(s, 2, 0, 0, &n), 0);
  EXPECT_EQ(n->origin[0], 11);
  EXPECT_EQ(n->origin[1], 2);
  EXPECT_EQ(n->poles[0][0], 0);
  free_pcurve(&b);
  free_pcurve(&n);
  // A rational surface's first column is copied exactly, weights included.
  auto* r = static_cast<PSURFACE*>(bicubic_psurface(true));
  PCURVE* c = nullptr;
  ASSERT_EQ(nsurface_iso_curve(r, 1, 0.0, 0, &c), 0);
  // A curve at fixed u has one pole per surface row, and index 3 of a pole is its weight. The
  // comparison is exact, so even a rounding error from blending columns would show.
  for (int j = 0; j < r->nrows; ++j) EXPECT_EQ(c->poles[j][3], r->rows[j][0][3]);
  free_pcurve(&c);
  free_psurface(&r);
  free_psurface(&s);
}

TEST_F(PsurfaceIso, KnotInsertionKeepsTheSurface) {
  auto* s = static_cast<PSURFACE*>(bicubic_psurface(true));
  const int nc = s->ncols, nr = s->nrows, p = s->degree_u, times = 3;
  // Row layout: the rows along u.
  std::vector<double> poles(3 * nr * (nc + times)), w(nr * (nc + times));
  for (int j = 0; j < nr; ++j)
    for (int i = 0; i < nc; ++i) {
      // Packed with the old row length nc, although the buffer already has room for the added
      // columns. After the insertion the rows lie along entries apart, so later reads use j *
      // along + i.
      for (int k = 0; k < 3; ++k) poles[3 * (j * nc + i) + k] = s->rows[j][i][k];
      w[j * nc + i] = s->rows[j][i][3];
    }
  std::vector<double> knots(s->uknots, s->uknots + nc + p - 1);
  knots.resize(nc + p - 1 + times);
  int along = nc;
  ASSERT_EQ(insert_knot(poles.data(), &along, nr, p, knots.data(), 1, w.data(), 1.5, times), 0);
  ASSERT_EQ(along, nc + times);
  int at = 0;
  // Three insertions give four knots at 1.5 because the fixture already has one there. That is one
  // more than the degree, so the surface is split into separate pieces at this value.
  for (int i = 0; i < along + p - 1; ++i) at += std::fabs(knots[i] - 1.5) < 1e-15;
  EXPECT_EQ(at, 4);
  // Rebuild a surface from the new grid and compare.
  std::vector<double> flat;
  for (int j = 0; j < nr; ++j)
    for (int i = 0; i < along; ++i)
      flat.insert(flat.end(), {poles[3 * (j * along + i)], poles[3 * (j * along + i) + 1],
                               poles[3 * (j * along + i) + 2], w[j * along + i]});
  PSURFACE* t = create_psurface(PSURFACE_MODE_NURBS, short(p), s->degree_v, short(along),
                                short(nr), flat.data(), 0.0, knots.data(), s->vknots, s->origin,
                                short(0), short(0), short(1), short(0), short(0), short(0),
                                short(0));
  ASSERT_NE(t, nullptr);
  // The same insertion in the block layout.
  std::vector<double> bp(3 * nr * (nc + times)), bw(nr * (nc + times));
  for (int i = 0; i < nc; ++i)
    for (int j = 0; j < nr; ++j) {
      // Here a block holds the nr poles of one column, so the stride stays nr and added columns
      // become whole new blocks.
      for (int k = 0; k < 3; ++k) bp[3 * (i * nr + j) + k] = s->rows[j][i][k];
      bw[i * nr + j] = s->rows[j][i][3];
    }
  std::vector<double> bk(s->uknots, s->uknots + nc + p - 1);
  bk.resize(nc + p - 1 + times);
  int balong = nc;
  ASSERT_EQ(insert_knot_in_blocks(bp.data(), nr, &balong, p, bk.data(), 1, bw.data(), 1.5, times), 0);
  // The two layouts are transposes of each other, hence i * nr + j against j * along + i.
  for (int i = 0; i < balong; ++i)
    for (int j = 0; j < nr; ++j)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(bp[3 * (i * nr + j) + k], poles[3 * (j * along + i) + k], 1e-14);
  // The u values lie on both sides of the split and exactly on it, where the evaluator has to cope
  // with the repeated knot.
  for (double u : {0.1, 1.2, 1.5, 2.4, 3.0})
    for (double v : {0.0, 0.7, 1.6}) {
      const double uv[2] = {u, v};
      double a[3], b[3];
      ASSERT_EQ(eval_psurface_point(s, 1, uv, a), 0);
      ASSERT_EQ(eval_psurface_point(t, 1, uv, b), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << u << "," << v;
    }
  free_psurface(&t);
  free_psurface(&s);
}

// Every third distinct knot gets a u curve, and the last one is added even though 11 is no
// multiple of 3. Both rows are straight lines along u, so they call for no further samples.
TEST_F(PsurfaceIso, IsoNetSampleIndices) {
  // 12 distinct u knots (cubic, 14 columns), two rows of degree 1.
  std::vector<double> uk = {0, 0, 0};
  for (int i = 1; i <= 10; ++i) uk.push_back(i);
  uk.insert(uk.end(), {11, 11, 11});
  std::vector<double> poles;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 14; ++i) poles.insert(poles.end(), {double(i), double(j), 0.1 * i * j, 1});
  const double vk[2] = {0, 1}, o[3] = {0, 0, 0};
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, short(3), short(1), short(14), short(2),
                                poles.data(), 0.0, uk.data(), vk, o, short(0), short(0), short(0),
                                short(0), short(0), short(0), short(0));
  ASSERT_EQ(build_psurface_iso_cache(s), 0);
  ASSERT_NE(s->cache, nullptr);
  ASSERT_EQ(s->cache->nu_curves, 12);
  std::vector<int> made;
  for (int i = 0; i < 12; ++i)
    if (s->cache->u_curves[i]) made.push_back(i);
  EXPECT_EQ(made, (std::vector<int>{0, 3, 6, 9, 11}));
  EXPECT_NEAR(s->cache->u_params[0], 0.001, 1e-15);
  // End samples are pulled inwards by a thousandth of the end span: 0.999 * 11 + 0.001 * 10 =
  // 10.999, and at the start 0.999 * 0 + 0.001 * 1 = 0.001.
  EXPECT_NEAR(s->cache->u_params[11], 0.999 * 11 + 0.001 * 10, 1e-12);
  // The v direction has just two distinct knots, 0 and 1, and both get a curve.
  EXPECT_NE(s->cache->v_curves[0], nullptr);
  EXPECT_NE(s->cache->v_curves[1], nullptr);
  free_psurface(&s);

  // Rows that zigzag: a curve along u needs more samples than it has
  // knots, so the skipped u curves 1, 2, 4, 5, 7, 8 and 10 are added.
  poles.clear();
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 14; ++i) poles.insert(poles.end(), {double(i), i % 2 ? 4.0 : -4.0, double(j), 1});
  s = create_psurface(PSURFACE_MODE_NURBS, short(3), short(1), short(14), short(2), poles.data(),
                      0.0, uk.data(), vk, o, short(0), short(0), short(0), short(0), short(0),
                      short(0), short(0));
  ASSERT_EQ(build_psurface_iso_cache(s), 0);
  made.clear();
  for (int i = 0; i < 12; ++i)
    if (s->cache->u_curves[i]) made.push_back(i);
  // The five curves of the straight case plus the seven added ones make twelve, one per distinct
  // knot.
  EXPECT_EQ(made.size(), 12u);
  free_psurface(&s);
}

}  // namespace

#include "gco/model/gco_alloc.h"

namespace {
// An iso curve that the constructor cannot allocate is a failure, not a
// success with no curve.
TEST_F(PsurfaceIso, ConstructorFailureIsAFailure) {
  auto* s = static_cast<PSURFACE*>(bicubic_psurface(false));
  // Starts as a non-null dummy, so the null check below passes only if the call itself clears the
  // output.
  PCURVE* c = reinterpret_cast<PCURVE*>(&c);
  // Armed after the surface is built, so the failure strikes inside the iso curve call, and
  // switched off right after it so that later allocations are unaffected.
  gco_alloc_fail_after(0, 100);
  const int rc = nsurface_iso_curve(s, 1, 0.7, 0, &c);
  gco_alloc_faults_off();
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(c, nullptr);
  free_psurface(&s);
}
}  // namespace

TEST_F(PsurfaceIso, CurveKnotInsertionTakesPolesOfOneToThreeCoordinates) {
  // A rational quadratic of four poles (knots stored without the end
  // repeats: 0 0 1 2 2), once as plane points and once as space points.
  const double plane[8] = {0, 0, 1, 2, 3, 2, 4, 0};
  const double weights[4] = {1, 0.5, 2, 1};
  const int p = 2, n = 4, times = 2;
  std::vector<double> xy(plane, plane + 8), xyz, w2(weights, weights + n), w3(weights, weights + n);
  // Space points are the plane points lifted to a constant z of 7. Insertion blends neighbouring
  // poles with factors that sum to one, so z must stay 7 whatever the weights.
  for (int i = 0; i < n; ++i) xyz.insert(xyz.end(), {plane[2 * i], plane[2 * i + 1], 7.0});
  xy.resize(2 * (n + times));
  xyz.resize(3 * (n + times));
  w2.resize(n + times);
  w3.resize(n + times);
  // Four poles of degree 2 need 4 + 2 - 1 = 5 stored knots.
  std::vector<double> k2 = {0, 0, 1, 2, 2}, k3 = k2;
  k2.resize(k2.size() + times);
  k3.resize(k3.size() + times);
  int c2 = n, c3 = n;
  ASSERT_EQ(insert_bspline_knot(xy.data(), &c2, p, k2.data(), 1, w2.data(), 2, 0.5, times), 0);
  ASSERT_EQ(insert_bspline_knot(xyz.data(), &c3, p, k3.data(), 1, w3.data(), 3, 0.5, times), 0);
  ASSERT_EQ(c2, n + times);
  ASSERT_EQ(c3, n + times);
  // Knots depend on neither the poles nor their coordinate count, so both runs must give identical
  // vectors.
  EXPECT_EQ(k2, k3);
  for (int i = 0; i < c2; ++i) {
    EXPECT_NEAR(xy[2 * i], xyz[3 * i], 1e-14) << i;
    EXPECT_NEAR(xy[2 * i + 1], xyz[3 * i + 1], 1e-14) << i;
    EXPECT_NEAR(xyz[3 * i + 2], 7.0, 1e-13) << i;
    EXPECT_NEAR(w2[i], w3[i], 1e-14) << i;
  }
  int none = n;
  // Four coordinates per pole are refused, and the caller's pole count must be left as it was.
  EXPECT_EQ(insert_bspline_knot(xyz.data(), &none, p, k3.data(), 0, nullptr, 4, 0.5, 1), -1);
  EXPECT_EQ(none, n);
}
