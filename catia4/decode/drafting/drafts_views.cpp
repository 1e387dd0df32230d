/*
 * Reads a wanted CATIA V4 draft in two stages: it first walks the sheet for view ids, then fills
 * one run of block slots with the drawing and its views. RD_draft_CATIA drives this, and make_view
 * builds each view from its file data, its background plane and its layer filter. The entity count
 * and the drawing number counter change only after every slot is filled, so a failed draft can be
 * undone by emptying its slots. The optional merge runs last, because it searches the finished
 * view records by extents, visibility mask and scale.
 */
#include "catia4/decode/drafting/drafts_views.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catia4/decode/drafting/background_planes.h"
#include "catia4/decode/masks.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/planes_views.h"
#include "catia4/file/reader_state.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/drawing_view.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Last drawing number handed out. It counts down from -1, and both RD_draft_CATIA and
// next_drawing_number move it.
int g_drawing_number = -1;

// A text that cannot be read gives an empty name. Trailing blanks are cut, so "SHEET1  " becomes
// "SHEET1" before it is compared with the requested names.
std::string element_name(int model, int element) {
  char text[512];
  int length = 0, status = 0;
  read_element_text(model, element, length, text, sizeof text, status);
  std::string name(status == 0 ? text : "");
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  return name;
}

// 256 mask bits into sixteen 16-bit words: word k holds byte 2k low and
// byte 2k + 1 high.
void bytes_to_words(const unsigned char bytes[32], uint16_t words[16]) {
  // The bytes 0x12, 0x34 give the word 0x3412 on any host, because the word is put together by
  // shifts and not by a copy of memory.
  for (int k = 0; k < 16; ++k)
    words[k] = static_cast<uint16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
}

// The id alone is not enough: the slot must also hold a view header and a record, so callers may
// cast its entity to VIEW without further tests. The first match wins, and -1 means no such view.
int view_slot_of(const HEntity_definition* slots, int count, int id) {
  for (int s = 0; s < count; ++s)
    if (slots[s].he_id == id && slots[s].header && slots[s].header->entity_type == GCO_VIEW && slots[s].entity)
      return s;
  return -1;
}

// The first byte of the view's code-1 mask, -1 when it has none.
int mask_first_byte(const HEntity_definition& slot) {
  const ATTRIBUTES* a = slot.attributes;
  if (a == nullptr) return -1;
  for (int i = 0; i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    // The cast to unsigned keeps a byte of 0xFF at 255. As a signed char it would come out as -1
    // and look like a view without a mask.
    if (item.code == 1 && item.nvalues >= 2 && item.values && item.values[1].t)
      return static_cast<unsigned char>(item.values[1].t[0]);
  }
  return -1;
}

// Each pointer is tested on its own, so a slot that was only half filled, or not filled at all,
// can be passed as well. The ids of -1 mark it as empty.
void free_slot(HEntity_definition& slot) {
  if (slot.entity) free_entity_data(&slot, 0);
  if (slot.header) free_entity_header(&slot.header);
  if (slot.attributes) free_attributes(&slot.attributes);
  slot.he_id = -1;
  slot.tg_id = -1;
}

