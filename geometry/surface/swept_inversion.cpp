// Point inversion on surfaces of revolution, tabulated cylinders and ruled
// surfaces, with the caches and steps their start values and iterations
// use.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "math/vectors.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/iso_curves.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_support.h"
#include "geometry/surface/surface_trim.h"
#include "geometry/eval/curve_length.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/surface_extents.h"

namespace {
constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2 * std::numbers::pi;

double dist2(const double a[3], const double b[3]) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// Start point and unit direction of a straight string (first to last point
// of its first section), or false.
bool line_direction(const STRING* s, double o[3], double d[3], double* length) {
  if (!s || s->nsections < 1 || !s->sections || s->sections[0].npoints < 2) return false;
  const STRING_SECTION& sec = s->sections[0];
  const GCO_XYZ& a = sec.points[0];
  const GCO_XYZ& b = sec.points[sec.npoints - 1];
  o[0] = a.x, o[1] = a.y, o[2] = a.z;
  d[0] = b.x - a.x, d[1] = b.y - a.y, d[2] = b.z - a.z;
  *length = vector_length(d);
  return normalise_vector(d) == 0;
}

// Foot of p on the line o + t d (d unit): the parameter and the distance.
double line_foot(const double o[3], const double d[3], const double p[3], double foot[3],
                 double* t) {
  const double w[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
  *t = vector_dot(w, d);
  for (int k = 0; k < 3; ++k) foot[k] = o[k] + *t * d[k];
  return std::sqrt(dist2(foot, p));
}

// The nearest point of the circle (centre, axes R and E, radius rho) to p:
// its angle and distance.
double circle_projection(const CONIC* c, const double p[3], double* angle) {
  const double v[3] = {c->vertex.x, c->vertex.y, c->vertex.z};
  double centre[3], R[3], E[3], A[3];
  for (int r = 0; r < 3; ++r) {
    centre[r] = c->orient[r][0] * v[0] + c->orient[r][1] * v[1] + c->orient[r][2] * v[2];
    R[r] = c->orient[r][0], E[r] = c->orient[r][1], A[r] = c->orient[r][2];
  }
  const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
  const double x = vector_dot(d, R), y = vector_dot(d, E), h = vector_dot(d, A);
  *angle = x == 0 && y == 0 ? 0 : std::atan2(y, x);
  const double rr = std::sqrt(x * x + y * y) - c->hmajor;
  return std::sqrt(rr * rr + h * h);
}

// Closest approach of the lines of two straight strings: the positions on
// each as fractions of the string's first-to-last length, and the gap.  -1
// for parallel lines or a degenerate string.
int line_closest_approach(const STRING* a, const STRING* b, double* sa, double* sb,
                          double* gap) {
  double o1[3], d1[3], o2[3], d2[3], L1, L2;
  if (!line_direction(a, o1, d1, &L1) || !line_direction(b, o2, d2, &L2)) return -1;
  const double w[3] = {o1[0] - o2[0], o1[1] - o2[1], o1[2] - o2[2]};
  const double c = vector_dot(d1, d2), den = 1 - c * c;
  if (den < 1e-12) return -1;
  const double p = vector_dot(d1, w), q = vector_dot(d2, w);
  const double t1 = (c * q - p) / den, t2 = (q - c * p) / den;
  double x[3];
  for (int k = 0; k < 3; ++k) x[k] = o1[k] + t1 * d1[k] - o2[k] - t2 * d2[k];
  *sa = t1 / L1;
  *sb = t2 / L2;
  *gap = vector_length(x);
  return 0;
}

// The generator range of a swept surface in the iteration's sense.
void generator_range(const GENERATOR* g, double* lo, double* hi) {
  if (get_generator_extents(g, lo, hi) != 0) *lo = 0, *hi = 1;
}

bool conic_closed(const GENERATOR* g) {
  if (!g || g->gen_type != GCO_CONIC) return false;
  const auto* c = static_cast<const CONIC*>(g->gen_entity);
  return (c->type == 'a' || c->type == 'e') &&
         std::fabs(c->end_angle - c->start_angle - TWO_PI) <= 1e-4;
}

// u + du on a generator: a closed conic jumps across its seam, a pcurve is
// held inside the knot window of its knot index g.
double generator_step(const GENERATOR* g, double u, double du, int knot_index, bool closed,
                      bool* crossed) {
  double lo, hi;
  generator_range(g, &lo, &hi);
  double y = u + du;
  *crossed = false;
  if (g->gen_type == GCO_CONIC) {
    if (closed && conic_closed(g)) {
      if (y > hi && u <= hi) y = lo + (y - hi);
      else if (y < lo && u >= lo) y = hi - (lo - y);
    }
    return y;
  }
  if (g->gen_type == GCO_PCURVE) {
    const auto* c = static_cast<const PCURVE*>(g->gen_entity);
    const int p = c->degree, n = c->npoints, m = n + p - 1;
    if (c->form == 'n' && c->knots && knot_index >= 0 && knot_index < m) {
      const double* K = c->knots;
      const int gi = knot_index;
      if (gi < n - 2 && gi + p + 1 < m) {
        const double edge = 0.99 * K[gi + p] + 0.01 * K[gi + p + 1];
        if (y > edge) y = edge, *crossed = true;
      }
      if (gi >= p && gi - p >= 0) {
        const double edge = 0.99 * K[gi - p + 1] + 0.01 * K[gi - p];
        if (y < edge) y = edge, *crossed = true;
      }
    }
    const double W = hi - lo;
    if (y > hi) {
      if (closed) y = lo;
      else if (du > 0.1 * W) y = std::min(y, hi + 0.9 * W);
    } else if (y < lo) {
      if (closed) y = hi;
      else if (du < -0.1 * W) y = std::max(y, lo - 0.9 * W);
    }
  }
  return y;
}

// The common damped Newton iteration on the tangent-plane step.
template <class Eval, class Apply>
int iterate(const double P[3], double tol, double e[9], double uv[2], Eval eval, Apply apply) {
  double prev_step = 2 * tol, pdu = 0, pdv = 0;
  for (int it = 0; it < 100; ++it) {
    if (eval(uv, e) != 0) return -1;
    if (prev_step < tol) return 0;
    double du, dv, step;
    int flag;
    if (surface_newton_step(P, e, &du, &dv, &step, &flag) != 0) return -1;
    const double f = damping_factor(du, dv, pdu, pdv, 1e-10);
    apply(uv, du * f, dv * f);
    pdu = du, pdv = dv;
    prev_step = step;
  }
  return -1;
}

}  // namespace

// ---- intersections and caches ---------------------------------------------

int intersect_string_lines(const STRING* a, const STRING* b, double* s1, double* s2,
                           double point[3]) {
  double o1[3], d1[3], o2[3], d2[3], L1, L2;
  if (!line_direction(a, o1, d1, &L1) || !line_direction(b, o2, d2, &L2)) return -1;
  double t1, t2;
  if (intersect_lines_3d(o1, d1, o2, d2, &t1, &t2, point) != 1) return -1;
  *s1 = L1 > 0 ? t1 / L1 : t1;
  *s2 = L2 > 0 ? t2 / L2 : t2;
  return 0;
}

int build_srevolution_cache(SREVOLUTION* s) {
  if (!s) return -1;
  free_srevolution_cache(&s->cache);
  const GENERATOR* g = s->generator;
  if (!generator_supported(g)) return -1;
  double lo, hi;
  int k;
  double f = 0.5;
  bool meets = false;
  if (g->gen_type == GCO_CONIC) {
    const auto* c = static_cast<const CONIC*>(g->gen_entity);
    const double a0 = c->start_angle, a1 = c->end_angle;
    k = static_cast<int>(a1 + 1 - a0);
    lo = 0.999 * a0 + 0.001 * a1;
    hi = 0.001 * a0 + 0.999 * a1;
  } else if (g->gen_type == GCO_PCURVE) {
    double box[4];
    get_srevolution_extents(s, box);
    k = static_cast<const PCURVE*>(g->gen_entity)->npoints - 1;
    lo = box[0] + 0.001 * (box[2] - box[0]);
    hi = box[0] + 0.999 * (box[2] - box[0]);
  } else {
    k = 3;
    lo = -0.997;
    hi = 1.997;
    double s2, pt[3];
    meets = intersect_string_lines(s->axis, static_cast<const STRING*>(g->gen_entity), &s2, &f,
                                   pt) == 0;
    if (meets && f < 1e-4 && f + 1e-4 > -0.997) lo = f + 1e-4;
    if (meets && f >= 1e-4 && f > 0.9999 && f - 1e-4 < 1.997) hi = f - 1e-4;
  }
  if (k < 1) k = 1;
  auto* cache = static_cast<SREVOLUTION_CACHE*>(gco_calloc(1, sizeof(SREVOLUTION_CACHE)));
  if (!cache) return -1;
  cache->params = static_cast<double*>(gco_calloc(k + 1, sizeof(double)));
  cache->circles = static_cast<CONIC**>(gco_calloc(k + 1, sizeof(CONIC*)));
  cache->count = k + 1;
  s->cache = cache;
  if (!cache->params || !cache->circles) {
    free_srevolution_cache(&s->cache);
    return -1;
  }
  double t = lo;
  for (int i = 0; i <= k; ++i) {
    if (i > 0) t += (hi - lo) / k;
    double pi = t;
    if (meets && g->gen_type == GCO_STRING) {
      if (f < 1e-4 && i > 0 && pi < f + 1e-4) pi = f + 1e-4 + 0.001;
      if (f > 0.9999 && i > 0 && pi > f - 1e-4) pi = f - 1e-4 - 0.001;
    }
    cache->params[i] = pi;
    int type = 0;
    void* circle = nullptr;
    if (srevolution_iso_curve(s, 1, pi, 0, &type, &circle) != 0 || type != GCO_CONIC) {
      free_generator_curve(&circle, type);
      free_srevolution_cache(&s->cache);
      return -1;
    }
    cache->circles[i] = static_cast<CONIC*>(circle);
  }
  return 0;
}

int build_tcylinder_cache(TCYLINDER* s) {
  if (!s) return -1;
  free_tcylinder_cache(&s->cache);
  const GENERATOR* g = s->generator;
  if (!generator_supported(g)) return -1;
  double lo = 0, hi = 1;
  int k = 1;
  if (g->gen_type == GCO_CONIC) {
    const auto* c = static_cast<const CONIC*>(g->gen_entity);
    lo = c->start_angle, hi = c->end_angle;
    k = static_cast<int>(hi + 1 - lo);
  } else if (g->gen_type == GCO_PCURVE) {
    double box[4];
    get_tcylinder_extents(s, box);
    lo = box[0], hi = box[2];
    k = static_cast<const PCURVE*>(g->gen_entity)->npoints - 1;
  }
  if (k < 1) k = 1;
  auto* cache = static_cast<TCYLINDER_CACHE*>(gco_calloc(1, sizeof(TCYLINDER_CACHE)));
  if (!cache) return -1;
  cache->count = k + 1;
  cache->params = static_cast<double*>(gco_calloc(k + 1, sizeof(double)));
  cache->points = static_cast<GCO_XYZ*>(gco_calloc(k + 1, sizeof(GCO_XYZ)));
  s->cache = cache;
  if (!cache->params || !cache->points) {
    free_tcylinder_cache(&s->cache);
    return -1;
  }
  std::vector<double> pts(3 * (k + 1));
  for (int i = 0; i <= k; ++i) cache->params[i] = lo + (hi - lo) * i / k;
  if (eval_generator_curve(g, k + 1, cache->params, 0, pts.data()) != 0) {
    free_tcylinder_cache(&s->cache);
    return -1;
  }
  for (int i = 0; i <= k; ++i) cache->points[i] = {pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]};
  return 0;
}

