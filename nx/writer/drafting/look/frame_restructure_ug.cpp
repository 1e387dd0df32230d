/*
 * Copies a dimension or label and turns the frame drawn round its texts as loose lines into frame
 * markers held by texts and sub-texts. Both entry points build one Restructure on the copy; its
 * steps share the line positions, the separators with their used flags, and a template frame.
 * Control runs from box and line positions through text types and frame kind to the separator
 * rows, then over the texts in order, where a separator lying just before a sub-text becomes its
 * marker. Rows need the long separators found first, and marking needs rows, stripped texts and a
 * template.
 */
#include "nx/writer/drafting/look/frame_restructure_ug.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "math/vectors.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "nx/writer/services/write_settings.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

enum { type_value = 1, type_prefix = 4, type_suffix = 5 };
enum { graphics_frame = 4, form_line = 0 };

// Three type numbers count as prefix and three as suffix, though the retyping of a label writes
// just 4 and 5.
bool prefix_kind(int type) { return type == 4 || type == 6 || type == 9; }
bool suffix_kind(int type) { return type == 5 || type == 7 || type == 10; }
// Both bounds belong to the range: 150 and 165 pass, 149 and 166 do not.
bool gdt_char(int code) { return code >= 150 && code <= 165; }

// The axis of the first text: 'y' horizontal, 'x' vertical, 0 otherwise.
char axis_of(const DIMENSION2* dim) {
  // The first text decides for the whole dimension. Without a usable one, or at a slant such as
  // 0.5, the result is 0 and both entry points return 0 with a null copy.
  if (!dim || dim->ntext <= 0 || !dim->text || !dim->text[0]) return 0;
  const double a = dim->text[0]->params.base_angle;
  if (std::fabs(a) < 1e-5) return 'y';
  if (std::fabs(a - 1.570796) < 1e-5) return 'x';
  return 0;
}

int nchars(const Gco_dim2_stxt* s) { return s && s->string && s->string->gco_chars ? s->string->nchars : 0; }

// Gives the frame `count` graphics entries, all `value`.
bool set_entries(Gco_dim2_frame* f, int count, int value) {
  // The frame's fields change only after the reallocation has succeeded. The count carries meaning
  // as well as the value: the marking steps write one entry for a cell separator, two at a row end
  // and three at the frame end.
  if (!f) return false;
  int* list = static_cast<int*>(gco_realloc(f->graphics, sizeof(int) * static_cast<std::size_t>(count)));
  if (!list) return false;
  for (int i = 0; i < count; ++i) list[i] = value;
  f->graphics = list;
  f->ngraphics = count;
  return true;
}

// Removes sub-text k of the text, the later ones moving down.
void remove_stxt(Gco_char_block2* text, int k) {
  // Callers removing several sub-texts go from the highest index down, since the entries after k
  // shift by one. The array itself does not shrink; the lowered count drops the last slot.
  free_dimension2_stxt(&text->stxt[k]);
  for (int j = k; j + 1 < text->nstxt; ++j) text->stxt[j] = text->stxt[j + 1];
  --text->nstxt;
}

// Removes text t of the dimension, the later ones moving down.
void remove_text(DIMENSION2* dim, int t) {
  // Later texts change their index here, so stored indices such as first_value have to be looked
  // up again.
  free_dimension2_text(&dim->text[t]);
  for (int j = t; j + 1 < dim->ntext; ++j) dim->text[j] = dim->text[j + 1];
  --dim->ntext;
}

// Removes the spaces of sub-text k; true when it is left without
// characters.
bool strip_spaces(Gco_dim2_stxt* s) {
  // A sub-text without string or characters counts as empty, so callers remove it as well.
  if (!s || !s->string || !s->string->gco_chars) return true;
  // Compacts in place: kept never runs ahead of i, so no character is overwritten before it is
  // read. "A 1 " becomes "A1" with nchars 2.
  int kept = 0;
  for (int i = 0; i < s->string->nchars; ++i)
    if (s->string->gco_chars[i] != ' ') s->string->gco_chars[kept++] = s->string->gco_chars[i];
  s->string->nchars = kept;
  return kept == 0;
}

// A null text, or one without sub-texts, counts as blank too.
bool blank_text(const Gco_char_block2* text) {
  for (int k = 0; text && text->stxt && k < text->nstxt; ++k)
    for (int i = 0; i < nchars(text->stxt[k]); ++i)
      if (text->stxt[k]->string->gco_chars[i] != ' ') return false;
  return true;
}

// A separator once it has been put into a row. The list place leads to its flag in `used`, while
// the graphics index is what goes into a marker; the two need not agree, as the dimension holds
// other graphics too.
struct Sep_entry {
  int list;      // place in the separator list
  double along;  // position along the line
  int graphics;  // graphics index
};

// The working state of one restructuring.
struct Restructure {
  // Not owned: the destructor frees the template and leaves the copy to the caller.
  DIMENSION2* dim;  // the working copy
  char axis;
  bool debug = nx_write_debug();
  bool has_box = false;
  double box[4] = {0, 0, 0, 0};
  int all_first_text = -1, all_last_text = -1, all_first_stxt = -1, all_last_stxt = -1;
  std::vector<double> value_pos, before_pos, after_pos, lines;
  Frame_separators seps;
  // One flag per separator list entry, set when a sub-text has taken the separator or when it is a
  // side of a composite frame, so that it is not taken again.
  std::vector<bool> used;
  // The extremes start at opposite ends so that real values replace them. Left as they are,
  // max_sep - min_sep is -100000 and composite_lengths() gives false.
  double along_min = 100000, along_max = 0, min_sep = 100000, max_sep = 0;
  int sep1 = -1, sep2 = -1;
  double ref_pos = 0;
  std::vector<std::vector<Sep_entry>> rows;
  Gco_dim2_frame* templ = nullptr;
  // Both count up together as marking goes down the rows: the first is compared with the row a
  // text lies in, the second picks the entry of `rows`.
  int row_counter = 0, row_index = 0;

  Restructure(DIMENSION2* copy, char a) : dim(copy), axis(a) {}
  ~Restructure() { free_dimension2_frame(&templ); }
  // Two objects sharing one templ would free it twice, so copying is ruled out.
  Restructure(const Restructure&) = delete;
  Restructure& operator=(const Restructure&) = delete;

