// The massage-point fit of a psurface side onto its reference curve and
// target surface, and the writing of a side curve into its surface.
#include "geometry/solidfix/side_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/surface/psurface_iso.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class SideFitTest : public Gcv_test {
 protected:
  void TearDown() override {
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }
};

PSURFACE* nurbs(int du, int dv, int ncols, int nrows, const std::vector<double>& poles, const std::vector<double>& uk,
                const std::vector<double>& vk) {
  const double origin[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(du), static_cast<short>(dv), static_cast<short>(ncols),
                         static_cast<short>(nrows), poles.data(), 0.0, uk.data(), vk.data(), origin, 0, 0, 0, 0, 0, 0,
                         0);
}

// Points of the surface along v = value at n + 1 even steps of u over its
// knot range.
std::vector<double> row_samples(PSURFACE* s, double v, int n = 100) {
  const double u0 = s->uknots[0], u1 = s->uknots[s->ncols + s->degree_u - 2];
  std::vector<double> uv, out(3 * static_cast<std::size_t>(n + 1));
  for (int i = 0; i <= n; ++i) uv.insert(uv.end(), {u0 + (u1 - u0) * i / n, v});
  EXPECT_EQ(eval_psurface_point(s, n + 1, uv.data(), out.data()), 0);
  return out;
}

// The side of form 3 (row 0) as a side curve: absolute points, weights and
// the surface's u knots.
struct Row_side {
  std::vector<double> points, weights, knots;
  int n = 0, p = 0;
};
Row_side first_row(const PSURFACE* s) {
  Row_side r;
  r.n = s->ncols;
  r.p = s->degree_u;
  for (int i = 0; i < r.n; ++i) {
    for (int k = 0; k < 3; ++k) r.points.push_back(s->rows[0][i][k] + s->origin[k]);
    r.weights.push_back(s->rows[0][i][3]);
  }
  r.knots.assign(s->uknots, s->uknots + r.n + r.p - 1);
  return r;
}

PCURVE* row_reference(const PSURFACE* s, int target) {
  PCURVE* curve = nullptr;
  EXPECT_EQ(nsurface_iso_curve(s, 2, 0.0, 1, &curve), 0);
  if (curve && target >= 0) set_pcurve_fix_target(curve, target);
  return curve;
}

// A fin of two rows over the half circle of radius 2 about z (x >= 0 side
// first): row 0 is the cubic Bezier that only approximates the half circle,
// row 1 the same one unit higher.
PSURFACE* half_circle_fin() {
  const double h = 4.0 / 3.0 * 2.0;
  std::vector<double> poles;
  for (int r = 0; r < 2; ++r)
    for (const auto& xy : std::vector<std::array<double, 2>>{{2, 0}, {2, h}, {-2, h}, {-2, 0}})
      poles.insert(poles.end(), {xy[0], xy[1], 1.0 * r, 1.0});
  return nurbs(3, 1, 4, 2, poles, {0, 0, 0, 1, 1, 1}, {0, 1});
}

int add_z_cylinder(Test_block& block, double radius) {
  const double centre[3] = {0, 0, 0}, ref[3] = {1, 0, 0}, axis[3] = {0, 0, 1};
  return block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, radius, centre, ref, axis));
}

TEST_F(SideFitTest, KnotRequestsGrowWithTheDistanceFromTheTarget) {
  const double t = 1e-3;
  struct Case {
    double d;
    int inside, outside;
  };
  for (const Case& c : {Case{0.5 * t, 0, 0}, Case{1.5 * t, 1, 1}, Case{5 * t, 2, 1}, Case{11 * t, 3, 1},
                        Case{101 * t, 5, 4}, Case{2000 * t, 10, 4}}) {
    SCOPED_TRACE(c.d / t);
    EXPECT_EQ(side_fit_knot_request(c.d, t, 1), c.inside);
    EXPECT_EQ(side_fit_knot_request(c.d, t, 0), c.outside);
  }
}

