// The pair comparisons of tabulated cylinders with tabulated cylinders and
// surfaces of revolution: tables of configurations with their codes and
// parameters, each case also under a rigid motion of both surfaces.
#include "geometry/constraints/tcyl_comparisons.h"

#include <cmath>
#include <optional>

#include "gco/model/gco_block.h"
#include "gco/records/swept_surfaces.h"
#include "geometry/constraints/pair_comparisons.h"
#include "geometry/constraints/srev_tangents.h"
#include "tests/constraints/surface_pairs.h"
#include "tests/support/test_env.h"

namespace {

class TcylComparisonTest : public Gcv_test {};

const P kO = {0, 0, 0}, kX = {1, 0, 0}, kY = {0, 1, 0}, kZ = {0, 0, 1};
const P kUp = {0, 0, 5}, kDown = {0, 0, -5};
// The half circle of radius 2 about the z axis on the side of +x.
const Profile kHalf = {true, kX, kY, kO, 2};
// The segment from (2, 0, 0) to (2, 3, 0).
const Profile kSide = {false, {2, 0, 0}, {2, 3, 0}, {}, 0};

TEST_F(TcylComparisonTest, TwoTabulatedCylindersCompareByDirectionAndGenerator) {
  const double x = 1e-4;
  struct Case {
    const char* name;
    Profile g1;
    Profile g2;
    P sweep2, from2;
    int code;
  };
  const Case cases[] = {
      {"identical", kHalf, kHalf, kUp, kO, 1},
      {"the same generator, the directrix further up", kHalf, kHalf, kUp, {0, 0, 1}, 2},
      {"the same circle over other angles", kHalf, {true, kX, kY, kO, 2, 0, pi / 2}, kUp, kO, 3},
      {"the circle moved along its normal", kHalf, {true, kX, kY, {0, 0, 1}, 2}, kUp, kO, 3},
      {"a circle of another radius", kHalf, {true, kX, kY, kO, 3}, kUp, kO, 4},
      {"opposite, the same circle", kHalf, kHalf, kDown, kO, 3},
      {"opposite, another radius", kHalf, {true, kX, kY, kO, 3}, kDown, kO, 4},
      {"crossing directions", kHalf, kHalf, {0, 5, 0}, kO, 0},
      {"a line against an arc", kHalf, kSide, kUp, kO, 0},
      {"collinear lines", kSide, {false, {2, 1, 0}, {2, 5, 0}, {}, 0}, kUp, kO, 3},
      {"parallel lines apart", kSide, {false, {3, 0, 0}, {3, 3, 0}, {}, 0}, kUp, kO, 3},
      {"lines crossing", kSide, {false, {2, 0, 0}, {5, 3, 0}, {}, 0}, kUp, kO, 4},
  };
  for (const Motion& m : {kStill, kMoved}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      TCYLINDER* first = tcyl(m, kUp, c.g1);
      TCYLINDER* partner = tcyl(m, c.sweep2, c.g2, c.from2);
      ASSERT_NE(first, nullptr);
      ASSERT_NE(partner, nullptr);
      EXPECT_EQ(compare_tcyls(first, partner, x), c.code);
      free_tcylinder(&first);
      free_tcylinder(&partner);
    }
  }
}

// A surface of a case: a tabulated cylinder (a the sweep, b the
// directrix's start) or a surface of revolution (a and b the axis ends,
// angles a0 to a1).
struct Surface {
  bool revolution;
  P a, b;
  Profile g;
  double a0 = 0, a1 = 0;
};

struct Built {
  TCYLINDER* t = nullptr;
  SREVOLUTION* s = nullptr;
  Built(const Motion& m, const Surface& f) {
    if (f.revolution)
      s = srev(m, f.a, f.b, f.g, f.a0, f.a1);
    else
      t = tcyl(m, f.a, f.g, f.b);
  }
  ~Built() {
    free_tcylinder(&t);
    free_srevolution(&s);
  }
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;
};

enum class Compare { tcyls_crossing, tcyl_rulings, tcyl_srev, tcyl_arc_srev, srevs, srev_arc_line };

