// The corner join of a face's (u, v) edge curves.
#include "psbody/repairs/uv_corner_join.h"

#include <algorithm>
#include <cmath>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/surface/surface_boxes.h"
#include "math/vectors.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double near_pi = 3.14159;

struct Join_frame {
  double box[4];  // umin, vmin, umax, vmax
  double ru, rv;  // range widths
  double eu, ev;  // 1e-6 of them
  int vclosed;
};

void set_uv_pole(PCURVE* c, bool last, double u, double v) {
  double* p = c->poles[last ? c->npoints - 1 : 0];
  p[0] = u - c->origin[0];
  p[1] = v - c->origin[1];
}

// A u-line keeps its u from start to end and moves in v; a v-line the
// other way round.
bool is_u_line(const PCURVE* c, const Join_frame& f) {
  double a[2] = {0, 0}, b[2] = {0, 0};
  uv_curve_end(c, false, a);
  uv_curve_end(c, true, b);
  return std::fabs(a[0] - b[0]) < f.eu && std::fabs(a[1] - b[1]) > 100 * f.ev;
}
bool is_v_line(const PCURVE* c, const Join_frame& f) {
  double a[2] = {0, 0}, b[2] = {0, 0};
  uv_curve_end(c, false, a);
  uv_curve_end(c, true, b);
  return std::fabs(a[1] - b[1]) < f.ev && std::fabs(a[0] - b[0]) > 100 * f.eu;
}

// The joining tolerance in one direction: a fifth of the larger of the
// current curve's start leg and the previous curve's extent, 0.02 when
// both are small, never more than a quarter of the range.
double join_tolerance(double leg, double extent, double range) {
  const double larger = std::max(leg, extent);
  const double t = larger > 0.1 ? 0.2 * larger : 0.02;
  return std::min(t, 0.25 * range);
}

// The mean of two coordinates onto the range ends when it lies within
// 1e-8 of the range of one.
double common_coordinate(double previous, double current, bool previous_iso, bool current_iso, double lo, double hi) {
  if (previous_iso && !current_iso) return previous;
  if (current_iso && !previous_iso) return current;
  const double m = 0.5 * (previous + current), l = 1e-8 * (hi - lo);
  if (std::fabs(m - lo) < l) return lo;
  if (std::fabs(m - hi) < l) return hi;
  return m;
}

// A seam coordinate onto the range ends or the middle (or the middle a
// period off) when it lies within 1e-8 of the range of one.
double snap_seam_coordinate(double m, const Join_frame& f) {
  const double lo = f.box[1], hi = f.box[3], l = 1e-8 * f.rv, mid = 0.5 * (lo + hi);
  if (std::fabs(m - lo) < l) return lo;
  if (std::fabs(m - hi) < l) return hi;
  if (std::fabs(m - mid) < l) return mid;
  if (std::fabs(m + f.rv - mid) < l) return mid - f.rv;
  if (std::fabs(m - f.rv - mid) < l) return mid + f.rv;
  return m;
}

// The start vertex of a use in its loop's direction.
int use_start_vertex(GCO_block_struct* block, int edge, int direction) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (!e) return -1;
  return direction > 0 ? e->vertid[0] : e->vertid[1];
}

