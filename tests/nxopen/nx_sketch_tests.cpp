// Sketches of the NX Open layer: geometry taken in, dimensions with their
// expressions, geometric constraints, the solve and the status it gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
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
    const double skew[5][3] = {{0, 0, 0}, {30, 0, 0}, {32, 23, 0}, {-1, 18, 0}, {0, 0, 0}};
    for (int k = 0; k < 4; ++k) {
      UF_CURVE_line_t l;
      std::memcpy(l.start_point, skewed ? skew[k] : corners[k], sizeof l.start_point);
      std::memcpy(l.end_point, skewed ? skew[k + 1] : corners[k + 1], sizeof l.end_point);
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
  bool skewed = false;  // the top corners off the rectangle, at (32, 23) and (-1, 18)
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

// The dimension's expression set to the value through its name.
void edit_dimension(tag_t sketch, tag_t dimension, double value) {
  int type = 0, n = 0;
  tag_t expression = NULL_TAG;
  UF_SKET_dim_object_t* objects = nullptr;
  double origin[3];
  ASSERT_EQ(UF_SKET_read_dimensional_constraint(sketch, dimension, &type, &expression, &n, &objects, origin), 0);
  UF_free(objects);
  const std::string text = expression_string(expression);
  char number[32];
  std::snprintf(number, sizeof number, "%.17g", value);
  const std::string edit = text.substr(0, text.find('=')) + "=" + number;
  ASSERT_EQ(UF_MODL_edit_exp(edit.c_str()), 0);
}

UF_CURVE_line_t line_data(tag_t line) {
  UF_CURVE_line_t l{};
  EXPECT_EQ(UF_CURVE_ask_line_data(line, &l), 0);
  return l;
}

void expect_near_point(const double* p, double x, double y) {
  EXPECT_NEAR(p[0], x, 1e-9);
  EXPECT_NEAR(p[1], y, 1e-9);
  EXPECT_EQ(p[2], 0);
}

// The well-constrained rectangle's width and height edited: the update
// solves the sketch, the fixed corner stays, the sides follow and stay
// joined, level and upright.
TEST_F(Nx_sketch_test, AnEditedDimensionMovesTheSolvedGeometry) {
  constrain_well();
  tag_t width = NULL_TAG, height = NULL_TAG;
  for (tag_t object = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_sketch_constraint_type, &object) == 0 && object != NULL_TAG;) {
    int type = 0, n = 0;
    tag_t expression = NULL_TAG;
    UF_SKET_dim_object_t* objects = nullptr;
    double origin[3];
    if (UF_SKET_read_dimensional_constraint(sketch, object, &type, &expression, &n, &objects, origin) != 0) continue;
    UF_free(objects);
    (type == 19 ? width : height) = object;
  }
  ASSERT_NE(width, NULL_TAG);
  ASSERT_NE(height, NULL_TAG);
  ASSERT_EQ(UF_SKET_update_sketch(sketch), 0);
  edit_dimension(sketch, width, 25);
  edit_dimension(sketch, height, 12);
  ASSERT_EQ(UF_MODL_update(), 0);
  int open = -1;
  EXPECT_EQ(status(&open), UF_SKET_well_constrained);
  EXPECT_EQ(open, 0);
  const double corners[5][2] = {{0, 0}, {25, 0}, {25, 12}, {0, 12}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const UF_CURVE_line_t l = line_data(lines[k]);
    expect_near_point(l.start_point, corners[k][0], corners[k][1]);
    expect_near_point(l.end_point, corners[k + 1][0], corners[k + 1][1]);
  }
}

struct Solve_case {
  const char* name;
  int type;       // the dimension added to the well-constrained rectangle less its height
  int datums;     // 1: on the line; 2: the first datum an end of line 0, the second of line 2
  int line;       // the line of a one-datum dimension
  double value;   // set through its expression
  int status;
  double height;  // the rectangle's height after the solve (20: unmoved)
};

