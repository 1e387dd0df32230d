// A private temporary folder and a whole-file read for tests.
#include "tests/support/platform/test_files.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

Temp_folder::Temp_folder(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "_XXXXXX";
  if (const char* made = ::mkdtemp(pattern.data())) dir_ = made;
}

Temp_folder::~Temp_folder() {
  if (dir_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
