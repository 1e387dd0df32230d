// Reversal of a face together with the parameterisation of its surface: the
// surface is reversed, the face turned with it, and its (u, v) edge curves
// carried into the reversed parameter box.
#include <utility>

#include "gco/records/topology.h"
#include "gco/records/curves.h"
#include "geometry/eval/reverse.h"
#include "geometry/eval/surface_extents.h"

namespace {

// The uses of each domain in reverse order; ids, directions and curves
// move together.
void reverse_domain_order(FACE* face) {
  int first = 0;
  for (int d = 0; d < face->ndom; ++d) {
    const int n = face->nedges[d];
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
      std::swap(face->edgeptr[first + i], face->edgeptr[first + j]);
      std::swap(face->direction[first + i], face->direction[first + j]);
      std::swap(face->edgecurve[first + i], face->edgecurve[first + j]);
    }
    first += n > 0 ? n : 0;
  }
}

}  // namespace

void reverse_face(GCO_block_struct* block, int face_id) {
  if (!block || !block->gco_data || face_id < 0 || face_id >= block->num_ents) return;
  HEntity_definition& slot = block->gco_data[face_id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_FACE) return;
  FACE* face = static_cast<FACE*>(slot.entity);
  if (!face || !face->nedges || !face->edgeptr || !face->direction || !face->edgecurve) return;
  const int surface = face->surfid;
  double old_box[4], new_box[4];
  get_surface_extents(block, surface, &old_box[0], &old_box[1], &old_box[2], &old_box[3]);
  const bool on_surface = surface > 0 && surface < block->num_ents;
  if (on_surface) reverse_surface(&block->gco_data[surface]);
  get_surface_extents(block, surface, &new_box[0], &new_box[1], &new_box[2], &new_box[3]);

  face->dirn = -face->dirn;
  const int uses = sum_counts(face->nedges, face->ndom);
  for (int i = 0; i < uses; ++i) {
    face->direction[i] = -face->direction[i];
    if (face->edgeptr[i] > 0 && face->edgecurve[i]) reverse_pcurve(&face->edgecurve[i]);
  }
  reverse_domain_order(face);

  const bool plane = on_surface && block->gco_data[surface].header &&
                     gco_dispatch_type(block->gco_data[surface].header->entity_type) == GCO_PLANE;
  const double width = new_box[0] - new_box[2];
  const double s = width != 0.0 ? (old_box[2] - old_box[0]) / width : -1.0;
  for (int i = 0; i < uses; ++i) {
    PCURVE* curve = face->edgecurve[i];
    if (!curve) continue;
    if (plane) {
      curve->origin[1] = -curve->origin[1];
      for (int p = 0; curve->poles && p < curve->npoints; ++p) curve->poles[p][1] = -curve->poles[p][1];
      free_pcurve_cache(&curve->cache);
      continue;
    }
    if (face->edgeptr[i] <= 0) continue;
    const double old_origin = curve->origin[0];
    curve->origin[0] = (old_origin - old_box[0]) * s + new_box[2];
    for (int p = 0; curve->poles && p < curve->npoints; ++p)
      curve->poles[p][0] =
          (old_origin + curve->poles[p][0] - old_box[0]) * s + new_box[2] - curve->origin[0];
    free_pcurve_cache(&curve->cache);
  }
}
