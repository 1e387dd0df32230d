#pragma once
// Result codes of the operating-system layer: 0 for success, a distinct
// negative value for each kind of failure (chosen by this layer; no caller
// fixes them).

enum Os_error {
  OS_OK = 0,
  OS_ERR_NULL_ARGUMENT = -1,  // a required pointer or text is null
  OS_ERR_NOT_FOUND = -2,      // no file (or no variable) of that name
  OS_ERR_NO_ACCOUNT = -3,     // the file's user id has no account name
  OS_ERR_TOO_LONG = -4,       // the result does not fit the caller's buffer
  OS_ERR_BAD_ARGUMENT = -5,   // a value outside its range
  OS_ERR_FAILED = -6,         // the system call failed for another reason
  OS_ERR_BAD_STATE_FILE = -7, // a state file of another form or version
  OS_ERR_SAME_FILE = -8,      // an output named like a file the run reads
};
