// Face preparations of the CATIA V4 writer.
#include "geometry/convert/face_domain_checks.h"

#include <cmath>
#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/domain_periods.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_eval.h"

namespace {

// The (u, v, third) box of one loop's curves, offsets added.
struct Loop_box {
  double lo[3] = {1000000.0, 1000000.0, 1000000.0};
  double hi[3] = {-1000000.0, -1000000.0, -1000000.0};
};

int domain_first(const FACE* face, int domain) { return sum_counts(face->nedges, domain); }

Loop_box loop_box(const FACE* face, int domain) {
  Loop_box box;
  const int first = domain_first(face, domain);
  for (int i = first; i < first + face->nedges[domain]; ++i) {
    const PCURVE* c = face->edgecurve[i];
    if (c == nullptr || c->poles == nullptr) continue;
    for (int p = 0; p < c->npoints; ++p)
      for (int k = 0; k < 3; ++k) {
        const double x = c->poles[p][k] + c->origin[k];
        if (x < box.lo[k]) box.lo[k] = x;
        if (x > box.hi[k]) box.hi[k] = x;
      }
  }
  return box;
}

// Moves every curve of the loop by `shift` in direction k (0 u, 1 v).
void shift_loop(FACE* face, int domain, int k, double shift, Loop_box* box) {
  const int first = domain_first(face, domain);
  for (int i = first; i < first + face->nedges[domain]; ++i)
    if (PCURVE* c = face->edgecurve[i]) {
      c->origin[k] += shift;
      free_pcurve_cache(&c->cache);
    }
  if (box) {
    box->lo[k] += shift;
    box->hi[k] += shift;
  }
}

bool has_all_curves(const FACE* face) {
  if (face->edgecurve == nullptr) return false;
  const int total = sum_counts(face->nedges, face->ndom);
  for (int i = 0; i < total; ++i)
    if (face->edgecurve[i] == nullptr) return false;
  return total > 0;
}

// Whether the loop's first curve starts below (or at) where its last ends
// in direction k.
bool runs_forwards(const FACE* face, int domain, int k) {
  const int first = domain_first(face, domain), n = face->nedges[domain];
  const PCURVE* last = nullptr;
  for (int i = first + n - 1; i >= first && last == nullptr; --i) last = face->edgecurve[i];
  double start[2] = {0, 0}, end[2] = {0, 0};
  uv_curve_end(face->edgecurve[first], false, start);
  uv_curve_end(last, true, end);
  return start[k] <= end[k];
}

// Moves the loops of a band by whole periods: the pair (low, high) bound
// the band in direction k, the loop `high` to lie above `low`.  A high loop
// wholly below that one period up puts wholly above goes up by the period;
// a pair that is not then within one period is left alone.  Every other
// loop outside the band is then moved by whole periods into it where it
// fits.
void align_band(FACE* face, int k, double period, int low, int high,
                std::vector<Loop_box>& boxes) {
  Loop_box& L = boxes[low];
  Loop_box& H = boxes[high];
  if (H.lo[k] > L.hi[k]) {
    // Accepted when one period down would put the high loop wholly below.
    if (!(H.hi[k] - period < L.lo[k])) return;
  } else if (H.hi[k] < L.lo[k] && H.lo[k] + period > L.hi[k]) {
    shift_loop(face, high, k, period, &H);
  } else {
    return;
  }
  if (face->ndom <= 2 || period <= 0) return;
  const double band_lo = L.hi[k], band_hi = H.lo[k];
  for (int j = 0; j < face->ndom; ++j) {
    if (j == low || j == high) continue;
    Loop_box& J = boxes[j];
    if (J.lo[k] > band_lo && J.hi[k] < band_hi) continue;
    if (J.lo[k] < L.lo[k]) {
      const double shift = (std::trunc((L.lo[k] - J.lo[k]) / period) + 1) * period;
      if (J.lo[k] + shift > band_lo && J.hi[k] + shift < band_hi) shift_loop(face, j, k, shift, &J);
    } else if (J.hi[k] > H.hi[k]) {
      const double shift = (std::trunc((J.hi[k] - H.hi[k]) / period) + 1) * period;
      if (J.lo[k] - shift > band_lo && J.hi[k] - shift < band_hi)
        shift_loop(face, j, k, -shift, &J);
    }
  }
}

}  // namespace

