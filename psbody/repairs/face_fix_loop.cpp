// The small-feature repair loop of a B-rep solid.
#include "psbody/repairs/face_fix_loop.h"

#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/topology/short_edges.h"
#include "geometry/brep/analysis/viewer_tol_rows.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "psbody/repairs/face_fix_pinches.h"
#include "psbody/repairs/face_fix_slivers.h"
#include "psbody/repairs/face_fix_spikes.h"
#include "runtime/core/progress.h"

namespace {

// A missing solid counts as having no faces, so the loops below end at once after a solid has been
// deleted.
int face_count(GCO_block_struct* block, int solid) {
  const BREPSOL* s = brep_solid_record(block, solid);
  return s ? sum_counts(s->nfaces, s->nshells) : 0;
}

// The face at position `pos` of the solid's face list, 0 when the list is
// shorter now or the face's record is gone.
int face_at(GCO_block_struct* block, int solid, int pos) {
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s || pos < 0 || pos >= sum_counts(s->nfaces, s->nshells)) return 0;
  const int face = s->faceid[pos];
  return brep_record<FACE>(block, face, GCO_FACE) ? face : 0;
}

// Reads the first row of the code on the entity: its position and up to
// `room` values.  False when there is none or it does not fit.
bool read_row(GCO_block_struct* block, int id, int code, int room, int* row, double* values, int* count) {
  if (find_attribute_index(block->gco_data, id, code, row) != 0) return false;
  // Goes in as the room in values and comes back as the number read.
  int n = room;
  if (get_attribute_reals(block->gco_data, id, *row, &n, values) != 0) return false;
  *count = n;
  return true;
}

// Deletes edges whose stored length is below the tolerance. The length comes from the attribute
// row, not from the curve, so an edge without a row is passed over. Failed tries count as attempts
// too.
int fix_small_edges(GCO_block_struct* block, double tolerance, int solid, bool* changed) {
  int attempts = 0;
  const int nf = face_count(block, solid);
  for (int pos = 0; pos < nf; ++pos) {
    const int face = face_at(block, solid, pos);
    if (face == 0) continue;
    for (int k = 0;; ++k) {
      // Fetched on every turn because delete_short_edge can change or remove the face, which would
      // leave an older pointer dangling.
      const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
      if (!f || k >= face_edge_total(f)) break;
      const int edge = f->edgeptr[k];
      const EDGE* e = brep_record<EDGE>(block, edge, GCO_EDGE);
      // An edge is handled from the first face it names, so one shared by two faces is not tried
      // from both.
      if (edge <= 0 || !e || e->faceid[0] != face) continue;
      int row = 0, n = 0;
      double length = 0;
      if (!read_row(block, edge, EDGE_CURVE_LENGTH_CODE, 1, &row, &length, &n) || !(length < tolerance)) continue;
      ++attempts;
      const int rc = delete_short_edge(block, edge, tolerance);
      if (rc != 0) {
        log_info("#AMSG00 Solid %d Face %d Small Edge remove FAILED (Error=%d)\n", solid, face, rc);
        continue;
      }
      log_info("#AMSG00 Solid %d Face %d Small Edge REMOVED\n", solid, face);
      *changed = true;
      f = brep_record<FACE>(block, face, GCO_FACE);
      if (!f) {
        log_info("#AMSG00 Removal of small edge has led to removal of face\n");
        break;
      }
      // If another edge has moved into place k, k steps back so that it is looked at next. With
      // edges 5 6 7 8 and 7 removed at k = 2, place 2 now holds 8; without the step back it would
      // be skipped.
      if (k < face_edge_total(f) && f->edgeptr[k] != edge) --k;
      else if (k >= face_edge_total(f)) break;
    }
    // Removing an edge can take the last face and the solid with it.
    if (!brep_solid_record(block, solid)) break;
  }
  return attempts;
}

