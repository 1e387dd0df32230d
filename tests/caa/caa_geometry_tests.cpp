// The curves and surfaces of a part's geometric factory: each kind
// evaluated against Open CASCADE's curve or surface of the same
// definition, its derivatives against central differences, the callers'
// parameter conventions, the checks of the creations, the type queries,
// and the text form read back.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Hyperbola.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_Parabola.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Hyperbola.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Parabola.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_kernel_units.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_geometry_fixture.h"
#include "tests/support/caa/caa_spec_fixture.h"
#include "tests/support/caa/caa_solids_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr double pi = 3.141592653589793;

gp_Pnt occ(const CATMathPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }
gp_Vec occ(const CATMathVector& v) { return gp_Vec(v.GetX(), v.GetY(), v.GetZ()); }

// An axis system as the tests give it, and the same for Open CASCADE
// (left-handed when asked).
struct Frame {
  gp_Pnt o;
  gp_Dir d1, d3;
  bool left = false;
  CATMathAxis axis() const {
    const gp_Dir d2 = left ? d1.Crossed(d3) : d3.Crossed(d1);
    return CATMathAxis(CATMathPoint(o.X(), o.Y(), o.Z()), CATMathVector(d1.X(), d1.Y(), d1.Z()),
                       CATMathVector(d2.X(), d2.Y(), d2.Z()), CATMathVector(d3.X(), d3.Y(), d3.Z()));
  }
  gp_Ax3 ax3() const {
    gp_Ax3 a(o, d3, d1);
    if (left) a.YReverse();
    return a;
  }
};

const Frame tilted{gp_Pnt(1, -2, 3), gp_Dir(1, 1, 0), gp_Dir(-1, 1, 2), false};
const Frame tilted_left{gp_Pnt(1, -2, 3), gp_Dir(1, 1, 0), gp_Dir(-1, 1, 2), true};

// A plane of the tests: its second direction not square to the first
// (the factory makes it so).
CATMathPlane test_plane() {
  return CATMathPlane(CATMathPoint(1, 2, 3), CATMathVector(1, 1, 0), CATMathVector(-1, 2, 0.5));
}
gp_Ax2 test_plane_ax2() {
  const gp_Dir x(1, 1, 0);
  return gp_Ax2(gp_Pnt(1, 2, 3), x.Crossed(gp_Dir(-1, 2, 0.5)), x);
}

CATKnotVector knots(int degree, int periodic, const std::vector<double>& values, const std::vector<int>& mults) {
  CATKnotVector k;
  EXPECT_EQ(k.SetNonUniformKnotVector(degree, periodic, static_cast<int>(values.size()), values.data(), mults.data()),
            S_OK);
  return k;
}

Handle(Geom_BSplineCurve) occ_bcurve(const std::vector<gp_Pnt>& poles, const std::vector<double>& weights,
                                     const std::vector<double>& values, const std::vector<int>& mults, int degree,
                                     bool periodic) {
  TColgp_Array1OfPnt p(1, static_cast<int>(poles.size()));
  TColStd_Array1OfReal w(1, static_cast<int>(poles.size()));
  for (std::size_t i = 0; i < poles.size(); ++i) p.SetValue(static_cast<int>(i) + 1, poles[i]), w.SetValue(static_cast<int>(i) + 1, weights[i]);
  TColStd_Array1OfReal k(1, static_cast<int>(values.size()));
  TColStd_Array1OfInteger m(1, static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) k.SetValue(static_cast<int>(i) + 1, values[i]), m.SetValue(static_cast<int>(i) + 1, mults[i]);
  return new Geom_BSplineCurve(p, w, k, m, degree, periodic);
}

// The definitions the NURBS cases share.
const std::vector<gp_Pnt> curve_poles = {gp_Pnt(0, 0, 0), gp_Pnt(2, 3, 1), gp_Pnt(5, 4, -1),
                                         gp_Pnt(7, 1, 2),  gp_Pnt(9, -2, 0), gp_Pnt(12, 0, 3)};
const std::vector<double> curve_weights = {1, 2, 0.5, 1, 3, 1};
const std::vector<double> curve_knots = {0, 1, 2.5, 4};
const std::vector<int> curve_mults = {4, 1, 1, 4};

CATMathSetOfPoints set_of(const std::vector<gp_Pnt>& poles) {
  CATMathSetOfPoints s(static_cast<int>(poles.size()));
  for (std::size_t i = 0; i < poles.size(); ++i) s.SetPoint(CATMathPoint(poles[i].X(), poles[i].Y(), poles[i].Z()), static_cast<int>(i));
  return s;
}

// A 4 x 3 grid of poles, degree 2 along u (knots 0 1 2) and 1 along v.
gp_Pnt grid_pole(int i, int j) { return gp_Pnt(3 * i, 4 * j, std::sin(i + 2.0 * j)); }
double grid_weight(int i, int j) { return 1 + 0.25 * ((i + j) % 3); }
CATMathGridOfPoints grid_of() {
  CATMathGridOfPoints g(4, 3);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) g.SetPoint(CATMathPoint(grid_pole(i, j).X(), grid_pole(i, j).Y(), grid_pole(i, j).Z()), i, j);
  return g;
}
std::vector<double> grid_weights() {  // v fastest, as the callers give them
  std::vector<double> w;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) w.push_back(grid_weight(i, j));
  return w;
}
Handle(Geom_BSplineSurface) occ_grid_surface() {
  TColgp_Array2OfPnt p(1, 4, 1, 3);
  TColStd_Array2OfReal w(1, 4, 1, 3);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) p.SetValue(i + 1, j + 1, grid_pole(i, j)), w.SetValue(i + 1, j + 1, grid_weight(i, j));
  TColStd_Array1OfReal uk(1, 3), vk(1, 3);
  TColStd_Array1OfInteger um(1, 3), vm(1, 3);
  uk.SetValue(1, 0), uk.SetValue(2, 1), uk.SetValue(3, 2);
  um.SetValue(1, 3), um.SetValue(2, 1), um.SetValue(3, 3);
  vk.SetValue(1, 0), vk.SetValue(2, 0.5), vk.SetValue(3, 2);
  vm.SetValue(1, 2), vm.SetValue(2, 1), vm.SetValue(3, 2);
  return new Geom_BSplineSurface(p, w, uk, vk, um, vm, 2, 1);
}

class CaaGeometry : public CaaSession {
 protected:
  void SetUp() override {
    CaaSession::SetUp();
    kernel_session_start(0);
    ASSERT_EQ(CATDocumentServices::New("Part", document_), S_OK);
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document_)};
    ASSERT_TRUE(container);
    factory_ = CATGeoFactory_var(container->GetGeometricContainer());
    ASSERT_TRUE(factory_);
    plane_ = factory_->CreatePlane(test_plane());
    cylinder_ = factory_->CreateCylinder(tilted.axis(), 5, -10, 10, 0, 2 * pi);
    ASSERT_TRUE(plane_ && cylinder_);
  }
  void TearDown() override {
    factory_ = CATGeoFactory_var();
    if (document_) document_->Release();
    document_ = nullptr;
    CaaSession::TearDown();
  }

  // Open CASCADE's points of the two supports at CAA's (u, v).
  static gp_Pnt on_plane(double u, double v) { return Geom_Plane(gp_Ax3(test_plane_ax2())).Value(u, v); }
  static gp_Pnt on_cylinder(double u, double v) { return Geom_CylindricalSurface(tilted.ax3(), 5).Value(u / 5, v); }

  CATNurbsCurve* nurbs_curve() {
    return factory_->CreateNurbsCurve(knots(3, 0, curve_knots, curve_mults), 1, set_of(curve_poles),
                                      curve_weights.data());
  }
  CATNurbsSurface* nurbs_surface() {
    const std::vector<double> w = grid_weights();
    return factory_->CreateNurbsSurface(knots(2, 0, {0, 1, 2}, {3, 1, 3}), knots(1, 0, {0, 0.5, 2}, {2, 1, 2}), 1,
                                        grid_of(), w.data());
  }

  CATDocument* document_ = nullptr;
  CATGeoFactory_var factory_;
  CATPlane* plane_ = nullptr;
  CATCylinder* cylinder_ = nullptr;
};

double scale_of(const gp_Pnt& p) { return std::max(1.0, p.XYZ().Modulus()); }

// The curve's points against Open CASCADE's over its limits, and its first
// and second derivatives against central differences of the points and
// of the first derivatives.
void check_curve(const char* name, const CATCurve* curve, const std::function<gp_Pnt(double)>& reference) {
  SCOPED_TRACE(name);
  ASSERT_NE(curve, nullptr);
  CATCrvLimits limits;
  ASSERT_EQ(curve->GetLimits(limits), S_OK);
  const double low = limits.GetLow(), high = limits.GetHigh(), h = 1e-5 * (high - low);
  for (int k = 0; k <= 12; ++k) {
    const double t = low + (high - low) * (0.0123 + 0.9713 * k / 12);
    CATCrvEvalLocal at, before, after;
    ASSERT_EQ(curve->Eval(CATCrvParam(t), at), S_OK);
    ASSERT_EQ(curve->Eval(CATCrvParam(t - h), before), S_OK);
    ASSERT_EQ(curve->Eval(CATCrvParam(t + h), after), S_OK);
    const gp_Pnt want = reference(t);
    EXPECT_LE(occ(at.point).Distance(want), 1e-12 * scale_of(want)) << "t " << t;
    const gp_Vec d1 = (occ(after.point).XYZ() - occ(before.point).XYZ()) / (2 * h);
    const gp_Vec d2 = (occ(after.first) - occ(before.first)) / (2 * h);
    EXPECT_LE((occ(at.first) - d1).Magnitude(), 1e-6 * std::max(1.0, d1.Magnitude())) << "t " << t;
    EXPECT_LE((occ(at.second) - d2).Magnitude(), 1e-5 * std::max(1.0, d2.Magnitude())) << "t " << t;
  }
}

