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
// Record writers take the stream, the record and the shared status word: they
// write nothing once the status holds an error and store their first failed
// write in it.  Record readers return 0 or the first failed read.

#include <bit>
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
  char buffer[GCO_BINARY_BLOCK + 8];  // pending line or block; the reader's line
  int capacity;             // 80 (ASCII line) or 800 (binary block)
  int length;               // bytes pending (writer) or held (reader)
  int position;             // read position in the buffer (reader)
  char marker;              // entity marker character, '#'
  long file_size;           // reader: size of the file in bytes
  long file_read;           // reader: bytes taken from the file so far
  char* data;               // reader: what length and position count in
                            // (buffer for ASCII, block for binary)
  char* block;              // GCO_FILE_BLOCK bytes, owned; null once closed
  int block_length;         // writer: bytes pending; ASCII reader: bytes held
  int block_position;       // ASCII reader: bytes of the block made lines
  int block_error;          // reader: a read of the file failed
};

// ---- writing -------------------------------------------------------------
// Creates a text file for writing, or opens it for appending when
// VX_APPEND_TO_CONFIRM_FILE is set; a failure is written straight into the
// progress file.  0 or -1.
int open_text_file(const char* path, std::FILE** file);
// Creates a .gco file of the given form (GCO_FORM_ASCII, anything else
// binary), always anew, and puts its magic in the buffer.  0 or -1.
int open_gco_file(const char* path, int form, gco_stream* stream);
int close_gco_file(gco_stream* stream);
int put_int(gco_stream* stream, int value);
int put_short(gco_stream* stream, short value);
int put_char(gco_stream* stream, char value);
int put_double(gco_stream* stream, double value);
int put_chars(gco_stream* stream, const char* text);  // null writes ""
int put_bytes(gco_stream* stream, const char* bytes, int n);
int put_entity_marker(gco_stream* stream, int id);
int put_end_of_record(gco_stream* stream);

// ---- reading -------------------------------------------------------------
int open_gco_read(const char* path, gco_stream* stream);
int close_gco_read(gco_stream* stream);
// get_int, get_char and get_double take in line a binary value that lies
// whole in the block, and a plain ASCII number (see
// plain_number) that stands on the line held; everything else (another
// number text, a refill of the line or block, a failed read, a closed
// stream) goes through their general forms, which do the same in full.
int get_int_general(gco_stream* stream, int* value);
int get_char_general(gco_stream* stream, char* value);
int get_double_general(gco_stream* stream, double* value);

namespace gco_stream_detail {
// The ASCII text of a double as put_double writes it (no comma), into
// `text` of `size` bytes (at least 40); its length.
int double_text(double value, char* text, int size);

// A binary value of 1, 4 or 8 bytes, most significant first, taken from
// the block when it lies whole there; false (nothing taken) otherwise.
template <class Bits>
inline bool take_in_block(gco_stream* stream, Bits* bits) {
  constexpr int bytes = static_cast<int>(sizeof(Bits));
  if (!stream || stream->form != GCO_FORM_BINARY || !stream->file ||
      stream->length - stream->position < bytes)
    return false;
  Bits v;
  std::memcpy(&v, stream->data + stream->position, sizeof v);
  stream->position += bytes;
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (bytes == 8) v = __builtin_bswap64(v);
    else if constexpr (bytes == 4) v = __builtin_bswap32(v);
  }
  *bits = v;
  return true;
}

// ASCII: the plain numbers that make most of a file, read in one pass
// over the line: after at most one comma, an optional '-' and digits with
// at most one '.', ending the line or followed by a comma.  The digits
// (without the point) go to *digits (at most 19 of them), the number of
// digits after the point to *decimals; the read position moves past the
// number only when the caller takes it, through *end.  False for anything
// else, which the general path reads.
inline bool plain_number(const gco_stream* s, bool* negative, std::uint64_t* digits,
                         int* decimals, bool allow_point, int* end) {
  const char* p = s->buffer + s->position;
  const char* const line_end = s->buffer + s->length;
  const auto is_digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
  if (p < line_end && *p == ',') ++p;
  *negative = p < line_end && *p == '-';
  if (*negative) ++p;
  // More than 19 digits may wrap v: such a number is refused below.
  std::uint64_t v = 0;
  const char* const first = p;
  for (; p < line_end && is_digit(*p); ++p) v = v * 10 + static_cast<unsigned>(*p - '0');
  int count = static_cast<int>(p - first);
  int after = 0;
  if (count > 0 && allow_point && p < line_end && *p == '.') {
    const char* const point = ++p;
    for (; p < line_end && is_digit(*p); ++p) v = v * 10 + static_cast<unsigned>(*p - '0');
    after = static_cast<int>(p - point);
    if (after == 0) return false;
    count += after;
  }
  if (count == 0 || count > 19 || (p < line_end && *p != ',')) return false;
  *digits = v;
  *decimals = after;
  *end = static_cast<int>(p - s->buffer);
  return true;
}

