#include "catia5/read/structure/cgr_shapes.h"

#include <unistd.h>

#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/cgr_reader.h"
#include "frame/reports/entity_account.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// "read_cgr": bit 1 reads CGR files (on by default), bit 2 ("cache_cgr")
// reads the cached visualisations of parts in their place.
enum : int { arg_read_cgr = 62 };
constexpr int read_cgr_files = 1, read_cached = 2;

// The file of the part document the product lives in; empty when it lives
// in a document of another type.
std::string part_file_of(CATIProduct* product) {
  if (!product) return std::string();
  CATVar<CATILinkableObject> link{CATBaseUnknown_var(product)};
  CATDocument* document = link ? link->GetDocument() : nullptr;
  if (!document) return std::string();
  std::string file;
  if (CATIDocId* id = nullptr; SUCCEEDED(document->GetDocId(&id)) && id) {
    if (CATUnicodeString type; SUCCEEDED(id->GetType(type)) && type.utf8() == "CATPart")
      file = document->StorageName().utf8();
    id->Release();
  }
  document->Release();
  return file;
}

bool readable(const std::string& path) { return os_file_exists(path.c_str()) && access(path.c_str(), R_OK) == 0; }

void not_read_as_cgr() {
  log_warning("Warn: Failed to read part document because its of ");
  log_info(" %s type\n", "cgr");
}

}  // namespace

bool read_cgr_shape_CATIA5(std::FILE* progress, catia5_read_args& args, assembly_report& report,
                           const std::string& path, CATIProduct* reference, GCO_block_struct* block, bool* failed) {
  const int read_cgr = args.get_read_arg(arg_read_cgr);
  if (const std::string part = part_file_of(reference); !part.empty() && !(read_cgr & read_cached)) {
    log_screen("    Cached file     : %s\n", part.c_str());
    if (!reader_state.structure_only)
      log_info("Info: Opened Cached file %s %s\n", "CATPart", part.c_str());
    else if (readable(part))
      log_info("Info: Uses Cached file %s %s\n", "CATPart", part.c_str());
    else
      log_info("Info: Used Cached file %s %s\n", "CATPart", part.c_str());
    return false;
  }
  report_line_available(report, path.c_str());
  if (reader_state.structure_only || !block) return true;
  if (!(read_cgr & read_cgr_files)) {
    not_read_as_cgr();
    *failed = true;
    return true;
  }
  const int first = block->num_ents;
  int unreadable = 0;
  rd_cgr_CATIA5(progress, args, path.c_str(), block, &unreadable);
  if (unreadable) {
    not_read_as_cgr();
    account_not_read("Details", path.c_str(), "Warn: Failed to read the CGR file");
    set_read_error_flag();
    *failed = true;
  } else if (block->num_ents == first) {
    log_warning("Warn: Part was empty\n");
    *failed = true;
  }
  return true;
}
