// Sketches read back as the sketch readers ask them: a well-constrained
// rectangle made, saved and opened again in a fresh session (plane,
// status, geometry, dimensions with their expressions and datums,
// constraints with vertices and help data, the features made from it, a
// dimension's preferences); the kept feature sample's sketch; tables of
// dimension and constraint kinds; refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_sketches.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using namespace nx_feature_support;

// A sketch plane through (0, 0, 5): X along y, Y along -x.
const double plane[9] = {0, 1, 0, -1, 0, 0, 0, 0, 5};

// Objects are compared by name because their tags need not survive the reopening of the part. A
// failed question gives "?", which differs from the empty name of an unnamed object.
std::string object_name(tag_t object) {
  char name[UF_OBJ_NAME_LEN + 1] = "";
  if (UF_OBJ_ask_name(object, name) != 0) return "?";
  return name;
}

// Gives the whole "name=value" text, or "?" when the expression cannot be read.
std::string expression_string(tag_t e) {
  char* s = nullptr;
  if (UF_MODL_ask_exp_tag_string(e, &s) != 0) return "?";
  std::string text = s;
  UF_free(s);
  return text;
}

// Takes any of the sketch questions that share this signature: geometries, constraints or
// dimensions. The caller gets a copy, and the layer's array is freed here.
std::vector<tag_t> tags_of(int (*ask)(tag_t, int*, tag_t**), tag_t sketch) {
  int n = -1;
  tag_t* tags = nullptr;
  EXPECT_EQ(ask(sketch, &n, &tags), 0);
  // If the question fails without setting n, it is still -1; the max turns that into an empty
  // range instead of one that ends before it starts.
  std::vector<tag_t> out(tags, tags + std::max(n, 0));
  UF_free(tags);
  return out;
}

// What a dimension reads back as, by geometry names.
struct Dimension_read {
  int type;
  std::string object1;
  int assoc1, modifier1;
  std::string object2;
  int assoc2, modifier2;
  double origin[3];
  std::string expression;
};

// Reads a dimension and replaces the tags of its datums and expression by texts, so that reads
// from different sessions can be compared.
Dimension_read read_dimension(tag_t sketch, tag_t dim) {
  Dimension_read r{};
  UF_SKET_dim_object_t o1{}, o2{};
  tag_t exp = NULL_TAG;
  EXPECT_EQ(UF_SKET_read_dimension(sketch, dim, &r.type, &o1, &o2, r.origin, &exp), 0);
  // A datum that is not there gives an empty name, kept apart from the "?" of a name that could
  // not be read.
  r.object1 = o1.object == NULL_TAG ? "" : object_name(o1.object);
  r.assoc1 = o1.object_assoc_type;
  r.modifier1 = o1.object_assoc_modifier;
  r.object2 = o2.object == NULL_TAG ? "" : object_name(o2.object);
  r.assoc2 = o2.object_assoc_type;
  r.modifier2 = o2.object_assoc_modifier;
  r.expression = expression_string(exp);
  return r;
}

// What a geometric constraint reads back as, one text per geometry:
// "name vertex index help x y z param".
struct Constraint_read {
  // Starts at -1, so a failed read is not taken for one of the constraint kinds.
  int type = -1;
  std::vector<std::string> geometries;
};

Constraint_read read_constraint(tag_t sketch, tag_t con) {
  Constraint_read r;
  // If the read fails and leaves n at -1, the loop does not run and no geometry is reported.
  int n = -1;
  UF_SKET_con_geom_t* g = nullptr;
  EXPECT_EQ(UF_SKET_read_geometric_constraint(sketch, con, &r.type, &n, &g), 0);
  for (int k = 0; k < n; ++k) {
    char text[160];
    // %g drops trailing zeros, which keeps the expected texts short. Vertex 0, index 0, help kind
    // 1, point (5, 0, 5) and parameter 0 on the first line give "RECT:1 0 0 1 5 0 5 0".
    std::snprintf(text, sizeof text, "%s %d %d %d %g %g %g %g", object_name(g[k].geom_tag).c_str(), g[k].vertex_type,
                  g[k].second, g[k].use_help, g[k].help_point[0], g[k].help_point[1], g[k].help_point[2],
                  g[k].help_param);
    r.geometries.push_back(text);
  }
  UF_free(g);
  return r;
}

