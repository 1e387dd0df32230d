// The kernel's curve and surface records as Open CASCADE Geom objects, for
// evaluation, inversion and the ruled surface between two curves.  Each
// call builds the objects afresh from the records; no Open CASCADE object
// outlives it but the projections Occt_surface_projections keeps.
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

#include <Adaptor3d_CurveOnSurface.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <Extrema_ExtPC.hxx>
#include <Extrema_ExtPElC.hxx>
#include <Extrema_ExtPElS.hxx>
#include <gp_Pln.hxx>
#include <Precision.hxx>
#include <gp_Lin.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomConvert.hxx>
#include <GeomFill_Profiler.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColStd_HArray1OfInteger.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_records.h"

namespace {

// A point's coordinates in three doubles.
void put_point(const gp_Pnt& p, double* at) {
  at[0] = p.X();
  at[1] = p.Y();
  at[2] = p.Z();
}

// Reads three consecutive doubles and no more, so the weight that follows a rational pole is left
// to the caller. The coordinates go to Open CASCADE unchanged, which makes the poles in the
// records plain points, not points multiplied by their weights.
gp_Pnt point_at(const double* v) { return gp_Pnt(v[0], v[1], v[2]); }
// gp_Dir normalises what it is given, so the length of a record's vector is lost: (0, 0, 2)
// becomes (0, 0, 1). A line built from it is therefore parametrised by distance.
gp_Dir dir_at(const double* v) { return gp_Dir(v[0], v[1], v[2]); }
// The first nine reals of an analytic surface's record: origin, main axis, then the direction
// where the angle u is zero. Radii and angles start at r[9]. gp_Ax3 squares the third vector to
// the axis and completes a right-handed frame.
gp_Ax3 frame_at(const std::vector<double>& r) { return gp_Ax3(point_at(r.data()), dir_at(r.data() + 3), dir_at(r.data() + 6)); }

// A full knot vector as its distinct values and their multiplicities.
void knots_and_mults(const std::vector<double>& knots, Handle(TColStd_HArray1OfReal)& values,
                     Handle(TColStd_HArray1OfInteger)& mults) {
  // Equal neighbours are merged by exact comparison with the last value kept, so the input must be
  // in ascending order, and two knots that differ in their last bit stay two knots. Example: {0,
  // 0, 0, 0.5, 1, 1, 1} gives values {0, 0.5, 1} and multiplicities {3, 1, 3}.
  std::vector<double> v;
  std::vector<int> m;
  for (double k : knots) {
    if (!v.empty() && k == v.back()) {
      ++m.back();
    } else {
      v.push_back(k);
      m.push_back(1);
    }
  }
  // Open CASCADE's arrays are numbered from 1 here, hence the i + 1 when the zero-based vectors
  // are copied in.
  values = new TColStd_HArray1OfReal(1, static_cast<int>(v.size()));
  mults = new TColStd_HArray1OfInteger(1, static_cast<int>(m.size()));
  for (std::size_t i = 0; i < v.size(); ++i) {
    values->SetValue(static_cast<int>(i) + 1, v[i]);
    mults->SetValue(static_cast<int>(i) + 1, m[i]);
  }
}

// Takes a KT_BCURVE record: property 0 holds {dimension, order, number of poles}, property 1 the
// poles and property 2 the full knot vector. Order is degree plus one, so a cubic has order 4, and
// with 4 poles it needs 8 knots. occt_bcurve_record writes the same layout back.
Handle(Geom_BSplineCurve) bcurve_of(const Store_object& o) {
  const std::vector<int>& head = o.properties[0].ints;
  const int dimension = head[0], order = head[1], n = head[2];
  const std::vector<double>& poles = o.properties[1].reals;
  TColgp_Array1OfPnt points(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    // The stride is the record's dimension: with dimension 4, pole 2 starts at real 8 and its
    // weight is real 11.
    const double* p = poles.data() + static_cast<std::size_t>(i) * dimension;
    points.SetValue(i + 1, point_at(p));
    weights.SetValue(i + 1, dimension == 4 ? p[3] : 1.0);
  }
  Handle(TColStd_HArray1OfReal) knots;
  Handle(TColStd_HArray1OfInteger) mults;
  knots_and_mults(o.properties[2].reals, knots, mults);
  // The weights are passed on for dimension 4 alone; the other constructor makes a curve that Open
  // CASCADE knows to be non-rational.
  if (dimension == 4) return new Geom_BSplineCurve(points, weights, knots->Array1(), mults->Array1(), order - 1);
  return new Geom_BSplineCurve(points, knots->Array1(), mults->Array1(), order - 1);
}

}  // namespace

// Builds a new Geom curve from the record, or gives null for an unknown tag and for types without
// a case, SP curves among them; callers handle those through uv_curve_of and a curve-on-surface
// adaptor. Exceptions from the Open CASCADE constructors are not caught here but pass to the
// caller.
Handle(Geom_Curve) occt_curve_of(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  if (!o) return nullptr;
  // Meant for the analytic types. For a B-curve or a trimmed curve property 0 holds integers, and
  // their cases do not read r.
  const std::vector<double>& r = o->properties[0].reals;
  switch (o->type) {
    case KT_LINE: return new Geom_Line(point_at(r.data()), dir_at(r.data() + 3));
    case KT_CIRCLE: return new Geom_Circle(gp_Ax2(point_at(r.data()), dir_at(r.data() + 3), dir_at(r.data() + 6)), r[9]);
    case KT_ELLIPSE:
      return new Geom_Ellipse(gp_Ax2(point_at(r.data()), dir_at(r.data() + 3), dir_at(r.data() + 6)), r[9], r[10]);
    case KT_BCURVE: return bcurve_of(*o);
    // The trim is dropped: the whole basis curve comes back, in the basis curve's parameters. A
    // caller that needs the piece has to take its bounds from property 1 or from
    // kernel_curve_range.
    case KT_TRIMMED: return occt_curve_of(store, o->properties[0].ints[0]);
    default: return nullptr;
  }
}

