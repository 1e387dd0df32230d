// The grid treatment of a face sent to CATIA V4 as facets.
#include "geometry/facets/v4_general_driver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/edge_corrections.h"
#include "geometry/facets/face_facets.h"
#include "geometry/facets/facet_grid.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/facets/facet_tracing.h"
#include "geometry/facets/grid_crossings.h"
#include "geometry/facets/v4_general_face.h"
#include "geometry/facets/v4_inner_boundary.h"
#include "runtime/core/progress.h"

namespace {

// Both calls make up one line of output, since only the second text ends in a line break.
void memory_message() {
  log_error(own_text, "Memory allocation error - cannot allocate additional memory");
  log_error(own_text, " for facet creation\n");
}

// The u or v values with a line break after the 12th and after every 11
// from then on.
void log_two_points(const char* head, const double* a, const double* b) {
  log_info("%s %f %f %f %f %f %f\n", head, a[0], a[1], a[2], b[0], b[1], b[2]);
}

// The work of one face: the u and v lists made for it, the points buffer
// and the record of the (u, v) of every catid.
struct General_work {
  // A shallow copy of the caller's row: its uvals and vvals may still be the caller's arrays, so
  // lists_made decides whether the destructor may free them.
  face_fsurf face{};
  bool lists_made = false;
  ogl_fsurf buffer{};
  ogl_fsurf fsurf{};
  // Both records are initialized at once because the destructor frees them on every return, also
  // on those that come before anything was allocated.
  General_work() {
    init_ogl_facets(&buffer);
    init_ogl_facets(&fsurf);
  }
  // A copy would hold the same pointers, and the two destructors would free them twice.
  General_work(const General_work&) = delete;
  General_work& operator=(const General_work&) = delete;
  ~General_work() {
    free_polygon_buffer(&buffer);
    free_ogl_facets(&fsurf);
    if (lists_made) {
      gco_free_and_null(face.uvals);
      gco_free_and_null(face.vvals);
    }
  }
};

}  // namespace

// The loops are cleaned first and stored after that. Point indices are not checked against the set
// here, so callers must pass valid ones.
int add_loops_facet(const std::vector<std::vector<int>>& loops, const double normal[3], v4_facet_set* set) {
  std::vector<std::vector<int>> kept;
  for (const std::vector<int>& loop : loops) {
    std::vector<int> l;
    // Drops neighbouring repeats, then a tail equal to the head, as the loop closes on itself: 4 4
    // 7 9 4 becomes 4 7 9.
    for (const int p : loop)
      if (l.empty() || l.back() != p) l.push_back(p);
    while (l.size() > 1 && l.back() == l.front()) l.pop_back();
    if (l.size() < 3) {
      // Nothing kept yet means that the first loop itself collapsed, so the face part has no area.
      // That counts as success with no facet, while a later loop that collapses is merely left
      // out.
      if (kept.empty()) return 0;
      continue;
    }
    kept.push_back(std::move(l));
  }
  if (kept.empty()) return 0;
  if (kept.size() == 1) return add_polygon_facet(kept[0].data(), static_cast<int>(kept[0].size()), normal, 1, set);
  if (set->nfacets >= set->facet_capacity && grow_facet_arrays(set, 1) != 0) return -1;
  // Each loop is stored as its point count followed by its indices, hence the extra 1. Loops of 4
  // and 3 points take 5 + 4 = 9 ints: 4 a b c d 3 e f g.
  std::size_t total = 0;
  for (const std::vector<int>& l : kept) total += l.size() + 1;
  int* list = static_cast<int*>(gco_malloc(total * sizeof(int)));
  // The list is allocated before nfacets is raised, so running out of memory leaves the facet
  // count as it was.
  if (!list) {
    memory_message();
    return -1;
  }
  std::size_t at = 0;
  for (const std::vector<int>& l : kept) {
    list[at++] = static_cast<int>(l.size());
    for (const int p : l) list[at++] = p;
  }
  v4_facet& f = set->facets[set->nfacets++];
  // Any list the slot still holds is released before the new one takes its place, so the loops of
  // an unused slot must be null or an allocated list. The facet owns the new list from here on.
  gco_free_and_null(f.loops);
  f.loops = list;
  f.nloops = static_cast<int>(kept.size());
  for (int k = 0; k < 3; ++k) f.normal[k] = normal[k];
  return 0;
}

