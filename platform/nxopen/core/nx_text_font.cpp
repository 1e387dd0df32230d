// The layer's stroke font (nx_text_font.h): the width tables, the reading
// of an NX text line into the characters drawn, and the strokes of each
// character.
#include "platform/nxopen/core/nx_text_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

// One run of character codes, first to last inclusive, that share the same three widths. advance,
// gap and spacing go to columns 0, 1 and 2 of a width table; advance less gap is the width left
// for the ink.
struct Row_range {
  int first, last;
  double advance, gap, spacing;
};

// The built-in "blockfont" rows; every row not listed is 0, 0, 0.
const Row_range blockfont_rows[] = {
    {32, 32, 0.989584, 0.989584, 0},
    {33, 33, 0.989584, 0.791673, 0.09}, {39, 39, 0.989584, 0.791673, 0.09}, {44, 44, 0.989584, 0.791673, 0.09},
    {46, 46, 0.989584, 0.791673, 0.09}, {58, 59, 0.989584, 0.791673, 0.09}, {73, 73, 0.989584, 0.791673, 0.09},
    {34, 36, 0.989583, 0.39583, 0.09},  {42, 43, 0.989583, 0.39583, 0.09},
    {37, 37, 0.989584, 0.197923, 0.09}, {47, 47, 0.989584, 0.197923, 0.09}, {52, 52, 0.989584, 0.197923, 0.09},
    {54, 55, 0.989584, 0.197923, 0.09}, {64, 65, 0.989584, 0.197923, 0.09}, {67, 70, 0.989584, 0.197923, 0.09},
    {72, 72, 0.989584, 0.197923, 0.09}, {74, 74, 0.989584, 0.197923, 0.09}, {76, 78, 0.989584, 0.197923, 0.09},
    {80, 80, 0.989584, 0.197923, 0.09}, {82, 82, 0.989584, 0.197923, 0.09}, {84, 90, 0.989584, 0.197923, 0.09},
    {92, 92, 0.989584, 0.197923, 0.09}, {94, 95, 0.989584, 0.197923, 0.09}, {99, 99, 0.989584, 0.197923, 0.09},
    {102, 102, 0.989584, 0.197923, 0.09}, {107, 107, 0.989584, 0.197923, 0.09},
    {109, 109, 0.989584, 0.197923, 0.09},
    {38, 38, 0.989583, 0.187497, 0.09}, {48, 48, 0.989583, 0.187497, 0.09}, {50, 51, 0.989583, 0.187497, 0.09},
    {53, 53, 0.989583, 0.187497, 0.09}, {56, 57, 0.989583, 0.187497, 0.09}, {63, 63, 0.989583, 0.187497, 0.09},
    {71, 71, 0.989583, 0.187497, 0.09}, {79, 79, 0.989583, 0.187497, 0.09}, {81, 81, 0.989583, 0.187497, 0.09},
    {83, 83, 0.989583, 0.187497, 0.09},
    {40, 41, 0.989584, 0.885423, 0.09},
    {45, 45, 0.989583, 0.593747, 0.09},
    {49, 49, 0.989583, 0.73958, 0.09},
    {60, 60, 0.989583, 0.20833, 0.09}, {62, 62, 0.989583, 0.20833, 0.09}, {66, 66, 0.989583, 0.20833, 0.09},
    {97, 98, 0.989583, 0.20833, 0.09}, {100, 101, 0.989583, 0.20833, 0.09}, {103, 104, 0.989583, 0.20833, 0.09},
    {106, 106, 0.989583, 0.20833, 0.09}, {110, 122, 0.989583, 0.20833, 0.09},
    {61, 61, 0.989583, 0.58333, 0.09},
    {75, 75, 0.989583, 0.30208, 0.09},
    {91, 91, 0.989583, 0.843747, 0.09},
    {93, 93, 0.989583, 0.83333, 0.09},
    {96, 96, 0.989583, 0.156247, 0.09},
    {105, 105, 0.989584, 0.947923, 0.09},
    {108, 108, 0.989583, 0.98958, 0.09},
    {123, 123, 0.989583, 0.77083, 0.09},
    {124, 124, 0.989583, -0.000003, 0.09}, {126, 126, 0.989583, -0.000003, 0.09},
    {125, 125, 0.989584, 0.760423, 0.09},
    {127, 129, 0.989583, 0.324598, 0.09}, {134, 136, 0.989583, 0.324598, 0.09}, {138, 138, 0.989583, 0.324598, 0.09},
    {140, 149, 0.989583, 0.324598, 0.09}, {166, 166, 0.989583, 0.324598, 0.09}, {177, 199, 0.989583, 0.324598, 0.09},
    {201, 255, 0.989583, 0.324598, 0.09},
    {130, 130, 1.089583, 0.787497, 0},
    {131, 131, 2.1, 1.1, 0},
    {132, 132, 1.089583, 0.58958, 0},
    {133, 133, 2.1, 0.1, 0}, {137, 137, 2.1, 0.1, 0}, {151, 152, 2.1, 0.1, 0}, {154, 156, 2.1, 0.1, 0},
    {158, 158, 2.1, 0.1, 0}, {162, 162, 2.1, 0.1, 0},
    {139, 139, 1.1, 0.1, 0}, {150, 150, 1.1, 0.1, 0},
    {153, 153, 2.1, 0.6, 0}, {161, 161, 2.1, 0.6, 0},
    {157, 157, 2.1, 0.588189, 0}, {160, 160, 2.1, 0.588189, 0}, {163, 164, 2.1, 0.588189, 0},
    {159, 159, 2.1, 0.714173, 0},
    {165, 165, 3.2, 0.588189, 0},
    {167, 170, 2.0, 0.5, 0}, {174, 176, 2.0, 0.5, 0},
    {171, 172, 5.11, 0, 0},
    {173, 173, 3.0, 0.5, 0},
    {200, 200, 0.989583, 0.98958, 0},
};

