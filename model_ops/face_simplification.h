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
// With the "simplify_edges" switch the pass then measures each solid's
// tolerance rows again at a tenth of the curve tolerance, improves its
// intersecting edges and replaces the straight and circular pcurves of its
// edges by two-point strings and arcs (a solid whose rows cannot be
// measured ends the edge pass).

#include "gco/model/gco_block.h"

// Visits every FACE of every BREPSOL and OPENSOL (he_id not negative) among
// slots 0 .. count - 1 in shell and face order and replaces its surface
// where the recognisers allow at `surface_tol`; a face whose analytic
// surface runs against the old one is reversed, and the face curve list of
// a face whose surface was replaced is made again on the new surface
// (make_face_curvelist; "ERROR : Failure to create uv edges for simplified
// face %d \n" on the error channel when that fails; a face without a list
// gets none).  With the "simplify_diags" switch the "SIMP : " lines go to
// the info channel.  `curve_tol` serves the edges' part.  The number of
// entities changed (surfaces and edge curves).
int simplify_psurfaces(HEntity_definition* slots, int count, double surface_tol,
                       double curve_tol);

// The surface simplification of the NX writer: over slots 0 .. count - 1,
// the PSURFACE of every face of every BREPSOL and OPENSOL (he_id not
// negative) that is a surface of revolution within `tol` becomes the
// analytic surface it is (the face reversed where that runs against it),
// else that surface of revolution; a face with a curve list gets it made
// again as above.  A surface several faces share is replaced when its
// first face is reached.  Always 0.
int create_simplified_face_uv_edges(HEntity_definition* slots, int count, double tol);
