// The checker's allowance for a vertex off its face's surface: the largest
// of the vertex's own tolerance and those of its edges in that face.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_records.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;

class CheckVertexAllowanceTest : public KernelTest {};

void set_tolerance(int entity, double tolerance) {
  int replacing = 0, ifail = -1;
  SETLEN(&entity, &tolerance, &replacing, &ifail);
  ASSERT_EQ(ifail, 0) << entity;
}

// The cube's first face's plane moved along its normal by d.
void move_first_plane(const kb::Made& cube, double d) {
  kt::Vec p[3];
  const double uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  int ifail = -1;
  for (int k = 0; k < 3; ++k) {
    ENPOPS(&cube.surfaces[0], &uv[k][0], &uv[k][1], p[k].data(), &ifail);
    ASSERT_EQ(ifail, 0);
  }
  kt::Vec n = kt::cross(kt::minus(p[1], p[0]), kt::minus(p[2], p[0]));
  const double length = std::sqrt(kt::dot(n, n));
  for (double& x : n) x /= length;
  const int moved = kt::plane({p[0][0] + d * n[0], p[0][1] + d * n[1], p[0][2] + d * n[2]}, n);
  DETGEO(&cube.faces[0], &ifail);
  ASSERT_EQ(ifail, 0);
  const int sense = 1;
  ATTGEO(&cube.faces[0], &moved, &sense, &ifail);
  ASSERT_EQ(ifail, 0);
}

TEST_F(CheckVertexAllowanceTest, AVertexOffItsFaceIsAllowedItsEdgesToleranceInThatFace) {
  // The first face's plane 1e-5 off its corners (its vertices and edges
  // are the first four of each, in order of first use); the corners'
  // own tolerance 2e-6.
  const double d = 1e-5, vertex_tolerance = 2e-6, edge_tolerance = 5e-5;
  struct Case {
    const char* name;
    std::vector<int> tolerant_edges;  // indices among the cube's edges
    bool finding;
  } cases[] = {
      {"the face's edges cover the gap", {0, 1, 2, 3}, false},
      {"one edge of the face at each corner covers it", {0, 2}, false},
      {"no edge tolerance", {}, true},
      {"only the edges of the other faces", {4, 5, 6, 7, 8, 9, 10, 11}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const kb::Made cube = kb::cube(0.1);
    ASSERT_TRUE(cube.ok()) << cube.error;
    move_first_plane(cube, d);
    for (int k = 0; k < 4; ++k) set_tolerance(cube.vertices[static_cast<std::size_t>(k)], vertex_tolerance);
    for (int e : c.tolerant_edges) set_tolerance(cube.edges[static_cast<std::size_t>(e)], edge_tolerance);
    const kb::Check check = kb::check(cube.body);
    ASSERT_TRUE(check.error.empty()) << check.error;
    const auto at = std::find(check.tokens.begin(), check.tokens.end(), KERNEL_FAULT_VERTEX_NOT_ON_SURFACE);
    EXPECT_EQ(at != check.tokens.end(), c.finding);
    if (c.finding && at != check.tokens.end()) {
      EXPECT_EQ(check.entities[static_cast<std::size_t>(at - check.tokens.begin())], cube.faces[0]);
    }
  }
}

}  // namespace
