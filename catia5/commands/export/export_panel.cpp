// The export panel's widgets and its naming of the output and progress.
#include "catia5/commands/export/export_panel.h"


#include <cstdio>
#include <cstring>

#include "catia5/commands/command_line.h"
#include "catia5/commands/export/export_naming.h"
#include "catia5/commands/panel_parts.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/dialogs/caa_frame.h"

namespace {

bool is_set(const char* name) { return CATGetEnv(name) != nullptr; }

// Whether the installation's tess configuration asks for names sanitised
// without the user.
bool auto_name_sanitize() {
  const std::string root = env_text("VX_INST");
  if (root.empty()) return false;
  std::FILE* file = std::fopen(installation_path(root, "etc", "tessCATIA5.config").c_str(), "r");
  if (!file) return false;
  bool found = false;
  for (std::string line; !found && read_piece(file, &line);)
    found = line.find("autoNameSanitize") != std::string::npos && line.find("true") != std::string::npos;
  std::fclose(file);
  return found;
}

}  // namespace

VXCExportPanel::VXCExportPanel(CATDialog* parent)
    : CATDlgDialog(parent, "VXCExportPanel", CATDlgGridLayout | CATDlgWndBtnOKCancel) {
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
  output_label_ = place(new CATDlgLabel(main_frame_, "Label077"), 5, 0);
  output_ = place(new CATDlgEditor(main_frame_, "OutputFileName"), 6, 0);
  output_browse_ = place(new CATDlgPushButton(main_frame_, "PushButtonOFS"), 6, 1);
  progress_label_ = place(new CATDlgLabel(main_frame_, "Label084"), 7, 0);
  progress_ = place(new CATDlgEditor(main_frame_, "ProgressFileName"), 8, 0);
  progress_browse_ = place(new CATDlgPushButton(main_frame_, "PushButtonPFS"), 8, 1);
  types_ = place(new CATDlgCombo(main_frame_, "Combo104", CATDlgCmbDropDown), 1, 0);
  type_label_ = place(new CATDlgLabel(main_frame_, "Label105"), 0, 0);
  structure_read_ = place(new CATDlgCheckButton(main_frame_, "CheckStructRead"), 9, 0);
  sanitise_ = place(new CATDlgCheckButton(main_frame_, "Sanatize"), 4, 0);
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
  options_label_ = place(new CATDlgLabel(config_frame_, "Label106"), 2, 0);
  recipe_editor_ = place(new CATDlgPushButton(config_frame_, "RecipeEditor"), 4, 0);
  recipe_editor_->SetVisibility(CATDlgHide);
  SetGridColumnResizable(0);
  SetGridRowResizable(1);

  apply_no_browse(input_browse_, output_browse_, progress_browse_);
  sanitise_->SetSensitivity(CATDlgDisable);
  sanitise_->SetState(auto_name_sanitize() ? CATDlgCheck : CATDlgUncheck);

  std::vector<Legs_line> legs;
  if (legs_file_types("VXC_CATIA5_EXPORT_LEGS", &legs)) {
    // A line without a tab lists its text as a type without extension.
    for (const Legs_line& line : legs) AddExportType(line.type, line.rest);
  } else {
    AddExportType("Creo View", "");
    AddExportType("JT", ".jt");
    if (is_set("VX_CATIA5_TRANS_GCV")) AddExportType("gcv", ".gcv");
    for (const std::string& nx : default_nx_types()) AddExportType(nx, ".prt");
  }

  AddAnalyseNotificationCB(types_, types_->GetComboSelectNotification(),
                           static_cast<CATCommandMethod>(&VXCExportPanel::ExportTypeChanged), nullptr);
  for (auto [button, field] : {std::pair{input_browse_, input_}, std::pair{output_browse_, output_},
                               std::pair{progress_browse_, progress_}, std::pair{config_browse_, config_}})
    AddAnalyseNotificationCB(button, button->GetPushBActivateNotification(),
                             static_cast<CATCommandMethod>(&VXCExportPanel::OpenFileChooser), field);
  AddAnalyseNotificationCB(recipe_editor_, recipe_editor_->GetPushBActivateNotification(),
                           static_cast<CATCommandMethod>(&VXCExportPanel::RunRecipeEditor), nullptr);
  AddAnalyseNotificationCB(sanitise_, sanitise_->GetChkBModifyNotification(),
                           static_cast<CATCommandMethod>(&VXCExportPanel::SanitizeChanged), nullptr);

  const std::string type = GetExportType();
  sanitise_->SetSensitivity(type == "JT" || is_nx_type(type) ? CATDlgEnable : CATDlgDisable);
  LoadDefaultConfig(type);
}

