// Profile contours of swept features: curves put end to end, split into
// loops, framed in their plane, moved along the sweep, the loop around a
// region point, and NX profile curves read into the block or found in it.
#include "nx/read/features/profile_contours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/eval/curve_eval.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/primitive_fixtures.h"
#include "tests/support/scoped_env.h"

namespace {

namespace pf = primitive_fixtures;

// The fixture works on hand-built curves in a Test_block, so its tests open no NX part. Debug
// output is switched on both through progress_switches and through VXL_DEBUG, because many
// expectations search the progress text for debug lines that would otherwise be absent.
class Profile_contours_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
    progress_switches.debug = 1;
    env.set("VXL_DEBUG", "1");
  }
  std::size_t occurrences(const std::string& what) const {
    const std::string text = progress_text();
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  Scoped_env env;
};

// The four sides of the rectangle (0, 0) to (10, 5), anticlockwise.
std::vector<int> rectangle(Test_block& b, double x = 0, double y = 0, double w = 10, double h = 5) {
  // Corner order fixes the side positions the tables use: with the default sizes, 0 is the bottom
  // from (0, 0) to (10, 0), 1 the right side, 2 the top and 3 the left side back to (0, 0).
  return pf::add_polygon(b, {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}});
}

// Returns six values: the curve's start point in 0 to 2 and its end point in 3 to 5, the layout
// that curve_end_gap also takes.
std::vector<double> ends_of(Test_block& b, int id) {
  std::vector<double> e(6);
  eval_gco_curve_ends(b.block(), id, e.data());
  return e;
}

// ---- end-to-end order ----------------------------------------------------