  Gco_char_block2* text(int t) const { return t >= 0 && t < dim->ntext ? dim->text[t] : nullptr; }
  bool composite_lengths() const { return max_sep - min_sep > 0.001; }
  int nlines() const { return static_cast<int>(lines.size()); }

  // The template: a copy of the frame with the single entry 0.
  void template_from(const Gco_dim2_frame* f) {
    // An earlier template is given up only when the new one is ready; after a null frame or a
    // failed copy it stays in place.
    if (!f) return;
    Gco_dim2_frame* made = preprocess_dim_frames(f);
    if (!made) return;
    if (!set_entries(made, 1, 0)) {
      free_dimension2_frame(&made);
      return;
    }
    free_dimension2_frame(&templ);
    templ = made;
  }
  Gco_dim2_frame* template_copy() const { return templ ? preprocess_dim_frames(templ) : nullptr; }
  // Replaces the frame by a copy of the template with `count` entries of
  // `value`.
  void put_marker(Gco_dim2_frame** at, int count, int value) const {
    // The old frame is freed last, so a failed copy leaves the existing marker untouched.
    Gco_dim2_frame* f = template_copy();
    if (!f) return;
    if (!set_entries(f, count, value)) {
      free_dimension2_frame(&f);
      return;
    }
    free_dimension2_frame(at);
    *at = f;
  }
  // A frame on the text or sub-text (a template copy when it has none)
  // given `count` entries of `value`.
  void ensure_marker(Gco_dim2_frame** at, int count, int value) const {
    // Unlike in put_marker(), a frame already there is kept and just has its entries rewritten.
    if (!*at) *at = template_copy();
    if (*at) set_entries(*at, count, value);
  }

  int first_framed_text() const {
    for (int t = 0; t < dim->ntext; ++t)
      if (text(t) && text(t)->frame) return t;
    return -1;
  }

  // 3. The frame box, and the texts inside it.
  void frame_box() {
    // A result of 0 means that lines were found. Without them the all_ members stay at -1, which
    // the retyping of a label and the choice of a dimension's last text test for.
    has_box = dim2_graphics_extent(dim, &box[0], &box[1], &box[2], &box[3], graphics_frame, form_line) == 0;
    if (!has_box) return;
    if (debug) log_debug("<DEBUG> - Frame min xy (%f %f), max xy (%f %f)\n", box[0], box[1], box[2], box[3]);
    std::vector<int> all;
    for (int t = 0; t < dim->ntext; ++t) all.push_back(t);
    int count = 0, any = 0;
    mark_text_items_in_frame(dim, nullptr, all.data(), static_cast<int>(all.size()), box[0], box[1], box[2], box[3],
                             &count, &any, &all_first_text, &all_last_text, &all_first_stxt, &all_last_stxt, "all");
    if (any && debug)
      log_debug("<DEBUG> - text within frames from text[%d], stxt[%d] to text[%d], stxt[%d]\n", all_first_text,
                all_first_stxt, all_last_text, all_last_stxt);
  }

  // 4. The text line positions.
  void text_positions() {
    int n = 0;
    collect_text_line_positions(dim, axis, &n, value_pos, "value");
    if (!value_pos.empty()) sort_doubles(value_pos.data(), n);
    if (debug) log_debug("<DEBUG> - No of different xy lines of value txt = %d\n", n);
    before_pos.clear();
    after_pos.clear();
    if (n > 0) {
      int b = 0, a = 0;
      collect_text_line_positions(dim, axis, &b, before_pos, "before");
      if (!before_pos.empty()) sort_doubles(before_pos.data(), b);
      collect_text_line_positions(dim, axis, &a, after_pos, "after");
      if (!after_pos.empty()) sort_doubles(after_pos.data(), a);
      if (debug) {
        log_debug("<DEBUG> - No of different xy lines of prefix txt = %d\n", b);
        log_debug("<DEBUG> - No of different xy lines of suffix txt = %d\n", a);
      }
    }
  }
  void value_positions() {
    // Repeated when value texts have been removed or retyped, because the frame kind of a label
    // rests on the number of these positions.
    int n = 0;
    collect_text_line_positions(dim, axis, &n, value_pos, "value");
    if (!value_pos.empty()) sort_doubles(value_pos.data(), n);
  }

  // 5. The frame lines and the separators.
  void frame_lines() {
    int nl = 0, ns = 0;
    // Must run before separator_rows(): separator_start() reads just the start point of a line and
    // relies on the ends having been put in order here.
    collect_frame_lines(dim, axis, lines, &nl, seps, &ns, &along_min, &along_max, &min_sep, &max_sep);
    used.assign(static_cast<std::size_t>(ns), false);
    if (!debug) return;
    log_debug("<DEBUG> - No of different xy frame lines = %d\n", nl);
    for (double p : lines) log_debug("%f, ", p);
    log_debug("\n");
    log_debug("<DEBUG> - x-min/max frame coords = %f, %f\n", along_min, along_max);
    log_debug("<DEBUG> - No of different separator frame lines = %d\n", ns);
    for (int i = 0; i < ns; ++i)
      log_debug("%d (len=%f),(pos=%f), ", seps.graphics[i], seps.lengths[i], seps.positions[i]);
    log_debug("\n");
    log_debug("<DEBUG> - min_sep_len = %f, max_sep_len = %f\n", min_sep, max_sep);
  }

  // 6. The spaces of a GDT text go when it holds more than one character.
  void strip_gdt_text(int t) {
    Gco_char_block2* tx = text(t);
    if (!tx || !tx->stxt) return;
    int total = 0;
    for (int k = 0; k < tx->nstxt; ++k) total += nchars(tx->stxt[k]);
    if (debug) log_debug("<DEBUG> - No. of chars in gdt text[%d] = %d\n", t, total);
    // A text of one character keeps it, even a space. With two or more the spaces go, and
    // sub-texts left empty are removed from the last to the first.
    if (total <= 1) return;
    for (int k = tx->nstxt - 1; k >= 0; --k) {
      if (!strip_spaces(tx->stxt[k])) continue;
      if (debug) {
        log_debug("<DEBUG> - no chars now in text[%d], stxt[%d]\n", t, k);
        log_debug("<DEBUG> - freeing text[%d], stxt[%d]\n", t, k);
      }
      remove_stxt(tx, k);
    }
    int left = 0;
    for (int k = 0; k < tx->nstxt; ++k) left += nchars(tx->stxt[k]);
    if (left > 1) log_warning("Warning - No. of chars in gdt text[%d] after space removal = %d\n", t, left);
  }

