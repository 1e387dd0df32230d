// The transient curves of the NX Open layer and its evaluators: lines,
// arcs, conics and rational B-splines evaluated with their first two
// derivatives, and the closest point by sampling and Newton steps.
#include <algorithm>
#include <cmath>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/core/nx_geometry_eval.h"

namespace {

// The nonzero basis functions of degree p at t in the span and their
// first n derivatives: ders[k][j] for function span - p + j.
void basis_derivatives(const std::vector<double>& U, int span, int p, double t, int n, double ders[3][25]) {
  // The arrays hold degrees up to 24 and ders has rows up to the second derivative, so p and n
  // must stay within both.
  double ndu[25][25], left[25], right[25];
  // The upper triangle of ndu collects basis values, ndu[r][j] being function r of degree j, and
  // the lower one the knot differences they are divided by, which the derivatives use again. With
  // knots 0 0 1 1, p = 1, span = 1 and t = 0.25, left[1] is 0.25 and right[1] is 0.75, so the two
  // values are 0.75 and 0.25.
  ndu[0][0] = 1;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - U[span + 1 - j];
    right[j] = U[span + j] - t;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];
      const double temp = ndu[r][j - 1] / ndu[j][r];
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  for (int j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];
  // Order k needs only the coefficients of order k - 1, so two rows suffice: s1 is the previous
  // row, s2 the one being filled, and they swap after each order.
  double a[2][25];
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    a[0][0] = 1;
    for (int k = 1; k <= n; ++k) {
      double d = 0;
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
        d = a[s2][0] * ndu[rk][pk];
      }
      // The bounds drop terms whose lower-degree function lies outside the triangle. For p = 2, r
      // = 0 and k = 2 they are 2 and 1, so the loop is empty and only the term after it counts.
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
        d += a[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
        d += a[s2][k] * ndu[r][pk];
      }
      ders[k][r] = d;
      std::swap(s1, s2);
    }
  }
  // The sums above lack the factor p(p-1)...; for p = 3 the first derivatives are multiplied by 3
  // and the second by 6.
  int factor = p;
  for (int k = 1; k <= n; ++k) {
    for (int j = 0; j <= p; ++j) ders[k][j] *= factor;
    factor *= p - k;
  }
}

void spline_eval(const Nx_curve& c, double t, int n, double point[3], double* derivatives) {
  // A pole is four numbers: the coordinates already multiplied by the weight, then the weight
  // itself.
  const int p = c.order - 1, count = static_cast<int>(c.poles.size() / 4);
  t = std::clamp(t, c.knots[p], c.knots[count]);
  // The search passes over spans of zero length, which would make the knot differences in
  // basis_derivatives zero. It stops at count - 1, so the end parameter is evaluated in the last
  // span rather than beyond it.
  int span = p;
  while (span < count - 1 && c.knots[span + 1] <= t) ++span;
  // Derivatives of the homogeneous curve above its degree are zero, and their rows in A simply
  // stay zero. The quotient below can still give a nonzero second derivative when the weights
  // differ.
  const int m = std::min(n, p);
  double ders[3][25] = {};
  basis_derivatives(c.knots, span, p, t, m, ders);
  double A[3][4] = {};
  for (int k = 0; k <= m; ++k)
    for (int j = 0; j <= p; ++j)
      for (int q = 0; q < 4; ++q) A[k][q] += ders[k][j] * c.poles[4 * (span - p + j) + q];
  double C[3][3] = {};
  for (int q = 0; q < 3; ++q) {
    // The quotient rule, solved order by order: each row uses the rows of C before it, so the
    // order of these lines matters.
    C[0][q] = A[0][q] / A[0][3];
    C[1][q] = (A[1][q] - A[1][3] * C[0][q]) / A[0][3];
    C[2][q] = (A[2][q] - 2 * A[1][3] * C[1][q] - A[2][3] * C[0][q]) / A[0][3];
  }
  std::copy_n(C[0], 3, point);
  for (int k = 1; k <= n; ++k) std::copy_n(C[k], 3, derivatives + 3 * (k - 1));
}

// Point and derivatives of c + a(t) u + b(t) v in the plane of the matrix
// turned by the angle, from the values of a and b and their derivatives.
void planar(const Nx_curve& c, const double* centre, double angle, const double a[3], const double b[3], int n,
            double point[3], double* derivatives) {
  const double ca = std::cos(angle), sa = std::sin(angle);
  double u[3], v[3];
  for (int q = 0; q < 3; ++q) {
    u[q] = ca * c.matrix[q] + sa * c.matrix[3 + q];
    v[q] = -sa * c.matrix[q] + ca * c.matrix[3 + q];
  }
  for (int q = 0; q < 3; ++q) point[q] = centre[q] + a[0] * u[q] + b[0] * v[q];
  for (int k = 1; k <= n; ++k)
    for (int q = 0; q < 3; ++q) derivatives[3 * (k - 1) + q] = a[k] * u[q] + b[k] * v[q];
}

}  // namespace

