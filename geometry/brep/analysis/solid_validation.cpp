// The validation pass of a B-rep solid's faces.
#include "geometry/brep/analysis/solid_validation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gco/model/block_copy.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/uv_curves.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/topology/face_loops.h"
#include "geometry/brep/splits/split_rollback.h"
#include "geometry/brep/splits/surface_check_splits.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/surface/surface_boxes.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

int slot_type(GCO_block_struct* block, int id) {
  return gco_slot_type(block, id, Slot_type_rules{});
}

// Gives 0 when the loop counts are missing or ndom is not positive, so loops over uses need no
// guard of their own for those cases. With nedges {4, 1} and ndom 2 the result is 5.
int total_uses(const FACE* f) { return f->nedges && f->ndom > 0 ? sum_counts(f->nedges, f->ndom) : 0; }

// Whether the face's own lists and the slots they name hold: a surface, an
// EDGE with two VERTEX ends for every use above 0, a VERTEX for every use
// below 0.
bool face_references_hold(GCO_block_struct* block, const FACE* f) {
  if (!is_brep_surface_type(slot_type(block, f->surfid)) || f->ndom < 0) return false;
  // A face without loops passes on its surface alone, so its nedges, edgeptr and direction may be
  // null.
  if (f->ndom == 0) return true;
  if (!f->nedges) return false;
  // Each count is checked before the sum, since a negative count could hide inside a plausible
  // total: {5, -2} would add up to 3.
  for (int d = 0; d < f->ndom; ++d)
    if (f->nedges[d] < 0) return false;
  const int total = total_uses(f);
  if (total > 0 && (!f->edgeptr || !f->direction)) return false;
  for (int k = 0; k < total; ++k) {
    const int use = f->edgeptr[k];
    // The sign of a use selects the record: above 0 it is an EDGE id, below 0 the negated id of a
    // VERTEX standing as a loop. A use of 0 names nothing and passes, the state in which
    // join_new_solid_faces leaves emptied vertex uses.
    if (use > 0) {
      const EDGE* e = brep_record<EDGE>(block, use, GCO_EDGE);
      if (!e) return false;
      for (int end = 0; end < 2; ++end)
        if (!brep_record<VERTEX>(block, e->vertid[end], GCO_VERTEX)) return false;
    } else if (use < 0 && !brep_record<VERTEX>(block, -use, GCO_VERTEX)) {
      return false;
    }
  }
  return true;
}

