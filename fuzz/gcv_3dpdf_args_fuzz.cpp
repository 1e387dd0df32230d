// Fuzz target of the command line of gcv_3dpdf: the bytes before the first
// 0xFF are its arguments (one a line), those after it the lines of a
// configuration file named by "vx_cfile".  The parser runs in this process
// in a scratch folder (no argument reaches outside it: '/' becomes '_'),
// and its result is 0 or 1.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/scratch_file.h"
#include "pdf3d/run/pdf_run.h"
#include "runtime/core/progress.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The scratch folder, made for each run and removed after it.
const std::string& folder() {
  static const std::string dir = fuzz_scratch_path("gcv_3dpdf_args", "");
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find('\xff');
  std::vector<std::string> args = {"gcv_3dpdf"};
  std::string line;
  for (char c : bytes.substr(0, split)) {
    if (c == '\n') args.push_back(line), line.clear();
    else line += c == '/' ? '_' : c;
  }
  if (!line.empty()) args.push_back(line);
  if (args.size() > 40) args.resize(40);
  const std::string& dir = folder();
  std::filesystem::create_directories(dir);
  const std::string cfile = dir + "/cfile";
  std::ofstream(cfile, std::ios::binary) << (split == std::string::npos ? "" : bytes.substr(split + 1));
  std::ofstream(dir + "/m.gco") << "gco";
  args.push_back("vx_cfile");
  args.push_back(cfile);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  setenv("VXC_PROG_FILE", (dir + "/progress.log").c_str(), 1);
  setenv("TEMP", dir.c_str(), 1);
  reset_pdf_run_state();
  const int result = parse_command_line(static_cast<int>(args.size()), argv.data());
  check(result == 0 || result == 1);
  close_progress_file();
  std::filesystem::current_path(here);
  std::filesystem::remove_all(dir);
  return 0;
}
