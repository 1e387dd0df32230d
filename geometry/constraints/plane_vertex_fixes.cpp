// The vertex fits of the plane solver and the three-surface placing.
#include "geometry/constraints/plane_vertex_fixes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/constraints/plane_fixes.h"
#include "geometry/constraints/shared_edges.h"
#include "geometry/constraints/swept_generators.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/solidfix/vertex_fixes.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

void point_line(const char* heading, const double p[3]) {
  if (fix_debug_flag) log_debug("%s %-.8f %-.8f %-.8f\n", heading, p[0], p[1], p[2]);
}

// The VERTEX a point constraint names, or null.
VERTEX* constraint_vertex(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, int row, int index) {
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (!r.constraints || index < 0 || index >= r.nconstraint) return nullptr;
  return brep_record<VERTEX>(block, r.constraints[index].surf_gco_id, GCO_VERTEX);
}

double height(const PLANE* p, const double n[3], const double v[3]) {
  double rel[3];
  vec_sub(v, p->org, rel);
  return vector_dot(rel, n);
}

// The origin moved along the normal n by h.
void shift_plane(PLANE* p, const double n[3], double h) {
  for (int i = 0; i < 3; ++i) p->org[i] += n[i] * h;
  set_plane_equation(p, n);
}

// The frame turned about the new normal N and the origin moved along it
// through the point c.  -1 with the plane unchanged when the frame cannot
// be rebuilt.
int turn_through(PLANE* p, const double normal[3], const double c[3]) {
  if (rebuild_plane_frame(p, normal) != 0) return -1;
  shift_plane(p, normal, height(p, normal, c));
  return 0;
}

// The plane and its normal, and the positions of the listed vertices;
// false when the plane, a normal or a vertex is missing.
bool plane_and_vertices(GCO_block_struct* block, int row, const SURF_CONSTRAINT_LIST* lists, int surface,
                        const int* list, int count, PLANE** plane, double n[3], std::vector<const double*>* at) {
  *plane = brep_record<PLANE>(block, surface, GCO_PLANE);
  if (!*plane || !list) return false;
  for (int k = 0; k < count; ++k) {
    const VERTEX* v = constraint_vertex(block, lists, row, list[k]);
    if (!v) return false;
    at->push_back(v->org);
  }
  return plane_normal(*plane, n) == 0;
}

// The unit normal of a surface at p (from its two derivatives), or false.
bool surface_normal_at(GCO_block_struct* block, int surface, const double p[3], double normal[3]) {
  double eval[9], uv[2] = {0, 0};
  if (surface_point_to_uv(p, block, surface, 1e-9, 0, 0, eval, uv) != 0) return false;
  return cross_product_tol(eval + 3, eval + 6, normal, 1e-9) == 0;
}

// A plane through o with the in-plane directions u and w (not parallel).
bool make_plane(const double o[3], const double u[3], const double w[3], PLANE* out) {
  double n[3], uu[3], vv[3];
  vec_copy(u, uu);
  if (normalise_vector(uu) != 0 || cross_product_tol(u, w, n, 1e-8) != 0 || cross_product_tol(n, uu, vv, 1e-8) != 0)
    return false;
  *out = PLANE{};
  out->record_type = GCO_PLANE;
  vec_copy(o, out->org);
  vec_copy(uu, out->uvec);
  vec_copy(vv, out->vvec);
  set_plane_equation(out, n);
  return true;
}

// The vertex placed on its first two surfaces and the stand-in plane put
// in the slot of this plane for the solve (the record put back after).
bool solve_with_stand_in(GCO_block_struct* block, int plane, int s1, int s2, PLANE* stand_in, double point[3]) {
  HEntity_definition& slot = block->gco_data[plane];
  void* own = slot.entity;
  slot.entity = stand_in;
  double moved[3];
  vec_copy(point, moved);
  const int r = vertex_on_three_surfaces_fine(block, s1, s2, plane, moved);
  slot.entity = own;
  if (r != 0) return false;
  vec_copy(moved, point);
  return true;
}

}  // namespace

