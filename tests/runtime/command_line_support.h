#pragma once
// Helpers of the command-line tests: argument lists as a program receives
// them, environment variables set or unset for one test and restored after
// it, and a fixture that clears the variables the parser reads.

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// Sets (or, with a null value, unsets) one variable; the destructor puts
// back what was there before.
class Scoped_variable {
 public:
  Scoped_variable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~Scoped_variable() {
    if (old_)
      ::setenv(name_.c_str(), old_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  Scoped_variable(const Scoped_variable&) = delete;
  Scoped_variable& operator=(const Scoped_variable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Every test starts without the variables that the parser reads.
class Command_line_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    for (const char* name : parser_variables)
      cleared_.push_back(std::make_unique<Scoped_variable>(name, nullptr));
  }
  void TearDown() override {
    cleared_.clear();
    Gcv_test::TearDown();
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

 private:
  std::vector<std::unique_ptr<Scoped_variable>> cleared_;
};
