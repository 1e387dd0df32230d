// Output files written under a temporary name and renamed when complete,
// over mkstemp, fsync and rename; the table of pending temporaries that a
// signal handler empties.  A temporary's stream writes through our own
// write routine, so that every failed or short write of its data is seen.
#include "platform/os/os_output.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/os_errors.h"
#include "platform/os/os_faults.h"
#include "platform/os/os_file.h"

namespace {

// The longest last component kept in a temporary's name.
constexpr std::size_t NAME_KEPT = 200;

// One pending temporary.  Its entry of `pending_used` is set only once the
// name is in place and cleared before the entry is reused, so that the
// handler reads whole names.  The flags stand apart from the entries (two
// pages each), so that finding a free or staged entry reads one line of
// them, not a page of every entry: in a run that is a copy of a server
// (os_served.h) each page first read is a fault of its own.
struct Pending_output {
  char temporary[PATH_MAX];
  char final_name[PATH_MAX];
  int fd;  // the temporary's descriptor while its stream is open
  bool staged;  // a staged output's temporary (no stream of its own)
  // A write of the stream's data failed: the commit fails, whatever the
  // stream's own error says by then (a writer may clear it).
  bool failed;
  bool scratch;  // renamed when complete without a sync (os_output_mark_scratch)
  bool held;     // a scratch file of the run's own (os_output_hold_scratch_file)
};
Pending_output pending_outputs[OS_OUTPUT_MAX_PENDING];
volatile std::sig_atomic_t pending_used[OS_OUTPUT_MAX_PENDING];

// Whether the entry (0-based) is in use; marks it used or free.
bool entry_used(int entry) { return pending_used[entry] != 0; }
void set_entry_used(const Pending_output& p, bool used) {
  pending_used[&p - pending_outputs] = used ? 1 : 0;
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void release(int entry) {
  if (entry >= 1 && entry <= OS_OUTPUT_MAX_PENDING) pending_used[entry - 1] = 0;
}

int free_entry() {
  for (int i = 0; i < OS_OUTPUT_MAX_PENDING; ++i)
    if (!entry_used(i)) return i;
  return -1;
}

// The stream's writes: the whole of the data, retried after a short write
// or a signal; when the system refuses it, the count written before the
// failure (0 when nothing was), which the C library takes as an error, and
// the failure is kept for the commit.  The callback must never return a
// negative count: the C library would count it as bytes taken and read
// beyond the data it was given.  "os_output_write" fails as a full device,
// or with a return code as a write of that many bytes.
ssize_t write_data(void* cookie, const char* data, std::size_t size) {
  Pending_output* p = static_cast<Pending_output*>(cookie);
  std::size_t done = 0;
  while (done < size) {
    const Store_fault_hit hit = os_fault_hit("os_output_write");
    ssize_t n;
    if (hit.code != 0 && hit.has_return_code) {
      n = std::min<ssize_t>(hit.return_code, static_cast<ssize_t>(size - done));
      if (n > 0) n = ::write(p->fd, data + done, static_cast<std::size_t>(n));
    } else if (hit.code != 0) {
      errno = ENOSPC;
      n = -1;
    } else {
      n = ::write(p->fd, data + done, size - done);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      p->failed = true;
      return static_cast<ssize_t>(done);
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int seek_data(void* cookie, off64_t* offset, int whence) {
  const off_t at = ::lseek(static_cast<Pending_output*>(cookie)->fd, *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int close_data(void* cookie) {
  Pending_output* p = static_cast<Pending_output*>(cookie);
  const int closed = ::close(p->fd);
  p->fd = -1;
  return closed;
}

// Writes straight into a name that holds a device or a pipe.
int open_in_place(const char* path, Os_output_file* output) {
  output->file = std::fopen(path, "wb");
  return output->file ? OS_OK : OS_ERR_FAILED;
}

struct Kept_file {
  std::string name;
  std::string role;
};
std::vector<Kept_file>& kept_files() {
  static std::vector<Kept_file> files;
  return files;
}

// The final names marked scratch.
std::vector<std::string>& scratch_names() {
  static std::vector<std::string> names;
  return names;
}

bool scratch_name(const char* path) {
  for (const std::string& name : scratch_names())
    if (name == path || os_same_file(path, name.c_str())) return true;
  return false;
}

}  // namespace

void os_output_keep(const char* path, const char* role) {
  if (!path || !*path) return;
  for (const Kept_file& k : kept_files())
    if (k.name == path) return;
  kept_files().push_back({path, role ? role : "file"});
}

void os_output_keep_clear() { kept_files().clear(); }

void os_output_mark_scratch(const char* path) {
  if (!path || !*path || scratch_name(path)) return;
  scratch_names().push_back(path);
}

void os_output_unmark_scratch(const char* path) {
  if (!path) return;
  std::vector<std::string>& names = scratch_names();
  names.erase(std::remove(names.begin(), names.end(), std::string(path)), names.end());
}

bool os_output_kept_as(const char* path, const char** kept_name, const char** kept_role) {
  if (!path || !*path) return false;
  return os_output_kept_as(os_file_identity(path), kept_name, kept_role);
}

bool os_output_kept_as(const Os_file_identity& identity, const char** kept_name, const char** kept_role) {
  for (const Kept_file& k : kept_files()) {
    if (!os_same_identity(identity, os_file_identity(k.name.c_str()))) continue;
    if (kept_name) *kept_name = k.name.c_str();
    if (kept_role) *kept_role = k.role.c_str();
    return true;
  }
  return false;
}

namespace {

// The staged entry whose final name the path is (0-based), or -1.
int staged_entry(const char* path) {
  for (int i = 0; i < OS_OUTPUT_MAX_PENDING; ++i) {
    if (!entry_used(i)) continue;
    const Pending_output& p = pending_outputs[i];
    if (p.staged && (std::strcmp(p.final_name, path) == 0 || os_same_file(path, p.final_name))) return i;
  }
  return -1;
}

// The file an output of the name replaces (a link is written through) and
// the mode its temporary gets: OS_OK; `in_place` for a device or a pipe.
int output_target(const char* path, std::string& target, mode_t& mode, bool& in_place) {
  in_place = false;
  target = path;
  struct stat st;
  mode = new_file_mode();
  if (::stat(path, &st) == 0) {
    if (S_ISDIR(st.st_mode)) return OS_ERR_FAILED;
    if (!S_ISREG(st.st_mode)) {
      in_place = true;
      return OS_OK;
    }
    mode = st.st_mode & 0777;
    struct stat link;
    if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
      char real[PATH_MAX];
      if (!::realpath(path, real)) return OS_ERR_FAILED;
      target = real;
    }
  }
  return target.size() >= PATH_MAX ? OS_ERR_TOO_LONG : OS_OK;
}

// Makes the temporary of the target in a free entry of the table: the
// entry (0-based) with its descriptor open, or -1 with the code.
int make_temporary(const std::string& target, mode_t mode, int& code) {
  code = OS_ERR_FAILED;
  const std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = folder == "." ? std::string() : folder;
  temporary += '.';
  temporary.append(name, 0, NAME_KEPT);
  temporary += ".XXXXXX";
  if (temporary.size() >= PATH_MAX) {
    code = OS_ERR_TOO_LONG;
    return -1;
  }
  const int entry = free_entry();
  if (entry < 0) return -1;
  Pending_output& p = pending_outputs[entry];
  std::memcpy(p.final_name, target.c_str(), target.size() + 1);
  std::memcpy(p.temporary, temporary.c_str(), temporary.size() + 1);
  p.staged = false;
  p.failed = false;
  p.scratch = false;
  p.held = false;
  // mkstemp fills the name in place before it creates the file, so a
  // signal that ends the run in between finds the name it must remove.
  set_entry_used(p, true);
  const int fd = ::mkstemp(p.temporary);
  if (fd < 0) {
    set_entry_used(p, false);
    return -1;
  }
  if (::fchmod(fd, mode) != 0) {
    ::close(fd);
    ::unlink(p.temporary);
    set_entry_used(p, false);
    return -1;
  }
  p.fd = fd;
  code = OS_OK;
  return entry;
}

}  // namespace

int os_output_open(const char* path, Os_output_file* output) {
  if (!output) return OS_ERR_NULL_ARGUMENT;
  output->file = nullptr;
  output->pending = 0;
  if (!path || !*path) return OS_ERR_NULL_ARGUMENT;
  if (int code = os_fault_check("os_output_open")) return code;
  if (os_output_kept_as(path, nullptr, nullptr)) return OS_ERR_SAME_FILE;

  // A staged name's output replaces its staged temporary.
  const int staged = staged_entry(path);
  std::string target;
  mode_t mode = 0;
  bool in_place = false;
  const int rc = output_target(staged >= 0 ? pending_outputs[staged].temporary : path, target, mode, in_place);
  if (rc != OS_OK) return rc;
  if (in_place) return open_in_place(path, output);
  int code = OS_OK;
  const int entry = make_temporary(target, mode, code);
  if (entry < 0) return code;
  Pending_output& p = pending_outputs[entry];
  p.scratch = scratch_name(path);
  std::FILE* file = ::fopencookie(&p, "wb", cookie_io_functions_t{nullptr, write_data, seek_data, close_data});
  if (!file) {
    ::close(p.fd);
    ::unlink(p.temporary);
    set_entry_used(p, false);
    return OS_ERR_FAILED;
  }
  output->file = file;
  output->pending = entry + 1;
  return OS_OK;
}

int os_output_stage(const char* path) {
  if (!path || !*path) return OS_ERR_NULL_ARGUMENT;
  if (staged_entry(path) >= 0) return OS_OK;
  if (int code = os_fault_check("os_output_open")) return code;
  if (os_output_kept_as(path, nullptr, nullptr)) return OS_ERR_SAME_FILE;
  std::string target;
  mode_t mode = 0;
  bool in_place = false;
  const int rc = output_target(path, target, mode, in_place);
  if (rc != OS_OK) return rc;
  // A device or a pipe has nothing to keep: it cannot be staged.
  if (in_place) return OS_ERR_FAILED;
  int code = OS_OK;
  const int entry = make_temporary(target, mode, code);
  if (entry < 0) return code;
  Pending_output& p = pending_outputs[entry];
  ::close(p.fd);
  p.fd = -1;
  p.staged = true;
  return OS_OK;
}

const char* os_output_staged_as(const char* path) {
  if (!path || !*path) return nullptr;
  const int entry = staged_entry(path);
  return entry < 0 ? nullptr : pending_outputs[entry].temporary;
}

int os_output_settle(const char* path) {
  if (!path || !*path) return OS_ERR_FAILED;
  const int entry = staged_entry(path);
  if (entry < 0) return OS_ERR_FAILED;
  Pending_output& p = pending_outputs[entry];
  // Every write onto the temporary was synced before its rename; the
  // rename itself is the last step.
  bool ok = os_fault_check("os_output_commit") == 0;
  if (ok) ok = std::rename(p.temporary, p.final_name) == 0;
  if (!ok) ::unlink(p.temporary);
  p.staged = false;
  release(entry + 1);
  return ok ? OS_OK : OS_ERR_FAILED;
}

void os_output_unstage(const char* path) {
  if (!path || !*path) return;
  const int entry = staged_entry(path);
  if (entry < 0) return;
  ::unlink(pending_outputs[entry].temporary);
  pending_outputs[entry].staged = false;
  release(entry + 1);
}

int os_output_commit(Os_output_file* output) {
  if (!output || !output->file) return OS_ERR_FAILED;
  std::FILE* file = output->file;
  const int entry = output->pending;
  output->file = nullptr;
  output->pending = 0;
  // A write that failed earlier leaves the stream's error set even when
  // the last flush and the close find nothing more to write.
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  if (entry == 0) return std::fclose(file) == 0 && ok ? OS_OK : OS_ERR_FAILED;
  Pending_output& p = pending_outputs[entry - 1];
  // A scratch output goes to its name unsynced: nothing relies on it
  // beyond the run that removes it.
  if (!p.scratch) ok = ok && os_fault_check("os_output_sync") == 0 && ::fsync(p.fd) == 0;
  ok = std::fclose(file) == 0 && ok && !p.failed;
  if (ok && os_fault_check("os_output_commit") != 0) ok = false;
  if (ok) ok = std::rename(p.temporary, p.final_name) == 0;
  if (!ok) ::unlink(p.temporary);
  release(entry);
  return ok ? OS_OK : OS_ERR_FAILED;
}

void os_output_discard(Os_output_file* output) {
  if (!output || !output->file) return;
  std::fclose(output->file);
  if (output->pending != 0) {
    ::unlink(pending_outputs[output->pending - 1].temporary);
    release(output->pending);
  }
  output->file = nullptr;
  output->pending = 0;
}

int os_output_hold_scratch_file(const char* path) {
  if (!path || !*path) return OS_ERR_NULL_ARGUMENT;
  const std::size_t size = std::strlen(path);
  if (size >= PATH_MAX) return OS_ERR_TOO_LONG;
  const int entry = free_entry();
  if (entry < 0) return OS_ERR_FAILED;
  Pending_output& p = pending_outputs[entry];
  std::memcpy(p.temporary, path, size + 1);
  p.final_name[0] = '\0';
  p.fd = -1;
  p.staged = false;
  p.failed = false;
  p.scratch = true;
  p.held = true;
  set_entry_used(p, true);
  return OS_OK;
}

void os_output_release_scratch_file(const char* path) {
  if (!path || !*path) return;
  for (int i = 0; i < OS_OUTPUT_MAX_PENDING; ++i) {
    if (!entry_used(i)) continue;
    Pending_output& p = pending_outputs[i];
    if (p.held && std::strcmp(p.temporary, path) == 0) {
      p.held = false;
      set_entry_used(p, false);
      return;
    }
  }
}

std::FILE* os_output_create_scratch_file(const std::string& directory, const char* prefix, std::string* name,
                                         const char* mode, const char* suffix) {
  sigset_t stop, old;
  sigemptyset(&stop);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop, s);
  ::pthread_sigmask(SIG_BLOCK, &stop, &old);
  std::FILE* file = os_create_temp_file(directory, prefix, name, mode, suffix);
  if (file && os_output_hold_scratch_file(name->c_str()) != OS_OK) {
    std::fclose(file);
    ::unlink(name->c_str());
    name->clear();
    file = nullptr;
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return file;
}

void os_output_remove_pending() {
  for (int i = 0; i < OS_OUTPUT_MAX_PENDING; ++i)
    if (entry_used(i)) ::unlink(pending_outputs[i].temporary);
}

int os_output_write_whole(const char* path, const void* data, std::size_t size) {
  if (data == nullptr && size > 0) return OS_ERR_NULL_ARGUMENT;
  Os_output_file output{};
  const int rc = os_output_open(path, &output);
  if (rc != OS_OK) return rc;
  if (size > 0 && std::fwrite(data, 1, size, output.file) != size) {
    os_output_discard(&output);
    return OS_ERR_FAILED;
  }
  return os_output_commit(&output);
}