// A 30 x 20 rectangle in the sketch "RECT" on the plane, well constrained:
// its sides level and upright, the width between two ends, the height of
// one side, a corner fixed; help data on three constraints (a help point
// at the sketch origin among them).
class Nx_read_sketch : public Nx_test {
 protected:
  void SetUp() override {
    Nx_test::SetUp();
    // In the plane's coordinates (u, v) the corners (0, 0) (30, 0) (30,
    // 20) (0, 20): the point origin + u X + v Y.
    const double uv[5][2] = {{0, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 0}};
    // The fifth corner repeats the first, so line k runs from corner k to corner k + 1 and the
    // fourth line closes the rectangle.
    for (int k = 0; k < 4; ++k) {
      UF_CURVE_line_t l;
      for (int i = 0; i < 3; ++i) {
        // For the corner (30, 20) this is (0, 0, 5) + 30 * (0, 1, 0) + 20 * (-1, 0, 0) = (-20, 30,
        // 5), the start of the third line that the read-back test looks for.
        l.start_point[i] = plane[6 + i] + uv[k][0] * plane[i] + uv[k][1] * plane[3 + i];
        l.end_point[i] = plane[6 + i] + uv[k + 1][0] * plane[i] + uv[k + 1][1] * plane[3 + i];
      }
      ASSERT_EQ(UF_CURVE_create_line(&l, &lines[k]), 0);
    }
    ASSERT_EQ(UF_SKET_initialize_sketch("RECT", &sketch), 0);
    ASSERT_EQ(UF_SKET_create_sketch("RECT", 2, plane, nullptr, nullptr, 0, &sketch), 0);
    // The order of the lines here gives them their names, RECT:1 to RECT:4, on which the expected
    // texts rest.
    ASSERT_EQ(UF_SKET_add_objects(sketch, 4, lines), 0);
    // The tests find the constraints by position, so the order of these five calls matters: two
    // horizontal, two vertical, then the fixed corner.
    geometric(UF_SKET_horizontal, lines[0], 0, UF_SKET_use_help_pt, {5, 0, 5});
    geometric(UF_SKET_horizontal, lines[2], 0, UF_SKET_use_help_param, {0, 0, 0}, 0.25);
    geometric(UF_SKET_vertical, lines[1]);
    // This help point has the same coordinates as no help data at all, so just its kind tells the
    // two apart. The tests on reading back and on older parts both depend on that.
    geometric(UF_SKET_vertical, lines[3], 0, UF_SKET_use_help_pt, {0, 0, 0});
    geometric(UF_SKET_fixed, lines[0], UF_SKET_start_vertex);
    UF_SKET_dim_object_t width[2] = {{lines[0], UF_SKET_end_point, UF_SKET_first_end_point},
                                     {lines[1], UF_SKET_end_point, UF_SKET_last_end_point}};
    const double width_at[3] = {-5, 15, 5}, height_at[3] = {-10, 35, 5};
    ASSERT_EQ(UF_SKET_create_dimensional_constraint(sketch, UF_SKET_horizontal_dim, 2, width, width_at, &dims[0]), 0);
    // A single object: the dimension measures the second line from (30, 0) to (30, 20), which is
    // 20.
    UF_SKET_dim_object_t height = {lines[1], UF_SKET_end_point, UF_SKET_first_end_point};
    ASSERT_EQ(UF_SKET_create_dimensional_constraint(sketch, UF_SKET_vertical_dim, 1, &height, height_at, &dims[1]), 0);
    ASSERT_EQ(UF_SKET_update_sketch(sketch), 0);
  }
  void TearDown() override {
    // The result is not checked, because several tests have already ended the sketch themselves.
    UF_SKET_terminate_sketch();
    Nx_test::TearDown();
  }
  // Puts a constraint on one line. The help kind decides whether the point or the parameter
  // counts; by default there is no help data.
  tag_t geometric(int type, tag_t line, int vertex = 0, int help = 0, const Vec& point = {0, 0, 0},
                  double parameter = 0) {
    UF_SKET_con_geom_t g = {line, vertex, 0, help, {point[0], point[1], point[2]}, parameter};
    tag_t c = NULL_TAG;
    EXPECT_EQ(UF_SKET_create_geometric_constraint(sketch, type, 1, &g, &c), 0);
    return c;
  }
  // Saved, closed and opened again in a fresh session: the sketch.
  tag_t reopened() {
    // The open sketch is ended before the part is saved. Afterwards the fixture's lines, dims and
    // sketch still hold tags of the old session, so a caller should go on with the returned tag
    // alone.
    EXPECT_EQ(UF_SKET_terminate_sketch(), 0);
    EXPECT_EQ(UF_PART_save(), 0);
    UF_PART_close_all();
    UF_terminate();
    EXPECT_EQ(UF_initialize(), 0);
    UF_PART_load_status_t status;
    EXPECT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
    UF_PART_free_load_status(&status);
    // Starting from NULL_TAG gives the first sketch of the part, and the fixture makes just one.
    tag_t found = NULL_TAG;
    EXPECT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_sketch_type, &found), 0);
    return found;
  }
  // In the order of the corners: the side at v = 0, the one at u = 30, the one at v = 20 and the
  // one at u = 0.
  tag_t lines[4] = {};
  // The width, then the height.
  tag_t dims[2] = {};
  tag_t sketch = NULL_TAG;
};

