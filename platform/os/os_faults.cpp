// The fault table of the operating-system layer.  Each entry names a
// routine, the call that fails and the code it fails with, and counts the
// calls of its routine from the moment it was set.
#include "platform/os/os_faults.h"

#include "platform/store/store_faults.h"

namespace {
Store_faults faults;
}  // namespace

void os_fault_set(const char* routine, int call_number, int code) {
  store_fault_set(faults, routine, call_number, code);
}

void os_fault_set_return(const char* routine, int call_number, int code, int return_code) {
  store_fault_set_return(faults, routine, call_number, code, return_code);
}

void os_faults_off() { store_faults_off(faults); }

int os_fault_check(const char* routine) { return store_fault_check(faults, routine).code; }

Store_fault_hit os_fault_hit(const char* routine) { return store_fault_check(faults, routine); }
