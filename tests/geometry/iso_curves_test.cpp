// Iso curves of the analytic and swept surfaces agree with the surface at
// the fixed parameter, and leave the surface record as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/iso_curves.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/surface/surface_dispatch.h"
#include "tests/support/block_builder.h"
#include "tests/support/surface_fixtures.h"
#include "tests/support/test_env.h"

namespace {
using namespace surface_fixtures;
constexpr double PI = std::numbers::pi;

class IsoCurves : public Gcv_test {};

// Brings the per-type iso functions under one signature. Direction 1 holds u at t and direction 2
// holds v; ct receives the kind of curve and c a new curve that the caller must free. Types
// without an entry here give -1.
int iso_of(int type, const void* r, int dir, double t, int norm, int* ct, void** c) {
  switch (type) {
    case GCO_CYLINDER:
      return cylinder_iso_curve(static_cast<const CYLINDER*>(r), dir, t, norm, ct, c);
    case GCO_CONE:
      return cone_iso_curve(static_cast<const CONE*>(r), dir, t, norm, ct, c);
    case GCO_SPHERE:
      return sphere_iso_curve(static_cast<const SPHERE*>(r), dir, t, norm, ct, c);
    case GCO_TORUS:
      return torus_iso_curve(static_cast<const TORUS*>(r), dir, t, norm, ct, c);
    case GCO_SREVOLUTION:
      return srevolution_iso_curve(static_cast<const SREVOLUTION*>(r), dir, t, norm, ct, c);
    case GCO_TCYLINDER:
      return tcylinder_iso_curve(static_cast<const TCYLINDER*>(r), dir, t, norm, ct, c);
    default:
      return -1;
  }
}

// The curve parameter that runs with the surface's free parameter w: the
// curve's own parameter for circles, arcs and generator copies, the
// fraction along two-point lines.
double curve_param(int surface_type, int dir, double w, const double box[4]) {
  // With u fixed, a tabulated cylinder yields a two-point line, evaluated by its fraction, so v is
  // rescaled: in a v range of 2 to 6, v = 3 becomes 0.25. The rulings of cylinders and cones need
  // no rescaling because their samples already lie between 0 and 1.
  if (surface_type == GCO_TCYLINDER && dir == 1) return (w - box[1]) / (box[3] - box[1]);
  return w;
}

TEST_F(IsoCurves, AgreeWithTheSurfaceAtTheFixedValue) {
  auto cases = surface_cases();
  int checked = 0;
  for (auto& c : cases) {
    const int type = c.type;
    if (type != GCO_CYLINDER && type != GCO_CONE && type != GCO_SPHERE && type != GCO_TORUS &&
        type != GCO_SREVOLUTION && type != GCO_TCYLINDER) {
      // This record never enters a block, so it has to be released here.
      release_surface_record(c.type, c.record);
      continue;
    }
    Test_block b;
    const int id = add_surface(b, c);
    const void* rec = b[id].entity;
    double box[4];
    int uf, vf;
    // The box is ordered low u, low v, high u, high v; the sampling below and curve_param both
    // index it that way.
    get_gco_surface_uv_range(b.block(), id, &uf, &vf, box);
    for (const UV& p : c.interior) {
      for (int dir = 1; dir <= 2; ++dir) {
        int ct = 0;
        void* curve = nullptr;
        const double fixed = dir == 1 ? p.u : p.v;
        ASSERT_EQ(iso_of(type, rec, dir, fixed, 0, &ct, &curve), 0) << c.name << " dir " << dir;
        // Wrapping the curve with its type lets one evaluator handle both lines and conics. The
        // curve itself is freed separately once its samples are done.
        GENERATOR g{20, static_cast<char>(ct), curve};
        // Free parameter samples: the point's own, and two more inside the box.
        std::vector<double> ws;
        if (dir == 1) {
          ws = {p.v, box[1] + 0.3 * (box[3] - box[1]), box[1] + 0.8 * (box[3] - box[1])};
        } else {
          const bool lines = type == GCO_CYLINDER || type == GCO_CONE;
          // On the straight rulings of a cylinder or cone the same number serves as u and as the
          // fraction along the line, so both ends and one point between are tried.
          ws = lines ? std::vector<double>{0.0, 0.4, 1.0} : std::vector<double>{p.u};
          if (!lines) ws.push_back(box[0] + 0.3 * (box[2] - box[0]));
        }
        for (double w : ws) {
          const double cp = curve_param(type, dir, w, box);
          double q[3], s[3];
          ASSERT_EQ(eval_generator_curve(&g, 1, &cp, 0, q), 0) << c.name;
          // The fixed value goes back into its own slot, so that curve and surface are evaluated
          // at the same (u, v).
          const double uv[2] = {dir == 1 ? fixed : w, dir == 1 ? w : fixed};
          ASSERT_EQ(eval_gco_surface(b.block(), id, 1, uv, s), 0);
          for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(q[k], s[k], 1e-11) << c.name << " dir " << dir << " at " << w;
        }
        free_generator_curve(&curve, ct);
        ++checked;
      }
    }
  }
  // Every interior point contributes two curves, so this asks for at least 12 points and fails if
  // the type filter ever skips nearly everything.
  EXPECT_GE(checked, 24);
}

TEST_F(IsoCurves, DocumentedCases) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  CYLINDER* cyl = create_cylinder(CREATE_CYLINDER_FULL, 2.0, o, x, z);
  int ct;
  void* c = nullptr;
  // With norm set, 0.25 is a fraction of the full turn, a quarter, so the ruling stands at y = 2
  // on the radius 2 cylinder. It runs from height 0 to 1.
  ASSERT_EQ(cylinder_iso_curve(cyl, 2, 0.25, 1, &ct, &c), 0);
  ASSERT_EQ(ct, GCO_STRING);
  auto* line = static_cast<STRING*>(c);
  EXPECT_NEAR(line->sections[0].points[0].y, 2, 1e-15);
  EXPECT_NEAR(line->sections[0].points[1].z, 1, 1e-15);
  free_string(&line);
  // Without norm the value 5 is taken as it is, and the result is a full circle of the cylinder's
  // radius.
  ASSERT_EQ(cylinder_iso_curve(cyl, 1, 5, 0, &ct, &c), 0);
  auto* circle = static_cast<CONIC*>(c);
  EXPECT_EQ(circle->hmajor, 2);
  EXPECT_NEAR(circle->end_angle, 2 * PI, 1e-15);
  free_conic(&circle);
  free_cylinder(&cyl);

