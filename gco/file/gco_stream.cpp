// The .gco stream: the value kinds of the file in its two forms, written
// through an 80-character line (ASCII) or an 800-byte block (binary) and
// read back through the same buffer.  Opening a file for writing and the
// slot framing live in gco_write.cpp; this file knows nothing of records.
//
// Number text is always written and read in the "C" form (std::to_chars and
// std::from_chars), whatever the process locale says.

#include "gco/file/gco_stream.h"

#include <algorithm>
#include <cctype>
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
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"

namespace {

constexpr char ascii_magic[] = "VXC GCO ";
constexpr char binary_magic[] = "vxc gco ";
constexpr int magic_size = 8;
constexpr int ascii_line_read = 82;  // a line with its line end

bool is_ascii(const gco_stream* s) { return s->form == GCO_FORM_ASCII; }

// ---- writing ---------------------------------------------------------------

// Writes the pending bytes of the buffer to the file.
int write_pending(gco_stream* s) {
  if (s->length > 0 &&
      std::fwrite(s->buffer, 1, static_cast<std::size_t>(s->length), s->file) !=
          static_cast<std::size_t>(s->length))
    return -1;
  s->length = 0;
  return 0;
}

// ASCII: writes the pending line and a line end and flushes the file.
int end_line(gco_stream* s) {
  if (write_pending(s) != 0) return -1;
  if (std::fputc('\n', s->file) == EOF) return -1;
  return std::fflush(s->file) == 0 ? 0 : -1;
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

// ASCII: raw characters, which may straddle lines; carriage returns and line
// feeds become blanks.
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

int put_big_endian(gco_stream* s, std::uint64_t bits, int bytes) {
  unsigned char out[8];
  for (int k = 0; k < bytes; ++k)
    out[k] = static_cast<unsigned char>(bits >> (8 * (bytes - 1 - k)));
  return add_raw_binary(s, out, bytes);
}

bool writable(const gco_stream* s) { return s && s->file; }

// ---- reading ---------------------------------------------------------------

// ASCII: reads one line of at most 82 characters; a line feed at its end
// and a carriage return before it are dropped.
int refill_ascii(gco_stream* s) {
  int n = 0;
  int c = 0;
  while (n < ascii_line_read && (c = getc_unlocked(s->file)) != EOF) {
    s->buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n == 0) return std::ferror(s->file) ? -2 : -1;
  s->file_read += n;
  if (s->buffer[n - 1] == '\n') {
    --n;
    if (n > 0 && s->buffer[n - 1] == '\r') --n;
  }
  s->length = n;
  s->position = 0;
  return 0;
}

// Binary: reads the next block.
int refill_binary(gco_stream* s) {
  const std::size_t got =
      std::fread(s->buffer, 1, static_cast<std::size_t>(s->capacity), s->file);
  if (got == 0) return std::ferror(s->file) ? -2 : -1;
  s->file_read += static_cast<long>(got);
  s->length = static_cast<int>(got);
  s->position = 0;
  return 0;
}

// Buffer refill: the next line (ASCII) or block (binary); -1 at the end of
// the file, -2 on another read failure.
int refill_gco_buffer(gco_stream* s) { return is_ascii(s) ? refill_ascii(s) : refill_binary(s); }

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
    std::memcpy(out + done, s->buffer + s->position, static_cast<std::size_t>(take));
    s->position += take;
    done += take;
  }
  return 0;
}

int take_big_endian(gco_stream* s, std::uint64_t* bits, int bytes) {
  unsigned char in[8];
  const unsigned char* p = in;
  if (s->length - s->position >= bytes) {
    // The common case: the value lies whole in the block.
    p = reinterpret_cast<const unsigned char*>(s->buffer) + s->position;
    s->position += bytes;
  } else {
    const int r = take_bytes(s, in, bytes);
    if (r != 0) return r;
  }
  std::uint64_t v = 0;
  for (int k = 0; k < bytes; ++k) v = (v << 8) | p[k];
  *bits = v;
  return 0;
}

// ASCII: finds the next number token and returns its extent in the line.
int next_token(gco_stream* s, const char** begin, const char** end) {
  int r = 0;
  if (at_line_end(s) && (r = refill_ascii(s)) != 0) return r;
  if (s->buffer[s->position] == ',') ++s->position;
  while (!at_line_end(s) && s->buffer[s->position] == ' ') ++s->position;
  if (at_line_end(s) && (r = refill_ascii(s)) != 0) return r;
  if (at_line_end(s)) return -1;
  const char* line_end = s->buffer + s->length;
  const char* p = s->buffer + s->position;
  const char* q = p;
  while (q < line_end && *q != ',' && *q != ' ') ++q;
  // An empty token (two commas) is never written: it holds no value.
  if (q == p) return -1;
  *begin = p;
  *end = q;
  // A comma stays for the next read; a blank is stepped over.
  s->position = static_cast<int>(q - s->buffer);
  if (q < line_end && *q == ' ') ++s->position;
  return 0;
}

