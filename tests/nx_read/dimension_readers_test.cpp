// NX dimensions read rendered (NX's strokes) and semantic (type, value
// formats, tolerances), the dual-bracket and basic-tolerance moves, the
// line components that leave the annotation's plane, and the graphic
// roles after reading.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/file/gco_file.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "nx/read/geometry/curve_readers.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "tests/nx_read/ann_parts.h"
#include "nx/read/pmi/annotations/dimension_semantic.h"
#include "nx/read/pmi/annotations/dimension_stroke.h"
#include "nx/read/pmi/graphics/dimension_brackets.h"
#include "nx/read/pmi/records/graphic_roles.h"
#include "nx/read/pmi/records/pcurve_entities.h"
#include "nx/read/pmi/text/annotation_text.h"
#include "nx/read/services/drafting_placement.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_appended.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nxopen/nx_pmi_samples.h"
#include "tests/support/program_runs.h"

namespace {

class Nx_dimension_readers : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    progress_switches.debug = 1;
    install_annotation_text_reader();
    install_annotation_segment_readers();
  }
  void TearDown() override {
    free_dimension2(&dim2);
    Nx_read_test::TearDown();
  }
  static UF_DRF_object_t on(tag_t object, int type, int modifier = 0) {
    UF_DRF_object_t record{};
    UF_DRF_init_object_structure(&record);
    record.object_tag = object;
    record.object_assoc_type = type;
    record.object_assoc_modifier = modifier;
    return record;
  }
  tag_t point(double x, double y) {
    const double p[3] = {x, y, 0};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_point(p, &t), 0);
    return t;
  }
  // A horizontal dimension between (x1, 0) and (x2, 0), its text at (x, 10).
  tag_t horizontal(double x1, double x2, const char* user_text = nullptr) {
    const UF_DRF_object_t a = on(point(x1, 0), 1), b = on(point(x2, 0), 1);
    std::string t = user_text ? user_text : "";
    const UF_DRF_text_t text = {user_text ? t.data() : nullptr, 0, nullptr};
    const double at[3] = {(x1 + x2) / 2, 10, 0};
    tag_t dim = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_horizontal_dim(&a, &b, &text, at, &dim), 0);
    return dim;
  }
  tag_t arc() {
    UF_CURVE_arc_t data{};
    const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(UF_CSYS_create_matrix(m, &data.matrix_tag), 0);
    data.start_angle = 0;
    data.end_angle = 2 * M_PI;
    data.radius = 5;
    tag_t made = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_arc(&data, &made), 0);
    return made;
  }
  tag_t diameter() {
    const UF_DRF_object_t o = on(arc(), 1);
    const UF_DRF_text_t none = {nullptr, 0, nullptr};
    const double at[3] = {10, 10, 0};
    tag_t dim = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_diameter_dim(&o, &none, at, &dim), 0);
    return dim;
  }
  void set_prefs(tag_t dim, const std::vector<std::pair<int, int>>& ints,
                 const std::vector<std::pair<int, double>>& reals = {}) {
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    ASSERT_EQ(UF_DRF_ask_object_preferences(dim, mpi, mpr, r, d), 0);
    for (auto [k, v] : ints) mpi[k] = v;
    for (auto [k, v] : reals) mpr[k] = v;
    ASSERT_EQ(UF_DRF_set_object_preferences(dim, mpi, mpr, r, d), 0);
  }
  DIMENSION2* semantic(tag_t dim) {
    const int at = take_slot();
    EXPECT_EQ(RD_dimension_semantic_UG(dim, block.gco_data, &at), 0);
    return static_cast<DIMENSION2*>(block.gco_data[at].entity);
  }
  int rendered(tag_t dim, int* at) {
    *at = take_slot();
    int index = *at;
    return RD_dimension_stroke_UG(dim, 0, &block, &index);
  }
  std::string unicode_of(int at) {
    // The attribute reader wants a header on the slot.
    if (!block.gco_data[at].header)
      block.gco_data[at].header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
    char* text = nullptr;
    if (get_attribute_201002023_text(block.gco_data, at, &text) != 0 || !text) return "";
    std::string s = text;
    gco_free(text);
    return s;
  }
  DIMENSION2* dim2 = nullptr;
};

// The GCO type of every NX dimension subtype, and what the rendered reader
// makes of it.
struct Type_case {
  int nx_subtype;
  bool mapped;
  int dim_type, sub_type, picture_number;
};
class Nx_dimension_types : public testing::TestWithParam<Type_case> {};

TEST_P(Nx_dimension_types, EachNxSubtypeHasItsTypeAndPicture) {
  const Type_case c = GetParam();
  int dim_type = -7, sub_type = -7;
  EXPECT_EQ(dim_type_of_nx_subtype(c.nx_subtype, &dim_type, &sub_type), c.mapped);
  if (!c.mapped) return;
  EXPECT_EQ(dim_type, c.dim_type);
  EXPECT_EQ(sub_type, c.sub_type);
  EXPECT_EQ(100 * dim_type + sub_type, c.picture_number);
}

INSTANTIATE_TEST_SUITE_P(
    Subtypes, Nx_dimension_types,
    testing::Values(Type_case{1, true, 0, 0, 0}, Type_case{2, true, 0, 1, 1}, Type_case{3, true, 0, 5, 5},
                    Type_case{4, true, 1, 6, 106}, Type_case{5, true, 0, 5, 5}, Type_case{6, true, 2, -1, 199},
                    Type_case{7, true, 2, -1, 199}, Type_case{8, true, 3, -1, 299}, Type_case{9, true, 1, 2, 102},
                    Type_case{10, true, 1, 3, 103}, Type_case{11, true, 1, 4, 104}, Type_case{12, true, 1, 5, 105},
                    Type_case{13, true, 8, 0, 800}, Type_case{14, true, 8, 1, 801},
                    Type_case{15, true, 16, -1, 1599}, Type_case{16, true, 4, -1, 399},
                    Type_case{17, true, -1, -1, -101}, Type_case{18, true, 8, 2, 802},
                    Type_case{19, false, 0, 0, 0}, Type_case{20, true, 6, -1, 599}, Type_case{0, false, 0, 0, 0},
                    Type_case{21, false, 0, 0, 0}));

TEST_F(Nx_dimension_readers, EveryLayerDimensionReadsWithItsTypeBothWays) {
  open_in_fresh_session(std::string(GCV_TEST_DATA_DIR) + "/nxopen/dimensions.prt");
  install_annotation_text_reader();
  install_annotation_segment_readers();
  int seen = 0, angles = 0;
  const tag_t part = UF_PART_ask_display_part();
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_dimension_type, &o) == 0 && o != NULL_TAG;) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
    SCOPED_TRACE(subtype);
    int dim_type = -1, sub_type = -1;
    ASSERT_TRUE(dim_type_of_nx_subtype(subtype, &dim_type, &sub_type));
    const DIMENSION2* s = semantic(o);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->dim_type, dim_type);
    EXPECT_EQ(s->sub_type, sub_type);
    ASSERT_NE(s->appearance, nullptr);
    EXPECT_NE(s->appearance->dual_value, nullptr);
    // An angle's value is in radians, as GCO angles are: its text gives
    // degrees.
    if (dim_type == 2) {
      ++angles;
      ASSERT_GE(s->ntext, 1);
      std::string digits;
      const Gco_dim2_stxt* first = s->text[0]->stxt[0];
      for (int c = 0; first->string && c < first->string->nchars; ++c) {
        const int code = first->string->gco_chars[c];
        if ((code >= '0' && code <= '9') || code == '.') digits += static_cast<char>(code);
        else if (!digits.empty()) break;
      }
      ASSERT_FALSE(digits.empty());
      EXPECT_NEAR(s->value[0], std::stod(digits) * M_PI / 180, 1e-9) << digits;
    }
    int at = -1;
    // An ordinate origin has no text NX can give for rendering.
    if (subtype == UF_dim_ordinate_origin_subtype) {
      EXPECT_EQ(rendered(o, &at), 1);
      continue;
    }
    ASSERT_EQ(rendered(o, &at), 0);
    const auto* r = static_cast<const DIMENSION2*>(block.gco_data[at].entity);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sub_type, 99);
    EXPECT_EQ(r->dim_type, dim_type);
    EXPECT_EQ(r->picture_number, 100 * dim_type + sub_type);
    // A dimension with a text is drawn with NX's strokes (role 12).
    bool strokes = false;
    for (int g = 0; g < r->ngraphics; ++g) strokes = strokes || r->graphics[g]->type == 12;
    EXPECT_TRUE(strokes);
    ++seen;
  }
  EXPECT_GT(seen, 10);
  EXPECT_GT(angles, 0);
  EXPECT_EQ(run_status, 0);
}

