// One transform over a run of slots and over a single slot: each record
// moved alone and once, the types each form leaves alone, mirrors and
// the surface-check points.
#include "model_ops/entity_transforms.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/text_hatch.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/sketch_records.h"
#include "gco/records/topology.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"
#include "tests/model_ops/transform_checks.h"

namespace {

class Entity_transforms_test : public Gcv_test {};

template <class T>
T* rec(Test_block& b, int id) {
  return static_cast<T*>(b[id].entity);
}

int add_line(Test_block& b, double x0, double y0, double x1, double y1) {
  return b.add(GCO_STRING,
               create_string(STRING_ITEM_LINE, x0, y0, 0.0, x1, y1, 0.0, STRING_ITEM_END));
}

double first_x(Test_block& b, int string_id) {
  return rec<STRING>(b, string_id)->sections[0].points[0].x;
}

// A pyramid over the curves; its apex at (0, 0, 5).
int add_pyramid(Test_block& b, const std::vector<int>& curves) {
  const double zero[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  FEATURE_INFO* info = create_feature_info(2600, 0, 0, nullptr, 0, nullptr, nullptr, zero, x, y,
                                           0, nullptr, 0, nullptr);
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_PYRAMID);
  const double apex[3] = {0, 0, 5};
  const double axes[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  p->primitive = create_prmd(GCO_PSOL_MODE, info, static_cast<int>(curves.size()),
                             curves.data(), apex, axes);
  free_feature_info(&info);
  return b.add(GCO_PRIMSOL, p);
}

// A face on a plane with one straight (u, v) use from (1, 0.5) to (2, 0.5).
int add_plane_face(Test_block& b, int& plane) {
  const double org[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  plane = b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, org, u, v));
  FACE* face = create_face(CREATE_FACE_FULL, 0, plane, 1, 1, 1);
  face->nedges[0] = 1;
  face->edgecurve[0] = curve_fixtures::nurbs_pcurve(1, {{1, 0.5, 0, 1}, {2, 0.5, 0, 1}}, {0, 1});
  return b.add(GCO_FACE, face);
}

}  // namespace

TEST_F(Entity_transforms_test, DoublingScalesPointsRadiiAndChainTolerances) {
  Test_block b;
  const int point = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double centre[3] = {0, 0, 0};
  const int arc = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 1.5, 0.0, 1.0, identity));
  const int ids[1] = {arc}, dirs[1] = {1}, cont[1] = {0};
  const int chain = b.add(GCO_COMP_CRV, create_comp_crv(3700, 1, ids, dirs, cont, 0, 0.25));
  const Test_transform t = scaled(2.0, 1, 0, 0);
  EXPECT_EQ(transform_entities(b.block(), 0, b.count(), t.transform), 0);
  const POINT* p = rec<POINT>(b, point);
  EXPECT_DOUBLE_EQ(p->x, 3);
  EXPECT_DOUBLE_EQ(p->y, 4);
  EXPECT_DOUBLE_EQ(p->z, 6);
  EXPECT_DOUBLE_EQ(rec<CONIC>(b, arc)->hmajor, 3);
  // The chain's member is moved where it stands, once, not again through
  // the chain.
  EXPECT_DOUBLE_EQ(rec<COMP_CRV>(b, chain)->tolerance, 0.5);

  // The single form: the same rules for these types.
  EXPECT_EQ(transform_entity(b[point], t.transform), 0);
  EXPECT_DOUBLE_EQ(p->x, 7);
  EXPECT_EQ(transform_entity(b[chain], t.transform), 0);
  EXPECT_DOUBLE_EQ(rec<COMP_CRV>(b, chain)->tolerance, 1.0);
}

TEST_F(Entity_transforms_test, EachRecordOfARunMovesOnce) {
  // A pyramid and its base curves, a CSG solid over it: the curves are
  // moved where they stand, not again through the primitive or the CSG.
  Test_block b;
  const std::vector<int> curves = {add_line(b, 1, 0, 0, 1), add_line(b, 0, 1, -1, 0),
                                   add_line(b, -1, 0, 1, 0)};
  const int pyramid = add_pyramid(b, curves);
  const int oper[2][3] = {{4, pyramid, -1}, {5, pyramid, -1}};
  const int status[2] = {0, 0};
  const int csg = b.add(GCO_CSGSOL, create_csol(2800, 2, oper, status));
  const Test_transform t = scaled(1.0, 10, 0, 0);
  EXPECT_EQ(transform_entities(b.block(), 0, b.count(), t.transform), 0);
  EXPECT_DOUBLE_EQ(first_x(b, curves[0]), 11);
  EXPECT_DOUBLE_EQ(first_x(b, curves[2]), 9);
  const PRMD* prmd = static_cast<const PRMD*>(rec<PRIMSOL>(b, pyramid)->primitive);
  EXPECT_DOUBLE_EQ(prmd->apex[0], 10);
  // Without a mirror the CSG operations stay as they are.
  EXPECT_EQ(rec<CSGSOL>(b, csg)->oper[0][0], 4);

  // A run that holds only the CSG solid leaves its operands alone.
  EXPECT_EQ(transform_entities(b.block(), csg, csg + 1, t.transform), 0);
  EXPECT_DOUBLE_EQ(prmd->apex[0], 10);
  EXPECT_DOUBLE_EQ(first_x(b, curves[0]), 11);
}

