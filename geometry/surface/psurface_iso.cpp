// Psurface iso curves, knot insertion and the iso-curve net.
#include "geometry/surface/psurface_iso.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/eval/pcurve_cache.h"
#include "geometry/surface/psurface_support.h"
#include "runtime/core/progress.h"

namespace {

// Direction 1 (fix u) works on the rows; direction 2 on the columns.
struct Iso_setup {
  bool fix_u;
  int deg_fixed, n_fixed, deg_run, n_run;
  const std::vector<double>* k_fixed;
  const std::vector<double>* k_run;
  short flag_word, closed;
};

// The pole of the grid at (fixed index, run index).
const double* grid_pole(const PSURFACE* s, bool fix_u, int fixed, int run) {
  return fix_u ? s->rows[run][fixed] : s->rows[fixed][run];
}

int iso_curve(const PSURFACE* s, int direction, double t, int normalised, bool explicit_form,
              PCURVE** out) {
  *out = nullptr;
  Psurface_knots k;
  if (!psurface_knots(s, k)) return -1;
  const bool fix_u = direction == 1;
  Iso_setup st{fix_u,
               fix_u ? s->degree_u : s->degree_v,
               fix_u ? s->ncols : s->nrows,
               fix_u ? s->degree_v : s->degree_u,
               fix_u ? s->nrows : s->ncols,
               fix_u ? &k.u : &k.v,
               fix_u ? &k.v : &k.u,
               fix_u ? s->uniform_v : s->uniform_u,
               fix_u ? s->vclosed : s->uclosed};
  const std::vector<double>& kf = *st.k_fixed;
  const double first = kf.front(), last = kf.back();
  if (normalised == 1) t = explicit_form ? first + t * (last - first) : t * last;
  const double e = (last - first) * 1e-7;
  const bool rational = s->rational != 0;
  std::vector<double> poles(4 * st.n_run);
  auto copy_end = [&](int fixed) {
    for (int r = 0; r < st.n_run; ++r) {
      const double* P = grid_pole(s, fix_u, fixed, r);
      for (int c = 0; c < 4; ++c) poles[4 * r + c] = P[c];
      if (!rational) poles[4 * r + 3] = 1;
    }
  };
  if (explicit_form && std::fabs(t - first) < e) {
    copy_end(0);
  } else if (explicit_form && std::fabs(t - last) < e) {
    copy_end(st.n_fixed - 1);
  } else {
    const int p = st.deg_fixed;
    std::vector<double> basis(p + 1);
    int span = 0;
    if (bspline_basis_values(static_cast<int>(kf.size()), p, kf.data(), t, 0, basis.data(),
                             &span) != 0) {
      const char* where = explicit_form ? "nsurface" : "bsurface";
      if (fix_u)
        log_error("Failure to evaluate u basis values for u = %f on %s\n", t, where);
      else
        log_error("Failure to evaluate v basis values for v = %f on %s\n", t, where);
      return -1;
    }
    for (int r = 0; r < st.n_run; ++r) {
      double A[3] = {0, 0, 0}, W = 0;
      for (int i = 0; i <= p; ++i) {
        const double* P = grid_pole(s, fix_u, span + i, r);
        const double w = rational ? P[3] : 1.0;
        W += basis[i] * w;
        for (int c = 0; c < 3; ++c) A[c] += basis[i] * w * P[c];
      }
      for (int c = 0; c < 3; ++c) poles[4 * r + c] = rational ? A[c] / W : A[c];
      poles[4 * r + 3] = rational ? W : 1.0;
    }
  }
  double origin[3] = {s->origin[0], s->origin[1], s->origin[2]};
  if (explicit_form) {
    const double f[3] = {poles[0], poles[1], poles[2]};
    for (int c = 0; c < 3; ++c) origin[c] += f[c];
    for (int r = 0; r < st.n_run; ++r)
      for (int c = 0; c < 3; ++c) poles[4 * r + c] -= f[c];
  }
  const std::vector<double>& kr = *st.k_run;
  const double extents[2] = {explicit_form ? kr.front() : 0.0, kr.back()};
  *out = create_pcurve(PCURVE_MODE_NURBS, static_cast<short>(st.deg_run),
                       static_cast<short>(st.n_run), poles.data(), kr.data(), origin, short(0),
                       extents, st.flag_word, static_cast<short>(s->rational), st.closed, short(0),
                       short(0));
  return *out ? 0 : -1;
}

// Knot insertion over an accessor of the grid: pole(along, across) gives
// the address of three doubles, weight(along, across) of one.
template <class Pole, class Weight, class Open>
int insert_into_grid(int* along, int across, int degree, double* k, int rational, double t,
                     int times, Pole pole, Weight weight, Open open) {
  const int p = degree;
  int n = *along;
  int lo = p - 1, hi = n - 1;
  while (lo < hi - 1) {
    const int mid = (lo + hi) / 2;
    if (t > k[mid]) lo = mid;
    else hi = mid;
  }
  const int s = hi;
  const double e = (k[n + p - 2] - k[0]) * 1e-7;
  auto scale = [&](int count, bool multiply) {
    for (int a = 0; a < count; ++a)
      for (int c = 0; c < across; ++c) {
        double* P = pole(a, c);
        const double w = *weight(a, c);
        for (int x = 0; x < 3; ++x) P[x] = multiply ? P[x] * w : P[x] / w;
      }
  };
  if (rational) scale(n, true);
  for (int r = 0; r < times; ++r) {
    open(s, n);
    const int m = n + p - 1;
    for (int j = m - 1; j >= s + p - 1; --j) k[j + 1] = k[j];
    for (int i = s; i >= s - p + 1 + r && i >= 1; --i) {
      const double d = k[i + p - 1] - k[i - 1];
      const double a = d < e ? 0 : (k[i + p - 1] - t) / d;
      for (int c = 0; c < across; ++c) {
        double* Pi = pole(i, c);
        const double* Pm = pole(i - 1, c);
        for (int x = 0; x < 3; ++x) Pi[x] = a * Pm[x] + (1 - a) * Pi[x];
        if (rational) *weight(i, c) = a * *weight(i - 1, c) + (1 - a) * *weight(i, c);
      }
      k[i + p - 1] = k[i + p - 2];
    }
    k[s] = t;
    ++n;
  }
  if (rational) scale(n, false);
  *along = n;
  return 0;
}

// The room after a direction's n parameters: a flag (1 when the boxes are
// there) and six doubles, low then high corner, for each of the n - 1
// strips.
std::size_t strip_box_room(std::size_t n) { return n > 1 ? 1 + 6 * (n - 1) : 1; }

// The boxes of the strips of the surface between neighbouring parameters
// of direction `direction` (1: u), over the whole range of the other
// parameter.  Each knot span's part of the surface is a Bezier patch in
// that direction whose control points (blossoms of the span's ends, in
// homogeneous form) hold it by the convex hull property; a strip's box
// takes in the boxes of the spans it overlaps, widened by 1e-10 of the
// net's largest coordinate against rounding.  A rational net holds the
// property for positive weights only, and the basis functions of a
// direction sum to one over its whole range only between clamped ends (in
// both directions): otherwise, or with knots that do not fit the counts,
// the flag stays 0.
void fill_strip_boxes(const PSURFACE* s, int direction, double* params, int n) {
  double* flag = params + n;
  *flag = 0;
  if (n < 2) return;
  Psurface_knots k;
  if (!psurface_knots(s, k)) return;
  const bool along_u = direction == 1;
  const int p = along_u ? s->degree_u : s->degree_v;
  const int count = along_u ? s->ncols : s->nrows, across = along_u ? s->nrows : s->ncols;
  const std::vector<double>& K = along_u ? k.u : k.v;
  const int m = static_cast<int>(K.size());
  if (m != count + p - 1 || p < 1) return;
  // Both directions: the other one's basis must sum to one over its range.
  auto clamped = [](const std::vector<double>& knots, int degree) {
    const int size = static_cast<int>(knots.size());
    for (int i = 1; i < degree; ++i)
      if (knots[i] != knots[0] || knots[size - 1 - i] != knots[size - 1]) return false;
    return true;
  };
  if (!clamped(k.u, s->degree_u) || !clamped(k.v, s->degree_v)) return;
  const bool rational = s->rational != 0;
  double largest = 0;
  for (int r = 0; r < s->nrows; ++r)
    for (int c = 0; c < s->ncols; ++c) {
      const double* pole = s->rows[r][c];
      if (rational && !(pole[3] > 0)) return;
      for (int x = 0; x < 3; ++x) largest = std::max(largest, std::fabs(pole[x] + s->origin[x]));
    }
  const double widen = 1e-10 * largest;
  auto pole_at = [&](int along, int line) { return along_u ? s->rows[line][along] : s->rows[along][line]; };
  // Span i runs from K[i] to K[i + 1]; poles i + 1 - p .. i + 1 act on it.
  std::vector<double> spans(6 * static_cast<std::size_t>(m), 0.0);
  std::vector<double> h(4 * static_cast<std::size_t>(p + 1)), d(h.size());
  for (int i = p - 1; i + 1 < count; ++i) {
    if (!(K[i] < K[i + 1])) continue;
    double* b = &spans[6 * i];
    for (int x = 0; x < 3; ++x) b[x] = HUGE_VAL, b[3 + x] = -HUGE_VAL;
    for (int line = 0; line < across; ++line) {
      for (int j = 0; j <= p; ++j) {
        const double* pole = pole_at(i + 1 - p + j, line);
        const double w = rational ? pole[3] : 1.0;
        for (int x = 0; x < 3; ++x) h[4 * j + x] = pole[x] * w;
        h[4 * j + 3] = w;
      }
      // Control point r: the blossom at p - r copies of the span's start
      // and r of its end, by de Boor's triangle.
      for (int r = 0; r <= p; ++r) {
        std::copy(h.begin(), h.end(), d.begin());
        for (int l = 1; l <= p; ++l) {
          const double t = l <= p - r ? K[i] : K[i + 1];
          for (int j = p; j >= l; --j) {
            const int q = i + 1 - p + j;
            const double lo = K[q - 1], hi = K[q + p - l];
            const double alpha = (t - lo) / (hi - lo);
            for (int x = 0; x < 4; ++x) d[4 * j + x] = (1 - alpha) * d[4 * (j - 1) + x] + alpha * d[4 * j + x];
          }
        }
        const double* Q = &d[4 * p];
        if (!(Q[3] > 0)) return;
        for (int x = 0; x < 3; ++x) {
          const double value = Q[x] / Q[3] + s->origin[x];
          b[x] = std::min(b[x], value);
          b[3 + x] = std::max(b[3 + x], value);
        }
      }
    }
  }
  double* boxes = flag + 1;
  for (int j = 0; j + 1 < n; ++j) {
    const double lo = params[j], hi = params[j + 1];
    double* b = boxes + 6 * j;
    for (int x = 0; x < 3; ++x) b[x] = HUGE_VAL, b[3 + x] = -HUGE_VAL;
    for (int i = p - 1; i + 1 < count; ++i) {
      if (!(K[i] < K[i + 1])) continue;
      const bool overlaps = lo < hi ? K[i] < hi && K[i + 1] > lo : K[i] <= lo && lo <= K[i + 1];
      if (!overlaps) continue;
      for (int x = 0; x < 3; ++x) {
        b[x] = std::min(b[x], spans[6 * i + x]);
        b[3 + x] = std::max(b[3 + x], spans[6 * i + 3 + x]);
      }
    }
    if (!(b[0] <= b[3])) return;
    for (int x = 0; x < 3; ++x) b[x] -= widen, b[3 + x] += widen;
  }
  *flag = 1;
}

}  // namespace

