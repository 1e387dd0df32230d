// The import panel's widgets, its types and its naming of the output and
// progress.
#include "catia5/commands/import/import_panel.h"

#include "catia5/commands/import/import_naming.h"
#include "catia5/commands/installation.h"
#include "platform/caa/core/caa_system.h"

namespace {

bool is_set(const char* name) { return CATGetEnv(name) != nullptr; }

}  // namespace

VXCImportPanel::VXCImportPanel(CATDialog* parent)
    : CATDlgDialog(parent, "VXCImportPanel", CATDlgGridLayout | CATDlgWndBtnOKCancel) {
  build_file_rows(this, 6, w_);
  input_types_ = place(new CATDlgCombo(w_.main_frame, "Combo104", CATDlgCmbDropDown), 1, 0);
  input_type_label_ = place(new CATDlgLabel(w_.main_frame, "Label105"), 0, 0);
  output_type_label_ = place(new CATDlgLabel(w_.main_frame, "Label106"), 4, 0);
  output_types_ = place(new CATDlgCombo(w_.main_frame, "Combo107", CATDlgCmbDropDown), 5, 0);
  structure_write_ = place(new CATDlgCheckButton(w_.main_frame, "CheckStructWrite"), 10, 0);
  structure_write_->SetState(CATDlgCheck);
  build_config_page(w_, "Label108");
  SetGridColumnResizable(0);
  SetGridRowResizable(1);

  apply_no_browse(w_.input_browse, w_.output_browse, w_.progress_browse);

  // Each at the head: the list reads CATPart, cgr, CATShape.
  if (is_set("VX_CATIA5_TRANS_CATShape")) output_types_->SetLine("CATShape", 0, CATDlgDataAdd);
  output_types_->SetLine("cgr", 0, CATDlgDataAdd);
  output_types_->SetLine("CATPart", 0, CATDlgDataAdd);

  std::vector<Legs_line> legs;
  if (legs_file_types("VX_CATIA5_IMPORT_LEGS", &legs)) {
    for (const Legs_line& line : legs) AddImportType(line.type);
  } else {
    AddImportType("PLMXML");
    AddImportType("JT");
    if (is_set("VX_CATIA5_TRANS_GCV")) AddImportType("gcv");
    for (const std::string& nx : default_nx_types()) AddImportType(nx);
  }
  // The first line of each list is current at the start.
  input_types_->SetSelect(0);
  output_types_->SetSelect(0);

  AddAnalyseNotificationCB(w_.config, w_.config->GetEditModifyNotification(),
                           static_cast<CATCommandMethod>(&VXCImportPanel::ReloadConfigView), nullptr);
  AddAnalyseNotificationCB(output_types_, output_types_->GetComboSelectNotification(),
                           static_cast<CATCommandMethod>(&VXCImportPanel::OutputTypeChanged), nullptr);
  AddAnalyseNotificationCB(input_types_, input_types_->GetComboSelectNotification(),
                           static_cast<CATCommandMethod>(&VXCImportPanel::InputTypeChanged), nullptr);
  for (auto [button, field] : {std::pair{w_.input_browse, w_.input}, std::pair{w_.output_browse, w_.output},
                               std::pair{w_.progress_browse, w_.progress}, std::pair{w_.config_browse, w_.config}})
    AddAnalyseNotificationCB(button, button->GetPushBActivateNotification(),
                             static_cast<CATCommandMethod>(&VXCImportPanel::OpenFileChooser), field);
  LoadDefaultConfig();
}

std::string VXCImportPanel::GetInputType() const { return combo_text(input_types_); }
std::string VXCImportPanel::GetOutputType() const { return combo_text(output_types_); }

VXCImportPanel::File_names VXCImportPanel::GetFileNames() const {
  return read_file_names(w_.input, w_.output, w_.progress, w_.config);
}

std::string VXCImportPanel::GetLegScriptName(const std::string& type) const {
  return import_leg_script_name(type.empty() ? GetInputType() : type);
}

std::string VXCImportPanel::GetImportRecipeName(const std::string& type) const {
  return import_recipe_name(type.empty() ? GetInputType() : type);
}

std::string VXCImportPanel::GetInputExtension(const std::string& type) const {
  return import_input_extension(type.empty() ? GetInputType() : type);
}

std::string VXCImportPanel::LegScriptPath(const std::string& type) const {
  return installation_script(GetLegScriptName(type));
}

void VXCImportPanel::AddImportType(const std::string& type) {
  if (env_text("VX_INST").empty()) return;
  list_type(input_types_, type, LegScriptPath(type));
}

void VXCImportPanel::SetImportOutputName(const std::string& name) {
  if (name.empty()) return;
  const std::string output = import_output_name(name, GetOutputType());
  w_.output->SetText(output.c_str());
  SetProgressFromOutput(output);
}

