#pragma once
// The inspector's names of element types and its words for single-byte
// fields of index records (colour, line style, point style, show and pick
// flags).  Display texts of the inspector only.
#include <cstdio>
#include <string>

// The name of an element type: a listed primary type with a listed
// secondary type gives its name, with any other secondary type the empty
// name; a primary type that is not listed (or outside 0 to 255) "Unknown".
std::string element_type_name(int primary, int secondary);
// The short name of a session kind's type byte ("Unknown" for the rest).
std::string model_record_type_name(int type);

void print_colour_name(std::FILE* stream, int byte);
void print_line_style(std::FILE* stream, int byte);
void print_point_style(std::FILE* stream, int byte);
void print_show_pick(std::FILE* stream, int byte);
