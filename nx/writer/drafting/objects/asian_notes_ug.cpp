/*
 * Turns the Kanji and Chinese sub-texts of DIMENSION2 entities into NX drafting notes: character
 * codes become UTF-16 units, then UTF-8 rows, then one UF_DRF_create_note call per note. Each
 * writer builds a Writer, which holds the entity, drawing offset, font table and Note_mode, and
 * must get its fonts and call mode.begin before the first mode.note or create. For each text block
 * or sub-text it then works out rows and origin, sets the preferences, creates the note and names
 * it. An early return relies on the Writer's destructor to restore the font and text mode; the
 * normal end calls mode.finish to learn whether that worked.
 */
#include "nx/writer/drafting/objects/asian_notes_ug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gco/records/drawing_view.h"
#include "gco/records/text_hatch.h"
#include "nx/writer/drafting/look/asian_tables.h"
#include "nx/writer/drafting/look/dimension_probes_ug.h"
#include "nx/writer/drafting/look/note_support_ug.h"
#include "nx/writer/drafting/look/text_codes_ug.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Stands in for a character that cannot be converted, so that the character still takes its place
// in the row and in the length used for justification.
constexpr uint16_t replacement = 0xFFFD;
// Tolerance in radians when a base angle is compared with 0 and with a quarter turn.
constexpr double tiny = 0.00001;

bool starts(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }
bool chinese_stxt(const Gco_dim2_stxt* s) { return starts(s->params.font_name, "chinese"); }

// Takes the codes by value because a terminating 0 is appended for check_unicode_char. One UTF-16
// unit needs at most 3 UTF-8 bytes (a surrogate pair needs 4 for its two units), so three bytes a
// unit and one spare are enough. A negative answer gives an empty string.
std::string utf8_of(std::vector<uint16_t> codes) {
  codes.push_back(0);
  std::vector<char> out(codes.size() * 3 + 1);
  char* p = out.data();
  const int n = check_unicode_char(codes.data(), &p);
  return std::string(out.data(), static_cast<std::size_t>(std::max(0, n)));
}

// A sub-text holding UTF-8 bytes in place of character codes.
bool utf8_stxt(const Gco_dim2_stxt& s) { return s.params.font_id == -2; }

// The UTF-16 units of a UTF-8 sub-text's bytes (a character past U+FFFF a
// surrogate pair); a byte that begins no whole character becomes U+FFFD.
std::vector<uint16_t> utf16_of(const Gco_dim2_stxt& s) {
  std::vector<uint16_t> out;
  if (!s.string || !s.string->gco_chars) return out;
  const auto* b = reinterpret_cast<const unsigned char*>(s.string->gco_chars);
  const int n = s.string->nchars;
  // Ends at nchars or at the first zero byte, whichever comes first.
  for (int k = 0; k < n && b[k];) {
    const unsigned c = b[k];
    // Number of continuation bytes announced by the lead byte. C0 and C1 get 0, since they could
    // only begin an overlong form, and so do stray continuation bytes 80 to BF; line by line
    // below, such a byte then counts as not whole.
    const int more = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    unsigned code = more == 3 ? c & 0x07 : more == 2 ? c & 0x0F : c & 0x1F;
    // The last continuation byte must lie inside the string, so a sequence cut off at the end is
    // never read past nchars.
    bool whole = (c < 0x80 || more > 0) && k + more < n;
    // Each continuation byte adds six bits: E4 B8 80 starts with 4, becomes 0x138 and then 0x4E00.
    for (int m = 1; whole && m <= more; ++m) {
      whole = (b[k + m] & 0xC0) == 0x80;
      code = code << 6 | (b[k + m] & 0x3F);
    }
    // Only the one bad byte is stepped over, so a valid character that follows directly is still
    // decoded.
    if (!whole) {
      out.push_back(replacement);
      ++k;
      continue;
    }
    if (c < 0x80) code = c;
    // Above U+FFFF the 20 bits left after subtracting 0x10000 are split into two tens: U+20000
    // leaves 0x10000 and gives D840 DC00.
    if (code >= 0x10000) {
      out.push_back(static_cast<uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(code));
    }
    k += more + 1;
  }
  return out;
}

// atan(1) is a quarter of pi, so the quotient is 180 / pi.
double degrees(double radians) { return radians * 45.0 / std::atan(1.0); }
// Share of a text's extent by which its origin is moved for a justification letter: half, whole,
// or none for other letters.
double factor(char c, char half, char whole) { return c == half ? 0.5 : c == whole ? 1.0 : 0.0; }

