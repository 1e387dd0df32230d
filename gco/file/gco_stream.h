#pragma once
// One open .gco file, for writing or for reading, and the value kinds in
// which every record body is written and read.
//
// Value kinds (ASCII form / binary form):
//   int     "%d"                     / 4 bytes, most significant first
//   short   written as an int        / as int
//   char    signed 8-bit value "%d"  / 1 byte
//   double  exact decimal text       / 8 IEEE 754 bytes, most significant first
//   chars   int length n, a comma, then the n characters / int n, then n bytes
//
// An ASCII text carries every byte as it stands but for the line ends, which
// no line can hold: a text that holds a carriage return or a line feed is
// written escaped, its length negated (-m, m the characters that follow),
// and in those characters each backslash doubled, each carriage return a
// backslash and 'r', each line feed a backslash and 'n'.  Any other text
// (one without a line end, which is every text the form held before) is
// written as it stands, backslashes and all.  The reader takes a negative
// length as an escaped text and refuses one whose backslash is not followed
// by a backslash, 'r' or 'n'; a binary text of negative length is refused.
//
// Record writers take the stream, the record and the shared status word: they
// write nothing once the status holds an error and store their first failed
// write in it.  Record readers return 0 or the first failed read.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

constexpr int GCO_FORM_BINARY = 0;
constexpr int GCO_FORM_ASCII = 1;
constexpr int GCO_ASCII_LINE = 80;
constexpr int GCO_BINARY_BLOCK = 800;
// Bytes the stream writes to or reads from the file at a time.
constexpr int GCO_FILE_BLOCK = 1 << 18;

// The file is written and read GCO_FILE_BLOCK bytes at a time through
// `block`: the writer moves each finished line or binary block into it and
// writes it to the file when it is full (the ASCII header line at once) and
// at the close; the reader fills it from the file and takes its ASCII lines
// from it, or decodes binary values straight from it.
struct gco_stream {
  char file_name[256];      // kept for messages, at most 255 characters
  int form;                 // GCO_FORM_ASCII or GCO_FORM_BINARY
  std::FILE* file;
  char buffer[GCO_BINARY_BLOCK + 8];  // pending line or block (writer); a line
                                      // the reader copies (ASCII)
  int capacity;             // 80 (ASCII line) or 800 (binary block)
  int length;               // bytes pending (writer) or held (reader)
  int position;             // read position in data (reader)
  char marker;              // entity marker character, '#'
  long file_size;           // reader: size of the file in bytes
  long file_read;           // reader: bytes taken from the file so far
  char* data;               // reader: what length and position count in:
                            // the ASCII line held, ended by a NUL (in the
                            // block or the buffer); the binary block
  char* block;              // GCO_FILE_BLOCK bytes, owned; null once closed
  int block_length;         // writer: bytes pending; ASCII reader: bytes held
  int block_position;       // ASCII reader: bytes of the block made lines
  int block_error;          // reader: a read of the file failed
  int pending;              // writer: 1 + the entry of its temporary among
                            // the pending outputs (os_output.h); 0 when the
                            // file is written in place
  int nonfinite;            // reader: above 0 once a real was read that is
                            // no finite number (an infinity, a NaN); the
                            // record checks clear it before each record.
                            // Counting stream: the reals put that are none
  int counting;             // 1 for a counting stream: no file, every put
                            // succeeds and writes nothing (see
                            // open_counting_stream)
};