int invert_point_on_line_srevolution(const double X[3], SREVOLUTION* s, double* u, double* v) {
  if (!s || !s->generator || s->generator->gen_type != GCO_STRING) return -1;
  double g0[3], g1[3], ao[3], ad[3], al;
  const auto* gen = static_cast<const STRING*>(s->generator->gen_entity);
  if (!string_line_points(gen, g0, g1) || !line_direction(s->axis, ao, ad, &al)) return -1;
  double fx[3], f0[3], f1[3], sx, s0, s1;
  line_foot(ao, ad, X, fx, &sx);
  line_foot(ao, ad, g0, f0, &s0);
  line_foot(ao, ad, g1, f1, &s1);
  if (std::fabs(s0 - s1) < 1e-5) return -1;
  const double uu = (sx - s0) / (s1 - s0);
  double gp[3];
  for (int k = 0; k < 3; ++k) gp[k] = g0[k] + uu * (g1[k] - g0[k]);
  const SREVOLUTION_CACHE* c = s->cache;
  if (c && c->count >= 2 && c->circles[0] && c->circles[c->count - 1]) {
    const CONIC* a = c->circles[0];
    const CONIC* b = c->circles[c->count - 1];
    const double dot = a->orient[0][0] * b->orient[0][0] + a->orient[0][1] * b->orient[0][1] +
                       a->orient[0][2] * b->orient[0][2];
    if (dot > 0.9999999) {
      double R[3], E[3];
      for (int r = 0; r < 3; ++r) R[r] = a->orient[r][0], E[r] = a->orient[r][1];
      const double d[3] = {X[0] - fx[0], X[1] - fx[1], X[2] - fx[2]};
      double x = vector_dot(d, R), y = vector_dot(d, E);
      if (std::fabs(x) < 1e-7 && std::fabs(y) < 1e-7) return -1;
      const double gd[3] = {gp[0] - fx[0], gp[1] - fx[1], gp[2] - fx[2]};
      if (vector_dot(gd, R) < 0) x = -x, y = -y;
      *u = uu;
      *v = std::atan2(y, x);
      return 0;
    }
  }
  // Without the cache: the parallel circle at u, then the meridians.
  int type = 0;
  void* circle = nullptr;
  if (srevolution_iso_curve(s, 1, uu, 0, &type, &circle) != 0) return -1;
  double foot[3], vv, d;
  const int rc = project_point_to_conic_form(static_cast<CONIC*>(circle), X, foot, &vv, &d);
  free_generator_curve(&circle, type);
  if (rc != 0) return -1;
  *u = uu;
  *v = vv;
  if (d < 1e-4) return 0;
  const double vmid = (s->start_angle + s->end_angle) / 2;
  for (int side = 0; side < 2; ++side) {
    const double angle = side == 0 ? *v : *v > vmid ? *v - PI : *v + PI;
    void* meridian = nullptr;
    if (srevolution_iso_curve(s, 2, angle, 0, &type, &meridian) != 0) return 0;
    double t, dm;
    const int r = project_point_to_curve(meridian, type, X, foot, &t, &dm);
    free_generator_curve(&meridian, type);
    if (r != 0) return 0;
    if (dm < d) {
      d = dm;
      *u = t;
      *v = angle;
    }
  }
  return 0;
}

