// Extrusions and revolutions of profiles of lines, arcs and splines, each
// against its closed-form volume, and the profiles refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/slanted_taper.h"

using namespace nx_feature_support;

namespace {

const double pi = 3.14159265358979323846;

// A rational quadratic from p0 to p2 about the corner p1 with the weight w
// at the corner (the ends weigh 1): an exact conic arc, a circular one
// when w is the cosine of half the turn and the corner lies as far from
// both ends.
tag_t conic(const Vec& p0, const Vec& p1, const Vec& p2, double w) {
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double poles[12] = {p0[0], p0[1], p0[2], 1, w * p1[0], w * p1[1], w * p1[2], w, p2[0], p2[1], p2[2], 1};
  tag_t t = NULL_TAG;
  int kf = 0, pf = 0;
  EXPECT_EQ(UF_MODL_create_spline(3, 3, knots, poles, &t, &kf, &pf), 0);
  return t;
}

// The stadium below (two lines 6 long, half circles of radius 2) extruded
// 5 with its walls leaning in by the angle (degrees): its section at
// height h the stadium's area less its rim times d = h tan(angle), plus
// pi d^2 (its arcs' radius 2 - d).
double tapered_stadium(double angle) {
  const double t = std::tan(angle * pi / 180), a = 24 + 4 * pi, rim = 12 + 4 * pi, l = 5;
  return a * l - rim * t * l * l / 2 + pi * t * t * l * l * l / 3;
}

// A peanut in z = 0: circles of radius 3 about (0, 0) and (4, 0) joined by
// two arcs of radius 1 about (2, +-c), c = sqrt 12, bulging into it, each
// touching both circles (the circles' arcs turn 240 degrees, the joining
// arcs 60 back).  Its area by Green's theorem over the four arcs, its
// rim 2 (3 * 4 pi / 3 + pi / 3); extruded l with its walls leaning in by
// the angle, its section at height h the area less the rim times
// d = h tan(angle) plus pi d^2 (a smooth loop turning once), while d stays
// below the joining arcs' gap.
double tapered_peanut(double angle, double l) {
  const double c = std::sqrt(12.0), deg = pi / 180;
  // Half of the integral of x dy - y dx along an arc about (cx, cy).
  auto green = [](double cx, double cy, double r, double a0, double a1) {
    return (r * r * (a1 - a0) + r * cx * (std::sin(a1) - std::sin(a0)) - r * cy * (std::cos(a1) - std::cos(a0))) /
           2;
  };
  const double area = green(4, 0, 3, -120 * deg, 120 * deg) + green(2, c, 1, -60 * deg, -120 * deg) +
                      green(0, 0, 3, 60 * deg, 300 * deg) + green(2, -c, 1, 120 * deg, 60 * deg);
  const double rim = 2 * (3 * 4 * pi / 3 + pi / 3), t = std::tan(angle * deg);
  return area * l - rim * t * l * l / 2 + pi * t * t * l * l * l / 3;
}

// A 12 x 8 rectangle in z = 0 at the origin whose corners are parabolic
// arcs (quadratic Beziers about each corner from 3 along one side to 3
// along the other), a smooth loop: each arc keeps r^2 / 3 of its corner's
// r^2 / 2, and runs 2 r sqrt 2 times the integral of sqrt(u^2 + 1/4) over
// u from -1/2 to 1/2; extruded l with its walls leaning in by the angle,
// its section at height h the area less the rim times d = h tan(angle)
// plus pi d^2.
double tapered_rounded_rectangle(double angle, double l) {
  const double w = 12, h = 8, r = 3;
  auto f = [](double u) {
    const double s = std::sqrt(u * u + 0.25);
    return u / 2 * s + 0.125 * std::log(u + s);
  };
  const double area = w * h - 4 * r * r / 6;
  const double rim = 2 * (w - 2 * r) + 2 * (h - 2 * r) + 4 * 2 * r * std::sqrt(2.0) * (f(0.5) - f(-0.5));
  const double t = std::tan(angle * pi / 180);
  return area * l - rim * t * l * l / 2 + pi * t * t * l * l * l / 3;
}

// The profiles above swept l along the direction d slanted to their plane
// with their walls leaning in by the angle (degrees): smooth loops, their
// sections of area A - 2 s V + s^2 |K| on the plane moved by s
// (slanted_taper.h), V from the pieces' tangents; the stadium's (in z = 1)
// and the rectangle's pieces, the peanut's arcs with their turns.
namespace st = slanted_taper;
st::Point upward(const Vec& d) {
  st::Point e = st::unit3(d);
  e[2] = std::fabs(e[2]);
  return e;
}
double slanted_stadium(double angle, const Vec& d, double l) {
  const st::Point e = upward(d);
  const double t = angle * pi / 180;
  const double mixed = st::line_mixed({0, -2, 0}, {6, -2, 0}, e, t) + st::arc_mixed(2, -pi / 2, pi / 2, e, t) +
                       st::line_mixed({6, 2, 0}, {0, 2, 0}, e, t) + st::arc_mixed(2, pi / 2, 3 * pi / 2, e, t);
  return st::smooth_volume(24 + 4 * pi, mixed, e, t, 0, l);
}
double slanted_peanut(double angle, const Vec& d, double l) {
  const st::Point e = upward(d);
  const double t = angle * pi / 180, deg = pi / 180;
  const double mixed = st::arc_mixed(3, -120 * deg, 120 * deg, e, t) + st::arc_mixed(1, -60 * deg, -120 * deg, e, t) +
                       st::arc_mixed(3, 60 * deg, 300 * deg, e, t) + st::arc_mixed(1, 120 * deg, 60 * deg, e, t);
  return st::smooth_volume(tapered_peanut(0, 1), mixed, e, t, 0, l);
}
double slanted_rounded_rectangle(double angle, const Vec& d, double l) {
  const st::Point e = upward(d);
  const double t = angle * pi / 180;
  const double mixed =
      st::line_mixed({3, 0, 0}, {9, 0, 0}, e, t) + st::bezier_mixed({9, 0, 0}, {12, 0, 0}, {12, 3, 0}, e, t) +
      st::line_mixed({12, 3, 0}, {12, 5, 0}, e, t) + st::bezier_mixed({12, 5, 0}, {12, 8, 0}, {9, 8, 0}, e, t) +
      st::line_mixed({9, 8, 0}, {3, 8, 0}, e, t) + st::bezier_mixed({3, 8, 0}, {0, 8, 0}, {0, 5, 0}, e, t) +
      st::line_mixed({0, 5, 0}, {0, 3, 0}, e, t) + st::bezier_mixed({0, 3, 0}, {0, 0, 0}, {3, 0, 0}, e, t);
  return st::smooth_volume(tapered_rounded_rectangle(0, 1), mixed, e, t, 0, l);
}

}  // namespace

