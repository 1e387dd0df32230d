// Tapered sweeps of a planar sheet's smooth loop: the loop offset in its
// plane at both ends of the run, the walls ruled between the offsets by
// Open CASCADE's through-sections builder, written back into the kernel's
// records as the booleans write their results (kernel_booleans_occt.h).
// A sweep slanted to the plane is the square sweep of the loop under an
// affine map, its sections mapped back before they are lofted.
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
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_blends.h"
#include "platform/parasolid/api/kernel_tapered_sweeps.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_booleans_occt.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

// How close a fitted offset must follow the exact one (metres), and how
// far it may be off at the most.
constexpr double kFit = 1e-10, kFitAllowed = 1e-9;
// Edges meet smoothly when their tangents differ by less than this
// (radians).
constexpr double kSmooth = 1e-7;
// The sections a loop with corners is lofted through.
constexpr int kCorneredSections = 9;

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

// An affine map that keeps a plane (its point `origin`, unit axes x, y and
// normal z) as a set: the part along x of a point taken from the origin
// becomes a x + b z, its y and z parts stay.
struct Affine {
  gp_Pnt origin;
  gp_Vec x, y, z;
  double a = 1, b = 0;
  gp_Vec vector(const gp_Vec& v) const {
    const double px = v.Dot(x), py = v.Dot(y), pz = v.Dot(z);
    return x * (a * px + b * pz) + y * py + z * pz;
  }
  gp_Pnt point(const gp_Pnt& p) const { return origin.Translated(vector(gp_Vec(origin, p))); }
};

// The curve mapped by the affine map over the range first to last: a
// line stays a line, a circle or an ellipse becomes an ellipse (a circle
// when its radii come out equal), a B-curve has its poles mapped; the
// range becomes the mapped curve's.  0, or KERNEL_NOT_OFFERED for another
// curve.
int affine_curve(const Handle(Geom_Curve)& curve, double first, double last, const Affine& f,
                 Handle(Geom_Curve)* made, double* made_first, double* made_last) {
  const Handle(Geom_Curve) c = basis_of(curve);
  if (const Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(c); !line.IsNull()) {
    const gp_Vec along = f.vector(gp_Vec(line->Lin().Direction()));
    const double stretch = along.Magnitude();
    if (!(stretch > 1e-12)) return KERNEL_NOT_OFFERED;
    *made = new Geom_Line(f.point(line->Lin().Location()), gp_Dir(along));
    *made_first = first * stretch;
    *made_last = last * stretch;
    return 0;
  }
  if (const Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(c); !spline.IsNull()) {
    const Handle(Geom_BSplineCurve) mapped = Handle(Geom_BSplineCurve)::DownCast(spline->Copy());
    for (int i = 1; i <= mapped->NbPoles(); ++i) mapped->SetPole(i, f.point(mapped->Pole(i)));
    *made = mapped;
    *made_first = first;
    *made_last = last;
    return 0;
  }
  // A conic c + u cos t + v sin t: its mapped conjugate semi-diameters
  // turned by t0 onto the ellipse's axes, the parameter moved by t0.
  gp_Ax2 axes;
  double ru = 0, rv = 0;
  if (const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(c); !circle.IsNull()) {
    axes = circle->Position();
    ru = rv = circle->Radius();
  } else if (const Handle(Geom_Ellipse) ellipse = Handle(Geom_Ellipse)::DownCast(c); !ellipse.IsNull()) {
    axes = ellipse->Position();
    ru = ellipse->MajorRadius();
    rv = ellipse->MinorRadius();
  } else {
    return KERNEL_NOT_OFFERED;
  }
  const gp_Vec u = f.vector(gp_Vec(axes.XDirection()) * ru), v = f.vector(gp_Vec(axes.YDirection()) * rv);
  const double t0 = 0.5 * std::atan2(2 * u.Dot(v), u.SquareMagnitude() - v.SquareMagnitude());
  const gp_Vec major = u * std::cos(t0) + v * std::sin(t0), minor = v * std::cos(t0) - u * std::sin(t0);
  const double a = major.Magnitude(), b = minor.Magnitude();
  if (!(b > 1e-12 * a) || !(major.Crossed(minor).Magnitude() > 0)) return KERNEL_NOT_OFFERED;
  const gp_Ax2 position(f.point(axes.Location()), gp_Dir(major.Crossed(minor)), gp_Dir(major));
  if (a - b <= 1e-14 * a) *made = new Geom_Circle(position, a);
  else *made = new Geom_Ellipse(position, a, b);
  *made_first = first - t0;
  *made_last = last - t0;
  return 0;
}

