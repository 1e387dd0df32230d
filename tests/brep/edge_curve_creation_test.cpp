// Edge curves on faces by curve type: a pcurve end snapped onto a cone's
// apex, the string fits, and the polyline where a pcurve cannot be fitted.
#include "geometry/brep/curves/edge_curve_creation.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_boxes.h"
#include "tests/support/block_builder.h"
#include "tests/support/geometry/occt_curve_checks.h"
#include "tests/support/test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class EdgeCurveCreationTest : public Gcv_test {};

double gap(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void uv_pole(const PCURVE* c, int k, double uv[2]) {
  uv[0] = c->poles[k][0] + c->origin[0];
  uv[1] = c->poles[k][1] + c->origin[1];
}

TEST_F(EdgeCurveCreationTest, APcurveEndingBesideTheApexIsSnappedOntoItWithinTheSnappingDistance) {
  // A cone of base radius 6 about z narrowing to its apex at (0, 0, 8): its
  // generator from the base is 10 long.  The edge is a cubic on that
  // generator whose poles lie one apart along it; it stops short of the
  // apex by the gap.
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1}, apex[3] = {0, 0, 8};
  struct Case {
    double gap;
    int direction;
    int result;
  };
  const Case cases[] = {{0.005, 1, 0}, {0.005, -1, 0}, {0.02, 1, -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE("gap " + std::to_string(k.gap) + ", direction " + std::to_string(k.direction));
    Test_block block;
    open_progress();
    const int cone = block.add(GCO_CONE, create_cone(CREATE_CONE_FULL, 6.0, -std::atan2(6.0, 8.0), origin, x, z));
    const double reach = 10 - k.gap;
    std::vector<double> poles;
    for (int i = 0; i <= 10; ++i) {
      const double s = std::min(1.0 * i, reach) / 10;
      poles.insert(poles.end(), {6 * (1 - s), 0, 8 * s, 1});
    }
    const std::vector<double> knots = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8};
    const double o[3] = {0, 0, 0}, extents[2] = {0, 8};
    const int curve =
        block.add(GCO_PCURVE, create_pcurve(PCURVE_MODE_NURBS, 3, 11, poles.data(), knots.data(), o, 0, extents, 0, 0, 0, 0, 0));
    PCURVE* made = nullptr;
    double ends[6];
    EXPECT_EQ(create_edge_curve_at_poles(block.block(), cone, curve, k.direction, 0.01, 0.00005, ends, &made), k.result);
    // The edge's own curve is back in its slot, unchanged.
    const auto* own = static_cast<const PCURVE*>(block[curve].entity);
    EXPECT_DOUBLE_EQ(own->poles[10][2], 8 * reach / 10);
    if (k.result != 0) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    // It runs to the apex, the collapsed side at the box's high u.
    int udegen = 0, vdegen = 0;
    double box[4];
    get_gco_surface_uv_range(block.block(), cone, &udegen, &vdegen, box);
    ASSERT_EQ(udegen, 2);
    double apex_end[2];
    uv_pole(made, k.direction > 0 ? made->npoints - 1 : 0, apex_end);
    EXPECT_NEAR(apex_end[0], box[2], 1e-9);
    EXPECT_LT(gap(k.direction > 0 ? ends + 3 : ends, apex), 1e-9);
    free_pcurve(&made);
  }
}

TEST_F(EdgeCurveCreationTest, AStringWhoseEndsMeetIsLeftToTheGeneralFit) {
  // A closed square string on a cylinder's cap plane has its first and last
  // points together: each attempt of the string fit sees only those two
  // points, whose line no attempt may take; the general fit gives the loop.
  Test_block block;
  open_progress();
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int cylinder = block.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 2.0, origin, x, z));
  const double c = std::sqrt(2.0);
  const double square[15] = {c, c, 1, -c, c, 1, -c, -c, 1, c, -c, 1, c, c, 1};
  const int loop = block.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 5, square, STRING_ITEM_END));
  PCURVE* made = nullptr;
  double ends[6];
  EXPECT_EQ(fit_edge_curve(block.block(), cylinder, loop, 1, ends, &made), -1);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(progress_text(), "");
  ASSERT_EQ(create_edge_curve(block.block(), cylinder, loop, 1, ends, &made), 0);
  double s[2], e[2];
  uv_pole(made, 0, s);
  uv_pole(made, made->npoints - 1, e);
  EXPECT_NEAR(std::fabs(e[1] - s[1]), 2 * kPi, 1e-6);  // once round the cylinder
  EXPECT_LT(gap(ends, square), 1e-12);
  EXPECT_LT(gap(ends + 3, square), 1e-12);
  free_pcurve(&made);
  // A straight string along the cylinder is fitted at once: its line.
  const int line = block.add(GCO_STRING, create_string(STRING_ITEM_LINE, 2.0, 0.0, 0.0, 2.0, 0.0, 5.0, STRING_ITEM_END));
  ASSERT_EQ(fit_edge_curve(block.block(), cylinder, line, -1, ends, &made), 0);
  EXPECT_EQ(made->npoints, 2);
  const double top[3] = {2, 0, 5};
  EXPECT_LT(gap(ends, top), 1e-12);
  free_pcurve(&made);
}

