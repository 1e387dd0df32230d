// Trimming of psurfaces keeps the surface on the kept interval, ruled
// surfaces convert to psurfaces of the same points, iso curves of every
// entity type, and straight uv lines as 3D edge curves.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_trim.h"
#include "tests/support/block_builder.h"
#include "tests/support/curve_records.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {
using namespace surface_fixtures;
constexpr double PI = std::numbers::pi;

class SurfaceTrim : public Gcv_test {};

void expect_same_points(PSURFACE* a, PSURFACE* b, double u0, double u1, double v0, double v1,
                        double shift_u, double shift_v, double tol = 1e-11) {
  for (double f : {0.0, 0.13, 0.5, 0.77, 1.0})
    for (double g : {0.0, 0.4, 1.0}) {
      const double uv[2] = {u0 + f * (u1 - u0), v0 + g * (v1 - v0)};
      const double moved[2] = {uv[0] - shift_u, uv[1] - shift_v};
      double p[3], q[3];
      ASSERT_EQ(eval_psurface_point(a, 1, uv, p), 0);
      ASSERT_EQ(eval_psurface_point(b, 1, moved, q), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], tol) << f << "," << g;
    }
}

TEST_F(SurfaceTrim, TrimKeepsTheSurface) {
  for (bool rational : {false, true}) {
    auto* s = static_cast<PSURFACE*>(bicubic_psurface(rational));
    PSURFACE* orig = copy_psurface(&s);
    ASSERT_EQ(trim_psurface_u(s, 0.4, 2.6), 0);
    EXPECT_NEAR(s->uknots[0], 0.4, 1e-15);
    EXPECT_NEAR(s->uknots[s->ncols + s->degree_u - 2], 2.6, 1e-15);
    expect_same_points(orig, s, 0.4, 2.6, 0, 2, 0, 0);
    ASSERT_EQ(trim_surface_v_range(s, 0.5, 1.5), 0);
    EXPECT_EQ(s->vknots[0], 0);
    EXPECT_NEAR(s->vknots[s->nrows + s->degree_v - 2], 1.0, 1e-15);
    expect_same_points(orig, s, 0.4, 2.6, 0.5, 1.5, 0, 0.5);
    // The whole range leaves the surface untouched; a tiny interval fails.
    const int nc = s->ncols;
    EXPECT_EQ(trim_surface_v_range(s, 0, 1), 0);
    EXPECT_EQ(s->ncols, nc);
    EXPECT_EQ(trim_psurface_u(s, 1.0, 1.0 + 1e-12), -1);
    free_psurface(&orig);
    free_psurface(&s);
  }
  // A cut just beside an interior knot snaps to it and keeps the requested end.
  auto* s = static_cast<PSURFACE*>(bicubic_psurface(false));
  PSURFACE* orig = copy_psurface(&s);
  ASSERT_EQ(trim_psurface_u(s, 0, 1.5 + 1e-8), 0);
  EXPECT_NEAR(s->uknots[s->ncols + s->degree_u - 2], 1.5 + 1e-8, 1e-15);
  // The end pole moves along its leg by the 1e-8 the cut snapped over.
  expect_same_points(orig, s, 0, 1.5, 0, 2, 0, 0, 1e-7);
  free_psurface(&orig);
  free_psurface(&s);
}

