/*
 * Turns faces that were read with edges and vertices of their own into shared topology, and
 * divides faces into shells. Sorter works in three passes that must run in this order: edges are
 * listed by the curve they lie on, the two edges of a curve become one, and the vertices that meet
 * at the curve ends become one. Curve_use records carry the findings from pass to pass, with slot
 * ids as links. The shell functions rely on the merged edges, whose two face ids lead from one
 * face to the next.
 */
#include "catia4/decode/brep/topology_sort.h"

#include <algorithm>
#include <new>

#include "catia4/decode/brep/face_sort_helpers.h"
#include "catia4/decode/faces/vertex_fit.h"
#include "gco/model/entity_header.h"
#include "gco/records/topology.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// A volume must be closed, so a curve with a single edge is an error there unless a twin curve is
// found; a skin may have such borders.
enum class Variant { volume, skin };

// ngco is the first slot past the used ones and so not a valid id. An id that does not hold a face
// gives null, which lets callers pass -1 without a test.
FACE* face_at(HEntity_definition* slots, int ngco, int id) {
  if (id <= 0 || id >= ngco) return nullptr;
  const HEntity_definition& s = slots[id];
  if (!s.header || s.header->entity_type != GCO_FACE) return nullptr;
  return static_cast<FACE*>(s.entity);
}

EDGE* edge_at(HEntity_definition* slots, int ngco, int id) {
  if (id <= 0 || id >= ngco) return nullptr;
  const HEntity_definition& s = slots[id];
  // The face reader keeps an edge's (u, v) curve under an EDGE header
  // until its face is made: only an EDGE record counts.
  if (!s.header || s.header->entity_type != GCO_EDGE || !s.entity) return nullptr;
  EDGE* e = static_cast<EDGE*>(s.entity);
  return e->record_type == GCO_EDGE ? e : nullptr;
}

VERTEX* vertex_at(HEntity_definition* slots, int ngco, int id) {
  if (id <= 0 || id >= ngco) return nullptr;
  const HEntity_definition& s = slots[id];
  if (!s.header || s.header->entity_type != GCO_VERTEX) return nullptr;
  return static_cast<VERTEX*>(s.entity);
}

// Work record of one curve of the listed faces.
struct Curve_use {
  int curve = 0;
  // Runs from 0 to 2, and drops back to 0 when another curve's record takes over the edge.
  int uses = 0;
  int edge[2] = {-1, -1};
  // End 0 and end 1 of the first edge, then of the second; -1 when absent
  // or when the edge is closed (its end 1 is its end 0).
  int vert[4] = {-1, -1, -1, -1};
};

void set_vertex_entries(Curve_use& c, int which, const EDGE* e) {
  // A closed edge with vertices 12 and 12 gives 12 and -1, so that its vertex is not handled
  // twice.
  c.vert[2 * which] = e->vertid[0];
  c.vert[2 * which + 1] = e->vertid[1] != e->vertid[0] ? e->vertid[1] : -1;
}

// Turns a slot into a removed one: the record is freed, the header says
// type 0 and the slot carries the mark of what removed it; the element that
// was read into it no longer maps to it.
void retire_slot(HEntity_definition* slots, int id, int mark, std::vector<int>* gco_ids) {
  // Read before he_id is overwritten by the mark. The map entry changes only if it still points at
  // this slot, as the element may have been mapped elsewhere.
  const int element = slots[id].he_id;
  if (gco_ids && element > 0 && element < static_cast<int>(gco_ids->size()) &&
      (*gco_ids)[static_cast<size_t>(element)] == id)
    (*gco_ids)[static_cast<size_t>(element)] = -1;
  free_entity_data(slots, id);
  if (slots[id].header) slots[id].header->entity_type = GCO_UNKNOWN;
  slots[id].he_id = mark;
}

void replace_in_list(int* list, int count, int from, int to) {
  for (int i = 0; list && i < count; ++i)
    if (list[i] == from) list[i] = to;
}

