/*
 * Takes edges and faces that are too small for a given length out of a B-rep and closes the gap
 * they leave. An edge is measured first; if it bounds a face of one or two short uses, that whole
 * face is deleted, otherwise the edge goes and its two vertices become one. Deleting a face merges
 * the ends of its edges and then mends the neighbouring face across each edge. Everything is done
 * in place on the records of the block, so a record pointer must be fetched again after a step
 * that may have deleted the entity.
 */
#include "geometry/brep/topology/short_edges.h"

#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "gco/records/brep_entity_ids.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/curves/degenerate_sides.h"
#include "geometry/brep/curves/edge_curve_ends.h"
#include "geometry/brep/curves/srev_range.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/curve_projection.h"
#include "math/vectors.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "runtime/core/progress.h"

namespace {

// The box and collapsed sides of a face's surface at `tol`; a PSURFACE's
// collapsed sides are made one point each, a surface of revolution has its
// generator's ends snapped to the axis (which may change the flags).
void collapse_surface_sides(GCO_block_struct* block, int surface, double tol, int& udegen, int& vdegen,
                            double box[4]) {
  udegen = vdegen = 0;
  get_gco_surface_uv_range_tol(block, surface, tol, &udegen, &vdegen, box);
  // A surface without collapsed sides is left unchanged.
  if (udegen == 0 && vdegen == 0) return;
  if (PSURFACE* p = brep_record<PSURFACE>(block, surface, GCO_PSURFACE)) collapse_psurface_edge(p, udegen, vdegen);
  else if (SREVOLUTION* s = brep_record<SREVOLUTION>(block, surface, GCO_SREVOLUTION))
    srev_uv_range_tol(s, tol, &udegen, &vdegen, box);
}

// Takes every use of the edge out of the face; empty domains go, and the
// face goes from its solid when it has none left.  False when a removal
// fails.
bool remove_edge_from_face(GCO_block_struct* block, int face, int edge) {
  FACE* g = brep_record<FACE>(block, face, GCO_FACE);
  int d = 0, position = 0, index = 0;
  // The edge is looked up afresh after each removal because the indices of later uses shift; a
  // seam edge is found twice in the same face.
  while (g != nullptr && find_in_edge_list(g, edge, &d, &position, &index) == 0) {
    take_out_face_use(g, d, index);
    if (g->nedges[d] == 0 && remove_face_domain(d, g) != 0) return false;
  }
  if (g != nullptr && g->ndom == 0) return delete_face_from_solid(block, face) == 0;
  return true;
}

}  // namespace

// Returns 1 when the edge is shorter than `length`, 0 when it is not, and -1 when a record is
// missing or the curve cannot be evaluated. A length equal to the limit is not short.
int is_short_edge(GCO_block_struct* block, int edge, double length) {
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  if (e == nullptr) return -1;
  const VERTEX* v0 = brep_record<VERTEX>(block, e->vertid[0], GCO_VERTEX);
  const VERTEX* v1 = brep_record<VERTEX>(block, e->vertid[1], GCO_VERTEX);
  if (v0 == nullptr || v1 == nullptr) return -1;
  // No curve is shorter than the distance between its ends, so this settles long edges without
  // evaluating the curve.
  if (!(length > point_distance(v0->org, v1->org))) return 0;
  const double params[3] = {0.25, 0.5, 0.75};
  double p[9];
  if (eval_gco_curve(block, e->curvid, 3, params, 1, p) != 0) return -1;
  // A closed edge has end distance 0, and only the inner points show its size. Points a quarter
  // turn apart on a circle of radius 1 give 5.66, a little under the true 6.28.
  const double s = point_distance(v0->org, p) + point_distance(p, p + 3) + point_distance(p + 3, p + 6) +
                   point_distance(p + 6, v1->org);
  return length > s ? 1 : 0;
}