TEST_F(Nx_read_sketch, TheRectangleReadsBackAfterASaveInAFreshSession) {
  // The expression texts are taken before the part is closed, since the tags of the dimensions are
  // no use after that.
  tag_t width_exp = NULL_TAG, height_exp = NULL_TAG;
  {
    UF_SKET_dim_object_t o1, o2;
    int type;
    double at[3];
    ASSERT_EQ(UF_SKET_read_dimension(sketch, dims[0], &type, &o1, &o2, at, &width_exp), 0);
    ASSERT_EQ(UF_SKET_read_dimension(sketch, dims[1], &type, &o1, &o2, at, &height_exp), 0);
  }
  const std::string width = expression_string(width_exp), height = expression_string(height_exp);
  // Just the value is fixed here. The name in front of the "=" is chosen by the layer, and the
  // whole text is compared after the reopening.
  ASSERT_EQ(width.substr(width.find('=')), "=30");
  ASSERT_EQ(height.substr(height.find('=')), "=20");

  const tag_t again = reopened();
  ASSERT_NE(again, NULL_TAG);
  int type = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(again, &type, &subtype), 0);
  EXPECT_EQ(type, UF_sketch_type);
  EXPECT_EQ(subtype, UF_sketch_subtype);
  tag_t opened = NULL_TAG;
  // Starting a sketch under a name the part already holds gives back the existing one.
  ASSERT_EQ(UF_SKET_initialize_sketch("RECT", &opened), 0);
  EXPECT_EQ(opened, again);

  UF_SKET_info_t info;
  // Filled with a pattern that is not zero, so a field the call leaves unwritten cannot pass for
  // an expected zero.
  std::memset(&info, 0x55, sizeof info);
  ASSERT_EQ(UF_SKET_ask_sketch_info(again, &info), 0);
  EXPECT_STREQ(info.name, "RECT");
  EXPECT_EQ(info.subtype, 1);
  EXPECT_EQ(info.csys_tag, NULL_TAG);
  const double csys[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 5};  // X, Y, Z = X x Y, origin
  // Compared exactly: the axes and the origin are small whole numbers, which a double holds
  // without rounding.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(info.csys[k], csys[k]) << k;

  // Starts at -1, so the zero expected below must have been written by the call.
  int status = 0, open = -1;
  ASSERT_EQ(UF_SKET_ask_sketch_status(again, &status, &open), 0);
  EXPECT_EQ(status, UF_SKET_well_constrained);
  EXPECT_EQ(open, 0);

  const std::vector<tag_t> geometry = tags_of(UF_SKET_ask_geoms_of_sketch, again);
  ASSERT_EQ(geometry.size(), 4u);
  // The names carry the order in which the lines were added, so this also shows that the file kept
  // that order.
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(object_name(geometry[k]), "RECT:" + std::to_string(k + 1));
  UF_CURVE_line_t top;
  ASSERT_EQ(UF_CURVE_ask_line_data(geometry[2], &top), 0);
  EXPECT_NEAR(top.start_point[0], -20, 1e-9);  // (30, 20) in the plane
  EXPECT_NEAR(top.start_point[1], 30, 1e-9);
  EXPECT_NEAR(top.start_point[2], 5, 1e-9);

  const std::vector<tag_t> dimensions = tags_of(UF_SKET_ask_dimensions_of_sketch, again);
  ASSERT_EQ(dimensions.size(), 2u);
  const Dimension_read w = read_dimension(again, dimensions[0]), h = read_dimension(again, dimensions[1]);
  EXPECT_EQ(w.type, UF_SKET_horizontal_dim);
  EXPECT_EQ(w.object1, "RECT:1");
  EXPECT_EQ(w.assoc1, UF_SKET_end_point);
  EXPECT_EQ(w.modifier1, UF_SKET_first_end_point);
  EXPECT_EQ(w.object2, "RECT:2");
  EXPECT_EQ(w.assoc2, UF_SKET_end_point);
  EXPECT_EQ(w.modifier2, UF_SKET_last_end_point);
  EXPECT_EQ(w.origin[0], -5);
  EXPECT_EQ(w.origin[1], 15);
  EXPECT_EQ(w.origin[2], 5);
  // The whole text is compared, so the name of the expression must survive the save as well as its
  // value.
  EXPECT_EQ(w.expression, width);
  EXPECT_EQ(h.type, UF_SKET_vertical_dim);
  EXPECT_EQ(h.object1, "RECT:2");
  EXPECT_EQ(h.object2, "") << "one datum";
  EXPECT_EQ(h.assoc2, 0);
  EXPECT_EQ(h.origin[1], 35);
  EXPECT_EQ(h.expression, height);

  const std::vector<tag_t> constraints = tags_of(UF_SKET_ask_geo_cons_of_sketch, again);
  ASSERT_EQ(constraints.size(), 5u);
  // In the order the fixture made them. The third and fourth rows differ in their help kind, 0
  // against 1, though their points are the same; a reader that guessed the kind from the
  // coordinates would fail on the fourth.
  const struct {
    int type;
    const char* geometry;
  } expected[] = {{UF_SKET_horizontal, "RECT:1 0 0 1 5 0 5 0"},
                  {UF_SKET_horizontal, "RECT:3 0 0 2 0 0 0 0.25"},
                  {UF_SKET_vertical, "RECT:2 0 0 0 0 0 0 0"},
                  {UF_SKET_vertical, "RECT:4 0 0 1 0 0 0 0"},
                  {UF_SKET_fixed, "RECT:1 1 0 0 0 0 0 0"}};
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const Constraint_read c = read_constraint(again, constraints[k]);
    EXPECT_EQ(c.type, expected[k].type);
    ASSERT_EQ(c.geometries.size(), 1u);
    EXPECT_EQ(c.geometries[0], expected[k].geometry);
  }

  // A dimension's drafting preferences are its part's.
  int mpi[100], part_mpi[100];
  double mpr[70], part_mpr[70];
  char radius[27], diameter[27], part_radius[27], part_diameter[27];
  ASSERT_EQ(UF_DRF_ask_preferences(part_mpi, part_mpr, part_radius, part_diameter), 0);
  ASSERT_EQ(UF_DRF_ask_object_preferences(dimensions[0], mpi, mpr, radius, diameter), 0);
  EXPECT_EQ(std::memcmp(mpi, part_mpi, sizeof mpi), 0);
  EXPECT_EQ(std::memcmp(mpr, part_mpr, sizeof mpr), 0);
  // A geometric constraint belongs to the sketch too, but it has no drafting preferences to give.
  EXPECT_EQ(UF_DRF_ask_object_preferences(constraints[0], mpi, mpr, radius, diameter), UF_ERR_WRONG_CLASS);
}

