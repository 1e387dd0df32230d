// Checks of one PSURFACE for the face structure dump, and the knot passes
// and curvature they share with the pcurve checks.
#include "psbody/reports/psurface_checks.h"

#include <algorithm>
#include <cmath>

#include <cstdio>

#include "gco/model/gco_block.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/psurface_eval.h"
#include "geometry/surface/surface_boxes.h"
#include "math/knots.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"

namespace {

// The breakpoints of the knots collapsed at the relative tolerance.
void collapse(const double* knots, int count, double tol, std::vector<double>& values, std::vector<int>& mults) {
  int n = 0;
  double* v = nullptr;
  int* m = nullptr;
  // The call hands back two allocated arrays. They are copied into the caller's vectors and
  // released here, so callers never own them. If it leaves n at 0 and the pointers null, the
  // assigns give two empty vectors.
  knot_multiplicities_tol(knots, count, tol, &n, &v, &m);
  values.assign(v, v + n);
  mults.assign(m, m + n);
  if (v) gco_free(v);
  if (m) gco_free(m);
}

}  // namespace

// Finds the breakpoints of a stored knot vector, starting at a relative tolerance of 1e-8 and
// tightening it tenfold while some breakpoint has more knots than the degree. Close but distinct
// knots can merge at the first pass and come apart at a later one. The values and multiplicities
// returned belong to the last pass made, whose tolerance is in r.tolerance. Read low_end first,
// then valid.
Knot_passes knot_tightening_passes(const double* knots, int count, int degree, bool divide) {
  Knot_passes r;
  if (!knots || count < 1) {
    // A null or empty vector is reported as a low end, so a caller needs no separate test before
    // it uses the breakpoints.
    r.low_end = true;
    return r;
  }
  r.range = knots[count - 1] - knots[0];
  collapse(knots, count, 1e-8, r.values, r.mults);
  // Stored vectors leave out the outermost knot at each end, so a clamped end holds degree equal
  // knots, not degree + 1. For a cubic, 0 0 0 1 1 1 passes with 3 and 3, while 0 0 1 1 1 is
  // refused.
  if (r.mults.empty() || r.mults.front() < degree || r.mults.back() < degree) {
    r.low_end = true;
    return r;
  }
  double t = 1e-8;
  while (true) {
    // Every pass starts again from the raw knots, so a tighter pass can separate what a looser one
    // merged.
    collapse(knots, count, t, r.values, r.mults);
    r.tolerance = t;
    int excess = -1;
    for (size_t k = 0; k < r.mults.size(); ++k) {
      if (r.mults[k] > degree) {
        excess = static_cast<int>(k);
        break;
      }
    }
    // The excess fields keep the findings of an earlier pass when a later one succeeds, so they
    // describe an error only while valid is false.
    if (excess < 0) {
      r.valid = true;
      return r;
    }
    r.excess_index = excess;
    r.excess_mult = r.mults[excess];
    r.excess_value = r.values[excess];
    // The two forms can differ in the last bit. The stop test compares with 1e-11, the very value
    // the third step arrives at, so the rounding can decide whether one more pass is made.
    if (divide) {
      t /= 10;
    } else {
      t *= 0.1;
    }
    // One entry is added for each pass that found an excess, holding the tolerance to try next.
    // The last entry of a failed search is therefore never tried, and r.tolerance stays at the
    // last one that was.
    r.excess_tolerances.push_back(t);
    if (!(t > 1e-11)) return r;
  }
}

// Curvature as |d1 x d2| / |d1|^3, which does not depend on how fast the parameter runs. With d1 =
// (2,0,0) and d2 = (0,4,0) the cross product has length 8 and the cubed speed is 8, giving
// curvature 1.
void curvature_from_derivatives(const double d1[3], const double d2[3], double* curvature) {
  double c[3];
  vector_cross(d1, d2, c);
  const double cross = vector_length(c);
  // Besides treating nearly parallel derivatives as straight, this keeps the division below sound:
  // a cross product longer than 1e-6 means d1 is not zero. The limit is absolute, so it depends on
  // the scale of the derivatives.
  if (cross <= 1e-6) {
    *curvature = 0;
    return;
  }
  const double len = vector_length(d1);
  *curvature = cross / (len * len * len);
}

