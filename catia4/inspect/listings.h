#pragma once
// The inspector's element listings: elements by type or layer ("all",
// "each"), the layer summary, the set chain, the routed elements, the data
// records that hold a sub-record of a type and the positions of a text in
// the file; and the find command that reaches them.
#include <string_view>

void com_find(std::string_view args, int& repeat);
void com_find_all(std::string_view args, int& repeat);
void com_find_each(std::string_view args, int& repeat);
void com_layers(std::string_view args, int& repeat);
void com_sets(std::string_view args, int& repeat);
void com_routed(std::string_view args, int& repeat);
void com_find_sub(std::string_view args, int& repeat);
void com_find_string(std::string_view args, int& repeat);
