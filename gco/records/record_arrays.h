#pragma once
// Owned copies of small int and double arrays for the topology, solid and
// sketch records, through the GCO allocation helper.

#include <cstddef>
#include <cstring>

#include "gco/model/gco_alloc.h"

// A new array holding the first n values of src (zero-filled when src is
// null); null when the allocation fails.
template <class T>
inline T* gco_copy_array(const T* src, std::size_t n) {
  T* copy = static_cast<T*>(gco_calloc(n, sizeof(T)));
  if (copy && src) std::memcpy(copy, src, n * sizeof(T));
  return copy;
}
