#pragma once
// Version 4 annotation elements (built in dim_v4_test.cpp) for the tests
// that read them with a whole model.
#include "tests/support/catia4/catia4_model_builder.h"

namespace c4test {

// A distance from (0, 10) to (20, 10) with arrows at both ends (vertex
// angle 0.5), an element of the subtype on the plane in the master work
// space's group; its handle.
int add_v4_distance(Model_builder& m, int plane, int subtype, int layer);
// A text with leader (subtype 1) anchored at (100, 50) with four leader
// segments.
int add_v4_leader_text(Model_builder& m, int plane, int layer);
// The head (subtype 3) of a ring of `parts` distances (at least 1), part k
// from (0, 10 + 10 k) to (20, 10 + 10 k), vertex angle 0.5.
int add_v4_ring(Model_builder& m, int plane, int layer, int parts);

}  // namespace c4test
