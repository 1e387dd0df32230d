#pragma once
// Internal helpers of the annotation and drawing records: owned-array
// copies, fixed text fields and the null-record test of the copies.  Not
// for use outside gco/records and gco/file.

#include <cstddef>
#include <cstring>

#include "gco/model/gco_alloc.h"

namespace gco_annotation {

// A new owned copy of n items of src; null when n is below 1 or src is
// null.  `failed` is set when the allocation fails.
template <class T>
T* dup_items(const T* src, int n, bool* failed) {
  if (n < 1 || !src) return nullptr;
  T* copy = static_cast<T*>(gco_malloc(sizeof(T) * static_cast<std::size_t>(n)));
  if (!copy) {
    *failed = true;
    return nullptr;
  }
  std::memcpy(copy, src, sizeof(T) * static_cast<std::size_t>(n));
  return copy;
}

// n zeroed items (null for n below 1); `failed` set when allocation fails.
template <class T>
T* new_items(int n, bool* failed) {
  if (n < 1) return nullptr;
  T* made = static_cast<T*>(gco_calloc(static_cast<std::size_t>(n), sizeof(T)));
  if (!made) *failed = true;
  return made;
}

// Copies text into a fixed field of `size` bytes, cutting it to size - 1
// characters; a null text gives an empty field.
inline void set_fixed_text(char* field, std::size_t size, const char* text) {
  std::size_t n = text ? std::strlen(text) : 0;
  if (n > size - 1) n = size - 1;
  if (n) std::memcpy(field, text, n);
  field[n] = '\0';
}

// A text for %s in the dumps: "NULL" for a missing one.
inline const char* shown(const char* text) { return text ? text : "NULL"; }

// The identity 3x3 matrix into m.
inline void set_identity(double m[3][3]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = r == c ? 1.0 : 0.0;
}

// The dump lines of value i of a dimension: value, lower and upper
// tolerance, each when its array is present.
void print_value_lines(int i, const double* value, const double* lower, const double* upper);

}  // namespace gco_annotation
