#pragma once
// Inside the annotation accessors: the layer's interfaces of the pointers
// and handles the reader passes, and the text buffers handed back (C heap,
// released by the caller with std::free).

#include <cstddef>
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_string.h"

namespace cv5_fdt {

// The interface of an object the reader passes (null: empty).
template <class T>
CATVar<T> query(void* object) {
  if (!object) return CATVar<T>();
  void* out = nullptr;
  if (FAILED(static_cast<CATBaseUnknown*>(object)->QueryInterface(T::interface_name(), &out)) || !out)
    return CATVar<T>();
  return CATVar<T>::adopt(static_cast<T*>(out));
}

// The interface of the object a handle holds; an empty (or null) handle
// raises the null-handle error and gives an empty one.
template <class T>
CATVar<T> held(void* handle) {
  auto* h = static_cast<CATBaseUnknown_var*>(handle);
  if (!h || !*h) {
    CATBaseUnknown_var::ThrowErrorNullVar();
    return CATVar<T>();
  }
  return query<T>(h->get());
}

// Whether a handle (the address of a CATBaseUnknown_var) holds nothing.
bool empty_handle(void* handle);

// A new zeroed buffer of `bytes` (at least 1).
char* new_buffer(std::size_t bytes);
// The text's UTF-8 in a buffer of four bytes per character (at least one).
char* utf8_text(const CATUnicodeString& text);
// The layer's 8-bit form of the text in a buffer of its length in
// characters plus `extra` (1 or more).
char* host_8bit(const CATUnicodeString& text, std::size_t extra = 1);
// The same for a text that becomes GCO characters: a character whose own
// value is another GCO character's code (the degree sign) as its GCO code
// (catia5_gco_char_of_8bit).
char* host_8bit_text(const CATUnicodeString& text, std::size_t extra = 1);
// One byte a character, a GCO symbol's character as its code, in a buffer
// of the length plus `extra`.
char* gco_8bit(const CATUnicodeString& text, std::size_t extra = 1);
// The GCO code of a wide character, or its low byte (the degree sign, whose
// low byte is a GCO symbol's code, its GCO code: catia5_gco_char_of_8bit).
int gco_byte(int character);
// The text's characters (code points).
std::vector<int> wide_of(const CATUnicodeString& text);
// UTF-8 mode or the host 8-bit form of a text (host_8bit_text).
char* text_in_mode(int utf8, const CATUnicodeString& text);

}  // namespace cv5_fdt
