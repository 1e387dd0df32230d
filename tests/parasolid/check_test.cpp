// The checker of bodies: the fixtures pass it and Open CASCADE's own
// analyzer accepts their converted shapes; each seeded fault gives its
// token; tolerances repair what they cover; and the closest points of
// entities beside dense sampling.
#include <BRepCheck_Analyzer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_records.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;

constexpr double two_pi = 6.283185307179586;

std::string describe(const kb::Check& c) {
  std::string text = c.error;
  for (std::size_t i = 0; i < c.tokens.size(); ++i)
    text += " " + std::to_string(c.tokens[i]) + "@" + std::to_string(c.entities[i]);
  return text;
}

int count_of(int entity, int entity_class) {
  int list = 0, count = -1, ifail = -1;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  return count;
}

class CheckTest : public KernelTest {};

struct Fixture {
  const char* name;
  std::function<kb::Made()> make;
  std::vector<int> counts;  // shells, faces, loops, edges, vertices
};

TEST_F(CheckTest, FixturesAreCleanAndTheirShapesPassTheAnalyzer) {
  const Fixture fixtures[] = {
      {"cube", [] { return kb::cube(0.1); }, {1, 6, 6, 12, 8}},
      {"cylinder", [] { return kb::cylinder(0.05, 0.2); }, {1, 3, 4, 2, 2}},
      {"torus", [] { return kb::torus(0.2, 0.05); }, {1, 1, 0, 0, 0}},
      {"patch sheet", [] { return kb::patch_sheet(2, 3, 0.3); }, {1, 6, 6, 17, 12}},
      {"wire", [] { return kb::wire({0, 0, 0}, {0.1, 0.2, 0}); }, {1, 1, 1, 1, 2}},
      {"half ring", [] { return kb::half_ring(0.02, 0.004, 1.5); }, {1, 4, 4, 6, 4}},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    kernel_session_start(KERNEL_STANDALONE);
    const kb::Made made = f.make();
    ASSERT_TRUE(made.ok()) << made.error;
    const int classes[5] = {KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE, KERNEL_CLASS_LOOP, KERNEL_CLASS_EDGE,
                            KERNEL_CLASS_VERTEX};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(count_of(made.body, classes[k]), f.counts[k]) << classes[k];
    const kb::Check check = kb::check(made.body);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << describe(check);
    TopoDS_Shape shape;
    ASSERT_EQ(kernel_body_shape(made.body, &shape), 0);
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
  }
}

