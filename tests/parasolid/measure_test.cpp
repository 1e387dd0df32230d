// Mass properties and closest points of bodies: the converted shapes of a
// box, a cylinder and a torus have their exact volumes under BRepGProp,
// and MASSPR gives the same; areas, centres and refusals; distances
// between entities.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

using kt::reals_of;

namespace kb = kernel_bodies;

constexpr double pi = 3.14159265358979323846;

class MeasureTest : public KernelTest {};

struct Mass {
  int ifail = -1;
  double area = 0, volume = 0;
  std::vector<double> centre;
};

Mass mass_of(const std::vector<int>& bodies, int option, double accuracy = 0.95) {
  Mass m;
  const int n = static_cast<int>(bodies.size());
  int area = 0, volume = 0, centre = 0, inertia = -1;
  MASSPR(&n, bodies.data(), &option, &accuracy, &area, &volume, &centre, &inertia, &m.ifail);
  if (m.ifail != 0) return m;
  EXPECT_EQ(inertia, 0);
  m.area = reals_of(area).at(0);
  m.volume = reals_of(volume).at(0);
  if (centre != 0) m.centre = reals_of(centre);
  return m;
}

struct Solid {
  const char* name;
  std::function<kb::Made()> make;
  double volume, area;
  double centre;  // the distance of the centre from the origin
};

TEST_F(MeasureTest, ConvertedShapesHaveTheExactVolumesAndMassprAgrees) {
  const double a = 0.1, r = 0.05, h = 0.2, major = 0.2, minor = 0.05;
  const Solid solids[] = {
      {"box", [&] { return kb::cube(a); }, a * a * a, 6 * a * a, std::sqrt(3.0) * a / 2},
      {"cylinder", [&] { return kb::cylinder(r, h); }, pi * r * r * h, 2 * pi * r * (r + h), h / 2},
      {"torus", [&] { return kb::torus(major, minor); }, 2 * pi * pi * major * minor * minor,
       4 * pi * pi * major * minor, 0},
  };
  for (const Solid& s : solids) {
    SCOPED_TRACE(s.name);
    kernel_session_start(KERNEL_STANDALONE);
    const kb::Made made = s.make();
    ASSERT_TRUE(made.ok()) << made.error;
    TopoDS_Shape shape;
    ASSERT_EQ(kernel_body_shape(made.body, &shape), 0);
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    EXPECT_NEAR(props.Mass(), s.volume, 1e-9 * s.volume);
    // MASSPR within the relative error its accuracy asks for.
    for (const double accuracy : {0.95, 1 - 1e-7}) {
      const Mass m = mass_of({made.body}, KERNEL_MASS_WITH_CENTRE, accuracy);
      ASSERT_EQ(m.ifail, 0);
      EXPECT_NEAR(m.volume, s.volume, (1 - accuracy) * s.volume) << accuracy;
      EXPECT_NEAR(m.area, s.area, (1 - accuracy) * s.area) << accuracy;
      ASSERT_EQ(m.centre.size(), 3u);
      EXPECT_NEAR(kt::distance({m.centre[0], m.centre[1], m.centre[2]}, {0, 0, 0}), s.centre, (1 - accuracy) * 0.3 + 1e-9) << accuracy;
    }
  }
}

TEST_F(MeasureTest, CentresAndSheetsAndSeveralBodies) {
  // Two cubes side by side: the centre lies between them; their volumes add.
  const kb::Made first = kb::polyhedron(kb::cube_points(0.1, {0, 0, 0}), kb::cube_faces(), KERNEL_CREATE_SOLID);
  const kb::Made second = kb::polyhedron(kb::cube_points(0.1, {0.3, 0, 0}), kb::cube_faces(), KERNEL_CREATE_SOLID);
  ASSERT_TRUE(first.ok() && second.ok()) << first.error << second.error;
  const Mass both = mass_of({first.body, second.body}, KERNEL_MASS_WITH_CENTRE);
  ASSERT_EQ(both.ifail, 0);
  EXPECT_NEAR(both.volume, 2e-3, 1e-15);
  EXPECT_NEAR(both.centre[0], 0.2, 1e-12);
  EXPECT_NEAR(both.centre[1], 0.05, 1e-12);
  // Area and volume alone give no centre.
  const Mass plain = mass_of({first.body}, KERNEL_MASS_AREA_VOLUME);
  ASSERT_EQ(plain.ifail, 0);
  EXPECT_TRUE(plain.centre.empty());
  // A sheet: its area and the centre of its area, volume 0.
  const kb::Made sheet = kb::patch_sheet(1, 1, 0.2);
  ASSERT_TRUE(sheet.ok()) << sheet.error;
  const Mass m = mass_of({sheet.body}, KERNEL_MASS_WITH_CENTRE);
  ASSERT_EQ(m.ifail, 0);
  EXPECT_EQ(m.volume, 0);
  EXPECT_GT(m.area, 0.2 * 0.2);
  EXPECT_NEAR(m.centre[0], 0.1, 1e-3);
}

