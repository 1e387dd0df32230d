// The annotation text reader of NX dimensions and drafting aids.
#include "nx/read/pmi/text/annotation_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "nx/read/pmi/text/code_scan.h"
#include "nx/read/pmi/text/dim_value_text.h"
#include "nx/read/pmi/text/text_records.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// The drafting preferences and the slant and angle codes are in degrees, while the slant and
// base_angle stored here are in radians, so each of them passes through this factor.
constexpr double degrees_to_radians = 0.017453292519943295;  // atan(1) / 45
constexpr int font_name_size = sizeof(Gco_dim2_stxt_params::font_name);

bool debugging() { return nx_read_state.vxl_debug != 0; }

// The drafting preferences of an object: its own, else the part's, else
// the defaults of a text without preferences.  `quiet` reports the
// object's status only with the debug switch on.
void object_preferences(tag_t tag, int mpi[100], double mpr[70], bool quiet) {
  // Tries three sources in order and stops at the first that answers, so mpi and mpr are filled on
  // every return. UF_DRF_ask_preferences runs when the object's own call fails, and the constants
  // below when both do.
  char radius[27] = {}, diameter[27] = {};
  const int status = UF_DRF_ask_object_preferences(tag, mpi, mpr, radius, diameter);
  if (!quiet || debugging()) report_uf_error("UF_DRF_ask_object_preferences", status);
  if (status == 0) return;
  if (report_uf_error("UF_DRF_ask_preferences", UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) == 0) return;
  for (int k = 0; k < 100; ++k) mpi[k] = 0;
  for (int k = 0; k < 70; ++k) mpr[k] = 0;
  // With these values set_text_params gives left justification and set_orientation_rule takes its
  // case 1. The ones at 78 to 80 and 87 to 89 are the colour, font and density of two of the
  // groups text_group picks from, and the reals at 32 to 35 and 44 to 47 are their sizes, so the
  // height comes out as 1 rather than 0.
  mpi[9] = mpi[10] = 1;
  for (int k = 78; k <= 80; ++k) mpi[k] = 1;
  for (int k = 87; k <= 89; ++k) mpi[k] = 1;
  mpr[3] = 0;
  mpr[6] = 0.5;
  for (int k = 32; k <= 35; ++k) mpr[k] = 1.0;
  for (int k = 44; k <= 47; ++k) mpr[k] = 1.0;
}

double slant_degrees() {
  double a[5] = {}, b[5] = {};
  if (report_uf_error("uf5523", uf5523(a, b)) != 0) return 0;
  return b[0];
}

// The name NX gives a font of the display part's font table; false when
// it gives none.
bool font_name_of(int font, std::string* name) {
  // Cleared first, so a false return leaves an empty name. The table used is the first one the
  // cycle finds in the display part, which need not be the part that owns the annotation.
  name->clear();
  const tag_t part = UF_PART_ask_display_part();
  tag_t table = NULL_TAG;
  if (part == NULL_TAG || UF_OBJ_cycle_objs_in_part(part, UF_font_table_type, &table) != 0 || table == NULL_TAG)
    return false;
  char* text = nullptr;
  if (UF_UGFONT_ask_font_name(table, font, &text) != 0) return false;
  // A call that succeeds without a string still returns true, with an empty name. The string is
  // copied before UF_free releases it.
  if (text) *name = text;
  UF_free(text);
  return true;
}

// Stores a font name into the 16 bytes of font_name, cut to fit.
void store_font_name(Gco_dim2_stxt_params& p, const std::string& name) {
  // Zeroing the whole array and copying at most one byte less than its size keeps the name
  // null-terminated, even when it is cut.
  std::memset(p.font_name, 0, font_name_size);
  std::memcpy(p.font_name, name.data(), std::min<std::size_t>(name.size(), font_name_size - 1));
}

// Densities 2 and 3 are kept and every other value, 0 included, becomes 1.
int mapped_density(int d) { return d == 2 || d == 3 ? d : 1; }

