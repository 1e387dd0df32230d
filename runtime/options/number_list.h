#pragma once
// Lists of numbers and inclusive ranges in a text ("1,3-5 7"), as mask files
// name layers.

// Clears `count` flags, then sets the flag of every number named in the text
// and of every number in each range a-b; numbers are separated by commas or
// blanks; numbers outside 0 to count-1 are ignored.
void parse_number_list(const char* text, int count, int* flags);
