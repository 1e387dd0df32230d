// Halving a curve between two slots of a block: the target slot receives a
// copy of the source curve's slot and the curve is cut in two between them.
#include "geometry/brep/curves/curve_halving.h"

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/curves.h"
#include "geometry/brep/curves/curve_param_splits.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_trim.h"

namespace {
// The source's record of type T when the two slots are distinct.
template <class T>
T* curve_of(HEntity_definition* slots, int source_id, int target_id, int type) {
  return static_cast<T*>(split_source_record(slots, source_id, target_id, type));
}
}  // namespace

int split_conic_half(HEntity_definition* slots, int source_id, int target_id) {
  CONIC* conic = curve_of<CONIC>(slots, source_id, target_id, GCO_CONIC);
  if (!conic) return -1;
  CONIC* copy = static_cast<CONIC*>(duplicate_curve_slot(slots, source_id, target_id, GCO_CONIC));
  if (!copy) return -1;
  const double middle = 0.5 * (conic->start_angle + conic->end_angle);
  conic->end_angle = middle;
  copy->start_angle = middle;
  return 0;
}

int split_string_half(HEntity_definition* slots, int source_id, int target_id) {
  STRING* string = curve_of<STRING>(slots, source_id, target_id, GCO_STRING);
  if (!string || string->nsections < 1 || !string->sections || string->sections[0].npoints < 2 ||
      !string->sections[0].points)
    return -1;
  // The halves meet at the middle point of an odd number of points, else at
  // the midpoint of the middle segment; neither overlaps the other.  The
  // source keeps points 0 to m (and the joint), the copy the joint and the
  // points after m.
  const int n = string->sections[0].npoints;
  const bool odd = n % 2 == 1;
  const int m = odd ? (n - 1) / 2 : n / 2 - 1;
  const int copy_count = n - m;
  auto* copy_points = static_cast<GCO_XYZ*>(gco_malloc(sizeof(GCO_XYZ) * copy_count));
  if (!copy_points) return -1;
  STRING* copy = static_cast<STRING*>(duplicate_curve_slot(slots, source_id, target_id, GCO_STRING));
  if (!copy) {
    gco_free(copy_points);
    return -1;
  }
  GCO_XYZ* points = string->sections[0].points;
  const GCO_XYZ& a = points[m];
  const GCO_XYZ& b = points[odd ? m : m + 1];
  const GCO_XYZ joint{0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z)};
  copy_points[0] = joint;
  for (int i = 1; i < copy_count; ++i) copy_points[i] = points[m + i];
  if (!odd) points[m + 1] = joint;
  string->sections[0].npoints = static_cast<short>(odd ? m + 1 : m + 2);
  gco_free(copy->sections[0].points);
  copy->sections[0].points = copy_points;
  copy->sections[0].npoints = static_cast<short>(copy_count);
  return 0;
}

int split_nurbs_pcurve(HEntity_definition* slots, int source_id, int target_id) {
  PCURVE* curve = curve_of<PCURVE>(slots, source_id, target_id, GCO_PCURVE);
  if (!curve || curve->form != 'n' || !curve->knots) return -1;
  if (curve->trim_flag == 1 && trim_pcurve(&curve) != 0) return -1;
  const int count = curve->npoints + curve->degree - 1;
  int distinct = 0;
  double* values = nullptr;
  get_distinct_knots(curve->knots, count, curve->degree, &distinct, &values);
  if (distinct < 2) {
    gco_free(values);
    return -1;
  }
  const double first = values[0];
  const double last = values[distinct - 1];
  double cut = 0.5 * (values[0] + values[1]);
  if (distinct >= 3) {
    double best = -1.0;
    for (int i = 1; i < distinct - 1; ++i) {
      const double k = values[i];
      const double measure = (last - k) * (k - first);
      if (measure > best) {
        best = measure;
        cut = k;
      }
    }
  }
  gco_free(values);

  PCURVE* copy = static_cast<PCURVE*>(duplicate_curve_slot(slots, source_id, target_id, GCO_PCURVE));
  if (!copy) return -1;
  curve->extents[0] = first;
  curve->extents[1] = cut;
  curve->trim_flag = 1;
  copy->extents[0] = cut;
  copy->extents[1] = last;
  copy->trim_flag = 1;
  const int a = trim_pcurve(&curve);
  const int b = trim_pcurve(&copy);
  return a == 0 && b == 0 ? 0 : -1;
}

int split_gco_curve_half(GCO_block_struct* block, int id, int new_id) {
  switch (split_source_type(block, id, new_id)) {
    case GCO_CONIC: return split_conic_half(block->gco_data, id, new_id);
    case GCO_STRING: return split_string_half(block->gco_data, id, new_id);
    case GCO_PCURVE: return split_nurbs_pcurve(block->gco_data, id, new_id);
    default: return -1;
  }
}
