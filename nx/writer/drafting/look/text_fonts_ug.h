#pragma once
// Text fonts of the drafting writers: the GCO font of a text (a numeric
// font id and a font name) turned into a font of the displayed part's font
// table, through the user's font mapping file (the "tfont_file" keyword or
// VX_TFONT_FILE), the rules of the system that made the data and the table
// of CADDS numeric fonts; and the character width tables of text fonts
// (from the folder of VX_TFONT_DIR, or built in) that the gap fitting of
// dimension texts measures with.

#include <string>
#include <utility>
#include <vector>

constexpr int NX_FONT_NAME_SIZE = 48;  // an NX font name (47 characters) and its end
constexpr int TFONT_MAP_MOST = 100;    // entries of the mapping table
constexpr int TFONT_SOURCE_MOST = 15;  // characters of a mapping line's source
constexpr int TFONT_TARGET_MOST = 47;  // characters of its NX font
constexpr int TFONT_CADDS_MOST = 29;   // the highest CADDS numeric font id

using Text_font_entries = std::vector<std::pair<std::string, std::string>>;

// The index of the NX font in the displayed part's font table, or -1 when
// not even "blockfont" could be added (the run's error flag then set).  The
// NX font's name goes to nx_font_name (NX_FONT_NAME_SIZE bytes).  The
// mapping mode is the write leg's read_leg (0 under the "qzd" option): 0
// CADDS numeric ids, 1 CATIA, 5 NX, any other the name rules, which lower
// the case of font_name in place.  A null font_name counts as empty.
int map_text_font_ug(int font_id, char* font_name, char* nx_font_name);

// Reads a font mapping file with the checks of mode `mode` into entries
// (at most TFONT_MAP_MOST, sources and fonts lower case), with a warning
// for each refused line: 0, or -1 when the file cannot be opened.  Lines
// starting (after blanks) with '#' and blank lines are skipped; a line is
// read whole, and a source over TFONT_SOURCE_MOST or an NX font over
// TFONT_TARGET_MOST characters refuses it as an invalid line.
int read_text_font_map_file(const char* file_name, int mode, Text_font_entries& entries);

// The character width table of a font: rows of advance, gap and spacing
// factor by character code, in units of the character size.  From
// "<VX_TFONT_DIR><sep><font>.txt" when the variable is set and the file
// reads, else built in ("full-leroy", or "blockfont" for every other
// name).  A font name holding '/', '\' or ".." names no file: one warning,
// and the built-in table.
void load_text_font_widths(const char* font_name, double table[256][3]);
// The width table read from a file: true when its first line holds a
// code and three finite numbers (the table is then filled), false when the
// file cannot be opened or its first line does not read.
bool read_text_font_width_file(const char* path, double table[256][3]);
// The built-in table of the font name, as load_text_font_widths takes it.
void builtin_text_font_widths(const char* font_name, double table[256][3]);

// The row of the code (row 0 for codes outside 0 to 255) times the size;
// the advance of code 200 is then multiplied by 1.2.
void text_char_widths(int code, const double table[256][3], double size, double* advance, double* spacing,
                      double* gap);

// The width table in the width-file form: "0 %.6f %.6f %.6f\n", the
// averages of the non-zero rows of codes 33 to 125, then "%3d %.6f %.6f
// %.6f\n" for every code from 1 with a non-zero row.
std::string format_text_font_widths(const double table[256][3]);
