// The transformation dispatcher, the attributes that travel with an entity,
// product structure records and group transforms.
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/structure.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"
#include "tests/model_ops/transform_checks.h"

namespace {

// The cases build a small block of records in memory, transform it and read the same records back,
// since a transform edits a record in place. Records added to a Test_block are left to it; those
// made for a direct call, such as the dittos and espaces, are freed by the test.
class Transform_structure_test : public Gcv_test {};

// Hands over the matrix both as it is and with its scale taken out (unit_trans), so that a rule
// can move points by the one and turn directions by the other. The result is 0 when the entity was
// transformed and -1 when it was refused.
int run(Test_block& block, int id, const Test_transform& t) {
  return transform_gco_entity(block.block(), id, t.transform, t.unit_trans, t.scale, t.det);
}

// Refusal is the return value -1: for a slot without a header, for ids on both sides of the valid
// range, for types that have no rule and for a known type with no record.
TEST_F(Transform_structure_test, TypesWithoutARuleAreRefused) {
  Test_block block;
  const Test_transform t = scaled(2.0);
  const int without_header = block.add_empty();
  EXPECT_EQ(run(block, without_header, t), -1);
  EXPECT_EQ(run(block, -1, t), -1);
  EXPECT_EQ(run(block, block.count(), t), -1);
  for (int type : {0, 5, 12, 14, 15, 17, 18, 19, 20, 21, 35, 43, 45, 48, 200, -3}) {
    const int id = block.add(type);
    EXPECT_EQ(run(block, id, t), -1) << type;
  }
  // A known type without its record.
  const int bare = block.add(GCO_POINT);
  EXPECT_EQ(run(block, bare, t), -1);
}

// A slot whose record is missing counts -1 once, whatever its type, and the
// attributes that would travel with the record stay where they are.
TEST_F(Transform_structure_test, EntityWithoutItsRecordFailsOnceAndKeepsItsAttributes) {
  const struct {
    int type;
    int code;  // the attribute that travels with the entity
    const char* name;
  } cases[] = {
      {GCO_CYLINDER, 241103, "FACET_POINT"}, {GCO_SPHERE, 241103, "FACET_POINT"},
      {GCO_CONE, 241103, "FACET_POINT"},     {GCO_TORUS, 241103, "FACET_POINT"},
      {GCO_PSURFACE, 241103, "FACET_POINT"}, {GCO_FACE, 241103, "FACET_POINT"},
      {GCO_FCETSOL, 80001, "MPROPS"},        {GCO_FCETSOL2, 80001, "MPROPS"},
      {GCO_BREPSOL, 80001, "MPROPS"},        {GCO_CSGSOL, 80001, "MPROPS"},
      {GCO_DESIGN, 80001, "MPROPS"},
  };
  // With the option off, surface check points stay put anyway, and the FACET_POINT rows of the
  // table would pass without proving that the missing record held them back.
  run_settings.surf_check = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Test_block block;
    const int id = block.add(c.type);
    block.add_reals(id, c.code, c.name, {1, 2, 3, 4, 5});
    // A value that moved would show: the leading 1 becomes 2 * 1 + 10 = 12 as a coordinate and 8
    // as a quantity that grows with the cube of the scale.
    EXPECT_EQ(run(block, id, scaled(2.0, 10, 0, 0)), -1);
    const ATTRIBUTE_ITEM& item = block[id].attributes->items[0];
    for (int k = 0; k < 5; ++k) EXPECT_EQ(item.values[k].d, k + 1.0) << k;
  }
}