// The slots that processing one face may change: the face, its surface,
// its edges, their curves and vertices, every edge at those vertices
// and the faces of all those edges, the vertices of its vertex loops, and
// the free slots from `lowest` on that cut faces may take.
std::vector<int> face_work_slots(GCO_block_struct* block, int face, int lowest) {
  std::vector<int> ids = {face};
  const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
  if (!f) return ids;
  ids.push_back(f->surfid);
  std::vector<int> vertices, edges;
  const int total = total_uses(f);
  for (int k = 0; k < total; ++k) {
    const int use = f->edgeptr[k];
    if (use > 0) {
      edges.push_back(use);
      if (const EDGE* e = brep_record<EDGE>(block, use, GCO_EDGE))
        for (int end = 0; end < 2; ++end) vertices.push_back(e->vertid[end]);
    } else if (use < 0) {
      vertices.push_back(-use);
    }
  }
  // Appending to edges here makes the next loop cover the edges that merely touch the face at a
  // vertex as well as its own. Repeats are harmless, as the list is sorted and made unique at the
  // end.
  for (int v : vertices) {
    ids.push_back(v);
    if (const VERTEX* vertex = brep_record<VERTEX>(block, v, GCO_VERTEX))
      for (int i = 0; vertex->edgelist && i < vertex->ncurves; ++i) edges.push_back(vertex->edgelist[i]);
  }
  for (int id : edges) {
    ids.push_back(id);
    const EDGE* e = brep_record<EDGE>(block, id, GCO_EDGE);
    if (!e) continue;
    ids.push_back(e->curvid);
    for (int end = 0; end < 2; ++end) ids.push_back(e->vertid[end]);
    for (int j = 0; j < e->nface && j < 2; ++j) {
      ids.push_back(e->faceid[j]);
      if (const FACE* g = brep_record<FACE>(block, e->faceid[j], GCO_FACE)) ids.push_back(g->surfid);
    }
  }
  // A slot counts as free when it has no header or when its he_id is negative, the mark of a
  // deleted entity. Slots from num_ents up are not listed; validate_solids deals with them when it
  // rolls a face back.
  for (int id = std::max(lowest, 1); id < block->num_ents; ++id)
    if (!block->gco_data[id].header || block->gco_data[id].he_id < 0) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Takes the face out of the face lists of the edges of the solid's faces
// (an edge that a spoilt use of the face no longer reached).
void forget_face_in_edges(GCO_block_struct* block, int solid, int face) {
  const BREPSOL* s = brep_solid_record(block, solid);
  if (!s) return;
  const int n = sum_counts(s->nfaces, s->nshells);
  for (int i = 0; s->faceid && i < n; ++i) {
    const FACE* f = brep_record<FACE>(block, s->faceid[i], GCO_FACE);
    if (!f) continue;
    const int total = total_uses(f);
    for (int k = 0; f->edgeptr && k < total; ++k) {
      EDGE* e = brep_record<EDGE>(block, f->edgeptr[k], GCO_EDGE);
      if (!e) continue;
      if (e->nface == 2 && e->faceid[1] == face) {
        e->faceid[1] = -1;
        e->nface = 1;
      } else if (e->nface >= 1 && e->faceid[0] == face) {
        // The remaining face moves to the front so that the first nface entries stay the valid
        // ones. Taking 7 out of {7, 9} gives {9, -1} with nface 1, and taking 9 out of that gives
        // {-1, -1} with nface 0.
        e->faceid[0] = e->nface == 2 ? e->faceid[1] : -1;
        e->faceid[1] = -1;
        e->nface -= 1;
      }
    }
  }
}

// Growth of the block by n slots; false after the two error lines.
bool grow(GCO_block_struct* block, int n, int solid) {
  if (increase_gco_block(block, n) == 0) return true;
  log_error(own_text, "Memory allocation failure in validate process\n");
  log_error("Error processing solid gco id %d\n", solid);
  return false;
}

// A count estimated from reals, held to +-2^30 (a NaN counts 0): a
// surface box of no finite size must not make the count overflow.
long estimated_count(double value) {
  constexpr double bound = 1L << 30;
  // The NaN test has to come before the clamp: comparisons with NaN are false, so std::clamp would
  // hand it through, and converting it to long is undefined.
  if (std::isnan(value)) return 0;
  return static_cast<long>(std::clamp(value, -bound, bound));
}

}  // namespace

int lowest_solid_entity_id(GCO_block_struct* block, int solid) {
  const BREPSOL* s = block ? brep_solid_record(block, solid) : nullptr;
  if (!s) return -1;
  // The search starts at the solid's own id, so the result is never above it. A solid 40 with a
  // face 12 whose edge is 9 gives 9 if nothing it refers to is lower. Ids of 0 and below are
  // ignored.
  int lowest = solid;
  auto see = [&](int id) {
    if (id > 0 && id < lowest) lowest = id;
  };
  const int n = s->nfaces && s->nshells > 0 ? sum_counts(s->nfaces, s->nshells) : 0;
  for (int i = 0; s->faceid && i < n; ++i) {
    const int face = s->faceid[i];
    see(face);
    const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f) continue;
    see(f->surfid);
    const int total = total_uses(f);
    for (int k = 0; f->edgeptr && k < total; ++k) {
      const int use = f->edgeptr[k];
      if (use > 0) {
        see(use);
        if (const EDGE* e = brep_record<EDGE>(block, use, GCO_EDGE)) {
          see(e->curvid);
          see(e->vertid[0]);
          see(e->vertid[1]);
        }
      } else if (use < 0) {
        see(-use);
      }
    }
  }
  return lowest;
}

