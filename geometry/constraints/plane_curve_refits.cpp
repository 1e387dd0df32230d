// The edge refits after a plane was moved, and the shared line refit.
#include "geometry/constraints/plane_curve_refits.h"

#include <cmath>
#include <numbers>
#include <string>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/srev_curve_refits.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The edge's curve slot and its two end vertices.
struct Edge_ends {
  int curve = 0;
  int rows[2] = {0, 0};
  VERTEX* ends[2] = {nullptr, nullptr};
};

bool edge_ends(GCO_block_struct* block, const EDGE_CHECK_REC& e, const VERTEX_CHECK_REC* vertices, Edge_ends* out) {
  const EDGE* record = brep_record<EDGE>(block, e.edge_id, GCO_EDGE);
  if (!record || e.start_vertex < 0 || e.end_vertex < 0) return false;
  out->curve = record->curvid;
  out->rows[0] = e.start_vertex;
  out->rows[1] = e.end_vertex;
  for (int k = 0; k < 2; ++k) out->ends[k] = brep_record<VERTEX>(block, vertices[out->rows[k]].vertex_id, GCO_VERTEX);
  return out->ends[0] && out->ends[1];
}

// The vertex moved to `to` as end k of the curve, ctype 1.
void move_vertex(VERTEX_CHECK_REC& v, VERTEX* vertex, const double to[3], int curve, int k, const char* word) {
  if (fix_debug_flag) {
    if (v.ctype != 0) log_debug("Vertex already set %d\n", v.ctype_curve);
    log_debug("%s vertex %d shift ", word, v.vertex_id);
    for (int i = 0; i < 3; ++i) log_debug(" %-.8f", to[i] - vertex->org[i]);
    log_debug(own_text, " \n");
  }
  vec_copy(to, vertex->org);
  v.ctype = 1;
  v.ctype_curve = curve;
  v.ctype_end = k;
}

template <typename Project>
void project_string(STRING* s, Project project) {
  for (int j = 0; j < s->nsections; ++j)
    for (int k = 0; k < s->sections[j].npoints; ++k) {
      GCO_XYZ& q = s->sections[j].points[k];
      double p[3] = {q.x, q.y, q.z}, to[3];
      project(p, to);
      q = {to[0], to[1], to[2]};
    }
}

template <typename Project>
void project_poles(PCURVE* c, Project project) {
  for (int j = 0; j < c->npoints; ++j) {
    double p[3], to[3];
    for (int i = 0; i < 3; ++i) p[i] = c->poles[j][i] + c->origin[i];
    project(p, to);
    for (int i = 0; i < 3; ++i) c->poles[j][i] = to[i] - c->origin[i];
  }
  free_pcurve_cache(&c->cache);
}

// The conic laid into the plane (normal n, through org): its normal the
// plane's in the conic's own sense, its centre and first axis projected,
// its angles from the two vertices (a closed edge the whole turn).
int conic_into_plane(CONIC* conic, const double org[3], const double n[3], const Edge_ends& parts) {
  const Conic_frame f = conic_frame(conic);
  double normal[3], centre[3], x[3], y[3], local[3], orient[3][3];
  vec_copy(n, normal);
  if (vector_dot(normal, f.normal) < 0) scale_vector(normal, -1);
  point_plane_foot(org, normal, f.centre, centre);
  const double lean = vector_dot(f.first, normal);
  for (int i = 0; i < 3; ++i) x[i] = f.first[i] - lean * normal[i];
  vector_cross(normal, x, y);
  if (make_axis_system(centre, x, y, local, orient) != 0) return -1;
  CONIC moved = *conic;
  moved.vertex = {local[0], local[1], local[2]};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) moved.orient[i][j] = orient[i][j];
  double a[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    double foot[3], d = 0;
    if (project_point_to_conic_form(&moved, parts.ends[k]->org, foot, &a[k], &d) != 0) return -1;
  }
  if (parts.rows[0] == parts.rows[1]) a[1] = a[0] + kTwoPi;
  if (a[0] > a[1]) a[1] += kTwoPi;
  moved.start_angle = a[0];
  moved.end_angle = a[1];
  *conic = moved;
  return 0;
}

int curve_type(GCO_block_struct* block, int id) {
  const int t = surface_entity_type(block, id);
  return t == GCO_CONIC || t == GCO_STRING || t == GCO_PCURVE ? t : 0;
}

// Where the line meets the vertex's earlier curve, from the vertex point:
// alternate projections onto the curve and the line (at most 50, until
// they agree within 1e-10).  False when a projection fails or they do not
// converge.
bool line_meets_curve(GCO_block_struct* block, int curve, const double point[3], const double d[3],
                      const double from[3], double out[3]) {
  double x[3];
  vec_copy(from, x);
  for (int step = 0; step < 50; ++step) {
    double foot[3], on_line[3], t = 0, dist = 0;
    if (project_point_gco_curve(block, curve, x, foot, &t, &dist) != 0) return false;
    point_line_foot(point, d, foot, on_line);
    if (point_distance(foot, on_line) < 1e-10) {
      vec_copy(foot, out);
      return true;
    }
    vec_copy(on_line, x);
  }
  return false;
}

