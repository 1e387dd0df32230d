#pragma once
// The memory reports of VXC_DEBUG_TIME: a value beginning "memory" names,
// from its eighth character on, a command whose output follows a label on
// standard output.  Its words are run as they are (an argument vector),
// never through a command interpreter, and the label, which may hold text
// of the data, is printed directly.

// Prints the label (also alone on a line first with on_screen) and runs the
// command of the value; nothing when the value is null, does not begin
// "memory" or names no command.
void run_memory_report(const char* value, const char* label, bool on_screen);
