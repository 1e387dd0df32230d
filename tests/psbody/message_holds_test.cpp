// Message holds: the progress lines of a try kept back, then committed or
// dropped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "psbody/bodies/message_holds.h"
#include "runtime/core/progress.h"
#include "tests/support/test_env.h"

namespace {

class Message_holds : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
    hold_dir_ = temp_path("holds");
    std::filesystem::create_directory(hold_dir_);
    const char* old = std::getenv("VXC_TEMP_DIR");
    had_dir_ = old != nullptr;
    if (old) old_dir_ = old;
    setenv("VXC_TEMP_DIR", hold_dir_.c_str(), 1);
  }
  void TearDown() override {
    if (had_dir_)
      setenv("VXC_TEMP_DIR", old_dir_.c_str(), 1);
    else
      unsetenv("VXC_TEMP_DIR");
    Gcv_test::TearDown();
  }
  // The hold files left in the temporary folder.
  int files_left() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(hold_dir_)) ++n;
    return n;
  }
  std::string hold_dir_;
  std::string old_dir_;
  bool had_dir_ = false;
};

// What is written inside a dropped hold never reaches the progress file,
// and its file is gone; the lines before and after it stay.
TEST_F(Message_holds, dropped_hold_leaves_nothing) {
  log_info(own_text, "before\n");
  Message_hold hold;
  ASSERT_EQ(begin_message_hold(&hold), 0);
  EXPECT_EQ(hold.name.rfind(hold_dir_ + "/tstmp", 0), 0u) << hold.name;
  EXPECT_EQ(files_left(), 1);
  log_error(own_text, "Error of the failed try\n");
  EXPECT_EQ(drop_message_hold(&hold), 0);
  log_info(own_text, "after\n");
  EXPECT_EQ(progress_text(), "before\nafter\n");
  EXPECT_EQ(files_left(), 0);
}

// Holds nested and committed inner first keep their lines in the order
// they were written, after the lines before the outer hold.
TEST_F(Message_holds, nested_holds_commit_in_order) {
  log_info(own_text, "one\n");
  Message_hold outer, inner;
  ASSERT_EQ(begin_message_hold(&outer), 0);
  log_info(own_text, "two\n");
  ASSERT_EQ(begin_message_hold(&inner), 0);
  EXPECT_NE(inner.name, outer.name);
  log_info(own_text, "three\n");
  EXPECT_EQ(progress_text(), "one\n");
  EXPECT_EQ(commit_message_hold(&inner), 0);
  log_info(own_text, "four\n");
  EXPECT_EQ(commit_message_hold(&outer), 0);
  log_info(own_text, "five\n");
  EXPECT_EQ(progress_text(), "one\ntwo\nthree\nfour\nfive\n");
  EXPECT_EQ(files_left(), 0);
}

// A line far longer than one piece of the copy comes through whole, and a
// last line without a line end too.
TEST_F(Message_holds, long_line_survives_whole) {
  std::string line(700, 'x');
  for (size_t i = 0; i < line.size(); i += 7) line[i] = char('a' + i % 26);
  Message_hold hold;
  ASSERT_EQ(begin_message_hold(&hold), 0);
  log_info(own_text, (line + "\n").c_str());
  log_info(own_text, "tail");
  commit_message_hold(&hold);
  EXPECT_EQ(progress_text(), line + "\ntail");
}

// Clearing the outer hold from inside the inner one empties what the outer
// hold had kept; the inner hold's lines then reach the output alone.
TEST_F(Message_holds, clear_empties_the_outer_hold) {
  Message_hold outer, inner;
  ASSERT_EQ(begin_message_hold(&outer), 0);
  log_info(own_text, "first try\n");
  ASSERT_EQ(begin_message_hold(&inner), 0);
  log_info(own_text, "second try\n");
  EXPECT_EQ(clear_message_hold(&inner, &outer), 0);
  commit_message_hold(&inner);
  commit_message_hold(&outer);
  EXPECT_EQ(progress_text(), "second try\n");
  EXPECT_EQ(files_left(), 0);
}

// A hold that cannot begin (its folder does not exist) leaves the output
// where it was; committing, dropping or clearing it keeps that output open
// and current.
TEST_F(Message_holds, hold_that_did_not_begin_keeps_the_output) {
  setenv("VXC_TEMP_DIR", (hold_dir_ + "/missing").c_str(), 1);
  std::FILE* current = progress_stream();
  Message_hold hold, other;
  EXPECT_EQ(begin_message_hold(&hold), -1);
  EXPECT_EQ(hold.saved, nullptr);
  EXPECT_EQ(progress_stream(), current);
  log_info(own_text, "a\n");
  EXPECT_EQ(commit_message_hold(&hold), 0);
  EXPECT_EQ(progress_stream(), current);
  EXPECT_EQ(begin_message_hold(&other), -1);
  EXPECT_EQ(clear_message_hold(&other, &hold), 0);
  EXPECT_EQ(drop_message_hold(&other), 0);
  EXPECT_EQ(progress_stream(), current);
  log_info(own_text, "b\n");
  EXPECT_EQ(progress_text(), "a\nb\n");
}

}  // namespace
