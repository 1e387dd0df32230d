#pragma once
// The project node of a CATIA V4 solid history (type 52): a surface, a face
// or a skin projected along a direction onto a plane.  The element the node
// points at is read, prepared for the projection and placed; a bare surface
// is first bounded by a face on its four parameter sides; a PRIMSOL of type
// 13 names the face, the unit direction and the placed plane.
#include <vector>

#include "gco/model/gco_block.h"

struct PCURVE;
struct PSURFACE;

// The project node's record: the element it points at (its Data pointer),
// the projection direction and the nine plane values (origin, u and v by
// columns) as native numbers, and the two grid counts of word 6 (signed
// 16-bit halves) for the surface regeneration.  Error 0, the lookup's code (1991,
// 1992, 1999), or 1992 for a record too short for the plane.
void read_project_node(int model, int solid, int node, int& element, double direction[3], double plane[9], int& nu,
                       int& nv, int& error);

// Type 52 read into the block at slot `ngco` on (advanced).  Error 0; the
// node's code ("Error: reading project data - solid %d\n"); the entity
// information's code ("Project surface processing read error %d\n"); -15 a
// face that cannot be read; -19 an element that is neither a surface, a
// face nor a skin; -1 a degenerate plane, a surface that cannot be read or
// that projects to a degenerate border, a skin that cannot be read, a
// failed placing, a direction that vanishes under trasfc.  What was made
// stays in its slots.
void read_project_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                            std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco, int& error);

// Moves the border poles of the net that lie within t of the plane (frame:
// origin, u, v, unit normal) onto it, and at each end of a border line of
// more than two poles the pole next to the end so that, projected along d,
// it lies at least 2t from the end's projection.  0; -1 with "Error:
// projection primitive projected surface becomes degenerate\n" when the
// first three poles of a line project within t of one point, or with
// "Error: projection direction lies in the projection plane\n" when d is
// parallel to the plane (or null).
int prepare_projection_surface(const double frame[12], PSURFACE* surface, const double direction[3], double t);

// One side of the pole net as a PCURVE (mode 702, the surface's degree,
// knots, weights and rational flag in that direction, origin at the first
// pole): 0 the first row, 1 the last column, 2 the last row backwards, 3
// the first column backwards; the backward sides take the knots mirrored
// within their range, so that each side runs over the surface's own edge.
// 0, or -1 for a side of fewer than two poles or whose control polygon has
// a sum of squared leg lengths below 0.001 (or a record not made).
int psurface_boundary_pcurve(const PSURFACE* surface, int side, PCURVE** curve);

// The face bounding the PSURFACE of slot `surface` on its parameter
// rectangle, in an open solid of one shell: from slot ngco on the side
// curves (usage 'g'), their EDGEs and VERTEXes (usage 'g'), the OPENSOL
// (usage 'n', slot returned in `solid_slot`) and the FACE, all on the
// surface's layer; a degenerate side has no curve, edge or vertex and an
// edge 0 in the face.  0, or -1 when no side has a curve or a record cannot
// be made.
int make_surface_face_solid(GCO_block_struct& block, int surface, int& solid_slot, int& ngco);
