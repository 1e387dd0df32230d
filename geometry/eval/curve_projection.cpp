// Point projection onto conics, strings and pcurves.
#include "geometry/eval/curve_projection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/pcurve_cache.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/pcurve_trim.h"
#include "math/vectors.h"

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double dist2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot3(d, d);
}
// (P - S) . T
double g_of(const double* p, const double* s, const double* t) {
  const double d[3] = {p[0] - s[0], p[1] - s[1], p[2] - s[2]};
  return dot3(d, t);
}

}  // namespace

void project_point_to_segment(const double* a, const double* b, const double* p, int dim,
                              double* foot, double* t, double* distance) {
  point_line_deviation(a, b, p, dim, foot, t, distance);
  if (*t < 0) {
    double d = 0;
    for (int k = 0; k < dim; ++k) {
      foot[k] = a[k];
      d += (p[k] - a[k]) * (p[k] - a[k]);
    }
    *distance = std::sqrt(d);
    *t = 0;
  } else if (*t > 1) {
    double d = 0;
    for (int k = 0; k < dim; ++k) {
      foot[k] = b[k];
      d += (p[k] - b[k]) * (p[k] - b[k]);
    }
    *distance = std::sqrt(d);
    *t = 1;
  }
}

// ---- arcs ------------------------------------------------------------------

int project_point_arc(const CONIC* c, const double P[3], double foot[3], double* param,
                      double* distance) {
  const double r = c->hmajor;
  const double e = (0.01 * r < 1e-6 && r > 0) ? 0.01 * r : 1e-6;
  const double x = P[0] * c->orient[0][0] + P[1] * c->orient[1][0] + P[2] * c->orient[2][0] -
                   c->vertex.x;
  const double y = P[0] * c->orient[0][1] + P[1] * c->orient[1][1] + P[2] * c->orient[2][1] -
                   c->vertex.y;
  const double a0 = c->start_angle, a1 = c->end_angle;
  const double alpha = (std::fabs(x) < e && std::fabs(y) < e) ? a0 : std::atan2(y, x);
  const double two_pi = 2 * M_PI;
  // The whole turns before the start angle, kept a real: an angle of any
  // size (or none) gives no int overflow.
  const double k = std::trunc(a0 / two_pi);
  double v = alpha - c->theta + two_pi * k;
  const double m = std::fabs(x * x + y * y - r * r);
  double w = 1e-6;
  if (m < 0.1 * r * r) {
    const double s = a1 - a0;
    w = s < M_PI / 2 ? 0.1 * M_PI : s < M_PI ? 0.2 * s : s < 1.5 * M_PI ? 0.1 * s
                                                         : s < 1.95 * M_PI ? 0.025 * s
                                                                           : 1e-6;
  }
  auto fits = [&](double value) { return a0 <= value + w && value - w <= a1; };
  double angle = alpha;
  bool found = fits(v);
  for (int i = 1; i <= 5 && !found; ++i) {
    if (fits(v + two_pi * i)) {
      v += two_pi * i;
      found = true;
    } else if (fits(v - two_pi * i)) {
      v -= two_pi * i;
      found = true;
    }
  }
  // The circle's foot lies off the arc on the far side of its centre: the
  // opposite point of the circle would be the farthest one, so the nearer
  // end of the arc is the foot.
  for (int j = 0; j <= 5 && !found; ++j) {
    if (fits(v + two_pi * j + M_PI) || fits(v - two_pi * j - M_PI)) found = true;
  }
  if (found && !fits(v)) {
    const double ends[2] = {a0, a1};
    double best = 0;
    for (int i = 0; i < 2; ++i) {
      const double u = ends[i] + c->theta;  // in the plane coordinates
      const double d = (x - r * std::cos(u)) * (x - r * std::cos(u)) +
                       (y - r * std::sin(u)) * (y - r * std::sin(u));
      if (i == 0 || d < best) {
        best = d;
        v = ends[i];
        angle = u;
      }
    }
  }
  if (!found) {
    if (m >= 0.01 * r * r) return -1;
    if (v < 0) v += two_pi;
  }
  const double local[3] = {c->vertex.x + r * std::cos(angle), c->vertex.y + r * std::sin(angle),
                           c->vertex.z};
  mat3_mul_point(&c->orient[0][0], local, foot);
  *param = v;
  *distance = point_distance(P, foot);
  return 0;
}

// ---- ellipses, hyperbolas, parabolas ----------------------------------------

