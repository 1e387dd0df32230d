/*
 * Reads the drafting content of a model into a GCO block: drafts, point and line grids, exploded
 * draw dittos and symbols, and annotations. Apart from the drafts and grids, what is read hangs on
 * a plane: an element is taken only if drawing_view_exists finds its plane among the block's
 * entities, so read_cat_drafts has to run first. The element passes share gco_ids, where a
 * negative entry means unread and a slot number marks the element as done. The block's num_ents is
 * the other shared state, because new entities go in behind it and the range added is found by
 * comparing it before and after.
 */
#include "catia4/read/drafting_passes.h"

#include <new>
#include <unordered_set>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/drafting/annotation_entry.h"
#include "catia4/decode/drafting/background_planes.h"
#include "catia4/decode/drafting/dim_format.h"
#include "catia4/decode/drafting/dittos.h"
#include "catia4/decode/drafting/drafts_views.h"
#include "catia4/decode/drafting/grids.h"
#include "catia4/decode/drafting/symbols.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/element_walk.h"
#include "catia4/decode/masks.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/model_section.h"
#include "catia4/file/planes_views.h"
#include "model_ops/transform.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"


void read_cat_grid(int model, int element, int type, int layer, int size, std::vector<int>& gco_ids,
                   GCO_block_struct& block, std::vector<int>& drawings) {
  // At least one double is allocated, so data.data() points at real storage even for a size of 0
  // or less.
  std::vector<double> data(static_cast<size_t>(size > 0 ? size : 1));
  int n = static_cast<int>(data.size());
  int status = 0;
  dr_cat_data(model, element, n, data.data(), status);
  // The first new slot is noted before decoding. With 40 entities before and 43 after, the
  // element's entry becomes 40 and the log shows 40 to 42. A failed dr_cat_data skips the decoding
  // and goes straight to the error report.
  const int first = block.num_ents;
  int rc = status;
  if (rc == 0)
    rc = type == 85 ? dr_cat_dpg(model, element, n, data.data(), layer, block, drawings)
                    : dr_cat_dlg(model, element, n, data.data(), layer, block, drawings);
  if (block.num_ents > first) {
    if (element > 0 && element < static_cast<int>(gco_ids.size())) gco_ids[static_cast<size_t>(element)] = first;
    log_read("%s catia id %d layer %d processed - gco ids %d to %d\n", type == 85 ? "draw point grid" : "draw line grid",
             element, layer, first, block.num_ents - 1);
  }
  if (rc != 0) {
    log_catia_entity_error(model, element, type);
    set_read_error_flag();
  }
}

namespace {

// The plane of a draw ditto or symbol, made current unless `keep_plane` (a
// symbol's plane is then only read from its entry); 0 when found.
int draw_element_plane(int model, int element, int type, bool keep_plane, int& plane) {
  // Only a symbol with keep_plane takes the reading path below; a ditto goes through entity_bpln
  // whatever the flag says.
  if (!keep_plane || type != 95) return entity_bpln(model, element, type, plane);
  int error = 0;
  get_element_plane(model, element, plane, error);
  return error;
}

// Shared by the ditto reader and the symbol pass. It finds the plane, lets the decoder append
// plane-space entities, then places the range from `first` to the new end. A plane without drawing
// or view gives 0 and leaves gco_ids alone, so the element still counts as unread.
int explode_draw_element(int model, int element, int type, int layer, int show, int colour, bool keep_plane,
                         std::vector<int>& gco_ids, GCO_block_struct& block, std::vector<int>& drawings) {
  int plane = 0;
  if (draw_element_plane(model, element, type, keep_plane, plane) != 0 ||
      drawing_view_exists(plane, block.gco_data, block.num_ents) != 1) {
    if (debug_at(4)) log_debug("Debug: not on required background plane\n");
    return 0;
  }
  int rgb = colour;
  get_cat_colour(model, rgb);
  const int first = block.num_ents;
  const int rc = type == 95 ? RD_dsymbol_CATIA(model, element, layer, show, rgb, block, gco_ids, plane, drawings)
                            : RD_dditto_CATIA(model, element, 0, rgb, block, gco_ids, plane, drawings);
  if (rc != 0) {
    log_catia_entity_error(model, element, type);
    set_read_error_flag();
  }
  const bool drawing = is_drawing_plane(block.gco_data, block.num_ents, plane) == 1;
  double t[4][3];
  if (!drawing) get_bpln_transform(model, plane, t);
  // This runs after a failed explosion too, so entities made before the error still get their
  // realm and plane.
  for (int s = first; s < block.num_ents; ++s) {
    ENTITY_HEADER* h = block.gco_data[s].header;
    if (h == nullptr) continue;
    // Annotations are not moved by the plane transform and only receive realm and plane. A
    // GCO_DIMENSION is exempt only when it comes from a symbol; from a ditto it is transformed
    // like geometry.
    const bool annotation = h->entity_type == GCO_DIMENSION2 || h->entity_type == GCO_TEXT ||
                            h->entity_type == GCO_X_HATCH || (type == 95 && h->entity_type == GCO_DIMENSION);
    if (!drawing && !annotation && transform_entity_scaled(&block, s, t) != 0)
      log_error("Error: placing entity %d of draw %s %d\n", s, type == 95 ? "symbol" : "ditto", element);
    h->realm = drawing ? 'd' : 'v';
    h->realm_id = plane;
  }
  // The entry is the last slot made, unlike the grids, which store the first: slots 40 to 42 give
  // 42 here. When nothing was made the entry stays as it was.
  if (block.num_ents > first && element > 0 && element < static_cast<int>(gco_ids.size()))
    gco_ids[static_cast<size_t>(element)] = block.num_ents - 1;
  return rc;
}

}  // namespace

