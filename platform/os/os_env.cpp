// Environment variables and the default temporary directory.
#include "platform/os/os_env.h"

#include <cstdlib>

#include "platform/os/os_faults.h"

const char* os_getenv(const char* name) {
  if (!name) return nullptr;
  if (os_fault_check("os_getenv") != 0) return nullptr;
  return std::getenv(name);
}

const char* os_default_temp_dir() { return "/tmp"; }
