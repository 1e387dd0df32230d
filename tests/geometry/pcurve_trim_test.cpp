// Trimming pcurves to their trim range: the cut keeps the shape of the used
// part, rebuilds the knot vector from 0, and refuses ranges that leave
// nothing.
#include "geometry/eval/pcurve_trim.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/pcurve.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

using curve_fixtures::nurbs_pcurve;
using curve_fixtures::pcurve_knots;

namespace {

// A cubic of five poles with one interior knot at 1 (range 0 to 2).
PCURVE* sample_cubic(short trim_flag, double s, double t, short rational = 0) {
  return nurbs_pcurve(3, {{0, 0, 0, 1}, {1, 2, 0, 0.5}, {2, -1, 1, 1}, {3, 3, 0, 2}, {4, 0, 2, 1}},
                      {0, 0, 0, 1, 2, 2, 2}, {10, 20, 30}, trim_flag, {s, t}, rational);
}

std::vector<double> point_at(PCURVE* curve, double t) {
  std::vector<double> p(3);
  EXPECT_EQ(eval_pcurve(curve, 1, &t, 0, p.data()), 0) << "at " << t;
  return p;
}

void expect_near_points(const std::vector<double>& a, const std::vector<double>& b,
                        const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << what << " coordinate " << i;
}

}  // namespace

class PcurveTrimTest : public Gcv_test {};

TEST_F(PcurveTrimTest, CutKeepsTheShapeOfTheTrimmedPart) {
  struct Case {
    double s, t;
    short rational;
    int poles;  // pole count after the cut
  };
  const Case cases[] = {
      {0.2, 0.7, 0, 4},  // inside one span: a single Bezier piece
      {0.5, 1.5, 0, 5},  // across the interior knot
      {0.0, 1.2, 0, 5},  // the end only
      {0.8, 2.0, 0, 5},  // the start only
      {0.3, 1.6, 1, 5},  // rational
  };
  for (const Case& c : cases) {
    PCURVE* original = sample_cubic(0, 0, 2, c.rational);
    PCURVE* curve = sample_cubic(1, c.s, c.t, c.rational);
    ASSERT_EQ(trim_pcurve(&curve), 0);
    const std::string what = "trim " + std::to_string(c.s) + " to " + std::to_string(c.t);
    EXPECT_EQ(curve->form, 'n');
    EXPECT_EQ(curve->trim_flag, 0);
    EXPECT_EQ(curve->npoints, c.poles) << what;
    const std::vector<double> knots = pcurve_knots(curve);
    EXPECT_DOUBLE_EQ(knots.front(), 0.0) << what;
    EXPECT_NEAR(knots.back(), c.t - c.s, 1e-12) << what;
    EXPECT_EQ(curve->extents[0], 0.0);
    EXPECT_EQ(curve->extents[1], knots.back());
    for (double f : {0.0, 0.25, 0.5, 0.9, 1.0}) {
      const double u = f * (c.t - c.s);
      expect_near_points(point_at(curve, u), point_at(original, c.s + u), what);
    }
    free_pcurve(&curve);
    free_pcurve(&original);
  }
}

TEST_F(PcurveTrimTest, RangeInsideOneSpanGivesOneBezierPiece) {
  PCURVE* curve = sample_cubic(1, 0.25, 0.75);
  ASSERT_EQ(trim_pcurve(&curve), 0);
  EXPECT_EQ(pcurve_knots(curve), (std::vector<double>{0, 0, 0, 0.5, 0.5, 0.5}));
  free_pcurve(&curve);
}