// The advance of the printable characters 33 to 122 of the built-in
// "full-leroy" table, a proportional stroke font measured at size 1; their
// gap (the space after the ink) is 0.05625 unless the character's strokes
// run to the end of its cell (diagonals and bars: the gaps below).
const double full_leroy_advance[] = {
    0.15625,  0.3125,   0.65625,  0.582589, 0.802083, 0.65625,  0.15625,  0.260417,  // 33 to 40
    0.260417, 0.45625,  0.582589, 0.15625,  0.582589, 0.15625,  0.45625,  0.582589,  // 41 to 48
    0.3125,   0.582589, 0.582589, 0.582589, 0.582589, 0.582589, 0.582589, 0.582589,  // 49 to 56
    0.582589, 0.15625,  0.15625,  0.45625,  0.582589, 0.45625,  0.55625,  0.802083,  // 57 to 64
    0.65625,  0.582589, 0.582589, 0.582589, 0.5125,   0.5125,   0.582589, 0.582589,  // 65 to 72
    0.15625,  0.45625,  0.582589, 0.5125,   0.715625, 0.582589, 0.65625,  0.582589,  // 73 to 80
    0.65625,  0.582589, 0.582589, 0.55625,  0.582589, 0.65625,  0.802083, 0.65625,   // 81 to 88
    0.65625,  0.582589, 0.582589, 0.582589, 0.582589, 0.582589, 0.582589, 0.582589,  // 89 to 96
    0.5125,   0.5125,   0.45625,  0.5125,   0.5125,   0.3125,   0.5125,   0.5125,    // 97 to 104
    0.145834, 0.25625,  0.45625,  0.145834, 0.715625, 0.5125,   0.5125,   0.5125,    // 105 to 112
    0.5125,   0.3625,   0.45625,  0.3125,   0.5125,   0.5125,   0.715625, 0.5125,    // 113 to 120
    0.5125,   0.45625,                                                               // 121, 122
};

// Writes all 256 rows, so the caller may pass an uninitialised table. The rows are zeroed before
// the runs are laid over them, and where two runs overlapped the later one would win.
void fill_blockfont(double table[256][3]) {
  for (int c = 0; c < 256; ++c) table[c][0] = table[c][1] = table[c][2] = 0;
  // Both ends of a run are filled: {58, 59, ...} sets the rows of ":" and ";".
  for (const Row_range& r : blockfont_rows)
    for (int c = r.first; c <= r.last; ++c) {
      table[c][0] = r.advance;
      table[c][1] = r.gap;
      table[c][2] = r.spacing;
    }
}

