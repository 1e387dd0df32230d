// GD&T frames, datum features, datum targets and flag notes of a CATIA V5
// part, each as one DIMENSION2: the frame's rows with their characteristic
// symbol, tolerance cell and datum references (a block per row in 8-bit
// form, one block of all rows with "utf8"), the labels and texts of the
// datums and notes, the target's circle, and the closing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_semantic.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "runtime/core/progress.h"

namespace {

// Turns one annotation at a time into a DIMENSION2 and passes it to fdt_close_annotation, whose
// result is returned. The four entry functions share one path: create the record, read the
// extents, build text blocks, apply the annotation plane, place the sub-texts, then add text
// properties and leaders. Block origins feed both the places and the extents, so the order of
// these steps matters. Until the closing the record belongs to the step, and failures after its
// creation go through drop, which frees it and gives -1. Frames branch on the utf8 option into two
// builders; the other annotations handle both forms inline.
enum : int { arg_debug = 0, arg_utf8 = 107, arg_read_stroked = 108 };
constexpr int value_debug = 0x40;
constexpr double pi = 3.14159265358979323846;
constexpr double degree_to_radian = pi / 180.0;
constexpr int diameter_code = 131;

// Holds a string that an accessor allocates through the reference to `text`, and frees it at the
// end of the scope, early returns included. It must not be copied, since two copies would free the
// same pointer.
struct Owned {
  char* text = nullptr;
  ~Owned() { std::free(text); }
  // Null and empty both count as absent. Code that tests `text` itself treats an empty string as
  // there.
  bool present() const { return text && *text; }
};

// The same ownership for an array of codes; its length is kept in a separate variable beside it.
struct Owned_codes {
  int* codes = nullptr;
  ~Owned_codes() { std::free(codes); }
};

struct Position {
  double x = 0.0, y = 0.0, angle = 0.0;
};

// The values stay 0 if the wrapper writes nothing. The angle is in degrees; set_angle converts it.
Position position_of(void* annotation, bool trace) {
  Position p;
  VXC_RD_annotation_data_wrapper(annotation, &p.x, &p.y, &p.angle);
  if (trace) log_info("%-32sX%f Y%f angle=%f\n", "  Position :", p.x, p.y, p.angle);
  return p;
}

// A text block with `count` empty sub-texts.
Gco_char_block2* block_of(int count) {
  // Null means no block at all. If memory runs out part way the block comes back with nstxt at the
  // number made, so callers compare nstxt with the number they asked for. With count 0 there is no
  // sub-text array, and gdt_utf8 attaches its own.
  Gco_char_block2* block = create_dimension2_text(0);
  if (!block || count <= 0) return block;
  block->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(static_cast<std::size_t>(count), sizeof(Gco_dim2_stxt*)));
  if (!block->stxt) return block;
  for (int i = 0; i < count; ++i) {
    block->stxt[i] = create_dimension2_stxt(0);
    if (!block->stxt[i]) break;
    block->nstxt = i + 1;
  }
  return block;
}

// Puts the sub-text at the annotation's position plus the block's origin: position (30, 5) and
// origin (2, 1) give (32, 6). Callers run the annotation-plane step first, so an origin it leaves
// in the block is part of the sum.
void place_absolute(Gco_dim2_stxt* s, const Gco_char_block2* block, const Position& p, int line) {
  s->nline = line;
  s->origin_in_use = 1;
  s->origin.x = p.x + block->origin.x;
  s->origin.y = p.y + block->origin.y;
}

// The sub-text has no place of its own: origin_in_use is 0 and the zeros are not a position in the
// plane.
void place_relative(Gco_dim2_stxt* s, int line) {
  s->nline = line;
  s->origin_in_use = 0;
  s->origin.x = 0.0;
  s->origin.y = 0.0;
}

// The extents are four corners as x, y pairs, moved by the block's origin. Call it while that
// origin is still the one from the plane step, where the annotation's position is to stay out of
// the sum.
void shift_extents(double extents[8], const Gco_char_block2* block) {
  for (int c = 0; c < 4; ++c) {
    extents[2 * c] += block->origin.x;
    extents[2 * c + 1] += block->origin.y;
  }
}

