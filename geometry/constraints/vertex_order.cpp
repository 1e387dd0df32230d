// The vertex rules of the ordering: one tangent edge (9), several tangent
// edges beside sharp ones (9a), sharp edges only (-4 and -5).
#include "geometry/constraints/vertex_order.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/constraint_order.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

bool is_vertex_constraint(const SURF_CONSTRAINT& c) {
  return c.type == VERTEX_CONSTRAINT || c.type == VERTEX_CONSTRAINT_NEW;
}

// The face's first vertex constraint for the vertex row, null when none.
SURF_CONSTRAINT* vertex_constraint(SURF_CONSTRAINT_LIST& r, int row) {
  for (int j = 0; r.constraints && j < r.nconstraint; ++j)
    if (is_vertex_constraint(r.constraints[j]) && r.constraints[j].face_id == row) return &r.constraints[j];
  return nullptr;
}

// The edges of the vertex that the rules read: its first ns edges.
int vertex_edge_count(GCO_block_struct* block, const VERTEX_CHECK_REC& v) {
  const VERTEX* rec = brep_record<VERTEX>(block, v.vertex_id, GCO_VERTEX);
  const int ncurves = rec ? rec->ncurves : 0;
  return v.edges ? std::min(v.ns, ncurves) : 0;
}

bool is_tangent(const EDGE_CHECK_REC& e) { return e.type != EDGE_SHARP; }

// The first face of the cluster on each surface of the vertex (-1 none).
std::vector<int> vertex_faces(const VERTEX_CHECK_REC& v, const SURF_CONSTRAINT_LIST* lists, const int* cluster,
                              int n) {
  std::vector<int> found(static_cast<std::size_t>(std::max(v.ns, 0)), -1);
  for (int s = 0; v.surfaces && s < v.ns; ++s)
    for (int m = 0; m < n; ++m)
      if (lists[cluster[m]].surf_gco_id == v.surfaces[s]) {
        found[static_cast<std::size_t>(s)] = cluster[m];
        break;
      }
  return found;
}

// The unit normal of the surface at the point.
bool surface_normal_at(GCO_block_struct* block, int surface, const double point[3], double tol, double normal[3]) {
  double eval[9] = {}, uv[2] = {};
  if (surface_point_to_uv(point, block, surface, tol, 0, 1, eval, uv) != 0) return false;
  return cross_product_tol(eval + 3, eval + 6, normal, tol) == 0;
}

bool constrained_face(const SURF_CONSTRAINT_LIST& r) {
  for (int j = 0; r.constraints && j < r.nconstraint; ++j)
    if (!is_vertex_constraint(r.constraints[j])) return true;
  return false;
}

// The choice at one tangent edge of a vertex.
struct Edge_choice {
  int curve = 0;                  // the edge's curve
  std::vector<int> chosen;        // the edge faces, then the third face
  std::vector<int> others;        // the vertex's remaining faces
};

struct Best_face {
  int face = -1;
  double score = 0;
  void offer(const SURF_CONSTRAINT_LIST* lists, int candidate, double s) {
    if (face < 0 || order_precedes(lists, candidate, face)) {
      face = candidate, score = s;
    } else if (!order_precedes(lists, face, candidate) && s > score) {
      face = candidate, score = s;
    }
  }
};

enum class Edge_outcome { chosen, failed, no_third };

