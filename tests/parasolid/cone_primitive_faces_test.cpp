// A solid cone whose ends differ: which end gets which radius, where its
// discs lie and which way they face, and the cone surface between them
// (the volume alone cannot tell the two ends apart).
#include <cmath>
#include <vector>

#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "tests/parasolid/kernel_fixture.h"

namespace {

class ConePrimitiveTest : public KernelTest {};

kt::Vec along(const kt::Vec& p, const kt::Vec& d, double t) { return {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]}; }

TEST_F(ConePrimitiveTest, EachEndHasItsOwnRadiusDiscAndFacing) {
  const double s = 1 / std::sqrt(2.0);
  struct Case {
    const char* name;
    kt::Vec axis;  // unit
    double first, second, height;
  } cases[] = {
      {"narrowing", {0, 0, 1}, 0.05, 0.02, 0.1},
      {"widening", {s, s, 0}, 0.02, 0.05, 0.1},
      {"to its apex", {0, 0, 1}, 0.04, 0, 0.2},
      {"from its apex", {0, -s, s}, 0, 0.03, 0.15},
  };
  const kt::Vec base = {0.1, -0.05, 0.02};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int body = 0, ifail = -1;
    CRCOSO(base.data(), k.axis.data(), &k.first, &k.second, &k.height, &body, &ifail);
    ASSERT_EQ(ifail, 0);
    const kt::Vec top = along(base, k.axis, k.height);
    // The ends that are discs: centre, radius, the way out of the solid.
    struct End {
      kt::Vec centre;
      double radius;
      kt::Vec out;
    };
    std::vector<End> ends;
    if (k.first > 0) ends.push_back({base, k.first, {-k.axis[0], -k.axis[1], -k.axis[2]}});
    if (k.second > 0) ends.push_back({top, k.second, k.axis});

    const std::vector<int> faces = kt::parts_of(body, KERNEL_CLASS_FACE);
    EXPECT_EQ(faces.size(), ends.size() + 1);
    std::size_t discs = 0, cones = 0;
    for (int face : faces) {
      int surface = 0, sense = -1;
      IDSOFF(&face, &surface, &sense, &ifail);
      ASSERT_EQ(ifail, 0);
      int kind = 0, n = 0;
      double data[11] = {};
      OUTSUR(&surface, &kind, &n, data, &ifail);
      ASSERT_EQ(ifail, 0);
      const kt::Vec origin = {data[0], data[1], data[2]}, axis = {data[3], data[4], data[5]};
      if (kind == KERNEL_SURFACE_PLANE) {
        ++discs;
        const double facing = sense == 1 ? 1 : -1;
        const kt::Vec out = {facing * axis[0], facing * axis[1], facing * axis[2]};
        bool found = false;
        for (const End& e : ends)
          if (kt::distance(out, e.out) < 1e-12) {
            found = true;
            EXPECT_NEAR(kt::dot(kt::minus(origin, e.centre), e.out), 0, 1e-12);
          }
        EXPECT_TRUE(found) << out[0] << " " << out[1] << " " << out[2];
      } else {
        ++cones;
        ASSERT_EQ(kind, KERNEL_SURFACE_CONE);
        // Its radius at its point, and along its axis the radius shrinks
        // by the tangent of its angle.
        const double radius = data[9], angle = data[10];
        const double wide = std::max(k.first, k.second), narrow = std::min(k.first, k.second);
        const kt::Vec wide_centre = k.first >= k.second ? base : top;
        EXPECT_NEAR(kt::distance(origin, wide_centre), 0, 1e-12);
        EXPECT_NEAR(radius, wide, 1e-12);
        EXPECT_NEAR(angle, std::atan((wide - narrow) / k.height), 1e-12);
        const kt::Vec narrow_centre = along(origin, axis, k.height);
        EXPECT_NEAR(kt::distance(narrow_centre, k.first >= k.second ? top : base), 0, 1e-12);
      }
    }
    EXPECT_EQ(discs, ends.size());
    EXPECT_EQ(cones, 1u);

    // One circle edge per disc, about its end's centre with its radius.
    const std::vector<int> edges = kt::parts_of(body, KERNEL_CLASS_EDGE);
    ASSERT_EQ(edges.size(), ends.size());
    for (const End& e : ends) {
      int matched = 0;
      for (int edge : edges) {
        int curve = 0, kind = 0;
        IDCOFE(&edge, &curve, &ifail);
        ASSERT_EQ(ifail, 0);
        double centre[3], axis[3], reference[3], radius = 0, unused = 0;
        OUTCUR(&curve, &kind, centre, axis, reference, &radius, &unused, &ifail);
        ASSERT_EQ(ifail, 0);
        ASSERT_EQ(kind, KERNEL_CURVE_CIRCLE);
        if (kt::distance({centre[0], centre[1], centre[2]}, e.centre) > 1e-12) continue;
        ++matched;
        EXPECT_NEAR(radius, e.radius, 1e-12);
        // Its vertex on the circle.
        const int vertex = kt::parts_of(edge, KERNEL_CLASS_VERTEX).at(0);
        int point = 0;
        IDPOFV(&vertex, &point, &ifail);
        double p[3];
        OUTPOI(&point, p, &ifail);
        EXPECT_NEAR(kt::distance({p[0], p[1], p[2]}, e.centre), e.radius, 1e-12);
      }
      EXPECT_EQ(matched, 1) << e.centre[0] << " " << e.centre[1] << " " << e.centre[2];
    }
  }
}

}  // namespace