void VXCImportPanel::SetProgressFromOutput(const std::string& name) { set_progress_from_output(w_.progress, name); }

bool VXCImportPanel::IsStructureWriteOff() const {
  return structure_write_->GetSensitivity() == CATDlgEnable && structure_write_->GetState() == CATDlgUncheck;
}

void VXCImportPanel::LoadDefaultConfig() {
  if (!w_.config->GetText().IsNull()) return;
  const std::string type = GetInputType();
  const char* variable = type == "JT"         ? "VX_CATIA5_IMPORT_JT_DEFAULT_CONFIG_FILE"
                         : is_nx_type(type)   ? "VX_CATIA5_IMPORT_NX_DEFAULT_CONFIG_FILE"
                                              : nullptr;
  if (!variable) return;
  const std::string path = env_text(variable);
  if (readable_file(path)) SetConfigFile(path, w_.config);
}

void VXCImportPanel::OutputTypeChanged(CATCommand*, CATNotification*, CATCommandClientData) {
  SetImportOutputName(w_.output->GetText().utf8());
  LoadDefaultConfig();
}

void VXCImportPanel::InputTypeChanged(CATCommand*, CATNotification*, CATCommandClientData) {}

void VXCImportPanel::ReloadConfigView(CATCommand*, CATNotification*, CATCommandClientData) {
  load_config_view(w_.config_view, w_.config->GetText().utf8());
}

void VXCImportPanel::SetConfigFile(const std::string& path, CATDlgEditor* field) {
  // Outside the script route a configuration goes by its file name,
  // whatever its extension.
  set_config_file(w_.config_view, field, path, [](const std::string&) { return true; });
}

void VXCImportPanel::OpenFileChooser(CATCommand*, CATNotification*, CATCommandClientData data) {
  if (chooser_) return;
  auto* field = static_cast<CATDlgEditor*>(data);
  Chooser_filters filters;
  std::string folder;
  if (field == w_.input) {
    const std::string pattern = std::string("*.").append(GetInputExtension());
    filters = {{std::string(" File (").append(pattern).append(")"), pattern}, {" File (*.*)", "*.*"}};
  } else if (field == w_.output) {
    filters = {{" CATPart", "*.CATPart"}, {" CATProduct", "*.CATProduct"}, {" CATShape", "*.CATShape"}, {" cgr", "*.cgr"}};
  } else if (field == w_.progress) {
    filters = {{" File (*.log)", "*.log"}};
  } else {
    filters = configuration_filters();
    if (!is_set("VX_CATIA5_TRANS_DIRECT")) folder = installation_folder("configure");
  }
  chooser_ = open_chooser(this, field == w_.output || field == w_.progress, filters, field->GetText().utf8(), folder);
  AddAnalyseNotificationCB(chooser_, chooser_->GetDiaOKNotification(),
                           static_cast<CATCommandMethod>(&VXCImportPanel::FileChooserOK), field);
  AddAnalyseNotificationCB(chooser_, chooser_->GetDiaCANCELNotification(),
                           static_cast<CATCommandMethod>(&VXCImportPanel::FileChooserCancel), nullptr);
}

void VXCImportPanel::FileChooserOK(CATCommand*, CATNotification*, CATCommandClientData data) {
  auto* field = static_cast<CATDlgEditor*>(data);
  CATUnicodeString chosen;
  chooser_->GetSelection(chosen);
  const std::string selection = chosen.utf8();
  if (field == w_.input) {
    w_.input->SetText(selection.c_str());
    // The output lies beside the input.
    SetImportOutputName(selection);
  } else if (field == w_.output) {
    const std::string extension = std::string(".").append(GetOutputType());
    std::string output = selection;
    if (output.find(extension) == std::string::npos && output.find(".CATProduct") == std::string::npos)
      output += extension;
    w_.output->SetText(output.c_str());
    std::string progress = output;
    const std::size_t at = progress.find(extension);
    if (at == std::string::npos)
      progress += ".log";
    else
      progress.replace(at, extension.size(), ".log");
    w_.progress->SetText(progress.c_str());
  } else if (field == w_.progress) {
    w_.progress->SetText(selection.c_str());
  } else {
    SetConfigFile(selection, field);
  }
  FileChooserCancel(nullptr, nullptr, nullptr);
}

void VXCImportPanel::FileChooserCancel(CATCommand*, CATNotification*, CATCommandClientData) {
  if (chooser_) chooser_->RequestDelayedDestruction();
  chooser_ = nullptr;
}

void VXCImportPanel::ShowMessage(const std::string& text) {
  show_message(text, CATDlgNfyError, GetInputType() + "Import");
}

int VXCImportPanel::AskOverwrite(const std::string& file) { return ask_overwrite(w_.question, file, "Import File Overwrite"); }
