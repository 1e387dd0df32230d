// Tabulated cylinders recognised in psurfaces; collinear joints smoothed.
#include "geometry/convert/swept_recognition.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/curves.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/surface/surface_eval.h"
#include "tests/support/test_env.h"

namespace {
class SweptRecognitionTest : public Gcv_test {};
constexpr double PI_HALF = 1.5707963267948966;

// A psurface of degree (3, 1) whose rows are one cubic profile, row r
// shifted by r * step (plus a per-pole nudge).
PSURFACE* extrusion(int rows, const double step[3], double nudge = 0, bool transpose = false) {
  const double profile[4][3] = {{0, 0, 0}, {1, 2, 0}, {3, -1, 0}, {4, 1, 0}};
  std::vector<double> poles;
  const int nr = transpose ? 4 : rows, nc = transpose ? rows : 4;
  for (int r = 0; r < nr; ++r)
    for (int c = 0; c < nc; ++c) {
      const int along = transpose ? r : c, across = transpose ? c : r;
      for (int k = 0; k < 3; ++k) {
        double v = profile[along][k] + across * step[k];
        if (k == 2 && across == rows - 1 && along == 2) v += nudge;
        poles.push_back(v);
      }
      poles.push_back(1.0);
    }
  const int du = transpose ? 1 : 3, dv = transpose ? 3 : 1;
  std::vector<double> k3 = {0, 0, 0, 1, 1, 1}, k1;
  for (int i = 0; i < rows; ++i) k1.push_back(i);
  const double zero[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, du, dv, nc, nr, poles.data(), 0.0,
                         transpose ? k1.data() : k3.data(), transpose ? k3.data() : k1.data(),
                         zero, 0, 0, 0, 0, 0, 0, 0);
}
}  // namespace

TEST_F(SweptRecognitionTest, ExtrusionsBecomeTabulatedCylinders) {
  const double step[3] = {0, 0, 5};
  for (bool transpose : {false, true}) {
    SCOPED_TRACE(transpose);
    PSURFACE* s = extrusion(3, step, 0, transpose);
    TCYLINDER* tc = nullptr;
    ASSERT_EQ(psurface_to_tcylinder(s, &tc, 1e-3), 0);
    EXPECT_EQ(tc->low_bound, 0);
    EXPECT_DOUBLE_EQ(tc->high_bound, 10);
    const auto* d = static_cast<STRING*>(tc->directrix->gen_entity);
    EXPECT_EQ(d->sections[0].points[0].z, 0);
    EXPECT_DOUBLE_EQ(d->sections[0].points[1].z, 10);
    EXPECT_EQ(tc->generator->gen_type, GCO_PCURVE);
    // The tabulated cylinder covers the psurface: the profile swept by 10.
    const auto* g = static_cast<PCURVE*>(tc->generator->gen_entity);
    for (double t : {0.0, 0.3, 1.0}) {
      double p[3];
      eval_pcurve(const_cast<PCURVE*>(g), 1, &t, 1, p);
      const double uv[2] = {transpose ? 0.0 : (t), transpose ? (1 - t) : 0.0};
      double q[3];
      eval_psurface_point(s, 1, uv, q);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-9);
    }
    free_tcylinder(&tc);
    free_psurface(&s);
  }
}

TEST_F(SweptRecognitionTest, NearMisses) {
  const double step[3] = {0, 0, 5};
  const double x = 1e-3;
  // A pole 3 x off its row's shift.
  PSURFACE* off = extrusion(3, step, 3 * x);
  TCYLINDER* tc = nullptr;
  EXPECT_EQ(psurface_to_tcylinder(off, &tc, x), -1);
  EXPECT_EQ(tc, nullptr);
  free_psurface(&off);
  // Within 0.9 x it passes.
  PSURFACE* near = extrusion(3, step, 0.5 * x);
  EXPECT_EQ(psurface_to_tcylinder(near, &tc, x), 0);
  free_tcylinder(&tc);
  free_psurface(&near);
}

