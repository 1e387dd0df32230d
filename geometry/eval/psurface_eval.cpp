// Psurface evaluation: points and first partial derivatives over the two
// basis tables of a surface.
#include "geometry/eval/psurface_eval.h"

#include <cmath>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/eval/span_polynomials.h"
#include "math/knots.h"
#include "geometry/surface/psurface_support.h"
#include "geometry/surface/surface_eval.h"
#include "runtime/core/progress.h"

void wrap_closed_param(double t, double lo, double hi, double* out) {
  const double period = hi - lo;
  if (period < 1e-4) {
    *out = (lo + hi) / 2;
    return;
  }
  if (t < lo) {
    for (int i = 0; t < lo && i < 100000; ++i) t += period;
  } else if (t > hi) {
    for (int i = 0; t > hi && i < 100000; ++i) t -= period;
  }
  *out = t;
}

namespace {

// The knot vectors of a surface for one evaluation: the stored ones (form
// 'n') or uniform ones made here (forms 's' and 'z').
struct Surface_knots {
  const double* u = nullptr;
  const double* v = nullptr;
  int mu = 0, mv = 0;
  std::vector<double> made;

  bool load(const PSURFACE* s) {
    if (!s || !s->rows || s->degree_u < 1 || s->degree_v < 1 || s->ncols < s->degree_u + 1 ||
        s->nrows < s->degree_v + 1) {
      return false;
    }
    mu = s->ncols + s->degree_u - 1;
    mv = s->nrows + s->degree_v - 1;
    if (s->form == 'n') {
      u = s->uknots;
      v = s->vknots;
      return u && v;
    }
    if (s->form != 's' && s->form != 'z') return false;
    made.resize(mu + mv);
    make_uniform_knots(s->degree_u, mu, made.data());
    make_uniform_knots(s->degree_v, mv, made.data() + mu);
    u = made.data();
    v = made.data() + mu;
    return true;
  }
};

void report_u_failure(double u, double v, const double* ku, int mu) {
  log_error("  Failure to evaluate u basis values for u = %f, v = %f on nsurface\n", u, v);
  log_error("  u limits for surface are %f, %f\n", ku[0], ku[mu - 1]);
}

void report_v_failure(double u, double v, const double* kv, int mv) {
  log_error("  Failure to evaluate v basis values for v = %f, u= %f on nsurface\n", v, u);
  log_error("  v limits for surface are %f, %f\n", kv[0], kv[mv - 1]);
}

// The span search of one direction for a list of parameters, with the
// knot interval of the span last found: a parameter whose shifted value (as
// the search shifts it) lies in that interval, away from the end knots it
// could be snapped to, has that span without a search.
struct Direction_spans {
  int m, p, max_span;
  const double* k;
  double range, tol, unsnapped_lo, unsnapped_hi;
  int span = -1;
  double lo = 0.0, hi = -1.0;

  Direction_spans(int knot_count, int degree, const double* knots, int poles)
      : m(knot_count), p(degree), max_span(poles - degree - 1), k(knots),
        range(knots[knot_count - 1] - knots[0]), tol(1e-7 * range),
        unsnapped_lo(knots[0] + 0.001 * tol), unsnapped_hi(knots[knot_count - 1] - 0.001 * tol) {}