int read_cat_draw_ditto(int model, int element, int type, int layer, int show, int colour, std::vector<int>& gco_ids,
                        GCO_block_struct& block, std::vector<int>& drawings) {
  return explode_draw_element(model, element, type, layer, show, colour, false, gco_ids, block, drawings);
}

// Works in two phases: the walk first collects the symbol elements, and only then is the block
// changed. Nothing is exploded if the walk fails.
int get_cat_symbols(int model, int flag, std::vector<int>& gco_ids, GCO_block_struct& block,
                    std::vector<int>& drawings) {
  constexpr int kSteps = 50000;
  static const int kSymbol[] = {95};
  std::vector<int> occurrences;
  int cursor = 0;
  int step = 0;
  try {
    for (; step < kSteps; ++step) {
      int type = 0;
      const int error = next_entity_type(model, cursor, kSymbol, 1, type);
      if (error != 0) {
        log_error("Error: next entity error %d\n", error);
        // Error 14 is logged and the walk goes on to the next element; another error ends the
        // pass. The same rule holds in read_cat_annotations.
        if (error != 14) return -1;
      }
      if (cursor < 0) break;
      if (error == 0 && type == 95) occurrences.push_back(cursor);
    }
  } catch (const std::bad_alloc&) {
    log_error("Error: allocating extra memory ..\n");
    return -1;
  }
  if (step >= kSteps) log_warning("Warning: symbol pass stopped after %d elements\n", kSteps);
  if (run_settings.debug_level == 25)
    log_debug("Debug: in get_cat_symbols %d symbol occurrences were found\n", static_cast<int>(occurrences.size()));
  int result = 0;
  const int bound = static_cast<int>(gco_ids.size());
  int exploded = 0;
  for (int element : occurrences) {
    // The occurrences the element walk would take, and each once.
    if (element >= bound || gco_ids[static_cast<size_t>(element)] >= 0) continue;
    Catia4_entity_info info{};
    if (entity_info(model, element, info) != 0) continue;
    int layer = info.layer;
    if (set_test(model, element) <= 0 || tag_test(model, element) <= 0 ||
        gcheck_mask_cat(95, info.stype, layer, info.show) <= 0)
      continue;
    // Room is requested before each explosion. A refusal ends the pass with -1, even if an earlier
    // symbol's error was held in result, and symbols already exploded stay in the block.
    if (!reserve_gco_slots(&block, block.num_ents, 2, static_cast<int>(drawings.size()), drawings.data())) {
      log_error("Error: GCO block cannot grow beyond %d entities - read stopped\n", block.n_alloc);
      set_read_error_flag();
      return -1;
    }
    const int rc = explode_draw_element(model, element, 95, layer, info.show, info.colour, flag != 0, gco_ids, block,
                                        drawings);
    ++exploded;
    if (debug_at(4))
      log_debug("Debug: in get_cat_symbols , symbol exploded, symcnt %d, maxent %d\n", exploded, block.num_ents);
    if (rc != 0) {
      log_error("Error: exploding draw symbol\n");
      if (result == 0) result = rc;
    }
  }
  return result;
}

// Dittos (90), symbols (95) and grids (85, 92) are left out, as they have readers of their own
// above.
bool is_draw_geometry_type(int type) {
  switch (type) {
    case 80: case 81: case 82: case 86: case 87: case 88: case 89: case 182: case 186: case 187: case 188:
      return true;
    default:
      return false;
  }
}

// The slot must equal block.num_ents, because the count is raised by just one to cover it during
// the transform. Realm 'd' is set first and becomes 'v' only after the transform succeeds, which
// is why a failure leaves 'd'.
int place_draw_entity(int model, GCO_block_struct& block, int slot, int plane) {
  ENTITY_HEADER* h = block.gco_data[slot].header;
  if (h == nullptr) return -1;
  h->realm_id = plane;
  h->realm = 'd';
  if (is_drawing_plane(block.gco_data, block.num_ents, plane) == 1) return 0;
  double t[4][3];
  if (get_bpln_transform(model, plane, t) != 0) return -1;
  if (debug_at(4))
    for (const auto& row : t) log_debug("Debug: transform1 %f,%f,%f..\n", row[0], row[1], row[2]);
  // The slot is not counted yet: the transform sees it as the last one.
  ++block.num_ents;
  const int rc = transform_entity_scaled(&block, slot, t);
  // The count is restored before rc is tested, so success and failure both leave it unchanged:
  // with 12 entities and slot 12 it is 13 during the call and 12 again here. Counting the entity
  // for good is left to the caller.
  --block.num_ents;
  if (rc != 0) return -1;
  h->realm = 'v';
  return 0;
}

