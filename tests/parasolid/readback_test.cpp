// Curves and edges read back: B-curves exactly as made, other curves and
// edge pieces as B-curves that Open CASCADE evaluates onto the same
// points, and points along curves within their tolerances.
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_readback.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

using kt::reals_of;

namespace kb = kernel_bodies;

constexpr double pi = 3.14159265358979323846;

class ReadbackTest : public KernelTest {};

// A failure is recorded without stopping the test, so the caller goes on with whatever count
// holds, -1 if nothing was written.
int count_of(int list) {
  int count = -1, ifail = -1;
  COLIST(&list, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  return count;
}

// A B-curve as plain numbers. Each pole takes dimension reals, with the weight as the fourth when
// dimension is 4. Repeated knots are written out, so there are n + order of them.
struct Bcurve {
  int ifail = -1;
  int dimension = 0, order = 0, n = 0;
  std::vector<double> poles, knots;
  int properties = -1;
};

// Shared end of the three read-back wrappers: turns the list tags into values. After a failure the
// tags are not read, and all but ifail keeps its default.
Bcurve fill(int ifail, int dimension, int order, int n, int poles, int knots, int properties) {
  Bcurve b;
  b.ifail = ifail;
  if (ifail != 0) return b;
  b.dimension = dimension;
  b.order = order;
  b.n = n;
  b.poles = reals_of(poles);
  b.knots = reals_of(knots);
  // Keeps two answers apart: 0 means an empty list came back, -1 that no list was given at all.
  b.properties = properties ? count_of(properties) : -1;
  return b;
}

// Reads a curve that already is a B-curve; a line is refused with KERNEL_WRONG_CLASS. To convert
// other curves, use oubscu.
Bcurve oubspc(int curve) {
  int ifail = -1, dimension = 0, order = 0, n = 0, poles = 0, knots = 0, properties = 0;
  OUBSPC(&curve, &dimension, &order, &n, &poles, &knots, &properties, &ifail);
  return fill(ifail, dimension, order, n, poles, knots, properties);
}

Bcurve oubscu(int curve, double tolerance = 1e-4) {
  int ifail = -1, dimension = 0, order = 0, n = 0, poles = 0, knots = 0, properties = 0;
  OUBSCU(&curve, &tolerance, &dimension, &order, &n, &poles, &knots, &properties, &ifail);
  return fill(ifail, dimension, order, n, poles, knots, properties);
}

// Reads an edge's piece of curve, running from the edge's start to its end. Option 0 is the one
// the tests expect to work; 1 is refused as not offered.
Bcurve oubsed(int edge, int option = 0) {
  const double tolerance = 1e-4;
  int ifail = -1, dimension = 0, order = 0, n = 0, poles = 0, knots = 0, properties = 0;
  OUBSED(&edge, &tolerance, &option, &dimension, &order, &n, &poles, &knots, &properties, &ifail);
  return fill(ifail, dimension, order, n, poles, knots, properties);
}

// The read-back B-curve as Open CASCADE's, built from the lists alone.
Handle(Geom_BSplineCurve) as_occt(const Bcurve& b) {
  // Also the stride through the poles, so b must come from a successful read with dimension 3 or
  // 4.
  const int d = b.dimension;
  TColgp_Array1OfPnt poles(1, b.n);
  TColStd_Array1OfReal weights(1, b.n);
  for (int i = 0; i < b.n; ++i) {
    // Open CASCADE takes the point and its weight separately, so x, y and z go in undivided: the
    // lists hold true points, not points multiplied by their weights. Its arrays here start at 1,
    // hence i + 1.
    poles.SetValue(i + 1, gp_Pnt(b.poles[d * i], b.poles[d * i + 1], b.poles[d * i + 2]));
    weights.SetValue(i + 1, d == 4 ? b.poles[d * i + 3] : 1.0);
  }
  std::vector<double> distinct;
  std::vector<int> mults;
  // Open CASCADE wants each knot once with its multiplicity: 0, 0, 0, 1, 1, 1 becomes knots 0, 1
  // with multiplicities 3, 3. The comparison is exact, so knots that differ by a rounding error
  // stay separate.
  for (double k : b.knots) {
    if (!distinct.empty() && k == distinct.back()) {
      ++mults.back();
    } else {
      distinct.push_back(k);
      mults.push_back(1);
    }
  }
  TColStd_Array1OfReal knots(1, static_cast<int>(distinct.size()));
  TColStd_Array1OfInteger multiplicities(1, static_cast<int>(distinct.size()));
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    knots.SetValue(static_cast<int>(i) + 1, distinct[i]);
    multiplicities.SetValue(static_cast<int>(i) + 1, mults[i]);
  }
  // The degree is the order less 1. The constructor throws unless the counts agree: for order 3
  // with 3 poles, the multiplicities 3 + 3 must equal 3 + 2 + 1.
  return new Geom_BSplineCurve(poles, weights, knots, multiplicities, b.order - 1);
}