  // The span of t and the parameter its basis is taken at; *inside when
  // that lies within the span's knots.  False as the basis evaluation fails
  // (t twice the range or more outside the knots, no usable span).
  bool locate(double t, double* at, bool* inside) {
    const double g = t - 0.01 * tol;
    if (g >= lo && g < hi && t > unsnapped_lo && t < unsnapped_hi) {
      *at = t;
      *inside = true;
      return true;
    }
    if (!(k[0] - 2 * range < t && t < k[m - 1] + 2 * range) ||
        bspline_locate_span(m, p, k, t, &span, at) != 0 || span < 0 || span > max_span)
      return false;
    lo = k[span + p - 1];
    hi = k[span + p];
    *inside = *at >= lo && *at <= hi;
    if (!*inside) {
      lo = 0.0;
      hi = -1.0;
    }
    return true;
  }
};

// The sums over the (p + 1) x (q + 1) poles of the spans: the point and, with
// D1, both partial derivatives (nine doubles).  Bu and Bv are basis tables
// with a derivative row when D1 is set.  False, with the outputs not finite,
// where a rational net's weights sum to zero.
template <bool D1>
bool surface_sums(const PSURFACE* s, const double* Bu, int us, const double* Bv, int vs,
                  double* out) {
  const int p = s->degree_u, q = s->degree_v;
  const double* dBu = Bu + p + 1;
  const double* dBv = Bv + q + 1;
  double P[3] = {0, 0, 0}, Pu[3] = {0, 0, 0}, Pv[3] = {0, 0, 0};
  double W = 0, Wu = 0, Wv = 0;
  const bool rational = s->rational != 0;
  for (int j = 0; j <= q; ++j) {
    const GCO_POLE* row = s->rows[vs + j] + us;
    // The row's u sums first: one pass over its p + 1 poles.
    double r[4] = {0, 0, 0, 0}, ru[4] = {0, 0, 0, 0};
    for (int i = 0; i <= p; ++i) {
      const double* pole = row[i];
      const double w = rational ? pole[3] : 1.0;
      const double b = Bu[i] * w;
      r[0] += b * pole[0];
      r[1] += b * pole[1];
      r[2] += b * pole[2];
      r[3] += b;
      if constexpr (D1) {
        const double db = dBu[i] * w;
        ru[0] += db * pole[0];
        ru[1] += db * pole[1];
        ru[2] += db * pole[2];
        ru[3] += db;
      }
    }
    const double m = Bv[j];
    for (int c = 0; c < 3; ++c) P[c] += m * r[c];
    W += m * r[3];
    if constexpr (D1) {
      const double dm = dBv[j];
      for (int c = 0; c < 3; ++c) {
        Pu[c] += m * ru[c];
        Pv[c] += dm * r[c];
      }
      Wu += m * ru[3];
      Wv += dm * r[3];
    }
  }
  if (rational) {
    for (int c = 0; c < 3; ++c) {
      const double point = P[c] / W;
      out[c] = point;
      if constexpr (D1) {
        out[3 + c] = (Pu[c] - point * Wu) / W;
        out[6 + c] = (Pv[c] - point * Wv) / W;
      }
    }
  } else {
    for (int c = 0; c < 3; ++c) {
      out[c] = P[c];
      if constexpr (D1) {
        out[3 + c] = Pu[c];
        out[6 + c] = Pv[c];
      }
    }
  }
  for (int c = 0; c < 3; ++c) out[c] += s->origin[c];
  return !rational || W != 0.0;
}

// The shared loop of both list evaluators: D1 selects derivatives, `step`
// the relative move that recomputes a basis.  A parameter that moves by no
// more than the step keeps the one before it, whose span and (snapped)
// value stand.  A list of several pairs goes through the polynomials of the
// span pairs it keeps reaching; the others, through the bases of the two
// directions, each computed once per change.
template <bool D1>
int eval_pairs(PSURFACE* s, int count, const double* uv, double* out, double step) {
  Surface_knots k;
  if (!s || !k.load(s)) {
    log_error("  Unsupported surface\n");
    return -1;
  }
  if (count <= 0) return 0;
  const int p = s->degree_u, q = s->degree_v;
  const int rows = D1 ? 2 : 1;
  std::vector<double> basis(rows * (p + 1) + rows * (q + 1));
  double* Bu = basis.data();
  double* Bv = Bu + rows * (p + 1);
  const double umin = k.u[0], umax = k.u[k.mu - 1];
  const double vmin = k.v[0], vmax = k.v[k.mv - 1];
  const double urange = umax - umin, vrange = vmax - vmin;
  double last_u = umin - 1000, last_v = vmin - 1000;
  double u_at = 0.0, v_at = 0.0;  // the parameters the bases are taken at
  bool u_basis = false, v_basis = false;
  // Whether u_at and v_at lie within their spans (not on an extrapolated end).
  bool u_inside = false, v_inside = false;
  int us = -1, vs = -1;
  const int stride = D1 ? 9 : 3;
  const bool rational = s->rational != 0;
  Surface_span_polynomials spans(count >= 3 ? p : 0, q, s->ncols, s->nrows, rational, s->rows,
                                 k.u, k.v);
  int handle = -1, handle_u = -1, handle_v = -1;
  Direction_spans su(k.mu, p, k.u, s->ncols), sv(k.mv, q, k.v, s->nrows);
  for (int n = 0; n < count; ++n) {
    double u = uv[2 * n], v = uv[2 * n + 1];
    // A parameter that is no finite number has no span: it would never
    // count as moved below and keep the span of none.
    if (!std::isfinite(u)) {
      report_u_failure(u, v, k.u, k.mu);
      return -1;
    }
    if (!std::isfinite(v)) {
      report_v_failure(u, v, k.v, k.mv);
      return -1;
    }
    if (s->uclosed == 1) wrap_closed_param(u, umin, umax, &u);
    if (s->vclosed == 1) wrap_closed_param(v, vmin, vmax, &v);
    if (std::fabs(u - last_u) > urange * step) {
      if (!su.locate(u, &u_at, &u_inside)) {
        report_u_failure(u, v, k.u, k.mu);
        return -1;
      }
      us = su.span;
      last_u = u;
      u_basis = false;
    }
    if (std::fabs(v - last_v) > vrange * step) {
      if (!sv.locate(v, &v_at, &v_inside)) {
        report_v_failure(u, v, k.v, k.mv);
        return -1;
      }
      vs = sv.span;
      last_v = v;
      v_basis = false;
    }
    double* o = out + stride * n;
    if (u_inside && v_inside) {
      if (handle < 0 || us != handle_u || vs != handle_v) {
        handle = spans.reach(us, vs);
        handle_u = us;
        handle_v = vs;
      }
    } else {
      handle = -1;
    }
    if (handle >= 0) {
      double r[12];
      spans.eval(handle, u_at, v_at, D1 ? 1 : 0, r);
      if (rational) {
        const double W = r[3];
        for (int c = 0; c < 3; ++c) {
          const double point = r[c] / W;
          o[c] = point;
          if constexpr (D1) {
            o[3 + c] = (r[4 + c] - point * r[7]) / W;
            o[6 + c] = (r[8 + c] - point * r[11]) / W;
          }
        }
      } else {
        for (int c = 0; c < 3; ++c) {
          o[c] = r[c];
          if constexpr (D1) {
            o[3 + c] = r[3 + c];
            o[6 + c] = r[6 + c];
          }
        }
      }
      for (int c = 0; c < 3; ++c) o[c] += s->origin[c];
      continue;
    }
    if (!u_basis) {
      if (bspline_basis_derivatives(k.mu, p, k.u, u_at, rows - 1, us, Bu) != 0) return -1;
      u_basis = true;
    }
    if (!v_basis) {
      if (bspline_basis_derivatives(k.mv, q, k.v, v_at, rows - 1, vs, Bv) != 0) return -1;
      v_basis = true;
    }
    (void)surface_sums<D1>(s, Bu, us, Bv, vs, o);
  }
  return 0;
}

// One pair with its derivatives over the given knots, the parameters taken
// as they are.  The basis tables stay on the stack up to the usual degree.
int derivs_on_knots(const double uv[2], const PSURFACE* s, const double* ku, int mu,
                    const double* kv, int mv, double out[9], int* u_span, int* v_span) {
  const int p = s->degree_u, q = s->degree_v;
  double stack[4 * (BSPLINE_STACK_DEGREE + 1)];
  std::vector<double> heap;
  double* Bu = stack;
  if (p > BSPLINE_STACK_DEGREE || q > BSPLINE_STACK_DEGREE) {
    heap.resize(2 * (p + 1) + 2 * (q + 1));
    Bu = heap.data();
  }
  double* Bv = Bu + 2 * (p + 1);
  const double u = uv[0], v = uv[1];
  int us = u_span ? *u_span : -1, vs = v_span ? *v_span : -1;
  if (bspline_basis_values_hinted(mu, p, ku, u, 1, Bu, &us) != 0 || us < 0 ||
      us > s->ncols - p - 1) {
    report_u_failure(u, v, ku, mu);
    return -1;
  }
  if (bspline_basis_values_hinted(mv, q, kv, v, 1, Bv, &vs) != 0 || vs < 0 ||
      vs > s->nrows - q - 1) {
    report_v_failure(u, v, kv, mv);
    return -1;
  }
  if (!surface_sums<true>(s, Bu, us, Bv, vs, out)) return -1;
  if (u_span) *u_span = us;
  if (v_span) *v_span = vs;
  return 0;
}

}  // namespace