namespace {

struct Conic_rules {
  double candidate_tol;  // |g| below which a sample counts as a foot
  double middle_tol;     // bracket and g sizes that ask for the midpoint
  double converged;      // movement of the point that ends the iteration
  bool iter_rules;       // the tolerance variant's end replacement
};

// What an ellipse does when the secant throws its estimate more than half a
// turn beyond the search range.
enum class Ellipse_restart { none, full_turn, partial };

int conic_iterate(const CONIC* c, const double P[3], double a0, double a1, const Conic_rules& rule,
                  Ellipse_restart restart, double foot[3], double* param, double* distance) {
  double t[9], rec[54];
  for (int j = 0; j <= 8; ++j) t[j] = a0 + j * (a1 - a0) / 8;
  if (eval_conic_points(c, 9, t, 0, rec) != 0) return -1;
  double g[9];
  for (int j = 0; j <= 8; ++j) g[j] = g_of(P, rec + 6 * j, rec + 6 * j + 3);
  int best = -1;
  double best_d = 1e9;
  auto try_interval = [&](int j) {  // samples j - 1 and j
    double f[3], s, d;
    project_point_to_segment(rec + 6 * (j - 1), rec + 6 * j, P, 3, f, &s, &d);
    if (d < best_d) {
      best_d = d;
      best = j;
    }
  };
  if (g[0] < rule.candidate_tol) try_interval(1);
  for (int j = 1; j <= 8; ++j) {
    if (g[j] * g[j - 1] < 0 || std::fabs(g[j]) < rule.candidate_tol) try_interval(j);
  }
  if (g[8] > -rule.candidate_tol) try_interval(8);
  if (best < 0) return -1;
  double lo = t[best - 1], hi = t[best];
  double d0 = g[best - 1], d1 = g[best];
  double L0 = d0 / dot3(rec + 6 * (best - 1) + 3, rec + 6 * (best - 1) + 3);
  double L1 = d1 / dot3(rec + 6 * best + 3, rec + 6 * best + 3);
  const bool hyperbola = c->type == 'h';
  auto secant = [&](bool clamp) {
    double r = L0 != L1 ? L0 / (L0 - L1) : 0.5;
    if (!std::isfinite(r)) r = 0.5;
    if (clamp) r = std::clamp(r, 0.05, 0.95);
    return lo + (hi - lo) * r;
  };
  double estimate = secant(true);
  double previous[3] = {rec[6 * (best - 1)], rec[6 * (best - 1) + 1], rec[6 * (best - 1) + 2]};
  for (int step = 0; step < 50; ++step) {
    double s[6];
    if (eval_conic_points(c, 1, &estimate, 0, s) != 0) return -1;
    if (point_distance(s, previous) < rule.converged) {
      std::copy(s, s + 3, foot);
      *param = estimate;
      *distance = point_distance(P, s);
      return 0;
    }
    std::copy(s, s + 3, previous);
    const double z = g_of(P, s, s + 3);
    const double zo = z / dot3(s + 3, s + 3);
    const bool upper = rule.iter_rules ? z * d0 < 0 : (d0 <= 0 || z * d0 < 0);
    if (upper) {
      hi = estimate;
      d1 = z;
      L1 = zo;
    } else {
      lo = estimate;
      d0 = z;
      L0 = zo;
    }
    if ((std::fabs(d0) < rule.middle_tol && std::fabs(d1) < rule.middle_tol) ||
        (hi - lo < rule.middle_tol && std::fabs(L0 - L1) < rule.middle_tol)) {
      estimate = (lo + hi) / 2;
    } else {
      estimate = secant(hyperbola && step < 10);
    }
    if (restart != Ellipse_restart::none && (estimate < a0 - 3.14 || estimate > a1 + 3.14)) {
      if (restart == Ellipse_restart::partial) {
        // Solved again over the whole turn centred on the range.
        const double m = (c->start_angle + c->end_angle) / 2;
        return conic_iterate(c, P, m - M_PI, m + M_PI, rule, Ellipse_restart::full_turn, foot,
                             param, distance);
      }
      if (d0 < 0) {
        estimate = lo - M_PI / 2;  // the foot lies behind the bracket
      } else if (d1 < 0) {
        estimate = hi + M_PI / 2;
      }
    }
  }
  return -1;  // no convergence: no foot to report
}

// The iteration on a conic short of a full turn may settle where g vanishes
// but the distance is greatest, or wander far along the curve: an end of the
// range nearer than that foot is the foot. (A partial ellipse solved over its
// whole turn keeps its foot off the range when that is nearer than both ends.)
void nearest_of_foot_and_ends(const CONIC* c, const double P[3], double foot[3], double* param,
                              double* distance) {
  double best = *distance;
  for (const double t : {c->start_angle, c->end_angle}) {
    double s[6];
    if (eval_conic_points(c, 1, &t, 0, s) != 0) continue;
    const double d = point_distance(P, s);
    if (d < best) {
      best = d;
      std::copy(s, s + 3, foot);
      *param = t;
      *distance = d;
    }
  }
}

bool full_turn(const CONIC* c) {
  return c->type == 'e' && c->end_angle - c->start_angle >= 2 * M_PI - 1e-5;
}

}  // namespace

int project_point_to_conic(const CONIC* c, const double P[3], double foot[3], double* param,
                           double* distance) {
  if (!c || (c->type != 'e' && c->type != 'h' && c->type != 'p')) return -1;
  double a = c->start_angle, b = c->end_angle;
  const double half_pi = M_PI / 2;
  if (c->type == 'h') {
    if (a > -half_pi && a < half_pi && b > -half_pi && b < half_pi) {
      const double d = 0.05 * (b - a);
      a = a - d > -half_pi ? a - d / 2 : (a - half_pi) / 2;
    }
  } else if (a + 6.28 > b + 0.05 * (b - a)) {
    const double w = 0.025 * (b - a);
    a -= w;
    b += w;
  }
  const Conic_rules rule{1e-6 * c->hmajor, 1e-6, 1e-8, false};
  Ellipse_restart restart = Ellipse_restart::none;
  if (c->type == 'e') {
    restart = std::fabs(c->end_angle - c->start_angle - 2 * M_PI) < 1e-5
                  ? Ellipse_restart::full_turn
                  : Ellipse_restart::partial;
  }
  if (conic_iterate(c, P, a, b, rule, restart, foot, param, distance) != 0) return -1;
  if (!full_turn(c)) nearest_of_foot_and_ends(c, P, foot, param, distance);
  return 0;
}

int project_point_to_conic_iter(const CONIC* c, const double P[3], double tol, double foot[3],
                                double* param, double* distance) {
  if (!c || (c->type != 'e' && c->type != 'h' && c->type != 'p')) return -1;
  double a = c->start_angle, b = c->end_angle;
  const double margin = c->type == 'h' ? 0.001 * (b - a) : 0.05 * (b - a);
  if (a + 6.28 > b + margin) {
    a -= margin / 2;
    b += margin / 2;
  }
  const Conic_rules rule{tol * c->hmajor, tol, 0.01 * tol, true};
  if (conic_iterate(c, P, a, b, rule, Ellipse_restart::none, foot, param, distance) != 0)
    return -1;
  if (!full_turn(c)) nearest_of_foot_and_ends(c, P, foot, param, distance);
  return 0;
}

int project_point_to_conic_near(const CONIC* c, const double P[3], double tol, double foot[3],
                                double* param, double* distance) {
  if (!c) return -1;
  if (c->type == 'a') return project_point_arc(c, P, foot, param, distance);
  return project_point_to_conic_iter(c, P, tol, foot, param, distance);
}

int project_point_to_conic_form(const CONIC* c, const double P[3], double foot[3], double* param,
                                double* distance) {
  if (!c) return -1;
  if (c->type == 'a') return project_point_arc(c, P, foot, param, distance);
  return project_point_to_conic(c, P, foot, param, distance);
}

// ---- strings ---------------------------------------------------------------

