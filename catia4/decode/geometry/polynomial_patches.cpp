/*
 * Decodes a stored grid of power-form surface patches, joins it into one control net with
 * full-multiplicity knots, and flags surfaces whose edge strips have shrunk to nothing.
 * patch_net_shape comes first: its counts size the arrays that get_patch_coefficients fills, and
 * these, with degrees one below the coefficient counts, feed patches_to_bezier_net. Both readers
 * walk the patch headers through patch_starts, so a malformed record is refused before a
 * coefficient is read. The degeneracy check stands apart from this path: it takes a finished
 * PSURFACE and writes to the surface, the log and the global error flag.
 */
#include "catia4/decode/geometry/polynomial_patches.h"

#include <cmath>

#include "catia4/decode/geometry/polynomial_segments.h"
#include "catia4/file/numbers.h"
#include "gco/records/psurface_plane.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// After step i, r equals C(n - k + i, i), so each division comes out whole. For n = 5, k = 2 it
// runs 1, 4, 10.
double binomial(int n, int k) {
  double r = 1;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// Collects the doubleword at which each patch starts by following the lengths in the headers. np
// and nq are written after the last patch has passed, so a failure leaves them untouched.
int patch_starts(const double* record, int n, std::vector<int>& starts, int* np, int* nq) {
  if (record == nullptr || n < 9) return -1;
  const int p = record_half(record, 0), q = record_half(record, 1);
  if (p < 1 || q < 1 || static_cast<long>(p) * q > n) return -1;
  starts.clear();
  int at = 4;
  for (int k = 0; k < p * q; ++k) {
    if (at < 4 || at >= n) return -1;
    const int length = record_half(record, 4 * at);
    const int cu = record_half(record, 4 * at + 1), cv = record_half(record, 4 * at + 2);
    if (cu < 1 || cv < 1 || cu > kMaxSegmentOrder || cv > kMaxSegmentOrder) return -1;
    // The lower bound makes the coefficients fit the patch and the upper one makes the patch fit
    // the record. A 4 x 4 patch needs at least 5 + 48 = 53 doublewords.
    if (length < 5 + 3 * cu * cv || length > n - at) return -1;
    starts.push_back(at);
    at += length;
  }
  *np = p;
  *nq = q;
  return 0;
}

// Compares axis by axis, limits included, so points up to s times the square root of 3 apart can
// still agree.
bool agree(const GCO_POLE& a, const GCO_POLE& b, double s) {
  return std::fabs(a[0] - b[0]) <= s && std::fabs(a[1] - b[1]) <= s && std::fabs(a[2] - b[2]) <= s;
}

}  // namespace

int patch_net_shape(const double* record, int n, int* np, int* nq, int* mu, int* mv) {
  std::vector<int> starts;
  if (patch_starts(record, n, starts, np, nq) != 0) return -1;
  *mu = *mv = 0;
  for (int at : starts) {
    *mu = std::max(*mu, record_half(record, 4 * at + 1));
    *mv = std::max(*mv, record_half(record, 4 * at + 2));
  }
  return 0;
}

int get_patch_coefficients(const double* record, int n, int mu, int mv, int np, int nq, double* x, double* y,
                           double* z) {
  std::vector<int> starts;
  int p = 0, q = 0;
  if (patch_starts(record, n, starts, &p, &q) != 0 || p != np || q != nq) return -1;
  double* out[3] = {x, y, z};
  for (int i = 0; i < np; ++i)
    for (int j = 0; j < nq; ++j) {
      // The record runs through j fastest but the output blocks run through i fastest. With np = 2
      // and nq = 3, patch (0, 1) is second in the record and goes to block 2.
      const int at = starts[static_cast<size_t>(i * nq + j)];
      const int cu = record_half(record, 4 * at + 1), cv = record_half(record, 4 * at + 2);
      // Blocks filled before this patch stay written when the call fails here.
      if (cu > mu || cv > mv) return -1;
      const size_t block = static_cast<size_t>(i + j * np) * mu * mv;
      for (int d = 0; d < 3; ++d)
        for (int l = 0; l < mv; ++l)
          for (int k = 0; k < mu; ++k)
            out[d][block + l * mu + k] =
                (k < cu && l < cv) ? file_real_to_native(record + at + 5 + d * cu * cv + l * cu + k) : 0.0;
    }
  return 0;
}

int extract_patch_coefficients(const double* record, int n, int mu, int mv, int np, int nq, double* x, double* y,
                               double* z) {
  return get_patch_coefficients(record, n, mu, mv, np, nq, x, y, z);
}

// Applies the power to Bernstein conversion in both directions at once. In one direction,
// coefficients 1, 2, 3 of degree 2 give the points 1, 1 + 2/2 = 2 and 1 + 2 + 3 = 6.
void power_patch_to_bezier(const double* x, const double* y, const double* z, int du, int dv, const double r[3],
                           double* points) {
  const double* c[3] = {x, y, z};
  const int mu = du + 1;
  for (int j = 0; j <= dv; ++j)
    for (int i = 0; i <= du; ++i)
      for (int d = 0; d < 3; ++d) {
        double v = 0;
        for (int l = 0; l <= j; ++l)
          for (int k = 0; k <= i; ++k) {
            // Moving the origin to r changes just the constant term, since the higher powers carry
            // no position.
            const double a = c[d][l * mu + k] - (k == 0 && l == 0 ? r[d] : 0.0);
            v += binomial(i, k) / binomial(du, k) * binomial(j, l) / binomial(dv, l) * a;
          }
        points[3 * (j * mu + i) + d] = v;
      }
}

