#pragma once
// Pieces of the grid treatment of a face sent to CATIA V4 as facets: the
// grid's collapsed iso lines nudged off their poles, the test for a grid
// of plane cells, and the snapping steps kept below the spacing of the
// points snapped to the grid lines.

#include "gco/model/gco_block.h"

struct facet_grid;

// Pole code of a grid: 0 none; +1 the first u row collapsed, +2 the last
// (1, 2 or 3); 4 the first v column collapsed, 5 the last, 6 both.
//
// A line is collapsed when its first two nodes lie closer than 1e-5.  The
// nodes of a collapsed u row move a tenth of the way towards the next row
// in; on a surface that is no surface of revolution the v columns are
// then looked at alike (a collapsed column sets the code to 4, 5 or 6).
// Only the points move; the nodes keep their u and v.
void nudge_grid_poles(facet_grid& grid, bool revolution, int* code);

// 1 when every cell of the evaluated grid is plane (its normal from P00,
// P10, P11 at least 1e-6 and P01 within 9e-6 of that plane), else 0.
int grid_cells_planar(const facet_grid& grid);

// Lowers the snapping steps *du and *dv so that no two distinct points of
// `uv` (`count` (u, v) pairs) lie within twice the steps of each other in
// both u and v: for such a pair the step of the larger difference becomes
// 0.4 times it.
void limit_snap_tolerances(const double* uv, int count, double* du, double* dv);

// The inner point of boundary point b (previous point a, next point c) at
// model distance m, with su and sv the model lengths per unit of u and of
// v there: the mitred offset to the left of the boundary's direction in
// the plane (u su, v sv), so that both sides of a corner lie m away.  0,
// or -1 when the boundary turns back on itself at b or a side has no
// length (out untouched).
int offset_boundary_point(const double a[2], const double b[2], const double c[2], double su, double sv,
                          double m, double out[2]);

// The u and v speeds of surface `surface` (model length per unit of u and
// of v) at (u, v) inside the boundary's box (u low, v low, u high, v high),
// by steps of 1 per cent of the box (at most 20 per cent, at least 0.001
// where that fits), turned back at the box's upper sides.  When a step
// moves less than 1e-5 the base point moves by both steps and a second
// try runs; a speed that stays small is taken when its step moved more
// than 1e-11 both times, alike in both tries (ratio between 0.4 and 2.5),
// and the other step moved more than 1e-5.  0, or -1 (an evaluation that
// fails writes "  Error in calculating points on surface %s %d").
int uv_speed_at_point(GCO_block_struct* block, int surface, double u, double v, const double box[4],
                      double* su, double* sv);
// The speeds at `count` (u, v) points into `speeds` (u speed, v speed per
// point), with their least and largest values (u least, v least, u largest,
// v largest).  0, or -1 after "Failure to calculate u to v ratio for
// surface %d at %f, %f" for the first point that fails.
int boundary_uv_speeds(GCO_block_struct* block, int surface, const double* uv, int count,
                       const double box[4], double* speeds, double limits[4]);
