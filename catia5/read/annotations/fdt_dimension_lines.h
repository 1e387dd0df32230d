#pragma once
// The classification of an annotation's rendered lines and arcs: the
// dimension-line and leader steps give the rendered graphics (type 11) that
// match their segments the type of what they draw.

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
