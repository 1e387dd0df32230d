// The GCO to Parasolid writer's bodies of points, curves, surfaces, faces
// and primitive solids, and the colour of a primitive on its faces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/records/features.h"
#include "parasolid/ps_entity_bodies.h"
#include "parasolid/ps_primitives.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/gcoxt_fixtures.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/surface_fixtures.h"

namespace {

namespace gf = gcoxt_fixtures;
namespace pf = primitive_fixtures;
constexpr double pi = std::numbers::pi;

class Entity_bodies : public Psbody_test {};

std::vector<int> entities_of(int body, int cls) {
  int list = 0, count = 0, ifail = 0;
  const int one = 1;
  IDCOEN(&body, &cls, &list, &count, &ifail);
  std::vector<int> tags(static_cast<std::size_t>(count));
  if (count > 0) GTTGLI(&list, &one, &count, tags.data(), &ifail);
  return tags;
}

// The vertex points of the body, in kernel units.
std::vector<std::array<double, 3>> vertex_points(int body) {
  std::vector<std::array<double, 3>> points;
  for (int v : entities_of(body, KERNEL_CLASS_VERTEX)) {
    int point = 0, ifail = 0;
    IDPOFV(&v, &point, &ifail);
    std::array<double, 3> p{};
    OUTPOI(&point, p.data(), &ifail);
    points.push_back(p);
  }
  return points;
}

// The minimum body's vertex is the point in kernel units; a point within
// 1e-7 of the origin asks for no transform.
TEST_F(Entity_bodies, PointsAreMinimumBodiesMovedOnlyOffTheOrigin) {
  struct Case {
    gf::P3 point;
    bool moved;
  } cases[] = {{{0, 0, 0}, false}, {{10, -20, 30}, true}, {{1e-5, 0, 0}, false}, {{2e-4, 0, 0}, true}};
  for (const Case& c : cases) {
    for (const char* routine : {"CRETRA", "APPTRA", ""}) {
      SCOPED_TRACE(std::to_string(c.point[0]) + routine);
      Test_block b;
      const int id = gf::add_point(b, c.point);
      if (*routine) kernel_fault_set(routine, 1, KERNEL_BAD_VALUE);
      int body = 0;
      const int result = create_minimum_body(b.block(), id, &body);
      kernel_faults_off();
      EXPECT_EQ(result, c.moved && *routine ? -1 : 0) << progress_text();
      ASSERT_GT(body, 0);
      EXPECT_EQ(psb::body_type(body), KERNEL_BODY_MINIMUM);
      if (*routine) continue;
      const auto points = vertex_points(body);
      ASSERT_EQ(points.size(), 1u);
      for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(points[0][i], c.moved ? c.point[i] / 1000 : 0.0, 1e-15);
    }
  }
}

// The wire's edge of a string: a line bounded to its length in kernel
// units, a straight polyline over its own curve.
TEST_F(Entity_bodies, StringWireIsBoundedByItsLength) {
  struct Case {
    std::vector<pf::P3> points;
  } cases[] = {{{{0, 0, 0}, {30, 40, 0}}}, {{{0, 0, 0}, {30, 0, 0}, {50, 0, 0}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points.size());
    Test_block b;
    const int id = pf::add_polyline(b, c.points);
    int body = 0;
    ASSERT_EQ(create_wire_body_from_curve(b.block(), id, &body), 0) << progress_text();
    EXPECT_EQ(psb::body_type(body), KERNEL_BODY_WIRE);
    const std::vector<int> edges = entities_of(body, KERNEL_CLASS_EDGE);
    ASSERT_EQ(edges.size(), 1u);
    int curve = 0, ifail = 0;
    IDCOFE(&edges[0], &curve, &ifail);
    ASSERT_EQ(ifail, 0);
    // The ends of the wire are the string's.
    auto points = vertex_points(body);
    ASSERT_EQ(points.size(), 2u);
    const pf::P3 first = c.points.front(), last = c.points.back();
    if (points[0][0] > points[1][0]) std::swap(points[0], points[1]);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(points[0][i], first[i] / 1000, 1e-12);
      EXPECT_NEAR(points[1][i], last[i] / 1000, 1e-12);
    }
    if (c.points.size() == 2) {
      // The line's interval is 0 .. 0.05.
      double t0 = -1, t1 = -1;
      ENPAPC(&curve, points[0].data(), &t0, &ifail);
      ENPAPC(&curve, points[1].data(), &t1, &ifail);
      EXPECT_NEAR(t0, 0.0, 1e-12);
      EXPECT_NEAR(t1, 0.05, 1e-12);
    }
  }
}

// A curve with corners (knots of full multiplicity where the tangent
// turns) becomes a wire of one G1 edge per piece, vertex to vertex, that
// the kernel's check accepts; a smooth or straight curve stays one edge.
// The vertices are the ends and the corners; the B-curve made first is
// not left behind.
TEST_F(Entity_bodies, CurveWithCornersBecomesAWireOfItsG1Pieces) {
  using P4 = std::array<double, 4>;
  struct Case {
    const char* name;
    std::function<int(Test_block&)> add;
    std::size_t edges;
    std::vector<pf::P3> vertices;  // model millimetres
  };
  auto pcurve = [](int degree, std::vector<P4> poles, std::vector<double> knots) {
    return [=](Test_block& b) { return b.add(GCO_PCURVE, psb::pcurve(degree, poles, knots)); };
  };
  const Case cases[] = {
      {"degree-1 polyline with corners",
       pcurve(1, {{0, 0, 0, 1}, {30, 0, 0, 1}, {30, 20, 0, 1}, {60, 20, 5, 1}}, {0, 1, 2, 3}), 3,
       {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {60, 20, 5}}},
      {"closed square polyline",
       pcurve(1, {{0, 0, 0, 1}, {20, 0, 0, 1}, {20, 20, 0, 1}, {0, 20, 0, 1}, {0, 0, 0, 1}}, {0, 1, 2, 3, 4}), 4,
       {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}}},
      {"straight degree-1 polyline", pcurve(1, {{0, 0, 0, 1}, {10, 0, 0, 1}, {30, 0, 0, 1}}, {0, 1, 3}), 1,
       {{0, 0, 0}, {30, 0, 0}}},
      {"quadratic with a corner",
       pcurve(2, {{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}, {20, 10, 0, 1}, {20, 20, 0, 1}}, {0, 0, 1, 1, 2, 2}), 2,
       {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}}},
      {"smooth cubic", [](Test_block& b) { return pf::add_cubic(b); }, 1, {{0, 0, 0}, {50, 3, 1}}},
      {"string with a corner", [](Test_block& b) { return pf::add_polyline(b, {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}}); },
       2, {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    Test_block b;
    const int id = c.add(b);
    int body = 0;
    ASSERT_EQ(create_wire_body_from_curve(b.block(), id, &body), 0) << progress_text();
    EXPECT_EQ(psb::body_type(body), KERNEL_BODY_WIRE);
    EXPECT_EQ(entities_of(body, KERNEL_CLASS_EDGE).size(), c.edges);
    EXPECT_EQ(psb::check_tokens(body), std::vector<int>{});
    EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_CURVE), static_cast<int>(c.edges));
    const auto points = vertex_points(body);
    EXPECT_EQ(points.size(), c.vertices.size());
    for (const pf::P3& v : c.vertices) {
      bool found = false;
      for (const auto& p : points)
        found = found || (std::fabs(p[0] - v[0] / 1000) < 1e-12 && std::fabs(p[1] - v[1] / 1000) < 1e-12 &&
                          std::fabs(p[2] - v[2] / 1000) < 1e-12);
      EXPECT_TRUE(found) << v[0] << " " << v[1] << " " << v[2];
    }
  }
}

