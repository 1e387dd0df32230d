// The psurface side's vertices, boundary fit and edge curve.
#include "geometry/constraints/psurf_edges.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/curves/edge_curve_ends.h"
#include "geometry/constraints/constraint_tables.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_intersection.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/reverse.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/solidfix/side_fit.h"
#include "geometry/surface/psurface_iso.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double sum_abs_difference(const double a[3], const double b[3]) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

bool within_each(const double a[3], const double b[3], double tol) {
  return std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol && std::fabs(a[2] - b[2]) <= tol;
}

// The curve record and type code of a curve slot (null and 0 for none).
void* curve_slot(GCO_block_struct* block, int id, int* type) {
  const int t = surface_entity_type(block, id);
  *type = t == GCO_CONIC || t == GCO_STRING || t == GCO_PCURVE ? t : 0;
  return *type ? block->gco_data[id].entity : nullptr;
}

VERTEX* vertex_entity(GCO_block_struct* block, int id) { return brep_record<VERTEX>(block, id, GCO_VERTEX); }

// The point and first derivative of a curve record at a natural parameter.
bool eval_at(void* curve, int type, double param, double point[3], double derivative[3]) {
  double out[6];
  if (eval_curve_points(curve, type, 1, &param, 0, out) != 0) return false;
  for (int k = 0; k < 3; ++k) {
    point[k] = out[k];
    derivative[k] = out[3 + k];
  }
  return true;
}

// The point's foot on the surface (first derivatives in eval[3..8]).
bool surface_foot(GCO_block_struct* block, int surface, const double p[3], double t, double eval[9]) {
  double uv[2] = {0, 0};
  return surface_point_to_uv(p, block, surface, t, 0, 1, eval, uv) == 0;
}

bool on_surface(GCO_block_struct* block, int surface, const double p[3], double t) {
  double eval[9];
  return surface_foot(block, surface, p, t, eval) && point_distance(p, eval) < t;
}

void move_line(const char* before, int vertex_id, double p[3], const double to[3]) {
  if (fix_debug_flag) log_debug("%s %.9f %.9f %.9f\n", before, p[0], p[1], p[2]);
  vec_copy(to, p);
  if (fix_debug_flag) log_debug("vert %5d           fixed %.9f %.9f %.9f\n", vertex_id, p[0], p[1], p[2]);
}

enum class Method { crossing, curve, done };

// Writes the side's points and weights; a weight other than 1 makes the
// psurface rational, so that its evaluation takes the weights.
int write_side(PSURFACE* psurface, int side, const double* points, const double* weights, int n) {
  const int result = fix_psurf_to_points(psurface, side, points, weights, n, nullptr, 0);
  for (int i = 0; result == 0 && weights && i < n; ++i)
    if (weights[i] != 1.0) psurface->rational = 1;
  return result;
}

