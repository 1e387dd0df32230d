// Curves of the factory projected onto its surfaces as P-curves and
// measured against each other, and the side of a skin whose loop runs
// against its surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_curve_distance.h"
#include "platform/caa/geometry/caa_curve_projection.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_spec_fixture.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class CaaCurveProjection : public CaaSpecPartFactory {
 protected:
  // The projection's one P-curve, checked against the curve at 41 points
  // of its limits: on the surface where the curve is, at the same
  // parameter.
  CATPCurve* project(CATCurve* curve, CATSurface* surface, double tolerance) {
    std::unique_ptr<CATProjectionCrvSur> op(
        CATCreateProjection(&f(), nullptr, curve, nullptr, surface, nullptr, nullptr));
    EXPECT_NE(op, nullptr);
    if (!op || FAILED(op->Run())) return nullptr;
    EXPECT_EQ(op->GetNumberOfCurves(), 1);
    EXPECT_TRUE(op->IsEntirelyProjected());
    EXPECT_TRUE(op->IsEntirelyLyingOn());
    op->BeginningCurve();
    EXPECT_TRUE(op->NextCurve());
    CATPCurve* made = op->GetPCurve();
    EXPECT_NE(made, nullptr);
    if (!made) return nullptr;
    EXPECT_EQ(made->GetSurface(), surface);
    CATCrvLimits limits;
    curve->GetLimits(limits);
    for (int i = 0; i <= 40; ++i) {
      const double t = limits.GetLow() + (limits.GetHigh() - limits.GetLow()) * i / 40;
      CATMathPoint want, got;
      curve->EvalPoint(CATCrvParam(t), want);
      made->EvalPoint(CATCrvParam(t), got);
      EXPECT_LT(got.DistanceTo(want), tolerance) << t;
    }
    return made;
  }

};

TEST_F(CaaCurveProjection, a_line_onto_a_plane_and_a_circle_round_a_cylinders_seam) {
  const CATMathPlane ground(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
  CATPlane* plane = f().CreatePlane(ground);
  CATLine* line = f().CreateLine(CATMathPoint(1, 2, 0), CATMathPoint(7, -3, 0));
  ASSERT_NE(project(line, plane, 1e-9), nullptr);
  // A whole circle about the cylinder's axis from angle pi/2: its feet
  // run on past the seam at angle 0, so the P-curve is one closed turn.
  const CATMathAxis axis(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1));
  CATCylinder* cylinder = f().CreateCylinder(axis, 5, -10, 10, 0, 2 * pi);
  const CATMathPlane at_height(CATMathPoint(0, 0, 3), CATMathVector(0, 1, 0), CATMathVector(-1, 0, 0));
  CATCircle* circle = f().CreateCircle(5, at_height, 0, 2 * pi);
  CATPCurve* around = project(circle, cylinder, 1e-4);
  ASSERT_NE(around, nullptr);
  CATSurParam start, end;
  ASSERT_EQ(around->EvalUV(around->GetStartLimit(), start), S_OK);
  ASSERT_EQ(around->EvalUV(around->GetEndLimit(), end), S_OK);
  EXPECT_NEAR(std::fabs(end.GetParamU() - start.GetParamU()), 2 * pi * 5, 1e-6);
  EXPECT_NEAR(end.GetParamV(), start.GetParamV(), 1e-9);
  // Refused: a direction, another document's curve.
  const CATMathDirection along(0, 0, 1);
  EXPECT_EQ(CATCreateProjection(&f(), nullptr, line, nullptr, plane, nullptr, &along), nullptr);
  EXPECT_EQ(CATCreateProjection(&f(), nullptr, nullptr, nullptr, plane, nullptr, nullptr), nullptr);
}

// A cone's limits that start at its apex, where the surface has no
// normal, and run far out: the first foot is not sought from the apex.
// The number of poles or points of a P-curve that is a P-NURBS or a
// P-spline (-1 for any other kind).
int poles_of(CATPCurve* curve) {
  if (curve->IsATypeOf(CATPNurbsType)) return static_cast<CATPNurbs*>(curve)->GetNumberOfControlPoints();
  if (curve->IsATypeOf(CATPSplineType)) return static_cast<CATPSpline*>(curve)->GetNumberOfPoints();
  return -1;
}

