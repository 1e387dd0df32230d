// Tapered extrusions of profiles with corners, their walls meeting where
// the walls run on to: polygons with a reflex corner, arcs meeting lines at
// corners the taper closes or opens, and a spline meeting a line, each
// against its closed form or the integral of its section.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/gauss_legendre.h"

using namespace nx_feature_support;

namespace {

const double pi = 3.14159265358979323846;

// The integral of f over [a, b]: eight-point Gauss-Legendre on each of the
// panels (the sections here are smooth: well below 1e-12 relative).
template <typename F>
double integral(F f, double a, double b, int panels = 32) {
  return gauss_legendre(f, a, b, panels);
}

// The height every profile below is extruded along z.
constexpr double kHeight = 5;

// An L in z = 0: the square 10 x 10 less the square 6 x 6 at (4, 4), its
// corner there reflex.  Its section, the walls leaning in by d = z tan(a):
// area 64 - 40 d + 4 d^2 (five right-angled corners each give d^2, the
// reflex one takes it), so the volume 64 h - 20 t h^2 + 4 t^2 h^3 / 3.
double tapered_l(double angle) {
  const double t = std::tan(angle * pi / 180), h = kHeight;
  return 64 * h - 20 * t * h * h + 4 * t * t * h * h * h / 3;
}

// A half disc of radius 3 about the origin above its diameter on y = 0:
// at the offset d the diameter's wall at y = d, the arc's cone at radius
// r = 3 - d, the corners where they meet: the circular segment
// r^2 acos(d / r) - d sqrt(r^2 - d^2) (d < 0: the arc's circle run on
// below the old diameter).
double tapered_half_disc(double angle) {
  const double t = std::tan(angle * pi / 180);
  return integral(
      [&](double z) {
        const double d = z * t, r = 3 - d;
        return r * r * std::acos(d / r) - d * std::sqrt(r * r - d * d);
      },
      0, kHeight);
}

// A 10 x 4 rectangle with a half disc of radius 3 about (5, 4) on its top
// (its corners at (2, 4) and (8, 4) reflex): at the offset d the rectangle
// (10 - 2 d) x (4 - 2 d) and the part of the disc of radius 3 - d over
// the top's wall y = 4 - d.
double tapered_tab(double angle) {
  const double t = std::tan(angle * pi / 180);
  return integral(
      [&](double z) {
        const double d = z * t, r = 3 - d;
        return (10 - 2 * d) * (4 - 2 * d) + r * r * std::acos(-d / r) + d * std::sqrt(r * r - d * d);
      },
      0, kHeight);
}

// A parabolic segment: the chord from (0, 0) to (4, 0) and the quadratic
// Bezier back through the pole (2, 3), y = 3 / 8 x (4 - x).  At the offset
// d > 0 the chord's wall at y = d and the parabola's offset
// (x + d y' / q, y - d / q), q = sqrt(1 + y'^2), which meet where that
// offset comes down to y = d; the section is the integral of
// (Y - d) dX between.
double tapered_parabola(double angle) {
  const double t = std::tan(angle * pi / 180);
  return integral(
      [&](double z) {
        const double d = z * t;
        auto slope = [](double u) { return -0.75 * (u - 2); };
        auto y = [&](double u) { return 1.5 - 0.375 * (u - 2) * (u - 2) - d / std::sqrt(1 + slope(u) * slope(u)); };
        auto dx = [&](double u) { return 1 - 0.75 * d / std::pow(1 + slope(u) * slope(u), 1.5); };
        double lo = 0, hi = 2;
        for (int i = 0; i < 200; ++i) {
          const double m = (lo + hi) / 2;
          (y(m) < d ? lo : hi) = m;
        }
        return integral([&](double u) { return (y(u) - d) * dx(u); }, lo, 4 - lo);
      },
      0, kHeight, 8);
}

// The parabolic segment tapered out (d < 0): the chord's wall at y = d
// below it, the parabola's offset as above out of the segment, run on at
// both ends along the tangent lines there (slopes 1.5 and -1.5 through the
// offset ends J) down to the chord's wall; the section the area under that
// rim, the offset's part the integral of (Y - d) dX, the tangent lines' the
// triangles from J down to y = d.
double tapered_parabola_out(double angle) {
  const double t = std::tan(angle * pi / 180);
  return integral(
      [&](double z) {
        const double d = z * t;
        auto slope = [](double u) { return -0.75 * (u - 2); };
        auto q = [&](double u) { return std::sqrt(1 + slope(u) * slope(u)); };
        auto y = [&](double u) { return 1.5 - 0.375 * (u - 2) * (u - 2) - d / q(u); };
        auto dx = [&](double u) { return 1 - 0.75 * d / std::pow(q(u), 3); };
        double area = integral([&](double u) { return (y(u) - d) * dx(u); }, 0, 4);
        for (double end : {0.0, 4.0}) {
          const double rise = y(end) - d;
          area += rise * rise / std::fabs(slope(end)) / 2;
        }
        return area;
      },
      0, kHeight, 8);
}

}  // namespace