int project_point_to_string(const STRING* s, const double P[3], double foot[3], double* param,
                            double* distance) {
  if (!s || s->nsections < 1 || !s->sections) return -1;
  double best = 1e10;
  bool found = false;
  int k = 0;
  for (int sec = 0; sec < s->nsections; ++sec) {
    const STRING_SECTION& section = s->sections[sec];
    if (section.npoints < 2 || !section.points) continue;
    double previous = 0.0;
    bool has_previous = false;
    for (int i = 0; i + 1 < section.npoints; ++i, ++k) {
      const double A[3] = {section.points[i].x, section.points[i].y, section.points[i].z};
      const double B[3] = {section.points[i + 1].x, section.points[i + 1].y,
                           section.points[i + 1].z};
      double f[3], t, e;
      point_line_deviation(A, B, P, 3, f, &t, &e);
      const double line_t = t;
      const bool single = s->nsections == 1;
      const bool beyond_ends = single && ((t < 0 && i == 0) || (t > 1 && i == section.npoints - 2));
      const bool corner = t < 0 && has_previous && previous > 0 && !beyond_ends;
      if (corner) {
        // In the corner outside two segments the foot is their common
        // point, not a point on the extension of this segment.
        std::copy(A, A + 3, f);
        t = 0;
        e = point_distance(P, A);
      }
      if (e < best) {
        const bool accept = (t >= 0 && t <= 1) || corner || beyond_ends;
        if (accept) {
          best = e;
          std::copy(f, f + 3, foot);
          *param = k + t;
          *distance = e;
          found = true;
        }
      }
      previous = line_t;
      has_previous = true;
    }
  }
  return found ? 0 : -1;
}

// ---- pcurves ---------------------------------------------------------------

namespace {

// Point and derivative of the pcurve at t (origin included), by its form.
bool eval_at(PCURVE* c, double t, double out[6]) {
  return eval_pcurve_points(c, 1, &t, 0, out) == 0;
}

// The samples of a curve's cache.  Of a partial cache, a sample's point
// is put in by need(i) before it is first read.
struct Cache_view {
  int n;
  const double* t;
  const double* rec;
  Pcurve_partial_cache* partial;
  Cache_view(PCURVE* c, Pcurve_partial_cache* p)
      : n(c->cache->nsamples), t(c->cache->sample_params), rec(c->cache->sample_points), partial(p) {}
  const double* S(int i) const { return rec + 6 * i; }
  const double* T(int i) const { return rec + 6 * i + 3; }
  // With `alone`, sample i only (else the missing ones of its interval).
  void need(int i, bool alone = false) const {
    if (partial && !partial->ready[i]) fill_partial_pcurve_sample(partial, i, alone);
  }
};

// Whether the sample tangents of span k meet at a corner farther from the
// span's chord than `limit`.
bool corner_beyond(const Cache_view& v, int k, double limit) {
  double t1, t2, q[3];
  if (intersect_lines_3d(v.S(k - 1), v.T(k - 1), v.S(k), v.T(k), &t1, &t2, q) != 1) return false;
  double f[3], s, d;
  point_line_deviation(v.S(k - 1), v.S(k), q, 3, f, &s, &d);
  return d > limit;
}

bool pcurve_closed_untrimmed(PCURVE* c) {
  const short flag = c->trim_flag;
  const double e0 = c->extents[0], e1 = c->extents[1];
  c->trim_flag = 0;
  int closed = 0;
  double range[2];
  check_pcurve_closed(c, &closed, range);
  c->trim_flag = flag;
  c->extents[0] = e0;
  c->extents[1] = e1;
  return closed == 1;
}

}  // namespace

