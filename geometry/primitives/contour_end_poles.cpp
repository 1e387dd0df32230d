// Coincident end poles of contour curves separated.
#include "geometry/primitives/contour_end_poles.h"

#include <cmath>

#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "runtime/core/run_state.h"

namespace {

// Tests both ends of each listed PCURVE that has two or more poles; an end whose two outer poles
// coincide goes to separate(), which pushes the inner pole towards the third one. Curves are
// edited in place, so a failure leaves the earlier repairs standing.
bool coincident(const GCO_POLE a, const GCO_POLE b, double d) {
  return std::fabs(a[0] - b[0]) < d && std::fabs(a[1] - b[1]) < d && std::fabs(a[2] - b[2]) < d;
}

// Moves `inner` (the pole next to the end pole `end`) towards `next`;
// false when `next` lies too close to the end to give a direction.
bool separate(const GCO_POLE end, GCO_POLE inner, const GCO_POLE next, double d) {
  const double dx = next[0] - end[0], dy = next[1] - end[1], dz = next[2] - end[2];
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (length < 10 * d) return false;
  // Both branches meet at 1000 d, where 100 d / length is also 0.1. At the shortest accepted
  // length, 10 d, the pole still moves by d.
  const double f = length > 1000 * d ? 100 * d / length : 0.1;
  for (int k = 0; k < 3; ++k) inner[k] = (1 - f) * end[k] + f * next[k];
  return true;
}

}  // namespace

int close_contour(int count, const int* ids, GCO_block_struct* block) {
  if (!block || !block->gco_data || (count > 0 && !ids)) return count > 0 ? -1 : 0;
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  const double d = 1e-5 / units;
  for (int i = 0; i < count; ++i) {
    const int id = ids[i];
    if (id < 0 || id >= block->num_ents) continue;
    HEntity_definition& slot = block->gco_data[id];
    if (!slot.header || slot.header->entity_type != GCO_PCURVE || !slot.entity) continue;
    PCURVE* curve = static_cast<PCURVE*>(slot.entity);
    const int k = curve->npoints;
    GCO_POLE* p = curve->poles;
    if (!p || k < 2) continue;
    bool moved = false;
    if (coincident(p[0], p[1], d)) {
      if (k < 3 || !separate(p[0], p[1], p[2], d)) return -1;
      moved = true;
    }
    // With three poles this looks at the middle pole again, which the start repair may just have
    // moved.
    if (coincident(p[k - 2], p[k - 1], d)) {
      if (k < 3 || !separate(p[k - 1], p[k - 2], p[k - 3], d)) {
        // The start pole stays moved although the curve fails here, so the cache must go before
        // leaving.
        if (moved) free_pcurve_cache(&curve->cache);
        return -1;
      }
      moved = true;
    }
    if (moved) free_pcurve_cache(&curve->cache);
  }
  return 0;
}
