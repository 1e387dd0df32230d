#pragma once
// The cv4inspect program: its start-up and end, the command reader and the
// main command table, the selection of a model with its summary, and the
// commands of the table that are not listings, dumps or the history report.
#include <cstdio>
#include <string_view>

// The streams of a run (standard output, error and input by default).
struct Inspector_streams {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  std::FILE* in = stdin;
};

// The program: the model file, optionally "quiet", then one command line
// per argument.  The exit code is the result of opening model 1 (2 when the
// file is missing or cannot be read).
int inspector_main(int argc, char** argv, const Inspector_streams& streams = Inspector_streams{});

// One command line: nothing for an empty line or a history request, else
// the command it names.
void run_command_line(std::string_view line);
void dispatch_command(std::string_view line);

// Selects model n (with the file name at the first selection): 0, or the
// failure code with its message when not quiet; the summary when not quiet.
int open_inspected_model(int n, const char* name, bool quiet);

using Command_handler = void (*)(std::string_view, int&);
struct Command_entry {
  const char* word;
  Command_handler handler;
};
// The first entry of the main table that begins with the word, or null.
const Command_entry* find_command(std::string_view word);
