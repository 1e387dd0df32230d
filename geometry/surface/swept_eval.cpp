// Points and derivatives of the surfaces swept by curves: ruled surfaces,
// surfaces of revolution and tabulated cylinders.  Each worker evaluates
// its curves once for the whole parameter list, then combines per point.
#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/swept_surfaces.h"
#include "math/knots.h"
#include "math/vectors.h"
#include "geometry/surface/generator_curves.h"
#include "geometry/surface/surface_eval.h"
#include "geometry/surface/surface_support.h"
#include "runtime/core/progress.h"

namespace {

void string_shape(const STRING* s, int* nsegs, int* nlocs) {
  *nsegs = s ? s->nsections : 0;
  *nlocs = s && s->nsections > 0 && s->sections ? s->sections[0].npoints : 0;
}

// Axis start and unit direction of a surface of revolution, or false with
// the shape of the axis string.
bool srev_axis(const SREVOLUTION* s, double a0[3], double w[3]) {
  double a1[3];
  if (!string_line_points(s->axis, a0, a1)) return false;
  for (int k = 0; k < 3; ++k) w[k] = a1[k] - a0[k];
  return normalise_vector(w) == 0;
}

// G and G' turned about the axis by v.
void revolve(const double a0[3], const double w[3], const double* g, double v, double* o,
             bool derivs) {
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = g[k] - a0[k];
  const double c = vector_dot(d, w);
  double f[3], r[3], wr[3];
  for (int k = 0; k < 3; ++k) {
    f[k] = a0[k] + c * w[k];
    r[k] = g[k] - f[k];
  }
  vector_cross(w, r, wr);
  const double C = std::cos(v), S = std::sin(v);
  for (int k = 0; k < 3; ++k) o[k] = f[k] + C * r[k] + S * wr[k];
  if (!derivs) return;
  const double* gd = g + 3;
  const double j = vector_dot(gd, w);
  double gr[3], wg[3];
  for (int k = 0; k < 3; ++k) gr[k] = gd[k] - j * w[k];
  vector_cross(w, gr, wg);
  for (int k = 0; k < 3; ++k) {
    o[3 + k] = C * gr[k] + j * w[k] + S * wg[k];
    o[6 + k] = C * wr[k] - S * r[k];
  }
}

int srev_eval(const SREVOLUTION* s, int count, const double* uv, double* out, bool derivs) {
  if (!s) return -1;
  double a0[3], w[3];
  if (!srev_axis(s, a0, w)) {
    int nsegs, nlocs;
    string_shape(s->axis, &nsegs, &nlocs);
    log_error("  Srev unsupported axis definition nsegs %d nlocs %d\n", nsegs, nlocs);
    return -1;
  }
  if (!generator_supported(s->generator)) {
    log_error("  Unsupported Srevolution generator\n");
    return -1;
  }
  if (count <= 0) return 0;
  std::vector<double> u(count), g(6 * count);
  for (int i = 0; i < count; ++i) u[i] = uv[2 * i];
  const int rc = derivs ? eval_generator_derivs(s->generator, count, u.data(), 0, g.data())
                        : eval_generator_curve(s->generator, count, u.data(), 0, g.data());
  if (rc != 0) return -1;
  const int gs = derivs ? 6 : 3, os = derivs ? 9 : 3;
  for (int i = 0; i < count; ++i) revolve(a0, w, &g[gs * i], uv[2 * i + 1], out + os * i, derivs);
  return 0;
}

int tcyl_eval(const TCYLINDER* s, int count, const double* uv, double* out, bool derivs) {
  if (!s) return -1;
  double d0[3], d1[3];
  const STRING* dir = s->directrix && s->directrix->gen_type == GCO_STRING
                          ? static_cast<const STRING*>(s->directrix->gen_entity)
                          : nullptr;
  if (!string_line_points(dir, d0, d1)) {
    int nsegs, nlocs;
    string_shape(dir, &nsegs, &nlocs);
    log_error("  Tcyl unsupported directrix definition nsegs %d nlocs %d\n", nsegs, nlocs);
    return -1;
  }
  if (!generator_supported(s->generator)) {
    log_error("  Unsupported Tcylinder generator\n");
    return -1;
  }
  const double L = s->high_bound - s->low_bound;
  if (L == 0.0) return -1;
  if (count <= 0) return 0;
  std::vector<double> u(count), g(6 * count);
  for (int i = 0; i < count; ++i) u[i] = uv[2 * i];
  const int rc = derivs ? eval_generator_derivs(s->generator, count, u.data(), 0, g.data())
                        : eval_generator_curve(s->generator, count, u.data(), 0, g.data());
  if (rc != 0) return -1;
  const int gs = derivs ? 6 : 3, os = derivs ? 9 : 3;
  for (int i = 0; i < count; ++i) {
    const double t = (uv[2 * i + 1] - s->low_bound) / L;
    double* o = out + os * i;
    for (int k = 0; k < 3; ++k) {
      o[k] = g[gs * i + k] + d0[k] + t * (d1[k] - d0[k]);
      if (derivs) {
        o[3 + k] = g[gs * i + 3 + k];
        o[6 + k] = (d1[k] - d0[k]) / L;
      }
    }
  }
  return 0;
}

int rsurf_eval(const RSURFACE* s, int count, const double* uv, double* out, bool derivs) {
  if (!s || !s->curves || !generator_supported(s->curves[0]) ||
      !generator_supported(s->curves[1])) {
    log_error("  Unsupported Rsurface generator\n");
    return -1;
  }
  if (count <= 0) return 0;
  std::vector<double> s1(count), s2(count), c1(6 * count), c2(6 * count);
  for (int i = 0; i < count; ++i) {
    s2[i] = uv[2 * i];
    s1[i] = s->jdir == 1 ? 1 - uv[2 * i] : uv[2 * i];
  }
  int rc;
  if (derivs) {
    rc = eval_generator_derivs(s->curves[0], count, s1.data(), 1, c1.data());
    if (rc == 0) rc = eval_generator_derivs(s->curves[1], count, s2.data(), 1, c2.data());
  } else {
    rc = eval_generator_curve(s->curves[0], count, s1.data(), 1, c1.data());
    if (rc == 0) rc = eval_generator_curve(s->curves[1], count, s2.data(), 1, c2.data());
  }
  if (rc != 0) return -1;
  double k1 = generator_parameter_span(s->curves[0]);
  const double k2 = generator_parameter_span(s->curves[1]);
  if (s->jdir == 1) k1 = -k1;
  const int gs = derivs ? 6 : 3, os = derivs ? 9 : 3;
  for (int i = 0; i < count; ++i) {
    const double v = uv[2 * i + 1];
    const double* a = &c1[gs * i];
    const double* b = &c2[gs * i];
    double* o = out + os * i;
    for (int k = 0; k < 3; ++k) {
      o[k] = (1 - v) * a[k] + v * b[k];
      if (derivs) {
        o[3 + k] = (1 - v) * k1 * a[3 + k] + v * k2 * b[3 + k];
        o[6 + k] = b[k] - a[k];
      }
    }
  }
  return 0;
}

}  // namespace

