// The .gco stream: the value kinds of the file in its two forms, written
// through an 80-character line (ASCII) or an 800-byte block (binary) and
// read back through the same buffer.  Opening a file for writing and the
// slot framing live in gco_write.cpp; this file knows nothing of records.
//
// The file itself is written and read in large pieces through the stream's
// block.  The writer does not flush line by line: a finished line or binary
// block joins the block, which goes to the file when it is full; the ASCII
// header line is written at once, so a file that cannot be written at all
// fails before any entity.  The file is written under a temporary name and
// put under its own only when it is complete (os_output.h).  The reader
// decodes binary values straight from the block and finds each ASCII line
// there with one search for the line end.
//
// Number text is always written and read in the "C" form (std::to_chars and
// std::from_chars), whatever the process locale says.

#include "gco/file/gco_stream.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "gco/model/gco_alloc.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_output.h"

namespace {

constexpr char ascii_magic[] = "VXC GCO ";
constexpr char binary_magic[] = "vxc gco ";
constexpr int magic_size = 8;
constexpr int ascii_line_read = 82;  // a line with its line end

bool is_ascii(const gco_stream* s) { return s->form == GCO_FORM_ASCII; }

// ---- writing ---------------------------------------------------------------

int first_write_errno = 0;

// The failure of a write step, with the system's reason when it is the
// first since the file was opened.
int write_failed() {
  if (first_write_errno == 0) first_write_errno = errno != 0 ? errno : EIO;
  return -1;
}

// Writes the block to the file.  What a failed write held is dropped, as
// the C library drops what a failed flush held.
int write_block(gco_stream* s) {
  const std::size_t n = static_cast<std::size_t>(s->block_length);
  s->block_length = 0;
  errno = 0;
  return n == 0 || std::fwrite(s->block, 1, n, s->file) == n ? 0 : write_failed();
}

// Moves n bytes into the block, writing it to the file whenever it fills.
int to_block(gco_stream* s, const char* bytes, int n) {
  if (!s->block) {
    s->block = static_cast<char*>(std::malloc(GCO_FILE_BLOCK));
    if (!s->block) return -1;
    s->block_length = 0;
  }
  while (n > 0) {
    if (s->block_length == GCO_FILE_BLOCK && write_block(s) != 0) return -1;
    const int take = std::min(n, GCO_FILE_BLOCK - s->block_length);
    std::memcpy(s->block + s->block_length, bytes, static_cast<std::size_t>(take));
    s->block_length += take;
    bytes += take;
    n -= take;
  }
  return 0;
}

// Moves the pending bytes of the buffer into the block.
int write_pending(gco_stream* s) {
  const int n = s->length;
  s->length = 0;
  return n == 0 ? 0 : to_block(s, s->buffer, n);
}

// The bytes end_line copies of a line at once: the longest line, its line
// end and what follows in the buffer.
constexpr int line_copy = GCO_ASCII_LINE + 8;
static_assert(line_copy <= GCO_BINARY_BLOCK + 8);

// ASCII: ends the pending line with a line end; the first line, the
// header, goes to the file at once.
int end_line(gco_stream* s) {
  const bool header = !s->block;
  s->buffer[s->length++] = '\n';
  if (!header && s->block_length <= GCO_FILE_BLOCK - line_copy) {
    // The common case: the line goes into the block in one copy of fixed
    // size; what it copies beyond the line is overwritten by the next one.
    std::memcpy(s->block + s->block_length, s->buffer, line_copy);
    s->block_length += s->length;
    s->length = 0;
    return 0;
  }
  if (write_pending(s) != 0) return -1;
  if (!header) return 0;
  if (write_block(s) != 0) return -1;
  errno = 0;
  return std::fflush(s->file) == 0 ? 0 : write_failed();
}

void release_block(gco_stream* s) {
  std::free(s->block);
  s->block = nullptr;
  s->block_length = 0;
}

// ASCII: adds one character, ending a full line first.
int add_char(gco_stream* s, char c) {
  if (s->length >= s->capacity && end_line(s) != 0) return -1;
  s->buffer[s->length++] = c;
  return 0;
}

// ASCII: adds one number token, preceded by a comma when the line is not
// empty; neither the comma nor the token straddles two lines.
int add_token(gco_stream* s, const char* text, int n) {
  if (s->length > 0 && add_char(s, ',') != 0) return -1;
  if (s->length + n > s->capacity && end_line(s) != 0) return -1;
  std::memcpy(s->buffer + s->length, text, static_cast<std::size_t>(n));
  s->length += n;
  return 0;
}

using gco_stream_detail::token_room;
static_assert(GCO_ASCII_LINE + 1 + token_room <= GCO_BINARY_BLOCK + 8);

// ASCII: raw characters, which may straddle lines; carriage returns and line
// feeds, which no line can hold, become blanks (put_chars escapes them
// before they get here).
int add_raw_ascii(gco_stream* s, const char* bytes, int n) {
  if (n <= 0) return 0;
  if (s->length + n > s->capacity && end_line(s) != 0) return -1;
  int done = 0;
  while (n - done > 0) {
    if (s->length >= s->capacity && end_line(s) != 0) return -1;
    const int take = std::min(n - done, s->capacity - s->length);
    for (int k = 0; k < take; ++k) {
      const char c = bytes[done + k];
      s->buffer[s->length + k] = (c == '\r' || c == '\n') ? ' ' : c;
    }
    s->length += take;
    done += take;
  }
  return 0;
}

// Binary: raw bytes through the block buffer, a full block written at once.
int add_raw_binary(gco_stream* s, const unsigned char* bytes, int n) {
  int done = 0;
  while (done < n) {
    if (s->length >= s->capacity && write_pending(s) != 0) return -1;
    const int take = std::min(n - done, s->capacity - s->length);
    std::memcpy(s->buffer + s->length, bytes + done, static_cast<std::size_t>(take));
    s->length += take;
    done += take;
  }
  return 0;
}

template <class Bits>
int put_big_endian(gco_stream* s, Bits bits) {
  if (gco_stream_detail::put_in_block(s, bits)) return 0;
  // The value ends the pending block and begins the next.
  constexpr int bytes = sizeof(Bits);
  bits = gco_stream_detail::file_byte_order(bits);
  unsigned char out[bytes];
  std::memcpy(out, &bits, bytes);
  return add_raw_binary(s, out, bytes);
}

bool writable(const gco_stream* s) { return s && s->file; }

// A counting stream has no file: the inline puts leave every value to the
// general forms, which count it.
bool counting(const gco_stream* s) { return s && s->counting; }

// ---- reading ---------------------------------------------------------------

// Reads from the file into the block after its first `kept` bytes, as much
// as fits: the bytes read, 0 at the end of the file or on a failed read
// (which sets block_error).
int fill_block(gco_stream* s, int kept) {
  std::size_t got = 0;
  const std::size_t room = static_cast<std::size_t>(GCO_FILE_BLOCK - kept);
  while (got < room && !s->block_error) {
    const std::size_t n = std::fread(s->block + kept + got, 1, room - got, s->file);
    if (n == 0) {
      if (std::ferror(s->file)) s->block_error = 1;
      break;
    }
    got += n;
  }
  return static_cast<int>(got);
}

// ASCII: the next line of at most 82 characters; a line feed at its end
// and a carriage return before it are dropped.  A line that ends in a line
// feed is read where it stands in the block, its line end overwritten by
// the NUL that ends the line held; any other (a line cut at 82
// characters, the last line of a file without a line end) is copied into
// the buffer, whose NUL follows it there.
int refill_ascii(gco_stream* s) {
  int held = s->block_length - s->block_position;
  if (held < ascii_line_read && !std::feof(s->file) && !s->block_error) {
    // Too little left for a whole line: move the rest to the front and read on.
    std::memmove(s->block, s->block + s->block_position, static_cast<std::size_t>(held));
    s->block_position = 0;
    s->block_length = held + fill_block(s, held);
    held = s->block_length;
  }
  if (held == 0) return s->block_error ? -2 : -1;
  char* from = s->block + s->block_position;
  const int most = std::min(held, ascii_line_read);
  const void* line_end = std::memchr(from, '\n', static_cast<std::size_t>(most));
  int n = line_end ? static_cast<int>(static_cast<const char*>(line_end) - from) + 1 : most;
  s->block_position += n;
  s->file_read += n;
  if (line_end) {
    --n;
    if (n > 0 && from[n - 1] == '\r') --n;
    s->data = from;
  } else {
    std::memcpy(s->buffer, from, static_cast<std::size_t>(n));
    s->data = s->buffer;
  }
  s->data[n] = '\0';  // the scans of gco_stream_detail stop here
  s->length = n;
  s->position = 0;
  return 0;
}

// The reader's block is freed and nothing is held any more (an empty line,
// an empty block), so that a read of the closed stream finds no value in
// line and fails in the general path.
void release_read(gco_stream* s) {
  release_block(s);
  s->length = s->position = 0;
  s->buffer[0] = '\0';
  s->data = s->buffer;
}

// Binary: the next block from the file.
int refill_binary(gco_stream* s) {
  const int got = fill_block(s, 0);
  if (got == 0) return s->block_error ? -2 : -1;
  s->file_read += got;
  s->length = got;
  s->position = 0;
  return 0;
}

bool at_line_end(const gco_stream* s) { return s->position >= s->length; }

// Binary: n raw bytes, refilling the block whenever it is used up.
int take_bytes(gco_stream* s, unsigned char* out, int n) {
  int done = 0;
  while (done < n) {
    if (s->position >= s->length) {
      const int r = refill_binary(s);
      if (r != 0) return r;
    }
    const int take = std::min(n - done, s->length - s->position);
    std::memcpy(out + done, s->data + s->position, static_cast<std::size_t>(take));
    s->position += take;
    done += take;
  }
  return 0;
}

// Binary: a value of 1, 4 or 8 bytes, most significant first.
template <class Bits>
inline int take_big_endian(gco_stream* s, Bits* bits) {
  static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
  if (gco_stream_detail::take_in_block(s, bits)) return 0;
  // The value straddles the end of the block.
  Bits v;
  const int r = take_bytes(s, reinterpret_cast<unsigned char*>(&v), sizeof v);
  if (r != 0) return r;
  *bits = gco_stream_detail::file_byte_order(v);
  return 0;
}

// ASCII: finds the next number token and returns its extent in the line.
int next_token(gco_stream* s, const char** begin, const char** end) {
  int r = 0;
  if (at_line_end(s) && (r = refill_ascii(s)) != 0) return r;
  if (s->data[s->position] == ',') ++s->position;
  while (!at_line_end(s) && s->data[s->position] == ' ') ++s->position;
  if (at_line_end(s) && (r = refill_ascii(s)) != 0) return r;
  if (at_line_end(s)) return -1;
  const char* line_end = s->data + s->length;
  const char* p = s->data + s->position;
  const char* q = p;
  while (q < line_end && *q != ',' && *q != ' ') ++q;
  // An empty token (two commas) is never written: it holds no value.
  if (q == p) return -1;
  *begin = p;
  *end = q;
  // A comma stays for the next read; a blank is stepped over.
  s->position = static_cast<int>(q - s->data);
  if (q < line_end && *q == ' ') ++s->position;
  return 0;
}

// ASCII, the general read of a value that the inline path did not take:
// a used-up line is refilled and its first value taken when it is a plain
// number; so is a line of which only the comma before the next value is
// left (the writer ends a full line so).  The value after that comma must
// begin the next line: a line that is empty or begins with a comma or a
// blank holds none, as next_token finds.  0 (taken), 1 (read the next
// token instead) or the failure of the refill.
template <class T, class Scan>
int take_plain_after_refill(gco_stream* s, T* value, Scan scan) {
  const bool comma = s->length - s->position == 1 && s->data[s->position] == ',';
  if (!comma && !at_line_end(s)) return 1;
  if (const int r = refill_ascii(s); r != 0) return r;
  if (comma && (at_line_end(s) || s->data[0] == ',' || s->data[0] == ' ')) return -1;
  return gco_stream_detail::take_plain(s, value, scan) ? 0 : 1;
}

// The start of a token past the white space that "%d" and the decimal
// conversion step over (a tab or a carriage return before the number; the
// token itself ends at a blank).
const char* past_white_space(const char* p, const char* q) {
  while (p < q && (*p == '\t' || *p == '\r' || *p == '\v' || *p == '\f' || *p == '\n')) ++p;
  return p;
}

// Converts the start of a token as "%d" does: partial digits convert, no
// digits give 0; a number outside the int range is a failure.
int convert_int(const char* p, const char* q, int* value) {
  p = past_white_space(p, q);
  if (p < q && *p == '+') ++p;
  int v = 0;
  const auto [ptr, ec] = std::from_chars(p, q, v);
  if (ec == std::errc::result_out_of_range) return -1;
  *value = ptr == p ? 0 : v;
  return 0;
}

// A NaN is kept bit for bit in both forms.  ASCII text: "nan" or "-nan" for
// the quiet NaN of no payload, else the sign and "nan(0x" with the 52 bits
// below the exponent in hexadecimal and ")".
constexpr std::uint64_t nan_exponent = 0x7ff0000000000000ULL;
constexpr std::uint64_t nan_fraction = 0x000fffffffffffffULL;
constexpr std::uint64_t nan_quiet = 0x0008000000000000ULL;
constexpr std::uint64_t sign_bit = 0x8000000000000000ULL;

int format_nan(double value, char* text, int size) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint64_t fraction = bits & nan_fraction;
  const char* sign = (bits & sign_bit) != 0 ? "-" : "";
  const int n = fraction == nan_quiet
                    ? std::snprintf(text, static_cast<std::size_t>(size), "%snan", sign)
                    : std::snprintf(text, static_cast<std::size_t>(size), "%snan(0x%llx)", sign,
                                    static_cast<unsigned long long>(fraction));
  return n < size ? n : size - 1;
}