// Makes the VIEW of slot `slot` for view element `id`; -1 when its data
// cannot be read or its record cannot be made.
int make_view(int model, int id, HEntity_definition& slot, int bits) {
  // Nothing is written to the slot until the header is created, so a view whose data cannot be
  // read leaves its slot as it was.
  Catia4_view v{};
  int error = 0;
  girvie(model, id, v, error);
  if (error != 0) {
    log_error("Error: reading view information\n");
    return -1;
  }
  const int p = v.number;
  const double s = v.scale;
  double P[3] = {0, 0, 0}, a1[3] = {1, 0, 0}, a2[3] = {0, 1, 0};
  gcrbpl(model, p, P, a1, a2, error);
  if (error != 0) {
    // An unreadable plane leaves the view unturned at the model origin.
    log_error("Error: reading bpl information\n");
    P[0] = P[1] = P[2] = 0;
    a1[0] = 1, a1[1] = 0, a1[2] = 0;
    a2[0] = 0, a2[1] = 1, a2[2] = 0;
  }
  // The rows are the plane's two axes and their cross product, the plane normal. With axes (1,0,0)
  // and (0,1,0) the third row is (0,0,1).
  const double O[9] = {a1[0], a1[1], a1[2], a2[0], a2[1], a2[2],
                       a1[1] * a2[2] - a1[2] * a2[1], a1[2] * a2[0] - a1[0] * a2[2], a1[0] * a2[1] - a1[1] * a2[0]};
  // The file's view angle is in degrees; the matrix and the view record take radians.
  const double r = v.angle * 3.141592653589793 / 180.0;
  const double R[9] = {std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1};
  double M[9];
  mat3_mul_vector(R, O, M);
  double q[3];
  mat3_mul_point(M, P, q);
  // Taking off the scaled image of the plane's origin makes that origin land on the view's place
  // on the sheet. With an unturned view, P = (10,0,0), s = 2 and a view origin of (100,50), the
  // result is (80,50).
  const double origin[2] = {v.origin[0] - s * q[0], v.origin[1] - s * q[1]};
  const std::string name = element_name(model, id);

  unsigned char layers[32];
  // Every layer starts as shown; the filter can only clear bits, so a view without a usable filter
  // shows all of them.
  for (unsigned char& b : layers) b = 0xFF;
  int flags[256];
  int state = 0;
  // The view's filter is judged on the view's own plane: the filter then
  // keeps the current layer shown.
  const int current_plane = get_current_background_plane();
  // The current plane is a global setting, so it is put back right after the call and before the
  // error is looked at. Otherwise a failed filter would leave later reads on this view's plane.
  set_current_background_plane(p);
  layer_filter_state(model, id, state, flags, error);
  set_current_background_plane(current_plane);
  // The view then shows every layer, not what its filter kept.
  if (error != 0) {
    log_error("Error: returned by circfi in RD_draft_CATIA\n");
    set_read_error_flag();
  }
  // The flags are read only when the call succeeded with state 0, since they have no initial
  // values of their own.
  if (error == 0 && state == 0) {
    const int current = get_current_layer(model);
    if (current >= 0 && current < 256) flags[current] = 1;
    // Layer L is bit 0x80 >> (L % 8) of byte L / 8, the highest bit first. Layer 10, for example,
    // is bit 0x20 of byte 1.
    for (int L = 0; L < 255; ++L)
      if (flags[L] == 0) layers[L / 8] = static_cast<unsigned char>(layers[L / 8] & ~(0x80 >> (L % 8)));
  }
  uint16_t layer_words[16], entity_words[16];
  bytes_to_words(layers, layer_words);
  for (uint16_t& w : entity_words) w = 0xFFFF;

  slot.header = create_entity_header(600, GCO_VIEW, 0, 'm', 'y', 'y', 'n');
  slot.entity = create_view(VIEW_MODE_DRAW_DATA, name.c_str(), p, v.sheet, v.box[0], v.box[3], v.box[1], v.box[2],
                            -1000000.0, 1000000.0, s, s, origin[0], origin[1], M, 256, layer_words, 256,
                            entity_words, 1, r, v.origin[0], v.origin[1]);
  slot.he_id = id;
  slot.tg_id = 0;
  // What was made so far stays in the slot; RD_draft_CATIA frees it together with the rest of the
  // draft.
  if (slot.header == nullptr || slot.entity == nullptr) return -1;
  // The whole mask gets one value: all ones for a view of nonzero kind, all zeros for kind 0.
  // get_draw_equiv_view later reads its first byte to tell the two apart.
  std::string mask(static_cast<size_t>(view_mask_bytes(bits)), static_cast<char>(v.kind != 0 ? 0xFF : 0x00));
  ATTRIBUTES* attributes =
      create_attributes(1900, 1, 1, 'k', "VIEW ENT VIS BITMASK", 'i', 2, bits,
                        reinterpret_cast<const unsigned char*>(mask.data()));
  // A missing mask does not fail the view. The view then has no first byte to test and cannot be
  // chosen as the drawing's equivalent view.
  if (attributes == nullptr) log_error("Error: creating view attribute ENTITY VISIBILITY DATA\n");
  else add_and_free_attributes(&slot, 0, attributes);
  if (debug_at(4)) {
    log_debug("Debug: VIEW GCO CREATED ngco %d\n", id);
    print_entity_header(slot.header);
    print_view(static_cast<VIEW*>(slot.entity));
  }
  return 0;
}

}  // namespace

int next_drawing_number() { return --g_drawing_number; }
void reset_drawing_numbers() { g_drawing_number = -1; }