// The corner through the intersection of the two end legs; true when both
// ends moved onto one point.
bool join_at_leg_crossing(GCO_block_struct* block, const FACE* face, int prev_use, int cur_use, PCURVE*& prev,
                          PCURVE*& cur) {
  double E[2] = {0, 0}, E1[2] = {0, 0}, C[2] = {0, 0}, C1[2] = {0, 0};
  uv_curve_end(prev, true, E);
  uv_curve_pole(prev, -2, E1);
  uv_curve_end(cur, false, C);
  uv_curve_pole(cur, 1, C1);
  double alpha = 0, beta = 0, X[2] = {0, 0};
  if (intersect_2d_lines(C, C1, E, E1, &alpha, &beta, &X[0], &X[1]) != 1) return false;
  if (alpha < 1 && beta < 1) {
    bool join = alpha > 0 && beta > 0;
    const int pe = face->edgeptr[prev_use], ce = face->edgeptr[cur_use];
    if (!join && pe > 0 && ce > 0) {
      double phi = 0;
      const int vertex = use_start_vertex(block, ce, face->direction[cur_use]);
      if (vertex > 0 && vertex_edge_angle(block, vertex, ce, pe, &phi) == 0) {
        const double a = std::fabs(phi), b = std::fabs(phi - near_pi);
        join = (a > 0.5 && b > 0.5) || (a > 0.1 && b > 0.1 && (alpha > 0 || beta > 0));
      }
    }
    if (!join) return false;
    set_uv_pole(prev, true, X[0], X[1]);
    set_uv_pole(cur, false, X[0], X[1]);
    return true;
  }
  if (!(alpha > 0 || beta > 0)) return false;
  // The legs cross beyond an end: the crossing projected onto both curves,
  // which are cut back to it when it lies just inside their ends.
  const double x3[3] = {X[0], X[1], 0};
  double refined[3], a = 0;
  if (project_point_to_pcurve_iter(cur, x3, 0.001, refined, &a) != 0) return false;
  double foot[3], b = 0, distance = 0;
  if (project_point_to_pcurve_near(prev, refined, 0.001, foot, &b, &distance) != 0) return false;
  double c0 = 0, c1 = 0, p0 = 0, p1 = 0;
  get_pcurve_extents(cur, &c0, &c1);
  get_pcurve_extents(prev, &p0, &p1);
  const bool cur_inside = a - c0 >= 0 && a - c0 < 0.1 * std::fabs(c1 - c0);
  const bool prev_inside = p1 - b >= 0 && p1 - b < 0.1 * std::fabs(p1 - p0);
  if (!cur_inside || !prev_inside) return false;
  cur->trim_flag = 1;
  cur->extents[0] = a;
  cur->extents[1] = c1;
  prev->trim_flag = 1;
  prev->extents[0] = p0;
  prev->extents[1] = b;
  if (trim_pcurve_entity(&cur) != 0 || trim_pcurve_entity(&prev) != 0) return false;
  set_uv_pole(prev, true, refined[0], refined[1]);
  set_uv_pole(cur, false, refined[0], refined[1]);
  return true;
}

// The pair joined across the v seam: the gap made exactly one period.
void join_across_v_seam(PCURVE* prev, PCURVE* cur, const Join_frame& f, double tv) {
  double E[2] = {0, 0}, C[2] = {0, 0};
  uv_curve_end(prev, true, E);
  uv_curve_end(cur, false, C);
  const double rv = f.rv;
  const bool prev_line = is_v_line(prev, f), cur_line = is_v_line(cur, f);
  if (prev_line && !cur_line) {
    if (std::fabs((E[1] - rv) - C[1]) < tv)
      set_uv_pole(cur, false, C[0], E[1] - rv);
    else if (std::fabs((E[1] + rv) - C[1]) < tv)
      set_uv_pole(cur, false, C[0], E[1] + rv);
  } else if (cur_line && !prev_line) {
    if (std::fabs(C[1] - rv - E[1]) < tv)
      set_uv_pole(prev, true, E[0], C[1] - rv);
    else if (std::fabs(C[1] + rv - E[1]) < tv)
      set_uv_pole(prev, true, E[0], C[1] + rv);
  } else if (std::fabs(C[1] - rv - E[1]) < tv) {
    const double m = snap_seam_coordinate(0.5 * (E[1] + C[1] - rv), f);
    set_uv_pole(prev, true, E[0], m);
    set_uv_pole(cur, false, C[0], m + rv);
  } else if (std::fabs(C[1] + rv - E[1]) < tv) {
    const double m = snap_seam_coordinate(0.5 * (E[1] + C[1] + rv), f);
    set_uv_pole(prev, true, E[0], m);
    set_uv_pole(cur, false, C[0], m - rv);
  }
}

