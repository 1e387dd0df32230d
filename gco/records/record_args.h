#pragma once
// Helpers shared by the create operations of the curve and surface records:
// the values after a create mode arrive as a variable argument list, where
// shorts and chars travel promoted to int.

#include <cstdarg>

inline short va_arg_short(va_list& args) { return static_cast<short>(va_arg(args, int)); }

// True when the address of a record pointer, or the pointer it holds, is
// null: the test every copy and free applies to its source.
template <class T>
inline bool record_missing(T* const* address) {
  return !address || !*address;
}
