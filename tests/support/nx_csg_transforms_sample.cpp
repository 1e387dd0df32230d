#include "tests/support/nx_csg_transforms_sample.h"

#include <array>

#include "gco/access/attribute_access.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"

namespace nx_samples {
namespace {

using V3 = std::array<double, 3>;

int add_primsol(Test_block& b, int type, void* primitive) { return add_operand_primsol(b, type, primitive); }

int add_box(Test_block& b, V3 origin, V3 lengths) {
  FEATURE_INFO* info = create_feature_info(0);
  const V3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  const char* exprs[3] = {nullptr, nullptr, nullptr};
  PPIPD* p = create_ppipd(GCO_PSOL_MODE, info, origin.data(), x.data(), y.data(), z.data(), lengths.data(), exprs);
  free_feature_info(&info);
  return add_primsol(b, PSOL_PPIPED, p);
}

// A transform primitive about the absolute system.
int add_transform(Test_block& b, int type, int count, const std::array<double, 12>& matrix) {
  FEATURE_INFO* info = create_feature_info(0);
  info->x_dir[0] = 1;
  info->y_dir[1] = 1;
  PTRANSF* t = create_ptransf(GCO_PSOL_MODE, info, type, count, nullptr, 1.0, nullptr, matrix.data());
  free_feature_info(&info);
  return add_primsol(b, PSOL_TRANSFORM, t);
}

Csg_case add_csg(Test_block& b, const char* name, int block, int transform, const std::array<double, 5>& mprops) {
  return add_csg_solid(b, name, {{30, block, transform}}, mprops);
}

}  // namespace

std::vector<Csg_case> csg_transforms_sample(Test_block& b) {
  b.add(GCO_DESIGN, create_design(900, "CSG_TRANSFORMS", 'a', 0, 0, 1.0));
  return add_transformed_solids(b, 0);
}

std::vector<Csg_case> add_transformed_solids(Test_block& b, double y) {
  std::vector<Csg_case> cases;
  {
    // A 10 mm cube and one copy 10 mm along x: 20 x 10 x 10.
    const int cube = add_box(b, {0, y, 0}, {10, 10, 10});
    const int shift = add_transform(b, 2, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0});
    cases.push_back(add_csg(b, "TRANSLATED", cube, shift, {2000, 1000, 10, y + 5, 5}));
  }
  {
    // A 10 mm cube 30 mm further along y and its mirror image in the plane
    // x = 10.
    const int cube = add_box(b, {0, y + 30, 0}, {10, 10, 10});
    const int mirror = add_transform(b, 4, 1, {10, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    cases.push_back(add_csg(b, "MIRRORED", cube, mirror, {2000, 1000, 10, y + 35, 5}));
  }
  return cases;
}

}  // namespace nx_samples
