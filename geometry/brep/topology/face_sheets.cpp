// Splitting a solid into one-face open solids.
#include "geometry/brep/topology/face_sheets.h"

#include <utility>
#include <vector>

#include "gco/model/entity_header.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/face_links.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Falls back to 1 when no units are set, since the tolerance is divided by this value; units of 10
// turn 1e-4 into 1e-5.
double unit_factor() { return run_settings.units > 0 ? run_settings.units : 1.0; }

// A use with direction 1 or more runs along the edge, from vertid[0] to vertid[1]; any lower value
// runs against it. The two slot functions below follow the same rule and return references, so
// that a corner can be rewired in place.
int use_start_vertex(const EDGE* edge, int direction) {
  return direction >= 1 ? edge->vertid[0] : edge->vertid[1];
}
int& use_start_slot(EDGE* edge, int direction) {
  return direction >= 1 ? edge->vertid[0] : edge->vertid[1];
}
int& use_end_slot(EDGE* edge, int direction) {
  return direction >= 1 ? edge->vertid[1] : edge->vertid[0];
}

// The tg_ids the split overwrites, to be put back when it fails.
class Saved_links {
 public:
  // Keeps the slot array's address and one mark per slot, so it must be built after the block has
  // grown, and reset takes only ids below count.
  Saved_links(HEntity_definition* slots, int count)
      : slots_(slots), marked_(static_cast<std::size_t>(count), 0) {}
  void reset(int id) {
    // Only the first reset of an id stores its old value. Edges and vertices are reached from
    // several faces, and a second save would record the -1 written by the first.
    if (!marked_[id]) saved_.push_back({id, slots_[id].tg_id});
    marked_[id] = 1;
    slots_[id].tg_id = -1;
  }
  void restore() const {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) slots_[it->first].tg_id = it->second;
  }

 private:
  HEntity_definition* slots_;
  std::vector<char> marked_;
  std::vector<std::pair<int, int>> saved_;
};

// Room for at least two edges in a vertex's edge list.
bool vertex_edge_room(VERTEX* vertex) {
  // Only the room is made here. ncurves keeps its value until the corner is wired, when two
  // entries are written without a further check.
  if (vertex->ncurves >= 2) return true;
  int*& list = vertex->edgelist;
  return grow_use_array(list, vertex->edgelist ? vertex->ncurves : 0, 2);
}

// What the steps of one split share. Ids below `existing` are the solid's original slots and those
// from it on are copies, which is how the steps tell the two apart.
struct Split {
  GCO_block_struct* block;
  int solid;
  int existing;  // the slots in use before the split
  std::vector<int> faces;
};

// The slot after the last in use, counted in num_ents.
int take_slot(GCO_block_struct* block) { return block->num_ents++; }

// A new slot holding a copy of the header of slot `source` (its he_id,
// tg_id -1) and the record `copy` makes; -1 (no slot taken, nothing left
// allocated) when either cannot be made.
template <typename Copy>
int take_copy_slot(Split& s, int source, Copy copy) {
  HEntity_definition* slots = s.block->gco_data;
  ENTITY_HEADER* header = copy_entity_header(&slots[source].header);
  if (header == nullptr) return -1;
  void* record = copy();
  if (record == nullptr) {
    free_entity_header(&header);
    return -1;
  }
  const int id = take_slot(s.block);
  slots[id].header = header;
  slots[id].entity = record;
  slots[id].he_id = slots[source].he_id;
  slots[id].tg_id = -1;
  return id;
}

// Whether the copy in slot `to` of slot `from` has all its parts; a record
// left without its header is freed by the source's type, so that the slot
// can be freed whole.
bool whole_copy(HEntity_definition* slots, int from, int to) {
  HEntity_definition& copy = slots[to];
  if (copy.header == nullptr && copy.entity != nullptr) {
    // Freeing goes by the type in the slot's header, so a header on the stack stands in for the
    // call. It is taken out again at once, or the slot would keep a pointer to a dead local.
    ENTITY_HEADER type = *slots[from].header;
    copy.header = &type;
    free_entity_data(slots, to);
    copy.header = nullptr;
  }
  // Relations and attributes are required of the copy only where the source has them.
  const bool relations = check_gco_pointer(GCO_RELATIONS, &slots[from].relations) == 0;
  const bool attributes = check_gco_pointer(GCO_ATTRIBUTES, &slots[from].attributes) == 0;
  return copy.header != nullptr && copy.entity != nullptr &&
         (!relations || copy.relations != nullptr) && (!attributes || copy.attributes != nullptr);
}

