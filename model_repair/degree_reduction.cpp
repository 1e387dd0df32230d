// Psurface degree reduction to cubic and its pieces.
#include "model_repair/degree_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/uv_curve_fit.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/nurbs_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/facets/bezier_pieces.h"
#include "geometry/surface/psurface_iso.h"
#include "model_repair/derivative_report.h"
#include "model_repair/knot_removal.h"
#include "platform/os/os_env.h"
#include "psbody/reports/psurface_checks.h"
#include "runtime/core/progress.h"

namespace {

using std::size_t;

double* point_at(std::vector<double>& grid, int ncolumns, int row, int column) {
  return &grid[3 * (static_cast<size_t>(row) * static_cast<size_t>(ncolumns) + static_cast<size_t>(column))];
}

// One direction of the reduction: the distinct input knots, the new
// breakpoints and the knot map.
struct Direction {
  int degree = 0, new_degree = 0;
  std::vector<double> knots;  // distinct input knots
  std::vector<int> mults;     // their multiplicities (stored vector)
  int spans = 0;
  std::vector<double> breaks;
  std::vector<int> map;  // spans - 1 entries
};

// The distinct knots of a stored vector at the relative 1e-8.
bool distinct_knots(const double* knots, int count, Direction& d) {
  int nd = 0;
  double* v = nullptr;
  int* m = nullptr;
  knot_multiplicities_tol(knots, count, 1e-8, &nd, &v, &m);
  const bool ok = nd >= 2 && v && m;
  if (ok) {
    d.knots.assign(v, v + nd);
    d.mults.assign(m, m + nd);
    d.spans = nd - 1;
  }
  gco_free(v);
  gco_free(m);
  return ok;
}

// The pole lines along a direction (rows along u: line r, pole c; columns
// along v: line c, pole r), without the origin.
void pole_line(const PSURFACE* s, bool along_u, int line, std::vector<double>& xyz, std::vector<double>& w) {
  const int n = along_u ? s->ncols : s->nrows;
  xyz.resize(3 * static_cast<size_t>(n));
  w.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    const double* q = along_u ? s->rows[line][k] : s->rows[k][line];
    std::copy(q, q + 3, &xyz[3 * static_cast<size_t>(k)]);
    w[static_cast<size_t>(k)] = q[3];
  }
}

// The breakpoints and knot map of one direction (step 3 of the reduction).
bool direction_breakpoints(const PSURFACE* s, bool along_u, double tolerance, Direction& d) {
  const int n = along_u ? s->ncols : s->nrows, lines = along_u ? s->nrows : s->ncols;
  const double* knots = along_u ? s->uknots : s->vknots;
  const int rational = s->rational ? 1 : 0;
  if (!distinct_knots(knots, n + d.degree - 1, d)) return false;
  if (d.degree > 3 || (d.degree > 1 && rational)) {
    std::vector<Poly_segments> rows(static_cast<size_t>(lines));
    std::vector<double> xyz, w;
    for (int l = 0; l < lines; ++l) {
      pole_line(s, along_u, l, xyz, w);
      if (row_to_power_segments(xyz.data(), n, d.degree, knots, rational, w.data(), 3, rows[static_cast<size_t>(l)]) !=
          0)
        return false;
    }
    if (choose_row_breakpoints(rows, tolerance, d.breaks, d.map) != 0) return false;
    if (rational && d.spans > 1) {
      // The breakpoints matched onto the input knots.
      std::vector<int> map(static_cast<size_t>(d.spans - 1), -1);
      size_t k = 1;
      for (size_t b = 1; b + 1 < d.breaks.size() && k + 1 < d.knots.size(); ++b) {
        if (std::fabs(d.breaks[b] - d.knots[k]) <= 1e-8) {
          map[k - 1] = static_cast<int>(b);
          ++k;
        }
      }
      d.map.swap(map);
    }
  } else {
    d.breaks = d.knots;
    d.map.resize(static_cast<size_t>(d.spans - 1));
    for (int k = 1; k < d.spans; ++k) d.map[static_cast<size_t>(k - 1)] = k;
  }
  // One entry per interior input knot, each on an interior breakpoint, in
  // order: the grid and the spans rely on it.
  if (static_cast<int>(d.map.size()) != d.spans - 1) return false;
  int last = 0;
  for (int e : d.map) {
    if (e <= last || e >= static_cast<int>(d.breaks.size()) - 1) return false;
    last = e;
  }
  return d.breaks.size() >= 2;
}

