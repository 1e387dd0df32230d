#pragma once
// Feature histories made in the work part with the layer's own calls, as
// the NX write leg makes them: the features of each and the body.

#include <vector>

#include "platform/nxopen/api/uf_types.h"

struct Feature_part {
  tag_t body = NULL_TAG;
  std::vector<tag_t> features;  // in the order made
  int status = 0;               // the first failing call's status
};

// A 20 mm cube at the origin.
Feature_part block_part();
// The cube and a cylinder (diameter 10, 30 high along z from (10, 10, -5))
// made as a body of its own, then united with it.
Feature_part block_cylinder_unite_part();
// The united cube and cylinder with a boss (diameter 6, 4 high) on the
// cube's top at (4, 4, 20).
Feature_part block_cylinder_unite_boss_part();
// The cube and the same cylinder made united with it ("BLOCK", "CYLINDER"
// with no boolean feature).
Feature_part block_cylinder_signed_part();
// The cube with two bosses on its top: at (4, 4, 20) and (16, 16, 20).
Feature_part block_two_bosses_part();
// The cube with a boss at (4, 4, 20) repeated by a linear instance set of
// "2" x "2" copies 12 mm apart.
Feature_part block_boss_iset_part();