// The parameters of a text group: four reals from r0 (size, aspect, gap,
// line spacing) and three integers from i0 (colour, font, density).
// Gives the font's full name, *named false when NX gives none.
void group_parameters(Gco_dim2_stxt_params& p, const int* mpi, const double* mpr, int r0, int i0, double slant,
                      std::string* font_name, bool* named) {
  p.height = mpr[r0];
  // The width preference is a ratio of the height: a size of 3.5 with an aspect of 0.8 gives a
  // width of 2.8.
  p.width = mpr[r0 + 1] * mpr[r0];
  p.inter_char_spacing = mpr[r0 + 2] * 1.333;
  p.line_spacing = mpr[r0 + 3] * 1.5;
  // With the environment variable set, the 1.333 is taken out again and the gap becomes a tenth of
  // the preference plus 1: a preference of 1 gives 1.1 instead of 1.333.
  if (os_getenv("VX_UG_STEP_GAP_FIX")) p.inter_char_spacing = p.inter_char_spacing / 1.333 * 0.1 + 1;
  p.colour = dr_ug_colour(mpi[i0]);
  p.font_id = mpi[i0 + 1];
  p.text_density = mapped_density(mpi[i0 + 2]);
  p.slant = slant * degrees_to_radians;
  *named = font_name_of(p.font_id, font_name);
  // The name is only cleared here. The callers store it, because dr_ug_dim2_text replaces some NX
  // names with others first.
  std::memset(p.font_name, 0, font_name_size);
}

// orient from the object's matrix, transposed; the identity without one.
void set_orient(Gco_char_block2* text, tag_t tag, bool logged) {
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t matrix = NULL_TAG;
  if (UF_CSYS_ask_matrix_of_object(tag, &matrix) != 0 || matrix == NULL_TAG ||
      UF_CSYS_ask_matrix_values(matrix, m) != 0) {
    // The values call may have failed after touching m, so the identity is written again instead
    // of relying on the initial value.
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(m, identity, sizeof m);
  }
  // Element (i, j) comes from m[3 * j + i], so the first three values NX gives, its X axis, become
  // the first column of orient.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) text->orient[i][j] = m[3 * j + i];
  if (logged && debugging())
    for (int i = 0; i < 3; ++i)
      log_debug("dr_ug_dim2_text matrix orient : %f, %f, %f\n", text->orient[i][0], text->orient[i][1],
                text->orient[i][2]);
}

// The orientation rule of integer preference 9.
void set_orientation_rule(Gco_char_block2* text, const int* mpi, const double* mpr) {
  // Reset first because case 3 alone takes a distance from the preferences. An unlisted rule is
  // handled like rule 1.
  text->text_to_dim_line_dist = 0;
  switch (mpi[9]) {
    case 1: text->orientation_relative_to = 2, text->text_orientation = 1; break;
    case 2: text->orientation_relative_to = 3, text->text_orientation = 1; break;
    case 3:
      text->orientation_relative_to = 3, text->text_orientation = 1;
      text->text_to_dim_line_dist = mpr[6];
      break;
    case 4: text->orientation_relative_to = 2, text->text_orientation = 3; break;
    case 5: text->orientation_relative_to = 3, text->text_orientation = 2; break;
    default: text->orientation_relative_to = 2, text->text_orientation = 1; break;
  }
}

void set_text_params(Gco_char_block2* text, const int* mpi, const double* mpr) {
  text->params.justification = 'l';
  text->params.vjustification = 'b';
  text->params.horiz_just = mpi[10] == 2 ? 'c' : mpi[10] == 3 ? 'r' : 'l';
  text->params.proportional = 'n';
  text->params.mirror = 'n';
  text->params.direction = 'l';
  text->params.base_angle = mpr[3] * degrees_to_radians;
}

// The reading state of one dr_ug_dim2_text.
struct Reading {
  Gco_char_block2* text = nullptr;
  tag_t tag = NULL_TAG;
  std::vector<int> chars;
  int current = 0;
  bool fresh = true;
  bool frame_open = false;
  int frame_mode = 0;
  bool multibyte = false;
  std::vector<int> f_lines;
  bool stacked = false, lower = false, score_open = false;
  int separator = -1;
  Gco_dim2_stxt_params base{};
  std::size_t line_length = 0;
};
// One state shared by the sink and the exported helpers, reset at the start and end of
// dr_ug_dim2_text. Two texts therefore cannot be read at once, and a nested call would wipe the
// outer reading.
Reading reading;

Gco_dim2_stxt* current_stxt() {
  Gco_char_block2* t = reading.text;
  if (!t || reading.current < 0 || reading.current >= t->nstxt) return nullptr;
  return t->stxt[reading.current];
}

