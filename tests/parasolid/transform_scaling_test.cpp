// Scaling bodies: a tolerant vertex's tolerance grows with the body, and
// an edge on a piece of a line keeps its ends on its vertices (a line's
// parameter is a length, so the piece's range scales too).
#include <vector>

#include "platform/parasolid/kernel_topology.h"
#include "platform/parasolid/kernel_transforms.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;

class TransformScalingTest : public KernelTest {};

int scaling(const kt::Vec& about, double factor) {
  int tag = 0, ifail = -1;
  CREQSC(about.data(), &factor, &tag, &ifail);
  EXPECT_EQ(ifail, 0);
  return tag;
}

int apply(int entity, int transform) {
  int ifail = -1;
  APPTRA(&entity, &transform, &ifail);
  return ifail;
}

kt::Vec vertex_point(int vertex) {
  int point = 0, ifail = -1;
  IDPOFV(&vertex, &point, &ifail);
  EXPECT_EQ(ifail, 0);
  kt::Vec p{};
  OUTPOI(&point, p.data(), &ifail);
  return p;
}

TEST_F(TransformScalingTest, ATolerantVertexToleranceScalesWithTheBody) {
  for (const double factor : {3.0, 0.5}) {
    SCOPED_TRACE(factor);
    kb::Made cube = kb::cube(0.1);
    ASSERT_TRUE(cube.ok()) << cube.error;
    const int vertex = cube.vertices.at(0), other = cube.vertices.at(1);
    const double tolerance = 2e-5;
    int replacing = 0, ifail = -1;
    SETLEN(&vertex, &tolerance, &replacing, &ifail);
    ASSERT_EQ(ifail, 0);
    double untouched = 0;
    OUTLEN(&other, &untouched, &ifail);
    ASSERT_EQ(ifail, 0);
    ASSERT_EQ(apply(cube.body, scaling({0.02, 0.01, 0}, factor)), 0);
    double scaled = -1, kept = -1;
    OUTLEN(&vertex, &scaled, &ifail);
    ASSERT_EQ(ifail, 0);
    OUTLEN(&other, &kept, &ifail);
    EXPECT_NEAR(scaled, factor * tolerance, 1e-18);
    // A vertex without its own tolerance keeps the session's.
    EXPECT_EQ(kept, untouched);
    const kb::Check check = kb::check(cube.body);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.tokens.size();
  }
}

TEST_F(TransformScalingTest, AnEdgeOnAPieceOfALineKeepsItsEndsOnItsVertices) {
  // The line starts away from the scaling's centre and the piece away
  // from the line's start, so that neither lies still.
  const kt::Vec root = {0.01, 0.02, 0}, start = {0.05, 0.02, 0}, end = {0.13, 0.02, 0};
  kb::Made wire = kb::wire(start, end);
  ASSERT_TRUE(wire.ok()) << wire.error;
  const int edge = wire.edges.at(0);
  int ifail = -1;
  DETGEO(&edge, &ifail);
  ASSERT_EQ(ifail, 0);
  const int piece = kt::trimmed(kt::line(root, {1, 0, 0}), 0.04, 0.12);
  const int along = 1;
  ATTGEO(&edge, &piece, &along, &ifail);
  ASSERT_EQ(ifail, 0);
  const double factor = 2.5;
  const kt::Vec centre = {0, -0.01, 0};
  ASSERT_EQ(apply(wire.body, scaling(centre, factor)), 0);
  auto scaled = [&](const kt::Vec& p) {
    kt::Vec q{};
    for (int i = 0; i < 3; ++i) q[i] = centre[i] + factor * (p[i] - centre[i]);
    return q;
  };
  double range[2] = {0, 0};
  ENCUPA(&piece, range, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_NEAR(range[0], factor * 0.04, 1e-15);
  EXPECT_NEAR(range[1], factor * 0.12, 1e-15);
  const kt::Vec ends[2] = {kt::curve_point(piece, range[0]), kt::curve_point(piece, range[1])};
  for (int k = 0; k < 2; ++k) {
    const kt::Vec want = scaled(k == 0 ? start : end);
    EXPECT_NEAR(kt::distance(vertex_point(wire.vertices[k]), want), 0, 1e-15) << k;
    EXPECT_NEAR(kt::distance(ends[k], want), 0, 1e-15) << k;
  }
  const kb::Check check = kb::check(wire.body);
  EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.tokens.size();
}

}  // namespace
