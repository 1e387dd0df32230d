// Runs of a program through one server of it (os_spawn_start_served).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os/os_faults.h"
#include "platform/os/os_served.h"
#include "platform/os/os_spawn.h"
#include "tests/support/platform/test_files.h"

namespace {

// The report of a run of served_probe, by its first word.
std::map<std::string, std::string> report_of(const std::string& path) {
  std::map<std::string, std::string> r;
  std::ifstream in(path);
  std::string key, value;
  while (in >> key && std::getline(in >> std::ws, value)) r[key] = value;
  return r;
}

class OsServedTest : public ::testing::Test {
 protected:
  void TearDown() override {
    os_end_served_programs();
    os_faults_off();
  }
  std::string path(const std::string& name) const { return folder_.path(name); }
  const std::string& dir() const { return folder_.path(); }
  // One run of the probe, waited for: its status.
  int run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {SERVED_PROBE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    int child = 0;
    const int started = os_spawn_start_served(argv, &child);
    if (started != 0) return -1000 - started;
    return os_wait_child(child);
  }

 private:
  Temp_folder folder_;
};

// Each run gets the arguments, environment, folder and standard output the
// parent has when it hands the run over, and only the three standard
// streams; two runs come from one server, which is not the parent and
// binds every symbol as it starts.
TEST_F(OsServedTest, EachRunHasTheParentsArgumentsEnvironmentFolderAndStreamsOfItsTime) {
  const std::string out = path("out.txt");
  const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  std::fflush(stdout);
  const int saved = ::dup(1);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(::dup2(file, 1), 1);
  const std::string before = std::filesystem::current_path().string();
  ::setenv("SERVED_PROBE_VALUE", "first value", 1);
  const int first = run({path("one"), "exit", "3"});
  ::setenv("SERVED_PROBE_VALUE", "second; value", 1);
  std::filesystem::current_path(dir());
  const int second = run({path("two"), "exit", "0"});
  std::filesystem::current_path(before);
  ::unsetenv("SERVED_PROBE_VALUE");
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  ::close(file);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 0);
  const auto one = report_of(path("one")), two = report_of(path("two"));
  EXPECT_EQ(one.at("value"), "first value");
  EXPECT_EQ(two.at("value"), "second; value");
  EXPECT_EQ(one.at("folder"), before);
  EXPECT_EQ(two.at("folder"), std::filesystem::canonical(dir()).string());
  EXPECT_EQ(one.at("fds"), "0,1,2");
  EXPECT_EQ(two.at("fds"), "0,1,2");
  EXPECT_EQ(one.at("held"), "0");
  EXPECT_EQ(one.at("term"), "default");
  // The server binds its symbols as it starts; the runs have the
  // parent's environment without it.
  EXPECT_EQ(one.at("server_bind"), "1");
  EXPECT_EQ(one.at("bind"), "unset");
  EXPECT_EQ(one.at("parent"), two.at("parent"));
  EXPECT_NE(one.at("parent"), std::to_string(::getpid()));
  EXPECT_EQ(read_whole_file(out), "out 3\nout 0\n");
}

// A request larger than the socket hands over in one read (three values
// of 120,000 characters one after the other, many small variables) reaches
// the run whole, and the next run gets its own, small one.
TEST_F(OsServedTest, ALargeEnvironmentReachesTheRunWhole) {
  std::string large;
  for (int k = 0; large.size() < 120000; ++k) large += std::to_string(k) + ' ';
  large.resize(120000);
  const std::vector<std::string> names = {"SERVED_PROBE_WIDE_1", "SERVED_PROBE_WIDE_2", "SERVED_PROBE_VALUE"};
  for (int k = 0; k < 200; ++k) ::setenv(("SERVED_PROBE_FILL_" + std::to_string(k)).c_str(), "fill", 1);
  for (const std::string& name : names) ::setenv(name.c_str(), large.c_str(), 1);
  const int first = run({path("one"), "exit", "0"});
  ::setenv("SERVED_PROBE_VALUE", "small", 1);
  const int second = run({path("two"), "exit", "0"});
  for (const std::string& name : names) ::unsetenv(name.c_str());
  for (int k = 0; k < 200; ++k) ::unsetenv(("SERVED_PROBE_FILL_" + std::to_string(k)).c_str());
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  const auto one = report_of(path("one")), two = report_of(path("two"));
  EXPECT_EQ(one.at("value"), large);
  EXPECT_EQ(two.at("value"), "small");
  EXPECT_EQ(one.at("parent"), two.at("parent"));
}

