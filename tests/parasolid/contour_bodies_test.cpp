// The kernel calls that the sweeps of contour bodies rely on: a disc made
// from lists whose one circle edge lists its vertex twice, and bodies moved
// whole by a translation, their volume kept and their centre moved, while a
// body whose curve another body shares stays where it is.
#include <utility>
#include <vector>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;
constexpr double pi = 3.14159265358979323846;

class ContourBodiesTest : public KernelTest {};

int tag_list(const std::vector<int>& values) {
  const int list = kt::list(KERNEL_LIST_TAGS), position = 1, count = static_cast<int>(values.size());
  int ifail = -1;
  PTTGLI(&list, &position, &count, values.data(), &ifail);
  EXPECT_EQ(ifail, 0);
  return list;
}

// The values of one of MASSPR's lists for the body: 0 the area, 1 the
// centre.
std::vector<double> mass_values(int body, int which) {
  const int one = 1, option = KERNEL_MASS_WITH_CENTRE;
  const double accuracy = 1 - 1e-9;
  int lists[4] = {0, 0, 0, 0}, ifail = -1;
  MASSPR(&one, &body, &option, &accuracy, &lists[0], &lists[1], &lists[2], &lists[3], &ifail);
  EXPECT_EQ(ifail, 0);
  return ifail == 0 ? kt::reals_of(lists[which == 0 ? 0 : 2]) : std::vector<double>{};
}

kt::Vec centre_of(int body) {
  const std::vector<double> c = mass_values(body, 1);
  return c.size() == 3 ? kt::Vec{c[0], c[1], c[2]} : kt::Vec{0, 0, 0};
}

double area_of(int body) {
  const std::vector<double> a = mass_values(body, 0);
  return a.empty() ? 0 : a[0];
}

int translation(const kt::Vec& direction, double distance) {
  int transform = 0, ifail = -1;
  CRETRA(direction.data(), &distance, &transform, &ifail);
  EXPECT_EQ(ifail, 0);
  return transform;
}

int apply(int entity, int transform) {
  int ifail = -1;
  APPTRA(&entity, &transform, &ifail);
  return ifail;
}

// The disc of radius r about the z axis: body 1, shell 2, faces 3 and 4,
// loops 5 and 6, edge 7 from vertex 8 back to vertex 8; face 4 pierced.
struct Disc {
  int state = 0, failing = 0, ifail = -1;
  std::vector<int> tags;
};

Disc disc_of_one_circle(double r) {
  Disc d;
  const int classes = kt::int_list({5006, 5005, 5004, 5004, 5003, 5003, 5002, 5001});
  const int ids = kt::int_list({1, 2, 3, 4, 5, 6, 7, 8});
  const int children = tag_list({kt::int_list({2}), kt::int_list({3, 4}), kt::int_list({5}), kt::int_list({6}),
                                 kt::int_list({7}), kt::int_list({-7}), kt::int_list({8, 8}), 0});
  const int option = KERNEL_CREATE_SHEET;
  int list = 0;
  CRTOBY(&option, &classes, &ids, &children, &list, &d.state, &d.failing, &d.ifail);
  if (d.ifail != 0 || d.state != KERNEL_STATE_OK) return d;
  d.tags.resize(8);
  const int position = 1, count = 8;
  GTTGLI(&list, &position, &count, d.tags.data(), &d.ifail);
  if (d.ifail != 0) return d;
  PIERCE(&d.tags[3], &d.ifail);
  if (d.ifail != 0) return d;
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1}), circle = kt::circle({0, 0, 0}, {0, 0, 1}, r);
  const int point = kt::point({r, 0, 0}), one = 1;
  for (const auto& [entity, geometry] : {std::pair{d.tags[2], plane}, {d.tags[6], circle}, {d.tags[7], point}}) {
    ATTGEO(&entity, &geometry, &one, &d.ifail);
    if (d.ifail != 0) return d;
  }
  return d;
}

TEST_F(ContourBodiesTest, AnEdgeListingItsVertexTwiceIsAClosedEdge) {
  const double r = 0.02;
  const Disc d = disc_of_one_circle(r);
  ASSERT_EQ(d.state, KERNEL_STATE_OK) << "failing " << d.failing;
  ASSERT_EQ(d.ifail, 0);
  const int body = d.tags[0];
  EXPECT_TRUE(kb::check(body).tokens.empty());
  int type = 0, ifail = -1;
  ENBYTY(&body, &type, &ifail);
  EXPECT_EQ(type, KERNEL_BODY_SHEET);
  // One vertex, one edge round the whole circle.
  const int vertex_class = KERNEL_CLASS_VERTEX;
  int list = 0, count = 0;
  IDCOEN(&d.tags[6], &vertex_class, &list, &count, &ifail);
  EXPECT_EQ(count, 1);
  EXPECT_NEAR(area_of(body), pi * r * r, 1e-9 * pi * r * r);
  // Swept into a cylinder of the disc's area times the height.
  const double vector[3] = {0, 0, 0.05};
  int swept = 0;
  SWEENT(&body, vector, &swept, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_TRUE(kb::check(body).tokens.empty());
  EXPECT_NEAR(kt::volume_of(body), pi * r * r * 0.05, 1e-6 * pi * r * r * 0.05);
}

TEST_F(ContourBodiesTest, TranslatedBodiesKeepTheirVolumeAndMoveTheirCentre) {
  kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  EXPECT_EQ(apply(cube.body, translation({0, 0, -1}, 0.3)), 0);
  EXPECT_NEAR(kt::volume_of(cube.body), 1e-3, 1e-12);
  const kt::Vec c = centre_of(cube.body);
  EXPECT_NEAR(kt::distance(c, {0.05, 0.05, -0.25}), 0, 1e-9);
  EXPECT_TRUE(kb::check(cube.body).tokens.empty());
  // A contour sheet moves with its plane, circle and point.
  const Disc d = disc_of_one_circle(0.02);
  ASSERT_EQ(d.state, KERNEL_STATE_OK);
  ASSERT_EQ(d.ifail, 0);
  EXPECT_EQ(apply(d.tags[0], translation({1, 0, 0}, 0.1)), 0);
  EXPECT_NEAR(kt::distance(centre_of(d.tags[0]), {0.1, 0, 0}), 0, 1e-9);
  EXPECT_TRUE(kb::check(d.tags[0]).tokens.empty());
}

TEST_F(ContourBodiesTest, ABodyWhoseCurveAnotherBodySharesIsNotMoved) {
  kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  kb::Made wire = kb::wire({0, 0, 0}, {0.1, 0, 0});
  ASSERT_TRUE(wire.ok()) << wire.error;
  // The wire's edge takes the cube's first edge curve instead of its own.
  const int edge = wire.edges.at(0), curve = cube.curves.at(0), one = 1;
  int ifail = -1;
  DETGEO(&edge, &ifail);
  ASSERT_EQ(ifail, 0);
  ATTGEO(&edge, &curve, &one, &ifail);
  ASSERT_EQ(ifail, 0);
  const kt::Vec before = centre_of(cube.body);
  EXPECT_EQ(apply(cube.body, translation({0, 1, 0}, 0.2)), KERNEL_IN_USE);
  EXPECT_EQ(kt::distance(centre_of(cube.body), before), 0);
  EXPECT_NEAR(kt::volume_of(cube.body), 1e-3, 1e-12);
}

}  // namespace
