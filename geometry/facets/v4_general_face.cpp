// Grid pieces of the facetting of general faces for CATIA V4.
#include "geometry/facets/v4_general_face.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "geometry/facets/facet_grid.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"

namespace {

// Returns the square, so any threshold compared with it must be squared too.
double squared_distance(const double* a, const double* b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// Nodes are stored row by row with v running fastest: node (i, j) sits at i * nv + j.
grid_node& node(facet_grid& g, int i, int j) { return g.nodes[static_cast<std::size_t>(i) * g.nv + j]; }

// Moves node `from` a tenth of the way towards node `to`.
void nudge(grid_node& from, const grid_node& to) {
  for (int k = 0; k < 3; ++k) from.p[k] += 0.1 * (to.p[k] - from.p[k]);
}

}  // namespace

void nudge_grid_poles(facet_grid& g, bool revolution, int* code) {
  *code = 0;
  const int nu = g.nu, nv = g.nv;
  // Two rows and two columns are the minimum, since each test reads the second node of a line and
  // each nudge reads the neighbouring line.
  if (nu < 2 || nv < 2 || g.nodes.size() < static_cast<std::size_t>(nu) * nv) return;
  // The square of 1e-5, because it is compared with squared distances.
  constexpr double collapsed = 1e-10;
  if (squared_distance(node(g, 0, 0).p, node(g, 0, 1).p) < collapsed) {
    for (int j = 0; j < nv; ++j) nudge(node(g, 0, j), node(g, 1, j));
    *code += 1;
  }
  if (squared_distance(node(g, nu - 1, 0).p, node(g, nu - 1, 1).p) < collapsed) {
    for (int j = 0; j < nv; ++j) nudge(node(g, nu - 1, j), node(g, nu - 2, j));
    *code += 2;
  }
  // For a surface of revolution only the u rows are tested, so the code stays within 0 to 3.
  if (revolution) return;
  // The columns are tested on points the row nudges may already have moved. A column code replaces
  // a row code instead of adding to it: 3 followed by a collapsed first column ends as 4.
  if (squared_distance(node(g, 0, 0).p, node(g, 1, 0).p) < collapsed) {
    for (int i = 0; i < nu; ++i) nudge(node(g, i, 0), node(g, i, 1));
    *code = 4;
  }
  if (squared_distance(node(g, 0, nv - 1).p, node(g, 1, nv - 1).p) < collapsed) {
    for (int i = 0; i < nu; ++i) nudge(node(g, i, nv - 1), node(g, i, nv - 2));
    *code = *code == 4 ? 6 : 5;
  }
}

int grid_cells_planar(const facet_grid& g) {
  const auto at = [&g](int i, int j) { return g.nodes[static_cast<std::size_t>(i) * g.nv + j].p; };
  for (int i = 0; i + 1 < g.nu; ++i)
    for (int j = 0; j + 1 < g.nv; ++j) {
      const double *p00 = at(i, j), *p10 = at(i + 1, j), *p11 = at(i + 1, j + 1), *p01 = at(i, j + 1);
      double a[3], b[3], c[3];
      for (int k = 0; k < 3; ++k) a[k] = p10[k] - p00[k], b[k] = p11[k] - p00[k], c[k] = p01[k] - p00[k];
      const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
      const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
      // An edge or diagonal of no length gives no normal and would divide by zero below, so the
      // grid counts as not plane.
      if (la == 0 || lb == 0) return 0;
      // Dividing by both lengths makes the length of n the sine of the angle between edge and
      // diagonal, so the 1e-6 test on it does not depend on the cell's size.
      const double n[3] = {(a[1] * b[2] - a[2] * b[1]) / (la * lb), (a[2] * b[0] - a[0] * b[2]) / (la * lb),
                           (a[0] * b[1] - a[1] * b[0]) / (la * lb)};
      const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (ln < 1e-6) return 0;
      const double d = std::fabs(n[0] * c[0] + n[1] * c[1] + n[2] * c[2]) / ln;
      // Written as a negation so that a NaN distance also gives 0.
      if (!(d < 9e-6)) return 0;
    }
  return 1;
}

void limit_snap_tolerances(const double* uv, int count, double* du, double* dv) {
  if (!uv || count < 2) return;
  // By ascending u, so that each point meets only its near neighbours.
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // Only the indices are sorted; the caller's points keep their order.
  std::sort(order.begin(), order.end(), [uv](int a, int b) { return uv[2 * a] < uv[2 * b]; });
  for (int p = 0; p < count; ++p) {
    const double* a = &uv[2 * order[p]];
    for (int q = p + 1; q < count; ++q) {
      const double* b = &uv[2 * order[q]];
      const double eu = b[0] - a[0], ev = std::fabs(b[1] - a[1]);
      // Later points lie at least as far away in u, so none of them can be too close either. The
      // limit is read afresh each time, so a lowered *du narrows the search at once.
      if (!(eu < 2 * *du)) break;
      // Coincident points cannot be told apart by any step, and using them would set a step to
      // zero.
      if (!(ev < 2 * *dv) || (eu == 0 && ev == 0)) continue;
      // With *du 0.1, eu 0.05 and ev 0.01, *du becomes 0.02; twice that is 0.04, below 0.05, so
      // the pair is now apart in u.
      if (eu >= ev) *du = 0.4 * eu;
      else *dv = 0.4 * ev;
    }
  }
}

int offset_boundary_point(const double a[2], const double b[2], const double c[2], double su, double sv,
                          double m, double out[2]) {
  if (!(su > 0) || !(sv > 0)) return -1;
  // Both sides are scaled to model lengths first, so the directions and the mitre are those of the
  // model rather than of the parameters.
  double t1[2] = {(b[0] - a[0]) * su, (b[1] - a[1]) * sv};
  double t2[2] = {(c[0] - b[0]) * su, (c[1] - b[1]) * sv};
  const double l1 = std::hypot(t1[0], t1[1]), l2 = std::hypot(t2[0], t2[1]);
  if (l1 == 0 || l2 == 0) return -1;
  // The mean of the two unit directions has the cosine of half the turning angle as its length.
  // Dividing by its square below therefore stretches the offset at corners: for (0,0), (1,0),
  // (1,1) with unit speeds, t is (0.5, 0.5), tt is 0.5 and the result is (1 - m, m).
  const double t[2] = {(t1[0] / l1 + t2[0] / l2) / 2, (t1[1] / l1 + t2[1] / l2) / 2};
  const double tt = t[0] * t[0] + t[1] * t[1];
  if (tt < 1e-12) return -1;
  out[0] = b[0] - (m * t[1] / tt) / su;
  out[1] = b[1] + (m * t[0] / tt) / sv;
  return 0;
}

namespace {

// One try of the speeds at (u, v): the signed steps and the distances the
// two stepped points lie from the base point.  0 or -1.
int speed_try(GCO_block_struct* block, int surface, double u, double v, const double box[4], double hu,
              double hv, double steps[2], double dist[2]) {
  // Only the sign changes at an upper side, so the caller can divide the distance by the positive
  // hu or hv.
  steps[0] = u + hu >= box[2] ? -hu : hu;
  steps[1] = v + hv >= box[3] ? -hv : hv;
  const double uv[6] = {u, v, u + steps[0], v, u, v + steps[1]};
  double p[9];
  if (eval_gco_surface(block, surface, 3, uv, p) != 0) {
    log_error("  Error in calculating points on surface %s %d\n", facet_id_label(),
              facet_message_id(block, surface));
    return -1;
  }
  dist[0] = std::sqrt(squared_distance(p + 3, p));
  dist[1] = std::sqrt(squared_distance(p + 6, p));
  return 0;
}

}  // namespace

int uv_speed_at_point(GCO_block_struct* block, int surface, double u, double v, const double box[4],
                      double* su, double* sv) {
  const double eu = box[2] - box[0], ev = box[3] - box[1];
  // A box 1 wide gives a step of 0.01, one 0.05 wide gives 0.001, and one 0.002 wide gives 0.0004,
  // the 20 per cent cap.
  const double hu = std::max(0.01 * eu, std::min(0.2 * eu, 0.001));
  const double hv = std::max(0.01 * ev, std::min(0.2 * ev, 0.001));
  if (!(hu >= 1e-7) || !(hv >= 1e-7)) return -1;
  constexpr double moved = 1e-5, alive = 1e-11;
  double s1[2], d1[2];
  if (speed_try(block, surface, u, v, box, hu, hv, s1, d1) != 0) return -1;
  if (d1[0] >= moved && d1[1] >= moved) {
    *su = d1[0] / hu;
    *sv = d1[1] / hv;
    return 0;
  }
  double s2[2], d2[2];
  // The second base uses the signed steps of the first try, so it stays inside the box when (u, v)
  // does.
  if (speed_try(block, surface, u + s1[0], v + s1[1], box, hu, hv, s2, d2) != 0) return -1;
  bool ok = d2[0] >= moved && d2[1] >= moved;
  for (int k = 0; k < 2 && !ok; ++k) {
    const int o = 1 - k;
    // k is the slow direction and o the other one. Distances of 4e-6 and 2e-6 have ratio 2 and are
    // accepted; 5e-6 and 1e-6 have ratio 5 and are refused.
    if (d1[k] < moved && d1[k] > alive && d2[k] < moved && d2[k] > alive && d2[o] > moved) {
      const double r = d1[k] / d2[k];
      ok = r > 0.4 && r < 2.5;
    }
  }
  if (!ok) return -1;
  *su = d2[0] / hu;
  *sv = d2[1] / hv;
  return 0;
}

int boundary_uv_speeds(GCO_block_struct* block, int surface, const double* uv, int count,
                       const double box[4], double* speeds, double limits[4]) {
  for (int k = 0; k < count; ++k) {
    double* s = &speeds[2 * k];
    if (uv_speed_at_point(block, surface, uv[2 * k], uv[2 * k + 1], box, &s[0], &s[1]) != 0) {
      log_error("Failure to calculate u to v ratio for surface %d at %f, %f\n", surface, uv[2 * k],
                uv[2 * k + 1]);
      return -1;
    }
    // The first point seeds all four limits, so count must be at least 1 for them to be written.
    if (k == 0) {
      limits[0] = limits[2] = s[0];
      limits[1] = limits[3] = s[1];
    } else {
      limits[0] = std::min(limits[0], s[0]);
      limits[1] = std::min(limits[1], s[1]);
      limits[2] = std::max(limits[2], s[0]);
      limits[3] = std::max(limits[3], s[1]);
    }
  }
  return 0;
}
