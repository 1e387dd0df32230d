/*
 * Keeps unfinished output from appearing under the final name: bytes go to a temporary file, and
 * the rename happens after a close that succeeded. A successful open leaves the caller owning an
 * open stream and a file on disk, both given up by committing or abandoning.
 */
#include "catia4/inspect/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

bool is_inspected_file(const std::string& path, const std::string& input) {
  std::error_code ec;
  return !path.empty() && !input.empty() && std::filesystem::equivalent(path, input, ec) && !ec;
}

bool open_output_file(const std::string& path, const std::string& input, Output_file& out) {
  out = Output_file{};
  if (path.empty()) return false;
  std::error_code ec;
  if (is_inspected_file(path, input)) return false;
  // What a plain open for writing refuses is refused here too: a folder, or
  // a file that may not be written.
  if (std::filesystem::is_directory(path, ec)) return false;
  if (std::filesystem::exists(path, ec) && access(path.c_str(), W_OK) != 0) return false;
  // mkstemp writes the chosen name over the X letters, so it needs a writable buffer; sizeof
  // counts the suffix's closing zero, which ends the string.
  std::vector<char> name(path.begin(), path.end());
  const char suffix[] = ".tmpXXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  // The permissions of a file made the ordinary way.
  const mode_t mask = umask(0);
  umask(mask);
  // mkstemp makes the file 0600; with a mask of 022 this turns it into 0644.
  fchmod(fd, 0666 & ~mask);
  out.file = fdopen(fd, "wb");
  if (out.file == nullptr) {
    close(fd);
    std::remove(name.data());
    return false;
  }
  out.path = path;
  out.temporary = name.data();
  return true;
}

bool commit_output_file(Output_file& out) {
  if (out.file == nullptr) return false;
  // The close flushes buffered bytes, so a full disk may first show here.
  const bool closed = std::fclose(out.file) == 0;
  out.file = nullptr;
  if (!closed || std::rename(out.temporary.c_str(), out.path.c_str()) != 0) {
    std::remove(out.temporary.c_str());
    return false;
  }
  return true;
}

void abandon_output_file(Output_file& out) {
  if (out.file != nullptr) std::fclose(out.file);
  out.file = nullptr;
  if (!out.temporary.empty()) std::remove(out.temporary.c_str());
  out.temporary.clear();
}
