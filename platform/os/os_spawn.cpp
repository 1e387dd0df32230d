// Child processes over posix_spawn and waitpid.
#include "platform/os/os_spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/os_faults.h"

extern char** environ;

int os_spawn_error_code(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
      return OS_SPAWN_NOT_FOUND;
    case E2BIG:
      return OS_SPAWN_TOO_LONG;
    case ENOEXEC:
      return OS_SPAWN_NOT_EXECUTABLE;
    case EINVAL:
      return OS_SPAWN_BAD_ARGUMENT;
    default:
      return OS_SPAWN_NO_MEMORY;
  }
}

int os_spawn_wait(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return OS_SPAWN_BAD_ARGUMENT;
  if (int fault = os_fault_check("os_spawn_wait"); fault != 0) {
    return os_spawn_error_code(fault < 0 ? -fault : fault);
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t child = 0;
  int started = ::posix_spawn(&child, args[0], nullptr, nullptr, args.data(), environ);
  if (started != 0) return os_spawn_error_code(started);

  int status = 0;
  for (;;) {
    pid_t done = ::waitpid(child, &status, 0);
    if (done == child) break;
    if (done < 0 && errno == EINTR) continue;
    return errno != 0 ? errno : ECHILD;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return OS_CHILD_SIGNAL_BASE + WTERMSIG(status);
  return OS_SPAWN_NO_MEMORY;
}
