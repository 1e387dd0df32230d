#pragma once
// The names the NX read gives out: the output-name mapping of every
// detail, ditto and script name, and the base name of a part file.

#include <string>

// The name mapped for output (VX_CATIA5_OUTCHARS, VX_CATIA5_REPCHAR,
// VX_CATIA5_CASE, VX_CATIA5_NAME_PREFIX, VX_CATIA5_MAX_NAME_LEN).
std::string map_output_name(const char* name);

// The text after the last '/' (or '\').
std::string part_base_name(const std::string& path);
// 1 when the name ends in ".prt" exactly.
bool ends_with_prt(const std::string& name);