void check_surface(const char* name, const CATSurface* surface,
                   const std::function<gp_Pnt(double, double)>& reference) {
  SCOPED_TRACE(name);
  ASSERT_NE(surface, nullptr);
  CATSurLimits limits;
  ASSERT_EQ(surface->GetLimits(limits), S_OK);
  double u0, v0, u1, v1;
  limits.GetExtremities(u0, v0, u1, v1);
  const double hu = 1e-5 * (u1 - u0), hv = 1e-5 * (v1 - v0);
  auto eval = [&](double u, double v) {
    CATSurEvalLocal e;
    EXPECT_EQ(surface->Eval(CATSurParam(u, v), e), S_OK);
    return e;
  };
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j) {
      const double u = u0 + (u1 - u0) * (0.0123 + 0.9713 * i / 6), v = v0 + (v1 - v0) * (0.0123 + 0.9713 * j / 6);
      const CATSurEvalLocal at = eval(u, v), ua = eval(u + hu, v), ub = eval(u - hu, v), va = eval(u, v + hv),
                            vb = eval(u, v - hv);
      const gp_Pnt want = reference(u, v);
      EXPECT_LE(occ(at.point).Distance(want), 1e-12 * scale_of(want)) << "u " << u << " v " << v;
      auto near = [](const CATMathVector& got, const gp_Vec& diff, double tolerance) {
        return (occ(got) - diff).Magnitude() <= tolerance * std::max(1.0, diff.Magnitude());
      };
      EXPECT_TRUE(near(at.du, gp_Vec(occ(ub.point), occ(ua.point)) / (2 * hu), 1e-6)) << "du at " << u << " " << v;
      EXPECT_TRUE(near(at.dv, gp_Vec(occ(vb.point), occ(va.point)) / (2 * hv), 1e-6)) << "dv at " << u << " " << v;
      EXPECT_TRUE(near(at.duu, (occ(ua.du) - occ(ub.du)) / (2 * hu), 1e-5)) << "duu at " << u << " " << v;
      EXPECT_TRUE(near(at.duv, (occ(va.du) - occ(vb.du)) / (2 * hv), 1e-5)) << "duv at " << u << " " << v;
      EXPECT_TRUE(near(at.dvv, (occ(va.dv) - occ(vb.dv)) / (2 * hv), 1e-5)) << "dvv at " << u << " " << v;
      const gp_Vec n = occ(at.du).Crossed(occ(at.dv));
      if (n.Magnitude() > 1e-9) {
        EXPECT_LE((occ(at.normal) - n.Normalized()).Magnitude(), 1e-12);
      }
    }
}

TEST_F(CaaGeometry, EveryCurveKindEvaluatesAsOpenCascadesCurveOfTheSameDefinition) {
  const double h = std::hypot(9.0, 4.0);
  const Handle(Geom_BSplineCurve) bcurve = occ_bcurve(curve_poles, curve_weights, curve_knots, curve_mults, 3, false);
  const std::vector<gp_Pnt> loop = {gp_Pnt(0, 0, 0), gp_Pnt(4, 1, 0), gp_Pnt(5, 5, 2), gp_Pnt(0, 4, 1)};
  const Handle(Geom_BSplineCurve) periodic =
      occ_bcurve(loop, {1, 1, 1, 1}, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, 2, true);
  CATSurParam c(3, 1);
  struct Case {
    const char* name;
    CATCurve* curve;
    std::function<gp_Pnt(double)> reference;
  };
  const std::vector<Case> cases = {
      {"line", factory_->CreateLine(CATMathPoint(1, 2, 3), CATMathPoint(11, -4, 8)),
       [](double t) { return Geom_Line(gp_Pnt(1, 2, 3), gp_Dir(10, -6, 5)).Value(t); }},
      {"circle", factory_->CreateCircle(7, test_plane(), 0.3, 4.0),
       [](double t) { return Geom_Circle(test_plane_ax2(), 7).Value(t / 7); }},
      {"ellipse", factory_->CreateEllipse(9, 4, test_plane(), -1, 5),
       [h](double t) { return Geom_Ellipse(test_plane_ax2(), 9, 4).Value(t / h); }},
      {"parabola", factory_->CreateParabola(2.5, test_plane(), -3, 4),
       [](double t) { return Geom_Parabola(test_plane_ax2(), 2.5).Value(t); }},
      {"hyperbola", factory_->CreateHyperbola(3, 2, test_plane(), -1.5, 1.2),
       [](double t) { return Geom_Hyperbola(test_plane_ax2(), 3, 2).Value(t); }},
      {"rational NURBS", nurbs_curve(), [bcurve](double t) { return bcurve->Value(t); }},
      {"periodic NURBS",
       factory_->CreateNurbsCurve(knots(2, 1, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}), 0, set_of(loop), nullptr),
       [periodic](double t) { return periodic->Value(t); }},
      {"P-line", factory_->CreatePLine(CATSurParam(1, 2), CATSurParam(4, 6), plane_),
       [](double t) {
         const gp_Pnt2d p = Geom2d_Line(gp_Pnt2d(1, 2), gp_Dir2d(3, 4)).Value(t);
         return on_plane(p.X(), p.Y());
       }},
      {"P-circle", factory_->CreatePCircle(2, c, 0.2, 5.0, cylinder_, 0.4),
       [](double t) {
         const gp_Pnt2d p = Geom2d_Circle(gp_Ax2d(gp_Pnt2d(3, 1), gp_Dir2d(std::cos(0.4), std::sin(0.4))), 2).Value(t / 2);
         return on_cylinder(p.X(), p.Y());
       }},
      {"P-ellipse", factory_->CreatePEllipse(3, 1, c, 0.4, -1, 2, cylinder_),
       [](double t) {
         const gp_Pnt2d p = Geom2d_Ellipse(gp_Ax2d(gp_Pnt2d(3, 1), gp_Dir2d(std::cos(0.4), std::sin(0.4))), 3, 1)
                                .Value(t / std::hypot(3.0, 1.0));
         return on_cylinder(p.X(), p.Y());
       }},
      {"P-parabola", factory_->CreatePParabola(0.5, c, 0.4, -2, 2, plane_),
       [](double t) {
         const gp_Pnt2d p = Geom2d_Parabola(gp_Ax2d(gp_Pnt2d(3, 1), gp_Dir2d(std::cos(0.4), std::sin(0.4))), 0.5).Value(t);
         return on_plane(p.X(), p.Y());
       }},
      {"P-hyperbola", factory_->CreatePHyperbola(2, 1, c, 0.4, -1, 1, cylinder_),
       [](double t) {
         const gp_Pnt2d p =
             Geom2d_Hyperbola(gp_Ax2d(gp_Pnt2d(3, 1), gp_Dir2d(std::cos(0.4), std::sin(0.4))), 2, 1).Value(t);
         return on_cylinder(p.X(), p.Y());
       }},
  };
  for (const Case& each : cases) check_curve(each.name, each.curve, each.reference);

  // A P-NURBS on the cylinder.
  const std::vector<CATMathPoint2D> uv = {CATMathPoint2D(0, -2), CATMathPoint2D(4, 0), CATMathPoint2D(9, 3),
                                          CATMathPoint2D(12, 1)};
  const std::vector<double> w = {1, 0.5, 2, 1};
  CATPNurbs* pnurbs = factory_->CreatePNurbs(knots(2, 0, {0, 1, 3}, {3, 1, 3}), 1, uv, w.data(), cylinder_);
  TColgp_Array1OfPnt2d p2(1, 4);
  TColStd_Array1OfReal w2(1, 4), k2(1, 3);
  TColStd_Array1OfInteger m2(1, 3);
  for (int i = 0; i < 4; ++i) p2.SetValue(i + 1, gp_Pnt2d(uv[static_cast<std::size_t>(i)].GetX(), uv[static_cast<std::size_t>(i)].GetY())), w2.SetValue(i + 1, w[static_cast<std::size_t>(i)]);
  k2.SetValue(1, 0), k2.SetValue(2, 1), k2.SetValue(3, 3), m2.SetValue(1, 3), m2.SetValue(2, 1), m2.SetValue(3, 3);
  const Handle(Geom2d_BSplineCurve) b2 = new Geom2d_BSplineCurve(p2, w2, k2, m2, 2);
  check_curve("P-NURBS", pnurbs, [b2](double t) {
    const gp_Pnt2d p = b2->Value(t);
    return on_cylinder(p.X(), p.Y());
  });

  // A P-spline: cubic pieces through its points at its parameters, the
  // tangents at inner points those of the neighbours' chord.
  const std::vector<CATMathPoint2D> through = {CATMathPoint2D(0, 0), CATMathPoint2D(2, 3), CATMathPoint2D(4, 1),
                                               CATMathPoint2D(5, 5)};
  const std::vector<double> params = {0, 1, 2.5, 3};
  CATPSpline* pspline = factory_->CreatePSpline(through, params, plane_);
  check_curve("P-spline", pspline, [&](double t) {
    std::size_t i = 0;
    while (i + 2 < params.size() && t > params[i + 1]) ++i;
    auto tangent = [&](std::size_t k) {
      const std::size_t a = k == 0 ? 0 : k - 1, b = std::min(k + 1, params.size() - 1);
      return gp_Vec2d((through[b].GetX() - through[a].GetX()) / (params[b] - params[a]),
                      (through[b].GetY() - through[a].GetY()) / (params[b] - params[a]));
    };
    const double h = (params[i + 1] - params[i]) / 3;
    const gp_Pnt2d p0(through[i].GetX(), through[i].GetY()), p3(through[i + 1].GetX(), through[i + 1].GetY());
    TColgp_Array1OfPnt2d bezier(1, 4);
    bezier.SetValue(1, p0), bezier.SetValue(2, p0.Translated(h * tangent(i))),
        bezier.SetValue(3, p3.Translated(-h * tangent(i + 1))), bezier.SetValue(4, p3);
    const gp_Pnt2d uv = Geom2d_BezierCurve(bezier).Value((t - params[i]) / (params[i + 1] - params[i]));
    return on_plane(uv.X(), uv.Y());
  });

  // An edge curve runs as its reference; a member against it maps its
  // parameter backwards.
  CATLine* a = factory_->CreateLine(CATMathPoint(0, 0, 0), CATMathPoint(10, 0, 0));
  CATLine* b = factory_->CreateLine(CATMathPoint(10, 0, 0.0001), CATMathPoint(0, 0, 0.0001));
  CATMergedCurve* merged = factory_->CreateMergedCurve({a, b});
  check_curve("merged", merged, [](double t) { return gp_Pnt(t, 0, 0); });
  EXPECT_EQ(merged->GetReferenceCurve(), a);
  EXPECT_EQ(merged->GetRelativeOrientation(a), 1);
  EXPECT_EQ(merged->GetRelativeOrientation(b), -1);
  EXPECT_EQ(merged->GetRelativeOrientation(plane_ ? nullptr : a), 0);
  CATCrvParam on_b;
  ASSERT_EQ(merged->GetMemberParam(CATCrvParam(2.5), b, on_b), S_OK);
  EXPECT_NEAR(on_b.GetParam(), 7.5, 1e-12);
  EXPECT_NEAR(merged->GetMaxGap(), 0.0001, 1e-12);
}

