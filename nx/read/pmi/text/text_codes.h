#pragma once
// NX annotation text control codes read into GCO text, in two forms.
//
// An NX annotation string mixes ordinary characters with codes between
// "<" and ">", "$" escapes and, after a T code, the stack separators "!"
// and ">".  The literal form writes one ASCII string in which special
// characters are hexadecimal Unicode runs ("\X2\" four digits per
// character "\X0\") and layout codes two-character markers (\n new line,
// \u up, \v fraction, \w frame compartment).  The sub-text form fills the
// sub-texts of a dim2 text: runs of GCO character codes with their own
// size, font, slant, spacing, frame and score.
//
// GCO character codes: 32 to 127 ASCII, 130 to 200 the drafting symbols;
// a byte of 128 or more in the input is the code of its value.

#include <string>

#include "gco/records/dimension2.h"

// The lines (count of them) of text item `index` (from 0) of `count`
// items, converted one after the other into one literal, which is
// allocated with malloc for the caller to free: 0; -1 (and *literal null)
// without memory.  keys, when given, holds a key per item, listed in the
// debug lines.
int nx_text_to_literal(char* const* lines, int nlines, char* const* keys, int index, int count, char** literal);

// The PMI unicode text of an annotation built text item by text item: the
// first item's key and "\w", each later item the running buffer with one
// more "\w", each followed by the item's literal (nx_text_to_literal, with
// the same arguments).
struct Pmi_unicode_text {
  std::string buffer, text;
  void add(char* const* lines, int nlines, char* const* keys, int index, int count);
};

// Appends one GCO code to the literal being built: 32 to 127 as the
// character, a code with a Unicode equivalent inside a hexadecimal run
// (neighbouring specials share one run), any other code as its byte.
void add_gco_char_literal(int code);

// The four upper-case hexadecimal digits of the code's Unicode equivalent
// (digits holds five bytes): 1, or 0 when the code has none.  A code is
// taken both as its unsigned value and as the negative value of the same
// byte (-126 for 130).
int gco_char_to_unicode(int code, char digits[5]);

// Fills the sub-texts of the text item from the string of `length` bytes,
// starting on its last sub-text: the defaults font, density and slant (in
// degrees) serve the codes F, D and I without a number; base height,
// width, inter-character spacing and line spacing the size codes.  0.
int parse_gdt_display_text(Gco_char_block2* text, const char* string, int length, int font, int density,
                           double slant, double height, double width, double spacing, double line_spacing);

// The steps of the sub-text form: a code added to the pending codes; the
// pending codes made the string of the current sub-text; a new current
// sub-text copied from the one before (empty string, no score, no frame
// unless one is open).
void push_gdt_text_char(int code);
void flush_gdt_text_chars(Gco_char_block2* text);
void new_gdt_text_stxt(Gco_char_block2* text);
