#pragma once
// Shortcuts as desktop entries, in place of the shell links of the Windows
// builds: a link named NAME.lnk becomes the file NAME.desktop beside it,
// an application entry whose Name is NAME, whose Comment is the
// description and whose Exec starts the target.

#include <string>
#include <string_view>

// The file a link name stands for: a final ".lnk" (in any case) becomes
// ".desktop", a name ending in ".desktop" stays, any other gets ".desktop"
// added.
std::string shortcut_file_name(std::string_view link);

// A value of type string of a desktop entry: backslash, line end, tab and
// carriage return escaped, and blanks at either end written as \s so that
// a reader keeps them.
std::string desktop_string(std::string_view text);

// The Exec value that starts a program at the path with no arguments: the
// path in double quotes with ", `, $ and \ escaped by a backslash and % as
// %%, then escaped as a string value.
std::string desktop_exec(std::string_view program);

// The text of the entry.
std::string desktop_entry(std::string_view name, std::string_view description,
                          std::string_view target);

// Writes the entry for the link (through a temporary file and a rename) in
// the link's folder, which must exist.  0, or -1 with nothing written: an
// empty target or link, a target or link holding a line end or NUL, a link
// without a file name.
int create_shortcut_file(const std::string& target, const std::string& link,
                         const std::string& description);