TEST_F(CaaGeometry, EverySurfaceKindEvaluatesAsOpenCascadesSurfaceOfTheSameDefinition) {
  const Handle(Geom_BSplineSurface) bsurface = occ_grid_surface();
  const Handle(Geom_BSplineCurve) bcurve = occ_bcurve(curve_poles, curve_weights, curve_knots, curve_mults, 3, false);
  const double w = pi / 3;  // the cone angle: a semi-angle of pi / 6
  struct Case {
    const char* name;
    CATSurface* surface;
    std::function<gp_Pnt(double, double)> reference;
  };
  CATNurbsSurface* nurbs = nurbs_surface();
  CATNurbsCurve* profile = nurbs_curve();
  CATSphere* sphere = factory_->CreateSphere(tilted.axis(), 6, 0.1, 6.0, -1.4, 1.3);
  const Frame axis_frame{gp_Pnt(0, 0, -5), gp_Dir(1, 0, 0), gp_Dir(0, 0, 1), false};
  const std::vector<double> gw = grid_weights();
  const std::vector<Case> cases = {
      {"plane", plane_, on_plane},
      {"cylinder", cylinder_, on_cylinder},
      {"left-handed cylinder", factory_->CreateCylinder(tilted_left.axis(), 5, -3, 8, 0.5, 5.5),
       [](double u, double v) { return Geom_CylindricalSurface(tilted_left.ax3(), 5).Value(u / 5, v); }},
      {"cone", factory_->CreateCone(tilted.axis(), 4, w, 0.2, 6, -2, 9),
       [w](double u, double v) { return Geom_ConicalSurface(tilted.ax3(), pi / 2 - w, 4).Value(u / 4, v); }},
      {"left-handed cone", factory_->CreateCone(tilted_left.axis(), 4, w, 0.2, 6, -2, 9),
       [w](double u, double v) { return Geom_ConicalSurface(tilted_left.ax3(), pi / 2 - w, 4).Value(u / 4, v); }},
      {"sphere", sphere,
       [](double u, double v) { return Geom_SphericalSurface(tilted.ax3(), 6).Value(u / 6, v / 6); }},
      {"torus", factory_->CreateTorus(tilted.axis(), 8, 0.1, 6, 3, -2, 3),
       [](double u, double v) { return Geom_ToroidalSurface(tilted.ax3(), 8, 3).Value(u / 8, v / 3); }},
      {"left-handed torus", factory_->CreateTorus(tilted_left.axis(), 8, 0.1, 6, 3, -2, 3),
       [](double u, double v) { return Geom_ToroidalSurface(tilted_left.ax3(), 8, 3).Value(u / 8, v / 3); }},
      {"NURBS", nurbs, [bsurface](double u, double v) { return bsurface->Value(u, v); }},
      {"fillet",
       factory_->CreateDerivedSurface(CatFilletKind, plane_, knots(2, 0, {0, 1, 2}, {3, 1, 3}),
                                      knots(1, 0, {0, 0.5, 2}, {2, 1, 2}), 1, grid_of(), gw.data()),
       [bsurface](double u, double v) { return bsurface->Value(u, v); }},
      {"revolution", factory_->CreateRevolutionSurface(profile, axis_frame.axis(), 0.5, 4),
       [bcurve](double u, double v) {
         return Geom_SurfaceOfRevolution(bcurve, gp_Ax1(gp_Pnt(0, 0, -5), gp_Dir(0, 0, 1))).Value(v, u);
       }},
      {"tabulated cylinder", factory_->CreateTabulatedCylinder(profile, CATMathDirection(1, 2, 2), -4, 6),
       [bcurve](double u, double v) { return Geom_SurfaceOfLinearExtrusion(bcurve, gp_Dir(1, 2, 2)).Value(u, v); }},
      {"offset", factory_->CreateOffsetSurface(cylinder_, 1.5),
       [](double u, double v) {
         return Geom_OffsetSurface(new Geom_CylindricalSurface(tilted.ax3(), 5), 1.5).Value(u / 5, v);
       }},
      {"offset of the sphere", factory_->CreateOffsetSurface(sphere, -0.75),
       [](double u, double v) {
         return Geom_OffsetSurface(new Geom_SphericalSurface(tilted.ax3(), 6), -0.75).Value(u / 6, v / 6);
       }},
  };
  for (const Case& each : cases) check_surface(each.name, each.surface, each.reference);
}

// The conventions the readers rely on: the points of the elementary
// surfaces at CAA's (u, v), in a right- and a left-handed frame.
TEST_F(CaaGeometry, ElementarySurfacesTakeArcLengthsAndScaledParameters) {
  const CATMathAxis world(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0),
                          CATMathVector(0, 0, 1));
  const CATMathAxis left(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, -1, 0),
                         CATMathVector(0, 0, 1));
  CATCylinder* cylinder = factory_->CreateCylinder(world, 10, -20, 20, 0, 2 * pi);
  CATCone* cone = factory_->CreateCone(world, 2, pi / 4, 0, 2 * pi, 0, 10);
  CATSphere* sphere = factory_->CreateSphere(world, 3);
  CATTorus* torus = factory_->CreateTorus(world, 6, 0, 2 * pi, 2, 0, 2 * pi);
  CATCylinder* left_cylinder = factory_->CreateCylinder(left, 10, -20, 20, 0, 2 * pi);
  struct Case {
    const char* name;
    CATSurface* surface;
    double u, v;
    gp_Pnt want;
  };
  const double r2 = std::sqrt(0.5);
  const std::vector<Case> cases = {
      // a quarter turn is an arc of 5 pi on radius 10; v is the height
      {"cylinder", cylinder, 5 * pi, 3, gp_Pnt(0, 10, 3)},
      // u scaled by the start radius, v along the rule at the cone angle
      {"cone", cone, pi, 4, gp_Pnt(0, 2 + 4 * r2, 4 * r2)},
      // u and v are arcs of the radius: a quarter turn about, 30 degrees up
      {"sphere", sphere, 1.5 * pi, 0.5 * pi, gp_Pnt(0, 3 * std::cos(pi / 6), 3 * std::sin(pi / 6))},
      // u scaled by the major radius, v by the minor one
      {"torus", torus, 3 * pi, pi, gp_Pnt(0, 6, 2)},
      // a left-handed frame keeps its second direction: the quarter turn goes to -y
      {"left-handed cylinder", left_cylinder, 5 * pi, 3, gp_Pnt(0, -10, 3)},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    ASSERT_NE(each.surface, nullptr);
    CATMathPoint p;
    ASSERT_EQ(each.surface->EvalPoint(CATSurParam(each.u, each.v), p), S_OK);
    EXPECT_LE(occ(p).Distance(each.want), 1e-12);
  }
  EXPECT_EQ(cylinder->GetAngleEnd(), 2 * pi);
  EXPECT_EQ(cone->GetConeAngle(), pi / 4);
  EXPECT_EQ(cone->GetSemiAngle(), pi / 2 - pi / 4);
  EXPECT_EQ(cone->GetUScale(), 2);
  EXPECT_LE(occ(cone->GetApex()).Distance(gp_Pnt(0, 0, -2)), 1e-12);
  EXPECT_EQ(torus->GetUScale(), 6);
  EXPECT_EQ(torus->GetVScale(), 2);
  EXPECT_EQ(torus->IsApple(), 0);
  EXPECT_EQ(cylinder->handedness(), 1);
  EXPECT_EQ(left_cylinder->handedness(), -1);
  CATMathVector second;
  left_cylinder->GetAxis().GetSecondDirection(second);
  EXPECT_EQ(second.GetY(), -1);
}

// The type query by identifier, with inheritance, and the kind words.
TEST_F(CaaGeometry, ObjectsAnswerTheTypeQueryOfTheirKindAndItsParents) {
  CATCircle* circle = factory_->CreateCircle(2, test_plane(), 0, 1);
  CATLine* a = factory_->CreateLine(CATMathPoint(0, 0, 0), CATMathPoint(1, 0, 0));
  CATLine* b = factory_->CreateLine(CATMathPoint(0, 0, 0), CATMathPoint(1, 0, 0));
  CATMergedCurve* merged = factory_->CreateMergedCurve({a, b});
  CATPLine* pline = factory_->CreatePLine(CATSurParam(0, 0), CATSurParam(1, 1), plane_);
  struct Case {
    const CATICGMObject* object;
    CATGeometricType type;
    int is;
  };
  const std::vector<Case> cases = {
      {plane_, 0x6090004, 1},         {plane_, CATSurfaceType, 1},      {plane_, 0x6050004, 0},
      {cylinder_, 0x6051005, 1},      {cylinder_, 0x6050004, 1},        {cylinder_, 0x6090004, 0},
      {merged, 0x3400003, 1},         {merged, CATCurveType, 1},        {pline, 0x3700003, 1},
      {pline, CATLineType, 0},        {circle, CATConicType, 1},        {circle, 0x3700003, 0},
      {circle, CATGeometryType, 1},   {a, CATEdgeCurveType, 0},
  };
  for (const Case& each : cases)
    EXPECT_EQ(each.object->IsATypeOf(each.type), each.is) << each.object->kind_word() << " " << std::hex << each.type;
  EXPECT_STREQ(merged->kind_word(), "Merged");
  EXPECT_STREQ(a->kind_word(), "line");
  EXPECT_STREQ(cylinder_->kind_word(), "Cylinder");
  // Tags count up from the document's counter and find the same object.
  EXPECT_GT(plane_->GetPersistentTag(), 1000u);
  EXPECT_GT(cylinder_->GetPersistentTag(), plane_->GetPersistentTag());
  EXPECT_EQ(factory_->FindObjectFromTag(cylinder_->GetPersistentTag()), cylinder_);
  EXPECT_EQ(factory_->FindObjectFromTag(999999), nullptr);
  // An object another one is built on stays; removed, it is not found.
  EXPECT_EQ(factory_->Remove(a), CAA_E_IN_USE);
  const unsigned tag = merged->GetPersistentTag();
  EXPECT_EQ(factory_->Remove(merged), S_OK);
  EXPECT_EQ(factory_->FindObjectFromTag(tag), nullptr);
  EXPECT_EQ(factory_->Remove(a), S_OK);
  EXPECT_EQ(factory_->GetInfinite(), 1e7);
  EXPECT_EQ(factory_->GetIdenticalPointTolerance(), 0.001);
  EXPECT_EQ(factory_->GetScale(), 1);
}

