// Segment counts and count distributions of curves.
#include "geometry/facets/curve_segments.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/facets/facet_settings.h"

namespace {

// The angle limit of one conic step, built on 3.14159 as the counts have
// always been.
constexpr double ANGLE_LIMIT = 3.14159 / 6;
constexpr double SMALL_SWEEP = 3.14159 / 12;

// ceil of a count, 0 when it is no usable number.
int whole_count(double x) {
  if (!std::isfinite(x) || x < 0 || x > INT_MAX / 2) return 0;
  return static_cast<int>(std::ceil(x));
}

int arc_count(double sweep, double r, double tol) {
  double step = ANGLE_LIMIT;
  if (!(tol > r)) {
    step = 2 * std::acos(1 - tol / r);
    if (step > ANGLE_LIMIT) step = ANGLE_LIMIT;
  }
  if (!(step > 0)) return 0;
  int n = whole_count(sweep / step);
  if (sweep > SMALL_SWEEP && n < 3) n = 3;
  return std::max(n, 2);
}

int quadratic_count(double sweep, double tol, double k) {
  const double step = std::sqrt(8 * tol / k);
  if (!(step > 0) || !std::isfinite(step)) return 0;
  return std::max(whole_count(sweep / step), 2);
}

// The stored knots of a pcurve, or the uniform vector of forms 's' and 'z'.
void pcurve_knot_vector(const PCURVE* c, std::vector<double>& knots) {
  const int p = c->degree, np = c->npoints;
  const int m = np + p - 1;
  knots.assign(std::max(m, 0), 0.0);
  if (c->form == 'n') {
    if (c->knots) std::copy(c->knots, c->knots + m, knots.begin());
    return;
  }
  for (int i = 0; i < m; ++i) knots[i] = std::clamp(i - p + 1, 0, np - p);
}

bool pcurve_usable(const PCURVE* c) {
  if (!c || !c->poles || c->degree < 1 || c->npoints < c->degree + 1) return false;
  if (c->form == 'n') return c->knots != nullptr;
  return c->form == 's' || c->form == 'z';
}

void pcurve_range(const PCURVE* c, double* start, double* end) {
  if (c->form == 'n') {
    if (c->trim_flag == 1) {
      *start = c->extents[0];
      *end = c->extents[1];
    } else {
      const int m = c->npoints + c->degree - 1;
      *start = c->knots[0];
      *end = c->knots[m - 1];
    }
    return;
  }
  *start = 0;
  *end = c->npoints - c->degree;
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The allowed parameter step at a sample from its first and second
// derivatives: the chord height of a parabola of that acceleration.
double allowed_step(const double* d1, const double* d2, double tol, double whole) {
  double q[3] = {d2[0], d2[1], d2[2]};
  const double dd = dot3(d1, d1);
  if (dd >= 1e-8) {
    const double f = dot3(d2, d1) / dd;
    for (int k = 0; k < 3; ++k) q[k] -= f * d1[k];
  }
  const double curvature = std::sqrt(dot3(q, q));
  double h = whole;
  if (tol < curvature * whole * whole / 8) h = std::sqrt(8 * tol / curvature);
  return h;
}

// One pass of the smoothing: grows intervals whose density drops below
// three quarters of their neighbour's, forwards (step +1) or backwards.
void smooth_forward(int n, double* c, const double* p, const int* flags) {
  if (n < 2) return;
  double shift = 0;
  double prev_orig = c[1];
  double g = c[1] - c[0], h = p[1] - p[0];
  for (int k = 2; k <= n; ++k) {
    const double orig = c[k];
    const double o = orig - prev_orig;
    const double len = p[k] - p[k - 1];
    double next_g = o;
    if (g > 0 && h > 0 && len > 0 && (o / len) / (g / h) < 0.75 && flags[k - 1] == 1 && o < 1.5) {
      const double grown = 0.75 * (g / h) * len;
      shift += std::min(grown - o, 1.5 - o);
      next_g = grown;
    }
    prev_orig = orig;
    c[k] = orig + shift;
    g = next_g;
    h = len;
  }
}

void smooth_backward(int n, double* c, const double* p, const int* flags) {
  if (n < 2) return;
  double shift = 0;
  double next_orig = c[n - 1];
  double g = c[n] - c[n - 1], h = p[n] - p[n - 1];
  for (int l = n - 2; l >= 0; --l) {
    const double orig = c[l];
    const double o = next_orig - orig;
    const double len = p[l + 1] - p[l];
    double next_g = o;
    if (g > 0 && h > 0 && len > 0 && (o / len) / (g / h) < 0.75 && flags[l + 1] == 1 && o < 1.5) {
      const double grown = 0.75 * (g / h) * len;
      shift -= std::min(grown - o, 1.5 - o);
      next_g = grown;
    }
    next_orig = orig;
    c[l] = orig + shift;
    g = next_g;
    h = len;
  }
  if (shift < 0)
    for (int k = 0; k <= n; ++k) c[k] -= shift;
}

}  // namespace

int facet_distribution_capacity(const PCURVE* curve) {
  if (!curve) return 0;
  return 4 * std::max(curve->npoints + curve->degree - 1, 1);
}

int conic_facet_segments(const CONIC* c, double tol) {
  if (!c || !(tol > 0)) return 0;
  const double sweep = std::fabs(c->end_angle - c->start_angle);
  switch (c->type) {
    case 'a':
      return c->hmajor > 0 ? arc_count(sweep, c->hmajor, tol) : 0;
    case 'e': {
      double r = c->hmajor;
      const double s = c->start_angle, e = c->end_angle;
      if (s * e > 0 && (e - 3.14159) * (3.1416 - s) < 0) {
        const double a = std::fabs(std::cos(s)) > std::fabs(std::cos(e)) ? s : e;
        const double sn = std::sin(a) * c->hminor, cs = std::cos(a) * c->hmajor;
        r = std::sqrt(sn * sn + cs * cs);
      }
      return r > 0 ? arc_count(sweep, r, tol) : 0;
    }
    case 'p':
      if (c->hmajor == 0) return 0;
      return quadratic_count(sweep, tol, std::fabs(2 / c->hmajor));
    case 'h': {
      // The acceleration of a hyperbola grows with |t| on either side of
      // its vertex: it is largest at the end of larger magnitude, where the
      // step must be taken for every chord of the range to keep the
      // tolerance.
      const double t = std::fabs(c->start_angle) > std::fabs(c->end_angle) ? c->start_angle : c->end_angle;
      const double S = std::sin(t), C = std::cos(t);
      const double C3 = C * C * C;
      if (C3 == 0) return 0;
      const double a1 = 2 * c->hminor * S / C3;
      const double a2 = -(2 * S * S + C * C) * c->hmajor / C3;
      return quadratic_count(sweep, tol, std::sqrt(a1 * a1 + a2 * a2));
    }
    default:
      return 0;
  }
}

int curve_facet_segments(void* curve, int type, double tol) {
  if (!curve) return 0;
  switch (type) {
    case GCO_CONIC:
      return conic_facet_segments(static_cast<const CONIC*>(curve), tol);
    case GCO_STRING:
      return 1;
    case GCO_PCURVE:
      return pcurve_facet_segments(static_cast<PCURVE*>(curve));
    default:
      return 0;
  }
}

int nurbs_facet_segments(PCURVE* c, double* counts, double* params, int* flags, int* n_out) {
  if (n_out) *n_out = 0;
  if (!pcurve_usable(c) || !counts || !params || !flags || !n_out) return -1;
  const int p = c->degree, np = c->npoints;
  const int nknots = np + p - 1;
  std::vector<double> knots;
  pcurve_knot_vector(c, knots);
  const bool rational = (c->form == 'n' || c->form == 'z') && c->rational > 0;
  std::vector<double> poles(3 * np), weights(np);
  for (int i = 0; i < np; ++i) {
    for (int k = 0; k < 3; ++k) poles[3 * i + k] = c->poles[i][k];
    weights[i] = rational ? c->poles[i][3] : 1.0;
  }
  double start, end;
  pcurve_range(c, &start, &end);
  const double tol = facet_tolerance();
  const double whole = end - start;
  const double eps = 1e-7 * (knots[nknots - 1] - knots[0]);
  const int capacity = 4 * nknots;

  int n = 0;
  counts[0] = 0;
  params[0] = start;
  flags[0] = 0;
  int last_fixed = 0;
  double span_start = knots[0];
  for (int k = p; k <= np - 1; ++k) {
    const double kk = knots[k];
    if (!(kk - span_start > eps && start < kk - eps / 2 && end > span_start + eps / 2)) continue;
    if (n + 4 >= capacity) return -1;
    const double a = std::max(span_start, start), b = std::min(kk, end);
    const double B = (b - a) / 4;
    const bool smooth = p > 1 && (facet_continuity() || knots[k + 1] > kk + eps);
    double h[5], d1[5][3];
    for (int m = 0; m <= 4; ++m) {
      double t = a + m * B;
      if (m == 0 && flags[n] == 0 && k > p) t = a + 10 * eps;
      double out[9];
      if (eval_pcurve_derivatives(poles.data(), np, p, knots.data(), rational ? 1 : 0,
                                  weights.data(), 3, 2, t, out) != 0)
        return -1;
      for (int x = 0; x < 3; ++x) d1[m][x] = out[3 + x];
      h[m] = allowed_step(out + 3, out + 6, tol, whole);
      if (m > 0) {
        const double l2 = dot3(d1[m], d1[m]) * dot3(d1[m - 1], d1[m - 1]);
        if (l2 > 1e-13) {
          const double cs = dot3(d1[m], d1[m - 1]) / std::sqrt(l2);
          if (cs < 1) {
            const double theta = std::acos(std::max(cs, -1.0));
            if (theta > 0.01) {
              const double limit = B / (2 * theta);
              if (h[m] > limit) {
                h[m] = limit;
                if (h[m - 1] > limit) h[m - 1] = limit;
              }
            }
          }
        }
      }
    }
    const double c_before = counts[n];
    for (int m = 1; m <= 4; ++m) {
      counts[n + m] = counts[n + m - 1] + 2 * B / (h[m - 1] + h[m]);
      params[n + m] = m == 4 ? b : a + m * B;
      flags[n + m] = 1;
    }
    n += 4;
    if (!smooth) {
      const double c_end = counts[n];
      const double c_span = c_end - c_before;
      const double R = std::ceil(c_end - 0.01 * c_span);
      const double c_f = counts[last_fixed];
      if (c_end > c_f) {
        const double f = (R - c_f) / (c_end - c_f);
        for (int i = last_fixed + 1; i < n; ++i) counts[i] = c_f + (counts[i] - c_f) * f;
      }
      counts[n] = R;
      flags[n] = 0;
      last_fixed = n;
    }
    span_start = kk;
  }
  smooth_forward(n, counts, params, flags);
  smooth_backward(n, counts, params, flags);
  *n_out = n;
  return 0;
}

namespace {

// The sampled curvature distribution of a pcurve, from which its point
// distributions of any count are made.
struct Curve_samples {
  std::vector<double> counts, params;
  std::vector<int> flags;
  int samples = 0;
};

// 0 with the samples, or -1.
int sample_distribution(PCURVE* c, Curve_samples& s) {
  const int capacity = facet_distribution_capacity(c);
  if (capacity <= 0) return -1;
  s.counts.assign(capacity, 0.0);
  s.params.assign(capacity, 0.0);
  s.flags.assign(capacity, 0);
  s.samples = 0;
  return nurbs_facet_segments(c, s.counts.data(), s.params.data(), s.flags.data(), &s.samples) != 0 ? -1 : 0;
}

// The n-segment distribution of the samples as pcurve_distributed_points
// gives it (the samples are left as they are).
int points_from_samples(PCURVE* c, const Curve_samples& s, int n, double* points, double* params) {
  if (n < 1 || !points || !params || s.samples < 4) return -1;
  std::vector<double> counts = s.counts, dparams = s.params;
  stretch_count_distribution(s.samples / 4, n, counts.data(), dparams.data(), s.flags.data());
  params_at_whole_counts(s.samples, counts.data(), dparams.data(), n, params);
  if (eval_pcurve_in_range(c, n + 1, params, points) != 0) return -1;
  const double first = params[0], span = params[n] - params[0];
  for (int i = 0; i <= n; ++i) params[i] = span != 0 ? (params[i] - first) / span : 0;
  return 0;
}

// The distance of p from the segment a-b.
double segment_distance(const double* p, const double* a, const double* b) {
  double ab[3], ap[3];
  for (int k = 0; k < 3; ++k) {
    ab[k] = b[k] - a[k];
    ap[k] = p[k] - a[k];
  }
  const double l2 = dot3(ab, ab);
  const double t = l2 > 0 ? std::clamp(dot3(ap, ab) / l2, 0.0, 1.0) : 0.0;
  double d2 = 0;
  for (int k = 0; k < 3; ++k) d2 += (ap[k] - t * ab[k]) * (ap[k] - t * ab[k]);
  return std::sqrt(d2);
}

// The largest distance of the pcurve from the chords of its n-segment
// distribution, at the eighths of every segment; -1 when the points
// cannot be made.
double distribution_chord_distance(PCURVE* c, const Curve_samples& samples, int n) {
  constexpr int kSteps = 8;
  std::vector<double> points(3 * static_cast<std::size_t>(n + 1)), params(static_cast<std::size_t>(n + 1));
  if (points_from_samples(c, samples, n, points.data(), params.data()) != 0) return -1;
  std::vector<double> inner(static_cast<std::size_t>(n) * (kSteps - 1));
  for (int i = 0; i < n; ++i)
    for (int j = 1; j < kSteps; ++j)
      inner[static_cast<std::size_t>(i * (kSteps - 1) + j - 1)] =
          params[i] + (params[i + 1] - params[i]) * j / kSteps;
  std::vector<double> on(3 * inner.size());
  if (eval_pcurve(c, static_cast<int>(inner.size()), inner.data(), 1, on.data()) != 0) return -1;
  double worst = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < kSteps - 1; ++j)
      worst = std::max(worst, segment_distance(&on[3 * static_cast<std::size_t>(i * (kSteps - 1) + j)],
                                               &points[3 * static_cast<std::size_t>(i)],
                                               &points[3 * static_cast<std::size_t>(i + 1)]));
  return worst;
}

// A chord count above which no more segments are added to keep the
// tolerance.
constexpr int kMostRefinedSegments = 20000;

}  // namespace

