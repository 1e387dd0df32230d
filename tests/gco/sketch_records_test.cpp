// SKETCH, CONSTRAINT and EXPRESSION records: create modes, own copies of
// the lists and geometries, frees and the name tables.
#include "gco/records/topology.h"

#include <string>

#include "gco/model/gco_alloc.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {
class SketchRecordTest : public Gcv_test {};

const double PLANE[9] = {1, 2, 3, 0, 1, 0, -1, 0, 0};
const int PRIMS[2] = {30, 31};
const int GEOMS[3] = {5, 6, 7};
const int DIMS[2] = {10, 11};
const int EXPS[2] = {20, -1};
const int CONS[1] = {40};
const double HELP[3] = {0.5, 1.5, 2.5};
}  // namespace

TEST_F(SketchRecordTest, FullModeCopiesEveryList) {
  SKETCH* s = create_sketch(CREATE_SKETCH_FULL, PLANE, 2, PRIMS, 3, GEOMS, 2, DIMS, EXPS, 1, CONS);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->record_type, GCO_SKETCH);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(s->cpln[i], PLANE[i]);
  ASSERT_EQ(s->no_of_prims, 2);
  EXPECT_EQ(s->prim_ids[1], 31);
  ASSERT_EQ(s->no_of_geoms, 3);
  EXPECT_EQ(s->geom_ids[2], 7);
  ASSERT_EQ(s->no_of_dim2s, 2);
  EXPECT_EQ(s->dim2_ids[1], 11);
  EXPECT_EQ(s->exp_ids[1], -1);
  ASSERT_EQ(s->no_of_cons, 1);
  EXPECT_EQ(s->con_ids[0], 40);

  SKETCH* copy = copy_sketch(&s);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->geom_ids, s->geom_ids);
  EXPECT_EQ(copy->exp_ids[0], 20);
  EXPECT_EQ(copy->cpln[6], -1.0);
  free_sketch(&s);
  EXPECT_EQ(copy->con_ids[0], 40);  // the copy owns its lists
  free_sketch(&copy);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(SketchRecordTest, EmptyCountsLeaveListsNull) {
  SKETCH* s = create_sketch(CREATE_SKETCH_FULL, PLANE, 0, nullptr, 0, nullptr, 0, nullptr,
                            nullptr, -3, CONS);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->prim_ids, nullptr);
  EXPECT_EQ(s->geom_ids, nullptr);
  EXPECT_EQ(s->dim2_ids, nullptr);
  EXPECT_EQ(s->exp_ids, nullptr);
  EXPECT_EQ(s->con_ids, nullptr);
  EXPECT_EQ(s->no_of_cons, 0);
  free_sketch(&s);
}

TEST_F(SketchRecordTest, EmptyAndBadModesGiveTheMainPlane) {
  const double main_plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  struct Case {
    int mode;
    bool reported;
  };
  for (const Case& c : {Case{0, false}, Case{-1, false}, Case{3401, true}, Case{-5, true}}) {
    SCOPED_TRACE(c.mode);
    Stdout_capture out;
    SKETCH* s = create_sketch(c.mode, PLANE, 2, PRIMS);
    CONSTRAINT* k = create_gco_constraint(c.mode, 4, 0, nullptr);
    Constraint_geometry* g = create_constraint_geometry(c.mode, 5, 1, 0, 1, HELP, 0.25);
    EXPRESSION* e = create_expression(c.mode, 1, "p1=4", 4.0, 0.0, 10.0);
    EXPECT_EQ(out.text(), c.reported ? gco_error_report(2, "create_sketch") +
                                           gco_error_report(2, "create_gco_constraint") +
                                           gco_error_report(2, "create_constraint_geometry") +
                                           gco_error_report(2, "create_expression")
                                     : "");
    ASSERT_TRUE(s && k && g && e);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(s->cpln[i], main_plane[i]);
    EXPECT_EQ(s->no_of_prims, 0);
    EXPECT_EQ(s->prim_ids, nullptr);
    EXPECT_EQ(k->record_type, GCO_CONSTRAINT);
    EXPECT_EQ(k->type, 0);
    EXPECT_EQ(g->geom_id, 0);
    EXPECT_EQ(g->help_point[0], 0.0);
    EXPECT_EQ(e->record_type, GCO_EXPRESSION);
    EXPECT_EQ(e->expression, nullptr);
    free_sketch(&s);
    free_constraint(&k);
    gco_free_and_null(g);
    free_expression(&e);
  }
}

