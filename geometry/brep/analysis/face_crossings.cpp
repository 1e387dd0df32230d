// Curve box trees, their closest-approach search and the crossing test of
// a face's edges.
#include "geometry/brep/analysis/face_crossings.h"

#include <algorithm>
#include <cmath>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/vectors.h"
#include "runtime/core/run_state.h"

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void sub3(const double* a, const double* b, double* out) {
  for (int k = 0; k < 3; ++k) out[k] = a[k] - b[k];
}

// Points and first derivatives of the tree's curve at n parameters.
bool evaluate(void* curve, int type, int n, const double* params, double* out) {
  switch (type) {
    case GCO_CONIC:
      return eval_conic_points(static_cast<const CONIC*>(curve), n, params, 0, out) == 0;
    case GCO_STRING:
      eval_string_points(static_cast<const STRING*>(curve), n, params, 0, out);
      return true;
    case GCO_PCURVE:
      return eval_pcurve_points(static_cast<PCURVE*>(curve), n, params, 0, out) == 0;
    default:
      return false;
  }
}

void set_box(Curve_box_segment& s, int type) {
  double pts[4][3];
  const double dt = s.t1 - s.t0;
  for (int k = 0; k < 3; ++k) {
    pts[0][k] = s.p0[k];
    pts[3][k] = s.p1[k];
    pts[1][k] = type == GCO_STRING ? s.p0[k] : s.p0[k] + dt / 3 * s.d0[k];
    pts[2][k] = type == GCO_STRING ? s.p1[k] : s.p1[k] - dt / 3 * s.d1[k];
  }
  for (int k = 0; k < 3; ++k) {
    s.box[k] = std::min({pts[0][k], pts[1][k], pts[2][k], pts[3][k]});
    s.box[k + 3] = std::max({pts[0][k], pts[1][k], pts[2][k], pts[3][k]});
  }
}

// Segments between consecutive parameters, from points and derivatives.
void make_segments(Curve_boxes* tree, const std::vector<double>& t, const std::vector<double>& e,
                   int level, int span) {
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    Curve_box_segment s;
    s.level = level;
    s.span = span;
    s.t0 = t[i];
    s.t1 = t[i + 1];
    std::copy(&e[6 * i], &e[6 * i + 3], s.p0);
    std::copy(&e[6 * i + 3], &e[6 * i + 6], s.d0);
    std::copy(&e[6 * i + 6], &e[6 * i + 9], s.p1);
    if (tree->type == GCO_STRING) std::copy(s.d0, s.d0 + 3, s.d1);
    else std::copy(&e[6 * i + 9], &e[6 * i + 12], s.d1);
    set_box(s, tree->type);
    tree->segments.push_back(s);
  }
}

bool top_params(void* curve, int type, std::vector<double>* t) {
  t->clear();
  if (type == GCO_CONIC) {
    const CONIC* c = static_cast<const CONIC*>(curve);
    const int m = std::max(1, static_cast<int>(c->end_angle + 1 - c->start_angle));
    for (int i = 0; i <= m; ++i) t->push_back(c->start_angle + (c->end_angle - c->start_angle) * i / m);
    return true;
  }
  if (type == GCO_STRING) {
    const STRING* s = static_cast<const STRING*>(curve);
    if (s->nsections < 1 || !s->sections || s->sections[0].npoints < 2) return false;
    for (int i = 0; i < s->sections[0].npoints; ++i) t->push_back(i);
    return true;
  }
  if (type != GCO_PCURVE) return false;
  PCURVE* c = static_cast<PCURVE*>(curve);
  if (!c->knots || c->npoints < 2) return false;
  int m = 0;
  double* values = nullptr;
  get_distinct_knots(c->knots, c->npoints + c->degree - 1, c->degree, &m, &values);
  if (!values) return false;
  std::vector<double> k(values, values + m);
  gco_free(values);
  if (m < 2) return false;
  if (m <= 200) {
    *t = k;
    return true;
  }
  // Long curves: about eight segments per millimetre of the knot polygon.
  std::vector<double> pts(3 * k.size());
  if (eval_pcurve(c, m, k.data(), 0, pts.data()) != 0) return false;
  double L = 0;
  for (int i = 1; i < m; ++i) L += point_distance(&pts[3 * (i - 1)], &pts[3 * i]);
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  const int g = std::max(1, static_cast<int>(units * L * 8));
  const int s = std::max(2, (m - 1) / g);
  for (int j = 0;; ++j) {
    t->push_back(k[static_cast<size_t>(std::min(j * s, m - 1))]);
    if (j * s >= m - 1) break;
  }
  return true;
}