namespace {

// The stored knots of one direction: the record's for form 'n', else the
// uniform ones of the degree and pole count.
std::vector<double> stored_knots(const double* knots, int poles, int degree, char form) {
  // Two fewer than the full vector of poles + degree + 1 knots: a cubic with 4 poles stores 6. An
  // empty result makes knot_tightening_passes report a low end, which stops the dump before it
  // reads any knot.
  const int count = poles + degree - 1;
  if (count < 1) return {};
  if (form == 'n') {
    if (!knots) return {};
    return std::vector<double>(knots, knots + count);
  }
  std::vector<double> k(count);
  make_uniform_knots(degree, count, k.data());
  return k;
}

// The C1 test of one direction: `pole(line, c, i)` is coordinate i of pole c
// along line `line` (a row for u, a column for v).
template <class Pole>
bool direction_continuous(const double* knots, int count, int degree, int lines, Pole pole) {
  // Only interior breakpoints whose multiplicity equals the degree are examined, since a lower
  // multiplicity already leaves the first derivative continuous. The loop ends through ok instead
  // of returning, so that both arrays are freed on every path.
  int n = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities(knots, count, &n, &values, &mults);
  bool ok = true;
  // c is the pole lying on breakpoint k when that breakpoint has full multiplicity. With the cubic
  // stored knots 0 0 0 1 2 2 2 3 3 3 it is 3 at breakpoint 1 and 3 + 1 = 4 at breakpoint 2, and
  // poles 3, 4 and 5 surround the joint there.
  int c = n > 0 ? mults[0] : 0;
  for (int k = 1; k <= n - 2 && ok; ++k) {
    if (mults[k] == degree) {
      double d1[3], d2[3];
      for (int i = 0; i < 3; ++i) {
        d1[i] = pole(0, c, i) - pole(0, c - 1, i);
        d2[i] = pole(0, c + 1, i) - pole(0, c, i);
      }
      // The ratio is taken on the largest coordinate of the arriving leg, which keeps the divisor
      // as far from zero as the leg allows.
      int m = 0;
      for (int i = 1; i < 3; ++i) {
        if (std::fabs(d1[i]) > std::fabs(d1[m])) m = i;
      }
      if (std::fabs(d1[m]) == 0) {
        ok = false;
      } else {
        const double r = d2[m] / d1[m];
        const double e = 0.001 * std::fabs(d2[m]);
        for (int line = 0; line < lines && ok; ++line) {
          for (int i = 0; i < 3 && ok; ++i) {
            const double a = pole(line, c, i) - pole(line, c - 1, i);
            const double b = pole(line, c + 1, i) - pole(line, c, i);
            if (a * r - b > e) ok = false;
          }
        }
      }
    }
    c += mults[k];
  }
  if (values) gco_free(values);
  if (mults) gco_free(mults);
  return ok;
}

}  // namespace

// The answer is in *flag alone, as the return value is 0 on every path. A null surface, a form
// other than 'n' or missing poles or knots leave the flag at 1, so 1 can also mean that nothing
// was tested.
int check_psurface_c1_continuity(PSURFACE* s, int* flag) {
  *flag = 1;
  if (!s || s->form != 'n' || !s->rows || !s->uknots || !s->vknots) return 0;
  const int degu = s->degree_u, degv = s->degree_v;
  // In u the poles run along a row, so the rows are the lines. The v test below swaps the two
  // indices and takes the columns as lines.
  const bool u_ok = direction_continuous(s->uknots, s->ncols + degu - 1, degu, s->nrows,
                                         [s](int row, int c, int i) { return s->rows[row][c][i]; });
  if (!u_ok) {
    *flag = 0;
    return 0;
  }
  const bool v_ok = direction_continuous(s->vknots, s->nrows + degv - 1, degv, s->ncols,
                                         [s](int col, int c, int i) { return s->rows[c][col][i]; });
  if (!v_ok) *flag = 0;
  return 0;
}

// Turns derivatives of the weighted surface into those of the surface itself, by taking the
// product rule terms of lower order off each one and dividing by the weight. For x with A(0,0) =
// 4, weight 2, the point is 2; with A(1,0) = 6 and weight derivative 1, the u derivative is (6 - 1
// * 2) / 2 = 2. The weight at the point must not be zero.
int rational_surface_derivatives(const double* a, int d, double* out) {
  const int w = d + 1;
  auto A = [&](int k, int l) { return a + 4 * (k * w + l); };
  auto S = [&](int k, int l) { return out + 3 * (k * w + l); };
  // Each S(k,l) uses entries of smaller k or l, so the rising order of both loops is required.
  // Only entries with k + l <= d are written; the rest of out stays as the caller left it.
  for (int k = 0; k <= d; ++k) {
    for (int l = 0; l <= d - k; ++l) {
      double v[3] = {A(k, l)[0], A(k, l)[1], A(k, l)[2]};
      for (int m = 1; m <= l; ++m) {
        const double f = binomial_coefficient(l, m) * A(0, m)[3];
        for (int i = 0; i < 3; ++i) v[i] -= f * S(k, l - m)[i];
      }
      for (int n = 1; n <= k; ++n) {
        const double cn = binomial_coefficient(k, n);
        for (int i = 0; i < 3; ++i) v[i] -= cn * A(n, 0)[3] * S(k - n, l)[i];
        for (int m = 1; m <= l; ++m) {
          const double f = cn * binomial_coefficient(l, m) * A(n, m)[3];
          for (int i = 0; i < 3; ++i) v[i] -= f * S(k - n, l - m)[i];
        }
      }
      for (int i = 0; i < 3; ++i) S(k, l)[i] = v[i] / A(0, 0)[3];
    }
  }
  return 0;
}

