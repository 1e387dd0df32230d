#include "catia4/write/elements/swept_surface_elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "catia4/write/elements/element_layer.h"
#include "catia4/write/elements/surface_elements.h"
#include "catia4/write/records/writer_state.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/surface/surface_eval.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/swept_surfaces.h"
#include "runtime/core/progress.h"

namespace {

// The generator is one the writer could write (a conic, string or curve).
bool generator_written(const GENERATOR* g, const char* format) {
  const int type = g != nullptr ? g->gen_type : 0;
  if (g != nullptr && g->gen_entity != nullptr && (type == GCO_CONIC || type == GCO_STRING || type == GCO_PCURVE))
    return true;
  log_screen(format, type);
  return false;
}

// A line of one section of two points; else its counts on the screen.
const STRING_SECTION* one_line(const STRING* s, const char* format) {
  const int sections = s != nullptr ? s->nsections : 0;
  const int points = s != nullptr && s->nsections > 0 && s->sections != nullptr ? s->sections[0].npoints : 0;
  if (sections == 1 && points == 2 && s->sections[0].points != nullptr) return &s->sections[0];
  log_screen(format, sections, points);
  return nullptr;
}

void select_layer(const HEntity_definition& slot) {
  if (slot.header != nullptr) set_current_layer(slot.header->layer_number);
}

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kFitTolerance = 1e-4;  // mm
constexpr int kLargestPieces = 32;
constexpr int kPatchDegree = 9;

// Quarter turns (at least one) of an angle range.
int quarter_turns(double a, double b) {
  const double n = std::ceil(std::fabs(b - a) / kHalfPi - 1e-9);
  return std::clamp(static_cast<int>(n), 1, kLargestPieces);
}

// The parameter range, pieces and degree of a generator curve.
bool generator_pieces(const GENERATOR* g, double& a, double& b, int& pieces, int& degree) {
  if (g == nullptr || g->gen_entity == nullptr) return false;
  curve_parameter_range(g->gen_type, g->gen_entity, &a, &b);
  pieces = 1;
  degree = kPatchDegree;
  if (g->gen_type == GCO_CONIC) {
    pieces = quarter_turns(a, b);
  } else if (g->gen_type == GCO_STRING) {
    const STRING* s = static_cast<const STRING*>(g->gen_entity);
    if (s->nsections < 1 || s->sections == nullptr || s->sections[0].npoints < 2) return false;
    pieces = std::min(s->sections[0].npoints - 1, kLargestPieces);
    degree = 1;
  } else if (g->gen_type == GCO_PCURVE) {
    const PCURVE* c = static_cast<const PCURVE*>(g->gen_entity);
    if (c->poles == nullptr || c->degree < 1 || c->npoints < c->degree + 1) return false;
    if (c->form == 'n' && c->knots != nullptr) {
      const int m = c->npoints + c->degree - 1;
      const double lo = std::min(a, b), hi = std::max(a, b), tiny = 1e-9 * (hi - lo);
      for (int k = 1; k < m; ++k)
        if (c->knots[k] > c->knots[k - 1] + tiny && c->knots[k - 1] > lo + tiny && c->knots[k - 1] < hi - tiny)
          ++pieces;
    } else if (c->form == 's') {
      pieces = c->npoints - c->degree;
    }
    pieces = std::clamp(pieces, 1, kLargestPieces);
    bool rational = false;
    for (int i = 0; i < c->npoints && c->rational == 1; ++i)
      if (std::fabs(c->poles[i][3] - c->poles[0][3]) > 1e-9) rational = true;
    if (!rational) degree = std::min<int>(c->degree, kPatchDegree);
  } else {
    return false;
  }
  return std::isfinite(a) && std::isfinite(b) && std::fabs(b - a) > 1e-12;
}

// Points of the swept surface at (u, v) pairs.
int eval_swept(int type, const void* surface, int count, const double* uv, double* out) {
  return type == GCO_TCYLINDER ? eval_tcylinder_uv_points(static_cast<const TCYLINDER*>(surface), count, uv, out)
                               : eval_srevolution_points(static_cast<const SREVOLUTION*>(surface), count, uv, out);
}

// The interpolation parameters of one direction: degree + 1 points over
// [0, 1], the ends included and crowded towards them.
std::vector<double> nodes(int degree) {
  std::vector<double> t(static_cast<std::size_t>(degree) + 1);
  for (int k = 0; k <= degree; ++k) t[static_cast<std::size_t>(k)] = 0.5 * (1 - std::cos(M_PI * k / degree));
  t.front() = 0;
  t.back() = 1;
  return t;
}

// The inverse of the power-basis matrix t_k^a (row k), row a of the
// inverse giving the coefficient of t^a.
std::vector<double> power_inverse(const std::vector<double>& t) {
  const std::size_t n = t.size();
  std::vector<double> m(n * n), inv(n * n, 0.0);
  for (std::size_t k = 0; k < n; ++k) {
    double p = 1;
    for (std::size_t a = 0; a < n; ++a, p *= t[k]) m[k * n + a] = p;
    inv[k * n + k] = 1;
  }
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(m[r * n + c]) > std::fabs(m[pivot * n + c])) pivot = r;
    for (std::size_t k = 0; k < n; ++k) {
      std::swap(m[c * n + k], m[pivot * n + k]);
      std::swap(inv[c * n + k], inv[pivot * n + k]);
    }
    const double d = m[c * n + c];
    for (std::size_t k = 0; k < n; ++k) {
      m[c * n + k] /= d;
      inv[c * n + k] /= d;
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = m[r * n + c];
      if (f == 0) continue;
      for (std::size_t k = 0; k < n; ++k) {
        m[r * n + k] -= f * m[c * n + k];
        inv[r * n + k] -= f * inv[c * n + k];
      }
    }
  }
  // inv solves m c = f: c_a = sum_k inv[a][k] f_k.
  return inv;
}

