#pragma once
// Products of a square matrix with a column of points, for the surfaces
// that interpolate their sections (swept pipes, offset surfaces).

// out[i] = sum over k of m[i][k] points[k], coordinate by coordinate, for
// an h x h matrix stored row by row and h points of x, y, z.  Nothing for h
// of 0 or less.  out must not be points.
void multiply_matrix_points(int h, const double* m, const double* points, double* out);