// A token "nan", "-nan" or with a payload as format_nan writes it; false
// for any other token.  A payload of no fraction bits reads as the quiet
// NaN, so every such token gives a NaN.
bool convert_nan(const char* p, const char* q, double* value) {
  std::uint64_t bits = nan_exponent;
  if (p < q && (*p == '-' || *p == '+')) {
    if (*p == '-') bits |= sign_bit;
    ++p;
  }
  if (q - p < 3 || std::tolower(static_cast<unsigned char>(p[0])) != 'n' ||
      std::tolower(static_cast<unsigned char>(p[1])) != 'a' ||
      std::tolower(static_cast<unsigned char>(p[2])) != 'n')
    return false;
  p += 3;
  std::uint64_t fraction = 0;
  if (q - p > 3 && p[0] == '(' && p[1] == '0' && (p[2] == 'x' || p[2] == 'X')) {
    std::from_chars(p + 3, q, fraction, 16);
    fraction &= nan_fraction;
  }
  bits |= fraction != 0 ? fraction : nan_quiet;
  std::memcpy(value, &bits, sizeof bits);
  return true;
}

int convert_double(const char* p, const char* q, double* value) {
  p = past_white_space(p, q);
  if (convert_nan(p, q, value)) return 0;
  if (p < q && *p == '+') ++p;
  double v = 0.0;
  const auto [ptr, ec] = std::from_chars(p, q, v, std::chars_format::general);
  if (ptr == p) v = 0.0;
  // Out of range: from_chars leaves v untouched; follow strtod and give the
  // overflowed or underflowed value its sign.
  if (ec == std::errc::result_out_of_range) {
    const bool negative = *p == '-';
    bool tiny = false;
    for (const char* e = p; e < q; ++e)
      if (*e == 'e' || *e == 'E') tiny = e + 1 < q && e[1] == '-';
    v = tiny ? 0.0 : HUGE_VAL;
    if (negative) v = -v;
  }
  *value = v;
  return 0;
}

