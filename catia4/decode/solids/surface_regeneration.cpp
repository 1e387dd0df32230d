#include "catia4/decode/solids/surface_regeneration.h"

#include <algorithm>
#include <cmath>

#include "gco/model/entity_header.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

PSURFACE* psurface_of(GCO_block_struct& block, int slot) {
  if (block.gco_data == nullptr || slot < 0 || slot >= block.num_ents) return nullptr;
  const HEntity_definition& s = block.gco_data[slot];
  if (s.header == nullptr || s.entity == nullptr || gco_dispatch_type(s.header->entity_type) != GCO_PSURFACE)
    return nullptr;
  return static_cast<PSURFACE*>(s.entity);
}

// One boundary's distribution of n + 1 parameter values from t0 to t1, the
// other parameter fixed at `fixed` (u varies when `along_u`).  Equal steps
// and spacing 0 for a collapsed boundary (or one of no length); otherwise
// equal arc length, measured by the chords between 5 n + 1 samples.
int boundary_distribution(GCO_block_struct& block, int slot, int n, bool along_u, double t0, double t1,
                          double fixed, bool collapsed, const char* message, std::vector<double>& out,
                          double& spacing) {
  out.assign(static_cast<size_t>(n) + 1, 0.0);
  spacing = 0;
  auto equal_steps = [&] {
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = t0 + i * (t1 - t0) / n;
    out[static_cast<size_t>(n)] = t1;
  };
  if (collapsed) {
    log_info(own_text, message);
    equal_steps();
    return 0;
  }
  const int samples = 5 * n + 1;
  std::vector<double> t(static_cast<size_t>(samples)), uv(2 * static_cast<size_t>(samples)),
      p(3 * static_cast<size_t>(samples));
  for (int m = 0; m < samples; ++m) {
    t[static_cast<size_t>(m)] = m + 1 == samples ? t1 : t0 + m * (t1 - t0) / (samples - 1);
    uv[2 * static_cast<size_t>(m)] = along_u ? t[static_cast<size_t>(m)] : fixed;
    uv[2 * static_cast<size_t>(m) + 1] = along_u ? fixed : t[static_cast<size_t>(m)];
  }
  if (eval_gco_surface(&block, slot, samples, uv.data(), p.data()) != 0) return -1;
  std::vector<double> length(static_cast<size_t>(samples), 0.0);
  for (int m = 1; m < samples; ++m) {
    const double* a = &p[3 * static_cast<size_t>(m - 1)];
    const double* b = &p[3 * static_cast<size_t>(m)];
    length[static_cast<size_t>(m)] =
        length[static_cast<size_t>(m - 1)] + std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                                       (b[2] - a[2]) * (b[2] - a[2]));
  }
  spacing = length.back() / n;
  if (!(spacing > 0)) {
    // A boundary of no length that the pole test let through: nothing to
    // measure along, so equal steps as for a collapsed one.
    spacing = 0;
    equal_steps();
    return 0;
  }
  out[0] = t0;
  out[static_cast<size_t>(n)] = t1;
  int m = 1;
  for (int i = 1; i < n; ++i) {
    const double target = i * spacing;
    while (m + 1 < samples && !(length[static_cast<size_t>(m)] > target)) ++m;
    const double l0 = length[static_cast<size_t>(m - 1)], l1 = length[static_cast<size_t>(m)];
    const double w = l1 > l0 ? (target - l0) / (l1 - l0) : 0.0;
    out[static_cast<size_t>(i)] = t[static_cast<size_t>(m - 1)] + w * (t[static_cast<size_t>(m)] - t[static_cast<size_t>(m - 1)]);
  }
  return 0;
}

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }

// Unit vector, or the vector itself when it is too short to scale.
Vec unit(Vec d) {
  const double q = d.x * d.x + d.y * d.y + d.z * d.z;
  return q > 1e-6 ? (1 / std::sqrt(q)) * d : d;
}

// One-sided estimate at a border point p0 with its next two points inward.
Vec one_sided(Vec p0, Vec p1, Vec p2, bool halved = true) {
  const Vec e = 4.0 * p1 - 3.0 * p0 - p2;
  return halved ? 0.5 * e : e;
}

