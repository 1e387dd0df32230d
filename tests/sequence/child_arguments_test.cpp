// The hand-over to the child: names and arguments reach it unchanged, the
// .gco name loses the blanks of its last component only, and the parts of
// the argument routine.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "frame/sequence/child_run.h"
#include "frame/sequence/program_arguments.h"
#include "tests/sequence/sequence_runner.h"
#include "tests/support/test_env.h"

namespace {

class ChildArguments : public Gcv_test {};

TEST_F(ChildArguments, ShellCharactersReachTheChildIntact) {
  Sequence_runner runner(temp_path(""));
  runner.write_file("in.model", "TEST MODEL\npoint 1 2 3\n");
  // Run from the test folder so the names stay as given.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(temp_path(""));
  const std::string output = "part \"one\" 'two'; $(touch hacked) `touch hacked2` &x";
  const int status = runner.run("cvfil_re100", {"in.model", output, "progress_file", "p.log"});
  std::filesystem::current_path(here);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists(temp_path(output))) << runner.printed;
  EXPECT_FALSE(std::filesystem::exists(temp_path("hacked")));
  EXPECT_FALSE(std::filesystem::exists(temp_path("hacked2")));
  // The child saw the name as one argument and its title line names none.
  std::ifstream part(temp_path(output));
  std::string first;
  std::getline(part, first);
  EXPECT_EQ(first, "TEST PART ");
}

TEST_F(ChildArguments, GcoNameLosesBlanksOfItsLastComponentOnly) {
  EXPECT_EQ(child_gco_name("/my dir/my part"), "/my dir/my_part.gco");
  EXPECT_EQ(child_gco_name("a b c"), "a_b_c.gco");
  EXPECT_EQ(child_gco_name("x"), "x.gco");
}

TEST_F(ChildArguments, PassThroughLeavesOutWhatTheChildRunSets) {
  std::vector<std::string> a = {"prog", "in", "out", "confirm", "4", "mask", "m file",
                                "progress_file", "p.log", "quiet", "progress_xml", "viewer",
                                "units", "mm"};
  std::vector<char*> argv;
  for (auto& s : a) argv.push_back(s.data());
  EXPECT_EQ(child_pass_through(static_cast<int>(argv.size()), argv.data(), 3),
            (std::vector<std::string>{"mask", "m file", "units", "mm"}));
}

