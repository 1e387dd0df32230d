#pragma once
// The attribute filter file of attr_filter / attr_include: the attribute
// names the writer leaves out (or the only ones it keeps), read once per
// run.  Entries, one a line, each an upper-case keyword and one blank:
//   EXCLUDE_ATTR_NAME <name>      a name (leading blanks and control bytes
//                                 skipped; bytes below 32 or above 127
//                                 removed from the rest; trailing blanks
//                                 stay)
//   EXCLUDE_ASCII_CHAR <n>        a character code
//   EXCLUDE_ASCII_ABOVE <n>       the upper bound (the last one counts)
//   EXCLUDE_ASCII_BELOW <n>       the lower bound (the last one counts)
// A number is the decimal number at the first digit after the keyword; a
// missing or 0 number, and every other line, is ignored.  Lines are read
// whole, however long.

#include <string>
#include <vector>

struct Gco_attribute_filter {
  int max_char = -1, min_char = -1;
  std::vector<int> char_list;
  std::vector<std::string> name_list;  // in file order, duplicates kept
};

// The filter reset, then read from the file: 1 when an entry was accepted,
// 0 when none was or no path was given, -1 when the file's status cannot
// be read, -2 when it cannot be opened.
int create_gco_attribute_filter(const char* path, Gco_attribute_filter& filter);
// The same from the file's text.
int read_gco_attribute_filter_text(const std::string& text, Gco_attribute_filter& filter);
// 1 when the filter lists the name (exact bytes), else 0 (also without a
// filter or a name).
int is_filtered_attribute(const char* name, const Gco_attribute_filter* filter);
