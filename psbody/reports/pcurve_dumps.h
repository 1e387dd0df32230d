#pragma once
// Checks of one PCURVE for the face structure dump: whether the control
// polygon turns at an interior breakpoint of full multiplicity, the
// segments whose end tangents point back against their chord (written
// straight into the progress file) and the structure dump, segment by
// segment, on the info channel.

#include <vector>

#include "gco/model/gco_block.h"
#include "runtime/core/progress.h"

struct PCURVE;

// 1 when at some interior breakpoint of multiplicity equal to the degree
// (knots collapsed at a relative 1e-6) the unit legs of the control polygon
// on either side differ by more than 0.5 x tolerance, else 0 (also for
// degree 1 and for a single segment).
int check_pcurve_breakpoint_tangency(PCURVE* curve, double tolerance);

// The segments of the curve (the slot's with id >= 0, else `curve`) whose
// tangent at either end points back against the chord, or the invalid
// knot vector, written straight into the progress file.
void check_pcurve_spikes(GCO_block_struct* block, int id, PCURVE* curve);

// The structure dump of the curve (the slot's with id >= 0, else `curve`):
// knot vector, segments with their end derivatives, curvature, lengths and
// control points, the whole curve's length and its knots.
void dump_pcurve_structure(GCO_block_struct* block, int id, PCURVE* curve, double tolerance);

// The point, then the first and second derivatives (nine reals; orders
// above `order`, clamped to 0 .. 2, left zero) at t on the segment whose
// first control point is `span`; with add_origin the origin is added to the
// point.  A rational curve whose weights all lie within 1e-8 of the first
// loses its rational flag here.  0, or -1 when the span lies outside the
// poles or the evaluation fails.
int pcurve_derivatives_at(PCURVE* curve, double t, int span, int order, int add_origin, double out[9]);


// The dumps' lines written straight into the progress file, without a
// channel (nothing while no progress file is open), and its flush: the
// flush's result, -1 while no file is open.
void dump_put(const char* format, ...) GCV_PRINTF(1, 2);
int dump_flush();