TEST_F(EdgeCurveCreationTest, AStringIsSampledAgainMoreDenselyUntilItsFitHasFewerPolesThanHalfItsSamples) {
  // Fine strings (2,000 segments) along sine waves on the plane z = 0.  A
  // fit is taken only with fewer poles than half its samples: 21 samples
  // first, then 51, 101, ... 451.  A fit of p poles therefore came from
  // more than 2 p samples; a fit that fails ends the string fit (-1) and
  // the general fit takes the edge.
  struct Case {
    double amplitude;
    int waves;
    int result;
    int more_samples_than;  // 2 p of the taken fit exceeds this: 0 any, 21, 51
  };
  const Case cases[] = {
      {0.0005, 1, 0, 0},   // taken at once
      {0.005, 1, 0, 21},   // too many poles for 21 samples
      {0.0005, 6, 0, 51},  // and for 51
      {0.05, 4, -1, 0},    // 21 samples too few for the fit
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("amplitude " + std::to_string(k.amplitude) + ", waves " + std::to_string(k.waves));
    Test_block block;
    open_progress();
    const double o[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, u, v));
    std::vector<double> points;
    for (int i = 0; i <= 2000; ++i)
      points.insert(points.end(), {10.0 * i / 2000, k.amplitude * std::sin(2 * kPi * k.waves * i / 2000.0), 0});
    const int string =
        block.add(GCO_STRING, create_string(STRING_ITEM_POINTS_ADDRESS, 2001, points.data(), STRING_ITEM_END));
    PCURVE* made = nullptr;
    double ends[6];
    ASSERT_EQ(fit_edge_curve(block.block(), plane, string, 1, ends, &made), k.result);
    if (k.result != 0) {
      EXPECT_EQ(made, nullptr);
      // The plane's own map of the string.
      ASSERT_EQ(create_edge_curve(block.block(), plane, string, 1, ends, &made), 0);
      free_pcurve(&made);
      continue;
    }
    EXPECT_GT(2 * made->npoints, k.more_samples_than) << made->npoints << " poles";
    EXPECT_LT(2 * made->npoints, 451);
    EXPECT_LT(gap(ends, points.data()), 1e-9);
    EXPECT_LT(gap(ends + 3, points.data() + 6000), 1e-9);
    const double d = occt_checks::curve_on_surface_deviation(block.block(), plane, string, 1, made);
    EXPECT_GE(d, 0);
    EXPECT_LE(d, 1e-3);
    free_pcurve(&made);
  }
}

TEST_F(EdgeCurveCreationTest, APcurveThroughAPoleThatNoFitTakesGetsItsPolyline) {
  // A meridian of a sphere from the equator over the north pole to the
  // equator on the other side, as a rational pcurve of two quarter arcs:
  // its sample at the pole has no (u, v) tangent, so every fit fails and
  // the polyline through the samples serves.
  Test_block block;
  open_progress();
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int sphere = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 3.0, origin, x, z));
  const double w = std::sqrt(0.5);
  const double poles[20] = {3, 0, 0, 1, 3 * w, 0, 3 * w, w, 0, 0, 3, 1, -3 * w, 0, 3 * w, w, -3, 0, 0, 1};
  const double knots[6] = {0, 0, 1, 1, 2, 2}, o[3] = {0, 0, 0}, extents[2] = {0, 2};
  const int meridian =
      block.add(GCO_PCURVE, create_pcurve(PCURVE_MODE_NURBS, 2, 5, poles, knots, o, 0, extents, 0, 1, 0, 0, 0));
  PCURVE* made = nullptr;
  double ends[6];
  ASSERT_EQ(create_edge_curve(block.block(), sphere, meridian, 1, ends, &made), 0);
  EXPECT_EQ(made->degree, 1);
  EXPECT_NE(progress_text().find("  - Alternate method OK, ignore last error(s)\n"), std::string::npos);
  free_pcurve(&made);
  // The checked creator has no polyline.
  EXPECT_NE(create_edge_curve_simple(block.block(), sphere, meridian, 1, 1e-4, ends, &made), 0);
  EXPECT_EQ(made, nullptr);
}

}  // namespace
