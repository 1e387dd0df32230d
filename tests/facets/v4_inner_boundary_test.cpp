// The inner boundary of a general face: boundary points moved off pole
// lines and untangled, inner loops at the offset distance with mitred
// corners, rays shortened at the boundary, inner loops untangled or given
// up, loops kept apart, the snapping steps they leave, and the inner points
// snapped onto grid lines, nodes and diagonals with their crossing records.
#include "geometry/facets/v4_inner_boundary.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/analytic_solids.h"
#include "gco/records/psurface_plane.h"
#include "geometry/facets/boundary_polyline.h"
#include "geometry/facets/facet_records.h"
#include "geometry/facets/grid_crossings.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

class V4InnerBoundaryTest : public Gcv_test {};

// A face record carrying only a grid.
struct grid_face {
  std::vector<double> U, V;
  face_fsurf face{};
  grid_face(std::vector<double> u, std::vector<double> v) : U(std::move(u)), V(std::move(v)) {
    face.nuvals = static_cast<int>(U.size());
    face.nvvals = static_cast<int>(V.size());
    face.uvals = U.data();
    face.vvals = V.data();
  }
};

// The markers of loops of the given sizes.
std::vector<int> loop_markers(const std::vector<int>& sizes) {
  std::vector<int> m;
  for (std::size_t l = 0; l < sizes.size(); ++l)
    for (int k = 0; k < sizes[l]; ++k) m.push_back(k == 0 && l > 0 ? -1 : 1);
  return m;
}

// Flat (u, v) list of points.
std::vector<double> flat(const std::vector<std::array<double, 2>>& points) {
  std::vector<double> uv;
  for (const auto& p : points) {
    uv.push_back(p[0]);
    uv.push_back(p[1]);
  }
  return uv;
}

// An inner boundary of the given offsets, nothing shrunk.
inner_boundary with_offsets(const std::vector<double>& uv, const std::vector<double>& offsets) {
  inner_boundary in;
  in.offset = offsets;
  in.shrink.assign(uv.size() / 2, 1);
  in.uv.resize(uv.size());
  for (std::size_t k = 0; k < uv.size(); ++k) in.uv[k] = uv[k] + offsets[k];
  return in;
}

// Distance of p from the line through a and b.
double line_distance(const double* p, const double* a, const double* b) {
  const double d[2] = {b[0] - a[0], b[1] - a[1]};
  return std::fabs(d[0] * (p[1] - a[1]) - d[1] * (p[0] - a[0])) / std::hypot(d[0], d[1]);
}

// True when segments p0-p1 and q0-q1 cross at a point inside both.
bool segments_cross(const double* p0, const double* p1, const double* q0, const double* q1) {
  auto orient = [](const double* a, const double* b, const double* c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  };
  return orient(p0, p1, q0) * orient(p0, p1, q1) < 0 && orient(q0, q1, p0) * orient(q0, q1, p1) < 0;
}

// A boundary point on the pole line of each code moves half-way from the
// line towards its nearer neighbour, its other parameter to the
// neighbours' mean; points off the line, or on a line the code does not
// name, stay.
TEST(V4InnerBoundaryPoles, PointsOnPoleLinesMoveHalfWayToTheirNearerNeighbour) {
  grid_face g({0, 0.5, 1}, {0, 0.5, 1});
  struct pole_case {
    const char* name;
    int code;
    std::vector<std::array<double, 2>> loop;
    int point;
    double u, v;
  } cases[] = {
      {"first u row", 1, {{0, 0.5}, {0.2, 0.2}, {0.8, 0.4}, {0.4, 0.8}}, 0, 0.1, 0.5},
      {"first u row, both rows named", 3, {{0, 0.5}, {0.2, 0.2}, {0.8, 0.4}, {0.4, 0.8}}, 0, 0.1, 0.5},
      {"last u row", 2, {{0.2, 0.5}, {0.6, 0.1}, {1, 0.4}, {0.7, 0.9}}, 2, 0.85, 0.5},
      {"first v column", 4, {{0.5, 0}, {0.8, 0.3}, {0.5, 0.9}, {0.2, 0.4}}, 0, 0.5, 0.15},
      {"last v column", 5, {{0.5, 0.2}, {0.9, 0.6}, {0.5, 1}, {0.1, 0.7}}, 2, 0.5, 0.85},
      {"within 1e-4", 1, {{0.00009, 0.5}, {0.2, 0.2}, {0.8, 0.4}, {0.4, 0.8}}, 0, 0.1, 0.5},
      {"beyond 1e-4", 1, {{0.0002, 0.5}, {0.2, 0.2}, {0.8, 0.4}, {0.4, 0.8}}, 0, 0.0002, 0.5},
      {"a line the code does not name", 2, {{0, 0.5}, {0.2, 0.2}, {0.8, 0.4}, {0.4, 0.8}}, 0, 0, 0.5},
      {"no pole", 0, {{0, 0.5}, {0.2, 0.2}, {0.8, 0.4}, {0.4, 0.8}}, 0, 0, 0.5},
  };
  for (const pole_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> uv = flat(c.loop);
    const std::vector<double> before = uv;
    const std::vector<int> markers = loop_markers({4});
    move_boundary_off_poles(&g.face, c.code, uv.data(), 4, markers.data());
    EXPECT_NEAR(uv[2 * c.point], c.u, 1e-12);
    EXPECT_NEAR(uv[2 * c.point + 1], c.v, 1e-12);
    for (int k = 0; k < 4; ++k)
      if (k != c.point) {
        EXPECT_EQ(uv[2 * k], before[2 * k]) << k;
        EXPECT_EQ(uv[2 * k + 1], before[2 * k + 1]) << k;
      }
  }
}

