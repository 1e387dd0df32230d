#pragma once
// What the fuzz targets over GCO blocks share: the start of a run for each
// input and the load of a file into a fresh block.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Writes a fuzz input as a .gco file: as it is when it begins with one of
// the two magics, else its first byte chooses the form (even: binary) and
// the rest follows that form's magic.  False when the file cannot be made.
inline bool write_gco_input(const std::string& path, const uint8_t* data, size_t size) {
  const bool has_magic =
      size >= 8 && (std::memcmp(data, "VXC GCO ", 8) == 0 || std::memcmp(data, "vxc gco ", 8) == 0);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  if (!has_magic && size > 0) {
    std::fwrite(data[0] % 2 == 0 ? "VXC GCO " : "vxc gco ", 1, 8, file);
    ++data;
    --size;
  }
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  return true;
}