int estimate_seam_split_counts(GCO_block_struct* block, int solid, int* new_faces, int* new_entities) {
  // The outputs are zeroed before the solid is looked up, so they hold 0 even when -1 is returned.
  // Either pointer may be null.
  if (new_faces) *new_faces = 0;
  if (new_entities) *new_entities = 0;
  const BREPSOL* s = block ? brep_solid_record(block, solid) : nullptr;
  if (!s) return -1;
  long faces_estimate = 0, entities_estimate = 0;
  const int n = s->nfaces && s->nshells > 0 ? sum_counts(s->nfaces, s->nshells) : 0;
  for (int i = 0; s->faceid && i < n; ++i) {
    const FACE* f = brep_record<FACE>(block, s->faceid[i], GCO_FACE);
    if (!f || !f->nedges) continue;
    long g = 0, h = 0;
    // g starts as the number of loops made of a single use and then grows with the reach of the
    // edge curves on a closed surface; h is the estimate of new faces.
    for (int d = 0; d < f->ndom; ++d)
      if (f->nedges[d] == 1) ++g;
    int cu = 0, cv = 0;
    double box[4] = {0, 0, 0, 0};
    if (is_brep_surface_type(slot_type(block, f->surfid)) && check_surface_closed(block, f->surfid, &cu, &cv, box) == 0 &&
        (cu != 0 || cv != 0)) {
      double su = box[2] - box[0], sv = box[3] - box[1];
      // A direction that is not closed gets 1000 added to its period, which makes its share of the
      // estimate small: a curve 10 long on a width of 10 adds 2 * 10 / 1010, about 0.02. A closed
      // direction is held to at least 0.01 because it is a divisor below.
      if (cu == 0) su += 1000;
      else if (su < 0.01) su = 0.01;
      if (cv == 0) sv += 1000;
      else if (sv < 0.01) sv = 0.01;
      // The extent starts as a point at the middle of the surface box and is widened by the
      // curves' boxes. A face without usable curves therefore keeps an extent of 0 and gets h = 0.
      double extent[4] = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2, (box[0] + box[2]) / 2, (box[1] + box[3]) / 2};
      const int total = total_uses(f);
      for (int k = 0; f->edgeptr && f->edgecurve && k < total; ++k) {
        const PCURVE* c = f->edgecurve[k];
        if (f->edgeptr[k] <= 0 || !c || !c->poles || c->npoints < 1) continue;
        double cb[4] = {1e300, 1e300, -1e300, -1e300};
        edge_curve_uv_box(c, cb);
        extent[0] = std::min(extent[0], cb[0]);
        extent[1] = std::min(extent[1], cb[1]);
        extent[2] = std::max(extent[2], cb[2]);
        extent[3] = std::max(extent[3], cb[3]);
        // The sum is cut to a whole number after every edge, so fractions do not build up. With su
        // 6.28, a flat curve 6.28 wide adds 2, while one 3 wide gives 0.96 and leaves g as it was.
        g = estimated_count(2 * (cb[3] - cb[1]) / sv + 2 * (cb[2] - cb[0]) / su + static_cast<double>(g));
      }
      const double eu = extent[2] - extent[0], ev = extent[3] - extent[1];
      // A direction counts once the curves span more than half of its period. With eu and su both
      // 6.28, h becomes 2.
      h = eu > su / 2 ? estimated_count(2 * eu / su) : 0;
      if (ev > sv / 2) h = estimated_count(2 * ev / sv) + h;
    }
    faces_estimate += h;
    // For g = 4 and h = 2 this adds 20 entities and 2 faces.
    entities_estimate += 4 * g + 2 * h;
  }
  constexpr long cap = 1L << 30;
  if (new_faces) *new_faces = static_cast<int>(std::min(faces_estimate, cap));
  if (new_entities) *new_entities = static_cast<int>(std::min(entities_estimate, cap));
  return 0;
}

