// Fuzz target of the kernel's reader of the neutral binary transmit form:
// arbitrary bytes received in memory, as the JT layer hands the data of an
// XT B-rep segment to the kernel.
//
// Whatever the bytes, kernel_receive_bytes either refuses them with a
// reason and leaves the session as it was, or accepts them: every body of
// the part is then checked by CHCKEN without a failure code, and the part
// transmits to the very bytes received.  The bytes lie in a buffer of
// their own size, so a read past them is one the sanitizer sees.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/kernel_part_check.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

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
    if (kernel_transmit_bytes(part, &again) != 0 || again != bytes) std::abort();
  }
  kernel_session_start(KERNEL_STANDALONE);
  return 0;
}
