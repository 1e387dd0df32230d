#pragma once
// The general edge-curve fits: the (u, v) curve of an edge curve on a face
// surface where no exact construction applies.  A driver samples the edge
// curve at quarter steps of its break intervals (a pcurve's distinct knots,
// else its range ends), puts the samples onto the surface, makes the run
// continuous across seams and snaps it onto box sides (an end where a
// boundary shrinks to a point without a collapsed side takes its free
// coordinate from the run), tries the plane
// map, the pole iso line and the iso line through the run
// (direct_edge_curves.h), and otherwise fits span-wise cubics
// (uv_span_fit.h) over up to twelve attempts, refining the failed
// intervals between them.
//
// The drivers take the block, the face surface's id, the edge curve's id,
// the use's direction (<= 0 against the curve) and, for the general ones,
// the fitting tolerance; the new (u, v) PCURVE (u in x, v in y) is the
// caller's, in the direction of the use, and ends[6] the use's start and
// end points.  A fit that the "make_face_force" switch with
// force_edge_fit_pass (or the driver's own last attempts) forced through
// is measured at its samples: a warning names the edge curve and the
// largest distance when that exceeds the tolerance.  Both switches hold
// their values of the driver's entry again when it returns.

#include "gco/model/gco_block.h"

struct PCURVE;
struct surface_break_lines;

// Any curve type at the tolerance (at most a tenth of the radius of a
// circular arc edge); projections at 0.05 tol, snapping at 0.2 tol, the
// collapsed sides found at 0.001.  0, or -1.
int fit_edge_curve_general(GCO_block_struct* block, int surface, int curve, int direction, double tol,
                           double ends[6], PCURVE** out);
// A PCURVE edge curve (its knots clipped to its trim range) at the
// tolerance; -1 for another type.
int fit_edge_pcurve_general(GCO_block_struct* block, int surface, int curve, int direction, double tol,
                            double ends[6], PCURVE** out);
// Any curve type at 0.00005, projections at 0.000005 mm in model units.
int fit_edge_curve_default(GCO_block_struct* block, int surface, int curve, int direction,
                           double ends[6], PCURVE** out);
// A PCURVE edge curve at 0.00005; when no attempt is left, the forced fit
// (fit_edge_uv_curve_forced) before giving up.
int fit_edge_pcurve_default(GCO_block_struct* block, int surface, int curve, int direction,
                            double ends[6], PCURVE** out);

// The work arrays of one driver call (gco_malloc, each null until made).
struct General_fit_arrays {
  double* breaks;
  int* flags;
  double* params;
  double* curve_samples;
  double* surface_data;
  double* uv;
  double* tangents;
  double* feet;
  double* saved_points;
  double* saved_feet;
  double* saved_uv;
  double* scratch_breaks;
  double* scratch_params;
  double* scratch_curve_samples;
  double* scratch_surface_data;
  double* scratch_uv;
};
// Frees (and nulls) every array that is not null, and the break lines
// record's arrays.
void free_general_fit_arrays(General_fit_arrays* arrays, surface_break_lines* lines);

// The dump of a fit that no attempt could make, on the info channel, only
// while DEBUG_FIX_SOLID is set to anything but "OFF": "UV\n" and the (u, v)
// run; "Curve and surface normal points relative to surface origin\n" and
// each curve point with its surface foot (less a psurface's origin); the
// surface's and the curve's structure dumps after "Surface %d\n" and
// "Curve %d\n".
void dump_fit_failure(GCO_block_struct* block, int surface, int curve, const double* points,
                      const double* feet, const double* uv, int count);
