// The parameter on a face's (u, v) edge curve nearest a 3D point: points on
// the curve's surface image give back their parameter anywhere along it,
// points off the surface the parameter of the nearest image point, and the
// failures name what could not be evaluated.
#include "geometry/brep/curves/face_edge_points.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/pcurve.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class FaceEdgePointsTest : public Gcv_test {};

// A cubic (u, v) curve across the bicubic sheet (u 0..3, v 0..2), knots
// 0 .. 2 with interior knots at 0.5 and 1.2, origin (0.1, 0.05).
PCURVE* across_sheet() {
  return curve_fixtures::nurbs_pcurve(3,
                                      {{0.1, 0.2, 0, 1},
                                       {0.8, 0.1, 0, 1},
                                       {1.3, 1.1, 0, 1},
                                       {1.9, 0.6, 0, 1},
                                       {2.4, 1.5, 0, 1},
                                       {2.7, 1.8, 0, 1}},
                                      {0, 0, 0, 0.5, 1.2, 2, 2, 2}, {0.1, 0.05, 0});
}

struct Sheet {
  Test_block block;
  int surface = 0;
  PCURVE* curve = nullptr;
  Sheet() {
    surface = block.add(GCO_PSURFACE, surface_fixtures::bicubic_psurface(false));
    curve = across_sheet();
  }
  ~Sheet() { free_pcurve(&curve); }
  std::vector<double> image(double t) {
    double uvw[3] = {0, 0, 0};
    EXPECT_EQ(eval_pcurve(curve, 1, &t, 0, uvw), 0);
    std::vector<double> xyz(3);
    EXPECT_EQ(eval_gco_surface(block.block(), surface, 1, uvw, xyz.data()), 0);
    return xyz;
  }
  double distance(const std::vector<double>& p, double t) {
    const std::vector<double> q = image(t);
    return std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
  }
};

TEST_F(FaceEdgePointsTest, PointsOfTheImageGiveBackTheirParameter) {
  struct Case {
    const char* name;
    double t;
  };
  const Case cases[] = {
      {"first knot", 0},       {"just after the start", 0.0004}, {"inside the first span", 0.31},
      {"on an interior knot", 0.5}, {"inside a middle span", 0.87},  {"inside the last span", 1.63},
      {"just before the end", 1.9993}, {"last knot", 2},
  };
  Sheet sheet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> p = sheet.image(c.t);
    double s = -1;
    ASSERT_EQ(eval_face_edge_points(sheet.block.block(), sheet.surface, sheet.curve, p.data(), &s), 0);
    EXPECT_NEAR(s, c.t, 1e-6);
    EXPECT_LT(sheet.distance(p, s), 1e-7);
  }
}

TEST_F(FaceEdgePointsTest, PointsOffTheSurfaceGiveTheNearestImagePoint) {
  Sheet sheet;
  for (double t : {0.2, 0.75, 1.4}) {
    SCOPED_TRACE(t);
    std::vector<double> p = sheet.image(t);
    p[2] += 0.05;
    p[0] += 0.02;
    double s = -1;
    ASSERT_EQ(eval_face_edge_points(sheet.block.block(), sheet.surface, sheet.curve, p.data(), &s), 0);
    // No parameter of a dense run lies nearer than the answer by more than a
    // thousandth of the point's distance from the surface: the answer comes
    // from the point's foot on the surface, which an offset along the
    // surface's curvature moves a little.
    double nearest = 1e300;
    for (int k = 0; k <= 20000; ++k) nearest = std::min(nearest, sheet.distance(p, 2.0 * k / 20000));
    EXPECT_LT(sheet.distance(p, s), nearest + 1e-3 * std::hypot(0.05, 0.02));
  }
}

TEST_F(FaceEdgePointsTest, FailuresNameWhatCouldNotBeEvaluated) {
  struct Case {
    const char* name;
    bool surface_is_curve;  // the surface slot holds a curve
    bool collapsed;         // every pole of the (u, v) curve at one point
    bool bad_form;          // a form letter the evaluation refuses
    const char* message;
  };
  const Case cases[] = {
      {"not a surface", true, false, false, "Error in evaluation of surface points for face edge\n"},
      {"a curve of one point", false, true, false, "Error in processing of coincident face edge curve points\n"},
      {"a curve that cannot be evaluated", false, false, true, "Error in evaluation of face edge curve points\n"},
  };
  open_progress();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet sheet;
    int surface = sheet.surface;
    if (c.surface_is_curve) surface = sheet.block.add(GCO_PCURVE, across_sheet());
    if (c.collapsed) {
      for (int i = 0; i < sheet.curve->npoints; ++i) {
        sheet.curve->poles[i][0] = 1.0;
        sheet.curve->poles[i][1] = 0.5;
      }
    }
    if (c.bad_form) sheet.curve->form = 'q';
    const double p[3] = {1, 1, 1};
    double s = -7;
    EXPECT_EQ(eval_face_edge_points(sheet.block.block(), surface, sheet.curve, p, &s), -1);
    EXPECT_EQ(s, -7);
    EXPECT_NE(progress_text().find(c.message), std::string::npos) << progress_text();
    if (c.bad_form) sheet.curve->form = 'n';
  }
}

}  // namespace
