// Test-only curve-on-surface measure through Open CASCADE.
#include "tests/support/geometry/occt_curve_checks.h"

// The topology headers of the packaged Open CASCADE name types they do not
// include: theirs come first.
#include <TColStd_HArray1OfReal.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <Approx_SameParameter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLib_CheckCurveOnSurface.hxx>
#include <ShapeBuild_Edge.hxx>
#include <BSplCLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <numbers>

#include "gco/model/block_references.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "tests/support/geometry/nurbs_nets.h"

namespace occt_checks {
namespace {

gp_Dir column(const CONIC* c, double x, double y) {
  // orient times the local direction (x, y, 0).
  return gp_Dir(c->orient[0][0] * x + c->orient[0][1] * y, c->orient[1][0] * x + c->orient[1][1] * y,
                c->orient[2][0] * x + c->orient[2][1] * y);
}

Handle(Geom_Curve) conic_curve(const CONIC* c) {
  const double v[3] = {c->vertex.x, c->vertex.y, c->vertex.z};
  double centre[3];
  for (int r = 0; r < 3; ++r) centre[r] = c->orient[r][0] * v[0] + c->orient[r][1] * v[1] + c->orient[r][2] * v[2];
  const gp_Dir z(c->orient[0][2], c->orient[1][2], c->orient[2][2]);
  const double ct = std::cos(c->theta), st = std::sin(c->theta);
  const gp_Dir x = column(c, ct, st);
  const gp_Pnt o(centre[0], centre[1], centre[2]);
  if (c->type == 'a') {
    Handle(Geom_Curve) circle = new Geom_Circle(gp_Ax2(o, z, x), c->hmajor);
    return new Geom_TrimmedCurve(circle, c->start_angle, c->end_angle);
  }
  if (c->type != 'e') return nullptr;
  if (c->hmajor >= c->hminor) {
    Handle(Geom_Curve) ellipse = new Geom_Ellipse(gp_Ax2(o, z, x), c->hmajor, c->hminor);
    return new Geom_TrimmedCurve(ellipse, c->start_angle, c->end_angle);
  }
  // The longer axis first: the frame turned a quarter, the parameter with it.
  const gp_Dir y = column(c, -st, ct);
  Handle(Geom_Curve) ellipse = new Geom_Ellipse(gp_Ax2(o, z, y), c->hminor, c->hmajor);
  const double quarter = std::numbers::pi / 2;
  return new Geom_TrimmedCurve(ellipse, c->start_angle - quarter, c->end_angle - quarter);
}

Handle(Geom_Curve) string_curve(const STRING* s) {
  if (s->nsections < 1 || !s->sections || s->sections[0].npoints < 2) return nullptr;
  const STRING_SECTION& section = s->sections[0];
  const int n = section.npoints;
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal knots(1, n);
  TColStd_Array1OfInteger mults(1, n);
  for (int i = 0; i < n; ++i) {
    poles.SetValue(i + 1, gp_Pnt(section.points[i].x, section.points[i].y, section.points[i].z));
    knots.SetValue(i + 1, i);
    mults.SetValue(i + 1, i == 0 || i == n - 1 ? 2 : 1);
  }
  return new Geom_BSplineCurve(poles, knots, mults, 1);
}

}  // namespace

Handle(Geom_Curve) to_occt_curve(GCO_block_struct* block, int curve) {
  if (!block || curve < 0 || curve >= block->num_ents || !block->gco_data[curve].header) return nullptr;
  void* record = block->gco_data[curve].entity;
  if (!record) return nullptr;
  switch (gco_dispatch_type(block->gco_data[curve].header->entity_type)) {
    case GCO_CONIC:
      return conic_curve(static_cast<const CONIC*>(record));
    case GCO_STRING:
      return string_curve(static_cast<const STRING*>(record));
    case GCO_PCURVE: {
      const auto* c = static_cast<const PCURVE*>(record);
      Handle(Geom_Curve) b = nurbs_nets::to_occt(c);
      if (c->trim_flag == 1) return new Geom_TrimmedCurve(b, c->extents[0], c->extents[1]);
      return b;
    }
    default:
      return nullptr;
  }
}

Handle(Geom2d_BSplineCurve) to_occt_uv_curve(const PCURVE* uv, const occt_surfaces::Occt_surface& surface) {
  if (!uv || uv->npoints < 1 || !uv->poles) return nullptr;
  // The 3D copy carries the knots, weights and origin; its x and y are u and v.
  Handle(Geom_BSplineCurve) c = nurbs_nets::to_occt(uv);
  const int n = c->NbPoles();
  TColgp_Array1OfPnt2d poles(1, n);
  for (int i = 1; i <= n; ++i) {
    const gp_Pnt p = c->Pole(i);
    double U = 0, V = 0;
    occt_surfaces::to_occt_params(surface, p.X(), p.Y(), &U, &V);
    poles.SetValue(i, gp_Pnt2d(U, V));
  }
  TColStd_Array1OfReal knots(1, c->NbKnots()), weights(1, n);
  TColStd_Array1OfInteger mults(1, c->NbKnots());
  c->Knots(knots);
  c->Multiplicities(mults);
  c->Weights(weights);
  return new Geom2d_BSplineCurve(poles, weights, knots, mults, c->Degree());
}

double occt_curve_on_surface_deviation(const Handle(Geom_Curve)& c3, const Handle(Geom2d_Curve)& c2,
                                       const Handle(Geom_Surface)& surface) {
  if (c3.IsNull() || c2.IsNull() || surface.IsNull()) return -1;
  try {
    const double tol = 1e-7;
    Approx_SameParameter same(c3, c2, surface, tol);
    // Already on the edge curve's parameter: nothing was made.
    Handle(Geom2d_Curve) on_parameter = same.Curve2d();
    if (on_parameter.IsNull() && same.IsSameParameter()) on_parameter = c2;
    if ((!same.IsSameParameter() && !same.IsDone()) || on_parameter.IsNull()) return -1;
    // The edge of the edge curve, with the (u, v) curve over its range
    // taken from an edge made of the (u, v) curve alone.
    const double first = c3->FirstParameter(), last = c3->LastParameter();
    BRepBuilderAPI_MakeFace make_face(surface, tol);
    BRepBuilderAPI_MakeEdge make_edge(c3, first, last);
    BRepBuilderAPI_MakeEdge make_uv_edge(on_parameter, surface, first, last);
    if (!make_face.IsDone() || !make_edge.IsDone() || !make_uv_edge.IsDone()) return -1;
    const TopoDS_Face face = make_face.Face();
    const TopoDS_Edge edge = make_edge.Edge();
    ShapeBuild_Edge().CopyPCurves(edge, make_uv_edge.Edge());
    BRepLib_CheckCurveOnSurface check(edge, face);
    check.Perform();
    if (!check.IsDone()) return -1;
    return check.MaxDistance();
  } catch (const Standard_Failure&) {
    return -1;
  }
}

double curve_on_surface_deviation(GCO_block_struct* block, int surface, int curve, int direction, const PCURVE* uv) {
  if (!block || surface < 0 || surface >= block->num_ents || !block->gco_data[surface].header) return -1;
  const occt_surfaces::Occt_surface s = occt_surfaces::to_occt(
      gco_dispatch_type(block->gco_data[surface].header->entity_type), block->gco_data[surface].entity);
  Handle(Geom_Curve) c3 = to_occt_curve(block, curve);
  Handle(Geom2d_BSplineCurve) c2 = to_occt_uv_curve(uv, s);
  if (s.surface.IsNull() || c3.IsNull() || c2.IsNull()) return -1;
  try {
    if (direction <= 0) c3 = c3->Reversed();
    // An edge of a periodic curve starts within the curve's first period:
    // a trimmed one is moved there by whole periods (the same points).
    if (Handle(Geom_TrimmedCurve) t = Handle(Geom_TrimmedCurve)::DownCast(c3); !t.IsNull() && t->BasisCurve()->IsPeriodic()) {
      const double period = t->BasisCurve()->Period();
      const double shift = -std::floor(t->FirstParameter() / period) * period;
      if (shift != 0) c3 = new Geom_TrimmedCurve(t->BasisCurve(), t->FirstParameter() + shift, t->LastParameter() + shift);
    }
    // The (u, v) curve over the edge curve's range first (a change of its
    // parameter alone).
    TColStd_Array1OfReal knots(1, c2->NbKnots());
    c2->Knots(knots);
    BSplCLib::Reparametrize(c3->FirstParameter(), c3->LastParameter(), knots);
    c2->SetKnots(knots);
    return occt_curve_on_surface_deviation(c3, c2, s.surface);
  } catch (const Standard_Failure&) {
    return -1;
  }
}

}  // namespace occt_checks
