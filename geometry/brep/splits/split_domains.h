#pragma once
// The new entities of the parts of a face split along an iso line of its
// surface (type 1: u = x, type 2: v = x): each part's surface, cut to its
// side of the line, and the boundary uses along the line, whose edges the
// two parts share with opposite senses.  New slots are taken at *next_free
// (the block's num_ents when the caller passes it), which advances past
// them; a failed step frees the slots it took and leaves *next_free as it
// was.

#include <vector>

#include "gco/model/gco_block.h"

struct FACE;

// The part's surface in a new slot: a psurface cut to the part's box
// (copy_partial_psurface), a tabulated cylinder or surface of revolution
// copied whole, then restricted to the part's range in the split direction
// (which then starts at 0) and, for a psurface, marked open in it.  corner
// receives the (u, v) lower corner of the part's box in the face's
// parameters.  0, or -1 for another surface type or after
// "Error in trimming of split surface\n".
int trim_split_surface(GCO_block_struct* block, unsigned part, int type, double x, int* next_free,
                       int surface_id, int* new_surface, double corner[2]);

// The EDGE along the split line from line parameter p0 to p1 in two new
// slots: the iso curve of the surface at x, cut to the stretch and running
// from p0 to p1, and the edge on it (faces and vertices given) appended to
// both vertices' edge lists.  0, or -1 after "Error in generation of
// surface edge curve\n" or "Error in trim of surface edge curve\n".
int create_split_boundary_edge(GCO_block_struct* block, double p0, double p1, double x, int type,
                               int surface_id, int* edge_id, int* next_free, int nface, const int vertices[2],
                               const int faces[2]);

// Fills use *use of the new face with the stretch of the line from p0 to p1
// (vertex v0 to v1): a straight (u, v) curve and the edge the neighbouring
// part made for the same stretch run the other way (taken with direction
// -1 and given this face as its second face), else a new edge (direction
// 1) entered in the boundary list (five ints an edge: start vertex, end
// vertex, sense 1 towards growing line parameter or -1, edge id, 1; the
// sense becomes 0 once the edge is shared).  *use advances.  0 or -1.
int add_split_boundary_use(double p0, double p1, int v0, int v1, double x, int type, FACE* face, int* use,
                           int face_id, int surface_id, GCO_block_struct* block, int* next_free,
                           std::vector<int>& boundary);
