// Power-basis patch grids as one B-spline surface of measured continuity.
#include "geometry/convert/patch_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "geometry/eval/bezier.h"
#include "geometry/eval/bspline_basis.h"
#include "runtime/core/progress.h"

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The product is kept in a double because 13! no longer fits a 32-bit int; 0 and 1 give 1.
double factorial(int n) {
  double f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

// Coefficient i (x, y, z) of segment seg of iso curve q.
void coeff(const double* const iso[3], int segments, int order, int q, int seg, int i,
           double out[3]) {
  // The index runs over coefficients fastest, then segments, then curves, the layout that
  // extract_patch_iso_coeffs writes. With 2 segments of order 4, coefficient 1 of segment 1 on
  // curve 3 sits at (3 * 2 + 1) * 4 + 1 = 29.
  const size_t at = (static_cast<size_t>(q) * segments + seg) * order + i;
  for (int k = 0; k < 3; ++k) out[k] = iso[k][at];
}

// Shared pole fitting: sample s of line l sits at samples[3 (l * ls + s * ss)],
// pole i of line l at poles[3 (l * lp + i * sp)].
int fit_poles(int segments, int order, const double* inverses, const double* column_sums,
              const int* first_poles, int lines, int pole_count, const double* samples, int ls,
              int ss, double* poles, int lp, int sp, bool info_channel) {
  std::vector<double> sum(3 * static_cast<size_t>(pole_count));
  // The weights depend only on the column sums, so they come out the same for every line. A pole
  // that lacks weight is therefore found on the first line, before a pole of any later line is
  // written.
  std::vector<double> weight(pole_count);
  std::vector<double> estimate(3 * static_cast<size_t>(order));
  for (int l = 0; l < lines; ++l) {
    std::fill(sum.begin(), sum.end(), 0.0);
    std::fill(weight.begin(), weight.end(), 0.0);
    for (int seg = 0; seg < segments; ++seg) {
      const double* inv = inverses + static_cast<size_t>(seg) * order * order;
      // Multiplying the segment's inverse matrix by its samples solves its small interpolation
      // problem, which gives one estimate e for each pole of its window. Neighbouring windows
      // overlap, so a pole near a joint collects an estimate from more than one segment.
      for (int j = 0; j < order; ++j) {
        double e[3] = {0, 0, 0};
        for (int m = 0; m < order; ++m) {
          const double* sample = samples + 3 * (static_cast<size_t>(l) * ls +
                                                static_cast<size_t>(seg * order + m) * ss);
          for (int k = 0; k < 3; ++k) e[k] += inv[j * order + m] * sample[k];
        }
        const int pole = first_poles[seg] + j;
        if (pole < 0 || pole >= pole_count) continue;
        // The column sum tells how strongly the segment's samples depend on this pole, so the
        // better supported estimate counts more. For degree 1 with breaks 0, 1, 2, segment 0 has
        // column sums 1 and 1, while segment 1, sampled at 1.1 and 2, has 0.9 and 1.1. The middle
        // pole is thus (1 * e0 + 0.9 * e1) / 1.9.
        const double w = column_sums[seg * order + j];
        for (int k = 0; k < 3; ++k) sum[3 * pole + k] += w * e[k];
        weight[pole] += w;
      }
    }
    for (int i = 0; i < pole_count; ++i) {
      // This test also guards the division below against a pole that no window reached, whose
      // weight is still 0.
      if (weight[i] < 0.001) {
        if (info_channel) {
          log_info("Pole not defined %d\n", i);
        } else {
          log_error("Pole not defined %d\n", i);
        }
        return -1;
      }
      double* out = poles + 3 * (static_cast<size_t>(l) * lp + static_cast<size_t>(i) * sp);
      for (int k = 0; k < 3; ++k) out[k] = sum[3 * i + k] / weight[i];
    }
  }
  return 0;
}

// The knots, parameters and local fit of one direction.
struct Direction {
  int segments = 0, degree = 0, knot_count = 0, pole_count = 0;
  std::vector<double> knots, local, global, inverses, sums;
  std::vector<int> first;
};

// Runs the whole analysis of one direction in the order its data needs: iso curves, then break
// points and joint orders, then knots and sample parameters, then the local inverses. The result
// is false only when optimise_continuity fails, and *d is then partly filled and must not be used
// for fitting.
bool measure_direction(int direction, int nu, int nv, int pu, int pv, const double* x,
                       const double* y, const double* z, double tolerance, Direction* d) {
  const int segments = direction == 1 ? nu : nv;
  const int degree = direction == 1 ? pu : pv;
  // Each patch line across gives as many curves as its degree, and the last line one more for its
  // far edge. For example, nv = 2 and pv = 3 give 7 curves along u.
  const int across = direction == 1 ? nv * pv + 1 : nu * pu + 1;
  const size_t size = static_cast<size_t>(across) * segments * (degree + 1);
  std::vector<double> ix(size), iy(size), iz(size);
  int count = 0;
  extract_patch_iso_coeffs(direction, nu, nv, pu + 1, pv + 1, x, y, z, ix.data(), iy.data(),
                           iz.data(), &count);
  std::vector<double> breaks(segments + 1);
  // A single segment has no inner joint, but the array keeps one entry so that it is not empty.
  std::vector<int> orders(std::max(segments - 1, 1));
  detect_patch_continuity(count, segments, degree, ix.data(), iy.data(), iz.data(), tolerance,
                          breaks.data(), orders.data());
  d->segments = segments;
  d->degree = degree;
  // This is the largest possible size, reached when no joint is smoother than order 0. The count
  // really used is knot_count, so later code has to go by that and not by the size of the vector.
  d->knots.resize(2 * static_cast<size_t>(degree) + static_cast<size_t>(segments - 1) * degree);
  d->local.resize(static_cast<size_t>(segments) * (degree + 1));
  d->global.resize(d->local.size());
  build_continuity_knots(segments, degree, orders.data(), breaks.data(), d->knots.data(),
                         &d->knot_count, d->local.data(), d->global.data());
  // The stored knots leave out one end knot on each side, hence + 1 where the usual count has - 1.
  // Two cubic segments give 9 knots and 7 poles at joint order 0, but 7 knots and 5 poles at order
  // 2.
  d->pole_count = d->knot_count - degree + 1;
  d->inverses.resize(static_cast<size_t>(segments) * (degree + 1) * (degree + 1));
  d->sums.resize(static_cast<size_t>(segments) * (degree + 1));
  d->first.resize(segments);
  return optimise_continuity(segments, degree, d->knot_count, d->knots.data(), d->global.data(),
                             d->inverses.data(), d->sums.data(), d->first.data()) == 0;
}

}  // namespace