// Works in two passes over the faces, double edges first and loops second, then joins the faces
// cut off to their shells. Returns 0, also when VXC_VALIDATE is OFF, or a negative value if the
// solid is not valid, memory fails or a face had to be removed.
int validate_solids(GCO_block_struct* block, int solid) {
  const char* mode = os_getenv("VXC_VALIDATE");
  if (mode && std::strcmp(mode, "OFF") == 0) return 0;
  if (!block || !brep_solid_record(block, solid)) return -1;
  BREPSOL* s = brep_solid_record(block, solid);
  int lowest = lowest_solid_entity_id(block, solid);
  if (lowest < 0) lowest = 0;
  int estimate_faces = 0, estimate_entities = 0;
  // An estimate outside 1 to 99999 is passed over without growing the block; the loop pass below
  // still makes room face by face.
  if (estimate_seam_split_counts(block, solid, &estimate_faces, &estimate_entities) == 0 && estimate_entities >= 1 &&
      estimate_entities <= 99999 && block->n_alloc < block->num_ents + estimate_entities &&
      !grow(block, estimate_entities, solid))
    return -1;

  // Double edges of faces on closed surfaces.
  for (int shell = 0; shell < s->nshells; ++shell) {
    // The position advances at the end of the body and not in the loop header, because a repair
    // can take the face out of the list. If a shell of 6 drops to 5 at position 2, the next face
    // now sits at position 2 and is examined there.
    for (int position = 0; position < s->nfaces[shell];) {
      const int offset = sum_counts(s->nfaces, shell);
      const int face = s->faceid[offset + position];
      const FACE* f = brep_record<FACE>(block, face, GCO_FACE);
      int cu = 0, cv = 0;
      double box[4] = {0, 0, 0, 0};
      const int count = s->nfaces[shell];
      if (f && block->gco_data[face].he_id >= 0 && face_references_hold(block, f) &&
          check_surface_closed(block, f->surfid, &cu, &cv, box) == 0 && (cu != 0 || cv != 0)) {
        repair_face_double_edges(block, face);
        // The repair may remove the solid itself, so its record is looked up again before any
        // further use.
        s = brep_solid_record(block, solid);
        if (!s) return 0;
        if (s->nfaces[shell] == 0) return 0;
        if (s->nfaces[shell] < count) continue;
      }
      ++position;
    }
  }

  // The loops of every face, and the faces cut from it.
  std::vector<std::vector<int>> shell_new(static_cast<size_t>(s->nshells));
  int next_free = block->num_ents;
  int result = 0;
  int done = 0;
  // The pass runs over a copy of the face list, with shell_of giving the shell of each entry.
  // Faces made on the way are gathered in shell_new and are not processed again.
  std::vector<int> faces(s->faceid, s->faceid + sum_counts(s->nfaces, s->nshells));
  std::vector<int> shell_of;
  for (int shell = 0; shell < s->nshells; ++shell)
    for (int k = 0; k < s->nfaces[shell]; ++k) shell_of.push_back(shell);
  for (size_t i = 0; i < faces.size() && result == 0; ++i, ++done) {
    const int face = faces[i];
    // At least 300 spare slots are wanted before each face. With 50 faces left the block grows by
    // 1500, with 5 left by 300.
    if (block->n_alloc < block->num_ents + 300 &&
        !grow(block, std::max(300, 30 * (static_cast<int>(faces.size()) - done)), solid))
      return -1;
    FACE* f = brep_record<FACE>(block, face, GCO_FACE);
    if (!f || block->gco_data[face].he_id < 0) continue;
    const int surface = f->surfid;
    GCO_block_struct before{nullptr, 0, 0, 0};
    bool copied = false;
    // The surface is copied before the face is processed, since its check data is later shared out
    // among the face and the faces cut from it. The copy is owned here and has to be freed on
    // every way out of the iteration.
    if (run_settings.surf_check && adjust_surface_check_angles(block, face) == 0 && slot_type(block, surface) != 0) {
      if (copy_entity_list(block->gco_data, &surface, 1, &before) != 0 || before.num_ents < 1) {
        free_gco_block(&before);
        return -1;
      }
      copied = true;
    }
    next_free = block->num_ents;
    // Starting from -1 makes a face with broken references, or one whose snapshot cannot be taken,
    // follow the same failure path as a failed loop step.
    int r = -1;
    std::vector<int> made;
    int k = 0;
    Slot_snapshot snapshot;
    if (face_references_hold(block, f) &&
        take_slot_snapshot(block, face_work_slots(block, face, lowest), snapshot) == 0) {
      // The step works on a copy of lowest, which is taken over on success alone, so a rolled back
      // face cannot shift the start of the free slot search.
      int face_lowest = lowest;
      r = process_face_vertex_loops(block, face, &face_lowest, &next_free, &k, made);
      if (r == 0) lowest = face_lowest;
    }
    if (r != 0) {
      // The face's work is put back and the face leaves the solid, which
      // stays linked as an open solid.
      if (!snapshot.ids.empty()) {
        // Slots the failed steps filled past the count go too.
        block->num_ents = block->n_alloc;
        restore_slot_snapshot(block, snapshot);
      }
      // The record is looked up afresh after the restore. If the regular deletion fails, the slot
      // is still marked deleted by its he_id.
      if (FACE* g = brep_record<FACE>(block, face, GCO_FACE)) {
        g->solid = solid;
        if (delete_face_from_solid(block, face) != 0) block->gco_data[face].he_id = -1;
      }
      forget_face_in_edges(block, solid, face);
      if (copied) free_gco_block(&before);
      // A positive failure code becomes -1, so a failure is always negative. The loop ends here,
      // but faces already cut from earlier ones are still joined to the solid below.
      result = r < 0 ? r : -1;
      break;
    }
    release_slot_snapshot(snapshot);
    if (next_free > block->num_ents) block->num_ents = next_free;
    if (k > 0) {
      f = brep_record<FACE>(block, face, GCO_FACE);
      // The former surface is marked deleted once the face refers to another one.
      if (f && f->surfid != surface && surface > 0 && surface < block->num_ents) block->gco_data[surface].he_id = -1;
      if (copied) {
        std::vector<int> list = {face};
        list.insert(list.end(), made.begin(), made.end());
        apportion_surface_check_data(block, list, &before, 0);
      }
      std::vector<int>& mine = shell_new[static_cast<size_t>(shell_of[i])];
      mine.insert(mine.end(), made.begin(), made.end());
    }
    if (copied) free_gco_block(&before);
  }
  next_free = block->num_ents;

  if (!brep_solid_record(block, solid)) return result;
  size_t added = 0;
  for (const auto& list : shell_new) added += list.size();
  if (added == 0) return result;
  if (join_new_solid_faces(block, solid, shell_new, next_free, Solid_face_links{}) != 0) return -1;
  return result;
}

