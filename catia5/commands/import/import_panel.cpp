// The import panel's widgets, its types and its naming of the output and
// progress.
#include "catia5/commands/import/import_panel.h"

#include "catia5/commands/import/import_naming.h"
#include "catia5/commands/installation.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/dialogs/caa_frame.h"

namespace {

bool is_set(const char* name) { return CATGetEnv(name) != nullptr; }

}  // namespace

VXCImportPanel::VXCImportPanel(CATDialog* parent)
    : CATDlgDialog(parent, "VXCImportPanel", CATDlgGridLayout | CATDlgWndBtnOKCancel) {
  CATDialog* main_window = CATApplicationFrame::GetFrame()->GetMainWindow();
  question_ = new CATDlgNotify(main_window, "File", CATDlgNfyError | CATDlgNfyYesNo);
  title_label_ = place(new CATDlgLabel(this, "Label032"), 0, 0);
  tabs_ = place(new CATDlgTabContainer(this, "TabContainer046"), 1, 0);
  main_page_ = new CATDlgTabPage(tabs_, "TabPage047");
  main_page_->SetGridColumnResizable(0);
  main_frame_ = place(new CATDlgFrame(main_page_, "Frame048", 0x80001), 0, 0);
  main_frame_->SetGridColumnResizable(0);
  input_label_ = place(new CATDlgLabel(main_frame_, "Label049"), 2, 0);
  input_ = place(new CATDlgEditor(main_frame_, "InputFileName"), 3, 0);
  input_browse_ = place(new CATDlgPushButton(main_frame_, "PushButtonIFS"), 3, 1);
  output_label_ = place(new CATDlgLabel(main_frame_, "Label077"), 6, 0);
  output_ = place(new CATDlgEditor(main_frame_, "OutputFileName"), 7, 0);
  output_browse_ = place(new CATDlgPushButton(main_frame_, "PushButtonOFS"), 7, 1);
  progress_label_ = place(new CATDlgLabel(main_frame_, "Label084"), 8, 0);
  progress_ = place(new CATDlgEditor(main_frame_, "ProgressFileName"), 9, 0);
  progress_browse_ = place(new CATDlgPushButton(main_frame_, "PushButtonPFS"), 9, 1);
  input_types_ = place(new CATDlgCombo(main_frame_, "Combo104", CATDlgCmbDropDown), 1, 0);
  input_type_label_ = place(new CATDlgLabel(main_frame_, "Label105"), 0, 0);
  output_type_label_ = place(new CATDlgLabel(main_frame_, "Label106"), 4, 0);
  output_types_ = place(new CATDlgCombo(main_frame_, "Combo107", CATDlgCmbDropDown), 5, 0);
  structure_write_ = place(new CATDlgCheckButton(main_frame_, "CheckStructWrite"), 10, 0);
  structure_write_->SetState(CATDlgCheck);
  config_page_ = new CATDlgTabPage(tabs_, "TabPage090");
  config_page_->SetGridColumnResizable(0);
  config_page_->SetGridRowResizable(0);
  config_frame_ = place(new CATDlgFrame(config_page_, "Frame091", 0x80001), 0, 0);
  config_frame_->SetGridColumnResizable(0);
  config_frame_->SetGridRowResizable(3);
  config_label_ = place(new CATDlgLabel(config_frame_, "Label093"), 0, 0);
  config_ = place(new CATDlgEditor(config_frame_, "ConfigFileName"), 1, 0);
  config_browse_ = place(new CATDlgPushButton(config_frame_, "PushButtonCFS"), 1, 1);
  config_view_ = place(new CATDlgEditor(config_frame_, "Editor098", 0x4080000), 3, 0);
  options_label_ = place(new CATDlgLabel(config_frame_, "Label108"), 2, 0);
  SetGridColumnResizable(0);
  SetGridRowResizable(1);

  apply_no_browse(input_browse_, output_browse_, progress_browse_);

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

  AddAnalyseNotificationCB(config_, config_->GetEditModifyNotification(),
                           static_cast<CATCommandMethod>(&VXCImportPanel::ReloadConfigView), nullptr);
  AddAnalyseNotificationCB(output_types_, output_types_->GetComboSelectNotification(),
                           static_cast<CATCommandMethod>(&VXCImportPanel::OutputTypeChanged), nullptr);
  AddAnalyseNotificationCB(input_types_, input_types_->GetComboSelectNotification(),
                           static_cast<CATCommandMethod>(&VXCImportPanel::InputTypeChanged), nullptr);
  for (auto [button, field] : {std::pair{input_browse_, input_}, std::pair{output_browse_, output_},
                               std::pair{progress_browse_, progress_}, std::pair{config_browse_, config_}})
    AddAnalyseNotificationCB(button, button->GetPushBActivateNotification(),
                             static_cast<CATCommandMethod>(&VXCImportPanel::OpenFileChooser), field);
  LoadDefaultConfig();
}

