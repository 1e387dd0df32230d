#pragma once
// The test-only fault table of a platform layer: the n-th call of a named
// routine fails with a chosen failure code and, where one is given, a
// chosen return code.  It is empty (off) unless a test sets a fault.

#include <string>
#include <vector>

struct Store_fault {
  std::string routine;
  int call_number = 0;  // counted from 1, from the moment the fault was set
  int code = 0;
  bool has_return_code = false;
  int return_code = 0;
  int calls = 0;  // calls of the routine since the fault was set
};

struct Store_faults {
  std::vector<Store_fault> table;
};

// What a routine does on entry: the code of the fault that fires on this
// call (0 for none) and its return code, when the fault gives one.
struct Store_fault_hit {
  int code = 0;
  bool has_return_code = false;
  int return_code = 0;
};

// Adds a fault; a null routine, a call number below 1 or a code of 0 adds
// nothing.
void store_fault_set(Store_faults& faults, const char* routine, int call_number, int code);
void store_fault_set_return(Store_faults& faults, const char* routine, int call_number, int code,
                            int return_code);
// Empties the table.
void store_faults_off(Store_faults& faults);
// Counts this call of the routine against every fault set for it (the
// table's walk; store_fault_check below).
Store_fault_hit store_fault_check_table(Store_faults& faults, const char* routine);
// The same, at once with an empty table, as it is outside the tests: every
// call of a layer's routines asks.
inline Store_fault_hit store_fault_check(Store_faults& faults, const char* routine) {
  if (faults.table.empty() || !routine) return {};
  return store_fault_check_table(faults, routine);
}
