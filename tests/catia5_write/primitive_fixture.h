#pragma once
// The primitive solids of the kept file tests/data/catia5/primitives.gco:
// a DESIGN, then standalone PRIMSOLs of a sphere, a parallelepiped, a
// cylinder, a cone, a torus, a linear sweep of a half disc and a rounded
// pad, each with its TAG and its MPROPS (volume, area, centre) from their
// closed forms.  `units` is the model's millimetres per unit: every length
// is stored divided by it, so the solids measure the same in millimetres.
#include <array>
#include <string>
#include <vector>

#include "tests/support/block_builder.h"

struct Primitive_case {
  std::string tag;
  int id;
  double volume, area, centre[3];  // millimetres
};

std::vector<Primitive_case> add_primitive_cases(Test_block& block, double units = 1.0);
std::string primitives_gco_path();

// A PRIMSOL of the type holding the record.
void* primitive_of(int type, void* record);
// A feature information block of the origin, axis and reference direction.
struct FEATURE_INFO* feature_info_of(const double origin[3], const double axis[3], const double reference[3]);
// A CSGSOL of the operations (code, first, second operand).
int add_csg(Test_block& block, const std::vector<std::array<int, 3>>& operations);
// A PRIMSOL of an axis-aligned block at the corner of the three lengths.
int add_box(Test_block& block, double x, double y, double z, double l1, double l2, double l3);