const double* psurface_iso_strip_boxes(const PSURFACE_CACHE* cache, int direction) {
  if (!cache) return nullptr;
  const int n = direction == 1 ? cache->nu_curves : cache->nv_curves;
  const double* params = direction == 1 ? cache->u_params : cache->v_params;
  if (!params || n < 2 || params[n] != 1) return nullptr;
  return params + n + 1;
}

int nsurface_iso_curve(const PSURFACE* s, int direction, double t, int normalised, PCURVE** out) {
  return iso_curve(s, direction, t, normalised, true, out);
}

int bsurface_iso_curve(const PSURFACE* s, int direction, double t, int normalised, PCURVE** out) {
  return iso_curve(s, direction, t, normalised, false, out);
}

int psurface_iso_curve(const PSURFACE* s, int direction, double t, int normalised, PCURVE** out) {
  if (!s) return -1;
  if (s->form == 'n') return nsurface_iso_curve(s, direction, t, normalised, out);
  if (s->form == 's' || s->form == 'z') return bsurface_iso_curve(s, direction, t, normalised, out);
  return -1;
}

int insert_knot(double* poles, int* along, int across, int degree, double* knots, int rational,
                double* weights, double t, int times) {
  // Row layout: row c holds its along poles contiguously; rows are spaced
  // by the final along count so that every row has room to grow.
  const int final_along = *along + times;
  // Spread the rows to their final stride first (from the last row down).
  for (int c = across - 1; c >= 1; --c)
    for (int a = *along - 1; a >= 0; --a) {
      for (int x = 0; x < 3; ++x) poles[3 * (c * final_along + a) + x] = poles[3 * (c * *along + a) + x];
      if (weights) weights[c * final_along + a] = weights[c * *along + a];
    }
  auto pole = [&](int a, int c) { return poles + 3 * (c * final_along + a); };
  auto weight = [&](int a, int c) { return weights + (c * final_along + a); };
  auto open = [&](int s, int n) {
    for (int c = 0; c < across; ++c)
      for (int a = n - 1; a >= s; --a) {
        for (int x = 0; x < 3; ++x) pole(a + 1, c)[x] = pole(a, c)[x];
        if (weights) *weight(a + 1, c) = *weight(a, c);
      }
  };
  return insert_into_grid(along, across, degree, knots, rational && weights, t, times, pole,
                          weight, open);
}