int compare(Compare how, const Built& first, const Built& partner, double x, double v1, double v2, double* p,
            double* q) {
  switch (how) {
    case Compare::tcyls_crossing: return compare_tcyls_crossing(first.t, partner.t, x, p, q);
    case Compare::tcyl_rulings: return compare_tcyl_rulings(first.t, partner.t, x, v1, v2);
    case Compare::tcyl_srev: return compare_tcyl_srev(first.t, partner.s, x, p, q);
    case Compare::tcyl_arc_srev: return compare_tcyl_arc_srev(first.t, partner.s, x, p, q);
    case Compare::srevs: return compare_srevs(first.s, partner.s, x, p, q);
    case Compare::srev_arc_line: return compare_srev_arc_line(first.s, partner.s, x, p, q);
  }
  return -1;
}

// Turned about the y axis by `angle`.
P about_y(const P& v, double angle) {
  return {v[0] * std::cos(angle) + v[2] * std::sin(angle), v[1], -v[0] * std::sin(angle) + v[2] * std::cos(angle)};
}

const P kSweepX = {5, 0, 0}, kSweepY = {0, 5, 0};
const double kR3 = std::sqrt(3.0);
// The line through (2, 0, 0) along the y axis, as a line profile.
const Profile kPlaneX2 = {false, {2, -3, 0}, {2, 3, 0}, {}, 0};
// Surfaces of revolution about the z axis.
const Profile kWall = {false, {2, 0, 0}, {2, 0, 5}, {}, 0};
// The tube of radius 0.5 about the circle of radius 2 in the plane z = 0.
const Profile kTube = {true, kX, kZ, {2, 0, 0}, 0.5};
// The sphere of radius 2 about the origin.
const Profile kBall = {true, kX, kZ, kO, 2};
// A cone touching that sphere along its parallel at 30 degrees up, its
// generator's middle the touching point.
const Profile kCone = {false, {kR3 + 1, 0, 1 - kR3}, {kR3 - 1, 0, 1 + kR3}, {}, 0};
const P kConeAxis0 = {0, 0, -3}, kConeAxis1 = {0, 0, 3};
// The same cone turned by 45 degrees about the y axis.
const Profile kTiltedCone = {false, about_y(kCone.a, pi / 4), about_y(kCone.b, pi / 4), {}, 0};

Surface tcyl_of(const Profile& g, const P& sweep = kUp, const P& from = kO) { return {false, sweep, from, g}; }
Surface srev_of(const Profile& g, double a0 = -pi / 4, double a1 = pi / 4, const P& a = kO, const P& b = kUp) {
  return {true, a, b, g, a0, a1};
}