int eval_rsurface_points(const RSURFACE* s, int n, const double* uv, double* out) {
  return rsurf_eval(s, n, uv, out, true);
}
int eval_rsurface_at(const RSURFACE* s, int n, const double* uv, double* out) {
  return rsurf_eval(s, n, uv, out, false);
}
int eval_rsurface_derivs_at(const double uv[2], const RSURFACE* s, double out[9]) {
  return rsurf_eval(s, 1, uv, out, true);
}
int eval_srevolution_derivs(const SREVOLUTION* s, int n, const double* uv, double* out) {
  return srev_eval(s, n, uv, out, true);
}
int eval_srevolution_points(const SREVOLUTION* s, int n, const double* uv, double* out) {
  return srev_eval(s, n, uv, out, false);
}
int eval_tcylinder_points(const TCYLINDER* s, int n, const double* uv, double* out) {
  return tcyl_eval(s, n, uv, out, true);
}
int eval_tcylinder_uv_points(const TCYLINDER* s, int n, const double* uv, double* out) {
  return tcyl_eval(s, n, uv, out, false);
}
int eval_tcylinder_at(const double uv[2], const TCYLINDER* s, double out[9]) {
  return tcyl_eval(s, 1, uv, out, true);
}

int eval_srevolution_at(const double uv[2], const SREVOLUTION* s, double out[9], int* span) {
  if (!s) return -1;
  double a0[3], w[3];
  if (!srev_axis(s, a0, w)) {
    log_screen("  Srev evaluation - unsupported axis definition\n");
    return -1;
  }
  if (!generator_supported(s->generator)) {
    log_error("  Unsupported Srevolution generator\n");
    return -1;
  }
  double g[6];
  const double u = uv[0];
  if (eval_generator_derivs(s->generator, 1, &u, 0, g) != 0) return -1;
  if (s->generator->gen_type == GCO_PCURVE) {
    const auto* c = static_cast<const PCURVE*>(s->generator->gen_entity);
    const int p = c->degree, m = p + c->npoints - 1;
    if (c->form == 'n' && c->knots && m > 0) {
      const double* k = c->knots;
      const double range = k[m - 1] - k[0], tol = 1e-7 * range;
      int index = m - 2;
      if (p < m) {
        for (int i = p; i < m; ++i) {
          if (k[i] > u - tol) {
            index = i - 1;
            break;
          }
        }
      }
      if (span) *span = index;
      const double end_tol = 1e-10 * range;
      double e = 0;
      if (std::fabs(u - k[0]) < end_tol)
        e = u - k[0];
      else if (std::fabs(u - k[m - 1]) < end_tol)
        e = u - k[m - 1];
      for (int j = 0; j < 3; ++j) g[j] += e * g[3 + j];
    }
  }
  revolve(a0, w, g, uv[1], out, true);
  return 0;
}
