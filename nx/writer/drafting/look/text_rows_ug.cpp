/*
 * Builds the fixed-size NX text rows of drafting texts: characters with their control codes, frame
 * codes and stacking codes. wr_framed_text_rows_ug writes texts with feature frames,
 * wr_text_rows_ug plain ones, both one text per call with the row index carried by the caller;
 * wr_assoc_dim_text_rows_ug writes all texts of a dimension at once and also gives their position
 * code. Every piece goes through append, which may refuse it when the row cannot take it. Two
 * global states carry the last position, font and text type between calls, so the texts of one
 * object have to be written in order.
 */
#include "nx/writer/drafting/look/text_rows_ug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "runtime/core/progress.h"

// Holds the text type, the line coordinate and the font that wr_framed_text_rows_ug last saw. The
// next call decides from them about closing frames, new lines and font changes, and no function
// here resets them.
Ug_framed_rows_state ug_framed_rows;
// last_x and last_y carry over from one call of wr_text_rows_ug to the next. reference_font is set
// by wr_assoc_dim_text_rows_ug and read by append_sub_text_suffix for both row writers that use
// it.
Ug_plain_rows_state ug_plain_rows;

namespace {

// The rounded right angle is off by about 3e-7, well inside the tolerance of 1e-5.
constexpr double horizontal_angle = 0.0, vertical_angle = 1.570796, angle_same = 1e-5;
const char* const text_ignored = "Warning TEXT ignored - for associative Dimension";

using Row = char[UG_TEXT_ROW_SIZE];

// Appends a piece to one row: 0, or the refusal of add_to_fixed_text_row_ug.
int append(Row& row, const char* piece) { return add_to_fixed_text_row_ug(&row, 1, piece, 0); }

bool ends_with_separator(const Row& row) {
  // The length test keeps the comparison from starting before the row.
  const std::size_t n = std::strlen(row);
  return n >= 3 && std::strcmp(row + n - 3, "<+>") == 0;
}

// The characters of a sub-text, each in its NX form, up to the first
// piece the row refuses.
void append_characters(Row& row, const Gco_dim2_stxt* s) {
  if (!s->string) return;
  char piece[UG_TEXT_PIECE_SIZE];
  for (int k = 0; k < s->string->nchars; ++k) {
    gco_char_to_ug_text(s->string->gco_chars[k], piece);
    // Stops at the first refusal, since a later, shorter piece might still fit and the row would
    // then have a hole in its text.
    if (append(row, piece) != 0) return;
  }
}

// The framed writer passes 0 for appended and the other two writers pass 1. An empty code string
// adds nothing.
void append_control_codes(Row& row, const Gco_dim2_stxt* s, int appended) {
  char piece[UG_TEXT_PREFIX_SIZE];
  ug_text_control_codes(s, appended, piece);
  if (piece[0]) append(row, piece);
}

// The end of a sub-text in the plain and main-text writers: the limit's
// closing codes under "qzd", else a font change back.
void append_sub_text_suffix(Row& row, int text_type, const Gco_dim2_stxt* s) {
  if (nx_write.qzd && text_type == 22) append(row, "<H><C>");
  else if (nx_write.qzd && text_type == 23) append(row, "<L><C>");
  else if (s->params.font_id != ug_plain_rows.reference_font) append(row, "<C><F>");
}

// Tells which coordinate separates the rows: 'y' for horizontal text, 'x' for vertical text. Other
// angles, a half turn included, give 'n' and make the writers work along the slope.
char text_axis(const Gco_char_block2* text) {
  if (!text) return 'n';
  const double a = text->params.base_angle;
  if (std::fabs(a - horizontal_angle) <= angle_same) return 'y';
  if (std::fabs(a - vertical_angle) <= angle_same) return 'x';
  return 'n';
}

// Types in none of these four groups, such as 8 and 18, do not count towards the position code.
bool is_before(int type) { return type == 4 || type == 6 || type == 16; }
bool is_after(int type) { return type == 5 || type == 7 || type == 17 || type == 22 || type == 23; }
bool is_above(int type) { return type == 9 || type == 19; }
bool is_below(int type) { return type == 10 || type == 20; }

// The appended-text group of the part's preferences from a sub-text.
void set_appended_text_preferences(const Gco_dim2_stxt* s) {
  // The preferences are set as whole arrays, so they are read first and written back with only the
  // lettering values changed. If the reading fails nothing is set, as the arrays would hold no
  // values.
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  if (report_uf_error("UF_DRF_ask_preferences", UF_DRF_ask_preferences(mpi, mpr, radius, diameter))) return;
  put_appended_lettering(s, "VXL_LINE_SPACE_FAC", mpr);
  report_uf_error("UF_DRF_set_preferences", UF_DRF_set_preferences(mpi, mpr, radius, diameter));
}

// The warnings are written with their line end after them: a text given
// through "%s" has its control characters shown replaced.
struct Placement_warning {
  int type;
  const char* text;
  int allowed[3];  // codes at which NX places the text (0: none)
};

// One entry for each type. Types 8 and 18 have no allowed code, so they are warned about at any
// position.
const Placement_warning placement_warnings[] = {
    {4, "Warning BEFORE/PREFIX TEXT ignored - for associative Dimension", {4, 5, 6}},
    {6, "Warning BEFORE/PREFIX TEXT ignored - for associative Dimension", {4, 5, 6}},
    {16, "Warning DUAL_BEFORE TEXT ignored -for associative Dimension", {4, 5, 0}},
    {5, "Warning AFTER/SUFFIX TEXT ignored - for associative Dimension", {2, 5, 0}},
    {7, "Warning AFTER/SUFFIX TEXT ignored - for associative Dimension", {2, 5, 0}},
    {22, "Warning AFTER/SUFFIX TEXT ignored - for associative Dimension", {2, 5, 0}},
    {23, "Warning AFTER/SUFFIX TEXT ignored - for associative Dimension", {2, 5, 0}},
    {17, "Warning DUAL_AFTER TEXT ignored -for associative Dimension", {2, 5, 0}},
    {8, "Warning INSERT TEXT ignored - for associative Dimension", {0, 0, 0}},
    {18, "Warning DUAL_INSERT TEXT ignored - for associative Dimension", {0, 0, 0}},
    {9, "Warning ABOVE TEXT ignored - for associative Dimension", {3, 6, 0}},
    {19, "Warning DUAL_ABOVE TEXT ignored - for associative Dimension", {3, 6, 0}},
    {10, "Warning BELOW TEXT ignored - for associative Dimension", {1, 6, 0}},
    {20, "Warning DUAL_BELOW TEXT ignored - for associative Dimension", {1, 6, 0}},
};

void warn_placement(int type, int code) {
  for (const Placement_warning& w : placement_warnings) {
    if (w.type != type) continue;
    // Code 0 has to be tested by itself, because the zeros that pad the allowed lists would match
    // it. Type 4 passes with code 4 and is warned about with code 2.
    if (code == 0 || std::find(std::begin(w.allowed), std::end(w.allowed), code) == std::end(w.allowed))
      log_warning("%s\n", w.text);
    return;
  }
}

}  // namespace