// One vertex of the edge vertex fix: 1 treated (go on), 0 or -1 a stop
// with that result.
int fix_one_edge_vertex(GCO_block_struct* block, int k, VERTEX_CHECK_REC& r, void* C, int ctype_c, int N,
                        double t) {
  VERTEX* vertex = vertex_entity(block, r.vertex_id);
  if (!vertex) return -1;
  double* P = vertex->org;
  const bool on_n = on_surface(block, N, P, t);
  const int stop = on_n ? 0 : -1;
  double foot[3], s = 0, d = 0;
  if (r.ctype == 0) {
    if (project_point_to_curve(C, ctype_c, P, foot, &s, &d) != 0) {
      if (fix_debug_flag) log_debug(own_text, "psurf vertex fix error in pt-curve calc\n");
      return stop;
    }
    if (d > 0.001 && fix_debug_flag) log_debug("psurf vertex fix offset warning %f\n", d);
    if (d > 0.1) return stop;
    move_line("fix psurf free vertex orig", r.vertex_id, P, foot);
    r.ctype = 1;
    r.ctype_curve = k;
    r.ctype_end = s;
    return 1;
  }
  if (r.ctype == 1 && r.ctype_curve != k) {
    const int c1 = r.ctype_curve;
    if (project_point_to_curve(C, ctype_c, P, foot, &s, &d) != 0) {
      if (fix_debug_flag) log_debug(own_text, "psurf vertex fix error in pt-curve\n");
      return stop;
    }
    if (d < t) {
      r.ctype = 3;
      r.ctype_surface = k;
      r.ctype_end2 = s;
      return 1;
    }
    int c1_type = 0;
    void* c1_curve = curve_slot(block, c1, &c1_type);
    double tau = 0, closest[3], dist = 0;
    if (project_point_gco_curve(block, c1, P, closest, &tau, &dist) != 0) {
      // The end of the earlier curve that the vertex was recorded at.
      double lo = 0, hi = 0;
      if (!c1_curve || get_curve_extents(c1_curve, c1_type, &lo, &hi) != 0) {
        if (fix_debug_flag) log_debug(own_text, "psurf vertex fix deriv calcs error\n");
        return stop;
      }
      tau = r.ctype_end > 0.5 ? hi : lo;
    }
    double CP[3], TC[3], Q[3], T[3];
    if (!c1_curve || !eval_at(C, ctype_c, s, CP, TC) || !eval_at(c1_curve, c1_type, tau, Q, T)) {
      if (fix_debug_flag) log_debug(own_text, "psurf vertex fix deriv calcs error\n");
      return stop;
    }
    double F[9], n[3] = {0, 0, 0};
    if (!surface_foot(block, N, Q, t, F)) return stop;  // no side of N to move towards
    const bool normal = cross_product_tol(F + 3, F + 6, n, t) == 0;
    const double tn = vector_dot(T, n);
    Method method = normal && std::fabs(tn) >= 0.1 ? Method::crossing : Method::curve;
    double G[3];
    vec_copy(foot, G);  // the projection of P onto C until the curves meet
    if (method == Method::curve) {
      const double cosine = vector_dot(T, TC) / (vector_length(T) * vector_length(TC));
      if (std::fabs(1 - std::fabs(cosine)) < 0.1) {
        if (!on_n) {
          if (fix_debug_flag) log_debug("fix psurf type 1 vertex %d poor solution\n", r.vertex_id);
          return -1;
        }
        if (param_near_curve_end(C, ctype_c, s) != 0) return 0;
        method = Method::done;
      } else {
        double meet[3];
        vec_copy(CP, meet);
        double param = tau;
        if (intersect_curve_by_type(c1_curve, c1_type, C, ctype_c, meet, t, &param) == 0) {
          tau = param;
          double derivative[3];
          if (!eval_at(c1_curve, c1_type, tau, G, derivative)) vec_copy(meet, G);
        }
      }
    }
    bool converged = method == Method::done;
    for (int pass = 0; pass < 5 && !converged; ++pass) {
      if (method == Method::crossing) {
        double gap[3];
        vec_sub(F, Q, gap);
        const double step = vector_dot(gap, T);
        if (std::fabs(step) / vector_length(T) < t) {
          converged = true;
          break;
        }
        tau += step / (tn * tn);
        if (!eval_at(c1_curve, c1_type, tau, Q, T)) {
          if (fix_debug_flag) log_debug(own_text, "psurf vertex fix deriv calc error\n");
          return stop;
        }
        if (!surface_foot(block, N, Q, t, F)) {
          if (fix_debug_flag) log_debug(own_text, "psurf vertex fix surf-curve error\n");
          return stop;
        }
      } else {
        double gap[3];
        vec_sub(G, Q, gap);
        tau += vector_dot(gap, T) / vector_dot(T, T);
        if (!eval_at(c1_curve, c1_type, tau, Q, T)) {
          if (fix_debug_flag) log_debug(own_text, "psurf vertex fix deriv calc error\n");
          return stop;
        }
        if (project_point_to_curve(C, ctype_c, Q, G, &s, &d) != 0) {
          if (fix_debug_flag) log_debug(own_text, "psurf vertex fix pt-curve error\n");
          return stop;
        }
        converged = d < t;
      }
    }
    if (!converged) {
      if (!on_n && fix_debug_flag) log_debug("fix psurf type 1 vertex %d unconverged\n", r.vertex_id);
      return 1;
    }
    if (sum_abs_difference(P, Q) > 1e-9) {
      move_line("fix psurf type 1 vertex orig", r.vertex_id, P, Q);
    } else {
      vec_copy(Q, P);
    }
    r.ctype = 3;
    r.ctype_surface = k;
    r.ctype_end2 = s;
    return 1;
  }
  // Placed by this edge already, or held by other fixes: only checked.
  if (on_n) {
    const bool failed = project_point_to_curve(C, ctype_c, P, foot, &s, &d) != 0;
    if (failed || (d > t && param_near_curve_end(C, ctype_c, s) != 0))
      log_info("fix psurf edge fail for vertex %d curve %d\n", r.vertex_id, k);
  } else if (fix_debug_flag) {
    log_debug("fix psurf type %d required vertex %d move\n", r.ctype, r.vertex_id);
  }
  return 1;
}

