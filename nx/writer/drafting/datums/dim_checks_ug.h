#pragma once
// Checks of a dimension NX has made against its DIMENSION2: the value NX
// shows against the GCO value and value text (with their rounding and
// tolerances), an angular dimension's value, arc radius and arrows; and two
// decisions made before creation: whether a linear dimension's dimension
// lines leave gaps, and where an angular dimension's text should lie.
//
// The shown value is read from the dimension's annotation data: the line
// of its text entries (form 1), read with uc5574.

#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_types.h"

// 0 the dimension shows the GCO value (or nothing can be compared), 1 its
// value differs, -2 its value text differs from the GCO value text by more
// than a rounding and the tolerances do not explain it.
int check_created_dim(const DIMENSION2* dim, tag_t tag);

// 0 match, 1 value differs, 2 arc radius differs, 3 arrow positions
// differ.  text_origin: where the dimension's text was placed in NX
// (x, y); the GCO arrows are taken where they lie from the GCO text's
// origin, moved to that place.
int check_created_angular_dim(const DIMENSION2* dim, tag_t tag, const double text_origin[3]);

// Moves the text origin of an angular dimension towards its arc when it
// has a leader; *distance the text origin's distance from the arc centre.
// Returns 0.
int adjust_angular_text_origin(const DIMENSION2* dim, double text_origin[3], double* distance);

// 1 when the dimension lines leave gaps along the text's axis (or the
// text is neither horizontal nor vertical, or the dimension has no text to
// tell), else 0.
int dim_line_has_gaps(const DIMENSION2* dim, int dimension_lines);

// The part units of the write leg's part unit factor: "MM" for 1.0, "IN"
// for 25.4, else empty.
const char* part_units_text();
