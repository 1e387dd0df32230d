// Translator programs run as child processes on a folder of their own.
#include "tests/support/catia4/program_child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/platform/test_files.h"

extern char** environ;

namespace fs = std::filesystem;

pid_t start_child_program(const std::string& program, const std::vector<std::string>& args,
                          const Child_run_setup& setup) {
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    const std::string name = v.substr(0, v.find('='));
    if (name == "TEMP" || name == "TMP" || name == "VXC_TEMP_DIR" || name == "VXC_PROG_FILE" ||
        name == "VX_CATIA_SEARCH_PATH")
      continue;
    env_text.push_back(v);
  }
  if (!setup.temp.empty()) env_text.push_back("TEMP=" + setup.temp);
  std::vector<char*> argv, envp;
  for (const std::string& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(setup.screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::chdir(setup.folder.c_str()) != 0) ::_exit(127);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (setup.file_size_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(setup.file_size_limit),
                         static_cast<rlim_t>(setup.file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    // The signals the test process may have set aside reach the child.
    std::signal(SIGXFSZ, SIG_DFL);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

int wait_child_program(pid_t pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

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

std::map<std::string, std::string> folder_snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::file_status st = fs::symlink_status(entry.path());
    std::string content;
    if (fs::is_symlink(st)) content = "<link> " + fs::read_symlink(entry.path()).string();
    else if (fs::is_regular_file(st)) content = read_whole_file(entry.path().string());
    else if (fs::is_directory(st)) content = "<folder>";
    else content = "<other>";
    files[entry.path().filename().string()] = content;
  }
  return files;
}

bool write_many_lines_model(const std::string& path, int lines) {
  using namespace c4test;
  Model_builder b(Form::aix);
  for (int i = 0; i < lines; ++i)
    add_named_line(b, {0.0, 0.0, 1.0 * i}, {1.0, 2.0, 1.0 * i}, "L" + std::to_string(i));
  return write_file(path, File_builder().add(b).build());
}
