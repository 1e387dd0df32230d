// Contour solids from curve lists, contour copies and the sketch record
// dumps.
#include "gco/records/contour_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/sketch_records.h"
#include "runtime/core/progress.h"
#include "tests/support/test_env.h"

namespace {

class Contour_records_test : public Info_channel_test {};

TEST_F(Contour_records_test, LoopsBecomeDomainsOfOneContourSolid) {
  struct Row {
    const char* name;
    std::vector<int> sizes;
    std::vector<int> ids;
  };
  const Row rows[] = {{"one loop of three", {3}, {4, 5, 6}},
                      {"a square and a circle", {4, 1}, {10, 11, 12, 13, 20}},
                      {"three loops", {2, 1, 3}, {1, 2, 3, 7, 8, 9}}};
  const double frame[9] = {1, 2, 3, 0, 1, 0, 0, 0, 1};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CONT_DEF* def = create_contour_solid(static_cast<int>(r.sizes.size()), r.sizes.data(), r.ids.data(), 1, frame);
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->ncsols, 1);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(def->plane_axes[k], frame[k]);
    const CONT_SOL* sol = def->csols[0];
    EXPECT_EQ(sol->closed, 1);
    ASSERT_EQ(sol->ndoms, static_cast<int>(r.sizes.size()));
    std::size_t at = 0;
    for (int d = 0; d < sol->ndoms; ++d) {
      const CONT_DOM* dom = sol->doms[d];
      ASSERT_EQ(dom->ncurves, r.sizes[static_cast<std::size_t>(d)]);
      for (int c = 0; c < dom->ncurves; ++c, ++at) {
        EXPECT_EQ(dom->curve_ids[c], r.ids[at]);
        EXPECT_EQ(dom->values[c], 0.0);
        EXPECT_STREQ(dom->value_exprs[c], "0.0");
      }
    }
    EXPECT_EQ(at, r.ids.size());
    free_cont_def(&def);
  }
}

TEST_F(Contour_records_test, CopiesAreDeepAndEmptyOrMissingSourcesHandled) {
  const int sizes[2] = {2, 1}, ids[3] = {3, 4, 9};
  const double frame[9] = {0, 0, 5, 1, 0, 0, 0, 1, 0};
  CONT_DEF* source = create_contour_solid(2, sizes, ids, 1, frame);
  ASSERT_NE(source, nullptr);
  CONT_DEF* copy = copy_cont_def(&source, 0, 0, nullptr);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->ncsols, 1);
  EXPECT_NE(copy->csols[0], source->csols[0]);
  ASSERT_EQ(copy->csols[0]->ndoms, 2);
  EXPECT_EQ(copy->csols[0]->doms[1]->curve_ids[0], 9);
  EXPECT_EQ(copy->plane_axes[2], 5.0);
  // The copy keeps its values when the source changes.
  source->csols[0]->doms[0]->curve_ids[0] = 99;
  EXPECT_EQ(copy->csols[0]->doms[0]->curve_ids[0], 3);
  free_cont_def(&copy);
  free_cont_def(&source);

  CONT_DEF* empty = create_cont_def(0);
  CONT_DEF* empty_copy = copy_cont_def(&empty, 2, 0, frame);
  ASSERT_NE(empty_copy, nullptr);
  EXPECT_EQ(empty_copy->ncsols, 0);
  free_cont_def(&empty_copy);
  free_cont_def(&empty);

  CONT_DEF* none = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(copy_cont_def(&none, 0, 0, nullptr), nullptr);
  EXPECT_EQ(copy_cont_def(nullptr, 0, 0, nullptr), nullptr);
  const std::string report = "\n%GCO_ERR% 1 in Function [copy_cont_def]\n [BAD OBJECT TYPE]\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), report + report);
}

TEST_F(Contour_records_test, ExpressionDumps) {
  EXPRESSION* real = create_expression(CREATE_EXPRESSION_FULL, 0, "p3=2*p1", 12.5, -1.0, 100.0);
  EXPRESSION* whole = create_expression(CREATE_EXPRESSION_FULL, 1, "n=4", 4.0, 0.0, 0.0);
  ASSERT_NE(real, nullptr);
  ASSERT_NE(whole, nullptr);
  const std::string before = progress_text();
  print_gco_expression(real);
  print_gco_expression(whole);
  print_gco_expression(nullptr);
  EXPECT_EQ(progress_text().substr(before.size()),
            "----------- GCO EXPRESSION OBJECT STRUCTURE ----------\n"
            "<int>    rd->type = 0 (Real Value)\n"
            "<char*>  rd->expression = 'p3=2*p1' \n"
            "<double> rd->value = 12.500000\n"
            "<double> rd->lower_limit = -1.000000\n"
            "<double> rd->upper_limit = 100.000000\n"
            "----------- GCO EXPRESSION OBJECT STRUCTURE ----------\n"
            "<int>    rd->type = 1 (Integer Value)\n"
            "<char*>  rd->expression = 'n=4' \n"
            "<double> rd->value = 4.000000\n"
            "<double> rd->lower_limit = 0.000000\n"
            "<double> rd->upper_limit = 0.000000\n");
  free_expression(&real);
  free_expression(&whole);
}