TEST_F(Nx_dimension_readers, ValueFormatsFollowThePreferencesWithTheirWarnings) {
  const tag_t dim = horizontal(0, 20);
  struct Case {
    std::vector<std::pair<int, int>> prefs;
    const char* units;
    int tolerance_type;
    char tolerance_show, separator, angular;
    int dual_display, dual_position;
    const char* warning;
  };
  // Defaults of the cases: decimal, '.', 'l', no tolerance, below.
  const std::vector<std::pair<int, int>> base = {{14, 1}, {21, 1}, {16, 1}, {15, 1}, {6, 1}, {19, 1}, {13, 1},
                                                 {20, 3}};
  const std::vector<Case> cases = {
      {{{13, 1}}, "MM", 0, 'n', '.', 'l', 2, 1, nullptr},
      {{{13, 2}}, "MM", 0, 'n', '.', 'l', 2, 1, "Warning Cannot cope with linear units - metres yet\n"},
      {{{13, 3}}, "IN", 0, 'n', '.', 'l', 2, 1, nullptr},
      {{{13, 4}}, "IN", 0, 'n', '.', 'l', 2, 1, "Warning Cannot cope with linear units - Architect ft/in yet\n"},
      {{{13, 5}}, "IN", 0, 'n', '.', 'l', 2, 1, "Warning Cannot cope with linear units - Engineeer ft/in yet\n"},
      {{{13, 9}}, "MM", 0, 'n', '.', 'l', 2, 1, "Warning Unexpected value 9 for linear units\n"},
      {{{16, 2}}, "MM", 0, 'n', ',', 'l', 2, 1, nullptr},
      {{{16, 5}}, "MM", 0, 'n', '.', 'l', 2, 1, "Warning Unexpected value 5 for decimal_separator - set to .\n"},
      {{{15, 2}}, "MM", 0, 'n', '.', 'd', 2, 1, nullptr},
      {{{15, 3}}, "MM", 0, 'n', '.', 'm', 2, 1, nullptr},
      {{{15, 4}}, "MM", 0, 'n', '.', 's', 2, 1, nullptr},
      {{{6, 2}}, "MM", 1, 'y', '.', 'l', 2, 1, nullptr},
      {{{6, 3}}, "MM", 3, 'y', '.', 'l', 2, 1, nullptr},
      {{{6, 4}}, "MM", 5, 'y', '.', 'l', 2, 1, nullptr},
      {{{6, 5}}, "MM", 6, 'y', '.', 'l', 2, 1, nullptr},
      {{{6, 6}}, "MM", 7, 'y', '.', 'l', 2, 1, nullptr},
      {{{6, 7}}, "MM", 8, 'y', '.', 'l', 2, 1, nullptr},
      {{{6, 8}}, "MM", 9, 'y', '.', 'l', 2, 1, nullptr},
      {{{6, 9}}, "MM", 10, 'y', '.', 'l', 2, 1, nullptr},
      {{{6, 10}}, "MM", 2, 'y', '.', 'l', 2, 1, nullptr},
      {{{6, 11}}, "MM", 4, 'y', '.', 'l', 2, 1, nullptr},
      {{{6, 12}}, "MM", 0, 'n', '.', 'l', 2, 1, "Warning Unexpected value 12 for Tolerance Type\n"},
      {{{19, 2}}, "MM", 0, 'n', '.', 'l', 2, 3, nullptr},
      {{{19, 3}}, "MM", 0, 'n', '.', 'l', 2, 2, nullptr},
      {{{19, 4}}, "MM", 0, 'n', '.', 'l', 2, 4, nullptr},
      {{{19, 5}}, "MM", 0, 'n', '.', 'l', 0, 0, nullptr},
      {{{19, 6}}, "MM", 0, 'n', '.', 'l', 0, 0, "Warning Unexpected value 6 for Dual Method\n"},
      {{{14, 7}}, "MM", 0, 'n', '.', 'l', 2, 1, "  - stored as decimal\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs.front().first * 100 + c.prefs.front().second);
    std::vector<std::pair<int, int>> prefs = base;
    prefs.insert(prefs.end(), c.prefs.begin(), c.prefs.end());
    set_prefs(dim, prefs);
    const std::size_t before = progress_text().size();
    Gco_dim2_appearance a{};
    ASSERT_EQ(get_dim2_appearance(dim, &a), 0);
    ASSERT_NE(a.first_value, nullptr);
    ASSERT_NE(a.dual_value, nullptr);
    EXPECT_EQ(a.standard, 2);
    EXPECT_EQ(a.dual_mode_display, c.dual_display);
    EXPECT_EQ(a.dual_mode_position, c.dual_position);
    EXPECT_STREQ(a.first_value->units, c.units);
    EXPECT_STREQ(a.dual_value->units, "IN");
    EXPECT_EQ(a.first_value->tolerance_type, c.tolerance_type);
    EXPECT_EQ(a.first_value->tolerance_show, c.tolerance_show);
    EXPECT_EQ(a.first_value->decimal_separator, c.separator);
    EXPECT_EQ(a.first_value->angular_precision, c.angular);
    EXPECT_EQ(a.first_value->value_show, 1);
    const std::string logged = progress_text().substr(before);
    if (c.warning) {
      EXPECT_NE(logged.find(c.warning), std::string::npos) << logged;
    } else {
      EXPECT_EQ(logged.find("Warning"), std::string::npos) << logged;
    }
    gco_free(a.first_value);
    gco_free(a.dual_value);
  }
}

TEST_F(Nx_dimension_readers, TolerancePairsByTypeAndUnitSystem) {
  const tag_t dim = horizontal(0, 20);
  struct Case {
    int nx_type, units;
    double upper, lower, dual_upper, dual_lower;
  };
  // Metric reals 24 / 25: 0.1 / -0.2; inch reals 1 / 2: 0.004 / -0.008.
  const std::vector<Case> cases = {
      {7, 1, 0, -0.2, 0, -0.008},      {4, 1, 0.1, -0.1, 0.004, -0.004}, {6, 1, 0.1, 0, 0.004, 0},
      {2, 1, 0.1, -0.2, 0.004, -0.008}, {4, 3, 0.004, -0.004, 0.1, -0.1}, {7, 3, 0, -0.008, 0, -0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nx_type * 10 + c.units);
    set_prefs(dim, {{6, c.nx_type}, {13, c.units}}, {{24, 0.1}, {25, -0.2}, {1, 0.004}, {2, -0.008}});
    const DIMENSION2* s = semantic(dim);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->nvals, 1);
    EXPECT_DOUBLE_EQ(s->upper_tol_value[0], c.upper);
    EXPECT_DOUBLE_EQ(s->lower_tol_value[0], c.lower);
    EXPECT_DOUBLE_EQ(s->dual_upper_tol_value[0], c.dual_upper);
    EXPECT_DOUBLE_EQ(s->dual_lower_tol_value[0], c.dual_lower);
    EXPECT_DOUBLE_EQ(s->value[0], 20);
    EXPECT_EQ(s->dim_type, 0);
    EXPECT_EQ(s->sub_type, 0);
  }
}

