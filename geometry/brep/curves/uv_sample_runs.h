#pragma once
// (u, v) sample runs of edge curves on face surfaces: a run of Q samples in
// order along the curve, each with its 3D point, its foot on the surface
// (the surface data: S, Su, Sv, nine doubles), the foot's (u, v), the curve
// parameter, the curve derivative T = dC/dt (curve samples are six doubles:
// point, then derivative) and the (u, v) tangent (du/dt, dv/dt).  The
// operations below project a run and condition its (u, v) before a curve is
// fitted through it: continuity across seams, samples along box sides
// snapped onto them, run ends on collapsed sides settled, tangents, and the
// count of run-end contacts with collapsed sides.
//
// A box is umin, vmin, umax, vmax; the periods are P_u = umax - umin and
// P_v = vmax - vmin.  Side codes (udegen, vdegen): 0 none, 1 the side at the
// minimum collapses to a point, 2 the side at the maximum, 3 both.

#include "gco/model/gco_block.h"

// Projects the run onto the surface: an open PSURFACE of form 'n' as a
// whole from its far end (eval_normals_from_far_end); otherwise the second
// half (from sample Q / 2 on) is marched in order and the first half
// marched backwards from a seed extrapolated from samples d, d + 1 (kept in
// the box) with the normal of sample d.  0, or -1 when a half cannot be
// projected (the outputs are then partly filled).
int project_points_to_surface(const double* points, int count, GCO_block_struct* block, int surface,
                              double tol, double* surface_data, double* uv);

// Makes the run continuous across the seams of the closed directions:
// after a jump of more than half a period the following samples move by
// whole periods until the run comes back; when anything moved and the
// mean then lies outside the box, the whole run moves back by one period.
// Always 0.
int unwrap_periodic_uv(double* uv, int count, int uclosed, int vclosed, const double box[4]);

// The parameter step that the length z amounts to along the derivative D:
// `width` when |D| < z_over_width, else z / |D|.
double param_tolerance_from_derivative(double z, const double D[3], double z_over_width,
                                       double width);

// Snaps the samples of steps that run along a box side onto that side (the
// coordinate across the step within the parameter tolerance of z of the
// side), and the run's ends onto a corner side they come to.  Runs of fewer
// than three samples are left alone.  Always 0.
int snap_uv_run_to_boundaries(double* uv, const double* surface_data, int count, double z,
                              const double box[4]);

// The (u, v) tangent of every sample from T and the surface derivatives:
// at a collapsed side (only the run's ends may lie there) the tangent runs
// across the side; where the derivatives are nearly parallel or of very
// different lengths, by finite differences of the run; elsewhere solved
// from T = u' Su + v' Sv, with the component across a box side set to 0
// where the run runs along it.  0, or -1 at the first sample whose tangent
// cannot be found.
int compute_uv_tangents(const double* curve_samples, const double* surface_data, const double* uv,
                        const double* params, int count, int udegen, int vdegen, const double box[4],
                        double* tangents);

// Settles a run end that sits on a collapsed side (within z) and leaves
// it: the free coordinate of the end is flattened onto the run's own when
// it leaves along an iso line (flatten_uv_run_end), else extrapolated from
// the three samples next to it (kept in the box), with its tangent.
// Always 0.
int settle_uv_run_pole_ends(double* uv, double* tangents, int count, double z, int udegen,
                            int vdegen, const double box[4]);

// The run ends of a polyline on collapsed sides: an end sample within the
// larger of tol and the side tolerance (0.001 of the box width, at most
// 0.01) of a collapsed side takes the free coordinate of its neighbour.
// Always 0.
int settle_polyline_pole_ends(double* uv, int count, double tol, int udegen, int vdegen,
                              const double box[4]);

// The run ends at points where a boundary of the surface shrinks to a point
// over part of its length only (no collapsed side): where the surface's
// derivative in u (or v) at an end sample (surface_data, nine doubles a
// sample: point, Su, Sv) is below 1e-6 of the other, the end's u (or v)
// is free and is taken from the run: extrapolated from the next two
// samples, or the next one's in a run of fewer than four.  Always 0.
int settle_run_ends_at_collapsed_points(double* uv, const double* surface_data, int count);

// Whether the run's contacts with collapsed sides at its ends explain the
// nb failed intervals of a fit (flags per interval of the n break values):
// each end whose interval failed counts one hit per collapsed side it lies
// on within tol.  0 when the hits are at least nb, -1 otherwise and for
// more than two failed intervals.
int count_uv_boundary_hits(const double* uv, int count, int nb, const int* flags, int n, double tol,
                           int udegen, int vdegen, const double box[4]);