int delete_short_edge(GCO_block_struct* block, int edge, double length) {
  // The edge itself may be up to twice the length: with length 0.01 an edge of 0.015 still
  // qualifies.
  if (is_short_edge(block, edge, 2 * length) != 1) {
    // The curve's interval may not run between the vertices: fitted to
    // them, the edge may be short after all.
    if (update_edge_curve_ends(block, edge) == 0) {
      if (is_short_edge(block, edge, 2 * length) != 1) return -1;
    } else {
      double range[2] = {0, 0};
      // When the ends cannot be fitted, the edge goes on only if its parameter range is known and
      // is empty or reversed.
      if (!(edge_param_range(block, edge, range) == 0 && range[1] <= range[0])) return -1;
    }
  }
  const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
  // Small faces that the edge bounds go whole.
  for (int pos = 0; pos < e->nface; ++pos) {
    const int fid = e->faceid[pos];
    const FACE* f = brep_record<FACE>(block, fid, GCO_FACE);
    if (f == nullptr || f->ndom != 1) continue;
    if (f->nedges[0] == 2) {
      const int other = f->edgeptr[0] == edge ? f->edgeptr[1] : f->edgeptr[0];
      if (other == 0) return delete_small_face(block, fid, length);
      const int short_other = is_short_edge(block, other, length);
      if (short_other != 0 && short_other != 1) return -1;
      if (short_other == 0) continue;
      // Removing the face needs both edges below the plain length. With length 0.01, an edge of
      // 0.015 beside one of 0.008 ends here with -2 and nothing deleted.
      if (is_short_edge(block, edge, length) != 1) return -2;
      return delete_small_face(block, fid, length);
    }
    if (f->nedges[0] == 1 && is_short_edge(block, edge, length) == 1) return delete_small_face(block, fid, length);
  }
  const VERTEX* v0 = brep_record<VERTEX>(block, e->vertid[0], GCO_VERTEX);
  const VERTEX* v1 = brep_record<VERTEX>(block, e->vertid[1], GCO_VERTEX);
  double mid[3];
  // The midpoint is taken now, as one of the two vertices is gone after the deletion.
  for (int k = 0; k < 3; ++k) mid[k] = (v0->org[k] + v1->org[k]) / 2;
  for (int pos = 0; pos < e->nface; ++pos) {
    const FACE* f = brep_record<FACE>(block, e->faceid[pos], GCO_FACE);
    if (f == nullptr) continue;
    int udegen = 0, vdegen = 0;
    double box[4] = {0, 0, 0, 0};
    // The flags and box are not used here; the call is made for its changes to the neighbouring
    // surfaces.
    collapse_surface_sides(block, f->surfid, length, udegen, vdegen, box);
  }
  const int removed = e->vertid[0], kept = e->vertid[1];
  if (delete_edge_topology(block, edge, removed) != 0) {
    log_error("Error in deletion of short edge %d\n", edge);
    return -1;
  }
  if (VERTEX* k = brep_record<VERTEX>(block, kept, GCO_VERTEX))
    if (check_vertex_on_curves(block, kept, 0.1 * length) != 0)
      for (int i = 0; i < 3; ++i) k->org[i] = mid[i];
  return 0;
}

