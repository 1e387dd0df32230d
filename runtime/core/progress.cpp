// The progress file and its message channels (text form).
#include "runtime/core/progress.h"

#include <cstdarg>
#include <cstring>
#include <sys/stat.h>

namespace {
constexpr Progress_switches default_switches = {
    /*header=*/1, /*footer=*/1, /*list=*/1, /*errors=*/1, /*warnings=*/1,
    /*info=*/1, /*debug=*/0, /*read_ents=*/1, /*write_ents=*/1,
    /*options=*/1, /*classify=*/0, /*xml=*/0, /*screen_print=*/1,
    /*progress_bar=*/0,
};

std::FILE* stream = nullptr;
int last_write = 0;
}  // namespace

Progress_switches progress_switches = default_switches;
char progress_file_path[PROGRESS_PATH_SIZE];
int progress_append = 0;

namespace {
// Writes one message in text form when the switch is on and the file open.
int write_plain(int on, const char* format, va_list args) {
  if (on && stream && format) {
    std::vfprintf(stream, format, args);
    std::fflush(stream);
  }
  last_write = on;
  return on;
}

bool file_exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}
}  // namespace

void reset_progress_state() {
  close_progress_file();
  progress_switches = default_switches;
  progress_file_path[0] = '\0';
  progress_append = 0;
  last_write = 0;
}

std::FILE* progress_stream() { return stream; }

int open_progress_file() {
  const bool exists = file_exists(progress_file_path);
  if (progress_append) {
    if (!exists) {
      log_screen("Failed To Append Progress File [%s] (dosnt exists)\n", progress_file_path);
      return -1;
    }
    stream = std::fopen(progress_file_path, "a");
    if (!stream) {
      log_screen("Failed To Append Progress File [%s] (permissions ?)\n", progress_file_path);
      return -1;
    }
    return 0;
  }
  stream = std::fopen(progress_file_path, "w");
  if (!stream) {
    log_screen("Failed To Open %s Progress File\n", exists ? "Existing" : "New");
    log_screen("Check permissions on file [%s]\n", progress_file_path);
    return -1;
  }
  return 0;
}

void close_progress_file() {
  if (stream) std::fclose(stream);
  stream = nullptr;
}

#define GCV_CHANNEL(name, switch_field)              \
  int name(const char* format, ...) {                \
    va_list args;                                    \
    va_start(args, format);                          \
    int on = write_plain(progress_switches.switch_field, format, args); \
    va_end(args);                                    \
    return on;                                       \
  }

GCV_CHANNEL(log_error, errors)
GCV_CHANNEL(log_warning, warnings)
GCV_CHANNEL(log_info, info)
GCV_CHANNEL(log_debug, debug)
GCV_CHANNEL(log_read, read_ents)
GCV_CHANNEL(log_write, write_ents)
GCV_CHANNEL(log_list, list)
GCV_CHANNEL(log_option, options)
GCV_CHANNEL(log_header, header)
GCV_CHANNEL(log_footer, footer)
#undef GCV_CHANNEL

void log_continue(const char* format, ...) {
  if (!last_write || !stream || !format) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stream, format, args);
  va_end(args);
  std::fflush(stream);
}

int log_screen(const char* format, ...) {
  const int on = progress_switches.screen_print;
  if (on && format) {
    std::fflush(stdout);
    va_list args;
    va_start(args, format);
    int n = std::vprintf(format, args);
    va_end(args);
    if (n <= 0) std::printf("ERROR: using vprintf, return val %d\n", n);
    std::fflush(stdout);
  }
  last_write = on;
  return on;
}
