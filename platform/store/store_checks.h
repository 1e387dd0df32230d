#pragma once
// Argument checks shared by the platform layers: finite reals, vectors and
// their lengths, points inside a box, counts and names.

#include <cstddef>

// Whether every one of the count values is a finite number (false for a
// null array with a count above 0).
bool store_finite(const double* values, std::size_t count);

// The length of a three-vector.
double store_length3(const double v[3]);

// v divided by its length into unit; false (unit untouched) when a value is
// not finite or the length is not above min_length.
bool store_unit3(const double v[3], double min_length, double unit[3]);

// Whether every coordinate lies within [-half_size, half_size].
bool store_inside_box(const double point[3], double half_size);

// Whether a name of length bytes is present, 1 to max_length bytes long
// and holds no NUL byte.
bool store_valid_name(const char* name, int length, int max_length);

// Whether count lies in [low, high].
inline bool store_count_in(int count, int low, int high) { return count >= low && count <= high; }
