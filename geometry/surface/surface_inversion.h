#pragma once
// Point inversion: the (u, v) of a 3D point on or near a surface, with the
// surface point and its first derivatives there (the nine-value evaluation:
// point, dS/du, dS/dv).
//
// The analytic surfaces invert in closed form; the free-form and swept ones
// by damped Newton iterations on the tangent-plane step, each with its own
// start value and its own way of crossing seams, knots and collapsed sides.

#include "gco/model/gco_block.h"

struct CONE;
struct CYLINDER;
struct PLANE;
struct PSURFACE;
struct RSURFACE;
struct SREVOLUTION;
struct STRING;
struct TCYLINDER;
struct TORUS;
using SPHERE = CYLINDER;

// use_start 1: uv holds the caller's start value.  closed_check 1: closed
// directions are detected and iterates wrap across their seams (free-form
// and swept types only).  0 on success, -1 on failure; a failed iterative
// inversion puts the caller's start value back.  An entity of another type
// writes "Unsupported surface for normal evaluation type %d\n" on the error
// channel.
int surface_point_to_uv(const double point[3], GCO_block_struct* block, int id, double tolerance,
                        int use_start, int closed_check, double eval[9], double uv[2]);

// The general fallback: alternating projections onto the iso curves through
// the current (u, v), from the type's start value or a grid of iso curves.
// 0 or -1.
int surface_point_to_uv_iso(const double point[3], GCO_block_struct* block, int id,
                            double tolerance, int use_start, double eval[9], double uv[2]);

// Closed-form inversion of the analytic surfaces (exact on the surface; the
// foot in the meridian plane off it).  0, or -1 when the frame of an
// axis-bearing surface is degenerate (tolerance 1e-7).  eval is written on
// success only.
int plane_uv_of_point(const double point[3], const PLANE* plane, double eval[9], double uv[2]);
int cylinder_point_to_uv(const double point[3], const CYLINDER* cylinder, double eval[9],
                         double uv[2]);
int cone_point_to_uv(const double point[3], const CONE* cone, double eval[9], double uv[2]);
int sphere_point_to_uv(const double point[3], const SPHERE* sphere, double eval[9],
                       double uv[2]);
int torus_point_to_uv(const double point[3], const TORUS* torus, double eval[9], double uv[2]);

// The tangent-plane step from an evaluation towards the point: increments,
// the step size and the near-parallel flag.  -1 when both derivatives are
// shorter than 1e-7.
int surface_newton_step(const double point[3], const double eval[9], double* du, double* dv,
                        double* step, int* flag);
// The factor by which a new increment is scaled when it turns back against
// the previous one (1 when it does not): 0.8, 0.5, or -0.5 |p|^2 / m, as the
// turn grows; no damping when |p|^2 is at most `threshold`.
double damping_factor(double du, double dv, double pu, double pv, double threshold);

// Free-form and swept inversions, same conventions as surface_point_to_uv.
int psurface_point_to_uv(const double point[3], PSURFACE* psurface, double tolerance,
                         int use_start, int closed_check, double eval[9], double uv[2]);
int srevolution_point_to_uv(const double point[3], SREVOLUTION* srevolution, double tolerance,
                            int use_start, int closed_check, double eval[9], double uv[2]);
int tcylinder_point_to_uv(const double point[3], TCYLINDER* tcylinder, double tolerance,
                          int use_start, int closed_check, double eval[9], double uv[2]);
int rsurface_point_to_uv(const double point[3], RSURFACE* rsurface, double tolerance,
                         int use_start, int closed_check, double eval[9], double uv[2]);

// The psurface start from its iso-curve net (built when missing), with the
// distance of the start point.  0, or -1 when no candidate was found.
int psurface_iso_net_start(const double point[3], PSURFACE* psurface, double uv[2],
                           double* distance);
// The same start from a projection on every curve of the net, none passed
// over by the boxes of its strips: the reference the start above is held
// to.
int psurface_iso_net_start_full(const double point[3], PSURFACE* psurface, double uv[2],
                                double* distance);
// Start values of the swept iterations: the nearest cached parallel (or the
// closed form of a straight generator), the nearest segment of the cached
// generator polyline, the nearest ruling of eleven (with its distance).
// 0 when a start was found.
int srevolution_start(const double point[3], SREVOLUTION* srevolution, double uv[2]);
int tcylinder_start(const double point[3], TCYLINDER* tcylinder, double uv[2]);
int rsurface_start(const double point[3], const RSURFACE* rsurface, double uv[2],
                   double* distance);

// One coordinate-descent step of the psurface inversion: the parameter whose
// gradient projection is larger moves by it over the squared derivative,
// limited to max_du (max_dv) and, where the limits or the clamp say, to the
// box (umin, vmin, umax, vmax); then the surface is evaluated at the new
// (u, v) into `eval` and the squared distance written.  Always 0; a failed
// evaluation leaves the distance unwritten.
int psurface_inversion_step(const double target[3], const PSURFACE* psurface, int u_limits,
                            int v_limits, int u_clamp, int v_clamp, const double box[4],
                            double eval[9], double uv[2], double max_du, double max_dv,
                            double* squared_distance);

// Caches kept with the swept surfaces for their start values: the parallel
// circles of a surface of revolution at sampled generator parameters, the
// generator points of a tabulated cylinder.  0, or -1 with no cache left.
int build_srevolution_cache(SREVOLUTION* srevolution);
int build_tcylinder_cache(TCYLINDER* tcylinder);
// Closed-form (u, v) of a point on a surface of revolution of a straight
// generator.  0, or -1 when it does not apply.
int invert_point_on_line_srevolution(const double point[3], SREVOLUTION* srevolution, double* u,
                                     double* v);
// The correction towards X from the state S (point) and D (dS/du): du along
// the generator, dv the angle about the axis from S to X, and the error.
// -1 when the axis is not a usable line.
int srevolution_angle_step(const SREVOLUTION* srevolution, const double X[3], const double S[3],
                           const double D[3], double* du, double* dv, double* error);
// The step of the surface-of-revolution iteration: the tangent-plane step
// where the derivatives are not orthogonal, else du along Su and dv the
// exact angle of the point about the axis from the meridian of S.  -1 when
// the axis is not a usable line.
int srevolution_newton_step(const SREVOLUTION* srevolution, const double P[3],
                            const double eval[9], double* du, double* dv, double* step);
// Collapsed ends of a ruled surface (1 the u = 0 ruling, 2 the u = 1
// ruling, from the curves' ends within 0.001) and point curves (1 curve 1,
// 2 curve 2: chords and length below 0.001); box (0, 0, 1, 1).
void rsurface_degeneracy(const RSURFACE* rsurface, int* collapsed_ends, int* point_curves,
                         double box[4]);
// Where the lines of two straight strings meet: the parameters as fractions
// of each string's length and the point.  0, or -1 when they do not meet.
int intersect_string_lines(const STRING* a, const STRING* b, double* s1, double* s2,
                           double point[3]);
