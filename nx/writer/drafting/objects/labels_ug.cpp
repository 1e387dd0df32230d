/*
 * Makes an NX label from a dimension record: it decides whether the record fits a standard label,
 * writes the text with its frame and score codes into rows, and hands rows and origin to
 * create_gdt_symbol_or_label_ug. create_label_ug is the entry and sends labels with graphic frames
 * to build_framed_label_text_ug, the others to build_label_text_ug. Both builders report the
 * object through tag, and a null tag shows that nothing was made. prepare_label_leaders stands
 * apart: it works on the drafting preferences, setting the leader stub length there and not on an
 * object.
 */
#include "nx/writer/drafting/objects/labels_ug.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "gco/records/drawing_view.h"
#include "nx/writer/drafting/look/dimension_probes_ug.h"
#include "nx/writer/drafting/look/drafting_preferences_ug.h"
#include "nx/writer/drafting/look/frame_geometry_ug.h"
#include "nx/writer/drafting/look/frame_restructure_ug.h"
#include "nx/writer/drafting/look/frame_text_layout_ug.h"
#include "nx/writer/drafting/objects/assorted_parts_ug.h"
#include "nx/writer/drafting/objects/gdt_symbols_ug.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

enum { leader_graphic = 2, line_form = 0 };
enum { orient_horizontal = 1, orient_vertical = 2, orient_inclined = 3 };
enum { stub_size_at = 9 };  // "Stubb Size" among the real preferences


// The upper bound is not checked here; a caller that has the slot count must compare the index
// first, as create_label_ug does.
DIMENSION2* record_of(HEntity_definition* slots, int index) {
  return slots && index >= 0 ? static_cast<DIMENSION2*>(slots[index].entity) : nullptr;
}

// One leader line of usable length. gid is its index in dim->graphics, and z is 0 at both ends
// because the record's lines are flat.
struct Leader {
  int gid;
  double start[3], end[3];
  double length;
  int orient;
};

double dist(const double* a, double x, double y) { return std::hypot(a[0] - x, a[1] - y); }

// A null frame counts as no frame. frame_open_code makes no such check, so it may be called only
// after this has returned true.
bool is_frame_kind(const Gco_dim2_frame* f) { return f && (f->type == 0 || f->type == 12 || f->type == 20); }
const char* frame_open_code(const Gco_dim2_frame* f) { return f->type == 20 ? "<&60><+>" : "<&70><+>"; }

// The code of a score ("<U>" under, "<A>" over), or null with the warning.
const char* score_code(const Gco_dim2_score* s) {
  // The same code opens and closes a score, so callers write it once before the text and once
  // after it.
  if (s->type == 0) return "<U>";
  if (s->type == 2) return "<A>";
  log_warning("Warning - Score type not available \n");
  return nullptr;
}

// True also for a record without any strings. The first character other than 32, the ASCII space,
// ends the search.
bool only_blanks(const DIMENSION2* dim) {
  for (int t = 0; t < dim->ntext; ++t) {
    const Gco_char_block2* text = dim->text ? dim->text[t] : nullptr;
    for (int s = 0; text && text->stxt && s < text->nstxt; ++s) {
      const Gco_dim2_stxt* st = text->stxt[s];
      if (!st || !st->string) continue;
      for (int c = 0; c < st->string->nchars; ++c)
        if (st->string->gco_chars[c] != 32) return false;
    }
  }
  return true;
}

// The rows of one label and the layout state of their writing.
struct Label_rows {
  char rows[LABEL_TEXT_ROWS][UG_TEXT_ROW_SIZE] = {};
  int row = 0;
  // The result of the latest add; each call replaces the one before.
  int status = 0;
  bool full = false;  // a row limit was met: the rest of the text is left out

