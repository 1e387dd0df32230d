#pragma once
// Parameter boxes, collapsed sides and closure of the model's surfaces.
//
// A box is four doubles: umin, vmin, umax, vmax.  A degeneracy flag of a
// direction is 0 none, 1 the side at the start of its range collapses to a
// point, 2 the side at its end, 3 both.  A closure flag is 1 when the
// surface meets itself across that direction's two sides.

#include "gco/model/gco_block.h"
#include "geometry/eval/surface_extents.h"

struct CONE;
struct PSURFACE;
struct RSURFACE;
struct SREVOLUTION;
struct TCYLINDER;
struct TORUS;

// u: the generator's range (a conic's angles, a pcurve's trim range or
// first to last knot, 0 to npoints - degree for forms 's' and 'z', 0 to 1
// for anything else); v: start to end angle.
void get_srevolution_extents(const SREVOLUTION* srevolution, double box[4]);
// u: the generator's range by the same rule; v: low to high bound.
void get_tcylinder_extents(const TCYLINDER* tcylinder, double box[4]);
// u from the apex (u = -radius / sin a) to 10000 or from -10000 to it, or
// -10000 to 10000 for an angle below 1e-7; v 0 to 2 pi.
void get_cone_extents(const CONE* cone, double box[4]);
// First to last knot (form 'n'), else 0 to count - degree.
void get_psurface_extents(const PSURFACE* psurface, double box[4]);
// v 0 to 2 pi; u 0 to 2 pi for a ring torus, else -e to e (e = pi when the
// radii agree within 1e-6 R, else pi - acos(R / r)).
void get_torus_param_range(const TORUS* torus, double box[4]);
// torus_uv_range_tol (the torus box with its flags at a relative
// tolerance) is declared with the other boxes in surface_extents.h.

// Collapsed sides of a psurface: rows or columns of poles that agree within
// tol in each coordinate, unless the surface collapses as a whole (5 tol).
// The result is cached in the record (pdegen = 4 vflag + uflag + 1) and the
// cached value returned whatever the tolerance of a later call.
void psurface_degeneracy_tol(PSURFACE* psurface, double tol, int* uflag, int* vflag,
                             double box[4]);
void psurface_degeneracy(PSURFACE* psurface, int* uflag, int* vflag, double box[4]);
// Ruled surface: v flag 1 (2) when curve 1 (2) is shorter than tol, u flag
// 1 (2) when the ruling at u = 0 (1) is; box (0, 0, 1, 1).
void get_rsurface_extents(const RSURFACE* rsurface, double tol, int* uflag, int* vflag,
                          double box[4]);
// Ruled surface with fixed tolerances: u flag 1 (2) when the generators'
// start (end) points lie within 0.001, v flag 1 (2) when curve 1 (2) is
// shorter than 0.001.
void check_rsurface_closed(const RSURFACE* rsurface, int* uflag, int* vflag, double box[4]);
// u flag 1 (2) when the generator's first (last) end lies closer than tol
// to the axis line; v flag 0; box as get_srevolution_extents.
void srevolution_ends_on_axis_tol(const SREVOLUTION* srevolution, double tol, int* uflag,
                                  int* vflag, double box[4]);
// The same from the surface points at (umin, vmin) and (umax, vmax), within
// 1e-5.
void srevolution_ends_on_axis(const SREVOLUTION* srevolution, int* uflag, int* vflag,
                              double box[4]);

// Closure (tolerance 0.001 unless given); the psurface flags are stored in
// uclosed and vclosed (a surface found open in both is tested again).
void check_psurface_closed(PSURFACE* psurface, int* uclosed, int* vclosed, double box[4]);
void check_psurface_closed_tol(PSURFACE* psurface, double tol, int* uclosed, int* vclosed,
                               double box[4]);
void check_ruled_closed(const RSURFACE* rsurface, int* uclosed, int* vclosed, double box[4]);
void check_tcylinder_closed(const TCYLINDER* tcylinder, int* uclosed, int* vclosed,
                            double box[4]);
void check_srevolution_closed(const SREVOLUTION* srevolution, int* uclosed, int* vclosed,
                              double box[4]);
void check_torus_closed(const TORUS* torus, int* uclosed, int* vclosed, double box[4]);
// By entity type; 0, or -1 with "Error in checking of surface for closed
// condition\n" for a slot that holds no surface (outputs unwritten).
int check_surface_closed(GCO_block_struct* block, int id, int* uclosed, int* vclosed,
                         double box[4]);

// Copies the first pole of every row onto its last (u flag 1) and row 0
// onto the last row (v flag 1); weights untouched.
void match_psurface_seam(PSURFACE* psurface, int uflag, int vflag);

// Box and collapsed sides of the surface entity `id` with the fixed
// per-type tolerances, or with `tol` for psurfaces, surfaces of
// revolution, ruled surfaces and tori.  Another type leaves the box as it
// was with flags 0.
void get_gco_surface_uv_range(GCO_block_struct* block, int id, int* udegen, int* vdegen,
                              double box[4]);
void get_gco_surface_uv_range_tol(GCO_block_struct* block, int id, double tol, int* udegen,
                                  int* vdegen, double box[4]);