// The curve's point (and derivative) at t.
bool point_at(const Curve_boxes* tree, double t, double out[6]) {
  return evaluate(tree->curve, tree->type, 1, &t, out);
}

// Projects onto the tree's curve at the tolerance, from near the start
// parameter for a pcurve.
bool project(const Curve_boxes* tree, const double p[3], double tol, double start, double foot[3],
             double* param, double* distance) {
  if (tree->type == GCO_PCURVE) {
    *param = start;
    return eval_pcurve_near_point(static_cast<PCURVE*>(tree->curve), p, 1, tol, foot, param,
                                  distance) == 0;
  }
  return project_point_to_curve_near(tree->curve, tree->type, p, tol, foot, param, distance) == 0;
}

void tree_extent(const Curve_boxes* t, double range[2]) {
  range[0] = t->segments.front().t0;
  range[1] = t->segments.back().t1;
}

}  // namespace

int build_curve_boxes(void* curve, int type, Curve_boxes** tree) {
  *tree = nullptr;
  std::vector<double> t;
  if (!curve || !top_params(curve, type, &t) || t.size() < 2) return -1;
  std::vector<double> e(6 * t.size());
  if (!evaluate(curve, type, static_cast<int>(t.size()), t.data(), e.data())) return -1;
  Curve_boxes* made = new Curve_boxes;
  made->curve = curve;
  made->type = type;
  make_segments(made, t, e, 1, -1);
  *tree = made;
  return 0;
}

int free_curve_boxes(Curve_boxes* tree) {
  if (!tree) return 0;
  for (Curve_box_segment& s : tree->segments) {
    free_curve_boxes(s.children);
    delete s.result;
  }
  delete tree;
  return 0;
}

int subdivide_curve_box(Curve_boxes* tree, int segment) {
  Curve_box_segment& s = tree->segments[static_cast<size_t>(segment)];
  if (s.children) return 0;
  std::vector<double> t(6);
  for (int k = 0; k <= 5; ++k) t[static_cast<size_t>(k)] = k == 5 ? s.t1 : s.t0 + k * (s.t1 - s.t0) / 5;
  std::vector<double> e(36);
  if (!evaluate(tree->curve, tree->type, 6, t.data(), e.data())) return -1;
  Curve_boxes* c = new Curve_boxes;
  c->curve = tree->curve;
  c->type = tree->type;
  make_segments(c, t, e, s.level + 1, s.span);
  s.children = c;
  // The parent's box is the union of its children's.
  for (int k = 0; k < 3; ++k) {
    s.box[k] = c->segments[0].box[k];
    s.box[k + 3] = c->segments[0].box[k + 3];
    for (const Curve_box_segment& child : c->segments) {
      s.box[k] = std::min(s.box[k], child.box[k]);
      s.box[k + 3] = std::max(s.box[k + 3], child.box[k + 3]);
    }
  }
  return 0;
}

int curve_boxes_overlap(const Curve_box_segment& a, const Curve_box_segment& b,
                        const double range_a[2], const double range_b[2], double margin) {
  for (int k = 0; k < 3; ++k)
    if (a.box[k] > b.box[k + 3] + margin || b.box[k] > a.box[k + 3] + margin) return 0;
  if (range_a[0] > a.t1 || a.t0 > range_a[1]) return 0;
  if (range_b[0] > b.t1 || b.t0 > range_b[1]) return 0;
  return -1;
}

