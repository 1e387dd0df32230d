// jt_sample <dir> <per_part|full_shatter|monolithic>: the JT layer's sample
// tree (tests/support/jt/jt_sample.h) exported with the structure as
// <dir>/sample.jt; jt_sample <dir> shapes: the shapes sample as
// <dir>/shapes.jt; jt_sample <dir> brep: the B-rep sample as <dir>/brep.jt;
// jt_sample <dir> pmi: the PMI sample as <dir>/pmi.jt and its motion.  Exits 1 when the export fails, 2 for a bad command line.
#include <cstdio>
#include <string>

#include "platform/jt/jtk_base.h"
#include "tests/support/jt/jt_sample.h"

int main(int argc, char** argv) {
  const bool shapes = argc == 3 && std::string(argv[2]) == "shapes";
  const bool brep = argc == 3 && std::string(argv[2]) == "brep";
  const bool pmi = argc == 3 && std::string(argv[2]) == "pmi";
  const int structure = argc == 3 && std::string(argv[2]) != "custom" ? jt_structure_option(argv[2]) : 0;
  if (structure == 0 && !shapes && !brep && !pmi) {
    std::fprintf(stderr, "usage: jt_sample <dir> <per_part|full_shatter|monolithic|shapes|brep|pmi>\n");
    return 2;
  }
  const int rc = shapes ? jt_write_shapes(argv[1])
                 : brep ? jt_write_brep(argv[1])
                 : pmi  ? jt_write_pmi(argv[1])
                        : jt_write_sample(argv[1], structure);
  jtk_reset();
  if (rc != Jtk_OK) {
    std::fprintf(stderr, "jt_sample: the export failed with code %d\n", rc);
    return 1;
  }
  return 0;
}