class Sorter {
 public:
  // The slot array is taken from the block once, so nothing may make the block move it while a
  // Sorter runs.
  Sorter(Variant v, GCO_block_struct& block, int ngco, std::vector<int>* gco_ids)
      : variant_(v), block_(block), slots_(block.gco_data), ngco_(ngco), gco_ids_(gco_ids) {}

  int run(int nfaces, const int* faces) {
    try {
      // Each pass builds on the one before, so the first failure ends the sort.
      if (collect(nfaces, faces) != 0) return -1;
      if (merge_edges() != 0) return -1;
      return merge_vertices();
    } catch (const std::bad_alloc&) {
      // Only the skin sort names its work arrays in the report.
      log_error("Error: Memory malloc for vverts failed in util_skin_sort\n");
      return -1;
    }
  }

 private:
  Curve_use* find(int curve) {
    // Works because collect sorts curves_ by curve id and its order does not change afterwards.
    auto it = std::lower_bound(curves_.begin(), curves_.end(), curve,
                               [](const Curve_use& c, int id) { return c.curve < id; });
    return it != curves_.end() && it->curve == curve ? &*it : nullptr;
  }

  // Pass 1: every edge on its curve.
  int collect(int nfaces, const int* faces) {
    // A first round finds the distinct curve ids, so that curves_ has its final size and order
    // before the second round fills it in.
    std::vector<int> ids;
    for (int f = 0; f < nfaces; ++f) {
      const FACE* face = face_at(slots_, ngco_, faces[f]);
      if (!face) continue;
      const int total = sum_counts(face->nedges, face->ndom);
      for (int k = 0; k < total; ++k) {
        const EDGE* e = edge_at(slots_, ngco_, face->edgeptr[k]);
        if (e && e->curvid > 0 && e->curvid < ngco_) ids.push_back(e->curvid);
      }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    curves_.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) curves_[i].curve = ids[i];

    for (int f = 0; f < nfaces; ++f) {
      const FACE* face = face_at(slots_, ngco_, faces[f]);
      if (!face) continue;
      int k = 0;
      for (int d = 0; d < face->ndom; ++d) {
        // k runs on through the whole edge list, while j starts again in each of the ndom groups.
        for (int j = 0; j < face->nedges[d]; ++j, ++k) {
          const int edge_id = face->edgeptr[k];
          const EDGE* e = edge_at(slots_, ngco_, edge_id);
          if (!e || e->curvid <= 0 || e->curvid >= ngco_) continue;
          // The result cannot be null: the first round put the same faces and edges through the
          // same tests.
          Curve_use& c = *find(e->curvid);
          // A record has room for two uses. A third is refused while the block is still unchanged.
          if (c.uses >= 2) {
            log_error("Face id %d edge id %d curve id %d references", faces[f], edge_id, e->curvid);
            log_continue(" more than 2 edges\n");
            log_error("Error: Invalid solid\n");
            return -1;
          }
          c.edge[c.uses] = edge_id;
          set_vertex_entries(c, c.uses, e);
          ++c.uses;
        }
      }
    }
    return 0;
  }

  bool already_two_faces(int edge_id, int curve) {
    const EDGE* e = edge_at(slots_, ngco_, edge_id);
    // An edge that already has two faces has no place left for the face of the edge it would be
    // merged with.
    if (e->nface < 2) return false;
    log_error("Edge id %d referenced by curve id %d already ", edge_id, curve);
    log_continue(" references 2 faces %d %d\n", e->faceid[0], e->faceid[1]);
    log_error("Error: Invalid solid\n");
    return true;
  }

