#pragma once
// What the Export and Import commands know of their installation (the
// folder VX_INST names): its folders and scripts, the types a command lists
// (those whose script is there), the legs file that replaces the default
// list, the CATIA V5 level in script and recipe names, the NX types' digits
// and the progress name of an output.  Texts are UTF-8.

#include <cstdio>
#include <string>
#include <vector>

// The value of an environment variable, or "" when it is not set.
std::string env_text(const char* name);
// Whether a file stands at the path and can be read.
bool readable_file(const std::string& path);

// "UGNX 10.0" and the like.
bool is_nx_type(const std::string& type);
// The digits of an NX type in its script name ("UGNX 10.0": 100) and in
// its recipe name (10).
std::string nx_script_digits(const std::string& type);
std::string nx_recipe_digits(const std::string& type);
// The NX types of the default lists, "UGNX 3" to "UGNX 10.0", in the order
// they are listed.
const std::vector<std::string>& default_nx_types();
// The CATIA V5 level of the running layer ("20" of "B20"; empty under a
// fault).
std::string catia5_level();

// The folder separator of the platform ("/", or "\\" under the Windows
// setting) and the scripts' extension (".sh", or ".cmd").
const char* folder_separator();
const char* script_extension();
// The installation's path of a file: root, a separator unless the root
// ends with one, the folder, the separator, the name.
std::string installation_path(const std::string& root, const char* folder, const std::string& name);
// The path of the script of that name (without its extension) in
// VX_INST/scripts/, the one folder the commands start scripts from; empty
// when VX_INST is not set or the name holds a folder separator (it would
// name a program elsewhere).
std::string installation_script(const std::string& name);
// legrun in that folder.
std::string legrun_script();

// A line of a text file read in pieces of at most 511 characters, its
// trailing line feeds, carriage returns and blanks cut: false at the end.
bool read_piece(std::FILE* file, std::string* piece);
// A type of a legs file: the line up to its first tab, and what follows
// the tab (empty for a line without one).
struct Legs_line {
  std::string type, rest;
};
// When the variable names a file: true with its lines (empty ones left
// out; none when the file does not open).  False when it is not set.
bool legs_file_types(const char* variable, std::vector<Legs_line>* lines);

// The position after the last folder separator (0 when none), and that of
// the extension dot of the file name (npos when it has none: a dot leading
// the file name is none).
std::size_t file_name_start(const std::string& path);
std::size_t extension_dot(const std::string& path);
// The progress name of an output: its file name's extension replaced by
// ".log", or ".log" appended.
std::string progress_from_output(const std::string& name);