TEST_F(Nx_read_sketch, TheFeaturesMadeFromTheSketchAreItsFeatures) {
  uf_list_p_t features = nullptr;
  // With nothing made from the sketch yet, the question succeeds with an empty list and is not an
  // error.
  ASSERT_EQ(UF_SKET_ask_sketch_features(sketch, &features), 0);
  int n = -1;
  ASSERT_EQ(UF_MODL_ask_list_count(features, &n), 0);
  EXPECT_EQ(n, 0) << "the sketch's own feature is not listed";
  UF_MODL_delete_list(&features);
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);

  uf_list_p_t profile = nullptr, made = nullptr;
  UF_MODL_create_list(&profile);
  UF_MODL_put_list_item(profile, sketch);
  // The limits and offsets are passed as char*, which a string literal does not convert to, so the
  // texts stand in arrays of their own.
  char start[] = "0", end[] = "10", zero[] = "0";
  char* limits[2] = {start, end};
  char* offsets[2] = {zero, zero};
  // The normal of the sketch plane, so the rectangle is raised 10 straight out of it.
  const double direction[3] = {0, 0, 1};
  ASSERT_EQ(UF_MODL_create_extrusion(profile, nullptr, "0", limits, offsets, nullptr, false, true, direction,
                                     UF_NULLSIGN, &made),
            0);
  UF_MODL_delete_list(&profile);
  tag_t extrusion = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_list_item(made, 0, &extrusion), 0);
  UF_MODL_delete_list(&made);
  block({100, 0, 0}, 1, 1, 1);  // a feature that does not use the sketch

  ASSERT_EQ(UF_SKET_ask_sketch_features(sketch, &features), 0);
  ASSERT_EQ(UF_MODL_ask_list_count(features, &n), 0);
  // One and not two: the block made just before must not be listed.
  ASSERT_EQ(n, 1);
  tag_t listed = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_list_item(features, 0, &listed), 0);
  EXPECT_EQ(listed, extrusion);
  // The name is checked up to its bracket, so the test does not depend on what follows it.
  EXPECT_EQ(name_of(listed).rfind("EXTRUDED(", 0), 0u) << name_of(listed);
  UF_MODL_delete_list(&features);
}

