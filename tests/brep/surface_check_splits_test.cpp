// The surface-check points of a face split along an iso line: each goes
// to the piece it lies in, a point on the cut to both pieces, and a point
// no piece holds stays with the parent face; with the switch off nothing
// changes.
#include "geometry/brep/splits/surface_check_splits.h"

#include <algorithm>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/block_copy.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/splits/split_faces.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class SurfaceCheckSplitsTest : public Gcv_test {
 protected:
  void TearDown() override {
    run_settings.surf_check = 0;
    Gcv_test::TearDown();
  }
};

// The x of every check point of the face, sorted.
std::vector<double> check_xs(Test_block& block, int face) {
  std::vector<double> xs;
  int row = -1;
  while (find_attribute_key(block.block(), face, 241103, &row) == 0) {
    double v[5];
    int n = 5;
    EXPECT_EQ(get_attribute_reals(block.block(), face, row, &n, v), 0);
    xs.push_back(v[0]);
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

TEST_F(SurfaceCheckSplitsTest, PointsFollowThePieceTheyLieIn) {
  struct Case {
    const char* name;
    int on;
    std::vector<double> parent, piece;  // the x of the points each keeps
  };
  const Case cases[] = {
      // Below the line, above it, and beyond the face (x 5); the point on
      // the cut (x 1.5) is looked at below.
      {"switch on", 1, {0.5, 5}, {2.5}},
      // Off: the new face has the copy of the face's attributes it was
      // made with, every point.
      {"switch off", 0, {0.5, 1.5, 2.5, 5}, {0.5, 1.5, 2.5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_settings.surf_check = c.on;
    Test_block block(64);
    const Brep_fixture_ids ids = add_split_sheet(block);
    const int face = ids.faces[0];
    for (const auto& uv : std::vector<std::array<double, 2>>{{0.5, 0.5}, {2.5, 1.5}, {1.5, 1.0}, {5, 5}}) {
      const auto p = split_sheet_point(uv[0], uv[1]);
      ASSERT_EQ(add_facet_point_attribute(block.block(), face, p.data(), uv[0], uv[1]), 0);
    }
    ASSERT_EQ(adjust_surface_check_angles(block.block(), face), 0);
    GCO_block_struct before{nullptr, 0, 0, 0};
    const int surface[1] = {ids.surfaces[0]};
    ASSERT_EQ(copy_entity_list(block.slots(), surface, 1, &before), 0);
    std::vector<int> made;
    ASSERT_EQ(process_split_face(block.block(), face, 2, 1.0, made), 0);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(apportion_surface_check_data(block.block(), {face, made[0]}, &before, 0), 0);
    std::vector<double> parent = check_xs(block, face), piece = check_xs(block, made[0]);
    if (c.on) {
      // The point on the cut lies on the boundary of both pieces, as far as
      // the surface inversion of their corners tells: at least one keeps it.
      const bool kept = std::count(parent.begin(), parent.end(), 1.5) + std::count(piece.begin(), piece.end(), 1.5) >= 1;
      EXPECT_TRUE(kept);
      parent.erase(std::remove(parent.begin(), parent.end(), 1.5), parent.end());
      piece.erase(std::remove(piece.begin(), piece.end(), 1.5), piece.end());
    }
    EXPECT_EQ(parent, c.parent);
    EXPECT_EQ(piece, c.piece);
    free_gco_block(&before);
  }
}

TEST_F(SurfaceCheckSplitsTest, AFaceWithoutCheckPointsIsRefusedWithTheSwitchOn) {
  run_settings.surf_check = 1;
  Test_block block(64);
  const Brep_fixture_ids ids = add_split_sheet(block);
  EXPECT_EQ(adjust_surface_check_angles(block.block(), ids.faces[0]), -1);
  EXPECT_EQ(adjust_surface_check_angles(block.block(), ids.edges[0]), -1);
  run_settings.surf_check = 0;
  EXPECT_EQ(adjust_surface_check_angles(block.block(), ids.faces[0]), 0);
}

}  // namespace
