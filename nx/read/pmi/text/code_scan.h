#pragma once
// The grammar both readers of NX annotation texts share: the scan of one
// string into ordinary characters and control codes.  A code between "<"
// and ">" is chosen by its first character; "$" and one character is an
// escape; after a T code "!" and ">" separate the stacked parts.  The
// readers say what each code does through a Code_sink.

#include <string>

struct Code_sink {
  virtual ~Code_sink() = default;
  // An ordinary character or a symbol: its GCO code (a byte of 128 or
  // more is the code of its value).
  virtual void character(int code) = 0;
  // A byte of the string kept as it is (the characters of unknown codes,
  // of names and fractions, and the ordinary text).
  virtual void plain(char c) { character(static_cast<unsigned char>(c)); }
  virtual void box(int mode) = 0;  // &60 gives 2, &70 gives 1
  virtual void new_line() = 0;     // &80
  virtual void frame_end() = 0;    // &90
  virtual void plus() = 0;         // +
  virtual void score(bool over) = 0;  // A over, U under
  // The size, density, font, spacing, slant and line-spacing codes with
  // their number, `given` clear when the code has none.
  virtual void size(double factor, bool given) = 0;        // C
  virtual void density(int value, bool given) = 0;         // D
  virtual void font(int value, bool given) = 0;            // F
  virtual void spacing(double factor, bool given) = 0;     // G
  virtual void half(char letter) = 0;                      // H, L
  virtual void slant(double degrees, bool given) = 0;      // I
  virtual void fraction(const std::string& body) = 0;      // Q, R, V: what follows the letter
  virtual void stacked() = 0;                              // T
  // Z; `whole` when the code is the whole string.
  virtual void line_spacing(double factor, bool given, bool whole) = 0;
  virtual void stack_break() = 0;  // "!" after a T code
  // ">" after a T code; `last` when it ends the string.
  virtual void stack_end(bool last) = 0;
  // A reader may take a code before the grammar does: the string, the
  // offsets of the code's "<" and ">" and what lies between them; true
  // when it took it.
  virtual bool own_code(const char* /*string*/, std::size_t /*open*/, std::size_t /*close*/,
                        const std::string& /*body*/) {
    return false;
  }
  // Whether an unknown code is named in a warning.
  virtual bool warn_unknown(const std::string& /*body*/) { return true; }
  bool t_mode = false;
};

// Scans the `length` bytes of the string into the sink.  Unknown codes
// and escapes become characters with a warning; a "<" without a later ">"
// is a character and "Error - Mismatched <> in text string\n".
void scan_annotation_codes(const char* string, int length, Code_sink& sink);

// The count of spaces a B code with this number gives: rounded to the
// nearest integer, at least 1, at most max_b_spaces; "Warning - Non
// integer in <B> Text\n" when it is not a whole number.
constexpr int max_b_spaces = 1000;
int b_code_spaces(double value, bool given);
