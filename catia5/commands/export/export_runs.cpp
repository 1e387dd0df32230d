// The export runs through the installation's scripts: the run script
// legrun with the type's recipe, or the type's own translation script.
#include <cstdio>

#include "catia5/commands/command_line.h"
#include "catia5/commands/export/export_naming.h"
#include "catia5/commands/export/export_panel.h"
#include "platform/caa/core/caa_system.h"

bool VXCExportPanel::CheckRun(const std::string& script, const File_names& names) {
  if (env_text("VX_INST").empty()) {
    ShowMessage("Vantrel installation path VX_INST not set", CATDlgNfyError);
    return false;
  }
  if (!readable_file(script)) {
    ShowMessage(script + " does not exist", CATDlgNfyError);
    return false;
  }
  if (names.input.empty()) {
    ShowMessage("No input file name given for Export", CATDlgNfyError);
    return false;
  }
  if (names.output.empty()) {
    ShowMessage("No output file name given for Export", CATDlgNfyError);
    return false;
  }
  if (names.progress.empty()) {
    ShowMessage("No progress file name given for Export", CATDlgNfyError);
    return false;
  }
  if (!readable_file(names.input)) {
    ShowMessage(names.input + " does not exist for Export. Ensure document saved.", CATDlgNfyError);
    return false;
  }
  return true;
}

void VXCExportPanel::ReportOutput(const std::string& script, int status, const std::string& output,
                                  bool show_success) {
  if (status != 0) {
    ShowMessage(script + " failed", CATDlgNfyError);
    return;
  }
  const bool creo = GetExportType() == "Creo View";
  std::string expected = creo ? output + ".pvs" : output;
  if (!readable_file(expected) && creo) expected = output + ".ed";
  if (!readable_file(expected)) {
    ShowMessage("No Output File " + expected, CATDlgNfyError);
    return;
  }
  if (show_success) ShowMessage("Created Output File " + expected, CATDlgNfyInformation);
}

void VXCExportPanel::RunLegrunExport(const File_names& names) {
  const std::string root = env_text("VX_INST");
  // legrun stands beside the type scripts the panel lists.
  const std::string script =
      root.empty() ? std::string() : installation_path(root, "scripts", std::string("legrun") + script_extension());
  if (!CheckRun(script, names)) return;
  const std::string type = GetExportType();
  std::string line;
  StartCommand(line, script);
  AppendArgument(line, type_recipe_name(type));
  AppendKeyword(line, "-i");
  AppendArgument(line, names.input);
  AppendKeyword(line, "-o");
  AppendArgument(line, names.output);
  if (type == "Creo View") {
    if (!names.configuration.empty()) {
      AppendKeyword(line, "-r");
      AppendArgument(line, names.configuration);
    }
  } else {
    if (!names.configuration.empty()) {
      const std::size_t xml = names.configuration.find(".xml");
      if (xml != std::string::npos) {
        AppendKeyword(line, "-c");
        std::string stem = names.configuration;
        stem.erase(xml, 4);
        AppendArgument(line, stem);
      } else {
        AppendKeyword(line, "vx_cfile");
        AppendArgument(line, names.configuration);
      }
    }
    AppendKeyword(line, "progress_file");
    AppendArgument(line, names.progress);
    if (IsStructureReadOff()) AppendKeyword(line, "off_ditto");
  }
  ReportOutput(script, RunCommand(line), names.output, true);
}

void VXCExportPanel::RunScriptExport(const File_names& names) {
  const std::string root = env_text("VX_INST");
  const std::string type = GetExportType();
  const std::string script =
      root.empty() ? std::string() : installation_path(root, "scripts", type_script_name(type) + script_extension());
  if (!CheckRun(script, names)) return;
  const bool creo = type == "Creo View";
  std::string line;
  StartCommand(line, script);
  AppendArgument(line, names.input);
  if (type == "JT" || creo) AppendKeyword(line, "-o");
  AppendArgument(line, names.output);
  AppendKeyword(line, "progress_file");
  AppendArgument(line, names.progress);
  if (!names.configuration.empty()) {
    AppendKeyword(line, creo ? "-r" : "vx_cfile");
    AppendArgument(line, names.configuration);
  }
  if (!creo && IsStructureReadOff()) AppendKeyword(line, "off_ditto");
  const int status = RunCommand(line);
  std::printf("Export Type %s\nOutput Filename %s\n", type.c_str(), names.output.c_str());
  std::fflush(stdout);
  ReportOutput(script, status, names.output, false);
}