// Sums the poles in two stages: first over u for each of the degv + 1 rows that count, then over v
// from those sums, so the u sums serve every v order. The net is laid out column by column with
// four values per pole, and out takes (d + 1) squared triples.
int bspline_surface_derivatives(int degu, int uspan, const double* nu_table, int degv, int vspan,
                                const double* nv_table, const double* net, int nrows, int rational, int d,
                                double* out) {
  const int w = d + 1;
  // Orders above the degree are never summed and rely on this zero fill. That suits a rational
  // surface too, where the weighted derivatives vanish there although the final ones need not.
  std::vector<double> a(4 * w * w, 0.0);
  std::vector<double> temp(degv + 1);
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k <= std::min(d, degu); ++k) {
      for (int s = 0; s <= degv; ++s) {
        double sum = 0;
        for (int r = 0; r <= degu; ++r) {
          // The spans name the last pole that counts: with degree 3 and uspan 5, columns 2 to 5
          // are used.
          const int col = uspan - degu + r, row = vspan - degv + s;
          sum += nu_table[k * (degu + 1) + r] * net[4 * (col * nrows + row) + c];
        }
        temp[s] = sum;
      }
      for (int l = 0; l <= std::min(d - k, degv); ++l) {
        double sum = 0;
        for (int s = 0; s <= degv; ++s) sum += nv_table[l * (degv + 1) + s] * temp[s];
        a[4 * (k * w + l) + c] = sum;
      }
    }
  }
  if (rational) return rational_surface_derivatives(a.data(), d, out);
  // Without weights the sums are already the derivatives. The whole square is copied, so entries
  // with k + l > d come out as 0.
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) {
      for (int i = 0; i < 3; ++i) out[3 * (k * w + l) + i] = a[4 * (k * w + l) + i];
    }
  }
  return 0;
}

int psurface_patch_corner_derivatives(const double* net, int ncols, int nrows, int degu, int degv,
                                      const double* uknots, int nu, const int* umults, const double* vknots,
                                      int nv, const int* vmults, int rational, int order,
                                      Patch_corners* corners) {
  (void)ncols;
  // Fills corners[i * nu + j] for v patch i and u patch j, so the caller provides nu * nv entries.
  // The knot vectors are the full ones, and the multiplicities, nu + 1 and nv + 1 of them, must
  // count those same knots. A basis failure gives -1 with the later corners not filled.
  const int d = order;
  const int w = d + 1;
  std::vector<double> ut((d + 1) * (degu + 1)), vt((d + 1) * (degv + 1));
  std::vector<double> s(3 * w * w);
  // Breakpoint values from the full vectors and their multiplicities.
  std::vector<double> ubp(nu + 1), vbp(nv + 1);
  // The stored vectors' lengths: the full ones without their two ends.
  int ustored = -2, vstored = -2;
  for (int j = 0; j <= nu; ++j) ustored += umults[j];
  for (int i = 0; i <= nv; ++i) vstored += vmults[i];
  // The running sum of multiplicities is the index of each breakpoint's first knot. Multiplicities
  // 4, 2, 4 give indices 0, 4 and 6.
  for (int j = 0, at = 0; j <= nu; at += umults[j], ++j) ubp[j] = uknots[at];
  for (int i = 0, at = 0; i <= nv; at += vmults[i], ++i) vbp[i] = vknots[at];
  for (int i = 0; i < nv; ++i) {
    int vfirst = 0;
    for (int k = 1; k <= i; ++k) vfirst += vmults[k];
    for (int j = 0; j < nu; ++j) {
      int ufirst = 0;
      // The first pole of patch j moves on by the multiplicity of each breakpoint passed, leaving
      // out the one at the start. With cubic multiplicities 4, 2, 4, patch 0 uses poles 0 to 3 and
      // patch 1 poles 2 to 5.
      for (int k = 1; k <= j; ++k) ufirst += umults[k];
      Patch_corners& pc = corners[i * nu + j];
      for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 of the corner number selects the upper u end and bit 1 the upper v end, so corner
        // 1 is (high u, low v) and corner 2 (low u, high v). A value on a shared breakpoint is
        // evaluated with this patch's own span, which gives one-sided derivatives; compare_patches
        // needs them to see a jump.
        const double u = ubp[j + (corner & 1)];
        const double v = vbp[i + (corner >> 1)];
        // The basis routines take the stored vector: the full one without
        // its first knot; the span is the patch's first pole.
        if (bspline_basis_derivatives(ustored, degu, uknots + 1, u, std::min(d, degu), ufirst, ut.data()) != 0 ||
            bspline_basis_derivatives(vstored, degv, vknots + 1, v, std::min(d, degv), vfirst, vt.data()) != 0)
          return -1;
        for (int r = std::min(d, degu) + 1; r <= d; ++r) {
          for (int q = 0; q <= degu; ++q) ut[r * (degu + 1) + q] = 0;
        }
        for (int r = std::min(d, degv) + 1; r <= d; ++r) {
          for (int q = 0; q <= degv; ++q) vt[r * (degv + 1) + q] = 0;
        }
        // The rational path leaves the entries above the total order unwritten, so values from the
        // previous corner must be cleared.
        std::fill(s.begin(), s.end(), 0.0);
        bspline_surface_derivatives(degu, ufirst + degu, ut.data(), degv, vfirst + degv, vt.data(), net, nrows,
                                    rational, d, s.data());
        // Fixes the order of the six stored vectors: point, Su, Suu, Sv, Svv, Suv. compare_patches
        // and the dump address them by these indices, so a change here must be made there too.
        // Those above the requested order are stored as zero.
        const int pick[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 1}};
        for (int q = 0; q < 6; ++q) {
          const int k = pick[q][0], l = pick[q][1];
          for (int x = 0; x < 3; ++x) {
            pc.corner[corner].d[q][x] = (k <= d && l <= d && k + l <= d) ? s[3 * (k * w + l) + x] : 0.0;
          }
        }
      }
    }
  }
  return 0;
}

