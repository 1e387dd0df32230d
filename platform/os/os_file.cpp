// File tests over POSIX stat, and the owner's account name over the
// password database (getpwuid_r).
#include "platform/os/os_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