int fix_vertex_three_surfaces(GCO_block_struct* block, const SURF_CONSTRAINT_LIST* lists, VERTEX_CHECK_REC* vertices,
                              int vertex) {
  if (!block || !lists || !vertices || vertex < 0) return -1;
  VERTEX_CHECK_REC& v = vertices[vertex];
  VERTEX* record = brep_record<VERTEX>(block, v.vertex_id, GCO_VERTEX);
  if (!record || v.ctype_curve < 0 || v.ctype_surface < 0 || v.ctype_surface2 < 0) return -1;
  const int s[3] = {lists[v.ctype_curve].surf_gco_id, lists[v.ctype_surface].surf_gco_id,
                    lists[v.ctype_surface2].surf_gco_id};
  if (fix_debug_flag) log_debug("vertex %d constraint type 4 surfaces %d %d %d\n", v.vertex_id, s[0], s[1], s[2]);
  point_line("orig  ", record->org);
  double p[3];
  vec_copy(record->org, p);
  if (vertex_on_three_surfaces_fine(block, s[0], s[1], s[2], p) != 0) return -1;
  point_line("modded", p);
  vec_copy(p, record->org);
  v.ctype = 4;
  return 0;
}

int fix_plane_one_vertex(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                         const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  (void)faces, (void)edges, (void)vertices;
  if (!block || !lists) return -1;
  PLANE* p = nullptr;
  double n[3];
  std::vector<const double*> at;
  if (!plane_and_vertices(block, row, lists, surface, &index, 1, &p, n, &at)) return -1;
  plane_frame_lines("type2", "start", p);
  shift_plane(p, n, height(p, n, at[0]));
  plane_frame_lines("type2", "modded", p);
  return 0;
}

int fix_plane_vertex_v5(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface, int index,
                        const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices) {
  (void)faces, (void)edges;
  if (!block || !lists || !vertices) return -1;
  auto* p = brep_record<PLANE>(block, surface, GCO_PLANE);
  VERTEX* vertex = constraint_vertex(block, lists, row, index);
  if (!p || !vertex) return -1;
  VERTEX_CHECK_REC& v = vertices[lists[row].constraints[index].face_id];
  if (v.ctype_surface2 < 0 || lists[v.ctype_surface2].surf_gco_id != surface) return -1;
  if (fix_debug_flag) log_debug("Plane type2 start org  %-.8f %-.8f %-.8f\n", p->org[0], p->org[1], p->org[2]);
  if (fix_debug_flag)
    log_debug("Plane type v-5 start vectors\n%-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", p->uvec[0], p->uvec[1],
              p->uvec[2], p->vvec[0], p->vvec[1], p->vvec[2]);
  double n[3], at[3];
  if (plane_normal(p, n) != 0) return -1;
  vec_copy(vertex->org, at);
  const int s[2] = {lists[v.ctype_curve].surf_gco_id, lists[v.ctype_surface].surf_gco_id};
  double normals[2][3];
  int candidate = -1;
  double best = 0;
  for (int k = 0; k < 2; ++k) {
    if (!surface_normal_at(block, s[k], at, normals[k])) return -1;
    const double g = std::fabs(vector_dot(n, normals[k]));
    if (std::fabs(g - 1) < 0.1 && g > best) {
      best = g;
      candidate = k;
    }
  }
  if (candidate < 0) {
    if (fix_debug_flag) log_debug(own_text, "require ptype v-5 escape to -4 option\n");
    return -1;
  }
  double placed[3];
  vec_copy(at, placed);
  bool solved = false;
  const auto* srev = brep_record<SREVOLUTION>(block, s[candidate], GCO_SREVOLUTION);
  double ends[6], d[3];
  if (std::fabs(1 - best) < 1e-4 && srev && swept::axis_of(srev, ends, d)) {
    double fa[3], qa[3], across[3];
    swept::line_distance(ends, d, at, fa);
    const double h = height(p, n, fa);
    for (int i = 0; i < 3; ++i) qa[i] = fa[i] - n[i] * h;
    vec_sub(qa, ends, across);
    PLANE stand_in;
    solved = make_plane(qa, d, across, &stand_in) && solve_with_stand_in(block, surface, s[0], s[1], &stand_in, placed);
  }
  if (!solved) {
    PLANE stand_in;
    solved = make_plane(at, normals[0], normals[1], &stand_in) &&
             solve_with_stand_in(block, surface, s[0], s[1], &stand_in, placed);
  }
  // Without a placing the plane stays as it was; that is no success.
  if (!solved) return -1;
  vec_copy(placed, vertex->org);
  v.ctype = 4;
  shift_plane(p, n, height(p, n, placed));
  plane_frame_lines("type2", "modded", p);
  return 0;
}