// Creations refuse what cannot be made, with the failure code.
TEST_F(CaaGeometry, CreationsRefuseDegenerateDefinitions) {
  const CATMathPlane flat(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(2, 0, 0));
  const CATMathAxis degenerate(CATMathPoint(0, 0, 0), CATMathVector(0, 0, 1), CATMathVector(0, 1, 0),
                               CATMathVector(0, 0, 1));
  CATKnotVector k = knots(3, 0, curve_knots, curve_mults);
  std::vector<double> bad_weights = curve_weights;
  bad_weights[2] = 0;
  CATKnotVector short_vector = knots(3, 0, {0, 1}, {4, 4});  // 4 poles, not 6
  struct Case {
    const char* name;
    std::function<const void*()> make;
    HRESULT code;
  };
  const std::vector<Case> cases = {
      {"points together", [&] { return factory_->CreateLine(CATMathPoint(1, 1, 1), CATMathPoint(1, 1, 1)); }, E_INVALIDARG},
      {"beyond the model", [&] { return factory_->CreateLine(CATMathPoint(0, 0, 0), CATMathPoint(2e5, 0, 0)); }, CAA_E_OUTSIDE},
      {"flat plane", [&] { return factory_->CreateCircle(1, flat, 0, 1); }, E_INVALIDARG},
      {"zero radius", [&] { return factory_->CreateCircle(0, test_plane(), 0, 1); }, E_INVALIDARG},
      {"more than a turn", [&] { return factory_->CreateCircle(1, test_plane(), 0, 7); }, E_INVALIDARG},
      {"degenerate frame", [&] { return factory_->CreateCylinder(degenerate, 1, 0, 1, 0, 1); }, E_INVALIDARG},
      {"weight at 0", [&] { return factory_->CreateNurbsCurve(k, 1, set_of(curve_poles), bad_weights.data()); }, E_INVALIDARG},
      {"knots against poles", [&] { return factory_->CreateNurbsCurve(short_vector, 0, set_of(curve_poles), nullptr); }, E_INVALIDARG},
      {"no support", [&] { return factory_->CreatePLine(CATSurParam(0, 0), CATSurParam(1, 1), nullptr); }, E_INVALIDARG},
      {"one member", [&] { return factory_->CreateMergedCurve({factory_->CreateLine(CATMathPoint(0, 0, 0), CATMathPoint(1, 0, 0))}); }, E_INVALIDARG},
  };
  auto last_id = [](HRESULT code) {
    CATError* e = CATError::CATGetLastError(code);
    const int id = e ? e->GetId() : 0;
    if (e) e->Release();
    return id;
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const int before = last_id(each.code);
    EXPECT_EQ(each.make(), nullptr);
    EXPECT_GT(last_id(each.code), before);
  }
  // A knot vector refuses multiplicities beyond the degree inside, and
  // counts its poles.
  CATKnotVector v;
  const double values[] = {0, 1, 2};
  const int too_many[] = {4, 4, 4};
  EXPECT_EQ(v.SetNonUniformKnotVector(3, 0, 3, values, too_many), E_INVALIDARG);
  EXPECT_EQ(k.GetNumberOfControlPoints(), 6);
  EXPECT_EQ(k.GetKnotMultiplicity(1), 4);
  EXPECT_EQ(k.GetKnotMultiplicity(2), 1);
  EXPECT_EQ(k.IsUniform(), 0);
  CATKnotVector uniform;
  ASSERT_EQ(uniform.SetUniformKnotVector(2, 1, 4, 0, 0.5), S_OK);
  EXPECT_EQ(uniform.IsPeriodic(), 1);
  EXPECT_EQ(uniform.IsUniform(), 1);
  EXPECT_EQ(uniform.GetNumberOfControlPoints(), 4);
  // Continuity: a single inner knot of a cubic is C2, a double one C1.
  CATKnotVector mixed = knots(3, 0, {0, 1, 2, 3}, {4, 1, 2, 4});
  EXPECT_EQ(mixed.IsContinuousOnDomain(2, 1, 2), 1);
  EXPECT_EQ(mixed.IsContinuousOnDomain(2, 1, 3), 0);
  EXPECT_EQ(mixed.IsContinuousOnDomain(1, 1, 3), 1);
  EXPECT_EQ(mixed.IsContinuousOnDomain(0, 1, 4), 0);
  // The older global creation makes the same curve.
  CATNurbsCurve* older = CATCreateNurbsCurve(factory_.get(), k, 1, set_of(curve_poles), curve_weights.data());
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(older->GetNumberOfControlPoints(), 6);
  EXPECT_EQ(older->GetOneWeight(5), 3);
  EXPECT_EQ(CATCreateNurbsCurve(nullptr, k, 1, set_of(curve_poles), curve_weights.data()), nullptr);
}

// ---------------------------------------------------------------- fitting

double distance_to(const Handle(Geom_Curve)& c, const gp_Pnt& p) {
  GeomAPI_ProjectPointOnCurve projection(p, c);
  return projection.NbPoints() > 0 ? projection.LowerDistance() : 1e300;
}
double distance_to(const Handle(Geom_Surface)& s, const gp_Pnt& p) {
  GeomAPI_ProjectPointOnSurf projection(p, s);
  return projection.NbPoints() > 0 ? projection.LowerDistance() : 1e300;
}

// A fitting run over the object's limits: the code, the result, the
// deviation.
template <class Result>
struct Fit {
  HRESULT rc = E_FAIL;
  Result* result = nullptr;
  double deviation = -1;
};
template <class Result, class Operator>
Fit<Result> run(Operator* op, bool parameterless) {
  Fit<Result> out;
  if (!op) return out;
  if (parameterless) op->SetParameterless();
  out.rc = op->Run();
  out.result = op->GetResult();
  out.deviation = op->GetMaxDeviation();
  op->Release();
  return out;
}
Fit<CATNurbsCurve> fit(CATGeoFactory* factory, CATCurve* curve, double tolerance, bool parameterless) {
  CATCrvLimits limits;
  curve->GetLimits(limits);
  return run<CATNurbsCurve>(CATCGMCreateCrvFittingToNurbsCrv(factory, curve, limits, tolerance, 1, 1), parameterless);
}
Fit<CATNurbsSurface> fit(CATGeoFactory* factory, CATSurface* surface, double tolerance, bool parameterless) {
  CATSurLimits limits;
  surface->GetLimits(limits);
  return run<CATNurbsSurface>(CATCGMCreateSurFittingToNurbsSur(factory, surface, limits, tolerance, 1, 1),
                              parameterless);
}

// The parameters of a 7 x 7 grid over a box, off the knots.
std::vector<std::pair<double, double>> grid_over(const CATSurface* s) {
  CATSurLimits l;
  s->GetLimits(l);
  double u0, v0, u1, v1;
  l.GetExtremities(u0, v0, u1, v1);
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j)
      out.emplace_back(u0 + (u1 - u0) * (0.0123 + 0.9713 * i / 6), v0 + (v1 - v0) * (0.0123 + 0.9713 * j / 6));
  return out;
}

// Kinds with an exact form: deviation 0, every point of the result on the
// input (as Open CASCADE finds it), the ends where the input's are, and
// for kinds that keep their parameter the same points at the same
// parameters.
TEST_F(CaaGeometry, ExactKindsFitWithDeviationZeroAndEqualPoints) {
  const Handle(Geom_BSplineCurve) bcurve = occ_bcurve(curve_poles, curve_weights, curve_knots, curve_mults, 3, false);
  struct Case {
    const char* name;
    CATCurve* curve;
    Handle(Geom_Curve) reference;
    bool same_parameter;
  };
  using C = Handle(Geom_Curve);
  const std::vector<Case> curves = {
      {"line", factory_->CreateLine(CATMathPoint(1, 2, 3), CATMathPoint(11, -4, 8)),
       C(new Geom_Line(gp_Pnt(1, 2, 3), gp_Dir(10, -6, 5))), true},
      {"circle", factory_->CreateCircle(7, test_plane(), 0.3, 6.0), C(new Geom_Circle(test_plane_ax2(), 7)), false},
      {"ellipse", factory_->CreateEllipse(9, 4, test_plane(), -1, 5), C(new Geom_Ellipse(test_plane_ax2(), 9, 4)), false},
      {"parabola", factory_->CreateParabola(2.5, test_plane(), -3, 4), C(new Geom_Parabola(test_plane_ax2(), 2.5)), true},
      {"hyperbola", factory_->CreateHyperbola(3, 2, test_plane(), -1.5, 2.2),
       C(new Geom_Hyperbola(test_plane_ax2(), 3, 2)), false},
      {"NURBS", nurbs_curve(), C(bcurve), true},
  };
  for (const Case& each : curves) {
    SCOPED_TRACE(each.name);
    ASSERT_NE(each.curve, nullptr);
    const auto made = fit(factory_.get(), each.curve, 1e-3, true);
    ASSERT_EQ(made.rc, S_OK);
    ASSERT_NE(made.result, nullptr);
    EXPECT_EQ(made.deviation, 0);
    CATCrvLimits mine, theirs;
    made.result->GetLimits(mine);
    each.curve->GetLimits(theirs);
    EXPECT_EQ(mine.GetLow(), theirs.GetLow());
    EXPECT_EQ(mine.GetHigh(), theirs.GetHigh());
    for (int k = 0; k <= 12; ++k) {
      const double t = mine.GetLow() + (mine.GetHigh() - mine.GetLow()) * k / 12;
      CATMathPoint p, q;
      ASSERT_EQ(made.result->EvalPoint(CATCrvParam(t), p), S_OK);
      ASSERT_EQ(each.curve->EvalPoint(CATCrvParam(t), q), S_OK);
      EXPECT_LE(distance_to(each.reference, occ(p)), 1e-9) << "t " << t;
      if (each.same_parameter || k == 0 || k == 12) {
        EXPECT_LE(p.DistanceTo(q), 1e-9) << "t " << t;
      }
    }
  }

  const Handle(Geom_Surface) cylinder = new Geom_CylindricalSurface(tilted.ax3(), 5);
  const Handle(Geom_Surface) nurbs_reference = occ_grid_surface();
  CATNurbsCurve* profile = nurbs_curve();
  CATCircle* arc = factory_->CreateCircle(3, CATMathPlane(CATMathPoint(8, 0, 0), CATMathVector(1, 0, 0),
                                                          CATMathVector(0, 0, 1)), 0, 4);
  const CATMathAxis z_axis(CATMathPoint(0, 0, -5), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0),
                           CATMathVector(0, 0, 1));
  struct Surface_case {
    const char* name;
    CATSurface* surface;
    Handle(Geom_Surface) reference;
    bool same_parameter;
  };
  const std::vector<double> gw = grid_weights();
  ASSERT_EQ(plane_->SetLimits(CATSurLimits(CATSurParam(-20, -10), CATSurParam(30, 15))), S_OK);
  using S = Handle(Geom_Surface);
  const std::vector<Surface_case> surfaces = {
      {"plane", plane_, S(new Geom_Plane(gp_Ax3(test_plane_ax2()))), true},
      {"cylinder", cylinder_, cylinder, false},
      {"cone", factory_->CreateCone(tilted.axis(), 4, pi / 3, 0.2, 6, -2, 9),
       S(new Geom_ConicalSurface(tilted.ax3(), pi / 6, 4)), false},
      {"left-handed cone", factory_->CreateCone(tilted_left.axis(), 4, pi / 3, 0.2, 6, -2, 9),
       S(new Geom_ConicalSurface(tilted_left.ax3(), pi / 6, 4)), false},
      {"sphere", factory_->CreateSphere(tilted.axis(), 6, 0.1, 6.0, -1.4, 1.3),
       S(new Geom_SphericalSurface(tilted.ax3(), 6)), false},
      {"torus", factory_->CreateTorus(tilted.axis(), 8, 0.1, 6, 3, -2, 3), S(new Geom_ToroidalSurface(tilted.ax3(), 8, 3)),
       false},
      {"NURBS", nurbs_surface(), nurbs_reference, true},
      {"fillet",
       factory_->CreateDerivedSurface(CatFilletKind, plane_, knots(2, 0, {0, 1, 2}, {3, 1, 3}),
                                      knots(1, 0, {0, 0.5, 2}, {2, 1, 2}), 1, grid_of(), gw.data()),
       nurbs_reference, true},
      {"revolution of a NURBS profile", factory_->CreateRevolutionSurface(profile, z_axis, 0.5, 4),
       S(new Geom_SurfaceOfRevolution(bcurve, gp_Ax1(gp_Pnt(0, 0, -5), gp_Dir(0, 0, 1)))), false},
      {"revolution of a circle", factory_->CreateRevolutionSurface(arc, z_axis, 0, 2 * pi),
       S(new Geom_ToroidalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 8, 3)), false},
      {"tabulated cylinder of a NURBS profile", factory_->CreateTabulatedCylinder(profile, CATMathDirection(1, 2, 2), -4, 6),
       S(new Geom_SurfaceOfLinearExtrusion(bcurve, gp_Dir(1, 2, 2))), true},
  };
  for (const Surface_case& each : surfaces) {
    SCOPED_TRACE(each.name);
    ASSERT_NE(each.surface, nullptr);
    const auto made = fit(factory_.get(), each.surface, 1e-3, true);
    ASSERT_EQ(made.rc, S_OK);
    ASSERT_NE(made.result, nullptr);
    EXPECT_EQ(made.deviation, 0);
    for (const auto& [u, v] : grid_over(made.result)) {
      CATMathPoint p, q;
      ASSERT_EQ(made.result->EvalPoint(CATSurParam(u, v), p), S_OK);
      EXPECT_LE(distance_to(each.reference, occ(p)), 1e-9) << "u " << u << " v " << v;
      if (each.same_parameter) {
        ASSERT_EQ(each.surface->EvalPoint(CATSurParam(u, v), q), S_OK);
        EXPECT_LE(p.DistanceTo(q), 1e-9) << "u " << u << " v " << v;
      }
    }
  }
}