int fix_sliver_faces(GCO_block_struct* block, double tolerance, int solid, bool* changed) {
  int attempts = 0;
  // The count is read again on every turn because the list shrinks as faces go.
  for (int pos = 0; pos < face_count(block, solid); ++pos) {
    const int face = face_at(block, solid, pos);
    if (face == 0) continue;
    int row = 0, n = 0;
    double w = 0;
    // Written so that a negative width or a NaN is passed over. The factor lets in widths just at
    // the limit: with a tolerance of 0.01, those below 0.01001.
    if (!read_row(block, face, FACE_SLIVER_WIDTH_CODE, 1, &row, &w, &n) || !(w >= 0 && w < 1.001 * tolerance))
      continue;
    ++attempts;
    const int rc = split_or_merge_edges(block, solid, face, tolerance);
    if (rc != 0) {
      // A failed call leaves the row in place and does not count as a change.
      log_info("#AMSG00 Error - Solid %d Sliver Face %d  NOT removed (Error=%d)\n", solid, face, rc);
    } else if (brep_record<FACE>(block, face, GCO_FACE)) {
      int key = 0, count = 0;
      char type = 0;
      // The stored width dates from before the edges were worked on, so the row goes. The repair
      // may have shifted the rows, so the one at this index is deleted only if it still has the
      // expected code.
      if (get_attribute_info(block, face, row, &key, &type, &count) == 0 && key == FACE_SLIVER_WIDTH_CODE)
        delete_attribute_row(block, face, row);
      log_info("#AMSG00 Solid %d Sliver Face %d DELETION FAILED\n", solid, face);
      *changed = true;
    } else {
      log_info("#AMSG00 Solid %d Sliver Face %d REMOVED\n", solid, face);
      // The next face has moved into this position; stepping back keeps it from being skipped.
      --pos;
      *changed = true;
    }
    if (!brep_solid_record(block, solid)) break;
  }
  return attempts;
}

// Looks for one narrow entry per face and then hands the whole face over, with all its widths, to
// be repaired in a single call.
int fix_edge_spikes(GCO_block_struct* block, double tolerance, int solid, bool* changed) {
  int attempts = 0;
  const int nf = face_count(block, solid);
  for (int pos = 0; pos < nf; ++pos) {
    const int face = face_at(block, solid, pos);
    if (face == 0) continue;
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    const int total = face_edge_total(f);
    if (total < 1) continue;
    // Holds one width per edge use, in the order of edgeptr, so the same index serves both.
    std::vector<double> widths(static_cast<size_t>(total));
    int row = 0, n = 0;
    if (!read_row(block, face, FACE_EDGE_EDGE_WIDTH_CODE, total, &row, widths.data(), &n)) continue;
    for (int m = 0; m < n; ++m) {
      const double v = widths[static_cast<size_t>(m)];
      // Uses without an edge and negative widths are passed over. The margin is wider than for
      // slivers: with a tolerance of 0.01, widths below 0.0101 count.
      if (f->edgeptr[m] <= 0 || !(v >= 0 && v < 1.01 * tolerance)) continue;
      ++attempts;
      fix_face_all_edge_edge_width(block, face, total, widths.data(), tolerance);
      *changed = true;
      // Fetched again, since the repair may have removed the record. A face left without any edge
      // use is deleted here.
      const FACE* g = brep_record<FACE>(block, face, GCO_FACE);
      if (g && face_edge_total(g) == 0) {
        if (delete_empty_face(block, face) != 0)
          log_error("#AMSG00 Error deleting face %d from solid %d\n", face, solid);
        else
          log_info("#AMSG00 Removal of spike edge has led to removal of face\n");
        if (check_brep_validity(block, solid) != 0)
          log_error("#AMSG00 Error with solid toplology after deleting face %d from solid %d\n", face, solid);
      }
      // The widths and f describe the face before the repair, so the remaining entries cannot be
      // relied on.
      break;
    }
    if (!brep_solid_record(block, solid)) break;
  }
  return attempts;
}

// Two sweeps with the same repair: first the faces with a self-intersection row, then those whose
// minimum width row is below the tolerance.
int fix_pinched_faces(GCO_block_struct* block, double tolerance, int solid, bool* changed) {
  int attempts = 0;
  bool fixed = false;
  int nf = face_count(block, solid);
  for (int pos = 0; pos < nf; ++pos) {
    const int face = face_at(block, solid, pos);
    double v[5];
    int row = 0, n = 0;
    // A row that does not hold exactly five values is not taken as a result.
    if (face == 0 || !read_row(block, face, FACE_SELF_INTERSECT_CODE, 5, &row, v, &n) || n != 5) continue;
    ++attempts;
    const int rc = fix_face_self_intersections(block, face, tolerance);
    if (rc == 0) {
      log_info("#AMSG00 Solid %d Pinched Face %d FIXED\n", solid, face);
      *changed = fixed = true;
    } else {
      log_info("#AMSG00 Solid %d Pinched Face %d NOT fixed (err=%d)\n", solid, face, rc);
    }
  }
  // Repairs in the first sweep can change the number of faces, so the second sweep needs a new
  // count.
  if (fixed) nf = face_count(block, solid);
  for (int pos = 0; pos < nf; ++pos) {
    const int face = face_at(block, solid, pos);
    double v[9];
    int row = 0, n = 0;
    // The order of the tests matters: v is filled by read_row, so v[2] may be looked at only after
    // that has succeeded and all nine values are there.
    if (face == 0 || !read_row(block, face, FACE_MIN_WIDTH_CODE, 9, &row, v, &n) || n != 9 || !(v[2] < tolerance))
      continue;
    ++attempts;
    const int rc = fix_face_self_intersections(block, face, tolerance);
    if (rc == 0) {
      log_info("#AMSG00 Solid %d Pinched Face %d FIXED\n", solid, face);
      *changed = true;
    } else {
      log_info("#AMSG00 Solid %d Pinched Face %d NOT fixed (Error=%d)\n", solid, face, rc);
    }
  }
  return attempts;
}

