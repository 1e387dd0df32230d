// Unicode strings of the CATIA V5 layer: UTF-8 inside, characters counted
// as code points.
#include "platform/caa/core/caa_string.h"

#include <cstring>

namespace {

// The code point at text[i] of valid UTF-8 and the index after it.
char32_t decode(const std::string& text, std::size_t& i) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  char32_t c = b & (0x3F >> extra);
  ++i;
  for (int k = 0; k < extra && i < text.size(); ++k, ++i)
    c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  return c;
}

void encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The byte offset of character position pos (text.size() past the end).
std::size_t byte_of(const std::string& text, int pos) {
  std::size_t i = 0;
  for (int k = 0; k < pos && i < text.size(); ++k) decode(text, i);
  return i;
}

int chars_in(const std::string& text, std::size_t end) {
  int n = 0;
  for (std::size_t i = 0; i < end && i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
  return n;
}

std::string from_latin1(const char* text, std::size_t bytes) {
  std::string out;
  out.reserve(bytes);
  for (std::size_t i = 0; i < bytes; ++i) encode(static_cast<unsigned char>(text[i]), out);
  return out;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void caa_utf8_append(char32_t c, std::string& out) { encode(c, out); }

bool caa_valid_utf8(const char* text, std::size_t bytes) {
  if (!text) return bytes == 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  while (i < bytes) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    int extra;
    char32_t c, least;
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, c = b & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (bytes - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

CATUnicodeString::CATUnicodeString(const char* text) {
  if (text) text_ = from_latin1(text, std::strlen(text));
}

CATUnicodeString::CATUnicodeString(const char* text, std::size_t bytes) {
  if (text) text_ = from_latin1(text, bytes);
}

CATUnicodeString CATUnicodeString::from_utf8(std::string text) {
  CATUnicodeString s;
  s.text_ = std::move(text);
  return s;
}

HRESULT CATUnicodeString::BuildFromUTF8(const char* text, std::size_t bytes) {
  if (!text) {
    if (bytes != 0) return E_INVALIDARG;
    text_.clear();
    return S_OK;
  }
  if (!caa_valid_utf8(text, bytes)) return CAA_E_BAD_UTF8;
  text_.assign(text, bytes);
  return S_OK;
}

HRESULT CATUnicodeString::BuildFromUTF8(const char* text) { return BuildFromUTF8(text, text ? std::strlen(text) : 0); }

void CATUnicodeString::BuildFromChar(const char* text) { text_ = text ? from_latin1(text, std::strlen(text)) : ""; }

HRESULT CATUnicodeString::BuildFromWChar(const wchar_t* text) {
  std::string out;
  for (const wchar_t* p = text; p && *p; ++p) {
    const auto c = static_cast<char32_t>(*p);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return CAA_E_BAD_UTF8;
    encode(c, out);
  }
  text_ = std::move(out);
  return S_OK;
}

const char* CATUnicodeString::ConvertToChar() const {
  eight_bit_.clear();
  for (std::size_t i = 0; i < text_.size();) {
    const char32_t c = decode(text_, i);
    eight_bit_ += c < 0x100 ? static_cast<char>(c) : '?';
  }
  return eight_bit_.c_str();
}

void CATUnicodeString::ConvertToUTF8(char* out, std::size_t* bytes) const {
  if (out) {
    std::memcpy(out, text_.data(), text_.size());
    out[text_.size()] = '\0';
  }
  if (bytes) *bytes = text_.size();
}

void CATUnicodeString::ConvertToWChar(wchar_t* out) const {
  if (!out) return;
  std::size_t n = 0;
  for (std::size_t i = 0; i < text_.size();) out[n++] = static_cast<wchar_t>(decode(text_, i));
  out[n] = 0;
}

int CATUnicodeString::GetLengthInChar() const { return chars_in(text_, text_.size()); }

int CATUnicodeString::SearchSubString(const CATUnicodeString& what, int start, CATSearchMode mode) const {
  if (start < 0 || start > GetLengthInChar()) return -1;
  const std::size_t from = byte_of(text_, start);
  std::size_t at;
  if (mode == CATForwardSearch) {
    at = text_.find(what.text_, from);
  } else if (mode == CATBackwardSearch) {
    at = text_.rfind(what.text_);
    if (at != std::string::npos && at < from) at = std::string::npos;
  } else {
    return -1;
  }
  return at == std::string::npos ? -1 : chars_in(text_, at);
}

CATUnicodeString CATUnicodeString::SubString(int start, int length) const {
  CATUnicodeString out;
  if (start < 0 || length < 1 || start >= GetLengthInChar()) return out;
  const std::size_t from = byte_of(text_, start);
  std::size_t to = from;
  for (int k = 0; k < length && to < text_.size(); ++k) decode(text_, to);
  out.text_ = text_.substr(from, to - from);
  return out;
}

int CATUnicodeString::Compare(const CATUnicodeString& other) const {
  if (text_ == other.text_) return 1;
  if (text_.size() != other.text_.size()) return 0;
  for (std::size_t i = 0; i < text_.size(); ++i)
    if (ascii_lower(text_[i]) != ascii_lower(other.text_[i])) return 0;
  return 2;
}

int CATUnicodeString::ReplaceAll(const CATUnicodeString& what, const CATUnicodeString& with) {
  if (what.text_.empty()) return 0;
  int n = 0;
  std::string out;
  std::size_t i = 0;
  for (std::size_t at; (at = text_.find(what.text_, i)) != std::string::npos; i = at + what.text_.size(), ++n) {
    out.append(text_, i, at - i);
    out += with.text_;
  }
  out.append(text_, i, std::string::npos);
  text_ = std::move(out);
  return n;
}

CATUnicodeString& CATUnicodeString::Append(const CATUnicodeString& more) {
  text_ += more.text_;
  return *this;
}
