#pragma once
// The hidden ranges of the 2D curves of drawings and views ("draw_2d_lines"):
// the display rows of an entity (attribute code 2: view number, -1 for the
// drawing; start segment and parameter; end segment and parameter; font,
// thickness, colour) of one view with font 0 cut its range into visible
// and hidden pieces, and the first row of another font gives its elements
// their line type and thickness.
#include <vector>

#include "gco/model/gco_block.h"

// One piece of a curve's range: hidden 1, visible 0.
struct Vis_piece {
  int hidden = 0;
  double start = 0, end = 0;
};
void append_vis_piece(std::vector<Vis_piece>& pieces, int hidden, double start, double end);

// The pieces of the entity's range (a conic's angles, a pcurve's trim or
// knot range, 0 to 1 for a string) in view `view_number`, in order: one
// visible piece over the whole range when no row of that view and font 0
// cuts it, one hidden piece when a row hides the whole curve.
void split_by_view_visibility(int view_number, const GCO_block_struct& block, int id, std::vector<Vis_piece>& pieces);

// The line type (mapped from the row's font) and thickness class of the
// entity's first display row with a font other than 0 onto a 2D curve
// element; nothing without such a row.  0 or the failing change's code.
int set_2d_line_display_catia(int element, const GCO_block_struct& block, int id);
