#pragma once
// Test helper of the CATIA V5 read leg's tests: what a step writes into
// the progress file, made a file at the path for the step's time.
#include <cstdio>
#include <string>

#include "runtime/core/progress.h"
#include "tests/support/platform/test_files.h"

template <class Step>
std::string progress_of(const std::string& path, Step step) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  std::FILE* before = replace_progress_stream(file);
  step(file);
  replace_progress_stream(before);
  std::fclose(file);
  return read_whole_file(path);
}