// Flushes and starts a new sub-text unless the current one is fresh.
void open_stxt() {
  // The flush has to come first: pending characters belong to the sub-text before the code, and
  // new_dim2_stxt moves current on to the next one.
  flush_text_chars(reading.text);
  if (!reading.fresh) new_dim2_stxt(reading.text);
}

void add_chars(const std::string& s) {
  // Going through signed char makes bytes above 127 negative codes, so 0xE9 is stored as -23
  // whatever the signedness of plain char.
  for (char c : s) add_text_char(static_cast<signed char>(c));
}

// Receives the pieces scan_annotation_codes finds in a line and turns them into sub-texts. Codes
// that change the look call open_stxt first, so that the text already read keeps its old
// parameters.
struct Text_sink : Code_sink {
  void character(int code) override { add_text_char(code); }
  void plain(char c) override { add_text_char(static_cast<signed char>(c)); }
  // Marks the line for text_drop and remembers the mode. The frame itself is created when own_code
  // meets the next "+".
  void box(int mode) override {
    set_f_line(reading.f_lines, reading.text->nlines);
    reading.frame_mode = mode;
    log_debug(mode == 2 ? "setting composite f_lines[%d]\n" : "setting non-composite f_lines[%d]\n",
              reading.text->nlines);
  }
  void new_line() override {
    open_stxt();
    const int line = ++reading.text->nlines;
    if (Gco_dim2_stxt* s = current_stxt()) s->nline = line;
    log_debug("setting ret f_lines[%d]\n", line);
    set_f_line(reading.f_lines, line);
    // frame_mode is kept, so the first "+" on the new line opens another frame there.
    reading.frame_open = false;
  }
  void frame_end() override {
    // The current sub-text loses its frame because the text that follows lies outside the box.
    // With frame_mode at 0, a later "+" becomes a plain bar again.
    if (Gco_dim2_stxt* s = current_stxt()) free_dimension2_frame(&s->frame);
    reading.frame_open = false;
    reading.frame_mode = 0;
  }
  void plus() override {}  // taken in own_code
  // Works as a toggle: the first code opens a scored sub-text, and the next one, over or under,
  // ends it by starting a new sub-text, even when the scored one is still empty.
  void score(bool over) override {
    flush_text_chars(reading.text);
    if (reading.score_open || !reading.fresh) new_dim2_stxt(reading.text);
    if (reading.score_open) {
      reading.score_open = false;
      return;
    }
    if (Gco_dim2_stxt* s = current_stxt()) {
      gco_free_and_null(s->score);
      s->score = new_stxt_score(over ? 2 : 0, s->params.colour);
      // If no score could be made the flag stays false, so the next code tries to open one rather
      // than closing nothing.
      reading.score_open = s->score != nullptr;
    }
  }
  void size(double factor, bool) override {
    open_stxt();
    if (Gco_dim2_stxt* s = current_stxt()) {
      // Scaled from base and not from the current sub-text, so factors do not build up: with a
      // base height of 3, factor 2 and then 0.5 give 6 and then 1.5.
      s->params.height = factor * reading.base.height;
      s->params.width = factor * reading.base.width;
    }
  }
  void density(int value, bool given) override {
    open_stxt();
    if (Gco_dim2_stxt* s = current_stxt()) s->params.text_density = mapped_density(given ? value : reading.base.text_density);
  }
  void font(int value, bool given) override {
    open_stxt();
    Gco_dim2_stxt* s = current_stxt();
    if (!s) return;
    s->params.font_id = given ? value : reading.base.font_id;
    std::string name;
    // When NX has no name for the font, the sub-text keeps the font_name it had and only font_id
    // changes.
    if (font_name_of(s->params.font_id, &name)) store_font_name(s->params, name == "kanji" ? "KANJ" : name);
  }
  void spacing(double factor, bool) override {
    open_stxt();
    // Dividing by 1.333 undoes the scaling of group_parameters. With a gap preference of 1 the
    // base is 1.333, and a factor of 0.5 gives 1.5.
    if (Gco_dim2_stxt* s = current_stxt())
      s->params.inter_char_spacing = (factor + 1) * reading.base.inter_char_spacing / 1.333;
  }
  void half(char) override {
    open_stxt();
    if (Gco_dim2_stxt* s = current_stxt()) {
      s->params.height = 0.5 * reading.base.height;
      s->params.width = 0.5 * reading.base.width;
    }
  }
  void slant(double degrees, bool given) override {
    open_stxt();
    if (Gco_dim2_stxt* s = current_stxt()) s->params.slant = given ? degrees * degrees_to_radians : reading.base.slant;
  }
  void fraction(const std::string& body) override {
    // The separator '!' inside the body is written as a slash, so "1!2" is stored as "1/2".
    for (char c : body) add_text_char(c == '!' ? '/' : static_cast<signed char>(c));
  }
  void stacked() override {
    if (!reading.chars.empty()) {
      flush_text_chars(reading.text);
      new_dim2_stxt(reading.text);
    }
    // An origin_in_use of 2 marks the upper part of a stack and 3 the lower part, which text_drop
    // reads back. Setting lower makes the next stack_break start the lower part instead of a new
    // line.
    if (Gco_dim2_stxt* s = current_stxt()) s->origin_in_use = 2;
    reading.stacked = reading.lower = true;
  }
  void line_spacing(double factor, bool, bool whole) override {
    // The spacing goes to the sub-text that holds the space of a code
    // standing alone on its line, so that the code keeps its effect.
    open_stxt();
    if (Gco_dim2_stxt* s = current_stxt())
      s->params.line_spacing = factor * reading.base.line_spacing / (factor > 1 ? 1.5 : 1);
    if (whole) add_text_char(' ');
  }
  // The first break after stacked() starts the lower part on the same line. Later breaks start a
  // new line, and a break with nothing before it is ignored.
  void stack_break() override {
    flush_text_chars(reading.text);
    if (reading.fresh) return;
    new_dim2_stxt(reading.text);
    Gco_dim2_stxt* s = current_stxt();
    if (!s) return;
    if (reading.lower) {
      reading.lower = false;
      s->origin_in_use = 3;
      return;
    }
    const int line = ++reading.text->nlines;
    s->nline = line;
    // Grows the list without setting the flag, so the new line does not count as framed in
    // text_drop.
    if (reading.f_lines.size() <= static_cast<std::size_t>(line)) reading.f_lines.resize(line + 1, 0);
    // Both sides of the break get the wider spacing, since text_drop takes the step from the
    // sub-text that begins the new line. The origin is then raised by the height scaled with the
    // cosine of the base angle.
    if (reading.current > 0) reading.text->stxt[reading.current - 1]->params.line_spacing *= 1.5;
    s->params.line_spacing *= 1.5;
    reading.text->origin.y += std::cos(reading.text->params.base_angle) * s->params.height;
  }
  void stack_end(bool last) override {
    if (last) return;
    flush_text_chars(reading.text);
    new_dim2_stxt(reading.text);
  }
  // Gets each code before its standard handling and returns true when it has dealt with it. body
  // is the text between the brackets, and control is the same code with them.
  bool own_code(const char* string, std::size_t open, std::size_t close, const std::string& body) override {
    const std::string control(string + open, close - open + 1);
    if (!body.empty() && body[0] == '%') {
      log_warning("Warning - UD symbol %%%s unsupported in dim_tag %d \n", body.c_str() + 1,
                  static_cast<int>(reading.tag));
      // The symbol is kept as readable text, with its percent sign but without the brackets.
      add_chars(body);
      return true;
    }
    if (body == "+") {
      // Inside a box the first "+" puts a frame on the current sub-text. Each further one starts a
      // new sub-text with frame_open still true, which new_dim2_stxt passes on to next_stxt_of.
      if (reading.frame_mode) {
        flush_text_chars(reading.text);
        if (reading.frame_open) {
          new_dim2_stxt(reading.text);
          return true;
        }
        if (!reading.fresh) new_dim2_stxt(reading.text);
        if (Gco_dim2_stxt* s = current_stxt()) {
          free_dimension2_frame(&s->frame);
          s->frame = new_stxt_frame(reading.frame_mode == 1 ? 0 : 20, s->params.colour);
          reading.frame_open = s->frame != nullptr;
        }
        return true;
      }
      add_text_char('|');
      static const char separator[] = "<&90><+><&90>";
      // The pattern is 13 characters long with "<+>" at offset 5, so the two bounds keep the
      // comparison inside the line. The index recorded lets dr_ug_dim2_text drop a bar that ends
      // the text.
      if (open >= 5 && close + 5 < reading.line_length && std::memcmp(string + open - 5, separator, 13) == 0)
        reading.separator = reading.current;
      return true;
    }
    if (body.compare(0, 4, "!FCF") == 0) {
      set_f_line(reading.f_lines, reading.text->nlines);
      add_chars(control);
      return true;
    }
    if (body.compare(0, 2, "W!") == 0 || body.compare(0, 3, "W&!") == 0) {
      std::string value;
      // A reference that cannot be read, or whose value is empty, stays in the text as it was
      // written.
      if (read_text_attr_ref(control, &value) == 0 && !value.empty()) {
        log_debug("INFO : Adding attr text '%s' for draft ent %d\n", value.c_str(), static_cast<int>(reading.tag));
        add_chars(value);
      } else {
        add_chars(control);
      }
      return true;
    }
    return false;
  }
  bool warn_unknown(const std::string& body) override { return body.size() <= 5; }
};

