// Point-associative dimensions made on datum objects built from their
// drawing graphics: linear, angular and refused kinds, the check of the
// datum views, the origin on the sheet, the check of the value NX shows,
// and the DIMENSION2 writer marking what it made or falling back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "nx/writer/drafting/objects/dimension_dispatch_ug.h"
#include "nx/writer/drafting/objects/pt_assoc_dims_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting_appended.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/datum_drawing_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Fixture for create_pt_assoc_dimension2_ug, which builds the datum objects, makes the NX
// dimension on them and checks it. Tests add a view and a dimension to the block, call make_nx and
// then create(), and judge the result by return code, tag, log and what is left in the part.
class Pt_assoc_dims : public Datum_drawing_test {
 protected:
  void SetUp() override {
    Datum_drawing_test::SetUp();
    progress_switches.debug = progress_switches.info = progress_switches.errors = 1;
    progress_switches.screen_print = 0;
    open_progress();
  }
  void TearDown() override {
    // Both settings are global. The writer fixture below changes them and relies on this TearDown,
    // which its own calls last, to put them back.
    run_settings.pt_assoc = 0;
    run_settings.non_assoc = 25497;
    Datum_drawing_test::TearDown();
  }
  bool logged(const std::string& line) const { return progress_text().find(line) != std::string::npos; }
  // A linear dimension of the sub type between drawing x1 and x2: vertical
  // extension lines from y 60 (the part) to 90, the dimension line at 85
  // with its arrows, the value and its text at (tx, ty).
  static DIMENSION2* linear(int sub_type, double x1, double x2, double value, double tx = 70, double ty = 88) {
    // The value is passed apart from x1 and x2, so a test can make them agree, as 25.4 does for 50
    // to 75.4, or disagree. The extension lines are graphics[0] and graphics[1], which some tests
    // edit afterwards.
    DIMENSION2* d = create_dimension2(0);
    d->dim_type = 0;
    d->sub_type = sub_type;
    d->associative = 'n';
    d->value_factor = 1;
    d->appearance = dim2_appearance();
    set_dim2_value(d, value, 0, 0);
    add_dim2_line(d, 1, {x1, 60}, {x1, 90});
    add_dim2_line(d, 1, {x2, 60}, {x2, 90});
    const int line = add_dim2_line(d, 0, {x1, 85}, {x2, 85});
    add_dim2_arrow(d, line, {x1, 85}, 180, 1);
    add_dim2_arrow(d, line, {x2, 85}, 0, 1);
    char text[32];
    // %g drops trailing zeros, so 25.4 is written as "25.4" and 100 as "100", both far below the
    // 32 characters of the buffer.
    std::snprintf(text, sizeof text, "%g", value);
    Gco_dim2_stxt* s = dim2_stxt_of(text, 1);
    s->origin_in_use = 1;  // placed on the drawing
    s->origin = {tx, ty};
    add_dim2_text(d, dim2_text_of(1, {s}, {tx, ty, 0}));
    return d;
  }
  // An angular dimension about (100, 80): arrows at angle 0 and `second`
  // (radians) on an arc of radius 30, its value `value` radians.
  static DIMENSION2* angular(double second, double value) {
    DIMENSION2* d = create_dimension2(0);
    d->dim_type = 2;
    d->associative = 'n';
    d->value_factor = 1;
    set_dim2_value(d, value, 0, 0);
    d->appearance = dim2_appearance();
    d->appearance->first_value->linear_precision = 4;
    const int arc = add_dim2_arc(d, 0, {100, 80}, 30, 0, second);
    add_dim2_arrow(d, arc, {130, 80}, 90, 1);
    // The second arrow is computed from the same angle as the arc's end, so the two agree: for 3.1
    // radians it stands near (70.03, 81.25).
    add_dim2_arrow(d, arc, {100 + 30 * std::cos(second), 80 + 30 * std::sin(second)}, 0, 1);
    Gco_dim2_stxt* s = dim2_stxt_of("A", 1);
    s->origin_in_use = 1;
    s->origin = {110, 100};
    add_dim2_text(d, dim2_text_of(1, {s}, {110, 100, 0}));
    return d;
  }
  int create(int dim, tag_t& tag) {
    return create_pt_assoc_dimension2_ug(b.slots(), b.count(), dim, drawing, tag, nullptr, nullptr);
  }
  int dimensions_in_part() const {
    int n = 0;
    // The cycle starts from NULL_TAG and hands back NULL_TAG after the last object. An error also
    // ends the loop, leaving the count reached so far.
    for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_dimension_type, &o) == 0 && o != NULL_TAG;) ++n;
    return n;
  }
  static int subtype_of(tag_t tag) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(tag, &type, &subtype);
    return subtype;
  }
};