TEST_F(Nx_dimension_readers, AnAssortedPartsDimensionWithOneBlankIsARenderedDim) {
  Ann_parts parts;
  parts.lines.push_back({0, 0, 10, 0});
  parts.texts = {" "};
  const tag_t dim = parts.make();
  const DIMENSION2* s = semantic(dim);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dim_type, 24);
  EXPECT_EQ(s->sub_type, 99);
}

TEST_F(Nx_dimension_readers, AReferenceDiameterIsRenderedInBrackets) {
  run_settings.pmi_attr = 1;
  const tag_t dim = diameter();
  ASSERT_EQ(nx_set_dim_reference_type(dim, true), 0);
  int flag = 0;
  EXPECT_EQ(check_dim_reference_type(dim, &flag), 0);
  EXPECT_EQ(flag, 1);
  int at = -1;
  ASSERT_EQ(rendered(dim, &at), 0);
  const std::string text = unicode_of(at);
  EXPECT_EQ(text.front(), 'D') << text;
  EXPECT_NE(text.find(')'), std::string::npos) << text;
  // A plain one keeps its text as it is.
  ASSERT_EQ(nx_set_dim_reference_type(dim, false), 0);
  ASSERT_EQ(rendered(dim, &at), 0);
  EXPECT_EQ(unicode_of(at).find(')'), std::string::npos) << unicode_of(at);
}

TEST_F(Nx_dimension_readers, AppendedTextsGiveKeyedRunsInTheUnicodeAttribute) {
  run_settings.pmi_attr = 1;
  const tag_t dim = horizontal(0, 20, "20");
  char after[] = "TYP", before[] = "2X";
  char* after_rows[1] = {after};
  char* before_rows[1] = {before};
  const UF_DRF_appended_text_t records[2] = {{UF_DRF_APPENDED_BEFORE, 1, before_rows},
                                             {UF_DRF_APPENDED_AFTER, 1, after_rows}};
  ASSERT_EQ(UF_DRF_set_appended_text(dim, 2, records), 0);
  int at = -1;
  ASSERT_EQ(rendered(dim, &at), 0);
  // The prefix first (a new run), the value in the same run, the appended
  // text after it a run of its own.
  EXPECT_EQ(unicode_of(at), "DIM\\w2X 20\\xTXT\\wTYP");
}

TEST_F(Nx_dimension_readers, NothingRenderedGivesNoEntityAndTheTextsFailing) {
  const tag_t dim = horizontal(0, 20);
  nx_fault_set("UF_DRF_render_text", 1, UF_ERR_BAD_VALUE);
  int at = -1;
  EXPECT_EQ(rendered(dim, &at), 1);
  EXPECT_EQ(block.gco_data[at].entity, nullptr);
  EXPECT_NE(progress_text().find("No render info returned\n"), std::string::npos);
  nx_faults_off();
  nx_fault_set("UF_DRF_ask_draft_aid_text_info", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(rendered(dim, &at), 1);
  EXPECT_EQ(block.gco_data[at].entity, nullptr);
  nx_faults_off();
  nx_fault_set("UF_DRF_ask_dim_info", 1, UF_ERR_BAD_TAG);
  EXPECT_EQ(rendered(dim, &at), UF_ERR_BAD_TAG);
  nx_faults_off();
}

// Texts that NX draws as nothing leave nothing captured: the dimension is
// dropped with its lines and arcs, as with no stroke at all, while one
// without any text keeps them (below).
TEST_F(Nx_dimension_readers, ADimensionWhoseTextsDrawNothingIsDroppedWithItsLinesAndArcs) {
  Ann_parts parts;
  parts.lines = {{0, 0, 20, 0}, {10, 0, 10, 6}, {10, 6, 14, 6}, {14, 6, 10, 0}};
  parts.arcs = {{10, 0, 2, 0, M_PI}};
  parts.texts = {" "};
  const tag_t dim = parts.make();
  int at = -1;
  EXPECT_EQ(rendered(dim, &at), 1);
  EXPECT_EQ(block.gco_data[at].entity, nullptr);
  EXPECT_NE(progress_text().find("No render info returned\n"), std::string::npos) << progress_text();
  EXPECT_EQ(progress_text().find("Error - No text info read from dim"), std::string::npos) << progress_text();
}

TEST_F(Nx_dimension_readers, ADimensionWithoutTextKeepsItsGraphics) {
  Ann_parts parts;
  parts.lines.push_back({0, 0, 10, 0});
  const tag_t dim = parts.make();
  int at = -1;
  ASSERT_EQ(rendered(dim, &at), 0);
  const auto* r = static_cast<const DIMENSION2*>(block.gco_data[at].entity);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ngraphics, 1);
  EXPECT_NE(progress_text().find("Error - No text info read from dim"), std::string::npos);
}

TEST_F(Nx_dimension_readers, TheAnnotationGetsItsInitialMatrixBackAndTheViewMatrixGoes) {
  // Any object with a matrix object of its own.
  const tag_t dim = arc();
  tag_t initial = NULL_TAG;
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(dim, &initial), 0);
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  tag_t view_matrix = NULL_TAG;
  {
    Annotation_matrix_hold hold(dim, initial);
    ASSERT_EQ(hold.turn_to(turned), 0);
    ASSERT_EQ(UF_CSYS_ask_matrix_of_object(dim, &view_matrix), 0);
    EXPECT_NE(view_matrix, initial);
    // A reader that fails here still gives the matrix back.
  }
  tag_t now = NULL_TAG;
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(dim, &now), 0);
  EXPECT_EQ(now, initial);
  EXPECT_EQ(UF_OBJ_ask_status(view_matrix), UF_OBJ_DELETED);
}

// The dual brackets and basic-tolerance box of a synthetic dim2.
class Nx_dimension_brackets : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    progress_switches.debug = 1;
  }
  void TearDown() override {
    gco_free(list);
    free_dimension2(&dim2);
    Nx_read_test::TearDown();
  }
  void line(int role, double x1, double y1, double x2, double y2) {
    Gco_dim_graphics* g = append_dim2_graphic(dim2, role, 0, "test");
    ASSERT_NE(g, nullptr);
    g->dim_graphics.dim_line = {{x1, y1}, {x2, y2}};
  }
  UF_DRF_dim_text_t text(int type, double x, double y, double length, double height) {
    UF_DRF_dim_text_t t{};
    t.text_type = type;
    t.text_origin[0] = x;
    t.text_origin[1] = y;
    t.text_length = length;
    t.text_height = height;
    return t;
  }
  DIMENSION2* dim2 = create_dimension2(0);
  int count = 0;
  int* list = nullptr;
};

