/*
 * Turns the text blocks of a DIMENSION2 into NX notes. create_dim2_note_ug gathers what holds for
 * the whole entity (drawing offset, row direction, reference font, usable positions) in a
 * Note_call, whose block method sorts the sub-texts of each block into rows of text and control
 * codes. Finished rows go through create_note_from_rows_ug, which takes colour and name from the
 * file-wide note_entity, so that must be read before the first note is made. The same function
 * advances the note counter used for naming.
 */
#include "nx/writer/drafting/objects/dim2_notes_ug.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gco/records/drawing_view.h"
#include "nx/writer/drafting/look/dim2_text_prep_ug.h"
#include "nx/writer/drafting/look/drafting_preferences_ug.h"
#include "nx/writer/drafting/look/note_support_ug.h"
#include "nx/writer/drafting/look/text_codes_ug.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int n_rows = 100;
constexpr double tiny = 0.00001;

// The run's note counter and the colour and name base of the entity being
// written.
int note_counter = 0;
Note_attributes_ug note_entity;

bool box_frame(const Gco_dim2_frame* f) { return f && (f->type == 0 || f->type == 12); }

// Owns one block's rows as C heap strings released with free, which is why copying is deleted: two
// copies would free the same rows. A null row is a blank line.
struct Rows {
  char* row[n_rows] = {};
  Rows() = default;
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
  ~Rows() { clear(); }
  void clear() {
    for (char*& r : row) {
      std::free(r);
      r = nullptr;
    }
  }
  void empty(int index) {
    std::free(row[index]);
    row[index] = nullptr;
  }
  // 0 when the row took the piece.
  int add(const char* piece, int index) {
    if (index < 0) return 1;
    return add_to_text_row_ug(row, n_rows, piece, index);
  }
  // The last row index can lie past the table when sub-texts are far apart, so the scan also stops
  // at n_rows.
  bool any_text(int last) const {
    for (int k = 0; k <= last && k < n_rows; ++k)
      if (row[k] && row[k][0]) return true;
    return false;
  }
};

int characters_of(const Gco_dim2_stxt* s) { return s && s->string && s->string->gco_chars ? s->string->nchars : 0; }

bool block_has_characters(const Gco_char_block2& b) {
  for (int i = 0; i < b.nstxt; ++i)
    if (characters_of(b.stxt ? b.stxt[i] : nullptr) > 0) return true;
  return false;
}

// State carried through all blocks of one entity, while the rows themselves are new for each
// block. (rx, ry) is the point the next row distance is measured from; (cx, cy) is where the note
// goes once moved is set.
struct Note_call {
  HEntity_definition* slots;
  int gco_id;
  int drawing;
  double mx = 0, my = 0;
  char direction = 'n';
  bool position = false;
  double rx = 0, ry = 0, cx = 0, cy = 0;
  bool moved = false;
  int font = 0;
  bool in_frame = false, score_open = false;
  bool made = false, failed = false;
  tag_t last = NULL_TAG;

  // Takes the sub-text as the new reference for row counting. Only the coordinate along which rows
  // advance comes from it for directions y and x; the other stays with the block, unless
  // own_y_for_x asks for the sub-text's y.
  void move(const Gco_char_block2& b, const Gco_dim2_stxt& s, bool own_y_for_x) {
    switch (direction) {
      case 'y':
        cx = b.origin.x;
        ry = cy = s.origin.y;
        break;
      case 'x':
        rx = cx = s.origin.x;
        cy = own_y_for_x ? s.origin.y : b.origin.y;
        break;
      default:
        rx = cx = s.origin.x;
        ry = cy = s.origin.y;
        break;
    }
  }