  // 7. The first separator, on the frame's leading edge; false (warned
  // of) when there is none.
  bool first_separator() {
    // Where lengths differ, just a full-height separator may open the frame. With along_min 10 and
    // lengths 8 and 16, a line of 8 at position 10 is passed over and one of 16 there is taken.
    const bool differ = composite_lengths();
    for (std::size_t i = 0; i < seps.positions.size(); ++i) {
      if (std::fabs(seps.positions[i] - along_min) >= 0.001) continue;
      if (differ && std::fabs(seps.lengths[i] - max_sep) > 0.001) {
        if (debug) log_debug("<DEBUG> - Warning - 1st separator is not max height - continue\n");
        continue;
      }
      sep1 = static_cast<int>(i);
      return true;
    }
    log_warning("Warning - unable to determine 1st frame separator\n");
    return false;
  }

  // 8. The second separator of a composite frame.
  void second_separator(bool composite) {
    sep2 = -1;
    ref_pos = 0;
    // Needs sep1 from first_separator(). The first other separator as long as sep1 is taken,
    // wherever it stands, and flagging both keeps them out of the rows. Without a match sep2 stays
    // -1 and there is no reference position.
    if (composite) {
      for (std::size_t i = 0; i < seps.lengths.size(); ++i) {
        if (static_cast<int>(i) == sep1) continue;
        if (std::fabs(seps.lengths[i] - seps.lengths[sep1]) <= 0.001) {
          sep2 = static_cast<int>(i);
          if (debug) log_debug("<DEBUG> - 2nd composite frame separator graphics[%d]\n", seps.graphics[i]);
          break;
        }
      }
      if (sep2 >= 0) {
        used[sep1] = used[sep2] = true;
        ref_pos = seps.positions[sep1];
      }
    }
    if (debug) {
      log_debug("<DEBUG> - sep1 = %d, sep2 = %d\n", sep1, sep2);
      log_debug("<DEBUG> - sep1_pos = %f, sep2_pos = %f\n", sep2 >= 0 ? seps.positions[sep1] : 0.0,
                sep2 >= 0 ? seps.positions[sep2] : 0.0);
    }
  }

  double separator_start(int i) const {
    const Gco_dim_graphics* g = dim->graphics[seps.graphics[i]];
    const Gco_line2d& l = g->dim_graphics.dim_line;
    return axis == 'x' ? l.start.x : l.start.y;
  }