// Kinds without an exact form, and exact ones asked to keep their
// parameter, are fitted within the tolerance; the deviation is not below
// the distance of any sampled point from the input.
TEST_F(CaaGeometry, OtherKindsFitWithinTheToleranceAndReportAnHonestDeviation) {
  const double tolerance = 1e-3;
  CATSphere* sphere = factory_->CreateSphere(tilted.axis(), 6, 0.1, 6.0, -1.4, 1.3);
  struct Case {
    const char* name;
    CATSurface* surface;
    Handle(Geom_Surface) reference;
  };
  const std::vector<Case> surfaces = {
      {"offset of the cylinder", factory_->CreateOffsetSurface(cylinder_, 1.5),
       Handle(Geom_Surface)(new Geom_OffsetSurface(new Geom_CylindricalSurface(tilted.ax3(), 5), 1.5))},
      {"offset of the sphere", factory_->CreateOffsetSurface(sphere, -0.75),
       Handle(Geom_Surface)(new Geom_OffsetSurface(new Geom_SphericalSurface(tilted.ax3(), 6), -0.75))},
      {"torus keeping its parameter", factory_->CreateTorus(tilted.axis(), 8, 0.1, 6, 3, -2, 3),
       Handle(Geom_Surface)(new Geom_ToroidalSurface(tilted.ax3(), 8, 3))},
  };
  for (const Case& each : surfaces) {
    SCOPED_TRACE(each.name);
    const auto made = fit(factory_.get(), each.surface, 10 * tolerance, false);
    ASSERT_EQ(made.rc, S_OK);
    ASSERT_NE(made.result, nullptr);
    EXPECT_GT(made.deviation, 0);
    EXPECT_LE(made.deviation, 10 * tolerance);
    double largest = 0;
    for (const auto& [u, v] : grid_over(made.result)) {
      CATMathPoint p, q;
      ASSERT_EQ(made.result->EvalPoint(CATSurParam(u, v), p), S_OK);
      ASSERT_EQ(each.surface->EvalPoint(CATSurParam(u, v), q), S_OK);
      largest = std::max({largest, distance_to(each.reference, occ(p)), p.DistanceTo(q)});
    }
    EXPECT_GE(made.deviation, largest);
  }
  const std::vector<std::pair<const char*, CATCurve*>> curves = {
      {"P-circle on the cylinder", factory_->CreatePCircle(2, CATSurParam(3, 1), 0.2, 5.0, cylinder_, 0.4)},
      {"circle keeping its parameter", factory_->CreateCircle(7, test_plane(), 0.3, 6.0)},
  };
  for (const auto& [name, curve] : curves) {
    SCOPED_TRACE(name);
    const auto made = fit(factory_.get(), curve, tolerance, false);
    ASSERT_EQ(made.rc, S_OK);
    ASSERT_NE(made.result, nullptr);
    EXPECT_GT(made.deviation, 0);
    EXPECT_LE(made.deviation, tolerance);
    CATCrvLimits l;
    made.result->GetLimits(l);
    double largest = 0;
    for (int k = 0; k <= 12; ++k) {
      const double t = l.GetLow() + (l.GetHigh() - l.GetLow()) * (0.0123 + 0.9713 * k / 12);
      CATMathPoint p, q;
      ASSERT_EQ(made.result->EvalPoint(CATCrvParam(t), p), S_OK);
      ASSERT_EQ(curve->EvalPoint(CATCrvParam(t), q), S_OK);
      largest = std::max(largest, p.DistanceTo(q));
    }
    EXPECT_GE(made.deviation, largest);
  }
}

TEST_F(CaaGeometry, ACurveOnASurfaceAlsoFitsItsParametersAsAPNurbsOnTheSameSupport) {
  const double tolerance = 1e-6;
  CATPCircle* on_cylinder = factory_->CreatePCircle(2, CATSurParam(3, 1), 0.2, 5.0, cylinder_, 0.4);
  CATCrvLimits limits;
  on_cylinder->GetLimits(limits);
  CATCrvFittingToNurbsCrv* fit = CATCGMCreateCrvFittingToNurbsCrv(factory_.get(), on_cylinder, limits, tolerance);
  ASSERT_NE(fit, nullptr);
  ASSERT_EQ(fit->Run(), S_OK);
  CATPNurbs* uv = fit->GetPNurbsResult();
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(uv->GetSurface(), on_cylinder->GetSurface());
  for (int k = 0; k <= 12; ++k) {
    const double t = limits.GetLow() + (limits.GetHigh() - limits.GetLow()) * (0.0123 + 0.9713 * k / 12);
    CATSurParam a, b;
    ASSERT_EQ(uv->EvalUV(CATCrvParam(t), a), S_OK);
    ASSERT_EQ(on_cylinder->EvalUV(CATCrvParam(t), b), S_OK);
    EXPECT_LE(std::hypot(a.GetParamU() - b.GetParamU(), a.GetParamV() - b.GetParamV()), tolerance) << t;
  }
  fit->Release();
  // A curve in space has none.
  CATCircle* circle = factory_->CreateCircle(7, test_plane(), 0.3, 6.0);
  fit = CATCGMCreateCrvFittingToNurbsCrv(factory_.get(), circle, CATCrvLimits(CATCrvParam(0.3), CATCrvParam(6.0)),
                                         tolerance);
  ASSERT_EQ(fit->Run(), S_OK);
  EXPECT_NE(fit->GetResult(), nullptr);
  EXPECT_EQ(fit->GetPNurbsResult(), nullptr);
  fit->Release();
}

// A scratch container takes the fits of the part's curves and surfaces:
// the results lie in it, a curve on the part's cylinder gets its (u, v)
// fitted on a copy of the cylinder made there, and the part's factory
// holds the same objects throughout; closing the container takes it all.
TEST_F(CaaGeometry, AScratchContainerHoldsTheFitsOfThePartsObjects) {
  auto tags_of = [](CATGeoFactory* factory) {
    std::vector<unsigned> tags;
    for (CATICGMObject* o = factory->Next(nullptr); o; o = factory->Next(o)) tags.push_back(o->GetPersistentTag());
    return tags;
  };
  CATPCircle* on_cylinder = factory_->CreatePCircle(2, CATSurParam(3, 1), 0.2, 5.0, cylinder_, 0.4);
  ASSERT_NE(on_cylinder, nullptr);
  const std::vector<unsigned> part = tags_of(factory_.get());
  CATGeoFactory* scratch = CATCreateCGMContainer();
  ASSERT_NE(scratch, nullptr);
  const auto surface = fit(scratch, cylinder_, 1e-3, false);
  ASSERT_EQ(surface.rc, S_OK);
  ASSERT_NE(surface.result, nullptr);
  EXPECT_EQ(surface.result->ref().document, scratch->ref().document);
  EXPECT_NE(scratch->ref().document, factory_->ref().document);
  CATCrvLimits limits;
  on_cylinder->GetLimits(limits);
  CATCrvFittingToNurbsCrv* op = CATCGMCreateCrvFittingToNurbsCrv(scratch, on_cylinder, limits, 1e-6);
  ASSERT_NE(op, nullptr);
  ASSERT_EQ(op->Run(), S_OK);
  CATPNurbs* uv = op->GetPNurbsResult();
  ASSERT_NE(uv, nullptr);
  CATSurface* copy = uv->GetSurface();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, static_cast<CATSurface*>(cylinder_));
  EXPECT_EQ(copy->ref().document, scratch->ref().document);
  EXPECT_EQ(copy->GetType(), CATCylinderType);
  for (const auto& [u, v] : grid_over(cylinder_)) {
    CATMathPoint p, q;
    ASSERT_EQ(copy->EvalPoint(CATSurParam(u, v), p), S_OK);
    ASSERT_EQ(cylinder_->EvalPoint(CATSurParam(u, v), q), S_OK);
    EXPECT_EQ(p.DistanceTo(q), 0);
  }
  op->Release();
  EXPECT_EQ(tags_of(scratch).size(), 4u);  // the surface, the curve, its (u, v) and the copy
  EXPECT_EQ(tags_of(factory_.get()), part);
  EXPECT_EQ(CATCloseCGMContainer(factory_.get()), E_INVALIDARG);
  EXPECT_EQ(CATCloseCGMContainer(nullptr), E_INVALIDARG);
  EXPECT_EQ(CATCloseCGMContainer(scratch), S_OK);
  EXPECT_EQ(tags_of(factory_.get()), part);
  // A new one is another container, empty.
  CATGeoFactory* next = CATCreateCGMContainer();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Next(nullptr), nullptr);
  EXPECT_EQ(CATCloseCGMContainer(next), S_OK);
}

