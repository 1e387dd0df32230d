// Primitive solids: each clean under the check with the volume of its
// closed form, and the refusals of degenerate arguments.
#include <cmath>
#include <functional>
#include <vector>

#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;
constexpr double pi = 3.14159265358979323846;

class PrimitivesTest : public KernelTest {};

// Volume of a cone cut off between radii r1 and r2. Swapping the radii changes nothing, so a
// widening cone shares the value of a narrowing one, and a radius of 0 gives the full cone. For
// 0.05, 0.02 and 0.1 the squares and product sum to 0.0039, which gives pi * 0.00013, about
// 4.08e-4.
double frustum(double r1, double r2, double h) { return pi * h * (r1 * r1 + r1 * r2 + r2 * r2) / 3; }

TEST_F(PrimitivesTest, SolidsHaveTheVolumesOfTheirClosedForms) {
  // slant has length sqrt(2), not 1. The expected volumes use the height and radii as given, so
  // the length of an axis must not scale the solid.
  const double c[3] = {0.1, -0.05, 0.02}, z[3] = {0, 0, 1}, slant[3] = {1, 1, 0};
  struct Case {
    const char* name;
    std::function<int(int*)> make;  // the body, and the failure code
    double volume;
  };
  // The returned lambda runs after sphere() has returned, so r has to be copied; c belongs to the
  // test and outlives every call, so a reference is enough. f starts at -1 so that an unwritten
  // code counts as a failure.
  auto sphere = [&](double r) { return [=, &c](int* body) { int f = -1; CRSPSO(c, &r, body, &f); return f; }; };
  auto cone = [&](const double* axis, double r1, double r2, double h) {
    return [=, &c](int* body) {
      int f = -1;
      CRCOSO(c, axis, &r1, &r2, &h, body, &f);
      return f;
    };
  };
  auto torus = [&](double major, double minor) {
    return [=, &c](int* body) {
      int f = -1;
      CRTOSO(c, slant, &major, &minor, body, &f);
      return f;
    };
  };
  const Case cases[] = {
      {"sphere", sphere(0.05), 4 * pi * 0.05 * 0.05 * 0.05 / 3},
      {"frustum", cone(z, 0.05, 0.02, 0.1), frustum(0.05, 0.02, 0.1)},
      {"frustum widening", cone(slant, 0.02, 0.05, 0.1), frustum(0.05, 0.02, 0.1)},
      {"cone to its apex", cone(z, 0.05, 0, 0.1), frustum(0.05, 0, 0.1)},
      {"cone from its apex", cone(slant, 0, 0.03, 0.2), frustum(0.03, 0, 0.2)},
      {"equal radii", cone(z, 0.04, 0.04, 0.1), pi * 0.04 * 0.04 * 0.1},
      {"torus", torus(0.2, 0.05), 2 * pi * pi * 0.2 * 0.05 * 0.05},
  };
  for (const Case& k : cases) {
    int body = 0;
    ASSERT_EQ(k.make(&body), 0) << k.name;
    // The tolerance is relative, since the volumes differ in size: the sphere's 5.2e-4 allows
    // about 5e-13, the torus's 9.9e-3 about 1e-11.
    EXPECT_NEAR(kt::volume_of(body), k.volume, 1e-9 * k.volume) << k.name;
    const kb::Check check = kb::check(body);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << k.name;
  }
}

TEST_F(PrimitivesTest, DegenerateArgumentsAreRefused) {
  const double c[3] = {0, 0, 0}, z[3] = {0, 0, 1}, none[3] = {0, 0, 0}, far[3] = {600, 0, 0};
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::function<int(int*)> make;
    int code;
  };
  // Unlike the builders of the test above, this one takes the base point as well, and the pointers
  // are copied, not the arrays. The arrays must therefore live as long as the cases do, which the
  // test's locals ensure.
  auto cone = [&](const double* base, const double* axis, double r1, double r2, double h) {
    return [=](int* body) {
      int f = -1;
      CRCOSO(base, axis, &r1, &r2, &h, body, &f);
      return f;
    };
  };
  auto sphere = [&](const double* centre, double r) {
    return [=](int* body) {
      int f = -1;
      CRSPSO(centre, &r, body, &f);
      return f;
    };
  };
  auto torus = [&](const double* axis, double major, double minor) {
    return [=](int* body) {
      int f = -1;
      CRTOSO(c, axis, &major, &minor, body, &f);
      return f;
    };
  };
  const Case cases[] = {
      {"sphere radius 0", sphere(c, 0), KERNEL_DEGENERATE},
      {"sphere not finite", sphere(c, nan), KERNEL_BAD_VALUE},
      {"sphere outside the box", sphere(far, 0.1), KERNEL_OUTSIDE_BOX},
      {"cone both radii 0", cone(c, z, 0, 0, 0.1), KERNEL_DEGENERATE},
      {"cone negative radius", cone(c, z, -0.1, 0.1, 0.1), KERNEL_DEGENERATE},
      {"cone height 0", cone(c, z, 0.1, 0.05, 0), KERNEL_DEGENERATE},
      {"cone no axis", cone(c, none, 0.1, 0.05, 0.1), KERNEL_DEGENERATE},
      {"torus minor radius too large", torus(z, 0.1, 0.1), KERNEL_BAD_VALUE},
      {"torus no axis", torus(none, 0.2, 0.1), KERNEL_DEGENERATE},
  };
  for (const Case& k : cases) {
    int body = -1;
    EXPECT_EQ(k.make(&body), k.code) << k.name;
    // A refused call must leave the caller's body tag as it was; a 0 or a new tag here would fail.
    EXPECT_EQ(body, -1) << k.name;
  }
}

}  // namespace

