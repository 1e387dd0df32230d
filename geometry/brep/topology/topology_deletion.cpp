#include "geometry/brep/topology/topology_deletion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "gco/records/record_arrays.h"
#include "gco/records/uv_curves.h"
#include "math/vectors.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"

namespace {

// Empties a slot in place: record freed, he_id -1, entity type 0; with
// `all` also its attributes and relations.
void clear_slot(GCO_block_struct* block, int id, bool all) {
  HEntity_definition& slot = block->gco_data[id];
  free_entity_data(block->gco_data, id);
  slot.entity = nullptr;
  slot.he_id = -1;
  if (slot.header) slot.header->entity_type = 0;
  if (all) {
    if (slot.attributes) free_attributes(&slot.attributes);
    if (slot.relations) free_relations(&slot.relations);
  }
}

bool lists(const VERTEX* v, int edge) { return v && std::find(v->edgelist, v->edgelist + v->ncurves, edge) != v->edgelist + v->ncurves; }

bool ends_at(const EDGE* e, int vertex) { return e && (e->vertid[0] == vertex || e->vertid[1] == vertex); }

int total_uses(const FACE* f) { return sum_counts(f->nedges, f->ndom); }

// Replaces a vertex's edge list; false when memory runs out (the list
// unchanged).
bool set_edge_list(VERTEX* v, const std::vector<int>& ids) {
  int* list = nullptr;
  if (!ids.empty()) {
    list = gco_copy_array(ids.data(), ids.size());
    if (list == nullptr) return false;
  }
  gco_free_and_null(v->edgelist);
  v->edgelist = list;
  v->ncurves = static_cast<int>(ids.size());
  return true;
}

// Takes use `index` (in domain `domain`) out of the face's lists, its
// (u, v) curve freed; a domain left empty is removed.
void remove_use(FACE* f, int domain, int index) {
  take_out_face_use(f, domain, index);
  if (f->nedges[domain] == 0) {
    for (int d = domain; d + 1 < f->ndom; ++d) f->nedges[d] = f->nedges[d + 1];
    --f->ndom;
  }
}

// True when the point lies within `tol` of a collapsed side of the surface:
// a low side tested at the low corner, else a high side at the high corner.
bool at_surface_pole(GCO_block_struct* block, int surface, const double point[3], double tol) {
  int udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range_tol(block, surface, tol, &udegen, &vdegen, box);
  const bool low = udegen == 1 || udegen == 3 || vdegen == 1 || vdegen == 3;
  const bool high = udegen == 2 || udegen == 3 || vdegen == 2 || vdegen == 3;
  double p[3];
  if (low) {
    const double uv[2] = {box[0], box[1]};
    if (eval_gco_surface(block, surface, 1, uv, p) == 0 && point_distance(p, point) <= tol) return true;
  } else if (high) {
    const double uv[2] = {box[2], box[3]};
    if (eval_gco_surface(block, surface, 1, uv, p) == 0 && point_distance(p, point) <= tol) return true;
  }
  return false;
}

struct Edge_use {
  int face;
  int domain, position, index;
  bool pole = false;
};

}  // namespace

int find_in_edge_list(const FACE* face, int edge, int* domain, int* position, int* index) {
  *domain = -1;
  if (face == nullptr || face->ndom < 1) return -1;
  int at = 0;
  for (int d = 0; d < face->ndom; ++d)
    for (int k = 0; k < face->nedges[d]; ++k, ++at)
      if (face->edgeptr[at] == edge) {
        *domain = d;
        *position = k;
        *index = at;
        return 0;
      }
  return -1;
}

int remove_face_domain(int domain, FACE* face) {
  if (domain < 0 || domain >= face->ndom) {
    log_error("Error - face domain removal is required for a non");
    log_error("existing face domain\n");
    return -3;
  }
  const int start = sum_counts(face->nedges, domain);
  const int n = face->nedges[domain];
  const int total = total_uses(face);
  for (int k = start; k < start + n; ++k)
    if (face->edgecurve[k] != nullptr) free_pcurve(&face->edgecurve[k]);
  for (int k = start; k + n < total; ++k) {
    face->edgeptr[k] = face->edgeptr[k + n];
    face->direction[k] = face->direction[k + n];
    face->edgecurve[k] = face->edgecurve[k + n];
  }
  for (int k = std::max(start, total - n); k < total; ++k) face->edgecurve[k] = nullptr;
  for (int d = domain; d + 1 < face->ndom; ++d) face->nedges[d] = face->nedges[d + 1];
  --face->ndom;
  return 0;
}