// A point moved off the pole line u = 0 of a loop with a spike reaching
// towards the line at `tip`: kept where the move put it when the loop stays
// clear, else back at 95 or 99 per cent of the way to its old place, else
// at the neighbours' mean v (the neighbours lie at v 0.9 and 0.1) plus or
// minus tenths of their spread, or left at the last trial when nothing
// clears the loop.
TEST(V4InnerBoundaryPoles, MovedPointsThatTangleTheLoopAreTriedBack) {
  grid_face g({0, 0.5, 1}, {0, 0.5, 1});
  struct tangle_case {
    const char* name;
    double tip, before_v;
    int result;
    double u, v;
  } cases[] = {
      {"clear after the move", 0.3, 0.5, 0, 0.2, 0.5},
      {"95 per cent back", 0.2, 0.5, 0, 0.02, 0.5},
      {"the neighbours' mean", 0.15, 0.8, 0, 0.004, 0.5},
      {"a tenth of the spread off the mean", 0.07, 0.8, 0, 0.004, 0.42},
      {"nothing clears it", 0.001, 0.8, -1, 0.004, 0.82},
  };
  for (const tangle_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> start = flat({{0, c.before_v}, {0.4, 0.1}, {1, 0.1}, {1, 0.39}, {c.tip, 0.4},
                                            {1, 0.41}, {1, 0.9}, {0.4, 0.9}});
    std::vector<double> uv = start;
    const std::vector<int> markers = loop_markers({8});
    move_boundary_off_poles(&g.face, 1, uv.data(), 8, markers.data());
    EXPECT_NEAR(uv[0], c.u, 1e-12);
    EXPECT_NEAR(uv[1], c.v, 1e-12);
    // The trial on its own from the half-way move.
    uv = start;
    uv[0] = 0.2;
    uv[1] = 0.5;
    const double before[2] = {0, c.before_v};
    EXPECT_EQ(untangle_moved_boundary_point(uv.data(), 0, 8, 0, 0, 0.0, before), c.result);
    EXPECT_NEAR(uv[0], c.u, 1e-12);
    EXPECT_NEAR(uv[1], c.v, 1e-12);
  }
}