int move_plane_to_face(GCO_block_struct* block, int face_id) {
  if (block == nullptr) return -1;
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (face == nullptr) return -1;
  PLANE* plane = brep_record<PLANE>(block, face->surfid, GCO_PLANE);
  if (plane == nullptr) return -1;
  if (face->edgecurve == nullptr || face->edgecurve[0] == nullptr) {
    if (make_face_curvelist(block, face_id) != 0) return -1;
    face = brep_record<FACE>(block, face_id, GCO_FACE);
    if (face == nullptr || face->edgecurve == nullptr || face->edgecurve[0] == nullptr) return -1;
  }
  const double s = face->edgecurve[0]->origin[0], t = face->edgecurve[0]->origin[1];
  const double st[2] = {s, t};
  double origin[3];
  if (eval_plane_uv_points(plane, 1, st, origin) != 0) return -1;
  for (int k = 0; k < 3; ++k) plane->org[k] = origin[k];
  const int total = sum_counts(face->nedges, face->ndom);
  for (int i = 0; i < total; ++i) {
    PCURVE* c = face->edgecurve[i];
    if (c == nullptr || c->poles == nullptr || c->npoints < 1) continue;
    const double a = c->poles[0][0], b = c->poles[0][1];
    for (int p = 0; p < c->npoints; ++p) {
      c->poles[p][0] -= a;
      c->poles[p][1] -= b;
    }
    c->origin[0] += a - s;
    c->origin[1] += b - t;
    free_pcurve_cache(&c->cache);
  }
  return 0;
}

int remove_short_edge_to_neighbour(GCO_block_struct* block, int edge_id, double short_tol,
                                   double distance_tol) {
  if (block == nullptr) return 0;
  const EDGE* edge = brep_record<EDGE>(block, edge_id, GCO_EDGE);
  if (edge == nullptr) return 0;
  const VERTEX* ends[2] = {brep_record<VERTEX>(block, edge->vertid[0], GCO_VERTEX),
                           brep_record<VERTEX>(block, edge->vertid[1], GCO_VERTEX)};
  if (ends[0] == nullptr || ends[1] == nullptr) return 0;
  if (ends[0]->ncurves != 2 && ends[1]->ncurves != 2) return 0;
  if (is_short_edge(block, edge_id, short_tol) != 1) return 0;
  for (int side = 0; side < 2; ++side) {
    const VERTEX* at = ends[side];
    if (at->ncurves != 2 || at->edgelist == nullptr) continue;
    const int other = at->edgelist[0] == edge_id ? at->edgelist[1] : at->edgelist[0];
    const EDGE* neighbour = brep_record<EDGE>(block, other, GCO_EDGE);
    if (neighbour == nullptr || other == edge_id) continue;
    double closest[3], param = 0, distance = 0;
    if (project_point_gco_curve_tol(block, neighbour->curvid, ends[1 - side]->org,
                                    distance_tol * 0.001, closest, &param, &distance) != 0)
      continue;
    if (distance >= distance_tol) continue;
    // Only an edge that is really gone counts as taken out.
    if (delete_short_edge(block, edge_id, short_tol) == 0) return 1;
    return 0;
  }
  return 0;
}

