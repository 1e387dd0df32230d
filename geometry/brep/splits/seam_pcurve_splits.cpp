/*
 * Cuts a face's boundary curves at the lines of each closed direction of its surface, u before v,
 * and then sets apart the curves that run along the seam and back. The checks before the first cut
 * return 0 with the face untouched.
 */
#include "geometry/brep/splits/seam_pcurve_splits.h"

#include "gco/records/brep_topology.h"
#include "geometry/brep/curves/seam_returns.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/splits/closed_face_edge_splits.h"
#include "geometry/surface/surface_boxes.h"
#include "runtime/core/progress.h"

int split_closed_face_pcurves(GCO_block_struct* block, int face) {
  if (!block) return 0;
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return 0;
  const int uses = sum_counts(f->nedges, f->ndom);
  for (int use = 0; use < uses; ++use)
    if (f->edgecurve[use] == nullptr) return 0;
  int closed_u = 0, closed_v = 0;
  double closure_box[4] = {0, 0, 0, 0};
  if (check_surface_closed(block, f->surfid, &closed_u, &closed_v, closure_box) != 0) return 0;
  if (closed_u != 1 && closed_v != 1) return 0;
  int degen_u = 0, degen_v = 0;
  double box[4] = {0, 0, 0, 0};
  get_gco_surface_uv_range(block, f->surfid, &degen_u, &degen_v, box);
  // The order is low, middle, high, as (u, v) pairs: a box of 0..10 by 0..4 gives {0, 0, 5, 2, 10,
  // 4}.
  const double lines[6] = {box[0], box[1], (box[0] + box[2]) / 2, (box[1] + box[3]) / 2, box[2], box[3]};
  int next_free = block->num_ents;
  bool failed = closed_u == 1 && split_face_edges_at_iso_lines(block, face, &next_free, 1, lines) != 0;
  // The v pass works on the curves the u pass has cut and goes on from the same next_free.
  if (!failed && closed_v == 1) failed = split_face_edges_at_iso_lines(block, face, &next_free, 2, lines) != 0;
  if (!failed) {
    // Curves along the seam there and back, each shifted into the period,
    // lie on one line: the return goes back a period over.
    place_seam_returns(block, face);
    return 0;
  }
  log_error("Error - face %d edge curves cannot be split at the surface seam\n", face);
  block->gco_data[face].he_id = -1;
  return -1;
}
