#include "nx/writer/drafting/objects/text_notes_ug.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "frame/reports/entity_account.h"
#include "gco/records/drawing_view.h"
#include "nx/writer/drafting/look/note_support_ug.h"
#include "nx/writer/drafting/look/text_codes_ug.h"
#include "nx/writer/drafting/views/view_visibility_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_objects.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

bool kanji_text(const Gco_char_block& t) { return std::strncmp(t.font_name, "KAN", 3) == 0; }

int chars_of(const Gco_char_block& t, int line) {
  const Gco_char_string& s = t.string[line];
  return s.gco_chars ? std::max(0, s.nchars) : 0;
}

// The end (one past the last line) of the chunk of lines from `first`:
// lines are counted while the chunk holds fewer than UG_TEXT_NOTE_LINES;
// the line that takes the sum over the limit, and the hundredth line
// counted when lines remain after it, go to the next chunk.  A chunk
// always keeps its first line, so that every line is written once.
int chunk_end(const Gco_char_block& t, int gco_id, int first, bool kanji) {
  const int limit = kanji ? UG_KANJI_NOTE_BYTES : UG_TEXT_NOTE_CHARS;
  int sum = 0, line = first;
  while (line < t.nlines && line - first < UG_TEXT_NOTE_LINES) {
    sum += chars_of(t, line);
    ++line;
    if (sum > limit) {
      if (kanji) {
        log_warning("Warning : GCO Kanji Text %d has > 650 Characters\n", gco_id);
        log_warning("Text will be shortened\n");
      } else {
        log_warning("Warning : GCO Text %d has > 600 Characters\n", gco_id);
        log_warning("Text will be subdivided\n");
      }
      return std::max(first + 1, line - 1);
    }
  }
  if (line < t.nlines) return std::max(first + 1, line - 1);
  return line;
}

// The Kanji code list of lines [first, end): per converted line its
// character count and row * 100 + cell per pair, ended by 0.  The largest
// character count of a line in *widest.
std::vector<int> kanji_list(const Gco_char_block& t, int gco_id, int first, int end, int* widest) {
  std::vector<int> list;
  *widest = 0;
  for (int line = first; line < end && line < UG_KANJI_CONVERTED_LINES; ++line) {
    int n = chars_of(t, line);
    const int* codes = t.string[line].gco_chars;
    if (n > UG_KANJI_LINE_BYTES) {
      log_warning("Warning : GCO Kanji Text %d has > 132 Characters in line %d\n", gco_id, line);
      log_warning("Line will be shortened\n");
      n = UG_KANJI_LINE_BYTES;
    }
    const int pairs = n / 2;
    // A count of 0 ends the list: a line without a character is left out,
    // so that the lines after it are kept.
    if (n % 2) {
      log_warning("Warning : GCO Kanji Text %d has odd number of bytes\n", gco_id);
      log_warning("Warning : Kanji Text will be truncated \n");
    }
    if (pairs == 0) continue;
    list.push_back(pairs);
    for (int k = 0; k + 1 < n; k += 2) list.push_back(codes[k] * 100 + codes[k + 1]);
    *widest = std::max(*widest, pairs);
  }
  list.push_back(0);
  return list;
}

double factor(char c, char half, char whole) { return c == half ? 0.5 : c == whole ? 1.0 : 0.0; }

}  // namespace

void sjis_to_kuten(int& first, int& second) {
  const int c1 = first & 0xFF, c2 = second & 0xFF;
  const int adjust = c2 < 0x9F ? 1 : 0;
  const int row_offset = c1 < 0xA0 ? 0x70 : 0xB0;
  const int cell_offset = adjust == 0 ? 0x7E : (c2 > 0x7F ? 0x20 : 0x1F);
  first = 2 * (c1 - row_offset) - adjust - 32;
  second = c2 - cell_offset - 32;
}

int set_text_drafting_params_ug(const Gco_char_block* text, int font_entry, int size_entry) {
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  if (uc5520(mpi, mpr, radius, diameter) != 0) {
    log_error("Error in getting drafting parameters for dimension \n");
    run_error_flag = 1;
    return -1;
  }
  double a[5] = {}, b[5] = {};
  report_uf_error("uf5523", uf5523(a, b));
  const Gco_text_params& p = text->params;
  const int h = p.justification == 'l' ? 1 : p.justification == 'c' ? 2 : p.justification == 'r' ? 3 : 0;
  const int v = p.vjustification == 't' ? 0 : p.vjustification == 'm' ? 1 : p.vjustification == 'b' ? 2 : -1;
  if (h && v >= 0) mpi[30] = h + 3 * v;
  if (std::strcmp(text->font_name, "DSUS") == 0) mpi[font_entry] = 3;
  // A font number NX has no font for (below 1) would refuse the whole note:
  // the plain font then.
  else if (text->font_name[0] == '\0') mpi[font_entry] = text->font_id >= 1 ? text->font_id : 1;
  else mpi[font_entry] = 1;
  if (p.height > 0) {
    mpr[size_entry] = p.height;
    if (p.width > 0) mpr[size_entry + 1] = p.width / p.height;
  }
  mpr[size_entry + 2] = p.inter_char_spacing;
  mpr[size_entry + 3] = p.line_spacing;
  const double degrees = 45.0 / std::atan(1.0);
  mpr[3] = p.base_angle * degrees;
  b[0] = p.slant * degrees;
  if (uc5521(mpi, mpr, radius, diameter) != 0) {
    log_error("Error in setting drafting parameters for dimension \n");
    run_error_flag = 1;
    return -1;
  }
  report_uf_error("uf5524", uf5524(a, b));
  return 0;
}