// The solid's slot after its last face went: an OPENSOL of one empty
// shell.
void leave_empty_open_solid(GCO_block_struct* block, int solid) {
  const int none[1] = {0}, no_faces[1] = {0};
  BREPSOL* empty = create_bsolid(CREATE_BSOLID_FULL, 1, 1, none, no_faces);
  HEntity_definition& slot = block->gco_data[solid];
  // The old record may already be gone, when the last face was deleted together with its solid.
  // Otherwise it is freed before its pointer in the slot is overwritten.
  if (BREPSOL* old = brep_solid_record(block, solid)) free_brep(&old);
  slot.entity = empty;
  if (slot.header) slot.header->entity_type = GCO_OPENSOL;
}

}  // namespace

int delete_empty_face(GCO_block_struct* block, int face) {
  FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  // Refuses a face that still has a domain or an edge in its first one, so no edge is left
  // pointing at a deleted face.
  if (!f || f->ndom > 0 || (f->nedges && f->nedges[0] > 0)) return -1;
  // Read now because the face record is gone by the time the solid is needed.
  const int solid = f->solid;
  log_info("INFO  : deleting face %d from solid %d\n", face, solid);
  BREPSOL* s = brep_solid_record(block, solid);
  // The face leaves the shell lists first, so they do not name a slot whose record has been
  // deleted.
  if (s) remove_face_from_shells(s, face);
  if (f->surfid > 0) delete_gco_entity(block, f->surfid);
  delete_gco_entity(block, face);
  // A solid of one shell goes with its last face, and callers must look it up again afterwards.
  // One with several shells stays, even if a shell is now empty.
  if (s && s->nshells == 1 && s->nfaces[0] == 0) delete_gco_entity(block, solid);
  return 0;
}

// The repairs pick their targets from attribute rows, and the analysis here runs only after an
// attempt, so the rows must already be on the solid when this is called.
int fix_solid_faces(GCO_block_struct* block, double tolerance, int solid) {
  int result = 0;
  for (int pass = 0; pass < 3; ++pass) {
    bool changed = false;
    for (int option = 1; option <= 4; ++option) {
      log_debug("INFO : Processing fix_opt=%d loop\n", option);
      int attempts = 0;
      switch (option) {
        case 1:
          attempts = fix_small_edges(block, tolerance, solid, &changed);
          break;
        case 2:
          attempts = fix_sliver_faces(block, tolerance, solid, &changed);
          break;
        case 3:
          attempts = fix_edge_spikes(block, tolerance, solid, &changed);
          break;
        default:
          attempts = fix_pinched_faces(block, tolerance, solid, &changed);
          break;
      }
      // Checked after each option, before anything else touches the solid. The slot stays in use
      // with an empty open solid, and the remaining options and passes are dropped.
      if (!brep_solid_record(block, solid) || face_count(block, solid) == 0) {
        log_info("#AMSG00 Removal of small features has led to deletion of solid\n");
        leave_empty_open_solid(block, solid);
        return result;
      }
      // Even a failed attempt may have altered the geometry, so the analysis runs again before the
      // next option reads its rows.
      if (attempts > 0 && check_viewer_tols(block, solid, tolerance, tolerance, tolerance) != 0) {
        log_error("Error in analysis for solid id %d\n", solid);
        result = -1;
        // Leaves the options of this pass only. If something was changed, the next pass still
        // runs, but the result stays -1 even when that pass succeeds.
        break;
      }
    }
    // A pass in which every attempt failed also ends the loop, since repeating it would meet the
    // same faces again.
    if (!changed) break;
  }
  return result;
}