int boxes_may_approach(const Curve_box_segment& a, const Curve_box_segment& b) {
  const auto beyond = [](const Curve_box_segment& x, const Curve_box_segment& y) {
    double v[4], d[3];
    int k = 0;
    for (const double* X : {x.p0, x.p1}) {
      sub3(X, y.p0, d);
      v[k++] = dot3(d, y.d0);
      sub3(X, y.p1, d);
      v[k++] = dot3(d, y.d1);
    }
    const bool all_negative = v[0] < 0 && v[1] < 0 && v[2] < 0 && v[3] < 0;
    const bool all_positive = v[0] > 0 && v[1] > 0 && v[2] > 0 && v[3] > 0;
    return all_negative || all_positive;
  };
  if (!beyond(a, b)) return 1;
  return beyond(b, a) ? 0 : 1;
}

int closest_approach_of_boxes(Curve_boxes* A, int sa, Curve_boxes* B, int sb,
                              const double ra[2], const double rb[2], double c, double* param_a,
                              double* param_b, double point_a[3], double point_b[3],
                              double* distance, int* kind) {
  *kind = 0;
  const Curve_box_segment& a = A->segments[static_cast<size_t>(sa)];
  const Curve_box_segment& b = B->segments[static_cast<size_t>(sb)];
  if (!boxes_may_approach(a, b)) return 0;
  if (ra[0] >= a.t1 || a.t0 >= ra[1]) return 0;
  const double tol = 1e-5 * c;
  const double mid_b = 0.5 * (b.t0 + b.t1);
  const auto answer = [&](int k, double t, double s, const double* P, const double* Q, double d) {
    *kind = k;
    *param_a = t;
    *param_b = s;
    std::copy(P, P + 3, point_a);
    std::copy(Q, Q + 3, point_b);
    *distance = d;
    return 0;
  };
  // A's point at t projected onto B, clamped into B's range.
  const auto foot_on_b = [&](const double* P, double start, double Q[3], double* s, double* d) {
    if (!project(B, P, tol, start, Q, s, d)) return false;
    if (*s < rb[0] || *s > rb[1]) {
      *s = std::clamp(*s, rb[0], rb[1]);
      double e[6];
      if (!point_at(B, *s, e)) return false;
      std::copy(e, e + 3, Q);
      *d = point_distance(P, Q);
    }
    return true;
  };

  double t = std::max(a.t0, ra[0]);
  double Pe[6];
  if (ra[0] > a.t0) {
    if (!point_at(A, t, Pe)) return -1;
  } else {
    std::copy(a.p0, a.p0 + 3, Pe);
    std::copy(a.d0, a.d0 + 3, Pe + 3);
  }
  double Q[3], s, d;
  if (!project(B, Pe, tol, mid_b, Q, &s, &d)) return -1;
  if (d < c && s >= rb[0] && s <= rb[1]) return answer(d < 1e-13 ? 1 : 2, t, s, Pe, Q, d);
  double diff[3];
  sub3(Q, Pe, diff);
  double E = dot3(diff, Pe + 3);
  if (E < 0) return 0;
  if (s < rb[0] || s > rb[1]) {
    s = std::clamp(s, rb[0], rb[1]);
    double e[6];
    if (!point_at(B, s, e)) return -1;
    std::copy(e, e + 3, Q);
    d = point_distance(Pe, Q);
  }
  if (d < 1e-13) return answer(1, t, s, Pe, Q, d);

  double t2 = std::min(a.t1, ra[1]);
  double Pe2[6];
  if (ra[1] < a.t1) {
    if (!point_at(A, t2, Pe2)) return -1;
  } else {
    std::copy(a.p1, a.p1 + 3, Pe2);
    std::copy(a.d1, a.d1 + 3, Pe2 + 3);
  }
  double Q2[3], s2, d2;
  if (!foot_on_b(Pe2, mid_b, Q2, &s2, &d2)) return -1;
  if (d2 < 1e-13) return answer(1, t2, s2, Pe2, Q2, d2);
  sub3(Q2, Pe2, diff);
  double R = dot3(diff, Pe2 + 3);
  if (R > 0 || (R == 0 && E == 0)) {
    if (d2 < c) return answer(3, t2, s2, Pe2, Q2, d2);
    return 0;
  }

  double previous[3] = {0, 0, 0};
  for (int step = 1; step <= 20; ++step) {
    const double tm = 0.75 * (t + (t2 - t) * E / (E - R)) + 0.25 * (t + t2) / 2;
    double Pm[6], Qm[3], sm, dm;
    if (!point_at(A, tm, Pm)) return -1;
    if (!foot_on_b(Pm, 0.5 * (s + s2), Qm, &sm, &dm)) return -1;
    sub3(Qm, Pm, diff);
    const double D = dot3(diff, Pm + 3);
    if (dm < 1e-8) return answer(1, tm, sm, Pm, Qm, dm);
    if (D > 0) {
      t = tm, E = D, s = sm;
    } else if (D < 0) {
      t2 = tm, R = D, s2 = sm;
    } else {
      if (dm > c) return 0;
      return answer(2, tm, sm, Pm, Qm, dm);
    }
    if (step >= 4 && point_distance(previous, Pm) < 0.01 * c) {
      if (dm <= c) return answer(2, tm, sm, Pm, Qm, dm);
      return 0;
    }
    if (step >= 6 && dm > c) return 0;
    std::copy(Pm, Pm + 3, previous);
  }
  return 0;
}