TEST_F(Entity_transforms_test, MirrorExchangesSplitsAndTurnsFaces) {
  Test_block b;
  const int oper[3][3] = {{4, 1, 2}, {5, 1, 2}, {1, 1, 2}};
  const int status[3] = {0, 0, 0};
  const int csg = b.add(GCO_CSGSOL, create_csol(2800, 3, oper, status));
  int plane = 0;
  const int face = add_plane_face(b, plane);
  const Test_transform m = mirror_x();
  EXPECT_EQ(transform_entities(b.block(), 0, b.count(), m.transform), 0);
  const CSGSOL* solid = rec<CSGSOL>(b, csg);
  EXPECT_EQ(solid->oper[0][0], 5);
  EXPECT_EQ(solid->oper[1][0], 4);
  EXPECT_EQ(solid->oper[2][0], 1);
  EXPECT_EQ(rec<FACE>(b, face)->dirn, -1);
  EXPECT_DOUBLE_EQ(rec<PLANE>(b, plane)->org[0], 0);

  // The single form: the face's dirn alone, the splits exchanged back.
  EXPECT_EQ(transform_entity(b[face], m.transform), 0);
  EXPECT_EQ(rec<FACE>(b, face)->dirn, 1);
  EXPECT_EQ(transform_entity(b[csg], m.transform), 0);
  EXPECT_EQ(solid->oper[0][0], 4);
}

TEST_F(Entity_transforms_test, FaceEdgeCurvesFollowTheScaleOnlyInARun) {
  Test_block b;
  int plane = 0;
  const int face = add_plane_face(b, plane);
  const Test_transform t = scaled(2.0);
  EXPECT_EQ(transform_entity(b[face], t.transform), 0);
  const PCURVE* uv = rec<FACE>(b, face)->edgecurve[0];
  EXPECT_DOUBLE_EQ(uv->poles[0][0] + uv->origin[0], 1);
  EXPECT_EQ(transform_entities(b.block(), face, face + 1, t.transform), 0);
  EXPECT_DOUBLE_EQ(uv->poles[0][0] + uv->origin[0], 2);
  EXPECT_DOUBLE_EQ(uv->poles[0][1] + uv->origin[1], 1);
}

TEST_F(Entity_transforms_test, TypesEachFormLeavesAlone) {
  Test_block b;
  const int text = b.add(GCO_TEXT, build_text("A", "B"));
  const int dim2 = b.add(GCO_DIMENSION2, build_dimension2());
  const int expression = b.add(GCO_EXPRESSION, create_expression(-1));
  const Brep_fixture_ids cube = add_cube_brep(b, 1.0);
  const Test_transform t = scaled(3.0, 5, 5, 5);
  const double text_x = rec<Gco_char_block>(b, text)->origin.x;

  // A run leaves the annotations alone, with 0 for each, and places the
  // cube's entities.
  EXPECT_EQ(transform_entities(b.block(), 0, b.count(), t.transform), 0);
  EXPECT_EQ(rec<Gco_char_block>(b, text)->origin.x, text_x);
  const double* corner = rec<VERTEX>(b, cube.vertices[7])->org;
  EXPECT_DOUBLE_EQ(corner[0], 8);
  EXPECT_DOUBLE_EQ(corner[2], 8);

  // One slot: the text takes its transform, an expression gives 0, a
  // B-rep solid, an edge and a slot without header -1.
  const double orient_before = rec<Gco_char_block>(b, text)->orient[0][0];
  EXPECT_EQ(transform_entity(b[text], t.transform), 0);
  EXPECT_DOUBLE_EQ(rec<Gco_char_block>(b, text)->orient[0][0], 3 * orient_before);
  EXPECT_EQ(transform_entity(b[dim2], t.transform), 0);
  EXPECT_EQ(transform_entity(b[expression], t.transform), 0);
  EXPECT_EQ(transform_entity(b[cube.solid], t.transform), -1);
  EXPECT_EQ(transform_entity(b[cube.edges[0]], t.transform), -1);
  EXPECT_EQ(transform_entity(HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr},
                             t.transform),
            -1);
}

