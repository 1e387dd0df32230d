// Face reversal: turns a face with the reversed parameterisation of its
// surface.
#include "model_ops/face_reversal.h"

#include <algorithm>
#include <utility>

#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "geometry/eval/reverse.h"
#include "geometry/eval/surface_extents.h"

namespace {
// The types whose first parameter reverse_surface turns round.
bool u_reversed_by_surface(int type) {
  return type == GCO_PSURFACE || type == GCO_TCYLINDER || type == GCO_SREVOLUTION;
}

// Swaps entries inward from both ends: first 3 and count 4 swap 3 with 6, then 4 with 5. A count
// of 0 or 1 changes nothing.
template <class T>
void reverse_range(T* values, int first, int count) {
  for (int a = first, b = first + count - 1; a < b; ++a, --b) std::swap(values[a], values[b]);
}
}  // namespace

// The first box has to be read before reverse_surface, which works on the slot in place. On false
// neither box is written.
bool reverse_face_surface(GCO_block_struct* block, int surface_id, Surface_reversal* boxes) {
  if (!block || !block->gco_data || surface_id < 0 || surface_id >= block->num_ents) return false;
  double* before = boxes->before;
  double* after = boxes->after;
  get_surface_extents(block, surface_id, &before[0], &before[1], &before[2], &before[3]);
  reverse_surface(&block->gco_data[surface_id]);
  get_surface_extents(block, surface_id, &after[0], &after[1], &after[2], &after[3]);
  return true;
}

namespace {
// Null for an id outside the block or a slot that is no FACE. A FACE slot can still hold a null
// record, so callers test the result.
FACE* face_record(GCO_block_struct* block, int face_id) {
  if (!block || !block->gco_data || face_id < 0 || face_id >= block->num_ents) return nullptr;
  HEntity_definition& slot = block->gco_data[face_id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_FACE) return nullptr;
  return static_cast<FACE*>(slot.entity);
}
}  // namespace

void reverse_face(GCO_block_struct* block, int face_id) {
  FACE* face = face_record(block, face_id);
  if (!face) return;
  Surface_reversal boxes{};
  if (!reverse_face_surface(block, face->surfid, &boxes)) {
    // No surface to reverse: the face turns on an unchanged box.
    get_surface_extents(block, face->surfid, &boxes.before[0], &boxes.before[1],
                        &boxes.before[2], &boxes.before[3]);
    // A surfid outside the block also leaves the surface type unknown in the next step, so the
    // edge uses and curves still turn but no coordinates are mapped.
    std::copy(boxes.before, boxes.before + 4, boxes.after);
  }
  reverse_face_on_surface(block, face_id, boxes);
}

void reverse_face_on_surface(GCO_block_struct* block, int face_id, const Surface_reversal& boxes) {
  FACE* face = face_record(block, face_id);
  if (!face) return;
  const int surfid = face->surfid;
  const HEntity_definition* surface =
      surfid >= 0 && surfid < block->num_ents ? &block->gco_data[surfid] : nullptr;
  const int surface_type = surface && surface->header
                               ? gco_dispatch_type(surface->header->entity_type)
                               : GCO_UNKNOWN;
  const double* before = boxes.before;
  const double* after = boxes.after;

  face->dirn = -face->dirn;
  // dirn is already negated here, so a face without its edge arrays still turns.
  if (!face->nedges || !face->edgeptr || !face->direction || !face->edgecurve) return;
  const int total = sum_counts(face->nedges, face->ndom);
  for (int k = 0; k < total; ++k) {
    face->direction[k] = -face->direction[k];
    // The address of the entry is passed, so the pointer itself may change; the loops below read
    // it from the array again.
    if (face->edgeptr[k] > 0 && face->edgecurve[k]) reverse_pcurve(&face->edgecurve[k]);
  }
  // The three arrays run in parallel, one run of entries per domain, and must be reordered alike
  // or a use loses its direction and curve. With nedges 4 and 2 the runs are entries 0 to 3 and 4
  // to 5; loops never mix.
  for (int d = 0, first = 0; d < face->ndom; first += face->nedges[d], ++d) {
    reverse_range(face->edgeptr, first, face->nedges[d]);
    reverse_range(face->direction, first, face->nedges[d]);
    reverse_range(face->edgecurve, first, face->nedges[d]);
  }

  if (surface_type == GCO_PLANE) {
    for (int k = 0; k < total; ++k) {
      PCURVE* curve = face->edgecurve[k];
      if (!curve) continue;
      // Poles are offsets from the origin, so both change sign: origin 2 and pole 3 lie at 5, and
      // then at -5.
      curve->origin[1] = -curve->origin[1];
      for (int i = 0; curve->poles && i < curve->npoints; ++i) curve->poles[i][1] = -curve->poles[i][1];
    }
    return;
  }
  // Surfaces that reverse_surface leaves as they are keep their edge curves
  // where they lie; mirroring them would move the face on its surface.
  if (!u_reversed_by_surface(surface_type) || after[0] == after[2]) return;
  // Equal after values have returned above, since they would divide by zero here.
  const double scale = (before[2] - before[0]) / (after[0] - after[2]);
  for (int k = 0; k < total; ++k) {
    PCURVE* curve = face->edgecurve[k];
    if (face->edgeptr[k] <= 0 || !curve) continue;
    const double old_origin = curve->origin[0];
    // A curve point at before[0] lands on after[2]. The poles need the old origin to find their
    // position and the new one to become offsets again: with scale -1, before[0] 0 and after[2]
    // 10, origin 2 and pole 1 become 8 and -1, so position 3 moves to 7.
    curve->origin[0] = (old_origin - before[0]) * scale + after[2];
    for (int i = 0; curve->poles && i < curve->npoints; ++i)
      curve->poles[i][0] =
          (old_origin + curve->poles[i][0] - before[0]) * scale + after[2] - curve->origin[0];
  }
}

