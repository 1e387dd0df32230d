/*
 * Explodes a draw ditto: the elements of the workspace it places are decoded into the GCO block
 * and then moved by the placement. The entry routine makes that workspace the current one, keeps a
 * stack of the workspaces in work to stop a ditto that contains itself, and afterwards restores
 * the walk and the background plane. The walk calls the entry routine again for nested dittos,
 * whose entities land in the same block range and so receive the inner placement first and the
 * outer one after it.
 */
#include "catia4/decode/drafting/dittos.h"

#include <algorithm>
#include <cmath>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/drafting/annotation_entry.h"
#include "catia4/decode/drafting/background_planes.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/element_walk.h"
#include "catia4/file/planes_views.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/visibility.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "model_ops/transform.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The workspaces being exploded, innermost last.
std::vector<int> g_exploding;

int dr_cat_dditto(int model, int /*workspace*/, const double placement[6], int colour, GCO_block_struct& block,
                  std::vector<int>& gco_ids, int plane, std::vector<int>& drawings) {
  constexpr int kSteps = 50000;
  const int bound = static_cast<int>(gco_ids.size());
  // First walk: the elements of the workspace, unread from here on.
  int count = 0;
  int cursor = 0;
  // A walk that comes back to an element it met already goes round a
  // broken chain: it ends there.
  std::vector<int> seen;
  // The count sizes the block and bounds the second walk. Setting the ids to -1 matters because
  // the second walk skips ordinary elements whose id is 0 or more.
  for (int step = 0; step < kSteps; ++step) {
    int type = 0, stype = 0, size = 0, layer = 0, show = 0, c = 0, adjusted = 0;
    const int ier = next_entity(model, cursor, type, stype, size, layer, show, c, adjusted);
    if (cursor < 0 || (ier != 0 && ier != 14)) break;
    if (std::find(seen.begin(), seen.end(), cursor) != seen.end()) break;
    seen.push_back(cursor);
    if (cursor > 0) {
      ++count;
      if (cursor < bound) gco_ids[static_cast<size_t>(cursor)] = -1;
    }
  }
  // Three slots per element is only an estimate: nested dittos add entities that are not counted
  // here, so slots are reserved again for each element below.
  if (block.n_alloc < block.num_ents + 3 * count)
    grow_gco_block(&block, block.num_ents + 3 * count, static_cast<int>(drawings.size()), drawings.data());
  std::vector<double> buffer;
  try {
    buffer.resize(5000);
  } catch (...) {
    log_error("Error: no malloc of xmat\n");
    return -1;
  }
  const int first = block.num_ents;
  const bool drawing_plane = is_drawing_plane(block.gco_data, block.num_ents, plane) == 1;
  cursor = 0;
  for (int step = 0; step <= count; ++step) {
    int type = 0, stype = 0, size = 0, layer = 0, show = 0, c = 0, adjusted = 0;
    const int ier = next_entity(model, cursor, type, stype, size, layer, show, c, adjusted);
    if (ier != 0 && ier != 14) {
      log_error("Error: next entity error %d\n", ier);
      set_read_error_flag();
      return -1;
    }
    if (cursor < 0 || std::find(seen.begin(), seen.end(), cursor) == seen.end()) break;
    const int e = cursor;
    // Taking the element out of `seen` makes this walk handle it once and stop at anything the
    // first walk did not meet.
    seen.erase(std::find(seen.begin(), seen.end(), cursor));
    if (ier != 0 || e <= 0) continue;
    // An element with colour 0 takes the colour of the ditto; the result is also what a nested
    // ditto hands on to its own uncoloured elements.
    int rgb = colour;
    if (c != 0) {
      rgb = c;
      get_cat_colour(model, rgb);
    }
    if (!reserve_gco_slots(&block, block.num_ents, 2, static_cast<int>(drawings.size()), drawings.data())) {
      log_error("Error: GCO block cannot grow beyond %d entities - ditto stopped\n", block.n_alloc);
      set_read_error_flag();
      return -1;
    }
    if (type == 90) {
      // The nested call moves the walk head, so it is read beforehand and passed as the workspace
      // to return to. If the nested ditto fails, the error flag is set and this walk goes on.
      const int here = catia4_reader_state().walk_head;
      if (RD_dditto_CATIA(model, e, here, rgb, block, gco_ids, plane, drawings) != 0) {
        log_error("Error: processing nested draw ditto - %d\n", e);
        set_read_error_flag();
      }
      continue;
    }
    if (type == 91 || type == 98 || type == 99 || type == 100 || type == 102) {
      int own = plane;
      if (type == 91) {
        int err = entity_bpln(model, e, 91, own);
        if (err != 0 && debug_at(4)) log_debug("Debug: cicbpl bpln %d ier %d\n", own, err);
      }
      if (gcheck_mask_cat(type, stype, layer, show) == 1) {
        // The reader is given a copy of the count, so num_ents advances only when the read
        // succeeds.
        int n = block.num_ents;
        if (read_ann_gco(model, e, type, stype, nullptr, size, layer, rgb, type == 91 ? own : plane, block.gco_data, n,
                         ANN_EXPLODING, 0) == 0)
          block.num_ents = n;
      }
      int err = 0;
      cicbpl(model, plane, err);
      continue;
    }
    if (e >= bound || gco_ids[static_cast<size_t>(e)] >= 0) continue;
    const char* name = exploded_type_name(type);
    if (name == nullptr || gcheck_mask_cat(type, stype, layer, show) != 1 || !dr_cat_ent_reads(type)) continue;
    if (size > static_cast<int>(buffer.size())) buffer.resize(static_cast<size_t>(size));
    int n = static_cast<int>(buffer.size());
    int status = 0;
    dr_cat_data(model, e, n, buffer.data(), status);
    const int slot = block.num_ents;
    // Taken after the slots are reserved, since growing the block may move its array. On failure
    // num_ents does not advance, and the next element uses this slot again.
    HEntity_definition& s = block.gco_data[slot];
    if (status != 0 || dr_cat_ent(model, e, buffer.data(), n, type, stype, layer, 'n', &s) != 0) {
      free_drafting_slot(s);
      log_catia_entity_error(model, e, type);
      set_read_error_flag();
      continue;
    }
    s.he_id = e;
    s.tg_id = 0;
    add_colour_attribute(block.gco_data, slot, 100, rgb);
    s.header->realm_id = plane;
    s.header->realm = plane == 0 || drawing_plane ? 'm' : 'v';
    if (read_visibility_record(model, block.gco_data, block.num_ents + 1, slot, e, type,
                               static_cast<int>(drawings.size()), drawings.data()) != 0)
      log_error("Error: reading visibility attributes.\n");
    log_processed_entity(model, e, layer, name, slot);
    ++block.num_ents;
  }
  double t[4][3];
  dditto_instance_transform(placement, t);
  // Covers everything added since `first`, including nested entities that already carry their own
  // placement.
  transform_dditto(&block, first, block.num_ents, t);
  return 0;
}

}  // namespace

