// Sketches of the NX Open layer: geometry taken in, dimensions with their
// expressions, geometric constraints and the status by open freedoms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/uf_features.h"
#include "platform/nxopen/uf_geometry.h"
#include "platform/nxopen/uf_objects.h"
#include "platform/nxopen/uf_session.h"
#include "platform/nxopen/uf_sketches.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using namespace nx_feature_support;

const double plane[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};

// A 30 x 20 rectangle of four lines in a new sketch "RECT" (still active).
class Nx_sketch_test : public Nx_test {
 protected:
  void SetUp() override {
    Nx_test::SetUp();
    const double corners[5][3] = {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {0, 20, 0}, {0, 0, 0}};
    for (int k = 0; k < 4; ++k) {
      UF_CURVE_line_t l;
      std::memcpy(l.start_point, corners[k], sizeof l.start_point);
      std::memcpy(l.end_point, corners[k + 1], sizeof l.end_point);
      ASSERT_EQ(UF_CURVE_create_line(&l, &lines[k]), 0);
    }
    ASSERT_EQ(UF_SKET_initialize_sketch("RECT", &sketch), 0);
    EXPECT_EQ(sketch, NULL_TAG) << "no sketch of that name yet";
    ASSERT_EQ(UF_SKET_create_sketch("RECT", 2, plane, nullptr, nullptr, 0, &sketch), 0);
    ASSERT_EQ(UF_SKET_add_objects(sketch, 4, lines), 0);
  }
  void TearDown() override {
    UF_SKET_terminate_sketch();
    Nx_test::TearDown();
  }
  int status(int* open) {
    int s = 0;
    EXPECT_EQ(UF_SKET_ask_sketch_status(sketch, &s, open), 0);
    return s;
  }
  tag_t geometric(int type, tag_t line, int vertex = 0) {
    UF_SKET_con_geom_t g = {line, vertex, 0, 0, {0, 0, 0}, 0};
    tag_t c = NULL_TAG;
    EXPECT_EQ(UF_SKET_create_geometric_constraint(sketch, type, 1, &g, &c), 0);
    return c;
  }
  tag_t dimension(int type, tag_t line) {
    UF_SKET_dim_object_t d = {line, 1, 0};
    const double origin[3] = {15, -5, 0};
    tag_t dim = NULL_TAG;
    EXPECT_EQ(UF_SKET_create_dimensional_constraint(sketch, type, 1, &d, origin, &dim), 0);
    return dim;
  }
  // Horizontal and vertical sides, the width and height, a fixed corner.
  void constrain_well() {
    geometric(2, lines[0]);
    geometric(2, lines[2]);
    geometric(3, lines[1]);
    geometric(3, lines[3]);
    dimension(19, lines[0]);
    dimension(20, lines[1]);
    geometric(1, lines[0], 1);
  }
  tag_t lines[4] = {};
  tag_t sketch = NULL_TAG;
};

std::string expression_string(tag_t e) {
  char* s = nullptr;
  if (UF_MODL_ask_exp_tag_string(e, &s) != 0) return "";
  std::string text = s;
  UF_free(s);
  return text;
}

TEST_F(Nx_sketch_test, TheGeometryTakenInIsRenamedAndTheSketchHasItsFeature) {
  char name[UF_OBJ_NAME_LEN + 1];
  ASSERT_EQ(UF_OBJ_ask_name(lines[2], name), 0);
  EXPECT_STREQ(name, "RECT:3");
  int open = -1;
  EXPECT_EQ(status(&open), UF_SKET_not_evaluated);
  tag_t feature = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_object_feat(sketch, &feature), 0);
  EXPECT_EQ(name_of(feature), "SKETCH(1)");
  // Opened again by its name.
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_SKET_initialize_sketch("RECT", &again), 0);
  EXPECT_EQ(again, sketch);
  // A second add of the same line, or of something else, takes nothing.
  const tag_t expression_like[2] = {lines[0], part};
  ASSERT_EQ(UF_SKET_add_objects(sketch, 2, expression_like), 0);
  ASSERT_EQ(UF_OBJ_ask_name(lines[0], name), 0);
  EXPECT_STREQ(name, "RECT:1");
}

struct Status_case {
  const char* name;
  int constraints;  // 0 none, 1 well, 2 well and one dimension more
  int status;
  int open;
};

TEST_F(Nx_sketch_test, TheStatusCountsTheOpenFreedomsOfTheRectangle) {
  const Status_case cases[] = {
      {"under constrained", 0, UF_SKET_under_constrained, 8},
      {"well constrained", 1, UF_SKET_well_constrained, 0},
      {"over constrained", 2, UF_SKET_over_constrained, 0},
  };
  for (const Status_case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.constraints >= 1) constrain_well();
    if (c.constraints >= 2) dimension(21, lines[2]);
    ASSERT_EQ(UF_SKET_update_sketch(sketch), 0);
    int open = -1;
    EXPECT_EQ(status(&open), c.status);
    EXPECT_EQ(open, c.open);
  }
}