// The font table of the displayed part and the fonts a writer needs: the
// table listed (with VXL_DEBUG), each name found or added.
struct Fonts {
  // NULL_TAG until the first find has located the table; while none is found, each further find
  // looks again.
  tag_t table = NULL_TAG;
  // The font's index, or 0 when it cannot be had; add: whether a missing
  // font is added.
  int find(const char* name, bool add) {
    // The names are read once and kept in table order, so a later find does not ask NX again.
    if (table == NULL_TAG) {
      const tag_t part = UF_PART_ask_display_part();
      if (part != NULL_TAG) UF_OBJ_cycle_objs_in_part(part, UF_font_table_type, &table);
      if (table == NULL_TAG) return 0;
      int n = 0;
      report_uf_error("UF_UGFONT_ask_number_of_fonts", UF_UGFONT_ask_number_of_fonts(table, &n));
      if (nx_write_debug()) log_debug("<INFO> - No of fonts = %d\n", n);
      // NX numbers fonts from 1, the vector from 0: font k is names[k - 1].
      for (int k = 1; k <= n; ++k) {
        char* font = nullptr;
        if (report_uf_error("UF_UGFONT_ask_font_name", UF_UGFONT_ask_font_name(table, k, &font)) == 0 && font) {
          names.emplace_back(font);
          if (nx_write_debug()) log_debug("<INFO> Font %d = '%s'\n", k, font);
        } else {
          // A font whose name cannot be read still takes an empty entry; without it every later
          // font would get an index one too low.
          names.emplace_back();
        }
        UF_free(font);
      }
    }
    for (std::size_t k = 0; k < names.size(); ++k)
      if (names[k] == name) return static_cast<int>(k) + 1;
    if (!add) return 0;
    int index = 0;
    if (report_uf_error("UF_UGFONT_add_font", UF_UGFONT_add_font(table, &index, name)) != 0 || index < 1) return 0;
    if (nx_write_debug()) log_debug("Font %s added at pos %d\n", name, index);
    // The new index may lie past the names known so far. With 3 names and index 4 the vector grows
    // to 4 and names[3] is filled, so the next find of this name returns 4 without adding it
    // again.
    if (static_cast<std::size_t>(index) > names.size()) names.resize(static_cast<std::size_t>(index));
    names[static_cast<std::size_t>(index) - 1] = name;
    return index;
  }
  // The font found or added, or 0 with the writer's error line.
  int need(const char* name) {
    const int index = find(name, true);
    if (!index) log_error("Error - unable to add '%s' font to font table\n", name);
    return index;
  }

 private:
  std::vector<std::string> names;
};

// The preferences and the text mode of one writer's run: begin saves the
// drafting aid font, sets the note font and UTF-8 text; the end (finish or
// the destructor) sets the saved font and the locale back.
class Note_mode {
 public:
  Note_mode() = default;
  Note_mode(const Note_mode&) = delete;
  Note_mode& operator=(const Note_mode&) = delete;
  ~Note_mode() { finish(); }
  // Reads the preferences into the members that note later changes and sends. The new font goes
  // into that copy only and reaches NX with the first note call. A failure sets the run's error
  // flag.
  int begin(int font) {
    if (report_uf_error("UF_DRF_ask_preferences", UF_DRF_ask_preferences(mpi, mpr, radius, diameter)) != 0) {
      run_error_flag = 1;
      return -1;
    }
    saved_font = mpi[88];
    mpi[88] = font;
    // Set before the text mode is tried, so that finish puts the font back even when switching to
    // UTF-8 fails.
    asked = true;
    if (report_uf_error("UF_TEXT_set_text_mode to UTF8", UF_TEXT_set_text_mode(UF_TEXT_UTF8)) != 0) {
      run_error_flag = 1;
      return -1;
    }
    utf8 = true;
    return 0;
  }
  // The per-note preferences set (font, site, justification, angle, size,
  // aspect): 0 or -1.
  int note(int font, const Gco_char_block2& b, const Gco_dim2_stxt& s, bool placement, const char* call) {
    // The arrays live as long as the run: an entry not written here keeps the value begin read or
    // an earlier note set. That holds for the aspect when the height is 0, and for the spacings
    // when they are not positive.
    mpi[88] = font;
    if (placement) {
      mpi[10] = 1;
      mpi[30] = 7;
      mpi[40] = 3;
    }
    mpr[3] = degrees(b.params.base_angle);
    mpr[44] = s.params.height;
    // Aspect is width over height, 4 / 5 = 0.8; the test keeps a zero height from dividing.
    if (s.params.height > 0) mpr[45] = s.params.width / s.params.height;
    // The gap and line spacing of the lettering in NX's factors (read back
    // times 1.333 and 1.5).
    if (s.params.inter_char_spacing > 0) mpr[46] = s.params.inter_char_spacing / 1.333;
    // A line spacing of 1.5 is sent as 1.0.
    if (s.params.line_spacing > 0) mpr[47] = s.params.line_spacing / 1.5;
    if (report_uf_error(call, UF_DRF_set_preferences(mpi, mpr, radius, diameter)) != 0) {
      run_error_flag = 1;
      return -1;
    }
    return 0;
  }
  // Can be called repeatedly: each flag is cleared before its step is tried, so the destructor
  // after an explicit finish does nothing and a failed step is not retried. Returns 0, or -1 with
  // the run's error flag when either step failed; the second step runs even if the first failed.
  int finish() {
    int result = 0;
    if (asked) {
      asked = false;
      // The preferences are asked afresh and only entry 88 is replaced, so the arrays note filled
      // are not sent again.
      int now[100];
      double now_r[70];
      char r[27], d[27];
      if (report_uf_error("UF_DRF_ask_preferences", UF_DRF_ask_preferences(now, now_r, r, d)) == 0) {
        now[88] = saved_font;
        if (report_uf_error("UF_DRF_set_preferences", UF_DRF_set_preferences(now, now_r, r, d)) != 0) result = -1;
      } else {
        result = -1;
      }
    }
    if (utf8) {
      utf8 = false;
      if (report_uf_error("UF_TEXT_set_text_mode to LOCALE", UF_TEXT_set_text_mode(UF_TEXT_LOCALE)) != 0) result = -1;
    }
    if (result) run_error_flag = 1;
    return result;
  }
  // The font in force before the run, valid after begin; non_chinese_note falls back on it.
  int saved_font = 0;

