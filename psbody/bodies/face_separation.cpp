// Face separation and the per-face services of the sheet builders.
#include "psbody/bodies/face_separation.h"

#include <cstddef>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/solid_attributes.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "runtime/core/progress.h"

namespace {

// Slot 0 is refused as well as ids past the end, because a reference of 0 means there is none, as
// for an edge without a curve.
bool in_block(const GCO_block_struct* block, int id) { return id > 0 && id < block->num_ents; }

EDGE* edge_at(GCO_block_struct* block, int id) { return brep_record<EDGE>(block, id, GCO_EDGE); }

// The vertex an edge use starts and ends at, in loop direction.
int use_start(const EDGE* edge, int direction) { return direction > 0 ? edge->vertid[0] : edge->vertid[1]; }
// An edge with vertid {5, 8} used with direction -1 starts at 8 and ends at 5; with direction 1 it
// starts at 5 and ends at 8.
int use_end(const EDGE* edge, int direction) { return direction > 0 ? edge->vertid[1] : edge->vertid[0]; }

bool lists_id(const int* ids, int n, int id) {
  for (int k = 0; ids && k < n; ++k)
    if (ids[k] == id) return true;
  return false;
}

// The uses of all loops lie one after another in edgeptr and direction, and nedges holds the count
// per loop. With nedges {4, 1} the total is 5 and the second loop begins at position 4.
int total_uses(const FACE* face) { return sum_counts(face->nedges, face->ndom); }

// The faces of a solid shell after shell.
std::vector<std::vector<int>> solid_shells(const BREPSOL* solid) {
  std::vector<std::vector<int>> shells;
  // faceid is one flat list over all shells, so `at` carries the start of the current shell. With
  // nfaces {6, 4} the second shell takes positions 6 to 9.
  int at = 0;
  for (int s = 0; s < solid->nshells; ++s) {
    std::vector<int> faces;
    const int n = solid->nfaces ? solid->nfaces[s] : 0;
    for (int k = 0; k < n; ++k) faces.push_back(solid->faceid[at + k]);
    at += n > 0 ? n : 0;
    shells.push_back(std::move(faces));
  }
  return shells;
}

// A placeholder for a vertex met twice: a header alone.
ENTITY_HEADER* placeholder_header(int layer) {
  return create_entity_header(600, GCO_UNKNOWN, layer, 'm', 'y', 'n', 'g');
}

// Frees the slots from..to-1 of a separated block and leaves them empty.
void clear_slots(GCO_block_struct* out, int from, int to) {
  for (int k = from; k < to && k < out->n_alloc; ++k) {
    free_gco_entity(out->gco_data, k);
    // The slot must be empty again, not just freed, because the next face may be written into the
    // same slots.
    out->gco_data[k] = HEntity_definition{0, 0, nullptr, nullptr, nullptr, nullptr};
  }
}

// Copies a topology slot's id and header beside its record.
void copy_slot_identity(HEntity_definition& from, HEntity_definition& to) {
  to.he_id = from.he_id;
  to.header = copy_entity_header(&from.header);
}

// Separates one face into the slots from c; false when a copy failed (its
// partial slots are freed again).  *next is the first slot after it.
bool separate_face(GCO_block_struct* block, int face_id, int layer, GCO_block_struct* out, int c,
                   int* next) {
  // Both slot arrays are held for the whole function, which relies on nothing here growing either
  // block. The caller has allocated enough slots for the worst case.
  HEntity_definition* src = block->gco_data;
  HEntity_definition* dst = out->gco_data;
  FACE* face = static_cast<FACE*>(src[face_id].entity);
  const int uses = total_uses(face);

  // The distinct edges in use order, and the vertex slots.
  std::vector<int> edges;
  for (int k = 0; k < uses; ++k) {
    const int e = face->edgeptr[k];
    if (e > 0 && !lists_id(edges.data(), static_cast<int>(edges.size()), e)) edges.push_back(e);
  }
  const int m = static_cast<int>(edges.size());
  // With c = 0 and four distinct edges the curves take slots 3 to 6, the edges 7 to 10, and the
  // vertex slots begin at 11. An edge without a curve leaves its curve slot empty, so the
  // numbering stays fixed.
  const int first_curve = c + 3;
  const int first_edge = first_curve + m;
  const int first_vertex = first_edge + m;
  // Maps an old edge id to its new slot. The result 0 means the edge does not belong to this face,
  // which the vertex lists below use to drop foreign edges.
  auto new_edge = [&](int old) {
    for (int k = 0; k < m; ++k)
      if (edges[k] == old) return first_edge + k;
    return 0;
  };

  if (!in_block(block, face->surfid) || copy_gco_data_entity(src, face->surfid, dst, c + 2) != 0) {
    log_error("Error trying to copy surface id %d for face id %d\n", face->surfid, face_id);
    clear_slots(out, c, c + 3);
    return false;
  }
  FACE* new_face = copy_face(&face);
  if (!new_face) {
    clear_slots(out, c, c + 3);
    return false;
  }
  dst[c + 1].entity = new_face;
  copy_slot_identity(src[face_id], dst[c + 1]);
  // Attributes are carried over here for the face; the edge and vertex copies made below get only
  // their id and header.
  if (src[face_id].attributes && src[face_id].attributes->count > 0)
    dst[c + 1].attributes = copy_attributes(&src[face_id].attributes);
  new_face->solid = c;
  new_face->surfid = c + 2;

  // The vertex slots: the start vertex (in loop direction) of every
  // distinct edge at its first use and the vertex of every vertex loop.
  std::vector<int> vertex_slots;
  std::vector<int> vertex_loops;  // use positions of the vertex loops
  std::vector<bool> seen(static_cast<std::size_t>(m), false);
  for (int k = 0; k < uses; ++k) {
    const int e = face->edgeptr[k];
    // A negative entry is a vertex loop holding the negated vertex id. Its position is remembered
    // and renumbered later, because the vertex slots are not complete yet.
    if (e < 0) {
      vertex_slots.push_back(-e);
      vertex_loops.push_back(k);
      continue;
    }
    if (e == 0) continue;
    const int n = new_edge(e) - first_edge;
    new_face->edgeptr[k] = first_edge + n;
    // An edge used twice by the face, such as a seam, is copied once; both uses point to the one
    // new edge, and the second adds no vertex slot.
    if (seen[static_cast<std::size_t>(n)]) continue;
    seen[static_cast<std::size_t>(n)] = true;
    // The record is used without a null test because check_face_edge_links has already confirmed
    // that every positive use is an EDGE.
    EDGE* edge = edge_at(block, e);
    const bool has_curve = edge->curvid > 0;
    if (has_curve && (!in_block(block, edge->curvid) ||
                      copy_gco_data_entity(src, edge->curvid, dst, first_curve + n) != 0)) {
      log_error("Error trying to copy curve id %d for face id %d edge\n", edge->curvid, face_id);
      clear_slots(out, c, first_vertex);
      return false;
    }
    EDGE* new_edge_record = copy_edge(&edge);
    if (!new_edge_record) {
      clear_slots(out, c, first_vertex);
      return false;
    }
    dst[first_edge + n].entity = new_edge_record;
    copy_slot_identity(src[e], dst[first_edge + n]);
    new_edge_record->curvid = has_curve ? first_curve + n : 0;
    // A seam keeps both of its face entries, now naming the same new face. Any other edge loses
    // its neighbour, since that face is not part of this one-face solid.
    if (edge->nface == 2 && edge->faceid[0] == edge->faceid[1]) {
      new_edge_record->nface = 2;
      new_edge_record->faceid[0] = new_edge_record->faceid[1] = c + 1;
    } else {
      new_edge_record->nface = 1;
      new_edge_record->faceid[0] = c + 1;
      new_edge_record->faceid[1] = 0;
    }
    vertex_slots.push_back(use_start(edge, face->direction[k]));
  }
  // A vertex that no use starts at (a loop closed past uses without an
  // edge) is given a slot of its own so that every edge end is renumbered.
  for (int n = 0; n < m; ++n) {
    const EDGE* edge = edge_at(block, edges[n]);
    for (int v : edge->vertid)
      if (!lists_id(vertex_slots.data(), static_cast<int>(vertex_slots.size()), v)) vertex_slots.push_back(v);
  }
  const int k_slots = static_cast<int>(vertex_slots.size());
  // Returns the first slot that holds the old id, so repeated entries in vertex_slots all lead to
  // the same new vertex.
  auto new_vertex = [&](int old) {
    for (int k = 0; k < k_slots; ++k)
      if (vertex_slots[k] == old) return first_vertex + k;
    return 0;
  };
  // The new edges still carry old vertex ids from the copy. They are renumbered only now, when
  // every end is sure to be in vertex_slots.
  for (int n = 0; n < m; ++n) {
    EDGE* edge = static_cast<EDGE*>(dst[first_edge + n].entity);
    for (int& v : edge->vertid) v = new_vertex(v);
  }
  for (int k : vertex_loops) new_face->edgeptr[k] = -new_vertex(-face->edgeptr[k]);
  for (int k = 0; k < k_slots; ++k) {
    HEntity_definition& to = dst[first_vertex + k];
    // With vertex_slots {7, 7, 9} the second 7 maps back to the first slot, so the middle slot
    // gets only a header, while 9 keeps the third slot.
    if (new_vertex(vertex_slots[k]) != first_vertex + k) {
      to.header = placeholder_header(layer);
      if (!to.header) {
        clear_slots(out, c, first_vertex + k_slots);
        return false;
      }
      continue;
    }
    VERTEX* vertex = brep_record<VERTEX>(block, vertex_slots[k], GCO_VERTEX);
    // A null vertex can still occur here, because the link check skips vertex loops and so has not
    // looked at their ids.
    VERTEX* copy = vertex ? copy_vertex(&vertex) : nullptr;
    if (!copy) {
      clear_slots(out, c, first_vertex + k_slots);
      return false;
    }
    to.entity = copy;
    copy_slot_identity(src[vertex_slots[k]], to);
    copy->solid = c;
    // The list is compacted in place: kept never passes j, so no entry is overwritten before it is
    // read. Only edges of this face remain, under their new ids.
    int kept = 0;
    for (int j = 0; j < copy->ncurves; ++j) {
      const int renumbered = new_edge(copy->edgelist[j]);
      if (renumbered > 0) copy->edgelist[kept++] = renumbered;
    }
    copy->ncurves = kept;
  }

  const int nfaces[1] = {1};
  const int faceid[1] = {c + 1};
  BREPSOL* open = create_bsolid(CREATE_BSOLID_FULL, 1, 1, nfaces, faceid);
  ENTITY_HEADER* header = create_entity_header(600, GCO_OPENSOL, layer, 'm', 'y', 'y', 'n');
  if (!open || !header) {
    // The solid and its header are not in slot c yet, so clear_slots would not reach them and they
    // are released here.
    free_brep(&open);
    if (header) free_entity_header(&header);
    clear_slots(out, c, first_vertex + k_slots);
    return false;
  }
  dst[c].entity = open;
  dst[c].header = header;
  // The one-face solid takes the he_id of its source face, not that of the solid it came from, so
  // it can be traced back to the face.
  dst[c].he_id = src[face_id].he_id;
  *next = first_vertex + k_slots;
  return true;
}

}  // namespace

