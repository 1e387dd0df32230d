#pragma once
// The (u, v) loops of faces on surfaces with collapsed sides (a pole of a
// sphere, the apex of a cone, a collapsed row of a psurface), repaired in
// parameter space: curve ends near a collapsed side snapped onto it, the
// gaps along such a side closed by uses without edge whose curve runs along
// the side, vertex loops given the whole side line, a face of one seam
// edge's two uses completed along its v sides, and the signed areas of a
// domain's curves.  A box is (umin, vmin, umax, vmax); a side code is 1 the
// side at the minimum collapses, 2 the one at the maximum, 3 both.  The
// sides are run as a counter-clockwise outer loop runs them: v = vmin with
// increasing u, u = umax with increasing v, v = vmax with decreasing u,
// u = umin with decreasing v.

#include "gco/model/gco_block.h"

struct FACE;
struct PCURVE;

// The u sides (code `side`) of the face's loops: in each domain (not a
// vertex loop) curve ends within the across tolerance of a collapsed side
// are snapped onto it and a gap between consecutive curves that lies along
// a collapsed side is closed with a use without edge along it (a second gap
// on one side in one domain waits for a further pass; at most ten).
// v_closed tells whether the along direction is periodic.  *closed_sides
// the number of sides (0, 1, 2) on which a gap was closed.  0, or -1 with
// "Error in processing surface domain for surface id %d\n" on the error
// channel for a gap that no side explains (what was done before stays).
int process_surface_domain_u(FACE* face, const double box[4], int side, int v_closed, int* closed_sides);
// The same for the v sides, u_closed telling whether u is periodic.
int process_surface_domain_v(FACE* face, const double box[4], int side, int u_closed, int* closed_sides);

// The uses without edge of the collapsed sides of a face whose every use
// has its (u, v) curve: the u sides of the u code (process_surface_domain_u
// with the surface's v closure), then the v sides of the v code
// (process_surface_domain_v with its u closure).  The number of uses
// added; 0 when a curve is missing (nothing done); -1 when a side repair
// fails or the surface's closure cannot be asked.  `next` (the next free
// slot of the block) is not moved: no entity is made.
int add_face_degenerate_sides(FACE* face, int u_code, int v_code, GCO_block_struct* block, int* next);

// Inserts the gaps given as uses without edge (direction 1, a straight
// (u, v) curve from (segment[0], segment[1]) to (segment[2], segment[3])):
// the low-side one at use index low_at, then the high-side one at high_at
// (moved back by one when it follows the first), each in the domain that
// holds its index.  0, or -1 when the use lists cannot grow.
int insert_degenerate_side_uses(FACE* face, int low, int high, int low_at, int high_at, const double low_segment[4],
                                const double high_segment[4]);

// Gives every vertex-loop domain (one use, minus a vertex) the whole side
// line of direction 1 (u sides) or 2 (v sides) nearer its vertex as its
// (u, v) curve, run counter-clockwise; when both sides are about as near,
// the old curve's position decides.  0, or -1 with "Error in processing
// vertex loop domain surface id %d\n" when the surface cannot be evaluated.
int process_vertex_loop_domains(GCO_block_struct* block, FACE* face, const double box[4], int direction);

// A face of one domain of exactly the two uses of one edge (a seam run up
// and down) gets uses without edge along v = vmin and v = vmax where its
// curves meet those sides.  0 (also when nothing was added), or -1 for
// another face or when the lists cannot grow.
int add_single_edge_domain_sides(FACE* face, const double box[4]);

// The sum over the domain's curves of pcurve_signed_area (against the u
// axis) or pcurve_signed_area_v (against the v axis); missing curves and
// failed ones are passed over.  0, or -1 for a domain not below ndom.
int domain_signed_area(const FACE* face, int domain, double* area);
int domain_signed_area_v(const FACE* face, int domain, double* area);

// Twice the signed area between the curve and the v axis.  0, or -1 when
// the evaluation fails.
int pcurve_signed_area_v(PCURVE* curve, double* area);
