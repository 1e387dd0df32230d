#pragma once
// The dimension-line step of the annotation reader (a dimension's line with
// its terminators, its extension lines and its leader become graphics and
// symbols of its DIMENSION2), the classification of an annotation's
// rendered lines and arcs by those parts, and the appending of graphics
// items and terminator symbols the leader steps share.  The step itself
// is declared with the other steps the wrappers call (fdt_wrappers.h).

#include "gco/records/dimension2.h"

// Every rendered line (type 11, form 0) from A to B, either way round
// (0.001 on each coordinate), gets the new type.  On a datum target (type
// 12) a circle (type 4, form 1) centred on A or on B (B tested last) lets
// a line starting at the other end match whatever its end.
void classify_render_line(DIMENSION2* record, int type, double x0, double y0, double x1, double y1);
// Every rendered arc (type 11, form 1) whose radius, centre and angles are
// each within 1e-5 of the given ones gets the new type.
void classify_render_arc(DIMENSION2* record, int type, double cx, double cy, double radius, double start,
                         double end);

// A new zeroed graphics item appended to the record's list, or null when
// out of memory (the record unchanged).
Gco_dim_graphics* fdt_append_graphic(DIMENSION2* record);
// A new zeroed terminator symbol appended to the record's list with its
// index in `index`, or null when out of memory.
Gco_dim2_term_symbol* fdt_append_symbol(DIMENSION2* record, int& index);
// Gives a graphics item the symbol indices (none for count 0); false when
// out of memory.
bool fdt_graphic_symbols(Gco_dim_graphics* item, const int* indices, int count);
// Whether dimension lines and leaders are drawn underlined: either of the
// variables VX_CATIA5_UNDERLINE and VX_CATIAV5_UNDERLINE set.
bool fdt_underline_set();