void extract_patch_iso_coeffs(int direction, int nu, int nv, int u_order, int v_order,
                              const double* x, const double* y, const double* z, double* iso_x,
                              double* iso_y, double* iso_z, int* count) {
  const double* in[3] = {x, y, z};
  double* out[3] = {iso_x, iso_y, iso_z};
  const int per_patch = u_order * v_order;
  const bool along_u = direction == 1;
  const int rows = along_u ? nv : nu;        // patch lines across the curves
  const int steps = along_u ? v_order - 1 : u_order - 1;  // iso values per patch line
  const int segments = along_u ? nu : nv;    // segments per curve
  const int order = along_u ? u_order : v_order;
  int q = 0;
  for (int r = 0; r < rows; ++r) {
    for (int j = 0; j <= steps; ++j) {
      // The far edge of a patch line is the near edge of the next one. Taking it from both would
      // produce the same curve twice where the patches meet, so only the last line adds it.
      if (j == steps && r != rows - 1) break;  // shared with the next line
      const double t = steps > 0 ? static_cast<double>(j) / steps : 0.0;
      for (int seg = 0; seg < segments; ++seg) {
        // Patches are stored with the u index fastest, so a step along u moves by 1 and a step
        // along v moves by nu.
        const int patch = along_u ? r * nu + seg : seg * nu + r;
        for (int i = 0; i < order; ++i) {
          const size_t at = (static_cast<size_t>(q) * segments + seg) * order + i;
          for (int k = 0; k < 3; ++k) {
            double value = 0, power = 1;
            const int across_order = along_u ? v_order : u_order;
            // Fixing the across parameter at t collapses that direction: coefficient i of the
            // curve is the sum of the patch coefficients over the across power m, times t^m. The
            // result is still in power basis along the curve, so derivatives can be read from it
            // directly.
            for (int m = 0; m < across_order; ++m) {
              const int index = along_u ? m * u_order + i : i * u_order + m;
              value += in[k][static_cast<size_t>(patch) * per_patch + index] * power;
              power *= t;
            }
            out[k][at] = value;
          }
        }
      }
      ++q;
    }
  }
  *count = q;
}

