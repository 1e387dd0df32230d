// Fuzz target of the kernel's reader of the neutral binary transmit form:
// arbitrary bytes received in memory, as the JT layer hands the data of an
// XT B-rep segment to the kernel.
//
// Whatever the bytes, kernel_receive_bytes either refuses them with a
// reason and leaves the session as it was, or accepts them: every body of
// the part is then checked by CHCKEN without a failure code, and the part
// transmits to the very bytes received but for the tolerances of tolerant
// vertices the reader took as exact (an older writer's form), written as
// nulls; those bytes are received again and transmit to themselves.  The
// bytes lie in a buffer of their own size, so a read past them is one the
// sanitizer sees.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/kernel_part_check.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/api/kernel_xt.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

// Whether the bytes written are those received, but for reals that came
// as a number and are written as the null real.
bool same_but_nulled_reals(const std::string& received, const std::string& written) {
  if (received.size() != written.size()) return false;
  std::string null_real;
  const auto bits = std::bit_cast<std::uint64_t>(XT_NULL_REAL);
  for (int shift = 56; shift >= 0; shift -= 8) null_real += static_cast<char>((bits >> shift) & 0xFF);
  for (std::size_t i = 0; i < received.size();) {
    if (received[i] == written[i]) {
      ++i;
      continue;
    }
    bool nulled = false;
    for (std::size_t start = i >= 7 ? i - 7 : 0; !nulled && start <= i && start + 8 <= written.size(); ++start)
      if (written.compare(start, 8, null_real) == 0 && received.compare(start, 8, null_real) != 0) {
        nulled = true;
        i = start + 8;
      }
    if (!nulled) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kernel_session_start(KERNEL_STANDALONE);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string before = kernel_save_text();
  int part = 0;
  std::string reason;
  const int code = kernel_receive_bytes(bytes, &part, &reason);
  if (code != 0) {
    if (code != KERNEL_TRANSMIT_NOT_VALID || reason.empty() || part != 0) std::abort();
    if (kernel_save_text() != before) std::abort();
  } else {
    check_part_bodies(part);
    std::string again;
    if (kernel_transmit_bytes(part, &again) != 0 || !same_but_nulled_reals(bytes, again)) std::abort();
    int second = 0;
    std::string twice;
    if (kernel_receive_bytes(again, &second, &reason) != 0 || kernel_transmit_bytes(second, &twice) != 0 ||
        twice != again)
      std::abort();
  }
  kernel_session_start(KERNEL_STANDALONE);
  return 0;
}