int join_new_solid_faces(GCO_block_struct* block, int solid, const std::vector<std::vector<int>>& shell_new, int limit,
                         const Solid_face_links& links) {
  // Builds the new face list shell by shell, then renews the links of all faces, old and new.
  // Shells {5, 6} and {8} with new faces {11} and {12} give 5, 6, 11, 8, 12 and counts {3, 2}. If
  // the allocation fails, the solid is left as it was.
  BREPSOL* s = block ? brep_solid_record(block, solid) : nullptr;
  if (!s) return -1;
  size_t added = 0;
  for (const auto& list : shell_new) added += list.size();
  const int present = sum_counts(s->nfaces, s->nshells);
  // The size is an upper bound, because ids that are refused below take no place; the counts in
  // nfaces tell how much is used.
  int* faceid = static_cast<int*>(gco_calloc(static_cast<size_t>(present) + added, sizeof(int)));
  if (!faceid) return -1;
  int at = 0;
  // Each shell's own faces start where the old counts put them.
  for (int shell = 0, first = 0; shell < s->nshells; ++shell) {
    int count = 0;
    for (int k = 0; k < s->nfaces[shell]; ++k, ++count) faceid[at++] = s->faceid[first + k];
    // This must read the old count before it is overwritten below, or the next shell would start
    // at the wrong entry.
    first += s->nfaces[shell];
    // shell_new may be shorter than the list of shells; the shells beyond it keep their faces
    // unchanged.
    if (shell < static_cast<int>(shell_new.size()))
      for (int id : shell_new[static_cast<size_t>(shell)])
        if (id >= 1 && id < limit && brep_record<FACE>(block, id, GCO_FACE)) {
          faceid[at++] = id;
          ++count;
        }
    s->nfaces[shell] = count;
  }
  gco_free(s->faceid);
  s->faceid = faceid;

  for (int i = 0; i < at; ++i) {
    FACE* f = brep_record<FACE>(block, s->faceid[i], GCO_FACE);
    if (!f) continue;
    f->solid = solid;
    const int total = total_uses(f);
    for (int k = 0; f->edgeptr && k < total; ++k) {
      const int use = f->edgeptr[k];
      if (use <= 0) {
        // Without invalidate_loop_vertices the use is cleared and the VERTEX slot is left alone.
        // With it the vertex is marked deleted as well, and a negative use that names no VERTEX
        // stays as it is.
        if (!links.invalidate_loop_vertices) {
          f->edgeptr[k] = 0;
        } else if (use < 0 && brep_record<VERTEX>(block, -use, GCO_VERTEX)) {
          block->gco_data[-use].he_id = -1;
          f->edgeptr[k] = 0;
        }
        continue;
      }
      const EDGE* e = brep_record<EDGE>(block, use, GCO_EDGE);
      if (!e) continue;
      for (int end = 0; end < 2; ++end)
        if (e->vertid[end] >= 1 && e->vertid[end] < limit)
          if (VERTEX* v = brep_record<VERTEX>(block, e->vertid[end], GCO_VERTEX)) v->solid = solid;
      if (!links.keep_curve_usage && e->curvid >= 1 && e->curvid < limit && block->gco_data[e->curvid].header)
        block->gco_data[e->curvid].header->usage = 'g';
    }
    // Surfaces are checked against num_ents rather than limit, and keep_curve_usage does not spare
    // them.
    if (f->surfid >= 1 && f->surfid < block->num_ents && block->gco_data[f->surfid].header)
      block->gco_data[f->surfid].header->usage = 'g';
  }
  return 0;
}

// The form for callers that hold an id: a null block or a slot that is no FACE gives false.
bool face_references_hold(GCO_block_struct* block, int face) {
  const FACE* f = block ? brep_record<FACE>(block, face, GCO_FACE) : nullptr;
  return f && face_references_hold(block, f);
}
