#pragma once
// Edges divided where their pcurve is only position-continuous (an
// interior knot held as often as the degree) or where the curve closes on
// itself, so that every edge curve the kernel gets is smooth between two
// distinct vertices.  Collapsed end spans are cut off first, very short
// pieces between such knots dropped, and knots at which the curve is
// smooth after all reduced.

#include "gco/model/gco_block.h"

struct PCURVE;

// Trims the pcurve to its extents when its trim flag is set, then cuts off
// a first or last span whose end and middle lie within `tol` of the
// curve's end point (one trim for both ends).  -1 when the first trim or
// an evaluation fails, else 0.
int check_pcurve_end_spans(PCURVE** curve, double tol);

// Divides the EDGE in slot `edge` (its curve a PCURVE) at every interior
// knot of full multiplicity, from the last to the first, after trimming
// the curve to its vertices, dropping pieces shorter than 5e-6 of the knot
// range and reducing smooth knots; a closed curve is divided once more.
// Each division takes three slots from num_ents on (curve, edge, vertex),
// the block growing as needed.  *changed becomes 1 whenever the curve was
// trimmed or divided.  0, or -1 when a projection, trim or division fails.
int divide_edge_at_multiple_knots(GCO_block_struct* block, int edge, int* changed);

// Divides the edge at parameter t of its pcurve: the curve's second part
// goes to slot c = num_ents, the new edge (from the new vertex to the old
// end) to c + 1, the new vertex to c + 2, and the uses of the edge on its
// faces are divided at that point.  num_ents grows by 3.  0 or -1.
int split_edge_at_param(GCO_block_struct* block, int edge, double t);

// Takes out, one pole each, the interior knots of full multiplicity at
// which the curve is smooth within `tol` (its pole there on the line of its
// neighbours, a rational curve's weight there on theirs within 1e-8); the
// knots after each are rescaled so that the pieces keep their speeds.
// Degrees below 2 are left alone.
void remove_smooth_full_knots(PCURVE* curve, double tol);
