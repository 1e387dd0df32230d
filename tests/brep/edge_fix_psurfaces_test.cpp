// Psurface operations of the edge fixes: iso curves fitted onto a surface,
// psurface sides matched, linear directions raised, trims moved onto knots.
#include "geometry/solidfix/edge_fix_psurfaces.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/surface_boxes.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class EdgeFixPsurfacesTest : public Gcv_test {
 protected:
  void TearDown() override {
    fix_debug_flag = 0;
    Gcv_test::TearDown();
  }
};

PSURFACE* nurbs(int du, int dv, int ncols, int nrows, const std::vector<double>& poles, const std::vector<double>& uk,
                const std::vector<double>& vk, const double origin[3] = nullptr) {
  const double zero[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(du), static_cast<short>(dv), static_cast<short>(ncols),
                         static_cast<short>(nrows), poles.data(), 0.0, uk.data(), vk.data(), origin ? origin : zero, 0,
                         0, 0, 0, 0, 0, 0);
}

// Degree 1 in u over the distinct knots 0, 1, 2 (3 columns), 2 rows.
PSURFACE* three_knot_strip() {
  std::vector<double> poles;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) poles.insert(poles.end(), {1.0 * c, 1.0 * r, 0.0, 1.0});
  return nurbs(1, 1, 3, 2, poles, {0, 1, 2}, {0, 1});
}

TEST_F(EdgeFixPsurfacesTest, ValuesNearAKnotSnapOntoIt) {
  PSURFACE* s = three_knot_strip();
  struct Case {
    double value, result;
    int moved;
  };
  for (const Case& c : {Case{1.0005, 1, 1}, Case{0.9995, 1, 1}, Case{1.002, 1.002, 0}, Case{1.9995, 2, 1},
                        Case{0.0005, 0, 1}, Case{0.5, 0.5, 0}}) {
    SCOPED_TRACE(c.value);
    double v = c.value;
    EXPECT_EQ(snap_to_psurface_knot(s, &v, 1, 0.001), c.moved);
    EXPECT_EQ(v, c.result);
  }
  free_psurface(&s);
}

// The cut at the low end at 0.9995 goes to the knot 1 first; the range
// asked for afterwards cannot widen the trimmed surface again.
TEST_F(EdgeFixPsurfacesTest, ATrimNearAKnotCutsAtTheKnot) {
  for (double low : {0.9995, 0.9}) {
    SCOPED_TRACE(low);
    Test_block block;
    const int id = block.add(GCO_PSURFACE, three_knot_strip());
    ASSERT_EQ(trim_surface_to_knot(block.block(), id, 1, 1, low, 2.0), 0);
    double box[4];
    get_psurface_extents(static_cast<PSURFACE*>(block[id].entity), box);
    EXPECT_NEAR(box[0], low == 0.9 ? 0.9 : 1.0, 1e-12);
    EXPECT_NEAR(box[2], 2.0, 1e-12);
  }
  Test_block block;
  const int id = block.add(GCO_PSURFACE, three_knot_strip());
  EXPECT_EQ(trim_surface_to_knot(block.block(), id, 3, 1, 0.9995, 2.0), 0);
  double box[4];
  get_psurface_extents(static_cast<PSURFACE*>(block[id].entity), box);
  EXPECT_EQ(box[0], 0.0);
}

// A bilinear patch raised to degree 3 is a 4 by 4 NURBS patch with the
// knots (a, a, a, b, b, b) in both directions and the same points.
TEST_F(EdgeFixPsurfacesTest, ABilinearPatchIsRaisedToCubic) {
  const std::vector<double> poles = {0, 0, 0, 1, 2, 0, 1, 1, 0, 3, 0.5, 1, 2, 2, 2, 1};
  PSURFACE* s = nurbs(1, 1, 2, 2, poles, {0.5, 2}, {1, 4});
  PSURFACE* raised = nullptr;
  ASSERT_EQ(raise_linear_psurface_degree(s, 3, &raised), 0);
  ASSERT_NE(raised, nullptr);
  EXPECT_EQ(raised->form, 'n');
  EXPECT_EQ(raised->degree_u, 3);
  EXPECT_EQ(raised->degree_v, 3);
  ASSERT_EQ(raised->ncols, 4);
  ASSERT_EQ(raised->nrows, 4);
  EXPECT_EQ(std::vector<double>(raised->uknots, raised->uknots + 6), (std::vector<double>{0.5, 0.5, 0.5, 2, 2, 2}));
  EXPECT_EQ(std::vector<double>(raised->vknots, raised->vknots + 6), (std::vector<double>{1, 1, 1, 4, 4, 4}));
  std::vector<double> uv;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) uv.insert(uv.end(), {0.5 + 1.5 * i / 4, 1 + 3.0 * j / 4});
  std::vector<double> a(75), b(75);
  ASSERT_EQ(eval_psurface_point(s, 25, uv.data(), a.data()), 0);
  ASSERT_EQ(eval_psurface_point(raised, 25, uv.data(), b.data()), 0);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
  EXPECT_EQ(s->degree_u, 1);
  EXPECT_EQ(s->ncols, 2);
  free_psurface(&raised);
  free_psurface(&s);
}

