// Harmonisation of CSG operand directions: parallel clusters, signs,
// axis snapping and perpendicular pairs.
#include "geometry/convert/csg_harmonise.h"

#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "tests/support/test_env.h"

namespace {
class CsgHarmoniseTest : public Gcv_test {};

double* copy_of(const std::vector<double>& values) {
  if (values.empty()) return nullptr;
  double* out = static_cast<double*>(gco_malloc(values.size() * sizeof(double)));
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = values[i];
  return out;
}

// A description owning copies of the values.
struct Description {
  Csg_operand_description d{};
  Description(const std::vector<double>& planes, const std::vector<double>& axes,
              const std::vector<double>& vectors) {
    d.nplanes = static_cast<int>(planes.size() / 7);
    d.planes = copy_of(planes);
    d.naxes = static_cast<int>(axes.size() / 6);
    d.axes = copy_of(axes);
    d.nvectors = static_cast<int>(vectors.size() / 3);
    d.vectors = copy_of(vectors);
  }
  ~Description() { free_csg_operand_description(&d); }
};

// The six planes and three edge vectors of a block turned by `angle` about
// z, with its origin at o and unit lengths.
std::vector<double> block_planes(double angle, const double o[3]) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double x[3] = {c, s, 0}, y[3] = {-s, c, 0}, z[3] = {0, 0, 1};
  const double* normals[3] = {z, x, y};
  const double* offsets[3] = {z, x, y};
  std::vector<double> planes;
  for (int k = 0; k < 3; ++k) {
    for (int far = 0; far < 2; ++far) {
      double p[3];
      for (int m = 0; m < 3; ++m) p[m] = o[m] + far * offsets[k][m];
      const double* n = normals[k];
      planes.insert(planes.end(), {n[0], n[1], n[2], -(n[0] * p[0] + n[1] * p[1] + n[2] * p[2]),
                                   p[0], p[1], p[2]});
    }
  }
  return planes;
}
std::vector<double> block_vectors(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {c, s, 0, -s, c, 0, 0, 0, 1};
}

void expect_exactly(const double* v, double x, double y, double z) {
  EXPECT_EQ(v[0], x);
  EXPECT_EQ(v[1], y);
  EXPECT_EQ(v[2], z);
}

}  // namespace

TEST_F(CsgHarmoniseTest, BlocksTurnedApartBy1e9ShareTheirAxes) {
  const double o1[3] = {0, 0, 0}, o2[3] = {3, 1, 0};
  Description a(block_planes(0.3, o1), {}, block_vectors(0.3));
  Description b(block_planes(0.3 + 1e-9, o2), {}, block_vectors(0.3 + 1e-9));
  const std::vector<double> offsets_before(b.d.planes, b.d.planes + 7 * 6);
  Csg_operand_description all[2] = {a.d, b.d};
  EXPECT_EQ(harmonise_operand_directions(all, 2), 0);
  for (int v = 0; v < 3; ++v)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.d.vectors[3 * v + k], b.d.vectors[3 * v + k]) << v;
  // Each plane normal is exactly its edge vector; x and y stay
  // perpendicular to z; offsets and points are not touched.
  for (int p = 0; p < 6; ++p) {
    const double* n = b.d.planes + 7 * p;
    const double* v = b.d.vectors + 3 * (p < 2 ? 2 : p < 4 ? 0 : 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(n[k], v[k]) << p;
    for (int k = 3; k < 7; ++k) EXPECT_EQ(n[k], offsets_before[7 * p + k]) << p;
  }
  EXPECT_EQ(a.d.vectors[2], 0.0);
  EXPECT_EQ(a.d.vectors[5], 0.0);
  expect_exactly(a.d.vectors + 6, 0, 0, 1);
}

