// Trimming of PCURVE records to their trim range: the split of a B-spline at
// a parameter, whose new end poles are blossoms of the end piece (the values
// that inserting the parameter as a full knot gives), and the in-place cut
// of a record.  The
// work is done on copies of the poles, weights and knots; the record is only
// rebuilt once the cut has succeeded.
#include "geometry/eval/pcurve_trim.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "math/knots.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The full clamped vector (n + p + 1 knots) of a stored one, and back.
std::vector<double> full_vector(const std::vector<double>& stored) {
  std::vector<double> full;
  full.reserve(stored.size() + 2);
  full.push_back(stored.front());
  full.insert(full.end(), stored.begin(), stored.end());
  full.push_back(stored.back());
  return full;
}

std::vector<double> stored_vector(const std::vector<double>& full) {
  return std::vector<double>(full.begin() + 1, full.end() - 1);
}

// The blossom of the polynomial piece on span s of the full vector at the
// arguments u[0] to u[p - 1] (de Boor's scheme with one argument per level),
// for poles of `dim` values each.  Valid for arguments outside the span too:
// that is how a piece is extended.
void blossom(const std::vector<double>& poles, int dim, const std::vector<double>& full, int p,
             int s, const double* u, double* out) {
  std::vector<double> d(static_cast<std::size_t>(p + 1) * dim);
  for (int j = 0; j <= p; ++j)
    for (int k = 0; k < dim; ++k)
      d[static_cast<std::size_t>(j) * dim + k] =
          poles[static_cast<std::size_t>(s - p + j) * dim + k];
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      const int i = s - p + j;  // the pole index of this entry
      const double denom = full[i + p + 1 - r] - full[i];
      const double alpha = denom > 0.0 ? (u[r - 1] - full[i]) / denom : 0.0;
      for (int k = 0; k < dim; ++k) {
        double& here = d[static_cast<std::size_t>(j) * dim + k];
        here = (1.0 - alpha) * d[static_cast<std::size_t>(j - 1) * dim + k] + alpha * here;
      }
    }
  }
  for (int k = 0; k < dim; ++k) out[k] = d[static_cast<std::size_t>(p) * dim + k];
}

