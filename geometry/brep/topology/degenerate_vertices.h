#pragma once
// Vertices at the poles of degenerate surfaces (sides of a parameter box
// that collapse to one point): where several faces meet at a pole their
// vertices and the collapsed control points of their surfaces are made to
// coincide, the edge curves leaving such a vertex are re-trimmed to it, and
// edges shrunk to nothing at the pole are removed.
#include "gco/model/gco_block.h"

// The poles of one face's surface found by a pass: 0, 1 or 2 points, and
// its side code vdegen + 4 x udegen (codes 0 none, 1 low side, 2 high, 3
// both).
struct Face_poles {
  int count = 0;
  double point[2][3] = {};
  int code = 0;
};

// One pass over the BREPSOL or OPENSOL `solid`, repeated while it removes
// short edges: every vertex that lies within `tol` of poles of the faces
// whose loops start there moves onto them (onto their mean, with the pole
// rows of PSURFACE patches moved there too), the curves of its edges are
// re-trimmed to it, and edges at the pole shorter than 2.5 x `tol` are
// removed.  `count` is the caller's entity count, handed on unchanged.  0
// on success; -1 at once on a vertex-topology error ("Error in vertex
// topology check for degenerate surfaces\n", or "... surface\n" for a vertex
// loop, straight on the progress file) or when a curve's range cannot be
// had; otherwise -1 for each failed re-trim plus the results of the short
// edge removals and of the repeated pass.  A vertex that cannot be placed
// writes "Error in processing degenerate surface data\n" on the progress
// file and marks the run as failed; the pass goes on.
int process_degenerate_surfaces(GCO_block_struct* block, int solid, int* count, double tol);

// Marks the topology of one shell (its faces) in the work array of `size`
// entries: every entry -10, then -1 for each edge the faces use and -2 for
// each vertex (the edges' ends and the vertices of vertex loops); ids at or
// beyond `size` are passed over.  The numbers of edges and vertices marked
// go through the out counts.  Returns 0.
int mark_shell_topology(GCO_block_struct* block, int size, const int* faces, int nfaces, int* work, int* nedges,
                        int* nvertices);

// Places the vertex on its `nhits` pole hits (per hit the face's index in
// `poles` and the pole's index, 0 or 1): one hit moves it onto that pole;
// several onto their mean, and the collapsed side of each hit's PSURFACE
// patch (the faces' ids in `face_ids`) is moved onto that mean too, up to
// the first hit on a face that is not a PSURFACE or names its second pole
// without a code 3.  0; -1 when a single hit names pole 1 of a face without
// a code 3.
int place_degenerate_vertex(GCO_block_struct* block, int vertex, int nhits, const int* hit_faces,
                            const int* hit_poles, const Face_poles* poles, const int* face_ids);
