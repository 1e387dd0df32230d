// Knot removal within a tolerance on pole grids, pcurves and psurfaces.
#include "model_repair/knot_removal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/knot_vectors.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

using Poles = std::vector<double>;

// The test of one removal: the tolerance, the metric and the running bound
// (deviation so far per breakpoint interval).
struct Removal_test {
  double tolerance = 0;
  bool four_d = false;
  const std::vector<double>* breaks = nullptr;
  std::vector<double>* spent = nullptr;
};

double point_distance4(const double* a, const double* b, bool four_d) {
  double s = 0;
  for (int x = 0; x < (four_d ? 4 : 3); ++x) s += (a[x] - b[x]) * (a[x] - b[x]);
  return std::sqrt(s);
}

inline void copy4(const double* from, double* to) {
  for (int x = 0; x < 4; ++x) to[x] = from[x];
}

// Whether a deviation d over the parameters lo to hi keeps every interval
// it reaches within the tolerance; when it does, it is added to them.
bool within_running_bound(const Removal_test& test, double lo, double hi, double d) {
  const std::vector<double>& b = *test.breaks;
  std::vector<double>& spent = *test.spent;
  if (b.size() < 2) return true;
  // The intervals (b[k], b[k + 1]) that reach into (lo, hi).
  const std::size_t first = static_cast<std::size_t>(std::upper_bound(b.begin(), b.end(), lo) - b.begin());
  const std::size_t from = first > 0 ? first - 1 : 0;
  std::size_t to = from;
  while (to + 1 < b.size() && b[to] < hi) ++to;
  for (std::size_t k = from; k < to; ++k)
    if (b[k + 1] > lo && spent[k] + d > test.tolerance) return false;
  for (std::size_t k = from; k < to; ++k)
    if (b[k + 1] > lo) spent[k] += d;
  return true;
}

// Up to `wanted` removals of the knot whose last copy is at index r (s
// copies) of the curve (n four-double poles, degree p, full knot vector of
// knot_count values), each tested when a test is given (A5.8).  The poles
// and knots shift down, n and knot_count drop by the number returned.
int remove_knot_copies(Poles& P, int& n, int p, std::vector<double>& U, int& knot_count, int r, int s, int wanted,
                       const Removal_test* test) {
  if (wanted <= 0 || s > p + 1 || r - p - wanted < 0 || r >= n) return 0;
  const int ord = p + 1;
  const double u = U[static_cast<std::size_t>(r)];
  const int fout = (2 * r - s - p) / 2;
  int first = r - p, last = r - s;
  thread_local std::vector<double> temp;
  temp.resize(4 * static_cast<std::size_t>(2 * p + 2 * wanted + 4));
  auto T = [&](int k) { return &temp[4 * static_cast<std::size_t>(k)]; };
  auto Q = [&](int k) { return &P[4 * static_cast<std::size_t>(k)]; };
  int t = 0;
  for (; t < wanted; ++t) {
    const int off = first - 1;
    copy4(Q(off), T(0));
    copy4(Q(last + 1), T(last + 1 - off));
    int i = first, j = last, ii = 1, jj = last - off;
    while (j - i > t) {
      const double ai = (u - U[i]) / (U[i + ord + t] - U[i]);
      const double aj = (u - U[j - t]) / (U[j + ord] - U[j - t]);
      for (int x = 0; x < 4; ++x) {
        T(ii)[x] = (Q(i)[x] - (1 - ai) * T(ii - 1)[x]) / ai;
        T(jj)[x] = (Q(j)[x] - aj * T(jj + 1)[x]) / (1 - aj);
      }
      ++i;
      ++ii;
      --j;
      --jj;
    }
    if (test) {
      double d = 0;
      if (j - i < t) {
        d = point_distance4(T(ii - 1), T(jj + 1), test->four_d);
      } else {
        const double ai = (u - U[i]) / (U[i + ord + t] - U[i]);
        double q[4];
        for (int x = 0; x < 4; ++x) q[x] = ai * T(ii + t + 1)[x] + (1 - ai) * T(ii - 1)[x];
        d = point_distance4(Q(i), q, test->four_d);
      }
      if (!(d <= test->tolerance)) break;
      const double lo = U[static_cast<std::size_t>(first)];
      const double hi = U[static_cast<std::size_t>(std::min(last + ord + t, knot_count - 1))];
      if (!within_running_bound(*test, lo, hi, d)) break;
    }
    i = first;
    j = last;
    while (j - i > t) {
      copy4(T(i - off), Q(i));
      copy4(T(j - off), Q(j));
      ++i;
      --j;
    }
    --first;
    ++last;
  }
  if (t == 0) return 0;
  std::copy(U.begin() + r + 1, U.begin() + knot_count, U.begin() + (r + 1 - t));
  int j = fout, i = fout;
  for (int k = 1; k < t; ++k) {
    if (k % 2 == 1) ++i;
    else --j;
  }
  // The poles after the removed ones move down in one block.
  if (i + 1 < n) std::copy(Q(i + 1), Q(n - 1) + 4, Q(j));
  n -= t;
  knot_count -= t;
  P.resize(4 * static_cast<std::size_t>(n));
  U.resize(static_cast<std::size_t>(knot_count));
  return t;
}

