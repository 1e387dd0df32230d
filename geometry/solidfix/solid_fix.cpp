// The solid fix driver: surface redefinition, the record collection, the
// over-determined vertex sweep and the check passes of vertex and edge
// fixes, range widening and zero-length edge removal.
#include "geometry/solidfix/solid_fix.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/curve_services.h"
#include "geometry/brep/analysis/edge_tolerances.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "geometry/eval/surface_extents.h"
#include "geometry/constraints/constraint_fixer.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/solidfix/degenerate_surfaces.h"
#include "geometry/solidfix/edge_fixes.h"
#include "geometry/solidfix/overdetermined_vertices.h"
#include "geometry/solidfix/vertex_fixes.h"
#include "geometry/surface/surface_inversion.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Heals a solid by measuring its edges and vertices against a tolerance, correcting them and
// measuring again. fix_solid redefines the surfaces, collects the tables, runs the constraint
// fixer and the over-determined vertex sweep, then repeats fixes, checks and edge removal in up to
// five passes. Edge, vertex and face records refer to each other by table index, not by record id,
// so anything that reorders a table invalidates those links. Each measurement resets the vertices'
// edge links, and set_edge_type_flags has to link them again before a fix or check reads them.
int surface_type(GCO_block_struct* block, int id) {
  // An id outside the table or a slot without a header gives -1, so an absent surface given as -1
  // matches no surface type.
  if (!block || id < 0 || id >= block->num_ents || !block->gco_data[id].header) return -1;
  return gco_dispatch_type(block->gco_data[id].header->entity_type);
}

// The edge records refreshed from the tolerance check (vertex indexes
// kept for the linking to set).  The check's result.
int evaluate_edges(GCO_block_struct* block, const std::vector<int>& ids, std::vector<EDGE_CHECK_REC>& edges) {
  std::vector<Tol_edge_record> measured;
  const int rc = eval_solid_edge_tolerances(block, ids, measured);
  // Every record is reset first, so nothing from an earlier measurement survives, not even the
  // vertex indexes.
  edges.assign(ids.size(), EDGE_CHECK_REC{});
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const Tol_edge_record& m = measured[i];
    EDGE_CHECK_REC& e = edges[i];
    e.edge_id = ids[i];
    e.start_vertex = e.end_vertex = -1;
    e.surface1 = m.surface[0];
    e.surface2 = m.surface[1];
    e.type = m.tangency;
    e.form1 = m.iso_code[0];
    // An edge with one face has -1 as its second surface; form, parameter and distance of that
    // side are then forced to 0 instead of taking over the measured entries.
    e.form2 = m.surface[1] < 0 ? 0 : m.iso_code[1];
    e.iso_param1 = m.iso_value[0];
    e.iso_param2 = m.surface[1] < 0 ? 0 : m.iso_value[1];
    e.distance1 = m.gap_surface[0];
    e.distance2 = m.surface[1] < 0 ? 0 : m.gap_surface[1];
    e.gap = m.face_gap;
  }
  return rc;
}

void free_vertex_arrays(std::vector<VERTEX_CHECK_REC>& vertices) {
  // Only the arrays inside the records are released; the vector keeps its length, so indexes into
  // it still count.
  for (VERTEX_CHECK_REC& v : vertices) free_vertex_check_rec(&v);
}

// The vertex records made again from the tolerance check, their arrays
// sized for the vertex's surfaces and edges.  The check's result, or -1
// when an array cannot be had.
int evaluate_vertices(GCO_block_struct* block, const std::vector<int>& ids, std::vector<VERTEX_CHECK_REC>& vertices) {
  std::vector<Tol_vertex_record> measured;
  int rc = compute_vertex_tolerances(block, ids, measured);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const Tol_vertex_record& m = measured[i];
    // The vector is not resized here: the caller must supply at least as many records as there are
    // ids.
    VERTEX_CHECK_REC& v = vertices[i];
    v.vertex_id = ids[i];
    v.status = VERTEX_BUILT;
    v.ctype = v.ctype_curve = v.ctype_surface = v.ctype_surface2 = 0;
    v.ctype_end = v.ctype_end2 = -1;
    const VERTEX* vertex = brep_record<VERTEX>(block, ids[i], GCO_VERTEX);
    const int ncurves = vertex ? std::max(0, vertex->ncurves) : 0;
    // A failed allocation makes the result -1 but does not stop the loop, so the remaining records
    // are still filled.
    if (alloc_vertex_check_rec(&v, m.count, ncurves) != 0) {
      rc = -1;
      continue;
    }
    for (int s = 0; s < m.count; ++s) {
      v.surfaces[s] = m.surface[static_cast<std::size_t>(s)];
      v.distances[s] = m.distance[static_cast<std::size_t>(s)];
      v.corners[s] = m.corner[static_cast<std::size_t>(s)];
    }
    // -1 marks an edge position that is not linked yet; readers of this array skip negative
    // entries.
    for (int k = 0; k < ncurves; ++k) v.edges[k] = -1;
  }
  return rc;
}

