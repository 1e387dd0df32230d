// Tapered sweeps of a planar sheet's smooth loop: the loop offset in its
// plane at both ends of the run, the walls ruled between the offsets by
// Open CASCADE's through-sections builder, written back into the kernel's
// records as the booleans write their results (kernel_booleans_occt.h).
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GProp_GProps.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <vector>

#include "platform/parasolid/kernel_blends.h"
#include "platform/parasolid/kernel_booleans_occt.h"
#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_occt_objects.h"
#include "platform/parasolid/kernel_records.h"
#include "platform/parasolid/kernel_state.h"
#include "platform/parasolid/kernel_tapered_sweeps.h"

namespace {

// How close a fitted offset must follow the exact one (metres), and how
// far it may be off at the most.
constexpr double kFit = 1e-10, kFitAllowed = 1e-9;
// Edges meet smoothly when their tangents differ by less than this
// (radians).
constexpr double kSmooth = 1e-7;

// One edge of the loop: its curve over its range, and whether the loop
// runs against the curve.
struct Span {
  Handle(Geom_Curve) curve;
  double first = 0, last = 0;
  bool reversed = false;
};

Handle(Geom_Curve) basis_of(Handle(Geom_Curve) c) {
  while (!Handle(Geom_TrimmedCurve)::DownCast(c).IsNull()) c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  return c;
}

// The tangent (unit) the loop runs along at a span's start or end.
gp_Vec run_tangent(const Span& p, bool at_end) {
  gp_Pnt point;
  gp_Vec d1;
  p.curve->D1(at_end != p.reversed ? p.last : p.first, point, d1);
  if (d1.Magnitude() <= 1e-300) return gp_Vec(0, 0, 0);
  d1.Normalize();
  return p.reversed ? d1.Reversed() : d1;
}

// The span offset by `out` away from the loop in its plane (`up` the
// normal about which the loop runs anticlockwise) and moved by `shift`:
// 0 with the curve, over the span's own range, or the failure code.  The
// side away from the loop is the run's tangent crossed with `up`: the
// curve's tangent crossed with the `side` below.
int offset_span(const Span& p, const gp_Dir& up, double out, const gp_Vec& shift, Handle(Geom_Curve)* made) {
  const gp_Dir side = p.reversed ? up.Reversed() : up;
  const Handle(Geom_Curve) c = basis_of(p.curve);
  Handle(Geom_Curve) result;
  if (out == 0) {
    result = new Geom_TrimmedCurve(c, p.first, p.last);
  } else if (const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(c); !line.IsNull()) {
    gp_Vec away = gp_Vec(line->Lin().Direction()).Crossed(gp_Vec(side));
    away.Normalize();
    result = new Geom_TrimmedCurve(Handle(Geom_Curve)::DownCast(line->Translated(away * out)), p.first, p.last);
  } else if (const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(c); !circle.IsNull()) {
    gp_Pnt point;
    gp_Vec d1;
    circle->D1(p.first, point, d1);
    const double grows = d1.Crossed(gp_Vec(side)).Dot(gp_Vec(circle->Location(), point)) > 0 ? 1 : -1;
    const double radius = circle->Radius() + grows * out;
    if (!(radius > KERNEL_RESOLUTION)) return KERNEL_BAD_VALUE;
    result = new Geom_TrimmedCurve(new Geom_Circle(circle->Position(), radius), p.first, p.last);
  } else {
    const Handle(Geom_TrimmedCurve) span = new Geom_TrimmedCurve(c, p.first, p.last);
    // The offset stays regular while it stays short of the curve's centre
    // of curvature on its side: 1 - out k > 0, k the curvature towards
    // the side.
    constexpr int samples = 256;
    for (int k = 0; k <= samples; ++k) {
      const double u = p.first + (p.last - p.first) * k / samples;
      gp_Pnt point;
      gp_Vec d1, d2;
      span->D2(u, point, d1, d2);
      const double speed = d1.SquareMagnitude();
      if (!(speed > 0)) return KERNEL_NOT_OFFERED;
      gp_Vec away = d1.Crossed(gp_Vec(side));
      away.Normalize();
      const gp_Vec bend = (d2 - d1 * (d2.Dot(d1) / speed)) / speed;
      if (!(1 - out * bend.Dot(away) > 1e-3)) return KERNEL_BAD_VALUE;
    }
    const Handle(Geom_OffsetCurve) offset = new Geom_OffsetCurve(span, out, side);
    GeomConvert_ApproxCurve fit(offset, kFit, GeomAbs_C2, 400, 14);
    if (!fit.HasResult() || !(fit.MaxError() <= kFitAllowed)) return KERNEL_BLEND_FAILED;
    result = fit.Curve();
  }
  result->Translate(shift);
  *made = result;
  return 0;
}

// The loop offset by `out` and moved by `shift` as a wire of edges in the
// loop's order, each running as its span does.
int section(const std::vector<Span>& spans, const gp_Dir& up, double out, const gp_Vec& shift, TopoDS_Wire* wire) {
  std::vector<Handle(Geom_Curve)> curves;
  for (const Span& p : spans) {
    Handle(Geom_Curve) c;
    if (int code = offset_span(p, up, out, shift, &c)) return code;
    curves.push_back(c);
  }
  // Each span's start as the loop runs, shared with the span before it.
  std::vector<TopoDS_Vertex> starts;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Handle(Geom_Curve)& c = curves[i];
    starts.push_back(BRepBuilderAPI_MakeVertex(c->Value(spans[i].reversed ? c->LastParameter() : c->FirstParameter())));
  }
  BRepBuilderAPI_MakeWire maker;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Handle(Geom_Curve)& c = curves[i];
    const TopoDS_Vertex& a = starts[i];
    const TopoDS_Vertex& b = starts[(i + 1) % spans.size()];
    BRepBuilderAPI_MakeEdge edge(c, spans[i].reversed ? b : a, spans[i].reversed ? a : b, c->FirstParameter(),
                                 c->LastParameter());
    if (!edge.IsDone()) return KERNEL_BLEND_FAILED;
    TopoDS_Edge e = edge.Edge();
    if (spans[i].reversed) e.Reverse();
    maker.Add(e);
    if (!maker.IsDone()) return KERNEL_BLEND_FAILED;
  }
  *wire = maker.Wire();
  return 0;
}

