// Curve-line and curve-curve intersections.
#include "geometry/eval/curve_intersection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/pcurve_cache.h"
#include "geometry/eval/pcurve_eval.h"
#include "math/vectors.h"

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double dist2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot3(d, d);
}

// Result lists of room `room` each, or false.
bool allocate_lists(int room, double** a, double** b) {
  *a = static_cast<double*>(gco_malloc(sizeof(double) * std::max(room, 1)));
  *b = static_cast<double*>(gco_malloc(sizeof(double) * std::max(room, 1)));
  if (*a && *b) return true;
  gco_free_and_null(*a);
  gco_free_and_null(*b);
  return false;
}

// Each public entry that fills lists reaches this before it can fail, so the early returns leave a
// count of 0 and null pointers. Pointers held from an earlier call are overwritten, not freed: the
// caller must free its old lists before passing the same variables again.
void clear(int* count, double** a, double** b) {
  *count = 0;
  *a = nullptr;
  *b = nullptr;
}

// Lists are sized from the candidate intervals before any point is confirmed, so a search can end
// with room allocated and nothing in it. Freeing here keeps the rule that a zero count goes with
// null lists.
void drop_if_empty(int count, double** a, double** b) {
  if (count == 0) {
    gco_free_and_null(*a);
    gco_free_and_null(*b);
  }
}

}  // namespace

// A Newton-like iteration: the curve is replaced by its tangent at the foot of X, and X jumps to
// where that tangent meets the line. On success X is the last line point, within tol of the curve,
// and is not snapped onto it. X and *param are also updated between passes, so after -1 they may
// hold an intermediate state; callers that need the start values must pass copies.
int converge_point_on_curve(void* curve, int type, const double O[3], const double D[3],
                            double X[3], double tol, double* param) {
  for (int pass = 0; pass < 10; ++pass) {
    // The parameter of the previous pass seeds the next projection. With a null param there is
    // nowhere to keep it, so each pass starts from 0.
    double foot[3], t = param ? *param : 0.0, d = 0;
    if (project_point_to_curve_near(curve, type, X, tol / 10, foot, &t, &d) != 0) return -1;
    double ct[6];
    if (eval_curve_points(curve, type, 1, &t, 0, ct) != 0) return -1;
    double e = 0;
    // The start point need not lie on the line, so its squared distance to the line joins the
    // first test. A curve sample 0.4 away from the line has no distance to the curve, but e = 0.16
    // keeps it from being accepted at tol 0.01. Later passes test only the curve distance, as X
    // then comes from the line intersection.
    if (pass == 0) {
      const double w[3] = {X[0] - O[0], X[1] - O[1], X[2] - O[2]};
      double s = dot3(w, D);
      const double dd = dot3(D, D);
      if (dd > 1e-7) s /= dd;
      const double f[3] = {O[0] + s * D[0], O[1] + s * D[1], O[2] + s * D[2]};
      e = dist2(X, f);
    }
    if (dist2(ct, X) + e < tol * tol) {
      if (param) *param = t;
      return 0;
    }
    double T[3] = {ct[3], ct[4], ct[5]};
    if (normalise_vector(T) != 0) return -1;
    // Both vectors are unit length here, so the absolute dot product is the cosine of the angle
    // between them; 1e-5 below 1 is about 0.26 degrees, in either sense. A direction that is not
    // normalised would defeat this test.
    if (std::fabs(std::fabs(dot3(T, D)) - 1) <= 1e-5) return -1;  // tangent along the line
    double s1, s2, q[3];
    if (intersect_lines_3d(O, D, ct, T, &s1, &s2, q) != 1) return -1;
    std::copy(q, q + 3, X);
    if (param) *param = t;
  }
  return -1;
}