int check_face_edge_links(GCO_block_struct* block, int face_id) {
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (!face) return -1;
  int result = 0;
  int n = 0;  // position of the use over the whole face
  for (int d = 0; d < face->ndom; ++d) {
    const int count = face->nedges[d];
    if (count < 1) continue;
    const int* ids = face->edgeptr + n;
    const int* dirs = face->direction + n;
    int last = count - 1;
    // The loop is cyclic, so the first use is compared with the end of the last one. If the final
    // entry has no edge, the entry before it supplies that end.
    if (ids[last] <= 0 && count > 1) --last;
    int running = 0;
    if (const EDGE* edge = ids[last] > 0 ? edge_at(block, ids[last]) : nullptr) running = use_end(edge, dirs[last]);
    for (int k = 0; k < count; ++k, ++n) {
      const int id = ids[k];
      if (id <= 0) continue;
      const EDGE* edge = edge_at(block, id);
      if (!edge) {
        log_error(own_text, "Error in face edge entity type\n");
        result = -1;
        continue;
      }
      // The count is limited to 2 because an edge record is read here as having two face entries,
      // whatever nface says.
      if (!lists_id(edge->faceid, edge->nface < 2 ? edge->nface : 2, face_id)) {
        log_error("Error - face id %d  edge %d (id %d) does not link to face\n", face_id, n, id);
        result = -1;
      }
      for (int v = 0; v < 2; ++v) {
        const int vid = edge->vertid[v];
        if (vid < 1) {
          log_error("Error - face id %d edge %d (id %d) vertex %d (id %d) invalid\n", face_id, n, id, v, vid);
          result = -1;
          continue;
        }
        const VERTEX* vertex = brep_record<VERTEX>(block, vid, GCO_VERTEX);
        if (!vertex) {
          log_error("Error - face id %d edge %d (id %d) vertex %d invalid\n", face_id, n, id, vid);
          result = -1;
        } else if (!lists_id(vertex->edgelist, vertex->ncurves, id)) {
          log_error("Error - face id %d edge %d (id %d) vertex %d does not link to edge\n", face_id, n, id, vid);
          result = -1;
        }
      }
      if (use_start(edge, dirs[k]) != running) {
        log_error("Error - face id %d edge (id %d) to previous edge vertex linkage error\n", face_id, id);
        result = -1;
      }
      // The end is taken from this edge even after a mismatch, so one break in the loop is not
      // reported again at each later use.
      running = use_end(edge, dirs[k]);
    }
  }
  return result;
}

