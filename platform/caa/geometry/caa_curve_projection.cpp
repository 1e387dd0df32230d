// The projection of a factory's curve onto one of its surfaces.
#include "platform/caa/geometry/caa_curve_projection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/caa/core/caa_system.h"

namespace {

constexpr const char* routine = "CATProjectionCrvSur::Run";

// An object (of a live tag) of the factory's document.
bool of_factory(const CATICGMObject* object, const CATGeoFactory* factory) {
  const Caa_ref& a = object->ref();
  const Caa_ref& b = factory->ref();
  return a.session == b.session && a.document == b.document && a.tag != 0;
}

// The foot of p on the surface from the start (u, v): Gauss-Newton steps
// on |S(u, v) - p|^2.  False when the surface cannot be evaluated or the
// steps do not settle.
bool foot_of(CATSurface* surface, const CATMathPoint& p, double uv[2], double* distance) {
  for (int i = 0; i < 100; ++i) {
    CATSurEvalLocal e;
    if (FAILED(surface->Eval(CATSurParam(uv[0], uv[1]), e))) return false;
    const CATMathVector r = p - e.point;
    const double a = e.du * e.du, b = e.du * e.dv, c = e.dv * e.dv;
    const double f = e.du * r, g = e.dv * r;
    const double det = a * c - b * b;
    if (!(std::fabs(det) > 1e-300)) return false;
    const double du = (c * f - b * g) / det, dv = (a * g - b * f) / det;
    uv[0] += du, uv[1] += dv;
    const double step = std::sqrt(a * du * du + 2 * b * du * dv + c * dv * dv);
    if (step <= 1e-12 * std::max(1.0, r.Norm() + 1)) {
      CATMathPoint at;
      if (FAILED(surface->EvalPoint(CATSurParam(uv[0], uv[1]), at))) return false;
      *distance = at.DistanceTo(p);
      return std::isfinite(*distance);
    }
  }
  return false;
}

// The start of the first foot: the nearest of a grid over finite limits.
void first_start(CATSurface* surface, const CATSurLimits& box, const CATMathPoint& p, double uv[2]) {
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  box.GetExtremities(u0, v0, u1, v1);
  uv[0] = uv[1] = 0;
  if (!(u1 - u0 < 1e6) || !(v1 - v0 < 1e6)) return;
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= 16; ++i)
    for (int j = 0; j <= 16; ++j) {
      const double u = u0 + (u1 - u0) * i / 16, v = v0 + (v1 - v0) * j / 16;
      CATSurEvalLocal e;
      if (FAILED(surface->Eval(CATSurParam(u, v), e))) continue;
      // A singular point (a cone's apex) gives the steps no direction.
      if (!((e.du ^ e.dv).Norm() > 1e-12)) continue;
      if (const double d = e.point.SquareDistanceTo(p); d < best) best = d, uv[0] = u, uv[1] = v;
    }
}

// Which parameter of the surface at (u, v) moves no point: 1 for u (a
// sphere's longitude at a pole), 2 for v, 0 for neither.
int collapsed_parameter(CATSurface* surface, const double uv[2]) {
  CATSurEvalLocal e;
  if (FAILED(surface->Eval(CATSurParam(uv[0], uv[1]), e))) return 0;
  const double du = e.du.Norm(), dv = e.dv.Norm();
  if (du <= 1e-8 * dv) return 1;
  if (dv <= 1e-8 * du) return 2;
  return 0;
}

