#pragma once
// Test helpers over files that need nothing above the operating-system
// layer: a private temporary folder and a whole-file read.

#include <string>

// A fresh folder under /tmp (named by the prefix and a unique suffix),
// removed with everything in it at the end of its scope.
class Temp_folder {
 public:
  explicit Temp_folder(const std::string& prefix = "gcv_test");
  ~Temp_folder();
  Temp_folder(const Temp_folder&) = delete;
  Temp_folder& operator=(const Temp_folder&) = delete;
  // The folder ("" when it could not be made) and a path inside it.
  const std::string& path() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string read_whole_file(const std::string& path);
