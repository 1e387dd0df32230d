#pragma once
// The facets of a facet surface split into triangles in (u, v): the holes
// of a facet joined to its outer loop by bridges first, then the one
// polygon cut into triangles.

#include <vector>

struct ogl_fsurf;

// Replaces every facet of the record by its triangles (normal kept, one
// loop of three catids, no vertex normals).  0, or -1 when the failures
// reached the limit of 50 (the facets not yet split are dropped).
int triangulate_ogl_facets(ogl_fsurf* record);

// Merges the loops (`nloops` of them, as in a facet's loop list) into one
// polygon: `ids` and `uv` (u, v per id) hold the loops' catids one loop
// after the other on entry and the merged polygon on return, `count` its
// length.  Each hole is bridged from its vertex of smallest u to the
// nearest visible vertex of the polygon merged so far towards smaller u.
// 0.
int bridge_facet_holes(int nloops, const int* loops, std::vector<double>& uv, std::vector<int>& ids,
                       int* count);
