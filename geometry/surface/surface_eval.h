#pragma once
// Points and first partial derivatives of the model's surfaces at lists of
// (u, v) pairs.  Derivative evaluators write nine doubles per pair (the
// point, dP/du, dP/dv); point evaluators three.  All take the record itself
// and read nothing but it; the caller owns every array.
//
// Parametrisations:
//   PLANE        org + u uvec + v vvec
//   CYLINDER     C + r D(v) + u Z                 (u along Z, v the angle)
//   CONE         C + (r + u sin a) D(v) + u cos a Z
//   SPHERE       C + r cos u D(v) + r sin u Z     (u latitude, v longitude)
//   TORUS        C + (R + r cos u) D(v) + r sin u Z
// with D(v) = cos v X + sin v Y, X the reference axis, Z the centre line
// vector (both used as stored) and Y = unit(Z x X).
//   TCYLINDER    G(u) + D0 + (v - low) / (high - low) (D1 - D0)
//   SREVOLUTION  G(u) turned by v about the axis (right-handed)
//   RSURFACE     (1 - v) C1(s1) + v C2(u), s1 = u, or 1 - u when jdir is 1
//   PSURFACE     the tensor-product B-spline, plus its origin

struct CONE;
struct CYLINDER;
struct PLANE;
struct PSURFACE;
struct RSURFACE;
struct SREVOLUTION;
struct TCYLINDER;
struct TORUS;
using SPHERE = CYLINDER;

// ---- Points with derivatives -----------------------------------------------

// Always 0.
int eval_plane_points(const PLANE* plane, int count, const double* uv, double* out);
// 0, or -1 with nothing written when the frame cannot be built (X or Z
// shorter than 1e-6, or parallel within a sine of 1e-6).  A count of zero
// or less writes nothing.
int eval_cylinder_points(const CYLINDER* cylinder, int count, const double* uv, double* out);
int eval_cone_points(const CONE* cone, int count, const double* uv, double* out);
int eval_sphere_points(const SPHERE* sphere, int count, const double* uv, double* out);
int eval_torus_points(const TORUS* torus, int count, const double* uv, double* out);

// Swept surfaces: 0, or -1 after a message on the error channel (bad axis
// or directrix, unsupported generator), or -1 when a curve evaluation fails.
int eval_rsurface_points(const RSURFACE* rsurface, int count, const double* uv, double* out);
int eval_srevolution_derivs(const SREVOLUTION* srevolution, int count, const double* uv,
                            double* out);
int eval_tcylinder_points(const TCYLINDER* tcylinder, int count, const double* uv, double* out);

// One surface-of-revolution point with both derivatives; for a pcurve
// generator the knot span index of u is written to *span (else untouched).
// A bad axis writes "  Srev evaluation - unsupported axis definition\n" on
// the screen channel.  0 or -1.
int eval_srevolution_at(const double uv[2], const SREVOLUTION* srevolution, double out[9],
                        int* span);
// One tabulated-cylinder point with both derivatives; 0 or -1.
int eval_tcylinder_at(const double uv[2], const TCYLINDER* tcylinder, double out[9]);
// One ruled-surface point with both derivatives; 0 or -1.
int eval_rsurface_derivs_at(const double uv[2], const RSURFACE* rsurface, double out[9]);

// Psurface point and both derivatives at one (u, v), forms 'n', 's' and 'z';
// a direction whose closed flag is 1 wraps its parameter into the range.
// The span hints (-1 for none; any value is accepted) are read and the spans
// used written back.  A basis failure writes its two messages on the error
// channel and returns -1 (as does a rational net whose weights sum to zero
// there); an unsupported form writes "  Unsupported surface\n".
int eval_psurface_derivs(const double uv[2], const PSURFACE* psurface, double out[9], int* uspan,
                         int* vspan);

// ---- Points only ------------------------------------------------------------

// Same failure rules as the derivative evaluators.
int eval_plane_uv_points(const PLANE* plane, int count, const double* uv, double* out);
int eval_cylinder_at(const CYLINDER* cylinder, int count, const double* uv, double* out);
int eval_cone_at(const CONE* cone, int count, const double* uv, double* out);
int eval_sphere_at(const SPHERE* sphere, int count, const double* uv, double* out);
int eval_torus_at(const TORUS* torus, int count, const double* uv, double* out);
int eval_srevolution_points(const SREVOLUTION* srevolution, int count, const double* uv,
                            double* out);
int eval_tcylinder_uv_points(const TCYLINDER* tcylinder, int count, const double* uv,
                             double* out);
int eval_rsurface_at(const RSURFACE* rsurface, int count, const double* uv, double* out);

