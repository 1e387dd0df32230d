#pragma once
// The selection of the CATIA V4 read leg beyond the entity and layer masks
// of the run (runtime/options/entity_masks.h): the name lists of sets, tags
// and drafts, the hidden-element setting, the named layer filter and the
// draft setting; the reader's mask-file dialect that sets them; the set,
// tag and draft tests of the element walks; and the element text read that
// every reader takes names through.
#include <string>
#include <vector>

struct Catia4_name_entry {
  std::string name;  // upper-cased; a final '%' stands for any ending
  int value;
};

struct Catia4_name_list {
  std::vector<Catia4_name_entry> names;
  int default_value;
};

struct Catia4_masks {
  Catia4_name_list sets{{}, 1};
  Catia4_name_list tags{{}, 1};
  Catia4_name_list drafts{{}, 0};
  int draft_setting = -1;       // -1 no drafts, 1 named drafts, 2 all drafts
  std::string filter_name;      // blank-padded to 80 characters when set
  int filter_mode = -1;         // -1 no layer filter, else 0, 1 or 2
  int mask_file = 0;            // a mask file was read
};
extern Catia4_masks catia4_masks;

// Everything back to its default (the entity and layer masks are the run's).
void reset_catia4_masks();

// 1 when a file was read, 0 for an empty path (the mask-file flag cleared),
// -1 when the file cannot be opened.
int read_catia_mask_file(const char* path);

void add_set_name(const char* name, int value);
void add_tag_name(const char* name, int value);
void add_draft_name(const char* name, int value);
void set_set_mask(int value);
void set_tag_mask(int value);
void set_draft_mask(int value);

// The element's text record as text (ASCII), NUL-terminated in a buffer of
// `capacity` bytes; length 0 and an empty text for an element without one.
// status 1992 when the data cannot be read, else 0.
void read_element_text(int model, int element, int& length, char* buffer, int capacity, int& status);
// The element's identifier text without its trailing blanks; empty for an
// element without one or whose text cannot be read.
std::string trimmed_element_text(int model, int element, bool* read = nullptr);

// A name against a list: the value of the first matching entry, else the
// default.
int match_name_list(const Catia4_name_list& list, const std::string& name);
// The tests of the element walks: the value for the element (0 not wanted).
int set_test(int model, int element);
int tag_test(int model, int element);
// 1 when no draft is named, else the value of the first entry that matches
// the draft name (an entry ending in % matches every name it begins), or
// the list's default when none matches.
int draft_name_requested(const char* draft_name);

// The set and tag rows of the option table.
void print_set_mask();
void print_tag_mask();

// Adds the names of the options "read_set" and "read_tag" (each switches
// its list's default off).
void apply_catia4_name_options();

// Registers the mask-file routine and the option rows with the run-time
// option services; the options "read_set" and "read_tag" are applied when
// the mask file is read.
void register_catia4_option_services();
