// Small run-time services: case conversion, temporary directory, words of
// a split line, number lists, text files and byte-order swaps.
#include "runtime/core/utilities.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/os/os_clock.h"
#include "platform/os/os_env.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"

void to_lower_case(char* text) {
  if (!text) return;
  for (; *text; ++text)
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

void to_upper_case(char* text) {
  if (!text) return;
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

std::string get_temp_dir() {
  std::string directory = os_default_temp_dir();
  for (const char* variable : {"VXC_TEMP_DIR", "TEMP", "TMP"}) {
    const char* value = os_getenv(variable);
    if (value && std::strlen(value) > 1) {
      directory = value;
      break;
    }
  }
  if (directory.back() != OS_PATH_SEPARATOR) directory += OS_PATH_SEPARATOR;
  return directory;
}

void copy_substring(int index, const int* offsets, const int* lengths, const char* text,
                    char* destination, std::size_t capacity) {
  if (!destination || capacity == 0) return;
  destination[0] = '\0';
  if (!offsets || !lengths || !text || index < 0 || offsets[index] < 0 || lengths[index] <= 0) return;
  const char* from = text + offsets[index];
  std::size_t n = 0;
  const std::size_t limit = std::min(static_cast<std::size_t>(lengths[index]), capacity - 1);
  while (n < limit && from[n]) ++n;
  std::memcpy(destination, from, n);
  destination[n] = '\0';
}

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads the decimal number at p, moving p past it; saturates at a value
// no flag array can reach.
long read_number(const char*& p) {
  long v = 0;
  for (; is_digit(*p); ++p) v = std::min(v * 10 + (*p - '0'), 1000000000L);
  return v;
}
}  // namespace

void parse_number_list(const char* text, int count, int* flags) {
  if (!flags || count <= 0) return;
  std::fill(flags, flags + count, 0);
  if (!text) return;
  const char* p = text;
  while (*p && !is_digit(*p)) ++p;
  while (*p) {
    const long v = read_number(p);
    while (*p && *p != ' ' && *p != ',' && *p != '-') ++p;
    long w = v;
    // A blank defers the decision to the next comma, minus sign or digit.
    if (*p == ' ') {
      while (*p && *p != ',' && *p != '-' && !is_digit(*p)) ++p;
    }
    if (*p == '-') {
      const char* q = p + 1;
      while (*q && !is_digit(*q)) ++q;
      if (*q) {
        w = read_number(q);
        p = q;
        if (*p) ++p;  // one separator
      }
    }
    for (long i = std::max(v, 0L); i <= w && i < count; ++i) flags[i] = 1;
    while (*p && !is_digit(*p)) ++p;
  }
}

int write_text_line(std::FILE* file, const char* text) {
  if (!file || !text) return -1;
  return std::fputs(text, file) >= 0 && std::fputc('\n', file) != EOF ? 0 : -1;
}

int close_text_file(std::FILE* file) {
  if (!file || std::fclose(file) != 0) {
    if (std::FILE* progress = progress_stream()) {
      std::fputs("Error in close of text file\n", progress);
      std::fflush(progress);
    }
    return -1;
  }
  return 0;
}

char* read_file(const char* file_name) {
  Os_file_info info{};
  if (!file_name || os_file_info(file_name, &info) != 0 || info.is_directory || info.size <= 0)
    return nullptr;
  std::FILE* f = std::fopen(file_name, "r");
  std::string whole;
  if (f) {
    char piece[1023];
    while (std::fgets(piece, sizeof piece, f)) whole += piece;
    std::fclose(f);
  }
  // CR/LF line ends read as LF.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < whole.size(); ++i)
    if (!(whole[i] == '\r' && i + 1 < whole.size() && whole[i + 1] == '\n')) whole[kept++] = whole[i];
  whole.resize(kept);
  const std::size_t capacity = std::max(static_cast<std::size_t>(info.size) + 512, whole.size() + 1);
  char* text = static_cast<char*>(std::malloc(capacity));
  if (!text) return nullptr;
  std::memcpy(text, whole.c_str(), whole.size() + 1);
  return text;
}

double swap_double_bytes(double value) {
  swap_bytes_64_in_place(value);
  return value;
}

void swap_bytes_64_in_place(double& value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  std::reverse(bytes, bytes + sizeof bytes);
  std::memcpy(&value, bytes, sizeof value);
}

void log_time_stamp() {
  std::tm now{};
  os_local_now(&now);
  std::string time = os_asctime(now);
  if (!time.empty() && time.back() == '\n') time.pop_back();
  log_info("  %s\n", time.c_str());
}

std::int64_t get_file_size(const char* file_name) {
  Os_file_info info{};
  if (!file_name || os_file_info(file_name, &info) != OS_OK || info.size < 0) return 0;
  return info.size;
}
