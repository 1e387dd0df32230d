#pragma once
// Keyword tables of the command line.  Each keyword family is one array of
// rows; a row names the accepted spellings, what value the keyword takes,
// which setting it changes, how the value is checked and what is said when
// it is missing or bad.  One scan loop (command_line.cpp) applies them; the
// few keywords whose effect fits no row form have a handler of their own.
//
// Rows are built with the consteval helpers below, so that a message with a
// conversion the printer cannot fill fails to compile.

#include <limits>
#include <span>
#include <string>
#include <vector>

// How the spellings of a row are compared with an argument.
enum class Spelling : unsigned char {
  both_cases,  // each word as written and in capitals
  exact,       // each word only as written
  prefix,      // every argument that begins with a word (as written or in capitals)
};

enum class Value_kind : unsigned char { none, integer, real, text, list, custom };

// Where the messages of a row go.
enum class Message_channel : unsigned char { standard_output, screen };

// What a missing value does to the outcome of the run.
enum class Run_mark : unsigned char { none, run_status, write_status };

enum class Text_check : unsigned char {
  none,
  existing_file,  // the value must name a readable file
  length,         // longer than max_length: the invalid message
};

// An inclusive or open interval, optionally without 0.
struct Value_range {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  bool low_open = false;
  bool high_open = false;
  bool nonzero = false;
  constexpr bool holds(double v) const {
    if (nonzero && v == 0) return false;
    if (low_open ? !(v > low) : !(v >= low)) return false;
    if (high_open ? !(v < high) : !(v <= high)) return false;
    return true;
  }
};
consteval Value_range above(double v) { return {v, Value_range{}.high, true, false, false}; }
consteval Value_range at_least(double v) { return {v, Value_range{}.high, false, false, false}; }
consteval Value_range up_to(double v) { return {Value_range{}.low, v, false, false, false}; }
consteval Value_range below(double v) { return {Value_range{}.low, v, false, true, false}; }
consteval Value_range inside(double lo, double hi) { return {lo, hi, true, true, false}; }
consteval Value_range from_to(double lo, double hi) { return {lo, hi, false, false, false}; }
consteval Value_range not_zero() {
  return {Value_range{}.low, Value_range{}.high, false, false, true};
}

// One setting given a value: an int or a double field of the run state.
struct Assign {
  int* i = nullptr;
  int iv = 0;
  double* d = nullptr;
  double dv = 0;
  constexpr void apply() const {
    if (i) *i = iv;
    if (d) *d = dv;
  }
};
consteval Assign set(int* field, int value) { return {field, value, nullptr, 0}; }
consteval Assign set(double* field, double value) { return {nullptr, 0, field, value}; }

struct Keyword_row;
class Keyword_scan;
using Keyword_handler = void (*)(const Keyword_row& row, Keyword_scan& scan);

// Counts the "%s" conversions of a message and refuses any other conversion
// (a compile error where a row is built).
consteval int message_conversions(const char* text) {
  int n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == 's') {
      ++n;
      ++p;
    } else {
      throw "a keyword message may hold only %s conversions";
    }
  }
  if (n > 2) throw "a keyword message may hold at most two %s conversions";
  return n;
}

struct Keyword_row {
  const char* words = "";  // spellings, separated by blanks
  Spelling spelling = Spelling::both_cases;
  Value_kind kind = Value_kind::none;
  bool always_takes = false;  // the next argument is taken even when bad
  Value_range range;          // integer and real values
  Text_check text_check = Text_check::none;
  int max_length = 0;        // text: width of its field, 0 unbounded
  bool refuse_long = false;  // text: a longer value refuses the command line
  int* int_value = nullptr;
  double* real_value = nullptr;
  std::string* text_value = nullptr;
  std::vector<std::string>* list_value = nullptr;
  Assign acts[4];  // applied whenever the keyword matches
  int act_count = 0;
  Assign taken[2];  // applied when the value is taken
  int taken_count = 0;
  const char* missing = nullptr;  // the keyword is the last argument
  Run_mark missing_mark = Run_mark::none;
  Assign missing_set;
  const char* invalid = nullptr;  // the value fails its check
  Assign invalid_set;
  Message_channel channel = Message_channel::standard_output;
  Keyword_handler handler = nullptr;
  const void* data = nullptr;  // the handler's own table
  const char* value_text = nullptr;  // what a handler's value is, for the reference pages

