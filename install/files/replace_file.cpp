// Whole-file writes through the platform's outputs.
#include "install/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/os/os_errors.h"

Replacement_file::Replacement_file(const std::string& path) {
  if (path.empty()) return;
  // Only a regular file is replaced: a folder, a device or a pipe is not.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) return;
  if (os_output_open(path.c_str(), &output_) != OS_OK) output_.file = nullptr;
}

Replacement_file::~Replacement_file() { os_output_discard(&output_); }

bool Replacement_file::write(std::string_view text) {
  if (!open() || failed_) return false;
  if (text.empty()) return true;
  if (std::fwrite(text.data(), 1, text.size(), output_.file) != text.size()) failed_ = true;
  return !failed_;
}

bool Replacement_file::commit() {
  if (!open()) return false;
  if (failed_) {
    os_output_discard(&output_);
    return false;
  }
  return os_output_commit(&output_) == OS_OK;
}

bool replace_file(const std::string& path, std::string_view contents) {
  return os_output_write_whole(path.c_str(), contents.data(), contents.size()) == OS_OK;
}

int read_existing_file(const std::string& path, std::string* contents) {
  // Not blocking on a FIFO: anything but a regular file is refused.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? 0 : -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return -1;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  *contents = std::move(text);
  return 1;
}
