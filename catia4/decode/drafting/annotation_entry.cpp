/*
 * Reads one drafting element into the slot array and finishes what it made with a realm, a plane,
 * a colour and a log line. read_ann_gco takes the scale and angle from a view already present in
 * the slots, so views must be read before the annotations that lie on them. It then branches on
 * the element kind to the arrow and area reader, the text reader or one of the two dimension
 * decoders. New entities start at the incoming count, which is both the next free slot and the
 * running total.
 */
#include "catia4/decode/drafting/annotation_entry.h"

#include <new>
#include <vector>

#include "catia4/decode/drafting/arrows_areas.h"
#include "catia4/decode/drafting/background_planes.h"
#include "catia4/decode/drafting/dim_v3.h"
#include "catia4/decode/drafting/dim_v4.h"
#include "catia4/decode/drafting/realm_move.h"
#include "catia4/decode/drafting/texts.h"
#include "catia4/decode/element_decode.h"
#include "catia4/file/element_record.h"
#include "catia4/file/planes_views.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/text_hatch.h"
#include "model_ops/transform.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// A draw arrow ('d') or an area ('f') into slot `count`.
int read_arrow_or_area(int model, int element, int kind, int subtype, const double* words, int word_count, int layer,
                       int colour, int plane, double view_scale, double view_angle, HEntity_definition* slots,
                       int& count, int realm_mode, int quiet, int status) {
  if (debug_at(4)) {
    log_debug("\n");
    log_debug("Debug: draw arrow catia id %d, gco %d, view back plane %d\n", element, count, plane);
  }
  // Declared at function level because words may point into it until the decoders below have run.
  std::vector<double> own;
  // A failed view lookup arrives as a non-zero status; it skips both reading and decoding and goes
  // straight to the common error exit.
  if (words == nullptr && status == 0) {
    try {
      own.assign(static_cast<size_t>(word_count > 0 ? word_count : 0), 0.0);
      int size = word_count;
      dr_cat_data(model, element, size, own.data(), status);
      word_count = size;
      words = own.data();
    } catch (const std::bad_alloc&) {
      status = -1;
    }
  }
  // The slot is filled while count still has its old value; count moves only after success, so a
  // failed element does not take up a slot number.
  const int n = count;
  HEntity_definition& s = slots[n];
  if (status == 0) {
    void* record = nullptr;
    status = kind == 'd'
                 ? dr_cat_arrow(model, subtype, plane, view_scale, view_angle, words, word_count, colour, &record)
                 : dr_cat_area(model, subtype, plane, view_scale, view_angle, words, word_count, colour, &record);
    if (status == 0) {
      s.entity = record;
      s.header = create_entity_header(600, kind == 'd' ? GCO_DIMENSION2 : GCO_X_HATCH, layer, 'v', 'y', 'y', 'n');
      if (s.header == nullptr) {
        free_entity_data(&s, 0);
        s.entity = nullptr;
        status = -2;
      } else {
        s.header->realm_id = plane;
        s.he_id = element;
        s.tg_id = 0;
      }
    } else if (status == -1 && kind == 'd') {
      log_warning("Warning: unknown draw arrow type %d\n", subtype);
    }
  }
  if (status != 0) {
    log_catia_entity_error(model, element, kind);
    set_read_error_flag();
    return status;
  }
  // A failed move to the draw realm is only logged: the entity stays in its slot and the result is
  // still 0.
  count = n + 1;
  if (realm_mode == ANN_DRAW_REALM && move_dim_to_draw(model, slots, n, plane) != 0)
    log_error("Error: moving dimension to DRAW realm\n");
  if (!quiet) log_processed_entity(model, element, layer, "draw arrow", n);
  if (kind == 'd') {
    add_colour_attribute(slots, n, 100, colour);
    if (debug_at(2)) print_dimension2(static_cast<DIMENSION2*>(s.entity));
  } else {
    if (debug_at(2)) print_xhatch(static_cast<X_HATCH*>(s.entity));
    add_colour_attribute(slots, n, 100, colour);
  }
  return 0;
}