int split_at(std::vector<double>& poles, int& count, int p, std::vector<double>& knots,
             int rational, std::vector<double>& weights, int dim, double c, int side,
             bool may_move) {
  const int n = count;
  if (p < 1 || n < p + 1 || static_cast<int>(knots.size()) < n + p - 1 ||
      static_cast<int>(poles.size()) < n * dim)
    return -1;
  if (static_cast<int>(weights.size()) < n) weights.resize(n, 1.0);
  const std::vector<double> full = full_vector(knots);
  const double a = full.front();
  const double b = full.back();
  const double g = 1e-7 * (b - a);
  // Nothing would be kept.
  if ((side == 1 && c <= a + g) || (side == 2 && c >= b - g)) return -1;

  double cut = c;
  bool moved = false;
  bool exact = false;
  for (int i = p + 1; i <= n - 1 && !exact; ++i) {
    if (std::fabs(full[i] - c) <= g) {
      cut = full[i];
      exact = true;
    }
  }
  if (!exact && may_move) {
    for (int i = p + 1; i <= n - 1; ++i) {
      const double k = full[i];
      if (side == 2 && k > c && k < c + 10 * g && (!moved || k < cut)) {
        cut = k;
        moved = true;
      }
      if (side == 1 && k < c && k > c - 10 * g && (!moved || k > cut)) {
        cut = k;
        moved = true;
      }
    }
  }

  // Homogeneous poles with the weight as their last value.
  const int h = dim + 1;
  const bool weighted = rational == 1;
  std::vector<double> hp(static_cast<std::size_t>(n) * h);
  for (int i = 0; i < n; ++i) {
    const double w = weights[i];
    for (int k = 0; k < dim; ++k)
      hp[static_cast<std::size_t>(i) * h + k] =
          poles[static_cast<std::size_t>(i) * dim + k] * (weighted ? w : 1.0);
    hp[static_cast<std::size_t>(i) * h + dim] = w;
  }

  std::vector<double> kept_full;
  std::vector<double> kept;  // homogeneous
  std::vector<double> args(p);
  std::vector<double> value(h);
  int s = p;
  if (side == 2) {
    // Keep [cut, b]: the knots cut (p + 1 times) and those after it.
    for (int i = p; i <= n - 1; ++i)
      if (full[i] <= cut + g) s = i;
    kept_full.assign(p + 1, cut);
    kept_full.insert(kept_full.end(), full.begin() + s + 1, full.end());
    const int m = n + p - s;
    kept.resize(static_cast<std::size_t>(m) * h);
    for (int i = 0; i < m; ++i) {
      if (i >= p) {
        std::copy_n(hp.begin() + static_cast<std::size_t>(s + i - p) * h, h,
                    kept.begin() + static_cast<std::size_t>(i) * h);
        continue;
      }
      for (int r = 0; r < p; ++r) args[r] = r < p - i ? cut : full[s + 1 + r - (p - i)];
      blossom(hp, h, full, p, s, args.data(), value.data());
      std::copy(value.begin(), value.end(), kept.begin() + static_cast<std::size_t>(i) * h);
    }
  } else {
    // Keep [a, cut]: the knots before cut and cut (p + 1 times).
    for (int i = p; i <= n - 1; ++i)
      if (full[i] < cut - g) s = i;
    kept_full.assign(full.begin(), full.begin() + s + 1);
    kept_full.insert(kept_full.end(), p + 1, cut);
    const int m = s + 1;
    kept.resize(static_cast<std::size_t>(m) * h);
    for (int i = 0; i < m; ++i) {
      if (i <= s - p) {
        std::copy_n(hp.begin() + static_cast<std::size_t>(i) * h, h,
                    kept.begin() + static_cast<std::size_t>(i) * h);
        continue;
      }
      const int from_knots = s - i;  // U[i + 1] to U[s]
      for (int r = 0; r < p; ++r) args[r] = r < from_knots ? full[i + 1 + r] : cut;
      blossom(hp, h, full, p, s, args.data(), value.data());
      std::copy(value.begin(), value.end(), kept.begin() + static_cast<std::size_t>(i) * h);
    }
  }

  const int m = static_cast<int>(kept.size()) / h;
  poles.assign(static_cast<std::size_t>(m) * dim, 0.0);
  weights.assign(m, 1.0);
  for (int i = 0; i < m; ++i) {
    const double w = kept[static_cast<std::size_t>(i) * h + dim];
    weights[i] = w;
    for (int k = 0; k < dim; ++k) {
      const double v = kept[static_cast<std::size_t>(i) * h + k];
      poles[static_cast<std::size_t>(i) * dim + k] = weighted && w != 0.0 ? v / w : v;
    }
  }
  knots = stored_vector(kept_full);
  count = m;
  // A cut moved to a neighbouring knot is extended back to the parameter.
  if (moved && count < n)
    return split_at(poles, count, p, knots, rational, weights, dim, c, side, false);
  return 0;
}

double pole_distance(const std::vector<double>& poles, int i, int j) {
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = poles[3 * i + k] - poles[3 * j + k];
  return vector_length(d);
}

// Whether the piece kept at one end is long enough: its share of the end
// span times the end leg of the control polygon, in millimetres, above 0.001.
bool piece_long_enough(double piece, double span, double leg) {
  if (leg <= 0.0 || span <= 0.0) return false;
  const double units = run_settings.units;
  const double limit = units > 0.0 ? span * 0.001 / (units * leg) : 0.001 / leg;
  return piece > limit;
}

int extent_too_small(double s, double t) {
  log_error("Error in trim - parametric extent too small\n");
  log_error("Extent from %f to %f\n", s, t);
  return -1;
}

int outside_range() {
  log_error("Error in curve definition - trim value outside curve range\n");
  return -1;
}

}  // namespace