// The edge direction at the vertex, the edge faces and the best crossing
// face of score above `least`.
Edge_outcome choose_at_edge(GCO_block_struct* block, const EDGE_CHECK_REC& e, const VERTEX_CHECK_REC& v,
                            const std::vector<int>& faces_of_v, const SURF_CONSTRAINT_LIST* lists, double least,
                            Edge_choice* choice) {
  const EDGE* edge = brep_record<EDGE>(block, e.edge_id, GCO_EDGE);
  const VERTEX* vertex = brep_record<VERTEX>(block, v.vertex_id, GCO_VERTEX);
  if (!edge || !vertex || e.surface2 < 0 || e.type == EDGE_ONE_FACE) return Edge_outcome::failed;
  double foot[3], param = 0, distance = 0, eval[6];
  if (project_point_gco_curve(block, edge->curvid, vertex->org, foot, &param, &distance) != 0) return Edge_outcome::failed;
  if (eval_curve_points(block, edge->curvid, 1, &param, 0, eval) != 0) return Edge_outcome::failed;
  double d[3] = {eval[3], eval[4], eval[5]};
  if (normalise_vector(d) != 0) return Edge_outcome::failed;
  choice->curve = edge->curvid;
  choice->chosen.clear();
  choice->others.clear();
  Best_face constrained, other;
  std::vector<int> crossing;
  for (int s = 0; s < v.ns; ++s) {
    const int f = faces_of_v[static_cast<std::size_t>(s)];
    if (f < 0) continue;
    const int surface = lists[f].surf_gco_id;
    if (surface == e.surface1 || surface == e.surface2) {
      choice->chosen.push_back(f);
      continue;
    }
    crossing.push_back(f);
    double normal[3];
    if (!surface_normal_at(block, surface, eval, 1e-9, normal)) return Edge_outcome::failed;
    double dot = 0;
    dot_product(d, normal, &dot);
    const double score = std::fabs(dot);
    if (score <= least) continue;
    (constrained_face(lists[f]) ? constrained : other).offer(lists, f, score);
  }
  const int third = constrained.face >= 0 ? constrained.face : other.face;
  if (third < 0) return Edge_outcome::no_third;
  choice->chosen.push_back(third);
  for (int f : crossing)
    if (f != third) choice->others.push_back(f);
  return Edge_outcome::chosen;
}

// The rewrite after a choice: the chosen faces' vertex constraints marked,
// the others' made type 8 on the edge curve and the third face.
void rewrite_for_edge(SURF_CONSTRAINT_LIST* lists, int row, const Edge_choice& choice) {
  for (int c : choice.chosen)
    if (SURF_CONSTRAINT* k = vertex_constraint(lists[c], row)) k->iso_type = 1;
  for (int o : choice.others) {
    SURF_CONSTRAINT* k = vertex_constraint(lists[o], row);
    if (!k) continue;
    k->type = VERTEX_CONSTRAINT;
    k->iso_type = 1;
    k->value1 = choice.curve;
    k->value2 = lists[choice.chosen.back()].surf_gco_id;
  }
}

}  // namespace

int order_level1_vertex(GCO_block_struct* block, const FACE_CHECK_REC* faces, const EDGE_CHECK_REC* edges,
                        VERTEX_CHECK_REC* vertices, int row, SURF_CONSTRAINT_LIST* lists, const int* cluster, int n) {
  (void)faces;
  const VERTEX_CHECK_REC& v = vertices[row];
  const int count = vertex_edge_count(block, v);
  const EDGE_CHECK_REC* tangent = nullptr;
  for (int k = 0; k < count && !tangent; ++k)
    if (v.edges[k] >= 0 && is_tangent(edges[v.edges[k]])) tangent = &edges[v.edges[k]];
  if (!tangent) return -1;
  const std::vector<int> faces_of_v = vertex_faces(v, lists, cluster, n);
  Edge_choice choice;
  const Edge_outcome outcome = choose_at_edge(block, *tangent, v, faces_of_v, lists, 0.05, &choice);
  if (outcome == Edge_outcome::failed) return -1;
  if (outcome == Edge_outcome::no_third) {
    log_info(own_text, "multi surface vertex with no intersection found\n");
    return -1;
  }
  for (int c : choice.chosen) {
    for (int o : choice.others) {
      const SURF_CONSTRAINT_LIST& ro = lists[o];
      if (in_face_list(ro.before_list, ro.nbefore, c) || order_precedes(lists, o, c)) continue;
      if (append_order_relation(lists, c, o) == 0 && fix_debug_flag)
        log_debug("constraint 9 - vertex %d - %d is after %d\n", v.vertex_id, o, c);
    }
  }
  rewrite_for_edge(lists, row, choice);
  return 0;
}

