// The general face facetting on surfaces of uneven speeds: the least and
// largest u and v speeds over the boundary's points, and the inner
// boundary on a surface whose v speed is far below its u speed, which
// stays the model distance inside its loop.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "geometry/facets/v4_general_face.h"
#include "geometry/facets/v4_inner_boundary.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

class V4UnevenSpeedsTest : public Gcv_test {};

// The bilinear patch over [0, 1] x [0, 1] with corners a (0, 0), b (1, 0),
// c (0, 1), d (1, 1).
PSURFACE* bilinear(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::array<double, 3>& c,
                   const std::array<double, 3>& d) {
  std::vector<double> poles;
  for (const auto* p : {&a, &b, &c, &d}) poles.insert(poles.end(), {(*p)[0], (*p)[1], (*p)[2], 1.0});
  const double knots[2] = {0, 1}, zero[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, short{1}, short{1}, short{2}, short{2}, poles.data(), 0.0, knots,
                         knots, zero, short{0}, short{0}, short{0}, short{0}, short{0}, short{0}, short{0});
}

TEST_F(V4UnevenSpeedsTest, AllFourSpeedLimitsComeFromTheirOwnPoints) {
  // Corners (0, 0), (10, 0), (0, 1), (2, 3): the u speed |(10 - 8 v, 2 v)|
  // falls with v, the v speed |(-8 u, 1 + 2 u)| rises with u.
  Test_block block(4);
  const int surface = block.add(GCO_PSURFACE, bilinear({0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {2, 3, 0}));
  auto su = [](double v) { return std::hypot(10 - 8 * v, 2 * v); };
  auto sv = [](double u) { return std::hypot(-8 * u, 1 + 2 * u); };
  // Least u speed at the highest v, largest at the lowest; least v speed
  // at the lowest u, largest at the highest: four different points.
  const double uv[8] = {0.3, 0.9, 0.5, 0.1, 0.1, 0.5, 0.8, 0.4};
  const double box[4] = {0, 0, 1, 1};
  double speeds[8] = {}, limits[4] = {};
  ASSERT_EQ(boundary_uv_speeds(block.block(), surface, uv, 4, box, speeds, limits), 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(speeds[2 * k], su(uv[2 * k + 1]), 1e-6) << k;
    EXPECT_NEAR(speeds[2 * k + 1], sv(uv[2 * k]), 1e-6) << k;
  }
  EXPECT_NEAR(limits[0], su(0.9), 1e-6) << "least u speed";
  EXPECT_NEAR(limits[1], sv(0.1), 1e-6) << "least v speed";
  EXPECT_NEAR(limits[2], su(0.1), 1e-6) << "largest u speed";
  EXPECT_NEAR(limits[3], sv(0.8), 1e-6) << "largest v speed";
}

// The model distance of (u, v) from the segment p q on a surface of
// constant speeds su, sv.
double model_distance(const double* x, const double* p, const double* q, double su, double sv) {
  const double a[2] = {p[0] * su, p[1] * sv}, b[2] = {q[0] * su, q[1] * sv}, y[2] = {x[0] * su, x[1] * sv};
  const double d[2] = {b[0] - a[0], b[1] - a[1]};
  const double t = std::clamp(((y[0] - a[0]) * d[0] + (y[1] - a[1]) * d[1]) / (d[0] * d[0] + d[1] * d[1]), 0.0, 1.0);
  return std::hypot(y[0] - a[0] - t * d[0], y[1] - a[1] - t * d[1]);
}

TEST_F(V4UnevenSpeedsTest, InnerBoundaryOnASurfaceOfLowVSpeedKeepsTheModelDistance) {
  // 100 long in u, 1 in v: u speed 100, v speed 1.  Steps of 0.01 give the
  // offset distance 10 x min(100 x 0.01, 1 x 0.01) = 0.1.
  Test_block block(4);
  const double su = 100, sv = 1, m = 0.1;
  const int surface = block.add(GCO_PSURFACE, bilinear({0, 0, 0}, {su, 0, 0}, {0, sv, 0}, {su, sv, 0}));
  const std::vector<double> uv = {0.2, 0.2, 0.8, 0.2, 0.8, 0.8, 0.2, 0.8};
  const std::vector<int> markers = {1, 1, 1, 1};
  const std::vector<int> keys = {0, 1, 2, 3};
  double du = 0.01, dv = 0.01;
  inner_boundary in;
  ASSERT_EQ(offset_face_boundary(block.block(), surface, uv.data(), 4, markers.data(), keys.data(), 4, &du, &dv, in),
            0);
  ASSERT_EQ(in.uv.size(), 8u);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const double* p = &in.uv[2 * k];
    // Inside the loop, and the model distance from its two sides.
    EXPECT_GT(p[0], 0.2);
    EXPECT_LT(p[0], 0.8);
    EXPECT_GT(p[1], 0.2);
    EXPECT_LT(p[1], 0.8);
    const double* before = &uv[2 * ((k + 3) % 4)];
    const double* at = &uv[2 * k];
    const double* after = &uv[2 * ((k + 1) % 4)];
    EXPECT_NEAR(model_distance(p, before, at, su, sv), m, 1e-6);
    EXPECT_NEAR(model_distance(p, at, after, su, sv), m, 1e-6);
  }
  // The steps lowered so that the distance is four largest steps (in u).
  EXPECT_NEAR(du * su, m / 4, 1e-9);
}

}  // namespace