namespace {

int refine_in_span(PCURVE* c, const Cache_view& v, const double P[3], int k, double foot[3],
                   double* param, double* distance) {
  double a = v.t[k - 1], b = v.t[k];
  const double I0 = dot3(v.T(k - 1), v.T(k - 1)), I1 = dot3(v.T(k), v.T(k));
  double F = g_of(P, v.S(k - 1), v.T(k - 1)), G = F / I0;
  double E = g_of(P, v.S(k), v.T(k)), H = E / I1;
  const bool tenfold = I0 > 10 * I1 || I1 > 10 * I0;
  if (tenfold) {
    const double probe = b - 0.001 * (b - a);
    double s[6];
    if (!eval_at(c, probe, s)) return -1;
    const double dot = g_of(P, s, s + 3);
    if (dot < 0) {
      b = probe;
      E = dot;
      H = dot / dot3(s + 3, s + 3);
    }
  }
  double t = E >= 0 ? a + G : F <= 0 ? b + H : tenfold ? (a + b) / 2 : a + (b - a) * G / (G - H);
  const double q2 = *distance * *distance;
  double N = 0, at_t = t, point[3] = {0, 0, 0};
  bool small = false;
  for (int iteration = 1;; ++iteration) {
    double s[6];
    if (!eval_at(c, t, s)) return -1;
    N = dist2(P, s);
    std::copy(s, s + 3, point);
    at_t = t;
    const double O = g_of(P, s, s + 3), Po = O / dot3(s + 3, s + 3);
    double next;
    if (E * F < 0) {
      if (O * F < 0) {
        b = t;
        E = O;
        H = Po;
      } else {
        a = t;
        F = O;
        G = Po;
      }
      next = a + (b - a) * G / (G - H);
    } else if (F > 0 && O < 0) {
      b = t;
      E = O;
      H = Po;
      next = a + (b - a) * G / (G - H);
    } else if (F <= 0 && O > 0) {
      a = t;
      F = O;
      G = Po;
      next = t + Po;
    } else {
      next = t + Po;
    }
    if (iteration <= 2 && N < 0.01 * q2) small = true;
    if (iteration >= 4 || (small && iteration >= 2)) break;
    if (!std::isfinite(next)) break;
    t = next;
  }
  if (N > q2) return 0;
  std::copy(point, point + 3, foot);
  *distance = std::sqrt(N);
  *param = at_t;  // the parameter of the foot itself
  return 0;
}

// Whether every point of the box lies farther from P than `limit`, with
// room for the rounding of the distances the search computes.
bool box_beyond(const double P[3], const double box[6], double limit) {
  double sum = 0, size = 0;
  for (int k = 0; k < 3; ++k) {
    const double d = P[k] < box[k] ? box[k] - P[k] : P[k] > box[3 + k] ? P[k] - box[3 + k] : 0;
    sum += d * d;
    size = std::max({size, std::fabs(P[k]), std::fabs(box[k]), std::fabs(box[3 + k])});
  }
  const double d = std::sqrt(sum);
  return d > limit + 1e-9 * (1 + size + d);
}

// The span search on the cache's samples.  On a partial cache, once the
// best squared distance is at most 0.01 (when no refinement in a span can
// happen any more), an interval whose poles' box lies beyond the best
// distance, the tolerance and 1e-3 is passed over: none of its samples
// could end the search or give a nearer foot, and the sign of g at its
// last sample (a knot sample) carries on as the full walk would carry it.
int spans_search(PCURVE* c, Pcurve_partial_cache* partial, const double P[3], double x,
                 double foot[3], double* param, double* distance, int* span) {
  const Cache_view v(c, partial);
  const int n = v.n;
  const int m = n > 9 ? n / 5 : 1;
  double length = 0;
  int last = 0;
  for (int i = m; i < n; i += m) {
    v.need(i, true);
    length += point_distance(v.S(i), v.S(last));
    last = i;
  }
  if (last < n - 1) length += point_distance(v.S(n - 1), v.S(last));
  const double A = 0.01 * x * length * length;
  auto along_tangent = [&](int i, double f, double guard_size, double guard_ref, double* out_foot,
                           double* out_param) {
    double I = dot3(v.T(i), v.T(i));
    if (std::fabs(I) < guard_size && std::fabs(I) <= guard_ref) {
      I = 1;
      f = 0;
    }
    for (int k = 0; k < 3; ++k) out_foot[k] = v.S(i)[k] + f / I * v.T(i)[k];
    *out_param = v.t[i] + f / I;
  };

  double best_d = 1e9, best_foot[3] = {0, 0, 0}, best_param = 0;
  int L = -1;
  double F = g_of(P, v.S(0), v.T(0));
  if (F < x) {
    const double d0 = dist2(P, v.S(0));
    if (d0 < x * x || (F < 0 && d0 < 1e-6 && d0 < A)) {
      along_tangent(0, F, 1e-6, std::fabs(F), foot, param);
      *distance = point_distance(P, foot);
      *span = 0;
      if (F < 0 && pcurve_closed_untrimmed(c)) {
        const double e = dist2(P, v.S(n - 1));
        if (e < 1e-6) {
          const double L2 = g_of(P, v.S(n - 1), v.T(n - 1));
          if (L2 <= 0 || d0 > e) {
            along_tangent(n - 1, L2, 1e-6, std::fabs(L2), foot, param);
            *distance = point_distance(P, foot);
            *span = n;
          }
        }
      }
      return 0;
    }
    best_d = d0;
    std::copy(v.S(0), v.S(0) + 3, best_foot);
    best_param = v.t[0];
    L = 1;
  }
  int refinements = 0;
  for (int i = 1; i < n; ++i) {
    if (partial && best_d <= 0.01 && partial->next_knot[i - 1] > i) {
      const int end = partial->next_knot[i - 1];
      double box[6];
      const double limit = std::max({std::sqrt(best_d), x, end == n - 1 ? 1e-3 : 0.0});
      if (partial_pcurve_interval_box(*partial, i - 1, box) && box_beyond(P, box, limit)) {
        double f = g_of(P, v.S(end), v.T(end));
        if (std::fabs(f) < x && end < n - 1) f = x;
        F = f;
        i = end;
        continue;
      }
    }
    v.need(i);
    double f = g_of(P, v.S(i), v.T(i));
    if (std::fabs(f) < x) {
      const double di = dist2(P, v.S(i));
      if (di < x * x || (i == n - 1 && f > 0 && di < 1e-6 && di < A)) {
        along_tangent(i, f, 1e-10, 1e-4 * std::fabs(F), foot, param);
        *distance = point_distance(P, foot);
        *span = n;
        if (i < n - 1) {
          // An inner sample may sit on a corner (a degree-1 curve, a knot of
          // full multiplicity), where its tangent leaves the curve: the foot
          // is the curve's point at the corrected parameter, or the sample
          // itself when that is nearer.
          double s[6];
          const bool evaluated = eval_at(c, *param, s);
          const double ds = evaluated ? point_distance(P, s) : 0;
          if (evaluated && ds <= std::sqrt(di)) {
            std::copy(s, s + 3, foot);
            *distance = ds;
          } else {
            std::copy(v.S(i), v.S(i) + 3, foot);
            *param = v.t[i];
            *distance = std::sqrt(di);
          }
        }
        return 0;
      }
      if (F > 0) {
        double cf[3], t, e;
        project_point_to_segment(v.S(i - 1), v.S(i), P, 3, cf, &t, &e);
        if (e * e < best_d) {
          best_d = e * e;
          std::copy(cf, cf + 3, best_foot);
          best_param = v.t[i - 1] + t * (v.t[i] - v.t[i - 1]);
          L = i;
        }
      }
      if (i < n - 1) f = x;
    } else {
      double chord[3] = {v.S(i)[0] - v.S(i - 1)[0], v.S(i)[1] - v.S(i - 1)[1],
                         v.S(i)[2] - v.S(i - 1)[2]};
      double to_p[3] = {P[0] - v.S(i - 1)[0], P[1] - v.S(i - 1)[1], P[2] - v.S(i - 1)[2]};
      const double O = dot3(chord, to_p);
      double back[3] = {-chord[0], -chord[1], -chord[2]};
      double from_end[3] = {P[0] - v.S(i)[0], P[1] - v.S(i)[1], P[2] - v.S(i)[2]};
      const double B = dot3(back, from_end);
      if ((F > 0 && f < 0) || (O > 0 && B > 0)) {
        double cf[3], t, e;
        project_point_to_segment(v.S(i - 1), v.S(i), P, 3, cf, &t, &e);
        double cand_param = v.t[i - 1] + t * (v.t[i] - v.t[i - 1]);
        double frac = t;
        if (refinements >= 1 && t >= 0 && t <= 1 && f * F < 0 && best_d > 0.01) {
          if (refinements == 1 && L >= 1 && corner_beyond(v, L, std::sqrt(best_d))) {
            double q = std::sqrt(best_d);
            if (refine_in_span(c, v, P, L, best_foot, &best_param, &q) != 0) return -1;
            best_d = q * q;
            refinements = 2;
          }
          if (corner_beyond(v, i, e)) {
            double q = e;
            if (refine_in_span(c, v, P, i, cf, &cand_param, &q) != 0) return -1;
            e = q;
            frac = (cand_param - v.t[i - 1]) / (v.t[i] - v.t[i - 1]);
          }
        }
        if (e * e < best_d && ((frac >= 0 && frac <= 1) || L == -1)) {
          best_d = e * e;
          std::copy(cf, cf + 3, best_foot);
          best_param = cand_param;
          L = i;
        }
        refinements = (F > 0 && f < 0) ? refinements + 1 : 0;
      }
    }
    F = f;
  }
  const double h = F;
  if (h > -x) {
    const double dn = dist2(P, v.S(n - 1));
    if (dn < 1e-6 && dn < best_d) {
      along_tangent(n - 1, h, 1e-10, 1e-4 * std::fabs(h), foot, param);
      *distance = point_distance(P, foot);
      *span = n;
      return 0;
    }
    if (dn >= 1e-6 && dn < best_d) {
      std::copy(v.S(n - 1), v.S(n - 1) + 3, foot);
      *param = v.t[n - 1];
      *distance = std::sqrt(dn);
      *span = n - 1;
      return 0;
    }
  }
  if (L == -1) {
    const double d0 = dist2(P, v.S(0)), dn = dist2(P, v.S(n - 1));
    if (d0 < 1e-6 && d0 < dn) {
      std::copy(v.S(0), v.S(0) + 3, foot);
      *param = v.t[0];
      *distance = std::sqrt(d0);
      *span = 0;
    } else if (dn < 1e-6 && dn < d0) {
      std::copy(v.S(n - 1), v.S(n - 1) + 3, foot);
      *param = v.t[n - 1];
      *distance = std::sqrt(dn);
      *span = n;
    } else {
      *span = -1;
    }
    return 0;
  }
  std::copy(best_foot, best_foot + 3, foot);
  *param = best_param;
  *distance = std::sqrt(best_d);
  *span = L;
  return 0;
}

}  // namespace

