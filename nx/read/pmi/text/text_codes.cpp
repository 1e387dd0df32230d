// NX annotation text control codes: the literal form and the sub-text
// form.
#include "nx/read/pmi/text/text_codes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "nx/read/pmi/text/code_scan.h"
#include "nx/read/pmi/text/text_records.h"
#include "runtime/core/progress.h"

namespace {

struct Unicode_entry {
  int code;
  const char* digits;
};
constexpr Unicode_entry unicode_table[] = {
    {130, "00B0"}, {131, "2300"}, {132, "00B1"}, {133, "2335"}, {135, "2104"}, {137, "2334"}, {139, "21A7"},
    {140, "03A9"}, {143, "2332"}, {144, "2333"}, {145, "2194"}, {150, "25A1"}, {151, "23E4"}, {152, "23E5"},
    {153, "25CB"}, {154, "232D"}, {155, "2312"}, {156, "2313"}, {157, "2220"}, {158, "23CA"}, {159, "2AFD"},
    {160, "2316"}, {161, "25CE"}, {162, "232F"}, {163, "2197"}, {164, "2330"}, {166, "2A09"}, {167, "24C2"},
    {168, "24C8"}, {169, "24C1"}, {170, "24C5"}, {174, "24C9"}, {175, "24BB"}, {176, "24BA"}, {200, "2223"}};

constexpr const char run_end[] = "\\X0\\";

// The literal being built.
std::string literal_text;

void marker(char letter) {
  literal_text += '\\';
  literal_text += letter;
}

// The literal form: layout codes become markers, the rest is ignored.
struct Literal_sink : Code_sink {
  int box_mode = 0;
  bool plus_seen = false;  // box mode 1: the first plus gives nothing
  bool h_on = false, l_on = false;

  void character(int code) override { add_gco_char_literal(code); }
  void box(int mode) override { box_mode = mode; }
  void new_line() override {
    marker('n');
    plus_seen = false;
  }
  void frame_end() override {
    box_mode = 0;
    plus_seen = false;
  }
  // Outside a box a plus is a plain bar. After &70 the first plus gives no marker, so
  // "<&70><+>a<+>b<+>" becomes a\wb\w; after &60 each plus gives one.
  void plus() override {
    if (box_mode == 0) {
      add_gco_char_literal('|');
    } else if (box_mode == 1 && !plus_seen) {
      plus_seen = true;
    } else {
      marker('w');
    }
  }
  void score(bool) override {}
  void size(double, bool) override {}
  void density(int, bool) override {}
  void font(int, bool) override {}
  void spacing(double, bool) override {}
  void half(char letter) override {
    bool& on = letter == 'H' ? h_on : l_on;
    if (letter == 'H') {
      if (on) marker('n');
      marker('u');
    } else {
      marker('u');
      if (!on) marker('n');
    }
    on = !on;
  }
  void slant(double, bool) override {}
  void fraction(const std::string& body) override {
    marker('v');
    for (char c : body) {
      if (c == '!') marker('n');
      else add_gco_char_literal(static_cast<unsigned char>(c));
    }
    marker('v');
  }
  void stacked() override { marker('u'); }
  void line_spacing(double, bool, bool) override {}
  void stack_break() override { marker('n'); }
  void stack_end(bool) override { marker('u'); }
};

// The state of the sub-text form during one parse_gdt_display_text.
struct Gdt_state {
  Gco_char_block2* text = nullptr;
  int current = -1;
  std::vector<int> pending;
  // Set while no code has been added since the sub-text became current; it lets several layout
  // codes in a row share one sub-text.
  bool fresh = true;
  bool frame_open = false;
  int font = 1, density = 1;
  double slant = 0, height = 1, width = 1, spacing = 1, line_spacing = 1;
};
// Serves one parse at a time: the push, flush and new steps all work on this state, and flush and
// new leave a text alone unless it is the one being parsed.
Gdt_state gdt;

Gco_dim2_stxt* current_stxt() {
  if (!gdt.text || gdt.current < 0 || gdt.current >= gdt.text->nstxt) return nullptr;
  return gdt.text->stxt[gdt.current];
}

constexpr double degrees_to_radians = 0.017453292519943295;  // atan(1) / 45

// Stores the pending codes and starts a new sub-text unless the current
// one is new and empty.
void open_stxt() {
  // In "a<C2><Z2>b" the C code closes "a" and starts a sub-text; the Z code then finds it fresh
  // and sets its spacing there.
  if (gdt.fresh) return;
  flush_gdt_text_chars(gdt.text);
  new_gdt_text_stxt(gdt.text);
}

struct Gdt_sink : Code_sink {
  int box_mode = 0;
  bool score_open = false;

