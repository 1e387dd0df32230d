// Tolerant modelling of an edge between tangent faces whose curve lies off
// both surfaces: its tolerance covers the larger of its distances, with
// the faces in either order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/analysis/viewer_tolerances.h"
#include "psbody/bodies/tolerant_modelling.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"

namespace {

class TolerantTangentEdgeTest : public Psbody_test {};

double row_of(Test_block& block, int id, int code) {
  int row = -1, n = 1;
  double v = -1;
  if (find_attribute_key(block.block(), id, code, &row) == 0) get_attribute_reals(block.block(), id, row, &n, &v);
  return v;
}

// The plane z = 0 and the cylinder of radius 1 about y = 0, z = 1 (two
// rational quarter arcs in (y, z), x from 0 to 10), tangent along the x
// axis.
void* plane_z0() {
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  return create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v);
}

void* tangent_cylinder() {
  const double h = std::sqrt(0.5);
  const std::vector<std::array<double, 3>> arc = {{-1, 1, 1}, {-1, 0, h}, {0, 0, 1}, {1, 0, h}, {1, 1, 1}};
  std::vector<double> poles;
  for (const auto& row : arc)
    for (double x : {0.0, 10.0}) poles.insert(poles.end(), {x, row[0], row[1], row[2]});
  const double uknots[2] = {0, 10}, vknots[6] = {-1, -1, 0, 0, 1, 1}, zero[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, short{1}, short{2}, short{2}, short{5}, poles.data(), 0.0, uknots,
                         vknots, zero, short{0}, short{0}, short{1}, short{0}, short{0}, short{0}, short{0});
}

void* line(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END);
}

TEST_F(TolerantTangentEdgeTest, TheEdgeToleranceCoversItsLargerDistance) {
  // The shared edge runs along x at y = 0.1, z = -0.001: 0.001 under the
  // plane, farther from the cylinder.
  const double y = 0.1, z = -0.001;
  const double to_plane = std::fabs(z), to_cylinder = std::hypot(y, z - 1) - 1;
  ASSERT_GT(to_cylinder, 5 * to_plane);
  for (bool cylinder_first : {false, true}) {
    SCOPED_TRACE(cylinder_first ? "cylinder first" : "plane first");
    Curved_shape s;
    s.complet = 1;
    s.vertices = {{0, y, z}, {10, y, z}, {10, -1, 0}, {0, -1, 0}, {10, 1, 1}, {0, 1, 1}};
    const auto& p = s.vertices;
    const std::vector<std::array<int, 2>> ends = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 5}, {5, 4}, {4, 1}};
    for (const auto& e : ends)
      s.edges.push_back({GCO_STRING, line(p[static_cast<size_t>(e[0])], p[static_cast<size_t>(e[1])]), e[0], e[1]});
    const Curved_face plane{GCO_PLANE, plane_z0(), 1, {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}};
    const Curved_face cylinder{GCO_PSURFACE, tangent_cylinder(), 1,
                               {{along(0, -1), along(4, 1), along(5, 1), along(6, 1)}}};
    s.faces = cylinder_first ? std::vector<Curved_face>{cylinder, plane} : std::vector<Curved_face>{plane, cylinder};
    Test_block block;
    const Brep_fixture_ids ids = add_curved_shape(block, s);
    double largest = 0;
    compute_tolmod_tolerances(block.block(), ids.solid, &largest);
    const double tolerance = row_of(block, ids.edges[0], EDGE_TOL_CODE);
    EXPECT_GE(tolerance, 1.1 * to_cylinder * (1 - 1e-3));
    EXPECT_LE(tolerance, 1.1 * to_cylinder * 1.05);
    EXPECT_GE(largest, to_cylinder * (1 - 1e-3));
  }
}

}  // namespace