int intersect_curve_boxes(Curve_boxes* a, Curve_boxes* b, const double range_a[2],
                          const double range_b[2], double tolerance) {
  int result = 0;
  for (size_t i = 0; i < a->segments.size(); ++i)
    if (!a->segments[i].result)
      result = intersect_box_with_curve_boxes(a, static_cast<int>(i), b, range_a, range_b, tolerance);
  return result;
}

int intersect_box_with_curve_boxes(Curve_boxes* A, int sa, Curve_boxes* B, const double ra[2],
                                   const double rb[2], double c) {
  if (A->segments[static_cast<size_t>(sa)].result) return 0;
  for (size_t i = 0; i < B->segments.size(); ++i) {
    if (!curve_boxes_overlap(A->segments[static_cast<size_t>(sa)], B->segments[i], ra, rb, c)) continue;
    if (A->segments[static_cast<size_t>(sa)].level == 1 && subdivide_curve_box(A, sa) != 0) return -1;
    if (B->segments[i].level == 1 && subdivide_curve_box(B, static_cast<int>(i)) != 0) return -1;
    Curve_box_segment& a = A->segments[static_cast<size_t>(sa)];
    Curve_box_segment& b = B->segments[i];
    if (!a.children && b.children) {
      if (intersect_box_with_curve_boxes(A, sa, b.children, ra, rb, c) != 0) return -1;
    } else if (a.children && !b.children) {
      if (intersect_box_with_curve_boxes(B, static_cast<int>(i), a.children, rb, ra, c) != 0) return -1;
    } else if (a.children && b.children) {
      intersect_curve_boxes(a.children, b.children, ra, rb, c);
    } else {
      double ta, tb, pa[3], pb[3], d;
      int kind = 0;
      if (closest_approach_of_boxes(A, sa, B, static_cast<int>(i), ra, rb, c, &ta, &tb, pa, pb, &d, &kind) == 0 &&
          kind > 0 && ta >= ra[0] - 1e-6 && ta <= ra[1] + 1e-6 && tb >= rb[0] - 1e-6 && tb <= rb[1] + 1e-6) {
        Curve_box_result* r = new Curve_box_result;
        r->kind = kind;
        std::copy(pa, pa + 3, r->point);
        std::copy(pb, pb + 3, r->other);
        r->distance = d;
        r->param = ta;
        r->other_param = tb;
        a.result = r;
        return 0;
      }
    }
    if (A->segments[static_cast<size_t>(sa)].result) return 0;
  }
  return 0;
}