int srevolution_angle_step(const SREVOLUTION* s, const double X[3], const double S[3],
                           const double D[3], double* du, double* dv, double* error) {
  const double d[3] = {X[0] - S[0], X[1] - S[1], X[2] - S[2]};
  const double e = vector_dot(D, D);
  double u = e > 1e-22 ? vector_dot(d, D) / e : 0;
  const double dd = vector_dot(d, d);
  if (dd > 10 * u * u * e) u /= 4;
  else if (dd > 2 * u * u * e) u /= 2;
  double ao[3], A[3], al;
  if (!line_direction(s->axis, ao, A, &al)) return -1;
  double fx[3], fs[3], t;
  const double rx = line_foot(ao, A, X, fx, &t), rs = line_foot(ao, A, S, fs, &t);
  double v = 0;
  const double a[3] = {X[0] - fx[0], X[1] - fx[1], X[2] - fx[2]};
  const double b[3] = {S[0] - fs[0], S[1] - fs[1], S[2] - fs[2]};
  const double l = vector_dot(a, b);
  if (rx > 1e-11 && rs > 1e-11 && rx * rs > std::fabs(l)) {
    v = std::acos(l / (rx * rs));
    double c[3];
    vector_cross(a, b, c);
    if (vector_dot(c, A) > 0) v = -v;
  }
  *du = u;
  *dv = v;
  const double r = std::min(rx, rs);
  *error = std::sqrt(r * r * v * v + u * u * e);
  return 0;
}