// ---- writing -------------------------------------------------------------
// Creates a text file for writing, or opens it for appending when
// VX_APPEND_TO_CONFIRM_FILE is set; a failure is written straight into the
// progress file.  0 or -1.
int open_text_file(const char* path, std::FILE** file);
// Creates a .gco file of the given form (GCO_FORM_ASCII, anything else
// binary), always anew, and puts its magic in the buffer.  0 or -1.  The
// file is written under a temporary name beside the final one
// (os_output.h): close_gco_file puts it under its name when every write
// succeeded, discard_gco_file drops it, and either way nothing but a whole
// file ever stands under the final name.
int open_gco_file(const char* path, int form, gco_stream* stream);
// Ends the pending line or block and puts the file under its name; 0, or
// -1 when a write, the close or the rename failed (the earlier file under
// the name then stays as it was).
int close_gco_file(gco_stream* stream);
// Closes the file without putting it under its name.
void discard_gco_file(gco_stream* stream);
// The system's error number of the first write, sync or rename of a .gco
// file's data that failed since the last open_gco_file (EFBIG past the
// file-size limit, ENOSPC on a full device ...); 0 when none failed.
int gco_write_errno();
// A stream that writes nothing: every put succeeds, and a real that is no
// finite number adds 1 to its nonfinite count.  A record written through it
// tells what the loader would find in its values.
void open_counting_stream(gco_stream* stream);
// put_int, put_short, put_char and put_double (in line, at the end of this
// header) put a binary value that fits whole in the pending block there,
// and write every ASCII number straight into the pending line; the rest
// (the end of a binary block, a stream not open for writing) goes through
// their general forms, which write every value.
int put_int_general(gco_stream* stream, int value);
int put_char_general(gco_stream* stream, char value);
int put_double_general(gco_stream* stream, double value);
// A text (null writes ""), escaped in ASCII when it holds a line end.
int put_chars(gco_stream* stream, const char* text);
// Raw bytes with no length; in ASCII a carriage return or line feed among
// them is written as a blank (the magic is the only such value written).
int put_bytes(gco_stream* stream, const char* bytes, int n);
int put_entity_marker(gco_stream* stream, int id);
int put_end_of_record(gco_stream* stream);

// ---- reading -------------------------------------------------------------
int open_gco_read(const char* path, gco_stream* stream);
int close_gco_read(gco_stream* stream);
// get_int, get_char and get_double take in line a binary value that lies
// whole in the block, and a plain ASCII number (see scan_int and
// scan_double) that stands on the line held; everything else (another
// number text, a refill of the line or block, a failed read, a closed
// stream) goes through their general forms, which read every value the
// inline path does not (they look for a plain number only on a line they
// have just refilled).
int get_int_general(gco_stream* stream, int* value);
int get_char_general(gco_stream* stream, char* value);
int get_double_general(gco_stream* stream, double* value);

namespace gco_stream_detail {
// The ASCII text of a double as put_double writes it (no comma), into
// `text` of `size` bytes (at least 40); its length.
int double_text(double value, char* text, int size);

// A value of 1, 4 or 8 bytes turned from the host's byte order to the
// file's (most significant first), or back: the same swap either way.
template <class Bits>
constexpr Bits file_byte_order(Bits v) {
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (sizeof v == 8) return __builtin_bswap64(v);
    else if constexpr (sizeof v == 4) return __builtin_bswap32(v);
  }
  return v;
}

// The binary value of 1, 4 or 8 bytes at `from`, most significant first.
template <class Bits>
inline Bits big_endian_at(const char* from) {
  Bits v;
  std::memcpy(&v, from, sizeof v);
  return file_byte_order(v);
}

// A binary value of 1, 4 or 8 bytes, most significant first, taken from
// the block when it lies whole there; false (nothing taken) otherwise.
template <class Bits>
inline bool take_in_block(gco_stream* stream, Bits* bits) {
  constexpr int bytes = static_cast<int>(sizeof(Bits));
  if (!stream || stream->form != GCO_FORM_BINARY || stream->length - stream->position < bytes)
    return false;
  *bits = big_endian_at<Bits>(stream->data + stream->position);
  stream->position += bytes;
  return true;
}

// ASCII: the plain numbers that make most of a file, scanned straight
// over the line held, which the reader always ends with a NUL
// (data[length]), so that a scan stops at the line end without
// counting.  A plain number stands after at most one comma: an optional
// '-' and digits with at most one '.', ending the line or followed by a
// comma.  Each scan returns the end of the number, or null (nothing
// stored) for anything else, which the general path reads.

// The digits at p, into *v (which wraps beyond 19 digits: the callers
// refuse such a number); the end of the digits.
inline const char* scan_digits(const char* p, std::uint64_t* v) {
  std::uint64_t value = *v;
  for (unsigned d; (d = static_cast<unsigned char>(*p - '0')) < 10; ++p) value = value * 10 + d;
  *v = value;
  return p;
}

// A plain number ends the line or is followed by a comma.
inline bool ends_value(const char* p, const char* line_end) {
  return *p == ',' || p == line_end;
}

// The start of a plain number, after at most one comma: an optional '-'
// (*negative) and its first digits, at least one, into *v, which begin at
// *start; the end of those digits, or null when no digit follows.
inline const char* scan_leading_digits(const char* p, bool* negative, std::uint64_t* v,
                                       const char** start) {
  if (*p == ',') ++p;
  *negative = *p == '-';
  if (*negative) ++p;
  const unsigned first = static_cast<unsigned char>(*p - '0');
  if (first >= 10) return nullptr;
  *v = first;
  *start = p;
  return scan_digits(p + 1, v);
}

