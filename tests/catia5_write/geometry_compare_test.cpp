// The round trips' geometric comparison: the same shape in another
// parametrisation is equal; a shape moved by more than the tolerance, or
// of another range, is not.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_block.h"
#include "gco/records/comp_crv_cst.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/catia5/cv5_round_trip.h"
#include "tests/support/catia5/geometry_compare.h"
#include "tests/support/curve_records.h"

namespace {

using curve_fixtures::nurbs_pcurve;

constexpr double kPi = 3.14159265358979323846;
const double kCentre[3] = {0.1, -0.2, 0.3};
// Columns: the conic's x, y and z axes.
const double kOrient[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};

// A record and its type; the records are handed to the blocks.
struct Shape {
  int type;
  std::function<void*()> make;
};

Shape arc(double start, double end, double shift = 0) {
  return {GCO_CONIC, [=] {
            const double centre[3] = {kCentre[0] + shift, kCentre[1], kCentre[2]};
            return static_cast<void*>(create_conic(CONIC_MODE_ARC, centre, 2.5, start, end, kOrient));
          }};
}

// The arc as the exact rational NURBS curve of the geometry library.
Shape arc_as_nurbs(double start, double end) {
  return {GCO_PCURVE, [=] {
            CONIC* conic = create_conic(CONIC_MODE_ARC, kCentre, 2.5, start, end, kOrient);
            PCURVE* curve = nullptr;
            conic_to_pcurve(conic, &curve);
            free_conic(&conic);
            return static_cast<void*>(curve);
          }};
}

// An ellipse turned by theta in its frame, or (theta 0) with the frame
// turned instead.
Shape ellipse(double theta, bool frame_turned) {
  return {GCO_CONIC, [=] {
            double orient[9];
            for (int i = 0; i < 9; ++i) orient[i] = kOrient[i];
            double vertex[3] = {kCentre[0], kCentre[1], kCentre[2]};
            double turn = theta;
            if (frame_turned) {
              // Columns x and y turned by theta; the centre in the new frame.
              const double c = std::cos(theta), s = std::sin(theta);
              for (int row = 0; row < 3; ++row) {
                const double x = kOrient[3 * row], y = kOrient[3 * row + 1];
                orient[3 * row] = c * x + s * y;
                orient[3 * row + 1] = c * y - s * x;
              }
              vertex[0] = c * kCentre[0] + s * kCentre[1];
              vertex[1] = -s * kCentre[0] + c * kCentre[1];
              turn = 0;
            }
            return static_cast<void*>(create_conic(CONIC_MODE_ELLIPSE, vertex, turn, 3.0, 1.25, 0.5, 5.0, orient));
          }};
}

// A parabolic arc of degree 2 through (0,0,0), (1,2,0), (2,0,1) as poles,
// its knots from `from` to `to`, or with the knot at the middle put in
// `inserted` times (the same curve of more poles).
Shape quadratic(double from, double to, int inserted = 0, double lift = 0) {
  return {GCO_PCURVE, [=] {
            const std::vector<double> p0 = {0, 0, 0}, p1 = {1, 2, lift}, p2 = {2, 0, 1};
            const auto mid = [](const std::vector<double>& a, const std::vector<double>& b) {
              return std::vector<double>{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
            };
            const auto pole = [](const std::vector<double>& p) { return std::vector<double>{p[0], p[1], p[2], 1}; };
            const double m = (from + to) / 2;
            if (inserted == 0) return static_cast<void*>(nurbs_pcurve(2, {pole(p0), pole(p1), pole(p2)}, {from, from, to, to}));
            const std::vector<double> q1 = mid(p0, p1), q2 = mid(p1, p2);
            if (inserted == 1)
              return static_cast<void*>(nurbs_pcurve(2, {pole(p0), pole(q1), pole(q2), pole(p2)}, {from, from, m, to, to}));
            return static_cast<void*>(
                nurbs_pcurve(2, {pole(p0), pole(q1), pole(mid(q1, q2)), pole(q2), pole(p2)}, {from, from, m, m, to, to}));
          }};
}

// The polyline (0,0,0), (4,0,0), (4,3,0) as a NURBS curve of degree 1.
Shape polyline_as_nurbs() {
  return {GCO_PCURVE, [] {
            return static_cast<void*>(nurbs_pcurve(1, {{0, 0, 0, 1}, {4, 0, 0, 1}, {4, 3, 0, 1}}, {0, 4, 7}));
          }};
}

// quadratic(0, 1) trimmed to 0 .. 0.9.
Shape quadratic_cut_short() {
  return {GCO_PCURVE, [] {
            return static_cast<void*>(
                nurbs_pcurve(2, {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 1, 1}}, {0, 0, 1, 1}, {0, 0, 0}, 1, {0, 0.9}));
          }};
}

Shape line(std::vector<double> points) {
  return {GCO_STRING, [=] {
            return static_cast<void*>(create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(points.size() / 3),
                                                    points.data(), STRING_ITEM_END));
          }};
}

