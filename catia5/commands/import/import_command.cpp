// The import command: its panel, its dialog graph (OK checks the output
// and runs the import, Cancel or closing the panel ends it) and its entry
// in the command dictionary.
#include <new>

#include "catia5/commands/import/import_panel.h"
#include "catia5/commands/panel_parts.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/dialogs/caa_command.h"
#include "platform/caa/dialogs/caa_frame.h"

class VXCImportCreateCmd : public CATStateCommand {
 public:
  VXCImportCreateCmd() : CATStateCommand("VXCImportCreateCmd", CATDlgEngOneShot, CATCommandModeExclusive) {
    panel_ = new VXCImportPanel(CATApplicationFrame::GetFrame()->GetMainWindow());
    panel_->SetTitle("Vantrel Import");
    panel_->SetVisibility(CATDlgShow);
  }

  const char* GetResourceName(int index) const override {
    return index == 0 ? "VXCImportCreateCmd" : CATStateCommand::GetResourceName(index);
  }

  void BuildGraph() override {
    const Ok_cancel_agents agents = build_ok_cancel_graph(
        *this, panel_, Condition(static_cast<ConditionMethod>(&VXCImportCreateCmd::CheckOutputFile)),
        Action(static_cast<ActionMethod>(&VXCImportCreateCmd::RunImport)),
        Action(static_cast<ActionMethod>(&VXCImportCreateCmd::CancelExport)));
    ok_ = agents.ok;
    cancel_ = agents.cancel;
  }

  virtual bool RunImport(void*) {
    CATApplicationFrame* frame = CATApplicationFrame::GetFrame();
    frame->SetBusyCursor(1);
    const VXCImportPanel::File_names names = panel_->GetFileNames();
    if (CATGetEnv("VX_CATIA5_TRANS_DIRECT"))
      panel_->RunScriptImport(names);
    else
      panel_->RunLegrunImport(names);
    frame->SetBusyCursor(0);
    RequestDelayedDestruction();
    return true;
  }

  virtual bool CheckOutputFile(void*) {
    const std::string output = panel_->GetFileNames().output;
    if (output.empty()) return true;
    return confirm_overwrite(output, [this](const std::string& file) { return panel_->AskOverwrite(file); }, ok_);
  }

  virtual bool CancelExport(void*) {
    RequestDelayedDestruction();
    return true;
  }

 protected:
  ~VXCImportCreateCmd() override {
    if (ok_) ok_->RequestDelayedDestruction();
    if (cancel_) cancel_->RequestDelayedDestruction();
    if (panel_) panel_->RequestDelayedDestruction();
    ok_ = cancel_ = nullptr;
    panel_ = nullptr;
  }

 private:
  CATDialogAgent* ok_ = nullptr;
  CATDialogAgent* cancel_ = nullptr;
  VXCImportPanel* panel_ = nullptr;
};

extern "C" CATStateCommand* fctCreateVXCImportCreateCmd() { return new (std::nothrow) VXCImportCreateCmd; }

namespace {

CATCommand* create_import_command() { return fctCreateVXCImportCreateCmd(); }

const CATCommandDictionary::Entry import_entry("VXCImportCreateCmd", create_import_command);
const CATDlgResources::Entry panel_texts("VXCImportPanel",
                                         "// The import panel's texts.\n"
                                         "Label032.Title = \"Import into CATIA V5\";\n"
                                         "TabPage047.Title = \"Import\";\n"
                                         "Label049.Title = \"Input File Name\";\n"
                                         "PushButtonIFS.Title = \"...\";\n"
                                         "Label077.Title = \"Output File Name\";\n"
                                         "PushButtonOFS.Title = \"...\";\n"
                                         "Label084.Title = \"Progress File Name\";\n"
                                         "PushButtonPFS.Title = \"...\";\n"
                                         "Label105.Title = \"Input Type\";\n"
                                         "Label106.Title = \"Output Type\";\n"
                                         "CheckStructWrite.Title = \"Write the product structure\";\n"
                                         "TabPage090.Title = \"Configure\";\n"
                                         "Label093.Title = \"Configure File Name\";\n"
                                         "PushButtonCFS.Title = \"...\";\n"
                                         "Label108.Title = \"Configure Options\";\n");

}  // namespace
