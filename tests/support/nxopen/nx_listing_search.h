#pragma once
// The NX reader's searches of an object-details listing file: the value
// after a key, and a point whose coordinates end the keyword's line and
// the two lines after it: test helpers of the layer's own listings (the
// reader's own search is read_listing_point of nx/read/pmi).

// In the first line (of up to 395 characters) that holds the key: the
// value begins one character after the key, skips leading blanks and ends
// before the line's last character (its line end), copied into value (at
// least 396 bytes).  1 when found; 0 for a file that does not open or no
// such line.
int find_listing_value(const char* path, const char* key, char value[396]);

// At the first line (of up to 396 characters) that holds the keyword: x is
// the number after the last '=' of that line, y and z those of the next two
// lines.  False for a file that does not open or no such line.
bool find_listing_point(const char* path, const char* keyword, double point[3]);