void set_angle(Gco_char_block2* block, double angle, bool loose) {
  if (loose ? std::fabs(angle) > 1e-6 : angle != 0.0) {
    block->text_orientation = 3;
    block->params.base_angle = angle * degree_to_radian;
  }
}

// The record's text array with room for `count` blocks.
bool text_slots(DIMENSION2* record, int count) {
  // ntext is set to the full number while the entries are still null, so squeeze has to run before
  // the record is used as complete or freed. A count of 0 succeeds without an array.
  if (count <= 0) return true;
  record->text = static_cast<Gco_char_block2**>(gco_calloc(static_cast<std::size_t>(count), sizeof(Gco_char_block2*)));
  if (!record->text) return false;
  record->ntext = count;
  return true;
}

// The blocks made keep their order at the front; ntext is their number.
void squeeze(DIMENSION2* record, int capacity) {
  // With A, null, B in three slots it leaves A, B, null and ntext 2. Clearing the slot before
  // storing keeps a block that is already in place.
  int kept = 0;
  for (int i = 0; i < capacity && record->text; ++i)
    if (Gco_char_block2* t = record->text[i]) {
      record->text[i] = nullptr;
      record->text[kept++] = t;
    }
  record->ntext = kept;
}

// Gives up a record whose text array may hold `capacity` blocks.
// The step leaves its annotation out: the warning, and the reason for the
// type step.
void omit(const GCO_block_struct* block, const std::string& reason) {
  // num_ents is the index the record would have taken. This only reports; the caller still has to
  // drop the record.
  log_warning("Warn: Omitting GDT GCO ID %d - %s.\n", block->num_ents, reason.c_str());
  fdt_note_omission(reason);
}

// `capacity` is the number of slots allocated, not ntext, which may be lower or higher than the
// number of blocks made. Squeezing first lets the free step see every block. Pass 0 while no block
// is stored.
int drop(DIMENSION2* record, int capacity) {
  squeeze(record, capacity);
  free_dimension2(&record);
  return -1;
}

// Bytes as one code each followed by codes.
std::vector<int> codes_of(const char* text, const int* after, int after_count, const int* before = nullptr,
                          int before_count = 0) {
  // The result is `before`, the bytes, then `after`; null parts are skipped. Text "10" with 131 in
  // front gives 131, 49, 48. Bytes above 127 come out negative because they are read as signed
  // char.
  std::vector<int> out;
  for (int i = 0; before && i < before_count; ++i) out.push_back(before[i]);
  for (const char* c = text; c && *c; ++c) out.push_back(static_cast<signed char>(*c));
  for (int i = 0; after && i < after_count; ++i) out.push_back(after[i]);
  return out;
}

