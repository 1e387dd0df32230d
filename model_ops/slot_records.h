#pragma once
// Shared by the transform dispatchers (model_ops/transform.cpp and
// model_ops/entity_transforms.cpp): a record operation run on a slot's record
// through a typed pointer, and the types whose surface-check points travel
// with them.
#include "gco/model/gco_block.h"
#include "model_ops/transform.h"

namespace model_ops_detail {

// Runs `fn` on the slot's record through a typed pointer, so that the
// slot's untyped pointer is never aliased; -1 for a slot without a record.
template <class T, class Fn>
int on_record(HEntity_definition& slot, Fn fn) {
  T* record = static_cast<T*>(slot.entity);
  if (!record) return -1;
  const int result = fn(&record);
  slot.entity = record;
  return result;
}

// The surfaces and faces that may carry stored surface-check points.
inline bool surface_check_type(int type) {
  switch (type) {
    case GCO_PSURFACE:
    case GCO_TCYLINDER:
    case GCO_SREVOLUTION:
    case GCO_RSURFACE:
    case GCO_PLANE:
    case GCO_FACE:
    case GCO_CYLINDER:
    case GCO_CONE:
    case GCO_SPHERE:
    case GCO_TORUS:
      return true;
    default:
      return false;
  }
}

// The rules both dispatchers share, of the records moved on their own:
// points, curves, surfaces, vertices, constraint sets, named spaces, the
// analytic surfaces and the facetted solids (their facets or normals turned
// over under a mirror).  True, with the rule's result in `result`, for one
// of these types; false, `result` untouched, for any other.  Defined in
// model_ops/transform.cpp.
bool transform_record_alone(HEntity_definition& slot, int type, const Gco_transform transform,
                            const Gco_transform unit_trans, double scale, double det, int& result);

}  // namespace model_ops_detail