TEST_F(SweptRecognitionTest, CollinearJointsAreRelaxed) {
  const double poles[20] = {0, 0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0, 1, 4, 1, 0, 1};
  const double knots[6] = {0, 0, 1, 1, 2, 2};
  const double zero[3] = {0, 0, 0}, ext[2] = {0, 2};
  PCURVE* c = create_pcurve(PCURVE_MODE_NURBS, 2, 5, poles, knots, zero, 0, ext, 0, 0, 0, 0, 0);
  PCURVE* before = copy_pcurve(&c);
  EXPECT_EQ(relax_collinear_joints(c, 1e-3), 0);
  EXPECT_EQ(c->npoints, 4);
  for (int i = 0; i < 5; ++i) {
    const double t = 2.0 * i / 4;
    double a[3], b[3];
    eval_pcurve(c, 1, &t, 0, a);
    eval_pcurve(before, 1, &t, 0, b);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-12);
  }
  // A real kink stays.
  const double kinked[20] = {0, 0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 1, 2, 1, 0, 1, 3, 2, 0, 1};
  PCURVE* k = create_pcurve(PCURVE_MODE_NURBS, 2, 5, kinked, knots, zero, 0, ext, 0, 0, 0, 0, 0);
  relax_collinear_joints(k, 1e-3);
  EXPECT_EQ(k->npoints, 5);
  free_pcurve(&k);
  free_pcurve(&before);
  free_pcurve(&c);
}

namespace {
// A cylinder patch of radius 5 about the z axis: rational quadratic arcs of
// sweep `sweep` along v, straight from z = 0 to z = 10 along u.  The arc of
// the second column can be shifted and given another sweep; `swap` stores
// the patch with u and v exchanged.
PSURFACE* cylinder_patch(double sweep, const double shift[3], double sweep2, bool swap) {
  const double w = std::cos(sweep / 2), w2 = std::cos(sweep2 / 2);
  auto arc_pole = [](double a, double r, double weight, int j, double* out) {
    const double angles[3] = {0, a / 2, a};
    const double scale = j == 1 ? r / weight : r;
    out[0] = scale * std::cos(angles[j]);
    out[1] = scale * std::sin(angles[j]);
  };
  std::vector<double> poles;
  const int nr = swap ? 2 : 3, nc = swap ? 3 : 2;
  for (int r = 0; r < nr; ++r)
    for (int c = 0; c < nc; ++c) {
      const int j = swap ? c : r, col = swap ? r : c;
      double xy[2];
      const double weight = j == 1 ? (col == 1 ? w2 : w) : 1.0;
      arc_pole(col == 1 ? sweep2 : sweep, 5, col == 1 ? w2 : w, j, xy);
      poles.insert(poles.end(), {xy[0] + (col == 1 ? shift[0] : 0), xy[1] + (col == 1 ? shift[1] : 0),
                                 10.0 * col, weight});
    }
  const double k2[4] = {0, 0, 1, 1}, k1[2] = {0, 1}, zero[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, swap ? 2 : 1, swap ? 1 : 2, nc, nr, poles.data(),
                         0.0, swap ? k2 : k1, swap ? k1 : k2, zero, 0, 0, 1, 0, 0, 0, 0);
}
}  // namespace

TEST_F(SweptRecognitionTest, CylinderPatchesBecomeSurfacesOfRevolution) {
  const double none[3] = {0, 0, 0};
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    PSURFACE* s = cylinder_patch(PI_HALF, none, PI_HALF, swap);
    SREVOLUTION* sr = nullptr;
    ASSERT_EQ(psurface_to_srevolution(s, &sr, 1e-3), 0);
    EXPECT_NEAR(sr->end_angle, PI_HALF, 1e-9);
    const GCO_XYZ* axis = sr->axis->sections[0].points;
    EXPECT_NEAR(std::hypot(axis[0].x, axis[0].y), 0, 1e-6);
    EXPECT_NEAR(std::fabs(axis[1].z - axis[0].z), 1, 1e-9);
    ASSERT_EQ(sr->generator->gen_type, GCO_STRING);
    const auto* g = static_cast<STRING*>(sr->generator->gen_entity);
    ASSERT_EQ(g->sections[0].npoints, 2);
    EXPECT_NEAR(g->sections[0].points[0].x, 5, 1e-9);
    EXPECT_NEAR(std::fabs(g->sections[0].points[1].z - g->sections[0].points[0].z), 10, 1e-9);
    free_srevolution(&sr);
    free_psurface(&s);
  }
}