TEST_F(Nx_dimension_brackets, DualBracketsMoveDownOnlyWhenShiftingInY) {
  // Six bracket lines whose lowest point lies 2.5 heights below the text.
  line(0, -50, 0, 50, 0);
  for (int k = 0; k < 6; ++k) line(7, 10 + k, -2.5, 10 + k, 1);
  ASSERT_EQ(find_dual_bracket_graphics(dim2, &count, &list), 1);
  ASSERT_EQ(count, 6);
  EXPECT_EQ(list[0], 6);
  EXPECT_EQ(list[5], 1);
  const UF_DRF_dim_text_t texts[1] = {text(2, 10.5, 0, 5, 1)};
  ASSERT_EQ(shift_dual_brackets(dim2, 0, 0, texts, 0, count, list), 0);
  EXPECT_DOUBLE_EQ(dim2->graphics[1]->dim_graphics.dim_line.start.y, -2.5);
  ASSERT_EQ(shift_dual_brackets(dim2, 0, 1, texts, 0, count, list), 0);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_DOUBLE_EQ(dim2->graphics[k]->dim_graphics.dim_line.start.y, -5.3) << k;
    EXPECT_DOUBLE_EQ(dim2->graphics[k]->dim_graphics.dim_line.end.y, -1.8) << k;
  }
  EXPECT_DOUBLE_EQ(dim2->graphics[0]->dim_graphics.dim_line.start.y, 0);
}

// Texts turned into their view (box x min 0, y max 10, text height 3.5)
// take the marks NX drew about them along: a dual value's brackets end
// half a height left of it and reach 0.3 heights below it; a basic box
// starts a height left of the reference text and sits on its line as laid
// out before the reference adjustment (the box's height less h / 1.33
// above its final place).  Only a view turned about X moves them in x,
// only one flipped in Y in y.
TEST_F(Nx_dimension_brackets, TurnedTextsTakeTheirBoxAndBracketsAlong) {
  const double h = 3.5;
  struct Text {
    int type;
    double x, y, length;
  };
  struct Case {
    const char* what;
    int role;  // 7 brackets, 8 box
    std::vector<Text> texts;
    int about_x, flip_y;
    int mark_text;         // the text the marks follow
    double x_gap, y_gap;   // the marks' x min and y min less that text's final x and y
  };
  const double base = 2 - h / 1.33;  // the box is 2 high
  const Case cases[] = {
      {"dual brackets, flipped in y", 7, {{1, 12, 8, 10}, {2, 25, 8, 8}}, 0, 1, 1, 0, -0.3 * h},
      {"dual brackets, turned about x", 7, {{1, 12, 8, 10}, {2, 25, 8, 8}}, 1, 0, 1, -h / 2, 0},
      {"dual brackets, both", 7, {{1, 12, 8, 10}, {2, 25, 8, 8}}, 1, 1, 1, -h / 2, -0.3 * h},
      {"dual brackets, neither", 7, {{1, 12, 8, 10}, {2, 25, 8, 8}}, 0, 0, 1, 0, 0},
      {"a basic box with an appended text", 8, {{1, 12, 8, 10}, {6, 25, 8, 8}}, 1, 1, 0, -h, base},
      {"a basic box without appended text stays", 8, {{1, 12, 8, 10}}, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
    ASSERT_NE(dim2, nullptr);
    // Where NX drew the marks: left of and above every laid-out text.
    const double x0 = -10, y0 = 20;
    if (c.role == 7) {
      for (int k = 0; k < 6; ++k) line(7, x0 + k, y0, x0 + k, y0 + 4);
    } else {
      line(8, x0, y0, x0 + 4, y0);
      line(8, x0 + 4, y0, x0 + 4, y0 + 2);
      line(8, x0 + 4, y0 + 2, x0, y0 + 2);
      line(8, x0, y0 + 2, x0, y0);
    }
    std::vector<UF_DRF_draft_aid_text_info_t> items(c.texts.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
      items[k] = UF_DRF_draft_aid_text_info_t{};
      items[k].text_type = c.texts[k].type;
      items[k].origin[0] = c.texts[k].x;
      items[k].origin[1] = c.texts[k].y;
      items[k].size = h;
      items[k].length = c.texts[k].length;
      items[k].height = h;
    }
    Dimension_view_turn turn;
    const double box[8] = {0, 0, 30, 0, 0, 10, 30, 10};
    std::copy_n(box, 8, turn.extents);
    turn.extents_known = 1;
    turn.turned_about_x = c.about_x;
    turn.flipped_in_y = c.flip_y;
    const double corner[3] = {8, 0, 0};
    std::vector<int> order(items.size(), -1);
    lay_out_turned_dimension_texts(dim2, items.data(), static_cast<int>(items.size()), corner, h, 30, 10, turn, 0,
                                   order.data());
    double xmin = 1e10, ymin = 1e10;
    for (int g = 0; g < dim2->ngraphics; ++g) {
      const auto& l = dim2->graphics[g]->dim_graphics.dim_line;
      xmin = std::min({xmin, l.start.x, l.end.x});
      ymin = std::min({ymin, l.start.y, l.end.y});
    }
    const bool box_moves = c.role == 7 || c.texts.size() > 1;
    const UF_DRF_draft_aid_text_info_t& t = items[static_cast<std::size_t>(c.mark_text)];
    EXPECT_NEAR(xmin, box_moves && c.about_x ? t.origin[0] + c.x_gap : x0, 1e-9);
    EXPECT_NEAR(ymin, box_moves && c.flip_y ? t.origin[1] + c.y_gap : y0, 1e-9);
  }
}

TEST_F(Nx_dimension_brackets, ABasicBoxIsMovedOnlyWhereItIsTooSmall) {
  // A box 9 wide and 2 high from (20, -4); the text box 10 long, 3 high.
  line(8, 20, -4, 29, -4);
  line(8, 29, -4, 29, -2);
  line(8, 29, -2, 20, -2);
  line(8, 20, -2, 20, -4);
  ASSERT_EQ(find_basic_tol_graphics(dim2, &count, &list), 1);
  double corners[8];
  ASSERT_EQ(get_basic_tol_box(dim2, count, list, corners), 0);
  const double expected[8] = {20, -4, 29, -4, 20, -2, 29, -2};
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(corners[k], expected[k]) << k;
  const UF_DRF_dim_text_t texts[2] = {text(1, 0, 0, 8, 1), text(6, 40, 0, 3, 1)};
  // As wide as the text box less one height: not moved in x; 2 high
  // against 3 - 1.5: not moved in y.
  ASSERT_EQ(shift_basic_tol_box(dim2, texts, 2, 10, 3, count, list), 0);
  EXPECT_DOUBLE_EQ(dim2->graphics[0]->dim_graphics.dim_line.start.x, 20);
  EXPECT_DOUBLE_EQ(dim2->graphics[0]->dim_graphics.dim_line.start.y, -4);
  EXPECT_NE(progress_text().find("INFO : No basic tol line x-shifting required\n"), std::string::npos);
  // A wider text box: moved by |0 - 20| - 1 to the left... of the text.
  ASSERT_EQ(shift_basic_tol_box(dim2, texts, 2, 12, 3, count, list), 0);
  EXPECT_DOUBLE_EQ(dim2->graphics[0]->dim_graphics.dim_line.start.x, 39);
  // No text to measure against.
  const UF_DRF_dim_text_t appended[1] = {text(6, 0, 0, 1, 1)};
  EXPECT_EQ(shift_basic_tol_box(dim2, appended, 1, 12, 3, count, list), -1);
}

TEST_F(Nx_dimension_brackets, BadListsAreRefusedAndNothingMoves) {
  for (int k = 0; k < 4; ++k) line(8, 0, k, 1, k);
  const UF_DRF_dim_text_t texts[1] = {text(1, 50, 50, 10, 1)};
  struct Case {
    std::vector<int> list;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{3, 2, 1, 4}, "ERROR: graphics index referenced (4) is > ngraphics (4)\n"},
      {{3, 2, 1}, "ERROR: Unexpected dim2 basic tol graphics (3 - 4 expected)\n"},
      {{3, 2, 1, -1}, "ERROR: graphics index referenced (-1) is > ngraphics (4)\n"},
  };
  for (const Case& c : cases) {
    const std::size_t before = progress_text().size();
    double corners[8];
    EXPECT_EQ(get_basic_tol_box(dim2, static_cast<int>(c.list.size()), c.list.data(), corners), -1);
    EXPECT_EQ(shift_basic_tol_box(dim2, texts, 1, 100, 100, static_cast<int>(c.list.size()), c.list.data()), -1);
    EXPECT_NE(progress_text().find(c.message, before), std::string::npos) << c.message;
  }
  dim2->graphics[2]->type = 7;
  const std::vector<int> wrong = {3, 2, 1, 0};
  double corners[8];
  EXPECT_EQ(get_basic_tol_box(dim2, 4, wrong.data(), corners), -1);
  EXPECT_NE(progress_text().find("ERROR: invalid graphics type (7) at index 2\n"), std::string::npos);
  EXPECT_EQ(shift_dual_brackets(dim2, 1, 1, texts, 0, 4, wrong.data()), -1);
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(dim2->graphics[k]->dim_graphics.dim_line.start.y, k);
  DIMENSION2* empty = create_dimension2(0);
  EXPECT_EQ(find_dual_bracket_graphics(empty, &count, &list), -1);
  EXPECT_EQ(list, nullptr);
  free_dimension2(&empty);
}