// Each run takes the local time in the zone its own environment names,
// whichever zone the server started with.
TEST_F(OsServedTest, EachRunHasTheTimeZoneOfItsEnvironment) {
  const char* held = std::getenv("TZ");
  const std::string before = held ? held : "";
  ::setenv("TZ", "AAA-3", 1);
  const int first = run({path("one"), "exit", "0"});
  ::setenv("TZ", "BBB+4", 1);
  const int second = run({path("two"), "exit", "0"});
  ::unsetenv("TZ");
  const int third = run({path("three"), "exit", "0"});
  if (held) ::setenv("TZ", before.c_str(), 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 0);
  const auto one = report_of(path("one")), two = report_of(path("two")), three = report_of(path("three"));
  EXPECT_EQ(one.at("zone"), "AAA");
  EXPECT_EQ(two.at("zone"), "BBB");
  EXPECT_NE(three.at("zone"), "BBB");
  EXPECT_EQ(one.at("parent"), three.at("parent"));
}

// The server's children now, by their ids.
std::vector<int> children_of(int process) {
  std::ifstream in("/proc/" + std::to_string(process) + "/task/" + std::to_string(process) + "/children");
  std::vector<int> ids;
  for (int id = 0; in >> id;) ids.push_back(id);
  return ids;
}

// The copy of the server for the next run is made while a run goes; that
// copy is the next run, and the server ends the one still waiting before
// it ends itself.
TEST_F(OsServedTest, TheNextRunIsMadeAheadAndGoesWithTheServer) {
  ASSERT_EQ(run({path("one"), "exit", "0"}), 0);
  const int server = std::stoi(report_of(path("one")).at("parent"));
  const auto waiting = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<int> ids = children_of(server);
    while (ids.size() != 1 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ids = children_of(server);
    }
    return ids.size() == 1 ? ids[0] : 0;
  };
  const int ahead = waiting();
  ASSERT_GT(ahead, 0);
  int child = 0;
  ASSERT_EQ(os_spawn_start_served({SERVED_PROBE_PATH, path("two"), "exit", "5"}, &child), 0);
  EXPECT_EQ(child, ahead);
  EXPECT_EQ(os_wait_child(child), 5);
  EXPECT_EQ(report_of(path("two")).at("fds"), "0,1,2");
  const int next = waiting();
  ASSERT_GT(next, 0);
  EXPECT_NE(next, ahead);
  // The server has waited for it by the time it has ended itself.
  os_end_served_programs();
  EXPECT_NE(::kill(next, 0), 0);
  EXPECT_EQ(errno, ESRCH);
}

// The pages the first run that ended well used are mapped in the copies
// made after it before their runs start: a run that reads and writes the
// same tables as the first takes no page fault on them (the first one
// takes one for each page written, and at least one for the pages read);
// the run made while the first went has no note to map from.  A block the
// run takes from the heap lies in the heap of the server's map (the
// server leaves room on it), whose pages are mapped ahead too.
TEST_F(OsServedTest, TheRunsAfterTheFirstFindItsPagesMapped) {
  ASSERT_EQ(run({path("one"), "touch"}), 0);
  ASSERT_EQ(run({path("two"), "touch"}), 0);
  ASSERT_EQ(run({path("three"), "touch"}), 0);
  const auto one = report_of(path("one")), three = report_of(path("three"));
  EXPECT_GE(std::stoi(one.at("write_faults")), 60);
  EXPECT_GE(std::stoi(one.at("read_faults")), 1);
  // Under the address sanitizer the run also reads the shadow of the
  // tables (an eighth of their size), which no copy maps ahead.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int shadow_pages = 64 / 8;
#else
  constexpr int shadow_pages = 0;
#endif
  EXPECT_LE(std::stoi(three.at("write_faults")), shadow_pages);
  EXPECT_LE(std::stoi(three.at("read_faults")), shadow_pages);
#if !defined(__SANITIZE_ADDRESS__)
  // (The sanitizer's heap is its own, outside the server's map.)
  // The first run faults in each page of the block (512); the third all
  // but a few.
  EXPECT_GE(std::stoi(one.at("heap_faults")), 256);
  EXPECT_LE(std::stoi(three.at("heap_faults")), 4) << one.at("heap_faults");
#endif
  EXPECT_EQ(one.at("parent"), three.at("parent"));
}

// A run ends with its status and its streams flushed, without the exit's
// destructors of the program (a plain start of it runs them); a sanitizer
// build ends it through the exit, for the leak check.
TEST_F(OsServedTest, ARunEndsWithItsStatusAndStreamsWithoutTheExitsDestructors) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr std::size_t destructed = 1;
#else
  constexpr std::size_t destructed = 0;