TEST_F(SurfaceTrim, RuledSurfaceAsPsurface) {
  for (void* r : {jdir1_rsurface(), string_rsurface(1), string_rsurface(0)}) {
    auto* rs = static_cast<RSURFACE*>(r);
    PSURFACE* ps = nullptr;
    ASSERT_EQ(rsurf_to_psurface(rs, &ps), 0);
    for (double u : {0.0, 0.3, 0.5, 0.81, 1.0})
      for (double v : {0.0, 0.6, 1.0}) {
        const double uv[2] = {u, v};
        double a[3], b[3];
        ASSERT_EQ(eval_rsurface_at(rs, 1, uv, a), 0);
        ASSERT_EQ(eval_psurface_point(ps, 1, uv, b), 0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << u << "," << v;
      }
    free_psurface(&ps);
    free_rsurface(&rs);
  }
  // A point generator cannot be converted.
  open_progress();
  auto* rs = static_cast<RSURFACE*>(string_rsurface(0));
  rs->curves[0]->gen_type = 1;
  PSURFACE* ps = nullptr;
  EXPECT_EQ(rsurf_to_psurface(rs, &ps), -1);
  EXPECT_NE(progress_text().find("Error in conversion of ruled surface to psurface 1\n"),
            std::string::npos);
  rs->curves[0]->gen_type = GCO_STRING;
  free_rsurface(&rs);
}

TEST_F(SurfaceTrim, IsoCurvesOfEveryTypeAndUvLines) {
  Test_block b;
  const int rsurf = b.add(GCO_RSURFACE, string_rsurface(0));
  const int psurf = b.add(GCO_PSURFACE, bicubic_psurface(false));
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const int plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, x,
                                                   z));
  const int sphere = b.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 1.0, o, x, z));
  int type;
  void* c = nullptr;
  ASSERT_EQ(surface_iso_curve(b.block(), rsurf, 1, 0.25, 0, &type, &c), 0);
  EXPECT_EQ(type, GCO_STRING);  // a ruling
  free_generator_curve(&c, type);
  ASSERT_EQ(surface_iso_curve(b.block(), rsurf, 2, 0.5, 0, &type, &c), 0);
  EXPECT_EQ(type, GCO_PCURVE);
  free_generator_curve(&c, type);
  EXPECT_EQ(surface_iso_curve(b.block(), plane, 1, 0.5, 0, &type, &c), -1);

  // u = umin on a sphere lies on its collapsed side: no curve.
  PCURVE* uv = curve_fixtures::nurbs_pcurve(1, {{-PI / 2, 0.5, 0, 1}, {-PI / 2, 2.0, 0, 1}},
                                            {0, 1});
  EXPECT_EQ(match_curve_to_iso_boundary(b.block(), sphere, uv, &c, &type), 1);
  free_pcurve(&uv);
  // A uv line from v = 2 to v = 1 at u = 1.2: the iso pcurve on [1, 2],
  // reversed.
  uv = curve_fixtures::nurbs_pcurve(1, {{1.2, 2.0, 0, 1}, {1.2, 1.0, 0, 1}}, {0, 1});
  ASSERT_EQ(match_curve_to_iso_boundary(b.block(), psurf, uv, &c, &type), 0);
  ASSERT_EQ(type, GCO_PCURVE);
  auto* pc = static_cast<PCURVE*>(c);
  const double ends[2] = {0, 1};
  double cp[6], sp[6];
  ASSERT_EQ(eval_pcurve(pc, 2, ends, 1, cp), 0);
  const double suv[4] = {1.2, 2.0, 1.2, 1.0};
  ASSERT_EQ(eval_gco_surface(b.block(), psurf, 2, suv, sp), 0);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(cp[k], sp[k], 1e-11);
  free_pcurve(&pc);
  free_pcurve(&uv);
  // Not an iso line.
  uv = curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 1, 0, 1}}, {0, 1});
  EXPECT_EQ(match_curve_to_iso_boundary(b.block(), psurf, uv, &c, &type), -1);
  free_pcurve(&uv);
}

}  // namespace

namespace {
// Two equal arcs a unit apart: the psurface of the ruled surface lies on
// the cylinder through them.
TEST_F(SurfaceTrim, RuledSurfaceOfArcsAsPsurface) {
  auto arc_at = [](double z) {
    const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double v[3] = {0, 0, z};
    return create_conic(CONIC_MODE_ARC, v, 1.0, 0.0, PI, orient);
  };
  CONIC* a = arc_at(0);
  CONIC* b = arc_at(1);
  void* pa = a;
  void* pb = b;
  GENERATOR* g1 = create_generator(GENERATOR_MODE_COPY, int(GCO_CONIC), &pa);
  GENERATOR* g2 = create_generator(GENERATOR_MODE_COPY, int(GCO_CONIC), &pb);
  const double pts[3] = {0, 0, 0};
  STRING* none = create_string(STRING_ITEM_POINTS_ADDRESS, 1, pts, STRING_ITEM_END);
  RSURFACE* rs = create_rsurface(RSURFACE_MODE_VALUES, 0, 0, 0.0, 1.0, &none, &g1, &g2);
  PSURFACE* ps = nullptr;
  ASSERT_EQ(rsurf_to_psurface(rs, &ps), 0);
  for (double u : {0.0, 0.3, 0.5, 1.0})
    for (double v : {0.0, 0.25, 1.0}) {
      const double uv[2] = {u, v};
      double p[3];
      ASSERT_EQ(eval_psurface_point(ps, 1, uv, p), 0);
      EXPECT_NEAR(p[0] * p[0] + p[1] * p[1], 1, 1e-12);
      EXPECT_NEAR(p[2], v, 1e-12);
    }
  free_psurface(&ps);
  free_rsurface(&rs);
  free_string(&none);
  free_generator(&g1);
  free_generator(&g2);
  free_conic(&a);
  free_conic(&b);
}
}  // namespace
