// Planes recognised in psurfaces and the plane through three points.
#include "geometry/convert/plane_recognition.h"

#include <cmath>
#include <vector>

#include "gco/records/psurface_plane.h"
#include "tests/support/test_env.h"

namespace {
class PlaneRecognitionTest : public Gcv_test {};

// A psurface of the given degrees and an nrows x ncols grid of poles
// (x, y, z per pole, row after row, weight 1).
PSURFACE* grid(int du, int dv, int ncols, int nrows, const std::vector<double>& xyz,
               const double origin[3] = nullptr) {
  std::vector<double> poles;
  for (size_t i = 0; i < xyz.size(); i += 3) {
    poles.insert(poles.end(), {xyz[i], xyz[i + 1], xyz[i + 2], 1.0});
  }
  std::vector<double> uk, vk;
  for (int i = 0; i < ncols + du - 1; ++i) uk.push_back(std::min(std::max(i - du + 1, 0), ncols - du));
  for (int i = 0; i < nrows + dv - 1; ++i) vk.push_back(std::min(std::max(i - dv + 1, 0), nrows - dv));
  const double zero[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, du, dv, ncols, nrows, poles.data(), 0.0, uk.data(),
                         vk.data(), origin ? origin : zero, 0, 0, 0, 0, 0, 0, 0);
}

// A 4 x 4 bicubic grid over [0, 30]^2 lying in the plane through the origin
// with normal n, each pole lifted along n by lift(i, j).
std::vector<double> tilted_grid(const double n[3], double (*lift)(int, int)) {
  double e1[3] = {1, 0, 0};
  if (std::fabs(n[0]) > 0.9) e1[0] = 0, e1[1] = 1;
  double u[3] = {n[1] * e1[2] - n[2] * e1[1], n[2] * e1[0] - n[0] * e1[2],
                 n[0] * e1[1] - n[1] * e1[0]};
  const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& c : u) c /= lu;
  const double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2],
                       n[0] * u[1] - n[1] * u[0]};
  std::vector<double> xyz;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) xyz.push_back(10 * i * u[k] + 10 * j * v[k] + lift(i, j) * n[k]);
  return xyz;
}

double flat(int, int) { return 0; }
double wavy(int i, int j) { return ((i + j) % 2 ? 0.0004 : -0.0004) + (i == 2 && j == 1) * 0.0003; }
double spread3x(int i, int j) { return (i == 1 && j == 2) ? 0.003 : 0.0; }

double dist_to_plane(const PLANE* p, const double q[3]) {
  return std::fabs(p->a * q[0] + p->b * q[1] + p->c * q[2] + p->d);
}
}  // namespace

TEST_F(PlaneRecognitionTest, BilinearPatches) {
  const double x = 0.001;
  // Triangle: P00 = P01.
  PSURFACE* tri = grid(1, 1, 2, 2, {0, 0, 0, 0, 0, 0, 0, 5, 0, 5, 5, 0});
  PLANE* plane = nullptr;
  ASSERT_EQ(psurface_to_plane(tri, &plane, x), 0);
  ASSERT_NE(plane, nullptr);
  // n = unit(b x c) with b = (5, 0, 0), c = (0, 5, 0): +z; uvec = unit(c x n) = +x.
  EXPECT_NEAR(plane->c, 1, 1e-12);
  EXPECT_NEAR(plane->uvec[0], 1, 1e-12);
  EXPECT_NEAR(plane->vvec[1], 1, 1e-12);
  free_plane(&plane);
  free_psurface(&tri);

  // Fourth pole 2 x off the plane of the others.
  PSURFACE* warped = grid(1, 1, 2, 2, {0, 0, 0, 5, 0, 0, 0, 5, 0, 5, 5, 2 * x});
  plane = nullptr;
  EXPECT_EQ(psurface_to_plane(warped, &plane, x), -1);
  EXPECT_EQ(plane, nullptr);
  free_psurface(&warped);

  // Three edges shorter than x: degenerate.
  PSURFACE* sliver = grid(1, 1, 2, 2, {0, 0, 0, 1e-4, 0, 0, 0, 1e-4, 0, 5, 5, 0});
  EXPECT_EQ(psurface_to_plane(sliver, &plane, x), -1);
  free_psurface(&sliver);

  // A flat tilted rectangle relative to a far origin.
  const double far[3] = {1000, -2000, 500};
  PSURFACE* rect = grid(1, 1, 2, 2, {0, 0, 0, 4, 0, 3, 0, 2, 0, 4, 2, 3}, far);
  ASSERT_EQ(psurface_to_plane(rect, &plane, x), 0);
  EXPECT_NEAR(plane->org[0], 1000, 1e-9);
  const double corner[3] = {1004, -1998, 503};
  EXPECT_LT(dist_to_plane(plane, corner), 1e-9);
  free_plane(&plane);
  free_psurface(&rect);
}

