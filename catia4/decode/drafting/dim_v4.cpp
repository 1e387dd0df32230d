/*
 * Turns one annotation element into a single DIMENSION2 record and enters it in the slot table.
 * The reader walks the parts: just the element itself, or for subtype 3 the linked parts behind
 * the head. The first part fixes the annotation type and creates the record; each part is then
 * counted, and the counts drive the readers of texts, lines, symbols and geometry, which all add
 * to that same record. The record is entered once, after the last part, and any error on the way
 * drops it whole.
 */
#include "catia4/decode/drafting/dim_v4.h"

#include <algorithm>
#include <vector>

#include "catia4/decode/drafting/annotation_parameters.h"
#include "catia4/decode/drafting/annotation_requests.h"
#include "catia4/decode/drafting/background_planes.h"
#include "catia4/decode/drafting/dim_v4_appearance.h"
#include "catia4/decode/drafting/dim_v4_lines.h"
#include "catia4/decode/drafting/dim_v4_symbols.h"
#include "catia4/decode/drafting/dim_v4_texts.h"
#include "catia4/decode/drafting/records/annotation_counts.h"
#include "catia4/file/colour_modes.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/reader_state.h"
#include "gco/model/entity_header.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int kType98 = 98;
constexpr int kType95 = 95;
// The type as a signed byte: 133 - 256 = -123, the form compared with the result of
// get_element_type_at.
constexpr int kType133 = 133 - 256;
constexpr int kLinkKind = 122;
// Stops the ring walk when set; dr_cat_dim_v4 itself still answers with its plain -1.
constexpr int kBrokenLink = 1992;

// Expects the 0 to 3 that set_v4_dimension_kind stores; 3 is served by the default branch.
const char* chamfer_label(int sub_type) {
  switch (sub_type) {
    case 0: return "C1 distance";
    case 1: return "2x4 distance / distance";
    case 2: return "2x45 distance / angle";
    default: return "45x2 angle / distance";
  }
}

}  // namespace

// The error is set first and cleared only on the last line, so each early return reports failure.
// Type and subtype may already be filled by then, so callers must test the error before using
// them.
void gyratp(int, int element, int& type, int& subtype, int& error) {
  type = subtype = 0;
  error = ANN_REQUEST_FAILED;
  const int address = annotation_address(element);
  const int entry = element > 0 ? read_data_pointer(address) : -1;
  if (entry < 0) return;
  // An annotation of a symbol being exploded is held by the element cursor:
  // the element named is the symbol's definition, the annotation's kind the
  // held one's.
  int held_bytes = 0, held_subtype = 0;
  const bool held = element_cursor_record(kType98, held_bytes, held_subtype) != nullptr;
  const int kind = held ? kType98 : get_element_type_at(entry);
  if (kind != kType98 && kind != kType95 && kind != kType133) return;
  int flag = 0;
  if (ann_record160_flag(address, flag) != 0) return;
  if (decode_annotation_type(address, type, subtype) != 0) return;
  // These reads are probes: the value is thrown away and only the status counts. Type 9 has none
  // of this data and skips them, type 4 must also answer for its data mode and type 6 for its
  // symbols.
  if (type != 9) {
    int value = 0;
    if (dim_side_flag(address, value) != 0) return;
    if (type == 4 && dim_data_mode_is_4(address, value) != 0) return;
    if (type == 6 && count_dim_symbols(address, value) != 0) return;
  }
  error = 0;
}

// A first call with previous 0 starts from the head but returns the part after it, so the head is
// never handed out as a part. A head linked to itself is done at once.
void next_annotation_part(int, int head, int previous, int& next, int& done, int& error) {
  next = 0, done = 0, error = 0;
  const int from = previous != 0 ? previous : head;
  const int entry = from > 0 ? read_data_pointer(annotation_address(from)) : -1;
  const int target = entry >= 0 ? find_pointer_of_kind(entry, kLinkKind, 2) : -1;
  const int data = target >= 0 ? read_index_pointer_full(target) : -1;
  if (data <= 0) {
    error = ANN_REQUEST_FAILED;
    return;
  }
  // The index counts 8 per element and the numbers start at 1: 80 gives 80 / 8 + 1 = 11.
  const int id = data / 8 + 1;
  if (id == head) {
    done = 1;
    return;
  }
  next = id;
}

