#pragma once
// What the configuration files of the suite's programs ("vx_cfile") share:
// how a name stands for a file, the places the file is looked for, whole
// lines, and the keyword-and-value form of a line.  Each reader keeps its
// own rules on top (comment marks, a header line, the argument list).

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

// The configuration file a name stands for: trailing blanks, then one
// trailing separator, are removed; the name must exist; a directory stands
// for "<dir><separator>vx_cfile.<mode>", which must exist too.  "" when
// nothing resolves (also for a null name).
std::string resolve_config_name(const char* name, const char* mode, char separator);

// The first of these places that resolves: the value of each environment
// variable in turn, the current working directory (at most 512
// characters), the value of HOME.  "" when none does.
std::string search_config_places(std::initializer_list<const char*> variables, const char* mode,
                                 char separator);

// Reads one whole line, whatever its length, without its '\n'; false at
// the end of the file.
bool read_config_line(std::FILE* file, std::string* line);

// Removes trailing blanks, '\n' and '\r'; the first character stays.
void trim_config_line(std::string* line);

// The keyword form of a trimmed line: leading blanks skipped; nothing for
// an empty line or one whose first other character is one of
// comment_marks; else the keyword (up to the next blank) and, when a
// non-blank character follows, the rest of the line as one value, put in
// double quotes when it holds a blank and is not enclosed in them already.
void split_keyword_line(const std::string& line, const char* comment_marks,
                        std::vector<std::string>* args);