TEST_F(Entity_transforms_test, SurfaceCheckPointsMoveInARunOnly) {
  Test_block b;
  int plane = 0;
  add_plane_face(b, plane);
  b.add_reals(plane, 241103, "FACET_POINT", {1, 2, 3});
  const int point = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0));
  b.add_reals(point, 241103, "FACET_POINT", {1, 2, 3});
  auto stored_x = [&](int id) { return b[id].attributes->items[0].values[0].d; };
  const Test_transform t = scaled(1.0, 10, 0, 0);

  EXPECT_EQ(transform_entities(b.block(), 0, b.count(), t.transform), 0);
  EXPECT_EQ(stored_x(plane), 1.0);  // surface checking off
  run_settings.surf_check = 1;
  EXPECT_EQ(transform_entities(b.block(), 0, b.count(), t.transform), 0);
  EXPECT_EQ(stored_x(plane), 11.0);
  EXPECT_EQ(stored_x(point), 1.0);  // not a surface
  EXPECT_EQ(transform_entity(b[plane], t.transform), 0);
  EXPECT_EQ(stored_x(plane), 11.0);
}

TEST_F(Entity_transforms_test, RefusedTransformsAndRanges) {
  Test_block b;
  const int line = add_line(b, 1, 0, 2, 0);
  Gco_transform flat{};  // no linear part
  EXPECT_EQ(transform_entities(b.block(), 0, b.count(), flat), -1);
  EXPECT_EQ(transform_entity(b[line], flat), -1);
  EXPECT_DOUBLE_EQ(first_x(b, line), 1);
  // A range beyond the block is cut to it; removed slots are skipped.
  b.add_empty();
  const Test_transform t = scaled(1.0, 1, 0, 0);
  EXPECT_EQ(transform_entities(b.block(), -3, 100, t.transform), 0);
  EXPECT_DOUBLE_EQ(first_x(b, line), 2);
}

TEST_F(Entity_transforms_test, FacetPointsAndPsurfacePolesTurnAndMove) {
  // A facetted solid of 10 points read from CGR data: the second half
  // holds normals, which a translation must not move.
  FCETSOL* solid = create_fsol(CREATE_FSOL_FULL, 10, 1);
  for (int i = 0; i < 10; ++i) {
    solid->points[i][0] = 1;
    solid->points[i][1] = 0;
    solid->points[i][2] = i;
  }
  solid->facets[0].normal[0] = 1;
  solid->facets[0].normal[1] = 0;
  solid->facets[0].normal[2] = 0;
  const double t[3] = {0, 0, 100};
  EXPECT_EQ(translate_fsol_points(1, t, &solid), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(solid->points[i][2], i + (i < 5 ? 100 : 0)) << i;
  EXPECT_EQ(translate_fsol_points(0, t, &solid), 0);
  EXPECT_EQ(solid->points[9][2], 109);
  const Test_transform quarter = turn_about_z(90);
  EXPECT_EQ(rotate_fsol_points(quarter.transform, &solid), 0);
  EXPECT_NEAR(solid->points[0][0], 0, 1e-15);
  EXPECT_NEAR(solid->points[0][1], 1, 1e-15);
  EXPECT_NEAR(solid->facets[0].normal[1], 1, 1e-15);
  free_fsol(&solid);
  FCETSOL* none = nullptr;
  EXPECT_EQ(translate_fsol_points(0, t, &none), -1);
  EXPECT_EQ(rotate_fsol_points(quarter.transform, &none), -1);

  const double poles[16] = {1, 0, 0, 1, 2, 0, 0, 1, 1, 1, 0, 1, 2, 1, 0, 0.5};
  PSURFACE* s = create_psurface(PSURFACE_MODE_BEZIER, 1, 1, 2, 2, poles, 0.0);
  s->origin[0] = 10;
  s->cache = static_cast<PSURFACE_CACHE*>(gco_calloc(1, sizeof(PSURFACE_CACHE)));
  EXPECT_EQ(translate_psurface_poles(t, &s), 0);
  EXPECT_EQ(s->cache, nullptr);
  EXPECT_EQ(s->origin[0], 10);  // the origin stays
  EXPECT_EQ(s->rows[1][1][2], 100);
  EXPECT_EQ(s->rows[1][1][3], 0.5);  // weights untouched
  s->cache = static_cast<PSURFACE_CACHE*>(gco_calloc(1, sizeof(PSURFACE_CACHE)));
  EXPECT_EQ(rotate_psurface_poles(quarter.transform, &s), 0);
  EXPECT_EQ(s->cache, nullptr);
  EXPECT_NEAR(s->origin[1], 10, 1e-14);
  EXPECT_NEAR(s->rows[0][1][0], 0, 1e-15);
  EXPECT_NEAR(s->rows[0][1][1], 2, 1e-15);
  free_psurface(&s);
}