// Works in two passes. The first finds for each joint the ratio of the neighbouring parameter
// intervals, which fixes the break points, and tests order 1. The second raises the order step by
// step using those ratios, so it depends on the first having finished.
int detect_patch_continuity(int count, int segments, int degree, const double* iso_x,
                            const double* iso_y, const double* iso_z, double tolerance,
                            double* breaks, int* orders) {
  const double* iso[3] = {iso_x, iso_y, iso_z};
  const int order = degree + 1;
  const double t2 = tolerance * tolerance;
  breaks[0] = 0;
  if (segments < 1) return 0;
  breaks[1] = 1;
  std::vector<double> ratios(segments, 1.0);
  for (int k = 1; k < segments; ++k) {
    bool any = false, all_pass = true, first = true;
    double w = 1;
    for (int q = 0; q < count; ++q) {
      double e[3] = {0, 0, 0}, s[3], c[3];
      for (int i = 1; i < order; ++i) {
        coeff(iso, segments, order, q, k - 1, i, c);
        // In power basis the derivative at the end of a segment (t = 1) is the sum of i * c_i,
        // while at the start of the next one (t = 0) it is just c_1. That is why e needs a loop
        // and s a single coefficient.
        for (int m = 0; m < 3; ++m) e[m] += i * c[m];
      }
      coeff(iso, segments, order, q, k, 1, s);
      const double ee = dot3(e, e), ss = dot3(s, s);
      // Curves with a derivative shorter than about 0.001 on either side say nothing reliable
      // about direction and are passed over. Writing the test as a negation also skips NaN values.
      if (!(ee > 1e-6) || !(ss > 1e-6)) continue;
      // The first usable curve alone sets the ratio, as one knot vector has to serve all curves;
      // the others are only checked against it. With e = (2, 0, 0) and s = (4, 0, 0), w is 2, so
      // the next interval becomes twice as long and the derivatives in the global parameter agree:
      // 2 / 1 = 4 / 2.
      if (first) w = dot3(s, e) / ee;
      double r[3];
      // A Bezier end derivative is the degree times the first pole difference, so dividing by the
      // degree turns the mismatch into a distance between poles that can be compared with the
      // tolerance.
      for (int m = 0; m < 3; ++m) r[m] = (s[m] - w * e[m]) / degree;
      any = true;
      if (dot3(r, r) > t2) {
        // When the first curve already has a kink, the projection no longer measures speed, so the
        // ratio of the derivative lengths is used for the spacing. A failure on a later curve
        // keeps the ratio of the first.
        if (first) w = std::sqrt(ss) / std::sqrt(ee);
        all_pass = false;
        break;
      }
      first = false;
    }
    if (!any) w = 1;
    ratios[k] = w;
    // Intervals scale from one joint to the next, starting from length 1: ratios 2 and 0.5 give
    // the breaks 0, 1, 3, 4.
    breaks[k + 1] = breaks[k] + w * (breaks[k] - breaks[k - 1]);
    // A joint without any usable curve counts as order 0. Degree 1 also stays at 0, since order 1
    // would remove its only knot at the joint.
    orders[k - 1] = any && all_pass && degree > 1 ? 1 : 0;
  }
  // Stopping at degree - 1 leaves at least one knot at each inner joint.
  for (int m = 2; m <= degree - 1; ++m) {
    const double fm = factorial(degree - m) / factorial(degree);
    for (int k = 1; k < segments; ++k) {
      // Only joints that passed the order below are tried, so a joint that fails once keeps its
      // order through the remaining rounds.
      if (orders[k - 1] != m - 1) continue;
      // In local parameters the m-th derivative grows with w^m, and coefficient m is that
      // derivative over m!. For w = 2 and m = 2 the factor is 4 / 2 = 2, so a second derivative of
      // 1 before the joint calls for a coefficient of 2 after it.
      const double wm = std::pow(ratios[k], m) / factorial(m);
      bool reached = true;
      for (int q = 0; q < count && reached; ++q) {
        double dm[3] = {0, 0, 0}, cm[3], c[3];
        for (int i = m; i < order; ++i) {
          coeff(iso, segments, order, q, k - 1, i, c);
          // i! / (i - m)! is the factor that the m-th derivative of t^i has at t = 1.
          const double f = factorial(i) / factorial(i - m);
          for (int n = 0; n < 3; ++n) dm[n] += f * c[n];
        }
        coeff(iso, segments, order, q, k, m, cm);
        double r[3];
        for (int n = 0; n < 3; ++n) r[n] = (cm[n] - dm[n] * wm) / fm;
        if (dot3(r, r) > t2) reached = false;
      }
      if (reached) orders[k - 1] = m;
    }
  }
  return 0;
}

