#pragma once
// The scratch folder of a benchmark or fuzz program: "/tmp/<stem>.XXXXXX",
// made on first use and kept for the rest of the run (one per program).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <stdlib.h>

inline std::string& run_folder(const char* stem) {
  static std::string made;
  if (made.empty()) {
    char name[256];
    std::snprintf(name, sizeof name, "/tmp/%s.XXXXXX", stem);
    if (!mkdtemp(name)) std::abort();
    made = name;
  }
  return made;
}
