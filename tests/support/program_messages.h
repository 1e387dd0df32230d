#pragma once
// The cases of the tests that run a program and read what it says: its
// exit code, the texts on its screen (standard output and error) and in its
// progress file, and the texts that must not be on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"

struct Message_case {
  const char* name;
  std::vector<std::string> args;  // after the program name
  int exit_code;                  // -1: not checked
  std::vector<std::string> screen;
  std::vector<std::string> progress;
  std::vector<std::string> not_on_screen = {};
};

// Checks a finished run against its case; `log` is its progress file.
inline void expect_messages(const Message_case& c, const Program_run& r, const std::string& log) {
  const std::string screen = r.out + r.err;
  if (c.exit_code >= 0) {
    EXPECT_EQ(r.status, c.exit_code) << screen;
  }
  for (const std::string& s : c.screen) EXPECT_NE(screen.find(s), std::string::npos) << s << "\n" << screen;
  for (const std::string& s : c.progress) EXPECT_NE(log.find(s), std::string::npos) << s << "\n" << log;
  for (const std::string& s : c.not_on_screen) EXPECT_EQ(screen.find(s), std::string::npos) << s << "\n" << screen;
}
