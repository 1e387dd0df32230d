// Curve intersections in both orders of the curves: lines, circles and
// pcurves, with the refinement from a start point and the line convergence.
#include "geometry/eval/curve_intersection.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {
class CurveIntersectionTest : public Gcv_test {};
const double IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The curve's own parameter is the angle in radians, so the defaults give a full turn and narrower
// limits give an arc of the same circle.
CONIC* circle(double cx, double cy, double r, double a0 = 0, double a1 = 2 * M_PI) {
  const double vertex[3] = {cx, cy, 0};
  return create_conic(CONIC_MODE_ARC, vertex, r, a0, a1, IDENTITY);
}
STRING* line(double x0, double y0, double x1, double y1) {
  return create_string(STRING_ITEM_LINE, x0, y0, 0.0, x1, y1, 0.0, STRING_ITEM_END);
}

// Takes the result of one intersect_curves call and frees its arrays. Entry i of a and entry i of
// b belong to the same intersection. A copy would free the arrays twice, and filling the same
// object again would lose the first pair, so each call in these tests has its own. With no
// intersection both pointers stay null.
struct Hits {
  int count = 0;
  double* a = nullptr;
  double* b = nullptr;
  ~Hits() {
    gco_free(a);
    gco_free(b);
  }
  // Sorting whole pairs by the first parameter removes any dependence on the order in which hits
  // were found, while each a stays with its b.
  std::vector<std::pair<double, double>> sorted() const {
    std::vector<std::pair<double, double>> v;
    for (int i = 0; i < count; ++i) v.push_back({a[i], b[i]});
    std::sort(v.begin(), v.end());
    return v;
  }
};

// The point of a curve at its own parameter.
std::vector<double> at(void* c, int type, double t) {
  double out[6] = {};
  if (type == GCO_CONIC) eval_conic(static_cast<CONIC*>(c), 1, &t, 0, out);
  if (type == GCO_PCURVE) eval_pcurve(static_cast<PCURVE*>(c), 1, &t, 0, out);
  if (type == GCO_STRING) {
    const STRING_SECTION& s = static_cast<STRING*>(c)->sections[0];
    out[0] = s.points[0].x + t * (s.points[1].x - s.points[0].x);
    out[1] = s.points[0].y + t * (s.points[1].y - s.points[0].y);
    out[2] = s.points[0].z + t * (s.points[1].z - s.points[0].z);
  }
  return {out[0], out[1], out[2]};
}

// Comparing places, not parameters, checks a hit without knowing where it should be: both curves
// must pass through the same point at the parameters reported for them.
void expect_same_point(void* a, int ta, double pa, void* b, int tb, double pb,
                       const std::string& what) {
  const std::vector<double> p = at(a, ta, pa), q = at(b, tb, pb);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-6) << what;
}
}  // namespace

TEST_F(CurveIntersectionTest, StraightStrings) {
  // The diagonals a and b of a square cross at (1,1), halfway along both. Line a extended would
  // meet the line of c at (5,5), which lies beyond the ends of both, so no hit may be reported.
  STRING* a = line(0, 0, 2, 2);
  STRING* b = line(0, 2, 2, 0);
  STRING* c = line(5, 0, 5, 1);
  Hits h;
  ASSERT_EQ(intersect_curves(a, GCO_STRING, b, GCO_STRING, 1e-6, &h.count, &h.a, &h.b), 0);
  ASSERT_EQ(h.count, 1);
  EXPECT_NEAR(h.a[0], 0.5, 1e-12);
  EXPECT_NEAR(h.b[0], 0.5, 1e-12);
  Hits none;
  ASSERT_EQ(intersect_curves(a, GCO_STRING, c, GCO_STRING, 1e-6, &none.count, &none.a, &none.b), 0);
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.a, nullptr);
  free_string(&a);
  free_string(&b);
  free_string(&c);
}

TEST_F(CurveIntersectionTest, LineThroughACircleInBothOrders) {
  CONIC* c = circle(1, 1, 2);
  // The line runs through the centre and meets the circle at x = -1 and x = 3. On the string, 8
  // long from x = -3, these are the parameters 0.25 and 0.75.
  STRING* s = line(-3, 1, 5, 1);
  Hits h1, h2;
  ASSERT_EQ(intersect_curves(c, GCO_CONIC, s, GCO_STRING, 1e-6, &h1.count, &h1.a, &h1.b), 0);
  ASSERT_EQ(intersect_curves(s, GCO_STRING, c, GCO_CONIC, 1e-6, &h2.count, &h2.a, &h2.b), 0);
  ASSERT_EQ(h1.count, 2);
  ASSERT_EQ(h2.count, 2);
  const auto first = h1.sorted();
  // The hits are opposite each other, so their angles differ by pi. This holds whether the one at
  // x = 3 is reported as 0 or as 2 pi.
  EXPECT_NEAR(std::fabs(first[1].first - first[0].first), M_PI, 1e-6);
  for (int i = 0; i < 2; ++i) {
    expect_same_point(c, GCO_CONIC, h1.a[i], s, GCO_STRING, h1.b[i], "circle first");
    expect_same_point(s, GCO_STRING, h2.a[i], c, GCO_CONIC, h2.b[i], "string first");
  }
  // With the string first, its parameters come back in a and the circle's in b. Exchanging them
  // puts the circle's angle first again, so both lists sort by the same key and can be compared
  // entry by entry.
  std::vector<std::pair<double, double>> swapped;
  for (int i = 0; i < 2; ++i) swapped.push_back({h2.b[i], h2.a[i]});
  std::sort(swapped.begin(), swapped.end());
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(swapped[i].first, first[i].first, 1e-6);
    EXPECT_NEAR(swapped[i].second, first[i].second, 1e-6);
  }
  free_conic(&c);
  free_string(&s);
}