namespace {

// Declared ahead because spcurve_piece below calls it, while its definition needs occt_uv, which
// comes further down.
Handle(Geom2d_BSplineCurve) uv_curve_of(const Store_object& sp, const Store_object& surface);

// How far a B-curve made in place of a curve the file form cannot hold
// (a piece of an SP curve, a conic over its own parameters) may lie from
// it: well inside the kernel's resolution.
constexpr double KERNEL_APPROXIMATED = KERNEL_RESOLUTION / 100;

// The piece [t0, t1] of a curve (Open CASCADE's or an SP curve's on its
// surface) as a B-curve running over the same parameters, within
// KERNEL_APPROXIMATED of it; null when none is found.
Handle(Geom_BSplineCurve) approximated_piece(const Handle(Adaptor3d_Curve)& piece) {
  // Asks for a C2 curve of at most 200 segments and degree at most 9. The bounds of the piece are
  // those of the adaptor passed in, so the caller trims the adaptor first.
  GeomConvert_ApproxCurve approximation(piece, KERNEL_APPROXIMATED, GeomAbs_C2, 200, 9);
  // A result can be present although the tolerance was not reached, so the reported error is
  // tested as well. The negated comparison also refuses an error that is not a number.
  if (!approximation.IsDone() || !approximation.HasResult() || !(approximation.MaxError() <= KERNEL_APPROXIMATED))
    return nullptr;
  return approximation.Curve();
}

// The piece [t0, t1] of an SP curve as a 3D B-curve over its parameters
// (null for another curve or when its surface has no form here).
Handle(Geom_BSplineCurve) spcurve_piece(const Store& store, int spcurve, double t0, double t1) {
  // Lays the parameter curve on its surface as a 3D curve and approximates that. Null stands for
  // every refusal, an approximation that misses the tolerance included, so callers test the handle
  // and not a code.
  const Store_object* sp = store_find(store, spcurve);
  // The negated comparison refuses an empty or reversed interval and also bounds that are not
  // numbers.
  if (!sp || sp->type != KT_SPCURVE || !(t1 > t0)) return nullptr;
  const int surface_tag = sp->properties[0].ints[0];
  const Store_object* surface = store_find(store, surface_tag);
  Handle(Geom_Surface) s = surface ? occt_surface_of(store, surface_tag) : nullptr;
  if (s.IsNull()) return nullptr;
  Handle(Adaptor3d_CurveOnSurface) on = new Adaptor3d_CurveOnSurface(
      new Geom2dAdaptor_Curve(uv_curve_of(*sp, *surface), t0, t1), new GeomAdaptor_Surface(s));
  return approximated_piece(on);
}

// The generator of a spun surface: a piece of a closed curve (a circle's
// arc) bounds the surface, which is then open along it, over the piece's
// own parameters, and not closed both ways like a torus.  A piece of an SP
// curve generates through its 3D B-curve (as it is written to a file).
Handle(Geom_Curve) generator_of(const Store& store, int tag) {
  // occt_curve_of has already looked through the trim, so the trim is put back below where it
  // matters. A null here can still mean a trimmed SP curve, which the next test picks out.
  Handle(Geom_Curve) curve = occt_curve_of(store, tag);
  const Store_object* o = store_find(store, tag);
  if (curve.IsNull() && o && o->type == KT_TRIMMED)
    return spcurve_piece(store, o->properties[0].ints[0], o->properties[1].reals[0], o->properties[1].reals[1]);
  // The order of the tests matters: o is read only when the curve is not null, which implies that
  // the tag was found. A piece of a line or of another non-periodic curve comes back as its whole
  // basis curve.
  if (curve.IsNull() || o->type != KT_TRIMMED || !curve->IsPeriodic()) return curve;
  const double t0 = o->properties[1].reals[0], t1 = o->properties[1].reals[1];
  // A piece that spans a full period, to within 1e-12, stays the closed curve. On a circle, [0,
  // 3.14] is trimmed, while [0, 6.283185307179586] is not.
  if (!(t1 > t0) || t1 - t0 >= curve->Period() - 1e-12) return curve;
  // The last argument stops Open CASCADE from shifting the bounds into the base period. An arc
  // over [7, 8] of a circle keeps those parameters; shifted, it would run over about [0.717,
  // 1.717] and no longer match the record's.
  return new Geom_TrimmedCurve(curve, t0, t1, Standard_True, Standard_False);
}

}  // namespace

// Builds a new Geom surface, or gives null for an unknown tag, a type without a case or a
// generator that cannot be built. Its parameters are Open CASCADE's, which differ from the
// kernel's on cones and spun surfaces: pass kernel values through occt_uv before evaluating, and
// bring results back through kernel_uv.
Handle(Geom_Surface) occt_surface_of(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  if (!o) return nullptr;
  const std::vector<double>& r = o->properties[0].reals;
  switch (o->type) {
    case KT_PLANE: return new Geom_Plane(frame_at(r));
    case KT_CYLINDER: return new Geom_CylindricalSurface(frame_at(r), r[9]);
    // r[9] is the radius at the frame's origin and r[10] the half angle, negated because the
    // record's cone narrows along its axis where Open CASCADE's widens. With radius 10 and half
    // angle 30 degrees, going 2 along the side gives radius 10 - 2 * 0.5 = 9.
    case KT_CONE: return new Geom_ConicalSurface(frame_at(r), -r[10], r[9]);
    case KT_SPHERE: return new Geom_SphericalSurface(frame_at(r), r[9]);
    case KT_TORUS: return new Geom_ToroidalSurface(frame_at(r), r[9], r[10]);
    case KT_BSURFACE: {
      // Property 0 is {dimension, u order, v order, u poles, v poles}; properties 2 and 3 are the
      // full knot vectors in u and in v. occt_ruled_surface writes this same layout.
      const std::vector<int>& head = o->properties[0].ints;
      const int dimension = head[0], nu = head[3], nv = head[4];
      const std::vector<double>& poles = o->properties[1].reals;
      TColgp_Array2OfPnt points(1, nu, 1, nv);
      TColStd_Array2OfReal weights(1, nu, 1, nv);
      for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
          // The u index runs fastest in the record. With nu = 4 and dimension 3, the pole at i =
          // 2, j = 1 starts at real (1 * 4 + 2) * 3 = 18. Exchanging the loops' roles would
          // transpose the net.
          const double* p = poles.data() + (static_cast<std::size_t>(j) * nu + i) * dimension;
          points.SetValue(i + 1, j + 1, point_at(p));
          weights.SetValue(i + 1, j + 1, dimension == 4 ? p[3] : 1.0);
        }
      Handle(TColStd_HArray1OfReal) uk, vk;
      Handle(TColStd_HArray1OfInteger) um, vm;
      knots_and_mults(o->properties[2].reals, uk, um);
      knots_and_mults(o->properties[3].reals, vk, vm);
      if (dimension == 4)
        return new Geom_BSplineSurface(points, weights, uk->Array1(), vk->Array1(), um->Array1(), vm->Array1(),
                                       head[1] - 1, head[2] - 1);
      return new Geom_BSplineSurface(points, uk->Array1(), vk->Array1(), um->Array1(), vm->Array1(), head[1] - 1,
                                     head[2] - 1);
    }
    case KT_SWEPT: {
      // A trimmed generator is swept as its whole basis curve, unlike in the spun case below.
      // generator_of adds something here only when this first call gives null, which is how a
      // piece of an SP curve gets its 3D B-curve.
      Handle(Geom_Curve) generator = occt_curve_of(store, o->properties[0].ints[0]);
      if (generator.IsNull()) generator = generator_of(store, o->properties[0].ints[0]);
      if (generator.IsNull()) return nullptr;
      const gp_Dir along = dir_at(o->properties[1].reals.data());
      // A whole circle swept along its axis is a cylinder of the same
      // parameters (the angle round, the distance along): as one, the
      // booleans cut it in exact circles and lines.
      if (auto circle = Handle(Geom_Circle)::DownCast(generator);
          !circle.IsNull() && circle->Axis().Direction().IsParallel(along, 1e-12)) {
        // The parallel test accepts both senses. When the sweep runs against the circle's axis,
        // ZReverse turns the main direction alone and leaves X and Y, so the angle still runs as
        // on the circle while v grows along the sweep. The frame is then left-handed.
        gp_Ax3 frame(circle->Position());
        if (frame.Direction().Dot(along) < 0) frame.ZReverse();
        return new Geom_CylindricalSurface(frame, circle->Radius());
      }
      // Likewise a line swept square to itself is a plane through it, its
      // first axis along the line and its second the sweep's.
      if (auto line = Handle(Geom_Line)::DownCast(generator);
          !line.IsNull() && std::fabs(line->Position().Direction().Dot(along)) < 1e-12) {
        // The normal is x cross along, so the frame's second axis, normal cross x, comes out as
        // the sweep direction. Thus u is the distance along the line and v the distance swept, the
        // same parameters the extrusion would have.
        const gp_Dir x = line->Position().Direction();
        return new Geom_Plane(gp_Ax3(line->Position().Location(), x.Crossed(along), x));
      }
      return new Geom_SurfaceOfLinearExtrusion(generator, along);
    }
    case KT_SPUN: {
      // generator_of, not occt_curve_of, so that an arc bounds the surface to its own parameters.
      Handle(Geom_Curve) generator = generator_of(store, o->properties[0].ints[0]);
      if (generator.IsNull()) return nullptr;
      // Property 1 holds the axis as six reals: a point on it, then its direction.
      const double* a = o->properties[1].reals.data();
      return new Geom_SurfaceOfRevolution(generator, gp_Ax1(point_at(a), dir_at(a + 3)));
    }
    default: return nullptr;
  }
}

