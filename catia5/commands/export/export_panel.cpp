// The export panel's widgets and its naming of the output and progress.
#include "catia5/commands/export/export_panel.h"


#include <cstdio>
#include <cstring>

#include "catia5/commands/command_line.h"
#include "catia5/commands/export/export_naming.h"
#include "catia5/commands/panel_parts.h"
#include "platform/caa/core/caa_system.h"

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
  build_file_rows(this, 5, w_);
  types_ = place(new CATDlgCombo(w_.main_frame, "Combo104", CATDlgCmbDropDown), 1, 0);
  type_label_ = place(new CATDlgLabel(w_.main_frame, "Label105"), 0, 0);
  structure_read_ = place(new CATDlgCheckButton(w_.main_frame, "CheckStructRead"), 9, 0);
  sanitise_ = place(new CATDlgCheckButton(w_.main_frame, "Sanatize"), 4, 0);
  build_config_page(w_, "Label106");
  recipe_editor_ = place(new CATDlgPushButton(w_.config_frame, "RecipeEditor"), 4, 0);
  recipe_editor_->SetVisibility(CATDlgHide);
  SetGridColumnResizable(0);
  SetGridRowResizable(1);

  apply_no_browse(w_.input_browse, w_.output_browse, w_.progress_browse);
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
  for (auto [button, field] : {std::pair{w_.input_browse, w_.input}, std::pair{w_.output_browse, w_.output},
                               std::pair{w_.progress_browse, w_.progress}, std::pair{w_.config_browse, w_.config}})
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
  return read_file_names(w_.input, w_.output, w_.progress, w_.config);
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
  w_.input->SetText(path.c_str());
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
  w_.output->SetText(name.c_str());
  SetProgressFromOutput(name);
}

void VXCExportPanel::SetProgressFromOutput(const std::string& name) { set_progress_from_output(w_.progress, name); }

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
  if (readable_file(path)) SetConfigFile(path, w_.config);
}

void VXCExportPanel::ExportTypeChanged(CATCommand*, CATNotification*, CATCommandClientData) {
  const std::string type = GetExportType();
  const bool creo = type == "Creo View";
  w_.config_page->SetTitle(creo ? "Recipe File" : "Configure");
  w_.config_label->SetTitle(creo ? "Recipe File File Name" : "Configure File Name");
  w_.options_label->SetTitle(creo ? "Recipe File Options" : "Configure Options");
  recipe_editor_->SetVisibility(creo ? CATDlgShow : CATDlgHide);
  sanitise_->SetSensitivity(SanitiseEnabledFor(type) ? CATDlgEnable : CATDlgDisable);
  if (!w_.input->GetText().IsNull()) SetOutputFromInput(w_.input->GetText().utf8());
  if (w_.config->GetText().IsNull()) LoadDefaultConfig(type);
}

void VXCExportPanel::SanitizeChanged(CATCommand*, CATNotification*, CATCommandClientData) {
  SetOutputFromInput(w_.input->GetText().utf8());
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
  if (field == w_.input) {
    type_filter();
    filters.insert(filters.end(), {{" CATPart", "*.CATPart"},
                                   {" CATProduct", "*.CATProduct"},
                                   {" CATShape", "*.CATShape"},
                                   {" cgr", "*.cgr"}});
  } else if (field == w_.output) {
    type_filter();
  } else if (field == w_.progress) {
    filters.push_back({" File (*.log)", "*.log"});
  } else if (creo) {
    filters.insert(filters.end(), {{" File (*.rcp)", "*.rcp"}, {" File (*.*)", "*.*"}});
  } else {
    filters = configuration_filters();
  }
  std::string folder;
  if (field == w_.config && !is_set("VX_CATIA5_TRANS_DIRECT")) folder = installation_folder(creo ? "recipe" : "configure");
  chooser_ = open_chooser(this, field == w_.output || field == w_.progress, filters, field->GetText().utf8(), folder);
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
  if (field == w_.input) {
    SetInputFile(selection);
  } else if (field == w_.output) {
    w_.output->SetText(selection.c_str());
    const std::string extension = GetOutputExtension();
    const std::size_t at = extension.empty() ? std::string::npos : selection.find(extension);
    std::string progress = selection;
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

void VXCExportPanel::FileChooserCancel(CATCommand*, CATNotification*, CATCommandClientData) {
  if (chooser_) chooser_->RequestDelayedDestruction();
  chooser_ = nullptr;
}

void VXCExportPanel::SetConfigFile(const std::string& path, CATDlgEditor* field) {
  // Outside the script route an XML configuration goes by its file name.
  set_config_file(w_.config_view, field, path,
                  [](const std::string& extension) { return extension == ".xml" || extension == ".XML"; });
}

void VXCExportPanel::LoadConfigView(const std::string& path) { load_config_view(w_.config_view, path); }

void VXCExportPanel::RunRecipeEditor(CATCommand*, CATNotification*, CATCommandClientData) {
  const std::string root = env_text("VX_INST");
  if (root.empty()) return;
  std::string line;
  StartCommand(line, installation_path(root, "bin", "rxedit"));
  AppendArgument(line, w_.config->GetText().utf8());
  if (RunCommand(line) == 0 && !w_.config->GetText().IsNull()) LoadConfigView(w_.config->GetText().utf8());
}

void VXCExportPanel::ShowMessage(const std::string& text, CATDlgStyle style) {
  show_message(text, style, GetExportType() + "Export");
}

int VXCExportPanel::AskOverwrite(const std::string& file) { return ask_overwrite(w_.question, file, "Export File Overwrite"); }