int tapered_sweep(int sheet, const gp_Dir& along, double from, double to, double angle, int* made) {
  Kernel_shape shape;
  if (int code = kernel_convert_body(sheet, shape)) return code;
  if (shape.faces.size() != 1) return KERNEL_NOT_OFFERED;
  const TopoDS_Face& face = shape.faces.begin()->second;
  const BRepAdaptor_Surface surface(face);
  if (surface.GetType() != GeomAbs_Plane) return KERNEL_NOT_OFFERED;
  const gp_Dir normal = surface.Plane().Axis().Direction();
  if (std::fabs(std::fabs(normal.Dot(along)) - 1) > 1e-9) return KERNEL_NOT_OFFERED;
  int wires = 0;
  for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) ++wires;
  if (wires != 1) return KERNEL_NOT_OFFERED;
  std::vector<Span> spans;
  for (BRepTools_WireExplorer x(BRepTools::OuterWire(face), face); x.More(); x.Next()) {
    Span p;
    const BRepAdaptor_Curve edge(x.Current());
    if (edge.Is3DCurve() == Standard_False || edge.Curve().Curve().IsNull()) return KERNEL_NOT_OFFERED;
    p.curve = Handle(Geom_Curve)::DownCast(edge.Curve().Curve()->Transformed(edge.Trsf()));
    p.first = edge.FirstParameter();
    p.last = edge.LastParameter();
    p.reversed = x.Current().Orientation() == TopAbs_REVERSED;
    spans.push_back(p);
  }
  if (spans.empty()) return KERNEL_NOT_OFFERED;
  // Each edge leaves along the tangent the one before it arrives with.
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const gp_Vec arrive = run_tangent(spans[i], true), leave = run_tangent(spans[(i + 1) % spans.size()], false);
    if (arrive.Magnitude() < 0.5 || leave.Magnitude() < 0.5 || !(arrive.Angle(leave) < kSmooth))
      return KERNEL_NOT_OFFERED;
  }
  // Which way the loop runs about the plane's normal: its signed area.
  std::vector<gp_Pnt> points;
  for (const Span& p : spans)
    for (int k = 0; k < 32; ++k) {
      const double t = p.reversed ? 1 - k / 32.0 : k / 32.0;
      points.push_back(p.curve->Value(p.first + (p.last - p.first) * t));
    }
  double area = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
    area += gp_Vec(points[0], points[i]).Crossed(gp_Vec(points[0], points[(i + 1) % points.size()])).Dot(gp_Vec(normal));
  const gp_Dir up = area > 0 ? normal : normal.Reversed();
  const double slope = std::tan(angle);
  TopoDS_Wire low, high;
  if (int code = section(spans, up, -from * slope, gp_Vec(along) * from, &low)) return code;
  if (int code = section(spans, up, -to * slope, gp_Vec(along) * to, &high)) return code;
  BRepOffsetAPI_ThruSections loft(Standard_True, Standard_True, 1e-7);
  loft.CheckCompatibility(Standard_False);
  loft.AddWire(low);
  loft.AddWire(high);
  loft.Build();
  if (!loft.IsDone()) return KERNEL_BLEND_FAILED;
  TopoDS_Shape result = loft.Shape();
  GProp_GProps props;
  BRepGProp::VolumeProperties(result, props);
  if (props.Mass() < 0) result.Reverse();
  if (kernel_check_result(result, true) != 0) return KERNEL_BLEND_FAILED;
  std::vector<TopoDS_Shape> solids;
  for (TopExp_Explorer solid(result, TopAbs_SOLID); solid.More(); solid.Next()) solids.push_back(solid.Current());
  if (solids.size() != 1) return KERNEL_BLEND_FAILED;
  std::vector<int> bodies;
  const int code = kernel_write_solids(solids, {&shape}, {}, &bodies);
  if (code != 0) return code == KERNEL_BOOLEAN_INVALID ? KERNEL_BLEND_FAILED : code;
  *made = bodies[0];
  return 0;
}

}  // namespace

