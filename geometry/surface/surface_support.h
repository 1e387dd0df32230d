#pragma once
// Small point and line helpers shared by the surface modules.

#include "math/vectors.h"

struct STRING;

// Distance of p from the line through a and b (from a when they coincide).
double distance_to_line(const double a[3], const double b[3], const double p[3]);
// The two points of a STRING of one section of two points, or false.
bool string_line_points(const STRING* string, double a[3], double b[3]);