// Converts the start of a token as "%d" does: partial digits convert, no
// digits give 0; a number outside the int range is a failure.
int convert_int(const char* p, const char* q, int* value) {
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

// The shortest of "%.16g" and "%.17g" that reads back to the same double.
int format_gco_double(double value, char* text, int size) {
  if (std::isnan(value)) return format_nan(value, text, size);
  auto res = std::to_chars(text, text + size, value, std::chars_format::general, 16);
  double back = 0.0;
  std::from_chars(text, res.ptr, back, std::chars_format::general);
  if (back != value)
    res = std::to_chars(text, text + size, value, std::chars_format::general, 17);
  return static_cast<int>(res.ptr - text);
}

}  // namespace

// ---- writing -----------------------------------------------------------------

int put_int(gco_stream* stream, int value) {
  if (!writable(stream)) return -1;
  if (!is_ascii(stream))
    return put_big_endian(stream, static_cast<std::uint32_t>(value), 4);
  char text[16];
  const auto res = std::to_chars(text, text + sizeof text, value);
  return add_token(stream, text, static_cast<int>(res.ptr - text));
}

int put_short(gco_stream* stream, short value) { return put_int(stream, value); }

int put_char(gco_stream* stream, char value) {
  if (!writable(stream)) return -1;
  if (!is_ascii(stream)) {
    const unsigned char byte = static_cast<unsigned char>(value);
    return add_raw_binary(stream, &byte, 1);
  }
  return put_int(stream, static_cast<signed char>(value));
}

int put_double(gco_stream* stream, double value) {
  if (!writable(stream)) return -1;
  if (!is_ascii(stream)) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return put_big_endian(stream, bits, 8);
  }
  char text[40];
  return add_token(stream, text, format_gco_double(value, text, sizeof text));
}

int put_chars(gco_stream* stream, const char* text) {
  if (!writable(stream)) return -1;
  const std::size_t full = text ? std::strlen(text) : 0;
  if (full > static_cast<std::size_t>(INT_MAX)) return -1;
  const int n = static_cast<int>(full);
  if (put_int(stream, n) != 0) return -1;
  if (is_ascii(stream) && add_char(stream, ',') != 0) return -1;
  return put_bytes(stream, text ? text : "", n);
}

int put_bytes(gco_stream* stream, const char* bytes, int n) {
  if (!writable(stream) || n < 0 || (n > 0 && !bytes)) return -1;
  if (is_ascii(stream)) return add_raw_ascii(stream, bytes, n);
  return add_raw_binary(stream, reinterpret_cast<const unsigned char*>(bytes), n);
}

int put_entity_marker(gco_stream* stream, int id) {
  if (!writable(stream)) return -1;
  if (!is_ascii(stream)) {
    const std::uint32_t bits =
        (static_cast<std::uint32_t>(static_cast<unsigned char>(stream->marker)) << 24) |
        (static_cast<std::uint32_t>(id) & 0xffffffu);
    return put_big_endian(stream, bits, 4);
  }
  char text[16];
  text[0] = stream->marker;
  const auto res = std::to_chars(text + 1, text + sizeof text, id);
  return add_token(stream, text, static_cast<int>(res.ptr - text));
}

int put_end_of_record(gco_stream* stream) {
  if (!writable(stream)) return -1;
  if (is_ascii(stream)) return stream->length > 0 ? end_line(stream) : 0;
  return write_pending(stream);
}

int open_text_file(const char* path, std::FILE** file) {
  const bool append = std::getenv("VX_APPEND_TO_CONFIRM_FILE") != nullptr;
  *file = path ? std::fopen(path, append ? "a" : "w") : nullptr;
  if (*file) return 0;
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
  return -1;
}

int open_gco_file(const char* path, int form, gco_stream* stream) {
  std::memset(stream, 0, sizeof *stream);
  std::strncpy(stream->file_name, path ? path : "", sizeof stream->file_name - 1);
  stream->form = form == GCO_FORM_ASCII ? GCO_FORM_ASCII : GCO_FORM_BINARY;
  stream->capacity = is_ascii(stream) ? GCO_ASCII_LINE : GCO_BINARY_BLOCK;
  stream->marker = '#';
  if (is_ascii(stream)) {
    if (open_text_file(path, &stream->file) != 0) return -1;
  } else {
    stream->file = path ? std::fopen(path, "wb") : nullptr;
    if (!stream->file) {
      log_error("Error - failure to open binary file for write access\n");
      log_error("File name %s\n", stream->file_name);
      return -1;
    }
  }
  if (put_bytes(stream, is_ascii(stream) ? ascii_magic : binary_magic, magic_size) != 0) {
    log_error("Error - failure to write file header\n");
    std::fclose(stream->file);
    stream->file = nullptr;
    return -1;
  }
  return 0;
}

