// The pair comparisons of surfaces of revolution and planes: one table of
// configurations with their codes and parameters, each case also under a
// rigid motion of both surfaces.
#include "geometry/constraints/pair_comparisons.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "gco/model/gco_block.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/swept_surfaces.h"
#include "tests/constraints/surface_pairs.h"
#include "tests/support/test_env.h"

namespace {

class PairComparisonTest : public Gcv_test {};

const P kO = {0, 0, 0}, kTop = {0, 0, 5}, kX = {1, 0, 0}, kY = {0, 1, 0}, kZ = {0, 0, 1};
const Profile kWall = {false, {2, 0, 0}, {2, 0, 5}, {}, 0};

TEST_F(PairComparisonTest, SurfacesOfRevolutionCompareByAxesAndGenerators) {
  const double x = 1e-4;
  struct Case {
    const char* name;
    P axis0, axis1;
    Profile g;
    double a0, a1;
    int code;
  };
  // The first surface of every case: the wall of radius 2 about z from 0
  // to a half pi.
  const Case cases[] = {
      {"identical", kO, kTop, kWall, 0, pi / 2, 1},
      {"the next quarter", kO, kTop, kWall, pi / 2, pi, 2},
      {"a collinear generator of another extent", kO, kTop, {false, {2, 0, 1}, {2, 0, 4}, {}, 0}, 0, pi / 2, 3},
      {"a collinear axis of another extent", {0, 0, -1}, {0, 0, 6}, kWall, 0, pi / 2, 3},
      {"the same wall from another generator", kO, kTop, {false, {0, 2, 1}, {0, 2, 4}, {}, 0}, pi / 2, pi, 14},
      {"a wall of another radius", kO, kTop, {false, {3, 0, 0}, {3, 0, 5}, {}, 0}, 0, pi / 2, 4},
      {"a parallel axis", {1, 0, 0}, {1, 0, 5}, {false, {3, 0, 0}, {3, 0, 5}, {}, 0}, 0, pi / 2, 4},
      {"crossing axes", kO, {5, 0, 0}, {false, {0, 2, 0}, {5, 2, 0}, {}, 0}, 0, pi / 2, 0},
      {"an arc generator on the same axis", kO, kTop, {true, kX, kZ, {2, 0, 2.5}, 0.5}, 0, pi / 2, 4},
  };
  for (const Motion& m : {kStill, kMoved}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SREVOLUTION* first = srev(m, kO, kTop, kWall, 0, pi / 2);
      SREVOLUTION* partner = srev(m, c.axis0, c.axis1, c.g, c.a0, c.a1);
      ASSERT_NE(first, nullptr);
      ASSERT_NE(partner, nullptr);
      double p = 0, q = 0;
      EXPECT_EQ(compare_srevs(first, partner, x, &p, &q), c.code);
      free_srevolution(&first);
      free_srevolution(&partner);
    }
  }
}

TEST_F(PairComparisonTest, APlaneTouchesASurfaceOfRevolutionAlongARulingOrAParallel) {
  const double x = 1e-4;
  struct Case {
    const char* name;
    Profile g;
    P org, u, v;
    int code;
    std::optional<double> param;  // the parameter when one is defined
  };
  const Case cases[] = {
      // The wall of radius 2 and the plane x = 2 touch along the ruling at
      // angle 0.
      {"wall, tangent plane", kWall, {2, 0, 0}, kY, kZ, 1, 0.0},
      {"wall, plane apart", kWall, {2.5, 0, 0}, kY, kZ, 0, std::nullopt},
      // The tube of radius 0.5 about the circle of radius 2 at height 2.5:
      // the plane z = 3 touches its top parallel.
      {"tube, plane on top", {true, kX, kZ, {2, 0, 2.5}, 0.5}, {0, 0, 3}, kX, kY, 2, pi / 2},
      {"tube, plane through the centre circle", {true, kX, kZ, {2, 0, 2.5}, 0.5}, {0, 0, 2.5}, kX, kY, 0,
       std::nullopt},
  };
  for (const Motion& m : {kStill, kMoved}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SREVOLUTION* s = srev(m, kO, kTop, c.g, -pi / 4, pi / 4);
      PLANE* f = plane(m, c.org, c.u, c.v);
      double param = -7;
      EXPECT_EQ(compare_plane_srev(s, f, x, &param), c.code);
      if (c.param) {
        EXPECT_NEAR(param, *c.param, 1e-6);
      }
      free_srevolution(&s);
      free_plane(&f);
    }
  }
}

}  // namespace

