// The receipt files of the kernel's check (kernel_check.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/os/os_file.h"
#include "platform/parasolid/api/kernel_check.h"

namespace {

// The reader compares this heading byte for byte, so changing it makes receipts already written
// unreadable.
constexpr const char* receipt_heading = "gcv kernel check receipt 1\n";
// The longest run name, 64 characters, gives a receipt of 27 + 69 + 72 + 14 = 182 bytes, well
// within this.
constexpr std::size_t receipt_most = 512;

// With no space or line break allowed, a run name cannot add a line of its own to the receipt.
bool run_name(const std::string& run) {
  if (run.empty() || run.size() > 64) return false;
  for (const char c : run)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
      return false;
  return true;
}

// Lower case only: a digest in capitals is refused.
bool hex_digest(const std::string& text) {
  if (text.size() != 64) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Writer and reader both build the text here, so the two cannot drift apart.
std::string receipt_text(const std::string& run, const std::string& digest) {
  std::string text = receipt_heading;
  text += "run " + run + "\n";
  text += "sha256 " + digest + "\n";
  text += "finding sound\n";
  return text;
}

}  // namespace

// "part.xmt_txt" gives "part.xmt_chk"; a name that is only the ending, or lacks it, gives "".
std::string kernel_check_receipt_name(const std::string& transmit_file) {
  static const std::string ending = ".xmt_txt";
  if (transmit_file.size() <= ending.size() ||
      transmit_file.compare(transmit_file.size() - ending.size(), ending.size(), ending) != 0)
    return "";
  return transmit_file.substr(0, transmit_file.size() - ending.size()) + ".xmt_chk";
}

// Returns 0 when the receipt is written, 1 when the last transmit is not known sound, -1 for bad
// arguments or a failed write.
int kernel_leave_check_receipt(const std::string& path, const std::string& run) {
  if (!run_name(run) || path.empty()) return -1;
  std::string digest;
  if (!kernel_last_transmit_sound(&digest)) return 1;
  const std::string text = receipt_text(run, digest);
  return os_create_new_file_with(path.c_str(), text.data(), text.size()) == 0 ? 0 : -1;
}

bool kernel_read_check_receipt(const std::string& path, const std::string& run, std::string* digest) {
  if (!digest || !run_name(run) || path.empty()) return false;
  // Not a link (O_NOFOLLOW), and never waiting on a pipe put in its place.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  std::string text;
  // Asked of the open descriptor, not the path, so the file examined is the one read.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            static_cast<std::size_t>(st.st_size) <= receipt_most;
  if (ok) {
    char buffer[receipt_most + 1];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      // Catches a file that grew after its size was taken.
      if (text.size() > receipt_most) {
        ok = false;
        break;
      }
    }
  }
  ::close(fd);
  if (!ok) return false;
  // The digest's place in the lines of this run; the whole text must be
  // those lines with it.
  const std::size_t at = std::string(receipt_heading).size() + run.size() + std::string("run \nsha256 ").size();
  // Without this, substr would throw on a text shorter than its start.
  if (text.size() < at + 64) return false;
  const std::string found = text.substr(at, 64);
  // Comparing the whole text also refuses another run's receipt and trailing bytes.
  if (!hex_digest(found) || text != receipt_text(run, found)) return false;
  *digest = found;
  return true;
}