// Fills c from the stored object and returns 0 or a status; local must name an object in the
// store. The positions in values set here are the ones nx_curve_eval reads. A line gets no limits
// here and keeps those of a fresh Nx_curve.
int nx_curve_of(const Nx_part& part, int local, Nx_curve& c) {
  const Store_object& o = *store_find(part.store, local);
  c = Nx_curve{};
  c.kind = o.type;
  auto matrix_of = [&](int link) {
    const auto& m = store_find(part.store, link)->properties[nx_p_first].reals;
    std::copy(m.begin(), m.end(), c.matrix);
  };
  switch (o.type) {
    case nx_line:
      c.values = o.properties[nx_p_first].reals;
      return 0;
    case nx_arc:
      matrix_of(o.properties[nx_p_first].ints[0]);
      c.values = o.properties[3].reals;
      c.limits[0] = c.values[0];
      c.limits[1] = c.values[1];
      return 0;
    case nx_conic:
      matrix_of(o.properties[nx_p_first].ints[0]);
      c.subtype = o.properties[3].ints[0];
      c.values = o.properties[4].reals;
      c.limits[0] = c.values[4];
      c.limits[1] = c.values[5];
      return 0;
    case nx_spline:
      c.order = o.properties[nx_p_first].ints[0];
      c.knots = o.properties[3].reals;
      c.poles = o.properties[4].reals;
      c.limits[0] = o.properties[5].reals[0];
      c.limits[1] = o.properties[5].reals[1];
      return 0;
    case nx_edge: return nx_edge_curve(part, local, c);
    default: return UF_ERR_WRONG_CLASS;
  }
}

// The parameter is not checked here, only clamped for splines. n is at most 2, and derivatives may
// be null when n is 0; otherwise it receives three numbers per order, the first derivative first.
void nx_curve_eval(const Nx_curve& c, double t, int n, double point[3], double* derivatives) {
  const double* v = c.values.data();
  switch (c.kind) {
    case nx_line:
      for (int q = 0; q < 3; ++q) {
        point[q] = v[q] + t * (v[3 + q] - v[q]);
        if (n >= 1) derivatives[q] = v[3 + q] - v[q];
        if (n >= 2) derivatives[3 + q] = 0;
      }
      return;
    case nx_arc: {
      // An arc's values are its two limits, the centre from v[2] and the radius at v[5]; t is in
      // radians from the first row of the matrix.
      const double r = v[5];
      const double a[3] = {r * std::cos(t), -r * std::sin(t), -r * std::cos(t)};
      const double b[3] = {r * std::sin(t), r * std::cos(t), -r * std::sin(t)};
      planar(c, v + 2, 0, a, b, n, point, derivatives);
      return;
    }
    case nx_conic: {
      // A conic's values are the centre, the turning angle at v[3], the limits at v[4] and v[5],
      // then k1 and k2.
      const double k1 = v[6], k2 = v[7];
      double a[3], b[3];
      if (c.subtype == UF_conic_ellipse_subtype) {
        a[0] = k1 * std::cos(t), a[1] = -k1 * std::sin(t), a[2] = -k1 * std::cos(t);
        b[0] = k2 * std::sin(t), b[1] = k2 * std::cos(t), b[2] = -k2 * std::sin(t);
      } else if (c.subtype == UF_conic_parabola_subtype) {
        // The parameter is the offset along the second axis: k1 = 1 and t = 2 give a = 1 with
        // derivatives 1 and 0.5.
        a[0] = t * t / (4 * k1), a[1] = t / (2 * k1), a[2] = 1 / (2 * k1);
        b[0] = t, b[1] = 1, b[2] = 0;
      } else {
        const double ch = std::cosh(t), sh = std::sinh(t);
        a[0] = k1 * ch, a[1] = k1 * sh, a[2] = k1 * ch;
        b[0] = k2 * sh, b[1] = k2 * ch, b[2] = k2 * sh;
      }
      planar(c, v, v[3], a, b, n, point, derivatives);
      return;
    }
    default: spline_eval(c, t, n, point, derivatives);
  }
}

