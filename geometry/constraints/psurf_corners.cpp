// The psurface solver's corner targets, blend and side fits.
#include "geometry/constraints/psurf_corners.h"

#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_massage.h"
#include "geometry/constraints/psurf_edges.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/solidfix/overdetermined_vertices.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// Cumulative chord lengths of n poles reached through `pole`, over their
// total (the fractions), with the rules for a collapsed run: the other
// run's fractions, or the index fractions when both collapse.
using Pole_at = const double* (*)(const PSURFACE*, int line, int i);
const double* row_pole(const PSURFACE* s, int row, int i) { return s->rows[row][i]; }
const double* column_pole(const PSURFACE* s, int column, int i) { return s->rows[i][column]; }

std::vector<double> chords(const PSURFACE* s, Pole_at pole, int line, int n, double* total) {
  std::vector<double> out(static_cast<std::size_t>(n), 0.0);
  for (int i = 1; i < n; ++i)
    out[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i - 1)] + point_distance(pole(s, line, i - 1), pole(s, line, i));
  *total = n > 0 ? out.back() : 0;
  return out;
}

void fractions(std::vector<double>& a, double ta, std::vector<double>& b, double tb, int n) {
  const bool ga = ta > 1e-7, gb = tb > 1e-7;
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const double fa = ga ? a[k] / ta : 0, fb = gb ? b[k] / tb : 0;
    const double index = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
    a[k] = ga ? fa : gb ? fb : index;
    b[k] = gb ? fb : ga ? fa : index;
  }
}

// The corner pairs of the side codes: along the boundary loop (corner A,
// corner B) and for the fits (lower, higher).
struct Side_corners {
  int code;
  int a, b;
};
constexpr Side_corners kLoop[4] = {{3, 0, 1}, {2, 1, 3}, {4, 3, 2}, {1, 2, 0}};
constexpr Side_corners kFits[4] = {{3, 0, 1}, {4, 2, 3}, {1, 0, 2}, {2, 1, 3}};

// A projection onto a side's target curve: good when it succeeded and, on
// a pcurve, fell within its extents widened by a twentieth.
bool project_target(void* curve, int type, const double p[3], double foot[3], double* distance, bool* known) {
  double param = 0;
  *known = true;
  int r = -1;
  switch (type) {
    case GCO_CONIC: r = project_point_to_conic_form(static_cast<CONIC*>(curve), p, foot, &param, distance); break;
    case GCO_STRING: r = project_point_to_string(static_cast<STRING*>(curve), p, foot, &param, distance); break;
    case GCO_PCURVE: {
      auto* pc = static_cast<PCURVE*>(curve);
      r = project_point_to_pcurve(pc, p, foot, &param, distance);
      if (r == 0) {
        double lo = 0, hi = 0;
        get_pcurve_extents(pc, &lo, &hi);
        const double slack = (hi - lo) / 20;
        if (param < lo - slack || param > hi + slack) r = -1;
      }
      break;
    }
    default: *known = false; return false;
  }
  return r == 0;
}

double* vertex_position(GCO_block_struct* block, const VERTEX_CHECK_REC* vertices, int at) {
  if (at < 0) return nullptr;
  VERTEX* v = brep_record<VERTEX>(block, vertices[at].vertex_id, GCO_VERTEX);
  return v ? v->org : nullptr;
}

int corner_match(const double corner[3], const double* S, const double* V, double tol) {
  double d[3];
  vec_sub(corner, S, d);
  if (vector_dot(d, d) < tol) return 0;
  vec_sub(corner, V, d);
  return vector_dot(d, d) < tol ? 1 : -1;
}

// The derivative of a curve at the point's projection onto it.
bool derivative_at(void* curve, int type, const double p[3], double out[3]) {
  double foot[3], param = 0, distance = 0, eval[6];
  if (project_point_to_curve(curve, type, p, foot, &param, &distance) != 0) return false;
  if (eval_curve_points(curve, type, 1, &param, 0, eval) != 0) return false;
  vec_copy(eval + 3, out);
  return true;
}