class Pole_net {
 public:
  Pole_net(int nu, int nv, const std::vector<double>& grid, std::vector<double>& poles)
      : nu_(nu), nv_(nv), grid_(grid), poles_(poles) {
    poles_.assign(static_cast<size_t>(2 * nv + 2) * static_cast<size_t>(2 * nu + 2) * 4, 0.0);
  }
  Vec g(int j, int k) const {
    const double* p = &grid_[(static_cast<size_t>(j) * static_cast<size_t>(nu_ + 1) + static_cast<size_t>(k)) * 3];
    return {p[0], p[1], p[2]};
  }
  void set(int row, int col, Vec p) {
    double* q = &poles_[(static_cast<size_t>(row) * static_cast<size_t>(2 * nu_ + 2) + static_cast<size_t>(col)) * 4];
    q[0] = p.x;
    q[1] = p.y;
    q[2] = p.z;
    q[3] = 1.0;
  }
  int nu_, nv_;
  const std::vector<double>& grid_;
  std::vector<double>& poles_;
};

// The four poles of a corner point of the grid.
void grid_corner_poles(Pole_net& net, const Surface_grid_boundaries& b, int j, int k) {
  const int nu = net.nu_, nv = net.nv_;
  const int dk = k == 0 ? 1 : -1, dj = j == 0 ? 1 : -1;
  const Vec g = net.g(j, k);
  const double lu = j == 0 ? b.s_ulo : b.s_uhi;
  const double lv = k == 0 ? b.s_vlo : b.s_vhi;
  const Vec hu = (lu / 3) * unit(one_sided(g, net.g(j, k + dk), net.g(j, k + 2 * dk)));
  const Vec hv = (lv / 3) * unit(one_sided(g, net.g(j + dj, k), net.g(j + 2 * dj, k)));
  const int row = j == 0 ? 0 : 2 * nv + 1, col = k == 0 ? 0 : 2 * nu + 1;
  net.set(row, col, g);
  net.set(row, col + dk, g + hu);
  net.set(row + dj, col, g + hv);
  net.set(row + dj, col + dk, g + hu + hv);
}

// The four poles of a point on a border row (`on_row`, k = 1 .. nu - 1) or
// a border column (j = 1 .. nv - 1).
void grid_border_poles(Pole_net& net, const Surface_grid_boundaries& b, int j, int k, bool on_row) {
  const int nu = net.nu_, nv = net.nv_;
  const Vec g = net.g(j, k);
  if (on_row) {
    const int dj = j == 0 ? 1 : -1;
    const Vec tu = unit(net.g(j, k + 1) - net.g(j, k - 1));
    const double lu = j == 0 ? b.s_ulo : b.s_uhi;
    const Vec tv = unit(one_sided(g, net.g(j + dj, k), net.g(j + 2 * dj, k)));
    const double lv = ((nu - k) * b.s_vlo + k * b.s_vhi) / nu;
    const int row = j == 0 ? 0 : 2 * nv + 1;
    const Vec minus = g - (lu / 3) * tu, plus = g + (lu / 3) * tu, in = (lv / 3) * tv;
    net.set(row, 2 * k, minus);
    net.set(row, 2 * k + 1, plus);
    net.set(row + dj, 2 * k, minus + in);
    net.set(row + dj, 2 * k + 1, plus + in);
    return;
  }
  const int dk = k == 0 ? 1 : -1;
  const Vec tv = unit(net.g(j + 1, k) - net.g(j - 1, k));
  const double lv = k == 0 ? b.s_vlo : b.s_vhi;
  const Vec tu = unit(one_sided(g, net.g(j, k + dk), net.g(j, k + 2 * dk), false));
  const double lu = ((nv - j) * b.s_ulo + j * b.s_uhi) / nv;
  const int col = k == 0 ? 0 : 2 * nu + 1;
  const Vec minus = g - (lv / 3) * tv, plus = g + (lv / 3) * tv, in = (lu / 3) * tu;
  net.set(2 * j, col, minus);
  net.set(2 * j + 1, col, plus);
  net.set(2 * j, col + dk, minus + in);
  net.set(2 * j + 1, col + dk, plus + in);
}