// A plain int that fits.
inline const char* scan_int(const char* p, const char* line_end, int* value) {
  bool negative = false;
  std::uint64_t v = 0;
  const char* start = nullptr;
  p = scan_leading_digits(p, &negative, &v, &start);
  if (!p || !ends_value(p, line_end)) return nullptr;
  // Nine digits always fit; ten are compared with the int range.
  if (p - start > 9 && (p - start > 10 || v > (negative ? 2147483648u : 2147483647u)))
    return nullptr;
  *value = negative ? static_cast<int>(-static_cast<std::int64_t>(v)) : static_cast<int>(v);
  return p;
}

// digits / 10^decimals (digits above 2^53, decimals 1 to 19) rounded to
// the nearest double, a tie to the even one: the same double the general
// conversion gives for the text.
double decimal_quotient(std::uint64_t digits, int decimals);

// A plain double of at most 19 digits: the same double the general
// conversion gives.  Up to 2^53 the digits and the power of ten are exact
// doubles, so one division rounds correctly; longer digits (the 16 and 17
// digits of most computed values) take the exact quotient.
inline const char* scan_double(const char* p, const char* line_end, double* value) {
  static constexpr double powers[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                        1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                        1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  bool negative = false;
  std::uint64_t v = 0;
  const char* start = nullptr;
  p = scan_leading_digits(p, &negative, &v, &start);
  if (!p) return nullptr;
  long count = p - start;
  long decimals = 0;
  if (*p == '.') {
    const char* const point = ++p;
    p = scan_digits(p, &v);
    decimals = p - point;
    if (decimals == 0) return nullptr;
    count += decimals;
  }
  if (count > 19 || !ends_value(p, line_end)) return nullptr;
  double magnitude;
  if (decimals == 0) {
    magnitude = static_cast<double>(v);  // rounded to nearest, whatever its size
  } else if (v <= (std::uint64_t{1} << 53)) [[likely]] {
    magnitude = static_cast<double>(v) / powers[decimals];
  } else {
    magnitude = decimal_quotient(v, decimals);
  }
  *value = negative ? -magnitude : magnitude;
  return p;
}

// The stream reads the ASCII form.  A closed stream holds an empty line
// and an empty block, so that the inline paths find nothing there and
// leave the read to the general path, which fails it.
inline bool ascii_reading(const gco_stream* s) { return s && s->form == GCO_FORM_ASCII; }

// Takes a plain number of the line held through `scan`: true (the read
// position past it) when there is one.
template <class T, class Scan>
inline bool take_plain(gco_stream* s, T* value, Scan scan) {
  const char* const end = scan(s->data + s->position, s->data + s->length, value);
  if (!end) return false;
  s->position = static_cast<int>(end - s->data);
  return true;
}

}  // namespace gco_stream_detail

inline int get_int(gco_stream* stream, int* value) {
  std::uint32_t bits;
  if (gco_stream_detail::take_in_block(stream, &bits)) {
    *value = static_cast<std::int32_t>(bits);
    return 0;
  }
  if (gco_stream_detail::ascii_reading(stream) &&
      gco_stream_detail::take_plain(stream, value, gco_stream_detail::scan_int))
    return 0;
  return get_int_general(stream, value);
}

inline int get_char(gco_stream* stream, char* value) {
  std::uint8_t byte;
  if (gco_stream_detail::take_in_block(stream, &byte)) {
    *value = static_cast<char>(byte);
    return 0;
  }
  int v = 0;
  if (gco_stream_detail::ascii_reading(stream) &&
      gco_stream_detail::take_plain(stream, &v, gco_stream_detail::scan_int)) {
    *value = static_cast<char>(v);
    return 0;
  }
  return get_char_general(stream, value);
}

inline int get_double(gco_stream* stream, double* value) {
  std::uint64_t bits;
  if (gco_stream_detail::take_in_block(stream, &bits)) {
    std::memcpy(value, &bits, sizeof bits);
    constexpr std::uint64_t exponent = 0x7ff0000000000000ULL;
    if ((bits & exponent) == exponent) ++stream->nonfinite;
    return 0;
  }
  if (gco_stream_detail::ascii_reading(stream) &&
      gco_stream_detail::take_plain(stream, value, gco_stream_detail::scan_double))
    return 0;
  return get_double_general(stream, value);
}