namespace {

// What one CRBYGE call gave. When ifail is not 0 the counts keep their zeros, because wire_of
// returns before it reads the body.
struct Wire {
  int ifail = -1, body = 0, edges = 0, vertices = 0;
  double length = 0;  // of the edge's piece
};

// Makes a wire body from a curve. An empty interval passes an option count of 0, so the curve's
// own range has to do; otherwise the one option is a pair of its code and the tag of a list of
// reals holding the interval.
Wire wire_of(int curve, const std::vector<double>& interval) {
  Wire w;
  int options[2] = {KERNEL_CURVE_INTERVAL, 0};
  const int n = interval.empty() ? 0 : 1;
  if (n == 1) {
    options[1] = kt::list(KERNEL_LIST_REALS);
    // Positions in a list count from 1, so this writes the interval from the list's first entry.
    const int position = 1, count = static_cast<int>(interval.size());
    int ifail = -1;
    PTRLLI(&options[1], &position, &count, interval.data(), &ifail);
  }
  int state = 0;
  CRBYGE(&curve, &n, options, &state, &w.body, &w.ifail);
  if (w.ifail != 0) return w;
  EXPECT_EQ(state, KERNEL_STATE_OK);
  int type = 0, ifail = -1, list = 0;
  ENBYTY(&w.body, &type, &ifail);
  EXPECT_EQ(type, KERNEL_BODY_WIRE);
  const int edge_class = KERNEL_CLASS_EDGE, vertex_class = KERNEL_CLASS_VERTEX;
  IDCOEN(&w.body, &edge_class, &list, &w.edges, &ifail);
  IDCOEN(&w.body, &vertex_class, &list, &w.vertices, &ifail);
  return w;
}

TEST_F(PrimitivesTest, WireBodiesOfCurves) {
  const int line = kt::line({0, 0, 0}, {1, 0, 0});
  const int circle = kt::circle({0, 0, 0}, {0, 0, 1}, 0.1);
  const int bcurve = kt::bcurve(3, 3, {0, 0, 0, 0.1, 0, 0, 0.1, 0.1, 0}, {0, 0, 0, 1, 1, 1});
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  // A whole circle closes on itself and has one vertex, while an open piece has two. The interval
  // 0 to 7 is refused because a turn is only 2 * pi, about 6.28, and 0.5 to 1.5 because the
  // B-curve's knots end at 1.
  struct Case {
    const char* name;
    int curve;
    std::vector<double> interval;
    int code, vertices;
  };
  const Case cases[] = {
      {"line with interval", line, {0.1, 0.3}, 0, 2},
      {"line without", line, {}, KERNEL_UNBOUNDED, 0},
      {"whole circle", circle, {}, 0, 1},
      {"arc", circle, {0.5, 2}, 0, 2},
      {"more than a turn", circle, {0, 7}, KERNEL_OUTSIDE_RANGE, 0},
      {"bcurve", bcurve, {}, 0, 2},
      {"bcurve outside", bcurve, {0.5, 1.5}, KERNEL_OUTSIDE_RANGE, 0},
      {"falling interval", bcurve, {0.5, 0.25}, KERNEL_BAD_VALUE, 0},
  };
  for (const Case& k : cases) {
    const Wire w = wire_of(k.curve, k.interval);
    EXPECT_EQ(w.ifail, k.code) << k.name;
    // Refused rows have no body to count or check; their code has already been compared.
    if (w.ifail != 0) continue;
    EXPECT_EQ(w.edges, 1) << k.name;
    EXPECT_EQ(w.vertices, k.vertices) << k.name;
    const kb::Check check = kb::check(w.body);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << k.name;
  }
  // With a count of 0 the options may be null. A plane is no curve, yet the code expected for it
  // is the one an endless line gets.
  const int n = 0;
  int state = 0, body = 0, ifail = -1;
  CRBYGE(&plane, &n, nullptr, &state, &body, &ifail);
  EXPECT_EQ(ifail, KERNEL_UNBOUNDED);
}

}  // namespace