TEST_F(Pt_assoc_dims, AHorizontalDimensionOnPointsAtItsExtensionLines) {
  add_view({});
  const int dim = add_dimension(linear(0, 50, 75.4, 25.4));
  ASSERT_TRUE(make_nx());
  tag_t tag = NULL_TAG;
  // In double arithmetic 75.4 - 50 is not exactly 25.4, so success here also shows that the value
  // check puts up with rounding.
  ASSERT_EQ(create(dim, tag), 0);
  ASSERT_NE(tag, NULL_TAG);
  EXPECT_EQ(subtype_of(tag), UF_dim_horizontal_subtype);
  EXPECT_TRUE(logged("<DIM_INFO> - <PT ASSOC> - dimension created successfully using graphic positions\n"));
  EXPECT_EQ(run_error_flag, 0);
}

TEST_F(Pt_assoc_dims, TheOriginIsTheTextLessTheDrawingsExtents) {
  add_view({.extents = {{110, 60}, {290, 190}}, .origin = {200, 125}});
  auto* dwg = static_cast<DRAWING*>(b[drawing].entity);
  // The drawing's lower left corner is (100, 50), not zero. The text at (130, 70) must therefore
  // end up with the origin (30, 20), which would be (130, 70) if the extents were left out.
  dwg->extents = {{100, 50}, {520, 347}};
  DIMENSION2* d = linear(0, 150, 175.4, 25.4, 130, 70);
  // Extension lines inside the view, which starts at y 60.
  for (int k = 0; k < 2; ++k) d->graphics[k]->dim_graphics.dim_line.start.y = 70;
  const int dim = add_dimension(d);
  ASSERT_TRUE(make_nx());
  tag_t tag = NULL_TAG;
  ASSERT_EQ(create(dim, tag), 0);
  UF_DRF_dim_info_t* info = nullptr;
  ASSERT_EQ(UF_DRF_ask_dim_info(tag, &info), 0);
  EXPECT_NEAR(info->dim_origin[0], 30, 1e-9);
  EXPECT_NEAR(info->dim_origin[1], 20, 1e-9);
  EXPECT_EQ(info->dim_origin[2], 0);
  // UF_DRF_ask_dim_info allocates the structure, and the caller has to release it.
  UF_DRF_free_dimension(&info);
}

TEST_F(Pt_assoc_dims, AKeptDimensionGetsItsAppendedText) {
  add_view({});
  DIMENSION2* d = linear(0, 50, 75.4, 25.4);
  Gco_dim2_stxt* s = dim2_stxt_of("MAX", 1);
  s->origin_in_use = 1;
  s->origin = {85, 88};
  // A text of type 5 is expected as appended text after the dimension's value. It lies to the
  // right of the main text, at x 85 against 70.
  add_dim2_text(d, dim2_text_of(5, {s}, {85, 88, 0}));
  const int dim = add_dimension(d);
  ASSERT_TRUE(make_nx());
  tag_t tag = NULL_TAG;
  ASSERT_EQ(create(dim, tag), 0);
  int n = 0;
  UF_DRF_appended_text_t* texts = nullptr;
  ASSERT_EQ(UF_DRF_ask_appended_text(tag, &n, &texts), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(texts[0].location, UF_DRF_APPENDED_AFTER);
  ASSERT_GE(texts[0].num_lines, 1);
  // Searched for, not compared as a whole, so other characters in the line do not matter.
  EXPECT_NE(std::string(texts[0].text[0]).find("MAX"), std::string::npos) << texts[0].text[0];
  UF_DRF_free_appended_text(n, texts);
}

TEST_F(Pt_assoc_dims, TheToleranceAdjustmentMovesTheOriginAcrossTheTextAngle) {
  struct Case {
    const char* what;
    bool adjust;
    double angle, distance;
    double origin[3];
  } const cases[] = {
      {"no adjustment", false, pi / 2, 2, {30, 20, 0}},
      {"a quarter turn: +2 in x", true, pi / 2, 2, {32, 20, 0}},
      {"level text: -2 in y", true, 0, 2, {30, 18, 0}},
  };
  const double text[2] = {130, 70}, extents[2] = {100, 50};
  for (const Case& c : cases) {
    // Starting at -1 shows that the function writes all three coordinates, z included, even when
    // there is no adjustment.
    double origin[3] = {-1, -1, -1};
    pt_assoc_dim_origin(text, extents, c.adjust, c.angle, c.distance, origin);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(origin[i], c.origin[i], 1e-12) << c.what << " " << i;
  }
}

TEST_F(Pt_assoc_dims, APerpendicularDimensionCannotStartAtADatumPoint) {
  add_view({});
  // Sub type 4 is perpendicular. Its datums are still points at the extension line starts, so they
  // are built without trouble and the dimension is rejected only when its first object is checked.
  const int dim = add_dimension(linear(4, 50, 75.4, 25.4));
  ASSERT_TRUE(make_nx());
  tag_t tag = NULL_TAG;
  EXPECT_EQ(create(dim, tag), -1);
  EXPECT_EQ(tag, NULL_TAG);
  EXPECT_TRUE(logged("Invalid first object (Tag "));
  EXPECT_TRUE(logged(") datum type (1) for perp dim\n"));
  EXPECT_TRUE(logged("Error - Cannot create UG dimension - return code 1 "));
  EXPECT_EQ(dimensions_in_part(), 0);
  // This failure happens at creation and marks the run as faulty, unlike the refusals tested
  // further down, which leave the flag at 0.
  EXPECT_EQ(run_error_flag, 1);
}

TEST_F(Pt_assoc_dims, AnAngleAbovePiIsTheMajorAngle) {
  add_view({});
  struct Case {
    const char* what;
    double value, second;
    int subtype;
  } const cases[] = {
      {"3.3 radians", 3.3, 2 * pi - 3.3, UF_dim_angular_major_subtype},
      {"3.1 radians", 3.1, 3.1, UF_dim_angular_minor_subtype},
  };
  std::vector<int> dims;
  for (const Case& c : cases) dims.push_back(add_dimension(angular(c.second, c.value)));
  ASSERT_TRUE(make_nx());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    tag_t tag = NULL_TAG;
    ASSERT_EQ(create(dims[i], tag), 0) << cases[i].what;
    EXPECT_EQ(subtype_of(tag), cases[i].subtype) << cases[i].what;
  }
}