void build_continuity_knots(int segments, int degree, const int* orders, const double* breaks,
                            double* knots, int* knot_count, double* local_params,
                            double* global_params) {
  // Each order of continuity saves one knot at its joint. Cubic segments with breaks 0, 1, 3 and
  // joint order 1 give 0 0 0 1 1 3 3 3, which is 8 knots for 6 poles.
  int n = 0;
  for (int i = 0; i < degree; ++i) knots[n++] = breaks[0];
  for (int k = 1; k < segments; ++k)
    for (int i = 0; i < degree - orders[k - 1]; ++i) knots[n++] = breaks[k];
  for (int i = 0; i < degree; ++i) knots[n++] = breaks[segments];
  *knot_count = n;
  int s = 0;
  for (int k = 0; k < segments; ++k) {
    for (int j = 0; j <= degree; ++j) {
      double local;
      if (k == 0) {
        local = static_cast<double>(j) / degree;
      } else {
        // The first sample of a later segment is moved slightly inside it, because on the joint
        // itself it would repeat the last sample of the previous segment and could be assigned to
        // that segment's span. optimise_continuity takes the segment's pole window from this
        // sample. For degree 3, segment 1 gets about 1.033, 1.333, 1.667 and 2.
        local = j == 0 ? k + 0.1 / degree : k + static_cast<double>(j) / degree;
      }
      local_params[s] = local;
      // Local parameters address the patches, global ones the knot vector, and both lists must
      // stay in step index by index. With breaks 1 and 3, local 1.5 on segment 1 becomes 1 + 0.5 *
      // 2 = 2.
      global_params[s] = breaks[k] + (local - k) * (breaks[k + 1] - breaks[k]);
      ++s;
    }
  }
}

int optimise_continuity(int segments, int degree, int knot_count, const double* knots,
                        const double* params, double* inverses, double* column_sums,
                        int* first_poles) {
  const int order = degree + 1;
  std::vector<double> matrix(static_cast<size_t>(order) * order);
  std::vector<double> basis(order);
  for (int seg = 0; seg < segments; ++seg) {
    std::fill(matrix.begin(), matrix.end(), 0.0);
    int f = 0;
    for (int j = 0; j < order; ++j) {
      int first = 0;
      if (bspline_basis_values(knot_count, degree, knots, params[seg * order + j], 0,
                               basis.data(), &first) != 0) {
        // A failed evaluation leaves a row of zeros, which makes the matrix singular, so the
        // failure surfaces at the inversion below.
        first = f;
        std::fill(basis.begin(), basis.end(), 0.0);
      }
      if (j == 0) f = first;
      // The last sample lies on the joint and may be reported with the window of the next span.
      // Shifting its columns brings it back to the window of the first sample; the functions that
      // fall outside begin at the joint and are zero there.
      const int shift = first - f;
      for (int c = 0; c < order; ++c) {
        const int column = c + shift;
        if (column >= 0 && column < order) matrix[j * order + column] = basis[c];
      }
    }
    first_poles[seg] = f;
    for (int c = 0; c < order; ++c) {
      double sum = 0;
      for (int r = 0; r < order; ++r) sum += matrix[r * order + c];
      column_sums[seg * order + c] = sum;
    }
    // Segments after a failing one are left unfilled, so the three out arrays must not be used
    // after -1.
    if (invert_square_matrix(matrix.data(), order,
                             inverses + static_cast<size_t>(seg) * order * order) != 0) {
      log_warning("Warning: continuity calculation matrix inversion failed\n");
      log_warning("Continuity optimisation downgraded for this data\n");
      return -1;
    }
  }
  return 0;
}

void eval_patch_grid(int nu, int nv, int u_order, int v_order, int u_count,
                     const double* u_local, int v_count, const double* v_local, const double* x,
                     const double* y, const double* z, double* points) {
  const double* in[3] = {x, y, z};
  const int per_patch = u_order * v_order;
  for (int b = 0; b < v_count; ++b) {
    // The integer part of the parameter selects the patch and the rest is the local value. The
    // minimum puts the far end into the last patch: with nv = 2, parameter 2 gives patch 1 at v =
    // 1. An inner joint is evaluated on the later patch at 0, yet it serves as the last sample of
    // the earlier segment, so neighbouring patches have to meet there.
    const int r = std::min(static_cast<int>(std::floor(v_local[b])), nv - 1);
    const double v = v_local[b] - r;
    for (int a = 0; a < u_count; ++a) {
      const int c = std::min(static_cast<int>(std::floor(u_local[a])), nu - 1);
      const double u = u_local[a] - c;
      const size_t patch = static_cast<size_t>(r * nu + c) * per_patch;
      double* out = points + 3 * (static_cast<size_t>(b) * u_count + a);
      for (int k = 0; k < 3; ++k) {
        double value = 0, vp = 1;
        for (int j = 0; j < v_order; ++j) {
          double up = 1;
          for (int i = 0; i < u_order; ++i) {
            value += in[k][patch + j * u_order + i] * up * vp;
            up *= u;
          }
          vp *= v;
        }
        out[k] = value;
      }
    }
  }
}

