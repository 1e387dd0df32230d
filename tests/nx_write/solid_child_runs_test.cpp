// gcv_re100 run as a user runs it with the children its writer starts (the
// stand-in GCO to Parasolid program, a stand-in GCO to JT script): a
// child's progress file is never a file of the run and goes once its lines
// are copied, an interrupt while a child works stops the child and leaves
// no temporary, and the tessellated short cut's failure ends 1.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/nxopen/nx_body_samples.h"
#include "tests/support/platform/signalled_run.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

std::string text_of(const std::string& path) { return fs::exists(path) ? read_whole_file(path) : ""; }

const char* const summary =
    "ParaSolids file created\n\n"
    "|------------------------------------------------|\n"
    "|     Solid Processing Summary                   |\n"
    "|------------------------------------------------|\n"
    "| B solids    | Successful       | Failed        |\n"
    "|------------------------------------------------|\n"
    "|      1      |      1           |      0        |\n";

class Solid_child_runs : public Nx_write_test {
 protected:
  // A folder with one B-rep cube as `input`, the stand-in child as gcoxt27
  // with its plan (the lines given, after its progress file), the
  // temporary folder of the writer and the environment of the run.
  void prepare(const std::string& input, const std::vector<std::string>& plan_lines) {
    dir = temp_path("run");
    temp = temp_path("tmp");
    fs::create_directories(dir);
    fs::create_directories(temp);
    fs::create_directories(temp_path("bin"));
    fs::create_symlink(FAKE_GCOXT_PATH, temp_path("bin/gcoxt27"));
    Test_block b;
    add_cube_brep(b, 10.0);
    ASSERT_EQ(put_gco((dir + "/" + input).c_str(), 1, b.slots(), b.count()), 0);
    std::ofstream(temp_path("progress.src")) << summary;
    const std::string cube = temp_path("cube.xmt_txt");
    ASSERT_EQ(nx_write_transmit_file(nx_make_sample_body("cube"), cube), 0);
    std::ofstream plan(temp_path("plan"));
    plan << "progress " << temp_path("progress.src") << "\ntransmit " << cube << "\n";
    for (const std::string& line : plan_lines) plan << line << "\n";
    env = {"VXC_LOAD_LIB=" + temp_path("bin"), "FAKE_GCOXT_PLAN=" + temp_path("plan"), "VXC_TEMP_DIR=" + temp};
  }
  Folder_run run(const std::vector<std::string>& args) {
    Folder_run r;
    r.before = folder_snapshot(dir);
    const pid_t pid = start_program(GCV_RE100_PATH, dir, temp_path("screen.txt"), args, dir, -1, env);
    r.status = wait_for_program(pid);
    r.after = folder_snapshot(dir);
    r.screen = text_of(temp_path("screen.txt"));
    return r;
  }
  // A run interrupted once its child has made the ready file (after its
  // process id file): the run's end and the child's id and start time,
  // taken while it ran.
  struct Interrupted_child {
    Signalled_run run;
    pid_t child = 0;
    unsigned long long child_started = 0;
  };
  Interrupted_child interrupt_at(const std::string& ready, const std::string& pid_file,
                                 const std::vector<std::string>& args) {
    Interrupted_child r;
    Run_point point = ready_file(ready);
    const auto made = point.holds;
    // The child's id and start time are read at the point, before the signal.
    point.holds = [&, made] {
      if (!made()) return false;
      r.child = static_cast<pid_t>(std::stol(text_of(pid_file)));
      r.child_started = process_start_time(r.child);
      return true;
    };
    r.run = run_signalled_at(
        [&] { return start_program(GCV_RE100_PATH, dir, temp_path("screen.txt"), args, dir, -1, env); }, point,
        SIGINT);
    EXPECT_TRUE(r.run.reached) << text_of(temp_path("screen.txt"));
    EXPECT_FALSE(r.run.timed_out);
    EXPECT_GT(r.child_started, 0u);
    return r;
  }
  std::string dir, temp;
  std::vector<std::string> env;
};

