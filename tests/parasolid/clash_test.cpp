// Clashes, containment, boxes, surface data and the bodies of tag lists.
#include <vector>

#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;

// Puts geometric questions to the kernel about shapes whose answers follow by hand from their
// coordinates, and compares the codes, counts and numbers that come back. Solids come from box or
// CRSPSO, sheets and wires from the kb builders, and points, surfaces and lists from the kt
// helpers. The kernel routines answer through pointers, so ifail starts at -1 and a call that
// never wrote it cannot pass for a success. Where a test has refusals, they come after the
// accepted cases.
class ClashTest : public KernelTest {};

// The origin is the cube's lowest corner, so size 0.1 at x = 0.2 spans 0.2 to 0.3. A failed build
// is recorded by EXPECT, since ASSERT cannot be used in a function that returns a value; the tag
// is returned either way.
int box(double size, const kb::Point& origin) {
  const kb::Made made = kb::polyhedron(kb::cube_points(size, origin), kb::cube_faces(), KERNEL_CREATE_SOLID);
  EXPECT_TRUE(made.ok()) << made.error;
  return made.body;
}

TEST_F(ClashTest, ClabysFindsTouchingCrossingAndContainedBodies) {
  const int a = box(0.1, {0, 0, 0});
  // The sphere spans 0.03 to 0.07 on each axis, clear of the cube's faces at 0 and 0.1, so it is
  // contained without touching.
  const int sphere_centre_inside = [] {
    const double c[3] = {0.05, 0.05, 0.05}, r = 0.02;
    int body = 0, ifail = -1;
    CRSPSO(c, &r, &body, &ifail);
    EXPECT_EQ(ifail, 0);
    return body;
  }();
  // The triangle lies in z = 0 from x = 0.2, a gap of 0.1 from the first cube. The last case's box
  // spans z = -0.1 to 0, so its top face lies in the triangle's plane.
  const kb::Made sheet = kb::polygon_sheet({{0.2, 0, 0}, {0.3, 0, 0}, {0.3, 0.1, 0}});
  ASSERT_TRUE(sheet.ok()) << sheet.error;
  // The kind depends on argument order: the inner body is passed first in one containment case and
  // second in the other. Touching counts as a clash of faces, even at the single point (0.1, 0.1,
  // 0.1).
  const struct {
    const char* name;
    int first, second, kind;
  } cases[] = {
      {"crossing", a, box(0.1, {0.05, 0.05, 0.05}), KERNEL_CLASH_FACES},
      {"touching along a face", a, box(0.1, {0.1, 0, 0}), KERNEL_CLASH_FACES},
      {"touching at a corner", a, box(0.1, {0.1, 0.1, 0.1}), KERNEL_CLASH_FACES},
      {"apart", a, box(0.1, {0.2, 0, 0}), 0},
      {"first inside", box(0.02, {0.04, 0.04, 0.04}), a, KERNEL_CLASH_FIRST_INSIDE},
      {"second inside", a, sphere_centre_inside, KERNEL_CLASH_SECOND_INSIDE},
      {"sheet apart", a, sheet.body, 0},
      {"sheet touching", box(0.1, {0.2, 0, -0.1}), sheet.body, KERNEL_CLASH_FACES},
  };
  for (const auto& k : cases) {
    int n = -1, kind = -1, ifail = -1;
    CLABYS(&k.first, &k.second, &n, &kind, &ifail);
    ASSERT_EQ(ifail, 0) << k.name;
    EXPECT_EQ(kind, k.kind) << k.name;
    // The count is of clashes reported for the pair, not of faces: the crossing cubes meet in
    // several faces and still give 1.
    EXPECT_EQ(n, k.kind != 0 ? 1 : 0) << k.name;
  }
  const kb::Made wire = kb::wire({0, 0, 0}, {1, 0, 0});
  const struct {
    int first, second, code;
  } refusals[] = {{a, a, KERNEL_BAD_VALUE}, {a, wire.body, KERNEL_NOT_OFFERED}, {a, 0, KERNEL_UNKNOWN_TAG}};
  for (const auto& r : refusals) {
    int n = -1, kind = -1, ifail = -1;
    CLABYS(&r.first, &r.second, &n, &kind, &ifail);
    EXPECT_EQ(ifail, r.code);
  }
}

