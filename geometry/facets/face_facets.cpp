// The facetting of one face and the moves between facet surfaces.
#include "geometry/facets/face_facets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/facet_grid.h"
#include "geometry/facets/facet_holes.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_tracing.h"
#include "geometry/facets/facet_vertices.h"
#include "geometry/facets/grid_crossings.h"
#include "geometry/surface/surface_boxes.h"
#include "runtime/core/progress.h"

// p and f are amounts to add, not new capacities. The record stays usable after a failure: its
// pointers are valid and its capacities claim no more than was allocated.
int grow_ogl_points(ogl_fsurf* r, int p, int f) {
  if (!r || p < 0 || f < 0) return -1;
  bool ok = true;
  if (p > 0) {
    const long cap = static_cast<long>(r->point_capacity) + p;
    double* pts = cap < (1L << 28) ? static_cast<double*>(gco_realloc(r->points, 3 * static_cast<std::size_t>(cap) * sizeof(double))) : nullptr;
    // Stored at once, since a successful realloc has already released the old block. The capacity
    // is shared by points and uv and rises only when both have grown.
    if (pts) r->points = pts;
    double* uv = pts ? static_cast<double*>(gco_realloc(r->uv, 2 * static_cast<std::size_t>(cap) * sizeof(double))) : nullptr;
    if (uv) r->uv = uv;
    if (pts && uv) r->point_capacity = static_cast<int>(cap);
    else ok = false;
  }
  if (ok && f > 0) {
    const long cap = static_cast<long>(r->facet_capacity) + f;
    ogl_facet* fac = cap < (1L << 26) ? static_cast<ogl_facet*>(gco_realloc(r->facets, static_cast<std::size_t>(cap) * sizeof(ogl_facet))) : nullptr;
    if (fac) {
      // The added facets start with null loops and normals, since realloc leaves their memory
      // undefined.
      std::memset(static_cast<void*>(fac + r->facet_capacity), 0,
                  static_cast<std::size_t>(cap - r->facet_capacity) * sizeof(ogl_facet));
      r->facets = fac;
      r->facet_capacity = static_cast<int>(cap);
    } else {
      ok = false;
    }
  }
  if (ok) return 0;
  log_error(own_text, "Memory allocation error - cannot allocate additional memory");
  log_error(own_text, " for ogl facetted surface points update\n");
  return -1;
}

// Copies the points and (u, v) but moves the loop and normal lists, which belong to d afterwards.
// The caller still frees s, which keeps its counts, its points and its facet array. A source
// without facets adds nothing, not even its points, and counts as success.
int append_ogl_fsurf(ogl_fsurf* s, ogl_fsurf* d) {
  if (!s || !d) return -1;
  if (s->nfacets <= 0 || !s->facets) return 0;
  // Growing by the full source count is enough whatever room was left, and a part that fits is not
  // grown.
  const int p = d->npoints + s->npoints > d->point_capacity ? s->npoints : 0;
  const int f = d->nfacets + s->nfacets > d->facet_capacity ? s->nfacets : 0;
  if ((p > 0 || f > 0) && grow_ogl_points(d, p, f) != 0) return -1;
  const int o = d->npoints;
  if (s->npoints > 0) {
    std::memcpy(d->points + 3 * o, s->points, 3 * static_cast<std::size_t>(s->npoints) * sizeof(double));
    if (s->uv) std::memcpy(d->uv + 2 * o, s->uv, 2 * static_cast<std::size_t>(s->npoints) * sizeof(double));
    else std::memset(d->uv + 2 * o, 0, 2 * static_cast<std::size_t>(s->npoints) * sizeof(double));
  }
  for (int k = 0; k < s->nfacets; ++k) {
    ogl_facet& from = s->facets[k];
    ogl_facet& to = d->facets[d->nfacets + k];
    to = from;
    for (int l = 0, at = 0; l < from.nloops && from.loops; ++l) {
      // A loop list holds a count and then that many point indexes, loop after loop. With 10
      // points already in d, the loop 3, 0, 1, 2 becomes 3, 10, 11, 12. The copy in d points to
      // the same list, so it sees the new numbers.
      for (int q = 1; q <= from.loops[at]; ++q) from.loops[at + q] += o;
      at += from.loops[at] + 1;
    }
    // Without this, freeing s would also free the lists d now owns.
    from.loops = nullptr;
    from.vertex_normals = nullptr;
  }
  d->npoints += s->npoints;
  d->nfacets += s->nfacets;
  return 0;
}

