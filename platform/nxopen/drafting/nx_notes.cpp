// The legacy note routines of the NX Open layer and the text mode of note
// texts (uf_drafting_notes.h).
#include <iconv.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_notes.h"
#include "platform/nxopen/drafting/nx_drafting_views.h"
#include "platform/store/store_checks.h"

namespace {

// Builds notes in the work part from two argument shapes, fixed rows of characters and lists of
// kanji codes, which become lines of text and go with a style to nx_add_note. Arguments are tested
// before anything is added, and the output tag is nulled before the later tests can fail. The text
// mode kept in the session decides whether uc5540 demands UTF-8 of its rows. The other routines
// read or set the part's drafting preferences, or take away the edits that tie an object to a
// view.
constexpr int kanji_font = 3;  // "kanji" in every font table
// Counts every integer of a uf5505 list: the line counts, the codes and the closing 0.
constexpr int most_kanji_entries = 1000;
constexpr int most_lines = 100;
constexpr int most_line_chars = 132;

// uc5540 and uf5505 take these steps apart, because they null the output tag between entering and
// asking for the work part.
int enter_work(const char* routine, Nx_part*& part) {
  if (int s = nx_enter(routine)) return s;
  part = nx_work();
  return part ? 0 : UF_ERR_NO_PART;
}

// The UTF-8 text of a JIS X 0208 character (row and cell 1 to 94), through
// the C library's EUC-JP converter; false when the code has no character.
bool jis_to_utf8(int row, int cell, std::string& out) {
  static iconv_t cd = iconv_open("UTF-8", "EUC-JP");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // EUC-JP holds row and cell as two bytes raised by 0xA0: row 16, cell 1 becomes 0xB0 0xA1.
  char in[2] = {static_cast<char>(row + 0xA0), static_cast<char>(cell + 0xA0)};
  char* ip = in;
  std::size_t il = 2;
  char buffer[8];
  char* op = buffer;
  std::size_t ol = sizeof buffer;
  // The converter is kept between calls, so it is put back to its initial state first; a
  // conversion that failed earlier must not affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return false;
  out.append(buffer, static_cast<std::size_t>(op - buffer));
  return true;
}

}  // namespace