// Writes `digits` (k of them, no trailing zero) times 10^(exponent - k + 1)
// as "%g" writes it with precision 16 (or 17, the same below 1e16): fixed
// from 1e-4 up to 1e16, else d.ddde+XX, trailing zeros dropped either way.
int write_g16(bool negative, const char* digits, int k, int exponent, char* text) {
  char* out = text;
  if (negative) *out++ = '-';
  if (exponent < -4 || exponent >= 16) {
    *out++ = digits[0];
    if (k > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, static_cast<std::size_t>(k - 1));
      out += k - 1;
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    if (e < 10) *out++ = '0';
    out = std::to_chars(out, out + 4, e).ptr;
  } else if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int z = 0; z < -exponent - 1; ++z) *out++ = '0';
    std::memcpy(out, digits, static_cast<std::size_t>(k));
    out += k;
  } else if (k <= exponent + 1) {
    // A whole number: its digits and the zeros after them.
    std::memcpy(out, digits, static_cast<std::size_t>(k));
    out += k;
    for (int z = k; z < exponent + 1; ++z) *out++ = '0';
  } else {
    std::memcpy(out, digits, static_cast<std::size_t>(exponent + 1));
    out += exponent + 1;
    *out++ = '.';
    std::memcpy(out, digits + exponent + 1, static_cast<std::size_t>(k - exponent - 1));
    out += k - exponent - 1;
  }
  return static_cast<int>(out - text);
}

using u128 = unsigned __int128;

// 10^0 to 10^19.
constexpr std::uint64_t powers_of_ten[20] = {1ULL,
                                             10ULL,
                                             100ULL,
                                             1000ULL,
                                             10000ULL,
                                             100000ULL,
                                             1000000ULL,
                                             10000000ULL,
                                             100000000ULL,
                                             1000000000ULL,
                                             10000000000ULL,
                                             100000000000ULL,
                                             1000000000000ULL,
                                             10000000000000ULL,
                                             100000000000000ULL,
                                             1000000000000000ULL,
                                             10000000000000000ULL,
                                             100000000000000000ULL,
                                             1000000000000000000ULL,
                                             10000000000000000000ULL};

// A fixed-point number y of 128 bits, 64 of them after the point, rounded
// to a whole number, a tie to the even one: the whole number, and its
// distance from y in units of 2^-64.
struct Fixed_rounding {
  std::uint64_t digits;
  std::uint64_t distance;
  bool up;
};

// a * 2^shift, shift from 0 to 63, for an `a` that it leaves below 2^128:
// the words moved apart, with no test of the shift's size.
inline u128 shifted_up(u128 a, int shift) {
  const std::uint64_t low = static_cast<std::uint64_t>(a);
  const std::uint64_t high = static_cast<std::uint64_t>(a >> 64);
  const std::uint64_t top = (high << shift) | ((low >> 1) >> (63 - shift));
  return static_cast<u128>(top) << 64 | (low << shift);
}

inline Fixed_rounding round_fixed(u128 y) {
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  const std::uint64_t q = static_cast<std::uint64_t>(y >> 64);
  const std::uint64_t rest = static_cast<std::uint64_t>(y);
  const bool up = rest > half || (rest == half && (q & 1) != 0);
  return {q + (up ? 1 : 0), up ? 0 - rest : rest, up};
}

