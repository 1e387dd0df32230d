// Seam snapping of (u, v) runs, iso and box-edge tests of (u, v) curves,
// rational Bezier tangents and the small (u, v) helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/surface/surface_trim.h"
#include "geometry/surface/uv_utilities.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
constexpr double PI = std::numbers::pi;

class UvUtilities : public Gcv_test {};

TEST_F(UvUtilities, SeamSnapping) {
  const double box[4] = {0, 0, 10, 10};  // gu = gv = 0.01
  // Starts on the u seam and runs along it: kept.
  std::vector<double> along = {0, 1, 0, 2, 0, 3};
  snap_uv_run_ends(along.data(), 3, box, 1, 0);
  EXPECT_EQ(along[1], 1);
  // Leaves the seam at once: its v follows the neighbour.
  std::vector<double> leaves = {0, 1, 0.5, 2, 1, 3};
  snap_uv_run_ends(leaves.data(), 3, box, 1, 0);
  EXPECT_EQ(leaves[1], 2);
  // A first point evaluated on the wrong side of the seam: 5 gu from umin,
  // its neighbours sharing v more than half the range away.
  std::vector<double> wrong = {0.05, 9, 2, 1, 3, 1};
  snap_uv_run_ends(wrong.data(), 3, box, 1, 0);
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 1);
}

TEST_F(UvUtilities, ConstantCoordinateAndBoxEdges) {
  using curve_fixtures::nurbs_pcurve;
  PCURVE* u = nurbs_pcurve(1, {{0.3, 0, 0, 1}, {0.3 + 5e-6, 1, 0, 1}}, {0, 1}, {0.1, 0.2, 0});
  double c, a, b;
  EXPECT_EQ(check_pcurve_constant_coord(u, &c, &a, &b), 1);
  EXPECT_NEAR(c, 0.4, 1e-15);
  EXPECT_NEAR(a, 0.2, 1e-15);
  EXPECT_NEAR(b, 1.2, 1e-15);
  PCURVE* tiny = nurbs_pcurve(1, {{0, 0, 0, 1}, {2e-6, 3e-6, 0, 1}}, {0, 1});
  EXPECT_EQ(check_pcurve_constant_coord(tiny, &c, &a, &b), 0);
  PCURVE* mostly_v = nurbs_pcurve(1, {{0, 0, 0, 1}, {1e-8, 5e-6, 0, 1}}, {0, 1});
  EXPECT_EQ(check_pcurve_constant_coord(mostly_v, &c, &a, &b), 1);
  const double box[4] = {0.4, 0.2, 2, 3};
  EXPECT_EQ(pcurve_on_box_edge(u, box, 1e-4), 3);
  move_origin_to_first_pole(u);
  EXPECT_NEAR(u->origin[0], 0.4, 1e-15);
  EXPECT_EQ(u->poles[0][0], 0);
  EXPECT_NEAR(u->poles[1][1] + u->origin[1], 1.2, 1e-15);
  free_pcurve(&u);
  free_pcurve(&tiny);
  free_pcurve(&mostly_v);
}