// The kernel's (u, v) of a surface as Open CASCADE's: a cone's v is its
// height (Open CASCADE's the length along the side), and a spun surface
// has the generator first (Open CASCADE the angle first).
gp_Pnt2d occt_uv(const Store_object& surface, double u, double v) {
  // Example for a cone of half angle 60 degrees: height 2 becomes 2 / 0.5 = 4 along the side. The
  // conversion only scales or swaps coordinates, which is why uv_curve_of may apply it to control
  // points and occt_box to corners.
  if (surface.type == KT_CONE) return gp_Pnt2d(u, v / std::cos(surface.properties[0].reals[10]));
  if (surface.type == KT_SPUN) return gp_Pnt2d(v, u);
  return gp_Pnt2d(u, v);
}

// The inverse of occt_uv, for parameters found on the Geom surface. The two have to change
// together, or a point inverted and then evaluated would land elsewhere on a cone or spun surface.
gp_Pnt2d kernel_uv(const Store_object& surface, double u, double v) {
  if (surface.type == KT_CONE) return gp_Pnt2d(u, v * std::cos(surface.properties[0].reals[10]));
  if (surface.type == KT_SPUN) return gp_Pnt2d(v, u);
  return gp_Pnt2d(u, v);
}

namespace {

// An SP curve's parameter curve in Open CASCADE's (u, v) of its surface
// (a linear map of the control points, exact for the B-curve).
Handle(Geom2d_BSplineCurve) uv_curve_of(const Store_object& sp, const Store_object& surface) {
  // An SP curve's record has the surface's tag in property 0, {dimension, order, number of poles}
  // in property 1, the poles in property 2 and the full knots in property 3. Dimension 2 is a
  // plain (u, v) pole; dimension 3 adds a weight.
  const std::vector<int>& head = sp.properties[1].ints;
  const int dimension = head[0], order = head[1], n = head[2];
  const std::vector<double>& poles = sp.properties[2].reals;
  TColgp_Array1OfPnt2d points(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    const double* p = poles.data() + static_cast<std::size_t>(i) * dimension;
    // The weight stays as it is, since scaling or swapping the coordinates of the poles moves a
    // rational curve's points in the same way. The curve keeps its knots, and so its parameters.
    points.SetValue(i + 1, occt_uv(surface, p[0], p[1]));
    weights.SetValue(i + 1, dimension == 3 ? p[2] : 1.0);
  }
  Handle(TColStd_HArray1OfReal) knots;
  Handle(TColStd_HArray1OfInteger) mults;
  knots_and_mults(sp.properties[3].reals, knots, mults);
  if (dimension == 3) return new Geom2d_BSplineCurve(points, weights, knots->Array1(), mults->Array1(), order - 1);
  return new Geom2d_BSplineCurve(points, knots->Array1(), mults->Array1(), order - 1);
}

// The nearest point of an adaptor's curve over [first, last].
bool nearest(const Adaptor3d_Curve& curve, const gp_Pnt& p, double first, double last, double* t, double* distance) {
  // The ends are measured first because the extremum search finds feet of perpendiculars, and the
  // nearest point may have none. For the segment from 0 to 1 on the x axis and the point (3, 0,
  // 0), the answer is the end t = 1 at distance 2.
  double best = curve.Value(first).Distance(p);
  double at = first;
  const double end = curve.Value(last).Distance(p);
  if (end < best) {
    best = end;
    at = last;
  }
  Extrema_ExtPC extrema(p, curve, first, last, 1e-12);
  // If the search does not succeed, the nearer end stands as the answer; the function still writes
  // both outputs and returns true. The strict comparison below keeps the earlier candidate on a
  // tie, so a closed curve's seam is reported at its first parameter.
  if (extrema.IsDone()) {
    for (int i = 1; i <= extrema.NbExt(); ++i) {
      const double d = std::sqrt(extrema.SquareDistance(i));
      if (d < best) {
        best = d;
        at = extrema.Point(i).Parameter();
      }
    }
  }
  *t = at;
  *distance = best;
  return true;
}

}  // namespace

// Gives the whole parameter curve of the basis SP curve, with no trim applied, in Open CASCADE's
// (u, v) and not the kernel's. Null when the tag does not lead to an SP curve or its surface is
// not in the store.
Handle(Geom2d_BSplineCurve) occt_uv_curve(const Store& store, int spcurve) {
  const Store_object* sp = store_find(store, kernel_basis_curve(store, spcurve));
  if (!sp || sp->type != KT_SPCURVE) return nullptr;
  const Store_object* surface = store_find(store, sp->properties[0].ints[0]);
  if (!surface) return nullptr;
  return uv_curve_of(*sp, *surface);
}

// The curve over its kernel range as a non-periodic B-spline, or null. SP curves give null, since
// occt_curve_of has no form for them.
Handle(Geom_BSplineCurve) occt_bounded_bspline(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  Handle(Geom_Curve) curve = occt_curve_of(store, tag);
  if (!o || curve.IsNull()) return nullptr;
  double range[2];
  bool periodic = false;
  if (kernel_curve_range(store, tag, range, &periodic) != 0) return nullptr;
  Handle(Geom_BSplineCurve) b;
  // The tag's own type decides: a B-curve is taken whole, while a trimmed B-curve goes the other
  // way and is cut to its range.
  if (o->type == KT_BCURVE) b = Handle(Geom_BSplineCurve)::DownCast(curve->Copy());
  else b = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, range[0], range[1]));
  if (!b.IsNull() && b->IsPeriodic()) b->SetNotPeriodic();
  return b;
}

int occt_curve_point(const Store& store, int tag, double t, double point[3]) {
  return occt_curve_points(store, tag, 1, &t, point);
}

