#pragma once
// The running kernel session and what every routine of the layer does on
// entry and on failure.  Used inside the layer only.

#include <set>

#include "platform/parasolid/kernel_records.h"
#include "platform/parasolid/kernel_session.h"
#include "platform/store/store.h"
#include "platform/store/store_faults.h"

struct Kernel_session {
  bool started = false;
  int setting = KERNEL_STANDALONE;
  Store store;
  Store_faults faults;
  Kernel_error_callbacks callbacks;
  std::set<const void*> arrays;  // handed out, not yet released
};

// The session, started standalone when none runs.
Kernel_session& kernel_session();

// Entry of a six-letter routine: true when it must return at once (a null
// failure-code address, or a fault of the table fired for this call, which
// is then reported like any failure).
bool kernel_enter(const char* routine, int* ifail);
// Reports the routine's outcome: *ifail = code, and the error handler is
// told of a code other than 0.
void kernel_report(const char* routine, int* ifail, int code);
// The same for a PK_ function: kernel_enter_pk gives the code of a fault
// that fired (0 for none); kernel_result reports and gives back the code.
int kernel_enter_pk(const char* routine);
int kernel_result(const char* routine, int code);

// The object of a live tag: 0, or KERNEL_UNKNOWN_TAG (also for a null
// address).
int kernel_lookup(const int* tag, const Store_object** object);
// The same, and KERNEL_WRONG_CLASS unless the object is of the class.
int kernel_lookup_class(const int* tag, int entity_class, const Store_object** object);
// Checks a new record and adds it: 0 with its tag, or the failure code.
int kernel_add(Store_object object, int* tag);

// A change of several records made under an internal mark (a routine that
// fails part of the way leaves the state as it was): start sets the mark
// (false when the tags are used up), roll_back undoes everything since it,
// finish keeps it.  The marks of the callers are not touched.
struct Kernel_change {
  bool started = false;
  bool start() {
    started = store_mark(kernel_session().store, KERNEL_MARK_INTERNAL) != 0;
    return started;
  }
  void roll_back() {
    Store& store = kernel_session().store;
    store_roll_back(store, static_cast<int>(store.marks.size()) - 1);
    store_drop_last_mark(store);
    started = false;
  }
  void finish() {
    store_drop_last_mark(kernel_session().store);
    started = false;
  }
};
