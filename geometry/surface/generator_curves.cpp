// Evaluation and release of the curves that sweep the swept surfaces.
#include "geometry/surface/generator_curves.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/math/knots.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/surface_extents.h"
#include "runtime/core/progress.h"

namespace {

// Local planar point and derivative of a conic at t, before orient.
bool conic_local(const CONIC* c, double t, double p[3], double d[3]) {
  double x = 0, y = 0, dx = 0, dy = 0;
  switch (c->type) {
    case 'a':
      x = c->hmajor * std::cos(t);
      y = c->hmajor * std::sin(t);
      dx = -y;
      dy = x;
      break;
    case 'e':
      x = c->hmajor * std::cos(t);
      y = c->hminor * std::sin(t);
      dx = -c->hmajor * std::sin(t);
      dy = c->hminor * std::cos(t);
      break;
    case 'h': {
      const double ct = std::cos(t);
      if (ct == 0.0) return false;
      x = c->hmajor / ct;
      y = c->hminor * std::tan(t);
      dx = c->hmajor * std::sin(t) / (ct * ct);
      dy = c->hminor / (ct * ct);
      break;
    }
    case 'p':
      if (c->hmajor == 0.0) return false;
      x = t * t / c->hmajor;
      y = t;
      dx = 2 * t / c->hmajor;
      dy = 1;
      break;
    default:
      return false;
  }
  if (c->type != 'a') {
    const double ct = std::cos(c->theta), st = std::sin(c->theta);
    const double xr = x * ct - y * st, yr = x * st + y * ct;
    const double dxr = dx * ct - dy * st, dyr = dx * st + dy * ct;
    x = xr, y = yr, dx = dxr, dy = dyr;
  }
  p[0] = c->vertex.x + x;
  p[1] = c->vertex.y + y;
  p[2] = c->vertex.z;
  d[0] = dx;
  d[1] = dy;
  d[2] = 0;
  return true;
}

int conic_derivs(const CONIC* c, int count, const double* params, int normalised, double* out) {
  for (int i = 0; i < count; ++i) {
    double t = params[i];
    if (normalised) t = (1 - t) * c->start_angle + t * c->end_angle;
    double p[3], d[3];
    if (!conic_local(c, t, p, d)) return -1;
    for (int r = 0; r < 3; ++r) {
      out[6 * i + r] = c->orient[r][0] * p[0] + c->orient[r][1] * p[1] + c->orient[r][2] * p[2];
      out[6 * i + 3 + r] =
          c->orient[r][0] * d[0] + c->orient[r][1] * d[1] + c->orient[r][2] * d[2];
    }
  }
  return 0;
}

// A string along its first section: segment k runs from k to k + 1; a
// parameter outside continues the end segment.
int string_eval(const STRING* s, int count, const double* params, int normalised, bool derivs,
                double* out) {
  if (!s || s->nsections < 1 || !s->sections || s->sections[0].npoints < 1 ||
      !s->sections[0].points)
    return -1;
  const STRING_SECTION& sec = s->sections[0];
  const int nseg = sec.npoints - 1;
  const int stride = derivs ? 6 : 3;
  for (int i = 0; i < count; ++i) {
    double x = normalised ? params[i] * nseg : params[i];
    double* o = out + stride * i;
    if (nseg == 0) {
      const GCO_XYZ& q = sec.points[0];
      o[0] = q.x, o[1] = q.y, o[2] = q.z;
      if (derivs) o[3] = o[4] = o[5] = 0;
      continue;
    }
    int k = static_cast<int>(std::floor(x));
    if (!(x >= 0)) k = 0;
    if (k > nseg - 1) k = nseg - 1;
    const GCO_XYZ& a = sec.points[k];
    const GCO_XYZ& b = sec.points[k + 1];
    const double f = x - k;
    o[0] = a.x + f * (b.x - a.x);
    o[1] = a.y + f * (b.y - a.y);
    o[2] = a.z + f * (b.z - a.z);
    if (derivs) {
      o[3] = b.x - a.x;
      o[4] = b.y - a.y;
      o[5] = b.z - a.z;
    }
  }
  return 0;
}

// Knots of the pcurve for derivative evaluation: stored ones for form 'n',
// uniform ones otherwise.
int pcurve_derivs(const PCURVE* c, int count, const double* params, int normalised,
                  double* out) {
  if (!c || !c->poles || c->npoints < c->degree + 1 || c->degree < 1) return -1;
  const int np = c->npoints, p = c->degree, m = np + p - 1;
  std::vector<double> knots(m);
  if (c->form == 'n') {
    if (!c->knots) return -1;
    knots.assign(c->knots, c->knots + m);
  } else if (c->form == 's' || c->form == 'z') {
    make_uniform_knots(p, m, knots.data());
  } else {
    return -1;
  }
  double lo = knots[0], hi = knots[m - 1];
  if (c->trim_flag == 1) lo = c->extents[0], hi = c->extents[1];
  std::vector<double> poles(3 * np), weights(np);
  const bool weighted = c->form != 's';
  for (int i = 0; i < np; ++i) {
    for (int k = 0; k < 3; ++k) poles[3 * i + k] = c->poles[i][k];
    weights[i] = weighted ? c->poles[i][3] : 1.0;
  }
  const int rational = weighted ? c->rational : 0;
  for (int i = 0; i < count; ++i) {
    const double t = normalised ? lo + params[i] * (hi - lo) : params[i];
    if (eval_pcurve_derivatives(poles.data(), np, p, knots.data(), rational, weights.data(), 3,
                                1, t, out + 6 * i) != 0)
      return -1;
    for (int k = 0; k < 3; ++k) out[6 * i + k] += c->origin[k];
  }
  return 0;
}

}  // namespace