  int add(const char* piece) {
    if (row >= LABEL_TEXT_ROWS) return status = 1;
    status = add_to_fixed_text_row_ug(rows, LABEL_TEXT_ROWS, piece, row);
    return status;
  }
  // The move stops at the last row: with one row left, a move of 3 goes down by 1. Code that
  // counts lines must measure the real move, as rows_down does.
  void down(int n) { row = std::min(row + n, LABEL_TEXT_ROWS - 1); }
  bool any_text() const {
    for (int r = 0; r <= row && r < LABEL_TEXT_ROWS; ++r)
      if (rows[r][0]) return true;
    return false;
  }
};

// A coordinate of the label origin lowered by an absolute origin (0 counts
// as unset).
void lower(double& at, double by) { at = at == 0 ? by : std::min(at, by); }

}  // namespace

// Finds the leader line that serves as the stub by trying the termination symbol, then the text
// position, then direction and length, and stores its length as a preference. With fewer than two
// leaders it returns -1 and changes nothing, since a single leader has no separate stub.
int prepare_label_leaders(HEntity_definition* slots, int index) {
  const DIMENSION2* dim = record_of(slots, index);
  if (!dim) return -1;
  int leaders = 0, frames = 0, dim_lines = 0, others = 0;
  count_dim2_graphics_ug(dim, &leaders, &frames, &dim_lines, &others);
  if (leaders < 2) return -1;
  std::vector<Leader> table;
  for (int g = 0; g < dim->ngraphics; ++g) {
    const Gco_dim_graphics* item = dim->graphics ? dim->graphics[g] : nullptr;
    if (!item || item->type != leader_graphic || item->sub_type != line_form) continue;
    const Gco_line2d& l = item->dim_graphics.dim_line;
    const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
    // Leaders of no length are left out, as they have no direction and would win the choice of the
    // shortest line below.
    if (std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6) continue;
    Leader e{g, {l.start.x, l.start.y, 0}, {l.end.x, l.end.y, 0}, std::hypot(dx, dy), orient_inclined};
    // A small slant is tolerated: a line from (0, 0) to (0.00005, 3) still counts as vertical.
    if (std::fabs(dx) < 1e-4) e.orient = orient_vertical;
    else if (std::fabs(dy) < 1e-4) e.orient = orient_horizontal;
    table.push_back(e);
  }
  if (table.empty()) {
    log_error("Error - unable to extract leader line info\n");
    return -1;
  }
  const bool debug = nx_write_debug();
  if (debug) {
    log_debug("DEBUG : Leader info :\n");
    for (std::size_t k = 0; k < table.size(); ++k) {
      const Leader& e = table[k];
      const int n = static_cast<int>(k);
      log_debug("DEBUG : leader_info[%d].gid = %d\n", n, e.gid);
      log_debug("DEBUG : leader_info[%d].start = (%f %f %f)\n", n, e.start[0], e.start[1], e.start[2]);
      log_debug("DEBUG : leader_info[%d].end = (%f %f %f)\n", n, e.end[0], e.end[1], e.end[2]);
      log_debug("DEBUG : leader_info[%d].length = %f\n", n, e.length);
      log_debug("DEBUG : leader_info[%d].orient = %d\n", n, e.orient);
    }
  }
  // The text point and the symbol point.
  bool has_t = false, has_s = false;
  double tx = 0, ty = 0, sx = 0, sy = 0;
  if (dim->ntext > 0 && dim->text && dim->text[0]) {
    const Gco_char_block2* t = dim->text[0];
    has_t = true;
    // An absolute origin on the first sub-text goes before the origin of the whole text block.
    if (t->nstxt > 0 && t->stxt && t->stxt[0] && t->stxt[0]->origin_in_use == 1) {
      tx = t->stxt[0]->origin.x;
      ty = t->stxt[0]->origin.y;
    } else {
      tx = t->origin.x;
      ty = t->origin.y;
    }
  }
  for (int s = 0; s < dim->nsymbols && !has_s; ++s) {
    const Gco_dim2_term_symbol* sym = dim->term_symbols ? dim->term_symbols[s] : nullptr;
    if (sym && sym->type != 0 && sym->type != -1) {
      has_s = true;
      sx = sym->position.x;
      sy = sym->position.y;
    }
  }
  int chosen = -1;
  if (has_s) {
    double best = -1;
    for (std::size_t k = 0; k < table.size(); ++k) {
      const Leader& e = table[k];
      // A leader that starts at the symbol carries it and cannot be the stub. With the symbol at
      // (0, 0), the line from (0, 0) to (10, 10) is skipped, while the one from (10, 10) to (15,
      // 10) scores hypot(15, 10), about 18.03, by its farther end.
      if (dist(e.start, sx, sy) < 1e-4) continue;
      const double far = std::max(dist(e.start, sx, sy), dist(e.end, sx, sy));
      if (far > best) {
        best = far;
        chosen = static_cast<int>(k);
      }
    }
    if (chosen >= 0 && debug) log_debug("INFO : Using leader stub id %d\n", table[static_cast<std::size_t>(chosen)].gid);
  }
  // Reached when there is no symbol or when every leader starts at it. The line whose end lies
  // nearest the text is taken; the test on chosen lets the first line set the starting value of
  // best.
  if (chosen < 0 && has_t) {
    double best = 0;
    for (std::size_t k = 0; k < table.size(); ++k) {
      const double d = dist(table[k].end, tx, ty);
      if (chosen < 0 || d < best) {
        best = d;
        chosen = static_cast<int>(k);
      }
    }
    if (chosen >= 0 && debug) log_debug("INFO : Using Leader stub id %d\n", table[static_cast<std::size_t>(chosen)].gid);
  }
  // As the table is not empty, only a label without a text point gets here. A sole horizontal line
  // wins, then a sole vertical one, then the shortest: two horizontal lines and one vertical give
  // the vertical.
  if (chosen < 0) {
    int horizontal = -1, vertical = -1, nh = 0, nv = 0, shortest = -1;
    for (std::size_t k = 0; k < table.size(); ++k) {
      const int n = static_cast<int>(k);
      if (table[k].orient == orient_horizontal) nh++, horizontal = n;
      if (table[k].orient == orient_vertical) nv++, vertical = n;
      if (shortest < 0 || table[k].length < table[static_cast<std::size_t>(shortest)].length) shortest = n;
    }
    chosen = nh == 1 ? horizontal : nv == 1 ? vertical : shortest;
    if (chosen >= 0 && debug) log_debug("INFO : Using Leader Stub id %d\n", table[static_cast<std::size_t>(chosen)].gid);
  }
  if (chosen < 0) log_error("Warning - unable to determine leader line stub, set to 0.0\n");
  if (chosen >= 0 && has_t) {
    const Leader& e = table[static_cast<std::size_t>(chosen)];
    // Text lying within the span of a level or upright stub needs no stub, so the choice is
    // dropped and the length becomes 0. For a horizontal stub from x = 10 to x = 15, text at x =
    // 12 gives 0, while text at x = 16 keeps the length 5.
    const bool on_x = tx >= std::min(e.start[0], e.end[0]) && tx <= std::max(e.start[0], e.end[0]);
    const bool on_y = ty >= std::min(e.start[1], e.end[1]) && ty <= std::max(e.start[1], e.end[1]);
    if ((e.orient == orient_horizontal && on_x) || (e.orient == orient_vertical && on_y)) chosen = -1;
  }
  // The preferences are read and written as a whole set, so the current values are fetched first
  // and just the stub length is changed; the others go back as read. The new length stays in force
  // after the return.
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  if (UF_DRF_ask_preferences(mpi, mpr, radius, diameter) != 0) {
    log_error("Error in getting drafting parameters for dimension %d\n", index);
    run_error_flag = 1;
    return -1;
  }
  if (chosen >= 0) {
    mpr[stub_size_at] = table[static_cast<std::size_t>(chosen)].length;
    if (debug) log_debug("INFO : Setting leader stub length = %f\n", mpr[stub_size_at]);
  } else {
    mpr[stub_size_at] = 0.0;
    if (debug) log_debug("INFO : Setting leader stub length = 0.0\n");
  }
  if (UF_DRF_set_preferences(mpi, mpr, radius, diameter) != 0) {
    log_error("Error in setting drafting parameters for dimension %d\n", index);
    run_error_flag = 1;
    return -1;
  }
  return 0;
}