int eval_pcurve_near_point(PCURVE* curve, const double point[3], int n, double tolerance,
                           double foot[3], double* param, double* distance) {
  if (n == 1 && curve && curve->knots && curve->npoints > 1) {
    const int nk = curve->npoints + curve->degree - 1;
    const double h = (curve->knots[nk - 1] - curve->knots[0]) / nk;
    double t = *param, h1 = 0, h2 = 0;
    int oscillations = 0;
    for (int step = 0; step < 10; ++step) {
      double e[6];
      if (eval_pcurve_points(curve, 1, &t, 0, e) != 0) break;
      double diff[3];
      sub3(point, e, diff);
      const double gap = dot3(diff, diff);
      if (gap < 0.01 * tolerance * 0.01 * tolerance) {
        std::copy(e, e + 3, foot);
        *param = t;
        *distance = std::sqrt(gap);
        return 0;
      }
      const double l = dot3(e + 3, e + 3);
      if (l < 1e-11) break;
      double A = std::clamp(dot3(diff, e + 3) / l, -h, h);
      if (step < 3) {
        if (step > 0 && (A > 0) != (h1 > 0)) ++oscillations;
      } else if (A * h1 <= 0) {
        if (oscillations >= 3) break;
        ++oscillations;
      } else {
        oscillations = 0;
        if ((h1 > 0) == (h2 > 0) && A < h1 && h1 < h2 && h1 != 0 && h2 != 0) {
          const double r = A / h1, q = h1 / h2;
          if (r > 0.2 * q) A = r < 0.75 * q ? A * (1 + r / 4) : A * (1 + (3 * r + q) / 4);
        }
      }
      h2 = h1;
      h1 = A;
      t += A;
    }
  }
  return project_point_to_pcurve_near(curve, point, tolerance, foot, param, distance);
}

int check_shared_vertex_approach(Curve_boxes* A, Curve_boxes* B, int ea, int eb, double c,
                                 const double ra[2], const double rb[2], double* param_a,
                                 double* param_b, int* kind);

namespace {

// A's end point and derivative at end e (1 start, -1 end), and its
// parameter.
void tree_end(const Curve_boxes* t, int e, double P[3], double T[3], double* param) {
  const Curve_box_segment& s = e == 1 ? t->segments.front() : t->segments.back();
  std::copy(e == 1 ? s.p0 : s.p1, (e == 1 ? s.p0 : s.p1) + 3, P);
  std::copy(e == 1 ? s.d0 : s.d1, (e == 1 ? s.d0 : s.d1) + 3, T);
  *param = e == 1 ? s.t0 : s.t1;
}

bool near_foot(const Curve_boxes* t, const double p[3], double tol, double foot[3], double* param,
               double* distance) {
  return project_point_to_curve_near(t->curve, t->type, p, tol, foot, param, distance) == 0;
}

int curve_end_approach(Curve_boxes* A, Curve_boxes* B, int e, double c, const double rb[2],
                       double* ta, double* tb, int* kind) {
  const double tol = 1e-5 * c;
  double P[3], T[3], tA;
  tree_end(A, e, P, T, &tA);
  double Q[3], s, d;
  if (!near_foot(B, P, tol, Q, &s, &d)) return -1;
  *kind = 1;
  if (d > c) {
    *ta = tA, *tb = s;
    return 0;
  }
  double h = tA, g = 0;
  bool found = false;
  double P2[3], T2[3], t2;
  tree_end(A, -e, P2, T2, &t2);
  const double widen = 0.001 * (rb[1] - rb[0]);
  if (!near_foot(B, P2, tol, Q, &s, &d) || s < rb[0] - widen || s > rb[1] + widen) return -1;
  if (d > c) {
    g = t2, *ta = t2, *tb = s, found = true;
  }
  std::vector<double> samples;
  const int ns = static_cast<int>(A->segments.size());
  if (ns == 1) {
    const Curve_box_segment& only = A->segments[0];
    for (double f : {0.2, 0.4, 0.6, 0.8})
      samples.push_back(e == 1 ? only.t0 + f * (only.t1 - only.t0) : only.t1 - f * (only.t1 - only.t0));
  } else {
    for (int k = 0; k + 1 < ns; ++k) {
      const Curve_box_segment& seg = A->segments[static_cast<size_t>(e == 1 ? k : ns - 1 - k)];
      samples.push_back(e == 1 ? seg.t1 : seg.t0);
    }
  }
  for (double t : samples) {
    double X[6];
    if (!point_at(A, t, X)) continue;
    if (!near_foot(B, X, tol, Q, &s, &d)) continue;
    if (d > c) {
      g = t, *ta = t, *tb = s, found = true;
      break;
    }
    h = t;
  }
  if (!found) {
    *kind = 3;
    return 0;
  }
  for (int step = 0; step < 5; ++step) {
    double t = (g + h) / 2;
    bool ok = false;
    for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
      double X[6];
      if (point_at(A, t, X) && near_foot(B, X, tol, Q, &s, &d)) ok = true;
      else t = (t + h) / 2;
    }
    if (!ok) break;
    if (d > c) g = t, *ta = t, *tb = s;
    else h = t;
  }
  *kind = 2;
  return 0;
}

