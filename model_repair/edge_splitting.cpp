#include "model_repair/edge_splitting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_dispatch.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_param_splits.h"
#include "geometry/brep/splits/edge_splits.h"
#include "geometry/brep/curves/face_edge_points.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"
#include "model_ops/curve_extents.h"
#include "model_repair/sewing_curves.h"
#include "model_repair/sewing_slots.h"
#include "runtime/core/progress.h"

namespace {

// Where a face meets the edge: the loop entry and the split parameter on
// its uv curve (0.5 without one); `accepts` false when the vertex lies too
// near an end of that curve.
struct Face_cut {
  int face = 0;
  int domain = -1;
  int index = -1;
  double s = 0.5;
  bool accepts = true;
  FACE* saved = nullptr;  // the face as it was, while the split is made
};

// The state a split changes, kept to put back when it fails.
struct Split_undo {
  int num_ents = 0;
  int search_start = 0;
  int new_edge = -1, new_curve = -1;
  HEntity_definition new_edge_slot{}, new_curve_slot{};
  int curve = -1;
  int curve_type = 0;
  void* saved_curve = nullptr;
  std::vector<Face_cut>* cuts = nullptr;
};

void free_saved_faces(std::vector<Face_cut>& cuts) {
  for (Face_cut& c : cuts)
    if (c.saved) free_face(&c.saved);
}

// Puts back what a failed split changed and returns the code.
int undo_split(GCO_block_struct* block, Split_undo& u, int code) {
  HEntity_definition* slots = block->gco_data;
  if (u.saved_curve) {
    free_entity_data(slots, u.curve);
    slots[u.curve].entity = u.saved_curve;
    u.saved_curve = nullptr;
  }
  for (Face_cut& c : *u.cuts)
    if (c.saved) {
      free_entity_data(slots, c.face);
      slots[c.face].entity = c.saved;
      c.saved = nullptr;
    }
  const int made[2] = {u.new_edge, u.new_curve};
  const HEntity_definition kept[2] = {u.new_edge_slot, u.new_curve_slot};
  for (int k = 0; k < 2; ++k)
    if (made[k] >= 0 && made[k] < block->n_alloc) {
      if (slots[made[k]].header || slots[made[k]].entity) free_gco_entity(slots, made[k]);
      slots[made[k]] = kept[k];
    }
  block->num_ents = u.num_ents;
  return code;
}

bool debug() { return sewing_debug_on(); }

// Splits edge `e` (curve range t0..t1) at vertex `v`, whose foot on the
// curve is at t.  0 when split, 1 when a face rejects the split, else the
// failure code with the block as it was.
int split_edge_at(GCO_block_struct* block, std::vector<int>& edges, int e, int v, double t, int* search_start) {
  Split_undo u;
  u.num_ents = block->num_ents;
  u.search_start = *search_start;
  std::vector<Face_cut> cuts;
  u.cuts = &cuts;
  next_free_slot(block->gco_data, search_start, &block->num_ents, &u.new_edge);
  next_free_slot(block->gco_data, search_start, &block->num_ents, &u.new_curve);
  if (u.new_curve == u.new_edge) next_free_slot(block->gco_data, search_start, &block->num_ents, &u.new_curve);
  const int a = u.new_edge, b = u.new_curve;
  if (debug()) log_info("Vertex %d splits edge %d, new edge id %d\n", v, e, a);
  if (b >= block->n_alloc && grow_sewing_block(block, 500) != SEW_DONE) {
    *search_start = u.search_start;
    block->num_ents = u.num_ents;
    return SEW_NO_MEMORY;
  }
  HEntity_definition* slots = block->gco_data;
  u.new_edge_slot = slots[a];
  u.new_curve_slot = slots[b];
  const auto fail = [&](int code) {
    *search_start = u.search_start;
    return undo_split(block, u, code);
  };

  EDGE* edge = brep_record<EDGE>(block, e, GCO_EDGE);
  VERTEX* vertex = brep_record<VERTEX>(block, v, GCO_VERTEX);
  for (int f = 0; f < edge->nface && f < 2; ++f) {
    Face_cut cut;
    cut.face = edge->faceid[f];
    FACE* face = brep_record<FACE>(block, cut.face, GCO_FACE);
    int position = 0;
    if (face == nullptr || face->ndom < 1 || find_in_edge_list(face, e, &cut.domain, &position, &cut.index) != 0) {
      if (debug()) log_error("Error in sort edge processing\n");
      return fail(SEW_EDGE_NOT_IN_FACE);
    }
    PCURVE* uv = face->edgecurve ? face->edgecurve[cut.index] : nullptr;
    if (uv != nullptr) {
      double u0 = 0, u1 = 0;
      get_pcurve_extents(uv, &u0, &u1);
      if (eval_face_edge_points(block, face->surfid, uv, vertex->org, &cut.s) != 0) {
        if (debug()) log_error("Error in sort edge vertex processing\n");
        return fail(SEW_SPLIT_FAILED);
      }
      const double m = (u1 - u0) * 1e-5;
      if (cut.s < u0 + m || cut.s > u1 - m) {
        if (debug()) log_info("Edge split rejected as too close to end of edge\n");
        cut.accepts = false;
      }
    }
    cuts.push_back(cut);
  }
  for (const Face_cut& c : cuts)
    if (!c.accepts) return fail(1);

  // The curve first, then the loops, then the edge: each step can be put
  // back while the later ones have not been made.
  u.curve = edge->curvid;
  u.curve_type = gco_slot_type(&slots[u.curve], {.needs_entity = true});
  copy_curve(slots[u.curve].entity, u.curve_type, &u.saved_curve);
  if (u.saved_curve == nullptr) return fail(SEW_NO_MEMORY);
  double t0 = 0, t1 = 0;
  if (split_gco_curve_at_param(block, u.curve, b, t) != 0 || get_curve_extents(block, u.curve, &t0, &t1) != 0) {
    if (debug()) log_error("Error in sort edge curve processing\n");
    return fail(SEW_CURVE_FAILED);
  }
  for (Face_cut& c : cuts) {
    FACE* face = brep_record<FACE>(block, c.face, GCO_FACE);
    c.saved = copy_face(&face);
    if (c.saved == nullptr) return fail(SEW_NO_MEMORY);
    if (split_face_edge_curve(block, c.face, c.domain, c.index, c.s, a) != 0) {
      if (debug()) log_error("Error in sort edge split processing\n");
      return fail(SEW_SPLIT_FAILED);
    }
  }
  auto* list = static_cast<int*>(gco_malloc(sizeof(int) * static_cast<std::size_t>(vertex->ncurves + 2)));
  if (list == nullptr) return fail(SEW_NO_MEMORY);
  const HEntity_definition vertex_slot = slots[v];
  const double at[3] = {vertex->org[0], vertex->org[1], vertex->org[2]};
  split_edge_entity(block, e, b, at, a, v);
  if (slots[a].entity == nullptr) {
    gco_free(list);
    return fail(SEW_NO_MEMORY);
  }
  // The split leaves a vertex of its own in V's slot: V's record comes back.
  free_gco_entity(slots, v);
  slots[v] = vertex_slot;
  for (int k = 0; k < vertex->ncurves; ++k) list[k] = vertex->edgelist[k];
  list[vertex->ncurves] = e;
  list[vertex->ncurves + 1] = a;
  gco_free(vertex->edgelist);
  vertex->edgelist = list;
  vertex->ncurves += 2;
  free_saved_faces(cuts);
  free_record_by_type(u.curve_type, &u.saved_curve);
  edges.push_back(a);
  return SEW_DONE;
}

// The vertices of the list by the cells of a grid over their box, so that
// an edge meets only those near its box.  Vertices do not move while edges
// are split, so the grid holds for the whole stage.
class Vertex_cells {
 public:
  Vertex_cells(GCO_block_struct* block, int count, const int* vertices) : count_(count) {
    for (int k = 0; k < 3; ++k) {
      low_[k] = 1e300;
      high_[k] = -1e300;
    }
    std::vector<const double*> at(static_cast<std::size_t>(count), nullptr);
    for (int j = 0; j < count; ++j)
      if (const VERTEX* v = brep_record<VERTEX>(block, vertices[j], GCO_VERTEX)) {
        at[static_cast<std::size_t>(j)] = v->org;
        for (int k = 0; k < 3; ++k) {
          low_[k] = std::min(low_[k], v->org[k]);
          high_[k] = std::max(high_[k], v->org[k]);
        }
      }
    // About one vertex per cell, at most 100 cells an axis.
    const int per_axis = std::clamp(static_cast<int>(std::cbrt(static_cast<double>(count))), 1, 100);
    for (int k = 0; k < 3; ++k) {
      n_[k] = high_[k] > low_[k] ? per_axis : 1;
      size_[k] = high_[k] > low_[k] ? (high_[k] - low_[k]) / n_[k] : 1;
    }
    cells_.resize(static_cast<std::size_t>(n_[0]) * n_[1] * n_[2]);
    for (int j = 0; j < count; ++j)
      if (const double* p = at[static_cast<std::size_t>(j)])
        cells_[cell(index(p[0], 0), index(p[1], 1), index(p[2], 2))].push_back(j);
  }

