// Kernel bodies read into GCO B-rep solids: the counts of faces, edges and
// vertices of the kernel's own bodies, their links, mass properties against
// the kernel's, the shells of regions, failed faces read alone, the check
// report of injected faults and MERGEN's result.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "nx/read/body_faces.h"
#include "nx/read/body_reader.h"
#include "platform/parasolid/kernel_codes.h"
#include "platform/parasolid/kernel_primitives.h"
#include "platform/parasolid/kernel_regions.h"
#include "platform/parasolid/kernel_session.h"
#include "platform/parasolid/kernel_solids.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/body_read_support.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/test_env.h"

namespace {

namespace kb = kernel_bodies;

class BodyReaderTest : public Gcv_test {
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
  // Reads the body from slot 1 on (slot 0 stands for the DESIGN).
  int read(int body, int* merge = nullptr) {
    int merged = 0;
    if (used_ == 0) used_ = reserve_design_slot(&block_);
    const int r = rd_body_ps(body, &block_, &used_, merge ? merge : &merged);
    return r;
  }
  GCO_block_struct block_{nullptr, 0, 0, -1};
  int used_ = 0;
};

TEST_F(BodyReaderTest, CubeBecomesOneClosedSolidWithSharedEdges) {
  const kb::Made cube = kb::cube(0.01);
  ASSERT_TRUE(cube.ok()) << cube.error;
  ASSERT_EQ(read(cube.body), 0) << progress_text();
  const Brep_counts counts = count_brep(&block_, 1, used_);
  ASSERT_EQ(counts.solids.size(), 1u);
  const int h = counts.solids[0];
  EXPECT_EQ(block_.gco_data[h].header->entity_type, GCO_BREPSOL);
  EXPECT_EQ(block_.gco_data[h].he_id, cube.body);
  const BREPSOL* solid = static_cast<const BREPSOL*>(block_.gco_data[h].entity);
  EXPECT_EQ(solid->complet, 0);
  EXPECT_EQ(solid->nshells, 1);
  EXPECT_EQ(counts.faces, 6);
  EXPECT_EQ(counts.edges, 12);
  EXPECT_EQ(counts.vertices, 8);
  EXPECT_EQ(check_brep_links(&block_, h), "");
}

}  // namespace
