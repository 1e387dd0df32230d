// Power-basis polynomials of B-spline spans for the list evaluators.
#include "geometry/eval/span_polynomials.h"

#include <algorithm>

#include "geometry/eval/bspline_basis.h"

namespace {

constexpr int UNSEEN = -1;
constexpr int SEEN_ONCE = -2;
constexpr int SEEN_TWICE = -3;

// Whether a span's polynomial is to be made now; advances its count.
bool ready(int& slot) {
  if (slot >= 0) return true;
  if (slot == UNSEEN) {
    slot = SEEN_ONCE;
    return false;
  }
  if (slot == SEEN_ONCE) {
    slot = SEEN_TWICE;
    return false;
  }
  return true;
}

// The expansion of direction data about the middle of stored span s: the
// middle, 1 / h, the span's ends, and the basis derivatives of every order
// at the middle scaled by h^k / k! (row k, p + 1 columns).
struct Expansion {
  double centre, inv_half, lo, hi;
  double scaled[(SPAN_POLYNOMIAL_DEGREE + 1) * (SPAN_POLYNOMIAL_DEGREE + 1)];
};

void expand(int p, const double* knots, int s, Expansion* e) {
  e->lo = knots[s + p - 1];
  e->hi = knots[s + p];
  e->centre = 0.5 * (e->lo + e->hi);
  const double half = 0.5 * (e->hi - e->lo);
  e->inv_half = 1.0 / half;
  // The span is one of the vector (the callers' contract): its 2p knots
  // are held.
  bspline_basis_derivatives(s + 2 * p, p, knots, e->centre, p, s, e->scaled);
  double factor = 1.0;
  for (int k = 1; k <= p; ++k) {
    factor *= half / k;
    for (int j = 0; j <= p; ++j) e->scaled[k * (p + 1) + j] *= factor;
  }
}

// A curve's span is expanded from its poles directly: the control points
// of each derivative curve (differences of the poles over knot widths),
// each derivative curve evaluated at the middle by de Boor's scheme, and
// the k-th derivative scaled by h^k / k!.  Every width divided by spans the
// span itself, so none is zero.
template <int DIM>
void expand_curve_span(int p, const double* P, const double* knots, int s, Span_polynomial* out) {
  constexpr int dim = DIM;
  const double* U = knots + s;  // the 2p knots around the span, U[p - 1] to U[p] the span
  out->lo = U[p - 1];
  out->hi = U[p];
  const double c = 0.5 * (out->lo + out->hi);
  const double half = 0.5 * (out->hi - out->lo);
  out->centre = c;
  out->inv_half = 1.0 / half;
  // Q holds the control points of the k-th derivative curve (p - k + 1 of
  // them); d is de Boor's scheme on a copy.
  double Q[(SPAN_POLYNOMIAL_DEGREE + 1) * 5], d[(SPAN_POLYNOMIAL_DEGREE + 1) * 5];
  std::copy(P, P + (p + 1) * dim, Q);
  double factor = 1.0;
  for (int k = 0; k <= p; ++k) {
    if (k > 0) {
      for (int j = 0; j <= p - k; ++j) {
        const double scale = (p - k + 1) / (U[j + p] - U[j + k - 1]);
        for (int e = 0; e < dim; ++e) Q[j * dim + e] = scale * (Q[(j + 1) * dim + e] - Q[j * dim + e]);
      }
      factor *= half / k;
    }
    // De Boor at the middle for the degree q = p - k piece over the knots
    // U[k] ... U[2p - 1 - k].
    const int q = p - k;
    const double* V = U + k;
    std::copy(Q, Q + (q + 1) * dim, d);
    for (int r = 1; r <= q; ++r) {
      for (int l = q; l >= r; --l) {
        const double a = (c - V[l - 1]) / (V[l + q - r] - V[l - 1]);
        for (int e = 0; e < dim; ++e) d[l * dim + e] = (1.0 - a) * d[(l - 1) * dim + e] + a * d[l * dim + e];
      }
    }
    for (int e = 0; e < dim; ++e) out->coef[k * dim + e] = factor * d[q * dim + e];
  }
}

}  // namespace

void make_span_polynomial(int p, int dim, const double* P, const double* knots, int s,
                          Span_polynomial* out) {
  switch (dim) {
    case 1:
      return expand_curve_span<1>(p, P, knots, s, out);
    case 2:
      return expand_curve_span<2>(p, P, knots, s, out);
    case 3:
      return expand_curve_span<3>(p, P, knots, s, out);
    case 4:
      return expand_curve_span<4>(p, P, knots, s, out);
    default:
      return expand_curve_span<5>(p, P, knots, s, out);
  }
}

