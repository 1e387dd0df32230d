#include "tests/support/geometry/nurbs_nets.h"

#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>

#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "math/knots.h"

namespace nurbs_nets {

PCURVE* make_pcurve(char form, int degree, const std::vector<double>& poles,
                    const std::vector<double>& knots, short rational, const double origin[3]) {
  const short p = static_cast<short>(degree);
  const short n = static_cast<short>(poles.size() / 4);
  if (form == 's') return create_pcurve(PCURVE_MODE_BSPLINE, p, n, poles.data());
  if (form == 'z') {
    PCURVE* c = create_pcurve(PCURVE_MODE_BEZIER, p, n, poles.data());
    if (c) c->rational = rational;
    return c;
  }
  const double zero[3] = {0, 0, 0};
  const double extents[2] = {knots.front(), knots.back()};
  return create_pcurve(PCURVE_MODE_NURBS, p, n, poles.data(), knots.data(),
                       origin ? origin : zero, short{0}, extents, short{0}, rational, short{0},
                       short{0}, short{0});
}

PSURFACE* make_psurface(char form, int degree_u, int degree_v, int ncols, int nrows,
                        const std::vector<double>& poles, const std::vector<double>& uknots,
                        const std::vector<double>& vknots, short rational,
                        const double origin[3]) {
  const short pu = static_cast<short>(degree_u), pv = static_cast<short>(degree_v);
  const short nc = static_cast<short>(ncols), nr = static_cast<short>(nrows);
  PSURFACE* s = nullptr;
  if (form == 's' || form == 'z') {
    s = create_psurface(form == 's' ? PSURFACE_MODE_BSPLINE : PSURFACE_MODE_BEZIER, pu, pv, nc,
                        nr, poles.data(), 0.0);
    if (s) {
      s->rational = rational;
      if (origin) std::copy(origin, origin + 3, s->origin);
    }
    return s;
  }
  const double zero[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, pu, pv, nc, nr, poles.data(), 0.0, uknots.data(),
                         vknots.data(), origin ? origin : zero, short{0}, short{0}, rational,
                         short{0}, short{0}, short{0}, short{0});
}

PCURVE* cubic_curve(int n, bool repeated) {
  std::vector<double> poles;
  for (int i = 0; i < n; ++i) {
    poles.insert(poles.end(), {double(i), std::sin(0.7 * i) * 3, std::cos(0.3 * i), 1.0});
  }
  // n + 2 stored knots: 3 at each end, n - 4 interior.
  std::vector<double> knots(3, 0.0);
  const int interior = n - 4;
  for (int i = 1; i <= interior; ++i) {
    double value = i;
    if (repeated && i % 7 == 0 && i + 1 <= interior) {
      knots.push_back(value);
      knots.push_back(value);  // a double knot
      ++i;
      continue;
    }
    knots.push_back(value);
  }
  const double end = interior + 1;
  knots.insert(knots.end(), 3, end);
  knots.resize(n + 2, end);
  const double origin[3] = {0.5, -1.0, 2.0};
  return make_pcurve('n', 3, poles, knots, 0, origin);
}

PCURVE* rational_quintic() {
  std::vector<double> poles;
  for (int i = 0; i < 12; ++i) {
    const double w = 0.6 + 0.35 * std::sin(1.3 * i) + (i % 3) * 0.2;
    poles.insert(poles.end(), {std::cos(0.5 * i) * (2 + i), std::sin(0.5 * i) * (2 + i),
                               0.25 * i * i, w});
  }
  // 16 stored knots: 5 at each end, interior 0.1 0.3 0.3 0.55 0.8 0.9.
  const std::vector<double> knots = {0, 0, 0, 0, 0, 0.1, 0.3, 0.3, 0.55, 0.8, 0.9, 1, 1, 1, 1, 1};
  return make_pcurve('n', 5, poles, knots, 1);
}

namespace {
std::vector<double> clamped_knots(int n, int p, double scale) {
  std::vector<double> k(p, 0.0);
  for (int i = 1; i <= n - p - 1; ++i) k.push_back(i * scale);
  k.insert(k.end(), p, (n - p) * scale);
  return k;
}
}  // namespace

PSURFACE* bicubic_surface(int n) {
  std::vector<double> poles;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      poles.insert(poles.end(), {double(i), double(j), std::sin(0.4 * i) * std::cos(0.3 * j), 1.0});
    }
  }
  const double origin[3] = {1, 2, 3};
  return make_psurface('n', 3, 3, n, n, poles, clamped_knots(n, 3, 0.5), clamped_knots(n, 3, 1.0),
                       0, origin);
}