// Sampling picks the valley and Newton refines within it, so the result is the closest point only
// as far as the samples separate the valleys. Both ends are sampled, and on a tie the lower
// parameter stays.
void nx_curve_closest(const Nx_curve& c, const double target[3], double& best_t, double closest[3]) {
  const double a = c.limits[0], b = c.limits[1];
  auto distance2 = [&](double t) {
    double p[3];
    nx_curve_eval(c, t, 0, p, nullptr);
    return (p[0] - target[0]) * (p[0] - target[0]) + (p[1] - target[1]) * (p[1] - target[1]) +
           (p[2] - target[2]) * (p[2] - target[2]);
  };
  // Splines get more samples with more poles, as they can bend more often: 5 poles give 80 steps.
  const int samples = c.kind == nx_spline ? 16 * static_cast<int>(c.poles.size() / 4) : 64;
  best_t = a;
  double best = distance2(a);
  for (int k = 1; k <= samples; ++k) {
    const double t = a + (b - a) * k / samples;
    const double d = distance2(t);
    if (d < best) best = d, best_t = t;
  }
  double t = best_t;
  for (int step = 0; step < 50; ++step) {
    double p[3], d[6];
    nx_curve_eval(c, t, 2, p, d);
    // f is half the derivative of the squared distance and df is the derivative of f. On a line
    // from (0,0,0) to (2,0,0) with target (1,3,0), t = 0.25 gives f = -1 and df = 4, so the next t
    // is 0.5.
    double f = 0, df = 0;
    for (int q = 0; q < 3; ++q) {
      f += (p[q] - target[q]) * d[q];
      df += d[q] * d[q] + (p[q] - target[q]) * d[3 + q];
    }
    // Without positive curvature the step would head for a maximum or divide by zero; the negated
    // test also stops on NaN.
    if (!(df > 0)) break;
    const double next = std::clamp(t - f / df, a, b);
    if (std::fabs(next - t) <= 1e-15 * std::max(1.0, std::fabs(t))) {
      t = next;
      break;
    }
    t = next;
  }
  // The refined parameter is taken only when it is no farther than the best sample, so a Newton
  // run that strays cannot worsen the answer.
  if (distance2(t) <= best) best_t = t;
  nx_curve_eval(c, best_t, 0, closest, nullptr);
}

// The evaluator owns the curve built here, and later calls read that curve without looking up the
// tag again.
int UF_EVAL_initialize(tag_t curve, UF_EVAL_p_t* evaluator) {
  if (int s = nx_enter("UF_EVAL_initialize")) return s;
  if (!evaluator) return UF_ERR_NULL_ARGUMENT;
  *evaluator = nullptr;
  Nx_part* part;
  int local;
  if (int s = nx_find(curve, part, local)) return s;
  Nx_curve c;
  if (int s = nx_curve_of(*part, local, c)) return s;
  *evaluator = new UF_EVAL_s{std::move(c)};
  // The other UF_EVAL calls accept only handles in this set, and look there before they follow the
  // pointer.
  nx_session().evaluators.insert(*evaluator);
  return 0;
}

int UF_EVAL_ask_limits(UF_EVAL_p_t evaluator, double limits[2]) {
  if (int s = nx_enter("UF_EVAL_ask_limits")) return s;
  if (!limits) return UF_ERR_NULL_ARGUMENT;
  if (!nx_session().evaluators.count(evaluator)) return UF_ERR_BAD_VALUE;
  limits[0] = evaluator->curve.limits[0];
  limits[1] = evaluator->curve.limits[1];
  return 0;
}

int UF_EVAL_evaluate(UF_EVAL_p_t evaluator, int n_derivatives, double parameter, double point[3],
                     double derivatives[]) {
  if (int s = nx_enter("UF_EVAL_evaluate")) return s;
  if (!point || (n_derivatives > 0 && !derivatives)) return UF_ERR_NULL_ARGUMENT;
  if (!nx_session().evaluators.count(evaluator)) return UF_ERR_BAD_VALUE;
  const Nx_curve& c = evaluator->curve;
  if (n_derivatives < 0 || n_derivatives > 2 || !std::isfinite(parameter)) return UF_ERR_BAD_VALUE;
  const double span = c.limits[1] - c.limits[0];
  // Rounding just past an end is forgiven and then clamped. With limits 0 and 2 the margin is
  // 2e-9, so 2.000000001 is evaluated at 2 and 2.1 is refused.
  if (parameter < c.limits[0] - 1e-9 * span || parameter > c.limits[1] + 1e-9 * span) return UF_ERR_BAD_VALUE;
  nx_curve_eval(c, std::clamp(parameter, c.limits[0], c.limits[1]), n_derivatives, point, derivatives);
  return 0;
}

int UF_EVAL_evaluate_closest_point(UF_EVAL_p_t evaluator, const double point[3], double* parameter,
                                   double closest[3]) {
  if (int s = nx_enter("UF_EVAL_evaluate_closest_point")) return s;
  if (!point || !parameter || !closest) return UF_ERR_NULL_ARGUMENT;
  if (!nx_session().evaluators.count(evaluator)) return UF_ERR_BAD_VALUE;
  if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) return UF_ERR_BAD_VALUE;
  nx_curve_closest(evaluator->curve, point, *parameter, closest);
  return 0;
}

int UF_EVAL_free(UF_EVAL_p_t evaluator) {
  if (int s = nx_enter("UF_EVAL_free")) return s;
  // Erasing first means a handle that is not registered gets a status and does not reach the
  // delete.
  if (!nx_session().evaluators.erase(evaluator)) return UF_ERR_BAD_VALUE;
  delete evaluator;
  return 0;
}
