#pragma once
// Cutting one edge use of a face on a closed surface at a list of
// parameters of its (u, v) curve, where it crosses the seam, middle or high
// line of one direction: the use's curve, the edge with its 3D curve and
// the other use of the edge (in the face across, or in this face for a seam
// edge) are cut at a new vertex, each cut point first snapped onto its line
// so that the pieces end on it exactly.

#include <vector>

#include "gco/model/gco_block.h"

// Cuts use *use of domain `domain` of the face at the ascending parameters
// of its (u, v) curve, from the last down.  lines: umin, vmin, umid, vmid,
// umax, vmax; direction 1 cuts at u lines, 2 at v lines; w the tolerance of
// the direction.  Each cut of a real edge takes the slots *next_free (the
// new edge), + 1 (the new vertex) and + 2 (the second piece of the 3D
// curve), and *next_free grows by 3; a use without edge is cut in its
// (u, v) curve alone.  A cut that falls on an end of the edge makes no new
// topology: the curve's end and its neighbour's touching end are moved
// onto the line instead, and *pieces drops by one.  *use follows the use's
// first piece when a cut of the partner use earlier in this face moves it.
// 0, or -1 after its line on the error channel (the cuts made before it
// stay).
int split_seam_face_edge(GCO_block_struct* block, int face, int* next_free, const double lines[6], int* pieces,
                         const std::vector<double>& params, int domain, int* use, int direction, double w);
