// The formatter behind the progress channels: the format is walked
// conversion by conversion, each conversion is formatted on its own by the
// C library (so numbers read exactly as printf writes them), and the
// pieces that come from a %s or %c text are shown with their control
// characters replaced when asked.
#include "runtime/core/message_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <system_error>
#include <type_traits>

namespace {
using signed_size = std::make_signed_t<std::size_t>;

enum class Length { none, hh, h, l, ll, j, z, t, L };

// Hands a piece to `put`, every control character as '?'.
template <class Put>
void put_shown(Put& put, const char* text, std::size_t size) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (!is_control_byte(static_cast<unsigned char>(text[i]))) continue;
    if (i > from) put(text + from, i - from);
    put("?", 1);
    from = i + 1;
  }
  if (size > from) put(text + from, size - from);
}

// One conversion, rebuilt without '*' (the values taken are written into
// it), formatted by the C library.  A message of the usual size needs no
// allocation.
class Conversion {
 public:
  void start() {
    spec_[0] = '%';
    size_ = 1;
  }
  void add(char c) {
    if (size_ + 1 < sizeof spec_) spec_[size_++] = c;
  }
  void add(const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) add(text[i]);
  }
  void add_number(long long value) {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", value);
    if (n > 0) add(digits, static_cast<std::size_t>(n));
  }

  template <class Put, class... Value>
  void write(Put& put, bool text, Argument_texts texts, Value... value) {
    spec_[size_] = '\0';
    // A bare %d, %i, %u or %s, the most of a progress file's, or one with
    // only a width and perhaps the '-' flag (the columns of a line: "%10u",
    // "%-6d", "%-12s"), written as the C library writes it without a pass
    // through it.
    if constexpr (sizeof...(Value) == 1) {
      if (padded(put, text, texts, value...)) return;
    }
    const int n = std::snprintf(small_, sizeof small_, spec_, value...);
    if (n < 0) return;
    const char* data = small_;
    if (static_cast<std::size_t>(n) >= sizeof small_) {
      large_.resize(static_cast<std::size_t>(n) + 1);
      std::snprintf(large_.data(), large_.size(), spec_, value...);
      data = large_.data();
    }
    if (text && texts == Argument_texts::shown)
      put_shown(put, data, static_cast<std::size_t>(n));
    else
      put(data, static_cast<std::size_t>(n));
  }

 private:
  // The digits of a bare %d, %i or %u of the value, or of the text of a
  // bare %s, in `digits` or `shown`; false for any other conversion.
  template <class Value>
  bool bare_value(char conversion, Value value, char (&digits)[16], const char*& shown, std::size_t& n) {
    if constexpr (std::is_same_v<Value, int> || std::is_same_v<Value, unsigned>) {
      if (conversion != (std::is_same_v<Value, int> ? 'd' : 'u') && !(std::is_same_v<Value, int> && conversion == 'i'))
        return false;
      const auto [end, failed] = std::to_chars(digits, digits + sizeof digits, value);
      if (failed != std::errc()) return false;
      shown = digits;
      n = static_cast<std::size_t>(end - digits);
      return true;
    } else if constexpr (std::is_same_v<Value, const char*>) {
      if (conversion != 's') return false;
      shown = value;
      n = std::strlen(value);
      return true;
    } else {
      (void)conversion, (void)value, (void)digits, (void)shown, (void)n;
      return false;
    }
  }

  template <class Put, class Value>
  bool padded(Put& put, bool text, Argument_texts texts, Value value) {
    // "%", an optional '-', a width of at most four digits not led by a 0
    // (that would be the '0' flag) or none, the conversion; blanks pad the
    // value to the width, before it or with '-' after it.
    std::size_t at = 1;
    const bool left = spec_[at] == '-';
    if (left) ++at;
    if (spec_[at] == '0') return false;
    std::size_t width = 0;
    const std::size_t digits_from = at;
    for (; at + 1 < size_ && static_cast<unsigned char>(spec_[at] - '0') < 10; ++at) width = width * 10 + (spec_[at] - '0');
    if (at + 1 != size_ || at - digits_from > 4) return false;
    char digits[16];
    const char* shown = nullptr;
    std::size_t n = 0;
    if (!bare_value(spec_[at], value, digits, shown, n)) return false;
    static constexpr char blanks[] = "                                ";
    auto pad = [&] {
      for (std::size_t k = n; k < width;) {
        const std::size_t piece = std::min(width - k, sizeof blanks - 1);
        put(blanks, piece);
        k += piece;
      }
    };
    if (!left) pad();
    if (text && texts == Argument_texts::shown)
      put_shown(put, shown, n);
    else
      put(shown, n);
    if (left) pad();
    return true;
  }

  char spec_[64];
  std::size_t size_ = 0;
  char small_[512];
  std::string large_;
};

