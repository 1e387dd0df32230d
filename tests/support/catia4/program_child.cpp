// Translator programs run as child processes on a folder of their own.
#include "tests/support/catia4/program_child.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/platform/test_files.h"

pid_t start_child_program(const std::string& program, const std::vector<std::string>& args,
                          const Child_run_setup& setup) {
  return start_program(program, setup.folder, setup.screen, args, setup.temp, setup.file_size_limit);
}

int wait_child_program(pid_t pid) { return wait_for_program(pid); }

int run_child_signalled_at(const std::string& program, const std::vector<std::string>& args,
                           const Child_run_setup& setup, unsigned event_mask,
                           const std::string& name_prefix, int signal_number, bool* seen) {
  *seen = false;
  const int watch = ::inotify_init1(IN_CLOEXEC);
  if (watch < 0 || ::inotify_add_watch(watch, setup.folder.c_str(), event_mask) < 0) return -1;
  const pid_t pid = start_child_program(program, args, setup);
  const int ended = pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
  alignas(inotify_event) char events[4096];
  while (ended >= 0 && !*seen) {
    pollfd fds[2] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
    if (::poll(fds, 2, -1) <= 0 || !(fds[0].revents & POLLIN)) break;
    const ssize_t n = ::read(watch, events, sizeof events);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      if ((e->mask & event_mask) && e->len > 0 &&
          std::strncmp(e->name, name_prefix.c_str(), name_prefix.size()) == 0)
        *seen = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  if (*seen) ::kill(pid, signal_number);
  const int status = wait_child_program(pid);
  ::close(watch);
  if (ended >= 0) ::close(ended);
  return status;
}

bool write_many_lines_model(const std::string& path, int lines) {
  using namespace c4test;
  Model_builder b(Form::aix);
  for (int i = 0; i < lines; ++i)
    add_named_line(b, {0.0, 0.0, 1.0 * i}, {1.0, 2.0, 1.0 * i}, "L" + std::to_string(i));
  return write_file(path, File_builder().add(b).build());
}