int add_single_plane_facet(const facet_grid& grid, const face_boundary& bd, int direction, v4_facet_set* set) {
  const int n = bd.npoints;
  if (grid.cells.empty() || n < 1) return -1;
  // The catids index set->points below, so every one of them is checked before the first is used.
  for (int k = 0; k < n; ++k)
    if (bd.catids[k] < 0 || bd.catids[k] >= set->npoints) return -1;
  const double* normal = grid.cells[0].nlow;
  const double* p0 = set->points[bd.catids[0]];
  for (int k = 1; k < n; ++k) {
    const double* p = set->points[bd.catids[k]];
    // The dot product is the distance along the normal from the first boundary point, not from a
    // grid node. It tests that the boundary is flat and parallel to the cell, not that it lies on
    // the cell.
    const double d = (p[0] - p0[0]) * normal[0] + (p[1] - p0[1]) * normal[1] + (p[2] - p0[2]) * normal[2];
    if (std::fabs(d) >= 1e-5) return -1;
  }
  const std::vector<int> starts = boundary_loop_starts(bd.markers, n);
  std::vector<std::vector<int>> loops;
  for (std::size_t l = 0; l + 1 < starts.size(); ++l) {
    std::vector<int> loop(bd.catids.begin() + starts[l], bd.catids.begin() + starts[l + 1]);
    // Reverses everything behind the first point: 1 2 3 4 becomes 1 4 3 2. The normal changes sign
    // below with the same test, so loop order and normal stay consistent.
    if (direction < 0 && loop.size() > 1) std::reverse(loop.begin() + 1, loop.end());
    loops.push_back(std::move(loop));
  }
  const double sign = direction < 0 ? -1.0 : 1.0;
  const double n3[3] = {sign * normal[0], sign * normal[1], sign * normal[2]};
  return add_loops_facet(loops, n3, set);
}

// Walks each loop segment by segment. A segment with m crossings left gives one quadrilateral (a
// triangle where its boundary points coincide) and m triangles, so the strip meets the inner
// segment at every crossing and leaves no gap to the cells inside.
int fill_boundary_strip(const std::vector<int>& markers, const std::vector<int>& bpts, const std::vector<int>& ipts,
                        const std::vector<std::vector<int>>& crossings, int direction, v4_facet_set* set) {
  const int n = static_cast<int>(bpts.size());
  if (static_cast<int>(ipts.size()) != n || static_cast<int>(markers.size()) < n ||
      static_cast<int>(crossings.size()) < n)
    return -1;
  if (grow_facet_arrays(set, 5 * n) != 0) return -1;
  const bool diag = facet_diagnostics();
  const std::vector<int> starts = boundary_loop_starts(markers, n);
  const int s = direction < 0 ? -1 : 1;
  for (std::size_t l = 0; l + 1 < starts.size(); ++l) {
    for (int k = starts[l]; k < starts[l + 1]; ++k) {
      // The last point of a loop is followed by the first of the same loop: with starts 0, 4, 7,
      // point 3 goes on to 0 and point 6 to 4.
      const int k2 = k + 1 < starts[l + 1] ? k + 1 : starts[l];
      const int b1 = bpts[k], b2 = bpts[k2], i1 = ipts[k], i2 = ipts[k2];
      // Crossings that are the segment's own ends or repeats are no points
      // of their own.
      std::vector<int> x;
      // Only neighbours are compared for repeats, which relies on the crossings coming in order
      // along the segment. A repeat let through would give a triangle with two equal corners.
      for (const int c : crossings[k])
        if (c != i1 && c != i2 && (x.empty() || x.back() != c)) x.push_back(c);
      const int m = static_cast<int>(x.size());
      if (m == 0) {
        if (diag) {
          log_info("4 pts %d %d %d %d dirn %d\n", b1, b2, i2, i1, s);
          log_two_points("bndary inner points", set->points[i1], set->points[i2]);
          log_two_points("bndary outer points", set->points[b1], set->points[b2]);
        }
        const int status = b1 == b2 ? add_triangle_facet(set, b1, i2, i1, s) : add_quad_facets(set, b1, b2, i2, i1, s);
        if (status != 0) return -1;
        continue;
      }
      if (diag) {
        log_info("end 4 pts %d %d %d %d dirn %d\n", b1, b2, x[0], i1, s);
        log_two_points("int/bdry inner points", set->points[x[0]], set->points[i1]);
      }
      // With crossings X1 and X2 the segment becomes B1 B2 X1 I1, then B2 I2 X2, then B2 X2 X1: a
      // fan about B2 that covers the inner side from I1 to I2.
      const int status =
          b1 == b2 ? add_triangle_facet(set, b1, x[0], i1, s) : add_quad_facets(set, b1, b2, x[0], i1, s);
      if (status != 0) return -1;
      if (diag) {
        log_info("end 3 pts %d %d %d dirn %d\n", b2, i2, x[m - 1], s);
        const double* p = set->points[b2];
        log_info("bdry outer points %f %f %f \n", p[0], p[1], p[2]);
      }
      if (add_triangle_facet(set, b2, i2, x[m - 1], s) != 0) return -1;
      // Runs m - 1 times, so a single crossing needs no triangle besides the two pieces above.
      for (int j = 0; j + 1 < m; ++j) {
        if (diag) {
          log_info("fill 3 pts %d %d %d  dirn %d\n", b2, x[j + 1], x[j], s);
          const double* p = set->points[x[j + 1]];
          log_info("intsect inner points %f %f %f \n", p[0], p[1], p[2]);
        }
        if (add_triangle_facet(set, b2, x[j + 1], x[j], s) != 0) return -1;
      }
    }
  }
  return 0;
}