int refine_pcurve_projection_in_span(PCURVE* c, const double P[3], int k, double foot[3],
                                     double* param, double* distance) {
  if (!c || !c->cache || k < 1 || k >= c->cache->nsamples) return -1;
  return refine_in_span(c, Cache_view(c, nullptr), P, k, foot, param, distance);
}

int project_point_to_pcurve_spans(PCURVE* c, const double P[3], double x, double foot[3],
                                  double* param, double* distance, int* span) {
  if (!c) return -1;
  if (!c->cache && build_pcurve_cache(c) != 0) return -1;
  if (!c->cache || c->cache->nsamples < 2) return -1;
  return spans_search(c, nullptr, P, x, foot, param, distance, span);
}

void wrap_param_into_trim_range(PCURVE* c, double* t) {
  if (!c || c->trim_flag == 0) return;
  const double s0 = c->extents[0], s1 = c->extents[1];
  if (*t >= s0) return;
  const short flag = c->trim_flag;
  c->trim_flag = 0;
  int closed = 0;
  double range[2] = {0, 0};
  check_pcurve_closed(c, &closed, range);
  c->trim_flag = flag;
  c->extents[0] = s0;
  c->extents[1] = s1;
  const double margin = 1e-4 * (s1 - s0);
  if (closed != 1 || !(*t < s0 - margin)) return;
  const double shifted = *t + (range[1] - range[0]);
  if (shifted >= s0 - margin && shifted <= s1 + margin) *t = shifted;
}

namespace {

// One end of a bracket on the foot: parameter, g and |D|^2 there.
struct Foot_end {
  double t = 0, g = 0, d2 = 1;
  double h() const { return g / d2; }
};

bool eval_end(PCURVE* c, const double P[3], double t, Foot_end* e, double s[6]) {
  if (!eval_at(c, t, s)) return false;
  e->t = t;
  e->g = g_of(P, s, s + 3);
  e->d2 = dot3(s + 3, s + 3);
  return true;
}

// A short Newton search from one end of a bracket whose tangents turn by
// more than a right angle: the last points seen on either side of the
// foot, and the final point with the movement of its last step.
struct Newton_search {
  bool positive_seen = false, negative_seen = false;
  Foot_end positive, negative;
  Foot_end last;
  double point[3] = {0, 0, 0};
  double moved = 1e300;

  void record(const Foot_end& e) {
    if (e.g > 0) {
      positive = e;
      positive_seen = true;
    } else if (e.g < 0) {
      negative = e;
      negative_seen = true;
    }
  }

  void run(PCURVE* c, const double P[3], double x, double first, double last_param,
           const Foot_end& from, const double* rec) {
    last = from;
    std::copy(rec, rec + 3, point);
    record(from);
    for (int k = 0; k < 20 && last.d2 > 0; ++k) {
      Foot_end next;
      double s[6];
      // A step off the curve's range, or one the basis cannot evaluate,
      // ends the search; what it has seen still narrows the bracket.
      const double t = last.t + last.h();
      if (!(t >= first && t <= last_param) || !eval_end(c, P, t, &next, s)) {
        moved = 1e300;
        break;
      }
      moved = point_distance(s, point);
      std::copy(s, s + 3, point);
      last = next;
      record(next);
      if (moved < 0.01 * x) break;
    }
    if ((!positive_seen || !negative_seen) && last.d2 > 0) {
      Foot_end far;
      double s[6];
      const double t = last.t + 5 * last.h();
      if (t >= first && t <= last_param && eval_end(c, P, t, &far, s)) {
        if ((far.g > 0 && !positive_seen) || (far.g < 0 && !negative_seen)) record(far);
      }
    }
  }
};

}  // namespace

