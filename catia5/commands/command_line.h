#pragma once
// The command lines the interactive commands start their installation's
// scripts with.  A line holds the program and its arguments, each put in by
// the rules the child process starter splits it by (the Windows command
// line's, see catia5/helper_library/subprocess.h), so every argument reaches
// the child whole whatever it holds: blanks, double quotes, '&',
// backslashes.  The child is started from the argument vector the line
// splits into, never through a shell.

#include <string>

// Empties the line and puts the program's path in it: quoted when needed,
// as it is when it begins and ends with a double quote.
void StartCommand(std::string& line, const std::string& program);
// Appends a blank and the argument, quoted the same way; an empty argument
// adds the blank alone.
void AppendArgument(std::string& line, const std::string& argument);
// Appends a keyword as it is (a blank and the keyword: " -o").
void AppendKeyword(std::string& line, const char* keyword);
// Appends the configuration as legrun takes it: a name holding ".xml" as
// "-c" and the name without its first ".xml", another as "vx_cfile" and the
// name; nothing for an empty name.
void AppendLegrunConfiguration(std::string& line, const std::string& configuration);
// Runs the line and waits for the child: its exit code, or the starter's
// own codes when it did not start; 0 for an empty line.  Under VX_DEBUG the
// line is printed first ("Command <line>") and the child runs visibly.
int RunCommand(const std::string& line);
