#pragma once
// Small workers on (u, v) data and pcurves: seam snapping of (u, v) runs,
// iso and box-edge tests of (u, v) curves, pcurve re-basing, extents of an
// edge curve over a range, rational Bezier points with their tangent, and
// (u, v) lines and angles.
//
// A (u, v) box is umin, vmin, umax, vmax.  A seam code is 1 (a seam at the
// minimum), 2 (at the maximum), 3 (both) or anything else (none).

struct CONIC;
struct PCURVE;

// Aligns the first and the last point of a run of (u, v) points that start
// or end on a seam with their neighbours, so that the run does not jump
// across the seam.  Returns 0.
int snap_uv_run_ends(double* points, int count, const double box[4], int useam, int vseam);

// 1 when every pole of the (u, v) curve has the first pole's u (within
// 1e-5), 2 when every pole has its v, 0 otherwise (a curve constant in both
// counts as the one its last pole does not move in, by a factor above 100,
// else 0); the constant and the other coordinate at the first and last
// pole, origin included.
int check_pcurve_constant_coord(const PCURVE* curve, double* constant, double* first,
                                double* last);
// 1 all poles at vmin, 2 at vmax, 3 at umin, 4 at umax (within tol, tested
// in that order), 0 none; 1 for a curve without poles.
int pcurve_on_box_edge(const PCURVE* curve, const double box[4], double tol);
// The origin becomes the first pole's absolute position; positions kept.
void move_origin_to_first_pole(PCURVE* curve);
// Widens the box (min x, y, z, max x, y, z) by the curve's points at nine
// parameters evenly spaced over [t0, t1].
void conic_range_extents(const CONIC* conic, double t0, double t1, double box[6]);
void pcurve_range_extents(PCURVE* curve, double t0, double t1, double box[6]);
// Point (d values) and first derivative divided by the degree (d values)
// of a rational Bezier segment (degree + 1 control points of d coordinates
// and a weight) at t, by de Casteljau.  Returns 0.
int rational_bezier_point_tangent(const double* control, int d, int degree, double t,
                                  double* out);

// out[i] = A + t[i] (B - A) in (u, v).
void interpolate_uv_line_points(const double a[2], const double b[2], int count, const double* t,
                                double* out);
// The angle of P - Q from the x axis (0 to 2 pi, 0 for a vector shorter
// than 1e-5) and the opposite angle (angle + pi, not reduced), which is
// also returned.
double point_angle_in_plane(const double p[3], const double q[3], double* angle,
                            double* opposite);
