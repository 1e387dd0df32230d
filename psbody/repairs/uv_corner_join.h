#pragma once
// The (u, v) edge curves of a face joined at the corners of its loops:
// after the curves were made one by one, the end of each curve and the
// start of the next are moved onto one common point, so that iso lines stay
// iso lines, points on the range boundary stay there, corners stay sharp
// and the v seam of a closed surface is kept.

#include "gco/model/gco_block.h"

// Joins the curves of every loop of the face in slot `face` (vertex loops
// are skipped) at each corner, the loop's last curve before its first.
// Always 0.
int join_face_uv_curves_at_corners(GCO_block_struct* block, int face);

// The angle in radians between the tangents of the curves of two edges at
// the vertex (its point projected onto each curve, tolerance 0.001 in model
// units).  0 with *angle, or -1 when a projection or evaluation fails.
int vertex_edge_angle(GCO_block_struct* block, int vertex, int first_edge, int second_edge, double* angle);
