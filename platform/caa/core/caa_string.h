#pragma once
// Unicode strings and the 1-based lists of the CATIA V5 layer.
//
// A CATUnicodeString holds UTF-8.  Lengths and positions count characters
// (code points), positions from 0.  The local 8-bit code page is ISO 8859-1
// (ours): the constructor from char* and BuildFromChar read it, and
// ConvertToChar writes it, a character outside it as '?'.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/caa/core/caa_base.h"

// The modes of SearchSubString: forward from the start position, or the
// last occurrence (at or after the start position).
enum CATSearchMode { CATForwardSearch = 0, CATBackwardSearch = 2 };

class CATUnicodeString {
 public:
  CATUnicodeString() = default;
  // From text in the local 8-bit code page (null: empty).
  CATUnicodeString(const char* text);  // NOLINT: implicit as the callers use it
  CATUnicodeString(const char* text, std::size_t bytes);

  // Replaces the text by UTF-8 (null: empty): S_OK, or CAA_E_BAD_UTF8 with
  // the text unchanged for bytes that are not UTF-8 (overlong forms,
  // surrogates, values past U+10FFFF, cut sequences).
  HRESULT BuildFromUTF8(const char* text, std::size_t bytes);
  HRESULT BuildFromUTF8(const char* text);
  // Replaces the text by 8-bit text of the local code page.
  void BuildFromChar(const char* text);
  // Replaces the text by wide characters (UTF-32 code points; null ends):
  // S_OK, or CAA_E_BAD_UTF8 (unchanged) for a surrogate or a value past
  // U+10FFFF.
  HRESULT BuildFromWChar(const wchar_t* text);

  // The text in the local 8-bit code page; valid until the string changes.
  const char* ConvertToChar() const;
  // The UTF-8 bytes and a NUL into out, which holds at least
  // 4 * GetLengthInChar() + 1 bytes; *bytes gets their number without the NUL.
  void ConvertToUTF8(char* out, std::size_t* bytes) const;
  // The wide characters and a 0 into out (GetLengthInChar() + 1 places).
  void ConvertToWChar(wchar_t* out) const;
  // The UTF-8 text itself.
  const char* CastToCharPtr() const { return text_.c_str(); }
  const std::string& utf8() const { return text_; }

  int GetLengthInChar() const;
  int GetLengthInByte() const { return static_cast<int>(text_.size()); }
  bool IsNull() const { return text_.empty(); }

  // The position of the text searched for, or -1 (also for a bad mode or a
  // start outside the string; an empty text is found at the start).
  int SearchSubString(const CATUnicodeString& what, int start = 0, CATSearchMode mode = CATForwardSearch) const;
  // The characters from start, at most length of them (empty when start is
  // outside the string or length below 1).
  CATUnicodeString SubString(int start, int length) const;
  // 0 different, 1 the same, 2 the same but for the case of ASCII letters
  // (values ours).
  int Compare(const CATUnicodeString& other) const;
  // Replaces every occurrence of what by with: the number replaced.
  int ReplaceAll(const CATUnicodeString& what, const CATUnicodeString& with);
  CATUnicodeString& Append(const CATUnicodeString& more);

  CATUnicodeString& operator+=(const CATUnicodeString& more) { return Append(more); }
  friend CATUnicodeString operator+(CATUnicodeString a, const CATUnicodeString& b) { return a.Append(b); }
  friend bool operator==(const CATUnicodeString& a, const CATUnicodeString& b) { return a.text_ == b.text_; }
  friend bool operator!=(const CATUnicodeString& a, const CATUnicodeString& b) { return a.text_ != b.text_; }
  friend bool operator<(const CATUnicodeString& a, const CATUnicodeString& b) { return a.text_ < b.text_; }

  // A string holding UTF-8 that is known to be valid.
  static CATUnicodeString from_utf8(std::string text);

 private:
  std::string text_;
  mutable std::string eight_bit_;
};

// Whether the bytes are UTF-8 (the checks of BuildFromUTF8).
bool caa_valid_utf8(const char* text, std::size_t bytes);
// Appends the UTF-8 bytes of a code point.
void caa_utf8_append(char32_t c, std::string& out);

// A 1-based list of values.  An index outside 1..Size() reads and writes a
// spare value, emptied at every such use, and never the list's own.
template <class T>
class CATListVal {
 public:
  int Size() const { return static_cast<int>(items_.size()); }
  void Append(const T& value) { items_.push_back(value); }
  // Removes the item at the position: whether there was one.
  bool RemovePosition(int position) {
    if (position < 1 || position > Size()) return false;
    items_.erase(items_.begin() + (position - 1));
    return true;
  }
  void RemoveAll() { items_.clear(); }
  // The position of the first item equal to value, or 0.
  int Locate(const T& value) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == value) return static_cast<int>(i) + 1;
    return 0;
  }
  T& operator[](int position) {
    if (position < 1 || position > Size()) {
      spare_ = T();
      return spare_;
    }
    return items_[static_cast<std::size_t>(position - 1)];
  }
  const T& operator[](int position) const {
    if (position < 1 || position > Size()) {
      spare_ = T();
      return spare_;
    }
    return items_[static_cast<std::size_t>(position - 1)];
  }

 private:
  std::vector<T> items_;
  mutable T spare_{};
};

using CATListValCATUnicodeString = CATListVal<CATUnicodeString>;
using CATListValCATBaseUnknown_var = CATListVal<CATBaseUnknown_var>;
