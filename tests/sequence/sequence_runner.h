#pragma once
// Runs the two test programs of the run sequence under the names of the
// translator programs, in a private folder with a fixed clock and TEMP
// pointing into that folder (where the confirm files go).

#include <string>
#include <vector>

#include "tests/support/scoped_env.h"

class Sequence_runner {
 public:
  explicit Sequence_runner(const std::string& dir);
  // Runs the program of that name with the arguments; the exit status.
  // What it prints on standard output is kept in `printed`.
  int run(const std::string& program, const std::vector<std::string>& args);
  // The lines of confirm file n (none when it does not exist).
  std::vector<std::string> confirm_lines(int n) const;
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Writes a text file in the folder; its path.
  std::string write_file(const std::string& name, const std::string& text) const;

  std::string printed;
  Scoped_env env;

 private:
  std::string dir_;
};

// Every occurrence of `from` in the text replaced by `to`.
std::string replace_all(std::string text, const std::string& from, const std::string& to);