int string_end_approach(Curve_boxes* A, Curve_boxes* B, int e, double c, const double rb[2],
                        double* ta, double* tb, int* kind) {
  // The span at A's shared end.
  const Curve_box_segment& span = e == 1 ? A->segments.front() : A->segments.back();
  const double* far = e == 1 ? span.p1 : span.p0;
  const double tol = 1e-5 * c;
  double Q[3], s, g;
  if (!near_foot(B, far, tol, Q, &s, &g)) return -1;
  const double widen = 0.001 * (rb[1] - rb[0]);
  if (s < rb[0] - widen || s > rb[1] + widen || !(g > 0)) return -1;
  const double f = 1.01 * c / g;
  const double t = e == 1 ? span.t0 + f * (span.t1 - span.t0) : span.t1 + f * (span.t0 - span.t1);
  const double w = (t - span.t0) / (span.t1 - span.t0);
  double X[3];
  for (int k = 0; k < 3; ++k) X[k] = span.p0[k] + w * (span.p1[k] - span.p0[k]);
  double d;
  if (!near_foot(B, X, tol, Q, &s, &d)) return -1;
  *ta = t, *tb = s, *kind = 2;
  return 0;
}

int tangent_lines_approach(const double PA[3], const double TA[3], const double PB[3],
                           const double TB[3], double c, Curve_boxes* A, Curve_boxes* B,
                           double* ta, double* tb, int* kind) {
  *kind = 0;
  double lambda, mu, X[3];
  if (intersect_lines_3d(PA, TA, PB, TB, &lambda, &mu, X) != 1 || !(lambda > 0) || !(mu > 0)) return 0;
  if (std::fabs(lambda) * std::sqrt(dot3(TA, TA)) < c / 2 && std::fabs(mu) * std::sqrt(dot3(TB, TB)) < c / 2)
    return 0;
  double Qa[3], Qb[3], sa, sb, da, db;
  if (!near_foot(A, X, 1e-4, Qa, &sa, &da) || !near_foot(B, X, 1e-4, Qb, &sb, &db)) return -1;
  double ra[2], rb[2];
  tree_extent(A, ra);
  tree_extent(B, rb);
  if (sa > ra[0] && sa < ra[1] && sb > rb[0] && sb < rb[1] && da < c && db < c) {
    *ta = sa, *tb = sb, *kind = 2;
  }
  return 0;
}

// Walks segment results below a tree, descending where a segment has none.
template <typename Visit>
void each_result(Curve_boxes* t, Visit visit) {
  for (Curve_box_segment& s : t->segments) {
    if (s.result) visit(*s.result);
    else if (s.children) each_result(s.children, visit);
  }
}

