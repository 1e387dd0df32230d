#pragma once
// Fitting an edge curve's parameter interval to the edge's vertices, also
// across the seam of a closed curve, and the two pcurve services it needs:
// re-starting a closed pcurve at a point and joining two pcurves.
#include "gco/model/gco_block.h"

struct PCURVE;

// Projects the edge's two vertices onto its curve and cuts the curve to the
// interval between them (set_gco_curve_range).  On a closed curve an
// interval that runs backwards goes on across the seam by one period; a
// closed edge whose vertex lies within 0.001 of a period of the curve's
// start keeps its curve as it is (0); a pcurve that the shifted interval
// would leave is first re-started at the edge's start vertex
// (extend_closed_pcurve), the new curve taking the old one's place.  The
// range setting's result; -1 when a projection or the re-start fails.
int update_edge_curve_ends(GCO_block_struct* block, int edge);

// The length of the edge's curve over its range (the edge's, once the
// curve is cut to the vertices): 0, or -1 for a slot that is no edge or
// a curve whose length cannot be had.
int gco_edge_length(HEntity_definition* slots, int edge, double* length);

// A copy of the closed pcurve that starts and ends at the point's foot:
// two turns joined and trimmed to one period from the foot.  0 with the
// new curve in *out, or with *out null when the foot is the curve's start
// and end within 0.001 of its period or the trim fails; -1 when the curve
// is not closed, the point does not project onto it, or the join fails.
int extend_closed_pcurve(PCURVE* curve, const double point[3], PCURVE** out);

// A new pcurve that runs through `a` and then `b` (each first trimmed to
// its trim range): a's poles, then b's from its second on in a's origin;
// a's knots, then b's after its first `degree`, shifted to follow on; the
// range from the first knot to the last, rational when either is.  0 with
// the curve in *out; -1 when the degrees differ, a's end and b's start lie
// more than 1e-4 apart in a coordinate or in weight, or a record cannot be
// made.
int join_pcurves(PCURVE* a, PCURVE* b, PCURVE** out);
