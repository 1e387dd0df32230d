// Facet vertices merged within a tolerance: against a brute-force merge of
// every pair on random meshes of every size, and the edge cases of the
// tolerance and of the normals.
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "geometry/facets/vertex_matching.h"
#include "tests/support/test_env.h"

namespace {
class VertexMatchingTest : public Gcv_test {};

// The classes of the union of every pair within the tolerance.
std::vector<int> brute_force_classes(const std::vector<double>& p, double tol) {
  const int n = static_cast<int>(p.size() / 3);
  std::vector<int> parent(static_cast<size_t>(n));
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int i) {
    while (parent[static_cast<size_t>(i)] != i) i = parent[static_cast<size_t>(i)];
    return i;
  };
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (points_within_tol(&p[3 * static_cast<size_t>(i)], &p[3 * static_cast<size_t>(j)], tol) == 0)
        parent[static_cast<size_t>(root(j))] = root(i);
  std::vector<int> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = root(i);
  return out;
}

// Vertices of a grid of `side` points a side, `spacing` apart, each given
// 1 to 3 copies moved by less than 0.3 tolerances per coordinate: copies
// of one vertex are within the tolerance of each other, other vertices
// far beyond it.
std::vector<double> jittered_mesh(std::mt19937& random, int side, double spacing, double tol) {
  std::uniform_real_distribution<double> jitter(-0.3 * tol, 0.3 * tol);
  std::uniform_int_distribution<int> copies(1, 3);
  std::vector<double> points;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      for (int k = 0; k < side; ++k)
        for (int c = copies(random); c > 0; --c) {
          points.push_back(i * spacing + jitter(random));
          points.push_back(j * spacing + jitter(random));
          points.push_back(k * spacing + jitter(random));
        }
  // Shuffle the points (as triples).
  const size_t n = points.size() / 3;
  for (size_t a = n; a > 1; --a) {
    const size_t b = std::uniform_int_distribution<size_t>(0, a - 1)(random);
    for (size_t x = 0; x < 3; ++x) std::swap(points[3 * (a - 1) + x], points[3 * b + x]);
  }
  return points;
}
}  // namespace

// The partition equals the brute-force one on meshes from a few
// tolerances across (cells would be smaller than the tolerance) to
// thousands; every point maps to a representative that maps to itself.
TEST_F(VertexMatchingTest, MatchesBruteForceOnRandomMeshes) {
  std::mt19937 random(137);
  const double tol = 1e-5;
  struct Case {
    int side;
    double spacing;  // in tolerances
  } cases[] = {{2, 3}, {3, 2.5}, {4, 4}, {5, 8}, {8, 3}, {12, 40}, {6, 1000}};
  for (const Case& c : cases)
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(testing::Message() << c.side << " x " << c.spacing << " round " << round);
      const std::vector<double> points = jittered_mesh(random, c.side, c.spacing * tol, tol);
      const int n = static_cast<int>(points.size() / 3);
      std::vector<int> map(static_cast<size_t>(n), -7);
      ASSERT_EQ(match_points_and_normals(points.data(), nullptr, n, tol, -1.0, map.data()), 0);
      const std::vector<int> expected = brute_force_classes(points, tol);
      for (int i = 0; i < n; ++i) {
        const int r = map[static_cast<size_t>(i)];
        ASSERT_GE(r, 0);
        ASSERT_LT(r, n);
        EXPECT_EQ(map[static_cast<size_t>(r)], r);
        for (int j = i + 1; j < n; ++j)
          EXPECT_EQ(expected[static_cast<size_t>(i)] == expected[static_cast<size_t>(j)],
                    r == map[static_cast<size_t>(j)])
              << i << " " << j;
      }
    }
}

// Half a tolerance apart the second maps to the first, twice the tolerance
// apart both stay; an empty list is fine; bad input is refused.
TEST_F(VertexMatchingTest, ToleranceEdgesAndEmptyInput) {
  const double tol = 1e-5;
  struct Case {
    double gap;
    int second;
  } cases[] = {{0.5e-5, 0}, {2e-5, 1}, {0.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    const double points[6] = {1.0, 2.0, 3.0, 1.0 + c.gap, 2.0, 3.0};
    int map[2] = {-1, -1};
    ASSERT_EQ(match_points_and_normals(points, nullptr, 2, tol, -1.0, map), 0);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], c.second);
  }
  int none = -5;
  EXPECT_EQ(match_points_and_normals(nullptr, nullptr, 0, tol, -1.0, &none), 0);
  EXPECT_EQ(none, -5);
  const double one[3] = {0, 0, 0};
  int map[1];
  EXPECT_EQ(match_points_and_normals(one, nullptr, -1, tol, -1.0, map), -1);
  EXPECT_EQ(match_points_and_normals(one, nullptr, 1, std::nan(""), -1.0, map), -1);
  EXPECT_EQ(match_points_and_normals(nullptr, nullptr, 1, tol, -1.0, map), -1);
  EXPECT_EQ(points_within_tol(one, one, 0.0), 0);
}

// Equal points with opposite normals merge when only points count (a
// negative normal tolerance) and stay apart with a normal tolerance.
TEST_F(VertexMatchingTest, OppositeNormalsOnlyMergeWithoutNormalTolerance) {
  const double points[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  const double normals[9] = {0, 0, 1, 0, 0, -1, 0, 0, 1};
  int map[3];
  ASSERT_EQ(match_points_and_normals(points, normals, 3, 1e-5, -1.0, map), 0);
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[1], 0);
  EXPECT_EQ(map[2], 0);
  ASSERT_EQ(match_points_and_normals(points, normals, 3, 1e-5, 1e-4, map), 0);
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[1], 1);
  EXPECT_EQ(map[2], 0);
}
