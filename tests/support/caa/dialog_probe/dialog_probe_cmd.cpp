// The test module of the dialog engine: the command DialogProbeCmd, built
// as the interactive commands are.  Its panel holds the editor "Name", the
// combo "Kinds" (A, B and C each added at the head and selected, so it
// reads C, B, A), the check box "Flag" and the push button "Browse", which
// opens a file chooser whose selection becomes the name; Browse is
// insensitive while Flag is checked.  OK asks "Overwrite <Name> ?" (No
// re-arms the OK agent and keeps the panel); the actions write one line,
// "ok <name> <kind> <flag>" or "cancel", to the file DIALOG_PROBE_OUT
// names.  With the current document changed since its save, building the
// graph shows "<path> has been changed since last save." in an error box.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/caa/dialogs/caa_command.h"
#include "platform/caa/dialogs/caa_dlg.h"
#include "platform/caa/dialogs/caa_frame.h"
#include "platform/caa/documents/caa_document.h"

namespace {

void write_out(const std::string& line) {
  const char* path = std::getenv("DIALOG_PROBE_OUT");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

class DialogProbePanel : public CATDlgDialog {
 public:
  explicit DialogProbePanel(CATDialog* parent)
      : CATDlgDialog(parent, "DialogProbePanel", CATDlgGridLayout | CATDlgWndBtnOKCancel) {
    frame_ = new CATDlgFrame(this, "Frame", 0x80001);
    frame_->SetGridConstraints(0, 0, 1, 1, CATGRID_4SIDES);
    label_ = new CATDlgLabel(frame_, "NameLabel");
    label_->SetGridConstraints(0, 0, 1, 1, CATGRID_4SIDES);
    name_ = new CATDlgEditor(frame_, "Name");
    name_->SetGridConstraints(1, 0, 1, 1, CATGRID_4SIDES);
    browse_ = new CATDlgPushButton(frame_, "Browse");
    browse_->SetGridConstraints(1, 1, 1, 1, CATGRID_4SIDES);
    kinds_ = new CATDlgCombo(frame_, "Kinds", CATDlgCmbDropDown);
    kinds_->SetGridConstraints(2, 0, 1, 1, CATGRID_4SIDES);
    for (const char* kind : {"A", "B", "C"}) {
      kinds_->SetLine(kind, 0, CATDlgDataAdd);
      kinds_->SetSelect(0);
    }
    flag_ = new CATDlgCheckButton(frame_, "Flag");
    flag_->SetGridConstraints(3, 0, 1, 1, CATGRID_4SIDES);
    view_ = new CATDlgEditor(frame_, "View", CATDlgEdtMultiline | CATDlgEdtReadOnly);
    view_->SetGridConstraints(4, 0, 1, 1, CATGRID_4SIDES);
    view_->SetLine("first");
    view_->SetLine("second");
    AddAnalyseNotificationCB(browse_, browse_->GetPushBActivateNotification(),
                             static_cast<CATCommandMethod>(&DialogProbePanel::OpenChooser), nullptr);
    AddAnalyseNotificationCB(flag_, flag_->GetChkBModifyNotification(),
                             static_cast<CATCommandMethod>(&DialogProbePanel::FlagChanged), nullptr);
    question_ = new CATDlgNotify(parent, "File", CATDlgNfyError | CATDlgNfyYesNo);
  }

  const char* GetResourceName(int index) const override { return index == 0 ? "DialogProbePanel" : nullptr; }

  std::string Name() const { return name_->GetText().utf8(); }
  std::string Kind() const {
    CATUnicodeString line;
    kinds_->GetLine(line, kinds_->GetSelect());
    return line.utf8();
  }
  int Flag() const { return flag_->GetState() == CATDlgCheck ? 1 : 0; }
  int AskOverwrite(const std::string& name) {
    const CATUnicodeString text(("Overwrite " + name + " ?").c_str());
    question_->SetText(text);
    question_->SetVisibility(CATDlgShow);
    return question_->DisplayBlocked(text, "Probe Overwrite");
  }
  void ShowMessage(const std::string& text, CATDlgStyle style) {
    auto* box = new CATDlgNotify(CATApplicationFrame::GetFrame()->GetMainWindow(), "File", style | 0x100200);
    box->SetText(text.c_str());
    box->SetVisibility(CATDlgShow);
    if (box->DisplayBlocked(text.c_str(), "ProbeExport") != 0) box->RequestDelayedDestruction();
  }

 private:
  void OpenChooser(CATCommand*, CATNotification*, CATCommandClientData) {
    if (chooser_) return;
    chooser_ = new CATDlgFile(this, "File", CATDlgFileOpen);
    const CATUnicodeString labels[] = {" CATPart", " File (*.*)"};
    const CATUnicodeString patterns[] = {"*.CATPart", "*.*"};
    chooser_->SetFilterStrings(labels, patterns, 2);
    chooser_->SetFileName(name_->GetText());
    AddAnalyseNotificationCB(chooser_, chooser_->GetDiaOKNotification(),
                             static_cast<CATCommandMethod>(&DialogProbePanel::ChooserOK), nullptr);
    AddAnalyseNotificationCB(chooser_, chooser_->GetDiaCANCELNotification(),
                             static_cast<CATCommandMethod>(&DialogProbePanel::ChooserCancel), nullptr);
    chooser_->SetVisibility(CATDlgShow);
  }
  void ChooserOK(CATCommand*, CATNotification*, CATCommandClientData) {
    CATUnicodeString selection;
    chooser_->GetSelection(selection);
    name_->SetText(selection);
    ChooserCancel(nullptr, nullptr, nullptr);
  }
  void ChooserCancel(CATCommand*, CATNotification*, CATCommandClientData) {
    if (chooser_) chooser_->RequestDelayedDestruction();
    chooser_ = nullptr;
  }
  void FlagChanged(CATCommand*, CATNotification*, CATCommandClientData) {
    browse_->SetSensitivity(flag_->GetState() == CATDlgCheck ? CATDlgDisable : CATDlgEnable);
  }

  CATDlgFrame* frame_;
  CATDlgLabel* label_;
  CATDlgEditor* name_;
  CATDlgPushButton* browse_;
  CATDlgCombo* kinds_;
  CATDlgCheckButton* flag_;
  CATDlgEditor* view_;
  CATDlgNotify* question_;
  CATDlgFile* chooser_ = nullptr;
};

class DialogProbeCmd : public CATStateCommand {
 public:
  DialogProbeCmd() : CATStateCommand("DialogProbeCmd", CATDlgEngOneShot, 0) {
    panel_ = new DialogProbePanel(CATApplicationFrame::GetFrame()->GetMainWindow());
    panel_->SetTitle("Probe Export");
    panel_->SetVisibility(CATDlgShow);
  }

  void BuildGraph() override {
    ok_ = new CATDialogAgent("OK Agent");
    ok_->AcceptOnNotify(panel_, panel_->GetDiaOKNotification());
    cancel_ = new CATDialogAgent("Cancel Agent");
    cancel_->AcceptOnNotify(panel_, panel_->GetDiaCANCELNotification());
    cancel_->AcceptOnNotify(panel_, panel_->GetWindCloseNotification());
    CATDialogState* state = GetInitialState(" Select Input File Name ");
    state->AddDialogAgent(ok_);
    state->AddDialogAgent(cancel_);
    AddTransition(state, nullptr,
                  AndCondition(IsOutputSetCondition(ok_),
                               Condition(static_cast<ConditionMethod>(&DialogProbeCmd::CheckOutput))),
                  Action(static_cast<ActionMethod>(&DialogProbeCmd::RunProbe)));
    AddTransition(state, nullptr, IsOutputSetCondition(cancel_),
                  Action(static_cast<ActionMethod>(&DialogProbeCmd::CancelProbe)));
    CATFrmEditor* editor = CATFrmEditor::GetCurrentEditor();
    if (!editor || !editor->GetDocument()) return;
    const std::string path = editor->GetDocument()->StorageName().utf8();
    void* out = nullptr;
    if (CATApplicationFrame::GetFrame()->QueryInterface(IID_CATIAApplication, &out) == S_OK) {
      auto* app = static_cast<CATIAApplication*>(out);
      CATIADocument* doc = nullptr;
      CATBoolean saved = TRUE_CAA;
      if (app->get_ActiveDocument(doc) == S_OK) {
        doc->get_Saved(saved);
        doc->Release();
      }
      app->Release();
      if (!saved) panel_->ShowMessage(path + " has been changed since last save.", CATDlgNfyError);
    }
  }

 protected:
  ~DialogProbeCmd() override {
    if (ok_) ok_->RequestDelayedDestruction();
    if (cancel_) cancel_->RequestDelayedDestruction();
    if (panel_) panel_->RequestDelayedDestruction();
  }

 private:
  bool CheckOutput(void*) {
    switch (panel_->AskOverwrite(panel_->Name())) {
      case CATDlgNfyAnswerNo:
        ok_->InitializeAcquisition();
        return false;
      default:
        return true;
    }
  }
  bool RunProbe(void*) {
    CATApplicationFrame::GetFrame()->SetBusyCursor(1);
    write_out("ok " + panel_->Name() + ' ' + panel_->Kind() + ' ' + std::to_string(panel_->Flag()));
    CATApplicationFrame::GetFrame()->SetBusyCursor(0);
    RequestDelayedDestruction();
    return true;
  }
  bool CancelProbe(void*) {
    write_out("cancel");
    RequestDelayedDestruction();
    return true;
  }

  DialogProbePanel* panel_ = nullptr;
  CATDialogAgent* ok_ = nullptr;
  CATDialogAgent* cancel_ = nullptr;
};

CATCommand* fctCreateDialogProbeCmd() { return new DialogProbeCmd; }

const CATCommandDictionary::Entry probe_entry("DialogProbeCmd", fctCreateDialogProbeCmd);
const CATDlgResources::Entry probe_resources("DialogProbePanel",
                                             "// The probe panel's texts.\n"
                                             "NameLabel.Title = \"Name of the output\";\n"
                                             "Browse.Title = \"Browse...\";\n");

}  // namespace
