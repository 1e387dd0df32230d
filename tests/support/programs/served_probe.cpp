// A program that serves its runs (platform/os os_served.h), for the tests
// of the served starts:
//   served_probe <report file> exit <n>    reports, writes "out <n>" to its
//                                          standard output and "tail <n>" to
//                                          <report file>.tail (left open),
//                                          ends with n;
//   served_probe <report file> wait <file> reports, makes the file and
//                                          waits for a signal;
//   served_probe <report file> die         reports and dies by SIGUSR1;
//   served_probe <report file> touch       reports, reads each page of a
//                                          table of 64 pages and writes each
//                                          of another and of a block of 2 MiB
//                                          it takes from the heap, adds
//                                          "read_faults <n>", "write_faults
//                                          <n>" and "heap_faults <n>" (the
//                                          page faults each took) and ends
//                                          with 0.
// The probe's heap is kept as the programs linking the store keep theirs:
// blocks below 32 MiB on the heap, which grows by 1 MiB beyond a need and
// is not given back below 64 MiB.
// The report, a line each: "parent <id>", "folder <current folder>",
// "value <SERVED_PROBE_VALUE or unset>", "fds <the open descriptors>",
// "held <1 when SIGTERM is held back>", "term <default|other>", "bind
// <LD_BIND_NOW or unset>", "server_bind <the same of the parent process's
// own environment>", "zone <the local time's zone abbreviation>"; a run that ends through the exit (not served, or a
// served run that returns) adds "ended yes" from a static object's
// destructor.  A served run that exits ends through os_end_served_run.
#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/os_served.h"

namespace {

std::string open_descriptors() {
  std::string list;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return "?";
  const int own = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
    list += list.empty() ? "" : ",";
    list += e->d_name;
  }
  ::closedir(dir);
  return list;
}

// The value of a variable in the environment a process started with, or
// "unset".
std::string started_value(int process, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(process) + "/environ", std::ios::binary);
  std::string entry;
  while (std::getline(in, entry, '\0'))
    if (entry.compare(0, name.size() + 1, name + "=") == 0) return entry.substr(name.size() + 1);
  return "unset";
}

// The tables of the "touch" action: one read-only in the program's file,
// one of zeros written.
constexpr std::size_t touch_pages = 64;
constexpr std::size_t page_bytes = 4096;
struct Read_table {
  unsigned char bytes[touch_pages * page_bytes];
};
constexpr Read_table make_read_table() {
  Read_table t{};
  for (std::size_t k = 0; k < sizeof t.bytes; ++k) t.bytes[k] = static_cast<unsigned char>(k % 251 + 1);
  return t;
}
const Read_table read_table = make_read_table();
unsigned char write_table[touch_pages * page_bytes];

constexpr std::size_t heap_block = std::size_t{2} << 20;

[[maybe_unused]] const bool heap_kept = [] {
  return mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TOP_PAD, 1 << 20) == 1 &&
         mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1;
}();

long minor_faults() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return use.ru_minflt;
}

// Adds "ended yes" to the report as the exit's destructors run.
std::string report_path;
struct Ender {
  ~Ender() {
    if (!report_path.empty()) std::ofstream(report_path, std::ios::app) << "ended yes\n";
  }
} ender;

}  // namespace

int main(int argc, char** argv) {
  static std::vector<std::string> served;
  static std::vector<char*> served_argv;
  const bool served_run = os_take_served_run(served);
  if (served_run) {
    for (std::string& a : served) served_argv.push_back(a.data());
    served_argv.push_back(nullptr);
    argc = static_cast<int>(served.size());
    argv = served_argv.data();
  }
  if (argc < 3) return 2;
  report_path = argv[1];
  {
    char folder[4096] = "";
    if (!::getcwd(folder, sizeof folder)) std::strcpy(folder, "?");
    const char* value = std::getenv("SERVED_PROBE_VALUE");
    sigset_t held;
    sigprocmask(SIG_BLOCK, nullptr, &held);
    struct sigaction term {};
    sigaction(SIGTERM, nullptr, &term);
    const std::string fds = open_descriptors();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    const char* zone = ::localtime_r(&now, &local) && local.tm_zone ? local.tm_zone : "?";
    std::ofstream report(argv[1]);
    report << "parent " << ::getppid() << "\nfolder " << folder << "\nvalue " << (value ? value : "unset")
           << "\nfds " << fds << "\nheld " << sigismember(&held, SIGTERM) << "\nterm "
           << (term.sa_handler == SIG_DFL ? "default" : "other") << "\nbind "
           << (std::getenv("LD_BIND_NOW") ? std::getenv("LD_BIND_NOW") : "unset") << "\nserver_bind "
           << started_value(::getppid(), "LD_BIND_NOW") << "\nzone " << zone << "\n";
  }
  const std::string action = argv[2];
  if (action == "exit" && argc > 3) {
    std::printf("out %s\n", argv[3]);
    // A stream of its own left open for the end to flush.
    if (std::FILE* tail = std::fopen((report_path + ".tail").c_str(), "w")) std::fprintf(tail, "tail %s\n", argv[3]);
    if (served_run) os_end_served_run(std::atoi(argv[3]));
    return std::atoi(argv[3]);
  }
  if (action == "wait" && argc > 3) {
    std::ofstream(argv[3]) << "ready\n";
    for (;;) ::pause();
  }
  if (action == "die") std::raise(SIGUSR1);
  if (action == "touch") {
    const long start = minor_faults();
    unsigned sum = 0;
    for (std::size_t k = 0; k < sizeof read_table.bytes; k += page_bytes)
      sum += *static_cast<const volatile unsigned char*>(&read_table.bytes[k]);
    const long read = minor_faults();
    for (std::size_t k = 0; k < sizeof write_table; k += page_bytes)
      *static_cast<volatile unsigned char*>(&write_table[k]) = static_cast<unsigned char>(sum);
    const long written = minor_faults();
    auto* block = static_cast<unsigned char*>(std::malloc(heap_block));
    for (std::size_t k = 0; block && k < heap_block; k += page_bytes)
      *static_cast<volatile unsigned char*>(&block[k]) = static_cast<unsigned char>(sum);
    const long heap = minor_faults();
    std::free(block);
    std::ofstream(argv[1], std::ios::app) << "read_faults " << read - start << "\nwrite_faults " << written - read
                                          << "\nheap_faults " << heap - written << "\n";
    if (served_run) os_end_served_run(0);
    return 0;
  }
  return 2;
}
