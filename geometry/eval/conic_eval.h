#pragma once
// Points of CONIC records at lists of parameters.  A conic is evaluated in
// its own plane, around its vertex, and the local point is then turned into
// the model by orient (model = orient x local; no translation is added, so
// the model centre is orient x vertex).
//
// A parameter is the natural one (an angle in radians for 'a', 'e' and 'h',
// the coordinate across the axis for 'p') when the mode is 0; any other mode
// reads it as a fraction u of the range, t = (1 - u) start_angle + u
// end_angle.

struct CONIC;

// Points of the conic at n parameters into out (3 n values), by its form
// letter.  0, or the letter's character code (out untouched) for a letter
// other than 'a', 'e', 'h' and 'p'; -1 for a missing record or an empty one
// (letter 0).
int eval_conic(const CONIC* conic, int n, const double* params, int mode, double* out);

// The per-form evaluators behind eval_conic; each returns 0.
int eval_arc(const CONIC* conic, int n, const double* params, int mode, double* out);
int eval_ellipse(const CONIC* conic, int n, const double* params, int mode, double* out);
int eval_hyperbola(const CONIC* conic, int n, const double* params, int mode, double* out);
int eval_parabola(const CONIC* conic, int n, const double* params, int mode, double* out);

// Planar circle points about a centre: x = cx + r cos a, y = cy + r sin a,
// `stride` doubles per point; with a stride of 3 or more the third value is
// the centre's z.  The angle is the parameter itself (mode 0) or (1 - u)
// start + u end.
void eval_arc_angles(const double centre[3], double radius, double start, double end, int n,
                     const double* params, int stride, int mode, double* out);

// Planar points of the other forms about a centre, turned by theta in the
// plane; stride and mode as above.
void ellipse_plane_points(const double centre[3], double hmajor, double hminor, double start,
                          double end, double theta, int n, const double* params, int stride,
                          int mode, double* out);
void hyperbola_plane_points(const double centre[3], double hmajor, double hminor, double start,
                            double end, double theta, int n, const double* params, int stride,
                            int mode, double* out);
void parabola_plane_points(const double centre[3], double hmajor, double start, double end,
                           double theta, int n, const double* params, int stride, int mode,
                           double* out);

// Points with first derivatives (with respect to the natural parameter,
// also in the normalised mode): six doubles per parameter, the point then
// the derivative, both turned into the model.  Results as eval_conic.
int eval_conic_points(const CONIC* conic, int n, const double* params, int mode, double* out);
// The per-form workers behind eval_conic_points; each returns 0.
int eval_arc_points(const CONIC* conic, int n, const double* params, int mode, double* out);
int eval_ellipse_points(const CONIC* conic, int n, const double* params, int mode, double* out);
int eval_hyperbola_points(const CONIC* conic, int n, const double* params, int mode, double* out);
int eval_parabola_points(const CONIC* conic, int n, const double* params, int mode, double* out);

// The planar workers with derivatives: 2 dim doubles per parameter, the
// point (x, y and, for dim 3, the centre's z) then the derivative (dx, dy
// and, for dim 3, 0).
void arc_plane_points_d1(const double centre[3], double radius, double start, double end, int n,
                         const double* params, int dim, int mode, double* out);
void ellipse_plane_points_d1(const double centre[3], double hmajor, double hminor, double start,
                             double end, double theta, int n, const double* params, int dim,
                             int mode, double* out);
void hyperbola_plane_points_d1(const double centre[3], double hmajor, double hminor,
                               double start, double end, double theta, int n,
                               const double* params, int dim, int mode, double* out);
void parabola_plane_points_d1(const double centre[3], double hmajor, double start, double end,
                              double theta, int n, const double* params, int dim, int mode,
                              double* out);