TEST_F(Pt_assoc_dims, KindsWithoutDatumsOrMaterialAreRefused) {
  add_view({});
  struct Case {
    const char* what;
    int dim_type;
    bool extension_lines;
    std::vector<const char*> lines;
  } const cases[] = {
      {"thickness", 7, true,
       {"<DIM_INFO> - Creation of datums based on extension line ends, etc\n",
        "<DIM_INFO> - is not supported for this dimension type ('Thickness')\n"}},
      {"another kind", 12, true, {"<DIM_INFO> - is not supported for this dimension type ('')\n"}},
      {"a linear one without extension lines", 0, false,
       {"<DIM_INFO> - There are insufficient extension lines/arrow symbols in this dimension\n",
        "<DIM_INFO> - Creation of datums is not possible\n"}},
  };
  std::vector<int> dims;
  for (const Case& c : cases) {
    DIMENSION2* d = linear(0, 50, 75.4, 25.4);
    d->dim_type = c.dim_type;
    // The second line no longer counts as an extension line, which leaves one of the two that the
    // datum points need.
    if (!c.extension_lines) d->graphics[1]->type = 0;
    dims.push_back(add_dimension(d));
  }
  ASSERT_TRUE(make_nx());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    tag_t tag = NULL_TAG;
    EXPECT_EQ(create(dims[i], tag), -1) << cases[i].what;
    for (const char* line : cases[i].lines) EXPECT_TRUE(logged(line)) << cases[i].what << ": " << line;
  }
  EXPECT_EQ(run_error_flag, 0);  // refusals before creation are no errors of the run
}

TEST_F(Pt_assoc_dims, DatumsInDifferentViewsOnlyRefusedForAQzdMasterModel) {
  const int v1 = add_view({.name = "left", .number = 1, .extents = {{10, 10}, {100, 140}}, .origin = {50, 75}});
  const int v2 = add_view({.name = "right", .number = 2, .extents = {{110, 10}, {200, 140}}, .origin = {150, 75}});
  (void)v1;
  (void)v2;
  const int p1 = add_on_drawing(GCO_POINT, create_point(POINT_MODE_VALUES, 60.0, 70.0, 0.0));
  const int p2 = add_on_drawing(GCO_POINT, create_point(POINT_MODE_VALUES, 160.0, 70.0, 0.0));
  // Parameter datums (dim_point a float) in views 1 and 2.
  DIMENSION2* d = linear(0, 60, 160, 100);
  // Float parameters send both datums to the parameter point builder, which takes each view from
  // the datum's own picture number, here 1 and 2.
  add_dim_datum(d, b[p1].he_id, 1, 2, float_bits_of(0.5f));
  add_dim_datum(d, b[p2].he_id, 2, 2, float_bits_of(0.5f));
  const int dim = add_dimension(d);
  ASSERT_TRUE(make_nx());
  struct Case {
    const char* what;
    bool qzd, master, allow_all;
    bool refused;
  } const cases[] = {
      {"QZD master model", true, true, false, true},
      {"all datum views allowed", true, true, true, false},
      {"no master model", true, false, false, false},
      {"no QZD", false, true, false, false},
  };
  for (const Case& c : cases) {
    // Made anew for each case, and both variables are set or unset explicitly, so the environment
    // the tests are started in has no say.
    Scoped_env env;
    nx_write.qzd = c.qzd;
    if (c.master) env.set("VX_MASTER_MODEL", "1");
    else env.unset("VX_MASTER_MODEL");
    if (c.allow_all) env.set("VX_ALLOW_ALL_DATUM_VIEWS", "");
    else env.unset("VX_ALLOW_ALL_DATUM_VIEWS");
    tag_t tag = NULL_TAG;
    const int r = create(dim, tag);
    // The code -99 is kept apart from the ordinary failure -1. It needs QZD, a master model and no
    // permission for all datum views; dropping any one of the three gives a dimension.
    EXPECT_EQ(r == -99, c.refused) << c.what << " " << r;
    if (!c.refused) {
      EXPECT_EQ(r, 0) << c.what;
    }
    // The same DIMENSION2 is created again in the next case, so the NX dimension of this one is
    // removed first.
    if (tag != NULL_TAG) UF_OBJ_delete_object(tag);
  }
  nx_write.qzd = false;
}

