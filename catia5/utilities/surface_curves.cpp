#include "catia5/utilities/surface_curves.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_dispatch.h"

namespace {

double distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The distance from p to the line through a and b.
double line_distance(const double* p, const double* a, const double* b) {
  double d[3], w[3];
  for (int c = 0; c < 3; ++c) d[c] = b[c] - a[c], w[c] = p[c] - a[c];
  const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (dd <= 0) return distance(p, a);
  const double t = (w[0] * d[0] + w[1] * d[1] + w[2] * d[2]) / dd;
  double f[3];
  for (int c = 0; c < 3; ++c) f[c] = a[c] + t * d[c];
  return distance(p, f);
}

// Points and parameter derivatives of the uv curve on the surface at the
// natural parameters: six doubles each.
bool surface_samples(GCO_block_struct* block, int surface_id, PCURVE* uv, const std::vector<double>& params,
                     std::vector<double>& out) {
  const int n = static_cast<int>(params.size());
  std::vector<double> curve(6 * static_cast<std::size_t>(n)), pairs(2 * static_cast<std::size_t>(n)),
      surface(9 * static_cast<std::size_t>(n));
  if (eval_curve_points(uv, GCO_PCURVE, n, params.data(), 0, curve.data()) != 0) return false;
  for (int i = 0; i < n; ++i) pairs[2 * i] = curve[6 * i], pairs[2 * i + 1] = curve[6 * i + 1];
  if (eval_surface_points(block, surface_id, n, pairs.data(), surface.data()) != 0) return false;
  out.assign(6 * static_cast<std::size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    const double* s = &surface[9 * i];
    const double du = curve[6 * i + 3], dv = curve[6 * i + 4];
    for (int c = 0; c < 3; ++c) {
      out[6 * i + c] = s[c];
      out[6 * i + 3 + c] = s[3 + c] * du + s[6 + c] * dv;
    }
  }
  return true;
}

}  // namespace

PCURVE* create_line_pcurve(const double start[2], const double end[2]) {
  if (!start || !end) return nullptr;
  const double poles[8] = {start[0], start[1], 0, 1, end[0], end[1], 0, 1};
  const double knots[2] = {0, 1}, origin[3] = {0, 0, 0}, extents[2] = {0, 1};
  return create_pcurve(PCURVE_MODE_NURBS, short(1), short(2), poles, knots, origin, short(0), extents, short(1),
                       short(0), short(0), short(0), short(0));
}

int pcurve_to_surface_curve(GCO_block_struct* block, int surface_id, PCURVE* uv, double tolerance, int* type,
                            void** curve) {
  if (type) *type = 0;
  if (curve) *curve = nullptr;
  if (!block || !uv || !type || !curve) return -1;
  double t0 = 0, t1 = 0;
  get_pcurve_extents(uv, &t0, &t1);
  constexpr int samples = 33;
  std::vector<double> params(samples);
  for (int i = 0; i < samples; ++i) params[i] = t0 + (t1 - t0) * i / (samples - 1);
  std::vector<double> s;
  if (!surface_samples(block, surface_id, uv, params, s)) return -1;
  const double* first = &s[0];
  const double* last = &s[6 * (samples - 1)];
  double spread = 0;
  for (int i = 1; i < samples; ++i) spread = std::fmax(spread, distance(&s[6 * i], first));
  if (spread <= tolerance) return 1;
  bool straight = distance(first, last) > tolerance;
  for (int i = 1; straight && i + 1 < samples; ++i) straight = line_distance(&s[6 * i], first, last) <= tolerance;
  if (straight) {
    double points[6] = {first[0], first[1], first[2], last[0], last[1], last[2]};
    STRING* line = create_string(STRING_ITEM_LINE_ADDRESS, points, STRING_ITEM_END);
    if (!line) return -1;
    *type = GCO_STRING, *curve = line;
    return 0;
  }
  // Cubic spans through the points and tangents, halved until every span's
  // middle lies on the curve.
  for (int spans = 4; spans <= 512; spans *= 2) {
    std::vector<double> knots_at(static_cast<std::size_t>(spans) + 1), mids(static_cast<std::size_t>(spans));
    for (int k = 0; k <= spans; ++k) knots_at[k] = t0 + (t1 - t0) * k / spans;
    for (int k = 0; k < spans; ++k) mids[k] = (knots_at[k] + knots_at[k + 1]) / 2;
    std::vector<double> ends, centres;
    if (!surface_samples(block, surface_id, uv, knots_at, ends) || !surface_samples(block, surface_id, uv, mids, centres))
      return -1;
    std::vector<double> poles(4 * static_cast<std::size_t>(3 * spans + 1));
    bool within = true;
    for (int k = 0; k < spans; ++k) {
      const double h = knots_at[k + 1] - knots_at[k];
      const double* a = &ends[6 * k];
      const double* b = &ends[6 * (k + 1)];
      double q[4][3];
      for (int c = 0; c < 3; ++c) {
        q[0][c] = a[c], q[1][c] = a[c] + h / 3 * a[3 + c], q[2][c] = b[c] - h / 3 * b[3 + c], q[3][c] = b[c];
      }
      double m[3];
      for (int c = 0; c < 3; ++c) m[c] = (q[0][c] + 3 * q[1][c] + 3 * q[2][c] + q[3][c]) / 8;
      if (distance(m, &centres[6 * k]) > tolerance) within = false;
      for (int j = 0; j < 4; ++j)
        for (int c = 0; c < 3; ++c) poles[4 * (3 * k + j) + c] = q[j][c] - first[c];
    }
    if (!within && spans < 512) continue;
    for (int i = 0; i <= 3 * spans; ++i) poles[4 * i + 3] = 1;
    std::vector<double> knots;
    for (int k = 0; k <= spans; ++k) knots.insert(knots.end(), 3, knots_at[k]);
    const double origin[3] = {first[0], first[1], first[2]}, extents[2] = {t0, t1};
    PCURVE* fitted = create_pcurve(PCURVE_MODE_NURBS, short(3), short(3 * spans + 1), poles.data(), knots.data(),
                                   origin, short(0), extents, short(1), short(0), short(0), short(0), short(0));
    if (!fitted) return -1;
    *type = GCO_PCURVE, *curve = fitted;
    return 0;
  }
  return -1;
}

int check_quasi_cyclic_psurface(PSURFACE* surface, double tolerance, int* flag, void*) {
  if (flag) *flag = 0;
  if (!surface || !flag || surface->form != 'n' || !surface->rows) return 0;
  const int rows = surface->nrows, cols = surface->ncols;
  if (rows < 2 || cols < 2) return 0;
  bool u_meets = surface->uclosed == 0, v_meets = surface->vclosed == 0;
  for (int r = 0; u_meets && r < rows; ++r) u_meets = distance(surface->rows[r][0], surface->rows[r][cols - 1]) <= tolerance;
  for (int c = 0; v_meets && c < cols; ++c) v_meets = distance(surface->rows[0][c], surface->rows[rows - 1][c]) <= tolerance;
  *flag = u_meets ? 1 : v_meets ? 2 : 0;
  return 0;
}