double* side_pole(PSURFACE* s, int code, int i) {
  switch (code) {
    case 3: return s->rows[0][i];
    case 4: return s->rows[s->nrows - 1][i];
    case 1: return s->rows[i][0];
    default: return s->rows[i][s->ncols - 1];
  }
}

void cshift_line(const double* first, const double* last) {
  if (fix_debug_flag)
    log_debug("cshift %.8f %.8f %.8f  %.8f %.8f %.8f\n", first[0], first[1], first[2], last[0], last[1], last[2]);
}

}  // namespace

void release_psurf_sides(Psurf_sides* sides) {
  for (int i = 0; i < 4; ++i) {
    if (sides->curve[i]) free_generator_entity(sides->type[i], &sides->curve[i]);
    sides->curve[i] = nullptr;
    sides->type[i] = 0;
  }
}

void move_psurf_corners(PSURFACE* s, const double targets[4][3], const int flags[4]) {
  if (!s || !s->rows || s->nrows < 1 || s->ncols < 1) return;
  const int nr = s->nrows, nc = s->ncols;
  const int corner_row[4] = {0, 0, nr - 1, nr - 1}, corner_col[4] = {0, nc - 1, 0, nc - 1};
  double D[4][3] = {};
  for (int k = 0; k < 4; ++k)
    for (int c = 0; flags[k] && c < 3; ++c)
      D[k][c] = targets[k][c] - (s->rows[corner_row[k]][corner_col[k]][c] + s->origin[c]);
  double t_left = 0, t_right = 0, t_bottom = 0, t_top = 0;
  std::vector<double> vl = chords(s, column_pole, 0, nr, &t_left), vr = chords(s, column_pole, nc - 1, nr, &t_right);
  std::vector<double> ub = chords(s, row_pole, 0, nc, &t_bottom), ut = chords(s, row_pole, nr - 1, nc, &t_top);
  fractions(vl, t_left, vr, t_right, nr);
  fractions(ub, t_bottom, ut, t_top, nc);
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nc; ++j) {
      const std::size_t a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
      const double ubar = (ub[b] + ut[b]) / 2;
      const double v = (1 - ubar) * vl[a] + ubar * vr[a];
      const double u = (1 - v) * ub[b] + v * ut[b];
      const double w[4] = {(1 - u) * (1 - v), u * (1 - v), (1 - u) * v, u * v};
      for (int c = 0; c < 3; ++c) s->rows[i][j][c] += w[0] * D[0][c] + w[1] * D[1][c] + w[2] * D[2][c] + w[3] * D[3][c];
    }
  free_psurface_cache(&s->cache);
}

int corner_surfaces_point(GCO_block_struct* block, int a, int b, double t, double point[3]) {
  double ea[9], eb[9], uva[2] = {0, 0}, uvb[2] = {0, 0};
  if (surface_point_to_uv(point, block, a, 0.01 * t, 0, 1, ea, uva) != 0) return -1;
  if (surface_point_to_uv(ea, block, b, 0.01 * t, 0, 1, eb, uvb) != 0) return -1;
  double na[3], nb[3], cross[3];
  if (cross_product_tol(ea + 3, ea + 6, na, t) != 0 && eval_surface_normal(block, a, uva, na) != 0) return -1;
  if (cross_product_tol(eb + 3, eb + 6, nb, t) != 0 && eval_surface_normal(block, b, uvb, nb) != 0) return -1;
  vector_cross(na, nb, cross);
  if (vector_length(cross) < 0.17) return -1;
  return massage_point_to_intersection(block, a, b, t, point, na, nb, uva, uvb, 1);
}

