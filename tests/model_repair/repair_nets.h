#pragma once
// Helpers of the repair tests: Open CASCADE B-spline surfaces and curves
// taken back into model records, and the distance between a record and
// its reference over a grid of the reference's parameters.

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include <vector>

struct PCURVE;
struct PSURFACE;

namespace repair_nets {

// A psurface of form 'n' with the surface's poles less the origin, its
// weights (rational when it is) and its knots in the stored form.
PSURFACE* from_occt(const Handle(Geom_BSplineSurface)& s, const double origin[3]);
PCURVE* from_occt(const Handle(Geom_BSplineCurve)& c);

// The largest distance between the record and the reference at the same
// (u, v) over an n x n grid of the reference's parameter box.
double grid_distance(PSURFACE* surface, const Handle(Geom_BSplineSurface)& reference, int n = 60);

// The full knot vector of a stored one (first and last value once more).
std::vector<double> full_knots(const double* stored, int count);

}  // namespace repair_nets
