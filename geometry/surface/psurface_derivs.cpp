// Psurface points with both first partial derivatives, over the B-spline
// basis of the model's knot convention.
#include <cmath>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/math/knots.h"
#include "geometry/eval/bspline_basis.h"
#include "geometry/surface/psurface_support.h"
#include "geometry/surface/surface_eval.h"
#include "runtime/core/progress.h"

bool psurface_knots(const PSURFACE* s, Psurface_knots& k) {
  if (!s || !s->rows || s->degree_u < 1 || s->degree_v < 1 || s->ncols < s->degree_u + 1 ||
      s->nrows < s->degree_v + 1)
    return false;
  // This convention has two knots fewer than the usual poles + degree + 1: 6 poles of degree 3
  // need 8 knots. The checks above ensure at least one full span.
  const int mu = s->ncols + s->degree_u - 1, mv = s->nrows + s->degree_v - 1;
  if (s->form == 'n') {
    if (!s->uknots || !s->vknots) return false;
    // The knots are copied, so k stays valid apart from the surface's own arrays.
    k.u.assign(s->uknots, s->uknots + mu);
    k.v.assign(s->vknots, s->vknots + mv);
    return true;
  }
  if (s->form != 's' && s->form != 'z') return false;
  k.u.resize(mu);
  k.v.resize(mv);
  make_uniform_knots(s->degree_u, mu, k.u.data());
  make_uniform_knots(s->degree_v, mv, k.v.data());
  return true;
}

int psurface_eval_with_knots(const double uv[2], const PSURFACE* s, const Psurface_knots& k,
                             double out[9], int* uspan, int* vspan) {
  const int p = s->degree_u, q = s->degree_v;
  double stack[4 * (BSPLINE_STACK_DEGREE + 1)];
  std::vector<double> heap;
  double* nu = stack;
  // One buffer holds p + 1 values and p + 1 derivatives for u, then the same for v. Degrees 3 and
  // 2 take 8 + 6 doubles, with nv starting at index 8.
  if (p > BSPLINE_STACK_DEGREE || q > BSPLINE_STACK_DEGREE) {
    heap.resize(2 * (p + 1) + 2 * (q + 1));
    nu = heap.data();
  }
  double* nv = nu + 2 * (p + 1);
  const int mu = static_cast<int>(k.u.size()), mv = static_cast<int>(k.v.size());
  const double u = uv[0], v = uv[1];
  int fu = uspan ? *uspan : -1, fv = vspan ? *vspan : -1;
  // The span is the index of the first pole used, so fu + p must stay within the row: with 6 poles
  // and degree 3, fu is at most 2.
  if (bspline_basis_values_hinted(mu, p, k.u.data(), u, 1, nu, &fu) != 0 || fu < 0 ||
      fu > s->ncols - p - 1) {
    log_error("  Failure to evaluate u basis values for u = %f, v = %f on nsurface\n", u, v);
    log_error("  u limits for surface are %f, %f\n", k.u.front(), k.u.back());
    return -1;
  }
  if (bspline_basis_values_hinted(mv, q, k.v.data(), v, 1, nv, &fv) != 0 || fv < 0 ||
      fv > s->nrows - q - 1) {
    log_error("  Failure to evaluate v basis values for v = %f, u= %f on nsurface\n", v, u);
    log_error("  v limits for surface are %f, %f\n", k.v.front(), k.v.back());
    return -1;
  }
  double A[3] = {0, 0, 0}, Au[3] = {0, 0, 0}, Av[3] = {0, 0, 0};
  double W = 0, Wu = 0, Wv = 0;
  const bool rational = s->rational != 0;
  for (int j = 0; j <= q; ++j) {
    const GCO_POLE* row = s->rows[fv + j];
    const double m = nv[j], dm = nv[q + 1 + j];
    for (int i = 0; i <= p; ++i) {
      const double* P = row[fu + i];
      const double w = rational ? P[3] : 1.0;
      // Poles are stored unweighted, so the weight enters here, and the sums are the numerator and
      // denominator of the rational form.
      const double b = nu[i] * m * w, bu1 = nu[p + 1 + i] * m * w, bv1 = nu[i] * dm * w;
      W += b, Wu += bu1, Wv += bv1;
      for (int c = 0; c < 3; ++c) {
        A[c] += b * P[c];
        Au[c] += bu1 * P[c];
        Av[c] += bv1 * P[c];
      }
    }
  }
  if (rational) {
    if (W == 0.0) return -1;
    for (int c = 0; c < 3; ++c) {
      const double S = A[c] / W;
      out[c] = S + s->origin[c];
      // This is the quotient rule with S already divided by W. The origin is added to the point
      // alone, since a shift leaves derivatives unchanged.
      out[3 + c] = (Au[c] - S * Wu) / W;
      out[6 + c] = (Av[c] - S * Wv) / W;
    }
  } else {
    for (int c = 0; c < 3; ++c) {
      out[c] = A[c] + s->origin[c];
      out[3 + c] = Au[c];
      out[6 + c] = Av[c];
    }
  }
  // Spans are written back only on success, so a failed evaluation leaves the caller's hints as
  // they were.
  if (uspan) *uspan = fu;
  if (vspan) *vspan = fv;
  return 0;
}

// The knots are rebuilt on each call; a loop over one surface can keep its Psurface_knots and call
// psurface_eval_with_knots directly, as Inversion does.
int eval_psurface_derivs(const double uv[2], const PSURFACE* s, double out[9], int* uspan,
                         int* vspan) {
  Psurface_knots k;
  if (!psurface_knots(s, k)) {
    log_error("  Unsupported surface\n");
    return -1;
  }
  return psurface_eval_with_knots(uv, s, k, out, uspan, vspan);
}
