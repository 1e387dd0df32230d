// Runs of a program through one server of it: a Unix socket pair between
// the parent and the server, the parent's standard streams passed with
// each run.  The messages (both ends on one machine, native byte order):
//   parent to server: 'R' (with the three streams), then the argument
//     vector, the environment and the current folder (a count, then each
//     text as its length and bytes; the folder one text); 'K' and the grace
//     time in milliseconds: stop the run;
//   server to parent: 'H' once it serves; 'P' and the run's process id, or
//     'F' and the system error number of a failed fork; 'S' and the run's
//     wait status once it has ended (or told its end: see report_end).
// The server passes each request on, in the same form, to the copy of
// itself it made ahead for it (a socket pair of their own); without one it
// makes the copy there and then.
#include "platform/os/os_served.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
#define OS_SERVED_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OS_SERVED_LEAK_CHECK 1
#endif
#endif

#include "platform/os/os_faults.h"
#include "platform/os/os_spawn.h"

extern char** environ;

namespace {

// The variable that tells a program started as a server its descriptor.
constexpr char serve_variable[] = "GCV_SERVE_FD";
// The descriptor the server is given.
constexpr int serve_fd = 3;
// How long a program started as a server may take to greet.
constexpr int greeting_ms = 60000;

// The signals whose actions the server changes and each run gets back.
constexpr int run_signals[] = {SIGINT, SIGHUP, SIGTERM, SIGPIPE};

bool write_all(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::send(fd, at, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool read_all(int fd, void* data, std::size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A tag byte and a 32-bit value.
bool send_word(int fd, char tag, std::int32_t value) {
  char message[5];
  message[0] = tag;
  std::memcpy(message + 1, &value, sizeof value);
  return write_all(fd, message, sizeof message);
}

bool read_word(int fd, char& tag, std::int32_t& value) {
  char message[5];
  if (!read_all(fd, message, sizeof message)) return false;
  tag = message[0];
  std::memcpy(&value, message + 1, sizeof value);
  return true;
}

void put_text(std::string& out, const std::string& text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  out.append(reinterpret_cast<const char*>(&size), sizeof size);
  out += text;
}

void put_texts(std::string& out, const std::vector<std::string>& texts) {
  const auto count = static_cast<std::uint32_t>(texts.size());
  out.append(reinterpret_cast<const char*>(&count), sizeof count);
  for (const std::string& t : texts) put_text(out, t);
}

// The texts of a run's request as the server reads them: whatever the
// socket holds at each read, so that the argument vector, the environment
// and the folder come in a read or two, not two reads a text.  The parent
// sends nothing more before the run's process id, so a request read whole
// leaves nothing over.
class Request_reader {
 public:
  explicit Request_reader(int fd) : fd_(fd) {}
  bool take(void* data, std::size_t size) {
    while (held_.size() - at_ < size) {
      held_.erase(0, at_);
      at_ = 0;
      char chunk[65536];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      held_.append(chunk, static_cast<std::size_t>(n));
    }
    if (size > 0) std::memcpy(data, held_.data() + at_, size);
    at_ += size;
    return true;
  }
  bool empty() const { return at_ == held_.size(); }

 private:
  int fd_;
  std::string held_;
  std::size_t at_ = 0;
};

// A request: 'R' with the three streams, then its texts (the argument
// vector, the environment, the folder).
bool send_request(int fd, const int streams[3], const std::vector<std::string>& args,
                  const std::vector<std::string>& env, const std::string& folder) {
  std::string body;
  put_texts(body, args);
  put_texts(body, env);
  put_text(body, folder);
  char tag = 'R';
  iovec part{&tag, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* rights = CMSG_FIRSTHDR(&message);
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(3 * sizeof(int));
  std::memcpy(CMSG_DATA(rights), streams, 3 * sizeof(int));
  ssize_t sent = 0;
  while ((sent = ::sendmsg(fd, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  return sent == 1 && write_all(fd, body.data(), body.size());
}

bool read_text(Request_reader& in, std::string& text) {
  std::uint32_t size = 0;
  if (!in.take(&size, sizeof size)) return false;
  text.resize(size);
  return size == 0 || in.take(text.data(), size);
}

bool read_texts(Request_reader& in, std::vector<std::string>& texts) {
  std::uint32_t count = 0;
  if (!in.take(&count, sizeof count)) return false;
  texts.resize(count);
  for (std::string& t : texts)
    if (!read_text(in, t)) return false;
  return true;
}

// The status as os_wait_child gives it.
int status_result(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return OS_CHILD_SIGNAL_BASE + WTERMSIG(status);
  return OS_SPAWN_NO_MEMORY;
}

// ---- The pages a run uses, mapped ahead in the copy that waits for it.
//
// A copy (fork) shares the server's pages but not all of its page table:
// each page of the program's code and read-only data that a run touches,
// and each page of its writable data that a run writes, is a fault in the
// run.  Runs of one server touch much the same pages, so the first run
// that ends well notes the pages it has mapped (from /proc/self/pagemap)
// in a table the server shares with all its copies, and each later copy
// maps those pages while it waits, during the run before it.  Mapping
// every page of the server instead costs more than it saves: most of the
// libraries' code is never used by a run.

// A stretch of the server's address space, readable, as the server had it
// once it served (its files, data, heap and stack).
struct Page_range {
  std::uintptr_t from = 0;
  std::uintptr_t to = 0;
  bool writable = false;
};

// What the noted run did with a page.
enum Page_use : unsigned char { page_unused = 0, page_read = 1, page_written = 2 };

// The table: a byte per page of the ranges, after its head.
struct Page_table_head {
  int noted;  // 1 once a run has filled the table (stored with release, loaded with acquire)
};

constexpr std::size_t page_size = 4096;
// No table for a server of more pages than this (16 GiB), and none of a
// range of more than 1 GiB.
constexpr std::size_t most_pages = std::size_t{1} << 22;
constexpr std::size_t most_range_pages = std::size_t{1} << 18;

std::vector<Page_range> page_ranges;
Page_table_head* page_table = nullptr;
std::size_t page_count = 0;

unsigned char* page_uses() { return reinterpret_cast<unsigned char*>(page_table + 1); }

// The heap's room for a run (a block that size taken and given back):
// where the allocator keeps the heap it grows (a program's settings may
// keep a large stretch on top), a run then takes its heap from pages of
// the server's map rather than growing the heap beyond it, pages no copy
// could map ahead.
constexpr std::size_t run_heap_room = std::size_t{8} << 20;

void make_heap_room() {
  void* volatile room = std::malloc(run_heap_room);
  std::free(room);
}

// Reads the server's map and makes the shared table (none when the system
// gives no map or no shared memory).
void make_page_table() {
  if (::sysconf(_SC_PAGESIZE) != static_cast<long>(page_size)) return;
  std::FILE* maps = std::fopen("/proc/self/maps", "re");
  if (!maps) return;
  char line[4096];
  std::size_t pages = 0;
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long from = 0, to = 0;
    char perms[8] = {};
    int name_at = 0;
    if (std::sscanf(line, "%lx-%lx %7s %*x %*x:%*x %*u %n", &from, &to, perms, &name_at) != 3) continue;
    const char* name = line + name_at;
    // The system's own pages ([vvar], [vdso]) are not the program's.
    const bool special = name[0] == '[' && std::strncmp(name, "[heap]", 6) != 0 && std::strncmp(name, "[stack]", 7) != 0;
    // Nor are reservations of the size of the address space (a
    // sanitizer's shadow): a run uses a few pages of them, if any.
    if (perms[0] != 'r' || special || to <= from || (to - from) / page_size > most_range_pages) continue;
    // A shared mapping is not written ahead: that would make its pages
    // dirty for whoever shares them.
    page_ranges.push_back(Page_range{from, to, perms[1] == 'w' && perms[3] == 'p'});
    pages += (to - from) / page_size;
  }
  std::fclose(maps);
  if (pages == 0 || pages > most_pages) {
    page_ranges.clear();
    return;
  }
  void* shared = ::mmap(nullptr, sizeof(Page_table_head) + pages, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                        -1, 0);
  if (shared == MAP_FAILED) {
    page_ranges.clear();
    return;
  }
  page_table = static_cast<Page_table_head*>(shared);
  page_count = pages;
}

// In the run, at its end: notes the pages it has mapped, if no run has.
void note_pages() {
  if (!page_table || __atomic_load_n(&page_table->noted, __ATOMIC_ACQUIRE)) return;
  const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // The entry's bits: 63 present, 56 mapped by this process alone (a page
  // the run wrote, or its own since).
  constexpr std::uint64_t present = std::uint64_t{1} << 63, own = std::uint64_t{1} << 56;
  std::uint64_t entries[4096];
  unsigned char* use = page_uses();
  bool whole = true;
  for (const Page_range& r : page_ranges) {
    for (std::uintptr_t at = r.from; at < r.to && whole;) {
      const std::size_t count = std::min<std::size_t>((r.to - at) / page_size, sizeof entries / sizeof entries[0]);
      const ssize_t got = ::pread(fd, entries, count * sizeof entries[0], static_cast<off_t>(at / page_size * sizeof entries[0]));
      if (got != static_cast<ssize_t>(count * sizeof entries[0])) {
        whole = false;
        break;
      }
      for (std::size_t k = 0; k < count; ++k, ++use)
        *use = !(entries[k] & present) ? page_unused : (r.writable && (entries[k] & own)) ? page_written : page_read;
      at += count * page_size;
    }
    if (!whole) break;
  }
  ::close(fd);
  if (whole) __atomic_store_n(&page_table->noted, 1, __ATOMIC_RELEASE);
}

// In the copy waiting for its run: maps the pages the noted run used, as
// it used them (reading does not change a page; writing one gives the
// copy its own page, as the run's first write would).  The reads are of
// whole pages, whatever they hold: not for the address sanitizer to check.
__attribute__((no_sanitize_address)) void map_noted_pages() {
  if (!page_table || !__atomic_load_n(&page_table->noted, __ATOMIC_ACQUIRE)) return;
  const unsigned char* use = page_uses();
  for (const Page_range& r : page_ranges) {
    const std::size_t pages = (r.to - r.from) / page_size;
    for (std::size_t k = 0; k < pages;) {
      const unsigned char u = use[k];
      std::size_t end = k + 1;
      while (end < pages && use[end] == u) ++end;
      if (u == page_written) {
        ::madvise(reinterpret_cast<void*>(r.from + k * page_size), (end - k) * page_size, MADV_POPULATE_WRITE);
      } else if (u == page_read) {
        // A read of each page: a page of a file that is not mapped yet is
        // mapped with its neighbours in the page cache, as in the run.
        for (std::size_t p = k; p < end; ++p) static_cast<void>(*reinterpret_cast<const volatile char*>(r.from + p * page_size));
      }
      k = end;
    }
    use += pages;
  }
}

// ---- The parent's side.

struct Server {
  std::string program;
  pid_t pid = 0;
  int fd = -1;
};

// The servers of this process (owner), the programs that do not serve, the
// runs still waited for (process id and the server's descriptor).
pid_t owner = 0;
std::vector<Server> servers;
std::vector<std::string> not_serving;
std::vector<std::pair<int, int>> runs;

// Forgets what a copy of this process (fork) inherited: those servers
// talk to the process that started them.
void own_servers() {
  if (owner == ::getpid()) return;
  owner = ::getpid();
  for (Server& s : servers) ::close(s.fd);
  servers.clear();
  runs.clear();
}

void wait_for_server(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void drop_server(std::size_t k) {
  ::close(servers[k].fd);
  wait_for_server(servers[k].pid);
  servers.erase(servers.begin() + static_cast<std::ptrdiff_t>(k));
}

// Whether the program is a script ("#!"): a script cannot serve (a stand-in
// or a wrapper), and it is not started to find that out.
bool is_script(const std::string& program) {
  const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[2] = {0, 0};
  const bool script = ::read(fd, head, 2) == 2 && head[0] == '#' && head[1] == '!';
  ::close(fd);
  return script;
}

// Starts the program as a server: 0 with the server, else the system error
// number of a failed start, or -1 when the program does not serve.
int start_server(const std::string& program, Server& server) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return errno;
  // The server binds every symbol of the program and its libraries as it
  // starts (LD_BIND_NOW), so that no run, a copy of it, binds them again
  // one by one on their first calls.  The runs have the parent's
  // environment.
  const auto named = [](const char* entry, const char* name, std::size_t length) {
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
  };
  std::vector<std::string> values;
  for (char** e = environ; e && *e; ++e)
    if (!named(*e, serve_variable, sizeof serve_variable - 1) && !named(*e, "LD_BIND_NOW", 11)) values.emplace_back(*e);
  values.push_back(std::string(serve_variable) + "=" + std::to_string(serve_fd));
  values.emplace_back("LD_BIND_NOW=1");
  std::vector<char*> env;
  for (std::string& v : values) env.push_back(v.data());
  env.push_back(nullptr);
  std::string name = program;
  char* args[] = {name.data(), nullptr};

  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_init(&attributes);
  ::posix_spawn_file_actions_init(&actions);
  int result = ::posix_spawnattr_setsigmask(&attributes, &none);
  if (result == 0) result = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  // The server's own streams lead nowhere: each run gets the parent's.
  if (result == 0) result = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (result == 0) result = ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (result == 0) result = ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (result == 0) result = ::posix_spawn_file_actions_adddup2(&actions, ends[1], serve_fd);
  if (result == 0) result = ::posix_spawn_file_actions_addclosefrom_np(&actions, serve_fd + 1);
  pid_t pid = 0;
  if (result == 0) result = ::posix_spawn(&pid, args[0], &actions, &attributes, args, env.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  if (result != 0) {
    ::close(ends[0]);
    return result;
  }
  pollfd ready{ends[0], POLLIN, 0};
  int polled = 0;
  while ((polled = ::poll(&ready, 1, greeting_ms)) < 0 && errno == EINTR) {
  }
  char greeting = 0;
  std::int32_t unused = 0;
  if (polled != 1 || !read_word(ends[0], greeting, unused) || greeting != 'H') {
    if (polled == 0) ::kill(pid, SIGKILL);
    ::close(ends[0]);
    wait_for_server(pid);
    return -1;
  }
  server = Server{program, pid, ends[0]};
  return 0;
}

// Hands the run to the server: 0 with the run's id, -1 when the server is
// gone, else the system error number of its failed fork.
int hand_over(const Server& server, const std::vector<std::string>& argv, int* child) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  std::string folder;
  if (char* here = ::getcwd(nullptr, 0)) {
    folder = here;
    std::free(here);
  }
  const int streams[3] = {0, 1, 2};
  if (!send_request(server.fd, streams, argv, env, folder)) return -1;
  char tag = 0;
  std::int32_t value = 0;
  if (!read_word(server.fd, tag, value)) return -1;
  if (tag == 'F') return value != 0 ? value : EAGAIN;
  if (tag != 'P' || value <= 0) return -1;
  *child = value;
  runs.emplace_back(value, server.fd);
  return 0;
}

// ---- A run's end told ahead of its teardown.
//
// A run that ends through os_end_served_run has flushed its streams; what
// is left is the system's teardown of the copy (its memory, its page
// table), which takes longer than most of the run's other steps.  The run
// writes its status into a slot the server shares with its copies and
// signals the server, which gives the parent the status at once and waits
// for the copy to go while the parent goes on.  A run that ends otherwise
// (dies, or exits through the exit) is told by its end, as before.

// The signal a run gives the server: held back in the server, which takes
// it through a descriptor of its own (signalfd).
constexpr int report_signal = SIGUSR2;

struct Run_report {
  int pid;     // the run that wrote it, set last
  int status;  // its exit status
};

Run_report* run_report = nullptr;

// In the server: the shared slot and the descriptor the reports come by
// (-1 without: every run is told by its end).
int make_report_channel() {
  void* shared = ::mmap(nullptr, sizeof(Run_report), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return -1;
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, report_signal);
  const int sfd = ::signalfd(-1, &held, SFD_CLOEXEC | SFD_NONBLOCK);
  if (sfd < 0 || ::sigprocmask(SIG_BLOCK, &held, nullptr) != 0) {
    if (sfd >= 0) ::close(sfd);
    ::munmap(shared, sizeof(Run_report));
    return -1;
  }
  run_report = static_cast<Run_report*>(shared);
  __atomic_store_n(&run_report->pid, 0, __ATOMIC_RELEASE);
  return sfd;
}

// In the run, as it ends with the status (not in a sanitizer build, whose
// runs end through the exit and its leak check).
[[maybe_unused]] void report_end(int status) {
  if (!run_report) return;
  run_report->status = status & 0xff;
  __atomic_store_n(&run_report->pid, static_cast<int>(::getpid()), __ATOMIC_RELEASE);
  ::kill(::getppid(), report_signal);
}

// In the server: whether the run has told its end, with its wait status
// (as the system would give it for that exit status).
bool run_reported(int sfd, pid_t run, int& status) {
  signalfd_siginfo info;
  while (::read(sfd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
  }
  if (!run_report || __atomic_load_n(&run_report->pid, __ATOMIC_ACQUIRE) != run) return false;
  status = (run_report->status & 0xff) << 8;
  __atomic_store_n(&run_report->pid, 0, __ATOMIC_RELEASE);
  return true;
}

// ---- The server's side.

// Waits for the run to end, stopping it when the parent asks (or goes);
// its wait status, and whether the parent is still there.
int wait_for_run(int fd, pid_t run, bool& parent_there, int reports, int& unreaped) {
  unreaped = -1;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, run, 0));
  bool stopping = false;
  timespec deadline{};
  if (!parent_there) ::kill(run, SIGKILL);
  for (;;) {
    int timeout = pidfd >= 0 ? -1 : 5;
    if (stopping) {
      timespec now{};
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      const long left = (deadline.tv_sec - now.tv_sec) * 1000 + (deadline.tv_nsec - now.tv_nsec) / 1000000;
      if (left <= 0) {
        ::kill(run, SIGKILL);
        stopping = false;
      } else if (timeout < 0 || left < timeout) {
        timeout = static_cast<int>(left);
      }
    }
    // The reports are watched only with the run's own descriptor, by
    // which the server learns when the reported run has gone.
    const bool watch_reports = reports >= 0 && pidfd >= 0 && !stopping;
    pollfd watch[3] = {{fd, static_cast<short>(parent_there ? POLLIN : 0), 0},
                       {pidfd, POLLIN, 0},
                       {watch_reports ? reports : -1, POLLIN, 0}};
    const int polled = ::poll(watch, pidfd >= 0 ? 3 : 1, timeout);
    if (polled < 0 && errno != EINTR) break;
    int status = 0;
    if (::waitpid(run, &status, WNOHANG) == run) {
      if (pidfd >= 0) ::close(pidfd);
      return status;
    }
    if (watch_reports && (watch[2].revents & POLLIN) && run_reported(reports, run, status)) {
      unreaped = pidfd;
      return status;
    }
    if (polled > 0 && parent_there && (watch[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char tag = 0;
      std::int32_t grace = 0;
      if (!read_word(fd, tag, grace) || tag != 'K') {
        // The parent is gone: the run goes too.
        parent_there = false;
        ::kill(run, SIGKILL);
      } else if (!stopping) {
        ::kill(run, SIGTERM);
        stopping = true;
        ::clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += grace / 1000;
        deadline.tv_nsec += static_cast<long>(grace % 1000) * 1000000;
        if (deadline.tv_nsec >= 1000000000) {
          deadline.tv_sec += 1;
          deadline.tv_nsec -= 1000000000;
        }
      }
    }
  }
  int status = 0;
  ::kill(run, SIGKILL);
  while (::waitpid(run, &status, 0) < 0 && errno == EINTR) {
  }
  if (pidfd >= 0) ::close(pidfd);
  return status;
}

// The run's copy: the parent's streams, environment and folder, the
// signal actions the server had on entry, nothing held back.
void become_run(const int streams[3], std::vector<std::string>& env, const std::string& folder,
                const struct sigaction (&entry)[4], pid_t server) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != server) ::_exit(OS_CHILD_SIGNAL_BASE + SIGKILL);
  for (int k = 0; k < 3; ++k) ::dup2(streams[k], k);
  ::close_range(3, ~0U, 0);
  for (std::size_t k = 0; k < sizeof run_signals / sizeof run_signals[0]; ++k)
    ::sigaction(run_signals[k], &entry[k], nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Kept for the life of the run: environ points into them.
  static std::vector<std::string> values;
  static std::vector<char*> pointers;
  values = std::move(env);
  pointers.clear();
  for (std::string& v : values) pointers.push_back(v.data());
  pointers.push_back(nullptr);
  environ = pointers.data();
  ::tzset();
  if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
    // Left where the server is, as a child whose folder went would be.
  }
}

}  // namespace

int os_spawn_start_served(const std::vector<std::string>& argv, int* child) {
  if (!child || argv.empty() || argv[0].empty()) return OS_SPAWN_BAD_ARGUMENT;
  if (int fault = os_fault_check("os_spawn_start"); fault != 0) return os_spawn_error_code(fault < 0 ? -fault : fault);
  own_servers();
  const std::string& program = argv[0];
  for (const std::string& p : not_serving)
    if (p == program) return os_spawn_start(argv, child);
  if (is_script(program)) {
    not_serving.push_back(program);
    return os_spawn_start(argv, child);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::size_t k = 0;
    while (k < servers.size() && servers[k].program != program) ++k;
    if (k == servers.size()) {
      Server server;
      const int started = start_server(program, server);
      if (started < 0) {
        not_serving.push_back(program);
        return os_spawn_start(argv, child);
      }
      if (started > 0) return os_spawn_error_code(started);
      servers.push_back(server);
    }
    const int handed = hand_over(servers[k], argv, child);
    if (handed == 0) return 0;
    if (handed > 0) return os_spawn_error_code(handed);
    // The server is gone: another is started once.
    drop_server(k);
  }
  return OS_SPAWN_NO_MEMORY;
}

void os_end_served_programs() {
  own_servers();
  while (!servers.empty()) drop_server(servers.size() - 1);
  runs.clear();
}

void os_end_served_run(int status) {
  if (status == 0) note_pages();
#ifdef OS_SERVED_LEAK_CHECK
  // The leak check sees what the destructors free only through memory it
  // does not scan (the toolkit's own): the run ends through the exit.
  std::exit(status);
#else
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
  std::fflush(nullptr);
  report_end(status);
  ::_exit(status);
#endif
}

bool os_served_wait(int child, bool stop, int grace_ms, int* result) {
  if (owner != ::getpid()) return false;
  std::size_t k = 0;
  while (k < runs.size() && runs[k].first != child) ++k;
  if (k == runs.size()) return false;
  const int fd = runs[k].second;
  runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(k));
  if (stop) send_word(fd, 'K', grace_ms);
  char tag = 0;
  std::int32_t status = 0;
  if (read_word(fd, tag, status) && tag == 'S') {
    *result = status_result(status);
    return true;
  }
  // The server is gone, and the run with it (it dies with the server).
  for (std::size_t s = 0; s < servers.size(); ++s)
    if (servers[s].fd == fd) drop_server(s);
  *result = OS_CHILD_SIGNAL_BASE + SIGKILL;
  return true;
}

namespace {

// A copy of the server made ahead of its run (fork), while the parent goes
// on with the run before, so that a run does not wait for its copy to be
// made: it waits on a socket of its own for the request the server passes
// on, and ends when the server goes first.
struct Spare {
  pid_t pid = -1;
  int fd = -1;
};

// A request's tag byte with the streams it carries, and its texts: false
// when the other side went or the request is not whole.
bool take_request(int fd, char& tag, int streams[3], std::vector<std::string>& args, std::vector<std::string>& env,
                  std::string& folder, bool& stop_request) {
  stop_request = false;
  alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))] = {};
  iovec part{&tag, 1};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t got = 0;
  while ((got = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
  }
  if (got != 1) return false;
  if (tag == 'K') {
    // A stop that came after its run had ended.
    std::int32_t grace = 0;
    stop_request = true;
    return read_all(fd, &grace, sizeof grace);
  }
  const cmsghdr* rights = CMSG_FIRSTHDR(&message);
  if (rights && rights->cmsg_level == SOL_SOCKET && rights->cmsg_type == SCM_RIGHTS &&
      rights->cmsg_len == CMSG_LEN(3 * sizeof(int)))
    std::memcpy(streams, CMSG_DATA(rights), 3 * sizeof(int));
  Request_reader request(fd);
  return tag == 'R' && streams[2] >= 0 && read_texts(request, args) && read_texts(request, env) &&
         read_text(request, folder) && !args.empty() && request.empty();
}

}  // namespace

bool os_take_served_run(std::vector<std::string>& argv) {
  const char* given = std::getenv(serve_variable);
  if (!given || std::strcmp(given, "3") != 0) return false;
  ::unsetenv(serve_variable);
  const int fd = serve_fd;
  if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return false;
  const pid_t server = ::getpid();
  // The server outlives the stop requests that reach its group: the run
  // it is waiting for takes them, and the parent stops it through here.
  struct sigaction entry[4];
  for (std::size_t k = 0; k < sizeof run_signals / sizeof run_signals[0]; ++k) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(run_signals[k], &ignore, &entry[k]);
  }
  // The zone rules of the local time are read once here, not by every run
  // (become_run's tzset reads them again only for a run whose TZ is
  // another: else it finds the rules it holds still current).
  ::tzset();
  make_heap_room();
  make_page_table();
  const int reports = make_report_channel();
  if (!send_word(fd, 'H', 0)) ::_exit(0);
  Spare spare;
  // Makes the spare: true in the spare once it has its run (argv set),
  // false in the server (with no spare when it could not be made).
  const auto make_spare = [&]() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The parent's side stays the server's alone: the parent learns of
      // the server's end from it.
      ::close(fd);
      ::close(ends[0]);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != server) ::_exit(0);
      map_noted_pages();
      char tag = 0;
      int streams[3] = {-1, -1, -1};
      std::vector<std::string> args, env;
      std::string folder;
      bool stop_request = false;
      if (!take_request(ends[1], tag, streams, args, env, folder, stop_request) || stop_request) ::_exit(0);
      become_run(streams, env, folder, entry, server);
      argv = std::move(args);
      return true;
    }
    ::close(ends[1]);
    if (pid < 0) {
      ::close(ends[0]);
      return false;
    }
    spare = Spare{pid, ends[0]};
    return false;
  };
  // A run that told its end ahead and has not gone yet: its id and
  // descriptor (readable once it has gone).
  pid_t going = -1;
  int going_fd = -1;
  const auto reap_going = [&] {
    if (going <= 0) return;
    while (::waitpid(going, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::close(going_fd);
    going = -1;
    going_fd = -1;
  };
  // Waits for the parent's next message, taking up the run that went
  // meanwhile.
  const auto await_parent = [&] {
    while (going > 0) {
      pollfd watch[2] = {{fd, POLLIN, 0}, {going_fd, POLLIN, 0}};
      if (::poll(watch, 2, -1) < 0 && errno != EINTR) break;
      if (watch[1].revents) reap_going();
      if (watch[0].revents) break;
    }
  };
  // The server's end (the parent's side closed): the spare is told by the
  // end of its socket and waited for, so that it does not outlive it.
  const auto leave = [&] {
    reap_going();
    if (spare.pid > 0) {
      ::close(spare.fd);
      while (::waitpid(spare.pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    ::_exit(0);
  };
  if (make_spare()) return true;
  for (;;) {
    char tag = 0;
    int streams[3] = {-1, -1, -1};
    std::vector<std::string> args, env;
    std::string folder;
    bool stop_request = false;
    await_parent();
    const bool whole = take_request(fd, tag, streams, args, env, folder, stop_request);
    if (!whole) leave();
    if (stop_request) continue;
    pid_t run = -1;
    if (spare.pid > 0) {
      if (send_request(spare.fd, streams, args, env, folder)) {
        run = spare.pid;
      } else {
        ::kill(spare.pid, SIGKILL);
        while (::waitpid(spare.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
      ::close(spare.fd);
      spare = Spare{};
    }
    if (run < 0) {
      run = ::fork();
      if (run == 0) {
        become_run(streams, env, folder, entry, server);
        argv = std::move(args);
        return true;
      }
    }
    for (int s : streams) ::close(s);
    if (run < 0) {
      if (!send_word(fd, 'F', errno)) ::_exit(0);
      continue;
    }
    bool parent_there = send_word(fd, 'P', run);
    // The copy for the next run is made while this one goes, so that it
    // has the run's time to map the pages it will use.
    if (parent_there && make_spare()) return true;
    // The run before it, told ahead, has surely gone by now.
    reap_going();
    int unreaped = -1;
    const int status = wait_for_run(fd, run, parent_there, reports, unreaped);
    if (unreaped >= 0) {
      going = run;
      going_fd = unreaped;
    }
    if (!parent_there || !send_word(fd, 'S', status)) leave();
  }
}
