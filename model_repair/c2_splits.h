#pragma once
// Splitting a block's NURBS geometry at the knots where it is less smooth
// than a given order, so that every piece is smooth inside: free pcurves
// and psurfaces, the curves of edges (with new edges and vertices) and the
// psurface faces of solids, along the iso lines of their surfaces' knots.
//
// A direction's break knots are its interior distinct knots (neither the
// first nor the last) of multiplicity m >= degree - 1, where the geometry is
// at most C1 (every interior knot for degree 1 and 2).  A direction of
// degree + 1 poles (one span) has none.  The face splitters take a mode k
// instead: a knot qualifies when m >= degree - k + 1 (at most C(k-1));
// mode 2 gives the break knots.  New entities take the next slots at the
// end of the block and num_ents grows by the number taken.  Messages go to
// the error channel.

#include <vector>

#include "gco/model/gco_block.h"

struct PCURVE;
struct PSURFACE;

// The break knots of a pcurve (knots equal within 1e-8 of the knot range)
// in increasing order; `distinct` receives the number of distinct knots.
// Forms without a knot vector use their uniform knots.
std::vector<double> pcurve_c2_break_knots(const PCURVE* curve, int* distinct);
// The same for direction 1 (u) or 2 (v) of a psurface.
std::vector<double> psurface_c2_break_knots(const PSURFACE* surface, int direction, int* distinct);

// The whole pass: the superfluous knot copies of every pcurve and psurface
// removed within the tolerance, then the pieces of the pcurves and
// psurfaces of details (added to the detail's members), the free ('n')
// pcurves and psurfaces, the curves of edges (the faces' (u, v) curve
// lists rebuilt) and the psurface faces of solids whose faces have a break
// knot inside their (u, v) box, whose surfaces are first trimmed to the
// break knots next to the face where no other face lies on them.  Only the
// slots present at entry are visited.  A failure of one entity is reported
// and the pass goes on; 0, or -1 when the pass's own working data cannot be
// had ("Memory allocation error\n").
int split_c2_discontinuities(GCO_block_struct* block, double tolerance);

// The pcurve in slot `slot` split at each of its break knots: the slot
// keeps the first piece, each further piece takes the next slot.  *count
// grows by one per split.  0, or -1 (the splits made before stay, the
// failed one leaves nothing).
int split_pcurve_at_c2_knots(GCO_block_struct* block, int slot, int* count);

// The psurface in slot `slot` split at its break knots, first in u and then
// every u piece in v; the slot keeps the piece at the low corner.  The
// pieces' knots start at 0.  0 or -1 as above.
int split_psurface_at_c2_knots(GCO_block_struct* block, int slot, int* u_count, int* v_count);

// The EDGE in slot `edge` split at each break knot of its PCURVE: per knot
// a new edge (the part after the knot, with the edge's faces, header,
// relations, attributes and he_id), a new vertex exactly at the knot point
// and a new curve, in the slots N, N + 1 and N + 2 from N = num_ents; each
// face's loops get the new edge beside the old one, without a (u, v) curve
// for either (the caller rebuilds them).  Each split is whole or not made:
// on a failure every slot it changed is put back and its new slots freed.
// *count grows by one per split.  0, or -1.
int split_edge_at_c2_knots(GCO_block_struct* block, int edge, int* count);

// The psurface faces of the BREPSOL or OPENSOL in slot `solid` split along
// the iso lines of their surfaces' knots of the mode, u first: the new
// faces go right after the last face of the shell of the face they came
// from, the surface-check points (with that switch on) are shared out
// among the pieces, and every face of the solid then names the solid.  A
// face that cannot be split is reported ("Error in face %d surface
// split\n") and the walk goes on.  0 (also, unchanged, for another slot),
// or -1 when the solid's face list or the check data cannot be had.
int split_solid_faces_at_knots(GCO_block_struct* block, int solid, int mode);

// One face split across u and then, it and each u piece, across v; the new
// faces are appended to new_faces.  0, -1 for a face not on a psurface, or
// the first error of a split (the faces made before stay).
int split_face_at_knots(GCO_block_struct* block, int face, int mode, std::vector<int>& new_faces);

// One face split in one direction (1 u, 2 v) at its surface's first
// qualifying knot, then the face and each new face again for the rest; the
// new faces are appended to new_faces.  0, or -1 (or the error of the iso
// line split).
int split_face_on_psurface(GCO_block_struct* block, int face, int mode, int direction,
                           std::vector<int>& new_faces);