// Builds the table in layers, each overwriting part of the one before: a default row everywhere,
// the control codes and the blank, the measured characters, the zero gaps, the symbols, then
// single rows. Moving a later step up would let a general one undo its values.
void fill_full_leroy(double table[256][3]) {
  // The blockfont goes into a table of its own, since the symbol rows below are derived from it
  // while `table` already holds this font's defaults.
  double block[256][3];
  fill_blockfont(block);
  for (int c = 0; c < 256; ++c) {
    table[c][0] = 0.582589;
    table[c][1] = 0.073662;
    table[c][2] = 0.27;
  }
  for (int c = 0; c < 32; ++c) table[c][0] = table[c][1] = table[c][2] = 0;
  // Advance and gap are equal, so a blank moves the pen by 0.59375 with no width left for ink.
  table[32][0] = table[32][1] = 0.59375;
  table[32][2] = 0;
  for (int c = 33; c <= 122; ++c) {
    // The advance array still has entries for 91 to 96, which keeps c - 33 in step for the letters
    // after them: "a" (97) is at 64. Skipping the rows here leaves them the default gap of
    // 0.073662 rather than 0.05625.
    if (c >= 91 && c <= 96) continue;  // the default row
    table[c][0] = full_leroy_advance[c - 33];
    table[c][1] = 0.05625;
    table[c][2] = 0.27;
  }
  // Characters whose strokes fill their cell.
  for (int c : {'A', 'V', 'X', 'Y', 'v', 'w', 'x', 'y', '/', '\\'}) table[c][1] = 0;
  // A hair below zero: the ink of "W" reaches 0.000003 past its advance. This and the next two
  // rows must follow the loop that gave every measured character the gap 0.05625.
  table['W'][1] = -0.000003;
  table['i'][1] = 0.035423;
  table['l'][1] = 0.035423;
  // The symbols: the blockfont rows 0.2 wider, in advance and gap.
  for (int c = 130; c <= 176; ++c) {
    // Blockfont symbol rows are told by their spacing of 0. Rows such as 134 and 166, with spacing
    // 0.09, are ordinary characters there and keep the default row here.
    if (block[c][2] != 0 || (block[c][0] == 0 && block[c][1] == 0)) continue;  // not a symbol row
    // Advance and gap grow by the same amount, so the ink width stays: 133 goes from 2.1 and 0.1
    // to 2.3 and 0.3, with 2.0 of ink in both fonts.
    table[c][0] = block[c][0] + 0.2;
    table[c][1] = block[c][1] + 0.2;
    table[c][2] = 0;
  }
  // These two are not widened. The loop above has just made them 5.31 and 0.2, so their blockfont
  // values are put back.
  for (int c : {171, 172}) {
    table[c][0] = 5.11;
    table[c][1] = 0;
    table[c][2] = 0;
  }
  // The rows 130 and 132 have measured widths of their own, replacing the widened 1.289583 the
  // loop gave both as their advance.
  table[130][0] = 0.701041;
  table[130][1] = 0.461452;
  table[132][0] = 1.102083;
  table[132][1] = 0.706247;
  // Code 200 lies outside the symbol loop and would otherwise keep the default row with its
  // spacing of 0.27.
  table[200][0] = 0.802083;
  table[200][1] = 0.80208;
  table[200][2] = 0;
}

