#pragma once
// The running kernel session and what every routine of the layer does on
// entry and on failure.  Used inside the layer only.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/store/store.h"
#include "platform/store/store_faults.h"

struct Kernel_session {
  bool started = false;
  int setting = KERNEL_STANDALONE;
  long long number = 0;  // kernel_session_number
  Store store;
  Store_faults faults;
  Kernel_error_callbacks callbacks;
  // Arrays handed out, not yet released: their sizes, and whether the
  // program's file interface gave them.
  struct Array {
    std::size_t bytes = 0;
    bool from_frustrum = false;
  };
  std::map<const void*, Array> arrays;
  int rollback_size = 0;         // interface parameter 5
  int composite_surfaces = 0;    // interface parameter 11
  long long transmit_made = 0;   // bytes of transmit text made
  long long transmit_deleted = 0;
  // The receipt of the last text kernel_transmit_text wrote: the session
  // and the store's stamp just after (every change of the records renews
  // the stamp with one no store had before), and the text.  The same text
  // received while both stay was written from records as they still are,
  // by this writer, so the receive's read-back check (that the part made
  // writes the text again) is not repeated for it; any other text is
  // checked.  Once received, the store's new stamp ends the receipt.
  struct Transmit_receipt {
    long long number = -1;
    long long stamp = -1;
    std::shared_ptr<const std::string> text;  // shared with the writer's kept text of the part
  };
  Transmit_receipt receipt;
  long long receive_checks = 0;  // receives that ran the read-back check
  long long body_checks = 0;     // CHCKEN calls that checked their body
  // The check's receipts for another session (kernel_check.h): while
  // keep_sound_texts is on, the transmit text of each body the check found
  // without fault, as its records were then (at most sound_texts_room
  // bytes in all: past that none is kept); the digest of the text the
  // next receive is told is a sound body's.
  bool keep_sound_texts = false;
  std::vector<std::string> sound_texts;
  std::size_t sound_texts_bytes = 0;
  std::string expected_sound_digest;
  // Regions derived from the shells of bodies (kernel_regions.h): each
  // region's body, whether it is solid and its shells; per body the shells
  // its regions were derived from and the regions' tags in order.
  struct Region {
    int body = 0;
    bool solid = false;
    std::vector<int> shells;
  };
  std::map<int, Region> regions;
  std::map<int, std::pair<std::vector<int>, std::vector<int>>> body_regions;
};

// Starts a new session of the setting without touching the file interface
// (kernel_session_start also forgets a registered one).
void kernel_session_reset(int setting);
// Drops the body conversion kept for the enquiries (kernel_shape_occt.cpp);
// every session start does.
void kernel_forget_converted_body();
// How many conversions of bodies the enquiries have made in the process
// (those found kept are not counted).
long long kernel_body_conversions();

// The file interface's part in every routine (kernel_frustrum.cpp).
// Whether a registered interface's session is stopped.
bool kernel_frustrum_stopped();
// Writes the routine's line on the journal, when one is open.
void kernel_journal(const char* routine);
// The table while its session runs, else null.
const struct Kernel_frustrum* kernel_running_frustrum();
// A test hook, off unless the environment sets GCV_TEST_KERNEL_INTERRUPT
// to "ROUTINE:N" when a session starts through a table: the N-th call of
// that routine in the session raises SIGINT on entry, before the routine
// does anything (an interrupt arriving between the routine called before
// it and this one).  Called first by every routine's entry.
void kernel_test_interrupt(const char* routine);
// KABORT's request: cleared on entry of every routine, taken (and cleared)
// by the routine at its next record.
void kernel_abort_clear();
bool kernel_abort_taken();
// Opens the roll-back file at the first interface mark of a session run
// through a table: 0, or KERNEL_FRUSTRUM_FAILED.
int kernel_rollback_file();
// Ends a registered interface's session (STOMOD's work): 0, or
// KERNEL_FRUSTRUM_FAILED.
int kernel_frustrum_stop();
// Forgets the table (after stopping its session).
void kernel_frustrum_forget();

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
// The same, and the record as the store holds it (valid until the store
// next changes).
int kernel_add(Store_object object, int* tag, const Store_object** added);
// A new tag list of the tags, added as kernel_add adds a record.
int kernel_new_tag_list(std::vector<int> tags, int* list);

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
