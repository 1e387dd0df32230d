// Wire and minimum bodies read into curves and points: a circle as a
// CONIC, lines as STRINGs, a point, their colours, and a lost edge that
// costs only itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/point_conic_string.h"
#include "nx/read/geometry/body_reader.h"
#include "nx/read/geometry/wire_bodies.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/body_read_support.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/test_env.h"

namespace {

namespace kb = kernel_bodies;

// Each test builds a body in the kernel, reads it into block_ and looks at the slots filled. used_
// is passed along with the block: it is the first slot not yet used and moves on as records are
// stored.
class WireBodiesTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    kernel_session_start(KERNEL_STANDALONE);
    // The kernel's lengths are multiplied by this, so a modelled 0.01 is expected as 10 in the
    // block.
    run_settings.scale = 1000;
    open_progress();
    // Slot 0 goes to the design, so the first curve or point read lands in slot 1. This must come
    // before any read.
    used_ = reserve_design_slot(&block_);
  }
  // The faults are switched off here so that one set by a test cannot strike a kernel call of the
  // next.
  void TearDown() override {
    free_gco_block(&block_);
    kernel_faults_off();
    Gcv_test::TearDown();
  }
  // Returns the reader's status: 0 if anything of the body could be kept, -1 if its shell failed.
  // The merged count is not looked at.
  int read(int body) {
    int merged = 0;
    return rd_body_ps(body, &block_, &used_, &merged);
  }
  // Gives the types in slot order from slot 1 on, passing over the design. Slots without a header
  // or an entity are skipped, so the list holds complete records only.
  std::vector<int> types() const {
    std::vector<int> t;
    for (int i = 1; i < used_; ++i)
      if (block_.gco_data[i].header && block_.gco_data[i].entity) t.push_back(block_.gco_data[i].header->entity_type);
    return t;
  }
  GCO_block_struct block_{nullptr, 0, 0, -1};
  int used_ = 0;
};

// Returns 0 on any failure, which the caller must test before using the body. The radius is in
// kernel units, so 0.01 becomes 10 after the scale.
int circle_wire(double radius) {
  const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  int circle = 0, body = 0, ifail = 0;
  CRCICU(centre, axis, &radius, &circle, &ifail);
  if (ifail != 0) return 0;
  return kernel_wire_from_curve(circle, 0, nullptr, &body) == 0 ? body : 0;
}

TEST_F(WireBodiesTest, CircleBecomesOneConicArcWithItsColour) {
  const int body = circle_wire(0.01);
  ASSERT_GT(body, 0);
  std::vector<int> edges;
  {
    // The kernel hands out the edges as a list, and the second call copies entries 1 to count from
    // it. The array must have its size before that call, hence the check for exactly one edge
    // first.
    int list = 0, count = 0, ifail = 0;
    const int edge_class = KERNEL_CLASS_EDGE, one = 1;
    IDCOEN(&body, &edge_class, &list, &count, &ifail);
    ASSERT_EQ(count, 1);
    edges.resize(1);
    GTTGLI(&list, &one, &count, edges.data(), &ifail);
  }
  // The colour sits on the edge, not on the body, and has to be there before the read. An empty
  // answer from the helper means success.
  ASSERT_EQ(attach_kernel_reals(edges[0], "SDL/TYSA_COLOUR", {0, 1, 0}), "");
  ASSERT_EQ(read(body), 0) << progress_text();
  ASSERT_EQ(types(), (std::vector<int>{GCO_CONIC}));
  EXPECT_EQ(block_.gco_data[1].header->usage, 'n');
  const CONIC* arc = static_cast<const CONIC*>(block_.gco_data[1].entity);
  EXPECT_NEAR(arc->hmajor, 10.0, 1e-6);
  // The colour 0, 1, 0 has full green only. Green takes the second byte of the packed value, which
  // gives 255 * 256 = 65280.
  EXPECT_EQ(attribute_values(&block_, 1, 1002), (std::vector<double>{100, 255 * 256}));
  EXPECT_NE(progress_text().find("Stored as GCO object 1 type conic arc"), std::string::npos) << progress_text();
}