Curve_span_polynomials::Curve_span_polynomials(int degree, bool rational, int pole_count,
                                               const GCO_POLE* poles, const double* knots)
    : p_(degree), dim_(rational ? 4 : 3), n_(pole_count), poles_(poles), knots_(knots) {
  if (p_ >= 1 && p_ <= SPAN_POLYNOMIAL_DEGREE && n_ > p_) slot_.assign(n_ - p_, UNSEEN);
}

int Curve_span_polynomials::build(int s) {
  double h[(SPAN_POLYNOMIAL_DEGREE + 1) * 4];
  for (int j = 0; j <= p_; ++j) {
    const double* pole = poles_[s + j];
    if (dim_ == 4) {
      for (int c = 0; c < 3; ++c) h[4 * j + c] = pole[3] * pole[c];
      h[4 * j + 3] = pole[3];
    } else {
      for (int c = 0; c < 3; ++c) h[3 * j + c] = pole[c];
    }
  }
  Span_polynomial made;
  make_span_polynomial(p_, dim_, h, knots_, s, &made);
  const int w = p_ + 1;
  const std::size_t at = pool_.size();
  pool_.resize(at + 4 + w * dim_);
  double* entry = pool_.data() + at;
  entry[0] = made.centre;
  entry[1] = made.inv_half;
  entry[2] = made.lo;
  entry[3] = made.hi;
  for (int i = 0; i < w * dim_; ++i) entry[4 + i] = made.coef[i];
  slot_[s] = static_cast<int>(at);
  return slot_[s];
}

int Curve_span_polynomials::reach(int s) {
  if (s < 0 || s >= static_cast<int>(slot_.size())) return -1;
  if (!ready(slot_[s])) return -1;
  return slot_[s] >= 0 ? slot_[s] : build(s);
}

void Curve_span_polynomials::eval(int handle, double t, int order, double* rows) const {
  const double* entry = pool_.data() + handle;
  const double x = (t - entry[0]) * entry[1];
  if (dim_ == 3) {
    span_rows<3>(entry + 4, p_, x, entry[1], order, rows);
  } else {
    span_rows<4>(entry + 4, p_, x, entry[1], order, rows);
  }
}

Surface_span_polynomials::Surface_span_polynomials(int degree_u, int degree_v, int ncols,
                                                   int nrows, bool rational,
                                                   const GCO_POLE* const* rows,
                                                   const double* uknots, const double* vknots)
    : p_(degree_u), q_(degree_v), ncols_(ncols), nrows_(nrows), dim_(rational ? 4 : 3),
      rows_(rows), uknots_(uknots), vknots_(vknots) {}

int Surface_span_polynomials::build(int us, int vs) {
  Expansion eu, ev;
  expand(p_, uknots_, us, &eu);
  expand(q_, vknots_, vs, &ev);
  const int wu = p_ + 1, wv = q_ + 1;
  const std::size_t at = pool_.size();
  pool_.resize(at + 8 + wu * wv * dim_);
  double* entry = pool_.data() + at;
  entry[0] = eu.centre;
  entry[1] = eu.inv_half;
  entry[2] = eu.lo;
  entry[3] = eu.hi;
  entry[4] = ev.centre;
  entry[5] = ev.inv_half;
  entry[6] = ev.lo;
  entry[7] = ev.hi;
  double* a = entry + 8;
  // First along u, row by row: r[j][k] = the u expansion k over the poles of
  // row vs + j from column us (homogeneous when rational); then across the
  // rows.
  double r[(SPAN_POLYNOMIAL_DEGREE + 1) * (SPAN_POLYNOMIAL_DEGREE + 1) * 4];
  for (int j = 0; j < wv; ++j) {
    const GCO_POLE* row = rows_[vs + j] + us;
    for (int k = 0; k < wu; ++k) {
      double sum[4] = {0.0, 0.0, 0.0, 0.0};
      for (int i = 0; i < wu; ++i) {
        const double b = eu.scaled[k * wu + i];
        const double w = dim_ == 4 ? row[i][3] : 1.0;
        for (int c = 0; c < 3; ++c) sum[c] += b * (w * row[i][c]);
        sum[3] += b * w;
      }
      for (int c = 0; c < dim_; ++c) r[(j * wu + k) * dim_ + c] = sum[c];
    }
  }
  for (int k = 0; k < wu; ++k) {
    for (int l = 0; l < wv; ++l) {
      for (int c = 0; c < dim_; ++c) {
        double sum = 0.0;
        for (int j = 0; j < wv; ++j) sum += ev.scaled[l * wv + j] * r[(j * wu + k) * dim_ + c];
        a[(k * wv + l) * dim_ + c] = sum;
      }
    }
  }
  return static_cast<int>(at);
}