void TAPSWE(const int* sheet, const double direction[3], const double* from, const double* to, const double* angle,
            int* solid, int* ifail) {
  if (kernel_enter("TAPSWE", ifail)) return;
  if (!sheet || !direction || !from || !to || !angle || !solid)
    return kernel_report("TAPSWE", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* b = nullptr;
  int code = kernel_lookup_class(sheet, KERNEL_CLASS_BODY, &b);
  if (code == 0 && b->properties[KB_KIND].ints[0] != KERNEL_BODY_SHEET) code = KERNEL_WRONG_CLASS;
  const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  if (code == 0 && (!std::isfinite(length) || !(length > KERNEL_RESOLUTION) || !std::isfinite(*from) ||
                    !std::isfinite(*to) || !(*to - *from > KERNEL_RESOLUTION) || !(std::fabs(*angle) < M_PI / 2)))
    code = KERNEL_BAD_VALUE;
  if (code != 0) return kernel_report("TAPSWE", ifail, code);
  Kernel_change change;
  if (!change.start()) return kernel_report("TAPSWE", ifail, KERNEL_NO_TAGS_LEFT);
  int made = 0;
  try {
    code = tapered_sweep(*sheet, gp_Dir(direction[0], direction[1], direction[2]), *from, *to, *angle, &made);
  } catch (const Standard_Failure&) {
    code = KERNEL_BLEND_FAILED;
  }
  if (code == 0) code = store_fault_check(kernel_session().faults, "TAPSWE records").code;
  if (code != 0) {
    change.roll_back();
    return kernel_report("TAPSWE", ifail, code);
  }
  change.finish();
  *solid = made;
  kernel_report("TAPSWE", ifail, 0);
}
