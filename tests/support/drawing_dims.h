#pragma once
// Test-only builder of the shared drawing-dimensions fixture
// (tests/data/nx_write/drawing_dims.gco): a DRAWING whose extents begin at
// (100, 50), a VIEW of scale 2 on two model lines and an arc, and drawing
// DIMENSION2s drawn through that view: a horizontal linear dimension (two
// extension lines and arrows, "25.4"), a radius, an angular dimension, a
// label on one leader, a label on two leaders, a framed GD&T label, a
// text-only one and a lone arrow.  Later fixtures append after these.

#include "gco/records/dimension2.h"
#include "tests/support/block_builder.h"

struct Drawing_dims_ids {
  static constexpr int design = 0;
  static constexpr int line_a = 1, line_b = 2, arc = 3;
  static constexpr int drawing = 4, view = 5;
  static constexpr int linear = 6, radius = 7, angular = 8, label = 9, two_leaders = 10, gdt = 11,
                       text_only = 12, arrow = 13;
  static constexpr int count = 14;
  static constexpr int drawing_number = 1, view_number = 2;
  static constexpr int drawing_he_id = 40, view_he_id = 50;
  static constexpr double min_x = 100, min_y = 50;  // the drawing's extents minimum
  static constexpr double view_x = 150, view_y = 100, view_scale = 2;  // where the model origin is drawn
};

// Moves a DIMENSION2 drawn about the model origin into drawing space:
// every point scaled about (0, 0) and then moved to (x, y), radii and
// sizes scaled.
void place_dimension2(DIMENSION2* dim, double scale, double x, double y);
// Appends the fixture to an empty block.
void add_drawing_dims(Test_block& block);
