// The program identity and the default progress-file path.
#include "runtime/core/identity.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/os_env.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

const char* entity_id_label = "";

namespace {
struct Identity_row {
  const char* label;
  char source;
  char target;
};

// By Program_identity.
constexpr Identity_row identities[] = {
    {"CATIA id", '1', '5'},
    {"Original System id", 'a', '5'},
    {"UG id", '5', '1'},
    {"CATIA id", '1', 'a'},
    {"GCO id", 'a', '1'},
    {"UG id ", '5', 'a'},
    {"", 'a', '6'},
    {"GCO File #", 'a', 'i'},
    {"", 'a', 'A'},
};

// The version characters of the identifier from PROGRAM_VERSION: major 19
// is 'j', minor 3 is '3'.
constexpr char version_major = 'a' + (19 - 10);
constexpr char version_minor = '3';

constexpr std::size_t max_path = PROGRESS_PATH_SIZE - 1;
}  // namespace

void set_program_identity(Program_identity program) {
  const Identity_row& row = identities[program];
  entity_id_label = row.label;
  std::snprintf(program_identifier, sizeof program_identifier, "vxcgcv%c%c%c%c", row.source,
                row.target, version_major, version_minor);
  set_progress_file_path();
}

void set_progress_file_path() {
  if (const char* file = os_getenv("VXC_PROG_FILE")) {
    const std::size_t n = std::strlen(file);
    if (n >= 2 && n <= max_path) {
      std::memcpy(progress_file_path, file, n + 1);
      progress_path_fixed = 0;
      return;
    }
  }
  char name[32];
  std::snprintf(name, sizeof name, "vxcprogress%c%c.log", program_identifier[6], program_identifier[7]);
  std::string directory = os_default_temp_dir();
  for (const char* variable : {"VXC_TEMP_DIR", "TEMP", "TMP"}) {
    const char* value = os_getenv(variable);
    if (!value) continue;
    const std::size_t n = std::strlen(value);
    const std::size_t separator = n > 0 && value[n - 1] == OS_PATH_SEPARATOR ? 0 : 1;
    if (n >= 2 && n <= 2040 && n + separator + std::strlen(name) <= max_path) {
      directory = value;
      break;
    }
  }
  if (directory.empty() || directory.back() != OS_PATH_SEPARATOR) directory += OS_PATH_SEPARATOR;
  std::snprintf(progress_file_path, sizeof progress_file_path, "%s%s", directory.c_str(), name);
  progress_path_fixed = 1;
}
