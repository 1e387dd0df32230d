// Fuzz target of the CATIA V4 assembly read: arbitrary bytes as the
// top-level assembly file, read into a GCO block.  Whatever the file names,
// a model is only handed to the model reader when its real path lies in
// the search-path directory or the input's own directory, and every read
// ends.
#include <cstddef>
#include <cstdint>

#include "catia4/read/assembly_read.h"
#include "fuzz/search_path_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return search_path_fuzz::read_in_sandbox("catia4_assembly", "top.asm", data, size, read_catasm_assembly);
}
