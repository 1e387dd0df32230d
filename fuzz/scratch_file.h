#pragma once
// The scratch file of a fuzz target's process: TMPDIR (or /tmp), the
// target's word, the process id and the extension given.
#include <cstdlib>
#include <string>
#include <unistd.h>

inline std::string fuzz_scratch_path(const char* word, const char* extension) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder && *folder ? folder : "/tmp") + "/gcv_fuzz_" + word + "_" +
         std::to_string(getpid()) + extension;
}