int vertex_curve_count(GCO_block_struct* block, const VERTEX_CHECK_REC& v) {
  // The count comes from the live VERTEX record, not from the check record. It matches the length
  // of the edges array only while the topology is unchanged since that array was allocated.
  const VERTEX* vertex = brep_record<VERTEX>(block, v.vertex_id, GCO_VERTEX);
  return vertex && v.edges ? std::max(0, vertex->ncurves) : 0;
}

// Widens one direction of a surface's range to [p, q] when the points lie
// less than 1 percent of the range beyond it.  True when the range changed.
bool widen_range(double a, double b, double p, double q, double* low, double* high) {
  const double w = b - a;
  *low = a;
  *high = b;
  // On [0, 1], p = -0.005 gives low = -0.005, while p = -1e-9 gives -2e-6, a small minimum step
  // that leaves the point inside. At p = -0.02 the point is too far out and low stays 0.
  if (a - 0.01 * w < p && p < a) *low = std::min(p, a - 2e-6 * w);
  if (b < q && q < b + 0.01 * w) *high = std::max(q, b + 2e-6 * w);
  return *low != a || *high != b;
}

void widen_psurface_to_box(GCO_block_struct* block, int surface, const double box[4]) {
  // Only psurfaces are widened here. The box is ordered u low, v low, u high, v high, which is why
  // entries 0 and 2 serve u and entries 1 and 3 serve v.
  if (surface_type(block, surface) != GCO_PSURFACE) return;
  double umin, vmin, umax, vmax, low, high;
  get_surface_extents(block, surface, &umin, &vmin, &umax, &vmax);
  if (widen_range(umin, umax, box[0], box[2], &low, &high) &&
      set_gco_surface_u_range(block, surface, low, high) == 0 && fix_debug_flag)
    log_debug("Surface %d u extended from %f, %f to %f, %f\n", surface, umin, umax, low, high);
  // The extents are read again so that the v step starts from what the surface holds after the u
  // step.
  get_surface_extents(block, surface, &umin, &vmin, &umax, &vmax);
  if (widen_range(vmin, vmax, box[1], box[3], &low, &high) &&
      set_gco_surface_v_range(block, surface, low, high) == 0 && fix_debug_flag)
    log_debug("Surface %d v extended from %f, %f to %f, %f\n", surface, vmin, vmax, low, high);
}

// The vertex's (u, v) on a surface that is not a plane against its range:
// just outside widens it, farther outside only reports.
void widen_surface_to_vertex(GCO_block_struct* block, const VERTEX_CHECK_REC& v, int position, int surface,
                             const double uv[2]) {
  const char* names[2][2] = {{"u min", "u max"}, {"v min", "v max"}};
  for (int dir = 0; dir < 2; ++dir) {
    double b[4];
    get_surface_extents(block, surface, &b[0], &b[1], &b[2], &b[3]);
    // The extents are stored as both minima, then both maxima, so dir and dir + 2 pick the pair of
    // one direction.
    const double a = b[dir], e = b[dir + 2], w = e - a, t = uv[dir];
    double low = a, high = e;
    // Overshoots up to 1e-11 count as inside, so rounding noise does not rewrite the range. On [0,
    // 2] a value of -0.01 widens the range to it, while -0.05 lies beyond 1 percent and is only
    // logged.
    if (t < a - 1e-11) {
      if (t > a - 0.01 * w) low = std::min(t, a - 2e-6 * w);
      else if (fix_debug_flag)
        log_debug("Vertex gco id %d id %d vs surface id %d - %s extent %.8f vs %.8f\n", v.vertex_id, position,
                  surface, names[dir][0], t, a);
    } else if (t > e + 1e-11) {
      if (t < e + 0.01 * w) high = std::max(t, e + 2e-6 * w);
      else if (fix_debug_flag)
        log_debug("Vertex gco id %d id %d vs surface id %d - %s extent %.8f vs %.8f\n", v.vertex_id, position,
                  surface, names[dir][1], t, e);
    }
    // The exact comparison works because low and high are plain copies of the range ends unless a
    // branch above moved them.
    if (low == a && high == e) continue;
    if (dir == 0) set_gco_surface_u_range(block, surface, low, high);
    else set_gco_surface_v_range(block, surface, low, high);
  }
}