// The eight decimal digits of v (below 10^8), the first most significant,
// as the bytes of a word in memory order, each byte 0 to 9: v is split into
// halves of four digits, those into pairs and the pairs into digits, every
// lane of the word at once (each quotient by a multiplication and a shift,
// exact for the lanes' ranges).
inline std::uint64_t digit_bytes(std::uint32_t v) {
  const std::uint64_t halves = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007f0000007fULL;
  const std::uint64_t two_digits = ((halves - 100 * hundreds) << 16) | hundreds;
  const std::uint64_t tens = ((two_digits * 103) >> 10) & 0x000f000f000f000fULL;
  const std::uint64_t digits = tens | ((two_digits - 10 * tens) << 8);
  if constexpr (std::endian::native == std::endian::little) return digits;
  else return __builtin_bswap64(digits);
}

}  // namespace

char* gco_stream_detail::write_long_int(char* at, unsigned value) {
  if (value >= 100000000) return std::to_chars(at, at + 12, value).ptr;
  // Five to eight digits: the eight of digit_bytes without their leading
  // zeros, written as one word (the bytes after the text are written too).
  // The count of digits comes from the value itself, so that the text's end
  // is known before its digits are.
  std::uint64_t digits = digit_bytes(value);
  if constexpr (std::endian::native == std::endian::big) digits = __builtin_bswap64(digits);
  const int zeros = value < 100000 ? 3 : value < 1000000 ? 2 : value < 10000000 ? 1 : 0;
  std::uint64_t text = (digits >> (8 * zeros)) | 0x3030303030303030ULL;
  if constexpr (std::endian::native == std::endian::big) text = __builtin_bswap64(text);
  std::memcpy(at, &text, 8);
  return at + 8 - zeros;
}

namespace {

// The number of zero digits that end the eight of digit_bytes.
inline int trailing_zero_digits(std::uint64_t bytes) {
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  return bytes == 0 ? 8 : std::countl_zero(bytes) / 8;
}

// Writes `digits` (`count` of them, 16 or 17, the first not 0) times
// 10^(exponent - count + 1), with exponent from -4 to 15, as write_g16
// does: fixed, trailing zeros dropped.  The digits are made eight at a time
// straight where they stand and moved in pieces of fixed size, so up to 34
// bytes of `text` are written, beyond the text's own length too.
[[gnu::always_inline]] inline int write_fixed_digits(bool negative, std::uint64_t digits, int count,
                                                    int exponent, char* text) {
  char* const out = text + (negative ? 1 : 0);
  *text = '-';
  char* d = out;
  if (exponent < 0) {
    // 0.000ddd: up to three zeros after the point before the digits.
    std::memcpy(out, "0.000", 5);
    d += 1 - exponent;
  }
  if (count == 17) {
    *d++ = static_cast<char>('0' + digits / 10000000000000000ULL);
    digits %= 10000000000000000ULL;
  }
  const std::uint64_t high = digit_bytes(static_cast<std::uint32_t>(digits / 100000000));
  const std::uint64_t low = digit_bytes(static_cast<std::uint32_t>(digits % 100000000));
  const std::uint64_t zeros = 0x3030303030303030ULL;
  const std::uint64_t high_text = high | zeros, low_text = low | zeros;
  std::memcpy(d, &high_text, 8);
  std::memcpy(d + 8, &low_text, 8);
  const int trailing = low == 0 ? 8 + trailing_zero_digits(high) : trailing_zero_digits(low);
  if (exponent < 0) return static_cast<int>(d + 16 - trailing - text);
  // ddd.ddd: the digits after the point move one place on to make room for it.
  const int whole = exponent + 1;
  char after_point[16];
  std::memcpy(after_point, out + whole, 16);
  std::memcpy(out + whole + 1, after_point, 16);
  out[whole] = '.';
  const int fraction = count - whole - trailing;
  return static_cast<int>(out - text) + (fraction > 0 ? whole + 1 + fraction : whole);
}

// The text of format_gco_double for a normal value from 2^-12 up to 2^52,
// from exact integer arithmetic: the value is m * 2^-shift with m below
// 2^53 and shift from 1 to 64, so value * 10^k for the k that gives it 16
// digits before the point (10^k at most 10^19) is exact as a fixed-point
// number of 128 bits, 64 of them after the point, and so are the 16- and
// 17-digit roundings that "%.16g" and "%.17g" make and the test whether the
// 16-digit text reads back (it lies within half the gap to each neighbour,
// a tie read to the even m).  -1 for any other value.
[[gnu::always_inline]] inline int exact_gco_double(double value, char* text) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  // Below 2^-12, subnormal or zero; or a whole number of 2^52 or more.
  if (biased < 1011 || biased >= 1075) return -1;
  const std::uint64_t m = (bits & nan_fraction) | (std::uint64_t{1} << 52);
  // The shift that puts the point of m * 10^k at bit 64: 0 to 63 (the mask
  // tells the compiler so).
  const int to_point = (64 - (1075 - biased)) & 63;
  // floor(log10 value): 2^b <= value < 2^(b+1) puts it at floor(b log10 2)
  // or one more, from -4 to 15.
  const int b = biased - 1023;
  int exponent = (b * 78913) >> 18;
  // value * 10^(15 - exponent), below 10^17 * 2^64.
  u128 y = shifted_up(static_cast<u128>(m) * powers_of_ten[15 - exponent], to_point);
  if (y >> 64 >= powers_of_ten[16]) {
    ++exponent;
    y = shifted_up(static_cast<u128>(m) * powers_of_ten[15 - exponent], to_point);
  }
  const bool negative = (bits & sign_bit) != 0;
  // Sixteen digits: d16 * 10^(exponent - 15).  A gap to a neighbour is the
  // value's unit scaled the same way, half of it below a power of two.
  const Fixed_rounding d16 = round_fixed(y);
  const u128 gap = shifted_up(powers_of_ten[15 - exponent], to_point);
  const bool lower_half_gap = m == (std::uint64_t{1} << 52) && !d16.up;
  u128 twice = static_cast<u128>(d16.distance) * 2;
  if (lower_half_gap) twice *= 2;
  const bool even = (m & 1) == 0;
  std::uint64_t digits = d16.digits;
  int count = 16;
  if (!(twice < gap || (even && twice == gap))) {
    digits = round_fixed(y * 10).digits;
    count = 17;
  }
  // Rounded up to the next power of ten (0.99999999999999999 is "1").
  if (digits >= powers_of_ten[count]) return write_g16(negative, "1", 1, exponent + 1, text);
  return write_fixed_digits(negative, digits, count, exponent, text);
}

