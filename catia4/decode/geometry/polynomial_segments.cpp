/*
 * Reads chains of polynomial segments from big-endian model records and turns them into Bezier
 * points or a single B-spline. The shape functions come first, since their count and order size
 * the coefficient arrays; the limit functions then tell which segments are used and where the
 * curve starts and ends. From the coefficients, v4_process_point_sequence joins segments with
 * full-multiplicity knots, while fit_continuous_bspline lowers the multiplicity wherever
 * segment_continuity finds a smooth joint. Both give poles relative to the start of the first
 * segment and knot vectors without the outermost knot at each end. The global run settings are
 * read here but not changed.
 */
#include "catia4/decode/geometry/polynomial_segments.h"

#include <cmath>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Multiplying before dividing keeps the intermediate values whole: C(6, 3) runs 1, 4, 10, 20.
double binomial(int n, int k) {
  double r = 1;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

double dist2(const double* a, const double* b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// Segment headers of a chain: the doubleword where each segment starts.
// -1 as chain_shape.  `lead`: doublewords before the coefficients (the
// header, and for edge segments the patch indices).
int segment_starts(const double* record, int n, int dims, int count, std::vector<int>& starts, int lead = 1) {
  // A segment takes at least one doubleword, so a count above n cannot be genuine and is refused
  // before the walk.
  if (count < 1 || count > n) return -1;
  starts.clear();
  int at = 4;
  for (int k = 0; k < count; ++k) {
    if (at < 4 || at >= n) return -1;
    const int length = record_half(record, 4 * at);
    const int c = record_half(record, 4 * at + 1);
    // As length is at least lead + dims, at moves forward with each step. A segment in space with
    // 4 coefficients and a one-doubleword lead needs 1 + 12 = 13 doublewords.
    if (c < 1 || c > kMaxSegmentOrder || length < lead + dims * c || length > n - at) return -1;
    starts.push_back(at);
    at += length;
  }
  return 0;
}

// Fills count blocks of m values in x, y and z alike. Missing high powers become zeros, which
// leave the polynomial unchanged, and with dims 2 the whole of z is zero.
int coefficients(const double* record, int n, int dims, int m, int count, double* x, double* y,
                 double* z) {
  std::vector<int> starts;
  if (segment_starts(record, n, dims, count, starts) != 0) return -1;
  double* out[3] = {x, y, z};
  for (int k = 0; k < count; ++k) {
    const int c = record_half(record, 4 * starts[k] + 1);
    // Segments before this one have been written by now, so the arrays are partly filled on this
    // failure.
    if (c > m) return -1;
    for (int d = 0; d < 3; ++d)
      for (int i = 0; i < m; ++i)
        out[d][k * m + i] = (d < dims && i < c) ? file_real_to_native(record + starts[k] + 1 + d * c + i) : 0.0;
  }
  return 0;
}

// |x1 + ... + x(c-1)| + |y1 + ... + y(c-1)| of the segment starting at `at`.
double segment_span(const double* record, int at, int lead) {
  // At parameter 1 all powers equal 1, so the sums are the end of the segment minus its start in x
  // and y. A segment that closes on itself gives 0, and z does not count.
  const int c = record_half(record, 4 * at + 1);
  double sx = 0, sy = 0;
  for (int i = 1; i < c; ++i) {
    sx += file_real_to_native(record + at + lead + i);
    sy += file_real_to_native(record + at + lead + c + i);
  }
  return std::fabs(sx) + std::fabs(sy);
}

// Inverts the k x k matrix a in place (partial pivoting); false when singular.
bool invert(std::vector<double>& a, int k) {
  // Gauss-Jordan elimination: the row steps that reduce a to the identity build its inverse in
  // inv. On a false return a is left half reduced.
  std::vector<double> inv(static_cast<size_t>(k * k), 0.0);
  for (int i = 0; i < k; ++i) inv[i * k + i] = 1;
  for (int col = 0; col < k; ++col) {
    int piv = col;
    for (int r = col + 1; r < k; ++r)
      if (std::fabs(a[r * k + col]) > std::fabs(a[piv * k + col])) piv = r;
    // The pivot limit is absolute. It suits matrices of basis values, whose entries lie between 0
    // and 1, and would not suit arbitrarily scaled ones.
    if (std::fabs(a[piv * k + col]) < 1e-12) return false;
    for (int j = 0; j < k; ++j) {
      std::swap(a[col * k + j], a[piv * k + j]);
      std::swap(inv[col * k + j], inv[piv * k + j]);
    }
    const double p = a[col * k + col];
    for (int j = 0; j < k; ++j) {
      a[col * k + j] /= p;
      inv[col * k + j] /= p;
    }
    for (int r = 0; r < k; ++r) {
      if (r == col) continue;
      const double f = a[r * k + col];
      if (f == 0) continue;
      for (int j = 0; j < k; ++j) {
        a[r * k + j] -= f * a[col * k + j];
        inv[r * k + j] -= f * inv[col * k + j];
      }
    }
  }
  a = inv;
  return true;
}

// Basis values of the clamped vector (stored form without the outer knots)
// at t: the p + 1 functions of the span starting at pole `first`.
void basis_at(const std::vector<double>& knots, int p, int npoles, double t, int* first, double* values) {
  // Full clamped vector.
  std::vector<double> u;
  // Repeating the first and last knot brings npoles + p - 1 stored values up to the npoles + p + 1
  // that the recurrence indexes. Degree 3 with 4 poles goes from 6 knots to 8.
  u.reserve(knots.size() + 2);
  u.push_back(knots.front());
  u.insert(u.end(), knots.begin(), knots.end());
  u.push_back(knots.back());
  // The search stops at the last span, so t at the very end of the curve still gets that span's
  // functions.
  int span = p;
  while (span < npoles - 1 && t >= u[span + 1]) ++span;
  std::vector<double> left(p + 1), right(p + 1);
  values[0] = 1;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - u[span + 1 - j];
    right[j] = u[span + j] - t;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      // A zero denominator comes from coinciding knots, and its term counts as 0.
      const double tmp = den != 0 ? values[r] / den : 0;
      values[r] = saved + right[r + 1] * tmp;
      saved = left[j - r] * tmp;
    }
    values[j] = saved;
  }
  *first = span - p;
}

}  // namespace

