#pragma once
// Detail workspaces and space dittos for the tests of the CATIA V4 model
// read, beside the model-file builder.  A workspace is laid out as the
// master work space is: a head element (type 0) whose word 11 leads to its
// group head, whose ring (word 7) runs through the workspace's elements and
// back to the group head, whose word 11 leads back to the workspace head.
// A ditto (type 28) carries its placement (twelve reals: a 3 x 3 matrix by
// rows of axis images, then the translation) in its kind-2 sub-record and
// names the workspace head by a kind-0 link.
#include <array>
#include <string>
#include <vector>

#include "tests/support/catia4/catia4_model_builder.h"

namespace c4test {

// The placement of a ditto: images of the x, y and z axes, translation.
using Placement = std::array<double, 12>;
inline constexpr Placement kIdentityPlacement = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Adds the head and group head of a workspace named `name` and rings the
// members (handles already added) into it, out of every other chain.  The
// head's handle.
int add_workspace(Model_builder& b, const std::string& name, const std::vector<int>& members);

// A ditto of the workspace (its head handle); `chain` as for any element
// (the master work space's chain by default, Chain::none for a ditto that
// a workspace's ring will take).
int add_ditto(Model_builder& b, int workspace, const Placement& placement, const std::string& id,
              bool shown = true, Chain chain = Chain::set_group);

}  // namespace c4test
