/*
 * Widens a caller's box by one curve entity, choosing the method by slot type, with pcurves
 * measured either at sampled points or by their poles.
 */
#include "model_ops/curve_extents.h"

#include <vector>

#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/pcurve_eval.h"
#include "model_ops/extents.h"

void sampled_pcurve_extents(PCURVE* curve, double box[6]) {
  if (curve == nullptr) return;
  constexpr int kSamples = 251;
  std::vector<double> params(kSamples), points(3 * kSamples);
  // The last parameter is set to exactly 1.0 so that rounding in the product cannot move the end
  // point; i = 125 gives 0.5.
  for (int i = 0; i < kSamples; ++i) params[static_cast<std::size_t>(i)] = i == kSamples - 1 ? 1.0 : i * 0.004;
  if (eval_pcurve(curve, kSamples, params.data(), 1, points.data()) != 0) {
    pcurve_extents(curve, box);
    return;
  }
  for (int i = 0; i < kSamples; ++i) add_point_to_extents(&points[3 * static_cast<std::size_t>(i)], box);
}

void curve_extents(const HEntity_definition* slot, double box[6], Pcurve_box pcurve) {
  // A null slot, header or record becomes GCO_UNKNOWN and so reaches the default case.
  const int type = slot != nullptr && slot->header != nullptr && slot->entity != nullptr
                       ? gco_dispatch_type(slot->header->entity_type)
                       : GCO_UNKNOWN;
  switch (type) {
    case GCO_CONIC:
      conic_extents(static_cast<const CONIC*>(slot->entity), box);
      return;
    case GCO_STRING:
      string_extents(static_cast<const STRING*>(slot->entity), box);
      return;
    case GCO_PCURVE:
      if (pcurve == Pcurve_box::poles)
        pcurve_extents(static_cast<const PCURVE*>(slot->entity), box);
      else
        sampled_pcurve_extents(static_cast<PCURVE*>(slot->entity), box);
      return;
    default:
      // Unlike the other cases this overwrites the box, losing whatever it held; minimum 1 above
      // maximum -1 marks it as empty.
      for (int k = 0; k < 3; ++k) {
        box[k] = 1;
        box[3 + k] = -1;
      }
  }
}