namespace {

// project_point_to_pcurve_near on the curve's cache (partial or whole).
int near_search(PCURVE* c, Pcurve_partial_cache* partial, const double P[3], double x,
                double foot[3], double* param, double* distance) {
  int a = 0;
  double coarse_distance = 1e300;  // unknown until the span search finds a foot
  if (spans_search(c, partial, P, x, foot, param, &coarse_distance, &a) != 0) return -1;
  *distance = coarse_distance;
  const Cache_view v(c, partial);
  const int n = v.n;
  auto finish = [&]() {
    wrap_param_into_trim_range(c, param);
    return 0;
  };
  auto settle = [&](double t, const double* s) {
    std::copy(s, s + 3, foot);
    *param = t;
    *distance = point_distance(P, s);
    return finish();
  };
  if (a == 0 || a == n) return finish();
  double lo = 0, hi = 0;
  if (a < 0) {
    if (point_distance(P, v.S(0)) < 0.001) return settle(v.t[0], v.S(0));
    if (point_distance(P, v.S(n - 1)) < 0.001) return settle(v.t[n - 1], v.S(n - 1));
    // Finer samples: every cache interval in `degree` parts.
    const int parts = std::max<int>(c->degree, 1);
    double best = coarse_distance;
    bool found = false;
    for (int i = 0; i < n; ++i) v.need(i);
    for (int i = 0; i + 1 < n; ++i) {
      double prev[6];
      std::copy(v.S(i), v.S(i) + 6, prev);
      double prev_t = v.t[i];
      for (int j = 1; j <= parts; ++j) {
        const double t = v.t[i] + (v.t[i + 1] - v.t[i]) * j / parts;
        double s[6];
        if (!eval_at(c, t, s)) return -1;
        if (g_of(P, prev, prev + 3) * g_of(P, s, s + 3) < 0) {
          double cf[3], u, e;
          project_point_to_segment(prev, s, P, 3, cf, &u, &e);
          if (e < best) {
            best = e;
            lo = prev_t;
            hi = t;
            found = true;
          }
        }
        std::copy(s, s + 6, prev);
        prev_t = t;
      }
    }
    if (!found) return -1;
    *param = (lo + hi) / 2;
  } else {
    lo = v.t[a - 1];
    hi = v.t[a];
  }
  Foot_end L, H;
  double lo_rec[6], hi_rec[6];
  if (!eval_end(c, P, lo, &L, lo_rec) || !eval_end(c, P, hi, &H, hi_rec)) return -1;

  // A tangent turning by more than a right angle (a cusp, a sharp bend):
  // a Newton search from each end settles the foot or narrows the bracket.
  if (dot3(lo_rec + 3, hi_rec + 3) < 0) {
    Newton_search from_lo, from_hi;
    from_lo.run(c, P, x, v.t[0], v.t[n - 1], L, lo_rec);
    from_hi.run(c, P, x, v.t[0], v.t[n - 1], H, hi_rec);
    const Newton_search& s = from_hi.moved < from_lo.moved ? from_hi : from_lo;
    if (s.moved * s.moved < 0.001 * x * x) {
      std::copy(s.point, s.point + 3, foot);
      *param = s.last.t;
      *distance = point_distance(P, s.point);
      return finish();
    }
    // A search that left the curve says nothing about this bracket.
    if (s.moved < 1e300) {
      if (s.positive_seen) L = s.positive;
      if (s.negative_seen) H = s.negative;
      if (L.t > H.t) std::swap(L, H);
    }
  }

  // The foot beyond the bracket: look along the samples, then step out.
  if (L.g > 0 && H.g > 0) {
    int i = a >= 1 ? a + 1 : 1;
    while (i < n && v.t[i] <= H.t) ++i;
    for (; i < n; ++i) {
      v.need(i);
      if (g_of(P, v.S(i), v.T(i)) < 0) {
        if (!eval_end(c, P, v.t[i - 1], &L, lo_rec) || !eval_end(c, P, v.t[i], &H, hi_rec))
          return -1;
        break;
      }
    }
  } else if (L.g < 0 && H.g < 0 && a >= 2) {
    for (int i = a - 1; i >= 1; --i) {
      v.need(i - 1);
      if (g_of(P, v.S(i - 1), v.T(i - 1)) > 0) {
        if (!eval_end(c, P, v.t[i - 1], &L, lo_rec) || !eval_end(c, P, v.t[i], &H, hi_rec))
          return -1;
        break;
      }
    }
  }
  const double R = v.t[n - 1] - v.t[0];
  for (int j = 0; j < 50 && L.g * H.g > 0; ++j) {
    const double M = std::min(R / 4, H.t - L.t);
    const double step = j < 2 ? 0.1 * M : j < 4 ? 0.2 * M : j < 6 ? 0.1 * R : j < 8 ? R / 4
                                                                      : j < 20 ? R / 2 : R;
    if (L.g > 0) {  // the foot lies ahead of both ends
      L = H;
      std::copy(hi_rec, hi_rec + 6, lo_rec);
      if (!eval_end(c, P, H.t + step, &H, hi_rec)) return -1;
    } else {
      H = L;
      std::copy(lo_rec, lo_rec + 6, hi_rec);
      if (!eval_end(c, P, L.t - step, &L, lo_rec)) return -1;
    }
  }
  if (L.g == 0) return settle(L.t, lo_rec);
  if (H.g == 0) return settle(H.t, hi_rec);
  if (L.g * H.g > 0) return -1;  // no bracket

  // The start: the coarse parameter, inside the bracket (widened once on
  // the side where it lies when it can be, else pulled just inside).
  double t;
  if (std::fabs(L.g) < x && std::fabs(H.g) < x) {
    t = (L.t + H.t) / 2;
  } else {
    t = *param;
    if (t < L.t) {
      int i = n - 1;
      while (i >= 0 && v.t[i] >= L.t) --i;
      const double wider = i >= 0 ? (L.t + v.t[i]) / 2 : L.t - 0.2 * R;
      Foot_end e;
      double s[6];
      if (eval_end(c, P, wider, &e, s) && e.g * L.g > 0) {
        L = e;
        std::copy(s, s + 6, lo_rec);
      }
      if (t < L.t) t = 0.99 * L.t + 0.01 * H.t;
    } else if (t > H.t) {
      int i = 0;
      while (i < n && v.t[i] <= H.t) ++i;
      const double wider = i < n ? (H.t + v.t[i]) / 2 : H.t + 0.2 * R;
      Foot_end e;
      double s[6];
      if (eval_end(c, P, wider, &e, s) && e.g * H.g > 0) {
        H = e;
        std::copy(s, s + 6, hi_rec);
      }
      if (t > H.t) t = 0.01 * L.t + 0.99 * H.t;
    }
  }

  // The safeguarded iteration: Newton inside the bracket, the secant in
  // h = g / |D|^2 when Newton leaves it, with damping against an end that
  // never moves.
  const int m_knots = c->npoints + c->degree - 1;
  const double knot_range = c->knots ? c->knots[m_knots - 1] - c->knots[0] : R;
  double previous[3] = {0, 0, 0};
  int same_end = 0, last_end = 0;  // last_end: 1 upper, -1 lower
  bool newton = true;
  bool lo_start = true, hi_start = true;  // the ends still at their starting values
  double previous_g = 0;
  for (int step = 1; step <= 50; ++step) {
    double s[6];
    Foot_end e;
    if (!eval_end(c, P, t, &e, s)) return -1;
    const double h = e.h();
    const double moved = point_distance(s, previous);
    std::copy(s, s + 3, previous);
    const double width = H.t - L.t;
    if (e.g == 0 ||
        (step >= 2 && moved < 0.01 * x && (std::fabs(h) < 0.1 * x || width < 1e-7 * knot_range)) ||
        (step > 45 && width < 1e-7 * knot_range)) {
      return settle(t, s);
    }
    // Which end the estimate replaces (the sign change always stays inside).
    const bool upper = e.g * L.g < 0 || (H.g > 0 && e.g > 0 && H.g > e.g);
    if (upper) {
      H = e;
      hi_start = false;
    } else {
      L = e;
      lo_start = false;
    }
    const int end = upper ? 1 : -1;
    same_end = end == last_end ? same_end + 1 : 1;
    last_end = end;

    const double mid = (L.t + H.t) / 2;
    const double hl = L.h(), hh = H.h();
    double secant = hl != hh ? L.t + (H.t - L.t) * hl / (hl - hh) : mid;
    double next;
    if ((std::fabs(L.g) < x && std::fabs(H.g) < x) ||
        (H.t - L.t < x && std::fabs(hl - hh) < x)) {
      if (hl > 0 && hh < 0 && hl - hh > 1e-4 * x) {
        next = secant;
        const bool lopsided = hl > -10 * hh || hl < -0.1 * hh;
        if (lopsided && step == 5) next = 0.95 * secant + 0.025 * (L.t + H.t);
        if (lopsided && step >= 11) next = 0.75 * secant + 0.125 * (L.t + H.t);
      } else {
        next = mid;
      }
    } else {
      double newton_estimate = t + h;
      if (step == 1 && std::fabs(h) > x) {
        newton_estimate = 0.99 * newton_estimate + 0.005 * (L.t + H.t);
        secant = 0.99 * secant + 0.005 * (L.t + H.t);
      }
      if (!(newton_estimate > L.t && newton_estimate < H.t)) newton = false;
      // Newton jumping from side to side without halving g (the point near
      // the centre of curvature) converges too slowly: the secant takes over.
      if (step >= 2 && e.g * previous_g < 0 && std::fabs(e.g) > 0.5 * std::fabs(previous_g))
        newton = false;
      next = newton ? newton_estimate : secant;
    }
    // An end replaced three times in a row: Newton from it when that
    // reaches past the estimate, else 10 % of the way to the other end.
    if (same_end >= 3) {
      const Foot_end& from = upper ? H : L;
      const double other = upper ? L.t : H.t;
      const double from_newton = from.t + from.h();
      if ((from_newton - next) * (other - from_newton) > 0) {
        next = from_newton;
      } else {
        next += 0.1 * (other - next);
      }
    }
    // An end that has never moved is pulled just inside once.
    if (step >= 16) {
      Foot_end pulled;
      double r[6];
      if (lo_start && next > (L.t + H.t) / 2) {
        if (!eval_end(c, P, 0.99 * L.t + 0.01 * H.t, &pulled, r)) return -1;
        lo_start = false;
        if (pulled.g * L.g > 0) {
          L = pulled;
        } else {
          H = pulled;  // the foot lies in the sliver
          next = (L.t + H.t) / 2;
        }
      } else if (hi_start && next < (L.t + H.t) / 2) {
        if (!eval_end(c, P, 0.01 * L.t + 0.99 * H.t, &pulled, r)) return -1;
        hi_start = false;
        if (pulled.g * H.g > 0) {
          H = pulled;
        } else {
          L = pulled;
          next = (L.t + H.t) / 2;
        }
      }
    }
    // Late and lopsided: a probe on the far side of the bracket.
    if (step >= 31) {
      const double w = H.t - L.t;
      const bool near_hi = next > L.t + 0.85 * w, near_lo = next < H.t - 0.85 * w;
      if (near_hi || near_lo) {
        Foot_end probe, ahead;
        double r[6];
        if (!eval_end(c, P, near_hi ? 0.8 * L.t + 0.2 * H.t : 0.2 * L.t + 0.8 * H.t, &probe, r) ||
            !eval_end(c, P, next, &ahead, r))
          return -1;
        if (probe.g * ahead.g < 0) {
          // The foot lies between the probe and the estimate: the probe
          // takes the place of the end of its own sign.
          if (probe.g * L.g > 0) {
            L = probe;
          } else {
            H = probe;
          }
          next = (L.t + H.t) / 2;
        } else if (same_end > 5 && last_end == (near_hi ? 1 : -1)) {
          next = (L.t + H.t) / 2;
        }
      }
    }
    if (!std::isfinite(next) || !(next > std::min(L.t, H.t) && next < std::max(L.t, H.t)))
      next = (L.t + H.t) / 2;
    previous_g = e.g;
    t = next;
  }
  return -1;
}

}  // namespace

