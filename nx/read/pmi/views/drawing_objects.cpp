// Section lines, kanji notes and pattern parts of drawings.
#include "nx/read/pmi/views/drawing_objects.h"

#include <unistd.h>

#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "model_ops/entity_transforms.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/views/drawings.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Reads section lines, kanji notes and patterns from NX into drawing records. Section lines and
// kanji notes each become a DIMENSION2 placed in a slot the caller has prepared, while patterns
// are first only recorded and their part files are opened and read in a later pass. Two lists that
// live as long as the process link these steps: the pattern records, and the marks that tie
// section views to their cutting line. Both grow with each read, so they must be cleared between
// runs.
bool diags() { return run_settings.nx_reader.rddim_diags != 0; }

constexpr double kPi = 3.14159265358979323846;

// Degrees brought into 0 to 360.
double in_turn(double degrees) {
  // fmod keeps the sign of its input, so negative angles need one more turn: -450 gives -90 and
  // then 270, while 725 gives 5.
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

// The arrow or line direction as the section line's terminators give it:
// atan2 in degrees less 180, in 0 to 360.
double reduced_angle(double x, double y) { return in_turn(std::atan2(y, x) * 180 / kPi - 180); }

std::string cut(const std::string& text, std::size_t most) { return text.size() > most ? text.substr(0, most) : text; }

bool readable(const std::string& path) {
  // The regular file test comes first because a directory can also pass the read permission check.
  return os_file_is_regular(path.c_str()) == 1 && access(path.c_str(), R_OK) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Section lines.

int read_section_line(tag_t tag, HEntity_definition* slots, int num_ents, std::vector<tag_t>* section_curves) {
  DIMENSION2* dim2 = create_dimension2(0);
  if (!dim2) return -1;
  dim2->dim_type = 22;
  dim2->sub_type = -1;
  UF_DRAW_sxline_display_t display{};
  // A failed display query is only logged. The zeroed struct then stands in, which gives filled
  // arrows of the default style.
  if (int s = UF_DRAW_ask_sxline_display(tag, &display)) {
    log_error("Error %d in asking Section Line Display\n", s);
    log_error("%s\n", uf_fail_text(s).c_str());
  }
  int type = 0;
  if (int s = UF_DRAW_ask_sxline_type(tag, &type)) {
    log_error("Error %d in asking Section Line Type\n", s);
    log_error("%s\n", uf_fail_text(s).c_str());
  }
  UF_DRAW_sxline_data_t data{};
  int status = 0;
  switch (type) {
    case UF_DRAW_SIMPLE_SXLINE: dim2->sub_type = 1, status = UF_DRAW_ask_simple_sxline(tag, &data); break;
    case UF_DRAW_STEPPED_SXLINE: dim2->sub_type = 2, status = UF_DRAW_ask_stepped_sxline(tag, &data); break;
    case UF_DRAW_REVOLVED_SXLINE: dim2->sub_type = 4, status = UF_DRAW_ask_revolved_sxline(tag, &data); break;
    case UF_DRAW_HALF_SXLINE: dim2->sub_type = 3, status = UF_DRAW_ask_half_sxline(tag, &data); break;
    // An unknown type keeps sub_type -1 and leaves data empty, so the slot still receives a
    // DIMENSION2, but one without segments or arrows.
    default: log_error("Error Section Line Type %d not recognised \n", type); break;
  }
  if (status != 0) {
    log_error("Error %d in getting Section Line Data\n", status);
    log_error("%s\n", uf_fail_text(status).c_str());
    // The data is cleared after a failed query so that the loops below see zero segments and zero
    // views instead of a partly filled answer.
    data = UF_DRAW_sxline_data_t{};
  }
  const double arrow_angle = reduced_angle(data.arrow_direction[0], data.arrow_direction[1]);
  for (int k = 0; k < data.num_segments; ++k) {
    UF_DRAW_sxseg_info_t info{};
    tag_t curve = NULL_TAG;
    if (int s = UF_DRAW_ask_sxline_sxseg(tag, k, &info, &curve)) {
      log_error("Error %d in getting segment %d Section Line Data\n", s, k);
      log_error("%s\n", uf_fail_text(s).c_str());
      continue;
    }
    // The curve is noted before its geometry is asked for, so a segment that is skipped further
    // down still appears in section_curves.
    section_curves->push_back(curve);
    int ctype = 0, csub = 0, layer = 0, shown = 0, colour = 0, font = 0, width = 0;
    check_entity_displayable(curve, &ctype, &csub, &layer, &shown, &colour, &font, &width);
    double start[2] = {}, end[2] = {};
    Gco_dim_graphics* item = nullptr;
    if (ctype == UF_line_type) {
      UF_CURVE_line_t line{};
      if (int s = UF_CURVE_ask_line_data(curve, &line)) {
        log_error("Error %d in getting segment %d Section Line Curve\n", s, k);
        log_error("%s\n", uf_fail_text(s).c_str());
        continue;
      }
      item = append_dim2_graphic(dim2, -1, 0, "read_section_line");
      // Running out of memory ends the segment loop only. The views are still marked, and the
      // graphics gathered so far are still stored.
      if (!item) break;
      start[0] = line.start_point[0], start[1] = line.start_point[1];
      end[0] = line.end_point[0], end[1] = line.end_point[1];
      item->dim_graphics.dim_line = {{start[0], start[1]}, {end[0], end[1]}};
    } else if (ctype == UF_circle_type) {
      UF_CURVE_arc_t arc{};
      if (int s = UF_CURVE_ask_arc_data(curve, &arc)) {
        log_error("Error %d in getting segment %d Section Line Curve\n", s, k);
        log_error("%s\n", uf_fail_text(s).c_str());
        continue;
      }
      item = append_dim2_graphic(dim2, -1, 1, "read_section_line");
      if (!item) break;
      item->dim_graphics.dim_arc = {{arc.arc_center[0], arc.arc_center[1]}, arc.radius, arc.start_angle,
                                    arc.end_angle};
      // The end points are worked out just to place the arrow. Angles are in radians: centre
      // (10,0), radius 5 and angles 0 to pi/2 give start (15,0) and end (10,5).
      start[0] = arc.arc_center[0] + arc.radius * std::cos(arc.start_angle);
      start[1] = arc.arc_center[1] + arc.radius * std::sin(arc.start_angle);
      end[0] = arc.arc_center[0] + arc.radius * std::cos(arc.end_angle);
      end[1] = arc.arc_center[1] + arc.radius * std::sin(arc.end_angle);
    } else {
      log_error("Error unrecognised segment type in Section Line Data\n");
      continue;
    }
    const int rgb = dr_ug_colour(colour);
    item->type = -1;
    item->visible = shown ? 'y' : 'n';
    item->colour = rgb;
    // Fonts 2 to 7 pass through unchanged and anything else becomes 1; likewise, widths other than
    // 2 and 3 become density 1.
    item->line_font = font >= 2 && font <= 7 ? font : 1;
    item->line_density = width == 2 ? 2 : width == 3 ? 3 : 1;
    item->line_width = -1;
    if (info.arrow != 1) continue;
    // The symbol refers to its segment by index, so this must be taken right after the append,
    // while the segment is still the last graphic.
    const int graphic = dim2->ngraphics - 1;
    Gco_dim2_term_symbol* symbol = append_dim2_term_symbol(dim2, graphic, "read_section_line");
    if (!symbol) break;
    symbol->type = 1;
    // Closed arrows, and any style NX may add, are drawn filled.
    symbol->sub_type = display.arrow_style == 2 ? 1 : display.arrow_style == 3 ? 3 : 2;
    symbol->assoc_graphics = graphic;
    symbol->visible = 'y';
    symbol->length = display.arrow_length;
    // The width of the arrow head follows from its length and full opening angle in degrees:
    // length 3 and angle 60 give 2 * 3 * tan(30 degrees), about 3.46.
    symbol->diam = 2 * display.arrow_length * std::tan(display.arrow_angle / 2 * kPi / 180);
    symbol->angle = arrow_angle;
    symbol->colour = symbol->int_colour = rgb;
    symbol->line_font = item->line_font;
    symbol->line_density = item->line_density;
    symbol->line_width = -1;
    // Both directions go through the same half-turn shift, so it cancels out in the difference.
    const double along = reduced_angle(end[0] - start[0], end[1] - start[1]);
    double apart = std::fabs(along - arrow_angle) * kPi / 180;
    // The shorter way round counts: directions of 350 and 10 degrees differ by 340 degrees at
    // first, which becomes 20 degrees here.
    if (apart > kPi) apart = 2 * kPi - apart;
    // A segment running within 0.1 radian (about 5.7 degrees) of the arrow direction carries the
    // arrow at its end; otherwise the arrow sits at its start.
    if (apart <= 0.1) {
      symbol->location = 2;
      symbol->position = {end[0], end[1]};
    } else {
      symbol->location = 1;
      symbol->position = {start[0], start[1]};
    }
  }
  // The marks cover views that have no record yet, while the loop after this one updates those
  // already in the slots. Both are needed because a view can come before or after its section
  // line.
  for (int v = 0; v < data.num_sxviews; ++v)
    if (data.sxviews) section_view_marks().push_back({data.sxviews[v], tag, data.parent_view});
  for (int i = 0; i < num_ents; ++i) {
    HEntity_definition& s = slots[i];
    if (!s.header || s.header->entity_type != GCO_VIEW || !s.entity) continue;
    for (int v = 0; v < data.num_sxviews; ++v)
      if (data.sxviews && s.he_id == static_cast<int>(data.sxviews[v])) {
        VIEW* view = static_cast<VIEW*>(s.entity);
        view->view_type = 1;
        view->section_line = static_cast<int>(tag);
        view->parent_view = static_cast<int>(data.parent_view);
      }
  }
  // Both loops above read this list, so it can be released only now.
  UF_free(data.sxviews);
  // The slot just past the counted entities is written, so the caller needs room for at least
  // num_ents + 1 slots. num_ents is passed by value, so raising the count is left to the caller.
  slots[num_ents].entity = dim2;
  if (diags()) print_dimension2(dim2);
  return 0;
}

std::vector<Section_view_mark>& section_view_marks() {
  // The list is created on the first call, and later calls return the same one, so callers append
  // to it and clear it through the reference.
  static std::vector<Section_view_mark> marks;
  return marks;
}

// ---------------------------------------------------------------------------
// Kanji notes.

void jis_to_sjis(int* j1, int* j2) {
  const int row = *j1, cell = *j2;
  // Two neighbouring rows share one lead byte: rows 35 and 36 both give 18 + 112 = 130. From row
  // 95 the larger offset applies, so the lead jumps from 159 to 224 and skips the range Shift_JIS
  // uses for single-byte katakana.
  const int lead = (row + 1) / 2 + (row <= 94 ? 112 : 176);
  int trail;
  // Odd rows fill the lower trail bytes and even rows the upper ones. Byte 127 is not a valid
  // trail, hence the extra 1: cell 95 gives 126 and cell 96 gives 128.
  if (row % 2 == 1)
    trail = cell + 31 + (cell > 95 ? 1 : 0);
  else
    trail = cell + 126;
  *j1 = lead;
  *j2 = trail;
}

namespace {

// The string of one kanji line: two codes (lead, trail) per character.
bool fill_kanji_string(Gco_char_string* string, const int* codes, int count) {
  // A copied sub-text arrives with the first line's characters, so the old buffer is released
  // before the new one is made.
  gco_free(string->gco_chars);
  string->gco_chars = nullptr;
  string->nchars = 0;
  if (count <= 0) return true;
  string->gco_chars = static_cast<int*>(gco_calloc(static_cast<std::size_t>(2 * count), sizeof(int)));
  if (!string->gco_chars) return false;
  for (int k = 0; k < count; ++k) {
    // A code holds row and cell as decimal digits. 402 is row 4, cell 2, which becomes 36 and 34
    // and then the bytes 130 and 160.
    int j1 = codes[k] / 100 + 32, j2 = codes[k] % 100 + 32;
    jis_to_sjis(&j1, &j2);
    string->gco_chars[2 * k] = j1;
    string->gco_chars[2 * k + 1] = j2;
  }
  string->nchars = 2 * count;
  return true;
}

}  // namespace

// Splits the note's codes into lines, then builds one text with a sub-text per line. The first
// sub-text gets all the parameters and the others are copied from it, so parameters must be set
// before the copying starts. The slot is written only when the whole note is complete.
int read_kanji_note(tag_t tag, int rgb, HEntity_definition* slot) {
  int total = 0;
  int* codes = nullptr;
  double origin[3] = {}, angle = 0, size = 0, h = 0, w = 0, spacing = 0;
  int density = 0;
  if (int s = nx_ask_kanji_note(tag, &total, &codes, origin, &angle, &size, &h, &w, &spacing, &density)) return s;
  // The lines: a count, then that many codes; a count of 0 (or the end of
  // the codes) ends them.
  std::vector<std::pair<int, int>> lines;  // first code, count
  // The codes 2, 402, 404, 1, 406, 0 give the lines {1, 2} and {4, 1}. A count larger than what
  // remains ends the list, so no line reaches past the codes.
  for (int at = 0; at < total;) {
    const int count = codes[at++];
    if (count <= 0 || count > total - at) break;
    lines.push_back({at, count});
    at += count;
  }
  // A note without characters still gets one empty line, because the code below relies on
  // lines[0].
  if (lines.empty()) lines.push_back({0, 0});
  DIMENSION2* dim2 = create_dimension2(0);
  Gco_char_block2* text = dim2 ? create_dimension2_text(0) : nullptr;
  Gco_dim2_stxt* first = text ? create_dimension2_stxt(0) : nullptr;
  // Each record is freed through its current owner. first is set to null once the text holds it,
  // and dim2 receives the text only after the last step that can fail, so nothing is freed twice.
  auto fail = [&]() {
    UF_free(codes);
    if (first) free_dimension2_stxt(&first);
    if (text) free_dimension2_text(&text);
    if (dim2) free_dimension2(&dim2);
    return -1;
  };
  // The three creations are chained, so a null first covers a failure of any of them.
  if (!first) return fail();
  dim2->dim_type = 9;
  dim2->sub_type = -1;
  text->text_type = 0;
  // The origin is raised by a quarter of the character height along y, whatever the note's angle.
  text->origin = {origin[0], origin[1] + h / 4, origin[2]};
  text->params.justification = 'l';
  text->params.vjustification = 'b';
  text->params.horiz_just = 'l';
  text->params.proportional = 'n';
  text->params.mirror = 'n';
  text->params.direction = 'l';
  text->params.base_angle = angle * kPi / 180;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) text->orient[i][j] = i == j ? 1 : 0;
  text->orientation_relative_to = 2;
  text->text_orientation = 1;
  Gco_dim2_stxt_params& p = first->params;
  p.height = size * h / 1.25;
  p.width = size * w / 1.25;
  p.slant = 0;
  // Spacing is stored relative to the reduced height. With size 1, h 5 and spacing 2, the height
  // is 4 and the line spacing 2 * 1.25 / 4 + 1.25 = 1.875. A zero height or width falls back to
  // 1.25 and avoids the division.
  p.line_spacing = p.height != 0 ? spacing * 1.25 / p.height + 1.25 : 1.25;
  p.inter_char_spacing = p.width != 0 ? spacing * 1.25 / p.width + 1.25 : 1.25;
  p.colour = rgb < 1 ? 65280 : rgb;
  p.font_id = -1;
  std::strcpy(p.font_name, "KANJ");
  p.text_density = density == 2 || density == 3 ? density : 1;
  p.text_width = 0;
  first->nline = 1;
  // The array is sized for all lines at once, so the loop below can add sub-texts without growing
  // it.
  text->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(lines.size(), sizeof(Gco_dim2_stxt*)));
  if (!text->stxt) return fail();
  if (!fill_kanji_string(first->string, codes + lines[0].first, lines[0].second)) return fail();
  text->stxt[0] = first;
  text->nstxt = 1;
  first = nullptr;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    Gco_dim2_stxt* copy = copy_dim2_stxt(text->stxt[0]);
    if (!copy || !copy->string || !fill_kanji_string(copy->string, codes + lines[k].first, lines[k].second)) {
      // This copy is not yet in the text, so it is freed here; the sub-texts before it go with the
      // text.
      if (copy) free_dimension2_stxt(&copy);
      return fail();
    }
    copy->nline = static_cast<int>(k) + 1;
    text->stxt[text->nstxt++] = copy;
  }
  text->nlines = text->nstxt;
  dim2->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
  if (!dim2->text) return fail();
  dim2->text[0] = text;
  dim2->ntext = 1;
  // The lines are only offsets into codes, so the array has to last until every string has been
  // filled.
  UF_free(codes);
  slot->entity = dim2;
  return 0;
}

