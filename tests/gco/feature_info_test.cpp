// The sub-records of primitive records: feature information block, contour
// definition, solid and domain, fillet edge and point.

#include <string>

#include "gco/model/gco_alloc.h"
#include "gco/records/feature_info.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/feature_samples.h"
#include "tests/support/test_env.h"

namespace {

class FeatureInfoTest : public Gcv_test {};

std::string gco_error(int code, const std::string& function, const std::string& text) {
  return "\n%GCO_ERR% " + std::to_string(code) + " in Function [" + function + "]\n [" +
         text + "]\n";
}

const double origin[3] = {1, 2, 3};
const double x_dir[3] = {1, 0, 0};
const double y_dir[3] = {0, 1, 0};

}  // namespace

TEST_F(FeatureInfoTest, ArraysWithCountsBelowOneStayNull) {
  const int faces[] = {7, 8};
  const int data[] = {1, 2};
  FEATURE_INFO* block = create_feature_info(2600, 3, 0, faces, 0, faces, data, origin, x_dir,
                                            y_dir, -1, faces, 0, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->flag, 3);
  EXPECT_EQ(block->edge_ids, nullptr);
  EXPECT_EQ(block->face_ids, nullptr);
  EXPECT_EQ(block->face_data, nullptr);
  EXPECT_EQ(block->nextra1, -1);
  EXPECT_EQ(block->extra1, nullptr);
  EXPECT_EQ(block->location[2], 3.0);
  free_feature_info(&block);
  EXPECT_EQ(block, nullptr);
  free_feature_info(&block);
}

TEST_F(FeatureInfoTest, MissingArrayOrVectorReportsErrorSeven) {
  const int ids[] = {1, 2};
  struct Case {
    const char* what;
    FEATURE_INFO* (*make)(const int*);
  };
  const Case cases[] = {
      {"edges", [](const int*) {
         return create_feature_info(2600, 0, 2, nullptr, 0, nullptr, nullptr, origin, x_dir,
                                    y_dir, 0, nullptr, 0, nullptr);
       }},
      {"face data", [](const int* i) {
         return create_feature_info(2600, 0, 0, nullptr, 2, i, nullptr, origin, x_dir, y_dir, 0,
                                    nullptr, 0, nullptr);
       }},
      {"extra2", [](const int*) {
         return create_feature_info(2600, 0, 0, nullptr, 0, nullptr, nullptr, origin, x_dir,
                                    y_dir, 0, nullptr, 1, nullptr);
       }},
      {"y_dir", [](const int*) {
         return create_feature_info(2600, 0, 0, nullptr, 0, nullptr, nullptr, origin, x_dir,
                                    nullptr, 0, nullptr, 0, nullptr);
       }},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.make(ids), nullptr) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              gco_error(7, "create_feature_info", "NULL POINTER"))
        << c.what;
  }
}

TEST_F(FeatureInfoTest, ModesOfEverySubRecord) {
  struct Case {
    const char* name;
    void* (*make)(int mode);
    void (*release)(void* record);
  };
  const Case cases[] = {
      {"create_feature_info", [](int m) -> void* { return create_feature_info(m); },
       [](void* r) { auto* p = static_cast<FEATURE_INFO*>(r); free_feature_info(&p); }},
      {"create_cont_def", [](int m) -> void* { return create_cont_def(m); },
       [](void* r) { auto* p = static_cast<CONT_DEF*>(r); free_cont_def(&p); }},
      {"create_cont_sol", [](int m) -> void* { return create_cont_sol(m); },
       [](void* r) { auto* p = static_cast<CONT_SOL*>(r); free_cont_sol(&p); }},
      {"create_cont_dom", [](int m) -> void* { return create_cont_dom(m); },
       [](void* r) { auto* p = static_cast<CONT_DOM*>(r); free_cont_dom(&p); }},
      {"create_fillet_edge", [](int m) -> void* { return create_fillet_edge(m); },
       [](void* r) { auto* p = static_cast<FILLET_EDGE*>(r); free_fillet_edge(&p); }},
      {"create_fillet_point", [](int m) -> void* { return create_fillet_point(m); },
       [](void* r) { auto* p = static_cast<FILLET_POINT*>(r); free_fillet_point(&p); }},
  };
  for (const Case& c : cases) {
    for (const int mode : {0, -1}) {
      testing::internal::CaptureStdout();
      void* made = c.make(mode);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
      EXPECT_NE(made, nullptr) << c.name;
      c.release(made);
    }
    testing::internal::CaptureStdout();
    void* bad = c.make(12);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              gco_error(2, c.name, "BAD ARGUMENT SENT TO CREATELIB"));
    EXPECT_NE(bad, nullptr) << c.name;
    c.release(bad);
    gco_alloc_fail_after(0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.make(0), nullptr) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              gco_error(6, c.name, "MALLOC / REALLOC RETURNED A NULL POINTER"));
  }
}

