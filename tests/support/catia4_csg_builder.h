#pragma once
// CSG solids of CATIA V4 models for the tests of the solid history reader:
// history nodes (primitive elements with their placement and record) and
// solids whose kind-11 history names them in prefix order.
#include <string>
#include <vector>

#include "tests/support/catia4_model_builder.h"

namespace c4test {

// An operation marker of a history (0x8000 + code).
constexpr int op(int code) { return 0x8000 + code; }

// A node element (type byte 255, a history primitive) of the node code: its
// identifier, the kind-2 placement (twelve reals by columns) and the kind-14
// record whose payload words from 8 on are `values` (words 2 to 7 zero).
Element history_node(int code, const std::string& id, const std::vector<double>& values,
                     const std::vector<double>& placement = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
// The values of a cuboid node: centre and three edge vectors.
std::vector<double> cuboid_values(const std::vector<double>& centre, const std::vector<double>& edges9);
// The values of a cylinder node: radius and the two axis end points.
std::vector<double> cylinder_values(double radius, const std::vector<double>& p1, const std::vector<double>& p2);

// A CSG solid (type byte 17) with the identifier, layer and colour: its
// history halves as stored (the prefix list after its length word) and the
// node handles that operands 1, 2 ... designate.
Element csg_solid(const std::string& id, const std::vector<int>& halves, const std::vector<int>& nodes, int layer = 4,
                  int colour = 3);

}  // namespace c4test