TEST_F(Solid_child_runs, TheChildsProgressFileIsNoFileOfTheRunAndGoesWhenCopied) {
  // The progress file s.log gives the child s.la6: here the input.
  prepare("s.la6", {});
  const Folder_run r = run({"s.la6", "out.prt", "progress_file", "s.log"});
  EXPECT_EQ(r.status, 0) << r.screen << text_of(dir + "/s.log");
  expect_folder_kept(r, {"out.prt", "s.log"});
  const std::string log = text_of(dir + "/s.log");
  EXPECT_NE(log.find("is the input file - a file of its own is used"), std::string::npos) << log;
  EXPECT_NE(log.find("Solid Processing Summary"), std::string::npos) << log;
  EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(Solid_child_runs, AUsersFileOfTheChildsProgressNameIsLeftAsItWas) {
  // The progress file n.log gives the child n.la6, which the user holds.
  prepare("in.gco", {});
  std::ofstream(dir + "/n.la6") << "the user's own file\n";
  const Folder_run r = run({"in.gco", "out.prt", "progress_file", "n.log"});
  EXPECT_EQ(r.status, 0) << r.screen << text_of(dir + "/n.log");
  expect_folder_kept(r, {"out.prt", "n.log"});
  EXPECT_EQ(text_of(dir + "/n.la6"), "the user's own file\n");
  const std::string log = text_of(dir + "/n.log");
  EXPECT_NE(log.find("n.la6 exists already - a file of its own is used"), std::string::npos) << log;
  EXPECT_NE(log.find("Solid Processing Summary"), std::string::npos) << log;
}

TEST_F(Solid_child_runs, TheChildsProgressFileGoesOnceItsLinesAreCopied) {
  prepare("in.gco", {});
  const Folder_run r = run({"in.gco", "out.prt", "progress_file", "p.log"});
  EXPECT_EQ(r.status, 0) << r.screen;
  // No p.la6 is left beside the run's progress file.
  expect_folder_kept(r, {"out.prt", "p.log"});
  EXPECT_NE(text_of(dir + "/p.log").find("Solid Processing Summary"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(Solid_child_runs, AnInterruptDuringTheChildStopsItAndLeavesNoTemporary) {
  const std::string ready = temp_path("ready"), pid_file = temp_path("child.pid");
  prepare("in.gco", {"pid " + pid_file, "ready " + ready, "sleep 60000"});
  Interrupted_child r = interrupt_at(ready, pid_file, {"in.gco", "out.prt", "progress_file", "p.log"});
  EXPECT_EQ(r.run.status, 255) << text_of(temp_path("screen.txt"));
  // The child ended with its parent and was waited for by it (no process
  // of that id is left, not even one that has ended) ...
  EXPECT_TRUE(process_gone(r.child, r.child_started)) << "state " << process_state(r.child);
  // ... and no temporary of the writer is left.
  EXPECT_TRUE(fs::is_empty(temp)) << fs::directory_iterator(temp)->path();
  EXPECT_FALSE(fs::exists(dir + "/p.la6"));
}

TEST_F(Solid_child_runs, AnInterruptDuringTheJtScriptStopsItAndLeavesNoTemporary) {
  prepare("in.gco", {});
  const std::string install = temp_path("inst"), ready = temp_path("ready"), pid_file = temp_path("script.pid");
  fs::create_directories(install + "/bin");
  fs::create_directories(install + "/etc");
  const std::string script = install + "/bin/gcv_jt.sh";
  // The script records its process id (the sleep takes its place) and waits.
  std::ofstream(script) << "#!/bin/sh\n"
                           "echo $$ > '" << pid_file << "'\n"
                           ": > '" << ready << "'\n"
                           "exec sleep 60\n";
  ::chmod(script.c_str(), 0755);
  env.push_back("VX_INST=" + install);
  const Folder_run before{folder_snapshot(dir), {}, 0, ""};
  Interrupted_child r = interrupt_at(ready, pid_file, {"in.gco", "out.prt", "tess_output", "progress_file", "p.log"});
  EXPECT_EQ(r.run.status, 255) << text_of(temp_path("screen.txt"));
  // The script ended with its parent and was waited for by it ...
  EXPECT_TRUE(process_gone(r.child, r.child_started)) << "state " << process_state(r.child);
  // ... and neither the temporary .gco file nor the script's progress file is left.
  Folder_run after = before;
  after.after = folder_snapshot(dir);
  expect_folder_kept(after, {"p.log"});
  EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(Solid_child_runs, TheJtScriptsProgressFileIsNoFileOfTheRunAndTheShortCutsFailureEndsOne) {
  prepare("p.lai", {});
  const std::string install = temp_path("inst");
  fs::create_directories(install + "/bin");
  fs::create_directories(install + "/etc");
  const std::string script = install + "/bin/gcv_jt.sh";
  std::ofstream(script) << "#!/bin/sh\n"
                           "while [ $# -gt 0 ]; do\n"
                           "  if [ \"$1\" = progress_file ]; then printf 'JT LINE\\n' > \"$2\"; fi\n"
                           "  if [ \"$1\" = -o ]; then : > \"$2\"; fi\n"
                           "  shift\n"
                           "done\n"
                           "exit 0\n";
  ::chmod(script.c_str(), 0755);
  env.push_back("VX_INST=" + install);
  Folder_run r = run({"p.lai", "out.prt", "tess_output", "progress_file", "p.log"});
  EXPECT_EQ(r.status, 0) << r.screen;
  expect_folder_kept(r, {"p.log", "out.jt"});
  EXPECT_NE(text_of(dir + "/p.log").find("JT LINE"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(temp));
  // The script's progress file beside the run's goes once copied.
  fs::rename(dir + "/p.lai", dir + "/in.gco");
  r = run({"in.gco", "out.prt", "tess_output", "progress_file", "p.log"});
  EXPECT_EQ(r.status, 0) << r.screen;
  expect_folder_kept(r, {"p.log", "out.jt"});
  // A script that is not there: the run ends with errors, not as a signal.
  env.back() = "VX_INST=" + temp_path("nowhere");
  r = run({"in.gco", "out.prt", "tess_output", "progress_file", "p.log"});
  EXPECT_EQ(r.status, 1) << r.screen;
}

}  // namespace