// Chooses one code for all appended texts from the number of texts on each side. One before and
// one after give 5; one above alone gives 3, and one above with one below gives 6.
int ug_text_position_code(int before, int after, int above, int below) {
  if (before + after + above + below == 0) return 0;
  // The above and below side wins only with more texts. One before and one above are a tie, which
  // goes on to the next test and gives 4.
  if (after + before < above + below) {
    if (above == 0) return 1;
    return below > 0 ? 6 : 3;
  }
  if (before > 0) {
    if (after > 0) return 5;
    return below > 0 ? 6 : 4;
  }
  return after > 0 ? 2 : 0;
}

// The row index, the open-frame flag and the count of frame lines belong to the caller and are
// carried on by each call, so a frame may run over several texts. A null argument among those
// tested leaves everything unchanged; the result is 0 in all cases.
int wr_framed_text_rows_ug(char axis, int* row_index, int row_count, const Gco_char_block2* text, int text_index,
                           char (*rows)[UG_TEXT_ROW_SIZE], int frame_kind, int frame_lines, int* frame_open,
                           int* frame_lines_passed) {
  if (!text || !row_index || !rows || !frame_open || !frame_lines_passed) return 0;
  const bool debug = nx_write_debug();
  Ug_framed_rows_state& st = ug_framed_rows;
  // 1. A change of text type closes an open frame.
  if (*row_index < row_count && *frame_open && text->text_type != st.previous_type) {
    // The code goes into the current row, before any step to a new one, because that is where the
    // frame is open.
    append(rows[*row_index], "<&90>");
    *frame_open = 0;
    if (debug) log_debug("<DEBUG> - text type change (%d to %d), closing frame\n", st.previous_type, text->text_type);
  }
  st.previous_type = text->text_type;
  // 2. The sub-texts.
  for (int m = 0; m < text->nstxt; ++m) {
    if (*row_index >= row_count) break;
    const Gco_dim2_stxt* s = text->stxt[m];
    if (!s) continue;
    const int lines = count_text_new_lines(s, *row_index, text, st.last_line, axis);
    // Moved only when a new line is found, so later sub-texts are measured from the start of their
    // line and not from their neighbour.
    if (lines > 0) st.last_line = axis == 'x' ? s->origin.x : s->origin.y;
    // Inside an open frame the row does not advance: the lines of a frame share one row and are
    // parted by "<&80>".
    if (!*frame_open && lines > 0) {
      *row_index += lines;
      if (debug) log_debug("<DEBUG> - %d new line(s) at text[%d], stxt[%d]\n", lines, text_index, m);
      if (*row_index >= row_count) break;
    }
    Row& row = rows[*row_index];
    if (!s->frame) {
      if (debug)
        log_debug("<DIM_INFO> - frame = %d, subtxt->frame is NULL, newline (=%d) at txt[%d],stxt[%d]\n", *frame_open,
                  lines, text_index, m);
    } else if (!*frame_open) {
      if (debug)
        log_debug("<DEBUG> - Frame started at text[%d], stxt[%d] (new lines = %d)\n", text_index, m, lines);
      if (frame_kind == 2) {
        append(row, "<&60><+>");
      } else {
        if (frame_kind != 1) log_error("Possible error - frame type %d unrecognised, assuming single \n", frame_kind);
        append(row, "<&70><+>");
      }
      *frame_open = 1;
      // The line that opens the frame counts as well, so a count starting at 0 is now 1.
      ++*frame_lines_passed;
    } else if (lines > 0) {
      ++*frame_lines_passed;
      const bool separated = ends_with_separator(row);
      // With frame_lines 2 and a count starting at 0, the second line counts 2 and adds "<&80>",
      // and the third counts 3 and ends the frame.
      if (*frame_lines_passed > frame_lines) {
        if (debug)
          log_debug("<DEBUG> -  cum_frame_lines = %d, nframe_lines = %d - ending frame\n", *frame_lines_passed,
                    frame_lines);
        if (separated && debug) log_debug("<DEBUG> -  separator already at end of frame\n");
        // The separator is left out when the row already ends with one; a second one would add an
        // empty cell.
        append(row, separated ? "<&90>" : "<+><&90>");
        if (debug) log_debug("<DIM_INFO> - Frame End GDT\n");
        *frame_open = 0;
      } else {
        if (debug) log_debug("<DEBUG> -  OK - cum_frame_lines = %d, nframe_lines = %d\n", *frame_lines_passed, frame_lines);
        if (separated && debug) log_debug("<DEBUG> -  separator already at end of frame line\n");
        append(row, separated ? "<&80>" : "<+><&80>");
        // Only a frame of kind 1 starts its next line with a separator.
        if (frame_kind == 1) append(row, "<+>");
        if (debug)
          log_debug("<DIM_INFO> - new frame line (line = %d), at text[%d],stxt[%d]\n", *frame_lines_passed, text_index,
                    m);
      }
    } else if (ends_with_separator(row)) {
      if (debug) log_debug("<DEBUG> -  separator already inserted\n");
    } else {
      // Same line of the same frame, so the sub-text is the next cell.
      append(row, "<+>");
      if (debug) log_debug("<DIM_INFO> - Frame separator inserted at stxt[%d]\n", m);
    }
    append_control_codes(row, s, 0);
    append_characters(row, s);
    if (s->params.font_id != st.last_font) {
      // Noted inside a frame too, where no code is written, so that the next change is measured
      // from the font really used last.
      st.last_font = s->params.font_id;
      if (!*frame_open) append(row, "<C><F>");
    }
  }
  // 3. A frame on the text: a cell end, a new frame row or the frame end.
  if (text->frame && *row_index < row_count) {
    Row& row = rows[*row_index];
    if (!ends_with_separator(row)) append(row, "<+>");
    // One graphic leaves just the cell separator, two start a new frame row, and any other number
    // ends the frame.
    if (text->frame->ngraphics != 1) append(row, text->frame->ngraphics == 2 ? "<&80>" : "<&90>");
  }
  st.previous_type = text->text_type;
  return 0;
}