// Puts NX's text mode back to the locale when it was set to UTF-8.
struct Text_mode_guard {
  bool set = false;
  ~Text_mode_guard() {
    if (set) report_uf_error("UF_TEXT_set_text_mode to LOCALE", UF_TEXT_set_text_mode(UF_TEXT_LOCALE));
  }
};

int text_type_of(int kind, int form, const int* mpi, const DIMENSION2* dim2) {
  if (kind != 1) return dim2->dim_type == 9 && dim2->associative == 'y' ? 1 : 0;
  switch (form) {
    case 1: return 1;
    case 2: return 12;
    case 3: return 2;
    case 4: return 13;
    case 5: return 4;
    case 6: case 7: case 18: case 29: case 42: case 44: case 52:
      if (mpi[8] == 1) return 10;
      if (mpi[8] == 3 || mpi[8] == 6) return 9;
      if (mpi[8] == 4 || mpi[8] == 5) return 6;
      return 7;
    case 30: case 41: case 43: case 53: return mpi[8] == 6 ? 10 : 7;
    default: return 0;
  }
}

// The first real and integer preference of the text group of the item.
void text_group(int kind, int form, int* r0, int* i0) {
  // The groups lie side by side, four reals and three integers each: 32 and 78, 36 and 81, 40 and
  // 84, 44 and 87. Form 3, for example, reads reals 36 to 39 and integers 81 to 83. Anything that
  // is no dimension uses the last group.
  if (kind != 1) {
    *r0 = 44, *i0 = 87;
    return;
  }
  switch (form) {
    case 3: case 4: *r0 = 36, *i0 = 81; return;
    case 6: case 7: case 18: case 29: case 30: case 41: case 42: case 43: case 44: case 52: case 53:
      *r0 = 40, *i0 = 84;
      return;
    default: *r0 = 32, *i0 = 78; return;
  }
}

