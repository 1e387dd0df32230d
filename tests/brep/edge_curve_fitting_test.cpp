// The fitting drivers: the plane and iso-line shortcuts, the tolerance of
// a small arc, a trimmed edge's range, the direction of a use, the dump of
// a fit no attempt makes, the forced fit's warning and the work arrays.
#include "geometry/brep/curves/edge_curve_fitting.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/curves/direct_edge_curves.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/fitting_fixtures.h"
#include "tests/support/geometry/occt_curve_checks.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kO[3] = {0, 0, 0}, kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0}, kZ[3] = {0, 0, 1};

class EdgeCurveFittingTest : public Gcv_test {};

double gap(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The arc of `radius` about `centre` in the plane of the unit axes x and y.
CONIC* arc(const double centre[3], const double x[3], const double y[3], double radius, double a0, double a1) {
  const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  const double orient[9] = {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
  const double local[3] = {centre[0] * x[0] + centre[1] * x[1] + centre[2] * x[2],
                           centre[0] * y[0] + centre[1] * y[1] + centre[2] * y[2],
                           centre[0] * z[0] + centre[1] * z[1] + centre[2] * z[2]};
  return create_conic(CONIC_MODE_ARC, local, radius, a0, a1, orient);
}

using Driver = std::function<int(GCO_block_struct*, int, int, int, double[6], PCURVE**)>;
const Driver kDefault = [](GCO_block_struct* b, int s, int c, int d, double e[6], PCURVE** o) {
  return fit_edge_curve_default(b, s, c, d, e, o);
};

TEST_F(EdgeCurveFittingTest, AConicOnAPlaneIsTheMappedConicAndAnIsoRunItsLine) {
  Test_block block;
  open_progress();
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, kO, kX, kY));
  const double centre[3] = {1, 2, 0};
  const int circle = block.add(GCO_CONIC, arc(centre, kX, kY, 3.0, 0.2, 2.9));
  PCURVE* fitted = nullptr;
  PCURVE* mapped = nullptr;
  double ends[6], mapped_ends[6];
  ASSERT_EQ(fit_edge_curve_default(block.block(), plane, circle, 1, ends, &fitted), 0);
  ASSERT_EQ(edge_curve_to_pcurve(block.block(), plane, circle, 1, mapped_ends, &mapped), 0);
  ASSERT_EQ(fitted->npoints, mapped->npoints);
  for (int k = 0; k < fitted->npoints; ++k)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(fitted->poles[k][c], mapped->poles[k][c]);
  free_pcurve(&fitted);
  free_pcurve(&mapped);
  // A circle of a cylinder at one height: its samples lie on one iso line.
  const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, kO, kX, kZ));
  const double up[3] = {0, 0, 1.5};
  const int ring = block.add(GCO_CONIC, arc(up, kX, kY, 2.0, 0.3, 2.0));
  ASSERT_EQ(fit_edge_curve_default(block.block(), cylinder, ring, 1, ends, &fitted), 0);
  EXPECT_EQ(fitted->degree, 1);
  EXPECT_EQ(fitted->npoints, 2);
  EXPECT_NEAR(fitted->poles[0][0] + fitted->origin[0], 1.5, 1e-9);
  EXPECT_NEAR(fitted->poles[1][1] + fitted->origin[1], 2.0, 1e-9);
  free_pcurve(&fitted);
  EXPECT_EQ(progress_text(), "");
}

TEST_F(EdgeCurveFittingTest, ASmallArcIsFittedToATenthOfItsRadius) {
  // A circle of radius 0.001 on a sphere of radius 0.0015, cut by a slanted
  // plane: at the tolerance 0.01 the general fit works to 0.0001.
  Test_block block;
  const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 0.0015, kO, kX, kZ));
  const double h = std::sqrt(0.0015 * 0.0015 - 0.001 * 0.001);
  const double n[3] = {0.6, 0, 0.8}, x[3] = {0.8, 0, -0.6};
  const double centre[3] = {h * n[0], h * n[1], h * n[2]};
  const int small = block.add(GCO_CONIC, arc(centre, x, kY, 0.001, 0.0, 5.0));
  PCURVE* fitted = nullptr;
  double ends[6];
  ASSERT_EQ(fit_edge_curve_general(block.block(), sphere, small, 1, 0.01, ends, &fitted), 0);
  const double d = occt_checks::curve_on_surface_deviation(block.block(), sphere, small, 1, fitted);
  EXPECT_GE(d, 0);
  EXPECT_LE(d, 1e-4);
  free_pcurve(&fitted);
}