// The points of one grid line (row j of the new grid along u, or column i
// along v) from the iso curve, in its direction's new degree.
bool fill_line(PCURVE* iso, const Direction& d, std::vector<double>& line) {
  const int n = iso->npoints, p = iso->degree;
  const int nb = static_cast<int>(d.breaks.size());
  const int count = (nb - 1) * d.new_degree + 1;
  line.assign(3 * static_cast<size_t>(count), 0.0);
  std::vector<double> xyz(3 * static_cast<size_t>(n)), w(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    for (int x = 0; x < 3; ++x) xyz[3 * static_cast<size_t>(k) + x] = iso->poles[k][x];
    w[static_cast<size_t>(k)] = iso->poles[k][3];
  }
  if (d.new_degree == 3) {
    std::vector<double> with_origin = xyz;
    for (int k = 0; k < n; ++k)
      for (int x = 0; x < 3; ++x) with_origin[3 * static_cast<size_t>(k) + x] += iso->origin[x];
    std::vector<double> data;
    if (iso_curve_derivative_data(iso, with_origin.data(), w.data(), d.breaks.data(), nb, d.map.data(), d.spans,
                                  d.mults.data(), data) != 0)
      return false;
    iso_curve_cubic_spans(data, d.breaks.data(), nb, d.map.data(), d.spans, line.data());
    return true;
  }
  std::vector<double> pieces_poles;
  const double* source = xyz.data();
  int source_count = n;
  if (d.new_degree == 2) {
    int pieces = 0, degree = 0;
    merge_close_knots(xyz.data(), n, p, iso->knots, iso->rational, w.data(), pieces_poles, &pieces, &degree);
    if (pieces != nb - 1 || degree != 2) return false;
    // Consecutive pieces repeat their shared pole: keep it once.
    std::vector<double> chain;
    for (int k = 0; k < pieces; ++k)
      for (int j = k == 0 ? 0 : 1; j <= 2; ++j)
        chain.insert(chain.end(), &pieces_poles[3 * static_cast<size_t>(3 * k + j)],
                     &pieces_poles[3 * static_cast<size_t>(3 * k + j)] + 3);
    pieces_poles.swap(chain);
    source = pieces_poles.data();
    source_count = 2 * pieces + 1;
  }
  if (source_count != count) return false;
  for (int k = 0; k < count; ++k)
    for (int x = 0; x < 3; ++x) line[3 * static_cast<size_t>(k) + x] = source[3 * static_cast<size_t>(k) + x] + iso->origin[x];
  return true;
}

// The full knot vector of new breakpoints at degree d and its
// multiplicities (d + 1 at the ends, d inside).
void new_full_knots(const std::vector<double>& breaks, int d, std::vector<double>& U, std::vector<int>& mults) {
  U.clear();
  U.push_back(breaks.front());
  for (double b : breaks) U.insert(U.end(), static_cast<size_t>(d), b);
  U.push_back(breaks.back());
  mults.assign(breaks.size(), d);
  mults.front() = d + 1;
  mults.back() = d + 1;
}

// The test points: 50 along the diagonal of the breakpoints' box, then the
// centre of every patch of the new breakpoints.
std::vector<double> comparison_params(const Direction& u, const Direction& v) {
  std::vector<double> uv;
  const double u0 = u.breaks.front(), u1 = u.breaks.back(), v0 = v.breaks.front(), v1 = v.breaks.back();
  for (int k = 1; k <= 50; ++k) {
    uv.push_back(u0 + k * (u1 - u0) / 51);
    uv.push_back(v0 + k * (v1 - v0) / 51);
  }
  for (size_t j = 0; j + 1 < v.breaks.size(); ++j)
    for (size_t i = 0; i + 1 < u.breaks.size(); ++i) {
      uv.push_back(0.5 * (u.breaks[i] + u.breaks[i + 1]));
      uv.push_back(0.5 * (v.breaks[j] + v.breaks[j + 1]));
    }
  return uv;
}