// Closed forms: a stadium of two lines and two half circles (2 r l + pi
// r^2) extruded along and against its normal, and slanted (the volume is
// the area times the height along the normal); a parabolic segment of a
// quadratic Bezier (4/3 of its height times its base over 2) closed by a
// line; a half disc whose diameter runs parallel to the axis at R revolved
// a whole turn (Pappus: pi^2 r^2 R + 4/3 pi r^3) and a quarter turn; a
// parabolic segment standing in a plane of the axis revolved (Pappus: its
// area times the turn of its centroid), refused when its spline reaches
// the axis; the stadium extruded with its walls leaning in or out (the arcs'
// sides cones), refused when the lean passes its arcs' centres; a peanut
// whose arcs bulging into it grow past their radius as its walls lean in;
// a rectangle of parabolic corners (splines tangent to its sides) with its
// walls leaning in or out, refused when the lean passes the corners'
// tightest curvature (a parabolic segment, whose spline meets its chord at
// corners, tapered: Nx_test.TaperedExtrusionsOfProfilesWithCornersMeetWhereTheirWallsRunOn);
// the stadium, the peanut and the rectangle slanted with their walls
// leaning in or out, refused when the lean's elliptic section passes the
// stadium's arcs' radius (20 degrees, which square to the plane would
// not).
TEST_F(Nx_test, SweepsOfProfilesWithArcsAndSplines) {
  const Vec x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  enum Profile {
    stadium,
    stadium_reversed,
    peanut,
    rounded,
    parabola,
    parabola_reversed,
    half_disc,
    open_loop,
    conic_loop,
    standing_parabola,
    standing_parabola_reversed,
    parabola_on_axis
  };
  struct Case {
    const char* name;
    Profile profile;
    bool revolve;
    Vec direction;
    const char* end;  // the second limit
    const char* taper;
    int status;
    double volume;
  } cases[] = {
      {"stadium extruded", stadium, false, {0, 0, 1}, "5", "0", 0, (2 * 2 * 6 + pi * 4) * 5},
      {"stadium extruded against its normal", stadium, false, {0, 0, -1}, "5", "0", 0, (2 * 2 * 6 + pi * 4) * 5},
      {"stadium slanted", stadium, false, {0, 0.6, 0.8}, "5", "0", 0, (2 * 2 * 6 + pi * 4) * 4},
      {"stadium of reversed pieces", stadium_reversed, false, {0, 0, 1}, "5", "0", 0, (2 * 2 * 6 + pi * 4) * 5},
      {"parabolic segment", parabola, false, {0, 0, 1}, "5", "0", 0, 4.0 * 5},
      {"parabolic segment, its spline run backwards", parabola_reversed, false, {0, 0, 1}, "5", "0", 0, 4.0 * 5},
      {"half disc a whole turn", half_disc, true, {0, 0, 1}, "360", "0", 0,
       pi * pi * 4 * 10 + 4.0 / 3 * pi * 8},
      {"half disc a quarter turn", half_disc, true, {0, 0, 1}, "90", "0", 0,
       (pi * pi * 4 * 10 + 4.0 / 3 * pi * 8) / 4},
      {"parabolic segment a whole turn", standing_parabola, true, {0, 0, 1}, "360", "0", 0, 2 * pi * 13 * 8},
      {"parabolic segment a quarter turn", standing_parabola, true, {0, 0, 1}, "90", "0", 0, pi / 2 * 13 * 8},
      {"parabolic segment, its spline run backwards, a third of a turn", standing_parabola_reversed, true,
       {0, 0, 1}, "120", "0", 0, 2 * pi / 3 * 13 * 8},
      {"parabolic segment turned the other way about the axis", standing_parabola, true, {0, 0, -1}, "90", "0", 0,
       pi / 2 * 13 * 8},
      {"parabolic segment whose spline ends on the axis", parabola_on_axis, true, {0, 0, 1}, "360", "0",
       UF_MODL_ERR_NOT_EVALUATED, 0},
      {"stadium tapered in", stadium, false, {0, 0, 1}, "5", "3", 0, tapered_stadium(3)},
      {"stadium tapered in against its normal", stadium, false, {0, 0, -1}, "5", "3", 0, tapered_stadium(3)},
      {"stadium of reversed pieces tapered in", stadium_reversed, false, {0, 0, 1}, "5", "3", 0, tapered_stadium(3)},
      {"stadium tapered out", stadium, false, {0, 0, 1}, "5", "-10", 0, tapered_stadium(-10)},
      {"peanut extruded", peanut, false, {0, 0, 1}, "10", "0", 0, tapered_peanut(0, 10)},
      {"peanut tapered in, the arcs bulging into it growing", peanut, false, {0, 0, 1}, "10", "8", 0,
       tapered_peanut(8, 10)},
      {"stadium tapered past its arcs' centres", stadium, false, {0, 0, 1}, "5", "30", UF_ERR_BAD_VALUE, 0},
      {"rectangle of parabolic corners tapered in", rounded, false, {0, 0, 1}, "5", "5", 0,
       tapered_rounded_rectangle(5, 5)},
      {"rectangle of parabolic corners tapered in against its normal", rounded, false, {0, 0, -1}, "5", "5", 0,
       tapered_rounded_rectangle(5, 5)},
      {"rectangle of parabolic corners tapered out", rounded, false, {0, 0, 1}, "5", "-12", 0,
       tapered_rounded_rectangle(-12, 5)},
      {"rectangle of parabolic corners tapered past their curvature", rounded, false, {0, 0, 1}, "5", "30",
       UF_ERR_BAD_VALUE, 0},
      {"stadium slanted and tapered", stadium, false, {0, 0.6, 0.8}, "5", "3", 0,
       slanted_stadium(3, {0, 0.6, 0.8}, 5)},
      {"stadium slanted across its sides against its normal, tapered out", stadium, false, {0.48, 0.36, -0.8}, "5",
       "-6", 0, slanted_stadium(-6, {0.48, 0.36, -0.8}, 5)},
      {"stadium slanted and tapered past its arcs' radius", stadium, false, {0, 0.6, 0.8}, "5", "20",
       UF_ERR_BAD_VALUE, 0},
      {"peanut slanted and tapered in, the arcs bulging into it growing", peanut, false, {0, 0.6, 0.8}, "10", "8",
       0, slanted_peanut(8, {0, 0.6, 0.8}, 10)},
      {"rectangle of parabolic corners slanted and tapered in", rounded, false, {0.6, 0, 0.8}, "5", "5", 0,
       slanted_rounded_rectangle(5, {0.6, 0, 0.8}, 5)},
      {"a loop that does not close", open_loop, false, {0, 0, 1}, "5", "0", UF_ERR_BAD_VALUE, 0},
      {"an ellipse among the pieces", conic_loop, false, {0, 0, 1}, "5", "0", UF_MODL_ERR_NOT_EVALUATED, 0},
      {"stadium extruded along its plane", stadium, false, {1, 0, 0}, "5", "0", UF_ERR_BAD_VALUE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tag_t> curves;
    switch (c.profile) {
      case stadium:  // a 6 long, 2 in radius, in z = 1
        curves = {line({0, -2, 1}, {6, -2, 1}), arc({6, 0, 1}, x, y, 2, -90, 90), line({6, 2, 1}, {0, 2, 1}),
                  arc({0, 0, 1}, x, y, 2, 90, 270)};
        break;
      case stadium_reversed:  // the same, clockwise: its arcs run against the loop
        curves = {line({6, -2, 1}, {0, -2, 1}), arc({6, 0, 1}, x, y, 2, -90, 90), line({0, 2, 1}, {6, 2, 1}),
                  arc({0, 0, 1}, x, y, 2, 90, 270)};
        break;
      case peanut: {
        const double c = std::sqrt(12.0);
        curves = {arc({4, 0, 0}, x, y, 3, -120, 120), arc({2, c, 0}, x, y, 1, -120, -60),
                  arc({0, 0, 0}, x, y, 3, 60, 300), arc({2, -c, 0}, x, y, 1, 60, 120)};
        break;
      }
      case rounded:
        curves = {line({3, 0, 0}, {9, 0, 0}),  bezier({9, 0, 0}, {12, 0, 0}, {12, 3, 0}),
                  line({12, 3, 0}, {12, 5, 0}), bezier({12, 5, 0}, {12, 8, 0}, {9, 8, 0}),
                  line({9, 8, 0}, {3, 8, 0}),  bezier({3, 8, 0}, {0, 8, 0}, {0, 5, 0}),
                  line({0, 5, 0}, {0, 3, 0}),  bezier({0, 3, 0}, {0, 0, 0}, {3, 0, 0})};
        break;
      case parabola:  // base 4, height 1.5: 4 / 3 * 1.5 * 4 / 2 = 4
        curves = {line({0, 0, 0}, {4, 0, 0}), bezier({4, 0, 0}, {2, 3, 0}, {0, 0, 0})};
        break;
      case parabola_reversed:
        curves = {line({4, 0, 0}, {0, 0, 0}), bezier({4, 0, 0}, {2, 3, 0}, {0, 0, 0})};
        break;
      case half_disc:  // in the plane y = 0, r = 2 about (10, 0, 0), bulging away from the z axis
        curves = {arc({10, 0, 0}, x, z, 2, -90, 90), line({10, 0, 2}, {10, 0, -2})};
        break;
      case standing_parabola:  // in y = 0, base 6 from x = 10, height 2: area 8 about x = 13
        curves = {line({10, 0, 0}, {16, 0, 0}), bezier({16, 0, 0}, {13, 0, 4}, {10, 0, 0})};
        break;
      case standing_parabola_reversed:
        curves = {line({16, 0, 0}, {10, 0, 0}), bezier({10, 0, 0}, {13, 0, 4}, {16, 0, 0})};
        break;
      case parabola_on_axis:
        curves = {line({0, 0, 0}, {6, 0, 0}), bezier({6, 0, 0}, {3, 0, 4}, {0, 0, 0})};
        break;
      case open_loop:
        curves = {line({0, -2, 1}, {6, -2, 1}), arc({6, 0, 1}, x, y, 2, -90, 90), line({6, 2, 1}, {0, 2, 1})};
        break;
      case conic_loop: {
        UF_CURVE_conic_t e{};
        double matrix[9];
        ASSERT_EQ(UF_MTX3_initialize(x.data(), y.data(), matrix), 0);
        ASSERT_EQ(UF_CSYS_create_matrix(matrix, &e.matrix_tag), 0);
        e.conic_type = UF_conic_ellipse_subtype;
        e.k1 = 3;
        e.k2 = 2;
        e.rotation_angle = 0;
        e.start_param = -pi / 2;
        e.end_param = pi / 2;
        tag_t ellipse = NULL_TAG;
        ASSERT_EQ(UF_CURVE_create_conic(&e, &ellipse), 0);
        curves = {ellipse, line({0, 2, 0}, {0, -2, 0})};
        break;
      }
    }
    uf_list_p_t profile = list_of(curves);
    char l0[] = "0", l1[8], o0[] = "0", o1[] = "0";
    std::snprintf(l1, sizeof l1, "%s", c.end);
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double origin[3] = {0, 0, 0};
    uf_list_p_t features = nullptr;
    const int before = count(part, UF_feature_type);
    const int status =
        c.revolve ? UF_MODL_create_revolution(profile, nullptr, limits, offsets, origin, false, true, origin,
                                              c.direction.data(), UF_NULLSIGN, &features)
                  : UF_MODL_create_extrusion(profile, nullptr, c.taper, limits, offsets, origin, false, true,
                                             c.direction.data(), UF_NULLSIGN, &features);
    UF_MODL_delete_list(&profile);
    ASSERT_EQ(status, c.status);
    if (status != 0) {
      EXPECT_EQ(count(part, UF_feature_type), before);
      continue;
    }
    tag_t feature = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &feature), 0);
    UF_MODL_delete_list(&features);
    EXPECT_NEAR(volume(body_of(feature)), c.volume, 1e-6 * c.volume);
    EXPECT_EQ(faults(body_of(feature)), 0);
  }
}