  // 9. The separator rows: each by the line it starts on.  Only a
  // composite frame's two long separators give a reference position: the
  // separators standing there are its own sides.  Without them nothing is
  // left out, wherever the frame's leading edge lies.
  void separator_rows() {
    const int n = nlines();
    const bool reference = sep2 >= 0;
    rows.assign(static_cast<std::size_t>(std::max(0, n - 1)), {});
    for (std::size_t i = 0; i < seps.positions.size(); ++i) {
      if (used[i]) continue;
      if (reference && std::fabs(seps.positions[i] - ref_pos) < 1e-4) {
        if (debug) log_debug("<DEBUG> - skipping sep %d\n", static_cast<int>(i));
        continue;
      }
      const double start = separator_start(static_cast<int>(i));
      for (int r = 0; r + 1 < n; ++r)
        if (std::fabs(start - lines[n - 2 - r]) < 0.001) {
          rows[r].push_back({static_cast<int>(i), seps.positions[i], seps.graphics[i]});
          break;
        }
    }
    for (auto& row : rows) {
      std::stable_sort(row.begin(), row.end(),
                       [](const Sep_entry& a, const Sep_entry& b) { return a.along < b.along; });
      // The tolerance is wider than above: an entry 1e-4 to 0.001 from the reference stays listed
      // in its row, but its flag keeps it from being taken for a sub-text or for the frame end.
      for (const Sep_entry& e : row)
        if (reference && std::fabs(e.along - ref_pos) < 0.001) used[e.list] = true;
    }
    list_rows();
  }
  void list_rows() const {
    if (!debug) return;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      log_debug("<DEBUG> - sep row %d (%d items)\n", static_cast<int>(r), static_cast<int>(rows[r].size()));
      for (const Sep_entry& e : rows[r]) log_debug("%d (%f), ", e.graphics, e.along);
      log_debug("\n");
    }
  }

  // The frame row whose two line positions enclose the across-line
  // position strictly; -1 for none.
  int frame_row_of(double across) const {
    const int n = nlines();
    for (int r = 0; r + 1 < n; ++r)
      if (lines[n - 2 - r] < across && across < lines[n - 1 - r]) return r;
    return -1;
  }

  // 10. The markers of sub-text k of text t.  `first_of_text`: the first
  // sub-text marked of its text; `breaks`: row breaks are looked for;
  // `previous`: the text marked before this one in the range (or -1).
  void mark_stxt(int t, int k, bool first_of_text, bool breaks, int previous, bool label) {
    Gco_char_block2* tx = text(t);
    Gco_dim2_stxt* s = tx->stxt[k];
    if (!s) return;
    // The width is estimated from the number of characters, spaces included, so spaces have to be
    // stripped before marking.
    const double width = nchars(s) * s->params.width;
    const double across = axis == 'x' ? s->origin.x : s->origin.y;
    const double along = axis == 'x' ? s->origin.y : s->origin.x;
    if (debug) {
      log_debug(label ? "<DEBUG> - txt[%d], stxt[%d], width = %f\n" : "<DEBUG> - txt[%d], stxt[%d], new width = %f\n",
                t, k, width);
      log_debug("<DEBUG> - text[%d], stxt[%d], xpos=%f, ypos=%f\n", t, k, s->origin.x, s->origin.y);
    }
    bool new_row = false;
    if (breaks) {
      const int row = frame_row_of(across);
      // One pass per row between the last position and this one, so a text two rows further down
      // passes twice. The limit on i ends the loop when the row is -1 or lies before row_counter,
      // which counting up cannot reach.
      for (int i = 0; row != row_counter && i < nlines(); ++i) {
        if (first_of_text) {
          // The break falls between two texts, so the marker goes on the earlier one. Its value is
          // the last separator of the row that ends, read before row_index moves on, or -1 when
          // that row has none.
          if (Gco_char_block2* prev = text(previous)) {
            if (!prev->frame && debug) log_debug("<DEBUG> - No frame on text[%d]\n", previous);
            const bool have = row_index >= 0 && row_index < static_cast<int>(rows.size()) && !rows[row_index].empty();
            ensure_marker(&prev->frame, 2, have ? rows[row_index].back().graphics : -1);
            if (debug) log_debug("<DEBUG> - new frame row after text[%d]\n", previous);
          }
        } else {
          ensure_marker(&s->frame, 1, sep1);
          if (debug) {
            log_debug("<DEBUG> - new frame row after text[%d], stxt[%d]\n", t, k);
            log_debug("<DEBUG> - inserting sep into txt[%d], stxt[%d]\n", t, k);
          }
        }
        ++row_counter;
        ++row_index;
        new_row = true;
      }
    }
    if (row_index < 0 || row_index >= static_cast<int>(rows.size())) return;
    for (const Sep_entry& e : rows[row_index]) {
      // A separator matches when it lies at the sub-text's origin or up to one width before it.
      // For an origin at 50 and 4 characters of width 3, positions 38 to 50 match: 45 gives 5,
      // while 36 gives 14 and is passed over.
      const double before = along - e.along;
      if (used[e.list] || before < 0 || before > width) continue;
      used[e.list] = true;
      // At a new row the marker on the text before already stands for this edge, so the separator
      // is used up without a second marker.
      if (first_of_text && new_row) break;
      if (label || !s->frame) {
        put_marker(&s->frame, 1, e.graphics);
        if (debug) log_debug("<DEBUG> - inserting sep into txt[%d], stxt[%d]\n", t, k);
      }
      // Once a separator has matched, the text's own frame goes. That matters to complete(), which
      // puts its end marker only on a text without a frame.
      if (tx->frame) {
        if (debug) log_debug("<DEBUG> - freeing text[%d]->frame\n", t);
        free_dimension2_frame(&tx->frame);
      }
      break;
    }
  }

  // 11. The frame ends after the text when nothing else closes it.
  void complete(int t) {
    Gco_char_block2* tx = text(t);
    if (!tx || tx->frame) return;
    if (debug) log_debug("<DEBUG> - Frame has not been completed\n");
    list_rows();
    int graphics = -1;
    // Searches from the last row back and, within a row, from the far end back. If row 1 is used
    // up and row 0 still has a free separator, that one is taken; if none is free, the marker
    // holds -1.
    for (int r = static_cast<int>(rows.size()) - 1; r >= 0 && graphics < 0; --r)
      for (int i = static_cast<int>(rows[r].size()) - 1; i >= 0; --i)
        if (!used[rows[r][i].list]) {
          graphics = rows[r][i].graphics;
          break;
        }
    put_marker(&tx->frame, 3, graphics);
  }

  // 12. One font over the framed texts.
  void frame_font(int font) {
    // Without this environment variable the fonts stay as they are.
    if (!os_getenv("VX_SET_FRAME_FONT_TO_DEF")) return;
    int first = -1, last = -1;
    for (int t = 0; t < dim->ntext; ++t) {
      const Gco_char_block2* tx = text(t);
      if (!tx) continue;
      bool framed = tx->frame != nullptr;
      for (int k = 0; !framed && tx->stxt && k < tx->nstxt; ++k) framed = tx->stxt[k] && tx->stxt[k]->frame;
      if (!framed) continue;
      if (first < 0) first = t;
      last = t;
    }
    // The whole stretch from the first to the last framed text gets the font, unframed texts
    // between them included. With no framed text, first is -1 and the loop does not start.
    for (int t = first; t >= 0 && t <= last; ++t)
      for (int k = 0; text(t)->stxt && k < text(t)->nstxt; ++k)
        if (text(t)->stxt[k]) text(t)->stxt[k]->params.font_id = font;
  }

  int font_of(int t) const {
    const Gco_char_block2* tx = text(t);
    // Font 1 serves for a missing text or sub-text as well as for a font id of -1.
    const int f = tx && tx->nstxt > 0 && tx->stxt && tx->stxt[0] ? tx->stxt[0]->params.font_id : 1;
    return f == -1 ? 1 : f;
  }

  // The composite frame's first text: its first sub-text opens the frame
  // and the second separator closes its cell.
  void composite_start(int t, int k) {
    Gco_char_block2* tx = text(t);
    if (!tx || !tx->frame || k < 0 || k >= tx->nstxt || !tx->stxt[k]) return;
    // The sub-text gets a copy and not the text's own frame, because the two are changed and freed
    // separately.
    if (Gco_dim2_frame* f = preprocess_dim_frames(tx->frame)) {
      if (set_entries(f, 1, sep1)) {
        free_dimension2_frame(&tx->stxt[k]->frame);
        tx->stxt[k]->frame = f;
      } else {
        free_dimension2_frame(&f);
      }
    }
    // The text keeps its own frame, now holding the graphics index of the second separator, or -1
    // when none was found.
    set_entries(tx->frame, 1, sep2 >= 0 ? seps.graphics[sep2] : -1);
    if (debug) log_debug("<DEBUG> - inserting sep into txt[%d]          \n", t);
  }

  // Steps 7 to 9; false when there is no first separator.
  bool separators(bool composite) {
    // The order is fixed: the second separator is compared with the first, and the rows leave out
    // what the second step has flagged.
    if (!first_separator()) return false;
    second_separator(composite);
    separator_rows();
    return true;
  }
};

// The copy handed out at once; null when it cannot be made.
DIMENSION2* working_copy(const DIMENSION2* dim, DIMENSION2** copy) {
  // copy_dimension2 takes the address of a non-const pointer, hence the cast and the local
  // variable. As *copy is filled here, the caller also receives the copy when a later step fails.
  DIMENSION2* source = const_cast<DIMENSION2*>(dim);
  *copy = copy_dimension2(&source);
  return *copy;
}