  // The list positions of the vertices that may lie inside the box, in
  // list order: every position when the box covers more cells than there
  // are vertices.
  void near(const double box[6], std::vector<int>& out) const {
    out.clear();
    int from[3], to[3];
    double cells = 1;
    for (int k = 0; k < 3; ++k) {
      if (box[3 + k] < low_[k] || box[k] > high_[k]) return;
      from[k] = index(box[k], k);
      to[k] = index(box[3 + k], k);
      cells *= to[k] - from[k] + 1;
    }
    if (cells > count_) {
      for (int j = 0; j < count_; ++j) out.push_back(j);
      return;
    }
    for (int x = from[0]; x <= to[0]; ++x)
      for (int y = from[1]; y <= to[1]; ++y)
        for (int z = from[2]; z <= to[2]; ++z) {
          const std::vector<int>& c = cells_[cell(x, y, z)];
          out.insert(out.end(), c.begin(), c.end());
        }
    std::sort(out.begin(), out.end());
  }

 private:
  int index(double value, int axis) const {
    const double d = (value - low_[axis]) / size_[axis];
    if (!(d > 0)) return 0;
    return std::min(static_cast<int>(d), n_[axis] - 1);
  }
  std::size_t cell(int x, int y, int z) const { return (static_cast<std::size_t>(x) * n_[1] + y) * n_[2] + z; }