// The rectangle's height given by other dimensions, each solved to its
// value; a distance that no geometry can have is inconsistent, nothing
// moves.
TEST_F(Nx_sketch_test, EachDimensionKindIsSolvedToItsValue) {
  const Solve_case cases[] = {
      {"vertical", 20, 1, 3, 7, UF_SKET_well_constrained, 7},
      {"length", 21, 1, 1, 9, UF_SKET_well_constrained, 9},
      {"point to point", 21, 2, 0, std::sqrt(25.0 * 25 + 14 * 14), UF_SKET_well_constrained, 14},
      {"perpendicular", 22, 2, 0, 11, UF_SKET_well_constrained, 11},
      {"negative length", 21, 1, 1, -4, UF_SKET_inconsistently_constrained, 20},
  };
  for (const Solve_case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    geometric(2, lines[0]);
    geometric(2, lines[2]);
    geometric(3, lines[1]);
    geometric(3, lines[3]);
    const tag_t width = dimension(19, lines[0]);
    geometric(1, lines[0], 1);
    tag_t dim = NULL_TAG;
    if (c.datums == 1) {
      dim = dimension(c.type, lines[c.line]);
    } else {
      // From line 0's start to the far corner (line 2's start), or from
      // line 0 to that corner.
      UF_SKET_dim_object_t d[2] = {{lines[0], 1, 0}, {lines[2], 1, 0}};
      const double origin[3] = {0, 0, 0};
      ASSERT_EQ(UF_SKET_create_dimensional_constraint(sketch, c.type, 2, d, origin, &dim), 0);
    }
    ASSERT_NE(dim, NULL_TAG);
    edit_dimension(sketch, width, 25);
    edit_dimension(sketch, dim, c.value);
    ASSERT_EQ(UF_MODL_update(), 0);
    int open = -1;
    EXPECT_EQ(status(&open), c.status);
    EXPECT_EQ(open, 0);
    const double w = c.status == UF_SKET_well_constrained ? 25 : 30;
    const UF_CURVE_line_t right = line_data(lines[1]), top = line_data(lines[2]);
    expect_near_point(right.start_point, w, 0);
    expect_near_point(right.end_point, w, c.height);
    expect_near_point(top.end_point, 0, c.height);
  }
}

// A sketch out of line (a skewed quadrilateral) is pulled onto its
// constraints; over constrained by a height that disagrees, nothing moves.
TEST_F(Nx_sketch_test, TheSolveStraightensGeometryAndRefusesConflicts) {
  for (bool conflict : {false, true}) {
    SCOPED_TRACE(conflict ? "conflicting" : "straightened");
    TearDown();
    skewed = true;
    SetUp();
    constrain_well();
    if (conflict) edit_dimension(sketch, dimension(20, lines[3]), 15);
    ASSERT_EQ(UF_SKET_update_sketch(sketch), 0);
    int open = -1;
    EXPECT_EQ(status(&open), conflict ? UF_SKET_over_constrained : UF_SKET_well_constrained);
    const UF_CURVE_line_t top = line_data(lines[2]);
    if (conflict) {
      expect_near_point(top.start_point, 32, 23);
      expect_near_point(top.end_point, -1, 18);
    } else {
      // The width and height as measured when dimensioned: 30 and 23.
      expect_near_point(top.start_point, 30, 23);
      expect_near_point(top.end_point, 0, 23);
    }
  }
}

