// Runs the test programs of the run sequence.
#include "tests/sequence/sequence_runner.h"

#include <unistd.h>

#include <fstream>

#include "platform/os/os_spawn.h"
#include "tests/support/stdout_capture.h"

Sequence_runner::Sequence_runner(const std::string& dir) : dir_(dir) {
  for (const char* name : {"cvfil_re100", "cvfil_gcv", "re100_gcv", "re100_cvdat"})
    ::symlink(GCV_SEQUENCE_PARENT, path(name).c_str());
  for (const char* name : {"gcv_re100", "gcv_cvdat"})
    ::symlink(GCV_SEQUENCE_CHILD, path(name).c_str());
  ::symlink(GCV_SEQUENCE_PARENT, path("cat_gvp_pre").c_str());
  env.set("TEMP", dir_);
  env.set("GCV_TEST_FIXED_CLOCK", "1");
  for (const char* name : {"VXC_PROG_FILE", "VXC_TEMP_DIR", "TMP", "VX_PROGRESS", "VX_PROGRESS_XML",
                           "VX_PROGRESS_CLASSIFY", "VX_CFILE", "LIST_ENTITIES", "GCV_TEST_COMPANION",
                           "GCV_TEST_CHILD_ACTION", "GCV_TEST_CHILD_DEBUG", "VX_HTML_DATA_CSS_STYLE"})
    env.unset(name);
}

int Sequence_runner::run(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {path(program)};
  argv.insert(argv.end(), args.begin(), args.end());
  Stdout_capture capture;
  const int status = os_spawn_wait(argv);
  printed = capture.text();
  return status;
}

std::vector<std::string> Sequence_runner::confirm_lines(int n) const {
  std::vector<std::string> lines;
  std::ifstream in(path("vx_confirm" + std::to_string(n)));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Sequence_runner::write_file(const std::string& name, const std::string& text) const {
  std::ofstream(path(name), std::ios::binary) << text;
  return path(name);
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}