// The kept feature sample's sketch "FRAME", its constraints without help
// data: its four lines, five constraints and two dimensions.
TEST(Nx_read_sketch_sample, TheSamplesSketchReadsBack) {
  // This test has no fixture, so it starts the session itself and ends it at the bottom.
  ASSERT_EQ(UF_initialize(), 0);
  std::string path = GCV_TEST_DATA_DIR;
  path += "/nxopen/features.prt";
  tag_t top = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(path.c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t frame = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(top, UF_sketch_type, &frame), 0);
  ASSERT_NE(frame, NULL_TAG);
  UF_SKET_info_t info;
  ASSERT_EQ(UF_SKET_ask_sketch_info(frame, &info), 0);
  EXPECT_STREQ(info.name, "FRAME");
  // The ninth number is the z part of the sketch's Z axis, so the sketch faces along +z.
  EXPECT_EQ(info.csys[8], 1);
  EXPECT_EQ(tags_of(UF_SKET_ask_geoms_of_sketch, frame).size(), 4u);
  const std::vector<tag_t> constraints = tags_of(UF_SKET_ask_geo_cons_of_sketch, frame);
  ASSERT_EQ(constraints.size(), 5u);
  const int types[5] = {2, 3, 2, 3, 1};
  for (std::size_t k = 0; k < 5; ++k) {
    const Constraint_read c = read_constraint(frame, constraints[k]);
    EXPECT_EQ(c.type, types[k]);
    ASSERT_EQ(c.geometries.size(), 1u);
    // The first four constraints take the lines in turn with vertex 0; the fifth goes back to the
    // first line with vertex 1. So k = 2 gives "FRAME:3 0 0 0 0 0 0 0" and k = 4 gives "FRAME:1 1
    // 0 0 0 0 0 0".
    EXPECT_EQ(c.geometries[0], "FRAME:" + std::to_string(k == 4 ? 1 : k + 1) + (k == 4 ? " 1" : " 0") +
                                   " 0 0 0 0 0 0");
  }
  const std::vector<tag_t> dimensions = tags_of(UF_SKET_ask_dimensions_of_sketch, frame);
  ASSERT_EQ(dimensions.size(), 2u);
  const Dimension_read w = read_dimension(frame, dimensions[0]), h = read_dimension(frame, dimensions[1]);
  EXPECT_EQ(w.type, UF_SKET_horizontal_dim);
  EXPECT_EQ(w.object1, "FRAME:1");
  EXPECT_EQ(h.type, UF_SKET_vertical_dim);
  EXPECT_EQ(h.object1, "FRAME:2");
  EXPECT_EQ(w.origin[1], -105);
  // "?" is what expression_string() gives when the expression cannot be read.
  EXPECT_NE(w.expression, "?");
  UF_PART_close_all();
  UF_terminate();
}

// A part written before the help kinds were kept: each constraint's kind
// is the one its data shows.
TEST_F(Nx_read_sketch, AnOlderPartsConstraintsTakeTheirHelpKindFromTheirData) {
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  // The saved part is text, so an older one can be made by editing the records of the new.
  std::string text = read_whole_file(file("part"));
  // The help kinds dropped from the three constraints with help data.
  for (const char* kinds : {"r5 5 0 5 0 1\n", "r5 0 0 0 0.25 2\n", "r5 0 0 0 0 1\n"}) {
    const std::size_t at = text.find(kinds);
    ASSERT_NE(at, std::string::npos) << kinds;
    std::string older = kinds;
    // Lowers the count from five numbers to four and cuts the last one, the help kind. For "r5 5 0
    // 5 0 1" the last space is at 10, so substr(2, 8) keeps " 5 0 5 0" and the result is "r4 5 0 5
    // 0".
    older = "r4" + older.substr(2, older.rfind(' ') - 2) + "\n";
    text.replace(at, std::strlen(kinds), older);
  }
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the part is opened. Binary mode keeps the line ends as they are.
  std::ofstream(file("part"), std::ios::binary | std::ios::trunc) << text;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t found = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_sketch_type, &found), 0);
  const std::vector<tag_t> constraints = tags_of(UF_SKET_ask_geo_cons_of_sketch, found);
  ASSERT_EQ(constraints.size(), 5u);
  // With no kind in the file, the data decides: a point other than zero gives kind 1, and on the
  // next line a parameter of 0.25 gives kind 2.
  EXPECT_EQ(read_constraint(found, constraints[0]).geometries.at(0), "RECT:1 0 0 1 5 0 5 0");
  EXPECT_EQ(read_constraint(found, constraints[1]).geometries.at(0), "RECT:3 0 0 2 0 0 0 0.25");
  EXPECT_EQ(read_constraint(found, constraints[3]).geometries.at(0), "RECT:4 0 0 0 0 0 0 0") << "at the origin: none";
}

