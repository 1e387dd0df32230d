#pragma once
// The character tables of Japanese and Chinese note texts, generated when
// the suite is built (nx/writer/drafting/tables/gen_asian_tables.cpp).
//
// sjis_table: every Shift_JIS character, single bytes 0x20 to 0x7E and 0xA1
// to 0xDF, the JIS X 0208 double-byte characters and the prime 0xFA56,
// with its Unicode code point, in ascending order of the Shift_JIS code.
//
// cadds_chinese_table: every character position of the CADDS Chinese fonts
// 96 to 127 (font number, column 1 to 255) with its GB 2312 code (row and
// cell 0x21 to 0x7E) and its Unicode code point, in ascending order of
// font and column.

struct Sjis_table_entry {
  unsigned code;     // the Shift_JIS code: lead byte * 256 + trail byte, or the single byte
  unsigned unicode;
};
struct Cadds_chinese_table_entry {
  int font;
  int column;
  unsigned gb;
  unsigned unicode;
};

extern const Sjis_table_entry sjis_table[];
extern const int sjis_table_size;
extern const Cadds_chinese_table_entry cadds_chinese_table[];
extern const int cadds_chinese_table_size;