template <class Put>
void format_to(Put& put, const char* format, va_list& args, Argument_texts texts) {
  Conversion c;
  const char* p = format;
  while (*p) {
    const char* literal = p;
    while (*p && *p != '%') ++p;
    if (p > literal) put(literal, static_cast<std::size_t>(p - literal));
    if (!*p) break;
    const char* start = p++;
    if (*p == '%') {
      put("%", 1);
      ++p;
      continue;
    }
    c.start();
    while (*p && std::strchr("-+ #0'", *p)) c.add(*p++);
    if (*p == '*') {
      ++p;
      long long width = va_arg(args, int);
      if (width < 0) {
        c.add('-');
        width = -width;
      }
      c.add_number(width);
    } else {
      while (std::isdigit(static_cast<unsigned char>(*p))) c.add(*p++);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        ++p;
        const int precision = va_arg(args, int);
        if (precision >= 0) {
          c.add('.');
          c.add_number(precision);
        }
      } else {
        c.add('.');
        while (std::isdigit(static_cast<unsigned char>(*p))) c.add(*p++);
      }
    }
    Length length = Length::none;
    const char* length_start = p;
    switch (*p) {
      case 'h':
        length = p[1] == 'h' ? Length::hh : Length::h;
        p += p[1] == 'h' ? 2 : 1;
        break;
      case 'l':
        length = p[1] == 'l' ? Length::ll : Length::l;
        p += p[1] == 'l' ? 2 : 1;
        break;
      case 'q': length = Length::ll; ++p; break;
      case 'j': length = Length::j; ++p; break;
      case 'z': case 'Z': length = Length::z; ++p; break;
      case 't': length = Length::t; ++p; break;
      case 'L': length = Length::L; ++p; break;
      default: break;
    }
    c.add(length_start, static_cast<std::size_t>(p - length_start));
    const char conversion = *p;
    if (!conversion) {
      put(start, static_cast<std::size_t>(p - start));
      break;
    }
    ++p;
    c.add(conversion);
    switch (conversion) {
      case 'd':
      case 'i':
        switch (length) {
          case Length::l: c.write(put, false, texts, va_arg(args, long)); break;
          case Length::ll: case Length::L: c.write(put, false, texts, va_arg(args, long long)); break;
          case Length::j: c.write(put, false, texts, va_arg(args, std::intmax_t)); break;
          case Length::z: c.write(put, false, texts, va_arg(args, signed_size)); break;
          case Length::t: c.write(put, false, texts, va_arg(args, std::ptrdiff_t)); break;
          default: c.write(put, false, texts, va_arg(args, int)); break;
        }
        break;
      case 'o': case 'u': case 'x': case 'X':
        switch (length) {
          case Length::l: c.write(put, false, texts, va_arg(args, unsigned long)); break;
          case Length::ll: case Length::L: c.write(put, false, texts, va_arg(args, unsigned long long)); break;
          case Length::j: c.write(put, false, texts, va_arg(args, std::uintmax_t)); break;
          case Length::z: c.write(put, false, texts, va_arg(args, std::size_t)); break;
          case Length::t: c.write(put, false, texts, va_arg(args, std::ptrdiff_t)); break;
          default: c.write(put, false, texts, va_arg(args, unsigned)); break;
        }
        break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        if (length == Length::L) c.write(put, false, texts, va_arg(args, long double));
        else c.write(put, false, texts, va_arg(args, double));
        break;
      case 'c':
        if (length == Length::l) c.write(put, true, texts, va_arg(args, std::wint_t));
        else c.write(put, true, texts, va_arg(args, int));
        break;
      case 's':
        if (length == Length::l) {
          const wchar_t* text = va_arg(args, const wchar_t*);
          c.write(put, true, texts, text ? text : L"");
        } else {
          const char* text = va_arg(args, const char*);
          c.write(put, true, texts, text ? text : "");
        }
        break;
      case 'p':
        c.write(put, false, texts, va_arg(args, void*));
        break;
      case 'n':
        // The count is not stored: a message never writes through a pointer.
        switch (length) {
          case Length::hh: (void)va_arg(args, signed char*); break;
          case Length::h: (void)va_arg(args, short*); break;
          case Length::l: (void)va_arg(args, long*); break;
          case Length::ll: case Length::L: (void)va_arg(args, long long*); break;
          case Length::j: (void)va_arg(args, std::intmax_t*); break;
          case Length::z: (void)va_arg(args, signed_size*); break;
          case Length::t: (void)va_arg(args, std::ptrdiff_t*); break;
          default: (void)va_arg(args, int*); break;
        }
        break;
      default:
        // Not a conversion: written as it stands.
        put(start, static_cast<std::size_t>(p - start));
        break;
    }
  }
}
}  // namespace

void format_message(std::string& out, const char* format, va_list args, Argument_texts texts) {
  if (!format) return;
  va_list copy;
  va_copy(copy, args);
  auto put = [&](const char* text, std::size_t size) { out.append(text, size); };
  format_to(put, format, copy, texts);
  va_end(copy);
}

int write_message(std::FILE* stream, const char* format, va_list args, Argument_texts texts) {
  if (!stream || !format) return -1;
  long long written = 0;
  bool failed = false;
  // The pieces are gathered and handed to the stream a few hundred bytes at
  // a time, not one call (and one lock of the stream) each.
  char gathered[512];
  std::size_t held = 0;
  auto hand_on = [&](const char* text, std::size_t size) {
    if (std::fwrite(text, 1, size, stream) != size) failed = true;
    written += static_cast<long long>(size);
  };
  auto put = [&](const char* text, std::size_t size) {
    if (held + size > sizeof gathered) {
      if (held > 0) hand_on(gathered, held);
      held = 0;
      if (size > sizeof gathered) return hand_on(text, size);
    }
    std::memcpy(gathered + held, text, size);
    held += size;
  };
  va_list copy;
  va_copy(copy, args);
  format_to(put, format, copy, texts);
  va_end(copy);
  if (held > 0) hand_on(gathered, held);
  if (failed || written > INT32_MAX) return -1;
  return static_cast<int>(written);
}

std::string shown_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto put = [&](const char* piece, std::size_t size) { out.append(piece, size); };
  put_shown(put, text.data(), text.size());
  return out;
}

std::string shell_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  out += '\'';
  return out;
}

void append_format(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  format_message(out, format, args, Argument_texts::as_given);
  va_end(args);
}