// A line is closed by its line feed, so "a\nb\n" gives "a" and "b", and an empty text gives no
// lines.
std::vector<std::string> nx_text_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// Decodes the code points as well as checking the byte pattern, since overlong forms and
// surrogates have well-formed bytes. An empty text is valid.
bool nx_valid_utf8(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t k = 0; k < n;) {
    const unsigned c = s[k];
    int more;
    unsigned code;
    if (c < 0x80) {
      ++k;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      more = 1, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3, code = c & 0x07;
    } else {
      return false;
    }
    // k + more is the index of the sequence's last byte, which must lie inside the text.
    if (k + static_cast<std::size_t>(more) >= n) return false;
    for (int m = 1; m <= more; ++m) {
      const unsigned t = s[k + static_cast<std::size_t>(m)];
      if ((t & 0xC0) != 0x80) return false;
      code = code << 6 | (t & 0x3F);
    }
    // E0 80 80 decodes to 0 and is refused as overlong, ED A0 80 to 0xD800 as a surrogate, F4 90
    // 80 80 to 0x110000 as beyond Unicode.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    k += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// Counts the bytes that are not continuation bytes, so C3 A9 counts as one character. The text
// should be valid UTF-8 for the number to mean characters.
std::size_t nx_utf8_length(const std::string& text) {
  std::size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

int uc5520(int mpi[100], double mpr[70], char radius_val[27], char diameter_val[27]) {
  Nx_part* part;
  if (int s = enter_work("uc5520", part)) return s;
  if (!mpi || !mpr || !radius_val || !diameter_val) return UF_ERR_NULL_ARGUMENT;
  nx_ask_part_preferences(*part, mpi, mpr, radius_val, diameter_val);
  return 0;
}

int uc5521(const int mpi[100], const double mpr[70], const char* radius_val, const char* diameter_val) {
  Nx_part* part;
  if (int s = enter_work("uc5521", part)) return s;
  if (!mpi || !mpr || !radius_val || !diameter_val) return UF_ERR_NULL_ARGUMENT;
  return nx_set_part_preferences(*part, mpi, mpr, radius_val, diameter_val);
}

int uc5540(int line_count, const char rows[][133], const double origin[3], tag_t* note) {
  if (int s = nx_enter("uc5540")) return s;
  if (!note) return UF_ERR_NULL_ARGUMENT;
  *note = NULL_TAG;
  if (!rows || !origin) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  if (line_count < 1 || line_count > most_lines || !store_finite(origin, 3)) return UF_ERR_BAD_VALUE;
  std::vector<std::string> lines;
  for (int k = 0; k < line_count; ++k) {
    // A row must hold its terminator within 133 bytes, which limits a line to 132 bytes; the
    // search does not run into the next row.
    const void* end = std::memchr(rows[k], 0, 133);
    if (!end) return UF_ERR_BAD_VALUE;
    std::string line(rows[k], static_cast<const char*>(end));
    for (char c : line)
      if (static_cast<unsigned char>(c) < 32) return UF_ERR_BAD_VALUE;
    if (nx_session().drafting.text_mode == 1 && !nx_valid_utf8(line)) return UF_ERR_BAD_VALUE;
    lines.push_back(std::move(line));
  }
  return nx_add_note(*part, lines, origin, Nx_note_style{}, note);
}

int uf5505(const int* codes, int mode, double scale, double angle, const double origin[3], int placement,
           double height, double width, double gap, tag_t* note) {
  if (int s = nx_enter("uf5505")) return s;
  if (!note) return UF_ERR_NULL_ARGUMENT;
  *note = NULL_TAG;
  if (!codes || !origin) return UF_ERR_NULL_ARGUMENT;
  Nx_part* part = nx_work();
  if (!part) return UF_ERR_NO_PART;
  // The negated comparisons also refuse NaN, for which scale > 0 and gap >= 0 are false.
  if (mode != 0 || placement != 0 || !(scale > 0) || !std::isfinite(scale) || !std::isfinite(angle) ||
      !store_finite(origin, 3) || !(height > 0) || !std::isfinite(height) || !(width > 0) ||
      !std::isfinite(width) || !(gap >= 0) || !std::isfinite(gap))
    return UF_ERR_BAD_VALUE;
  std::vector<std::string> lines;
  int at = 0;
  for (;;) {
    if (at >= most_kanji_entries) return UF_ERR_BAD_VALUE;  // no end within the list's limit
    const int count = codes[at++];
    if (count == 0) break;
    // The list must still have room for a next count or the closing 0 after these codes: with at
    // 990, a count of 9 passes and 10 is refused.
    if (count < 0 || count > most_line_chars || at + count >= most_kanji_entries ||
        static_cast<int>(lines.size()) >= most_lines)
      return UF_ERR_BAD_VALUE;
    std::string line;
    for (int k = 0; k < count; ++k) {
      const int code = codes[at++];
      // A code is row times 100 plus cell: 1601 is row 16, cell 1, while 1600 fails because its
      // cell is 0.
      const int row = code / 100, cell = code % 100;
      if (code < 0 || row < 1 || row > 94 || cell < 1 || cell > 94 || !jis_to_utf8(row, cell, line))
        return UF_ERR_BAD_VALUE;
    }
    lines.push_back(std::move(line));
  }
  if (lines.empty()) return UF_ERR_BAD_VALUE;
  Nx_note_style style;
  style.set = true;
  style.font = kanji_font;
  style.size = height;
  // The angle comes in radians and the style takes degrees: pi / 2 becomes 90.
  style.angle = angle * 180.0 / std::numbers::pi;
  return nx_add_note(*part, lines, origin, style, note);
}

// Returns 1 when no view has the name, and 3 when the object is not in the work part, is of a kind
// not accepted here or does not depend on the named view. An empty name stands for whichever view
// the object depends on.
int uc6401(const char* view_name, tag_t object) {
  Nx_part* part;
  if (int s = enter_work("uc6401", part)) return s;
  if (!view_name) return UF_ERR_NULL_ARGUMENT;
  if (int s = nx_view_name_status(view_name)) return s;
  Nx_part* owner;
  int local;
  if (nx_find(object, owner, local) != 0 || owner != part) return 3;
  const int kind = store_find(part->store, local)->type;
  if (!nx_displayable(kind) || kind == nx_face || kind == nx_edge) return 3;
  const int dependent = nx_dependent_view(*part, local);
  if (view_name[0]) {
    const int view = nx_view_by_name(*part, view_name);
    if (!view) return 1;
    if (dependent != view) return 3;
  }
  // Reached with no dependent view only when the name was empty; there is nothing to take away,
  // and that counts as success.
  if (!dependent) return 0;
  for (int e : nx_edits_of(*part, local))
    if (store_find(part->store, e)->properties[ve_ints].ints[0] == ve_dependent) nx_remove(*part, e);
  // The view was read before its edits were removed, so its drawing can still be found here and
  // marked out of date.
  if (const int drawing = nx_drawing_of_view(*part, dependent)) nx_drawing_out_of_date(*part, drawing);
  return 0;
}

int UF_TEXT_set_text_mode(int mode) {
  if (int s = nx_enter("UF_TEXT_set_text_mode")) return s;
  if (mode != UF_TEXT_LOCALE && mode != UF_TEXT_UTF8) return UF_ERR_BAD_VALUE;
  nx_session().drafting.text_mode = mode;
  return 0;
}

int UF_TEXT_ask_text_mode(int* mode) {
  if (int s = nx_enter("UF_TEXT_ask_text_mode")) return s;
  if (!mode) return UF_ERR_NULL_ARGUMENT;
  *mode = nx_session().drafting.text_mode;
  return 0;
}
