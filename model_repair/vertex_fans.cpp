#include "model_repair/vertex_fans.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/edge_curve_creation.h"
#include "geometry/brep/curves/edge_curve_ends.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/eval/reverse.h"
#include "math/vectors.h"
#include "model_repair/sewing_slots.h"
#include "runtime/core/progress.h"

namespace {

template <typename T>
T* record_of(const HEntity_definition* slots, int id, int type) {
  if (id <= 0 || slots[id].header == nullptr || slots[id].header->entity_type != type) return nullptr;
  return static_cast<T*>(slots[id].entity);
}

// The loop of a face that holds entry `index`: its first entry and count.
struct Loop_span {
  int first = 0, count = 0;
};
Loop_span loop_of(const FACE* f, int index) {
  int first = 0;
  for (int d = 0; d < f->ndom; ++d) {
    if (index < first + f->nedges[d]) return {first, f->nedges[d]};
    first += f->nedges[d];
  }
  return {};
}

// The loop's first and last candidates: its first (last) entry, or the
// second (the one before) when that is a use without edge.
int first_candidate(const FACE* f, const Loop_span& l) {
  return f->edgeptr[l.first] != 0 || l.count < 2 ? f->edgeptr[l.first] : f->edgeptr[l.first + 1];
}
int last_candidate(const FACE* f, const Loop_span& l) {
  const int last = l.first + l.count - 1;
  return f->edgeptr[last] != 0 || l.count < 2 ? f->edgeptr[last] : f->edgeptr[last - 1];
}

// The k-th entry of the face naming the edge, over all loops (-1 if none).
int nth_use(const FACE* f, int edge, int nth) {
  int total = 0;
  for (int d = 0; d < f->ndom; ++d) total += f->nedges[d];
  for (int i = 0; i < total; ++i)
    if (f->edgeptr[i] == edge && nth-- == 0) return i;
  return -1;
}

void free_if_made(PCURVE** c) {
  if (*c) free_pcurve(c);
}
void free_two(PCURVE** a, PCURVE** b) {
  free_if_made(a);
  free_if_made(b);
}

// The uv curves of the edge's uses fitted again to its curve.
void refit_uv_curves(GCO_block_struct* block, int edge, double tol) {
  HEntity_definition* slots = block->gco_data;
  const EDGE* e = record_of<EDGE>(slots, edge, GCO_EDGE);
  if (e == nullptr) return;
  for (int k = 0; k < e->nface && k < 2; ++k) {
    FACE* f = record_of<FACE>(slots, e->faceid[k], GCO_FACE);
    if (f == nullptr) continue;
    int domain = 0, position = 0, index = 0;
    if (find_in_edge_list(f, edge, &domain, &position, &index) != 0) continue;
    if (f->edgecurve == nullptr || f->edgecurve[index] == nullptr) continue;
    double ends[6];
    PCURVE* fitted = nullptr;
    if (create_edge_curve_simple(block, f->surfid, e->curvid, f->direction[index], 0.1 * tol, ends, &fitted) == 0 &&
        fitted != nullptr) {
      free_pcurve(&f->edgecurve[index]);
      f->edgecurve[index] = fitted;
    } else {
      free_if_made(&fitted);
    }
  }
}

// The two edges of a vertex of exactly two edges.
bool two_edges(const HEntity_definition* slots, int vertex, int edges[2]) {
  const VERTEX* v = record_of<VERTEX>(slots, vertex, GCO_VERTEX);
  if (v == nullptr || v->ncurves != 2) return false;
  edges[0] = v->edgelist[0];
  edges[1] = v->edgelist[1];
  return true;
}

// After the topology lost the second edge: the second edge, its curve and
// the vertex go for reuse.
void release_joined(HEntity_definition* slots, int edge, int curve, int vertex) {
  for (int id : {edge, curve, vertex}) release_sewing_slot(slots, id);
}

// Splits off one fan of vertex v: 0 when v's edges form one fan (nothing
// changed), 1 when a new vertex took a fan, else a failure code.
int split_one_fan(GCO_block_struct* block, int v, int* search_start) {
  HEntity_definition* slots = block->gco_data;
  VERTEX* vertex = record_of<VERTEX>(slots, v, GCO_VERTEX);
  if (vertex == nullptr || vertex->ncurves < 2) return 0;
  const int n = vertex->ncurves;
  std::vector<char> claimed(static_cast<std::size_t>(n), 0);
  std::vector<int> fan{vertex->edgelist[0]};
  claimed[0] = 1;
  for (std::size_t i = 0; i < fan.size(); ++i) {
    const int e = fan[i];
    const EDGE* edge = record_of<EDGE>(slots, e, GCO_EDGE);
    if (edge == nullptr) continue;
    const bool closed = edge->vertid[0] == edge->vertid[1];
    for (int k = 0; k < edge->nface && k < 2; ++k)
      for (int pass = 0; pass < (closed ? 2 : 1); ++pass) {
        const bool second_use = k == 1 && edge->faceid[0] == edge->faceid[1];
        int next = 0;
        if (next_edge_at_vertex(slots, edge->faceid[k], e, v, second_use, pass == 1, &next) != 0)
          return SEW_SPLIT_FAILED;
        const EDGE* found = record_of<EDGE>(slots, next, GCO_EDGE);
        const bool twice = next == e || (found && found->vertid[0] == found->vertid[1]);
        int seen = 0;
        for (int j = 0; j < n && seen < (twice ? 2 : 1); ++j) {
          if (vertex->edgelist[j] != next) continue;
          ++seen;
          if (claimed[static_cast<std::size_t>(j)]) continue;
          claimed[static_cast<std::size_t>(j)] = 1;
          fan.push_back(next);
          break;
        }
      }
  }
  if (static_cast<int>(fan.size()) >= n) return 0;

  int slot = 0;
  next_free_slot(slots, search_start, &block->num_ents, &slot);
  if (slot >= block->n_alloc && increase_gco_block(block, 0) != 0) return SEW_NO_MEMORY;
  slots = block->gco_data;
  vertex = record_of<VERTEX>(slots, v, GCO_VERTEX);
  std::vector<int> kept;
  for (int j = 0; j < n; ++j)
    if (!claimed[static_cast<std::size_t>(j)]) kept.push_back(vertex->edgelist[j]);
  VERTEX* made = create_vertex(CREATE_VERTEX_FULL, vertex->org, vertex->solid, static_cast<int>(fan.size()),
                               fan.data());
  ENTITY_HEADER* header = copy_entity_header(&slots[v].header);
  auto* rest = static_cast<int*>(gco_malloc(sizeof(int) * kept.size()));
  if (made == nullptr || header == nullptr || rest == nullptr) {
    free_vertex(&made);
    if (header) free_entity_header(&header);
    gco_free(rest);
    return SEW_NO_MEMORY;
  }
  if (sewing_debug_on()) {
    log_info("Vertex disconnect from %d - new vertex %d \n", v, slot);
    log_info("Edges  -");
    for (int e : fan) log_info(" %d", e);
    log_info("\n");
  }
  slots[slot].header = header;
  slots[slot].he_id = slots[v].he_id;
  slots[slot].entity = made;
  for (int e : fan)
    if (EDGE* edge = record_of<EDGE>(slots, e, GCO_EDGE))
      for (int& end : edge->vertid)
        if (end == v) end = slot;
  std::copy(kept.begin(), kept.end(), rest);
  gco_free(vertex->edgelist);
  vertex->edgelist = rest;
  vertex->ncurves = static_cast<int>(kept.size());
  return 1;
}

// The tangent of the edge's curve at the vertex, pointing away from it,
// with the vertex's parameter on the curve.
bool tangent_away(GCO_block_struct* block, int edge, int vertex, double tangent[3], double* param) {
  const EDGE* e = record_of<EDGE>(block->gco_data, edge, GCO_EDGE);
  const VERTEX* v = record_of<VERTEX>(block->gco_data, vertex, GCO_VERTEX);
  if (e == nullptr || v == nullptr) return false;
  double foot[3], d = 0, out[6];
  if (project_point_gco_curve(block, e->curvid, v->org, foot, param, &d) != 0) return false;
  if (eval_curve_points(block, e->curvid, 1, param, 0, out) != 0) return false;
  const double sign = e->vertid[1] == vertex ? -1 : 1;
  for (int k = 0; k < 3; ++k) tangent[k] = sign * out[3 + k];
  return true;
}

// Whether the edges bound the same faces.
bool same_faces(const EDGE* a, const EDGE* b) {
  if (a->nface != b->nface) return false;
  if (a->nface == 1) return a->faceid[0] == b->faceid[0];
  return std::min(a->faceid[0], a->faceid[1]) == std::min(b->faceid[0], b->faceid[1]) &&
         std::max(a->faceid[0], a->faceid[1]) == std::max(b->faceid[0], b->faceid[1]);
}

// Whether a use without edge lies next to the edge on the vertex's side in
// one of its faces.
bool null_use_at_vertex(const HEntity_definition* slots, const EDGE* e, int edge, int at_end) {
  for (int k = 0; k < e->nface && k < 2; ++k) {
    const FACE* f = record_of<FACE>(slots, e->faceid[k], GCO_FACE);
    int domain = 0, position = 0, index = 0;
    if (f == nullptr || find_in_edge_list(f, edge, &domain, &position, &index) != 0) continue;
    const int first = index - position, n = f->nedges[domain];
    const bool previous = (at_end == 0 && f->direction[index] > 0) || (at_end == 1 && f->direction[index] < 0);
    const int side = first + (previous ? (position + n - 1) % n : (position + 1) % n);
    if (f->edgeptr[side] == 0) return true;
  }
  return false;
}

}  // namespace