 private:
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  bool asked = false, utf8 = false;
};

// What every note of one call shares: the entity, its attributes, the
// drawing offset and the numbering of the notes named from the tag.
struct Writer {
  // The entity table is borrowed from the caller and is indexed by gco id; gco_id must be a valid
  // index of it.
  HEntity_definition* slots;
  int count, gco_id, drawing;
  Note_attributes_ug attributes;
  double mx = 0, my = 0;
  int named = 0;
  tag_t last = NULL_TAG;
  Fonts fonts;
  Note_mode mode;

  // The offset stays 0 for a model text (drawing -1) or a drawing slot without an entity.
  // Otherwise it is the lower corner of the drawing's extents, which create subtracts: a text at x
  // 110 on a drawing starting at x 10 is placed at 100.
  Writer(HEntity_definition* s, int n, int id, int dwg) : slots(s), count(n), gco_id(id), drawing(dwg) {
    attributes = read_note_attributes_ug(slots, gco_id);
    if (drawing >= 0 && drawing < count && slots[drawing].entity) {
      const DRAWING* d = static_cast<const DRAWING*>(slots[drawing].entity);
      mx = d->extents.min_extent.x;
      my = d->extents.min_extent.y;
    }
  }
  // Null when the slot holds no entity, which the writers test; the type of the entity is not
  // checked here.
  const DIMENSION2* dim() const { return static_cast<const DIMENSION2*>(slots[gco_id].entity); }

  // The note of the rows at the origin (in the drawing, less the drawing's
  // offset) after the preferences of the note: 0, 1 when NX made none, or
  // -1 when the view dependency cannot be removed.
  int create(const std::vector<std::string>& rows, double x, double y, double z, const char* call, tag_t& tag) {
    // NX takes writable char pointers, so the rows are copied. The pointers lead into these
    // copies, which must not change or go away before the call is over.
    std::vector<std::string> copies = rows;
    std::vector<char*> lines;
    for (std::string& r : copies) lines.push_back(r.data());
    const double origin[3] = {x - mx, y - my, z};
    tag = NULL_TAG;
    report_uf_error(call, UF_DRF_create_note(static_cast<int>(lines.size()), lines.data(), origin, 0, &tag));
    // The tag, not the return code, decides whether a note was made; the code is only reported.
    if (tag == NULL_TAG) return 1;
    last = tag;
    // Only model notes go through this step. When it fails the note already exists in the part,
    // although the caller gets -1.
    if (drawing < 0) {
      if (int st = uc6401("", tag)) {
        log_error("Error %d removing view dependency from UG entity %d \n", st, static_cast<int>(tag));
        run_error_flag = 1;
        return -1;
      }
    }
    // The entity's colour, which its COLOUR attribute gives (and which the
    // note's colour reads back as): the lettering's own colour, which reads
    // back from the drafting preferences, may differ.
    if (attributes.has_colour) {
      int index = 0;
      get_ug_colour(attributes.colour_kind, attributes.colour, index);
      report_uf_error("UF_OBJ_set_color", UF_OBJ_set_color(tag, index));
    }
    return 0;
  }
  // Hands on a running number that starts at 1 and rises with each note named this way by the
  // Writer. Notes from non_chinese_note do not use it.
  void name(tag_t tag) { name_note_ug(tag, attributes.has_tag, attributes.tag, ++named); }
  // What create answered for a note of the kind ("Kanji", "Chinese",
  // "NON-Chinese"): 0 when it was made, else -1; a note NX did not make is
  // reported and sets the run's error flag.
  int outcome(int made, const char* kind) const {
    // A negative value was already logged and flagged by create, so only the positive one is
    // reported here.
    if (made > 0) {
      log_error("Error : Failure creating GCO %s Text %d\n", kind, gco_id);
      run_error_flag = 1;
    }
    return made == 0 ? 0 : -1;
  }
};