  void merge_pair(int first, int second) {
    // The first edge survives. If edge 20 of face 5 and edge 31 of face 9 lie on one curve, edge
    // 20 ends up with faces 5 and 9, face 9 and the vertices of 31 list 20 instead, and slot 31 is
    // retired with -24.
    EDGE* a = edge_at(slots_, ngco_, first);
    EDGE* b = edge_at(slots_, ngco_, second);
    const int other_face = b->nface > 0 ? b->faceid[0] : -1;
    a->nface = 2;
    a->faceid[1] = other_face;
    if (FACE* face = face_at(slots_, ngco_, other_face))
      replace_in_list(face->edgeptr, sum_counts(face->nedges, face->ndom), second, first);
    for (int end = 0; end < 2; ++end)
      if (VERTEX* v = vertex_at(slots_, ngco_, b->vertid[end]))
        replace_in_list(v->edgelist, v->ncurves, second, first);
    // Comes last because it frees the second edge, whose face and vertices are read above.
    retire_slot(slots_, second, -24, gco_ids_);
  }

  // Pass 2.  The pairs are found and checked before anything is merged, so
  // a sort that fails on its edges leaves the block as it was.
  int merge_edges() {
    struct Twin {
      size_t curve;
      size_t found;
    };
    // Remembers the pairs for the warnings, which are given only once all the checks have passed.
    std::vector<Twin> twins;
    for (size_t i = 0; i < curves_.size(); ++i) {
      Curve_use& c = curves_[i];
      if (c.uses == 2) {
        if (c.edge[0] == c.edge[1]) continue;  // one edge used twice by its face
        if (already_two_faces(c.edge[0], c.curve) || already_two_faces(c.edge[1], c.curve)) return -1;
      } else if (c.uses == 1 && variant_ == Variant::volume) {
        // The search starts after i, since a single-use curve before it has either found its twin
        // or ended the sort.
        size_t found = curves_.size();
        if (run_settings.catia4_reader.merge_edges) {
          for (size_t j = i + 1; j < curves_.size() && found == curves_.size(); ++j)
            if (curves_[j].uses == 1 && gco_curves_equal(block_, c.curve, curves_[j].curve) == 1) found = j;
        }
        if (found == curves_.size()) {
          log_error("Curve id %d is referenced by only 1 edge (id %d)", c.curve, c.edge[0]);
          log_continue(" of a volume\n");
          log_error("Error: Invalid solid\n");
          return -1;
        }
        Curve_use& t = curves_[found];
        if (already_two_faces(c.edge[0], c.curve) || already_two_faces(t.edge[0], c.curve)) return -1;
        // The twin's edge becomes the second edge of this record, as if both lay on one curve.
        // Setting t.uses to 0 keeps that record from being matched or merged again.
        c.edge[1] = t.edge[0];
        c.vert[2] = t.vert[0];
        c.vert[3] = t.vert[1];
        c.uses = 2;
        t.uses = 0;
        twins.push_back({i, found});
      }
    }
    // twins was filled in ascending curve order, so one index can follow it through the loop.
    size_t next_twin = 0;
    for (size_t i = 0; i < curves_.size(); ++i) {
      Curve_use& c = curves_[i];
      if (c.uses != 2 || c.edge[0] == c.edge[1]) continue;
      if (next_twin < twins.size() && twins[next_twin].curve == i) {
        // Both edges are looked up before merge_pair, which frees the second one.
        const EDGE* a = edge_at(slots_, ngco_, c.edge[0]);
        const EDGE* b = edge_at(slots_, ngco_, c.edge[1]);
        log_warning("Warning: Merged edges (ids %d %d) on faces (ids %d %d)\n", c.edge[0], c.edge[1], a->faceid[0],
                    b->faceid[0]);
        log_warning("         as they reference identical curves (ids %d %d)\n", c.curve,
                    curves_[twins[next_twin].found].curve);
        ++next_twin;
      }
      merge_pair(c.edge[0], c.edge[1]);
    }
    return 0;
  }

  bool in_group(const std::vector<int>& group, int v) const {
    return std::find(group.begin(), group.end(), v) != group.end();
  }