// A vase profile with a parabolic side, made a sketch as the writer makes
// it: the sketch takes the spline with the lines (named as its other
// geometry, its status "Not evaluated" as the solver takes no splines),
// and the sketch turned a whole turn about the z axis through (400, 0, 0)
// has the volume and centre Pappus gives.  In y = 0: x = 405 to 410 along
// z = 0, the parabola x = 410 + 20 t (1 - t), z = 10 t, back along z = 10.
TEST_F(Nx_test, AVaseOfASketchWithASplineSideTurnsByPappus) {
  const Vec x{1, 0, 0}, z{0, 0, 1};
  const tag_t curves[4] = {line({405, 0, 0}, {410, 0, 0}), bezier({410, 0, 0}, {420, 0, 5}, {410, 0, 10}),
                           line({410, 0, 10}, {405, 0, 10}), line({405, 0, 10}, {405, 0, 0})};
  tag_t sketch = NULL_TAG;
  ASSERT_EQ(UF_SKET_initialize_sketch("VASE", &sketch), 0);
  const double plane[9] = {x[0], x[1], x[2], z[0], z[1], z[2], 405, 0, 0};
  ASSERT_EQ(UF_SKET_create_sketch("VASE", 2, plane, nullptr, nullptr, 1, &sketch), 0);
  ASSERT_EQ(UF_SKET_add_objects(sketch, 4, curves), 0);
  char name[UF_OBJ_NAME_LEN + 1] = "";
  ASSERT_EQ(UF_OBJ_ask_name(curves[1], name), 0);
  EXPECT_STREQ(name, "VASE:2");
  int status = 0, dof = 0;
  ASSERT_EQ(UF_SKET_ask_sketch_status(sketch, &status, &dof), 0);
  EXPECT_EQ(status, UF_SKET_not_evaluated);
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  uf_list_p_t profile = list_of({sketch});
  char l0[] = "0", l1[] = "360", o0[] = "0", o1[] = "0";
  char* limits[2] = {l0, l1};
  char* offsets[2] = {o0, o1};
  const double axis_point[3] = {400, 0, 0};
  uf_list_p_t features = nullptr;
  ASSERT_EQ(UF_MODL_create_revolution(profile, nullptr, limits, offsets, axis_point, false, true, axis_point,
                                      z.data(), UF_NULLSIGN, &features),
            0);
  UF_MODL_delete_list(&profile);
  tag_t feature = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &feature), 0);
  UF_MODL_delete_list(&features);
  // pi times the integral over z = 10 t of (x - 400)^2 - 25: with
  // u = t (1 - t), (10 + 20 u)^2 = 100 + 400 u + 400 u^2, and u and u^2
  // integrate over t to 1/6 and 1/30.
  const double expected = pi * 10 * (100 + 400.0 / 6 + 400.0 / 30 - 25);
  Vec centre{};
  EXPECT_NEAR(volume(body_of(feature), &centre), expected, 1e-6 * expected);
  EXPECT_NEAR(centre[0], 400, 1e-4);
  EXPECT_NEAR(centre[1], 0, 1e-4);
  EXPECT_NEAR(centre[2], 5, 1e-4);
  EXPECT_EQ(faults(body_of(feature)), 0);
}