// Accepts at most two rows: 3 to 10 are left out with one reason, more than 10 with another. With
// no row, or none that has a tolerance, no block is stored and the annotation is left out as well.
int gdt_8bit(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, void* annotation, void* gdt,
             DIMENSION2* record, double extents[8], bool trace) {
  catia5_read_args* args_ptr = &args;
  const int rows = VXC_read_fdt_gdt_row_number(gdt);
  if (rows > 10) {
    omit(block, std::to_string(rows) + " Rows reported");
    return drop(record, 0);
  }
  if (rows >= 3) {
    omit(block, "Max of 2 Rows currently supported");
    return drop(record, 0);
  }
  if (trace) log_info("%-32s%d\n", "  Number of Rows :", rows);
  Owned upper, lower;
  const int t = VXC_read_fdt_gdt_upper_and_lower_text(annotation, 0, upper.text, lower.text);
  // One slot for each row and each text above or below the frame: two rows and one upper text give
  // 3. A negative row number adds nothing.
  const int capacity = t + (rows > 0 ? rows : 0);
  if (!text_slots(record, capacity)) return drop(record, 0);
  int next = 0;
  for (int r = 1; r <= rows; ++r) {
    const Position p = position_of(annotation, trace);
    const int refs = std::abs(VXC_read_fdt_gdt_reference_number(gdt, r));
    // The reference number can be negative, so its absolute value is used. Sub-text 0 is the
    // symbol, 1 the tolerance and the rest the references: three references need five sub-texts.
    Gco_char_block2* row = block_of(refs + 2);
    if (!row || row->nstxt != refs + 2) {
      free_dimension2_text(&row);
      return drop(record, capacity);
    }
    set_angle(row, p.angle, true);
    VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, args_ptr, annotation, row);
    Gco_dim2_stxt* symbol = row->stxt[0];
    place_absolute(symbol, row, p, 1);
    int symbol_codes[16] = {0};
    int symbol_count = 0;
    VXC_read_fdt_gdt_tolerance_type(gdt, 0, r, symbol_codes, symbol_count);
    // The count is checked against the 16 codes of the local array before it is used to read from
    // it.
    if (symbol_count > 0 && symbol_count <= 16) fdt_set_codes(symbol, symbol_codes, symbol_count);
    Owned_codes leading, trailing;
    int leading_count = 0, trailing_count = 0;
    Owned cell;
    // A failed read gives up the whole annotation, not just this row. The row is freed separately
    // because the record does not hold it yet.
    if (VXC_read_fdt_gdt_tolerance(gdt, 0, r, leading.codes, leading_count, trailing.codes, trailing_count,
                                   cell.text) == -1) {
      free_dimension2_text(&row);
      return drop(record, capacity);
    }
    if (!cell.present()) {
      // A row without a tolerance gives no block; the next row takes its slot.
      free_dimension2_text(&row);
      --record->ntext;
      continue;
    }
    Gco_dim2_stxt* tolerance = row->stxt[1];
    place_relative(tolerance, 0);
    const std::vector<int> cell_codes =
        codes_of(cell.text, trailing.codes, trailing_count, leading.codes, leading_count);
    if (!cell_codes.empty()) fdt_set_codes(tolerance, cell_codes.data(), static_cast<int>(cell_codes.size()));
    for (int m = 1; m <= refs; ++m) {
      Owned_codes reference_codes;
      int reference_count = 0;
      Owned reference;
      VXC_read_fdt_gdt_reference(gdt, 0, r, m, reference_codes.codes, reference_count, reference.text);
      // References count from 1 and follow two other sub-texts, so reference 1 goes to index 2.
      // One without text keeps its empty sub-text, which leaves the later ones at their index.
      Gco_dim2_stxt* s = row->stxt[m + 1];
      place_relative(s, 0);
      if (!reference.text) continue;
      const std::vector<int> codes = codes_of(reference.text, reference_codes.codes, reference_count);
      fdt_set_codes(s, codes.data(), static_cast<int>(codes.size()));
    }
    // From here the record owns the row, and drop or the closing deals with it.
    record->text[next++] = row;
    VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, args_ptr, annotation, record, row);
    VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, args_ptr, 14, gdt, record, 0);
  }
  if (next == 0) {
    omit(block, "Invalid GDT Format");
    return drop(record, capacity);
  }
  // Only the texts there are: an absent one has no slot to give back.
  if (upper.present()) add_dimension2_text(record, next, 9, upper.text, 0);
  if (lower.present()) add_dimension2_text(record, next, 10, lower.text, 0);
  squeeze(record, capacity);
  // The extents follow the first block's origin, so this waits until squeeze has moved the blocks
  // to the front.
  if (record->ntext > 0)
    shift_extents(extents, record->text[0]);
  else
    log_warning("Warn: GDT GCO ID %d - Has no text.\n", block->num_ents);
  return fdt_close_annotation(args, block, annotation, record, extents, "GDT_EXTENTS", false);
}