  int merge_group(std::vector<int>& group) {
    // The first vertex of the group comes to stand for all of them: the edges of all members are
    // gathered without repeats, their ends are renamed, the first vertex gets the joint list and
    // the rest are retired. Edges have been merged by now, so a failure here leaves the block
    // partly sorted and the caller has to discard the slots, as RD_skin_CATIA does.
    std::vector<int> edges;
    for (int m : group) {
      const VERTEX* v = vertex_at(slots_, ngco_, m);
      if (!v) {
        log_error("Error: Vertex sort inconsistency - Invalid solid\n");
        return -1;
      }
      for (int k = 0; k < v->ncurves; ++k)
        if (std::find(edges.begin(), edges.end(), v->edgelist[k]) == edges.end()) edges.push_back(v->edgelist[k]);
    }
    const int head = group[0];
    for (int edge_id : edges) {
      EDGE* e = edge_at(slots_, ngco_, edge_id);
      int end = -1;
      // An edge listed by a vertex must itself name a vertex of the group. If it does not, the two
      // directions of the link disagree and the sort fails.
      for (int which = 0; which < 2 && end < 0; ++which)
        if (e && in_group(group, e->vertid[which])) end = which;
      if (end < 0) {
        log_error("Vert %d edge %d does not refer back\n", head, edge_id);
        if (variant_ == Variant::volume && e) print_edge(e);
        log_error("Edge vertices %d %d\n", e ? e->vertid[0] : -1, e ? e->vertid[1] : -1);
        log_error("Merged vertices ");
        for (int m : group) log_continue("%d ", m);
        log_continue(" \n");
        log_error("Error: Invalid solid\n");
        return -1;
      }
      const int other = 1 - end;
      const int found = e->vertid[end];
      // Both ends can lie in the group, which closes the edge. With group 7, 12 and head 7, an
      // edge from 12 to 30 becomes 7 to 30, and one from 12 to 7 becomes 7 to 7.
      if (e->vertid[other] == found || in_group(group, e->vertid[other])) e->vertid[other] = head;
      e->vertid[end] = head;
    }
    // A closed edge that is alone at its vertex is listed twice, once for each of its ends.
    if (edges.size() == 1) {
      const EDGE* e = edge_at(slots_, ngco_, edges[0]);
      if (e->vertid[0] == e->vertid[1]) edges.push_back(edges[0]);
    }
    VERTEX* v = vertex_at(slots_, ngco_, head);
    // The vertex record owns this list and it is released with gco_free_and_null, so it must come
    // from gco_malloc. The old list is let go only after the new one exists.
    int* list = static_cast<int*>(gco_malloc(edges.size() * sizeof(int)));
    if (!list) {
      log_error("Error: Memory malloc for vedges failed in util_skin_sort\n");
      return -1;
    }
    std::copy(edges.begin(), edges.end(), list);
    gco_free_and_null(v->edgelist);
    v->edgelist = list;
    v->ncurves = static_cast<int>(edges.size());
    // Re-averaged: projected onto its edges' curves, then their ends
    // placed on one point.
    fit_vertex_to_edges(block_, head, 1e-4);
    // Finds the curve ends through the edge list and the edges' vertex ids, so both must already
    // be up to date.
    place_vertex(block_, head);
    // Starts at 1: the head at 0 is the vertex that stays.
    for (size_t m = 1; m < group.size(); ++m) retire_slot(slots_, group[m], -23, gco_ids_);
    return 0;
  }