int separate_solid_faces(GCO_block_struct* block, int solid_id, GCO_block_struct* out, int* count) {
  *count = 0;
  *out = GCO_block_struct{nullptr, 0, 0, block->read_leg};
  BREPSOL* solid = brep_solid_record(block, solid_id);
  if (!solid) return -1;
  const auto shells = solid_shells(solid);
  long long size = 0;
  // All faces are checked before anything is allocated, since the sizing and copying below use the
  // records without testing them. One bad face therefore rejects the whole solid.
  for (const auto& faces : shells)
    for (int f : faces)
      if (check_face_edge_links(block, f) != 0) return -1;
  for (const auto& faces : shells)
    for (int f : faces) {
      const FACE* face = brep_record<FACE>(block, f, GCO_FACE);
      long long z = 0, p = 0;
      for (int k = 0; k < total_uses(face); ++k) {
        z += face->edgeptr[k] != 0;
        p += face->edgeptr[k] > 0;
      }
      // This is an upper bound: 3 fixed slots, a curve and an edge per positive use, and the
      // vertex slots. A face with four edge uses has z = 4 and p = 4 and reserves 2 * (4 + 8 + 3)
      // = 30 slots, while four distinct edges in a closed loop fill 15.
      size += 2 * (z + 2 * p + 3);
    }
  // A solid without faces still gets one slot, and then ends with a count of 0 and the result 0.
  if (size < 1) size = 1;
  out->gco_data = static_cast<HEntity_definition*>(
      gco_calloc(static_cast<std::size_t>(size), sizeof(HEntity_definition)));
  if (!out->gco_data) return -1;
  out->n_alloc = static_cast<int>(size);

  const int layer = block->gco_data[solid_id].header ? block->gco_data[solid_id].header->layer_number : 0;
  int result = 0;
  int c = 0;
  for (const auto& faces : shells) {
    for (int f : faces) {
      int next = c;
      if (!separate_face(block, f, layer, out, c, &next)) {
        result = -1;
        // This leaves only the current shell; the next shell is still tried. It starts at the same
        // c, which the failed face has left empty.
        break;
      }
      c = next;
    }
  }
  out->num_ents = c;
  *count = c;
  return result;
}

