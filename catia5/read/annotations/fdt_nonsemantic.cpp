// Welds, non-semantic datum targets and non-semantic datums of a CATIA V5
// part, each as one DIMENSION2: the weld as its stroked drawing, the
// target's two texts with its symbol (a circle and its dividing line) at
// the end of its leader, the datum's one text.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_notes.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_semantic.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "runtime/core/progress.h"

namespace {

// Reads three kinds of annotation, each into one record that is then closed into the entity block.
// The weld is taken as strokes with a colour attribute, while the datum target and the simple
// datum build a text block whose sub-texts stand at the annotation's position plus the plane's
// origin. Their extents are moved by that same origin. For the target, text properties and leaders
// have to be read before the symbol is built, because its size, colour and place come from them.
enum : int { arg_debug = 0, arg_utf8 = 107 };
constexpr int value_debug = 0x40;
constexpr double pi = 3.14159265358979323846;
// Character code put in front of the target's upper text when the reader reports a diameter.
constexpr int diameter_code = 131;

// Owns a string filled in by a text reader and releases it on each way out of the step, early
// returns included.
struct Owned {
  char* text = nullptr;
  ~Owned() { std::free(text); }
};

// A sub-text placed absolutely at the annotation's position plus the
// plane's in-plane origin.
Gco_dim2_stxt* absolute_stxt(int nline, double x, double y) {
  Gco_dim2_stxt* s = create_dimension2_stxt(0);
  if (!s) return nullptr;
  s->nline = nline;
  s->origin_in_use = 1;
  s->origin = {x, y};
  return s;
}

// Moves the four corners, stored as x, y pairs, by the plane's in-plane origin.
void shift_box(double extents[8], double ox, double oy) {
  for (int c = 0; c < 4; ++c) {
    extents[2 * c] += ox;
    extents[2 * c + 1] += oy;
  }
}

// A null text is stored as an empty one, so callers can pass on what the reader left.
void set_chars(Gco_dim2_stxt* s, const char* text, bool utf8) {
  const std::string bytes = text ? text : "";
  if (utf8)
    fdt_set_utf8_chars(s, bytes);
  else
    fdt_set_8bit_chars(s, bytes);
}

// Frees the record and gives the failure value in one step; a sub-text or block not yet appended
// has to be freed by the caller first.
int give_up(DIMENSION2* record) {
  free_dimension2(&record);
  return -1;
}

}  // namespace

// Adds the dividing line and circle and moves both texts around them, all sized by the lower
// text's height h. With h 3.5 and centre (10,20), the line runs from x 3 to 17 at y 20, the radius
// is 7, the lower text goes to y 16.5 and an upper text of the same height to 23.5.
void fdt_target_symbol(DIMENSION2* record, Gco_dim2_stxt* lower, Gco_dim2_stxt* upper) {
  const double h = lower ? lower->params.height : 0.0;
  // Counted before the symbol's own graphics are added, so that the last graphic is still the
  // leader's.
  const int n = record->ngraphics;
  // The symbol takes the colour of the leader it ends (of the lower text
  // without one).
  const int colour = n > 0 && record->graphics[n - 1] ? record->graphics[n - 1]->colour
                                                      : (lower ? lower->params.colour : 0);
  // The centre is also taken before the line and circle join the record, from the graphics it
  // holds so far.
  const Gco_xy centre = fdt_target_centre(record, h);
  if (Gco_dim_graphics* line = fdt_add_frame_graphic(record, 0)) {
    line->dim_graphics.dim_line.start = {centre.x - 2.0 * h, centre.y};
    line->dim_graphics.dim_line.end = {centre.x + 2.0 * h, centre.y};
    line->colour = colour;
  }
  if (Gco_dim_graphics* arc = fdt_add_frame_graphic(record, 1)) {
    arc->dim_graphics.dim_arc.origin = centre;
    arc->dim_graphics.dim_arc.radius = 2.0 * h;
    arc->dim_graphics.dim_arc.start_angle = 0.0;
    arc->dim_graphics.dim_arc.end_angle = 2.0 * pi;
    arc->colour = colour;
  }
  if (lower) lower->origin = {centre.x, centre.y - lower->params.height};
  if (upper) upper->origin = {centre.x, centre.y + upper->params.height};
}

int VXC_RD_CATIA5_FDT_non_semantic_Weld(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int,
                                        void* annotation) {
  if (Fdt_kind_stand_in stand_in = fdt_kind_stand_in()) return stand_in(block, annotation);
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 15;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int colour = 0;
  fdt_read_stroked(progress, args, annotation, extents, block, record, block->num_ents, colour, "Weld");
  // A reader still missing has marked the weld: it is named, not stored.
  if (fdt_missing_pending()) return give_up(record);
  const int id = fdt_close_annotation(args, block, annotation, record, extents, "DIM_EXTENTS", true);
  // The attribute needs the entity index, so it follows the closing of the record.
  add_colour_attribute(block->gco_data, id, 100, colour);
  if (args.get_read_arg(arg_debug) & value_debug) print_dimension2(record);
  return id;
}