TEST_F(Transform_structure_test, DesignUnitsAndMassPropertiesFollowTheScale) {
  Test_block block;
  const int design = block.add(GCO_DESIGN, create_design(-1));
  block.add_reals(design, 80001, "MPROPS", {10, 6, 1, 0, 0});
  const Test_transform t = scaled(2.0, 0, 0, 5);
  EXPECT_EQ(run(block, design, t), 0);
  EXPECT_DOUBLE_EQ(static_cast<DESIGN*>(block[design].entity)->units, 2.0);
  double mprops[5];
  ASSERT_EQ(get_mprops_attribute(block.slots(), design, mprops), 0);
  // The first value grows with the cube of the scale, 10 * 8 = 80, the second with its square, 6 *
  // 4 = 24. The last three are a point and take the whole transform: (1, 0, 0) doubled and moved
  // by (0, 0, 5) is (2, 0, 5).
  const double expected[5] = {80, 24, 2, 0, 5};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(mprops[i], expected[i]) << i;

  // Without MPROPS nothing is added.
  const int plain = block.add(GCO_DESIGN, create_design(-1));
  EXPECT_EQ(run(block, plain, t), 0);
  EXPECT_EQ(get_mprops_attribute(block.slots(), plain, mprops), -1);
}

TEST_F(Transform_structure_test, MassPropertiesAlone) {
  double mprops[5] = {10, 6, 1, 0, 0};
  // Here 10 * 27 = 270 and 6 * 9 = 54, and the point (1, 0, 0) turns to (0, 1, 0) before it is
  // tripled to (0, 3, 0).
  const Test_transform t = turn_about_z(90, 3.0);
  EXPECT_EQ(transform_mprops(mprops, t.transform, t.scale), 0);
  EXPECT_NEAR(mprops[0], 270, 1e-9);
  EXPECT_NEAR(mprops[1], 54, 1e-9);
  EXPECT_NEAR(mprops[2], 0, 1e-12);
  EXPECT_NEAR(mprops[3], 3, 1e-12);
}

// A ditto keeps its scale apart from its placement, so the scale of the transform multiplies
// ditto->scale while the axis rows stay of unit length. The detail it refers to is not touched, so
// detail_id must come out as it went in.
TEST_F(Transform_structure_test, DittoPlacementComposesWithTheTransform) {
  // Values 0 to 8 are the three axis rows, 9 to 11 the position. The position takes the full
  // transform: (1, 0, 0) times 3 plus (0, 5, 0) gives (3, 5, 0) in the first case, and the quarter
  // turn gives (0, 1, 0) in the second.
  const double identity_at_x1[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
  const struct {
    const char* name;
    double ditto_scale;
    Test_transform t;
    double scale;
    double rows[12];
  } cases[] = {
      {"three times the identity, translation (0, 5, 0)", 2.0, scaled(3.0, 0, 5, 0), 6.0,
       {1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 5, 0}},
      {"a turn by 90 degrees about z", 1.0, turn_about_z(90), 1.0,
       {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DITTO* ditto = create_ditto(2710, 4, c.ditto_scale, identity_at_x1);
    ASSERT_NE(ditto, nullptr);
    EXPECT_EQ(transform_object_ditto(ditto, c.t.transform, c.t.unit_trans, c.t.scale), 0);
    EXPECT_DOUBLE_EQ(ditto->scale, c.scale);
    EXPECT_EQ(ditto->detail_id, 4);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(ditto->transform[i], c.rows[i], 1e-12) << i;
    free_ditto(&ditto);
  }
  const Test_transform t = scaled(2.0);
  EXPECT_EQ(transform_object_ditto(nullptr, t.transform, t.unit_trans, t.scale), -1);
  DITTO* wrong = create_ditto(-1);
  wrong->record_type = GCO_DETAIL;
  EXPECT_EQ(transform_object_ditto(wrong, t.transform, t.unit_trans, t.scale), -1);
  EXPECT_EQ(wrong->scale, 0.0);
  // The type was changed just for the refused call; free_ditto gets the record under its own type
  // again.
  wrong->record_type = GCO_DITTO;
  free_ditto(&wrong);
}

TEST_F(Transform_structure_test, SurfaceCheckPointsMoveWithSurfacesWhenTheOptionIsOn) {
  Test_block block;
  const double poles[2 * 2 * 4] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
  const int surface =
      block.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_BEZIER, 1, 1, 2, 2, poles, 0.0));
  const int point = block.add(GCO_POINT, create_point(-1));
  for (int id : {surface, point}) {
    block.add_reals(id, 241103, "FACET_POINT", {1, 2, 3});
    block.add_reals(id, 241103, "FACET_POINT", {4, 5, 6});
  }
  const Test_transform t = scaled(1.0, 10, 0, 0);
  auto first_x = [&](int id, int row) { return block[id].attributes->items[row].values[0].d; };

  // The surface is transformed but its points stay at 1 and 4. The run with the option on
  // therefore ends at 11 and 14, not at 21 and 24.
  EXPECT_EQ(run(block, surface, t), 0);
  EXPECT_EQ(first_x(surface, 0), 1.0);  // option off

  run_settings.surf_check = 1;
  EXPECT_EQ(run(block, surface, t), 0);
  EXPECT_EQ(run(block, point, t), 0);
  EXPECT_EQ(first_x(surface, 0), 11.0);
  EXPECT_EQ(first_x(surface, 1), 14.0);
  EXPECT_EQ(first_x(point, 0), 1.0);  // not a surface
}

TEST_F(Transform_structure_test, EntityScaledSplitsTheScaleFromTheMatrix) {
  Test_block block;
  const double v[3] = {1, 0, 0};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int circle = block.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, v, 1.0, 0.0, 1.0, identity));
  // Rows 0 to 2 are the images of the x, y and z axes, row 3 is the translation. The axis rows
  // have length 2, so the scale is 2 and what remains is a quarter turn about z, taking x to y and
  // y to -x.
  const Gco_transform m = {{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {5, 0, 0}};
  EXPECT_EQ(transform_entity_scaled(block.block(), circle, m), 0);
  const CONIC* c = static_cast<CONIC*>(block[circle].entity);
  EXPECT_DOUBLE_EQ(c->hmajor, 2);
  EXPECT_NEAR(c->orient[1][0], 1, 1e-15);  // local x now along model y
  // The zero first row flattens space, so the determinant is 0 and no uniform scale can be split
  // off. The radius must still be 2 after the refusal.
  const Gco_transform flat = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  EXPECT_NE(transform_entity_scaled(block.block(), circle, flat), 0);
  EXPECT_DOUBLE_EQ(c->hmajor, 2);
  const int drawing = block.add(GCO_DRAWING);
  EXPECT_NE(transform_entity_scaled(block.block(), drawing, m), 0);
}