int order_levelm_vertex(GCO_block_struct* block, const FACE_CHECK_REC* faces, const EDGE_CHECK_REC* edges,
                        VERTEX_CHECK_REC* vertices, int row, int sharp, SURF_CONSTRAINT_LIST* lists,
                        const int* cluster, int n) {
  (void)faces, (void)sharp;
  const VERTEX_CHECK_REC& v = vertices[row];
  const int count = vertex_edge_count(block, v);
  const std::vector<int> faces_of_v = vertex_faces(v, lists, cluster, n);
  const bool all_in_cluster = std::find(faces_of_v.begin(), faces_of_v.end(), -1) == faces_of_v.end();
  bool any_tangent = false;
  for (int k = 0; k < count; ++k) {
    if (v.edges[k] < 0 || !is_tangent(edges[v.edges[k]])) continue;
    any_tangent = true;
    if (!all_in_cluster) continue;
    Edge_choice choice;
    if (choose_at_edge(block, edges[v.edges[k]], v, faces_of_v, lists, 0.1, &choice) != Edge_outcome::chosen)
      continue;
    bool preceded = false;
    for (int o : choice.others)
      for (int c : choice.chosen) preceded = preceded || order_precedes(lists, o, c);
    if (preceded) continue;
    for (int c : choice.chosen)
      for (int o : choice.others) {
        if (in_order_lists(lists[o], c)) continue;
        if (append_order_relation(lists, c, o) == 0 && fix_debug_flag)
          log_debug("constraint 9a - %d is after %d\n", o, c);
      }
    rewrite_for_edge(lists, row, choice);
  }
  return any_tangent ? 0 : -1;
}

namespace {

// A face of a sharp-edged vertex with its counts of type 8 and type 9
// constraints.
struct Free_face {
  int face;
  int c8, c9;
  const double* normal;
  bool plane;
};

bool parallel_within(const double* a, const double* b, double within) {
  double dot = 0;
  dot_product(a, b, &dot);
  return std::fabs(std::fabs(dot) - 1) < within;
}

// One further pick over the free list: the winner's position, -1 none.
// `plane_exempt`: a free plane is not parallel to a chosen non-plane face.
int pick_free_face(const SURF_CONSTRAINT_LIST* lists, std::vector<Free_face>& free_faces,
                   const std::vector<Free_face>& chosen, bool plane_exempt) {
  int best = -1, best8 = -1, best9 = -1;
  for (std::size_t i = 0; i < free_faces.size(); ++i) {
    Free_face& f = free_faces[i];
    bool parallel = false;
    for (const Free_face& c : chosen)
      if (!(plane_exempt && f.plane && !c.plane) && parallel_within(f.normal, c.normal, 0.01)) parallel = true;
    if (parallel) {
      f.c8 = -std::abs(f.c8);
      f.c9 = -std::abs(f.c9);
      continue;
    }
    bool preceded = false;
    for (std::size_t j = 0; j < i && !preceded; ++j) preceded = order_precedes(lists, free_faces[j].face, f.face);
    if (preceded) continue;
    if (f.c8 > best8 || (f.c8 == best8 && f.c9 > best9)) {
      best = static_cast<int>(i);
      best8 = f.c8;
      best9 = f.c9;
    }
  }
  return best;
}

void mark_vertex_constraints(SURF_CONSTRAINT_LIST& r, int row, bool make_type8) {
  for (int j = 0; r.constraints && j < r.nconstraint; ++j) {
    SURF_CONSTRAINT& c = r.constraints[j];
    if (!is_vertex_constraint(c) || c.face_id != row) continue;
    if (make_type8) c.type = VERTEX_CONSTRAINT;
    c.iso_type = 3;
  }
}

void order_after_unless_preceding(SURF_CONSTRAINT_LIST* lists, int earlier, int later, const char* rule) {
  if (order_precedes(lists, later, earlier)) {
    if (fix_debug_flag) log_debug("constraint %s prevention for %d to be after %d\n", rule, later, earlier);
  } else if (append_order_relation(lists, earlier, later) == 0 && fix_debug_flag) {
    log_debug("constraint %s %d is after %d\n", rule, later, earlier);
  }
}

}  // namespace