bool starts_with(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

int stxt_chars(const Gco_dim2_stxt* s) { return s->string ? s->string->nchars : 0; }

// The drop from the first line to the last (step by step over the
// sub-texts) with the frame margin factor.
double text_drop(const Gco_char_block2* t, const std::vector<int>& f_lines, double frame_factor) {
  auto flag = [&](int line) { return line >= 0 && static_cast<std::size_t>(line) < f_lines.size() && f_lines[line]; };
  double total = 0;
  int marker = 0;
  const Gco_dim2_stxt* first = t->stxt[0];
  const Gco_dim2_stxt* last = t->stxt[t->nstxt - 1];
  for (int k = 0; k < t->nstxt; ++k) {
    const Gco_dim2_stxt* s = t->stxt[k];
    const double h = s->params.height;
    // j is the extra room of the line spacing and m the frame margin. For a height of 2, a spacing
    // of 1.5 and a frame factor of 1.4, j is 1 and m is 0.4.
    const double j = s->params.line_spacing > 1.0 ? h * s->params.line_spacing - h : 0;
    const double m = frame_factor > 1.0 ? (frame_factor - 1) * 0.5 * h : 0.5 * h;
    if (k == 0 || s->nline == t->stxt[k - 1]->nline) {
      // marker counts each stack part once per line, however many sub-texts it spans. An upper
      // part adds nothing on the first line, and a lower part adds nothing on the last.
      if (s->nline > first->nline && marker == 0 && s->origin_in_use == 2) {
        total += h;
        marker = 1;
      }
      if (first->nline < last->nline && s->nline < last->nline && marker < 2 && s->origin_in_use == 3) {
        total += h;
        marker = 2;
      }
      continue;
    }
    marker = 0;
    if (s->origin_in_use == 2) {
      total += h;
      marker = 1;
    }
    const bool here = flag(s->nline), before = flag(s->nline - 1);
    // With the numbers above, the step is 2.8 between two framed lines, 3.4 when one of them is
    // framed and 3 when neither is.
    if (here && before) total += 2 * m + h;
    else if (here || before) total += h + m + j;
    else total += h + j;
    if (s->nline == t->nlines) break;
  }
  return total;
}

}  // namespace

