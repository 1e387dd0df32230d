#pragma once
// Three services of the readers and writers for things outside the model:
// the part search path, the splitting of a file path, and the map from a
// source system's part attribute names to the property names a writer
// stores them under (a user-maintained mapping file).

#include <string>
#include <vector>

// Fills the list with the directories in which referenced parts are looked
// for, from the first source that is set: the "search_path" keyword, the
// program's own environment variable (null for none), VX_SEARCH_PATH,
// PDN_PATH.  A value naming an existing regular file is read whole and
// split at CR and LF; any other value is split at ';'.  Empty pieces are
// skipped.  The list is printed on the options channel.  Returns the number
// of entries (0 with a warning when no search path is defined), -2 when
// the list file cannot be read, -3 when it ends early.
int read_search_path(const char* environment_variable, std::vector<std::string>& list);

// Cuts the path in place into directory, base name and extension (the
// first '.' from the end that lies after the last '/' or '\\').  Null
// directory without a separator, null extension without such a dot.
// Returns -1 for a null or empty path, else 0.
int split_file_path(char* path, char** directory, char** base_name, char** extension);

// The mapping of one source attribute name, from the mapping file of
// "cad_prop_map_file" (the name given).  1 when the name is mapped (the
// outputs set from its entry, or from a wildcard entry of mode 1); 0 when it
// is not.  When the file does not exist it is created from the template
// with the looked-up name; a name not yet in a file without mapping lines
// is appended.  A file that exists but cannot be read, or holds lines of
// which none is a valid mapping, is reported once and answers 0 for every
// name, with the outputs set as for a new line: the target is the source
// name, mode 1, and "0" for the default value, type and units.
int read_cad_property_map(const std::string& file_name, const std::string& source,
                          std::string& target, int& derived_from, std::string& default_value,
                          std::string& value_type, std::string& default_units);

// The CAD property map's answer for an attribute name: 1 when the file of
// "cad_prop_map_file" maps it (its target name, "derived from" mode and
// defaults set), 0 when no file is named or the name is not in it.
int lookup_cad_property(const std::string& name, std::string& target, int& derived_from, std::string& default_value,
                        std::string& value_type, std::string& default_units);

// Forgets the loaded mapping table (a new run in the same process).
void reset_cad_property_map();
