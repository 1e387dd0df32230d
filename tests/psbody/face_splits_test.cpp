// Psurface faces split at their knots of full multiplicity, and the
// fixtures they are tried on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/knot_vectors.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_trim.h"
#include "psbody/repairs/face_splits.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/prep_split_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class Face_splits : public Gcv_test {
 protected:
  Test_block block{64};
  FACE* face(int id) { return static_cast<FACE*>(block[id].entity); }
  PSURFACE* surface_of(int id) { return static_cast<PSURFACE*>(block[face(id)->surfid].entity); }
};

// The fixtures are sound B-reps: the creased sheet (without (u, v) curves)
// lies on its creased surface, the bow tie and the gapped square carry
// their curves, and only the gapped square's curves miss at the corners.
TEST_F(Face_splits, fixtures_are_sound) {
  const Brep_fixture_ids creased = add_creased_psurface_sheet(block);
  Brep_check_options no_uv;
  no_uv.uv_loops = false;
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), creased.solid, no_uv)), "");
  for (double u : {0.0, 0.4, 1.0, 1.5, 2.0}) {
    const double uv[2] = {u, 0.25};
    double xyz[3];
    ASSERT_EQ(eval_gco_surface(block.block(), creased.surfaces[0], 1, uv, xyz), 0);
    const auto p = creased_point(u, 0.25);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(xyz[i], p[i], 1e-9) << u;
  }
  const Brep_fixture_ids bow = add_bow_tie_sheet(block);
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), bow.solid)), "");
  const Brep_fixture_ids gapped = add_gapped_square_sheet(block);
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), gapped.solid, no_uv)), "");
  EXPECT_FALSE(check_brep_consistency(block.block(), gapped.solid).empty());
}

// Whether the face's surface still has an interior knot of full
// multiplicity in u inside the face's (u, v) box.
bool crosses_full_knot(PSURFACE* s, const double box[4]) {
  int n = 0;
  double* values = nullptr;
  int* mults = nullptr;
  knot_multiplicities(s->uknots, s->ncols + s->degree_u - 1, &n, &values, &mults);
  bool crosses = false;
  for (int i = 1; i + 1 < n; ++i)
    if (mults[i] == s->degree_u && values[i] > box[0] + 1e-9 && values[i] < box[2] - 1e-9) crosses = true;
  gco_free(values);
  gco_free(mults);
  return crosses;
}

// The creased face splits in two at the crease: both faces keep the
// face's he_id and attribute row, lie in the solid's loops soundly, keep
// their (u, v) boxes inside their surfaces' ranges and on one side of the
// crease, and together cover the face.
TEST_F(Face_splits, creased_face_splits_in_two) {
  const Brep_fixture_ids ids = add_creased_psurface_sheet(block);
  const int f0 = ids.faces[0];
  int changed = 0;
  std::vector<int> made;
  ASSERT_EQ(split_psurface_face(block.block(), f0, &changed, made), 0) << progress_text();
  ASSERT_EQ(made.size(), 1u);
  auto* solid = static_cast<BREPSOL*>(block[ids.solid].entity);
  std::vector<int> faces = {f0, made[0]};
  // The split faces join the shell as the preparation adds them.
  int* list = static_cast<int*>(gco_calloc(2, sizeof(int)));
  list[0] = f0;
  list[1] = made[0];
  gco_free(solid->faceid);
  solid->faceid = list;
  solid->nfaces[0] = 2;
  EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid)), "");
  double width = 0;
  for (int g : faces) {
    EXPECT_EQ(block[g].he_id, creased_face_he_id);
    EXPECT_EQ(attribute_row_real(block, g, creased_face_attribute), 2.5);
    double box[4], range[4];
    ASSERT_EQ(uv_box_of_face_curves(face(g), box), 0);
    get_psurface_extents(surface_of(g), range);
    EXPECT_GE(box[0], range[0] - 1e-9);
    EXPECT_LE(box[2], range[2] + 1e-9);
    EXPECT_GE(box[1], range[1] - 1e-9);
    EXPECT_LE(box[3], range[3] + 1e-9);
    EXPECT_FALSE(crosses_full_knot(surface_of(g), box));
    // In space the face lies on one side of the crease.
    const double lo[2] = {box[0], 0.5 * (box[1] + box[3])}, hi[2] = {box[2], lo[1]};
    double a[3], b[3];
    ASSERT_EQ(eval_gco_surface(block.block(), face(g)->surfid, 1, lo, a), 0);
    ASSERT_EQ(eval_gco_surface(block.block(), face(g)->surfid, 1, hi, b), 0);
    EXPECT_TRUE(b[0] <= 1 + 1e-6 || a[0] >= 1 - 1e-6) << a[0] << " " << b[0];
    width += b[0] - a[0];
  }
  EXPECT_NEAR(width, 2.0, 1e-6);
}