TEST_F(Pt_assoc_dims, ADimensionShowingAnotherValueIsDeleted) {
  add_view({});
  // The extension lines are 25.4 apart but the stated value is 30. NX makes the dimension with its
  // measured value, the check notices the difference, and the dimension is deleted and its tag
  // cleared.
  const int dim = add_dimension(linear(0, 50, 75.4, 30));
  ASSERT_TRUE(make_nx());
  tag_t tag = NULL_TAG;
  EXPECT_EQ(create(dim, tag), -1);
  EXPECT_EQ(tag, NULL_TAG);
  EXPECT_EQ(dimensions_in_part(), 0);
  EXPECT_TRUE(logged("Error - Cannot create UG dimension - return code -1  \n"));
  // The datum points stay, blanked.
  int points = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_point_type, &o) == 0 && o != NULL_TAG;) {
    EXPECT_TRUE(blanked_datum(o));
    ++points;
  }
  EXPECT_EQ(points, 2);
}

// The DIMENSION2 writer with associative dimensions and the permission:
// what it made, marked, or what its last resort was asked for.
class Pt_assoc_writer : public Pt_assoc_dims {
 protected:
  void SetUp() override {
    Pt_assoc_dims::SetUp();
    // The table of creators is global, so it is saved whole before one entry is replaced and is
    // restored in TearDown.
    saved = dim2_creators;
    // Stands in for the writer's last resort. It counts its calls and fails with a null tag, so a
    // tag returned by the writer can only come from the associative path. It captures nothing,
    // which is why the counter is static.
    dim2_creators.non_associative = [](HEntity_definition*, int, int, int, tag_t& t) {
      ++fallbacks;
      t = NULL_TAG;
      return -1;
    };
    // The static counter keeps its value from one test to the next, so it starts again at 0 here.
    fallbacks = 0;
    run_settings.non_assoc = 0;
    run_settings.pt_assoc = 1;
  }
  void TearDown() override {
    dim2_creators = saved;
    Pt_assoc_dims::TearDown();
  }
  Dim2_creators saved;
  static inline int fallbacks = 0;
};

TEST_F(Pt_assoc_writer, MadeDimensionsAreMarkedOthersFallBack) {
  add_view({});
  struct Case {
    const char* what;
    DIMENSION2* dim;
    bool made;
  };
  std::vector<Case> cases = {
      {"25.4 between its extension lines", linear(0, 50, 75.4, 25.4), true},
      {"a value NX does not show", linear(0, 50, 75.4, 30), false},
      {"a thickness", linear(0, 50, 75.4, 25.4), false},
  };
  // The graphics and value are those of the first case, which succeeds. The change of type alone
  // sends this one to the fallback.
  cases[2].dim->dim_type = 7;
  std::vector<int> dims;
  for (const Case& c : cases) dims.push_back(add_dimension(c.dim));
  ASSERT_TRUE(make_nx());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int before = fallbacks;
    tag_t tag = NULL_TAG;
    wr_dimension2_ug(b.slots(), b.count(), dims[i], tag);
    EXPECT_EQ(tag != NULL_TAG, cases[i].made) << cases[i].what;
    // The counter runs on over the cases, so the difference is compared: no call for a dimension
    // that was made, exactly one for each of the others.
    EXPECT_EQ(fallbacks - before, cases[i].made ? 0 : 1) << cases[i].what;
    if (tag != NULL_TAG) {
      int found = 0;
      UF_ATTR_find_attribute(tag, UF_ATTR_any, "VX_PT_ASSOC", &found);
      // The mark is an attribute of null type, so its presence under this title is the information
      // and there is no value to compare.
      EXPECT_EQ(found, UF_ATTR_null) << cases[i].what;
    }
  }
}

}  // namespace