namespace {

// The planar tabulated cylinder through the x axis whose direction rises
// by `angle` out of the plane z = 0 towards +y, against that plane: the
// edge's vertices on the x axis at 2 and 8, or 10 out along y.
TEST_F(PairComparisonTest, ATabulatedCylinderInAPlaneByItsDirection) {
  const double x = 1e-3;
  struct Case {
    double angle, out;
    int code;
  };
  const Case cases[] = {{0, 10, 1}, {0.0005, 10, 1}, {0.003, 0, 1}, {0.003, 10, 0}, {0.01, 0, 0}};
  for (const Motion& m : {kStill, kMoved}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.angle << " " << c.out);
      const P g0 = m.apply({0, 0, 0}), g1 = m.apply({10, 0, 0});
      // The directrix is the sweep's vector: from the origin, turned only.
      const P d1 = m.turn({0, 20 * std::cos(c.angle), 20 * std::sin(c.angle)});
      STRING* directrix = create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, d1[0], d1[1], d1[2], STRING_ITEM_END);
      STRING* generator = create_string(STRING_ITEM_LINE, g0[0], g0[1], g0[2], g1[0], g1[1], g1[2], STRING_ITEM_END);
      TCYLINDER* tcyl = create_tcylinder(1100, 0.0, 20.0, static_cast<int>(GCO_STRING),
                                         reinterpret_cast<void**>(&directrix), static_cast<int>(GCO_STRING),
                                         reinterpret_cast<void**>(&generator));
      PLANE* f = plane(m, kO, kX, kY);
      const P v0 = m.apply({2, c.out, 0}), v1 = m.apply({8, c.out, 0});
      const double ends[6] = {v0[0], v0[1], v0[2], v1[0], v1[1], v1[2]};
      double param = -7;
      EXPECT_EQ(compare_tcyl_plane(tcyl, f, x, ends, &param), c.code);
      if (c.code == 1) {
        EXPECT_NEAR(param, 0.5, 1e-6);
      }
      free_string(&directrix);
      free_string(&generator);
      free_tcylinder(&tcyl);
      free_plane(&f);
    }
  }
}

}  // namespace

namespace {

// A pcurve profile in the plane through the z axis at `angle`, its knots
// from `knot0` on in steps of 1 (or `step` for the last).
PCURVE* profile_pcurve(double angle, double knot0, double step, double bulge) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double r[4] = {2, 2 + bulge, 2 + bulge, 2}, z[4] = {0, 1.5, 3.5, 5};
  double poles[16];
  for (int i = 0; i < 4; ++i) {
    poles[4 * i] = r[i] * c;
    poles[4 * i + 1] = r[i] * s;
    poles[4 * i + 2] = z[i];
    poles[4 * i + 3] = 1;
  }
  const double knots[6] = {knot0, knot0, knot0, knot0 + 1, knot0 + 1, knot0 + 1 + step};
  const double origin[3] = {0, 0, 0}, extents[2] = {0, 0};
  return create_pcurve(PCURVE_MODE_NURBS, 3, 4, poles, knots, origin, 0, extents, 0, 0, 0, 0, 0);
}

SREVOLUTION* pcurve_srev(PCURVE* g, double a0, double a1) {
  STRING* axis = create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 0.0, 0.0, 5.0, STRING_ITEM_END);
  GENERATOR* generator = create_generator(1200, static_cast<int>(GCO_PCURVE), reinterpret_cast<void**>(&g));
  SREVOLUTION* out = create_srevolution(1300, a0, a1, &axis, &generator);
  free_string(&axis);
  free_generator(&generator);
  return out;
}

// The same bulged profile drawn at another angle about the same axis is
// the same meridian (14); a profile of other bulge, or knots spaced
// otherwise, is not (4).
TEST_F(PairComparisonTest, PcurveProfilesMatchByStationsRadiiAndKnotSpacing) {
  const double x = 1e-4;
  struct Case {
    const char* name;
    double angle, knot0, step, bulge;
    int code;
  };
  const Case cases[] = {
      {"the profile turned", pi / 2, 0, 1, 0.5, 14},
      {"turned, knots shifted", pi / 2, 3, 1, 0.5, 14},
      {"turned, knots spaced otherwise", pi / 2, 0, 2, 0.5, 4},
      {"another bulge", pi / 2, 0, 1, 0.6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCURVE* g1 = profile_pcurve(0, 0, 1, 0.5);
    PCURVE* g2 = profile_pcurve(c.angle, c.knot0, c.step, c.bulge);
    SREVOLUTION* first = pcurve_srev(g1, 0, pi / 2);
    SREVOLUTION* partner = pcurve_srev(g2, pi / 2, pi);
    double p = 0, q = 0;
    EXPECT_EQ(compare_srevs(first, partner, x, &p, &q), c.code);
    free_pcurve(&g1);
    free_pcurve(&g2);
    free_srevolution(&first);
    free_srevolution(&partner);
  }
}

}  // namespace
