#include "geometry/brep/topology/solid_copies.h"

#include <climits>
#include <algorithm>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/block_references.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "runtime/core/progress.h"

namespace {

// Empties a slot that a failed copy had filled: record, header, relations
// and attributes freed, ids -1, as a slot the block has never used.
void empty_slot(HEntity_definition* slots, int id) {
  HEntity_definition& s = slots[id];
  if (s.entity && s.header) free_entity_data(slots, id);
  if (s.header) free_entity_header(&s.header);
  if (s.relations) free_relations(&s.relations);
  if (s.attributes) free_attributes(&s.attributes);
  s.entity = nullptr;
  s.he_id = -1;
  s.tg_id = -1;
}

// Copies a curve or surface slot between blocks; false when the copy lacks
// its header or record (a copy without header has its record freed by the
// source's type, so that nothing is left behind).
bool copy_geometry_slot(HEntity_definition* from, int id, HEntity_definition* to, int index) {
  const int rc = copy_gco_data_entity(from, id, to, index);
  HEntity_definition& made = to[index];
  if (made.header == nullptr && made.entity != nullptr) {
    ENTITY_HEADER type_only{};
    type_only.entity_type = from[id].header->entity_type;
    made.header = &type_only;
    free_entity_data(to, index);
    made.header = nullptr;
    made.entity = nullptr;
  }
  if ((from[id].relations && !made.relations) || (from[id].attributes && !made.attributes)) return false;
  return rc == 0 && made.header != nullptr && made.entity != nullptr;
}

// The copied slot's header, relations and attributes; false when one
// cannot be copied.
bool copy_slot_frame(HEntity_definition& from, HEntity_definition& to) {
  to.he_id = from.he_id > 0 ? from.he_id : 0;
  to.tg_id = from.tg_id;
  to.header = copy_entity_header(&from.header);
  if (to.header == nullptr) return false;
  if (from.relations && (to.relations = copy_relations(&from.relations)) == nullptr) return false;
  if (from.attributes && (to.attributes = copy_attributes(&from.attributes)) == nullptr) return false;
  return true;
}

// The copy of one entity's record for the compact block.
void* copy_renumbered(GCO_block_struct* block, int id, const Id_map& map) {
  HEntity_definition& from = block->gco_data[id];
  const int type = from.header->entity_type;
  if (type == GCO_VERTEX) {
    const VERTEX* v = static_cast<const VERTEX*>(from.entity);
    std::vector<int> kept;
    for (int i = 0; i < v->ncurves; ++i)
      if (map.lookup(v->edgelist[i]) > 0) kept.push_back(map.lookup(v->edgelist[i]));
    return create_vertex(CREATE_VERTEX_FULL, v->org, 0, static_cast<int>(kept.size()),
                         kept.empty() ? nullptr : kept.data());
  }
  if (type == GCO_EDGE) {
    const EDGE* e = static_cast<const EDGE*>(from.entity);
    const int nface = std::clamp(e->nface, 0, 2);
    int faces[2] = {-1, -1};
    for (int k = 0; k < nface; ++k) faces[k] = map.lookup(e->faceid[k]);
    const int verts[2] = {map.lookup(e->vertid[0]), map.lookup(e->vertid[1])};
    return create_edge(CREATE_EDGE_FULL, map.lookup(e->curvid), nface, faces, verts);
  }
  if (type == GCO_FACE) {
    FACE* source = static_cast<FACE*>(from.entity);
    FACE* f = copy_face(&source);
    if (f == nullptr) return nullptr;
    f->solid = 0;
    f->surfid = map.lookup(f->surfid);
    const int total = sum_counts(f->nedges, f->ndom);
    for (int i = 0; i < total; ++i) {
      const int use = f->edgeptr[i];
      if (use > 0) f->edgeptr[i] = map.lookup(use);
      else if (use == INT_MIN) f->edgeptr[i] = 0;  // minus no vertex: a use without edge geometry
      else if (use < 0) f->edgeptr[i] = -map.lookup(-use);
    }
    return f;
  }
  void* copy = nullptr;
  if (copy_record_by_type(type, from.entity, &copy) != 0) return nullptr;
  return copy;
}

}  // namespace

