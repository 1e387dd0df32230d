/*
 * Steps through a model's elements with gisetl, which gets a list of reader types and the last
 * element found, and judges each element against the user's masks. next_entity takes one of two
 * cached type lists and fills a full summary, while next_entity_type takes the caller's own list
 * and returns just the reader type. Both report the end through the cursor and not through their
 * return value. gcheck_mask_cat is a separate test on the type, subtype, layer and show flag that
 * next_entity delivered.
 */
#include "catia4/decode/element_walk.h"

#include "catia4/decode/masks.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/reader_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {
// The element types of the walk, with drafting (1) and without (0): fixed
// lists, made once.
struct Walk_types {
  int n;
  int types[64];
};

Walk_types make_walk_types(int drafting) {
  Walk_types t{};
  int zeros[64];
  t.n = wanted_element_types(drafting, t.types, zeros);
  return t;
}

// Both lists are filled on the first call and kept, so a later change of the draft setting picks
// the other list but rebuilds neither. `drafting` is used as the index and must be 0 or 1.
const Walk_types& walk_types(int drafting) {
  static const Walk_types lists[2] = {make_walk_types(0), make_walk_types(1)};
  return lists[drafting];
}
}  // namespace

int next_entity(int model, int& cursor, int& type, int& subtype, int& size, int& layer, int& show, int& colour,
                int& adjusted) {
  const Walk_types& walk = walk_types(catia4_masks.draft_setting > 0 ? 1 : 0);
  const int n = walk.n;
  const int* types = walk.types;
  int found = 0, end = 0, error = 0;
  gisetl(model, n, types, cursor < 0 ? 0 : cursor, found, end, error);
  if (run_settings.debug_level == 25)
    log_debug("Debug: in next_entity() ntyp %d jadp %d jadf %d ier %d\n", n, cursor, found, error);
  // On a walk error the cursor and the element outputs keep their old values.
  if (error != 0) {
    log_error("Error: in next entity search gisetl %d\n", error);
    return error;
  }
  // The end also returns 0 and leaves the outputs as they were, so callers must test the cursor
  // before using them. A cursor of -1 passed in again restarts the walk from 0.
  if (end != 0 || found <= 0) {
    cursor = -1;
    return 0;
  }
  Catia4_entity_info info{};
  const int r = entity_info(model, found, info);
  type = info.type;
  subtype = info.stype;
  size = info.size;
  layer = info.layer;
  show = info.show;
  colour = info.colour;
  adjusted = info.adjusted;
  if (run_settings.catia4_reader.csg_entity > 0) show = 1;
  // The cursor moves on even when entity_info failed, so a caller can skip that element and
  // continue.
  cursor = found;
  return r;
}

int next_entity_type(int model, int& cursor, const int* types, int ntypes, int& type) {
  type = 0;
  int found = 0, end = 0, error = 0;
  gisetl(model, ntypes, types, cursor < 0 ? 0 : cursor, found, end, error);
  if (error != 0) return error;
  if (end != 0 || found <= 0) {
    cursor = -1;
    return 0;
  }
  int stype = 0, zero = 0;
  cirtps(model, found, type, stype, zero, error);
  // As in next_entity, the cursor advances before a cirtps error is returned.
  cursor = found;
  return error;
}

namespace {
int class_switch(int type, int subtype) {
  const int* c = entity_masks.classes;
  switch (type) {
    case 1: return c[MASK_POINT];
    case 2: return c[MASK_LINE];
    case 3: case 24: case 46: return c[MASK_CURVE];
    case 4: case 5: case 47: return c[MASK_SURFACE];
    case 6: return c[MASK_FACE];
    case 7: case 317: return c[MASK_BREP];
    case 8: return c[MASK_AXIS];
    case 13: case 35: return c[MASK_SKIN];
    case 14: return c[MASK_CST];
    case 17: case 117: return c[MASK_SOLID];
    case 18: return c[MASK_STR];
    case 20: return c[MASK_ARC];
    case 21: case 22: case 23: case 103: return c[MASK_CONIC];
    case 28: case 90: case 95: return 1;
    case 80: case 85: return c[MASK_DPOINT];
    case 81: case 92: return c[MASK_DLINE];
    case 82: case 182: return c[MASK_DCIRCLE];
    case 83: return c[MASK_DAXIS];
    case 86: case 186: return c[MASK_DELLIPSE];
    case 87: case 187: return c[MASK_DPARABOLA];
    case 88: case 188: return c[MASK_DHYPERBOLA];
    case 89: return c[MASK_DCURVE];
    case 91: return c[MASK_DIMENSION];
    case 98:
      if (subtype == 1) return c[MASK_DTEXT];
      if (subtype == 2 || subtype == 3) return c[MASK_DIMENSION];
      return 0;
    case 99: return c[MASK_DTEXT];
    case 100: case 102: return c[MASK_DIMENSION];
    case 163: return c[MASK_PIPE];
    case 164: case 165: return c[MASK_GPR];
    default: return 0;
  }
}

int layer_value(int layer) { return layer >= 0 && layer < MASK_LAYER_COUNT ? entity_masks.layers[layer] : 1; }
}  // namespace

int gcheck_mask_cat(int type, int subtype, int& layer, int show) {
  // This must come before the hidden test below, which would otherwise drop a hidden element of
  // type 163.
  if (type == 163 && show == 0) show = 1;
  if (run_settings.debug_level == 4) log_debug("Debug: in gcheck_mask_cat type %d lay %d sho %d\n", type, layer, show);
  const int noshow = entity_masks.noshow;
  if (noshow == 0 && show == 0) return 0;
  const int value = class_switch(type, subtype);
  if (run_settings.debug_level == 4) {
    const bool dim98 = type == 98 && (subtype == 2 || subtype == 3);
    if (type == 91 || dim98) log_debug("Debug: CAT_DIMENSION req %d laymask %d\n", value, layer_value(layer));
    else if (type == 100) log_debug("Debug: CAT_DARROW req %d laymask %d\n", value, layer_value(layer));
    else if (type == 102) log_debug("Debug: CAT_DSHAPE req %d laymask %d\n", value, layer_value(layer));
  }
  // A negative noshow encodes the layer hidden elements are read on: -1 gives layer 0, -6 gives
  // layer 5. The caller's `layer` changes too, and it must change before the product below so that
  // the new layer's mask is the one applied.
  if (show == 0 && noshow < 0) layer = -1 - noshow;
  return value * layer_value(layer);
}
