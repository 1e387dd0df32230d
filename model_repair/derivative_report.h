#pragma once
// The derivative and continuity report of a psurface of form 'n' on the
// progress file: both knot vectors checked, the point and first and second
// derivatives at the four corners of every patch with curvatures and chord
// lengths, the knot vectors, and the derivatives compared across every
// pair of neighbouring patches against a tolerance.  The psurface degree
// reduction writes it for its input and its result in its diagnostic mode.

struct PSURFACE;

// Writes the report of the surface at the tolerance; changes nothing.
// Always 0.
int report_psurface_derivatives(PSURFACE* surface, double tolerance);