int next_edge_at_vertex(const HEntity_definition* slots, int face, int edge, int vertex, bool second_use,
                        bool at_end, int* next) {
  const EDGE* e = record_of<EDGE>(slots, edge, GCO_EDGE);
  const FACE* f = record_of<FACE>(slots, face, GCO_FACE);
  if (e == nullptr || f == nullptr || (e->vertid[0] != vertex && e->vertid[1] != vertex)) return -1;
  const bool end = (e->vertid[1] == vertex && e->vertid[0] != vertex) || (at_end && e->vertid[1] == vertex);
  int index = second_use ? nth_use(f, edge, 1) : -1;
  if (index < 0) index = nth_use(f, edge, 0);
  if (index < 0) return -1;
  const Loop_span l = loop_of(f, index);
  if (l.count == 0) return -1;
  if (l.count == 1) {
    *next = edge;
    return 0;
  }
  const int k = index - l.first;
  const int* p = f->edgeptr + l.first;
  const int d = f->direction[index];
  if ((!end && d > 0) || (end && d < 0)) {
    if (k == 0) *next = last_candidate(f, l);
    else if (p[k - 1] != 0) *next = p[k - 1];
    else *next = k == 1 ? last_candidate(f, l) : p[k - 2];
  } else {
    if (k == l.count - 1) *next = first_candidate(f, l);
    else if (p[k + 1] != 0) *next = p[k + 1];
    else *next = k + 1 == l.count - 1 ? first_candidate(f, l) : p[k + 2];
  }
  return 0;
}

