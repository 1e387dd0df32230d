/*
 * Keeps the facet tolerance and the single check file as file-local state, reset together before a
 * model read, so that one read's tolerance or open file does not carry over into the next.
 */
#include "catia4/decode/brep/brep_state.h"

#include <string>

#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_output.h"
#include "runtime/core/run_state.h"

namespace {
double g_facet_tol = -1;
Os_output_file g_check_file{nullptr, 0};
std::string g_check_path;
bool g_check_tried = false;  // the open was tried for this model
}  // namespace

double& catia4_facet_tol() { return g_facet_tol; }

std::FILE* catia4_check_file() { return g_check_file.file; }

void open_catia4_check_file(const char* path) {
  if (g_check_tried || !path || !*path) return;
  // Set before the attempt, so a failed open is reported once and not tried again until a close
  // clears it.
  g_check_tried = true;
  g_check_path = path;
  if (open_run_output(path, &g_check_file) != OS_OK) {
    log_error("Error - cannot open surface check file %s\n", path);
    run_error_flag = 1;
  }
}

int close_catia4_check_file() {
  g_check_tried = false;
  if (!g_check_file.file) return 0;
  if (os_output_commit(&g_check_file) == OS_OK) return 0;
  log_error("Error - cannot write surface check file %s\n", g_check_path.c_str());
  run_error_flag = 1;
  return -1;
}

void reset_brep_read_state() {
  g_facet_tol = -1;
  close_catia4_check_file();
}
