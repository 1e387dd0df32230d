#pragma once
// The import panel: the input types the installation has leg scripts for,
// the output types, the input, output, progress and configuration names
// with the output named beside the input, the configuration file's view
// reloaded at each edit, the message boxes, and the two import runs
// (import_runs.cpp).

#include <string>

#include "catia5/commands/panel_parts.h"
#include "platform/caa/dialogs/caa_dlg.h"

class VXCImportPanel : public CATDlgDialog {
 public:
  explicit VXCImportPanel(CATDialog* parent);
  const char* GetResourceName(int index) const override { return index == 0 ? "VXCImportPanel" : nullptr; }

  using File_names = Command_file_names;
  // The input type's field text (the line selected, else the first).
  std::string GetInputType() const;
  std::string GetOutputType() const;
  File_names GetFileNames() const;
  // The names of the input type's table; an empty type is the current one.
  std::string GetLegScriptName(const std::string& type = {}) const;
  std::string GetImportRecipeName(const std::string& type = {}) const;
  std::string GetInputExtension(const std::string& type = {}) const;
  // The path of the type's leg script in the installation (empty without
  // VX_INST).
  std::string LegScriptPath(const std::string& type = {}) const;
  void AddImportType(const std::string& type);
  void SetImportOutputName(const std::string& name);
  void SetProgressFromOutput(const std::string& name);
  void SetConfigFile(const std::string& path, CATDlgEditor* field);
  bool IsStructureWriteOff() const;

  // An error box titled with the input type and "Import".
  void ShowMessage(const std::string& text);
  // The overwrite question: the answer's value (Yes 3, No 4).
  int AskOverwrite(const std::string& file);

  void RunScriptImport(const File_names& names);
  void RunLegrunImport(const File_names& names);

 private:
  void OutputTypeChanged(CATCommand*, CATNotification*, CATCommandClientData);
  void InputTypeChanged(CATCommand*, CATNotification*, CATCommandClientData);
  void ReloadConfigView(CATCommand*, CATNotification*, CATCommandClientData);
  void OpenFileChooser(CATCommand*, CATNotification*, CATCommandClientData field);
  void FileChooserOK(CATCommand*, CATNotification*, CATCommandClientData field);
  void FileChooserCancel(CATCommand*, CATNotification*, CATCommandClientData);
  void LoadDefaultConfig();
  // The checks both routes make: false after their box.
  bool CheckRun(const std::string& script, const File_names& names);
  // Runs the line and takes its result: a product this run wrote beside
  // the output instead, opened in the session unless it is a cgr.
  void RunAndOpen(const std::string& script, const std::string& line, const std::string& output);

  Command_panel_widgets w_;
  CATDlgCombo* input_types_;
  CATDlgLabel* input_type_label_;
  CATDlgLabel* output_type_label_;
  CATDlgCombo* output_types_;
  CATDlgCheckButton* structure_write_;
  CATDlgFile* chooser_ = nullptr;
};
