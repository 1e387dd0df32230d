#pragma once
// The parameter grid of a face: its values, its nodes and cells on the
// surface, the classification of the nodes against the face boundary, the
// numbering of every point of the face's facet set (grid nodes, crossings,
// boundary points: their catids, counted from 0 per face), the face that
// lies inside one grid triangle, the growth of the point and facet arrays
// and the extents of the facetted surface.
//
// Each cell is cut by its diagonal from the lower-left to the upper-right
// node into a lower triangle (facet number 2 (i nv + j)) and an upper one
// (2 (i nv + j) + 1).

#include <vector>

#include "gco/model/gco_block.h"

struct face_boundary;
struct face_fsurf;
struct grid_crossings;
struct ogl_fsurf;

struct grid_node {
  double u, v;
  double p[3];
};

struct grid_cell {
  double u, du, v, dv;
  double p00[3];
  double e10[3];    // P10 - P00
  double e21[3];    // P11 - P10
  double nlow[3];   // unit normal of the lower triangle
  double e23[3];    // P11 - P01
  double e30[3];    // P01 - P00
  double nup[3];    // unit normal of the upper triangle
};

struct facet_grid {
  int nu = 0, nv = 0;
  std::vector<grid_node> nodes;   // node index i nv + j
  std::vector<grid_cell> cells;   // cell index i (nv - 1) + j
  std::vector<int> node_table;    // per node: status (-2 out, -1 in, k on record k), catid
  std::vector<int> assignment;    // per boundary point its catid, then its facet value, then the loop class
};

// The u and v lists of face row `row`: a plane's one cell around its
// curves with a margin of 1 per cent, other surfaces by their segment
// distribution.  0 or -1.
int face_facet_grid_values(GCO_block_struct* block, int row, face_fsurf* faces, double tol);
// Clears the counts, sets the point capacity and a growth step of a quarter
// of it and allocates the point and (u, v) arrays.  0 or -1.
int init_ogl_fsurf_points(ogl_fsurf* record, int capacity);
// The nodes and cells of the face's grid on its surface.  With `pole_code`
// the nodes of collapsed iso lines are nudged off their poles before the
// cells are made (nudge_grid_poles) and the pole code is handed back.
// 0 or -1.
int eval_facet_grid(GCO_block_struct* block, const face_fsurf* face, facet_grid& grid,
                    int* pole_code = nullptr);
// Node statuses from the crossings on each node's constant-u line.  0, or
// -1 after an inconsistency message.
int classify_grid_nodes(const face_fsurf* face, const face_boundary& boundary, const double* snapped_uv,
                        grid_crossings& crossings, facet_grid& grid);
// Catids of the nodes inside the face or on its boundary.  0 or -1.
int number_grid_nodes(grid_crossings& crossings, ogl_fsurf* buffer, ogl_fsurf* fsurf, facet_grid& grid);
// Catids and points of the crossings on grid lines.  0 or -1.
int create_intersection_points(grid_crossings& crossings, ogl_fsurf* buffer, ogl_fsurf* fsurf,
                               facet_grid& grid);
// Catids, points and facet values of the boundary points.  0 or -1.
int create_boundary_points(const grid_crossings& crossings, const double* snapped_uv, int n,
                           ogl_fsurf* buffer, ogl_fsurf* fsurf, facet_grid& grid);
// The loop class at the end of the assignment table: 1 when the outer loop
// lies inside one grid triangle (with `whole_cells` one grid cell), 2 when
// an inner loop does, else 0.
void classify_boundary_loops(const grid_crossings& crossings, const std::vector<int>& markers, int n,
                             facet_grid& grid, bool whole_cells = false);
// One facet of all the boundary loops, for a face inside one triangle.
// `sense` turns it.  0 or -1.
int create_single_face_facet(const std::vector<int>& markers, int n, int sense, const facet_grid& grid,
                             ogl_fsurf* buffer);
// Room for `count` more points in the buffer and the record.  0 or -1.
int grow_point_buffer(ogl_fsurf* buffer, ogl_fsurf* fsurf, int count);
// Room for `count` more facets in the buffer.  0 or -1.
int grow_facet_arrays(ogl_fsurf* buffer, int count);
// The box of the record's points.
void ogl_fsurf_extents(ogl_fsurf* fsurf);

// The facet number of the triangle of the grid holding (u, v), with its
// fractions r and o in the cell.
int grid_triangle_at(const face_fsurf* face, double u, double v, double* r, double* o);