TEST_F(EdgeCurveFittingTest, ATrimmedPcurveIsSampledOverItsTrimRangeByThePcurveDrivers) {
  // Edge 2 of the B-spline patch runs on past its vertices: its trim range
  // is 0.15 to 0.85 of its whole range 0 to 1.
  Test_block block;
  const Brep_fixture_ids ids = add_bspline_patch_sheet(block);
  struct Case {
    const char* name;
    Driver fit;
    double first, last;
  };
  const Case cases[] = {
      {"fit_edge_pcurve_default",
       [](GCO_block_struct* b, int s, int c, int d, double e[6], PCURVE** o) { return fit_edge_pcurve_default(b, s, c, d, e, o); },
       0.15, 0.85},
      {"fit_edge_pcurve_general",
       [](GCO_block_struct* b, int s, int c, int d, double e[6], PCURVE** o) {
         return fit_edge_pcurve_general(b, s, c, d, 1e-4, e, o);
       },
       0.15, 0.85},
      {"fit_edge_curve_default", kDefault, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PCURVE* fitted = nullptr;
    double ends[6];
    ASSERT_EQ(k.fit(block.block(), ids.surfaces[0], ids.curves[2], 1, ends, &fitted), 0);
    EXPECT_EQ(fitted->knots[0], k.first);
    EXPECT_EQ(fitted->knots[fitted->npoints + 1], k.last);
    free_pcurve(&fitted);
  }
  // Another curve type is no pcurve driver's.
  PCURVE* fitted = nullptr;
  double ends[6];
  const int line = block.add(GCO_STRING, create_string(STRING_ITEM_LINE, 0.5, 0.5, 0.0, 1.0, 1.0, 0.0, STRING_ITEM_END));
  EXPECT_EQ(fit_edge_pcurve_default(block.block(), ids.surfaces[0], line, 1, ends, &fitted), -1);
  EXPECT_EQ(fitted, nullptr);
}

TEST_F(EdgeCurveFittingTest, AUseAgainstItsCurveGetsTheFittedCurveReversedAndTheEndsSwapped) {
  Test_block block;
  const Brep_fixture_ids ids = add_elliptic_band_sheet(block);
  const int surface = ids.surfaces[0], ellipse = ids.curves[1];
  PCURVE* along = nullptr;
  double along_ends[6];
  ASSERT_EQ(fit_edge_curve_default(block.block(), surface, ellipse, 1, along_ends, &along), 0);
  ASSERT_EQ(along->degree, 3);
  for (int direction : {0, -1}) {
    SCOPED_TRACE("direction " + std::to_string(direction));
    PCURVE* against = nullptr;
    double ends[6];
    ASSERT_EQ(fit_edge_curve_default(block.block(), surface, ellipse, direction, ends, &against), 0);
    ASSERT_EQ(against->npoints, along->npoints);
    const int last = along->npoints - 1;
    for (int k = 0; k <= last; ++k)
      for (int c = 0; c < 2; ++c) EXPECT_EQ(against->poles[k][c], along->poles[last - k][c]);
    EXPECT_EQ(gap(ends, along_ends + 3), 0);
    EXPECT_EQ(gap(ends + 3, along_ends), 0);
    free_pcurve(&against);
  }
  free_pcurve(&along);
}

TEST_F(EdgeCurveFittingTest, AFitNoAttemptMakesIsDumpedOnlyWhileTheFixDebugSettingIsOn) {
  // A great circle of a sphere that passes a millionth off both its poles:
  // its (u, v) run turns by half a turn in v at each, and no attempt fits
  // it (the failures at two places never make the last attempts force a
  // fit).
  struct Case {
    const char* name;
    const char* value;  // of DEBUG_FIX_SOLID; null unset
    bool dump;
  };
  const Case cases[] = {{"unset", nullptr, false}, {"ON", "ON", true}, {"OFF", "OFF", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Scoped_env env;
    env.assign("DEBUG_FIX_SOLID", k.value);
    Test_block block;
    open_progress();
    const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 3.0, kO, kX, kZ));
    const double tilt = 1e-6 / 3, x[3] = {std::cos(tilt), 0, std::sin(tilt)}, z[3] = {-std::sin(tilt), 0, std::cos(tilt)};
    const int circle = block.add(GCO_CONIC, arc(kO, x, z, 3.0, 0.2, 5.0));
    PCURVE* fitted = nullptr;
    double ends[6];
    EXPECT_EQ(fit_edge_curve_default(block.block(), sphere, circle, 1, ends, &fitted), -1);
    EXPECT_EQ(fitted, nullptr);
    const std::string text = progress_text();
    for (const std::string& line : {std::string("UV\n"), std::string("Curve and surface normal points relative to surface origin\n"),
                                    "Surface " + std::to_string(sphere) + "\n", "Curve " + std::to_string(circle) + "\n"})
      EXPECT_EQ(text.find(line) != std::string::npos, k.dump) << line << text;
    EXPECT_EQ(text.empty(), !k.dump);
  }
}