void join_pair(GCO_block_struct* block, FACE* face, int prev_use, int cur_use, const Join_frame& f) {
  PCURVE*& prev = face->edgecurve[prev_use];
  PCURVE*& cur = face->edgecurve[cur_use];
  double E[2] = {0, 0}, C[2] = {0, 0}, C1[2] = {0, 0}, P0[2] = {0, 0};
  uv_curve_end(prev, true, E);
  uv_curve_end(prev, false, P0);
  uv_curve_end(cur, false, C);
  uv_curve_pole(cur, 1, C1);
  const double tu = join_tolerance(std::fabs(C1[0] - C[0]), std::fabs(E[0] - P0[0]), f.ru);
  const double tv = join_tolerance(std::fabs(C1[1] - C[1]), std::fabs(E[1] - P0[1]), f.rv);
  const double gu = std::fabs(C[0] - E[0]), gv = std::fabs(C[1] - E[1]);
  if (!(gu < 1e-4 && gv < 1e-4) && gu < tu && gv < tv &&
      join_at_leg_crossing(block, face, prev_use, cur_use, prev, cur))
    return;
  uv_curve_end(prev, true, E);
  uv_curve_end(cur, false, C);
  if (gu < tu) {
    const double u = common_coordinate(E[0], C[0], is_u_line(prev, f), is_u_line(cur, f), f.box[0], f.box[2]);
    set_uv_pole(prev, true, u, E[1]);
    set_uv_pole(cur, false, u, C[1]);
    E[0] = C[0] = u;
  }
  if (gv < tv) {
    const double v = common_coordinate(E[1], C[1], is_v_line(prev, f), is_v_line(cur, f), f.box[1], f.box[3]);
    set_uv_pole(prev, true, E[0], v);
    set_uv_pole(cur, false, C[0], v);
  } else if (f.vclosed && std::fabs(gv - f.rv) < tv) {
    join_across_v_seam(prev, cur, f, tv);
  }
}

}  // namespace

int vertex_edge_angle(GCO_block_struct* block, int vertex, int first_edge, int second_edge, double* angle) {
  const VERTEX* v = brep_record<VERTEX>(block, vertex, GCO_VERTEX);
  if (!v) return -1;
  const double tol = run_settings.units > 0 ? 0.001 / run_settings.units : 0.001;
  double tangents[2][3];
  const int edges[2] = {first_edge, second_edge};
  for (int k = 0; k < 2; ++k) {
    const EDGE* e = brep_record<EDGE>(block, edges[k], GCO_EDGE);
    if (!e) return -1;
    double closest[3], t = 0, distance = 0;
    if (project_point_gco_curve_tol(block, e->curvid, v->org, tol, closest, &t, &distance) != 0) return -1;
    double d[6];
    if (eval_curve_points(block, e->curvid, 1, &t, 0, d) != 0) return -1;
    for (int i = 0; i < 3; ++i) tangents[k][i] = d[3 + i];
    normalise_vector(tangents[k]);
  }
  const double dot = tangents[0][0] * tangents[1][0] + tangents[0][1] * tangents[1][1] + tangents[0][2] * tangents[1][2];
  *angle = std::acos(std::clamp(dot, -1.0, 1.0));
  return 0;
}

int join_face_uv_curves_at_corners(GCO_block_struct* block, int face) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return 0;
  Join_frame frame{};
  int uclosed = 0;
  if (check_surface_closed(block, f->surfid, &uclosed, &frame.vclosed, frame.box) != 0) return 0;
  frame.ru = frame.box[2] - frame.box[0];
  frame.rv = frame.box[3] - frame.box[1];
  frame.eu = 1e-6 * frame.ru;
  frame.ev = 1e-6 * frame.rv;
  int first = 0;
  for (int d = 0; d < f->ndom; first += f->nedges[d], ++d) {
    const int n = f->nedges[d];
    if (n < 1 || f->edgeptr[first] < 0) continue;
    int prev = first + n - 1;
    for (int k = first; k < first + n; prev = k, ++k) {
      if (!f->edgecurve[prev] || !f->edgecurve[k] || f->edgecurve[prev]->npoints < 2 || f->edgecurve[k]->npoints < 2)
        continue;
      join_pair(block, f, prev, k, frame);
    }
  }
  return 0;
}
