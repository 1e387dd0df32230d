// The scripted session cv5_session run on the probe module's command: the
// event scripts, their refusals and bad lines, the exit codes, the state
// file it writes after each event.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for each test, so the folder, the copied cube, the probe's output and
// the state file start afresh every time. Runs inside one test share the folder, so files left by
// one run are still there for the next.
struct Session : ::testing::Test {
  Temp_folder temp{"cv5_session"};
  fs::path folder;
  fs::path cube;
  // The session is given a copy, so a run that writes the document leaves the shared test data as
  // it was. The assertion ends the set-up on an empty path, with which the copy would land in the
  // current folder.
  void SetUp() override {
    ASSERT_FALSE(temp.path().empty());
    folder = temp.path();
    cube = folder / "cube.CATPart";
    fs::copy_file(fs::path(GCV_TEST_DATA_DIR) / "caa/cube.CATPart", cube);
  }

  // The program comes first in argv and the given arguments follow; the script is its input. The
  // two environment variables put the output and the state into the test's folder, where out() and
  // state() look for them.
  Program_run run(const std::vector<std::string>& args, const std::string& script) {
    std::vector<std::string> argv{CV5_SESSION};
    argv.insert(argv.end(), args.begin(), args.end());
    Program_setup setup;
    setup.input = script;
    setup.folder = folder.string();
    setup.env = {{"DIALOG_PROBE_OUT", (folder / "probe.out").string()},
                 {"GCV_CAA_DIALOG_STATE", (folder / "dialog.state").string()}};
    return run_program(argv, setup);
  }
  // The extra options go between the document and the module: {"--modified"} gives --open, the
  // cube, --modified, --load, the module, DialogProbeCmd.
  Program_run run_probe(const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--open", cube.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"--load", DIALOG_PROBE_MODULE, "DialogProbeCmd"});
    return run(args, script);
  }
  std::string out() { return read_whole_file((folder / "probe.out").string()); }
  std::string state() { return read_whole_file((folder / "dialog.state").string()); }
  // The message lines of the state, in order.
  std::vector<std::string> messages() {
    std::vector<std::string> lines;
    std::istringstream in(state());
    // rfind from position 0 can match only at the start of the line, so this is a prefix test:
    // "message 1 style ..." is kept and "command DialogProbeCmd ended" is dropped.
    for (std::string line; std::getline(in, line);)
      if (line.rfind("message ", 0) == 0) lines.push_back(line);
    return lines;
  }
};

