/*
 * Splits B-spline curves into Bezier spans and rewrites each span as polynomial coefficients over
 * a local parameter from 0 to 1. All curve entry points go through one splitter, which validates
 * the knots and raises the inner ones to full multiplicity. Polynomial spans convert exactly,
 * while rational ones are first fitted by a polynomial Bezier curve, either at a fixed degree or
 * at one that rises to meet a tolerance. Further routines find spans where the direction turns
 * back, merge away tiny segments, and read knots, poles and weights out of a PCURVE.
 */
#include "geometry/convert/poly_segments.h"

#include <cmath>
#include <cstddef>

#include "gco/records/pcurve.h"
#include "geometry/brep/curves/bezier_segments.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/pcurve_trim.h"

namespace {

// Ceiling for the degree in the tolerance-driven fit, which also sizes that fit's pole buffer.
constexpr int kMaxFitDegree = 9;

// The curve as Bezier spans: the knots snapped onto their breakpoints, every
// inner breakpoint raised to full multiplicity.  Poles (Cartesian) and
// weights of s spans, s p + 1 of them, and the s + 1 breakpoints.
struct Bezier_spans {
  // Neighbouring spans share a pole, so span k begins at pole k * p and the same index serves for
  // the weights.
  int count = 0;
  std::vector<double> poles;
  std::vector<double> weights;
  std::vector<double> breakpoints;
};

// The knots are grouped into distinct values, extra split points are inserted, and the inner
// values are raised to multiplicity p. It works on copies, so the caller's arrays stay unchanged.
int split_into_spans(const double* poles, int n, int p, const double* knots, int rational, const double* weights,
                     int dim, const std::vector<double>& extra, Bezier_spans& out) {
  if (poles == nullptr || knots == nullptr || p < 1 || n < p + 1 || dim < 1 || (rational && weights == nullptr))
    return -1;
  const int m = n + p - 1;
  std::vector<double> k(knots, knots + m);
  // Written as a negation so that a NaN knot is refused along with a decreasing one.
  for (int i = 1; i < m; ++i)
    if (!(k[i] >= k[i - 1])) return -1;
  const double range = k.back() - k.front();
  if (!(range > 0)) return -1;
  const double f = 1e-7 * range;
  // Breakpoints with their multiplicities.
  std::vector<double> values;
  std::vector<int> mults;
  // Starting at p - 1 counts the first p knots as one start value of multiplicity p. A later knot
  // within f of its group's value is snapped onto it, so the group shares one exact number.
  for (int i = p - 1; i < m; ++i) {
    if (!values.empty() && (k[i] - values.back() <= f && mults.back() < p)) {
      k[i] = values.back();
      ++mults.back();
    } else if (!values.empty() && k[i] - values.back() <= f) {
      return -1;  // a knot repeated beyond the degree: the curve breaks there
    } else {
      values.push_back(k[i]);
      mults.push_back(i == p - 1 ? p : 1);
    }
  }
  if (values.size() < 2) return -1;
  std::vector<double> q(poles, poles + static_cast<std::size_t>(n) * dim);
  // An empty range for a polynomial curve; unit weights then fill it, so later code can read
  // weights in both cases.
  std::vector<double> w(rational ? weights : nullptr, rational ? weights + n : nullptr);
  if (!rational) w.assign(static_cast<std::size_t>(n), 1.0);
  int count = n;
  // Extra split points inserted once each first.
  for (double t : extra) {
    // Split points at or near the ends, or near an existing breakpoint, are skipped, since they
    // would create a span of almost no length.
    if (!(t > values.front() + f && t < values.back() - f)) continue;
    bool known = false;
    for (double v : values) known = known || std::fabs(v - t) <= f;
    if (known) continue;
    if (insert_curve_knot(q, count, p, k, rational, w, dim, t, 1) != 0) return -1;
    std::size_t at = 0;
    while (at < values.size() && values[at] < t) ++at;
    // Values and multiplicities stay sorted and in step. The new point enters with multiplicity 1
    // and is brought up to p by the loop below like any other inner knot.
    values.insert(values.begin() + static_cast<long>(at), t);
    mults.insert(mults.begin() + static_cast<long>(at), 1);
  }
  // For degree 3 and knots 0, 0, 0, 1, 2, 2, 2 the knot 1 is inserted twice more, taking 5 poles
  // to 7, which is 2 spans * 3 + 1.
  for (std::size_t b = 1; b + 1 < values.size(); ++b)
    if (mults[b] < p && insert_curve_knot(q, count, p, k, rational, w, dim, values[b], p - mults[b]) != 0)
      return -1;
  out.count = static_cast<int>(values.size()) - 1;
  // Also catches an end knot repeated fewer than p times, as the loop above leaves the ends alone:
  // degree 3 with 0, 0, 0, 1, 2, 2 reaches 6 poles where 7 are needed.
  if (count != out.count * p + 1) return -1;
  out.poles.swap(q);
  out.weights.swap(w);
  out.breakpoints.swap(values);
  return 0;
}

// Derivative by the knot parameter at the start of span k.
void span_start(const Bezier_spans& s, int p, int dim, int k, double* point, double* derivative) {
  const double* b = s.poles.data() + static_cast<std::size_t>(k) * p * dim;
  const double* w = s.weights.data() + static_cast<std::size_t>(k) * p;
  // Greater than zero, because breakpoints lie more than f apart.
  const double length = s.breakpoints[static_cast<std::size_t>(k) + 1] - s.breakpoints[static_cast<std::size_t>(k)];
  const double ratio = w[0] != 0 ? w[1] / w[0] : 1.0;
  for (int c = 0; c < dim; ++c) {
    point[c] = b[c];
    // The end derivative of a rational Bezier curve, p * (w1 / w0) * (b1 - b0), divided by the
    // span length to refer to the knot parameter. Degree 3, unit weights, a first leg of 1 and a
    // length of 2 give 1.5.
    derivative[c] = p * ratio * (b[dim + c] - b[c]) / length;
  }
}

double length_of(const double* v, int dim) {
  double sum = 0;
  for (int c = 0; c < dim; ++c) sum += v[c] * v[c];
  return std::sqrt(sum);
}

}  // namespace

