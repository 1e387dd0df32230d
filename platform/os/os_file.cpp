// File tests over POSIX stat, the owner's account name over the password
// database (getpwuid_r), and the same-file test over stat, readlink and
// realpath.
#include "platform/os/os_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/os/os_errors.h"
#include "platform/os/os_faults.h"

int os_file_exists(const char* path) {
  if (!path) return 0;
  struct stat st;
  return ::stat(path, &st) == 0 ? 1 : 0;
}

int os_file_is_regular(const char* path) {
  if (!path) return 0;
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int os_file_info(const char* path, Os_file_info* info) {
  if (!path || !info) return OS_ERR_NULL_ARGUMENT;
  if (int code = os_fault_check("os_file_info")) return code;
  struct stat st;
  if (::stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? OS_ERR_NOT_FOUND : OS_ERR_FAILED;
  info->size = static_cast<std::int64_t>(st.st_size);
  info->mtime = st.st_mtime;
  info->is_directory = S_ISDIR(st.st_mode) ? 1 : 0;
  info->user_id = st.st_uid;
  return OS_OK;
}

int os_file_owner(const char* path, char* dest, std::size_t capacity) {
  if (!path || !dest) return OS_ERR_NULL_ARGUMENT;
  if (int code = os_fault_check("os_file_owner")) return code;
  struct stat st;
  if (::stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? OS_ERR_NOT_FOUND : OS_ERR_FAILED;
  long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> work(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
  struct passwd entry;
  struct passwd* found = nullptr;
  int rc;
  while ((rc = ::getpwuid_r(st.st_uid, &entry, work.data(), work.size(), &found)) == ERANGE)
    work.resize(work.size() * 2);
  // No entry (a zero result without one, or one of the codes that mean "not
  // found") is a user id without an account; any other error is a failure.
  if (rc != 0 && rc != ENOENT && rc != ESRCH) return OS_ERR_FAILED;
  if (!found || !found->pw_name) return OS_ERR_NO_ACCOUNT;
  const std::size_t n = std::strlen(found->pw_name);
  if (n >= capacity) return OS_ERR_TOO_LONG;
  std::memcpy(dest, found->pw_name, n + 1);
  return OS_OK;
}

namespace {
// Links followed at most when a dangling link is resolved, as the system
// itself stops.
constexpr int MAX_LINK_HOPS = 40;

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a creation of the path would make, for a path that does not
// exist: dangling links followed, the folder as its real path.
std::string created_name(std::string path) {
  for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) break;
    target[n] = '\0';
    path = target[0] == '/' ? std::string(target) : folder_of(path) + "/" + target;
  }
  const std::size_t slash = path.find_last_of('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  char real[PATH_MAX];
  if (::realpath(folder_of(path).c_str(), real)) {
    std::string name = real;
    if (name.back() != '/') name += '/';
    return name + last;
  }
  // No such folder either: the path made absolute, by its text alone.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}
}  // namespace

Os_file_identity os_file_identity(const char* path) {
  Os_file_identity identity;
  if (!path || !*path) return identity;
  struct stat st;
  identity.exists = ::stat(path, &st) == 0;
  if (identity.exists) {
    identity.device = static_cast<unsigned long long>(st.st_dev);
    identity.inode = static_cast<unsigned long long>(st.st_ino);
  } else {
    identity.created = created_name(path);
  }
  return identity;
}

bool os_same_identity(const Os_file_identity& a, const Os_file_identity& b) {
  if (a.exists != b.exists) return false;
  if (a.exists) return a.device == b.device && a.inode == b.inode;
  return !a.created.empty() && a.created == b.created;
}

std::string os_identity_key(const Os_file_identity& identity) {
  if (identity.exists) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "d%llu:%llu", identity.device, identity.inode);
    return buffer;
  }
  return identity.created.empty() ? std::string() : "c" + identity.created;
}

int os_file_has_other_names(const char* path) {
  if (!path || !*path) return 0;
  struct stat st;
  if (::lstat(path, &st) != 0) return 0;
  return S_ISLNK(st.st_mode) || (!S_ISDIR(st.st_mode) && st.st_nlink > 1) ? 1 : 0;
}

int os_same_file(const char* a, const char* b) {
  if (!a || !b || !*a || !*b) return 0;
  return os_same_identity(os_file_identity(a), os_file_identity(b)) ? 1 : 0;
}

std::FILE* os_open_own_file(const char* path, bool append) {
  if (!path || !*path) return nullptr;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | (append ? O_APPEND : 0), 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  const bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                   st.st_nlink == 1;
  const int flags = own ? ::fcntl(fd, F_GETFL) : -1;
  std::FILE* file = nullptr;
  if (flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && (append || ::ftruncate(fd, 0) == 0))
    file = ::fdopen(fd, append ? "a" : "w");
  if (!file) ::close(fd);
  return file;
}

int os_create_new_file(const char* path) {
  if (!path || !*path) return OS_ERR_NULL_ARGUMENT;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return OS_ERR_FAILED;
  ::close(fd);
  return 0;
}

int os_create_new_file_with(const char* path, const void* data, std::size_t size) {
  if (!path || !*path || (!data && size > 0)) return OS_ERR_NULL_ARGUMENT;
  const std::string target = path;
  const std::size_t slash = target.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".new_XXXXXX";
  if (temp.size() >= PATH_MAX) return OS_ERR_FAILED;
  std::vector<char> buffer(temp.begin(), temp.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) return OS_ERR_FAILED;
  const char* bytes = static_cast<const char*>(data);
  std::size_t at = 0;
  while (at < size) {
    const ssize_t n = ::write(fd, bytes + at, size - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
  const bool written = ::close(fd) == 0 && at == size;
  // A hard link takes the name only when nothing holds it (a link there is
  // not followed); the unique name then goes.
  const bool named = written && ::link(buffer.data(), path) == 0;
  ::unlink(buffer.data());
  return named ? 0 : OS_ERR_FAILED;
}

std::FILE* os_create_temp_file(const std::string& directory, const char* prefix, std::string* name,
                               const char* mode, const char* suffix) {
  if (name) name->clear();
  if (!name || !prefix || !mode || !suffix) return nullptr;
  std::string path = directory;
  path += prefix;
  path += "XXXXXX";
  path += suffix;
  if (path.size() >= PATH_MAX) return nullptr;
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  const int fd = ::mkstemps(buffer.data(), static_cast<int>(std::strlen(suffix)));
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) {
    ::close(fd);
    ::unlink(buffer.data());
    return nullptr;
  }
  *name = buffer.data();
  return file;
}

std::FILE* os_create_lower_temp_file(const std::string& directory, const char* prefix, std::string* name) {
  if (name) name->clear();
  if (!name || !prefix) return nullptr;
  static const char characters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 draw(std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^
                              static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string path = directory;
    path += prefix;
    for (int k = 0; k < 6; ++k) path += characters[draw() % 36];
    if (path.size() >= PATH_MAX) {
      errno = ENAMETOOLONG;
      return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "w");
    if (!file) {
      const int reason = errno;
      ::close(fd);
      ::unlink(path.c_str());
      errno = reason;
      return nullptr;
    }
    *name = std::move(path);
    return file;
  }
  errno = EEXIST;
  return nullptr;
}
