// The "tess_output" short cut: the block to a temporary .gco file beside
// the output, the installation's GCO to JT script started from an argument
// vector (a fake script here that logs its arguments and writes a progress
// file), that progress file copied into the run's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "nx/writer/solids/tess_output.h"
#include "nx/writer/leg/write_leg.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

class Tess_output_test : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    install = temp_path("inst");
    std::filesystem::create_directories(install + "/bin");
    std::filesystem::create_directories(install + "/etc");
    const std::string script = install + "/bin/gcv_jt.sh";
    std::ofstream out(script);
    // Each argument on a line of its own; the progress file after
    // "progress_file" gets a header, read messages and a tail, the JT
    // file after "-o" is made.
    out << "#!/bin/sh\n"
           "log=\"$(dirname \"$0\")/args.txt\"\n"
           ": > \"$log\"\n"
           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$log\"; done\n"
           "while [ $# -gt 0 ]; do\n"
           "  if [ \"$1\" = -o ]; then : > \"$2\"; fi\n"
           "  if [ \"$1\" = progress_file ]; then\n"
           "    printf 'HEADER\\ngco id 1 read\\ngco id 2 read\\nTAIL\\ngco id 3 late\\n' > \"$2\"\n"
           "  fi\n"
           "  shift\n"
           "done\n"
           "exit ${FAKE_JT_STATUS:-0}\n";
    out.close();
    ::chmod(script.c_str(), 0755);
    env.set("VX_INST", install);
    run_settings.tess_output = 1;
  }
  std::vector<std::string> logged_args() const {
    std::ifstream in(install + "/bin/args.txt");
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);) args.push_back(line);
    return args;
  }
  std::string install;
  Scoped_env env;
};

TEST_F(Tess_output_test, ScriptGetsItsArgumentsAndItsProgressIsCopied) {
  open_progress();
  Test_block b;
  nxw::add_design(b);
  nxw::add_point(b, {1, 2, 3});
  const std::string out = temp_path("my part.prt");
  EXPECT_EQ(wr_gco_block_ug(out.c_str(), *b.block()), 0);
  const std::string base = temp_path("my part");
  std::string child = progress_file_path;
  child.resize(child.size() - 2);
  child += "ai";
  const std::vector<std::string> want = {base + ".gcv", "-o", base + ".jt", "-z", install + "/etc/tessUG.config",
                                         "progress_file", child, "tess_output", "quiet"};
  EXPECT_EQ(logged_args(), want);
  const std::string text = progress_text();
  EXPECT_NE(text.find("HEADER\n"), std::string::npos);
  EXPECT_EQ(text.find("gco id 1 read"), std::string::npos);
  EXPECT_NE(text.find("INFO : ........... 2 GCO Read messages have been suppressed \n"), std::string::npos) << text;
  EXPECT_NE(text.find("TAIL\ngco id 3 late\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(base + ".gcv"));
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(UF_is_initialized(), 0);  // no NX session
}

TEST_F(Tess_output_test, AnExistingGcvFileIsLeftAndTheOtherNameTaken) {
  Test_block b;
  nxw::add_design(b);
  nxw::add_point(b, {1, 2, 3});
  { std::ofstream keep(temp_path("p.gcv")); keep << "mine"; }
  env.set("VXC_RETAIN_GCO", "1");
  EXPECT_EQ(wr_gco_block_ug(temp_path("p").c_str(), *b.block()), 0);
  EXPECT_EQ(read_whole_file(temp_path("p.gcv")), "mine");
  EXPECT_TRUE(std::filesystem::exists(temp_path("p_jjtt.gcv")));
  ASSERT_FALSE(logged_args().empty());
  EXPECT_EQ(logged_args()[0], temp_path("p_jjtt.gcv"));
  // Without a progress file of the run the script's lies beside the JT file.
  EXPECT_EQ(logged_args()[6], temp_path("p.lai"));
}

TEST_F(Tess_output_test, FailingScriptAndUnwritableGcoFileEndMinusOne) {
  open_progress();
  Test_block b;
  nxw::add_design(b);
  nxw::add_point(b, {1, 2, 3});
  env.set("FAKE_JT_STATUS", "3");
  EXPECT_EQ(wr_gco_block_ug(temp_path("q.prt").c_str(), *b.block()), -1);
  env.unset("FAKE_JT_STATUS");
  // The temporary .gco file cannot be written: the script is not run.
  std::filesystem::remove(install + "/bin/args.txt");
  EXPECT_EQ(wr_gco_block_ug(temp_path("no folder/q.prt").c_str(), *b.block()), -1);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_FALSE(std::filesystem::exists(install + "/bin/args.txt"));
}

TEST_F(Tess_output_test, SolidToleranceAndDebugAreHandedOn) {
  open_progress();
  run_settings.facet.soltol = 0.5;
  progress_switches.debug = 1;
  Test_block b;
  nxw::add_design(b);
  nxw::add_point(b, {1, 2, 3});
  EXPECT_EQ(wr_gco_block_ug(temp_path("t.prt").c_str(), *b.block()), 0);
  progress_switches.debug = 0;
  const std::vector<std::string> args = logged_args();
  ASSERT_EQ(args.size(), 12u);
  EXPECT_EQ(args[9], "sol_tol");
  EXPECT_EQ(args[10], "0.500000");
  EXPECT_EQ(args[11], "debug");
}

TEST_F(Tess_output_test, MissingScriptIsReported) {
  open_progress();
  env.set("VX_INST", temp_path("nowhere"));
  EXPECT_EQ(run_gcv_jt_script(temp_path("a.gcv"), temp_path("a.jt")), -1);
  EXPECT_NE(progress_text().find("ERROR : GCV->JT Script (" + temp_path("nowhere") + "/bin/gcv_jt.sh) not found \n"),
            std::string::npos);
}

}  // namespace
