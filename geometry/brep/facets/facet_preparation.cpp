// A B-rep solid's faces prepared for facetting.
#include "geometry/brep/facets/facet_preparation.h"

#include <algorithm>
#include <vector>

#include "geometry/brep/curves/analytic_face_conversion.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/splits/pole_splits.h"
#include "geometry/brep/analysis/solid_validation.h"
#include "geometry/brep/curves/vertex_on_curves.h"
#include "geometry/facets/facet_settings.h"
#include "geometry/surface/surface_boxes.h"
#include "runtime/core/progress.h"

namespace {

// Grows the block by n slots; false after the error line.
bool grow(GCO_block_struct* block, int n) {
  // The increase returns 0 on success, and `n` is the number of slots to add, not the new size.
  if (increase_gco_block(block, n) == 0) return true;
  log_error("Error in gco_block increase for %d entities\n", n);
  return false;
}

// Whether a use after the first of the face's list has no curve.
bool list_incomplete(const FACE* face) {
  const int total = sum_counts(face->nedges, face->ndom);
  // Starts at 1 because the caller has already found entry 0 to be present.
  for (int i = 1; i < total; ++i)
    if (!face->edgecurve[i]) return true;
  return false;
}

}  // namespace

// Works in stages that build on each other: vertices are fitted to their curves, each face gets
// its (u, v) curves and surface conversion, the solid is validated, and only then are double edges
// and one-edge loops taken apart. A failure on a single face is mostly kept in the result while
// the others go on; lack of room, a failed degenerate split or a failed validation ends the work
// at once.
int prepare_solid_for_facets(GCO_block_struct* block, int solid_id) {
  if (!block) return -1;
  switch (block->read_leg) {
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
      // Brings the allocation to five times the entities in use: with 1000 entities and 3000
      // slots, 2000 are added.
      if (block->n_alloc < 5 * block->num_ents && !grow(block, 5 * block->num_ents - block->n_alloc)) return -1;
      break;
    default:
      break;
  }
  for (int v = 1; v < block->num_ents; ++v) {
    const VERTEX* vertex = brep_record<VERTEX>(block, v, GCO_VERTEX);
    // The result is not used, so a vertex that cannot be fitted does not stop the preparation.
    // Slots with a negative he_id are passed over here and in the loops below.
    if (vertex && block->gco_data[v].he_id >= 0 && vertex->solid == solid_id) check_vertex_on_curves(block, v, 1e-4);
  }
  // A tenth of the facet tolerance but at least 5e-5: 0.01 gives 0.001, while 1e-4 gives 5e-5.
  const double c = std::max(facet_tolerance() / 10, 5e-5);
  if (!brep_solid_record(block, solid_id) || block->gco_data[solid_id].he_id < 0) return 0;
  // The face list as it is now: faces made on the way are not visited.
  const BREPSOL* solid = brep_solid_record(block, solid_id);
  const std::vector<int> faces(solid->faceid, solid->faceid + sum_counts(solid->nfaces, solid->nshells));
  int result = 0;
  for (int face_id : faces) {
    if (!brep_record<FACE>(block, face_id, GCO_FACE) || block->gco_data[face_id].he_id < 0) continue;
    // Room is made before the split, and the face is looked up again after it, since the split may
    // change the record.
    if (block->n_alloc < block->num_ents + 6 && !grow(block, 6)) return -1;
    if (split_degenerate_edges(block, face_id) != 0) {
      log_error(own_text, "Error processing degenerate face\n");
      return -1;
    }
    FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
    if (!face) return -1;
    const int total = sum_counts(face->nedges, face->ndom);
    // The first use decides: with a curve there, the list is only completed where it has gaps;
    // without one, the whole list is made.
    if (total > 0 && face->edgecurve && face->edgecurve[0]) {
      if (list_incomplete(face) && make_face_curvelist_simple(block, face_id) != 0) result = -1;
    } else {
      int udegen = 0, vdegen = 0;
      double box[4] = {0, 0, 0, 0};
      get_gco_surface_uv_range(block, face->surfid, &udegen, &vdegen, box);
      // A surface degenerate in u or v gets a tolerance of at most 1e-4 over the unit factor: with
      // c = 0.001 and a factor of 1 it is 1e-4.
      const double tol = udegen || vdegen ? std::min(c, 1e-4 / model_unit_factor()) : c;
      // Saved before the first attempt and put back after a successful rebuild, so that a change
      // made to it on the way does not drop the face from the later loops.
      const int he_id = block->gco_data[face_id].he_id;
      if (make_face_curvelist_checked(block, face_id, tol, 0) != 0) {
        if (make_face_curvelist_rebuild(block, face_id) != 0) {
          result = -1;
        } else {
          block->gco_data[face_id].he_id = he_id;
          log_warning(own_text, "Warning - Using Simplified Edge Curves");
          log_warning(" For Face id - %d\n", face_id);
        }
      }
    }
    if (convert_face_analytic_surface(block, face_id) != 0) result = -1;
  }
  if (brep_solid_record(block, solid_id) && block->gco_data[solid_id].he_id >= 0 &&
      validate_solids(block, solid_id) != 0) {
    // Marks the solid with the same negative he_id that the tests above and below take as a reason
    // to pass it over.
    block->gco_data[solid_id].he_id = -1;
    log_error("Error - solid %d is not acceptably defined\n", solid_id);
    return -1;
  }
  // Edges used twice by a face and loops of one edge, as the facetting
  // cannot take them.
  const BREPSOL* validated = brep_solid_record(block, solid_id);
  if (!validated || block->gco_data[solid_id].he_id < 0) return result;
  // Listed afresh, so faces that were added to the solid during the first loop are included.
  const std::vector<int> checked(validated->faceid,
                                 validated->faceid + sum_counts(validated->nfaces, validated->nshells));
  for (int face_id : checked) {
    FACE* face = brep_record<FACE>(block, face_id, GCO_FACE);
    if (!face || block->gco_data[face_id].he_id < 0) continue;
    // The total is recomputed on each turn because a removal can shorten or lengthen the list, and
    // `face` is tested because it may be gone afterwards.
    for (int k = 0; face && k < sum_counts(face->nedges, face->ndom);) {
      const int total = sum_counts(face->nedges, face->ndom);
      const int edge = face->edgeptr[k];
      // Vertex entries are not positive and are never counted. In a list 5, 7, 5, 8 edge 5 is
      // found twice at k = 0.
      const bool twice = edge > 0 && std::count(face->edgeptr, face->edgeptr + total, edge) > 1;
      if (twice) {
        if (remove_double_edges(block, edge) != 0) {
          log_error(own_text, "Error in removal of double edge for OGL processing\n");
          result = -1;
        } else {
          face = brep_record<FACE>(block, face_id, GCO_FACE);
          // When the number of uses has changed, position k may hold another edge and is tested
          // again; with the number unchanged the loop moves on, so it cannot hang on one edge.
          if (face && sum_counts(face->nedges, face->ndom) != total) continue;
        }
      }
      ++k;
    }
    face = brep_record<FACE>(block, face_id, GCO_FACE);
    if (!face || block->gco_data[face_id].he_id < 0) continue;
    // `first` must advance before `d`, as it needs the count of the loop just passed.
    for (int d = 0, first = 0; d < face->ndom; first += face->nedges[d], ++d) {
      if (face->nedges[d] != 1 || face->edgeptr[first] <= 0) continue;
      const int room = 3 * face->ndom;
      if (block->n_alloc < block->num_ents + room && !grow(block, room)) return -1;
      // Passed in as the first unused slot and moved on by the split; the block's entity count
      // follows only on success.
      int next_free = block->num_ents;
      if (split_single_edge_face(block, face_id, &next_free) != 0) {
        log_error(own_text, "Error in OGL processing for single bound\n");
        result = -1;
      } else if (next_free > block->num_ents) {
        block->num_ents = next_free;
      }
      // Stops after the first one-edge loop, because the split may have changed the lists that
      // `face` and `first` refer to.
      break;
    }
  }
  return result;
}
