/*
 * Splits an edge in two separate operations that share the caller's number for the new edge: one
 * on the use lists of a face, one on the EDGE and VERTEX records of the block. The use functions
 * first make room in the face's parallel use arrays and then share the old and new edge numbers
 * between the two positions according to direction. The record split builds its edge and vertex
 * aside, then fills the block slots and relinks the old end. Both operations must be given the
 * same new edge number, or the face lists and edge records disagree.
 */
#include "geometry/brep/splits/edge_splits.h"

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "runtime/core/progress.h"

namespace {

bool in_block(const GCO_block_struct* b, int id) { return b != nullptr && id > 0 && id < b->num_ents; }

// Grows the use arrays by one and opens position use + 1.
bool open_use(FACE* f, int domain, int use) {
  // The use arrays hold the domains one after another, so their length is the sum of the domain
  // counts. The use must lie in the given domain: it is tested against the whole face only, and a
  // wrong domain would have its count raised instead.
  const int total = sum_counts(f->nedges, f->ndom);
  if (domain < 0 || domain >= f->ndom || use < 0 || use >= total) return false;
  if (!grow_use_array(f->edgeptr, total, total + 1) || !grow_use_array(f->direction, total, total + 1) ||
      !grow_use_array(f->edgecurve, total, total + 1))
    return false;
  // Runs from the top down so that no entry is overwritten before it has moved. With 5 uses and
  // use 2, entries 4 and 3 move to 5 and 4, and position 3 is free.
  for (int k = total; k > use + 1; --k) {
    f->edgeptr[k] = f->edgeptr[k - 1];
    f->direction[k] = f->direction[k - 1];
    f->edgecurve[k] = f->edgecurve[k - 1];
  }
  f->edgecurve[use + 1] = nullptr;
  f->nedges[domain] += 1;
  return true;
}

void set_new_use(FACE* f, int use, int new_edge) {
  f->direction[use + 1] = f->direction[use];
  // With old edge 7 and new edge 9, a forward use becomes 7, 9 and a reversed one 9, 7.
  if (f->direction[use] < 1) {
    f->edgeptr[use + 1] = f->edgeptr[use];
    f->edgeptr[use] = new_edge;
  } else {
    f->edgeptr[use + 1] = new_edge;
  }
}

// Copies of a slot's header, relations and attributes, all or none.
bool copy_slot_parts(HEntity_definition& to, HEntity_definition& from) {
  HEntity_definition copy{-1, from.he_id, nullptr, nullptr, nullptr, nullptr};
  if (from.header != nullptr) copy.header = copy_entity_header(&from.header);
  if (from.relations != nullptr) copy.relations = copy_relations(&from.relations);
  if (from.attributes != nullptr) copy.attributes = copy_attributes(&from.attributes);
  if ((from.header && !copy.header) || (from.relations && !copy.relations) ||
      (from.attributes && !copy.attributes)) {
    // The partial copies are released through a one-entry array; the target has not been touched
    // yet.
    HEntity_definition parts[1] = {copy};
    free_gco_entity(parts, 0);
    return false;
  }
  to.header = copy.header;
  to.relations = copy.relations;
  to.attributes = copy.attributes;
  to.he_id = copy.he_id;
  return true;
}

}  // namespace

int insert_face_edge_use(FACE* face, int domain, int use, int new_edge) {
  if (face == nullptr || !open_use(face, domain, use)) return -1;
  set_new_use(face, use, new_edge);
  return 0;
}

