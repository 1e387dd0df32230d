// The fault table of the operating-system layer.  Each entry names a
// routine, the call that fails and the code it fails with; calls are counted
// per routine from the moment its first fault is set.
#include "platform/os/os_faults.h"

#include <string>
#include <vector>

namespace {
struct Fault {
  std::string routine;
  int call_number;
  int code;
};
struct Counter {
  std::string routine;
  int calls;
};
std::vector<Fault> faults;
std::vector<Counter> counters;
}  // namespace

void os_fault_set(const char* routine, int call_number, int code) {
  if (!routine || call_number < 1 || code == 0) return;
  faults.push_back({routine, call_number, code});
  for (const Counter& c : counters)
    if (c.routine == routine) return;
  counters.push_back({routine, 0});
}

void os_faults_off() {
  faults.clear();
  counters.clear();
}

int os_fault_check(const char* routine) {
  if (faults.empty() || !routine) return 0;
  for (Counter& c : counters) {
    if (c.routine != routine) continue;
    ++c.calls;
    for (const Fault& f : faults)
      if (f.routine == routine && f.call_number == c.calls) return f.code;
    return 0;
  }
  return 0;
}