int copy_brep_block(GCO_block_struct* block, int solid, GCO_block_struct* out) {
  BREPSOL* s = brep_solid_record(block, solid);
  if (s == nullptr) return -1;
  const int hi = highest_solid_entity_id(block, solid);
  if (hi < 0) return -1;
  // The map spans the solid's own ids only, from the lowest it uses, so
  // that copying one solid of a large block does not walk the block.
  int lo = solid;
  Topology_follower lowest(block->gco_data, block->num_ents, [&](int id) {
    if (id >= 0 && id < block->num_ents && block->gco_data[id].header) lo = std::min(lo, id);
  });
  lowest.solid_faces(solid, false);
  Id_map map(lo, hi);
  mark_face_ids(block->gco_data, block->num_ents, solid, map);
  const int n = map.number(1);
  const int count = n + 1, slots_made = 2 * count;
  HEntity_definition* slots =
      static_cast<HEntity_definition*>(gco_calloc(static_cast<size_t>(slots_made), sizeof(HEntity_definition)));
  if (slots == nullptr) return -1;
  GCO_block_struct made{slots, 0, slots_made, -1};
  auto fail = [&]() {
    for (int i = 0; i < count; ++i) empty_slot(slots, i);
    gco_free(slots);
    return -1;
  };
  for (int id = lo; id <= hi; ++id) {
    const int to = map.lookup(id);
    if (to < 1 || id == solid) continue;
    HEntity_definition& from = block->gco_data[id];
    const int type = from.header->entity_type;
    if (type != GCO_VERTEX && type != GCO_EDGE && type != GCO_FACE && !is_brep_geometry_type(type)) {
      log_error("Error in copy brep block - unsupported type %d\n", type);
      return fail();
    }
    if (!copy_slot_frame(from, slots[to])) return fail();
    slots[to].entity = copy_renumbered(block, id, map);
    if (slots[to].entity == nullptr) return fail();
  }
  if (!copy_slot_frame(block->gco_data[solid], slots[0])) return fail();
  slots[0].he_id = block->gco_data[solid].he_id;
  const int nfaces = sum_counts(s->nfaces, s->nshells);
  std::vector<int> faces(static_cast<size_t>(std::max(nfaces, 1)), -1);
  for (int k = 0; k < nfaces; ++k) faces[static_cast<size_t>(k)] = map.lookup(s->faceid[k]);
  slots[0].entity = create_bsolid(CREATE_BSOLID_FULL, s->complet, s->nshells, s->nfaces, faces.data());
  if (slots[0].entity == nullptr) return fail();
  made.num_ents = count;
  *out = made;
  return 0;
}

namespace {

// The state of one make_single_face_solid call: the source entities are
// read from `src`, the new ones made in `dst` (the same block or another).
struct Face_copy {
  GCO_block_struct* src;
  GCO_block_struct* dst;
  int first;  // the first slot made
  int next;   // the next free slot
  int solid;
  int layer;
  FACE* nf = nullptr;
  std::vector<int> source_use;  // the source face's uses
  std::vector<char> linked;     // per new slot and end: vertid set to a new vertex

  EDGE* new_edge(int id) { return brep_record<EDGE>(dst, id, GCO_EDGE); }
  VERTEX* new_vertex(int id) { return brep_record<VERTEX>(dst, id, GCO_VERTEX); }
  const VERTEX* source_vertex(int id) { return brep_record<VERTEX>(src, id, GCO_VERTEX); }

