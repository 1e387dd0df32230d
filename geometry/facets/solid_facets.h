#pragma once
// The facets of a facetted solid (FCETSOL) cut into triangles in place, and
// a facetted solid appended to a facet surface of the facet section.

#include <vector>

struct FCETSOL;
struct ogl_fsurf;

// Replaces the facets of the solid by triangles: each facet is projected
// into its own plane, its holes are bridged into the outer loop and the
// polygon is cut into triangles (triangulate_polygon), each with the source
// facet's normal and colour, one loop of three point indices.  A facet of
// P points in L loops makes at most P + 2L - 4 triangles; a facet that
// cannot be projected (all its points together) is dropped.  A record
// whose facets are all triangles already is left as it is.  0; -1 when an
// array cannot be made (the record unchanged) or a polygon cannot be cut
// (the run's error flag set, the other facets tried, the old facets kept).
// The points are not changed.
int triangulate_facets(FCETSOL* solid);

// The facet's points in its plane: x along d, y along n x d, both over
// |d|^2, from its first point (for a triangle d runs to its second point,
// or its third when the second repeats the first; otherwise to the point
// half-way round the outer loop, or the first one that differs from
// both).  `out` receives one (x, y) per loop entry, in loop-list order,
// and *count their number.  0, or -1 when no direction of length can be
// found.
int project_facet_2d(const FCETSOL* solid, int facet, std::vector<double>& out, int* count);

// Joins the facet's holes to its outer polygon: each hole, in ascending
// order of its leftmost x, by a bridge from its leftmost point to the
// polygon point it sees first along -x.  `xy` holds the projected points
// (project_facet_2d) on entry and the merged polygon on return, `ids` the
// merged polygon's point indices, *count its length.  0.
int merge_facet_holes(const FCETSOL* solid, int facet, std::vector<double>& xy,
                      std::vector<int>& ids, int* count);

// Appends the facetted solid (triangulated in place first) to the facet
// surface: its points after the destination's (u, v 0), a facet per
// triangle with the source facet's normal, one loop, owner 0 and no vertex
// normals.  0; -1 when the triangulation fails or the destination cannot
// grow.
int fsol_to_ogl_fsurf(FCETSOL* solid, ogl_fsurf* destination);

// Frees the facet surface's arrays (points, (u, v), every facet's loops and
// vertex normals, the facets) and clears it, so that a record given up
// after a failure is written as an empty one.
void free_solid_ogl_data(ogl_fsurf* record);