// Four points give three edges, stored one after another in slots 1 to 3. The progress text names
// them as a range, where a single record is named by its number.
TEST_F(WireBodiesTest, ThreeLinesBecomeThreeStrings) {
  const kb::Made wire = kb::polyline({{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}, {0.02, 0.01, 0.005}});
  ASSERT_TRUE(wire.ok()) << wire.error;
  ASSERT_EQ(read(wire.body), 0) << progress_text();
  EXPECT_EQ(types(), (std::vector<int>{GCO_STRING, GCO_STRING, GCO_STRING}));
  EXPECT_NE(progress_text().find("Stored as GCO objects 1 to 3 type wireframe"), std::string::npos)
      << progress_text();
  EXPECT_EQ(run_status, 0);
}

// An edge whose curve cannot be asked is named and lost; the others stay,
// and the run status tells of the loss.
TEST_F(WireBodiesTest, LostEdgeIsNamedAndTheShellKeepsTheRest) {
  const kb::Made wire = kb::polyline({{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}, {0.02, 0.01, 0.005}});
  ASSERT_TRUE(wire.ok());
  // Cleared first, so that the 1 found after the read can only come from the lost edge.
  run_status = 0;
  // Fails the first IDCOFE call only: of three edges one is lost and two strings remain. The read
  // still returns 0, which is why the run status is checked as well.
  kernel_fault_set("IDCOFE", 1, KERNEL_BAD_VALUE);
  EXPECT_EQ(read(wire.body), 0);
  EXPECT_EQ(types(), (std::vector<int>{GCO_STRING, GCO_STRING}));
  EXPECT_NE(progress_text().find("Error 104 in identifying curve for wire body edge id"), std::string::npos)
      << progress_text();
  EXPECT_EQ(run_status, 1);
  // Every edge lost: the shell fails and keeps nothing.
  free_gco_block(&block_);
  // Freeing the block also gives up the design slot, so it is reserved again and used_ starts
  // afresh.
  used_ = reserve_design_slot(&block_);
  const kb::Made one = kb::wire({0, 0, 0}, {0.01, 0, 0});
  // Set anew to hit the first call of the next read. This wire has a single edge, so nothing is
  // left of its shell and the read returns -1.
  kernel_fault_set("IDCOFE", 1, KERNEL_BAD_VALUE);
  EXPECT_EQ(read(one.body), -1);
  EXPECT_TRUE(types().empty());
  EXPECT_NE(progress_text().find("Error in reading data for wire body shell id"), std::string::npos);
}

// A minimum body holds a single point and no edges, so it takes another path than the wires.
// Scaled by 1000, 0.001 becomes 1.0, and the tight tolerance holds because the coordinates are
// only multiplied.
TEST_F(WireBodiesTest, MinimumBodyBecomesAPoint) {
  const double at[3] = {0.001, 0.002, 0.003};
  int point = 0, body = 0;
  ASSERT_EQ(PK_POINT_create(at, &point), 0);
  ASSERT_EQ(PK_POINT_make_minimum_body(point, &body), 0);
  ASSERT_EQ(read(body), 0) << progress_text();
  ASSERT_EQ(types(), (std::vector<int>{GCO_POINT}));
  const POINT* p = static_cast<const POINT*>(block_.gco_data[1].entity);
  EXPECT_NEAR(p->x, 1.0, 1e-12);
  EXPECT_NEAR(p->y, 2.0, 1e-12);
  EXPECT_NEAR(p->z, 3.0, 1e-12);
  EXPECT_EQ(block_.gco_data[1].header->usage, 'n');
  EXPECT_NE(progress_text().find("Stored as GCO object 1 type point"), std::string::npos);
}

}  // namespace