  // The vertid entry of the new edge of use i at the use's end (end true)
  // or start.
  int which(int i, bool end) const { return (nf->direction[i] >= 1) == end ? 1 : 0; }
  int vertex_at(int i, bool end) { return new_edge(nf->edgeptr[i])->vertid[which(i, end)]; }
  bool is_linked(int i, bool end) {
    return linked[static_cast<size_t>(2 * (nf->edgeptr[i] - first) + which(i, end))] != 0;
  }
  void link(int i, bool end, int vertex) {
    new_edge(nf->edgeptr[i])->vertid[which(i, end)] = vertex;
    linked[static_cast<size_t>(2 * (nf->edgeptr[i] - first) + which(i, end))] = 1;
  }
};

int count_in_list(const VERTEX* v, int edge) {
  return static_cast<int>(std::count(v->edgelist, v->edgelist + v->ncurves, edge));
}

// Adds the edge to the new vertex's list unless it is there twice already.
bool add_unless_twice(Face_copy& c, int vertex, int edge) {
  VERTEX* v = c.new_vertex(vertex);
  if (v == nullptr) return false;
  if (count_in_list(v, edge) >= 2) return true;
  return add_edge_to_vertex(c.dst, vertex, edge) == 0;
}

// A new vertex in the next slot, a copy of the source vertex with the new
// solid and the given edge list; its header a copy of the source's, or
// (own_header) a new one.
int copy_vertex_slot(Face_copy& c, int source, const std::vector<int>& edges, bool own_header) {
  const VERTEX* v = c.source_vertex(source);
  if (v == nullptr) return -1;
  const int id = c.next;
  HEntity_definition& slot = c.dst->gco_data[id];
  HEntity_definition& from = c.src->gco_data[source];
  slot.header = own_header ? create_entity_header(600, GCO_VERTEX, c.layer, 'm', 'y', 'y', 'g')
                           : copy_entity_header(&from.header);
  slot.he_id = from.he_id;
  slot.tg_id = -1;
  ++c.next;
  if (slot.header == nullptr) return -3;
  slot.entity = create_vertex(CREATE_VERTEX_FULL, v->org, c.solid, static_cast<int>(edges.size()),
                              edges.empty() ? nullptr : edges.data());
  return slot.entity ? id : -3;
}

// Links the vertices of the new face's loops, making a vertex where no
// earlier use gives one.
int link_loop_vertices(Face_copy& c, bool seam) {
  FACE* f = c.nf;
  int first = 0;
  for (int d = 0; d < f->ndom; first += f->nedges[d], ++d) {
    const int count = f->nedges[d];
    if (count < 1) continue;
    const int last = first + count - 1;
    int start_pred = first;
    if (count >= 2 && f->edgeptr[last] > 0) start_pred = last;
    else if (f->edgeptr[last] <= 0 && count > 2) start_pred = last - 1;
    if (f->edgeptr[start_pred] <= 0) continue;
    int p = start_pred;
    for (int u = first; u <= last; ++u) {
      if (f->edgeptr[u] <= 0) continue;
      bool done = false;
      if (seam) {
        if (f->edgeptr[u] != f->edgeptr[start_pred] || start_pred == p || start_pred == u) {
          for (int j = 0; j < u && !done; ++j) {
            if (j == p || f->edgeptr[j] != f->edgeptr[u] || !c.is_linked(j, true)) continue;
            const int v = c.vertex_at(j, true);
            c.link(p, true, v);
            if (!add_unless_twice(c, v, f->edgeptr[p])) return -3;
            done = true;
          }
        } else if (c.is_linked(start_pred, true)) {
          const int v = c.vertex_at(start_pred, true);
          c.link(p, true, v);
          if (!add_unless_twice(c, v, f->edgeptr[p])) return -3;
          done = true;
        }
        if (!done && start_pred != p && c.is_linked(p, true)) {
          bool earlier = false;
          for (int j = 0; j < p && !earlier; ++j) earlier = f->edgeptr[j] == f->edgeptr[p];
          if (earlier) {
            const int v = c.vertex_at(p, true);
            c.link(u, false, v);
            if (add_edge_to_vertex(c.dst, v, f->edgeptr[u]) != 0) return -3;
            done = true;
          }
        }
      }
      if (!done) {
        const int source = c.vertex_at(u, false);
        const VERTEX* sv = c.source_vertex(source);
        if (sv == nullptr) return -1;
        std::vector<int> edges = {f->edgeptr[u]};
        if (sv->ncurves != 1 || f->edgeptr[p] != f->edgeptr[u]) edges.push_back(f->edgeptr[p]);
        const int v = copy_vertex_slot(c, source, edges, false);
        if (v < 0) return v;
        c.link(u, false, v);
        c.link(p, true, v);
      }
      p = u;
    }
  }
  return 0;
}

int build_face_solid(Face_copy& c, int face) {
  HEntity_definition* from = c.src->gco_data;
  HEntity_definition* to = c.dst->gco_data;
  FACE* record = static_cast<FACE*>(from[face].entity);
  const int s = c.solid;
  // The solid and the face.
  const int shell[1] = {1};
  const int faces[1] = {s + 1};
  to[s].header = create_entity_header(600, GCO_OPENSOL, c.layer, 'm', 'y', 'y', 'n');
  to[s].he_id = from[face].he_id;
  to[s].tg_id = -1;
  c.next = s + 1;
  if (to[s].header == nullptr) return -3;
  if ((to[s].entity = create_bsolid(CREATE_BSOLID_FULL, 1, 1, shell, faces)) == nullptr) return -3;
  HEntity_definition& fs = to[s + 1];
  fs.header = create_entity_header(600, GCO_FACE, c.layer, 'm', 'y', 'y', 'g');
  fs.he_id = from[face].he_id;
  fs.tg_id = -1;
  c.next = s + 2;
  if (fs.header == nullptr) return -3;
  if (from[face].attributes && (fs.attributes = copy_attributes(&from[face].attributes)) == nullptr) return -3;
  if ((fs.entity = copy_face(&record)) == nullptr) return -3;
  c.nf = static_cast<FACE*>(fs.entity);
  c.nf->solid = s;
  c.nf->surfid = s + 2;
  c.next = s + 3;
  if (!copy_geometry_slot(from, record->surfid, to, s + 2)) return -3;
  to[s + 2].tg_id = -1;

  // First walk: the edges, their curves and the vertex loops.
  const int total = sum_counts(c.nf->nedges, c.nf->ndom);
  bool seam = false;
  for (int i = 0; i < total; ++i) {
    const int use = c.source_use[static_cast<size_t>(i)];
    if (use == 0) {
      c.nf->edgeptr[i] = 0;
    } else if (use < 0) {
      const int v = copy_vertex_slot(c, -use, {}, true);
      if (v < 0) return v;
      c.nf->edgeptr[i] = -v;
    } else {
      int earlier = -1;
      for (int j = 0; j < i && earlier < 0; ++j)
        if (c.source_use[static_cast<size_t>(j)] == use) earlier = j;
      if (earlier >= 0) {
        const int e = c.nf->edgeptr[earlier];
        EDGE* ne = c.new_edge(e);
        ne->faceid[1] = s + 1;
        ne->nface = 2;
        c.nf->edgeptr[i] = e;
        seam = true;
        continue;
      }
      const EDGE* se = brep_record<EDGE>(c.src, use, GCO_EDGE);
      const int id = c.next;
      HEntity_definition& es = to[id];
      es.header = create_entity_header(600, GCO_EDGE, c.layer, 'm', 'y', 'y', 'g');
      es.he_id = from[use].he_id;
      es.tg_id = -1;
      c.next = id + 1;
      if (es.header == nullptr) return -3;
      const int face_ids[2] = {s + 1, -1};
      if ((es.entity = create_edge(CREATE_EDGE_FULL, id + 1, 1, face_ids, se->vertid)) == nullptr) return -3;
      c.next = id + 2;
      if (!copy_geometry_slot(from, se->curvid, to, id + 1)) return -3;
      to[id + 1].tg_id = -1;
      c.nf->edgeptr[i] = id;
    }
  }
  return link_loop_vertices(c, seam);
}

// A slot of the block that holds an entity with its record.
bool holds_entity(const GCO_block_struct* b, int id) {
  return id > 0 && id < b->num_ents && b->gco_data[id].header && b->gco_data[id].header->entity_type != 0 &&
         b->gco_data[id].entity;
}

// True when every entity the face uses is there with its type.
bool face_entities_present(GCO_block_struct* b, const FACE* f) {
  if (!holds_entity(b, f->surfid)) return false;
  const int total = sum_counts(f->nedges, f->ndom);
  for (int i = 0; i < total; ++i) {
    const int use = f->edgeptr[i];
    if (use < 0 && brep_record<VERTEX>(b, -use, GCO_VERTEX) == nullptr) return false;
    if (use <= 0) continue;
    const EDGE* e = brep_record<EDGE>(b, use, GCO_EDGE);
    if (e == nullptr || !holds_entity(b, e->curvid)) return false;
    for (int v : e->vertid)
      if (brep_record<VERTEX>(b, v, GCO_VERTEX) == nullptr) return false;
  }
  return true;
}

}  // namespace