// Curves lying on planes, cylinders and cones, across or along their
// axes: each P-curve keeps within the resolution of its curve with a few
// poles for each turn (those straight in (u, v) with one cubic span), not
// ever more poles until the steps run out.
TEST_F(CaaCurveProjection, curves_on_planes_cylinders_and_cones_come_within_the_resolution_with_few_poles) {
  const double resolution = f().GetResolution();
  const CATMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  const CATMathPoint o(0, 0, 0);
  // A plane tilted about two axes, away from the origin.
  const CATMathVector tilted_u(0.8, 0.6, 0), tilted_v(-0.36, 0.48, 0.8);
  const CATMathPlane tilted(CATMathPoint(10, -20, 30), tilted_u, tilted_v);
  CATPlane* plane = f().CreatePlane(tilted);
  ASSERT_NE(plane, nullptr);
  const CATMathAxis upright(o, x, y, z);
  CATCylinder* cylinder = f().CreateCylinder(upright, 50, -100, 100, 0, 2 * pi);
  CATCone* cone = f().CreateCone(upright, 20, pi / 6, 0, 2 * pi, -10, 100);
  ASSERT_NE(cylinder, nullptr);
  ASSERT_NE(cone, nullptr);
  CATSurEvalLocal on_cone;
  ASSERT_EQ(cone->Eval(CATSurParam(1, 30), on_cone), S_OK);
  const double cone_radius = std::hypot(on_cone.point.GetX(), on_cone.point.GetY());
  const struct {
    const char* name;
    CATCurve* curve;
    CATSurface* surface;
    int most_poles;
  } cases[] = {
      {"whole circle on the plane", f().CreateCircle(50, CATMathPlane(CATMathPoint(10 + 1.6 - 1.8, -20 + 1.2 + 2.4, 30 + 4), tilted_u, tilted_v), 0, 2 * pi),
       plane, 70},
      {"arc on the plane", f().CreateCircle(80, CATMathPlane(CATMathPoint(10, -20, 30), tilted_u, tilted_v), 0.3, 2.1),
       plane, 24},
      {"line on the plane", f().CreateLine(CATMathPoint(10, -20, 30), CATMathPoint(10 + 80 - 36, -20 + 60 + 48, 30 + 80)),
       plane, 4},
      {"circle round the cylinder", f().CreateCircle(50, CATMathPlane(CATMathPoint(0, 0, 7), y, CATMathVector(-1, 0, 0)), 0, 2 * pi),
       cylinder, 4},
      {"line along the cylinder", f().CreateLine(CATMathPoint(0, 50, -60), CATMathPoint(0, 50, 90)), cylinder, 4},
      {"circle round the cone", f().CreateCircle(cone_radius, CATMathPlane(CATMathPoint(0, 0, on_cone.point.GetZ()), x, y), 0, 2 * pi),
       cone, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.curve, nullptr);
    CATPCurve* made = project(c.curve, c.surface, resolution);
    ASSERT_NE(made, nullptr);
    const int poles = poles_of(made);
    EXPECT_GT(poles, 1);
    EXPECT_LE(poles, c.most_poles);
    // Between the 41 points the helper checks too.
    CATCrvLimits limits;
    c.curve->GetLimits(limits);
    double worst = 0;
    for (int i = 0; i <= 997; ++i) {
      const double t = limits.GetLow() + (limits.GetHigh() - limits.GetLow()) * i / 997;
      CATMathPoint want, got;
      c.curve->EvalPoint(CATCrvParam(t), want);
      made->EvalPoint(CATCrvParam(t), got);
      worst = std::max(worst, got.DistanceTo(want));
    }
    EXPECT_LT(worst, resolution);
  }
}

