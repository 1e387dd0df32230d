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
#include <memory>
#include <string>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

void check_bodies(int part) {
  const int body_class = KERNEL_CLASS_BODY;
  int list = 0, count = 0, ifail = -1;
  IDCOEN(&part, &body_class, &list, &count, &ifail);
  if (ifail != 0) std::abort();
  for (int position = 1; position <= count; ++position) {
    const int one = 1, none = 0;
    int body = 0, tokens = 0, entities = 0, positions = 0, faults = 0;
    GTTGLI(&list, &position, &one, &body, &ifail);
    CHCKEN(&body, &none, &none, &tokens, &entities, &positions, &faults, &ifail);
    if (ifail != 0) std::abort();
  }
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
    check_bodies(part);
    std::string again;
    if (kernel_transmit_bytes(part, &again) != 0 || again != bytes) std::abort();
  }
  kernel_session_start(KERNEL_STANDALONE);
  return 0;
}