// The first ok raises the question, "answer no" leads back to the panel with its values kept, and
// the second ok asks again. Hence two messages with the same text, with 4 recorded for no and 3
// for yes.
TEST_F(Session, DoneWhenScriptOverwritesOnTheSecondOk) {
  const Program_run r = run_probe("set Name alpha\nselect Kinds B\ncheck Flag on\nok\nanswer no\nok\nanswer yes\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(out(), "ok alpha B 1\n");
  const std::vector<std::string> m = messages();
  ASSERT_EQ(m.size(), 2u) << state();
  EXPECT_EQ(m[0], "message 1 style 0x10800000 \"Probe Overwrite\" \"Overwrite alpha ?\" answer 4");
  EXPECT_EQ(m[1], "message 2 style 0x10800000 \"Probe Overwrite\" \"Overwrite alpha ?\" answer 3");
  EXPECT_NE(state().find("command DialogProbeCmd ended\n"), std::string::npos) << state();
  EXPECT_NE(state().find("document \"" + cube.string() + "\" current 1 saved 1\n"), std::string::npos) << state();
}

// An empty err_piece demands that standard error be empty. An empty state_piece checks nothing,
// since an empty string is found in any text.
struct Script_case {
  const char* name;
  const char* script;
  int status;
  const char* out;        // the probe's output file ("" for none)
  const char* err_piece;  // a piece of standard error ("" for none)
  const char* state_piece;
};

// A refused event is reported and passed over: the script goes on and the exit code stays 0. A bad
// event ends the run with 2, a cancelled command and no output. Script lines count from 1. In an
// output such as "ok  C 0" the two spaces enclose an empty name.
const Script_case script_cases[] = {
    {"cancel", "set Name alpha\ncancel\n", 0, "cancel\n", "", "command DialogProbeCmd ended"},
    {"close", "close\n", 0, "cancel\n", "", "command DialogProbeCmd ended"},
    {"insensitive button", "check Flag on\npress Browse\nok\nanswer yes\n", 0, "ok  C 1\n",
     "Refused on line 2: press Browse", "command DialogProbeCmd ended"},
    {"order of the kinds", "ok\nanswer yes\n", 0, "ok  C 0\n", "", "command DialogProbeCmd ended"},
    {"chooser", "press Browse\nfile /data/part.CATPart\nok\nanswer yes\n", 0, "ok /data/part.CATPart C 0\n", "", "command DialogProbeCmd ended"},
    {"chooser cancelled", "set Name alpha\npress Browse\nfile cancel\nok\nanswer yes\n", 0, "ok alpha C 0\n", "",
     "command DialogProbeCmd ended"},
    {"bad line", "set Name alpha\nfrobnicate now\nok\nanswer yes\n", 2, "", "Bad event on line 2: frobnicate now",
     "command DialogProbeCmd cancelled"},
    {"widget not there", "press Nothing\n", 2, "", "Bad event on line 1: press Nothing",
     "command DialogProbeCmd cancelled"},
    {"event of another kind", "check Name on\n", 2, "", "Bad event on line 1: check Name on",
     "command DialogProbeCmd cancelled"},
    {"bad line while asked", "ok\nset Name beta\n", 2, "", "Bad event on line 2: set Name beta",
     "answer 0\ncommand DialogProbeCmd cancelled"},
    {"answer the box lacks", "ok\nanswer ok\nanswer yes\n", 0, "ok  C 0\n", "Refused on line 2: answer ok",
     "answer 3\n"},
    {"read-only view", "set View text\nok\nanswer yes\n", 0, "ok  C 0\n", "Refused on line 1: set View text",
     "command DialogProbeCmd ended"},
    {"line not in the combo", "select Kinds D\ncancel\n", 0, "cancel\n", "Refused on line 1: select Kinds D", ""},
    {"end of input", "set Name alpha\n\n", 0, "cancel\n", "", "command DialogProbeCmd ended"},
    {"end of input while asked", "set Name alpha\nok\n", 0, "cancel\n", "", "answer 4\ncommand DialogProbeCmd ended"},
    {"end of input with a chooser", "press Browse\n", 0, "cancel\n", "", "command DialogProbeCmd ended"},
};

TEST_F(Session, ScriptsGiveTheirOutputsAndExits) {
  for (const Script_case& c : script_cases) {
    SCOPED_TRACE(c.name);
    // The rows share one folder. Without the removal, the "bad line" row, which expects no output,
    // could read the "ok alpha C 0" of the row before it.
    fs::remove(folder / "probe.out");
    fs::remove(folder / "dialog.state");
    const Program_run r = run_probe(c.script);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(out(), c.out);
    EXPECT_NE(r.err.find(c.err_piece), std::string::npos) << r.err;
    // The search above succeeds for an empty piece whatever was printed, so silence needs a check
    // of its own.
    if (!*c.err_piece) {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_NE(state().find(c.state_piece), std::string::npos) << state();
  }
}

// The message about the changed document comes before the panel, so the script's first line
// answers it and "cancel" is what the panel gets. The document stays marked as not saved.
TEST_F(Session, ModifiedDocumentIsSaidBeforeThePanel) {
  const Program_run r = run_probe("answer ok\ncancel\n", {"--modified"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(out(), "cancel\n");
  const std::vector<std::string> m = messages();
  ASSERT_EQ(m.size(), 1u) << state();
  EXPECT_EQ(m[0], "message 1 style 0x10100200 \"ProbeExport\" \"" + cube.string() +
                      " has been changed since last save.\" answer 1");
  EXPECT_NE(state().find("current 1 saved 0\n"), std::string::npos) << state();
}

struct Refusal_case {
  const char* name;
  std::vector<std::string> args;
  const char* err_piece;
};

// These refusals share exit code 3, apart from the 2 of a bad event. The text on standard error
// tells them apart, and the absent output file shows that the command did not get as far as
// writing.
TEST_F(Session, WithoutModuleDocumentOrCommandExits3) {
  const std::string probe = DIALOG_PROBE_MODULE;
  const std::string module_dir = fs::path(probe).parent_path().string();
  const std::string module_name = fs::path(probe).filename().string();
  const Refusal_case cases[] = {
      {"no module", {"DialogProbeCmd"}, "usage: cv5_session"},
      {"no command", {"--load", probe}, "usage: cv5_session"},
      {"unknown command", {"--load", probe, "NoSuchCmd"}, "No command NoSuchCmd is registered"},
      {"missing module", {"--load", (folder / "none.so").string(), "DialogProbeCmd"}, "cannot load"},
      {"module registering nothing", {"--load", DIALOG_EMPTY_MODULE, "DialogProbeCmd"}, "registers no command"},
      // A bare name is taken in the current folder, not on the search path.
      {"bare module name", {"--load", module_name, "DialogProbeCmd"}, "cannot load"},
      {"missing document", {"--open", (folder / "none.CATPart").string(), "--load", probe, "DialogProbeCmd"},
       "cannot open"},
      {"CGR document", {"--open", std::string(GCV_TEST_DATA_DIR) + "/caa/cube.cgr", "--load", probe, "DialogProbeCmd"},
       "cannot open"},
  };
  for (const Refusal_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv{CV5_SESSION};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Program_setup setup;
    setup.folder = folder.string();
    // The module's own folder is put on the loader's search path on purpose. Without it the row
    // with the bare module name would fail to load in any case and would prove nothing about where
    // the name is looked up.
    setup.env = {{"LD_LIBRARY_PATH", module_dir}, {"DIALOG_PROBE_OUT", (folder / "probe.out").string()}};
    const Program_run r = run_program(argv, setup);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find(c.err_piece), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(folder / "probe.out"));
  }
}

}  // namespace
