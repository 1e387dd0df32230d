#pragma once
// The export panel: the export types the installation has scripts for, the
// input, output, progress and configuration names with the output and
// progress derived from the input, the configuration file's view, the
// message boxes, and the three export runs (export_runs.cpp).

#include <string>

#include "catia5/commands/panel_parts.h"
#include "platform/caa/dialogs/caa_dlg.h"

class CATDocument;

class VXCExportPanel : public CATDlgDialog {
 public:
  explicit VXCExportPanel(CATDialog* parent);
  const char* GetResourceName(int index) const override { return index == 0 ? "VXCExportPanel" : nullptr; }

  using File_names = Command_file_names;
  std::string GetExportType() const;
  File_names GetFileNames() const;
  std::string GetOutputExtension();
  void AddExportType(const std::string& type, const std::string& extension);
  void SetPendingExtension(const std::string& extension);
  void SetInputFile(const std::string& path);
  void SetOutputFromInput(const std::string& path);
  void SetProgressFromOutput(const std::string& name);
  bool IsStructureReadOff() const;
  void SetConfigFile(const std::string& path, CATDlgEditor* field);
  void LoadConfigView(const std::string& path);

  // An error (CATDlgNfyError) or information (CATDlgNfyInformation) box.
  void ShowMessage(const std::string& text, CATDlgStyle style);
  // The overwrite question: the answer's value (Yes 3, No 4).
  int AskOverwrite(const std::string& file);

  void RunLegrunExport(const File_names& names);
  void RunScriptExport(const File_names& names);
  void RunDirectExport(CATDocument* document, const File_names& names);

 private:
  void ExportTypeChanged(CATCommand*, CATNotification*, CATCommandClientData);
  void SanitizeChanged(CATCommand*, CATNotification*, CATCommandClientData);
  void OpenFileChooser(CATCommand*, CATNotification*, CATCommandClientData field);
  void FileChooserOK(CATCommand*, CATNotification*, CATCommandClientData field);
  void FileChooserCancel(CATCommand*, CATNotification*, CATCommandClientData);
  void RunRecipeEditor(CATCommand*, CATNotification*, CATCommandClientData);
  void LoadDefaultConfig(const std::string& type);
  bool SanitiseEnabledFor(const std::string& type) const;
  // The checks the legrun and script routes share: false after their box.
  bool CheckRun(const std::string& script, const File_names& names);
  // The success or failure of a script run by its expected output.
  void ReportOutput(const std::string& script, int status, const std::string& output, bool show_success);

  Command_panel_widgets w_;
  CATDlgCombo* types_;
  CATDlgLabel* type_label_;
  CATDlgCheckButton* structure_read_;
  CATDlgCheckButton* sanitise_;
  CATDlgPushButton* recipe_editor_;
  CATDlgFile* chooser_ = nullptr;
  std::string pending_extension_;
  bool pending_ = false;
};
