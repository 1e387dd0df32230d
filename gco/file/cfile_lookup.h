#pragma once
// The configuration file ("vx_cfile") of the GCO-reading programs: finding
// it and turning its lines into arguments that stand in front of the
// command-line arguments.

#include <string>

// The configuration file a name stands for: trailing blanks and one trailing
// '/' are removed; a directory stands for "<dir>/vx_cfile.<suffix>".  The
// path when that file exists, else "" (also for a null name).
std::string find_cfile(const char* name, const char* suffix);

// Finds the file (the given path, else VX_CFILE, the current directory,
// HOME, in that order) and makes one argument of each line's first word and
// one of the rest of the line, quoted when it holds a blank.  Comment lines
// begin with '*'.  The list has `reserve` free places after the arguments;
// the caller owns the list and its texts (free each with gco_free).
// Returns 0 (count 0 and a null list when no file is found or it cannot be
// opened), 102 when memory runs out, 103 when the file cannot be reread.
int read_cfile_args(const char* path, const char* suffix, int reserve, int* count, char*** list);