// A point of a patch (coefficients as triples, u^a v^b at b cu + a).
void patch_point(const double* c, int cu, int cv, double s, double t, double p[3]) {
  p[0] = p[1] = p[2] = 0;
  double tb = 1;
  for (int b = 0; b < cv; ++b, tb *= t) {
    double sa = 1;
    for (int a = 0; a < cu; ++a, sa *= s) {
      const double* q = c + 3 * (static_cast<std::size_t>(b) * cu + a);
      for (int d = 0; d < 3; ++d) p[d] += q[d] * sa * tb;
    }
  }
}

// The patches of the grid; the largest distances of the surface from them
// between the interpolated points along u and along v.  False when the
// surface cannot be evaluated.
bool fit_grid(int type, const void* surface, const Swept_patch_grid& g, std::vector<double>& coefficients,
              double& error_u, double& error_v) {
  const int cu = g.degree_u + 1, cv = g.degree_v + 1;
  const std::vector<double> tu = nodes(g.degree_u), tv = nodes(g.degree_v);
  const std::vector<double> iu = power_inverse(tu), iv = power_inverse(tv);
  const double du = (g.u1 - g.u0) / g.nu, dv = (g.v1 - g.v0) / g.nv;
  const std::size_t block = 3 * static_cast<std::size_t>(cu) * cv;
  coefficients.assign(block * g.nu * g.nv, 0.0);
  error_u = error_v = 0;
  std::vector<double> uv, points;
  for (int i = 0; i < g.nu; ++i)
    for (int j = 0; j < g.nv; ++j) {
      uv.clear();
      for (int l = 0; l < cv; ++l)
        for (int k = 0; k < cu; ++k) {
          uv.push_back(g.u0 + du * (i + tu[static_cast<std::size_t>(k)]));
          uv.push_back(g.v0 + dv * (j + tv[static_cast<std::size_t>(l)]));
        }
      points.assign(uv.size() / 2 * 3, 0.0);
      if (eval_swept(type, surface, static_cast<int>(uv.size() / 2), uv.data(), points.data()) != 0) return false;
      for (double x : points)
        if (!std::isfinite(x)) return false;
      double* c = coefficients.data() + block * (static_cast<std::size_t>(i) * g.nv + j);
      for (int b = 0; b < cv; ++b)
        for (int a = 0; a < cu; ++a)
          for (int l = 0; l < cv; ++l)
            for (int k = 0; k < cu; ++k) {
              const double f = iu[static_cast<std::size_t>(a) * cu + k] * iv[static_cast<std::size_t>(b) * cv + l];
              const double* p = &points[3 * (static_cast<std::size_t>(l) * cu + k)];
              for (int d = 0; d < 3; ++d) c[3 * (static_cast<std::size_t>(b) * cu + a) + d] += f * p[d];
            }
      // Between the interpolated points: along u at the v points, along v
      // at the u points.
      for (int way = 0; way < 2; ++way) {
        const std::vector<double>& along = way == 0 ? tu : tv;
        const std::vector<double>& across = way == 0 ? tv : tu;
        uv.clear();
        std::vector<std::array<double, 2>> local;
        for (std::size_t m = 0; m + 1 < along.size(); ++m)
          for (double x : across) {
            const double mid = 0.5 * (along[m] + along[m + 1]);
            const std::array<double, 2> st = way == 0 ? std::array<double, 2>{mid, x} : std::array<double, 2>{x, mid};
            local.push_back(st);
            uv.push_back(g.u0 + du * (i + st[0]));
            uv.push_back(g.v0 + dv * (j + st[1]));
          }
        points.assign(local.size() * 3, 0.0);
        if (eval_swept(type, surface, static_cast<int>(local.size()), uv.data(), points.data()) != 0) return false;
        double& error = way == 0 ? error_u : error_v;
        for (std::size_t m = 0; m < local.size(); ++m) {
          double p[3];
          patch_point(c, cu, cv, local[m][0], local[m][1], p);
          const double dx = p[0] - points[3 * m], dy = p[1] - points[3 * m + 1], dz = p[2] - points[3 * m + 2];
          const double e = std::sqrt(dx * dx + dy * dy + dz * dz);
          if (!std::isfinite(e)) return false;
          error = std::max(error, e);
        }
      }
    }
  return true;
}

}  // namespace

