// A translation or rotation primitive whose matrix reflects: its instances
// come from the mirrored sub-part, placed with the matrix negated (a
// proper rotation) and the translation negated with it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "nx/writer/replay/csg_transforms_ug.h"
#include "nx/writer/structure/sub_parts.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_bodies.h"
#include "platform/nxopen/uf_features.h"
#include "platform/nxopen/uf_geometry.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_session.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/block_builder.h"

namespace {

using V3 = std::array<double, 3>;

class Csg_mirrored_transform_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    reset_sub_parts();
    clear_solid_results();
    ASSERT_EQ(UF_ASSEM_ask_assem_options(&options_), 0);
  }
  void TearDown() override {
    UF_ASSEM_set_assem_options(&options_);
    clear_solid_results();
    reset_sub_parts();
    Nx_geometry_test::TearDown();
  }
  UF_ASSEM_options_t options_{};
};

// The volume-weighted centre (mm) of one body.
V3 centre_of(tag_t body) {
  double values[47] = {}, stats[13] = {};
  const double acc[11] = {1.0};
  EXPECT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 3, 1.0, 1, acc, values, stats), 0);
  return {values[3] * 10.0, values[4] * 10.0, values[5] * 10.0};
}

TEST_F(Csg_mirrored_transform_test, TheTranslationTurnsWithTheReflection) {
  // A part of its own holding the 10 mm cube at the origin, centre (5, 5, 5).
  const std::string cube = temp_path("cube");
  {
    tag_t p = NULL_TAG;
    ASSERT_EQ(UF_PART_new(cube.c_str(), UF_PART_METRIC, &p), 0);
    const double corner[3] = {0, 0, 0};
    char l[] = "10";
    char* lengths[3] = {l, l, l};
    tag_t block = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
    ASSERT_EQ(UF_PART_save(), 0);
    ASSERT_EQ(UF_PART_close(p, 0, 1), 0);
    ASSERT_EQ(UF_PART_set_display_part(part), 0);
  }
  struct Case {
    const char* label;
    int type;  // 1 rotation, 2 translation
    std::array<double, 9> matrix;
    V3 second;   // where the second instance's cube centre lands
  } cases[] = {
      // Proper: (5, 5, 5) + (30, 0, 0).
      {"translation", 2, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {35, 5, 5}},
      // Reflecting in x: turned by -M = diag(1, -1, -1), then moved by -(30, 0, 0).
      {"translation mirrored in x", 2, {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {-25, -5, -5}},
      // Reflecting rotation: -M turns about z by a quarter (x to y), then -(30, 0, 0).
      {"rotation mirrored", 1, {0, -1, 0, 1, 0, 0, 0, 0, -1}, {-35, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tag_t top = NULL_TAG;
    const std::string file = temp_path(std::string("top_") + std::to_string(&c - cases) + ".prt");
    ASSERT_EQ(UF_PART_new(file.c_str(), UF_PART_METRIC, &top), 0);
    nx_subpart_list.clear();
    Test_block b;
    b.add_empty();
    const int member = b.add_empty();
    const int detail = b.add(GCO_DETAIL, create_detail(2700, 1, &member));
    const std::array<double, 12> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const int d = b.add(GCO_DITTO, create_ditto(2710, detail, 1.0, identity.data()));
    for (const int sense : {1, -1}) {
      Nx_subpart_entry entry;
      entry.dittos.push_back(d);
      entry.components.push_back("CUBE");
      entry.detail = detail;
      entry.part_file = cube + ".prt";
      entry.mirror = sense;
      nx_subpart_list.push_back(entry);
    }
    std::array<double, 12> m{};
    for (int i = 0; i < 9; ++i) m[i] = c.matrix[i];
    m[9] = 30;
    FEATURE_INFO* f = create_feature_info(0);
    f->x_dir[0] = 1;
    f->y_dir[1] = 1;
    PRIMSOL* solid = create_psol(GCO_PSOL_MODE, PSOL_TRANSFORM);
    solid->primitive = create_ptransf(GCO_PSOL_MODE, f, c.type, 1, nullptr, 1.0, nullptr, m.data());
    free_feature_info(&f);
    const int prim = b.add(GCO_PRIMSOL, solid);
    std::vector<tag_t> bodies;
    ASSERT_EQ(link_transform_primitive(file.c_str(), b.slots(), b.count(), d, prim, &bodies), 0);
    ASSERT_EQ(bodies.size(), 2u);
    // Instance 0 at the identity, instance 1 once transformed, in either order.
    const V3 a = centre_of(bodies[0]), z = centre_of(bodies[1]);
    const bool first_is_zero = std::fabs(a[0] - 5) + std::fabs(a[1] - 5) + std::fabs(a[2] - 5) < 1e-6;
    const V3& zero = first_is_zero ? a : z;
    const V3& one = first_is_zero ? z : a;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(zero[i], 5, 1e-6) << i;
      EXPECT_NEAR(one[i], c.second[i], 1e-6) << i;
    }
    int instances = 0;
    for (tag_t i = UF_ASSEM_cycle_inst_of_part(top, NULL_TAG); i != NULL_TAG; i = UF_ASSEM_cycle_inst_of_part(top, i))
      ++instances;
    EXPECT_EQ(instances, 2);
    ASSERT_EQ(UF_PART_close(top, 0, 1), 0);
    ASSERT_EQ(UF_PART_set_display_part(part), 0);
  }
}

}  // namespace