// A foot on a limit of a direction in which the surface is closed (its
// points there those of the other limit) is as much a foot at the other
// limit.  When the foot of the curve's next point `ahead`, sought from
// it, lies past that limit where the surface does not run on as itself
// (a spline surface runs on only as its end polynomials, off itself; a
// cylinder's angle runs on round it), the foot at the other limit is
// taken if the next foot from there lies within the limits: a curve that
// starts on such a seam runs on into the surface.  Else the foot is kept.
void start_inside(CATSurface* surface, const CATSurLimits& box, double resolution, const CATMathPoint& p,
                  const CATMathPoint& ahead, double uv[2], double* distance) {
  double low[2] = {0, 0}, high[2] = {0, 0};
  box.GetExtremities(low[0], low[1], high[0], high[1]);
  // The side of the limits in direction k the next foot from `from` lies
  // on (1 past the high limit, -1 below the low one, 0 within), its
  // parameters in `at`; false when it is not found.
  const auto next_foot = [&](const double from[2], int k, double at[2], int* beyond) {
    double d = 0;
    at[0] = from[0], at[1] = from[1];
    if (!foot_of(surface, ahead, at, &d)) return false;
    const double slack = 1e-9 * (high[k] - low[k]);
    *beyond = at[k] > high[k] + slack ? 1 : at[k] < low[k] - slack ? -1 : 0;
    return true;
  };
  // The surface's points at `at` and `shift` from it in direction k lie
  // within `within` of each other.
  const auto alike = [&](const double at[2], int k, double shift, double within) {
    double moved[2] = {at[0], at[1]};
    moved[k] += shift;
    CATMathPoint a, b;
    return SUCCEEDED(surface->EvalPoint(CATSurParam(at[0], at[1]), a)) &&
           SUCCEEDED(surface->EvalPoint(CATSurParam(moved[0], moved[1]), b)) && a.DistanceTo(b) <= within;
  };
  for (int k = 0; k < 2; ++k) {
    const double span = high[k] - low[k];
    if (!(span > 0 && span < 1e6)) continue;
    double at[2];
    int beyond = 0;
    if (!next_foot(uv, k, at, &beyond) || beyond == 0) continue;
    const double shift = -beyond * span;
    if (!alike(uv, k, shift, resolution) || alike(at, k, shift, resolution * 1e-6)) continue;
    double moved[2] = {uv[0], uv[1]}, d = 0;
    moved[k] += shift;
    int again = 0;
    if (!foot_of(surface, p, moved, &d) || !next_foot(moved, k, at, &again) || again != 0) continue;
    uv[0] = moved[0], uv[1] = moved[1];
    *distance = d;
  }
}


// The derivative at nodes[0] of the polynomial through the first m
// (up to 4) of the values: an end slope of the curve through the feet
// good to the cube of the steps.
double end_slope(const double* nodes, const double* values, int m) {
  double slope = 0;
  for (int j = 0; j < m; ++j) {
    double w = 0;
    if (j == 0) {
      for (int k = 1; k < m; ++k) w += 1 / (nodes[0] - nodes[k]);
    } else {
      w = 1;
      for (int k = 0; k < m; ++k) {
        if (k != j) w /= nodes[j] - nodes[k];
        if (k != 0 && k != j) w *= nodes[0] - nodes[k];
      }
    }
    slope += w * values[j];
  }
  return slope;
}

// The cubic B-spline basis functions that are not zero at t in the span
// [knots[span], knots[span + 1]).
void cubic_basis(const std::vector<double>& knots, std::size_t span, double t, double out[4]) {
  double left[4], right[4];
  out[0] = 1;
  for (int j = 1; j <= 3; ++j) {
    left[j] = t - knots[span + 1 - j];
    right[j] = knots[span + j] - t;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      const double tmp = out[r] / (right[r + 1] + left[j - r]);
      out[r] = saved + right[r + 1] * tmp;
      saved = left[j - r] * tmp;
    }
    out[j] = saved;
  }
}

// A cubic in (u, v): its distinct knots (the ends of multiplicity 4),
// the whole knot vector and its poles.
struct Cubic_fit {
  std::vector<double> knots, all, poles;
};

// The end slopes (u and v at the start, then at the end) of the cubics
// through the first and last four points: good to the cube of the steps.
std::array<double, 4> end_slopes(const std::vector<CATMathPoint2D>& feet, const std::vector<double>& params) {
  const std::size_t n = feet.size() - 1;
  const int m = static_cast<int>(std::min<std::size_t>(4, n + 1));
  std::array<double, 4> slopes{};
  for (int c = 0; c < 2; ++c) {
    double at[4], low[4], high[4], back[4];
    for (int j = 0; j < m; ++j) {
      at[j] = params[j];
      low[j] = c == 0 ? feet[j].GetX() : feet[j].GetY();
      back[j] = params[n - j];
      high[j] = c == 0 ? feet[n - j].GetX() : feet[n - j].GetY();
    }
    slopes[c] = end_slope(at, low, m);
    slopes[2 + c] = end_slope(back, high, m);
  }
  return slopes;
}