// Halves are signed 16-bit values with the high byte first, four to a doubleword, so half 4 * at
// opens doubleword at. The bytes FF FE give -2.
int record_half(const double* record, int k) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(record) + 2 * k;
  return static_cast<int16_t>(static_cast<uint16_t>((b[0] << 8) | b[1]));
}

// The segment count sits in half 12, the start of doubleword 3, and the segments begin at
// doubleword 4. count and m are left untouched on failure.
int chain_shape(const double* record, int n, int dims, int* count, int* m) {
  if (record == nullptr || n < 5) return -1;
  const int c = record_half(record, 12);
  std::vector<int> starts;
  if (segment_starts(record, n, dims, c, starts) != 0) return -1;
  int order = 0;
  for (int at : starts) order = std::max(order, record_half(record, 4 * at + 1));
  *count = c;
  *m = order;
  return 0;
}

int get_segment_coefficients(const double* record, int n, int m, int count, double* x, double* y,
                             double* z) {
  return coefficients(record, n, 3, m, count, x, y, z);
}

int get_plane_segment_coefficients(const double* record, int n, int m, int count, double* x,
                                   double* y, double* z) {
  return coefficients(record, n, 2, m, count, x, y, z);
}

namespace {
// Returns 0 when the whole chain is used, 1 for a part of it and -1 for unusable limits. first and
// last lie just outside the used segments, counted from 0, so the used ones are first + 1 to last
// - 1.
int chain_limits(const double* record, int n, int count, int dims, int lead, int* first, int* last, double* u0,
                 double* u1) {
  if (record == nullptr || n < 5 || count < 1) return -1;
  const int a = record_half(record, 0), b = record_half(record, 1);
  double s = file_real_to_native(record + 1), e = file_real_to_native(record + 2);
  if (run_settings.debug_level == 8) log_debug("%d %d %g %g\n", a, b, s, e);
  if (a == 1 && b == count && s == 0 && e == 1) {
    *first = -1;
    *last = count;
    *u0 = 0;
    *u1 = 1;
    return 0;
  }
  // A curve used across the start of a closed chain wraps at most once.
  if (a < 1 || a > count || b < a || b > 2 * count || !std::isfinite(s) || !std::isfinite(e)) return -1;
  // a and b count from 1. With a = 2 and b = 3 this gives f = 0 and l = 3, so segments 1 and 2 are
  // used.
  int f = a - 2, l = b;
  std::vector<int> starts;
  if (segment_starts(record, n, dims, count, starts, lead) != 0) return -1;
  // Indices beyond the chain wrap to its start: for count = 4, a = 3 and b = 6 the used segments
  // are 2, 3, 0, 1.
  auto start_of = [&](int index) { return starts[static_cast<size_t>(index % count)]; };
  // Drops a first segment of which just a sliver remains: the parameter must be near 1 and the
  // sliver itself short, as a long segment could still cover a visible distance. l - f > 2 means
  // at least two segments are in use, so one is left over.
  if (std::fabs(1 - s) < 0.001 && l - f > 2 && segment_span(record, start_of(f + 1), lead) * std::fabs(1 - s) < 0.001) {
    s = 0;
    f += 1;
  }
  // The same test for the far end uses the f that may just have moved, so the two trims together
  // cannot empty the range.
  if (std::fabs(e) < 0.001 && l - f > 2 && segment_span(record, start_of(l - 1), lead) * std::fabs(e) < 0.001) {
    e = 1;
    l -= 1;
  }
  *first = f;
  *last = l;
  *u0 = s;
  *u1 = e;
  return 1;
}
}  // namespace