// ---- groups ------------------------------------------------------------------
TEST_F(Transform_structure_test, GroupMembersMoveOnceAndAreMarked) {
  Test_block block;
  Slot_spec member;
  // The members go in with usage 'g' and must come out with 't', the inner group among them.
  member.usage = 'g';
  const int shared = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 0.0, 0.0), member);
  const int own = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 1.0, 0.0), member);
  const int inner_ids[2] = {shared, own};
  const int inner = block.add(GCO_GROUP, create_detail(2701, 2, inner_ids), member);
  // The outer group holds the shared point twice (directly and through the
  // inner group) and itself.
  const int outer_ids[4] = {shared, inner, shared, inner + 1};
  // The last member id is the slot this group is about to get, the next one after inner. The
  // ASSERT confirms it, as otherwise the group would not contain itself and that case would go
  // untested.
  const int outer = block.add(GCO_GROUP, create_detail(2701, 4, outer_ids));
  ASSERT_EQ(outer, inner + 1);
  const Gco_transform m = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 7}};
  EXPECT_EQ(transform_group_members(block.block(), outer, m), 0);
  // One move gives 0 + 7 = 7; a second visit by the repeated id or through the inner group would
  // give 14.
  EXPECT_DOUBLE_EQ(static_cast<POINT*>(block[shared].entity)->z, 7);
  EXPECT_DOUBLE_EQ(static_cast<POINT*>(block[own].entity)->z, 7);
  for (int id : {shared, own, inner}) EXPECT_EQ(block[id].header->usage, 't') << id;

  const int point = block.add(GCO_POINT, create_point(-1));
  EXPECT_EQ(transform_group_members(block.block(), point, m), -1);
  EXPECT_EQ(transform_group_members(block.block(), block.add_empty(), m), -1);
}

