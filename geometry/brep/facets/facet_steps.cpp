// The facetting steps of the B-rep layer: edge divisions, face grids and
// edge strings.
#include "geometry/brep/facets/facet_steps.h"

#include <algorithm>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/records/brep_topology.h"
#include "geometry/facets/curve_segments.h"
#include "geometry/facets/edge_strings.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_rows.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/facets/surface_ranges.h"
#include "geometry/facets/surface_segments.h"
#include "geometry/facets/vertex_snapping.h"
#include "runtime/core/progress.h"

// A curve that fails ends the pass at once: the rows before it already have their point count, the
// rows after it keep what they held. With no edges the call succeeds with *largest 1 and *total 0.
int facet_edge_curve_tol(GCO_block_struct* block, int nedges, int* largest, int* total,
                         ogl_edge* edges) {
  if (!block || !largest || !total || nedges < 0 || (nedges > 0 && !edges)) return -1;
  const double surface_tol = facet_tolerance();
  const double edge_tol = edge_facet_tolerance();
  // The edge tolerance is used only when positive and strictly below ten times the facet
  // tolerance: with a facet tolerance of 0.1, an edge tolerance of 0.5 is taken, while 1.0 falls
  // back to 0.1.
  const double tol = edge_tol > 0 && edge_tol < 10 * surface_tol ? edge_tol : surface_tol;
  Facet_tolerance_scope scope(tol);
  *largest = 1;
  *total = 0;
  for (int e = 0; e < nedges; ++e) {
    ogl_edge& edge = edges[e];
    const int type = facet_slot_type(block, edge.curvid);
    const int d = type == GCO_PCURVE
                      ? edge_curve_facet_segments(block, &edge, tol)
                      : curve_facet_segments(facet_slot_record(block, edge.curvid), type, tol);
    // A failed distribution (-1) is as much an error as no segment.
    if (d < 1) {
      log_error("Error in processing edge curve %s %d to tolerance %f\n", facet_id_label(),
                facet_message_id(block, edge.curvid), tol);
      return -1;
    }
    edge.npoints = d + 1;
    *largest = std::max(*largest, d);
    *total += d;
  }
  return 0;
}

int surface_facet_segments(GCO_block_struct* block, int row, face_fsurf* faces, double tol) {
  if (!block || !faces || row < 0) return -1;
  face_fsurf& f = faces[row];
  // The face of this surface among the faces of the entry's first edge.
  int face = -1;
  // The row names its surface but not its FACE, so the face is looked up through the first edge of
  // the first loop: of the at most two faces on that edge, the one lying on this surface is taken.
  // Without a match face stays -1 and the fitting below is skipped.
  if (f.nbounds > 0 && f.nedges && f.edges && f.nedges[0] > 0) {
    if (const EDGE* e = facet_record<EDGE>(block, f.edges[0], GCO_EDGE))
      for (int k = 0; k < 2 && k < e->nface; ++k) {
        const FACE* candidate = facet_record<FACE>(block, e->faceid[k], GCO_FACE);
        if (candidate && candidate->surfid == f.surfid) {
          face = e->faceid[k];
          break;
        }
      }
  }
  int position = 0;
  // A nonzero result means the row was not found, which is when the three fitting steps run, in
  // this order, each only after the one before gave 0.
  if (face >= 0 && find_attribute_index(block->gco_data, face, OGL_FACE_NEDGES_ROW, &position) != 0) {
    if (mark_psurface_closed(block, face) != 0 || trim_face_surface(block, face) != 0 ||
        extend_gco_surface_range(block, face) != 0)
      return -1;
  }
  switch (facet_slot_type(block, f.surfid)) {
    case GCO_PSURFACE:
      return psurf_facet_segments(block, faces, row, tol);
    case GCO_TCYLINDER:
      return tcyl_facet_segments(block, faces, row, tol);
    case GCO_SREVOLUTION:
      return srev_facet_segments(block, faces, row, tol);
    case GCO_RSURFACE:
      return rsurf_facet_segments(block, faces, row, tol);
    default:
      return 0;
  }
}

int map_edge_points_to_vertices(GCO_block_struct* block, int largest, int nedges, ogl_edge* edges,
                                int nvertices, ogl_vertex* vertices, ogl_fsurf* pool) {
  if (!block || !pool || nedges < 0 || nvertices < 0 || (nedges > 0 && !edges) ||
      (nvertices > 0 && !vertices))
    return -1;
  // Snapping comes first because the positions are copied into the pool next; a later move would
  // not reach the pool.
  if (vertex_plane_data(block, edges, nvertices, vertices) != 0) return -1;
  const bool diags = facet_diagnostics();
  // The vertices go into the pool first; the pool grows before they go in.
  if (grow_point_pool(pool, nvertices) != 0) return -1;
  for (int v = 0; v < nvertices; ++v) {
    const int index = pool->npoints++;
    for (int k = 0; k < 3; ++k) pool->points[3 * index + k] = vertices[v].pos[k];
    if (diags)
      log_info("vertex %s %d -> solid vertex %d\n", facet_id_label(), facet_message_id(block, vertices[v].id),
               index);
    // The block id was needed for the message above and is lost here: from now on id is the pool
    // index, so with 10 points already in the pool the first vertex becomes 10.
    vertices[v].id = index;
  }
  for (int e = 0; e < nedges; ++e) {
    ogl_edge& edge = edges[e];
    // The string is held to the caller's largest segment count. A row with fewer than two points
    // gives n below 1 and is an error.
    const int n = std::min(largest, edge.npoints - 1);
    if (n < 1) {
      log_error("Error in calculating points on edge curve %s %d\n", facet_id_label(),
                facet_message_id(block, edge.curvid));
      return -1;
    }
    std::vector<double> points(3 * static_cast<std::size_t>(n + 1)), params(n + 1);
    if (facet_curve_points(block, n, points.data(), params.data(), &edge, pool) != 0) {
      log_error("Error in calculating points on edge curve %s %d\n", facet_id_label(),
                facet_message_id(block, edge.curvid));
      return -1;
    }
    match_curve_vertices(block, vertices, edges, e);
    if (calc_edge_surface_points(block, &edge, nullptr, nullptr, pool) != 0) return -1;
    if (diags) {
      log_info("curve %s %d verts ", facet_id_label(), facet_message_id(block, edge.curvid));
      int width = 23;
      // Each id is taken as four columns, five above 999, so a line starting at 23 breaks after 13
      // ids of up to three digits (23 + 52 = 75).
      for (int i = 0; i < edge.npoints; ++i) {
        const int id = edge.point_ids[i];
        log_info("%d ", id);
        width += 4 + (id > 999 ? 1 : 0);
        if (width > 74) {
          log_info(own_text, " \n");
          width = 23;
        }
      }
      log_info(own_text, " \n");
    }
  }
  return 0;
}