int rational_bezier_to_poly(const double* poles, const double* weights, int a, int dim, int q,
                            double* coefficients) {
  if (a < 1 || q < 3 || dim < 1) return -1;
  std::vector<double> bezier(static_cast<std::size_t>((q + 1) * dim));
  if (fit_rational_bezier_fixed(poles, weights, a, dim, q, bezier.data()) != 0) return -1;
  bezier_to_power_basis(bezier.data(), q, dim, coefficients);
  return 0;
}

// q is the starting degree on entry and the degree reached on success; on failure it keeps its
// value. The caller must leave room for kMaxFitDegree + 1 points, or q + 1 if q is larger.
int rational_bezier_to_poly_tol(const double* poles, const double* weights, int a, int dim, int& q,
                                double tolerance, double* coefficients) {
  if (a < 1 || q < 3 || dim < 1) return -1;
  // Such a degree is already above the ceiling, so there is nothing to raise and the fit is made
  // at q directly.
  if (q >= 10) return rational_bezier_to_poly(poles, weights, a, dim, q, coefficients);
  std::vector<double> bezier(static_cast<std::size_t>((kMaxFitDegree + 1) * dim));
  // The degree rises while the error is not below the tolerance: "exceeds"
  // the next double below it.
  int reached = q;
  if (approximate_rational_bezier(poles, weights, a, std::nextafter(tolerance, -HUGE_VAL), kMaxFitDegree, dim,
                                  &reached, bezier.data()) != 0)
    return -1;
  q = reached;
  bezier_to_power_basis(bezier.data(), q, dim, coefficients);
  return 0;
}

