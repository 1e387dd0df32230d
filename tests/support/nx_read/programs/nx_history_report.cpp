// nx_history_report <part> <saved part>: each solid body of the part read
// through its feature history, its CSGSOL's volume beside the NX body's,
// and the part saved afterwards.
#include <cstdio>
#include <string>

#include "tests/support/nx_read/history_report.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nx_history_report <part> <saved part>\n");
    return 2;
  }
  std::string out;
  const int result = nx_history_report(argv[1], argv[2], out);
  std::fputs(out.c_str(), stdout);
  if (result != 0) std::fprintf(stderr, "nx_history_report: %s could not be read or saved\n", argv[1]);
  return result;
}