// A part file whose constraint holds a help kind the sketcher knows not,
// or help data of the wrong length, is refused.
TEST_F(Nx_read_sketch, APartFileWithABadHelpKindIsRefused) {
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  const std::string text = read_whole_file(file("part"));
  const std::string kinds = "r5 5 0 5 0 1\n";
  ASSERT_NE(text.find(kinds), std::string::npos);
  // The first record has the right length but the kind 3, where the sketcher knows 0 to 2. The
  // others hold six and three numbers, where the reader takes five, or four from an older part.
  for (const char* bad : {"r5 5 0 5 0 3\n", "r6 5 0 5 0 1 1\n", "r3 5 0 5\n"}) {
    SCOPED_TRACE(bad);
    // Each case changes a new copy of the good text, so the refusal comes from that one record.
    std::string changed = text;
    changed.replace(changed.find(kinds), kinds.size(), bad);
    std::ofstream(file("bad"), std::ios::binary | std::ios::trunc) << changed;
    tag_t opened = NULL_TAG;
    UF_PART_load_status_t status;
    EXPECT_EQ(UF_PART_open(file("bad").c_str(), &opened, &status), UF_ERR_BAD_FILE);
    UF_PART_free_load_status(&status);
    // A refused part leaves the caller's tag as it was.
    EXPECT_EQ(opened, NULL_TAG);
  }
}

