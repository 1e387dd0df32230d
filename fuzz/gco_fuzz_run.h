#pragma once
// What the fuzz targets over GCO blocks share: the start of a run for each
// input and the load of a file into a fresh block.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

// The run state reset and quiet; with GCV_FUZZ_SHOW set the messages go
// to standard error.  Whether they are shown.
inline bool start_fuzz_run() {
  reset_run_state();
  run_settings.quiet = 1;
  static const bool show = std::getenv("GCV_FUZZ_SHOW") != nullptr;
  if (show) {
    std::snprintf(progress_file_path, sizeof progress_file_path, "/dev/stderr");
    open_progress_file();
  }
  return show;
}

// Loads a file into a fresh block; the count load_gco_file returns.
inline int load_fresh_block(const std::string& path, GCO_block_struct* block) {
  *block = GCO_block_struct{};
  return load_gco_file(path.c_str(), block);
}
