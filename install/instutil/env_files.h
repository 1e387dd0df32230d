#pragma once
// The environment files that hold the installer's variables, in place of
// the registry keys of the Windows builds:
// - the user's: $XDG_CONFIG_HOME/environment.d/60-gcv.conf (~/.config when
//   XDG_CONFIG_HOME is not an absolute path), which the session manager
//   reads at login.  A value is written in double quotes with \, " and `
//   escaped by a backslash and $ doubled, so that it is read back as it
//   was and never expanded;
// - the machine's: /etc/environment, which the PAM environment module
//   reads at login.  A value is written in double quotes as it is (the
//   module takes off the outer pair and nothing else); the module ends a
//   value at a '#', so a value holding one cannot be held; it reads a line
//   into a buffer of 8 KB and stops reading the file at a longer one, so a
//   line longer than ENV_MACHINE_LINE_MAX cannot be held either.
// A variable is one line NAME="value"; the other lines of a file are kept.
// GCV_INSTUTIL_TEST_ROOT, when set, is put in front of both paths: tests
// redirect the files into a folder of their own with it.

#include <cstddef>
#include <string>
#include <string_view>

enum class Env_scope { user, machine };

// The longest line (without its line end) of the machine's file: the login
// reader's 8192-byte buffer holds it with its line end and a NUL.
constexpr std::size_t ENV_MACHINE_LINE_MAX = 8190;

// The file of a scope; empty when the user's home is not known.
std::string env_file_path(Env_scope scope);

// A name the files can hold: a letter or '_', then letters, digits and '_'.
bool env_name_valid(std::string_view name);

// Whether a line (without its line end) assigns the name: blanks, an
// optional "export", the name, blanks, '='.
bool env_line_assigns(std::string_view line, std::string_view name);
// Whether a line goes on in the next one: a final backslash before any
// trailing blanks.
bool env_line_continues(std::string_view line);

// The line (without its line end) that sets the variable in a scope's
// file; empty when the value cannot be held there: an empty value, a line
// end or NUL, and in the machine's file a '#' or a line longer than
// ENV_MACHINE_LINE_MAX.
std::string env_assignment(Env_scope scope, std::string_view name, std::string_view value);

// The text of a file with the variable set to a line (an empty line
// removes it): the first line that assigns the name (with any lines it
// continues onto by a final backslash) becomes the new line, later ones
// go; a name not there is appended.  Every other line is kept as it was.
// *changed tells whether the text changed.
std::string env_edit(std::string_view text, std::string_view name, std::string_view line,
                     bool* changed);

// Sets (a non-empty value) or removes (an empty one) the variable in the
// scope's file through a temporary file and a rename.  0, or -1 with the
// file unchanged: an invalid name, a value the file cannot hold, a file
// that cannot be read or replaced.  Removing a variable from a file that
// does not exist succeeds without making it.
int env_file_set(Env_scope scope, const std::string& name, const std::string& value);