// A text ('c') with the text finish of its new slots.
int read_text(int model, int element, int layer, int colour, int plane, double view_scale, double view_angle,
              HEntity_definition* slots, int& count, int realm_mode, int quiet) {
  // One text element may fill several slots; those from s0 up to the new count are its own, and
  // the loops below treat them together.
  const int s0 = count;
  if (debug_at(4)) {
    log_debug("\n");
    log_debug("Debug: draw text catia id %d, start gco %d, view back plane %d\n", element, count, plane);
  }
  int status = dr_cat_text_element(model, element, layer, 'n', view_angle, view_scale, colour, count, slots, plane);
  if (status != 0) {
    if (debug_at(4)) log_debug("Debug: in read_ann_gco text read error %d\n", status);
    // 99 is the character code of 'c', the kind that led here.
    log_catia_entity_error(model, element, 99);
    set_read_error_flag();
    return status;
  }
  if (realm_mode == ANN_DRAW_REALM) {
    // On a drawing plane the coordinates stay as read and only the realm is marked; on another
    // plane the entities are moved by the plane's transform and marked as view entities.
    if (is_drawing_plane(slots, count, plane)) {
      for (int i = s0; i < count; ++i) {
        slots[i].header->realm = 'd';
        slots[i].header->realm_id = plane;
      }
    } else {
      double t[4][3];
      if (get_bpln_transform(model, plane, t) != 0) {
        // The text cannot be placed: its entities leave the block.
        log_catia_entity_error(model, element, 99);
        set_read_error_flag();
        // Freeing the slots and restoring count go together; otherwise the block would count
        // emptied slots as entities.
        for (int i = s0; i < count; ++i) free_drafting_slot(slots[i]);
        count = s0;
        return 1994;
      }
      if (debug_at(4)) log_debug("Debug: in VIEW mode\n");
      // Wraps the caller's array so that the transform can address the slots by index and change
      // them in place.
      GCO_block_struct view{slots, count, count, 0};
      for (int i = s0; i < count; ++i) {
        // GCO_TEXT entities skip the transform but still receive the realm and plane.
        if (slots[i].header->entity_type != GCO_TEXT) status = transform_entity_scaled(&view, i, t);
        slots[i].header->realm = 'v';
        slots[i].header->realm_id = plane;
      }
    }
  }
  if (!quiet) log_processed_entity(model, element, layer, "draw text", s0);
  for (int i = s0; i < count; ++i) add_colour_attribute(slots, i, 100, colour);
  if (debug_at(2) && count > s0) print_dimension2(static_cast<DIMENSION2*>(slots[count - 1].entity));
  return status;
}

}  // namespace

void free_drafting_slot(HEntity_definition& s) {
  // The entity goes first, while the header is still in the slot that free_entity_data receives.
  // Pointers already null are passed over, so a partly filled slot can be given.
  if (s.entity) free_entity_data(&s, 0);
  s.entity = nullptr;
  if (s.header) free_entity_header(&s.header);
  if (s.attributes) free_attributes(&s.attributes);
  // With -1 as element id, the slot is passed over by reset_entity_map, which looks at positive
  // ids only.
  s.he_id = -1;
  s.tg_id = -1;
}

// Returns a string literal that must not be freed, or null for a code not listed, so test the
// result before printing it. Some names carry a trailing blank.
const char* exploded_type_name(int code) {
  switch (code) {
    case 1: return "point";
    case 2: return "line ";
    case 3: return "curve";
    case 4: return "plane";
    case 5: return "surface";
    case 17: case 117: return "solid";
    case 20: return "arc  ";
    case 21: case 22: case 23: case 103: return "conic";
    case 80: return "draw point ";
    case 81: return "draw line ";
    case 82: case 182: return "draw circle";
    case 86: case 186: return "draw ellipse";
    case 87: case 187: return "draw parabola";
    case 88: case 188: return "draw hyperbola";
    case 89: return "draw curve";
    default: return nullptr;
  }
}