  void character(int code) override { push_gdt_text_char(code); }
  void box(int mode) override { box_mode = mode; }
  void new_line() override {
    open_stxt();
    if (Gco_dim2_stxt* s = current_stxt()) s->nline = ++gdt.text->nlines;
    gdt.frame_open = false;
  }
  void frame_end() override {
    // The plus that closes the last compartment has already started a sub-text with a frame; this
    // takes the frame off again so that the text after it stands outside.
    if (Gco_dim2_stxt* s = current_stxt()) free_dimension2_frame(&s->frame);
    box_mode = 0;
    gdt.frame_open = false;
  }
  void plus() override {
    if (box_mode == 0) {
      push_gdt_text_char('|');
      return;
    }
    if (gdt.frame_open) {
      // Done without asking whether the current sub-text is fresh, so that an empty compartment
      // between two plus codes still gets a sub-text of its own.
      flush_gdt_text_chars(gdt.text);
      new_gdt_text_stxt(gdt.text);
      return;
    }
    open_stxt();
    Gco_dim2_stxt* s = current_stxt();
    if (!s) return;
    free_dimension2_frame(&s->frame);
    s->frame = new_stxt_frame(box_mode == 1 ? 0 : 20, s->params.colour);
    gdt.frame_open = s->frame != nullptr;
    // When a framed sub-text follows an unframed one, both get a third more line spacing: 1.5
    // becomes 2.
    if (gdt.current > 0 && !gdt.text->stxt[gdt.current - 1]->frame) {
      gdt.text->stxt[gdt.current - 1]->params.line_spacing *= 4.0 / 3.0;
      s->params.line_spacing *= 4.0 / 3.0;
    }
  }
  void score(bool over) override {
    // Either letter closes an open score, whichever opened it, so "<U>a<A>" ends the underline.
    // The new sub-text comes without a score, which leaves the text after it plain.
    if (score_open) {
      flush_gdt_text_chars(gdt.text);
      new_gdt_text_stxt(gdt.text);
      score_open = false;
      return;
    }
    open_stxt();
    if (Gco_dim2_stxt* s = current_stxt()) {
      gco_free_and_null(s->score);
      s->score = new_stxt_score(over ? 2 : 0, s->params.colour);
      score_open = s->score != nullptr;
    }
  }
  void size(double factor, bool) override {
    open_stxt();
    if (Gco_dim2_stxt* s = current_stxt()) {
      // The factor applies to the base size, not to the current one: with base height 3,
      // "<C2>a<C0.5>b" gives 6 and then 1.5, and "<C>" returns to 3.
      s->params.height = factor * gdt.height;
      s->params.width = factor * gdt.width;
    }
  }
  void density(int value, bool given) override {
    if (Gco_dim2_stxt* s = current_stxt())
      s->params.text_density = given ? (value == 2 || value == 3 ? value : 1) : gdt.density;
  }
  void font(int value, bool given) override {
    if (Gco_dim2_stxt* s = current_stxt()) s->params.font_id = given ? value : gdt.font;
  }
  void spacing(double factor, bool) override {
    if (Gco_dim2_stxt* s = current_stxt()) s->params.inter_char_spacing = factor * gdt.spacing;
  }
  void half(char) override {
    open_stxt();
    if (Gco_dim2_stxt* s = current_stxt()) {
      s->params.height = 0.5 * gdt.height;
      s->params.width = 0.5 * gdt.width;
    }
  }
  void slant(double degrees, bool given) override {
    // The code's number and the default are both in degrees, while the sub-text keeps radians:
    // "<I15>" stores about 0.262.
    if (Gco_dim2_stxt* s = current_stxt()) s->params.slant = (given ? degrees : gdt.slant) * degrees_to_radians;
  }
  void fraction(const std::string& body) override {
    for (char c : body) push_gdt_text_char(c == '!' ? '/' : static_cast<unsigned char>(c));
  }
  void stacked() override {}
  void line_spacing(double factor, bool, bool whole) override {
    // The spacing goes to the sub-text that holds the space of a code
    // standing alone, so that the code keeps its effect.
    open_stxt();
    // With base 1, "<Z3>" gives 2 and "<Z0.8>" gives 0.8, as only factors above 1 are divided by
    // 1.5.
    if (Gco_dim2_stxt* s = current_stxt()) s->params.line_spacing = factor * gdt.line_spacing / (factor > 1 ? 1.5 : 1);
    if (whole) push_gdt_text_char(' ');
  }
  void stack_break() override {
    if (gdt.fresh) return;
    flush_gdt_text_chars(gdt.text);
    new_gdt_text_stxt(gdt.text);
    Gco_dim2_stxt* s = current_stxt();
    if (!s || gdt.current < 1) return;
    s->nline = ++gdt.text->nlines;
    gdt.text->stxt[gdt.current - 1]->params.line_spacing *= 1.5;
    s->params.line_spacing *= 1.5;
    // Lifts the origin by the lower part's height before the line pass at the end of
    // parse_gdt_display_text lowers it. At angle 0, with height 3 and a raised spacing of 1.5, the
    // net change is 3 - 7.5 = -4.5.
    gdt.text->origin.y += std::cos(gdt.text->params.base_angle) * s->params.height;
  }
  void stack_end(bool) override {}
};

}  // namespace

