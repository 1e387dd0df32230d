#pragma once
// The nominal value of a dimension text line.

// Reads the value of the text line into *value: commas are decimal
// points, the first number is the value, and a second number after a '-'
// or '!' (or one close to the first: less than 0.2 or 1 % of it apart)
// makes it the mean of the two; a line without a positive number is read
// whole as a real.  0, or -1 (value unchanged) when the line holds no
// number.  The line itself is not changed.
int parse_dim_value_text(const char* line, double* value);