TEST_F(Transform_structure_test, GroupPassesTheScaleAndMirrorOfItsMatrixOn) {
  Test_block block;
  Slot_spec member;
  member.usage = 'g';
  const double org[3] = {5, 0, 0}, u[3] = {0, 1, 0}, v[3] = {0, 0, 1};
  const int plane = block.add(
      GCO_PLANE, create_plane(PLANE_MODE_VALUES, 1.0, 0.0, 0.0, -5.0, org, u, v), member);
  const double origin[3] = {0, 0, 0};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int circle = block.add(
      GCO_CONIC, create_conic(CONIC_MODE_ARC, origin, 1.0, 0.0, 1.0, identity), member);
  const int ids[2] = {plane, circle};
  const int group = block.add(GCO_GROUP, create_detail(2701, 2, ids));
  // The determinant is -8: the cube root of its size is the scale 2, its sign tells of the mirror.
  // The group call gets nothing but this matrix, so both have to be worked out from it. The circle
  // shows the scale, and the plane x = 5, which lands at x = -10, shows the mirror too.
  const Gco_transform m = {{-2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0}};
  EXPECT_EQ(transform_group_members(block.block(), group, m), 0);
  const PLANE* p = static_cast<PLANE*>(block[plane].entity);
  EXPECT_DOUBLE_EQ(p->a, 1);  // turned over by the mirror, then negated back
  EXPECT_DOUBLE_EQ(p->org[0], -10);
  EXPECT_DOUBLE_EQ(static_cast<CONIC*>(block[circle].entity)->hmajor, 2);
}

// ---- named spaces and 3D views ----------------------------------------------
TEST_F(Transform_structure_test, EspaceScalesItsOffsetAndKeepsARightHandedMapping) {
  const double shift[3] = {10, 0, 0};
  const double z_axis[3] = {0, 0, 1};
  const struct {
    const char* name;
    Test_transform t;
  } cases[] = {
      {"scale 2 with translation", scaled(2.0, 10, 0, 0)},
      {"mirrored turn, scale 2", placement(z_axis, 30, 2.0, shift, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ESPACE* espace = build_espace();
    double offset[3] = {espace->offset[0], espace->offset[1], espace->offset[2]};
    double rows[3][3];
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) rows[r][k] = espace->mapping[r][k];
    EXPECT_EQ(transform_espace(&espace, c.t.transform, c.t.unit_trans, c.t.scale, c.t.det), 0);
    transform_point3(c.t.transform, offset);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(espace->offset[k], offset[k], 1e-12);
    EXPECT_DOUBLE_EQ(espace->scale[0], 4.0);
    EXPECT_DOUBLE_EQ(espace->scale[2], 1.0);
    // The axis rows x and y turn as vectors; z stays x cross y.
    for (int r = 0; r < 2; ++r) {
      // unit_trans carries neither scale nor translation, so the expected axes keep their length,
      // while the offset above takes the full matrix.
      rotate_point(rows[r], &c.t.unit_trans[0][0]);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(espace->mapping[r][k], rows[r][k], 1e-12);
    }
    double det = 0.0;
    // Under a mirror, three rows that were all turned as vectors would form a left-handed set with
    // determinant -1. Deriving z from x and y keeps it at 1.
    transform_determinant(&espace->mapping[0][0], &det);
    EXPECT_NEAR(det, 1.0, 1e-12);
    free_espace(&espace);
  }
  ESPACE* wrong = build_espace();
  wrong->record_type = GCO_VIEW;
  const Test_transform t = scaled(2.0);
  EXPECT_EQ(transform_espace(&wrong, t.transform, t.unit_trans, t.scale, t.det), -1);
  EXPECT_EQ(wrong->scale[0], 2.0);
  wrong->record_type = GCO_ESPACE;
  free_espace(&wrong);
}

TEST_F(Transform_structure_test, View3dPointStepTurnsWithoutMoving) {
  // The origin by the first transform's linear part, the axes by the
  // second's; neither translation applies.
  VIEW_3D* view = build_view_3d();
  // Both matrices carry a shift of 100 so that a translation shows if it is applied: an origin x
  // of 10 has to become 20, not 120.
  const Gco_transform doubled = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {100, 100, 100}};
  const Gco_transform turn = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {100, 100, 100}};
  const double origin[3] = {view->origin[0], view->origin[1], view->origin[2]};
  const double x[3] = {view->xvec[0], view->xvec[1], view->xvec[2]};
  const double y[3] = {view->yvec[0], view->yvec[1], view->yvec[2]};
  ASSERT_EQ(transform_view_3d_points(doubled, turn, view), 0);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(view->origin[k], 2 * origin[k]);
  // (a, b, c) turned a quarter about z: (-b, a, c).
  EXPECT_DOUBLE_EQ(view->xvec[0], -x[1]);
  EXPECT_DOUBLE_EQ(view->xvec[1], x[0]);
  EXPECT_DOUBLE_EQ(view->yvec[0], -y[1]);
  EXPECT_DOUBLE_EQ(view->yvec[1], y[0]);
  EXPECT_EQ(transform_view_3d_points(doubled, turn, nullptr), -1);
  free_view_3d(&view);
}