int delete_face_from_solid(GCO_block_struct* block, int face) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (f == nullptr) return -1;
  const int solid = f->solid;
  BREPSOL* s = brep_solid_record(block, solid);
  if (s == nullptr) return -2;
  const int nfaces = sum_counts(s->nfaces, s->nshells);
  if (nfaces < 1) return -2;
  int at = -1;
  for (int k = 0; k < nfaces && at < 0; ++k)
    if (s->faceid[k] == face) at = k;
  if (at < 0) return -2;

  const int total = total_uses(f);
  for (int k = 0; k < total; ++k) {
    const int use = f->edgeptr[k];
    if (use > 0) {
      EDGE* e = brep_record<EDGE>(block, use, GCO_EDGE);
      if (e == nullptr) continue;
      if (e->nface == 2) {
        if (e->faceid[0] == face) e->faceid[0] = e->faceid[1];
        e->faceid[1] = -1;
        e->nface = 1;
      } else if (e->faceid[0] == face) {
        for (int end = 0; end < 2; ++end) {
          const int vid = e->vertid[end];
          VERTEX* v = brep_record<VERTEX>(block, vid, GCO_VERTEX);
          if (v == nullptr) continue;
          remove_id_from_list(v, use);
          if (v->ncurves == 0) delete_gco_entity(block, vid);
        }
        if (e->curvid > 0) delete_gco_entity(block, e->curvid);
        delete_gco_entity(block, use);
      }
    } else if (use < 0 && brep_record<VERTEX>(block, -use, GCO_VERTEX) != nullptr) {
      delete_gco_entity(block, -use);
    }
  }
  remove_face_from_shells(s, face);
  s->complet = 1;
  block->gco_data[solid].header->entity_type = GCO_OPENSOL;
  if (f->surfid > 0) delete_gco_entity(block, f->surfid);
  delete_gco_entity(block, face);
  return 0;
}

int merge_vertices(GCO_block_struct* block, int kept, int removed, double distance) {
  if (kept == removed) return 0;
  VERTEX* k = brep_record<VERTEX>(block, kept, GCO_VERTEX);
  VERTEX* r = brep_record<VERTEX>(block, removed, GCO_VERTEX);
  if (k == nullptr || r == nullptr || k->solid != r->solid) return -1;
  if (point_distance(k->org, r->org) > distance) return -1;
  for (int i = 0; i < r->ncurves; ++i)
    if (!ends_at(brep_record<EDGE>(block, r->edgelist[i], GCO_EDGE), removed)) return -1;
  std::vector<int> merged(k->edgelist, k->edgelist + k->ncurves);
  merged.insert(merged.end(), r->edgelist, r->edgelist + r->ncurves);
  if (!set_edge_list(k, merged)) return -1;
  for (int i = 0; i < r->ncurves; ++i) {
    EDGE* e = brep_record<EDGE>(block, r->edgelist[i], GCO_EDGE);
    for (int end = 0; end < 2; ++end)
      if (e->vertid[end] == removed) e->vertid[end] = kept;
  }
  clear_slot(block, removed, true);
  return 0;
}

namespace {

// A face that the edge bounds alone: one domain of one use, the edge.
bool bounded_by_edge_alone(const FACE* f, int edge) {
  return f != nullptr && f->ndom == 1 && f->nedges[0] == 1 && f->edgeptr[0] == edge;
}

// True when delete_face_from_solid can take the face out of its solid.
bool deletable_face(GCO_block_struct* block, int face) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  const BREPSOL* s = f ? brep_solid_record(block, f->solid) : nullptr;
  if (s == nullptr) return false;
  const int nfaces = sum_counts(s->nfaces, s->nshells);
  return std::find(s->faceid, s->faceid + std::max(nfaces, 0), face) != s->faceid + std::max(nfaces, 0);
}

// The use of the edge in each face that keeps it (the faces at `kept`
// positions of its face list): the last in the first such face, the first
// in the second (the two uses of a double link).  False when the edge is
// missing from a face or is the only use (two for a double link) of a
// face's first domain.
bool find_edge_uses(GCO_block_struct* block, const EDGE* e, int edge, const bool kept[2],
                    std::vector<Edge_use>& uses) {
  const bool double_link = e->nface == 2 && e->faceid[0] == e->faceid[1];
  uses.clear();
  for (int pos = 0; pos < e->nface; ++pos) {
    if (!kept[pos]) continue;
    const FACE* f = brep_record<FACE>(block, e->faceid[pos], GCO_FACE);
    if (f == nullptr) return false;
    Edge_use u{e->faceid[pos], -1, -1, -1};
    if (uses.empty()) {
      int at = 0;
      for (int d = 0; d < f->ndom; ++d)
        for (int k = 0; k < f->nedges[d]; ++k, ++at)
          if (f->edgeptr[at] == edge) u.domain = d, u.position = k, u.index = at;
      if (u.domain < 0) return false;
    } else if (find_in_edge_list(f, edge, &u.domain, &u.position, &u.index) != 0) {
      return false;
    }
    if (u.domain == 0 && (double_link ? f->nedges[0] == 2 : f->nedges[0] < 2)) return false;
    uses.push_back(u);
  }
  return true;
}

}  // namespace

int add_edge_to_vertex(GCO_block_struct* block, int vertex, int edge) {
  VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (v == nullptr || v->ncurves < 0) return -1;
  const std::size_t n = static_cast<std::size_t>(v->ncurves);
  int* list = static_cast<int*>(gco_realloc(v->edgelist, (n + 1) * sizeof(int)));
  if (list == nullptr) return -1;
  list[n] = edge;
  v->edgelist = list;
  ++v->ncurves;
  return 0;
}