TEST_F(PlaneRecognitionTest, LeastSquaresNormalForAnyTilt) {
  const double x = 0.001;
  const double s3 = 1 / std::sqrt(3.0), s2 = 1 / std::sqrt(2.0);
  // The last normal is perpendicular to (1, 1, 1), where solving S n = (1, 1, 1)
  // has no meaningful answer.
  const double normals[][3] = {{0, 0, 1}, {s3, s3, s3}, {s2, -s2, 0}, {0.6, 0, 0.8}};
  const double origin[3] = {5000, 7000, -3000};
  for (const auto& n : normals) {
    SCOPED_TRACE(n[0]);
    for (auto lift : {flat, wavy}) {
      PSURFACE* s = grid(3, 3, 4, 4, tilted_grid(n, lift), origin);
      PLANE* plane = nullptr;
      ASSERT_EQ(psurface_to_plane_fit(s, &plane, x), 0);
      const double dot = plane->a * n[0] + plane->b * n[1] + plane->c * n[2];
      EXPECT_NEAR(std::fabs(dot), 1, 1e-9);
      // org lies on the patch, near the mean pole plus the origin.
      EXPECT_LT(std::fabs(plane->org[0] - origin[0]), 40);
      EXPECT_LT(std::fabs(plane->org[1] - origin[1]), 40);
      for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 4; ++i) {
          const double q[3] = {s->rows[r][i][0] + origin[0], s->rows[r][i][1] + origin[1],
                               s->rows[r][i][2] + origin[2]};
          EXPECT_LE(dist_to_plane(plane, q), x);
        }
      free_plane(&plane);
      free_psurface(&s);
    }
  }
}

TEST_F(PlaneRecognitionTest, SpreadPatchesAndDegenerateGrids) {
  const double x = 0.001;
  const double n[3] = {0, 0, 1};
  PSURFACE* s = grid(3, 3, 4, 4, tilted_grid(n, spread3x));
  PLANE* plane = nullptr;
  EXPECT_EQ(psurface_to_plane_fit(s, &plane, x), -1);
  // The three-pole plane decides: the lifted pole is 3 x off it.
  EXPECT_EQ(psurface_to_plane(s, &plane, x), -1);
  EXPECT_EQ(plane, nullptr);
  // At a tolerance of 4 x the three-pole plane takes it.
  ASSERT_EQ(psurface_to_plane(s, &plane, 4 * x), 0);
  EXPECT_NEAR(std::fabs(plane->c), 1, 1e-6);
  free_plane(&plane);
  free_psurface(&s);

  // Collinear poles: no plane from any route.
  PSURFACE* line = grid(3, 1, 4, 2, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6, 0, 0, 7, 0, 0});
  EXPECT_EQ(psurface_to_plane(line, &plane, x), -1);
  free_psurface(&line);
}

TEST_F(PlaneRecognitionTest, PlaneFromThreePoints) {
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 2, 0};
  PLANE* plane = nullptr;
  ASSERT_EQ(plane_from_three_points(p0, p1, p2, &plane), 0);
  EXPECT_DOUBLE_EQ(plane->c, 1);
  EXPECT_DOUBLE_EQ(plane->d, 0);
  EXPECT_NEAR(plane->uvec[0], 1, 1e-15);
  // The v vector is stored as given; create_plane makes it unit.
  EXPECT_NEAR(plane->vvec[1], 1, 1e-15);
  free_plane(&plane);
  const double q1[3] = {1, 1, 1}, q2[3] = {2, 2, 2};
  EXPECT_EQ(plane_from_three_points(p0, q1, q2, &plane), -1);
  EXPECT_EQ(plane_from_three_points(p0, p0, q2, &plane), -1);
  EXPECT_EQ(plane, nullptr);
}