  // Pass 3.
  int merge_vertices() {
    // A group holds all vertices linked through shared curves. If one curve joins 7 with 12 and
    // another joins 12 with 19, seed 7 draws in 12 and then 19, and all three become 7.
    std::vector<int> group;
    for (size_t i = 0; i < curves_.size(); ++i) {
      Curve_use& c = curves_[i];
      // For a volume this passes over the twins whose edge was taken over. For a skin, border
      // curves with one use take part too.
      if (variant_ == Variant::volume ? c.uses != 2 : c.uses == 0) continue;
      for (int end = 0; end < 2; ++end) {
        const int seed = c.vert[end];
        // An entry of -1 is an end that is absent, belongs to a closed edge or was dealt with in
        // an earlier group.
        if (seed <= 0) continue;
        group.clear();
        group.push_back(seed);
        // vertid[0] belongs to the curve's end 0, as in place_vertex, so the same end of two edges
        // on one curve is the same point.
        const int partner = c.vert[2 + end];
        if (partner > 0 && partner != seed) group.push_back(partner);
        // The group grows while it is walked, so its size is read anew at each step and members
        // are taken by index.
        for (size_t m = 0; m < group.size(); ++m) {
          const int member = group[m];
          // Curves before i have already had both ends used as seeds.
          for (size_t j = i + 1; j < curves_.size(); ++j) {
            Curve_use& d = curves_[j];
            if (variant_ == Variant::skin && d.uses == 0) continue;
            for (int pair = 0; pair < 2; ++pair) {
              int& a = d.vert[pair];
              int& b = d.vert[2 + pair];
              if (a != member && b != member) continue;
              const int other = a == member ? b : a;
              if (other > 0 && !in_group(group, other)) group.push_back(other);
              // Cleared so that the pair does not become a seed later, when its vertices may have
              // been retired and the lookup in merge_group would fail.
              a = -1;
              b = -1;
            }
          }
        }
        // A vertex without a partner goes through here as well and is still fitted and placed on
        // its edges.
        if (merge_group(group) != 0) return -1;
      }
    }
    return 0;
  }

  Variant variant_;
  GCO_block_struct& block_;
  HEntity_definition* slots_;
  int ngco_;
  std::vector<int>* gco_ids_;
  std::vector<Curve_use> curves_;
};

// The edge-connected shell of each listed face, by its position in the
// list, numbered in the order of each shell's first face: 0, or -1 when a
// face is reached from two shells.
int label_shells(int nfaces, const int* faces, HEntity_definition* slots, int ngco, int& nshells,
                 std::vector<int>& shell) {
  nshells = 0;
  std::vector<std::pair<int, int>> order;  // (face slot, position)
  order.reserve(static_cast<size_t>(nfaces));
  for (int i = 0; i < nfaces; ++i) order.emplace_back(faces[i], i);
  std::sort(order.begin(), order.end());
  auto position_of = [&](int face) {
    // Positions start at 0, so a key with -1 sorts just before the first entry of that face.
    auto it = std::lower_bound(order.begin(), order.end(), std::make_pair(face, -1));
    return it != order.end() && it->first == face ? it->second : -1;
  };
  shell.assign(static_cast<size_t>(nfaces), -1);
  std::vector<int> queue;
  for (int seed = 0; seed < nfaces; ++seed) {
    if (shell[static_cast<size_t>(seed)] >= 0) continue;
    const int s = nshells++;
    shell[static_cast<size_t>(seed)] = s;
    queue.assign(1, seed);
    for (size_t q = 0; q < queue.size(); ++q) {
      const int f = faces[queue[q]];
      const FACE* face = face_at(slots, ngco, f);
      if (!face) continue;
      const int total = sum_counts(face->nedges, face->ndom);
      for (int k = 0; k < total; ++k) {
        const EDGE* e = edge_at(slots, ngco, face->edgeptr[k]);
        if (!e) continue;
        // The face across the edge, or -1 at a border.
        const int other = e->faceid[0] != f ? e->faceid[0] : (e->nface > 1 ? e->faceid[1] : -1);
        const int p = other > 0 ? position_of(other) : -1;
        // A neighbour that is not in the list does not link shells.
        if (p < 0) continue;
        int& assigned = shell[static_cast<size_t>(p)];
        if (assigned == s) continue;
        // An earlier shell holds the neighbour, but its walk did not come to this face, so the
        // link runs one way only.
        if (assigned >= 0) return -1;
        assigned = s;
        queue.push_back(p);
      }
    }
  }
  return 0;
}

}  // namespace

