#pragma once
// Java strings as the files of the installer helper take them: the UTF-16
// characters of the string turned into UTF-8.  (The modified UTF-8 that
// Java hands out for a string writes characters beyond the basic plane and
// the NUL character in forms no UTF-8 reader takes.)

#include <string>
#include <string_view>

// The UTF-8 form of UTF-16 text.  False (out unchanged) when the text holds
// a surrogate without its partner.
bool utf16_to_utf8(std::u16string_view text, std::string* out);