TEST_F(UvUtilities, RationalBezierTangent) {
  // A straight segment from (0, 0) to (2, 0), weights 1, degree 2.
  const double line[9] = {0, 0, 1, 1, 0, 1, 2, 0, 1};
  double out[4];
  ASSERT_EQ(rational_bezier_point_tangent(line, 2, 2, 0.5, out), 0);
  EXPECT_NEAR(out[0], 1, 1e-15);
  EXPECT_NEAR(out[2], 1, 1e-15);  // derivative 2 divided by the degree 2
  ASSERT_EQ(rational_bezier_point_tangent(line, 2, 2, 0.97, out), 0);
  EXPECT_NEAR(out[0], 1.94, 1e-14);
  EXPECT_NEAR(out[2], 1, 1e-14);
  // A rational quarter circle: the tangent against a finite difference.
  const double s = std::sqrt(0.5);
  const double arc[9] = {1, 0, 1, s, s, s, 0, 1, 1};
  double a[4], b[4], c[4];
  const double h = 1e-6;
  rational_bezier_point_tangent(arc, 2, 2, 0.3, a);
  rational_bezier_point_tangent(arc, 2, 2, 0.3 + h, b);
  rational_bezier_point_tangent(arc, 2, 2, 0.3 - h, c);
  EXPECT_NEAR(a[2], (b[0] - c[0]) / (2 * h) / 2, 1e-7);
  EXPECT_NEAR(a[3], (b[1] - c[1]) / (2 * h) / 2, 1e-7);
  EXPECT_NEAR(a[0] * a[0] + a[1] * a[1], 1, 1e-14);
  rational_bezier_point_tangent(arc, 2, 2, 0.98, a);
  rational_bezier_point_tangent(arc, 2, 2, 0.98 + h, b);
  rational_bezier_point_tangent(arc, 2, 2, 0.98 - h, c);
  EXPECT_NEAR(a[3], (b[1] - c[1]) / (2 * h) / 2, 1e-7);
}

TEST_F(UvUtilities, LinesAnglesAndExtents) {
  const double A[2] = {1, 2}, B[2] = {3, 6}, t[2] = {0.5, 2};
  double out[4];
  interpolate_uv_line_points(A, B, 2, t, out);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[3], 10);
  const double P[3] = {0, -1, 0}, Q[3] = {0, 0, 0};
  double angle, opposite;
  EXPECT_NEAR(point_angle_in_plane(P, Q, &angle, &opposite), 5 * PI / 2, 1e-15);
  EXPECT_NEAR(angle, 3 * PI / 2, 1e-15);
  PCURVE* c = curve_fixtures::nurbs_pcurve(2, {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 0, 1}}, {0, 0, 1, 1});
  double box[6] = {1e9, 1e9, 1e9, -1e9, -1e9, -1e9};
  pcurve_range_extents(c, 0, 1, box);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[3], 2);
  EXPECT_NEAR(box[4], 1, 1e-15);  // the peak at t = 0.5, one of the nine samples
  free_pcurve(&c);
}

}  // namespace


namespace {
TEST_F(UvUtilities, ConicExtentsAndFaceCurveBox) {
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, v[3] = {0, 0, 2};
  CONIC* arc = create_conic(CONIC_MODE_ARC, v, 1.0, 0.0, PI, orient);
  double box[6] = {1e9, 1e9, 1e9, -1e9, -1e9, -1e9};
  conic_range_extents(arc, 0, PI / 2, box);
  EXPECT_NEAR(box[0], 0, 1e-15);
  EXPECT_NEAR(box[3], 1, 1e-15);
  EXPECT_NEAR(box[4], 1, 1e-15);
  EXPECT_EQ(box[2], 2);
  free_conic(&arc);

  // Two domains, one use without a curve.
  FACE face{};
  int nedges[2] = {2, 1};
  PCURVE* curves[3] = {
      curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 0.5, 0, 1}}, {0, 1}, {0.5, 0, 0}),
      nullptr,
      curve_fixtures::nurbs_pcurve(1, {{-1, 2, 0, 1}, {0, 3, 0, 1}}, {0, 1})};
  face.ndom = 2;
  face.nedges = nedges;
  face.edgecurve = curves;
  double uv[4];
  ASSERT_EQ(uv_box_of_face_curves(&face, uv), 0);
  EXPECT_EQ(uv[0], -1);
  EXPECT_EQ(uv[1], 0);
  EXPECT_EQ(uv[2], 1.5);
  EXPECT_EQ(uv[3], 3);
  free_pcurve(&curves[0]);
  free_pcurve(&curves[2]);
  FACE empty{};
  EXPECT_EQ(uv_box_of_face_curves(&empty, uv), -1);
}
}  // namespace