// The counts are reset first, and a kind that an annotation type does not have stays 0, so the
// readers can be called with all of them regardless of type.
int count_annotation_components(int, int part, V4_component_counts& c) {
  c = V4_component_counts{};
  const int a = annotation_address(part);
  int type = 0, subtype = 0;
  if (decode_annotation_type(a, type, subtype) != 0) return ANN_REQUEST_FAILED;
  if (type == 9 || type == 15) {
    bool failed = count_text_annotation_texts(a, c.texts) != 0;
    if (type == 15) {
      // The count stands left of the || so that it runs even after an earlier failure.
      failed = count_ext_line_components(a, c.ext_lines) != 0 || failed;
      failed = count_dim_line_components(a, c.dim_lines) != 0 || failed;
      failed = count_dim_symbols(a, c.symbols) != 0 || failed;
    }
    return failed ? ANN_REQUEST_FAILED : 0;
  }
  // Here the chain stops at the first failure, and the counts after it stay 0.
  const bool ok = count_dim_texts(a, c.texts) == 0 && count_ext_line_components(a, c.ext_lines) == 0 &&
                  count_dim_line_components(a, c.dim_lines) == 0 && count_dim_symbols(a, c.symbols) == 0 &&
                  count_text_frames(a, c.frames) == 0 && count_geometric_components(a, c.geometric) == 0 &&
                  count_masks(a, c.masks) == 0;
  return ok ? 0 : ANN_REQUEST_FAILED;
}

// A sub_type of -1 means that none applies or none is known; it remains for angles, texts and
// unknown types. The labels point to string literals, so they outlive the call and need no
// release.
void set_v4_dimension_kind(int model, int part, int type, int sub, DIMENSION2* d, const char*& kind_label,
                           const char*& sub_label) {
  kind_label = sub_label = "";
  d->sub_type = -1;
  switch (type) {
    case 1:
      kind_label = "distance";
      d->dim_type = 0;
      d->sub_type = 5;
      break;
    case 2:
      kind_label = "length";
      // Subtype 1 shares dim_type 0 with the distance; sub_type 4 against 5 tells the two apart.
      d->dim_type = sub != 1 ? 3 : 0;
      sub_label = sub == 1 ? "linear dimension line" : "curvilinear dimension line";
      d->sub_type = 4;
      break;
    case 3:
      kind_label = "angular";
      d->dim_type = 2;
      sub_label = sub == 1 ? "to a line" : "to a circle";
      break;
    case 4:
    case 5: {
      const bool radius = type == 4;
      kind_label = radius ? "radius" : "diameter";
      d->dim_type = 1;
      struct Sub {
        const char* label;
        int radius, diameter;
      };
      // Row sub - 1, then the column by kind: subtype 4 gives 12 for a radius and 6 for a
      // diameter. The -1 of the last row is never used, as a radius is accepted only up to subtype
      // 5.
      static const Sub subs[] = {{"linear extension line on circle", 13, 7},
                                 {"circular extension line on circle", 11, 5},
                                 {"on a circle seen edge on", 14, 9},
                                 {"on a cylinder", 12, 6},
                                 {"on a curve", 14, 9},
                                 {"on a cone", -1, 8}};
      if (sub >= 1 && sub <= (radius ? 5 : 6)) {
        sub_label = subs[sub - 1].label;
        d->sub_type = radius ? subs[sub - 1].radius : subs[sub - 1].diameter;
      } else {
        sub_label = "undefined";
      }
      break;
    }
    case 6: {
      kind_label = "chamfer";
      d->dim_type = 6;
      // Holds when the parameter cannot be read or lies outside 1 to 4. The parameter counts from
      // 1 and the record from 0: 3 is stored as 2, distance / angle.
      d->sub_type = 0;
      Annotation_values measure;
      if (util_dim_yrepn(model, part, "SMECHA  ", ANN_PARAM_INT, 1, "chamfer measure type", measure) == 0) {
        const int v = measure.integer(0);
        if (v >= 1 && v <= 4) d->sub_type = v - 1;
      }
      if (debug_at(10)) log_debug("Debug: chamfer %s\n", chamfer_label(d->sub_type));
      break;
    }
    case 9:
      kind_label = "simple text";
      d->dim_type = 9;
      break;
    case 15:
      kind_label = "text with leader";
      d->dim_type = 9;
      break;
    default:
      d->dim_type = 0;
      break;
  }
}

int dr_cat_dim_par_v4(int, int, int, int, HEntity_definition*, DIMENSION2*) { return 1; }

