#pragma once
// The confirm file and the exit codes of the translators.  A calling user
// interface asks for a confirm file with the keyword "confirm" and a number
// N; the run then appends one line with its result code (and the output
// name) to "$TEMP/vx_confirm<N>".
//
// The confirm code is derived from the run status (run_state.h) and the
// write status (run_error_flag): the first rule that applies of
//   write status -998 -> 12, other non-zero write status -> 2,
//   run status -998 -> 13, -997 -> 14, -996 -> 15, other non-zero -> 1,
//   both 0 -> 0.
// The older form (cvfil_gcv, gcv_cvdat) writes the code alone: the run-status
// code when the write status is 0, 12 for write status -998, and the
// run-status code plus 2 for any other write status.
//
// When TEMP is not set, or the file cannot be opened or written, nothing is
// written to any other place: the failure is reported on the error channel
// and on standard error, and the operation gives -1.

#include <string>

// Exit codes that every translator returns from main (through
// os_exit_status, which maps -999 and other codes outside 0 to 255).
enum Exit_code {
  EXIT_COMPLETED = 0,        // write status 0
  EXIT_WRITE_ERRORS = 1,     // write status non-zero, or the confirm line not written
  EXIT_READ_ERRORS = 1,      // the read recorded errors (read-error flag)
  EXIT_REFUSED = 3,          // command line refused, progress file not opened
  EXIT_NOTHING_TO_WRITE = 4, // empty block from a .gco file
  EXIT_INPUT_MISSING = 5,    // input not accessible or of no known kind
  EXIT_SIGNAL = -999,        // trapped signal outside any recovery point
};

// Run-status values with a confirm code of their own.
constexpr int RUN_STATUS_REFUSED = -998;        // command line or progress file refused
constexpr int RUN_STATUS_NOTHING_WRITTEN = -997;
constexpr int RUN_STATUS_INPUT_MISSING = -996;  // input or companion program missing
constexpr int WRITE_STATUS_ABORTED = -998;

// Output names longer than this are not written into the confirm line.
constexpr int CONFIRM_NAME_MAX = 1000;

// The confirm number N: 0 when no confirm file is wanted.  The parser sets
// it from "confirm".
extern int confirm_number;

// The confirm codes of the current statuses.
int confirm_code();
int confirm_code_older();

// Appends the confirm line ("%d,%s" with the output name, or "%d" when the
// name is null or longer than CONFIRM_NAME_MAX, which also prints "VX
// Confirm file name too long !\n" on standard output).  0 when N is 0 or
// less or the line was written; -1 when it could not be.
int write_confirm_file(const char* output_name);
// The older form: the code alone, in confirm file n.
int write_confirm_file_older(int n);

// The path of confirm file n ("$TEMP/vx_confirm<n>"); empty when n is 0 or
// less or TEMP is not set.
std::string confirm_file_path(int n);
// The confirm number that an early exit would use (confirm_on_exit or, for
// `older`, confirm_on_exit_older), found without writing or keeping it.
int early_confirm_number(int argc, const char* const* argv, bool older);

// For the early exits of the mains: when the parser has not set N, takes it
// from the last "confirm" argument that is followed by another (and keeps
// it); when N is above 0, sets the run status to -997 when both statuses are
// 0 and appends the confirm line.
void confirm_on_exit(int argc, const char* const* argv, const char* output_name);
// The older form: at the first "confirm" argument followed by a number
// above 0, the same with that number as N (the parser's N is not used).
void confirm_on_exit_older(int argc, const char* const* argv);
