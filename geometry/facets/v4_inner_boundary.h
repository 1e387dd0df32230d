#pragma once
// The inner boundary of a face sent to CATIA V4 as facets over its
// parameter grid: boundary points moved off the grid's pole lines, a loop
// of inner points a small model distance inside every boundary loop (with
// the snapping steps it leaves), and the inner points snapped onto the grid
// lines with their crossing records.
//
// A boundary is given as the facetting's boundary polyline has it: n (u, v)
// points of all loops in loop order, a marker per point (-1 at the first
// point of every loop but the first, else 1) and the key list, one entry
// per edge in loop order: the position of its first point, negated for the
// first edge of every loop.  Loops close implicitly.

#include <vector>

#include "gco/model/gco_block.h"

struct face_fsurf;
struct grid_crossings;

// The inner points of a boundary, one per boundary point: each is its
// boundary point plus `shrink` times its full offset.
struct inner_boundary {
  std::vector<double> uv;      // inner u, v per point
  std::vector<double> offset;  // the full offset in u, v per point
  std::vector<double> shrink;  // the fraction of the offset kept, 1 at the start
};

// The (u, v) box of n points: u low, v low, u high, v high.
void boundary_uv_box(const double* uv, int n, double box[4]);

// For each pole line of `pole_code` (see nudge_grid_poles) on the face's
// grid, every boundary point within 1e-4 of the line moves half-way from it
// towards the nearer of its two loop neighbours, its other parameter to the
// neighbours' mean; a loop that then crosses itself is untangled.
void move_boundary_off_poles(const face_fsurf* face, int pole_code, double* uv, int n, const int* markers);
// Point `point` of the loop of points start .. end - 1 has moved off the
// pole line where its parameter `axis` (0 u, 1 v) is `line`; `before` is
// its (u, v) before the move.  While the loop crosses itself the point is
// put back nearer its old place (95, then 99 per cent of the way), then its
// other parameter is tried at the neighbours' mean plus or minus 0.1, 0.2 ..
// 0.4 of their spread.  0 when the loop no longer crosses itself, -1 when
// it still does after the last trial (the point stays there).
int untangle_moved_boundary_point(double* uv, int start, int end, int point, int axis, double line,
                                  const double before[2]);

// The inner boundary of a face on surface slot `surface`: the speeds at the
// key points (boundary_uv_speeds), then offset_boundary_loops.  *du and *dv
// come in as the grid's snapping steps and leave adjusted.  0, or -1 after
// the message of the step that failed.
int offset_face_boundary(GCO_block_struct* block, int surface, const double* uv, int n, const int* markers,
                         const int* keys, int nkeys, double* du, double* dv, inner_boundary& inner);
// The inner boundary from the speeds at the key points (u speed, v speed per
// key, in key order) and their least and largest values (u least, v least,
// u largest, v largest): the offset distance 10 times the least model length
// of a step, the steps lowered where the distance is less than 4 largest
// steps, the mitred inner points with the speeds interpolated between the
// key points, each loop repaired (fix_offset_loop), the loops kept apart
// (fix_offset_loop_pairs), the steps scaled by twice the least shrink factor
// below 0.99 and lowered at close consecutive inner points.  0, or -1.
int offset_boundary_loops(const double* uv, int n, const int* markers, const int* keys, int nkeys,
                          const double* key_speeds, const double limits[4], double* du, double* dv,
                          inner_boundary& inner);

// The repair of the inner points of the loop start .. end - 1: a boundary
// loop that crosses itself fails with "  Error = outer boundary self
// intersection"; then the rays shortened at the boundary, crossing offsets
// shortened and the inner loop untangled.  0 or -1.
int fix_offset_loop(const double* uv, int start, int end, inner_boundary& inner);
// Each offset ray that meets a boundary segment of its loop at a parameter
// l in (1e-4, 2.5] limits the shrink factors of its point and of both ends
// of the segment to l / 3; every inner point is then set from its factor.
void shorten_offset_rays_at_boundary(const double* uv, int start, int end, inner_boundary& inner);
// Two neighbouring offsets that cross: one meeting the other at a parameter
// s in (0, 1.05) shrinks to 0.75 s of its length.
void shorten_crossing_offsets(const double* uv, int start, int end, inner_boundary& inner);
// Up to 25 passes pulling inner points back to a quarter of their offsets
// around a crossing of the inner loop.  0 when it no longer crosses itself,
// -1 after "  Failure to create inner boundary which does not
// self-intersect".
int untangle_offset_loop(const double* uv, int start, int end, inner_boundary& inner);

// Every pair of loops in both orders: pull_back_crossing_offsets, then
// shorten_offset_rays_at_other_boundary and
// shorten_offset_rays_at_other_offsets.
void fix_offset_loop_pairs(const double* uv, int n, const int* markers, inner_boundary& inner);
// Loop a (points a0 .. a1 - 1) against loop b (b0 .. b1 - 1): up to 15
// passes while a boundary segment of a crosses an inner segment of b, both
// ends of that inner segment pulled back to a quarter of their offsets.
void pull_back_crossing_offsets(const double* uv, int a0, int a1, int b0, int b1, inner_boundary& inner);
// The offsets of a whose ray meets a boundary segment of b before three
// offset lengths are cut to a third of that distance.
void shorten_offset_rays_at_other_boundary(const double* uv, int a0, int a1, int b0, int b1,
                                           inner_boundary& inner);
// The offsets of a whose ray meets an inner segment of b before two offset
// lengths are cut to half that distance.
void shorten_offset_rays_at_other_offsets(const double* uv, int a0, int a1, int b0, int b1,
                                          inner_boundary& inner);

// The steps *du and *dv at the inner points (n (u, v) pairs in list order):
// for every two consecutive points closer than *du in u and than *dv in v,
// the step of the larger difference becomes 0.4 times it (the v step when
// they are equal).
void limit_steps_at_close_points(const double* uv, int n, double* du, double* dv);

// Snaps the n (u, v) points `uv` (loops by markers) in place onto the face's
// grid lines within du in u and dv in v, onto a cell diagonal within dv
// when `planar` is 0 and neither snapped, and writes a crossing record for
// every point so placed (out's records, nsnapped and snapped_record; the
// rest of `out` is cleared).  0.
int snap_boundary_to_grid(const face_fsurf* face, double* uv, int n, const int* markers, double du, double dv,
                          int planar, grid_crossings& out);