int Surface_span_polynomials::reach(int us, int vs) {
  if (p_ < 1 || q_ < 1 || p_ > SPAN_POLYNOMIAL_DEGREE || q_ > SPAN_POLYNOMIAL_DEGREE || us < 0 ||
      vs < 0 || us >= ncols_ - p_ || vs >= nrows_ - q_)
    return -1;
  if (us == last_u_ && vs == last_v_) {
    ++run_;
  } else {
    last_u_ = us;
    last_v_ = vs;
    run_ = 1;
  }
  const std::size_t pairs = static_cast<std::size_t>(ncols_ - p_) * (nrows_ - q_);
  const std::size_t index = static_cast<std::size_t>(us) * (nrows_ - q_) + vs;
  if (tabled_ && slot_[index] >= 0) return slot_[index];
  if (!tabled_ && current_ >= 0 && current_u_ == us && current_v_ == vs) return current_;
  if (run_ < 3) return -1;
  // A table of every pair for nets of a usual size; beyond it only the
  // pair last made is kept.
  if (!tabled_ && pairs <= (1u << 16)) {
    slot_.assign(pairs, -1);
    tabled_ = true;
  }
  if (!tabled_) pool_.clear();
  current_ = build(us, vs);
  current_u_ = us;
  current_v_ = vs;
  if (tabled_) slot_[index] = current_;
  return current_;
}

namespace {

// The value, and with ORDER 1 d/du and d/dv, of a tensor polynomial (u power
// k, v power l at (k (q + 1) + l) DIM) at local (x, y), the derivatives with
// respect to the local parameters.
template <int DIM, int ORDER>
void tensor_rows(const double* a, int p, int q, double x, double y, double* rows) {
  // Along v for every u power: b_k(y) and its derivative.
  double v[DIM], dv[DIM], du[DIM];
  double bk[DIM], dbk[DIM];
  for (int c = 0; c < DIM; ++c) v[c] = dv[c] = du[c] = 0.0;
  for (int k = p; k >= 0; --k) {
    const double* ak = a + k * (q + 1) * DIM;
    for (int c = 0; c < DIM; ++c) {
      bk[c] = ak[q * DIM + c];
      dbk[c] = 0.0;
    }
    for (int l = q - 1; l >= 0; --l) {
      for (int c = 0; c < DIM; ++c) {
        if constexpr (ORDER >= 1) dbk[c] = dbk[c] * y + bk[c];
        bk[c] = bk[c] * y + ak[l * DIM + c];
      }
    }
    // Along u: Horner over the b_k.
    for (int c = 0; c < DIM; ++c) {
      if constexpr (ORDER >= 1) {
        du[c] = du[c] * x + v[c];
        dv[c] = dv[c] * x + dbk[c];
      }
      v[c] = v[c] * x + bk[c];
    }
  }
  for (int c = 0; c < DIM; ++c) {
    rows[c] = v[c];
    if constexpr (ORDER >= 1) {
      rows[DIM + c] = du[c];
      rows[2 * DIM + c] = dv[c];
    }
  }
}

}  // namespace

void Surface_span_polynomials::eval(int handle, double u, double v, int order,
                                    double* rows) const {
  const double* entry = pool_.data() + handle;
  const double x = (u - entry[0]) * entry[1], y = (v - entry[4]) * entry[5];
  const double* a = entry + 8;
  if (dim_ == 3) {
    if (order == 0) tensor_rows<3, 0>(a, p_, q_, x, y, rows);
    else tensor_rows<3, 1>(a, p_, q_, x, y, rows);
  } else {
    if (order == 0) tensor_rows<4, 0>(a, p_, q_, x, y, rows);
    else tensor_rows<4, 1>(a, p_, q_, x, y, rows);
  }
  if (order == 1) {
    for (int c = 0; c < dim_; ++c) {
      rows[dim_ + c] *= entry[1];
      rows[2 * dim_ + c] *= entry[5];
    }
  }
}