// A vertex already on its earlier curve, refitted onto the line through
// `point` along the unit `d`: moved to where the curve's tangent line
// there crosses the line when the two directions differ (|1 - |cos|| above
// 0.05), else left; either way it is now on both curves (ctype 3).  An
// earlier curve that cannot be projected onto or evaluated leaves the
// vertex as it was.
void onto_tangent_crossing(GCO_block_struct* block, VERTEX_CHECK_REC& v, VERTEX* vertex, int curve, int k,
                           const double point[3], const double d[3], const char* word) {
  double foot[3], t = 0, dist = 0, earlier[6];
  if (project_point_gco_curve(block, v.ctype_curve, vertex->org, foot, &t, &dist) != 0 ||
      eval_curve_points(block, v.ctype_curve, 1, &t, 0, earlier) != 0)
    return;
  double on_line[3], s1 = 0, s2 = 0, crossing[3];
  point_line_foot(point, d, vertex->org, on_line);
  const double tt = vector_dot(earlier + 3, earlier + 3);
  const double cosine = tt > 0 ? std::fabs(vector_dot(d, earlier + 3)) / std::sqrt(tt) : 1;
  if (std::fabs(1 - cosine) > 0.05 && intersect_lines_3d(on_line, d, earlier, earlier + 3, &s1, &s2, crossing) == 1) {
    if (fix_debug_flag) {
      log_debug("%s vertex %d shift ", word, v.vertex_id);
      for (int i = 0; i < 3; ++i) log_debug(" %-.8f", crossing[i] - vertex->org[i]);
      log_debug(own_text, " \n");
    }
    vec_copy(crossing, vertex->org);
  } else if (fix_debug_flag) {
    log_debug("%s vertex %d error %.8f\n", word, v.vertex_id, point_distance(on_line, vertex->org));
  }
  v.ctype = 3;
  v.ctype_surface = curve;
  v.ctype_end2 = k;
}

// How a line refit treats vertices already placed: every vertex moved
// onto the line ("tcyl type4"), the "plane type6" rule (held ones left,
// one on another curve moved to where the line meets it), or the "tcyl
// 2x" rule (held ones left, one on another curve moved to where that
// curve's tangent line crosses the line).
enum class Placed { moved, meets, tangent_crossing };

// The line refit under one message word.
int refit_to_line(GCO_block_struct* block, int edge, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                  const double point[3], const double direction[3], const char* word, Placed placed = Placed::moved) {
  Edge_ends parts;
  if (!block || !edges || !vertices || !point || !direction || !edge_ends(block, edges[edge], vertices, &parts))
    return -1;
  const bool crossings = placed == Placed::meets;
  const auto line = [&](const double p[3], double out[3]) { point_line_foot(point, direction, p, out); };
  for (int k = 0; k < 2; ++k) {
    VERTEX_CHECK_REC& v = vertices[parts.rows[k]];
    double to[3];
    if (placed == Placed::tangent_crossing && v.ctype >= 2) {
      if (fix_debug_flag) {
        line(parts.ends[k]->org, to);
        log_debug("%s vertex %d held %.8f\n", word, v.vertex_id, point_distance(to, parts.ends[k]->org));
      }
      continue;
    }
    if (placed == Placed::tangent_crossing && v.ctype == 1) {
      onto_tangent_crossing(block, v, parts.ends[k], parts.curve, k, point, direction, word);
      continue;
    }
    if (crossings && v.ctype >= 2) continue;
    if (crossings && v.ctype == 1) {
      if (!line_meets_curve(block, v.ctype_curve, point, direction, parts.ends[k]->org, to)) return -1;
      vec_copy(to, parts.ends[k]->org);
      v.ctype = 3;
      v.ctype_surface = parts.curve;
      v.ctype_end2 = k;
      continue;
    }
    line(parts.ends[k]->org, to);
    move_vertex(v, parts.ends[k], to, parts.curve, k, word);
  }
  if (fix_debug_flag) log_debug("%s curve %d fix\n", word, parts.curve);
  void* curve = block->gco_data[parts.curve].entity;
  switch (curve_type(block, parts.curve)) {
    case GCO_STRING: {
      auto* s = static_cast<STRING*>(curve);
      if (s->nsections < 1 || s->sections[0].npoints < 2) return -1;
      for (int k = 0; k < 2; ++k) {
        GCO_XYZ& q = s->sections[0].points[k];
        double p[3] = {q.x, q.y, q.z}, to[3];
        line(p, to);
        q = {to[0], to[1], to[2]};
      }
      return 0;
    }
    case GCO_PCURVE: {
      auto* c = static_cast<PCURVE*>(curve);
      project_poles(c, line);
      if (crossings)
        for (int j = 0; j < c->npoints; ++j) c->poles[j][3] = 1;
      return 0;
    }
    default: return -1;
  }
}

}  // namespace

