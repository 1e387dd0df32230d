// The import panel's choosers, run in this process: the event script is
// read from a stream that keeps the dialog state as it stands before each
// event, so that a chooser open shows its kind, filters, file name and
// folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/caa/core/caa_base.h"
#include "platform/caa/dialogs/caa_session_engine.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

// An event script served a line at a time; states[k] is the dialog state
// before line k was read (after line k - 1 was handled).
class Snapshot_script : public std::streambuf {
 public:
  explicit Snapshot_script(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::vector<std::string> states;

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (next_ >= lines_.size()) return traits_type::eof();
    states.push_back(caa_dialog_state_text());
    current_ = lines_[next_++] + "\n";
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::string current_;
};

// The chooser's lines of a state text: its own and its filters'.
std::string chooser_lines(const std::string& state) {
  const std::size_t at = state.find("\nchooser ");
  if (at == std::string::npos) return "";
  std::size_t end = at + 1;
  do {
    end = state.find('\n', end) + 1;
  } while (state.compare(end, 9, "  filter ") == 0);
  return state.substr(at + 1, end - at - 1);
}

struct ImportPanel : ::testing::Test {
  Temp_folder temp{"vxc_import_panel"};
  fs::path folder, inst;
  void SetUp() override {
    ASSERT_FALSE(temp.path().empty());
    folder = temp.path();
    inst = folder / "inst";
    fs::create_directories(inst / "scripts");
    for (const char* leg : {"re100_cv5r20", "jt_cv5r20", "gcv_cv5r20"})
      std::ofstream(inst / "scripts" / (std::string(leg) + ".sh")) << "#!/bin/sh\nexit 0\n";
    ::setenv("VX_INST", inst.c_str(), 1);
    ::setenv("VX_CATIA5_TRANS_GCV", "1", 1);
    for (const char* name : {"GCV_CAA_DIALOG_STATE", "VX_CATIA5_TRANS_DIRECT", "VX_CATIA5_TRANS_NO_BROWSE",
                             "VX_CATIA5_IMPORT_LEGS", "VX_CATIA5_TRANS_CATShape"})
      ::unsetenv(name);
    ASSERT_EQ(caa_session_begin(), S_OK);
    std::string message;
    ASSERT_EQ(caa_session_load_module(VXC_IMPORT_MODULE, &message), S_OK) << message;
  }
  void TearDown() override {
    caa_session_end();
    caa_reset();
    for (const char* name : {"VX_INST", "VX_CATIA5_TRANS_GCV", "VX_CATIA5_TRANS_DIRECT"}) ::unsetenv(name);
  }
  // The chooser open before line `at` of the events.
  std::string chooser_before(const std::vector<std::string>& events, std::size_t at) {
    Snapshot_script script(events);
    std::istream in(&script);
    EXPECT_EQ(caa_session_run("VXCImportCreateCmd", in), caa_session_ended);
    return at < script.states.size() ? chooser_lines(script.states[at]) : "(no state)";
  }
};

struct Input_case {
  const char* type;
  const char* pattern;
};

TEST_F(ImportPanel, InputChooserFiltersByTheTypesExtension) {
  const Input_case cases[] = {{"UGNX 10.0", "*.prt"}, {"JT", "*.jt"}, {"PLMXML", "*.plmxml"}, {"gcv", "*.gcv"}};
  const std::string input = (folder / "in" / "a.prt").string();
  for (const Input_case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string shown = chooser_before(
        {std::string("select Combo104 ") + c.type, "set InputFileName " + input, "press PushButtonIFS", "file cancel"}, 3);
    EXPECT_EQ(shown, "chooser \"File\" open \"File\" folder \"" + (folder / "in").string() +
                         "\" name \"a.prt\" shown 1\n  filter \" File (" + c.pattern + ")\" \"" + c.pattern +
                         "\"\n  filter \" File (*.*)\" \"*.*\"\n");
  }
}

TEST_F(ImportPanel, OutputProgressAndConfigurationChoosers) {
  const std::string output = (folder / "o.CATPart").string();
  const std::vector<std::string> events{"set OutputFileName " + output,
                                        "press PushButtonOFS",
                                        "file cancel",
                                        "press PushButtonPFS",
                                        "file cancel",
                                        "press PushButtonCFS",
                                        "file cancel"};
  EXPECT_EQ(chooser_before(events, 2),
            "chooser \"File\" save \"File\" folder \"" + folder.string() +
                "\" name \"o.CATPart\" shown 1\n  filter \" CATPart\" \"*.CATPart\"\n  filter \" CATProduct\" "
                "\"*.CATProduct\"\n  filter \" CATShape\" \"*.CATShape\"\n  filter \" cgr\" \"*.cgr\"\n");
  EXPECT_EQ(chooser_before(events, 4),
            "chooser \"File\" save \"File\" folder \"\" name \"\" shown 1\n  filter \" File (*.log)\" \"*.log\"\n");
  // The configurations' folder of the installation.
  EXPECT_EQ(chooser_before(events, 6),
            "chooser \"File\" open \"File\" folder \"" + (inst / "configure").string() +
                "\" name \"\" shown 1\n  filter \" File (*.xml)\" \"*.xml\"\n  filter \" File (*.txt)\" \"*.txt\"\n"
                "  filter \" File (*.config)\" \"*.config\"\n  filter \" File (*.*)\" \"*.*\"\n");
  // The script route takes no XML configuration and no installation folder.
  ::setenv("VX_CATIA5_TRANS_DIRECT", "1", 1);
  EXPECT_EQ(chooser_before(events, 6),
            "chooser \"File\" open \"File\" folder \"\" name \"\" shown 1\n  filter \" File (*.txt)\" \"*.txt\"\n"
            "  filter \" File (*.config)\" \"*.config\"\n  filter \" File (*.*)\" \"*.*\"\n");
}

// A failure's box (here: no legrun) waits while the run holds the busy
// cursor; the command ends with it off.
TEST_F(ImportPanel, BusyWhileTheImportRuns) {
  Snapshot_script script({"ok", "answer ok"});
  std::istream in(&script);
  EXPECT_EQ(caa_session_run("VXCImportCreateCmd", in), caa_session_ended);
  ASSERT_EQ(script.states.size(), 2u);
  EXPECT_NE(script.states[0].find("\nbusy 0\n"), std::string::npos) << script.states[0];
  const std::string waiting = script.states[1];
  EXPECT_NE(waiting.find("legrun.sh does not exist\" answer none"), std::string::npos) << waiting;
  EXPECT_NE(waiting.find("\nbusy 1\n"), std::string::npos) << waiting;
  EXPECT_NE(caa_dialog_state_text().find("\nbusy 0\n"), std::string::npos) << caa_dialog_state_text();
}

}  // namespace