int fix_plane_two_vertices(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface,
                           const int* dependencies, const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges,
                           VERTEX_CHECK_REC* vertices) {
  (void)faces, (void)edges, (void)vertices;
  if (!block || !lists) return -1;
  PLANE* p = nullptr;
  double n[3];
  std::vector<const double*> at;
  if (!plane_and_vertices(block, row, lists, surface, dependencies, 2, &p, n, &at)) return -1;
  plane_frame_lines("type2", "start", p);
  const double h1 = height(p, n, at[0]), h2 = height(p, n, at[1]);
  if (std::fabs(h1 - h2) <= 1e-10) {
    shift_plane(p, n, h1);
  } else {
    double w[3], m[3], normal[3];
    vec_sub(at[1], at[0], w);
    if (normalise_vector(w) != 0 || cross_product_tol(n, w, m, 1e-8) != 0 ||
        cross_product_tol(w, m, normal, 1e-8) != 0 || turn_through(p, normal, at[0]) != 0)
      return -1;
  }
  plane_frame_lines("type2", "modded", p);
  return 0;
}

int fix_plane_three_vertices(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface,
                             const int* dependencies, const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges,
                             VERTEX_CHECK_REC* vertices) {
  (void)faces, (void)edges, (void)vertices;
  if (!block || !lists) return -1;
  PLANE* p = nullptr;
  double n[3];
  std::vector<const double*> at;
  if (!plane_and_vertices(block, row, lists, surface, dependencies, 3, &p, n, &at)) return -1;
  plane_frame_lines("ptype3", "start", p);
  const double h[3] = {height(p, n, at[0]), height(p, n, at[1]), height(p, n, at[2])};
  if (std::fabs(h[0] - h[1]) <= 1e-10 && std::fabs(h[0] - h[2]) <= 1e-10) {
    shift_plane(p, n, h[0]);
  } else {
    // Vertices at different heights: the plane through all three, its
    // sense kept.
    double w2[3], w1[3], normal[3];
    vec_sub(at[1], at[0], w2);
    vec_sub(at[2], at[0], w1);
    if (normalise_vector(w2) != 0 || normalise_vector(w1) != 0 || cross_product_tol(w2, w1, normal, 1e-8) != 0)
      return -1;
    if (vector_dot(normal, n) < 0) scale_vector(normal, -1);
    if (turn_through(p, normal, at[0]) != 0) return -1;
  }
  if (fix_debug_flag) {
    log_debug("Plane type2 req modded org  %-.8f %-.8f %-.8f\n", p->org[0], p->org[1], p->org[2]);
    log_debug("Plane type2 required modded vectors\n%-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", p->uvec[0], p->uvec[1],
              p->uvec[2], p->vvec[0], p->vvec[1], p->vvec[2]);
  }
  return 0;
}

namespace {

// The distance of p from the line through a and b.
double off_line(const double a[3], const double b[3], const double p[3]) {
  double d[3];
  vec_sub(b, a, d);
  if (normalise_vector(d) != 0) return point_distance(a, p);
  return swept::line_distance(a, d, p);
}

bool normal_changed(const double a[3], const double b[3]) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a[i] - b[i]) > 1e-8) return true;
  return false;
}

// The type 3 fit with a new normal through c1: the lines before and after
// the change (`seed` names the closing origin line).
int tilt_type3(PLANE* p, const double n[3], const double normal[3], const double c1[3], const char* seed) {
  const double h = height(p, normal, c1);
  const bool turned = normal_changed(n, normal);
  if (fix_debug_flag && std::fabs(h) > 1e-8)
    log_debug("Plane type3 orig org  %-.8f %-.8f %-.8f\n", p->org[0], p->org[1], p->org[2]);
  if (fix_debug_flag && turned)
    log_debug("Plane type2 orig vectors\n%-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", p->uvec[0], p->uvec[1], p->uvec[2],
              p->vvec[0], p->vvec[1], p->vvec[2]);
  if (rebuild_plane_frame(p, normal) != 0) return -1;
  shift_plane(p, normal, h);
  if (fix_debug_flag && std::fabs(h) > 1e-8) log_debug(seed, p->org[0], p->org[1], p->org[2]);
  if (fix_debug_flag && turned)
    log_debug("Plane type2 required modded vectors\n%-.8f %-.8f %-.8f, %-.8f %-.8f %-.8f\n", p->uvec[0], p->uvec[1],
              p->uvec[2], p->vvec[0], p->vvec[1], p->vvec[2]);
  return 0;
}

}  // namespace

