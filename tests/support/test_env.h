#pragma once
// Test fixture shared by every test executable: resets the run state and the
// allocation faults before each test, and can open a progress file in a
// private temporary folder and read back what the channels wrote.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/platform/test_files.h"  // Temp_folder, read_whole_file

class Gcv_test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the progress file (text form unless the switches say otherwise)
  // at a fresh path in the test's folder; fails the test when it cannot.
  void open_progress();
  // Everything written to the progress file so far.
  std::string progress_text() const;
  // A path in the test's private folder.
  std::string temp_path(const std::string& name) const;

 private:
  // The test's folder, removed with what the test left in it when the test
  // ends, even when its TearDown is not reached.
  std::unique_ptr<Temp_folder> folder_;
  std::string dir_;
};

// The same with the info channel on and the progress file open before each
// test: the diagnostic dumps write there.
class Info_channel_test : public Gcv_test {
 protected:
  void SetUp() override;
};

// Compares the text with the golden file at the path.  With
// GCV_UPDATE_GOLDEN set the file is written instead (for a person to review
// before committing).  The system information line of the text stands as
// "@SYSTEM@" in the golden file (golden_system_line).
void expect_golden_file(const std::string& path, const std::string& text);

// The name of the operating system the tests run on, as uname gives it.
std::string running_system_name();
// The text with the name of the running system on its system information
// line replaced by "@SYSTEM@".
std::string golden_system_line(std::string text);
