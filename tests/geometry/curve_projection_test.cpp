// Point projection onto arcs, conics, strings and pcurves: feet where g(t)
// = (P - C(t)) . C'(t) vanishes, checked against Open CASCADE's projection
// where the foot is unique.
#include "geometry/eval/curve_projection.h"

#include <Extrema_ExtPC.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/pcurve_cache.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/psurface_iso.h"
#include "math/vectors.h"
#include "tests/support/block_builder.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {
// Builds curves with known or independently computable feet, projects points onto them and checks
// the returned parameter, foot and distance. The checks re-evaluate the curve at the returned
// parameter, sample it for a nearer point, or ask Open CASCADE, so a wrong foot cannot be
// confirmed by the routine that produced it. The small builders below place conics at the origin
// in the identity frame, which lets expected values be written as plain coordinates. The records
// built directly in a test are freed there, and randomized data comes from a fixed seed.
class CurveProjectionTest : public Gcv_test {};

const double IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The meaning of a and b depends on the mode: an arc reads only a, as its radius, a parabola also
// ignores b, and the other modes use both. The parameter range a0 to a1 is passed through
// unchanged, and the caller frees the record.
CONIC* conic(int mode, double a, double b, double a0, double a1) {
  const double vertex[3] = {0, 0, 0};
  if (mode == CONIC_MODE_ARC) return create_conic(mode, vertex, a, a0, a1, IDENTITY);
  if (mode == CONIC_MODE_PARABOLA) return create_conic(mode, vertex, 0.0, a, a0, a1, IDENTITY);
  return create_conic(mode, vertex, 0.0, a, b, a0, a1, IDENTITY);
}

// The point count is the number of coordinates divided by 3, rounded down, so a list that is not a
// multiple of three loses its tail. The caller owns the string returned.
STRING* polyline(std::vector<double> xyz) {
  return create_string(STRING_ITEM_POINTS_ADDRESS, int(xyz.size() / 3), xyz.data(),
                       STRING_ITEM_END);
}

// g at the foot's parameter, relative to the tangent's length.
double g_at(PCURVE* c, const double P[3], double t) {
  // The evaluator fills six numbers, the point in s[0..2] and the first derivative in s[3..5]. The
  // check is an EXPECT because an ASSERT returns without a value and would not compile in a
  // function returning double.
  double s[6];
  EXPECT_EQ(eval_pcurve_points(c, 1, &t, 0, s), 0);
  const double d[3] = {P[0] - s[0], P[1] - s[1], P[2] - s[2]};
  // Dividing by the tangent's length turns g into a distance along the unit tangent, so one
  // tolerance suits curves of any parametrization. The sign matters too: positive means the point
  // lies ahead of C(t) and negative behind it, which the filter in the Extrema test relies on. The
  // tangent must not be zero.
  return (d[0] * s[3] + d[1] * s[4] + d[2] * s[5]) /
         std::sqrt(s[3] * s[3] + s[4] * s[4] + s[5] * s[5]);
}
}  // namespace

