#pragma once
// Span-wise cubic (u, v) fits of conditioned sample runs (uv_sample_runs.h):
// one cubic Bezier span per `steps` sample steps by Hermite interpolation of
// the sampled (u, v) and (u, v) tangents, its inner samples checked in 3D
// through the surface derivatives, the good spans joined into one cubic
// (u, v) pcurve over the edge curve's own parameters; the insertion of
// samples into the intervals a fit flagged; the surface's break lines (its
// C0 knot lines) that the insertion respects; and the forced fit that
// accepts every span and reports how far its flagged spans stray.
//
// A run is `count` samples, span j covering samples steps j to steps j +
// steps.  Per sample: (u, v) (two doubles), the (u, v) tangent (two), the
// surface data of its foot (S, Su, Sv: nine), the curve sample (point and
// derivative: six) and the curve parameter.  Interval flags: one int per
// span, 0 good, -1 failed.

#include "gco/model/gco_block.h"

struct PCURVE;
struct surface_break_lines;  // geometry/convert/plane_uv_curves.h

// Fits the run (steps samples a span) within the 3D tolerance `tol`:
// a run straight within 1e-5 is its two-pole line (knots 0 and 1);
// otherwise a span whose sampled end tangents jump is given the tangent
// extrapolated from its inner samples (a corner joint where that turns it
// by more than the cosine 0.9985), and each inner sample's deviation from
// the span, after up to three corrections of its parameter, must lie
// within tol (in gap mode 1 within a tenth of the span's largest gap
// between curve and surface, when that is larger).  With the
// "make_face_force" switch and force_edge_fit_pass both 1 the tolerance
// is 100000.  0 with the cubic (degree 3, poles (u, v, 0) of weight 1,
// origin 0, over the run's first to last parameter, a double knot at each
// span end and a triple one at a corner), or -1 with the failed spans
// flagged (nothing made).
int fit_uv_cubic_spans(const double* uv, const double* tangents, const double* surface_data,
                       const double* curve_samples, const double* params, int count, int steps,
                       double tol, int gap_mode, int attempt, PCURVE** out, int* flags);
// The same, where an inner sample misses: the surface point of the span
// there, put back onto the edge curve and onto the surface again (to
// tol / 100), may lie nearer its own surface point than the linear
// measure says; that distance then decides.
int fit_uv_cubic_spans_measured(GCO_block_struct* block, int surface, int curve, const double* uv,
                                const double* tangents, const double* surface_data,
                                const double* curve_samples, const double* params, int count,
                                int steps, double tol, int gap_mode, int attempt, PCURVE** out,
                                int* flags);

// The arrays of a fitting run of n break values and steps (n - 1) + 1
// samples, made by the caller for up to `break_capacity` break values
// (and flags) and `sample_capacity` samples.
struct Fit_sample_arrays {
  double* breaks;         // break values
  int* flags;             // one per interval
  double* params;         // one per sample
  double* curve_samples;  // six per sample
  double* surface_data;   // nine per sample
  double* uv;             // two per sample
  int break_capacity, sample_capacity;
};

// Inserts samples into the flagged intervals of the run of n break values
// (steps samples an interval): in attempts 0 to 2 with split mode 4 each
// flagged interval becomes four spans (steps - 1 new samples in each old
// step, the new break values at its old samples); otherwise two (one new
// sample in each old step, at the surface break line the edge crosses
// there when one lies inside it by more than 1% of the step on both
// sides, else at its middle).  New samples are evaluated on the edge curve
// and put onto the surface from (u, v) guesses between their neighbours.
// The scratch arrays take the new run, which is then copied back into
// `run`; *n becomes the new number of break values.  0, or -1 when a new
// sample cannot be evaluated or put onto the surface (the run is then
// partly rebuilt) or the run would outgrow the arrays.
int refine_fit_samples(GCO_block_struct* block, int surface, int curve, int attempt, int split,
                       int* n, int steps, Fit_sample_arrays& run, const surface_break_lines* lines,
                       Fit_sample_arrays& scratch);

// The surface's break lines: its closure flags and box (both flags 0 when
// the closure cannot be had), and per direction of a PSURFACE (or the u
// direction of a TCYLINDER or SREVOLUTION on a pcurve generator) with an
// inner knot of full multiplicity the knot values first, those knots, last
// (nu = their number less one, u values allocated for the record) and the
// knot tolerance 2e-7 of the knot range; nu 0 otherwise.  Always 0.
int collect_surface_break_lines(GCO_block_struct* block, int surface, surface_break_lines* out);

// The forced fit: fit_uv_cubic_spans with "make_face_force" and
// force_edge_fit_pass raised (both put back as they were, whatever the
// outcome), then, for every interval that `flags` holds flagged from the
// fit before, each inner sample measured on the new curve: its surface
// point put onto the edge curve (0.01 tol) and "dist to curve %f to normpt
// %f\n" and "      at %f %f %f, %f %f %f\n" on the info channel (distance
// from the curve and from the sample's surface point; the surface point,
// the sample's surface point) where it lies off the curve.  `flags` then
// holds the new fit's flags.  0 with the curve, or -1 when the fit or a
// measure fails (nothing made).
int fit_edge_uv_curve_forced(GCO_block_struct* block, int surface, int curve, const double* uv,
                             const double* tangents, const double* surface_data,
                             const double* curve_samples, const double* params, int count,
                             int steps, double tol, int gap_mode, int attempt, PCURVE** out,
                             int* flags);
