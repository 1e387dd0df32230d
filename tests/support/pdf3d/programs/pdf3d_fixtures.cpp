// pdf3d_fixtures <path>: writes the shared assembly of the 3D PDF
// preparation tests (tests/support/pdf3d/pdf3d_fixtures.h) as a .gco file.
#include <cstdio>

#include "tests/support/pdf3d/pdf3d_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pdf3d_fixtures <gco>\n");
    return 2;
  }
  return write_pdf3d_assembly(argv[1]) == 0 ? 0 : 1;
}
