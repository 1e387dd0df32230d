#pragma once
// The facets of one face on its parameter grid: boundary polyline, grid
// with margins, boundary and grid crossings, tracing, clean-up of the
// facet loops, triangles, surface points and normals, and boundary points
// moved onto the edge curves; and the moves of facets from a temporary
// facet surface into the caller's.

#include "gco/model/gco_block.h"

struct face_fsurf;
struct grid_crossings;
struct ogl_edge;
struct ogl_fsurf;

// The facetting diagnostics of a face's grid: its u and v values (12 on
// the first line, 11 on each further one) and its crossings with the
// boundary.
void log_grid_crossings(const double* uvals, int nu, const double* vvals, int nv, const grid_crossings& crossings);

// Facets face `face_id` (its record `face`, whose u and v lists are made
// here when it has none and freed again afterwards; its grid ends are
// widened to the boundary) into `out`, which it initialises.  The edge
// rows are `edges` (`nedges` of them).  0 when done, -2 when the tracing
// failed and `out` holds the facets traced before, -1 on failure.
int facet_face_fsurf(GCO_block_struct* block, face_fsurf* face, int face_id, const ogl_edge* edges,
                     int nedges, ogl_fsurf* out);

// Moves the facets of `source` (their loops and vertex normals change
// owner) and copies its points to the end of `destination`.  A source
// without facets appends nothing.  0, or -1 when the destination cannot
// grow (it is left as it was).
int append_ogl_fsurf(ogl_fsurf* source, ogl_fsurf* destination);
// Adds p to the point capacity and f to the facet capacity and grows the
// arrays that change.  0, or -1 after "Memory allocation error - cannot
// allocate additional memory" " for ogl facetted surface points update\n"
// (the arrays held so far and their capacities stay).
int grow_ogl_points(ogl_fsurf* record, int p, int f);

// Frees each polygon's loop list, the point array and the polygon array of
// a points buffer and clears both pointers and both counts.
void free_polygon_buffer(ogl_fsurf* buffer);
// Frees the points buffer when it holds arrays and, when the lists were
// made for this face, its u and v lists (cleared).  Gives `result` back.
int free_face_facet_work(int result, bool lists_made, face_fsurf* face, ogl_fsurf* buffer);