TEST_F(CaaGeometry, FittingGivesNoResultOnlyForDegenerateInput) {
  CATCircle* circle = factory_->CreateCircle(7, test_plane(), 0.3, 6.0);
  EXPECT_EQ(CATCGMCreateCrvFittingToNurbsCrv(factory_.get(), circle, CATCrvLimits(), 0), nullptr);
  EXPECT_EQ(CATCGMCreateCrvFittingToNurbsCrv(factory_.get(), nullptr, CATCrvLimits(), 1e-3), nullptr);
  CATCrvFittingToNurbsCrv* op =
      CATCGMCreateCrvFittingToNurbsCrv(factory_.get(), circle, CATCrvLimits(CATCrvParam(5), CATCrvParam(5)), 1e-3);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->Run(), E_FAIL);
  EXPECT_EQ(op->GetResult(), nullptr);
  EXPECT_EQ(op->GetMaxDeviation(), -1);
  op->Release();
  CATSurFittingToNurbsSur* sop = CATCGMCreateSurFittingToNurbsSur(
      factory_.get(), cylinder_, CATSurLimits(CATSurParam(0, 1), CATSurParam(3, 1)), 1e-3);
  ASSERT_NE(sop, nullptr);
  EXPECT_EQ(sop->Run(), E_FAIL);
  EXPECT_EQ(sop->GetResult(), nullptr);
  sop->Release();
  // A maximum degree below the exact form's fits through the points.
  CATCrvFittingToNurbsCrv* linear = CATCGMCreateCrvFittingToNurbsCrv(
      factory_.get(), circle, CATCrvLimits(CATCrvParam(2.1), CATCrvParam(42)), 0.5);
  ASSERT_NE(linear, nullptr);
  linear->SetParameterless();
  linear->SetMaxDegree(1);
  ASSERT_EQ(linear->Run(), S_OK);
  CATKnotVector* k = linear->GetResult()->GetKnotVector();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->GetDegree(), 1);
  delete k;
  EXPECT_GT(linear->GetMaxDeviation(), 0);
  EXPECT_LE(linear->GetMaxDeviation(), 0.5);
  linear->Release();
}

// The surface of a body's face is fitted on a grid of the face's own
// (kernel) parameters, within the tolerance and with an honest deviation.
TEST(CaaGeometryFaces, AFacesSurfaceFitsInItsOwnParameters) {
  caa_reset();
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("Faces", session), S_OK);
  kernel_session_start(0);
  Caa_spec_part m;
  ASSERT_EQ(caa_build_spec_part(m), S_OK);
  {
    const kernel_bodies::Made cylinder = kernel_bodies::cylinder(3, 5);
    ASSERT_TRUE(cylinder.ok());
    CATVar<CATIGeometricalElement> element(m.solid);
    ASSERT_EQ(element->SetResultFromKernel(caa_in_metres(cylinder.body)), S_OK);
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(m.document)};
    CATGeoFactory_var factory(container->GetGeometricContainer());
    CATBody* body = element->GetBodyResult();
    ASSERT_NE(body, nullptr);
    std::vector<CATCell> cells;
    body->GetAllCells(cells, 2);
    ASSERT_EQ(cells.size(), 3u);
    for (const CATCell& cell : cells) {
      CATFace face(cell);
      CATSurface* surface = face.GetSurface();
      const auto made = fit(factory.get(), surface, 1e-3, false);
      ASSERT_EQ(made.rc, S_OK);
      ASSERT_NE(made.result, nullptr);
      EXPECT_LE(made.deviation, 1e-3);
      double largest = 0;
      for (const auto& [u, v] : grid_over(made.result)) {
        CATMathPoint p, q;
        ASSERT_EQ(made.result->EvalPoint(CATSurParam(u, v), p), S_OK);
        ASSERT_EQ(surface->EvalPoint(CATSurParam(u, v), q), S_OK);
        largest = std::max(largest, p.DistanceTo(q));
      }
      EXPECT_GE(made.deviation, largest);
    }
    delete body;
  }
  m.document->Release();
  m = Caa_spec_part();
  caa_reset();
}

// A kernel wire's ellipse and B-curve answer as a CATEllipse and a
// CATNurbsCurve with the kernel's values: the ellipse's centre, directions
// and radii, its angles its limits and its points those of its radii at
// those angles; the B-curve's degree, distinct knots, multiplicities,
// poles and weights as made (the kernel's standard form holds the poles
// weighted).
TEST(CaaGeometryFaces, AKernelWiresEllipseAndBCurveAnswerTheirKinds) {
  caa_reset();
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("Wires", session), S_OK);
  kernel_session_start(0);
  Caa_spec_part m;
  ASSERT_EQ(caa_build_spec_part(m), S_OK);
  // The curve of the edge of a wire body made of it, set as the solid's
  // result (the edge owns it; the body is the test's).
  std::unique_ptr<CATBody> body;
  CATEdge edge;
  const auto edge_curve = [&](int kernel_curve) -> CATCurve* {
    int wire = 0;
    if (kernel_wire_from_curve(kernel_curve, 0, nullptr, &wire) != 0) return nullptr;
    CATVar<CATIGeometricalElement> element(m.solid);
    if (element->SetResultFromKernel(wire) != S_OK) return nullptr;
    body.reset(element->GetBodyResult());
    std::vector<CATCell> edges;
    if (body) body->GetAllCells(edges, 1);
    if (edges.size() != 1) return nullptr;
    edge = CATEdge(edges[0]);
    return edge.GetCurve();
  };
  {
    const double centre[3] = {1, 2, 3}, axis[3] = {0, 0, 1}, major_direction[3] = {0, 1, 0}, a = 4, b = 2.5;
    int ellipse = 0, ifail = 0;
    CRELCU(centre, axis, &a, major_direction, &b, &ellipse, &ifail);
    ASSERT_EQ(ifail, 0);
    Kernel_bcurve_sf sf;
    EXPECT_EQ(PK_BCURVE_ask(ellipse, &sf), KERNEL_WRONG_CLASS);
    CATCurve* curve = edge_curve(ellipse);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->GetType(), CATEllipseType);
    EXPECT_STREQ(curve->kind_word(), "Ellipse");
    const auto* e = static_cast<const CATEllipse*>(curve);
    // The kernel's metres come back as millimetres.
    const double major = caa_from_kernel(a), minor = caa_from_kernel(b);
    EXPECT_DOUBLE_EQ(e->GetMajorRadius(), major);
    EXPECT_DOUBLE_EQ(e->GetMinorRadius(), minor);
    CATCrvLimits limits;
    ASSERT_EQ(curve->GetLimits(limits), S_OK);
    EXPECT_EQ(e->GetStartAngle(), limits.GetLow());
    EXPECT_EQ(e->GetEndAngle(), limits.GetHigh());
    const CATMathPlane plane = e->GetAxis();
    const CATMathPoint o = e->GetCenter();
    const CATMathVector u = plane.GetFirstDirection(), v = plane.GetSecondDirection();
    EXPECT_NEAR(o.DistanceTo(CATMathPoint(caa_from_kernel(1), caa_from_kernel(2), caa_from_kernel(3))), 0, 1e-9);
    EXPECT_NEAR(u.GetY(), 1, 1e-12);
    EXPECT_NEAR(v.GetX(), -1, 1e-12);  // axis x major direction
    for (int i = 0; i <= 8; ++i) {
      const double t = limits.GetLow() + (limits.GetHigh() - limits.GetLow()) * i / 8;
      CATMathPoint p;
      ASSERT_EQ(curve->EvalPoint(CATCrvParam(t), p), S_OK);
      const CATMathPoint want(o.GetX() + major * std::cos(t) * u.GetX() + minor * std::sin(t) * v.GetX(),
                              o.GetY() + major * std::cos(t) * u.GetY() + minor * std::sin(t) * v.GetY(),
                              o.GetZ() + major * std::cos(t) * u.GetZ() + minor * std::sin(t) * v.GetZ());
      EXPECT_LT(p.DistanceTo(want), 1e-6) << t;
    }
  }
  {
    const int dimension = 4, order = 3, n = 4, knot_count = 7, periodic = 0;
    const double poles[] = {0, 0, 0, 1, 1, 2, 0, 0.7, 3, 2, 1, 1.3, 4, 0, 1, 1};
    const double knots[] = {0, 0, 0, 0.4, 1, 1, 1};
    int bcurve = 0, ifail = 0;
    CRBSPC(&dimension, &order, &n, poles, knots, &knot_count, &periodic, &bcurve, &ifail);
    ASSERT_EQ(ifail, 0);
    Kernel_bcurve_sf sf;
    ASSERT_EQ(PK_BCURVE_ask(bcurve, &sf), 0);
    EXPECT_EQ(sf.degree, 2);
    EXPECT_TRUE(sf.is_rational);
    ASSERT_EQ(sf.vertex.size(), 16u);
    EXPECT_DOUBLE_EQ(sf.vertex[4], 0.7);  // x w
    EXPECT_DOUBLE_EQ(sf.vertex[7], 0.7);
    EXPECT_EQ(sf.knot, (std::vector<double>{0, 0.4, 1}));
    EXPECT_EQ(sf.knot_mult, (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(PK_BCURVE_ask(bcurve, nullptr), KERNEL_NULL_ARGUMENT);
    CATCurve* curve = edge_curve(bcurve);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->GetType(), CATNurbsCurveType);
    EXPECT_STREQ(curve->kind_word(), "Nurbs_Curve");
    const auto* nurbs = static_cast<const CATNurbsCurve*>(curve);
    EXPECT_EQ(nurbs->IsRational(), 1);
    ASSERT_EQ(nurbs->GetNumberOfControlPoints(), n);
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      const double* pole = poles + 4 * (i - 1);
      const CATMathPoint want(caa_from_kernel(pole[0]), caa_from_kernel(pole[1]),
                              caa_from_kernel(pole[2]));
      EXPECT_NEAR(nurbs->GetOneControlPoint(i).DistanceTo(want), 0, 1e-9);
      EXPECT_DOUBLE_EQ(nurbs->GetOneWeight(i), pole[3]);
    }
    CATKnotVector* kv = nurbs->GetKnotVector();
    ASSERT_NE(kv, nullptr);
    EXPECT_EQ(kv->GetDegree(), 2);
    ASSERT_EQ(kv->GetNumberOfKnots(), 3);
    EXPECT_EQ(kv->GetKnotValue(2), 0.4);
    EXPECT_EQ(kv->GetKnotMultiplicity(1), 3);
    EXPECT_EQ(kv->GetKnotMultiplicity(2), 1);
    delete kv;
    double ratio = 0, offset = 1;
    nurbs->GetLinearReparameterization(ratio, offset);
    EXPECT_EQ(ratio, 1);
    EXPECT_EQ(offset, 0);
    // The kernel's curve moved between two questions: the poles where it
    // now lies.
    const double shift[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int transform = 0;
    CRETFM(shift, &transform, &ifail);
    ASSERT_EQ(ifail, 0);
    const int kernel_wire = body->kernel_body();
    APPTRA(&kernel_wire, &transform, &ifail);
    ASSERT_EQ(ifail, 0);
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      const double* pole = poles + 4 * (i - 1);
      EXPECT_NEAR(nurbs->GetOneControlPoint(i).GetX(), caa_from_kernel(pole[0] + 0.5), 1e-9);
      EXPECT_DOUBLE_EQ(nurbs->GetOneWeight(i), pole[3]);
    }
  }
  edge = CATEdge();
  body.reset();
  m.document->Release();
  m = Caa_spec_part();
  caa_reset();
}