// A psurface of degree 1 in u (two columns, u 0 to 2) and, in v, either
// one linear span (v 0 to 2) or a closed quadratic round the unit square
// (v 0 to 3, no interior knot of multiplicity 2): no knot of full
// multiplicity in either direction.
PSURFACE* smooth_psurface(bool closed) {
  std::vector<double> poles;
  const double square[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  const int rows = closed ? 5 : 2;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i <= 1; ++i) {
      if (closed)
        poles.insert(poles.end(), {square[j][0], square[j][1], 2.0 * i, 1.0});
      else
        poles.insert(poles.end(), {2.0 * i, 2.0 * j, 0.0, 1.0});
    }
  const double uk[2] = {0, 2}, vk_open[2] = {0, 2}, vk_closed[6] = {0, 0, 1, 2, 3, 3};
  const double origin[3] = {0, 0, 0};
  return create_psurface(PSURFACE_MODE_NURBS, short(1), short(closed ? 2 : 1), short(2), short(rows), poles.data(),
                         0.0, uk, closed ? vk_closed : vk_open, origin, short(0), short(0), short(0), short(0),
                         short(closed ? 1 : 0), short(0), short(0));
}

// A surface without a knot of full multiplicity leaves its face as it
// was, its (u, v) curves included, even when the surface is closed.
TEST_F(Face_splits, face_without_full_knot_is_untouched) {
  for (bool closed : {false, true}) {
    Test_block b{32};
    const Brep_fixture_ids ids = add_corner_sheet(b, Corner_sheet_surface::flat, {{0.5, 0.5, 1.5, 0.5}, {1.5, 0.5, 1.5, 1.5}, {1.5, 1.5, 0.5, 1.5}, {0.5, 1.5, 0.5, 0.5}});
    free_entity_data(b.slots(), ids.surfaces[0]);
    b[ids.surfaces[0]].entity = smooth_psurface(closed);
    PCURVE* first = static_cast<FACE*>(b[ids.faces[0]].entity)->edgecurve[0];
    const int count = b.count();
    int changed = 0;
    std::vector<int> made;
    EXPECT_EQ(split_psurface_face(b.block(), ids.faces[0], &changed, made), 0);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(b.count(), count);
    EXPECT_EQ(static_cast<FACE*>(b[ids.faces[0]].entity)->edgecurve[0], first) << closed;
  }
}

// A face on a closed psurface that covers less than 99 % of the period is
// not split: the surface is trimmed to the knots round the face, its
// closure cleared, and the changed flag raised.
TEST_F(Face_splits, closed_face_short_of_the_period_is_trimmed) {
  const Brep_fixture_ids ids = add_corner_sheet(block, Corner_sheet_surface::flat, {{0.5, 1.2, 1.5, 1.2}, {1.5, 1.2, 1.5, 1.8}, {1.5, 1.8, 0.5, 1.8}, {0.5, 1.8, 0.5, 1.2}});
  free_entity_data(block.slots(), ids.surfaces[0]);
  block[ids.surfaces[0]].entity = smooth_psurface(true);
  int changed = 0;
  std::vector<int> made;
  ASSERT_EQ(split_closed_psurface_face(block.block(), ids.faces[0], &changed, made), 0);
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(changed, 1);
  PSURFACE* s = surface_of(ids.faces[0]);
  EXPECT_EQ(s->vclosed, 0);
  double range[4];
  get_psurface_extents(s, range);
  EXPECT_NEAR(range[1], 1.0, 1e-9);
  EXPECT_NEAR(range[3], 2.0, 1e-9);
}

// The range of a psurface widens to a face whose box reaches its end: by
// 5e-5 of the box's width, when the box comes within 1e-8 of the range's
// width of the end in u, 2e-7 in v.
TEST_F(Face_splits, range_widens_to_a_face_at_its_end) {
  struct Case {
    int direction;
    double b0, b1;   // the box in that direction
    bool low, high;  // the ends that move
  };
  // The flat sheet: u 0 to 4, v 0 to 2.
  const Case cases[] = {
      {1, 0.0, 2.0, true, false},     {1, 3.9e-8, 2.0, true, false},       {1, 4.1e-8, 2.0, false, false},
      {1, 1.0, 4.0, false, true},     {1, -0.5, 4.5, true, true},          {2, 3.9e-7, 1.0, true, false},
      {2, 4.1e-7, 1.0, false, false}, {2, 1.0, 2.0 - 3.9e-7, false, true}, {2, 1.0, 2.0 - 4.1e-7, false, false},
  };
  for (const Case& k : cases) {
    Test_block b{32};
    const Brep_fixture_ids ids = add_corner_sheet(b, Corner_sheet_surface::flat, {{1, 0.5, 2, 0.5}, {2, 0.5, 2, 1}, {2, 1, 1, 1}, {1, 1, 1, 0.5}});
    double box[4] = {1, 0.5, 2, 1};
    box[k.direction - 1] = k.b0;
    box[k.direction + 1] = k.b1;
    const double m = 5e-5 * (k.b1 - k.b0), top = k.direction == 1 ? 4.0 : 2.0;
    EXPECT_EQ(extend_psurface_to_face(b.block(), ids.faces[0], k.direction, box), k.low || k.high ? 1 : 0)
        << k.b0 << " " << k.b1;
    double range[4];
    get_psurface_extents(static_cast<PSURFACE*>(b[ids.surfaces[0]].entity), range);
    EXPECT_NEAR(range[k.direction - 1], k.low ? k.b0 - m : 0.0, 1e-12) << k.b0;
    EXPECT_NEAR(range[k.direction + 1], k.high ? k.b1 + m : top, 1e-12) << k.b1;
  }
}

}  // namespace
