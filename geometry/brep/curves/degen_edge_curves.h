#pragma once
// (u, v) edge curves on surfaces with collapsed sides (spheres, blends and
// other surfaces one of whose sides shrinks to a point): an edge that runs
// along a box side becomes a straight (u, v) line there; any other is
// sampled, put onto the surface and fitted by cubic Bezier pieces, the
// sampling refined where the fit misses.
//
// The drivers take the block, the surface's gco id, the 3D edge curve's gco
// id, the edge use's direction (below 1: against the curve), the use's 3D
// start and end points out (ends[6], in the use's direction) and the new
// (u, v) PCURVE out (u in x, v in y, in the use's direction; the caller's).
// A PSURFACE gets its closure flags stored in uclosed and vclosed.
#include "gco/model/gco_block.h"

struct PCURVE;

// On a surface without a collapsed side: the general fit
// (fit_edge_curve_default).  Otherwise the curve's samples are put onto
// the surface; when the inner samples (the fifth to the eighth from the
// end, or all inner ones of a run shorter than twelve) lie within 1e-4 of
// one v side (u side when v has a collapsed side), the line along that
// side from the first to the last sample (an end at a collapsed corner
// that the curve starts or ends at taking the corner's value); else
// create_edge_curve_sampled.  0, or -1 after "Error in evaluation of
// surface\n" or "Error in evaluation of edge curve end points\n" (error
// channel) or a failed projection; else the result of the operation it
// hands over to.
int create_edge_curve_degen(GCO_block_struct* block, int surface, int curve, int direction,
                            double ends[6], PCURVE** out);

// The sampled fit: the curve sampled at the start and the quarters of each
// of its knot intervals (a curve of one or two intervals cut in three
// first), the samples put onto the surface and fitted by
// fit_uv_cubic_segments, four samples a piece, from a tolerance of 1.0
// model units; up to twelve attempts, refining the failed intervals (the
// tolerance times 100) or, from attempt 6 on a surface with a collapsed
// side whose run ends do not explain the misses, widening the tolerance
// ten times.  A fit accepted farther than 0.01 mm from the curve is
// reported with its largest deviation on the warning channel.  0, or -1
// (after the failure report on the info channel when the refinement room
// is used up).
int create_edge_curve_sampled(GCO_block_struct* block, int surface, int curve, int direction,
                              double ends[6], PCURVE** out);

// The fit of `count` samples (uv: two per sample; tangents: the (u, v)
// derivatives along the curve, two per sample; surface: S, Su, Sv, nine
// per sample; params: the curve parameters) by cubic Bezier pieces of
// `per_segment` intervals each: a straight run (two samples, or all within
// 1e-5 of one line) is its two-pole line (knots 0 and 1); otherwise each
// piece runs from its end samples with their tangents (a jumping end
// tangent extrapolated from the next two) and every inner sample must lie
// within tol in 3D (through the surface derivatives) after at most two
// corrections of its parameter.  0 with the curve (degree 3, a double knot
// at each smooth joint, a triple one where the two tangents differ), or
// -1 with flags[j] set to 1 for every piece j that missed (flags holds one
// entry per piece) and nothing made.
int fit_uv_cubic_segments(const double* uv, const double* tangents, const double* surface,
                          const double* params, int count, int per_segment, double tol,
                          PCURVE** out, int* flags);