int fix_plane_type1_curve(GCO_block_struct* block, int plane, int edge, EDGE_CHECK_REC* edges,
                          VERTEX_CHECK_REC* vertices) {
  Edge_ends parts;
  if (!block || !edges || !vertices || !edge_ends(block, edges[edge], vertices, &parts)) return -1;
  const auto* p = brep_record<PLANE>(block, plane, GCO_PLANE);
  double n[3];
  if (!p || cross_product_tol(p->uvec, p->vvec, n, 1e-8) != 0) return -1;
  const auto flat = [&](const double q[3], double out[3]) { point_plane_foot(p->org, n, q, out); };
  for (int k = 0; k < 2; ++k) {
    double to[3];
    flat(parts.ends[k]->org, to);
    move_vertex(vertices[parts.rows[k]], parts.ends[k], to, parts.curve, k, "plane type1");
  }
  if (fix_debug_flag) log_debug("plane type1 curve %d fix\n", parts.curve);
  void* curve = block->gco_data[parts.curve].entity;
  switch (curve_type(block, parts.curve)) {
    case GCO_STRING: {
      auto* s = static_cast<STRING*>(curve);
      if (s->nsections < 1 || s->sections[0].npoints < 1) return -1;
      project_string(s, flat);
      STRING_SECTION& last = s->sections[s->nsections - 1];
      if (last.npoints < 1) return -1;
      const double* a = parts.ends[0]->org;
      const double* b = parts.ends[1]->org;
      s->sections[0].points[0] = {a[0], a[1], a[2]};
      last.points[last.npoints - 1] = {b[0], b[1], b[2]};
      return 0;
    }
    case GCO_PCURVE: project_poles(static_cast<PCURVE*>(curve), flat); return 0;
    case GCO_CONIC: return conic_into_plane(static_cast<CONIC*>(curve), p->org, n, parts);
    default: return -1;
  }
}

int fix_tcyl_type4_curve(GCO_block_struct* block, int edge, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                         const double point[3], const double direction[3]) {
  return refit_to_line(block, edge, edges, vertices, point, direction, "tcyl type4");
}

int fix_tcyl_type6_curve(GCO_block_struct* block, int edge, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                         const double point[3], const double direction[3]) {
  return refit_to_line(block, edge, edges, vertices, point, direction, "tcyl type6");
}

int fix_plane_type5_curve(GCO_block_struct* block, int edge, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                          const double point[3], const double direction[3]) {
  return refit_to_line(block, edge, edges, vertices, point, direction, "plane type5");
}

int fix_plane_type6_curve(GCO_block_struct* block, int edge, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                          const double point[3], const double direction[3]) {
  return refit_to_line(block, edge, edges, vertices, point, direction, "plane type6", Placed::meets);
}

int fix_plane_type6s_curve(GCO_block_struct* block, int plane, int srev, int edge, EDGE_CHECK_REC* edges,
                           VERTEX_CHECK_REC* vertices, double u) {
  const auto* p = block ? brep_record<PLANE>(block, plane, GCO_PLANE) : nullptr;
  double n[3];
  if (!p || !edges || cross_product_tol(p->uvec, p->vvec, n, 1e-8) != 0) return -1;
  if (fix_srev_type5cp_curve(block, srev, edge, edges, vertices, u) != 0) return -1;
  const EDGE* e = brep_record<EDGE>(block, edges[edge].edge_id, GCO_EDGE);
  CONIC* conic = e ? brep_record<CONIC>(block, e->curvid, GCO_CONIC) : nullptr;
  if (!conic) return -1;
  // The circle's frame squared to the plane, its normal in its own sense.
  const Conic_frame f = conic_frame(conic);
  if (vector_dot(n, f.normal) < 0) scale_vector(n, -1);
  double y[3], x[3], local[3], orient[3][3];
  if (cross_product_tol(n, f.first, y, 1e-8) != 0 || cross_product_tol(y, n, x, 1e-8) != 0) return -1;
  if (make_axis_system(f.centre, x, y, local, orient) != 0) return -1;
  conic->vertex = {local[0], local[1], local[2]};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) conic->orient[i][j] = orient[i][j];
  return 0;
}

int fix_tcyl_2x_curve(GCO_block_struct* block, int edge, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                      const double point[3], const double direction[3], const char* name) {
  std::string word = "tcyl 2x";
  word += name ? name : "";
  return refit_to_line(block, edge, edges, vertices, point, direction, word.c_str(), Placed::tangent_crossing);
}

int fix_tcyl_2xtype6_curve(GCO_block_struct* block, int edge, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                           const double point[3], const double direction[3]) {
  return fix_tcyl_2x_curve(block, edge, edges, vertices, point, direction, "type6");
}