int srevolution_newton_step(const SREVOLUTION* s, const double P[3], const double e[9],
                            double* du, double* dv, double* step) {
  const double* Su = e + 3;
  const double* Sv = e + 6;
  const double d[3] = {P[0] - e[0], P[1] - e[1], P[2] - e[2]};
  const double suv = vector_dot(Su, Sv);
  if (suv * suv > 1e-14) {
    int flag;
    return surface_newton_step(P, e, du, dv, step, &flag);
  }
  double ao[3], A[3], al;
  if (!line_direction(s->axis, ao, A, &al)) return -1;
  const double su2 = vector_dot(Su, Su);
  *du = su2 <= 1e-14 ? 0 : vector_dot(d, Su) / su2;
  *dv = 0;
  const double dsv = vector_dot(d, Sv);
  if (dsv * dsv > 1e-29) {
    double fs[3], t;
    line_foot(ao, A, e, fs, &t);
    double rad[3] = {e[0] - fs[0], e[1] - fs[1], e[2] - fs[2]}, ar[3];
    vector_cross(A, rad, ar);
    const double w[3] = {P[0] - ao[0], P[1] - ao[1], P[2] - ao[2]};
    const double x = vector_dot(w, rad), y = vector_dot(w, ar);
    *dv = x == 0 && y == 0 ? 0 : std::atan2(y, x);
  }
  *step = std::sqrt(vector_dot(Sv, Sv) * *dv * *dv + su2 * *du * *du);
  return 0;
}

void rsurface_degeneracy(const RSURFACE* s, int* ends, int* points, double box[4]) {
  box[0] = 0, box[1] = 0, box[2] = 1, box[3] = 1;
  *ends = *points = 0;
  if (!s || !s->curves) return;
  const double t[3] = {0, 0.5, 1};
  double a[9], b[9];
  if (eval_generator_curve(s->curves[0], 3, t, 1, a) != 0 ||
      eval_generator_curve(s->curves[1], 3, t, 1, b) != 0)
    return;
  auto point_like = [](const GENERATOR* g, const double* p) {
    const double chords = std::sqrt(dist2(p, p + 3)) + std::sqrt(dist2(p + 3, p + 6));
    double len = 1;
    if (g->gen_type == GCO_CONIC) conic_length(static_cast<const CONIC*>(g->gen_entity), &len);
    else if (g->gen_type == GCO_STRING) string_length(static_cast<const STRING*>(g->gen_entity), &len);
    else if (g->gen_type == GCO_PCURVE && pcurve_length(static_cast<PCURVE*>(g->gen_entity), &len) != 0) len = 1;
    return chords < 0.001 && len < 0.001;
  };
  if (point_like(s->curves[0], a)) *points += 1;
  if (point_like(s->curves[1], b)) *points += 2;
  // With jdir 1 the first curve's end meets the second's start at u = 0.
  const double* a0 = s->jdir == 1 ? a + 6 : a;
  const double* a1 = s->jdir == 1 ? a : a + 6;
  if (dist2(a0, b) < 1e-6) *ends += 1;
  if (dist2(a1, b + 6) < 1e-6) *ends += 2;
}