// Builds a single block in which a sub-text's line number is its row. The number of sub-texts is
// not known beforehand, since empty rows and references are skipped, so they are gathered in
// `made` and attached at the end. Up to 10 rows are accepted here.
int gdt_utf8(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, void* annotation, void* gdt,
             DIMENSION2* record, double extents[8], bool trace) {
  catia5_read_args* args_ptr = &args;
  const int rows = VXC_read_fdt_gdt_row_number(gdt);
  if (rows > 10) {
    omit(block, std::to_string(rows) + " Rows reported");
    return drop(record, 0);
  }
  if (trace) log_info("%-32s%d\n", "  Number of Rows :", rows);
  Owned upper, lower;
  const int t = VXC_read_fdt_gdt_upper_and_lower_text(annotation, 1, upper.text, lower.text);
  const int capacity = t + 1;
  if (!text_slots(record, capacity)) return drop(record, 0);
  Gco_char_block2* frame = block_of(0);
  if (!frame) return drop(record, capacity);
  // Stored at once, so that a later drop frees the frame with the record.
  record->text[0] = frame;
  frame->nlines = rows;
  const Position p = position_of(annotation, trace);
  set_angle(frame, p.angle, true);
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, args_ptr, annotation, frame);
  std::vector<Gco_dim2_stxt*> made;
  auto add = [&](const std::string& bytes, int line) {
    Gco_dim2_stxt* s = create_dimension2_stxt(0);
    if (!s) return;
    place_relative(s, line);
    if (!bytes.empty()) fdt_set_utf8_chars(s, bytes);
    made.push_back(s);
  };
  bool failed = false;
  for (int r = 1; r <= rows && !failed; ++r) {
    const int refs = std::abs(VXC_read_fdt_gdt_reference_number(gdt, r));
    int symbol[16] = {0};
    int bytes = 0;
    VXC_read_fdt_gdt_tolerance_type(gdt, 1, r, symbol, bytes);
    if (bytes <= 0) continue;
    // In this form the int array is filled as raw bytes and `bytes` is their number; the length is
    // cut to the size of the array. A row without a symbol gives no sub-texts.
    add(std::string(reinterpret_cast<const char*>(symbol), std::min<std::size_t>(bytes, sizeof symbol)), r);
    Owned_codes leading, trailing;
    int leading_count = 0, trailing_count = 0;
    Owned cell;
    if (VXC_read_fdt_gdt_tolerance(gdt, 1, r, leading.codes, leading_count, trailing.codes, trailing_count,
                                   cell.text) == -1) {
      failed = true;
      break;
    }
    // The cell is kept even empty; its modifiers are inside the text.
    add(cell.present() ? cell.text : "", r);
    if (!cell.present()) continue;
    for (int m = 1; m <= refs; ++m) {
      Owned_codes codes;
      int count = 0;
      Owned reference;
      VXC_read_fdt_gdt_reference(gdt, 1, r, m, codes.codes, count, reference.text);
      // The reference's symbol is inside its UTF-8 text: nchars counts
      // the bytes only.
      if (reference.present()) add(reference.text, r);
    }
  }
  // This also runs after a failed row: attaching the sub-texts made so far lets drop free them
  // with the frame. If the array itself cannot be allocated they are freed one by one.
  if (!made.empty()) {
    frame->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(made.size(), sizeof(Gco_dim2_stxt*)));
    if (frame->stxt) {
      for (std::size_t i = 0; i < made.size(); ++i) frame->stxt[i] = made[i];
      frame->nstxt = static_cast<int>(made.size());
    } else {
      for (Gco_dim2_stxt* s : made) free_dimension2_stxt(&s);
      failed = true;
    }
  }
  if (failed) return drop(record, capacity);
  // Slot 0 holds the frame, so the upper and lower texts start at 1.
  int next = 1;
  if (upper.present()) add_dimension2_text(record, next, 9, upper.text, 1);
  if (lower.present()) add_dimension2_text(record, next, 10, lower.text, 1);
  squeeze(record, capacity);
  VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, args_ptr, annotation, record, frame);
  VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, args_ptr, 14, gdt, record, 0);
  // Has to come before the position is added to the frame's origin below, or the extents would be
  // moved by that position too.
  shift_extents(extents, frame);
  frame->nlines = rows;
  frame->origin.x += p.x;
  frame->origin.y += p.y;
  // The upper and lower texts stand where the frame does (the annotation's
  // position in its plane), as without "utf8": their sub-texts copied the
  // frame's relative (0, 0), which as an absolute place is the plane's own
  // origin, away from the frame.
  for (int i = 1; i < record->ntext; ++i) {
    Gco_char_block2* added = record->text[i];
    if (!added || added->nstxt < 1 || !added->stxt || !added->stxt[0]) continue;
    added->stxt[0]->origin.x = frame->origin.x;
    added->stxt[0]->origin.y = frame->origin.y;
  }
  return fdt_close_annotation(args, block, annotation, record, extents, "GDT_EXTENTS", false);
}