// Arcs: a circle's radius and a quarter arc tangent to the line it ends,
// both solved; the freedoms left counted; a mirror constraint, which the
// solver cannot take, leaves the sketch not evaluated.
// Conics and splines are taken into a sketch like the other curves: renamed,
// kept as given with the sketch "Not evaluated", measured from the ends of
// their ranges (a closed ellipse has none), and saved and opened again
// with the sketch.
TEST_F(Nx_sketch_test, ConicsAndSplinesAreTakenInAndMeasuredAtTheirEnds) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t matrix = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
  const UF_CURVE_conic_t quarter_data = {UF_conic_ellipse_subtype, matrix, {40, 0, 0}, 0, 0, M_PI / 2, 5, 3};
  const UF_CURVE_conic_t whole_data = {UF_conic_ellipse_subtype, matrix, {40, 40, 0}, 0, 0, 2 * M_PI, 5, 3};
  const UF_CURVE_conic_t parabola_data = {UF_conic_parabola_subtype, matrix, {-20, 0, 0}, 0, -2, 2, 1, 0};
  tag_t quarter = NULL_TAG, whole = NULL_TAG, parabola = NULL_TAG, spline = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_conic(&quarter_data, &quarter), 0);
  ASSERT_EQ(UF_CURVE_create_conic(&whole_data, &whole), 0);
  ASSERT_EQ(UF_CURVE_create_conic(&parabola_data, &parabola), 0);
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double poles[12] = {0, 30, 0, 1, 10, 40, 0, 1, 20, 30, 0, 1};
  int fix_knots = 0, fix_poles = 0;
  ASSERT_EQ(UF_MODL_create_spline(3, 3, knots, poles, &spline, &fix_knots, &fix_poles), 0);
  const tag_t curves[4] = {quarter, whole, parabola, spline};
  ASSERT_EQ(UF_SKET_add_objects(sketch, 4, curves), 0);
  for (int k = 0; k < 4; ++k) {
    char name[UF_OBJ_NAME_LEN + 1];
    ASSERT_EQ(UF_OBJ_ask_name(curves[k], name), 0) << k;
    EXPECT_EQ(std::string(name), "RECT:" + std::to_string(5 + k));
  }
  // The distance from the rectangle's corner (0, 0, 0) to each curve's
  // start and end, against the curve's own evaluator.
  auto end_point = [](tag_t curve, int end, double p[3]) {
    UF_EVAL_p_t e = nullptr;
    double limits[2];
    ASSERT_EQ(UF_EVAL_initialize(curve, &e), 0);
    ASSERT_EQ(UF_EVAL_ask_limits(e, limits), 0);
    ASSERT_EQ(UF_EVAL_evaluate(e, 0, limits[end], p, nullptr), 0);
    UF_EVAL_free(e);
  };
  for (const tag_t curve : {quarter, parabola, spline})
    for (int end = 0; end < 2; ++end) {
      double p[3];
      end_point(curve, end, p);
      const UF_SKET_dim_object_t d[2] = {{lines[0], 1, 0}, {curve, 1, end}};
      const double origin[3] = {0, -10, 0};
      tag_t dim = NULL_TAG, expression = NULL_TAG;
      ASSERT_EQ(UF_SKET_create_dimensional_constraint(sketch, 21, 2, d, origin, &dim), 0) << curve << " " << end;
      int type = 0, n = 0;
      UF_SKET_dim_object_t* objects = nullptr;
      double at[3];
      ASSERT_EQ(UF_SKET_read_dimensional_constraint(sketch, dim, &type, &expression, &n, &objects, at), 0);
      UF_free(objects);
      double value = 0;
      ASSERT_EQ(UF_MODL_ask_exp_tag_value(expression, &value), 0);
      EXPECT_NEAR(value, std::hypot(p[0], p[1], p[2]), 1e-12) << curve << " " << end;
    }
  const UF_SKET_dim_object_t closed[2] = {{lines[0], 1, 0}, {whole, 1, 0}};
  const double origin[3] = {0, -10, 0};
  tag_t dim = NULL_TAG;
  EXPECT_EQ(UF_SKET_create_dimensional_constraint(sketch, 21, 2, closed, origin, &dim), UF_ERR_BAD_VALUE);
  ASSERT_EQ(UF_SKET_update_sketch(sketch), 0);
  int open = -1;
  EXPECT_EQ(status(&open), UF_SKET_not_evaluated);
  UF_CURVE_conic_t after{};
  ASSERT_EQ(UF_CURVE_ask_conic_data(quarter, &after), 0);
  EXPECT_EQ(after.k1, 5);
  EXPECT_EQ(after.center[0], 40);

  // Saved and opened again, the sketch keeps them.
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &load), 0);
  UF_PART_free_load_status(&load);
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_SKET_initialize_sketch("RECT", &again), 0);
  ASSERT_NE(again, NULL_TAG);
  sketch = again;
  tag_t found = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("RECT:6", &found), 0);
  int kind = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(found, &kind, &subtype), 0);
  EXPECT_EQ(kind, UF_conic_type);
}