int make_face_solid(Split& s, int face_id, int layer) {
  HEntity_definition* slots = s.block->gco_data;
  const int one = 1;
  ENTITY_HEADER* header = create_entity_header(600, GCO_OPENSOL, layer, 'm', 'y', 'y', 'n');
  if (header == nullptr) return -3;
  // Header and record are both made before a slot is taken, so a failure here leaves num_ents as
  // it was and nothing allocated.
  BREPSOL* sheet = create_bsolid(CREATE_BSOLID_FULL, 1, 1, &one, &face_id);
  if (sheet == nullptr) {
    free_entity_header(&header);
    return -3;
  }
  const int id = take_slot(s.block);
  slots[id].header = header;
  slots[id].entity = sheet;
  slots[id].he_id = slots[face_id].he_id;
  slots[id].tg_id = -1;
  return id;
}

int copy_shared_edge(Split& s, int face_id, int edge_id) {
  HEntity_definition* slots = s.block->gco_data;
  EDGE* edge = static_cast<EDGE*>(slots[edge_id].entity);
  EDGE* copy = nullptr;
  // The slot owns the new edge; the lambda also leaves its address in `copy` for the changes
  // below. The copy still names the original's vertices, which the corner step replaces later.
  const int id = take_copy_slot(s, edge_id, [&] { return copy = copy_edge(&edge); });
  if (id < 0) return -3;
  // The curve must be one of the original slots and be filled. The edge copy already has its slot
  // by now, so a -4 leaves that slot counted for the caller to free.
  if (edge->curvid <= 0 || edge->curvid >= s.existing || slots[edge->curvid].header == nullptr ||
      slots[edge->curvid].entity == nullptr)
    return -4;
  const int curve = take_slot(s.block);
  if (copy_gco_data_entity(slots, edge->curvid, slots, curve) != 0 ||
      !whole_copy(slots, edge->curvid, curve))
    return -4;
  slots[curve].tg_id = -1;
  copy->curvid = curve;
  // The copy belongs to this face alone. The original keeps both faces until the rewiring pass in
  // split_faces.
  copy->nface = 1;
  copy->faceid[0] = face_id;
  copy->faceid[1] = -1;
  // The link marks the edge as handled: the second face to reach it finds a tg_id other than -1
  // and makes no further copy.
  slots[edge_id].tg_id = id;
  slots[edge->curvid].tg_id = curve;
  return 0;
}

// Appends `copies` copies of the vertex to its chain.
int copy_vertex_chain(Split& s, int vertex_id, int copies) {
  HEntity_definition* slots = s.block->gco_data;
  int last = vertex_id;
  // Each copy is made from the original and hung on the end of the chain. Two copies of vertex 7
  // in slots 40 and 41 give 7 -> 40 -> 41, and the -1 of a new slot ends the chain.
  for (int k = 0; k < copies; ++k) {
    VERTEX* vertex = static_cast<VERTEX*>(slots[vertex_id].entity);
    VERTEX* copy = nullptr;
    const int id = take_copy_slot(s, vertex_id, [&] { return copy = copy_vertex(&vertex); });
    if (id < 0 || !vertex_edge_room(copy)) return -3;
    slots[last].tg_id = id;
    last = id;
  }
  return 0;
}

// The last vertex of the chain that starts at `vertex_id`, cut from it.
int take_chain_vertex(HEntity_definition* slots, int vertex_id, std::vector<char>& spent) {
  // A corner whose vertex is a copy already (an edge that one face uses
  // twice) has had its vertex.
  if (vertex_id <= 0 || vertex_id >= static_cast<int>(spent.size())) return -1;
  // Hands out the chain from its tail, the original last: 7 -> 40 -> 41 yields 41, then 40, then
  // 7, and after that -1. `spent` is needed because a lone original has no link left to cut.
  int before = -1, at = vertex_id;
  while (slots[at].tg_id > 0) {
    before = at;
    at = slots[at].tg_id;
  }
  if (before >= 0) {
    slots[before].tg_id = -1;
    return at;
  }
  if (spent[vertex_id]) return -1;
  spent[vertex_id] = 1;
  return vertex_id;
}