  void note(const Gco_char_block2& b, char* const* rows, int nrows, double x, double y) {
    tag_t tag = NULL_TAG;
    // A text's origin is at its last line, the lines above it (as the text
    // is drawn and read back); an NX note's is at its first row, the rows
    // below it: a note placed at the text's origin has its first row go up
    // by the rows below it, across the text's angle, each by the text's
    // line pitch: its line spacing (written as NX's line space factor
    // times 1.5, and so read back) times its character height, or the
    // height alone for a spacing of 1 or less.  (A note placed by its
    // sub-texts' positions stands where they put it.)
    if (!moved && nrows > 1 && b.nstxt > 0 && b.stxt && b.stxt[0]) {
      // Three rows of height 2 and spacing 1.5 have a pitch of 3, so the origin goes up by 6: y +
      // 6 at angle 0, x - 6 at a quarter turn.
      const Gco_dim2_stxt_params& p = b.stxt[0]->params;
      const double pitch = p.line_spacing > 1.0 ? p.height * p.line_spacing : p.height;
      const double up = pitch * (nrows - 1);
      x -= std::sin(b.params.base_angle) * up;
      y += std::cos(b.params.base_angle) * up;
    }
    const int r = create_note_from_rows_ug(&b, rows, nrows, x, y, b.origin.z, mx, my, drawing, tag);
    // A tag can come back together with an error, when the note was created but a later step on it
    // failed; made and failed are then both set.
    if (tag != NULL_TAG) {
      made = true;
      last = tag;
    }
    if (r != 0) failed = true;
  }

  void new_lines_message(int k, int number) const {
    if (k > 0 && nx_write_debug()) log_debug("<DIAGS> - Inserting %d new line in Note for subtext %d\n", k, number);
  }

  int block(const Gco_char_block2& b, int first_block, int tolerance_type);
};

int Note_call::block(const Gco_char_block2& b, int first_block, int tolerance_type) {
  const char mirror = b.params.mirror;
  // The flag is only reported; the text is still written, without mirroring.
  if (mirror == 'x' || mirror == 'y' || mirror == 'b')
    log_error("Error - Text (gco id %d, he_id = %d) has mirror flag set - unsupported - check output\n", gco_id,
              slots[gco_id].he_id);
  change_drafting_text2_ug(&b, 87, 44, 0, tolerance_type);
  Note_wcs_ug wcs;
  // A negative drawing means model text, which is written in a coordinate system set from the
  // block's orientation. It has to be in place before any note is made and is finished after the
  // last one.
  if (drawing < 0 && wcs.begin(b.orient) != 0) return -1;
  Rows rows;
  const bool block_frame = box_frame(b.frame);
  if (block_frame) rows.add("<&70><+>", 0);
  const int block_score = b.score ? b.score->type : -1;
  if (b.score) {
    if (block_score == 2) rows.add("<A>", 0);
    else if (block_score == 0) rows.add("<U>", 0);
    else log_warning("Warning - Score type not available \n");
  }
  int r = 0;
  for (int i = 0; i < b.nstxt; ++i) {
    const Gco_dim2_stxt* s = b.stxt ? b.stxt[i] : nullptr;
    if (!s) continue;
    const int number = i + 1;
    // Row counting starts from the first sub-text of the entity, not of each block; later blocks
    // go on from the reference left by the previous one.
    if (first_block && i == 0) {
      rx = position ? s->origin.x : b.origin.x;
      ry = position ? s->origin.y : b.origin.y;
    }
    // Such a sub-text becomes a single-row note at its own origin, built in row 0, instead of
    // joining the block's note.
    const bool absolute = s->origin_in_use == 1 && !nx_write.qzd;
    const bool framed = box_frame(s->frame);
    if (absolute) {
      rows.empty(0);
      r = 0;
    } else if (r + 1 < s->nline) {
      if (in_frame && framed) {
        rows.add("<&80>", r);
      } else {
        // With usable positions the distance decides how many rows to advance, so a gap of two
        // pitches leaves a blank row between; without them it is one row.
        const int k = position ? count_note_new_lines(direction, s, rx, ry) : 1;
        r += k;
        new_lines_message(k, number);
        move(b, *s, false);
      }
    } else if (i > 0 && position) {
      // The line number shows no change here, but the position may: an offset of at least a row
      // starts a new one, and the note is then placed by the sub-text's position instead of the
      // block's origin.
      const int k = count_note_new_lines(direction, s, rx, ry);
      if (k > 0) {
        moved = true;
        r += k;
        new_lines_message(k, number);
        move(b, *s, true);
      }
    }
    // Neighbouring framed sub-texts share one box: the first opens it, and the next unframed one,
    // or the end of the block's text, closes it.
    if (in_frame && !framed) {
      rows.add("<&90>", r);
      in_frame = false;
    } else if (!in_frame && framed) {
      rows.add("<&70><+>", r);
      in_frame = true;
    }
    // The same code opens and closes a score, so each opening here needs its match after the
    // characters; score_open remembers that one is due.
    if (!score_open && s->score) {
      if (s->score->type == 0) {
        rows.add("<U>", r);
        score_open = true;
      } else if (s->score->type == 2) {
        rows.add("<A>", r);
        score_open = true;
      } else {
        log_warning("Warning - Score type not available \n");
      }
    }
    char codes[UG_TEXT_PREFIX_SIZE] = {};
    ug_text_control_codes(s, 0, codes);
    if (codes[0]) rows.add(codes, r);
    if (s->string)
      for (int c = 0; c < s->string->nchars && s->string->gco_chars; ++c) {
        char piece[UG_TEXT_PIECE_SIZE] = {};
        gco_char_to_ug_text(s->string->gco_chars[c], piece);
        // Once a row refuses a piece, the rest of this sub-text's characters are dropped.
        if (rows.add(piece, r) != 0) break;
      }
    if (s->params.font_id != font) rows.add("<C><F>", r);
    if (in_frame && framed) rows.add("<+>", r);
    if (score_open && s->score) {
      if (s->score->type == 0) rows.add("<U>", r);
      else if (s->score->type == 2) rows.add("<A>", r);
      score_open = false;
    }
    if (absolute) {
      if (in_frame && framed) {
        rows.add("<&90>", r);
        in_frame = false;
      }
      // A sub-text of its own without characters or a box shows nothing:
      // a note of it would be an empty one, so none is made unless the
      // block has no characters at all to show.
      if (characters_of(s) > 0 || framed || !block_has_characters(b)) {
        char* one[1] = {rows.row[0]};
        note(b, one, 1, s->origin.x, s->origin.y);
      }
      rows.empty(0);
    }
  }
  if (rows.any_text(r)) {
    // r may have run past the table, so the number of rows handed over is limited to what it can
    // hold.
    const int last_row = r < n_rows ? r : n_rows - 1;
    if (block_frame) rows.add("<+><&90>", r);
    if (in_frame) {
      rows.add("<&90>", r);
      in_frame = false;
    }
    if (block_score == 0) rows.add("<U>", r);
    else if (block_score == 2) rows.add("<A>", r);
    note(b, rows.row, last_row + 1, moved ? cx : b.origin.x, moved ? cy : b.origin.y);
  }
  if (drawing < 0 && wcs.finish() != 0) return -1;
  return 0;
}

}  // namespace