// Ends what is still open in a row and resets the flags, so a second call adds nothing. piece is
// only working space for the codes.
void close_text_sequences_ug(int* frame_state, int* upper_open, int* lower_done, char* piece,
                             char (*row)[UG_TEXT_ROW_SIZE]) {
  // The stack is closed before the frame because the writer opens it inside the frame.
  if (*upper_open || *lower_done) {
    std::snprintf(piece, UG_TEXT_CODE_SIZE, ">");
    append(*row, piece);
    *upper_open = *lower_done = 0;
  }
  if (*frame_state != UG_NO_FRAME) {
    std::snprintf(piece, UG_TEXT_CODE_SIZE, "<+><&90>");
    append(*row, piece);
    *frame_state = UG_NO_FRAME;
  }
}

int wr_text_rows_ug(char axis, int* row_index, int row_count, const Gco_char_block2* text,
                    char (*rows)[UG_TEXT_ROW_SIZE]) {
  // A call that finds the rows used up does nothing, so callers may go on through the remaining
  // texts.
  if (!text || !row_index || !rows || *row_index >= row_count || *row_index < 0) return 0;
  const bool debug = nx_write_debug();
  Ug_plain_rows_state& st = ug_plain_rows;
  const bool qzd = nx_write.qzd;
  int frame = UG_NO_FRAME, upper = 0, lower = 0, frame_line = 0;
  char piece[UG_TEXT_CODE_SIZE];
  for (int m = 0; m < text->nstxt; ++m) {
    const Gco_dim2_stxt* s = text->stxt[m];
    if (!s) continue;
    // a. Does the sub-text begin a new row?
    const bool held = s->origin_in_use != 0 || m == 0 || upper || lower || (frame != UG_NO_FRAME && s->frame);
    bool new_row = false;
    if (axis == 'y' || axis == 'x') {
      const double at = axis == 'y' ? s->origin.y : s->origin.x;
      const double last = axis == 'y' ? st.last_y : st.last_x;
      // A sub-text stays in the row when it is held and lies within one character height of the
      // row's position. With height 3 and a row at y 50, y 48 stays and y 46 starts a new row.
      new_row = !(held && std::fabs(at - last) <= s->params.height);
      // Updated only for a new row, so small shifts are not added up from one sub-text to the
      // next.
      if (new_row) (axis == 'y' ? st.last_y : st.last_x) = at;
    } else {
      const double tangent = std::tan(text->params.base_angle);
      const double dx = st.last_x - s->origin.x, dy = st.last_y - s->origin.y;
      const double slope = dx != 0 ? dy / dx : HUGE_VAL;
      if (debug) {
        log_debug("<DIM_INFO> - last_stxt_xcoord, last_stxt_ycoord = (%f,%f)\n", st.last_x, st.last_y);
        log_debug("<DIM_INFO> - subtxt->origin.x, subtxt->origin.y = (%f,%f)\n", s->origin.x, s->origin.y);
        log_debug("<DIM_INFO> - opp/adj = %f, tan(ang) = %f\n", slope, tangent);
      }
      // Sloped text stays in the row when the line back to the row's start has the slope of the
      // base angle. With dx 0 there is no slope to compare, and a new row starts.
      const bool on_line = dx != 0 && std::fabs(slope - tangent) <= 1e-4;
      new_row = !((s->origin_in_use != 0 || m == 0) && on_line);
      if (new_row) st.last_x = s->origin.x, st.last_y = s->origin.y;
    }
    // b. A new row: close what is open, step on (under "qzd" only past a
    // row that holds something).
    if (new_row) {
      // Must come before the row index moves: the closing codes belong to the row in which the
      // sequences were opened.
      close_text_sequences_ug(&frame, &upper, &lower, piece, &rows[*row_index]);
      if (!qzd || rows[*row_index][0]) ++*row_index;
      if (*row_index >= row_count) {
        log_warning("%s\n", text_ignored);
        // The index now equals row_count, so the calls for later texts return at once.
        return 0;
      }
      rows[*row_index][0] = '\0';
    }
    Row& row = rows[*row_index];
    // c. Prefix.
    if (qzd && (text->text_type == 22 || text->text_type == 23)) {
      limit_text_codes_ug(text->text_type, piece);
      if (piece[0]) append(row, piece);
    } else if (!upper && !lower) {
      // A sub-text that finds a stack open gets no control codes. Those of the first stacked
      // sub-text come before its "<T", as stacking is handled further down.
      append_control_codes(row, s, 1);
    }
    // d. Frame.
    if (s->frame && frame != UG_NO_FRAME) {
      append(row, "<+>");
      // The separator ends the cell; a changed nline also starts a new line of the frame, so the
      // row then reads "<+><&80><+>".
      if (s->nline != frame_line) {
        append(row, "<&80><+>");
        frame_line = s->nline;
      }
    } else if (s->frame) {
      frame_line = s->nline;
      // Types 0 and 12 open a single frame and 20 a composite one. With any other type no frame is
      // opened and the sub-text is written without one.
      if (s->frame->type == 0 || s->frame->type == 12) {
        append(row, "<&70><+>");
        frame = UG_SINGLE_FRAME;
      } else if (s->frame->type == 20) {
        append(row, "<&60><+>");
        frame = UG_COMPOSITE_FRAME;
      }
    } else if (frame != UG_NO_FRAME) {
      append(row, "<+><&90>");
      frame = UG_NO_FRAME;
    }
    // e. Stacking.
    if (s->origin_in_use == 2 && !upper) {
      // For characters a, b and c with origin_in_use 2, 3 and 0 in one row, the steps write "<T",
      // "!" and ">" in front of them: "<Ta!b>c", leaving out control and font codes.
      append(row, "<T");
      upper = 1;
    } else if (s->origin_in_use != 3 && upper) {
      append(row, ">");
      upper = 0;
    } else if (s->origin_in_use == 3 && upper) {
      append(row, "!");
      upper = 0;
      lower = 1;
    } else if (lower) {
      append(row, ">");
      lower = 0;
    }
    // f, g. Characters and the sub-text's end.
    append_characters(row, s);
    append_sub_text_suffix(row, text->text_type, s);
  }
  // The frame and stack flags are local to the call, so whatever is open must end with the text.
  close_text_sequences_ug(&frame, &upper, &lower, piece, &rows[*row_index]);
  // Each text ends its row, so the next call begins in a fresh one.
  ++*row_index;
  if (*row_index >= row_count) log_warning("%s\n", text_ignored);
  return 0;
}