int disconnect_vertex_fans(GCO_block_struct* block, int vertex_count, const int* vertex_list, int* search_start) {
  for (int i = 0; i < vertex_count; ++i) {
    const int v = vertex_list[i];
    const VERTEX* vertex = record_of<VERTEX>(block->gco_data, v, GCO_VERTEX);
    if (vertex == nullptr) continue;
    for (int round = vertex->ncurves; round > 0; --round) {
      const int result = split_one_fan(block, v, search_start);
      if (result == 0) break;
      if (result != 1) return result;
    }
  }
  return SEW_DONE;
}

int join_edges_at_vertices(GCO_block_struct* block, int vertex_count, const int* vertex_list, double tol) {
  const bool debug = sewing_debug_on();
  for (int i = 0; i < vertex_count; ++i) {
    const int v = vertex_list[i];
    HEntity_definition* slots = block->gco_data;
    int edges[2];
    if (!two_edges(slots, v, edges) || edges[0] == edges[1]) continue;
    const EDGE* e0 = record_of<EDGE>(slots, edges[0], GCO_EDGE);
    const EDGE* e1 = record_of<EDGE>(slots, edges[1], GCO_EDGE);
    if (e0 == nullptr || e1 == nullptr || !same_faces(e0, e1)) continue;
    double t[2][3], params[2];
    if (!tangent_away(block, edges[0], v, t[0], &params[0]) || !tangent_away(block, edges[1], v, t[1], &params[1]))
      continue;
    const int ends[2] = {e0->vertid[0] == v ? 0 : 1, e1->vertid[0] == v ? 0 : 1};
    // Without a tangent of length the angle is not tested, and g shows 0.
    double g = 0;
    if (normalise_vector(t[0]) == 0 && normalise_vector(t[1]) == 0) {
      g = -(t[0][0] * t[1][0] + t[0][1] * t[1][1] + t[0][2] * t[1][2]);
      if (std::fabs(g - 1) > (e0->nface == 2 ? 0.0025 : 0.0004)) continue;
    }
    if (null_use_at_vertex(slots, e0, edges[0], ends[0])) continue;
    if (debug) log_info("vertex %d edges %d %d curves match dot %f\n", v, edges[0], edges[1], g);
    const int curves[2] = {e0->curvid, e1->curvid};
    const int types[2] = {gco_slot_type(&slots[curves[0]], {.needs_entity = true}),
                          gco_slot_type(&slots[curves[1]], {.needs_entity = true})};
    if (types[0] == GCO_PCURVE && types[1] == GCO_PCURVE) {
      if (static_cast<PCURVE*>(slots[curves[0]].entity)->degree != static_cast<PCURVE*>(slots[curves[1]].entity)->degree)
        continue;
      if (join_pcurve_edges(block, v, curves, ends, params, tol) != 0 && debug)
        log_info("vertex %d edges %d %d pcurve join failure \n", v, edges[0], edges[1]);
    } else if (types[0] == GCO_STRING && types[1] == GCO_STRING) {
      if (join_string_edges(block, v, curves, ends, tol) != 0 && debug)
        log_info("vertex %d edges %d %d string join failure \n", v, edges[0], edges[1]);
    }
  }
  return SEW_DONE;
}