// Each dimension kind the sketcher makes, on lines, a point and an arc,
// reads back with its type and datums.
TEST_F(Nx_read_sketch, EveryDimensionKindReadsBackItsDatums) {
  // The fixture's sketch is ended before another one is started.
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  tag_t matrix = NULL_TAG, arc = NULL_TAG, point = NULL_TAG, other = NULL_TAG;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
  // A quarter circle of radius 10 about (100, 0, 0), from angle 0 to 90 degrees.
  const UF_CURVE_arc_t arc_data = {matrix, 0, M_PI / 2, {100, 0, 0}, 10};
  ASSERT_EQ(UF_CURVE_create_arc(&arc_data, &arc), 0);
  const double p[3] = {50, 50, 0};
  ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
  const UF_CURVE_line_t a = {{0, 0, 0}, {40, 0, 0}}, b = {{0, 0, 0}, {30, 30, 0}};
  tag_t la = NULL_TAG, lb = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_line(&a, &la), 0);
  ASSERT_EQ(UF_CURVE_create_line(&b, &lb), 0);
  // X and Y of this plane are those of the part, so the expected values can be worked out straight
  // from the coordinates above.
  const double flat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  ASSERT_EQ(UF_SKET_initialize_sketch("KINDS", &other), 0);
  ASSERT_EQ(UF_SKET_create_sketch("KINDS", 2, flat, nullptr, nullptr, 0, &other), 0);
  // This order names the arc KINDS:1, the point KINDS:2 and the two lines KINDS:3 and KINDS:4.
  const tag_t objects[4] = {arc, point, la, lb};
  ASSERT_EQ(UF_SKET_add_objects(other, 4, objects), 0);
  // A dimension with one datum leaves its second object zeroed and its second name empty, which is
  // just what read_dimension() gives for a datum that is not there.
  struct Case {
    int type;
    int count;
    UF_SKET_dim_object_t objects[2];
    const char* names[2];
  } cases[] = {
      {UF_SKET_radius_dim, 1, {{arc, UF_SKET_arc_center, 0}, {}}, {"KINDS:1", ""}},
      {UF_SKET_diameter_dim, 1, {{arc, UF_SKET_end_point, 0}, {}}, {"KINDS:1", ""}},
      {UF_SKET_horizontal_dim, 2, {{la, UF_SKET_end_point, 0}, {point, UF_SKET_end_point, 0}}, {"KINDS:3", "KINDS:2"}},
      {UF_SKET_vertical_dim, 2, {{lb, UF_SKET_end_point, 1}, {la, UF_SKET_end_point, 1}}, {"KINDS:4", "KINDS:3"}},
      {UF_SKET_parallel_dim, 1, {{lb, UF_SKET_end_point, 0}, {}}, {"KINDS:4", ""}},
      {UF_SKET_perpendicular_dim, 2, {{la, UF_SKET_end_point, 0}, {point, UF_SKET_end_point, 0}},
       {"KINDS:3", "KINDS:2"}},
      {UF_SKET_angular_dim, 2, {{la, UF_SKET_end_point, 0}, {lb, UF_SKET_end_point, 0}}, {"KINDS:3", "KINDS:4"}},
      {UF_SKET_perimeter_dim, 1, {{arc, UF_SKET_end_point, 0}, {}}, {"KINDS:1", ""}},
      {UF_SKET_horizontal_dim, 2, {{arc, UF_SKET_tangency, 50}, {point, UF_SKET_end_point, 0}},
       {"KINDS:1", "KINDS:2"}},
  };
  // In the order of the cases. The fifth is the length of the line to (30, 30), 30 times the root
  // of 2. The eighth is the arc's length, 10 * pi / 2. The last takes the arc at 50 percent, so at
  // 45 degrees, where x is 100 + 7.07; from there to the point at 50 is -57.07.
  const double value[] = {10, 20, 50, 30, 30 * std::sqrt(2.0), 50, 45, 5 * M_PI, 50 - (100 + 10 * std::cos(M_PI / 4))};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The origin moves with each case, so a read that returned another dimension's origin would be
    // noticed.
    const double origin[3] = {1.0 * k, 2, 0};
    tag_t dim = NULL_TAG;
    ASSERT_EQ(UF_SKET_create_dimensional_constraint(other, c.type, c.count, c.objects, origin, &dim), 0);
    const Dimension_read r = read_dimension(other, dim);
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.object1, c.names[0]);
    EXPECT_EQ(r.assoc1, c.objects[0].object_assoc_type);
    EXPECT_EQ(r.modifier1, c.objects[0].object_assoc_modifier);
    EXPECT_EQ(r.object2, c.names[1]);
    EXPECT_EQ(r.assoc2, c.objects[1].object_assoc_type);
    EXPECT_EQ(r.modifier2, c.objects[1].object_assoc_modifier);
    EXPECT_EQ(r.origin[0], 1.0 * k);
    double measured = 0;
    ASSERT_EQ(std::sscanf(r.expression.c_str() + r.expression.find('=') + 1, "%lf", &measured), 1) << r.expression;
    // The last value above is negative because of the order of its datums, while the dimension
    // measures a plain distance, hence the fabs.
    EXPECT_NEAR(measured, std::fabs(value[k]), 1e-9) << r.expression;
    ++k;
  }
  EXPECT_EQ(tags_of(UF_SKET_ask_dimensions_of_sketch, other).size(), std::size(cases));
  // Dimensions made in one sketch must not turn up in the other, though both lie in the same part.
  EXPECT_EQ(tags_of(UF_SKET_ask_dimensions_of_sketch, sketch).size(), 2u) << "the other sketch's own";
}

// Each geometric constraint kind the sketcher makes reads back with its
// type, geometries, vertices and help data.
TEST_F(Nx_read_sketch, EveryConstraintKindReadsBackItsGeometries) {
  const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 30, 31, 32, 33};
  for (int type : types) {
    SCOPED_TRACE(type);
    // All fields follow from the type, so neighbouring cases differ. Type 5 gives the second line,
    // vertex 5, index 5, help kind 2 and parameter 2.5, which must read back as "RECT:2 5 5 2 0 0
    // 0 2.5".
    UF_SKET_con_geom_t g[2] = {{lines[type % 4], type % 6, type, type % 3, {1.0 * type, 2, 3}, 0.5 * type},
                               {lines[(type + 1) % 4], UF_SKET_end_vertex, 0, UF_SKET_no_help_data, {9, 9, 9}, 9}};
    // Odd types get two geometries and even ones a single one, so both lengths of the array are
    // read back.
    const int n = type % 2 + 1;
    tag_t made = NULL_TAG;
    ASSERT_EQ(UF_SKET_create_geometric_constraint(sketch, type, n, g, &made), 0);
    const Constraint_read c = read_constraint(sketch, made);
    EXPECT_EQ(c.type, type);
    ASSERT_EQ(c.geometries.size(), static_cast<std::size_t>(n));
    const int help = type % 3;
    char first[160];
    // Help data that the kind does not select must come back as zero. Type 4 has kind 1, so its
    // point (4, 2, 3) stays while its parameter 2 is dropped: "RECT:1 4 4 1 4 2 3 0".
    std::snprintf(first, sizeof first, "RECT:%d %d %d %d %g %g %g %g", type % 4 + 1, type % 6, type, help,
                  help == 1 ? 1.0 * type : 0.0, help == 1 ? 2.0 : 0.0, help == 1 ? 3.0 : 0.0,
                  help == 2 ? 0.5 * type : 0.0);
    EXPECT_EQ(c.geometries[0], first);
    if (n == 2) {
      // The nines given as help data must not return, because this geometry's kind says it has
      // none.
      EXPECT_EQ(c.geometries[1], "RECT:" + std::to_string((type + 1) % 4 + 1) + " 2 0 0 0 0 0 0");
    }
  }
  // The fixture's five constraints are still there beside the new ones.
  EXPECT_EQ(tags_of(UF_SKET_ask_geo_cons_of_sketch, sketch).size(), 5u + std::size(types));
}