int record_face_self_intersections(Curve_boxes* A, const bool shared[4], const double ra[2],
                                   const double rb[2], GCO_block_struct* block, int face,
                                   int curve_a, int curve_b, double c) {
  const double wa = 0.02 * (ra[1] - ra[0]), wb = 0.02 * (rb[1] - rb[0]);
  int result = 0;
  each_result(A, [&](Curve_box_result& r) {
    if (r.reported != -1) return;
    r.reported = curve_b;
    int kind = r.kind;
    if ((shared[0] && std::fabs(r.param - ra[0]) <= wa) || (shared[1] && std::fabs(r.param - ra[1]) <= wa) ||
        (shared[2] && std::fabs(r.other_param - rb[0]) <= wb) ||
        (shared[3] && std::fabs(r.other_param - rb[1]) <= wb))
      kind = 3;
    const bool has_rows = block->gco_data[face].attributes != nullptr;
    if (kind == 1) {
      int row = -1;
      while (has_rows && find_attribute_key(block, face, FACE_SELF_INTERSECT_CODE, &row) == 0) {
        double v[5];
        int n = 5;
        if (get_attribute_reals(block, face, row, &n, v) == 0 && n == 5 && point_distance(&v[2], r.point) < c)
          return;
      }
      const double v[5] = {static_cast<double>(curve_a), static_cast<double>(curve_b), r.point[0],
                           r.point[1], r.point[2]};
      result = add_real_attribute(block, face, FACE_SELF_INTERSECT_CODE, "FACE_SELF_INTERSECT", 5, v);
    } else if (kind == 2) {
      int row = -1;
      while (has_rows && find_attribute_key(block, face, FACE_MIN_WIDTH_CODE, &row) == 0) {
        double v[9];
        int n = 9;
        if (get_attribute_reals(block, face, row, &n, v) != 0 || n != 9) continue;
        const int x = static_cast<int>(v[0]), y = static_cast<int>(v[1]);
        if (!((x == curve_a && y == curve_b) || (x == curve_b && y == curve_a))) continue;
        if (r.distance < v[2]) {
          v[2] = r.distance;
          std::copy(r.point, r.point + 3, &v[3]);
          std::copy(r.other, r.other + 3, &v[6]);
          result = set_attribute_values(block, face, row, 9, v);
        }
        return;
      }
      const double v[9] = {static_cast<double>(curve_a), static_cast<double>(curve_b), r.distance,
                           r.point[0], r.point[1], r.point[2], r.other[0], r.other[1], r.other[2]};
      result = add_real_attribute(block, face, FACE_MIN_WIDTH_CODE, "FACE_MIN_WIDTH", 9, v);
    }
  });
  return result;
}

}  // namespace

int check_shared_vertex_approach(Curve_boxes* A, Curve_boxes* B, int ea, int eb, double c,
                                 const double ra[2], const double rb[2], double* param_a,
                                 double* param_b, int* kind) {
  double PA[3], TA[3], PB[3], TB[3], t;
  tree_end(A, ea, PA, TA, &t);
  tree_end(B, eb, PB, TB, &t);
  const int s = ea * eb;
  *kind = 0;
  if (s * dot3(TA, TB) <= 0) {
    double d1[3], d2[3];
    sub3(PB, PA, d1);
    sub3(PA, PB, d2);
    if (s * dot3(d1, TA) > 1e-6 && s * dot3(d2, TB) > 1e-6)
      tangent_lines_approach(PA, TA, PB, TB, c, A, B, param_a, param_b, kind);
    return 0;
  }
  if (A->type == GCO_STRING && B->type == GCO_STRING) {
    if (string_end_approach(A, B, ea, c, rb, param_a, param_b, kind) == 0) return 0;
    if (string_end_approach(B, A, eb, c, ra, param_b, param_a, kind) == 0) return 0;
  }
  int first_kind = 0, second_kind = 0;
  if (curve_end_approach(A, B, ea, c, rb, param_a, param_b, &first_kind) == 0) {
    *kind = first_kind;
    return 0;
  }
  if (curve_end_approach(B, A, eb, c, ra, param_b, param_a, &second_kind) == 0) {
    *kind = second_kind;
    return 0;
  }
  // Walk one curve's segment ends away from the shared end onto the other.
  const auto walk = [&](Curve_boxes* X, Curve_boxes* Y, int e, double* px, double* py) {
    const int n = static_cast<int>(X->segments.size());
    for (int k = 0; k < n; ++k) {
      const Curve_box_segment& seg = X->segments[static_cast<size_t>(e == 1 ? k : n - 1 - k)];
      const double* far = e == 1 ? seg.p1 : seg.p0;
      double Q[3], sy, d;
      if (!near_foot(Y, far, 1e-5 * c, Q, &sy, &d)) continue;
      if (d > c) {
        *px = e == 1 ? seg.t1 : seg.t0;
        *py = sy;
        *kind = 2;
        return true;
      }
    }
    return false;
  };
  if (first_kind == 1 && walk(A, B, ea, param_a, param_b)) return 0;
  if (first_kind != 1 && second_kind == 1 && walk(B, A, eb, param_b, param_a)) return 0;
  return -1;
}

