#pragma once
// The dimensions of drafts: a DIMENSION2 of a drawing or of one of its
// views written as loose 2D elements of the current view: for each
// terminator symbol two hidden construction points and the arrow element
// between them, then the dimension's texts, then every graphics item that
// no symbol, frame or score has drawn as a 2D line or arc with its own
// visibility, thickness, line type and colour.
#include "gco/model/gco_block.h"
#include "gco/records/dimension2.h"

// The arrow element's terminator code of a terminator symbol (its `type`
// and `sub_type`) and the factor of its size: false for a symbol that has
// no arrow form (it is left out).
bool terminator_code(int type, int sub_type, int& code, double& size_factor);

// The length on the sheet of an arrow element's head at size 1: an arrow
// of size s reads back with a head s times as long, so a symbol of length
// L in a view of scale k is written with the size k L / kArrowHeadLength.
constexpr double kArrowHeadLength = 5.0;

// The graphics item that is the shaft of a draw arrow: an arrow dimension
// (dim_type 21, as an arrow element reads back) holds one terminator symbol
// at the end of its one line, which the arrow element draws itself; the
// arrow goes back as that one element.  -1 for any other dimension or
// symbol.
int draw_arrow_shaft(const DIMENSION2& dim, const Gco_dim2_term_symbol& symbol);

// Whether a dimension or hatch line is left out: one no longer than the
// limit is, with the warning "Warning dimension line length < %f" when it
// has a length at all (a line whose two ends meet draws nothing).
bool dimension_line_left_out(const double start[2], const double end[2], double limit);

// The DIMENSION2 of a slot into the current view.  `scale` is 1 for a
// dimension of the drawing and the view's scale for one of a view.  0, or
// the first failure of its elements (each reported on the progress
// channels; the dimension goes on with its next element).
int wr_dim_catia(GCO_block_struct& block, int gco_id, double scale);