TEST_F(Contour_records_test, SketchDump) {
  const double plane[9] = {300, 0, 0, 1, 0, 0, 0, 1, 0};
  const int prims[1] = {7}, geoms[2] = {3, 4}, dims[2] = {10, 11}, exps[2] = {12, -1}, cons[1] = {15};
  SKETCH* sketch = create_sketch(CREATE_SKETCH_FULL, plane, 1, prims, 2, geoms, 2, dims, exps, 1, cons);
  ASSERT_NE(sketch, nullptr);
  const std::string before = progress_text();
  print_gco_sketch(sketch);
  EXPECT_EQ(progress_text().substr(before.size()),
            "----------- GCO SKETCH OBJECT STRUCTURE ----------\n"
            "<double> rd->cpln[0] = 300.000000\n"
            "<double> rd->cpln[1] = 0.000000\n"
            "<double> rd->cpln[2] = 0.000000\n"
            "<double> rd->cpln[3] = 1.000000\n"
            "<double> rd->cpln[4] = 0.000000\n"
            "<double> rd->cpln[5] = 0.000000\n"
            "<double> rd->cpln[6] = 0.000000\n"
            "<double> rd->cpln[7] = 1.000000\n"
            "<double> rd->cpln[8] = 0.000000\n"
            "<int>    rd->no_of_prims = 1 \n"
            "<int>    rd->prim_ids[0] = 7 \n"
            "<int>    rd->no_of_geoms = 2\n"
            "<int>    rd->geom_ids[0] = 3 \n"
            "<int>    rd->geom_ids[1] = 4 \n"
            "<int>    rd->no_of_dim2s = 2\n"
            "<int>    rd->dim2_ids[0] = 10 \n"
            "<int>    rd->dim2_ids[1] = 11 \n"
            "<int>    rd->exp_ids[0] = 12 \n"
            "<int>    rd->exp_ids[1] = -1 \n"
            "<int>    rd->no_of_cons = 1\n"
            "<int>    rd->con_ids[0] = 15 \n");
  free_sketch(&sketch);
}

TEST_F(Contour_records_test, ConstraintDumpNamesKindVertexAndHelp) {
  const double help[3] = {1.5, -2, 0.25};
  Constraint_geometry* g[2] = {create_constraint_geometry(CREATE_CONSTRAINT_FULL, 5, 2, 0, 1, help, 0.0),
                               create_constraint_geometry(CREATE_CONSTRAINT_FULL, 6, 3, 1, 2, help, 0.75)};
  ASSERT_NE(g[0], nullptr);
  ASSERT_NE(g[1], nullptr);
  CONSTRAINT* c = create_gco_constraint(CREATE_CONSTRAINT_FULL, 16, 2, g);
  ASSERT_NE(c, nullptr);
  const std::string before = progress_text();
  print_gco_constraint(c);
  EXPECT_EQ(progress_text().substr(before.size()),
            "----------- GCO CONSTRAINT OBJECT STRUCTURE ----------\n"
            "<int>    rd->type = 16 CONS_TANGENT\n"
            "<int>    rd->no_of_geoms = 2\n"
            "<Constraint_geometry>  rd->con_geoms[0] ====> \n"
            "----------- GCO CONSTRAINT GEOMETRY OBJECT STRUCTURE -----------\n"
            "<int>    rd->con_geoms[0]->geom_id = 5 \n"
            "<int>    rd->con_geoms[0]->vertex_type = 2 VERTEX_END\n"
            "<int>    rd->con_geoms[0]->vertex_index = 0\n"
            "<int>    rd->con_geoms[0]->use_help = 1 Help point \n"
            "<double> rd->con_geoms[0]->help_point[0] = 1.500000\n"
            "<double> rd->con_geoms[0]->help_point[1] = -2.000000\n"
            "<double> rd->con_geoms[0]->help_point[2] = 0.250000\n"
            "<double> rd->con_geoms[0]->help_parm = 0.000000\n"
            "<Constraint_geometry>  rd->con_geoms[1] ====> \n"
            "----------- GCO CONSTRAINT GEOMETRY OBJECT STRUCTURE -----------\n"
            "<int>    rd->con_geoms[1]->geom_id = 6 \n"
            "<int>    rd->con_geoms[1]->vertex_type = 3 VERTEX_CENTRE\n"
            "<int>    rd->con_geoms[1]->vertex_index = 1\n"
            "<int>    rd->con_geoms[1]->use_help = 2 Help parameter \n"
            "<double> rd->con_geoms[1]->help_point[0] = 1.500000\n"
            "<double> rd->con_geoms[1]->help_point[1] = -2.000000\n"
            "<double> rd->con_geoms[1]->help_point[2] = 0.250000\n"
            "<double> rd->con_geoms[1]->help_parm = 0.750000\n");
  free_constraint(&c);
  for (Constraint_geometry*& k : g) gco_free(k);
}

}  // namespace
