// The direct export: the open document read in this process (its state in
// the session, unsaved changes included) into a GCO block, written as
// <output>.gcv, and the installation's GCO to JT script run on it.  Every
// direct export starts from the run state a translator process starts
// with.

#include <clocale>
#include <cstdio>
#include <cstring>

#include "catia5/commands/command_line.h"
#include "catia5/commands/export/export_naming.h"
#include "catia5/commands/export/export_panel.h"
#include "catia5/options/read_args.h"
#include "catia5/read/entry/read_entry.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/utilities/gco_commands.h"
#include "frame/reports/entity_account.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_system.h"
#include "runtime/core/banner.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Reads the document into the block and writes <gco>; the progress file is
// open.  Whether the GCO file was written.
bool read_and_write_gco(CATDocument* document, const std::string& input, const std::string& gco,
                        catia5_read_args& args) {
  int entity_masks[CATIA5_ENTITY_MASK_COUNT] = {};
  for (const int on : {CATIA5_MASK_POINT, CATIA5_MASK_CURVE, CATIA5_MASK_SOLID, CATIA5_MASK_AXIS, CATIA5_MASK_TEXT,
                       CATIA5_MASK_SKIN})
    entity_masks[on] = 1;
  static int layer_masks[CATIA5_LAYER_MASK_COUNT];
  for (int& mask : layer_masks) mask = 1;
  GCO_block_struct block{};
  block.read_leg = 34;
  int product = 0, no_data = 0;
  double unit_scale = 1.0;
  account_reset();
  const int result = VXC_get_CATIA5_gco_block(progress_stream(), input.c_str(), args, entity_masks, layer_masks, 0,
                                              0, nullptr, 0, progress_file_path, 0, &block, &product, &unit_scale,
                                              0, 0, 0, &no_data, 0, document);
  const bool design_only =
      block.num_ents == 1 && block.gco_data[0].header && block.gco_data[0].header->entity_type == GCO_DESIGN;
  bool written = false;
  if (result == 0 && block.num_ents > 0 && !design_only) {
    std::setlocale(LC_NUMERIC, "C");
    account_open(block);
    written = put_gco(gco.c_str(), GCO_FORM_BINARY, block.gco_data, block.num_ents) == 0;
    account_gco_omissions(block);
    // A GCO file that failed is not written at all.
    if (!written) account_output_not_kept(("GCO file " + gco + " not written").c_str());
  }
  print_entity_account();
  account_release_block();
  free_gco_block(&block);
  return written;
}

}  // namespace

void VXCExportPanel::RunDirectExport(CATDocument* document, const File_names& names) {
  const std::string root = env_text("VX_INST");
  if (!document) {
    ShowMessage(root.empty() ? "Vantrel installation path VX_INST not set" : "No current document", CATDlgNfyError);
    return;
  }
  if (!CATGetEnv("VX_CATIA5_RUN_DIRECT") || GetExportType() != "JT") {
    ShowMessage("Direct export mode only available for JT", CATDlgNfyError);
    return;
  }
  if (root.empty()) {
    ShowMessage("Vantrel installation path VX_INST not set", CATDlgNfyError);
    return;
  }
  for (const auto& [name, message] : {std::pair{&names.input, "No input file name given for Export"},
                                      std::pair{&names.output, "No output file name given for Export"},
                                      std::pair{&names.progress, "No progress file name given for Export"}}) {
    if (name->empty()) {
      ShowMessage(message, CATDlgNfyError);
      return;
    }
  }
  catia5_read_args args;
  args.set_default_read_args();
  reset_run_state();
  if (names.progress.size() >= static_cast<std::size_t>(PROGRESS_PATH_SIZE)) {
    ShowMessage("Progress file name too long for Export: " + names.progress, CATDlgNfyError);
    return;
  }
  std::memcpy(progress_file_path, names.progress.c_str(), names.progress.size() + 1);

  char library[64] = "", second[64] = "", build_release[64] = "", run_release[64] = "";
  const int version_ok = VXC_get_CATIA5_version(library, second, build_release, run_release);
  if (!version_ok || std::strncmp(library, "19.3", 4) != 0) {
    ShowMessage(std::string("CATIA V5 library version ") + library + " is not 19.3: no direct export",
                CATDlgNfyError);
    return;
  }
  const std::string gco = names.output + ".gcv";
  if (open_progress_file() != 0) {
    ShowMessage("Unable to open progress file " + names.progress, CATDlgNfyError);
    return;
  }
  const char* labels[3] = {"CATIA5 Document", "GCO        File", "Config     File"};
  const char* values[3] = {names.input.c_str(), gco.c_str(), names.configuration.c_str()};
  print_banner("CATIA5", "", "GCO", "", library, names.configuration.empty() ? 2 : 3, labels, values);
  log_header("  CATIA V5 Library Ver. : %s\n", library);
  if (*run_release) log_header("  CATIA V5 Run   Release: %s\n", run_release);
  log_header("  CATIA V5 Build Release: %s\n", build_release);
  read_and_write_gco(document, names.input, gco, args);
  // The script appends to the same progress file.
  close_progress_file();

  const std::string script = installation_path(root, "bin", std::string("gcv_jt") + script_extension());
  if (!readable_file(script)) {
    ShowMessage(script + " does not exist", CATDlgNfyError);
    return;
  }
  if (!readable_file(gco)) {
    ShowMessage(gco + " does not exist would appear Export failed.", CATDlgNfyError);
    return;
  }
  std::string line;
  StartCommand(line, script);
  AppendArgument(line, names.input);
  AppendKeyword(line, "-o");
  AppendArgument(line, names.output);
  AppendKeyword(line, "progress_file");
  AppendArgument(line, names.progress);
  if (!names.configuration.empty()) {
    AppendKeyword(line, "vx_cfile");
    AppendArgument(line, names.configuration);
  }
  if (RunCommand(line) != 0) {
    ShowMessage(script + " failed", CATDlgNfyError);
    return;
  }
  std::printf("Export Type %s\nOutput Filename %s\n", GetExportType().c_str(), names.output.c_str());
  std::fflush(stdout);
  if (!readable_file(names.output)) ShowMessage("No Output File " + names.output, CATDlgNfyError);
}
