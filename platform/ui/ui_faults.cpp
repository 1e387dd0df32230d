// The fault table of the window model.  Each entry names a routine, the
// call that fails and the code it fails with, and counts the calls of its
// routine from the moment it was set.
#include "platform/ui/ui_faults.h"

#include <string>
#include <vector>

namespace {
struct Fault {
  std::string routine;
  int call_number;
  int code;
  int calls;
};
std::vector<Fault> faults;
}  // namespace

void ui_fault_set(const char* routine, int call_number, int code) {
  if (!routine || call_number < 1 || code >= 0) return;
  faults.push_back({routine, call_number, code, 0});
}

void ui_faults_off() { faults.clear(); }

int ui_fault_check(const char* routine) {
  if (faults.empty() || !routine) return 0;
  int result = 0;
  for (Fault& f : faults) {
    if (f.routine != routine) continue;
    if (++f.calls == f.call_number && result == 0) result = f.code;
  }
  return result;
}
