// Faces on closed surfaces fitted to their period: a face on part of the
// period trims the surface to its box (the near end kept at the range
// start when the box begins within 5 % of it, 0.1 % of the period added at
// a far end), a face round the whole period loses the seam edge its loop
// uses twice, and loops a period outside the range are brought in.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "geometry/surface/surface_boxes.h"
#include "psbody/repairs/closed_face_surfaces.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/prep_fixtures.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Closed_face_surfaces : public Gcv_test {};

std::vector<int> face_uses(Test_block& b, int face) {
  const FACE* f = static_cast<const FACE*>(b[face].entity);
  const int n = sum_counts(f->nedges, f->ndom);
  return std::vector<int>(f->edgeptr, f->edgeptr + n);
}

// The trim table on the square tube (period 4): the range width left and
// its first knot, the (u, v) curves freed.
TEST_F(Closed_face_surfaces, part_of_the_period_is_trimmed) {
  struct Row {
    const char* name;
    double u0, u1;
    double width;
  };
  const Row rows[] = {
      // Starts within 5 % of the range start: kept there; far end + 0.1 %.
      {"quarter just after the seam", 0.1, 1.1, 1.1 + 0.004},
      {"quarter at the seam", 0.0, 1.0, 1.0 + 0.004},
      // Inside: 0.1 % of the period at both ends.
      {"quarter inside", 1.5, 2.5, 1.0 + 0.008},
      // Ends within 5 % of the range end: kept there.
      {"quarter before the seam", 3.0, 3.9, 4.0 - 3.0 + 0.004},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Test_block b;
    const Brep_fixture_ids ids = prep_fixtures::add_tube_patch(b, row.u0, row.u1);
    ASSERT_EQ(process_closed_psurface_face(b.block(), ids.faces[0]), 0);
    PSURFACE* ps = static_cast<PSURFACE*>(b[ids.surfaces[0]].entity);
    double box[4];
    get_psurface_extents(ps, box);
    EXPECT_NEAR(box[2] - box[0], row.width, 1e-9);
    EXPECT_NEAR(box[3] - box[1], 2.0, 1e-12);
    const FACE* f = static_cast<const FACE*>(b[ids.faces[0]].entity);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(f->edgecurve[k], nullptr);
    // A face that is not on a psurface is left to the other entry.
    EXPECT_EQ(process_closed_face(b.block(), ids.faces[0]), 0);
  }
}

TEST_F(Closed_face_surfaces, full_period_loses_its_seam_edge) {
  Test_block b;
  const Brep_fixture_ids ids = add_seamed_tube(b);
  const int seam = ids.edges[1];
  const std::vector<int> first_uses = face_uses(b, ids.faces[0]);
  ASSERT_EQ(std::count(first_uses.begin(), first_uses.end(), seam), 2);
  PSURFACE* ps = static_cast<PSURFACE*>(b[ids.surfaces[0]].entity);
  double before[4], after[4];
  get_psurface_extents(ps, before);
  ASSERT_EQ(process_closed_psurface_face(b.block(), ids.faces[0]), 0);
  const std::vector<int> uses = face_uses(b, ids.faces[0]);
  EXPECT_EQ(std::count(uses.begin(), uses.end(), seam), 0);
  EXPECT_EQ(std::count(uses.begin(), uses.end(), ids.edges[0]), 1);
  EXPECT_EQ(std::count(uses.begin(), uses.end(), ids.edges[2]), 1);
  get_psurface_extents(static_cast<PSURFACE*>(b[ids.surfaces[0]].entity), after);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(after[k], before[k]);
}

// Alignment alone: a loop one period below (or above) the range comes
// back into it; a curve a period away from its neighbour's end is chained.
TEST_F(Closed_face_surfaces, loops_outside_the_range_are_brought_in) {
  struct Row {
    const char* name;
    double shift;   // of every curve
    int lone;       // a curve shifted once more by a period (-1 none)
    double expect;  // start u of the first curve afterwards
  };
  const Row rows[] = {
      {"one period below", -4, -1, 1.5},
      {"one period above", 4, -1, 1.5},
      {"one curve a period off", 0, 2, 1.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Test_block b;
    const Brep_fixture_ids ids = prep_fixtures::add_tube_patch(b, 1.5, 2.5);
    FACE* f = static_cast<FACE*>(b[ids.faces[0]].entity);
    for (int k = 0; k < 4; ++k) f->edgecurve[k]->origin[0] += row.shift + (k == row.lone ? 4 : 0);
    const double box[4] = {0, 0, 4, 2};
    EXPECT_EQ(align_closed_face_cycles(f, 1, 0, box), 0);
    for (int k = 0; k < 4; ++k) {
      const PCURVE* c = f->edgecurve[k];
      const double u = c->poles[0][0] + c->origin[0];
      EXPECT_NEAR(u, k == 0 || k == 3 ? 1.5 : 2.5, 1e-12) << k;
    }
    EXPECT_NEAR(f->edgecurve[0]->poles[0][0] + f->edgecurve[0]->origin[0], row.expect, 1e-12);
  }
}

}  // namespace