void inner_strip_points(const grid_crossings& cr, const facet_grid& grid, int n, int base, std::vector<int>& ipts,
                        std::vector<std::vector<int>>& segs) {
  // An inner point without an assigned node keeps -1, which facet_general_face takes as a failure
  // before it builds the strip.
  ipts.assign(static_cast<std::size_t>(n), -1);
  segs.assign(static_cast<std::size_t>(n), {});
  for (int k = 0; k < n && k < static_cast<int>(grid.assignment.size()); ++k)
    if (grid.assignment[k] >= 0) ipts[k] = base + grid.assignment[k];
  std::vector<std::vector<const grid_crossing*>> on(static_cast<std::size_t>(n));
  // The first nsnapped records are passed over; of the rest, those with a valid point and a catid
  // are gathered under the boundary point that starts their segment.
  for (std::size_t r = static_cast<std::size_t>(cr.nsnapped); r < cr.records.size(); ++r) {
    const grid_crossing& x = cr.records[r];
    if (x.point >= 0 && x.point < n && x.catid >= 0) on[x.point].push_back(&x);
  }
  for (int k = 0; k < n; ++k) {
    // fill_boundary_strip needs this order both for its fan and for finding repeats. Records with
    // equal seg_t keep their record order.
    std::stable_sort(on[k].begin(), on[k].end(),
                     [](const grid_crossing* a, const grid_crossing* b) { return a->seg_t < b->seg_t; });
    for (const grid_crossing* x : on[k]) segs[k].push_back(base + x->catid);
  }
}

int fill_grid_cells(const face_fsurf* face, int direction, const face_boundary& inner, grid_crossings& cr,
                    const facet_grid& grid, const double* uv, int base, v4_facet_set* set, bool plane_cells) {
  // Room for two triangles per cell: nu = 5 and nv = 4 make 4 * 3 = 12 cells, and (2 * 4 - 2) * 4
  // = 24 facets.
  if (grow_facet_arrays(set, (2 * grid.nv - 2) * (grid.nu - 1)) != 0) return -1;
  // The tracer hands over catids, which are shifted by base in a copy because the loops come in
  // const. The new points must therefore already stand in the set from base on.
  const trace_facet_sink sink = [&](const std::vector<std::vector<int>>& loops, const double normal[3]) {
    std::vector<std::vector<int>> points(loops);
    for (std::vector<int>& l : points)
      for (int& c : l) c += base;
    return add_loops_facet(points, normal, set);
  };
  return trace_grid_facets(face, direction, inner, cr, grid, uv, nullptr, &sink, plane_cells);
}

