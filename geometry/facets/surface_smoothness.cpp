// Surface smoothness by knot multiplicities, and triangle normals.
#include "geometry/facets/surface_smoothness.h"

#include "gco/records/curves.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/facets/facet_support.h"
#include "math/vectors.h"

namespace {

// True when an interior distinct knot (cached or computed) has the
// multiplicity `degree`.
bool creased(const double* knots, int count, int degree, int cached_n, const double* cached_values,
             const int* cached_mults) {
  // Cached arrays are used only when both are present; otherwise both are recomputed from the raw
  // knots, so values and multiplicities always come from one source.
  int n = cached_n;
  const int* mults = cached_mults;
  double* values = nullptr;
  int* own_mults = nullptr;
  if (!cached_values || !cached_mults) {
    // Without a usable knot vector nothing can be shown to be creased, so the curve or direction
    // counts as smooth.
    if (!knots || count < 1) return false;
    knot_multiplicities(knots, count, &n, &values, &own_mults);
    mults = own_mults;
  }
  bool found = false;
  // The first and last distinct knots are skipped, as clamped ends carry full multiplicity without
  // being creases. For degree 3 and knots 0 0 0 1 1 1 2 2 2 the multiplicities are 3, 3, 3, and
  // only the middle one decides: creased.
  for (int i = 1; i + 1 < n && mults; ++i)
    if (mults[i] == degree) {
      found = true;
      break;
    }
  // These two hold only what this call computed; the cached arrays stay with their record.
  gco_free_and_null(values);
  gco_free_and_null(own_mults);
  return found;
}

}  // namespace

int pcurve_is_smooth(PCURVE* c, int* smooth) {
  *smooth = 1;
  if (!c || c->form != 'n') return 0;
  const PCURVE_CACHE* k = c->cache;
  // The knot count is npoints + degree - 1, so the vector has no extra knot at either end: 7
  // points of degree 3 have 9 knots.
  if (creased(c->knots, c->npoints + c->degree - 1, c->degree, k ? k->nknots : 0,
              k ? k->knot_values : nullptr, k ? k->knot_mults : nullptr))
    *smooth = 0;
  return 0;
}

int psurface_is_smooth(PSURFACE* s, int* smooth) {
  *smooth = 1;
  if (!s || s->form != 'n') return 0;
  const PSURFACE_CACHE* k = s->cache;
  if (creased(s->uknots, s->ncols + s->degree_u - 1, s->degree_u, k ? k->nu_knots : 0,
              k ? k->u_knot_values : nullptr, k ? k->u_knot_mults : nullptr) ||
      creased(s->vknots, s->nrows + s->degree_v - 1, s->degree_v, k ? k->nv_knots : 0,
              k ? k->v_knot_values : nullptr, k ? k->v_knot_mults : nullptr))
    *smooth = 0;
  return 0;
}

int generator_is_smooth(const GENERATOR* g, int* smooth) {
  *smooth = 1;
  if (!g || !g->gen_entity) return -1;
  switch (g->gen_type) {
    case GCO_CONIC:
    case GCO_STRING:
      return 0;
    case GCO_PCURVE:
      return pcurve_is_smooth(static_cast<PCURVE*>(g->gen_entity), smooth);
    default:
      return -1;
  }
}

int rsurf_is_smooth(const RSURFACE* r, int* smooth) {
  *smooth = 1;
  if (!r || !r->curves) return -1;
  int result = generator_is_smooth(r->curves[0], smooth);
  // A failed first rail leaves the flag at 1, so the second is still tested and two unsupported
  // rails add up to -2. Test the result against 0, not against -1.
  if (*smooth == 1) result += generator_is_smooth(r->curves[1], smooth);
  return result;
}

int swept_surface_is_smooth(void* surface, int type, int* smooth) {
  *smooth = 1;
  if (!surface) return -1;
  if (type == GCO_TCYLINDER) return generator_is_smooth(static_cast<TCYLINDER*>(surface)->generator, smooth);
  if (type == GCO_SREVOLUTION) return generator_is_smooth(static_cast<SREVOLUTION*>(surface)->generator, smooth);
  return -1;
}

int surface_is_smooth(GCO_block_struct* block, int id, int* smooth) {
  *smooth = 1;
  void* record = facet_slot_record(block, id);
  const int type = facet_slot_type(block, id);
  // Answered from the type alone, before the record is looked at, so these types succeed even with
  // a null record.
  if (type == GCO_PLANE || (type >= GCO_CYLINDER && type <= GCO_TORUS)) return 0;
  if (!record) return -1;
  switch (type) {
    case GCO_PSURFACE:
      return psurface_is_smooth(static_cast<PSURFACE*>(record), smooth);
    case GCO_TCYLINDER:
    case GCO_SREVOLUTION:
      return swept_surface_is_smooth(record, type, smooth);
    case GCO_RSURFACE:
      return rsurf_is_smooth(static_cast<RSURFACE*>(record), smooth);
    default:
      return -1;
  }
}

int triangle_normal(const double p1[3], const double p2[3], const double p3[3], double tol,
                    double normal[3]) {
  double a[3], b[3];
  vec_sub(p2, p1, a);
  vec_sub(p3, p1, b);
  double n[3];
  // The result goes through a local array, so the caller's normal is untouched on failure.
  if (cross_product_tol(a, b, n, tol) != 0) return -1;
  for (int k = 0; k < 3; ++k) normal[k] = n[k];
  return 0;
}