int VXC_RD_CATIA5_FDT_non_semantic_datum_target(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                                int, void* annotation, void* target) {
  if (Fdt_kind_stand_in stand_in = fdt_kind_stand_in()) return stand_in(block, annotation);
  catia5_read_args* options = &args;
  const bool utf8 = args.get_read_arg(arg_utf8) != 0;
  const bool trace = (args.get_read_arg(arg_debug) & value_debug) != 0;
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 12;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  // Both strings are released when the step returns; the sub-texts are filled from them before
  // that.
  Owned upper, lower;
  int diameter = 0;
  // The two forms of the reader differ: only the 8-bit one reports the diameter separately, so the
  // flag stays 0 with UTF-8.
  if (utf8)
    VXC_RD_CATIA5_FDT_non_semantic_datum_target_text_wrapper(1, target, upper.text, lower.text);
  else
    VXC_RD_CATIA5_FDT_non_semantic_datum_target_text_wrapper(target, diameter, upper.text, lower.text);
  const bool has_upper = upper.text != nullptr;
  Gco_char_block2* text = create_dimension2_text(0);
  if (!text || !fdt_append_text(record, text)) {
    free_dimension2_text(&text);
    return give_up(record);
  }
  text->nlines = has_upper || utf8 ? 2 : 1;
  double x = 0, y = 0, angle = 0;
  VXC_RD_annotation_data_wrapper(annotation, &x, &y, &angle);
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, options, annotation, text);
  if (trace) log_info("%-32sX%f Y%f angle=%f\n", "  Position :", x, y, angle);
  const double ox = text->origin.x, oy = text->origin.y;
  Gco_dim2_stxt* low = absolute_stxt(2, x + ox, y + oy);
  Gco_dim2_stxt* up = has_upper ? absolute_stxt(1, x + ox, y + oy) : nullptr;
  // Without UTF-8 the lower text comes first, with it the upper one.
  Gco_dim2_stxt* first = utf8 && up ? up : low;
  // Stays null when there is no upper text, and the block then gets the lower one alone.
  Gco_dim2_stxt* second = utf8 && up ? low : up;
  if (!low || (has_upper && !up) || !fdt_append_stxt(text, first) || (second && !fdt_append_stxt(text, second))) {
    // nstxt tells how many sub-texts the block has taken. Those go with the record, and the rest
    // are freed here.
    if (text->nstxt < 1) free_dimension2_stxt(&first);
    if (text->nstxt < 2) free_dimension2_stxt(&second);
    return give_up(record);
  }
  shift_box(extents, ox, oy);
  if (!utf8) {
    // The 8-bit branch sets properties before characters and reads leaders against this block; the
    // UTF-8 branch fills the characters first. In both, the lower text's height is set before the
    // symbol uses it.
    VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, options, annotation, record, text);
    set_chars(low, lower.text, false);
    if (up) {
      std::vector<int> codes;
      if (diameter) codes.push_back(diameter_code);
      // Codes are taken as signed, so a byte above 127 becomes negative: 0xE9 is passed on as -23.
      for (const char* c = upper.text; *c; ++c) codes.push_back(static_cast<signed char>(*c));
      fdt_set_codes(up, codes.data(), static_cast<int>(codes.size()));
    }
    fdt_leader_lines_in_text(progress, options, 14, annotation, text, record, 0);
  } else {
    set_chars(low, lower.text, true);
    if (up) set_chars(up, upper.text, true);
    VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, options, annotation, record, nullptr);
    VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, options, 14, annotation, record, 0);
  }
  // Replaces the positions given to both sub-texts earlier with those around the symbol's centre.
  fdt_target_symbol(record, low, up);
  // With UTF-8 the block's origin follows the lower text, so it can be copied only after the
  // symbol has moved that text.
  if (utf8) {
    text->origin.x = low->origin.x;
    text->origin.y = low->origin.y;
  }
  const int id = fdt_close_annotation(args, block, annotation, record, extents, "DIM_EXTENTS", true);
  if (trace) print_dimension2(record);
  return id;
}

int VXC_RD_CATIA5_FDT_non_semantic_simple_datum(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block,
                                                int, void* annotation) {
  if (Fdt_kind_stand_in stand_in = fdt_kind_stand_in()) return stand_in(block, annotation);
  catia5_read_args* options = &args;
  const bool utf8 = args.get_read_arg(arg_utf8) != 0;
  DIMENSION2* record = create_dimension2(1);
  if (!record) return -1;
  record->dim_type = 11;
  double extents[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  Owned label;
  VXC_read_fdt_non_semantic_simple_datum_text(utf8 ? 1 : 0, annotation, label.text);
  Gco_char_block2* text = create_dimension2_text(0);
  if (!text || !fdt_append_text(record, text)) {
    free_dimension2_text(&text);
    return give_up(record);
  }
  text->nlines = 1;
  double x = 0, y = 0, angle = 0;
  VXC_RD_annotation_data_wrapper(annotation, &x, &y, &angle);
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, options, annotation, text);
  // The block's origin must already come from the plane wrapper here, as it is added to the
  // annotation's position.
  Gco_dim2_stxt* s = absolute_stxt(1, x + text->origin.x, y + text->origin.y);
  if (!s || !fdt_append_stxt(text, s)) {
    // The sub-text was not taken by the block, while the block itself goes with the record.
    free_dimension2_stxt(&s);
    return give_up(record);
  }
  set_chars(s, label.text, utf8);
  shift_box(extents, text->origin.x, text->origin.y);
  VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, options, annotation, record, nullptr);
  VXC_RD_CATIA5_FDT_leader_line_data_wrapper(progress, options, 14, annotation, record, 0);
  return fdt_close_annotation(args, block, annotation, record, extents, "DIM_EXTENTS", true);
}