int split_face_edge_curve(GCO_block_struct* block, int face, int domain, int use, double s, int new_edge) {
  if (!in_block(block, face) || block->gco_data[face].entity == nullptr) return -1;
  auto* f = static_cast<FACE*>(block->gco_data[face].entity);
  const int total = sum_counts(f->nedges, f->ndom);
  if (use < 0 || use >= total) return -1;
  PCURVE* second = nullptr;
  if (f->edgecurve[use] != nullptr) {
    PCURVE* own = f->edgecurve[use];
    second = copy_pcurve(&own);
    if (second == nullptr) {
      log_error("Error in evaluation of face edge split curve\n");
      return -1;
    }
    double t0 = 0, t1 = 0;
    // The extents are read before either piece is changed, since both pieces need them: 0 to 1 cut
    // at 0.3 gives 0 to 0.3 and 0.3 to 1.
    get_pcurve_extents(own, &t0, &t1);
    own->trim_flag = 1;
    second->trim_flag = 1;
    own->extents[0] = t0;
    own->extents[1] = s;
    second->extents[0] = s;
    second->extents[1] = t1;
    if (trim_pcurve(&second) != 0 || trim_pcurve(&own) != 0) {
      free_pcurve(&second);
      log_error("Error in evaluation of face edge split curve\n");
      return -1;
    }
    // Trimming works through the address of the pointer, so the pointer it leaves is stored back
    // in the face.
    f->edgecurve[use] = own;
  }
  // The lists grow only once both curves exist, so a failed trim leaves the use count as it was.
  if (!open_use(f, domain, use)) {
    free_pcurve(&second);
    return -1;
  }
  set_new_use(f, use, new_edge);
  f->edgecurve[use + 1] = second;
  return 0;
}

void split_edge_entity(GCO_block_struct* block, int edge, int new_curve, const double q[3], int new_edge,
                       int new_vertex) {
  if (!in_block(block, edge) || !in_block(block, new_edge) || !in_block(block, new_vertex)) return;
  auto* e = static_cast<EDGE*>(block->gco_data[edge].entity);
  if (e == nullptr) return;
  const int a = e->vertid[0], b = e->vertid[1];
  const int verts[2] = {new_vertex, b};
  int solid = 0;
  if (in_block(block, a) && block->gco_data[a].entity != nullptr)
    solid = static_cast<VERTEX*>(block->gco_data[a].entity)->solid;
  const int list[2] = {edge, new_edge};
  // Everything is made before anything changes: short of memory, the block
  // stays as it was.
  HEntity_definition made[2] = {{-1, -1, nullptr, nullptr, nullptr, nullptr},
                                {-1, -1, nullptr, nullptr, nullptr, nullptr}};
  made[0].entity = create_edge(CREATE_EDGE_FULL, new_curve, e->nface, e->faceid, verts);
  made[1].entity = made[0].entity ? create_vertex(CREATE_VERTEX_FULL, q, solid, 2, list) : nullptr;
  bool ok = made[1].entity && copy_slot_parts(made[0], block->gco_data[edge]);
  // The new vertex takes its header and attributes from the old start vertex; without a valid
  // start slot it goes without them, which is no failure.
  if (ok && in_block(block, a)) ok = copy_slot_parts(made[1], block->gco_data[a]);
  if (!ok) {
    if (made[0].entity) {
      void* record = made[0].entity;
      free_record_by_type(GCO_EDGE, &record);
      made[0].entity = nullptr;
    }
    if (made[1].entity) {
      void* record = made[1].entity;
      free_record_by_type(GCO_VERTEX, &record);
      made[1].entity = nullptr;
    }
    // The entity pointers are already cleared, so these calls are left with the copied headers,
    // relations and attributes.
    free_gco_entity(made, 0);
    free_gco_entity(made, 1);
    return;
  }
  for (int k = 0; k < 2; ++k) {
    // The pointers in the slot are replaced without being freed, so both new slots must be empty
    // on entry.
    HEntity_definition& slot = block->gco_data[k == 0 ? new_edge : new_vertex];
    slot.header = made[k].header;
    slot.relations = made[k].relations;
    slot.attributes = made[k].attributes;
    slot.entity = made[k].entity;
    if (k == 0 || in_block(block, a)) slot.he_id = made[k].he_id;
  }
  e->vertid[1] = new_vertex;
  if (in_block(block, b) && block->gco_data[b].entity != nullptr) {
    auto* vb = static_cast<VERTEX*>(block->gco_data[b].entity);
    // Only the first match is replaced. On a closed edge whose single vertex lists it twice, the
    // other entry still names the old edge, which still starts there.
    for (int k = 0; k < vb->ncurves; ++k)
      if (vb->edgelist[k] == edge) {
        vb->edgelist[k] = new_edge;
        break;
      }
  }
}