int join_string_edges(GCO_block_struct* block, int vertex, const int curves[2], const int ends[2], double tol) {
  HEntity_definition* slots = block->gco_data;
  int edges[2];
  STRING* s0 = record_of<STRING>(slots, curves[0], GCO_STRING);
  STRING* s1 = record_of<STRING>(slots, curves[1], GCO_STRING);
  if (!two_edges(slots, vertex, edges) || s0 == nullptr || s1 == nullptr) return -1;
  double p0[6], p1[6], dir[3];
  if (string_line_direction(s0, p0, dir) != 0 || string_line_direction(s1, p1, dir) != 0) return -1;
  const double* f0 = ends[0] == 0 ? p0 + 3 : p0;
  const double* x = ends[0] == 0 ? p0 : p0 + 3;
  const double* f1 = ends[1] == 0 ? p1 + 3 : p1;
  double d[3] = {f1[0] - f0[0], f1[1] - f0[1], f1[2] - f0[2]};
  if (normalise_vector(d) != 0) return -1;
  const double w[3] = {x[0] - f0[0], x[1] - f0[1], x[2] - f0[2]};
  double off[3];
  vector_cross(w, d, off);
  if (std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]) > tol) return -1;
  const double far[3] = {f1[0], f1[1], f1[2]};
  const bool debug = sewing_debug_on();
  if (delete_edge_topology(block, edges[1], vertex) != 0) {
    if (debug) log_info("vertex %d delete face edge failed\n", vertex);
    return 0;
  }
  slots = block->gco_data;
  STRING_SECTION& section = s0->sections[ends[0] == 0 ? 0 : s0->nsections - 1];
  GCO_XYZ& at = section.points[ends[0] == 0 ? 0 : section.npoints - 1];
  at = {far[0], far[1], far[2]};
  if (debug) log_info("vertex %d merge edges successful\n", vertex);
  release_joined(slots, edges[1], curves[1], vertex);
  refit_uv_curves(block, edges[0], tol);
  return 0;
}