TEST_F(ChildArguments, CommandLineLongerThanTheLimitStartsNothing) {
  Sequence_runner runner(temp_path(""));
  runner.write_file("in.model", "TEST MODEL\npoint 1 2 3\n");
  // One pass-through value long enough to take the joined line past 32768
  // characters (a value of an ignored keyword).
  const std::string long_value(32800, 'v');
  const int status = runner.run("cvfil_re100", {temp_path("in.model"), temp_path("out"),
                                                "progress_file", temp_path("p.log"), long_value});
  EXPECT_EQ(status, 1);
  EXPECT_NE(runner.printed.find("Command exceeds maximum length 32768"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(temp_path("out")));
}

TEST_F(ChildArguments, AssemblyScriptNames) {
  struct Case {
    const char* output;
    const char* script;
  } cases[] = {
      {"assy.cmd", "assy.cmd"}, {"assy.bat", "assy.bat"}, {"assy.sh", "assy.sh"},
      {"assy.out", "assy.out.sh"}, {"assy", "assy.sh"}, {"assy.CMD", "assy.CMD.sh"},
  };
  for (const Case& c : cases) EXPECT_EQ(assembly_script_name(c.output), c.script) << c.output;
}

TEST_F(ChildArguments, AssemblyScriptRunOfTheNxToGcoProgram) {
  Sequence_runner runner(temp_path(""));
  runner.write_file("in.model", "TEST MODEL\npoint 1 2 3\n");
  for (const char* out : {"assy.cmd", "assy.out"}) {
    const std::string xml = temp_path(std::string(out) + ".xml");
    EXPECT_EQ(runner.run("re100_gcv", {temp_path("in.model"), temp_path(out), "assy_script", "progress_xml",
                                       "progress_file", xml}),
              0);
    const std::string text = read_whole_file(xml);
    const std::string script = assembly_script_name(temp_path(out));
    EXPECT_NE(text.find("Assembly Script File : " + script), std::string::npos) << text;
    EXPECT_EQ(text.find("vx_entities"), std::string::npos) << text;
    // The block still goes to the .gco output.
    EXPECT_TRUE(std::filesystem::exists(temp_path(out)));
  }
}

TEST_F(ChildArguments, FcpRebuildInsertsTheFcpName) {
  std::vector<std::string> a = {"cat_gvp_pre", "/data/part.model.old", "out.gco", "quiet"};
  std::string fcp;
  ASSERT_TRUE(rebuild_fcp_arguments(a, fcp));
  EXPECT_EQ(fcp, "/data/part.fcp");
  EXPECT_EQ(a, (std::vector<std::string>{"cat_gvp_pre", "/data/part.model.old", "/data/part.fcp",
                                         "out.gco", "quiet"}));
  std::vector<std::string> none = {"cat_gvp_pre", "/data/part.dat", "out.gco"};
  EXPECT_FALSE(rebuild_fcp_arguments(none, fcp));
  EXPECT_EQ(none.size(), 3u);
  std::vector<std::string> empty = {"cat_gvp_pre"};
  EXPECT_FALSE(rebuild_fcp_arguments(empty, fcp));
}

TEST_F(ChildArguments, FcpModeWithoutModelNameExits3) {
  Sequence_runner runner(temp_path(""));
  runner.write_file("in.dat", "TEST MODEL\npoint 1 2 3\n");
  runner.write_file("in.model", "TEST MODEL\npoint 1 2 3\n");
  EXPECT_EQ(runner.run("cat_gvp_pre", {temp_path("in.dat"), temp_path("out.gco"), "progress_file",
                                       temp_path("p.log"), "confirm", "2"}),
            3);
  EXPECT_EQ(runner.confirm_lines(2), std::vector<std::string>{"13"});
  // With a ".model" name the run is an FCP run: nothing listed or written
  // by the driver, the banner names FCP.
  EXPECT_EQ(runner.run("cat_gvp_pre", {temp_path("in.model"), temp_path("out.gco"),
                                       "progress_file", temp_path("q.log")}),
            0);
  const std::string text = read_whole_file(temp_path("q.log"));
  EXPECT_NE(text.find("FCP   File"), std::string::npos) << text;
  EXPECT_EQ(text.find("List of gco entities"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(temp_path("out.gco")));
}

}  // namespace

namespace {

// A hand-over file of the child named like the parent's input: the input
// keeps its bytes, the run fails with the reason on the screen.
struct Hand_over_case {
  const char* name;
  const char* input;
  const char* output;
  const char* progress;
  const char* screen;
};

const Hand_over_case hand_over_cases[] = {
    {"the child's progress file is the input", "p.log.a5", "out", "p.log",
     "p.log.a5 is the same file as the input file"},
    {"the hand-over .gco file is the input", "out.gco", "out", "p.log",
     "out.gco is the same file as the input file"},
};

class HandOverFiles : public Gcv_test, public ::testing::WithParamInterface<Hand_over_case> {};

TEST_P(HandOverFiles, NeverReplaceTheInput) {
  const Hand_over_case& c = GetParam();
  Sequence_runner runner(temp_path(""));
  const std::string model = "TEST MODEL\npoint 1 2 3\n";
  runner.write_file(c.input, model);
  const int status = runner.run("cvfil_re100", {runner.path(c.input), runner.path(c.output), "progress_file",
                                                runner.path(c.progress)});
  EXPECT_EQ(status, 1) << runner.printed;
  EXPECT_NE(runner.printed.find(c.screen), std::string::npos) << runner.printed;
  EXPECT_EQ(read_whole_file(runner.path(c.input)), model);
  EXPECT_FALSE(std::filesystem::exists(runner.path(c.output)));
}

INSTANTIATE_TEST_SUITE_P(Cases, HandOverFiles, ::testing::ValuesIn(hand_over_cases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

}  // namespace
