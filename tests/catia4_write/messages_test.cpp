// What gcv_cvdat says when a run does not go as asked: a mistyped keyword
// or a refused value is named, the start model's messages are whole lines,
// and the usage and the banner name the program and the system it runs on.
// Every case runs the program on a .gco file of the shipped sample in a
// folder of its own and reads its screen and progress file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/program_messages.h"
#include "tests/support/test_env.h"

namespace {

class Write_messages_test : public Gcv_test {
 protected:
  Program_run run(const char* program, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    Program_setup setup;
    setup.folder = temp_path("");
    setup.env = {{"TEMP", temp_path("")}, {"VXC_PROG_FILE", std::nullopt}, {"VX_PROGRESS_XML", std::nullopt}};
    return run_program(argv, setup);
  }
};

TEST_F(Write_messages_test, EachRunSaysWhatHappened) {
  const std::string sample = std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model";
  ASSERT_EQ(run(CVFIL_GCV_PATH, {sample, "in.gco", "ascii", "progress_file", "read.log"}).status, 0);
  // A start model that is no model.
  std::ofstream(temp_path("bad.model")) << "junk\n";
  const Message_case cases[] = {
      {"unknown keywords are named",
       {"in.gco", "out.model", "T", "startpartt", "x", "progress_file", "p.log"},
       0,
       {"Warning - unknown argument 'startpartt' ignored\n", "Warning - unknown argument 'x' ignored\n"},
       {"Warning - unknown argument 'startpartt' ignored\n", "Warning - unknown argument 'x' ignored\n"}},
      {"a refused value is named",
       {"in.gco", "out.model", "T", "thickness", "61", "progress_file", "p.log"},
       0,
       {"Warning - value '61' of 'thickness' refused\n"},
       {"Warning - value '61' of 'thickness' refused\n"}},
      {"known keywords give no warning",
       {"in.gco", "out.model", "T", "thickness", "6", "mvs", "progress_file", "p.log"},
       0,
       {},
       {},
       {"Warning - unknown", "Warning - value"}},
      {"the start model's message is a line of its own",
       {"in.gco", "out.model", "T", "startpart", "bad.model", "progress_file", "p.log"},
       -1,
       {"\nError failed to read STARTPART bad.model\n"},
       {"\nError failed to read STARTPART bad.model\n"},
       {"?Error", "bad.model?"}},
      {"the banner names the system it runs on",
       {"in.gco", "out.model", "T", "progress_file", "p.log"},
       0,
       {},
       {"System Information   : " + running_system_name() + "\n"}},
      {"the usage names the program",
       {"in.gco"},
       3,
       {"  Usage - gcv_cvdat GCV_file_name CVDAT-filename CATIA-TITLE\n"},
       {}},
  };
  for (const Message_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(temp_path("p.log"));
    std::filesystem::remove(temp_path("out.model"));
    const Program_run r = run(GCV_CVDAT_PATH, c.args);
    expect_messages(c, r, read_whole_file(temp_path("p.log")));
  }
}

}  // namespace
