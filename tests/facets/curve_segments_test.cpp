// Segment counts and distributions of curves: the counts the rules give,
// and the polylines of the distributed points measured against the curves
// themselves, sampled densely between every two points.
#include "geometry/facets/curve_segments.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/facets/facet_settings.h"
#include "tests/facets/facet_test_support.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class CurveSegmentsTest : public Gcv_test {};

using curve_fixtures::nurbs_pcurve;
constexpr double kPi = std::numbers::pi;

// The test pcurves: a name and a builder.
struct Pcurve_case {
  const char* name;
  PCURVE* (*make)();
};

PCURVE* wavy_cubic() {
  return nurbs_pcurve(3, {{0, 0, 0, 1}, {1, 3, 0, 1}, {2, -3, 1, 1}, {3, 3, 0, 1}, {5, -2, 0, 1}, {6, 0, 2, 1}},
                      {0, 0, 0, 1, 2.5, 4, 4, 4});
}
// A half circle of radius 4 as two rational quadratic quarters.
PCURVE* rational_half_circle() {
  const double w = std::sqrt(0.5);
  return nurbs_pcurve(2, {{4, 0, 0, 1}, {4, 4, 0, w}, {0, 4, 0, 1}, {-4, 4, 0, w}, {-4, 0, 0, 1}},
                      {0, 0, 1, 1, 2, 2}, {0, 0, 0}, 0, {0, 0}, 1);
}
// A cubic with a double interior knot (a kink of its tangent's length).
PCURVE* double_knot_cubic() {
  return nurbs_pcurve(3, {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 2, 0, 1}, {3, 0, 0, 1}, {5, -3, 0, 1}, {6, 1, 0, 1}},
                      {0, 0, 0, 1, 1, 2, 2, 2});
}
// The wavy cubic trimmed to the middle of its range.
PCURVE* trimmed_cubic() {
  return nurbs_pcurve(3, {{0, 0, 0, 1}, {1, 3, 0, 1}, {2, -3, 1, 1}, {3, 3, 0, 1}, {5, -2, 0, 1}, {6, 0, 2, 1}},
                      {0, 0, 0, 1, 2.5, 4, 4, 4}, {0, 0, 0}, 1, {0.6, 3.1});
}
// A B-spline of form 's' (uniform knots) through a zig-zag.
PCURVE* uniform_bspline() {
  const double poles[5][4] = {{0, 0, 0, 1}, {2, 2, 0, 1}, {4, 0, 0, 1}, {6, 2, 0, 1}, {8, 0, 0, 1}};
  return create_pcurve(PCURVE_MODE_BSPLINE, static_cast<short>(2), static_cast<short>(5), &poles[0][0]);
}

const std::vector<Pcurve_case>& pcurve_cases() {
  static const std::vector<Pcurve_case> cases = {
      {"cubic", wavy_cubic},
      {"rational half circle", rational_half_circle},
      {"cubic with a double knot", double_knot_cubic},
      {"trimmed cubic", trimmed_cubic},
      {"uniform quadratic", uniform_bspline},
  };
  return cases;
}

struct Owned_pcurve {
  PCURVE* c;
  explicit Owned_pcurve(PCURVE* p) : c(p) {}
  ~Owned_pcurve() { free_pcurve(&c); }
};

facet_test::Curve_point pcurve_point(PCURVE* c) {
  return [c](double s, double out[3]) { ASSERT_EQ(eval_pcurve(c, 1, &s, 1, out), 0); };
}

// The distributed polyline of n segments and its largest chord distance.
double distributed_deviation(void* curve, int type, int n, const facet_test::Curve_point& point) {
  std::vector<double> points(3 * (n + 1)), params(n + 1);
  EXPECT_EQ(curve_distributed_points(curve, type, n, points.data(), params.data()), 0);
  EXPECT_DOUBLE_EQ(params.front(), 0.0);
  EXPECT_DOUBLE_EQ(params.back(), 1.0);
  for (int i = 0; i < n; ++i) EXPECT_LT(params[i], params[i + 1]) << "segment " << i;
  return facet_test::chord_deviation(point, params, points);
}

