#pragma once
// What the Export and Import commands' panels and commands are both made
// of: the OK and Cancel graph, the grid places, the file names read from
// the fields, the types listed by their scripts, the choosers, the
// configuration view, the message boxes and the overwrite question, the
// checks before a run.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "catia5/commands/installation.h"
#include "platform/caa/dialogs/caa_dlg.h"

// The agents of a command's OK and Cancel; the command owns them.
struct Ok_cancel_agents {
  CATDialogAgent* ok = nullptr;
  CATDialogAgent* cancel = nullptr;
};
// The graph both commands build: the OK agent ("OK Agent") valued by the
// panel's OK, the Cancel agent ("Cancel Agent") by its Cancel and by
// closing its window, both in the state " Select Input File Name "; OK
// ends the command through `run` when `check` holds, Cancel through
// `cancel`.
Ok_cancel_agents build_ok_cancel_graph(CATStateCommand& command, CATDlgDialog* panel, CATStateCondition* check,
                                       CATDiaAction* run, CATDiaAction* cancel);
// The condition of OK for an output file: true when none is readable
// there; else the question's answer: Yes deletes the file (true), No arms
// OK again (false), another answer leaves it (true).
// `ask` (file) puts the question.
template <typename Ask>
bool confirm_overwrite(const std::string& file, Ask ask, CATDialogAgent* ok) {
  if (!readable_file(file)) return true;
  switch (ask(file)) {
    case CATDlgNfyAnswerYes:
      std::remove(file.c_str());
      return true;
    case CATDlgNfyAnswerNo:
      ok->InitializeAcquisition();
      return false;
    default:
      return true;
  }
}

// The widget placed in its grid cell, filling it.
template <typename W>
W* place(W* widget, int row, int column) {
  widget->SetGridConstraints(row, column, 1, 1, CATGRID_4SIDES);
  return widget;
}

// The widgets both panels are built of, in their order: the overwrite
// question, the title, the tabs, the main page's frame with its input,
// output and progress rows, and the configuration page (its name field,
// chooser, options label and the file's view).
struct Command_panel_widgets {
  CATDlgNotify* question = nullptr;
  CATDlgLabel* title_label = nullptr;
  CATDlgTabContainer* tabs = nullptr;
  CATDlgTabPage* main_page = nullptr;
  CATDlgFrame* main_frame = nullptr;
  CATDlgLabel* input_label = nullptr;
  CATDlgEditor* input = nullptr;
  CATDlgPushButton* input_browse = nullptr;
  CATDlgLabel* output_label = nullptr;
  CATDlgEditor* output = nullptr;
  CATDlgPushButton* output_browse = nullptr;
  CATDlgLabel* progress_label = nullptr;
  CATDlgEditor* progress = nullptr;
  CATDlgPushButton* progress_browse = nullptr;
  CATDlgTabPage* config_page = nullptr;
  CATDlgFrame* config_frame = nullptr;
  CATDlgLabel* config_label = nullptr;
  CATDlgEditor* config = nullptr;
  CATDlgPushButton* config_browse = nullptr;
  CATDlgEditor* config_view = nullptr;
  CATDlgLabel* options_label = nullptr;
};
// The question, title, tabs and main frame of the panel, with the input's
// label and field at rows 2 and 3, the output's label at `output_row`,
// its field below, then the progress's label and field.
void build_file_rows(CATDlgDialog* panel, int output_row, Command_panel_widgets& w);
// The configuration page: its label, the name field and its chooser, the
// options label (`options_name`) and the file's view.
void build_config_page(Command_panel_widgets& w, const char* options_name);

// The four names of a run: input, output and progress as the paths their
// fields' texts stand for, the configuration as typed.
struct Command_file_names {
  std::string input, output, progress, configuration;
};
Command_file_names read_file_names(const CATDlgEditor* input, const CATDlgEditor* output,
                                   const CATDlgEditor* progress, const CATDlgEditor* configuration);

// Under VX_CATIA5_TRANS_NO_BROWSE the input, output and progress
// choosers' buttons are disabled (the configuration's stays).
void apply_no_browse(CATDlgPushButton* input, CATDlgPushButton* output, CATDlgPushButton* progress);
// The progress field gets the output's progress name when it is empty and
// the output is not: a progress name once present is kept.
void set_progress_from_output(CATDlgEditor* progress, const std::string& output);

// Inserts the type at the head of the list when its script can be read
// (under VX_DEBUG "VX_INST <root>" and "script_name <script>" are printed
// first): whether it was listed.
bool list_type(CATDlgCombo* types, const std::string& type, const std::string& script);
// The combo's field text: the line selected, else its first line.
std::string combo_text(const CATDlgCombo* combo);

// A file chooser of the panel (a save chooser when `save`) with its
// filters (label, pattern), the file name of the field's text and its
// folder, or `folder` when given; shown.
using Chooser_filters = std::vector<std::pair<std::string, std::string>>;
CATDlgFile* open_chooser(CATDialog* panel, bool save, const Chooser_filters& filters, const std::string& text,
                         const std::string& folder = {});
// The folder of the installation's configurations ("configure", or
// "recipe"): empty without VX_INST.
std::string installation_folder(const char* name);
// The filters of the configuration chooser (other than Creo View's).
Chooser_filters configuration_filters();

// Fills the view with the configuration file's lines (an XML file split
// after every '>'); empty when it does not open.
void load_config_view(CATDlgEditor* view, const std::string& path);
// Loads the view and puts the name into the field, cut to its file name
// outside VX_CATIA5_TRANS_DIRECT when `cut` says so for its extension.
void set_config_file(CATDlgEditor* view, CATDlgEditor* field, const std::string& path,
                     bool (*cut)(const std::string& extension));

// A message box under the main window with the style (and OK, modal),
// shown blocking with the title; the answer.
int show_message(const std::string& text, CATDlgStyle style, const std::string& title);
// The overwrite question "<file> exists\nOverwrite file ?" with the title;
// the answer (Yes 3, No 4).
int ask_overwrite(CATDlgNotify* question, const std::string& file, const char* title);

// The checks of the installation before a script runs: VX_INST set, the
// script there.  The message of the first that fails, or "".
std::string installation_check(const std::string& script);
// "<input> does not exist for <command>. Ensure document saved." when the
// input cannot be read, or "".
std::string input_check(const std::string& input, const char* command);