bool is_annotation_type(int type) { return type == 91 || type == 98 || type == 99 || type == 100 || type == 102; }

// Follows the chain of drafts, each found from the one before, starting at 0. An error in finding
// the next draft ends the chain, but the result is still 0, so callers learn of it through the
// read-error flag.
int read_cat_drafts(int model, GCO_block_struct& block, std::vector<int>& drawings) {
  constexpr int kSteps = 100000;
  int failed = 0;
  int previous = 0;
  int step = 0;
  // Each draft is read once: a walk that comes back to a draft already read
  // has met all there are.
  std::unordered_set<int> read;
  for (; step < kSteps; ++step) {
    int draft = 0, end = 0, error = 0;
    next_workspace_for_view(model, previous, draft, end, error);
    if (error != 0) {
      log_error("Error: finding next draft %d\n", error);
      set_read_error_flag();
      break;
    }
    // A repeated draft ends the loop: for the sequence 5, 9, 5 the third insert fails and two
    // drafts have been read. Without this a circular chain would run to the step limit.
    if (end != 0 || draft <= 0 || !read.insert(draft).second) break;
    // The decoder advances a copy of the count, which is stored back only on success. After a
    // failure the next draft starts from the same slot, and the chain goes on.
    int count = block.num_ents;
    if (RD_draft_CATIA(model, draft, block, count, drawings) != 0) ++failed;
    else block.num_ents = count;
    previous = draft;
  }
  if (step >= kSteps) log_warning("Warning: draft pass stopped after %d drafts\n", kSteps);
  if (failed > 0) set_read_error_flag();
  return 0;
}

int read_cat_annotations(int model, int limit, std::vector<int>& gco_ids, GCO_block_struct& block,
                         std::vector<int>& drawings) {
  int mode = 1, error = 0;
  get_decimal_sign_mode(model, mode, error);
  // The decimal mark is set once, before the walk, for the dimensions read below; mode 1 is used
  // if the model's own mode cannot be had.
  set_dim_decimal_mark(error == 0 ? mode : 1);
  const int realm = run_settings.catia4_reader.dim_view_realm == 0 ? ANN_DRAW_REALM : ANN_VIEW_REALM;
  const int bound = static_cast<int>(gco_ids.size());
  int cursor = 0;
  int visits = 0;
  // The limit counts every element visited, not just annotations, so it has to cover the whole
  // workspace.
  for (; visits < limit; ++visits) {
    int type = 0, stype = 0, size = 0, layer = 0, show = 0, colour = 0, adjusted = 0;
    const int ier = next_entity(model, cursor, type, stype, size, layer, show, colour, adjusted);
    if (ier != 0) {
      log_error("Error: next entity error %d\n", ier);
      if (ier != 14) {
        set_read_error_flag();
        return -1;
      }
    }
    if (cursor < 0) break;
    const int jent = cursor;
    if (ier != 0 || !is_annotation_type(type)) continue;
    const bool unread = jent > 0 && jent < bound && gco_ids[static_cast<size_t>(jent)] < 0;
    if (!unread || gcheck_mask_cat(type, stype, layer, show) != 1 || set_test(model, jent) <= 0) {
      if (debug_at(4)) log_debug("Debug: entity masked out or already processed\n");
      continue;
    }
    int plane = 0;
    const int e = entity_bpln(model, jent, type, plane);
    if (e != 0) {
      if (e == 5063) log_error("Error: unrecognised dimension type\n");
      else if (e == 5064) log_error("Error: unsupported dimension type\n");
      else log_error("Error: accessing entity back-plane\n");
      // An element whose plane cannot be found is logged and skipped without setting the
      // read-error flag, and its entry stays negative.
      continue;
    }
    if (drawing_view_exists(plane, block.gco_data, block.num_ents) != 1) {
      if (debug_at(4)) log_error("Debug: not on required background plane\n");
      continue;
    }
    // This has to come before read_ann_gco, which is handed the bare slot array rather than the
    // block and so relies on the room being there.
    if (!reserve_gco_slots(&block, block.num_ents, 2, static_cast<int>(drawings.size()), drawings.data())) {
      log_error("Error: GCO block cannot grow beyond %d entities - read stopped\n", block.n_alloc);
      set_read_error_flag();
      return -1;
    }
    int rgb = colour;
    get_cat_colour(model, rgb);
    int count = block.num_ents;
    if (read_ann_gco(model, jent, type, stype, nullptr, size, layer, rgb, plane, block.gco_data, count, realm, 0) ==
        0) {
      // The element is marked only if slots were added: a count going from 20 to 22 stores 21. On
      // failure neither the entry nor num_ents changes, so the next annotation reuses the slots.
      if (count > block.num_ents) gco_ids[static_cast<size_t>(jent)] = count - 1;
      block.num_ents = count;
    }
  }
  if (visits >= limit) log_warning("Warning: annotation pass stopped after %d elements\n", limit);
  return 0;
}
