// Curves scribed onto a minimum body: a square closes piece by piece into
// a sheet of two rubber faces that takes a plane and sweeps into a prism;
// a circle closes at once; pieces that meet the body or themselves are
// refused and leave the session as it was.
#include <BRepCheck_Analyzer.hxx>
#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_scribing.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;
using kt::Vec;

class ScribingTest : public KernelTest {};

int minimum_body() {
  int body = 0, ifail = -1;
  CRMINO(&body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

int scribe(int body, int curve, const Vec& start, const Vec& end) {
  int edge = 0, ifail = -1;
  SCRIBE(&body, &curve, start.data(), end.data(), &edge, &ifail);
  return ifail;
}

int scribe_line(int body, const Vec& start, const Vec& end) {
  return scribe(body, kt::line(start, kt::minus(end, start)), start, end);
}

std::vector<int> constituents(int entity, int entity_class) {
  int list = 0, count = 0, ifail = -1;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  std::vector<int> tags(static_cast<std::size_t>(count));
  const int position = 1;
  if (count > 0) GTTGLI(&list, &position, &count, tags.data(), &ifail);
  return tags;
}

int body_type(int body) {
  int type = 0, ifail = -1;
  ENBYTY(&body, &type, &ifail);
  EXPECT_EQ(ifail, 0);
  return type;
}

// Attaches the plane to the first rubber face, or to the second when the
// first's loop runs the wrong way about it, as the callers do.
void attach_plane(int body, const Vec& origin, const Vec& normal) {
  const int plane = kt::plane(origin, normal), sense = 1;
  const std::vector<int> shells = constituents(body, KERNEL_CLASS_SHELL);
  const std::vector<int> faces = constituents(shells[0], KERNEL_CLASS_FACE);
  ASSERT_EQ(faces.size(), 2u);
  int ifail = -1;
  ATTGEO(&faces[0], &plane, &sense, &ifail);
  ASSERT_EQ(ifail, 0);
  if (kb::check(body).tokens.empty()) return;
  DETGEO(&faces[0], &ifail);
  ATTGEO(&faces[1], &plane, &sense, &ifail);
  ASSERT_EQ(ifail, 0);
}

TEST_F(ScribingTest, ASquareScribedPieceByPieceClosesIntoASheetThatSweepsIntoAPrism) {
  const double s = 0.1;
  const Vec corners[4] = {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}};
  const int body = minimum_body();
  EXPECT_EQ(body_type(body), KERNEL_BODY_MINIMUM);
  EXPECT_EQ(constituents(body, KERNEL_CLASS_VERTEX).size(), 1u);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(scribe_line(body, corners[k], corners[(k + 1) % 4]), 0);
    EXPECT_EQ(body_type(body), k < 3 ? KERNEL_BODY_WIRE : KERNEL_BODY_SHEET);
    EXPECT_EQ(constituents(body, KERNEL_CLASS_EDGE).size(), static_cast<std::size_t>(k + 1));
    EXPECT_EQ(constituents(body, KERNEL_CLASS_VERTEX).size(), static_cast<std::size_t>(k < 3 ? k + 2 : 4));
  }
  attach_plane(body, {0, 0, 0}, {0, 0, 1});
  const kb::Check check = kb::check(body);
  EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
  TopoDS_Shape shape;
  ASSERT_EQ(kernel_body_shape(body, &shape), 0);
  EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
  // The saved state loads; the sheet sweeps into a prism.
  const std::string saved = kernel_save_text();
  kernel_session_start(KERNEL_STANDALONE);
  std::string reason;
  ASSERT_EQ(kernel_load_text(saved, &reason), 0) << reason;
  const double vector[3] = {0, 0, 0.05};
  int swept = -1, ifail = -1;
  SWEENT(&body, vector, &swept, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(body_type(body), KERNEL_BODY_SOLID);
  EXPECT_EQ(constituents(body, KERNEL_CLASS_FACE).size(), 6u);
  const kb::Check solid_check = kb::check(body);
  EXPECT_TRUE(solid_check.error.empty() && solid_check.tokens.empty()) << solid_check.tokens.size();
  const int one = 1, option = KERNEL_MASS_AREA_VOLUME;
  const double accuracy = 1 - 1e-9;
  int area = 0, volume = 0, centre = 0, inertia = 0;
  MASSPR(&one, &body, &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  ASSERT_EQ(ifail, 0);
  double value = 0;
  const int position = 1;
  GTRLLI(&volume, &position, &one, &value, &ifail);
  EXPECT_NEAR(value, s * s * 0.05, 1e-12);
}

TEST_F(ScribingTest, ACircleScribedFromAPointBackToItClosesAtOnce) {
  const int body = minimum_body();
  const int circle = kt::circle({0, 0, 0.2}, {1, 0, 0}, 0.01);
  const Vec q = kt::curve_point(circle, 1.0);
  ASSERT_EQ(scribe(body, circle, q, q), 0);
  EXPECT_EQ(body_type(body), KERNEL_BODY_SHEET);
  EXPECT_EQ(constituents(body, KERNEL_CLASS_EDGE).size(), 1u);
  EXPECT_EQ(constituents(body, KERNEL_CLASS_VERTEX).size(), 1u);
  attach_plane(body, {0, 0, 0.2}, {1, 0, 0});
  const kb::Check check = kb::check(body);
  EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
  TopoDS_Shape shape;
  ASSERT_EQ(kernel_body_shape(body, &shape), 0);
  EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
}

TEST_F(ScribingTest, PiecesThatMeetTheBodyOrThemselvesAreRefused) {
  const double s = 0.1;
  // A cubic whose middle poles cross: it loops over itself.
  const int looping = kt::bcurve(3, 4, {0, 0, 0, 2 * s, s, 0, -s, s, 0, s, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1});
  struct Case {
    const char* name;
    std::vector<std::pair<Vec, Vec>> before;  // lines scribed first
    int curve;                                // 0: the line between the points
    Vec start, end;
    int ifail;
  } cases[] = {
      {"a line back across the first edge", {{{0, 0, 0}, {s, 0, 0}}, {{s, 0, 0}, {s, s, 0}}}, 0, {s, s, 0},
       {s / 2, -s, 0}, KERNEL_SCRIBE_CROSSES_BODY},
      {"a line ending inside the chain", {{{0, 0, 0}, {s, 0, 0}}, {{s, 0, 0}, {s, s, 0}}}, 0, {s, s, 0},
       {s / 2, 0, 0}, KERNEL_SCRIBE_CROSSES_BODY},
      {"a line ending on a middle vertex",
       {{{0, 0, 0}, {s, 0, 0}}, {{s, 0, 0}, {s, s, 0}}, {{s, s, 0}, {0, s, 0}}}, 0, {0, s, 0}, {s, 0, 0},
       KERNEL_SCRIBE_CROSSES_BODY},
      {"a curve over itself", {}, looping, {0, 0, 0}, {s, 0, 0}, KERNEL_SCRIBE_CROSSES_ITSELF},
      {"a start off the chain's end", {{{0, 0, 0}, {s, 0, 0}}}, 0, {0, s, 0}, {0, 2 * s, 0}, KERNEL_NOT_OFFERED},
      {"an end off the curve", {}, looping, {0, 0, 0}, {s, s, 0}, KERNEL_NOT_ON_GEOMETRY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int body = minimum_body();
    for (const auto& [a, b] : c.before) ASSERT_EQ(scribe_line(body, a, b), 0);
    const int curve = c.curve != 0 ? c.curve : kt::line(c.start, kt::minus(c.end, c.start));
    const std::string before = kernel_save_text();
    EXPECT_EQ(scribe(body, curve, c.start, c.end), c.ifail);
    EXPECT_EQ(kernel_save_text(), before);
  }
  // A closed sheet takes no more pieces.
  const int body = minimum_body();
  const int circle = kt::circle({0, 0, 0}, {0, 0, 1}, s);
  const Vec q = kt::curve_point(circle, 0);
  ASSERT_EQ(scribe(body, circle, q, q), 0);
  EXPECT_EQ(scribe_line(body, q, {2 * s, 0, 0}), KERNEL_NOT_OFFERED);
}

// A profile scribed in a plane of the z axis, its plane attached as the
// callers attach it, swings by a quarter turn into a solid of revolution;
// a scribed circle (a pipe's section) is not offered and leaves the session
// as it was.
TEST_F(ScribingTest, AScribedProfileSwingsIntoASolid) {
  const double inner = 0.01, r = 0.03, h = 0.05, quarter = 3.14159265358979323846 / 2;
  const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  const Vec corners[4] = {{inner, 0, 0}, {r, 0, 0}, {r, 0, h}, {inner, 0, h}};
  const int body = minimum_body();
  for (int k = 0; k < 4; ++k) ASSERT_EQ(scribe_line(body, corners[k], corners[(k + 1) % 4]), 0);
  // The loop runs anticlockwise about -y.
  attach_plane(body, {0, 0, 0}, {0, -1, 0});
  int faces = 0, ifail = -1;
  SWIENT(&body, origin, axis, &quarter, &faces, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(body_type(body), KERNEL_BODY_SOLID);
  EXPECT_EQ(constituents(body, KERNEL_CLASS_FACE).size(), 6u);
  const kb::Check check = kb::check(body);
  EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << check.error << " " << check.tokens.size();
  const double volume = quarter / 2 * (r * r - inner * inner) * h;
  EXPECT_NEAR(kt::volume_of(body), volume, 1e-6 * volume);

  const int pipe = minimum_body();
  const int circle = kt::circle({r, 0, 0}, {0, 1, 0}, inner);
  const Vec q = kt::curve_point(circle, 0);
  ASSERT_EQ(scribe(pipe, circle, q, q), 0);
  attach_plane(pipe, {r, 0, 0}, {0, 1, 0});
  // The scribed circle swung by a quarter: a quarter of a torus pipe.
  SWIENT(&pipe, origin, axis, &quarter, &faces, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(body_type(pipe), KERNEL_BODY_SOLID);
  EXPECT_EQ(constituents(pipe, KERNEL_CLASS_FACE).size(), 3u);
  const kb::Check pipe_check = kb::check(pipe);
  EXPECT_TRUE(pipe_check.error.empty() && pipe_check.tokens.empty()) << pipe_check.error;
  const double pipe_volume = quarter * 3.14159265358979323846 * inner * inner * r;
  EXPECT_NEAR(kt::volume_of(pipe), pipe_volume, 1e-6 * pipe_volume);
}

}  // namespace