// ---------------------------------------------------------------------------
// Patterns.

std::vector<Pattern_record>& pattern_records() {
  static std::vector<Pattern_record> records;
  return records;
}

std::string pattern_part_name(const char* file) {
  // The part is named without its ".prt", which the read appends.
  std::string part = file ? file : "";
  // The extension goes before the cut, so it does not use up any of the 32 characters. bolt.prt
  // becomes bolt, while a name that is just .prt is kept, and so is an ending in capitals.
  if (part.size() > 4 && part.compare(part.size() - 4, 4, ".prt") == 0) part.resize(part.size() - 4);
  return cut(part, 32);
}

int read_pattern_info(tag_t tag, const char* view_name, tag_t view, tag_t drawing, int units_code) {
  char name[UF_OBJ_NAME_LEN + 1] = {}, file[257] = {};
  int view_dependent = 0, layer = 0, status = 0;
  double placement[13] = {};
  // On failure no record is added, so the later pass over the pattern parts never sees this
  // pattern.
  if (int s = uc5822(tag, name, file, &view_dependent, &layer, &status, placement)) {
    log_error("Error %d trying to obtain pattern information tag= %d\n", s, static_cast<int>(tag));
    set_read_error_flag();
    return s;
  }
  if (diags()) {
    log_debug("Pattern name = %s\n", name);
    log_debug("Pattern part = %s\n", file);
    log_debug("View Dep     = %d\n", view_dependent);
    log_debug("Layer        = %d\n", layer);
    log_debug("Status       = %d\n", status);
    log_debug("Pattern Orientation = %f %f %f \n", placement[0], placement[1], placement[2]);
    log_debug("                    = %f %f %f \n", placement[3], placement[4], placement[5]);
    log_debug("                    = %f %f %f \n", placement[6], placement[7], placement[8]);
    log_debug("Pattern Origin      = %f %f %f \n", placement[9], placement[10], placement[11]);
    log_debug("Pattern Scale       = %f \n", placement[12]);
  }
  Pattern_record r;
  r.name = cut(name, 30);
  r.part_name = pattern_part_name(file);
  r.view_dependent = view_dependent;
  r.status = status;
  // placement holds nine orientation values, then three for the origin at 9 to 11, and the scale
  // at 12.
  std::copy(placement, placement + 9, r.orientation);
  std::copy(placement + 9, placement + 12, r.origin);
  r.scale = placement[12];
  r.view = view;
  r.view_name = cut(view_name ? view_name : "", 31);
  r.drawing = drawing;
  r.units_code = units_code;
  pattern_records().push_back(r);
  return 0;
}

