#pragma once
// Evaluation, inversion and conversion of the kernel's curve and surface
// records through Open CASCADE Geom objects made from them.  Used inside
// the layer only; each gives 0 or a failure code.

#include "platform/store/store.h"

// The point of a curve at the parameter (no range check here).
int occt_curve_point(const Store& store, int curve, double t, double point[3]);
// The parameter of the curve's nearest point within its range, and the
// distance to it.
int occt_curve_parameter(const Store& store, int curve, const double point[3], double* t, double* distance);
// The point of a surface at the parameters (no range check here).
int occt_surface_point(const Store& store, int surface, double u, double v, double point[3]);
// The B-surface record (KT_BSURFACE) of the ruled surface between two
// curves, u along the curves and v from the first (0) to the second (1).
int occt_ruled_surface(const Store& store, int first, int second, Store_object* surface);
