#pragma once
// A ruled PSURFACE between two pcurve rails: the rails are made compatible
// (same degree, same knots) and their poles stacked as the two rows of a
// surface of degree 1 across the ruling.

#include <vector>

struct PCURVE;
struct PSURFACE;

// The rails are raised in degree in place (and may stay so on failure);
// knots are inserted into working copies.  0 with the new psurface; -2 the
// degree raising failed; -3 the knot vectors did not merge; -4 a knot
// insertion failed; -5 the rails ended with different pole counts.
int ruled_psurface_from_pcurves(PCURVE* first, PCURVE* second, PSURFACE** psurface);

// A straight rail (degree 1, two poles) as degree d with d + 1 evenly
// spaced poles of weight 1.  0, or -1 for another rail or short memory
// ("Error 9718 in realloc knotslist array\n" or "Error 9719 in realloc
// control_point array\n" on the error channel).
int raise_line_pcurve_degree(PCURVE* pcurve, int degree);

// Degree elevation by `increase` in place (rational curves through their
// homogeneous poles).  0, or -1 with the pcurve unchanged.
int elevate_pcurve_degree(PCURVE* pcurve, int increase);

// The union of two knot vectors in A's parameter range, with the knots to
// insert into A and (in B's own range) into B.  0, or -1 when either range
// is below 1e-5.
int merge_knot_vectors(const double* a, int a_count, const double* b, int b_count,
                       std::vector<double>& merged, std::vector<double>& insert_a,
                       std::vector<double>& insert_b);
