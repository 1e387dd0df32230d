// GCO surfaces made in the kernel: every surface type's points lie on the
// kernel surface, with the normal's sense where the parameters carry over;
// the plane far out, the surface of revolution of a little more than a
// turn, the surface record left as it was, the tabulated cylinder whose
// directrix starts away from the origin, the frame axes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gco/records/curves.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/topology.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/surface_dispatch.h"
#include "math/vectors.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "psbody/geometry/ps_surfaces.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/block_builder.h"
#include "tests/support/surface_fixtures.h"

namespace {

using psb::Vec;
using surface_fixtures::Surface_case;

constexpr double TWO_PI = 6.283185307179586;

class Surfaces_in_kernel : public Psbody_test {
 protected:
  Test_block block{32};
};

// The kernel surface's normal at its parameters, by central differences.
Vec kernel_normal(int surface, const double uv[2]) {
  const double h = 1e-6;
  double pu0[3], pu1[3], pv0[3], pv1[3];
  int ifail = 0;
  const double u0 = uv[0] - h, u1 = uv[0] + h, v0 = uv[1] - h, v1 = uv[1] + h;
  ENPOPS(&surface, &u0, &uv[1], pu0, &ifail);
  ENPOPS(&surface, &u1, &uv[1], pu1, &ifail);
  ENPOPS(&surface, &uv[0], &v0, pv0, &ifail);
  ENPOPS(&surface, &uv[0], &v1, pv1, &ifail);
  double du[3], dv[3], n[3];
  vec_sub(pu1, pu0, du);
  vec_sub(pv1, pv0, dv);
  vector_cross(du, dv, n);
  const double length = vector_length(n);
  return {n[0] / length, n[1] / length, n[2] / length};
}

// Each type of surface: its interior points lie on the kernel surface (by
// CLPTEN), and where the kernel keeps the GCO parameters (psurfaces,
// planes, swept surfaces) the normals agree in sense.
TEST_F(Surfaces_in_kernel, every_type_lies_on_its_kernel_surface) {
  std::vector<Surface_case> cases = surface_fixtures::surface_cases();
  int tested = 0;
  for (Surface_case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = surface_fixtures::add_surface(block, c);
    const char* word = nullptr;
    int tag = 0;
    const int r = gco_surface_to_ps(&block[id], &word, &tag);
    if (c.name == "spindle torus") {
      // The kernel's torus has its minor radius below its major one.
      EXPECT_NE(r, 0);
      EXPECT_NE(progress_text().find("Error 104 in creation of torus"), std::string::npos);
      continue;
    }
    ASSERT_EQ(r, 0) << progress_text();
    ++tested;
    for (const auto& uv : c.interior) {
      // The kernel's cone ends at its apex (u = -radius / sin angle).
      if (c.type == GCO_CONE) {
        const auto* cone = static_cast<const CONE*>(block[id].entity);
        if (uv.u < -cone->radius / std::sin(cone->angle)) continue;
      }
      const double p[2] = {uv.u, uv.v};
      double point[3];
      ASSERT_EQ(eval_gco_surface(block.block(), id, 1, p, point), 0);
      const psb::Nearest n = psb::nearest(tag, psb::to_kernel(point));
      EXPECT_LT(n.distance, 1e-9) << "at " << uv.u << ", " << uv.v;
      if (c.type == GCO_PSURFACE || c.type == GCO_PLANE || c.type == GCO_TCYLINDER) {
        double gco_normal[3];
        if (eval_surface_normal(block.block(), id, p, gco_normal) != 0) continue;
        const Vec k = kernel_normal(tag, n.uv);
        EXPECT_GT(vector_dot(gco_normal, k.data()), 0.999) << "at " << uv.u << ", " << uv.v;
      }
    }
  }
  EXPECT_GE(tested, 12);
}

// A plane whose origin lies 600 m out but which passes within 500 m of the
// world origin is made through the foot point; one that passes farther
// out is refused with 911.
TEST_F(Surfaces_in_kernel, plane_far_out_takes_the_foot_point) {
  PLANE near{GCO_PLANE, 0, 0, 1, -100, {600000, 0, 100}, {1, 0, 0}, {0, 1, 0}};
  int tag = 0;
  ASSERT_EQ(plane_to_ps(&near, &tag), 0) << progress_text();
  const double far_point[3] = {400000, -300000, 100};
  EXPECT_LT(psb::nearest(tag, psb::to_kernel(far_point)).distance, 1e-12);
  PLANE away{GCO_PLANE, 1, 0, 0, -600000, {600000, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  EXPECT_EQ(plane_to_ps(&away, &tag), -1);
  EXPECT_NE(progress_text().find("Error 911 in creation of plane - origin is outside modeller space"),
            std::string::npos);
}

// A surface of revolution whose angles span 2 pi + 1e-5 is swept through
// exactly a turn, and its record is as it was (a second face on the same
// surface gets the same kernel surface).
TEST_F(Surfaces_in_kernel, srev_of_a_little_more_than_a_turn_is_swept_a_turn) {
  auto* srev = static_cast<SREVOLUTION*>(surface_fixtures::line_srevolution());
  srev->start_angle = 0;
  srev->end_angle = TWO_PI + 1e-5;
  const int id = block.add(GCO_SREVOLUTION, srev);
  const char* word = nullptr;
  int first = 0, second = 0;
  ASSERT_EQ(gco_surface_to_ps(&block[id], &word, &first), 0) << progress_text();
  EXPECT_STREQ(word, "srev");
  double u[2], v[2];
  int ifail = 0;
  ENSUPA(&first, u, v, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(v[1] - v[0], 6.28318530717958);
  EXPECT_EQ(srev->end_angle, TWO_PI + 1e-5);
  // An open sweep is widened on a copy: the record keeps its angles.
  srev->end_angle = 1.0;
  ASSERT_EQ(gco_surface_to_ps(&block[id], &word, &first), 0);
  ASSERT_EQ(gco_surface_to_ps(&block[id], &word, &second), 0);
  EXPECT_EQ(srev->start_angle, 0.0);
  EXPECT_EQ(srev->end_angle, 1.0);
  double a[2], b[2];
  ENSUPA(&first, u, a, &ifail);
  ENSUPA(&second, u, b, &ifail);
  EXPECT_EQ(a[1], b[1]);
  EXPECT_NEAR(a[1] - a[0], 1.002, 1e-12);
}

// A tabulated cylinder whose directrix starts away from the origin: the
// kernel surface holds the GCO surface's points.
TEST_F(Surfaces_in_kernel, tcyl_directrix_away_from_the_origin) {
  auto* tcyl = static_cast<TCYLINDER*>(surface_fixtures::pcurve_tcylinder());
  auto* directrix = static_cast<STRING*>(tcyl->directrix->gen_entity);
  GCO_XYZ* pts = directrix->sections[0].points;
  pts[0] = {30, -20, 5};
  pts[1] = {31, -20, 7};
  const int id = block.add(GCO_TCYLINDER, tcyl);
  const char* word = nullptr;
  int tag = 0;
  ASSERT_EQ(gco_surface_to_ps(&block[id], &word, &tag), 0) << progress_text();
  for (double u : {0.1, 0.5, 0.9})
    for (double v : {0.2, 1.0, 1.8}) {
      double box_uv[2] = {u, v}, point[3];
      ASSERT_EQ(eval_gco_surface(block.block(), id, 1, box_uv, point), 0);
      EXPECT_LT(psb::nearest(tag, psb::to_kernel(point)).distance, 1e-9) << u << ", " << v;
    }
}

// An unsupported type names itself in the message and is the result.
TEST_F(Surfaces_in_kernel, unsupported_type_gives_its_code) {
  const int id = block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, 0, 1, 1, 1));
  const char* word = nullptr;
  int tag = 0;
  EXPECT_EQ(gco_surface_to_ps(&block[id], &word, &tag), GCO_FACE);
  EXPECT_STREQ(word, " ");
  EXPECT_NE(progress_text().find("Error in creation of unsupported surface type 25"), std::string::npos);
}

// The kernel kind of a surface.
int surface_kind(int surface) {
  const int max = 3;
  int n = 0, types[3] = {0, 0, 0}, ifail = 0;
  ENENTY(&surface, &max, &n, types, &ifail);
  return n >= 3 ? types[2] : 0;
}

// A psurface without interior knots of full multiplicity is made as a
// B-surface; a psurface of circular rows joined at knots of full
// multiplicity, a surface of revolution, is made as a spun surface on the
// same points.
TEST_F(Surfaces_in_kernel, psurface_of_revolution_is_made_spun) {
  const int plain = block.add(GCO_PSURFACE, surface_fixtures::bicubic_psurface(false));
  const char* word = nullptr;
  int tag = 0;
  EXPECT_EQ(psurface_as_srev_to_ps(static_cast<PSURFACE*>(block[plain].entity), &tag), -1);
  ASSERT_EQ(gco_surface_to_ps(&block[plain], &word, &tag), 0);
  EXPECT_EQ(surface_kind(tag), KERNEL_SURFACE_BSURFACE);
  // A half cylinder of radius 10 about z: u along z (degree 1), v two
  // rational quadratic quarter circles joined at a double knot.
  const double w = std::sqrt(0.5);
  const double ring[5][3] = {{10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {-10, 10, 0}, {-10, 0, 0}};
  const double weights[5] = {1, w, 1, w, 1};
  std::vector<double> poles;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 2; ++c) poles.insert(poles.end(), {ring[r][0], ring[r][1], c * 30.0, weights[r]});
  const double uk[2] = {0, 1}, vk[6] = {0, 0, 1, 1, 2, 2}, origin[3] = {0, 0, 0};
  PSURFACE* half = create_psurface(PSURFACE_MODE_NURBS, 1, 2, 2, 5, poles.data(), 0.0, uk, vk, origin, 0, 0, 1, 0, 0,
                                   0, 0);
  ASSERT_NE(half, nullptr);
  const int id = block.add(GCO_PSURFACE, half);
  ASSERT_EQ(gco_surface_to_ps(&block[id], &word, &tag), 0) << progress_text();
  EXPECT_STREQ(word, "psurf");
  EXPECT_EQ(surface_kind(tag), KERNEL_SURFACE_SPUN);
  for (double u : {0.1, 0.5, 0.9})
    for (double v : {0.2, 1.0, 1.7}) {
      const double uv[2] = {u, v};
      double point[3];
      ASSERT_EQ(eval_gco_surface(block.block(), id, 1, uv, point), 0);
      EXPECT_LT(psb::nearest(tag, psb::to_kernel(point)).distance, 1e-9) << u << ", " << v;
    }
}

// A surface of revolution reversed for a face that runs against it is made
// where it lies: over its own sector of angles, not the mirror image about
// its generator that its reversed axis alone would give; a second reversal
// gives the record back.
TEST_F(Surfaces_in_kernel, srev_reversed_for_the_kernel_stays_on_its_sector) {
  struct Case {
    const char* name;
    void* (*make)();
  };
  const Case cases[] = {{"line generator", surface_fixtures::line_srevolution},
                        {"arc generator", surface_fixtures::arc_on_axis_srevolution},
                        {"pcurve generator", surface_fixtures::pcurve_srevolution}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* srev = static_cast<SREVOLUTION*>(c.make());
    srev->start_angle = 0.5;
    srev->end_angle = 1.7;
    const int id = block.add(GCO_SREVOLUTION, srev);
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    get_surface_extents(block.block(), id, &u0, &v0, &u1, &v1);
    reverse_surface_for_kernel(&block[id]);
    const char* word = nullptr;
    int tag = 0;
    const int made = gco_surface_to_ps(&block[id], &word, &tag);
    reverse_surface_for_kernel(&block[id]);
    ASSERT_EQ(made, 0) << progress_text();
    EXPECT_EQ(srev->start_angle, 0.5);
    EXPECT_EQ(srev->end_angle, 1.7);
    for (double f : {0.2, 0.5, 0.8})
      for (double g : {0.05, 0.5, 0.95}) {
        const double uv[2] = {u0 + f * (u1 - u0), v0 + g * (v1 - v0)};
        double point[3];
        ASSERT_EQ(eval_gco_surface(block.block(), id, 1, uv, point), 0);
        EXPECT_LT(psb::nearest(tag, psb::to_kernel(point)).distance, 1e-9) << uv[0] << ", " << uv[1];
      }
  }
}

}  // namespace