TEST_F(CaaCurveProjection, a_circle_onto_a_cone_whose_limits_start_at_its_apex) {
  const CATMathAxis axis(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1));
  CATCone* cone = f().CreateCone(axis, 1, pi / 3, 0, 2 * pi, -2, 10000);
  ASSERT_NE(cone, nullptr);
  CATSurEvalLocal apex;
  ASSERT_EQ(cone->Eval(CATSurParam(0, -2), apex), S_OK);
  ASSERT_LT((apex.du ^ apex.dv).Norm(), 1e-12);
  const CATMathPlane base(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
  CATCircle* circle = f().CreateCircle(1, base, 0, 2 * pi);
  EXPECT_NE(project(circle, cone, 1e-4), nullptr);
}

// A meridian from pole to pole half way round from the sphere's seam: the
// feet at the poles, where the longitude says nothing, take that of the
// meridian, and the foot after the first pole is not sought from its
// longitude; the P-curve keeps to the meridian all along.
TEST_F(CaaCurveProjection, a_meridian_onto_a_sphere_runs_straight_into_both_poles) {
  const CATMathAxis axis(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1));
  CATSphere* sphere = f().CreateSphere(axis, 2);
  ASSERT_NE(sphere, nullptr);
  for (const double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    // From the north pole through (-2, 0, 0) to the south pole, or back.
    const CATMathPlane through(CATMathPoint(0, 0, 0), CATMathVector(0, 0, sign), CATMathVector(-1, 0, 0));
    CATCircle* meridian = f().CreateCircle(2, through, 0, pi);
    CATPCurve* made = project(meridian, sphere, 1e-4);
    ASSERT_NE(made, nullptr);
    CATSurParam start, middle, end;
    CATCrvLimits limits;
    made->GetLimits(limits);
    ASSERT_EQ(made->EvalUV(made->GetStartLimit(), start), S_OK);
    ASSERT_EQ(made->EvalUV(CATCrvParam((limits.GetLow() + limits.GetHigh()) / 2), middle), S_OK);
    ASSERT_EQ(made->EvalUV(made->GetEndLimit(), end), S_OK);
    // The sphere's parameters are lengths: radius times the angles.
    EXPECT_NEAR(middle.GetParamU(), 2 * pi, 1e-6);
    EXPECT_NEAR(start.GetParamU(), middle.GetParamU(), 1e-6);
    EXPECT_NEAR(end.GetParamU(), middle.GetParamU(), 1e-6);
    EXPECT_NEAR(start.GetParamV(), sign * pi, 1e-6);
    EXPECT_NEAR(end.GetParamV(), -sign * pi, 1e-6);
  }
}

// A wall closed round its seam as a cubic spline surface (no periodic
// knots: past its limits it only runs on as its end polynomials, off the
// wall) and half of its bottom rim from the seam either way round, the
// way a pocket's wall read back is bounded by half circles: each P-curve
// keeps within the wall's limits from the seam on, and so ends on the
// rim's ends, at u 0 or 2 pi on the seam and pi half way round.
TEST_F(CaaCurveProjection, a_half_rim_from_a_closed_spline_walls_seam_keeps_within_its_limits) {
  const int arcs = 16, n = arcs + 3;
  CATKnotVector around, up;
  ASSERT_EQ(around.SetUniformKnotVector(3, 0, arcs, 0, 2 * pi / arcs), S_OK);
  ASSERT_EQ(up.SetUniformKnotVector(1, 0, 1, 0, 5), S_OK);
  // Poles round a circle of radius 2 about (10, 5), the first and last
  // the same point: the wall is closed in u, and the rims start on the
  // seam as much at u 0 as at 2 pi (whichever end is found first, one of
  // the rims leaves it the wrong way).
  const auto pole = [&](int i, double z) {
    const double a = i == n - 1 ? 0 : 2 * pi * i / (n - 1);
    return CATMathPoint(10 + 2 * std::cos(a), 5 + 2 * std::sin(a), z);
  };
  CATMathGridOfPoints grid(n, 2);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < 2; ++j) grid.SetPoint(pole(i, 5.0 * j), i, j);
  CATNurbsSurface* wall = f().CreateNurbsSurface(around, up, 0, grid, nullptr);
  ASSERT_NE(wall, nullptr);
  ASSERT_TRUE(wall->IsClosedU());
  for (const bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "from the seam against u" : "from the seam along u");
    // The bottom rim is the wall's curve at v 0: its own poles and knots,
    // its first half from the seam.
    CATMathSetOfPoints rim_poles(n);
    for (int i = 0; i < n; ++i) rim_poles.SetPoint(pole(backwards ? n - 1 - i : i, 0), i);
    CATNurbsCurve* rim = f().CreateNurbsCurve(around, 0, rim_poles, nullptr);
    ASSERT_NE(rim, nullptr);
    ASSERT_EQ(rim->SetLimits(CATCrvLimits(CATCrvParam(0), CATCrvParam(pi))), S_OK);
    CATPCurve* made = project(rim, wall, 1e-4);
    ASSERT_NE(made, nullptr);
    CATSurParam start, end;
    ASSERT_EQ(made->EvalUV(made->GetStartLimit(), start), S_OK);
    ASSERT_EQ(made->EvalUV(made->GetEndLimit(), end), S_OK);
    EXPECT_NEAR(start.GetParamU(), backwards ? 2 * pi : 0, 1e-6);
    EXPECT_NEAR(end.GetParamU(), pi, 1e-6);
    EXPECT_NEAR(start.GetParamV(), 0, 1e-6);
    EXPECT_NEAR(end.GetParamV(), 0, 1e-6);
  }
}