// Returns -1 for a record that is not to be made as a standard label or when a preparing step
// fails. A return of 0 does not prove that an object exists, because the builders' results are not
// passed on: the caller has to look at tag.
int create_label_ug(HEntity_definition* slots, int count, int index, int drawing, tag_t& tag) {
  tag = NULL_TAG;
  DIMENSION2* dim = index < count ? record_of(slots, index) : nullptr;
  if (!dim) return -1;
  const bool debug = nx_write_debug();
  const bool dump = env_set("VXL_PRINT_DIM2_LABEL") && debug && !run_settings.nx_writer.dim_diags;
  if (dump) print_dimension2(dim);
  const char axis = label_text_axis(dim);
  int leaders = 0, frames = 0, dim_lines = 0, others = 0;
  count_dim2_graphics_ug(dim, &leaders, &frames, &dim_lines, &others);
  // With a limit of 3, a label with 3 leaders goes on and one with 4 is turned down. The value is
  // cut to a whole number, and text that is no number counts as 0, which turns down every label
  // that has a leader.
  if (const char* v = os_getenv("VXL_MAX_NUM_LABEL_LEADERS")) {
    const int most = static_cast<int>(std::atof(v));
    if (most < leaders) {
      if (debug) log_debug("<DIM_INFO> - No. of leaders (%d) is > max specified (%d)\n", leaders, most);
      return -1;
    }
  }
  if (const char* v = os_getenv("VXL_MAX_NUM_FRAMES")) {
    const int most = static_cast<int>(std::atof(v));
    if (most < frames) {
      if (debug) log_debug("<DIM_INFO> - No. of frames (%d) is > max specified (%d)\n", frames, most);
      return -1;
    }
  }
  if (dim->nsymbols >= 2) {
    if (debug) log_debug("<DIM_INFO> - No. of termination symbols (%d) indicates non-standard label\n", dim->nsymbols);
    return -1;
  }
  preprocess_label_text(dim, dump);
  if (leaders > 0 && frames > 0) {
    double fx0, fy0, fx1, fy1, lx0, ly0, lx1, ly1;
    // The argument 4 selects the frame graphics and 2 the leader graphics, so the two boxes can be
    // judged separately.
    dim2_graphics_extent(dim, &fx0, &fy0, &fx1, &fy1, 4, 0);
    dim2_graphics_extent(dim, &lx0, &ly0, &lx1, &ly1, 2, 0);
    if (debug) {
      log_debug("<DIM_INFO> - Frame min(%f,%f), max(%f,%f)\n", fx0, fy0, fx1, fy1);
      log_debug("<DIM_INFO> - Leader min(%f,%f), max(%f,%f)\n", lx0, ly0, lx1, ly1);
    }
    // Leaders without width in x are upright. They pass only when the text axis is 'x' and the
    // variable is not set.
    if (lx1 - lx0 < 1e-5 && (env_set("VXL_NO_VERT_LABEL_LEADERS") || axis != 'x')) {
      log_warning("<DIM_INFO> - Label with vertical leaders => Assorted Parts\n");
      return -1;
    }
    // Leaders without height in y are turned down only together with exactly 4 frame graphics;
    // with 3 or 5 the label goes on.
    if (ly1 - ly0 < 1e-5 && frames == 4) {
      log_warning("<DIM_INFO> - Surface Reference symbol ? => Assorted Parts\n");
      return -1;
    }
  }
  if (dim->ntext < 1 || only_blanks(dim)) {
    log_error("<DIM_INFO> - No text in label\n");
    return -1;
  }
  // copy belongs to this function once the fitting below has made one, so every return from here
  // on has to free it. The record in the slot is not freed here.
  DIMENSION2* copy = nullptr;
  int frame_kind = 0, frame_lines = 0;
  const bool graphic_frames = frames > 0 && count_graphic_frames(dim) != 0;
  if (graphic_frames) {
    if (fit_label_text_in_frames_ug(dim, &copy, &frame_kind, &frame_lines, frames) == FRAME_RESTRUCTURE_FAILED) {
      free_dimension2(&copy);
      return -1;
    }
    if (copy && debug) {
      log_debug("<DEBUG> - Copy of label dim\n");
      print_dimension2(copy);
    }
  }
  // A fit that did not fail may still leave copy null; the label is then built from the record as
  // it stands.
  const DIMENSION2* work = copy ? copy : dim;
  Label_finish finish;
  // Read before the drafting parameters are changed, and applied once the builder has returned its
  // tag.
  finish.read(slots, index);
  change_drafting_parameters2_ug(slots, count, index, 0, -1, 0, copy);
  double ox = 0, oy = 0;
  const bool in_drawing = slots[index].header && slots[index].header->realm == 'd';
  // Only a label in the drawing realm with a known drawing gets an offset. For the others it stays
  // 0, and the origin goes to NX unchanged.
  if (in_drawing && drawing >= 0) drawing_offset_of(slots, count, drawing, ox, oy);
  Text_wcs wcs;
  if (work->ntext > 0 && work->text && work->text[0]) {
    const int tolerance =
        work->appearance && work->appearance->first_value ? work->appearance->first_value->tolerance_type : 0;
    change_drafting_text2_ug(work->text[0], 87, 44, 0, tolerance);
    // Begun only for labels outside the drawing realm. wcs.temporary tells further down whether
    // something is left to be ended after the object is made.
    if (!in_drawing && wcs.begin(work) != 0) {
      wcs.end();
      free_dimension2(&copy);
      return -1;
    }
  }
  if (graphic_frames) {
    if (debug) log_debug("<DEBUG> - new label type with frame graphics\n");
    build_framed_label_text_ug(slots, count, index, drawing, work, ox, oy, axis, frame_kind, frame_lines, tag);
  } else {
    build_label_text_ug(slots, count, index, drawing, work, ox, oy, axis, tag);
  }
  finish.apply(tag);
  if (wcs.temporary != NULL_TAG && wcs.end() != 0) {
    free_dimension2(&copy);
    return -1;
  }
  free_dimension2(&copy);
  return 0;
}