TEST_F(Nx_dimension_readers, ALineComponentOffThePlaneBecomesAPcurveSlot) {
  install_annotation_segment_readers();
  const tag_t dim = horizontal(0, 5);
  dim2 = create_dimension2(0);
  Gco_char_block2* text = create_dimension2_text(0);
  ASSERT_NE(text, nullptr);
  // The plane x = 0: X axis (0, 1, 0), Y axis (0, 0, 1), normal (1, 0, 0).
  const double orient[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
  std::memcpy(text->orient, orient, sizeof orient);
  Gco_dim2_stxt* stxt = create_dimension2_stxt(0);
  stxt->params.colour = 0x00ff00;
  text->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(1, sizeof(Gco_dim2_stxt*)));
  text->stxt[0] = stxt;
  text->nstxt = 1;
  dim2->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
  dim2->text[0] = text;
  dim2->ntext = 1;
  // The dim2's slot is the last one the block has: the new ones grow it.
  const int at = take_slot();
  while (block.num_ents < block.n_alloc) take_slot();
  const int own = block.num_ents - 1;
  int counter = own;
  ASSERT_EQ(check_annotation_component_data(dim, dim2, own, &block, &counter), 0);
  ASSERT_GT(counter, own);
  ASSERT_GE(block.n_alloc, counter + 1);
  EXPECT_EQ(block.gco_data[own].entity, dim2);
  const int added = counter - own;
  ASSERT_GE(dim2->ngraphics, added);
  for (int k = 0; k < added; ++k) {
    const int slot = own + 1 + k;
    ASSERT_NE(block.gco_data[slot].header, nullptr);
    EXPECT_EQ(block.gco_data[slot].header->entity_type, GCO_PCURVE);
    EXPECT_EQ(block.gco_data[slot].header->usage, 'g');
    EXPECT_EQ(block.gco_data[slot].he_id, static_cast<int>(dim));
    const Gco_dim_graphics* g = dim2->graphics[dim2->ngraphics - added + k];
    EXPECT_EQ(g->type, -1);
    EXPECT_EQ(g->sub_type, 3);
    EXPECT_EQ(g->dim_graphics.dim_pcurve, slot);
    EXPECT_EQ(g->colour, 0x00ff00);
  }
  EXPECT_NE(progress_text().find("INFO : LineComp End point is not in plane of PMI\n"), std::string::npos);
  // The slots the block counts own what was added.
  block.num_ents = counter + 1;
  block.gco_data[own].entity = nullptr;
  (void)at;
  // A dim2 without a text is refused.
  DIMENSION2* bare = create_dimension2(0);
  EXPECT_EQ(check_annotation_component_data(dim, bare, own, &block, &counter), -1);
  free_dimension2(&bare);
}

TEST_F(Nx_dimension_readers, GraphicsAreOrderedByRoleWithTheirReferences) {
  dim2 = create_dimension2(0);
  for (int role : {1, 2, 0, 3, 0}) ASSERT_NE(append_dim2_graphic(dim2, role, 0, "test"), nullptr);
  for (int k = 0; k < dim2->ngraphics; ++k) dim2->graphics[k]->colour = k;
  int mpi[100] = {};
  double mpr[70] = {};
  mpr[5] = 1;
  // A symbol on the extension line (index 0) and one on the second
  // dimension line (index 4).
  ASSERT_GE(add_dim2_term_symbol(dim2, 1, 0, 0, 1, 0, 0, mpi, mpr), 0);
  ASSERT_GE(add_dim2_term_symbol(dim2, 1, 0, 4, 2, 0, 0, mpi, mpr), 0);
  order_dim2_graphics(dim2);
  const int colours[5] = {2, 4, 1, 0, 3};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(dim2->graphics[k]->colour, colours[k]) << k;
  EXPECT_EQ(dim2->term_symbols[0]->assoc_graphics, 3);
  EXPECT_EQ(dim2->term_symbols[1]->assoc_graphics, 1);
  // Arrow colours, fonts and densities.
  mpi[53] = 186, mpi[54] = 9, mpi[55] = 3;
  mpi[56] = 186, mpi[57] = 4, mpi[58] = 7;
  set_dim2_arrow_attrs(dim2, mpi);
  EXPECT_EQ(dim2->term_symbols[0]->line_font, 1);
  EXPECT_EQ(dim2->term_symbols[0]->line_density, 3);
  EXPECT_EQ(dim2->term_symbols[1]->line_font, 4);
  EXPECT_EQ(dim2->term_symbols[1]->line_density, 1);
  EXPECT_EQ(dim2->term_symbols[0]->colour, dr_ug_colour(186));
}

TEST_F(Nx_dimension_readers, CurvesBecomePcurvesInTheirSlot) {
  const int at = take_slot();
  const double a[3] = {0, 0, 0}, b[3] = {3, 4, 0};
  STRING* s = nullptr;
  ASSERT_EQ(make_gco_line(a, b, &s), 0);
  block.gco_data[at].entity = s;
  block.gco_data[at].he_id = 5;
  EXPECT_EQ(convert_to_pcurve(block.gco_data, at), -1);  // no header yet
  block.gco_data[at].header = create_entity_header(600, GCO_STRING, 0, 'm', 'y', 'y', 'g');
  EXPECT_EQ(convert_to_pcurve(block.gco_data, at), 1);
  EXPECT_EQ(block.gco_data[at].header->entity_type, GCO_PCURVE);
  EXPECT_EQ(convert_to_pcurve(block.gco_data, at), 0);  // a pcurve stays
  block.gco_data[at].he_id = -1;
  EXPECT_EQ(convert_to_pcurve(block.gco_data, at), -1);
}

std::string kept_dimensions() { return std::string(GCV_TEST_DATA_DIR) + "/nxopen/pmi/dimensions.prt"; }