TEST_F(CurveProjectionTest, ArcsInClosedForm) {
  struct Case {
    std::string name;
    double a0, a1;
    double p[3];
    int result;
    double param;
    double foot[3];
  };
  // The arcs are all of the unit circle. The slack case returns -0.1 itself, just outside 0..pi,
  // and not the end at 0. In the far-side case (0.5, -3) is about 3.04 from the end (1, 0) and
  // 3.35 from (-1, 0), so parameter 0 wins. The last case has height 5 above the plane, which must
  // not affect the parameter.
  const Case cases[] = {
      {"centre projects to the start", 0.5, 2, {0, 0, 0}, 0, 0.5, {std::cos(0.5), std::sin(0.5), 0}},
      {"slack of a half circle", 0, M_PI, {std::cos(-0.1), std::sin(-0.1), 0}, 0, -0.1,
       {std::cos(-0.1), std::sin(-0.1), 0}},
      {"the far side takes the nearer end", 0, M_PI, {0.5, -3, 0}, 0, 0, {1, 0, 0}},
      {"the far side of a shifted arc", 1, 2.5, {1.5, -2, 0}, 0, 1, {std::cos(1.0), std::sin(1.0), 0}},
      {"inside the range", 0, M_PI, {0, 2, 5}, 0, M_PI / 2, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    CONIC* arc = conic(CONIC_MODE_ARC, 1, 0, c.a0, c.a1);
    double foot[3], param, distance;
    ASSERT_EQ(project_point_arc(arc, c.p, foot, &param, &distance), c.result) << c.name;
    EXPECT_NEAR(param, c.param, 1e-12) << c.name;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(foot[k], c.foot[k], 1e-12) << c.name;
    free_conic(&arc);
  }
  // Off the range and away from the circle: -1.
  CONIC* quarter = conic(CONIC_MODE_ARC, 1, 0, 0, 0.5);
  // This point sits at polar angle -3pi/4, about 2.36 radians before the start of an arc only 0.5
  // long. Unlike the far-side cases above, it is refused and not given an end.
  const double far[3] = {-5, -5, 0};
  double foot[3], param, distance;
  EXPECT_EQ(project_point_arc(quarter, far, foot, &param, &distance), -1);
  free_conic(&quarter);
}

TEST_F(CurveProjectionTest, ConicFeetSatisfyTheFootCondition) {
  struct Case {
    std::string name;
    int mode;
    double a, b, a0, a1;
    double p[3];
  };
  // The vertex case puts the point on the curve itself, where the difference vector is zero: both
  // g and the distance must come out as zero without the search failing.
  const Case cases[] = {
      {"ellipse", CONIC_MODE_ELLIPSE, 3, 1, 0, M_PI, {1.0, 2.0, 0.3}},
      {"full ellipse", CONIC_MODE_ELLIPSE, 3, 1, 0, 2 * M_PI, {-2.0, -0.5, 0.0}},
      {"hyperbola", CONIC_MODE_HYPERBOLA, 1, 1, -1, 1, {2.5, 0.7, 0}},
      {"parabola", CONIC_MODE_PARABOLA, 4, 0, -3, 3, {1.5, 1, 0}},
      {"parabola vertex", CONIC_MODE_PARABOLA, 4, 0, -3, 3, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    CONIC* k = conic(c.mode, c.a, c.b, c.a0, c.a1);
    // Variant 0 is the projection without a tolerance argument, variant 1 the one that takes it.
    // Both must pass the same checks, so a change to either is held to the same standard.
    for (int variant = 0; variant < 2; ++variant) {
      double foot[3], param, distance;
      const int rc = variant == 0 ? project_point_to_conic(k, c.p, foot, &param, &distance)
                                  : project_point_to_conic_iter(k, c.p, 1e-9, foot, &param, &distance);
      ASSERT_EQ(rc, 0) << c.name << " variant " << variant;
      double s[6];
      // The curve is evaluated afresh at the returned parameter, so parameter and distance are
      // tested against each other.
      ASSERT_EQ(eval_conic_points(k, 1, &param, 0, s), 0);
      const double d[3] = {c.p[0] - s[0], c.p[1] - s[1], c.p[2] - s[2]};
      const double g = (d[0] * s[3] + d[1] * s[4] + d[2] * s[5]) /
                       std::sqrt(s[3] * s[3] + s[4] * s[4] + s[5] * s[5]);
      EXPECT_NEAR(g, 0, 1e-6) << c.name << " variant " << variant;
      EXPECT_NEAR(distance, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1e-9) << c.name;
      // No sample of the range lies nearer.
      for (int i = 0; i <= 400; ++i) {
        // A vanishing g holds at farthest points as well as nearest ones, and an ellipse can have
        // up to four such feet. The 401 samples rule out a foot that is stationary but not the
        // nearest; the 1e-9 only absorbs rounding.
        const double t = c.a0 + (c.a1 - c.a0) * i / 400;
        double q[3];
        eval_conic(k, 1, &t, 0, q);
        const double e = std::sqrt((c.p[0] - q[0]) * (c.p[0] - q[0]) +
                                   (c.p[1] - q[1]) * (c.p[1] - q[1]) +
                                   (c.p[2] - q[2]) * (c.p[2] - q[2]));
        EXPECT_GE(e, distance - 1e-9) << c.name << " sample " << t;
      }
    }
    free_conic(&k);
  }
  CONIC* arc = conic(CONIC_MODE_ARC, 1, 0, 0, 1);
  const double p[3] = {1, 1, 0};
  double foot[3], param, distance;
  EXPECT_EQ(project_point_to_conic(arc, p, foot, &param, &distance), -1);  // arcs go elsewhere
  // The form entry point accepts the very arc that the call before it refuses. The point (1, 1) is
  // at angle pi/4, about 0.785, inside the range 0..1.
  EXPECT_EQ(project_point_to_conic_form(arc, p, foot, &param, &distance), 0);
  free_conic(&arc);
}

TEST_F(CurveProjectionTest, ConicFootBeyondAnEndOfItsRange) {
  // Points whose nearest point of the range is an end: nothing of the range
  // lies nearer than the foot returned.
  struct Case {
    std::string name;
    int mode;
    double a, b, a0, a1;
    double p[3];
  };
  // For example, from (4, -2) the nearest point of the quarter ellipse is its start (3, 0), at
  // sqrt(1 + 4), about 2.236, so a foot farther away than that fails.
  const Case cases[] = {
      {"ellipse before its start", CONIC_MODE_ELLIPSE, 3, 1, 0, M_PI / 2, {4, -2, 0}},
      {"ellipse after its end", CONIC_MODE_ELLIPSE, 3, 1, 0, M_PI / 2, {-2, 3, 0}},
      {"ellipse, across its centre", CONIC_MODE_ELLIPSE, 3, 1, 0, M_PI / 2, {-2.7, -1.8, 0}},
      {"ellipse, below its start", CONIC_MODE_ELLIPSE, 3, 1, 0, M_PI / 2, {3.2, -3.7, 0}},
      {"parabola past its end", CONIC_MODE_PARABOLA, 1, 0, 0, 1, {3, -1, 0}},
  };
  for (const Case& c : cases) for (int variant = 0; variant < 2; ++variant) {
    CONIC* k = conic(c.mode, c.a, c.b, c.a0, c.a1);
    double foot[3], param, distance;
    const int rc = variant == 0 ? project_point_to_conic(k, c.p, foot, &param, &distance)
                                : project_point_to_conic_iter(k, c.p, 1e-6, foot, &param, &distance);
    // A missing foot is recorded as a failure without leaving the test, so the remaining cases
    // still run and the conic is still freed.
    if (rc == 0) {
      double nearest = 1e300;
      for (int i = 0; i <= 400; ++i) {
        const double t = c.a0 + (c.a1 - c.a0) * i / 400;
        double q[3];
        eval_conic(k, 1, &t, 0, q);
        nearest = std::min(nearest, std::sqrt((c.p[0] - q[0]) * (c.p[0] - q[0]) +
                                              (c.p[1] - q[1]) * (c.p[1] - q[1]) +
                                              (c.p[2] - q[2]) * (c.p[2] - q[2])));
      }
      // This is an upper bound and not an equality because the foot may lie on the curve's
      // extension past an end, where it can be nearer than every sample of the range.
      EXPECT_LE(distance, nearest + 1e-7) << c.name << " param " << param;
    } else {
      ADD_FAILURE() << c.name << ": no foot";
    }
    free_conic(&k);
  }
}

TEST_F(CurveProjectionTest, EllipseRestartsPastHalfATurn) {
  // Points whose secant estimate leaves the range by more than half a turn:
  // a full ellipse restarts a quarter turn beside its bracket, a partial one
  // is solved over the whole turn centred on its range.
  struct Case {
    std::string name;
    double a, b, a0, a1;
    double p[3];
  };
  const Case cases[] = {
      {"full turn", 1.8836611551055293, 0.23187940823807046, 0.062128768407921697,
       6.3453140755875079, {4.6110308900772923, -1.284873792819778, -0.9752611787278842}},
      {"partial", 2.0236664602885615, 0.8217950114273278, -0.089836518213337047,
       2.2057502931041189, {-1.8183108754598853, -1.3402901823680335, -0.73400775912424909}},
  };
  for (const Case& c : cases) {
    CONIC* k = conic(CONIC_MODE_ELLIPSE, c.a, c.b, c.a0, c.a1);
    double foot[3], param, distance;
    ASSERT_EQ(project_point_to_conic(k, c.p, foot, &param, &distance), 0) << c.name;
    // The accepted window is one whole turn centred on the middle of the range, with 0.2 of slack
    // on each side. For the partial ellipse m is about 1.058, so parameters from about -2.28 to
    // 4.40 pass, although its own range is only -0.09 to 2.21.
    const double m = (c.a0 + c.a1) / 2;
    EXPECT_GE(param, m - M_PI - 0.2) << c.name;
    EXPECT_LE(param, m + M_PI + 0.2) << c.name;
    double s[6];
    ASSERT_EQ(eval_conic_points(k, 1, &param, 0, s), 0);
    const double d[3] = {c.p[0] - s[0], c.p[1] - s[1], c.p[2] - s[2]};
    EXPECT_NEAR((d[0] * s[3] + d[1] * s[4] + d[2] * s[5]) /
                    std::sqrt(s[3] * s[3] + s[4] * s[4] + s[5] * s[5]),
                0, 1e-6)
        << c.name;
    // The nearest point of the whole ellipse.
    double nearest = 1e300;
    // The samples cover the whole turn even for the partial ellipse, since its foot is not
    // confined to the range. The angular step is about 3.1e-4, and near a minimum the distance
    // changes only with the square of the offset, so the sampled minimum is good enough for the
    // 1e-6 below.
    for (int i = 0; i <= 20000; ++i) {
      const double t = m - M_PI + 2 * M_PI * i / 20000;
      double q[3];
      eval_conic(k, 1, &t, 0, q);
      nearest = std::min(nearest, std::hypot(c.p[0] - q[0], c.p[1] - q[1], c.p[2] - q[2]));
    }
    EXPECT_NEAR(distance, nearest, 1e-6) << c.name;
    free_conic(&k);
  }
}

TEST_F(CurveProjectionTest, StringsOverAllSections) {
  STRING* s = polyline({0, 0, 0, 10, 0, 0});
  struct Case {
    double p[3];
    double param, foot_x, distance;
  };
  // The end segments are extended, not clamped: on the segment from x = 0 to 10, a point at x = 12
  // gives parameter 1.2 and foot 12, and x = -2 gives -0.2. The distance is therefore the
  // perpendicular one, 1, and not the distance to the end point.
  const Case cases[] = {{{12, 1, 0}, 1.2, 12, 1}, {{-2, 1, 0}, -0.2, -2, std::sqrt(1.0)},
                        {{5, -3, 0}, 0.5, 5, 3}};
  for (const Case& c : cases) {
    double foot[3], param, distance;
    ASSERT_EQ(project_point_to_string(s, c.p, foot, &param, &distance), 0);
    EXPECT_NEAR(param, c.param, 1e-12);
    EXPECT_NEAR(foot[0], c.foot_x, 1e-12);
    EXPECT_NEAR(distance, c.distance, 1e-12);
  }
  // Outside the corner of two segments the foot is their common point.
  STRING* corner = polyline({0, 0, 0, 10, 0, 0, 10, 10, 0});
  {
    const double p[3] = {12, -1, 0};
    double foot[3], param, distance;
    // At an inner joint no extension is allowed: the first segment would put its foot at x = 12
    // and the second at y = -1, both off the string. The joint (10, 0) remains, at sqrt(4 + 1).
    ASSERT_EQ(project_point_to_string(corner, p, foot, &param, &distance), 0);
    EXPECT_NEAR(param, 1, 1e-12);
    EXPECT_NEAR(foot[0], 10, 1e-12);
    EXPECT_NEAR(foot[1], 0, 1e-12);
    EXPECT_NEAR(distance, std::sqrt(5.0), 1e-12);
  }
  free_string(&corner);
  // Two sections: the parameter counts the segments of both.
  const double second[6] = {20, 0, 0, 20, 10, 0};
  // The record may be replaced by the call, so its result is assigned back to s. The gap from (10,
  // 0) to (20, 0) is not a segment and takes no parameter: the first section covers 0..1 and the
  // second 1..2, so a point level with the middle of the second gives 1.5.
  s = modify_string(&s, 1, 2, second);
  const double p[3] = {21, 5, 0};
  double foot[3], param, distance;
  ASSERT_EQ(project_point_to_string(s, p, foot, &param, &distance), 0);
  EXPECT_NEAR(param, 1.5, 1e-12);
  EXPECT_NEAR(distance, 1, 1e-12);
  free_string(&s);
}

TEST_F(CurveProjectionTest, PcurveFeetAgreeWithOpenCascade) {
  struct Case {
    std::string name;
    PCURVE* (*make)();
  };
  const Case cases[] = {
      {"cubic 50", [] { return nurbs_nets::cubic_curve(50, false); }},
      {"cubic with double knots", [] { return nurbs_nets::cubic_curve(30, true); }},
      {"rational quintic", [] { return nurbs_nets::rational_quintic(); }},
  };
  for (const Case& c : cases) {
    PCURVE* curve = c.make();
    Handle(Geom_BSplineCurve) ref = nurbs_nets::to_occt(curve);
    const double lo = ref->FirstParameter(), hi = ref->LastParameter();
    int checked = 0;
    for (int i = 1; i < 40; ++i) {
      // A point off the curve along a normal, close enough for one foot.
      const double t0 = lo + (hi - lo) * (i + 0.37) / 40;
      gp_Pnt p0;
      gp_Vec d1, d2;
      ref->D2(t0, p0, d1, d2);
      // Crossing the tangent with a fixed vector yields a direction perpendicular to the curve
      // without using its curvature, which may vanish. Where the two are nearly parallel the
      // product has no usable direction, and the sample is skipped before normalizing.
      gp_Vec normal = d1.Crossed(gp_Vec(0.3, 0.1, 1.0));
      if (normal.Magnitude() < 1e-6) continue;
      normal.Normalize();
      const double P[3] = {p0.X() + 0.01 * normal.X(), p0.Y() + 0.01 * normal.Y(),
                           p0.Z() + 0.01 * normal.Z()};
      GeomAPI_ProjectPointOnCurve occt(gp_Pnt(P[0], P[1], P[2]), ref);
      ASSERT_GT(occt.NbPoints(), 0);
      double foot[3], param, distance;
      ASSERT_EQ(project_point_to_pcurve(curve, P, foot, &param, &distance), 0)
          << c.name << " t0 " << t0;
      EXPECT_NEAR(distance, occt.LowerDistance(), 1e-9) << c.name << " t0 " << t0;
      // The parameter is held less tightly than the distance because the distance is flat around
      // its minimum: a parameter error of 1e-6 changes it only by something of the order of 1e-12.
      EXPECT_NEAR(param, occt.LowerDistanceParameter(), 1e-6) << c.name << " t0 " << t0;
      EXPECT_NEAR(g_at(curve, P, param), 0, 1e-7) << c.name << " t0 " << t0;
      ++checked;
    }
    // The loop offers 39 samples and more than 30 must survive the skip, so the test cannot pass
    // by checking almost nothing.
    EXPECT_GT(checked, 30) << c.name;
    free_pcurve(&curve);
  }
}

TEST_F(CurveProjectionTest, PcurveFeetOnAssortedNetsAgreeWithExtrema) {
  // Nets of degree 2 to 5, rational or not, with repeated knots, and points
  // around them (many near a centre of curvature, where Newton steps jump
  // from side to side): where Open CASCADE finds a single extremum inside
  // the range, the projection returns it.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  int checked = 0;
  for (int net = 0; net < 100; ++net) {
    const int p = 2 + int(rng() % 4), n = p + 1 + int(rng() % 8);
    const bool rational = rng() % 3 == 0;
    std::vector<double> poles;
    for (int i = 0; i < n; ++i) {
      poles.push_back(3 * u(rng));
      poles.push_back(3 * u(rng));
      poles.push_back(rng() % 2 ? u(rng) : 0.0);
      poles.push_back(rational ? 0.5 + std::fabs(u(rng)) : 1.0);
    }
    // The knot vector holds each end knot p times, not p + 1, so n poles need n + p - 1 knots.
    // With p = 2 and n = 5 that is 2 zeros, 2 inner knots and 2 end knots, 6 in all.
    std::vector<double> knots(p, 0.0);
    double k = 0;
    int multiplicity = 0;
    for (int i = 0; i < n - p - 1; ++i) {
      // The counter holds repeats beyond the first occurrence, so it stops at p - 2. Degree 2 thus
      // never repeats a knot, while degree 5 may have one four times, and the curve keeps a
      // continuous tangent for regular data. The i > 0 test keeps the first inner knot apart from
      // the zeros at the start.
      if (i > 0 && multiplicity < p - 2 && rng() % 3 == 0) {
        ++multiplicity;  // a repeated knot, at most of multiplicity p - 1
      } else {
        k += 0.2 + std::fabs(u(rng));
        multiplicity = 0;
      }
      knots.push_back(k);
    }
    knots.insert(knots.end(), p, k + 0.3);
    PCURVE* curve = nurbs_nets::make_pcurve('n', p, poles, knots, rational ? 1 : 0);
    ASSERT_NE(curve, nullptr);
    Handle(Geom_BSplineCurve) ref = nurbs_nets::to_occt(curve);
    GeomAdaptor_Curve adaptor(ref);
    for (int i = 0; i < 40; ++i) {
      const double P[3] = {4 * u(rng), 4 * u(rng), 2 * u(rng)};
      Extrema_ExtPC ext(gp_Pnt(P[0], P[1], P[2]), adaptor);
      // Only points with one extremum that is a minimum are kept; with several feet the two
      // libraries could rightly return different ones.
      if (!ext.IsDone() || ext.NbExt() != 1 || !ext.IsMin(1)) continue;
      const double t = ext.Point(1).Parameter();
      if (t < ref->FirstParameter() + 1e-6 || t > ref->LastParameter() - 1e-6) continue;
      // Nor a foot on the curve's extension: the point lies ahead of the
      // start and behind the end.
      if (g_at(curve, P, ref->FirstParameter()) <= 0 || g_at(curve, P, ref->LastParameter()) >= 0)
        continue;
      // Nor a second local minimum that Open CASCADE missed.
      int minima = 0;
      // A window of three distances slides along the curve. Starting with 1e300 on the left lets
      // the first sample count as a minimum, and the extra pass j = 2001 supplies 1e300 on the
      // right so that the last sample can count too.
      double before = 1e300, here = 1e300;
      for (int j = 0; j <= 2001; ++j) {
        const double tj = ref->FirstParameter() +
                          (ref->LastParameter() - ref->FirstParameter()) * std::min(j, 2000) / 2000;
        const double next = j > 2000 ? 1e300 : ref->Value(tj).Distance(gp_Pnt(P[0], P[1], P[2]));
        // Strict on the left and not on the right, so two equal neighbouring samples at the bottom
        // count as one minimum and not as two or none.
        if (j >= 1 && here < before && here <= next) ++minima;
        before = here;
        here = next;
      }
      if (minima != 1) continue;
      double foot[3], param, distance;
      ASSERT_EQ(project_point_to_pcurve(curve, P, foot, &param, &distance), 0)
          << "net " << net << " degree " << p << " point " << i;
      EXPECT_NEAR(param, t, 1e-6) << "net " << net << " degree " << p << " point " << i;
      EXPECT_NEAR(distance, std::sqrt(ext.SquareDistance(1)), 1e-9)
          << "net " << net << " degree " << p << " point " << i;
      EXPECT_NEAR(g_at(curve, P, param), 0, 1e-5) << "net " << net << " degree " << p << " point " << i;
      ++checked;
    }
    free_pcurve(&curve);
  }
  // Up to 4000 points are tried and the filters drop many, so this floor keeps a stricter filter
  // from emptying the test unnoticed.
  EXPECT_GT(checked, 300);
}

TEST_F(CurveProjectionTest, PcurveCuspEndsAndTrimmedSeam) {
  // A cusp: the tangent reverses at t = 0.5 (poles 0, 1, 0 in x for a
  // quadratic with a double knot).
  PCURVE* cusp = nurbs_nets::make_pcurve('n', 2, {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1, 1, -1, 0, 1,
                                                  0, 0, 0, 1},
                                         {0, 0, 0.5, 0.5, 1, 1});
  for (double y : {0.3, -0.4, 0.9}) {
    const double P[3] = {1.5, y, 0};
    double foot[3], param, distance;
    ASSERT_EQ(project_point_to_pcurve(cusp, P, foot, &param, &distance), 0) << y;
    EXPECT_NEAR(g_at(cusp, P, param), 0, 1e-7) << y;
  }
  free_pcurve(&cusp);
  // A point 0.0005 behind the start of a line: the start.
  PCURVE* line = nurbs_nets::make_pcurve('n', 1, {0, 0, 0, 1, 1, 0, 0, 1}, {0, 1});
  const double behind[3] = {-0.0005, 0, 0};
  double foot[3], param, distance;
  ASSERT_EQ(project_point_to_pcurve(line, behind, foot, &param, &distance), 0);
  // The parameter is not clamped to 0. The line runs one unit of length per unit of parameter, so
  // its extension behind the start gives -0.0005.
  EXPECT_NEAR(param, -0.0005, 1e-12);
  free_pcurve(&line);
  // A closed square trimmed from 1 to 3 of knots 0 .. 4.
  PCURVE* loop = nurbs_nets::make_pcurve('n', 1, {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1,
                                                  0, 0, 0, 1},
                                         {0, 1, 2, 3, 4});
  loop->trim_flag = 1;
  loop->extents[0] = 1;
  loop->extents[1] = 3;
  // The square closes after a period of 4. Here -2.5 + 4 = 1.5 falls inside 1..3 and is taken.
  // Next, -0.5 + 4 = 3.5 is still outside, so the value stays as it was, and 0.9999 is likewise
  // neither shifted nor pulled to the nearby end 1.
  double t = -2.5;
  wrap_param_into_trim_range(loop, &t);
  EXPECT_EQ(t, 1.5);
  t = -0.5;
  wrap_param_into_trim_range(loop, &t);
  EXPECT_EQ(t, -0.5);
  t = 0.9999;
  wrap_param_into_trim_range(loop, &t);
  EXPECT_EQ(t, 0.9999);
  EXPECT_EQ(loop->trim_flag, 1);
  // Trimmed from 2 across the seam to 4.5: a foot just after the seam
  // comes back one period on, inside the trim range.
  loop->extents[0] = 2;
  loop->extents[1] = 4.5;
  const double after_seam[3] = {0.3, -0.2, 0};
  ASSERT_EQ(project_point_to_pcurve(loop, after_seam, foot, &param, &distance), 0);
  // The foot (0.3, 0) has parameter 0.3 on the first edge, outside 2..4.5; one period on it is
  // 4.3, which is inside.
  EXPECT_NEAR(param, 4.3, 1e-9);
  EXPECT_NEAR(distance, 0.2, 1e-9);
  EXPECT_NEAR(foot[0], 0.3, 1e-9);
  // The period is taken off again because the knots end at 4 and the evaluation needs the
  // parameter on the curve's own span.
  EXPECT_NEAR(g_at(loop, after_seam, param - 4), 0, 1e-9);
  free_pcurve(&loop);
}

TEST_F(CurveProjectionTest, PcurveFootAtACornerLiesOnTheCurve) {
  // Points within a coarse tolerance of the sample beside a corner, outside
  // the corner: the foot is a point of the curve, its parameter evaluates to
  // it, and it is not nearer than the corner.
  struct Case {
    std::string name;
    int degree;
    std::vector<double> poles, knots;
  };
  const Case cases[] = {
      {"degree 1", 1, {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1}, {0, 1, 2}},
      {"quadratic, double knot", 2,
       {0, 0, 0, 1, 0.5, 0, 0, 1, 1, 0, 0, 1, 1, 0.5, 0, 1, 1, 1, 0, 1}, {0, 0, 1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    PCURVE* curve = nurbs_nets::make_pcurve('n', c.degree, c.poles, c.knots);
    // Both points are 0.005 from the corner (1, 0), within the tolerance of 0.01. Extending the
    // first edge would give (1.004, 0) at only 0.003, a point that is not on the curve, and the
    // distance check below rejects it.
    const double points[2][3] = {{1.004, -0.003, 0}, {1.003, -0.004, 0}};
    for (const double* P : points) {
      double foot[3], param, distance;
      ASSERT_EQ(project_point_to_pcurve_near(curve, P, 0.01, foot, &param, &distance), 0) << c.name;
      double s[6];
      ASSERT_EQ(eval_pcurve_points(curve, 1, &param, 0, s), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(foot[k], s[k], 1e-12) << c.name;
      EXPECT_GE(distance, std::hypot(P[0] - 1, P[1]) - 1e-12) << c.name;
    }
    free_pcurve(&curve);
  }
}

TEST_F(CurveProjectionTest, ProjectionOnANewCurveIsTheWholeCachesBitForBit) {
  // Iso curves of the rational 40 x 30 net and of a plain one, and single
  // nets with breaks; points beside them at distances from a thousandth of
  // a unit (where intervals far from the foot are passed over) to several
  // units (where none is), and with both tolerances the callers use.
  PSURFACE* rational = nurbs_nets::wavy_surface(5, 4, 40, 30, true);
  PSURFACE* plain = nurbs_nets::wavy_surface(3, 3, 40, 40, false);
  struct Case {
    std::string name;
    std::function<PCURVE*()> make;
  };
  std::vector<Case> cases;
  for (PSURFACE* s : {rational, plain})
    for (int direction = 1; direction <= 2; ++direction)
      for (double t : {0.13, 0.5, 0.92}) {
        const std::vector<double> k = nurbs_nets::surface_knots(s, direction);
        const double x = k.front() + t * (k.back() - k.front());
        // The closure keeps the surface by pointer and builds a new curve on every call, so both
        // surfaces must outlive the whole case loop and are freed only at the end. A failed
        // extraction yields null, which the check on the reference curve catches.
        cases.push_back({(s == rational ? "rational iso " : "plain iso ") + std::to_string(direction) +
                             " at " + std::to_string(t),
                         [s, direction, x] {
                           PCURVE* c = nullptr;
                           return nsurface_iso_curve(s, direction, x, 0, &c) == 0 ? c : nullptr;
                         }});
      }
  cases.push_back({"cubic with double knots", [] { return nurbs_nets::cubic_curve(30, true); }});
  cases.push_back({"rational quintic", [] { return nurbs_nets::rational_quintic(); }});
  // Hairpins: out along y = 0, round a far bend and back along y = 0.1, so
  // that after a near foot on the way out the search passes over the bend
  // and must still meet the nearer foot on the way back.
  for (int degree : {3, 5})
    for (short weighted : {0, 1})
      cases.push_back({"hairpin of degree " + std::to_string(degree) + (weighted ? ", rational" : ""),
                       [degree, weighted] {
                         std::vector<double> poles;
                         // The index i only sets the phase of the ripple in height, at most 0.01,
                         // and of the weights, between 0.7 and 1.3, so that the two legs are not
                         // exact copies of each other.
                         auto add = [&](double x, double y, int i) {
                           poles.insert(poles.end(), {x, y, 0.01 * std::sin(0.9 * i),
                                                      weighted ? 1.0 + 0.3 * std::sin(1.7 * i) : 1.0});
                         };
                         for (int i = 0; i < 16; ++i) add(i, 0.0, i);
                         add(17, 0.02, 16);
                         add(18, 0.05, 17);
                         add(17, 0.08, 18);
                         for (int i = 0; i < 16; ++i) add(15 - i, 0.1, 19 + i);
                         // Clamped uniform knots: degree at each end.
                         const int n = static_cast<int>(poles.size() / 4);
                         // There are 16 + 3 + 16 = 35 poles. For degree 3 this gives 3 zeros, the
                         // inner knots 1 to 31 and 3 times 32, which is 37 = n + degree - 1.
                         std::vector<double> knots(degree, 0.0);
                         for (int i = 1; i < n - degree; ++i) knots.push_back(i);
                         knots.insert(knots.end(), degree, double(n - degree));
                         return nurbs_nets::make_pcurve('n', degree, poles, knots, weighted);
                       }});
  // Comparing bit patterns is stricter than ==: 0.0 and -0.0 differ, while identical NaNs match.
  auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  int compared = 0;
  for (const Case& c : cases) {
    PCURVE* reference = c.make();
    ASSERT_NE(reference, nullptr) << c.name;
    ASSERT_EQ(build_pcurve_cache(reference), 0) << c.name;
    const PCURVE_CACHE* k = reference->cache;
    std::vector<std::vector<double>> points;
    if (c.name.rfind("hairpin", 0) == 0) {
      // The legs lie near y = 0 and y = 0.1, so points at 0.03 and 0.045 are nearer the way out
      // and those at 0.055 and 0.07 nearer the way back. The last two need the search to go on
      // after its first good foot.
      for (double x = 1; x < 14; x += 0.0731)
        for (double y : {0.03, 0.045, 0.055, 0.07}) points.push_back({x, y, 0.0});
    }
    for (int i = 0; i < k->nsamples; i += 3) {
      // Each sample takes six numbers, its point and then its tangent. The pointer reaches into
      // the reference curve's cache, so that curve must stay alive while the points are built.
      const double* S = k->sample_points + 6 * i;
      const double side[3] = {0.3, 0.1, 1.0};
      double n[3];
      vector_cross(S + 3, side, n);
      const double l = vector_length(n);
      if (l < 1e-9) continue;
      for (double d : {1e-3, 0.05, 0.4, 3.0})
        points.push_back({S[0] + d * n[0] / l, S[1] + d * n[1] / l, S[2] + d * n[2] / l});
    }
    for (const std::vector<double>& P : points) {
      for (double tol : {1e-4, 1e-6}) {
        // A fresh curve is made for each comparison so that it starts without a cache, and the
        // check below confirms that the call did not attach one. The outputs start at zero on both
        // sides, so if both calls fail without writing them they still compare equal.
        PCURVE* fresh = c.make();
        double f1[3] = {0, 0, 0}, t1 = 0, d1 = 0, f2[3] = {0, 0, 0}, t2 = 0, d2 = 0;
        const int r1 = project_point_to_new_pcurve_near(fresh, P.data(), tol, f1, &t1, &d1);
        const int r2 = project_point_to_pcurve_near(reference, P.data(), tol, f2, &t2, &d2);
        EXPECT_EQ(fresh->cache, nullptr) << c.name;
        ASSERT_EQ(r1, r2) << c.name;
        const bool same = bits(f1[0]) == bits(f2[0]) && bits(f1[1]) == bits(f2[1]) &&
                          bits(f1[2]) == bits(f2[2]) && bits(t1) == bits(t2) && bits(d1) == bits(d2);
        EXPECT_TRUE(same) << c.name << " point " << P[0] << " " << P[1] << " " << P[2] << " tol " << tol
                          << ": " << t1 << " against " << t2;
        ++compared;
        free_pcurve(&fresh);
      }
    }
    free_pcurve(&reference);
  }
  EXPECT_GT(compared, 1000);
  free_psurface(&rational);
  free_psurface(&plain);
}

TEST_F(CurveProjectionTest, BlockDispatch) {
  Test_block b;
  const int arc = b.add(GCO_CONIC, conic(CONIC_MODE_ARC, 2, 0, 0, M_PI));
  const int line = b.add(GCO_STRING, polyline({0, 0, 0, 10, 0, 0}));
  const int curve = b.add(GCO_PCURVE, nurbs_nets::rational_quintic());
  const int point = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0));
  // The point is 3 from the centre of the arc of radius 2, giving distance 1, and straight above
  // the start of the line, giving parameter 0.
  const double P[3] = {0, 3, 0};
  double foot[3], param, distance;
  ASSERT_EQ(project_point_gco_curve(b.block(), arc, P, foot, &param, &distance), 0);
  EXPECT_NEAR(distance, 1, 1e-12);
  ASSERT_EQ(project_point_gco_curve_tol(b.block(), line, P, 1e-6, foot, &param, &distance), 0);
  EXPECT_NEAR(param, 0, 1e-12);
  ASSERT_EQ(project_point_gco_curve(b.block(), curve, P, foot, &param, &distance), 0);
  // Dispatch refuses an entry that is not a curve, and likewise an index to which nothing was
  // added.
  EXPECT_EQ(project_point_gco_curve(b.block(), point, P, foot, &param, &distance), -1);
  EXPECT_EQ(project_point_gco_curve(b.block(), 99, P, foot, &param, &distance), -1);
}