// The breakpoint removals of one curve: with a test, breakpoint b is tried
// up to limit[b] times (the counts found into counts); without, exactly
// limit[b] removals are made.  mults follow the removals.
int remove_at_breakpoints(Poles& P, int& n, int p, std::vector<int>& mults, int nbreaks, std::vector<double>& U,
                          int& knot_count, const std::vector<int>& limit, std::vector<int>& counts,
                          const Removal_test* test) {
  int total = 0;
  counts.assign(static_cast<std::size_t>(nbreaks), 0);
  int at = mults.empty() ? 0 : mults[0];  // index of the first copy of breakpoint b
  for (int b = 1; b + 1 < nbreaks; ++b) {
    const int s = mults[static_cast<std::size_t>(b)];
    const int r = at + s - 1;
    const int k = s > 0 ? remove_knot_copies(P, n, p, U, knot_count, r, s, std::min(limit[b], s), test) : 0;
    counts[static_cast<std::size_t>(b)] = k;
    mults[static_cast<std::size_t>(b)] -= k;
    total += k;
    at += mults[static_cast<std::size_t>(b)];
  }
  return total;
}

// Distinct values of a full knot vector (1e-8 of the range) with their
// multiplicities.
void full_knot_breaks(const std::vector<double>& U, std::vector<double>& values, std::vector<int>& mults) {
  values.clear();
  mults.clear();
  const double f = 1e-8 * std::fabs(U.back() - U.front());
  for (double k : U) {
    if (!values.empty() && k - values.back() <= f) {
      ++mults.back();
    } else {
      values.push_back(k);
      mults.push_back(1);
    }
  }
}

// One direction of check_psurface_continuity_max over curves (each
// 4 x n doubles): every curve tried on a copy with the counts allowed so
// far; when they all allow the same counts the copies are the result,
// otherwise the counts are held to the smallest over all and tried again.
void remove_along(std::vector<Poles>& curves, int& n, int p, int rational, std::vector<double>& U, int& knot_count,
                  std::vector<int>& mults, const std::vector<double>& breaks, int nbreaks, double tolerance) {
  if (curves.empty() || nbreaks < 3) return;
  std::vector<int> caps(static_cast<std::size_t>(nbreaks), 0);
  for (int b = 1; b + 1 < nbreaks; ++b) caps[static_cast<std::size_t>(b)] = std::min(mults[static_cast<std::size_t>(b)], p);
  std::vector<int> counts, smallest, m;
  std::vector<double> u, spent;
  for (;;) {
    std::vector<Poles> tried = curves;
    bool same = true;
    int tried_n = n, tried_count = knot_count;
    for (std::size_t i = 0; i < tried.size(); ++i) {
      m = mults;
      u.assign(U.begin(), U.begin() + knot_count);
      spent.assign(static_cast<std::size_t>(nbreaks - 1), 0.0);
      int count = n, kc = knot_count;
      Removal_test test{tolerance, rational != 0, &breaks, &spent};
      remove_at_breakpoints(tried[i], count, p, m, nbreaks, u, kc, caps, counts, &test);
      if (i == 0) {
        smallest = counts;
        tried_n = count;
        tried_count = kc;
      } else if (counts != smallest) {
        same = false;
        for (int b = 0; b < nbreaks; ++b)
          smallest[static_cast<std::size_t>(b)] =
              std::min(smallest[static_cast<std::size_t>(b)], counts[static_cast<std::size_t>(b)]);
      }
    }
    if (same) {
      if (tried_count == knot_count) return;
      curves.swap(tried);
      n = tried_n;
      knot_count = tried_count;
      U.swap(u);
      mults.swap(m);
      return;
    }
    caps.swap(smallest);
  }
}

}  // namespace

