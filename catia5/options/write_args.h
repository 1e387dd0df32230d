#pragma once
// The options of a translation that writes CATIA V5 data: one object of 200
// numbered slots, each of a type fixed by its number (int, float, double or
// an owned text), with the defaults, the keyword parser and the keyword test
// of the command line, the option report of the progress file and the help
// of the write keywords.  The write leg reads the slots by number.
//
// Setters return 1 when done and 0 for a number that is not a slot of the
// setter's type (or a null text); getters return the stored value, or 0,
// 0.0 or null for a number of another type.  A text getter hands out the
// object's own buffer, valid until the slot is set again or the object is
// destroyed; the caller never frees it.

#include <cstdio>

using Catia5_write_arg_type = int;

// The number of slots, and the first number that has no type (from there to
// the end every set and get fails).
constexpr int CATIA5_WRITE_ARG_SLOTS = 200;
constexpr int CATIA5_WRITE_ARG_TYPED = 135;

// The type of a slot number.
enum class Write_slot_kind : unsigned char { none, integer, real32, real64, text };
Write_slot_kind write_slot_kind(Catia5_write_arg_type type);

class catia5_write_args {
 public:
  // Every slot 0, 0.0 or none; the progress switches header, footer, entity
  // list, errors, options, warnings, info, read and write entities on and
  // debug off (classify, screen print and XML are left as they are).
  catia5_write_args();
  ~catia5_write_args();
  catia5_write_args(const catia5_write_args&) = delete;
  // Copies every slot of the other object; texts are copied into buffers of
  // this object's own.  A text that cannot be copied leaves that slot's old
  // text.
  catia5_write_args& operator=(const catia5_write_args& other);

  int set_write_arg(Catia5_write_arg_type type, int value);
  int set_write_arg(Catia5_write_arg_type type, double value);
  // Stores a copy; a failed allocation leaves the old text and gives 0.
  int set_write_arg(Catia5_write_arg_type type, const char* value);

  int get_write_arg(Catia5_write_arg_type type, int* out) const;
  int get_write_arg(Catia5_write_arg_type type) const;
  int get_write_arg(Catia5_write_arg_type type, float* out) const;
  float get_write_arg_float(Catia5_write_arg_type type) const;
  int get_write_arg(Catia5_write_arg_type type, double* out) const;
  double get_write_arg_double(Catia5_write_arg_type type) const;
  int get_write_arg(Catia5_write_arg_type type, char** out) const;
  char* get_write_arg_char(Catia5_write_arg_type type) const;

  // Every slot 0 to 134 to its default; texts released.
  void set_default_write_args();

  // The keyword parser: words[first] up to words[end - 1]; `config` is 1
  // for the words of a configuration file (not used).
  void process_write_args(int first, int end, char** words, int config);
  // The keyword test: 0 not a write keyword, 1 a keyword of one word, n > 1
  // a keyword with n - 1 value words, -1 a keyword of both legs.  next is
  // the word after it, or null.
  int valid_arg(const char* word, const char* next) const;

  // Makes the stream the progress stream and writes the option rows.
  void print_write_args(std::FILE* progress);
  // The help of the write keywords on the screen: all user rows for a null
  // topic, "-advanced" and "-debug" the other listings, else the rows that
  // answer to the topic.
  void print_help_write_args(const char* topic);
  // One help row: keyword, type letter and a description wrapped at 45.
  void print_help_read_args_table(const char* keyword, char type, const char* description);
  // One option row with a text of any length (the rows the read options
  // write alike).
  void print_multiline_opts(const char* name, const char* value);

 private:
  union Slot {
    int i;
    float f;
    double d;
    char* t;
  };
  friend int apply_write_keyword(catia5_write_args& options, int i, int end, char** words);
  // Stores a number into an int, float or double slot whatever setter rules
  // say (the parser's own writes); false for a text slot or no slot.
  bool store_number(Catia5_write_arg_type type, double value);
  void release_texts();
  Slot slots_[CATIA5_WRITE_ARG_SLOTS];
};