double distance3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Step 13's comparison lines over the 50 diagonal points.
void diagonal_report(const std::vector<double>& uv, const std::vector<double>& before, const std::vector<double>& after,
                     const Direction& u, const Direction& v, const double origin[3], double tolerance) {
  log_info("Comparing original and new surfaces at 50 points across main diagonal\n");
  int pu = 0, pv = 0;
  for (int k = 0; k < 50; ++k) {
    const double uu = uv[2 * static_cast<size_t>(k)], vv = uv[2 * static_cast<size_t>(k) + 1];
    if (pu + 1 < static_cast<int>(u.breaks.size()) && uu >= u.breaks[static_cast<size_t>(pu) + 1]) ++pu;
    if (pv + 1 < static_cast<int>(v.breaks.size()) && vv >= v.breaks[static_cast<size_t>(pv) + 1]) ++pv;
    const double* a = &before[3 * static_cast<size_t>(k)];
    const double* b = &after[3 * static_cast<size_t>(k)];
    log_info("Patch(%d,%d), uv = (%f %f)\n", pu, pv, uu, vv);
    log_info("  Original pt[%d] = (%f %f %f)\n", k, a[0] - origin[0], a[1] - origin[1], a[2] - origin[2]);
    log_info("  New      pt[%d] = (%f %f %f)\n", k, b[0] - origin[0], b[1] - origin[1], b[2] - origin[2]);
    const double dist = distance3(a, b);
    if (dist > tolerance) log_info("* Difference = %f\n", dist);
    else log_info("  Difference = %f\n", dist);
  }
}

