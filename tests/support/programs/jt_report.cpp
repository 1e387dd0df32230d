// jt_report <file> [-files] [-v]: the report of a JT file read back by the
// JT layer's reader, its partitions followed (tests/support/jt/jt_report.h);
// with -files the partitions that lead to other files are shown too, with
// -v the vertices of each shape.  Exits 1 when the reader refuses a file.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/jt/jt_report.h"

int main(int argc, char** argv) {
  bool files = false, vertices = false, bad = argc < 2;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "-files") == 0) files = true;
    else if (std::strcmp(argv[i], "-v") == 0) vertices = true;
    else bad = true;
  }
  if (bad) {
    std::fprintf(stderr, "usage: jt_report <file> [-files] [-v]\n");
    return 2;
  }
  const std::string report = jt_report_file(argv[1], files, vertices);
  std::fputs(report.c_str(), stdout);
  return report.rfind("error ", 0) == 0 ? 1 : 0;
}