// A wire of pieces the kernel refuses on the way fails with its error
// and leaves no body, nor geometry of its own: only the B-curve made first.
TEST_F(Entity_bodies, FailedWireOfPiecesLeavesNothingOfItsOwn) {
  for (const char* routine : {"CRTOBY", "CRBSPC", "ATTGEO", "CRCAPO"}) {
    SCOPED_TRACE(routine);
    kernel_session_start(KERNEL_STANDALONE);
    open_progress();
    Test_block b;
    const int id = b.add(GCO_PCURVE, psb::pcurve(1, {{0, 0, 0, 1}, {30, 0, 0, 1}, {30, 20, 0, 1}}, {0, 1, 2}));
    // The first call after the pcurve's own B-curve.
    kernel_fault_set(routine, std::string(routine) == "CRBSPC" ? 2 : 1, KERNEL_BAD_VALUE);
    int body = -5;
    EXPECT_EQ(create_wire_body_from_curve(b.block(), id, &body), -1);
    kernel_faults_off();
    EXPECT_EQ(body, 0);
    EXPECT_NE(progress_text().find("Error 104 in creating body from curve id"), std::string::npos) << progress_text();
    EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_BODY), 0);
    EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_CURVE), 1);
    EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_POINT), 0);
  }
}

TEST_F(Entity_bodies, PlaneMakesNoBodyAndSucceeds) {
  Test_block b;
  const int id = gf::add_plane(b, {0, 0, 5}, {0, 0, 1});
  int body = -5;
  EXPECT_EQ(create_sheet_body_from_surface(b.block(), id, &body), 0);
  EXPECT_EQ(body, 0);
  EXPECT_EQ(psb::live_of_class(KERNEL_CLASS_BODY), 0);
}