int sort_volume_topology(int nfaces, const int* faces, GCO_block_struct& block, int ngco,
                         std::vector<int>& gco_ids) {
  // Nothing to sort counts as success.
  if (nfaces <= 0 || !faces || !block.gco_data) return 0;
  return Sorter(Variant::volume, block, ngco, &gco_ids).run(nfaces, faces);
}

int util_skin_sort(int nfaces, const int* faces, GCO_block_struct& block, int ngco, std::vector<int>* gco_ids) {
  if (nfaces <= 0 || !faces || !block.gco_data) return 0;
  return Sorter(Variant::skin, block, ngco, gco_ids).run(nfaces, faces);
}

int split_volume_shells(int nfaces, const int* faces, GCO_block_struct& block, int ngco,
                        int& nshells, std::vector<int>& shell_faces) {
  // Expects each shell's faces to stand together in the list. It checks this and counts them, then
  // has the directions of each shell set from its first face.
  HEntity_definition* slots = block.gco_data;
  nshells = 0;
  shell_faces.clear();
  if (nfaces <= 0 || !faces || !slots) return -1;
  std::vector<int> shell;
  if (label_shells(nfaces, faces, slots, ngco, nshells, shell) != 0) return -1;
  shell_faces.assign(static_cast<size_t>(nshells), 0);
  for (int i = 0; i < nfaces; ++i) {
    // Labels are numbered by first appearance, so a well-ordered list gives 0 0 1 1 2, while 0 1 0
    // is refused.
    const int s = shell[static_cast<size_t>(i)];
    // The shells must follow one another in the list.
    if (i > 0 && s != shell[static_cast<size_t>(i - 1)] && s != shell[static_cast<size_t>(i - 1)] + 1) return -1;
    ++shell_faces[static_cast<size_t>(s)];
  }
  int start = 0;
  for (int s = 0; s < nshells; ++s) {
    const int count = shell_faces[static_cast<size_t>(s)];
    // faces[start] is the shell's first face and its direction stands. count is the size of the
    // shell, so the walk has room for all its faces.
    if (check_face_sort_topology(count, faces[start], block, ngco) != 0) return -1;
    start += count;
  }
  return 0;
}

int group_volume_shells(int nfaces, int* faces, GCO_block_struct& block, int ngco, int& nshells,
                        std::vector<int>& shell_faces) {
  // Reorders the caller's list where split_volume_shells would refuse it, and leaves the face
  // directions alone. faces is written only at the end, so a failure does not disturb it.
  nshells = 0;
  shell_faces.clear();
  if (nfaces <= 0 || !faces || !block.gco_data) return -1;
  std::vector<int> shell;
  if (label_shells(nfaces, faces, block.gco_data, ngco, nshells, shell) != 0) return -1;
  shell_faces.assign(static_cast<size_t>(nshells), 0);
  for (int s : shell) ++shell_faces[static_cast<size_t>(s)];
  // Each shell's faces in their list order, the shells one after another.
  std::vector<int> next(static_cast<size_t>(nshells), 0);
  // Running sums give each shell's first place: sizes 2, 3 and 1 give 0, 2 and 5.
  for (int s = 1; s < nshells; ++s)
    next[static_cast<size_t>(s)] = next[static_cast<size_t>(s - 1)] + shell_faces[static_cast<size_t>(s - 1)];
  std::vector<int> grouped(static_cast<size_t>(nfaces), 0);
  // The shell's place moves on by one after each face, which keeps the list order within the
  // shell.
  for (int i = 0; i < nfaces; ++i) grouped[static_cast<size_t>(next[static_cast<size_t>(shell[static_cast<size_t>(i)])]++)] = faces[i];
  std::copy(grouped.begin(), grouped.end(), faces);
  return 0;
}