int pcurve_facet_segments(PCURVE* c) {
  Curve_samples s;
  if (sample_distribution(c, s) != 0) return -1;
  if (s.samples == 0) return 0;
  int n = whole_count(s.counts[s.samples] - 0.01);
  // The count from the sampled curvature is where the refinement starts:
  // where the curvature peaks between the samples the chords stray past
  // the tolerance, and the count grows (the chord distance falls with the
  // square of the step) until every chord keeps it.
  const double tol = facet_tolerance();
  for (int round = 0; round < 8 && n > 0 && n < kMostRefinedSegments && tol > 0; ++round) {
    const double worst = distribution_chord_distance(c, s, n);
    if (!(worst > tol)) break;
    const int grown = whole_count(n * std::sqrt(worst / tol) * 1.05);
    n = std::min(std::max(grown, n + 1), kMostRefinedSegments);
  }
  return n;
}

void stretch_count_distribution(int spans, double target, double* c, double* /*params*/,
                                const int* flags) {
  if (spans < 1 || !c || !flags) return;
  const int last = 4 * spans;
  for (int s = 0; s < spans; ++s) {
    const int i0 = 4 * s;
    const double d = c[i0], e = c[i0 + 4];
    const double rest = c[last] - d;
    if (!(rest > 0) || !(e > d)) continue;
    double g = (target - d) / rest;
    if (g > 1 && flags[i0 + 4] == 0 && s < spans - 1) {
      double h = std::ceil((e - d) * g - (e - c[i0 + 3]) / 2 + d) - d;
      if (h > target - d) h = target - d;
      g = h / (e - d);
    }
    for (int j = 1; j <= 3; ++j) c[i0 + j] = d + (c[i0 + j] - d) * g;
    const double growth = (e - d) * (g - 1);
    for (int j = i0 + 4; j <= last; ++j) c[j] += growth;
  }
}