// All five attributes share one code; the name and the number of values decide. Points take the
// full transform, the normal takes the turn alone, and the last two rows stay as they are.
TEST_F(Transform_structure_test, View3dMovesItsCameraAndClippingAttributes) {
  Test_block block;
  VIEW_3D* view = build_view_3d();
  const int id = block.add(GCO_VIEW_3D, view);
  block.add_reals(id, 444445, "CAMERA_TARGET", {1, 0, 0});
  block.add_reals(id, 444445, "CLIP_PLANE_ORG", {0, 1, 0});
  block.add_reals(id, 444445, "CLIP_PLANE_NORM", {1, 0, 0});
  block.add_reals(id, 444445, "OTHER", {1, 0, 0});
  block.add_reals(id, 444445, "CAMERA_TARGET", {1, 0, 0, 0});  // four values: not a point
  // The temporary vector dies at the end of this statement, so t must hold the shift by value and
  // not by pointer.
  const Test_transform t = turn_about_z(90, 2.0, std::vector<double>{0, 0, 5}.data());
  EXPECT_EQ(run(block, id, t), 0);
  auto value = [&](int row, int k) { return block[id].attributes->items[row].values[k].d; };
  EXPECT_NEAR(value(0, 1), 2, 1e-12);   // camera target (1, 0, 0) -> (0, 2, 5)
  EXPECT_NEAR(value(0, 2), 5, 1e-12);
  EXPECT_NEAR(value(1, 0), -2, 1e-12);  // clip plane origin (0, 1, 0) -> (-2, 0, 5)
  EXPECT_NEAR(value(2, 1), 1, 1e-12);   // clip plane normal turned, unit
  EXPECT_NEAR(value(2, 2), 0, 1e-12);
  EXPECT_EQ(value(3, 0), 1.0);
  EXPECT_EQ(value(4, 0), 1.0);
  EXPECT_DOUBLE_EQ(view->scale, 5.0);
  EXPECT_DOUBLE_EQ(view->pdist, 1600.0);
  EXPECT_DOUBLE_EQ(view->xmin, -240.0);
  // Step by step: (10, 20, 30) turns to (-20, 10, 30), doubles to (-40, 20, 60) and moves up by 5
  // to (-40, 20, 65).
  EXPECT_NEAR(view->origin[0], -40, 1e-12);  // (10, 20, 30) turned, scaled, moved
  EXPECT_NEAR(view->origin[1], 20, 1e-12);
  EXPECT_NEAR(view->origin[2], 65, 1e-12);
  EXPECT_NEAR(view->xvec[0], -1, 1e-12);  // (0, 1, 0) turned, still unit
}

}  // namespace