namespace {

double dist3(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return vector_length(d);
}

void unit_of(const double* in, double out[3]) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  normalise_vector_or_zero(out);
}

void magnitude_line(const double* v) {
  double u[3];
  unit_of(v, u);
  const double m = vector_length(v);
  // The star marks a derivative that has almost vanished. This limit is fixed and does not follow
  // the tolerance of the dump.
  if (m < 1e-5) {
    log_info("*           Magnitude = %f, Unit dirn = %f %f %f\n", m, u[0], u[1], u[2]);
  } else {
    log_info("            Magnitude = %f, Unit dirn = %f %f %f\n", m, u[0], u[1], u[2]);
  }
}

double radius_at(const double* d1, const double* d2) {
  double cur = 0;
  curvature_from_derivatives(d1, d2, &cur);
  return radius_of_curvature(cur);
}

void curvature_tail(const double* d1, const double* d2) {
  double cur = 0;
  curvature_from_derivatives(d1, d2, &cur);
  const double rad = radius_of_curvature(cur);
  if (rad > 1e11) {
    log_info("  (Cur = %f, Rad = Infinite)\n", cur);
  } else {
    log_info("  (Cur = %f, Rad = %f)\n", cur, rad);
  }
}

// The knot report of one direction; true when the vector is valid.
bool report_knots(const std::vector<double>& knots, int degree, char dir, Knot_passes& kp) {
  log_info("Checking %cknotslist:\n", dir);
  // kp also goes back to the caller, which builds its patches from the breakpoints of the last
  // pass.
  kp = knot_tightening_passes(knots.data(), static_cast<int>(knots.size()), degree, false);
  if (kp.low_end) {
    log_info("* Multiplicity < deg found at one end of %cknot vector\n", dir);
    log_info("* Possible invalid %cknotslist:\n", dir);
    return false;
  }
  // A vector can carry warnings and still be OK: knots that merged at 1e-8 and separated at the
  // next pass give one warning and then a valid result.
  for (size_t k = 0; k < kp.excess_tolerances.size(); ++k) {
    log_info("  Warning: Having to tighten tol to resolve multiplicity > degree\n");
  }
  if (kp.valid) {
    log_info("  %cknotslist OK\n", dir);
    return true;
  }
  log_info("* Possible invalid %cknotslist:\n", dir);
  log_info("    Breakpoint [%d] has multiplicity %d but deg%c = %d\n", kp.excess_index, kp.excess_mult,
           dir == 'U' ? 'u' : 'v', degree);
  // The passes work relative to the knot range, and the product turns that into a distance in
  // parameter: a range of 10 at 1e-10 prints as 0.000000001000000.
  log_info("    Tolerance checked to = %.15f\n", kp.range * kp.tolerance);
  log_info("    Multiple knot value = %.15f\n", kp.excess_value);
  return false;
}

// The length of the patch side between (u0, v0) and (u1, v1): 19 chords of
// 20 samples.  False when the evaluation fails.
bool side_length(PSURFACE* s, double u0, double v0, double u1, double v1, double* uv, double* pts,
                 double* length) {
  // The samples include both ends, as f runs from 0/19 to 19/19. uv must hold 40 values and pts
  // 60. The chord sum never exceeds the true length, and *length is left alone on failure.
  for (int k = 0; k < 20; ++k) {
    const double f = k / 19.0;
    uv[2 * k] = u0 + f * (u1 - u0);
    uv[2 * k + 1] = v0 + f * (v1 - v0);
  }
  if (eval_psurface_point(s, 20, uv, pts) != 0) return false;
  double sum = 0;
  for (int k = 1; k < 20; ++k) sum += dist3(pts + 3 * k, pts + 3 * (k - 1));
  *length = sum;
  return true;
}