int curve_limits(const double* record, int n, int count, int dims, int* first, int* last, double* u0,
                 double* u1) {
  return chain_limits(record, n, count, dims, 1, first, last, u0, u1);
}

int get_chain_range(const double* record, int n, int count, int* first, int* last, double* u0, double* u1) {
  return curve_limits(record, n, count, 3, first, last, u0, u1);
}

// Edge segments are plane curves with two doublewords ahead of their coefficients, hence dims 2
// and lead 2 here and in the other edge functions.
int edge_chain_shape(const double* record, int n, int* count, int* m) {
  if (record == nullptr || n < 5) return -1;
  const int c = record_half(record, 12);
  std::vector<int> starts;
  if (segment_starts(record, n, 2, c, starts, 2) != 0) return -1;
  int order = 0;
  for (int at : starts) order = std::max(order, record_half(record, 4 * at + 1));
  *count = c;
  *m = order;
  return 0;
}

int edge_limits(const double* record, int n, int count, int* first, int* last, double* u0, double* u1) {
  return chain_limits(record, n, count, 2, 2, first, last, u0, u1);
}

// Accepts indices past the end of the chain, as edge_limits yields for a wrapped curve.
// segment_starts refuses a count below 1, which also protects the modulo.
int edge_segment_start(const double* record, int n, int count, int index) {
  std::vector<int> starts;
  if (index < 0 || segment_starts(record, n, 2, count, starts, 2) != 0) return -1;
  return starts[static_cast<size_t>(index % count)];
}