// A setting of 0 or less reads no draft, 1 reads only drafts whose name was requested, and a
// higher value reads every draft. An unwanted draft returns 0 and leaves the block untouched.
int RD_draft_CATIA(int model, int draft, GCO_block_struct& block, int& count, std::vector<int>& drawings) {
  const std::string dname = element_name(model, draft);
  const int set_draft = catia4_masks.draft_setting;
  if (debug_at(4)) log_debug("Debug: set_draft = %d dname >%s<\n", set_draft, dname.c_str());
  if (set_draft <= 0) {
    if (debug_at(4)) log_debug("Debug: draft %s not reqd, set_draft %d\n", dname.c_str(), set_draft);
    return 0;
  }
  if (set_draft == 1 && draft_name_requested(dname.c_str()) == 0) {
    if (debug_at(4)) log_debug("Debug: this draft %s not required\n", dname.c_str());
    return 0;
  }
  log_info("Info: Draft %s will be read\n", dname.c_str());
  const int current_layer = get_current_layer(model);
  if (debug_at(4)) log_debug("Debug: in RD_draft_CATIA dname %s jdrf=%d cur_lay %d\n", dname.c_str(), draft, current_layer);

  // The views of the sheet.  The walk stops at its end, at an error that
  // gives it no view to go on from, or at the element count bound.
  std::vector<int> views;
  int previous = 0;
  // The walk follows ids given by the file, so a chain that loops back through several views would
  // not end by itself. This bound stops it.
  const int bound = get_element_word_limit() + 1;
  int step = 0;
  for (; step < bound; ++step) {
    int next = 0, end = 0, error = 0;
    cisvi1(model, 0, draft, previous, next, end, error);
    if (error != 0) log_error("Error: cisvi1 ier=%d\n", error);
    if (end != 0) break;
    // An id that came with an error is not recorded, but the walk still goes on from it when it is
    // positive.
    if (error == 0 && next != previous && next > 0) views.push_back(next);
    if (error != 0 && next <= 0) break;
    if (next == previous) break;
    previous = next;
  }
  if (step >= bound) log_warning("Warning: view walk of draft %s stopped after %d views\n", dname.c_str(), step);

  const int n = static_cast<int>(views.size());
  const int g = count;
  // The room needed is one slot for the drawing plus one per view. With count = 95, 6 views and
  // 100 slots, 102 are needed and the block is asked to grow to 112.
  if (g + 1 + n > block.n_alloc) {
    grow_gco_block(&block, g + 1 + n + 10, static_cast<int>(drawings.size()), drawings.data());
    if (g + 1 + n > block.n_alloc) {
      log_error("Error: no room for draft %s and its %d views\n", dname.c_str(), n);
      return -1;
    }
  }
  // Taken only after the growth, which may move the slot array. Nothing below grows the block, so
  // the pointer and the mask size in `bits` hold for the whole draft.
  HEntity_definition* slots = block.gco_data;
  const int bits = block.n_alloc;
  // Only worked out here and stored in the counter once all views are made, so a failed draft uses
  // up no number.
  const int number = g_drawing_number - 1;
  uint16_t all[16];
  for (uint16_t& w : all) w = 0xFFFF;
  HEntity_definition& ds = slots[g];
  ds.header = create_entity_header(600, GCO_DRAWING, 0, 'm', 'y', 'y', 'n');
  ds.entity = create_drawing(DRAWING_MODE_VALUES, dname.c_str(), number, run_settings.units, 0.0, 0.0, 0.0, 0.0, 1.0,
                             n, views.empty() ? nullptr : views.data(), 256, all, 256, all, 0, 0);
  ds.he_id = draft;
  ds.tg_id = 0;
  bool failed = ds.header == nullptr || ds.entity == nullptr;
  if (!failed && debug_at(4)) {
    print_entity_header(ds.header);
    print_drawing(static_cast<DRAWING*>(ds.entity));
  }
  // The views go into the slots right behind the drawing in walk order, which merge_view_draw
  // relies on. The first view that fails ends the loop.
  for (int k = 0; k < n && !failed; ++k) failed = make_view(model, views[static_cast<size_t>(k)], slots[g + 1 + k], bits) != 0;
  if (failed) {
    // The slots written lie beyond the entity count: emptied for reuse.
    for (int s = g; s <= g + n; ++s) free_slot(slots[s]);
    return -1;
  }
  g_drawing_number = number;
  try {
    drawings.push_back(g);
  } catch (...) {
    log_error("Error: drawing %d not listed\n", g);
  }

  // It is enough that the variable is set; its value is not looked at.
  if (std::getenv("VXC_DEV") != nullptr) {
    log_info("Info: Drawing equivalent view check requested\n");
    int e = -1;
    // The slots are not counted yet, so the end of this draft is passed instead of `count`.
    get_draw_equiv_view(slots, g + 1 + n, g, e);
    if (e >= 0) {
      Catia4_view v{};
      int error = 0;
      // The view has to be read before the merge, which sets its he_id to -1 and so loses the id
      // needed here.
      girvie(model, slots[e].he_id, v, error);
      if (error == 0) merge_view_draw(slots, g, e, v.origin);
      else log_warning("Warning: A drawing equivalent view could not be identified\n");
    } else {
      log_warning("Warning: A drawing equivalent view could not be identified\n");
    }
  }
  // A merged view keeps its slot and is still counted; only its he_id tells that it is gone.
  count = g + 1 + n;
  return 0;
}

