// nx_part_report <part> [save <copy>]: the report of an NX part file, one
// line per fact (tests/support/nxopen/nx_part_report.h); with "save" the
// part is saved as the copy afterwards.  Exits 1 when the part does not
// open.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/nxopen/nx_part_report.h"

int main(int argc, char** argv) {
  if (!(argc == 2 || (argc == 4 && std::strcmp(argv[2], "save") == 0))) {
    std::fprintf(stderr, "usage: nx_part_report <part> [save <copy>]\n");
    return 2;
  }
  const std::string report = nx_part_report(argv[1], argc == 4 ? argv[3] : "");
  std::fputs(report.c_str(), stdout);
  return report.rfind("error ", 0) == 0 ? 1 : 0;
}
