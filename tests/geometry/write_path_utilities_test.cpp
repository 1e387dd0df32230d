// The write path's curve and surface services: knot index parameters, the
// crossing of a line with a cylinder against the analytic crossing, the
// curve point on an iso line, the simpler curve of two merged edges and
// the deviation of points from a B-spline.
#include "geometry/convert/write_path_utilities.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/surface/curve_on_surface_points.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
class WritePathUtilitiesTest : public Gcv_test {};

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// A cylinder of radius 2 about the z axis (u along the axis, v the angle
// from x) and the line from (-5, 0.5, 1) to (5, 0.5, 3): it crosses the
// cylinder where x = +-sqrt(3.75).
int add_cylinder(Test_block& b) {
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  return b.add(GCO_CYLINDER, create_cylinder(3000, 2.0, centre, x, z));
}
constexpr double kLine[6] = {-5, 0.5, 1, 5, 0.5, 3};
int add_line_string(Test_block& b) {
  return b.add(GCO_STRING, create_string(STRING_ITEM_LINE, kLine[0], kLine[1], kLine[2], kLine[3], kLine[4],
                                         kLine[5], STRING_ITEM_END));
}
// The same line as a degree-1 pcurve over the knot range 0 .. span.
int add_line_pcurve(Test_block& b, double span) {
  return b.add(GCO_PCURVE, curve_fixtures::nurbs_pcurve(1, {{kLine[0], kLine[1], kLine[2], 1}, {kLine[3], kLine[4], kLine[5], 1}},
                                                        {0, span}));
}
double distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST_F(WritePathUtilitiesTest, KnotIndexParamsNumberTheDistinctKnots) {
  struct Case {
    std::vector<double> knots;
    std::vector<double> distinct;
  };
  const Case cases[] = {
      {{0, 0, 0, 1, 2, 2, 2}, {0, 1, 2}},
      // A knot within 1e-7 of the range of its neighbour is the same knot.
      {{0, 0, 0, 1, 1 + 1e-9, 2, 2, 2}, {0, 1, 2}},
      {{0, 0, 0, 0.5, 1, 1.5, 2, 2, 2}, {0, 0.5, 1, 1.5, 2}},
  };
  for (const Case& c : cases) {
    int count = 0;
    std::vector<double> distinct, params;
    knot_index_params(c.knots.data(), 3, static_cast<int>(c.knots.size()), &count, distinct, params);
    ASSERT_EQ(count, static_cast<int>(c.distinct.size()));
    for (int i = 0; i < count; ++i) {
      EXPECT_DOUBLE_EQ(distinct[static_cast<std::size_t>(i)], c.distinct[static_cast<std::size_t>(i)]);
      EXPECT_EQ(params[static_cast<std::size_t>(i)], i);
    }
  }
}

// The cylinder's (u, v) of a point: its height and its angle.
void cylinder_uv(const double p[3], double uv[2]) {
  uv[0] = p[2];
  uv[1] = std::atan2(p[1], p[0]);
  if (uv[1] < 0) uv[1] += 2 * M_PI;
}

