// Point sets of faces on grids of iso-parameter lines.
#include "model_repair/face_point_sets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/curves/analytic_face_conversion.h"
#include "geometry/brep/topology/solid_copies.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/face_facets.h"
#include "geometry/facets/facet_grid.h"
#include "geometry/facets/facet_preparation.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/surface/curve_on_surface_points.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"

namespace {

constexpr double ON_GRID = 1e-11;
constexpr double OFF_GRID = 5e-12;

// The face's private block and its facetting records, all freed when it
// goes.
struct Face_copy {
  GCO_block_struct local{nullptr, 0, 0, 0};
  int solid = -1;
  face_fsurf* faces = nullptr;
  ogl_edge* edges = nullptr;
  int nfaces = 0, nedges = 0;
  Face_copy() = default;
  Face_copy(const Face_copy&) = delete;
  Face_copy& operator=(const Face_copy&) = delete;
  ~Face_copy() {
    free_ogl_face_data(faces, edges, nfaces, nedges);
    free_gco_block(&local);
  }
};

// Appends one point with its (u, v), growing the record by 50 points when
// it is full.
bool append_point(ogl_fsurf* out, const double uv[2], const double p[3]) {
  if (out->npoints >= out->point_capacity && grow_ogl_points(out, 50, 1) != 0) return false;
  std::memcpy(&out->points[3 * out->npoints], p, 3 * sizeof(double));
  std::memcpy(&out->uv[2 * out->npoints], uv, 2 * sizeof(double));
  ++out->npoints;
  return true;
}

struct Crossing {
  double value;  // the free parameter where the boundary crosses the line
  int direction;
};

// The crossings of the line where parameter `k` (0 u, 1 v) equals `at`,
// sorted by the free parameter.  Each is moved onto its segment's curve
// where that succeeds.
std::vector<Crossing> line_crossings(GCO_block_struct* local, int surface, int k, double at,
                                     const std::vector<double>& uv,
                                     const std::vector<int>& curve_ids,
                                     const std::vector<int>& loop_counts, double tol) {
  std::vector<Crossing> out;
  const int free_k = 1 - k;
  int first = 0;
  for (int count : loop_counts) {
    for (int i = 0; i < count; ++i) {
      const int a = first + i;
      const int b = first + (i + 1 < count ? i + 1 : 0);
      const double ca = uv[2 * a + k], cb = uv[2 * b + k];
      if (!((ca < at && at < cb) || (cb < at && at < ca))) continue;
      const double t = (at - ca) / (cb - ca);
      double value = uv[2 * a + free_k] + t * (uv[2 * b + free_k] - uv[2 * a + free_k]);
      double point_uv[2];
      point_uv[k] = at;
      point_uv[free_k] = value;
      double p[3];
      const int curve = curve_ids[a];
      if (curve > 0 && eval_gco_surface(local, surface, 1, point_uv, p) == 0) {
        double foot[3], param = 0, distance = 0;
        const HEntity_definition& slot = local->gco_data[curve];
        if (slot.header && slot.entity &&
            project_point_gco_curve(local, curve, p, foot, &param, &distance) == 0 &&
            converge_point_on_surface(slot.entity, gco_dispatch_type(slot.header->entity_type), local,
                                      surface, k + 1, point_uv, p, tol, &param) == 0)
          value = point_uv[free_k];
      }
      // Along u lines a segment towards greater u enters; along v lines one
      // towards smaller v.
      const int direction = k == 0 ? (cb > ca ? 1 : -1) : (cb < ca ? 1 : -1);
      out.push_back({value, direction});
    }
    first += count;
  }
  // Bubble sort: equal values keep their order.
  for (std::size_t i = 0; i + 1 < out.size(); ++i)
    for (std::size_t j = 0; j + 1 < out.size() - i; ++j)
      if (out[j].value > out[j + 1].value) std::swap(out[j], out[j + 1]);
  return out;
}

}  // namespace

int append_ogl_points(const ogl_fsurf* source, ogl_fsurf* destination) {
  if (source == nullptr || source->npoints <= 0) return 0;
  if (destination == nullptr) return -1;
  if (destination->point_capacity < destination->npoints + source->npoints &&
      grow_ogl_points(destination, source->npoints, 1) != 0)
    return -1;
  std::memcpy(&destination->points[3 * destination->npoints], source->points,
              3 * sizeof(double) * source->npoints);
  if (source->uv)
    std::memcpy(&destination->uv[2 * destination->npoints], source->uv,
                2 * sizeof(double) * source->npoints);
  else
    std::memset(&destination->uv[2 * destination->npoints], 0, 2 * sizeof(double) * source->npoints);
  destination->npoints += source->npoints;
  return 0;
}