int count_removable_knots(const std::vector<double>& poles, int n, int p, int rational, const std::vector<int>& mults,
                          const std::vector<double>& breaks, int nbreaks, const std::vector<double>& knots,
                          int knot_count, double tolerance, std::vector<int>& counts, const int* caps) {
  try {
    counts.assign(static_cast<std::size_t>(std::max(nbreaks, 0)), 0);
    const int m = knot_count - 1;
    if (m - p - 1 < p + 1 || nbreaks < 3) return 0;
    Poles P(poles.begin(), poles.begin() + 4 * static_cast<std::ptrdiff_t>(n));
    std::vector<double> U(knots.begin(), knots.begin() + knot_count);
    std::vector<int> M(mults.begin(), mults.begin() + nbreaks);
    std::vector<double> spent(static_cast<std::size_t>(nbreaks - 1), 0.0);
    std::vector<double> b(breaks.begin(), breaks.begin() + nbreaks);
    Removal_test test{tolerance, rational != 0, &b, &spent};
    std::vector<int> limit(static_cast<std::size_t>(nbreaks));
    for (int k = 0; k < nbreaks; ++k) limit[static_cast<std::size_t>(k)] = caps ? caps[k] : M[static_cast<std::size_t>(k)];
    int count = n, knots_left = knot_count;
    return remove_at_breakpoints(P, count, p, M, nbreaks, U, knots_left, limit, counts, &test);
  } catch (const std::bad_alloc&) {
    log_error("Memory allocation error\n");
    counts.assign(counts.size(), 0);
    return -1;
  }
}

int remove_counted_knots(std::vector<double>& poles, int& n, int p, const std::vector<int>& mults,
                         const std::vector<double>& /*breaks*/, int nbreaks, const std::vector<double>& knots,
                         int knot_count, const std::vector<int>& counts, std::vector<int>& out_mults,
                         std::vector<double>& out_knots, int& out_knot_count) {
  out_mults.assign(mults.begin(), mults.begin() + nbreaks);
  out_knots.assign(knots.begin(), knots.begin() + knot_count);
  out_knot_count = knot_count;
  std::vector<int> done;
  remove_at_breakpoints(poles, n, p, out_mults, nbreaks, out_knots, out_knot_count, counts, done, nullptr);
  return 0;
}