TEST_F(WritePathUtilitiesTest, LineCrossesCylinderAtTheAnalyticPoint) {
  const double root = std::sqrt(3.75);
  struct Case {
    const char* name;
    bool pcurve;
    double t;  // the curve point whose projection starts the search
    double x;  // the crossing expected
  };
  // Starts at the projection of a curve point away from the crossing: the
  // curve point found must lie on the cylinder, not merely where the
  // surface normal of the start meets the line.
  const Case cases[] = {
      {"string, start inside, x > 0", false, 0.6, root},
      {"string, start outside, x > 0", false, 0.75, root},
      {"string, start inside, x < 0", false, 0.4, -root},
      {"pcurve, start inside, x > 0", true, 0.62, root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int surface = add_cylinder(b);
    const int curve = c.pcurve ? add_line_pcurve(b, 1.0) : add_line_string(b);
    const double start[3] = {kLine[0] + 10 * c.t, 0.5, 1 + 2 * c.t};
    double uv[2] = {}, t = c.t, point[3] = {}, projection[3] = {};
    cylinder_uv(start, uv);
    ASSERT_EQ(intersect_curve_surface(b.block(), surface, curve, uv, 1e-8, &t, point, projection), 0);
    const double s = (c.x + 5) / 10;
    const double expected[3] = {c.x, 0.5, 1 + 2 * s};
    EXPECT_LT(distance(point, expected), 1e-7);
    EXPECT_LT(distance(projection, expected), 1e-7);
    EXPECT_NEAR(t, s, 1e-7);
    double expected_uv[2] = {};
    cylinder_uv(expected, expected_uv);
    EXPECT_NEAR(uv[0], expected_uv[0], 1e-7);
    EXPECT_NEAR(uv[1], expected_uv[1], 1e-7);
  }
}

TEST_F(WritePathUtilitiesTest, ShortCurveTangentEndsTheCrossingSearch) {
  // The same line over a knot range of 1e5: its tangent is far below
  // sqrt(1e-7) long.
  for (double span : {1.0, 1e5}) {
    SCOPED_TRACE(span);
    Test_block b;
    const int surface = add_cylinder(b);
    const int curve = add_line_pcurve(b, span);
    const double start[3] = {kLine[0] + 10 * 0.6, 0.5, 1 + 2 * 0.6};
    double uv[2] = {}, t = 0.6 * span, point[3] = {}, projection[3] = {};
    cylinder_uv(start, uv);
    EXPECT_EQ(intersect_curve_surface(b.block(), surface, curve, uv, 1e-8, &t, point, projection),
              span > 1 ? -1 : 0);
  }
}

TEST_F(WritePathUtilitiesTest, CurvePointOnAnIsoLine) {
  // The xy plane (u = x, v = y) and the quarter circle of radius 2 about
  // the origin: the circle reaches u = f at the angle acos(f / 2).  The
  // loose tolerance lets the first move stop short; the search brings the
  // projection's u to f.
  for (double f : {0.4, 1.0, 1.7}) {
    for (double offset : {0.3, -0.25}) {
      SCOPED_TRACE(f);
      SCOPED_TRACE(offset);
      Test_block b;
      const double org[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
      const int surface = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, x, y));
      const double centre[3] = {0, 0, 0};
      const int curve = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 2.0, 0.0, M_PI / 2, kIdentity));
      const double answer = std::acos(f / 2);
      double t = std::clamp(answer + offset, 0.0, M_PI / 2);
      double uv[2] = {f, 0.5}, point[3] = {2 * std::cos(t), 2 * std::sin(t), 0};
      ASSERT_EQ(curve_iso_param_point(b.block(), surface, curve, 1, uv, point, 0.05, &t), 0);
      EXPECT_NEAR(uv[0], f, 1e-7);
      EXPECT_NEAR(t, answer, 1e-6);
      EXPECT_NEAR(point[0], f, 1e-6);
    }
  }
}

TEST_F(WritePathUtilitiesTest, PointOnSurfaceAndCurveConvergesAtOnce) {
  Test_block b;
  const int surface = add_cylinder(b);
  const int curve = add_line_string(b);
  // The crossing itself, the held v at its angle.
  const double root = std::sqrt(3.75), s = (root + 5) / 10;
  const double v = std::atan2(0.5, root);
  double uv[2] = {1 + 2 * s, v}, point[3] = {root, 0.5, 1 + 2 * s}, t = s;
  ASSERT_EQ(converge_point_on_surface(b[curve].entity, GCO_STRING, b.block(), surface, 2, uv, point, 1e-10, &t), 0);
  EXPECT_EQ(uv[1], v);
  EXPECT_NEAR(t, s, 1e-9);
  EXPECT_NEAR(point[0], root, 1e-9);
  // From a point off both, with v held: the point ends on the curve on
  // the iso line v.
  double uv2[2] = {2.0, v}, point2[3] = {1.0, 1.0, 2.0}, t2 = 0.5;
  ASSERT_EQ(converge_point_on_surface(b[curve].entity, GCO_STRING, b.block(), surface, 2, uv2, point2, 1e-10, &t2),
            0);
  EXPECT_EQ(uv2[1], v);
  EXPECT_NEAR(point2[0], root, 1e-8);
  EXPECT_NEAR(point2[2], 1 + 2 * s, 1e-8);
}

// Two edges in a block, each with its curve; returns the ids of the edges.
struct Edge_pair {
  int a, b;
};
Edge_pair add_edges(Test_block& block, int type_a, void* curve_a, int type_b, void* curve_b) {
  const int ca = block.add(type_a, curve_a);
  const int cb = block.add(type_b, curve_b);
  const int ea = block.add(GCO_EDGE, create_edge(-1));
  const int eb = block.add(GCO_EDGE, create_edge(-1));
  static_cast<EDGE*>(block[ea].entity)->curvid = ca;
  static_cast<EDGE*>(block[eb].entity)->curvid = cb;
  return {ea, eb};
}
PCURVE* cubic() {
  return curve_fixtures::nurbs_pcurve(3, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}, {3, 0, 0, 1}}, {0, 0, 0, 1, 1, 1});
}
PCURVE* quadratic() {
  return curve_fixtures::nurbs_pcurve(2, {{0, 0, 0, 1}, {1.5, 1, 0, 1}, {3, 0, 0, 1}}, {0, 0, 1, 1});
}
STRING* line() { return create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 3.0, 0.0, 0.0, STRING_ITEM_END); }
CONIC* arc() {
  const double centre[3] = {1.5, 0, 0};
  return create_conic(CONIC_MODE_ARC, centre, 1.5, 0.0, M_PI, kIdentity);
}

