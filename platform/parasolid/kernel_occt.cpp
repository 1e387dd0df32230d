// The kernel's curve and surface records as Open CASCADE Geom objects, for
// evaluation, inversion and the ruled surface between two curves.  Each
// call builds the objects afresh from the records; no Open CASCADE object
// outlives it.
#include "platform/parasolid/kernel_occt.h"

#include <Adaptor3d_CurveOnSurface.hxx>
#include <Extrema_ExtPC.hxx>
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

#include <cmath>
#include <vector>

#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_records.h"

namespace {

gp_Pnt point_at(const double* v) { return gp_Pnt(v[0], v[1], v[2]); }
gp_Dir dir_at(const double* v) { return gp_Dir(v[0], v[1], v[2]); }
gp_Ax3 frame_at(const std::vector<double>& r) { return gp_Ax3(point_at(r.data()), dir_at(r.data() + 3), dir_at(r.data() + 6)); }

// A full knot vector as its distinct values and their multiplicities.
void knots_and_mults(const std::vector<double>& knots, Handle(TColStd_HArray1OfReal)& values,
                     Handle(TColStd_HArray1OfInteger)& mults) {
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
  values = new TColStd_HArray1OfReal(1, static_cast<int>(v.size()));
  mults = new TColStd_HArray1OfInteger(1, static_cast<int>(m.size()));
  for (std::size_t i = 0; i < v.size(); ++i) {
    values->SetValue(static_cast<int>(i) + 1, v[i]);
    mults->SetValue(static_cast<int>(i) + 1, m[i]);
  }
}

Handle(Geom_BSplineCurve) bcurve_of(const Store_object& o) {
  const std::vector<int>& head = o.properties[0].ints;
  const int dimension = head[0], order = head[1], n = head[2];
  const std::vector<double>& poles = o.properties[1].reals;
  TColgp_Array1OfPnt points(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    const double* p = poles.data() + static_cast<std::size_t>(i) * dimension;
    points.SetValue(i + 1, point_at(p));
    weights.SetValue(i + 1, dimension == 4 ? p[3] : 1.0);
  }
  Handle(TColStd_HArray1OfReal) knots;
  Handle(TColStd_HArray1OfInteger) mults;
  knots_and_mults(o.properties[2].reals, knots, mults);
  if (dimension == 4) return new Geom_BSplineCurve(points, weights, knots->Array1(), mults->Array1(), order - 1);
  return new Geom_BSplineCurve(points, knots->Array1(), mults->Array1(), order - 1);
}

// A 3D curve record (a trimmed curve: its basis) as a Geom curve; null for
// an SP curve or no curve.
Handle(Geom_Curve) curve_of(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  if (!o) return nullptr;
  const std::vector<double>& r = o->properties[0].reals;
  switch (o->type) {
    case KT_LINE: return new Geom_Line(point_at(r.data()), dir_at(r.data() + 3));
    case KT_CIRCLE: return new Geom_Circle(gp_Ax2(point_at(r.data()), dir_at(r.data() + 3), dir_at(r.data() + 6)), r[9]);
    case KT_ELLIPSE:
      return new Geom_Ellipse(gp_Ax2(point_at(r.data()), dir_at(r.data() + 3), dir_at(r.data() + 6)), r[9], r[10]);
    case KT_BCURVE: return bcurve_of(*o);
    case KT_TRIMMED: return curve_of(store, o->properties[0].ints[0]);
    default: return nullptr;
  }
}

Handle(Geom_Surface) surface_of(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  if (!o) return nullptr;
  const std::vector<double>& r = o->properties[0].reals;
  switch (o->type) {
    case KT_PLANE: return new Geom_Plane(frame_at(r));
    case KT_CYLINDER: return new Geom_CylindricalSurface(frame_at(r), r[9]);
    case KT_CONE: return new Geom_ConicalSurface(frame_at(r), -r[10], r[9]);
    case KT_SPHERE: return new Geom_SphericalSurface(frame_at(r), r[9]);
    case KT_TORUS: return new Geom_ToroidalSurface(frame_at(r), r[9], r[10]);
    case KT_BSURFACE: {
      const std::vector<int>& head = o->properties[0].ints;
      const int dimension = head[0], nu = head[3], nv = head[4];
      const std::vector<double>& poles = o->properties[1].reals;
      TColgp_Array2OfPnt points(1, nu, 1, nv);
      TColStd_Array2OfReal weights(1, nu, 1, nv);
      for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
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
      Handle(Geom_Curve) generator = curve_of(store, o->properties[0].ints[0]);
      if (generator.IsNull()) return nullptr;
      return new Geom_SurfaceOfLinearExtrusion(generator, dir_at(o->properties[1].reals.data()));
    }
    case KT_SPUN: {
      Handle(Geom_Curve) generator = curve_of(store, o->properties[0].ints[0]);
      if (generator.IsNull()) return nullptr;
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
  if (surface.type == KT_CONE) return gp_Pnt2d(u, v / std::cos(surface.properties[0].reals[10]));
  if (surface.type == KT_SPUN) return gp_Pnt2d(v, u);
  return gp_Pnt2d(u, v);
}

// An SP curve's parameter curve in Open CASCADE's (u, v) of its surface
// (a linear map of the control points, exact for the B-curve).
Handle(Geom2d_BSplineCurve) uv_curve_of(const Store_object& sp, const Store_object& surface) {
  const std::vector<int>& head = sp.properties[1].ints;
  const int dimension = head[0], order = head[1], n = head[2];
  const std::vector<double>& poles = sp.properties[2].reals;
  TColgp_Array1OfPnt2d points(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    const double* p = poles.data() + static_cast<std::size_t>(i) * dimension;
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
  double best = curve.Value(first).Distance(p);
  double at = first;
  const double end = curve.Value(last).Distance(p);
  if (end < best) {
    best = end;
    at = last;
  }
  Extrema_ExtPC extrema(p, curve, first, last, 1e-12);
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

// A curve as a bounded, non-periodic B-curve over its range.
Handle(Geom_BSplineCurve) bounded_bspline(const Store& store, int tag) {
  const Store_object* o = store_find(store, tag);
  Handle(Geom_Curve) curve = curve_of(store, tag);
  if (!o || curve.IsNull()) return nullptr;
  double range[2];
  bool periodic = false;
  if (kernel_curve_range(store, tag, range, &periodic) != 0) return nullptr;
  Handle(Geom_BSplineCurve) b;
  if (o->type == KT_BCURVE) b = Handle(Geom_BSplineCurve)::DownCast(curve->Copy());
  else b = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, range[0], range[1]));
  if (!b.IsNull() && b->IsPeriodic()) b->SetNotPeriodic();
  return b;
}

}  // namespace

int occt_curve_point(const Store& store, int tag, double t, double point[3]) {
  try {
    const Store_object* o = store_find(store, tag);
    if (!o) return KERNEL_UNKNOWN_TAG;
    const int basis = kernel_basis_curve(store, tag);
    const Store_object* b = store_find(store, basis);
    gp_Pnt p;
    if (b->type == KT_SPCURVE) {
      const int surface_tag = b->properties[0].ints[0];
      const Store_object* surface = store_find(store, surface_tag);
      Handle(Geom_Surface) s = surface_of(store, surface_tag);
      if (s.IsNull()) return KERNEL_EVALUATION_FAILED;
      const gp_Pnt2d uv = uv_curve_of(*b, *surface)->Value(t);
      p = s->Value(uv.X(), uv.Y());
    } else {
      Handle(Geom_Curve) c = curve_of(store, basis);
      if (c.IsNull()) return KERNEL_EVALUATION_FAILED;
      p = c->Value(t);
    }
    point[0] = p.X();
    point[1] = p.Y();
    point[2] = p.Z();
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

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
      Handle(Geom_Surface) s = surface_of(store, surface_tag);
      if (s.IsNull()) return KERNEL_EVALUATION_FAILED;
      Handle(Geom2dAdaptor_Curve) uv = new Geom2dAdaptor_Curve(uv_curve_of(*b, *store_find(store, surface_tag)));
      Handle(GeomAdaptor_Surface) surface = new GeomAdaptor_Surface(s);
      Adaptor3d_CurveOnSurface on_surface(uv, surface);
      nearest(on_surface, p, range[0], range[1], t, distance);
      return 0;
    }
    Handle(Geom_Curve) c = curve_of(store, basis);
    if (c.IsNull()) return KERNEL_EVALUATION_FAILED;
    GeomAdaptor_Curve adaptor(c, range[0], range[1]);
    nearest(adaptor, p, range[0], range[1], t, distance);
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

int occt_surface_point(const Store& store, int tag, double u, double v, double point[3]) {
  try {
    const Store_object* o = store_find(store, tag);
    if (!o) return KERNEL_UNKNOWN_TAG;
    Handle(Geom_Surface) s = surface_of(store, tag);
    if (s.IsNull()) return KERNEL_EVALUATION_FAILED;
    const gp_Pnt2d uv = occt_uv(*o, u, v);
    const gp_Pnt p = s->Value(uv.X(), uv.Y());
    point[0] = p.X();
    point[1] = p.Y();
    point[2] = p.Z();
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}

int occt_ruled_surface(const Store& store, int first, int second, Store_object* surface) {
  try {
    Handle(Geom_BSplineCurve) c1 = bounded_bspline(store, first);
    Handle(Geom_BSplineCurve) c2 = bounded_bspline(store, second);
    if (c1.IsNull() || c2.IsNull()) return KERNEL_EVALUATION_FAILED;
    GeomFill_Profiler profiler;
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
    bool rational = false;
    for (int k = 0; k < 2; ++k) {
      profiler.Poles(k + 1, poles[k]);
      profiler.Weights(k + 1, weights[k]);
      for (int i = 1; i <= n; ++i)
        if (weights[k].Value(i) != 1.0) rational = true;
    }
    const int dimension = rational ? 4 : 3;
    Store_object o;
    o.type = KT_BSURFACE;
    o.properties.resize(4);
    o.properties[0].kind = Store_kind::ints;
    o.properties[0].ints = {dimension, degree + 1, 2, n, 2};
    for (int p = 1; p < 4; ++p) o.properties[p].kind = Store_kind::reals;
    std::vector<double>& points = o.properties[1].reals;
    for (int k = 0; k < 2; ++k)
      for (int i = 1; i <= n; ++i) {
        const gp_Pnt& p = poles[k].Value(i);
        points.insert(points.end(), {p.X(), p.Y(), p.Z()});
        if (rational) points.push_back(weights[k].Value(i));
      }
    for (int i = knots.Lower(); i <= knots.Upper(); ++i)
      for (int m = 0; m < mults.Value(i); ++m) o.properties[2].reals.push_back(knots.Value(i));
    o.properties[3].reals = {0.0, 0.0, 1.0, 1.0};
    *surface = std::move(o);
    return 0;
  } catch (const Standard_Failure&) {
    return KERNEL_EVALUATION_FAILED;
  }
}
