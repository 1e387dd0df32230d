// Straight (u, v) edge curves and the face on a parameter rectangle.
#include "gco/records/uv_curves.h"

#include <cmath>

#include "gco/model/entity_header.h"
#include "gco/records/pcurve.h"
#include "gco/records/topology.h"

namespace {

// The degree-1 two-pole PCURVE from `origin` along (du, dv), flags 0.
PCURVE* uv_segment(const double origin[3], double du, double dv) {
  // The poles are offsets from origin, so the first is always zero and the second is the side's
  // direction vector.
  const double poles[2][4] = {{0, 0, 0, 1}, {du, dv, 0, 1}};
  const double knots[2] = {0, 1};
  const double extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, 1, 2, &poles[0][0], knots, origin, 0, extents, 0, 0,
                       0, 0, 0);
}

}  // namespace

PCURVE* create_uv_line_pcurve(double ua, double va, double ub, double vb, PCURVE** out) {
  // Here the poles are the absolute end points and the origin is zero, the reverse of uv_segment.
  // Code that reads positions must therefore add the origin.
  const double poles[2][4] = {{ua, va, 0, 1}, {ub, vb, 0, 1}};
  const double knots[2] = {0, 1};
  const double origin[3] = {0, 0, 0};
  const double extents[2] = {0, 1};
  PCURVE* curve =
      create_pcurve(PCURVE_MODE_NURBS, 1, 2, &poles[0][0], knots, origin, 0, extents, 0, 0, 0, 1,
                    0);
  if (out) *out = curve;
  return curve;
}

void edge_curve_uv_box(const PCURVE* curve, double box[4]) {
  // On unusable input box is left untouched, so callers have to check first or preset it.
  if (!curve || !curve->poles || curve->npoints < 1 || !box) return;
  double lo[2] = {HUGE_VAL, HUGE_VAL};
  double hi[2] = {-HUGE_VAL, -HUGE_VAL};
  for (int i = 0; i < curve->npoints; ++i) {
    for (int c = 0; c < 2; ++c) {
      // The box encloses the poles. For a two-pole line that is exact; a curve of higher degree
      // may not reach its sides.
      const double value = curve->poles[i][c] + curve->origin[c];
      lo[c] = std::fmin(lo[c], value);
      hi[c] = std::fmax(hi[c], value);
    }
  }
  box[0] = lo[0];
  box[1] = lo[1];
  box[2] = hi[0];
  box[3] = hi[1];
}

void shift_edge_curve_into_period(PCURVE* curve, double lo, double hi, double tol, int direction) {
  const double period = hi - lo;
  // Written as a negation so that a NaN period is refused as well. The other tests ensure that
  // edge_curve_uv_box fills box.
  if (!curve || !curve->poles || curve->npoints < 1 || !(period > 0)) return;
  if (direction != 1 && direction != 2) return;
  double box[4];
  edge_curve_uv_box(curve, box);
  const int c = direction - 1;
  const double cmin = box[c];
  const double cmax = box[c + 2];
  const double mid = 0.5 * (cmin + cmax);
  // k is the number of periods to subtract; a negative k moves the curve up. With bounds 0 and 10
  // and tol 0.01, a curve at -0.005 gets k = -1 and lands at 9.995. One reaching from -3 to 2
  // crosses the bound and stays.
  double k = 0;
  if (cmax < lo - tol)
    k = std::trunc((mid - period) / period);
  else if (cmin > hi + tol)
    k = std::trunc(mid / period);
  else if (cmax < lo + tol && mid < lo)
    k = -1;
  else if (cmin > hi - tol && mid > hi)
    k = 1;
  if (k == 0) return;
  // Moving the poles is enough, as the origin is added to them.
  for (int i = 0; i < curve->npoints; ++i) curve->poles[i][c] -= k * period;
  free_pcurve_cache(&curve->cache);
}

int create_uv_rect_face(HEntity_definition* slots, int n_alloc, int solid, int surface,
                        const int edges[4], const int senses[4], double umin, double umax,
                        double vmin, double vmax, int* ngco) {
  if (!slots || !edges || !senses || !ngco || *ngco < 0 || *ngco >= n_alloc) return -1;
  HEntity_definition& slot = slots[*ngco];
  // An occupied slot is refused rather than overwritten.
  if (slot.header || slot.entity) return -1;
  FACE* face = create_face(CREATE_FACE_FULL, solid, surface, 1, 4, 1);
  ENTITY_HEADER* header = create_entity_header(600, GCO_FACE, 0, 'm', 'y', 'y', 'g');
  if (!face || !header) {
    if (face) free_face(&face);
    if (header) free_entity_header(&header);
    return -1;
  }
  face->nedges[0] = 4;
  // Side s runs from corner s to the next, so edges must be given in the order vmin, umax, vmax,
  // umin. senses does not turn the curves round.
  const double corners[4][2] = {{umin, vmin}, {umax, vmin}, {umax, vmax}, {umin, vmax}};
  for (int s = 0; s < 4; ++s) {
    face->edgeptr[s] = edges[s];
    face->direction[s] = senses[s];
    const double* a = corners[s];
    const double* b = corners[(s + 1) % 4];
    const double origin[3] = {a[0], a[1], 0};
    face->edgecurve[s] = uv_segment(origin, b[0] - a[0], b[1] - a[1]);
    if (!face->edgecurve[s]) {
      free_face(&face);
      free_entity_header(&header);
      return -1;
    }
  }
  // The slot and the count change only after everything has succeeded, so a failure leaves the
  // table as it was.
  slot.header = header;
  slot.entity = face;
  ++*ngco;
  return 0;
}