// Square loops, stretched parameters, a right-angled and a 60 degree
// corner: every inner point lies the offset distance from both boundary
// sides at its point, measured in the plane (u su, v sv), so that corners
// are mitred (the 60 degree corner twice the distance from its point).
TEST(V4InnerBoundaryOffsets, InnerLoopsLieTheOffsetDistanceInside) {
  const double h = std::sqrt(3.0) / 2;
  struct loop_case {
    const char* name;
    std::vector<std::array<double, 2>> loop;
    double su, sv;
    double corner;  // distance of the first inner point from its boundary point
  } cases[] = {
      {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1, 0.1 * std::sqrt(2.0)},
      {"square in stretched u", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, 1, 0.1 * std::sqrt(2.0)},
      {"triangle", {{0, 0}, {1, 0}, {0.5, h}}, 1, 1, 0.2},
  };
  for (const loop_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> uv = flat(c.loop);
    const int n = static_cast<int>(c.loop.size());
    std::vector<int> keys;
    std::vector<double> speeds;
    for (int k = 0; k < n; ++k) {
      keys.push_back(k);
      speeds.push_back(c.su);
      speeds.push_back(c.sv);
    }
    const double limits[4] = {c.su, c.sv, c.su, c.sv};
    double du = 0.01 / c.su, dv = 0.01 / c.sv;  // the distance m = 0.1
    inner_boundary in;
    const std::vector<int> markers = loop_markers({n});
    ASSERT_EQ(offset_boundary_loops(uv.data(), n, markers.data(), keys.data(), n, speeds.data(), limits, &du,
                                    &dv, in),
              0);
    EXPECT_NEAR(du, 0.01 / c.su, 1e-15) << "no step changes";
    EXPECT_NEAR(dv, 0.01 / c.sv, 1e-15);
    auto scaled = [&c](const double* p) { return std::array<double, 2>{p[0] * c.su, p[1] * c.sv}; };
    for (int k = 0; k < n; ++k) {
      const auto p = scaled(&in.uv[2 * k]);
      const auto a = scaled(&uv[2 * ((k + n - 1) % n)]);
      const auto b = scaled(&uv[2 * k]);
      const auto e = scaled(&uv[2 * ((k + 1) % n)]);
      EXPECT_NEAR(line_distance(p.data(), a.data(), b.data()), 0.1, 1e-12) << k;
      EXPECT_NEAR(line_distance(p.data(), b.data(), e.data()), 0.1, 1e-12) << k;
      EXPECT_EQ(in.shrink[k], 1) << k;
      EXPECT_NEAR(in.uv[2 * k], uv[2 * k] + in.offset[2 * k], 1e-15);
    }
    const auto p0 = scaled(&in.uv[0]);
    EXPECT_NEAR(std::hypot(p0[0], p0[1]), c.corner, 1e-12);
    // Inside: to the left of the first side.
    EXPECT_GT(in.uv[1], 0);
  }
}

// The speeds between key points are interpolated by position: on the right
// side of a square whose keys are its corners (u speeds 1, 3, 1, 1) the mid
// point takes u speed 2, the left side's mid point (between the last key and
// the first) 1.  The largest u speed, 3, lowers the steps: du to m / 12 and
// dv by the same ratio.
TEST(V4InnerBoundaryOffsets, SpeedsBetweenKeyPointsAndTheStepsTheyAllow) {
  const std::vector<double> uv =
      flat({{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}});
  const std::vector<int> keys = {0, 2, 4, 6};
  const std::vector<double> speeds = {1, 1, 3, 1, 1, 1, 1, 1};
  const double limits[4] = {1, 1, 3, 1};
  double du = 0.01, dv = 0.01;  // m = 0.1
  inner_boundary in;
  const std::vector<int> markers = loop_markers({8});
  ASSERT_EQ(offset_boundary_loops(uv.data(), 8, markers.data(), keys.data(), 4, speeds.data(), limits, &du, &dv,
                                  in),
            0);
  EXPECT_NEAR(in.uv[2 * 3], 1 - 0.1 / 2, 1e-12);
  EXPECT_NEAR(in.uv[2 * 3 + 1], 0.5, 1e-12);
  EXPECT_NEAR(in.uv[2 * 7], 0.1, 1e-12);
  EXPECT_NEAR(du, 0.1 / 12, 1e-15);
  EXPECT_NEAR(dv, 0.01 * (0.1 / 12) / 0.01, 1e-15);
}

// An offset ray that meets the boundary of its own loop within 2.5 offset
// lengths shortens its point and both ends of the segment it meets to a
// third of the distance: a strip 2 long, whose corner rays run diagonally
// and meet the far side at 1 and at 2.4 offsets; at 2.6 nothing changes.
TEST(V4InnerBoundaryOffsets, RaysMeetingTheirOwnBoundaryAreShortened) {
  struct ray_case {
    const char* name;
    double height, factor;
  } cases[] = {
      {"far side at one offset", 0.1, 1.0 / 3},
      {"far side at 2.4 offsets", 0.24, 2.4 / 3},
      {"far side at 2.6 offsets", 0.26, 1},
  };
  for (const ray_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> uv = flat({{0, 0}, {2, 0}, {2, c.height}, {0, c.height}});
    inner_boundary in = with_offsets(uv, {0.1, 0.1, -0.1, 0.1, -0.1, -0.1, 0.1, -0.1});
    shorten_offset_rays_at_boundary(uv.data(), 0, 4, in);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(in.shrink[k], c.factor, 1e-12) << k;
      EXPECT_NEAR(in.uv[2 * k], uv[2 * k] + c.factor * in.offset[2 * k], 1e-12) << k;
      EXPECT_NEAR(in.uv[2 * k + 1], uv[2 * k + 1] + c.factor * in.offset[2 * k + 1], 1e-12) << k;
    }
  }
}

