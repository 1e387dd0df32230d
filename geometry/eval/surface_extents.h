#pragma once
// Parameter extents of the model's surfaces, and of the curves that sweep
// them, by entity type.

#include "gco/model/gco_block.h"

struct CONE;
struct TORUS;

// The parameter range of a curve record of the type: CONIC start to end
// angle; STRING 0 to the last point of its first section; PCURVE its trim
// range when trim_flag is 1, else its first to its last knot (0 to
// npoints - degree without knots).  Other types give 0 to 1.
void curve_parameter_range(int type, const void* curve, double* start, double* end);

// The box of a cone: with cone angle a and radius r, an angle below 1e-7
// makes it a cylinder (u -10000 to 10000, udegen 0); otherwise the apex at
// u = -r / sin a bounds u on one side (udegen 1 when the apex is at the low
// end, 2 at the high end).  v 0 to 2 pi, vdegen 0.  box: umin, vmin, umax,
// vmax.
void cone_uv_range(const CONE* cone, int* udegen, int* vdegen, double box[4]);

// The box of a torus: u and v 0 to 2 pi when the major radius exceeds the
// minor one; otherwise udegen 3 and u from -h to h about the tube's
// collapsed points, h being pi when the radii agree within the relative
// tolerance (1e-6, or `tol`).
void get_torus_uv_range_flags(const TORUS* torus, int* udegen, int* vdegen, double box[4]);
void torus_uv_range_tol(const TORUS* torus, double tol, int* udegen, int* vdegen,
                                  double box[4]);

// The parameter extents of the surface entity `id`: PSURFACE its knots (0 to
// ncols - degree u and 0 to nrows - degree v without knots), TCYLINDER the
// generator's range and low to high bound, SREVOLUTION the generator's range
// and start to end angle, CONE and TORUS their boxes, CYLINDER u -10000 to
// 10000 and v 0 to 2 pi, SPHERE u -pi/2 to pi/2 and v 0 to 2 pi; any other
// type, PLANE included, 0 to 1 in both.
void get_surface_extents(const GCO_block_struct* block, int id, double* umin, double* vmin,
                         double* umax, double* vmax);