// The code points of a Chinese sub-text, at most `room` of them (a longer
// one cut with a warning); characters without an entry become U+FFFD.
void chinese_codes(const Writer& w, const Gco_dim2_stxt& s, std::vector<uint16_t>& out, std::size_t room,
                   bool& warned) {
  // A sub-text without characters adds nothing and is no error.
  if (!s.string || !s.string->gco_chars) return;
  const std::vector<uint16_t> utf16 = utf8_stxt(s) ? utf16_of(s) : std::vector<uint16_t>();
  const int n = utf8_stxt(s) ? static_cast<int>(utf16.size()) : s.string->nchars;
  for (int c = 0; c < n; ++c) {
    // The caller keeps `warned` across the sub-texts that share one limit, so the warning comes
    // once for them. With room for 2 and 5 characters, two are added, then the warning is given
    // and the rest dropped.
    if (out.size() >= room) {
      if (!warned)
        log_warning("Warning - Chinese text of gco id %d has > %d characters - truncated\n", w.gco_id,
                    UG_CHINESE_BLOCK_MOST);
      warned = true;
      return;
    }
    // The UTF-8 test has to come first: its font id of -2 is a marker, and the table lookup would
    // raise it to 254 and take it for a font number.
    uint16_t u = 0;
    if (utf8_stxt(s)) u = utf16[static_cast<std::size_t>(c)];
    else if (cadds_chinese_to_unicode(s.params.font_id, s.string->gco_chars[c], &u) != 0) u = replacement;
    out.push_back(u);
  }
}

}  // namespace

// Masking lets bytes held as negative values work too: -120 becomes 0x88, and with trail 0x9F the
// code is 0x889F. The binary search needs sjis_table in ascending order of code. On failure
// *unicode is left untouched, so the caller supplies the substitute.
int sjis_to_unicode(int lead, int trail, uint16_t* unicode) {
  const unsigned code = static_cast<unsigned>((lead & 0xFF) << 8 | (trail & 0xFF));
  const Sjis_table_entry* end = sjis_table + sjis_table_size;
  const Sjis_table_entry* at =
      std::lower_bound(sjis_table, end, code, [](const Sjis_table_entry& e, unsigned c) { return e.code < c; });
  if (at != end && at->code == code) {
    *unicode = static_cast<uint16_t>(at->unicode);
    return 0;
  }
  char key[16];
  std::snprintf(key, sizeof key, "0x%X", code);
  log_error("Error locating unicode for sjis '%s'\n", key);
  return 1;
}

// Font and column may come from signed bytes: -160 becomes font 96, -95 becomes column 161. The
// table must be sorted by font and then by column, matching the comparison below. On failure
// *unicode is left untouched.
int cadds_chinese_to_unicode(int font, int column, uint16_t* unicode) {
  if (font < 0) font += 256;
  if (column < 0) column += 256;
  const Cadds_chinese_table_entry* end = cadds_chinese_table + cadds_chinese_table_size;
  const Cadds_chinese_table_entry* at = std::lower_bound(
      cadds_chinese_table, end, std::pair<int, int>(font, column), [](const Cadds_chinese_table_entry& e, std::pair<int, int> k) {
        return e.font < k.first || (e.font == k.first && e.column < k.second);
      });
  if (at != end && at->font == font && at->column == column) {
    *unicode = static_cast<uint16_t>(at->unicode);
    return 0;
  }
  char row[16], col[16];
  std::snprintf(row, sizeof row, "%d", font);
  std::snprintf(col, sizeof col, "%d", column);
  log_error("Error locating unicode for CADDS chinese row '%s' col '%s'\n", row, col);
  return 1;
}