// A solid on the spun surface of a piece of a circle is bounded by the
// piece: a half disc swung by an angle, of the angle times the moment of
// the half disc about the axis (Pappus).
TEST_F(CheckTest, ASpunPieceOfACircleBoundsItsSolid) {
  const double pi = 3.141592653589793, R = 0.02, r = 0.004;
  struct Case {
    const char* name;
    std::function<kb::Made()> make;
    double volume;
  };
  auto swung = [&](double angle) { return angle * (pi * r * r / 2) * (R + 4 * r / (3 * pi)); };
  const Case cases[] = {
      {"swung by 0.5", [&] { return kb::half_ring(R, r, 0.5); }, swung(0.5)},
      {"swung by 4", [&] { return kb::half_ring(R, r, 4.0); }, swung(4.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kernel_session_start(KERNEL_STANDALONE);
    const kb::Made made = c.make();
    ASSERT_TRUE(made.ok()) << made.error;
    const kb::Check check = kb::check(made.body);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << describe(check);
    EXPECT_NEAR(kt::volume_of(made.body), c.volume, 1e-7 * c.volume);
  }
}

TEST_F(CheckTest, TheCubeHasThirtyFourEntitiesInTheBuildersOrder) {
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  ASSERT_EQ(cube.tags.size(), 34u);
  // body, shell, 6 faces, 6 loops, 12 edges, 8 vertices
  const std::vector<std::pair<int, int>> runs = {{KERNEL_CLASS_BODY, 1}, {KERNEL_CLASS_SHELL, 1},
                                                 {KERNEL_CLASS_FACE, 6}, {KERNEL_CLASS_LOOP, 6},
                                                 {KERNEL_CLASS_EDGE, 12}, {KERNEL_CLASS_VERTEX, 8}};
  std::size_t at = 0;
  for (const auto& [entity_class, n] : runs)
    for (int k = 0; k < n; ++k, ++at) {
      const int max = 20;
      int n_types = 0, types[20], ifail = -1;
      ENENTY(&cube.tags[at], &max, &n_types, types, &ifail);
      ASSERT_EQ(ifail, 0);
      ASSERT_GE(n_types, 2);
      EXPECT_EQ(types[1], entity_class) << at;
    }
  EXPECT_TRUE(std::is_sorted(cube.tags.begin(), cube.tags.end()));
}

// A seeded fault: how to break a clean fixture, the token it must give,
// and how to mend it (nothing when the test is the token alone).
struct Seeded {
  const char* name;
  std::function<kb::Made()> make;
  std::function<void(const kb::Made&)> mend;
  int token;
};

void set_tolerance(int entity, double tolerance) {
  int replacing = 0, ifail = -1;
  SETLEN(&entity, &tolerance, &replacing, &ifail);
  ASSERT_EQ(ifail, 0);
}

// The cube with its first vertex moved off its three edges' lines by 1e-4.
kb::Made cube_with_vertex_off() {
  kb::Made cube = kb::cube(0.1);
  int ifail = -1;
  DETGEO(&cube.vertices[0], &ifail);
  EXPECT_EQ(ifail, 0);
  const double d = 1e-4 / std::sqrt(2.0);
  const int moved = kt::point({-d, -d, 0});
  const int sense = 0;
  ATTGEO(&cube.vertices[0], &moved, &sense, &ifail);
  EXPECT_EQ(ifail, 0);
  return cube;
}

// The cube with the first edge's line replaced by a curve through its
// vertices that bows 1e-3 out of one of its two faces.
kb::Made cube_with_edge_off() {
  kb::Made cube = kb::cube(0.1);
  int ifail = -1;
  DETGEO(&cube.edges[0], &ifail);
  EXPECT_EQ(ifail, 0);
  kt::Vec a{}, b{};
  OUTPOI(&cube.points[0], a.data(), &ifail);
  OUTPOI(&cube.points[1], b.data(), &ifail);
  const kt::Vec mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2 + 1e-3};
  const int bowed = kt::bcurve(3, 3, {a[0], a[1], a[2], mid[0], mid[1], mid[2], b[0], b[1], b[2]}, {0, 0, 0, 1, 1, 1});
  const int sense = 1;
  ATTGEO(&cube.edges[0], &bowed, &sense, &ifail);
  EXPECT_EQ(ifail, 0);
  return cube;
}

// The cube with two corners across a face, not joined by an edge, each
// with a tolerance that reaches past the middle of the face's diagonal.
kb::Made cube_with_touching_vertices() {
  kb::Made cube = kb::cube(0.1);
  // Vertices in order of first use: corners 0, 2, 3, 1, ...; 0 and 3 lie
  // across the bottom face.
  set_tolerance(cube.vertices[0], 0.08);
  set_tolerance(cube.vertices[2], 0.08);
  return cube;
}

// A square sheet whose loop crosses itself (a bow tie).
kb::Made bow_tie() {
  const std::vector<kb::Point> points = {{0, 0, 0}, {0.1, 0.1, 0}, {0.1, 0, 0}, {0, 0.05, 0}};
  return kb::polyhedron(points, {{0, 1, 2, 3}, {3, 2, 1, 0}}, KERNEL_CREATE_SHEET, {1}, true);
}

// The seeded faults of the checks below.
std::vector<Seeded> seeded_faults() {
  return {
      {"vertex off its curves", cube_with_vertex_off,
       [](const kb::Made& m) { set_tolerance(m.vertices[0], 2e-4); }, KERNEL_FAULT_VERTEX_NOT_ON_CURVE},
      {"edge off its surface", cube_with_edge_off, nullptr, KERNEL_FAULT_EDGE_NOT_ON_SURFACE},
      {"reversed shell", [] { return kb::cube(0.1, true); },
       [](const kb::Made& m) {
         int ifail = -1;
         NEGENT(&m.body, &ifail);
         ASSERT_EQ(ifail, 0);
       },
       KERNEL_FAULT_INSIDE_OUT},
      {"self-crossing loop", bow_tie, nullptr, KERNEL_FAULT_FACE_SELF_INTERSECTS},
      {"vertices within their tolerances", cube_with_touching_vertices,
       [](const kb::Made& m) { set_tolerance(m.vertices[0], 1e-6); }, KERNEL_FAULT_VERTICES_TOUCH},
  };
}

TEST_F(CheckTest, EachSeededFaultGivesItsToken) {
  for (const Seeded& s : seeded_faults()) {
    SCOPED_TRACE(s.name);
    kernel_session_start(KERNEL_STANDALONE);
    const kb::Made made = s.make();
    ASSERT_TRUE(made.ok()) << made.error;
    const kb::Check broken = kb::check(made.body);
    ASSERT_TRUE(broken.error.empty()) << broken.error;
    ASSERT_FALSE(broken.tokens.empty());
    for (int token : broken.tokens) EXPECT_EQ(token, s.token) << describe(broken);
    if (!s.mend) continue;
    s.mend(made);
    const kb::Check mended = kb::check(made.body);
    EXPECT_TRUE(mended.error.empty() && mended.tokens.empty()) << describe(mended);
  }
}

// A solid's volume converts the body and integrates its faces' areas
// before the check asks the same of the same body: the check after it
// finds what the check alone finds, and a change made between the two is
// seen (a mended body clean, a sound cube turned inside out).
TEST_F(CheckTest, AVolumeBeforeTheCheckLeavesItsFindingsAsTheyAre) {
  auto volume_of = [](int body) {
    double volume = 0;
    return kernel_solid_volume(body, 0.99, &volume);
  };
  for (const Seeded& s : seeded_faults()) {
    SCOPED_TRACE(s.name);
    kernel_session_start(KERNEL_STANDALONE);
    const kb::Made alone_made = s.make();
    ASSERT_TRUE(alone_made.ok()) << alone_made.error;
    const kb::Check alone = kb::check(alone_made.body);
    kernel_session_start(KERNEL_STANDALONE);
    const kb::Made made = s.make();
    ASSERT_TRUE(made.ok()) << made.error;
    volume_of(made.body);
    const kb::Check after = kb::check(made.body);
    EXPECT_EQ(describe(after), describe(alone));
    if (!s.mend) continue;
    volume_of(made.body);
    s.mend(made);
    const kb::Check mended = kb::check(made.body);
    EXPECT_TRUE(mended.error.empty() && mended.tokens.empty()) << describe(mended);
  }
  kernel_session_start(KERNEL_STANDALONE);
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  ASSERT_EQ(volume_of(cube.body), 0);
  int ifail = -1;
  NEGENT(&cube.body, &ifail);
  ASSERT_EQ(ifail, 0);
  const kb::Check turned = kb::check(cube.body);
  ASSERT_TRUE(turned.error.empty()) << turned.error;
  EXPECT_EQ(turned.tokens, std::vector<int>{KERNEL_FAULT_INSIDE_OUT}) << describe(turned);
}

// The cube with its first face's plane moved off the face's corners (and
// edges) by d: beyond the corners' tolerance the face has a vertex off its
// surface; within it the cube is clean.
TEST_F(CheckTest, AFaceWhosePlaneMissesItsCornersHasAVertexOffItsSurface) {
  for (double d : {3e-8, 0.5e-8}) {
    SCOPED_TRACE(d);
    kernel_session_start(KERNEL_STANDALONE);
    const kb::Made cube = kb::cube(0.1);
    ASSERT_TRUE(cube.ok()) << cube.error;
    // Clean before the move (and the check of the moved face below is not
    // this one's findings again).
    const kb::Check before = kb::check(cube.body);
    ASSERT_TRUE(before.error.empty() && before.tokens.empty()) << describe(before);
    // The face's plane: its normal from three of its points.
    kt::Vec p[3];
    const double uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    int ifail = -1;
    for (int k = 0; k < 3; ++k) {
      ENPOPS(&cube.surfaces[0], &uv[k][0], &uv[k][1], p[k].data(), &ifail);
      ASSERT_EQ(ifail, 0);
    }
    const kt::Vec a{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const kt::Vec b{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    kt::Vec n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& x : n) x /= length;
    const int moved = kt::plane({p[0][0] + d * n[0], p[0][1] + d * n[1], p[0][2] + d * n[2]}, n);
    DETGEO(&cube.faces[0], &ifail);
    ASSERT_EQ(ifail, 0);
    const int sense = 1;
    ATTGEO(&cube.faces[0], &moved, &sense, &ifail);
    ASSERT_EQ(ifail, 0);
    const kb::Check check = kb::check(cube.body);
    ASSERT_TRUE(check.error.empty()) << check.error;
    const auto at = std::find(check.tokens.begin(), check.tokens.end(), KERNEL_FAULT_VERTEX_NOT_ON_SURFACE);
    if (d < KERNEL_EXACT_TOLERANCE) {
      EXPECT_TRUE(check.tokens.empty()) << describe(check);
      continue;
    }
    ASSERT_NE(at, check.tokens.end()) << describe(check);
    EXPECT_EQ(check.entities[static_cast<std::size_t>(at - check.tokens.begin())], cube.faces[0]) << describe(check);
  }
}

TEST_F(CheckTest, AFailingAnalyzerIsAFaultOfItsOwnNeverACleanReport) {
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  kernel_fault_set("CHCKEN analyzer", 1, 1);
  const kb::Check check = kb::check(cube.body);
  ASSERT_TRUE(check.error.empty()) << check.error;
  ASSERT_EQ(check.tokens.size(), 1u);
  EXPECT_EQ(check.tokens[0], KERNEL_FAULT_CHECKER_FAILED);
  EXPECT_EQ(check.entities[0], cube.body);
}

// The fault table's test entries add findings to the check of their call,
// each on the entity of its class that the entry names; an entity beyond
// the body's adds nothing, and the checks after them are clean again.
TEST_F(CheckTest, TestEntriesAddFindingsToTheirCheck) {
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  kernel_fault_set("CHCKEN finding", 1, KERNEL_FAULT_INSIDE_OUT);
  kernel_fault_set_return("CHCKEN finding", 2, KERNEL_FAULT_VERTEX_NOT_ON_CURVE, 3);
  kernel_fault_set_return("CHCKEN finding", 2, KERNEL_FAULT_FACE_FACE, 2);
  kernel_fault_set_return("CHCKEN finding", 2, KERNEL_FAULT_LOOPS_INCONSISTENT, 7);
  const kb::Check first = kb::check(cube.body);
  ASSERT_TRUE(first.error.empty()) << first.error;
  EXPECT_EQ(first.tokens, std::vector<int>{KERNEL_FAULT_INSIDE_OUT}) << describe(first);
  EXPECT_EQ(first.entities, std::vector<int>{cube.body});
  const kb::Check second = kb::check(cube.body);
  ASSERT_TRUE(second.error.empty()) << second.error;
  EXPECT_EQ(second.tokens, (std::vector<int>{KERNEL_FAULT_VERTEX_NOT_ON_CURVE, KERNEL_FAULT_FACE_FACE}))
      << describe(second);
  EXPECT_EQ(second.entities, (std::vector<int>{cube.edges[2], cube.faces[1]})) << describe(second);
  const kb::Check third = kb::check(cube.body);
  EXPECT_TRUE(third.error.empty() && third.tokens.empty()) << describe(third);
}

TEST_F(CheckTest, MissingGeometryIsInvalidGeometryOfThatEntity) {
  kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  int ifail = -1;
  DETGEO(&cube.faces[2], &ifail);
  ASSERT_EQ(ifail, 0);
  const kb::Check check = kb::check(cube.body);
  ASSERT_EQ(check.tokens.size(), 1u) << describe(check);
  EXPECT_EQ(check.tokens[0], KERNEL_FAULT_INVALID_GEOMETRY);
  EXPECT_EQ(check.entities[0], cube.faces[2]);
}

// SETLEN's refusals, each leaving the state as it was.
TEST_F(CheckTest, RefusedTolerancesChangeNothing) {
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  struct Refusal {
    const char* name;
    int entity;
    double tolerance;
    int code;
  } refusals[] = {
      {"edge below the resolution", cube.edges[0], 5e-9, KERNEL_TOLERANCE_TOO_SMALL},
      {"vertex below the resolution", cube.vertices[0], 1e-9, KERNEL_TOLERANCE_TOO_SMALL},
      {"edge shorter than twice its tolerance", cube.edges[0], 0.0501, KERNEL_TOLERANCE_TOO_LARGE},
      {"vertex sphere holding a vertex of its edges", cube.vertices[0], 0.1, KERNEL_TOLERANCE_TOO_LARGE},
      {"a face", cube.faces[0], 1e-5, KERNEL_WRONG_CLASS},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const std::string before = kernel_save_text();
    int replacing = -7, ifail = -1;
    SETLEN(&r.entity, &r.tolerance, &replacing, &ifail);
    EXPECT_EQ(ifail, r.code);
    EXPECT_EQ(replacing, -7);
    EXPECT_EQ(kernel_save_text(), before);
  }
  // Just inside the limits both are taken, and OUTLEN reads them back.
  for (const auto& [entity, tolerance] : {std::pair{cube.edges[0], 0.0499}, std::pair{cube.vertices[0], 0.0999}}) {
    int replacing = 0, ifail = -1;
    SETLEN(&entity, &tolerance, &replacing, &ifail);
    ASSERT_EQ(ifail, 0);
    int first = 0, count = 0;
    const int position = 1, one = 1;
    COLIST(&replacing, &count, &ifail);
    EXPECT_EQ(count, 1);
    GTTGLI(&replacing, &position, &one, &first, &ifail);
    EXPECT_EQ(first, entity);
    double read = 0;
    OUTLEN(&entity, &read, &ifail);
    EXPECT_EQ(read, tolerance);
  }
}

// A bicubic B-surface of 7 x 4 poles with a C0 knot at u = 1 (multiplicity
// 3), kinked there.
int kinked_surface() {
  std::vector<double> poles;
  const double xs[7] = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  const double zs[7] = {0, 0.02, 0.04, 0.06, 0.04, 0.02, 0};  // a ridge at the C0 knot
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 7; ++i) poles.insert(poles.end(), {xs[i], 0.1 * j, zs[i]});
  return kt::bsurface(3, 4, 4, 7, 4, poles, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1});
}