int gco_char_to_unicode(int code, char digits[5]) {
  if (code < 0 && code >= -128) code += 256;
  for (const Unicode_entry& e : unicode_table)
    if (e.code == code) {
      std::memcpy(digits, e.digits, 5);
      return 1;
    }
  return 0;
}

void add_gco_char_literal(int code) {
  if (code >= 32 && code <= 127) {
    literal_text += static_cast<char>(code);
    return;
  }
  char digits[5];
  if (gco_char_to_unicode(code, digits)) {
    const std::size_t end = sizeof run_end - 1;
    if (literal_text.size() >= end && literal_text.compare(literal_text.size() - end, end, run_end) == 0)
      literal_text.resize(literal_text.size() - end);
    else
      literal_text += "\\X2\\";
    literal_text += digits;
    literal_text += run_end;
    return;
  }
  log_debug("INFO : Adding gco_char '%c' (%d) as ordinary char? \n", code, code);
  literal_text += static_cast<char>(code);
}

int nx_text_to_literal(char* const* lines, int nlines, char* const* keys, int index, int count, char** literal) {
  log_debug("INFO : >>> Processing %d of %d texts\n", index + 1, count);
  if (keys && index >= 0 && index < count && keys[index]) log_debug("INFO :     Current key = '%s'\n", keys[index]);
  literal_text.clear();
  std::size_t total = 0;
  for (int k = 0; lines && k < nlines; ++k)
    if (lines[k]) total += std::strlen(lines[k]);
  // A special character standing alone takes twelve: the run's start, four digits and its end. The
  // reserve just saves reallocations; the string can still grow past it.
  literal_text.reserve(12 * total + 1);
  // One sink serves all the lines, so a box, a half or a stack begun on one line goes on in the
  // next.
  Literal_sink sink;
  for (int k = 0; lines && k < nlines; ++k)
    if (lines[k]) scan_annotation_codes(lines[k], static_cast<int>(std::strlen(lines[k])), sink);
  log_debug("INFO : Literal = '%s'\n", literal_text.c_str());
  *literal = static_cast<char*>(std::malloc(literal_text.size() + 1));
  if (!*literal) {
    log_error("Error - no memory for the literal of text %d\n", index + 1);
    return -1;
  }
  std::memcpy(*literal, literal_text.c_str(), literal_text.size() + 1);
  return 0;
}

