#pragma once
// Helpers of the command-line tests: argument lists as a program receives
// them, and a fixture that clears the environment variables the parser reads
// (and restores them after the test).

#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

// An argument list with stable, writable strings.
class Argument_list {
 public:
  explicit Argument_list(std::vector<std::string> args) : strings_(std::move(args)) {
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
  }
  Argument_list(const Argument_list&) = delete;
  Argument_list& operator=(const Argument_list&) = delete;

  int argc() const { return static_cast<int>(strings_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// Every test starts without the variables that the parser reads.
class Command_line_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    for (const char* name : parser_variables) environment.unset(name);
  }

  static constexpr const char* parser_variables[] = {
      "VX_TFONT_FILE",
      "VX_PROGRESS",
      "VX_PROGRESS_MESSAGE_HEADER",
      "VX_PROGRESS_MESSAGE_FOOTER",
      "VX_PROGRESS_MESSAGE_LIST_ENTS",
      "VX_PROGRESS_MESSAGE_READ_ENTS",
      "VX_PROGRESS_MESSAGE_WRITE_ENTS",
      "VX_PROGRESS_MESSAGE_ERRORS",
      "VX_PROGRESS_MESSAGE_WARNINGS",
      "VX_PROGRESS_MESSAGE_INFO",
      "VX_PROGRESS_MESSAGE_DEBUG",
      "VX_SCREEN_PRINT",
      "VX_PROGRESS_OPTIONS",
      "VX_PROGRESS_CLASSIFY",
      "VX_PROGRESS_XML",
  };

  // Restores every variable that a test set or cleared.
  Scoped_env environment;
};