// Appends a graphic of the target's frame (type 4).
Gco_dim_graphics* add_graphic(DIMENSION2* record, int form) {
  // The list is grown before the item is made, and ngraphics goes up only once the item is stored,
  // so a failure at either point leaves the count matching the items. `form` is 0 for a line and 1
  // for an arc.
  auto* grown = static_cast<Gco_dim_graphics**>(
      gco_realloc(record->graphics, static_cast<std::size_t>(record->ngraphics + 1) * sizeof(Gco_dim_graphics*)));
  if (!grown) return nullptr;
  record->graphics = grown;
  auto* g = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  if (!g) return nullptr;
  g->type = 4;
  g->sub_type = form;
  g->visible = 'y';
  g->colour = 0;
  g->line_font = -1;
  g->line_density = 1;
  g->line_width = 1.0;
  record->graphics[record->ngraphics++] = g;
  return g;
}

}  // namespace

// Extends the last graphic, if it is a line, by 2h past its end. A line from (0, 0) to (3, 4) with
// h 2.5 gives (6, 8), 5 units beyond the end. With no graphics, or a last one that is not a line,
// the result is (0, 0).
Gco_xy fdt_target_centre(const DIMENSION2* record, double h) {
  const int n = record->ngraphics;
  const Gco_dim_graphics* last = n >= 1 ? record->graphics[n - 1] : nullptr;
  if (!last || last->sub_type != 0) return {0.0, 0.0};
  const Gco_xy s = last->dim_graphics.dim_line.start, e = last->dim_graphics.dim_line.end;
  const double dx = e.x - s.x, dy = e.y - s.y;
  // A segment of no length gives no direction: the circle follows along x.
  double a = 0.0;
  if (dx != 0.0)
    a = std::atan(dy / dx);
  else if (dy != 0.0)
    a = dy > 0.0 ? pi / 2.0 : -pi / 2.0;
  // atan covers only the half turn with dx above 0, so the sign turns the result round for lines
  // running to the left: from (0, 0) to (-3, 4) with h 2.5 the centre is (-6, 8). For dx 0 the
  // angle already has the direction and the sign stays 1.
  const double sign = dx >= 0.0 ? 1.0 : -1.0;
  return {e.x + sign * 2.0 * h * std::cos(a), e.y + sign * 2.0 * h * std::sin(a)};
}

// Creates the record that both builders take over; they close it or drop it, so it must not be
// used after either returns.
int VXC_RD_CATIA5_FDT_GDT_data(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int,
                               void* annotation, void* gdt, int) {
  const bool trace = (args.get_read_arg(arg_debug) & value_debug) != 0;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 10;
  if (args.get_read_arg(arg_utf8)) return gdt_utf8(progress, args, block, annotation, gdt, record, extents, trace);
  return gdt_8bit(progress, args, block, annotation, gdt, record, extents, trace);
}

