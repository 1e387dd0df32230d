#pragma once
// Symbols that NX does not render for a smart PMI object, drawn into the
// object's dim2 as symbol graphics (type 3) with its sub-texts placed
// around them: the surface finish check mark of a roughness dim2 and the
// circle and line of a locator designator.  Both work in the dim2's own 2D
// frame from its annotation box: the slot's frame extents (code 30409)
// when it has them, else its dimension extents (code 444445), else a box
// 6 widths wide and 4 heights high from the first text's origin; the
// width and height are those of the first text's first sub-text.  Lines
// are added through add_polyline_to_dim2 in the style of the dim2's first
// graphics item (else of its first sub-text).

#include "gco/model/gco_block.h"

// The surface finish symbol of the roughness dim2 (dim_type 14) in
// slots[id]: the V (with its closing bar for the kinds that have one), the
// lower and upper circles and the top bar that the sub_type's symbol kind
// draws from the tip at the first text's origin, then sub-texts 0 to 6 of
// the first text placed around it (absolute origins).  0; -1, with the
// dim2 as it was, when the slot holds no roughness dim2 or it has no text
// (both on the error channel) or its symbol kind is -1 (silently).
int get_surface_finish_graphics(HEntity_definition* slots, int id);

// The locator designator symbol of the dim2 (dim_type 28) in slots[id]: a
// circle of radius h touching the middle of the box's left edge, a line
// from its right side 7 h long, sub-text 0 placed in the circle and
// sub-texts 1 and 2 above and below the line.  Without a TAG attribute the
// slot gets "LocDes<id>" as its tag.  0; -1, with the dim2 as it was, when
// the slot holds no locator designator or it lacks its one text of three
// sub-texts (both on the error channel).
int get_locator_designator_graphics(HEntity_definition* slots, int id);