// Bezier degree elevation by one on homogeneous poles (four doubles
// each): q + 1 poles in, q + 2 out, in place (room for q + 2).
void elevate_once(double* poles, int q) {
  std::vector<double> in(poles, poles + 4 * (q + 1));
  for (int i = 1; i <= q; ++i) {
    const double a = static_cast<double>(i) / (q + 1);
    for (int c = 0; c < 4; ++c) poles[4 * i + c] = a * in[4 * (i - 1) + c] + (1 - a) * in[4 * i + c];
  }
  for (int c = 0; c < 4; ++c) poles[4 * (q + 1) + c] = in[4 * q + c];
}

}  // namespace

void elevate_bezier_degree(double* poles, int from, int to) {
  for (int q = from; q < to; ++q) elevate_once(poles, q);
}

int param_near_curve_end(const void* curve, int type, double param) {
  if (!curve) return -1;
  double lo = 0, hi = 0, near = 0;
  if (type == GCO_STRING) {
    lo = 0;
    hi = 1;
    near = 0.001;
  } else if (type == GCO_CONIC || type == GCO_PCURVE) {
    if (get_curve_extents(curve, type, &lo, &hi) != 0) return -1;
    near = 0.1 * (hi - lo);
  } else {
    return -1;
  }
  return std::fabs(param - lo) < std::fabs(near) || std::fabs(param - hi) < std::fabs(near) ? 0 : -1;
}

int fix_psurf_edge_vertices(GCO_block_struct* block, const EDGE_CHECK_REC& edge, VERTEX_CHECK_REC* vertices,
                            void* curve, int type, int neighbour, double t) {
  const EDGE* e = brep_record<EDGE>(block, edge.edge_id, GCO_EDGE);
  if (!e || !vertices || !curve) return -1;
  for (int at : {edge.start_vertex, edge.end_vertex}) {
    if (at < 0) continue;
    const int result = fix_one_edge_vertex(block, e->curvid, vertices[at], curve, type, neighbour, t);
    if (result != 1) return result;
  }
  return 0;
}

int refine_bezier_knots(int p, int n, double* poles, double* knots, const double* target) {
  const int total = n + p - 1;
  const double e = 1e-7 * (target[total - 1] - target[0]);
  int count = p + 1;
  int index = p;
  while (count < n && index < total) {
    const double m = target[index];
    int r = 0;
    while (index + r < total && target[index + r] - m < e) ++r;
    index += r;
    for (int once = 0; once < r && count < n; ++once) {
      // Stored knots s: the full vector's U[i] is s[i - 1]; the span k
      // holds U[k] <= m < U[k + 1], p <= k <= count - 1.
      const int stored = count + p - 1;
      int k = p;
      while (k < count - 1 && knots[k] <= m) ++k;
      for (int i = count; i > k; --i)
        for (int c = 0; c < 4; ++c) poles[4 * i + c] = poles[4 * (i - 1) + c];
      for (int i = k; i >= k - p + 1; --i) {
        const double lo = knots[i - 1], hi = knots[i + p - 1];
        const double alpha = hi - lo < e ? 1.0 : (m - lo) / (hi - lo);
        for (int c = 0; c < 4; ++c) poles[4 * i + c] = (1 - alpha) * poles[4 * (i - 1) + c] + alpha * poles[4 * i + c];
      }
      for (int j = stored; j > k; --j) knots[j] = knots[j - 1];
      knots[k] = m;
      ++count;
    }
  }
  return 0;
}