TEST_F(ClashTest, EncontTellsInsideOnAndOutside) {
  const int a = box(0.1, {0, 0, 0});
  // ENCONT takes the tag of a point entity, not coordinates, so each case makes its own point. The
  // boundary has its own answer: x = 0.1 is on the cube, not inside it.
  const struct {
    const char* name;
    kt::Vec point;
    int result;
  } cases[] = {
      {"inside", {0.05, 0.05, 0.05}, KERNEL_CONTAINED_INSIDE},
      {"on a face", {0.1, 0.05, 0.05}, KERNEL_CONTAINED_ON},
      {"on a corner", {0, 0, 0}, KERNEL_CONTAINED_ON},
      {"outside", {0.15, 0.05, 0.05}, KERNEL_CONTAINED_OUTSIDE},
  };
  for (const auto& k : cases) {
    const int point = kt::point(k.point);
    int result = -1, ifail = -1;
    ENCONT(&a, &point, &result, &ifail);
    ASSERT_EQ(ifail, 0) << k.name;
    EXPECT_EQ(result, k.result) << k.name;
  }
  const kb::Made sheet = kb::polygon_sheet({{0.2, 0, 0}, {0.3, 0, 0}, {0.3, 0.1, 0}});
  const int point = kt::point({0, 0, 0});
  int result = -1, ifail = -1;
  // A sheet encloses nothing and is refused as the container; next, a body is refused where the
  // point belongs.
  ENCONT(&sheet.body, &point, &result, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
  ENCONT(&a, &a, &result, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
}

TEST_F(ClashTest, BoxesOfBodies) {
  const double c[3] = {0.1, 0.2, 0.3}, r = 0.05;
  int sphere = 0, ifail = -1;
  CRSPSO(c, &r, &sphere, &ifail);
  ASSERT_EQ(ifail, 0);
  const struct {
    const char* name;
    int body;
    // Lowest corner first, then highest: the sphere's x runs from 0.1 - 0.05 = 0.05 to 0.1 + 0.05
    // = 0.15.
    double want[6];
  } cases[] = {
      {"box", box(0.1, {0.1, -0.2, 0.3}), {0.1, -0.2, 0.3, 0.2, -0.1, 0.4}},
      {"sphere", sphere, {0.05, 0.15, 0.25, 0.15, 0.25, 0.35}},
  };
  for (const auto& k : cases) {
    double got[6] = {};
    ENBXEN(&k.body, got, &ifail);
    ASSERT_EQ(ifail, 0) << k.name;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], k.want[i], 1e-6) << k.name << " " << i;
  }
}

TEST_F(ClashTest, OutsurGivesKindAndData) {
  const int plane = kt::plane({0.1, 0, 0}, {0, 0, 1});
  const int patch = kt::bsurface(3, 2, 2, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 1, 1});
  int kind = 0, n = -1, ifail = -1;
  double data[11] = {};
  OUTSUR(&plane, &kind, &n, data, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(kind, KERNEL_SURFACE_PLANE);
  ASSERT_EQ(n, 9);
  EXPECT_EQ((std::vector<double>(data, data + 6)), (std::vector<double>{0.1, 0, 0, 0, 0, 1}));
  OUTSUR(&patch, &kind, &n, data, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(kind, KERNEL_SURFACE_BSURFACE);
  // A B-surface reports its kind but no reals, so a caller must go by n before reading data.
  EXPECT_EQ(n, 0);
  const int point = kt::point({0, 0, 0});
  OUTSUR(&point, &kind, &n, data, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
}

TEST_F(ClashTest, IdcoenOfATagListGivesItsBodies) {
  const int a = box(0.1, {0, 0, 0}), b = box(0.1, {0.3, 0, 0});
  const int point = kt::point({0, 0, 0});
  const int list = kt::list(KERNEL_LIST_TAGS), position = 1, four = 4, body_class = KERNEL_CLASS_BODY;
  // The result keeps bodies in order of first appearance: b, point, a, b gives b, a, with the
  // point passed over and the second b dropped.
  const int items[4] = {b, point, a, b};
  int ifail = -1;
  PTTGLI(&list, &position, &four, items, &ifail);
  ASSERT_EQ(ifail, 0);
  int bodies = 0, count = -1;
  IDCOEN(&list, &body_class, &bodies, &count, &ifail);
  ASSERT_EQ(ifail, 0);
  // This must stop the test on a wrong count, because GTTGLI below writes count tags into an array
  // of two.
  ASSERT_EQ(count, 2);
  int got[2] = {};
  GTTGLI(&bodies, &position, &count, got, &ifail);
  EXPECT_EQ(got[0], b);
  EXPECT_EQ(got[1], a);
}

}  // namespace
