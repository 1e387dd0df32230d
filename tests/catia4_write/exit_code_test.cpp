// The exit codes of gcv_cvdat, each case a run of the real program in a
// folder of its own: the exit code, the lines on the screen and in the
// progress file, and every file of the folder before and after compared
// byte for byte (those the case writes aside).  A start model that cannot
// be used is an error of the run; an interrupt ends the run with 255
// whether it comes during the load of the .gco file or the write of the
// model, and leaves the earlier model in place.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/catia4/program_child.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* OLD_MODEL = "old model file\n";

// The .gco file of a CATIA V4 model, made by cvfil_gcv in the folder.
void make_gco(const std::string& dir, const std::string& model, const std::string& gco,
              const std::string& screen) {
  Child_run_setup setup{dir, screen, dir};
  ASSERT_EQ(wait_child_program(start_child_program(
                CVFIL_GCV_PATH, {model, gco, "ascii", "progress_file", "made.log"}, setup)),
            0)
      << read_whole_file(screen);
  fs::remove(dir + "/made.log");
}

class Cvdat_exit_code_test : public Gcv_test {};

TEST_F(Cvdat_exit_code_test, StartModelThatCannotBeUsedIsAnError) {
  struct Case {
    const char* name;
    const char* start;  // the start model's name in the folder
    void (*make)(const std::string& path);
    std::string line;   // on the screen and in the progress file
    bool needs_non_root;
  };
  const Case cases[] = {
      {"missing", "gone.model", [](const std::string&) {},
       "Error STARTPART gone.model doesn't exist\n", false},
      {"a folder", "start_dir", [](const std::string& p) { fs::create_directory(p); },
       "STARTPART", false},
      {"unreadable", "locked.model",
       [](const std::string& p) {
         std::ofstream(p) << "x";
         ::chmod(p.c_str(), 0);
       },
       "Error User cannot read STARTPART locked.model\n", true},
  };
  const std::string dir = temp_path("start");
  fs::create_directory(dir);
  std::ofstream(dir + "/in.model", std::ios::binary)
      << read_whole_file(std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model");
  make_gco(dir, "in.model", "in.gco", temp_path("made.txt"));
  if (HasFatalFailure()) return;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && ::geteuid() == 0) continue;  // root reads every file
    fs::remove_all(dir + "/" + c.start);
    c.make(dir + "/" + c.start);
    fs::remove(dir + "/out.model");
    fs::remove(dir + "/p.log");
    const auto before = folder_snapshot(dir);
    Child_run_setup setup{dir, temp_path("screen.txt"), dir};
    const int status = wait_child_program(start_child_program(
        GCV_CVDAT_PATH, {"in.gco", "out.model", "OUT", "startpart", c.start, "progress_file", "p.log"},
        setup));
    const std::string screen = read_whole_file(setup.screen);
    EXPECT_EQ(status, 1) << screen;
    EXPECT_NE(screen.find(c.line), std::string::npos) << screen;
    const std::string progress = read_whole_file(dir + "/p.log");
    const std::string logged = c.line[0] == '\n' ? c.line.substr(1) : c.line;
    EXPECT_NE(progress.find(logged), std::string::npos) << progress;
    EXPECT_NE(progress.find("completion code 1"), std::string::npos);
    // The model is written, without the start model; nothing else changes.
    auto after = folder_snapshot(dir);
    EXPECT_TRUE(after.count("out.model"));
    after.erase("out.model");
    after.erase("p.log");
    EXPECT_EQ(after, before);
  }
}

TEST_F(Cvdat_exit_code_test, InterruptInTheLoadOrTheWriteEndsWith255) {
  struct Case {
    const char* name;
    unsigned event;      // when the signal is sent
    const char* prefix;  // on which name
    int signal_number;
  };
  const Case cases[] = {
      {"interrupt in the load", IN_ACCESS, "big.gco", SIGINT},
      {"termination in the load", IN_ACCESS, "big.gco", SIGTERM},
      {"interrupt in the write", IN_CREATE, ".out.model.", SIGINT},
      {"hang-up in the write", IN_CREATE, ".out.model.", SIGHUP},
  };
  const std::string dir = temp_path("big");
  fs::create_directory(dir);
  ASSERT_TRUE(write_many_lines_model(dir + "/big.model", 8000));
  make_gco(dir, "big.model", "big.gco", temp_path("made.txt"));
  if (HasFatalFailure()) return;
  fs::remove(dir + "/big.model");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename() != "big.gco") fs::remove(entry.path());
    std::ofstream(dir + "/out.model", std::ios::binary) << OLD_MODEL;
    const auto before = folder_snapshot(dir);
    Child_run_setup setup{dir, temp_path("screen.txt"), dir};
    bool seen = false;
    const int status =
        run_child_signalled_at(GCV_CVDAT_PATH, {"big.gco", "out.model", "BIG", "progress_file", "p.log"},
                               setup, c.event, c.prefix, c.signal_number, &seen);
    ASSERT_TRUE(seen);
    const std::string screen = read_whole_file(setup.screen);
    EXPECT_EQ(status, 255) << screen;
    EXPECT_NE(screen.find("Program terminating  due to unknown error (signal " +
                          std::to_string(c.signal_number) + ")"),
              std::string::npos)
        << screen;
    auto after = folder_snapshot(dir);
    after.erase("p.log");
    EXPECT_EQ(after, before);
  }
}

}  // namespace

namespace {

// The solids sample written as a model and read back: every step ends with
// 0 and no error line (an edge curve whose (u, v) range reaches beyond its
// surface is made without a failed trim on the way).
TEST_F(Cvdat_exit_code_test, SolidsRoundTripEndsCleanly) {
  const std::string dir = temp_path("round");
  fs::create_directory(dir);
  std::ofstream(dir + "/in.model", std::ios::binary)
      << read_whole_file(std::string(GCV_TEST_DATA_DIR) + "/catia4/solids.model");
  struct Step {
    const char* program;
    std::vector<std::string> args;
    int status;
  };
  // The sample's two pipe primitives are written as volumes: every step
  // ends 0.
  const Step steps[] = {
      {CVFIL_GCV_PATH, {"in.model", "in.gco", "pdegen", "progress_file", "p1.log"}, 0},
      {GCV_CVDAT_PATH, {"in.gco", "back.model", "BACK", "progress_file", "p2.log"}, 0},
      {CVFIL_GCV_PATH, {"back.model", "back.gco", "pdegen", "progress_file", "p3.log"}, 0},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.args.front());
    Child_run_setup setup{dir, temp_path("screen.txt"), dir};
    const int status = wait_child_program(start_child_program(s.program, s.args, setup));
    const std::string screen = read_whole_file(setup.screen);
    EXPECT_EQ(status, s.status) << screen;
    const std::string progress = read_whole_file(dir + "/p" + std::to_string(++n) + ".log");
    EXPECT_EQ(progress.find("Error"), std::string::npos) << progress;
    EXPECT_EQ(screen.find("Error"), std::string::npos) << screen;
  }
}

}  // namespace
