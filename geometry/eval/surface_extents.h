#pragma once
// Parameter boxes of the model's surfaces: the lowest and highest value of
// each surface parameter, by surface type.  A box is four doubles: umin,
// vmin, umax, vmax.

#include "gco/model/gco_block.h"

struct CONE;
struct SREVOLUTION;
struct TCYLINDER;
struct TORUS;

// The box of the surface in slot `id` by its type: PSURFACE from its knots
// (form 'n') or 0 to poles - degree; TCYLINDER and SREVOLUTION from their
// generator and bounds or angles; CYLINDER u -10000 to 10000, v 0 to 2 pi;
// CONE as get_cone_extents; SPHERE u -pi/2 to pi/2, v 0 to 2 pi; TORUS as
// get_torus_param_range; any other type (PLANE and RSURFACE included), and
// a slot without header or record, 0 to 1 in both.
void get_surface_extents(GCO_block_struct* block, int id, double* umin, double* vmin,
                         double* umax, double* vmax);

// u from the generator (a CONIC its angles, a trimmed form 'n' PCURVE its
// extents, an untrimmed one its knots at indices 0 and npoints - 1, forms
// 's' and 'z' 0 to npoints - degree, anything else 0 to 1), v from the start
// to the end angle.
void get_srevolution_extents(const SREVOLUTION* surface, double box[4]);
// u from the generator as above, v from the low to the high bound.
void get_tcylinder_extents(const TCYLINDER* surface, double box[4]);
// u -10000 to 10000, cut at the apex -radius / sin(angle) on its side
// unless the angle is below 1e-7; v 0 to 2 pi.
void get_cone_extents(const CONE* cone, double box[4]);
// v 0 to 2 pi; u 0 to 2 pi for a ring torus (major radius above minor),
// else -e to e over the part of the tube outside the axis.
void get_torus_param_range(const TORUS* torus, double box[4]);