int project_point_to_pcurve_near(PCURVE* c, const double P[3], double x, double foot[3],
                                 double* param, double* distance) {
  if (!c) return -1;
  if (!c->cache && build_pcurve_cache(c) != 0) return -1;
  if (!c->cache || c->cache->nsamples < 2) return -1;
  return near_search(c, nullptr, P, x, foot, param, distance);
}

int project_point_to_new_pcurve_near(PCURVE* c, const double P[3], double x, double foot[3],
                                     double* param, double* distance) {
  if (!c) return -1;
  thread_local Pcurve_partial_cache partial;
  if (build_partial_pcurve_cache(c, &partial) != 0 || c->cache->nsamples < 2) {
    free_pcurve_cache(&c->cache);
    return -1;
  }
  int rc = near_search(c, &partial, P, x, foot, param, distance);
  partial.curve = nullptr;
  if (partial.failed) {
    // A sum the whole cache would have failed on: it keeps only the knot
    // samples, and the search runs again on them.
    free_pcurve_cache(&c->cache);
    rc = project_point_to_pcurve_near(c, P, x, foot, param, distance);
  }
  free_pcurve_cache(&c->cache);
  return rc;
}

int project_point_to_pcurve(PCURVE* c, const double P[3], double foot[3], double* param,
                            double* distance) {
  return project_point_to_pcurve_near(c, P, 1e-6, foot, param, distance);
}

int project_point_to_curve(void* curve, int type, const double P[3], double foot[3],
                           double* param, double* distance) {
  if (!curve) return -1;
  switch (type) {
    case GCO_CONIC:
      return project_point_to_conic_form(static_cast<const CONIC*>(curve), P, foot, param,
                                         distance) == 0 ? 0 : -1;
    case GCO_STRING:
      return project_point_to_string(static_cast<const STRING*>(curve), P, foot, param, distance);
    case GCO_PCURVE:
      return project_point_to_pcurve(static_cast<PCURVE*>(curve), P, foot, param, distance);
    default:
      return -1;
  }
}