int reduce(PSURFACE* s, double tolerance, int* out_flag, bool diagnostics) {
  Direction u, v;
  u.degree = s->degree_u;
  v.degree = s->degree_v;
  const int rational = s->rational ? 1 : 0;
  if (!direction_breakpoints(s, true, tolerance, u) || !direction_breakpoints(s, false, tolerance, v)) return -1;
  u.new_degree = rational ? 3 : std::min(u.degree, 3);
  v.new_degree = rational ? 3 : std::min(v.degree, 3);
  const int du = u.new_degree, dv = v.new_degree;
  const int nub = static_cast<int>(u.breaks.size()), nvb = static_cast<int>(v.breaks.size());
  const int N = (nvb - 1) * dv + 1, M = (nub - 1) * du + 1;
  if (N > 32767 || M > 32767) return -1;
  std::vector<double> grid(3 * static_cast<size_t>(N) * static_cast<size_t>(M), 0.0);
  std::vector<double> line;
  // Rows on the v breakpoints, then columns on the u breakpoints (where
  // they cross, the columns' values stand).
  for (int pass = 0; pass < 2; ++pass) {
    const bool rows = pass == 0;
    const Direction& fixed = rows ? v : u;
    const Direction& along = rows ? u : v;
    for (size_t b = 0; b < fixed.breaks.size(); ++b) {
      PCURVE* iso = nullptr;
      if (nsurface_iso_curve(s, rows ? 2 : 1, fixed.breaks[b], 0, &iso) != 0 || !iso) {
        log_error(rows ? "Error: Unable to obtain iso-v curve from surface\n"
                       : "Error: Unable to obtain iso-u curve from surface\n");
        return -1;
      }
      const bool ok = fill_line(iso, along, line);
      free_pcurve(&iso);
      if (!ok) return -1;  // a failed derivative has been reported
      const int at = static_cast<int>(b) * fixed.new_degree;
      for (int k = 0; k < (rows ? M : N); ++k)
        std::copy(&line[3 * static_cast<size_t>(k)], &line[3 * static_cast<size_t>(k)] + 3,
                  rows ? point_at(grid, M, at, k) : point_at(grid, M, k, at));
    }
  }
  const int ncols = s->ncols, nrows = s->nrows;
  if (du > 1 && dv > 1) {
    std::vector<double> net(4 * static_cast<size_t>(ncols) * static_cast<size_t>(nrows));
    for (int c = 0; c < ncols; ++c)
      for (int r = 0; r < nrows; ++r) {
        const double* q = s->rows[r][c];
        const double w = rational ? q[3] : 1.0;
        double* h = &net[4 * (static_cast<size_t>(c) * nrows + r)];
        for (int x = 0; x < 3; ++x) h[x] = q[x] * w;
        h[3] = w;
      }
    const std::vector<double> U = full_vector(s->uknots, ncols + u.degree - 1);
    const std::vector<double> V = full_vector(s->vknots, nrows + v.degree - 1);
    std::vector<int> um = u.mults, vm = v.mults;
    ++um.front();
    ++um.back();
    ++vm.front();
    ++vm.back();
    if (set_psurface_interior_poles(net.data(), ncols, nrows, u.degree, v.degree, U.data(), u.spans, um.data(),
                                    V.data(), v.spans, vm.data(), rational, grid, u.breaks.data(), nub, du,
                                    v.breaks.data(), nvb, dv, u.map.data(), v.map.data()) != 0) {
      log_error("Error: Unable to obtain internal poles for surface\n");
      return -1;
    }
  }
  std::vector<double> U, V;
  std::vector<int> um, vm;
  new_full_knots(u.breaks, du, U, um);
  new_full_knots(v.breaks, dv, V, vm);
  std::vector<std::vector<double>> rows(static_cast<size_t>(N), std::vector<double>(4 * static_cast<size_t>(M)));
  for (int r = 0; r < N; ++r)
    for (int c = 0; c < M; ++c) {
      const double* q = point_at(grid, M, r, c);
      double* h = &rows[static_cast<size_t>(r)][4 * static_cast<size_t>(c)];
      std::copy(q, q + 3, h);
      h[3] = 1.0;
    }
  int n_rows = N, n_cols = M, uc = static_cast<int>(U.size()), vc = static_cast<int>(V.size());
  if (check_psurface_continuity_max(rows, n_rows, n_cols, du, dv, rational, U, uc, V, vc, um, u.breaks, nub, vm,
                                    v.breaks, nvb, tolerance) != 0)
    return -1;
  // The new surface, made whole before the record is touched.
  std::vector<double> poles(4 * static_cast<size_t>(n_rows) * static_cast<size_t>(n_cols));
  for (int r = 0; r < n_rows; ++r)
    for (int c = 0; c < n_cols; ++c) {
      const double* h = &rows[static_cast<size_t>(r)][4 * static_cast<size_t>(c)];
      double* q = &poles[4 * (static_cast<size_t>(r) * n_cols + c)];
      for (int x = 0; x < 3; ++x) q[x] = h[x] - s->origin[x];
      q[3] = 1.0;
    }
  std::vector<double> uk(U.begin() + 1, U.end() - 1), vk(V.begin() + 1, V.end() - 1);
  PSURFACE* made = create_psurface(PSURFACE_MODE_NURBS, static_cast<short>(du), static_cast<short>(dv),
                                   static_cast<short>(n_cols), static_cast<short>(n_rows), poles.data(), s->aux_value,
                                   uk.data(), vk.data(), s->origin, s->uniform_u, s->uniform_v, static_cast<short>(0),
                                   s->uclosed, s->vclosed, s->extra_flags[0], s->extra_flags[1]);
  if (!made) return -1;
  // The new surface against the input along the diagonal and at the patch
  // centres.
  const std::vector<double> uv = comparison_params(u, v);
  const int count = static_cast<int>(uv.size() / 2);
  std::vector<double> before(3 * static_cast<size_t>(count)), after(3 * static_cast<size_t>(count));
  if (eval_psurface_point(s, count, uv.data(), before.data()) != 0 ||
      eval_psurface_point(made, count, uv.data(), after.data()) != 0) {
    free_psurface(&made);
    return -1;
  }
  for (int k = 0; k < count; ++k)
    if (distance3(&before[3 * static_cast<size_t>(k)], &after[3 * static_cast<size_t>(k)]) > tolerance) *out_flag = 1;
  // The record takes the new net, knots and degrees.
  std::swap(s->rows, made->rows);
  std::swap(s->uknots, made->uknots);
  std::swap(s->vknots, made->vknots);
  std::swap(s->ncols, made->ncols);
  std::swap(s->nrows, made->nrows);
  s->form = 'n';
  s->degree_u = static_cast<short>(du);
  s->degree_v = static_cast<short>(dv);
  s->rational = 0;
  free_psurface_cache(&s->cache);
  free_psurface(&made);
  if (diagnostics) {
    report_psurface_derivatives(s, tolerance);
    diagonal_report(uv, before, after, u, v, s->origin, tolerance);
  }
  return 0;
}

}  // namespace

