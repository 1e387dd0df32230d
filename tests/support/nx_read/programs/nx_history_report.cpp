// nx_history_report <part> [<saved part>]: each solid body of the part
// read through its feature history, its CSGSOL's volume beside the NX
// body's, and the part saved afterwards (by default beside it as
// "<part>_history.prt").
#include <cstdio>
#include <string>

#include "tests/support/nx_read/history_report.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: nx_history_report <part> [<saved part>]\n");
    return 2;
  }
  std::string saved;
  if (argc == 3) {
    saved = argv[2];
  } else {
    saved = argv[1];
    if (saved.size() > 4 && saved.compare(saved.size() - 4, 4, ".prt") == 0) saved.resize(saved.size() - 4);
    saved += "_history.prt";
  }
  if (saved == argv[1]) {
    std::fprintf(stderr, "nx_history_report: the part is not saved over itself\n");
    return 2;
  }
  std::string out;
  const int result = nx_history_report(argv[1], saved.c_str(), out);
  std::fputs(out.c_str(), stdout);
  if (result != 0) std::fprintf(stderr, "nx_history_report: %s could not be read or saved\n", argv[1]);
  return result;
}
