// Face repairs before the kernel transfer: coplanar faces merged, bow-tie
// surfaces trimmed, closed surfaces trimmed to their faces, corners moved
// onto knot lines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/surface/surface_boxes.h"
#include "psbody/repairs/face_repairs.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/brep/prep_split_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {

class Face_repairs : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
};

PCURVE* line(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return curve_fixtures::nurbs_pcurve(1, {{a[0], a[1], a[2], 1}, {b[0], b[1], b[2], 1}}, {0, 1});
}

void* plane(double nz) {
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, nz > 0 ? 1.0 : -1.0, 0};
  return create_plane(PLANE_MODE_VALUES, 0.0, 0.0, nz, 0.0, org, u, v);
}

// Two unit squares side by side in z = 0 sharing edge 1 (from (1, 0) to
// (1, 1)): face A [0, 1] x [0, 1] on a plane of normal +z, face B [1, 2] x
// [0, 1] on a plane of normal +z or, turned, -z (its dirn -1, so both faces
// still face +z).
Brep_fixture_ids add_two_squares(Test_block& block, bool opposite) {
  Curved_shape shape;
  shape.complet = 1;
  shape.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  const int ends[7][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}, {4, 5}, {5, 2}};
  for (const auto& e : ends)
    shape.edges.push_back({GCO_PCURVE, line(shape.vertices[e[0]], shape.vertices[e[1]]), e[0], e[1]});
  shape.faces.push_back({GCO_PLANE, plane(1), 1, {{along(0, 1), along(1, 1), along(2, 1), along(3, 1)}}});
  if (opposite)
    shape.faces.push_back({GCO_PLANE, plane(-1), -1, {{along(1, 1), along(6, -1), along(5, -1), along(4, -1)}}});
  else
    shape.faces.push_back({GCO_PLANE, plane(1), 1, {{along(4, 1), along(5, 1), along(6, 1), along(1, -1)}}});
  return add_curved_shape(block, shape);
}

// Coplanar neighbours merge across their edge, also when the second face's
// plane points the other way (it is turned first): one face is left whose
// outer loop runs round both squares, the shared edge and the second face
// are gone, and the solid is sound.
TEST_F(Face_repairs, coplanar_faces_merge) {
  for (bool opposite : {false, true}) {
    Test_block block{40};
    const Brep_fixture_ids ids = add_two_squares(block, opposite);
    ASSERT_EQ(merge_adjacent_planar_faces(block.block(), ids.solid), 0);
    const auto* solid = static_cast<BREPSOL*>(block[ids.solid].entity);
    ASSERT_EQ(solid->nfaces[0], 1) << opposite;
    EXPECT_EQ(solid->faceid[0], ids.faces[0]);
    const auto* f = static_cast<FACE*>(block[ids.faces[0]].entity);
    ASSERT_EQ(f->ndom, 1);
    std::vector<int> loop(f->edgeptr, f->edgeptr + f->nedges[0]), dirs(f->direction, f->direction + f->nedges[0]);
    const std::vector<int> expected = {ids.edges[0], ids.edges[4], ids.edges[5], ids.edges[6], ids.edges[2], ids.edges[3]};
    EXPECT_EQ(loop, expected) << opposite;
    EXPECT_EQ(dirs, std::vector<int>(6, 1)) << opposite;
    EXPECT_EQ(block[ids.edges[1]].entity, nullptr);
    EXPECT_EQ(block[ids.faces[1]].entity, nullptr);
    Brep_check_options no_uv;
    no_uv.uv_loops = false;
    EXPECT_EQ(join_faults(check_brep_consistency(block.block(), ids.solid, no_uv)), "") << opposite;
  }
}

// Faces on planes that are not parallel stay apart.
TEST_F(Face_repairs, faces_on_tilted_planes_stay_apart) {
  Test_block block{40};
  const Brep_fixture_ids ids = add_two_squares(block, false);
  auto* p = static_cast<PLANE*>(block[ids.surfaces[1]].entity);
  p->b = 1e-4;
  ASSERT_EQ(merge_adjacent_planar_faces(block.block(), ids.solid), 0);
  EXPECT_EQ(static_cast<BREPSOL*>(block[ids.solid].entity)->nfaces[0], 2);
  EXPECT_NE(block[ids.edges[1]].entity, nullptr);
}