int fix_psurf_corner_points(GCO_block_struct* block, const Psurf_sides& sides, double corners[4][3],
                            double check_tolerance) {
  struct Projection {
    int code;
    const char* label;
  };
  struct Corner_sides {
    Projection first, second;
  };
  static const Corner_sides table[4] = {
      {{3, "02"}, {1, "10"}}, {{3, "20"}, {2, "13"}}, {{4, "03"}, {1, "10"}}, {{2, "01"}, {4, "13"}}};
  const double t = 0.1 * check_tolerance;
  for (int k = 0; k < 4; ++k) {
    double feet[2][3];
    bool good[2] = {false, false};
    const Projection* p[2] = {&table[k].first, &table[k].second};
    for (int m = 0; m < 2; ++m) {
      const int side = p[m]->code - 1;
      if (!sides.constrained[side]) continue;
      double distance = 0;
      bool known = true;
      good[m] = project_target(sides.curve[side], sides.type[side], corners[k], feet[m], &distance, &known);
      if (!known) return -1;
      if (good[m] && distance > 0.005 && fix_debug_flag)
        log_info("Unfixed corner - in psurf corner fix point %s dist %f\n     at %f %f %f\n", p[m]->label, distance,
                 feet[m][0], feet[m][1], feet[m][2]);
    }
    if (good[0] && good[1]) {
      double q[3];
      for (int c = 0; c < 3; ++c) q[c] = (feet[0][c] + feet[1][c]) / 2;
      double moved[3];
      vec_copy(q, moved);
      if (corner_surfaces_point(block, sides.neighbour[p[0]->code - 1], sides.neighbour[p[1]->code - 1], t, moved) ==
          0) {
        vec_copy(moved, corners[k]);
      } else {
        vec_copy(q, corners[k]);
        if (fix_debug_flag) log_info(own_text, "Parallel constraint surfs corner intersection calc\n");
      }
    } else if (good[0]) {
      vec_copy(feet[0], corners[k]);
    } else if (good[1]) {
      vec_copy(feet[1], corners[k]);
    }
  }
  return 0;
}

