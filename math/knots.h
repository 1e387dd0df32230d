#pragma once
// Knot vectors of the model's B-spline curves and surfaces.  A curve of n
// poles and degree p stores n + p - 1 knots: the usual clamped vector of
// n + p + 1 knots without its first and its last knot.
//
// A pure helper beneath the model: it allocates nothing.  The routines that
// return allocated knot arrays are in geometry/eval/knot_vectors.h.

// Fills the clamped uniform vector of `count` (= n + p - 1) knots: p zeros,
// then 1, 2, ... up to n - p, then that last value repeated.
void make_uniform_knots(int degree, int count, double* knots);