namespace gco_stream_detail {
// Binary: n values of sizeof(T) bytes each, most significant first, taken
// in one pass when they lie whole in the block; false (nothing taken)
// otherwise.
template <class Bits, class T>
inline bool take_run_in_block(gco_stream* s, T* values, int n) {
  static_assert(sizeof(Bits) == sizeof(T));
  constexpr int bytes = static_cast<int>(sizeof(Bits));
  if (!s || s->form != GCO_FORM_BINARY || n <= 0 || (s->length - s->position) / bytes < n)
    return false;
  const char* from = s->data + s->position;
  for (int k = 0; k < n; ++k) values[k] = std::bit_cast<T>(big_endian_at<Bits>(from + bytes * k));
  s->position += bytes * n;
  return true;
}

// ASCII: the plain numbers of the line held, through `scan`, into
// values[0], values[1], ... up to n of them, in one pass over the line;
// how many were taken (the read position past them).
template <class T, class Scan>
inline int take_plain_run(gco_stream* s, T* values, int n, Scan scan) {
  const char* p = s->data + s->position;
  const char* const line_end = s->data + s->length;
  int k = 0;
  for (; k < n; ++k) {
    const char* const end = scan(p, line_end, &values[k]);
    if (!end) break;
    p = end;
  }
  s->position = static_cast<int>(p - s->data);
  return k;
}

// n values, in runs as long as the block (binary) or the line (ASCII)
// holds them; the first failed read ends it.
template <class Bits, class T, class Scan, class Get_general>
inline int get_run(gco_stream* stream, T* values, int n, Scan scan, Get_general get_general) {
  if (take_run_in_block<Bits>(stream, values, n)) return 0;
  for (int k = 0; k < n;) {
    if (ascii_reading(stream)) {
      k += take_plain_run(stream, values + k, n - k, scan);
      if (k == n) break;
    }
    // A value of another text, a refill, a failed read, the end of a block.
    if (const int r = get_general(stream, &values[k]); r != 0) return r;
    ++k;
  }
  return 0;
}
}  // namespace gco_stream_detail

// n doubles or n ints, stopping at the first failed read (which they
// return); a run that lies whole in the binary block, or on the ASCII line
// held, is decoded in one pass.
inline int get_doubles(gco_stream* stream, double* values, int n) {
  const int r = gco_stream_detail::get_run<std::uint64_t>(stream, values, n,
                                                          gco_stream_detail::scan_double,
                                                          get_double_general);
  if (r == 0 && stream) {
    int nonfinite = 0;
    for (int k = 0; k < n; ++k) nonfinite += !std::isfinite(values[k]);
    stream->nonfinite += nonfinite;
  }
  return r;
}
inline int get_ints(gco_stream* stream, int* values, int n) {
  return gco_stream_detail::get_run<std::uint32_t>(stream, values, n, gco_stream_detail::scan_int,
                                                   get_int_general);
}

// A newly allocated NUL-terminated text (gco_malloc); the caller frees it.
int get_char_string(gco_stream* stream, char** text);
inline int get_point3(gco_stream* stream, double point[3]) { return get_doubles(stream, point, 3); }
inline int get_pole(gco_stream* stream, double pole[4]) { return get_doubles(stream, pole, 4); }
// first failure
inline int get_matrix3x3(gco_stream* stream, double matrix[9]) {
  return get_doubles(stream, matrix, 9);
}
// An int count, then count points of three doubles into a new array owned by
// the caller; a count below 1 leaves *points as it was, sets *count to 0 and
// returns 0.  A count that the file cannot hold, a failed allocation or a
// failed read gives -1 (or the read's failure) with *points as it was and
// *count 0.
int get_point_list(gco_stream* stream, int* count, double** points);
// The entity marker of the next slot: '#' and the slot index (24 bits in
// binary form).  0, or -1 when the marker is not there.
int get_entity_marker(gco_stream* stream, int* id);

// Bytes of the file not yet consumed by the reader (buffer included).
long gco_stream_remaining(const gco_stream* stream);

// Checks a count already read: 0 <= count <= max_count, and count *
// values_per_item values can still stand in what remains of the file (every
// value takes at least one byte).  0, or -1 with a message naming `what` on
// the error channel.
int check_gco_count_general(const gco_stream* stream, int count, int max_count,
                            int values_per_item, const char* what);