// Looks for a view whose extents enclose those of all other views of the drawing, whose mask
// starts with 0 and whose x scale is 1 within 0.001. The first such view in list order wins. A
// drawing with a single view passes the enclosing test at once.
int get_draw_equiv_view(const HEntity_definition* slots, int count, int drawing, int& result) {
  result = -1;
  const DRAWING* d = static_cast<const DRAWING*>(slots[drawing].entity);
  if (d == nullptr) return 0;
  std::vector<int> found;
  // The slots are looked up once, before the pairwise comparison. A listed view without a slot
  // gets -1 and is left out on both sides of it.
  for (int i = 0; i < d->view_count; ++i) found.push_back(view_slot_of(slots, count, d->view_ids[i]));
  if (run_settings.debug_level == 25) log_debug("Debug: get_draw_equiv_view %d views\n", d->view_count);
  for (int i = 0; i < d->view_count; ++i) {
    const int si = found[static_cast<size_t>(i)];
    if (si < 0) continue;
    const Gco_extents2d& a = static_cast<const VIEW*>(slots[si].entity)->extents;
    bool enclosing = true;
    for (int j = 0; j < d->view_count && enclosing; ++j) {
      const int sj = found[static_cast<size_t>(j)];
      if (j == i || sj < 0) continue;
      const Gco_extents2d& b = static_cast<const VIEW*>(slots[sj].entity)->extents;
      // Equal edges count as enclosed, so two views with the same extents enclose each other and
      // the mask and scale decide between them.
      enclosing = a.min_extent.x <= b.min_extent.x && a.min_extent.y <= b.min_extent.y &&
                  a.max_extent.x >= b.max_extent.x && a.max_extent.y >= b.max_extent.y;
    }
    if (!enclosing) continue;
    const int first = mask_first_byte(slots[si]);
    if (run_settings.debug_level == 25) log_debug(first == 0 ? "Debug: space invisible\n" : "Debug: space geom visible\n");
    const VIEW* v = static_cast<const VIEW*>(slots[si].entity);
    if (first == 0 && std::fabs(v->scale.x - 1.0) < 0.001) {
      result = si;
      return 0;
    }
  }
  return 0;
}

int merge_view_draw(HEntity_definition* slots, int drawing, int view, const double translation[2]) {
  DRAWING* d = static_cast<DRAWING*>(slots[drawing].entity);
  VIEW* e = static_cast<VIEW*>(slots[view].entity);
  if (d == nullptr || e == nullptr) return 0;
  d->number = e->number;
  const int id = slots[view].he_id;
  int kept = 0;
  // Closes the list up in place: with the ids 11, 12, 13 and view 12 merged, it becomes 11, 13 and
  // `kept` is 2.
  for (int i = 0; i < d->view_count; ++i)
    if (d->view_ids[i] != id) d->view_ids[kept++] = d->view_ids[i];
  d->view_count = kept;
  if (run_settings.debug_level == 25) log_debug("Debug: merge_view_draw %d views left\n", kept);
  for (int i = 0; i < kept; ++i) {
    // The drawing's views lie in the slots right behind it.
    for (int s = drawing + 1; s <= drawing + 1 + kept; ++s) {
      if (slots[s].he_id != d->view_ids[i] || slots[s].entity == nullptr || slots[s].header == nullptr ||
          slots[s].header->entity_type != GCO_VIEW)
        continue;
      VIEW* v = static_cast<VIEW*>(slots[s].entity);
      // Origin and extents are shifted by the same amount, so the box stays in place relative to
      // its view.
      v->model_origin.x -= translation[0];
      v->model_origin.y -= translation[1];
      v->extents.min_extent.x -= translation[0];
      v->extents.max_extent.x -= translation[0];
      v->extents.min_extent.y -= translation[1];
      v->extents.max_extent.y -= translation[1];
      break;
    }
  }
  // Done last, because the id was needed above to take the view out of the list.
  slots[view].he_id = -1;
  return 0;
}