// The text of format_gco_double, for a value below 1e16 whose text follows
// from its shortest exact text (one call, much quicker than a text of fixed
// precision and the read back): a whole number; a shortest text of 17 or
// (not for a power of two) 16 digits, which is then the nearest text of its
// length; or one of at most 15 digits that lies well within half a unit of
// the 16th digit from the value, so that rounding to 16 digits gives the
// same digits.  -1 for any other value, which takes the general path.
int quick_gco_double(double value, char* text) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < 1e16) || magnitude == 0.0) return -1;
  if (magnitude == std::floor(magnitude)) {
    // A whole number below 1e16 is exact, and "%.16g" writes all its digits.
    return static_cast<int>(
        std::to_chars(text, text + 24, static_cast<long long>(value)).ptr - text);
  }
  char shortest[32];
  const auto res = std::to_chars(shortest, shortest + sizeof shortest, magnitude,
                                 std::chars_format::scientific);
  // d[.ddd]e+XX: the exponent is at the end.
  const char* e = res.ptr - 1;
  while (e > shortest && *e != 'e') --e;
  if (*e != 'e') return -1;
  char digits[20];
  int k = 0;
  for (const char* c = shortest; c < e; ++c)
    if (*c != '.') digits[k++] = *c;
  int exponent = 0;
  for (const char* c = e + 2; c < res.ptr; ++c) exponent = exponent * 10 + (*c - '0');
  if (e[1] == '-') exponent = -exponent;
  if (k == 17) {
    // No text of 16 digits reads back to the value: "%.17g" it is, and the
    // nearest text of 17 digits always reads back, so the shortest text is
    // that one (a tie between two goes to the even digit in both).
    return write_g16(value < 0, digits, k, exponent, text);
  }
  if (k == 16) {
    // The nearest text of 16 digits is at least as near as the shortest one,
    // so it reads back too, and the shortest text is that nearest text,
    // unless the value is a power of two, whose lower neighbour is nearer
    // than its upper one.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    if ((bits & ((std::uint64_t{1} << 52) - 1)) == 0) return -1;
    return write_g16(value < 0, digits, k, exponent, text);
  }
  const int scale = k - 1 - exponent;  // decimal places of the shortest text
  if (scale < 1 || scale > 22) return -1;
  static const double powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  long long whole = 0;
  for (int d = 0; d < k; ++d) whole = whole * 10 + (digits[d] - '0');
  // magnitude * 10^scale - whole, exactly up to the last addition: the
  // product's rounding error comes from fma, and the product lies so close
  // to `whole` that their difference is exact.
  const double product = magnitude * powers[scale];
  const double rounding = std::fma(magnitude, powers[scale], -product);
  const double off = (product - static_cast<double>(whole)) + rounding;
  // Within half a unit of the 16th digit (in the same scale), with a margin.
  if (!(std::fabs(off) < 0.45 / powers[16 - k])) return -1;
  return write_g16(value < 0, digits, k, exponent, text);
}

// format_gco_double for the values neither a zero nor in the range of the
// exact path: NaN and the rest.
[[gnu::noinline]] int format_other_gco_double(double value, char* text, int size) {
  if (std::isnan(value)) return format_nan(value, text, size);
  if (size >= token_room) {
    const int n = quick_gco_double(value, text);
    if (n >= 0) return n;
  }
  auto res = std::to_chars(text, text + size, value, std::chars_format::general, 16);
  double back = 0.0;
  std::from_chars(text, res.ptr, back, std::chars_format::general);
  if (back != value)
    res = std::to_chars(text, text + size, value, std::chars_format::general, 17);
  return static_cast<int>(res.ptr - text);
}

// The shortest of "%.16g" and "%.17g" that reads back to the same double.
// Most values of a model take the exact path; the rest goes out of line,
// so that the exact path saves only the registers it needs.  Made in line
// where it is called, in the loop of a run of doubles too.
[[gnu::always_inline]] inline int format_gco_double(double value, char* text, int size) {
  if (size >= token_room) {
    if (value == 0.0) {
      // "%.16g" of a zero, which reads back (a negative one too).
      char* out = text;
      if (std::signbit(value)) *out++ = '-';
      *out++ = '0';
      return static_cast<int>(out - text);
    }
    // A whole number below 1e15 (model data holds many: knots, weights,
    // grid coordinates): "%.16g" writes its digits, as an integer.
    if (std::fabs(value) < 1e15) {
      const long long whole = static_cast<long long>(value);
      if (static_cast<double>(whole) == value) {
        const char* end = whole >= INT_MIN && whole <= INT_MAX
                              ? gco_stream_detail::write_int(text, static_cast<int>(whole))
                              : std::to_chars(text, text + token_room, whole).ptr;
        return static_cast<int>(end - text);
      }
      // A number of sixteenths below 2^31 (halves, quarters, eighths:
      // many model dimensions): its exact text, at most ten digits before
      // the point and four after it, which "%.16g" writes whole.
      const double sixteenths = value * 16.0;
      if (std::fabs(value) < 2147483648.0 &&
          static_cast<double>(static_cast<long long>(sixteenths)) == sixteenths) {
        const long long units = static_cast<long long>(sixteenths);
        const unsigned long long magnitude = units < 0 ? 0ULL - static_cast<unsigned long long>(units)
                                                       : static_cast<unsigned long long>(units);
        char* out = text;
        if (units < 0) *out++ = '-';
        out = gco_stream_detail::write_int(out, static_cast<int>(magnitude >> 4));
        // The digits of k / 16 after the point, k from 1 to 15 (k = 0 is a
        // whole number, written above).
        static constexpr char fractions[16][8] = {"",     ".0625", ".125", ".1875", ".25", ".3125",
                                                  ".375", ".4375", ".5",   ".5625", ".625", ".6875",
                                                  ".75",  ".8125", ".875", ".9375"};
        static constexpr unsigned char lengths[16] = {0, 5, 4, 5, 3, 5, 4, 5,
                                                      2, 5, 4, 5, 3, 5, 4, 5};
        const unsigned k = static_cast<unsigned>(magnitude & 15);
        std::memcpy(out, fractions[k], 8);
        return static_cast<int>(out + lengths[k] - text);
      }
    }
    const int n = exact_gco_double(value, text);
    if (n >= 0) return n;
  }
  return format_other_gco_double(value, text, size);
}

}  // namespace