// The cubic through the points at their parameters, twice continuous,
// knots at the points, with the end slopes given: its distance from a
// smooth curve through the points falls with the fourth power of the
// steps (slopes from differences of neighbours keep it to the square at
// the ends).  Empty when the system it solves is singular.
Cubic_fit fit_cubic(const std::vector<CATMathPoint2D>& feet, const std::vector<double>& params,
                    const std::array<double, 4>& slopes) {
  const std::size_t n = feet.size() - 1;  // the spans
  std::vector<double> knots(4, params.front());
  knots.insert(knots.end(), params.begin() + 1, params.end() - 1);
  knots.insert(knots.end(), 4, params.back());
  const std::size_t count = n + 3;
  std::vector<double> poles(2 * count);
  for (int c = 0; c < 2; ++c) {
    const double low = c == 0 ? feet[0].GetX() : feet[0].GetY(), high = c == 0 ? feet[n].GetX() : feet[n].GetY();
    poles[c] = low;
    poles[2 + c] = low + (params[1] - params[0]) / 3 * slopes[c];
    poles[2 * (count - 1) + c] = high;
    poles[2 * (count - 2) + c] = high - (params[n] - params[n - 1]) / 3 * slopes[2 + c];
  }
  // The points within: point i (1 to n - 1) is a sum of poles i to i + 2;
  // poles 2 to n unknown, a tridiagonal system solved by elimination.
  if (n >= 2) {
    const std::size_t k = n - 1;
    std::vector<double> a(k), b(k), c(k), r(2 * k);
    for (std::size_t i = 1; i < n; ++i) {
      double basis[4];
      cubic_basis(knots, i + 3, params[i], basis);
      const std::size_t row = i - 1;
      a[row] = basis[0], b[row] = basis[1], c[row] = basis[2];
      r[2 * row] = feet[i].GetX(), r[2 * row + 1] = feet[i].GetY();
    }
    for (int d = 0; d < 2; ++d) {
      r[d] -= a[0] * poles[2 + d];
      r[2 * (k - 1) + d] -= c[k - 1] * poles[2 * (n + 1) + d];
    }
    for (std::size_t row = 1; row < k; ++row) {
      if (!(std::fabs(b[row - 1]) > 1e-300)) return {};
      const double w = a[row] / b[row - 1];
      b[row] -= w * c[row - 1];
      for (int d = 0; d < 2; ++d) r[2 * row + d] -= w * r[2 * (row - 1) + d];
    }
    for (std::size_t row = k; row-- > 0;) {
      if (!(std::fabs(b[row]) > 1e-300)) return {};
      for (int d = 0; d < 2; ++d) {
        const double next = row + 1 < k ? c[row] * poles[2 * (row + 3) + d] : 0;
        poles[2 * (row + 2) + d] = (r[2 * row + d] - next) / b[row];
      }
    }
  }
  return {params, std::move(knots), std::move(poles)};
}

// The fit's (u, v) at t within its knots.
CATSurParam fit_at(const Cubic_fit& fit, double t) {
  const std::vector<double>& k = fit.knots;
  // The span [k[s], k[s + 1]) holding t, the last for the end.
  const std::size_t s = std::min<std::size_t>(
      k.size() - 2, static_cast<std::size_t>(std::upper_bound(k.begin(), k.end(), t) - k.begin()) - 1);
  double basis[4];
  cubic_basis(fit.all, s + 3, t, basis);
  double uv[2] = {0, 0};
  for (int j = 0; j < 4; ++j)
    for (int d = 0; d < 2; ++d) uv[d] += basis[j] * fit.poles[2 * (s + j) + d];
  return CATSurParam(uv[0], uv[1]);
}

