// Fuzz target of the command-line parser: the first byte chooses the
// program, the rest is its argument list, the arguments separated by NUL
// bytes.  Properties: the parser returns 0 or 1; parsing the same list
// again gives the same settings and progress switches; the option table of
// the parsed settings, written in XML form, is one well-formed document.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/xml_document.h"
#include "runtime/core/progress.h"
#include "runtime/core/progress_xml.h"
#include "runtime/core/run_state.h"
#include "runtime/options/catia5_handover.h"
#include "runtime/options/command_line.h"
#include "runtime/options/option_table.h"

namespace {

// The CATIA V5 library's side, doing nothing: the parser's own work is
// what is fuzzed.
class Quiet_options : public Catia5_handover {
 public:
  void set_defaults() override {}
  void set_option(int, int) override {}
  void process_args(int, char**, int) override {}
  void print_rows() override {}
  void print_help() override {}
  void print_usage(const char*) override {}
  int read_config_file(std::string&, const char*, std::vector<std::string>&) override { return 0; }
};

[[noreturn]] void broken(const char* why, int a) {
  std::fprintf(stderr, "command_line property broken: %s (%d)\n", why, a);
  std::abort();
}

bool is_catia5_front_end(Translator_program p) {
  using enum Translator_program;
  return p == catia5_to_nx || p == catia5_to_gco || p == nx_to_catia5 || p == gco_to_catia5;
}

int parse(Translator_program program, std::vector<std::string> args, std::string& mask) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());
  if (is_catia5_front_end(program)) {
    Quiet_options options;
    return parse_command_line(program, argc, argv.data(), mask, options, true);
  }
  if (program == Translator_program::gco_to_nx || program == Translator_program::nx_to_gco)
    begin_command_line(program);
  return parse_command_line(program, argc, argv.data(), mask);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto program = static_cast<Translator_program>(data[0] % PROGRAM_COUNT);
  std::vector<std::string> args{"translator"};
  std::string current;
  for (size_t k = 1; k < size; ++k) {
    if (data[k] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[k]);
    }
  }
  if (size > 1) args.push_back(current);

  reset_run_state();
  std::string mask;
  const int result = parse(program, args, mask);
  if (result != 0 && result != 1) broken("parser result", result);
  const Run_settings settings = run_settings;
  const Progress_switches switches = progress_switches;
  std::string mask_again;
  reset_run_state();
  if (parse(program, args, mask_again) != result) broken("a second parse gives another result", result);
  if (!(settings == run_settings)) broken("a second parse gives other settings", 0);
  if (std::memcmp(&switches, &progress_switches, sizeof switches) != 0)
    broken("a second parse gives other progress switches", 0);
  if (mask != mask_again) broken("a second parse gives another mask file", 0);

  static const std::string path = fuzz_scratch_path("command_line", ".xml");
  std::snprintf(progress_file_path, sizeof progress_file_path, "%s", path.c_str());
  progress_switches.xml = 1;
  progress_append = 0;
  if (open_progress_file() != 0) return 0;
  Quiet_options options;
  print_option_table(program, mask, is_catia5_front_end(program) ? &options : nullptr);
  close_progress_xml();
  close_progress_file();
  expect_progress_document(path, "command_line");
  std::remove(path.c_str());
  reset_run_state();
  return 0;
}
