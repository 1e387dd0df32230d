#include "tests/support/catia5/probe_fdt.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/state/group_list.h"
#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "platform/caa/core/caa_base.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "runtime/core/progress.h"
#include "tests/support/pmi_lines.h"

int probe_fdt(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: catia5_probe fdt <document> <gco file> [read keywords]\n");
    return 2;
  }
  caa_reset();
  replace_progress_stream(stderr);
  GCO_block_struct block{};
  if (load_gco_file(argv[1], &block) < 0) {
    std::fprintf(stderr, "catia5_probe: cannot read %s\n", argv[1]);
    free_gco_block(&block);
    replace_progress_stream(nullptr);
    return 1;
  }
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  if (FAILED(Create_Session("catia5_probe", session)) ||
      FAILED(CATDocumentServices::Open(CATUnicodeString::from_utf8(argv[0]), document)) || !document) {
    std::fprintf(stderr, "catia5_probe: cannot open %s\n", argv[0]);
    free_gco_block(&block);
    if (session) Delete_Session("catia5_probe");
    replace_progress_stream(nullptr);
    caa_reset();
    return 1;
  }
  catia5_read_args args;
  args.set_default_read_args();
  args.process_read_args(2, argc, argv);
  const int first = block.num_ents;
  CATListValCATUnicodeString map_names;
  VXC_Catia5_groups groups;
  Fdt_walk walk;
  walk.progress = stderr;
  walk.args = &args;
  walk.map_names = &map_names;
  walk.pmi_option = args.get_read_arg(27);
  walk.block = &block;
  walk.groups = &groups;
  walk.owner = first > 0 ? first - 1 : 0;
  const long long held = caa_handles_held();
  int* ids = nullptr;
  const int count = VXC_RD_CATIA5_FDT_wrapper(walk, document, ids);
  const long long leaked = caa_handles_held() - held;
  std::free(ids);
  std::fflush(stderr);
  std::printf("annotations %d leaked %lld\n", count, leaked);
  // Only what the reader added.
  const std::string lines = pmi_lines(block);
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t end = lines.find('\n', at);
    const std::string line = lines.substr(at, end - at);
    int id = -1;
    if (std::sscanf(line.c_str(), "%*s %d", &id) == 1 && id >= first) std::printf("%s\n", line.c_str());
    at = end == std::string::npos ? lines.size() : end + 1;
  }
  document->Release();
  Delete_Session("catia5_probe");
  free_gco_block(&block);
  replace_progress_stream(nullptr);
  caa_reset();
  return 0;
}