// Works in two stages: a coarse scan marks sample intervals that may hold an intersection, then
// both ends of each are refined. Samples must be in curve order, since neighbours are compared,
// and an intersection between samples that trips none of the interval tests is not found.
int intersect_curve_with_line(void* curve, int type, const STRING* line, double x, int n,
                              const double* samples, int* count, double** cp, double** sp) {
  clear(count, cp, sp);
  if (!curve || !line || n < 1 || !samples) return -1;
  std::vector<double> rec(6 * n);
  if (eval_curve_points(curve, type, n, samples, 0, rec.data()) != 0) return -1;
  double lo = 0, hi = 0;
  if (get_curve_extents(curve, type, &lo, &hi) != 0) return -1;
  std::vector<int> side(n), crosses(n, 0);
  std::vector<double> s(n), V(3 * n);
  for (int i = 0; i < n; ++i) {
    double foot[3], d;
    if (project_point_to_string(line, &rec[6 * i], foot, &s[i], &d) != 0) return -1;
    for (int k = 0; k < 3; ++k) V[3 * i + k] = foot[k] - rec[6 * i + k];
    // 1 means the nearest point of the line lies ahead along the curve's direction, -1 that it
    // lies behind or exactly level. For a curve along the x axis sampled at 0 and 1 and a line
    // crossing at 0.4, the foot vectors are +0.4 and -0.6: sides 1 and -1, and their negative
    // product sets crosses too.
    side[i] = dot3(&V[3 * i], &rec[6 * i + 3]) > 0 ? 1 : -1;
    if (i > 0 && dot3(&V[3 * (i - 1)], &V[3 * i]) < 0) crosses[i] = 1;
  }
  std::vector<int> candidates;
  for (int i = 1; i < n; ++i) {
    // Besides a plain change from ahead to behind, an interval counts when the foot slides back
    // along the string after a sample with side 1, or forward up to one. These wider cases only
    // cost extra refinements, because a point is recorded only after converging.
    if ((side[i - 1] == 1 && (side[i] == -1 || s[i - 1] > s[i])) ||
        (side[i] == 1 && s[i] > s[i - 1]) || crosses[i]) {
      candidates.push_back(i);
    }
  }
  if (candidates.empty()) return 0;
  // Each candidate interval is refined from its two ends and so adds at most two points, which
  // makes this room enough without growing the lists.
  if (!allocate_lists(2 * int(candidates.size()), cp, sp)) return -1;
  std::vector<double> found;  // 3 per recorded point
  double O[6], D[3];
  // A string that is not a single two-point segment skips the refinement, so the result is 0 with
  // no intersections.
  const bool straight = string_line_direction(line, O, D) == 0;
  for (int i : candidates) {
    // Starting from both ends lets one interval yield two intersections, as when the line cuts a
    // bulge between two samples. When both starts reach the same point, the duplicate test drops
    // the second.
    for (int end : {i - 1, i}) {
      if (!straight) break;
      double X[3] = {rec[6 * end], rec[6 * end + 1], rec[6 * end + 2]};
      double c = samples[end];
      if (converge_point_on_curve(curve, type, O, D, X, 0.01 * x, &c) != 0) continue;
      if (c < lo || c > hi) continue;
      bool duplicate = false;
      // Points are told apart by position, not by parameter, so the shared start and end of a
      // closed curve count once. Refinement runs at 0.01 x, which puts two approaches to one
      // crossing well inside the distance x.
      for (std::size_t k = 0; k < found.size(); k += 3)
        if (dist2(&found[k], X) < x * x) duplicate = true;
      if (duplicate) continue;
      double foot[3], t = 0.5, d;
      if (project_point_to_string(line, X, foot, &t, &d) != 0) t = 0.5;
      // Convergence treats the string as an unbounded line, so points beyond its two ends are
      // dropped only here.
      if (t < 0 || t > 1) continue;
      found.insert(found.end(), X, X + 3);
      (*cp)[*count] = c;
      (*sp)[*count] = t;
      ++*count;
    }
  }
  drop_if_empty(*count, cp, sp);
  return 0;
}

int intersect_conic_string(const STRING* string, CONIC* conic, double x, int* count,
                           double** conic_params, double** string_params) {
  clear(count, conic_params, string_params);
  if (!conic || !string) return -1;
  // The sample count grows with the angle span so that the step stays below one radian: a full
  // turn gives int(6.28 + 2) = 8 samples about 0.9 apart, a quarter turn 3 samples about 0.79
  // apart. Spans under 1 use just the two ends.
  const int k = static_cast<int>(conic->end_angle - conic->start_angle + 2);
  std::vector<double> t(std::max(k, 2));
  for (std::size_t i = 0; i < t.size(); ++i)
    t[i] = conic->start_angle + (conic->end_angle - conic->start_angle) * i / (t.size() - 1);
  return intersect_curve_with_line(conic, GCO_CONIC, string, x, int(t.size()), t.data(), count,
                                   conic_params, string_params);
}