// A kernel cylinder's faces and edges evaluate as surfaces and curves in
// the kernel's parameters: the side face's points lie at radius 3 with the
// radial normal, the derivatives match differences of points, and the two
// edges are the circles of radius 3 at z = 0 and z = 5; an edge's curve
// fits within the tolerance and keeps the edge's limits.  A face's surface
// answers its face's tag; an end face's is a plane, the side face's a
// cylinder in the kernel's parameters; a replaced body's faces answer no
// tag and their cylinder is gone.
TEST(CaaGeometryFaces, AKernelBodysCellsEvaluateAsSurfacesAndCurves) {
  caa_reset();
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("Cells", session), S_OK);
  kernel_session_start(0);
  Caa_spec_part m;
  ASSERT_EQ(caa_build_spec_part(m), S_OK);
  {
    const double r = 3, h = 5;
    const kernel_bodies::Made cylinder = kernel_bodies::cylinder(r, h);
    ASSERT_TRUE(cylinder.ok());
    CATVar<CATIGeometricalElement> element(m.solid);
    ASSERT_EQ(element->SetResultFromKernel(caa_in_metres(cylinder.body)), S_OK);
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(m.document)};
    CATGeoFactory_var factory(container->GetGeometricContainer());
    CATBody* body = element->GetBodyResult();
    ASSERT_NE(body, nullptr);
    std::vector<CATCell> cells;
    body->GetAllCells(cells, 2);
    int sides = 0;
    for (const CATCell& cell : cells) {
      CATFace face(cell);
      const CATSurface* surface = face.GetSurface();
      ASSERT_NE(surface, nullptr);
      CATSurParam centre;
      CATMathVector normal;
      ASSERT_EQ(CATFaceTopo(cell).EstimateCenterParam(centre), S_OK);
      ASSERT_EQ(surface->EvalNormal(centre, normal), S_OK);
      if (std::fabs(normal.GetZ()) > 0.5) continue;  // an end face
      ++sides;
      for (const auto& [u, v] : grid_over(surface)) {
        SCOPED_TRACE(testing::Message() << u << " " << v);
        const CATSurParam at(u, v);
        CATMathPoint p;
        CATMathVector n;
        CATSurEvalLocal local;
        ASSERT_EQ(surface->EvalPoint(at, p), S_OK);
        ASSERT_EQ(surface->EvalNormal(at, n), S_OK);
        ASSERT_EQ(surface->Eval(at, local), S_OK);
        EXPECT_NEAR(std::hypot(p.GetX(), p.GetY()), r, 1e-9);
        EXPECT_GE(p.GetZ(), -1e-9);
        EXPECT_LE(p.GetZ(), h + 1e-9);
        // The unit normal is radial (either way round: the surface's, not
        // the face's).
        EXPECT_NEAR(std::fabs(n.GetX() * p.GetX() + n.GetY() * p.GetY()) / r, 1, 1e-9);
        EXPECT_NEAR(n.GetZ(), 0, 1e-9);
        EXPECT_NEAR(local.normal.GetX(), n.GetX(), 1e-12);
        EXPECT_NEAR(local.normal.GetY(), n.GetY(), 1e-12);
        EXPECT_LT(local.point.DistanceTo(p), 1e-12);
        const double d = 1e-6;
        CATMathPoint pu, pv;
        ASSERT_EQ(surface->EvalPoint(CATSurParam(u + d, v), pu), S_OK);
        ASSERT_EQ(surface->EvalPoint(CATSurParam(u, v + d), pv), S_OK);
        EXPECT_NEAR((pu.GetX() - p.GetX()) / d, local.du.GetX(), 1e-4);
        EXPECT_NEAR((pu.GetY() - p.GetY()) / d, local.du.GetY(), 1e-4);
        EXPECT_NEAR((pv.GetZ() - p.GetZ()) / d, local.dv.GetZ(), 1e-4);
        EXPECT_NEAR((pv.GetX() - p.GetX()) / d, local.dv.GetX(), 1e-4);
      }
      CATMathVector turned;
      ASSERT_EQ(CATFaceTopo(cell).GetNormal(centre, turned), S_OK);
      CATMathPoint c;
      ASSERT_EQ(surface->EvalPoint(centre, c), S_OK);
      EXPECT_NEAR((turned.GetX() * c.GetX() + turned.GetY() * c.GetY()) / r, 1, 1e-9);  // out of the matter
    }
    EXPECT_EQ(sides, 1);

    std::vector<CATCell> edges;
    body->GetAllCells(edges, 1);
    ASSERT_EQ(edges.size(), 2u);
    std::set<long> heights;
    for (const CATCell& cell : edges) {
      CATEdge edge(cell);
      CATCurve* curve = edge.GetCurve();
      ASSERT_NE(curve, nullptr);
      CATCrvLimits limits;
      ASSERT_EQ(curve->GetLimits(limits), S_OK);
      double start = 0, end = 0;
      ASSERT_EQ(edge.GetVerticesParams(start, end), S_OK);
      // The edge's curve is a circle under the edge's tag, its angles the
      // limits, its points those of the kernel curve.
      EXPECT_NE(cell.GetPersistentTag(), 0u);
      EXPECT_EQ(curve->GetPersistentTag(), cell.GetPersistentTag());
      ASSERT_EQ(curve->GetType(), CATCircleType);
      EXPECT_STREQ(curve->kind_word(), "Circle");
      // The type query with inheritance: the kernel's kind and the types
      // above it, never a kind an edge's curve cannot be.
      const std::pair<CATGeometricType, int> queries[] = {
          {CATCircleType, 1},    {CATConicType, 1},   {CATCurveType, 1},  {CATGeometryType, 1},
          {CATLineType, 0},      {CATEllipseType, 0}, {CATEdgeCurveType, 0}, {CATPCurveType, 0},
          {CATSurfaceType, 0},   {CATPlaneType, 0},   {0, 0}};
      for (const auto& [type, is] : queries) EXPECT_EQ(curve->IsATypeOf(type), is) << std::hex << type;
      const auto* circle = static_cast<const CATCircle*>(curve);
      EXPECT_NEAR(circle->GetRadius(), r, 1e-12);
      EXPECT_EQ(circle->GetStartAngle(), limits.GetLow());
      EXPECT_EQ(circle->GetEndAngle(), limits.GetHigh());
      const CATMathPlane axis = circle->GetAxis();
      const CATMathPoint centre = circle->GetCenter();
      EXPECT_NEAR(std::hypot(centre.GetX(), centre.GetY()), 0, 1e-12);
      for (int i = 0; i <= 8; ++i) {
        const double t = limits.GetLow() + (limits.GetHigh() - limits.GetLow()) * i / 8;
        CATMathPoint p;
        ASSERT_EQ(curve->EvalPoint(CATCrvParam(t), p), S_OK);
        const CATMathVector d1 = axis.GetFirstDirection(), d2 = axis.GetSecondDirection();
        const CATMathPoint o = axis.GetOrigin();
        const double want[3] = {o.GetX() + r * (std::cos(t) * d1.GetX() + std::sin(t) * d2.GetX()),
                                o.GetY() + r * (std::cos(t) * d1.GetY() + std::sin(t) * d2.GetY()),
                                o.GetZ() + r * (std::cos(t) * d1.GetZ() + std::sin(t) * d2.GetZ())};
        EXPECT_LT(p.DistanceTo(CATMathPoint(want[0], want[1], want[2])), 1e-9) << t;
      }
      EXPECT_EQ(std::min(start, end), limits.GetLow());
      EXPECT_EQ(std::max(start, end), limits.GetHigh());
      double chords = 0;
      CATMathPoint last;
      for (int i = 0; i <= 64; ++i) {
        const double t = limits.GetLow() + (limits.GetHigh() - limits.GetLow()) * i / 64;
        CATMathPoint p;
        CATMathVector first;
        ASSERT_EQ(curve->EvalPoint(CATCrvParam(t), p), S_OK);
        ASSERT_EQ(curve->EvalFirstDeriv(CATCrvParam(t), first), S_OK);
        EXPECT_NEAR(std::hypot(p.GetX(), p.GetY()), r, 1e-9);
        EXPECT_NEAR(first.GetX() * p.GetX() + first.GetY() * p.GetY(), 0, 1e-9);  // along the circle
        EXPECT_NEAR(first.GetZ(), 0, 1e-12);
        if (i > 0) chords += p.DistanceTo(last);
        last = p;
        heights.insert(std::lround(p.GetZ()));
      }
      EXPECT_NEAR(chords, 2 * pi * r, 1e-2);
      double length = 0;
      ASSERT_EQ(edge.CalcLength(length), S_OK);
      EXPECT_NEAR(length, 2 * pi * r, 1e-6);
      EXPECT_EQ(curve->SetLimits(CATCrvLimits(CATCrvParam(0), CATCrvParam(1))), E_INVALIDARG);
      const auto made = fit(factory.get(), curve, 1e-4, false);
      ASSERT_EQ(made.rc, S_OK);
      ASSERT_NE(made.result, nullptr);
      EXPECT_LE(made.deviation, 1e-4);
      CATMathPoint p, q;
      const double middle = (limits.GetLow() + limits.GetHigh()) / 2 + 0.0123;
      ASSERT_EQ(made.result->EvalPoint(CATCrvParam(middle), p), S_OK);
      ASSERT_EQ(curve->EvalPoint(CATCrvParam(middle), q), S_OK);
      EXPECT_LE(p.DistanceTo(q), made.deviation + 1e-12);
    }
    EXPECT_EQ(heights, (std::set<long>{0, 5}));

    // The faces' surfaces answer their faces' tags, an end face's as a
    // plane whose axis is the face's plane; none once the body is replaced.
    cells.clear();
    body->GetAllCells(cells, 2);
    std::vector<CATFace> faces;
    int planes = 0;
    for (const CATCell& cell : cells) {
      faces.emplace_back(cell);
      CATSurface* surface = faces.back().GetSurface();
      ASSERT_NE(surface, nullptr);
      EXPECT_EQ(surface->GetPersistentTag(), cell.GetPersistentTag());
      EXPECT_NE(cell.GetPersistentTag(), 0u);
      CATMathPlane plane;
      if (cell.GetPlane(plane) != S_OK) {
        // The side: a cylinder in the kernel's parameters (the angle from
        // its reference direction, the height from its origin), over the
        // face's box.
        ASSERT_EQ(surface->GetType(), CATCylinderType);
        EXPECT_FALSE(surface->IsATypeOf(CATPlaneType));
        EXPECT_TRUE(surface->IsATypeOf(CATElementarySurfaceType));
        EXPECT_TRUE(surface->IsATypeOf(CATSurfaceType));
        EXPECT_TRUE(surface->IsATypeOf(CATGeometryType));
        EXPECT_FALSE(surface->IsATypeOf(CATCurveType));
        EXPECT_FALSE(surface->IsATypeOf(CATDraftSurfaceType));
        EXPECT_FALSE(surface->IsATypeOf(CATSphereType));
        EXPECT_STREQ(surface->kind_word(), "Cylinder");
        const auto* side = static_cast<const CATCylinder*>(surface);
        double box[4];
        ASSERT_EQ(side->GetLimits(box), S_OK);
        EXPECT_NEAR(side->GetRadius(), r, 1e-12);
        EXPECT_EQ(side->GetUScale(), 1);
        EXPECT_EQ(side->GetVScale(), 1);
        EXPECT_EQ(side->handedness(), 1);
        EXPECT_EQ(side->GetAngleStart(), box[0]);
        EXPECT_EQ(side->GetAngleEnd(), box[2]);
        EXPECT_NEAR(side->GetAngleEnd() - side->GetAngleStart(), 2 * pi, 1e-9);
        EXPECT_NEAR(side->GetLengthStart(), 0, 1e-9);
        EXPECT_NEAR(side->GetLengthEnd(), h, 1e-9);
        const CATMathAxis axis = side->GetAxis();
        const CATMathVector d1 = axis.GetFirstDirection(), d2 = axis.GetSecondDirection(),
                            d3 = axis.GetThirdDirection();
        const CATMathPoint o = axis.GetOrigin();
        EXPECT_NEAR(d3.GetZ(), 1, 1e-12);
        for (const auto& [u, v] : grid_over(surface)) {
          CATMathPoint p;
          ASSERT_EQ(surface->EvalPoint(CATSurParam(u, v), p), S_OK);
          const CATMathPoint want = o + (r * std::cos(u)) * d1 + (r * std::sin(u)) * d2 + v * d3;
          EXPECT_LT(p.DistanceTo(want), 1e-9) << u << " " << v;
        }
        continue;
      }
      ++planes;
      ASSERT_EQ(surface->GetType(), CATPlaneType);
      EXPECT_STREQ(surface->kind_word(), "Plane");
      const CATMathPlane axis = static_cast<CATPlane*>(surface)->GetAxis();
      EXPECT_EQ(axis.GetOrigin().DistanceTo(plane.GetOrigin()), 0);
      const CATMathVector d1 = axis.GetFirstDirection(), d2 = axis.GetSecondDirection();
      const CATMathVector w1 = plane.GetFirstDirection(), w2 = plane.GetSecondDirection();
      EXPECT_EQ(d1.GetX(), w1.GetX());
      EXPECT_EQ(d1.GetY(), w1.GetY());
      EXPECT_EQ(d1.GetZ(), w1.GetZ());
      EXPECT_EQ(d2.GetX(), w2.GetX());
      EXPECT_EQ(d2.GetY(), w2.GetY());
      EXPECT_EQ(d2.GetZ(), w2.GetZ());
      EXPECT_NEAR(std::fabs(d1.GetX() * d2.GetY() - d1.GetY() * d2.GetX()), 1, 1e-12);  // normal along z
    }
    EXPECT_EQ(planes, 2);
    delete body;
    const kernel_bodies::Made other = kernel_bodies::cylinder(2, 4);
    ASSERT_TRUE(other.ok());
    ASSERT_EQ(element->SetResultFromKernel(caa_in_metres(other.body)), S_OK);
    for (CATFace& face : faces) {
      CATSurface* surface = face.GetSurface();
      EXPECT_EQ(surface ? surface->GetPersistentTag() : 0u, 0u);
    }
    // The old side's cylinder is gone with its face, and answers no type.
    CATCylinder gone(faces.front());
    EXPECT_EQ(gone.GetType(), 0);
    for (const CATGeometricType type : {CATCylinderType, CATSurfaceType, CATGeometryType, CATPlaneType, CATCurveType})
      EXPECT_EQ(gone.IsATypeOf(type), 0) << std::hex << type;
    EXPECT_EQ(gone.GetRadius(), 0);
    try {
      CATXHContext frame;
      gone.GetRadius();
      ADD_FAILURE() << "no error";
    } catch (CATError* error) {
      EXPECT_EQ(error->GetCode(), CAA_E_DEAD);
      EXPECT_STREQ(error->GetSourceName(), "CATCylinder::GetRadius");
      error->Release();
    }
  }
  m.document->Release();
  m = Caa_spec_part();
  caa_reset();
}

