/*
 * Makes a B-spline surface for one part's parameter box by copying a subset of poles and knots and
 * then trimming. dropped_poles runs once per direction and tells how many poles can go at each
 * end; the rest are gathered row by row into a new psurface. Dropping works in whole knot spans,
 * so the copy can overhang the box until the trim calls cut it.
 */
#include "geometry/brep/splits/split_surfaces.h"

#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/gco_error.h"

namespace {

// Poles dropped before and after the range [lo, hi] of a direction of
// degree p and n poles with stored knots k.
void dropped_poles(const double* k, int p, int n, double lo, double hi, int* lead, int* trail) {
  *lead = 0;
  *trail = 0;
  // Each pole dropped in front moves the domain's start up one knot from k[p-1]. With p 3, n 10,
  // knots 0 0 0 1 2 3 4 5 6 7 7 7 and the range [3.5, 4.5], two poles go in front and one behind,
  // so the remaining domain is [2, 6].
  for (int i = p + 1; i < n - 2 && k[i] < lo; ++i) ++*lead;
  for (int i = n - 3; i > p + 2 && k[i] > hi; --i) ++*trail;
}

}  // namespace

PSURFACE* copy_partial_psurface(PSURFACE* psurface, double ulo, double uhi, double vlo, double vhi) {
  if (psurface == nullptr || psurface->record_type != 7) {
    print_gco_error(1, "copy_partial_psurface");
    return nullptr;
  }
  if (psurface->form != 'n' || psurface->uknots == nullptr || psurface->vknots == nullptr || ulo > uhi || vlo > vhi)
    return copy_psurface(&psurface);
  const int pu = psurface->degree_u, pv = psurface->degree_v;
  const int nu = psurface->ncols, nv = psurface->nrows;
  int ulead = 0, utrail = 0, vlead = 0, vtrail = 0;
  dropped_poles(psurface->uknots, pu, nu, ulo, uhi, &ulead, &utrail);
  dropped_poles(psurface->vknots, pv, nv, vlo, vhi, &vlead, &vtrail);
  const int cols = nu - ulead - utrail, rows = nv - vlead - vtrail;
  // A direction needs at least degree + 1 poles to hold one span; with fewer left the reduction is
  // given up.
  if ((ulead + utrail + vlead + vtrail) == 0 || cols < pu + 1 || rows < pv + 1) return copy_psurface(&psurface);
  std::vector<double> poles;
  poles.reserve(static_cast<size_t>(4 * cols * rows));
  for (int r = vlead; r < vlead + rows; ++r)
    for (int c = ulead; c < ulead + cols; ++c)
      for (int k = 0; k < 4; ++k) poles.push_back(psurface->rows[r][c][k]);
  // A direction stores degree + poles - 1 knots, so 7 columns of degree 3 take 9 knots, starting
  // at the first kept pole's index.
  const std::vector<double> uknots(psurface->uknots + ulead, psurface->uknots + ulead + pu + cols - 1);
  const std::vector<double> vknots(psurface->vknots + vlead, psurface->vknots + vlead + pv + rows - 1);
  PSURFACE* made = create_psurface(PSURFACE_MODE_NURBS, psurface->degree_u, psurface->degree_v,
                                   static_cast<short>(cols), static_cast<short>(rows), poles.data(),
                                   psurface->aux_value, uknots.data(), vknots.data(), psurface->origin,
                                   psurface->uniform_u, psurface->uniform_v, psurface->rational, psurface->uclosed,
                                   psurface->vclosed, psurface->extra_flags[0], psurface->extra_flags[1]);
  if (made == nullptr) return nullptr;
  made->work_flags[0] = psurface->work_flags[0];
  made->work_flags[1] = psurface->work_flags[1];
  made->pdegen = psurface->pdegen;
  const bool cut_u = ulead + utrail > 0, cut_v = vlead + vtrail > 0;
  if ((cut_u && trim_psurface_u(made, ulo, uhi) != 0) || (cut_v && trim_psurface_v(made, vlo, vhi) != 0)) {
    // A trim may have changed the copy in one direction already, so it is thrown away and not
    // returned half cut.
    free_psurface(&made);
    return copy_psurface(&psurface);
  }
  return made;
}
