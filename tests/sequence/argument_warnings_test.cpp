// The warnings on skipped arguments in the programs whose argument routine
// builds the list the parser examines (a configuration file's arguments
// first): the file names and the configuration-file keyword with its name
// are no keywords and are not named; what no keyword takes is, once, on the
// screen and then on the progress file's warning channel.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frame/sequence/program_arguments.h"
#include "runtime/core/progress.h"
#include "runtime/options/command_line.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

struct Warning_case {
  const char* name;
  std::vector<std::string> args;  // from the program name on; @ stands for the test folder
  std::string screen;             // what the parse prints
  std::string logged;             // what the warning channel then holds
};

class Argument_warnings : public Gcv_test {};

TEST_F(Argument_warnings, OnlyWhatNoKeywordTakesIsNamed) {
  std::ofstream(temp_path("vx_cfile.5a")) << "viewer\nbogus_in_file\n";
  const Warning_case cases[] = {
      {"file names and keywords", {"gcv_re100", "in.gco", "out.prt", "confirm", "3"}, "", ""},
      {"a configuration file and its keyword", {"gcv_re100", "in.gco", "out.prt", "vx_cfile", "@"},
       "Warning - unknown argument 'bogus_in_file' ignored\n", "Warning - unknown argument 'bogus_in_file' ignored\n"},
      {"an unknown word after the files",
       {"gcv_re100", "in.gco", "out.prt", "VX_CFILE", "@", "viewr"},
       "Warning - unknown argument 'bogus_in_file' ignored\nWarning - unknown argument 'viewr' ignored\n",
       "Warning - unknown argument 'bogus_in_file' ignored\nWarning - unknown argument 'viewr' ignored\n"},
      // Its keyword's own message says it on the screen; the progress file
      // gets the warning.
      {"a refused value", {"gcv_re100", "in.gco", "out.prt", "scale", "-2"},
       "Error - Scale value invalid - -2\n", "Warning - value '-2' of 'scale' refused\n"},
  };
  for (const Warning_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "@") a = temp_path("");
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::string mask;
    std::string printed;
    {
      Stdout_capture capture;
      EXPECT_EQ(prepare_program_arguments(Translator_program::gco_to_nx, static_cast<int>(args.size()),
                                          argv.data(), mask),
                0);
      printed = capture.text();
    }
    EXPECT_EQ(printed, c.screen);
    progress_switches.warnings = 1;
    open_progress();
    const std::string before = progress_text();
    log_argument_warnings();
    const std::string logged = progress_text().substr(before.size());
    EXPECT_EQ(logged, c.logged);
    close_progress_file();
  }
}

}  // namespace
