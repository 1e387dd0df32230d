#include "model_repair/edge_merging.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "model_repair/sewing_curves.h"
#include "model_repair/sewing_slots.h"
#include "runtime/core/progress.h"

namespace {

EDGE* edge_of(GCO_block_struct* block, int id) { return brep_record<EDGE>(block, id, GCO_EDGE); }

bool lists_edge(const VERTEX* v, int edge) {
  for (int k = 0; v && v->edgelist && k < v->ncurves; ++k)
    if (v->edgelist[k] == edge) return true;
  return false;
}

// Takes the first (or every) occurrence of the edge out of the vertex's list.
void drop_edge(VERTEX* v, int edge, bool every) {
  int kept = 0;
  bool dropped = false;
  for (int k = 0; k < v->ncurves; ++k) {
    if (v->edgelist[k] == edge && (every || !dropped)) {
      dropped = true;
      continue;
    }
    v->edgelist[kept++] = v->edgelist[k];
  }
  v->ncurves = kept;
}

void negate(double* v) {
  for (int k = 0; k < 3; ++k) v[k] = -v[k];
}

// Start point, start tangent, end point, end tangent of an edge's curve.
struct End_record {
  double d[12];
  const double* start_tangent() const { return d + 3; }
  const double* end_tangent() const { return d + 9; }
};

bool end_record(GCO_block_struct* block, int edge, End_record* out) {
  const EDGE* e = edge_of(block, edge);
  const double t[2] = {0, 1};
  return e != nullptr && eval_curve_points(block, e->curvid, 2, t, 1, out->d) == 0;
}

// The sampled deviation of edge i's curve from edge j's.
int deviation_between(GCO_block_struct* block, int i, int j, double tol, double* deviation) {
  double* samples = nullptr;
  int count = 0;
  const int code = sample_edge_curve(block, edge_of(block, i)->curvid, &samples, &count);
  if (code != SEW_DONE) return code;
  max_curve_deviation(samples, count, block, edge_of(block, j)->curvid, tol, deviation);
  gco_free(samples);
  return SEW_DONE;
}

// Merges the pairs of a group.  `closed`: the directions come from the
// tangents, either way round, and more than two coinciding is no match.
int merge_group(GCO_block_struct* block, const int* group, const int* directions, int n, double tol, bool closed) {
  std::vector<End_record> ends(static_cast<std::size_t>(n));
  std::vector<int> dirs(static_cast<std::size_t>(n), 1);
  std::vector<bool> paired(static_cast<std::size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    if (!end_record(block, group[i], &ends[static_cast<std::size_t>(i)])) return SEW_CURVE_FAILED;
    if (!closed) dirs[static_cast<std::size_t>(i)] = directions[i];
    if (dirs[static_cast<std::size_t>(i)] < 0) {
      negate(ends[static_cast<std::size_t>(i)].d + 3);
      negate(ends[static_cast<std::size_t>(i)].d + 9);
    }
  }
  for (int i = 0; i < n; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    if (paired[ui]) continue;
    const End_record& a = ends[ui];
    std::vector<int> list{group[i]}, list_dirs{dirs[ui]};
    double remembered = 0;
    for (int j = i + 1; j < n; ++j) {
      const auto uj = static_cast<std::size_t>(j);
      if (paired[uj]) continue;
      End_record b = ends[uj];
      bool parallel = false;
      if (closed) {
        parallel = vectors_parallel(a.end_tangent(), b.end_tangent()) &&
                   vectors_parallel(a.start_tangent(), b.start_tangent());
        dirs[uj] = 1;
        if (!parallel) {
          negate(b.d + 3);
          negate(b.d + 9);
          parallel = vectors_parallel(a.start_tangent(), b.end_tangent()) &&
                     vectors_parallel(a.end_tangent(), b.start_tangent());
          dirs[uj] = -1;
        }
      } else if (dirs[ui] == dirs[uj]) {
        parallel = vectors_parallel(a.end_tangent(), b.end_tangent()) &&
                   vectors_parallel(a.start_tangent(), b.start_tangent());
      } else {
        parallel = vectors_parallel(a.start_tangent(), b.end_tangent()) &&
                   vectors_parallel(a.end_tangent(), b.start_tangent());
      }
      if (!parallel) continue;
      double d = 0;
      const int code = deviation_between(block, group[i], group[j], tol, &d);
      if (code != SEW_DONE) return code;
      if (d >= tol) continue;
      list.push_back(group[j]);
      list_dirs.push_back(dirs[uj]);
      paired[uj] = true;
      remembered = d;
    }
    if (list.size() == 2) {
      const int code = merge_edge_pair(block, list.data(), list_dirs.data(), remembered, tol);
      if (code != SEW_DONE && !(closed && code == SEW_NO_MATCH)) return code;
      paired[ui] = true;
    } else if (list.size() > 2) {
      if (closed) return SEW_NO_MATCH;
      return pair_edge_group(block, list.data(), list_dirs.data(), static_cast<int>(list.size()), tol);
    }
  }
  return SEW_DONE;
}

}  // namespace

