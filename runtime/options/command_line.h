#pragma once
// The command line of the translator programs: the program's positional
// file arguments, then keywords, each in lower case or in capitals, a value
// in the next argument.  The parser fills the run settings (run_state.h)
// and the progress switches (progress.h); it runs before the progress file
// is opened, so it reports on standard output.
//
// Keywords fall into families (keyword_table.h); a program tries its
// families in groups, in a fixed order at each position: the first group
// compares the argument, may take a value (moving the position onto it),
// then the next group compares the argument at the position as it now
// stands, and so on.  So a value that is spelled like a keyword of a later
// group also acts as that keyword.  Unknown arguments are skipped with a
// warning.

#include <span>
#include <string>
#include <vector>

#include "runtime/options/program.h"

class Catia5_handover;
struct Keyword_row;

// The progress presets of the keywords "noprogress" and "summary" and of
// the environment variable VX_PROGRESS (NONE, FULL, SUMMARY).
enum class Progress_preset { none, full, summary };
void apply_progress_preset(Progress_preset preset);

// Every run setting to its default, owned texts released, and the confirm
// number to 0; the progress switches and the append flag to theirs (the
// progress-file path, set by the program identity before the parse, is
// kept).
void reset_command_line_settings();

// The progress settings of the environment: VX_TFONT_FILE (when font_file),
// VX_PROGRESS, then one variable per switch, which override its preset.
// Returns false when VX_TFONT_FILE is longer than its field (the message is
// printed); the command line is then refused.
bool read_progress_environment(bool font_file);

// The start of the argument routine of the GCO to NX and NX to GCO
// programs: the reset and the environment reading that the parser does in
// the other programs.  Returns false as read_progress_environment does.
bool begin_command_line(Translator_program program);

// Parses the command line of a batch translator.  Returns 1 when there are
// too few arguments (after the usage text), when "-h" or "-help" asks for
// the JT writer's usage, or when a value is longer than its field (the main
// then ends with exit code 3); otherwise 0, whatever the keywords' own
// messages.  mask_file receives the value of "mask" (empty for none).
//
// The GCO to NX and NX to GCO programs call it on their prepared list, whose
// first element is the input file: every element is then examined, without
// a reset, an environment reading or a count check of its own.
// list_files_at: in a prepared list, where the program's file arguments
// stand (after a configuration file's arguments).
//
// An argument that no keyword matches or takes, and a value that its keyword
// refuses (and that no keyword takes up), is named on the screen as it is
// found and kept for the progress file (log_argument_warnings).
int parse_command_line(Translator_program program, int argc, char** argv, std::string& mask_file,
                       int list_files_at = 0);

// Applies the keywords of the program's families to the arguments from
// argv[1] on, with no reset, no environment reading and no count check;
// words that no keyword takes are left alone without a message (gcv_3dpdf,
// whose own options follow).
void apply_program_keywords(Translator_program program, int argc, char** argv, std::string& mask_file);

// Writes the warnings of the last parse on the progress file's warning
// channel, one per skipped argument.
void log_argument_warnings();

// Parses the command line of a CATIA V5 front end.  On the first call it
// resets the settings and the option object (with the program's fixed
// option slots), reads a configuration file named after "vx_cfile" or
// "VX_CFILE" on the line and parses its arguments first; then its own
// keywords from the argument after the input file, then hands the same list
// to the option object.  A later call (first_call false) parses a list from
// its first element, with no reset and no configuration file.  Returns 1 for
// "-help" or too few arguments (usage, and for "-help" the options' help).
int parse_command_line(Translator_program program, int argc, char** argv, std::string& mask_file,
                       Catia5_handover& options, bool first_call);

// The usage text of a program whose count check the parser (or its argument
// routine) makes, naming the program as `invoked` (its argv[0]) names it.
void print_program_usage(Translator_program program, const char* invoked = nullptr);
// That usage text (empty for a program without one).
std::string program_usage_text(Translator_program program, const char* invoked);

// What the parser of a batch translator examines, for the keyword reference
// pages (keyword_reference.h): the file arguments before the keywords, the
// usage text (null when the program has none) and the keyword families in
// the groups the parser tries them in.
struct Program_keywords {
  int positional = 0;
  const char* usage = nullptr;
  std::vector<std::vector<std::span<const Keyword_row>>> groups;
};
Program_keywords program_keywords(Translator_program program);
