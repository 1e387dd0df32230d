// The view frame of a detail whose points lie near the origin in some axes
// and far in one: the box is the points' own (not widened to the origin),
// and the frame's centre and scale follow it.
#include <algorithm>
#include <array>
#include <vector>

#include "catia4/write/dispatch/detail_workspaces.h"
#include "tests/catia4_write/write_fixture.h"

namespace {

class Detail_view_frame_test : public Catia4_write_test {};

TEST_F(Detail_view_frame_test, APointFarInOneAxisKeepsTheBoxOffTheOrigin) {
  struct Case {
    const char* name;
    std::array<double, 3> a, b;
    std::array<double, 3> low, high;  // the box the frame follows
  } cases[] = {
      {"far in x", {100, 100, 0}, {5000, 100, 0}, {100, 100, 0}, {5000, 100, 0}},
      {"far below in x", {100, 100, 0}, {-5000, 100, 0}, {-5000, 100, 0}, {100, 100, 0}},
      {"far in y", {100, 100, 20}, {100, 5000, 30}, {100, 100, 20}, {100, 5000, 30}},
      {"far in z", {100, 100, 40}, {120, 100, 5000}, {100, 100, 40}, {120, 100, 5000}},
      // Within 1000 on every axis: widened to the origin.
      {"near on every axis", {100, 100, 40}, {900, 100, 40}, {0, 0, 0}, {900, 100, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    c4w::add_design(b);
    const int detail = c4w::add_detail(b, {c4w::add_point(b, c.a), c4w::add_point(b, c.b)});
    double box[6], scale = 0, centre[3];
    detail_view_extents(*b.block(), detail, box, scale, centre);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(box[i], c.low[static_cast<std::size_t>(i)], 1e-9) << i;
      EXPECT_NEAR(box[3 + i], c.high[static_cast<std::size_t>(i)], 1e-9) << i;
      EXPECT_NEAR(centre[i], 0.5 * (c.low[static_cast<std::size_t>(i)] + c.high[static_cast<std::size_t>(i)]), 1e-9)
          << i;
    }
    const double wx = c.high[0] - c.low[0], wy = c.high[1] - c.low[1], wz = c.high[2] - c.low[2];
    const double w = std::max(0.866 * (wx + wy), 10.0), h = wz + 0.5 * (wx + wy);
    EXPECT_NEAR(scale, 250 / std::max(w, h), 1e-12);
  }
}

}  // namespace
