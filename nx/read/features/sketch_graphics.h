#pragma once
// A sketch as the graphics of a drafting aid (a smashed custom symbol):
// its lines and arcs as line and arc items of the DIMENSION2, in the plane
// of the DIMENSION2's first text.

#include "platform/nxopen/api/uf_types.h"

struct DIMENSION2;

// Reads the sketch's geometry into entities of its own (freed at the end)
// and adds a line item (type 0, form 0) per two-point segment of each
// line and an arc item (type 0, form 1) per arc, coloured by the curve's
// colour; other kinds are named and left out.  0 (also for a sketch
// without geometry), the geometry query's NX status or the status of the
// last curve read; -1 with "ERROR: Can't add sketch to dim2 - no text
// (orient)\n" when the DIMENSION2 has no text.
int add_sketch_to_dim2(tag_t sketch, DIMENSION2* dim2);