TEST_F(SketchRecordTest, NullArgumentsOfTheFullModesReportNullPointer) {
  Constraint_geometry* geoms[2] = {create_constraint_geometry(-1), nullptr};
  Stdout_capture out;
  EXPECT_EQ(create_sketch(CREATE_SKETCH_FULL, nullptr), nullptr);
  EXPECT_EQ(create_sketch(CREATE_SKETCH_FULL, PLANE, 2, nullptr), nullptr);
  EXPECT_EQ(create_sketch(CREATE_SKETCH_FULL, PLANE, 0, nullptr, 0, nullptr, 2, DIMS, nullptr),
            nullptr);
  EXPECT_EQ(create_gco_constraint(CREATE_CONSTRAINT_FULL, 4, 2, nullptr), nullptr);
  EXPECT_EQ(create_gco_constraint(CREATE_CONSTRAINT_FULL, 4, 2, geoms), nullptr);
  EXPECT_EQ(create_constraint_geometry(CREATE_CONSTRAINT_FULL, 5, 1, 0, 1, nullptr, 0.0), nullptr);
  EXPECT_EQ(create_expression(CREATE_EXPRESSION_FULL, 0, nullptr, 1.0, 0.0, 2.0), nullptr);
  EXPECT_EQ(out.text(), gco_error_report(7, "create_sketch") + gco_error_report(7, "create_sketch") +
                            gco_error_report(7, "create_sketch") +
                            gco_error_report(7, "create_gco_constraint") +
                            gco_error_report(7, "create_gco_constraint") +
                            gco_error_report(7, "create_constraint_geometry") +
                            "\n%GCO_ERR% 7 in Function [create_expression]\n [NULL POINTER]\n");
  gco_free_and_null(geoms[0]);
}

TEST_F(SketchRecordTest, ConstraintKeepsItsOwnGeometries) {
  Constraint_geometry* line1 = create_constraint_geometry(CREATE_CONSTRAINT_FULL, 5, 1, 0, 1,
                                                          HELP, 0.25);
  Constraint_geometry* line2 = create_constraint_geometry(CREATE_CONSTRAINT_FULL, 6, 2, 3, 2,
                                                          HELP, 0.75);
  Constraint_geometry* geoms[2] = {line1, line2};
  CONSTRAINT* k = create_gco_constraint(CREATE_CONSTRAINT_FULL, 4, 2, geoms);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->type, 4);
  ASSERT_EQ(k->no_of_geoms, 2);
  EXPECT_NE(k->con_geoms[0], line1);
  gco_free_and_null(line1);  // the caller keeps what it passed
  gco_free_and_null(line2);
  EXPECT_EQ(k->con_geoms[1]->geom_id, 6);
  EXPECT_EQ(k->con_geoms[1]->vertex_type, 2);
  EXPECT_EQ(k->con_geoms[1]->vertex_index, 3);
  EXPECT_EQ(k->con_geoms[1]->use_help, 2);
  EXPECT_EQ(k->con_geoms[1]->help_point[2], 2.5);
  EXPECT_EQ(k->con_geoms[1]->help_parm, 0.75);

  CONSTRAINT* copy = copy_constraint(&k);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->con_geoms[0], k->con_geoms[0]);
  free_constraint(&k);
  EXPECT_EQ(copy->con_geoms[0]->geom_id, 5);
  EXPECT_EQ(copy->con_geoms[0]->help_parm, 0.25);
  free_constraint(&copy);
}

