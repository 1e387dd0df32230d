// The corner join of a face's (u, v) edge curves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "psbody/repairs/uv_corner_join.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/prep_split_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Uv_corner_join : public Gcv_test {};

std::array<double, 2> use_end(Test_block& block, int face, int use, bool last) {
  double uv[2] = {0, 0};
  uv_curve_end(static_cast<FACE*>(block[face].entity)->edgecurve[use], last, uv);
  return {uv[0], uv[1]};
}

// The gapped square: every corner's curves meet again at the square's
// corner, where the legs' lines cross, and the loop closes in (u, v).
TEST_F(Uv_corner_join, gapped_square_meets_at_its_corners) {
  Test_block block{32};
  const Brep_fixture_ids ids = add_gapped_square_sheet(block);
  ASSERT_EQ(join_face_uv_curves_at_corners(block.block(), ids.faces[0]), 0);
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid)), "");
  const double corners[4][2] = {{1, 0.5}, {3, 0.5}, {3, 1.5}, {1, 1.5}};
  for (int k = 0; k < 4; ++k) {
    const auto start = use_end(block, ids.faces[0], k, false);
    EXPECT_NEAR(start[0], corners[k][0], 1e-12) << k;
    EXPECT_NEAR(start[1], corners[k][1], 1e-12) << k;
  }
}

// One corner, the end of use 0 and the start of use 1, on the flat sheet
// (u 0 to 4, v 0 to 2) or the tube closed in v (v period 4): where the two
// ends lie after the join.
struct Join_case {
  const char* name;
  Corner_sheet_surface surface;
  std::vector<std::array<double, 4>> uses;
  std::array<double, 2> end0, start1;
};

TEST_F(Uv_corner_join, corner_cases) {
  const double g = 5e-5;
  const Join_case cases[] = {
      // Ends within 1e-4 both ways: a v-line meets a u-line at the iso
      // coordinates, not at the crossing of their legs.
      {"tiny gap at iso lines", Corner_sheet_surface::flat,
       {{1, 0.5, 3 + g, 0.5}, {3, 0.5 - g, 3, 1.5}, {3, 1.5, 1, 0.5}},
       {3, 0.5}, {3, 0.5}},
      // Neither is an iso line: the mean point.
      {"tiny gap, mean point", Corner_sheet_surface::flat,
       {{1, 0.6, 3 + g, 0.5 + g}, {3 - g, 0.5 - g, 3.2, 1.5}, {3.2, 1.5, 1, 0.6}},
       {3, 0.5}, {3, 0.5}},
      // A mean within 1e-8 of the range goes onto the range's end.
      {"mean onto the range end", Corner_sheet_surface::flat,
       {{1, 0.6, 4 - 3e-8, 0.0 + 3e-9}, {4 + 3e-8, 0.0 - 3e-9, 3.0, 1.5}, {3.0, 1.5, 1, 0.6}},
       {4, 0}, {4, 0}},
      // The legs cross behind both ends where the edges run on almost
      // straight: no corner there, the ends join by their coordinates.
      {"legs cross behind, nearly straight", Corner_sheet_surface::flat,
       {{1, 0.5, 2, 0.5}, {1.9995, 0.5002, 3, 0.52}, {3, 0.52, 1, 0.5}},
       {1.99975, 0.5}, {1.99975, 0.5}},
      // The same behind a sharp corner: both ends move to the crossing.
      {"legs cross behind, sharp corner", Corner_sheet_surface::flat,
       {{1, 0.5, 2, 0.5}, {2.0003, 0.5003, 2.3, 1.5}, {2.3, 1.5, 1, 0.5}},
       {2.0003 - 0.0003 * 0.2997 / 0.9997, 0.5}, {2.0003 - 0.0003 * 0.2997 / 0.9997, 0.5}},
      // Across the v seam, a curve that is no iso line meeting a u-line a
      // period away: the gap becomes exactly one period at the mean.
      {"seam, neither a v-line", Corner_sheet_surface::v_closed_tube,
       {{0.5, 3.5, 1.5, 4.0}, {1.5, 0.0003, 1.5, 0.5}},
       {1.5, 4.00015}, {1.5, 0.00015}},
      // A v-line along the seam's high side keeps its v; the other curve's
      // end moves to one period below it.
      {"seam, v-line at vmax", Corner_sheet_surface::v_closed_tube,
       {{0.5, 4.0, 1.5, 4.0}, {1.5, 0.0003, 1.8, 0.5}},
       {1.5, 4.0}, {1.5, 0.0}},
      // A v-line along the seam's low side: the other end moves up to one
      // period above it (never a period below the range).
      {"seam, v-line at vmin", Corner_sheet_surface::v_closed_tube,
       {{0.5, 0.0, 1.5, 0.0}, {1.5, 3.9997, 1.8, 3.5}},
       {1.5, 0.0}, {1.5, 4.0}},
  };
  for (const Join_case& c : cases) {
    Test_block block{32};
    const Brep_fixture_ids ids = add_corner_sheet(block, c.surface, c.uses);
    ASSERT_EQ(join_face_uv_curves_at_corners(block.block(), ids.faces[0]), 0);
    const auto e = use_end(block, ids.faces[0], 0, true), s = use_end(block, ids.faces[0], 1, false);
    EXPECT_NEAR(e[0], c.end0[0], 1e-12) << c.name;
    EXPECT_NEAR(e[1], c.end0[1], 1e-12) << c.name;
    EXPECT_NEAR(s[0], c.start1[0], 1e-12) << c.name;
    EXPECT_NEAR(s[1], c.start1[1], 1e-12) << c.name;
  }
}

// Two edges that meet at a right angle have the angle between their
// tangents at the vertex; a vertex that is none gives -1.
TEST_F(Uv_corner_join, vertex_edge_angle_between_tangents) {
  Test_block block{32};
  const Brep_fixture_ids ids =
      add_corner_sheet(block, Corner_sheet_surface::flat, {{1, 0.5, 3, 0.5}, {3, 0.5, 3, 1.5}, {3, 1.5, 1, 0.5}});
  double angle = 0;
  ASSERT_EQ(vertex_edge_angle(block.block(), ids.vertices[1], ids.edges[1], ids.edges[0], &angle), 0);
  EXPECT_NEAR(angle, M_PI / 2, 1e-9);
  ASSERT_EQ(vertex_edge_angle(block.block(), ids.vertices[1], ids.edges[0], ids.edges[0], &angle), 0);
  EXPECT_NEAR(angle, 0, 1e-6);
  EXPECT_EQ(vertex_edge_angle(block.block(), ids.edges[0], ids.edges[1], ids.edges[0], &angle), -1);
}

}  // namespace