std::string VXCExportPanel::GetExportType() const { return combo_text(types_); }

VXCExportPanel::File_names VXCExportPanel::GetFileNames() const {
  return read_file_names(input_, output_, progress_, config_);
}

std::string VXCExportPanel::GetOutputExtension() {
  if (pending_) {
    pending_ = false;
    std::printf("Get Extension %s\n", pending_extension_.c_str());
    return pending_extension_;
  }
  const std::string type = GetExportType();
  const std::string extension = type_extension(type);
  std::printf("export_type %s\nget extension %s\n", type.c_str(), extension.c_str());
  return extension;
}

void VXCExportPanel::AddExportType(const std::string& type, const std::string& extension) {
  if (env_text("VX_INST").empty()) return;
  // Listed from the folder the script is run from; a type holding a folder
  // separator names none and is not listed.
  const std::string script = installation_script(type_script_name(type));
  if (script.empty() || !list_type(types_, type, script)) return;
  types_->SetSelect(0);
  SetPendingExtension(extension);
}

void VXCExportPanel::SetPendingExtension(const std::string& extension) {
  pending_extension_ = extension;
  pending_ = true;
  sanitise_->SetSensitivity(extension == ".jt" || extension == ".prt" ? CATDlgEnable : CATDlgDisable);
}

void VXCExportPanel::SetInputFile(const std::string& path) {
  if (path.empty()) return;
  input_->SetText(path.c_str());
  SetOutputFromInput(path);
  const std::size_t product = path.rfind(".CATProduct");
  if (product != std::string::npos && product > 0) {
    structure_read_->SetState(CATDlgCheck);
    structure_read_->SetSensitivity(CATDlgEnable);
  } else {
    structure_read_->SetSensitivity(CATDlgDisable);
  }
}

void VXCExportPanel::SetOutputFromInput(const std::string& path) {
  if (path.empty()) return;
  const std::string extension = GetOutputExtension();
  const std::string type = GetExportType();
  const bool checked = sanitise_->GetState() == CATDlgCheck;
  const bool sanitise = checked && (type == "Creo View" || type == "JT" || is_nx_type(type));
  std::printf("Output Filename %s\n", path.c_str());
  const std::string name = apply_output_directory(output_from_input(path, extension, type, sanitise));
  std::printf("New Output Filename %s\n", name.c_str());
  std::fflush(stdout);
  output_->SetText(name.c_str());
  SetProgressFromOutput(name);
}

void VXCExportPanel::SetProgressFromOutput(const std::string& name) { set_progress_from_output(progress_, name); }

bool VXCExportPanel::IsStructureReadOff() const {
  return structure_read_->GetSensitivity() == CATDlgEnable && structure_read_->GetState() == CATDlgUncheck;
}

bool VXCExportPanel::SanitiseEnabledFor(const std::string& type) const {
  return type == "Creo View" || type == "JT" || is_nx_type(type);
}

void VXCExportPanel::LoadDefaultConfig(const std::string& type) {
  const char* variable = type == "JT"          ? "VX_CATIA5_EXPORT_JT_DEFAULT_CONFIG_FILE"
                         : is_nx_type(type)    ? "VX_CATIA5_EXPORT_NX_DEFAULT_CONFIG_FILE"
                         : type == "Creo View" ? "VX_CATIA5_EXPORT_CV_DEFAULT_CONFIG_FILE"
                                               : nullptr;
  if (!variable) return;
  const std::string path = env_text(variable);
  if (readable_file(path)) SetConfigFile(path, config_);
}

void VXCExportPanel::ExportTypeChanged(CATCommand*, CATNotification*, CATCommandClientData) {
  const std::string type = GetExportType();
  const bool creo = type == "Creo View";
  config_page_->SetTitle(creo ? "Recipe File" : "Configure");
  config_label_->SetTitle(creo ? "Recipe File File Name" : "Configure File Name");
  options_label_->SetTitle(creo ? "Recipe File Options" : "Configure Options");
  recipe_editor_->SetVisibility(creo ? CATDlgShow : CATDlgHide);
  sanitise_->SetSensitivity(SanitiseEnabledFor(type) ? CATDlgEnable : CATDlgDisable);
  if (!input_->GetText().IsNull()) SetOutputFromInput(input_->GetText().utf8());
  if (config_->GetText().IsNull()) LoadDefaultConfig(type);
}