// Goes through the texts three times: to count the positions, to warn about texts that do not fit
// the resulting code, and to write the rows. The code depends on all texts, so it must be known
// before the first warning. Both results are set to 0 first, and so they stay if an argument or
// the first text is missing.
int wr_assoc_dim_text_rows_ug(const DIMENSION2* dimension, int row_count, int* rows_used, int* text_pos,
                              char (*rows)[UG_TEXT_ROW_SIZE], double* last_x, double* last_y) {
  if (rows_used) *rows_used = 0;
  if (text_pos) *text_pos = 0;
  if (!dimension || !rows_used || !text_pos || !rows || !last_x || !last_y || dimension->ntext <= 0 ||
      !dimension->text[0])
    return 0;
  const bool debug = nx_write_debug();
  const bool qzd = nx_write.qzd;
  const Gco_char_block2* first = dimension->text[0];
  // 1. Axis, starting position and reference font.
  const char axis = text_axis(first);
  if (first->nstxt > 0 && first->stxt[0]) {
    *last_x = first->stxt[0]->origin.x;
    *last_y = first->stxt[0]->origin.y;
    // append_sub_text_suffix compares the font of each sub-text with this one, so it is set before
    // any row is written.
    ug_plain_rows.reference_font = qzd ? 17 : first->stxt[0]->params.font_id;
  } else {
    ug_plain_rows.reference_font = qzd ? 17 : 0;
  }
  // 2. Counting, and the appended-text preferences from the first such
  // text with sub-texts.
  int before = 0, after = 0, above = 0, below = 0;
  // The preferences apply to the appended text as a whole, so only the first counted text with a
  // sub-text sets them.
  bool preferences_set = false;
  for (int t = 0; t < dimension->ntext; ++t) {
    const Gco_char_block2* text = dimension->text[t];
    if (!text) continue;
    const int type = text->text_type;
    const bool counted = is_before(type) || is_after(type) || is_above(type) || is_below(type);
    before += is_before(type);
    after += is_after(type);
    above += is_above(type);
    below += is_below(type);
    if (counted && !preferences_set && text->nstxt > 0 && text->stxt[0]) {
      set_appended_text_preferences(text->stxt[0]);
      preferences_set = true;
    }
  }
  // 3. The text position code; 4. what NX cannot place there.
  *text_pos = ug_text_position_code(before, after, above, below);
  if (debug)
    log_info("INFO : before/after/above/below = %d/%d/%d/%d (text_pos = %d)\n", before, after, above, below, *text_pos);
  for (int t = 0; t < dimension->ntext; ++t)
    if (dimension->text[t]) warn_placement(dimension->text[t]->text_type, *text_pos);
  // 5. Writing.
  int row = 0, previous_type = -1;
  const double tangent_angle = first->params.base_angle;
  for (int t = 0; t < dimension->ntext && row < row_count; ++t) {
    const Gco_char_block2* text = dimension->text[t];
    if (!text) continue;
    // Cleared before the possible step back in the next statement; the other order would wipe the
    // row that is to be continued.
    rows[row][0] = '\0';
    // Neighbouring texts of the same type from 4 to 7 share a row. If the first fills row 0 and
    // leaves row at 1, the second goes back to 0 and appends there, unless its position asks for a
    // new row.
    if (text->text_type == previous_type && previous_type >= 4 && previous_type <= 7) row = std::max(row - 1, 0);
    previous_type = text->text_type;
    for (int m = 0; m < text->nstxt; ++m) {
      const Gco_dim2_stxt* s = text->stxt[m];
      if (!s) continue;
      // The shift that counts as a new line: a line spacing of 1.5 at height 3 gives 4.5, so a
      // shift of 4 stays in the row.
      const double spacing = s->params.line_spacing * s->params.height;
      // On horizontal and vertical texts such a sub-text starts a new row whatever its
      // coordinates.
      const bool relative_later = s->origin_in_use == 0 && m > 0;
      bool new_row = false;
      if (axis == 'y') {
        new_row = relative_later || std::fabs(*last_y - s->origin.y) > spacing;
      } else if (axis == 'x') {
        new_row = relative_later || std::fabs(*last_x - s->origin.x) > spacing;
      } else if (*last_y - s->origin.y != 0 && *last_x - s->origin.x != 0) {
        const double sine = std::sin(tangent_angle);
        const double difference = sine * (*last_x - s->origin.x);
        if (debug) {
          log_debug("<DIM_INFO> - last_stxt_xcoord, last_stxt_ycoord = (%f,%f)\n", *last_x, *last_y);
          log_debug("<DIM_INFO> - subtxt->origin.x, subtxt->origin.y = (%f,%f)\n", s->origin.x, s->origin.y);
          log_debug("<DIM_INFO> - calc ldiff = %f, tan(ang) = %f\n", difference, std::tan(tangent_angle));
        }
        new_row = relative_later || difference > spacing;
      }
      *last_x = s->origin.x;
      *last_y = s->origin.y;
      if (new_row) {
        // Under "qzd" a row that is still empty is used instead of being left blank.
        if (!qzd || rows[row][0]) ++row;
        if (row >= row_count) {
          log_warning("%s\n", text_ignored);
          *rows_used = row_count;
          return 0;
        }
        rows[row][0] = '\0';
      }
      char piece[UG_TEXT_CODE_SIZE];
      if (qzd && (text->text_type == 22 || text->text_type == 23)) {
        limit_text_codes_ug(text->text_type, piece);
        if (piece[0]) append(rows[row], piece);
      } else {
        append_control_codes(rows[row], s, 1);
      }
      append_characters(rows[row], s);
      append_sub_text_suffix(rows[row], text->text_type, s);
    }
    ++row;
    if (row >= row_count) {
      log_warning("%s\n", text_ignored);
      break;
    }
  }
  *rows_used = std::min(row, row_count);
  return 0;
}

// Changes entries 40 to 43 of mpr and leaves the others, so the caller fills the array from the
// current preferences beforehand.
void put_appended_lettering(const Gco_dim2_stxt* s, const char* factor_variable, double mpr[70]) {
  double factor = 1.5;
  // The variable is looked at only under "qzd"; otherwise the factor stays 1.5.
  if (nx_write.qzd) {
    bool set = false;
    const double value = env_divisor(factor_variable, 1.5, &set);
    if (set) {
      factor = value;
      if (nx_write_debug()) log_debug("<DIM_INFO> - Line Space fac = %f\n", factor);
    }
  }
  const Gco_dim2_stxt_params& p = s->params;
  mpr[40] = p.height;
  // NX takes the width as a ratio to the height. A height of 0 leaves the former ratio in place
  // instead of dividing by it.
  if (p.height > 0) mpr[41] = p.width / p.height;
  mpr[42] = p.inter_char_spacing;
  // With the factor 1.5 a line spacing of 3 is stored as 2.
  mpr[43] = p.line_spacing / factor;
}
