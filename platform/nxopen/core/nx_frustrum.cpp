// The NX session's file interface: heap memory and transmit files read by
// name, line by line.
#include "platform/nxopen/core/nx_frustrum.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Stream numbers are slot indexes plus one: stream 1 is open_files[0] and stream 16 is
// open_files[15]. A null slot is free.
std::FILE* open_files[NX_FR_MAX_OPEN] = {};
bool rollback_open = false;  // the roll-back stream granted (its journal is in the kernel's memory)

void ok(int* status) { *status = 0; }
void not_offered(int* status) { *status = NX_FR_NOT_OFFERED; }

// Run at both start and stop, so a new start inherits no stream or roll-back grant from an earlier
// run.
void close_all() {
  rollback_open = false;
  for (std::FILE*& f : open_files)
    if (f) {
      std::fclose(f);
      f = nullptr;
    }
}

void fstart(int* status) {
  close_all();
  ok(status);
}
void fstop(int* status) {
  close_all();
  ok(status);
}

// A request of zero or fewer bytes gives a null pointer and NX_FR_NO_MEMORY, as a failed malloc
// does.
void fmallo(const int* bytes, char** memory, int* status) {
  *memory = *bytes > 0 ? static_cast<char*>(std::malloc(static_cast<std::size_t>(*bytes))) : nullptr;
  *status = *memory ? 0 : NX_FR_NO_MEMORY;
}
void fmfree(const int*, char** memory, int* status) {
  std::free(*memory);
  *memory = nullptr;
  ok(status);
}

void graphics(const int*, const int*, const int*, const int*, const double*, const int*, const int*, int* status) {
  ok(status);
}
void pixels(const int*, const double*, const int*, const int*, int* status) { ok(status); }

// The range check comes before the index, so a bad number gives null. NX_FR_ROLLBACK_STREAM is 17,
// just past the range, and so never names a file.
std::FILE* stream_file(const int* stream) {
  return *stream >= 1 && *stream <= NX_FR_MAX_OPEN ? open_files[*stream - 1] : nullptr;
}

// Reads one line (at most max bytes, its line end kept): false at the end.
bool read_line(std::FILE* f, int max, char* buffer, int* count) {
  int n = 0;
  // A line longer than max comes out in pieces over successive calls: with max 4, "abcdef\n" gives
  // "abcd", then "ef\n". No terminating null is written; the count alone tells the length.
  while (n < max) {
    // Kept as an int so that a byte of value 0xFF is not taken for EOF.
    const int c = std::fgetc(f);
    if (c == EOF) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  *count = n;
  // A last line without a line end still counts as read; the end is reported by the next call,
  // which gets no bytes.
  return n > 0;
}

// Skips the header when the file begins with one; at its start otherwise.
void skip_header(std::FILE* f) {
  char line[512];
  if (!std::fgets(line, sizeof line, f) || std::strncmp(line, "**", 2) != 0) {
    std::rewind(f);
    return;
  }
  do {
    if (std::strncmp(line, "**END_OF_HEADER", 15) == 0) {
      // The rest of a long end line.
      while (!std::strchr(line, '\n') && std::fgets(line, sizeof line, f)) {
      }
      return;
    }
  } while (std::fgets(line, sizeof line, f));
  // No end line was found, so the file is read from its start as if it had no header.
  std::rewind(f);
}

void ffoprd(const int* guise, const int*, const char* key, const int* key_length, const int* skip, int* stream,
            int* status) {
  if (*guise != KERNEL_GUISE_TRANSMIT) return not_offered(status);
  // The length is tested first, since a negative one would become a huge size in the cast. A null
  // byte inside the key would cut the name short at c_str().
  if (*key_length <= 0 || std::memchr(key, '\0', static_cast<std::size_t>(*key_length))) {
    *status = NX_FR_BAD_KEY;
    return;
  }
  int slot = 0;
  while (slot < NX_FR_MAX_OPEN && open_files[slot]) ++slot;
  if (slot == NX_FR_MAX_OPEN) {
    *status = NX_FR_BAD_STREAM;
    return;
  }
  const std::string name(key, static_cast<std::size_t>(*key_length));
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) {
    *status = NX_FR_OPEN_FAILED;
    return;
  }
  if (*skip) skip_header(f);
  // The slot is taken only once the file is open, so a failed open leaves the table as it was.
  open_files[slot] = f;
  *stream = slot + 1;
  ok(status);
}

void ffopwr(const int*, const int*, const char*, const int*, const char*, const int*, int*, int* status) {
  not_offered(status);
}

void ffclos(const int* guise, const int* stream, const int*, int* status) {
  // The roll-back stream has no FILE behind it, so closing it only clears the flag. When it is not
  // open, the lookup below finds nothing and answers NX_FR_BAD_STREAM.
  if (*guise == KERNEL_GUISE_ROLLBACK && *stream == NX_FR_ROLLBACK_STREAM && rollback_open) {
    rollback_open = false;
    return ok(status);
  }
  std::FILE* f = stream_file(stream);
  if (!f) {
    *status = NX_FR_BAD_STREAM;
    return;
  }
  std::fclose(f);
  open_files[*stream - 1] = nullptr;
  ok(status);
}

void ffread(const int*, const int* stream, const int* max_count, char* buffer, int* count, int* status) {
  std::FILE* f = stream_file(stream);
  if (!f || *max_count <= 0) {
    *status = NX_FR_BAD_STREAM;
    return;
  }
  if (read_line(f, *max_count, buffer, count)) return ok(status);
  *status = std::ferror(f) ? NX_FR_READ_FAILED : NX_FR_END_OF_FILE;
}

void ffwrit(const int*, const int*, const int*, const char*, int* status) { not_offered(status); }
// One roll-back stream at a time: a second open is refused until a close, start or stop clears the
// flag.
void ffoprb(const int* guise, const int* min_size, const int*, int* granted, int* stream, int* status) {
  if (*guise != KERNEL_GUISE_ROLLBACK) return not_offered(status);
  if (rollback_open) {
    *status = NX_FR_BAD_STREAM;
    return;
  }
  rollback_open = true;
  *granted = *min_size;
  *stream = NX_FR_ROLLBACK_STREAM;
  ok(status);
}
void ffseek(const int*, const int*, const int*, int* status) { not_offered(status); }
void fftell(const int*, const int*, int*, int* status) { not_offered(status); }

const Kernel_frustrum table = [] {
  Kernel_frustrum t;
  t.fstart = fstart;
  t.fabort = ok;
  t.fstop = fstop;
  t.fmallo = fmallo;
  t.fmfree = fmfree;
  t.gosgmt = graphics;
  t.goopsg = graphics;
  t.goclsg = graphics;
  t.gopixl = pixels;
  t.gooppx = pixels;
  t.goclpx = pixels;
  t.ffoprd = ffoprd;
  t.ffopwr = ffopwr;
  t.ffclos = ffclos;
  t.ffread = ffread;
  t.ffwrit = ffwrit;
  t.ffoprb = ffoprb;
  t.ffseek = ffseek;
  t.fftell = fftell;
  t.fgcrcu = not_offered;
  t.fgcrsu = not_offered;
  t.fgevcu = not_offered;
  t.fgevsu = not_offered;
  t.fgprcu = not_offered;
  t.fgprsu = not_offered;
  return t;
}();

}  // namespace

const Kernel_frustrum& nx_frustrum() { return table; }

// Counts occupied slots; an open roll-back stream is not included.
int nx_frustrum_open_files() {
  int n = 0;
  for (std::FILE* f : open_files) n += f != nullptr;
  return n;
}