// With height 5 and line spacing 1.5 the pitch is 7.5: a distance of 15 gives 2, one of 7 gives 0.
int count_chinese_new_lines(char direction, const Gco_dim2_stxt* stxt, double& rx, double& ry) {
  const double h = stxt->params.height;
  double pitch = h;
  // When the environment variable is set, or the spacing is below 1, the height alone is the
  // pitch.
  if (!os_getenv("VXL_NEWLINE_CHK_USE_FONT_HT") && stxt->params.line_spacing >= 1) pitch = h * stxt->params.line_spacing;
  double d;
  if (direction == 'y') d = std::fabs(ry - stxt->origin.y);
  else if (direction == 'x') d = std::fabs(rx - stxt->origin.x);
  else d = std::hypot(rx - stxt->origin.x, ry - stxt->origin.y);
  // The reference moves before the early returns below, so it follows the text even where no count
  // can be made.
  if (direction == 'y') ry = stxt->origin.y;
  else if (direction == 'x') rx = stxt->origin.x;
  else rx = stxt->origin.x, ry = stxt->origin.y;
  // No pitch to count by without a height.
  if (!(pitch > 0) || !std::isfinite(pitch)) return 0;
  const double q = d / pitch;
  // The negated comparison also catches a NaN from the coordinates.
  if (!(q >= 0)) return 0;
  // The cap keeps the conversion to int in range for a huge distance or a tiny pitch.
  return q >= 1e6 ? 1000000 : static_cast<int>(q);
}

// Makes one note per text block from its "KAN" sub-texts, placed and sized by the block's first
// sub-text. Null blocks and blocks without a first sub-text are passed over. An entity without
// text ends with 0 and a null tag. The first note that fails ends the run with -1; notes already
// made stay.
int create_kanji_note_ug(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t& tag) {
  tag = NULL_TAG;
  Writer w(slots, count, gco_id, drawing);
  const DIMENSION2* d = w.dim();
  if (!d) return -1;
  const int font = w.fonts.need("kanji");
  if (!font) return -1;
  if (w.mode.begin(font) != 0) return -1;
  for (int t = 0; t < d->ntext && d->text; ++t) {
    const Gco_char_block2* b = d->text[t];
    if (!b || b->nstxt < 1 || !b->stxt || !b->stxt[0]) continue;
    const Gco_dim2_stxt& f = *b->stxt[0];
    Note_wcs_ug wcs;
    if (drawing < 0 && wcs.begin(b->orient) != 0) return -1;
    // A row of the note per line of the text (the sub-texts of one line
    // joined), so that a text of several lines keeps them.
    std::vector<std::vector<uint16_t>> lines;
    // `pairs` counts every character met, `converted` only those kept, so the warning can give the
    // full number.
    int pairs = 0, converted = 0, line = 0;
    for (int i = 0; i < b->nstxt; ++i) {
      const Gco_dim2_stxt* s = b->stxt[i];
      if (!s || !starts(s->params.font_name, "KAN") || !s->string || !s->string->gco_chars) continue;
      // A change of nline from the last Kanji sub-text starts a new row; the empty test opens the
      // first row whatever its number is.
      if (lines.empty() || s->nline != line) lines.emplace_back();
      line = s->nline;
      if (utf8_stxt(*s)) {
        for (uint16_t u : utf16_of(*s)) {
          ++pairs;
          if (converted >= UG_KANJI_BLOCK_MOST) continue;
          lines.back().push_back(u);
          ++converted;
        }
        continue;
      }
      const int* c = s->string->gco_chars;
      // Two array elements make one character; an odd one left at the end is dropped.
      for (int k = 0; k + 1 < s->string->nchars; k += 2) {
        ++pairs;
        if (converted >= UG_KANJI_BLOCK_MOST) continue;
        uint16_t u = 0;
        if (sjis_to_unicode(c[k], c[k + 1], &u) != 0) u = replacement;
        lines.back().push_back(u);
        ++converted;
      }
    }
    if (pairs >= UG_KANJI_BLOCK_MOST)
      log_warning("ERROR : Max length of Kanji string (512) exceeded (%d) - truncated\n", pairs);
    std::vector<std::string> rows;
    std::size_t longest = 0;
    for (const std::vector<uint16_t>& l : lines) {
      rows.push_back(utf8_of(l));
      longest = std::max(longest, l.size());
    }
    // Keeps at least one row: rows.size() - 1 below is unsigned and would wrap around to a huge
    // number on an empty list.
    if (rows.empty()) rows.emplace_back();
    const double a = b->params.base_angle;
    double x, y;
    if (f.origin_in_use == 1) {
      x = f.origin.x;
      y = f.origin.y;
    } else {
      const double pitch = f.params.height * (2 * f.params.line_spacing - 1) * (f.nline - 1);
      x = b->origin.x + std::sin(a) * pitch;
      y = b->origin.y - std::cos(a) * pitch;
      // A text's origin is at its last line, an NX note's at its first
      // row: the first row goes up by the rows below it, each a line pitch
      // (the line spacing times the height, the height alone for a spacing
      // of 1 or less), as the note is read back.
      const double row_pitch = f.params.line_spacing > 1.0 ? f.params.height * f.params.line_spacing : f.params.height;
      // Three rows of height 5 and spacing 1.5 go up by 7.5 * 2 = 15; a single row stays where it
      // is. An origin in use, taken above, gets no such shift.
      const double up = row_pitch * static_cast<double>(rows.size() - 1);
      x -= std::sin(a) * up;
      y += std::cos(a) * up;
    }
    const double k = static_cast<double>(longest);
    y -= f.params.height * factor(b->params.vjustification, 'm', 't');
    // The length comes from the longest row. Width 4, spacing 1.25 and 10 characters give 4 * 10 +
    // 4 = 44, so a centred text moves left by 22 and a right-justified one by 44.
    x -= (((f.params.inter_char_spacing - 1.25) / 1.25 * f.params.width + f.params.width) * k + f.params.width) *
         factor(b->params.justification, 'c', 'r');
    if (w.mode.note(font, *b, f, true, "UF_DRF_set_preferences before Kanji Note create") != 0) return -1;
    tag_t note = NULL_TAG;
    const int made = w.create(rows, x, y, b->origin.z, "UF_DRF_create_note in kanji font", note);
    if (w.outcome(made, "Kanji") != 0) return -1;
    if (nx_write_debug()) print_drafting_parameters(gco_id, note, 0);
    w.name(note);
    tag = note;
    if (drawing < 0 && wcs.finish() != 0) return -1;
  }
  return w.mode.finish();
}