TEST_F(Profile_contours_test, OrderPutsCurvesEndToEnd) {
  // Sides are named by position, not by block id, since ids exist only once a row has built its
  // own block. Positions 0 to 3 are the rectangle's sides.
  struct Row {
    const char* name;
    std::vector<int> order;     // positions of the rectangle's sides (4, 5 the far lines)
    std::vector<int> expected;  // the order after
    int result;
    std::vector<std::string> lines;      // debug lines written
    std::vector<std::string> not_lines;  // and not written
  };
  // The pass limit follows from the count: four curves allow 4 - 2 = 2 passes, so "cycle loop 3"
  // must be missing, and two curves allow none. Note the results: the rotated order gives -1,
  // while running out of passes gives 0 and the order of entry, so 0 alone does not tell a caller
  // that the curves join.
  const Row rows[] = {
      {"1, 3, 2, 4 by one swap", {0, 2, 1, 3}, {0, 1, 2, 3}, 0, {"<INFO> - Boundary curves 1 and 2 re-ordered\n"},
       {"cycle loop"}},
      {"already in order", {0, 1, 2, 3}, {0, 1, 2, 3}, 0, {}, {"re-ordered", "cycle loop"}},
      {"a first curve without neighbour rotated",
       {4, 0, 1, 2},
       {0, 1, 2, 4},
       -1,
       {"<INFO> - Boundary curves checking cycle loop 1\n", "<INFO> - Boundary curves checking not completed\n"},
       {"cycle loop 2"}},
      {"at most n - 2 passes, then the order of entry",
       {4, 5, 0, 1},
       {4, 5, 0, 1},
       0,
       {"<INFO> - Boundary curves checking cycle loop 1\n", "<INFO> - Boundary curves checking cycle loop 2\n"},
       {"cycle loop 3"}},
      {"two curves left as they are", {2, 0}, {2, 0}, 0, {}, {"re-ordered", "cycle loop"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Test_block b;
    std::vector<int> sides = rectangle(b);
    // Positions 4 and 5: two lines whose ends meet neither the rectangle nor each other, so no
    // order can join them to a neighbour.
    sides.push_back(pf::add_line(b, {100, 100, 0}, {110, 100, 0}));
    sides.push_back(pf::add_line(b, {200, 300, 0}, {200, 310, 0}));
    std::vector<int> ids, expected;
    for (int k : r.order) ids.push_back(sides[static_cast<std::size_t>(k)]);
    for (int k : r.expected) expected.push_back(sides[static_cast<std::size_t>(k)]);
    // The progress text grows over all rows. Its length before the call marks where this row's
    // lines begin; without the cut, the "re-ordered" line of the first row would break the later
    // rows that forbid it.
    const std::size_t before = progress_text().size();
    EXPECT_EQ(order_contour_curves(b.block(), ids.data(), static_cast<int>(ids.size())), r.result);
    EXPECT_EQ(ids, expected);
    const std::string text = progress_text().substr(before);
    for (const std::string& l : r.lines) EXPECT_NE(text.find(l), std::string::npos) << l << text;
    for (const std::string& l : r.not_lines) EXPECT_EQ(text.find(l), std::string::npos) << l << text;
  }
}

TEST_F(Profile_contours_test, OrderOfNoCurvesFails) {
  Test_block b;
  // With a count of 0 the array may be null: the call reports the error and returns -1.
  EXPECT_EQ(order_contour_curves(b.block(), nullptr, 0), -1);
  EXPECT_NE(progress_text().find("<DIM_INFO> - Error - No curves in xhatch boundary\n"), std::string::npos);
}

// ---- domains -------------------------------------------------------------

TEST_F(Profile_contours_test, DomainsAreRunsOfMeetingCurves) {
  // sizes holds the number of curves in each run, in input order, so its entries add up to the
  // number of lines. open_error tells whether the message about a run that does not close is
  // expected.
  struct Row {
    const char* name;
    std::vector<std::vector<pf::P3>> lines;
    std::vector<int> sizes;
    bool open_error;
  };
  // The first two rows bracket a tolerance of about 0.01 applied to each coordinate, not to the
  // distance: a gap of 0.009 in x, y and z is about 0.0156 long and still matches, while 0.011 in
  // x alone does not. The second and last rows also differ in the message: a single open line
  // draws none, but a run of three ending at (1, 1) instead of (0, 0) does.
  const Row rows[] = {
      {"ends 0.009 apart in every coordinate match",
       {{{0, 0, 0}, {10, 0, 0}}, {{10.009, 0.009, 0.009}, {10, 10, 0}}, {{10, 10, 0}, {0, 0, 0}}},
       {3},
       false},
      {"ends 0.011 apart in one coordinate do not",
       {{{0, 0, 0}, {10, 0, 0}}, {{10.011, 0, 0}, {10, 10, 0}}, {{10, 10, 0}, {10.011, 0, 0}}},
       {1, 2},
       false},
      {"two loops",
       {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 10, 0}}, {{10, 10, 0}, {0, 0, 0}},
        {{20, 0, 0}, {30, 0, 0}}, {{30, 0, 0}, {30, 10, 0}}, {{30, 10, 0}, {20, 10, 0}}, {{20, 10, 0}, {20, 0, 0}}},
       {3, 4},
       false},
      {"a loop whose last curve misses its first",
       {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 10, 0}}, {{10, 10, 0}, {1, 1, 0}}, {{50, 0, 0}, {60, 0, 0}}},
       {3, 1},
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Test_block b;
    std::vector<int> ids;
    for (const auto& l : r.lines) ids.push_back(pf::add_line(b, l[0], l[1]));
    const std::size_t before = progress_text().size();
    // The callee allocates the array of sizes and the caller releases it with gco_free.
    int* sizes = nullptr;
    const int n = split_curve_domains(b.block(), ids.data(), static_cast<int>(ids.size()), &sizes);
    ASSERT_EQ(n, static_cast<int>(r.sizes.size()));
    EXPECT_EQ(std::vector<int>(sizes, sizes + n), r.sizes);
    gco_free(sizes);
    const std::string text = progress_text().substr(before);
    EXPECT_EQ(text.find("- Processing curve_domains\n") != std::string::npos, r.open_error) << text;
  }
}