int fit_poles_u(int segments, int order, const double* inverses, const double* column_sums,
                const int* first_poles, int rows, int pole_count, const double* samples,
                double* poles) {
  // A line is a row here: its samples and its poles are each contiguous, so the step inside a line
  // is 1 and the step between lines is the row length.
  return fit_poles(segments, order, inverses, column_sums, first_poles, rows, pole_count, samples,
                   segments * order, 1, poles, pole_count, 1, true);
}

int fit_poles_v(int segments, int order, const double* inverses, const double* column_sums,
                const int* first_poles, int columns, int pole_count, const double* samples,
                double* poles) {
  // A line is a column here, so the strides swap: neighbouring lines are 1 apart and each step
  // along a line skips a full row of columns entries. The pole rows from fit_poles_u can thus be
  // read without transposing.
  return fit_poles(segments, order, inverses, column_sums, first_poles, columns, pole_count,
                   samples, 1, columns, poles, 1, columns, false);
}

// Builds the surface as a tensor product: each direction is measured on its own, the patches are
// sampled on the grid of both parameter lists, and the poles are fitted first along u and then
// along v. The second fit takes the u poles of the first as its samples, so the order of the two
// calls and their counts belong together.
int patch_surface_to_bspline(int nu, int nv, int pu, int pv, const double* x, const double* y,
                             const double* z, double origin[3], double tolerance, int* u_poles,
                             int* v_poles, double** poles, double** u_knots, double** v_knots) {
  if (nu < 1 || nv < 1 || pu < 1 || pv < 1 || !x || !y || !z) return -1;
  Direction u, v;
  if (!measure_direction(1, nu, nv, pu, pv, x, y, z, tolerance, &u)) return -1;
  if (!measure_direction(2, nu, nv, pu, pv, x, y, z, tolerance, &v)) return -1;
  const int nus = static_cast<int>(u.local.size());
  const int nvs = static_cast<int>(v.local.size());
  std::vector<double> samples(3 * static_cast<size_t>(nus) * nvs);
  eval_patch_grid(nu, nv, pu + 1, pv + 1, nus, u.local.data(), nvs, v.local.data(), x, y, z,
                  samples.data());
  // Rows of u poles for every v sample, then the final poles column by column.
  std::vector<double> row_poles(3 * static_cast<size_t>(u.pole_count) * nvs);
  if (fit_poles_u(u.segments, pu + 1, u.inverses.data(), u.sums.data(), u.first.data(), nvs,
                  u.pole_count, samples.data(), row_poles.data()) != 0) {
    return -1;
  }
  std::vector<double> grid(3 * static_cast<size_t>(u.pole_count) * v.pole_count);
  if (fit_poles_v(v.segments, pv + 1, v.inverses.data(), v.sums.data(), v.first.data(),
                  u.pole_count, v.pole_count, row_poles.data(), grid.data()) != 0) {
    return -1;
  }
  // Allocation waits until both fits have succeeded, so the earlier returns have nothing to
  // release. The out parameters are written only after the check below, and -1 leaves them as they
  // were.
  auto* out_poles = static_cast<double*>(gco_malloc(sizeof(double) * grid.size()));
  auto* out_u = static_cast<double*>(gco_malloc(sizeof(double) * u.knot_count));
  auto* out_v = static_cast<double*>(gco_malloc(sizeof(double) * v.knot_count));
  if (!out_poles || !out_u || !out_v) {
    gco_free(out_poles);
    gco_free(out_u);
    gco_free(out_v);
    return -1;
  }
  // The origin has to be stored before the subtraction, which uses it for every pole; the first
  // pole then becomes exactly zero.
  for (int k = 0; k < 3; ++k) origin[k] = grid[k];
  for (size_t i = 0; i < grid.size(); ++i) out_poles[i] = grid[i] - origin[i % 3];
  std::memcpy(out_u, u.knots.data(), sizeof(double) * u.knot_count);
  std::memcpy(out_v, v.knots.data(), sizeof(double) * v.knot_count);
  *u_poles = u.pole_count;
  *v_poles = v.pole_count;
  *poles = out_poles;
  *u_knots = out_u;
  *v_knots = out_v;
  return 0;
}