TEST_F(CheckTest, AttachChecksRefuseKinksUnlessFewerChecksAreAsked) {
  const int surface = kinked_surface();
  const double smooth_z[7] = {0, 0.02, 0.04, 0.06, 0.08, 0.10, 0.12};  // straight through the knot
  std::vector<double> poles;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 7; ++i) poles.insert(poles.end(), {0.1 * i, 0.1 * j, smooth_z[i]});
  const int smooth = kt::bsurface(3, 4, 4, 7, 4, poles, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1});
  for (const auto& [name, tag, refused] : {std::tuple{"kinked", surface, true}, std::tuple{"smooth", smooth, false}}) {
    SCOPED_TRACE(name);
    kb::Made cube = kb::cube(0.1);
    ASSERT_TRUE(cube.ok()) << cube.error;
    int ifail = -1;
    DETGEO(&cube.faces[0], &ifail);
    const int sense = 1;
    ATTGEO(&cube.faces[0], &tag, &sense, &ifail);
    EXPECT_EQ(ifail, refused ? KERNEL_GEOMETRY_CHECK : 0);
    if (!refused) continue;
    int face_surface = 0, face_sense = 0;
    IDSOFF(&cube.faces[0], &face_surface, &face_sense, &ifail);
    EXPECT_EQ(ifail, KERNEL_NO_GEOMETRY);
    const int parameter = KERNEL_PARAMETER_FEWER_CHECKS, on = 1;
    const double unused = 0;
    SEINTP(&parameter, &on, &unused, &ifail);
    ATTGEO(&cube.faces[0], &tag, &sense, &ifail);
    EXPECT_EQ(ifail, 0);
    const int off = 0;
    SEINTP(&parameter, &off, &unused, &ifail);
  }
}

