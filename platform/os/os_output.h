#pragma once
// Output files that appear whole or not at all.  An output is written under
// a temporary name in its own folder and renamed onto its final name only
// when every byte was written and synced to the disk.  An output that fails
// leaves what stood under the final name as it was (or nothing); so does a
// run that a signal ends, whose handler removes the pending temporaries
// (os_output_remove_pending).  A run killed outright leaves at most a
// temporary beside the final name, never a part of an output under it.
//
// The temporary is ".<name>.XXXXXX" beside the final name (the name cut to
// 200 bytes, six characters chosen by mkstemp).  It gets the permissions a
// plain create of the final name would give: those of the file it
// replaces, or 0666 less the process's umask for a new one.
//
// A final name that is a link is written through: the temporary stands
// beside the file the link names, which is replaced, and the link stays.  A
// final name that exists and is neither a regular file nor a folder (a
// device, a pipe) is written in place: nothing stands there to be kept.

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/os/os_file.h"

// At most this many outputs are open at a time.
constexpr int OS_OUTPUT_MAX_PENDING = 16;

struct Os_output_file {
  std::FILE* file;  // open for writing (binary); null when nothing is open
  int pending;      // 1 + the output's entry among the pending temporaries;
                    // 0 when written in place or not open
};

// Opens an output for the final name.  OS_OK with output->file open;
// OS_ERR_NULL_ARGUMENT, OS_ERR_TOO_LONG (a name longer than the system's
// path limit), OS_ERR_SAME_FILE (the name is the same file as one the run
// keeps, see os_output_keep), OS_ERR_FAILED (the temporary could not be
// made, or OS_OUTPUT_MAX_PENDING outputs are open already) with
// output->file null.
// A zero-initialised Os_output_file is "not open".
int os_output_open(const char* path, Os_output_file* output);

// Flushes, syncs and closes the output and renames the temporary onto the
// final name.  OS_OK, or OS_ERR_FAILED after any of the steps failed, when
// the temporary is removed and the final name keeps what it held.  The
// output is closed either way.
int os_output_commit(Os_output_file* output);

// Closes the output and removes its temporary; the final name keeps what
// it held.  Nothing happens for an output that is not open.
void os_output_discard(Os_output_file* output);

// The whole of `size` bytes at `data` as the output of the final name:
// opened, written, committed, or discarded when any step fails (the final
// name then keeps what it held).  OS_OK, or the failing step's code
// (OS_ERR_FAILED for a short write).
int os_output_write_whole(const char* path, const void* data, std::size_t size);

// Outputs written more than once in a run and made final at its end (a
// part file saved as it is filled, read back between saves).  Staging a
// final name makes its temporary beside it at once (as os_output_open
// does, with the permissions the final name would get); from then on every
// output opened for that name (os_output_open, os_output_write_whole)
// replaces the staged temporary instead of the final name, and the final
// name keeps what it held.  Settling renames the temporary onto the final
// name; unstaging removes it.  A staged temporary is pending: a signal
// handler's os_output_remove_pending removes it too.
// OS_OK (also for a name staged already), or os_output_open's codes.
int os_output_stage(const char* path);
// The staged temporary that holds what was written for the name so far,
// or null when the name is not staged.  Valid until the name is settled or
// unstaged.
const char* os_output_staged_as(const char* path);
// Syncs and renames the staged temporary onto the final name: OS_OK, or
// OS_ERR_FAILED (the temporary is removed, the final name keeps what it
// held; also for a name that is not staged).
int os_output_settle(const char* path);
// Removes the staged temporary; the final name keeps what it held.
// Nothing happens for a name that is not staged.
void os_output_unstage(const char* path);

// Scratch outputs: files a run writes for its own use and removes itself
// (a temporary handed to a child program and read back).  An output opened
// for a final name marked scratch is written and renamed onto its name as
// every output is, but not synced to the disk before: nothing relies on it
// beyond the run.  Unmarking forgets the name (exactly as it was marked).
// The sync of every other output is the fault table's "os_output_sync".
void os_output_mark_scratch(const char* path);
void os_output_unmark_scratch(const char* path);

// Files a run makes for itself under names of their own (a working copy
// in the temporary folder, made by os_create_temp_file) and removes
// itself: held among the pending temporaries, so that a signal handler's
// os_output_remove_pending removes them too.  OS_OK, or OS_ERR_FAILED (the
// table is full, or OS_ERR_TOO_LONG for a name longer than the path limit;
// OS_ERR_NULL_ARGUMENT for none).  Releasing forgets the name (the file
// stays; the caller removes it).
int os_output_hold_scratch_file(const char* path);
void os_output_release_scratch_file(const char* path);
// os_create_temp_file (os_file.h) and os_output_hold_scratch_file in one
// step: the requests to stop (interrupt, termination, hang-up) are held
// back in between, so that a handler never misses a file just made.  The
// open file, or null (*name empty, nothing left) when it cannot be made or
// held.
std::FILE* os_output_create_scratch_file(const std::string& directory, const char* prefix, std::string* name,
                                         const char* mode = "w", const char* suffix = "");

// Removes every pending temporary.  Async-signal-safe (it only unlinks
// names held in fixed buffers), for a signal handler that ends the process.
void os_output_remove_pending();

// The files a run keeps: those it reads (its input, the models an assembly
// names, a start model), which no output of the run may replace.
// os_output_open refuses a final name that is the same file as one of them
// (os_same_file at the time of the open).  Each is kept with a short text
// that says what it is ("input file").  The list lasts until it is
// cleared: at the start of a run and by the run state's reset.
void os_output_keep(const char* path, const char* role);
// Forgets every kept file (at the start of a run).
void os_output_keep_clear();
// The kept file that the name is the same file as: its name and role
// (either may be null); false when there is none.
bool os_output_kept_as(const char* path, const char** kept_name, const char** kept_role);
// The same for a file's identity found once (os_file_identity).
bool os_output_kept_as(const Os_file_identity& identity, const char** kept_name, const char** kept_role);
