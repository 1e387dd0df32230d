#pragma once
// Owned copies of small int and double arrays for the topology, solid and
// sketch records, through the GCO allocation helper.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gco/model/gco_alloc.h"

// A new array holding the first n values of src (zero-filled when src is
// null); null when the allocation fails.
template <class T>
inline T* gco_copy_array(const T* src, std::size_t n) {
  // A copy is not zeroed first: every byte of it is written at once.  A
  // size that overflows fails in gco_calloc, as an allocation.
  if (!src || n > SIZE_MAX / sizeof(T)) return static_cast<T*>(gco_calloc(n, sizeof(T)));
  T* copy = static_cast<T*>(gco_malloc(n * sizeof(T)));
  if (copy) std::memcpy(copy, src, n * sizeof(T));
  return copy;
}