TEST_F(CheckTest, AKinkedBCurveIsRefusedUnlessFewerChecksAreAsked) {
  // Cubic pieces through (0, 0, 0) and (0.1, 0, 0) meeting at a C0 knot,
  // kinked there or straight through.
  for (const auto& [name, lift, refused] : {std::tuple{"kinked", 0.01, true}, std::tuple{"straight", 0.0, false}}) {
    SCOPED_TRACE(name);
    kb::Made cube = kb::cube(0.1);
    ASSERT_TRUE(cube.ok()) << cube.error;
    std::vector<double> poles;
    for (int i = 0; i <= 6; ++i) poles.insert(poles.end(), {0.1 * i / 6, 0, i == 3 ? lift : 0.0});
    const int curve = kt::bcurve(3, 4, poles, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2});
    int ifail = -1;
    DETGEO(&cube.edges[3], &ifail);
    const int sense = 0;  // the edge runs from corner 1 to corner 0
    ATTGEO(&cube.edges[3], &curve, &sense, &ifail);
    EXPECT_EQ(ifail, refused ? KERNEL_GEOMETRY_CHECK : 0);
    const int parameter = KERNEL_PARAMETER_FEWER_CHECKS, on = 1;
    const double unused = 0;
    SEINTP(&parameter, &on, &unused, &ifail);
    ATTGEO(&cube.edges[3], &curve, &sense, &ifail);
    EXPECT_EQ(ifail, refused ? 0 : KERNEL_HAS_GEOMETRY);
  }
}