void params_at_whole_counts(int n, const double* c, const double* p, int m, double* out) {
  if (m < 0 || !out) return;
  out[0] = p[0];
  int k = 0;
  for (int i = 1; i < m; ++i) {
    while (k < n - 1 && c[k + 1] < i) ++k;
    const double dc = c[k + 1] - c[k];
    const double f = dc > 0 ? (i - c[k]) / dc : 0;
    out[i] = p[k] + std::clamp(f, 0.0, 1.0) * (p[k + 1] - p[k]);
  }
  if (m > 0) out[m] = p[n];
}

int pcurve_distributed_points(PCURVE* c, int n, double* points, double* params) {
  if (n < 1 || !points || !params) return -1;
  Curve_samples s;
  if (sample_distribution(c, s) != 0) return -1;
  return points_from_samples(c, s, n, points, params);
}

int eval_pcurve_in_range(PCURVE* c, int count, const double* params, double* points) {
  if (!pcurve_usable(c) || count < 1 || !params || !points) return -1;
  double start, end;
  pcurve_range(c, &start, &end);
  if (!(end > start)) return -1;
  std::vector<double> relative(count);
  for (int i = 0; i < count; ++i) relative[i] = (params[i] - start) / (end - start);
  return eval_pcurve(c, count, relative.data(), 1, points) == 0 ? 0 : -1;
}