std::string kept_geometry() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/geometry.CATPart"; }

TEST(CaaGeometryPart, TheBuilderMakesTheFileKept) {
  caa_reset();
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("Geometry", session), S_OK);
  Temp_folder folder("caa_geometry");
  ASSERT_EQ(caa_build_geometry_part(folder.path("geometry.CATPart")), S_OK);
  if (std::getenv("GCV_WRITE_SAMPLES"))
    std::filesystem::copy_file(folder.path("geometry.CATPart"), kept_geometry(),
                               std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(folder.path("geometry.CATPart")), read_whole_file(kept_geometry()));
  caa_reset();
}

// The kept part opens in a fresh session with a line for every kind, at
// the points its definitions put at mid-limits, and saves to the same
// text with the same tags.
TEST(CaaGeometryPart, TheKeptFileReportsEveryKindAndSavesTheSameText) {
  Temp_folder folder("caa_geometry_report");
  std::filesystem::copy_file(kept_geometry(), folder.path("geometry.CATPart"));
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "geometry.CATPart", "save", "copy.CATPart"},
                                      Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char* line : {"curve 1001 line mid 5 0 0\n", "curve 1002 Circle mid 0 5 0\n",
                           "surface 1008 Cylinder mid -5 0 5\n", "surface 1039 Tabulated_Cylinder mid 5 1 2.5\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  for (const char* kind :
       {"line", "Circle", "Ellipse", "Parabola", "Hyperbola", "Nurbs_Curve", "PLine", "PCircle", "PEllipse",
        "PParabola", "PHyperbola", "PNurbs", "PSpline", "Merged", "Sim"})
    EXPECT_NE(run.out.find(std::string(" ") + kind + " mid "), std::string::npos) << kind;
  for (const char* kind : {"Plane", "Cylinder", "Cone", "Sphere", "Torus", "Nurbs", "Fillet", "Draft", "Chamfer",
                           "Sweep", "Ruled", "Generic_Fillet", "Generic_Ruled", "Proc_Offset", "Linear_Transform",
                           "Non_Linear_Transform", "Spec", "Directional", "Revolution", "Tabulated_Cylinder", "Offset"})
    EXPECT_NE(run.out.find(std::string(" ") + kind + " mid "), std::string::npos) << kind;
  EXPECT_EQ(run.out.find("mid none"), std::string::npos) << run.out;
  EXPECT_EQ(read_whole_file(folder.path("copy.CATPart")), read_whole_file(folder.path("geometry.CATPart")));
}

// A record built on an object the file does not hold fails the open and
// names its line.
TEST(CaaGeometryPart, ARecordWhoseLinkDanglesFailsTheOpenWithItsLine) {
  Temp_folder folder("caa_geometry_dangling");
  std::string text = read_whole_file(kept_geometry());
  const std::size_t offset = text.find(" surface t6:Offset");
  ASSERT_NE(offset, std::string::npos);
  const std::size_t link = text.find(" l1 ", offset);
  ASSERT_NE(link, std::string::npos);
  const std::size_t end = text.find(' ', link + 4);
  text.replace(link + 4, end - (link + 4), "99999");
  std::ofstream(folder.path("broken.CATPart"), std::ios::binary) << text;
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "broken.CATPart"}, Program_setup{{}, folder.path(), ""});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("error "), std::string::npos) << run.out;
  const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n');
  EXPECT_NE(run.out.find(": line " + std::to_string(line) + ": a link to 99999"), std::string::npos) << run.out;
}

}  // namespace