TEST_F(Nx_read_sketch, TheReadsRefuseWhatIsNoSketchOrNotItsOwn) {
  // Taken from the first sketch, to be asked of the second one below.
  const tag_t constraint = tags_of(UF_SKET_ask_geo_cons_of_sketch, sketch).at(0);
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  tag_t other = NULL_TAG;
  ASSERT_EQ(UF_SKET_initialize_sketch("OTHER", &other), 0);
  ASSERT_EQ(UF_SKET_create_sketch("OTHER", 2, plane, nullptr, nullptr, 0, &other), 0);
  int type = 0, n = 0;
  UF_SKET_dim_object_t o1, o2;
  double origin[3];
  tag_t exp = NULL_TAG;
  UF_SKET_con_geom_t* g = nullptr;
  UF_SKET_info_t info;
  // The calls run while the table is being filled, from top to bottom, and their results are kept
  // as statuses. They can share the output variables because the loop below looks at the statuses
  // alone.
  struct Case {
    const char* name;
    int status;
    int expected;
  } cases[] = {
      {"a constraint read as a dimension", UF_SKET_read_dimension(sketch, constraint, &type, &o1, &o2, origin, &exp),
       UF_ERR_WRONG_CLASS},
      {"a dimension read as a constraint", UF_SKET_read_geometric_constraint(sketch, dims[0], &type, &n, &g),
       UF_ERR_WRONG_CLASS},
      {"a dimension of another sketch", UF_SKET_read_dimension(other, dims[0], &type, &o1, &o2, origin, &exp),
       UF_ERR_BAD_VALUE},
      {"a constraint of another sketch", UF_SKET_read_geometric_constraint(other, constraint, &type, &n, &g),
       UF_ERR_BAD_VALUE},
      {"no origin", UF_SKET_read_dimension(sketch, dims[0], &type, &o1, &o2, nullptr, &exp), UF_ERR_NULL_ARGUMENT},
      {"no geometries", UF_SKET_read_geometric_constraint(sketch, constraint, &type, &n, nullptr),
       UF_ERR_NULL_ARGUMENT},
      {"a line's information", UF_SKET_ask_sketch_info(lines[0], &info), UF_ERR_WRONG_CLASS},
      {"no information", UF_SKET_ask_sketch_info(sketch, nullptr), UF_ERR_NULL_ARGUMENT},
      {"no geometry list", UF_SKET_ask_geoms_of_sketch(sketch, &n, nullptr), UF_ERR_NULL_ARGUMENT},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.name;
  tag_t* tags = nullptr;
  EXPECT_EQ(UF_SKET_ask_dimensions_of_sketch(lines[1], &n, &tags), UF_ERR_WRONG_CLASS);
  // A number that belongs to no object is a bad tag, unlike the line above, which exists but is of
  // the wrong class.
  EXPECT_EQ(UF_SKET_ask_geo_cons_of_sketch(0x7fff0000, &n, &tags), UF_ERR_BAD_TAG);
  uf_list_p_t features = nullptr;
  EXPECT_EQ(UF_SKET_ask_sketch_features(lines[2], &features), UF_ERR_WRONG_CLASS);
  // The refused question leaves the list null, so there is nothing to delete.
  EXPECT_EQ(features, nullptr);
  // The new sketch has nothing yet.
  EXPECT_TRUE(tags_of(UF_SKET_ask_geoms_of_sketch, other).empty());
  // tags_of() also expects the call to succeed, so an empty sketch must answer with a count of
  // zero and not with an error.
  EXPECT_TRUE(tags_of(UF_SKET_ask_geo_cons_of_sketch, other).empty());
}

}  // namespace