// ---- surfaces of revolution -----------------------------------------------

int srevolution_start(const double P[3], SREVOLUTION* s, double uv[2]) {
  const GENERATOR* g = s->generator;
  if (!g) return -1;
  if (g->gen_type == GCO_STRING && invert_point_on_line_srevolution(P, s, &uv[0], &uv[1]) == 0)
    return 0;
  if (!s->cache && build_srevolution_cache(s) != 0) return -1;
  // A straight generator that comes closest to the axis at one of its ends
  // counts only the candidates on the far side of that end.
  double u_above = -HUGE_VAL, u_below = HUGE_VAL;
  if (g->gen_type == GCO_STRING) {
    double f, fa, gap;
    if (line_closest_approach(static_cast<const STRING*>(g->gen_entity), s->axis, &f, &fa,
                              &gap) == 0) {
      if (std::fabs(f) < 1e-4) u_above = f;
      else if (std::fabs(f - 1) < 1e-4) u_below = f;
    }
  }
  auto allowed = [&](double u) { return u > u_above && u < u_below; };
  double best = 1e6;
  bool found = false;
  for (int i = 0; i < s->cache->count; ++i) {
    double a;
    const double d = circle_projection(s->cache->circles[i], P, &a);
    if (d < best && allowed(s->cache->params[i])) {
      best = d, found = true;
      uv[0] = s->cache->params[i];
      uv[1] = a;
    }
  }
  if (!found) return -1;
  // Refine on the meridian through the start, then on the opposite one.
  double lo, hi;
  generator_range(g, &lo, &hi);
  auto inside = [&](double u) { return u >= lo && u <= hi; };
  auto end_gap = [&](double u) { return std::min(std::fabs(u - lo), std::fabs(u - hi)); };
  const double vmid = (s->start_angle + s->end_angle) / 2;
  for (int side = 0; side < 2; ++side) {
    const double v = side == 0 ? uv[1] : uv[1] > vmid ? uv[1] - PI : uv[1] + PI;
    int type = 0;
    void* meridian = nullptr;
    if (srevolution_iso_curve(s, 2, v, 0, &type, &meridian) != 0) continue;
    double foot[3], t, d;
    const int rc = project_point_to_curve_near(meridian, type, P, 1e-4, foot, &t, &d);
    free_generator_curve(&meridian, type);
    if (rc != 0 || !(d < best) || !allowed(t)) continue;
    if (side == 1) {
      bool take = true;
      if (g->gen_type == GCO_CONIC) {
        // Inside the range by a real gain, or into the range, or nearer to
        // it when both lie outside.
        take = (inside(t) && d < (1 - 1e-5) * best) || (!inside(uv[0]) && inside(t)) ||
               (!inside(uv[0]) && !inside(t) && end_gap(t) < end_gap(uv[0]));
      } else if (g->gen_type == GCO_PCURVE) {
        take = inside(t);
      }
      if (!take) continue;
    }
    best = d;
    uv[0] = t;
    uv[1] = v;
  }
  return 0;
}