int split_bspline_at_param(std::vector<double>& poles, int& count, int degree,
                           std::vector<double>& knots, int rational, std::vector<double>& weights,
                           int dim, double c, int side) {
  return split_at(poles, count, degree, knots, rational, weights, dim, c, side, true);
}

namespace {
int trim_pcurve_as(PCURVE** record, bool clear_when_uncut) {
  if (!record || !*record) return -1;
  PCURVE* curve = *record;
  if (curve->trim_flag != 1) return 0;
  const int p = curve->degree;
  int n = curve->npoints;
  if (p < 1 || n < p + 1 || !curve->poles) return outside_range();
  const int count = n + p - 1;
  if (curve->form != 'n') {
    if (!curve->knots) {
      curve->knots = static_cast<double*>(gco_malloc(sizeof(double) * count));
      if (!curve->knots) return -1;
      make_uniform_knots(p, count, curve->knots);
    }
    curve->form = 'n';
  }
  std::vector<double> k(curve->knots, curve->knots + count);
  const double s = curve->extents[0];
  const double t = curve->extents[1];
  const double first = k.front();
  const double last = k.back();
  const double d = 1e-6 * (last - first);
  const double e = 0.1 * d;

  int start_kind = 0;
  if (std::fabs(s - first) > e)
    start_kind = 1;
  else if (std::fabs(s - first) > 1e-4 * d && k[p] - first > p * std::fabs(s - first))
    start_kind = 2;
  int end_kind = 0;
  if (std::fabs(t - last) > e)
    end_kind = 1;
  else if (std::fabs(t - last) > 1e-4 * d && last - k[n - 2] > p * std::fabs(t - last))
    end_kind = 2;
  if (start_kind == 0 && end_kind == 0) {
    if (clear_when_uncut) curve->trim_flag = 0;
    return 0;
  }

  free_pcurve_cache(&curve->cache);
  std::vector<double> poles(static_cast<std::size_t>(n) * 3);
  std::vector<double> weights(n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < 3; ++j) poles[3 * i + j] = curve->poles[i][j];
    weights[i] = curve->poles[i][3];
  }
  const int rational = curve->rational == 1 ? 1 : 0;

  if (start_kind == 1) {
    const double end_knot = k.back();
    if (std::fabs(s - end_knot) <= d) {
      if (s >= end_knot) return extent_too_small(s, t);
      if (!piece_long_enough(end_knot - s, end_knot - k[n - 2], pole_distance(poles, n - 1, n - 2)))
        return extent_too_small(s, t);
    }
    if (split_bspline_at_param(poles, n, p, k, rational, weights, 3, s, 2) != 0)
      return outside_range();
  } else if (start_kind == 2) {
    const double v = (s - k[0]) * p / (k[p] - k[0]);
    for (int j = 0; j < 3; ++j) poles[j] += v * (poles[3 + j] - poles[j]);
    const double shift = s - k[0];
    for (int i = 0; i < p; ++i) k[i] += shift;
  }

  if (end_kind == 1) {
    const double start_knot = k.front();
    if (std::fabs(t - start_knot) <= d) {
      if (t <= start_knot) return extent_too_small(s, t);
      if (!piece_long_enough(t - start_knot, k[p] - start_knot, pole_distance(poles, 0, 1)))
        return extent_too_small(s, t);
    }
    if (split_bspline_at_param(poles, n, p, k, rational, weights, 3, t, 1) != 0)
      return outside_range();
  } else if (end_kind == 2) {
    const int m = n + p - 1;
    const double end_knot = k[m - 1];
    const double f = p * (t - end_knot) / (end_knot - k[n - 2]);
    for (int i = m - p; i < m; ++i) k[i] += t - end_knot;
    for (int j = 0; j < 3; ++j)
      poles[3 * (n - 1) + j] += f * (poles[3 * (n - 1) + j] - poles[3 * (n - 2) + j]);
  }

