// caa_doc_report <file> [save <copy> [<format>]]: the report of a document
// of the CATIA V5 layer, opened in a fresh session, one line per fact
// (tests/support/caa/caa_doc_report.h); with "save" the document is saved
// as the copy afterwards, in the format when one is given.  Exits 1 when
// the document does not open or the copy is not saved.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/caa/core/caa_base.h"
#include "tests/support/caa/caa_doc_report.h"

int main(int argc, char** argv) {
  if (!(argc == 2 || ((argc == 4 || argc == 5) && std::strcmp(argv[2], "save") == 0))) {
    std::fprintf(stderr, "usage: caa_doc_report <file> [save <copy> [<format>]]\n");
    return 2;
  }
  const std::string report = caa_doc_report(argv[1], argc >= 4 ? argv[3] : "", argc == 5 ? argv[4] : "");
  std::fputs(report.c_str(), stdout);
  caa_reset();
  return report.rfind("error ", 0) == 0 || report.find("\nerror ") != std::string::npos ? 1 : 0;
}