TEST_F(Nx_sketch_test, ArcsAreSolvedAndWhatCannotBeSolvedIsNotEvaluated) {
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  tag_t matrix = NULL_TAG;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
  const UF_CURVE_arc_t circle_data = {matrix, 0, 2 * M_PI, {50, 50, 0}, 5};
  const UF_CURVE_arc_t quarter_data = {matrix, -M_PI / 2, 0, {100, 10, 0}, 10};  // from (100, 0) to (110, 10)
  tag_t circle = NULL_TAG, quarter = NULL_TAG, base = NULL_TAG, arcs = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_arc(&circle_data, &circle), 0);
  ASSERT_EQ(UF_CURVE_create_arc(&quarter_data, &quarter), 0);
  const UF_CURVE_line_t base_data = {{80, 0, 0}, {100, 0, 0}};
  ASSERT_EQ(UF_CURVE_create_line(&base_data, &base), 0);
  ASSERT_EQ(UF_SKET_initialize_sketch("ARCS", &arcs), 0);
  ASSERT_EQ(UF_SKET_create_sketch("ARCS", 2, plane, nullptr, nullptr, 0, &arcs), 0);
  const tag_t objects[3] = {circle, quarter, base};
  ASSERT_EQ(UF_SKET_add_objects(arcs, 3, objects), 0);
  sketch = arcs;
  // Circle: centre fixed, radius 5 -> 8.
  geometric(1, circle, 3);
  UF_SKET_dim_object_t d = {circle, 2, 0};
  const double origin[3] = {0, 0, 0};
  tag_t radius = NULL_TAG;
  ASSERT_EQ(UF_SKET_create_dimensional_constraint(sketch, 17, 1, &d, origin, &radius), 0);
  // The line fixed and level; the quarter tangent to it at their shared
  // end with radius 10 -> 4.
  geometric(1, base);
  UF_SKET_con_geom_t tangent[2] = {{quarter, 0, 0, 0, {0, 0, 0}, 0}, {base, 0, 0, 0, {0, 0, 0}, 0}};
  tag_t made = NULL_TAG;
  ASSERT_EQ(UF_SKET_create_geometric_constraint(sketch, 16, 2, tangent, &made), 0);
  d = {quarter, 2, 0};
  tag_t bend = NULL_TAG;
  ASSERT_EQ(UF_SKET_create_dimensional_constraint(sketch, 17, 1, &d, origin, &bend), 0);
  edit_dimension(sketch, radius, 8);
  edit_dimension(sketch, bend, 4);
  ASSERT_EQ(UF_SKET_update_sketch(sketch), 0);
  int open = -1;
  // The quarter's far end (2) is free on its circle: 1 freedom.
  EXPECT_EQ(status(&open), UF_SKET_under_constrained);
  EXPECT_EQ(open, 1);
  UF_CURVE_arc_t a{};
  ASSERT_EQ(UF_CURVE_ask_arc_data(circle, &a), 0);
  EXPECT_NEAR(a.radius, 8, 1e-9);
  EXPECT_NEAR(a.arc_center[0], 50, 1e-9);
  EXPECT_NEAR(a.end_angle - a.start_angle, 2 * M_PI, 1e-12);
  ASSERT_EQ(UF_CURVE_ask_arc_data(quarter, &a), 0);
  EXPECT_NEAR(a.radius, 4, 1e-9);
  // Tangent at (100, 0) to the level line: the centre straight above it.
  EXPECT_NEAR(a.arc_center[0], 100, 1e-9);
  EXPECT_NEAR(a.arc_center[1], 4, 1e-9);
  EXPECT_NEAR(a.arc_center[1] + a.radius * std::sin(a.start_angle), 0, 1e-9);
  EXPECT_NEAR(a.arc_center[0] + a.radius * std::cos(a.start_angle), 100, 1e-9);
  // A mirror: not evaluated, nothing moves.
  UF_SKET_con_geom_t mirror[3] = {{circle, 0, 0, 0, {0, 0, 0}, 0}, {quarter, 0, 0, 0, {0, 0, 0}, 0},
                                  {base, 0, 0, 0, {0, 0, 0}, 0}};
  ASSERT_EQ(UF_SKET_create_geometric_constraint(sketch, 13, 3, mirror, &made), 0);
  edit_dimension(sketch, radius, 9);
  ASSERT_EQ(UF_SKET_update_sketch(sketch), 0);
  EXPECT_EQ(status(&open), UF_SKET_not_evaluated);
  ASSERT_EQ(UF_CURVE_ask_arc_data(circle, &a), 0);
  EXPECT_NEAR(a.radius, 8, 1e-9);
}

}  // namespace