// Profiles holding rational splines that are exact conic arcs, each
// extruded or revolved to its closed form: a quarter disc of radius 3
// (9 pi / 4), its arc also run against the loop; a sector of 120 degrees
// (one conic of weight 1/2, 3 pi); a quarter of an ellipse of half axes 4
// and 2 (2 pi); a whole disc of four quarter arcs (9 pi); the quarter disc
// slanted (its area times the height along its normal); a half disc of
// radius 2 at 10 from the z axis of two quarter arcs revolved a whole and
// a quarter turn and about the axis reversed (Pappus: pi^2 r^2 R +
// 4/3 pi r^3 a whole turn).
TEST_F(Nx_test, SweepsOfProfilesWithRationalSplines) {
  const double w = std::sqrt(0.5);
  const double quarter_disc = 9 * pi / 4, half_disc = pi * pi * 4 * 10 + 4.0 / 3 * pi * 8;
  const double c120 = std::cos(2 * pi / 3), s120 = std::sin(2 * pi / 3);
  enum Profile { quarter, quarter_reversed, sector, ellipse, disc, half };
  struct Case {
    const char* name;
    Profile profile;
    bool revolve;
    Vec direction;
    const char* end;
    double volume;
  } cases[] = {
      {"quarter disc extruded", quarter, false, {0, 0, 1}, "5", quarter_disc * 5},
      {"quarter disc, its arc run against the loop", quarter_reversed, false, {0, 0, 1}, "5", quarter_disc * 5},
      {"sector of 120 degrees", sector, false, {0, 0, 1}, "5", 3 * pi * 5},
      {"quarter ellipse", ellipse, false, {0, 0, -1}, "5", 2 * pi * 5},
      {"disc of four quarter arcs", disc, false, {0, 0, 1}, "5", 9 * pi * 5},
      {"quarter disc slanted", quarter, false, {0, 0.6, 0.8}, "5", quarter_disc * 4},
      {"half disc a whole turn", half, true, {0, 0, 1}, "360", half_disc},
      {"half disc a quarter turn", half, true, {0, 0, 1}, "90", half_disc / 4},
      {"half disc a quarter turn about the axis reversed", half, true, {0, 0, -1}, "90", half_disc / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tag_t> curves;
    switch (c.profile) {
      case quarter:
        curves = {line({0, 0, 0}, {3, 0, 0}), conic({3, 0, 0}, {3, 3, 0}, {0, 3, 0}, w), line({0, 3, 0}, {0, 0, 0})};
        break;
      case quarter_reversed:
        curves = {line({0, 0, 0}, {3, 0, 0}), conic({0, 3, 0}, {3, 3, 0}, {3, 0, 0}, w), line({0, 3, 0}, {0, 0, 0})};
        break;
      case sector:  // the corner twice the radius out along the bisector at 60 degrees
        curves = {line({0, 0, 0}, {3, 0, 0}),
                  conic({3, 0, 0}, {3, 3 * std::sqrt(3.0), 0}, {3 * c120, 3 * s120, 0}, 0.5),
                  line({3 * c120, 3 * s120, 0}, {0, 0, 0})};
        break;
      case ellipse:
        curves = {line({0, 0, 0}, {4, 0, 0}), conic({4, 0, 0}, {4, 2, 0}, {0, 2, 0}, w), line({0, 2, 0}, {0, 0, 0})};
        break;
      case disc:
        curves = {conic({3, 0, 0}, {3, 3, 0}, {0, 3, 0}, w), conic({0, 3, 0}, {-3, 3, 0}, {-3, 0, 0}, w),
                  conic({-3, 0, 0}, {-3, -3, 0}, {0, -3, 0}, w), conic({0, -3, 0}, {3, -3, 0}, {3, 0, 0}, w)};
        break;
      case half:  // in y = 0 about (10, 0, 0), bulging away from the z axis
        curves = {conic({10, 0, -2}, {12, 0, -2}, {12, 0, 0}, w), conic({12, 0, 0}, {12, 0, 2}, {10, 0, 2}, w),
                  line({10, 0, 2}, {10, 0, -2})};
        break;
    }
    uf_list_p_t profile = list_of(curves);
    char l0[] = "0", l1[8], o0[] = "0", o1[] = "0";
    std::snprintf(l1, sizeof l1, "%s", c.end);
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double origin[3] = {0, 0, 0};
    uf_list_p_t features = nullptr;
    const int status =
        c.revolve ? UF_MODL_create_revolution(profile, nullptr, limits, offsets, origin, false, true, origin,
                                              c.direction.data(), UF_NULLSIGN, &features)
                  : UF_MODL_create_extrusion(profile, nullptr, "0", limits, offsets, origin, false, true,
                                             c.direction.data(), UF_NULLSIGN, &features);
    UF_MODL_delete_list(&profile);
    ASSERT_EQ(status, 0);
    tag_t feature = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &feature), 0);
    UF_MODL_delete_list(&features);
    EXPECT_NEAR(volume(body_of(feature)), c.volume, 1e-6 * c.volume);
    EXPECT_EQ(faults(body_of(feature)), 0);
  }
}