void add_text_char(int code) {
  reading.chars.push_back(code);
  reading.fresh = false;
}

void flush_text_chars(Gco_char_block2* text) {
  // Characters are stored only for the text being read, but the pending list is emptied in any
  // case. A sub-text with font_id -2 and nothing pending is left alone, as an empty list would
  // overwrite its bytes.
  if (text && text == reading.text)
    if (Gco_dim2_stxt* s = current_stxt())
      // A multibyte line stays as it was stored.
      if (!reading.chars.empty() || s->params.font_id != -2) set_stxt_codes(s, reading.chars);
  reading.chars.clear();
}

void new_dim2_stxt(Gco_char_block2* text) {
  if (!text || text != reading.text) return;
  // The new sub-text is derived from the current one. If it cannot be made or appended, current
  // does not move and later characters go on into the old one.
  Gco_dim2_stxt* next = next_stxt_of(current_stxt(), reading.frame_open);
  if (!next) return;
  const int at = append_text_stxt(text, next);
  if (at < 0) return;
  reading.current = at;
  reading.fresh = true;
}

void set_stxt_multibyte(Gco_char_block2* text, const char* line, int nbytes) {
  if (!text || text != reading.text || !line || nbytes < 1) return;
  Gco_dim2_stxt* s = current_stxt();
  if (!s) return;
  if (!s->string) s->string = static_cast<Gco_char_string*>(gco_calloc(1, sizeof(Gco_char_string)));
  if (!s->string) return;
  gco_free_and_null(s->string->gco_chars);
  s->string->nchars = 0;
  // Four bytes per byte of the line hold the bytes and their ending null.
  s->string->gco_chars = static_cast<int*>(gco_calloc(static_cast<std::size_t>(nbytes), sizeof(int)));
  if (!s->string->gco_chars) return;
  // The raw bytes are packed into the int array, not spread one per int, so nchars is a byte count
  // here. The font_id of -2 marks this layout.
  std::memcpy(s->string->gco_chars, line, static_cast<std::size_t>(nbytes));
  s->string->nchars = nbytes;
  s->params.font_id = -2;
  reading.chars.clear();
  reading.fresh = false;
}

// Grows the list with zeros when needed, because line codes can take the count past the size first
// assigned. A negative line is ignored.
void set_f_line(std::vector<int>& f_lines, int line) {
  if (line < 0) return;
  if (static_cast<std::size_t>(line) >= f_lines.size()) f_lines.resize(static_cast<std::size_t>(line) + 1, 0);
  f_lines[static_cast<std::size_t>(line)] = 1;
}

// Reads "<W!", digits, one separator character, a title and '>', and looks up that string
// attribute of the object whose tag the digits give. Returns -1 for a malformed code and the NX
// status for a failed read. A result of 0 can still leave value empty.
int read_text_attr_ref(const std::string& control, std::string* value) {
  value->clear();
  std::size_t at = 0;
  if (control.size() < 7) return -1;
  if (starts_with(control, "<W!")) at = 3;
  else if (starts_with(control, "<W&!")) at = 4;
  else return -1;
  log_debug("INFO : attr_string is '%s'\n", control.c_str());
  long long number = 0;
  std::size_t k = at;
  while (k < control.size() && std::isdigit(static_cast<unsigned char>(control[k]))) {
    number = number * 10 + (control[k] - '0');
    // Tested after every digit, so the 64-bit number cannot overflow however long the run of
    // digits is.
    if (number > 0x7fffffff) return -1;
    ++k;
  }
  if (k == at || k >= control.size()) return -1;
  // Skips the one character after the digits without checking which it is: "<W!123@NAME>" gives
  // tag 123 and title NAME.
  std::string title = control.substr(k + 1);
  if (!title.empty()) title.pop_back();  // the closing '>'

  if (number <= 0 || title.empty() || title.size() > 150) return -1;
  const tag_t object = static_cast<tag_t>(number);
  log_debug("INFO : getting value for obj id %d, attr_title '%s'\n", static_cast<int>(object), title.c_str());
  UF_ATTR_value_t attr{};
  const int status = report_uf_error("UF_ATTR_read_value", UF_ATTR_read_value(object, title.c_str(), UF_ATTR_string, &attr));
  if (status != 0) return status;
  if (!attr.value.string) return 0;
  log_debug("INFO : attr string value = '%s'\n", attr.value.string);
  *value = attr.value.string;
  UF_free(attr.value.string);
  return 0;
}

