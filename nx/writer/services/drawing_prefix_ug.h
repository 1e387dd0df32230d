#pragma once
// Drawing names mapped to the prefixes of their drawing parts' ids by the
// drawing prefix map (VX_DWG_PREFIX_MAP_FILE).

#include <string>
#include <vector>

// One line of the drawing prefix map: the new prefix and the old ones, in
// lower case.
struct Dwg_prefix_entry {
  std::string prefix;
  int count = 0;  // the number of old prefixes the line announces
  std::vector<std::string> old_prefixes;
};

// The prefix of the first entry one of whose old prefixes begins the
// drawing name, as written or in upper case; "dr" without a map or a
// match.  0.
int map_drawing_prefix_ug(const char* drawing_name, const std::vector<Dwg_prefix_entry>* map, std::string& prefix);
