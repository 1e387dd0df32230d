// Test-only conversion of the model's surfaces to Open CASCADE.
#include "tests/support/geometry/occt_surfaces.h"

#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/curves.h"
#include "math/knots.h"

namespace occt_surfaces {
namespace {

gp_Pnt pnt(const double* p) { return gp_Pnt(p[0], p[1], p[2]); }
gp_Dir dir(const double* p) { return gp_Dir(p[0], p[1], p[2]); }

// Distinct knots and multiplicities of the full clamped vector made from the
// model's stored knots (one more at each end).
void full_knots(const std::vector<double>& stored, TColStd_Array1OfReal*& k,
                TColStd_Array1OfInteger*& m) {
  std::vector<double> vals;
  std::vector<int> mults;
  const double tol = 1e-12 * (stored.back() - stored.front() + 1);
  for (double x : stored) {
    if (!vals.empty() && x - vals.back() <= tol) {
      ++mults.back();
    } else {
      vals.push_back(x);
      mults.push_back(1);
    }
  }
  ++mults.front();
  ++mults.back();
  k = new TColStd_Array1OfReal(1, static_cast<int>(vals.size()));
  m = new TColStd_Array1OfInteger(1, static_cast<int>(vals.size()));
  for (size_t i = 0; i < vals.size(); ++i) {
    k->SetValue(static_cast<int>(i) + 1, vals[i]);
    m->SetValue(static_cast<int>(i) + 1, mults[i]);
  }
}

std::vector<double> stored_knots(char form, int n, int p, const double* knots) {
  const int m = n + p - 1;
  std::vector<double> k(m);
  if (form == 'n' && knots)
    k.assign(knots, knots + m);
  else
    make_uniform_knots(p, m, k.data());
  return k;
}

Handle(Geom_Curve) curve_of(const GENERATOR* g, const double shift[3]) {
  if (!g || !g->gen_entity) return nullptr;
  if (g->gen_type == GCO_STRING) {
    const auto* s = static_cast<const STRING*>(g->gen_entity);
    if (s->nsections != 1 || s->sections[0].npoints != 2) return nullptr;
    TColgp_Array1OfPnt poles(1, 2);
    for (int i = 0; i < 2; ++i) {
      const GCO_XYZ& q = s->sections[0].points[i];
      poles.SetValue(i + 1, gp_Pnt(q.x + shift[0], q.y + shift[1], q.z + shift[2]));
    }
    TColStd_Array1OfReal k(1, 2);
    TColStd_Array1OfInteger m(1, 2);
    k.SetValue(1, 0), k.SetValue(2, 1), m.SetValue(1, 2), m.SetValue(2, 2);
    return new Geom_BSplineCurve(poles, k, m, 1);
  }
  if (g->gen_type == GCO_CONIC) {
    const auto* c = static_cast<const CONIC*>(g->gen_entity);
    if (c->type != 'a') return nullptr;
    const double v[3] = {c->vertex.x, c->vertex.y, c->vertex.z};
    double centre[3], x[3], z[3];
    for (int r = 0; r < 3; ++r) {
      centre[r] = c->orient[r][0] * v[0] + c->orient[r][1] * v[1] + c->orient[r][2] * v[2] +
                  shift[r];
      x[r] = c->orient[r][0];
      z[r] = c->orient[r][2];
    }
    return new Geom_Circle(gp_Ax2(pnt(centre), dir(z), dir(x)), c->hmajor);
  }
  if (g->gen_type == GCO_PCURVE) {
    const auto* c = static_cast<const PCURVE*>(g->gen_entity);
    const int n = c->npoints, p = c->degree;
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal w(1, n);
    for (int i = 0; i < n; ++i) {
      poles.SetValue(i + 1, gp_Pnt(c->poles[i][0] + c->origin[0] + shift[0],
                                   c->poles[i][1] + c->origin[1] + shift[1],
                                   c->poles[i][2] + c->origin[2] + shift[2]));
      w.SetValue(i + 1, c->rational ? c->poles[i][3] : 1.0);
    }
    TColStd_Array1OfReal* k = nullptr;
    TColStd_Array1OfInteger* m = nullptr;
    full_knots(stored_knots(c->form, n, p, c->knots), k, m);
    Handle(Geom_Curve) curve = new Geom_BSplineCurve(poles, w, *k, *m, p);
    delete k;
    delete m;
    return curve;
  }
  return nullptr;
}

}  // namespace

Occt_surface to_occt(int type, const void* record) {
  Occt_surface out;
  switch (type) {
    case GCO_PLANE: {
      const auto* p = static_cast<const PLANE*>(record);
      const gp_Dir u = dir(p->uvec), v = dir(p->vvec);
      out.surface = new Geom_Plane(gp_Ax3(pnt(p->org), u.Crossed(v), u));
      break;
    }
    case GCO_CYLINDER:
    case GCO_SPHERE: {
      const auto* c = static_cast<const CYLINDER*>(record);
      const gp_Ax3 ax(pnt(c->centre_point), dir(c->centre_vector), dir(c->ref_axis));
      if (type == GCO_CYLINDER)
        out.surface = new Geom_CylindricalSurface(ax, c->radius);
      else
        out.surface = new Geom_SphericalSurface(ax, c->radius);
      out.swapped = true;
      break;
    }
    case GCO_CONE: {
      const auto* c = static_cast<const CONE*>(record);
      out.surface = new Geom_ConicalSurface(
          gp_Ax3(pnt(c->centre_point), dir(c->centre_vector), dir(c->ref_axis)), c->angle,
          c->radius);
      out.swapped = true;
      break;
    }
    case GCO_TORUS: {
      const auto* t = static_cast<const TORUS*>(record);
      out.surface = new Geom_ToroidalSurface(
          gp_Ax3(pnt(t->centre_point), dir(t->centre_vector), dir(t->ref_axis)), t->major_radius,
          t->minor_radius);
      out.swapped = true;
      break;
    }
    case GCO_SREVOLUTION: {
      const auto* s = static_cast<const SREVOLUTION*>(record);
      const double zero[3] = {0, 0, 0};
      Handle(Geom_Curve) g = curve_of(s->generator, zero);
      if (g.IsNull()) break;
      const GCO_XYZ& a = s->axis->sections[0].points[0];
      const GCO_XYZ& b = s->axis->sections[0].points[1];
      out.surface = new Geom_SurfaceOfRevolution(
          g, gp_Ax1(gp_Pnt(a.x, a.y, a.z), gp_Dir(b.x - a.x, b.y - a.y, b.z - a.z)));
      out.swapped = true;
      break;
    }
    case GCO_TCYLINDER: {
      const auto* s = static_cast<const TCYLINDER*>(record);
      const auto* d = static_cast<const STRING*>(s->directrix->gen_entity);
      const GCO_XYZ& a = d->sections[0].points[0];
      const GCO_XYZ& b = d->sections[0].points[1];
      const double shift[3] = {a.x, a.y, a.z};
      Handle(Geom_Curve) g = curve_of(s->generator, shift);
      if (g.IsNull()) break;
      const gp_Vec dv(b.x - a.x, b.y - a.y, b.z - a.z);
      out.surface = new Geom_SurfaceOfLinearExtrusion(g, gp_Dir(dv));
      out.v_scale = dv.Magnitude() / (s->high_bound - s->low_bound);
      out.v_offset = s->low_bound;
      break;
    }
    case GCO_PSURFACE: {
      const auto* s = static_cast<const PSURFACE*>(record);
      const int nc = s->ncols, nr = s->nrows;
      TColgp_Array2OfPnt poles(1, nc, 1, nr);
      TColStd_Array2OfReal w(1, nc, 1, nr);
      for (int j = 0; j < nr; ++j)
        for (int i = 0; i < nc; ++i) {
          const double* q = s->rows[j][i];
          poles.SetValue(i + 1, j + 1,
                         gp_Pnt(q[0] + s->origin[0], q[1] + s->origin[1], q[2] + s->origin[2]));
          w.SetValue(i + 1, j + 1, s->rational ? q[3] : 1.0);
        }
      TColStd_Array1OfReal *uk = nullptr, *vk = nullptr;
      TColStd_Array1OfInteger *um = nullptr, *vm = nullptr;
      full_knots(stored_knots(s->form, nc, s->degree_u, s->uknots), uk, um);
      full_knots(stored_knots(s->form, nr, s->degree_v, s->vknots), vk, vm);
      out.surface =
          new Geom_BSplineSurface(poles, w, *uk, *vk, *um, *vm, s->degree_u, s->degree_v);
      delete uk;
      delete vk;
      delete um;
      delete vm;
      break;
    }
    default:
      break;
  }
  return out;
}

void to_occt_params(const Occt_surface& s, double u, double v, double* U, double* V) {
  if (s.swapped) {
    *U = v, *V = u;
  } else {
    *U = u, *V = s.v_scale * (v - s.v_offset);
  }
}

void from_occt_params(const Occt_surface& s, double U, double V, double* u, double* v) {
  if (s.swapped) {
    *u = V, *v = U;
  } else {
    *u = U, *v = V / s.v_scale + s.v_offset;
  }
}

}  // namespace occt_surfaces