int bspline_to_poly_segments(const double* poles, int n, int p, const double* knots, int rational,
                             const double* weights, int dim, double tolerance, Poly_segments& out) {
  Bezier_spans s;
  if (split_into_spans(poles, n, p, knots, rational, weights, dim, {}, s) != 0) return -1;
  out.count = s.count;
  out.breakpoints = s.breakpoints;
  if (!rational) {
    out.degree = p;
    out.coefficients.assign(static_cast<std::size_t>(s.count) * (p + 1) * dim, 0.0);
    for (int k = 0; k < s.count; ++k)
      bezier_to_power_basis(s.poles.data() + static_cast<std::size_t>(k) * p * dim, p, dim,
                            out.coefficients.data() + static_cast<std::size_t>(k) * (p + 1) * dim);
    return 0;
  }
  const std::size_t block = static_cast<std::size_t>(kMaxFitDegree + 2) * dim;
  std::vector<double> work(static_cast<std::size_t>(s.count) * block, 0.0);
  // The fits refuse degrees below 3. q carries over from span to span, so each span starts from
  // the degree the one before it reached.
  int q = p < 3 ? 3 : p;
  int first_degree = -1;
  bool raised = false;
  for (int k = 0; k < s.count; ++k) {
    const std::size_t at = static_cast<std::size_t>(k) * p;
    if (rational_bezier_to_poly_tol(s.poles.data() + at * dim, s.weights.data() + at, p, dim, q, tolerance,
                                    work.data() + static_cast<std::size_t>(k) * block) != 0)
      return -1;
    if (first_degree < 0) first_degree = q;
    if (q != first_degree) raised = true;
  }
  // All segments must share out.degree, so a rise along the way means fitting every span again at
  // the final degree. Spans reaching 3, 5 and 5 are all redone at 5.
  if (raised)
    for (int k = 0; k < s.count; ++k) {
      const std::size_t at = static_cast<std::size_t>(k) * p;
      if (rational_bezier_to_poly(s.poles.data() + at * dim, s.weights.data() + at, p, dim, q,
                                  work.data() + static_cast<std::size_t>(k) * block) != 0)
        return -1;
    }
  out.degree = q;
  out.coefficients.assign(static_cast<std::size_t>(s.count) * (q + 1) * dim, 0.0);
  // Packs the segments from the roomier working blocks to a stride of exactly q + 1 points.
  for (int k = 0; k < s.count; ++k)
    for (std::size_t i = 0; i < static_cast<std::size_t>((q + 1) * dim); ++i)
      out.coefficients[static_cast<std::size_t>(k) * (q + 1) * dim + i] = work[static_cast<std::size_t>(k) * block + i];
  return 0;
}

// Compares the start of each span with the start of the next and reports the middle of the earlier
// one where the curve turns back. The last span has no successor and is not reported.
int find_tangent_reversal_spans(const double* poles, int n, int p, const double* knots, int rational,
                                const double* weights, int dim, std::vector<double>& parameters) {
  parameters.clear();
  Bezier_spans s;
  if (split_into_spans(poles, n, p, knots, rational, weights, dim, {}, s) != 0) return -1;
  std::vector<double> p0(dim), t0(dim), p1(dim), t1(dim);
  span_start(s, p, dim, 0, p0.data(), t0.data());
  for (int k = 1; k < s.count; ++k) {
    span_start(s, p, dim, k, p1.data(), t1.data());
    double chord = 0, turn = 0;
    for (int c = 0; c < dim; ++c) chord += (p1[c] - p0[c]) * t0[c];
    for (int c = 0; c < dim && c < 2; ++c) turn += t0[c] * t1[c];
    // Chord is the advance to the next start measured along the present tangent, turn the product
    // of both tangents in the first two coordinates. A zero tangent counts as a reversal too. With
    // tangent (1, 0) and a step of (-0.5, 1) over the span from 2 to 3, 2.5 is reported.
    if (chord <= 0 || turn <= 0)
      parameters.push_back(0.5 * (s.breakpoints[static_cast<std::size_t>(k) - 1] + s.breakpoints[static_cast<std::size_t>(k)]));
    p0.swap(p1);
    t0.swap(t1);
  }
  return 0;
}