void side_line(const char* text, double length, double t) {
  // text begins with six blanks; a short side is starred in their place.
  if (length <= 1.5 * t) {
    // The star and five blanks fill the six columns that text + 6 skips, so starred and plain
    // lines stay aligned. Any text passed in must begin with those six blanks.
    log_info("*     %s =  %f\n", text + 6, length);
  } else {
    log_info("%s =  %f\n", text, length);
  }
}

void print_knots(const char* head, const std::vector<double>& k) {
  log_info(own_text, head);
  for (size_t i = 0; i < k.size(); ++i) {
    log_info(" %f", k[i]);
    // The heading shares the first line, which therefore takes 7 knots, and later lines take 8.
    // With 15 knots the breaks come after 7 and 15, and the test after the loop adds no empty
    // line; with 16 it ends the last, partly filled line.
    const size_t n = i + 1;
    if (n == 7 || (n > 7 && (n - 7) % 8 == 0)) log_info(" \n");
  }
  const size_t n = k.size();
  if (!(n == 7 || (n > 7 && (n - 7) % 8 == 0))) log_info(" \n");
}

// The largest jump of one kind and where it was found: the v and u index of both patches and the
// corner of each. Starting at 0, it ignores jumps of exactly zero, and on a tie the first one
// found stays.
struct Max_at {
  double value = 0;
  int pi = 0, pj = 0, qi = 0, qj = 0, ca = 0, cb = 0;
};