PSURFACE* rational_biquadratic() {
  const int nu = 7, nv = 6;
  std::vector<double> poles;
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      const double w = 0.7 + 0.25 * std::cos(0.9 * i + 0.4 * j) + ((i + j) % 2) * 0.3;
      poles.insert(poles.end(), {i * 1.5, j * 0.8 + 0.1 * i, 0.3 * std::sin(double(i * j)), w});
    }
  }
  // u: 8 stored knots with a double interior knot; v: 7 uniform ones.
  const std::vector<double> uk = {0, 0, 0.25, 0.5, 0.5, 0.75, 1, 1};
  const std::vector<double> vk = {0, 0, 1, 2, 3, 4, 4};
  return make_psurface('n', 2, 2, nu, nv, poles, uk, vk, 1);
}

namespace {
// n + p - 1 stored knots from 0: p at each end, the interior spans 1 +- 0.4.
std::vector<double> uneven_knots(int n, int p) {
  std::vector<double> k(p, 0.0);
  double t = 0.0;
  for (int i = 1; i <= n - p - 1; ++i) {
    t += 1.0 + 0.4 * std::sin(1.9 * i);
    k.push_back(t);
  }
  t += 1.0 + 0.4 * std::sin(1.9 * (n - p));
  k.insert(k.end(), p, t);
  return k;
}

double wavy_weight(int i, int j) { return 1.0 + 0.45 * std::sin(1.3 * i + 0.7 * j + 0.4); }
}  // namespace

PCURVE* wavy_curve(int degree, int npoles, bool rational) {
  std::vector<double> poles;
  for (int i = 0; i < npoles; ++i) {
    poles.insert(poles.end(), {2.0 * i + std::cos(0.9 * i), 3.0 * std::sin(0.7 * i),
                               1.5 * std::cos(0.45 * i) + 0.1 * i,
                               rational ? wavy_weight(i, 0) : 1.0});
  }
  const double origin[3] = {5.0, -3.0, 1.5};
  return make_pcurve('n', degree, poles, uneven_knots(npoles, degree), rational ? 1 : 0, origin);
}

PSURFACE* wavy_surface(int degree_u, int degree_v, int ncols, int nrows, bool rational) {
  std::vector<double> poles;
  for (int j = 0; j < nrows; ++j) {
    for (int i = 0; i < ncols; ++i) {
      poles.insert(poles.end(), {1.0 * i + 0.2 * std::sin(0.8 * j), 1.2 * j + 0.15 * std::cos(0.6 * i),
                                 std::sin(0.5 * i) * std::cos(0.35 * j) + 0.05 * i,
                                 rational ? wavy_weight(i, j) : 1.0});
    }
  }
  const double origin[3] = {-2.0, 4.0, 0.5};
  return make_psurface('n', degree_u, degree_v, ncols, nrows, poles, uneven_knots(ncols, degree_u),
                       uneven_knots(nrows, degree_v), rational ? 1 : 0, origin);
}

std::vector<double> curve_knots(const PCURVE* c) {
  const int m = c->npoints + c->degree - 1;
  std::vector<double> k(m);
  if (c->form == 'n') {
    std::copy(c->knots, c->knots + m, k.begin());
  } else {
    make_uniform_knots(c->degree, m, k.data());
  }
  return k;
}