bool generator_supported(const GENERATOR* g) {
  return g && g->gen_entity &&
         (g->gen_type == GCO_CONIC || g->gen_type == GCO_STRING || g->gen_type == GCO_PCURVE);
}

int eval_generator_curve(const GENERATOR* g, int count, const double* params, int normalised,
                         double* out) {
  if (!g || !g->gen_entity) return -1;
  switch (g->gen_type) {
    case GCO_CONIC:
      return eval_conic(static_cast<const CONIC*>(g->gen_entity), count, params, normalised, out) ==
                     0
                 ? 0
                 : -1;
    case GCO_STRING:
      return string_eval(static_cast<const STRING*>(g->gen_entity), count, params, normalised,
                         false, out);
    case GCO_PCURVE:
      return eval_pcurve(static_cast<PCURVE*>(g->gen_entity), count, params, normalised, out);
    default:
      return -1;
  }
}

int eval_generator_derivs(const GENERATOR* g, int count, const double* params, int normalised,
                          double* out) {
  if (!g || !g->gen_entity) return -1;
  switch (g->gen_type) {
    case GCO_CONIC:
      return conic_derivs(static_cast<const CONIC*>(g->gen_entity), count, params, normalised,
                          out);
    case GCO_STRING:
      return string_eval(static_cast<const STRING*>(g->gen_entity), count, params, normalised,
                         true, out);
    case GCO_PCURVE:
      return pcurve_derivs(static_cast<const PCURVE*>(g->gen_entity), count, params, normalised,
                           out);
    default:
      return -1;
  }
}

int get_generator_extents(const GENERATOR* g, double* start, double* end) {
  if (!generator_supported(g)) {
    log_error("Error in definition of generator extents");
    log_error("- unsupported generator curve type %d\n", g ? g->gen_type : 0);
    return -1;
  }
  if (g->gen_type == GCO_STRING) {
    *start = 0;
    *end = 1;
    return 0;
  }
  curve_parameter_range(g->gen_type, g->gen_entity, start, end);
  return 0;
}

double generator_parameter_span(const GENERATOR* g) {
  if (!generator_supported(g)) return 0;
  double a = 0, b = 1;
  curve_parameter_range(g->gen_type, g->gen_entity, &a, &b);
  return b - a;
}

void free_generator_curve(void** curve, int type) {
  if (!curve || !*curve) return;
  switch (type) {
    case GCO_CONIC:
      free_conic(reinterpret_cast<CONIC**>(curve));
      break;
    case GCO_STRING:
      free_string(reinterpret_cast<STRING**>(curve));
      break;
    case GCO_PCURVE:
      free_pcurve(reinterpret_cast<PCURVE**>(curve));
      break;
    default:
      break;
  }
}