int patches_to_bezier_net(int np, int nq, int du, int dv, const double* x, const double* y, const double* z,
                          const double r[3], std::vector<double>& net, std::vector<double>& uknots,
                          std::vector<double>& vknots) {
  const int pu = np * du + 1, pv = nq * dv + 1;
  const int mu = du + 1, mv = dv + 1;
  net.assign(static_cast<size_t>(3 * pu * pv), 0.0);
  std::vector<double> patch(static_cast<size_t>(3 * mu * mv));
  for (int j = 0; j < nq; ++j)
    for (int i = 0; i < np; ++i) {
      const size_t block = static_cast<size_t>(i + j * np) * mu * mv;
      power_patch_to_bezier(x + block, y + block, z + block, du, dv, r, patch.data());
      // Neighbouring patches share a border line of poles, and the later patch overwrites it. With
      // np = 2 and du = 3 the net has 7 poles in u, and patch 1 writes poles 3 to 6.
      for (int b = 0; b <= dv; ++b)
        for (int a = 0; a <= du; ++a)
          for (int d = 0; d < 3; ++d)
            net[3 * (static_cast<size_t>(j * dv + b) * pu + i * du + a) + d] = patch[3 * (b * mu + a) + d];
    }
  // The knots leave out the outermost one at each end: du = 3 and np = 2 give 0 0 0 1 1 1 2 2 2,
  // which is pu + du - 1 = 9 values.
  uknots.assign(static_cast<size_t>(du), 0.0);
  for (int i = 1; i <= np; ++i) uknots.insert(uknots.end(), static_cast<size_t>(du), i);
  vknots.assign(static_cast<size_t>(dv), 0.0);
  for (int j = 1; j <= nq; ++j) vknots.insert(vknots.end(), static_cast<size_t>(dv), j);
  return 0;
}

void check_psurface_degeneracy(PSURFACE* s, double t) {
  if (s == nullptr || s->form != 'n' || s->rows == nullptr) return;
  const int nu = s->ncols, nv = s->nrows, du = s->degree_u, dv = s->degree_v;
  auto P = [&](int row, int col) -> const GCO_POLE& { return s->rows[row][col]; };
  int code = 0;
  const char* line = nullptr;
  int where = 0;
  // Poles `count` steps along a side from a corner agree with the corner:
  // rows (along = true) or columns.
  auto collapses = [&](bool rows, int row0, int col0, int step, int count, double tol) {
    for (int k = 1; k <= count; ++k) {
      const int r = rows ? row0 + step * k : row0, c = rows ? col0 : col0 + step * k;
      if (!agree(P(r, c), P(row0, col0), tol)) {
        where = k;
        return false;
      }
      where = k;
    }
    return true;
  };
  // Repeats the collapse test on all lines across the strip, each against its own border pole,
  // with a tolerance half as large again.
  auto whole = [&](bool rows, int row0, int step, int count) {
    const int others = rows ? nu : nv;
    for (int o = 0; o < others; ++o)
      for (int k = 1; k <= count; ++k) {
        const GCO_POLE& a = rows ? P(row0 + step * k, o) : P(o, row0 + step * k);
        const GCO_POLE& b = rows ? P(row0, o) : P(o, row0);
        if (!agree(a, b, 1.5 * t)) return false;
      }
    return true;
  };
  // With a single span in v, dv steps would cover the whole side, which is a fully collapsed edge
  // and not a partial one.
  if (nv > dv + 1) {
    if (code == 0 && collapses(true, 0, 0, 1, dv, t)) {
      code = whole(true, 0, 1, dv) ? 5 : 6;
      line = "   Row %d : u0 == 1, n0 = 0\n";
    }
    if (code == 0 && collapses(true, nv - 1, 0, -1, dv, t)) {
      code = whole(true, nv - 1, -1, dv) ? 5 : 6;
      line = "   Row %d : u0 == 1, n0 = psurf->numV - 1\n";
    }
    // A strip collapsed over its full width would already have matched at column 0, so a match at
    // the far column is reported as 6 without the wider test.
    if (code == 0 && collapses(true, 0, nu - 1, 1, dv, t)) {
      code = 6;
      line = "   Row %d : u1 = psurf->numU - 1, n0 = 0\n";
    }
    if (code == 0 && collapses(true, nv - 1, nu - 1, -1, dv, t)) {
      code = 6;
      line = "   Row %d : u1 = psurf->numU - 1, n0 = psurf->numV - 1\n";
    }
  }
  if (code == 0 && nu > du + 1) {
    if (code == 0 && collapses(false, 0, 0, 1, du, t)) {
      code = whole(false, 0, 1, du) ? 5 : 6;
      line = "   Col %d : v0 = 1, n0 = 0\n";
    }
    if (code == 0 && collapses(false, 0, nu - 1, -1, du, t)) {
      code = whole(false, nu - 1, -1, du) ? 5 : 6;
      line = "   Col %d : v0 = 1, n0 = psurf->numU - 1\n";
    }
    if (code == 0 && collapses(false, nv - 1, 0, 1, du, t)) {
      code = 6;
      line = "   Col %d : v0 = psurf->numV - 1, n0 = 0\n";
    }
    if (code == 0 && collapses(false, nv - 1, nu - 1, -1, du, t)) {
      code = 6;
      line = "   Col %d : v0 = psurf->numV - 1, n0 = psurf->numU - 1\n";
    }
  }
  // pdegen keeps its previous value when no strip collapses.
  if (code == 0) return;
  log_error("Surface partial degeneracy Error\n");
  s->pdegen = static_cast<short>(code);
  if (run_settings.debug_level > 0) {
    log_debug(line, where);
    print_psurface(s);
  }
  if (run_settings.debug_level != 200) run_error_flag = 1;
}
