#pragma once
// Test-only measures of a facet surface against the exact geometry, by Open
// CASCADE's projections: how far the triangles stray from their surface,
// how far the points on the facets' border lie from the face's edge
// curves, and the volume and area that closed facets enclose.

#include <Geom_Surface.hxx>

#include <utility>
#include <vector>

#include "gco/model/gco_block.h"

struct ogl_fsurf;

namespace occt_checks {

// The largest distance from the surface in slot `surface` of the points
// of every triangle of `facets` (corners, edge midpoints and the points of
// a barycentric grid of `order` steps), each projected onto the surface
// (GeomAPI_ProjectPointOnSurf) near the triangle's (u, v); -1 when the
// surface has no Open CASCADE counterpart or a projection fails.
double facet_surface_deviation(GCO_block_struct* block, int surface, const ogl_fsurf& facets,
                               int order = 4);

// The same for triangles given as three point indices each into the
// points (x, y, z each), on an Open CASCADE surface; `occt_uv` (U, V per
// point, or empty: ShapeAnalysis_Surface's projection) serves where a
// projection finds nothing.
double triangle_surface_deviation(const Handle(Geom_Surface)& surface, const std::vector<double>& points,
                                  const std::vector<int>& triangles, const std::vector<double>& occt_uv,
                                  int order = 4);

// The points on the border of the triangles (their sides that one
// triangle alone has): the largest distance of each from the nearest of
// the edge curves of face `face` (GeomAPI_ProjectPointOnCurve); -1 when a
// curve has no counterpart.
double facet_border_deviation(GCO_block_struct* block, int face, const ogl_fsurf& facets);

// The triangles' sides that one triangle alone has, as pairs of point
// indices, the smaller first; points at the same place (within 1e-7) count
// as one, and a side between two of them is no side.
std::vector<std::pair<int, int>> facet_border_sides(const ogl_fsurf& facets);

// The facet tolerance as the user is promised it, for the facets of face
// `face`: the largest of the distances from the face's surface of every
// triangle's corners, side midpoints and centroid (with the grid points of
// facet_surface_deviation), and from the nearest of the face's edge curves
// of the midpoint of every side on the facets' border; -1 when a surface
// or curve has no counterpart or a projection fails.
double facet_tolerance_deviation(GCO_block_struct* block, int face, const ogl_fsurf& facets);

// The distance of the point from the curve entity `curve` (its nearest
// point or its nearer end); -1 when it has no counterpart.
double point_curve_distance(GCO_block_struct* block, int curve, const double point[3]);

// The volume that the triangles enclose (the divergence theorem, the
// triangles' corners in their own order) and their area.
double facet_volume(const ogl_fsurf& facets);
double facet_area(const ogl_fsurf& facets);

}  // namespace occt_checks
