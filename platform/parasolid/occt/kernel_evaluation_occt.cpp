// PK_CURVE_eval, PK_SURF_eval and the interpolating B-curve through Open
// CASCADE's Geom objects of the kernel's records.
#include "platform/parasolid/api/kernel_evaluation.h"

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/parasolid/occt/kernel_occt_objects.h"

namespace {

void put(double* at, const gp_XYZ& v) {
  at[0] = v.X();
  at[1] = v.Y();
  at[2] = v.Z();
}

// The Geom objects of the records evaluated, kept while the store's edit
// stamp stays (a record and what it links to unchanged): a caller walking
// along a curve or over a surface evaluates one record many times, and
// making its B-spline anew each time cost more than the evaluations.
template <class Made>
class Kept_geometry {
 public:
  template <class Make>
  Made of(const Store& store, int tag, Make make) {
    // A store never stamped (a fresh one) is not told apart from another.
    if (store.edit_stamp == 0) return make(store, tag);
    if (store_ != &store || stamp_ != store.edit_stamp) {
      made_.clear();
      store_ = &store;
      stamp_ = store.edit_stamp;
    }
    auto it = made_.find(tag);
    if (it != made_.end()) return it->second;
    Made m = make(store, tag);
    if (!m.IsNull()) made_.emplace(tag, m);
    return m;
  }

 private:
  const Store* store_ = nullptr;
  long long stamp_ = 0;
  std::unordered_map<int, Made> made_;
};

Kept_geometry<Handle(Geom_Curve)> kept_curves;
Kept_geometry<Handle(Geom_Surface)> kept_surfaces;

}  // namespace

int PK_CURVE_eval(int curve, double t, int n_derivs, double* p) {
  const char* routine = "PK_CURVE_eval";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!p) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  if (n_derivs < 0 || n_derivs > 3 || !std::isfinite(t)) return kernel_result(routine, KERNEL_BAD_VALUE);
  const Store_object* o = nullptr;
  if (const int code = kernel_lookup_class(&curve, KERNEL_CLASS_CURVE, &o); code != 0)
    return kernel_result(routine, code);
  const Store& store = kernel_session().store;
  const Store_object* basis = store_find(store, kernel_basis_curve(store, curve));
  if (!basis) return kernel_result(routine, KERNEL_EVALUATION_FAILED);
  if (basis->type == KT_SPCURVE) return kernel_result(routine, occt_spcurve_eval(store, curve, t, n_derivs, p));
  try {
    Handle(Geom_Curve) c = kept_curves.of(store, curve, occt_curve_of);
    if (c.IsNull()) return kernel_result(routine, KERNEL_EVALUATION_FAILED);
    put(p, c->Value(t).XYZ());
    for (int k = 1; k <= n_derivs; ++k) put(p + 3 * k, c->DN(t, k).XYZ());
  } catch (const Standard_Failure&) {
    return kernel_result(routine, KERNEL_EVALUATION_FAILED);
  }
  return kernel_result(routine, 0);
}