int reduce_psurface_degree(PSURFACE* s, double tolerance, int* out_flag) {
  const bool diagnostics = os_getenv("DEG_RED_PSURF") != nullptr;
  if (diagnostics && s) report_psurface_derivatives(s, tolerance);
  int flag = 0;
  if (out_flag) *out_flag = 0;
  if (!s) return -1;
  if (s->degree_u <= 3 && s->degree_v <= 3 && s->rational == 0) return 0;
  if (s->form != 'n' || !s->rows || !s->uknots || !s->vknots) return -1;
  int rc = -1;
  try {
    rc = reduce(s, tolerance, &flag, diagnostics);
  } catch (const std::bad_alloc&) {
    log_error("Memory allocation error\n");
    rc = -1;
  }
  if (rc == 0 && out_flag) *out_flag = flag;
  return rc;
}

int iso_curve_derivative_data(PCURVE* iso, const double* poles, const double* weights, const double* breaks,
                              int nbreaks, const int* knot_map, int nspans, const int* mults,
                              std::vector<double>& data) {
  data.clear();
  int offset = 0, mi = 0;
  double out[9];
  for (int b = 0; b < nbreaks; ++b) {
    if (nspans > 1 && mi < nspans - 1 && b == knot_map[mi]) {
      if (eval_pcurve_derivatives_span(iso, breaks[b], offset, 2, 1, out) != 0) {
        log_error("Error obtaining derivative data\n");
        return -1;
      }
      data.insert(data.end(), out, out + 9);
      offset += mults[mi + 1];
      if (eval_pcurve_derivatives_span(iso, breaks[b], offset, 2, 1, out) != 0) {
        log_error("Error obtaining derivative data\n");
        return -1;
      }
      data.insert(data.end(), out, out + 9);
      ++mi;
      continue;
    }
    if (eval_pcurve_derivatives(poles, iso->npoints, iso->degree, iso->knots, iso->rational ? 1 : 0, weights, 3, 2,
                                breaks[b], out) != 0) {
      log_error("Error obtaining derivative data\n");
      return -1;
    }
    data.insert(data.end(), out, out + 9);
  }
  return 0;
}

void iso_curve_cubic_spans(const std::vector<double>& data, const double* breaks, int nbreaks, const int* knot_map,
                           int nspans, double* row) {
  // Each breakpoint's left and right entry (the same one away from the
  // input knots).
  std::vector<int> left(static_cast<size_t>(nbreaks)), right(static_cast<size_t>(nbreaks));
  int e = 0, mi = 0;
  for (int b = 0; b < nbreaks; ++b) {
    left[static_cast<size_t>(b)] = e;
    if (nspans > 1 && mi < nspans - 1 && b == knot_map[mi]) {
      ++e;
      ++mi;
    }
    right[static_cast<size_t>(b)] = e;
    ++e;
  }
  auto entry = [&](int k) { return &data[9 * static_cast<size_t>(k)]; };
  for (int l = 0; l + 1 < nbreaks; ++l) {
    const double h = breaks[l + 1] - breaks[l];
    const double* a = entry(right[static_cast<size_t>(l)]);
    const double* b = entry(left[static_cast<size_t>(l) + 1]);
    const double* p3 = entry(right[static_cast<size_t>(l) + 1]);
    double* out = row + 9 * static_cast<size_t>(l);
    for (int x = 0; x < 3; ++x) {
      out[x] = a[x];
      out[3 + x] = a[x] + a[3 + x] * h / 3;
      out[6 + x] = p3[x] - b[3 + x] * h / 3;
    }
  }
  const double* last = entry(right[static_cast<size_t>(nbreaks) - 1]);
  std::copy(last, last + 3, row + 9 * static_cast<size_t>(nbreaks - 1));
}

