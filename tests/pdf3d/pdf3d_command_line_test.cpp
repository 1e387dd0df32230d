// The command line of gcv_3dpdf parsed in the process: the suite's common
// and progress keywords, the configuration files' lines against the
// program arguments, and the progress file's name and form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pdf3d/base/pdf_issues.h"
#include "pdf3d/run/pdf_run.h"
#include "runtime/core/confirm.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/platform/test_files.h"

namespace {

class Pdf3d_command_line : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir.path("m.gco")) << "gco";
    setenv("VXC_PROG_FILE", dir.path("p.log").c_str(), 1);
  }
  void TearDown() override {
    close_progress_file();
    unsetenv("VXC_PROG_FILE");
  }
  int parse(std::vector<std::string> args) {
    close_progress_file();
    args.insert(args.begin(), {"gcv_3dpdf", "TEST", dir.path("m.gco"), dir.path("out.pdf")});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    reset_pdf_run_state();
    return parse_command_line(static_cast<int>(args.size()), argv.data());
  }
  Temp_folder dir{"pdf3d_cmd"};
};

TEST_F(Pdf3d_command_line, CommonKeywords) {
  struct Case {
    std::vector<std::string> args;
    double units;
    int confirm;
    int quiet;
  };
  const Case cases[] = {
      {{}, 1.0, 0, 0},
      {{"units", "inches"}, 25.4, 0, 0},
      {{"UNITS", "2.5"}, 2.5, 0, 0},
      {{"units", "furlongs"}, 1.0, 0, 0},
      {{"Units", "inches"}, 1.0, 0, 0},
      {{"confirm", "x"}, 1.0, 1, 0},
      {{"CONFIRM", "9", "quiet"}, 1.0, 9, 1},
      {{"confirm"}, 1.0, 1, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(parse(c.args), 1) << c.args.size();
    EXPECT_DOUBLE_EQ(run_settings.units, c.units) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(confirm_number, c.confirm);
    EXPECT_EQ(run_settings.quiet, c.quiet);
  }
}

TEST_F(Pdf3d_command_line, ProgressKeywordsAndFile) {
  ASSERT_EQ(parse({}), 1);
  EXPECT_EQ(progress_switches.xml, 1);
  EXPECT_EQ(progress_switches.info, 0);
  EXPECT_EQ(progress_switches.options, 1);
  ASSERT_EQ(parse({"info", "noprogress_xml"}), 1);
  EXPECT_EQ(progress_switches.info, 1);
  EXPECT_EQ(progress_switches.xml, 0);
  close_progress_file();
  EXPECT_EQ(read_whole_file(dir.path("p.log")).find("<?xml"), std::string::npos);
  // Without VXC_PROG_FILE the file is vxcprogressaA.log in the temporary
  // directory, in XML form.
  unsetenv("VXC_PROG_FILE");
  setenv("VXC_TEMP_DIR", dir.path().c_str(), 1);
  ASSERT_EQ(parse({}), 1);
  close_progress_file();
  EXPECT_EQ(read_whole_file(dir.path("vxcprogressaA.log")).rfind("<?xml", 0), 0u);
  unsetenv("VXC_TEMP_DIR");
  // A path longer than the limit is refused as a missing value.
  setenv("VXC_PROG_FILE", dir.path("p.log").c_str(), 1);
  ASSERT_EQ(parse({"progress_file", std::string(2056, 'p')}), 1);
  EXPECT_EQ(std::string(progress_file_path), dir.path("p.log"));
}

TEST_F(Pdf3d_command_line, ConfigurationLinesYieldToProgramArguments) {
  const std::string cfile = dir.path("c.txt");
  std::ofstream(cfile) << "doc_description_title\nFrom file\r\ndoc_description_author\nAuthor  \npassword secret\n";
  ASSERT_EQ(parse({"vx_cfile", cfile, "doc_description_title", "Given"}), 1);
  EXPECT_EQ(pdf_run_settings.title, "Given");
  EXPECT_EQ(pdf_run_settings.author, "Author");
  // "password secret" on one line is one argument and matches nothing.
  EXPECT_FALSE(pdf_run_settings.have_password);
  // vx_ifile reads the same way; a file that is not there leaves its name
  // as an ordinary argument.
  ASSERT_EQ(parse({"VX_IFILE", cfile, "vx_cfile", dir.path("none.txt")}), 1);
  EXPECT_EQ(pdf_run_settings.title, "From file");
  EXPECT_EQ(pdf_run_settings.argument_list.back(), dir.path("none.txt"));
}

TEST_F(Pdf3d_command_line, ValueIssuesAfterTheOptions) {
  ASSERT_EQ(parse({"set_perm", "all", "set_perm_mask", "-4", "doc_description_subject"}), 1);
  ASSERT_EQ(pdf_issues().size(), 3u);
  EXPECT_EQ(pdf_issues()[0].code, 104);
  EXPECT_EQ(pdf_issues()[0].text, "set_perm all");
  EXPECT_EQ(pdf_issues()[1].code, 104);
  EXPECT_EQ(pdf_issues()[2].code, 103);
  EXPECT_EQ(pdf_issues()[2].text, "doc_description_subject");
  ASSERT_EQ(parse({"set_perm", "lock"}), 1);
  EXPECT_EQ(pdf_run_settings.permissions, 1u);
  ASSERT_EQ(parse({"SET_PERM", "Print"}), 1);
  EXPECT_EQ(pdf_run_settings.permissions, 2053u);
}

}  // namespace