TEST_F(Nx_dimension_readers, TheKeptDimensionsSampleIsWhatTheBuilderMakes) {
  const std::string folder = temp_path("pmi");
  std::filesystem::create_directory(folder);
  UF_PART_close_all();
  ASSERT_EQ(nx_make_pmi_dimensions_sample(folder), 0);
  std::ifstream in(folder + "/dimensions.prt", std::ios::binary);
  const std::string made((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept_dimensions(), std::ios::binary) << made;
  std::ifstream old(kept_dimensions(), std::ios::binary);
  const std::string was((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(made == was) << "the PMI dimensions sample differs from the builder's";
}

// The dimensions of the sample that the read visits (its entity table
// holds neither ordinate origins nor chain dimensions): their NX subtypes.
std::vector<int> sample_dimension_subtypes() {
  std::vector<int> subtypes;
  const tag_t part = UF_PART_ask_display_part();
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_dimension_type, &o) == 0 && o != NULL_TAG;) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
    if (subtype != UF_dim_ordinate_origin_subtype && subtype != UF_dim_chain_dimensions_subtype)
      subtypes.push_back(subtype);
  }
  return subtypes;
}

TEST_F(Nx_dimension_readers, TheNxToGcoProgramMakesADimension2PerDimensionInBothModes) {
  open_in_fresh_session(kept_dimensions());
  const std::vector<int> subtypes = sample_dimension_subtypes();
  ASSERT_GE(subtypes.size(), 18u);
  for (const char* mode : {"read_pmi", "read_gdt"}) {
    SCOPED_TRACE(mode);
    const std::string dir = temp_path(mode);
    std::filesystem::create_directory(dir);
    const Folder_run run = run_in_folder(RE100_GCV_PATH, dir, dir + "/screen.txt",
                                         {kept_dimensions(), "dims.gco", mode, "progress_file", "r.log"}, dir);
    const std::string log = read_whole_file(dir + "/r.log");
    ASSERT_EQ(run.status, 0) << run.screen << log;
    GCO_block_struct read{nullptr, 0, 0, 5};
    ASSERT_GT(load_gco_file((dir + "/dims.gco").c_str(), &read), 0);
    int dims = 0, rendered = 0;
    for (int k = 0; k < read.num_ents; ++k) {
      const HEntity_definition& slot = read.gco_data[k];
      if (!slot.header || !slot.entity || slot.header->entity_type != GCO_DIMENSION2) continue;
      ++dims;
      rendered += static_cast<const DIMENSION2*>(slot.entity)->sub_type == 99;
    }
    free_gco_block(&read);
    // One per dimension: the PMI dimension shown in two views is one
    // object, read once.
    EXPECT_EQ(dims, static_cast<int>(subtypes.size())) << log;
    // Rendered, every one is 99; semantic only the assorted parts one,
    // which has an arrow and so stays as it is.
    EXPECT_EQ(rendered, std::strcmp(mode, "read_pmi") == 0 ? dims : 0) << log;
  }
}

// A chain dimension (NX subtype 17) has no GCO type: rendered it keeps
// dim_type -1 and picture_number -101 with NX's strokes, semantic type and
// subtype -1, and neither reader calls it an error.
TEST_F(Nx_dimension_readers, AChainDimensionIsReadWithoutATypeBothWays) {
  open_in_fresh_session(kept_dimensions());
  tag_t chain = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("DIM_CHAIN", &chain), 0);
  ASSERT_NE(chain, NULL_TAG);
  int type = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(chain, &type, &subtype), 0);
  ASSERT_EQ(subtype, UF_dim_chain_dimensions_subtype);
  const DIMENSION2* s = semantic(chain);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dim_type, -1);
  EXPECT_EQ(s->sub_type, -1);
  EXPECT_GT(s->ngraphics, 0);
  int at = -1;
  ASSERT_EQ(rendered(chain, &at), 0);
  const auto* r = static_cast<const DIMENSION2*>(block.gco_data[at].entity);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->dim_type, -1);
  EXPECT_EQ(r->sub_type, 99);
  EXPECT_EQ(r->picture_number, -101);
  bool strokes = false;
  for (int g = 0; g < r->ngraphics; ++g) strokes = strokes || r->graphics[g]->type == 12;
  EXPECT_TRUE(strokes);
  EXPECT_EQ(progress_text().find("Cannot set type/subtype"), std::string::npos);
  EXPECT_EQ(run_status, 0);
}

// The layer's chain creators keep one link: two objects make a dimension
// of subtype 17 measuring them along X or Y; other counts are refused.
TEST_F(Nx_dimension_readers, ChainCreatorsKeepOneLinkAndRefuseOtherCounts) {
  const UF_DRF_object_t links[3] = {on(point(0, 0), 1), on(point(30, 12), 1), on(point(50, 20), 1)};
  const double at[3] = {10, 40, 0};
  using Creator = int (*)(const UF_DRF_object_t*, int, const double*, tag_t*);
  struct Case {
    const char* what;
    Creator make;
    const UF_DRF_object_t* set;
    int count;
    int status;
    double value;
  };
  const Case cases[] = {
      {"horizontal", UF_DRF_create_horizontal_chain_dimension, links, 2, 0, 30},
      {"vertical", UF_DRF_create_vertical_chain_dimension, links, 2, 0, 12},
      {"three objects", UF_DRF_create_horizontal_chain_dimension, links, 3, UF_ERR_NOT_SUPPORTED, 0},
      {"one object", UF_DRF_create_vertical_chain_dimension, links, 1, UF_ERR_BAD_VALUE, 0},
      {"no set", UF_DRF_create_horizontal_chain_dimension, nullptr, 2, UF_ERR_NULL_ARGUMENT, 0},
  };
  // The value is shown with the part's decimal places.
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t dim = 77;
    ASSERT_EQ(c.make(c.set, c.count, at, &dim), c.status);
    if (c.status != 0) {
      EXPECT_EQ(dim, NULL_TAG);
      continue;
    }
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(dim, &type, &subtype), 0);
    EXPECT_EQ(type, UF_dimension_type);
    EXPECT_EQ(subtype, UF_dim_chain_dimensions_subtype);
    int count = 0;
    UF_DRF_draft_aid_text_info_t* items = nullptr;
    ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(dim, &count, &items), 0);
    ASSERT_EQ(count, 1);
    ASSERT_GE(items[0].num_lines, 1);
    char value[32];
    std::snprintf(value, sizeof value, "%.*f", mpi[3], c.value);
    EXPECT_STREQ(items[0].text[0], value);
    UF_DRF_free_text(count, &items);
  }
}

TEST_F(Nx_dimension_readers, DiagnosticsListTheDimensionOnlyWhenAsked) {
  open_in_fresh_session(kept_dimensions());
  tag_t ordinate = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("DIM_ORD_HORIZONTAL", &ordinate), 0);
  ASSERT_NE(ordinate, NULL_TAG);
  for (const int diags : {0, 271197}) {
    SCOPED_TRACE(diags);
    run_settings.nx_reader.rddim_diags = diags;
    const std::size_t before = progress_text().size();
    const DIMENSION2* s = semantic(ordinate);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->dim_type, 8);
    EXPECT_EQ(s->sub_type, 0);
    const std::string logged = progress_text().substr(before);
    const bool listed = logged.find("associative_origin\n") != std::string::npos &&
                        logged.find("Sub_type 13 Origin X = ") != std::string::npos &&
                        logged.find(" Texts ") != std::string::npos && logged.find("TEXT details:-\n") != std::string::npos;
    EXPECT_EQ(listed, diags != 0) << logged;
  }
}