// The polylines of a pcurve's distribution are measured against the curve
// densely.  Their counts start from the curvature at five samples per knot
// span: where the curvature peaks between two samples, those chords went
// past the tolerance (the wavy cubic at the finest tolerance by about 3.1,
// the bound below), and the count grows until they keep it.
constexpr double kSampledCurvatureExcess = 3.5;

TEST_F(CurveSegmentsTest, PcurvePolylinesStayNearTheTolerance) {
  for (const Pcurve_case& c : pcurve_cases())
    for (double tol : {0.1, 0.01, 0.001})
      for (int continuity : {1, 0}) {
        SCOPED_TRACE(std::string(c.name) + " tol " + std::to_string(tol) + " continuity " +
                     std::to_string(continuity));
        run_settings.facet.force_cont = continuity;
        set_facet_tolerance(tol);
        Owned_pcurve curve(c.make());
        const int n = curve_facet_segments(curve.c, GCO_PCURVE, 1e9);
        ASSERT_GT(n, 0);
        const double ratio = distributed_deviation(curve.c, GCO_PCURVE, n, pcurve_point(curve.c)) / tol;
        EXPECT_LE(ratio, kSampledCurvatureExcess);
        // The count grows from the sampled one until every chord keeps the
        // tolerance itself.
        EXPECT_LE(ratio, 1.0);
        // Stretched to more segments the polyline only comes nearer.
        EXPECT_LE(distributed_deviation(curve.c, GCO_PCURVE, 4 * n, pcurve_point(curve.c)) / tol,
                  std::max(ratio, 1.0) / 4 + 0.25);
      }
}

// Polylines and straight pcurves: their distributions keep the tolerance
// exactly (no curvature escapes the samples).
TEST_F(CurveSegmentsTest, StraightPcurvePolylinesKeepTheTolerance) {
  const std::vector<Pcurve_case> cases = {
      {"degree 1 zig-zag", [] {
         return nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 1, 0, 1}, {3, 0, 0, 1}, {4, 2, 1, 1}, {5, 0, 0, 1}}, {0, 1, 2, 3, 4});
       }},
      {"straight cubic", [] {
         return nurbs_pcurve(3, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 2, 0, 1}, {4, 4, 0, 1}, {5, 5, 0, 1}, {6, 6, 0, 1}},
                             {0, 0, 0, 1, 2, 3, 3, 3});
       }},
  };
  for (const Pcurve_case& c : cases)
    for (double tol : {0.1, 0.001}) {
      SCOPED_TRACE(std::string(c.name) + " tol " + std::to_string(tol));
      set_facet_tolerance(tol);
      Owned_pcurve curve(c.make());
      const int n = curve_facet_segments(curve.c, GCO_PCURVE, 1e9);
      ASSERT_GT(n, 0);
      EXPECT_LE(distributed_deviation(curve.c, GCO_PCURVE, n, pcurve_point(curve.c)), tol);
    }
}

struct Conic_case {
  const char* name;
  char form;
  double hmajor, hminor, start, end;
};

TEST_F(CurveSegmentsTest, ConicPolylinesStayWithinTheTolerance) {
  const std::vector<Conic_case> cases = {
      {"arc", 'a', 5, 0, 0.2, 2.9},
      {"full circle", 'a', 3, 0, 0, 2 * kPi},
      {"ellipse", 'e', 6, 2, 0, kPi},
      {"ellipse clear of its ends", 'e', 6, 2, 0.5, 2.5},
      {"parabola", 'p', 2, 0, -3, 3},
      {"hyperbola across its vertex", 'h', 2, 1, -1, 1.2},
      {"hyperbola on one side", 'h', 2, 1, 0.2, 1.2},
  };
  for (const Conic_case& c : cases)
    for (double tol : {0.1, 0.01, 0.001}) {
      SCOPED_TRACE(std::string(c.name) + " tol " + std::to_string(tol));
      CONIC* conic = facet_test::conic(c.form, c.hmajor, c.hminor, c.start, c.end);
      const int n = curve_facet_segments(conic, GCO_CONIC, tol);
      ASSERT_GE(n, 2);
      auto point = [conic](double s, double out[3]) { eval_conic(conic, 1, &s, 1, out); };
      EXPECT_LE(distributed_deviation(conic, GCO_CONIC, n, point), tol);
      free_conic(&conic);
    }
}