int check_edge_pair_merge(GCO_block_struct* block, const int group[2], double tol, double* distance) {
  *distance = 100.0 * tol;
  const EDGE* e1 = edge_of(block, group[0]);
  const EDGE* e2 = edge_of(block, group[1]);
  if (e1 == nullptr || e2 == nullptr) return SEW_NO_MATCH;
  bool reversed = false;
  if (e2->vertid[0] == e1->vertid[1] && e2->vertid[1] == e1->vertid[0] && e1->vertid[0] != e1->vertid[1])
    reversed = true;
  else if (e2->vertid[0] != e1->vertid[0] || e2->vertid[1] != e1->vertid[1])
    return SEW_NO_MATCH;
  double on[2][2][6];  // curve, end: point and tangent
  for (int end = 0; end < 2; ++end) {
    const VERTEX* v = brep_record<VERTEX>(block, e1->vertid[end], GCO_VERTEX);
    if (v == nullptr) return SEW_CURVE_FAILED;
    const int curves[2] = {e1->curvid, e2->curvid};
    for (int c = 0; c < 2; ++c) {
      double foot[3], t = 0, d = 0;
      if (project_point_gco_curve_tol(block, curves[c], v->org, 0.05 * tol, foot, &t, &d) != 0 ||
          eval_curve_points(block, curves[c], 1, &t, 0, on[c][end]) != 0)
        return SEW_CURVE_FAILED;
      if (c == 1 && reversed) negate(on[c][end] + 3);
    }
  }
  for (int end = 0; end < 2; ++end) {
    double gap[3];
    vec_sub(on[0][end], on[1][end], gap);
    const double v = vector_dot(gap, gap);
    if (v > tol * tol) {
      if (v < 25 * tol * tol && sewing_debug_on())
        log_info("Merge offset distance %f for edges %d, %d\n", std::sqrt(v), group[0], group[1]);
      return SEW_NO_MATCH;
    }
    if (vector_dot(on[0][end] + 3, on[1][end] + 3) < 0) return SEW_NO_MATCH;
  }
  double d = 0;
  const int code = deviation_between(block, group[0], group[1], tol, &d);
  if (code != SEW_DONE) return code;
  *distance = d;
  if (d < tol) return 1;
  if (d < 5 * tol && sewing_debug_on()) log_info("Merge offset distance %f for edges %d, %d\n", d, group[0], group[1]);
  return 0;
}