TEST_F(EdgeFixPsurfacesTest, ASurfaceWithoutALinearDirectionIsNotRaised) {
  std::vector<double> poles;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) poles.insert(poles.end(), {1.0 * c, 1.0 * r, 0.1 * c * r, 1.0});
  PSURFACE* s = nurbs(2, 2, 3, 3, poles, {0, 0, 1, 1}, {0, 0, 1, 1});
  PSURFACE* raised = nullptr;
  EXPECT_EQ(raise_linear_psurface_degree(s, 3, &raised), -1);
  EXPECT_EQ(raised, nullptr);
  free_psurface(&s);
}

// Two 6-pole cubic sides whose corners lie 0.005 apart in opposite order:
// the second takes the mirror image of the first's knot spacing and its
// interior poles in reverse order; 0.02 apart nothing changes.
TEST_F(EdgeFixPsurfacesTest, OppositeSidesAreMatchedWhenTheirCornersMeet) {
  for (double gap : {0.005, 0.02}) {
    SCOPED_TRACE(gap);
    Test_block block;
    std::vector<double> p1, p2;
    // First: row 0 (form 3) from (0, 0, 0) to (5, 0, 0), uneven knots.
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 6; ++c) p1.insert(p1.end(), {1.0 * c, 1.0 * r, 0.2 * std::sin(1.0 * c), 1.0});
    const int a = block.add(GCO_PSURFACE, nurbs(3, 1, 6, 2, p1, {0, 0, 0, 0.5, 2, 4, 4, 4}, {0, 1}));
    // Second: its last row (form 4) runs from (5, 0, 0) back to (0, 0, 0),
    // in a frame with its own origin; knots over 10 to 20.
    const double origin[3] = {1, 0, 0};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 6; ++c) {
        // Its end poles on the first side's ends, its interior poles apart.
        const double x = 5.0 - c + (c == 0 ? gap : 0.0) - origin[0];
        const double z = c == 0 || c == 5 ? 0.2 * std::sin(5.0 - c) : 0.5;
        p2.insert(p2.end(), {x, r == 1 ? 0.0 : -1.0, z, 1.0});
      }
    const int b = block.add(GCO_PSURFACE, nurbs(3, 1, 6, 2, p2, {10, 10, 10, 12, 14, 20, 20, 20}, {0, 1}, origin));
    auto* s1 = static_cast<PSURFACE*>(block[a].entity);
    auto* s2 = static_cast<PSURFACE*>(block[b].entity);
    const std::vector<double> old_knots(s2->uknots, s2->uknots + 8);
    const int rc = match_psurf_edges(block.block(), a, 3, b, 4);
    if (gap > 0.01) {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(std::vector<double>(s2->uknots, s2->uknots + 8), old_knots);
      EXPECT_EQ(s2->rows[1][1][2], 0.5);
      continue;
    }
    ASSERT_EQ(rc, 0);
    // k2[7 - i] = 20 - (k1[i] - 0) * 10 / 4 for the interior i.
    const std::vector<double> expected = {10, 20 - 4 * 2.5, 20 - 4 * 2.5, 20 - 2 * 2.5, 20 - 0.5 * 2.5, 20, 20, 20};
    for (int i = 1; i < 7; ++i) EXPECT_NEAR(s2->uknots[i], expected[static_cast<std::size_t>(i)], 1e-12) << i;
    EXPECT_EQ(s2->uknots[0], 10);
    EXPECT_EQ(s2->uknots[7], 20);
    for (int j = 1; j < 5; ++j)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(s2->rows[1][5 - j][k] + origin[k], s1->rows[0][j][k], 1e-12) << j;
    // The end poles stay.
    EXPECT_EQ(s2->rows[1][0][0], 5.0 + gap - origin[0]);
  }
}

// The iso curve's ends: on the curve and the surface nothing is written
// even with the debug flag on; a start 0.002 off the first pole writes
// the distance line with the flag on, and nothing with it off.
TEST_F(EdgeFixPsurfacesTest, FittingAnIsoCurveReportsEndsOffTheCurve) {
  struct Case {
    double lift;
    int flag;
    bool line;
  };
  for (const Case& c : {Case{0.0, 1, false}, Case{0.002, 1, true}, Case{0.002, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.lift) + " flag " + std::to_string(c.flag));
    Test_block block;
    const Brep_fixture_ids ids = add_psurface_beside_plane(block, 0.0);
    auto* s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
    PCURVE* iso = nullptr;
    ASSERT_EQ(nsurface_iso_curve(s, 2, 0.0, 1, &iso), 0);
    double start[3] = {0, 0, c.lift}, end[3] = {3, 0, 0.3 * std::sin(3.0)};
    fix_debug_flag = c.flag;
    progress_switches.debug = 1;
    open_progress();
    double *poles = nullptr, *weights = nullptr, *knots = nullptr;
    int n = 0, nk = 0;
    ASSERT_EQ(fit_iso_curve_to_surface(iso, start, end, block.block(), ids.surfaces[1], 1e-6, &poles, &weights, &n,
                                       &knots, &nk),
              0);
    EXPECT_EQ(progress_text().find("Edge projection end points distance") != std::string::npos, c.line)
        << progress_text();
    EXPECT_EQ(progress_text().find("surface distance"), std::string::npos);
    // The fitted poles lie on the plane, the first on the start point.
    ASSERT_GE(n, 6);
    EXPECT_EQ(nk, n - 6);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(poles[3 * i + 1], 0.0, 1e-6);
    EXPECT_NEAR(poles[2], c.lift, 1e-12);
    EXPECT_EQ(start[2], c.lift);
    gco_free(poles);
    gco_free(weights);
    gco_free(knots);
    free_pcurve(&iso);
  }
}

}  // namespace