inline int check_gco_count(const gco_stream* stream, int count, int max_count,
                           int values_per_item, const char* what) {
  // Most counts are small and their values lie in the bytes already held.
  if (stream && count >= 0 && count <= max_count && values_per_item >= 0 &&
      static_cast<long long>(count) * values_per_item <= stream->length - stream->position)
    return 0;
  return check_gco_count_general(stream, count, max_count, values_per_item, what);
}

// Reads an int count and checks it before anything is allocated from it:
// 0 <= count <= max_count, and count * values_per_item values can still
// stand in what remains of the file (every value takes at least one byte).
// A bad count names `what` on the error channel and gives -1.
int get_checked_count(gco_stream* stream, int* count, int max_count,
                      int values_per_item, const char* what);

// ---- writing, in line ----------------------------------------------------
namespace gco_stream_detail {
// The room a number's text is given: the most it takes (a double's text
// and its sign) with room to spare for the writers that fill whole words.
constexpr int token_room = 40;

// The stream is open for writing (or reading: the put functions do not
// tell the two apart).
inline bool open_for_put(const gco_stream* s) { return s && s->file; }

// Binary, on a stream open for writing: a value of 1, 4 or 8 bytes, most
// significant first, put in the pending block when it fits there whole;
// false (nothing put) otherwise.
template <class Bits>
inline bool put_in_block(gco_stream* s, Bits bits) {
  constexpr int bytes = static_cast<int>(sizeof(Bits));
  const int length = s->length;
  if (length > GCO_BINARY_BLOCK - bytes) return false;
  bits = file_byte_order(bits);
  std::memcpy(s->buffer + length, &bits, sizeof bits);
  s->length = length + bytes;
  return true;
}

// The two digits of 0 to 99.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal text of a number from 10,000 up at `at`, where it may write
// twelve bytes whatever its length; its end.
char* write_long_int(char* at, unsigned value);

// The decimal text of a whole number at `at`, as std::to_chars writes it;
// its end.  Numbers below 10,000 (most flags, kinds, counts and ids) are
// written in line.
inline char* write_int(char* at, int value) {
  unsigned u = static_cast<unsigned>(value);
  if (value < 0) {
    *at++ = '-';
    u = 0u - u;
  }
  if (u < 100) {
    if (u < 10) {
      *at = static_cast<char>('0' + u);
      return at + 1;
    }
    std::memcpy(at, digit_pairs + 2 * u, 2);
    return at + 2;
  }
  if (u < 10000) {
    if (u < 1000) {
      *at = static_cast<char>('0' + u / 100);
      std::memcpy(at + 1, digit_pairs + 2 * (u % 100), 2);
      return at + 3;
    }
    std::memcpy(at, digit_pairs + 2 * (u / 100), 2);
    std::memcpy(at + 2, digit_pairs + 2 * (u % 100), 2);
    return at + 4;
  }
  return write_long_int(at, u);
}

// ASCII: the n bytes of a token at `text`, which did not fit on the
// pending line, after a comma on the next.
int put_token_on_next_line(gco_stream* s, const char* text, int n);

// ASCII, on a stream open for writing: n doubles as put_token_run puts
// them, their texts made in one loop with the text writer in line.
int put_ascii_doubles(gco_stream* s, const double* values, int n);

// ASCII, on a stream open for writing: a number token that `format`
// writes at the place it is given (token_room bytes there) and whose end
// it returns, straight into the pending line after its comma; one that
// does not fit there goes on the next line.  The comma is stored on an
// empty line too, where the token overwrites it: the buffer has room
// beyond the line.
template <class Format>
inline int put_token(gco_stream* s, Format format) {
  // The length is read once: the text written through `at` could alias it.
  const int length = s->length;
  char* const at = s->buffer + length;
  const int comma = length > 0 ? 1 : 0;
  at[0] = ',';
  char* const start = at + comma;
  const int n = static_cast<int>(format(start) - start);
  if (length + comma + n > GCO_ASCII_LINE) return put_token_on_next_line(s, start, n);
  s->length = length + comma + n;
  return 0;
}

// ASCII, on a stream open for writing: n number tokens, token k written by
// format(k, at) as put_token writes one, laid out on the lines exactly as n
// calls of put_token lay them out.  The tokens that fit on the pending line
// are written one after the other with only the line's end compared, and
// the pending length is stored once for them; the one that does not fit
// goes on the next line as put_token puts it, and the run goes on from
// there.  Each token is written where it stands, at most GCO_ASCII_LINE
// bytes in, so it has put_token's room after it.  The first failure ends
// the run.
template <class Format>
inline int put_token_run(gco_stream* s, int n, Format format) {
  for (int k = 0; k < n;) {
    char* const line = s->buffer;
    char* end = line + s->length;
    for (;; ++k) {
      if (k == n) {
        s->length = static_cast<int>(end - line);
        return 0;
      }
      char* const start = end + (end > line ? 1 : 0);
      *end = ',';
      char* const token_end = format(k, start);
      if (token_end - line > GCO_ASCII_LINE) {
        s->length = static_cast<int>(end - line);
        const int r = put_token_on_next_line(s, start, static_cast<int>(token_end - start));
        if (r != 0) return r;
        ++k;
        break;
      }
      end = token_end;
    }
  }
  return 0;
}
}  // namespace gco_stream_detail

