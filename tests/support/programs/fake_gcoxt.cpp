// A stand-in for the GCO to Parasolid program in the tests of its callers:
//   fake_gcoxt <gco file> <transmit base> progress_file <progress file> ...
// The plan file named by FAKE_GCOXT_PLAN says what to do, one "key value"
// a line: "args <file>" records the arguments one a line (and whether the
// .gco file existed, as a last line "gco_exists 0|1"); "progress <file>"
// writes that file's text as the progress file; "transmit <file>" copies
// the file to <base>.xmt_txt; "split <file>" copies it to the next split
// file <base>-NN.xmt_txt; "pid <file>" writes its process id there;
// "ready <file>" makes that file (for a test that waits for this point);
// "sleep <ms>" waits that long; "exit <n>" is the exit code; "told <file>"
// writes there the value of VXC_PS_SCRATCH_OUTPUT ("unset" without one)
// and the first eight bytes of the .gco file, a line each, then the value
// of VXC_PS_CHECK_RECEIPT; "receipt <file>" copies the file to
// <base>.xmt_chk with each "@RUN@" in it replaced by the value of
// VXC_PS_CHECK_RECEIPT ("unset" without one).
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace

int main(int argc, char** argv) {
  const char* plan_path = std::getenv("FAKE_GCOXT_PLAN");
  if (!plan_path || argc < 5) return 3;
  std::ifstream plan(plan_path);
  const std::string base = argv[2];
  int code = 0, split = 0;
  std::string key, value;
  while (plan >> key) {
    std::getline(plan >> std::ws, value);
    if (key == "args") {
      std::string text;
      for (int k = 1; k < argc; ++k) {
        text += argv[k];
        text += '\n';
      }
      std::ifstream gco(argv[1]);
      text += gco ? "gco_exists 1\n" : "gco_exists 0\n";
      put(value, text);
    } else if (key == "progress") {
      put(argv[4], whole(value));
    } else if (key == "transmit") {
      put(base + ".xmt_txt", whole(value));
    } else if (key == "split") {
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, "-%2.2d.xmt_txt", ++split);
      put(base + suffix, whole(value));
    } else if (key == "pid") {
      put(value, std::to_string(::getpid()) + "\n");
    } else if (key == "ready") {
      put(value, "ready\n");
    } else if (key == "sleep") {
      const long ms = std::atol(value.c_str());
      const timespec pause{ms / 1000, (ms % 1000) * 1000000L};
      ::nanosleep(&pause, nullptr);
    } else if (key == "told") {
      const char* scratch = std::getenv("VXC_PS_SCRATCH_OUTPUT");
      const char* run = std::getenv("VXC_PS_CHECK_RECEIPT");
      put(value, std::string(scratch ? scratch : "unset") + "\n" + whole(argv[1]).substr(0, 8) + "\n" +
                     (run ? run : "unset") + "\n");
    } else if (key == "receipt") {
      const char* run = std::getenv("VXC_PS_CHECK_RECEIPT");
      std::string text = whole(value);
      for (std::size_t at; (at = text.find("@RUN@")) != std::string::npos;) text.replace(at, 5, run ? run : "unset");
      put(base + ".xmt_chk", text);
    } else if (key == "exit") {
      code = std::atoi(value.c_str());
    }
  }
  return code;
}