// The quotient is taken in 128-bit integers with the digits moved up to
// the top of the high half, which leaves at least 64 bits in it (10^19 is
// below 2^64): 53 of them make the double, the rest and the remainder of
// the division say which way to round.
double gco_stream_detail::decimal_quotient(std::uint64_t digits, int decimals) {
  const int lead = __builtin_clzll(digits);
  const u128 numerator = static_cast<u128>(digits << lead) << 64;
  const std::uint64_t ten = powers_of_ten[decimals];
  const u128 quotient = numerator / ten;
  const bool inexact = numerator - quotient * ten != 0;
  const std::uint64_t high = static_cast<std::uint64_t>(quotient >> 64);
  const int bits = high != 0 ? 128 - __builtin_clzll(high)
                             : 64 - __builtin_clzll(static_cast<std::uint64_t>(quotient));
  const int shift = bits - 53;  // 11 or more
  std::uint64_t m = static_cast<std::uint64_t>(quotient >> shift);
  const u128 rest = quotient & ((static_cast<u128>(1) << shift) - 1);
  const u128 half = static_cast<u128>(1) << (shift - 1);
  if (rest > half || (rest == half && (inexact || (m & 1) != 0))) ++m;
  // The value is m * 2^exponent, m of 53 bits (54 when the rounding carried).
  int exponent = shift - 64 - lead;
  if (m >> 53 != 0) {
    m >>= 1;
    ++exponent;
  }
  const std::uint64_t result = static_cast<std::uint64_t>(exponent + 52 + 1023) << 52 |
                               (m & nan_fraction);
  return std::bit_cast<double>(result);
}

int gco_stream_detail::double_text(double value, char* text, int size) {
  return format_gco_double(value, text, size);
}

// ---- writing -----------------------------------------------------------------

// The general forms write what the inline paths of the header leave to
// them, and every value again from the start.

int gco_stream_detail::put_token_on_next_line(gco_stream* s, const char* text, int n) {
  // The token stands beyond the pending line, where ending the line writes.
  char copy[token_room];
  std::memcpy(copy, text, static_cast<std::size_t>(n));
  return add_token(s, copy, n);
}

int gco_stream_detail::put_ascii_doubles(gco_stream* s, const double* values, int n) {
  return put_token_run(s, n, [values](int k, char* at) {
    return at + format_gco_double(values[k], at, token_room);
  });
}

int put_int_general(gco_stream* stream, int value) {
  if (counting(stream)) return 0;
  if (!writable(stream)) return -1;
  if (!is_ascii(stream)) return put_big_endian(stream, static_cast<std::uint32_t>(value));
  return gco_stream_detail::put_token(
      stream, [value](char* at) { return gco_stream_detail::write_int(at, value); });
}

int put_char_general(gco_stream* stream, char value) {
  if (counting(stream)) return 0;
  if (!writable(stream)) return -1;
  if (!is_ascii(stream)) {
    const unsigned char byte = static_cast<unsigned char>(value);
    return add_raw_binary(stream, &byte, 1);
  }
  const int v = static_cast<signed char>(value);
  return gco_stream_detail::put_token(
      stream, [v](char* at) { return gco_stream_detail::write_int(at, v); });
}

int put_double_general(gco_stream* stream, double value) {
  if (counting(stream)) {
    if (!std::isfinite(value)) ++stream->nonfinite;
    return 0;
  }
  if (!writable(stream)) return -1;
  if (!is_ascii(stream)) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return put_big_endian(stream, bits);
  }
  return gco_stream_detail::put_token(stream, [value](char* at) {
    return at + gco_stream_detail::double_text(value, at, token_room);
  });
}

namespace {
// ASCII: a text that holds a line end, escaped: its length negated, then
// its characters with each backslash doubled and each carriage return and
// line feed as a backslash and 'r' or 'n' (see gco_stream.h).
int put_escaped_chars(gco_stream* stream, const char* text, std::size_t n) {
  std::string escaped;
  escaped.reserve(n + 8);
  for (std::size_t k = 0; k < n; ++k) {
    const char c = text[k];
    if (c == '\\') escaped += "\\\\";
    else if (c == '\r') escaped += "\\r";
    else if (c == '\n') escaped += "\\n";
    else escaped += c;
  }
  if (escaped.size() > static_cast<std::size_t>(INT_MAX)) return -1;
  const int m = static_cast<int>(escaped.size());
  if (put_int(stream, -m) != 0 || add_char(stream, ',') != 0) return -1;
  return add_raw_ascii(stream, escaped.data(), m);
}
}  // namespace

int put_chars(gco_stream* stream, const char* text) {
  if (counting(stream)) return 0;
  if (!writable(stream)) return -1;
  const std::size_t full = text ? std::strlen(text) : 0;
  if (full > static_cast<std::size_t>(INT_MAX)) return -1;
  const int n = static_cast<int>(full);
  if (is_ascii(stream) && std::strpbrk(text ? text : "", "\r\n"))
    return put_escaped_chars(stream, text, full);
  if (put_int(stream, n) != 0) return -1;
  if (is_ascii(stream) && add_char(stream, ',') != 0) return -1;
  return put_bytes(stream, text ? text : "", n);
}

int put_bytes(gco_stream* stream, const char* bytes, int n) {
  if (counting(stream)) return 0;
  if (!writable(stream) || n < 0 || (n > 0 && !bytes)) return -1;
  if (is_ascii(stream)) return add_raw_ascii(stream, bytes, n);
  return add_raw_binary(stream, reinterpret_cast<const unsigned char*>(bytes), n);
}

int put_entity_marker(gco_stream* stream, int id) {
  if (counting(stream)) return 0;
  if (!writable(stream)) return -1;
  if (!is_ascii(stream)) {
    const std::uint32_t bits =
        (static_cast<std::uint32_t>(static_cast<unsigned char>(stream->marker)) << 24) |
        (static_cast<std::uint32_t>(id) & 0xffffffu);
    return put_big_endian(stream, bits);
  }
  const char marker = stream->marker;
  return gco_stream_detail::put_token(stream, [marker, id](char* at) {
    *at = marker;
    return gco_stream_detail::write_int(at + 1, id);
  });
}

int put_end_of_record(gco_stream* stream) {
  if (counting(stream)) return 0;
  if (!writable(stream)) return -1;
  if (is_ascii(stream)) return stream->length > 0 ? end_line(stream) : 0;
  return write_pending(stream);
}