// Gives the distance from the first line down to line number lines, adding one step per line by
// whether it and the line before are framed. With height 10, line spacing 1.5 and frame factor
// 1.8, spacing is 5 and margin 4. Three lines with only the second framed give 19 + 19 = 38;
// without frames they give 15 + 15 = 30. One line gives 0.
double label_line_drop(const Gco_dim2_stxt_params& p, const std::vector<char>& framed_line, int lines,
                       double frame_factor) {
  const double h = p.height;
  const double spacing = p.line_spacing > 1.0 ? h * p.line_spacing - h : 0;
  const double margin = frame_factor > 1.0 ? (frame_factor - 1) * 0.5 * h : 0.5 * h;
  // Lines count from 1, and the flags grow only when a frame is marked, so a line beyond the end
  // of the vector is an unframed one.
  auto framed = [&](int at) {
    return at >= 0 && static_cast<std::size_t>(at) < framed_line.size() && framed_line[static_cast<std::size_t>(at)];
  };
  double drop = 0;
  for (int at = 2; at <= lines; ++at) {
    const bool here = framed(at), before = framed(at - 1);
    drop += here && before ? 2 * margin + h : here || before ? h + margin + spacing : h + spacing;
  }
  return drop;
}

// Walks the texts and their sub-texts once, writing codes and characters into the rows while it
// tracks three things: the label origin, the line number, and the frame still open. Only after the
// walk are the total lines and the framed ones known, so the origin is corrected at the end.
int build_label_text_ug(HEntity_definition* slots, int count, int index, int drawing, const DIMENSION2* dim,
                        double offset_x, double offset_y, char axis, tag_t& tag) {
  tag = NULL_TAG;
  if (!dim) return -1;
  const bool debug = nx_write_debug();
  Label_rows out;
  double lx = 0, ly = 0, lz = 0, last_line = 0;
  // The text that placed the label at its origin (none when an absolute
  // sub-text placed it) and whether any frame was written.
  const Gco_char_block2* placed_by = nullptr;
  // The lines the label's text is read back in (its rows and its row
  // breaks inside frames), and which of them a frame is drawn in.
  int line = 1;
  // Indexed by line number: element 0 is unused and the first line is element 1.
  std::vector<char> framed_line(2, 0);
  auto mark_framed = [&](int at) {
    if (static_cast<std::size_t>(at) >= framed_line.size()) framed_line.resize(static_cast<std::size_t>(at) + 1, 0);
    framed_line[static_cast<std::size_t>(at)] = 1;
  };
  // line follows the rows really moved, because down stops at the last row; counting n itself
  // would lift the origin for lines that were never written.
  auto rows_down = [&](int n) {
    const int before = out.row;
    out.down(n);
    line += out.row - before;
  };
  int text_frame = 0;                       // 1 single, 2 composite
  // Declared outside the loops, so a frame opened in one text stays open into the next.
  const Gco_dim2_frame* stxt_frame = nullptr;  // the open sub-text frame
  const char* text_score = nullptr;         // the code of an opened text score
  const Gco_dim2_stxt* previous = nullptr;
  char piece[UG_TEXT_PREFIX_SIZE > UG_TEXT_PIECE_SIZE ? UG_TEXT_PREFIX_SIZE : UG_TEXT_PIECE_SIZE];
  for (int t = 0; t < dim->ntext; ++t) {
    const Gco_char_block2* text = dim->text ? dim->text[t] : nullptr;
    if (!text) continue;
    const Gco_dim2_stxt* first = text->nstxt > 0 && text->stxt ? text->stxt[0] : nullptr;
    // A coordinate of 0 counts as unset. Each later text that passes this test replaces the
    // position, so the last of them places the label.
    if (first && first->origin_in_use == 0 && text->origin.x != 0 && text->origin.y != 0) {
      lx = text->origin.x;
      ly = text->origin.y;
      lz = text->origin.z;
      last_line = axis == 'x' ? text->origin.x : text->origin.y;
      placed_by = text;
    }
    if (text->frame) {
      if (text->frame->type == 0 || text->frame->type == 12) {
        out.add("<&70><+>");
        mark_framed(line);
        text_frame = 1;
        if (debug) log_debug("<DIM_INFO> - Frame start, itext = %d\n", t);
      } else if (text->frame->type == 20) {
        out.add("<&60><+>");
        mark_framed(line);
        text_frame = 2;
        if (debug) log_debug("<DIM_INFO> - Frame (composite) start, itext = %d\n", t);
      } else if (text->frame->type == -1) {
        log_info("INFO :  unsupported frame graphics in label - reverting to Assorted Part\n");
        // tag is still null here, which is how the caller learns that no label was made.
        return -1;
      }
    }
    if (text->score) {
      if (const char* code = score_code(text->score)) {
        out.add(code);
        text_score = code;
      }
    }
    for (int s = 0; s < text->nstxt && text->stxt; ++s) {
      const Gco_dim2_stxt* st = text->stxt[s];
      if (!st) continue;
      // A sub-text without characters inside the open frame is no
      // compartment of its own (as the read gives one after every
      // compartment): it writes nothing.
      if (stxt_frame && is_frame_kind(st->frame) && st->origin_in_use != 1 && (!st->string || st->string->nchars == 0) &&
          !(previous && st->nline > previous->nline))
        continue;
      const bool absolute = st->origin_in_use == 1;
      // An absolute sub-text at the very start has no line before it, so no line change is counted
      // for it. Row 0 is emptied unless a text frame has already been opened in it.
      if (!(t == 0 && s == 0 && absolute)) {
        const int n = count_text_new_lines(st, out.row, text, last_line, axis);
        // While a frame is open, a framed sub-text with a higher nline gets a break inside the
        // frame: line goes up, but the row stays the same. An unframed one closes the frame first
        // and then moves down by whole rows.
        if (n != 0 && stxt_frame) {
          if (is_frame_kind(st->frame)) {
            if (previous && st->nline > previous->nline) {
              out.add("<&80>");
              mark_framed(++line);
              if (debug) log_debug("<DIM_INFO> - sub text on new line, itext = %d, istxt = %d\n", t, s);
            }
          } else {
            out.add("<&90>");
            stxt_frame = nullptr;
            if (debug) log_debug("<DIM_INFO> - frame end + sub text on new line, itext = %d, istxt = %d\n", t, s);
            rows_down(n);
          }
        } else if (n != 0) {
          rows_down(n);
        }
      } else {
        if (!text_frame) out.rows[0][0] = '\0';
        last_line = axis == 'x' ? st->origin.x : st->origin.y;
      }
      // The lowest x and the lowest y are kept separately, so they may come from different
      // sub-texts. Clearing placed_by keeps the origin from being lifted at the end.
      if (absolute) {
        lower(lx, st->origin.x);
        lower(ly, st->origin.y);
        last_line = axis == 'x' ? st->origin.x : st->origin.y;
        placed_by = nullptr;
      }
      // Handles a sub-text that leaves the frame on the same line. After a line change the frame
      // has already been closed above and stxt_frame is null.
      if (stxt_frame && !is_frame_kind(st->frame)) {
        out.add("<&90>");
        stxt_frame = nullptr;
        if (debug) log_debug("<DIM_INFO> - Frame end, itext = %d\n", t);
      }
      // Neighbouring framed sub-texts share one frame: the first opens it and each adds a
      // separator after itself. Two of them, A and B, give the opening code, A, separator, B,
      // separator; the closing code comes with the next unframed sub-text or after the loops.
      if (!stxt_frame && is_frame_kind(st->frame)) {
        out.add(frame_open_code(st->frame));
        mark_framed(line);
        stxt_frame = st->frame;
        if (debug)
          log_debug(st->frame->type == 20 ? "<DIM_INFO> - Frame (composite) control, itext = %d\n"
                                          : "<DIM_INFO> - Frame control, itext = %d\n",
                    t);
      }
      // A sub-text without characters, frame or score is an empty line:
      // its line is left empty, as the read gives one for an empty line.
      if (!stxt_frame && !st->score && (!st->string || st->string->nchars == 0)) {
        previous = st;
        continue;
      }
      const char* stxt_score = nullptr;
      if (st->score) stxt_score = score_code(st->score);
      if (stxt_score) out.add(stxt_score);
      ug_text_control_codes(st, 0, piece);
      out.add(piece);
      // The first piece that cannot be added ends the characters of this sub-text; the codes after
      // it are still tried.
      for (int c = 0; st->string && c < st->string->nchars; ++c) {
        gco_char_to_ug_text(st->string->gco_chars[c], piece);
        if (out.add(piece) != 0) break;
      }
      out.add("<C><F>");
      if (stxt_frame) {
        out.add("<+>");
        if (debug) log_debug("<DIM_INFO> - Frame vert line, itext = %d\n", t);
      }
      if (stxt_score) out.add(stxt_score);
      previous = st;
    }
  }
  // No object is created for empty rows, and tag stays null.
  if (!out.any_text()) return out.status;
  if (text_frame) {
    out.add("<+><&90>");
    if (debug) log_debug("<DIM_INFO> - Frame End GDT\n");
  }
  // The loop closes a frame only when an unframed sub-text follows, so a frame that reaches the
  // last sub-text is closed here.
  if (stxt_frame) {
    out.add("<&90>");
    if (debug) log_debug("<DIM_INFO> - Sub-Frame End GDT\n");
  }
  if (text_score) out.add(text_score);
  // A text's origin is at its last line, the lines above it (as the text
  // is drawn and read back); a label's first line is at its origin: a
  // label placed at its text's origin has its first line go up by the
  // lines below it, across the text's angle.
  if (placed_by && line > 1 && placed_by->nstxt > 0 && placed_by->stxt[0]) {
    int mpi[100];
    double mpr[70];
    char radius[27], diameter[27];
    // If the preferences cannot be read, the factor 0 makes label_line_drop take half the text
    // height as margin.
    const double frame_factor = UF_DRF_ask_preferences(mpi, mpr, radius, diameter) == 0 ? mpr[14] : 0;
    const double up = label_line_drop(placed_by->stxt[0]->params, framed_line, line, frame_factor);
    // The shift is at right angles to the text. With a drop of 38, level text moves the origin up
    // by 38 in y, and text at a quarter turn moves it by -38 in x.
    lx -= std::sin(placed_by->params.base_angle) * up;
    ly += std::cos(placed_by->params.base_angle) * up;
  }
  const int status = out.status;
  // out.row is an index, hence the + 1 for the number of rows. The outcome of the call shows in
  // tag; the value returned is the status of the text writing.
  create_gdt_symbol_or_label_ug(slots, count, index, out.rows, out.row + 1, lx, ly, lz, offset_x, offset_y, drawing,
                                tag);
  return status;
}