int dr_ug_dim2_params_text(DIMENSION2* dim2, const double point[3], tag_t tag) {
  if (!dim2) return -1;
  // The routine fills the first text of the dimension, so one that already has a text is refused
  // with 1 and left unchanged.
  if (dim2->ntext > 0) {
    log_error("Expecting  ntext==0 => this is a params only routine\n");
    return 1;
  }
  int type = 0, subtype = 0;
  const bool dimension =
      report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(tag, &type, &subtype)) == 0 &&
      type == UF_dimension_type;
  Gco_char_block2* text = append_dim2_text(dim2);
  if (!text) return -1;
  int mpi[100];
  double mpr[70];
  object_preferences(tag, mpi, mpr, true);
  text->text_type = 11;
  text->nlines = 1;
  set_text_params(text, mpi, mpr);
  Gco_dim2_stxt* s = text->stxt[0];
  s->nline = 1;
  s->origin_in_use = 0;
  std::string name;
  bool named = false;
  group_parameters(s->params, mpi, mpr, dimension ? 32 : 44, dimension ? 78 : 87, slant_degrees(), &name, &named);
  if (named) store_font_name(s->params, name);
  // The single blank gives the sub-text a character to carry the parameters without showing
  // anything.
  set_stxt_codes(s, std::vector<int>{' '});
  text->origin = {point[0], point[1], point[2]};
  set_orient(text, tag, false);
  set_orientation_rule(text, mpi, mpr);
  return 0;
}