void list_positions(const char* title, const std::vector<double>& positions) {
  log_debug("%s", title);
  for (double p : positions) log_debug("%f, ", p);
  log_debug("\n");
}

// The prefix or the suffix texts, with the place where their part inside the box begins and ends.
// While first_text is -1 there is no such range, and stripping and marking leave the group out.
struct Group {
  std::vector<int> texts;
  int framed = 0, any = 0;
  int first_text = -1, last_text = -1, first_stxt = -1, last_stxt = -1;
};

void mark_group(Restructure& r, Group& g, const char* label) {
  // The template goes along, so it has to be chosen before the groups are marked.
  mark_text_items_in_frame(r.dim, r.templ, g.texts.data(), static_cast<int>(g.texts.size()), r.box[0], r.box[1],
                           r.box[2], r.box[3], &g.framed, &g.any, &g.first_text, &g.last_text, &g.first_stxt,
                           &g.last_stxt, label);
}

// The spaces of the group's framed sub-texts go; sub-texts left empty are
// removed.  The range runs from the group's first (text, sub-text) inside
// the box to its last.
void strip_group(Restructure& r, const Group& g, bool (*kind)(int)) {
  if (g.framed <= 0 || g.first_text < 0) return;
  for (int t = g.last_text; t >= g.first_text; --t) {
    Gco_char_block2* tx = r.text(t);
    // Texts of other kinds can lie between the first and the last index; they keep their spaces,
    // as do texts without a frame.
    if (!tx || !tx->frame || !kind(tx->text_type) || !tx->stxt) continue;
    // For a range from text 2, sub-text 1 to text 4, sub-text 0, text 4 gives sub-text 0, text 3
    // all of its own and text 2 those from 1 on. Both loops run downward so that a removal does
    // not shift what is still to come.
    const int from = t == g.first_text ? g.first_stxt : 0;
    const int to = t == g.last_text ? std::min(g.last_stxt, tx->nstxt - 1) : tx->nstxt - 1;
    for (int k = to; k >= from; --k) {
      if (!strip_spaces(tx->stxt[k])) continue;
      if (r.debug) log_debug("<DEBUG> - removing text[%d]->stxt[%d] - no chars\n", t, k);
      remove_stxt(tx, k);
    }
  }
}

void no_template_warning() { log_warning("Warning - no text frame to restructure the frames from\n"); }

}  // namespace