// A dimension of the kept sample shown in views that face it differently.
class Nx_dimension_in_views : public Nx_dimension_readers {
 protected:
  static tag_t named(const char* name) {
    tag_t tag = NULL_TAG;
    EXPECT_EQ(UF_OBJ_cycle_by_name(name, &tag), 0);
    EXPECT_NE(tag, NULL_TAG) << name;
    return tag;
  }
  // The sample's dimensions have no matrix object of their own: it is
  // given one of the identity, as a PMI has.
  static tag_t own_matrix(tag_t dim) {
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t m = NULL_TAG;
    EXPECT_EQ(UF_CSYS_create_matrix(identity, &m), 0);
    EXPECT_EQ(UF_CSYS_edit_matrix_of_object(dim, m), 0);
    return m;
  }
  static int matrices() {
    int n = 0;
    for (tag_t o = NULL_TAG;
         UF_OBJ_cycle_objs_in_part(UF_PART_ask_display_part(), UF_matrix_type, &o) == 0 && o != NULL_TAG;)
      ++n;
    return n;
  }
  // The extents a dimension read in its own plane keeps: NX's text box,
  // its corner taken into the plane of the dimension's matrix, corners
  // bottom-left, bottom-right, top-left, top-right.
  static std::vector<double> own_plane_box(tag_t dim) {
    double corner[3] = {}, length = 0, height = 0, m[9] = {};
    tag_t matrix = NULL_TAG;
    EXPECT_EQ(UF_DRF_ask_annotation_text_box(dim, corner, &length, &height), 0);
    EXPECT_EQ(UF_CSYS_ask_matrix_of_object(dim, &matrix), 0);
    EXPECT_EQ(UF_CSYS_ask_matrix_values(matrix, m), 0);
    const double x = m[0] * corner[0] + m[1] * corner[1] + m[2] * corner[2];
    const double y = m[3] * corner[0] + m[4] * corner[1] + m[5] * corner[2];
    return {x, y - height, x + length, y - height, x, y, x + length, y};
  }
  void expect_extents(int at, const std::vector<double>& expected) {
    double extents[8];
    ASSERT_EQ(get_pmi_plane_values(block.gco_data[at].attributes, extents), 1);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(extents[k], expected[static_cast<std::size_t>(k)], 1e-9) << k;
  }
  // Reads the dimension as a PMI display instance into a fresh slot.
  const DIMENSION2* read(tag_t dim, int* at) {
    *at = take_slot();
    block.gco_data[*at].header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
    int index = *at;
    EXPECT_EQ(read_dimension_stroke(dim, 1, &block, &index, 1), 0);
    return static_cast<const DIMENSION2*>(block.gco_data[*at].entity);
  }
  // The graphics of the annotation data (not the text strokes).
  static std::vector<const Gco_dim_graphics*> drawn(const DIMENSION2* d) {
    std::vector<const Gco_dim_graphics*> out;
    for (int g = 0; g < d->ngraphics; ++g)
      if (d->graphics[g]->type != 12) out.push_back(d->graphics[g]);
    return out;
  }
};

TEST_F(Nx_dimension_in_views, APmiDimensionIsReadInTheViewThatShowsItOtherwiseAndSetBack) {
  open_in_fresh_session(kept_dimensions());
  progress_switches.debug = 1;
  const tag_t dim = named("DIM_HORIZONTAL");
  // The dimension depends on the isometric view it was made in and is
  // given the plane of the WCS turned half about X, which faces away from
  // that view.
  const double away[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  tag_t own = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(away, &own), 0);
  ASSERT_EQ(UF_CSYS_edit_matrix_of_object(dim, own), 0);
  const int made = matrices();

  int plain_at = 0;
  const DIMENSION2* plain = read(dim, &plain_at);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(progress_text().find("annotation orient differs"), std::string::npos) << "not asked: not turned";

  run_settings.nx_reader.orient_pmi_in_view = 1;
  int at = 0;
  const DIMENSION2* turned = read(dim, &at);
  ASSERT_NE(turned, nullptr);
  const std::string log = progress_text();
  EXPECT_NE(log.find("INFO : annotation orient differs in view (1 of 1) tag "), std::string::npos);
  EXPECT_EQ(log.find("NOT YET FULLY SUPPORTED"), std::string::npos) << "one differing view";

  // From the annotation's plane into the view's, the annotation's turned
  // towards it (the identity): (x, y) goes to (x, -y), an arc runs the
  // other way round (it starts at the mirror image of its end).
  const auto was = drawn(plain), now = drawn(turned);
  ASSERT_EQ(was.size(), now.size());
  ASSERT_FALSE(was.empty());
  const double pi = 4 * std::atan(1.0);
  for (std::size_t g = 0; g < was.size(); ++g) {
    ASSERT_EQ(now[g]->sub_type, was[g]->sub_type) << g;
    if (was[g]->sub_type == 0) {
      const Gco_line2d &a = was[g]->dim_graphics.dim_line, &b = now[g]->dim_graphics.dim_line;
      EXPECT_NEAR(b.start.x, a.start.x, 1e-9) << g;
      EXPECT_NEAR(b.start.y, -a.start.y, 1e-9) << g;
      EXPECT_NEAR(b.end.x, a.end.x, 1e-9) << g;
      EXPECT_NEAR(b.end.y, -a.end.y, 1e-9) << g;
    } else if (was[g]->sub_type == 1) {
      const Gco_arc2d &a = was[g]->dim_graphics.dim_arc, &b = now[g]->dim_graphics.dim_arc;
      EXPECT_NEAR(b.origin.x, a.origin.x, 1e-9) << g;
      EXPECT_NEAR(b.origin.y, -a.origin.y, 1e-9) << g;
      EXPECT_NEAR(std::remainder(b.start_angle + a.end_angle, 2 * pi), 0, 1e-4) << g;
      EXPECT_NEAR(b.end_angle - b.start_angle, a.end_angle - a.start_angle, 1e-4) << g;
    }
  }
  // The placement text was made anew in the view's orientation.
  ASSERT_GE(turned->ntext, 1);
  double origin[3];
  ASSERT_EQ(UF_DRF_ask_origin(dim, origin), 0);
  EXPECT_NEAR(turned->text[0]->origin.x, origin[0], 1e-9);
  EXPECT_NEAR(turned->text[0]->origin.y, origin[1], 1e-9);
  // The text box taken into the view is kept on the slot, x before y.
  double extents[8];
  ASSERT_EQ(get_pmi_plane_values(block.gco_data[at].attributes, extents), 1);
  EXPECT_LE(extents[0], extents[2]);
  EXPECT_LE(extents[1], extents[5]);
  // Read in its own plane, it keeps NX's text box in that plane.
  expect_extents(plain_at, own_plane_box(dim));

  // Set back: its own matrix object and values, no matrix object left over.
  tag_t after = NULL_TAG;
  double values[9];
  ASSERT_EQ(UF_CSYS_ask_matrix_of_object(dim, &after), 0);
  EXPECT_EQ(after, own);
  ASSERT_EQ(UF_CSYS_ask_matrix_values(after, values), 0);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(values[k], away[k]) << k;
  EXPECT_EQ(matrices(), made);
}

// A turned dimension placed by offset below a note asks for the note's
// box (the note's own stroke, not turned: it is no display instance).
TEST_F(Nx_dimension_in_views, ATurnedDimensionAsksForTheAnnotationItIsAlignedTo) {
  open_in_fresh_session(kept_dimensions());
  progress_switches.debug = 1;
  const tag_t dim = named("DIM_HORIZONTAL");
  const double away[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  tag_t own = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(away, &own), 0);
  ASSERT_EQ(UF_CSYS_edit_matrix_of_object(dim, own), 0);
  std::string row = "SEE NOTE";
  char* rows[1] = {row.data()};
  const double at_note[3] = {20, -30, 0};
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, rows, at_note, 0, &note), 0);
  const UF_DRF_assoc_origin_t below_note = {8, NULL_TAG, note, 1};
  ASSERT_EQ(nx_set_associative_origin(dim, &below_note), 0);
  run_settings.nx_reader.orient_pmi_in_view = 1;
  int at = 0;
  ASSERT_NE(read(dim, &at), nullptr);
  const std::string log = progress_text();
  char line[160];
  std::snprintf(line, sizeof line, "INFO : PMI tag %d is positioned below  Assoc PMI tag %d, with dim_extents :-",
                static_cast<int>(dim), static_cast<int>(note));
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(run_settings.nx_reader.pmi_pcurves, -1);
}