int check_psurface_continuity_max(std::vector<std::vector<double>>& rows, int& nrows, int& ncols, int degree_u,
                                  int degree_v, int rational, std::vector<double>& uknots, int& uknot_count,
                                  std::vector<double>& vknots, int& vknot_count, std::vector<int>& umults,
                                  const std::vector<double>& ubreaks, int nubreaks, std::vector<int>& vmults,
                                  const std::vector<double>& vbreaks, int nvbreaks, double tolerance) {
  const double working = tolerance * 0.5;
  try {
    std::vector<Poles> curves(rows.begin(), rows.begin() + nrows);
    int n = ncols, kc = uknot_count, nr = nrows;
    std::vector<double> uk(uknots.begin(), uknots.begin() + uknot_count);
    std::vector<int> um = umults;
    remove_along(curves, n, degree_u, rational, uk, kc, um, ubreaks, nubreaks, working);
    const bool u_removed = kc != uknot_count;
    // The columns.
    std::vector<Poles> columns(static_cast<std::size_t>(n), Poles(4 * static_cast<std::size_t>(nr)));
    for (int r = 0; r < nr; ++r)
      for (int c = 0; c < n; ++c)
        std::copy(&curves[static_cast<std::size_t>(r)][4 * static_cast<std::size_t>(c)],
                  &curves[static_cast<std::size_t>(r)][4 * static_cast<std::size_t>(c)] + 4,
                  &columns[static_cast<std::size_t>(c)][4 * static_cast<std::size_t>(r)]);
    int vkc = vknot_count;
    std::vector<double> vk(vknots.begin(), vknots.begin() + vknot_count);
    std::vector<int> vm = vmults;
    remove_along(columns, nr, degree_v, rational, vk, vkc, vm, vbreaks, nvbreaks, working);
    if (!u_removed && vkc == vknot_count) return 0;
    std::vector<std::vector<double>> out(static_cast<std::size_t>(nr), Poles(4 * static_cast<std::size_t>(n)));
    for (int r = 0; r < nr; ++r)
      for (int c = 0; c < n; ++c)
        std::copy(&columns[static_cast<std::size_t>(c)][4 * static_cast<std::size_t>(r)],
                  &columns[static_cast<std::size_t>(c)][4 * static_cast<std::size_t>(r)] + 4,
                  &out[static_cast<std::size_t>(r)][4 * static_cast<std::size_t>(c)]);
    rows.swap(out);
    nrows = nr;
    ncols = n;
    uknots.swap(uk);
    uknot_count = kc;
    umults.swap(um);
    vknots.swap(vk);
    vknot_count = vkc;
    vmults.swap(vm);
    return 0;
  } catch (const std::bad_alloc&) {
    log_error("Memory allocation error\n");
    return -1;
  }
}

double rational_knot_tolerance(const double* poles, int count, double tolerance) {
  double wmin = 100000, longest = 0;
  for (int i = 0; i < count; ++i) {
    const double* q = poles + 4 * static_cast<std::size_t>(i);
    wmin = std::min(wmin, q[3]);
    longest = std::max(longest, vector_length(q));
  }
  return tolerance * wmin / (1 + longest);
}

int remove_curve_knots(std::vector<double>& poles, int& count, int degree, int rational, std::vector<double>& knots,
                       int& knot_count, double tolerance) {
  if (count < degree + 2) return 0;
  knots.resize(static_cast<std::size_t>(knot_count));
  std::vector<double> values;
  std::vector<int> mults;
  full_knot_breaks(knots, values, mults);
  const int nb = static_cast<int>(values.size());
  std::vector<double> spent(values.size() > 0 ? values.size() - 1 : 0, 0.0);
  Removal_test test{tolerance, rational != 0, &values, &spent};
  // A knot is never removed completely.
  std::vector<int> limit(values.size()), counts;
  for (int b = 0; b < nb; ++b) limit[static_cast<std::size_t>(b)] = mults[static_cast<std::size_t>(b)] - 1;
  return remove_at_breakpoints(poles, count, degree, mults, nb, knots, knot_count, limit, counts, &test);
}

std::vector<double> full_vector(const double* stored, int count) {
  std::vector<double> U;
  U.reserve(static_cast<std::size_t>(count) + 2);
  U.push_back(stored[0]);
  U.insert(U.end(), stored, stored + count);
  U.push_back(stored[count - 1]);
  return U;
}

namespace {

// Whether any interior distinct knot of the stored vector is multiple.
bool has_multiple_interior_knot(const double* knots, int count) {
  int nd = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities_tol(knots, count, 1e-8, &nd, &values, &mults);
  bool multiple = false;
  for (int k = 1; k + 1 < nd; ++k) multiple = multiple || mults[k] > 1;
  gco_free(values);
  gco_free(mults);
  return multiple;
}

}  // namespace