#endif
  const std::string out = path("out.txt");
  const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  std::fflush(stdout);
  const int saved = ::dup(1);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(::dup2(file, 1), 1);
  const int served = run({path("one"), "exit", "5"});
  int child = 0;
  const int started = os_spawn_start({SERVED_PROBE_PATH, path("two"), "exit", "6"}, &child);
  const int plain = started == 0 ? os_wait_child(child) : -1000 - started;
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  ::close(file);
  EXPECT_EQ(served, 5);
  EXPECT_EQ(plain, 6);
  EXPECT_EQ(read_whole_file(out), "out 5\nout 6\n");
  EXPECT_EQ(read_whole_file(path("one.tail")), "tail 5\n");
  EXPECT_EQ(report_of(path("one")).count("ended"), destructed);
  EXPECT_EQ(report_of(path("two")).count("ended"), 1u);
}

// A run that dies ends only itself: its status says how, and the next run
// comes from the same server.
TEST_F(OsServedTest, ARunThatDiesEndsOnlyItself) {
  EXPECT_EQ(run({path("one"), "exit", "1"}), 1);
  EXPECT_EQ(run({path("two"), "die"}), 128 + SIGUSR1);
  EXPECT_EQ(run({path("three"), "exit", "5"}), 5);
  EXPECT_EQ(report_of(path("one")).at("parent"), report_of(path("three")).at("parent"));
}

// A stop request ends the run that is going (it has the default action of
// a termination request, whatever the server does with it), and the
// server then ends with the parent's word.
TEST_F(OsServedTest, AStopEndsTheRunAndTheEndOfTheParentsSideEndsTheServer) {
  const std::string ready = path("ready");
  int child = 0;
  ASSERT_EQ(os_spawn_start_served({SERVED_PROBE_PATH, path("one"), "wait", ready}, &child), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(std::filesystem::exists(ready));
  EXPECT_EQ(os_stop_child(child), 128 + SIGTERM);
  const int server = std::stoi(report_of(path("one")).at("parent"));
  EXPECT_EQ(::kill(server, 0), 0);
  os_end_served_programs();
  EXPECT_NE(::kill(server, 0), 0);
  EXPECT_EQ(errno, ESRCH);
}

// A stop asked for a run that has already ended gives its status, and the
// server goes on with the next run.
TEST_F(OsServedTest, AStopAfterTheRunsEndGivesItsStatusAndTheServerGoesOn) {
  int child = 0;
  ASSERT_EQ(os_spawn_start_served({SERVED_PROBE_PATH, path("one"), "exit", "3"}, &child), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (::kill(child, 0) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_NE(::kill(child, 0), 0);
  EXPECT_EQ(os_stop_child(child), 3);
  EXPECT_EQ(run({path("two"), "exit", "4"}), 4);
  EXPECT_EQ(report_of(path("one")).at("parent"), report_of(path("two")).at("parent"));
}

// A program that does not serve is started child by child; a script is
// not even started to find that out (each start of it is a run).
TEST_F(OsServedTest, AProgramThatDoesNotServeIsStartedChildByChild) {
  int child = 0;
  ASSERT_EQ(os_spawn_start_served({"/bin/sh", "-c", "exit 7"}, &child), 0);
  EXPECT_EQ(os_wait_child(child), 7);
  ASSERT_EQ(os_spawn_start_served({"/bin/sh", "-c", "exit 8"}, &child), 0);
  EXPECT_EQ(os_wait_child(child), 8);

  const std::string script = path("script"), log = path("log");
  std::ofstream(script) << "#!/bin/sh\necho \"[$1]\" >> '" << log << "'\nexit 4\n";
  ASSERT_EQ(::chmod(script.c_str(), 0700), 0);
  for (const char* word : {"a", "b"}) {
    ASSERT_EQ(os_spawn_start_served({script, word}, &child), 0);
    EXPECT_EQ(os_wait_child(child), 4);
  }
  EXPECT_EQ(read_whole_file(log), "[a]\n[b]\n");
}

TEST_F(OsServedTest, StartFailuresHaveTheirCodes) {
  int child = 0;
  EXPECT_EQ(os_spawn_start_served({path("missing")}, &child), OS_SPAWN_NOT_FOUND);
  EXPECT_EQ(os_spawn_start_served({}, &child), OS_SPAWN_BAD_ARGUMENT);
  os_fault_set("os_spawn_start", 1, E2BIG);
  EXPECT_EQ(os_spawn_start_served({SERVED_PROBE_PATH, path("one"), "exit", "0"}, &child), OS_SPAWN_TOO_LONG);
  EXPECT_EQ(run({path("one"), "exit", "6"}), 6);
}

}  // namespace