// The strokes of the printable ASCII characters 33 to 126 on a grid: x 0
// to 4, y 0 to 8 with the baseline at 2 and the capitals' top at 8.  A
// glyph is polylines of digit pairs (x, y) parted by blanks; lower-case
// letters are drawn as small capitals (their capital's strokes at two
// thirds of the height).
const char* const ascii_strokes[] = {
    "2824 1232",                                    // !
    "1817 3837",                                    // "
    "1228 3248 0646 0444",                          // #
    "473818070615354443321203 2822",                // $
    "0248 0717 3343",                               // %
    "4205071828373603123244",                       // &
    "2817",                                         // '
    "38272332",                                     // (
    "18272312",                                     // )
    "2327 0446 0644",                               // *
    "0545 2327",                                    // +
    "232211",                                       // ,
    "0545",                                         // -
    "1232331312",                                   // .
    "0248",                                         // /
    "180703123243473818 1337",                      // 0
    "1728 2822 1232",                               // 1
    "07183847460242",                               // 2
    "0718384746354443321203 1535",                  // 3
    "32380444",                                     // 4
    "480805354443321203",                           // 5
    "38180703123243443505",                         // 6
    "084822",                                       // 7
    "15060718384746351504031232434435",             // 8
    "45150607183847433212",                         // 9
    "1232 1636",                                    // :
    "1636 232211",                                  // ;
    "470543",                                       // <
    "0444 0646",                                    // =
    "074503",                                       // >
    "0718384746352524 2322",                        // ?
    "180703123243473818 2434",                      // @
    "022842 1535",                                  // A
    "02083847463505 3544433202",                    // B
    "4738180703123243",                             // C
    "02083847433202",                               // D
    "48080242 0535",                                // E
    "480802 0535",                                  // F
    "47381807031232434525",                         // G
    "0208 4248 0545",                               // H
    "0848 2822 0242",                               // I
    "4843321203",                                   // J
    "0208 4804 1542",                               // K
    "080242",                                       // L
    "0208244842",                                   // M
    "02084248",                                     // N
    "180703123243473818",                           // O
    "02083847463505",                               // P
    "180703123243473818 2442",                      // Q
    "02083847463505 2542",                          // R
    "473818070615354443321203",                     // S
    "0848 2822",                                    // T
    "080312324348",                                 // U
    "082248",                                       // V
    "0812253248",                                   // W
    "0842 4802",                                    // X
    "082548 2522",                                  // Y
    "08480242",                                     // Z
    "38181232",                                     // [
    "0842",                                         // backslash
    "18383212",                                     // ]
    "062846",                                       // ^
    "0141",                                         // _
    "1827",                                         // `
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "382827251524232232",                           // {
    "2822 1838 1232",                               // |
    "182827253524232212",                           // }
    "0516263546",                                   // ~
};
// nx_text_glyph finds a character at code - 33, so the array needs one entry per code, 94 in all,
// including the null ones that hold the places of "a" to "z". The count is checked here, but not
// the order.
static_assert(sizeof ascii_strokes / sizeof ascii_strokes[0] == 126 - 33 + 1);

// The strokes of the drafting symbols without a shape of their own: the
// cell's outline.  Code points above 255 (characters the layer has no
// shape for): the outline crossed.
const char* const symbol_box = "0208484202";
// Two polylines: the same outline as symbol_box, then a diagonal from the lower left to the upper
// right corner.
const char* const unknown_box = "0208484202 0248";

// Grid strokes into a glyph: x scaled so that the glyph's extent is 0 to
// 1, y into character sizes from the baseline (y_scale of the capitals'
// height).
void grid_glyph(const char* strokes, double y_scale, Nx_glyph& glyph) {
  // The first pass only finds the leftmost and rightmost x. The start values are the opposite ends
  // of the grid, so the first pair read replaces both or confirms them.
  int low = 4, high = 0;
  for (const char* p = strokes; *p; ++p)
    if (p[0] != ' ' && p[1]) {
      const int x = p[0] - '0';
      low = std::min(low, x);
      high = std::max(high, x);
      // Steps over the y digit, so that the loop's own step lands on the next pair or blank.
      ++p;
    }
  // Strokes that all lie on one x have no extent; a span of 1 then avoids a division by zero and
  // puts them at x 0.
  const double span = high > low ? high - low : 1;
  std::vector<double> run;
  // The second pass has no end condition in its head because the closing zero must still be
  // handled: it ends the last polyline just as a blank ends the others.
  for (const char* p = strokes;; ++p) {
    if (*p == ' ' || *p == 0) {
      // A run holds x and y in turn, so four numbers are two points, the least that makes a line.
      // Polylines are added to those the glyph has already; clearing is left to nx_text_glyph.
      if (run.size() >= 4) glyph.polylines.push_back(run);
      run.clear();
      if (*p == 0) break;
      continue;
    }
    // A digit without a partner ends the reading here, before the step below could carry p past
    // the closing zero.
    if (!p[1]) break;
    // For "(", drawn as 38 27 23 32, low is 2 and span is 1, so x 3 becomes 1 and x 2 becomes 0.
    run.push_back((p[0] - '0' - low) / span);
    // Grid y 2 is the baseline and gives 0, y 8 gives 1 times y_scale, and y 1, as in the tail of
    // a comma, gives -1/6 for a capital's scale.
    run.push_back((p[1] - '0' - 2) / 6.0 * y_scale);
    ++p;
  }
}

