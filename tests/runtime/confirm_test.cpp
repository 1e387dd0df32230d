// The confirm file: codes of every status pair in both forms, the lines
// and their file, the early-exit hook, and failures that are reported
// rather than ignored.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime/core/confirm.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

class ConfirmTest : public Gcv_test {
 protected:
  Scoped_env env;
  std::string dir;
  void SetUp() override {
    Gcv_test::SetUp();
    dir = temp_path("temp");
    std::filesystem::create_directory(dir);
    env.set("TEMP", dir);
  }
  std::string confirm_text(int n) const { return read_whole_file(dir + "/vx_confirm" + std::to_string(n)); }
};

TEST_F(ConfirmTest, CodesForEachStatusPair) {
  struct Case {
    int run_status;
    int write_status;
    int current;
    int older;
  };
  const Case cases[] = {
      {0, 0, 0, 0},         {1, 0, 1, 1},         {-1001, 0, 1, 1},    {-998, 0, 13, 13},
      {-997, 0, 14, 14},    {-996, 0, 15, 15},    {0, 1, 2, 2},        {1, 1, 2, 3},
      {-998, 1, 2, 15},     {0, -998, 12, 12},    {1, -998, 12, 12},   {-997, -998, 12, 12},
  };
  for (const Case& c : cases) {
    run_status = c.run_status;
    run_error_flag = c.write_status;
    EXPECT_EQ(confirm_code(), c.current) << c.run_status << "," << c.write_status;
    EXPECT_EQ(confirm_code_older(), c.older) << c.run_status << "," << c.write_status;
  }
}

TEST_F(ConfirmTest, LinesAreAppendedToTheNumberedFile) {
  confirm_number = 3;
  EXPECT_EQ(write_confirm_file("/out/bracket.prt"), 0);
  run_error_flag = 1;
  EXPECT_EQ(write_confirm_file(nullptr), 0);
  EXPECT_EQ(confirm_text(3), "0,/out/bracket.prt\n2\n");

  // The older form writes the code alone, into the file it is given.
  run_status = 1;
  EXPECT_EQ(write_confirm_file_older(5), 0);
  EXPECT_EQ(confirm_text(5), "3\n");

  // No confirm number: nothing is written.
  confirm_number = 0;
  EXPECT_EQ(write_confirm_file("x"), 0);
  EXPECT_EQ(write_confirm_file_older(0), 0);
  EXPECT_FALSE(std::filesystem::exists(dir + "/vx_confirm0"));
}

TEST_F(ConfirmTest, AnOverLongOutputNameLeavesTheCodeAlone) {
  confirm_number = 1;
  const std::string longest(CONFIRM_NAME_MAX, 'n');
  const std::string too_long(CONFIRM_NAME_MAX + 1, 'n');
  testing::internal::CaptureStdout();
  EXPECT_EQ(write_confirm_file(longest.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  EXPECT_EQ(write_confirm_file(too_long.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "VX Confirm file name too long !\n");
  EXPECT_EQ(confirm_text(1), "0," + longest + "\n0\n");
}

TEST_F(ConfirmTest, EarlyExitFindsTheNumberInTheArguments) {
  struct Case {
    std::vector<const char*> argv;
    int parser_number;
    int number;            // confirm file written, 0 for none
    const char* line;
  };
  const Case cases[] = {
      {{"gcv_re100", "in.gco", "out.prt", "confirm", "4"}, 0, 4, "14,out.prt\n"},
      {{"gcv_re100", "in.gco", "out.prt", "confirm", "2", "quiet", "confirm", "6"}, 0, 6, "14,out.prt\n"},
      // The parser's number wins.
      {{"gcv_re100", "in.gco", "out.prt", "confirm", "2"}, 7, 7, "14,out.prt\n"},
      // A missing number, the upper-case keyword and a number below 1.
      {{"gcv_re100", "in.gco", "out.prt", "confirm"}, 0, 0, nullptr},
      {{"gcv_re100", "in.gco", "out.prt", "CONFIRM", "3"}, 0, 0, nullptr},
      {{"gcv_re100", "in.gco", "out.prt", "confirm", "-2"}, 0, 0, nullptr},
      {{"gcv_re100", "confirm", "x9"}, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    reset_run_state();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    confirm_number = c.parser_number;
    confirm_on_exit(static_cast<int>(c.argv.size()), c.argv.data(), "out.prt");
    const int files = static_cast<int>(std::distance(std::filesystem::directory_iterator(dir), {}));
    if (c.number == 0) {
      EXPECT_EQ(files, 0) << c.argv.size();
      EXPECT_EQ(run_status, 0);
    } else {
      EXPECT_EQ(files, 1);
      EXPECT_EQ(confirm_text(c.number), c.line);
      EXPECT_EQ(confirm_number, c.number);
      EXPECT_EQ(run_status, -997);
    }
  }
  // A refused command line keeps its status, and a second call (the mains
  // make one when the progress file did not open) appends a second line.
  reset_run_state();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directory(dir);
  run_status = -998;
  const char* argv[] = {"cvfil_re100", "in.model", "out.prt", "confirm", "4"};
  confirm_on_exit(5, argv, "out.prt");
  confirm_on_exit(5, argv, "out.prt");
  EXPECT_EQ(confirm_text(4), "13,out.prt\n13,out.prt\n");
}

TEST_F(ConfirmTest, OlderEarlyExitTakesTheFirstPositiveNumber) {
  confirm_number = 9;  // not consulted
  const char* argv[] = {"gcv_cvdat", "in.gco", "confirm", "0", "confirm", "3", "confirm", "5"};
  confirm_on_exit_older(8, argv);
  EXPECT_EQ(confirm_text(3), "14\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/vx_confirm5"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/vx_confirm9"));
}

TEST_F(ConfirmTest, AFileThatCannotBeWrittenIsReported) {
  open_progress();
  confirm_number = 2;
  struct Case {
    const char* what;
    std::string temp;  // empty: TEMP unset
    std::string message;
  };
  std::filesystem::create_symlink("/dev/full", dir + "/vx_confirm2");
  const Case cases[] = {
      {"TEMP not set", "", "Error - TEMP is not set: cannot place confirm file [vx_confirm2]\n"},
      {"missing directory", dir + "/missing",
       "Error - Cannot open confirm file [" + dir + "/missing/vx_confirm2]\n"},
      // The confirm file stands in the shared TEMP: a link planted there is
      // never followed, not even to a device.
      {"a link to the full device", dir, "Error - Cannot open confirm file [" + dir + "/vx_confirm2]\n"},
  };
  for (const Case& c : cases) {
    env.assign("TEMP", c.temp.empty() ? nullptr : c.temp.c_str());
    const std::string before = progress_text();
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_confirm_file("out.prt"), -1) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.what;
    EXPECT_NE(progress_text().substr(before.size()).find(c.message), std::string::npos) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
}
