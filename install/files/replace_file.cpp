// Whole-file writes through a temporary file and a rename.
#include "install/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

std::atomic<unsigned> temp_counter{0};

}  // namespace

Replacement_file::Replacement_file(const std::string& path) : path_(path) {
  if (path_.empty()) return;
  struct stat old {};
  if (::stat(path_.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) return;
    replacing_ = true;
    mode_ = old.st_mode & 07777;
  }
  // A name of our own beside the target; the umask applies to its mode.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = path_ + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(temp_counter++);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0 && errno != EEXIST) break;
  }
}

Replacement_file::~Replacement_file() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temp_.c_str());
}

bool Replacement_file::write(std::string_view text) {
  if (fd_ < 0 || failed_) return false;
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool Replacement_file::commit() {
  if (fd_ < 0) return false;
  bool ok = !failed_;
  if (ok && replacing_) ok = ::fchmod(fd_, static_cast<mode_t>(mode_)) == 0;
  if (ok) ok = ::fsync(fd_) == 0;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok) ok = std::rename(temp_.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(temp_.c_str());
  return ok;
}

bool replace_file(const std::string& path, std::string_view contents) {
  Replacement_file file(path);
  return file.open() && file.write(contents) && file.commit();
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