// The fit as a P-NURBS of the surface (null when it cannot be made).
CATPNurbs* make_pnurbs(CATGeoFactory* factory, const Cubic_fit& fit, CATSurface* surface) {
  std::vector<int> mults(fit.knots.size(), 1);
  mults.front() = mults.back() = 4;
  CATKnotVector vector;
  if (FAILED(vector.SetNonUniformKnotVector(3, 0, static_cast<int>(fit.knots.size()), fit.knots.data(), mults.data())))
    return nullptr;
  std::vector<CATMathPoint2D> points;
  for (std::size_t i = 0; 2 * i + 1 < fit.poles.size(); ++i) points.emplace_back(fit.poles[2 * i], fit.poles[2 * i + 1]);
  const std::vector<double> weights(points.size(), 1.0);
  return factory->CreatePNurbs(vector, 0, points, weights.data(), surface, 0);
}

}  // namespace

CATProjectionCrvSur* CATCreateProjection(CATGeoFactory* factory, CATSoftwareConfiguration*, CATCurve* curve,
                                         const CATCrvLimits* curve_limits, CATSurface* surface,
                                         const CATSurLimits* surface_limits, const CATMathDirection* direction, int) {
  static const char* const create = "CATCreateProjection";
  if (!factory || !curve || !surface || !of_factory(curve, factory) || !of_factory(surface, factory) || direction) {
    caa_raise(E_INVALIDARG, create, "no curve and surface of the factory, or a direction");
    return nullptr;
  }
  CATCrvLimits limits;
  if (curve_limits)
    limits = *curve_limits;
  else if (FAILED(curve->GetLimits(limits)))
    limits = CATCrvLimits();
  CATSurLimits box;
  if (surface_limits)
    box = *surface_limits;
  else
    surface->GetLimits(box);
  if (!(limits.GetLow() < limits.GetHigh())) {
    caa_raise(E_INVALIDARG, create, "limits that do not rise");
    return nullptr;
  }
  auto* op = new CATProjectionCrvSur;
  op->factory_ = CATGeoFactory_var(factory);
  op->curve_ = curve;
  op->limits_ = limits;
  op->surface_ = surface;
  op->box_ = box;
  return op;
}