int srevolution_point_to_uv(const double P[3], SREVOLUTION* s, double tol, int use_start,
                            int closed_check, double e[9], double uv[2]) {
  if (!s || !generator_supported(s->generator)) return -1;
  double box[4], ebox[4];
  get_srevolution_extents(s, box);
  if (use_start != 1 && srevolution_start(P, s, uv) != 0) {
    uv[0] = (box[0] + box[2]) / 2;
    uv[1] = (box[1] + box[3]) / 2;
  }
  int uclosed = 0, vclosed = 0;
  if (closed_check == 1) check_srevolution_closed(s, &uclosed, &vclosed, ebox);
  int ends = 0, vflag = 0;
  srevolution_ends_on_axis_tol(s, 0.001, &ends, &vflag, ebox);
  double ao[3], A[3], al;
  if (!line_direction(s->axis, ao, A, &al)) return -1;
  const double vmid = (s->start_angle + s->end_angle) / 2;
  int span = -1;
  auto eval = [&](const double w[2], double out[9]) { return eval_srevolution_at(w, s, out, &span); };
  auto near_end = [&](double u, double tolerance, int which) {
    return ((ends & 1) && which != 2 && std::fabs(u - box[0]) < tolerance) ||
           ((ends & 2) && which != 1 && std::fabs(u - box[2]) < tolerance);
  };
  bool converged = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    double prev_step = 2 * tol, pdu = 0, pdv = 0;
    converged = false;
    int v_only = 1;
    for (int it = 0; it < 100; ++it) {
      if (eval(uv, e) != 0) return -1;
      if (prev_step < tol) {
        converged = true;
        break;
      }
      double du, dv, step;
      if (srevolution_newton_step(s, P, e, &du, &dv, &step) != 0) return -1;
      if (it < v_only && std::fabs(dv) > 0.05) du = 0;
      if (attempt == 0 && near_end(uv[0], 0.001, 0) && std::fabs(dv) < 1e-7) {
        if (it == 50) dv = 1.57;
        if (it == 80) dv = PI;
      }
      const double f = damping_factor(du, dv, pdu, pdv, 1e-10);
      du *= f, dv *= f;
      bool crossed;
      const double want_v = uv[1] + dv;
      uv[0] = generator_step(s->generator, uv[0], du, span, uclosed != 0, &crossed);
      double nv = want_v;
      if (vclosed) {
        if (nv > s->end_angle) nv = uv[1] <= s->end_angle ? s->start_angle + (nv - s->end_angle) : nv - TWO_PI;
        else if (nv < s->start_angle) nv = uv[1] >= s->start_angle ? s->end_angle - (s->start_angle - nv) : nv + TWO_PI;
      }
      if (it < 2 && std::fabs(nv - want_v) > 0.05 * (s->end_angle - s->start_angle)) ++v_only;
      uv[1] = nv;
      // Reflection at a generator end on the axis.
      const bool string_ok = [&] {
        if (s->generator->gen_type != GCO_STRING) return true;
        double g0[3], g1[3];
        if (!string_line_points(static_cast<const STRING*>(s->generator->gen_entity), g0, g1))
          return false;
        double gd[3] = {g1[0] - g0[0], g1[1] - g0[1], g1[2] - g0[2]};
        if (normalise_vector(gd) != 0) return false;
        return std::fabs(vector_dot(gd, A)) < 0.01;
      }();
      if (string_ok) {
        if ((ends & 1) && uv[0] < box[0]) {
          uv[0] = 2 * box[0] - uv[0];
          uv[1] += uv[1] < vmid ? PI : -PI;
        } else if ((ends & 2) && uv[0] > box[2]) {
          uv[0] = 2 * box[2] - uv[0];
          uv[1] += uv[1] < vmid ? PI : -PI;
        }
      }
      pdu = du / f, pdv = dv / f;
      prev_step = step;
    }
    if (!converged) {
      if (near_end(uv[0], 1e-4, 0)) {
        converged = eval(uv, e) == 0;
        break;
      }
      // A pcurve generator: the nearer knot of the current interval.
      if (s->generator->gen_type == GCO_PCURVE) {
        const auto* c = static_cast<const PCURVE*>(s->generator->gen_entity);
        const int m = c->degree + c->npoints - 1;
        if (c->form == 'n' && c->knots && span >= 0 && span + 1 < m) {
          const double here = dist2(P, e);
          double best_d = here, bu = uv[0], ke[9], be[9];
          for (int k = 0; k < 2; ++k) {
            const double w[2] = {c->knots[span + k], uv[1]};
            int sp = -1;
            if (eval_srevolution_at(w, s, ke, &sp) == 0 && dist2(P, ke) < best_d) {
              best_d = dist2(P, ke);
              bu = w[0];
              std::copy(ke, ke + 9, be);
            }
          }
          if (best_d < here) {
            uv[0] = bu;
            std::copy(be, be + 9, e);
            converged = true;
            break;
          }
        }
      }
      // Rescue: the common iteration on the angle step, its steps cut to a
      // half after 25 iterations and to a tenth after 75, applied without
      // seam jumps.  Its result starts the second attempt (or is the result
      // when the second attempt is the one that failed).
      bool rescued = false;
      {
        double prev = 2 * tol, pu = 0, pv = 0;
        for (int it = 0; it < 100; ++it) {
          if (eval(uv, e) != 0) return -1;
          if (prev < tol) {
            rescued = true;
            break;
          }
          double du, dv, err;
          if (srevolution_angle_step(s, P, e, e + 3, &du, &dv, &err) != 0) return -1;
          const double k = it >= 75 ? 0.1 : it >= 25 ? 0.5 : 1.0;
          du *= k, dv *= k;
          const double f = damping_factor(du, dv, pu, pv, 1e-10);
          uv[0] += du * f;
          uv[1] += dv * f;
          pu = du, pv = dv;
          prev = err;
        }
      }
      if (!rescued) return -1;
      if (attempt == 1) {
        converged = true;
        break;
      }
      continue;
    }
    if (attempt == 1) break;
    // The far side: restart from the mirror point when it is nearer.
    double m[2] = {uv[0], uv[1] >= PI ? uv[1] - PI : uv[1] + PI}, me[9];
    if (eval(m, me) != 0) break;
    if (dist2(P, e) <= dist2(P, me) || near_end(uv[0], 1e-6, 1) || near_end(uv[0], 1e-6, 2)) break;
    uv[0] = m[0], uv[1] = m[1];
  }
  if (!converged) return -1;
  // v into the angle range.
  double& v = uv[1];
  if (!(v >= s->start_angle && v <= s->end_angle)) {
    const double lo = vclosed ? s->start_angle : vmid - PI;
    const double hi = vclosed ? s->end_angle : vmid + PI;
    if (v < lo) v += TWO_PI * (static_cast<int>((lo - v) / TWO_PI) + 1);
    else if (v > hi) v -= TWO_PI * (static_cast<int>((v - hi) / TWO_PI) + 1);
  }
  return eval(uv, e);
}