TEST_F(MeasureTest, MassPropertiesRefusals) {
  const kb::Made cube = kb::cube(0.1);
  const kb::Made sheet = kb::patch_sheet(1, 1, 0.2);
  const kb::Made wire = kb::wire({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(cube.ok() && sheet.ok() && wire.ok());
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  struct Case {
    const char* name;
    std::vector<int> bodies;
    int option;
    double accuracy;
    int code;
  } cases[] = {
      {"solid and sheet", {cube.body, sheet.body}, KERNEL_MASS_AREA_VOLUME, 0.95, KERNEL_MIXED_KINDS},
      {"a wire", {wire.body}, KERNEL_MASS_AREA_VOLUME, 0.95, KERNEL_NOT_OFFERED},
      {"another option", {cube.body}, KERNEL_MASS_WITH_INERTIA + 1, 0.95, KERNEL_NOT_OFFERED},
      {"no accuracy", {cube.body}, KERNEL_MASS_AREA_VOLUME, 0, KERNEL_BAD_VALUE},
      {"accuracy above 1", {cube.body}, KERNEL_MASS_AREA_VOLUME, 1.5, KERNEL_BAD_VALUE},
      {"no bodies", {}, KERNEL_MASS_AREA_VOLUME, 0.95, KERNEL_BAD_VALUE},
      {"the same body twice", {cube.body, cube.body}, KERNEL_MASS_AREA_VOLUME, 0.95, KERNEL_BAD_VALUE},
      {"not a body", {plane}, KERNEL_MASS_AREA_VOLUME, 0.95, KERNEL_WRONG_CLASS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = kernel_save_text();
    const Mass m = mass_of(c.bodies, c.option, c.accuracy);
    EXPECT_EQ(m.ifail, c.code);
    EXPECT_EQ(kernel_save_text(), before);
  }
}

TEST_F(MeasureTest, DistancesBetweenEntitiesAndToFaces) {
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  const int far_point = kt::point({0.4, 0.05, 0.05});
  const int line = kt::line({0.3, -1, 0.2}, {0, 1, 0});
  // The cube's top face lies at z = 0.1: the line passes 0.2 away in x and
  // 0.1 in z from its nearest edge.
  struct Case {
    const char* name;
    int first, second;
    double distance;
  } cases[] = {
      {"point and body", far_point, cube.body, 0.3},
      {"point and face", far_point, cube.faces[5], 0.3},
      {"line and body", line, cube.body, std::sqrt(0.2 * 0.2 + 0.1 * 0.1)},
      {"vertex and point", cube.vertices[0], far_point, std::sqrt(0.4 * 0.4 + 2 * 0.05 * 0.05)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double distance = -1;
    kt::Vec a{}, b{};
    int ifail = -1;
    CLENEN(&c.first, &c.second, &distance, a.data(), b.data(), &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_NEAR(distance, c.distance, 1e-9);
    EXPECT_NEAR(kt::distance(a, b), distance, 1e-9);
  }
  // The nearest point of a face and its surface parameters there.
  const double query[3] = {0.05, 0.02, 0.3};
  double distance = -1, closest[3], uv[2];
  int ifail = -1;
  CLPTFA(query, &cube.faces[1], &distance, closest, uv, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_NEAR(distance, 0.2, 1e-12);
  EXPECT_NEAR(closest[2], 0.1, 1e-12);
  const kt::Vec on = kt::surface_point(cube.surfaces[1], uv[0], uv[1]);
  EXPECT_NEAR(kt::distance(on, {closest[0], closest[1], closest[2]}), 0, 1e-12);
  CLPTFA(query, &cube.edges[0], &distance, closest, uv, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
}

}  // namespace
