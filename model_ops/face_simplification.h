#pragma once
// Simpler surfaces for the faces of a block's B-rep solids, in place: the
// B-spline surfaces of faces become surfaces of revolution, analytic
// surfaces, tabulated cylinders or planes, surfaces of revolution become
// analytic surfaces, by the faces mode of the run settings (1 revolutions
// and analytic surfaces; 2 revolutions, tabulated cylinders and planes; 3
// revolutions only; 0 revolutions only, the pass running for the edges).
// A replaced surface keeps its slot, gco id, he_id, header (but for the
// entity type), attributes and relations.
//
// The edges' part of the pass (edge curves to lines and arcs after a fresh
// tolerance measurement) is not done here yet.

#include "gco/model/gco_block.h"

// Visits every FACE of every BREPSOL and OPENSOL (he_id not negative) among
// slots 0 .. count - 1 in shell and face order and replaces its surface
// where the recognisers allow at `surface_tol`; a face whose analytic
// surface runs against the old one is reversed, and the (u, v) edge curves
// of a face whose surface was replaced are released (they lie in the old
// surface's parameters; the face curve list is to be made again).  With
// the "simplify_diags" switch the "SIMP : " lines go to the info channel.
// `curve_tol` serves the edges' part.  The number of entities changed.
int simplify_psurfaces(HEntity_definition* slots, int count, double surface_tol,
                       double curve_tol);
