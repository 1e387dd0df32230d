// The pair comparisons of tabulated cylinders with tabulated cylinders and
// surfaces of revolution: tables of configurations with their codes and
// parameters, each case also under a rigid motion of both surfaces.
#include "geometry/constraints/tcyl_comparisons.h"

#include <cmath>

#include "gco/model/gco_block.h"
#include "gco/records/swept_surfaces.h"
#include "tests/constraints/surface_pairs.h"
#include "tests/support/test_env.h"

namespace {

class TcylComparisonTest : public Gcv_test {};

const P kO = {0, 0, 0}, kX = {1, 0, 0}, kY = {0, 1, 0}, kZ = {0, 0, 1};
const P kUp = {0, 0, 5}, kDown = {0, 0, -5};
// The half circle of radius 2 about the z axis on the side of +x.
const Profile kHalf = {true, kX, kY, kO, 2};
// The segment from (2, 0, 0) to (2, 3, 0).
const Profile kSide = {false, {2, 0, 0}, {2, 3, 0}, {}, 0};

TEST_F(TcylComparisonTest, TwoTabulatedCylindersCompareByDirectionAndGenerator) {
  const double x = 1e-4;
  struct Case {
    const char* name;
    Profile g1;
    Profile g2;
    P sweep2, from2;
    int code;
  };
  const Case cases[] = {
      {"identical", kHalf, kHalf, kUp, kO, 1},
      {"the same generator, the directrix further up", kHalf, kHalf, kUp, {0, 0, 1}, 2},
      {"the same circle over other angles", kHalf, {true, kX, kY, kO, 2, 0, pi / 2}, kUp, kO, 3},
      {"the circle moved along its normal", kHalf, {true, kX, kY, {0, 0, 1}, 2}, kUp, kO, 3},
      {"a circle of another radius", kHalf, {true, kX, kY, kO, 3}, kUp, kO, 4},
      {"opposite, the same circle", kHalf, kHalf, kDown, kO, 3},
      {"opposite, another radius", kHalf, {true, kX, kY, kO, 3}, kDown, kO, 4},
      {"crossing directions", kHalf, kHalf, {0, 5, 0}, kO, 0},
      {"a line against an arc", kHalf, kSide, kUp, kO, 0},
      {"collinear lines", kSide, {false, {2, 1, 0}, {2, 5, 0}, {}, 0}, kUp, kO, 3},
      {"parallel lines apart", kSide, {false, {3, 0, 0}, {3, 3, 0}, {}, 0}, kUp, kO, 3},
      {"lines crossing", kSide, {false, {2, 0, 0}, {5, 3, 0}, {}, 0}, kUp, kO, 4},
  };
  for (const Motion& m : {kStill, kMoved}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      TCYLINDER* first = tcyl(m, kUp, c.g1);
      TCYLINDER* partner = tcyl(m, c.sweep2, c.g2, c.from2);
      ASSERT_NE(first, nullptr);
      ASSERT_NE(partner, nullptr);
      EXPECT_EQ(compare_tcyls(first, partner, x), c.code);
      free_tcylinder(&first);
      free_tcylinder(&partner);
    }
  }
}

}  // namespace
