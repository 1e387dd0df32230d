#include "catia5/commands/panel_parts.h"

#include <cstdio>

#include "catia5/commands/installation.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/dialogs/caa_frame.h"

namespace {

// The path a field's text stands for: its real path when a file stands
// there, else its absolute form (an output not written yet has no real
// path).
std::string field_path(const CATDlgEditor* field) {
  const CATUnicodeString text = field->GetText();
  if (text.IsNull()) return "";
  CATUnicodeString path;
  if (CATGetRealPath(text, path) == S_OK) return path.utf8();
  if (CATGetPrintablePath(text, path) == S_OK) return path.utf8();
  return text.utf8();
}

}  // namespace

Ok_cancel_agents build_ok_cancel_graph(CATStateCommand& command, CATDlgDialog* panel, CATStateCondition* check,
                                       CATDiaAction* run, CATDiaAction* cancel) {
  Ok_cancel_agents agents;
  agents.ok = new CATDialogAgent("OK Agent");
  agents.ok->AcceptOnNotify(panel, panel->GetDiaOKNotification());
  agents.cancel = new CATDialogAgent("Cancel Agent");
  agents.cancel->AcceptOnNotify(panel, panel->GetDiaCANCELNotification());
  agents.cancel->AcceptOnNotify(panel, panel->GetWindCloseNotification());
  CATDialogState* state = command.GetInitialState(" Select Input File Name ");
  state->AddDialogAgent(agents.ok);
  state->AddDialogAgent(agents.cancel);
  command.AddTransition(state, nullptr, command.AndCondition(command.IsOutputSetCondition(agents.ok), check), run);
  command.AddTransition(state, nullptr, command.IsOutputSetCondition(agents.cancel), cancel);
  return agents;
}

void build_file_rows(CATDlgDialog* panel, int output_row, Command_panel_widgets& w) {
  CATDialog* main_window = CATApplicationFrame::GetFrame()->GetMainWindow();
  w.question = new CATDlgNotify(main_window, "File", CATDlgNfyError | CATDlgNfyYesNo);
  w.title_label = place(new CATDlgLabel(panel, "Label032"), 0, 0);
  w.tabs = place(new CATDlgTabContainer(panel, "TabContainer046"), 1, 0);
  w.main_page = new CATDlgTabPage(w.tabs, "TabPage047");
  w.main_page->SetGridColumnResizable(0);
  w.main_frame = place(new CATDlgFrame(w.main_page, "Frame048", 0x80001), 0, 0);
  w.main_frame->SetGridColumnResizable(0);
  w.input_label = place(new CATDlgLabel(w.main_frame, "Label049"), 2, 0);
  w.input = place(new CATDlgEditor(w.main_frame, "InputFileName"), 3, 0);
  w.input_browse = place(new CATDlgPushButton(w.main_frame, "PushButtonIFS"), 3, 1);
  w.output_label = place(new CATDlgLabel(w.main_frame, "Label077"), output_row, 0);
  w.output = place(new CATDlgEditor(w.main_frame, "OutputFileName"), output_row + 1, 0);
  w.output_browse = place(new CATDlgPushButton(w.main_frame, "PushButtonOFS"), output_row + 1, 1);
  w.progress_label = place(new CATDlgLabel(w.main_frame, "Label084"), output_row + 2, 0);
  w.progress = place(new CATDlgEditor(w.main_frame, "ProgressFileName"), output_row + 3, 0);
  w.progress_browse = place(new CATDlgPushButton(w.main_frame, "PushButtonPFS"), output_row + 3, 1);
}

void build_config_page(Command_panel_widgets& w, const char* options_name) {
  w.config_page = new CATDlgTabPage(w.tabs, "TabPage090");
  w.config_page->SetGridColumnResizable(0);
  w.config_page->SetGridRowResizable(0);
  w.config_frame = place(new CATDlgFrame(w.config_page, "Frame091", 0x80001), 0, 0);
  w.config_frame->SetGridColumnResizable(0);
  w.config_frame->SetGridRowResizable(3);
  w.config_label = place(new CATDlgLabel(w.config_frame, "Label093"), 0, 0);
  w.config = place(new CATDlgEditor(w.config_frame, "ConfigFileName"), 1, 0);
  w.config_browse = place(new CATDlgPushButton(w.config_frame, "PushButtonCFS"), 1, 1);
  w.config_view = place(new CATDlgEditor(w.config_frame, "Editor098", 0x4080000), 3, 0);
  w.options_label = place(new CATDlgLabel(w.config_frame, options_name), 2, 0);
}

Command_file_names read_file_names(const CATDlgEditor* input, const CATDlgEditor* output,
                                   const CATDlgEditor* progress, const CATDlgEditor* configuration) {
  return {field_path(input), field_path(output), field_path(progress), configuration->GetText().utf8()};
}