TEST_F(SketchRecordTest, ExpressionOwnsItsText) {
  char text[] = "p12=(p3*2)";
  EXPRESSION* e = create_expression(CREATE_EXPRESSION_FULL, 0, text, 8.0, -1e20, 1e20);
  ASSERT_NE(e, nullptr);
  text[0] = 'q';
  EXPECT_STREQ(e->expression, "p12=(p3*2)");
  EXPECT_EQ(e->value, 8.0);
  EXPECT_EQ(e->lower_limit, -1e20);
  EXPECT_EQ(e->upper_limit, 1e20);
  EXPRESSION* copy = copy_expression(&e);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->expression, e->expression);
  free_expression(&e);
  EXPECT_STREQ(copy->expression, "p12=(p3*2)");
  free_expression(&copy);
}

TEST_F(SketchRecordTest, ExpressionWithoutTextCopiesAsAnEmptyRecord) {
  EXPRESSION* e = create_expression(-1);
  e->type = 1;
  e->value = 3;
  e->upper_limit = 9;
  Stdout_capture out;
  EXPRESSION* copy = copy_expression(&e);
  EXPECT_EQ(out.text(), "");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->expression, nullptr);
  EXPECT_EQ(copy->type, 1);
  EXPECT_EQ(copy->value, 3.0);
  EXPECT_EQ(copy->upper_limit, 9.0);
  free_expression(&copy);
  free_expression(&e);
}

TEST_F(SketchRecordTest, CopiesCheckTheRecordType) {
  EXPRESSION* e = create_expression(CREATE_EXPRESSION_FULL, 0, "1", 1.0, 0.0, 2.0);
  auto* as_sketch = reinterpret_cast<SKETCH*>(e);
  auto* as_constraint = reinterpret_cast<CONSTRAINT*>(e);
  EXPRESSION* none = nullptr;
  Stdout_capture out;
  EXPECT_EQ(copy_sketch(&as_sketch), nullptr);
  EXPECT_EQ(copy_constraint(&as_constraint), nullptr);
  EXPECT_EQ(copy_expression(&none), nullptr);
  EXPECT_EQ(out.text(), gco_error_report(1, "copy_sketch") + gco_error_report(1, "copy_constraint") +
                            gco_error_report(1, "copy_expression"));
  free_expression(&e);
}

TEST_F(SketchRecordTest, FailedAllocationsLeaveNothing) {
  Constraint_geometry* g = create_constraint_geometry(CREATE_CONSTRAINT_FULL, 5, 1, 0, 1, HELP, 0);
  Constraint_geometry* geoms[2] = {g, g};
  // Every allocation of each create in turn fails.
  EXPECT_EQ(expect_record_failures_reported(
                "create_sketch",
                [] {
                  return create_sketch(CREATE_SKETCH_FULL, PLANE, 2, PRIMS, 3, GEOMS, 2, DIMS, EXPS,
                                       1, CONS);
                },
                free_sketch, report_holds("%GCO_ERR% 6 in Function [create_sketch]")),
            6);
  EXPECT_EQ(expect_record_failures_reported(
                "create_gco_constraint",
                [&] { return create_gco_constraint(CREATE_CONSTRAINT_FULL, 4, 2, geoms); },
                free_constraint),
            4);
  EXPECT_EQ(expect_record_failures_reported(
                "create_expression",
                [] { return create_expression(CREATE_EXPRESSION_FULL, 0, "3", 3.0, 0.0, 9.0); },
                free_expression),
            2);
  gco_free_and_null(g);
}

TEST_F(SketchRecordTest, NameTablesFollowTheCodes) {
  EXPECT_STREQ(constraint_kind_names[0], "CONS_NONE");
  EXPECT_STREQ(constraint_kind_names[4], "CONS_PARALLEL");
  EXPECT_STREQ(constraint_kind_names[11], "CONS_COINCIDENT");
  EXPECT_STREQ(constraint_kind_names[17], "CONS_POINT_ON_STRING");
  EXPECT_STREQ(constraint_kind_names[22], "CONS_ASSOC_OFFSET");
  EXPECT_STREQ(vertex_type_names[1], "VERTEX_START_");
  EXPECT_STREQ(vertex_type_names[5], "VERTEX_ANCHOR");
  EXPECT_STREQ(help_type_names[2], "Help parameter");
}