namespace {

// The curve's poles as homogeneous (x w, y w, z w, w) ones.
Poles homogeneous_poles(const PCURVE* c, int rational) {
  Poles P(4 * static_cast<std::size_t>(c->npoints));
  for (int i = 0; i < c->npoints; ++i) {
    const double w = rational ? c->poles[i][3] : 1.0;
    for (int x = 0; x < 3; ++x) P[4 * static_cast<std::size_t>(i) + x] = c->poles[i][x] * w;
    P[4 * static_cast<std::size_t>(i) + 3] = w;
  }
  return P;
}

// The record shrinks in place to the count poles of P and the full knots
// U (kc of them): its arrays keep their room.
void shrink_pcurve(PCURVE* c, const Poles& P, int count, const std::vector<double>& U, int kc) {
  for (int i = 0; i < count; ++i) {
    const double* q = &P[4 * static_cast<std::size_t>(i)];
    for (int x = 0; x < 3; ++x) c->poles[i][x] = q[x] / q[3];
    c->poles[i][3] = q[3];
  }
  for (int k = 1; k + 1 < kc; ++k) c->knots[k - 1] = U[static_cast<std::size_t>(k)];
  c->npoints = static_cast<short>(count);
  free_pcurve_cache(&c->cache);
}

}  // namespace

