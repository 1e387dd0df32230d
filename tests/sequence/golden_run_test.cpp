// A parent-child run of the test programs with a fixed clock, in the text,
// classified and XML forms of the progress file, against golden files.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/runtime/xml_check.h"
#include "tests/sequence/golden_support.h"
#include "tests/sequence/sequence_runner.h"
#include "tests/support/test_env.h"

namespace {

class GoldenRun : public Gcv_test {
 protected:
  // Runs the CATIA V4 to NX test program (which hands the block to the GCO
  // to NX test program) with the keywords; the parent's progress file with
  // the folder written as <DIR>.
  std::string run(const std::vector<std::string>& keywords, const std::string& progress_name) {
    Sequence_runner runner(temp_path("run"));
    runner.write_file("cube.model",
                      "TEST MODEL\npoint 1 2 3\npoint 4 5 6\nline 0 0 0 10 0 0\narc 5\narc 2.5\n");
    std::vector<std::string> args = {runner.path("cube.model"), runner.path("cube part.prt"),
                                     "progress_file", runner.path(progress_name), "confirm", "9"};
    args.insert(args.end(), keywords.begin(), keywords.end());
    EXPECT_EQ(runner.run("cvfil_re100", args), 0) << runner.printed;
    EXPECT_EQ(runner.confirm_lines(9), std::vector<std::string>{"0," + runner.path("cube part.prt")});
    part = replace_all(read_whole_file(runner.path("cube part.prt")), temp_path("run"), "<DIR>");
    return replace_all(read_whole_file(runner.path(progress_name)), temp_path("run"), "<DIR>");
  }
  std::string part;
};

TEST_F(GoldenRun, TextForm) {
  std::filesystem::create_directory(temp_path("run"));
  expect_golden("parent_child.log", run({}, "p.log"));
  expect_golden("parent_child_part.txt", part);
}

TEST_F(GoldenRun, ClassifiedForm) {
  std::filesystem::create_directory(temp_path("run"));
  expect_golden("parent_child_classified.log", run({"classify"}, "p.log"));
}

TEST_F(GoldenRun, XmlForm) {
  std::filesystem::create_directory(temp_path("run"));
  const std::string text = run({"progress_xml"}, "p.xml");
  expect_golden("parent_child.xml", text);
  const Xml_check check = check_xml_file(temp_path("run/p.xml"));
  EXPECT_EQ(check.errors, "");
  EXPECT_EQ(check.root, "vx_progress");
  bool entities = false, read_leg = false, write_leg = false;
  for (const std::string& c : check.children) {
    entities |= c == "vx_entities";
    read_leg |= c == "vx_read_leg";
    write_leg |= c == "vx_write_leg";
  }
  EXPECT_TRUE(read_leg);
  EXPECT_TRUE(write_leg);
  // The entity table lies inside the read-leg section or at the top level.
  (void)entities;
}

}  // namespace
