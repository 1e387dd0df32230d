#pragma once
// Structure dumps of the curve or surface entity of one slot, for
// diagnostics in the progress file.

struct HEntity_definition;

// A CONIC, STRING or PCURVE slot is dumped with its record dump; other
// types write nothing.  The progress file is flushed either way.
void print_gco_curve(const HEntity_definition* slots, int index);
// The same for PSURFACE, TCYLINDER, SREVOLUTION, RSURFACE, PLANE, CYLINDER,
// CONE, SPHERE and TORUS slots.
void print_gco_surface(const HEntity_definition* slots, int index);
