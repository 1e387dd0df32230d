// The confirm file: its path, codes and lines in the current and the older
// form, and the early-exit hook of the mains.
#include "runtime/core/confirm.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/os_env.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/utilities.h"

int confirm_number = 0;

namespace {
int run_status_code() {
  switch (run_status) {
    case 0: return 0;
    case RUN_STATUS_REFUSED: return 13;
    case RUN_STATUS_NOTHING_WRITTEN: return 14;
    case RUN_STATUS_INPUT_MISSING: return 15;
    default: return 1;
  }
}

void report(const char* what, const std::string& path) {
  log_error("Error - %s confirm file [%s]\n", what, path.c_str());
  std::fprintf(stderr, "Error - %s confirm file [%s]\n", what, path.c_str());
  std::fflush(stderr);
}

// Appends one line to confirm file n; 0, or -1 after reporting why not.
int append_confirm_line(int n, const std::string& line) {
  const std::string path = confirm_file_path(n);
  if (path.empty()) {
    const std::string name = "vx_confirm" + std::to_string(n);
    report("TEMP is not set: cannot place", name);
    return -1;
  }
  // The file stands in the shared temporary folder: never opened through
  // a link or as another account's file, and the line goes out in one
  // write, so that a reader sees it whole or not at all.
  std::FILE* f = os_open_own_file(path.c_str(), true);
  if (!f) {
    report("Cannot open", path);
    return -1;
  }
  const std::string text = line + "\n";
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  const bool closed = close_text_file(f) == 0;
  if (!written || !closed) {
    report("Cannot write", path);
    return -1;
  }
  return 0;
}

// The integer value of an argument as the C library reads it ("12abc" is
// 12, "abc" is 0), kept within the range of an int.
int int_value(const char* text) {
  errno = 0;
  const long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
}  // namespace

int confirm_code() {
  if (run_error_flag == WRITE_STATUS_ABORTED) return 12;
  if (run_error_flag != 0) return 2;
  return run_status_code();
}

int confirm_code_older() {
  if (run_error_flag == 0) return run_status_code();
  if (run_error_flag == WRITE_STATUS_ABORTED) return 12;
  return run_status_code() + 2;
}

int write_confirm_file(const char* output_name) {
  if (confirm_number <= 0) return 0;
  const int code = confirm_code();
  std::string line = std::to_string(code);
  if (output_name) {
    if (std::strlen(output_name) <= static_cast<std::size_t>(CONFIRM_NAME_MAX)) {
      line += ',';
      line += output_name;
    } else {
      std::printf("VX Confirm file name too long !\n");
      std::fflush(stdout);
    }
  }
  return append_confirm_line(confirm_number, line);
}

int write_confirm_file_older(int n) {
  if (n <= 0) return 0;
  return append_confirm_line(n, std::to_string(confirm_code_older()));
}

std::string confirm_file_path(int n) {
  const char* temp = os_getenv("TEMP");
  if (n <= 0 || !temp || !*temp) return "";
  return std::string(temp) + OS_PATH_SEPARATOR + "vx_confirm" + std::to_string(n);
}

int early_confirm_number(int argc, const char* const* argv, bool older) {
  if (!older && confirm_number != 0) return confirm_number;
  int n = 0;
  for (int i = 1; argv && i + 1 < argc; ++i) {
    if (!argv[i] || !argv[i + 1] || std::strcmp(argv[i], "confirm") != 0) continue;
    const int value = int_value(argv[i + 1]);
    if (!older) {
      n = value;  // the last pair wins
    } else if (value > 0) {
      return value;  // the first pair above 0
    }
  }
  return n;
}

void confirm_on_exit(int argc, const char* const* argv, const char* output_name) {
  confirm_number = early_confirm_number(argc, argv, false);
  if (confirm_number <= 0) return;
  if (run_status == 0 && run_error_flag == 0) run_status = RUN_STATUS_NOTHING_WRITTEN;
  write_confirm_file(output_name);
}

void confirm_on_exit_older(int argc, const char* const* argv) {
  const int n = early_confirm_number(argc, argv, true);
  if (n <= 0) return;
  if (run_status == 0 && run_error_flag == 0) run_status = RUN_STATUS_NOTHING_WRITTEN;
  write_confirm_file_older(n);
}
