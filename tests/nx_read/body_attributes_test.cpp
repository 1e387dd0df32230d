// Colour, translucency and density read from kernel attributes onto the
// faces and solids read: the packing of colours, opacity, the density in
// millimetre and inch parts, and what a missing definition gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "nx/read/geometry/body_attributes.h"
#include "nx/read/geometry/body_reader.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/body_read_support.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/test_env.h"

namespace {

namespace kb = kernel_bodies;

class BodyAttributesTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    kernel_session_start(KERNEL_STANDALONE);
    run_settings.scale = 1000;
    open_progress();
  }
  void TearDown() override {
    free_gco_block(&block_);
    kernel_faults_off();
    Gcv_test::TearDown();
  }
  GCO_block_struct block_{nullptr, 0, 0, -1};
};

TEST_F(BodyAttributesTest, ColoursPackTruncatedComponents) {
  struct Case {
    std::vector<double> rgb;
    int packed;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0},
      {{1, 0.5, 0}, 255 * 65536 + 127 * 256},
      {{0, 0, 1}, 255},
      {{0.999, 0.004, 1}, 254 * 65536 + 1 * 256 + 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pack_ps_colour(c.rgb.data()), c.packed);
    const kb::Made cube = kb::cube(0.01);
    ASSERT_EQ(attach_kernel_reals(cube.faces[0], "SDL/TYSA_COLOUR", c.rgb), "");
    EXPECT_EQ(get_ps_colour(cube.faces[0]), c.packed);
  }
  // No colour at all.
  EXPECT_EQ(get_ps_colour(kb::cube(0.01).faces[0]), -1);
}

TEST_F(BodyAttributesTest, DensityConvertsToPartUnits) {
  EXPECT_NEAR(convert_ps_density(7850, 1000, 1.0), 0.00785, 1e-15);
  EXPECT_NEAR(convert_ps_density(7850, 1000 / 25.4, 25.4), 7850 * 2.205 / std::pow(39.37007874, 3), 1e-9);
  EXPECT_NEAR(convert_ps_density(7850, 1000 / 25.4, 25.4), 0.2836, 1e-4);
  const kb::Made cube = kb::cube(0.01);
  ASSERT_EQ(attach_kernel_reals(cube.body, "SDL/TYSA_DENSITY", {7850}), "");
  double density = 0;
  ASSERT_EQ(get_ps_density(cube.body, &density), 0);
  EXPECT_NEAR(density, 0.00785, 1e-15);
  // A body without density.
  EXPECT_EQ(get_ps_density(kb::cube(0.01).body, &density), -1);
}

// Read through the body reader: a coloured face gets COLOUR (100, the
// packed colour), a black one none; translucency 0.25 gives OPACITY 0.75;
// with density the solid gets DENSITY.
TEST_F(BodyAttributesTest, FacesAndSolidsCarryTheKernelAttributes) {
  run_settings.density = 1;
  const kb::Made cube = kb::cube(0.01);
  ASSERT_EQ(attach_kernel_reals(cube.faces[0], "SDL/TYSA_COLOUR", {1, 0.5, 0}), "");
  ASSERT_EQ(attach_kernel_reals(cube.faces[1], "SDL/TYSA_COLOUR", {0, 0, 0}), "");
  ASSERT_EQ(attach_kernel_reals(cube.faces[2], "SDL/TYSA_TRANSLUCENCY", {0.25}), "");
  ASSERT_EQ(attach_kernel_reals(cube.faces[3], "SDL/TYSA_TRANSLUCENCY", {0}), "");
  ASSERT_EQ(attach_kernel_reals(cube.body, "SDL/TYSA_DENSITY", {7850}), "");
  int used = reserve_design_slot(&block_), merged = 0;
  ASSERT_EQ(rd_body_ps(cube.body, &block_, &used, &merged), 0) << progress_text();
  int faces = 0;
  for (int i = 1; i < used; ++i) {
    const HEntity_definition& s = block_.gco_data[i];
    if (!s.header || !s.entity) continue;
    if (s.header->entity_type == GCO_BREPSOL) {
      EXPECT_EQ(attribute_values(&block_, i, 80002), (std::vector<double>{0.00785}));
      continue;
    }
    if (s.header->entity_type != GCO_FACE) continue;
    ++faces;
    const int tag = s.he_id;
    if (tag == cube.faces[0]) {
      EXPECT_EQ(attribute_values(&block_, i, 1002), (std::vector<double>{100, 255 * 65536 + 127 * 256}));
    } else if (tag == cube.faces[2]) {
      EXPECT_EQ(attribute_values(&block_, i, 99991006), (std::vector<double>{100, 0.75}));
      EXPECT_EQ(attribute_count(&block_, i, 1002), 0);
    } else {
      EXPECT_EQ(attribute_count(&block_, i, 1002), 0) << tag;
      EXPECT_EQ(attribute_count(&block_, i, 99991006), 0) << tag;
    }
  }
  EXPECT_EQ(faces, 6);
}

}  // namespace
