#pragma once
// The command line of a CATIA V5 front end's companion program: which of
// the front end's arguments are handed on, and how each is put into the
// line so that the child, splitting it by the Windows rules, gets every
// argument whole.

#include <cstdint>

// VXC_strscpy, VXC_strscat and quoted_length, by which each argument goes
// into the line.
#include "catia5/helper_library/subprocess.h"

// A keyword test of an option class: 0 not an option of the leg, n > 0 an
// option taking n words (the keyword included), -1 an option of both legs.
using Keyword_test = int (*)(const char* word, const char* next);

// The arguments argv[first] to argv[end - 1] that the companion gets:
// those the leg's option class (read leg: mode non-zero; write leg: mode 0,
// which also withholds "confirm" and its value) does not take, nor the
// front end's own keywords, nor the exclude list (null, or null-terminated).
// config_path receives a malloc'ed copy of the value of "vx_cfile" (the
// previous value is freed).  With out null the size pass: the room the
// handed-on arguments need, each with its blank and quoting; otherwise each
// is appended to out with VXC_strscat and 0 is returned.
std::uint64_t command_options(int mode, int first, int end, char** argv, char** exclude, char*& config_path,
                              char* out);

// command_options with the keyword test of the leg given.
std::uint64_t command_options_with(Keyword_test test, int mode, int first, int end, char** argv, char** exclude,
                                   char*& config_path, char* out);