  consteval Keyword_row with(Assign a) const {
    Keyword_row r = *this;
    if (r.act_count == 4) throw "too many settings on one keyword";
    r.acts[r.act_count++] = a;
    return r;
  }
  consteval Keyword_row when_taken(Assign a) const {
    Keyword_row r = *this;
    if (r.taken_count == 2) throw "too many settings on one keyword value";
    r.taken[r.taken_count++] = a;
    return r;
  }
  consteval Keyword_row spelled(Spelling s) const {
    Keyword_row r = *this;
    r.spelling = s;
    return r;
  }
  consteval Keyword_row checked(Value_range v) const {
    Keyword_row r = *this;
    r.range = v;
    return r;
  }
  consteval Keyword_row always() const {
    Keyword_row r = *this;
    r.always_takes = true;
    return r;
  }
  consteval Keyword_row if_missing(const char* message, Run_mark mark = Run_mark::none) const {
    message_conversions(message);
    Keyword_row r = *this;
    r.missing = message;
    r.missing_mark = mark;
    return r;
  }
  consteval Keyword_row missing_sets(Assign a) const {
    Keyword_row r = *this;
    r.missing_set = a;
    return r;
  }
  consteval Keyword_row if_invalid(const char* message) const {
    message_conversions(message);
    Keyword_row r = *this;
    r.invalid = message;
    return r;
  }
  consteval Keyword_row invalid_sets(Assign a) const {
    Keyword_row r = *this;
    r.invalid_set = a;
    return r;
  }
  consteval Keyword_row on_screen() const {
    Keyword_row r = *this;
    r.channel = Message_channel::screen;
    return r;
  }
  // A text field of a fixed width: a longer value refuses the command line.
  consteval Keyword_row field(int width) const {
    Keyword_row r = *this;
    r.max_length = width;
    r.refuse_long = true;
    return r;
  }
  // A name of at most width characters; a longer one is reported with the
  // invalid message and not taken.
  consteval Keyword_row at_most(int width) const {
    Keyword_row r = *this;
    r.max_length = width;
    r.text_check = Text_check::length;
    return r;
  }
  consteval Keyword_row existing_file() const {
    Keyword_row r = *this;
    r.text_check = Text_check::existing_file;
    return r;
  }
  consteval Keyword_row with_data(const void* d) const {
    Keyword_row r = *this;
    r.data = d;
    return r;
  }
};

consteval Keyword_row flag(const char* words, Assign a) {
  Keyword_row r;
  r.words = words;
  return r.with(a);
}
consteval Keyword_row flag(const char* words, Assign a, Assign b) { return flag(words, a).with(b); }
consteval Keyword_row flag(const char* words, Assign a, Assign b, Assign c) {
  return flag(words, a, b).with(c);
}
consteval Keyword_row int_keyword(const char* words, int* field) {
  Keyword_row r;
  r.words = words;
  r.kind = Value_kind::integer;
  r.int_value = field;
  return r;
}
consteval Keyword_row real_keyword(const char* words, double* field) {
  Keyword_row r;
  r.words = words;
  r.kind = Value_kind::real;
  r.real_value = field;
  return r;
}
consteval Keyword_row text_keyword(const char* words, std::string* field) {
  Keyword_row r;
  r.words = words;
  r.kind = Value_kind::text;
  r.text_value = field;
  return r;
}
consteval Keyword_row list_keyword(const char* words, std::vector<std::string>* field) {
  Keyword_row r;
  r.words = words;
  r.kind = Value_kind::list;
  r.list_value = field;
  return r;
}
// A keyword with a handler of its own; value says what the handler takes
// (for the keyword reference pages).
consteval Keyword_row custom_keyword(const char* words, Keyword_handler handler, const char* value) {
  Keyword_row r;
  r.words = words;
  r.kind = Value_kind::custom;
  r.handler = handler;
  r.value_text = value;
  return r;
}

// A value word and the number it stores: the words are separated by blanks
// and compared as written and in capitals.  Tables end with a null entry.
struct Word_value {
  const char* words;
  int value;
};

// The handler of word_keyword rows: the next argument, when it is one of the
// row's words, is taken and its number stored; a missing value prints the
// missing message; another word is not taken (the invalid message and
// setting apply).
void take_word(const Keyword_row& row, Keyword_scan& scan);
consteval Keyword_row word_keyword(const char* words, int* field, const Word_value* table) {
  Keyword_row r;
  r.words = words;
  r.kind = Value_kind::custom;
  r.handler = take_word;
  r.int_value = field;
  r.data = table;
  return r;
}

// Flips a switch between 0 and 1.
void toggle_setting(const Keyword_row& row, Keyword_scan& scan);
consteval Keyword_row toggle_keyword(const char* words, int* field) {
  Keyword_row r;
  r.words = words;
  r.kind = Value_kind::custom;
  r.handler = toggle_setting;
  r.int_value = field;
  return r;
}

using Keyword_table = std::span<const Keyword_row>;

// The position of one parse: the argument list, the argument examined and
// what the parse has found so far.
class Keyword_scan {
 public:
  Keyword_scan(int argc, char** argv, int position, const char* input)
      : argc_(argc), argv_(argv), pos_(position), input_(input),
        marks_(argc > 0 ? static_cast<size_t>(argc) : 0, 0), refused_by_(marks_.size(), nullptr) {}