namespace {

// A pattern part name that stays in the folder it is looked for in.
bool safe_pattern_name(const std::string& name) {
  // Two dots are refused anywhere in the name, so a..b is turned away although it names no other
  // folder.
  return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

// The objects of the open pattern part read into the drawing and placed:
// 0, or -1 when the block reached capacity.
int read_pattern_objects(tag_t part, int capacity, GCO_block_struct* block, const Pattern_record& r) {
  Gco_transform placement;
  // Rows 0 to 2 take the orientation times the scale and row 3 the origin, which is not scaled.
  // With scale 2, an orientation value of 1 at index 4 puts 2 in placement[1][1].
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) placement[i][j] = r.orientation[3 * i + j] * r.scale;
  for (int j = 0; j < 3; ++j) placement[3][j] = r.origin[j];
  int objects = 0;
  std::vector<tag_t> curves;
  // The cycle starts from NULL_TAG and returns NULL_TAG after the last object, so o must carry
  // over from one step to the next.
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_all(part, &o) == 0 && o != NULL_TAG;) {
    if (block->num_ents >= capacity) {
      log_error("Error No more GCO space for pattern part %s\n", r.part_name.c_str());
      set_read_error_flag();
      return -1;
    }
    ++objects;
    // One object may add no records, one or several. Remembering the count ensures that just the
    // new ones are transformed, each of them once.
    const int before = block->num_ents;
    read_view_dependent_object(o, block, r.view, r.view_name.c_str(), r.drawing, r.units_code, &curves);
    for (int id = before; id < block->num_ents; ++id)
      if (transform_entity(block->gco_data[id], placement) != 0) {
        log_error("Error transforming pattern part gco entity %d\n", id);
        set_read_error_flag();
      }
  }
  if (diags()) log_debug("Total number of objects in pattern %s = %d\n", r.name.c_str(), objects);
  return 0;
}

}  // namespace

