// The accessors' interfaces and text buffers (fdt_support.h).
#include "catia5/annotation_wrappers/fdt_support.h"

#include <cstdlib>
#include <cstring>

#include "catia5/helper_library/symbols.h"

namespace cv5_fdt {

bool empty_handle(void* handle) {
  // The argument is the address of a handle, so a null address and a handle holding nothing both
  // count as empty.
  auto* h = static_cast<CATBaseUnknown_var*>(handle);
  return !h || !*h;
}

char* new_buffer(std::size_t bytes) {
  // calloc may return null for a size of zero, which callers would take for a failed allocation.
  if (bytes == 0) bytes = 1;
  return static_cast<char*>(std::calloc(bytes, 1));
}

char* utf8_text(const CATUnicodeString& text) {
  // UTF-8 needs at most four bytes for a character, plus one for the final zero: three characters
  // get 13 bytes.
  char* out = new_buffer(4 * static_cast<std::size_t>(text.GetLengthInChar()) + 1);
  if (!out) return nullptr;
  std::memcpy(out, text.utf8().data(), text.utf8().size());
  return out;
}

char* host_8bit(const CATUnicodeString& text, std::size_t extra) {
  const std::size_t n = static_cast<std::size_t>(text.GetLengthInChar());
  // An extra of 0 is raised to 1 so that a zero byte always follows the text.
  char* out = new_buffer(n + (extra ? extra : 1));
  if (!out) return nullptr;
  std::memcpy(out, text.ConvertToChar(), n);
  return out;
}

char* host_8bit_text(const CATUnicodeString& text, std::size_t extra) {
  const std::string bytes = catia5_gco_text_of_8bit(text);
  // Sized from the converted bytes, not from the character count of the source text.
  char* out = new_buffer(bytes.size() + (extra ? extra : 1));
  if (!out) return nullptr;
  std::memcpy(out, bytes.data(), bytes.size());
  return out;
}

int gco_byte(int character) {
  int code = 0, count = 0;
  VXC_convert_CATIA5_wchar_to_gco_char(character, &code, &count);
  // A count of 0 means the converter found no code, and the 8-bit mapping is used instead.
  return count > 0 ? code : catia5_gco_char_of_8bit(character);
}

char* gco_8bit(const CATUnicodeString& text, std::size_t extra) {
  const std::vector<int> wide = wide_of(text);
  char* out = new_buffer(wide.size() + (extra ? extra : 1));
  if (!out) return nullptr;
  for (std::size_t i = 0; i < wide.size(); ++i) out[i] = static_cast<char>(gco_byte(wide[i]) & 0xFF);
  return out;
}

std::vector<int> wide_of(const CATUnicodeString& text) {
  // One element more than the text has, for the terminator; the return below leaves it out.
  std::vector<wchar_t> w(static_cast<std::size_t>(text.GetLengthInChar()) + 1);
  text.ConvertToWChar(w.data());
  return std::vector<int>(w.begin(), w.end() - 1);
}

char* text_in_mode(int utf8, const CATUnicodeString& text) { return utf8 ? utf8_text(text) : host_8bit_text(text); }

}  // namespace cv5_fdt