int delete_edge_topology(GCO_block_struct* block, int edge, int vertex) {
  EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (e == nullptr || e->nface >= 3) return -1;

  // Every check comes before any change: the faces that the edge bounds
  // alone go with it, the others must keep a loop without it, and the
  // vertices must be linked to it.
  bool kept_face[2] = {false, false};
  bool any_kept = false;
  for (int pos = 0; pos < e->nface; ++pos) {
    const FACE* f = brep_record<FACE>(block, e->faceid[pos], GCO_FACE);
    kept_face[pos] = !bounded_by_edge_alone(f, edge);
    if (!kept_face[pos] && !deletable_face(block, e->faceid[pos])) return -1;
    any_kept = any_kept || kept_face[pos];
  }
  std::vector<Edge_use> uses;
  if (any_kept) {
    if (!find_edge_uses(block, e, edge, kept_face, uses)) return -1;
    int other = 0;
    if (e->vertid[0] == vertex) other = e->vertid[1];
    else if (e->vertid[1] == vertex) other = e->vertid[0];
    else return -1;
    const VERTEX* r = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
    const VERTEX* k = brep_record<VERTEX>(block, other, GCO_VERTEX);
    if (r == nullptr || k == nullptr || r->ncurves < 1 || !lists(r, edge) || !lists(k, edge)) return -1;
    for (int i = 0; i < r->ncurves; ++i)
      if (r->edgelist[i] != edge && !ends_at(brep_record<EDGE>(block, r->edgelist[i], GCO_EDGE), vertex)) return -1;
  }

  // Faces bounded by the edge alone go first.
  for (int pos = 0; e != nullptr && pos < e->nface;) {
    const int fid = e->faceid[pos];
    if (!bounded_by_edge_alone(brep_record<FACE>(block, fid, GCO_FACE), edge)) {
      ++pos;
      continue;
    }
    const int solid = brep_record<FACE>(block, fid, GCO_FACE)->solid;
    if (delete_face_from_solid(block, fid) != 0) return -1;
    BREPSOL* s = brep_solid_record(block, solid);
    if (s != nullptr && s->nshells == 1 && s->nfaces[0] == 0) delete_gco_entity(block, solid);
    e = brep_record<EDGE>(block, edge, GCO_EDGE);
  }
  if (e == nullptr) return 0;
  const bool all_kept[2] = {true, true};
  if (!find_edge_uses(block, e, edge, all_kept, uses)) return -1;

  int kept = 0;
  if (e->vertid[0] == vertex) kept = e->vertid[1];
  else if (e->vertid[1] == vertex) kept = e->vertid[0];
  else return -1;
  VERTEX* r = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  VERTEX* k = brep_record<VERTEX>(block, kept, GCO_VERTEX);
  if (r == nullptr || k == nullptr || r->ncurves < 1 || !lists(r, edge) || !lists(k, edge)) return -1;
  for (int i = 0; i < r->ncurves; ++i)
    if (r->edgelist[i] != edge && !ends_at(brep_record<EDGE>(block, r->edgelist[i], GCO_EDGE), vertex)) return -1;

  // Pole uses: the kept vertex on a collapsed side of the face's surface,
  // unless a neighbouring use already has no edge.
  for (Edge_use& u : uses) {
    const FACE* f = brep_record<FACE>(block, u.face, GCO_FACE);
    if (!at_surface_pole(block, f->surfid, k->org, 0.001)) continue;
    const int first = u.index - u.position, n = f->nedges[u.domain];
    const int prev = first + (u.position + n - 1) % n, next = first + (u.position + 1) % n;
    u.pole = n == 1 || (f->edgeptr[prev] != 0 && f->edgeptr[next] != 0);
  }

  std::vector<int> merged;
  if (kept != vertex) {
    for (int i = 0; i < k->ncurves; ++i)
      if (k->edgelist[i] != edge) merged.push_back(k->edgelist[i]);
    for (int i = 0; i < r->ncurves; ++i)
      if (r->edgelist[i] != edge) merged.push_back(r->edgelist[i]);
    if (!set_edge_list(k, merged)) return -1;
  }

  for (const Edge_use& u : uses) {
    FACE* f = brep_record<FACE>(block, u.face, GCO_FACE);
    const int n = f->nedges[u.domain];
    if (u.pole && n > 1) {
      make_use_without_edge(f, u.index, u.position, n);
    } else if (u.pole) {
      f->edgeptr[u.index] = -kept;
    } else {
      remove_use(f, u.domain, u.index);
    }
  }

  if (kept != vertex) {
    for (int i = 0; i < r->ncurves; ++i) {
      if (r->edgelist[i] == edge) continue;
      EDGE* other = brep_record<EDGE>(block, r->edgelist[i], GCO_EDGE);
      // Both ends of an edge closed on the removed vertex move with it.
      for (int end = 0; end < 2; ++end)
        if (other->vertid[end] == vertex) other->vertid[end] = kept;
    }
    clear_slot(block, vertex, true);
  } else {
    remove_id_from_list(r, edge);
  }
  if (e->curvid > 0) delete_gco_entity(block, e->curvid);
  clear_slot(block, edge, true);
  return 0;
}
