#pragma once
// Curves mapped into the (u, v) frame of a plane, the straight pcurve
// through a run of (u, v) points with the line test it stands on, the
// correction of run ends that touch the parameter box, and the release of
// a surface break-lines record's arrays.
//
// A plane frame is an origin O and two axis vectors U and V: the frame
// coordinates of a model point X are ((X - O) . U, (X - O) . V).  A (u, v)
// run is count pairs of doubles.  A box is umin, vmin, umax, vmax; a side
// kind is 0 none, 1 the low side, 2 the high side, 3 both.

struct PCURVE;
struct STRING;

// The break lines of a surface that the edge-curve fits respect: closure
// flags and box of the closure query, per direction the number of
// intervals between break lines (0 when there are none) and nu + 1 (nv + 1)
// break values, and the knot tolerances.  A value array is owned by the
// record only when its interval count exceeds 1.
struct surface_break_lines {
  int uclosed, vclosed;
  double box[4];
  int nu, nv;
  double* u_values;
  double* v_values;
  double u_tolerance, v_tolerance;
};

// Degree 1 through the frame coordinates of the points of the string's
// first section ((u, v, 0) with weight 1), knots 0, 1, ... count - 1,
// origin 0, untrimmed, flags 0, 0, 0, 1, 1.  0, or -1 for a string without
// a section of two points or more, or a failed creation.
int string_to_plane_uv_pcurve(const STRING* string, const double O[3], const double U[3],
                              const double V[3], PCURVE** out);
// Each pole (origin added) as its frame coordinates (u, v, 0), weights,
// knots, trim range and flags kept; origin 0.  0, or -1 when the record
// cannot be made.
int pcurve_to_plane_uv(const PCURVE* pcurve, const double O[3], const double U[3],
                       const double V[3], PCURVE** out);

// The line from the first to the last point: origin the first point,
// direction the unit chord, parameters each point's distance along it (0
// and the chord length at the ends), the index of the inner point farthest
// from the line (0 when there is none).  1 when every point lies within the
// tolerance of the line, 0 when one does not, -1 (nothing written but the
// origin) when the first and last points are closer than the tolerance.
int fit_line_to_points(const double* points, int count, double tolerance, double origin[3],
                       double direction[3], double* params, int* farthest);

// The degree-1 (u, v) pcurve from the first to the last point of a
// straight run (within 1e-5; a run whose points all coincide within 1e-5
// gives its zero-length line).  0, or -1 for a run that is not straight, an
// empty run or a failed creation.
int uv_run_line_pcurve(const double* uv, int count, PCURVE** out);

// Where the first (then the last) point of the run touches a side of the
// box of its kind (within the tolerance), its v is taken from the line
// through its two neighbours at its u when the u kind is not 0 (the next
// point's v when those neighbours share u within 1e-7 or the run has fewer
// than 4 points), else its u from v likewise when the v kind is not 0.
// Returns 0.
int extrapolate_uv_run_ends(int count, double tolerance, double* uv, int ukind, int vkind,
                            const double box[4]);

// Frees (and nulls) the u values when nu exceeds 1 and the v values when
// nv exceeds 1.
void free_fit_record_arrays(surface_break_lines* record);