HRESULT CATProjectionCrvSur::Run() {
  result_ = nullptr;
  distance_ = -1;
  entire_ = lying_ = false;
  at_ = -1;
  if (!factory_) return caa_fail(CAA_E_DEAD, routine, "the factory is gone");
  const double resolution = factory_->GetResolution();
  const double t0 = limits_.GetLow(), t1 = limits_.GetHigh();
  for (int steps = 32; steps <= 1024; steps *= 2) {
    std::vector<CATMathPoint2D> feet;
    std::vector<double> params;
    std::vector<int> collapsed;
    double uv[2] = {0, 0}, worst = 0;
    bool all = true, restart = true;
    for (int i = 0; i <= steps; ++i) {
      const double t = t0 + (t1 - t0) * i / steps;
      CATMathPoint p;
      if (FAILED(curve_->EvalPoint(CATCrvParam(t), p))) return caa_fail(E_FAIL, routine, "the curve does not evaluate");
      // A foot where a parameter collapses (a pole) says nothing of that
      // parameter: the next foot starts afresh from the grid.
      if (restart) first_start(surface_, box_, p, uv);
      double d = 0;
      const double before[2] = {uv[0], uv[1]};
      if (!foot_of(surface_, p, uv, &d)) {
        all = false;
        uv[0] = before[0], uv[1] = before[1];
        continue;
      }
      if (restart && i < steps) {
        CATMathPoint ahead;
        if (SUCCEEDED(curve_->EvalPoint(CATCrvParam(t0 + (t1 - t0) * (i + 1) / steps), ahead)))
          start_inside(surface_, box_, resolution, p, ahead, uv, &d);
      }
      if (max_distance_ > 0 && d > max_distance_) all = false;
      worst = std::max(worst, d);
      const int lost = collapsed_parameter(surface_, uv);
      restart = lost != 0;
      feet.emplace_back(uv[0], uv[1]);
      params.push_back(t);
      collapsed.push_back(lost);
    }
    if (feet.size() < 2) return caa_fail(E_FAIL, routine, "the curve's points have no feet on the surface");
    // A foot at a pole takes the collapsed parameter from its neighbour on
    // the curve, so that the curve runs straight into the pole in (u, v).
    for (std::size_t i = 0; i < feet.size(); ++i) {
      if (collapsed[i] == 0) continue;
      std::size_t from = i;
      if (i > 0 && collapsed[i - 1] == 0)
        from = i - 1;
      else if (i + 1 < feet.size() && collapsed[i + 1] == 0)
        from = i + 1;
      if (from == i) continue;
      if (collapsed[i] == 1)
        feet[i].SetCoord(feet[from].GetX(), feet[i].GetY());
      else
        feet[i].SetCoord(feet[i].GetX(), feet[from].GetY());
    }
    // The points the fit is held to: the feet at the middles of the steps,
    // then the feet themselves (those a fit on fewer knots passes by).
    std::vector<double> check_params;
    std::vector<CATMathPoint> check_points;
    for (std::size_t i = 0; i + 1 < params.size(); ++i) {
      const double t = (params[i] + params[i + 1]) / 2;
      CATMathPoint p, want;
      curve_->EvalPoint(CATCrvParam(t), p);
      double m[2] = {(feet[i].GetX() + feet[i + 1].GetX()) / 2, (feet[i].GetY() + feet[i + 1].GetY()) / 2}, d = 0;
      if (foot_of(surface_, p, m, &d) && SUCCEEDED(surface_->EvalPoint(CATSurParam(m[0], m[1]), want)))
        check_params.push_back(t), check_points.push_back(want);
    }
    const std::size_t middles = check_params.size();
    for (std::size_t i = 0; i < feet.size(); ++i) {
      CATMathPoint want;
      if (SUCCEEDED(surface_->EvalPoint(CATSurParam(feet[i].GetX(), feet[i].GetY()), want)))
        check_params.push_back(params[i]), check_points.push_back(want);
    }
    // The fit on the fewest knots, every stride-th foot from one span up,
    // that keeps within a tenth of the resolution of all the points (the
    // strides only when no foot was missed, else through every foot).
    const std::size_t spans = feet.size() - 1;
    std::size_t stride = spans == static_cast<std::size_t>(steps) ? spans : 1;
    // The end slopes from the feet of the finest steps, whatever the knots.
    const std::array<double, 4> slopes = end_slopes(feet, params);
    Cubic_fit fit;
    double miss = 0;
    for (;; stride /= 2) {
      std::vector<CATMathPoint2D> knot_feet;
      std::vector<double> knot_params;
      for (std::size_t i = 0; i <= spans; i += stride) knot_feet.push_back(feet[i]), knot_params.push_back(params[i]);
      fit = fit_cubic(knot_feet, knot_params, slopes);
      miss = fit.poles.empty() ? std::numeric_limits<double>::infinity() : 0;
      const std::size_t checked = stride == 1 ? middles : check_params.size();
      for (std::size_t i = 0; i < checked && !fit.poles.empty(); ++i) {
        CATMathPoint on;
        if (FAILED(surface_->EvalPoint(fit_at(fit, check_params[i]), on))) {
          miss = std::numeric_limits<double>::infinity();
          break;
        }
        miss = std::max(miss, on.DistanceTo(check_points[i]));
      }
      if (miss <= resolution / 10 || stride == 1) break;
    }
    if (miss > resolution / 10 && steps < 1024) continue;
    CATPCurve* spline = fit.poles.empty() ? nullptr : make_pnurbs(factory_.get(), fit, surface_);
    if (!spline) return caa_fail(E_FAIL, routine, "the feet cannot be fitted");
    result_ = spline;
    distance_ = worst;
    entire_ = all;
    lying_ = all && worst <= (laydown_ > 0 ? laydown_ : resolution);
    return S_OK;
  }
  return caa_fail(E_FAIL, routine, "the feet cannot be fitted");
}
