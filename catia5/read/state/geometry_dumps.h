#pragma once
// Debug dumps of CATIA V5 curves, P-curves and NURBS surfaces on the info
// channel.
#include <cstdio>

class CATCurve;
class CATSurface;
class CATNurbsSurface;

// " Tag <tag> " and the curve's kind, most particular first; a P-curve
// then its surface's kind.  with_points: a P-spline's points too.
void print_curve_type(std::FILE* progress, const CATCurve* curve, int with_points);
// " has surf type <kind>" and a line end.
void print_surface_type(std::FILE* progress, const CATSurface* surface);
// The NURBS surface's flags, degrees, knots, poles and limits.
void print_nurbs_surface(std::FILE* progress, const CATNurbsSurface* surface);