int eval_psurface_points(PSURFACE* s, int count, const double* uv, double* out) {
  return eval_pairs<true>(s, count, uv, out, 1e-7);
}

int eval_psurface_point(PSURFACE* s, int count, const double* uv, double* out) {
  return eval_pairs<false>(s, count, uv, out, 1e-9);
}

int eval_psurface_derivs(const double uv[2], const PSURFACE* s, double out[9], int* u_span,
                         int* v_span) {
  Surface_knots k;
  if (!s || !k.load(s)) {
    log_error("  Unsupported surface\n");
    return -1;
  }
  double w[2] = {uv[0], uv[1]};
  if (s->uclosed == 1) wrap_closed_param(w[0], k.u[0], k.u[k.mu - 1], &w[0]);
  if (s->vclosed == 1) wrap_closed_param(w[1], k.v[0], k.v[k.mv - 1], &w[1]);
  return derivs_on_knots(w, s, k.u, k.mu, k.v, k.mv, out, u_span, v_span);
}

bool psurface_knots(const PSURFACE* s, Psurface_knots& knots) {
  Surface_knots k;
  if (!k.load(s)) return false;
  knots.u.assign(k.u, k.u + k.mu);
  knots.v.assign(k.v, k.v + k.mv);
  return true;
}

int psurface_eval_with_knots(const double uv[2], const PSURFACE* s, const Psurface_knots& k,
                             double out[9], int* u_span, int* v_span) {
  return derivs_on_knots(uv, s, k.u.data(), static_cast<int>(k.u.size()), k.v.data(),
                         static_cast<int>(k.v.size()), out, u_span, v_span);
}