TEST_F(Entity_bodies, RefusedFaceBecomesAWireOnlyWithCreateWire) {
  for (const int create_wire : {0, 1}) {
    SCOPED_TRACE(create_wire);
    run_settings.parasolid.create_wire = create_wire;
    Test_block b;
    const int face = pf::add_plane_face(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}}});
    for (int call = 1; call <= 60; ++call) kernel_fault_set("CRTSFA", call, KERNEL_BAD_VALUE);
    int bodies[1] = {0}, count = -1;
    const int result = create_face_body(b.block(), face, bodies, &count);
    kernel_faults_off();
    EXPECT_EQ(result, create_wire ? 0 : -1) << progress_text();
    EXPECT_EQ(count, create_wire);
    EXPECT_NE(progress_text().find("Failure to create PS face "), std::string::npos);
    if (create_wire) {
      EXPECT_GT(bodies[0], 0);
    }
  }
  // Without the fault the face is a sheet of its own.
  Test_block b;
  const int face = pf::add_plane_face(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}}});
  int bodies[1] = {0}, count = 0;
  ASSERT_EQ(create_face_body(b.block(), face, bodies, &count), 0) << progress_text();
  EXPECT_EQ(count, 1);
  EXPECT_EQ(psb::body_type(bodies[0]), KERNEL_BODY_SHEET);
}

// The reals of the colour attribute on each face of the body, from the
// kernel's saved state.
std::vector<std::vector<double>> face_colours(int body) {
  int colour = 0, ifail = 0;
  const char name[] = "SDL/TYSA_COLOUR";
  const int length = sizeof name - 1;
  ENDFNM(&length, name, &colour, &ifail);
  std::vector<std::vector<double>> found;
  const std::string text = kernel_save_text();
  for (int face : entities_of(body, KERNEL_CLASS_FACE)) {
    const std::string key = " " + std::to_string(face) + " " + std::to_string(colour) + " ";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.find(" attribute ") == std::string::npos || line.find(key) == std::string::npos) continue;
      // "... i<n> ints r<n> reals ...": the reals after their count.
      std::istringstream words(line.substr(line.find(" r", line.find(key))));
      std::string count;
      words >> count;
      std::vector<double> reals(static_cast<std::size_t>(std::stoi(count.substr(1))));
      for (double& v : reals) words >> v;
      found.push_back(reals);
    }
  }
  return found;
}

TEST_F(Entity_bodies, RgbColourOnEveryFaceIndexColourNone) {
  struct Case {
    int mode;
    std::vector<double> reals;
  } cases[] = {{100, {1.0, 128 / 255.0, 0.0}}, {9, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Test_block b;
    const int id = gf::add_rotation_primitive(b, PSOL_CYLINDER, {0, 0, 0}, {0, 0, 10}, 0, 4);
    set_colour_attribute(b.slots(), id, c.mode, 255 * 65536 + 128 * 256);
    int body = 0;
    const char* label = nullptr;
    ASSERT_EQ(write_primsol_body(b.block(), id, &body, &label), 0) << progress_text();
    EXPECT_STREQ(label, "cylinder primitive");
    const auto colours = face_colours(body);
    const std::size_t faces = entities_of(body, KERNEL_CLASS_FACE).size();
    ASSERT_EQ(faces, 3u);
    ASSERT_EQ(colours.size(), c.reals.empty() ? 0u : faces) << kernel_save_text();
    for (const auto& reals : colours) {
      ASSERT_GE(reals.size(), 3u) << kernel_save_text();
      for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(reals[i], c.reals[i], 1e-5);
    }
  }
}

}  // namespace

namespace {

// Surfaces of every kind the writer offers as sheets: one face each.
TEST_F(Entity_bodies, SurfacesBecomeSheetsOfOneFace) {
  Test_block b;
  const int id = b.add(GCO_PSURFACE, surface_fixtures::bilinear_psurface_s());
  int body = 0;
  ASSERT_EQ(create_sheet_body_from_surface(b.block(), id, &body), 0) << progress_text();
  ASSERT_GT(body, 0) << progress_text();
  EXPECT_EQ(psb::body_type(body), KERNEL_BODY_SHEET);
  EXPECT_EQ(entities_of(body, KERNEL_CLASS_FACE).size(), 1u);
}

}  // namespace

namespace {

// The kernel's check runs only with `check`: a check that fails then fails
// the wire; by default it is never called.
TEST_F(Entity_bodies, CheckOnlyWithTheCheckKeyword) {
  for (const int nocheck : {1, 0}) {
    SCOPED_TRACE(nocheck);
    run_settings.parasolid.nocheck = nocheck;
    open_progress();
    Test_block b;
    const int id = pf::add_polyline(b, {{0, 0, 0}, {30, 40, 0}});
    kernel_fault_set("CHCKEN", 1, KERNEL_BAD_VALUE);
    int body = 0;
    const int result = create_wire_body_from_curve(b.block(), id, &body);
    kernel_faults_off();
    EXPECT_EQ(result, nocheck ? 0 : -1);
    EXPECT_EQ(progress_text().find("Wire body creation - CHCKEN") != std::string::npos, nocheck == 0)
        << progress_text();
  }
}

}  // namespace