int curve_distributed_points(void* curve, int type, int n, double* points, double* params) {
  if (type != GCO_CONIC && type != GCO_STRING && type != GCO_PCURVE) return 1;
  if (!curve || n < 1 || !points || !params) return -1;
  if (type == GCO_PCURVE) return pcurve_distributed_points(static_cast<PCURVE*>(curve), n, points, params);
  for (int i = 0; i <= n; ++i) params[i] = static_cast<double>(i) / n;
  if (type == GCO_CONIC) return eval_conic(static_cast<const CONIC*>(curve), n + 1, params, 1, points) == 0 ? 0 : -1;
  const STRING* s = static_cast<const STRING*>(curve);
  if (s->nsections < 1 || !s->sections || s->sections[0].npoints < 2 || !s->sections[0].points)
    return -1;
  const GCO_XYZ& a = s->sections[0].points[0];
  const GCO_XYZ& b = s->sections[0].points[1];
  for (int i = 0; i <= n; ++i) {
    const double t = params[i];
    points[3 * i] = a.x + t * (b.x - a.x);
    points[3 * i + 1] = a.y + t * (b.y - a.y);
    points[3 * i + 2] = a.z + t * (b.z - a.z);
  }
  return 0;
}

void curve_record_range(const void* curve, int type, double* start, double* end) {
  *start = 0;
  *end = 1;
  if (!curve) return;
  if (type == GCO_CONIC) {
    const CONIC* c = static_cast<const CONIC*>(curve);
    *start = c->start_angle;
    *end = c->end_angle;
  } else if (type == GCO_PCURVE) {
    const PCURVE* c = static_cast<const PCURVE*>(curve);
    if (c->form == 'n' && !c->knots) return;
    if (c->form == 'n' || c->form == 's' || c->form == 'z') pcurve_range(c, start, end);
  }
}