int split_multi_edge_vertices(GCO_block_struct* block, int solid_id) {
  BREPSOL* solid = brep_solid_record(block, solid_id);
  if (!solid) return 0;
  const int nfaces = sum_counts(solid->nfaces, solid->nshells);
  for (int i = 0; i < nfaces; ++i) {
    const int face_id = brep_solid_record(block, solid_id)->faceid[i];
    FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
    if (!face) continue;
    int at = 0;
    for (int d = 0; d < face->ndom; at += face->nedges[d], ++d) {
      const int n = face->nedges[d];
      int e = 0;
      int e_dir = 1;
      // The search runs backwards for the last real edge of the loop, so that the first corner
      // pairs it with the first edge. Edges 10, 11, 12 give the corners (12, 10), (10, 11) and
      // (11, 12).
      for (int k = n - 1; k >= 0; --k)
        if (face->edgeptr[at + k] > 0) {
          e = face->edgeptr[at + k];
          e_dir = face->direction[at + k];
          break;
        }
      for (int k = 0; k < n; ++k) {
        const int f = face->edgeptr[at + k];
        if (f <= 0) continue;
        const int f_dir = face->direction[at + k];
        EDGE* fe = edge_at(block, f);
        EDGE* ee = edge_at(block, e);
        const int t = fe ? use_start(fe, f_dir) : 0;
        VERTEX* tv = brep_record<VERTEX>(block, t, GCO_VERTEX);
        // The corner must really meet at t. Edge records are shared between faces, so a split made
        // earlier may already have moved one of the two edges to another vertex, and such a corner
        // is left alone.
        if (fe && ee && tv && tv->ncurves >= 3 && use_end(ee, e_dir) == t) {
          if (block->num_ents >= block->n_alloc && increase_gco_block(block, 2) != 0) return -1;
          const int list[2] = {f, e};
          tv = brep_record<VERTEX>(block, t, GCO_VERTEX);
          // In a loop of a single edge f and e are the same, so the new vertex lists it once and
          // both ends of the edge move to it. A failure here leaves the splits already made in
          // place.
          VERTEX* nv = create_vertex(CREATE_VERTEX_FULL, tv->org, solid_id, f == e ? 1 : 2, list);
          if (!nv) return -1;
          const int id = block->num_ents;
          // The slot is taken only after the block had its chance to grow, because growing may
          // replace the slot array.
          HEntity_definition& slot = block->gco_data[id];
          slot = HEntity_definition{-1, -1, copy_entity_header(&block->gco_data[t].header), nullptr, nullptr, nv};
          ++block->num_ents;
          fe = edge_at(block, f);
          ee = edge_at(block, e);
          (f_dir > 0 ? fe->vertid[0] : fe->vertid[1]) = id;
          (e_dir > 0 ? ee->vertid[1] : ee->vertid[0]) = id;
          remove_id_from_list(tv, f);
          remove_id_from_list(tv, e);
          face = brep_record<FACE>(block, face_id, GCO_FACE);
        }
        e = f;
        e_dir = f_dir;
      }
    }
  }
  return 0;
}