// A skin whose outer loop turns clockwise in (u, v) lies against its
// surface: its loop still runs along each edge it uses on its left.
TEST_F(CaaCurveProjection, a_skin_of_a_clockwise_loop_is_a_face_against_its_surface) {
  const CATMathPlane ground(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0));
  CATPlane* plane = f().CreatePlane(ground);
  for (const bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise);
    std::vector<CATSurParam> corners = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    if (clockwise) std::swap(corners[1], corners[3]);
    std::vector<CATPCurve*> curves;
    std::vector<CATCrvLimits> limits;
    std::vector<int> orientations;
    for (std::size_t i = 0; i < 4; ++i) {
      CATPLine* l = f().CreatePLine(corners[i], corners[(i + 1) % 4], plane);
      CATCrvLimits lim;
      l->GetLimits(lim);
      curves.push_back(l);
      limits.push_back(lim);
      orientations.push_back(1);
    }
    std::unique_ptr<CATTopSkin> skin(CATCreateTopSkin(&f(), nullptr, plane, 4, curves.data(), limits.data(),
                                                      orientations.data()));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->Run(), S_OK);
    CATBody* body = skin->GetResult();
    std::vector<CATCell> faces;
    ASSERT_EQ(body->GetAllCells(faces, 2), S_OK);
    ASSERT_EQ(faces.size(), 1u);
    CATFaceTopo topo(faces[0]);
    CATOrientation side = CATOrientationUnknown;
    ASSERT_EQ(topo.GetSurfaceOrientation(side), S_OK);
    EXPECT_EQ(side, clockwise ? CATOrientationNegative : CATOrientationPositive);
    std::vector<CATDomain> loops;
    ASSERT_EQ(topo.GetLoops(loops), S_OK);
    ASSERT_EQ(loops.size(), 1u);
    for (int k = 1; k <= loops[0].GetNbCellUses(); ++k) {
      CATCell edge;
      CATOrientation use = CATOrientationUnknown;
      ASSERT_EQ(loops[0].GetCellUse(k, edge, use), S_OK);
      EXPECT_EQ(use, CATOrientationPositive) << k;
      CATSide on_face = CATSideUnknown;
      ASSERT_EQ(CATEdge(edge).GetSideOnFace(faces[0], on_face), S_OK);
      EXPECT_EQ(on_face, CATSideLeft) << k;
    }
  }
}

