#pragma once
// Version 4 annotation elements for the tests that read them with a whole
// model (the annotation and drafting builders cannot share one file).
#include "tests/support/catia4_model_builder.h"

namespace c4test {

// A distance from (0, 10) to (20, 10) with arrows at both ends, an element
// of the subtype on the plane in the master work space's group; its handle.
int add_v4_distance(Model_builder& m, int plane, int subtype, int layer);

}  // namespace c4test