int VXC_RD_CATIA5_FDT_datum_target(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int,
                                   void* annotation, void* target) {
  catia5_read_args* args_ptr = &args;
  const bool trace = (args.get_read_arg(arg_debug) & value_debug) != 0;
  const int utf8 = args.get_read_arg(arg_utf8) ? 1 : 0;
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 12;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  Owned label, upper, lower;
  int diameter = 0;
  if (utf8)
    VXC_RD_CATIA5_FDT_datum_target_text_wrapper(1, target, label.text, upper.text, lower.text);
  else
    VXC_RD_CATIA5_FDT_datum_target_text_wrapper(target, label.text, diameter, upper.text, lower.text);
  // Tests for null, not for empty: an upper text that is present but empty still takes a sub-text.
  // Everything below that picks a sub-text index depends on this flag.
  const bool has_upper = upper.text != nullptr;
  const int count = has_upper ? 2 : 1;
  Gco_char_block2* text = block_of(count);
  // The order matters: slots are made only for a complete block, and on failure the block is freed
  // here because the record has no hold on it yet.
  if (!text || text->nstxt != count || !text_slots(record, 1)) {
    free_dimension2_text(&text);
    return drop(record, 0);
  }
  record->text[0] = text;
  text->nlines = utf8 ? 2 : count;
  if (trace) log_info("%-32s%s\n", "  Datum Text Value:", label.text ? label.text : "");
  const Position p = position_of(annotation, trace);
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, args_ptr, annotation, text);
  if (!utf8) {
    Gco_dim2_stxt* name = text->stxt[0];
    place_absolute(name, text, p, 2);
    shift_extents(extents, text);
    VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, args_ptr, annotation, record, text);
    if (label.text) fdt_set_8bit_chars(name, label.text);
    if (has_upper) {
      Gco_dim2_stxt* size = text->stxt[1];
      place_absolute(size, text, p, 1);
      // codes_of gets a count of 0 without a diameter, which leaves the sign out: upper text "10"
      // gives 131, 49, 48 with it and 49, 48 without.
      const int mark = diameter_code;
      const std::vector<int> codes = codes_of(upper.text, nullptr, 0, &mark, diameter ? 1 : 0);
      fdt_set_codes(size, codes.data(), static_cast<int>(codes.size()));
    }
  } else {
    int at = 0;
    if (has_upper) {
      place_absolute(text->stxt[0], text, p, 1);
      fdt_set_utf8_chars(text->stxt[0], upper.text);
      at = 1;
    }
    place_absolute(text->stxt[at], text, p, 2);
    if (label.text) fdt_set_utf8_chars(text->stxt[at], label.text);
    shift_extents(extents, text);
    VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, args_ptr, annotation, record, nullptr);
  }
  VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, args_ptr, 14, annotation, record, 0);

  // The target's circle, two text heights beyond the last leader segment
  // (about the plane's origin without a leader).
  const double h = text->stxt[0]->params.height;
  const int n = record->ngraphics;
  // Taken, like the centre below, before the circle's own graphics are appended; afterwards the
  // last graphic would be the arc and the leader would no longer be found.
  const bool along = n >= 1 && record->graphics[n - 1] && record->graphics[n - 1]->sub_type == 0;
  const Gco_xy centre = fdt_target_centre(record, h);
  const double cx = centre.x, cy = centre.y;
  // The line is a horizontal diameter of the circle: h 2.5 gives a line from cx - 5 to cx + 5 and
  // a radius of 5. As the centre lies the same 2h beyond the leader, the circle touches the
  // leader's end.
  if (Gco_dim_graphics* line = add_graphic(record, 0)) {
    line->dim_graphics.dim_line.start = {cx - 2.0 * h, cy};
    line->dim_graphics.dim_line.end = {cx + 2.0 * h, cy};
  }
  if (Gco_dim_graphics* arc = add_graphic(record, 1)) {
    arc->dim_graphics.dim_arc.origin = {cx, cy};
    arc->dim_graphics.dim_arc.radius = 2.0 * h;
    arc->dim_graphics.dim_arc.start_angle = 0.0;
    arc->dim_graphics.dim_arc.end_angle = 2.0 * pi;
  }
  // With a leader the 8-bit texts move into the circle, the label one text height below the centre
  // and the upper text one above. Without a leader they keep the annotation's position.
  if (!utf8 && along) {
    for (int i = 0; i < text->nstxt; ++i) {
      Gco_dim2_stxt* s = text->stxt[i];
      s->origin.x = cx;
      s->origin.y = i == 0 ? cy - s->params.height : cy + s->params.height;
    }
  } else if (utf8) {
    // The block takes over the absolute place of the label, not of the upper text. The extents
    // were shifted earlier, with the origin this replaces.
    const Gco_dim2_stxt* name = text->stxt[has_upper ? 1 : 0];
    text->origin.x = name->origin.x;
    text->origin.y = name->origin.y;
  }
  return fdt_close_annotation(args, block, annotation, record, extents, "DIM_EXTENTS", true);
}

