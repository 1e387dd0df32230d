#pragma once
// GCO surfaces made as kernel surfaces for the faces of the body builders:
// surfaces of revolution, tabulated cylinders, ruled surfaces, planes, the
// analytic surfaces and psurfaces (a psurface that is a surface of
// revolution made as one).
//
// Lengths go to the kernel divided by the run's kernel scale.  A failure is
// reported on the error channel.

#include "gco/model/gco_block.h"

struct PLANE;
struct PSURFACE;
struct RSURFACE;
struct SREVOLUTION;
struct TCYLINDER;

// The surface of the slot by its type; *word names it ("psurf", "tcyl",
// "srev", "rsurf", "plane", "cylinder", "cone", "sphere", "torus", or " "
// for a type that is not offered).  0, non-zero on failure: the type code
// for a type that is not offered.
int gco_surface_to_ps(HEntity_definition* slot, const char** word, int* tag);

// A non-uniform psurface with an interior knot of full multiplicity that
// is a surface of revolution, made as one.  0, or -1 when it is not.
int psurface_as_srev_to_ps(const PSURFACE* psurface, int* tag);
// The record is not changed: the body builders may give the same surface
// to several faces.  0 or -1.
int srev_to_ps(const SREVOLUTION* srevolution, int* tag);
int tcyl_to_ps(const TCYLINDER* tcylinder, int* tag);
int rsurf_to_ps(const RSURFACE* rsurface, int* tag);
int plane_to_ps(const PLANE* plane, int* tag);

// The slot's surface reversed in place (reverse_surface) for a face that
// runs against it, a surface of revolution kept where it lies: about its
// reversed axis its angles are negated and exchanged.  A second call gives
// the surface back.
void reverse_surface_for_kernel(HEntity_definition* slot);

