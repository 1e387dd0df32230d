// Point projection onto arcs, conics, strings and pcurves: feet where g(t)
// = (P - C(t)) . C'(t) vanishes, checked against Open CASCADE's projection
// where the foot is unique.
#include "geometry/eval/curve_projection.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/pcurve_cache.h"
#include "geometry/eval/pcurve_eval.h"
#include "tests/support/block_builder.h"
#include "tests/support/geometry/nurbs_nets.h"
#include "tests/support/test_env.h"

namespace {
class CurveProjectionTest : public Gcv_test {};

const double IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

CONIC* conic(int mode, double a, double b, double a0, double a1) {
  const double vertex[3] = {0, 0, 0};
  if (mode == CONIC_MODE_ARC) return create_conic(mode, vertex, a, a0, a1, IDENTITY);
  if (mode == CONIC_MODE_PARABOLA) return create_conic(mode, vertex, 0.0, a, a0, a1, IDENTITY);
  return create_conic(mode, vertex, 0.0, a, b, a0, a1, IDENTITY);
}

STRING* polyline(std::vector<double> xyz) {
  return create_string(STRING_ITEM_POINTS_ADDRESS, int(xyz.size() / 3), xyz.data(),
                       STRING_ITEM_END);
}

// g at the foot's parameter, relative to the tangent's length.
double g_at(PCURVE* c, const double P[3], double t) {
  double s[6];
  EXPECT_EQ(eval_pcurve_points(c, 1, &t, 0, s), 0);
  const double d[3] = {P[0] - s[0], P[1] - s[1], P[2] - s[2]};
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
  const Case cases[] = {
      {"centre projects to the start", 0.5, 2, {0, 0, 0}, 0, 0.5, {std::cos(0.5), std::sin(0.5), 0}},
      {"slack of a half circle", 0, M_PI, {std::cos(-0.1), std::sin(-0.1), 0}, 0, -0.1,
       {std::cos(-0.1), std::sin(-0.1), 0}},
      {"the far side takes the opposite point", 0, M_PI, {0, -3, 0}, 0, M_PI / 2, {0, 1, 0}},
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
  const Case cases[] = {
      {"ellipse", CONIC_MODE_ELLIPSE, 3, 1, 0, M_PI, {1.0, 2.0, 0.3}},
      {"full ellipse", CONIC_MODE_ELLIPSE, 3, 1, 0, 2 * M_PI, {-2.0, -0.5, 0.0}},
      {"hyperbola", CONIC_MODE_HYPERBOLA, 1, 1, -1, 1, {2.5, 0.7, 0}},
      {"parabola", CONIC_MODE_PARABOLA, 4, 0, -3, 3, {1.5, 1, 0}},
      {"parabola vertex", CONIC_MODE_PARABOLA, 4, 0, -3, 3, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    CONIC* k = conic(c.mode, c.a, c.b, c.a0, c.a1);
    for (int variant = 0; variant < 2; ++variant) {
      double foot[3], param, distance;
      const int rc = variant == 0 ? project_point_to_conic(k, c.p, foot, &param, &distance)
                                  : project_point_to_conic_iter(k, c.p, 1e-9, foot, &param, &distance);
      ASSERT_EQ(rc, 0) << c.name << " variant " << variant;
      double s[6];
      ASSERT_EQ(eval_conic_points(k, 1, &param, 0, s), 0);
      const double d[3] = {c.p[0] - s[0], c.p[1] - s[1], c.p[2] - s[2]};
      const double g = (d[0] * s[3] + d[1] * s[4] + d[2] * s[5]) /
                       std::sqrt(s[3] * s[3] + s[4] * s[4] + s[5] * s[5]);
      EXPECT_NEAR(g, 0, 1e-6) << c.name << " variant " << variant;
      EXPECT_NEAR(distance, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1e-9) << c.name;
      // No sample of the range lies nearer.
      for (int i = 0; i <= 400; ++i) {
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
  EXPECT_EQ(project_point_to_conic_form(arc, p, foot, &param, &distance), 0);
  free_conic(&arc);
}

TEST_F(CurveProjectionTest, StringsOverAllSections) {
  STRING* s = polyline({0, 0, 0, 10, 0, 0});
  struct Case {
    double p[3];
    double param, foot_x, distance;
  };
  const Case cases[] = {{{12, 1, 0}, 1.2, 12, 1}, {{-2, 1, 0}, -0.2, -2, std::sqrt(1.0)},
                        {{5, -3, 0}, 0.5, 5, 3}};
  for (const Case& c : cases) {
    double foot[3], param, distance;
    ASSERT_EQ(project_point_to_string(s, c.p, foot, &param, &distance), 0);
    EXPECT_NEAR(param, c.param, 1e-12);
    EXPECT_NEAR(foot[0], c.foot_x, 1e-12);
    EXPECT_NEAR(distance, c.distance, 1e-12);
  }
  // Two sections: the parameter counts the segments of both.
  const double second[6] = {20, 0, 0, 20, 10, 0};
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
      EXPECT_NEAR(param, occt.LowerDistanceParameter(), 1e-6) << c.name << " t0 " << t0;
      EXPECT_NEAR(g_at(curve, P, param), 0, 1e-7) << c.name << " t0 " << t0;
      ++checked;
    }
    EXPECT_GT(checked, 30) << c.name;
    free_pcurve(&curve);
  }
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
  EXPECT_NEAR(param, -0.0005, 1e-12);
  free_pcurve(&line);
  // A closed square trimmed from 1 to 3 of knots 0 .. 4.
  PCURVE* loop = nurbs_nets::make_pcurve('n', 1, {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1,
                                                  0, 0, 0, 1},
                                         {0, 1, 2, 3, 4});
  loop->trim_flag = 1;
  loop->extents[0] = 1;
  loop->extents[1] = 3;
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
  free_pcurve(&loop);
}

TEST_F(CurveProjectionTest, BlockDispatch) {
  Test_block b;
  const int arc = b.add(GCO_CONIC, conic(CONIC_MODE_ARC, 2, 0, 0, M_PI));
  const int line = b.add(GCO_STRING, polyline({0, 0, 0, 10, 0, 0}));
  const int curve = b.add(GCO_PCURVE, nurbs_nets::rational_quintic());
  const int point = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0));
  const double P[3] = {0, 3, 0};
  double foot[3], param, distance;
  ASSERT_EQ(project_point_gco_curve(b.block(), arc, P, foot, &param, &distance), 0);
  EXPECT_NEAR(distance, 1, 1e-12);
  ASSERT_EQ(project_point_gco_curve_tol(b.block(), line, P, 1e-6, foot, &param, &distance), 0);
  EXPECT_NEAR(param, 0, 1e-12);
  ASSERT_EQ(project_point_gco_curve(b.block(), curve, P, foot, &param, &distance), 0);
  EXPECT_EQ(project_point_gco_curve(b.block(), point, P, foot, &param, &distance), -1);
  EXPECT_EQ(project_point_gco_curve(b.block(), 99, P, foot, &param, &distance), -1);
}
