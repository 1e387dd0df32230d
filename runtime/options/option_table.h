#pragma once
// The table of selected and default options that every translator writes
// after its banner.  Each keyword family has a table of rows beside its
// keywords; a row says when it is printed (its setting away from the
// default, in a given state, always) and what it prints.  Every row goes
// through the options channel with its own format, so that the channel can
// turn it into the XML form; a row's format may hold one conversion, in its
// value column, filled from the row's setting.

#include <span>
#include <string>
#include <vector>

#include "runtime/options/program.h"

class Catia5_handover;

// When a row is printed: a test of one setting.
enum class Row_test : unsigned char {
  always,
  int_eq,
  int_ne,
  int_ge,
  int_gt,
  int_lt,
  real_ne,
  real_gt,
  real_le,
  real_near,
  real_outside,
  text_set,
  list_set,
};

struct Row_condition {
  Row_test test = Row_test::always;
  const int* i = nullptr;
  const double* d = nullptr;
  const std::string* s = nullptr;
  double ref = 0;
  double ref2 = 0;
  const std::vector<std::string>* v = nullptr;
  bool holds() const;
};
consteval Row_condition always() { return {}; }
consteval Row_condition is(const int* f, int v) {
  return {Row_test::int_eq, f, nullptr, nullptr, double(v), 0};
}
consteval Row_condition is_not(const int* f, int v) {
  return {Row_test::int_ne, f, nullptr, nullptr, double(v), 0};
}
consteval Row_condition on(const int* f) { return is_not(f, 0); }
consteval Row_condition off(const int* f) { return is(f, 0); }
consteval Row_condition at_least(const int* f, int v) {
  return {Row_test::int_ge, f, nullptr, nullptr, double(v), 0};
}
consteval Row_condition above(const int* f, int v) {
  return {Row_test::int_gt, f, nullptr, nullptr, double(v), 0};
}
consteval Row_condition below(const int* f, int v) {
  return {Row_test::int_lt, f, nullptr, nullptr, double(v), 0};
}
consteval Row_condition is_not(const double* f, double v) {
  return {Row_test::real_ne, nullptr, f, nullptr, v, 0};
}
consteval Row_condition above(const double* f, double v) {
  return {Row_test::real_gt, nullptr, f, nullptr, v, 0};
}
consteval Row_condition not_above(const double* f, double v) {
  return {Row_test::real_le, nullptr, f, nullptr, v, 0};
}
// Within tol of v.
consteval Row_condition near(const double* f, double v, double tol) {
  return {Row_test::real_near, nullptr, f, nullptr, v, tol};
}
// Outside the interval lo to hi.
consteval Row_condition outside(const double* f, double lo, double hi) {
  return {Row_test::real_outside, nullptr, f, nullptr, lo, hi};
}
consteval Row_condition named(const std::string* f) {
  return {Row_test::text_set, nullptr, nullptr, f, 0, 0};
}
consteval Row_condition listed(const std::vector<std::string>* f) {
  return {Row_test::list_set, nullptr, nullptr, nullptr, 0, 0, f};
}

enum class Row_value : unsigned char {
  none,
  integer,
  real,
  scaled_integer,
  scaled_real,
  text,
  word,
  custom,
};

struct Option_row {
  Row_condition when;
  Row_condition guard;  // further conditions, for rows under others
  Row_condition guard2;
  const char* format = "";
  Row_value value = Row_value::none;
  const int* i = nullptr;
  const double* d = nullptr;
  const std::string* s = nullptr;
  double factor = 1;                   // scaled values print the setting times this
  const char* const* words = nullptr;  // word rows print words[setting]; a
  int word_count = 0;                  // setting out of range the last word
  void (*printer)() = nullptr;         // custom rows print themselves

  consteval Option_row under(Row_condition g) const {
    Option_row r = *this;
    if (r.guard.test == Row_test::always)
      r.guard = g;
    else if (r.guard2.test == Row_test::always)
      r.guard2 = g;
    else
      throw "a row stands under at most two others";
    return r;
  }
};