void apply_no_browse(CATDlgPushButton* input, CATDlgPushButton* output, CATDlgPushButton* progress) {
  if (!CATGetEnv("VX_CATIA5_TRANS_NO_BROWSE")) return;
  for (CATDlgPushButton* button : {input, output, progress}) button->SetSensitivity(CATDlgDisable);
}

void set_progress_from_output(CATDlgEditor* progress, const std::string& output) {
  if (!progress->GetText().IsNull() || output.empty()) return;
  progress->SetText(progress_from_output(output).c_str());
}

bool list_type(CATDlgCombo* types, const std::string& type, const std::string& script) {
  if (CATGetEnv("VX_DEBUG")) std::printf("VX_INST %s\nscript_name %s\n", env_text("VX_INST").c_str(), script.c_str());
  if (!readable_file(script)) return false;
  types->SetLine(type.c_str(), 0, CATDlgDataAdd);
  return true;
}

std::string combo_text(const CATDlgCombo* combo) {
  CATUnicodeString line;
  if (!combo->GetLine(line, combo->GetSelect())) combo->GetLine(line, 0);
  return line.utf8();
}

CATDlgFile* open_chooser(CATDialog* panel, bool save, const Chooser_filters& filters, const std::string& text,
                         const std::string& folder) {
  auto* chooser = new CATDlgFile(panel, "File", save ? CATDlgFileSave : CATDlgFileOpen);
  std::vector<CATUnicodeString> labels, patterns;
  for (const auto& [label, pattern] : filters) {
    labels.emplace_back(label.c_str());
    patterns.emplace_back(pattern.c_str());
  }
  chooser->SetFilterStrings(labels.data(), patterns.data(), static_cast<int>(filters.size()));
  const std::size_t sep = text.rfind(folder_separator()[0]);
  chooser->SetFileName(sep == std::string::npos ? text.c_str() : text.substr(sep + 1).c_str());
  const std::string where = !folder.empty() ? folder : sep == std::string::npos ? std::string() : text.substr(0, sep);
  if (!where.empty()) chooser->SetDirectory(where.c_str());
  chooser->SetVisibility(CATDlgShow);
  return chooser;
}

std::string installation_folder(const char* name) {
  const std::string root = env_text("VX_INST");
  if (root.empty()) return "";
  std::string folder = installation_path(root, name, "");
  folder.pop_back();
  return folder;
}

Chooser_filters configuration_filters() {
  Chooser_filters filters;
  if (!CATGetEnv("VX_CATIA5_TRANS_DIRECT")) filters.push_back({" File (*.xml)", "*.xml"});
  filters.insert(filters.end(), {{" File (*.txt)", "*.txt"}, {" File (*.config)", "*.config"}, {" File (*.*)", "*.*"}});
  return filters;
}

void load_config_view(CATDlgEditor* view, const std::string& path) {
  view->ClearLine();
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return;
  const bool xml = path.find(".xml") != std::string::npos;
  for (std::string piece; read_piece(file, &piece);) {
    if (!xml) {
      view->SetLine(piece.c_str());
      continue;
    }
    std::size_t from = 0;
    for (std::size_t close = piece.find('>'); close != std::string::npos; close = piece.find('>', from)) {
      view->SetLine(piece.substr(from, close + 1 - from).c_str());
      from = close + 1;
    }
    if (from < piece.size()) view->SetLine(piece.substr(from).c_str());
  }
  std::fclose(file);
}

void set_config_file(CATDlgEditor* view, CATDlgEditor* field, const std::string& path,
                     bool (*cut)(const std::string& extension)) {
  if (path.empty() || !field) return;
  load_config_view(view, path);
  std::string text = path;
  const std::size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  if (!CATGetEnv("VX_CATIA5_TRANS_DIRECT") && cut(extension)) {
    const std::size_t sep = path.rfind(folder_separator()[0]);
    if (sep != std::string::npos) text = path.substr(sep + 1);
  }
  field->SetText(text.c_str());
}

int show_message(const std::string& text, CATDlgStyle style, const std::string& title) {
  auto* box = new CATDlgNotify(CATApplicationFrame::GetFrame()->GetMainWindow(), "File", style | 0x100200);
  box->SetText(text.c_str());
  box->SetVisibility(CATDlgShow);
  const int answer = box->DisplayBlocked(text.c_str(), title.c_str());
  if (answer != 0) box->RequestDelayedDestruction();
  return answer;
}

int ask_overwrite(CATDlgNotify* question, const std::string& file, const char* title) {
  const std::string text = file + " exists\nOverwrite file ?";
  question->SetText(text.c_str());
  question->SetVisibility(CATDlgShow);
  return question->DisplayBlocked(text.c_str(), title);
}

std::string installation_check(const std::string& script) {
  if (env_text("VX_INST").empty()) return "Vantrel installation path VX_INST not set";
  if (!readable_file(script)) return script + " does not exist";
  return "";
}

std::string input_check(const std::string& input, const char* command) {
  if (readable_file(input)) return "";
  return input + " does not exist for " + command + ". Ensure document saved.";
}
