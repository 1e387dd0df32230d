/*
 * Builds what one part of a split face needs along the line: its own surface, and the uses that
 * close its loop. A use first looks for an edge that another part left in the boundary list and
 * makes a new edge only when none fits, so one list has to go through the whole split. New records
 * enter the block through new_slot, and drop_new_slots takes them out again when a later step
 * fails, both moving the caller's next_free.
 */
#include "geometry/brep/splits/split_domains.h"

#include <algorithm>

#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/splits/split_surfaces.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/eval/reverse.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/surface/surface_trim.h"
#include "runtime/core/progress.h"

namespace {

int slot_type(const GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{.missing = -1, .design = true, .raw = true});
}

int slot_layer(const GCO_block_struct* block, int id) {
  if (block == nullptr || id < 0 || id >= block->num_ents) return 0;
  const ENTITY_HEADER* h = block->gco_data[id].header;
  return h != nullptr ? h->layer_number : 0;
}

// Puts the record into a new slot at *next_free (growing the block when it
// is full): a header of mode 600 with the type and layer, the he_id.  The
// slot's id, or -1 (the record is then the caller's).
int new_slot(GCO_block_struct* block, int* next_free, int type, int layer, int he_id, void* record) {
  if (*next_free >= block->n_alloc && increase_gco_block(block, 1) != 0) return -1;
  ENTITY_HEADER* h = create_entity_header(600, type, layer, 'm', 'y', 'y', 'g');
  if (h == nullptr) return -1;
  // The counter moves only once the header exists, so a failed call takes no slot.
  const int id = (*next_free)++;
  if (block->num_ents < *next_free) block->num_ents = *next_free;
  HEntity_definition& s = block->gco_data[id];
  s.header = h;
  s.entity = record;
  s.he_id = he_id;
  s.tg_id = -1;
  return id;
}

// Frees the slots from `from` on that this step made and puts the counter
// back.
void drop_new_slots(GCO_block_struct* block, int* next_free, int from) {
  // Freeing a slot frees the record in it as well, so a record handed to new_slot must not be
  // freed again by its maker.
  for (int id = *next_free - 1; id >= from; --id) {
    free_gco_entity(block->gco_data, id);
    block->gco_data[id].he_id = -1;
    block->gco_data[id].tg_id = -1;
  }
  // num_ents goes back only when the dropped slots were the last in the block; entities beyond
  // them keep their count.
  if (block->num_ents == *next_free) block->num_ents = from;
  *next_free = from;
}

}  // namespace

int trim_split_surface(GCO_block_struct* block, unsigned part, int type, double x, int* next_free,
                       int surface_id, int* new_surface, double corner[2]) {
  double umin = 0, vmin = 0, umax = 0, vmax = 0;
  get_surface_extents(block, surface_id, &umin, &vmin, &umax, &vmax);
  double box[4] = {umin, vmin, umax, vmax};
  const int axis = type == 2 ? 1 : 0;
  // Part 1 is the low side of the line: for u in 0..10 and x = 4 it gets 0..4, and the other part
  // gets 4..10.
  if (part == 1)
    box[axis + 2] = x;
  else
    box[axis] = x;
  const int kind = slot_type(block, surface_id);
  void* record = nullptr;
  void* source = block->gco_data[surface_id >= 0 ? surface_id : 0].entity;
  // A psurface is cut to the box while it is copied; the other two kinds are copied whole and get
  // their range from the trim call below. The source stays untouched, as the other part is still
  // to be made from it.
  if (kind == GCO_PSURFACE && source != nullptr)
    record = copy_partial_psurface(static_cast<PSURFACE*>(source), box[0], box[2], box[1], box[3]);
  else if (kind == GCO_TCYLINDER && source != nullptr) {
    TCYLINDER* t = static_cast<TCYLINDER*>(source);
    record = copy_tcylinder(&t);
  } else if (kind == GCO_SREVOLUTION && source != nullptr) {
    SREVOLUTION* r = static_cast<SREVOLUTION*>(source);
    record = copy_srevolution(&r);
  }
  if (record == nullptr) return -1;
  const int start = *next_free;
  const int id = new_slot(block, next_free, kind, slot_layer(block, surface_id), block->gco_data[surface_id].he_id,
                          record);
  if (id < 0) {
    // No slot holds the copy yet, so it is freed here; after this point drop_new_slots does that.
    free_record_by_type(kind, &record);
    return -1;
  }
  const int r = type == 2 ? trim_gco_surface_v(block, id, box[1], box[3]) : trim_gco_surface_u(block, id, box[0], box[2]);
  if (r != 0) {
    log_error(own_text, "Error in trimming of split surface\n");
    drop_new_slots(block, next_free, start);
    return -1;
  }
  if (kind == GCO_PSURFACE) {
    PSURFACE* s = static_cast<PSURFACE*>(block->gco_data[id].entity);
    if (type == 2)
      s->vclosed = 0;
    else
      s->uclosed = 0;
  }
  *new_surface = id;
  // The caller subtracts this corner from the part's (u, v) curves on a psurface: in the example
  // above the high part has corner 4 in u, so u = 6.5 becomes 2.5.
  corner[0] = box[0];
  corner[1] = box[1];
  return 0;
}

