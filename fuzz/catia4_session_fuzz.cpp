// Fuzz target of the CATIA V4 session read: arbitrary bytes as the
// session file, read into a GCO block.  Whatever the file names,
// a model is only handed to the model reader when its real path lies in
// the search-path directory or the input's own directory, and every read
// ends.
#include <cstddef>
#include <cstdint>

#include "catia4/read/session_read.h"
#include "fuzz/search_path_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return search_path_fuzz::read_in_sandbox("catia4_session", "top.session", data, size, read_catses_session);
}