int join_pcurve_edges(GCO_block_struct* block, int vertex, const int curves[2], const int ends[2],
                      const double params[2], double tol) {
  HEntity_definition* slots = block->gco_data;
  int edges[2];
  PCURVE* c[2] = {record_of<PCURVE>(slots, curves[0], GCO_PCURVE), record_of<PCURVE>(slots, curves[1], GCO_PCURVE)};
  if (!two_edges(slots, vertex, edges) || c[0] == nullptr || c[1] == nullptr) return -1;
  PCURVE* copy[2] = {copy_pcurve(&c[0]), copy_pcurve(&c[1])};
  if (copy[0] == nullptr || copy[1] == nullptr) {
    free_two(&copy[0], &copy[1]);
    return 0;
  }
  // Each copy cut at the vertex, keeping the part away from it.
  for (int k = 0; k < 2; ++k) {
    PCURVE* p = copy[k];
    const double start = p->trim_flag ? p->extents[0] : p->knots[0];
    const double end = p->trim_flag ? p->extents[1] : p->knots[p->npoints + p->degree - 2];
    p->extents[0] = ends[k] == 1 ? start : params[k];
    p->extents[1] = ends[k] == 1 ? params[k] : end;
    p->trim_flag = 1;
    if (trim_pcurve(&copy[k]) != 0) {
      free_two(&copy[0], &copy[1]);
      return 0;
    }
  }
  // The copies' ends at the vertex (a trim starts the knots at 0, so the
  // vertex's own parameter no longer names that point).
  double q[2][3];
  for (int k = 0; k < 2; ++k) {
    const double at = ends[k] == 1 ? 1.0 : 0.0;
    if (eval_pcurve(copy[k], 1, &at, 1, q[k]) != 0) {
      free_two(&copy[0], &copy[1]);
      return -1;
    }
  }
  const double gap[3] = {q[0][0] - q[1][0], q[0][1] - q[1][1], q[0][2] - q[1][2]};
  auto move = [&](PCURVE* p, int pole, double scale) {
    for (int k = 0; k < 3; ++k) p->poles[pole][k] += gap[k] * scale;
  };
  PCURVE* joined = nullptr;
  int code = 0;
  PCURVE* other = copy[1];
  if (ends[0] == 1) {
    if (ends[1] == 1) reverse_pcurve(&copy[1]);
    other = copy[1];
    const int n = other->npoints;
    move(other, 0, 1);
    if (n > 3) {
      move(other, 1, 1);
      for (int k = 2; k <= n - 5; ++k) move(other, k, 1.0 / std::ldexp(1.0, k - 1));
    }
    free_pcurve_cache(&other->cache);
    code = join_pcurves(copy[0], other, &joined);
  } else {
    if (ends[1] == 0) reverse_pcurve(&copy[1]);
    other = copy[1];
    const int n = other->npoints;
    if (n <= 3) {
      move(other, n - 1, 1);
    } else {
      move(other, n - 1, 1);
      move(other, n - 2, 1);
      for (int k = 2; n - 1 - k >= 3; ++k) move(other, n - 1 - k, 1.0 / std::ldexp(1.0, k - 1));
    }
    free_pcurve_cache(&other->cache);
    code = join_pcurves(other, copy[0], &joined);
  }
  free_two(&copy[0], &copy[1]);
  const bool debug = sewing_debug_on();
  if (code != 0 || joined == nullptr) {
    if (debug) log_info("vertex %d join curve failed\n", vertex);
    free_if_made(&joined);
    return 0;
  }
  if (delete_edge_topology(block, edges[1], vertex) != 0) {
    if (debug) log_info("vertex %d delete face edge failed\n", vertex);
    free_if_made(&joined);
    return 0;
  }
  slots = block->gco_data;
  auto* old = static_cast<PCURVE*>(slots[curves[0]].entity);
  free_pcurve(&old);
  slots[curves[0]].entity = joined;
  if (debug) log_info("vertex %d merge edges successful\n", vertex);
  release_joined(slots, edges[1], curves[1], vertex);
  refit_uv_curves(block, edges[0], tol);
  return 0;
}