// Takes one knot and one pole out of each full-multiplicity joint that is already smooth within
// the tolerance. The arrays are shortened in place; the caller must pass npoles + n - 1 knots. A
// tolerance of 0 removes nothing, as the comparison is strict.
void remove_smooth_knots(int* npoles, double* poles, int n, double* knots, double tolerance) {
  if (*npoles < 3 || n < 1) return;
  const double e = 1e-7 * (knots[*npoles + n - 2] - knots[0]);
  const double tol2 = tolerance * tolerance;
  for (int d = n; d <= *npoles - 2; ++d) {
    const int count = *npoles + n - 1;
    if (d + n >= count) break;
    // Looks for a joint of multiplicity n whose copies begin at knot d; pole d is then the point
    // where the two Bezier pieces meet.
    bool full = std::fabs(knots[d] - knots[d - 1]) > e;
    for (int k = d + 1; full && k < d + n; ++k) full = std::fabs(knots[k] - knots[d]) <= e;
    if (!full) continue;
    // For a smooth joint, pole d divides the line between its neighbours in the ratio of the knot
    // intervals. With knots 0, 1, 3 around the joint g is 1/3, so neighbours at 0 and 3 put the
    // pole at 1.
    const double g = (knots[d] - knots[d - 1]) / (knots[d + n] - knots[d - 1]);
    double x[3], off = 0;
    for (int c = 0; c < 3; ++c) {
      x[c] = poles[3 * (d - 1) + c] + g * (poles[3 * (d + 1) + c] - poles[3 * (d - 1) + c]);
      off += (x[c] - poles[3 * d + c]) * (x[c] - poles[3 * d + c]);
    }
    if (!(off < tol2)) continue;
    for (int i = d; i + 1 < *npoles; ++i)
      for (int c = 0; c < 3; ++c) poles[3 * i + c] = poles[3 * (i + 1) + c];
    for (int k = d; k + 1 < count; ++k) knots[k] = knots[k + 1];
    --*npoles;
    // The joint keeps n - 1 knots after the removal, so this lands on the first knot of the next
    // joint.
    d += n - 2;  // with the loop's step: n - 1 positions further on
  }
}

// Each point is a weighted sum of the coefficients up to its own index. With r at 0, the cubic
// coefficients 1, 3, 3, 1 give the points 1, 2, 4, 8.
void power_basis_to_bezier(const double* x, const double* y, const double* z, int n, const double r[3],
                           double* points) {
  const double* c[3] = {x, y, z};
  for (int i = 0; i <= n; ++i)
    for (int d = 0; d < 3; ++d) {
      double v = 0;
      for (int k = 0; k <= i; ++k) v += binomial(i, k) / binomial(n, k) * (k == 0 ? c[d][0] - r[d] : c[d][k]);
      points[3 * i + d] = v;
    }
}

// Cuts the n + 1 points in place to the part between a and b by two de Casteljau passes. A limit
// outside 0 to 1 makes no cut on its side and never extends the curve.
void bezier_subrange(double a, double b, int n, double* points) {
  std::vector<double> w(points, points + 3 * (n + 1));
  if (b < 1) {
    // Left part [0, b]: the first point of each de Casteljau level.
    std::vector<double> out(w.size());
    for (int level = 0; level <= n; ++level) {
      for (int d = 0; d < 3; ++d) out[3 * level + d] = w[d];
      for (int i = 0; i < n - level; ++i)
        for (int d = 0; d < 3; ++d) w[3 * i + d] = (1 - b) * w[3 * i + d] + b * w[3 * (i + 1) + d];
    }
    w = out;
    // The left part now runs from 0 to 1 itself, so a has to be rescaled: a = 0.25 with b = 0.5
    // becomes 0.5.
    if (b > 0) a /= b;
  }
  if (a > 0) {
    // Right part [a, 1]: the last point of each level, backwards.
    std::vector<double> out(w.size());
    for (int level = 0; level <= n; ++level) {
      for (int d = 0; d < 3; ++d) out[3 * (n - level) + d] = w[3 * (n - level) + d];
      for (int i = 0; i < n - level; ++i)
        for (int d = 0; d < 3; ++d) w[3 * i + d] = (1 - a) * w[3 * i + d] + a * w[3 * (i + 1) + d];
    }
    w = out;
  }
  std::memcpy(points, w.data(), w.size() * sizeof(double));
}