int choose_row_breakpoints(const std::vector<Poly_segments>& rows, double tolerance, std::vector<double>& breakpoints,
                           std::vector<int>& knot_map) {
  if (rows.empty() || rows[0].count < 1) return -1;
  const int s = rows[0].count, q = rows[0].degree;
  for (const Poly_segments& r : rows)
    if (r.count != s || r.degree != q || r.coefficients.size() < static_cast<size_t>(s) * (q + 1) * 3) return -1;
  const std::vector<double>& t = rows[0].breakpoints;
  knot_map.assign(static_cast<size_t>(s - 1), -1);
  breakpoints.assign(1, t[0]);
  const size_t block = static_cast<size_t>(q + 1) * 3;
  std::vector<double> set(block * rows.size());
  double fractions[101];
  for (int i = 0; i < s; ++i) {
    for (size_t r = 0; r < rows.size(); ++r)
      std::copy(rows[r].coefficients.begin() + static_cast<std::ptrdiff_t>(block * i),
                rows[r].coefficients.begin() + static_cast<std::ptrdiff_t>(block * (i + 1)), set.begin() + static_cast<std::ptrdiff_t>(block * r));
    int k = 0;
    choose_fit_breakpoints(set.data(), static_cast<int>(rows.size()), q, tolerance, &k, fractions, 3);
    const double a = t[static_cast<size_t>(i)], b = t[static_cast<size_t>(i) + 1];
    for (int j = 1; j < k; ++j) breakpoints.push_back(j == k - 1 ? b : a + fractions[j] * (b - a));
    if (i + 1 < s) knot_map[static_cast<size_t>(i)] = static_cast<int>(breakpoints.size()) - 1;
  }
  return 0;
}

void eval_psurface_twist(const double* net, int nrows, int degree_u, int degree_v, int uspan, int vspan,
                         const double* utable, const double* vtable, int rational, double twist[3]) {
  double s[27];
  surface_derivatives_from_basis(net, nrows, degree_u, uspan, utable, degree_v, vspan, vtable, rational, 2, s);
  for (int x = 0; x < 3; ++x) twist[x] = s[3 * (1 * 3 + 1) + x];
}

void set_patch_interior_poles(std::vector<double>& grid, int ncolumns, int row, int column, const double twists[4][3],
                              double hu, double hv, int du, int dv) {
  const double s = du == 3 && dv == 3 ? hu * hv / 9 : hu * hv / 6;
  auto P = [&](int r, int c) { return point_at(grid, ncolumns, row + r, column + c); };
  const double* T00 = twists[0];
  const double* T10 = twists[1];
  const double* T01 = twists[2];
  const double* T11 = twists[3];
  for (int x = 0; x < 3; ++x) {
    auto p = [&](int r, int c) { return P(r, c)[x]; };
    if (du == 3 && dv == 3) {
      P(1, 1)[x] = p(1, 0) + p(0, 1) - p(0, 0) + s * T00[x];
      P(1, 2)[x] = p(1, 3) + p(0, 2) - p(0, 3) - s * T10[x];
      P(2, 1)[x] = p(3, 1) + p(2, 0) - p(3, 0) - s * T01[x];
      P(2, 2)[x] = p(2, 3) + p(3, 2) - p(3, 3) + s * T11[x];
    } else if (du == 2 && dv == 3) {
      P(1, 1)[x] = ((p(1, 0) + p(0, 1) - p(0, 0) + s * T00[x]) + (p(1, 2) + p(0, 1) - p(0, 2) - s * T10[x])) / 2;
      P(2, 1)[x] = ((p(3, 1) + p(2, 0) - p(3, 0) - s * T01[x]) + (p(3, 1) + p(2, 2) - p(3, 2) + s * T11[x])) / 2;
    } else if (du == 3 && dv == 2) {
      P(1, 1)[x] = ((p(0, 1) + p(1, 0) - p(0, 0) + s * T00[x]) + (p(2, 1) + p(1, 0) - p(2, 0) - s * T01[x])) / 2;
      P(1, 2)[x] = ((p(1, 3) + p(0, 2) - p(0, 3) - s * T10[x]) + (p(1, 3) + p(2, 2) - p(2, 3) + s * T11[x])) / 2;
    }
  }
}