void push_gdt_text_char(int code) {
  gdt.pending.push_back(code);
  gdt.fresh = false;
}

void flush_gdt_text_chars(Gco_char_block2* text) {
  if (text && text == gdt.text)
    if (Gco_dim2_stxt* s = current_stxt()) set_stxt_codes(s, gdt.pending);
  // Cleared even when no sub-text took the codes, so that they cannot slip into a later one.
  gdt.pending.clear();
}

// Callers flush first: pending codes go to whichever sub-text is current, so codes left over would
// land in the new one. When no sub-text can be made or appended, the old one stays current.
void new_gdt_text_stxt(Gco_char_block2* text) {
  if (!text || text != gdt.text) return;
  const Gco_dim2_stxt* from = current_stxt();
  Gco_dim2_stxt* next = next_stxt_of(from, gdt.frame_open);
  if (!next) return;
  if (from) next->origin_in_use = from->origin_in_use;
  const int at = append_text_stxt(text, next);
  if (at < 0) return;
  gdt.current = at;
  gdt.fresh = true;
}

int parse_gdt_display_text(Gco_char_block2* text, const char* string, int length, int font, int density,
                           double slant, double height, double width, double spacing, double line_spacing) {
  if (!text) return 0;
  gdt = Gdt_state{};
  gdt.text = text;
  gdt.font = font;
  gdt.density = density;
  gdt.slant = slant;
  gdt.height = height;
  gdt.width = width;
  gdt.spacing = spacing;
  gdt.line_spacing = line_spacing;
  if (text->nstxt < 1) {
    Gco_dim2_stxt* first = create_dimension2_stxt(0);
    if (first) {
      first->nline = text->nlines > 0 ? text->nlines : 1;
      first->params.height = height;
      first->params.width = width;
      first->params.inter_char_spacing = spacing;
      first->params.line_spacing = line_spacing;
      first->params.font_id = font;
      first->params.text_density = density;
      first->params.slant = slant * degrees_to_radians;
    }
    if (!first || append_text_stxt(text, first) < 0) return 0;
  }
  if (text->nlines < 1) text->nlines = 1;
  gdt.current = text->nstxt - 1;
  const int start = gdt.current;
  Gdt_sink sink;
  scan_annotation_codes(string, length, sink);
  // A string that ends in a layout code, such as "a<C2>", leaves an empty sub-text behind, which
  // is removed; one that was there before the scan is kept.
  if (!gdt.pending.empty()) flush_gdt_text_chars(text);
  else if (text->nstxt > 1 && gdt.fresh && gdt.current > start) drop_last_stxt(text);
  const double angle = text->params.base_angle;
  // Starts after the sub-text that was current before the scan, so line changes among the earlier
  // ones do not move the origin again.
  for (int k = start > 0 ? start + 1 : 1; k < text->nstxt; ++k) {
    const Gco_dim2_stxt* s = text->stxt[k];
    if (s->nline == text->stxt[k - 1]->nline) continue;
    const double h = s->params.height, ls = s->params.line_spacing;
    // Height 3.5 gives a step of 7 at spacing 1 and of 10.5 at spacing 2; a spacing below 1 does
    // not shorten it. The step runs at right angles to the base angle, straight down at angle 0.
    const double d = 2 * h + (ls > 1 ? (ls - 1) * h : 0);
    text->origin.x += std::sin(angle) * d;
    text->origin.y -= std::cos(angle) * d;
  }
  gdt = Gdt_state{};
  return 0;
}

void Pmi_unicode_text::add(char* const* lines, int nlines, char* const* keys, int index, int count) {
  char* literal = nullptr;
  nx_text_to_literal(lines, nlines, keys, index, count, &literal);
  // Item 0 must come first, as it restarts both strings. With key K and literals A, B and C, the
  // text is K\wA, K\w\wB and K\w\w\wC joined without a separator.
  if (index == 0) {
    buffer = std::string(keys && keys[0] ? keys[0] : "") + "\\w";
    text = buffer;
  } else {
    buffer += "\\w";
    text += buffer;
  }
  if (literal) text += literal;
  std::free(literal);
}