int wr_text_ug(HEntity_definition* slots, int count, int gco_id, tag_t& tag) {
  tag = NULL_TAG;
  HEntity_definition& slot = slots[gco_id];
  Gco_char_block* t = static_cast<Gco_char_block*>(slot.entity);
  if (!t || t->nlines <= 0 || !t->string) {
    log_warning("Warning : GCO Text %d has 0 Characters - Cannot Process\n", gco_id);
    // No note is made of it: the text is left out of the part.
    if (account_of_slots(slots)) account_not_written(gco_id, "the text holds no character: nothing to write");
    return 0;
  }
  if (run_settings.nx_writer.dim_diags) print_text(t);
  const Note_attributes_ug attributes = read_note_attributes_ug(slots, gco_id);
  const bool kanji = kanji_text(*t);
  if (kanji)
    for (int line = 0; line < t->nlines; ++line) {
      Gco_char_string& s = t->string[line];
      for (int k = 0; s.gco_chars && k + 1 < s.nchars; k += 2) sjis_to_kuten(s.gco_chars[k], s.gco_chars[k + 1]);
    }
  Note_wcs_ug wcs;
  if (wcs.begin(t->orient) != 0) return -1;
  const bool drawing_realm = slot.header && slot.header->realm == 'd';
  double offset[2] = {0, 0};
  if (drawing_realm) {
    int drawing = -1;
    if (open_drawing_of_entity_ug(slots, count, gco_id, drawing) != 0) return -1;
    if (drawing >= 0) {
      const DRAWING* d = static_cast<const DRAWING*>(slots[drawing].entity);
      offset[0] = d->extents.min_extent.x;
      offset[1] = d->extents.min_extent.y;
    }
  }
  const Gco_text_params& p = t->params;
  const double pitch = p.height * (2 * p.line_spacing - 1);
  int note_number = 0;
  for (int first = 0; first < t->nlines;) {
    // Only the first lines of a Kanji text are converted: no note after them.
    if (kanji && first >= UG_KANJI_CONVERTED_LINES) break;
    const int end = chunk_end(*t, gco_id, first, kanji);
    double origin[3] = {t->origin.x + std::sin(p.base_angle) * pitch * first,
                        t->origin.y - std::cos(p.base_angle) * pitch * first, t->origin.z};
    origin[0] -= offset[0];
    origin[1] -= offset[1];
    tag_t note = NULL_TAG;
    if (kanji) {
      int widest = 0;
      const std::vector<int> list = kanji_list(*t, gco_id, first, end, &widest);
      const double H = 1.25 * p.height, W = 1.25 * p.width;
      const double G = std::max(0.0, (p.inter_char_spacing - 1.25) / 1.25 * W);
      const int lines = end - first;
      origin[0] -= ((G + W) * (widest - 1) + W) * factor(p.justification, 'c', 'r');
      origin[1] -= lines * factor(p.vjustification, 'm', 't') * H;
      uf5505(list.data(), 0, 1.0, p.base_angle, origin, 0, H, W, G, &note);
      if (note == NULL_TAG) {
        log_error("Error : Failure creating GCO Kanji Text %d\n", gco_id);
        run_error_flag = 1;
        return -1;
      }
    } else {
      if (set_text_drafting_params_ug(t, 88, 44) != 0) return -1;
      std::vector<char> storage(static_cast<std::size_t>(end - first) * UG_TEXT_ROW_SIZE, '\0');
      auto* rows = reinterpret_cast<char(*)[UG_TEXT_ROW_SIZE]>(storage.data());
      for (int line = first; line < end; ++line) {
        char* row = rows[line - first];
        const int n = chars_of(*t, line);
        const int* codes = t->string[line].gco_chars;
        bool warned = false;
        auto shorten = [&] {
          if (warned) return;
          warned = true;
          log_warning("Warning : GCO Text %d has > 132 Characters in line %d\n", gco_id, line);
          log_warning("Line will be shortened\n");
        };
        if (n > UG_TEXT_LINE_CHARS) shorten();
        std::size_t used = 0;
        for (int k = 0; k < std::min(n, UG_TEXT_LINE_CHARS); ++k) {
          char piece[UG_TEXT_PIECE_SIZE] = {};
          gco_char_to_ug_text(codes[k], piece);
          const std::size_t len = std::strlen(piece);
          // The NX form of a character may take several bytes: a row never
          // passes its 132.
          if (used + len > static_cast<std::size_t>(UG_TEXT_LINE_CHARS)) {
            shorten();
            break;
          }
          std::memcpy(row + used, piece, len);
          used += len;
        }
        row[used] = '\0';
      }
      uc5540(end - first, rows, origin, &note);
      if (note == NULL_TAG) {
        log_error("Error : Failure creating GCO Text %d\n", gco_id);
        run_error_flag = 1;
        return -1;
      }
    }
    ++note_number;
    tag = note;
    if (!drawing_realm) {
      if (int s = uc6401("", note)) {
        log_error("Error %d removing view dependency from UG entity %d \n", s, static_cast<int>(note));
        run_error_flag = 1;
        return -1;
      }
    }
    if (attributes.has_colour) report_uf_error("UF_OBJ_set_color", UF_OBJ_set_color(note, attributes.colour));
    name_note_ug(note, attributes.has_tag, attributes.tag, note_number);
    first = end;
  }
  return wcs.finish();
}
