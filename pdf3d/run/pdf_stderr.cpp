// The publishing library's standard error, captured in a temporary file
// of the run.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "pdf3d/base/pdf_strings.h"
#include "pdf3d/run/pdf_run.h"
#include "platform/os/os_env.h"

namespace {
std::string capture_path;  // made once per process
int saved_stderr = -1;     // the standard error before the capture
}  // namespace

const std::string& library_stderr_path() { return capture_path; }

void capture_library_stderr(bool release) {
  if (os_getenv("VX_3DPDF_KEEP_STDERR")) return;
  if (release) {
    std::fflush(stderr);
    if (saved_stderr >= 0) {
      dup2(saved_stderr, STDERR_FILENO);
      close(saved_stderr);
      saved_stderr = -1;
    }
    if (!capture_path.empty()) std::remove(capture_path.c_str());
    return;
  }
  if (saved_stderr >= 0) return;
  if (capture_path.empty()) {
    const std::optional<std::string> made = make_temp_file_name("vx_pdf_wr_stderrr", "log");
    if (!made) return;
    capture_path = *made;
  }
  const int fd = open(capture_path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  std::fflush(stderr);
  saved_stderr = dup(STDERR_FILENO);
  dup2(fd, STDERR_FILENO);
  close(fd);
}