int dim2_note_count() { return note_counter; }
void set_dim2_note_count(int count) { note_counter = count; }

// Whole rows between the reference point and the sub-text, rounded down. With height 2 and spacing
// 1.5 the pitch is 3 and the slack 0.2, so an offset of 5.9 gives 6.1 / 3 and counts as 2 rows,
// where without slack it would be 1. Slanted text uses the straight distance without slack.
int count_note_new_lines(char direction, const Gco_dim2_stxt* stxt, double rx, double ry) {
  const double h = stxt->params.height;
  double pitch = h, slack = 0;
  if (!os_getenv("VXL_NEWLINE_CHK_USE_FONT_HT") && stxt->params.line_spacing >= 1) {
    pitch = h * stxt->params.line_spacing;
    slack = 0.1 * h;
  }
  // A sub-text without a height has no line pitch to count by.
  if (!(pitch > 0) || !std::isfinite(pitch)) return 0;
  double q;
  if (direction == 'y') q = (std::fabs(ry - stxt->origin.y) + slack) / pitch;
  else if (direction == 'x') q = (std::fabs(rx - stxt->origin.x) + slack) / pitch;
  else q = std::hypot(rx - stxt->origin.x, ry - stxt->origin.y) / pitch;
  // Written as a negation so that a NaN from bad coordinates also ends as 0.
  if (!(q >= 0)) return 0;
  // Converting a double beyond the int range is undefined, so a huge quotient is capped before the
  // cast.
  if (q >= INT_MAX) return INT_MAX / 2;
  return static_cast<int>(q);
}