  int position() const { return pos_; }
  int count() const { return argc_; }
  char** arguments() const { return argv_; }
  bool done() const { return stopped_ || pos_ >= argc_; }
  const char* argument() const { return argv_[pos_]; }
  // The argument after the examined one, null when it is the last.
  const char* next(int ahead = 1) const {
    return pos_ + ahead < argc_ ? argv_[pos_ + ahead] : nullptr;
  }
  // Takes the next n arguments as values: the position moves onto the last.
  void take(int n = 1) { pos_ += n; }
  void advance() { ++pos_; }
  // The first positional argument (the input file), null when absent.
  const char* input() const { return input_; }

  // What became of each argument: matched as a keyword, taken as a value,
  // or refused as the value of a keyword (and whether that keyword's own
  // message said so on the screen).
  enum Mark : unsigned char { keyword = 1, value = 2, refused_value = 4, said = 8 };
  void mark(int at, unsigned char m) {
    if (at >= 0 && static_cast<size_t>(at) < marks_.size()) marks_[static_cast<size_t>(at)] |= m;
  }
  unsigned char marks(int at) const {
    return at >= 0 && static_cast<size_t>(at) < marks_.size() ? marks_[static_cast<size_t>(at)] : 0;
  }
  // The next argument is refused as the value of the examined keyword.
  void refuse_value(bool said_by_keyword) {
    const int at = pos_ + 1;
    if (at >= argc_) return;
    mark(at, static_cast<unsigned char>(refused_value | (said_by_keyword ? said : 0)));
    refused_by_[static_cast<size_t>(at)] = argv_[pos_];
  }
  // A handler that tried the next argument as one value and then took it
  // as another: it is not refused.
  void accept_value() {
    const int at = pos_ + 1;
    if (at >= argc_) return;
    marks_[static_cast<size_t>(at)] &= static_cast<unsigned char>(~(refused_value | said));
    refused_by_[static_cast<size_t>(at)] = nullptr;
  }
  // The keyword whose value the argument was refused as, null for none.
  const char* refused_by(int at) const {
    return at >= 0 && static_cast<size_t>(at) < refused_by_.size() ? refused_by_[static_cast<size_t>(at)]
                                                                    : nullptr;
  }

  // A value too long for its field: the command line is refused.
  void refuse() { refused_ = true; }
  bool refused() const { return refused_; }
  // Ends the parse at once with a refused command line (usage requested).
  void stop() {
    stopped_ = true;
    refused_ = true;
  }

 private:
  int argc_;
  char** argv_;
  int pos_;
  const char* input_;
  bool refused_ = false;
  bool stopped_ = false;
  std::vector<unsigned char> marks_;
  std::vector<const char*> refused_by_;
};

// True when the path names a file that can be opened for reading.
bool readable_file(const char* path);

// True when the name is an existing folder, or its part before the last
// '/' is one (a path inside a folder): the value of "session".
bool check_session_directory(const char* name);

// True when the argument is one of the row's spellings.
bool keyword_matches(const Keyword_row& row, const char* argument);

// Applies a matched row at the scan's position: its settings, then its value.
void act_on_keyword(const Keyword_row& row, Keyword_scan& scan);

// The value conversions of the command line: decimal text read as far as it
// goes, text that is no number reads as 0.
int read_integer(const char* text);
double read_real(const char* text);
// True when the text begins with a number that read_integer would read.
bool begins_with_integer(const char* text);

// Prints a row's message (missing or invalid) on its channel, filling its
// "%s" conversions with the keyword and the value.
void say(Message_channel channel, const char* message, const char* keyword, const char* value);

// Refuses a value that is longer than its field: prints why and marks the
// command line refused.  Returns true when the value fits.
bool value_fits(Keyword_scan& scan, const char* keyword, const char* value, size_t width);
// The same test for a value that does not come from the argument list (an
// environment variable, a positional argument): prints why it is refused.
bool text_fits(const char* name, const char* value, size_t width);

// The keyword families.  Each is one table; a program takes some of them, in
// its own order of groups (command_line.cpp).
Keyword_table common_keywords();
Keyword_table jt_units_keywords();  // the JT writer's other spellings of "units"
Keyword_table progress_keywords();
Keyword_table catia4_reader_keywords();
Keyword_table nx_writer_first_keywords();  // "poly_sol" to "assy_close"
Keyword_table nx_writer_other_keywords();
Keyword_table prop_map_keywords();  // "cad_prop_map_file"
Keyword_table parasolid_keywords();
Keyword_table facet_keywords();
Keyword_table nx_reader_keywords();
Keyword_table catia4_writer_keywords();
Keyword_table gco_writer_keywords();
Keyword_table source_system_keywords();
Keyword_table jt_source_keywords();  // "from_jt" of the GCO to CATIA V5 program
Keyword_table pdf_side_keywords();
Keyword_table jt_writer_keywords();
