// Range changes, end poles, conic lengths and parameter ordering of the
// curves of the B-rep layer.
#include "geometry/brep/curves/curve_services.h"

#include <cmath>
#include <numbers>

#include "gco/model/block_references.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"

namespace {

// Puts pairs of curve parameters into increasing order and wraps a few range, end-pole and length
// calls of the evaluation layer. fix_edge_end_params joins the steps: it fills in missing end
// parameters by projecting an edge's vertices on its curve, then has order_conic_params or
// order_pcurve_params shift one value across the closure. Both orderers edit the caller's values
// in place, and these may stay shifted even when the result is -1.
constexpr double pi = std::numbers::pi;

bool strictly_inside(double t, double lo, double hi) { return lo < t && t < hi; }

}  // namespace

int set_gco_curve_range(GCO_block_struct* block, int id, double t0, double t1) {
  return set_curve_range(block, id, t0, t1);
}

int set_pcurve_end(PCURVE* curve, int end, const double point[3]) {
  return set_pcurve_end_point(curve, point, end);
}

void conic_arc_length(const CONIC* conic, const double params[2], double* length) {
  if (!conic || !params || !length) return;
  // The new angles go into a local copy, so the caller's conic keeps its own range.
  CONIC piece = *conic;
  piece.start_angle = params[0];
  piece.end_angle = params[1];
  conic_length(&piece, length);
}

int order_conic_params(const CONIC* conic, double* t0, double* t1) {
  if (!t0 || !t1) return -1;
  if (*t0 < *t1 - 1e-7) return 0;
  if (conic && (conic->type == 'a' || conic->type == 'e')) {
    const double s = conic->start_angle;
    const double e = conic->end_angle;
    // A conic that spans half a turn: exactly one value is moved here. With s = 0, e = pi, t0 = 3
    // and t1 = 0.5, t0 lies inside, so t1 becomes about 3.64.
    if (std::fabs(s + pi - e) < 0.001) {
      if (strictly_inside(*t0, s, e))
        *t1 += pi;
      else if (strictly_inside(*t1, s, e))
        *t0 -= pi;
      else if (std::fabs(*t0 - s) < 1e-4 || s >= *t1 || *t0 < e)
        *t1 += pi;
      else
        *t0 -= pi;
    } else {
      // For other spans a value moves only if it stays inside the range widened by a tenth at both
      // ends. With 0 to 2 pi the limits are about -0.63 and 6.91, so t0 = 5, t1 = 3 gives t1 =
      // 6.14. If neither move fits, both values stay and the result is -1.
      const double widen = 0.1 * (e - s);
      const double lo = s - widen;
      const double hi = e + widen;
      if (strictly_inside(*t0, lo, hi) && strictly_inside(*t1 + pi, lo, hi))
        *t1 += pi;
      else if (strictly_inside(*t1, lo, hi) && strictly_inside(*t0 - pi, lo, hi))
        *t0 -= pi;
    }
  }
  return *t0 < *t1 - 1e-7 ? 0 : -1;
}

int order_pcurve_params(PCURVE* curve, double* t0, double* t1) {
  if (!t0 || !t1) return -1;
  if (*t0 < *t1 - 1e-7) return 0;
  int closed = 0;
  double range[2] = {0, 0};
  if (curve) check_pcurve_closed(curve, &closed, range);
  if (closed == 1) {
    const double c0 = range[0];
    const double c1 = range[1];
    const double period = c1 - c0;
    // On a closed range 0 to 1, t0 = 0.9 and t1 = 0.2 give t1 = 1.2. With t0 = 1 and t1 = 0.3 only
    // t1 is strictly inside, so t0 drops to 0 instead.
    if (strictly_inside(*t0, c0, c1) ||
        (!strictly_inside(*t1, c0, c1) && (std::fabs(*t0 - c0) < 1e-4 || *t1 <= c0 || *t0 < c1)))
      *t1 += period;
    else
      *t0 -= period;
  }
  return *t0 < *t1 - 1e-9 ? 0 : -1;
}

int fix_edge_end_params(GCO_block_struct* block, int count, const int* edge_items, double* params) {
  if (!params) return -1;
  if (!block || !edge_items) return 0;
  for (int k = 0; k < count; ++k) {
    const int id = edge_items[18 * k];
    const auto* edge = static_cast<const EDGE*>(typed_record(block->gco_data, block->num_ents, id, GCO_EDGE));
    if (!edge) continue;
    double* pair = params + 2 * k;
    if (pair[0] < -9999.9 || pair[1] < -9999.9) {
      double found[2];
      bool projected = true;
      for (int end = 0; end < 2 && projected; ++end) {
        const auto* v = static_cast<const VERTEX*>(
            typed_record(block->gco_data, block->num_ents, edge->vertid[end], GCO_VERTEX));
        double foot[3], d = 0;
        projected = v && project_point_gco_curve(block, edge->curvid, v->org, foot, &found[end], &d) == 0;
      }
      // The pair is written only when both feet were found, so it never mixes one new value with
      // one old one.
      if (!projected) continue;
      pair[0] = found[0];
      pair[1] = found[1];
    }
    const int cid = edge->curvid;
    if (cid < 0 || cid >= block->num_ents || !block->gco_data[cid].header || !block->gco_data[cid].entity) continue;
    void* curve = block->gco_data[cid].entity;
    int ordered = 0;
    switch (gco_dispatch_type(block->gco_data[cid].header->entity_type)) {
      case GCO_CONIC:
        ordered = order_conic_params(static_cast<const CONIC*>(curve), &pair[0], &pair[1]);
        break;
      case GCO_PCURVE:
        ordered = order_pcurve_params(static_cast<PCURVE*>(curve), &pair[0], &pair[1]);
        break;
      case GCO_STRING:
        // A string has no closure shift; equal values pass.
        ordered = pair[0] > pair[1] ? -1 : 0;
        break;
      default:
        break;
    }
    // This marker is below -9999.9, so a later call on the same array projects the vertices again.
    if (ordered < 0) pair[0] = pair[1] = -99999;
  }
  return 0;
}