int create_split_boundary_edge(GCO_block_struct* block, double p0, double p1, double x, int type,
                               int surface_id, int* edge_id, int* next_free, int nface, const int vertices[2],
                               const int faces[2]) {
  const int start = *next_free;
  int curve_type = 0;
  void* curve = nullptr;
  if (surface_iso_curve(block, surface_id, type == 2 ? 2 : 1, x, 0, &curve_type, &curve) != 0 || curve == nullptr) {
    log_error(own_text, "Error in generation of surface edge curve\n");
    return -1;
  }
  const int layer = slot_layer(block, surface_id);
  const int c = new_slot(block, next_free, curve_type, layer, 0, curve);
  if (c < 0) {
    free_record_by_type(curve_type, &curve);
    log_error(own_text, "Error in generation of surface edge curve\n");
    return -1;
  }
  // The range is set in ascending order and the curve turned afterwards: from 7 to 3 it is cut to
  // 3..7 and then reversed, so that it starts at vertices[0].
  if (set_gco_curve_range(block, c, std::min(p0, p1), std::max(p0, p1)) != 0) {
    log_error(own_text, "Error in trim of surface edge curve\n");
    drop_new_slots(block, next_free, start);
    return -1;
  }
  if (p0 > p1) reverse_curve(&block->gco_data[c]);
  EDGE* e = create_edge(CREATE_EDGE_FULL, c, nface, faces, vertices);
  const int id = e != nullptr ? new_slot(block, next_free, GCO_EDGE, layer, 1, e) : -1;
  if (id < 0) {
    // An edge that found no slot is freed directly, while the curve, which has one, goes with
    // drop_new_slots.
    if (e != nullptr) {
      void* record = e;
      free_record_by_type(GCO_EDGE, &record);
    }
    drop_new_slots(block, next_free, start);
    return -1;
  }
  // The vertices learn of the edge last, so the earlier failures have no edge lists to put back.
  if (add_edge_to_vertex(block, vertices[0], id) != 0) {
    drop_new_slots(block, next_free, start);
    return -1;
  }
  if (add_edge_to_vertex(block, vertices[1], id) != 0) {
    // The first vertex lets go of the edge again.
    if (VERTEX* v = brep_record<VERTEX>(block, vertices[0], GCO_VERTEX))
      if (v->ncurves > 0 && v->edgelist[v->ncurves - 1] == id) --v->ncurves;
    drop_new_slots(block, next_free, start);
    return -1;
  }
  *edge_id = id;
  return 0;
}

int add_split_boundary_use(double p0, double p1, int v0, int v1, double x, int type, FACE* face, int* use,
                           int face_id, int surface_id, GCO_block_struct* block, int* next_free,
                           std::vector<int>& boundary) {
  PCURVE* line = nullptr;
  if (type == 2)
    create_uv_line_pcurve(p0, x, p1, x, &line);
  else
    create_uv_line_pcurve(x, p0, x, p1, &line);
  if (line == nullptr) return -1;
  // This is the sense a matching edge must have, the opposite of this use's own. If one part ran
  // from 2 to 5 between vertices 11 and 12, it stored {11, 12, 1, edge, 1}; the part coming back
  // from 5 to 2 has v0 12, v1 11 and looks for sense 1.
  const int sense = p1 > p0 ? -1 : 1;
  for (size_t k = 0; k + 4 < boundary.size(); k += 5) {
    if (boundary[k] != v1 || boundary[k + 1] != v0 || boundary[k + 2] != sense) continue;
    EDGE* e = brep_record<EDGE>(block, boundary[k + 3], GCO_EDGE);
    if (e == nullptr) continue;
    e->faceid[1] = face_id;
    e->nface = 2;
    // Sense 0 equals neither 1 nor -1, so a shared edge cannot be matched again and given a third
    // face.
    boundary[k + 2] = 0;
    face->edgecurve[*use] = line;
    face->edgeptr[*use] = boundary[k + 3];
    face->direction[*use] = -1;
    ++*use;
    return 0;
  }
  const int vertices[2] = {v0, v1}, faces[2] = {face_id, -1};
  int edge = 0;
  if (create_split_boundary_edge(block, p0, p1, x, type, surface_id, &edge, next_free, 1, vertices, faces) != 0) {
    // On failure the use counter has not moved and the face does not hold the line, so it is freed
    // here.
    free_pcurve(&line);
    return -1;
  }
  // Stored with this use's own sense, hence the minus sign.
  boundary.insert(boundary.end(), {v0, v1, -sense, edge, 1});
  face->edgecurve[*use] = line;
  face->edgeptr[*use] = edge;
  face->direction[*use] = 1;
  ++*use;
  return 0;
}