// An NX symbol code: the control code between "<" and ">" (or after "$")
// as the drafting symbol it draws, or 0.
int escape_code(char c) {
  // Indexed by letter from "a", so the order is the mapping: "r" gives 131 and "s" gives 130, both
  // of which nx_text_glyph draws with shapes of their own. The range test below must match the
  // number of entries.
  static const int codes[] = {152, 151, 153, 154, 155, 156, 160, 159, 158, 157, 163,
                              161, 162, 165, 167, 170, 168, 131, 130, 132, 135};  // a to u
  return c >= 'a' && c <= 'u' ? codes[c - 'a'] : 0;
}

// A real after the code letter (1 when there is none).
double code_number(const std::string& code, std::size_t from) {
  // `from` is the index just after the code letter, so a bare "C" has nothing to read and counts
  // as 1.
  if (from >= code.size()) return 1;
  char* end = nullptr;
  const double v = std::strtod(code.c_str() + from, &end);
  // strtod leaves `end` at the start when it read no number. Infinity and NaN also give 1, so
  // callers get a finite value; text after the number is ignored.
  return end != code.c_str() + from && std::isfinite(v) ? v : 1;
}

// Decodes the UTF-8 character that starts at `at`. On success `at` moves past it and `code` is
// set; on failure both are left as they were. `at` must lie inside the string.
bool utf8_at(const std::string& s, std::size_t& at, int& code) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = b(at);
  // n is how many bytes follow the first, read from its leading bits: 110 means one, 1110 two,
  // 11110 three. Any other byte with the high bit set, such as a continuation byte, cannot start a
  // character and gives -1.
  int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // The negative case is tested first, since the cast would turn it into a huge number. The second
  // test refuses a character cut off by the end of the string.
  if (n < 0 || at + static_cast<std::size_t>(n) >= s.size()) return false;
  // The mask drops the length bits: 0x1F, 0x0F or 0x07 for n of 1, 2 or 3. For the bytes C3 A9
  // this keeps 3, and the loop makes it 3 * 64 + 41 = 233.
  unsigned v = n == 0 ? c : c & (0x3F >> n);
  for (int k = 1; k <= n; ++k) {
    const unsigned d = b(at + static_cast<std::size_t>(k));
    if ((d & 0xC0) != 0x80) return false;
    v = (v << 6) | (d & 0x3F);
  }
  // The least code each length may carry. A smaller one is an overlong form, such as C0 80 for 0,
  // and is refused together with surrogates and codes above 0x10FFFF.
  static const unsigned least[] = {0, 0x80, 0x800, 0x10000};
  if (v < least[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
  at += static_cast<std::size_t>(n) + 1;
  code = static_cast<int>(v);
  return true;
}

}  // namespace

// Fills all 256 rows. The name must match exactly, in either spelling of full-leroy; any other
// name, or null, gets the blockfont rather than an error.
void nx_text_font_widths(const char* font_name, double table[256][3]) {
  if (font_name && (std::strcmp(font_name, "full-leroy") == 0 || std::strcmp(font_name, "full_leroy") == 0))
    fill_full_leroy(table);
  else
    fill_blockfont(table);
}

// `table` is one filled by nx_text_font_widths. A code with no row, such as a decoded character
// above 255, gets an advance of 1 with no gap, and the spacing of "M" so that it follows the font:
// 0.09 in blockfont, 0.27 in full-leroy.
void nx_text_char_metrics(const double table[256][3], int code, double* advance, double* gap, double* spacing) {
  if (code >= 0 && code < 256) {
    *advance = table[code][0];
    *gap = table[code][1];
    *spacing = table[code][2];
    return;
  }
  *advance = 1;
  *gap = 0;
  *spacing = table['M'][2];
}