void dditto_instance_transform(const double m[6], double t[4][3]) {
  const double norm = std::sqrt(m[0] * m[0] + m[1] * m[1]);
  t[0][0] = m[0], t[0][1] = m[1], t[0][2] = 0;
  t[1][0] = m[2], t[1][1] = m[3], t[1][2] = 0;
  // The z scale is the determinant over the length of the first row. (0, 2, -2, 0) gives 4 / 2 =
  // 2, the scale in the plane, and the mirrored (2, 0, 0, -2) gives -2. A zero first row gives 0
  // instead of a division by zero.
  t[2][0] = 0, t[2][1] = 0, t[2][2] = norm > 0 ? (m[0] * m[3] - m[1] * m[2]) / norm : 0;
  t[3][0] = m[4], t[3][1] = m[5], t[3][2] = 0;
}

int RD_dditto_CATIA(int model, int ditto, int enclosing, int colour, GCO_block_struct& block,
                    std::vector<int>& gco_ids, int plane, std::vector<int>& drawings) {
  int workspace = 0, error = 0;
  double placement[6];
  read_ditto_plane(model, ditto, workspace, placement, error);
  if (error != 0) return error;
  if (debug_at(25)) {
    log_debug("Debug: draw ditto %d wsp %d placement %g %g %g %g %g %g\n", ditto, workspace, placement[0],
              placement[1], placement[2], placement[3], placement[4], placement[5]);
    if (enclosing != 0) log_debug("Debug: nested ditto inside wsp %d\n", enclosing);
    else log_debug("Debug: ditto referenced from master wsp \n");
  }
  // This test has to come before set_current_element moves the walk head. The head stands for the
  // workspace being walked now, the stack for those opened by dittos further out.
  if (std::find(g_exploding.begin(), g_exploding.end(), workspace) != g_exploding.end() ||
      workspace == catia4_reader_state().walk_head) {
    log_error("Error: draw ditto %d places workspace %d, which is being exploded already - ditto skipped\n", ditto,
              workspace);
    return 1992;
  }
  const int saved_plane = get_current_background_plane();
  set_current_element(workspace, error);
  if (error != 0) return error;
  g_exploding.push_back(workspace);
  const int rc = dr_cat_dditto(model, workspace, placement, colour, block, gco_ids, plane, drawings);
  g_exploding.pop_back();
  // A nested ditto goes back to its enclosing workspace, one from the master workspace to the
  // reset head. An error from this step is returned only if the walk itself succeeded.
  if (enclosing != 0) set_current_element(enclosing, error);
  else reset_walk_head();
  set_current_background_plane(saved_plane);
  return rc != 0 ? -1 : error;
}
