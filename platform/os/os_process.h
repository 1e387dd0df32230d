#pragma once
// Exit statuses of the process.  A POSIX exit status has 8 bits, while the
// translators use codes outside 0 to 255 (-999 after a trapped signal
// outside any recovery point, negative results of a write leg).
//
// Mapping: a code from 0 to 255 is the status unchanged; every other code
// becomes OS_EXIT_ABNORMAL (255), "the run ended abnormally".  No translator
// code is 255 itself.

constexpr int OS_EXIT_ABNORMAL = 255;

// The 8-bit exit status of a translator exit code.
int os_exit_status(int code);

// Ends the process at once with the status of the code; no exit handlers
// run and no streams are flushed (callers flush what they wrote).
[[noreturn]] void os_exit_process(int code);