// The whole part of a parameter picks the segment and the rest is the place in it, so 2.25 means
// segment 2 at 0.25.
void eval_segment_chain(int samples, const double* params, int count, int m, const double* x, const double* y,
                        const double* z, double* points) {
  const double* c[3] = {x, y, z};
  for (int i = 0; i < samples; ++i) {
    const double t = params[i];
    int k = static_cast<int>(std::floor(t));
    // The clamp lets t = count evaluate the last segment at 1. Parameters beyond the chain
    // extrapolate its first or last segment.
    if (k > count - 1) k = count - 1;
    if (k < 0) k = 0;
    const double s = t - k;
    for (int d = 0; d < 3; ++d) {
      double v = 0;
      for (int j = m - 1; j >= 0; --j) v = v * s + c[d][k * m + j];
      points[3 * i + d] = v;
    }
  }
}

// A positive setting wins; otherwise the value shrinks as the unit grows, for instance 0.025 / 10
// = 0.0025 for units of 10. Units of zero or below fall back to 0.025.
double continuity_tolerance() {
  const Catia4_reader_settings& c = run_settings.catia4_reader;
  if (c.cont_tol > 0) return c.cont_tol;
  const double units = run_settings.units;
  if (units == 25.4) return 0.001;
  if (units == 1) return 0.025;
  return units > 0 ? 0.025 / units : 0.025;
}

// Strings the segments together as Bezier pieces with n knots per joint, choosing interval lengths
// so that the speed matches across joints. Segment order matters, since each interval is scaled
// from the one before.
int v4_process_point_sequence(int count, int n, const double* x, const double* y, const double* z,
                              double start, int start_seg, double end, int end_seg, Segment_bspline& out) {
  const int m = n + 1;
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  out = Segment_bspline{};
  out.reference[0] = x[0];
  out.reference[1] = y[0];
  out.reference[2] = z[0];
  out.knots.assign(static_cast<size_t>(n), 0.0);
  // These raw values remain if no segment index in the loop equals start_seg or end_seg.
  out.start = start;
  out.end = end;
  double knot = 0, h = 0;
  std::vector<double> cp(static_cast<size_t>(3 * m)), prev;
  for (int k = 0; k < count; ++k) {
    power_basis_to_bezier(x + k * m, y + k * m, z + k * m, n, out.reference, cp.data());
    const double* p0 = &cp[0];
    const double* pn = &cp[3 * n];
    bool keep = true;
    // The first interval is as long as the chord. A segment that closes on itself has no usable
    // chord, so its last leg times n stands in, and 1 if that vanishes too.
    if (k == 0) {
      if (dist2(pn, p0) >= 1e-6) h = std::sqrt(dist2(pn, p0));
      else if (dist2(pn, &cp[3 * (n - 1)]) > 1e-6) h = n * std::sqrt(dist2(pn, &cp[3 * (n - 1)]));
      else h = 1;
    } else {
      const double f = std::sqrt(dist2(&cp[3], p0));
      const double o = std::sqrt(dist2(&prev[3 * n], &prev[3 * (n - 1)]));
      // End speed is n times the leg over the interval, so equal speed needs h in proportion to
      // the legs: h = 2, a last leg of 1 and a first leg of 3 give 6.
      h = o > 1e-6 ? h * f / o : 1;
      // A first leg this short marks a possible sliver. It is dropped if its control polygon is
      // tiny and its points lie on the line of the previous last leg.
      if (f < 1e-4 * o) {
        double legs = 0;
        for (int i = 0; i < n; ++i) legs += std::sqrt(dist2(&cp[3 * i], &cp[3 * (i + 1)]));
        bool on_line = true;
        for (int i = 1; i <= n && on_line; ++i) {
          double foot[3], t = 0, dist = 0;
          point_line_deviation(&prev[3 * (n - 1)], &prev[3 * n], &cp[3 * i], 3, foot, &t, &dist);
          if (dist > 0.001 / units) on_line = false;
        }
        if (legs < 0.01 / units && on_line) keep = false;
      }
    }
    // Computed before knot advances, so the local parameter is measured from the start of this
    // segment's interval, even when the segment is dropped.
    if (k == start_seg) out.start = knot + h * start;
    if (k == end_seg) out.end = knot + h * end;
    if (keep) {
      // The joint is a single pole: the start of the new segment replaces the end of the previous
      // one. This gives n poles and n knots per kept segment, plus one pole for the start.
      if (out.poles.empty()) out.poles.insert(out.poles.end(), cp.begin(), cp.begin() + 3);
      else std::copy(cp.begin(), cp.begin() + 3, out.poles.end() - 3);
      out.poles.insert(out.poles.end(), cp.begin() + 3, cp.end());
      for (int i = 0; i < n; ++i) out.knots.push_back(knot + h);
      knot += h;
    }
    prev = cp;
  }
  out.npoles = static_cast<int>(out.poles.size() / 3);
  return 0;
}

