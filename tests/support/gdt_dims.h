#pragma once
// Test-only builder of the shared GD&T fixture (tests/data/nx_write/gdt.gco):
// a B-rep block with a round hole through it whose cylinder is two half
// faces, and GD&T dimensions related to its faces: datum identifiers A and
// B (their letters also their TAGs), a GROUP of the two, feature control
// frames on the top face (a composite frame of two rows on A and B, then a
// second frame on the group A-B), a diameter size tolerance on the two
// half faces, a datum C with a target point "C1", and a linear dimension
// opening with the size symbol on the back face.

#include "tests/support/block_builder.h"

struct Gdt_dims_ids {
  static constexpr int design = 0;
  static constexpr int solid = 1;
  // The block's faces, in the order of add_holed_block_brep.
  static constexpr int faces = 8;
  static constexpr double length = 40, width = 30, height = 20, hole_x = 20, hole_y = 15, hole_radius = 5;
};

// The gco ids of the fixture's GD&T, as add_gdt_dims made them.
struct Gdt_dims_made {
  int half_faces[2];
  int top, bottom, front, right, back, left;
  int datum_a, datum_b, group, frames, size, target_point, target, datum_c, linear;
  int count;
};

// Appends the fixture to an empty block.
Gdt_dims_made add_gdt_dims(Test_block& block);