TEST_F(EdgeCurveFittingTest, AForcedFitIsTakenAndMeasuredWithAWarningWhereItStrays) {
  // The forcing switches make the first attempt take its coarse fit of the
  // band's ellipse: the fit is kept, and a warning names the edge curve
  // with its largest distance at the samples.
  for (bool forced : {false, true}) {
    SCOPED_TRACE(forced ? "forced" : "not forced");
    Test_block block;
    open_progress();
    const Brep_fixture_ids ids = add_elliptic_band_sheet(block);
    run_settings.make_face_force = forced ? 1 : 0;
    force_edge_fit_pass = forced ? 1 : 0;
    PCURVE* fitted = nullptr;
    double ends[6];
    ASSERT_EQ(fit_edge_curve_default(block.block(), ids.surfaces[0], ids.curves[1], 1, ends, &fitted), 0);
    EXPECT_EQ(run_settings.make_face_force, forced ? 1 : 0);
    EXPECT_EQ(force_edge_fit_pass, forced ? 1 : 0);
    const double d = occt_checks::curve_on_surface_deviation(block.block(), ids.surfaces[0], ids.curves[1], 1, fitted);
    const std::string warning = "Warning - forced fit of edge curve " + std::to_string(ids.curves[1]) + ", largest deviation ";
    const std::string text = progress_text();
    EXPECT_EQ(text.find(warning) != std::string::npos, forced) << text;
    if (forced) {
      // One span, far off; its measure is in the warning.
      EXPECT_EQ(fitted->npoints, 4);
      EXPECT_GT(d, 1e-3);
      const double reported = std::stod(text.substr(text.find(warning) + warning.size()));
      EXPECT_GT(reported, 5e-5);
      EXPECT_NEAR(reported, d, 0.1 * d);
    } else {
      EXPECT_LE(d, 1e-4);
    }
    free_pcurve(&fitted);
  }
}

TEST_F(EdgeCurveFittingTest, WorkArraysThatCannotBeHadEndTheFitWithItsMessage) {
  // The band's ellipse on its cylinder: the driver's first allocations are
  // its sixteen arrays.
  for (long skip : {0L, 7L, 15L}) {
    SCOPED_TRACE("array " + std::to_string(skip));
    Test_block block;
    open_progress();
    const Brep_fixture_ids ids = add_elliptic_band_sheet(block);
    const long live = gco_alloc_live();
    PCURVE* fitted = nullptr;
    double ends[6];
    gco_alloc_fail_after(skip);
    EXPECT_EQ(fit_edge_curve_default(block.block(), ids.surfaces[0], ids.curves[1], 1, ends, &fitted), -1);
    gco_alloc_faults_off();
    EXPECT_EQ(fitted, nullptr);
    EXPECT_EQ(gco_alloc_live(), live);
    EXPECT_EQ(progress_text(), "could not allocate enough memory\n");
  }
}

}  // namespace