int intersect_pcurve_string(PCURVE* pcurve, const STRING* string, double x, int* count,
                            double** pcurve_params, double** string_params) {
  clear(count, pcurve_params, string_params);
  if (!pcurve || !string) return -1;
  // The samples come from the pcurve's evaluation cache, which is built on first use and stays on
  // the curve, so the call can modify its pcurve.
  if (!pcurve->cache && build_pcurve_cache(pcurve) != 0) return -1;
  std::vector<double> t(pcurve->cache->sample_params,
                        pcurve->cache->sample_params + pcurve->cache->nsamples);
  return intersect_curve_with_line(pcurve, GCO_PCURVE, string, x, int(t.size()), t.data(), count,
                                   pcurve_params, string_params);
}

int intersect_string_string(const STRING* a, const STRING* b, int* count, double** pa,
                            double** pb) {
  clear(count, pa, pb);
  double ea[6], eb[6], ua[3], ub[3];
  if (string_line_direction(a, ea, ua) != 0 || string_line_direction(b, eb, ub) != 0) return -1;
  // The full end-to-end vectors are used instead of the unit directions, so that t1 and t2 are
  // fractions of each string: a crossing 3 along a string of length 12 gives 0.25. The unit
  // directions serve only to reject unsuitable strings.
  const double da[3] = {ea[3] - ea[0], ea[4] - ea[1], ea[5] - ea[2]};
  const double db[3] = {eb[3] - eb[0], eb[4] - eb[1], eb[5] - eb[2]};
  double t1, t2, q[3];
  if (intersect_lines_3d(ea, da, eb, db, &t1, &t2, q) != 1) return -1;
  if (t1 < 0 || t1 > 1 || t2 < 0 || t2 > 1) return 0;
  if (!allocate_lists(1, pa, pb)) return -1;
  (*pa)[0] = t1;
  (*pb)[0] = t2;
  *count = 1;
  return 0;
}

// ---- refinement of one intersection ------------------------------------------

int intersect_string_with_curve(void* a, int type_a, const STRING* b, double point[3],
                                double tol, double* param_a) {
  double ends[6], D[3];
  if (string_line_direction(b, ends, D) != 0) return -1;
  return converge_point_on_curve(a, type_a, ends, D, point, tol, param_a);
}

// Reduces curve-conic to curve-line: the conic is replaced by its tangent at the foot of the
// point, the point is converged onto A and that tangent, and this repeats until a pass moves it by
// less than tol. The point advances after each pass and param_a is passed straight through, so
// both may have changed when -1 is returned.
int intersect_conic_with_curve(void* a, int type_a, const CONIC* b, double point[3], double tol,
                               double* param_a) {
  for (int pass = 0; pass < 25; ++pass) {
    double foot[3], t = 0, d = 0;
    if (project_point_to_conic_form(b, point, foot, &t, &d) != 0) return -1;
    double r[6];
    if (eval_conic_points(b, 1, &t, 0, r) != 0) return -1;
    double D[3] = {r[3], r[4], r[5]};
    if (normalise_vector(D) != 0) return -1;
    double X[3] = {point[0], point[1], point[2]};
    if (converge_point_on_curve(a, type_a, r, D, X, tol, param_a) != 0) return -1;
    const double moved = std::sqrt(dist2(X, point));
    std::copy(X, X + 3, point);
    if (moved < tol) return 0;
  }
  return -1;  // still moving: no intersection found
}

int intersect_pcurve_with_curve(void* a, int type_a, PCURVE* b, double point[3], double tol,
                                double* param_a) {
  // Starts loose and tightens tenfold three times: 1000, 100, 10, then 1 times tol. Success is
  // tested only at the last level, so at least four passes are needed.
  double c = 1000 * tol;
  int tightenings = 0, limit = 10;
  for (int pass = 1; pass <= 25; ++pass) {
    double foot[3], t = 0, d = 0;
    if (project_point_to_pcurve_near(b, point, c / 10, foot, &t, &d) != 0) return -1;
    double r[6];
    if (eval_pcurve_points(b, 1, &t, 0, r) != 0) return -1;
    double D[3] = {r[3], r[4], r[5]};
    if (normalise_vector(D) != 0) return -1;
    double X[3] = {point[0], point[1], point[2]};
    if (converge_point_on_curve(a, type_a, r, D, X, c, param_a) != 0) return -1;
    const double moved = std::sqrt(dist2(X, point));
    std::copy(X, X + 3, point);
    if (tightenings < 3) {
      // A level ends when the point settles or its pass limit is reached. If it never settles,
      // passes 10 and 20 force the first two tightenings, the third would wait for pass 30, and
      // the loop gives up at 25.
      if (moved < c || pass >= limit) {
        c /= 10;
        ++tightenings;
        limit += 10;
      }
    } else if (moved < tol) {
      return 0;
    }
  }
  return -1;  // still moving: no intersection found
}