std::array<double, 3> point_at(int curve, double t) {
  std::array<double, 3> p{};
  int ifail = -1;
  ENPOPC(&curve, &t, p.data(), &ifail);
  EXPECT_EQ(ifail, 0);
  return p;
}

double distance(const gp_Pnt& a, const std::array<double, 3>& b) {
  return std::hypot(a.X() - b[0], a.Y() - b[1], a.Z() - b[2]);
}

TEST_F(ReadbackTest, BcurvesComeBackExactlyAsMade) {
  // The values would show any rescaling or rounding: an inner knot at 0.37, thirds that have no
  // exact binary form, and a knot range from -0.125 to 3.5 that is not 0 to 1.
  struct Case {
    const char* name;
    int dimension, order;
    std::vector<double> poles, knots;
  } cases[] = {
      {"cubic", 3, 4, {0, 0, 0, 0.1, 0.2, 0, 0.3, 0.25, 0.1, 0.5, 0.1, 0.2, 0.7, 0, 0}, {0, 0, 0, 0, 0.37, 1, 1, 1, 1}},
      {"rational quadratic", 4, 3, {0.1, 0, 0, 1, 0.1, 0.1, 0, 0.7071067811865476, 0, 0.1, 0, 1}, {0, 0, 0, 1, 1, 1}},
      {"line piece", 3, 2, {1.0 / 3, 0, 0, 0, 2.0 / 3, 0.1}, {-0.125, -0.125, 3.5, 3.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int curve = kt::bcurve(c.dimension, c.order, c.poles, c.knots);
    const Bcurve b = oubspc(curve);
    ASSERT_EQ(b.ifail, 0);
    EXPECT_EQ(b.dimension, c.dimension);
    EXPECT_EQ(b.order, c.order);
    EXPECT_EQ(b.n, static_cast<int>(c.poles.size()) / c.dimension);
    // Vectors are compared with ==, without a tolerance, so every pole and knot must return as the
    // same number.
    EXPECT_EQ(b.poles, c.poles);
    EXPECT_EQ(b.knots, c.knots);
    EXPECT_EQ(b.properties, 0);
    // OUBSCU of a B-curve is the same curve.
    const Bcurve again = oubscu(curve);
    ASSERT_EQ(again.ifail, 0);
    EXPECT_EQ(again.poles, c.poles);
    EXPECT_EQ(again.knots, c.knots);
  }
  EXPECT_EQ(oubspc(kt::line({0, 0, 0}, {1, 0, 0})).ifail, KERNEL_WRONG_CLASS);
}

TEST_F(ReadbackTest, BsurfacesAndTrimmedCurvesComeBackAsMade) {
  // A B-surface of orders 2 by 3, three by four control points.
  std::vector<double> poles;
  // The u index runs fastest, so the three u poles of one v row lie together. CRBSPS takes this
  // order and OUBSPS must give it back.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 3; ++i) poles.insert(poles.end(), {0.1 * i, 0.1 * j, 0.01 * i * j + 1.0 / 3});
  // Knots number poles plus order in each direction: 3 + 2 = 5 in u and 4 + 3 = 7 in v. The v
  // range, -1 to 2, would show a rescaling to 0 to 1.
  const std::vector<double> u_knots = {0, 0, 0.25, 1, 1}, v_knots = {-1, -1, -1, 0.5, 2, 2, 2};
  const int dimension = 3, order_u = 2, order_v = 3, n_u = 3, n_v = 4;
  const int knot_count = static_cast<int>(u_knots.size() + v_knots.size());
  int surface = 0, form = -1, ifail = -1;
  CRBSPS(&dimension, &order_u, &order_v, &n_u, &n_v, poles.data(), u_knots.data(), v_knots.data(), &knot_count, &form,
         &surface, &ifail);
  ASSERT_EQ(ifail, 0);
  int d = 0, ou = 0, ov = 0, nu = 0, nv = 0, points = 0, uk = 0, vk = 0, properties = 0;
  OUBSPS(&surface, &d, &ou, &ov, &nu, &nv, &points, &uk, &vk, &properties, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(std::vector<int>({d, ou, ov, nu, nv}), std::vector<int>({3, 2, 3, 3, 4}));
  EXPECT_EQ(reals_of(points), poles);
  EXPECT_EQ(reals_of(uk), u_knots);
  EXPECT_EQ(reals_of(vk), v_knots);
  EXPECT_EQ(count_of(properties), 0);
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  OUBSPS(&plane, &d, &ou, &ov, &nu, &nv, &points, &uk, &vk, &properties, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
  // Trimmed curves: the basis, the ends and their parameters.
  const int circle = kt::circle({0.1, 0, 0}, {0, 0, 1}, 0.05);
  const int line = kt::line({0, 0, 0}, {0, 1, 0});
  const int bcurve = kt::bcurve(3, 2, {0, 0, 0, 0.1, 0.1, 0.1}, {0, 0, 1, 1});
  struct Case {
    const char* name;
    int basis;
    double t0, t1;
  } cases[] = {{"a circle", circle, 0.5, 2}, {"a line", line, -0.25, 0.125}, {"a B-curve", bcurve, 0.25, 0.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int trimmed = kt::trimmed(c.basis, c.t0, c.t1);
    int basis = 0;
    double start[3], end[3], range[2];
    OUTRCU(&trimmed, &basis, start, end, range, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(basis, c.basis);
    // The parameters must return exactly, while the end points, which are computed, may differ
    // from the basis curve's by 1e-15 in each coordinate.
    EXPECT_EQ(range[0], c.t0);
    EXPECT_EQ(range[1], c.t1);
    const std::array<double, 3> p0 = point_at(c.basis, c.t0), p1 = point_at(c.basis, c.t1);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(start[k], p0[k], 1e-15);
      EXPECT_NEAR(end[k], p1[k], 1e-15);
    }
  }
  int basis = 0;
  double start[3], end[3], range[2];
  OUTRCU(&circle, &basis, start, end, range, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
}

TEST_F(ReadbackTest, CurvesAsBcurvesRunThroughTheSamePoints) {
  const int circle = kt::circle({0.1, 0.2, 0}, {0, 0, 1}, 0.05);
  const int ellipse = kt::ellipse({0, 0, 0.1}, {0, 1, 0}, 0.2, {1, 0, 0}, 0.05);
  // The direction has length 1, so the piece from -0.2 to 0.3 taken below is 0.5 long.
  const int line = kt::line({0, 0, 0}, {0, 0.6, 0.8});
  // The ellipse piece from 5 to 7 crosses the seam at 2 * pi, about 6.28, where a parameter
  // wrapped back into one turn would reverse or lose the piece.
  struct Case {
    const char* name;
    int curve;
  } cases[] = {
      {"a whole circle", circle},
      {"a quarter of a circle", kt::trimmed(circle, 0.5, 0.5 + pi / 2)},
      {"a whole ellipse", ellipse},
      {"a piece of an ellipse across its seam", kt::trimmed(ellipse, 5, 7)},
      {"a piece of a line", kt::trimmed(line, -0.2, 0.3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bcurve b = oubscu(c.curve);
    ASSERT_EQ(b.ifail, 0);
    ASSERT_GE(b.order, 2);
    ASSERT_EQ(b.knots.size(), static_cast<std::size_t>(b.n + b.order));
    double range[2] = {0, 0};
    int ifail = -1;
    ENCUPA(&c.curve, range, &ifail);
    const Handle(Geom_BSplineCurve) occt = as_occt(b);
    // The ends are the curve's ends; points between lie on the curve.
    EXPECT_LT(distance(occt->Value(occt->FirstParameter()), point_at(c.curve, range[0])), 1e-12);
    EXPECT_LT(distance(occt->Value(occt->LastParameter()), point_at(c.curve, range[1])), 1e-12);
    for (int k = 1; k < 16; ++k) {
      // Fifteen points at even steps between the ends. The B-curve need not run at the same speed
      // as the conic, so equal parameters cannot be compared; each point is instead projected onto
      // the curve by ENPAPC and measured against the point found there.
      const gp_Pnt p = occt->Value(occt->FirstParameter() + (occt->LastParameter() - occt->FirstParameter()) * k / 16);
      const double xyz[3] = {p.X(), p.Y(), p.Z()};
      double t = 0;
      ENPAPC(&c.curve, xyz, &t, &ifail);
      ASSERT_EQ(ifail, 0);
      EXPECT_LT(distance(p, point_at(c.curve, t)), 1e-9) << k;
    }
  }
  // The same line converts once trimmed; whole, it has no ends for a B-curve to start and stop at.
  EXPECT_EQ(oubscu(line).ifail, KERNEL_UNBOUNDED);
  EXPECT_EQ(oubscu(circle, 0).ifail, KERNEL_BAD_VALUE);
}

TEST_F(ReadbackTest, EdgePiecesRunTheEdgesWay) {
  const kb::Made wire = kb::wire({0.1, 0.2, 0.3}, {-0.2, 0.1, 0.4});
  const kb::Made cylinder = kb::cylinder(0.05, 0.1);
  ASSERT_TRUE(wire.ok() && cylinder.ok());
  const Bcurve b = oubsed(wire.edges[0]);
  ASSERT_EQ(b.ifail, 0);
  const Handle(Geom_BSplineCurve) occt = as_occt(b);
  // Each end is compared with its own point of the wire, so a piece running backwards fails even
  // though it covers the same segment.
  EXPECT_LT(distance(occt->Value(occt->FirstParameter()), {0.1, 0.2, 0.3}), 1e-12);
  EXPECT_LT(distance(occt->Value(occt->LastParameter()), {-0.2, 0.1, 0.4}), 1e-12);
  // A closed circular edge of the cylinder: a whole turn, closed.
  for (int edge : cylinder.edges) {
    const Bcurve c = oubsed(edge);
    ASSERT_EQ(c.ifail, 0);
    const Handle(Geom_BSplineCurve) turn = as_occt(c);
    // On a closed edge, the first and last points of the piece must meet.
    EXPECT_LT(turn->Value(turn->FirstParameter()).Distance(turn->Value(turn->LastParameter())), 1e-12);
  }
  EXPECT_EQ(oubsed(wire.edges[0], 1).ifail, KERNEL_NOT_OFFERED);
  EXPECT_EQ(oubsed(wire.body).ifail, KERNEL_WRONG_CLASS);
}

struct Sample {
  int ifail = -1;
  std::vector<std::array<double, 3>> points;
};

// Collects the points OUCOCU lays along a curve from start to end, bounded by chord error, turning
// angle and step length. After a refusal only ifail is set.
Sample oucocu(int curve, const kt::Vec& start, const kt::Vec& end, double chord, double angle, double step) {
  Sample s;
  int list = 0, count = -1;
  OUCOCU(&curve, start.data(), end.data(), &chord, &angle, &step, &list, &count, &s.ifail);
  if (s.ifail != 0) return s;
  const std::vector<double> values = reals_of(list);
  // count is the number of reals, not of points: 5 points give 15.
  EXPECT_EQ(static_cast<int>(values.size()), count);
  // Writing the bound as i + 2 < size keeps an empty list from wrapping the unsigned size round,
  // and skips an incomplete last triple.
  for (std::size_t i = 0; i + 2 < values.size(); i += 3) s.points.push_back({values[i], values[i + 1], values[i + 2]});
  return s;
}

TEST_F(ReadbackTest, PointsAlongCurvesKeepTheirTolerancesAndEnds) {
  const double r = 0.1;
  const int circle = kt::circle({0, 0, 0}, {0, 0, 1}, r);
  const int segment = kt::trimmed(kt::line({0, 0, 0}, {1, 0, 0}), 0, 0.5);
  // The rows let different limits bind. In the whole turn a chord error of 1e-5 at radius 0.1
  // allows about 0.028 per step, less than the angle of 0.05. In the short steps a length of 0.01
  // allows about 0.1, less than the 0.28 of its chord error. The segment's 0.3 in steps of at most
  // 0.07 needs at least 5 steps.
  struct Case {
    const char* name;
    int curve;
    kt::Vec start, end;
    double chord, angle, step;
    double turn;  // the angle swept on the circle, 0 on the segment
  } cases[] = {
      {"a whole turn", circle, {r, 0, 0}, {r, 0, 0}, 1e-5, 0.05, 1, 2 * pi},
      {"across the seam", circle, {0, -r, 0}, {0, r, 0}, 1e-4, 0.5, 1, pi},
      {"short steps", circle, {r, 0, 0}, {0, r, 0}, 1e-3, 0.5, 0.01, pi / 2},
      {"a segment in steps", segment, {0.1, 0, 0}, {0.4, 0, 0}, 1e-5, 0.05, 0.07, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sample s = oucocu(c.curve, c.start, c.end, c.chord, c.angle, c.step);
    ASSERT_EQ(s.ifail, 0);
    ASSERT_GE(s.points.size(), 2u);
    auto gap = [](const std::array<double, 3>& a, const kt::Vec& b) {
      return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    EXPECT_LT(gap(s.points.front(), c.start), 1e-12);
    EXPECT_LT(gap(s.points.back(), c.end), 1e-12);
    double swept = 0;
    for (std::size_t i = 1; i < s.points.size(); ++i) {
      const std::array<double, 3>& a = s.points[i - 1];
      const std::array<double, 3>& b = s.points[i];
      // The step limit holds for the straight distance between neighbours; the small factor allows
      // for rounding when a step uses the limit in full.
      EXPECT_LE(gap(a, b), c.step * (1 + 1e-12)) << i;
      if (c.turn == 0) continue;
      // The signed angle from a to b, by cross and dot product. It relies on the circle being
      // centred at the origin in the xy plane. Unlike a difference of two parameters it does not
      // jump at the seam: from (0.1, 0) to (0, 0.1) it is atan2(0.01, 0), or pi / 2.
      const double step_angle = std::atan2(a[0] * b[1] - a[1] * b[0], a[0] * b[0] + a[1] * b[1]);
      EXPECT_GT(step_angle, 0) << i;  // forwards round the circle
      EXPECT_LE(step_angle, c.angle + 1e-12) << i;
      // The greatest distance between an arc and its chord is r * (1 - cos(angle / 2)). A step of
      // 0.1 at radius 0.1 gives about 1.25e-4.
      EXPECT_LE(r * (1 - std::cos(step_angle / 2)), c.chord * (1 + 1e-9)) << i;
      swept += step_angle;
    }
    if (c.turn != 0) {
      // The sum tells a full turn from none, which the ends cannot do when start and end are the
      // same point, and it would also show a second lap.
      EXPECT_NEAR(swept, c.turn, 1e-9);
    }
  }
  // Start after end is refused on the open segment, while the closed circle runs on through its
  // seam, as in the case above. Steps of 1e-5 along 0.5 would take 50,000 steps, which is over the
  // limit on points.
  struct Refusal {
    const char* name;
    int curve;
    kt::Vec start, end;
    double step;
    int code;
  } refusals[] = {
      {"start after end", segment, {0.4, 0, 0}, {0.1, 0, 0}, 1, KERNEL_START_AFTER_END},
      {"too many points", segment, {0, 0, 0}, {0.5, 0, 0}, 1e-5, KERNEL_TOO_MANY_POINTS},
      {"a start off the curve", segment, {0.1, 1e-3, 0}, {0.4, 0, 0}, 1, KERNEL_NOT_ON_GEOMETRY},
      {"no step", segment, {0.1, 0, 0}, {0.4, 0, 0}, 0, KERNEL_BAD_VALUE},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.name);
    // Taken before the call, so a list or other entity left behind by a refused request would show
    // in the comparison.
    const std::string before = kernel_save_text();
    EXPECT_EQ(oucocu(c.curve, c.start, c.end, 1e-5, 0.05, c.step).ifail, c.code);
    EXPECT_EQ(kernel_save_text(), before);
  }
}

}  // namespace