int delete_small_face(GCO_block_struct* block, int face, double length) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (f == nullptr || f->ndom > 1 || (f->ndom == 1 && f->nedges[0] > 2)) return -1;
  const int solid = f->solid;
  if (f->ndom == 0) {
    log_error("Error : face %d has no domain - removing\n", face);
  } else {
    const int n = f->nedges[0];
    int count = 0;
    for (int k = 0; k < n; ++k) {
      const int use = f->edgeptr[k];
      if (use == 0) ++count;
      else if (use > 0) count += is_short_edge(block, use, length);
    }
    if (count != n) return -1;
    int first = f->edgeptr[0] > 0 ? f->edgeptr[0] : n > 1 && f->edgeptr[1] > 0 ? f->edgeptr[1] : 0;
    const EDGE* e = brep_record<EDGE>(block, first, GCO_EDGE);
    const int kept = e ? e->vertid[0] : 0, other = e ? e->vertid[1] : 0;
    if (e != nullptr && kept != other) {
      const VERTEX* a = brep_record<VERTEX>(block, kept, GCO_VERTEX);
      const VERTEX* b = brep_record<VERTEX>(block, other, GCO_VERTEX);
      if (a == nullptr || b == nullptr) return -1;
      // The margin of a tenth keeps rounding from putting the two vertices just outside the
      // merging distance.
      if (merge_vertices(block, kept, other, 1.1 * point_distance(a->org, b->org)) != 0) return -1;
    }
    // The uses are copied because the loop can change this face's own lists, as when both faces of
    // an edge are this face.
    const std::vector<int> uses(f->edgeptr, f->edgeptr + n);
    bool pole = false;
    for (int w : uses) {
      EDGE* edge = brep_record<EDGE>(block, w, GCO_EDGE);
      if (edge == nullptr) continue;
      VERTEX* k = brep_record<VERTEX>(block, kept, GCO_VERTEX);
      if (edge->nface == 2) {
        const int g = edge->faceid[0] == face ? edge->faceid[1] : edge->faceid[0];
        FACE* gf = brep_record<FACE>(block, g, GCO_FACE);
        pole = false;
        double p[3] = {0, 0, 0};
        if (gf != nullptr && k != nullptr) {
          int udegen = 0, vdegen = 0;
          double box[4] = {0, 0, 0, 0};
          collapse_surface_sides(block, gf->surfid, length, udegen, vdegen, box);
          const bool low = udegen == 1 || udegen == 3 || vdegen == 1 || vdegen == 3;
          const bool high = udegen == 2 || udegen == 3 || vdegen == 2 || vdegen == 3;
          // A collapsed side is a single point, so one corner on it stands for all of it: (umin,
          // vmin) lies on both low sides and (umax, vmax) on both high ones.
          const double lo[2] = {box[0], box[1]}, hi[2] = {box[2], box[3]};
          if (low && eval_gco_surface(block, gf->surfid, 1, lo, p) == 0 && point_distance(p, k->org) < 10 * length)
            pole = true;
          else if (high && eval_gco_surface(block, gf->surfid, 1, hi, p) == 0 &&
                   point_distance(p, k->org) < 10 * length)
            pole = true;
        }
        if (gf != nullptr && !pole) {
          if (!remove_edge_from_face(block, g, w)) return -1;
        } else if (gf != nullptr) {
          int d = 0, position = 0, index = 0;
          if (find_in_edge_list(gf, w, &d, &position, &index) == 0) {
            const int m = gf->nedges[d];
            // At a pole the neighbour's loop keeps its place without the edge: a lone use becomes
            // a vertex loop on the kept vertex.
            if (m == 1) gf->edgeptr[index] = -kept;
            else make_use_without_edge(gf, index, position, m);
          }
          for (int i = 0; i < 3; ++i) k->org[i] = p[i];
        }
      }
      if (k != nullptr) {
        remove_id_from_list(k, w);
        // At a pole the vertex stays even without edges, since the neighbour's loop may now name
        // it.
        if (k->ncurves == 0 && !pole) delete_gco_entity(block, kept);
      }
      if (edge->curvid > 0) delete_gco_entity(block, edge->curvid);
      delete_gco_entity(block, w);
    }
  }
  // The face may have been deleted during the loop, so its record is fetched again.
  f = brep_record<FACE>(block, face, GCO_FACE);
  if (BREPSOL* s = brep_solid_record(block, solid)) {
    remove_face_from_shells(s, face);
    // The surface goes before the face, whose record holds its id.
    if (f != nullptr && f->surfid > 0) delete_gco_entity(block, f->surfid);
    delete_gco_entity(block, face);
    if (s->nshells == 1 && s->nfaces[0] == 0) delete_gco_entity(block, solid);
    return 0;
  }
  if (f != nullptr && f->surfid > 0) delete_gco_entity(block, f->surfid);
  delete_gco_entity(block, face);
  return 0;
}
