// Face reversal: a face turns with its surface's parameterisation.
#include "model_ops/face_reversal.h"

#include "gco/records/curves.h"
#include "gco/records/topology.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/test_env.h"

namespace {
class FaceReversalTest : public Gcv_test {};
}  // namespace

namespace {
// The first pole of a use's edge curve, in model space on a plane.
void use_start_on_plane(const PLANE* plane, const PCURVE* curve, double out[3]) {
  const double u = curve->origin[0] + curve->poles[0][0];
  const double v = curve->origin[1] + curve->poles[0][1];
  for (int i = 0; i < 3; ++i) out[i] = plane->org[i] + u * plane->uvec[i] + v * plane->vvec[i];
}
}  // namespace

TEST_F(FaceReversalTest, ReversedPlaneFaceKeepsItsBoundaryInPlace) {
  Test_block block;
  const Brep_fixture_ids ids = add_square_sheet(block);
  const int id = ids.faces[0];
  auto* face = static_cast<FACE*>(block[id].entity);
  const int before_edges[4] = {face->edgeptr[0], face->edgeptr[1], face->edgeptr[2],
                               face->edgeptr[3]};
  reverse_face(block.block(), id);
  const auto* plane = static_cast<PLANE*>(block[face->surfid].entity);
  EXPECT_EQ(plane->c, -1.0);
  EXPECT_EQ(face->dirn, -1);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(face->edgeptr[k], before_edges[3 - k]);
    // The use now runs the other way: it starts at its edge's other end,
    // and its curve on the reversed plane starts there.
    const auto* edge = static_cast<EDGE*>(block[face->edgeptr[k]].entity);
    const int start = edge->vertid[face->direction[k] > 0 ? 0 : 1];
    const auto* vertex = static_cast<VERTEX*>(block[start].entity);
    double at[3];
    use_start_on_plane(plane, face->edgecurve[k], at);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], vertex->org[i], 1e-12);
  }
}

TEST_F(FaceReversalTest, ReversingAFaceTwiceRestoresIt) {
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  for (int id : ids.faces) {
    auto* face = static_cast<FACE*>(block[id].entity);
    FACE* before = copy_face(&face);
    reverse_face(block.block(), id);
    reverse_face(block.block(), id);
    EXPECT_EQ(face->dirn, before->dirn);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(face->edgeptr[k], before->edgeptr[k]);
      EXPECT_EQ(face->direction[k], before->direction[k]);
      EXPECT_EQ(face->edgecurve[k]->poles[1][1], before->edgecurve[k]->poles[1][1]);
    }
    free_face(&before);
  }
}

TEST_F(FaceReversalTest, ReversedFaceFollowsItsSurfaceParameters) {
  // A bilinear psurface over u 0..2, v 0..1, and a face with one use whose
  // edge curve runs from u 0.5 to 1.5 at v 0.25.
  Test_block block;
  const double poles[4][4] = {{0, 0, 0, 1}, {2, 0, 0, 1}, {0, 1, 0, 1}, {2, 1, 0, 1}};
  const double uknots[2] = {0, 2}, vknots[2] = {0, 1}, origin[3] = {0, 0, 0};
  const int surface = block.add(
      GCO_PSURFACE, create_psurface(PSURFACE_MODE_NURBS, 1, 1, 2, 2, &poles[0][0], 0.0, uknots,
                                    vknots, origin, 0, 0, 0, 0, 0, 0, 0));
  const double cylinder_axis[3] = {0, 0, 1}, ref[3] = {1, 0, 0};
  const int cylinder = block.add(
      GCO_CYLINDER, create_cylinder(CREATE_CYLINDER_FULL, 1.0, origin, ref, cylinder_axis));
  for (int surf : {surface, cylinder}) {
    SCOPED_TRACE(surf == surface ? "psurface" : "cylinder");
    FACE* face = create_face(CREATE_FACE_FULL, 0, surf, 1, 1, 1);
    face->nedges[0] = 1;
    face->edgeptr[0] = 9;
    face->edgecurve[0] = curve_fixtures::nurbs_pcurve(1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, {0, 1},
                                                      {0.5, 0.25, 0});
    const int id = block.add(GCO_FACE, face);
    reverse_face(block.block(), id);
    const PCURVE* curve = face->edgecurve[0];
    EXPECT_EQ(face->direction[0], -1);
    EXPECT_EQ(curve->origin[1], 0.25);
    if (surf == surface) {
      // u' = 2 - u: the reversed curve runs from old u 1.5 (new 0.5) to old
      // 0.5 (new 1.5).
      EXPECT_DOUBLE_EQ(curve->origin[0] + curve->poles[0][0], 0.5);
      EXPECT_DOUBLE_EQ(curve->origin[0] + curve->poles[1][0], 1.5);
    } else {
      // A cylinder is not turned by the reversal: its edge curve keeps its
      // points and only runs the other way.
      EXPECT_DOUBLE_EQ(curve->origin[0] + curve->poles[0][0], 1.5);
      EXPECT_DOUBLE_EQ(curve->origin[0] + curve->poles[1][0], 0.5);
    }
  }
}
