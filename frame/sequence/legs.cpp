// The .gco file legs.
#include "frame/sequence/legs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/reports/entity_account.h"
#include "gco/file/gco_file.h"
#include "gco/file/gco_stream.h"
#include "geometry/facets/facet_section.h"
#include "geometry/facets/facet_settings.h"
#include "pmi/prep/pmi_entry.h"
#include "runtime/core/error_capture.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

Silent_look_ahead::Silent_look_ahead()
    : switches_(progress_switches),
      status_(run_status),
      write_status_(run_error_flag),
      errors_(run_read_error_flag),
      warnings_(run_read_warning_flag) {
  progress_switches = Progress_switches{};
}

Silent_look_ahead::~Silent_look_ahead() {
  progress_switches = switches_;
  run_status = status_;
  run_error_flag = write_status_;
  run_read_error_flag = errors_;
  run_read_warning_flag = warnings_;
}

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
  // Why a file cannot be read is said on the screen too, not only in the
  // progress file.
  begin_error_capture();
  const int loaded = load_gco_file(input.c_str(), &block);
  std::string reason = end_error_capture();
  if (loaded >= 0) return 0;
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  if (reason.rfind("Error - ", 0) == 0) reason.erase(0, 8);
  if (reason.empty()) reason = "not a readable GCO file";
  log_screen("Error - %s cannot be read: %s\n", input.c_str(), reason.c_str());
  return -1;
}

namespace {

// The facet tolerance of the rendering data: the value given with
// "gcv_prep" when there is one; below 1e-8 mm it becomes 0.1 mm, in model
// units.
void set_rendering_tolerance() {
  if (run_settings.gcv_prep_tol > 0) set_facet_tolerance(run_settings.gcv_prep_tol);
  const double factor = run_settings.units;
  if (!(factor > 0)) {
    if (!(facet_tolerance_setting() >= 1e-8)) set_facet_tolerance(0.1);
  } else if (!(facet_tolerance_setting() >= 1e-8 / factor)) {
    set_facet_tolerance(0.1 / factor);
  }
}

// A .gco file that failed is not written at all (what stood under its
// name stays): every entity of the account is named.
void account_gco_write_failure(const std::string& output, const GCO_block_struct& block, int result) {
  if (result != 0 && account_of_slots(block.gco_data))
    account_output_not_kept(("GCO file " + output + " not written").c_str());
}

}  // namespace

int Gco_file_write::write(const std::string& output, const std::string& /*title*/,
                          GCO_block_struct& block) {
  if (!run_settings.gcv_prep) {
    const int result = put_gco(output.c_str(), gco_output_form(), block.gco_data, block.num_ents);
    if (result != 0 && run_error_flag == 0) run_error_flag = 1;
    account_gco_omissions(block);
    account_gco_write_failure(output, block, result);
    return result;
  }
  set_rendering_tolerance();
  // The numbering marks its units in the slots' tg_id: the file keeps the
  // block's own values.
  std::vector<int> marks(static_cast<std::size_t>(block.num_ents > 0 ? block.num_ents : 0));
  for (int id = 0; id < block.num_ents; ++id) marks[static_cast<std::size_t>(id)] = block.gco_data[id].tg_id;
  ogl_fsurf** records = nullptr;
  int count = 0;
  if (build_ogl_fsurfs(&block, &records, &count) != 0) {
    // The section is written without its records: the rendering data is lost.
    run_error_flag = 1;
    count = 0;
  }
  for (int id = 0; id < block.num_ents; ++id) block.gco_data[id].tg_id = marks[static_cast<std::size_t>(id)];
  const gco_facet_section section{records, count};
  const int result =
      put_gco(output.c_str(), gco_output_form(), block.gco_data, block.num_ents, &section);
  free_ogl_fsurfs(records, count);
  if (result != 0 && run_error_flag == 0) run_error_flag = 1;
  account_gco_omissions(block);
  account_gco_write_failure(output, block, result);
  return result;
}

int pmi_preparation_pass(GCO_block_struct& block) {
  pp_and_stroke_gco_block(&block, nullptr);
  return 0;
}
