#pragma once
// The orthonormal frame of a conic: its orientation matrix holds the local
// x, y and z axes as its columns, stored row by row.

// From the first column X and the third column Z: Y = unit(Z x X), then
// X = unit(Y x Z), then Z = unit(X x Y), each with a tolerance of 1e-9.  The
// matrix is written back only when all three succeed; otherwise it is left
// as it was and -1 is returned.
int orthonormalise_conic_axes(double orient[3][3]);