// Drops entry `value` from the first `n` entries of the list; the count
// left.
int drop_entry(int* list, int n, int value) {
  // The list is compacted in place and its freed tail set to -1: dropping 7 from 4, 7, 9 leaves 4,
  // 9, -1 and returns 2. With n = 0 the list is not touched, so a face without edges may pass
  // null.
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (list[i] != value) list[k++] = list[i];
  for (int i = k; i < n; ++i) list[i] = -1;
  return k;
}

}  // namespace

// Converts the check records to the tolerance check's own record types, lets link_edge_vertex_data
// match edges to vertices, and copies only the indexes and corner codes back. The result is always
// 0.
int set_edge_type_flags(GCO_block_struct* block, int nverts, int nedges, int nfaces, VERTEX_CHECK_REC* vertices,
                        EDGE_CHECK_REC* edges) {
  (void)nfaces;
  std::vector<Tol_vertex_record> tv(static_cast<std::size_t>(std::max(0, nverts)));
  std::vector<Tol_edge_record> te(static_cast<std::size_t>(std::max(0, nedges)));
  for (int i = 0; i < nedges; ++i) {
    Tol_edge_record& t = te[static_cast<std::size_t>(i)];
    t.id = edges[i].edge_id;
    t.surface[0] = edges[i].surface1;
    t.surface[1] = edges[i].surface2;
    t.iso_code[0] = edges[i].form1;
    t.iso_code[1] = edges[i].form2;
  }
  for (int i = 0; i < nverts; ++i) {
    const VERTEX_CHECK_REC& v = vertices[i];
    Tol_vertex_record& t = tv[static_cast<std::size_t>(i)];
    t.id = v.vertex_id;
    // Without a surfaces array the count is 0, so the three copies below take nothing.
    t.count = v.surfaces ? v.ns : 0;
    t.surface.assign(v.surfaces, v.surfaces + t.count);
    t.distance.assign(v.distances, v.distances + t.count);
    t.corner.assign(v.corners, v.corners + t.count);
    // One place per curve of the vertex, the same count that sized the record's edges array. The
    // copy back below writes this many entries, so the two must still agree.
    t.edge_index.assign(static_cast<std::size_t>(vertex_curve_count(block, v)), -1);
  }
  link_edge_vertex_data(block, tv, te);
  for (int i = 0; i < nedges; ++i) {
    edges[i].start_vertex = te[static_cast<std::size_t>(i)].vertex_index[0];
    edges[i].end_vertex = te[static_cast<std::size_t>(i)].vertex_index[1];
  }
  for (int i = 0; i < nverts; ++i) {
    const Tol_vertex_record& t = tv[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < t.edge_index.size(); ++k) vertices[i].edges[k] = t.edge_index[k];
    for (int s = 0; s < t.count; ++s) vertices[i].corners[s] = t.corner[static_cast<std::size_t>(s)];
  }
  return 0;
}