int dr_ug_dim2_text(DIMENSION2* dim2, int kind, tag_t tag, const int ann_data[10], int nlines, int form,
                    const double origin[3], double* value) {
  if (!dim2) return -1;
  Gco_char_block2* text = append_dim2_text(dim2);
  if (!text) return -1;
  reading = Reading{};
  reading.text = text;
  reading.tag = tag;
  // Two flags per NX line to begin with. set_f_line and stack_break enlarge the list when codes
  // add more lines.
  reading.f_lines.assign(static_cast<std::size_t>(nlines > 0 ? 2 * nlines : 2), 0);
  int mpi[100];
  double mpr[70];
  object_preferences(tag, mpi, mpr, false);
  const double slant = slant_degrees();
  text->text_type = text_type_of(kind, form, mpi, dim2);
  if (kind == 1 && (mpi[30] < 1 || mpi[30] > 9)) log_warning("Warning - Unexpected value %d for Entity Site\n", mpi[30]);
  set_text_params(text, mpi, mpr);
  text->nlines = 1;
  text->origin = {origin[0], origin[1], origin[2]};
  Gco_dim2_stxt* first = text->stxt[0];
  first->nline = 1;
  first->origin_in_use = 0;
  int r0 = 0, i0 = 0;
  text_group(kind, form, &r0, &i0);
  std::string name;
  bool named = false;
  group_parameters(first->params, mpi, mpr, r0, i0, slant, &name, &named);
  Text_mode_guard mode;
  if (named) {
    if (name == "full_leroy") text->params.proportional = 'y';
    int multibyte_kind = 0;
    if (starts_with(name, "kanji") || starts_with(name, "hirag")) {
      store_font_name(first->params, "KANJ");
      multibyte_kind = 1;
    } else if (starts_with(name, "chinese")) {
      store_font_name(first->params, "chinese");
      multibyte_kind = 2;
    } else if (name == "korean" || name == "ko_bok") {
      store_font_name(first->params, "KOHG");
      multibyte_kind = 3;
    } else {
      store_font_name(first->params, name);
    }
    if (multibyte_kind &&
        report_uf_error("UF_TEXT_set_text_mode to UTF8", UF_TEXT_set_text_mode(UF_TEXT_UTF8)) == 0)
      reading.multibyte = mode.set = true;
  }
  // Taken once the font name is settled and before any code is scanned, so it holds the values
  // that codes without an argument return to.
  reading.base = first->params;
  Text_sink sink;
  const bool diags = run_settings.nx_reader.rddim_diags != 0;
  std::vector<char> line(4096);
  for (int number = 1; number <= nlines; ++number) {
    reading.chars.clear();
    int count = 0;
    line[0] = '\0';
    // A line NX cannot give is treated as an empty one, which keeps the numbering of the lines
    // after it.
    if (report_uf_error("uc5574", uc5574(number, ann_data, line.data(), static_cast<int>(line.size()), &count)) != 0) {
      count = 0;
      line[0] = '\0';
    }
    if (diags) {
      log_debug(".............Text Line %d = %s (%d characters)\n", number, line.data(), count);
      for (int k = 0; k < count; ++k)
        log_debug("char %d = '%c' '%d'\n", k, line[static_cast<std::size_t>(k)], line[static_cast<std::size_t>(k)]);
    }
    if (form == 1 && value) parse_dim_value_text(line.data(), value);
    if (count == 0) {
      // Clearing fresh makes a blank line use up its sub-text, so the next line gets its own
      // instead of taking over this one.
      reading.fresh = false;
    } else if (reading.multibyte) {
      set_stxt_multibyte(text, line.data(), count);
    } else {
      reading.line_length = static_cast<std::size_t>(count);
      // A stack opened on one line can continue on the next, so the mode is handed to the scanner
      // before each line and collected afterwards.
      sink.t_mode = reading.stacked;
      scan_annotation_codes(line.data(), count, sink);
      reading.stacked = reading.stacked || sink.t_mode;
    }
    if (number < nlines) {
      if (!reading.fresh) {
        flush_text_chars(text);
        new_dim2_stxt(text);
      }
      const int n = ++text->nlines;
      if (Gco_dim2_stxt* s = current_stxt()) s->nline = n;
    } else {
      const Gco_dim2_stxt* s = current_stxt();
      // A sub-text left empty at the end, by a trailing code or a blank last line, is removed
      // unless it is the only one.
      const bool empty = reading.fresh || (count == 0 && reading.chars.empty() && s && stxt_chars(s) == 0);
      if (empty && text->nstxt > 1) drop_last_stxt(text);
      else if (!reading.fresh) flush_text_chars(text);
      reading.current = text->nstxt - 1;
    }
  }
  // A closing frame separator leaves no sub-text holding only its bar.
  if (text->nstxt > 1 && reading.separator == text->nstxt - 1) {
    const Gco_dim2_stxt* s = text->stxt[text->nstxt - 1];
    if (stxt_chars(s) == 1 && s->string->gco_chars[0] == '|') drop_last_stxt(text);
  }
  // Must follow the removals above, as text_drop measures up to the last remaining sub-text. The
  // origin moves at right angles to the base line: a drop of 6 lowers y by 6 at angle 0 and raises
  // x by 6 at 90 degrees.
  const double drop = text_drop(text, reading.f_lines, mpr[14]);
  text->origin.x += std::sin(text->params.base_angle) * drop;
  text->origin.y -= std::cos(text->params.base_angle) * drop;
  set_orient(text, tag, true);
  set_orientation_rule(text, mpi, mpr);
  gco_free_and_null(text->frame);
  gco_free_and_null(text->score);
  if (debugging()) {
    log_debug("f_lines settings :-\n");
    for (std::size_t k = 0; k < reading.f_lines.size(); ++k)
      log_debug((k % 10 == 9 || k + 1 == reading.f_lines.size()) ? "%d\n" : "%d ", reading.f_lines[k]);
  }
  // Drops the pointer to the finished text, so later calls of the exported helpers find no match
  // and leave it untouched.
  reading = Reading{};
  return 0;
}

void install_annotation_text_reader() { set_dim2_text_readers(dr_ug_dim2_text, dr_ug_dim2_params_text); }