int face_self_intersections(GCO_block_struct* block, int face, const std::vector<Curve_boxes*>& trees,
                            double c) {
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f || !f->edgeptr) return 0;
  const int n = sum_counts(f->nedges, f->ndom);
  if (n < 2) return 0;
  // Each real use with its tree and its edge's range on the tree's curve.
  struct Use {
    const EDGE* edge;
    Curve_boxes* tree;
    double range[2];
  };
  std::vector<Use> uses;
  for (int i = 0, real = 0; i < n; ++i) {
    if (f->edgeptr[i] <= 0) continue;
    const int r = real++;
    const EDGE* e = brep_record<EDGE>(block, f->edgeptr[i], GCO_EDGE);
    if (!e || r >= static_cast<int>(trees.size()) || !trees[static_cast<size_t>(r)] ||
        trees[static_cast<size_t>(r)]->segments.empty())
      continue;
    Use u{e, trees[static_cast<size_t>(r)], {0, 0}};
    tree_extent(u.tree, u.range);
    for (int end = 0; end < 2; ++end) {
      const VERTEX* v = brep_record<VERTEX>(block, e->vertid[end], GCO_VERTEX);
      double foot[3], t, d;
      if (v && project_point_gco_curve(block, e->curvid, v->org, foot, &t, &d) == 0) u.range[end] = t;
    }
    uses.push_back(u);
  }
  int result = 0;
  for (size_t i = 0; i < uses.size(); ++i) {
    for (size_t j = i + 1; j < uses.size(); ++j) {
      const Use& A = uses[i];
      const Use& B = uses[j];
      double ra[2] = {A.range[0], A.range[1]}, rb[2] = {B.range[0], B.range[1]};
      const double NA = 0.05 * (ra[1] - ra[0]), NB = 0.05 * (rb[1] - rb[0]);
      bool shared[4] = {false, false, false, false};
      double ta = 0, tb = 0;
      int kind = 0;
      bool drop = false;
      if (A.edge->vertid[0] == B.edge->vertid[0]) {
        shared[0] = shared[2] = true;
        const int rc = check_shared_vertex_approach(A.tree, B.tree, 1, 1, c, ra, rb, &ta, &tb, &kind);
        if (rc == 0 && kind == 3) drop = true;
        else if (rc == 0 && kind == 2) ra[0] = ta, rb[0] = tb;
        else ra[0] += NA, rb[0] += NB;
      } else if (A.edge->vertid[0] == B.edge->vertid[1]) {
        shared[0] = shared[3] = true;
        const int rc = check_shared_vertex_approach(A.tree, B.tree, 1, -1, c, ra, rb, &ta, &tb, &kind);
        if (rc == 0 && kind == 3) drop = true;
        else if (rc == 0 && kind == 2) ra[0] = ta, rb[1] = tb;
        else ra[0] += NA, rb[1] -= NB;
      }
      if (drop || rb[0] > rb[1]) continue;
      if (A.edge->vertid[1] == B.edge->vertid[1]) {
        shared[1] = shared[3] = true;
        const int rc = check_shared_vertex_approach(A.tree, B.tree, -1, -1, c, ra, rb, &ta, &tb, &kind);
        if (rc == 0 && kind == 3) drop = true;
        else if (rc == 0 && kind == 2) ra[1] = ta, rb[1] = tb;
        else ra[1] -= NA, rb[1] -= NB;
      } else if (A.edge->vertid[1] == B.edge->vertid[0]) {
        shared[1] = shared[2] = true;
        ra[1] -= NA, rb[0] += NB;
        const int rc = check_shared_vertex_approach(A.tree, B.tree, -1, 1, c, ra, rb, &ta, &tb, &kind);
        if (rc == 0 && kind == 3) drop = true;
        else if (rc == 0 && kind == 2) ra[1] = ta, rb[0] = tb;
        else ra[1] -= NA, rb[0] += NB;
      }
      if (drop || rb[0] > rb[1]) continue;
      intersect_curve_boxes(A.tree, B.tree, ra, rb, c);
      result = record_face_self_intersections(A.tree, shared, ra, rb, block, face, A.edge->curvid,
                                              B.edge->curvid, c);
    }
  }
  return result;
}