int set_psurface_interior_poles(const double* net, int ncols, int nrows, int degree_u, int degree_v,
                                const double* uknots, int nuspans, const int* umults, const double* vknots,
                                int nvspans, const int* vmults, int rational, std::vector<double>& grid,
                                const double* ubreaks, int nubreaks, int du, const double* vbreaks, int nvbreaks,
                                int dv, const int* umap, const int* vmap) {
  (void)ncols;
  // Block boundaries: the breakpoint indices of the input knots.
  std::vector<int> ub{0}, vb{0};
  for (int k = 0; k + 1 < nuspans; ++k) ub.push_back(umap[k]);
  ub.push_back(nubreaks - 1);
  for (int k = 0; k + 1 < nvspans; ++k) vb.push_back(vmap[k]);
  vb.push_back(nvbreaks - 1);
  for (int e : ub)
    if (e < 0 || e >= nubreaks) return -1;
  for (int e : vb)
    if (e < 0 || e >= nvbreaks) return -1;
  const int M = (nubreaks - 1) * du + 1;
  const int ou = std::min(degree_u, 2), ov = std::min(degree_v, 2);
  // The stored vectors' lengths: the full ones without their two ends.
  int ustored = -2, vstored = -2;
  for (int k = 0; k <= nuspans; ++k) ustored += umults[k];
  for (int k = 0; k <= nvspans; ++k) vstored += vmults[k];
  std::vector<double> ut(3 * static_cast<size_t>(degree_u + 1), 0.0), vt(3 * static_cast<size_t>(degree_v + 1), 0.0);
  int vfirst = 0;
  for (int a = 0; a < nvspans; ++a) {
    if (a > 0) vfirst += vmults[a];
    int ufirst = 0;
    for (int c = 0; c < nuspans; ++c) {
      if (c > 0) ufirst += umults[c];
      const int i0 = ub[static_cast<size_t>(c)], i1 = ub[static_cast<size_t>(c) + 1];
      const int j0 = vb[static_cast<size_t>(a)], j1 = vb[static_cast<size_t>(a) + 1];
      if (i1 < i0 || j1 < j0) return -1;
      const int wu = i1 - i0 + 1;
      std::vector<double> tw(3 * static_cast<size_t>(wu) * static_cast<size_t>(j1 - j0 + 1));
      for (int j = j0; j <= j1; ++j) {
        std::fill(vt.begin(), vt.end(), 0.0);
        if (bspline_basis_derivatives(vstored, degree_v, vknots + 1, vbreaks[j], ov, vfirst, vt.data()) != 0) return -1;
        for (int i = i0; i <= i1; ++i) {
          std::fill(ut.begin(), ut.end(), 0.0);
          if (bspline_basis_derivatives(ustored, degree_u, uknots + 1, ubreaks[i], ou, ufirst, ut.data()) != 0) return -1;
          eval_psurface_twist(net, nrows, degree_u, degree_v, ufirst + degree_u, vfirst + degree_v, ut.data(),
                              vt.data(), rational, &tw[3 * (static_cast<size_t>(j - j0) * wu + (i - i0))]);
        }
      }
      for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
          double T[4][3];
          for (int corner = 0; corner < 4; ++corner) {
            const int ii = i - i0 + (corner & 1), jj = j - j0 + (corner >> 1);
            std::copy(&tw[3 * (static_cast<size_t>(jj) * wu + ii)], &tw[3 * (static_cast<size_t>(jj) * wu + ii)] + 3,
                      T[corner]);
          }
          set_patch_interior_poles(grid, M, j * dv, i * du, T, ubreaks[i + 1] - ubreaks[i], vbreaks[j + 1] - vbreaks[j],
                                   du, dv);
        }
    }
  }
  return 0;
}