// The lists of the facets go first, since the array that holds their pointers is freed after them.
void free_polygon_buffer(ogl_fsurf* b) {
  if (!b) return;
  if (b->facets)
    for (int k = 0; k < b->nfacets && k < b->facet_capacity; ++k) {
      gco_free_and_null(b->facets[k].loops);
      gco_free_and_null(b->facets[k].vertex_normals);
    }
  gco_free_and_null(b->points);
  gco_free_and_null(b->facets);
  gco_free_and_null(b->uv);
  b->npoints = 0;
  b->nfacets = 0;
}

// Passes the result through, so that each exit of facet_face_fsurf can clean up and return in one
// statement. Grid lists go only when that call made them; a grid that was already in the face
// record stays, and a count of 0 marks the face as having none.
int free_face_facet_work(int result, bool lists_made, face_fsurf* face, ogl_fsurf* buffer) {
  if (buffer) free_polygon_buffer(buffer);
  if (lists_made && face) {
    gco_free_and_null(face->uvals);
    gco_free_and_null(face->vvals);
    face->nuvals = 0;
    face->nvvals = 0;
  }
  return result;
}

namespace {

void print_values(const char* title, const double* vals, int n) {
  log_info(own_text, title);
  for (int k = 0; k < n; ++k) {
    log_info("%f ", vals[k]);
    // The first row takes 12 values and the later ones 11, with breaks after index 11, 22, 33 and
    // so on.
    if (k == 11 || (k > 11 && (k - 11) % 11 == 0)) log_info(own_text, " \n");
  }
}

// Widens the first and last grid values to the boundary with a margin,
// without passing a collapsed side.
void widen_grid_ends(double* vals, int n, double lo, double hi, int code, double rlo, double rhi) {
  // Up to 21 values the margin is 4 percent of the mean interval, above that 0.2 percent of the
  // range: 5 values over 0 to 1 give 0.01. In `code`, 1 stands for a collapsed low side, 2 for a
  // high one and 3 for both.
  double m = n - 1 > 20 ? 0.002 * (hi - lo) : 0.04 * (hi - lo) / (n - 1);
  // When the boundary begins just short of a collapsed side, the margin shrinks to a third of the
  // gap, so the widened value stays off the side. The one margin serves both ends.
  if ((code == 1 || code == 3) && rlo + 1e-6 < lo && lo < rlo + 3 * m) m = (lo - rlo) / 3;
  if ((code == 2 || code == 3) && hi + 1e-6 < rhi && hi > rhi - 3 * m) m = (rhi - hi) / 3;
  // Ends that already lie beyond the margin are not drawn in; only the limit of a collapsed side
  // can do that.
  if (vals[0] > lo - m) vals[0] = lo - m;
  if ((code == 1 || code == 3) && rlo > vals[0]) vals[0] = rlo;
  if (vals[n - 1] < hi + m) vals[n - 1] = hi + m;
  if ((code == 2 || code == 3) && rhi < vals[n - 1]) vals[n - 1] = rhi;
}

// Equal neighbours fail, and so does a NaN, because the comparison is negated. Lists of one value
// or none pass, so callers check the count themselves.
bool ascending(const double* vals, int n) {
  for (int k = 1; k < n; ++k)
    if (!(vals[k] > vals[k - 1])) return false;
  return true;
}

// The facets of the points buffer into the record, their loops cleaned.
int move_traced_facets(const ogl_fsurf* buffer, ogl_fsurf* out, double tol, bool degenerate) {
  int kept = 0;
  // The facets gather here first, so the record gets an array of the right size and a failed
  // allocation can release the lists made so far. The buffer keeps its own lists.
  std::vector<ogl_facet> facets;
  for (int k = 0; k < buffer->nfacets; ++k) {
    const ogl_facet& src = buffer->facets[k];
    std::vector<std::vector<int>> loops;
    bool drop = false;
    for (int l = 0, at = 0; l < src.nloops && !drop; ++l) {
      const int cnt = src.loops[at];
      std::vector<int> loop;
      for (int q = 1; q <= cnt; ++q) {
        const int c = src.loops[at + q];
        if (c < 0 || c >= buffer->npoints) continue;
        if (!loop.empty()) {
          const int b = loop.back();
          if (c == b) continue;
          const double* pa = &buffer->points[3 * b];
          const double* pc = &buffer->points[3 * c];
          // Measured from the last point kept, not from the last one read, so a run of tiny steps
          // cannot add up to a lost stretch. At a tolerance of 0.1, points closer than 0.001
          // merge.
          if (std::hypot(pa[0] - pc[0], pa[1] - pc[1], pa[2] - pc[2]) < 0.01 * tol) continue;
        }
        loop.push_back(c);
      }
      if (loop.size() > 1 && loop.back() == loop.front()) loop.pop_back();
      const bool removed = static_cast<int>(loop.size()) != cnt;
      // Steps by the count in the source list, not by the cleaned one, or the next loop would be
      // read from the wrong place.
      at += cnt + 1;
      if (loop.size() > 2) {
        loops.push_back(loop);
      } else if (l == 0) {
        // Without an outer loop the facet goes, holes included. A facet without holes that merely
        // shrank away in the cleaning goes silently; the message is for one that had holes or came
        // with too few points.
        if (src.nloops > 1 || !removed) log_error(own_text, "OGL facetting - invalid outer domain data for surface\n");
        drop = true;
      } else {
        // A hole that shrinks to nothing is left out while its facet stays.
        log_error(own_text, degenerate ? "OGL facetting - invalid domain data for degenerate surface\n"
                                       : "OGL facetting - invalid domain data for surface\n");
      }
    }
    if (drop || loops.empty()) continue;
    std::size_t total = 0;
    // One extra entry per loop holds its count: loops of 4 and 3 points take 9 integers.
    for (const auto& l : loops) total += l.size() + 1;
    int* list = static_cast<int*>(gco_malloc(total * sizeof(int)));
    if (!list) {
      for (ogl_facet& f : facets) gco_free(f.loops);
      return -1;
    }
    int at = 0;
    for (const auto& l : loops) {
      list[at++] = static_cast<int>(l.size());
      for (int c : l) list[at++] = c;
    }
    ogl_facet f{};
    std::memcpy(f.normal, src.normal, sizeof f.normal);
    f.nloops = static_cast<int>(loops.size());
    f.loops = list;
    facets.push_back(f);
    ++kept;
  }
  // At least one entry, because an allocation of size 0 may return null and would then look like a
  // failure.
  out->facets = static_cast<ogl_facet*>(gco_calloc(static_cast<std::size_t>(std::max(kept, 1)), sizeof(ogl_facet)));
  if (!out->facets) {
    for (ogl_facet& f : facets) gco_free(f.loops);
    return -1;
  }
  for (int k = 0; k < kept; ++k) out->facets[k] = facets[k];
  out->nfacets = kept;
  out->facet_capacity = std::max(kept, 1);
  return 0;
}

}  // namespace