int insert_bspline_knot(double* poles, int* count, int degree, double* knots, int rational, double* weights,
                        int dimension, double t, int times) {
  if (dimension < 1 || dimension > 3 || !count || *count < 0 || times < 0) return -1;
  if (dimension == 3) return insert_knot(poles, count, 1, degree, knots, rational, weights, t, times);
  // Fewer coordinates: inserted as points with the missing ones 0.
  std::vector<double> xyz(3 * static_cast<std::size_t>(*count + times), 0.0);
  for (int i = 0; i < *count; ++i)
    for (int x = 0; x < dimension; ++x) xyz[3 * i + x] = poles[dimension * i + x];
  const int r = insert_knot(xyz.data(), count, 1, degree, knots, rational, weights, t, times);
  for (int i = 0; i < *count; ++i)
    for (int x = 0; x < dimension; ++x) poles[dimension * i + x] = xyz[3 * i + x];
  return r;
}

int insert_knot_in_blocks(double* poles, int across, int* along, int degree, double* knots,
                          int rational, double* weights, double t, int times) {
  auto pole = [&](int a, int c) { return poles + 3 * (a * across + c); };
  auto weight = [&](int a, int c) { return weights + (a * across + c); };
  auto open = [&](int s, int n) {
    for (int a = n - 1; a >= s; --a)
      for (int c = 0; c < across; ++c) {
        for (int x = 0; x < 3; ++x) pole(a + 1, c)[x] = pole(a, c)[x];
        if (weights) *weight(a + 1, c) = *weight(a, c);
      }
  };
  return insert_into_grid(along, across, degree, knots, rational && weights, t, times, pole,
                          weight, open);
}