// The jumps between neighbouring patches in one direction: `du` is the
// index of the first derivative (1 Su, 3 Sv), `dd` that of the second.
void compare_patches(const std::vector<Patch_corners>& pc, int nu, int nv, bool along_u, double t) {
  // The measures are worked out first for both corner pairs, so that the heading of a patch pair
  // is printed only if one of them exceeds t. The maxima are tracked for every pair, whether or
  // not it is printed.
  const char dn = along_u ? 'u' : 'v';
  log_info("Comparing derivatives across adjacent patches in %c-direction\n", dn);
  const int d1 = along_u ? 1 : 3, d2 = along_u ? 2 : 4;
  // corner pairs: (left/lower patch corner, right/upper patch corner)
  const int pairs[2][2] = {{along_u ? 1 : 2, 0}, {3, along_u ? 2 : 1}};
  Max_at mag, dirn, rad, twist, twist_dirn;
  bool any = false;
  auto track = [](Max_at& m, double v, int pi, int pj, int qi, int qj, int ca, int cb) {
    if (v > m.value) m = {v, pi, pj, qi, qj, ca, cb};
  };
  for (int i = 0; i < nv; ++i) {
    for (int j = 0; j < nu; ++j) {
      const int qi = along_u ? i : i + 1, qj = along_u ? j + 1 : j;
      // The last patch of the direction has no neighbour on its far side.
      if (qi >= nv || qj >= nu) continue;
      const Patch_corners& a = pc[i * nu + j];
      const Patch_corners& b = pc[qi * nu + qj];
      double q[2][3];
      for (int p = 0; p < 2; ++p) {
        const Patch_corner& ca = a.corner[pairs[p][0]];
        const Patch_corner& cb = b.corner[pairs[p][1]];
        // The length of the vector difference, so a change of direction counts as well as a change
        // of size. Su = (1,0,0) against (0,1,0) gives 1.414 here, while the magnitude difference
        // printed further down is 0.
        q[p][0] = dist3(ca.d[d1], cb.d[d1]);
        q[p][1] = std::fabs(radius_at(ca.d[d1], ca.d[d2]) - radius_at(cb.d[d1], cb.d[d2]));
        q[p][2] = dist3(ca.d[5], cb.d[5]);
      }
      bool over = false;
      for (auto& row : q) {
        for (double v : row) over = over || v > t;
      }
      if (over) {
        any = true;
        log_info("Differences between patches (%d,%d) & (%d,%d):\n", i, j, qi, qj);
      }
      // Su at both corner pairs, then the radii, then the twists.
      for (int which = 0; which < 3; ++which) {
        for (int p = 0; p < 2; ++p) {
          const int ka = pairs[p][0], kb = pairs[p][1];
          const Patch_corner& ca = a.corner[ka];
          const Patch_corner& cb = b.corner[kb];
          if (which == 1) {
            track(rad, q[p][1], i, j, qi, qj, ka, kb);
            if (q[p][1] > t) {
              const double ra = radius_at(ca.d[d1], ca.d[d2]), rb = radius_at(cb.d[d1], cb.d[d2]);
              if (ra > 1e11) {
                log_info("    (%d,%d) corner %d Radius = Infinite\n", i, j, ka);
              } else {
                log_info("    (%d,%d) corner %d Radius = %f\n", i, j, ka, ra);
              }
              if (rb > 1e11) {
                log_info("    (%d,%d) corner %d Radius = Infinite\n", qi, qj, kb);
              } else {
                log_info("    (%d,%d) corner %d Radius = %f\n", qi, qj, kb, rb);
              }
              log_info("       Difference = %f\n", q[p][1]);
              log_info("\n");
            }
            // Radii are single numbers with no direction to compare, so this round ends here; the
            // code below handles the first derivatives and the twists.
            continue;
          }
          const double* va = which == 0 ? ca.d[d1] : ca.d[5];
          const double* vb = which == 0 ? cb.d[d1] : cb.d[5];
          double ua[3], ub[3];
          unit_of(va, ua);
          unit_of(vb, ub);
          const double du[3] = {ua[0] - ub[0], ua[1] - ub[1], ua[2] - ub[2]};
          const double diff = which == 0 ? q[p][0] : q[p][2];
          track(which == 0 ? mag : twist, diff, i, j, qi, qj, ka, kb);
          track(which == 0 ? dirn : twist_dirn, vector_length(du), i, j, qi, qj, ka, kb);
          if (diff > t) {
            const char* name = which == 0 ? (along_u ? "du" : "dv") : "dudv";
            log_info("    %s for (%d,%d) corner %d  =  %f %f %f\n", name, i, j, ka, va[0], va[1], va[2]);
            log_info("    %s for (%d,%d) corner %d  =  %f %f %f\n", name, qi, qj, kb, vb[0], vb[1], vb[2]);
            log_info("       Magnitude difference = %f\n", vector_length(va) - vector_length(vb));
            log_info("       Unit dirn difference = %f %f %f\n", du[0], du[1], du[2]);
            log_info("                  Magnitude = %f\n", vector_length(du));
            log_info("\n");
          }
        }
      }
    }
  }
  // The text serves as a format and must hold exactly one %f. Maxima within t are left out, so the
  // summary may have fewer than five lines.
  auto report = [t](const char* text, const Max_at& m) {
    if (m.value <= t) return;
    log_info(text, m.value);
    log_info("       across patches (%d,%d) & (%d,%d), corners %d & %d\n", m.pi, m.pj, m.qi, m.qj, m.ca, m.cb);
  };
  if (!any) {
    log_info("   No differences beyond tol found\n");
  } else if (along_u) {
    report("   Max du magnitude difference found ................ = %f\n", mag);
    report("   Max du unit directions difference magnitude found  = %f\n", dirn);
    report("   Max rad of curvature diff in u dirn found ........ = %f\n", rad);
    report("   Max dudv magnitude difference in u direction found = %f\n", twist);
    report("   Max dudv unit dirns diff magnitude in u dirn found = %f\n", twist_dirn);
  } else {
    report("   Max dv magnitude difference found ................ = %f\n", mag);
    report("   Max dv unit directions difference magnitude found  = %f\n", dirn);
    report("   Max rad of curvature diff in v dirn found ........ = %f\n", rad);
    report("   Max dudv magnitude difference in v direction found = %f\n", twist);
    report("   Max dudv unit dirns diff magnitude in v dirn found = %f\n", twist_dirn);
  }
  log_info("\n");
}

}  // namespace

// Makes the curvature text available outside this file's unnamed namespace.
void log_curvature_tail(const double d1[3], const double d2[3]) { curvature_tail(d1, d2); }

