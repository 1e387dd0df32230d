#pragma once
// Faces on psurfaces with interior knots of full multiplicity (a distinct
// interior knot that occurs as often as the degree, where the surface is
// only position-continuous) prepared for the kernel: the face's (u, v)
// curves rebuilt and joined at their corners, the face split at its vertex
// loops, at such knot lines and at the seam of a closed direction, and the
// surface trimmed to the face where the face does not need all of it.
// Direction 1 is u, 2 is v; boxes are (umin, vmin, umax, vmax).  New faces,
// edges and vertices are appended to the block, which grows as needed.

#include <vector>

#include "gco/model/gco_block.h"

// The whole preparation of the face in slot `face`: 0 (also when its
// surface has no such knot), -1 for a surface that is no psurface, or the
// failure of a step.  The faces made are appended to new_faces; *changed
// becomes 1 when the surface was trimmed without a split.
int split_psurface_face(GCO_block_struct* block, int face, int* changed, std::vector<int>& new_faces);

// A face on a psurface closed in u or v: the surface trimmed to the face in
// each closed direction that the face covers less than 99 % of (*changed
// becomes 1), else the face split at the interior knot of the largest
// multiplicity (or the middle of a knot span).  0 or -1.
int split_closed_psurface_face(GCO_block_struct* block, int face, int* changed, std::vector<int>& new_faces);

// The face split at every interior knot of full multiplicity in the
// direction, after its surface was trimmed to the knot lines next to the
// face: 0, 1 (trimmed only), or the negative result of a split.
int split_face_at_full_knots(GCO_block_struct* block, int face, int direction, std::vector<int>& new_faces);

// The closed surface of the face trimmed in the direction to the knots just
// outside the face's box (or to the box with a margin of 0.1 % of its
// width); the closure flag of the direction cleared.  -1 when nothing could
// be trimmed or the trim failed, 1 when the range was then widened to the
// face, else 0.
int trim_closed_psurface_to_face(GCO_block_struct* block, int face, int direction, const double box[4]);

// The surface of the face trimmed in the direction to the knot lines of
// full multiplicity nearest the face's box on either side, then widened
// to the face in both directions.  1 when it was trimmed or widened, 0
// when not (or the box cannot be had), -1 for no psurface or a failed
// trim.
int trim_psurface_at_full_knots(GCO_block_struct* block, int face, int direction);

// The range of the face's psurface in the direction widened by 5e-5 of the
// box's width at an end that the box reaches (within 1e-8 of the range in
// u, 2e-7 in v).  1 when the range was set, 0 when nothing was needed, -1
// on failure or for no psurface.
int extend_psurface_to_face(GCO_block_struct* block, int face, int direction, const double box[4]);