// A side already on its plane: no knots are added and the poles stay.
TEST_F(SideFitTest, ASideOnItsTargetIsWrittenBackWithoutKnots) {
  Test_block block;
  const Brep_fixture_ids ids = add_psurface_beside_plane(block, 0.0);
  auto* s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
  Row_side side = first_row(s);
  const std::vector<double> before = side.points;
  PCURVE* ref = row_reference(s, ids.surfaces[1]);
  ASSERT_EQ(massage_side_curve(block.block(), s, 3, ref, 1, 1e-5, nullptr, nullptr, side.n, side.p,
                               side.knots.data(), side.points.data(), side.weights.data(), 0, 1),
            0);
  EXPECT_EQ(s->ncols, 6);
  for (int i = 0; i < side.n; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s->rows[0][i][k], before[3 * static_cast<std::size_t>(i) + static_cast<std::size_t>(k)], 1e-12);
  free_pcurve(&ref);
}

// The side 0.004 off its plane ends on it within the tolerance (the
// plane's equation y = 0 measures it); its end poles, on the plane from
// the start, are where they were, and the other row has not moved.
TEST_F(SideFitTest, ASideOffItsPlaneIsFittedOntoIt) {
  Test_block block;
  const Brep_fixture_ids ids = add_psurface_beside_plane(block, 0.004);
  auto* s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
  const std::vector<double> far_row = row_samples(s, 1.0);
  Row_side side = first_row(s);
  PCURVE* ref = row_reference(s, ids.surfaces[1]);
  const double t = 1e-5;
  ASSERT_EQ(massage_side_curve(block.block(), s, 3, ref, 1, t, nullptr, nullptr, side.n, side.p, side.knots.data(),
                               side.points.data(), side.weights.data(), 0, 1),
            0);
  const std::vector<double> row = row_samples(s, 0.0);
  double worst = 0;
  for (std::size_t i = 1; i < row.size(); i += 3) worst = std::max(worst, std::fabs(row[i]));
  EXPECT_LE(worst, t);
  EXPECT_NEAR(s->rows[0][0][1], 0.0, 1e-14);
  EXPECT_NEAR(s->rows[0][s->ncols - 1][0], 3.0, 1e-14);
  const std::vector<double> far_after = row_samples(s, 1.0);
  for (std::size_t i = 0; i < far_row.size(); ++i) EXPECT_NEAR(far_after[i], far_row[i], 1e-9);
  free_pcurve(&ref);
}

// The end poles of a clamped cubic lie on the side curve: they go onto
// the target once (their foot on the plane, exactly) and the iterations
// leave them there.
TEST_F(SideFitTest, TheEndPolesOfAClampedCubicGoOntoTheTargetOnce) {
  Test_block block;
  const Brep_fixture_ids ids = add_psurface_beside_plane(block, 0.004);
  auto* s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
  Row_side side = first_row(s);
  // The whole side lifted 0.003 off the plane, its ends included.
  for (int i = 0; i < side.n; ++i) side.points[3 * static_cast<std::size_t>(i) + 1] += 0.003;
  const std::vector<double> lifted = side.points;
  PCURVE* ref = row_reference(s, ids.surfaces[1]);
  ASSERT_EQ(massage_side_curve(block.block(), s, 3, ref, 1, 1e-5, nullptr, nullptr, side.n, side.p, side.knots.data(),
                               side.points.data(), side.weights.data(), 0, 1),
            0);
  for (int end : {0, s->ncols - 1}) {
    const std::size_t j = end == 0 ? 0 : 3 * static_cast<std::size_t>(side.n - 1);
    EXPECT_NEAR(s->rows[0][end][0], lifted[j], 1e-14);
    EXPECT_NEAR(s->rows[0][end][1], 0.0, 1e-14);
    EXPECT_NEAR(s->rows[0][end][2], lifted[j + 2], 1e-14);
  }
  free_pcurve(&ref);
}