// Logs the knots, the patch corners with their derivatives, the side lengths and the jumps between
// patches, for the tolerance t. It returns 0 on every path, so a knot error or a failed evaluation
// shows only in the log.
int dump_psurface_derivatives(PSURFACE* s, double t) {
  if (!s || !s->rows) return 0;
  // The closure and degeneracy searches keep their findings in the record;
  // the dump leaves it as it found it.
  const short keep_pdegen = s->pdegen, keep_uclosed = s->uclosed, keep_vclosed = s->vclosed;
  int ucode = 0, vcode = 0, uclosed = 0, vclosed = 0;
  double box[4] = {0, 0, 0, 0};
  psurface_degeneracy_tol(s, t, &ucode, &vcode, box);
  check_psurface_closed_tol(s, t, &uclosed, &vclosed, box);
  s->pdegen = keep_pdegen;
  s->uclosed = keep_uclosed;
  s->vclosed = keep_vclosed;
  log_info("----------- GCO PSURFACE DERIVATIVES -----------\n");
  const int degu = s->degree_u, degv = s->degree_v, ncols = s->ncols, nrows = s->nrows;
  const std::vector<double> uk = stored_knots(s->uknots, ncols, degu, s->form);
  const std::vector<double> vk = stored_knots(s->vknots, nrows, degv, s->form);
  Knot_passes ukp, vkp;
  const bool u_ok = report_knots(uk, degu, 'U', ukp);
  const bool v_ok = report_knots(vk, degv, 'V', vkp);
  // Both directions are reported before stopping, so the log shows the errors of each. Everything
  // below relies on non-empty knot vectors and their breakpoints.
  if (!u_ok || !v_ok) {
    log_info("Unable to continue due to knotlist error\n");
    return 0;
  }
  const int nu = static_cast<int>(ukp.values.size()) - 1;
  const int nv = static_cast<int>(vkp.values.size()) - 1;
  const int rational = s->rational == 1 ? 1 : 0;
  // The net is built as the derivative routines read it: column by column, weighted. The origin is
  // added before the weight is applied, so a coordinate 1 with origin 10 and weight 2 becomes 22
  // beside the weight 2.
  std::vector<double> net(4 * ncols * nrows);
  for (int c = 0; c < ncols; ++c) {
    for (int r = 0; r < nrows; ++r) {
      const double* p = s->rows[r][c];
      const double w = rational ? p[3] : 1.0;
      double* q = &net[4 * (c * nrows + r)];
      for (int i = 0; i < 3; ++i) q[i] = (p[i] + s->origin[i]) * w;
      q[3] = w;
    }
  }
  // Puts back the outer knot at each end, as the corner routine takes full vectors. The end
  // multiplicities must grow with them: for a cubic, 0 0 0 1 1 1 with 3, 3 becomes 0 0 0 0 1 1 1 1
  // with 4, 4. Changing one without the other would shift every breakpoint index.
  std::vector<double> ufull, vfull;
  ufull.push_back(uk.front());
  ufull.insert(ufull.end(), uk.begin(), uk.end());
  ufull.push_back(uk.back());
  vfull.push_back(vk.front());
  vfull.insert(vfull.end(), vk.begin(), vk.end());
  vfull.push_back(vk.back());
  std::vector<int> um = ukp.mults, vm = vkp.mults;
  ++um.front();
  ++um.back();
  ++vm.front();
  ++vm.back();
  std::vector<Patch_corners> pc(nu * nv);
  psurface_patch_corner_derivatives(net.data(), ncols, nrows, degu, degv, ufull.data(), nu, um.data(), vfull.data(),
                                    nv, vm.data(), rational, 2, pc.data());
  log_info("Derivative equality tolerance being used = %f\n", t);
  log_info("Degree in u-direction:  %d\n", degu);
  log_info("Degree in v-direction:  %d\n", degv);
  log_info("# of rows in control polygon:  %d\n", nrows);
  log_info("# of cols in control polygon:  %d\n", ncols);
  log_info("# of patches in u-direction:  %d\n", nu);
  log_info("# of patches in v-direction:  %d\n", nv);
  log_info("\n");
  if (rational) {
    log_info("Surface flagged as RATIONAL\n");
    log_info("\n");
  }
  for (const char* line : {"Patch corners numbered as follows:\n", "     +--------+\n", "  ^  |2      3|\n",
                           "  |  |        |\n", "  v  |        |\n", "     |0      1|\n", "     +--------+\n",
                           "         u->\n", "\n"}) {
    log_info(own_text, line);
  }
  // Room for the 20 samples of side_length, reused for every side.
  std::vector<double> uv(40), pts(60);
  double len_vmin = 0, len_vmax = 0, len_umin = 0, len_umax = 0;
  const double* c0 = nullptr;
  const double* c1 = nullptr;
  const double* c2 = nullptr;
  const double* c3 = nullptr;
  for (int i = 0; i < nv; ++i) {
    for (int j = 0; j < nu; ++j) {
      const Patch_corners& p = pc[i * nu + j];
      log_info("Patch (%d,%d):\n", i, j);
      for (int k = 0; k < 4; ++k) {
        const Patch_corner& c = p.corner[k];
        log_info("  Corner %d:\n", k);
        log_info("    Pnt  =  X%f Y%f Z%f\n", c.d[0][0], c.d[0][1], c.d[0][2]);
        log_info("    du   =  %f %f %f\n", c.d[1][0], c.d[1][1], c.d[1][2]);
        magnitude_line(c.d[1]);
        log_info("    d2u  =  %f %f %f", c.d[2][0], c.d[2][1], c.d[2][2]);
        curvature_tail(c.d[1], c.d[2]);
        log_info("    dv   =  %f %f %f\n", c.d[3][0], c.d[3][1], c.d[3][2]);
        magnitude_line(c.d[3]);
        log_info("    d2v  =  %f %f %f", c.d[4][0], c.d[4][1], c.d[4][2]);
        curvature_tail(c.d[3], c.d[4]);
        log_info("    dudv =  %f %f %f\n", c.d[5][0], c.d[5][1], c.d[5][2]);
        double u[3];
        unit_of(c.d[5], u);
        log_info("            Magnitude = %f, Unit dirn = %f %f %f\n", vector_length(c.d[5]), u[0], u[1], u[2]);
      }
      // Keeps the four corner points of the whole surface. The pointers lead into pc, which must
      // not be resized before they are used after the loops.
      if (i == 0 && j == 0) c0 = p.corner[0].d[0];
      if (i == 0 && j == nu - 1) c1 = p.corner[1].d[0];
      if (i == nv - 1 && j == 0) c2 = p.corner[2].d[0];
      if (i == nv - 1 && j == nu - 1) c3 = p.corner[3].d[0];
      const double u0 = ukp.values[j], u1 = ukp.values[j + 1], v0 = vkp.values[i], v1 = vkp.values[i + 1];
      double bottom = 0, top = 0, left = 0, right = 0;
      if (!side_length(s, u0, v0, u1, v0, uv.data(), pts.data(), &bottom) ||
          !side_length(s, u0, v1, u1, v1, uv.data(), pts.data(), &top) ||
          !side_length(s, u0, v0, u0, v1, uv.data(), pts.data(), &left) ||
          !side_length(s, u1, v0, u1, v1, uv.data(), pts.data(), &right)) {
        log_info("*  UNABLE TO EVALUATE SURFACE\n");
        return 0;
      }
      // Only patches on the rim add to the lengths of the four surface edges. The vmin edge, for
      // example, is the sum of the bottom sides of the first patch row.
      if (i == 0) len_vmin += bottom;
      if (i == nv - 1) len_vmax += top;
      if (j == 0) len_umin += left;
      if (j == nu - 1) len_umax += right;
      side_line("      Patch width corners  0 -> 1", bottom, t);
      side_line("      Patch width corners  2 -> 3", top, t);
      side_line("      Patch height corners 0 -> 2", left, t);
      side_line("      Patch height corners 1 -> 3", right, t);
      const double a = bottom / (u1 - u0), b = top / (u1 - u0), c = left / (v1 - v0), d = right / (v1 - v0);
      log_info("      Dist per unit param along vmin =  %f\n", a);
      log_info("      Dist per unit param along vmax =  %f\n", b);
      // The larger rate over the smaller, so at least 1: rates 4 and 2 give 2. It is left out when
      // a side has practically no length, where the division would mean nothing.
      if (std::min(a, b) > 1e-9) log_info("         Ratio =  %f\n", std::max(a, b) / std::min(a, b));
      log_info("      Dist per unit param along umin =  %f\n", c);
      log_info("      Dist per unit param along umax =  %f\n", d);
      if (std::min(c, d) > 1e-9) log_info("         Ratio =  %f\n", std::max(c, d) / std::min(c, d));
    }
  }
  if (c0 && c1 && c2 && c3) {
    const double e01 = dist3(c1, c0), e23 = dist3(c3, c2), e02 = dist3(c2, c0), e13 = dist3(c3, c1);
    // Reports an edge whose ends meet although the edge itself has length. That is expected when
    // the surface is closed in u, hence the uclosed test. A vcode of 1 silences the vmin edge, 2
    // the vmax edge and any other nonzero value both; ucode does the same for umin and umax.
    if (e01 < t && e01 < len_vmin && (vcode == 0 || vcode == 2) && !uclosed) {
      log_info("\n*  Vmin edge end pts coincident but edge has length = %f\n", len_vmin);
      log_info("      Distance between end points = %f\n", e01);
    }
    if (e23 < t && e23 < len_vmax && (vcode == 0 || vcode == 1) && !uclosed) {
      log_info("\n*  Vmax edge end pts coincident but edge has length = %f\n", len_vmax);
      log_info("      Distance between end points = %f\n", e23);
    }
    if (e02 < t && e02 < len_umin && (ucode == 0 || ucode == 2) && !vclosed) {
      log_info("\n*  Umin edge end pts coincident but edge has length = %f\n", len_umin);
      log_info("      Distance between end points = %f\n", e02);
    }
    if (e13 < t && e13 < len_umax && (ucode == 0 || ucode == 1) && !vclosed) {
      log_info("\n*  Umax edge end pts coincident but edge has length = %f\n", len_umax);
      log_info("      Distance between end points = %f\n", e13);
    }
  }
  log_info("\n");
  // For other forms the knots were generated from the degree and pole count, not read from the
  // record, so they are not listed.
  if (s->form == 'n') {
    print_knots("U knots ", uk);
    print_knots(" \nV knots ", vk);
    log_info(" \n");
  }
  // A direction with a single patch has no neighbours to compare, so its section is left out.
  if (nu > 1) compare_patches(pc, nu, nv, true, t);
  if (nv > 1) compare_patches(pc, nu, nv, false, t);
  if (std::FILE* f = progress_stream()) std::fflush(f);
  return 0;
}