int fix_psurf_edge_string(PSURFACE* psurface, int side, void* curve, int type, int d, double t,
                          const double A[3], const double B[3], int n, double* points, const double* weights) {
  if (fix_debug_flag) log_debug(own_text, "Using fix_psurf_edge_string\n");
  auto* string = static_cast<STRING*>(curve);
  double L[6], direction[3];
  if (type != GCO_STRING || !string || string_line_direction(string, L, direction) != 0) return -1;
  double foot[3], tA = 0, tB = 0, dA = 0, dB = 0;
  point_line_deviation(L, L + 3, A, 3, foot, &tA, &dA);
  point_line_deviation(L, L + 3, B, 3, foot, &tB, &dB);
  if (dA > 0.001 || dB > 0.001) return -1;
  if ((tA > tB && d > 0) || (tA < tB && d < 0)) return -1;
  std::vector<double> line(3 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    double u = 0, dist = 0;
    point_line_deviation(A, B, points + 3 * i, 3, &line[3 * static_cast<std::size_t>(i)], &u, &dist);
  }
  const int result = fix_psurf_to_points(psurface, side, line.data(), weights, n, nullptr, 0);
  double f0[3], f1[3], u = 0, d0 = 0, d1 = 0;
  point_line_deviation(A, B, L, 3, f0, &u, &d0);
  point_line_deviation(A, B, L + 3, 3, f1, &u, &d1);
  if (d0 > t || d1 > t) {
    GCO_XYZ* q = string->sections[0].points;
    q[0] = {f0[0], f0[1], f0[2]};
    q[1] = {f1[0], f1[1], f1[2]};
  }
  return result;
}

namespace {

// The boundary points of the conic's arc from A's angle to B's: the
// rational quadratic span elevated to degree p and refined to the side's
// knots, in model space.  0, or -1 (a hyperbola, another form, a failed
// projection or a corner off the conic).
int conic_boundary_points(const CONIC* conic, int d, const double A[3], const double B[3], int n, int p,
                          const double* knots, double* points, double* weights) {
  if (conic->type == 'h') return -1;
  double foot[3], aA = 0, aB = 0, dA = 0, dB = 0;
  if (project_point_to_conic_form(conic, A, foot, &aA, &dA) != 0 || dA > 0.001) return -1;
  if (project_point_to_conic_form(conic, B, foot, &aB, &dB) != 0 || dB > 0.001) return -1;
  if (aA > aB && d > 0) aB += kTwoPi;
  else if (aA <= aB && d < 0) aB -= kTwoPi;
  double a = conic->hmajor, b = conic->hminor;
  if (conic->type == 'a') b = a;
  else if (conic->type != 'e') return -1;
  const double mu = (aA + aB) / 2, h = (aB - aA) / 2;
  const std::size_t room = static_cast<std::size_t>(std::max(n, p + 1));
  std::vector<double> poles(4 * room, 0.0);
  const double span[3][3] = {{a * std::cos(aA), b * std::sin(aA), 1},
                             {a * std::cos(mu), b * std::sin(mu), std::cos(h)},
                             {a * std::cos(aB), b * std::sin(aB), 1}};
  for (int i = 0; i < 3; ++i) {
    poles[4 * i] = span[i][0];
    poles[4 * i + 1] = span[i][1];
    poles[4 * i + 3] = span[i][2];
  }
  elevate_bezier_degree(poles.data(), 2, p);
  const double c = conic->type == 'e' ? std::cos(conic->theta) : 1.0;
  const double s = conic->type == 'e' ? std::sin(conic->theta) : 0.0;
  double local[3] = {conic->vertex.x, conic->vertex.y, conic->vertex.z}, centre[3], x_axis[3], y_axis[3], z_axis[3];
  matrix_to_axes(local, &conic->orient[0][0], centre, x_axis, y_axis, z_axis);
  for (int i = 0; i <= p; ++i) {
    double* q = &poles[4 * static_cast<std::size_t>(i)];
    const double x = q[0] * c - q[1] * s, y = q[0] * s + q[1] * c;
    for (int k = 0; k < 3; ++k) q[k] = x * x_axis[k] + y * y_axis[k];
  }
  std::vector<double> span_knots(static_cast<std::size_t>(n + p - 1), 0.0);
  for (int i = 0; i < p; ++i) {
    span_knots[static_cast<std::size_t>(i)] = knots[0];
    span_knots[static_cast<std::size_t>(p + i)] = knots[n + p - 2];
  }
  refine_bezier_knots(p, n, poles.data(), span_knots.data(), knots);
  for (int i = 0; i < n; ++i) {
    const double* q = &poles[4 * static_cast<std::size_t>(i)];
    weights[i] = q[3];
    for (int k = 0; k < 3; ++k) points[3 * i + k] = q[k] / q[3] + centre[k];
  }
  return 0;
}

// Puts the end point onto the corner when they differ by more than 1e-10;
// true when it moved.
bool snap_end(double point[3], const double corner[3]) {
  if (sum_abs_difference(point, corner) <= 1e-10) return false;
  if (fix_debug_flag) {
    log_debug("Conic curve edge fix %.10f %.10f %.10f\n", point[0], point[1], point[2]);
    log_debug("  to                 %.10f %.10f %.10f\n", corner[0], corner[1], corner[2]);
  }
  vec_copy(corner, point);
  return true;
}

// The side's target becomes the pcurve (the conic is released).
void replace_conic_target(void** curve, int* type, PCURVE* pcurve) {
  auto* conic = static_cast<CONIC*>(*curve);
  free_conic(&conic);
  *curve = pcurve;
  *type = GCO_PCURVE;
}

void pole_point(const PCURVE* pc, int i, double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = pc->poles[i][k] + pc->origin[k];
}

void set_pole_point(PCURVE* pc, int i, const double p[3]) {
  for (int k = 0; k < 3; ++k) pc->poles[i][k] = p[k] - pc->origin[k];
}

}  // namespace