// Part turns of a cone sketch (the triangle of base 5 and height 10 on the
// z axis) lie where the turn runs: anticlockwise about the axis from the
// profile's half-plane (x > 0), the quarter from 90 to 180 degrees with
// its centre at (-5 / pi, 5 / pi, 2.5), the same about the axis reversed at
// (-5 / pi, -5 / pi, 2.5); a quarter of the cone's volume each.
TEST_F(Nx_test, PartTurnsOfAConeSketchLieWhereTheTurnRuns) {
  struct Case {
    const char* name;
    Vec axis;
    Vec centre;
  } cases[] = {{"about z", {0, 0, 1}, {-5 / pi, 5 / pi, 2.5}}, {"about -z", {0, 0, -1}, {-5 / pi, -5 / pi, 2.5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uf_list_p_t profile =
        list_of({line({0, 0, 0}, {5, 0, 0}), line({5, 0, 0}, {0, 0, 10}), line({0, 0, 10}, {0, 0, 0})});
    char l0[] = "90", l1[] = "180", o0[] = "0", o1[] = "0";
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double origin[3] = {0, 0, 0};
    uf_list_p_t features = nullptr;
    ASSERT_EQ(UF_MODL_create_revolution(profile, nullptr, limits, offsets, origin, false, true, origin, c.axis.data(),
                                        UF_NULLSIGN, &features),
              0);
    UF_MODL_delete_list(&profile);
    tag_t feature = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &feature), 0);
    UF_MODL_delete_list(&features);
    Vec centre{};
    const double expected = pi * 25 * 10 / 3 / 4;
    EXPECT_NEAR(volume(body_of(feature), &centre), expected, 1e-6 * expected);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], c.centre[k], 1e-6) << k;
    EXPECT_EQ(faults(body_of(feature)), 0);
  }
}

