// The import runs through the installation's scripts: the input type's leg
// script, or the run script legrun with the type's recipe; then the result
// opened in the session as the current document.
#include <sys/stat.h>

#include <string>
#include <utility>

#include "catia5/commands/command_line.h"
#include "catia5/commands/import/import_panel.h"
#include "catia5/commands/installation.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/dialogs/caa_frame.h"

namespace {

// What stands at a path: nothing, or a file by its identity and change
// time, to tell a file a run wrote from one left by an earlier run.
struct File_stamp {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
};

File_stamp stamp_of(const std::string& path) {
  File_stamp stamp;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return stamp;
  stamp.present = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.changed = info.st_mtim;
  return stamp;
}

bool same_stamp(const File_stamp& a, const File_stamp& b) {
  return a.present == b.present && a.device == b.device && a.inode == b.inode &&
         a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
}

// The extension of the output: the first of ".CATPart", ".CATShape" and
// ".cgr" it holds, with its place, else ".CATProduct" (npos).
std::pair<std::string, std::size_t> output_extension(const std::string& output) {
  for (const char* extension : {".CATPart", ".CATShape", ".cgr"})
    if (const std::size_t at = output.find(extension); at != std::string::npos) return {extension, at};
  return {".CATProduct", std::string::npos};
}

// The product a translator writes instead of the output: the output with
// its extension replaced by ".CATProduct".
std::string product_beside(const std::string& output) {
  const auto [extension, at] = output_extension(output);
  if (at == std::string::npos) return output;
  std::string product = output;
  product.replace(at, extension.size(), ".CATProduct");
  return product;
}

}  // namespace

bool VXCImportPanel::CheckRun(const std::string& script, const File_names& names) {
  std::string failure = installation_check(script);
  if (failure.empty() && (names.input.empty() || names.output.empty() || names.progress.empty()))
    failure = "No input file name given for Import";
  if (failure.empty()) failure = input_check(names.input, "Import");
  if (failure.empty()) return true;
  ShowMessage(failure);
  return false;
}

void VXCImportPanel::RunAndOpen(const std::string& script, const std::string& line, const std::string& output) {
  const std::string product = product_beside(output);
  // A product left by an earlier run is not this run's result.
  const File_stamp before = stamp_of(product);
  if (RunCommand(line) != 0) {
    ShowMessage(script + " failed");
    return;
  }
  const File_stamp after = stamp_of(product);
  const bool wrote_product = after.present && !same_stamp(before, after);
  const std::string result = wrote_product ? product : output;
  if (!readable_file(result)) {
    ShowMessage("No Output File " + result);
    return;
  }
  if (output_extension(output).first == ".cgr") return;
  CATSession* session = CATSession::GetPtrSession();
  if (!session) Create_Session("ImportSession", session);
  void* out = nullptr;
  if (!session || caa_session_query(session, IID_CATIIniInteractiveSession, &out) != S_OK) {
    ShowMessage("Unable to Create Session so can't open " + result);
    return;
  }
  auto* interactive = static_cast<CATIIniInteractiveSession*>(out);
  CATDocument* document = nullptr;
  const HRESULT opened = interactive->Open(result.c_str(), 0, &document);
  interactive->Release();
  // The translation is there but not open: say so rather than end as if
  // it were.
  if (opened != S_OK) ShowMessage("Unable to open " + result);
}

void VXCImportPanel::RunScriptImport(const File_names& names) {
  const std::string script = LegScriptPath();
  if (!CheckRun(script, names)) return;
  std::string line;
  StartCommand(line, script);
  AppendArgument(line, names.input);
  AppendArgument(line, names.output);
  AppendKeyword(line, "progress_file");
  AppendArgument(line, names.progress);
  if (!names.configuration.empty()) {
    AppendKeyword(line, "vx_cfile");
    AppendArgument(line, names.configuration);
  }
  AppendKeyword(line, "output_type");
  AppendArgument(line, GetOutputType());
  if (IsStructureWriteOff()) AppendKeyword(line, "off_ditto");
  RunAndOpen(script, line, names.output);
}

void VXCImportPanel::RunLegrunImport(const File_names& names) {
  // legrun stands beside the leg scripts the panel lists.
  const std::string script = legrun_script();
  if (!CheckRun(script, names)) return;
  std::string line;
  StartCommand(line, script);
  AppendArgument(line, GetImportRecipeName());
  AppendKeyword(line, "-i");
  AppendArgument(line, names.input);
  AppendKeyword(line, "-o");
  AppendArgument(line, names.output);
  AppendLegrunConfiguration(line, names.configuration);
  AppendKeyword(line, "progress_file");
  AppendArgument(line, names.progress);
  AppendKeyword(line, "output_type");
  AppendArgument(line, GetOutputType());
  if (IsStructureWriteOff()) AppendKeyword(line, "off_ditto");
  RunAndOpen(script, line, names.output);
}
