#pragma once
// Runs of model-space points inverted onto a surface one after the other,
// each from the (u, v) of the point before it, watching the surface normal
// so that the run keeps to one sheet of the surface; and the workers that
// turn such a run into something simpler: a straight iso-line in (u, v),
// a flattened run end at a collapsed side, the (u, v) step along a box side,
// a pcurve in a plane's frame, and the point where a run crosses an inner
// knot line of the surface.
//
// A run is count points of three doubles.  The surface data of a point is
// nine doubles: the surface point S, dS/du and dS/dv; its normal is
// Su x Sv (not normalised).  (u, v) pairs are two doubles each.  The
// surface's box is umin, vmin, umax, vmax.

#include "gco/model/gco_block.h"

struct PCURVE;
struct surface_break_lines;

// Inverts the run in the order point 1, point 0 (from point 1's (u, v)),
// then points 2, 3 ... each from a start extrapolated from the two points
// before it (kept at a box side it would pass; a step longer than a quarter
// of the box keeps the previous value, as across a seam).  A point whose
// distance jumps, or whose normal turns against the previous point's, is
// inverted again without a start value and keeps the nearer result.  0, or
// -1 after "Error in defining normal of only point of list\n" (a run of one
// point), "... of first point of list\n" (point 1), "... of 1st point of
// list\n" (point 0) or "... of point %d of list\n", each followed by
// "  at location %.9f %.9f %.9f\n", on the error channel; the points before
// the failing one stay filled.
int eval_normals_along_points(const double* points, int count, GCO_block_struct* block, int surface,
                              double tol, double* records, double* uv);

// The same march from a given start: uv[0], uv[1] hold the start (u, v) of
// the first point (clamped into the box), `reference` the normal that the
// first point's may not turn against.  The first point is inverted again
// without a start value when it lands far from its point, or more than 5 %
// of the box beyond a side it was not clamped to; every later point is
// treated as turned when it passes such a margin that the point before it
// had not.  0, or -1 after "Error in defining normal of start point of
// list\n", "... of second point of list\n" or "... of point %d of list\n"
// with the location line.
int eval_normals_from_start(const double* points, int count, GCO_block_struct* block, int surface,
                            double tol, const double reference[3], double* records, double* uv);

// For an open PSURFACE of form 'n' only: when the first two points lie more
// than 100 tol apart in some coordinate, the first point is found by the
// full search over the surface (tolerance 10 tol) and the rest marched from
// it; failing that the same from the last point (the run reversed and put
// back).  0 when the whole run was inverted; -1 for fewer than two points,
// another surface, a closed one, or when neither end gives a start.
int eval_normals_from_far_end(const double* points, int count, GCO_block_struct* block,
                              int psurface, double tol, double* records, double* uv);

// Inverts the point without a start value into scratch data; when that
// succeeds nearer than *squared_distance the record, the (u, v) and the
// squared distance are replaced and 0 is returned; otherwise -1, nothing
// changed.
int retry_inversion_if_nearer(const double point[3], GCO_block_struct* block, int surface, double tol,
                              double* squared_distance, double record[9], double uv[2]);

// A copy of the model-space pcurve cut to its trim range, in the frame of
// origin O and axes U, V: every pole becomes its frame coordinates less
// those of the curve's origin, and the origin the frame coordinates of the
// old origin (z 0); weights kept.  `ends` receives the first and last pole
// put back on the plane (O + u U + v V).  0, or -1 when the copy or the
// trim fails.
int pcurve_to_plane_frame(const double O[3], const double U[3], const double V[3],
                          PCURVE* pcurve, double ends[6], PCURVE** out);

// The straight line at the run's first v from its first to its last u,
// when the first and last v agree within 1e-5 and every v lies within 0.01
// of the first: the surface at each (u, v) with v replaced must lie within
// tol of the run's foot point or, failing that, of the edge curve `curve`.
// The last point is left out of the test when its u lies within 1e-4 of a
// collapsed u side.  0 with the new line, or -1.  The run is not changed.
int uv_run_to_v_iso_line(GCO_block_struct* block, int surface, int curve, const double* feet,
                         const double* uv, int count, double tol, PCURVE** out);
// The same with u and v exchanged (no collapsed-side rule).
int uv_run_to_u_iso_line(GCO_block_struct* block, int surface, int curve, const double* feet,
                         const double* uv, int count, double tol, PCURVE** out);

// The straight line with coordinate `which` (1 u, 2 v) fixed at `value`,
// when every inner point lies within 0.1 of it: each foot point farther than
// tol from the surface at its replaced (u, v) must lie within tol of the
// segment between that surface point and the previous one.  *deviation
// receives the largest such distance accepted (also on failure).  0 with
// the line from the first to the last replaced point, or -1.  The run is
// not changed.
int uv_run_to_iso_line_pcurve(GCO_block_struct* block, int surface, const double* feet,
                              const double* uv, int count, int which, double value, double tol,
                              PCURVE** out, double* deviation);
// The same without the deviation.
int uv_run_to_iso_line(GCO_block_struct* block, int surface, const double* feet, const double* uv,
                       int count, int which, double value, double tol, PCURVE** out);

// The (u, v) step of a curve derivative V at a point on a side of the box
// where the surface's derivatives are parallel: when u lies within 1e-5 of
// the u width of umin or umax and the step to the neighbouring (u, v) moves
// more than ten times as much in u as in v, ((V . eu) / |Su|, 0); else the
// same on a v side, (0, (V . ev) / |Sv|).  0, or -1 on neither side.
int seam_step(const double V[3], const double eu[3], const double ev[3], const double uv[2],
              const double neighbour[2], double su, double sv, const double box[4],
              double step[2]);

// At the first (end 0) or last (end 1) end of a run of more than nine
// points: when coordinate `which` (1 v, 2 u) of points 2, 3 and 4 (counted
// from that end) lies within 0.001 of their mean, the four end points take
// the mean and their derivative in that coordinate 0.  0, or -1.
int flatten_uv_run_end(double* uv, double* derivatives, int count, int which, int end);

// Where the curve crosses an inner u break line (else an inner v break
// line) of the surface strictly between the (u, v) segment's ends
// (segment: start u, start v, end u, end v; params: the curve parameters
// there): from the linear estimate, up to ten steps of curve evaluation,
// inversion (1e-6, from the current (u, v), no wrap) and a Newton step on
// the curve parameter (a secant step towards the far end when the Newton
// step leaves the interval).  1 with the parameter and (u, v) when the point
// lies within 5e-8 of the direction's range from the line (ten times that
// after the ten steps), 0 when not or when no line lies between, -1 when an
// evaluation or inversion fails.
int find_knot_line_crossing(GCO_block_struct* block, int surface, int curve, const double segment[4],
                            const double params[2], const surface_break_lines* lines,
                            double* param, double uv[2]);
