// Fuzz target of the kernel's state text: arbitrary bytes loaded as a saved
// kernel state.  Bytes that do not begin with the header get the header and
// its setting line in front, so the fuzzer reaches the entity lines.
//
// Whatever the bytes, kernel_load_text either refuses them with a reason
// and leaves the state as it was, or accepts them; a state it accepts must
// survive the text unchanged:
//   - its saved text loads again, and saves again to the same text;
//   - every curve and surface in it evaluates at the middle of its range
//     without a failure other than a code (nothing it accepts may crash);
//   - every body in it is checked by CHCKEN, which reports its faults
//     (faults are no failure of the call).
// A broken property aborts, so libFuzzer and the replay both report it.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

const std::string header = "gcv_store 1 parasolid 3\n";

// Evaluates every curve and surface the text names at the middle of its
// parameter range.
void evaluate_all(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    int tag = 0;
    std::string type;
    if (!(words >> tag >> type)) continue;
    int ifail = -1;
    if (type == "body") {
      const int none = 0;
      int tokens = 0, entities = 0, positions = 0, count = 0;
      CHCKEN(&tag, &none, &none, &tokens, &entities, &positions, &count, &ifail);
      if (ifail != 0) std::abort();
      continue;
    }
    double range[2], u_range[2], v_range[2], point[3];
    ENCUPA(&tag, range, &ifail);
    if (ifail == 0) {
      const double t = 0.5 * (range[0] + range[1]);
      ENPOPC(&tag, &t, point, &ifail);
      continue;
    }
    ENSUPA(&tag, u_range, v_range, &ifail);
    if (ifail == 0) {
      const double u = 0.5 * (u_range[0] + u_range[1]), v = 0.5 * (v_range[0] + v_range[1]);
      ENPOPS(&tag, &u, &v, point, &ifail);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.compare(0, header.size(), header) != 0)
    text = header + "setting interface_parameters i2 1 0\n" + text;
  kernel_session_start(KERNEL_STANDALONE);
  const std::string fresh = kernel_save_text();
  std::string reason;
  if (kernel_load_text(text, &reason) != 0) {
    if (reason.empty() || kernel_save_text() != fresh) std::abort();
    return 0;
  }
  const std::string saved = kernel_save_text();
  kernel_session_start(KERNEL_STANDALONE);
  if (kernel_load_text(saved, &reason) != 0) std::abort();
  if (kernel_save_text() != saved) std::abort();
  evaluate_all(saved);
  return 0;
}