// Constraint points without constraints.
Shape cst(std::vector<double> points) {
  return {GCO_CST, [=] {
            std::vector<CST_CODE_PAIR> codes(points.size() / 3, CST_CODE_PAIR{0, 0});
            return static_cast<void*>(
                create_cst(CST_MODE_VALUES, static_cast<int>(codes.size()), 0, codes.data(), points.data()));
          }};
}

// A plane through org with the axes u and v.
Shape plane(std::vector<double> org, std::vector<double> u, std::vector<double> v) {
  return {GCO_PLANE, [=] {
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double d = -(n[0] * org[0] + n[1] * org[1] + n[2] * org[2]);
            return static_cast<void*>(create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], d, org.data(), u.data(), v.data()));
          }};
}

struct Compare_case {
  std::string name;
  Shape written, read;
  std::string difference;  // expected: "" the same shape
};

TEST(Geometry_compare, TheSameShapeInAnotherParametrisationIsEqualAndAnotherShapeIsNot) {
  const std::vector<Compare_case> cases = {
      // The same shape.
      {"arc with its angles a turn on", arc(-1.0 / 3, 2.0), arc(-1.0 / 3 + 2 * kPi, 2.0 + 2 * kPi), ""},
      {"arc as a rational NURBS curve", arc(-1.0 / 3, 2.0), arc_as_nurbs(-1.0 / 3, 2.0), ""},
      {"ellipse turned by theta or in its frame", ellipse(0.7, false), ellipse(0.7, true), ""},
      {"NURBS curve of its knots rescaled", quadratic(0, 1), quadratic(5, 15), ""},
      {"NURBS curve with a knot put in", quadratic(0, 1, 1), quadratic(0, 1), ""},
      {"NURBS curve with a double knot", quadratic(0, 1, 2), quadratic(0, 1), ""},
      {"polyline as a NURBS curve of degree 1", line({0, 0, 0, 4, 0, 0, 4, 3, 0}),
       polyline_as_nurbs(), ""},
      {"constraint points on a polyline", cst({0, 0, 0, 4, 0, 0, 4, 3, 0}), line({0, 0, 0, 4, 0, 0, 4, 3, 0}), ""},
      {"plane of another origin and other axes in it", plane({1, 2, 3}, {0.6, 0.8, 0}, {0, 0, 1}),
       plane({1 + 0.6 * 5, 2 + 0.8 * 5, -4}, {0, 0, 1}, {-0.6, -0.8, 0}), ""},
      // Moved by more than the tolerance.
      {"arc moved", arc(-1.0 / 3, 2.0), arc(-1.0 / 3, 2.0, 1e-4), "apart"},
      {"NURBS curve with a pole moved", quadratic(0, 1), quadratic(0, 1, 0, 1e-4), "apart"},
      {"constraint point off the polyline", cst({0, 0, 0, 4, 0, 1e-4, 4, 3, 0}), line({0, 0, 0, 4, 0, 0, 4, 3, 0}),
       "apart"},
      {"plane moved along its normal", plane({1, 2, 3}, {0.6, 0.8, 0}, {0, 0, 1}),
       plane({1 + 0.8e-4, 2 - 0.6e-4, 3}, {0.6, 0.8, 0}, {0, 0, 1}), "apart"},
      {"plane tilted", plane({1, 2, 3}, {1, 0, 0}, {0, 1, 0}), plane({1, 2, 3}, {1, 0, 1e-4}, {0, 1, 0}), "apart"},
      {"plane turned over", plane({1, 2, 3}, {1, 0, 0}, {0, 1, 0}), plane({1, 2, 3}, {0, 1, 0}, {1, 0, 0}), "side"},
      // Another range.
      {"arc ending later", arc(-1.0 / 3, 2.0), arc(-1.0 / 3, 2.01), "end"},
      {"arc starting later", arc(-1.0 / 3, 2.0), arc(-0.3, 2.0), "start"},
      {"arc as the whole circle", arc(-1.0 / 3, 2.0), arc(0, 2 * kPi), "apart"},
      {"NURBS curve cut short", quadratic(0, 1), quadratic_cut_short(), "end"},
      {"polyline reversed", line({0, 0, 0, 4, 0, 0, 4, 3, 0}), line({4, 3, 0, 4, 0, 0, 0, 0, 0}), "reversed"},
      {"polyline of one segment less", line({0, 0, 0, 4, 0, 0, 4, 3, 0}), line({0, 0, 0, 4, 0, 0}), "end"},
  };
  for (const Compare_case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    const int a = written.add(c.written.type, c.written.make());
    const int b = read.add(c.read.type, c.read.make());
    const double tolerance = cv5trip::shape_tolerance(written.block(), a);
    EXPECT_NEAR(tolerance, 1e-5, 9e-6);  // shapes of a few units
    const cv5trip::Shape_match m = cv5trip::compare_shapes(written.block(), a, read.block(), b, tolerance);
    ASSERT_TRUE(m.compared);
    EXPECT_EQ(m.difference, c.difference) << "gap " << m.gap;
    if (c.difference.empty()) {
      EXPECT_LT(m.gap, 1e-9);
    }
  }
}

