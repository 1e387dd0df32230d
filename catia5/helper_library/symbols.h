#pragma once
// Drawing and PMI symbols of CATIA V5 texts as GCO character codes and as
// UTF-8.  A CATIA V5 text gives a special character as a named tag (a whole
// text such as "<DIAMETER>"), as the symbol number of a dimension prefix,
// a modifier, a tolerance characteristic or a text symbol, or as a Unicode
// character; a GCO text holds it as one character code above 127.  All
// functions are table lookups without state.

#include <string>

#include "platform/caa/core/caa_string.h"

// The kinds of symbol numbers.
enum Catia5_symbol_kind {
  catia5_symbol_prefix = 0,          // prefix of a dimension value
  catia5_symbol_modifier = 1,        // material and tolerance-zone modifier
  catia5_symbol_characteristic = 2,  // geometric tolerance characteristic
  catia5_symbol_text = 3,            // text symbol (3 and above)
};

// The GCO code of a text that is a tag: codes[0] and count 1, result 0.
// Codes[0] is 0 first; an empty (or null) text gives count 0 and -1; any
// other text count = its length in bytes and 0, codes[0] staying 0 (the
// caller copies the text itself).
int VXC_convert_CATIA5_string_to_gco_char(const char* text, int* codes, int* count);

// A tag as its UTF-8 character (length 1); any other text copied, length
// its length in characters, result 0.  An empty text: empty result, length
// 0 and -2.
int VXC_convert_CATIA5_string_to_utf8(CATUnicodeString text, CATUnicodeString& result, int* length);

// A symbol number of a kind as GCO codes (codes holds two places: the
// spherical diameter is two characters).  Mapped: count 1 (or 2), result 0.
// Unmapped: kinds 0 and 1 give count 0 and -1; kind 2 type 0 and kinds 3
// and above type -1 give -1 with count untouched; every other type of
// kinds 2 and above the code 95 ('_').  A negative kind is unmapped like
// kind 0.
int VXC_convert_CATIA5_symbol_to_gco_char(int type, int kind, int* codes, int* count);

// The same as UTF-8 bytes: the four bytes cleared, then the character's
// bytes; the unmapped types of kinds 2 and above that do not fail give
// U+25AB.
int VXC_convert_CATIA5_symbol_to_utf8(int type, int kind, char bytes[4], int* count);

// The GCO code of a Unicode character: code 0 first; a known character
// gives count 1 and its code, any other leaves count untouched.  Always 0.
int VXC_convert_CATIA5_wchar_to_gco_char(int character, int* code, int* count);

// The GCO code a character of a text's 8-bit form stands for where its
// own value is another GCO character's code: the degree sign (0xB0, the
// envelope symbol's code) is the GCO degree code 130; any other character
// is itself.
int catia5_gco_char_of_8bit(int character);
// The layer's 8-bit form of a text (ConvertToChar), each character as
// catia5_gco_char_of_8bit gives it.
std::string catia5_gco_text_of_8bit(const CATUnicodeString& text);

// A GCO character as one plain character and a terminating zero: 0 for a
// code of 10 or 32 to 177 (a negative code taken modulo 256), else '_' and
// -1.
int gco_char_to_text(int code, char* text);