void sort_facet_points(const std::vector<double>& ugrid, const std::vector<double>& vgrid,
                       std::vector<double>& uv, const std::vector<int>& loop_counts) {
  int first = 0;
  for (int count : loop_counts) {
    for (int k = 0; k < 2; ++k) {
      const std::vector<double>& grid = k == 0 ? ugrid : vgrid;
      auto c = [&](int i) -> double& { return uv[2 * (first + i) + k]; };
      bool first_takes_last = false;
      for (int i = 0; i < count; ++i) {
        const double x = c(i);
        for (double f : grid) {
          if (std::fabs(x - f) >= ON_GRID) continue;
          const double p = c(i == 0 ? count - 1 : i - 1);
          const double n = c(i + 1 < count ? i + 1 : 0);
          if (std::fabs(p - f) < ON_GRID) {
            if (i == 0) first_takes_last = true;
            else c(i) = p;
          } else if (std::fabs(n - f) < ON_GRID) {
            c(i) = x > p ? f + OFF_GRID : f - OFF_GRID;
          } else if ((p - f) * (n - f) > 0 && p < f) {
            c(i) = f + OFF_GRID;
          } else {
            c(i) = f - OFF_GRID;
          }
          break;
        }
      }
      if (first_takes_last && count > 0) c(0) = c(count - 1);
    }
    first += count;
  }
}

int grid_line_points(GCO_block_struct* local, int surface, const std::vector<double>& ugrid,
                     const std::vector<double>& vgrid, const std::vector<double>& uv,
                     const std::vector<int>& curve_ids, const std::vector<int>& loop_counts,
                     ogl_fsurf* out) {
  const double tol = facet_tolerance() * 1e-4;
  auto add = [&](double u, double v) {
    const double at[2] = {u, v};
    double p[3];
    if (eval_gco_surface(local, surface, 1, at, p) != 0) return true;  // left out
    return append_point(out, at, p);
  };
  for (int k = 0; k < 2; ++k) {
    const std::vector<double>& lines = k == 0 ? ugrid : vgrid;
    const std::vector<double>& across = k == 0 ? vgrid : ugrid;
    for (double at : lines) {
      const std::vector<Crossing> cs =
          line_crossings(local, surface, k, at, uv, curve_ids, loop_counts, tol);
      for (std::size_t j = 0; j + 1 < cs.size(); j += 2) {
        if (cs[j].direction != 1 || cs[j + 1].direction != -1) continue;
        const double a = cs[j].value, b = cs[j + 1].value;
        double start_offset = 0.05 * (b - a), end_offset = start_offset;
        bool start_near = false, end_near = false;
        int inside = 0;
        for (std::size_t g = 0; g < across.size(); ++g) {
          const double w = across[g];
          if (w < a || w > b) continue;
          if (k == 0) {
            const double point[2] = {at, w};
            double p[3];
            if (eval_gco_surface(local, surface, 1, point, p) == 0 && !append_point(out, point, p))
              return -1;
          }
          const double s = g > 0 ? w - across[g - 1] : (across.size() > 1 ? across[1] - across[0] : 0);
          if (inside == 0) {
            start_near = std::fabs(w - a) < 0.05 * s;
            start_offset = 0.025 * (w - a);
          }
          end_near = std::fabs(w - b) < 0.05 * s;
          end_offset = 0.025 * (b - w);
          ++inside;
        }
        if (inside == 0 && k == 0 && across.size() > 1)
          end_near = b - a < 0.25 * (across[1] - across[0]);
        const double lo = a + start_offset, hi = b - end_offset;
        if (!start_near && !(k == 0 ? add(at, lo) : add(lo, at))) return -1;
        if (!end_near && !(k == 0 ? add(at, hi) : add(hi, at))) return -1;
      }
    }
  }
  return 0;
}

