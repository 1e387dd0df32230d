#include "geometry/brep/curves/seam_returns.h"

#include <algorithm>
#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/curves/degenerate_side_domains.h"
#include "geometry/surface/surface_boxes.h"

namespace {

// The lowest and highest value of coordinate c over the curve's poles (its
// origin added); false for a curve without poles.
bool pole_range(const PCURVE* curve, int c, double range[2]) {
  if (!curve || curve->npoints < 1 || !curve->poles) return false;
  range[0] = range[1] = curve->poles[0][c] + curve->origin[c];
  for (int k = 1; k < curve->npoints; ++k) {
    const double x = curve->poles[k][c] + curve->origin[c];
    range[0] = std::min(range[0], x);
    range[1] = std::max(range[1], x);
  }
  return true;
}

bool end_point(const PCURVE* curve, bool last, double uv[2]) {
  if (!curve || curve->npoints < 1 || !curve->poles) return false;
  const GCO_POLE& p = curve->poles[last ? curve->npoints - 1 : 0];
  uv[0] = p[0] + curve->origin[0];
  uv[1] = p[1] + curve->origin[1];
  return true;
}

// Curves a and b lie on one line of coordinate c over the same range of
// the other coordinate, b running back along a.
bool there_and_back(const PCURVE* a, const PCURVE* b, int c, double tol) {
  double ra[2], rb[2], a0[2], a1[2], b0[2], b1[2];
  if (!pole_range(a, c, ra) || !pole_range(b, c, rb) || !end_point(a, false, a0) || !end_point(a, true, a1) ||
      !end_point(b, false, b0) || !end_point(b, true, b1))
    return false;
  const int o = 1 - c;
  return ra[1] - ra[0] <= tol && rb[1] - rb[0] <= tol && std::fabs(ra[0] - rb[0]) <= tol &&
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
  int uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, face->surfid, &uclosed, &vclosed, box) != 0) return 0;
  const bool closed[2] = {uclosed == 1, vclosed == 1};
  const double period[2] = {box[2] - box[0], box[3] - box[1]};
  int moved = 0;
  for (int d = 0, first = 0; d < face->ndom; first += face->nedges[d], ++d) {
    const int n = face->nedges[d];
    // The seam's two uses are the domain's only edges; the others, if any,
    // are collapsed sides without one.
    int edges = 0;
    for (int k = first; k < first + n; ++k)
      if (face->edgeptr[k] > 0) ++edges;
    if (edges != 2) continue;
    for (int c = 0; c < 2; ++c) {
      const double P = period[c];
      if (!closed[c] || !(P > 0)) continue;
      const double tol = 1e-6 * P;
      bool done = false;
      for (int j = first + 1; j < first + n && !done; ++j) {
        for (int i = first; i < j && !done; ++i) {
          PCURVE* a = face->edgecurve[i];
          PCURVE* b = face->edgecurve[j];
          if (face->edgeptr[i] <= 0 || face->edgeptr[j] <= 0 || !there_and_back(a, b, c, tol)) continue;
          double ends[2][2];
          end_point(a, false, ends[0]);
          end_point(a, true, ends[1]);
          const double along = std::fabs(ends[1][1 - c] - ends[0][1 - c]);
          if (std::fabs(area_of(face, d)) > 1e-6 * P * along) {
            done = true;  // the loop encloses its face: nothing to place
            continue;
          }
          for (const double sign : {1.0, -1.0}) {
            b->origin[c] += sign * P;
            if (area_of(face, d) < 0) {
              ++moved;
              done = true;
              break;
            }
            b->origin[c] -= sign * P;
          }
          done = true;
        }
      }
    }
  }
  return moved;
}
