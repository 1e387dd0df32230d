// Fuzz target of the CATIA V4 session read: arbitrary bytes as the
// session file, read into a GCO block.  Whatever the file names,
// a model is only handed to the model reader when its real path lies in
// the search-path directory or the input's own directory, and every read
// ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "catia4/read/session_read.h"
#include "gco/model/gco_block.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool beneath(const std::string& path, const std::string& dir) {
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const std::string base = "/tmp/gcv_fuzz_catia4_session_" + std::to_string(getpid());
  static const std::string in = base + "/in", lib = base + "/lib";
  // A model in the search path, one outside it and a link out of it.
  static bool made = [] {
    fs::create_directories(in);
    fs::create_directories(lib);
    fs::create_directories(base + "/outside");
    std::FILE* m = std::fopen((lib + "/m.model").c_str(), "wb");
    if (m) std::fclose(m);
    m = std::fopen((base + "/outside/x.model").c_str(), "wb");
    if (m) std::fclose(m);
    std::error_code ec;
    fs::create_symlink(base + "/outside/x.model", lib + "/link.model", ec);
    return true;
  }();
  (void)made;
  const std::string top = in + "/top.session";
  std::FILE* f = std::fopen(top.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  const std::string real_in = fs::canonical(in).string(), real_lib = fs::canonical(lib).string();

  Assembly_read_options options;
  options.search_path = {lib};
  options.read_model = [&](const std::string& path, GCO_block_struct&, std::vector<int>&) {
    check(beneath(path, real_in) || beneath(path, real_lib));
    return -1;
  };
  GCO_block_struct block{};
  read_catses_session(top, block, options);
  free_gco_block(&block);
  std::remove(top.c_str());
  return 0;
}