// Chooses the writer only and makes no Writer itself, so fonts and preferences are touched first
// by the function it calls. One sub-text in another font, in whichever block, sends the whole
// entity to the mixed writer.
int create_chinese_note_ug(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t& tag) {
  tag = NULL_TAG;
  const DIMENSION2* d = static_cast<const DIMENSION2*>(slots[gco_id].entity);
  if (!d) return -1;
  bool mixed = false;
  for (int t = 0; t < d->ntext && d->text; ++t) {
    const Gco_char_block2* b = d->text[t];
    for (int i = 0; b && b->stxt && i < b->nstxt; ++i)
      if (b->stxt[i] && !chinese_stxt(b->stxt[i])) {
        log_warning("<WARNING> - Non-chinese text in chinese text string\n");
        mixed = true;
        // Leaves only the inner loop, so the warning comes at most once per block.
        break;
      }
  }
  return mixed ? create_mixed_chinese_notes_ug(slots, count, gco_id, drawing, tag)
               : create_chinese_text_note_ug(slots, count, gco_id, drawing, tag);
}

// Joins the Chinese sub-texts of each block into one note and finds the row breaks from how far
// the sub-text origins move. The first Chinese sub-text gives the size and, when its origin is in
// use, the position.
int create_chinese_text_note_ug(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t& tag) {
  tag = NULL_TAG;
  Writer w(slots, count, gco_id, drawing);
  const DIMENSION2* d = w.dim();
  if (!d) return -1;
  const int font = w.fonts.need("chinesef");
  if (!font) return -1;
  if (w.mode.begin(font) != 0) return -1;
  if (d->ntext < 1 || !d->text) return w.mode.finish();
  const Gco_char_block2* first_block = d->text[0];
  const double a0 = first_block ? first_block->params.base_angle : 0;
  // The axis along which lines follow each other, taken from the first block for all blocks: y for
  // horizontal text, x for text turned by 90 degrees, and the plain distance for other angles.
  const char direction = std::fabs(a0) < tiny ? 'y' : std::fabs(a0 - 1.570796) < tiny ? 'x' : 'n';
  // The reference point for the line breaks starts at the first sub-text and is carried on from
  // block to block.
  double rx = 0, ry = 0;
  if (first_block && first_block->nstxt > 0 && first_block->stxt && first_block->stxt[0]) {
    rx = first_block->stxt[0]->origin.x;
    ry = first_block->stxt[0]->origin.y;
  }
  for (int t = 0; t < d->ntext; ++t) {
    const Gco_char_block2* b = d->text[t];
    if (!b || !b->stxt) continue;
    Note_wcs_ug wcs;
    if (drawing < 0 && wcs.begin(b->orient) != 0) return -1;
    const Gco_dim2_stxt* c = nullptr;
    std::vector<uint16_t> codes;
    std::vector<std::size_t> breaks;
    bool warned = false;
    for (int i = 0; i < b->nstxt; ++i) {
      const Gco_dim2_stxt* s = b->stxt[i];
      if (!s) continue;
      if (!chinese_stxt(s)) {
        log_error("<ERROR> - Non-chinese text in chinese text string\n");
        continue;
      }
      if (!c) c = s;
      std::vector<uint16_t> mine;
      // The limit holds for the block as a whole: after 130 codes the next sub-text has room for
      // 2.
      chinese_codes(w, *s, mine, UG_CHINESE_BLOCK_MOST - std::min<std::size_t>(codes.size(), UG_CHINESE_BLOCK_MOST),
                    warned);
      for (std::size_t k = 0; k < mine.size(); ++k) {
        // The count comes first in the condition because it also moves the reference, which must
        // happen for the block's first character too, where no break is wanted. After a sub-text's
        // first character the distance is 0, so a break can fall only where a sub-text begins. A
        // jump of several pitches still makes one break.
        if (count_chinese_new_lines(direction, s, rx, ry) != 0 && !codes.empty()) {
          if (nx_write_debug()) log_debug("<INFO> - New line at char pos %d\n", static_cast<int>(codes.size()));
          breaks.push_back(codes.size());
        }
        codes.push_back(mine[k]);
      }
    }
    if (!c) continue;
    std::vector<std::string> rows;
    // Each break is the index of the first code of a new row: breaks 3 and 7 in 10 codes give rows
    // 0-2, 3-6 and 7-9. The last row has no break of its own and is added after the loop.
    std::size_t from = 0;
    for (std::size_t at : breaks) {
      rows.push_back(utf8_of(std::vector<uint16_t>(codes.begin() + static_cast<long>(from), codes.begin() + static_cast<long>(at))));
      from = at;
    }
    rows.push_back(utf8_of(std::vector<uint16_t>(codes.begin() + static_cast<long>(from), codes.end())));
    const double a = b->params.base_angle;
    double x, y;
    if (c->origin_in_use == 1) {
      x = c->origin.x;
      y = c->origin.y;
    } else {
      // Moves the block origin by one line pitch per break, at a right angle to the baseline:
      // height 5, spacing 1.5 and 2 breaks give 15.
      const double along = c->params.line_spacing * c->params.height * static_cast<double>(breaks.size());
      x = b->origin.x + std::sin(a) * along;
      y = b->origin.y - std::cos(a) * along;
    }
    const double wdt = c->params.width, h = c->params.height;
    // The spacing is a multiple of the width from character to character, so the gap is what
    // exceeds the width: width 4 and spacing 1.25 give 1.
    const double gap = wdt * c->params.inter_char_spacing - wdt;
    if (nx_write_debug()) log_debug("char ht = %f, width = %f, char_space = %f\n", h, wdt, gap);
    const double n = static_cast<double>(codes.size());
    y -= h * factor(b->params.vjustification, 'm', 't');
    // The gap-and-width step is taken for each character, less one width: step 5, 10 characters
    // and width 4 give 46, of which a centred text moves left by 23.
    x -= ((gap + wdt) * n - wdt) * factor(b->params.justification, 'c', 'r');
    if (w.mode.note(font, *b, *c, true, "UF_DRF_set_preferences before Chinese Note create") != 0) return -1;
    tag_t note = NULL_TAG;
    const int made = w.create(rows, x, y, b->origin.z, "UF_DRF_create_note in chinese font", note);
    if (w.outcome(made, "Chinese") != 0) return -1;
    if (nx_write_debug()) log_debug("<INFO> - Chinese note 'ENT%d' created\n", static_cast<int>(note));
    w.name(note);
    tag = note;
    if (drawing < 0 && wcs.finish() != 0) return -1;
  }
  return w.mode.finish();
}

