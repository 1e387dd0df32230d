#pragma once
// The facets the export writes for what a JT file cannot hold as it is:
// kernel bodies (through the kernel layer's facets) and frusta of cylinder
// sets.  Inside the layer only (the exporter's).

#include "platform/jt/jt_file_write.h"

// Default tolerances of the facets, where the configuration sets none: the
// chord tolerance in the part's units, the angle tolerance in radians.
constexpr double jtk_default_chord_tolerance = 0.01;
constexpr double jtk_default_angle_tolerance = 0.25;

// The metres of a unit code (0 and the codes without a unit: 0).
double jtk_unit_metres(int units);

// The facets of a kernel body as one tri-strip set with vertex normals:
// each face's triangles one strip (joined by repeated vertices, which add
// triangles of no area).  The kernel's values are scaled by `scale`
// (its units into the part's); the tolerances are the kernel's.  Jtk_OK,
// or JTK_E_TESSELLATION when the kernel cannot facet the body.
int jtk_body_facets(int body, double chord, double angle, double scale, Jtw_shape* out);

// Appends the tri-strips of a frustum (origin, axis vector, the radius at
// the origin and at the far end) to a tri-strip set with vertex normals:
// the side and an end disc where a radius is above 0, so many sides that
// no chord leaves the circle of the larger radius by more than the chord
// tolerance.  The colour (three floats, or null) goes to every vertex.
void jtk_frustum_strips(const float origin[3], const float parameters[5], const float* colour, double chord,
                        Jtw_shape* strips);