TEST_F(CheckTest, ACurveThatCrossesItselfIsRefusedWhileTheChecksAreOn) {
  // A loop of a curve: it passes (0.05, 0, 0) twice.
  const int crossing = kt::bcurve(3, 4, {0, 0, 0, 0.1, 0.1, 0, 0.1, -0.1, 0, 0, 0.1, 0, 0.1, 0, 0}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  const int parameter = KERNEL_PARAMETER_SELF_INTERSECTION_CHECKS;
  const double unused = 0;
  for (const int checks : {1, 0}) {
    SCOPED_TRACE(checks);
    kb::Made cube = kb::cube(0.1);
    ASSERT_TRUE(cube.ok()) << cube.error;
    int ifail = -1;
    SEINTP(&parameter, &checks, &unused, &ifail);
    DETGEO(&cube.edges[0], &ifail);
    const int sense = 1;
    ATTGEO(&cube.edges[0], &crossing, &sense, &ifail);
    EXPECT_EQ(ifail, checks ? KERNEL_GEOMETRY_CHECK : 0);
  }
}

TEST_F(CheckTest, AttachingOverGeometryKeepsTheOldGeometry) {
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  const int other = kt::plane({0, 0, 0}, {0, 0, 1});
  const int sense = 1;
  int ifail = -1;
  ATTGEO(&cube.faces[0], &other, &sense, &ifail);
  EXPECT_EQ(ifail, KERNEL_HAS_GEOMETRY);
  int surface = 0, face_sense = -1;
  IDSOFF(&cube.faces[0], &surface, &face_sense, &ifail);
  EXPECT_EQ(surface, cube.surfaces[0]);
  EXPECT_EQ(face_sense, 1);
}

// CLPTEN beside the nearest of dense samples of the entity.
struct Sampled {
  const char* name;
  int entity;
  int dimensions;  // 1: sampled along s, 2: over (s, t)
  std::function<kt::Vec(double, double)> at;  // the entity's point at (s, t) in [0, 1]^2
};

TEST_F(CheckTest, ClosestPointsAreNoFartherThanDenseSampling) {
  const kb::Made cylinder = kb::cylinder(0.05, 0.2);
  ASSERT_TRUE(cylinder.ok()) << cylinder.error;
  const int curve = kt::bcurve(3, 4, {0, 0, 0, 0.1, 0.2, 0, 0.2, -0.1, 0.05, 0.3, 0.1, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
  std::vector<double> poles;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {0.1 * i, 0.1 * j, 0.03 * std::sin(i + 2.0 * j)});
  const int surface = kt::bsurface(3, 4, 4, 4, 4, poles, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1});
  const double r = 0.05, h = 0.2;
  const Sampled entities[] = {
      {"B-curve", curve, 1, [&](double s, double) { return kt::curve_point(curve, s); }},
      {"B-surface", surface, 2, [&](double s, double t) { return kt::surface_point(surface, s, t); }},
      {"circle edge", cylinder.edges[1], 1,
       [&](double s, double) { return kt::Vec{r * std::cos(two_pi * s), r * std::sin(two_pi * s), h}; }},
      {"side face", cylinder.faces[2], 2,
       [&](double s, double t) {
         return kt::Vec{r * std::cos(two_pi * s), r * std::sin(two_pi * s), h * t};
       }},
  };
  const kt::Vec queries[] = {{0.3, 0.25, 0.1}, {-0.1, 0.02, 0.3}, {0.04, 0.01, 0.05}, {0.15, 0.12, -0.05},
                             {0.225, 0.03, 0.12}};
  // Samples every 2e-3 m at most along the entities, so that the nearest
  // sample lies within 2e-3 of the nearest point.
  for (const Sampled& e : entities) {
    SCOPED_TRACE(e.name);
    const int list = kt::list(KERNEL_LIST_TAGS);
    const int position = 1, one = 1;
    int ifail = -1;
    PTTGLI(&list, &position, &one, &e.entity, &ifail);
    for (const kt::Vec& q : queries) {
      double sampled = 1e300;
      const int n = e.dimensions == 1 ? 2000 : 160, m = e.dimensions == 1 ? 0 : n;
      for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= m; ++j)
          sampled = std::min(sampled, kt::distance(q, e.at(double(i) / n, m ? double(j) / m : 0.0)));
      double distance = -1, parameters[2];
      kt::Vec closest{};
      int nearest = 0;
      CLPTEN(q.data(), &list, &distance, &nearest, closest.data(), parameters, &ifail);
      ASSERT_EQ(ifail, 0);
      EXPECT_LE(distance, sampled + 1e-12);
      EXPECT_GE(distance, sampled - 2e-3);  // the samples lie within 2e-3 of every point
      EXPECT_NEAR(kt::distance(q, closest), distance, 1e-12);
      int found = 0;
      GTTGLI(&nearest, &position, &one, &found, &ifail);
      EXPECT_EQ(found, e.entity);
    }
  }
}

