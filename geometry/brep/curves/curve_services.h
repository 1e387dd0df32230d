#pragma once
// Curve services of the B-rep layer on curve entities of a block and on
// their records: changing a curve's parameter range, moving a pcurve's end
// pole, the length of a conic over a range, the ordering of two
// parameters on a closed curve, and the end parameters of edges from their
// vertices.

#include "gco/model/gco_block.h"

struct CONIC;
struct PCURVE;

// Cuts the curve entity `id` to the range t0 to t1 (set_curve_range): a
// CONIC takes them as its angles; a PCURVE gets them as its trim range with
// trim flag 1 and is cut to it (trim_pcurve's result; a failed trim leaves
// the new range and flag stored); a STRING takes them as normalised
// parameters of its first section, which becomes the polyline from the
// point at t0 through the points between to the point at t1.  -1 for
// another type.
int set_gco_curve_range(GCO_block_struct* block, int id, double t0, double t1);

// Moves the first (end 0) or last (end 1) pole of a pcurve onto the point
// (minus the curve's origin; weights unchanged) with its cached end sample
// (set_pcurve_end_point).  0, or -1 for another end.
int set_pcurve_end(PCURVE* curve, int end, const double point[3]);

// The length of a conic between the parameters params[0] and params[1]: an
// arc (t1 - t0) hmajor, the other forms by arc-length estimates over
// int((t1 - t0) 10 + 2) samples.  Another form letter leaves *length alone.
void conic_arc_length(const CONIC* conic, const double params[2], double* length);

// Orders t0 before t1 on a closed arc or ellipse by moving one of them half
// a turn (pi), as a caller that met the two ends the wrong way round
// expects.  Nothing happens when t0 < t1 - 1e-7 already.  0, or -1 when t0
// is still not below t1 by more than 1e-7.
int order_conic_params(const CONIC* conic, double* t0, double* t1);
// The same on a closed pcurve, moving one of them by the curve's period;
// -1 when t0 is still not below t1 by more than 1e-9.
int order_pcurve_params(PCURVE* curve, double* t0, double* t1);

// The end parameters of edges (pairs, start then end, one pair an edge)
// from their vertices: edge item k is edge_items[18 k], the EDGE's gco id.
// A pair with a value below -9999.9 gets both ends from the feet of the
// edge's two vertices on its curve (the edge is passed over when either
// foot cannot be found).  Then the pair of a conic or a pcurve is put in
// increasing order across the curve's closure (order_conic_params,
// order_pcurve_params), and a pair that cannot be, like a string's pair
// that runs backwards, becomes -99999 twice.  0, or -1 when `params` is
// null.
int fix_edge_end_params(GCO_block_struct* block, int count, const int* edge_items, double* params);