// Most values of a model are a single digit: after at most one comma, one
// digit that ends the line or is followed by a comma.  Its value (0 to 9),
// or -1 for anything else; the read position moves past it only when it
// is one.
inline int single_digit(gco_stream* s) {
  const char* p = s->buffer + s->position;
  const char* const line_end = s->buffer + s->length;
  if (*p == ',') ++p;  // the caller has checked that position < length
  if (p >= line_end) return -1;
  const unsigned digit = static_cast<unsigned char>(*p - '0');
  if (digit >= 10 || (p + 1 < line_end && p[1] != ',')) return -1;
  s->position = static_cast<int>(p + 1 - s->buffer);
  return static_cast<int>(digit);
}

// An int in plain digits: true with the value when it is one and fits.
inline bool quick_ascii_int(gco_stream* s, int* value) {
  if (const int small = single_digit(s); small >= 0) {
    *value = small;
    return true;
  }
  bool negative = false;
  std::uint64_t v = 0;
  int decimals = 0, end = 0;
  if (!plain_number(s, &negative, &v, &decimals, false, &end)) return false;
  if (v > (negative ? 2147483648u : 2147483647u)) return false;
  *value = negative ? static_cast<int>(-static_cast<std::int64_t>(v)) : static_cast<int>(v);
  s->position = end;
  return true;
}

// A double in plain digits whose value is one correctly rounded division
// of exact numbers (fewer than 2^53 digits' worth, at most 22 decimals):
// the same double the general conversion gives.
inline bool quick_ascii_double(gco_stream* s, double* value) {
  static constexpr double powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (const int small = single_digit(s); small >= 0) {
    *value = small;
    return true;
  }
  bool negative = false;
  std::uint64_t v = 0;
  int decimals = 0, end = 0;
  if (!plain_number(s, &negative, &v, &decimals, true, &end)) return false;
  if (v > (std::uint64_t{1} << 53) || decimals > 22) return false;
  const double magnitude = static_cast<double>(v) / powers[decimals];
  *value = negative ? -magnitude : magnitude;
  s->position = end;
  return true;
}

}  // namespace gco_stream_detail

inline int get_int(gco_stream* stream, int* value) {
  std::uint32_t bits;
  if (gco_stream_detail::take_in_block(stream, &bits)) {
    *value = static_cast<std::int32_t>(bits);
    return 0;
  }
  if (stream && stream->file && stream->form == GCO_FORM_ASCII &&
      stream->position < stream->length && gco_stream_detail::quick_ascii_int(stream, value))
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
  if (stream && stream->file && stream->form == GCO_FORM_ASCII &&
      stream->position < stream->length && gco_stream_detail::quick_ascii_int(stream, &v)) {
    *value = static_cast<char>(v);
    return 0;
  }
  return get_char_general(stream, value);
}

inline int get_double(gco_stream* stream, double* value) {
  std::uint64_t bits;
  if (gco_stream_detail::take_in_block(stream, &bits)) {
    std::memcpy(value, &bits, sizeof bits);
    return 0;
  }
  if (stream && stream->file && stream->form == GCO_FORM_ASCII &&
      stream->position < stream->length && gco_stream_detail::quick_ascii_double(stream, value))
    return 0;
  return get_double_general(stream, value);
}

// n doubles, stopping at the first failed read (which it returns).  In the
// binary form a run that lies whole in the block is decoded in one pass.
inline int get_doubles(gco_stream* stream, double* values, int n) {
  if (stream && stream->form == GCO_FORM_BINARY && stream->file && n > 0 &&
      (stream->length - stream->position) / 8 >= n) {
    const char* from = stream->data + stream->position;
    for (int k = 0; k < n; ++k) {
      std::uint64_t bits;
      std::memcpy(&bits, from + 8 * k, sizeof bits);
      if constexpr (std::endian::native == std::endian::little) bits = __builtin_bswap64(bits);
      std::memcpy(&values[k], &bits, sizeof bits);
    }
    stream->position += 8 * n;
    return 0;
  }
  for (int k = 0; k < n; ++k) {
    if (const int r = get_double(stream, &values[k]); r != 0) return r;
  }
  return 0;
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