  CONE* cone = create_cone(CREATE_CONE_FULL, 1.0, PI / 6, o, x, z);
  // The signed radius 1 - 4 * 0.5 = -1 lies beyond the apex; the circle has to carry its absolute
  // value.
  ASSERT_EQ(cone_iso_curve(cone, 1, -4, 0, &ct, &c), 0);
  circle = static_cast<CONIC*>(c);
  EXPECT_NEAR(circle->hmajor, 1, 1e-12);  // |1 - 4 sin 30°|
  free_conic(&circle);
  free_cone(&cone);

  TORUS* spindle = create_torus(CREATE_TORUS_FULL, 1.0, 2.0, o, x, z);
  // The tube radius 2 exceeds the centre radius 1, so the section circle crosses the axis where 1
  // + 2 cos a = 0, at a = 2 pi / 3. The arc must stop there on both sides, and pi - acos(0.5) is
  // that same angle.
  ASSERT_EQ(torus_iso_curve(spindle, 2, 0.3, 0, &ct, &c), 0);
  circle = static_cast<CONIC*>(c);
  EXPECT_NEAR(circle->end_angle, PI - std::acos(0.5), 1e-12);
  EXPECT_NEAR(circle->start_angle, -(PI - std::acos(0.5)), 1e-12);
  free_conic(&circle);
  free_torus(&spindle);

  // The record's axes are not normalised by the iso curve.
  SPHERE* sphere = create_sphere(CREATE_SPHERE_FULL, 1.0, o, x, z);
  for (double& a : sphere->ref_axis) a *= 3;
  for (double& a : sphere->centre_vector) a *= 2;
  // Both directions run on axes of length 3 and 2, and the lengths are read back only after both
  // curves have been made and freed.
  ASSERT_EQ(sphere_iso_curve(sphere, 1, 0.2, 0, &ct, &c), 0);
  free_generator_curve(&c, ct);
  ASSERT_EQ(sphere_iso_curve(sphere, 2, 0.2, 0, &ct, &c), 0);
  free_generator_curve(&c, ct);
  EXPECT_EQ(sphere->ref_axis[0], 3);
  EXPECT_EQ(sphere->centre_vector[2], 2);
  free_sphere(&sphere);

  // A line generator about the z axis turned by pi/2.
  auto* srev = static_cast<SREVOLUTION*>(line_srevolution());
  // The quarter turn carries the start of the line from (1, 0) to (0, 1) in x and y. The result is
  // a curve of its own: freeing it leaves the generator usable for the checks below.
  ASSERT_EQ(srevolution_iso_curve(srev, 2, PI / 2, 0, &ct, &c), 0);
  ASSERT_EQ(ct, GCO_STRING);
  line = static_cast<STRING*>(c);
  EXPECT_NEAR(line->sections[0].points[0].x, 0, 1e-15);
  EXPECT_NEAR(line->sections[0].points[0].y, 1, 1e-15);
  EXPECT_NEAR(line->sections[0].points[1].z, 1, 1e-15);
  free_string(&line);
  // A generator whose middle lies on the axis cannot be turned; a parallel
  // through a point on the axis cannot be made.
  auto* g = static_cast<STRING*>(srev->generator->gen_entity);
  // This edits the generator inside the record. Its midpoint now falls on the z axis, and the
  // parameter 0.5 in the second call picks exactly that point.
  g->sections[0].points[0] = {-1, 0, 0};
  EXPECT_EQ(srevolution_iso_curve(srev, 2, 1.0, 0, &ct, &c), -1);
  EXPECT_EQ(srevolution_iso_curve(srev, 1, 0.5, 0, &ct, &c), -1);
  free_srevolution(&srev);
}

TEST_F(IsoCurves, TranslateConicVertexMovesTheConic) {
  const double o[3] = {1, 2, 3}, x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  // The frame is built from working copies, so x and y keep their values.
  double xc[3] = {x[0], x[1], x[2]}, yc[3] = {y[0], y[1], y[2]}, local[3], orient[3][3];
  ASSERT_EQ(make_axis_system(o, xc, yc, local, orient), 0);
  CONIC* c = create_conic(CONIC_MODE_ARC, local, 2.0, 0.0, PI, &orient[0][0]);
  // The shift is given along the model axes while the conic's frame is turned against them.
  // Applying it along the frame's own axes would move the point by a different vector and fail the
  // comparison.
  const double t = 0.7, shift[3] = {0.5, -1, 4};
  double before[3], after[3];
  ASSERT_EQ(eval_conic(c, 1, &t, 0, before), 0);
  ASSERT_EQ(translate_conic_vertex(shift, c), 0);
  ASSERT_EQ(eval_conic(c, 1, &t, 0, after), 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], before[k] + shift[k], 1e-14);
  // A missing conic is reported as -1.
  EXPECT_EQ(translate_conic_vertex(shift, nullptr), -1);
  free_conic(&c);
}

}  // namespace