// Measures each edge again in place and widens psurface ranges on the way. The result is 0 when
// all distances are within y, 1 when one exceeds it and -1 when an evaluation failed; a failure
// overrides 1 and is not overwritten later. The gap between the two surfaces is logged but does
// not affect the result.
int check_edge_distances(GCO_block_struct* block, int nedges, double y, const int* edge_ids,
                         EDGE_CHECK_REC* edges) {
  int result = 0;
  for (int i = 0; i < nedges; ++i) {
    EDGE_CHECK_REC& r = edges[i];
    const EDGE* e = brep_record<EDGE>(block, edge_ids[i], GCO_EDGE);
    double range[2] = {0, -1};
    // A range running from 0 to -1 stands for one that could not be had, also when the call left
    // something else in it.
    if (!e || edge_param_range(block, edge_ids[i], range) != 0) range[0] = 0, range[1] = -1;
    double box[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const int curve = e ? e->curvid : -1;
    const int rc = e ? compute_edge_tolerances(block, curve, r.surface1, r.surface2, range, &r.type, &r.form1,
                                               &r.form2, &r.iso_param1, &r.iso_param2, &r.gap, &r.distance1,
                                               &r.distance2, box)
                     : -1;
    if (rc != 0) {
      log_error("Error %d in evaluation of edge for surfaces %d,%d curve %d\n", -1, r.surface1, r.surface2, curve);
      result = -1;
      // One edge that cannot be evaluated does not keep the others from being checked.
      continue;
    }
    if (result == 0 && r.distance1 > y) result = 1;
    if (fix_debug_flag) {
      if (r.distance1 > y) {
        log_info("Edge gco id %4d curve %4d vs surf %4d - dist %.10f\n", r.edge_id, curve, r.surface1, r.distance1);
        if (r.distance2 > y)
          log_info("                            vs surf %4d - dist %.10f\n", r.surface2, r.distance2);
        if (r.gap > y)
          log_info("                  surf %4d vs surf %4d - dist %.10f\n", r.surface1, r.surface2, r.gap);
      } else if (r.distance2 > y) {
        log_info("Edge gco id %4d curve %4d vs surf %4d - dist %.10f\n", r.edge_id, curve, r.surface2, r.distance2);
        if (r.gap > y)
          log_info("                  surf %4d vs surf %4d - dist %.10f\n", r.surface1, r.surface2, r.gap);
      } else if (r.gap > y) {
        log_info("Edge gco id %4d  surf %4d vs surf %4d - dist %.10f - info only\n", r.edge_id, r.surface1,
                 r.surface2, r.gap);
      }
    }
    // The first four box values belong to the first surface and the last four to the second.
    // Widening happens whether or not the edge is within tolerance.
    widen_psurface_to_box(block, r.surface1, box);
    if (r.surface2 >= 0) widen_psurface_to_box(block, r.surface2, box + 4);
    if (r.surface2 < 0) {
      r.form2 = 0;
      r.iso_param2 = 0;
      r.distance2 = 0;
    } else if (result == 0 && r.distance2 > y) {
      result = 1;
    }
  }
  return result;
}

// Tests each vertex against its surfaces and against the curves of its linked edges. Being farther
// than y from either sets the result to 1 and marks the record VERTEX_FOUND_OFF. Slight overshoots
// of surface and curve ranges are widened along the way, which does not count as off.
int check_vertex_distances(GCO_block_struct* block, double y, int nverts, VERTEX_CHECK_REC* vertices,
                           const EDGE_CHECK_REC* edges) {
  int result = 0;
  for (int i = 0; i < nverts; ++i) {
    VERTEX_CHECK_REC& v = vertices[i];
    VERTEX* vertex = brep_record<VERTEX>(block, v.vertex_id, GCO_VERTEX);
    if (!vertex) continue;
    for (int s = 0; v.surfaces && s < v.ns; ++s) {
      const int surface = v.surfaces[s];
      double eval[9], uv[2] = {0, 0};
      // A point that cannot be inverted on the surface is skipped and does not make the vertex
      // count as off.
      if (surface_point_to_uv(vertex->org, block, surface, 0.01 * y, 0, 1, eval, uv) != 0) continue;
      const double d = point_distance(vertex->org, eval);
      if (d > y) {
        result = 1;
        v.status = VERTEX_FOUND_OFF;
        if (fix_debug_flag)
          log_debug("Vertex gco id %d id %d (ns %d) vs surface id %d - dist %.10f\n", v.vertex_id, i, v.ns, surface,
                    d);
        // A vertex that is off the surface must not widen its range, since its parameters there
        // say little about the true boundary.
        continue;
      }
      if (surface_type(block, surface) != GCO_PLANE) widen_surface_to_vertex(block, v, i, surface, uv);
    }
    const int ncurves = vertex_curve_count(block, v);
    for (int k = 0; k < ncurves; ++k) {
      // The array holds positions in the edge table, not edge ids, and -1 where nothing is linked.
      const int index = v.edges[k];
      if (index < 0) continue;
      const EDGE* e = brep_record<EDGE>(block, edges[index].edge_id, GCO_EDGE);
      if (!e) continue;
      double foot[3], t = 0, d = 0;
      if (project_point_gco_curve_tol(block, e->curvid, vertex->org, 0.01 * y, foot, &t, &d) != 0) continue;
      if (d > y) {
        result = 1;
        v.status = VERTEX_FOUND_OFF;
        if (fix_debug_flag)
          log_debug("Vertex gco id %d id %d vs edge id %d curve id %d - dist %.10f\n", v.vertex_id, i, edges[index].edge_id,
                    e->curvid, d);
      }
      double g = 0, h = 0;
      if (get_curve_extents(block, e->curvid, &g, &h) != 0) continue;
      const double w = h - g;
      double low = g, high = h;
      // The start vertex may only lower the range and the end vertex only raise it, by less than 1
      // percent. On [2, 4] a start vertex at 1.99 extends the curve to 1.99, while one at 1.9 is
      // only logged.
      if (e->vertid[0] == v.vertex_id && g - 0.01 * w < t && t < g) low = t;
      else if (e->vertid[1] == v.vertex_id && h < t && t < h + 0.01 * w) high = t;
      if (low != g || high != h) {
        if (set_gco_curve_range(block, e->curvid, low, high) != 0 && fix_debug_flag)
          log_debug("Curve %d extents - vertex %d at %f outside %f %f - extrapolation failed\n", e->curvid,
                    v.vertex_id, t, g, h);
      } else if ((t < g || t > h) && fix_debug_flag) {
        log_debug("Curve %d extents - vertex %d at %f outside %f %f\n", e->curvid, v.vertex_id, t, g, h);
      }
    }
  }
  return result;
}

// Deletes edges whose ends and middle lie close together, merges the removed vertex's links into
// the kept one, then closes up the tables. Edges are marked first and compacted at the end, so
// indexes stay stable during the main loop.
int remove_zero_length_edges(GCO_block_struct* block, double y, int* nedges, int* nverts,
                             VERTEX_CHECK_REC* vertices, EDGE_CHECK_REC* edges, FACE_CHECK_REC* faces,
                             int nfaces, int* edge_ids, int* vertex_ids) {
  int result = 0;
  const int ne = *nedges, nv = *nverts;
  std::vector<char> edge_gone(static_cast<std::size_t>(ne), 0), vertex_gone(static_cast<std::size_t>(nv), 0);
  // Entries of each vertex record's edge array, as the records were made.
  std::vector<int> room(static_cast<std::size_t>(nv), 0);
  // Taken before the first deletion, because deleting an edge changes the live curve counts while
  // the arrays keep the length they were allocated with.
  for (int k = 0; k < nv; ++k) room[static_cast<std::size_t>(k)] = vertex_curve_count(block, vertices[k]);
  // Short means less than a hundred times the tolerance: with y = 0.001, ends closer than 0.1
  // qualify.
  const double d = 100 * y;
  for (int i = 0; i < ne; ++i) {
    EDGE_CHECK_REC& r = edges[i];
    const int sv = r.start_vertex, ev = r.end_vertex;
    // Both ends must still be present in the table; an edge with an unlinked end or one already
    // merged away is passed over.
    if (sv < 0 || ev < 0 || sv >= nv || ev >= nv || vertex_gone[static_cast<std::size_t>(sv)] ||
        vertex_gone[static_cast<std::size_t>(ev)])
      continue;
    if (vertices[sv].vertex_id == vertices[ev].vertex_id) continue;
    // The vertex to be removed must have ns equal to 2, so one such end is required; when both
    // qualify, the start vertex goes.
    if (vertices[sv].ns != 2 && vertices[ev].ns != 2) continue;
    const EDGE* e = brep_record<EDGE>(block, r.edge_id, GCO_EDGE);
    const VERTEX* p0 = brep_record<VERTEX>(block, vertices[sv].vertex_id, GCO_VERTEX);
    const VERTEX* p1 = brep_record<VERTEX>(block, vertices[ev].vertex_id, GCO_VERTEX);
    if (!e || !p0 || !p1) continue;
    // An edge whose range between its vertices cannot be had is no
    // candidate: there is nothing to measure it by.
    double range[2];
    if (edge_param_range(block, r.edge_id, range) != 0) continue;
    if (point_distance(p0->org, p1->org) >= d) continue;
    const double half = 0.5;
    double middle[3];
    // Close ends alone do not prove a short edge: a nearly closed arc has them too, but its middle
    // lies far away.
    if (eval_gco_curve(block, e->curvid, 1, &half, 1, middle) != 0 || point_distance(middle, p1->org) >= d)
      continue;
    bool wide = true;
    for (int k = 0; k < e->nface && k < 2 && wide; ++k) {
      const FACE* f = brep_record<FACE>(block, e->faceid[k], GCO_FACE);
      // The face's first edge count must exceed 3, so that at least three remain after the
      // removal.
      wide = f && f->nedges && f->nedges[0] > 3;
    }
    if (!wide) continue;
    const int removed = vertices[sv].ns == 2 ? sv : ev;
    const int kept = removed == sv ? ev : sv;
    // The topology is changed before the tables; if the deletion fails, neither the marks nor the
    // links are touched and the edge stays.
    if (delete_edge_topology(block, r.edge_id, vertices[removed].vertex_id) != 0) {
      if (fix_debug_flag) log_info(own_text, "Error deleting zero length edge\n");
      continue;
    }
    edge_gone[static_cast<std::size_t>(i)] = 1;
    vertex_gone[static_cast<std::size_t>(removed)] = 1;
    VERTEX_CHECK_REC& rv = vertices[removed];
    VERTEX_CHECK_REC& kv = vertices[kept];
    std::vector<int> merged;
    for (int k = 0; kv.edges && k < room[static_cast<std::size_t>(kept)]; ++k)
      if (kv.edges[k] >= 0 && kv.edges[k] != i) merged.push_back(kv.edges[k]);
    for (int k = 0; rv.edges && k < room[static_cast<std::size_t>(removed)]; ++k) {
      const int other = rv.edges[k];
      if (other < 0 || other == i) continue;
      // Edges that ended at the removed vertex now end at the kept one. An edge that joined the
      // two gets the kept vertex at both ends and appears in the merged list once for each.
      if (edges[other].start_vertex == removed) edges[other].start_vertex = kept;
      if (edges[other].end_vertex == removed) edges[other].end_vertex = kept;
      merged.push_back(other);
    }
    const VERTEX* kept_vertex = brep_record<VERTEX>(block, kv.vertex_id, GCO_VERTEX);
    // The new array is at least as long as the kept vertex's current curve count, because
    // vertex_curve_count later serves as its bound; places without a link are filled with -1.
    const int size = std::max(static_cast<int>(merged.size()), kept_vertex ? kept_vertex->ncurves : 0);
    // Asking for at least one entry keeps a null result from meaning anything but a failed
    // allocation.
    auto* list = static_cast<int*>(gco_calloc(static_cast<std::size_t>(std::max(size, 1)), sizeof(int)));
    if (!list) {
      result = -1;
    } else {
      for (int k = 0; k < size; ++k) list[k] = k < static_cast<int>(merged.size()) ? merged[static_cast<std::size_t>(k)] : -1;
      gco_free(kv.edges);
      kv.edges = list;
      room[static_cast<std::size_t>(kept)] = size;
    }
    // The faces' lists still use the old numbering here, so i can be dropped by value.
    for (int f = 0; f < nfaces; ++f) faces[f].nedges = drop_entry(faces[f].edges, faces[f].nedges, i);
  }

  // Records and lists closed up over the removed entries.
  std::vector<int> new_index(static_cast<std::size_t>(ne), -1);
  int me = 0;
  for (int i = 0; i < ne; ++i) {
    if (edge_gone[static_cast<std::size_t>(i)]) continue;
    // With edge 1 of four removed the map reads 0, -1, 1, 2, so a face entry 3 becomes 2. As me
    // never passes i, copying forward in place overwrites no entry still to be read.
    new_index[static_cast<std::size_t>(i)] = me;
    edges[me] = edges[i];
    edge_ids[me] = edge_ids[i];
    ++me;
  }
  for (int f = 0; f < nfaces; ++f)
    for (int k = 0; k < faces[f].nedges; ++k) {
      const int old = faces[f].edges[k];
      // Only the faces' lists are renumbered. The links between edges and vertices keep the old
      // numbering until the next full measurement sets them again.
      faces[f].edges[k] = old >= 0 && old < ne ? new_index[static_cast<std::size_t>(old)] : -1;
    }
  int mv = 0;
  for (int k = 0; k < nv; ++k) {
    if (vertex_gone[static_cast<std::size_t>(k)]) {
      free_vertex_check_rec(&vertices[k]);
      continue;
    }
    if (mv != k) {
      vertices[mv] = vertices[k];
      // The moved record took its arrays along, so the old place is cleared; otherwise two records
      // would own the same arrays and both would be freed.
      vertices[k] = VERTEX_CHECK_REC{};
    }
    vertex_ids[mv] = vertex_ids[k];
    ++mv;
  }
  *nedges = me;
  *nverts = mv;
  return result;
}

// The vertex records hold raw arrays that the vector would not release by itself.
Fix_tables::~Fix_tables() { free_vertex_arrays(vertices); }

void collect_fix_tables(GCO_block_struct* block, int solid, Fix_tables* tables) {
  Solid_topology topology;
  collect_solid_topology(block, solid, &topology);
  tables->edge_ids = topology.edges;
  tables->vertex_ids = topology.vertices;
  // The outer vector gets its full size before the loop, because the face records below keep
  // pointers into its inner lists; resizing it later would leave them dangling.
  tables->face_edges.assign(topology.faces.size(), {});
  tables->faces.assign(topology.faces.size(), FACE_CHECK_REC{});
  for (std::size_t f = 0; f < topology.faces.size(); ++f) {
    const Tol_face_record& t = topology.faces[f];
    std::vector<int>& list = tables->face_edges[f];
    // Only the first nreal entries count, and negative ones are not edges of the table.
    for (int k = 0; k < t.nreal && k < static_cast<int>(t.map.size()); ++k)
      if (t.map[static_cast<std::size_t>(k)] >= 0) list.push_back(t.map[static_cast<std::size_t>(k)]);
    tables->faces[f].face_id = t.id;
    tables->faces[f].nedges = static_cast<int>(list.size());
    tables->faces[f].edges = list.empty() ? nullptr : list.data();
  }
  tables->nedges = static_cast<int>(tables->edge_ids.size());
  tables->nverts = static_cast<int>(tables->vertex_ids.size());
  // The arrays have to go before the assign below, which would drop the only pointers to them.
  free_vertex_arrays(tables->vertices);
  // The edge table stays empty until a measurement with edges has run, so the first one after
  // collecting must include them.
  tables->edges.clear();
  tables->vertices.assign(tables->vertex_ids.size(), VERTEX_CHECK_REC{});
}

// Renews the vertex records, and the edge records when with_edges is set, then links the two.
// Without edges the earlier edge measurements stay and only their vertex indexes are set again. On
// failure the vertex arrays are freed and the result is -1.
int measure_fix_tables(GCO_block_struct* block, Fix_tables* tables, bool with_edges) {
  std::vector<VERTEX_CHECK_REC>& vertices = tables->vertices;
  free_vertex_arrays(vertices);
  const int nedges = tables->nedges, nverts = tables->nverts;
  // The id vectors keep their length after edge removal, so only the first nedges and nverts
  // entries are live.
  std::vector<int> ids(tables->edge_ids.begin(), tables->edge_ids.begin() + nedges);
  std::vector<int> vids(tables->vertex_ids.begin(), tables->vertex_ids.begin() + nverts);
  std::vector<VERTEX_CHECK_REC> live(vertices.begin(), vertices.begin() + nverts);
  // When the edge measurement fails, the vertices are not measured at all.
  const bool failed =
      (with_edges && evaluate_edges(block, ids, tables->edges) != 0) || evaluate_vertices(block, vids, live) != 0;
  std::copy(live.begin(), live.end(), vertices.begin());
  if (failed) {
    free_vertex_arrays(vertices);
    return -1;
  }
  // Linking comes last, since it needs the ids and surfaces of both tables and fills the edge
  // arrays just allocated.
  set_edge_type_flags(block, nverts, nedges, static_cast<int>(tables->faces.size()), vertices.data(),
                      tables->edges.data());
  return 0;
}

int build_fix_tables(GCO_block_struct* block, int solid, Fix_tables* tables) {
  // Null arguments and an id that is no solid are refused before the tables are touched.
  if (!block || !tables || !brep_solid_record(block, solid)) return -1;
  collect_fix_tables(block, solid, tables);
  return measure_fix_tables(block, tables, true);
}

int fix_solid(GCO_block_struct* block, int solid, double x, double y) {
  if (!block || !brep_solid_record(block, solid)) return -1;
  update_fix_debug_flag();

  const double units = run_settings.units;
  // The surface step uses x but is capped at 0.001 / units: x = 0.01 with units 1 gives 0.001.
  // Units of zero or less fall back to a plain 0.001 cap.
  const double surface_tolerance = std::min(x, units > 0 ? 0.001 / units : 0.001);
  if (redefine_solid_surfaces(block, solid, surface_tolerance) != 0)
    log_error(own_text, "Error in fix processing for solid surfaces\n");

  // Collected after the surfaces were redefined, so the tables describe the topology that step
  // leaves behind.
  Fix_tables tables;
  collect_fix_tables(block, solid, &tables);
  std::vector<int>& edge_ids = tables.edge_ids;
  std::vector<int>& vertex_ids = tables.vertex_ids;
  std::vector<FACE_CHECK_REC>& faces = tables.faces;
  std::vector<EDGE_CHECK_REC>& edges = tables.edges;
  std::vector<VERTEX_CHECK_REC>& vertices = tables.vertices;
  const int nfaces = static_cast<int>(faces.size());
  // References, not copies: edge removal lowers the counts, and the next measurement must see the
  // lower values.
  int& nedges = tables.nedges;
  int& nverts = tables.nverts;

  // Measures the edges and vertices and links them; false (the vertex
  // count then 0 for every later step) when a measurement fails.
  bool failed = false;
  int result = 0;
  const auto measure = [&](bool with_edges) {
    // Once a measurement has failed, later calls only free the vertex arrays, and the steps after
    // them run with no vertices or not at all.
    if (failed) {
      free_vertex_arrays(vertices);
      return;
    }
    if (measure_fix_tables(block, &tables, with_edges) != 0) {
      failed = true;
      result = -1;
    }
  };

  measure(true);
  if (!failed) fix_by_constraints(block, solid, x, y, edges.data(), vertices.data(), faces.data(), nfaces);

  // The constraint fixer may have moved geometry, so the vertices are measured again, while the
  // edge records keep their first measurement.
  measure(false);
  fix_overdetermined_vertices(block, y, failed ? 0 : nverts, nfaces, vertices.data(), edges.data(), nedges,
                              faces.data());

  for (int pass = 1; pass <= 5; ++pass) {
    // The previous pass moved geometry and may have renumbered the tables, so everything is
    // measured and linked anew.
    measure(true);
    const int live_vertices = failed ? 0 : nverts;
    if (!failed) {
      fix_solid_vertices(block, y, live_vertices, vertices.data(), edges.data(), nedges);
      if (fix_solid_edges(block, y, nedges, vertices.data(), edges.data()) != 0) {
        result = -1;
        // After this failure both checks report 0, so the loop ends in this same pass with the
        // result -1.
        failed = true;
      }
    }
    if (fix_debug_flag) log_debug("Vertex and edge check - pass %d\n", pass);
    int edge_check = 0;
    if (!failed) edge_check = check_edge_distances(block, nedges, y, edge_ids.data(), edges.data());
    const int vertex_check = check_vertex_distances(block, y, failed ? 0 : nverts, vertices.data(), edges.data());
    if (!failed)
      remove_zero_length_edges(block, y, &nedges, &nverts, vertices.data(), edges.data(), faces.data(), nfaces,
                               edge_ids.data(), vertex_ids.data());
    // Another pass runs only while a distance exceeds y. An edge check of -1 does not ask for one,
    // nor does the removal of an edge.
    if (vertex_check == 0 && edge_check != 1) break;
  }
  // Distances still above y after the fifth pass do not change the result; -1 comes only from a
  // failed measurement or edge fix.
  return result;
}