int fix_psurf_corner_constraints(GCO_block_struct* block, int row, SURF_CONSTRAINT_LIST* lists,
                                 const FACE_CHECK_REC* faces, EDGE_CHECK_REC* edges, VERTEX_CHECK_REC* vertices,
                                 Psurf_sides* sides, double check_tolerance) {
  (void)faces;
  if (!block || !lists || !edges || !vertices || !sides) return -1;
  const int surface = lists[row].surf_gco_id;
  PSURFACE* s = brep_record<PSURFACE>(block, surface, GCO_PSURFACE);
  if (!s || !s->rows) return -1;
  if (fix_debug_flag) log_debug("psurf %d fix\n", surface);
  const double f = model_unit_factor();
  double corners[4][3];
  if (psurface_corner_points(s, corners) != 0) return -1;
  if (fix_psurf_corner_points(block, *sides, corners, check_tolerance) != 0 && fix_debug_flag)
    log_debug(own_text, "Error in psurf corner constraints fix\n");
  int match[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  int sense[4] = {1, 1, 1, 1};
  double derivative[4][3] = {};
  const double tol = 1e-4 / (f * f);
  for (const Side_corners& c : kLoop) {
    const int i = c.code - 1;
    if (!sides->constrained[i]) continue;
    if (sides->edge[i] < 0) return -1;
    const EDGE_CHECK_REC& e = edges[sides->edge[i]];
    if (fix_psurf_edge_vertices(block, e, vertices, sides->curve[i], sides->type[i], sides->neighbour[i],
                                check_tolerance) != 0 &&
        fix_debug_flag)
      log_debug("Failure in vertex constraints for edge %d\n", sides->edge[i]);
    const double* S = vertex_position(block, vertices, e.start_vertex);
    const double* V = vertex_position(block, vertices, e.end_vertex);
    const EDGE* record = brep_record<EDGE>(block, e.edge_id, GCO_EDGE);
    if (!S || !V || !record) return -1;
    match[i][0] = corner_match(corners[c.a], S, V, tol);
    match[i][1] = corner_match(corners[c.b], S, V, tol);
    double closest[3], param = 0, distance = 0, eval[6], along[3];
    if (project_point_gco_curve(block, record->curvid, S, closest, &param, &distance) != 0) return -1;
    if (eval_curve_points(block, record->curvid, 1, &param, 0, eval) != 0) return -1;
    vec_copy(eval + 3, derivative[i]);
    if (!derivative_at(sides->curve[i], sides->type[i], S, along)) return -1;
    sense[i] = vector_dot(derivative[i], along) < 0 ? -1 : 1;
  }
  for (const Side_corners& c : kLoop) {
    const int i = c.code - 1;
    if (!sides->constrained[i]) continue;
    const EDGE_CHECK_REC& e = edges[sides->edge[i]];
    const int ends[2] = {e.start_vertex, e.end_vertex};
    const int corner[2] = {c.a, c.b};
    for (int m = 0; m < 2; ++m)
      if (match[i][m] >= 0) vec_copy(vertex_position(block, vertices, ends[match[i][m]]), corners[corner[m]]);
    if ((match[i][0] < 0 || match[i][1] < 0) && fix_debug_flag)
      log_debug(own_text, "Psurf edge internal vertex point calcs required\n");
  }
  const int all[4] = {1, 1, 1, 1};
  move_psurf_corners(s, corners, all);
  int result = 0;
  for (const Side_corners& c : kFits) {
    const int i = c.code - 1;
    if (!sides->constrained[i]) continue;
    const EDGE_CHECK_REC& e = edges[sides->edge[i]];
    const double* S = vertex_position(block, vertices, e.start_vertex);
    double eval[9], uv[2] = {0, 0};
    if (!S || psurface_point_to_uv(S, s, 0.01, 0, 1, eval, uv) != 0) return -1;
    const bool row_side = c.code == 3 || c.code == 4;
    const double along = vector_dot(derivative[i], row_side ? eval + 3 : eval + 6);
    const int d = (along < 0 ? -1 : 1) * sense[i];
    const int n = row_side ? s->ncols : s->nrows;
    const int p = row_side ? s->degree_u : s->degree_v;
    const double* knots = row_side ? s->uknots : s->vknots;
    std::vector<double> points(3 * static_cast<std::size_t>(n)), weights(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      const double* pole = side_pole(s, c.code, k);
      for (int m = 0; m < 3; ++m) points[3 * static_cast<std::size_t>(k) + m] = pole[m] + s->origin[m];
      weights[static_cast<std::size_t>(k)] = pole[3];
    }
    const int fit = knots ? fix_psurf_edge(block, s, c.code, &sides->curve[i], &sides->type[i], d, check_tolerance,
                                           corners[c.a], corners[c.b], n, p, knots, points.data(), weights.data())
                          : -1;
    if (fit != 0) {
      // The end poles are put on the corners; the side stays unsolved.
      double* first = side_pole(s, c.code, 0);
      double* last = side_pole(s, c.code, n - 1);
      cshift_line(first, last);
      for (int m = 0; m < 3; ++m) {
        first[m] = corners[c.a][m] - s->origin[m];
        last[m] = corners[c.b][m] - s->origin[m];
      }
      free_psurface_cache(&s->cache);
      cshift_line(first, last);
      result = -1;
    } else if (fix_debug_flag) {
      log_debug("psurf %d constrained to surface %d\n", surface, sides->neighbour[i]);
    }
    if (fix_psurf_edge_curve(block, e, vertices, sides->curve[i], sides->type[i], sense[i]) != 0) {
      if (fix_debug_flag && ((fit != 0) == (c.code != 1))) log_debug(own_text, "New cfix error\n");
      return -1;
    }
  }
  return result;
}