// A cubic Bezier cannot follow the half circle: the fit refines it until
// the side lies on the cylinder (radius measured from the axis); at level
// 5 the refinement it asks for (as many knots as half its two distinct
// knots) is refused and the surface stays as it was.
TEST_F(SideFitTest, AFitThatMustRefineDoesSoUnlessItsLevelForbidsIt) {
  const double t = 1e-4;
  for (int level : {1, 5}) {
    SCOPED_TRACE(level);
    Test_block block;
    const int cylinder = add_z_cylinder(block, 2.0);
    PSURFACE* s = half_circle_fin();
    block.add(GCO_PSURFACE, s);
    const std::vector<double> far_row = row_samples(s, 1.0);
    Row_side side = first_row(s);
    const std::vector<double> poles_before = side.points;
    PCURVE* ref = row_reference(s, cylinder);
    const int rc = massage_side_curve(block.block(), s, 3, ref, 1, t, nullptr, nullptr, side.n, side.p,
                                      side.knots.data(), side.points.data(), side.weights.data(), 0, level);
    free_pcurve(&ref);
    if (level == 5) {
      EXPECT_EQ(rc, -1);
      ASSERT_EQ(s->ncols, 4);
      for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s->rows[0][i][k], poles_before[3 * static_cast<std::size_t>(i) + static_cast<std::size_t>(k)]);
      continue;
    }
    ASSERT_EQ(rc, 0);
    EXPECT_GT(s->ncols, 4);
    const std::vector<double> row = row_samples(s, 0.0);
    double worst = 0;
    for (std::size_t i = 0; i < row.size(); i += 3) worst = std::max(worst, std::fabs(std::hypot(row[i], row[i + 1]) - 2.0));
    EXPECT_LE(worst, t);
    const std::vector<double> far_after = row_samples(s, 1.0);
    for (std::size_t i = 0; i < far_row.size(); ++i) EXPECT_NEAR(far_after[i], far_row[i], 1e-9);
  }
}

// The reference curve 0.001 beside the side's plane: with the mark the
// side goes onto the plane, with any other mark onto the reference curve.
TEST_F(SideFitTest, WithoutTheTargetMarkTheSideFollowsTheReferenceCurve) {
  for (int mark : {FIX_TARGET_MARK, 1011}) {
    SCOPED_TRACE(mark);
    Test_block block;
    const Brep_fixture_ids ids = add_psurface_beside_plane(block, 0.0);
    auto* s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
    Row_side side = first_row(s);
    PCURVE* ref = row_reference(s, ids.surfaces[1]);
    ref->origin[1] += 0.001;
    set_edge_curve_id(ref, 2, mark);
    ASSERT_EQ(massage_side_curve(block.block(), s, 3, ref, 1, 1e-6, nullptr, nullptr, side.n, side.p,
                                 side.knots.data(), side.points.data(), side.weights.data(), 0, 1),
              0);
    const double expected = mark == FIX_TARGET_MARK ? 0.0 : 0.001;
    const std::vector<double> row = row_samples(s, 0.0);
    for (std::size_t i = 1; i < row.size(); i += 3) EXPECT_NEAR(row[i], expected, 1e-6);
    free_pcurve(&ref);
  }
}

// A row side of a surface of 8 columns with 3 knots to insert takes
// exactly 11 points; 10 are refused before anything changes.
TEST_F(SideFitTest, WritingASideNeedsAPointForEveryPoleAfterTheKnots) {
  for (int n : {11, 10}) {
    SCOPED_TRACE(n);
    std::vector<double> poles;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 8; ++c) poles.insert(poles.end(), {1.0 * c, 1.0 * r, 0.1 * c * c + r, 1.0});
    PSURFACE* s = nurbs(3, 1, 8, 2, poles, {0, 0, 0, 1, 2, 3, 4, 5, 5, 5}, {0, 1});
    const std::vector<double> far_row = row_samples(s, 1.0);
    const double knots[3] = {0.5, 2.5, 4.5};
    std::vector<double> points, weights(static_cast<std::size_t>(n), 1.0);
    for (int i = 0; i < n; ++i) points.insert(points.end(), {0.5 * i, -1.0, 0.0});
    const int rc = fix_psurf_to_points(s, 3, points.data(), weights.data(), n, knots, 3);
    if (n == 10) {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(s->ncols, 8);
      EXPECT_EQ(s->rows[0][7][0], 7.0);
    } else {
      ASSERT_EQ(rc, 0);
      ASSERT_EQ(s->ncols, 11);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(s->rows[0][i][0], 0.5 * i);
        EXPECT_EQ(s->rows[0][i][1], -1.0);
      }
      const std::vector<double> far_after = row_samples(s, 1.0);
      for (std::size_t i = 0; i < far_row.size(); ++i) EXPECT_NEAR(far_after[i], far_row[i], 1e-9);
    }
    free_psurface(&s);
  }
}

}  // namespace