// Works on a dimension whose texts already carry their types. The result is 0 when done or when
// there is nothing to do, and FRAME_RESTRUCTURE_FAILED when the copy, the first separator or a
// template cannot be had. Kind and row count are stored before the separators are looked for, so
// they are set on the last two failures as well.
int fit_dim_text_in_frames_ug(const DIMENSION2* dim, DIMENSION2** copy, int* frame_kind, int* frame_lines,
                              int nframe_lines) {
  (void)nframe_lines;
  if (copy) *copy = nullptr;
  if (frame_kind) *frame_kind = 0;
  if (frame_lines) *frame_lines = 0;
  const char axis = axis_of(dim);
  if (!axis || !copy) return 0;
  DIMENSION2* c = working_copy(dim, copy);
  if (!c) return FRAME_RESTRUCTURE_FAILED;
  Restructure r(c, axis);
  r.frame_box();

  // B1. What the texts are.
  std::vector<int> gdt;
  int first_value = -1, last_value = -1, others = 0;
  Group prefix, suffix;
  std::vector<int> values;
  for (int t = 0; t < c->ntext; ++t) {
    const Gco_char_block2* tx = r.text(t);
    if (!tx) continue;
    // A text is listed once per GDT character: two in text 2 and one in text 5 give 2, 2, 5.
    for (int k = 0; tx->stxt && k < tx->nstxt; ++k)
      for (int i = 0; i < nchars(tx->stxt[k]); ++i)
        if (gdt_char(tx->stxt[k]->string->gco_chars[i])) gdt.push_back(t);
    if (tx->text_type == type_value) {
      if (first_value < 0) first_value = t;
      last_value = t;
      values.push_back(t);
    } else if (prefix_kind(tx->text_type)) {
      prefix.texts.push_back(t);
      if (tx->frame) ++prefix.framed;
    } else if (suffix_kind(tx->text_type)) {
      suffix.texts.push_back(t);
      if (tx->frame) ++suffix.framed;
    } else {
      ++others;
    }
  }
  const int first_framed = r.first_framed_text();
  if (r.debug) {
    log_debug("<DEBUG> - No. of GDT type chars = %d at pos ", static_cast<int>(gdt.size()));
    for (int t : gdt) log_debug("%d, ", t);
    log_debug("\n");
    log_debug("<DEBUG> - 1st text value at pos %d\n", first_value);
    log_debug("<DEBUG> - Last text value at pos %d\n", last_value);
    log_debug("<DEBUG> - 1st text with frame at pos %d\n", first_framed);
    log_debug("<DEBUG> - No. of main text types = %d, prefix types = %d, suffix types = %d\n",
              static_cast<int>(values.size()), static_cast<int>(prefix.texts.size()),
              static_cast<int>(suffix.texts.size()));
    if (others) log_debug("<DEBUG> - No. of other txt types = %d\n", others);
  }
  // B2.
  if (first_framed >= 0) r.template_from(r.text(first_framed)->frame);
  // A4, A5.
  r.text_positions();
  r.frame_lines();
  // B3. Prefix and suffix texts against the box.
  mark_group(r, prefix, "prefix");
  mark_group(r, suffix, "suffix");
  if (r.debug) {
    log_debug("<DEBUG> - nsuff_frame = %d, frame start at text[%d], stxt[%d]\n", suffix.framed, suffix.first_text,
              suffix.first_stxt);
    log_debug("<DEBUG> -                   frame ends  at text[%d], stxt[%d]\n", suffix.last_text, suffix.last_stxt);
    log_debug("<DEBUG> - npref_frame = %d, frame start at text[%d], stxt[%d]\n", prefix.framed, prefix.first_text,
              prefix.first_stxt);
    log_debug("<DEBUG> -                   frame ends  at text[%d], stxt[%d]\n", prefix.last_text, prefix.last_stxt);
  }
  if (!prefix.any && !suffix.any) log_error("Error - unable to resolve frames into either prefix or suffix text\n");
  if (r.debug) {
    for (int t : gdt) {
      const bool in_prefix = prefix.first_text >= 0 && t >= prefix.first_text && t <= prefix.last_text;
      const bool in_suffix = suffix.first_text >= 0 && t >= suffix.first_text && t <= suffix.last_text;
      log_debug("%d %s", t, in_prefix ? "(Prefix)\n" : in_suffix ? "(Suffix)\n" : "(Main)\n");
    }
    log_debug("nfrm_pos = %d, ntxt_pos = %d\n", r.nlines(), static_cast<int>(r.value_pos.size()));
  }
  if (prefix.framed > 0 || suffix.framed > 0) log_info("INFO - prefix/suffix text within frame\n");
  // B4. The frame kind by the separators.
  const bool composite = r.composite_lengths();
  const int kind = composite ? FRAME_KIND_COMPOSITE : FRAME_KIND_SINGLE;
  // A single frame has one row fewer than line positions: four lines enclose three rows. A
  // composite frame counts as two rows whatever its lines.
  const int nrows = composite ? 2 : r.nlines() - 1;
  if (r.debug) {
    if (composite)
      log_debug("<DEBUG> -  Frame is type 'composite'\n<DEBUG> - checking gdt nstxt\n");
    else
      log_debug("<DEBUG> -  Frame is type 'single' with %d lines\n", nrows);
  }
  if (frame_kind) *frame_kind = kind;
  if (frame_lines) *frame_lines = nrows;
  // B5.
  if (composite) {
    // The list is in ascending order, so equal entries are neighbours and unique() is enough: 2,
    // 2, 5 becomes 2, 5.
    std::vector<int> once = gdt;
    once.erase(std::unique(once.begin(), once.end()), once.end());
    for (int t : once) r.strip_gdt_text(t);
  }
  // B6.
  if (!r.separators(composite)) return FRAME_RESTRUCTURE_FAILED;
  // B7.
  strip_group(r, prefix, prefix_kind);
  strip_group(r, suffix, suffix_kind);
  // B8.
  if (!r.templ) {
    const int t = r.first_framed_text();
    if (t >= 0) r.template_from(r.text(t)->frame);
  }
  // Markers are copies of the template, so marking cannot go on without one.
  if (!r.templ) {
    no_template_warning();
    return FRAME_RESTRUCTURE_FAILED;
  }
  // B9. Marking, range by range.
  const Group* range = nullptr;  // the group whose range was set last
  // range_first begins at 0, so with no framed group the marking starts at the first text.
  int range_first = 0, range_first_stxt = 0, previous = -1;
  for (int t = 0; t < c->ntext; ++t) {
    Gco_char_block2* tx = r.text(t);
    if (!tx) continue;
    const Group* group = prefix_kind(tx->text_type) ? &prefix : suffix_kind(tx->text_type) ? &suffix : nullptr;
    if (group) {
      // Prefix and suffix texts outside their framed range are passed over; texts of other types
      // are marked wherever they stand.
      if (group->framed <= 0 || group->first_text < 0 || t < group->first_text || t > group->last_text) continue;
      if (t == group->first_text) {
        range = group;
        range_first = t;
        range_first_stxt = std::max(0, group->first_stxt);
      }
    }
    int from = 0;
    if (t == range_first) {
      from = range_first_stxt;
      // A new range starts at the top row with no text before it, so no row end is put on a text
      // of an earlier range.
      r.row_counter = r.row_index = 0;
      previous = -1;
      if (tx->frame) {
        if (r.debug) log_debug("<DEBUG> - a frame at 1st frame val - OK\n");
      } else {
        log_warning("Warning - need a frame at 1st frame val\n");
        const int f = r.first_framed_text();
        tx->frame = f >= 0 ? preprocess_dim_frames(r.text(f)->frame) : r.template_copy();
      }
      // composite_start() has dealt with this text, so the cell search is skipped; the next text
      // still needs it as `previous` for a row end.
      if (composite) {
        r.composite_start(t, from);
        previous = t;
        continue;
      }
    }
    // Row breaks are looked for at each sub-text, since sub-texts of one text can lie in different
    // rows.
    for (int k = from; tx->stxt && k < tx->nstxt; ++k) r.mark_stxt(t, k, k == from, true, previous, false);
    previous = t;
  }
  // B10.
  int last = range ? range->last_text : r.all_last_text;
  if (last < 0) last = c->ntext - 1;
  r.complete(last);
  // B11.
  int font = 0;
  if (first_value >= 0) {
    font = r.font_of(first_value);
    if (r.debug) log_debug("<DEBUG> - Font id at 1st dim text val (%d) is %d\n", first_value, font);
  } else {
    font = r.font_of(0);
    if (r.debug) log_debug("<DEBUG> - Font id set to text[0] font id (%d)\n", font);
  }
  r.frame_font(font);
  return 0;
}