std::vector<double> surface_knots(const PSURFACE* s, int direction) {
  const int p = direction == 1 ? s->degree_u : s->degree_v;
  const int n = direction == 1 ? s->ncols : s->nrows;
  const int m = n + p - 1;
  std::vector<double> k(m);
  if (s->form == 'n') {
    const double* stored = direction == 1 ? s->uknots : s->vknots;
    std::copy(stored, stored + m, k.begin());
  } else {
    make_uniform_knots(p, m, k.data());
  }
  return k;
}

namespace {
double box_diagonal(const std::vector<const double*>& points) {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const double* q : points) {
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], q[c]);
      hi[c] = std::max(hi[c], q[c]);
    }
  }
  return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                   (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

// Distinct values and multiplicities of a full knot vector (exact equality).
void full_vector(const std::vector<double>& stored, TColStd_Array1OfReal& values,
                 TColStd_Array1OfInteger& mults) {
  std::vector<double> full;
  full.push_back(stored.front());
  full.insert(full.end(), stored.begin(), stored.end());
  full.push_back(stored.back());
  std::vector<double> v;
  std::vector<int> m;
  for (double k : full) {
    if (!v.empty() && k == v.back()) {
      ++m.back();
    } else {
      v.push_back(k);
      m.push_back(1);
    }
  }
  values.Resize(1, static_cast<int>(v.size()), false);
  mults.Resize(1, static_cast<int>(m.size()), false);
  for (std::size_t i = 0; i < v.size(); ++i) {
    values.SetValue(static_cast<int>(i) + 1, v[i]);
    mults.SetValue(static_cast<int>(i) + 1, m[i]);
  }
}
}  // namespace

double net_size(const PCURVE* c) {
  std::vector<const double*> points;
  for (int i = 0; i < c->npoints; ++i) points.push_back(c->poles[i]);
  return box_diagonal(points);
}

double net_size(const PSURFACE* s) {
  std::vector<const double*> points;
  for (int j = 0; j < s->nrows; ++j)
    for (int i = 0; i < s->ncols; ++i) points.push_back(s->rows[j][i]);
  return box_diagonal(points);
}

Handle(Geom_BSplineCurve) to_occt(const PCURVE* c) {
  const int n = c->npoints;
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    poles.SetValue(i + 1, gp_Pnt(c->poles[i][0] + c->origin[0], c->poles[i][1] + c->origin[1],
                                 c->poles[i][2] + c->origin[2]));
    weights.SetValue(i + 1, c->poles[i][3]);
  }
  TColStd_Array1OfReal knots(1, 1);
  TColStd_Array1OfInteger mults(1, 1);
  full_vector(curve_knots(c), knots, mults);
  const bool weighted = c->rational && c->form != 's';
  if (weighted) return new Geom_BSplineCurve(poles, weights, knots, mults, c->degree);
  return new Geom_BSplineCurve(poles, knots, mults, c->degree);
}

Handle(Geom_BSplineSurface) to_occt(const PSURFACE* s) {
  TColgp_Array2OfPnt poles(1, s->ncols, 1, s->nrows);
  TColStd_Array2OfReal weights(1, s->ncols, 1, s->nrows);
  for (int j = 0; j < s->nrows; ++j) {
    for (int i = 0; i < s->ncols; ++i) {
      const double* q = s->rows[j][i];
      poles.SetValue(i + 1, j + 1, gp_Pnt(q[0] + s->origin[0], q[1] + s->origin[1],
                                          q[2] + s->origin[2]));
      weights.SetValue(i + 1, j + 1, q[3]);
    }
  }
  TColStd_Array1OfReal uk(1, 1), vk(1, 1);
  TColStd_Array1OfInteger um(1, 1), vm(1, 1);
  full_vector(surface_knots(s, 1), uk, um);
  full_vector(surface_knots(s, 2), vk, vm);
  if (s->rational) {
    return new Geom_BSplineSurface(poles, weights, uk, vk, um, vm, s->degree_u, s->degree_v);
  }
  return new Geom_BSplineSurface(poles, uk, vk, um, vm, s->degree_u, s->degree_v);
}

}  // namespace nurbs_nets