// Each configuration's code and the parameters of the touching line or
// circle on the two surfaces (in the order first, partner), in place and
// under a rigid motion of both surfaces.
TEST_F(TcylComparisonTest, TouchingConfigurationsGiveTheirCodesAndParameters) {
  const double x = 1e-4;
  struct Case {
    const char* name;
    Compare how;
    Surface first, partner;
    int code;
    std::optional<double> p, q;
    double v1 = 0, v2 = 0;  // the ruling values compared
  };
  const Case cases[] = {
      // Two tabulated cylinders.
      {"flat strips on one boundary ruling", Compare::tcyls_crossing,
       tcyl_of({false, kO, {2, 0, 0}, {}, 0}), tcyl_of({false, {2, 0, 0}, {2, 3, 0}, {}, 0}), 4, 1.0, 0.0},
      {"flat strips apart", Compare::tcyls_crossing, tcyl_of({false, kO, {2, 0, 0}, {}, 0}),
       tcyl_of({false, {2, 1, 0}, {2, 3, 0}, {}, 0}), 0, std::nullopt, std::nullopt},
      {"a plane touching a circular cylinder", Compare::tcyls_crossing, tcyl_of(kHalf), tcyl_of(kPlaneX2), 5, 0.0,
       0.5},
      {"a circular cylinder ending on a parallel plane", Compare::tcyls_crossing, tcyl_of(kHalf),
       tcyl_of({false, {0, -3, 0}, {0, 3, 0}, {}, 0}), 6, -pi / 2, 1.0 / 6},
      {"a circular cylinder ending on a crossing plane", Compare::tcyls_crossing, tcyl_of(kHalf),
       tcyl_of({false, kO, {0, 0, 5}, {}, 0}, kSweepY), 6, -pi / 2, 0.0},
      {"a crossing plane on which a circular cylinder ends", Compare::tcyls_crossing,
       tcyl_of({false, kO, {0, 0, 5}, {}, 0}, kSweepY), tcyl_of(kHalf), 7, 0.0, -pi / 2},
      {"a crossing plane across the cylinder's direction", Compare::tcyls_crossing,
       tcyl_of({false, kO, {0, 3, 0}, {}, 0}, kSweepX), tcyl_of(kHalf), 0, std::nullopt, std::nullopt},
      {"a shared ruling", Compare::tcyl_rulings, tcyl_of({false, kO, {2, 0, 0}, {}, 0}),
       tcyl_of({false, {1, -1, 0}, {1, 3, 0}, {}, 0}), 5, std::nullopt, std::nullopt, 0.5, 0.25},
      {"rulings apart", Compare::tcyl_rulings, tcyl_of({false, kO, {2, 0, 0}, {}, 0}),
       tcyl_of({false, {1, -1, 0}, {1, 3, 0}, {}, 0}), 0, std::nullopt, std::nullopt, 0.5, 0.5},
      // A tabulated cylinder and a surface of revolution.
      {"the same circular cylinder", Compare::tcyl_srev, tcyl_of(kHalf), srev_of(kWall), 1, std::nullopt,
       std::nullopt},
      {"a coaxial cylinder of another radius", Compare::tcyl_srev, tcyl_of(kHalf),
       srev_of({false, {3, 0, 0}, {3, 0, 5}, {}, 0}), 0, std::nullopt, std::nullopt},
      {"a circular cylinder round a sphere's equator", Compare::tcyl_srev, tcyl_of(kHalf),
       srev_of({true, kX, kZ, {0, 0, 2.5}, 2}), 2, 0.5, 0.0},
      // A line generator across the circular cylinder's direction is not
      // compared; the arc's own part finds where it meets the cylinder.
      {"a circular cylinder through a cone", Compare::tcyl_srev, tcyl_of(kHalf),
       srev_of({false, {1, 0, 0}, {3, 0, 4}, {}, 0}), 0, std::nullopt, std::nullopt},
      {"a circular cylinder through a cone, by the arc", Compare::tcyl_arc_srev, tcyl_of(kHalf),
       srev_of({false, {1, 0, 0}, {3, 0, 4}, {}, 0}), 2, 0.4, 0.5},
      {"a circular cylinder on a disc's rim, by the arc", Compare::tcyl_arc_srev, tcyl_of(kHalf),
       srev_of({false, {2, 0, 1}, {4, 0, 1}, {}, 0}), 2, 0.2, 0.0},
      {"a circular cylinder touching a cylinder of revolution", Compare::tcyl_srev,
       tcyl_of({true, {-1, 0, 0}, kY, {3, 0, 0}, 1}), srev_of(kWall), 3, 0.0, 0.0},
      {"a plane touching a cylinder of revolution", Compare::tcyl_srev, tcyl_of(kPlaneX2), srev_of(kWall), 3, 0.5,
       0.0},
      {"a plane apart from a cylinder of revolution", Compare::tcyl_srev,
       tcyl_of({false, {2.5, -3, 0}, {2.5, 3, 0}, {}, 0}), srev_of(kWall), 0, std::nullopt, std::nullopt},
      {"a flat cylinder through a ruling", Compare::tcyl_srev,
       tcyl_of({false, {2, -2, 0}, {2, -2, 5}, {}, 0}, kSweepY), srev_of(kWall), 4, 0.4, 0.0},
      {"a flat cylinder touching at another angle", Compare::tcyl_srev,
       tcyl_of({false, {2, -2, 0}, {2, 0, 5}, {}, 0}, kSweepY), srev_of(kWall), 6, 0.0, 0.0},
      {"a flat cylinder against a cone", Compare::tcyl_srev, tcyl_of({false, {2, -2, 0}, {2, -2, 5}, {}, 0}, kSweepY),
       srev_of({false, {1, 0, 0}, {2, 0, 5}, {}, 0}), 0, std::nullopt, std::nullopt},
      {"a plane on top of a tube", Compare::tcyl_srev, tcyl_of({false, {0, -5, 0.5}, {0, 5, 0.5}, {}, 0}, kSweepX),
       srev_of(kTube), 5, std::nullopt, pi / 2},
      {"a plane cutting a tube", Compare::tcyl_srev, tcyl_of({false, {0, -5, 0.4}, {0, 5, 0.4}, {}, 0}, kSweepX),
       srev_of(kTube), 0, std::nullopt, std::nullopt},
      {"a plane along a tube's outer side", Compare::tcyl_srev, tcyl_of({false, {2.5, -5, -1}, {2.5, 5, -1}, {}, 0}),
       srev_of(kTube), 0, std::nullopt, std::nullopt},
      {"a sphere in a circular cylinder across its axis", Compare::tcyl_srev,
       tcyl_of({true, kY, kZ, kO, 2}, kSweepX), srev_of(kBall), 5, std::nullopt, std::nullopt},
      {"a sphere beside a circular cylinder across its axis", Compare::tcyl_srev,
       tcyl_of({true, kY, kZ, kO, 2}, kSweepX), srev_of({true, kX, kZ, {0, 0, 1}, 2}), 0, std::nullopt,
       std::nullopt},
      {"a circular cylinder meeting a tube", Compare::tcyl_srev, tcyl_of({true, kZ, kX, {2, 0, 0}, 0.5}, kSweepY),
       srev_of(kTube), 7, std::nullopt, std::nullopt},
      // Two surfaces of revolution on axes that are not parallel.
      {"a pipe bend on a straight pipe", Compare::srevs, srev_of(kTube),
       srev_of({false, {2.5, 2, 0}, {2.5, -3, 0}, {}, 0}, 0, pi, {2, 2, 0}, {2, -3, 0}), 5, 0.0, 0.4},
      {"a straight pipe under a pipe bend", Compare::srevs,
       srev_of({false, {2.5, 2, 0}, {2.5, -3, 0}, {}, 0}, 0, pi, {2, 2, 0}, {2, -3, 0}), srev_of(kTube), 5, 0.4,
       0.0},
      {"a pipe bend on a pipe of another radius", Compare::srevs, srev_of(kTube),
       srev_of({false, {2.6, 2, 0}, {2.6, -3, 0}, {}, 0}, 0, pi, {2, 2, 0}, {2, -3, 0}), 0, std::nullopt,
       std::nullopt},
      {"a pipe bend on a crossing pipe", Compare::srevs, srev_of(kTube),
       srev_of({false, {2.5, 2, 1}, {2.5, -3, -1}, {}, 0}, 0, pi, {2, 2, 1}, {2, -3, -1}), 0, std::nullopt,
       std::nullopt},
      {"a pipe bend on a tilted pipe through its centre", Compare::srevs, srev_of(kTube),
       srev_of({false, {2.5, 0, 0}, {2.5, -5, 2}, {}, 0}, 0, pi, {2, 0, 0}, {2, -5, 2}), 0, std::nullopt,
       std::nullopt},
      {"a sphere in a cylinder across its axis", Compare::srevs, srev_of(kBall, 0, pi),
       srev_of({false, {-3, 2, 0}, {3, 2, 0}, {}, 0}, -pi / 4, pi / 4, {-3, 0, 0}, {3, 0, 0}), 6, pi / 2, 0.5},
      {"a sphere in a coaxial cone", Compare::srev_arc_line, srev_of(kBall),
       srev_of(kCone, -pi / 4, pi / 4, kConeAxis0, kConeAxis1), 6, pi / 6, 0.5},
      {"a sphere in a cone on a crossing axis", Compare::srevs, srev_of(kBall),
       srev_of(kTiltedCone, -pi / 4, pi / 4, about_y(kConeAxis0, pi / 4), about_y(kConeAxis1, pi / 4)), 7, 0.0,
       0.5},
      {"a sphere apart from a cone on a crossing axis", Compare::srevs, srev_of({true, kX, kZ, kO, 1.9}),
       srev_of(kTiltedCone, -pi / 4, pi / 4, about_y(kConeAxis0, pi / 4), about_y(kConeAxis1, pi / 4)), 0,
       std::nullopt, std::nullopt},
  };
  for (const Motion& m : {kStill, kMoved}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Built first(m, c.first), partner(m, c.partner);
      ASSERT_TRUE(first.t || first.s);
      ASSERT_TRUE(partner.t || partner.s);
      double p = -7, q = -7;
      EXPECT_EQ(compare(c.how, first, partner, x, c.v1, c.v2, &p, &q), c.code);
      if (c.p) {
        EXPECT_NEAR(p, *c.p, 1e-6);
      }
      if (c.q) {
        EXPECT_NEAR(q, *c.q, 1e-6);
      }
    }
  }
}

}  // namespace
