#include "tests/support/catia5/probe_fdt_kinds.h"

#include <cstdio>
#include <string>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"

namespace {

// Every test number of the type table.
constexpr int test_numbers[] = {1,  2,  3,  4,  5,  6,  7,  10, 11, 12, 13, 14,  15,  16,  20,  21,  22,  30,  31, 32,
                                33, 34, 40, 41, 50, 51, 52, 60, 61, 62, 70, 71,  72,  73,  74,  75,  76,  80,  81, 100,
                                101, 102, 103, 104, 105, 106, 107};

}  // namespace

int probe_fdt_kinds(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: catia5_probe fdt-kinds <part>\n");
    return 2;
  }
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  int status = 1;
  if (SUCCEEDED(Create_Session("catia5_probe", session)) &&
      SUCCEEDED(CATDocumentServices::Open(CATUnicodeString::from_utf8(argv[0]), document))) {
    status = 0;
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var sets;
    if (root) root->GetSets(sets);
    for (int s = 1; s <= sets.Size(); ++s) {
      CATVar<CATITPSSet> set(sets[s]);
      CATListValCATBaseUnknown_var annotations;
      if (set) set->GetTPSs(annotations);
      for (int a = 1; a <= annotations.Size(); ++a) {
        CATVar<CATIAlias> alias(annotations[a]);
        std::string line = "annotation " + (alias ? alias->GetAlias().utf8() : std::string()) + " tests";
        for (const int test : test_numbers)
          if (VXC_read_fdt_cmp_guid(test, annotations[a].get()) == 1) line += " " + std::to_string(test);
        std::printf("%s\n", line.c_str());
      }
    }
  } else {
    std::fprintf(stderr, "catia5_probe: cannot open %s\n", argv[0]);
  }
  if (document) document->Release();
  if (session) Delete_Session("catia5_probe");
  caa_reset();
  return status;
}
