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
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_state.h"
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

// A vase: a parabolic side spun a full turn about the z axis through
// (0.4, 0, 0), an inner cylinder and two plane ends.  Its volume is exact
// in the spin at once, its moments about the axis are not; the centre is
// held on the axis to the accuracy asked.
constexpr const char* vase_text =
    "T51 : TRANSMIT FILE created by modeller version 120000017 SCH_1200000_120060 12 1 37 0 0 0 0 0 0 "
    "1000 1e-08 0 0 0 1 0 1 1 3 9 31 42 2 32 33 19 2 1 0 1 5 0 4 V13 3 2 0 1 0 6 0 0 5 0 13 4 3 0 0 0 "
    "0 0 0 2 6 19 5 4 0 1 0 2 3 S14 6 5 0 ?7 0 8 3 9 -0 0 7 0 4 14 7 6 0 ?13 6 14 3 15 -0 0 13 6 4 15 "
    "8 7 0 10 6 11 50 9 8 0 6 15 0 0 +0.4 0 0 0 0 1 1 0 0 17 10 0 8 10 10 33 29 32 0 29 +15 11 9 0 12 "
    "6 0 17 12 0 11 12 12 36 16 30 0 0 -14 13 10 0 ?19 7 20 3 21 +0 0 19 7 4 15 14 11 0 16 7 17 68 15 "
    "12 0 7 21 9 0 +46 0.4 0 0 0 0 1 ????1 0 0 ?17 16 0 14 16 16 36 12 30 0 12 +15 17 13 0 18 7 0 17 "
    "18 0 17 18 18 39 22 34 0 0 -14 19 14 0 ?0 13 25 3 26 -0 0 0 13 4 15 20 15 0 22 13 23 50 21 16 0 "
    "13 26 15 0 +0.4 0 0.01 0 0 1 1 0 0 17 22 0 20 22 22 39 18 34 0 18 +15 23 17 0 24 13 0 17 24 0 23 "
    "24 24 41 27 37 0 0 -15 25 18 0 27 19 28 51 26 19 0 19 0 21 0 +0.4 0 0 0 0 1 "
    "0.0050000000000000044 1 0 0 17 27 0 25 27 27 41 24 37 0 24 +15 28 20 0 29 19 0 17 29 0 28 29 29 "
    "33 10 32 0 0 -16 30 21 0 ?16 32 34 35 0 0 1 31 31 22 0 32 35 0 0 +0.4 0 0 0 0 1 1 0 0 "
    "0.0050000000000000044 16 32 23 0 ?10 0 30 31 0 0 1 18 33 24 0 10 0 36 42 ?1 16 34 25 0 ?22 30 37 "
    "38 0 0 1 31 35 26 0 30 38 31 0 +0.4 0 0 0 0 1 1 0 0 0.009999999999999953 18 36 27 0 16 33 39 43 "
    "?1 16 37 28 0 ?27 34 0 40 0 0 1 31 38 29 0 34 40 35 0 +0.4 0 0.01 0 0 1 1 0 0 "
    "0.009999999999999953 18 39 30 0 22 36 41 44 ?1 31 40 31 0 37 46 38 0 +0.4 0 0.01 0 0 1 1 0 0 "
    "0.0050000000000000044 18 41 32 0 27 39 0 45 ?1 29 42 33 0 33 43 0 0.405 0 0 29 43 34 0 36 44 42 "
    "0.41 0 0 29 44 35 0 39 45 43 0.41 0 0.01 29 45 36 0 41 0 44 0.405 0 0.01 134 46 37 0 0 0 40 47 "
    "+48 0 141 47 15 47 47 46 136 48 2 3 3 2 1 FFF1 49 50 51 45 9 49 0.41 0 0 0.42 0 0.005 0.41 0 "
    "0.01 127 2 50 3 3 128 2 51 0 1 1 0 ";