// The caller must provide room at slots[count], as the capacity is not known here. Subtype 3 walks
// a ring, any other subtype makes a single pass; subtypes 2 and 3 also read the appearance.
int dr_cat_dim_v4(int model, int element, int subtype, int layer, int usage, int plane, int colour, int& count,
                  HEntity_definition* slots) {
  // The colour mode's colour when it gives one, else the element's.
  const int annotation_colour = component_colour(model, adjust_cat_colour(model, element, kType98), colour);
  const bool ring = subtype == 3;
  const bool appearance = subtype == 2 || subtype == 3;
  int error = 0, done = 0, previous = 0, current = 0, type = 0;
  bool made = false, entered = false;
  DIMENSION2* d = nullptr;
  const char* kind_label = "";
  const char* sub_label = "";
  // The parts met so far: a ring is at most as long as the model has
  // elements, and a part met twice is a cycle that does not pass the head.
  std::vector<int> seen;
  const int bound = get_element_word_limit();
  while (done == 0 && error == 0) {
    if (ring) {
      next_annotation_part(model, element, previous, current, done, error);
      if (error == 0 && current > 0) {
        if (std::find(seen.begin(), seen.end(), current) != seen.end()) {
          log_error("Error: annotation part %d met twice in the ring of %d\n", current, element);
          error = kBrokenLink;
        } else if (static_cast<int>(seen.size()) >= bound) {
          log_error("Error: annotation ring of %d has more parts than the model has elements\n", element);
          error = kBrokenLink;
        } else {
          seen.push_back(current);
        }
      }
    } else {
      current = element;
      done = 1;
    }
    // Runs for the first part only. Its type and labels stay in force for all later parts of the
    // ring, whatever type those have themselves.
    if (error == 0 && !made && current > 0) {
      int sub = 0;
      gyratp(model, current, type, sub, error);
      if (error != 0) {
        if (debug_at(10)) log_debug("Debug: dr_cat_dim_v4 error %i from gyratp\n", error);
        break;
      }
      d = create_dimension2(appearance ? -2 : -1);
      if (d != nullptr) {
        d->ntext = 0;
        d->picture_number = plane;
        set_v4_dimension_kind(model, current, type, sub, d, kind_label, sub_label);
        if (debug_at(10)) {
          log_debug("Debug: dimension type is %s\n", kind_label);
          log_debug("             sub-type is %s\n", sub_label);
        }
      }
    }
    // Skipped on the closing pass of a ring, where current is 0. If no record could be created,
    // the ring is still walked but nothing is read.
    if (error == 0 && d != nullptr && current > 0) {
      V4_component_counts c;
      error = count_annotation_components(model, current, c);
      if (error != 0) {
        log_error("Error: for annotation type %s %s\n", kind_label, sub_label);
        // Must leave d null, because the release after the loop frees any record still held.
        free_dimension2(&d);
        break;
      }
      if (debug_at(10)) {
        log_debug("Debug: number of associated texts %d\n", c.texts);
        log_debug("Debug: number of extension or leader lines components %d\n", c.ext_lines);
        log_debug("Debug: number of dimension line components %d\n", c.dim_lines);
        log_debug("Debug: number of symbols %d\n", c.symbols);
        log_debug("Debug: number of frames %d\n", c.frames);
        log_debug("Debug: number of geometric components %d\n", c.geometric);
        log_debug("Debug: number of masks %d\n", c.masks);
      }
      // Comes before the other readers and is repeated for each part of a ring, with the same
      // record.
      if (appearance) dr_cat_dim_appearance_v4(model, current, d);
      dr_cat_dim_text_items_v4(model, current, c.texts, c.frames, d, slots, annotation_colour);
      dr_cat_dim_lines_v4(model, current, c.dim_lines, c.ext_lines, c.symbols, c.masks, d, annotation_colour, type);
      dr_cat_dim_symbols_v4(model, current, 0, c.symbols, 0, -1, d, annotation_colour);
      dr_cat_dim_geometry_v4(model, current, c.geometric, d, annotation_colour);
      if (appearance) dr_cat_dim_par_v4(model, current, plane, count, slots, d);
      previous = current;
    }
    // Set even when creation failed, so it is not tried again for the next part. It also makes the
    // test below wait for done in a ring; a single element has done set from the start.
    if (ring) made = true;
    if (error == 0 && d != nullptr && (done != 0 || !made)) {
      // A record with no text, graphic or symbol is not worth a slot: it is released below and the
      // result is -1.
      if (d->ntext > 0 || d->ngraphics > 0 || d->nsymbols > 0) {
        HEntity_definition& s = slots[count];
        const char realm = is_drawing_plane(slots, count, plane) ? 'd' : 'v';
        s.header = create_entity_header(600, GCO_DIMENSION2, layer, realm, 'y', 'y', static_cast<char>(usage));
        if (s.header != nullptr) {
          s.header->realm_id = plane;
          s.entity = d;
          s.he_id = element;
          s.tg_id = 0;
          ++count;
          entered = true;
          if (debug_at(10)) print_dimension2(d);
          // The slot owns the record now; clearing d keeps the two releases below from freeing it.
          d = nullptr;
        }
      }
      if (d != nullptr) free_dimension2(&d);
    }
  }
  // Reached with a record when a later link of a ring failed: the parts already read are discarded
  // rather than entered incomplete.
  if (d != nullptr) free_dimension2(&d);
  return entered ? 0 : -1;
}