// A psurface pinched along interior columns: reported at the first
// interior knot whose column collapses while a later one does not; a
// surface without a pinch, or whose columns collapse up to the last
// interior one, reports none.
TEST_F(Face_repairs, bow_tie_knot) {
  struct Case {
    const char* name;
    std::vector<int> columns;  // collapsed pole columns
    int uflag;
    double knot;
  };
  const Case cases[] = {{"middle column", {2}, 1, 2.0},
                        {"no pinch", {}, 0, 0.0},
                        {"last interior column", {3}, 0, 0.0},
                        {"first interior column", {1}, 1, 1.0},
                        {"collapsed up to the last interior column", {2, 3}, 0, 0.0}};
  for (const Case& c : cases) {
    PSURFACE* s = corner_sheet_surface(Corner_sheet_surface::flat);
    for (int column : c.columns)
      for (int r = 0; r < s->nrows; ++r) {
        s->rows[r][column][0] = column;
        s->rows[r][column][1] = 1.0;
        s->rows[r][column][2] = 0;
      }
    int uf = -1, vf = -1;
    double knot = -1;
    find_bow_tie_knot(s, 1e-5, &uf, &vf, &knot);
    EXPECT_EQ(uf, c.uflag) << c.name;
    EXPECT_EQ(vf, 0) << c.name;
    if (c.uflag) {
      EXPECT_EQ(knot, c.knot) << c.name;
    }
    free_psurface(&s);
  }
}

// The bow-tie sheet's surface is trimmed to the half that holds its face:
// u from the pinch to the face's far side.
TEST_F(Face_repairs, bow_tie_surface_trimmed_to_its_face) {
  Test_block block{40};
  const Brep_fixture_ids ids = add_bow_tie_sheet(block);
  ASSERT_EQ(trim_bow_tie_surfaces(block.block(), ids.solid), 0);
  double range[4];
  get_psurface_extents(static_cast<PSURFACE*>(block[ids.surfaces[0]].entity), range);
  EXPECT_NEAR(range[0], 2.0, 1e-12);
  EXPECT_NEAR(range[2], 4.0, 1e-12);
  EXPECT_NEAR(range[1], 0.0, 1e-12);
  EXPECT_NEAR(range[3], 1.0, 1e-12);
}

// The corners of a face at u = 1.003 next to the crease u = 1 of its
// surface: the 3D curves that meet there end at the surface point on the
// crease afterwards, those elsewhere keep their ends.
TEST_F(Face_repairs, corners_snap_onto_the_crease) {
  Test_block block{40};
  const double a = 0.2, b = 1.003;
  const Brep_fixture_ids ids =
      add_corner_sheet(block, Corner_sheet_surface::flat, {{a, 0, b, 0}, {b, 0, b, 1}, {b, 1, a, 1}, {a, 1, a, 0}});
  free_entity_data(block.slots(), ids.surfaces[0]);
  Test_block creased{16};
  const Brep_fixture_ids c = add_creased_psurface_sheet(creased);
  block[ids.surfaces[0]].entity = creased[c.surfaces[0]].entity;
  creased[c.surfaces[0]].entity = nullptr;
  ASSERT_EQ(snap_face_corners_to_knot_lines(block.block(), ids.faces[0], 0.01), 0);
  auto ends = [&](int edge) {
    double e[6];
    EXPECT_EQ(eval_gco_curve_ends(block.block(), static_cast<EDGE*>(block[ids.edges[edge]].entity)->curvid, e), 0);
    return std::array<double, 6>{e[0], e[1], e[2], e[3], e[4], e[5]};
  };
  const std::array<double, 6> e0 = ends(0), e1 = ends(1), e2 = ends(2), e3 = ends(3);
  const std::array<double, 6> want0 = {a, 0, 0, 1, 0, 0}, want1 = {1, 0, 0, 1, 1, 0}, want2 = {1, 1, 0, a, 1, 0},
                              want3 = {a, 1, 0, a, 0, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(e0[i], want0[i], 1e-9) << i;
    EXPECT_NEAR(e1[i], want1[i], 1e-9) << i;
    EXPECT_NEAR(e2[i], want2[i], 1e-9) << i;
    EXPECT_NEAR(e3[i], want3[i], 1e-9) << i;
  }
}

// A closed psurface trimmed to a face that covers part of it is reported
// as trimmed; one whose face covers all of it needs no trim and is
// reported as an error.
TEST_F(Face_repairs, closed_face_surface_trim_report) {
  struct Case {
    double u0, u1, v0, v1;
    const char* report;
  };
  const Case cases[] = {{0.5, 1.5, 1.0, 2.0, "has been trimmed to avoid continuity problems"},
                        {0.0, 2.0, 0.0, 4.0, "ERROR Trimming Surface"}};
  for (const Case& k : cases) {
    Test_block block{40};
    const Brep_fixture_ids ids = add_corner_sheet(block, Corner_sheet_surface::v_closed_tube,
                                                  {{k.u0, k.v0, k.u1, k.v0}, {k.u1, k.v0, k.u1, k.v1},
                                                   {k.u1, k.v1, k.u0, k.v1}, {k.u0, k.v1, k.u0, k.v0}});
    const std::string before = progress_text();
    ASSERT_EQ(trim_closed_face_surface(block.block(), ids.faces[0]), 0);
    const std::string said = progress_text().substr(before.size());
    EXPECT_NE(said.find(k.report), std::string::npos) << said;
  }
}

}  // namespace