void log_grid_crossings(const double* uvals, int nu, const double* vvals, int nv, const grid_crossings& cr) {
  log_info("Grid - nuvals %d nvvals %d\n", nu, nv);
  print_values("uvals ", uvals, nu);
  print_values("\nvvals ", vvals, nv);
  log_info(own_text, "\n");
  log_info("Intersects of boundary with grid - first %d snapped\n", cr.nsnapped);
  log_info(own_text, "num = (i*nvval+j)*3+lntype, i,j lower left corner in grid\n");
  log_info(own_text, "ln type = 0, const u, 1 const v, 2 diag\n");
  for (std::size_t q = 0; q < cr.records.size(); ++q) {
    const grid_crossing& r = cr.records[q];
    // With nv of 5, cell (2, 3) and type 1 give number 40; divided by 3 that is node 13, remainder
    // 1.
    log_info("%d num %4d  seg %4d   u %8.5f, v %8.5f  catid %d\n", static_cast<int>(q), r.number, r.point, r.u, r.v,
             r.catid);
  }
}

// Returns 0 on success, -1 with nothing in `out`, or -2 when the tracing failed and `out` holds
// what could be traced. A grid found in the face record is used and kept, with its end values
// widened in place; without one, the lists are made here and freed again at the end.
int facet_face_fsurf(GCO_block_struct* block, face_fsurf* face, int face_id, const ogl_edge* edges,
                     int nedges, ogl_fsurf* out) {
  const double t = facet_tolerance();
  const bool diag = facet_diagnostics();
  init_ogl_facets(out);
  if (!face) return -1;
  ogl_fsurf buffer{};
  init_ogl_facets(&buffer);
  // 1. The parameter lists.
  bool lists_made = false;
  if (face->nuvals == 0) {
    if (face_facet_grid_values(block, 0, face, t) != 0) {
      log_error(own_text, "Failure to create facet definition for base surface\n");
      // Passes true although lists_made is not yet set, so that lists left by the failed call are
      // released too.
      return free_face_facet_work(-1, true, face, &buffer);
    }
    lists_made = true;
  }
  const int nu = face->nuvals, nv = face->nvvals;
  // The margins and snap tolerances divide by the count less one, and the interval searches rely
  // on strictly rising values.
  if (nu < 2 || nv < 2 || !face->uvals || !face->vvals || !ascending(face->uvals, nu) || !ascending(face->vvals, nv))
    return free_face_facet_work(-1, lists_made, face, &buffer);
  // 2.-3. The boundary polygon, cut, oriented and refined.
  face_boundary bd;
  if (build_face_boundary(face, face_id, edges, nedges, bd) != 0) return free_face_facet_work(-1, lists_made, face, &buffer);
  // Fewer than three points bound no area: success with an empty record.
  if (bd.npoints < 3) return free_face_facet_work(0, lists_made, face, &buffer);
  cure_boundary_self_intersections(bd);
  int orientation = 1;
  orient_loop_list(bd, &orientation);
  // The face sense times the orientation found for the loops, so two reversals cancel. It steers
  // the tracing, the mirroring before the triangulation and the direction of the normals.
  const int o = (face->sense < 0 ? -1 : 1) * orientation;
  if (refine_boundary_at_grid_lines(block, face, t, bd) != 0) return free_face_facet_work(-1, lists_made, face, &buffer);
  // Read only now, because the refinement at the grid lines can add points.
  const int A = bd.npoints;
  // 4. The work data.
  const long point_cap = 2L * A + static_cast<long>(nv) * (nu + 5) + 5L * nu;
  const long polygon_cap = static_cast<long>(nu) * nv * (bd.nedges + 4);
  // The limits keep both capacities within an int before the casts. For 10 by 10 values and 40
  // boundary points, point_cap is 80 + 150 + 50 = 280.
  if (point_cap > (1L << 26) || polygon_cap > (1L << 26) ||
      alloc_points_array(&buffer, static_cast<int>(point_cap), static_cast<int>(polygon_cap), nu * nv) != 0 ||
      init_ogl_fsurf_points(out, static_cast<int>(point_cap)) != 0) {
    log_error(own_text, "Initial error allocation failure\n");
    free_ogl_facets(out);
    return free_face_facet_work(-1, lists_made, face, &buffer);
  }
  // 5. Collapsed sides.
  int du = 0, dv = 0;
  // Ordered low u, low v, high u, high v, and preset with the grid ends.
  double range[4] = {face->uvals[0], face->vvals[0], face->uvals[nu - 1], face->vvals[nv - 1]};
  get_gco_surface_uv_range_tol(block, face->surfid, 0.01 * t, &du, &dv, range);
  // Comes before the extents are taken, so the margins are measured from the clamped boundary.
  if (du + dv > 0) clamp_boundary_to_degenerate_sides(du, dv, range, bd.uv.data(), A);
  // 6. Grid margins.
  double umin = bd.uv[0], umax = bd.uv[0], vmin = bd.uv[1], vmax = bd.uv[1];
  for (int k = 1; k < A; ++k) {
    umin = std::min(umin, bd.uv[2 * k]), umax = std::max(umax, bd.uv[2 * k]);
    vmin = std::min(vmin, bd.uv[2 * k + 1]), vmax = std::max(vmax, bd.uv[2 * k + 1]);
  }
  widen_grid_ends(face->uvals, nu, umin, umax, du, range[0], range[2]);
  widen_grid_ends(face->vvals, nv, vmin, vmax, dv, range[1], range[3]);
  // The limit at a collapsed side can push an end value past its neighbour, so the order is tested
  // again.
  if (!ascending(face->uvals, nu) || !ascending(face->vvals, nv)) {
    free_ogl_facets(out);
    return free_face_facet_work(-1, lists_made, face, &buffer);
  }
  // 7. The grid on the surface.
  facet_grid grid;
  // Has to follow the widening, since the grid points are evaluated at the changed end values.
  if (eval_facet_grid(block, face, grid) != 0) {
    free_ogl_facets(out);
    return free_face_facet_work(-1, lists_made, face, &buffer);
  }
  // 8. Snap tolerances.
  double pu = std::min(0.01 * (face->uvals[nu - 1] - face->uvals[0]) / (nu - 1), 0.02);
  double pv = std::min(0.01 * (face->vvals[nv - 1] - face->vvals[0]) / (nv - 1), 0.02);
  // The crossing and numbering steps get this copy, so a point shifted there leaves bd.uv as it
  // was.
  std::vector<double> snapped(bd.uv);
  if (diag) {
    log_info("Boundary definition\nNbounds %d nedges %d\n", face->nbounds, face->nedges[0]);
    for (int b = 1; b < face->nbounds; ++b) log_info(" %d", face->nedges[b]);
    log_info(own_text, "\n");
    for (int k = 0; k < A; ++k)
      log_info("%2d u %8.5f, v %8.5f, off u %8.5f, v %8.5f\n", bd.catids[k], bd.uv[2 * k], bd.uv[2 * k + 1],
               snapped[2 * k], snapped[2 * k + 1]);
    for (int k = 0; k < A; ++k) log_info("X %8.5f Y %8.5f,\n", snapped[2 * k], snapped[2 * k + 1]);
  }
  // 10. Crossings, nodes, numbering.
  grid_crossings cr;
  intersect_boundary_with_grid(face, snapped.data(), A, bd.markers, &pu, &pv, cr);
  int result = 0;
  // The order matters, as each step builds on what the earlier ones left in the grid and in the
  // two records; the first failure skips the rest.
  if (classify_grid_nodes(face, bd, snapped.data(), cr, grid) != 0 || number_grid_nodes(cr, &buffer, out, grid) != 0 ||
      create_intersection_points(cr, &buffer, out, grid) != 0 ||
      create_boundary_points(cr, snapped.data(), A, &buffer, out, grid) != 0) {
    free_ogl_facets(out);
    return free_face_facet_work(-1, lists_made, face, &buffer);
  }
  if (diag) log_grid_crossings(face->uvals, nu, face->vvals, nv, cr);
  // 12. The single facet, or the tracing.
  classify_boundary_loops(cr, bd.markers, A, grid);
  // Entry 2 * A serves as a flag: 1 turns the whole boundary into a single facet without tracing.
  // Entries 0 to A - 1 give the output vertex of each boundary point, as the last step reads them.
  if (grid.assignment[2 * A] == 1) {
    if (create_single_face_facet(bd.markers, A, o, grid, &buffer) != 0) {
      free_ogl_facets(out);
      return free_face_facet_work(-1, lists_made, face, &buffer);
    }
  } else if (trace_grid_facets(face, o, bd, cr, grid, out->uv, &buffer) != 0) {
    // No exit here: the polygons traced so far go through the remaining steps.
    result = -2;
  }
  // 13. The traced polygons into the record.
  if (move_traced_facets(&buffer, out, t, du + dv > 0) != 0) {
    free_ogl_facets(out);
    return free_face_facet_work(-1, lists_made, face, &buffer);
  }
  // 14. Triangles, counter-clockwise in (u, v) for both senses.
  if (o < 0)
    for (int k = 0; k < out->npoints; ++k) out->uv[2 * k] = -out->uv[2 * k];
  // For a negative o, u is negated around this call alone, which turns clockwise loops
  // counter-clockwise. It has to be turned back before the surface is evaluated at these
  // parameters.
  const int tri = triangulate_ogl_facets(out);
  if (o < 0)
    for (int k = 0; k < out->npoints; ++k) out->uv[2 * k] = -out->uv[2 * k];
  // Tested only after u is restored; a failure here replaces a partial result of -2.
  if (tri != 0) result = -1;
  // 15. Surface points and normals.
  if (result != -1) {
    ogl_fsurf_extents(out);
    if (eval_facet_vertices(out, block, face->surfid) != 0) {
      log_error(own_text, "Error in generation of fsurf points and normals\n");
      result = -1;
    } else if (o < 0) {
      for (int k = 0; k < out->nfacets; ++k) {
        ogl_facet& f = out->facets[k];
        if (!f.vertex_normals) continue;
        // Three components for each corner of the first loop.
        for (int q = 0; q < 3 * f.loops[0]; ++q) f.vertex_normals[q] = -f.vertex_normals[q];
      }
    }
  }
  // 16. Boundary points onto the edge curves.
  if (result != -1) {
    for (int q = 0; q < bd.nedges; ++q) {
      // An edge's points run up to the start of the next edge, the last edge's up to A. The starts
      // may carry a sign, hence the absolute values: 0, -12, 20 with A of 30 give 0 to 11, 12 to
      // 19 and 20 to 29.
      const int from = std::abs(bd.edge_starts[q]);
      const int to = q + 1 < bd.nedges ? std::abs(bd.edge_starts[q + 1]) : A;
      const int row = bd.edge_rows[q];
      for (int k = from; k < to && k < A; ++k) {
        const int c = grid.assignment[k];
        // Boundary points without an output vertex and edges without a valid row keep their
        // surface points.
        if (c < 0 || c >= out->npoints || row < 0 || row >= nedges) continue;
        double* p = &out->points[3 * c];
        double closest[3], param, dist;
        // Faces that share an edge meet on its curve this way. A point at distance t or more stays
        // on the surface, and (u, v) and normals are left as they are.
        if (project_point_gco_curve(block, edges[row].curvid, p, closest, &param, &dist) == 0 && dist < t) {
          std::memcpy(p, closest, sizeof closest);
          if (diag) log_info("X %f Y %f Z %f\n", closest[0], closest[1], closest[2]);
        }
      }
    }
    if (diag && A > 0 && grid.assignment[0] >= 0 && grid.assignment[0] < out->npoints) {
      const double* p = &out->points[3 * grid.assignment[0]];
      log_info("X %f Y %f Z %f\n", p[0], p[1], p[2]);
    }
  }
  // A face that failed hands nothing on.
  if (result == -1) free_ogl_facets(out);
  return free_face_facet_work(result, lists_made, face, &buffer);
}
