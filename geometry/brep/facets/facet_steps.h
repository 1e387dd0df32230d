#pragma once
// The B-rep side of a solid's facetting that the facetting drivers call
// back: how finely each edge curve is divided, the facet grid of each
// face's surface, and the edge point strings with their ends at the
// solid's vertices.  Each gives 0, or -1 after its message.

#include "gco/model/gco_block.h"

struct face_fsurf;
struct ogl_edge;
struct ogl_fsurf;
struct ogl_vertex;

// Every edge's point count (segments + 1) at the edge tolerance when it is
// set and below ten times the facet tolerance, else at the facet
// tolerance (installed as the facet tolerance for the call): *largest the
// largest segment count (at least 1), *total their sum.  An edge whose
// curve gives no segment writes "Error in processing edge curve %s %d to
// tolerance %f\n".
int facet_edge_curve_tol(GCO_block_struct* block, int nedges, int* largest, int* total,
                         ogl_edge* edges);

// The u and v lists of face row `row` from its surface's segment
// distribution (psurface, tabulated cylinder, surface of revolution, ruled
// surface; other surfaces leave the lists as they are).  A face without
// facetting rows first has its surface fitted to it (mark_psurface_closed,
// trim_face_surface, extend_gco_surface_range).
int surface_facet_segments(GCO_block_struct* block, int row, face_fsurf* faces, double tol);

// Snaps the vertices of planar faces onto their planes, appends every
// vertex to the point pool (each vertex row then holds its pool index) and
// makes every edge's string: its points, its ends at the vertices and its
// (u, v) on both faces.
int map_edge_points_to_vertices(GCO_block_struct* block, int largest, int nedges, ogl_edge* edges,
                                int nvertices, ogl_vertex* vertices, ogl_fsurf* pool);
