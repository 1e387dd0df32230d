#pragma once
// A checker of text transmit files written from the XT Format Reference
// apart from the kernel's writer: the header's part 2, the first data line
// with the modeller version and schema key, the record lengths, every node
// of a known type with its fields, every pointer naming a node of a type
// its field allows, node ids non-zero and unique, and the terminator.

#include <map>
#include <string>
#include <vector>

namespace transmit_checker {

// The faults found in a whole file (header included): empty when none.
std::vector<std::string> check(const std::string& file);

// The number of nodes of each type the file holds (as far as it is read).
std::map<int, int> node_counts(const std::string& file);

}  // namespace transmit_checker