int split_faces(Split& s, Saved_links& saved) {
  GCO_block_struct* block = s.block;
  HEntity_definition* slots = block->gco_data;
  // Every face's edges, their vertices and curves: unhandled.
  for (int face_id : s.faces) {
    // -1 means not yet handled, and old tg_ids would be mistaken for links, so every slot that
    // will carry one is cleared before the first copy is made.
    saved.reset(face_id);
    const FACE* face = static_cast<FACE*>(slots[face_id].entity);
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int i = 0; i < uses; ++i) {
      const int edge_id = face->edgeptr[i];
      if (edge_id <= 0) continue;
      EDGE* edge = static_cast<EDGE*>(slots[edge_id].entity);
      saved.reset(edge_id);
      if (edge->curvid > 0 && edge->curvid < s.existing) saved.reset(edge->curvid);
      for (int v : edge->vertid) {
        saved.reset(v);
        VERTEX* vertex = static_cast<VERTEX*>(slots[v].entity);
        // Done now because the wiring at the end has no way to report a failed allocation.
        if (!vertex_edge_room(vertex)) return -3;
      }
    }
  }
  // The corners at each vertex: the edge uses that start there.
  const int existing = s.existing;
  std::vector<int> corners(static_cast<std::size_t>(existing), 0);
  for (int face_id : s.faces) {
    const FACE* face = static_cast<FACE*>(slots[face_id].entity);
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int i = 0; i < uses; ++i) {
      const int edge_id = face->edgeptr[i];
      if (edge_id <= 0) continue;
      const int v = use_start_vertex(static_cast<EDGE*>(slots[edge_id].entity), face->direction[i]);
      // Each use has one start, so this counts corners: a cube's vertex starts one use in each of
      // three faces, giving 3 corners and therefore 2 copies.
      ++corners[v];
    }
  }
  const int layer = slots[s.solid].header ? slots[s.solid].header->layer_number : 0;
  std::vector<char> copied(static_cast<std::size_t>(existing), 0);
  for (std::size_t f = 0; f < s.faces.size(); ++f) {
    const int face_id = s.faces[f];
    // The first face stays in the solid being split; each later one gets a solid made for it. The
    // face's tg_id holds the choice until face->solid is set.
    int sheet = s.solid;
    if (f > 0) {
      sheet = make_face_solid(s, face_id, layer);
      if (sheet < 0) return sheet;
    }
    slots[face_id].tg_id = sheet;
    const FACE* face = static_cast<FACE*>(slots[face_id].entity);
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int i = 0; i < uses; ++i) {
      const int edge_id = face->edgeptr[i];
      if (edge_id <= 0) continue;
      const EDGE* edge = static_cast<EDGE*>(slots[edge_id].entity);
      // Uses are not redirected yet, so edgeptr still names the original and the second face can
      // see the link left by the first.
      if (edge->nface == 2 && slots[edge_id].tg_id == -1) {
        if (const int r = copy_shared_edge(s, face_id, edge_id); r != 0) return r;
      }
      for (int v : edge->vertid) {
        // A vertex is met through several edges but its chain is built once; a second pass would
        // append surplus copies.
        if (copied[v]) continue;
        copied[v] = 1;
        const int count = corners[v];
        if (count > 1) {
          if (const int r = copy_vertex_chain(s, v, count - 1); r != 0) return r;
        }
      }
    }
  }
  // From here on nothing is allocated.
  slots[s.solid].header->entity_type = GCO_OPENSOL;
  BREPSOL* whole = static_cast<BREPSOL*>(slots[s.solid].entity);
  whole->complet = 1;
  whole->nshells = 1;
  // faceid[0] already names the first face, so cutting the counts to one shell of one face drops
  // the others from the solid.
  whole->nfaces[0] = 1;
  for (int face_id : s.faces) {
    FACE* face = static_cast<FACE*>(slots[face_id].entity);
    face->solid = slots[face_id].tg_id;
    const int uses = sum_counts(face->nedges, face->ndom);
    for (int i = 0; i < uses; ++i) {
      const int edge_id = face->edgeptr[i];
      if (edge_id <= 0) continue;
      EDGE* edge = static_cast<EDGE*>(slots[edge_id].entity);
      // Faces come in the same order as in the copying pass, so the first to arrive is the one the
      // copy names. For edge 12 between faces 3 and 5, face 3 moves to the copy and edge 12 is
      // left with face 5 and nface 1, which makes face 5 skip it here. A face using the edge twice
      // gets the copy for its first use and the original for its second.
      if (edge->nface != 2) continue;
      face->edgeptr[i] = slots[edge_id].tg_id;
      if (edge->faceid[0] == face_id) edge->faceid[0] = edge->faceid[1];
      edge->faceid[1] = -1;
      edge->nface = 1;
    }
  }
  // Each corner takes a vertex of its own.
  std::vector<char> spent(static_cast<std::size_t>(existing), 0);
  const double tol = 1e-4 / unit_factor();
  for (int face_id : s.faces) {
    FACE* face = static_cast<FACE*>(slots[face_id].entity);
    int first = 0;
    for (int d = 0; d < face->ndom; ++d) {
      const int count = face->nedges[d];
      std::vector<int> loop;
      // Vertex loops and empty uses have no corner to wire, so the neighbours are taken among the
      // edge uses only.
      for (int i = first; i < first + count; ++i)
        if (face->edgeptr[i] > 0) loop.push_back(i);
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const int use = loop[k];
        // The use before the first is the last: in a loop of 4, k = 0 gives (0 + 3) % 4 = 3.
        const int prev = loop[(k + loop.size() - 1) % loop.size()];
        EDGE* edge = static_cast<EDGE*>(slots[face->edgeptr[use]].entity);
        EDGE* before = static_cast<EDGE*>(slots[face->edgeptr[prev]].entity);
        const int v = take_chain_vertex(slots, use_start_vertex(edge, face->direction[use]), spent);
        if (v <= 0) continue;
        // The corner's vertex becomes the start of this use and the end of the one before it,
        // which closes the loop again on the new vertices.
        use_start_slot(edge, face->direction[use]) = v;
        if (prev == use)
          use_end_slot(edge, face->direction[use]) = v;
        else
          use_end_slot(before, face->direction[prev]) = v;
        VERTEX* vertex = static_cast<VERTEX*>(slots[v].entity);
        vertex->ncurves = 2;
        vertex->edgelist[0] = face->edgeptr[use];
        vertex->edgelist[1] = face->edgeptr[prev];
        vertex->solid = face->solid;
        // Comes last, when the vertex lists both edges and both edges name it.
        check_vertex_on_curves(block, v, tol);
      }
      first += count;
    }
  }
  return 0;
}

}  // namespace