int read_ann_gco(int model, int element, int kind, int subtype, const double* words, int word_count, int layer,
                 int colour, int plane, HEntity_definition* slots, int& count, int realm_mode, int quiet) {
  const int s0 = count;
  double view_scale = 1.0, view_angle = 0.0;
  int status = 0;
  // When exploding, no view is looked up and the text or arrow is read with scale 1 and angle 0.
  if (realm_mode != ANN_EXPLODING) {
    for (int s = 0; s < s0; ++s) {
      if (!slots[s].header || slots[s].header->entity_type != GCO_VIEW || !slots[s].entity) continue;
      // The first view whose number equals the plane decides; the loop then ends even if its data
      // cannot be extracted.
      if (static_cast<const VIEW*>(slots[s].entity)->number != plane) continue;
      Catia4_view v{};
      int error = 0;
      girvie(model, slots[s].he_id, v, error);
      if (error != 0) {
        log_error("Error: extracting view data for draw arrow\n");
        // This status reaches only the arrow and area reader. Texts and dimensions overwrite it
        // and carry on with scale 1 and angle 0.
        status = error;
      } else {
        view_scale = v.scale;
        view_angle = v.angle;
      }
      break;
    }
  }
  // Words supplied while exploding are made the current element for the decoders, with the length
  // given in bytes: 10 words are 80. Each case leaves the switch by break so that the reset after
  // it is reached; a return inside the switch would leave the cursor on the caller's buffer.
  const bool cursor = realm_mode == ANN_EXPLODING && words != nullptr;
  if (cursor)
    set_element_cursor(kind, subtype, word_count, reinterpret_cast<const unsigned char*>(words), word_count * 8);
  switch (kind) {
    case 'd':
    case 'f':
      status = read_arrow_or_area(model, element, kind, subtype, words, word_count, layer, colour, plane, view_scale,
                                  view_angle, slots, count, realm_mode, quiet, status);
      break;
    case 'c':
      status = read_text(model, element, layer, colour, plane, view_scale, view_angle, slots, count, realm_mode, quiet);
      break;
    case '[':
    case 'b': {
      if (debug_at(4)) {
        log_debug("\n");
        log_debug("Debug: draw dim catia id %d, start gco %d, view back plane %d\n", element, count, plane);
      }
      const bool v4 = kind == 'b';
      // Only the V4 decoder takes the subtype. Neither is passed the view scale or angle.
      status = v4 ? dr_cat_dim_v4(model, element, subtype, layer, 'n', plane, colour, count, slots)
                  : dr_cat_dim_v3(model, element, layer, 'n', plane, colour, count, slots);
      if (status != 0) {
        // 98 and 91 are the character codes of 'b' and '[', so the error names the kind that was
        // read.
        log_catia_entity_error(model, element, v4 ? 98 : 91);
        set_read_error_flag();
        break;
      }
      // The dimension finish.
      const int last = count - 1;
      // Outside draw mode, exploding included, the dimension is marked as a view entity of its
      // plane. In draw mode move_dim_to_draw takes over, and its failure is logged without
      // changing the result.
      if (realm_mode != ANN_DRAW_REALM) {
        slots[last].header->realm = 'v';
        slots[last].header->realm_id = plane;
      } else if (move_dim_to_draw(model, slots, last, plane) != 0) {
        log_error("Error: moving dimension to DRAW realm\n");
      }
      if (!quiet) log_processed_entity(model, element, layer, v4 ? "dimension2" : "dimension", last);
      add_colour_attribute(slots, last, 100, colour);
      if (debug_at(2)) print_dimension2(static_cast<DIMENSION2*>(slots[last].entity));
      break;
    }
    default:
      // An unknown kind counts as success and adds nothing, even if the view lookup failed.
      status = 0;
      break;
  }
  if (cursor) reset_element_cursor();
  return status;
}