std::string VXCImportPanel::GetInputType() const { return combo_text(input_types_); }
std::string VXCImportPanel::GetOutputType() const { return combo_text(output_types_); }

VXCImportPanel::File_names VXCImportPanel::GetFileNames() const {
  return read_file_names(input_, output_, progress_, config_);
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
  output_->SetText(output.c_str());
  SetProgressFromOutput(output);
}

void VXCImportPanel::SetProgressFromOutput(const std::string& name) { set_progress_from_output(progress_, name); }

bool VXCImportPanel::IsStructureWriteOff() const {
  return structure_write_->GetSensitivity() == CATDlgEnable && structure_write_->GetState() == CATDlgUncheck;
}

void VXCImportPanel::LoadDefaultConfig() {
  if (!config_->GetText().IsNull()) return;
  const std::string type = GetInputType();
  const char* variable = type == "JT"         ? "VX_CATIA5_IMPORT_JT_DEFAULT_CONFIG_FILE"
                         : is_nx_type(type)   ? "VX_CATIA5_IMPORT_NX_DEFAULT_CONFIG_FILE"
                                              : nullptr;
  if (!variable) return;
  const std::string path = env_text(variable);
  if (readable_file(path)) SetConfigFile(path, config_);
}

void VXCImportPanel::OutputTypeChanged(CATCommand*, CATNotification*, CATCommandClientData) {
  SetImportOutputName(output_->GetText().utf8());
  LoadDefaultConfig();
}

void VXCImportPanel::InputTypeChanged(CATCommand*, CATNotification*, CATCommandClientData) {}

void VXCImportPanel::ReloadConfigView(CATCommand*, CATNotification*, CATCommandClientData) {
  load_config_view(config_view_, config_->GetText().utf8());
}

void VXCImportPanel::SetConfigFile(const std::string& path, CATDlgEditor* field) {
  // Outside the script route a configuration goes by its file name,
  // whatever its extension.
  set_config_file(config_view_, field, path, [](const std::string&) { return true; });
}

void VXCImportPanel::OpenFileChooser(CATCommand*, CATNotification*, CATCommandClientData data) {
  if (chooser_) return;
  auto* field = static_cast<CATDlgEditor*>(data);
  Chooser_filters filters;
  std::string folder;
  if (field == input_) {
    const std::string pattern = std::string("*.").append(GetInputExtension());
    filters = {{std::string(" File (").append(pattern).append(")"), pattern}, {" File (*.*)", "*.*"}};
  } else if (field == output_) {
    filters = {{" CATPart", "*.CATPart"}, {" CATProduct", "*.CATProduct"}, {" CATShape", "*.CATShape"}, {" cgr", "*.cgr"}};
  } else if (field == progress_) {
    filters = {{" File (*.log)", "*.log"}};
  } else {
    filters = configuration_filters();
    if (!is_set("VX_CATIA5_TRANS_DIRECT")) folder = installation_folder("configure");
  }
  chooser_ = open_chooser(this, field == output_ || field == progress_, filters, field->GetText().utf8(), folder);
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
  if (field == input_) {
    input_->SetText(selection.c_str());
    // The output lies beside the input.
    SetImportOutputName(selection);
  } else if (field == output_) {
    const std::string extension = std::string(".").append(GetOutputType());
    std::string output = selection;
    if (output.find(extension) == std::string::npos && output.find(".CATProduct") == std::string::npos)
      output += extension;
    output_->SetText(output.c_str());
    std::string progress = output;
    const std::size_t at = progress.find(extension);
    if (at == std::string::npos)
      progress += ".log";
    else
      progress.replace(at, extension.size(), ".log");
    progress_->SetText(progress.c_str());
  } else if (field == progress_) {
    progress_->SetText(selection.c_str());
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

int VXCImportPanel::AskOverwrite(const std::string& file) { return ask_overwrite(question_, file, "Import File Overwrite"); }