int intersect_curve_by_type(void* a, int type_a, void* b, int type_b, double point[3],
                            double tol, double* param_a) {
  if (!a || !b) return -1;
  switch (type_b) {
    case GCO_CONIC:
      return intersect_conic_with_curve(a, type_a, static_cast<const CONIC*>(b), point, tol,
                                        param_a);
    case GCO_STRING:
      return intersect_string_with_curve(a, type_a, static_cast<const STRING*>(b), point, tol,
                                         param_a);
    case GCO_PCURVE:
      return intersect_pcurve_with_curve(a, type_a, static_cast<PCURVE*>(b), point, tol, param_a);
    default:
      return -1;
  }
}

// ---- sampling --------------------------------------------------------------

int intersect_curves_by_sampling(void* c1, int type1, void* c2, int type2, double x, int n,
                                 const double* samples, int* count, double** p1, double** p2) {
  clear(count, p1, p2);
  if (!c1 || !c2 || n < 1 || !samples) return -1;
  std::vector<double> rec(6 * n);
  if (eval_curve_points(c1, type1, n, samples, 0, rec.data()) != 0) return -1;
  double lo1, hi1, lo2, hi2;
  if (get_curve_extents(c1, type1, &lo1, &hi1) != 0 ||
      get_curve_extents(c2, type2, &lo2, &hi2) != 0) {
    return -1;
  }
  // Side 2 marks a sample that could not be projected onto curve 2. Such a sample is skipped
  // rather than failing the call, and neither interval next to it becomes a candidate.
  std::vector<int> side(n, 2), crossing(n, 0);
  std::vector<double> param2(n, 0.0), D(3 * n, 0.0);
  int last_ok = -1;
  for (int i = 0; i < n; ++i) {
    double foot[3], t = 0, d = 0;
    if (project_point_to_curve_near(c2, type2, &rec[6 * i], x, foot, &t, &d) != 0) continue;
    param2[i] = t;
    for (int k = 0; k < 3; ++k) D[3 * i + k] = foot[k] - rec[6 * i + k];
    side[i] = dot3(&D[3 * i], &rec[6 * i + 3]) > 0 ? 1 : -1;
    // Requiring a valid previous sample means last_ok is i - 1 here, so foot vectors are compared
    // between neighbours only, never across a gap.
    if (i > 0 && side[i - 1] != 2 && last_ok >= 0 && dot3(&D[3 * i], &D[3 * last_ok]) < 0)
      crossing[i] = 1;
    last_ok = i;
  }
  std::vector<int> candidates;
  for (int i = 1; i < n; ++i) {
    if ((side[i - 1] == 1 && (side[i] == -1 || (side[i] != 2 && param2[i - 1] > param2[i]))) ||
        (side[i] == 1 && side[i - 1] != 2 && param2[i] > param2[i - 1]) || crossing[i] == 1) {
      candidates.push_back(i);
    }
  }
  if (candidates.empty()) return 0;
  if (!allocate_lists(2 * int(candidates.size()), p1, p2)) return -1;
  std::vector<double> accepted;
  for (int i : candidates) {
    for (int end : {i - 1, i}) {
      double X[3] = {rec[6 * end], rec[6 * end + 1], rec[6 * end + 2]};
      double t1 = samples[end];
      if (intersect_curve_by_type(c1, type1, c2, type2, X, 0.01 * x, &t1) != 0) continue;
      if (t1 < lo1 || t1 > hi1) continue;
      bool duplicate = false;
      for (std::size_t k = 0; k < accepted.size(); k += 3)
        if (dist2(&accepted[k], X) < x * x) duplicate = true;
      if (duplicate) continue;
      // Recorded before the range check on curve 2, so a point that is then rejected also
      // suppresses later arrivals at the same place.
      accepted.insert(accepted.end(), X, X + 3);
      double foot[3], t2 = 0, d = 0;
      // The fallback is the middle of curve 2's range, so a point whose final projection fails is
      // kept with that parameter.
      if (project_point_to_curve_near(c2, type2, X, x, foot, &t2, &d) != 0) t2 = (lo2 + hi2) / 2;
      if (t2 < lo2 || t2 > hi2) continue;
      (*p1)[*count] = t1;
      (*p2)[*count] = t2;
      ++*count;
    }
  }
  drop_if_empty(*count, p1, p2);
  return 0;
}

