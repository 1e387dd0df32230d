// (u, v) curves on surfaces as model-space cubic pcurves by sampling and a
// piecewise cubic least-squares fit.
#include "geometry/brep/curves/uv_curve_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/least_squares_fit.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/convert/plane_uv_curves.h"
#include "math/knots.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"

namespace {

double distance(const double* a, const double* b, int d) {
  double s = 0;
  for (int k = 0; k < d; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

// |sum_{j = 4 .. k - 1} c_j s^j| of power coefficients c (d values each).
double remainder_length(const std::vector<double>& c, int k, int d, double s) {
  double sum2 = 0;
  for (int x = 0; x < d; ++x) {
    double v = 0, power = s * s * s * s;
    for (int j = 4; j < k; ++j) {
      v += c[j * d + x] * power;
      power *= s;
    }
    sum2 += v * v;
  }
  return std::sqrt(sum2);
}

// Re-expands the polynomial about the point s further on.
void taylor_shift(std::vector<double>& c, int k, int d, double s) {
  std::vector<double> shifted(c.size(), 0.0);
  for (int i = 0; i < k; ++i)
    for (int j = i; j < k; ++j) {
      const double f = binomial_coefficient(j, i) * std::pow(s, j - i);
      for (int x = 0; x < d; ++x) shifted[i * d + x] += f * c[j * d + x];
    }
  c.swap(shifted);
}

void remove_at(int* count, double* breaks, int i) {
  for (int j = i; j + 1 < *count; ++j) breaks[j] = breaks[j + 1];
  --*count;
}

// One span's fit: the group's points (relative to the curve's origin), its
// chord parameters normalised by the raw length L.
struct Group_fit {
  double length = 0;              // L
  std::vector<double> knots;      // normalised, stored convention
  std::vector<double> poles;      // three doubles each
};

// The Bezier of order K fitted to the group and refined (at most three
// passes while the largest parameter step exceeds 0.02): its largest squared
// distance, or -1 when a fit fails.
double bezier_at_order(const std::vector<double>& points, int N, std::vector<double>& params, int K,
                       std::vector<double>& polygon, double threshold = 0.02) {
  polygon.assign(3 * static_cast<size_t>(K), 0.0);
  double error = 0;
  for (int pass = 0; pass < 3; ++pass) {
    if (fit_bezier_fixed_ends(points.data(), N, params.data(), 3, K, polygon.data()) != 0)
      return -1;
    double step = 0;
    refine_fit_params(polygon.data(), K, N, points.data(), 3, params.data(), &step, &error);
    if (step <= threshold) break;
  }
  return error;
}

// The cubic B-spline of one group on the breaks of its Bezier (K control
// points, break tolerance e): the stored knots (normalised) and the poles
// (three doubles each).  *breaks receives the number of breaks the Bezier
// asked for, before they were thinned.  False when the knots or the
// least-squares fit fail.
bool group_cubic(const std::vector<double>& group, int N, const std::vector<double>& params,
                 const std::vector<double>& polygon, int K, double e, std::vector<double>& knots,
                 std::vector<double>& poles, int* breaks) {
  std::vector<double> b(102);
  int nbreaks = 0;
  choose_fit_breakpoints(polygon.data(), K, e, 3, &nbreaks, b.data());
  *breaks = nbreaks;
  adjust_fit_breakpoints(&nbreaks, b.data(), N, params.data());
  int knot_count = 0;
  double* kv = nullptr;
  build_fit_knot_vector(nbreaks, b.data(), 3, 1, &knot_count, &kv);
  if (!kv) return false;
  knots.assign(kv, kv + knot_count);
  free_fit_arrays(&kv);
  const int pole_count = knot_count - 2;
  poles.assign(3 * static_cast<size_t>(pole_count), 0.0);
  return fit_bspline_least_squares(N, group.data(), params.data(), 3, 3, knot_count, knots.data(),
                                   pole_count, poles.data()) == 0;
}

// The curve of the groups fitted so far, each group's knots scaled onto the
// curve's parameter and joined to the one before it, the joint knot
// reduced where the joint is smooth (within the squared joint tolerance).
struct Joined_groups {
  std::vector<double> poles, knots;
  double prev_E = 0, prev_S = 0;

  void add(const std::vector<double>& K, const std::vector<double>& P, double L, double joint2) {
    const int m = static_cast<int>(K.size());
    const int pole_count = static_cast<int>(P.size() / 3);
    const double last_span = K[m - 1] - K[m - 4];
    if (poles.empty()) {
      for (double k : K) knots.push_back(k * L);
      poles = P;
    } else {
      const double A = distance(&P[0], &P[3], 3);
      const size_t np = poles.size() / 3;
      const double* Q = &poles[3 * (np - 2)];
      const double F = A + prev_E > 0 ? prev_E / (A + prev_E) : 0;
      double gap2 = 0;
      for (int k = 0; k < 3; ++k) {
        const double joint = Q[k] + (P[3 + k] - Q[k]) * F;
        gap2 += (P[k] - joint) * (P[k] - joint);
      }
      if (gap2 < joint2) {
        poles.resize(poles.size() - 3);
        knots.pop_back();
      }
      const double first_span = K[3] - K[0];
      const double sigma = first_span > 0 && prev_E > 0 ? A * prev_S / (first_span * prev_E) : L;
      const double last = knots.back();
      for (int i = 3; i < m; ++i) knots.push_back(last + sigma * K[i]);
      poles.insert(poles.end(), P.begin() + 3, P.end());
    }
    // The group's own chord length scales its last span for the next
    // joint (its knots were scaled by sigma, which is close to it).
    prev_S = last_span * L;
    prev_E = distance(&P[3 * (pole_count - 2)], &P[3 * (pole_count - 1)], 3);
  }

  // The degree-3 pcurve (weights 1, untrimmed over 0 to the last knot).
  PCURVE* make(const double origin[3]) const {
    const int npoles = static_cast<int>(poles.size() / 3);
    std::vector<double> rows(4 * static_cast<size_t>(npoles));
    for (int i = 0; i < npoles; ++i) {
      for (int k = 0; k < 3; ++k) rows[4 * i + k] = poles[3 * i + k];
      rows[4 * i + 3] = 1;
    }
    const double extents[2] = {0, knots.back()};
    return create_pcurve(PCURVE_MODE_NURBS, 3, npoles, rows.data(), knots.data(), origin, 0, extents,
                         0, 0, 0, 0, 0);
  }
};

}  // namespace

void free_fit_arrays(double** a, double** b, double** c, double** d, double** e, double** f) {
  for (double** array : {a, b, c, d, e, f})
    if (array && *array) {
      gco_free(*array);
      *array = nullptr;
    }
}

void fit_point_params(int n, const double* P, int d, double* p) {
  if (n < 1) return;
  p[0] = 0;
  if (n == 1) return;
  if (n == 2) {
    p[1] = distance(P, P + d, d);
    return;
  }
  std::vector<double> h(n, 0.0);
  for (int i = 1; i + 1 < n; ++i) {
    double ac = 0, cc = 0;
    std::vector<double> a(d), c(d);
    for (int k = 0; k < d; ++k) {
      a[k] = P[i * d + k] - P[(i - 1) * d + k];
      c[k] = P[(i + 1) * d + k] - P[(i - 1) * d + k];
      ac += a[k] * c[k];
      cc += c[k] * c[k];
    }
    const double s = cc <= 1e-11 ? 1 : ac / cc;
    double h2 = 0;
    for (int k = 0; k < d; ++k) h2 += (a[k] - s * c[k]) * (a[k] - s * c[k]);
    h[i] = std::sqrt(h2);
  }
  p[1] = distance(P, P + d, d) + 2 * h[1];
  for (int i = 2; i <= n - 2; ++i)
    p[i] = p[i - 1] + distance(P + (i - 1) * d, P + i * d, d) + h[i] + h[i - 1];
  p[n - 1] = p[n - 2] + distance(P + (n - 2) * d, P + (n - 1) * d, d) + 2 * h[n - 2];
}

void choose_fit_breakpoints(const double* bezier, int k, double e, int d, int* count,
                            double* breaks) {
  std::vector<double> c(static_cast<size_t>(k) * d);
  bezier_to_power_basis(bezier, k - 1, d, c.data());
  choose_fit_breakpoints(c.data(), 1, k - 1, 2 * e, count, breaks, d);
}

void choose_fit_breakpoints(const double* coefficients, int segments, int degree, double tolerance,
                            int* count, double* breaks, int dim) {
  const int k = degree + 1, d = dim;
  const size_t block = static_cast<size_t>(k) * d;
  std::vector<std::vector<double>> sets(static_cast<size_t>(std::max(segments, 0)));
  for (int i = 0; i < segments; ++i)
    sets[static_cast<size_t>(i)].assign(coefficients + i * block, coefficients + (i + 1) * block);
  // The largest remainder over the set at the local offset s.
  auto remainder = [&](double s) {
    double r = 0;
    for (const std::vector<double>& c : sets) r = std::max(r, remainder_length(c, k, d, s));
    return r;
  };
  // Breaks in hundredths.
  std::vector<int> found{0};
  int b = 0;
  double end_remainder = 0;
  for (int j = 1; j <= 100; ++j) {
    const double r = remainder((j - b) / 100.0);
    end_remainder = r;
    if (r > tolerance) {
      const int at = j - b > 1 ? j - 1 : j;
      found.push_back(at);
      for (std::vector<double>& c : sets) taylor_shift(c, k, d, (at - b) / 100.0);
      b = at;
    }
  }
  if (found.size() == 1) {
    found.push_back(100);
  } else if (found.back() >= 99) {
    found.back() = 100;
  } else {
    const int u = found.back(), v = found[found.size() - 2];
    if (101 - u > u - v) {
      found.push_back(100);
    } else {
      // Pull the last break back while the piece it leaves stays close.
      const int w = std::min((v + 100) / 2, u - 1);
      int last = w;
      double offset = 0;
      for (int j = u - 1; j >= w; --j) {
        offset += 0.01;
        if (remainder(offset) + end_remainder > tolerance) {
          last = j + 1;
          break;
        }
      }
      found.back() = last;
      found.push_back(100);
    }
  }
  *count = static_cast<int>(found.size());
  for (size_t i = 0; i < found.size(); ++i) breaks[i] = found[i] * 0.01;
}

void adjust_fit_breakpoints(int* count, double* b, int n, const double* q) {
  const int first_q = 1, last_q = n - 2;  // interior data parameters only
  // 1. A break with no data parameter strictly between its neighbours goes.
  int pos = first_q;
  for (int i = 1; i + 1 < *count;) {
    while (pos <= last_q && q[pos] <= b[i - 1]) ++pos;
    if (pos <= last_q && q[pos] < b[i + 1]) {
      ++i;
    } else {
      remove_at(count, b, i);
    }
  }
  // 2. Every interval holds a data parameter.
  pos = first_q;
  for (int i = 1; i < *count - 1; ++i) {
    while (pos <= last_q && q[pos] <= b[i - 1]) ++pos;
    if (pos > last_q) break;
    if (q[pos] < b[i]) continue;
    const double grid = std::trunc(100 * q[pos] + 1);
    if (grid >= 101) {
      b[i] = 1;
      *count = i + 1;
      break;
    }
    const double moved = grid / 100 - b[i];
    b[i] = grid / 100;
    if (i > 1) b[i - 1] += moved / 2;
    while (i + 1 < *count - 1 && b[i + 1] <= b[i]) remove_at(count, b, i + 1);
    if (i + 1 == *count - 1 && b[i + 1] <= b[i]) {
      // The last break is 1 and cannot be passed: this one goes instead.
      remove_at(count, b, i);
      break;
    }
  }
  // 3. Interior breaks beyond the last interior data parameter go.
  if (last_q >= first_q)
    while (*count > 2 && b[*count - 2] > q[last_q]) remove_at(count, b, *count - 2);
  // 4. At most n - 2 breaks: the one of the shortest double interval goes.
  while (*count > std::max(n - 2, 2)) {
    int at = 1;
    for (int j = 2; j + 1 < *count; ++j)
      if (b[j + 1] - b[j - 1] < b[at + 1] - b[at - 1]) at = j;
    remove_at(count, b, at);
  }
}

void build_fit_knot_vector(int count, const double* breaks, int end_multiplicity,
                           int inner_multiplicity, int* knot_count, double** knots) {
  *knot_count = 0;
  *knots = nullptr;
  if (count < 2) return;
  const int total = 2 * end_multiplicity + (count - 2) * inner_multiplicity;
  auto* out = static_cast<double*>(gco_malloc(sizeof(double) * std::max(total, 1)));
  if (!out) return;
  int m = 0;
  for (int i = 0; i < end_multiplicity; ++i) out[m++] = breaks[0];
  for (int j = 1; j + 1 < count; ++j)
    for (int i = 0; i < inner_multiplicity; ++i) out[m++] = breaks[j];
  for (int i = 0; i < end_multiplicity; ++i) out[m++] = breaks[count - 1];
  *knot_count = m;
  *knots = out;
}

int calc_edge_curve_uv_data(PCURVE* C, const HEntity_definition* surface, double t,
                            PCURVE** out) {
  if (!C || !surface || !surface->header || !surface->entity || !out || C->npoints < 1 ||
      C->degree < 1) {
    return -1;
  }
  // 1. The spans: C's distinct knots, halved when few knots are distinct.
  const int nknots = C->npoints + C->degree - 1;
  std::vector<double> knots(nknots);
  if (C->form == 'n' && C->knots) {
    std::copy(C->knots, C->knots + nknots, knots.begin());
  } else {
    make_uniform_knots(C->degree, nknots, knots.data());
  }
  int ndistinct = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities(knots.data(), nknots, &ndistinct, &values, &mults);
  std::vector<double> ends(values, values + ndistinct);
  gco_free(values);
  gco_free(mults);
  if (ndistinct < 2) {
    log_error("Error in calculation of edge curve u,v data\n");
    return -1;
  }
  if (2 * ndistinct < nknots && C->degree > 4) {
    std::vector<double> halved{ends[0]};
    for (int i = 1; i < ndistinct; ++i) {
      halved.push_back((ends[i - 1] + ends[i]) / 2);
      halved.push_back(ends[i]);
    }
    ends.swap(halved);
  }
  const int spans = static_cast<int>(ends.size()) - 1;

  // 2. Samples per span.
  const int type = gco_dispatch_type(surface->header->entity_type);
  int o;
  if (type == GCO_PSURFACE) {
    const auto* S = static_cast<const PSURFACE*>(surface->entity);
    if (C->degree == 1 && C->npoints == 2)
      o = std::max(2 * std::max<int>(S->ncols, S->nrows), 2 * (S->degree_u + S->degree_v) + 4);
    else
      o = 2 * (S->degree_u + S->degree_v + C->degree) + 2;
  } else {
    o = 2 * C->degree + 15;
  }
  o = std::max(o, 4);
  std::vector<double> params{ends[0]};
  for (int s = 0; s < spans; ++s) {
    const double a = ends[s], W = ends[s + 1] - a, w = W / (o - 2);
    params.push_back(a + 0.25 * w);
    for (int i = 1; i <= o - 3; ++i) params.push_back(a + i * w);
    params.push_back(a + (o - 2.25) * w);
    params.push_back(ends[s + 1]);
  }
  const int n = static_cast<int>(params.size());

  // 3. The (u, v) samples and their surface points.
  std::vector<double> uvw(3 * static_cast<size_t>(n));
  if (eval_pcurve(C, n, params.data(), 0, uvw.data()) != 0) {
    log_error("Error in calculation of edge curve u,v data\n");
    return -1;
  }
  std::vector<double> uv(2 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    uv[2 * i] = uvw[3 * i];
    uv[2 * i + 1] = uvw[3 * i + 1];
  }
  HEntity_definition copy = *surface;
  GCO_block_struct one{&copy, 1, 1, 0};
  std::vector<double> points(3 * static_cast<size_t>(n));
  if (eval_gco_surface(&one, 0, n, uv.data(), points.data()) != 0) {
    log_error("Error in calculation of edge curve point data\n");
    return -1;
  }

  // 4. All samples on one point: no curve.
  bool apart = false;
  for (int i = 1; i < n && !apart; ++i)
    for (int k = 0; k < 3; ++k)
      if (std::fabs(points[3 * i + k] - points[k]) > t) apart = true;
  if (!apart) return 1;
  const double origin[3] = {points[0], points[1], points[2]};
  for (int i = n - 1; i >= 0; --i)
    for (int k = 0; k < 3; ++k) points[3 * i + k] -= origin[k];

  // 5. One group per span, o + 1 points sharing their ends.
  const int N = o + 1;
  const int Kmax = std::max(4, o > 11 ? 10 : o - 2);
  Joined_groups curve;
  for (int g = 0; g < spans; ++g) {
    std::vector<double> group(points.begin() + 3 * static_cast<size_t>(g) * o,
                              points.begin() + 3 * (static_cast<size_t>(g) * o + N));
    std::vector<double> raw(N);
    fit_point_params(N, group.data(), 3, raw.data());
    const double L = raw[N - 1];
    if (!(L > 0)) return -1;
    std::vector<double> base(N);
    for (int i = 0; i < N; ++i) base[i] = raw[i] / L;
    base[N - 1] = 1;

    std::vector<double> best_polygon, best_params;
    int best_order = 0;
    for (int K = 4; K <= Kmax; ++K) {
      std::vector<double> q = base, polygon;
      const double error = bezier_at_order(group, N, q, K, polygon);
      const double measured = error < 0 ? 2 * t * t : error;
      if (error >= 0) {
        best_polygon = polygon;
        best_params = q;
        best_order = K;
      }
      if (measured < 0.01 * t * t) break;
      if (measured > 100 * t * t && K < Kmax - 2) ++K;
    }
    if (best_order == 0) {
      log_error("Error in calculation of edge curve base data\n");
      return -1;
    }
    std::vector<double> K, P;
    int asked = 0;
    if (!group_cubic(group, N, best_params, best_polygon, best_order, t, K, P, &asked)) return -1;
    curve.add(K, P, L, t * t);
  }

  // 6. The pcurve.
  PCURVE* made = curve.make(origin);
  if (!made) return -1;
  *out = made;
  return 0;
}

int fit_uv_run_pcurve(const double* uv, int n, int G, PCURVE** out) {
  if (!uv || !out || n < 2) return -1;
  // 1. A straight run is its line.
  if (uv_run_line_pcurve(uv, n, out) == 0) return 0;
  // 2. Groups of G + 1 points, consecutive groups sharing one; the last
  // group also takes the points a run that is not a whole number of groups
  // leaves over.
  const int K = G < 12 ? G - 2 : 10;
  const int groups = G > 0 ? (n - 1) / G : 0;
  if (groups < 1 || K < 2) return -1;
  Joined_groups curve;
  for (int g = 0; g < groups; ++g) {
    const int first = g * G, last = g + 1 == groups ? n - 1 : first + G;
    const int N = last - first + 1;
    std::vector<double> group(3 * static_cast<size_t>(N), 0.0);
    for (int i = 0; i < N; ++i) {
      group[3 * i] = uv[2 * (first + i)];
      group[3 * i + 1] = uv[2 * (first + i) + 1];
    }
    std::vector<double> params(N);
    fit_point_params(N, group.data(), 3, params.data());
    const double L = params[N - 1];
    if (!(L > 0)) return -1;
    for (int i = 0; i < N; ++i) params[i] /= L;
    params[N - 1] = 1;
    std::vector<double> polygon;
    if (bezier_at_order(group, N, params, K, polygon, 1e-4) < 0) return -1;
    std::vector<double> knots, poles;
    int asked = 0;
    if (!group_cubic(group, N, params, polygon, K, 1e-4, knots, poles, &asked)) return -1;
    if (asked > G - 3) return -1;
    curve.add(knots, poles, L, 1e-8);
  }
  const double origin[3] = {0, 0, 0};
  PCURVE* made = curve.make(origin);
  if (!made) return -1;
  *out = made;
  return 0;
}