// The conversion letter of a row format ('d', 'g' or 'f', 's'), 0 for none;
// any other conversion, or more than one, fails to compile.
consteval char row_conversion(const char* format) {
  char found = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    while (*p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) ++p;
    if (*p != 'd' && *p != 'g' && *p != 'f' && *p != 's') throw "unsupported row conversion";
    if (found) throw "a row holds at most one conversion";
    found = *p;
  }
  return found;
}

consteval Option_row fixed_row(Row_condition when, const char* format) {
  if (row_conversion(format) != 0) throw "a fixed row has no conversion";
  Option_row r;
  r.when = when;
  r.format = format;
  return r;
}
consteval Option_row int_row(Row_condition when, const char* format, const int* value) {
  if (row_conversion(format) != 'd') throw "an integer row prints with %d";
  Option_row r;
  r.when = when;
  r.format = format;
  r.value = Row_value::integer;
  r.i = value;
  return r;
}
consteval Option_row real_row(Row_condition when, const char* format, const double* value) {
  char c = row_conversion(format);
  if (c != 'g' && c != 'f') throw "a real row prints with %g or %f";
  Option_row r;
  r.when = when;
  r.format = format;
  r.value = Row_value::real;
  r.d = value;
  return r;
}
// An integer setting printed as a real, times a factor.
consteval Option_row scaled_row(Row_condition when, const char* format, const int* value,
                                double factor) {
  char c = row_conversion(format);
  if (c != 'g' && c != 'f') throw "a scaled row prints with %g or %f";
  Option_row r;
  r.when = when;
  r.format = format;
  r.value = Row_value::scaled_integer;
  r.i = value;
  r.factor = factor;
  return r;
}
consteval Option_row scaled_row(Row_condition when, const char* format, const double* value,
                                double factor) {
  char c = row_conversion(format);
  if (c != 'g' && c != 'f') throw "a scaled row prints with %g or %f";
  Option_row r;
  r.when = when;
  r.format = format;
  r.value = Row_value::scaled_real;
  r.d = value;
  r.factor = factor;
  return r;
}
consteval Option_row text_row(Row_condition when, const char* format, const std::string* value) {
  if (row_conversion(format) != 's') throw "a text row prints with %s";
  Option_row r;
  r.when = when;
  r.format = format;
  r.value = Row_value::text;
  r.s = value;
  return r;
}
// An integer setting printed as one of a list of words.
consteval Option_row word_row(Row_condition when, const char* format, const int* value,
                              const char* const* words, int word_count) {
  if (row_conversion(format) != 's') throw "a word row prints with %s";
  Option_row r;
  r.when = when;
  r.format = format;
  r.value = Row_value::word;
  r.i = value;
  r.words = words;
  r.word_count = word_count;
  return r;
}
consteval Option_row custom_row(void (*printer)()) {
  Option_row r;
  r.value = Row_value::custom;
  r.printer = printer;
  return r;
}

using Option_rows = std::span<const Option_row>;

// Prints the rows whose conditions hold, in order.
void print_option_rows(Option_rows rows);

// The rows of each keyword family, in print order.
Option_rows common_rows();
Option_rows catia4_reader_rows();
Option_rows nx_writer_rows();
Option_rows prop_map_rows();
Option_rows parasolid_rows();
Option_rows facet_rows();
Option_rows nx_reader_rows();
Option_rows catia4_writer_rows();
Option_rows gco_writer_rows();
Option_rows jt_writer_rows();

// Writes the option table of a program: the frame, the mask row and, with
// "print_mask" or "print_mask_layer", the mask table, then the rows of the
// program's families in its order.  The CATIA V5 front ends hand over their
// option object, whose rows take their place in the table.
void print_option_table(Translator_program program, const std::string& mask_file,
                        Catia5_handover* catia5_options = nullptr);
// Begins a table of options after the system lines: its heading, or the
// XML element (the section state then the options').
void open_option_table();
// Ends a table of options: the closing rule, or the end of the XML element.
void close_option_table();