TEST_F(Nx_sketch_test, ADimensionsExpressionIsRenamedAndEdited) {
  const tag_t width = dimension(19, lines[0]);
  ASSERT_NE(width, NULL_TAG);
  int type = 0, n = 0;
  tag_t expression = NULL_TAG;
  UF_SKET_dim_object_t* objects = nullptr;
  double origin[3];
  ASSERT_EQ(UF_SKET_read_dimensional_constraint(sketch, width, &type, &expression, &n, &objects, origin), 0);
  EXPECT_EQ(type, 19);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(objects[0].object, lines[0]);
  EXPECT_EQ(origin[1], -5);
  UF_free(objects);
  const std::string made = expression_string(expression);
  ASSERT_EQ(made.substr(made.find('=')), "=30");
  const std::string old_name = made.substr(0, made.find('='));
  // Another expression refers to it by name and follows the rename.
  tag_t half = NULL_TAG;
  const std::string half_text = "half=" + old_name;
  ASSERT_EQ(UF_MODL_create_exp_tag((half_text + "/2").c_str(), &half), 0);
  ASSERT_EQ(UF_MODL_rename_exp(old_name.c_str(), "width"), 0);
  ASSERT_EQ(UF_MODL_edit_exp("width=25"), 0);
  ASSERT_EQ(UF_MODL_update(), 0);
  ASSERT_EQ(UF_SKET_read_dimensional_constraint(sketch, width, &type, &expression, &n, &objects, origin), 0);
  UF_free(objects);
  EXPECT_EQ(expression_string(expression), "width=25");
  EXPECT_EQ(expression_string(half), "half=width/2");
  double value = 0;
  ASSERT_EQ(UF_MODL_ask_exp_tag_value(half, &value), 0);
  EXPECT_EQ(value, 12.5);
  EXPECT_EQ(UF_MODL_delete_exp("width"), UF_ERR_IN_USE) << "the dimension uses it";
  EXPECT_EQ(UF_MODL_rename_exp("width", "half"), UF_ERR_NAME);
  EXPECT_EQ(UF_MODL_edit_exp("width=half*2"), UF_ERR_EXPRESSION) << "a loop";
  EXPECT_EQ(expression_string(expression), "width=25");
  EXPECT_EQ(UF_MODL_edit_exp("nothing=1"), UF_ERR_EXPRESSION);
}

TEST_F(Nx_sketch_test, RefusedSketchCallsChangeNothing) {
  UF_SKET_dim_object_t d = {lines[0], 1, 0};
  const double origin[3] = {0, 0, 0};
  tag_t dim = NULL_TAG;
  EXPECT_EQ(UF_SKET_create_dimensional_constraint(sketch, 5, 1, &d, origin, &dim), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_SKET_create_dimensional_constraint(sketch, 17, 1, &d, origin, &dim), UF_ERR_BAD_VALUE)
      << "a radius of a line";
  UF_SKET_con_geom_t g = {lines[0], 0, 0, 0, {0, 0, 0}, 0};
  EXPECT_EQ(UF_SKET_create_geometric_constraint(sketch, 11, 1, &g, &dim), UF_ERR_BAD_VALUE);
  g.vertex_type = 6;
  EXPECT_EQ(UF_SKET_create_geometric_constraint(sketch, 2, 1, &g, &dim), UF_ERR_BAD_VALUE);
  UF_CURVE_line_t l = {{0, 0, 5}, {1, 0, 5}};
  tag_t outside = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&l, &outside), 0);
  g = {outside, 0, 0, 0, {0, 0, 0}, 0};
  EXPECT_EQ(UF_SKET_create_geometric_constraint(sketch, 2, 1, &g, &dim), UF_ERR_WRONG_CLASS) << "not in the sketch";
  EXPECT_EQ(count(part, UF_sketch_constraint_type), 0);
  EXPECT_EQ(count(part, UF_expression_type), 0);
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  EXPECT_EQ(UF_SKET_update_sketch(sketch), UF_SKET_ERR_NOT_ACTIVE);
  EXPECT_EQ(UF_SKET_create_sketch("OTHER", 2, plane, nullptr, nullptr, 0, &dim), UF_SKET_ERR_NOT_ACTIVE)
      << "a name not initialised";
}

TEST_F(Nx_sketch_test, TheSketchFeatureMovesToTheEndOfTheFeatureList) {
  const tag_t later = block({100, 0, 0}, 1, 1, 1);
  tag_t feature = NULL_TAG, next = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_object_feat(sketch, &feature), 0);
  ASSERT_EQ(UF_MODL_ask_next_feature(feature, &next), 0);
  EXPECT_EQ(next, later);
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  UF_MODL_put_list_item(list, feature);
  ASSERT_EQ(UF_MODL_reorder_feature(later, list, 2), 0);
  UF_MODL_delete_list(&list);
  ASSERT_EQ(UF_MODL_ask_next_feature(later, &next), 0);
  EXPECT_EQ(next, feature);
  ASSERT_EQ(UF_MODL_ask_next_feature(feature, &next), 0);
  EXPECT_EQ(next, NULL_TAG);
}

}  // namespace