TEST_F(CsgHarmoniseTest, ClusteringCases) {
  {
    SCOPED_TRACE("a direction 1e-12 off the x axis becomes the axis");
    Description a({}, {}, {1, 1e-12, 0});
    Description b({}, {}, {1, 0, 0});
    Csg_operand_description all[2] = {a.d, b.d};
    harmonise_operand_directions(all, 2);
    expect_exactly(a.d.vectors, 1, 0, 0);
    expect_exactly(b.d.vectors, 1, 0, 0);
  }
  {
    SCOPED_TRACE("opposite directions: one cluster, the second its negative");
    Description a({}, {}, {0.6, 0.8, 0, -0.6, -0.8, 1e-9});
    harmonise_operand_directions(&a.d, 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.d.vectors[3 + k], -a.d.vectors[k]);
    EXPECT_NEAR(a.d.vectors[0], 0.6, 1e-9);
    EXPECT_NEAR(a.d.vectors[1], 0.8, 1e-9);
  }
  {
    SCOPED_TRACE("a normal nearly perpendicular to an axis is made exactly so");
    Description plane({1, 1e-5, 0, 0, 0, 0, 0}, {}, {});
    Description axis({}, {5, 5, 5, 0, 1, 0}, {});
    Csg_operand_description all[2] = {plane.d, axis.d};
    harmonise_operand_directions(all, 2);
    expect_exactly(plane.d.planes, 1, 0, 0);
    expect_exactly(axis.d.axes + 3, 0, 1, 0);
    expect_exactly(axis.d.axes, 5, 5, 5);  // the axis point stays
  }
  {
    SCOPED_TRACE("a later free direction is turned perpendicular to an earlier one");
    const double n = std::hypot(0.8, 0.6 + 1e-6);
    Description a({}, {0, 0, 0, 0.6, 0.8, 0}, {-0.8 / n, (0.6 + 1e-6) / n, 0});
    harmonise_operand_directions(&a.d, 1);
    const double* c = a.d.axes + 3;
    const double* v = a.d.vectors;
    EXPECT_NEAR(c[0], 0.6, 1e-15);  // the earlier one stays
    EXPECT_NEAR(c[0] * v[0] + c[1] * v[1] + c[2] * v[2], 0, 1e-16);
    EXPECT_NEAR(std::hypot(v[0], v[1], v[2]), 1, 1e-15);
    EXPECT_NEAR(v[0], -0.8, 1e-6);
  }
  {
    SCOPED_TRACE("directions 1e-3 apart are neither parallel nor perpendicular");
    const double c = std::cos(1e-3), s = std::sin(1e-3);
    const double u[3] = {0.48, 0.6, 0.64};  // unit
    Description a({}, {}, {u[0], u[1], u[2], c * u[0] - s * u[1], s * u[0] + c * u[1], u[2]});
    const std::vector<double> before(a.d.vectors, a.d.vectors + 6);
    harmonise_operand_directions(&a.d, 1);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(a.d.vectors[k], before[k], 1e-15);
    EXPECT_NE(a.d.vectors[0], a.d.vectors[3]);
  }
}

TEST_F(CsgHarmoniseTest, FreeDirectionsAreAveragedAndAxisAlignedOnesWin) {
  // Three free directions within 1e-8 of one another end as one direction
  // between them; an axis-aligned member takes over the cluster.
  const double e = 1e-8;
  Description a({}, {}, {0.6, 0.8, e, 0.6, 0.8, -e, 0.6, 0.8, 3 * e});
  harmonise_operand_directions(&a.d, 1);
  for (int v = 1; v < 3; ++v)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.d.vectors[3 * v + k], a.d.vectors[k]);
  EXPECT_GT(a.d.vectors[2], -e);
  EXPECT_LT(a.d.vectors[2], 3 * e);

  Description b({}, {}, {1e-9, 1, 0, 0, -1, 1e-11});
  harmonise_operand_directions(&b.d, 1);
  expect_exactly(b.d.vectors, 0, 1, 0);
  expect_exactly(b.d.vectors + 3, 0, -1, 0);
}