int block_point_set(GCO_block_struct* local, face_fsurf* face, int face_id, const ogl_edge* edges,
                    int nedges, ogl_fsurf* out) {
  const double tol = facet_tolerance();
  bool grid_made = false;
  auto release_grid = [&]() {
    if (!grid_made) return;
    gco_free_and_null(face->uvals);
    gco_free_and_null(face->vvals);
    face->nuvals = face->nvvals = 0;
  };
  if (face->nuvals == 0) {
    if (face_facet_grid_values(local, 0, face, tol) != 0) {
      log_error("Failure to create facet definition for base surface\n");
      grid_made = true;
      release_grid();
      return -1;
    }
    grid_made = true;
  }
  face_boundary bd;
  if (build_face_boundary(face, face_id, edges, nedges, bd) != 0) {
    release_grid();
    return -1;
  }
  if (bd.npoints < 3) {
    release_grid();
    face->nuvals = 0;
    return 0;
  }
  int orientation = 1;
  orient_loop_list(bd, &orientation);
  face->sense *= orientation;
  if (refine_boundary_at_grid_lines(local, face, tol, bd) != 0) {
    release_grid();
    return -1;
  }
  const int n = bd.npoints;
  std::vector<double> uv(bd.uv.begin(), bd.uv.begin() + 2 * n);
  // Points per loop and the curve of the edge each point came from.
  const std::vector<int> starts = boundary_loop_starts(bd.markers, n);
  std::vector<int> loop_counts;
  for (std::size_t l = 0; l + 1 < starts.size(); ++l) loop_counts.push_back(starts[l + 1] - starts[l]);
  if (loop_counts.empty()) loop_counts.push_back(n);
  std::vector<int> curve_ids(n, 0);
  for (int q = 0; q < bd.nedges && q < static_cast<int>(bd.edge_starts.size()); ++q) {
    const int s = std::abs(bd.edge_starts[q]);
    int end = n;
    if (q + 1 < bd.nedges) {
      end = std::abs(bd.edge_starts[q + 1]);
      if (bd.edge_starts[q + 1] < 0 || end < s) {
        end = n;
        for (int st : starts)
          if (st > s) {
            end = st;
            break;
          }
      }
    }
    const int row = bd.edge_rows[q];
    for (int p = s; p < end && p < n; ++p) curve_ids[p] = row >= 0 ? edges[row].curvid : 0;
  }
  // The grid, pulled in at its ends, or lines across the outer loop.
  std::vector<double> grids[2] = {std::vector<double>(face->uvals, face->uvals + face->nuvals),
                                  std::vector<double>(face->vvals, face->vvals + face->nvvals)};
  for (int k = 0; k < 2; ++k) {
    std::vector<double>& g = grids[k];
    if (g.size() >= 2) {
      const std::size_t m = g.size();
      const double first = g[0] + 0.01 * (g[1] - g[0]);
      const double last = g[m - 1] - 0.01 * (g[m - 1] - g[m - 2]);
      g[0] = first;
      g[m - 1] = last;
    }
    if (g.size() < 4) {
      const int outer = loop_counts[0];
      double lo = uv[k], hi = uv[k];
      for (int p = 1; p < outer; ++p) {
        lo = std::min(lo, uv[2 * p + k]);
        hi = std::max(hi, uv[2 * p + k]);
      }
      g = {lo + 0.1 * (hi - lo), lo + 0.4 * (hi - lo), lo + 0.6 * (hi - lo), lo + 0.9 * (hi - lo)};
    }
  }
  sort_facet_points(grids[0], grids[1], uv, loop_counts);
  const int r = grid_line_points(local, face->surfid, grids[0], grids[1], uv, curve_ids, loop_counts, out);
  release_grid();
  return r == 0 ? 0 : -1;
}

int create_face_point_set(GCO_block_struct* block, int face_id, ogl_fsurf* out) {
  if (out == nullptr || gco_slot_type(block, face_id) != GCO_FACE) return -1;
  init_ogl_facets(out);
  Face_copy w;
  if (build_brep_topology(block, face_id, 0, &w.local, &w.solid) != 0 || w.solid < 0) return -1;
  if (convert_analytic_surfaces(&w.local, w.solid) != 0) return -1;
  if (init_ogl_fsurf(&w.local, w.solid) != 0) return -1;
  if (reinit_ogl_fsurf(&w.local, w.solid, &w.faces, &w.edges, &w.nfaces, &w.nedges) != 0) return -1;
  const auto* solid = static_cast<const BREPSOL*>(w.local.gco_data[w.solid].entity);
  for (int i = 0; i < w.nfaces; ++i) {
    ogl_fsurf block_points{};
    init_ogl_facets(&block_points);
    const int local_face = solid && i < sum_counts(solid->nfaces, solid->nshells) ? solid->faceid[i] : 0;
    const int r = block_point_set(&w.local, &w.faces[i], local_face, w.edges, w.nedges, &block_points);
    // A failed append loses this block's points only.
    const bool appended = append_ogl_points(&block_points, out) == 0;
    if (r != 0 || !appended) {
      log_error("Error in creation of OGL facetted definition of face %d", face_id);
      log_error(" surface block %d\n", w.faces[i].surfid);
    }
    free_ogl_facets(&block_points);
  }
  return 0;
}
