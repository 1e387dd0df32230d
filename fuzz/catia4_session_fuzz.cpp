// Fuzz target of the CATIA V4 session read: arbitrary bytes as the
// session file, read into a GCO block.  Whatever the file names,
// a model is only handed to the model reader when its real path lies in
// the search-path directory or the input's own directory, and every read
// ends.  Every length taken from the file is held to it: the blocks lie
// within the file, and the record index has no more room than one record
// per doubleword of the file (and its 100 spare entries).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catia4/read/session_file.h"
#include "catia4/read/session_read.h"
#include "fuzz/search_path_read.h"

namespace {

int read_and_check(const std::string& path, GCO_block_struct& block, const Assembly_read_options& options) {
  const int r = read_catses_session(path, block, options);
  std::error_code ec;
  const long size = static_cast<long>(std::filesystem::file_size(path, ec));
  Session_file file;
  if (!ec && check_session_file(file, path) >= 0) {
    const Session_header& h = file.get_session_header();
    search_path_fuzz::check(h.data_length >= 0 && h.data_length <= std::max(0L, size - h.data_start));
    search_path_fuzz::check(h.index_length >= 0 && h.index_length <= std::max(0L, size - h.index_start));
    bool positional = false;
    const std::vector<long> index = index_session_records(file, positional);
    search_path_fuzz::check(static_cast<long>(index.size()) <= size / 8 + 100);
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return search_path_fuzz::read_in_sandbox("catia4_session", "top.session", data, size, read_and_check);
}
