// Which loop of a planar contour lies inside which.
#include "geometry/convert/loop_containment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/records/curves.h"
#include "runtime/core/progress.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/test_env.h"

namespace {

namespace pf = primitive_fixtures;

class Loop_containment_test : public Gcv_test {};

struct Loop {
  enum Kind { square, circle, triangle } kind;
  // In the frame's own coordinates: size is the side of a square, the radius of a circle, or
  // either leg of a right triangle whose hypotenuse runs along u + v = x + y + size.
  double x, y, size;
};

// The loop's curves appended to the block: a square or triangle of lines
// from its corner, a circle about its centre.
std::vector<int> add_loop(Test_block& b, const Loop& l, const std::array<double, 9>& frame) {
  // Elements 0 to 2 of the frame are the u direction and 3 to 5 the v direction. No offset is
  // added, so (0, 0) maps to the world origin in any frame.
  auto at = [&](double u, double v) {
    return pf::P3{u * frame[0] + v * frame[3], u * frame[1] + v * frame[4], u * frame[2] + v * frame[5]};
  };
  switch (l.kind) {
    case Loop::square:
      return pf::add_polygon(b, {at(l.x, l.y), at(l.x + l.size, l.y), at(l.x + l.size, l.y + l.size),
                                 at(l.x, l.y + l.size)});
    case Loop::triangle:
      return pf::add_polygon(b, {at(l.x, l.y), at(l.x + l.size, l.y), at(l.x, l.y + l.size)});
    case Loop::circle:
      return {pf::add_arc(b, at(l.x, l.y), l.size, 0, 2 * M_PI, frame)};
  }
  return {};
}

TEST_F(Loop_containment_test, EachLoopFlaggedWithTheLoopAroundIt) {
  struct Row {
    const char* name;
    std::vector<Loop> loops;
    // For each loop, the index in the list of the loop around it, or -1 for none. The square from
    // (-3, -3) to (3, 3) has corners 4.24 from the centre of the circle of radius 10, listed
    // second, so it expects 1.
    std::vector<int> expected;
  };
  const Row rows[] = {
      {"two disjoint circles", {{Loop::circle, 0, 0, 5}, {Loop::circle, 20, 0, 5}}, {-1, -1}},
      {"a circle in a square", {{Loop::square, 0, 0, 40}, {Loop::circle, 20, 20, 5}}, {-1, 0}},
      {"a square in a circle, listed first", {{Loop::square, -3, -3, 6}, {Loop::circle, 0, 0, 10}}, {1, -1}},
      {"a circle beside a square", {{Loop::square, 0, 0, 10}, {Loop::circle, 30, 5, 4}}, {-1, -1}},
      {"two holes in a triangle",
       {{Loop::triangle, 0, 0, 100}, {Loop::circle, 20, 20, 5}, {Loop::square, 10, 50, 8}},
       {-1, 0, 0}},
  };
  // In the xy plane and in a slanted plane.
  const double s = std::sqrt(0.5);
  // Each frame is orthonormal and right-handed: in the second, (s, 0, s) x (0, 1, 0) = (-s, 0, s).
  // Lengths and containment carry over, so both frames share the expected flags.
  const std::array<double, 9> frames[2] = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {s, 0, s, 0, 1, 0, -s, 0, s}};
  for (const auto& frame : frames)
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      Test_block b;
      // The ids of all loops lie end to end, and sizes tells where each loop stops, so both must
      // be filled in the same loop order.
      std::vector<int> sizes, ids;
      for (const Loop& l : r.loops) {
        const std::vector<int> curves = add_loop(b, l, frame);
        sizes.push_back(static_cast<int>(curves.size()));
        ids.insert(ids.end(), curves.begin(), curves.end());
      }
      PLANE* plane = create_plane(-1);
      ASSERT_NE(plane, nullptr);
      for (int k = 0; k < 3; ++k) {
        plane->uvec[k] = frame[k];
        plane->vvec[k] = frame[3 + k];
      }
      // 7 is neither -1 nor an index in these lists of at most three loops, so a flag left
      // unwritten fails the comparison.
      std::vector<int> flags(r.loops.size(), 7);
      EXPECT_EQ(find_loop_containment(static_cast<int>(r.loops.size()), flags.data(), sizes.data(), ids.data(), plane,
                                      b.block(), 0),
                0);
      EXPECT_EQ(flags, r.expected);
      free_plane(&plane);
    }
}

TEST_F(Loop_containment_test, TraceWritesTheSteps) {
  // The progress text and the debug switch are set up before the call, since the checks below read
  // what it wrote.
  open_progress();
  progress_switches.debug = 1;
  Test_block b;
  std::vector<int> ids = pf::add_polygon(b, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  ids.push_back(pf::add_arc(b, {5, 5, 0}, 2, 0, 2 * M_PI));
  const int sizes[2] = {4, 1};
  PLANE* plane = create_plane(-1);
  int flags[2] = {0, 0};
  find_loop_containment(2, flags, sizes, ids.data(), plane, b.block(), 1);
  free_plane(&plane);
  EXPECT_EQ(flags[1], 0);
  const std::string text = progress_text();
  EXPECT_NE(text.find("u1\tu2\tv1\tv2\tangA\tangB\tsumAng\n"), std::string::npos) << text;
  EXPECT_NE(text.find("angA: "), std::string::npos) << text;
  EXPECT_NE(text.find("ncdata_pts[0] = 4.000000\n"), std::string::npos) << text;
}

}  // namespace