int close_gco_file(gco_stream* stream) {
  if (!stream || !stream->file) return -1;
  const int ended = is_ascii(stream) ? (stream->length > 0 ? end_line(stream) : 0)
                                     : write_pending(stream);
  const int closed = std::fclose(stream->file);
  stream->file = nullptr;
  if (closed != 0) {
    log_error("Error in close of gco file\n");
    return -1;
  }
  return ended;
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
  // Fewer, larger reads from the system; the stream's own blocks and lines
  // are taken from this buffer.
  std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
  char magic[magic_size];
  if (std::fread(magic, 1, magic_size, file) != magic_size) {
    log_error("Error - failure to read header from file %s \n", stream->file_name);
    std::fclose(file);
    return -1;
  }
  stream->file = file;
  stream->file_read = magic_size;
  if (std::memcmp(magic, ascii_magic, magic_size) == 0) {
    stream->form = GCO_FORM_ASCII;
    stream->capacity = GCO_ASCII_LINE;
  } else if (std::memcmp(magic, binary_magic, magic_size) == 0) {
    stream->form = GCO_FORM_BINARY;
    stream->capacity = GCO_BINARY_BLOCK;
  } else {
    log_error("Error - failure to find gco header in file %s \n", stream->file_name);
    std::fclose(file);
    stream->file = nullptr;
    return -1;
  }
  // The rest of the first line or the first block; an empty rest is found
  // by the first value read.
  if (refill_gco_buffer(stream) == -2) {
    log_error("Error - failure to read header from file %s \n", stream->file_name);
    std::fclose(file);
    stream->file = nullptr;
    return -1;
  }
  return 0;
}

int close_gco_read(gco_stream* stream) {
  if (!stream || !stream->file) return -1;
  const int closed = std::fclose(stream->file);
  stream->file = nullptr;
  if (closed != 0) {
    log_error("Error in close of gco file\n");
    return -1;
  }
  return 0;
}

int get_int(gco_stream* stream, int* value) {
  if (!stream || !stream->file) return -1;
  if (!is_ascii(stream)) {
    std::uint64_t bits = 0;
    const int r = take_big_endian(stream, &bits, 4);
    if (r == 0) *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    return r;
  }
  const char* p = nullptr;
  const char* q = nullptr;
  const int r = next_token(stream, &p, &q);
  return r != 0 ? r : convert_int(p, q, value);
}

int get_char(gco_stream* stream, char* value) {
  if (!stream || !stream->file) return -1;
  if (!is_ascii(stream)) {
    std::uint64_t byte = 0;
    const int r = take_big_endian(stream, &byte, 1);
    if (r == 0) *value = static_cast<char>(byte);
    return r;
  }
  int v = 0;
  const int r = get_int(stream, &v);
  if (r == 0) *value = static_cast<char>(v);
  return r;
}

int get_double(gco_stream* stream, double* value) {
  if (!stream || !stream->file) return -1;
  if (!is_ascii(stream)) {
    std::uint64_t bits = 0;
    const int r = take_big_endian(stream, &bits, 8);
    if (r == 0) std::memcpy(value, &bits, sizeof bits);
    return r;
  }
  const char* p = nullptr;
  const char* q = nullptr;
  const int r = next_token(stream, &p, &q);
  return r != 0 ? r : convert_double(p, q, value);
}

int get_char_string(gco_stream* stream, char** text) {
  if (!stream || !stream->file) return -1;
  int n = 0;
  int r = get_int(stream, &n);
  if (r != 0) return r;
  if (check_gco_count(stream, n, INT_MAX - 1, 1, "text length") != 0) return -1;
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
      std::memcpy(out + done, stream->buffer + stream->position, static_cast<std::size_t>(take));
      stream->position += take;
      done += take;
    }
  }
  out[n] = '\0';
  *text = out;
  return 0;
}

int get_point3(gco_stream* stream, double point[3]) {
  int r = 0;
  for (int k = 0; k < 3 && r == 0; ++k) r = get_double(stream, &point[k]);
  return r;
}

int get_pole(gco_stream* stream, double pole[4]) {
  int r = 0;
  for (int k = 0; k < 4 && r == 0; ++k) r = get_double(stream, &pole[k]);
  return r;
}

int get_matrix3x3(gco_stream* stream, double matrix[9]) {
  int r = 0;
  for (int k = 0; k < 9 && r == 0; ++k) r = get_double(stream, &matrix[k]);
  return r;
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
    std::uint64_t bits = 0;
    const int r = take_big_endian(stream, &bits, 4);
    if (r != 0) return r;
    if (static_cast<char>(bits >> 24) != stream->marker) return -1;
    *id = static_cast<int>(bits & 0xffffffu);
    return 0;
  }
  if (stream->position > 0 && !at_line_end(stream)) ++stream->position;
  while (!at_line_end(stream) && stream->buffer[stream->position] == ' ') ++stream->position;
  if (at_line_end(stream)) {
    const int r = refill_ascii(stream);
    if (r != 0) return r;
  }
  if (at_line_end(stream) || stream->buffer[stream->position] != stream->marker) return -1;
  ++stream->position;
  return get_int(stream, id);
}

long gco_stream_remaining(const gco_stream* stream) {
  if (!stream) return 0;
  const long in_file = stream->file_size - stream->file_read;
  const long in_buffer = stream->length - stream->position;
  return (in_file > 0 ? in_file : 0) + (in_buffer > 0 ? in_buffer : 0);
}

int check_gco_count(const gco_stream* stream, int count, int max_count, int values_per_item,
                    const char* what) {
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
