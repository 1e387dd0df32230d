// Snapping the joints of a patch edge curve onto patch boundaries: each
// direction snaps with its own tolerance, scaled by its own surface
// length, so a joint as far from a v-boundary as another is from a
// u-boundary snaps in one direction and stays in the other.
#include <vector>

#include "catia4/write/preparation/patch_edge_curves.h"
#include "tests/catia4_write/preparation_fixture.h"

namespace {

TEST_F(CatiaPreparation, EachDirectionSnapsWithItsOwnTolerance) {
  Patch_boundaries u, v;
  u.n = v.n = 2;
  u.b = u.e = v.b = v.e = {0, 1, 2};
  // Model dimension 1000 over a span of 2: an inner boundary's tolerance is
  // 1.1 x 1000 x 1e-8 x 2 / L, 2.2e-5 for L = 1 and 2.2e-7 for L = 100.
  const double near = 1e-5;
  struct Case {
    const char* name;
    double lu, lv;
    bool v_snaps, u_snaps;
  } cases[] = {
      {"v short, u long", 100, 1, true, false},
      {"u short, v long", 1, 100, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first joint near v = 1, the second near u = 1.
    std::vector<double> points = {0.5, 1 + near, 1 + near, 1.5};
    snap_patch_boundaries(points, 2, 1, u, v, 1000, c.lu, c.lv);
    EXPECT_EQ(points[0], 0.5);
    EXPECT_EQ(points[1], c.v_snaps ? 1 : 1 + near);
    EXPECT_EQ(points[2], c.u_snaps ? 1 : 1 + near);
    EXPECT_EQ(points[3], 1.5);
  }
}

}  // namespace