TEST_F(CheckTest, BodiesOfOneSurface) {
  std::vector<double> poles;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) poles.insert(poles.end(), {0.1 * i, 0.1 * j, 0.02 * i * j});
  const int patch = kt::bsurface(3, 3, 3, 3, 3, poles, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1});
  int sphere = 0, torus = 0, cylinder = 0, cone = 0, ifail = -1;
  const double centre[3] = {0, 0, 0}, z[3] = {0, 0, 1}, r = 0.1, minor = 0.02, angle = 0.3;
  CRSPSU(centre, &r, &sphere, &ifail);
  CRTOSU(centre, z, &r, &minor, &torus, &ifail);
  CRCYSU(centre, z, &r, &cylinder, &ifail);
  CRCOSU(centre, z, &r, &angle, &cone, &ifail);
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  struct Case {
    const char* name;
    int surface;
    int code;
    int loops, edges, vertices;
  } cases[] = {{"B-surface", patch, 0, 1, 4, 4},          {"sphere", sphere, 0, 0, 0, 0},
               {"torus", torus, 0, 0, 0, 0},              {"plane", plane, KERNEL_UNBOUNDED, 0, 0, 0},
               {"cylinder", cylinder, KERNEL_UNBOUNDED, 0, 0, 0}, {"cone", cone, KERNEL_UNBOUNDED, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = kernel_save_text();
    const int none = 0;
    int state = 0, body = 0;
    CRBYGE(&c.surface, &none, &none, &state, &body, &ifail);
    ASSERT_EQ(ifail, c.code);
    if (c.code != 0) {
      EXPECT_EQ(kernel_save_text(), before);
      continue;
    }
    EXPECT_EQ(state, KERNEL_STATE_OK);
    int type = 0;
    ENBYTY(&body, &type, &ifail);
    EXPECT_EQ(type, KERNEL_BODY_SHEET);
    EXPECT_EQ(count_of(body, KERNEL_CLASS_FACE), 1);
    EXPECT_EQ(count_of(body, KERNEL_CLASS_LOOP), c.loops);
    EXPECT_EQ(count_of(body, KERNEL_CLASS_EDGE), c.edges);
    EXPECT_EQ(count_of(body, KERNEL_CLASS_VERTEX), c.vertices);
    const kb::Check check = kb::check(body);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << describe(check);
  }
}

}  // namespace
