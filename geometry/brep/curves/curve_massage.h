#pragma once
// Curves pulled back onto the surfaces they must lie on: a point moved onto
// the intersection of two surfaces, the midpoint of two surface points
// that nearly meet, and the control points of a B-spline curve moved until
// the curve lies on one surface (or on the intersection of two) within a
// tolerance, with knots inserted where it cannot follow.  The edge repairs
// call them when an edge's curve has drifted from its faces.
//
// Surfaces are gco ids of the block; (u, v) pairs are kept between calls as
// start values.  The tolerance t is in model units; the projections below
// are made at 0.01 t.  With DEBUG_FIX_SOLID or VX_DEBUG_FIX_SOLID in the
// environment a failure writes its line on the debug channel.

#include "gco/model/gco_block.h"

struct PCURVE;

// Moves `point` onto the intersection curve of surfaces a and b: its foot
// on a, that foot's foot on b, and a step along a across the intersection
// line by the gap along b's normal over the sine of the surfaces' angle
// (damped, shortened after a diverging step), at most 55 times.  With
// parallel normals the point becomes the midpoint of the two feet when
// they are closer than t.  `normal_a` and `normal_b` receive the unit
// normals of the last evaluation; with `use_start` 1 the first
// projections start from uv_a and uv_b.  0 when the point lies on both;
// -1 otherwise (after 55 steps the best state found, when its gap is below
// 10000, is put back).
int massage_point_to_intersection(GCO_block_struct* block, int a, int b, double t, double point[3],
                                  double normal_a[3], double normal_b[3], double uv_a[2],
                                  double uv_b[2], int use_start);

// The midpoint of a at uv_a and b at uv_b when those are at most t apart.
// 0, or -1.
int surface_pair_midpoint(GCO_block_struct* block, int a, int b, const double uv_a[2],
                          const double uv_b[2], double t, double point[3]);

// Moves the poles (absolute, three doubles each; weights used when
// `rational` is 1) of the B-spline of `count` poles of `degree` on its
// stored knots until the curve lies on surface a (b < 0) or on the
// intersection of a and b within t: poles on the curve (at knots of full
// multiplicity) go onto the target at once, the others are corrected over
// up to 100 passes from the curve's error at their largest basis
// function; where the curve still strays between two poles by more than t,
// knots are inserted in that span (and one in each of its neighbours) and
// the refined curve is massaged again (`depth` + 1; at most four times, up
// to eight when few knots are asked for).  0 when the curve lies on the
// target and its poles (relative to the record's origin, with their
// weights; more poles and knots when it was refined) are written into
// `record`; -1 otherwise (nothing written when a target cannot be found or
// refining is refused).
int massage_points_fit(GCO_block_struct* block, int a, int b, PCURVE* record, double t, int count,
                       int degree, const double* knots, const double* poles, const double* weights,
                       int rational, int depth);

// The unit normal of `surface` at a foot: the normalised cross product of
// the derivatives of its evaluation (nine doubles: point, d/du, d/dv) at
// tolerance t, or the surface's own normal at uv where they are degenerate.
// False when neither can be formed.
bool surface_foot_normal(GCO_block_struct* block, int surface, const double eval[9], const double uv[2], double t,
                         double normal[3]);