// The layout of rows and origins is left to process_label_frame_text_ug; this function bounds the
// result and creates the object from it. It returns 0 with a null tag when the rows are empty or
// when creation fails.
int build_framed_label_text_ug(HEntity_definition* slots, int count, int index, int drawing,
                               const DIMENSION2* dim, double offset_x, double offset_y, char axis, int frame_kind,
                               int frame_lines, tag_t& tag) {
  tag = NULL_TAG;
  if (!dim) return -1;
  auto rows = std::make_unique<char[][UG_TEXT_ROW_SIZE]>(FRAME_TEXT_ROWS);
  // One flat block of x, y, z triples, passed on below as an array of double[3].
  std::vector<double> origins(3 * FRAME_TEXT_ORIGINS, 0.0);
  int last = 0;
  if (process_label_frame_text_ug(dim, axis, frame_kind, frame_lines, rows.get(), &last,
                                  reinterpret_cast<double(*)[3]>(origins.data())) != 0)
    return -1;
  // The last row index is forced into 0 to FRAME_TEXT_ROWS - 1 before it is used on rows and
  // origins; FRAME_TEXT_ORIGINS must therefore be no smaller than FRAME_TEXT_ROWS.
  if (last < 0) last = 0;
  if (last >= FRAME_TEXT_ROWS) last = FRAME_TEXT_ROWS - 1;
  if (nx_write_debug())
    for (int r = 0; r <= last; ++r) {
      log_debug("<DEBUG> - text_str[%d] = '%s'\n", r, rows[static_cast<std::size_t>(r)]);
      if (rows[static_cast<std::size_t>(r)][0]) break;
    }
  bool any = false;
  for (int r = 0; r <= last; ++r) any = any || rows[static_cast<std::size_t>(r)][0];
  if (!any) return 0;
  // The origin of the last row places the label: with last = 2, elements 6, 7 and 8 are its x, y
  // and z.
  const double* o = &origins[3 * static_cast<std::size_t>(last)];
  create_gdt_symbol_or_label_ug(slots, count, index, rows.get(), last + 1, o[0], o[1], o[2], offset_x, offset_y,
                                drawing, tag);
  return 0;
}