// Each profile extruded 5 along z with the taper (degrees; positive leans
// the walls in): the L's walls plane, meeting at its reflex corner too, in
// and out; the half disc's and the tab's arcs cones, meeting the lines'
// walls where the taper closes their corners (the walls cut back) and where
// it opens them (the arc's cone run on past the arc to meet the line's
// plane); the parabolic segment's spline wall meeting the chord's, and a
// taper that closes the segment before the top refused.  The tab tapered
// in runs its arc's cone on into the rectangle's walls: its lofted wall
// turns more than a half turn and must keep its side when read back.
// Within 1e-7 of
// the volume: the walls of arcs met past their ends and of splines are
// lofted through sections to some 1e-8.
TEST_F(Nx_test, TaperedExtrusionsOfProfilesWithCornersMeetWhereTheirWallsRunOn) {
  enum Profile { l_shape, half_disc, tab, parabola };
  struct Case {
    const char* name;
    Profile profile;
    const char* taper;
    int status;
    double volume;
  } cases[] = {
      {"L tapered in", l_shape, "5", 0, tapered_l(5)},
      {"L tapered out", l_shape, "-5", 0, tapered_l(-5)},
      {"L tapered steeply in", l_shape, "10", 0, tapered_l(10)},
      {"half disc tapered in", half_disc, "5", 0, tapered_half_disc(5)},
      {"half disc tapered out, its arc's cone run on", half_disc, "-5", 0, tapered_half_disc(-5)},
      {"half disc tapered steeply out", half_disc, "-10", 0, tapered_half_disc(-10)},
      {"tab tapered out, its reflex corners closing", tab, "-5", 0, tapered_tab(-5)},
      {"tab tapered in, its arc's cone run on into the rectangle", tab, "5", 0, tapered_tab(5)},
      {"parabolic segment tapered in", parabola, "5", 0, tapered_parabola(5)},
      {"parabolic segment tapered in a little", parabola, "3", 0, tapered_parabola(3)},
      {"parabolic segment tapered in till it closes below the top", parabola, "10", UF_ERR_BAD_VALUE, 0},
      {"parabolic segment tapered out, its spline run on along its end tangents", parabola, "-5", 0,
       tapered_parabola_out(-5)},
      {"parabolic segment tapered out a little", parabola, "-3", 0, tapered_parabola_out(-3)},
      {"parabolic segment tapered steeply out", parabola, "-12", 0, tapered_parabola_out(-12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tag_t> curves;
    switch (c.profile) {
      case l_shape:
        curves = {line({0, 0, 0}, {10, 0, 0}), line({10, 0, 0}, {10, 4, 0}), line({10, 4, 0}, {4, 4, 0}),
                  line({4, 4, 0}, {4, 10, 0}), line({4, 10, 0}, {0, 10, 0}), line({0, 10, 0}, {0, 0, 0})};
        break;
      case half_disc:
        curves = {line({-3, 0, 0}, {3, 0, 0}), arc({0, 0, 0}, 3, 0, 180)};
        break;
      case tab:
        curves = {line({0, 0, 0}, {10, 0, 0}), line({10, 0, 0}, {10, 4, 0}), line({10, 4, 0}, {8, 4, 0}),
                  arc({5, 4, 0}, 3, 0, 180),       line({2, 4, 0}, {0, 4, 0}),   line({0, 4, 0}, {0, 0, 0})};
        break;
      case parabola:
        curves = {line({0, 0, 0}, {4, 0, 0}), bezier({4, 0, 0}, {2, 3, 0}, {0, 0, 0})};
        break;
    }
    uf_list_p_t profile = list_of(curves);
    std::string taper = c.taper;
    char l0[] = "0", l1[] = "5", o0[] = "0", o1[] = "0";
    char* limits[2] = {l0, l1};
    char* offsets[2] = {o0, o1};
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    uf_list_p_t features = nullptr;
    const int before = count(part, UF_feature_type);
    const int status = UF_MODL_create_extrusion(profile, nullptr, taper.data(), limits, offsets, origin, false, true,
                                                z, UF_NULLSIGN, &features);
    UF_MODL_delete_list(&profile);
    ASSERT_EQ(status, c.status);
    if (status != 0) {
      EXPECT_EQ(count(part, UF_feature_type), before);
      continue;
    }
    const tag_t body = body_of(only(&features));
    EXPECT_NEAR(volume(body), c.volume, 1e-7 * c.volume);
    EXPECT_EQ(faults(body), 0);
  }
}