// ---- tabulated cylinders --------------------------------------------------

int tcylinder_start(const double P[3], TCYLINDER* s, double uv[2]) {
  if (!s->cache && build_tcylinder_cache(s) != 0) return -1;
  double d0[3], d1[3];
  const STRING* dir = s->directrix && s->directrix->gen_type == GCO_STRING
                          ? static_cast<const STRING*>(s->directrix->gen_entity)
                          : nullptr;
  if (!string_line_points(dir, d0, d1)) return -1;
  double t[3] = {d1[0] - d0[0], d1[1] - d0[1], d1[2] - d0[2]};
  const double L = vector_length(t);
  if (normalise_vector(t) != 0) return -1;
  const TCYLINDER_CACHE* c = s->cache;
  double best = 1e6, bu = 0, bz = 0;
  bool found = false;
  for (int j = 0; j + 1 < c->count; ++j) {
    const double g0[3] = {c->points[j].x, c->points[j].y, c->points[j].z};
    const double g1[3] = {c->points[j + 1].x, c->points[j + 1].y, c->points[j + 1].z};
    double e[3] = {g1[0] - g0[0], g1[1] - g0[1], g1[2] - g0[2]};
    const double b = vector_length(e);
    if (normalise_vector(e) != 0) continue;
    double n[3];
    if (cross_product_tol(e, t, n, 1e-4) != 0) return -1;
    const double r[3] = {P[0] - g0[0] - d0[0], P[1] - g0[1] - d0[1], P[2] - g0[2] - d0[2]};
    const double I = vector_dot(r, n);
    // r - I n = y e + z t.
    const double et = vector_dot(e, t), re = vector_dot(r, e), rt = vector_dot(r, t);
    const double den = 1 - et * et;
    if (den < 1e-8) return -1;
    const double y = (re - et * rt) / den, z = (rt - et * re) / den;
    double dist, u;
    const double dp = c->params[j + 1] - c->params[j];
    if (y < 0) {
      dist = std::sqrt(I * I + y * y), u = c->params[j];
    } else if (y > b) {
      dist = std::sqrt(I * I + (y - b) * (y - b)), u = c->params[j + 1];
    } else {
      dist = std::fabs(I), u = c->params[j] + y * dp / b;
    }
    if (dist < best) best = dist, bu = u, bz = z, found = true;
  }
  if (!found) return -1;
  uv[0] = bu;
  uv[1] = s->low_bound + (s->high_bound - s->low_bound) * bz / L;
  return 0;
}

int tcylinder_point_to_uv(const double P[3], TCYLINDER* s, double tol, int use_start,
                          int closed_check, double e[9], double uv[2]) {
  if (!s || !generator_supported(s->generator)) return -1;
  double box[4];
  get_tcylinder_extents(s, box);
  if (use_start != 1 && tcylinder_start(P, s, uv) != 0) {
    uv[0] = (box[0] + box[2]) / 2;
    uv[1] = (box[1] + box[3]) / 2;
  }
  int uclosed = 0, vclosed = 0;
  double cbox[4];
  if (closed_check == 1) check_tcylinder_closed(s, &uclosed, &vclosed, cbox);
  int knot = -1;
  auto eval = [&](const double w[2], double out[9]) {
    if (s->generator->gen_type == GCO_PCURVE) {
      const auto* c = static_cast<const PCURVE*>(s->generator->gen_entity);
      const int p = c->degree, m = p + c->npoints - 1;
      knot = m - 2;
      if (c->form == 'n' && c->knots) {
        const double tl = 1e-7 * (c->knots[m - 1] - c->knots[0]);
        for (int i = p; i < m; ++i)
          if (c->knots[i] > w[0] - tl) {
            knot = i - 1;
            break;
          }
      }
    }
    return eval_tcylinder_at(w, s, out);
  };
  // The common iteration, counting the steps that leave the generator's
  // knot window: more than 10 in a row put the iterate on the window's
  // knot along the step line.
  double prev_step = 2 * tol, pdu = 0, pdv = 0;
  int leaving = 0;
  for (int it = 0; it < 100; ++it) {
    if (eval(uv, e) != 0) return -1;
    if (prev_step < tol) return 0;
    double du, dv, step;
    int flag;
    if (surface_newton_step(P, e, &du, &dv, &step, &flag) != 0) return -1;
    const double f = damping_factor(du, dv, pdu, pdv, 1e-10);
    bool crossed;
    uv[0] = generator_step(s->generator, uv[0], du * f, knot, uclosed != 0, &crossed);
    uv[1] += dv * f;
    leaving = crossed ? leaving + 1 : 0;
    if (leaving > 10 && s->generator->gen_type == GCO_PCURVE && du != 0) {
      const auto* c = static_cast<const PCURVE*>(s->generator->gen_entity);
      const int m = c->degree + c->npoints - 1;
      if (c->form == 'n' && c->knots && knot >= 0 && knot + 1 < m) {
        const double k = du > 0 ? c->knots[knot + 1] : c->knots[knot];
        double w[2] = {k, uv[1] - (uv[0] - k) * dv / du};
        if (eval(w, e) == 0) {
          uv[0] = w[0], uv[1] = w[1];
          return 0;
        }
      }
    }
    pdu = du, pdv = dv;
    prev_step = step;
  }
  return -1;
}