int intersect_conic_conic(CONIC* a, CONIC* b, double x, int* count, double** pa, double** pb) {
  clear(count, pa, pb);
  if (!a || !b) return -1;
  const int k = static_cast<int>(a->end_angle - a->start_angle + 2);
  std::vector<double> t(std::max(k, 2));
  for (std::size_t i = 0; i < t.size(); ++i)
    t[i] = a->start_angle + (a->end_angle - a->start_angle) * i / (t.size() - 1);
  return intersect_curves_by_sampling(a, GCO_CONIC, b, GCO_CONIC, x, int(t.size()), t.data(),
                                      count, pa, pb);
}

// The pcurve is always the sampled curve and its parameters come first. A caller holding the conic
// as A must exchange the two lists.
int intersect_pcurve_conic(PCURVE* p, CONIC* c, double x, int* count, double** pp, double** pc) {
  clear(count, pp, pc);
  if (!p || !c) return -1;
  if (!p->cache && build_pcurve_cache(p) != 0) return -1;
  std::vector<double> t(p->cache->sample_params, p->cache->sample_params + p->cache->nsamples);
  return intersect_curves_by_sampling(p, GCO_PCURVE, c, GCO_CONIC, x, int(t.size()), t.data(),
                                      count, pp, pc);
}

int intersect_pcurve_pcurve(PCURVE* a, PCURVE* b, double x, int* count, double** pa,
                            double** pb) {
  clear(count, pa, pb);
  if (!a || !b) return -1;
  if (!a->cache && build_pcurve_cache(a) != 0) return -1;
  std::vector<double> t(a->cache->sample_params, a->cache->sample_params + a->cache->nsamples);
  return intersect_curves_by_sampling(a, GCO_PCURVE, b, GCO_PCURVE, x, int(t.size()), t.data(),
                                      count, pa, pb);
}

// ---- dispatch --------------------------------------------------------------

int intersect_with_conic(void* a, int type_a, CONIC* b, double x, int* count, double** pa,
                         double** pb) {
  switch (type_a) {
    case GCO_CONIC:
      return intersect_conic_conic(static_cast<CONIC*>(a), b, x, count, pa, pb);
    case GCO_STRING:
      // The conic's list comes back first: exchange.
      return intersect_conic_string(static_cast<const STRING*>(a), b, x, count, pb, pa);
    case GCO_PCURVE:
      return intersect_pcurve_conic(static_cast<PCURVE*>(a), b, x, count, pa, pb);
    default:
      clear(count, pa, pb);
      return -1;
  }
}

// No exchange is needed in this function: the conic and pcurve workers return the string's list
// second, which is B's place.
int intersect_with_string(void* a, int type_a, STRING* b, double x, int* count, double** pa,
                          double** pb) {
  switch (type_a) {
    case GCO_CONIC:
      return intersect_conic_string(b, static_cast<CONIC*>(a), x, count, pa, pb);
    case GCO_STRING:
      return intersect_string_string(static_cast<const STRING*>(a), b, count, pa, pb);
    case GCO_PCURVE:
      return intersect_pcurve_string(static_cast<PCURVE*>(a), b, x, count, pa, pb);
    default:
      clear(count, pa, pb);
      return -1;
  }
}

int intersect_with_pcurve(void* a, int type_a, PCURVE* b, double x, int* count, double** pa,
                          double** pb) {
  switch (type_a) {
    case GCO_CONIC:
      // B is the pcurve, and both mixed workers return the pcurve's list first, so pb and pa are
      // passed in exchanged order to keep A's parameters in pa.
      return intersect_pcurve_conic(b, static_cast<CONIC*>(a), x, count, pb, pa);
    case GCO_STRING:
      return intersect_pcurve_string(b, static_cast<const STRING*>(a), x, count, pb, pa);
    case GCO_PCURVE:
      return intersect_pcurve_pcurve(static_cast<PCURVE*>(a), b, x, count, pa, pb);
    default:
      clear(count, pa, pb);
      return -1;
  }
}

// B's type is resolved here and A's in the function called; an unknown type on either side clears
// the outputs before returning -1.
int intersect_curves(void* a, int type_a, void* b, int type_b, double x, int* count, double** pa,
                     double** pb) {
  switch (type_b) {
    case GCO_CONIC:
      return intersect_with_conic(a, type_a, static_cast<CONIC*>(b), x, count, pa, pb);
    case GCO_STRING:
      return intersect_with_string(a, type_a, static_cast<STRING*>(b), x, count, pa, pb);
    case GCO_PCURVE:
      return intersect_with_pcurve(a, type_a, static_cast<PCURVE*>(b), x, count, pa, pb);
    default:
      clear(count, pa, pb);
      return -1;
  }
}
