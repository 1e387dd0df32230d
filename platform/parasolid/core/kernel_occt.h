#pragma once
// Evaluation, inversion and conversion of the kernel's curve and surface
// records through Open CASCADE Geom objects made from them.  Used inside
// the layer only; each gives 0 or a failure code.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/store/store.h"

// The point of a curve at the parameter (no range check here).
int occt_curve_point(const Store& store, int curve, double t, double point[3]);
// The points of a curve at n parameters (ts[i] gives points[3i..3i+2]).
int occt_curve_points(const Store& store, int curve, int n, const double* ts, double* points);
// The same for an SP curve's record, not necessarily the store's, on a
// surface of the store.
int occt_spcurve_points(const Store& store, const Store_object& sp, int n, const double* ts, double* points);
// The point of an SP curve (or a piece of one) at the parameter and its
// derivatives up to n_derivs (0 to 2; KERNEL_NOT_OFFERED beyond), 3 reals
// each, the point first.
int occt_spcurve_eval(const Store& store, int curve, double t, int n_derivs, double* p);
// The parameter of the curve's nearest point within its range, and the
// distance to it.
int occt_curve_parameter(const Store& store, int curve, const double point[3], double* t, double* distance);
// The point of a surface at the parameters (no range check here).
int occt_surface_point(const Store& store, int surface, double u, double v, double point[3]);
// The B-surface record (KT_BSURFACE) of the ruled surface between two
// curves, u along the curves and v from the first (0) to the second (1).
int occt_ruled_surface(const Store& store, int first, int second, Store_object* surface);

// The B-curve record (KT_BCURVE) of a piece of a line, conic, B-curve or
// SP curve: the same shape (a piece of an SP curve and, with
// keep_parameters, of a conic within a hundredth of the resolution), and
// *same_parameters when it also runs over the piece's own parameters (with
// keep_parameters always, else KERNEL_APPROXIMATION).
int occt_piece_bcurve(const Store& store, int piece, bool keep_parameters, Store_object* bcurve,
                      bool* same_parameters);

// The attach checks of a curve or surface: 0, or KERNEL_GEOMETRY_CHECK with
// *finding the fault token it stands for (13806 degenerate, 13805
// crossing itself, 13808 not G1 at an interior knot).  g1 asks for the G1
// test, crossing for the self-intersection test of curves.
int occt_geometry_check(const Store& store, int tag, bool g1, bool crossing, int* finding);
// The length of a curve over [t0, t1].
int occt_curve_length(const Store& store, int curve, double t0, double t1, double* length);
// The boundary of a B-surface open in both directions: its four boundary
// curves as B-curve records (v = start, u = end, v = end, u = start, each in
// the direction of rising parameter) and its corners (u0 v0, u1 v0, u1 v1,
// u0 v1); KERNEL_NOT_OFFERED for a closed surface or a collapsed side.
int occt_bsurface_boundary(const Store& store, int surface, Store_object curves[4], double corners[4][3]);
// The distance from a point to a surface over its ranges, and the nearest
// point's parameters.
int occt_surface_parameters(const Store& store, int surface, const double point[3], double* u, double* v,
                            double* distance);

// The distance of each of n points (points[3i..3i+2]) from surfaces of one
// store that does not change while they are asked, as
// occt_surface_parameters gives it: the projections onto the latest few
// surfaces asked are kept for the next points onto them.
class Occt_surface_projections {
 public:
  explicit Occt_surface_projections(const Store& store);
  ~Occt_surface_projections();
  Occt_surface_projections(const Occt_surface_projections&) = delete;
  Occt_surface_projections& operator=(const Occt_surface_projections&) = delete;
  // 0, or KERNEL_EVALUATION_FAILED.
  int distances(int surface, int n, const double* points, double* distances);

 private:
  struct Kept;
  const Store& store_;
  std::vector<std::unique_ptr<Kept>> kept_;
  std::unordered_map<int, std::size_t> where_;  // surface -> its place in kept_
  long long clock_ = 0;
};
// The SP curve record of a curve over [t0, t1] projected onto a surface
// (its way along the curve, or against it), and the largest distance of
// the curve from the surface: 0, KERNEL_NOT_ON_GEOMETRY beyond the
// tolerance, or a failure code.
int occt_spcurve_of_curve(const Store& store, int surface, int curve, double t0, double t1, double tolerance,
                          bool along, Store_object* made, double* deviation);
// The same, the curve's samples projected through the projections kept
// for the store (the same record, distance and failures).
int occt_spcurve_of_curve(const Store& store, Occt_surface_projections& projections, int surface, int curve, double t0,
                          double t1, double tolerance, bool along, Store_object* made, double* deviation);
// A fitted SP curve's control points a hair outside a bounded range of its
// surface (the curve itself inside, to the fitting tolerance) drawn back
// onto the range, which the reader holds control points to: the hair is
// what the tolerance spans in that parameter at that side, at least 1e-5
// of the range.  Points farther out are left as they are.
void occt_spcurve_into_ranges(const Store& store, Store_object* sp, double tolerance);
// The shells of a solid body of the session by lump when it has several
// outer shells (each lump its outer shell, then the voids inside it, in
// the order of the outer shells); empty for a body of one outer shell or
// fewer.  0, or the failure code of its conversion.
int kernel_solid_lumps(int body, std::vector<std::vector<int>>* lumps);

// The body just received from a text whose receipt said it was found
// sound (kernel_check.h): CHCKEN takes it as checked without fault while
// no record of the session changes.
void kernel_check_taken_sound(int body);
