#pragma once
// Whether a surface has creases (interior knots at full multiplicity, where
// it is only position-continuous), so that facet vertex normals are not
// averaged across them, and the unit normal of one facet.

#include "gco/model/gco_block.h"

struct GENERATOR;
struct PCURVE;
struct PSURFACE;
struct RSURFACE;

// 0 with *smooth 1 or 0 for a psurface, a swept or ruled surface (by its
// generators), a plane or an analytic surface (always smooth); -1 for
// another entity or an unsupported generator.
int surface_is_smooth(GCO_block_struct* block, int id, int* smooth);
// The same answer under the name the CATIA V4 writer's edge choice uses.
inline int is_surface_smooth(GCO_block_struct* block, int id, int* smooth) { return surface_is_smooth(block, id, smooth); }
// A tabulated cylinder or surface of revolution (its type and record): its
// generator by generator_is_smooth.
int swept_surface_is_smooth(void* surface, int type, int* smooth);
// Form 'n' with an interior distinct knot of multiplicity equal to the
// degree in u, or else in v, is creased.  0.
int psurface_is_smooth(PSURFACE* psurface, int* smooth);
// The generator's curve: a conic or string is smooth, a pcurve by
// pcurve_is_smooth.  0, or -1 for another curve type.
int generator_is_smooth(const GENERATOR* generator, int* smooth);
// Both rails, the second tested only when the first is smooth: the sum of
// the two results.
int rsurf_is_smooth(const RSURFACE* rsurface, int* smooth);
// Smooth unless form 'n' with an interior distinct knot of multiplicity
// equal to the degree.  0.
int pcurve_is_smooth(PCURVE* curve, int* smooth);

// The unit vector of (P2 - P1) x (P3 - P1): 0, or -1 when either edge is
// shorter than tol or the sine of their angle is below it.
int triangle_normal(const double p1[3], const double p2[3], const double p3[3], double tol,
                    double normal[3]);
