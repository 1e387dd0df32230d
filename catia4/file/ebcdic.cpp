#include "catia4/file/ebcdic.h"

#include <array>
#include <cstddef>

namespace {

// EBCDIC code, ASCII (ISO 8859-1) code: the code page 037 rows that the
// table keeps, then the rows where the table departs from the code page.
struct Pair {
  unsigned char ebcdic;
  unsigned char ascii;
};

constexpr Pair kCodePageRows[] = {
    {0x40, ' '},  {0x4B, '.'},  {0x4C, '<'},  {0x4D, '('},  {0x4E, '+'},  {0x50, '&'},
    {0x5A, '!'},  {0x5B, '$'},  {0x5C, '*'},  {0x5D, ')'},  {0x5E, ';'},  {0x60, '-'},
    {0x61, '/'},  {0x6B, ','},  {0x6C, '%'},  {0x6D, '_'},  {0x6E, '>'},  {0x6F, '?'},
    {0x7A, ':'},  {0x7B, '#'},  {0x7C, '@'},  {0x7D, '\''}, {0x7E, '='},  {0x7F, '"'},
    {0xE0, '\\'},
};

// EBCDIC to ASCII rows that differ from code page 037.
constexpr Pair kEbcdicOwnRows[] = {
    {0x4A, 0xD5}, {0xA1, 0xE5}, {0xC0, 0x85}, {0xCD, 0xEB}, {0xD0, 0x87}, {0xDB, 0xEF},
    {0xDC, 0xF0}, {0xDE, 0xF2}, {0xDF, 0xF3}, {0xEB, 0xF5}, {0xED, 0xF7}, {0xEE, 0xF8},
    {0xEF, 0xF9}, {0xFC, 0xFC}, {0xFD, 0xFD}, {0xFE, 0xFE},
};

// ASCII to EBCDIC rows that differ from code page 037.
struct Ascii_pair {
  unsigned char ascii;
  unsigned char ebcdic;
};
constexpr Ascii_pair kAsciiOwnRows[] = {
    {0x5C, 0xE1}, {0xCB, 0x6A}, {0xD5, 0x4A}, {0xE5, 0xA1}, {0xEB, 0xCD}, {0xEF, 0xDB},
    {0xF0, 0xDC}, {0xF2, 0xDE}, {0xF3, 0xDF}, {0xF5, 0xEB}, {0xF7, 0xED}, {0xF8, 0xEE},
    {0xF9, 0xEF}, {0xFC, 0xFC}, {0xFD, 0xFD}, {0xFE, 0xFE},
};

// Code page 037 of the letters and digits and of the ASCII punctuation the
// table keeps beyond the rows above ('{', '|', '}').
constexpr unsigned char cp037_of_ascii(unsigned char a) {
  if (a >= 'a' && a <= 'i') return static_cast<unsigned char>(0x81 + (a - 'a'));
  if (a >= 'j' && a <= 'r') return static_cast<unsigned char>(0x91 + (a - 'j'));
  if (a >= 's' && a <= 'z') return static_cast<unsigned char>(0xA2 + (a - 's'));
  if (a >= 'A' && a <= 'I') return static_cast<unsigned char>(0xC1 + (a - 'A'));
  if (a >= 'J' && a <= 'R') return static_cast<unsigned char>(0xD1 + (a - 'J'));
  if (a >= 'S' && a <= 'Z') return static_cast<unsigned char>(0xE2 + (a - 'S'));
  if (a >= '0' && a <= '9') return static_cast<unsigned char>(0xF0 + (a - '0'));
  if (a == '{') return 0xC0;
  if (a == '|') return 0x4F;
  if (a == '}') return 0xD0;
  for (const Pair& p : kCodePageRows)
    if (p.ascii == a) return p.ebcdic;
  return 0;
}

struct Table {
  std::array<std::array<unsigned char, 256>, 2> column{};
};

constexpr Table make_table() {
  Table t;
  for (int i = 0; i < 256; ++i) {
    t.column[0][i] = 0x20;
    t.column[1][i] = 0x40;
  }
  // EBCDIC to ASCII: punctuation rows, letters and digits.
  for (const Pair& p : kCodePageRows) t.column[0][p.ebcdic] = p.ascii;
  for (int a = 0; a < 128; ++a) {
    const auto ch = static_cast<unsigned char>(a);
    const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (alnum) t.column[0][cp037_of_ascii(ch)] = ch;
  }
  for (const Pair& p : kEbcdicOwnRows) t.column[0][p.ebcdic] = p.ascii;
  // ASCII to EBCDIC: 0x20-0x5A, 0x5F, 0x61-0x7D as the code page.
  for (int a = 0x20; a <= 0x7D; ++a) {
    if ((a > 0x5A && a < 0x5F) || a == 0x60) continue;
    t.column[1][a] = cp037_of_ascii(static_cast<unsigned char>(a));
  }
  for (const Ascii_pair& p : kAsciiOwnRows) t.column[1][p.ascii] = p.ebcdic;
  return t;
}

constexpr Table kTable = make_table();

}  // namespace

unsigned char ebcdic_ascii_code(unsigned char byte, int column) {
  if (column != EBCDIC_TO_ASCII && column != ASCII_TO_EBCDIC) return byte;
  return kTable.column[static_cast<std::size_t>(column)][byte];
}

int ebcdic_ascii_convert(unsigned char* bytes, int length, int column) {
  if (bytes == nullptr || length <= 0) return 0;
  if (column != EBCDIC_TO_ASCII && column != ASCII_TO_EBCDIC) return 0;
  for (int i = 0; i < length; ++i) bytes[i] = kTable.column[static_cast<std::size_t>(column)][bytes[i]];
  return 0;
}