// The counts the rules give in their edge cases.
TEST_F(CurveSegmentsTest, SegmentCountsOfTheRules) {
  struct Count_case {
    const char* name;
    std::function<int()> count;
    int expected;
  };
  auto arc_count = [](double r, double start, double end, double tol) {
    CONIC* c = facet_test::conic('a', r, 0, start, end);
    const int n = curve_facet_segments(c, GCO_CONIC, tol);
    free_conic(&c);
    return n;
  };
  auto pcurve_count = [](PCURVE* c) {
    const int n = curve_facet_segments(c, GCO_PCURVE, 1.0);
    free_pcurve(&c);
    return n;
  };
  const double r = 5, tiny = 1e-4;
  const std::vector<Count_case> cases = {
      {"0.3 rad arc, tolerance above the radius", [&] { return arc_count(1, 0, 0.3, 2); }, 3},
      {"0.2 rad arc, tolerance above the radius", [&] { return arc_count(1, 0, 0.2, 2); }, 2},
      {"full circle, tiny tolerance", [&] { return arc_count(r, 0, 2 * kPi, tiny); },
       static_cast<int>(std::ceil(2 * kPi / (2 * std::acos(1 - tiny / r))))},
      {"straight cubic of three spans",
       [&] {
         return pcurve_count(nurbs_pcurve(3, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 2, 0, 1}, {4, 4, 0, 1}, {5, 5, 0, 1}, {6, 6, 0, 1}},
                                          {0, 0, 0, 1, 2, 3, 3, 3}));
       },
       1},
      {"degree 1 of four spans at a loose tolerance",
       [&] {
         return pcurve_count(nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}, {4, 0, 0, 1}},
                                          {0, 1, 2, 3, 4}));
       },
       4},
      {"string", [] {
         STRING* s = create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 9.0, 9.0, 9.0, STRING_ITEM_END);
         const int n = curve_facet_segments(s, GCO_STRING, 1e-6);
         free_string(&s);
         return n;
       }, 1},
  };
  set_facet_tolerance(10.0);
  for (const Count_case& c : cases) EXPECT_EQ(c.count(), c.expected) << c.name;
}

// The distribution of a pcurve: its samples and which of them are fixed.
struct Distribution {
  std::vector<double> counts, params;
  std::vector<int> flags;
  int n = 0;
};
Distribution distribution_of(PCURVE* c) {
  Distribution d;
  const int capacity = facet_distribution_capacity(c);
  d.counts.resize(capacity);
  d.params.resize(capacity);
  d.flags.resize(capacity);
  EXPECT_EQ(nurbs_facet_segments(c, d.counts.data(), d.params.data(), d.flags.data(), &d.n), 0);
  return d;
}

