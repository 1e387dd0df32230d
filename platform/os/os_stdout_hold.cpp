// Standard output held off and given back (os_stdout_hold.h).
#include "platform/os/os_stdout_hold.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "platform/os/os_faults.h"

namespace {

void flush_stdout() {
  std::cout.flush();
  std::fflush(stdout);
}

}  // namespace

Os_stdout_hold::Os_stdout_hold(bool hold) {
  if (!hold || os_fault_check("os_stdout_hold") != 0) return;
  flush_stdout();
  const int saved = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved < 0) return;
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) {
    ::close(saved);
    return;
  }
  const bool moved = ::dup2(null, STDOUT_FILENO) == STDOUT_FILENO;
  ::close(null);
  if (!moved) {
    ::close(saved);
    return;
  }
  saved_ = saved;
}

Os_stdout_hold::~Os_stdout_hold() { release(); }

void Os_stdout_hold::release() {
  if (saved_ < 0) return;
  flush_stdout();
  // Only an interrupted call is tried again: the saved descriptor is open.
  while (::dup2(saved_, STDOUT_FILENO) < 0 && errno == EINTR) {
  }
  ::close(saved_);
  saved_ = -1;
}