TEST_F(CurveIntersectionTest, CirclesAndPcurvesBySampling) {
  CONIC* a = circle(0, 0, 2);
  CONIC* b = circle(2, 0, 2);
  Hits h;
  ASSERT_EQ(intersect_curves(a, GCO_CONIC, b, GCO_CONIC, 1e-6, &h.count, &h.a, &h.b), 0);
  ASSERT_EQ(h.count, 2);  // each found once
  for (int i = 0; i < 2; ++i)
    expect_same_point(a, GCO_CONIC, h.a[i], b, GCO_CONIC, h.b[i], "two circles");
  // A pcurve crossing a circle, in both orders, and another pcurve.
  PCURVE* wave = nurbs_nets::make_pcurve('n', 3, {-3, -1, 0, 1, -1, 2, 0, 1, 1, -2, 0, 1, 3, 1, 0, 1},
                                         {0, 0, 0, 1, 1, 1});
  Hits pc, cp;
  ASSERT_EQ(intersect_curves(wave, GCO_PCURVE, a, GCO_CONIC, 1e-6, &pc.count, &pc.a, &pc.b), 0);
  ASSERT_EQ(intersect_curves(a, GCO_CONIC, wave, GCO_PCURVE, 1e-6, &cp.count, &cp.a, &cp.b), 0);
  ASSERT_GE(pc.count, 2);
  ASSERT_EQ(pc.count, cp.count);
  for (int i = 0; i < pc.count; ++i) {
    expect_same_point(wave, GCO_PCURVE, pc.a[i], a, GCO_CONIC, pc.b[i], "pcurve first");
    expect_same_point(a, GCO_CONIC, cp.a[i], wave, GCO_PCURVE, cp.b[i], "circle first");
  }
  // This curve bows from (0,-3) through (0.25, 0) to (0,3) and crosses the wave once, near the
  // origin.
  PCURVE* other = nurbs_nets::make_pcurve('n', 2, {0, -3, 0, 1, 0.5, 0, 0, 1, 0, 3, 0, 1},
                                          {0, 0, 1, 1});
  Hits pp;
  ASSERT_EQ(intersect_curves(wave, GCO_PCURVE, other, GCO_PCURVE, 1e-6, &pp.count, &pp.a, &pp.b),
            0);
  ASSERT_EQ(pp.count, 1);
  expect_same_point(wave, GCO_PCURVE, pp.a[0], other, GCO_PCURVE, pp.b[0], "two pcurves");
  // Disjoint curves.
  CONIC* far = circle(40, 0, 1);
  Hits none;
  ASSERT_EQ(intersect_curves(a, GCO_CONIC, far, GCO_CONIC, 1e-6, &none.count, &none.a, &none.b),
            0);
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.a, nullptr);
  // An intersection outside the first curve's range is dropped.
  CONIC* upper = circle(0, 0, 2, 0, M_PI / 2);
  Hits half;
  ASSERT_EQ(intersect_curves(upper, GCO_CONIC, b, GCO_CONIC, 1e-6, &half.count, &half.a, &half.b),
            0);
  EXPECT_EQ(half.count, 1);
  free_conic(&a);
  free_conic(&b);
  free_conic(&far);
  free_conic(&upper);
  free_pcurve(&wave);
  free_pcurve(&other);
}

TEST_F(CurveIntersectionTest, RefinementAndConvergence) {
  CONIC* c = circle(0, 0, 1);
  STRING* s = line(-2, 0.5, 2, 0.5);
  // The start point lies on the circle but not on the line y = 0.5. It is overwritten with the
  // solution, about (0.866, 0.5), which is why a copy is passed to the next call.
  double point[3] = {0.8, 0.6, 0}, t = 0;
  ASSERT_EQ(intersect_curve_by_type(c, GCO_CONIC, s, GCO_STRING, point, 1e-9, &t), 0);
  EXPECT_NEAR(point[1], 0.5, 1e-9);
  EXPECT_NEAR(std::hypot(point[0], point[1]), 1, 1e-9);
  // Already on both curves: back at once with the same point.
  double on[3] = {point[0], point[1], 0};
  ASSERT_EQ(intersect_curve_by_type(c, GCO_CONIC, s, GCO_STRING, on, 1e-9, &t), 0);
  EXPECT_NEAR(on[0], point[0], 1e-12);
  // B a three-point string: no line to converge along.
  STRING* bent = create_string(STRING_ITEM_POINTS, 3, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0,
                               STRING_ITEM_END);
  EXPECT_EQ(intersect_curve_by_type(c, GCO_CONIC, bent, GCO_STRING, on, 1e-9, &t), -1);
  // A line tangent to the circle at the projection point.
  const double O[3] = {-2, 1, 0}, D[3] = {1, 0, 0};
  double X[3] = {0, 1.5, 0};
  EXPECT_EQ(converge_point_on_curve(c, GCO_CONIC, O, D, X, 1e-12, &t), -1);
  free_conic(&c);
  free_string(&s);
  free_string(&bent);
}
