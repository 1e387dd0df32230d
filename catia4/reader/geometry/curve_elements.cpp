#include "catia4/reader/geometry/curve_elements.h"

#include <cmath>
#include <vector>

#include "catia4/reader/geometry/polynomial_patches.h"
#include "catia4/reader/geometry/polynomial_segments.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/pcurve_trim.h"
#include "geometry/surface/surface_boxes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int kMaxPoles = 32767;

// The assembly of segments 0 .. count - 1 under the run's continuity
// switch, falling back to the position-continuous form.
void assemble(int count, int p, const std::vector<double>& x, const std::vector<double>& y,
              const std::vector<double>& z, double s, int first, double e, int last, Segment_bspline& b) {
  if (run_settings.catia4_reader.cont != 0 &&
      fit_continuous_bspline(count, p, x.data(), y.data(), z.data(), s, first, e, last, continuity_tolerance(),
                             b) == 0)
    return;
  v4_process_point_sequence(count, p, x.data(), y.data(), z.data(), s, first, e, last, b);
}

PCURVE* make_pcurve(int p, const Segment_bspline& b, short trim) {
  if (b.npoles < 2 || b.npoles > kMaxPoles) return nullptr;
  std::vector<double> poles(static_cast<size_t>(4 * b.npoles));
  for (int i = 0; i < b.npoles; ++i) {
    for (int d = 0; d < 3; ++d) poles[4 * i + d] = b.poles[3 * i + d];
    poles[4 * i + 3] = 1;
  }
  const double extents[2] = {b.start, b.end};
  return create_pcurve(PCURVE_MODE_NURBS, p, b.npoles, poles.data(), b.knots.data(), b.reference, trim, extents,
                       0, 0, 0, 0, 0);
}

int curve(const double* data, int n, int dims, void** record) {
  *record = nullptr;
  int count = 0, m = 0;
  if (chain_shape(data, n, dims, &count, &m) != 0 || m < 2) return -1;
  const int p = m - 1;
  int first = 0, last = 0;
  double s = 0, e = 1;
  const int trimmed = curve_limits(data, n, count, dims, &first, &last, &s, &e);
  if (trimmed < 0) return -1;
  // A closed curve used across its start repeats its first segments.
  const int total = last > count ? last : count;
  if (static_cast<long>(total) * p + 1 > kMaxPoles) return -1;
  std::vector<double> x(static_cast<size_t>(total * m)), y(x.size()), z(x.size());
  const int got = dims == 3 ? get_segment_coefficients(data, n, m, count, x.data(), y.data(), z.data())
                            : get_plane_segment_coefficients(data, n, m, count, x.data(), y.data(), z.data());
  if (got != 0) return -1;
  for (int k = count; k < total; ++k)
    for (int i = 0; i < m; ++i) {
      x[k * m + i] = x[(k - count) * m + i];
      y[k * m + i] = y[(k - count) * m + i];
      z[k * m + i] = z[(k - count) * m + i];
    }
  Segment_bspline b;
  assemble(total, p, x, y, z, s, first + 1, e, last - 1, b);
  PCURVE* c = make_pcurve(p, b, static_cast<short>(trimmed));
  if (c == nullptr) return -1;
  if (total > count && trim_pcurve(&c) != 0) {
    free_pcurve(&c);
    return -1;
  }
  if (run_settings.debug_level == 19) print_pcurve(c);
  *record = c;
  return 0;
}

}  // namespace

int read_curve_data(int model, int element, const double* data, int n, void** record) {
  (void)model;
  (void)element;
  return curve(data, n, 3, record);
}

int dr_cat_dcrv(const double* data, int n, void** record) { return curve(data, n, 2, record); }

int read_surface_data(int model, int element, const double* data, int n, void** record) {
  (void)model;
  (void)element;
  *record = nullptr;
  int np = 0, nq = 0, mu = 0, mv = 0;
  if (patch_net_shape(data, n, &np, &nq, &mu, &mv) != 0 || mu < 2 || mv < 2) return -1;
  const int du = mu - 1, dv = mv - 1;
  const long pu = static_cast<long>(np) * du + 1, pv = static_cast<long>(nq) * dv + 1;
  if (pu > kMaxPoles || pv > kMaxPoles || pu * pv > 4000000) return -1;
  const size_t size = static_cast<size_t>(np) * nq * mu * mv;
  std::vector<double> x(size), y(size), z(size);
  if (get_patch_coefficients(data, n, mu, mv, np, nq, x.data(), y.data(), z.data()) != 0) return -1;
  const double origin[3] = {x[0], y[0], z[0]};
  std::vector<double> net, uknots, vknots;
  patches_to_bezier_net(np, nq, du, dv, x.data(), y.data(), z.data(), origin, net, uknots, vknots);
  std::vector<double> poles(static_cast<size_t>(4 * pu * pv));
  for (long i = 0; i < pu * pv; ++i) {
    for (int d = 0; d < 3; ++d) poles[4 * i + d] = net[3 * i + d];
    poles[4 * i + 3] = 1;
  }
  PSURFACE* s = create_psurface(PSURFACE_MODE_NURBS, du, dv, static_cast<int>(pu), static_cast<int>(pv),
                                poles.data(), 0.0, uknots.data(), vknots.data(), origin, 0, 0, 0, 0, 0, 0, 0);
  if (s == nullptr) {
    log_error("Error: Malloc failed for surface\n");
    return -1;
  }
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  int uclosed = 0, vclosed = 0;
  double box[4];
  check_psurface_closed_tol(s, 0.01 / units, &uclosed, &vclosed, box);
  if (uclosed == 1 || vclosed == 1) match_psurface_seam(s, uclosed == 1, vclosed == 1);
  s->uclosed = static_cast<short>(uclosed);
  s->vclosed = static_cast<short>(vclosed);
  int udegen = 0, vdegen = 0;
  psurface_degeneracy_tol(s, 0.01 / units, &udegen, &vdegen, box);
  // The collapsed-side result is cached in the record: clear it so that
  // the partial-degeneracy code below starts from a clean field.
  s->pdegen = 0;
  if (udegen == 0 && vdegen == 0 && run_settings.catia4_reader.pdegen == 0)
    check_psurface_degeneracy(s, 1e-4 / units);
  if (run_settings.debug_level == 19) print_psurface(s);
  *record = s;
  return 0;
}
