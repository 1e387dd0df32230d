// The .gco file legs.
#include "frame/sequence/legs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "gco/file/gco_file.h"
#include "gco/file/gco_stream.h"
#include "pmi/prep/pmi_entry.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

int gco_output_form() { return run_settings.gco_form == 0 ? GCO_FORM_ASCII : GCO_FORM_BINARY; }

int Gco_file_input::test(const std::string& input) {
  struct stat st {};
  if (::stat(input.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(input.c_str(), R_OK) != 0) {
    log_error("Error - cannot open GCO file %s\n", input.c_str());
    log_screen("Error - cannot open GCO file %s\n", input.c_str());
    return 0;
  }
  // The magic of either form.
  char magic[8] = {};
  std::FILE* f = std::fopen(input.c_str(), "rb");
  const bool read = f && std::fread(magic, 1, sizeof magic, f) == sizeof magic;
  if (f) std::fclose(f);
  if (read && (std::memcmp(magic, "VXC GCO ", 8) == 0 || std::memcmp(magic, "vxc gco ", 8) == 0))
    return 1;
  log_error("Error - %s is not a GCO file\n", input.c_str());
  log_screen("Error - %s is not a GCO file\n", input.c_str());
  return 0;
}

int Gco_file_read::read(const std::string& input, int /*kind*/, GCO_block_struct& block) {
  return load_gco_file(input.c_str(), &block) < 0 ? -1 : 0;
}

int Gco_file_write::write(const std::string& output, const std::string& /*title*/,
                          GCO_block_struct& block) {
  const int result = put_gco(output.c_str(), gco_output_form(), block.gco_data, block.num_ents);
  if (result != 0 && run_error_flag == 0) run_error_flag = 1;
  return result;
}

int pmi_preparation_pass(GCO_block_struct& block) {
  pp_and_stroke_gco_block(&block, nullptr);
  return 0;
}
