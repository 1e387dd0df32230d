#pragma once
// The layer's stroke font: the character width tables that NX text is
// drawn and measured with, and the strokes of each character inside its
// cell.  The NX writer measures the texts it makes with the same tables
// (nx/writer/drafting/look/text_fonts_ug.h), so a text the layer renders is as
// wide as the writer measured it.
//
// A table has a row per character code 0 to 255: the advance, the gap (the
// space after the ink, within the advance) and the spacing (what the NX
// character gap factor multiplies), all in units of the character width.

#include <array>
#include <string>
#include <vector>

// The built-in table of a font: "full-leroy" (also taken as "full_leroy",
// the NX font's name), or "blockfont" for every other name.
void nx_text_font_widths(const char* font_name, double table[256][3]);

// One character of a text line as the layer draws it: a code (the byte,
// a drafting symbol code 130 to 200 from a control code, or a Unicode
// code point above 255 from a UTF-8 line) or a user-defined symbol name.
struct Nx_text_char {
  int code = 0;
  std::string symbol;  // a user-defined symbol (<%name>): drawn by name, no strokes
  double scale = 1;    // of the line's character size (<C>, <H>, <L>)
  double rise = 0;     // baseline offset in character sizes (<H> up, <L> down)
};

// The characters of one NX text line: its control codes and escapes taken
// as NX draws them (symbols, spaces, sizes, fractions), layout codes that
// draw nothing dropped.  utf8: multibyte sequences read as code points;
// false when utf8 and the line is not valid UTF-8.
bool nx_text_line_chars(const std::string& line, bool utf8, std::vector<Nx_text_char>& chars);

// The advance, gap and spacing of a code (rows as above, in character
// widths); a code above 255 is a full cell: advance 1, gap 0, the spacing
// of "M" (chosen).
void nx_text_char_metrics(const double table[256][3], int code, double* advance, double* gap, double* spacing);

// The strokes of a code in its ink box: x from 0 to 1 across the ink (the
// advance less the gap), y in character sizes from the baseline (capitals
// and digits reach 1).  Polylines as runs of x, y pairs; arcs as centre x,
// centre y, radius (in ink widths), start and end angle (radians).  A code
// without strokes (the space) gives none.
struct Nx_glyph {
  std::vector<std::vector<double>> polylines;
  std::vector<std::array<double, 5>> arcs;
};
void nx_text_glyph(int code, Nx_glyph& glyph);