TEST_F(MeasureTest, TheCentreOfASpunSolidIsHeldToTheAccuracy) {
  int body = 0;
  std::string reason;
  ASSERT_EQ(kernel_receive_text(vase_text, &body, &reason), 0) << reason;
  int n_regions = 0, solid = 0;
  int* regions = nullptr;
  ASSERT_EQ(PK_BODY_ask_regions(body, &n_regions, &regions), 0);
  for (int k = 0; k < n_regions; ++k) {
    bool is = false;
    if (PK_REGION_is_solid(regions[k], &is) == 0 && is) solid = regions[k];
  }
  ASSERT_EQ(PK_MEMORY_free(regions), 0);
  ASSERT_NE(solid, 0);
  Kernel_mass_options options;
  options.version = KERNEL_MASS_OPTIONS_VERSION;
  options.mass = KERNEL_MASS_WITH_CENTRE;
  options.periphery = KERNEL_MASS_PERIPHERY_NO;
  options.together = KERNEL_MASS_TOGETHER;
  options.warnings = KERNEL_MASS_REPORT_NONE;
  options.errors = KERNEL_MASS_REPORT_NONE;
  for (const int topol : {body, solid}) {
    SCOPED_TRACE(topol == body ? "body" : "region");
    double amount = 0, mass = 0, centre[3], inertia[9], periphery = 0;
    ASSERT_EQ(PK_TOPOL_eval_mass_props(1, &topol, 1 - 1e-8, &options, &amount, &mass, centre, inertia, &periphery), 0);
    EXPECT_NEAR(centre[0], 0.4, 1e-9);
    EXPECT_NEAR(centre[1], 0, 1e-9);
    EXPECT_NEAR(centre[2], 0.005, 1e-9);
  }
  // MASSPR finds the same centre.
  const Mass m = mass_of({body}, KERNEL_MASS_WITH_CENTRE, 1 - 1e-8);
  ASSERT_EQ(m.ifail, 0);
  ASSERT_EQ(m.centre.size(), 3u);
  EXPECT_NEAR(m.centre[0], 0.4, 1e-9);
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

// The volume alone is MASSPR's to the bit, and the entities made after it
// have the tags they have after MASSPR and the deletion of its lists; it
// refuses what MASSPR refuses for one body, and sheets.
TEST_F(MeasureTest, TheVolumeAloneIsMassprsAndLeavesTheTagsAsMassprDoes) {
  const std::function<kb::Made()> solids[] = {
      [] { return kb::cube(0.1); },
      [] { return kb::cube(0.1, true); },
      [] { return kb::cylinder(0.05, 0.2); },
      [] { return kb::torus(0.2, 0.05); },
  };
  for (const auto& make : solids) {
    const kb::Made made = make();
    ASSERT_TRUE(made.ok()) << made.error;
    Store& store = kernel_session().store;
    const long long before = store.next_tag;
    const int n = 1, option = KERNEL_MASS_AREA_VOLUME;
    const double accuracy = 0.99;
    int area = 0, volume = 0, centre = 0, inertia = 0, ifail = -1;
    MASSPR(&n, &made.body, &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
    const int massed = ifail;
    double by_masspr = 0;
    if (massed == 0) {
      by_masspr = reals_of(volume).at(0);
      DELENT(&area, &ifail);
      DELENT(&volume, &ifail);
    }
    const long long used = store.next_tag - before;
    const long long again = store.next_tag;
    double alone = -1;
    EXPECT_EQ(kernel_solid_volume(made.body, accuracy, &alone), massed);
    if (massed != 0) continue;
    EXPECT_EQ(alone, by_masspr);
    EXPECT_EQ(store.next_tag - again, used);
  }
  const kb::Made cube = kb::cube(0.1);
  const kb::Made sheet = kb::patch_sheet(1, 1, 0.2);
  const kb::Made wire = kb::wire({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(cube.ok() && sheet.ok() && wire.ok());
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  struct Case {
    const char* name;
    int body;
    double accuracy;
    bool volume;
    int code;
  } cases[] = {
      {"a sheet", sheet.body, 0.99, true, KERNEL_NOT_OFFERED},
      {"a wire", wire.body, 0.99, true, KERNEL_NOT_OFFERED},
      {"not a body", plane, 0.99, true, KERNEL_WRONG_CLASS},
      {"no accuracy", cube.body, 0, true, KERNEL_BAD_VALUE},
      {"accuracy above 1", cube.body, 1.5, true, KERNEL_BAD_VALUE},
      {"nowhere to put it", cube.body, 0.99, false, KERNEL_NULL_ARGUMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = kernel_save_text();
    const long long tag = kernel_session().store.next_tag;
    double v = -1;
    EXPECT_EQ(kernel_solid_volume(c.body, c.accuracy, c.volume ? &v : nullptr), c.code);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(kernel_save_text(), before);
    EXPECT_EQ(kernel_session().store.next_tag, tag);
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