// Two neighbouring offsets that cross are both cut to 0.75 of the way to
// the crossing; offsets that do not reach each other stay.
TEST(V4InnerBoundaryOffsets, CrossingNeighbourOffsetsAreCut) {
  const std::vector<double> uv = flat({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // The offsets of points 0 and 1 cross at (0.5, 0.5), half-way along both.
  inner_boundary in = with_offsets(uv, {1, 1, -1, 1, -0.1, -0.1, 0.1, -0.1});
  shorten_crossing_offsets(uv.data(), 0, 4, in);
  EXPECT_NEAR(in.shrink[0], 0.375, 1e-12);
  EXPECT_NEAR(in.shrink[1], 0.375, 1e-12);
  EXPECT_EQ(in.shrink[2], 1);
  EXPECT_EQ(in.shrink[3], 1);
  EXPECT_NEAR(in.uv[0], 0.375, 1e-12);
  EXPECT_NEAR(in.uv[3], 0.375, 1e-12);
}

// A 12-point square whose inner loop is tangled by one long offset: a
// crossing far from both ends of the list pulls every point back, one near
// the ends the points from the start to just past the first segment and
// from the second to the end, a local one the points from the first segment
// to just past the second (here twice).  The factors say which points.
TEST(V4InnerBoundaryOffsets, TangledInnerLoopsArePulledBackAroundTheCrossing) {
  std::vector<std::array<double, 2>> square;
  for (int i = 0; i < 3; ++i) square.push_back({i / 3.0, 0});
  for (int i = 0; i < 3; ++i) square.push_back({1, i / 3.0});
  for (int i = 0; i < 3; ++i) square.push_back({1 - i / 3.0, 1});
  for (int i = 0; i < 3; ++i) square.push_back({0, 1 - i / 3.0});
  const std::vector<double> uv = flat(square);
  const std::vector<double> inward = {0.05,  0.05, 0,     0.05, 0,     0.05, -0.05, 0.05,
                                      -0.05, 0,    -0.05, 0,    -0.05, -0.05, 0,    -0.05,
                                      0,     -0.05, 0.05, -0.05, 0.05, 0,     0.05, 0};
  const double q = 0.25, s = 0.0625;
  struct tangle_case {
    const char* name;
    int point;
    std::vector<double> factors;
  } cases[] = {
      {"far from the ends", 2, {q, q, q, q, q, q, q, q, q, q, q, q}},
      {"near the ends", 1, {q, q, 1, 1, 1, 1, 1, 1, q, q, q, q}},
      {"local", 3, {1, 1, s, s, s, s, q, q, 1, 1, 1, 1}},
  };
  for (const tangle_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> offsets = inward;
    offsets[2 * c.point] = 0;
    offsets[2 * c.point + 1] = 1.5;
    inner_boundary in = with_offsets(uv, offsets);
    EXPECT_EQ(untangle_offset_loop(uv.data(), 0, 12, in), 0);
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(in.shrink[k], c.factors[k], 1e-15) << k;
    int first = 0, second = 0;
    EXPECT_EQ(find_nearest_edge_ends(in.uv.data(), 12, &first, &second), 0) << "no crossing left";
  }
}

// A boundary loop that crosses itself fails before any inner point is
// repaired; an inner loop that cannot be cleared in 25 passes (a crossed
// boundary handed to the untangling on its own) fails with its message.
TEST_F(V4InnerBoundaryTest, CrossedLoopsFailWithTheirMessages) {
  open_progress();
  const std::vector<double> bow = flat({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
  inner_boundary in = with_offsets(bow, {0.01, 0, 0.01, 0, 0.01, 0, 0.01, 0});
  std::size_t before = progress_text().size();
  EXPECT_EQ(fix_offset_loop(bow.data(), 0, 4, in), -1);
  EXPECT_EQ(progress_text().substr(before), "  Error = outer boundary self intersection\n");
  EXPECT_EQ(in.shrink[0], 1) << "nothing repaired";

  before = progress_text().size();
  EXPECT_EQ(untangle_offset_loop(bow.data(), 0, 4, in), -1);
  EXPECT_EQ(progress_text().substr(before), "  Failure to create inner boundary which does not self-intersect\n");
  EXPECT_NEAR(in.shrink[0], std::pow(0.25, 25), 1e-30) << "25 passes";

  // Through the whole inner boundary: the crossed boundary fails it.
  const std::vector<int> keys = {0, 1, 2, 3};
  const std::vector<double> speeds(8, 1);
  const double limits[4] = {1, 1, 1, 1};
  double du = 0.01, dv = 0.01;
  const std::vector<int> markers = loop_markers({4});
  before = progress_text().size();
  EXPECT_EQ(offset_boundary_loops(bow.data(), 4, markers.data(), keys.data(), 4, speeds.data(), limits, &du, &dv,
                                  in),
            -1);
  EXPECT_EQ(progress_text().substr(before), "  Error = outer boundary self intersection\n");
}

// A hole 0.05 from the outer loop, closer than the offset distance 0.1:
// the offsets that cross the other loop are pulled back and those that
// near it shortened, until no boundary segment of one loop crosses an
// inner segment of the other; the smallest factor left (1/8, at the hole's
// points beside the outer loop) halves and quarters the steps.
TEST(V4InnerBoundaryOffsets, AHoleNearTheOuterLoopPullsBothBack) {
  const std::vector<double> uv = flat({{0, 0}, {1, 0}, {1, 1}, {0, 1},                   // outer
                                       {0.05, 0.4}, {0.05, 0.6}, {0.25, 0.6}, {0.25, 0.4}});  // hole
  const std::vector<int> markers = loop_markers({4, 4});
  const std::vector<int> keys = {0, 1, 2, 3, -4, 5, 6, 7};
  const std::vector<double> speeds(16, 1);
  const double limits[4] = {1, 1, 1, 1};
  double du = 0.01, dv = 0.01;
  inner_boundary in;
  ASSERT_EQ(offset_boundary_loops(uv.data(), 8, markers.data(), keys.data(), 8, speeds.data(), limits, &du, &dv,
                                  in),
            0);
  const double expected[8] = {0.25, 1, 1, 0.25, 0.125, 0.125, 0.25, 0.25};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(in.shrink[k], expected[k], 1e-12) << k;
  EXPECT_NEAR(du, 0.01 * 2 * 0.125, 1e-15);
  EXPECT_NEAR(dv, 0.01 * 2 * 0.125, 1e-15);
  const int loops[3] = {0, 4, 8};
  for (int a = 0; a < 2; ++a)
    for (int j = loops[a]; j < loops[a + 1]; ++j) {
      const int j1 = j + 1 < loops[a + 1] ? j + 1 : loops[a];
      const int b = 1 - a;
      for (int k = loops[b]; k < loops[b + 1]; ++k) {
        const int k1 = k + 1 < loops[b + 1] ? k + 1 : loops[b];
        EXPECT_FALSE(segments_cross(&uv[2 * j], &uv[2 * j1], &in.uv[2 * k], &in.uv[2 * k1])) << j << " " << k;
      }
    }
  // The hole's inner points lie outside it, the outer loop's inside the face.
  for (int k = 4; k < 8; ++k) EXPECT_TRUE(in.uv[2 * k] < 0.05 || in.uv[2 * k] > 0.25) << k;
  for (int k = 0; k < 4; ++k) EXPECT_GT(in.uv[2 * k], 0) << k;
}

// Consecutive inner points closer than both steps: the larger difference
// sets its own step to 0.4 times it; coincident points set dv to 0; points
// apart in either parameter change nothing.
TEST(V4InnerBoundaryOffsets, CloseConsecutiveInnerPointsLowerTheSteps) {
  struct step_case {
    const char* name;
    std::vector<double> uv;
    double du, dv;
  } cases[] = {
      {"u difference larger", {0, 0, 0.004, 0.001}, 0.0016, 0.01},
      {"v difference larger", {0, 0, 0.001, -0.005}, 0.01, 0.002},
      {"coincident", {0.3, 0.3, 0.3, 0.3}, 0.01, 0},
      {"apart in u", {0, 0, 0.02, 0.001}, 0.01, 0.01},
      {"apart in v", {0, 0, 0.001, 0.01}, 0.01, 0.01},
      {"only neighbours in the list", {0, 0, 0.5, 0.5, 0.001, 0.0005}, 0.01, 0.01},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.name);
    double du = 0.01, dv = 0.01;
    limit_steps_at_close_points(c.uv.data(), static_cast<int>(c.uv.size() / 2), &du, &dv);
    EXPECT_NEAR(du, c.du, 1e-15);
    EXPECT_NEAR(dv, c.dv, 1e-15);
  }
}

// The whole inner boundary on a plane of unit speeds: the square's inner
// loop 10 steps inside; a surface shrunk to a point fails with the u to v
// ratio message.
TEST_F(V4InnerBoundaryTest, InnerBoundaryOfAFaceOnItsSurface) {
  open_progress();
  Test_block block(8);
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
  const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, o, x, zero));
  const int point = block.add(GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, 0.0, o, x, z));
  const std::vector<double> uv = flat({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const std::vector<int> markers = loop_markers({4});
  const std::vector<int> keys = {0, 2};
  double du = 0.01, dv = 0.01;
  inner_boundary in;
  ASSERT_EQ(offset_face_boundary(block.block(), plane, uv.data(), 4, markers.data(), keys.data(), 2, &du, &dv, in),
            0);
  const double inner[8] = {0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1, 0.9};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(in.uv[k], inner[k], 1e-9) << k;
  EXPECT_NEAR(du, 0.01, 1e-12);
  const std::size_t before = progress_text().size();
  EXPECT_EQ(offset_face_boundary(block.block(), point, uv.data(), 4, markers.data(), keys.data(), 2, &du, &dv, in),
            -1);
  EXPECT_NE(progress_text().substr(before).find("Failure to calculate u to v ratio for surface " +
                                                std::to_string(point) + " at 0.000000, 0.000000"),
            std::string::npos);
}

// Snapping onto a 3 x 3 grid of unit cells with steps 0.05: a u line, a v
// line, a node, a cell diagonal (curved cells only) and a point near none,
// each record with its line number, fraction and the differences to its
// loop neighbours.
TEST(V4InnerBoundarySnapping, PointsSnapOntoLinesNodesAndDiagonals) {
  grid_face g({0, 1, 2}, {0, 1, 2});
  const std::vector<double> start = flat({{1.02, 0.3}, {1.5, 0.3}, {1.5, 1.53}, {0.98, 1.03}, {0.4, 0.97}});
  const std::vector<int> markers = loop_markers({5});
  struct snap_case {
    const char* name;
    int planar;
    std::vector<int> points, numbers;
    std::vector<double> fractions, snapped;
  } cases[] = {
      {"curved cells",
       0,
       {0, 2, 3, 4},
       {(1 * 3 + 0) * 3, (1 * 3 + 1) * 3 + 2, -(1 * 3 + 1) * 3, (0 * 3 + 1) * 3 + 1},
       {0.3, 0.5, 0, 0.4},
       {1, 0.3, 1.5, 0.3, 1.5, 1.5, 1, 1, 0.4, 1}},
      {"plane cells",
       1,
       {0, 3, 4},
       {(1 * 3 + 0) * 3, -(1 * 3 + 1) * 3, (0 * 3 + 1) * 3 + 1},
       {0.3, 0, 0.4},
       {1, 0.3, 1.5, 0.3, 1.5, 1.53, 1, 1, 0.4, 1}},
  };
  for (const snap_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> uv = start;
    grid_crossings out;
    out.records.resize(3);
    ASSERT_EQ(snap_boundary_to_grid(&g.face, uv.data(), 5, markers.data(), 0.05, 0.05, c.planar, out), 0);
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(uv[k], c.snapped[k], 1e-12) << k;
    ASSERT_EQ(out.nsnapped, static_cast<int>(c.points.size()));
    ASSERT_EQ(out.records.size(), c.points.size());
    for (std::size_t r = 0; r < c.points.size(); ++r) {
      const grid_crossing& x = out.records[r];
      const int k = c.points[r];
      EXPECT_EQ(x.point, k);
      EXPECT_EQ(out.snapped_record[k], static_cast<int>(r));
      EXPECT_EQ(x.number, c.numbers[r]) << k;
      EXPECT_NEAR(x.line_t, c.fractions[r], 1e-12) << k;
      EXPECT_EQ(x.catid, -1);
      EXPECT_EQ(x.u, uv[2 * k]);
      EXPECT_EQ(x.v, uv[2 * k + 1]);
      const int next = (k + 1) % 5, prev = (k + 4) % 5;
      EXPECT_NEAR(x.next[0], uv[2 * next] - uv[2 * k], 1e-12);
      EXPECT_NEAR(x.next[1], uv[2 * next + 1] - uv[2 * k + 1], 1e-12);
      EXPECT_NEAR(x.prev[0], uv[2 * k] - uv[2 * prev], 1e-12);
      EXPECT_NEAR(x.prev[1], uv[2 * k + 1] - uv[2 * prev + 1], 1e-12);
    }
    EXPECT_EQ(out.snapped_record[1], -1);
  }
}

// Of two grid values within the step the last one scanned wins; a point
// beyond the step stays; differences run within each loop.
TEST(V4InnerBoundarySnapping, TheLastValueWithinTheStepWinsAndLoopsCloseOnThemselves) {
  grid_face g({0, 1, 1.04, 2}, {0, 1, 2});
  std::vector<double> uv = flat({{1.02, 0.5}, {1.5, 0.5}, {1.5, 0.7}, {0.5, 1.2}, {0.7, 1.02}, {0.5, 1.8}});
  const std::vector<int> markers = loop_markers({3, 3});
  grid_crossings out;
  ASSERT_EQ(snap_boundary_to_grid(&g.face, uv.data(), 6, markers.data(), 0.05, 0.05, 1, out), 0);
  EXPECT_EQ(uv[0], 1.04);
  EXPECT_EQ(uv[2], 1.5);
  ASSERT_EQ(out.nsnapped, 2);
  EXPECT_EQ(out.records[0].number, (2 * 3 + 0) * 3);
  EXPECT_NEAR(out.records[0].line_t, 0.5, 1e-12);
  const grid_crossing& r = out.records[1];
  EXPECT_EQ(r.point, 4);
  EXPECT_EQ(r.number, (0 * 3 + 1) * 3 + 1);
  EXPECT_NEAR(r.line_t, 0.7, 1e-12);
  EXPECT_NEAR(r.next[1], 1.8 - 1, 1e-12) << "to the next point of the second loop";
  EXPECT_NEAR(r.prev[0], 0.7 - 0.5, 1e-12);
  EXPECT_NEAR(r.prev[1], 1 - 1.2, 1e-12);
}

// The grid intersection of a general face starts with this snapping at
// steps lowered below the spacing of close points, and its crossings follow
// the snapped records.
TEST(V4InnerBoundarySnapping, GridIntersectionOfAGeneralFaceStartsWithTheSnapping) {
  grid_face g({0, 1, 2}, {0, 1, 2});
  // Points 2 and 3 lie 0.06 apart in u, within twice the step 0.05.
  const std::vector<double> start = flat({{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.53}, {1.44, 1.53}, {0.5, 1.5}});
  const std::vector<int> markers = loop_markers({5});
  for (const boundary_snapping mode : {boundary_snapping::general_curved, boundary_snapping::general_plane}) {
    SCOPED_TRACE(mode == boundary_snapping::general_plane ? "plane" : "curved");
    std::vector<double> uv = start, alone = start;
    double tu = 0.05, tv = 0.05;
    grid_crossings out, own;
    ASSERT_EQ(intersect_boundary_with_grid(&g.face, uv.data(), 5, markers, &tu, &tv, out, mode), 0);
    EXPECT_NEAR(tu, 0.4 * 0.06, 1e-12);
    EXPECT_NEAR(tv, 0.05, 1e-15);
    ASSERT_EQ(snap_boundary_to_grid(&g.face, alone.data(), 5, markers.data(), 0.4 * 0.06, 0.05,
                                    mode == boundary_snapping::general_plane, own),
              0);
    EXPECT_EQ(uv, alone);
    ASSERT_EQ(out.nsnapped, own.nsnapped);
    for (int r = 0; r < own.nsnapped; ++r) EXPECT_EQ(out.records[r].number, own.records[r].number) << r;
    EXPECT_EQ(out.snapped_record, own.snapped_record);
    EXPECT_GT(static_cast<int>(out.records.size()), out.nsnapped) << "the crossings follow";
    // Point 2 lies on the diagonal of cell (1, 1) only over curved cells.
    EXPECT_EQ(own.snapped_record[2] >= 0, mode == boundary_snapping::general_curved);
  }
}

}  // namespace