int add_failed_face_to_error_block(GCO_block_struct* errors, int* layer, GCO_block_struct* block, int face_id) {
  FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
  if (!face) return -1;
  const int uses = total_uses(face);
  // Room for the surface and one curve per use is secured first, so add_copy can write without
  // testing: four uses need 5 slots. An edge used twice adds its curve twice.
  if (errors->n_alloc - errors->num_ents < uses + 1 && increase_gco_block(errors, uses + 1) != 0) return -1;
  auto add_copy = [&](int id, int colour) {
    const int at = errors->num_ents;
    if (copy_gco_data_entity(block->gco_data, id, errors->gco_data, at) != 0) {
      // A failed copy is skipped, not fatal. Neither num_ents nor the layer advances, so the next
      // copy reuses the emptied slot and the layers have no gaps.
      free_gco_entity(errors->gco_data, at);
      errors->gco_data[at] = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
      return;
    }
    set_colour_attribute(errors->gco_data, at, 100, colour);
    if (ENTITY_HEADER* header = errors->gco_data[at].header) {
      header->usage = 'n';
      header->layer_number = *layer;
    }
    ++*layer;
    ++errors->num_ents;
  };
  add_copy(face->surfid, 65280);
  for (int k = 0; k < uses; ++k)
    if (const EDGE* edge = face->edgeptr[k] > 0 ? edge_at(block, face->edgeptr[k]) : nullptr)
      add_copy(edge->curvid, 16711680);
  return 0;
}

int get_sewing_tolerance_attribute(GCO_block_struct* block, int id, double* value) {
  if (id < 0 || id >= block->num_ents) return 0;
  const ATTRIBUTE_ITEM* item = first_attribute_item(block->gco_data, id, SEWING_TOLERANCE_CODE);
  if (!item || item->nvalues < 1 || !item->values) return 0;
  // The stored type decides which member is read, and float and integer values are converted to
  // double. Any other type counts as no tolerance and leaves *value alone.
  switch (item->value_type) {
    case 'd': *value = item->values[0].d; break;
    case 'f': *value = item->values[0].f; break;
    case 'i': *value = item->values[0].i; break;
    default: return 0;
  }
  return 1;
}

int separate_faces_for_body(GCO_block_struct* block, int id, Owned_block& out, int* filled) {
  int count = 0;
  const int separation = separate_solid_faces(block, id, &out.block, &count);
  // Ownership is recorded before the result is looked at, so a block that was allocated but only
  // partly filled is still released by its owner.
  out.used = out.block.gco_data != nullptr;
  if (filled) *filled = count;
  // Failure is returned only when nothing was separated. With some faces done the result is 0, so
  // a caller that needs the whole solid cannot rely on the return value alone.
  if (separation != 0 && count == 0) {
    log_error(own_text, "Error in separation of brep solid faces for Parasolid\n");
    return -1;
  }
  if (separation != 0) {
    log_error(own_text, "Error detected in separation of brep solid faces\n");
    log_error(own_text, "...continuing with successfully extracted faces\n");
  }
  return 0;
}