// Finds the order of continuity c at each joint and chain parameters t that make it possible.
// count must be at least 1, since t[1] is set unconditionally.
void segment_continuity(int count, int n, const double* x, const double* y, const double* z, double tolerance,
                        std::vector<double>& t, std::vector<int>& c) {
  const int m = n + 1;
  const double* co[3] = {x, y, z};
  auto coef = [&](int seg, int l, int d) { return co[d][seg * m + l]; };
  std::vector<std::array<double, 3>> jump(static_cast<size_t>(count), {0, 0, 0});
  for (int j = 0; j + 1 < count; ++j)
    for (int d = 0; d < 3; ++d) {
      double sum = 0;
      for (int l = 0; l <= n; ++l) sum += coef(j, l, d);
      // The sum is segment j at parameter 1, so jump starts as the positional gap at the joint.
      // Accepted corrections are added to it, which leaves less tolerance for later ones.
      jump[j][d] = sum - coef(j + 1, 0, d);
    }
  t.assign(static_cast<size_t>(count + 1), 0.0);
  t[1] = 1;
  std::vector<double> s(static_cast<size_t>(count), 1.0);
  c.assign(static_cast<size_t>(count > 1 ? count - 1 : 0), 0);
  const double tol2 = tolerance * tolerance;
  auto norm2 = [](const double v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
  for (int k = 1; k < count; ++k) {
    double dv[3], ev[3];
    for (int d = 0; d < 3; ++d) {
      dv[d] = 0;
      for (int l = 1; l <= n; ++l) dv[d] += l * coef(k - 1, l, d);
      ev[d] = coef(k, 1, d);
    }
    const double dd = norm2(dv);
    // A zero end derivative gives no scale: the joint keeps continuity 0.
    if (dd < 1e-30) {
      c[k - 1] = 0;
      s[k] = 1;
    } else {
      // The start derivative is projected on the previous end derivative; the factor becomes the
      // interval ratio and r1 the sideways remainder. (2, 0, 0) followed by (3, 0.001, 0) gives
      // 1.5 and a remainder of 0.001.
      const double in = (ev[0] * dv[0] + ev[1] * dv[1] + ev[2] * dv[2]) / dd;
      double r1[3];
      for (int d = 0; d < 3; ++d) r1[d] = ev[d] - in * dv[d];
      bool ok = in > 0;
      // Bending this joint to a common tangent shifts the joints after it too, so the offset is
      // checked at all of them before it is accepted.
      for (int l = k - 1; ok && l <= count - 2; ++l) {
        double v[3] = {jump[l][0] + r1[0], jump[l][1] + r1[1], jump[l][2] + r1[2]};
        if (norm2(v) > tol2) ok = false;
      }
      if (ok) {
        for (int l = k - 1; l <= count - 2; ++l)
          for (int d = 0; d < 3; ++d) jump[l][d] += r1[d];
        c[k - 1] = 1;
        s[k] = in;
      } else {
        c[k - 1] = 0;
        s[k] = std::sqrt(norm2(ev) / dd);
      }
    }
    t[k + 1] = t[k] + (t[k] - t[k - 1]) * s[k];
  }
  for (int i = 2; i <= n - 1; ++i)
    for (int k = 0; k + 1 < count; ++k) {
      // Orders are raised one at a time: a joint that failed at a lower order is passed over for
      // the higher ones.
      if (c[k] != i - 1) continue;
      double fact_i = 1;
      for (int q = 2; q <= i; ++q) fact_i *= q;
      double ri[3];
      for (int d = 0; d < 3; ++d) {
        double di = 0;
        for (int l = i; l <= n; ++l) {
          double f = 1;
          for (int q = l - i + 1; q <= l; ++q) f *= q;
          di += f * coef(k, l, d);
        }
        // The continuity of order i asks for coefficient i of the next segment to be the
        // derivative at the joint, rescaled to the next interval and divided by i factorial. ri is
        // what the stored coefficient differs by.
        ri[d] = coef(k + 1, i, d) - di * std::pow(s[k + 1], i) / fact_i;
      }
      bool ok = true;
      double sum = 1, prod = 1;
      for (int mm = k; ok && mm <= count - 2; ++mm) {
        if (mm > k) {
          prod *= s[mm];
          sum += prod;
        }
        const double f = mm == k ? 1 : std::pow(sum, i);
        double v[3] = {jump[mm][0] + f * ri[0], jump[mm][1] + f * ri[1], jump[mm][2] + f * ri[2]};
        if (norm2(v) > tol2) ok = false;
      }
      if (ok) {
        for (int mm = k; mm <= count - 2; ++mm)
          for (int d = 0; d < 3; ++d) jump[mm][d] += ri[d];
        c[k] += 1;
      }
    }
}

// Fits each segment separately on the common knot vector and then averages the poles that several
// segments share.
int fit_continuous_bspline(int count, int n, const double* x, const double* y, const double* z, double start,
                           int start_seg, double end, int end_seg, double tolerance, Segment_bspline& out) {
  if (count < 1 || n < 1) return -1;
  const int m = n + 1;
  out = Segment_bspline{};
  out.reference[0] = x[0];
  out.reference[1] = y[0];
  out.reference[2] = z[0];
  std::vector<double> t;
  std::vector<int> c;
  segment_continuity(count, n, x, y, z, tolerance, t, c);
  // A segment with a zero start derivative gets an interval of length 0, and such a chain is
  // refused here.
  for (int j = 0; j <= count; ++j)
    if (j > 0 && !(t[j] > t[j - 1])) return -1;
  // A joint of continuity c needs n - c knots. Two cubics with a tangent joint give 3 + 2 + 3 = 8
  // knots and thus 6 poles.
  std::vector<double> knots(static_cast<size_t>(n), 0.0);
  for (int j = 0; j + 1 < count; ++j)
    for (int r = 0; r < n - c[j]; ++r) knots.push_back(t[j + 1]);
  for (int r = 0; r < n; ++r) knots.push_back(t[count]);
  const int npoles = static_cast<int>(knots.size()) - n + 1;
  std::vector<double> sum(static_cast<size_t>(3 * npoles), 0.0), weight(static_cast<size_t>(npoles), 0.0);
  std::vector<double> basis(static_cast<size_t>(m));
  for (int k = 0; k < count; ++k) {
    // n + 1 samples inside the segment, at its chain parameters.
    std::vector<double> mat(static_cast<size_t>(m * m)), pts(static_cast<size_t>(3 * m));
    int first = -1;
    std::vector<double> w(static_cast<size_t>(m), 0.0);
    for (int i = 0; i < m; ++i) {
      const double local = static_cast<double>(i) / n;
      const double tt = t[k] + (t[k + 1] - t[k]) * local;
      int f = 0;
      // The last sample is pulled back by a trace, because at t[k + 1] the span search would move
      // on to the next segment and its row would belong to other poles.
      basis_at(knots, n, npoles, std::min(tt, t[k + 1] - 1e-12 * (t[k + 1] - t[k])), &f, basis.data());
      if (i == 0) first = f;
      for (int j = 0; j < m; ++j) {
        mat[i * m + j] = basis[j];
        w[j] += basis[j];
      }
      // For the last sample this is k + 1, so the point is the start of the next segment, or the
      // end of the chain in the last one. Neighbours thus fit the same joint point.
      double param = k + local;
      eval_segment_chain(1, &param, count, m, x, y, z, &pts[3 * i]);
    }
    if (!invert(mat, m)) return -1;
    // Row j of the inverse times the sample points gives pole j of the span. It counts in the
    // average by the sum of its basis values over the samples.
    for (int j = 0; j < m; ++j) {
      double p[3] = {0, 0, 0};
      for (int i = 0; i < m; ++i)
        for (int d = 0; d < 3; ++d) p[d] += mat[j * m + i] * pts[3 * i + d];
      const int at = first + j;
      if (at < 0 || at >= npoles) return -1;
      for (int d = 0; d < 3; ++d) sum[3 * at + d] += w[j] * p[d];
      weight[at] += w[j];
    }
  }
  out.poles.resize(static_cast<size_t>(3 * npoles));
  for (int i = 0; i < npoles; ++i) {
    // Dividing by a vanishing weight would throw the pole far off, so the fit is given up.
    if (weight[i] < tolerance) {
      log_error("Pole not defined %d\n", i);
      return -1;
    }
    for (int d = 0; d < 3; ++d) out.poles[3 * i + d] = sum[3 * i + d] / weight[i] - out.reference[d];
  }
  out.npoles = npoles;
  out.knots = knots;
  // Turns a segment index and local parameter into a chain parameter, with indices outside the
  // chain clamped. For t = 0, 1, 2.5, segment 1 at 0.5 gives 1.75.
  auto map = [&](int seg, double u) {
    seg = std::clamp(seg, 0, count - 1);
    return t[seg] + (t[seg + 1] - t[seg]) * u;
  };
  out.start = map(start_seg, start);
  out.end = map(end_seg, end);
  return 0;
}

int convert_segment_chain_cont(int count, int n, const double* x, const double* y, const double* z, double start,
                               int start_seg, double end, int end_seg, double tolerance, Segment_bspline& out) {
  return fit_continuous_bspline(count, n, x, y, z, start, start_seg, end, end_seg, tolerance, out);
}

// Failures return with length 0 and a nonzero status while block keeps its old contents, so length
// has to be looked at first.
void read_bspline_block(int element, int& length, std::vector<unsigned char>& block, int& status) {
  length = 0;
  status = 0;
  const int record = element < 1 ? -1 : record_of_element(element);
  if (record < 0) {
    status = 1992;
    return;
  }
  int bytes = 0;
  unsigned char* raw = read_element_words(record, 75, 1, bytes, status);
  if (raw == nullptr) {
    if (status == 0) status = 1992;
    return;
  }
  const long held = bytes / 8;
  // Reads the bytes anew at each call, so the clamp further down sees the count after the swap.
  // With 20 doublewords held, the bytes 14 00 read as 5120 and become 20 once swapped.
  auto leading = [&] { return static_cast<int16_t>(static_cast<uint16_t>((raw[0] << 8) | raw[1])); };
  // A leading count beyond the record: the first eight halves are stored
  // in the other byte order.
  if (bytes >= 16 && leading() > held)
    for (int h = 0; h < 8; ++h) std::swap(raw[2 * h], raw[2 * h + 1]);
  // A negative count becomes 0 and one still too large is cut to the whole doublewords held, which
  // keeps the copy within raw.
  const long words = bytes >= 2 ? std::clamp<long>(leading(), 0, held) : 0;
  block.assign(raw, raw + 8 * words);
  length = static_cast<int>(words);
  std::free(raw);
}
