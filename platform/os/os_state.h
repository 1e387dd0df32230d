#pragma once
// The state of the operating-system layer as a small text file: whether
// the clock is fixed and at which local time.  Tests save it beside golden
// files and load it to run again under the same clock.
//
//   platform_os 1
//   clock system
// or
//   platform_os 1
//   clock fixed <year> <month 1-12> <day> <hour> <minute> <second> <weekday 0-6> <day of year 0-365> <dst>

// OS_OK, OS_ERR_NULL_ARGUMENT or OS_ERR_FAILED (the file cannot be written).
int os_save_state(const char* path);
// OS_OK, OS_ERR_NULL_ARGUMENT, OS_ERR_NOT_FOUND or OS_ERR_BAD_STATE_FILE (a
// file of another form or version, or values out of range); the state is
// changed only on success.
int os_load_state(const char* path);

#include <string>

// A text as the layers' state files write it: in double quotes, with
// backslash, quote, line feed, carriage return and tab as C escapes and
// any other control byte as \xNN.
std::string os_state_quoted(const std::string& text);
