// The signed area of a face's loops in the parameter space of its surface.
#include "geometry/brep/topology/face_areas.h"

#include "gco/records/topology.h"
#include "geometry/brep/curves/domain_periods.h"

int face_uv_area(GCO_block_struct* block, int face_id, double* area) {
  if (!block || !area || face_id < 0 || face_id >= block->num_ents) return -1;
  const HEntity_definition& slot = block->gco_data[face_id];
  if (!slot.header || slot.header->entity_type != GCO_FACE || !slot.entity) return -1;
  const auto* face = static_cast<const FACE*>(slot.entity);
  double total = 0;
  // The edgecurve array runs over all domains; base is the index of domain d's first use.
  int base = 0;
  for (int d = 0; d < face->ndom; ++d) {
    for (int i = 0; i < face->nedges[d]; ++i)
      if (!face->edgecurve[base + i]) return -1;
    base += face->nedges[d];
    double twice = 0;
    if (face_domain_signed_area(face, d, 1, 2, &twice) != 0) return -1;
    // The helper's value is twice the area, hence the half: a counter-clockwise unit square gives
    // 2 and adds 1. A failing domain returns before *area is written.
    total += twice / 2;
  }
  *area = total;
  return 0;
}