int merge_edge_pair(GCO_block_struct* block, const int group[2], const int directions[2], double distance,
                    double tol) {
  HEntity_definition* slots = block->gco_data;
  EDGE* kept = edge_of(block, group[0]);
  EDGE* absorbed = edge_of(block, group[1]);
  if (kept == nullptr || absorbed == nullptr || kept == absorbed) return SEW_NO_MATCH;
  const int g = absorbed->faceid[0];
  FACE* face = brep_record<FACE>(block, g, GCO_FACE);
  int domain = -1, position = 0, index = -1;
  if (face == nullptr || face->ndom < 1 || find_in_edge_list(face, group[1], &domain, &position, &index) != 0)
    return SEW_NO_MATCH;
  const bool closed = kept->vertid[0] == kept->vertid[1];
  VERTEX* ends[2] = {brep_record<VERTEX>(block, kept->vertid[0], GCO_VERTEX),
                     brep_record<VERTEX>(block, kept->vertid[1], GCO_VERTEX)};
  if (ends[0] == nullptr || ends[1] == nullptr) return SEW_NO_MATCH;
  if (!closed)
    for (const VERTEX* v : ends)
      if (v->ncurves < 1 || !lists_edge(v, group[1])) return SEW_NO_MATCH;

  // The kept edge's new curve is made before anything changes.
  const int k = kept->curvid, a = absorbed->curvid;
  void* rebuilt = nullptr;
  int rebuilt_type = 0;
  if (distance >= 0.1 * tol) {
    average_edge_curve(block, group, tol, &rebuilt, &rebuilt_type);
    if (rebuilt == nullptr) return SEW_NO_MEMORY;
  } else if (choose_edge_curve(block, group, directions) != SEW_DONE) {
    return SEW_NO_MEMORY;
  }
  if (rebuilt != nullptr) {
    free_entity_data(slots, k);
    slots[k].entity = rebuilt;
    slots[k].header->entity_type = rebuilt_type;
  }

  kept->faceid[1] = g;
  kept->nface = 2;
  face->edgeptr[index] = group[0];
  face->direction[index] *= directions[0] * directions[1];
  if (sewing_debug_on())
    log_info("Merge edge %d with edge %d between vertices %d & %d, faces %d & %d\n", group[0], group[1],
             kept->vertid[0], kept->vertid[1], kept->faceid[0], g);
  if (a != k) release_sewing_slot(slots, a);
  release_sewing_slot(slots, group[1]);
  const double vertex_tol = 0.05 * tol;
  if (closed) {
    drop_edge(ends[0], group[1], true);
    check_vertex_on_curves(block, kept->vertid[0], vertex_tol);
  } else {
    for (int end = 0; end < 2; ++end) {
      drop_edge(ends[end], group[1], false);
      check_vertex_on_curves(block, kept->vertid[end], vertex_tol);
    }
  }
  return SEW_DONE;
}

int merge_edge_group(GCO_block_struct* block, const int* group, const int* directions, int n, double tol) {
  return merge_group(block, group, directions, n, tol, false);
}

int merge_closed_edge_group(GCO_block_struct* block, const int* group, int n, double tol) {
  return merge_group(block, group, nullptr, n, tol, true);
}

int pair_edge_group(GCO_block_struct* block, const int* group, const int* directions, int n, double tol) {
  struct Member {
    int edge, direction;
    double point[3], tangent[3], inward[3];
  };
  std::vector<Member> members;
  double first[6];
  const double half = 0.5;
  if (eval_curve_points(block, edge_of(block, group[0])->curvid, 1, &half, 1, first) != 0) return SEW_CURVE_FAILED;
  for (int i = 0; i < n; ++i) {
    Member m{group[i], directions[i], {first[0], first[1], first[2]}, {first[3], first[4], first[5]}, {0, 0, 0}};
    const EDGE* e = edge_of(block, group[i]);
    if (i > 0) {
      double foot[3], t = 0, d = 0, at[6];
      if (project_point_gco_curve_tol(block, e->curvid, first, tol, foot, &t, &d) != 0 ||
          eval_curve_points(block, e->curvid, 1, &t, 0, at) != 0)
        return SEW_CURVE_FAILED;
      for (int k = 0; k < 3; ++k) {
        m.point[k] = at[k];
        m.tangent[k] = at[3 + k];
      }
    }
    const FACE* face = brep_record<FACE>(block, e->faceid[0], GCO_FACE);
    int domain = -1, position = 0, index = -1;
    if (face == nullptr || find_in_edge_list(face, group[i], &domain, &position, &index) != 0)
      return SEW_TOO_MANY_BODIES;
    if (face->direction[index] == -1) negate(m.tangent);
    double eval[9], uv[2] = {0, 0}, normal[3];
    if (surface_point_to_uv(m.point, block, face->surfid, tol, 0, 0, eval, uv) != 0) return SEW_TOO_MANY_BODIES;
    vector_cross(eval + 3, eval + 6, normal);
    if (cross_product_tol(normal, m.tangent, m.inward, 1e-12) != 0) return SEW_TOO_MANY_BODIES;
    members.push_back(m);
  }
  while (members.size() >= 2) {
    std::size_t best = 1;
    for (std::size_t q = 2; q < members.size(); ++q)
      if (vector_dot(members[0].inward, members[q].inward) > vector_dot(members[0].inward, members[best].inward))
        best = q;
    double d = 0;
    const int code = deviation_between(block, members[0].edge, members[best].edge, tol, &d);
    if (code != SEW_DONE) return code;
    const int pair[2] = {members[0].edge, members[best].edge};
    const int pair_dirs[2] = {members[0].direction, members[best].direction};
    const int merged = merge_edge_pair(block, pair, pair_dirs, d, tol);
    if (merged != SEW_DONE) return merged;
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(best));
    members.erase(members.begin());
  }
  return SEW_DONE;
}