  if (n > SHRT_MAX) return outside_range();
  const int m = n + p - 1;
  auto* new_poles = static_cast<GCO_POLE*>(gco_malloc(sizeof(GCO_POLE) * n));
  auto* new_knots = static_cast<double*>(gco_malloc(sizeof(double) * m));
  if (!new_poles || !new_knots) {
    gco_free(new_poles);
    gco_free(new_knots);
    return -1;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < 3; ++j) new_poles[i][j] = poles[3 * i + j];
    new_poles[i][3] = weights[i];
  }
  const double base = k.front();
  for (int i = 0; i < m; ++i) new_knots[i] = k[i] - base;
  gco_free(curve->poles);
  gco_free(curve->knots);
  curve->poles = new_poles;
  curve->knots = new_knots;
  curve->npoints = static_cast<short>(n);
  curve->extents[0] = 0.0;
  curve->extents[1] = new_knots[m - 1];
  curve->trim_flag = 0;
  return 0;
}
}  // namespace

int trim_pcurve(PCURVE** record) { return trim_pcurve_as(record, true); }

int trim_pcurve_entity(PCURVE** record) { return trim_pcurve_as(record, false); }

int insert_curve_knot(std::vector<double>& poles, int& count, int p, std::vector<double>& knots,
                      int rational, std::vector<double>& weights, int dim, double t, int times) {
  if (p < 1 || count < p + 1 || times < 0 || int(knots.size()) < count + p - 1 ||
      int(poles.size()) < count * dim) {
    return -1;
  }
  if (rational && int(weights.size()) < count) return -1;
  if (!rational) weights.assign(count, 1.0);
  knots.resize(count + p - 1);
  poles.resize(count * dim);
  weights.resize(count);
  const double f = 1e-7 * (knots.back() - knots.front());
  if (rational) {
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < dim; ++k) poles[i * dim + k] *= weights[i];
  }
  for (int r = 0; r < times; ++r) {
    const int m = count + p - 1;
    // The largest e in [p - 1, count - 1) with knots[e] < t - f (the span
    // start); full-vector span index e + 1.
    int lo = p - 1, hi = count - 2;
    if (!(knots[lo] < t - f)) {
      hi = lo;
    } else {
      while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (knots[mid] < t - f) {
          lo = mid;
        } else {
          hi = mid - 1;
        }
      }
    }
    const int e = lo;
    // Poles e - p + 1 .. e become the new poles e - p + 1 .. e + 1 (in the
    // model's pole numbering, full knot U[j] = knots[j - 1]).
    std::vector<double> q((count + 1) * dim), w(count + 1);
    const int first = e - p + 2;  // the first pole that changes
    for (int i = 0; i < count + 1; ++i) {
      if (i < first) {
        for (int k = 0; k < dim; ++k) q[i * dim + k] = poles[i * dim + k];
        w[i] = weights[i];
      } else if (i > e + 1) {
        for (int k = 0; k < dim; ++k) q[i * dim + k] = poles[(i - 1) * dim + k];
        w[i] = weights[i - 1];
      } else {
        // alpha = (t - U[i]) / (U[i + p] - U[i]) with U[j] = knots[j - 1].
        const double ui = i - 1 >= 0 ? knots[i - 1] : knots[0];
        const double uip = i + p - 1 < m ? knots[i + p - 1] : knots[m - 1];
        const double span = uip - ui;
        const double alpha = span < f ? 1.0 : (t - ui) / span;
        for (int k = 0; k < dim; ++k)
          q[i * dim + k] = alpha * poles[i * dim + k] + (1 - alpha) * poles[(i - 1) * dim + k];
        w[i] = alpha * weights[i] + (1 - alpha) * weights[i - 1];
      }
    }
    knots.insert(knots.begin() + e + 1, t);
    poles.swap(q);
    weights.swap(w);
    ++count;
  }
  if (rational) {
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < dim; ++k) poles[i * dim + k] /= weights[i];
  }
  return 0;
}