// A loop on a cylinder that crosses the seam (where u starts again) is
// measured across it: its curves moved by whole turns to meet.  A band a
// fifth of a turn wide each side of the seam, 4 high, runs anticlockwise
// (area 40) or clockwise (-40), and the skin lies on the surface's side
// or against it as for any loop.
TEST_F(CaaCurveProjection, a_loop_across_a_cylinders_seam_is_measured_across_it) {
  constexpr double pi = 3.14159265358979323846;
  const CATMathAxis axis(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0), CATMathVector(0, 0, 1));
  CATCylinder* cylinder = f().CreateCylinder(axis, 5, -10, 10, 0, 2 * pi);
  ASSERT_NE(cylinder, nullptr);
  const double turn = 2 * pi * 5, a = 5;  // u is the length round the axis
  for (const bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise);
    // Along the bottom up to the seam and on from it, up, back along the
    // top across the seam again, down.
    std::vector<std::array<CATSurParam, 2>> sides = {
        {CATSurParam(turn - a, 0), CATSurParam(turn, 0)}, {CATSurParam(0, 0), CATSurParam(a, 0)},
        {CATSurParam(a, 0), CATSurParam(a, 4)},          {CATSurParam(a, 4), CATSurParam(0, 4)},
        {CATSurParam(turn, 4), CATSurParam(turn - a, 4)}, {CATSurParam(turn - a, 4), CATSurParam(turn - a, 0)}};
    if (clockwise) {
      std::reverse(sides.begin(), sides.end());
      for (auto& side : sides) std::swap(side[0], side[1]);
    }
    std::vector<CATPCurve*> curves;
    std::vector<CATCrvLimits> limits;
    std::vector<int> orientations;
    for (const auto& side : sides) {
      CATPLine* l = f().CreatePLine(side[0], side[1], cylinder);
      ASSERT_NE(l, nullptr);
      CATCrvLimits lim;
      l->GetLimits(lim);
      curves.push_back(l);
      limits.push_back(lim);
      orientations.push_back(1);
    }
    const int n = static_cast<int>(curves.size());
    EXPECT_NEAR(caa_pcurve_loop_area(n, curves.data(), limits.data(), orientations.data()), clockwise ? -40 : 40,
                1e-9);
    std::unique_ptr<CATTopSkin> skin(
        CATCreateTopSkin(&f(), nullptr, cylinder, n, curves.data(), limits.data(), orientations.data()));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->Run(), S_OK);
    std::vector<CATCell> faces;
    ASSERT_EQ(skin->GetResult()->GetAllCells(faces, 2), S_OK);
    ASSERT_EQ(faces.size(), 1u);
    CATOrientation side = CATOrientationUnknown;
    ASSERT_EQ(CATFaceTopo(faces[0]).GetSurfaceOrientation(side), S_OK);
    EXPECT_EQ(side, clockwise ? CATOrientationNegative : CATOrientationPositive);
  }
}

TEST_F(CaaCurveProjection, two_curves_meet_at_points_or_along_curves_or_come_near) {
  struct Case {
    const char* name;
    CATMathPoint a0, a1, b0, b1;
    int points, curves;
    double distance;
  };
  const Case cases[] = {
      {"crossing", {0, 0, 0}, {10, 0, 0}, {5, -5, 0}, {5, 5, 0}, 1, 0, 0},
      {"end to end", {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 7, 0}, 1, 0, 0},
      {"overlapping", {0, 0, 0}, {10, 0, 0}, {4, 0, 0}, {20, 0, 0}, 0, 1, 0},
      {"apart", {0, 0, 0}, {10, 0, 0}, {2, 3, 0}, {8, 3, 4}, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CATLine* a = f().CreateLine(c.a0, c.a1);
    CATLine* b = f().CreateLine(c.b0, c.b1);
    std::unique_ptr<CATIntersectionCrvCrv> meet(CATCreateIntersection(&f(), a, b));
    ASSERT_NE(meet, nullptr);
    EXPECT_EQ(meet->GetNumberOfPoints(), c.points);
    EXPECT_EQ(meet->GetNumberOfCurves(), c.curves);
    std::unique_ptr<CATDistanceMinCrvCrv> near(CATCreateDistanceMin(&f(), a, b));
    ASSERT_NE(near, nullptr);
    ASSERT_EQ(near->Run(), S_OK);
    EXPECT_NEAR(near->GetDistance(), c.distance, 1e-6);
  }
  EXPECT_EQ(CATCreateIntersection(&f(), nullptr, nullptr), nullptr);
}

}  // namespace