int fix_psurf_edge_conic(GCO_block_struct* block, PSURFACE* psurface, int side, void** curve, int* type, int d,
                         double t, const double A[3], const double B[3], int n, int p, const double* knots,
                         double* points, double* weights) {
  if (*type != GCO_CONIC || !*curve) return -1;
  auto* conic = static_cast<CONIC*>(*curve);
  if (fix_debug_flag) log_debug(own_text, "Using fix_psurf_edge_conic");
  if (p == 2 && n == 3) {
    if (fix_debug_flag) log_debug(own_text, " \n");
  } else {
    if (fix_debug_flag) log_debug("- warning conic for degree %d np %d - use pcurve\n", p, n);
    PCURVE* pcurve = nullptr;
    if (conic_to_pcurve(conic, &pcurve) == 0 && pcurve) {
      void* target = pcurve;
      int target_type = GCO_PCURVE;
      const int result =
          fix_psurf_edge_pcurve(block, psurface, side, &target, &target_type, d, t, A, B, n, p, knots, points, weights);
      free_conic(&conic);
      *curve = target;
      *type = target_type;
      return result;
    }
  }
  std::vector<double> arc(3 * static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
  if (conic_boundary_points(conic, d, A, B, n, p, knots, arc.data(), w.data()) != 0) return -1;
  bool moved = snap_end(arc.data(), A);
  moved = snap_end(&arc[3 * static_cast<std::size_t>(n - 1)], B) || moved;
  const int result = write_side(psurface, side, arc.data(), w.data(), n);
  PCURVE* pcurve = nullptr;
  if (moved && conic_to_pcurve(conic, &pcurve) == 0 && pcurve) {
    const int last = pcurve->npoints - 1;
    double first_pole[3], last_pole[3];
    pole_point(pcurve, 0, first_pole);
    pole_point(pcurve, last, last_pole);
    const double* to_first = d > 0 ? A : B;
    const double* to_last = d > 0 ? B : A;
    if (sum_abs_difference(first_pole, to_first) < 0.001) set_pole_point(pcurve, 0, to_first);
    if (sum_abs_difference(last_pole, to_last) < 0.001) set_pole_point(pcurve, last, to_last);
    free_pcurve_cache(&pcurve->cache);
    replace_conic_target(curve, type, pcurve);
  }
  return result;
}

namespace {

// The pcurve's poles as the side's boundary: the same degree and pole
// count, knots proportional to the side's within 1e-5 of its range and
// end poles on the corners (in d's order).  -2 when it does not apply,
// else fix_psurf_to_points' result.
int copy_pcurve_poles(PSURFACE* psurface, int side, const PCURVE* pc, int d, const double A[3], const double B[3],
                      int n, int p, const double* knots) {
  if (pcurve_fix_target(pc) >= 0 || pc->npoints != n || pc->degree != p || !pc->knots || !pc->poles) return -2;
  const int count = n + p - 1;
  const double k0 = pc->knots[0], k1 = pc->knots[count - 1], s0 = knots[0], s1 = knots[count - 1];
  if (k1 - k0 <= 0) return -2;
  for (int j = 1; j < count - 1; ++j) {
    const double mapped = s0 + (pc->knots[j] - k0) * (s1 - s0) / (k1 - k0);
    if (std::fabs(mapped - knots[j]) > 1e-5 * (s1 - s0)) return -2;
  }
  double first[3], last[3];
  pole_point(pc, 0, first);
  pole_point(pc, n - 1, last);
  if (!within_each(first, d > 0 ? A : B, 0.001) || !within_each(last, d > 0 ? B : A, 0.001)) return -2;
  std::vector<double> points(3 * static_cast<std::size_t>(n)), weights(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int from = d > 0 ? i : n - 1 - i;
    pole_point(pc, from, &points[3 * static_cast<std::size_t>(i)]);
    weights[static_cast<std::size_t>(i)] = pc->poles[from][3];
  }
  vec_copy(A, points.data());
  vec_copy(B, &points[3 * static_cast<std::size_t>(n - 1)]);
  return write_side(psurface, side, points.data(), weights.data(), n);
}

}  // namespace

int fix_psurf_edge_pcurve(GCO_block_struct* block, PSURFACE* psurface, int side, void** curve, int* type, int d,
                          double t, const double A[3], const double B[3], int n, int p, const double* knots,
                          double* points, double* weights) {
  if (fix_debug_flag) log_debug(own_text, "Using fix_psurf_edge_pcurve\n");
  auto* pc = static_cast<PCURVE*>(*curve);
  if (*type != GCO_PCURVE || !pc) return -1;
  int result = copy_pcurve_poles(psurface, side, pc, d, A, B, n, p, knots);
  if (result == -2) {
    int rational = 0;
    for (int i = 1; i < n; ++i)
      if (std::fabs(weights[i] - weights[0]) > 1e-7) rational = 1;
    result =
        fit_psurf_edge_to_pcurve(block, psurface, side, pc, d, t, A, B, n, p, knots, points, weights, rational, 0);
    // An extracted pcurve gives way to the side's new boundary.
    PCURVE* boundary = nullptr;
    if (result == 0 && pcurve_fix_target(pc) >= 0 &&
        psurface_iso_curve(psurface, side <= 2 ? 1 : 2, side == 2 || side == 4 ? 1.0 : 0.0, 1, &boundary) == 0 &&
        boundary) {
      if (d < 0) reverse_pcurve(&boundary);
      free_pcurve(&pc);
      *curve = boundary;
      if (fix_debug_flag) log_debug(own_text, "fix psurf pcurv edge new pcurve extracted\n");
    }
  }
  if (result != 0 && fix_debug_flag) log_debug(own_text, "fix psurf pcurv edge calcs required\n");
  return result;
}

int fix_psurf_edge(GCO_block_struct* block, PSURFACE* psurface, int side, void** curve, int* type, int d,
                   double t, const double A[3], const double B[3], int n, int p, const double* knots,
                   double* points, double* weights) {
  if (!psurface || !curve || !type || !*curve) return -1;
  switch (*type) {
    case GCO_CONIC:
      return fix_psurf_edge_conic(block, psurface, side, curve, type, d, t, A, B, n, p, knots, points, weights);
    case GCO_STRING: return fix_psurf_edge_string(psurface, side, *curve, *type, d, t, A, B, n, points, weights);
    case GCO_PCURVE:
      return fix_psurf_edge_pcurve(block, psurface, side, curve, type, d, t, A, B, n, p, knots, points, weights);
    default: return -1;
  }
}

namespace {

// The vertex's projection onto C after its state's handling: a vertex
// held by this edge's curve alone moves to its foot; one held by two
// curves, one of them this edge's, moves to where those meet first.
bool project_held_vertex(GCO_block_struct* block, int k, VERTEX_CHECK_REC& r, void* C, int type, double* param,
                         double* distance) {
  VERTEX* vertex = vertex_entity(block, r.vertex_id);
  double foot[3];
  if (!vertex || project_point_to_curve(C, type, vertex->org, foot, param, distance) != 0) return false;
  if (r.ctype == 1 && r.ctype_curve == k) {
    vec_copy(foot, vertex->org);
    r.ctype_end = *param;
  } else if (r.ctype == 3 && (r.ctype_curve == k || r.ctype_surface == k)) {
    int ta = 0, tb = 0;
    void* a = curve_slot(block, r.ctype_curve, &ta);
    void* b = curve_slot(block, r.ctype_surface, &tb);
    double meet[3], at = 0;
    vec_copy(foot, meet);
    if (a && b && intersect_curve_by_type(a, ta, b, tb, meet, 1e-9, &at) == 0) vec_copy(meet, vertex->org);
    if (project_point_to_curve(C, type, vertex->org, foot, param, distance) != 0) return false;
    (r.ctype_curve == k ? r.ctype_end : r.ctype_end2) = *param;
  }
  return true;
}

}  // namespace

int fix_psurf_edge_curve(GCO_block_struct* block, const EDGE_CHECK_REC& edge, VERTEX_CHECK_REC* vertices,
                         void* curve, int type, int s) {
  const EDGE* e = brep_record<EDGE>(block, edge.edge_id, GCO_EDGE);
  if (!e || !vertices || !curve || edge.start_vertex < 0 || edge.end_vertex < 0) return -1;
  const int k = e->curvid;
  int old_kind = 0;
  if (!curve_slot(block, k, &old_kind)) return -1;
  if (fix_debug_flag)
    log_info("psurf edge curve %d fix, vertices %d %d start\n", k, e->vertid[0], e->vertid[1]);
  const bool closed = e->vertid[0] == e->vertid[1];
  double ps = 0, ds = 0, pe = 0, de = 0;
  if (!project_held_vertex(block, k, vertices[edge.start_vertex], curve, type, &ps, &ds)) return -1;
  if (closed) {
    pe = ps;
    de = ds;
  } else if (!project_held_vertex(block, k, vertices[edge.end_vertex], curve, type, &pe, &de)) {
    return -1;
  }
  const double far = 0.01 / model_unit_factor();
  if (ds > far || de > far) return -1;
  if (type == GCO_CONIC) {
    if (s > 0 && ps > pe) pe += kTwoPi;
    else if (s < 0 && pe > ps) pe -= kTwoPi;
    else if (closed && s > 0) pe += kTwoPi;
    else if (closed) ps += kTwoPi;  // swapped below: the turn runs forwards from the vertex
  }
  int is_closed = 0;
  double range[2] = {0, 0};
  if (type == GCO_PCURVE) {
    check_pcurve_closed(static_cast<PCURVE*>(curve), &is_closed, range);
    if (is_closed) {
      const double lo = range[0], hi = range[1], span = hi - lo, near = 0.05 * span;
      if (s > 0 && ps > pe) {
        if (std::fabs(pe - lo) < near) pe += span;
        else if (std::fabs(ps - hi) < near) ps -= span;
      } else if (s < 0 && pe > ps) {
        if (std::fabs(pe - hi) < near) pe -= span;
        else if (std::fabs(ps - lo) < near) ps += span;
      } else if (closed) {
        (s > 0 ? pe : ps) += span;
      }
    }
  }
  if (s < 0) std::swap(ps, pe);
  void* copy = nullptr;
  const double span = range[1] - range[0], slack = 1e-9 * span;
  if (is_closed && (std::min(ps, pe) < range[0] - slack || std::max(ps, pe) > range[1] + slack)) {
    // A range across the seam is cut from two turns of the curve joined.
    if (std::min(ps, pe) < range[0] - slack) {
      ps += span;
      pe += span;
    }
    auto* pc = static_cast<PCURVE*>(curve);
    PCURVE* doubled = nullptr;
    if (join_pcurves(pc, pc, &doubled) != 0 || !doubled) return -1;
    copy = doubled;
  } else if (copy_record_by_type(type, curve, &copy) != 0) {
    return -1;
  }
  if (!copy) return -1;
  // The copy is cut in the slot; on failure the old curve comes back.
  HEntity_definition& slot = block->gco_data[k];
  void* old = slot.entity;
  const int old_type = slot.header->entity_type;
  slot.entity = copy;
  slot.header->entity_type = type;
  if (set_gco_curve_range(block, k, ps, pe) != 0) {
    void* failed = slot.entity;
    free_generator_entity(type, &failed);
    slot.entity = old;
    slot.header->entity_type = old_type;
    return -1;
  }
  free_generator_entity(gco_dispatch_type(old_type), &old);
  if (s < 0) reverse_curve(&slot);
  if (fix_debug_flag)
    log_info("psurf edge curve %d fix, vertices %d %d complete\n", k, e->vertid[0], e->vertid[1]);
  return 0;
}