void VXCExportPanel::SanitizeChanged(CATCommand*, CATNotification*, CATCommandClientData) {
  SetOutputFromInput(input_->GetText().utf8());
}

void VXCExportPanel::OpenFileChooser(CATCommand*, CATNotification*, CATCommandClientData data) {
  if (chooser_) return;
  auto* field = static_cast<CATDlgEditor*>(data);
  const bool creo = GetExportType() == "Creo View";
  Chooser_filters filters;
  auto type_filter = [&] {
    std::string pattern("*");
    pattern.append(GetOutputExtension());
    std::string label(" File (");
    label.append(pattern).append(")");
    filters.emplace_back(label, pattern);
  };
  if (field == input_) {
    type_filter();
    filters.insert(filters.end(), {{" CATPart", "*.CATPart"},
                                   {" CATProduct", "*.CATProduct"},
                                   {" CATShape", "*.CATShape"},
                                   {" cgr", "*.cgr"}});
  } else if (field == output_) {
    type_filter();
  } else if (field == progress_) {
    filters.push_back({" File (*.log)", "*.log"});
  } else if (creo) {
    filters.insert(filters.end(), {{" File (*.rcp)", "*.rcp"}, {" File (*.*)", "*.*"}});
  } else {
    filters = configuration_filters();
  }
  std::string folder;
  if (field == config_ && !is_set("VX_CATIA5_TRANS_DIRECT")) folder = installation_folder(creo ? "recipe" : "configure");
  chooser_ = open_chooser(this, field == output_ || field == progress_, filters, field->GetText().utf8(), folder);
  AddAnalyseNotificationCB(chooser_, chooser_->GetDiaOKNotification(),
                           static_cast<CATCommandMethod>(&VXCExportPanel::FileChooserOK), field);
  AddAnalyseNotificationCB(chooser_, chooser_->GetDiaCANCELNotification(),
                           static_cast<CATCommandMethod>(&VXCExportPanel::FileChooserCancel), nullptr);
}

void VXCExportPanel::FileChooserOK(CATCommand*, CATNotification*, CATCommandClientData data) {
  auto* field = static_cast<CATDlgEditor*>(data);
  CATUnicodeString chosen;
  chooser_->GetSelection(chosen);
  const std::string selection = chosen.utf8();
  if (field == input_) {
    SetInputFile(selection);
  } else if (field == output_) {
    output_->SetText(selection.c_str());
    const std::string extension = GetOutputExtension();
    const std::size_t at = extension.empty() ? std::string::npos : selection.find(extension);
    std::string progress = selection;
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

void VXCExportPanel::FileChooserCancel(CATCommand*, CATNotification*, CATCommandClientData) {
  if (chooser_) chooser_->RequestDelayedDestruction();
  chooser_ = nullptr;
}

void VXCExportPanel::SetConfigFile(const std::string& path, CATDlgEditor* field) {
  // Outside the script route an XML configuration goes by its file name.
  set_config_file(config_view_, field, path,
                  [](const std::string& extension) { return extension == ".xml" || extension == ".XML"; });
}

void VXCExportPanel::LoadConfigView(const std::string& path) { load_config_view(config_view_, path); }

void VXCExportPanel::RunRecipeEditor(CATCommand*, CATNotification*, CATCommandClientData) {
  const std::string root = env_text("VX_INST");
  if (root.empty()) return;
  std::string line;
  StartCommand(line, installation_path(root, "bin", "rxedit"));
  AppendArgument(line, config_->GetText().utf8());
  if (RunCommand(line) == 0 && !config_->GetText().IsNull()) LoadConfigView(config_->GetText().utf8());
}

void VXCExportPanel::ShowMessage(const std::string& text, CATDlgStyle style) {
  show_message(text, style, GetExportType() + "Export");
}

int VXCExportPanel::AskOverwrite(const std::string& file) { return ask_overwrite(question_, file, "Export File Overwrite"); }