int make_single_face_solid(GCO_block_struct* source, int face, int same, GCO_block_struct* target,
                           int* solid_id) {
  GCO_block_struct* dst = same == 1 ? source : target;
  const FACE* f = brep_record<FACE>(source, face, GCO_FACE);
  if (f == nullptr) return -1;
  const BREPSOL* s = brep_solid_record(source, f->solid);
  if (s == nullptr) return -2;
  const int nfaces = std::max(sum_counts(s->nfaces, s->nshells), 0);
  if (std::find(s->faceid, s->faceid + nfaces, face) == s->faceid + nfaces) return -2;
  if (!face_entities_present(source, f)) return -1;
  const int total = sum_counts(f->nedges, f->ndom);
  int n = 0, g = 0;
  for (int i = 0; i < total; ++i) {
    if (f->edgeptr[i] != 0) ++n;
    if (f->edgeptr[i] > 0) ++g;
  }
  const int need = n + 2 * g + 3;
  const int layer = source->gco_data[f->solid].header->layer_number;
  std::vector<int> uses(f->edgeptr, f->edgeptr + total);
  if (dst->n_alloc < dst->num_ents + need && increase_gco_block(dst, need) != 0) {
    log_error(own_text, "Error in processing - insufficient memory\n");
    return -3;
  }
  const int saved = dst->num_ents;
  Face_copy c{source, dst, saved, saved, saved, layer, nullptr, {}, {}};
  c.source_use = std::move(uses);
  c.linked.assign(static_cast<size_t>(2 * need), 0);
  // The slots are counted while they are built, so that the typed lookups
  // reach the new edges and vertices.
  dst->num_ents = saved + need;
  const int rc = build_face_solid(c, face);
  if (rc != 0) {
    for (int id = c.first; id < c.next; ++id) empty_slot(dst->gco_data, id);
    dst->num_ents = saved;
    return rc;
  }
  dst->num_ents = c.next;
  *solid_id = c.solid;
  if (check_brep_validity(dst, c.solid) != 0) {
    log_error(own_text, "Error in topology\n");
    return -4;
  }
  return 0;
}