namespace {

// Makes a one-row note at the sub-text's own origin, without a shift for justification. The caller
// must have run w.mode.begin, since both saved_font and the preference arrays come from it. An
// index outside the block or a null sub-text gives -1 without a message.
int non_chinese_note(Writer& w, const Gco_char_block2* b, int stxt_index, tag_t& tag) {
  tag = NULL_TAG;
  if (!b || !b->stxt || stxt_index < 0 || stxt_index >= b->nstxt || !b->stxt[stxt_index]) return -1;
  const Gco_dim2_stxt& s = *b->stxt[stxt_index];
  // "qzd_latin" when the part has it, else the font the writer found set.
  int font = w.fonts.find("qzd_latin", false);
  // A missing "qzd_latin" is not added to the part, unlike the fonts fetched with need.
  if (!font) font = w.mode.saved_font;
  Note_wcs_ug wcs;
  if (w.drawing < 0 && wcs.begin(b->orient) != 0) return -1;
  std::string row;
  for (int c = 0; s.string && s.string->gco_chars && c < s.string->nchars; ++c) {
    char piece[UG_TEXT_PIECE_SIZE] = {};
    gco_char_to_ug_text(s.string->gco_chars[c], piece);
    // Stops before a piece that would overrun the row, so one character's replacement text is
    // never cut in the middle.
    if (row.size() + std::strlen(piece) > static_cast<std::size_t>(UG_TEXT_ROW_SIZE - 1)) break;
    row += piece;
  }
  if (w.mode.note(font, *b, s, false, "UF_DRF_set_preferences") != 0) return -1;
  tag_t note = NULL_TAG;
  const int made = w.create({row}, s.origin.x, s.origin.y, b->origin.z, "UF_DRF_create_note in non-chinese font", note);
  if (w.outcome(made, "NON-Chinese") != 0) return -1;
  if (nx_write_debug()) log_debug("<INFO> - Non- chinese note 'ENT%d' created\n", static_cast<int>(note));
  set_ent_name(note);
  tag = note;
  if (w.drawing < 0 && wcs.finish() != 0) return -1;
  return 0;
}

}  // namespace

