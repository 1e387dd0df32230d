// Degenerate sides of PSURFACE nets: collapsing sides onto their mean and
// dropping side codes of sides that are real curves.
#include <gtest/gtest.h>

#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/degenerate_sides.h"
#include "tests/support/test_env.h"

namespace {

using Degenerate_sides_test = Gcv_test;

// A biquadratic 3 x 3 net, pole (r, c) at (c, r, r * c) with the low-u
// column given.
PSURFACE* net(const std::vector<std::vector<double>>& low_u = {}) {
  std::vector<double> poles;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      std::vector<double> p = {static_cast<double>(c), static_cast<double>(r), static_cast<double>(r * c)};
      if (c == 0 && !low_u.empty()) p = low_u[static_cast<size_t>(r)];
      poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
    }
  const double knots[4] = {0, 0, 1, 1};
  const double origin[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, 2, 2, 3, 3, poles.data(), 0.0, knots, knots, origin, 0, 0, 1, 0, 0, 0,
                         0);
}

std::vector<double> pole(const PSURFACE* s, int r, int c) {
  return {s->rows[r][c][0], s->rows[r][c][1], s->rows[r][c][2], s->rows[r][c][3]};
}

TEST_F(Degenerate_sides_test, SidesCollapseOntoTheMeanOfTheirPoles) {
  PSURFACE* s = net({{0, 0, 0}, {0, 0.25, 0}, {0, 0.5, 0.75}});
  ASSERT_NE(s, nullptr);
  collapse_psurface_edge(s, 1, 0);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(pole(s, r, 0), (std::vector<double>{0, 0.25, 0.25, 1})) << r;
  EXPECT_EQ(pole(s, 1, 1), (std::vector<double>{1, 1, 1, 1}));
  free_psurface(&s);

  // Low u with low v: one point for both sides, the corner counted twice.
  s = net();
  collapse_psurface_edge(s, 1, 1);
  // Column 0: (0,0,0) (0,1,0) (0,2,0); row 0: (0,0,0) (1,0,0) (2,0,0).
  const std::vector<double> mean = {0.5, 0.5, 0, 1};
  for (int r = 0; r < 3; ++r) EXPECT_EQ(pole(s, r, 0), mean) << r;
  for (int c = 0; c < 3; ++c) EXPECT_EQ(pole(s, 0, c), mean) << c;
  EXPECT_EQ(pole(s, 2, 2), (std::vector<double>{2, 2, 4, 1}));
  free_psurface(&s);

  // A code 3 with another code changes nothing.
  s = net();
  collapse_psurface_edge(s, 3, 1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(pole(s, r, c), (std::vector<double>{double(c), double(r), double(r * c), 1})) << r << c;
  free_psurface(&s);
}

TEST_F(Degenerate_sides_test, CodesOfRealSidesAreDropped) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> low_u;
    int a, b, a_after, b_after;
  };
  const Case cases[] = {
      {"pole kept", {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, 1, 0, 1, 0},
      {"straight side parallel to the next column", {}, 1, 0, 0, 0},
      {"side turning back, high side real", {{0, 0, 0}, {0, 2, 0}, {0, 1, 0}}, 3, 0, 1, 0},
      {"reversed side", {{0, 2, 0}, {0, 1, 0}, {0, 0, 0}}, 1, 0, 1, 0},
      {"both directions", {}, 3, 3, 0, 0},
  };
  for (const Case& c : cases) {
    PSURFACE* s = net(c.low_u);
    ASSERT_NE(s, nullptr);
    int a = c.a, b = c.b;
    refine_degenerate_side_codes(s, a, b);
    EXPECT_EQ(a, c.a_after) << c.what;
    EXPECT_EQ(b, c.b_after) << c.what;
    free_psurface(&s);
  }
}

}  // namespace