int split_solid_faces(GCO_block_struct* block, int solid) {
  if (block == nullptr) return -1;
  BREPSOL* record = brep_solid_record(block, solid);
  if (record == nullptr) return -1;
  Split s{block, solid, block->num_ents, {}};
  const int total = sum_counts(record->nfaces, record->nshells);
  for (int i = 0; i < total; ++i) s.faces.push_back(record->faceid[i]);
  // All faces are checked before anything is changed, so -2 leaves the block untouched.
  for (int face_id : s.faces)
    if (check_face_links(block, face_id) != 0) return -2;
  // A solid without faces counts as split and keeps its entity type.
  if (s.faces.empty()) return 0;
  int needed = 0;
  for (int face_id : s.faces) {
    const FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
    const int uses = sum_counts(face->nedges, face->ndom);
    // An upper bound: one solid per face, one vertex per use, and an edge and a curve per edge
    // use. A cube reserves 6 + 24 * 3 = 78 slots and fills 5 + 24 + 16 = 45. The room must be
    // there beforehand, because take_slot does not check it and the split holds on to the slot
    // array's address.
    needed += 1;
    for (int i = 0; i < uses; ++i) {
      if (face->edgeptr[i] != 0) needed += 1;
      if (face->edgeptr[i] > 0) needed += 2;
    }
  }
  if (block->n_alloc < block->num_ents + needed && increase_gco_block(block, needed) != 0) {
    log_error(own_text, "Error in processing - insufficient memory\n");
    return -3;
  }
  Saved_links saved(block->gco_data, block->num_ents);
  const int result = split_faces(s, saved);
  if (result != 0) saved.restore();
  return result;
}

int split_solid_into_face_sheets(GCO_block_struct* block, int solid) {
  if (block == nullptr) return -1;
  const int before = block->num_ents;
  const int result = split_solid_faces(block, solid);
  if (result != 0) {
    // The new slots are the ones from `before` on. They are emptied from the last down and their
    // he_id and tg_id set to -1, so that they can be taken again.
    for (int id = block->num_ents - 1; id >= before; --id) {
      free_gco_entity(block->gco_data, id);
      block->gco_data[id].he_id = -1;
      block->gco_data[id].tg_id = -1;
    }
    block->num_ents = before;
  }
  return result;
}
