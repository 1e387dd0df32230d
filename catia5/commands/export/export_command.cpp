// The export command: its panel, its dialog graph (OK checks the output
// and runs the export, Cancel or closing the panel ends it) and its entry
// in the command dictionary.
#include <cstdio>
#include <new>

#include "catia5/commands/export/export_naming.h"
#include "catia5/commands/export/export_panel.h"
#include "catia5/commands/panel_parts.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/dialogs/caa_command.h"
#include "platform/caa/dialogs/caa_frame.h"
#include "platform/caa/documents/caa_document.h"

class VXCExportCreateCmd : public CATStateCommand {
 public:
  VXCExportCreateCmd() : CATStateCommand("VXCExportCreateCmd", CATDlgEngOneShot, CATCommandModeExclusive) {
    panel_ = new VXCExportPanel(CATApplicationFrame::GetFrame()->GetMainWindow());
    panel_->SetTitle("Vantrel Export");
    panel_->SetVisibility(CATDlgShow);
  }

  const char* GetResourceName(int index) const override {
    return index == 0 ? "VXCExportCreateCmd" : CATStateCommand::GetResourceName(index);
  }

  void BuildGraph() override {
    const Ok_cancel_agents agents = build_ok_cancel_graph(
        *this, panel_, Condition(static_cast<ConditionMethod>(&VXCExportCreateCmd::CheckOutputFile)),
        Action(static_cast<ActionMethod>(&VXCExportCreateCmd::RunExport)),
        Action(static_cast<ActionMethod>(&VXCExportCreateCmd::CancelExport)));
    ok_ = agents.ok;
    cancel_ = agents.cancel;

    CATFrmEditor* editor = CATFrmEditor::GetCurrentEditor();
    if (!editor) return;
    document_ = editor->GetDocument();
    if (!document_) return;
    const std::string path = document_->StorageName().utf8();
    if (!CATGetEnv("VX_CATIA5_RUN_DIRECT")) {
      void* out = nullptr;
      if (CATApplicationFrame::GetFrame()->QueryInterface(IID_CATIAApplication, &out) == S_OK) {
        auto* application = static_cast<CATIAApplication*>(out);
        CATIADocument* active = nullptr;
        CATBoolean saved = TRUE_CAA;
        if (application->get_ActiveDocument(active) == S_OK) {
          active->get_Saved(saved);
          active->Release();
        }
        application->Release();
        if (!saved) panel_->ShowMessage(path + " has been changed since last save.", CATDlgNfyError);
      }
    }
    panel_->SetInputFile(path);
  }

  virtual bool RunExport(void*) {
    const VXCExportPanel::File_names names = panel_->GetFileNames();
    const std::string type = panel_->GetExportType();
    if (document_ && CATGetEnv("VX_CATIA5_RUN_DIRECT") && type == "JT")
      panel_->RunDirectExport(document_, names);
    else if (CATGetEnv("VX_CATIA5_TRANS_DIRECT"))
      panel_->RunScriptExport(names);
    else
      panel_->RunLegrunExport(names);
    RequestDelayedDestruction();
    return true;
  }

  virtual bool CheckOutputFile(void*) {
    const VXCExportPanel::File_names names = panel_->GetFileNames();
    if (names.output.empty()) return true;
    const std::string file = panel_->GetExportType() == "Creo View" ? names.output + ".pvs" : names.output;
    return confirm_overwrite(file, [this](const std::string& f) { return panel_->AskOverwrite(f); }, ok_);
  }

  virtual bool CancelExport(void*) {
    RequestDelayedDestruction();
    return true;
  }

 protected:
  ~VXCExportCreateCmd() override {
    if (ok_) ok_->RequestDelayedDestruction();
    if (cancel_) cancel_->RequestDelayedDestruction();
    if (panel_) panel_->RequestDelayedDestruction();
    ok_ = cancel_ = nullptr;
    panel_ = nullptr;
    document_ = nullptr;
  }

 private:
  CATDialogAgent* ok_ = nullptr;
  CATDialogAgent* cancel_ = nullptr;
  VXCExportPanel* panel_ = nullptr;
  CATDocument* document_ = nullptr;
};

extern "C" CATStateCommand* fctCreateVXCExportCreateCmd() { return new (std::nothrow) VXCExportCreateCmd; }

namespace {

CATCommand* create_export_command() { return fctCreateVXCExportCreateCmd(); }

const CATCommandDictionary::Entry export_entry("VXCExportCreateCmd", create_export_command);
const CATDlgResources::Entry panel_texts("VXCExportPanel",
                                         "// The export panel's texts.\n"
                                         "Label032.Title = \"Export the current document\";\n"
                                         "TabPage047.Title = \"Export\";\n"
                                         "Label049.Title = \"Input File Name\";\n"
                                         "PushButtonIFS.Title = \"...\";\n"
                                         "Label077.Title = \"Output File Name\";\n"
                                         "PushButtonOFS.Title = \"...\";\n"
                                         "Label084.Title = \"Progress File Name\";\n"
                                         "PushButtonPFS.Title = \"...\";\n"
                                         "Label105.Title = \"Export Type\";\n"
                                         "CheckStructRead.Title = \"Read the product structure\";\n"
                                         "Sanatize.Title = \"Sanitise the output name\";\n"
                                         "TabPage090.Title = \"Configure\";\n"
                                         "Label093.Title = \"Configure File Name\";\n"
                                         "PushButtonCFS.Title = \"...\";\n"
                                         "Label106.Title = \"Configure Options\";\n"
                                         "RecipeEditor.Title = \"Recipe Editor\";\n");

}  // namespace