int create_non_chinese_note_ug(HEntity_definition* slots, int count, int gco_id, int drawing,
                               const Gco_char_block2* block, int stxt_index, tag_t& tag) {
  Writer w(slots, count, gco_id, drawing);
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  // The font now in force is asked for first and handed to begin as the note font, so the run
  // starts from the font it will restore.
  if (report_uf_error("UF_DRF_ask_preferences", UF_DRF_ask_preferences(mpi, mpr, r, d)) != 0) return -1;
  if (w.mode.begin(mpi[88]) != 0) return -1;
  const int result = non_chinese_note(w, block, stxt_index, tag);
  const int restored = w.mode.finish();
  // An error from the note goes before one from the restore, but the restore is done in both
  // cases.
  return result != 0 ? result : restored;
}

// Each sub-text becomes its own note at its own origin, so no row breaks or justification shifts
// are worked out. Both fonts are fetched before begin, so a missing one ends the call before
// preferences or text mode change.
int create_mixed_chinese_notes_ug(HEntity_definition* slots, int count, int gco_id, int drawing, tag_t& tag) {
  tag = NULL_TAG;
  Writer w(slots, count, gco_id, drawing);
  const DIMENSION2* d = w.dim();
  if (!d) return -1;
  const int kanji = w.fonts.need("kanji");
  if (!kanji) return -1;
  const int chinese = w.fonts.need("chinesef");
  if (!chinese) return -1;
  if (w.mode.begin(chinese) != 0) return -1;
  for (int t = 0; t < d->ntext && d->text; ++t) {
    const Gco_char_block2* b = d->text[t];
    if (!b || !b->stxt) continue;
    Note_wcs_ug wcs;
    if (drawing < 0 && wcs.begin(b->orient) != 0) return -1;
    for (int i = 0; i < b->nstxt; ++i) {
      const Gco_dim2_stxt* s = b->stxt[i];
      if (!s) continue;
      if (!chinese_stxt(s)) {
        log_warning("<WARNING> - Non-chinese text in chinese text string\n");
        tag_t note = NULL_TAG;
        // A failure here is logged and the loop goes on, and it does not alter the return value; a
        // Chinese note that fails ends the run with -1.
        if (non_chinese_note(w, b, i, note) != 0)
          log_error("Error - Create of Non-chinese text in chinese text string failed\n");
        else
          tag = note;
        continue;
      }
      std::vector<uint16_t> codes;
      // Reset for each sub-text, because here the limit of 132 and its warning apply to each one
      // by itself.
      bool warned = false;
      chinese_codes(w, *s, codes, UG_CHINESE_BLOCK_MOST, warned);
      // A name beginning "chinese_KAN" also passes the Chinese test above; its codes are converted
      // in the same way and only the note font differs.
      const int font = starts(s->params.font_name, "chinese_KAN") ? kanji : chinese;
      // Needed before every note, since the sub-text before it may have left another font and size
      // in the preferences.
      if (w.mode.note(font, *b, *s, true, "UF_DRF_set_preferences before Chinese Note create") != 0) return -1;
      tag_t note = NULL_TAG;
      const int made =
          w.create({utf8_of(codes)}, s->origin.x, s->origin.y, b->origin.z, "UF_DRF_create_note in chinese font", note);
      if (w.outcome(made, "Chinese") != 0) return -1;
      if (nx_write_debug()) log_debug("<INFO> - Chinese note 'ENT%d' created\n", static_cast<int>(note));
      w.name(note);
      tag = note;
    }
    if (drawing < 0 && wcs.finish() != 0) return -1;
  }
  return w.mode.finish();
}
