#pragma once
// Makers of sets and layer filters for the tests of the CATIA V4 model read,
// beside the model-file builder.
//
// Sets follow the model's first set (*SET1): each further set is an element
// of type 0, subtype 128 with its name, ringed through word 11 from the
// master work space (master -> *SET1 -> the added sets -> master); its
// members are chained through word 7 from the set back to it.  A set may end
// its member chain in an earlier set's chain (`tail`): the members from there
// on are then members of both.
//
// A layer filter is the writer's element of type 251 in the group of the
// model element (list 2): its name (kind 1) and its 32-byte layer mask
// (kind 2), a clear bit for each layer the filter shows and a set bit for
// every other one; layer 255's bit is always clear.
#include <string>
#include <vector>

#include "tests/support/catia4/catia4_model_builder.h"

namespace c4test {

struct Set_definition {
  std::string name;          // stored blank-padded to whole doublewords
  std::vector<int> members;  // element handles, in chain order
  int tail = -1;             // a member of an earlier set the chain goes on to
};

// Adds the sets after *SET1 and links the set chain through them; their
// members leave the chain they were in.  Returns the handle of the first.
int add_sets(Model_builder& b, const std::vector<Set_definition>& sets);

// A layer filter named `name` that shows the given layers (0 to 254).
int add_layer_filter(Model_builder& b, const std::string& name, const std::vector<int>& shown);

}  // namespace c4test
