#pragma once
// Knot removal within a tolerance on NURBS geometry: a tensor-product pole
// grid loses interior knots along its rows and then its columns while
// every removal stays within half the tolerance (the grid of the psurface
// degree reduction, and a psurface's own net); a pcurve and a psurface
// lose multiple interior knot copies; knot copies beyond the degree of a
// psurface go where the poles on both sides of the jump coincide.
//
// Removal follows Tiller's algorithm (The NURBS Book, A5.8).  Each removal
// is accepted only while the deviations of the removals made so far, added
// up over every breakpoint interval they reach, stay within the working
// tolerance, so that close knots removed one after the other cannot carry
// the curve away from the input by more than the tolerance.
//
// Poles are homogeneous (x w, y w, z w, w), four doubles each; knot vectors
// are the full clamped ones (first and last value of multiplicity degree +
// 1); multiplicities run parallel to the distinct knots (breakpoints), the
// ends counted in full.

#include <vector>

struct PCURVE;
struct PSURFACE;

// Removes interior knots from the grid (N rows of M poles, four doubles
// each), first along the rows (u) and then along the columns (v), each
// removal within half the tolerance: for every knot the count removed is
// the smallest that every row (column) allows, never more than the degree.
// The grid, N, M, the knot vectors and the multiplicities are updated in
// place; the breakpoint lists are kept (a breakpoint of multiplicity 0 is
// no knot any more).  0, or -1 after "Memory allocation error\n" on the
// error channel (nothing changed).
int check_psurface_continuity_max(std::vector<std::vector<double>>& rows, int& nrows, int& ncols, int degree_u,
                                  int degree_v, int rational, std::vector<double>& uknots, int& uknot_count,
                                  std::vector<double>& vknots, int& vknot_count, std::vector<int>& umults,
                                  const std::vector<double>& ubreaks, int nubreaks, std::vector<int>& vmults,
                                  const std::vector<double>& vbreaks, int nvbreaks, double tolerance);

// How often each interior breakpoint of one curve (n poles, degree p) can
// be removed within the tolerance, the knots tried in increasing order on
// the curve as the earlier removals leave it, each removal also held to
// the running bound of its breakpoint intervals: counts[b] for breakpoint
// b (the ends 0).  With caps, breakpoint b is tried at most caps[b] times.
// The curve, its knots and multiplicities are not changed.  The total
// number of removals.
int count_removable_knots(const std::vector<double>& poles, int n, int p, int rational,
                          const std::vector<int>& mults, const std::vector<double>& breaks, int nbreaks,
                          const std::vector<double>& knots, int knot_count, double tolerance,
                          std::vector<int>& counts, const int* caps = nullptr);

// Carries out counts[b] removals of every interior breakpoint b of one
// curve without a test: the poles in place (n lowered), the reduced knot
// vector and multiplicities into the outputs.  Returns 0.
int remove_counted_knots(std::vector<double>& poles, int& n, int p, const std::vector<int>& mults,
                         const std::vector<double>& breaks, int nbreaks, const std::vector<double>& knots,
                         int knot_count, const std::vector<int>& counts, std::vector<int>& out_mults,
                         std::vector<double>& out_knots, int& out_knot_count);

// Lowers the multiplicity of the multiple interior knots of a pcurve where
// the curve keeps within the tolerance (a rational curve at the rational
// tolerance); no knot goes completely.  Always 0.
int remove_pcurve_knots_tol(PCURVE* curve, double tolerance);
// Removes every interior knot copy of a pcurve of form 'n' that the curve
// can lose within the tolerance (a rational curve at the rational
// tolerance), knots going completely where they may; the record shrinks in
// place.  The number of removals.
int remove_pcurve_knot_tol(PCURVE* curve, double tolerance);

// Removes, knot by knot in increasing order, up to multiplicity - 1 copies
// of each interior knot of one curve (homogeneous poles, full knot vector)
// while the removals stay within the tolerance (all four coordinates
// compared when rational).  Poles and knots are rewritten in place and
// shrink by the number returned.
int remove_curve_knots(std::vector<double>& poles, int& count, int degree, int rational, std::vector<double>& knots,
                       int& knot_count, double tolerance);

// The knot removal of check_psurface_continuity_max on a psurface's own net
// (a rational one at the rational tolerance).  0; -1 with the record
// unchanged after "Memory allocation error\n", or after "Error: failed
// check_psurface_continuity_max %d\n" (with the row count) on the error
// channel.
int reduce_psurface_knot_multiplicities(PSURFACE* surface, double tolerance);

// A psurface of form 'n' loses the knot copies beyond its degree where the
// poles on both sides of the jump agree within the tolerance.  0, or -1 at
// the first jump beyond it (the removals before it stay, the record valid).
int remove_psurface_multi_knots(PSURFACE* surface, double tolerance);

// The stored knots of a direction (its full vector without the first and
// the last knot, `count` of them) as the full vector.
std::vector<double> full_vector(const double* stored, int count);

// The tolerance of a rational curve or surface: tolerance x the smallest
// weight (at most 100000) / (1 + the longest pole vector from the origin),
// over count poles (x, y, z, w each).
double rational_knot_tolerance(const double* poles, int count, double tolerance);