namespace {
// A text file that could not be opened for writing, reported straight into
// the progress file.
void report_text_open_failure(const char* path) {
  if (std::FILE* progress = progress_stream()) {
    const std::string name = std::string("File name ") + (path ? path : "") + "\n";
    if (progress_switches.xml) {
      // The XML progress file must stay one well-formed document.
      log_xml_element("error", "Error - failure to open text file for write access\n");
      log_xml_element("error", name.c_str());
    } else {
      std::fputs("Error - failure to open text file for write access\n", progress);
      std::fputs(name.c_str(), progress);
      std::fflush(progress);
    }
  }
}
}  // namespace

int open_text_file(const char* path, std::FILE** file) {
  const bool append = std::getenv("VX_APPEND_TO_CONFIRM_FILE") != nullptr;
  *file = path ? std::fopen(path, append ? "a" : "w") : nullptr;
  if (*file) return 0;
  report_text_open_failure(path);
  return -1;
}

int open_gco_file(const char* path, int form, gco_stream* stream) {
  std::memset(stream, 0, sizeof *stream);
  std::strncpy(stream->file_name, path ? path : "", sizeof stream->file_name - 1);
  stream->form = form == GCO_FORM_ASCII ? GCO_FORM_ASCII : GCO_FORM_BINARY;
  stream->capacity = is_ascii(stream) ? GCO_ASCII_LINE : GCO_BINARY_BLOCK;
  stream->marker = '#';
  first_write_errno = 0;
  // A .gco file is always written anew, whatever VX_APPEND_TO_CONFIRM_FILE
  // says of the run's other text files.
  Os_output_file output{};
  if (open_run_output(path, &output) != OS_OK) {
    if (is_ascii(stream)) {
      report_text_open_failure(path);
    } else {
      log_error("Error - failure to open binary file for write access\n");
      log_error("File name %s\n", stream->file_name);
    }
    return -1;
  }
  stream->file = output.file;
  stream->pending = output.pending;
  if (put_bytes(stream, is_ascii(stream) ? ascii_magic : binary_magic, magic_size) != 0) {
    log_error("Error - failure to write file header\n");
    discard_gco_file(stream);
    return -1;
  }
  return 0;
}

int close_gco_file(gco_stream* stream) {
  if (!stream || !stream->file) return -1;
  const int ended = is_ascii(stream) ? (stream->length > 0 ? end_line(stream) : 0)
                                     : write_pending(stream);
  // The last write of the block is part of the close, as the C library's
  // flush of its own buffer is.
  const int written = stream->block ? write_block(stream) : 0;
  release_block(stream);
  Os_output_file output{stream->file, stream->pending};
  stream->file = nullptr;
  stream->pending = 0;
  if (ended != 0 || written != 0) {
    os_output_discard(&output);
    if (written != 0) log_error("Error in close of gco file\n");
    return -1;
  }
  errno = 0;
  if (os_output_commit(&output) != OS_OK) {
    write_failed();
    log_error("Error in close of gco file\n");
    return -1;
  }
  return 0;
}

int gco_write_errno() { return first_write_errno; }
void open_counting_stream(gco_stream* stream) {
  std::memset(stream, 0, sizeof *stream);
  stream->form = GCO_FORM_BINARY;
  stream->capacity = GCO_BINARY_BLOCK;
  stream->marker = '#';
  stream->counting = 1;
}

void discard_gco_file(gco_stream* stream) {
  if (!stream || !stream->file) return;
  release_block(stream);
  Os_output_file output{stream->file, stream->pending};
  stream->file = nullptr;
  stream->pending = 0;
  os_output_discard(&output);
}

// ---- reading -----------------------------------------------------------------

int open_gco_read(const char* path, gco_stream* stream) {
  std::memset(stream, 0, sizeof *stream);
  const char* name = path ? path : "";
  std::strncpy(stream->file_name, name, sizeof stream->file_name - 1);
  stream->marker = '#';
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) {
    log_error("Error - failure to open file %s for read access\n", stream->file_name);
    return -1;
  }
  struct stat st;
  if (::fstat(fileno(file), &st) == 0) stream->file_size = static_cast<long>(st.st_size);
  // The stream reads the file into its own block, GCO_FILE_BLOCK bytes at a
  // time: the C library's buffer would only be one more copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  stream->file = file;
  stream->block = static_cast<char*>(std::malloc(GCO_FILE_BLOCK));
  const auto fail = [&](const char* message) {
    log_error(message, stream->file_name);
    release_read(stream);
    std::fclose(file);
    stream->file = nullptr;
    return -1;
  };
  if (!stream->block) return fail("Error - failure to read header from file %s \n");
  stream->block_length = fill_block(stream, 0);
  if (stream->block_length < magic_size) return fail("Error - failure to read header from file %s \n");
  const char* magic = stream->block;
  if (std::memcmp(magic, ascii_magic, magic_size) == 0) {
    stream->form = GCO_FORM_ASCII;
    stream->capacity = GCO_ASCII_LINE;
    stream->data = stream->buffer;
    stream->block_position = magic_size;
    stream->file_read = magic_size;
  } else if (std::memcmp(magic, binary_magic, magic_size) == 0) {
    stream->form = GCO_FORM_BINARY;
    stream->capacity = GCO_BINARY_BLOCK;
    stream->data = stream->block;
    stream->length = stream->block_length;
    stream->position = magic_size;
    stream->file_read = stream->block_length;
  } else {
    return fail("Error - failure to find gco header in file %s \n");
  }
  // The rest of the first line; an empty rest is found by the first value
  // read.
  if (is_ascii(stream) && refill_ascii(stream) == -2)
    return fail("Error - failure to read header from file %s \n");
  return 0;
}

int close_gco_read(gco_stream* stream) {
  if (!stream || !stream->file) return -1;
  release_read(stream);
  const int closed = std::fclose(stream->file);
  stream->file = nullptr;
  if (closed != 0) {
    log_error("Error in close of gco file\n");
    return -1;
  }
  return 0;
}

int get_int_general(gco_stream* stream, int* value) {
  if (!stream || !stream->file) return -1;
  if (!is_ascii(stream)) {
    std::uint32_t bits = 0;
    const int r = take_big_endian(stream, &bits);
    if (r == 0) *value = static_cast<std::int32_t>(bits);
    return r;
  }
  if (const int r = take_plain_after_refill(stream, value, gco_stream_detail::scan_int); r != 1)
    return r;
  const char* p = nullptr;
  const char* q = nullptr;
  const int r = next_token(stream, &p, &q);
  return r != 0 ? r : convert_int(p, q, value);
}

