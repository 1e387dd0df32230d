#include "runtime/core/run_output.h"

#include "platform/os/os_errors.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"

bool run_output_refused(const char* path) {
  if (!path || !*path) return false;
  const char* name = nullptr;
  const char* role = nullptr;
  if (os_same_file(path, progress_file_path)) {
    name = progress_file_path;
    role = "progress file";
  } else if (!os_output_kept_as(path, &name, &role)) {
    return false;
  }
  log_screen("Error - output file %s is the same file as the %s %s\n", path, role, name);
  log_error("Error - output file %s is the same file as the %s %s\n", path, role, name);
  return true;
}

int open_run_output(const char* path, Os_output_file* output) {
  if (!run_output_refused(path)) return os_output_open(path, output);
  if (output) *output = Os_output_file{nullptr, 0};
  return OS_ERR_SAME_FILE;
}