inline int put_int(gco_stream* stream, int value) {
  if (gco_stream_detail::open_for_put(stream)) {
    if (stream->form == GCO_FORM_ASCII)
      return gco_stream_detail::put_token(
          stream, [value](char* at) { return gco_stream_detail::write_int(at, value); });
    if (gco_stream_detail::put_in_block(stream, static_cast<std::uint32_t>(value))) return 0;
  }
  return put_int_general(stream, value);
}

inline int put_short(gco_stream* stream, short value) { return put_int(stream, value); }

inline int put_char(gco_stream* stream, char value) {
  if (gco_stream_detail::open_for_put(stream)) {
    if (stream->form == GCO_FORM_ASCII) {
      const int v = static_cast<signed char>(value);
      return gco_stream_detail::put_token(
          stream, [v](char* at) { return gco_stream_detail::write_int(at, v); });
    }
    if (gco_stream_detail::put_in_block(stream, static_cast<std::uint8_t>(value))) return 0;
  }
  return put_char_general(stream, value);
}

inline int put_double(gco_stream* stream, double value) {
  if (gco_stream_detail::open_for_put(stream)) {
    if (stream->form == GCO_FORM_ASCII)
      return gco_stream_detail::put_token(stream, [value](char* at) {
        return at + gco_stream_detail::double_text(value, at, gco_stream_detail::token_room);
      });
    if (gco_stream_detail::put_in_block(stream, std::bit_cast<std::uint64_t>(value))) return 0;
  }
  return put_double_general(stream, value);
}

// n doubles, value_of(0) to value_of(n - 1), or n ints, written as n calls
// of put_double or put_int write them and stopping at the first failed
// write (which they return); on an ASCII stream open for writing the
// values on one line are written as one run (put_token_run).
template <class Value_of>
inline int put_double_run(gco_stream* stream, int n, Value_of value_of) {
  if (gco_stream_detail::open_for_put(stream) && stream->form == GCO_FORM_ASCII) {
    // Through the text writer's own run, a piece at a time.
    constexpr int piece = 32;
    double values[piece];
    for (int k = 0; k < n; k += piece) {
      const int m = n - k < piece ? n - k : piece;
      for (int j = 0; j < m; ++j) values[j] = value_of(k + j);
      if (const int r = gco_stream_detail::put_ascii_doubles(stream, values, m); r != 0) return r;
    }
    return 0;
  }
  for (int k = 0; k < n; ++k)
    if (const int r = put_double(stream, value_of(k)); r != 0) return r;
  return 0;
}

template <class Value_of>
inline int put_int_run(gco_stream* stream, int n, Value_of value_of) {
  if (gco_stream_detail::open_for_put(stream) && stream->form == GCO_FORM_ASCII)
    return gco_stream_detail::put_token_run(stream, n, [&value_of](int k, char* at) {
      return gco_stream_detail::write_int(at, value_of(k));
    });
  for (int k = 0; k < n; ++k)
    if (const int r = put_int(stream, value_of(k)); r != 0) return r;
  return 0;
}

inline int put_doubles(gco_stream* stream, const double* values, int n) {
  if (gco_stream_detail::open_for_put(stream) && stream->form == GCO_FORM_ASCII)
    return gco_stream_detail::put_ascii_doubles(stream, values, n);
  return put_double_run(stream, n, [values](int k) { return values[k]; });
}
inline int put_ints(gco_stream* stream, const int* values, int n) {
  return put_int_run(stream, n, [values](int k) { return values[k]; });
}