namespace {

// The segments at the fixed degree (p; a rational curve 9 below degree 3,
// else 11), the curve split at its distinct knots and at `extra`.
int segments_at_fixed_degree(const double* poles, int n, int p, const double* knots, int rational,
                             const double* weights, int dim, const std::vector<double>& extra, Poly_segments& out) {
  Bezier_spans s;
  if (split_into_spans(poles, n, p, knots, rational, weights, dim, extra, s) != 0) return -1;
  // One degree for the whole curve, chosen from p alone, so no span can force the others to be
  // fitted again.
  const int q = !rational ? p : p < 3 ? 9 : 11;
  out.count = s.count;
  out.degree = q;
  out.breakpoints = s.breakpoints;
  const std::size_t block = static_cast<std::size_t>(q + 1) * dim;
  out.coefficients.assign(static_cast<std::size_t>(s.count) * block, 0.0);
  for (int k = 0; k < s.count; ++k) {
    const std::size_t at = static_cast<std::size_t>(k) * p;
    double* c = out.coefficients.data() + static_cast<std::size_t>(k) * block;
    if (!rational) bezier_to_power_basis(s.poles.data() + at * dim, p, dim, c);
    else if (rational_bezier_to_poly(s.poles.data() + at * dim, s.weights.data() + at, p, dim, q, c) != 0) return -1;
  }
  return 0;
}

}  // namespace

// The reversal test runs once on the unsplit curve; its midpoints become extra breakpoints, and
// the halves are not tested again.
int bspline_to_poly_split(const double* poles, int n, int p, const double* knots, int rational,
                          const double* weights, int dim, Poly_segments& out) {
  std::vector<double> reversals;
  if (find_tangent_reversal_spans(poles, n, p, knots, rational, weights, dim, reversals) != 0) return -1;
  return segments_at_fixed_degree(poles, n, p, knots, rational, weights, dim, reversals, out);
}

int row_to_power_segments(const double* poles, int n, int p, const double* knots, int rational,
                          const double* weights, int dim, Poly_segments& out) {
  return segments_at_fixed_degree(poles, n, p, knots, rational, weights, dim, {}, out);
}

int fit_rational_bezier_polynomial(const double* poles, const double* weights, int p, int dim, int q,
                                   double* coefficients) {
  return rational_bezier_to_poly(poles, weights, p, dim, q, coefficients);
}

// A polynomial curve returns weights of 1, and the output vectors are replaced only on success.
int bspline_to_bezier_spans(const double* poles, int n, int p, const double* knots, int rational,
                            const double* weights, int dim, std::vector<double>& bezier_poles,
                            std::vector<double>& bezier_weights, std::vector<double>& breakpoints) {
  Bezier_spans s;
  if (split_into_spans(poles, n, p, knots, rational, weights, dim, {}, s) != 0) return -1;
  bezier_poles.swap(s.poles);
  bezier_weights.swap(s.weights);
  breakpoints.swap(s.breakpoints);
  return 0;
}