// Knots where the curve is not smooth (every knot of degree 1, a multiple
// knot while the continuity switch is off) become fixed points, and the
// polyline made of the distribution has a segment end at each.
TEST_F(CurveSegmentsTest, KnotsThatStopContinuityAreSegmentEnds) {
  set_facet_tolerance(0.05);
  struct Case {
    const char* name;
    PCURVE* (*make)();
    int continuity;
    std::vector<double> fixed_knots;  // interior knots that must be segment ends
    std::vector<double> free_knots;   // interior knots that stay free
  };
  const std::vector<Case> cases = {
      {"degree 1, every knot", [] {
         return nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}}, {0, 1, 2, 3});
       }, 1, {1, 2}, {}},
      {"double knot, continuity off", double_knot_cubic, 0, {1}, {}},
      {"double knot, continuity on", double_knot_cubic, 1, {}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_settings.facet.force_cont = c.continuity;
    Owned_pcurve curve(c.make());
    const Distribution d = distribution_of(curve.c);
    auto sample_at = [&](double knot) {
      for (int i = 0; i <= d.n; ++i)
        if (std::fabs(d.params[i] - knot) < 1e-12) return i;
      return -1;
    };
    for (double k : c.fixed_knots) EXPECT_EQ(d.flags[sample_at(k)], 0) << "knot " << k;
    for (double k : c.free_knots) EXPECT_EQ(d.flags[sample_at(k)], 1) << "knot " << k;
    for (int i = 0; i < d.n; ++i) EXPECT_LT(d.counts[i], d.counts[i + 1]);
    // The polyline of the curve's own count has a point on every fixed knot.
    const int n = curve_facet_segments(curve.c, GCO_PCURVE, 1.0);
    std::vector<double> points(3 * (n + 1)), params(n + 1);
    ASSERT_EQ(pcurve_distributed_points(curve.c, n, points.data(), params.data()), 0);
    double start, end;
    curve_record_range(curve.c, GCO_PCURVE, &start, &end);
    for (double k : c.fixed_knots) {
      const double s = (k - start) / (end - start);
      double nearest = 1;
      for (double p : params) nearest = std::min(nearest, std::fabs(p - s));
      EXPECT_LT(nearest, 1e-9) << "knot " << k;
    }
  }
}

TEST_F(CurveSegmentsTest, TrimmedPcurveDistributesOverItsExtentsOnly) {
  set_facet_tolerance(0.01);
  Owned_pcurve trimmed(trimmed_cubic());
  const Distribution d = distribution_of(trimmed.c);
  EXPECT_DOUBLE_EQ(d.params[0], 0.6);
  EXPECT_DOUBLE_EQ(d.params[d.n], 3.1);
  // Spans [0, 1], [1, 2.5], [2.5, 4] all reach into [0.6, 3.1]: three
  // spans of four samples each.
  EXPECT_EQ(d.n, 12);
  Owned_pcurve inner(nurbs_pcurve(3, {{0, 0, 0, 1}, {1, 3, 0, 1}, {2, -3, 1, 1}, {3, 3, 0, 1}, {5, -2, 0, 1}, {6, 0, 2, 1}},
                                  {0, 0, 0, 1, 2.5, 4, 4, 4}, {0, 0, 0}, 1, {1.2, 2.2}));
  const Distribution one = distribution_of(inner.c);
  EXPECT_EQ(one.n, 4);
  double start, end;
  curve_record_range(inner.c, GCO_PCURVE, &start, &end);
  EXPECT_EQ(start, 1.2);
  EXPECT_EQ(end, 2.2);
}

TEST_F(CurveSegmentsTest, StretchedDistributionReachesItsTargetInOrder) {
  set_facet_tolerance(0.05);
  for (const Pcurve_case& c : pcurve_cases()) {
    SCOPED_TRACE(c.name);
    Owned_pcurve curve(c.make());
    Distribution d = distribution_of(curve.c);
    const int total = static_cast<int>(std::ceil(d.counts[d.n] - 0.01));
    for (int target : {total, total + 1, 3 * total + 2}) {
      Distribution s = d;
      stretch_count_distribution(s.n / 4, target, s.counts.data(), s.params.data(), s.flags.data());
      EXPECT_NEAR(s.counts[s.n], target, 1e-9);
      for (int i = 0; i < s.n; ++i) EXPECT_LT(s.counts[i], s.counts[i + 1]);
      std::vector<double> at(target + 1);
      params_at_whole_counts(s.n, s.counts.data(), s.params.data(), target, at.data());
      EXPECT_EQ(at.front(), s.params[0]);
      EXPECT_EQ(at.back(), s.params[s.n]);
      for (int i = 0; i < target; ++i) EXPECT_LT(at[i], at[i + 1]);
    }
  }
}

}  // namespace