  int count_;
  double low_[3], high_[3], size_[3];
  int n_[3];
  std::vector<std::vector<int>> cells_;
};

}  // namespace

int split_edges_at_vertices(GCO_block_struct* block, std::vector<int>& edges, int vertex_count,
                            const int* vertices, int* search_start, double tol) {
  const Vertex_cells grid(block, vertex_count, vertices);
  std::vector<int> candidates;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const int e = edges[i];
    EDGE* edge = brep_record<EDGE>(block, e, GCO_EDGE);
    if (edge == nullptr) continue;
    double t0 = 0, t1 = 0;
    if (get_curve_extents(block, edge->curvid, &t0, &t1) != 0) return SEW_CURVE_FAILED;
    double box[6] = {1e6, 1e6, 1e6, -1e6, -1e6, -1e6};
    curve_extents(&block->gco_data[edge->curvid], box, Pcurve_box::poles);
    const bool filter = box[0] <= box[3];
    for (int k = 0; filter && k < 3; ++k) {
      box[k] -= tol;
      box[3 + k] += tol;
    }
    // Through the filter only the vertices near its box can split the
    // edge; they are tested in list order, as all would be.
    if (filter) {
      grid.near(box, candidates);
    } else {
      candidates.resize(static_cast<std::size_t>(vertex_count));
      for (int j = 0; j < vertex_count; ++j) candidates[static_cast<std::size_t>(j)] = j;
    }
    for (int j : candidates) {
      edge = brep_record<EDGE>(block, e, GCO_EDGE);
      const int v = vertices[j];
      if (v == edge->vertid[0] || v == edge->vertid[1]) continue;
      const VERTEX* vertex = brep_record<VERTEX>(block, v, GCO_VERTEX);
      if (vertex == nullptr) continue;
      bool outside = false;
      for (int k = 0; filter && k < 3; ++k)
        if (vertex->org[k] < box[k] || vertex->org[k] > box[3 + k]) outside = true;
      if (outside) continue;
      double foot[3], t = 0, d = 0;
      if (project_point_gco_curve(block, edge->curvid, vertex->org, foot, &t, &d) != 0) continue;
      const double m = (t1 - t0) * 1e-5;
      const bool inside = t > t0 + m && t < t1 - m;
      if (!(d < tol && inside)) continue;
      const auto* v0 = brep_record<VERTEX>(block, edge->vertid[0], GCO_VERTEX);
      const auto* v1 = brep_record<VERTEX>(block, edge->vertid[1], GCO_VERTEX);
      if ((v0 && point_distance(foot, v0->org) < tol) || (v1 && point_distance(foot, v1->org) < tol)) continue;
      const int result = split_edge_at(block, edges, e, v, t, search_start);
      if (result == 1) continue;
      if (result != SEW_DONE) return result;
      edge = brep_record<EDGE>(block, e, GCO_EDGE);
      if (get_curve_extents(block, edge->curvid, &t0, &t1) != 0) return SEW_CURVE_FAILED;
    }
  }
  return SEW_DONE;
}
