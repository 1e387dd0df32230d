#pragma once
// The inspector's process-wide state: the two output modes, the streams it
// writes and reads, the model file's name and length, the session position
// table; and the small helpers every command shares (words of a command
// line, numbers, paging questions, texts taken from the file).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct Inspector_state {
  bool quiet = true;
  // Listings go to `out` (standard output, or the file of "ofile"); dumps,
  // summaries and most messages to `std_out`; the unknown-command messages
  // to `std_err`; paging answers and a missing file name come from `std_in`.
  std::FILE* out = nullptr;
  std::FILE* std_out = nullptr;
  std::FILE* std_err = nullptr;
  std::FILE* std_in = nullptr;
  int page_length = 20;
  std::string file_name;
  long long file_length = 0;
  // The session position table of a SESSION AIX file: the record position
  // of each stored index record address; empty when there is none.
  std::vector<long> session_positions;
  // Set by "quit": each argument is read once, so it ends nothing more.
  bool stop = false;
};

Inspector_state& inspector_state();
// Quiet on, every stream standard, no file, no table.
void reset_inspector_state();

// The next word of a command line: white space skipped, the characters up
// to the next white space taken, `rest` left after them.  An empty word at
// the end.
std::string next_word(std::string_view& rest);
// `text` without the white space at its start (and, with `both`, its end).
std::string_view strip_space(std::string_view text, bool both = false);
// A whole word read as a decimal integer (an optional sign, then digits)
// that fits an int; false for anything else.
bool read_integer(const std::string& word, int& value);

// Asks "\n(N)ext / (E)xit :" on standard output and reads the answer: false
// when it begins with a blank, "E" or "e".  End of input is an empty answer.
bool ask_next();
// One line of standard input without its line end; false at end of input
// with nothing read.
bool read_answer(std::string& line);

// A control character of ISO 8859-1 (0 to 31, 127 to 159).
bool is_control_character(unsigned char c);
// Bytes of the file shown as text: up to the first zero byte, with the
// control characters replaced by '.'.
std::string shown_text(const unsigned char* bytes, size_t length);
// `text` without blanks at both ends.
std::string trim_blanks(const std::string& text);