// The label counterpart assigns the text types itself and derives the kind from the number of
// frame and text lines, not from separator lengths. Marking covers the value texts alone. When the
// line counts cannot be made to fit, kind and row count stay 0.
int fit_label_text_in_frames_ug(const DIMENSION2* dim, DIMENSION2** copy, int* frame_kind, int* frame_lines,
                                int nframe_lines) {
  (void)nframe_lines;
  if (copy) *copy = nullptr;
  if (frame_kind) *frame_kind = 0;
  if (frame_lines) *frame_lines = 0;
  const char axis = axis_of(dim);
  if (!axis || !copy) return 0;
  DIMENSION2* c = working_copy(dim, copy);
  if (!c) return FRAME_RESTRUCTURE_FAILED;
  Restructure r(c, axis);
  r.frame_box();
  // C1. Texts typed by where the frame box lies.
  if (r.all_first_text >= 0) {
    // With the box holding texts 1 to 3 of five, text 0 becomes a prefix, 1 to 3 values and 4 a
    // suffix.
    for (int t = 0; t < c->ntext; ++t)
      if (Gco_char_block2* tx = r.text(t))
        tx->text_type = t < r.all_first_text ? type_prefix : t <= r.all_last_text ? type_value : type_suffix;
  }
  // C2. The template from the label passed in.
  for (int t = 0; t < dim->ntext; ++t)
    if (dim->text[t] && dim->text[t]->frame) {
      // The first framed text serves for now; the frame of a value text, if there is one, replaces
      // it further down.
      r.template_from(dim->text[t]->frame);
      break;
    }
  // C3. GDT characters; their texts are value texts.
  std::vector<int> gdt;
  auto find_gdt = [&]() {
    // Filled from scratch, because the indices change when texts are removed.
    gdt.clear();
    for (int t = 0; t < c->ntext; ++t) {
      const Gco_char_block2* tx = r.text(t);
      for (int k = 0; tx && tx->stxt && k < tx->nstxt; ++k)
        for (int i = 0; i < nchars(tx->stxt[k]); ++i)
          if (gdt_char(tx->stxt[k]->string->gco_chars[i])) gdt.push_back(t);
    }
  };
  find_gdt();
  auto first_of = [&](bool (*test)(const Gco_char_block2*), bool last) {
    int found = -1;
    for (int t = 0; t < c->ntext; ++t)
      if (r.text(t) && test(r.text(t))) {
        found = t;
        if (!last) break;
      }
    return found;
  };
  auto is_value = [](const Gco_char_block2* tx) { return tx->text_type == type_value; };
  auto is_prefix = [](const Gco_char_block2* tx) { return prefix_kind(tx->text_type); };
  auto framed_value = [](const Gco_char_block2* tx) { return tx->text_type == type_value && tx->frame != nullptr; };
  // The later steps start from the first value text, so one is made here: the last prefix text, or
  // text 0 when there is no prefix.
  if (first_of(is_value, false) < 0) {
    int t = first_of(is_prefix, true);
    if (t < 0) t = 0;
    if (r.text(t)) {
      r.text(t)->text_type = type_value;
      if (r.debug) log_debug("<DEBUG> - No VALUE text initially, setting text[%d] to DIM2_TEXT_VALUE\n", t);
    }
  }
  // Done before the groups are counted, so that a retyped text is not listed as prefix or suffix.
  for (int t : gdt)
    if (r.text(t)->text_type != type_value) {
      if (r.debug)
        log_debug("<DEBUG> - changing dim->text[%d] from type '%d' to '%d'\n", t, r.text(t)->text_type, type_value);
      r.text(t)->text_type = type_value;
    }
  // C4. What the texts are now.
  int first_value = first_of(is_value, false), last_value = first_of(is_value, true);
  int first_framed_value = first_of(framed_value, false);
  Group prefix, suffix;
  int others = 0;
  for (int t = 0; t < c->ntext; ++t) {
    const Gco_char_block2* tx = r.text(t);
    if (!tx || tx->text_type == type_value) continue;
    if (prefix_kind(tx->text_type)) {
      prefix.texts.push_back(t);
      if (tx->frame) ++prefix.framed;
    } else if (suffix_kind(tx->text_type)) {
      suffix.texts.push_back(t);
      if (tx->frame) ++suffix.framed;
    } else {
      ++others;
    }
  }
  if (r.debug) {
    log_debug("<DEBUG> - No. of GDT type chars = %d ", static_cast<int>(gdt.size()));
    log_debug("at pos ");
    for (int t : gdt) log_debug("%d, ", t);
    log_debug("\n");
    log_debug("<DEBUG> - 1st text value at pos %d\n", first_value);
    log_debug("<DEBUG> - Last text value at pos %d\n", last_value);
    log_debug("<DEBUG> - 1st text value with frame at pos %d\n", first_framed_value);
    log_debug("<DEBUG> - No. of prefix types = %d suffix types = %d\n", static_cast<int>(prefix.texts.size()),
              static_cast<int>(suffix.texts.size()));
    log_debug("<DEBUG> - No. of other txt types = %d\n", others);
  }
  if (first_framed_value >= 0) r.template_from(r.text(first_framed_value)->frame);
  auto assume_gdt = [&]() {
    // After this the list holds at least one index. A label without GDT characters thus also meets
    // the size test of 1 below, and its first framed value text may be moved to the front.
    if (!gdt.empty()) return;
    gdt.push_back(first_framed_value >= 0 ? first_framed_value : first_value >= 0 ? first_value : 0);
  };
  assume_gdt();
  // C5.
  r.text_positions();
  r.frame_lines();
  if (prefix.framed > 0) mark_group(r, prefix, "prefix");
  if (suffix.framed > 0) mark_group(r, suffix, "suffix");
  // C6. Empty value texts.
  auto remove_empty_values = [&]() {
    bool removed = false;
    for (int t = c->ntext - 1; t >= 0; --t) {
      const Gco_char_block2* tx = r.text(t);
      if (!tx || tx->text_type != type_value || !blank_text(tx)) continue;
      if (r.debug) log_debug("<DEBUG> - removing text[%d]\n", t);
      remove_text(c, t);
      removed = true;
    }
    if (removed) {
      // Removal shifts indices and may take text lines away, so what was derived from the value
      // texts is worked out again.
      r.value_positions();
      find_gdt();
      first_value = first_of(is_value, false);
      last_value = first_of(is_value, true);
      first_framed_value = first_of(framed_value, false);
      assume_gdt();
    }
    return removed;
  };
  if (gdt.size() == 1 && r.composite_lengths() && r.nlines() > 2 && gdt[0] != first_value) remove_empty_values();
  // C7. One GDT text goes first among the value texts.
  if (gdt.size() == 1 && first_value >= 0 && gdt[0] > first_value && gdt[0] < c->ntext) {
    const int g = gdt[0];
    if (r.debug) log_debug("<DEBUG> - moving gdt char at text[%d] to text[%d]\n", g, first_value);
    // Rotates the pointers: with first value 1 and GDT text 3, the order 0 1 2 3 becomes 0 3 1 2.
    // first_value stays right, as the moved text is a value text too, but last_value and
    // first_framed_value have to be sought again.
    Gco_char_block2* moved = c->text[g];
    for (int j = g; j > first_value; --j) c->text[j] = c->text[j - 1];
    c->text[first_value] = moved;
    gdt[0] = first_value;
    if (!moved->frame) {
      if (!r.templ && dim->ntext > 0 && dim->text[0] && dim->text[0]->frame) r.template_from(dim->text[0]->frame);
      moved->frame = r.template_copy();
    }
    last_value = first_of(is_value, true);
    first_framed_value = first_of(framed_value, false);
  }
  // C8.
  if (prefix.framed > 0 || suffix.framed > 0)
    log_warning("Warning - prefix/suffix text within frame - need to re-assign text type\n");
  // C9. The frame kind by the lines of frame and text.
  int kind = 0, nrows = 0;
  auto fits = [&]() {
    // Three frame lines with two text lines give a single frame of two rows, three with three a
    // composite one of two rows. Three with four fits neither.
    const int n = r.nlines(), v = static_cast<int>(r.value_pos.size());
    if (n == v + 1) {
      kind = FRAME_KIND_SINGLE;
      nrows = v;
    } else if (n == 3 && v == 3) {
      kind = FRAME_KIND_COMPOSITE;
      nrows = 2;
    } else {
      return false;
    }
    return true;
  };
  if (!fits()) {
    const int n = r.nlines();
    auto outside = [&](const Gco_char_block2* tx) {
      // The lines are sorted, so front and back are the outer edges. A text exactly on an edge is
      // outside, and so is one without a first sub-text to measure.
      if (n == 0 || tx->nstxt <= 0 || !tx->stxt || !tx->stxt[0]) return true;
      const double a = axis == 'x' ? tx->stxt[0]->origin.x : tx->stxt[0]->origin.y;
      return a <= r.lines.front() || a >= r.lines.back();
    };
    // Decides the side for the retyping below: with first_inside 2, outside value texts 0 and 1
    // become prefixes and 4 a suffix. If none lies inside, the outside ones turn into prefixes.
    int first_inside = -1;
    for (int t = 0; t < c->ntext && first_inside < 0; ++t)
      if (r.text(t) && r.text(t)->text_type == type_value && !outside(r.text(t))) first_inside = t;
    bool changed = false;
    for (int t = 0; t < c->ntext; ++t) {
      Gco_char_block2* tx = r.text(t);
      if (!tx || tx->text_type != type_value || !outside(tx)) continue;
      tx->text_type = first_inside < 0 || t < first_inside ? type_prefix : type_suffix;
      changed = true;
    }
    bool fitted = false;
    if (changed) {
      r.value_positions();
      if (r.debug) list_positions("<DEBUG> -  text pos = ", r.value_pos);
      first_value = first_of(is_value, false);
      last_value = first_of(is_value, true);
      fitted = fits();
      // The line position of the first value text is dropped after the fit and not before it: two
      // positions left against three lines would read as a single frame.
      if (fitted && kind == FRAME_KIND_COMPOSITE && first_value >= 0) {
        const Gco_dim2_stxt* s = r.text(first_value)->stxt ? r.text(first_value)->stxt[0] : nullptr;
        const double a = s ? (axis == 'x' ? s->origin.x : s->origin.y) : 0;
        for (std::size_t i = 0; s && i < r.value_pos.size(); ++i)
          if (std::fabs(r.value_pos[i] - a) < 0.001) {
            r.value_pos.erase(r.value_pos.begin() + static_cast<long>(i));
            break;
          }
        if (r.debug) list_positions("<DEBUG> -  new text pos = ", r.value_pos);
      }
    }
    // Another try without blank value texts, whose line positions may be the surplus.
    if (!fitted) {
      remove_empty_values();
      fitted = fits();
    }
    if (!fitted) {
      log_warning("Warning - num frame lines vs num lines of text inconsistent\n");
      if (r.debug) {
        list_positions("<DEBUG> -  text pos = ", r.value_pos);
        list_positions("<DEBUG> -  frame pos = ", r.lines);
      }
      return FRAME_RESTRUCTURE_FAILED;
    }
  }
  first_value = first_of(is_value, false);
  last_value = first_of(is_value, true);
  if (frame_kind) *frame_kind = kind;
  if (frame_lines) *frame_lines = nrows;
  const bool composite = kind == FRAME_KIND_COMPOSITE;
  // C10.
  if (composite && !gdt.empty()) r.strip_gdt_text(gdt[0]);
  if (!composite && r.composite_lengths() && r.debug)
    log_debug("Warning - more than one length of separator, and non composite\n");
  // C11.
  if (!r.separators(composite)) return FRAME_RESTRUCTURE_FAILED;
  first_framed_value = first_of(framed_value, false);
  if (r.debug) {
    int last_framed_value = -1;
    for (int t = 0; t < c->ntext; ++t)
      if (r.text(t) && r.text(t)->text_type == type_value && r.text(t)->frame) last_framed_value = t;
    log_debug("<DEBUG> - Frames start in text[%d] and end in text[%d]\n", first_framed_value, last_framed_value);
    log_debug("<DEBUG> - val1 = %d, val2 = %d\n", first_value, last_value);
  }
  if (!r.templ && first_framed_value >= 0) r.template_from(r.text(first_framed_value)->frame);
  if (!r.templ) {
    no_template_warning();
    return FRAME_RESTRUCTURE_FAILED;
  }
  // C12. Marking over the value texts.
  int previous = -1;
  for (int t = 0; t < c->ntext; ++t) {
    Gco_char_block2* tx = r.text(t);
    if (!tx || tx->text_type != type_value) continue;
    if (t == first_value) {
      if (tx->frame) {
        if (r.debug) log_debug("<DEBUG> - a frame at 1st text val - OK\n");
      } else {
        log_warning("Warning - need a frame at 1st text val\n");
        tx->frame = r.template_copy();
      }
      if (composite) {
        r.composite_start(t, 0);
        previous = t;
        continue;
      }
    }
    // Row breaks are looked for at the first sub-text alone, and not in the first value text,
    // which has none before it. The final true lets a separator replace a frame the sub-text
    // already has.
    for (int k = 0; tx->stxt && k < tx->nstxt; ++k)
      r.mark_stxt(t, k, k == 0, k == 0 && t != first_value, previous, true);
    previous = t;
  }
  // C13, C14.
  if (last_value >= 0) r.complete(last_value);
  // A label takes the font of text 0, where a dimension prefers that of its first value text.
  r.frame_font(r.font_of(0));
  return 0;
}
