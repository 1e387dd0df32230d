// The fault table of a platform layer.
#include "platform/store/store_faults.h"

namespace {

void add(Store_faults& faults, const char* routine, int call_number, int code, bool has_return,
         int return_code) {
  if (!routine || call_number < 1 || code == 0) return;
  Store_fault fault;
  fault.routine = routine;
  fault.call_number = call_number;
  fault.code = code;
  fault.has_return_code = has_return;
  fault.return_code = return_code;
  faults.table.push_back(fault);
}

}  // namespace

void store_fault_set(Store_faults& faults, const char* routine, int call_number, int code) {
  // The false tells a fault without a return code from one whose chosen return code is 0.
  add(faults, routine, call_number, code, false, 0);
}

void store_fault_set_return(Store_faults& faults, const char* routine, int call_number, int code,
                            int return_code) {
  add(faults, routine, call_number, code, true, return_code);
}

void store_faults_off(Store_faults& faults) { faults.table.clear(); }

Store_fault_hit store_fault_check_table(Store_faults& faults, const char* routine) {
  Store_fault_hit hit;
  if (!routine) return hit;
  for (Store_fault& f : faults.table) {
    if (f.routine != routine) continue;
    // The increment stands first so that every matching fault counts the call, even after a hit.
    // Equality lets each fire on one call only. With codes 5 and 7 both set for call 2, the second
    // call yields 5, the earlier entry, and 7 is passed over for good.
    if (++f.calls == f.call_number && hit.code == 0) {
      hit.code = f.code;
      hit.has_return_code = f.has_return_code;
      hit.return_code = f.return_code;
    }
  }
  return hit;
}