// The curve over its own range mapped, over the mapped curve's range.
int affine_curve(const Handle(Geom_Curve)& curve, const Affine& f, Handle(Geom_Curve)* made) {
  Handle(Geom_Curve) mapped;
  double first = 0, last = 0;
  if (int code = affine_curve(curve, curve->FirstParameter(), curve->LastParameter(), f, &mapped, &first, &last))
    return code;
  // A B-curve of its own range stays bare.
  *made = Handle(Geom_BSplineCurve)::DownCast(curve).IsNull() ? new Geom_TrimmedCurve(mapped, first, last) : mapped;
  return 0;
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
  // An ellipse is fitted however far it goes, so that its walls join
  // points of one parameter.
  if (out == 0 && Handle(Geom_Ellipse)::DownCast(c).IsNull()) {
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
// loop's order, each running as its span does; mapped by `back` when
// given.
int section(const std::vector<Span>& spans, const gp_Dir& up, double out, const gp_Vec& shift, const Affine* back,
            TopoDS_Wire* wire) {
  std::vector<Handle(Geom_Curve)> curves;
  for (const Span& p : spans) {
    Handle(Geom_Curve) c;
    if (int code = offset_span(p, up, out, shift, &c)) return code;
    if (back)
      if (int code = affine_curve(c, *back, &c)) return code;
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

// A span of a loop with corners: the curve its offsets are taken from (a
// line's line, an arc's circle and an elliptic arc's ellipse run on past
// its ends; a spline runs on
// past an end along its tangent line there, its parameter going on at the
// end's speed, so that its wall runs on tangent to itself as a plane), its
// range, and the side away from the loop as in offset_span.
struct Extended_span {
  Handle(Geom_Curve) curve;
  double first = 0, last = 0;
  gp_Dir side;
  bool line = false, circle = false, ellipse = false;
};

// 0 with the extended span, or KERNEL_NOT_OFFERED for a curve other than a
// line, a circle, an ellipse or a bounded curve that does not close on
// itself.
int extend_span(const Span& p, const gp_Dir& up, Extended_span* e) {
  e->side = p.reversed ? up.Reversed() : up;
  Handle(Geom_Curve) c = basis_of(p.curve);
  if (!Handle(Geom_Line)::DownCast(c).IsNull()) {
    e->line = true;
  } else if (!Handle(Geom_Circle)::DownCast(c).IsNull()) {
    e->circle = true;
  } else if (!Handle(Geom_Ellipse)::DownCast(c).IsNull()) {
    e->ellipse = true;
  } else if (!c->IsKind(STANDARD_TYPE(Geom_BoundedCurve)) || c->IsPeriodic()) {
    return KERNEL_NOT_OFFERED;
  }
  e->curve = c;
  e->first = p.first;
  e->last = p.last;
  return 0;
}

// The span's curve at the parameter with its first two derivatives: a
// spline's past its range on its end's tangent line (no bend there).
void extended_point(const Extended_span& e, double u, gp_Pnt* point, gp_Vec* d1, gp_Vec* d2) {
  if (e.line || e.circle || e.ellipse || (u >= e.first && u <= e.last)) {
    e.curve->D2(u, *point, *d1, *d2);
    return;
  }
  const double end = u < e.first ? e.first : e.last;
  e.curve->D1(end, *point, *d1);
  point->Translate(*d1 * (u - end));
  *d2 = gp_Vec(0, 0, 0);
}

// The point of the span's offset by `out` at the parameter, with its
// derivative there.
void offset_point(const Extended_span& e, double out, double u, gp_Pnt* point, gp_Vec* d1) {
  gp_Pnt c;
  gp_Vec t, t2;
  extended_point(e, u, &c, &t, &t2);
  gp_Vec away = t.Crossed(gp_Vec(e.side));
  const double speed = away.Magnitude();
  away /= speed;
  // The unit normal turns as the tangent does: its derivative is the
  // tangent's turning rate times the normal's own turn.
  const gp_Vec dt = t2.Crossed(gp_Vec(e.side)) / speed;
  const gp_Vec turn = dt - away * dt.Dot(away);
  *point = c.Translated(away * out);
  *d1 = t + turn * out;
}

// Where the offsets by `out` of the span ending a corner (at the parameter
// u) and the span starting it (at w) meet, u and w moved there from the
// guesses: 0, or KERNEL_BAD_VALUE when they do not meet near.
int meet(const Extended_span& a, const Extended_span& b, double out, double* u, double* w, gp_Pnt* at) {
  for (int iteration = 0; iteration < 60; ++iteration) {
    gp_Pnt p, q;
    gp_Vec dp, dq;
    offset_point(a, out, *u, &p, &dp);
    offset_point(b, out, *w, &q, &dq);
    const gp_Vec f(q, p);
    // dp du - dq dw = -f in the least-squares sense.
    const double m11 = dp.Dot(dp), m12 = -dp.Dot(dq), m22 = dq.Dot(dq);
    const double r1 = -f.Dot(dp), r2 = f.Dot(dq);
    const double det = m11 * m22 - m12 * m12;
    if (!(std::fabs(det) > 1e-30 * (m11 * m22 + 1e-300))) return KERNEL_BAD_VALUE;
    const double du = (r1 * m22 - r2 * m12) / det, dw = (m11 * r2 - m12 * r1) / det;
    *u += du;
    *w += dw;
    if (!std::isfinite(*u) || !std::isfinite(*w)) return KERNEL_BAD_VALUE;
    if (f.Magnitude() < 1e-15 && std::fabs(du) + std::fabs(dw) < 1e-15) break;
  }
  gp_Pnt p, q;
  gp_Vec dp, dq;
  offset_point(a, out, *u, &p, &dp);
  offset_point(b, out, *w, &q, &dq);
  if (!(p.Distance(q) < 1e-12)) return KERNEL_BAD_VALUE;
  *at = gp_Pnt((p.XYZ() + q.XYZ()) / 2);
  return 0;
}

// The loop of spans with corners offset by `out` and moved by `shift`: each
// span's offset carried on or cut back to where it meets its neighbours'
// (the walls' corners stay sharp), as a wire in the loop's order.  `starts`
// and `ends` hold each span's parameters at its corners as the loop runs,
// moved from the last offset's (the loop's own at first).  0, or
// KERNEL_BAD_VALUE for offsets that pass a curve's centre of curvature or
// do not meet, or a span whose offset vanishes or turns round.  The wire is
// mapped by `back` when given.
int cornered_section(const std::vector<Span>& spans, const std::vector<Extended_span>& extended, double out,
                     const gp_Vec& shift, const Affine* back, std::vector<double>* starts, std::vector<double>* ends,
                     TopoDS_Wire* wire) {
  const std::size_t k = spans.size();
  std::vector<gp_Pnt> corners(k);  // corner i ends span i
  for (std::size_t i = 0; i < k; ++i) {
    const std::size_t j = (i + 1) % k;
    if (int code = meet(extended[i], extended[j], out, &(*ends)[i], &(*starts)[j], &corners[i])) return code;
  }
  BRepBuilderAPI_MakeWire maker;
  std::vector<TopoDS_Vertex> vertices;
  for (const gp_Pnt& c : corners)
    vertices.push_back(BRepBuilderAPI_MakeVertex(back ? back->point(c.Translated(shift)) : c.Translated(shift)));
  for (std::size_t i = 0; i < k; ++i) {
    const Span& p = spans[i];
    const Extended_span& e = extended[i];
    const double lo = p.reversed ? (*ends)[i] : (*starts)[i], hi = p.reversed ? (*starts)[i] : (*ends)[i];
    // The span keeps its way and a length.
    if (!(hi - lo > 1e-9 * std::max(1.0, p.last - p.first))) return KERNEL_BAD_VALUE;
    Handle(Geom_Curve) c;
    const Handle(Geom_Curve) basis = e.curve;
    if (e.line) {
      gp_Pnt point;
      gp_Vec d1;
      offset_point(e, out, lo, &point, &d1);
      c = new Geom_TrimmedCurve(Handle(Geom_Curve)::DownCast(basis->Translated(gp_Vec(basis->Value(lo), point))), lo,
                                hi);
    } else if (e.circle) {
      const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(basis);
      gp_Pnt point;
      gp_Vec d1;
      offset_point(e, out, lo, &point, &d1);
      const double radius = circle->Location().Distance(point);
      const gp_Vec from_centre(circle->Location(), point), to_curve(circle->Location(), basis->Value(lo));
      if (!(radius > KERNEL_RESOLUTION) || from_centre.Dot(to_curve) <= 0) return KERNEL_BAD_VALUE;
      // Fitted by a polynomial spline: the loft's walls through rational
      // arcs of changing turn come out some 1e-6 of the volume off.
      GeomConvert_ApproxCurve fit(new Geom_TrimmedCurve(new Geom_Circle(circle->Position(), radius), lo, hi), kFit,
                                  GeomAbs_C2, 400, 14);
      if (!fit.HasResult() || !(fit.MaxError() <= kFitAllowed)) return KERNEL_BLEND_FAILED;
      c = fit.Curve();
    } else {
      // A spline's offset within its range, run on along its end's tangent
      // line where the span reaches past an end; an ellipse's over the
      // whole span.
      const double slack = 1e-9 * (p.last - p.first);
      const double a = e.ellipse ? lo : std::max(lo, p.first), b = e.ellipse ? hi : std::min(hi, p.last);
      if (!(b - a > slack)) return KERNEL_NOT_OFFERED;
      const Handle(Geom_TrimmedCurve) trimmed = new Geom_TrimmedCurve(basis, a, b);
      constexpr int samples = 256;
      for (int s = 0; s <= samples; ++s) {
        const double u = a + (b - a) * s / samples;
        gp_Pnt point;
        gp_Vec d1, d2;
        trimmed->D2(u, point, d1, d2);
        const double speed = d1.SquareMagnitude();
        if (!(speed > 0)) return KERNEL_NOT_OFFERED;
        gp_Vec away = d1.Crossed(gp_Vec(e.side));
        away.Normalize();
        const gp_Vec bend = (d2 - d1 * (d2.Dot(d1) / speed)) / speed;
        if (!(1 - out * bend.Dot(away) > 1e-3)) return KERNEL_BAD_VALUE;
      }
      Handle(Geom_BSplineCurve) piece;
      if (out == 0 && !e.ellipse) {
        piece = GeomConvert::CurveToBSplineCurve(trimmed);
      } else {
        // An ellipse fitted in its own parameter, as its offsets are.
        const Handle(Geom_Curve) offset =
            out == 0 ? Handle(Geom_Curve)(trimmed) : Handle(Geom_Curve)(new Geom_OffsetCurve(trimmed, out, e.side));
        GeomConvert_ApproxCurve fit(offset, kFit, GeomAbs_C2, 400, 14);
        if (!fit.HasResult() || !(fit.MaxError() <= kFitAllowed)) return KERNEL_BLEND_FAILED;
        piece = fit.Curve();
      }
      if (piece.IsNull()) return KERNEL_BLEND_FAILED;
      // The runs on past the ends: straight, from the offset's end to the
      // corner, joined to it tangent-continuously in one curve.
      GeomConvert_CompCurveToBSplineCurve joined(piece);
      for (const auto& [from_u, to_u] : {std::pair{lo, a}, std::pair{b, hi}}) {
        if (!(to_u - from_u > slack)) continue;
        gp_Pnt start, end;
        gp_Vec d1;
        offset_point(e, out, from_u, &start, &d1);
        offset_point(e, out, to_u, &end, &d1);
        if (!(start.Distance(end) > KERNEL_RESOLUTION)) continue;
        TColgp_Array1OfPnt poles(1, 2);
        poles.SetValue(1, start);
        poles.SetValue(2, end);
        TColStd_Array1OfReal knots(1, 2);
        knots.SetValue(1, from_u);
        knots.SetValue(2, to_u);
        TColStd_Array1OfInteger mults(1, 2);
        mults.SetValue(1, 2);
        mults.SetValue(2, 2);
        if (!joined.Add(new Geom_BSplineCurve(poles, knots, mults, 1), KERNEL_RESOLUTION, from_u >= b))
          return KERNEL_BLEND_FAILED;
      }
      c = joined.BSplineCurve();
    }
    c = Handle(Geom_Curve)::DownCast(c->Translated(shift));
    if (back)
      if (int code = affine_curve(c, *back, &c)) return code;
    const TopoDS_Vertex& a = vertices[(i + k - 1) % k];  // the span's start as the loop runs
    const TopoDS_Vertex& b = vertices[i];
    BRepBuilderAPI_MakeEdge edge(c, p.reversed ? b : a, p.reversed ? a : b, c->FirstParameter(), c->LastParameter());
    if (!edge.IsDone()) return KERNEL_BLEND_FAILED;
    TopoDS_Edge made = edge.Edge();
    if (p.reversed) made.Reverse();
    maker.Add(made);
    if (!maker.IsDone()) return KERNEL_BLEND_FAILED;
  }
  *wire = maker.Wire();
  return 0;
}

// The sections of a loop with corners from `from` to `to` along `along`,
// its offsets -s slope at the distance s: through the corners' tracks,
// each section's corners found from the last's.
int cornered_sections(const std::vector<Span>& spans, const gp_Dir& up, const gp_Dir& along, double from, double to,
                      double slope, const Affine* back, std::vector<TopoDS_Wire>* wires) {
  const std::size_t k = spans.size();
  std::vector<Extended_span> extended;
  for (const Span& p : spans) {
    Extended_span e;
    if (int code = extend_span(p, up, &e)) return code;
    extended.push_back(e);
  }
  std::vector<double> starts(k), ends(k);
  for (std::size_t i = 0; i < k; ++i) {
    starts[i] = spans[i].reversed ? spans[i].last : spans[i].first;
    ends[i] = spans[i].reversed ? spans[i].first : spans[i].last;
  }
  // Walked out from the loop itself in small steps to the first section,
  // then from each section to the next.
  constexpr int walk = 32;
  TopoDS_Wire unused;
  for (int step = 1; step <= walk; ++step) {
    const double out = -from * slope * step / walk;
    if (int code = cornered_section(spans, extended, out, gp_Vec(0, 0, 0), nullptr, &starts, &ends, &unused))
      return code;
  }
  for (int n = 0; n < kCorneredSections; ++n) {
    // Chebyshev-spaced heights, closer at the ends, ends included.
    const double s = from + (to - from) * (1 - std::cos(M_PI * n / (kCorneredSections - 1))) / 2;
    TopoDS_Wire wire;
    if (int code = cornered_section(spans, extended, -s * slope, gp_Vec(along) * s, back, &starts, &ends, &wire))
      return code;
    wires->push_back(wire);
  }
  return 0;
}

// A sweep along a direction slanted to the loop's plane, its walls
// leaning about the plane: every wall through a point X of the loop is
// tangent there to the cone of apex X about the direction D whose lines
// meet D at the angle T, so the plane moved along D by s cuts it in the
// loop moved by s D and offset by the cone's section there.  Taken with
// unit normal N, D . N = C > 0 and D = C N + S x (x in the plane, S the
// sine of the slant), that section is s times the ellipse of centre
// x0 x + C N, x0 = S C^2 / q, and semi-axes C sin T cos T / q along x and
// C sin T / sqrt q along y = N x x, q = cos^2 T - S^2: the walls of an
// edge along x meet D at T only while q > 0.  The map taking a point
// x x + y y + z N (from a point of the plane) to lambda (x - x0 z / C) x +
// y y + z N, lambda = sqrt q / cos T, takes the ellipses' centres onto the
// normal and the ellipses into circles: the sweep is the map's inverse of
// the sweep square to the plane of the loop mapped, from C from to C to,
// at the angle whose tangent is sin T / sqrt q.  `forward` and `back` get
// the map and its inverse, `along`, `from`, `to` and `angle` the square
// sweep's; the normal is D's side of the plane.  KERNEL_BAD_VALUE for a
// direction in the plane or walls that would not meet it at the angle.
int slanted_sweep(const gp_Pnt& origin, gp_Dir* normal, gp_Dir* along, double* from, double* to, double* angle,
                  Affine* forward, Affine* back) {
  const double c = normal->Dot(*along);
  if (c < 0) normal->Reverse();
  const double cosine = std::fabs(c);
  const gp_Vec in_plane = gp_Vec(*along) - gp_Vec(*normal) * cosine;
  const double sine = in_plane.Magnitude();
  if (!(cosine > 1e-9) || !(cosine - std::fabs(std::sin(*angle)) > 1e-9)) return KERNEL_BAD_VALUE;
  const double q = std::cos(*angle) * std::cos(*angle) - sine * sine;
  const double lambda = std::sqrt(q) / std::cos(*angle), x0 = sine * cosine * cosine / q;
  forward->origin = back->origin = origin;
  forward->x = back->x = in_plane / sine;
  forward->z = back->z = gp_Vec(*normal);
  forward->y = back->y = forward->z.Crossed(forward->x);
  forward->a = lambda;
  forward->b = -lambda * x0 / cosine;
  back->a = 1 / lambda;
  back->b = x0 / cosine;
  *along = *normal;
  *from *= cosine;
  *to *= cosine;
  *angle = std::atan(std::sin(*angle) / std::sqrt(q));
  return 0;
}

int tapered_sweep(int sheet, gp_Dir along, double from, double to, double angle, int* made) {
  Kernel_shape shape;
  if (int code = kernel_convert_body(sheet, shape)) return code;
  if (shape.faces.size() != 1) return KERNEL_NOT_OFFERED;
  const TopoDS_Face& face = shape.faces.begin()->second;
  const BRepAdaptor_Surface surface(face);
  if (surface.GetType() != GeomAbs_Plane) return KERNEL_NOT_OFFERED;
  gp_Dir normal = surface.Plane().Axis().Direction();
  const bool slanted = std::fabs(std::fabs(normal.Dot(along)) - 1) > 1e-9;
  Affine forward, back;
  if (slanted)
    if (int code = slanted_sweep(surface.Plane().Location(), &normal, &along, &from, &to, &angle, &forward, &back))
      return code;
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
    if (slanted) {
      Handle(Geom_Curve) mapped;
      if (int code = affine_curve(p.curve, p.first, p.last, forward, &mapped, &p.first, &p.last)) return code;
      p.curve = mapped;
    }
    spans.push_back(p);
  }
  if (spans.empty()) return KERNEL_NOT_OFFERED;
  // Whether each edge leaves along the tangent the one before it arrives
  // with; a corner may not turn back on itself.
  bool smooth = true;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const gp_Vec arrive = run_tangent(spans[i], true), leave = run_tangent(spans[(i + 1) % spans.size()], false);
    if (arrive.Magnitude() < 0.5 || leave.Magnitude() < 0.5 || !(arrive.Angle(leave) < M_PI - 1e-6))
      return KERNEL_NOT_OFFERED;
    smooth = smooth && arrive.Angle(leave) < kSmooth;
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
  std::vector<TopoDS_Wire> sections;
  if (smooth) {
    TopoDS_Wire low, high;
    const Affine* mapped = slanted ? &back : nullptr;
    if (int code = section(spans, up, -from * slope, gp_Vec(along) * from, mapped, &low)) return code;
    if (int code = section(spans, up, -to * slope, gp_Vec(along) * to, mapped, &high)) return code;
    sections = {low, high};
  } else if (int code = cornered_sections(spans, up, along, from, to, slope, slanted ? &back : nullptr, &sections)) {
    return code;
  }
  // The lofted walls of a loop with corners approximated to 0.1 nm.
  BRepOffsetAPI_ThruSections loft(Standard_True, smooth ? Standard_True : Standard_False, smooth ? 1e-7 : 1e-10);
  if (!smooth) loft.SetMaxDegree(12);
  loft.CheckCompatibility(Standard_False);
  for (const TopoDS_Wire& w : sections) loft.AddWire(w);
  loft.Build();
  if (!loft.IsDone()) return KERNEL_BLEND_FAILED;
  TopoDS_Shape result = loft.Shape();
  GProp_GProps props;
  BRepGProp::VolumeProperties(result, props);
  if (props.Mass() < 0) result.Reverse();
  return kernel_write_one_solid(result, {&shape}, {}, KERNEL_BLEND_FAILED, made);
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
  kernel_make_solid("TAPSWE", [&](int* made) { return tapered_sweep(*sheet, gp_Dir(direction[0], direction[1], direction[2]), *from, *to, *angle, made); }, solid, ifail);
}