int order_multi_point_vertex(GCO_block_struct* block, const FACE_CHECK_REC* faces, VERTEX_CHECK_REC* vertices,
                             int row, SURF_CONSTRAINT_LIST* lists, const int* cluster, int n) {
  (void)faces;
  VERTEX_CHECK_REC& v = vertices[row];
  const VERTEX* vertex = brep_record<VERTEX>(block, v.vertex_id, GCO_VERTEX);
  const std::vector<int> faces_of_v = vertex_faces(v, lists, cluster, n);
  std::vector<double> normals(static_cast<std::size_t>(3 * std::max(v.ns, 0)), 0.0);
  for (int s = 0; s < v.ns; ++s)
    if (!vertex || !surface_normal_at(block, v.surfaces[s], vertex->org, 1e-5, &normals[3 * s])) {
      log_error("Error in surface normal evaluation for m point vertex %d\n", v.vertex_id);
      return -1;
    }
  std::vector<Free_face> chosen, free_faces;
  for (int s = 0; s < v.ns; ++s) {
    const int f = faces_of_v[static_cast<std::size_t>(s)];
    if (f < 0) continue;
    const SURF_CONSTRAINT_LIST& r = lists[f];
    const bool plane = record_surface_type(block, lists, f) == GCO_PLANE;
    int m = 0, c8 = 0, c9 = 0, c8_here = 0;
    for (int j = 0; r.constraints && j < r.nconstraint; ++j) {
      const SURF_CONSTRAINT& c = r.constraints[j];
      m += c.type < VERTEX_CONSTRAINT;
      c8 += c.type == VERTEX_CONSTRAINT;
      c9 += c.type == VERTEX_CONSTRAINT_NEW;
      c8_here += c.type == VERTEX_CONSTRAINT && c.face_id == row;
    }
    const Free_face entry{f, c8, c9, &normals[3 * s], plane};
    if (plane) {
      (m > 0 || c8 > 1 ? chosen : free_faces).push_back(entry);
    } else if (c8_here == 0) {
      chosen.push_back(entry);
    }
  }
  bool type5 = false;
  if (chosen.size() < 3) {
    // A face that precedes another stands before it.
    const std::size_t len = free_faces.size();
    std::size_t examined = 0, l = 0;
    while (l < len) {
      bool swapped = false;
      if (examined < len * len) {
        ++examined;
        for (std::size_t k = l + 1; k < len && !swapped; ++k)
          if (order_precedes(lists, free_faces[k].face, free_faces[l].face) && free_faces[k].face != free_faces[l].face) {
            std::swap(free_faces[k], free_faces[l]);
            swapped = true;
          }
      }
      if (!swapped) ++l;
    }
    for (std::size_t i = 0; i < free_faces.size() && chosen.size() < 3;) {
      const Free_face& f = free_faces[i];
      bool parallel = false;
      for (const Free_face& c : chosen) parallel = parallel || parallel_within(f.normal, c.normal, 0.1);
      if (f.c8 + f.c9 == 0 && !parallel) {
        chosen.push_back(f);
        free_faces.erase(free_faces.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    const std::size_t missing = 3 - std::min<std::size_t>(chosen.size(), 3);
    for (std::size_t pass = 0; pass < missing && chosen.size() < 3; ++pass) {
      const int w = pick_free_face(lists, free_faces, chosen, false);
      if (w < 0) continue;
      chosen.push_back(free_faces[static_cast<std::size_t>(w)]);
      free_faces.erase(free_faces.begin() + w);
    }
    if (chosen.size() == 2 && v.ns == 4) {
      const int w = pick_free_face(lists, free_faces, chosen, true);
      if (w >= 0) {
        chosen.push_back(free_faces[static_cast<std::size_t>(w)]);
        free_faces.erase(free_faces.begin() + w);
        type5 = true;
      }
    }
  }
  if (chosen.size() != 3) {
    if (fix_debug_flag) log_debug("Multi point constraint %d in %d required\n", static_cast<int>(chosen.size()), v.ns);
    return -1;
  }
  v.ctype = type5 ? -5 : -4;
  v.ctype_curve = chosen[0].face;
  v.ctype_surface = chosen[1].face;
  v.ctype_surface2 = chosen[2].face;
  if (fix_debug_flag)
    log_debug(type5 ? "3pt type -5 vertex %d to use faces %d %d %d\n" : "3pt vertex %d to use faces %d %d %d\n",
              v.vertex_id, lists[chosen[0].face].surf_gco_id, lists[chosen[1].face].surf_gco_id,
              lists[chosen[2].face].surf_gco_id);
  for (const Free_face& f : free_faces) {
    if (fix_debug_flag)
      log_debug("face %d constrained to vertex %d, existing n8 %d\n", lists[f.face].surf_gco_id, v.vertex_id,
                std::abs(f.c8));
    mark_vertex_constraints(lists[f.face], row, true);
  }
  if (type5) {
    if (fix_debug_flag)
      log_debug("face %d constrained to type -5 vertex %d, existing n8 %d\n", lists[chosen[2].face].surf_gco_id,
                v.vertex_id, std::abs(chosen[2].c8));
    mark_vertex_constraints(lists[chosen[2].face], row, true);
  }
  for (const Free_face& c : chosen) mark_vertex_constraints(lists[c.face], row, false);
  if (type5)
    for (int k = 0; k < 2; ++k) order_after_unless_preceding(lists, chosen[static_cast<std::size_t>(k)].face, chosen[2].face, "-5");
  for (const Free_face& r : chosen)
    for (const Free_face& i : free_faces) order_after_unless_preceding(lists, r.face, i.face, "-4");
  return 0;
}

int order_vertex_constraints(GCO_block_struct* block, const FACE_CHECK_REC* faces, const EDGE_CHECK_REC* edges,
                             VERTEX_CHECK_REC* vertices, SURF_CONSTRAINT_LIST* lists, const int* cluster, int n) {
  int result = 0;
  std::vector<int> settled;
  for (int m = 0; m < n; ++m) {
    SURF_CONSTRAINT_LIST& r = lists[cluster[m]];
    for (int j = 0; r.constraints && j < r.nconstraint; ++j) {
      const SURF_CONSTRAINT& c = r.constraints[j];
      if (c.type != VERTEX_CONSTRAINT_NEW || c.iso_type != 0 || c.face_id < 0) continue;
      const int row = c.face_id;
      if (std::find(settled.begin(), settled.end(), row) != settled.end()) continue;
      const VERTEX_CHECK_REC& v = vertices[row];
      const int count = vertex_edge_count(block, v);
      int tangent = 0, sharp = 0;
      for (int k = 0; k < count; ++k) {
        if (v.edges[k] < 0) continue;
        if (is_tangent(edges[v.edges[k]]))
          ++tangent;
        else
          ++sharp;
      }
      int outcome = 0;
      const char* failure = "Error in evaluation of level m vertex constraint\n";
      if (tangent == 1) {
        outcome = order_level1_vertex(block, faces, edges, vertices, row, lists, cluster, n);
        failure = "Error in evaluation of level 1 vertex constraint\n";
      } else if (tangent >= 2 && sharp >= 1) {
        outcome = order_levelm_vertex(block, faces, edges, vertices, row, sharp, lists, cluster, n);
      } else if (tangent >= 2) {
        if (fix_debug_flag) log_info("Info only - multiple parallel vertex constraints at %d\n", v.vertex_id);
        continue;
      } else if (sharp >= 1) {
        outcome = order_multi_point_vertex(block, faces, vertices, row, lists, cluster, n);
      } else {
        continue;
      }
      if (outcome != 0) {
        result = -1;
        if (fix_debug_flag) log_info(own_text, failure);
      } else {
        settled.push_back(row);
      }
    }
  }
  return result;
}
