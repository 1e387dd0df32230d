#pragma once
// Child processes started from one command line, and the run lists through
// which a program runs a whole list of translations in one call.
//
// A command line holds the program first and its arguments, quoted by the
// rules of the Windows command line (split_windows_command_line); the child
// is started from the vector those rules give, never through a shell.  The
// run lists are vectors of malloc'd texts, freed with VXC_free_argv.

#include <string>
#include <vector>

constexpr int VXC_COMMAND_LIMIT = 32768;
// Results of VXC_create_subprocess besides the child's exit code.
constexpr int VXC_COMMAND_TOO_LONG = -1;
constexpr int VXC_CHILD_NOT_WAITED = -2;  // waiting for the child failed
constexpr int VXC_CHILD_STARTED = 1;      // no-wait flag set
constexpr int VXC_RUN_LINE_LIMIT = 998;

// The arguments of a command line by the Windows rules: the program name
// up to the first blank or tab (or between double quotes, taken as they
// are); then arguments separated by blanks and tabs, where 2n backslashes
// before a double quote give n backslashes and open or close quoting, 2n+1
// give n backslashes and a literal double quote, other backslashes stand for
// themselves, and two double quotes inside quoting give one.
std::vector<std::string> split_windows_command_line(const std::string& command);

// The quoting by which an argument goes into such a line: a text in double
// quotes when it holds a blank, a tab, '&', '(', ')' or '^', or is empty; a
// '"' inside is escaped with a backslash and the backslashes before it (and
// before the closing quote) are doubled, so that the split gives it back.
// VXC_strscpy copies the text so quoted into the destination, VXC_strscat
// appends a blank and then the quoted text, quoted_length is the length
// VXC_strscpy writes.
void VXC_strscpy(char* destination, const char* source);
void VXC_strscat(char* destination, const char* source);
std::size_t quoted_length(const char* source);

// Runs the command line and waits for the child (inside a recovery point:
// a request to stop the run stops the child, see runtime/core/child_wait.h):
// its exit code; -1 for a
// command line longer than 32768 characters; 101 to 105 when the child
// cannot be started; 1 with the no-wait flag; VXC_CHILD_NOT_WAITED when
// waiting failed.  The child inherits only the three standard streams.
// The path is not used.
int VXC_create_subprocess(const char* command, const char* path, int verbose, int no_wait);
// The same for a child started from the argument vector itself (argv[0]
// the program's path): every argument reaches the child whole, however it
// is spelt.  The verbose line shows the arguments each in double quotes.
int VXC_create_subprocess(const std::vector<std::string>& argv, int verbose, int no_wait);

// The number of lines of the run-list file, each read whole; 0 for a null
// name, a file that cannot be opened or one that is not a regular file (a
// FIFO or a device is never opened).
int VXC_check_process_file(const char* file_name);
// True when line `line` (from 0) of the run-list file is longer than
// VXC_RUN_LINE_LIMIT characters without its line end.
// VXC_read_process_files refuses such a line whole (0), so that no part of
// it runs as a translation.
bool VXC_run_list_line_too_long(const char* file_name, int line);
// Splits line `line` (from 0) of the run-list file argv[2] into *out:
// entry 0 a copy of argv[0], then the tokens of the line, then argv[3] on.
// The number of entries, or 0 (*out then null).
int VXC_read_process_files(int argc, char** argv, int line, char*** out);
// Splits one run-list line as VXC_read_process_files does.
int split_run_line(const char* line, int argc, char** argv, char*** out);
// Frees each non-null entry and the array, and nulls *argv.
void VXC_free_argv(int argc, char*** argv);
// Writes the run list "jt_files.txt" for the .jt files of directory
// argv[1] (into argv[2] when given) and sets *out to the arguments that run
// it: 3, or 0 (*out null).
int VXC_create_process_file(int argc, char** argv, char*** out);