// Walks the line once, turning codes in "<...>", "$" escapes and plain characters into entries in
// drawing order. The result is false only for malformed UTF-8 while utf8 is set, and chars then
// holds what was read before it.
bool nx_text_line_chars(const std::string& line, bool utf8, std::vector<Nx_text_char>& chars) {
  chars.clear();
  // The state the codes change as the line is read: "C" sets scale, "H" and "L" set half and rise.
  // It starts afresh with each call, so nothing carries over to the next line.
  double scale = 1, rise = 0;
  bool half = false;
  // Each character takes a copy of the current state, so a later code leaves those already put
  // unchanged. Half size multiplies the set scale: after <C2><H> a character has scale 1.
  auto put = [&](int code) {
    Nx_text_char c;
    c.code = code;
    c.scale = scale * (half ? 0.5 : 1);
    c.rise = rise;
    chars.push_back(c);
  };
  auto put_text = [&](const std::string& text) {
    // Without the cast a byte of 0x80 or more could become a negative code where char is signed.
    // Bytes are put one by one here, even when utf8 is set.
    for (char c : text) put(static_cast<unsigned char>(c));
  };
  std::size_t at = 0;
  while (at < line.size()) {
    const char c = line[at];
    if (c == '<') {
      const std::size_t close = line.find('>', at + 1);
      if (close == std::string::npos) {  // a lone "<" is a character
        put('<');
        ++at;
        continue;
      }
      const std::string code = line.substr(at + 1, close - at - 1);
      // Moves past the ">" before the code is looked at, so no branch below has to advance and an
      // unknown code cannot stall the loop.
      at = close + 1;
      // "<>" leaves both letters 0, matches no code and ends in the last branch, which draws it as
      // it stands.
      const char first = code.empty() ? 0 : code[0];
      const char second = code.size() > 1 ? code[1] : 0;
      if (first == '#') {
        static const char names[] = "bcdefgh";
        static const int codes[] = {137, 133, 139, 143, 150, 144, 145};
        // strchr would find the closing zero of `names` if asked for 0, hence the test of `second`
        // first. "<#c>" gives index 1 and so 133.
        const char* k = second ? std::strchr(names, second) : nullptr;
        if (k && code.size() == 2) put(codes[k - names]);
        else put('#');
      } else if (first == '$') {
        if (code == "$s") put(130);
        else if (code == "$t") put(132);
        else put('$');
      } else if (first == '%') {
        // A named symbol becomes a single entry carrying its name instead of a character code. It
        // bypasses `put`, so scale and rise are worked out here in the same way and must be kept
        // in step with it.
        Nx_text_char s;
        s.symbol = code.substr(1);
        s.scale = scale * (half ? 0.5 : 1);
        s.rise = rise;
        chars.push_back(s);
      } else if (first == '&') {
        const std::string rest = code.substr(1);
        if (rest == "E") put(176);
        else if (rest == "F") put(175);
        else if (rest == "S") put(173);
        else if (rest == "T") put(174);
        else if (!rest.empty() && std::all_of(rest.begin(), rest.end(), [](char d) { return d >= '0' && d <= '9'; }) &&
                 rest.size() <= 5) {
          // At most five digits reach this point, so the value fits an int. Leading zeros are
          // harmless: "00014" is 14.
          const int n = std::atoi(rest.c_str());
          // 1 to 13 map in a row onto 151 to 163, so "<&4>" draws 154. 14 and 15 fall outside that
          // row, 60, 70, 80 and 90 draw nothing, and other numbers draw a plain "&".
          if (n >= 1 && n <= 13) put(150 + n);
          else if (n == 14) put(165);
          else if (n == 15) put(164);
          else if (n != 60 && n != 70 && n != 80 && n != 90) put('&');
        } else {
          put('&');
        }
      } else if (first == '(' || first == ')') {
        put(first);
      } else if (first == '+') {
        put('|');
      } else if (first == 'B') {
        const double n = code_number(code, 1);
        // Rounded to the nearest whole number, at least 1 and at most 1000: <B> and <B0> give one
        // blank, <B2.5> three. The upper cap is applied before rounding, so a huge number cannot
        // ask for endless blanks.
        const int spaces = std::max(1, static_cast<int>(std::lround(std::min(n, 1000.0))));
        for (int k = 0; k < spaces; ++k) put(' ');
      } else if (first == 'C') {
        // Replaces the scale rather than multiplying it, so <C2><C3> gives 3, and a bare <C>
        // returns to 1.
        scale = std::clamp(code_number(code, 1), 0.01, 100.0);
      } else if (first == 'H' || first == 'L') {
        // Both letters flip the same switch: the first one starts half size, raised or lowered,
        // and the next of either letter ends it. <H> followed by <L> is therefore back at full
        // size with rise 0.
        half = !half;
        rise = half ? (first == 'H' ? 0.5 : -0.5) : 0;
      } else if (std::strchr("EJMOPS", first) && first) {
        // The two arrays run in parallel, letter by letter. The test for a zero letter above is
        // needed because strchr also matches the end of its string.
        static const char names[] = "EJMOPS";
        static const int codes[] = {169, 146, 167, 131, 170, 168};
        put(codes[std::strchr(names, first) - names]);
      } else if (first == 'Q' || first == 'R' || first == 'V') {
        // The text after the letter is drawn in line with each "!" as a slash: "<Q1!2>" gives the
        // three characters 1/2.
        std::string fraction = code.substr(1);
        std::replace(fraction.begin(), fraction.end(), '!', '/');
        put_text(fraction);
      } else if (first && std::strchr("ADFGINTUZ", first)) {
        // layout codes: nothing drawn
      } else {
        // An unknown code is drawn literally with its brackets, so text that merely looks like a
        // code is not lost: "<b>" yields three characters.
        put_text("<" + code + ">");
      }
      continue;
    }
    // A "$" at the very end of the line has nothing to escape and falls through to be drawn as
    // itself.
    if (c == '$' && at + 1 < line.size()) {
      const char e = line[at + 1];
      // Taking both characters here keeps an escaped "<" from opening a code: "$<H>" draws <H> and
      // leaves the size alone.
      if (e == '$' || e == '<' || e == '>') {
        put(e);
        at += 2;
        continue;
      }
      // 0 means the letter names no symbol; the "$" is then drawn by itself and the letter is read
      // on the next turn.
      if (const int code = escape_code(e)) {
        put(code);
        at += 2;
        continue;
      }
    }
    if (utf8 && (static_cast<unsigned char>(c) & 0x80)) {
      int code = 0;
      // utf8_at has already moved `at` past the character, which is why this branch continues
      // without a step of its own.
      if (!utf8_at(line, at, code)) return false;
      put(code);
      continue;
    }
    put(static_cast<unsigned char>(c));
    ++at;
  }
  return true;
}