// ---- the contour plane -----------------------------------------------------

TEST_F(Profile_contours_test, PlaneThroughPointsOfTheCurves) {
  // Each row builds its curves through a lambda without captures, which converts to the plain
  // function pointer. The expected normals lie along coordinate axes, because the test compares
  // absolute values component by component and could not tell mixed signs apart in a slanting
  // normal.
  struct Row {
    const char* name;
    int (*make)(Test_block&, std::vector<int>&);
    int result;                // 0 or a failure (non-zero)
    std::array<double, 3> normal;
  };
  const Row rows[] = {
      {"one arc",
       [](Test_block& b, std::vector<int>& ids) {
         // The arc lies at z = 3, so a frame with the right normal but its origin left at z = 0
         // would fail the origin check below.
         ids = {pf::add_arc(b, {0, 0, 3}, 5, 0, M_PI)};
         return 0;
       },
       0,
       {0, 0, 1}},
      {"a rectangle in the xz plane",
       [](Test_block& b, std::vector<int>& ids) {
         ids = pf::add_polygon(b, {{0, 0, 0}, {10, 0, 0}, {10, 0, 5}, {0, 0, 5}});
         return 0;
       },
       0,
       {0, 1, 0}},
      {"a straight line",
       [](Test_block& b, std::vector<int>& ids) {
         // All points of a straight line are collinear and leave the plane undetermined, so this
         // row must fail.
         ids = {pf::add_line(b, {0, 0, 0}, {10, 2, 0})};
         return 0;
       },
       -1,
       {0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Test_block b;
    std::vector<int> ids;
    r.make(b, ids);
    // The sevens are a marker: after a failure every element must still be 7, which shows that the
    // caller's frame is not written unless a plane was found.
    double frame[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    const int status = contour_plane_from_curves(b.block(), ids.data(), static_cast<int>(ids.size()), frame);
    if (r.result != 0) {
      EXPECT_NE(status, 0);
      for (double v : frame) EXPECT_EQ(v, 7);
      EXPECT_NE(progress_text().find("from create_3pt_plane\n"), std::string::npos);
      continue;
    }
    ASSERT_EQ(status, 0);
    const double* u = frame + 3;
    const double* v = frame + 6;
    // The frame holds origin, u and v, and no normal, so the normal is taken as u x v. Its length
    // is kept apart, as u and v are not assumed to be unit vectors.
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Parallel or zero axes would give length 0; stopping here keeps the divisions below valid.
    ASSERT_GT(len, 0);
    // The sign is dropped because either side of the plane is accepted: the xz rectangle may
    // answer (0, 1, 0) or (0, -1, 0).
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(n[k] / len), r.normal[static_cast<std::size_t>(k)], 1e-9);
    // The origin lies on the curves' plane.
    const std::vector<double> e = ends_of(b, ids[0]);
    // The offset from a curve's start to the frame's origin, projected on the normal. Dividing by
    // the normal's length turns it into the distance from the plane.
    const double off = (frame[0] - e[0]) * n[0] + (frame[1] - e[1]) * n[1] + (frame[2] - e[2]) * n[2];
    EXPECT_NEAR(off / len, 0, 1e-9);
  }
}

// ---- offsets along the sweep -----------------------------------------------

TEST_F(Profile_contours_test, FramesAndProfilePointsMovedAlongTheDirection) {
  struct Row {
    double distance;
    std::array<double, 3> direction;
  };
  const double frame[9] = {1, 2, 3, 1, 0, 0, 0, 0.6, 0.8};
  Test_block b;
  const int line = pf::add_line(b, {0, 0, 0}, {10, 4, 2});
  // A worked row: -2.5 along (0, 0.6, 0.8) moves the origin (1, 2, 3) to (1, 0.5, 1) and the
  // line's middle (5, 2, 1) to (5, 0.5, -1). Distance 0 must change nothing.
  for (const Row& r : {Row{5, {0, 0, 1}}, Row{-2.5, {0, 0.6, 0.8}}, Row{0, {1, 0, 0}}}) {
    SCOPED_TRACE(r.distance);
    double out[9];
    EXPECT_EQ(offset_contour_plane(frame, r.distance, r.direction.data(), out), 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(out[k], frame[k] + r.distance * r.direction[static_cast<std::size_t>(k)]);
      // The sweep is a pure translation: the axes are copied bit for bit, hence the exact
      // comparison.
      EXPECT_EQ(out[3 + k], frame[3 + k]);
      EXPECT_EQ(out[6 + k], frame[6 + k]);
    }
    double point[3], vector[3];
    // Two outputs: point is the middle of the curve moved along the direction, vector is the same
    // middle before the move.
    ASSERT_EQ(offset_profile_point(b.block(), line, r.direction.data(), r.distance, point, vector), 0);
    const double middle[3] = {5, 2, 1};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(point[k], middle[k] + r.distance * r.direction[static_cast<std::size_t>(k)], 1e-12);
      EXPECT_NEAR(vector[k], middle[k], 1e-12);
    }
  }
  // The ends differ by (3, 4, 0), so the gap is 5; it comes back both as the result and through
  // the pointer.
  const double ends[6] = {1, 1, 1, 4, 5, 1};
  double gap = 0;
  EXPECT_DOUBLE_EQ(curve_end_gap(ends, &gap), 5.0);
  EXPECT_DOUBLE_EQ(gap, 5.0);
}

// ---- the region point ------------------------------------------------------

struct Region_case {
  const char* name;
  std::array<double, 9> frame;  // contour frame: origin, u, v
  double px, py;                // the region point in the frame's (u, v)
  int polygon_sides;            // 0: the rectangle with a circle inside it
  // On success result is 0 and error is null. On failure used is 0, since no output curves are
  // made.
  int result;
  int used;           // output curves
  const char* error;  // the error line of a failure
};

// Profile curves in the frame's plane: a rectangle (0, 0) to (40, 30) and a
// circle of radius 5 about (10, 10), or a regular polygon of n sides of
// radius 20 about (0, 0).
std::vector<int> region_profile(Test_block& b, const Region_case& c) {
  // Maps plane coordinates to space as origin + u * U + v * V, so one profile serves every frame.
  // In the xz frame with origin (5, 1, 2) the point (9, 12) becomes (14, 1, 14).
  auto at = [&](double u, double v) {
    return pf::P3{c.frame[0] + u * c.frame[3] + v * c.frame[6], c.frame[1] + u * c.frame[4] + v * c.frame[7],
                  c.frame[2] + u * c.frame[5] + v * c.frame[8]};
  };
  if (c.polygon_sides > 0) {
    std::vector<pf::P3> corners;
    for (int k = 0; k < c.polygon_sides; ++k) {
      const double a = 2 * M_PI * k / c.polygon_sides;
      corners.push_back(at(20 * std::cos(a), 20 * std::sin(a)));
    }
    return pf::add_polygon(b, corners);
  }
  // The four sides come first and the circle last; the test relies on this when it takes
  // ids.back() as the circle.
  std::vector<int> ids = pf::add_polygon(b, {at(0, 0), at(40, 0), at(40, 30), at(0, 30)});
  const std::array<double, 3> u = {c.frame[3], c.frame[4], c.frame[5]}, v = {c.frame[6], c.frame[7], c.frame[8]};
  // The arc's own frame is u, v and u x v, which lays the circle in the profile's plane. For the
  // xz frame the third axis is (0, -1, 0).
  const std::array<double, 9> arc_frame = {u[0], u[1], u[2], v[0], v[1], v[2], u[1] * v[2] - u[2] * v[1],
                                           u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  ids.push_back(pf::add_arc(b, at(10, 10), 5, 0, 2 * M_PI, arc_frame));
  return ids;
}

TEST_F(Profile_contours_test, RegionPointSelectsTheLoopAroundIt) {
  const std::array<double, 9> xy = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::array<double, 9> xz = {5, 1, 2, 1, 0, 0, 0, 0, 1};
  // Distances from the circle's centre (10, 10) decide the two-loop cases: (10, 11) is 1 away and
  // (9, 12) about 2.2, both inside radius 5, while (30, 20) is about 22.4 away but still within
  // the rectangle.
  const Region_case cases[] = {
      {"inside a square", xy, 1, 2, 4, 0, 4, nullptr},
      {"inside a loop of 150 sides", xy, 1, 2, 150, 0, 150, nullptr},
      {"inside the inner of two loops", xy, 10, 11, 0, 0, 1, nullptr},
      {"inside the inner loop in the xz plane", xz, 9, 12, 0, 0, 1, nullptr},
      // Bounded by both loops: no single loop, the whole profile stays.
      {"between the loops", xy, 30, 20, 0, -1, 0, "ERROR : Failed to correctly process region point\n"},
      {"outside all: no start after 100 rays", xy, 1000, -5000, 0, -1, 0,
       "ERROR : Failed to find region point start curve\n"},
      {"outside all in the xz plane", xz, 1000, -5000, 0, -1, 0, "ERROR : Failed to find region point start curve\n"},
  };
  // Each case on its own, so that a failed one leaves the others to run.
  auto check = [&](const Region_case& c) {
    Test_block b;
    const std::vector<int> ids = region_profile(b, c);
    std::vector<std::vector<double>> before;
    // The ends are recorded before the call, because the profile must be found in its old place
    // afterwards, on success and on failure alike.
    for (int id : ids) before.push_back(ends_of(b, id));
    const double point[3] = {c.frame[0] + c.px * c.frame[3] + c.py * c.frame[6],
                             c.frame[1] + c.px * c.frame[4] + c.py * c.frame[7],
                             c.frame[2] + c.px * c.frame[5] + c.py * c.frame[8]};
    const std::size_t text_at = progress_text().size();
    // next is the first free slot and is advanced by the call as it adds curves. nout starts at
    // -1, a value no case expects, so a count that was never written shows up.
    int next = b.count(), nout = -1;
    const int first = next;
    int* out = nullptr;
    const int status = select_region_curves(c.frame.data(), point, b.block(), &next, static_cast<int>(ids.size()),
                                            ids.data(), &nout, &out);
    EXPECT_EQ(status, c.result) << progress_text().substr(text_at);
    // The profile curves are where they were, whatever the outcome.
    for (std::size_t k = 0; k < ids.size(); ++k)
      for (int j = 0; j < 6; ++j) EXPECT_NEAR(ends_of(b, ids[k])[static_cast<std::size_t>(j)], before[k][static_cast<std::size_t>(j)], 1e-9);
    if (c.result != 0) {
      // A failure hands out no array and claims no slots, so the caller can go on with the whole
      // profile and has nothing to free.
      EXPECT_EQ(out, nullptr);
      EXPECT_EQ(next, first);
      const std::string text = progress_text().substr(text_at);
      EXPECT_NE(text.find(c.error), std::string::npos) << text;
      // Only the two far points, with py = -5000, go on to the ray count. The point between the
      // loops fails for another reason and leaves here.
      if (c.py > -1000) return;
      // One debug line per ray is counted, which needs the debug switches of SetUp. A point
      // outside all loops must give up after exactly 100 rays.
      std::size_t rays = 0;
      for (std::size_t at = text.find("region point line point 1"); at != std::string::npos;
           at = text.find("region point line point 1", at + 1))
        ++rays;
      EXPECT_EQ(rays, 100u);
      return;
    }
    ASSERT_EQ(nout, c.used);
    ASSERT_NE(out, nullptr);
    for (int k = 0; k < nout; ++k) {
      // The output curves are new entities in consecutive slots from the first free one, not the
      // ids of the profile curves.
      EXPECT_EQ(out[k], first + k);
      EXPECT_EQ(b[out[k]].he_id, 0);
    }
    // A count of 1 identifies the circle, as the polygon cases have at least four sides.
    if (c.used == 1) {
      // The circle's copy: a whole turn about its centre, in its plane.
      const auto* arc = static_cast<const CONIC*>(b[out[0]].entity);
      ASSERT_EQ(b[out[0]].header->entity_type, GCO_CONIC);
      // The span is compared, not the angles themselves, so the copy may start anywhere on the
      // circle.
      EXPECT_NEAR(arc->end_angle - arc->start_angle, 2 * M_PI, 1e-6);
      const std::vector<double> e = ends_of(b, out[0]);
      const std::vector<double> circle = ends_of(b, ids.back());
      // A whole turn ends where it starts. Together with the radius check below, this places the
      // copy on the original circle without fixing its start point.
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(e[static_cast<std::size_t>(j)], e[static_cast<std::size_t>(3 + j)], 1e-6);
      double r2 = 0;
      const double centre[3] = {c.frame[0] + 10 * c.frame[3] + 10 * c.frame[6],
                                c.frame[1] + 10 * c.frame[4] + 10 * c.frame[7],
                                c.frame[2] + 10 * c.frame[5] + 10 * c.frame[8]};
      for (int j = 0; j < 3; ++j) r2 += (e[static_cast<std::size_t>(j)] - centre[j]) * (e[static_cast<std::size_t>(j)] - centre[j]);
      EXPECT_NEAR(std::sqrt(r2), 5, 1e-6);
      (void)circle;
    } else {
      // Whole sides: each copy runs where its side runs.
      for (int k = 0; k < nout; ++k) {
        // Comparing by the same index also fixes the order and direction: output k must run from
        // the start to the end of side k, beginning with the first side.
        const std::vector<double> e = ends_of(b, out[k]), s = ends_of(b, ids[static_cast<std::size_t>(k)]);
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(e[static_cast<std::size_t>(j)], s[static_cast<std::size_t>(j)], 1e-6);
      }
    }
    gco_free(out);
  };
  for (const Region_case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

// ---- NX profile curves -----------------------------------------------------

class Profile_curves_test : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    progress_switches.debug = 1;
    env.set("VXL_DEBUG", "1");
  }
  tag_t nx_line(const double a[3], const double b[3]) {
    UF_CURVE_line_t l{{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  }
  // An edge of a new 10 mm cube at the corner, and the cube's body.
  tag_t cube_edge(double x, tag_t* body) {
    // The corner's x keeps cubes apart: with 10 mm sides, cubes at 0, 50 and 100 do not touch.
    const double corner[3] = {x, 0, 0};
    // The sizes are passed as text through non-const pointers, hence a writable array and not a
    // string literal.
    char ten[] = "10";
    char* sizes[3] = {ten, ten, ten};
    tag_t f = NULL_TAG;
    EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, sizes, &f), 0);
    EXPECT_EQ(UF_MODL_ask_feat_body(f, body), 0);
    uf_list_p_t edges = nullptr;
    EXPECT_EQ(UF_MODL_ask_body_edges(*body, &edges), 0);
    tag_t e = NULL_TAG;
    UF_MODL_ask_list_item(edges, 0, &e);
    // The list is released once its first edge has been taken; the tag itself stays usable.
    UF_MODL_delete_list(&edges);
    return e;
  }
  // A block EDGE standing for the NX edge: its curve, a FACE, and the
  // solid whose source id is `solid_body`.
  int block_edge(tag_t edge, tag_t solid_body, int* curve) {
    // The records are linked so that an edge leads to its body: EDGE.faceid[0] names the FACE,
    // FACE.solid the solid, and the solid's he_id holds the body tag. Setting that tag to another
    // body is how a test makes the edge foreign.
    const int solid = take_slot();
    block.gco_data[solid].header = create_entity_header(600, GCO_BREPSOL, 0, 'm', 'y', 'y', 'n');
    block.gco_data[solid].he_id = static_cast<int>(solid_body);
    const int face = take_slot();
    block.gco_data[face].header = create_entity_header(600, GCO_FACE, 0, 'm', 'y', 'y', 'g');
    auto* f = static_cast<FACE*>(gco_calloc(1, sizeof(FACE)));
    f->record_type = GCO_FACE;
    f->solid = solid;
    block.gco_data[face].entity = f;
    *curve = take_slot();
    block.gco_data[*curve].header = create_entity_header(600, GCO_STRING, 0, 'm', 'y', 'y', 'g');
    block.gco_data[*curve].entity = create_string(STRING_ITEM_POINTS, 2, 0.0, 0.0, 0.0, 10.0, 0.0, 0.0, 304);
    const int id = take_slot();
    block.gco_data[id].header = create_entity_header(600, GCO_EDGE, 0, 'm', 'y', 'y', 'g');
    auto* e = static_cast<EDGE*>(gco_calloc(1, sizeof(EDGE)));
    e->record_type = GCO_EDGE;
    e->curvid = *curve;
    e->nface = 1;
    e->faceid[0] = face;
    // Zeroed memory would name slot 0 here, so the missing second face and both vertices are set
    // to -1 explicitly.
    e->faceid[1] = -1;
    e->vertid[0] = e->vertid[1] = -1;
    block.gco_data[id].entity = e;
    // The NX tag in he_id is what ties this block edge to the profile edge being looked up.
    block.gco_data[id].he_id = static_cast<int>(edge);
    return id;
  }
  // k runs from 0 to 5: 0 to 2 are the start's x, y and z, 3 to 5 the end's.
  double ends_at(int id, int k) {
    double e[6] = {0, 0, 0, 0, 0, 0};
    eval_gco_curve_ends(&block, id, e);
    return e[k];
  }
  Scoped_env env;
};

TEST_F(Profile_curves_test, LinesReadOnceThenFound) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {10, 5, 0};
  tag_t tags[2] = {nx_line(a, b), nx_line(b, c)};
  int next = block.num_ents, n = 0;
  const int first = next;
  int* ids = nullptr;
  ASSERT_EQ(rd_profile_curves(&block, &next, 2, tags, &n, &ids), 0) << progress_text();
  ASSERT_EQ(n, 2);
  EXPECT_EQ(ids[0], first);
  EXPECT_EQ(ids[1], first + 1);
  EXPECT_EQ(next, first + 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(block.gco_data[ids[k]].header->entity_type, GCO_STRING);
    EXPECT_EQ(block.gco_data[ids[k]].header->usage, 'g');
    // Each curve read keeps its NX tag in he_id, which gives the second request something to
    // recognise it by.
    EXPECT_EQ(block.gco_data[ids[k]].he_id, static_cast<int>(tags[k]));
  }
  EXPECT_EQ(ends_at(ids[1], 3), 10.0);
  EXPECT_EQ(ends_at(ids[1], 4), 5.0);
  gco_free(ids);
  // Asked again they are found in the block.
  ASSERT_EQ(rd_profile_curves(&block, &next, 2, tags, &n, &ids), 0);
  // An unchanged next shows that nothing was read a second time: the ids returned are those of the
  // first call.
  EXPECT_EQ(next, first + 2);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(ids[0], first);
  gco_free(ids);
  // A tag of another kind counts as a failure.
  tag_t body = NULL_TAG;
  cube_edge(50, &body);
  tag_t mixed[2] = {tags[0], body};
  // One bad tag makes the result -1 but does not discard the good one: n is 1 and the array is
  // still handed over, so it must be freed after a failure too.
  ASSERT_EQ(rd_profile_curves(&block, &next, 2, mixed, &n, &ids), -1);
  EXPECT_EQ(n, 1);
  gco_free(ids);
  EXPECT_NE(progress_text().find("(not processed)\n"), std::string::npos);
}

TEST_F(Profile_curves_test, EdgesMatchedOnlyInTheirOwnBody) {
  // Both rows expect result 0. A block edge of the wrong body is not an error; it is passed over
  // and the curve is read from NX instead.
  struct Row {
    const char* name;
    bool own_body;  // the block edge's solid stands for the edge's body
    bool matched;
  };
  for (const Row& r : {Row{"the edge's own body", true, true}, Row{"an edge of another body", false, false}}) {
    SCOPED_TRACE(r.name);
    tag_t body = NULL_TAG, other = NULL_TAG;
    tag_t edge = cube_edge(0, &body);
    cube_edge(100, &other);
    int curve = -1;
    block_edge(edge, r.own_body ? body : other, &curve);
    // The gco edge's own body query fails: the body is that of its solid.
    nx_fault_set("UF_MODL_ask_edge_body", 2, UF_ERR_BAD_TAG);
    int next = block.num_ents, n = 0;
    const int first = next;
    int* ids = nullptr;
    ASSERT_EQ(rd_profile_curves(&block, &next, 1, &edge, &n, &ids), 0) << progress_text();
    // The fault is lifted before the next row, whose cube and edge queries must work normally.
    nx_faults_off();
    ASSERT_EQ(n, 1);
    if (r.matched) {
      // A copy of the block edge's curve.
      EXPECT_EQ(next, first + 1);
      EXPECT_EQ(ids[0], first);
      EXPECT_EQ(ends_at(ids[0], 3), ends_at(curve, 3));
    } else {
      // Read afresh through the kernel: an EDGE with its curve.
      EXPECT_GT(next, first + 1);
      bool edge_read = false;
      // The search covers new slots only. The hand-made EDGE carries the same tag in he_id but
      // lies below first, so it cannot be mistaken for the one read from NX.
      for (int k = first; k < next; ++k)
        if (block.gco_data[k].header && block.gco_data[k].header->entity_type == GCO_EDGE &&
            block.gco_data[k].he_id == static_cast<int>(edge))
          edge_read = static_cast<const EDGE*>(block.gco_data[k].entity)->curvid == ids[0];
      // The id returned is that of the curve, not of the EDGE; the EDGE points to it through
      // curvid.
      EXPECT_TRUE(edge_read);
      EXPECT_NE(progress_text().find("<FEAT> - gco id edge is of body"), std::string::npos);
    }
    gco_free(ids);
  }
}

TEST_F(Profile_curves_test, DeadEdgesTakeTheirAliveSuccessor) {
  struct Row {
    const char* name;
    bool successor;
    int result;
  };
  for (const Row& r : {Row{"with a successor", true, 0}, Row{"without one", false, -1}}) {
    SCOPED_TRACE(r.name);
    tag_t body = NULL_TAG;
    tag_t edge = cube_edge(0, &body);
    // NX reports the edge dead at first.
    nx_fault_set("UF_OBJ_ask_status", 1, 1);
    if (!r.successor) {
      // Without a successor, the query for an alive edge fails and the second status query reports
      // dead as well, so neither way leads to a usable edge.
      nx_fault_set("UF_MODL_ask_alive_edge", 1, UF_ERR_BAD_TAG);
      nx_fault_set("UF_OBJ_ask_status", 2, 1);
    }
    tag_t tags[1] = {edge};
    int next = block.num_ents, n = 0;
    int* ids = nullptr;
    EXPECT_EQ(rd_profile_curves(&block, &next, 1, tags, &n, &ids), r.result) << progress_text();
    nx_faults_off();
    EXPECT_EQ(n, r.successor ? 1 : 0);
    // The successor is used internally: the caller's tag array must still hold the tag it passed
    // in.
    EXPECT_EQ(tags[0], edge);
    if (!r.successor) {
      EXPECT_NE(progress_text().find("<FEAT> - ERROR - edge is not alive and sweep has been suppressed\n"),
                std::string::npos);
    }
    gco_free(ids);
  }
}

}  // namespace