// Surfaces and faces against the one-face open solid read for them: the
// same piece of surface however it is framed; another surface, or another
// piece of it, is not.
TEST(Geometry_compare, ASurfaceOrFaceAgainstTheOpenSolidReadForIt) {
  const double c[3] = {0.5, -1, 2}, x[3] = {0, 1, 0}, z[3] = {0.6, 0, 0.8}, x_turned[3] = {0.8, 0, -0.6};
  struct Case {
    std::string name;
    std::function<int(Test_block&)> written, read;
    std::string difference;
  };
  const auto face_of = [](double size) {
    return [size](Test_block& b) {
      const Brep_fixture_ids sheet = add_square_sheet(b, size);
      b[sheet.solid].header->usage = 'g';
      static_cast<FACE*>(b[sheet.faces[0]].entity)->solid = -1;
      return sheet.faces[0];
    };
  };
  const auto sheet_of = [](double size) { return [size](Test_block& b) { return add_square_sheet(b, size).solid; }; };
  const auto sphere = [&](double radius, const double* ref) {
    return [=](Test_block& b) { return b.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, radius, c, ref, z)); };
  };
  const auto cylinder = [&](double radius, const double* ref) {
    return [=](Test_block& b) { return b.add(GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, radius, c, ref, z)); };
  };
  const std::vector<Case> cases = {
      {"face read as a one-face open solid", face_of(4), sheet_of(4), ""},
      {"face read as a larger sheet", face_of(4), sheet_of(5), "range"},
      {"sphere of another seam", sphere(1.5, x), sphere(1.5, x_turned), ""},
      {"sphere of another radius", sphere(1.5, x), sphere(1.5 + 1e-4, x), "apart"},
      {"cylinder of another seam", cylinder(2, x), cylinder(2, x_turned), ""},
      {"cylinder of another radius", cylinder(2, x), cylinder(2.001, x), "apart"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block written, read;
    written.add(GCO_DESIGN, nullptr);
    read.add(GCO_DESIGN, nullptr);
    const int a = k.written(written), b = k.read(read);
    const double tolerance = cv5trip::shape_tolerance(written.block(), a);
    EXPECT_NEAR(tolerance, 1e-5, 9e-6);
    const cv5trip::Shape_match m = cv5trip::compare_shapes(written.block(), a, read.block(), b, tolerance);
    ASSERT_TRUE(m.compared);
    EXPECT_EQ(m.difference, k.difference) << "gap " << m.gap;
  }
}