int insert_knot_v(double* poles, int ncols, int* nrows, int degree, double* vknots, int rational,
                  double* weights, double t, int times) {
  return insert_knot_in_blocks(poles, ncols, nrows, degree, vknots, rational, weights, t, times);
}

int build_psurface_iso_cache(PSURFACE* s) {
  if (!s) return -1;
  free_psurface_cache(&s->cache);
  auto* c = static_cast<PSURFACE_CACHE*>(gco_calloc(1, sizeof(PSURFACE_CACHE)));
  if (!c) return -1;
  s->cache = c;
  auto fail = [&] {
    free_psurface_cache(&s->cache);
    return -1;
  };
  if (s->form == 'n') {
    knot_multiplicities(s->uknots, s->ncols + s->degree_u - 1, &c->nu_knots, &c->u_knot_values,
                        &c->u_knot_mults);
    knot_multiplicities(s->vknots, s->nrows + s->degree_v - 1, &c->nv_knots, &c->v_knot_values,
                        &c->v_knot_mults);
  } else {
    uniform_knot_multiplicities(s->degree_u, s->ncols, &c->nu_knots, &c->u_knot_values,
                                &c->u_knot_mults);
    uniform_knot_multiplicities(s->degree_v, s->nrows, &c->nv_knots, &c->v_knot_values,
                                &c->v_knot_mults);
  }
  if (c->nu_knots < 2 || c->nv_knots < 2) return fail();
  int fu = 1, fv = 1;
  if (s->rational == 1 || (c->nu_knots == 2 && s->degree_u > 3) ||
      (c->nv_knots == 2 && s->degree_v > 3)) {
    fv = c->nv_knots < 5 ? 2 : 1;
    fu = c->nu_knots > 4 ? 1 : 2;
  }
  // Sample parameters: the distinct knots pulled in at both ends, with
  // midpoints when doubled.
  auto samples = [](const double* k, int n, int f) {
    std::vector<double> v(k, k + n);
    v.front() = 0.999 * k[0] + 0.001 * k[1];
    v.back() = 0.999 * k[n - 1] + 0.001 * k[n - 2];
    if (f == 2) {
      std::vector<double> d;
      for (int i = 0; i < n; ++i) {
        d.push_back(v[i]);
        if (i + 1 < n) d.push_back((v[i] + v[i + 1]) / 2);
      }
      v = d;
    }
    return v;
  };
  const std::vector<double> us = samples(c->u_knot_values, c->nu_knots, fu);
  const std::vector<double> vs = samples(c->v_knot_values, c->nv_knots, fv);
  c->nu_curves = static_cast<int>(us.size());
  c->nv_curves = static_cast<int>(vs.size());
  // Each parameter array carries the strip boxes of its direction after
  // the parameters (see psurface_iso_strip_boxes), so that they live and die
  // with the net.
  c->u_params = static_cast<double*>(gco_calloc(us.size() + strip_box_room(us.size()), sizeof(double)));
  c->v_params = static_cast<double*>(gco_calloc(vs.size() + strip_box_room(vs.size()), sizeof(double)));
  c->u_curves = static_cast<PCURVE**>(gco_calloc(us.size(), sizeof(PCURVE*)));
  c->v_curves = static_cast<PCURVE**>(gco_calloc(vs.size(), sizeof(PCURVE*)));
  if (!c->u_params || !c->v_params || !c->u_curves || !c->v_curves) return fail();
  std::copy(us.begin(), us.end(), c->u_params);
  std::copy(vs.begin(), vs.end(), c->v_params);
  fill_strip_boxes(s, 1, c->u_params, c->nu_curves);
  fill_strip_boxes(s, 2, c->v_params, c->nv_curves);
  auto step_of = [](int count, int f) {
    if (count < 5 || f == 2) return 1;
    if (count <= 9) return 2;
    if (count < 20) return 3;
    return 4;
  };
  int ustep = step_of(c->nu_curves, fu), vstep = step_of(c->nv_curves, fv);
  const int ustep0 = ustep, vstep0 = vstep;
  // A curve whose evaluation cache holds more samples than it has distinct
  // knots asks for every curve of the other direction.
  auto make = [&](int direction, int index) {
    PCURVE** slot = direction == 1 ? &c->u_curves[index] : &c->v_curves[index];
    const double t = direction == 1 ? c->u_params[index] : c->v_params[index];
    if (nsurface_iso_curve(s, direction, t, 0, slot) != 0) return -1;
    PCURVE* curve = *slot;
    if (build_pcurve_cache(curve) == 0 && curve->cache &&
        curve->cache->nsamples > curve->cache->nknots) {
      if (direction == 1) vstep = 1;
      else ustep = 1;
    }
    return 0;
  };
  // Curves at indices 0, step, 2 step, ... below the last, and the last.
  for (int i = 0; i < c->nu_curves - 1; i += ustep0)
    if (make(1, i) != 0) return fail();
  if (make(1, c->nu_curves - 1) != 0) return fail();
  const int vstep_used = vstep;
  for (int i = 0; i < c->nv_curves - 1; i += vstep_used)
    if (make(2, i) != 0) return fail();
  if (make(2, c->nv_curves - 1) != 0) return fail();
  // The curves skipped so far, when the other direction asked for them.
  if (ustep0 > 1 && ustep == 1)
    for (int i = 1; i < c->nu_curves - 1; ++i)
      if (!c->u_curves[i]) make(1, i);
  if (vstep_used > 1 && vstep == 1)
    for (int i = 1; i < c->nv_curves - 1; ++i)
      if (!c->v_curves[i]) make(2, i);
  (void)vstep0;
  return 0;
}
