// A probe of the CATIA V5 legs' parts for tests and for a look by hand.
//
//   catia5_probe hmd-sample <file> [<header file>]
//     writes the fixed harness as a harness definition file.

#include <cstdio>
#include <cstring>

#include "tests/support/catia5/hmd_sample.h"

int main(int argc, char** argv) {
  if (argc >= 3 && argc <= 4 && std::strcmp(argv[1], "hmd-sample") == 0)
    return hmd_write_sample(argv[2], argc == 4 ? argv[3] : nullptr) == 0 ? 0 : 1;
  std::fprintf(stderr, "usage: catia5_probe hmd-sample <file> [<header file>]\n");
  return 2;
}