TEST_F(PcurveTrimTest, RangeAtTheEndKnotsOnlyClearsTheFlag) {
  // Closer to the end knots than 1e-10 of the range.
  PCURVE* curve = sample_cubic(1, 1e-11, 2.0 - 1e-11);
  GCO_POLE* poles = curve->poles;
  ASSERT_EQ(trim_pcurve(&curve), 0);
  EXPECT_EQ(curve->trim_flag, 0);
  EXPECT_EQ(curve->poles, poles);
  EXPECT_EQ(pcurve_knots(curve), (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
  free_pcurve(&curve);
}

TEST_F(PcurveTrimTest, TinyStartTrimMovesTheFirstPoleWithoutAKnot) {
  // 5e-8 of the range after the first knot: below a tenth of 1e-6, above 1e-10.
  PCURVE* curve = sample_cubic(1, 1e-7, 2.0);
  ASSERT_EQ(trim_pcurve(&curve), 0);
  EXPECT_EQ(curve->npoints, 5);
  // The first leg is moved by p (s - k0) / (k[p] - k0) = 3e-7 of its length.
  EXPECT_NEAR(curve->poles[0][0], 3e-7 * 1.0, 1e-15);
  EXPECT_NEAR(curve->poles[0][1], 3e-7 * 2.0, 1e-15);
  const std::vector<double> knots = pcurve_knots(curve);
  ASSERT_EQ(knots.size(), 7u);
  EXPECT_DOUBLE_EQ(knots[3], 1.0 - 1e-7);
  free_pcurve(&curve);
}

TEST_F(PcurveTrimTest, CutJustBeforeAKnotLeavesNoSliverSpan) {
  PCURVE* original = sample_cubic(0, 0, 2);
  // 5e-7 of the range (2) before the interior knot at 1: the cut is made at
  // the knot and the piece after it extended back to the parameter.
  const double s = 1.0 - 1e-6;
  PCURVE* curve = sample_cubic(1, s, 2.0);
  ASSERT_EQ(trim_pcurve(&curve), 0);
  EXPECT_EQ(curve->npoints, 4);
  const std::vector<double> knots = pcurve_knots(curve);
  const double length = 2.0 - s;
  ASSERT_EQ(knots.size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(knots[i], 0.0);
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(knots[i], length, 1e-12);
  for (double u : {1.0 - s, 1.5 - s, length})
    expect_near_points(point_at(curve, u), point_at(original, s + u), "after the knot");
  free_pcurve(&curve);
  free_pcurve(&original);
}

TEST_F(PcurveTrimTest, SplitBeyondTheEndExtendsTheEndPiece) {
  // A straight line of degree 1 stays straight when extended.
  std::vector<double> poles = {0, 0, 0, 1, 2, 0};
  std::vector<double> knots = {0, 1};
  std::vector<double> weights;
  int count = 2;
  ASSERT_EQ(split_bspline_at_param(poles, count, 1, knots, 0, weights, 3, 1.5, 1), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(knots, (std::vector<double>{0, 1.5}));
  EXPECT_EQ(poles, (std::vector<double>{0, 0, 0, 1.5, 3, 0}));
  EXPECT_EQ(split_bspline_at_param(poles, count, 1, knots, 0, weights, 3, 0.0, 1), -1);
  EXPECT_EQ(split_bspline_at_param(poles, count, 1, knots, 0, weights, 3, 1.5, 2), -1);
}

TEST_F(PcurveTrimTest, FormsWithoutKnotsGetUniformKnotsFirst) {
  const std::vector<double> poles = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1, 3, 1, 0, 1};
  PCURVE* bezier = create_pcurve(PCURVE_MODE_BEZIER, 3, 4, poles.data());
  PCURVE* original = create_pcurve(PCURVE_MODE_BEZIER, 3, 4, poles.data());
  ASSERT_NE(bezier, nullptr);
  bezier->trim_flag = 1;
  bezier->extents[0] = 0.5;
  bezier->extents[1] = 1.0;
  ASSERT_EQ(trim_pcurve(&bezier), 0);
  EXPECT_EQ(bezier->form, 'n');
  expect_near_points(point_at(bezier, 0.25), point_at(original, 0.75), "bezier");
  free_pcurve(&bezier);
  free_pcurve(&original);
}

TEST_F(PcurveTrimTest, RangesThatLeaveNothingAreRefused) {
  struct Case {
    double s, t;
    const char* message;
  };
  const Case cases[] = {
      {2.0, 2.0, "Error in trim - parametric extent too small\nExtent from 2.000000 to 2.000000\n"},
      {3.0, 4.0, "Error in curve definition - trim value outside curve range\n"},
  };
  for (const Case& c : cases) {
    open_progress();
    PCURVE* curve = sample_cubic(1, c.s, c.t);
    EXPECT_EQ(trim_pcurve(&curve), -1);
    EXPECT_EQ(progress_text(), c.message);
    EXPECT_EQ(curve->npoints, 5);
    EXPECT_EQ(pcurve_knots(curve), (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
    free_pcurve(&curve);
  }
}