TEST_F(SweptRecognitionTest, RevolutionNearMisses) {
  const double none[3] = {0, 0, 0};
  // The second arc's centre 0.01 off the axis along x - y: its offset along
  // x + y is zero, but it is no longer on the axis line.
  const double skew[3] = {0.01, -0.01, 0};
  const double along[3] = {0.01, 0.01, 0};
  struct Case {
    const char* name;
    const double* shift;
    double sweep2;
  };
  const Case cases[] = {{"centre off along x - y", skew, PI_HALF},
                        {"centre off along x + y", along, PI_HALF},
                        {"unequal sweeps", none, PI_HALF + 1e-3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PSURFACE* s = cylinder_patch(PI_HALF, c.shift, c.sweep2, false);
    SREVOLUTION* sr = nullptr;
    EXPECT_EQ(psurface_to_srevolution(s, &sr, 1e-3), -1);
    EXPECT_EQ(sr, nullptr);
    free_psurface(&s);
  }
}

namespace {
// Quarter arcs about the z axis along v; along u two columns of the given
// radii and heights (a radius 0 column collapses onto the axis).
PSURFACE* revolved_patch(const double radius[2], const double height[2]) {
  const double w = std::cos(PI_HALF / 2);
  std::vector<double> poles;
  for (int j = 0; j < 3; ++j)
    for (int c = 0; c < 2; ++c) {
      const double a = j * PI_HALF / 2, r = j == 1 ? radius[c] / w : radius[c];
      poles.insert(poles.end(), {r * std::cos(a), r * std::sin(a), height[c], j == 1 ? w : 1.0});
    }
  const double k2[4] = {0, 0, 1, 1}, k1[2] = {0, 1}, zero[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, 1, 2, 2, 3, poles.data(), 0.0, k1, k2, zero, 0, 0,
                         1, 0, 0, 0, 0);
}
}  // namespace

TEST_F(SweptRecognitionTest, DiscsAndCollapsedBoundaries) {
  // A flat ring: straight profile perpendicular to the axis.
  const double ring_r[2] = {2, 5}, flat_z[2] = {0, 0};
  PSURFACE* ring = revolved_patch(ring_r, flat_z);
  SREVOLUTION* sr = nullptr;
  EXPECT_EQ(psurface_to_srevolution(ring, &sr, 1e-3), -1);
  EXPECT_EQ(sr, nullptr);
  free_psurface(&ring);

  // A cone whose first column sits on the apex (0, 0, 10).
  const double cone_r[2] = {0, 5}, cone_z[2] = {10, 0};
  PSURFACE* cone = revolved_patch(cone_r, cone_z);
  const double box[4] = {0, 0, 1, 1};
  double point[3] = {0.0005, 0, 3}, dir[3] = {0, 0, 1};
  EXPECT_EQ(check_psurface_revolution_axis(cone, 1e-3, 1, 0, point, dir, box), 0);
  EXPECT_DOUBLE_EQ(point[0], 0);
  EXPECT_DOUBLE_EQ(point[2], 10);
  double off[3] = {0.01, 0, 3};
  EXPECT_EQ(check_psurface_revolution_axis(cone, 1e-3, 1, 0, off, dir, box), -1);
  // No collapsed boundary: the axis stays.
  double kept[3] = {0.01, 0, 3};
  EXPECT_EQ(check_psurface_revolution_axis(cone, 1e-3, 0, 0, kept, dir, box), 0);
  EXPECT_EQ(kept[0], 0.01);
  // The whole recogniser finds the cone with its axis through the apex.
  ASSERT_EQ(psurface_to_srevolution(cone, &sr, 1e-3), 0);
  const GCO_XYZ* axis = sr->axis->sections[0].points;
  EXPECT_NEAR(std::hypot(axis[0].x, axis[0].y), 0, 1e-9);
  EXPECT_NEAR(sr->end_angle, PI_HALF, 1e-9);
  free_srevolution(&sr);
  free_psurface(&cone);
}
