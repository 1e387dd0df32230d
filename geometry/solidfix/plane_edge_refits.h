#pragma once
// Refits of edges whose one surface is a plane and whose other surface
// carries the edge on one of its sides: the other surface changed so that
// the side lies in the plane (a psurface's control net cut by the plane or
// its side poles moved onto it), or the edge's curve recomputed (a
// section conic, a generator projected along a tabulated cylinder's sweep
// direction) so that it is exact on both surfaces; and the tests and curve
// replacements they share.  A psurface's side of form 1 is its column 0,
// form 2 its last column, form 3 its row 0 and form 4 its last row; its
// corners are 1 and 3, 2 and 4, 1 and 2, 3 and 4 (first corner first).
//
// Every refit works in place on the block's records and reports through
// its result only (fix_tcyl_plane_edge writes one debug line).

#include "gco/model/gco_block.h"
#include "geometry/solidfix/fix_records.h"

// Whether the edge runs over the whole side of `form` on the surface: the
// parameter box of the edge's first face on that surface (or the
// surface's extents) against the two vertices' parameters across the side
// (u for forms 3 and 4, v otherwise).  *flags bit 1 the lower end within 1
// percent of the box's start, bit 2 the upper end within 1 percent of its
// end.  0, or -1 (flags unset) when a vertex cannot be placed on the
// surface.
int check_edge_side_coverage(GCO_block_struct* block, int surface, int form, EDGE_CHECK_REC edge, int* flags);

// The psurface's side of `form` put into the plane by cutting each pole
// line across the side (side pole to the next row's or column's) with the
// plane; a side end at a corner vertex becomes the vertex point.  The edge
// then takes the side's iso curve, in the old curve's direction.  0; -1
// when the plane has no normal, a pole line misses the plane (nothing
// changed) or the iso curve cannot be made; another non-zero value when
// the old curve cannot be evaluated or a point cannot be projected onto
// the new curve.
int fix_psurf_plane_edge(GCO_block_struct* block, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices, int plane,
                         int psurface, int form);

// The section conic of a surface of revolution (recalc_edge_conic_srev)
// at tolerance t; -1 when the plane has no normal.
int fix_srev_plane_edge(GCO_block_struct* block, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices, int plane,
                        int srevolution, double t);

// A tabulated cylinder against a plane: with its sweep direction in the
// plane, a string edge on a ruling side (form 1, 2 or 5) attached to its
// vertices; otherwise the section conic, or the generator projected onto
// the plane.  0, or -1.
int fix_tcyl_plane_edge(GCO_block_struct* block, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices, int plane,
                        int tcylinder, int form, double t);

// The edge's curve replaced by the tabulated cylinder's generator moved
// along the sweep direction onto the plane, oriented like the old curve
// at the end vertex.  0, or -1 (also for a sweep direction within 0.05 of
// the plane, in cosine).
int project_tcyl_curve_to_plane(GCO_block_struct* block, double t, EDGE_CHECK_REC edge, VERTEX_CHECK_REC* vertices);

// The psurface's side poles between the edge's vertices (with a taper into
// the side beyond an end that stops inside it) and the next row's or
// column's moved onto the plane, each move at most twice the largest of
// the edge's distances and gap; then replace_edge_by_psurf_iso.  -1 when
// the plane has no normal, a vertex cannot be placed on the psurface or
// the form is not 1 to 4 (nothing changed).
int project_psurf_edge_to_plane(GCO_block_struct* block, int psurface, int form, int plane, EDGE_CHECK_REC edge);

// The edge's curve replaced by the iso curve of the psurface's side of
// `form`, oriented like the old curve.  0; -1 when the iso curve cannot be
// made; another non-zero value when the old curve cannot be evaluated or
// a point cannot be projected (the edge keeps its old curve).
int replace_edge_by_psurf_iso(GCO_block_struct* block, int psurface, int form, EDGE_CHECK_REC edge);
