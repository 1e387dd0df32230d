// Fuzz target of the kernel's transmit reader: arbitrary bytes as the data
// of a text transmit file (after its header), received through the
// in-memory file interface of the kernel's tests.
//
// Whatever the bytes, PK_PART_receive either refuses them and leaves the
// session as it was, or accepts them; a part it accepts transmits again,
// that file is received again and transmits to the same bytes, and every
// body of the part is checked by CHCKEN without a failure code.  A broken
// property aborts, so libFuzzer and the replay both report it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/kernel_part_check.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/kernel/memory_frustrum.h"

namespace {

int receive(const char* key) {
  int n = 0, *parts = nullptr;
  if (PK_PART_receive(key, &n, &parts) != 0) return 0;
  const int part = parts[0];
  if (n != 1 || PK_MEMORY_free(parts) != 0) std::abort();
  return part;
}

void transmit(int part, const char* key) {
  Kernel_transmit_options options;
  if (PK_PART_transmit(1, &part, key, &options) != 0) std::abort();
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kernel_session_start(KERNEL_STANDALONE);
  memory_frustrum::install();
  const int zero = 0, word = 0;
  int version = 0, ifail = -1;
  STAMOD(&zero, &zero, "", &zero, &word, &version, &ifail);
  if (ifail != 0) std::abort();
  memory_frustrum::files()["input.xmt_txt"] =
      "**PART2;\nSCH=SCH_1200000_12006;\nUSFLD_SIZE=0;\n**END_OF_HEADER*****\n" +
      std::string(reinterpret_cast<const char*>(data), size);
  const std::string before = kernel_save_text();
  const int part = receive("input");
  if (part == 0) {
    if (kernel_save_text() != before) std::abort();
  } else {
    check_part_bodies(part);
    transmit(part, "first");
    const int again = receive("first");
    if (again == 0) std::abort();
    transmit(again, "second");
    if (memory_frustrum::data_of("first.xmt_txt") != memory_frustrum::data_of("second.xmt_txt")) std::abort();
  }
  STOMOD(&ifail);
  kernel_session_start(KERNEL_STANDALONE);
  return 0;
}