int facet_general_face(GCO_block_struct* block, const face_fsurf* faces, int face, const ogl_edge* edges,
                       int nedges, v4_facet_set* set) {
  const bool diag = facet_diagnostics();
  General_work w;
  w.face = faces[face];
  face_fsurf* f = &w.face;
  // 1. The grid, made for this face when it has none.
  if (f->nuvals == 0) {
    f->uvals = nullptr;
    f->vvals = nullptr;
    // Set before the call, with both pointers null, so that lists allocated by a call that then
    // fails are still freed.
    w.lists_made = true;
    if (face_facet_grid_values(block, 0, f, facet_tolerance()) != 0) {
      log_error(own_text, "Failure to create facet definition for base surface\n");
      return -1;
    }
  }
  const int nu = f->nuvals, nv = f->nvvals;
  if (nu < 2 || nv < 2 || !f->uvals || !f->vvals) return -1;
  // 2. The boundary, its loops turned counter-clockwise.
  face_boundary bd;
  if (build_face_boundary(f, face_gco_id_of_row(faces, face, edges, nedges), edges, nedges, bd, true) != 0) return -1;
  const int n = bd.npoints;
  // Fewer than three boundary points enclose no area: the face adds nothing and is no error.
  if (n < 3) return 0;
  for (int k = 0; k < n; ++k)
    if (bd.catids[k] < 0 || bd.catids[k] >= set->npoints) return -1;
  int orientation = 1;
  orient_loop_list(bd, &orientation);
  // Turning the loops is offset by the sign: a sense of -1 with an orientation of -1 gives 1.
  const int direction = (f->sense < 0 ? -1 : 1) * orientation;
  // 3. The grid on the surface, nudged off its poles.
  facet_grid grid;
  int pole_code = 0;
  if (eval_facet_grid(block, f, grid, &pole_code) != 0) return -1;
  // 4. A plane grid of one cell may be one facet.
  const int planar = grid_cells_planar(grid);
  // A -1 is no failure here: a boundary that leaves the plane goes on to the strip and cell
  // treatment below.
  if (nu == 2 && nv == 2 && planar && add_single_plane_facet(grid, bd, direction, set) == 0) return 0;
  // 5. Boundary points off the pole lines.
  if (pole_code != 0) move_boundary_off_poles(f, pole_code, bd.uv.data(), n, bd.markers.data());
  // 6. The inner boundary.
  double du = 0.01 * (f->uvals[nu - 1] - f->uvals[0]) / (nu - 1);
  double dv = 0.01 * (f->vvals[nv - 1] - f->vvals[0]) / (nv - 1);
  inner_boundary inner;
  if (offset_face_boundary(block, f->surfid, bd.uv.data(), n, bd.markers.data(), bd.edge_starts.data(),
                           static_cast<int>(bd.edge_starts.size()), &du, &dv, inner) != 0 ||
      static_cast<int>(inner.uv.size()) < 2 * n) {
    log_error("Error on surface %s %d\n", facet_id_label(), facet_message_id(block, f->surfid));
    return -1;
  }
  // 7. The boundary and its inner points.
  if (diag) {
    log_info("Boundary definition\nNbounds %d nedges %d", f->nbounds, f->nedges[0]);
    for (int b = 1; b < f->nbounds; ++b) log_info(" %d", f->nedges[b]);
    log_info(own_text, "\n");
    for (int k = 0; k < n; ++k)
      log_info("%2d u %8.5f, v %8.5f, off u %8.5f, v %8.5f\n", k, bd.uv[2 * k], bd.uv[2 * k + 1], inner.uv[2 * k],
               inner.uv[2 * k + 1]);
    for (int k = 0; k < n; ++k) log_info("X %8.5f Y %8.5f,\n", inner.uv[2 * k], inner.uv[2 * k + 1]);
  }
  // 8. The inner boundary on the grid: crossings, nodes inside, their points.
  face_boundary ib;
  // The inner boundary has the loops, markers and edges of the outer one, point for point. Its
  // catids start at -1, as its points are new ones and not the shared edge points.
  ib.npoints = n;
  ib.nedges = bd.nedges;
  ib.uv.assign(inner.uv.begin(), inner.uv.begin() + 2 * n);
  ib.markers = bd.markers;
  ib.catids.assign(static_cast<std::size_t>(n), -1);
  ib.edge_starts = bd.edge_starts;
  ib.edge_rows = bd.edge_rows;
  grid_crossings cr;
  intersect_boundary_with_grid(f, ib.uv.data(), n, ib.markers, &du, &dv, cr,
                               planar ? boundary_snapping::general_plane : boundary_snapping::general_curved);
  // An upper size for the new points: 10 boundary points, 6 records and a 5 by 4 grid give 20 + 6
  // + 20 + 16 = 62. The limit is tested before the value is cast to int.
  const long capacity = 2L * n + static_cast<long>(cr.records.size()) + static_cast<long>(nu) * nv + 16;
  if (capacity > (1L << 26) || alloc_points_array(&w.buffer, static_cast<int>(capacity), 1, static_cast<int>(capacity / 4) + 1) != 0 ||
      init_ogl_fsurf_points(&w.fsurf, static_cast<int>(capacity)) != 0) {
    memory_message();
    return -1;
  }
  // The order matters: nodes are classified before they are numbered, and the crossing points
  // follow. The first step that fails stops the rest.
  if (classify_grid_nodes(f, ib, ib.uv.data(), cr, grid) != 0 || number_grid_nodes(cr, &w.buffer, &w.fsurf, grid) != 0 ||
      create_intersection_points(cr, &w.buffer, &w.fsurf, grid) != 0)
    return -1;
  // 9. The grid and the crossings.
  if (diag) log_grid_crossings(f->uvals, nu, f->vvals, nv, cr);
  // 10. The inner points, then the new points into the set; the strip, and
  // the cells inside the inner boundary.
  if (create_boundary_points(cr, ib.uv.data(), n, &w.buffer, &w.fsurf, grid) != 0) return -1;
  // Catid c of the buffer becomes set point base + c: with 100 points in the set, catid 0 is point
  // 100. The buffer has to be complete by now, as it is copied in one piece.
  const int base = set->npoints;
  const int added = w.buffer.npoints;
  if (added > 0) {
    if (set->npoints + added > set->point_capacity && grow_point_array(set, added) != 0) return -1;
    std::memcpy(set->points + base, w.buffer.points, static_cast<std::size_t>(added) * sizeof(double[3]));
    set->npoints += added;
  }
  std::vector<int> ipts;
  std::vector<std::vector<int>> segs;
  inner_strip_points(cr, grid, n, base, ipts, segs);
  for (const int p : ipts)
    if (p < 0) return -1;
  if (fill_boundary_strip(bd.markers, bd.catids, ipts, segs, direction, set) != 0) return -1;
  classify_boundary_loops(cr, ib.markers, n, grid, planar != 0);
  // This entry lies behind the 2 * n before it and is read only after classify_boundary_loops has
  // run.
  if (grid.assignment[2 * static_cast<std::size_t>(n)] == 1) {
    // The inner boundary within one grid triangle (of plane cells, one
    // cell): one facet of its loops.
    if (create_single_face_facet(ib.markers, n, direction, grid, &w.buffer) != 0) return -1;
    const ogl_facet& one = w.buffer.facets[w.buffer.nfacets - 1];
    std::vector<std::vector<int>> loops;
    // Reads the count-then-indices layout: for 3 a b c 3 d e f, at goes from 0 to 4. The indices
    // are catids of the buffer, so base is added to each.
    for (int l = 0, at = 0; l < one.nloops; ++l) {
      const int cnt = one.loops[at];
      std::vector<int> loop;
      for (int q = 1; q <= cnt; ++q) loop.push_back(base + one.loops[at + q]);
      loops.push_back(std::move(loop));
      at += cnt + 1;
    }
    return add_loops_facet(loops, one.normal, set);
  }
  return fill_grid_cells(f, direction, ib, cr, grid, w.fsurf.uv, base, set, planar != 0);
}
