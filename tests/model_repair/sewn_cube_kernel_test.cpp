// The jittered cube, sewn, made a kernel solid: the checker accepts it and
// its volume is the cube's.
#include <gtest/gtest.h>

#include "gco/records/brep_topology.h"
#include "model_repair/sew_solid_faces.h"
#include "psbody/bodies/primitive_body.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/sewing_fixtures.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

class SewnCubeKernelTest : public Info_channel_test {
 protected:
  void SetUp() override {
    Info_channel_test::SetUp();
    env_.unset("VX_DEBUG_SEW_SOLID");
    kernel_session_start(KERNEL_STANDALONE);
  }
  void TearDown() override {
    kernel_faults_off();
    kernel_session_start(KERNEL_STANDALONE);
    Info_channel_test::TearDown();
  }
  Scoped_env env_;
};

TEST_F(SewnCubeKernelTest, SewnCubeIsACheckedKernelSolidOfTheCubesVolume) {
  const double tol = 0.001;
  for (const double size : {1.0, 10.0}) {
    SCOPED_TRACE(size);
    Test_block b;
    const Sewing_model cube = sewing_cube(b, size, tol, 11);
    std::vector<int> ids = cube.bodies;
    int count = static_cast<int>(ids.size());
    ASSERT_EQ(sew_solid_faces(b.block(), ids.data(), &count, tol), 0);
    ASSERT_EQ(count, 1);
    int body = 0;
    ASSERT_EQ(primitive_brep_to_ps_body(b.block(), ids[0], &body), 0) << progress_text();
    EXPECT_EQ(psb::body_type(body), KERNEL_BODY_SOLID);
    EXPECT_EQ(psb::check_tokens(body), std::vector<int>{});
    const double s = run_settings.scale;
    EXPECT_NEAR(psb::volume_of(body) * s * s * s, size * size * size, 0.001 * size * size * size);
  }
}

}  // namespace