// The sample's PMI dimension is a display instance shown in two views that
// both face it otherwise: NX's own answer turns it into the first, with the
// notice of the others, and it gets its matrix back; a plain dimension is
// no display instance and is not turned.
TEST_F(Nx_dimension_in_views, TheSamplesPmiDimensionIsTurnedIntoTheFirstOfItsTwoViews) {
  struct Case {
    const char* name;
    bool instance;
  };
  for (const Case c : {Case{"DIM_PMI", true}, Case{"DIM_VERTICAL", false}}) {
    SCOPED_TRACE(c.name);
    open_in_fresh_session(kept_dimensions());
    progress_switches.debug = 1;
    run_settings.nx_reader.orient_pmi_in_view = 1;
    const tag_t dim = named(c.name);
    logical is = !c.instance;
    ASSERT_EQ(UF_DRF_is_pmi_display_instance(dim, &is), 0);
    EXPECT_EQ(static_cast<bool>(is), c.instance);
    tag_t before = NULL_TAG;
    UF_CSYS_ask_matrix_of_object(dim, &before);
    const int made = matrices();
    const std::size_t from = progress_text().size();
    int at = take_slot();
    int index = at;
    ASSERT_EQ(RD_dimension_stroke_UG(dim, 2, &block, &index), 0);
    ASSERT_NE(block.gco_data[at].entity, nullptr);
    const std::string log = progress_text().substr(from);
    char line[96];
    std::snprintf(line, sizeof line, "INFO : Dim tag %d is %sa display instance\n", static_cast<int>(dim),
                  c.instance ? "" : "NOT ");
    EXPECT_NE(log.find(line), std::string::npos) << log;
    for (const char* seen : {"INFO : annotation orient differs in view (1 of 2) tag ",
                             "INFO : annotation orient differs in view (2 of 2) tag ",
                             "        but PMI is displayed in 2 views [NOT YET FULLY SUPPORTED]\n",
                             "  -- The PMI will be reoriented to that of the FIRST view only\n"})
      EXPECT_EQ(log.find(seen) != std::string::npos, c.instance) << seen << log;
    tag_t after = NULL_TAG;
    UF_CSYS_ask_matrix_of_object(dim, &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(matrices(), made);
  }
}

TEST_F(Nx_dimension_in_views, ADimensionFacingItsOnlyViewIsNotTurned) {
  open_in_fresh_session(kept_dimensions());
  const tag_t dim = named("DIM_HORIZONTAL");
  own_matrix(dim);
  run_settings.nx_reader.orient_pmi_in_view = 1;
  const int made = matrices();
  int at = 0;
  ASSERT_NE(read(dim, &at), nullptr);
  EXPECT_EQ(progress_text().find("annotation orient differs"), std::string::npos);
  expect_extents(at, own_plane_box(dim));
  EXPECT_EQ(matrices(), made);
}

// The text items of a dimension turned into its view are laid out in the
// view's text box (x min 0, y max 10) from where they lay in the
// annotation's plane: by lines from the top, left to right, the reference
// text's line placing the others at their heights from it.
TEST(Nx_dimension_layout, TurnedTextsAreLaidOutByLinesInTheViewsBox) {
  struct Text {
    int type;
    double x, y, length;
  };
  struct Placed {
    double x, y;
  };
  struct Case {
    const char* what;
    std::vector<Text> texts;
    double corner_x, box_z, first_z, base_y;
    std::vector<int> order;
    std::vector<Placed> placed;
    double z;
  };
  const double h = 3.5;
  const Case cases[] = {
      {"a prefix left of the value: one line, a text height between them",
       {{1, 20, 5, 10}, {5, 10, 5, 4}}, 8, 0, 0, 0, {1, 0}, {{9.5, 6.5}, {2, 6.5}}, 0},
      {"an appended row below the value: the reference places it at its height",
       {{1, 12, 8, 10}, {6, 10, 1, 20}}, 8, 0, 0, 0, {0, 1}, {{4, 6.5}, {2, -0.5}}, 0},
      {"the same with a base", {{1, 12, 8, 10}, {6, 10, 1, 20}}, 8, 0, 0, 1, {0, 1}, {{4, 5.5}, {2, -1.5}}, 0},
      {"one text: its line, z from the box and the first text", {{1, 15, 2, 10}}, 10, 2, 0.5, 0, {0}, {{5, 6.5}},
       2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UF_DRF_draft_aid_text_info_t> items(c.texts.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
      items[k] = UF_DRF_draft_aid_text_info_t{};
      items[k].text_type = c.texts[k].type;
      items[k].origin[0] = c.texts[k].x;
      items[k].origin[1] = c.texts[k].y;
      items[k].size = h;
      items[k].length = c.texts[k].length;
      items[k].height = h;
    }
    Dimension_view_turn turn;
    const double box[8] = {0, 0, 30, 0, 0, 10, 30, 10};
    std::copy_n(box, 8, turn.extents);
    turn.extents_known = 1;
    turn.box_z = c.box_z;
    const double corner[3] = {c.corner_x, 0, 0};
    std::vector<int> order(items.size(), -1);
    lay_out_reoriented_texts(items.data(), static_cast<int>(items.size()), corner, h, turn, c.first_z, c.base_y,
                             order.data());
    EXPECT_EQ(order, c.order);
    for (std::size_t k = 0; k < items.size(); ++k) {
      EXPECT_NEAR(items[k].origin[0], c.placed[k].x, 1e-9) << k;
      EXPECT_NEAR(items[k].origin[1], c.placed[k].y, 1e-9) << k;
      EXPECT_NEAR(items[k].origin[2], c.z, 1e-9) << k;
    }
  }
}

// The rendered reader styles its graphics by role from the dimension's
// preferences 41 to 52 (colour, font, width of first and second extension
// and dimension lines).
TEST_F(Nx_dimension_readers, ARenderedDimensionIsStyledByRole) {
  const tag_t dim = horizontal(0, 40);
  set_prefs(dim, {{41, 2}, {42, 3}, {43, 2}, {44, 4}, {45, 4}, {46, 3},
                  {47, 5}, {48, 5}, {49, 2}, {50, 6}, {51, 6}, {52, 3}});
  int at = 0;
  ASSERT_EQ(rendered(dim, &at), 0);
  const auto* r = static_cast<const DIMENSION2*>(block.gco_data[at].entity);
  ASSERT_NE(r, nullptr);
  int dims = 0, exts = 0;
  for (int g = 0; g < r->ngraphics; ++g) {
    const Gco_dim_graphics* item = r->graphics[g];
    int k = -1;
    if (item->type == 0) k = dims++ == 1 ? 50 : 47;
    else if (item->type == 1) k = exts++ == 1 ? 44 : 41;
    if (k < 0) continue;
    EXPECT_EQ(item->colour, dr_ug_colour(k == 41 ? 2 : k == 44 ? 4 : k == 47 ? 5 : 6)) << g;
    EXPECT_EQ(item->line_font, k == 41 ? 3 : k == 44 ? 4 : k == 47 ? 5 : 6) << g;
    EXPECT_EQ(item->line_density, k == 41 ? 2 : k == 44 ? 3 : k == 47 ? 2 : 3) << g;
    EXPECT_EQ(item->line_width, -1.0) << g;
  }
  EXPECT_GE(dims, 1);
  EXPECT_EQ(exts, 2);
}

}  // namespace