int fit_swept_patch_grid(int type, const void* surface, Swept_patch_grid& grid, std::vector<double>& coefficients) {
  coefficients.clear();
  if (surface == nullptr || (type != GCO_TCYLINDER && type != GCO_SREVOLUTION)) return -1;
  Swept_patch_grid g;
  if (type == GCO_TCYLINDER) {
    const TCYLINDER& t = *static_cast<const TCYLINDER*>(surface);
    if (!generator_pieces(t.generator, g.u0, g.u1, g.nu, g.degree_u)) return -1;
    g.v0 = t.low_bound;
    g.v1 = t.high_bound;
    g.nv = 1;
    g.degree_v = 1;
  } else {
    const SREVOLUTION& r = *static_cast<const SREVOLUTION*>(surface);
    if (!generator_pieces(r.generator, g.u0, g.u1, g.nu, g.degree_u)) return -1;
    g.v0 = r.start_angle;
    g.v1 = r.end_angle;
    g.nv = quarter_turns(g.v0, g.v1);
    g.degree_v = kPatchDegree;
  }
  if (!std::isfinite(g.v0) || !std::isfinite(g.v1) || !(std::fabs(g.v1 - g.v0) > 1e-12)) return -1;
  const double tolerance = kFitTolerance / (writer_state().units > 0 ? writer_state().units : 1.0);
  for (;;) {
    double error_u = 0, error_v = 0;
    if (!fit_grid(type, surface, g, coefficients, error_u, error_v)) break;
    if (error_u <= tolerance && error_v <= tolerance) {
      grid = g;
      return 0;
    }
    bool refined = false;
    if (error_u > tolerance && g.nu < kLargestPieces) {
      g.nu = std::min(2 * g.nu, kLargestPieces);
      refined = true;
    }
    if (error_v > tolerance && g.nv < kLargestPieces) {
      g.nv = std::min(2 * g.nv, kLargestPieces);
      refined = true;
    }
    if (!refined) break;
  }
  coefficients.clear();
  return -1;
}

int create_swept_face_surface(int type, const void* surface, int& element, Swept_patch_grid& grid) {
  element = 0;
  std::vector<double> coefficients;
  if (fit_swept_patch_grid(type, surface, grid, coefficients) != 0) return -1;
  Surface_record r = build_surface_record(grid.nu, grid.nv, grid.degree_u + 1, grid.degree_v + 1, coefficients.data());
  return write_surface_element(r, element);
}

int create_srev_element(const SREVOLUTION& s, int& element) {
  element = 0;
  if (!generator_written(s.generator, "Srev unsupported generator type %d\n")) return 0;
  if (one_line(s.axis, "Srev unsupported axis definition nsegs %d nlocs %d\n") == nullptr) return 0;
  // No element for the surface itself: neither it nor its generator is
  // written.
  return WRITE_NOT_WRITTEN;
}

int create_tcyl_element(const TCYLINDER& t, int& element) {
  element = 0;
  if (!generator_written(t.generator, "Tcyl unsupported generator type %d\n")) return 0;
  const STRING* directrix = t.directrix != nullptr && t.directrix->gen_type == GCO_STRING
                                ? static_cast<const STRING*>(t.directrix->gen_entity)
                                : nullptr;
  const STRING_SECTION* line = one_line(directrix, "Tcyl unsupported directrix definition nsegs %d nlocs %d\n");
  if (line == nullptr) return 0;
  const GCO_XYZ& a = line->points[0];
  const GCO_XYZ& b = line->points[1];
  if (std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z)) < 1e-4) return -1;
  return WRITE_NOT_WRITTEN;
}

int wr_srev_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  select_layer(slot);
  return create_srev_element(*static_cast<const SREVOLUTION*>(slot.entity), element);
}

int wr_tcyl_catia(GCO_block_struct& block, int id, int& element) {
  HEntity_definition& slot = block.gco_data[id];
  select_layer(slot);
  return create_tcyl_element(*static_cast<const TCYLINDER*>(slot.entity), element);
}
