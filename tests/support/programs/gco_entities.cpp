// Lists the entities of a .gco file loaded by the project's own reader: one
// line per slot with its gco id, its source id, its type, layer, COLOUR and
// TAG (the table of scripts/demo); with --pmi, after the table, the
// annotation lines of tests/support/pmi_lines.h.
//
//   gco_entities [--pmi] <gco file>
#include <cstdio>
#include <cstring>

#include "gco/file/gco_file.h"
#include "gco/model/gco_block.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/entity_rows.h"
#include "tests/support/pmi_lines.h"

int main(int argc, char** argv) {
  const bool pmi = argc == 3 && std::strcmp(argv[1], "--pmi") == 0;
  if (argc != 2 && !pmi) {
    std::fprintf(stderr, "usage: gco_entities [--pmi] <gco file>\n");
    return 2;
  }
  const char* file = argv[argc - 1];
  reset_run_state();
  // The reader's messages go to the screen, without its line per entity.
  std::snprintf(progress_file_path, sizeof progress_file_path, "/dev/stderr");
  open_progress_file();
  progress_switches.read_ents = 0;
  GCO_block_struct block{};
  const int count = load_gco_file(file, &block);
  if (count < 0) {
    std::fprintf(stderr, "gco_entities: %s could not be read\n", file);
    free_gco_block(&block);
    return 1;
  }
  std::fputs(entity_table(entity_rows(block)).c_str(), stdout);
  if (pmi) std::fputs(pmi_lines(block).c_str(), stdout);
  free_gco_block(&block);
  return 0;
}
