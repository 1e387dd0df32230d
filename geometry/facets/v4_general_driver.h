#pragma once
// The grid treatment of a face sent to CATIA V4 as facets: the face that
// no patch treatment takes (several loops, five edges or more, a patch
// whose edges do not pair) is sampled on its parameter grid; a plane grid
// of one cell with a plane boundary becomes one facet, any other face gets
// an inner boundary a little inside every loop, a strip of facets between
// each loop and its inner loop, and the grid cells inside the inner
// boundary traced into facets (a plane cell whole, a curved one by its two
// triangles).  The boundary points are the edge points
// the neighbouring faces share; the inner points, the grid nodes inside
// and the crossings of the inner boundary with the grid are new points of
// the facet set.

#include <vector>

#include "gco/model/gco_block.h"
#include "geometry/facets/v4_face_facets.h"

struct face_boundary;
struct facet_grid;
struct grid_crossings;

// Face row `face` of `faces` by its grid into the facet set.  A face
// without a grid gets one for this call at the solid facetting tolerance.
// 0, or -1 after the message of the step that failed.
int facet_general_face(GCO_block_struct* block, const face_fsurf* faces, int face, const ogl_edge* edges,
                       int nedges, v4_facet_set* set);

// One facet of all the loops of `boundary` (its catids the facet set's
// point indices) with the normal of the first triangle of the grid's first
// cell, when every boundary point lies within 1e-5 of the plane through the
// first one.  A negative `direction` turns the normal and every loop (each
// keeping its first point).  0, or -1 when the boundary leaves the plane
// (nothing added) or the facet cannot be made.
int add_single_plane_facet(const facet_grid& grid, const face_boundary& boundary, int direction,
                           v4_facet_set* set);

// The strip between every boundary loop and its inner loop: per boundary
// point B1 and its successor B2 in the loop, with their inner points I1 and
// I2 and the crossings X1 .. Xk on the inner segment I1-I2, the
// quadrilateral B1 B2 I2 I1 when there are none, else B1 B2 X1 I1, the
// triangle B2 I2 Xk and the triangles B2 Xj+1 Xj.  All are point indices of
// the set, `crossings` one list per boundary point in order along its inner
// segment; markers as the boundary's.  Two boundary points that are one
// point of the set (a pole) give a triangle in place of the
// quadrilateral.  0, or -1 when the facets cannot be added.
int fill_boundary_strip(const std::vector<int>& markers, const std::vector<int>& boundary_points,
                        const std::vector<int>& inner_points, const std::vector<std::vector<int>>& crossings,
                        int direction, v4_facet_set* set);

// The facet set's indices of what the grid's numbering made for the inner
// boundary: per inner point its point, per inner segment its crossings in
// order along it; `base` is the set index of catid 0.
void inner_strip_points(const grid_crossings& crossings, const facet_grid& grid, int npoints, int base,
                        std::vector<int>& inner_points, std::vector<std::vector<int>>& segment_crossings);

// The grid cells inside the inner boundary `inner` traced into facets of
// the set (catid c is point base + c; `uv` the (u, v) of every catid),
// `direction` the sign of every facet.  With `plane_cells` (every cell
// plane, the crossings made without diagonals) each cell is traced as one
// quadrilateral, else as its two triangles.  0, or -1 when a cell cannot
// be traced or a facet not added.
int fill_grid_cells(const face_fsurf* face, int direction, const face_boundary& inner,
                    grid_crossings& crossings, const facet_grid& grid, const double* uv, int base,
                    v4_facet_set* set, bool plane_cells = false);

// Appends a facet of the loops (point indices of the set), in their order,
// with the unit normal `normal`: consecutive repeats of a point are taken
// out; a loop left with fewer than three points is dropped, and with it the
// facet when it is the first.  0, or -1 when memory runs out.
int add_loops_facet(const std::vector<std::vector<int>>& loops, const double normal[3], v4_facet_set* set);