// Clears the glyph first, so one object can be reused from character to character. Codes below 32
// and 127 reach the end with nothing drawn.
void nx_text_glyph(int code, Nx_glyph& glyph) {
  glyph.polylines.clear();
  glyph.arcs.clear();
  if (code == 32) return;
  if (code > 32 && code < 127) {
    const bool lower = code >= 'a' && code <= 'z';
    // A small letter is looked up as its capital: "a" becomes 65 - 33 = 32, the entry of "A". The
    // null entries at the small letters' own places are thus not read.
    const int at = (lower ? code - 'a' + 'A' : code) - 33;
    grid_glyph(ascii_strokes[at], lower ? 2.0 / 3.0 : 1.0, glyph);
    return;
  }
  const double two_pi = 2 * std::numbers::pi;
  if (code == 130) {  // degree: a small circle at the top of the cell
    glyph.arcs.push_back({0.5, 0.8, 0.5, 0, two_pi});
    return;
  }
  if (code == 131) {  // diameter: a circle struck through
    glyph.arcs.push_back({0.5, 0.5, 0.5, 0, two_pi});
    // The strike runs from the lower left corner, (0, 0), to the upper right, (1, 1), and joins
    // the circle because grid_glyph only adds.
    grid_glyph("0248", 1, glyph);
    return;
  }
  if (code == 132) {  // plus-minus
    grid_glyph("0646 2527 0343", 1, glyph);
    return;
  }
  if (code == 153) {  // circle
    glyph.arcs.push_back({0.5, 0.5, 0.5, 0, two_pi});
    return;
  }
  // Must come before the test for codes above 127, which would also match and draw the box without
  // its cross.
  if (code > 255) {
    grid_glyph(unknown_box, 1, glyph);
    return;
  }
  if (code > 127) grid_glyph(symbol_box, 1, glyph);
}