TEST_F(FeatureInfoTest, ContourDefinitionCopyIsDeep) {
  CONT_DEF* source = sample_cont_def(3);
  CONT_DEF* copy =
      create_cont_def(2600, source->ncsols, source->csols, source->plane_axes);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(cont_def_difference(source, copy), "");
  EXPECT_NE(copy->csols[0], source->csols[0]);
  EXPECT_NE(copy->csols[0]->doms[0]->value_exprs[1], source->csols[0]->doms[0]->value_exprs[1]);
  free_cont_def(&source);
  CONT_DEF* again = sample_cont_def(3);
  EXPECT_EQ(cont_def_difference(again, copy), "");
  EXPECT_STREQ(copy->csols[0]->doms[0]->value_exprs[1], "r=1.5");
  free_cont_def(&again);
  free_cont_def(&copy);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(FeatureInfoTest, ContourNeedsItsAxesAndItsArrays) {
  const int ids[] = {1};
  const double values[] = {0.0};
  const char* texts[] = {"0.0"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(create_cont_def(2600, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(create_cont_dom(2600, 1, ids, nullptr, texts), nullptr);
  EXPECT_EQ(create_cont_dom(2600, 1, ids, values, nullptr), nullptr);
  EXPECT_EQ(create_cont_sol(2600, 1, nullptr, 0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error(7, "create_cont_def", "NULL POINTER") +
                gco_error(7, "create_cont_dom", "NULL POINTER") +
                gco_error(7, "create_cont_dom", "NULL POINTER") +
                gco_error(7, "create_cont_sol", "NULL POINTER"));
  CONT_DOM* empty = create_cont_dom(2600, 0, nullptr, nullptr, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->curve_ids, nullptr);
  free_cont_dom(&empty);
}

TEST_F(FeatureInfoTest, FilletEdgeCopiesItsPoints) {
  FILLET_EDGE* source = sample_fillet_edge(2, 3);
  FILLET_EDGE* copy = create_fillet_edge(
      2600, source->constraint_type, source->edge_id, source->cliff_edge_id, source->value1,
      source->value1_expr, source->value2, source->value2_expr, source->npoints,
      source->points);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(fillet_edge_difference(source, copy), "");
  EXPECT_NE(copy->points[2], source->points[2]);
  EXPECT_NE(copy->points[2]->radius_expr, source->points[2]->radius_expr);
  free_fillet_edge(&source);
  EXPECT_STREQ(copy->points[2]->radius_expr, "4.1");
  free_fillet_edge(&copy);
  EXPECT_EQ(copy, nullptr);
}

// Partial failures of the nested creates leave nothing behind.
TEST_F(FeatureInfoTest, EveryFailedAllocationOfANestedCopyGivesNull) {
  CONT_DEF* contour = sample_cont_def(1);
  FILLET_EDGE* edge = sample_fillet_edge(1, 2);
  FEATURE_INFO* block = sample_feature_info(1);
  struct Case {
    const char* what;
    bool (*copy_once)(const CONT_DEF*, const FILLET_EDGE*, const FEATURE_INFO*);
  };
  const Case cases[] = {
      {"contour", [](const CONT_DEF* c, const FILLET_EDGE*, const FEATURE_INFO*) {
         CONT_DEF* made = create_cont_def(2600, c->ncsols, c->csols, c->plane_axes);
         const bool ok = made != nullptr;
         free_cont_def(&made);
         return ok;
       }},
      {"fillet edge", [](const CONT_DEF*, const FILLET_EDGE* e, const FEATURE_INFO*) {
         FILLET_EDGE* made =
             create_fillet_edge(2600, e->constraint_type, e->edge_id, e->cliff_edge_id,
                                e->value1, e->value1_expr, e->value2, e->value2_expr,
                                e->npoints, e->points);
         const bool ok = made != nullptr;
         free_fillet_edge(&made);
         return ok;
       }},
      {"block", [](const CONT_DEF*, const FILLET_EDGE*, const FEATURE_INFO* b) {
         FEATURE_INFO* made = create_feature_info(
             2600, b->flag, b->nedges, b->edge_ids, b->nfaces, b->face_ids, b->face_data,
             b->location, b->x_dir, b->y_dir, b->nextra1, b->extra1, b->nextra2, b->extra2);
         const bool ok = made != nullptr;
         free_feature_info(&made);
         return ok;
       }},
  };
  for (const Case& c : cases) {
    const long allocations = expect_allocation_failures_reported(
        c.what, {.attempt = [&] { return c.copy_once(contour, edge, block); }});
    EXPECT_GT(allocations, 2) << c.what;
  }
  free_feature_info(&block);
  free_fillet_edge(&edge);
  free_cont_def(&contour);
}