namespace {

// The only solid body of the part.
tag_t only_solid(tag_t part) {
  tag_t found = NULL_TAG, object = NULL_TAG;
  int n = 0;
  while (UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &object) == 0 && object != NULL_TAG) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(object, &type, &subtype);
    if (subtype != UF_solid_body_subtype) continue;
    found = object;
    ++n;
  }
  EXPECT_EQ(n, 1);
  return found;
}

}  // namespace

// A 40 x 20 x 10 plate with a hole cut through it: a stadium slot (two
// lines of 8 and two half circles of 3), the same slot with its walls
// leaning in by 3 degrees from z = -1 (its section at height h above that
// the stadium's area less its rim times d = h tan 3 plus pi d^2, taken
// from h = 1 to 11), then a round hole of 3 in radius.  The cut plate
// saves, opens afresh to the same volume and saves again to the same text.
TEST_F(Nx_test, PlatesWithHolesCutThroughSaveAndOpenAgain) {
  const Vec x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  const double plate = 40.0 * 20 * 10, t = std::tan(3 * pi / 180);
  const double tapered = (48 + 9 * pi) * 10 - (16 + 6 * pi) * t * (121 - 1) / 2 + pi * t * t * (1331 - 1) / 3;
  struct Case {
    const char* name;
    bool slot;
    const char* taper;
    double volume;
  } cases[] = {
      {"a stadium slot", true, "0", plate - (2 * 3 * 8 + pi * 9) * 10},
      {"a tapered stadium slot", true, "3", plate - tapered},
      {"a round hole", false, "0", plate - pi * 9 * 10},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "plate" + std::to_string(k++);
    tag_t cut_part = NULL_TAG;
    ASSERT_EQ(UF_PART_new(file(name).c_str(), UF_PART_METRIC, &cut_part), 0);
    const tag_t slab = body_of(block({0, 0, 0}, 40, 20, 10));
    tag_t tool = NULL_TAG;
    if (c.slot) {
      // In z = -1, 12 long: through the plate and out at both faces.
      uf_list_p_t profile = list_of({line({16, 7, -1}, {24, 7, -1}), arc({24, 10, -1}, x, y, 3, -90, 90),
                                     line({24, 13, -1}, {16, 13, -1}), arc({16, 10, -1}, x, y, 3, 90, 270)});
      char l0[] = "0", l1[] = "12", o0[] = "0", o1[] = "0";
      char* limits[2] = {l0, l1};
      char* offsets[2] = {o0, o1};
      const double origin[3] = {0, 0, 0};
      uf_list_p_t features = nullptr;
      ASSERT_EQ(UF_MODL_create_extrusion(profile, nullptr, c.taper, limits, offsets, origin, false, true, z.data(),
                                         UF_NULLSIGN, &features),
                0);
      UF_MODL_delete_list(&profile);
      tool = body_of(only(&features));
    } else {
      tool = body_of(cylinder({20, 10, -1}, z, 12, 6));
    }
    int n = 0;
    tag_t* results = nullptr;
    ASSERT_EQ(UF_MODL_subtract_bodies(slab, tool, &n, &results), 0);
    UF_free(results);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(volume(slab), c.volume, 1e-9 * c.volume);
    EXPECT_EQ(faults(slab), 0);
    ASSERT_EQ(UF_PART_save(), 0);
    const std::string first = read_whole_file(file(name));
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(UF_PART_close(cut_part, 0, 0), 0);

    tag_t back = NULL_TAG;
    UF_PART_load_status_t load;
    ASSERT_EQ(UF_PART_open(file(name).c_str(), &back, &load), 0);
    EXPECT_FALSE(load.failed);
    const tag_t body = only_solid(back);
    ASSERT_NE(body, NULL_TAG);
    EXPECT_NEAR(volume(body), c.volume, 1e-9 * c.volume);
    EXPECT_EQ(faults(body), 0);
    ASSERT_EQ(UF_PART_save_as(file(name + "again").c_str()), 0);
    EXPECT_TRUE(read_whole_file(file(name + "again")) == first) << "the text changed";
    ASSERT_EQ(UF_PART_close(back, 0, 0), 0);
  }
}
