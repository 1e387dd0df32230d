#pragma once
// Psurfaces of explicit knots brought into Bezier patch form for the
// CATIA V4 writer: every inner knot of each direction held exactly degree
// times, so that the surface is a grid of Bezier patches, optionally with
// runs of narrow patches of a surface linear in one direction merged and
// refitted, and the knots renumbered 0, 1, 2 ... patch by patch.
//
// Work grids hold x, y, z of every pole row after row (ncols poles a row)
// with a parallel array of weights (1 for a polynomial surface), and the
// knots in the model's form (ncols + degree u - 1 and nrows + degree v - 1
// values); the vectors grow and shrink with the counts.  Knots closer than
// (last - first) 1e-7 of their direction are one knot.

#include <vector>

struct PSURFACE;

// The tolerance within which the pole columns (rows) beside a knot held
// beyond the degree must agree for one copy of it to go: 0.002 mm in
// model units.
double excess_knot_removal_tolerance();

// Every inner distinct knot of u, then of v, raised to the degree (knot
// insertion) or, held beyond it, lowered by remove_excess_knot_u or _v; a
// knot that removal moves apart from its run is raised to the degree too.
// The counts and arrays out.  0, or -1 for arrays that do not hold the
// grid.
int make_bezier_knots(std::vector<double>& poles, int* ncols, int* nrows, int degree_u, int degree_v,
                      std::vector<double>& uknots, std::vector<double>& vknots, std::vector<double>& weights,
                      int rational);

// A knot of `value` held beyond the degree loses up to `copies` copies
// while the pole columns (rows for v) on its two sides agree within the
// tolerance in every row, one column with each copy.  Where they do not,
// the copies still to go move off to a knot of their own, 1% of the way to
// the next knot (10% when that lies within 100 knot tolerances; none when
// within 10).  Returns 0.
int remove_excess_knot_u(std::vector<double>& poles, int* ncols, int nrows, int degree, std::vector<double>& uknots,
                         int rational, std::vector<double>& weights, double value, int copies, double tolerance);
int remove_excess_knot_v(std::vector<double>& poles, int ncols, int* nrows, int degree, std::vector<double>& vknots,
                         int rational, std::vector<double>& weights, double value, int copies, double tolerance);

// A new psurface (form 'n') in Bezier patch form with the knot values
// kept.  0, or -1 with "Error - Not enough memory to hold surface" or
// "Error - memory allocation failure" on the error channel.
int bezier_form_psurface(const PSURFACE* psurface, PSURFACE** out);

// The patch form of a psurface with its breakpoints: for u their count,
// their knot values and their new numbers 0 .. count - 1 (the knots
// renumbered so), the same for v, and the new psurface.  With a positive
// minimum width a surface of two pole columns or rows also has its narrow
// patches merged (refit_narrow_patches); when that fails, "Error in tuvrik
// refit option" goes onto the info channel and the plain form is made.
// 0, or -1 (memory messages on the info channel; on the error channel for
// the plain form).
int psurface_to_patch_form(const PSURFACE* psurface, double min_width, int* u_count, std::vector<double>& u_values,
                           std::vector<double>& u_numbers, int* v_count, std::vector<double>& v_values,
                           std::vector<double>& v_numbers, PSURFACE** out);
int psurface_to_patch_form_plain(const PSURFACE* psurface, int* u_count, std::vector<double>& u_values,
                                 std::vector<double>& u_numbers, int* v_count, std::vector<double>& v_values,
                                 std::vector<double>& v_numbers, PSURFACE** out);

// Runs of patches narrower than `min_width` (on either of the two pole
// lines) of a grid in Bezier patch form with two pole columns (the v
// direction refitted) or two pole rows (u) merged into one patch each,
// fitted through samples of the run; "Tuvrik surface approximation has
// taken place - max error %f" on the info channel when patches merged.
// 0; -1 for another grid, a rational one, or a failed fit (grid
// unchanged).
int refit_narrow_patches(std::vector<double>& poles, int* ncols, int* nrows, int degree_u, int degree_v,
                         std::vector<double>& uknots, std::vector<double>& vknots, std::vector<double>& weights,
                         int rational, double min_width);
int refit_narrow_patches_v(std::vector<double>& poles, int ncols, int* nrows, int degree_v, std::vector<double>& vknots,
                           std::vector<double>& weights, int rational, double min_width);
int refit_narrow_patches_u(std::vector<double>& poles, int* ncols, int nrows, int degree_u, std::vector<double>& uknots,
                           std::vector<double>& weights, int rational, double min_width);
