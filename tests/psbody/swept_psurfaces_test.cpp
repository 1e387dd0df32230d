// Swept surfaces with a cornered swept curve as exact psurfaces: every
// point of the psurface lies on the swept surface at the same parameters
// (the turn's parameter taken from the point's angle), the corner knot
// survives along u, a pole on the axis gives a collapsed column, and the
// refusals leave nothing made.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "geometry/convert/swept_to_psurface.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/surface/surface_eval.h"
#include "tests/support/brep/prep_fixtures.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

class Swept_psurfaces : public Gcv_test {};

double gap(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::vector<double> knots_of(const double* k, int n) { return std::vector<double>(k, k + n); }

// The tabulated cylinder: a polynomial generator gives a polynomial
// psurface, an arc a rational one; both meet the cylinder at every (u, v)
// of a grid through the corner.
TEST_F(Swept_psurfaces, tabulated_cylinder_table) {
  struct Row {
    const char* name;
    bool arc;
  };
  for (const Row& row : {Row{"cornered pcurve", false}, Row{"arc", true}}) {
    SCOPED_TRACE(row.name);
    TCYLINDER* t = prep_fixtures::cornered_tcylinder();
    if (row.arc) {
      const double centre[3] = {0, 0, 0};
      const double frame[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
      CONIC* arc = create_conic(CONIC_MODE_ARC, centre, 2.0, 0.0, 2.5, frame);
      free_generator(&t->generator);
      void* r = arc;
      t->generator = create_generator(GENERATOR_MODE_COPY, GCO_CONIC, &r);
      free_conic(&arc);
    }
    PSURFACE* ps = nullptr;
    ASSERT_EQ(tcyl_to_psurface(t, &ps), 0);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->form, 'n');
    EXPECT_EQ(ps->degree_v, 1);
    EXPECT_EQ(ps->nrows, 2);
    EXPECT_EQ(ps->rational, row.arc ? 1 : 0);
    EXPECT_EQ(knots_of(ps->vknots, 2), (std::vector<double>{0, 3}));
    if (!row.arc) {
      EXPECT_EQ(ps->degree_u, 3);
      EXPECT_EQ(ps->ncols, 7);
      EXPECT_EQ(knots_of(ps->uknots, 9), (std::vector<double>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    }
    const double u_end = ps->uknots[ps->ncols + ps->degree_u - 2];
    for (double fu : {0.0, 0.2, 0.5, 0.7, 1.0}) {
      for (double v : {0.0, 1.1, 3.0}) {
        const double uv[2] = {fu * u_end, v};
        double on_cyl[3], on_ps[3];
        ASSERT_EQ(eval_psurface_point(ps, 1, uv, on_ps), 0);
        if (row.arc) {
          // The exact arc runs at its own speed: the point lies on the
          // circle of radius 2 in the xz plane, moved along y by v.
          EXPECT_NEAR(on_ps[1], v, 1e-12);
          EXPECT_NEAR(std::hypot(on_ps[0], on_ps[2]), 2.0, 1e-12);
          if (fu == 0.0 || fu == 1.0) {
            const double at[2] = {fu * 2.5, v};
            ASSERT_EQ(eval_tcylinder_uv_points(t, 1, at, on_cyl), 0);
            EXPECT_LT(gap(on_cyl, on_ps), 1e-9) << "end " << fu;
          }
          continue;
        }
        ASSERT_EQ(eval_tcylinder_uv_points(t, 1, uv, on_cyl), 0);
        EXPECT_LT(gap(on_cyl, on_ps), 1e-9) << uv[0] << " " << v;
      }
    }
    free_psurface(&ps);
    free_tcylinder(&t);
  }
}

TEST_F(Swept_psurfaces, tabulated_cylinder_of_two_sections_is_refused) {
  TCYLINDER* t = prep_fixtures::cornered_tcylinder(2);
  PSURFACE* ps = nullptr;
  Stdout_capture screen;
  EXPECT_EQ(tcyl_to_psurface(t, &ps), -1);
  EXPECT_EQ(ps, nullptr);
  EXPECT_NE(screen.text().find("Tcyl unsupported directrix definition nsegs 2 nlocs 2\n"), std::string::npos);
  free_tcylinder(&t);
}

// The surface of revolution: rational across the turn, each psurface
// point the profile point at its u turned by the point's own angle; a
// profile ending on the axis collapses its last column onto the axis
// point, a profile on the axis is refused.
TEST_F(Swept_psurfaces, surface_of_revolution_table) {
  struct Row {
    const char* name;
    bool on_axis, axial;
    int result;
  };
  for (const Row& row : {Row{"cornered profile", false, false, 0}, Row{"profile touching the axis", true, false, 0},
                         Row{"profile on the axis", false, true, -1}}) {
    SCOPED_TRACE(row.name);
    SREVOLUTION* s = prep_fixtures::cornered_srevolution(row.on_axis, row.axial);
    PSURFACE* ps = nullptr;
    ASSERT_EQ(srev_to_psurface(s, &ps), row.result);
    if (row.result != 0) {
      EXPECT_EQ(ps, nullptr);
      free_srevolution(&s);
      continue;
    }
    EXPECT_EQ(ps->rational, 1);
    EXPECT_EQ(ps->degree_u, 3);
    EXPECT_EQ(ps->degree_v, 2);
    EXPECT_EQ(ps->ncols, 7);
    EXPECT_EQ(knots_of(ps->uknots, 9), (std::vector<double>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    const int nv = ps->nrows + ps->degree_v - 1;
    const double v0 = ps->vknots[0], v1 = ps->vknots[nv - 1];
    for (double u : {0.0, 0.4, 1.0, 1.5, 2.0}) {
      for (double fv : {0.0, 0.3, 0.5, 0.9, 1.0}) {
        const double uv[2] = {u, v0 + fv * (v1 - v0)};
        double on_ps[3];
        ASSERT_EQ(eval_psurface_point(ps, 1, uv, on_ps), 0);
        const double radius = std::hypot(on_ps[0], on_ps[1]);
        const double angle = radius > 1e-12 ? std::atan2(on_ps[1], on_ps[0]) : 0.0;
        EXPECT_GE(angle, -1e-12);
        EXPECT_LE(angle, M_PI / 2 + 1e-12);
        const double at[2] = {u, angle};
        double on_srev[3];
        ASSERT_EQ(eval_srevolution_points(s, 1, at, on_srev), 0);
        EXPECT_LT(gap(on_srev, on_ps), 1e-9) << u << " " << fv;
      }
    }
    if (row.on_axis) {
      for (int r = 0; r < ps->nrows; ++r) {
        const double* p = ps->rows[r][ps->ncols - 1];
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 2);
      }
    }
    free_psurface(&ps);
    free_srevolution(&s);
  }
}

}  // namespace
