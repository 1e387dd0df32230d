#pragma once
// The 3D edge curves of a face rebuilt from its (u, v) curves, so that
// each edge lies exactly on the face's surface: taken straight from the
// surface where a (u, v) curve runs along an iso line or the surface is a
// plane, otherwise fitted as a cubic through sampled surface points with
// their tangents.

#include "gco/model/gco_block.h"

struct PCURVE;
struct PLANE;
struct PSURFACE;

// Rebuilds the face's edge data at tolerance x, joins its (u, v) curves at
// the corners, trims its surface to them and then gives every edge of the
// face the curve its (u, v) curve stands for; each loop's vertices are then
// refitted to their curves.  An edge whose curve cannot be made keeps its
// old one.  0, or -1 when the face's edge data cannot be built.
int refit_face_edge_curves(GCO_block_struct* block, int face, double x);

// The 3D curve of a (u, v) curve on the surface: 0 with a new PCURVE in
// *curve, 1 when its image lies within x of one point (no curve), -1 on
// failure.
int calc_edge_curve_uv_data_ps(GCO_block_struct* block, const PCURVE* uv_curve, int surface, double x,
                               PCURVE** curve);

// The non-rational cubic through n points (n at least 2) with their
// tangents at the parameters, its origin the first point.  0, or -1 when
// memory runs out.
int fit_cubic_with_tangents(const double* points, const double* tangents, const double* params, int n,
                            PCURVE** curve);

// The (u, v) curve carried onto the plane: a 3D pcurve of the same
// parameterisation.  0, or -1 when memory runs out.
int uv_curve_to_plane_curve(const PCURVE* uv_curve, const PLANE* plane, PCURVE** curve);

// A form 'n' psurface loses the second pole row (column) when it lies
// within tol of the first, with the knot next to the start, and the
// second-to-last likewise against the last, while the direction keeps more
// poles than its degree plus one (degree at least 2).
void remove_collapsed_pole_rows(PSURFACE* psurface, double tol);