int check_face_domains_closed(GCO_block_struct* block, int face_id) {
  if (block == nullptr) return -1;
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (face == nullptr) return -1;
  int uclosed = 0, vclosed = 0, udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, face->surfid, &uclosed, &vclosed, box) != 0) return -1;
  if (uclosed != 1 && vclosed != 1) return 0;
  get_gco_surface_uv_range(block, face->surfid, &udegen, &vdegen, box);
  if (!has_all_curves(face)) return 0;
  for (int d = 0; d < face->ndom; ++d) {
    const int r = align_domain_pcurves_periodic(face, d, uclosed, vclosed, udegen, vdegen, box);
    if (r == 1 || r == 2) return fix_face_seam_loops(block, face_id);
  }
  const double period[2] = {box[2] - box[0], box[3] - box[1]};
  const int closed[2] = {uclosed, vclosed};
  for (int k = 0; k < 2; ++k)
    if (closed[k] == 1 && period[k] < 0.001) return -1;
  if (face->ndom < 1) return 0;
  const Loop_box outer = loop_box(face, 0);
  for (int d = 1; d < face->ndom; ++d) {
    Loop_box inner = loop_box(face, d);
    for (int k = 0; k < 2; ++k) {
      if (closed[k] != 1 || face->nedges[d] < 1) continue;
      const double P = period[k];
      if (inner.lo[k] > outer.hi[k]) {
        const double shift = (std::trunc((inner.lo[k] - outer.hi[k]) / P) + 1) * P;
        if (inner.lo[k] - shift > outer.lo[k] && inner.hi[k] - shift < outer.hi[k])
          shift_loop(face, d, k, -shift, &inner);
      } else if (inner.hi[k] < outer.lo[k]) {
        const double shift = (std::trunc((outer.lo[k] - inner.hi[k]) / P) + 1) * P;
        if (inner.lo[k] + shift > outer.lo[k] && inner.hi[k] + shift < outer.hi[k])
          shift_loop(face, d, k, shift, &inner);
      }
    }
  }
  return 0;
}

int fix_face_seam_loops(GCO_block_struct* block, int face_id) {
  if (block == nullptr) return -1;
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (face == nullptr) return -1;
  int uclosed = 0, vclosed = 0, udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, face->surfid, &uclosed, &vclosed, box) != 0) return -1;
  if (uclosed != 1 && vclosed != 1) return 0;
  get_gco_surface_uv_range(block, face->surfid, &udegen, &vdegen, box);
  const bool built = !has_all_curves(face);
  if (built) {
    if (make_face_curvelist_rebuild(block, face_id) != 0) return -1;
    face = brep_record<FACE>(block, face_id, GCO_FACE);
    if (face == nullptr) return -1;
  }
  int result = 0;
  std::vector<int> cls(static_cast<std::size_t>(face->ndom), 0);
  std::vector<Loop_box> boxes(static_cast<std::size_t>(face->ndom));
  int count[3] = {0, 0, 0};
  for (int d = 0; d < face->ndom; ++d) {
    const int r = align_domain_pcurves_periodic(face, d, uclosed, vclosed, udegen, vdegen, box);
    cls[d] = r == 1 || r == 2 ? r : 0;
    ++count[cls[d]];
    boxes[d] = loop_box(face, d);
  }
  if (count[1] > 0 && count[2] > 0) {
    result = -1;
  } else if (count[1] > 0 || count[2] > 0) {
    const int c = count[1] > 0 ? 1 : 2;
    // The direction the loops run round in, and the one the band spans.
    const int along = c - 1, across = 2 - c;
    int forward = -1, backward = -1;
    for (int d = 0; d < face->ndom; ++d) {
      if (cls[d] != c) continue;
      if (runs_forwards(face, d, along)) {
        if (forward < 0) forward = d;
      } else if (backward < 0) {
        backward = d;
      }
    }
    if (forward < 0 || backward < 0) {
      result = -1;
    } else {
      const int closed_across = across == 0 ? uclosed : vclosed;
      const double period = closed_across == 1 ? box[across + 2] - box[across] : 0.0;
      // Across u-running loops the forward loop lies below the backward
      // one; across v-running loops above it.
      if (c == 1)
        align_band(face, across, period, forward, backward, boxes);
      else
        align_band(face, across, period, backward, forward, boxes);
    }
  }
  if (built) {
    const int total = sum_counts(face->nedges, face->ndom);
    for (int i = 0; i < total; ++i)
      if (face->edgecurve[i] != nullptr) free_pcurve(&face->edgecurve[i]);
  }
  return result;
}
