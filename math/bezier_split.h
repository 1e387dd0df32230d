#pragma once
// One Bezier segment cut at a parameter by de Casteljau subdivision, and
// its point and first derivative from the nearer end.  Control points are
// packed (dim numbers each); weights, when rational, a separate array.

// Cuts the segment of degree a at t in [0, 1].  The combined polygon holds
// 2a + 1 points: its first a + 1 are the left half, its last a + 1 the right
// half, which is also copied to `right`; the weights likewise (combined
// 2a + 1, right a + 1; both may be null for a polynomial segment).  A
// rational segment is subdivided in homogeneous form; a point whose weight
// comes out 0 (a point at infinity) keeps its homogeneous coordinates
// instead of being divided by it.  Returns 0.
int split_bezier_segment(const double* control, const double* weights, int a, int dim,
                         int rational, double t, double* combined, double* right,
                         double* combined_weights, double* right_weights);

// The point and first derivative (six numbers) of a polynomial Bezier of
// degree n (n + 1 points of three numbers) at t, by de Casteljau from the
// start for t < 0.5 and from the end otherwise.
void eval_bezier_point_tangent(const double* control, int n, double t, double out[6]);
