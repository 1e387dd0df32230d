// The topology check of facetted solids before they become kernel bodies:
// repeated points, open edges, short edges merged away, facets deleted and
// points no facet uses.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "parasolid/fsol_massage.h"
#include "tests/support/facet_solid_fixtures.h"
#include "tests/support/test_env.h"

namespace {

// Builds small solids by hand or from the fixtures, puts them through the topology check, and
// judges it by its return code, by the record it changes in place and by the text of the progress
// log. Facet deletion and edge merging are also called directly, so that their results can be seen
// without the check around them. The log text matters as much as the code: a "Delete" line shows
// that the record was altered, so the cases that must leave it alone look for its absence. Where
// one test runs the check several times, the log is opened anew before a run.
class Fsol_topology : public Info_channel_test {};

// Comes to 5e-5: the points set about 1e-6 apart in ShortEdgesCollapse fall well below it, the
// unit edges of the small boxes far above.
constexpr double tolerance = 5e-8 * 1000;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every loop index names a point of the record and no loop has fewer than
// three points.
void expect_sound_loops(const FCETSOL& solid) {
  // A facet's loops lie one after another in a single array, each a point count followed by that
  // many indices. With loops of 4 and 3 points the counts sit at 0 and 5.
  for (int f = 0; f < solid.nfac; ++f) {
    int at = 0;
    // The sign of ndom is ignored here; its magnitude is the number of loops to walk.
    for (int l = 0; l < std::abs(solid.facets[f].ndom); ++l) {
      const int n = solid.facets[f].loops[at];
      EXPECT_GE(n, 3) << "facet " << f;
      for (int i = 1; i <= n; ++i) {
        EXPECT_GE(solid.facets[f].loops[at + i], 0);
        EXPECT_LT(solid.facets[f].loops[at + i], solid.npts) << "facet " << f;
      }
      // Steps over the count and its n indices to the next loop's count.
      at += n + 1;
    }
  }
}

TEST_F(Fsol_topology, ClosedBoxPassesUnchanged) {
  auto box = make_box_fcetsol({0, 0, 0}, {10, 20, 30}, 10);
  EXPECT_EQ(check_fsol_topology(box->record(), tolerance), 0) << progress_text();
  EXPECT_EQ(box->record()->npts, 8);
  EXPECT_EQ(box->record()->nfac, 6);
  EXPECT_FALSE(contains(progress_text(), "Error")) << progress_text();
  EXPECT_FALSE(contains(progress_text(), "Delete")) << progress_text();
}

TEST_F(Fsol_topology, RepeatedPointStopsBeforeAnyChange) {
  std::vector<std::array<double, 3>> points;
  // The bits of i choose the corner: bit 0 is x, bit 1 y and bit 2 z, so point 5 is (1, 0, 1).
  for (int i = 0; i < 8; ++i) points.push_back({i & 1 ? 1.0 : 0.0, i & 2 ? 1.0 : 0.0, i & 4 ? 1.0 : 0.0});
  points[3] = points[2];  // a short edge that must not be merged
  std::vector<Fcetsol_facet> facets(6);
  // Facet 0 names point 2 twice running, and edge 2-3 has no length. The repeat has to be found
  // first, since merging 2 and 3 would renumber the record before it is refused.
  const std::vector<std::vector<int>> loops = {{0, 2, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                               {2, 6, 7, 3},    {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (std::size_t f = 0; f < 6; ++f) facets[f].loops = {loops[f]};
  Fcetsol_slot solid(points, facets);
  EXPECT_EQ(check_fsol_topology(solid.record(), tolerance), -1);
  EXPECT_TRUE(contains(progress_text(), "Sorting error - facet 0 uses point 2 twice\n")) << progress_text();
  EXPECT_EQ(solid.record()->npts, 8);
  EXPECT_EQ(solid.record()->nfac, 6);
  EXPECT_EQ(fcetsol_loop(solid.record()->facets[0]), loops[0]);
  EXPECT_FALSE(contains(progress_text(), "Delete")) << progress_text();
}

TEST_F(Fsol_topology, PointOutsideTheRecordIsRefused) {
  auto box = make_box_fcetsol({0, 0, 0}, {1, 1, 1});
  // Entry 0 of the loop is its count, so this replaces its second point. The box has points 0 to
  // 7, which makes 8 the first index out of range.
  box->record()->facets[3].loops[2] = 8;
  EXPECT_EQ(check_fsol_topology(box->record(), tolerance), -1);
  EXPECT_TRUE(contains(progress_text(), "facet 3 uses point 8 outside the solid")) << progress_text();
}

// The top facet of a box gets a point in the middle of one of its sides
// that the side facet across does not have: one edge is left open.
TEST_F(Fsol_topology, OpenEdgeGivesMismatchOfTwo) {
  std::vector<std::array<double, 3>> points;
  for (int i = 0; i < 8; ++i) points.push_back({i & 1 ? 1.0 : 0.0, i & 2 ? 1.0 : 0.0, i & 4 ? 1.0 : 0.0});
  points.push_back({1, 0.5, 1});
  // Facet 1 runs 5, 8, 7 along the side where facet 5 runs straight from 7 to 5, so none of these
  // three edges has a partner in the opposite direction.
  const std::vector<std::vector<int>> loops = {{0, 2, 3, 1}, {4, 5, 8, 7, 6}, {0, 1, 5, 4},
                                               {2, 6, 7, 3}, {0, 4, 6, 2},    {1, 3, 7, 5}};
  std::vector<Fcetsol_facet> facets(6);
  for (std::size_t f = 0; f < 6; ++f) facets[f].loops = {loops[f]};
  Fcetsol_slot solid(points, facets);
  EXPECT_LT(check_fsol_topology(solid.record(), tolerance), 0);
  const std::string text = progress_text();
  const auto at = text.find("Error - topology edges mismatch ");
  ASSERT_NE(at, std::string::npos) << text;
  int forward = 0, backward = 0;
  // Both counts must be read, or the comparison below would run on the zeros they start with.
  ASSERT_EQ(std::sscanf(text.c_str() + at, "Error - topology edges mismatch %d,%d", &forward, &backward), 2);
  EXPECT_EQ(std::abs(forward - backward), 2) << text;
  EXPECT_TRUE(contains(text, "Warning - Error in solid topology \n")) << text;
  EXPECT_TRUE(contains(text, "Previous and next pairs\n")) << text;
  EXPECT_TRUE(contains(text, "  Coords ")) << text;
}

// In a closed triangulated sphere the facets number twice the points less four, so each point
// merged away takes two triangles with it.
struct Short_edge_case {
  const char* name;
  std::vector<int> moved;  // points moved onto the north pole (point 0)
  int points_lost, facets_lost;
};

// Points of a closed triangulated sphere pulled next to its pole: the short
// edges collapse, the triangles left with fewer than three points go, and
// the solid stays closed.
TEST_F(Fsol_topology, ShortEdgesCollapse) {
  const std::vector<Short_edge_case> cases = {
      {"one shared edge", {1}, 1, 2},
      {"a chain of two", {1, 2}, 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    auto sphere = make_sphere_fcetsol(4, 6, 100);
    FCETSOL* solid = sphere->record();
    const int npts = solid->npts, nfac = solid->nfac;
    // Each moved point gets its own offset, 1e-6 and then 2e-6 on every axis, so the points are
    // close but never equal, and all the distances among them stay below the tolerance.
    for (std::size_t i = 0; i < c.moved.size(); ++i)
      for (int k = 0; k < 3; ++k)
        solid->points[c.moved[i]][k] = solid->points[0][k] + 1e-6 * static_cast<double>(i + 1);
    EXPECT_EQ(check_fsol_topology(solid, tolerance), 0) << progress_text();
    EXPECT_EQ(solid->npts, npts - c.points_lost);
    EXPECT_EQ(solid->nfac, nfac - c.facets_lost);
    const std::string text = progress_text();
    EXPECT_TRUE(contains(text, "Delete points " + std::to_string(c.moved.size()) + " to delete\n")) << text;
    EXPECT_TRUE(contains(text, "Delete facets " + std::to_string(c.facets_lost) + " to delete\n")) << text;
    expect_sound_loops(*solid);
    // The second run needs a log of its own, as the first one's holds the "Delete" lines that must
    // now be missing.
    open_progress();
    EXPECT_EQ(check_fsol_topology(solid, tolerance), 0) << progress_text();
    EXPECT_FALSE(contains(progress_text(), "Delete")) << progress_text();
  }
}

struct Deletion_case {
  std::vector<int> deleted;
  std::vector<int> colours;  // of the facets left, in order
};

// The last facet left moves into each gap, so order is not kept. Deleting 1 and 5 drops 15 from
// the end and puts 14 in place 1; a facet listed twice, as in {0, 0}, goes only once.
TEST_F(Fsol_topology, DeletedFacetsAreFilledFromTheEnd) {
  const std::vector<Deletion_case> cases = {
      {{1}, {10, 15, 12, 13, 14}},
      {{1, 5}, {10, 14, 12, 13}},
      {{5}, {10, 11, 12, 13, 14}},
      {{0, 0}, {15, 11, 12, 13, 14}},
      {{2, 4, 5}, {10, 11, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.deleted));
    auto box = make_box_fcetsol({0, 0, 0}, {1, 1, 1}, 10);
    FCETSOL* solid = box->record();
    std::vector<std::vector<int>> loops;
    for (int f = 0; f < 6; ++f) loops.push_back(fcetsol_loop(solid->facets[f]));
    EXPECT_EQ(delete_fsol_facets(solid, static_cast<int>(c.deleted.size()), c.deleted.data()), 0);
    ASSERT_EQ(solid->nfac, static_cast<int>(c.colours.size()));
    for (int f = 0; f < solid->nfac; ++f) {
      EXPECT_EQ(solid->facets[f].colour, c.colours[f]) << "facet " << f;
      // Colours start at 10 in facet order, so colour less 10 is the facet's old index, and its
      // loop must have moved along with it.
      EXPECT_EQ(fcetsol_loop(solid->facets[f]), loops[c.colours[f] - 10]) << "facet " << f;
    }
  }
}

TEST_F(Fsol_topology, UnusedPointIsListedAndKept) {
  std::vector<std::array<double, 3>> points;
  for (int i = 0; i < 8; ++i) points.push_back({i & 1 ? 1.0 : 0.0, i & 2 ? 1.0 : 0.0, i & 4 ? 1.0 : 0.0});
  // Inserting at 3 shifts the old corners 3 to 7 up to 4 to 8; the loops below use the shifted
  // numbers and leave 3 out.
  points.insert(points.begin() + 3, {5, 5, 5});
  const std::vector<std::vector<int>> loops = {{0, 2, 4, 1}, {5, 6, 8, 7}, {0, 1, 6, 5},
                                               {2, 7, 8, 4}, {0, 5, 7, 2}, {1, 4, 8, 6}};
  std::vector<Fcetsol_facet> facets(6);
  for (std::size_t f = 0; f < 6; ++f) facets[f].loops = {loops[f]};
  Fcetsol_slot solid(points, facets);
  EXPECT_EQ(check_fsol_topology(solid.record(), tolerance), 0) << progress_text();
  EXPECT_TRUE(contains(progress_text(), "Point reference check - 3 not used\n")) << progress_text();
  EXPECT_FALSE(contains(progress_text(), "Point reference check - 4 not used")) << progress_text();
  EXPECT_EQ(solid.record()->npts, 9);
}

// A facet with a hole whose inner loop collapses cannot simply go.
TEST_F(Fsol_topology, CollapsedInnerLoopIsNonManifold) {
  const std::vector<std::array<double, 3>> points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                                                     {4, 4, 0}, {4, 6, 0},  {6, 5, 0}};
  std::vector<Fcetsol_facet> facets(1);
  facets[0].loops = {{0, 1, 2, 3}, {4, 5, 6}};
  Fcetsol_slot solid(points, facets);
  const int first = 4, second = 5;
  // Edge 4-5 is 2 long and is merged because it is named, not because it is short. The inner
  // triangle is left with two points while the outer loop is still whole.
  EXPECT_EQ(delete_degenerate_edges(solid.record(), 1, &first, &second), -1);
  EXPECT_TRUE(contains(progress_text(), "Error - Degenerate edge deletion causes non-manifold solid\n"))
      << progress_text();
  // The merged point is already gone when -1 comes back, so a failure here does not mean an
  // unchanged record.
  EXPECT_EQ(solid.record()->npts, 6);
  EXPECT_EQ(solid.record()->nfac, 1);
}

}  // namespace
