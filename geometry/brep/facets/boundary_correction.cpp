// Crossing-free face boundaries for the facetting.
#include "geometry/brep/facets/boundary_correction.h"

#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/facets/edge_corrections.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/facets/facet_support.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"

namespace {

// Positions index the points of all loops together, and `uv` is where the two segments meet.
struct Crossing {
  int a = -1, b = -1;  // polygon positions of the two segments' starts, a below b
  double uv[2] = {0, 0};
};

// The position after p within its loop.
int next_in_loop(const face_edge_polygon& poly, int loop, int p) {
  // The last point of a loop is followed by its first. loop_starts has one entry more than there
  // are loops, so the end of the last loop can be read as well.
  return p + 1 < poly.loop_starts[loop + 1] ? p + 1 : poly.loop_starts[loop];
}

// The first crossing of two segments of the polygon whose four end points
// are different points.
bool first_crossing(const face_edge_polygon& poly, Crossing& out) {
  const int nloops = static_cast<int>(poly.loop_starts.size()) - 1;
  for (int l1 = 0; l1 < nloops; ++l1)
    for (int l2 = l1; l2 < nloops; ++l2)
      for (int i = poly.loop_starts[l1]; i < poly.loop_starts[l1 + 1]; ++i) {
        const int i1 = next_in_loop(poly, l1, i);
        // Within one loop the second segment starts after the first, so a pair is tested once and
        // no segment is tested against itself.
        const int from = l1 == l2 ? i + 1 : poly.loop_starts[l2];
        for (int j = from; j < poly.loop_starts[l2 + 1]; ++j) {
          const int j1 = next_in_loop(poly, l2, j);
          // Compares point ids, not coordinates: neighbouring segments, and loops touching at a
          // common point, share an id and are not crossings.
          const int ids[4] = {poly.ids[i], poly.ids[i1], poly.ids[j], poly.ids[j1]};
          bool distinct = true;
          for (int x = 0; x < 4 && distinct; ++x)
            for (int y = x + 1; y < 4; ++y)
              if (ids[x] == ids[y]) distinct = false;
          if (!distinct) continue;
          double s = 0, t = 0;
          if (!segments_cross(&poly.uv[2 * i], &poly.uv[2 * i1], &poly.uv[2 * j], &poly.uv[2 * j1], &s, &t))
            continue;
          out.a = i;
          out.b = j;
          // `s` is the fraction along the first segment: from (0, 0) to (4, 8) with s = 0.25 the
          // crossing is (1, 2).
          out.uv[0] = poly.uv[2 * i] + s * (poly.uv[2 * i1] - poly.uv[2 * i]);
          out.uv[1] = poly.uv[2 * i + 1] + s * (poly.uv[2 * i1 + 1] - poly.uv[2 * i + 1]);
          return true;
        }
      }
  return false;
}

// Corrects one face: 0, or -1 after its message.
int correct_one_face(GCO_block_struct* block, face_fsurf* faces, int row, ogl_edge* edges,
                     int nedges, ogl_fsurf* pool) {
  face_fsurf& f = faces[row];
  const int face_id = face_gco_id_of_row(faces, row, edges, nedges);
  if (face_id < 0) return 0;  // a face without edges has no boundary to mend
  if (f.surftype == GCO_SREVOLUTION && check_srev_face_rotation(block, faces, row, edges, nedges, pool) != 0)
    return -1;
  int uses = 0;
  for (int b = 0; b < f.nbounds; ++b) uses += f.nedges[b];
  // One counter per edge use, kept across the passes and handed to each refinement; it has at
  // least one element even when there are no uses.
  std::vector<int> counters(uses > 0 ? uses : 1, 0);
  bool junctions_tried = false, crossing_left = false;
  Crossing last;
  // A face counts as mended only when a pass finds no crossing; the repairs themselves do not
  // clear `crossing_left`.
  for (int pass = 0; pass < 20; ++pass) {
    face_edge_polygon poly;
    // Collected anew in each pass, because the repairs change the edges and old positions would no
    // longer fit.
    if (collect_face_edge_data(&f, face_id, edges, nedges, poly) != 0) return -1;
    Crossing c;
    if (!first_crossing(poly, c)) {
      crossing_left = false;
      // Reached only without crossings, where the sense of rotation is well defined. A failed
      // repair is just a warning, and the face still returns 0.
      if (f.nbounds == 1 && check_polygon_ccw(poly.uv.data(), poly.npoints) != 0 &&
          add_fsol_edges(block, faces, row, edges, nedges, 0, pool) != 0) {
        log_warning(own_text, "Warning for face with incorrect rotation\n");
        log_warning(own_text, "Attempt to correct edge definition has failed on ");
        log_warning("surface with %s %d\n", facet_id_label(), facet_message_id(block, f.surfid));
      }
      break;
    }
    crossing_left = true;
    last = c;
    // The junction repair gets one try per face. Success starts a new pass to test the boundary
    // again; failure falls through to refining the edges with the crossing already found.
    if (!junctions_tried) {
      junctions_tried = true;
      if (add_fsol_edges(block, faces, row, edges, nedges, 0, pool) == 0) continue;
    }
    // Leaves the loop with `crossing_left` still set, so the face ends in the error below.
    if (refine_crossing_edges(block, faces, row, counters, c.a, c.b, poly.marks, edges, nedges, false, pool) != 0)
      break;
  }
  if (!crossing_left) return 0;
  // Stays at the origin in the message if the surface evaluation gives no point.
  double p[3] = {0, 0, 0};
  eval_gco_surface(block, f.surfid, 1, last.uv, p);
  log_error(own_text, "  Error in creating non-overlapping boundary for face");
  log_error(" on surface with %s %d\n", facet_id_label(), facet_message_id(block, f.surfid));
  log_error("  Coords of point on problem boundary x %f y %f z %f\n \n", p[0], p[1], p[2]);
  log_error(own_text, "Solid not processed\n");
  return -1;
}

}  // namespace

int correct_face_edges(GCO_block_struct* block, face_fsurf* faces, int nfaces, ogl_edge* edges,
                       int nedges, ogl_fsurf* pool) {
  if (!block || nfaces < 0 || (nfaces > 0 && !faces) || (nedges > 0 && !edges) || !pool) return -1;
  int result = 0;
  for (int row = 0; row < nfaces; ++row)
    if (faces[row].nbounds > 0 && faces[row].nedges && faces[row].edges &&
        correct_one_face(block, faces, row, edges, nedges, pool) != 0)
      result = -1;
  return result;
}
