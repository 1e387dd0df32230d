#pragma once
// The constituents of one class of a kernel entity (the faces of a shell,
// the edges of a body, ...) as the body readers walk them.
#include <vector>

// 0 with the tags in the kernel's order, or the kernel's code (no tags);
// *count_code, when given, gets the code of the count itself.
int ps_constituents(int entity, int entity_class, std::vector<int>& tags, int* count_code = nullptr);