// A segment goes when both its chord and its linear coefficient are shorter than the tolerance;
// the second test keeps a loop that leaves quickly and comes back. A neighbour absorbs the gap,
// and the last remaining segment is kept. The degree must be at least 1, as linear coefficients
// are changed.
void remove_tiny_poly_segments(std::vector<double>& coefficients, std::vector<double>& parameters, int& count,
                               int degree, int dim, double tolerance) {
  const std::size_t block = static_cast<std::size_t>(degree + 1) * dim;
  std::vector<double> delta(dim);
  int k = 0;
  while (count > 1 && k < count) {
    double* c = coefficients.data() + static_cast<std::size_t>(k) * block;
    const bool last = k == count - 1;
    for (int d = 0; d < dim; ++d) {
      double end = 0;
      if (last) {
        // At parameter 1 the value is the sum of the coefficients; other segments take their end
        // from the next one's constant term.
        for (int i = 0; i <= degree; ++i) end += c[i * dim + d];
      } else {
        end = c[block + d];
      }
      delta[d] = end - c[d];
    }
    if (!(length_of(delta.data(), dim) < tolerance && length_of(c + dim, dim) < tolerance)) {
      ++k;
      continue;
    }
    int removed = k;
    if (k > 0) {
      double* prev = c - block;
      // Adding the chord to the linear coefficient leaves the previous segment's start alone and
      // moves its end to where the removed one ended.
      for (int d = 0; d < dim; ++d) prev[dim + d] += delta[d];
    } else {
      const double* next = c + block;
      // The first segment has no predecessor, so it keeps its start and takes over the next
      // segment's shape. The linear term is adjusted so that the end at parameter 1 is still the
      // next segment's end.
      for (int d = 0; d < dim; ++d) c[dim + d] = next[dim + d] + next[d] - c[d];
      for (std::size_t i = 2 * static_cast<std::size_t>(dim); i < block; ++i) c[i] = next[i];
      removed = 1;
    }
    coefficients.erase(coefficients.begin() + static_cast<long>(removed * block),
                       coefficients.begin() + static_cast<long>((removed + 1) * block));
    // Removes the breakpoint between the two merged segments: dropping segment 1 from 0, 1, 1.01,
    // 2 leaves 0, 1.01, 2. k is not advanced, so the segment now at this position is tested next.
    if (static_cast<int>(parameters.size()) > removed) parameters.erase(parameters.begin() + removed);
    --count;
  }
}

bool pcurve_segment_knots(const PCURVE& c, std::vector<double>& knots, int* rational) {
  const int p = c.degree, n = c.npoints;
  knots.clear();
  *rational = 0;
  // This form gets uniform knots with p-fold ends instead of stored ones, n + p - 1 in all: 5
  // poles of degree 3 give 0, 0, 0, 1, 2, 2, 2. It is reported as polynomial.
  if (c.form == 's') {
    for (int i = 0; i < p; ++i) knots.push_back(0);
    for (int i = 1; i < n - p; ++i) knots.push_back(i);
    for (int i = 0; i < p; ++i) knots.push_back(n - p);
    return true;
  }
  if (c.knots == nullptr) return false;
  knots.assign(c.knots, c.knots + (n + p - 1));
  // Equal weights cancel out, so the curve counts as rational only if some weight differs from the
  // first by more than 1e-6; otherwise it can be converted exactly.
  if (c.rational == 1 && c.poles)
    for (int i = 1; i < n; ++i)
      if (std::fabs(c.poles[i][3] - c.poles[0][3]) > 1e-6) *rational = 1;
  return true;
}

// Coordinates are copied as stored, without adding the record's origin. The weight sits in the
// fourth slot, so dim should not exceed 3.
void pcurve_poles_and_weights(const PCURVE& c, int dim, std::vector<double>& poles, std::vector<double>& weights) {
  const int n = c.npoints;
  poles.assign(static_cast<std::size_t>(dim * n), 0.0);
  weights.assign(static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    for (int d = 0; d < dim; ++d) poles[static_cast<std::size_t>(dim * i + d)] = c.poles[i][d];
    weights[static_cast<std::size_t>(i)] = c.poles[i][3];
  }
}

// The poles already form one polynomial Bezier span, so no splitting is needed and the parameter
// range is 0 to 1.
void single_bezier_segment(const double* poles, int degree, int dim, Poly_segments& out) {
  out.count = 1;
  out.degree = degree;
  out.coefficients.assign(static_cast<std::size_t>(dim * (degree + 1)), 0.0);
  bezier_to_power_basis(poles, degree, dim, out.coefficients.data());
  out.breakpoints = {0, 1};
}
