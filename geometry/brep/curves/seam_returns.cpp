#include "geometry/brep/curves/seam_returns.h"

#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/curves/degenerate_side_domains.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/surface/surface_boxes.h"

namespace {

// Curves a and b lie on one line of coordinate c over the same range of
// the other coordinate, b running back along a.
bool there_and_back(const PCURVE* a, const PCURVE* b, int c, double tol) {
  double a0[2], a1[2], b0[2], b1[2];
  if (!uv_curve_end(a, false, a0) || !uv_curve_end(a, true, a1) || !uv_curve_end(b, false, b0) ||
      !uv_curve_end(b, true, b1))
    return false;
  double ra[4] = {a0[0], a0[1], a0[0], a0[1]}, rb[4] = {b0[0], b0[1], b0[0], b0[1]};
  edge_curve_uv_box(a, ra);
  edge_curve_uv_box(b, rb);
  const int o = 1 - c;
  return ra[c + 2] - ra[c] <= tol && rb[c + 2] - rb[c] <= tol && std::fabs(ra[c] - rb[c]) <= tol &&
         std::fabs(a0[o] - b1[o]) <= tol && std::fabs(a1[o] - b0[o]) <= tol && std::fabs(a1[o] - a0[o]) > tol;
}

double area_of(const FACE* face, int domain) {
  double area = 0;
  return domain_signed_area(face, domain, &area) == 0 ? area : 0;
}

}  // namespace

int place_seam_returns(GCO_block_struct* block, int face_id) {
  if (!block || !block->gco_data || face_id < 0 || face_id >= block->num_ents) return 0;
  const HEntity_definition& slot = block->gco_data[face_id];
  if (!slot.header || slot.header->entity_type != GCO_FACE || !slot.entity) return 0;
  auto* face = static_cast<FACE*>(slot.entity);
  if (!face->edgecurve || !face->nedges) return 0;
  // The surface's closure, asked when a domain needs it.
  bool asked = false, closed[2] = {false, false};
  double period[2] = {0, 0};
  auto ask = [&] {
    if (asked) return;
    asked = true;
    int uclosed = 0, vclosed = 0;
    double box[4] = {0, 0, 0, 0};
    if (check_surface_closed(block, face->surfid, &uclosed, &vclosed, box) != 0) return;
    closed[0] = uclosed == 1, closed[1] = vclosed == 1;
    period[0] = box[2] - box[0], period[1] = box[3] - box[1];
  };
  int moved = 0;
  for (int d = 0, first = 0; d < face->ndom; first += face->nedges[d], ++d) {
    // The seam's two uses are the domain's only edges; the others, if any,
    // are collapsed sides without one.
    int uses[2] = {-1, -1}, edges = 0;
    for (int k = first; k < first + face->nedges[d]; ++k) {
      if (face->edgeptr[k] <= 0) continue;
      if (edges < 2) uses[edges] = k;
      ++edges;
    }
    if (edges != 2) continue;
    const PCURVE* a = face->edgecurve[uses[0]];
    PCURVE* b = face->edgecurve[uses[1]];
    if (!a || !b) continue;
    ask();
    for (int c = 0; c < 2; ++c) {
      const double P = period[c];
      if (!closed[c] || !(P > 0) || !there_and_back(a, b, c, 1e-6 * P)) continue;
      double from[2], to[2];
      uv_curve_end(a, false, from);
      uv_curve_end(a, true, to);
      // A loop that encloses its face already is left as it is.
      if (std::fabs(area_of(face, d)) > 1e-6 * P * std::fabs(to[1 - c] - from[1 - c])) break;
      for (const double sign : {1.0, -1.0}) {
        b->origin[c] += sign * P;
        if (area_of(face, d) < 0) {
          ++moved;
          break;
        }
        b->origin[c] -= sign * P;
      }
      break;
    }
  }
  return moved;
}
