#pragma once
// Solids made ready for the publishing side, which writes only B-rep,
// facetted and wire geometry: swept primitives (vase, pipe, prism) become
// B-rep solids put in their place in their detail, and invalid solids are
// repaired (the full fix-up of "fixup", or the light default one).

#include "pdf3d/prep/gco_model.h"

// Every live PRIMSOL of type 6, 7 or 8 gets its B-rep appended to the block
// (with a copy of its attributes) in its place in the first detail that
// holds it; the PRIMSOL stays.  A pipe whose third value is below 0.001
// is converted, and kept, with 0.1.  0.
int convert_prim_to_brep(GcoModel& model);
// The first live detail holding the primitive holds the solid instead.
void replace_primitive_reference(GcoModel& model, int primitive, int solid);
// The full fix-up: 1 when the fix-up mode is not 2, else 0.
int FixGcoData(GcoModel& model);
// The light fix-up with this program's start and end lines: 1 when the
// fix-up mode is 0, else 0.
int FixGcoDataLite(GcoModel& model);