int create_note_from_rows_ug(const Gco_char_block2*, char* const* rows, int nrows, double x, double y, double z,
                             double drawing_x, double drawing_y, int drawing, tag_t& tag) {
  tag = NULL_TAG;
  std::string lines_storage[n_rows];
  char* lines[n_rows];
  if (nrows > n_rows) nrows = n_rows;
  for (int k = 0; k < nrows; ++k) {
    // NX takes writable strings, so the rows are copied; a null row becomes an empty string and
    // keeps its place as a blank line.
    lines_storage[k] = rows[k] ? rows[k] : "";
    lines[k] = lines_storage[k].data();
    if (nx_write_debug()) log_debug("INFO : Row %d, text_str[%d] = '%s'\n", k, k, lines[k]);
  }
  const double origin[3] = {x - drawing_x, y - drawing_y, z};
  tag_t note = NULL_TAG;
  UF_DRF_create_note(nrows, lines, origin, 0, &note);
  if (note == NULL_TAG) {
    log_error("Error : Failure creating GCO Text \n");
    run_error_flag = 1;
    return -1;
  }
  // Set before the remaining steps, so a caller gets the tag of an existing note even when -1
  // follows.
  tag = note;
  ++note_counter;
  if (drawing < 0) {
    if (int s = uc6401("", note)) {
      log_error("Error %d removing view dependency from UG entity %d \n", s, static_cast<int>(note));
      run_error_flag = 1;
      return -1;
    }
  }
  if (note_entity.has_colour) report_uf_error("UF_OBJ_set_color", UF_OBJ_set_color(note, note_entity.colour));
  name_note_ug(note, note_entity.has_tag, note_entity.tag, note_counter);
  return 0;
}

// gco_id must be a valid slot index, as it is used unchecked. tag receives the last note made, and
// stays null with a result of 0 when the entity has no text.
int create_dim2_note_ug(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t& tag) {
  tag = NULL_TAG;
  DIMENSION2* d = static_cast<DIMENSION2*>(slots[gco_id].entity);
  if (!d) return -1;
  if (nx_write.qzd) {
    const int prepared = preprocess_dim2_text_ug(d);
    if (prepared != 0 && nx_write_debug()) log_debug("<DIM_INFO> - Note preprocess text returns '%d'\n", prepared);
  }
  note_entity = read_note_attributes_ug(slots, gco_id);
  d->associative = 'n';
  change_drafting_parameters2_ug(slots, count, gco_id, 0, 0, 0, nullptr);
  Note_call call{slots, gco_id, drawing};
  if (drawing >= 0 && drawing < count && slots[drawing].entity) {
    const DRAWING* dwg = static_cast<const DRAWING*>(slots[drawing].entity);
    call.mx = dwg->extents.min_extent.x;
    call.my = dwg->extents.min_extent.y;
  }
  if (d->ntext <= 0 || !d->text) return 0;
  const double a = d->text[0] ? d->text[0]->params.base_angle : 0;
  // Angles are in radians: text at angle 0 stacks its rows along y, text at a quarter turn along
  // x, and at other angles the full distance counts.
  call.direction = std::fabs(a) < tiny ? 'y' : std::fabs(a - 1.570796) < tiny ? 'x' : 'n';
  // One sub-text with both coordinates away from zero is enough to trust positions for the whole
  // entity; otherwise rows follow the line numbers alone.
  for (int t = 0; t < d->ntext; ++t)
    for (int s = 0; d->text[t] && d->text[t]->stxt && s < d->text[t]->nstxt; ++s) {
      const Gco_dim2_stxt* st = d->text[t]->stxt[s];
      if (st && std::fabs(st->origin.x) > tiny && std::fabs(st->origin.y) > tiny) call.position = true;
    }
  const Gco_char_block2* first = d->text[0];
  call.font = nx_write.qzd ? 17
                           : (first && first->nstxt > 0 && first->stxt && first->stxt[0] ? first->stxt[0]->params.font_id
                                                                                           : 0);
  const int tolerance_type = d->appearance && d->appearance->first_value ? d->appearance->first_value->tolerance_type : 0;
  for (int t = 0; t < d->ntext; ++t) {
    if (!d->text[t]) continue;
    // A coordinate system failure ends the work at once; notes already made stay, and the last of
    // them is still handed back.
    if (call.block(*d->text[t], t == 0, tolerance_type) != 0) {
      tag = call.last;
      return -1;
    }
  }
  tag = call.last;
  // A failed note counts as failure only when no other was made: with two blocks of which one
  // fails, the result is 0.
  return call.failed && !call.made ? -1 : 0;
}