// With part name bolt, part file /work/a.prt and UGII_PATDIR set to /pats, the order is
// /work/bolt.prt, bolt.prt, /pats/bolt.prt. The plain file name is added whatever the inputs, so
// the list is never empty.
std::vector<std::string> pattern_part_candidates(const std::string& part_name, const std::string& part_file) {
  // Beside the part that names it, then in the working directory, then in
  // the folder UGII_PATDIR names.
  const std::size_t slash = part_file.rfind('/');
  // For a part directly under the root the slash itself is kept as the folder; otherwise it would
  // look like a file name without a folder.
  const std::string part_folder = slash == std::string::npos ? "" : part_file.substr(0, slash == 0 ? 1 : slash);
  const std::string file = part_name + ".prt";
  std::vector<std::string> tried;
  if (!part_folder.empty()) tried.push_back(part_folder + "/" + file);
  tried.push_back(file);
  const char* folder = os_getenv("UGII_PATDIR");
  if (folder && *folder) {
    std::string in = folder;
    if (in.back() != '/') in += '/';
    tried.push_back(in + file);
  }
  return tried;
}

std::string pattern_part_file(const std::string& part_name, const std::string& part_file) {
  // The name is tested here as well because this function can be called without going through
  // read_pattern_parts.
  if (!safe_pattern_name(part_name)) return "";
  for (const std::string& candidate : pattern_part_candidates(part_name, part_file))
    if (readable(candidate)) return candidate;
  return "";
}

