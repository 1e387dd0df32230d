#include "nx/writer/drafting/look/frame_text_layout_ug.h"

#include <algorithm>
#include <cstring>

#include "nx/writer/services/write_settings.h"
#include "runtime/core/progress.h"

namespace {

constexpr int frame_graphics_type = 4;

// Growable rows: appended with add_to_text_row_ug.
struct Growable_rows {
  char** rows;
  int append(const char* piece, int row) { return add_to_text_row_ug(rows, FRAME_TEXT_ROWS, piece, row); }
  const char* text(int row) const { return row >= 0 && row < FRAME_TEXT_ROWS && rows[row] ? rows[row] : ""; }
  static constexpr bool corner = false;  // the frame graphic gives its start along the line
};

// Fixed rows of UG_TEXT_ROW_SIZE characters.
struct Fixed_rows {
  char (*rows)[UG_TEXT_ROW_SIZE];
  int append(const char* piece, int row) { return add_to_fixed_text_row_ug(rows, FRAME_TEXT_ROWS, piece, row); }
  const char* text(int row) const { return row >= 0 && row < FRAME_TEXT_ROWS ? rows[row] : ""; }
  static constexpr bool corner = true;  // the frame graphic gives a corner
};

bool ends_with_separator(const char* row, std::size_t at_least) {
  const std::size_t n = std::strlen(row);
  return n >= at_least && n >= 3 && std::strcmp(row + n - 3, "<+>") == 0;
}

const char* score_code(const Gco_dim2_score* score) {
  if (score->type == 0) return "<U>";
  if (score->type == 2) return "<A>";
  log_warning("Warning - Score type not available \n");
  return nullptr;
}

template <class Rows>
int layout(const DIMENSION2* dim, char axis, int frame_kind, int frame_lines, Rows rows, int* last_row,
           double (*origins)[3]) {
  const bool debug = nx_write_debug();
  if (last_row) *last_row = 0;
  if (!dim || dim->ntext <= 0 || !dim->text) return 0;
  if (!origins) return -1;
  const bool composite = frame_kind == 2;
  const char* open_code = composite ? "<&60><+>" : "<&70><+>";
  auto along_of = [&](double x, double y) { return axis == 'x' ? y : x; };
  auto across_of = [&](double x, double y) { return axis == 'x' ? x : y; };
  auto set_along = [&](double* o, double v) { o[axis == 'x' ? 1 : 0] = v; };
  auto set_across = [&](double* o, double v) { o[axis == 'x' ? 0 : 1] = v; };

  int row = 0;
  bool frame_open = false;
  int previous_type = 0;
  double min_x = 0, min_y = 0, z = 0;
  double last_line = 0;
  int cumulative = 0;
  int start_row = -1;
  bool remembered = false;
  double corner_along = 0, corner_across = 0;

  auto add = [&](const char* piece) { return rows.append(piece, row) == 0; };
  auto fail = [&]() { return -1; };

  for (int t = 0; t < dim->ntext; ++t) {
    const Gco_char_block2* text = dim->text[t];
    if (!text) continue;
    // 1. The first text starts the layout.
    if (t == 0) {
      const Gco_dim2_stxt* first = text->nstxt > 0 && text->stxt ? text->stxt[0] : nullptr;
      if (!first) {
        log_error("Error processing label, no text in text[0]\n");
        return -1;
      }
      if (first->origin_in_use == 0) {
        log_error("Error processing label, expecting absolute origins\n");
        return -1;
      }
      min_x = first->origin.x;
      min_y = first->origin.y;
      z = text->origin.z;
      origins[0][0] = min_x;
      origins[0][1] = min_y;
      origins[0][2] = z;
      last_line = across_of(first->origin.x, first->origin.y);
      previous_type = text->text_type;
    }
    // 2. A change of text type ends an open frame.
    if (frame_open && text->text_type != previous_type) {
      if (debug) log_debug("<DEBUG> - text type change (%d to %d), closing frame\n", previous_type, text->text_type);
      if (!add("<&90>")) return fail();
      frame_open = false;
    }
    // 3. The sub-texts.
    for (int k = 0; k < text->nstxt && text->stxt; ++k) {
      const Gco_dim2_stxt* s = text->stxt[k];
      if (!s) continue;
      if (s->origin_in_use == 1) {
        min_x = min_x == 0 ? s->origin.x : std::min(min_x, s->origin.x);
        min_y = min_y == 0 ? s->origin.y : std::min(min_y, s->origin.y);
      }
      const int n = count_text_new_lines(s, row, text, last_line, axis);
      if (n != 0) last_line = across_of(s->origin.x, s->origin.y);
      if (!frame_open && n != 0) {
        if (debug) log_debug("<DEBUG> - %d new line(s) at text[%d], stxt[%d]\n", n, t, k);
        // The rows end at FRAME_TEXT_ROWS; a jump past them fails as an
        // append there would.
        if (n >= FRAME_TEXT_ROWS - row) {
          log_warning("Warning : GCO Dimension Text has too many Rows\n");
          log_warning("Text will be truncated\n");
          return fail();
        }
        const int before = row;
        row += n;
        origins[row][0] = min_x;
        origins[row][1] = min_y;
        origins[row][2] = z;
        for (int i = 1; i < n; ++i)
          for (int c = 0; c < 3; ++c)
            origins[before + i][c] = origins[before][c] + (origins[row][c] - origins[before][c]) * i / n;
      }
      if (s->frame) {
        if (!frame_open) {
          if (frame_kind != 1 && frame_kind != 2)
            log_error("Possible error - frame type %d unrecognised, assuming single \n", frame_kind);
          if (!add(open_code)) return fail();
          frame_open = true;
          if (start_row < 0) start_row = row;
          remembered = false;
          const Gco_dim2_frame* f = s->frame;
          if (f->type == -1 && f->ngraphics == 1 && f->graphics) {
            const int g = f->graphics[0];
            const Gco_dim_graphics* item = g >= 0 && g < dim->ngraphics && dim->graphics ? dim->graphics[g] : nullptr;
            if (item && item->type == frame_graphics_type && item->sub_type == 0) {
              const Gco_line2d& l = item->dim_graphics.dim_line;
              remembered = true;
              if (!Rows::corner) {
                corner_along = along_of(l.start.x, l.start.y);
              } else if (axis == 'x') {
                corner_across = std::max(l.start.x, l.end.x);
                corner_along = l.start.y;
              } else {
                corner_along = l.start.x;
                corner_across = std::min(l.start.y, l.end.y);
              }
            }
          }
          ++cumulative;
        } else if (n != 0) {
          ++cumulative;
          if (debug) log_debug("<DEBUG> -  new line within frame, cum_frame_lines = %d\n", cumulative);
          const bool short_form = ends_with_separator(rows.text(row), 3);
          if (cumulative > frame_lines) {
            if (debug) {
              log_debug("<DEBUG> -  cum_frame_lines = %d, nframe_lines = %d - ending frame\n", cumulative, frame_lines);
              if (short_form) log_debug("<DEBUG> -  separator already at end of frame\n");
            }
            if (!add(short_form ? "<&90>" : "<+><&90>")) return fail();
            if (debug) log_debug("<DIM_INFO> - Frame End GDT\n");
            frame_open = false;
          } else {
            if (debug) {
              log_debug("<DEBUG> -  OK - cum_frame_lines = %d, nframe_lines = %d\n", cumulative, frame_lines);
              if (short_form) log_debug("<DEBUG> -  separator already at end of frame line\n");
            }
            if (!add(short_form ? "<&80>" : "<+><&80>")) return fail();
            if (!composite && !add("<+>")) return fail();
            if (debug) log_debug("<DIM_INFO> - new frame line (line = %d), at text[%d],stxt[%d]\n", cumulative, t, k);
          }
        } else {
          if (ends_with_separator(rows.text(row), 4)) {
            if (debug) log_debug("<DEBUG> -  separator already inserted\n");
          } else {
            if (!add("<+>")) return fail();
            if (debug) log_debug("<DIM_INFO> - Frame separator inserted at text[%d],stxt[%d]\n", t, k);
          }
          if (start_row >= 0) {
            double* o = origins[row];
            if (composite) {
              if (Rows::corner && remembered && start_row == 0)
                set_across(o, corner_across);
              else
                set_across(o, across_of(s->origin.x, s->origin.y));
              if (remembered) set_along(o, corner_along);
              if (debug) log_debug("<DEBUG> -  composite frame origin adjusted to %f %f\n", o[0], o[1]);
            } else if (remembered) {
              set_along(o, corner_along);
              if (Rows::corner) set_across(o, corner_across);
              if (debug) log_debug("<DEBUG> -  single frame origin adjusted to %f %f\n", o[0], o[1]);
            }
            start_row = -1;
            remembered = false;
          }
        }
      }
      if (debug) log_debug("<DEBUG> - processing chars at text[%d],stxt[%d], for line %d\n", t, k, row);
      // f. The score opens.
      const char* score = s->score ? score_code(s->score) : nullptr;
      if (score && !add(score)) return fail();
      // g. Codes and characters; outside a frame the font comes back after.
      if (!frame_open) {
        char codes[UG_TEXT_PREFIX_SIZE] = "";
        ug_text_control_codes(s, 0, codes);
        if (!add(codes)) return fail();
      }
      for (int i = 0; s->string && s->string->gco_chars && i < s->string->nchars; ++i) {
        char piece[UG_TEXT_PIECE_SIZE] = {};
        gco_char_to_ug_text(s->string->gco_chars[i], piece);
        if (!add(piece)) return fail();
      }
      if (!frame_open && !add("<C><F>")) return fail();
      // h. The score closes.
      if (score && !add(score)) return fail();
    }
    // 4. The text's own marker.
    if (const Gco_dim2_frame* marker = text->frame) {
      char piece[16] = "";
      if (!ends_with_separator(rows.text(row), 3)) std::strcat(piece, "<+>");
      if (marker->ngraphics == 2) {
        std::strcat(piece, "<&80>");
        if (!composite) std::strcat(piece, "<+>");
      } else if (marker->ngraphics != 1) {
        std::strcat(piece, "<&90>");
        frame_open = false;
      }
      if (piece[0] && !add(piece)) return fail();
    }
    // 5.
    previous_type = text->text_type;
  }
  if (last_row) *last_row = row;
  return 0;
}

}  // namespace

int process_frame_text2_ug(const DIMENSION2* dim, char axis, int frame_kind, int frame_lines, char** rows,
                           int* last_row, double (*origins)[3]) {
  if (!rows) return -1;
  return layout(dim, axis, frame_kind, frame_lines, Growable_rows{rows}, last_row, origins);
}

int process_label_frame_text_ug(const DIMENSION2* dim, char axis, int frame_kind, int frame_lines,
                                char (*rows)[UG_TEXT_ROW_SIZE], int* last_row, double (*origins)[3]) {
  if (!rows) return -1;
  return layout(dim, axis, frame_kind, frame_lines, Fixed_rows{rows}, last_row, origins);
}