// The four poles of an inner grid point; the handles grow across the grid
// with the spacings of the boundaries.
void grid_inner_poles(Pole_net& net, const Surface_grid_boundaries& b, int j, int k) {
  const int nu = net.nu_, nv = net.nv_;
  const Vec g = net.g(j, k);
  const Vec tu = unit(net.g(j, k + 1) - net.g(j, k - 1));
  const Vec tv = unit(net.g(j + 1, k) - net.g(j - 1, k));
  const double lu = ((nv - j) * b.s_ulo + j * b.s_uhi) / nv, du = (b.s_uhi - b.s_ulo) / nv;
  const double lv = ((nu - k) * b.s_vlo + k * b.s_vhi) / nu, dv = (b.s_vhi - b.s_vlo) / nu;
  for (int a = 0; a < 2; ++a)
    for (int c = 0; c < 2; ++c) {
      const double su = 2 * c - 1, sv = 2 * a - 1;
      net.set(2 * j + a, 2 * k + c, g + (su * (lu + sv * du) / 3) * tu + (sv * (lv + su * dv) / 3) * tv);
    }
}

std::vector<double> doubled_knots(int n) {
  std::vector<double> knots = {0, 0, 0};
  for (int i = 1; i < n; ++i) {
    knots.push_back(i);
    knots.push_back(i);
  }
  knots.insert(knots.end(), {double(n), double(n), double(n)});
  return knots;
}

}  // namespace

int util_redefine_surf(GCO_block_struct& block, int slot, int nu, int nv, Surface_grid_boundaries& b) {
  PSURFACE* surface = psurface_of(block, slot);
  if (surface == nullptr || nu < 1 || nv < 1) return -1;
  int udegen = 0, vdegen = 0;
  double box[4] = {0, 0, 0, 0};
  const double units = run_settings.units > 0 ? run_settings.units : 1.0;
  psurface_degeneracy_tol(surface, 0.001 / units, &udegen, &vdegen, box);
  log_info("util_redefine_surf udegen %d vdegen %d\n", udegen, vdegen);
  log_info("uvexts %f %f %f %f\n", box[0], box[1], box[2], box[3]);
  b.umin = box[0];
  b.vmin = box[1];
  b.umax = box[2];
  b.vmax = box[3];
  if (!(b.umax - b.umin > 0) || !(b.vmax - b.vmin > 0)) {
    // Nothing to spread a grid over (and the grid would divide by the width).
    log_info("Warning: surface %d kept: its parameter range has no width\n", slot);
    return -1;
  }
  if (boundary_distribution(block, slot, nu, true, b.umin, b.umax, b.vmin, (vdegen & 1) != 0,
                            "u_min boundary is degenerate\n", b.u_lo, b.s_ulo) != 0 ||
      boundary_distribution(block, slot, nu, true, b.umin, b.umax, b.vmax, (vdegen & 2) != 0,
                            "u_max boundary is degenerate\n", b.u_hi, b.s_uhi) != 0 ||
      boundary_distribution(block, slot, nv, false, b.vmin, b.vmax, b.umin, (udegen & 1) != 0,
                            "v_min boundary is degenerate\n", b.v_lo, b.s_vlo) != 0 ||
      boundary_distribution(block, slot, nv, false, b.vmin, b.vmax, b.umax, (udegen & 2) != 0,
                            "v_max boundary is degenerate\n", b.v_hi, b.s_vhi) != 0)
    return -1;
  return 0;
}