int project_point_to_curve_near(void* curve, int type, const double P[3], double tol,
                                double foot[3], double* param, double* distance) {
  if (!curve) return -1;
  switch (type) {
    case GCO_CONIC:
      return project_point_to_conic_near(static_cast<const CONIC*>(curve), P, tol, foot, param,
                                         distance) == 0 ? 0 : -1;
    case GCO_STRING:
      return project_point_to_string(static_cast<const STRING*>(curve), P, foot, param, distance);
    case GCO_PCURVE:
      return project_point_to_pcurve_near(static_cast<PCURVE*>(curve), P, tol, foot, param,
                                          distance);
    default:
      return -1;
  }
}

namespace {
void* curve_slot(GCO_block_struct* block, int id, int* type) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents) return nullptr;
  HEntity_definition& slot = block->gco_data[id];
  if (!slot.header || !slot.entity) return nullptr;
  *type = gco_dispatch_type(slot.header->entity_type);
  return slot.entity;
}
}  // namespace

int project_point_gco_curve(GCO_block_struct* block, int id, const double P[3],
                            double closest[3], double* param, double* distance) {
  int type = 0;
  void* record = curve_slot(block, id, &type);
  if (!record) return -1;
  if (type == GCO_PCURVE)
    return project_point_to_pcurve_near(static_cast<PCURVE*>(record), P, 1e-6, closest, param,
                                        distance);
  return project_point_to_curve(record, type, P, closest, param, distance);
}

int project_point_gco_curve_tol(GCO_block_struct* block, int id, const double P[3], double tol,
                                double closest[3], double* param, double* distance) {
  int type = 0;
  void* record = curve_slot(block, id, &type);
  if (!record) return -1;
  return project_point_to_curve_near(record, type, P, tol, closest, param, distance);
}

int extend_pcurve_to_point(GCO_block_struct* block, int id, const double P[3], double* param,
                           double* distance) {
  int type = 0;
  PCURVE* c = static_cast<PCURVE*>(curve_slot(block, id, &type));
  if (!c || type != GCO_PCURVE || !c->knots || c->npoints < c->degree + 1) return -1;
  const double ends[2] = {0.0, 1.0};
  double rec[12];
  if (eval_pcurve_points(c, 2, ends, 1, rec) != 0) return -1;
  const double* C0 = rec;
  const double* D0 = rec + 3;
  const double* C1 = rec + 6;
  const double* D1 = rec + 9;
  double start = 0, end = 0;
  get_pcurve_extents(c, &start, &end);
  const double m = g_of(P, C0, D0), e = g_of(P, C1, D1);
  const int n = c->npoints, p = c->degree, count = n + p - 1;
  int direction = 0;
  double o = 0;
  if (m > 0 && e > 0 && dot3(D1, D1) > 1e-5) {
    direction = 1;
    o = c->knots[count - 1] - c->knots[n - 2];
    if (e / dot3(D1, D1) > 3 * o) return -1;
  } else if (m < 0 && e < 0 && dot3(D0, D0) > 1e-5) {
    direction = -1;
    o = c->knots[p] - c->knots[0];
    if (-m / dot3(D0, D0) > 3 * o) return -1;
  } else {
    return -1;
  }
  double reach = direction == 1 ? end : start;
  for (int attempt = 0; attempt < 3; ++attempt) {
    reach += direction * o / 2;
    PCURVE* copy = copy_pcurve(&c);
    if (!copy) return -1;
    copy->trim_flag = 1;
    copy->extents[0] = direction == 1 ? start : reach;
    copy->extents[1] = direction == 1 ? reach : end;
    double foot[3], t = 0, d = 0;
    if (trim_pcurve_entity(&copy) != 0 ||
        project_point_to_pcurve(copy, P, foot, &t, &d) != 0) {
      free_pcurve(&copy);
      return -1;
    }
    double first = 0, last = 0;
    get_pcurve_extents(copy, &first, &last);
    // Accepted when the foot lies inside the extended curve.
    if (t >= first - 1e-9 * (last - first) && t <= last + 1e-9 * (last - first)) {
      free_pcurve(&c);
      block->gco_data[id].entity = copy;
      *param = t;
      *distance = d;
      return 0;
    }
    free_pcurve(&copy);
    o *= 1.5;
  }
  return -1;
}

int edge_param_range(GCO_block_struct* block, int edge_id, double range[2]) {
  int type = 0;
  const void* record = curve_slot(block, edge_id, &type);
  if (!record || type != GCO_EDGE) return -1;
  const EDGE* edge = static_cast<const EDGE*>(record);
  int curve_type = 0;
  const void* curve = curve_slot(block, edge->curvid, &curve_type);
  if (!curve) return -1;
  for (int k = 0; k < 2; ++k) {
    int vertex_type = 0;
    const void* vertex = curve_slot(block, edge->vertid[k], &vertex_type);
    if (!vertex || vertex_type != GCO_VERTEX) return -1;
    double foot[3], distance = 0;
    if (project_point_gco_curve(block, edge->curvid, static_cast<const VERTEX*>(vertex)->org,
                                foot, &range[k], &distance) != 0)
      return -1;
  }
  if (curve_type == GCO_CONIC) {
    const CONIC* conic = static_cast<const CONIC*>(curve);
    if (conic->type == 'a' || conic->type == 'e') {
      const double turn = 2 * 3.14159265358979323846;
      while (range[1] <= range[0] + 1e-9) range[1] += turn;
      while (range[1] > range[0] + turn + 1e-9) range[1] -= turn;
      return 0;
    }
  }
  return range[1] > range[0] ? 0 : -1;
}

int project_point_to_pcurve_iter(PCURVE* c, const double P[3], double tol, double foot[3], double* param) {
  double distance = 0;
  if (project_point_to_pcurve_near(c, P, tol, foot, param, &distance) != 0) return -1;
  double lo = 0, hi = 0;
  get_pcurve_extents(c, &lo, &hi);
  for (int step = 0; step < 25; ++step) {
    double d[6];
    if (eval_pcurve_points(c, 1, param, 0, d) != 0) return -1;
    double f = 0, g = 0;
    for (int i = 0; i < 3; ++i) {
      f += (d[i] - P[i]) * d[3 + i];
      g += d[3 + i] * d[3 + i];
    }
    for (int i = 0; i < 3; ++i) foot[i] = d[i];
    if (g <= 0) break;
    const double t = std::clamp(*param - f / g, std::min(lo, hi), std::max(lo, hi));
    const double moved = std::fabs(t - *param) * std::sqrt(g);
    *param = t;
    if (moved < tol) break;
  }
  double d[3];
  if (eval_pcurve(c, 1, param, 0, d) != 0) return -1;
  for (int i = 0; i < 3; ++i) foot[i] = d[i];
  return 0;
}