int PK_SURF_eval(int surface, const double uv[2], int n_u_derivs, int n_v_derivs, int triangular, double* p) {
  const char* routine = "PK_SURF_eval";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!p || !uv) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  if (n_u_derivs < 0 || n_u_derivs > 3 || n_v_derivs < 0 || n_v_derivs > 3 || !std::isfinite(uv[0]) ||
      !std::isfinite(uv[1]))
    return kernel_result(routine, KERNEL_BAD_VALUE);
  const Store_object* o = nullptr;
  if (const int code = kernel_lookup_class(&surface, KERNEL_CLASS_SURFACE, &o); code != 0)
    return kernel_result(routine, code);
  const Store& store = kernel_session().store;
  try {
    Handle(Geom_Surface) s = kept_surfaces.of(store, surface, occt_surface_of);
    if (s.IsNull()) return kernel_result(routine, KERNEL_EVALUATION_FAILED);
    // The kernel's (u, v) against Open CASCADE's: a cone's v is the
    // height (Open CASCADE's v times the cosine of the angle), a spun
    // surface has them the other way round.
    const gp_Pnt2d at = occt_uv(*o, uv[0], uv[1]);
    const bool swapped = o->type == KT_SPUN;
    const double v_factor = o->type == KT_CONE ? 1.0 / std::cos(o->properties[0].reals[10]) : 1.0;
    const int top = std::max(n_u_derivs, n_v_derivs);
    // Orders up to 3 from D3 (Open CASCADE's DN of a cone leaves out the
    // axis part of the first derivative along the rule), higher ones
    // from DN.
    gp_Pnt point;
    gp_Vec d[4][4];
    s->D3(at.X(), at.Y(), point, d[1][0], d[0][1], d[2][0], d[0][2], d[1][1], d[3][0], d[0][3], d[2][1], d[1][2]);
    for (int i = 0; i <= n_u_derivs; ++i)
      for (int j = 0; j <= n_v_derivs; ++j) {
        double* out = p + 3 * (i * (n_v_derivs + 1) + j);
        const int ou = swapped ? j : i, ov = swapped ? i : j;
        if (triangular && i + j > top) {
          put(out, gp_XYZ(0, 0, 0));
        } else if (i + j == 0) {
          put(out, point.XYZ());
        } else if (i + j <= 3) {
          put(out, d[ou][ov].XYZ() * std::pow(v_factor, j));
        } else {
          put(out, s->DN(at.X(), at.Y(), ou, ov).XYZ() * std::pow(v_factor, j));
        }
      }
  } catch (const Standard_Failure&) {
    return kernel_result(routine, KERNEL_EVALUATION_FAILED);
  }
  return kernel_result(routine, 0);
}

int kernel_interpolating_bcurve(int n, const double* points, const double* parameters, int* order,
                                std::vector<double>* poles, std::vector<double>* knots) {
  const char* routine = "kernel_interpolating_bcurve";
  if (const int fault = kernel_enter_pk(routine)) return fault;
  if (!points || !parameters || !order || !poles || !knots) return kernel_result(routine, KERNEL_NULL_ARGUMENT);
  if (n < 2) return kernel_result(routine, KERNEL_BAD_VALUE);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(points[3 * i + k])) return kernel_result(routine, KERNEL_BAD_VALUE);
    if (!std::isfinite(parameters[i]) || (i > 0 && !(parameters[i] > parameters[i - 1])))
      return kernel_result(routine, KERNEL_BAD_VALUE);
  }
  try {
    Handle(TColgp_HArray1OfPnt) through = new TColgp_HArray1OfPnt(1, n);
    Handle(TColStd_HArray1OfReal) at = new TColStd_HArray1OfReal(1, n);
    for (int i = 0; i < n; ++i) {
      through->SetValue(i + 1, gp_Pnt(points[3 * i], points[3 * i + 1], points[3 * i + 2]));
      at->SetValue(i + 1, parameters[i]);
    }
    // Points closer than Open CASCADE's own confusion still count.
    GeomAPI_Interpolate interpolation(through, at, Standard_False, 0.0);
    interpolation.Perform();
    if (!interpolation.IsDone()) return kernel_result(routine, KERNEL_EVALUATION_FAILED);
    Handle(Geom_BSplineCurve) c = interpolation.Curve();
    *order = c->Degree() + 1;
    poles->clear();
    for (int i = 1; i <= c->NbPoles(); ++i) {
      const gp_Pnt q = c->Pole(i);
      poles->insert(poles->end(), {q.X(), q.Y(), q.Z()});
    }
    knots->clear();
    for (int i = 1; i <= c->NbKnots(); ++i) knots->insert(knots->end(), c->Multiplicity(i), c->Knot(i));
  } catch (const Standard_Failure&) {
    return kernel_result(routine, KERNEL_EVALUATION_FAILED);
  }
  return kernel_result(routine, 0);
}