int get_char_general(gco_stream* stream, char* value) {
  if (!stream || !stream->file) return -1;
  if (!is_ascii(stream)) {
    std::uint8_t byte = 0;
    const int r = take_big_endian(stream, &byte);
    if (r == 0) *value = static_cast<char>(byte);
    return r;
  }
  int v = 0;
  const int r = get_int_general(stream, &v);
  if (r == 0) *value = static_cast<char>(v);
  return r;
}

int get_double_general(gco_stream* stream, double* value) {
  if (!stream || !stream->file) return -1;
  if (!is_ascii(stream)) {
    std::uint64_t bits = 0;
    const int r = take_big_endian(stream, &bits);
    if (r == 0) std::memcpy(value, &bits, sizeof bits);
    if (r == 0 && !std::isfinite(*value)) ++stream->nonfinite;
    return r;
  }
  if (const int r = take_plain_after_refill(stream, value, gco_stream_detail::scan_double); r != 1)
    return r;
  const char* p = nullptr;
  const char* q = nullptr;
  int r = next_token(stream, &p, &q);
  if (r == 0) r = convert_double(p, q, value);
  if (r == 0 && !std::isfinite(*value)) ++stream->nonfinite;
  return r;
}

namespace {
// An escaped text's characters decoded in place (see put_escaped_chars):
// its length, or -1 when a backslash is not followed by one of the
// characters the writer puts after it.
int unescape_text(char* text, int m) {
  int n = 0;
  for (int k = 0; k < m; ++k) {
    char c = text[k];
    if (c == '\\') {
      const char next = ++k < m ? text[k] : '\0';
      if (next == '\\') c = '\\';
      else if (next == 'r') c = '\r';
      else if (next == 'n') c = '\n';
      else return -1;
    }
    text[n++] = c;
  }
  return n;
}
}  // namespace

int get_char_string(gco_stream* stream, char** text) {
  if (!stream || !stream->file) return -1;
  int n = 0;
  int r = get_int(stream, &n);
  if (r != 0) return r;
  // ASCII: a negative length is that of an escaped text.
  const bool escaped = is_ascii(stream) && n < 0 && n != INT_MIN;
  if (escaped) n = -n;
  if (check_gco_count(stream, n, INT_MAX - 1, 1, escaped ? "escaped text length" : "text length") != 0)
    return -1;
  char* out = static_cast<char*>(gco_malloc(static_cast<std::size_t>(n) + 1));
  if (!out) return -1;
  if (!is_ascii(stream)) {
    r = take_bytes(stream, reinterpret_cast<unsigned char*>(out), n);
    if (r != 0) {
      gco_free(out);
      return r;
    }
  } else {
    // The comma after the length stands on the length's line or begins the
    // next line; the characters follow it there or on the lines after.
    bool stepped = false;
    if (!at_line_end(stream)) {
      ++stream->position;
      stepped = true;
    }
    if (stream->length - stream->position < n || (n == 0 && at_line_end(stream))) {
      r = refill_ascii(stream);
      if (r != 0 && n > 0) {
        gco_free(out);
        return r;
      }
      if (r == 0 && !stepped && !at_line_end(stream)) ++stream->position;
    }
    int done = 0;
    while (done < n) {
      if (at_line_end(stream) && (r = refill_ascii(stream)) != 0) {
        gco_free(out);
        return r;
      }
      const int take = std::min(n - done, stream->length - stream->position);
      std::memcpy(out + done, stream->data + stream->position, static_cast<std::size_t>(take));
      stream->position += take;
      done += take;
    }
    if (escaped && (n = unescape_text(out, n)) < 0) {
      log_error("Error - escaped text holds a backslash not followed by a backslash, r or n\n");
      gco_free(out);
      return -1;
    }
  }
  out[n] = '\0';
  *text = out;
  return 0;
}

int get_point_list(gco_stream* stream, int* count, double** points) {
  int n = 0;
  *count = 0;
  int r = get_int(stream, &n);
  if (r != 0) return r;
  if (n < 1) return 0;
  if (check_gco_count(stream, n, INT_MAX / 3, 3, "point count") != 0) return -1;
  double* list = static_cast<double*>(gco_malloc(sizeof(double) * 3 * static_cast<std::size_t>(n)));
  if (!list) return -1;
  for (int k = 0; k < n && r == 0; ++k) r = get_point3(stream, list + 3 * k);
  if (r != 0) {
    gco_free(list);
    return r;
  }
  *count = n;
  *points = list;
  return 0;
}

int get_entity_marker(gco_stream* stream, int* id) {
  if (!stream || !stream->file) return -1;
  if (!is_ascii(stream)) {
    std::uint32_t bits = 0;
    const int r = take_big_endian(stream, &bits);
    if (r != 0) return r;
    if (static_cast<char>(bits >> 24) != stream->marker) return -1;
    *id = static_cast<int>(bits & 0xffffffu);
    return 0;
  }
  if (stream->position > 0 && !at_line_end(stream)) ++stream->position;
  while (!at_line_end(stream) && stream->data[stream->position] == ' ') ++stream->position;
  if (at_line_end(stream)) {
    const int r = refill_ascii(stream);
    if (r != 0) return r;
  }
  if (at_line_end(stream) || stream->data[stream->position] != stream->marker) return -1;
  ++stream->position;
  return get_int(stream, id);
}

long gco_stream_remaining(const gco_stream* stream) {
  if (!stream) return 0;
  const long in_file = stream->file_size - stream->file_read;
  const long in_buffer = stream->length - stream->position;
  return (in_file > 0 ? in_file : 0) + (in_buffer > 0 ? in_buffer : 0);
}

int check_gco_count_general(const gco_stream* stream, int count, int max_count,
                            int values_per_item, const char* what) {
  const char* name = what ? what : "count";
  if (count < 0) {
    log_error("Error - %s %d is negative\n", name, count);
    return -1;
  }
  if (count > max_count) {
    log_error("Error - %s %d is above its limit %d\n", name, count, max_count);
    return -1;
  }
  const long long need = static_cast<long long>(count) * (values_per_item > 0 ? values_per_item : 0);
  if (need > gco_stream_remaining(stream)) {
    log_error("Error - %s %d is more than the rest of the file can hold\n", name, count);
    return -1;
  }
  return 0;
}

int get_checked_count(gco_stream* stream, int* count, int max_count, int values_per_item,
                      const char* what) {
  int n = 0;
  const int r = get_int(stream, &n);
  if (r != 0) return r;
  if (check_gco_count(stream, n, max_count, values_per_item, what) != 0) return -1;
  *count = n;
  return 0;
}
