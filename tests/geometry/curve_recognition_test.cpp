// Recognising arcs and straight lines in pcurves.
#include <cmath>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {
// Turns arcs of known radius, sweep and centre into pcurves and recovers them, then feeds in
// hand-written poles and points, to check that arcs and straight lines are recognised within a
// tolerance and other shapes give -1. A returned record is freed before its pointer is reused for
// the next one.
class CurveRecognitionTest : public Gcv_test {};
const double IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The caller frees the result. EXPECT is used since a fatal ASSERT cannot appear in a function
// that returns a value.
PCURVE* arc_pcurve(double r, double a0, double a1, double cx = 0) {
  const double vertex[3] = {cx, 0, 0};
  CONIC* arc = create_conic(CONIC_MODE_ARC, vertex, r, a0, a1, IDENTITY);
  PCURVE* p = nullptr;
  EXPECT_EQ(conic_to_pcurve(arc, &p), 0);
  free_conic(&arc);
  return p;
}
}  // namespace

TEST_F(CurveRecognitionTest, Arcs) {
  PCURVE* quarter = arc_pcurve(10, 0, M_PI / 2, 3);
  CONIC* arc = nullptr;
  ASSERT_EQ(pcurve_to_arc(quarter, 1e-6, &arc), 0);
  EXPECT_NEAR(arc->hmajor, 10, 1e-9);
  EXPECT_NEAR(arc->end_angle, M_PI / 2, 1e-9);
  EXPECT_EQ(arc->start_angle, 0);
  double u = 0, start[3];
  eval_conic(arc, 1, &u, 1, start);
  EXPECT_NEAR(start[0], 13, 1e-9);
  free_conic(&arc);
  free_pcurve(&quarter);
  // A closed circle becomes a full circle.
  PCURVE* circle = arc_pcurve(2, 0, 2 * M_PI);
  ASSERT_EQ(pcurve_to_arc(circle, 1e-6, &arc), 0);
  EXPECT_NEAR(arc->end_angle - arc->start_angle, 2 * M_PI, 1e-12);
  free_conic(&arc);
  free_pcurve(&circle);
  // A tiny nearly closed arc is handled as open.
  const double gap = 0.0008, r = 0.005;
  // A chord of length gap spans 2 asin(gap / 2r), here 2 asin(0.08) or about 0.160, which leaves a
  // sweep near 6.123. The gap of 0.0008 is below the tolerance of 0.001, so the distance between
  // the ends alone would make this arc look closed.
  const double sweep = 2 * M_PI - 2 * std::asin(gap / (2 * r));
  PCURVE* small = arc_pcurve(r, 0, sweep);
  ASSERT_EQ(pcurve_to_arc(small, 0.001, &arc), 0);
  EXPECT_NEAR(arc->end_angle, sweep, 1e-6);
  free_conic(&arc);
  free_pcurve(&small);
  // A wavy cubic and a line are not arcs.
  PCURVE* wavy = nurbs_nets::cubic_curve(8, false);
  EXPECT_EQ(pcurve_to_arc(wavy, 1e-3, &arc), -1);
  free_pcurve(&wavy);
  // Two segments with a corner at (1, 1, 0), refused even at a tolerance of 1.
  PCURVE* line = nurbs_nets::make_pcurve('n', 1, {0, 0, 0, 1, 1, 1, 0, 1, 3, 0, 0, 1}, {0, 1, 2});
  EXPECT_EQ(pcurve_to_arc(line, 1, &arc), -1);
  free_pcurve(&line);
  const double collinear[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  EXPECT_EQ(arc_from_three_points(collinear, &arc), -1);
  const double three[9] = {1, 0, 0, 0, 1, 0, -1, 0, 0};
  ASSERT_EQ(arc_from_three_points(three, &arc), 0);
  EXPECT_NEAR(arc->hmajor, 1, 1e-12);
  EXPECT_NEAR(arc->end_angle, M_PI, 1e-12);
  free_conic(&arc);
}

TEST_F(CurveRecognitionTest, StraightLines) {
  PCURVE* straight = nurbs_nets::make_pcurve('n', 3, {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 1, 3, 3, 3, 1},
                                             {0, 0, 0, 1, 1, 1});
  STRING* s = nullptr;
  ASSERT_EQ(pcurve_is_straight(straight, 1e-9, &s), 0);
  EXPECT_EQ(s->sections[0].npoints, 2);
  EXPECT_EQ(s->sections[0].points[1].x, 3);
  free_string(&s);
  // An inner pole just beyond the end pole, on the line: not straight.
  straight->poles[2][0] = straight->poles[2][1] = straight->poles[2][2] = 3.01;
  EXPECT_EQ(pcurve_is_straight(straight, 1e-9, &s), -1);
  // The pole (2, 2.1, 2) lies 0.1 * sqrt(2/3), about 0.082, off the line x = y = z, so the curve
  // fails at 1e-3 and passes at 0.2.
  straight->poles[2][0] = 2;
  straight->poles[2][1] = 2.1;
  straight->poles[2][2] = 2;
  EXPECT_EQ(pcurve_is_straight(straight, 1e-3, &s), -1);
  EXPECT_EQ(pcurve_is_straight(straight, 0.2, &s), 0);
  free_string(&s);
  free_pcurve(&straight);
}