// ---- ruled surfaces -------------------------------------------------------

int rsurface_start(const double P[3], const RSURFACE* s, double uv[2], double* distance) {
  std::vector<double> t(11), a(33), b(33);
  for (int i = 0; i <= 10; ++i) t[i] = i / 10.0;
  std::vector<double> t1 = t;
  if (s->jdir == 1) std::reverse(t1.begin(), t1.end());
  if (eval_generator_curve(s->curves[0], 11, t1.data(), 1, a.data()) != 0 ||
      eval_generator_curve(s->curves[1], 11, t.data(), 1, b.data()) != 0)
    return -1;
  double best = -1;
  uv[0] = uv[1] = 0;
  for (int i = 0; i <= 10; ++i) {
    double e[3] = {b[3 * i] - a[3 * i], b[3 * i + 1] - a[3 * i + 1], b[3 * i + 2] - a[3 * i + 2]};
    const double w[3] = {P[0] - a[3 * i], P[1] - a[3 * i + 1], P[2] - a[3 * i + 2]};
    const double ee = vector_dot(e, e);
    const double h = ee > 1e-13 ? vector_dot(w, e) / ee : 0;
    double f[3];
    for (int k = 0; k < 3; ++k) f[k] = a[3 * i + k] + h * e[k];
    const double d = std::sqrt(dist2(f, P));
    if (i == 0) best = d + 1e-6;
    if (h >= 0 && h <= 1 && d < best) {
      best = d;
      uv[0] = t[i];
      uv[1] = h;
    }
  }
  // The curves themselves: v = 0 on curve 1, v = 1 on curve 2.
  for (int k = 0; k < 2; ++k) {
    double foot[3], t, d, lo = 0, hi = 1;
    if (project_point_to_generator(s->curves[k], P, foot, &t, &d) != 0 || !(d < best)) continue;
    curve_parameter_range(s->curves[k]->gen_type, s->curves[k]->gen_entity, &lo, &hi);
    double rel = hi > lo ? (t - lo) / (hi - lo) : 0;
    if (k == 0 && s->jdir == 1) rel = 1 - rel;
    best = d;
    uv[0] = rel;
    uv[1] = k;
  }
  if (!(best < 1e5)) uv[0] = uv[1] = 0.5;
  *distance = best;
  return 0;
}

int rsurface_point_to_uv(const double P[3], RSURFACE* s, double tol, int use_start,
                         int /*closed_check*/, double e[9], double uv[2]) {
  if (!s || !s->curves || !generator_supported(s->curves[0]) ||
      !generator_supported(s->curves[1]))
    return -1;
  if (use_start == 0) {
    double d;
    if (rsurface_start(P, s, uv, &d) != 0) {
      // The start through the surface as a psurface, normalised by its box.
      PSURFACE* ps = nullptr;
      uv[0] = uv[1] = 0.5;
      if (rsurf_to_psurface(s, &ps) == 0) {
        double pe[9], box[4];
        psurface_point_to_uv(P, ps, tol, 0, 0, pe, uv);
        get_psurface_extents(ps, box);
        if (box[2] - box[0] > 1e-4) uv[0] = (uv[0] - box[0]) / (box[2] - box[0]);
        if (box[3] - box[1] > 1e-4) uv[1] = (uv[1] - box[1]) / (box[3] - box[1]);
        free_psurface(&ps);
      }
    } else if (d < 0.01 * tol && eval_rsurface_derivs_at(uv, s, e) == 0) {
      return 0;
    }
  }
  int uclosed, vclosed, uflag, vflag;
  double box[4];
  check_ruled_closed(s, &uclosed, &vclosed, box);
  rsurface_degeneracy(s, &uflag, &vflag, box);
  auto eval = [&](const double w[2], double out[9]) { return eval_rsurface_derivs_at(w, s, out); };
  auto rsurface_apply_step = [&](double w[2], double du, double dv) {
    double u = w[0] + du;
    if (uclosed) {
      if (u > 1) u = w[0] < 1 ? 1 : u - 1;
      else if (u < 0) u = w[0] > 0 ? 0 : u + 1;
    }
    if ((uflag & 1) && u < 0) u = 0;
    if ((uflag & 2) && u > 1) u = 1;
    double v = w[1] + dv;
    if ((vflag & 1) && v < 0) v = 0;
    if ((vflag & 2) && v > 1) v = 1;
    w[0] = u, w[1] = v;
  };
  return iterate(P, tol, e, uv, eval, rsurface_apply_step);
}