// Builds one block with one sub-text for the label. A datum without a label still gives a record,
// with the sub-text left empty.
int VXC_RD_CATIA5_FDT_simple_datum(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int,
                                   void* annotation, void* datum) {
  catia5_read_args* args_ptr = &args;
  const bool trace = (args.get_read_arg(arg_debug) & value_debug) != 0;
  const int utf8 = args.get_read_arg(arg_utf8) ? 1 : 0;
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 11;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  Owned label;
  VXC_read_fdt_simple_datum_label(utf8, datum, label.text);
  Gco_char_block2* text = block_of(1);
  if (!text || text->nstxt != 1 || !text_slots(record, 1)) {
    free_dimension2_text(&text);
    return drop(record, 0);
  }
  record->text[0] = text;
  text->nlines = 1;
  if (trace) log_info("%-32s%s\n", "  Datum Text Value:", label.text ? label.text : "");
  const Position p = position_of(annotation, trace);
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, args_ptr, annotation, text);
  Gco_dim2_stxt* s = text->stxt[0];
  place_absolute(s, text, p, 1);
  // Uses the block's origin before the utf8 branch near the end overwrites it with the sub-text's
  // place, which already includes the annotation's position.
  shift_extents(extents, text);
  if (label.text) {
    if (utf8)
      fdt_set_utf8_chars(s, label.text);
    else
      fdt_set_8bit_chars(s, label.text);
  }
  VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, args_ptr, annotation, record, nullptr);
  VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, args_ptr, 24, annotation, record, 0);
  if (utf8) {
    text->origin.x = s->origin.x;
    text->origin.y = s->origin.y;
  }
  return fdt_close_annotation(args, block, annotation, record, extents, "DIM_EXTENTS", true);
}

// Unlike the two datum steps this one applies the annotation's angle, and with the exact test, so
// even a very small turn is kept.
int VXC_RD_CATIA5_FDT_flag_note(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int,
                                void* annotation, void* note) {
  catia5_read_args* args_ptr = &args;
  const bool trace = (args.get_read_arg(arg_debug) & value_debug) != 0;
  const int utf8 = args.get_read_arg(arg_utf8) ? 1 : 0;
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 9;
  record->sub_type = -2;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  Gco_char_block2* text = block_of(1);
  if (!text || text->nstxt != 1 || !text_slots(record, 1)) {
    free_dimension2_text(&text);
    return drop(record, 0);
  }
  record->text[0] = text;
  text->nlines = 1;
  Owned value;
  VXC_read_fdt_flag_note_text(utf8, note, value.text);
  if (trace) log_info("%-32s%s\n", "  Text Value:", value.text ? value.text : "");
  const Position p = position_of(annotation, trace);
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, args_ptr, annotation, text);
  Gco_dim2_stxt* s = text->stxt[0];
  // Both forms reach the same place, position plus block origin: the 8-bit form stores it in the
  // sub-text, the utf8 form in the block with a relative sub-text.
  if (!utf8) {
    place_absolute(s, text, p, 1);
  } else {
    place_relative(s, 1);
    text->origin.x += p.x;
    text->origin.y += p.y;
  }
  shift_extents(extents, text);
  set_angle(text, p.angle, false);
  VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, args_ptr, annotation, record, nullptr);
  if (value.text) {
    if (utf8)
      fdt_set_utf8_chars(s, value.text);
    else
      fdt_set_8bit_chars(s, value.text);
  }
  VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, args_ptr, 14, annotation, record, 0);
  return fdt_close_annotation(args, block, annotation, record, extents, "DIM_EXTENTS", true);
}
