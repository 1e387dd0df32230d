#pragma once
// The (u, v) boundaries of a face read from the kernel: every edge use
// gets its curve in the parameter space of the face's surface, vertex
// loops get the line along their collapsed side, loops on closed surfaces
// are brought together across the seam and into the box, the outer loop
// comes first, and faces of spheres, tori and blends get the uses of their
// collapsed sides.  The face reader calls them in that order:
// rd_face_edge_curves, align_closed_surface_edge_curves, order_face_loops
// and, by the kernel kind of the surface, rd_sphere_face_domain,
// rd_torus_face_domain or close_blend_face_loops.
//
// A (u, v) curve is a PCURVE with u in x and v in y; its points are its
// origin plus its poles.  A box is (u0, v0, u1, v1).  A use without an
// edge (edge id 0) has direction 1 and a straight two-pole curve; a vertex
// loop made here is a domain of one use (minus the gco id of a new VERTEX
// of the face's solid, usage 'g', he_id 0) with the line along its side.
// Failures are reported on the error channel and give -1.

#include "gco/model/gco_block.h"

struct FACE;

// The curves of every use of the face in slot `face` (kernel surface kind
// `kind`): uses with an edge by create_edge_curve (create_edge_curve_degen
// for a PCURVE edge on a blend), retried where the surface has collapsed
// or closed sides (a sphere's PSURFACE after its poles are mended), then
// the vertex loops; a vertex loop on no collapsed side that is alone in
// its domain takes the domain out.  0 / -1.
int rd_face_edge_curves(GCO_block_struct* block, int face, int kind);

// The line along the collapsed (or closed) u side that holds the vertex of
// the vertex-loop use `index`: on u0 from (u0, v1) to (u0, v0), on u1 from
// (u1, v0) to (u1, v1); on a surface whose collapsed sides are v sides
// only, the line along the v side that holds it (on v0 from (u0, v0) to
// (u1, v0), on v1 from (u1, v1) to (u0, v1)).  0; -1 when the use is no vertex loop of a VERTEX,
// the surface has neither collapsed nor closed sides or cannot be
// evaluated; -2 when the vertex lies on neither candidate corner.
int rd_vertex_loop_edge_curve(GCO_block_struct* block, FACE* face, int index);

// On a surface closed in u or v: each domain's curves moved so that each
// starts where the one before it ends (shifts of whole periods, with the
// turn at a collapsed side kept), then domains lying wholly beyond the box
// moved back by one period, in u and afresh in v.  Always 0.
int align_closed_surface_edge_curves(FACE* face, GCO_block_struct* block);

// Puts the outer domain first: the first domain (of those starting with an
// edge) whose curves do not join, else the one of the most negative signed
// (u, v) area.  Always 0 (also when the lists cannot be rebuilt).
int order_face_loops(FACE* face);

// The uses of the collapsed sides of a sphere's face
// (add_face_degenerate_sides with the surface's codes): its result.
int rd_sphere_face_domain(FACE* face, GCO_block_struct* block, int* next);

// A torus face with collapsed u sides: the uses along those sides in its
// first domain, and the vertex loops of the sides the face covers, in
// front of its domains (new VERTEX slots at *next, which grows).  0 / -1.
int rd_torus_face_domain(FACE* face, GCO_block_struct* block, int* next);

// Uses without edge where the first domain's curves jump along a collapsed
// u side (u code 1 low, 2 high, 3 both; v_closed the closure across v):
// *count the number inserted (at most two).  0 / -1.
int insert_degenerate_side_edges(FACE* face, const double box[4], int u_code, int v_closed, int* count);

// A blend face on a PSURFACE with collapsed sides: a use without edge
// wherever consecutive curves of a domain meet along a collapsed side
// apart.  0; -1 when the use lists cannot grow.
int close_blend_face_loops(FACE* face, GCO_block_struct* block);

// The point of the kernel face nearest to `point` (model units): the
// distance and point in model units and the face's (u, v) there.  0 / -1.
int ps_face_closest_point(int face_tag, const double point[3], double* distance, double closest[3],
                          double uv[2]);