// Writes the point and then the derivatives by the curve's parameter, three doubles each, so p
// needs room for 3 * (n_derivs + 1): nine doubles for two derivatives. These are 3D derivatives of
// the curve on its surface, not those of the (u, v) curve. Other counts than 0, 1 and 2 are
// refused.
int occt_spcurve_eval(const Store& store, int tag, double t, int n_derivs, double* p) {
  try {
    const Store_object* b = store_find(store, kernel_basis_curve(store, tag));
    if (!b || b->type != KT_SPCURVE) return KERNEL_WRONG_CLASS;
    const int surface_tag = b->properties[0].ints[0];
    const Store_object* surface = store_find(store, surface_tag);
    Handle(Geom_Surface) s = occt_surface_of(store, surface_tag);
    if (!surface || s.IsNull()) return KERNEL_EVALUATION_FAILED;
    const Adaptor3d_CurveOnSurface on(new Geom2dAdaptor_Curve(uv_curve_of(*b, *surface)), new GeomAdaptor_Surface(s));
    if (n_derivs < 0 || n_derivs > 2) return KERNEL_NOT_OFFERED;
    gp_Pnt point;
    gp_Vec d[2];
    if (n_derivs == 0) on.D0(t, point);
    else if (n_derivs == 1) on.D1(t, point, d[0]);
    else on.D2(t, point, d[0], d[1]);
    p[0] = point.X(), p[1] = point.Y(), p[2] = point.Z();
    for (int k = 0; k < n_derivs; ++k) p[3 * k + 3] = d[k].X(), p[3 * k + 4] = d[k].Y(), p[3 * k + 5] = d[k].Z();
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

// Evaluates in two steps, parameter to (u, v) and (u, v) to space, with the curve and surface
// built once for all n parameters. The caller passes a record that is already known to be an SP
// curve; points needs 3 * n doubles.
int occt_spcurve_points(const Store& store, const Store_object& sp, int n, const double* ts, double* points) {
  try {
    const int surface_tag = sp.properties[0].ints[0];
    const Store_object* surface = store_find(store, surface_tag);
    Handle(Geom_Surface) s = occt_surface_of(store, surface_tag);
    if (!surface || s.IsNull()) return KERNEL_EVALUATION_FAILED;
    Handle(Geom2d_BSplineCurve) uv_curve = uv_curve_of(sp, *surface);
    for (int i = 0; i < n; ++i) {
      // This value needs no occt_uv: uv_curve_of has already converted the control points, and
      // converting again would scale a cone's v twice or swap a spun surface's pair back.
      const gp_Pnt2d uv = uv_curve->Value(ts[i]);
      put_point(s->Value(uv.X(), uv.Y()), points + 3 * static_cast<std::size_t>(i));
    }
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

// A trimmed curve is evaluated on its basis, and the parameters are not compared with the trim:
// one outside it gives a point of the basis curve. On failure part of points may already be
// written.
int occt_curve_points(const Store& store, int tag, int n, const double* ts, double* points) {
  try {
    const Store_object* o = store_find(store, tag);
    if (!o) return KERNEL_UNKNOWN_TAG;
    const int basis = kernel_basis_curve(store, tag);
    const Store_object* b = store_find(store, basis);
    // SP curves branch off before occt_curve_of, which would give null for them.
    if (b->type == KT_SPCURVE) return occt_spcurve_points(store, *b, n, ts, points);
    Handle(Geom_Curve) c = occt_curve_of(store, basis);
    if (c.IsNull()) return KERNEL_EVALUATION_FAILED;
    for (int i = 0; i < n; ++i) put_point(c->Value(ts[i]), points + 3 * static_cast<std::size_t>(i));
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

// Finds the nearest point within the range of the tag itself, on the geometry of its basis curve.
// For a trimmed curve the answer therefore stays on the piece, an end of it if need be, although
// the adaptor is built from the whole curve's form.
int occt_curve_parameter(const Store& store, int tag, const double point[3], double* t, double* distance) {
  try {
    double range[2];
    bool periodic = false;
    const int code = kernel_curve_range(store, tag, range, &periodic);
    if (code != 0) return code;
    const int basis = kernel_basis_curve(store, tag);
    const Store_object* b = store_find(store, basis);
    const gp_Pnt p = point_at(point);
    if (b->type == KT_SPCURVE) {
      const int surface_tag = b->properties[0].ints[0];
      Handle(Geom_Surface) s = occt_surface_of(store, surface_tag);
      if (s.IsNull()) return KERNEL_EVALUATION_FAILED;
      Handle(Geom2dAdaptor_Curve) uv = new Geom2dAdaptor_Curve(uv_curve_of(*b, *store_find(store, surface_tag)));
      Handle(GeomAdaptor_Surface) surface = new GeomAdaptor_Surface(s);
      // The distance is minimised in space, on the curve lifted to its surface; a nearest point in
      // (u, v) would be a different one wherever the surface stretches its parameters.
      Adaptor3d_CurveOnSurface on_surface(uv, surface);
      nearest(on_surface, p, range[0], range[1], t, distance);
      return 0;
    }
    Handle(Geom_Curve) c = occt_curve_of(store, basis);
    if (c.IsNull()) return KERNEL_EVALUATION_FAILED;
    GeomAdaptor_Curve adaptor(c, range[0], range[1]);
    nearest(adaptor, p, range[0], range[1], t, distance);
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

// Takes the kernel's (u, v), converted below before the evaluation.
int occt_surface_point(const Store& store, int tag, double u, double v, double point[3]) {
  try {
    const Store_object* o = store_find(store, tag);
    if (!o) return KERNEL_UNKNOWN_TAG;
    Handle(Geom_Surface) s = occt_surface_of(store, tag);
    if (s.IsNull()) return KERNEL_EVALUATION_FAILED;
    const gp_Pnt2d uv = occt_uv(*o, u, v);
    put_point(s->Value(uv.X(), uv.Y()), point);
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

// Makes the B-surface record that is linear in v, with the first curve at v = 0 and the second at
// v = 1. Both are taken over their bounded ranges, so a curve without a B-spline form, such as an
// SP curve, fails the call.
int occt_ruled_surface(const Store& store, int first, int second, Store_object* surface) {
  try {
    Handle(Geom_BSplineCurve) c1 = occt_bounded_bspline(store, first);
    Handle(Geom_BSplineCurve) c2 = occt_bounded_bspline(store, second);
    if (c1.IsNull() || c2.IsNull()) return KERNEL_EVALUATION_FAILED;
    GeomFill_Profiler profiler;
    // The profiler raises both curves to one degree and one knot vector, so that each has n poles
    // and pole i of one can be joined to pole i of the other. A line ruled against a cubic becomes
    // a cubic too.
    profiler.AddCurve(c1);
    profiler.AddCurve(c2);
    profiler.Perform(1e-12);
    if (profiler.IsPeriodic()) return KERNEL_EVALUATION_FAILED;
    const int n = profiler.NbPoles();
    const int degree = profiler.Degree();
    TColStd_Array1OfReal knots(1, profiler.NbKnots());
    TColStd_Array1OfInteger mults(1, profiler.NbKnots());
    profiler.KnotsAndMults(knots, mults);
    TColgp_Array1OfPnt poles[2] = {TColgp_Array1OfPnt(1, n), TColgp_Array1OfPnt(1, n)};
    TColStd_Array1OfReal weights[2] = {TColStd_Array1OfReal(1, n), TColStd_Array1OfReal(1, n)};
    // One weight other than exactly 1 on either curve makes the whole surface rational; the record
    // then stores four reals for each pole of both rows.
    bool rational = false;
    for (int k = 0; k < 2; ++k) {
      profiler.Poles(k + 1, poles[k]);
      profiler.Weights(k + 1, weights[k]);
      for (int i = 1; i <= n; ++i)
        if (weights[k].Value(i) != 1.0) rational = true;
    }
    const int dimension = rational ? 4 : 3;
    // Filled as a local and moved to the output at the end, so a failure on the way leaves the
    // caller's record as it was.
    Store_object o;
    o.type = KT_BSURFACE;
    o.properties.resize(4);
    o.properties[0].kind = Store_kind::ints;
    // The second order is 2, that is degree 1 across the ruling, with two poles in v: one row for
    // each curve.
    o.properties[0].ints = {dimension, degree + 1, 2, n, 2};
    for (int p = 1; p < 4; ++p) o.properties[p].kind = Store_kind::reals;
    std::vector<double>& points = o.properties[1].reals;
    // All n poles of the first curve, then all of the second: the u-fastest order that
    // occt_surface_of reads.
    for (int k = 0; k < 2; ++k)
      for (int i = 1; i <= n; ++i) {
        const gp_Pnt& p = poles[k].Value(i);
        points.insert(points.end(), {p.X(), p.Y(), p.Z()});
        if (rational) points.push_back(weights[k].Value(i));
      }
    // Writes each knot as often as its multiplicity, the reverse of knots_and_mults: values {0, 1}
    // with multiplicities {4, 4} become eight reals.
    for (int i = knots.Lower(); i <= knots.Upper(); ++i)
      for (int m = 0; m < mults.Value(i); ++m) o.properties[2].reals.push_back(knots.Value(i));
    o.properties[3].reals = {0.0, 0.0, 1.0, 1.0};
    *surface = std::move(o);
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

// Writes a B-spline as a KT_BCURVE record, the counterpart of bcurve_of. The handle must not be
// null. The work is done on a copy, because SetNotPeriodic changes the curve in place and the
// caller still shares the one given.
Store_object occt_bcurve_record(const Handle(Geom_BSplineCurve)& given) {
  Handle(Geom_BSplineCurve) curve = Handle(Geom_BSplineCurve)::DownCast(given->Copy());
  if (curve->IsPeriodic()) curve->SetNotPeriodic();
  const int n = curve->NbPoles();
  const bool rational = curve->IsRational();
  const int dimension = rational ? 4 : 3;
  Store_object o;
  o.type = KT_BCURVE;
  o.properties.resize(3);
  o.properties[0].kind = Store_kind::ints;
  o.properties[0].ints = {dimension, curve->Degree() + 1, n};
  o.properties[1].kind = o.properties[2].kind = Store_kind::reals;
  for (int i = 1; i <= n; ++i) {
    const gp_Pnt& p = curve->Pole(i);
    o.properties[1].reals.insert(o.properties[1].reals.end(), {p.X(), p.Y(), p.Z()});
    if (rational) o.properties[1].reals.push_back(curve->Weight(i));
  }
  // A non-periodic curve of n poles has n + degree + 1 knots counted with repeats, so a cubic of 4
  // poles gives 8. KnotSequence returns them already repeated, which is the form the record keeps.
  TColStd_Array1OfReal sequence(1, n + curve->Degree() + 1);
  curve->KnotSequence(sequence);
  for (int i = sequence.Lower(); i <= sequence.Upper(); ++i) o.properties[2].reals.push_back(sequence.Value(i));
  return o;
}

// Turns a trimmed curve into a B-curve record of its own. With keep_parameters the result must
// agree with the piece parameter by parameter, or KERNEL_APPROXIMATION is returned; without it,
// agreement in shape is enough and same_parameters tells the caller which was obtained. bcurve is
// written only on success, whereas same_parameters may be set before a later failure.
int occt_piece_bcurve(const Store& store, int piece, bool keep_parameters, Store_object* bcurve,
                      bool* same_parameters) {
  const Store_object* o = store_find(store, piece);
  if (!o || o->type != KT_TRIMMED) return KERNEL_WRONG_CLASS;
  const int basis = o->properties[0].ints[0];
  const Store_object* b = store_find(store, basis);
  const double t0 = o->properties[1].reals[0], t1 = o->properties[1].reals[1];
  if (!b || !(t1 > t0)) return KERNEL_NOT_OFFERED;
  try {
    Handle(Geom_Curve) curve = occt_curve_of(store, basis);
    Handle(Geom_BSplineCurve) made;
    if (b->type == KT_SPCURVE) {
      made = spcurve_piece(store, basis, t0, t1);
    } else if (curve.IsNull()) {
      return KERNEL_NOT_OFFERED;
    } else if (b->type == KT_BCURVE) {
      // A B-curve's piece is its segment: the same parameters.
      made = Handle(Geom_BSplineCurve)::DownCast(curve->Copy());
      if (made->IsPeriodic()) made->SetNotPeriodic();
      // Bounds may overshoot the knots by rounding, up to 1e-12, and are clamped for Segment. A
      // piece that runs past the end of a formerly periodic curve, over its seam, is not offered.
      if (t0 < made->FirstParameter() - 1e-12 || t1 > made->LastParameter() + 1e-12) return KERNEL_NOT_OFFERED;
      made->Segment(std::max(t0, made->FirstParameter()), std::min(t1, made->LastParameter()));
    } else {
      // An exact conversion, so a conic keeps its shape but gets a rational B-curve's parameters;
      // the test further down detects that. The last argument again keeps the bounds from being
      // shifted by a period.
      made = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, t0, t1, Standard_True, Standard_False));
    }
    if (made.IsNull()) return KERNEL_EVALUATION_FAILED;
    // Evaluates the original curve through the kernel records, SP curves included, so the result
    // is compared with the source and not with an intermediate Geom object.
    auto point = [&](double t, gp_Pnt* p) {
      double x[3];
      if (occt_curve_point(store, basis, t, x) != 0) return false;
      *p = gp_Pnt(x[0], x[1], x[2]);
      return true;
    };
    // Whether the B-curve runs over the piece's own parameters (a line's,
    // a B-curve's and an SP curve's do, a conic's converted exactly not).
    auto runs_over_parameters = [&](const Handle(Geom_BSplineCurve)& c) {
      // The allowance grows with the size of the parameter: near 0 it is 1e-12, at t0 = 99 it is
      // 1e-10. A fixed one would fall below the rounding of large parameters.
      if (std::fabs(c->FirstParameter() - t0) > 1e-12 * (1 + std::fabs(t0)) ||
          std::fabs(c->LastParameter() - t1) > 1e-12 * (1 + std::fabs(t1)))
        return false;
      // Equal end parameters are not enough: an exactly converted arc can have them and still run
      // at another speed in between. Seventeen evenly spaced parameters, the ends included, must
      // give the same point on both curves.
      for (int s = 0; s <= 16; ++s) {
        const double t = t0 + (t1 - t0) * s / 16.0;
        gp_Pnt p;
        if (!point(t, &p) || p.Distance(c->Value(t)) > KERNEL_APPROXIMATED) return false;
      }
      return true;
    };
    *same_parameters = runs_over_parameters(made);
    // A basis SP curve is left out because spcurve_piece has already approximated it over its own
    // parameters, and a second try would do the same work again.
    if (!*same_parameters && keep_parameters && b->type != KT_SPCURVE) {
      // The SP curves on the surface hold the piece's parameters: a B-curve
      // over them, within the approximation's tolerance.
      made = approximated_piece(new GeomAdaptor_Curve(curve, t0, t1));
      if (made.IsNull()) return KERNEL_APPROXIMATION;
      *same_parameters = runs_over_parameters(made);
    }
    if (keep_parameters && !*same_parameters) return KERNEL_APPROXIMATION;
    // The shape is the piece's own.
    for (int s = 0; s <= 8; ++s) {
      // Nine points of the piece are projected onto the result, this time whatever their
      // parameters. The check also covers a curve that is exact in shape but runs at another
      // speed, which the parameter test lets through when keep_parameters is false.
      const double t = t0 + (t1 - t0) * s / 8.0;
      gp_Pnt p;
      if (!point(t, &p)) return KERNEL_EVALUATION_FAILED;
      GeomAPI_ProjectPointOnCurve near(p, made);
      if (near.NbPoints() == 0 || near.LowerDistance() > KERNEL_EXACT_TOLERANCE) return KERNEL_EVALUATION_FAILED;
    }
    *bcurve = occt_bcurve_record(made);
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

namespace {

constexpr double g1_tolerance = 1e-6;  // the sine of the largest kink at a knot that is still G1

// Compares directions only: (1, 0, 0) and (5, 0, 0) are not kinked, so a change of speed passes,
// while (1, 0, 0) and (1, 0.00001, 0) are, the sine being ten times the tolerance. The dot product
// catches a full reversal, whose cross product is zero. A vanishing vector has no direction and
// counts as no kink.
bool kinked(const gp_Vec& a, const gp_Vec& b) {
  const double la = a.Magnitude(), lb = b.Magnitude();
  if (la <= 1e-300 || lb <= 1e-300) return false;
  return a.Dot(b) <= 0 || a.Crossed(b).Magnitude() > g1_tolerance * la * lb;
}

// Whether all the points lie within the resolution of the first one. It is applied to control
// points, so it needs no evaluation of the curve.
bool collapsed(const TColgp_Array1OfPnt& points) {
  for (int i = points.Lower(); i <= points.Upper(); ++i)
    if (points.Value(i).Distance(points.Value(points.Lower())) > KERNEL_RESOLUTION) return false;
  return true;
}

// Whether segments pq and rs come closer than the distance.
bool segments_meet(const gp_Pnt& p, const gp_Pnt& q, const gp_Pnt& r, const gp_Pnt& s, double distance) {
  // Finds the closest points p + t * d1 and r + u * d2: t for the endless lines, clamped to the
  // segment, then the best u for it. For (0,0,0)-(2,0,0) and (1,-1,0)-(1,1,0): a = 4, b = 0, c =
  // 4, d = -2, e = 2, so t = 8/16 = 0.5 and u = 2/4 = 0.5, both at (1,0,0).
  const gp_Vec d1(p, q), d2(r, s), w(r, p);
  const double a = d1.Dot(d1), b = d1.Dot(d2), c = d2.Dot(d2), d = d1.Dot(w), e = d2.Dot(w);
  const double den = a * c - b * b;
  // Parallel segments, and ones shrunk to a point, make the denominator vanish; t then starts at 0
  // and the u that follows finds its partner.
  double t = den > 1e-300 ? (b * e - c * d) / den : 0;
  t = std::clamp(t, 0.0, 1.0);
  double u = c > 1e-300 ? (b * t + e) / c : 0;
  // When u falls outside its segment it moves to the nearer end, and the t found before no longer
  // belongs to it, so t is worked out again for that end.
  if (u < 0 || u > 1) {
    u = std::clamp(u, 0.0, 1.0);
    t = a > 1e-300 ? std::clamp((b * u - d) / a, 0.0, 1.0) : 0;
  }
  const gp_Pnt x = p.Translated(d1 * t), y = r.Translated(d2 * u);
  return x.Distance(y) < distance;
}

// Whether two chords of the polygon through the points, not neighbours
// (nor the last and the first of a closed one), come closer than the
// distance.  Only chords whose boxes come that close can: the chords are
// swept in the order of their boxes along the axis the points spread
// most, and each is met with the ones whose boxes start before it ends.
bool chords_meet(const std::vector<gp_Pnt>& points, bool closed, double distance) {
  // n is the number of chords. With fewer than three there is no pair of chords that are not
  // neighbours; returning here also keeps points[0] below from being read on an empty list.
  const int n = static_cast<int>(points.size()) - 1;
  if (n < 3) return false;
  // Boxes apart by twice the distance along any axis hold no points as
  // close as it (the margin covers the rounding of the points on them).
  const double apart = 2 * distance;
  double low[3] = {points[0].X(), points[0].Y(), points[0].Z()}, high[3] = {low[0], low[1], low[2]};
  for (const gp_Pnt& p : points)
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], p.Coord(k + 1));
      high[k] = std::max(high[k], p.Coord(k + 1));
    }
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (high[k] - low[k] > high[axis] - low[axis]) axis = k;
  struct Box {
    double low[3], high[3];
  };
  std::vector<Box> boxes(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      const double a = points[i].Coord(k + 1), b = points[i + 1].Coord(k + 1);
      boxes[i].low[k] = std::min(a, b);
      boxes[i].high[k] = std::max(a, b);
    }
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[i] = i;
  // The index breaks ties, so the order of the sweep is the same on every run.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return boxes[a].low[axis] < boxes[b].low[axis] || (boxes[a].low[axis] == boxes[b].low[axis] && a < b);
  });
  for (int x = 0; x < n; ++x) {
    const Box& first = boxes[order[x]];
    // The boxes are sorted by where they start, so the first one that starts beyond this box's
    // end, with the margin, ends the inner loop: those after it start no earlier.
    for (int y = x + 1; y < n && boxes[order[y]].low[axis] <= first.high[axis] + apart; ++y) {
      // The sweep visits chords out of curve order, so the pair is put back in that order before
      // the test for neighbours.
      const int i = std::min(order[x], order[y]), j = std::max(order[x], order[y]);
      // Neighbouring chords share a point and would always seem to meet. On a closed polygon the
      // first and last chords do so too: with n = 8, chords 0 and 7.
      if (j < i + 2 || (closed && i == 0 && j == n - 1)) continue;
      const Box& second = boxes[order[y]];
      bool near = true;
      for (int k = 0; k < 3 && near; ++k)
        near = second.low[k] <= first.high[k] + apart && first.low[k] <= second.high[k] + apart;
      if (near && segments_meet(points[i], points[i + 1], points[j], points[j + 1], distance)) return true;
    }
  }
  return false;
}

// Returns 0, or KERNEL_GEOMETRY_CHECK with the first fault found in the order collapsed, kinked,
// crossing; finding is left alone when nothing is found. The poles are tested for the whole curve,
// kinks and crossings only between t0 and t1.
int check_bcurve(const Handle(Geom_BSplineCurve)& c, double t0, double t1, bool g1, bool crossing, int* finding) {
  TColgp_Array1OfPnt poles(1, c->NbPoles());
  c->Poles(poles);
  if (collapsed(poles)) {
    *finding = KERNEL_FAULT_DEGENERATE;
    return KERNEL_GEOMETRY_CHECK;
  }
  if (g1)
    for (int i = 2; i < c->NbKnots(); ++i) {
      // A knot of multiplicity below the degree leaves the first derivative continuous: on a
      // cubic, multiplicity 2 is skipped and 3 is examined. The loop leaves out the first and last
      // knots, which have a curve on one side only.
      if (c->Multiplicity(i) < c->Degree()) continue;
      const double k = c->Knot(i);
      if (k <= t0 || k >= t1) continue;
      gp_Pnt p;
      gp_Vec left, right;
      // The two calls name the knot span to evaluate in, giving the tangent just before the knot
      // and the one just after. A plain D1 would give one side only.
      c->LocalD1(k, i - 1, i, p, left);
      c->LocalD1(k, i, i + 1, p, right);
      if (kinked(left, right)) {
        *finding = KERNEL_FAULT_INVALID_GEOMETRY;
        return KERNEL_GEOMETRY_CHECK;
      }
    }
  if (crossing) {
    // The number of chords follows the curve's complexity, up to 4096: 5 knots and degree 3 give
    // 16 * 8 = 128. The crossing test sees this polygon and not the curve itself.
    const int n = std::min(4096, 16 * (c->NbKnots() + c->Degree()));
    std::vector<gp_Pnt> points;
    for (int i = 0; i <= n; ++i) points.push_back(c->Value(t0 + (t1 - t0) * i / n));
    // When the ends coincide, the first and last chords touch there by right, and chords_meet has
    // to be told so as not to report the closing point.
    const bool closed = points.front().Distance(points.back()) <= KERNEL_EXACT_TOLERANCE;
    if (chords_meet(points, closed, KERNEL_EXACT_TOLERANCE)) {
      *finding = KERNEL_FAULT_GEOMETRY_SELF_INTERSECTS;
      return KERNEL_GEOMETRY_CHECK;
    }
  }
  return 0;
}

// Same contract as check_bcurve, without a crossing test. A surface is degenerate when every row
// of poles, or every column, shrinks to a point, so that only a curve or a point is left. One
// collapsed row, as at a pole of a sphere-like patch, is accepted.
int check_bsurface(const Handle(Geom_BSplineSurface)& s, bool g1, int* finding) {
  const int nu = s->NbUPoles(), nv = s->NbVPoles();
  bool rows = true, columns = true;
  for (int j = 1; j <= nv; ++j) {
    TColgp_Array1OfPnt row(1, nu);
    for (int i = 1; i <= nu; ++i) row.SetValue(i, s->Pole(i, j));
    rows = rows && collapsed(row);
  }
  for (int i = 1; i <= nu; ++i) {
    TColgp_Array1OfPnt column(1, nv);
    for (int j = 1; j <= nv; ++j) column.SetValue(j, s->Pole(i, j));
    columns = columns && collapsed(column);
  }
  if (rows || columns) {
    *finding = KERNEL_FAULT_DEGENERATE;
    return KERNEL_GEOMETRY_CHECK;
  }
  if (!g1) return 0;
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  constexpr int samples = 7;
  for (int i = 2; i < s->NbUKnots(); ++i) {
    // A crease can only run along a knot line whose multiplicity reaches the degree. It is sampled
    // at seven places across the other direction, both ends included.
    if (s->UMultiplicity(i) < s->UDegree()) continue;
    for (int k = 0; k < samples; ++k) {
      const double v = v0 + (v1 - v0) * k / (samples - 1);
      gp_Pnt p;
      gp_Vec du_left, dv_left, du_right, dv_right;
      s->LocalD1(s->UKnot(i), v, i - 1, i, 1, s->NbVKnots(), p, du_left, dv_left);
      s->LocalD1(s->UKnot(i), v, i, i + 1, 1, s->NbVKnots(), p, du_right, dv_right);
      // The normals of the two sides are compared, not the derivatives, so a jump in speed or a
      // shear within the tangent plane is no crease. Where a normal vanishes, as at a pole, kinked
      // finds nothing.
      if (kinked(du_left.Crossed(dv_left), du_right.Crossed(dv_right))) {
        *finding = KERNEL_FAULT_INVALID_GEOMETRY;
        return KERNEL_GEOMETRY_CHECK;
      }
    }
  }
  for (int i = 2; i < s->NbVKnots(); ++i) {
    // The same test along the other direction: here the spans on either side of a v knot are
    // chosen, while u is sampled.
    if (s->VMultiplicity(i) < s->VDegree()) continue;
    for (int k = 0; k < samples; ++k) {
      const double u = u0 + (u1 - u0) * k / (samples - 1);
      gp_Pnt p;
      gp_Vec du_left, dv_left, du_right, dv_right;
      s->LocalD1(u, s->VKnot(i), 1, s->NbUKnots(), i - 1, i, p, du_left, dv_left);
      s->LocalD1(u, s->VKnot(i), 1, s->NbUKnots(), i, i + 1, p, du_right, dv_right);
      if (kinked(du_left.Crossed(dv_left), du_right.Crossed(dv_right))) {
        *finding = KERNEL_FAULT_INVALID_GEOMETRY;
        return KERNEL_GEOMETRY_CHECK;
      }
    }
  }
  return 0;
}

// The Open CASCADE parameter box of a surface's kernel ranges.
void occt_box(const Store_object& o, const Kernel_surface_ranges& r, double box[4]) {
  // The order is {u low, u high, v low, v high} in Open CASCADE's parameters. Two opposite corners
  // suffice because occt_uv only scales or swaps: a spun surface with kernel u in [0, 1] and v in
  // [0, 6] gives {0, 6, 0, 1}.
  const gp_Pnt2d a = occt_uv(o, r.u[0], r.v[0]), b = occt_uv(o, r.u[1], r.v[1]);
  box[0] = std::min(a.X(), b.X());
  box[1] = std::max(a.X(), b.X());
  box[2] = std::min(a.Y(), b.Y());
  box[3] = std::max(a.Y(), b.Y());
}

}  // namespace

// Checks B-curves, trimmed ones over their trimmed range, and B-surfaces; other types return 0
// without a test. crossing has an effect on curves alone. finding is meaningful only with the
// return value KERNEL_GEOMETRY_CHECK.
int occt_geometry_check(const Store& store, int tag, bool g1, bool crossing, int* finding) {
  try {
    const Store_object* o = store_find(store, tag);
    if (!o) return KERNEL_UNKNOWN_TAG;
    if (kernel_type_class(o->type) == KERNEL_CLASS_CURVE) {
      const Store_object* basis = store_find(store, kernel_basis_curve(store, tag));
      if (basis->type != KT_BCURVE) return 0;
      double range[2];
      bool periodic = false;
      kernel_curve_range(store, tag, range, &periodic);
      return check_bcurve(bcurve_of(*basis), range[0], range[1], g1, crossing, finding);
    }
    if (o->type == KT_BSURFACE)
      return check_bsurface(Handle(Geom_BSplineSurface)::DownCast(occt_surface_of(store, tag)), g1, finding);
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

// Integrates between t0 and t1 on the basis curve's own parameters; a trimmed tag's bounds are not
// applied, so the caller passes the ones it wants. SP curves fail, as occt_curve_of has no form
// for them.
int occt_curve_length(const Store& store, int curve, double t0, double t1, double* length) {
  try {
    Handle(Geom_Curve) c = occt_curve_of(store, curve);
    if (c.IsNull()) return KERNEL_EVALUATION_FAILED;
    GeomAdaptor_Curve adaptor(c);
    *length = GCPnts_AbscissaPoint::Length(adaptor, t0, t1);
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

// Gives the four sides and corners of an open B-surface. The corners go round the loop, but the
// sides keep the surface's increasing parameter: sides 0 and 1 run with the loop, from corners 0
// and 1, while side 2 runs from corner 3 to 2 and side 3 from corner 0 to 3. A caller building a
// loop must reverse the last two.
int occt_bsurface_boundary(const Store& store, int surface, Store_object curves[4], double corners[4][3]) {
  try {
    Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(occt_surface_of(store, surface));
    if (s.IsNull()) return KERNEL_WRONG_CLASS;
    // On a closed surface two opposite sides are the same curve, so there are no four separate
    // sides to return.
    if (s->IsUClosed() || s->IsVClosed()) return KERNEL_NOT_OFFERED;
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    Handle(Geom_BSplineCurve) sides[4] = {
        Handle(Geom_BSplineCurve)::DownCast(s->VIso(v0)), Handle(Geom_BSplineCurve)::DownCast(s->UIso(u1)),
        Handle(Geom_BSplineCurve)::DownCast(s->VIso(v1)), Handle(Geom_BSplineCurve)::DownCast(s->UIso(u0))};
    for (int k = 0; k < 4; ++k) {
      if (sides[k].IsNull()) return KERNEL_EVALUATION_FAILED;
      TColgp_Array1OfPnt poles(1, sides[k]->NbPoles());
      sides[k]->Poles(poles);
      // A side shrunk to a point would make an edge without length. Sides already written to
      // curves stay there when the call ends here, so the outputs count only on a return of 0.
      if (collapsed(poles)) return KERNEL_NOT_OFFERED;
      curves[k] = occt_bcurve_record(sides[k]);
    }
    const gp_Pnt c[4] = {s->Value(u0, v0), s->Value(u1, v0), s->Value(u1, v1), s->Value(u0, v1)};
    for (int k = 0; k < 4; ++k) {
      corners[k][0] = c[k].X();
      corners[k][1] = c[k].Y();
      corners[k][2] = c[k].Z();
    }
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

namespace {

// The nearest point of a surface over its ranges to points, the surface,
// its parameter box, the box's sides and the projections onto them made
// once for all of them (each point's projection starts afresh).  With
// `line_sides`, a side that is a line is projected by the line's own
// extremum and the same test of its parameter against the side's ends
// that the curve projection applies to it, and a plane by the plane's
// with the surface projection's test of its box: the same feet, without
// the lists the curve and surface projections take from the heap at each
// point.
class Surface_projector {
 public:
  // After construction ok() has to be asked first: when it is false neither the box nor the
  // projections are set up, and project must not be called.
  Surface_projector(const Store& store, int surface, bool line_sides = false) {
    o_ = store_find(store, surface);
    s_ = occt_surface_of(store, surface);
    Kernel_surface_ranges ranges;
    ok_ = o_ && !s_.IsNull() && kernel_surface_ranges(store, surface, &ranges) == 0;
    if (!ok_) return;
    occt_box(*o_, ranges, box_);
    for (int side = 0; side < 4; ++side) {
      const bool along_u = side < 2;  // a side at fixed v, running along u
      // Sides 0 and 1 lie at the low and high v, box_[2] and box_[3]; sides 2 and 3 at the low and
      // high u, box_[0] and box_[1]. project repeats this numbering, so the two have to stay
      // alike.
      const double fixed = box_[along_u ? 2 + side : side - 2];
      const Handle(Geom_Curve) iso = along_u ? s_->VIso(fixed) : s_->UIso(fixed);
      const double a = box_[along_u ? 0 : 2], b = box_[along_u ? 1 : 3];
      if (line_sides && !iso.IsNull() && iso->DynamicType() == STANDARD_TYPE(Geom_Line)) {
        line_[side] = Handle(Geom_Line)::DownCast(iso)->Lin();
        // Turns the 3D confusion distance into a step of the side's parameter, the slack by which
        // a foot may lie past the side's ends in project.
        line_resolution_[side] = GeomAdaptor_Curve(iso, a, b).Resolution(Precision::Confusion());
        is_line_[side] = true;
        continue;
      }
      on_side_[side].Init(iso, a, b);
    }
    if (line_sides && s_->DynamicType() == STANDARD_TYPE(Geom_Plane)) {
      plane_ = Handle(Geom_Plane)::DownCast(s_)->Pln();
      is_plane_ = true;
      return;
    }
    inside_.Init(s_, box_[0], box_[1], box_[2], box_[3]);
  }
  bool ok() const { return ok_; }
  // The kernel parameters of the point's nearest point and the distance.
  void project(const double point[3], double* u, double* v, double* distance) {
    // The nearest point over a box is a foot inside it, a foot on one of its sides, or a corner.
    // All three kinds are gathered and compared by their real distance in space; the corners are
    // measured on each call, so there is an answer even when no projection finds a foot.
    const gp_Pnt p = point_at(point);
    double best = 1e300, bu = box_[0], bv = box_[2];
    auto consider = [&](double cu, double cv) {
      const double d = s_->Value(cu, cv).Distance(p);
      if (d < best) {
        best = d;
        bu = cu;
        bv = cv;
      }
    };
    if (is_plane_) {
      // The plane's own extremum, and the test of its feet against the box
      // that the surface projection applies.
      Extrema_ExtPElS on_plane;
      on_plane.Perform(p, plane_, Precision::Confusion());
      if (on_plane.IsDone())
        for (int i = 1; i <= on_plane.NbExt(); ++i) {
          double cu, cv;
          on_plane.Point(i).Parameter(cu, cv);
          const double slack = Precision::PConfusion();
          if (box_[0] - cu <= slack && cu - box_[1] <= slack && box_[2] - cv <= slack && cv - box_[3] <= slack)
            consider(cu, cv);
        }
    } else {
      inside_.Perform(p);
      for (int i = 1; i <= inside_.NbPoints(); ++i) {
        double cu, cv;
        inside_.Parameters(i, cu, cv);
        consider(cu, cv);
      }
    }
    // The sides of the box: iso curves projected, and the corners.
    for (int side = 0; side < 4; ++side) {
      const bool along_u = side < 2;
      const double fixed = box_[along_u ? 2 + side : side - 2];
      const double a = box_[along_u ? 0 : 2], b = box_[along_u ? 1 : 3];
      // Both ends of the side are candidates in their own right, since a side need not have a
      // perpendicular foot. Each corner is thus measured twice, which changes nothing because a
      // tie does not replace the best.
      consider(along_u ? a : fixed, along_u ? fixed : a);
      consider(along_u ? b : fixed, along_u ? fixed : b);
      if (is_line_[side]) {
        Extrema_ExtPElC on_line;
        on_line.Perform(p, line_[side], Precision::Confusion(), a, b);
        // Leaving this side out is enough on failure: its two ends have been considered already.
        if (!on_line.IsDone()) continue;
        const double slack = line_resolution_[side];
        for (int i = 1; i <= on_line.NbExt(); ++i) {
          const double t = on_line.Point(i).Parameter();
          if (t >= a - slack && t <= b + slack) consider(along_u ? t : fixed, along_u ? fixed : t);
        }
        continue;
      }
      GeomAPI_ProjectPointOnCurve& on_side = on_side_[side];
      on_side.Perform(p);
      for (int i = 1; i <= on_side.NbPoints(); ++i) {
        const double t = on_side.Parameter(i);
        consider(along_u ? t : fixed, along_u ? fixed : t);
      }
    }
    // The search ran in Open CASCADE's parameters; the caller gets the kernel's.
    const gp_Pnt2d k = kernel_uv(*o_, bu, bv);
    *u = k.X();
    *v = k.Y();
    *distance = best;
  }

 private:
  // Borrowed from the store, not owned. project reads the record through kernel_uv on each call,
  // so it has to stay in place for as long as the projector is used.
  const Store_object* o_ = nullptr;
  Handle(Geom_Surface) s_;
  GeomAPI_ProjectPointOnSurf inside_;
  GeomAPI_ProjectPointOnCurve on_side_[4];
  gp_Pln plane_;
  bool is_plane_ = false;
  gp_Lin line_[4];
  double line_resolution_[4] = {0, 0, 0, 0};
  bool is_line_[4] = {false, false, false, false};
  double box_[4] = {0, 0, 0, 0};
  bool ok_ = false;
};

}  // namespace

// For a single point: the projector is built, used once and dropped. Many points on one surface
// are cheaper through Occt_surface_projections, which keeps it.
int occt_surface_parameters(const Store& store, int surface, const double point[3], double* u, double* v,
                            double* distance) {
  try {
    Surface_projector projector(store, surface);
    if (!projector.ok()) return KERNEL_EVALUATION_FAILED;
    projector.project(point, u, v, distance);
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

// One kept surface: its projector, built with line_sides on, its tag, needed to take it out of
// where_ when its slot is reused, and the clock value of its last use.
struct Occt_surface_projections::Kept {
  Kept(const Store& store, int tag) : surface(tag), projector(store, tag, true) {}
  int surface;
  long long used = 0;
  Surface_projector projector;
};

Occt_surface_projections::Occt_surface_projections(const Store& store) : store_(store) {}

// Defined here, where Kept is a complete type, because deleting what the unique_ptr entries point
// to requires that.
Occt_surface_projections::~Occt_surface_projections() = default;

// Measures n points against one surface, reusing its projector from earlier calls. A kept
// projector holds the geometry as it was when first built and is not compared with the store
// again, so the records must not change while this object is in use. On failure some distances may
// already be written.
int Occt_surface_projections::distances(int surface, int n, const double* points, double* distances) {
  // Room for the surfaces of a few rows of faces of a sheet walked row by
  // row; past it the least lately used goes.
  constexpr std::size_t KEPT = 256;
  // An index equal to the size means that the surface is not kept; the handler at the end relies
  // on this to tell a failed construction from a failed projection.
  std::size_t at = kept_.size();
  if (const auto known = where_.find(surface); known != where_.end()) at = known->second;
  try {
    if (at == kept_.size()) {
      auto made = std::make_unique<Kept>(store_, surface);
      // Refused before anything is stored, so a surface without a projector neither takes a slot
      // nor pushes another out.
      if (!made->projector.ok()) return KERNEL_EVALUATION_FAILED;
      if (kept_.size() < KEPT) {
        kept_.push_back(std::move(made));
      } else {
        at = 0;
        for (std::size_t k = 1; k < kept_.size(); ++k)
          if (kept_[k]->used < kept_[at]->used) at = k;
        // The outgoing tag is read from the slot, so its entry has to go before the slot is
        // overwritten; otherwise where_ would lead the old tag to the new surface.
        where_.erase(kept_[at]->surface);
        kept_[at] = std::move(made);
      }
      where_[surface] = at;
    }
    Kept& k = *kept_[at];
    // The clock grows by one on each call that reaches this point, so the smallest value marks the
    // surface unused for longest.
    k.used = ++clock_;
    for (int i = 0; i < n; ++i) {
      double u = 0, v = 0;
      k.projector.project(points + 3 * static_cast<std::size_t>(i), &u, &v, &distances[i]);
    }
    return 0;
  } catch (const Standard_Failure&) {
    // A projection that failed part way is not kept: the last kept takes
    // its place.
    if (at < kept_.size()) {
      where_.erase(kept_[at]->surface);
      // Keeps the list without gaps. With five kept and slot 1 failed, the entry of slot 4 moves
      // to slot 1, where_ is pointed at its new place, and the last slot is dropped. When the
      // failed one is itself the last, dropping it is enough.
      if (at + 1 < kept_.size()) {
        kept_[at] = std::move(kept_.back());
        where_[kept_[at]->surface] = at;
      }
      kept_.pop_back();
    }
    return KERNEL_EVALUATION_FAILED;
  }
}
