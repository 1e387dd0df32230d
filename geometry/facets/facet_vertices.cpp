// Surface points and corner normals of a facet surface.
#include "geometry/facets/facet_vertices.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/surface_smoothness.h"
#include "geometry/surface/surface_dispatch.h"
#include "math/vectors.h"

namespace {

// The loops array is one flat run: a loop's corner count, then that many point indices, then the
// next loop's count. The cursor therefore moves on by count + 1. With loops {4, a, b, c, d, 3, e,
// f, g} the counts stand at 0 and 5 and the total is 7.
int facet_corner_count(const ogl_facet& f) {
  int total = 0;
  for (int l = 0, at = 0; l < f.nloops; ++l) {
    total += f.loops[at];
    at += f.loops[at] + 1;
  }
  return total;
}

// The corner indices of the facet in loop order.
std::vector<int> facet_corners(const ogl_facet& f) {
  std::vector<int> out;
  for (int l = 0, at = 0; l < f.nloops; ++l) {
    for (int q = 1; q <= f.loops[at]; ++q) out.push_back(f.loops[at + q]);
    at += f.loops[at] + 1;
  }
  return out;
}

}  // namespace

int eval_facet_vertices(ogl_fsurf* r, GCO_block_struct* block, int surface) {
  if (!r || r->npoints < 0 || (r->npoints > 0 && (!r->points || !r->uv))) return -1;
  double umin, vmin, umax, vmax;
  get_surface_extents(block, surface, &umin, &vmin, &umax, &vmax);
  const bool plane = block && surface >= 0 && surface < block->num_ents && block->gco_data[surface].header &&
                     block->gco_data[surface].header->entity_type == GCO_PLANE;
  // The step by which a facet's box is pulled in on a creased surface: a millionth of the
  // surface's range in that direction. On a plane it is zero, so the clamping below leaves the
  // corners at their own (u, v).
  const double du = plane ? 0 : (umax - umin) * 1e-6, dv = plane ? 0 : (vmax - vmin) * 1e-6;
  int smooth = 1;
  // When the smoothness test itself fails the surface is taken as smooth, so the failure does not
  // end the run.
  if (surface_is_smooth(block, surface, &smooth) != 0) smooth = 1;
  const int n = r->npoints;
  // On a smooth surface this is a flag, 1 once the point has been evaluated; on a creased one it
  // counts the facets whose estimates are already averaged into the point.
  std::vector<int> visits(static_cast<std::size_t>(n), 0);
  std::vector<double> normals(3 * static_cast<std::size_t>(n), 0.0);
  for (int k = 0; k < n; ++k) normals[3 * k] = 100;  // no normal yet
  for (int fi = 0; fi < r->nfacets; ++fi) {
    ogl_facet& f = r->facets[fi];
    const std::vector<int> corners = facet_corners(f);
    // The indices are checked before they address points, uv or visits; a bad one ends the run at
    // this facet.
    for (int c : corners)
      if (c < 0 || c >= n) return -1;
    // When the first three corners give no normal, the facet keeps the one it came with. This runs
    // before the corner normals are filled because they fall back on f.normal.
    if (corners.size() > 2) {
      double normal[3];
      if (triangle_normal(&r->points[3 * corners[0]], &r->points[3 * corners[1]], &r->points[3 * corners[2]], 1e-6,
                          normal) == 0)
        std::memcpy(f.normal, normal, sizeof normal);
    }
    gco_free_and_null(f.vertex_normals);
    const int m = facet_corner_count(f);
    // At least one corner's worth of storage is asked for, so a facet without corners makes no
    // zero-byte request.
    f.vertex_normals = static_cast<double*>(gco_malloc(3 * static_cast<std::size_t>(std::max(m, 1)) * sizeof(double)));
    if (!f.vertex_normals) return -1;
    if (smooth) {
      // Collects the corners that no earlier facet has evaluated. The search drops a point that
      // occurs twice in this facet, as visits is only set after the evaluation.
      std::vector<int> todo;
      for (int c : corners)
        if (visits[c] == 0 && std::find(todo.begin(), todo.end(), c) == todo.end()) todo.push_back(c);
      if (!todo.empty()) {
        // The evaluation gives nine numbers per point: the position, then dP/du from index 3 and
        // dP/dv from index 6.
        std::vector<double> uv, out(9 * todo.size());
        for (int c : todo) {
          uv.push_back(r->uv[2 * c]);
          uv.push_back(r->uv[2 * c + 1]);
        }
        if (eval_surface_points(block, surface, static_cast<int>(todo.size()), uv.data(), out.data()) != 0) return -1;
        for (std::size_t q = 0; q < todo.size(); ++q) {
          const int c = todo[q];
          std::memcpy(&r->points[3 * c], &out[9 * q], 3 * sizeof(double));
          double nrm[3];
          if (cross_product_tol(&out[9 * q + 3], &out[9 * q + 6], nrm, 1e-6) == 0) std::memcpy(&normals[3 * c], nrm, sizeof nrm);
          else normals[3 * c] = 100;
          visits[c] = 1;
        }
      }
      for (std::size_t q = 0; q < corners.size(); ++q) {
        // 100 cannot be a component of a unit normal, so an exact match marks a point whose
        // derivatives gave none, and the facet's normal stands in.
        const double* src = normals[3 * corners[q]] == 100 ? f.normal : &normals[3 * corners[q]];
        std::memcpy(&f.vertex_normals[3 * q], src, 3 * sizeof(double));
      }
      continue;
    }
    double lo[2] = {r->uv[2 * corners[0]], r->uv[2 * corners[0] + 1]}, hi[2] = {lo[0], lo[1]};
    for (int c : corners)
      for (int a = 0; a < 2; ++a) {
        lo[a] = std::min(lo[a], r->uv[2 * c + a]);
        hi[a] = std::max(hi[a], r->uv[2 * c + a]);
      }
    lo[0] += du, hi[0] -= du, lo[1] += dv, hi[1] -= dv;
    std::vector<double> uv, out(9 * corners.size());
    for (int c : corners)
      for (int a = 0; a < 2; ++a) {
        const double x = r->uv[2 * c + a];
        // A side narrower than twice the step has lo above hi after the shrinking. Its midpoint is
        // used then, as std::clamp needs lo <= hi. With a surface range of 1, a corner at u = 0 of
        // a facet spanning 0 to 1 is evaluated at 0.000001.
        uv.push_back(lo[a] <= hi[a] ? std::clamp(x, lo[a], hi[a]) : 0.5 * (lo[a] + hi[a]));
      }
    if (eval_surface_points(block, surface, static_cast<int>(corners.size()), uv.data(), out.data()) != 0) return -1;
    for (std::size_t q = 0; q < corners.size(); ++q) {
      const int c = corners[q];
      const double Du = r->uv[2 * c] - uv[2 * q], Dv = r->uv[2 * c + 1] - uv[2 * q + 1];
      const double* e = &out[9 * q];
      double p[3];
      // Carries the inset point back to the true corner to first order: the position plus the (u,
      // v) offset times the two derivatives taken on this facet's side of any crease.
      for (int a = 0; a < 3; ++a) p[a] = e[a] + Du * e[3 + a] + Dv * e[6 + a];
      const int k = visits[c];
      // A running mean: the first estimate replaces the incoming coordinates and later ones are
      // weighted in. With k = 2, a mean of 3 and a new value of 6 give (2 * 3 + 6) / 3 = 4.
      for (int a = 0; a < 3; ++a) r->points[3 * c + a] = k > 0 ? (k * r->points[3 * c + a] + p[a]) / (k + 1) : p[a];
      visits[c] = k + 1;
      double nrm[3];
      // Normals are not averaged as the points are, so facets meeting at a crease keep their own
      // normals at the shared point.
      if (cross_product_tol(e + 3, e + 6, nrm, 1e-6) == 0) std::memcpy(&f.vertex_normals[3 * q], nrm, sizeof nrm);
      else std::memcpy(&f.vertex_normals[3 * q], f.normal, sizeof nrm);
    }
  }
  return 0;
}