int remove_pcurve_knots_tol(PCURVE* c, double tolerance) {
  if (!c || !c->poles || !c->knots || c->degree < 1) return 0;
  const int p = c->degree, n = c->npoints;
  if (n == p + 1) return 0;
  if (!has_multiple_interior_knot(c->knots, n + p - 1)) return 0;
  try {
    const int rational = c->rational ? 1 : 0;
    if (rational) tolerance = rational_knot_tolerance(&c->poles[0][0], n, tolerance);
    Poles P = homogeneous_poles(c, rational);
    std::vector<double> U = full_vector(c->knots, n + p - 1);
    int count = n, kc = static_cast<int>(U.size());
    if (remove_curve_knots(P, count, p, rational, U, kc, tolerance) == 0) return 0;
    shrink_pcurve(c, P, count, U, kc);
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

int remove_pcurve_knot_tol(PCURVE* c, double tolerance) {
  if (!c || c->form != 'n' || !c->poles || !c->knots || c->degree < 1) return 0;
  const int p = c->degree;
  int n = c->npoints;
  if (n <= p + 1) return 0;
  try {
    const int rational = c->rational ? 1 : 0;
    if (rational) tolerance = rational_knot_tolerance(&c->poles[0][0], n, tolerance);
    Poles P = homogeneous_poles(c, rational);
    const std::vector<double> U = full_vector(c->knots, n + p - 1);
    std::vector<double> breaks;
    std::vector<int> mults;
    for (const double k : U) {
      if (breaks.empty() || k != breaks.back()) {
        breaks.push_back(k);
        mults.push_back(1);
      } else {
        ++mults.back();
      }
    }
    const int nbreaks = static_cast<int>(breaks.size()), kc = static_cast<int>(U.size());
    std::vector<int> counts;
    const int removed = count_removable_knots(P, n, p, rational, mults, breaks, nbreaks, U, kc, tolerance, counts);
    if (removed <= 0) return 0;
    std::vector<int> out_mults;
    std::vector<double> out_knots;
    int out_count = 0;
    remove_counted_knots(P, n, p, mults, breaks, nbreaks, U, kc, counts, out_mults, out_knots, out_count);
    shrink_pcurve(c, P, n, out_knots, out_count);
    return removed;
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

namespace {

// The record's net replaced by rows of four-double poles (homogeneous when
// rational) and new full knot vectors, the new storage made before the old
// goes.  False (the record as it was) when it cannot be had.
bool replace_psurface_net(PSURFACE* s, const std::vector<std::vector<double>>& rows, int nrows, int ncols,
                          const std::vector<double>& ufull, const std::vector<double>& vfull, bool homogeneous) {
  const std::size_t count = static_cast<std::size_t>(nrows) * static_cast<std::size_t>(ncols);
  auto* block = static_cast<GCO_POLE*>(gco_malloc(sizeof(GCO_POLE) * count));
  auto* table = static_cast<GCO_POLE**>(gco_malloc(sizeof(GCO_POLE*) * static_cast<std::size_t>(nrows)));
  auto* uk = static_cast<double*>(gco_malloc(sizeof(double) * (ufull.size() - 2)));
  auto* vk = static_cast<double*>(gco_malloc(sizeof(double) * (vfull.size() - 2)));
  if (!block || !table || !uk || !vk) {
    gco_free(block);
    gco_free(table);
    gco_free(uk);
    gco_free(vk);
    return false;
  }
  for (int r = 0; r < nrows; ++r) {
    table[r] = block + static_cast<std::size_t>(r) * static_cast<std::size_t>(ncols);
    for (int c = 0; c < ncols; ++c) {
      const double* q = &rows[static_cast<std::size_t>(r)][4 * static_cast<std::size_t>(c)];
      for (int x = 0; x < 3; ++x) table[r][c][x] = homogeneous ? q[x] / q[3] : q[x];
      table[r][c][3] = q[3];
    }
  }
  std::copy(ufull.begin() + 1, ufull.end() - 1, uk);
  std::copy(vfull.begin() + 1, vfull.end() - 1, vk);
  if (s->rows && s->nrows > 0) gco_free(s->rows[0]);
  gco_free(s->rows);
  gco_free(s->uknots);
  gco_free(s->vknots);
  s->rows = table;
  s->uknots = uk;
  s->vknots = vk;
  s->ncols = static_cast<short>(ncols);
  s->nrows = static_cast<short>(nrows);
  free_psurface_cache(&s->cache);
  return true;
}

// Distinct values and multiplicities of a stored knot vector at 1e-8, the
// ends raised by one (those of the full vector): 0; 1 for a vector of one
// value, -1 when the arrays cannot be had.
int full_breaks(const double* stored, int count, std::vector<double>& values, std::vector<int>& mults) {
  int nd = 0;
  double* v = nullptr;
  int* m = nullptr;
  knot_multiplicities_tol(stored, count, 1e-8, &nd, &v, &m);
  if (nd < 2 || !v || !m) {
    gco_free(v);
    gco_free(m);
    return v && m ? 1 : -1;
  }
  values.assign(v, v + nd);
  mults.assign(m, m + nd);
  gco_free(v);
  gco_free(m);
  ++mults.front();
  ++mults.back();
  return 0;
}

}  // namespace

int reduce_psurface_knot_multiplicities(PSURFACE* s, double tolerance) {
  if (!s || !s->rows || !s->uknots || !s->vknots) return 0;
  const int degu = s->degree_u, degv = s->degree_v, ncols = s->ncols, nrows = s->nrows;
  if (ncols == degu + 1 && nrows == degv + 1) return 0;
  try {
    std::vector<double> ub, vb;
    std::vector<int> um, vm;
    const int uf = full_breaks(s->uknots, ncols + degu - 1, ub, um);
    const int vf = uf == 0 ? full_breaks(s->vknots, nrows + degv - 1, vb, vm) : uf;
    if (vf != 0) {
      if (vf < 0) log_error("Memory allocation error\n");
      return vf < 0 ? -1 : 0;
    }
    const int rational = s->rational ? 1 : 0;
    if (rational) tolerance = rational_knot_tolerance(&s->rows[0][0][0], ncols * nrows, tolerance);
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(nrows), Poles(4 * static_cast<std::size_t>(ncols)));
    for (int r = 0; r < nrows; ++r)
      for (int c = 0; c < ncols; ++c) {
        const double* q = s->rows[r][c];
        const double w = rational ? q[3] : 1.0;
        double* h = &rows[static_cast<std::size_t>(r)][4 * static_cast<std::size_t>(c)];
        for (int x = 0; x < 3; ++x) h[x] = q[x] * w;
        h[3] = w;
      }
    std::vector<double> U = full_vector(s->uknots, ncols + degu - 1), V = full_vector(s->vknots, nrows + degv - 1);
    int n = nrows, m = ncols, uc = static_cast<int>(U.size()), vc = static_cast<int>(V.size());
    if (check_psurface_continuity_max(rows, n, m, degu, degv, rational, U, uc, V, vc, um, ub,
                                      static_cast<int>(ub.size()), vm, vb, static_cast<int>(vb.size()),
                                      tolerance) != 0) {
      log_error("Error: failed check_psurface_continuity_max %d\n", nrows);
      return -1;
    }
    if (n == nrows && m == ncols) return 0;
    if (!replace_psurface_net(s, rows, n, m, U, V, rational != 0)) {
      log_error("Memory allocation error\n");
      return -1;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    log_error("Memory allocation error\n");
    return -1;
  }
}

namespace {

bool poles_agree(const double* a, const double* b, double c, double t) {
  bool close = true;
  for (int x = 0; x < 3; ++x) close = close && std::fabs(a[x] - b[x]) <= c;
  if (close) return true;
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return vector_length(d) <= t;
}

// One direction of remove_psurface_multi_knots: along u (pole (line, k) is
// rows[line][k]) or v (rows[k][line]).  False at the first jump beyond the
// tolerance.
bool remove_jumps(PSURFACE* s, bool along_u, double t) {
  const double c = 0.575 * t;
  short& count = along_u ? s->ncols : s->nrows;
  const int degree = along_u ? s->degree_u : s->degree_v;
  double* knots = along_u ? s->uknots : s->vknots;
  auto pole = [&](int line, int k) -> double* { return along_u ? s->rows[line][k] : s->rows[k][line]; };
  const int lines = along_u ? s->nrows : s->ncols;
  // Moves pole k + e to k for k from `from`, shortening the direction by e.
  auto drop = [&](int from, int e) {
    for (int line = 0; line < lines; ++line)
      for (int k = from; k + e < count; ++k) std::copy(pole(line, k + e), pole(line, k + e) + 4, pole(line, k));
  };
  int nd = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities(knots, count + degree - 1, &nd, &values, &mults);
  if (nd < 2) {
    gco_free(values);
    gco_free(mults);
    return true;
  }
  std::vector<int> m(mults, mults + nd);
  gco_free(values);
  gco_free(mults);
  int d = 0;
  for (int k = 0; k + 1 < nd; ++k) {
    if (m[static_cast<std::size_t>(k)] > degree) {
      const int e = m[static_cast<std::size_t>(k)] - degree;
      for (int line = 0; line < lines; ++line)
        for (int j = 1; j <= e; ++j)
          if (!poles_agree(pole(line, d), pole(line, d + j), c, t)) return false;
      const int stored = count + degree - 1;
      for (int i = d + degree; i + e < stored; ++i) knots[i] = knots[i + e];
      drop(d + 1, e);
      count = static_cast<short>(count - e);
      m[static_cast<std::size_t>(k)] = degree;
    }
    d += m[static_cast<std::size_t>(k)];
  }
  const int e = m.back() - degree;
  if (e > 0) {
    for (int line = 0; line < lines; ++line)
      for (int j = 0; j < e; ++j)
        if (!poles_agree(pole(line, d + j), pole(line, d + e), c, t)) return false;
    const int stored = count + degree - 1;
    for (int i = d; i + e < stored; ++i) knots[i] = knots[i + e];
    drop(d, e);
    count = static_cast<short>(count - e);
  }
  return true;
}

}  // namespace

int remove_psurface_multi_knots(PSURFACE* s, double tolerance) {
  if (!s || s->form != 'n' || !s->rows || !s->uknots || !s->vknots) return 0;
  const short ncols = s->ncols, nrows = s->nrows;
  bool ok = remove_jumps(s, true, tolerance);
  if (ok) ok = remove_jumps(s, false, tolerance);
  if (s->ncols != ncols) {
    // The rows keep their place in the one pole block, ncols apart.
    GCO_POLE* block = s->rows[0];
    for (int r = 0; r < s->nrows; ++r)
      std::copy(&s->rows[r][0][0], &s->rows[r][0][0] + 4 * static_cast<std::size_t>(s->ncols),
                &block[static_cast<std::size_t>(r) * static_cast<std::size_t>(s->ncols)][0]);
    for (int r = 0; r < s->nrows; ++r) s->rows[r] = block + static_cast<std::size_t>(r) * static_cast<std::size_t>(s->ncols);
  }
  if (s->ncols != ncols || s->nrows != nrows) free_psurface_cache(&s->cache);
  return ok ? 0 : -1;
}