// Shapes the comparison does not know are left uncompared: a point, a
// curve beside a plane, a constraint-point curve read.
TEST(Geometry_compare, OtherKindsAreNotCompared) {
  Test_block written, read;
  written.add(GCO_DESIGN, nullptr);
  read.add(GCO_DESIGN, nullptr);
  const double p[3] = {1, 2, 3};
  const int point = written.add(GCO_POINT, create_point(POINT_MODE_ADDRESS, p));
  const int a = written.add(GCO_CONIC, arc(0, 1).make());
  const int b = read.add(GCO_PLANE, plane({1, 2, 3}, {1, 0, 0}, {0, 1, 0}).make());
  const int c = read.add(GCO_CST, cst({0, 0, 0, 1, 0, 0}).make());
  const int d = read.add(GCO_CONIC, arc(0, 1).make());
  EXPECT_FALSE(cv5trip::compare_shapes(written.block(), point, read.block(), d, 1e-6).compared);
  EXPECT_FALSE(cv5trip::compare_shapes(written.block(), a, read.block(), b, 1e-6).compared);
  EXPECT_FALSE(cv5trip::compare_shapes(written.block(), a, read.block(), c, 1e-6).compared);
  EXPECT_TRUE(cv5trip::compare_shapes(written.block(), a, read.block(), d, 1e-6).same());
}

// In the round trips' table a record of the same shape in another
// parametrisation is changed in form (by the row of its change); one of
// another shape stays wrong, also where the kind's change has a row.
TEST(Geometry_compare, TheTableClassesTheSameShapeChangedAndAnotherWrong) {
  Test_block written, read;
  written.add(GCO_DESIGN, nullptr);
  read.add(GCO_DESIGN, nullptr);
  const std::vector<std::pair<Shape, Shape>> pairs = {
      {arc(-1.0 / 3, 2.0), arc(-1.0 / 3 + 2 * kPi, 2.0 + 2 * kPi)},  // changed: its angles
      {arc(-1.0 / 3, 2.0), arc(-1.0 / 3 + 2 * kPi, 2.0 + 2 * kPi, 1e-4)},  // wrong: moved
      {arc(-1.0 / 3, 2.0), arc_as_nurbs(-1.0 / 3, 2.0)},  // changed: its kind
      {arc(-1.0 / 3, 2.0), arc_as_nurbs(-1.0 / 3, 2.01)},  // wrong: another range
  };
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const int a = written.add(pairs[k].first.type, pairs[k].first.make());
    const int b = read.add(pairs[k].second.type, pairs[k].second.make());
    set_colour_attribute(written.slots(), a, 100, 0x101010 + static_cast<int>(k));
    set_colour_attribute(read.slots(), b, 100, 0x101010 + static_cast<int>(k));
  }
  const cv5trip::Table table = cv5trip::classify(written.block(), read.block(), cv5trip::form_changes());
  ASSERT_EQ(table.rows.size(), 4u);
  EXPECT_EQ(table.totals(), "whole 0, changed 2, wrong 2, lost 0, new 0, also made 0") << table.text();
  const std::vector<cv5trip::Verdict> verdicts = {cv5trip::Verdict::changed, cv5trip::Verdict::wrong,
                                                  cv5trip::Verdict::changed, cv5trip::Verdict::wrong};
  for (std::size_t k = 0; k < verdicts.size(); ++k) EXPECT_EQ(table.rows[k].verdict, verdicts[k]) << table.text();
  const std::string text = table.text();
  EXPECT_NE(text.find("reparametrised: angles"), std::string::npos) << text;
  EXPECT_NE(text.find("shape:  -> apart"), std::string::npos) << text;
  EXPECT_NE(text.find("shape:  -> end"), std::string::npos) << text;
}

}  // namespace
