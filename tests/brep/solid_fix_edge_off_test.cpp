// The solid fix of an edge whose curve lies on its first surface and off
// its second by more than the fix tolerance: the edge check finds it,
// with the faces in either order, and the fix brings the curve onto both.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/solidfix/fix_records.h"
#include "geometry/solidfix/solid_fix.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class SolidFixEdgeOffTest : public Gcv_test {};

const PLANE* plane_of(Test_block& block, int face) {
  return static_cast<const PLANE*>(block[static_cast<const FACE*>(block[face].entity)->surfid].entity);
}

double plane_gap(const PLANE* p, const double* x) { return std::fabs(p->a * x[0] + p->b * x[1] + p->c * x[2] + p->d); }

// The cube's first edge bowed by `bow` at its middle out of the plane of
// the face `off` (its other face's plane keeps the curve); with `swapped`
// the edge names its faces the other way round.
struct Bowed {
  Brep_fixture_ids ids;
  int on_face, off_face;
};

Bowed bowed_cube(Test_block& block, bool swapped, double bow) {
  Bowed b{add_cube_brep(block), 0, 0};
  EDGE* e = static_cast<EDGE*>(block[b.ids.edges[0]].entity);
  if (swapped) std::swap(e->faceid[0], e->faceid[1]);
  // The curve lies on the first named face's plane and leaves the second.
  b.on_face = e->faceid[0];
  b.off_face = e->faceid[1];
  const PLANE* off = plane_of(block, b.off_face);
  const double* s = static_cast<const VERTEX*>(block[e->vertid[0]].entity)->org;
  const double* t = static_cast<const VERTEX*>(block[e->vertid[1]].entity)->org;
  // Away from the off plane, into the solid's side of it (its normal points
  // out): the middle pole twice the bow in, the curve's middle the bow.
  std::vector<double> middle(4, 1.0);
  for (int k = 0; k < 3; ++k) middle[static_cast<size_t>(k)] = 0.5 * (s[k] + t[k]);
  const double n[3] = {off->a, off->b, off->c};
  for (int k = 0; k < 3; ++k) middle[static_cast<size_t>(k)] -= 2 * bow * n[k];
  PCURVE* curve = curve_fixtures::nurbs_pcurve(2, {{s[0], s[1], s[2], 1}, middle, {t[0], t[1], t[2], 1}}, {0, 0, 1, 1});
  e->curvid = block.add(GCO_PCURVE, curve);
  return b;
}

// The largest distances of the edge's curve from the two faces' planes.
std::pair<double, double> curve_gaps(Test_block& block, const Bowed& b) {
  const EDGE* e = static_cast<const EDGE*>(block[b.ids.edges[0]].entity);
  double start = 0, end = 0;
  EXPECT_EQ(get_curve_extents(block.block(), e->curvid, &start, &end), 0);
  double on = 0, off = 0;
  for (int i = 0; i <= 20; ++i) {
    const double t = start + (end - start) * i / 20;
    double p[6];
    EXPECT_EQ(eval_curve_points(block.block(), e->curvid, 1, &t, 0, p), 0);
    on = std::max(on, plane_gap(plane_of(block, b.on_face), p));
    off = std::max(off, plane_gap(plane_of(block, b.off_face), p));
  }
  return {on, off};
}

TEST_F(SolidFixEdgeOffTest, AnEdgeOffItsSecondSurfaceIsFoundAndFixedInBothOrders) {
  const double y = 2.5e-7, bow = 0.01;
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "faces swapped" : "faces in the cube's order");
    Test_block block;
    const Bowed b = bowed_cube(block, swapped, bow);
    const auto [on, off] = curve_gaps(block, b);
    ASSERT_LT(on, 1e-12);
    ASSERT_NEAR(off, bow, 1e-9);

    // The edge check finds it, on the second surface.
    EDGE_CHECK_REC record{};
    record.edge_id = b.ids.edges[0];
    record.surface1 = static_cast<const FACE*>(block[b.on_face].entity)->surfid;
    record.surface2 = static_cast<const FACE*>(block[b.off_face].entity)->surfid;
    EXPECT_EQ(check_edge_distances(block.block(), 1, y, &record.edge_id, &record), 1);
    EXPECT_LT(record.distance1, y);
    EXPECT_NEAR(record.distance2, bow, 0.02 * bow) << "the samples' largest";

    // The fix brings it onto both.
    EXPECT_EQ(fix_solid(block.block(), b.ids.solid, 0.001, y), 0) << progress_text();
    const auto [on_after, off_after] = curve_gaps(block, b);
    EXPECT_LT(on_after, 10 * y);
    EXPECT_LT(off_after, 10 * y);
  }
}

}  // namespace
