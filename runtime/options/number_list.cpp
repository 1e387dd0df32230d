// Number and range lists: "1,3-5 7" names 1, 3, 4, 5 and 7; "2 - 4" names
// 2, 3 and 4; "5-" names 5; "-3" names 3.
#include "runtime/options/number_list.h"

#include <cctype>

namespace {
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Reads the digits at p (at least one) and moves p past them; the value is
// capped far above any flag count, so that long digit runs cannot overflow.
long read_digits(const char*& p) {
  long v = 0;
  while (is_digit(*p)) {
    if (v < 100000000L) v = v * 10 + (*p - '0');
    ++p;
  }
  return v;
}

void skip_to_digit(const char*& p) {
  while (*p && !is_digit(*p)) ++p;
}

bool is_separator(char c) { return c == ' ' || c == ',' || c == '-'; }

// After a minus sign: the end of the range when a number follows (after any
// non-digits), else the start itself.
long range_end_after_minus(const char*& p, long start) {
  ++p;  // the minus sign
  skip_to_digit(p);
  if (!*p) return start;
  long end = read_digits(p);
  if (*p) ++p;  // one separator
  return end;
}
}  // namespace

void parse_number_list(const char* text, int count, int* flags) {
  for (int i = 0; i < count; ++i) flags[i] = 0;
  if (!text) return;
  const char* p = text;
  skip_to_digit(p);
  while (*p) {
    long start = read_digits(p);
    while (*p && !is_separator(*p)) ++p;
    long end = start;
    if (*p == ' ') {
      while (*p && *p != ',' && *p != '-' && !is_digit(*p)) ++p;
    }
    if (*p == '-') end = range_end_after_minus(p, start);
    for (long v = start; v <= end; ++v)
      if (v >= 0 && v < count) flags[v] = 1;
    skip_to_digit(p);
  }
}
