// The export runs through the installation's scripts: the run script
// legrun with the type's recipe, or the type's own translation script.
#include <cstdio>

#include "catia5/commands/command_line.h"
#include "catia5/commands/export/export_naming.h"
#include "catia5/commands/export/export_panel.h"
#include "catia5/commands/panel_parts.h"
#include "platform/caa/core/caa_system.h"

bool VXCExportPanel::CheckRun(const std::string& script, const File_names& names) {
  std::string failure = installation_check(script);
  if (failure.empty()) {
    if (names.input.empty())
      failure = "No input file name given for Export";
    else if (names.output.empty())
      failure = "No output file name given for Export";
    else if (names.progress.empty())
      failure = "No progress file name given for Export";
    else
      failure = input_check(names.input, "Export");
  }
  if (failure.empty()) return true;
  ShowMessage(failure, CATDlgNfyError);
  return false;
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
  // legrun stands beside the type scripts the panel lists.
  const std::string script = legrun_script();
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
    AppendLegrunConfiguration(line, names.configuration);
    AppendKeyword(line, "progress_file");
    AppendArgument(line, names.progress);
    if (IsStructureReadOff()) AppendKeyword(line, "off_ditto");
  }
  ReportOutput(script, RunCommand(line), names.output, true);
}

void VXCExportPanel::RunScriptExport(const File_names& names) {
  const std::string type = GetExportType();
  const std::string script = installation_script(type_script_name(type));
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