int fix_plane_type3_vertices(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists, int surface,
                             const int* dependencies, int total, const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges,
                             VERTEX_CHECK_REC* vertices) {
  if (!block || !lists || !dependencies || !faces || !edges || !vertices || total < 1) return -1;
  const SURF_CONSTRAINT_LIST& r = lists[row];
  if (r.constraints[dependencies[0]].type != 3) return -1;
  const int partner = r.constraints[dependencies[0]].surf_gco_id;
  const int counted = std::min(total, 6);
  PLANE* p = nullptr;
  double n[3];
  std::vector<const double*> listed;
  if (!plane_and_vertices(block, row, lists, surface, dependencies + 1, counted - 1, &p, n, &listed)) return -1;
  const double eps = 0.1 / model_unit_factor();
  const FACE_CHECK_REC& face = faces[row];
  const VERTEX* ends[2] = {nullptr, nullptr};
  for_each_shared_edge(face, surface, partner, edges, [&](int at) {
    const EDGE_CHECK_REC& e = edges[at];
    if (e.start_vertex >= 0 && e.end_vertex >= 0) {
      ends[0] = brep_record<VERTEX>(block, vertices[e.start_vertex].vertex_id, GCO_VERTEX);
      ends[1] = brep_record<VERTEX>(block, vertices[e.end_vertex].vertex_id, GCO_VERTEX);
    }
    return false;
  });
  if (!ends[0] || !ends[1]) return -1;
  std::erase_if(listed, [&](const double* q) { return q == ends[0]->org || q == ends[1]->org; });
  double c1[3], c2[3], c3[3];
  int seeds = 1;
  if (point_distance(ends[0]->org, ends[1]->org) < eps) {
    for (int i = 0; i < 3; ++i) c1[i] = 0.5 * (ends[0]->org[i] + ends[1]->org[i]);
    if (point_distance(p->org, c1) > eps) {
      vec_copy(p->org, c2);
      seeds = 2;
    }
  } else {
    vec_copy(ends[0]->org, c1);
    vec_copy(ends[1]->org, c2);
    seeds = 2;
    if (off_line(c1, c2, p->org) > eps) {
      vec_copy(p->org, c3);
      seeds = 3;
    }
  }
  for (const double* q : listed) {
    if (seeds == 1 && point_distance(q, c1) > eps) {
      vec_copy(q, c2);
      seeds = 2;
    } else if (seeds == 2 && off_line(c1, c2, q) > eps) {
      vec_copy(q, c3);
      seeds = 3;
    } else if (seeds == 3 && off_line(c1, c2, q) > off_line(c1, c2, c3)) {
      vec_copy(q, c3);
    }
  }
  if (seeds == 1) {
    const double h = height(p, n, c1);
    if (fix_debug_flag && std::fabs(h) > 1e-8)
      log_debug("Plane type3 orig org  %-.8f %-.8f %-.8f\n", p->org[0], p->org[1], p->org[2]);
    if (std::fabs(h) < eps) shift_plane(p, n, h);
    if (fix_debug_flag && std::fabs(h) > 1e-8)
      log_debug("Plane type3 c1 modded org  %-.8f %-.8f %-.8f\n", p->org[0], p->org[1], p->org[2]);
    return 0;
  }
  if (seeds == 2) {
    const double h1 = height(p, n, c1);
    if (std::fabs(h1 - height(p, n, c2)) <= 1e-8) {
      shift_plane(p, n, h1);
      return 0;
    }
    double w[3], m[3], normal[3];
    vec_sub(c1, c2, w);
    if (normalise_vector(w) != 0 || cross_product_tol(n, w, m, 1e-8) != 0 ||
        cross_product_tol(w, m, normal, 1e-8) != 0)
      return -1;
    return tilt_type3(p, n, normal, c1, "Plane type3 c2 modded org  %-.8f %-.8f %-.8f\n");
  }
  double w1[3], w2[3], normal[3];
  vec_sub(c1, c3, w1);
  vec_sub(c1, c2, w2);
  if (normalise_vector(w1) != 0 || normalise_vector(w2) != 0 || cross_product_tol(w2, w1, normal, 1e-8) != 0)
    return -1;
  if (vector_dot(normal, n) < 0) scale_vector(normal, -1);
  return tilt_type3(p, n, normal, c1, "Plane type3 modded c3 org  %-.8f %-.8f %-.8f\n");
}