int evaluate_surface_grid(GCO_block_struct& block, int slot, int nu, int nv, const Surface_grid_boundaries& b,
                          std::vector<double>& grid) {
  const double ru = b.umax - b.umin, rv = b.vmax - b.vmin;
  if (!(ru > 0) || !(rv > 0) || b.u_lo.size() < static_cast<size_t>(nu) + 1 ||
      b.u_hi.size() < static_cast<size_t>(nu) + 1 || b.v_lo.size() < static_cast<size_t>(nv) + 1 ||
      b.v_hi.size() < static_cast<size_t>(nv) + 1)
    return -1;
  grid.assign(static_cast<size_t>(nv + 1) * static_cast<size_t>(nu + 1) * 3, 0.0);
  std::vector<double> uv(2 * static_cast<size_t>(nu + 1));
  for (int j = 0; j <= nv; ++j) {
    // In the unit square: the line from (a, 0) to (a + g, 1) crosses the
    // line from (0, c) to (1, c + f) at s = (a + g c) / (1 - g f),
    // t = (c + f a) / (1 - g f).
    const double c = (b.v_lo[static_cast<size_t>(j)] - b.vmin) / rv;
    const double f = (b.v_hi[static_cast<size_t>(j)] - b.v_lo[static_cast<size_t>(j)]) / rv;
    for (int k = 0; k <= nu; ++k) {
      const double a = (b.u_lo[static_cast<size_t>(k)] - b.umin) / ru;
      const double g = (b.u_hi[static_cast<size_t>(k)] - b.u_lo[static_cast<size_t>(k)]) / ru;
      const double d = 1 - g * f;
      if (std::fabs(d) < 1e-12) {
        log_info("Warning: surface %d kept: grid lines %d and %d do not cross\n", slot, k, j);
        return -1;
      }
      uv[2 * static_cast<size_t>(k)] = b.umin + ru * (a + g * c) / d;
      uv[2 * static_cast<size_t>(k) + 1] = b.vmin + rv * (c + f * a) / d;
    }
    if (eval_gco_surface(&block, slot, nu + 1, uv.data(),
                         &grid[static_cast<size_t>(j) * static_cast<size_t>(nu + 1) * 3]) != 0)
      return -1;
  }
  return 0;
}

int grid_to_bicubic_poles(int nu, int nv, const std::vector<double>& grid, const Surface_grid_boundaries& b,
                          std::vector<double>& poles) {
  Pole_net net(nu, nv, grid, poles);
  for (int j = 0; j <= nv; ++j)
    for (int k = 0; k <= nu; ++k) {
      const bool row_end = j == 0 || j == nv, col_end = k == 0 || k == nu;
      if (row_end && col_end) grid_corner_poles(net, b, j, k);
      else if (row_end) grid_border_poles(net, b, j, k, true);
      else if (col_end) grid_border_poles(net, b, j, k, false);
      else grid_inner_poles(net, b, j, k);
    }
  return 0;
}

int regenerate_surface(GCO_block_struct& block, int slot, int nu, int nv) {
  nu = std::max(nu, 3);
  nv = std::max(nv, 3);
  if (nu > kMaxGridCells || nv > kMaxGridCells) {
    // The grid, the pole net and the pole counts of the new record all
    // grow with the counts: a count beyond the bound is a damaged record.
    log_error("Error: surface %d kept: grid of %d x %d cells exceeds %d x %d\n", slot, nu, nv, kMaxGridCells,
              kMaxGridCells);
    return -1;
  }
  Surface_grid_boundaries b;
  std::vector<double> grid;
  if (util_redefine_surf(block, slot, nu, nv, b) != 0) return -1;
  if (evaluate_surface_grid(block, slot, nu, nv, b, grid) != 0) return -1;
  log_debug("Generating control points\n");
  std::vector<double> poles;
  grid_to_bicubic_poles(nu, nv, grid, b, poles);
  const std::vector<double> uknots = doubled_knots(nu), vknots = doubled_knots(nv);
  const double origin[3] = {0, 0, 0};
  PSURFACE* made = create_psurface(PSURFACE_MODE_NURBS, 3, 3, 2 * (nu + 1), 2 * (nv + 1), poles.data(), 0.0,
                                   uknots.data(), vknots.data(), origin, 0, 0, 0, 0, 0, 0, 0);
  if (made == nullptr) return 0;
  PSURFACE* old = static_cast<PSURFACE*>(block.gco_data[slot].entity);
  free_psurface(&old);
  block.gco_data[slot].entity = made;
  return 0;
}