int read_pattern_parts(int capacity, GCO_block_struct* block, const std::vector<Pattern_record>& patterns,
                       const std::string& part_file) {
  for (const Pattern_record& r : patterns) {
    const char* name = r.part_name.c_str();
    log_read("Retrieving entities from pattern part %s\n", name);
    // Status 1 is reported and sets the error flag, but the part is still looked for and read if
    // it is found.
    if (r.status == 1) {
      log_error("Error - Pattern Part %s not available\n", name);
      set_read_error_flag();
    }
    // Testing the name first gives it a message of its own; the lookup below would return an empty
    // path, just as for a missing file.
    if (!safe_pattern_name(r.part_name)) {
      log_error("Error - pattern part name %s refused: it names another folder\n", name);
      log_screen("  Error - pattern part name %s refused: it names another folder\n", name);
      set_read_error_flag();
      continue;
    }
    const std::vector<std::string> tried = pattern_part_candidates(r.part_name, part_file);
    const std::string path = pattern_part_file(r.part_name, part_file);
    if (path.empty()) {
      log_error("Error - pattern part %s is not found or no read access\n", tried.back().c_str());
      log_screen("  Error - pattern part %s is not found or no read access\n", tried.back().c_str());
      set_read_error_flag();
      continue;
    }
    // Opening a part changes which one is displayed, so the current one is remembered here and put
    // back both after a failed open and after the close.
    const tag_t shown = UF_PART_ask_display_part();
    tag_t part = NULL_TAG;
    UF_PART_load_status_t load{};
    const int opened = UF_PART_open(path.c_str(), &part, &load);
    // The load status is released before the result is examined, so the success and failure paths
    // both free it.
    UF_PART_free_load_status(&load);
    if (opened != 0 || part == NULL_TAG) {
      const std::string message = uf_fail_text(opened);
      log_screen("  %s\n", message.c_str());
      log_error("%s\n", message.c_str());
      log_screen("  Error %d in opening UG pattern part - %s\n", opened, path.c_str());
      log_error("Error %d in opening UG pattern part - %s\n", opened, path.c_str());
      set_read_error_flag();
      if (shown != NULL_TAG) UF_PART_set_display_part(shown);
      continue;
    }
    if (diags()) log_debug(" reading pattern part, ngco = %d\n", block->num_ents);
    const int result = read_pattern_objects(part, capacity, block, r);
    if (diags()) log_debug(" finished reading pattern part, ngco = %d\n", block->num_ents);
    if (int s = UF_PART_close(part, 0, 1)) {
      log_error("Error %d in closing a pattern part in Unigraphics system\n", s);
      log_error("%s\n", uf_fail_text(s).c_str());
      set_read_error_flag();
    }
    if (shown != NULL_TAG) UF_PART_set_display_part(shown);
    // A full block stops the remaining patterns, but only after this part has been closed and the
    // display restored.
    if (result != 0) return -1;
  }
  return 0;
}
