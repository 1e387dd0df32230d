// Test helpers for the .gco stream.
#include "tests/support/gco_stream_support.h"

#include <cstdio>

#include "tests/support/test_env.h"

std::string write_gco_values(const std::string& path, int form, const Gco_value_writer& write) {
  gco_stream s;
  if (open_gco_file(path.c_str(), form, &s) != 0) return std::string();
  const int written = write(&s);
  const int closed = close_gco_file(&s);
  if (written != 0 || closed != 0) return std::string();
  return read_whole_file(path);
}

std::string after_magic(const std::string& bytes) {
  return bytes.size() >= 8 ? bytes.substr(8) : std::string();
}

std::string hex_bytes(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string write_bytes_file(const std::string& path, const std::string& bytes) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}
