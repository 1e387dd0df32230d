// Faces on closed surfaces put in order.
#include "model_repair/closed_faces.h"

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/analysis/face_widths.h"
#include "geometry/convert/face_domain_checks.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/surface_extents.h"
#include "model_ops/extents.h"

int fix_face_on_closed_surface(GCO_block_struct* block, int face) {
  return check_face_domains_closed(block, face);
}

int fix_wrapping_face_loops(GCO_block_struct* block, int face) { return fix_face_seam_loops(block, face); }

namespace {

void widen(double box[4], double u, double v) {
  if (u > box[2]) box[2] = u;
  else if (u < box[0]) box[0] = u;
  if (v > box[3]) box[3] = v;
  else if (v < box[1]) box[1] = v;
}

}  // namespace

int domain_uv_box(const FACE* face, int domain, double box[4]) {
  if (face == nullptr || domain < 0 || domain >= face->ndom || face->edgecurve == nullptr ||
      face->nedges == nullptr)
    return -1;
  const int first = sum_counts(face->nedges, domain), end = first + face->nedges[domain];
  int start = first;
  while (start < end && (face->edgecurve[start] == nullptr || face->edgecurve[start]->npoints < 1 ||
                         face->edgecurve[start]->poles == nullptr))
    ++start;
  if (start >= end) return -1;
  double out[4];
  const PCURVE* c0 = face->edgecurve[start];
  out[0] = out[2] = c0->poles[0][0] + c0->origin[0];
  out[1] = out[3] = c0->poles[0][1] + c0->origin[1];
  for (int i = start; i < end; ++i) {
    PCURVE* c = face->edgecurve[i];
    if (c == nullptr || c->poles == nullptr) continue;
    if (c->rational == 1) {
      double fractions[11], points[33];
      for (int k = 0; k <= 10; ++k) fractions[k] = k / 10.0;
      if (eval_pcurve(c, 11, fractions, 1, points) != 0) continue;
      for (int k = 0; k <= 10; ++k) widen(out, points[3 * k], points[3 * k + 1]);
    } else {
      for (int p = 0; p < c->npoints; ++p) widen(out, c->poles[p][0] + c->origin[0], c->poles[p][1] + c->origin[1]);
    }
  }
  for (int k = 0; k < 4; ++k) box[k] = out[k];
  return 0;
}

void init_extents(double extents[6]) {
  for (int k = 0; k < 3; ++k) {
    extents[k] = 1000000.0;
    extents[k + 3] = -1000000.0;
  }
}

void add_pcurve_poles_to_extents(const PCURVE* curve, double extents[6]) {
  if (curve == nullptr || curve->poles == nullptr) return;
  for (int p = 0; p < curve->npoints; ++p)
    add_to_extents(curve->poles[p][0] + curve->origin[0], curve->poles[p][1] + curve->origin[1],
                   curve->poles[p][2] + curve->origin[2], extents);
}

int remove_face_double_edges(GCO_block_struct* block, int face_id) {
  if (block == nullptr) return -1;
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (face == nullptr) return -1;
  if (face->nedges == nullptr || face->edgeptr == nullptr || face->ndom < 1) return 0;
  const int total = sum_counts(face->nedges, face->ndom);
  bool failed = false;
  for (int d = 0, first = 0; face != nullptr && d < face->ndom; first += face->nedges[d], ++d) {
    const int last = first + face->nedges[d] - 1;
    for (int i = first; i <= last; ++i) {
      const int edge = face->edgeptr[i];
      if (edge <= 0) continue;
      int previous = -1;
      if (find_previous_valid_index(face->edgeptr, i, d, first, last, &previous) != 0) continue;
      if (previous == i || face->edgeptr[previous] != edge) continue;
      if (remove_double_edges(block, edge) != 0) {
        failed = true;
        continue;
      }
      face = brep_record<FACE>(block, face_id, GCO_FACE);
      if (face == nullptr) return failed ? -1 : 0;
      if (face->nedges == nullptr || sum_counts(face->nedges, face->ndom) < total)
        return remove_face_double_edges(block, face_id);
    }
  }
  return failed ? -1 : 0;
}
