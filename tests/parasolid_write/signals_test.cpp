// The kernel session's signal handler, in a child process each: a fault
// ends the run with 255 and leaves no output being written; one interrupt
// is resumed (a kernel routine running then fails), a second ends the run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "parasolid/ps_session.h"
#include "platform/os/os_output.h"
#include "runtime/core/run_state.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

struct Signal_case {
  const char* name;
  int first;
  int second;  // 0: none
  int status;  // the child's exit status
};

class Ps_signals : public Gcv_test {};

TEST_F(Ps_signals, FaultsEndTheRunAndOneInterruptIsResumed) {
  const Signal_case cases[] = {
      {"floating-point error ends the run", SIGFPE, 0, 255},
      {"illegal instruction ends the run", SIGILL, 0, 255},
      {"segmentation violation ends the run", SIGSEGV, 0, 255},
      // The child ends with 7 when the run went on.
      {"one interrupt is resumed", SIGINT, 0, 7},
      {"a second interrupt ends the run", SIGINT, SIGINT, 255},
  };
  for (const Signal_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = temp_path("out.txt");
    fs::remove(out);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      run_error_flag = 0;
      install_ps_signal_handlers();
      Os_output_file output{};
      if (os_output_open(out.c_str(), &output) != 0) _exit(20);
      std::fputs("part of a file\n", output.file);
      std::fflush(output.file);
      raise(c.first);
      if (c.second) raise(c.second);
      // No kernel routine ran: nothing was lost and the run has no error.
      if (run_error_flag != 0) _exit(21);
      os_output_discard(&output);
      _exit(7);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    // Nothing of the output is left: neither the file nor its temporary.
    int names = 0;
    for (const auto& e : fs::directory_iterator(temp_path(""))) {
      const std::string n = e.path().filename().string();
      names += n.find("out.txt") != std::string::npos;
    }
    EXPECT_EQ(names, 0);
  }
}

}  // namespace