TEST_F(WritePathUtilitiesTest, SimplerCurveOfTwoMergedEdges) {
  struct Case {
    const char* name;
    int type_a, type_b;
    int kept_type;  // the type edge A's curve has afterwards
    bool replaced;
  };
  const Case cases[] = {
      {"string kept against a pcurve", GCO_STRING, GCO_PCURVE, GCO_STRING, false},
      {"string kept against a conic", GCO_STRING, GCO_CONIC, GCO_STRING, false},
      {"pcurve replaced by a string", GCO_PCURVE, GCO_STRING, GCO_STRING, true},
      {"pcurve replaced by a conic", GCO_PCURVE, GCO_CONIC, GCO_CONIC, true},
      {"conic kept against a pcurve", GCO_CONIC, GCO_PCURVE, GCO_CONIC, false},
      {"conic replaced by a string", GCO_CONIC, GCO_STRING, GCO_STRING, true},
  };
  auto make = [](int type) -> void* {
    if (type == GCO_STRING) return line();
    if (type == GCO_CONIC) return arc();
    return cubic();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    void* original_a = make(c.type_a);
    const Edge_pair e = add_edges(b, c.type_a, original_a, c.type_b, make(c.type_b));
    ASSERT_EQ(prefer_simpler_edge_curve(b.block(), e.a, e.b, 1, 1), 0);
    const int curve = static_cast<EDGE*>(b[e.a].entity)->curvid;
    EXPECT_EQ(gco_dispatch_type(b[curve].header->entity_type), c.kept_type);
    EXPECT_EQ(b[curve].entity != original_a, c.replaced);
  }
}

TEST_F(WritePathUtilitiesTest, LowerDegreePcurveReplacesAndIsReversedForOppositeEdges) {
  for (int sign_b : {1, -1}) {
    SCOPED_TRACE(sign_b);
    Test_block b;
    const Edge_pair e = add_edges(b, GCO_PCURVE, cubic(), GCO_PCURVE, quadratic());
    ASSERT_EQ(prefer_simpler_edge_curve(b.block(), e.a, e.b, 1, sign_b), 0);
    const PCURVE* got = static_cast<const PCURVE*>(b[static_cast<EDGE*>(b[e.a].entity)->curvid].entity);
    const PCURVE* other = static_cast<const PCURVE*>(b[static_cast<EDGE*>(b[e.b].entity)->curvid].entity);
    ASSERT_NE(got, other);
    EXPECT_EQ(got->degree, 2);
    const int first = sign_b > 0 ? 0 : 2;
    EXPECT_EQ(got->poles[0][0], other->poles[first][0]);
    EXPECT_EQ(got->poles[2][0], other->poles[2 - first][0]);
  }
  // A pcurve of the same degree and more poles does not replace.
  Test_block b;
  PCURVE* longer = curve_fixtures::nurbs_pcurve(
      3, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1}}, {0, 0, 0, 0.5, 1, 1, 1});
  PCURVE* mine = cubic();
  const Edge_pair e = add_edges(b, GCO_PCURVE, mine, GCO_PCURVE, longer);
  ASSERT_EQ(prefer_simpler_edge_curve(b.block(), e.a, e.b, 1, 1), 0);
  EXPECT_EQ(b[static_cast<EDGE*>(b[e.a].entity)->curvid].entity, mine);
}

TEST_F(WritePathUtilitiesTest, DeviationIsTheLargestSquaredDistance) {
  // A cubic B-spline of two spans, its points at five parameters moved off
  // along z by known amounts.
  const double poles[] = {0, 0, 0, 1, 2, 0, 2, 3, 0, 3, 0, 0, 4, 1, 0};
  const double knots[] = {0, 0, 0, 1, 2, 2, 2};
  const double params[] = {0, 0.5, 1, 1.5, 2};
  const double offsets[] = {0, 0.01, 0.03, 0.02, 0};
  double result = -1;
  ASSERT_EQ(max_pcurve_deviation(nullptr, 0, nullptr, poles, 5, 3, knots, 0, nullptr, 3, &result), 0);
  EXPECT_EQ(result, 0);
  std::vector<double> points;
  for (int i = 0; i < 5; ++i) {
    double at[3] = {};
    ASSERT_EQ(eval_pcurve_derivatives(poles, 5, 3, knots, 0, nullptr, 3, 0, params[i], at), 0);
    points.insert(points.end(), {at[0], at[1], at[2] + offsets[i]});
  }
  ASSERT_EQ(max_pcurve_deviation(points.data(), 5, params, poles, 5, 3, knots, 0, nullptr, 3, &result), 0);
  EXPECT_NEAR(result, 0.03 * 0.03, 1e-12);
  // A parameter beyond the curve fails.
  const double beyond[] = {0, 0.5, 1, 1.5, 7};
  EXPECT_EQ(max_pcurve_deviation(points.data(), 5, beyond, poles, 5, 3, knots, 0, nullptr, 3, &result), -1);
}

}  // namespace
