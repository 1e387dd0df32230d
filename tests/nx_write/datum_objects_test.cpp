// The shared machinery of writer-made datum objects: member views paired
// with their VIEWs, the sheet view, the view holding a drawing position,
// the drawing-to-model mapping, the drawing restore step, bare drawing
// positions and the two datum checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "model_ops/dimension_queries.h"
#include "nx/writer/drafting/datums/datum_objects_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/progress.h"
#include "tests/nx_write/datum_drawing_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"

namespace {

class Datum_objects : public Datum_drawing_test {
 protected:
  void SetUp() override {
    Datum_drawing_test::SetUp();
    progress_switches.debug = progress_switches.info = progress_switches.errors = 1;
    progress_switches.write_ents = 1;
    progress_switches.screen_print = 0;
    open_progress();
  }
  std::vector<int> view_ids() {
    int* ids = nullptr;
    int n = 0;
    get_drawing_view_ids(b.slots(), b.count(), drawing, &ids, &n);
    std::vector<int> out(ids, ids + n);
    gco_free(ids);
    return out;
  }
  std::vector<tag_t> member_views() {
    int n = 0;
    tag_t* views = nullptr;
    std::vector<tag_t> out;
    if (UF_DRAW_ask_views(b[drawing].tg_id, &n, &views) == 0) out.assign(views, views + n);
    UF_free(views);
    return out;
  }
};

TEST_F(Datum_objects, MemberViewsArePairedWithTheirViewsByName) {
  const int front = add_view({.name = "front", .number = 1});
  const int top = add_view({.name = "top", .number = 2});
  const int side = add_view({.name = "Side view #1", .number = 3});
  ASSERT_TRUE(make_nx());
  // Two more member views imported from modelling views of their own.
  ASSERT_EQ(uc6450("TOP", "FRONT_2", 1, 0), 0);
  for (const char* model : {"FRONT_2", "TOP"}) {
    tag_t view = NULL_TAG;
    ASSERT_EQ(UF_VIEW_ask_tag_of_view_name(model, &view), 0);
    UF_DRAW_view_info_t info;
    UF_DRAW_initialize_view_info(&info);
    const double ref[2] = {300, 200};
    ASSERT_EQ(UF_DRAW_import_view_nocheck(b[drawing].tg_id, view, ref, &info), 0) << model;
  }
  struct Case {
    const char* nx_name;
    int expected;  // gco id, -1 none
  } const cases[] = {
      {"FRONT_D@1", front},         // cut at its last underscore
      {"TOP_D@2", top},
      {"SIDE VIEW _1_D@3", side},   // the VIEW's blank kept, its '#' an underscore
      {"FRONT_2@4", front},         // "FRONT" after the cut
      {"TOP@5", -1},                // no underscore: the whole name, which no VIEW has
  };
  const std::vector<tag_t> nx_views = member_views();
  const std::vector<int> ids = view_ids();
  ASSERT_EQ(nx_views.size(), std::size(cases));
  ASSERT_EQ(ids.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(name_of(nx_views[i]), cases[i].nx_name);
    EXPECT_EQ(ids[i], cases[i].expected) << cases[i].nx_name;
  }
}

TEST_F(Datum_objects, WithoutAnyViewEntityEveryMemberViewNamesNoView) {
  add_view({.name = "front", .number = 1});
  ASSERT_TRUE(make_nx());
  // The VIEW slot dropped from the block: the member view stays in NX.
  for (int id = 0; id < b.count(); ++id)
    if (b[id].header && b[id].header->entity_type == GCO_VIEW) b[id].header->entity_type = GCO_UNKNOWN;
  EXPECT_EQ(view_ids(), std::vector<int>{-1});
  for (int id = 0; id < b.count(); ++id)
    if (b[id].header && b[id].header->entity_type == GCO_UNKNOWN && b[id].entity) b[id].header->entity_type = GCO_VIEW;
}

TEST_F(Datum_objects, AFailedViewQueryGivesNoViews) {
  add_view({});
  ASSERT_TRUE(make_nx());
  // The count of views asks for them too: both calls refused.
  nx_fault_set("UF_DRAW_ask_views", 1, UF_ERR_BAD_TAG);
  nx_fault_set("UF_DRAW_ask_views", 2, UF_ERR_BAD_TAG);
  int* ids = nullptr;
  int n = 5;
  EXPECT_EQ(get_drawing_view_ids(b.slots(), b.count(), drawing, &ids, &n), UF_ERR_BAD_TAG);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ids, nullptr);
  EXPECT_NE(progress_text().find("<ERROR> - Unable to get views for drawing tg_id = "), std::string::npos);
}

TEST_F(Datum_objects, TheSheetViewIsTheUpperCaseNameWithAt0) {
  add_view({});
  ASSERT_TRUE(make_nx());
  tag_t sheet = NULL_TAG;
  ASSERT_EQ(ask_drawing_sheet_view("sheet1", &sheet), 0);
  EXPECT_EQ(name_of(sheet), "SHEET1@0");
  tag_t none = 7;
  EXPECT_NE(ask_drawing_sheet_view("nosuch", &none), 0);
  EXPECT_EQ(none, NULL_TAG);
  const std::string log = progress_text();
  EXPECT_NE(log.find("Error in getting view tag for drawing view NOSUCH@0\n"), std::string::npos);
  EXPECT_NE(log.find("Error code "), std::string::npos);
}

TEST_F(Datum_objects, AViewHoldsAPointStrictlyInsideItsExtents) {
  const int v = add_view({.extents = {{10, 20}, {110, 80}}});
  struct Case {
    double x, y;
    int held;
  } const cases[] = {{50, 50, 1}, {10, 50, 0}, {110, 50, 0}, {50, 20, 0}, {50, 80, 0}, {5, 50, 0}, {10.001, 79.999, 1}};
  for (const Case& c : cases) EXPECT_EQ(view_holds_point(b.slots(), v, c.x, c.y), c.held) << c.x << ", " << c.y;
  EXPECT_EQ(view_holds_point(b.slots(), -1, 50, 50), 0);
  EXPECT_EQ(view_holds_point(b.slots(), drawing, 50, 50), 0);
}

TEST_F(Datum_objects, TheSmallestDiagonalWinsTiesTheFirst) {
  const int big = add_view({.name = "big", .number = 1, .extents = {{0, 0}, {200, 200}}});
  const int small = add_view({.name = "small", .number = 2, .extents = {{0, 0}, {30, 40}}});   // diagonal 50
  const int small2 = add_view({.name = "small2", .number = 3, .extents = {{5, 5}, {45, 35}}}); // diagonal 50
  struct Case {
    std::vector<int> candidates;
    int expected;
  } const cases[] = {
      {{big, small}, small}, {{small, big}, small}, {{small2, small}, small2}, {{small, small2}, small}, {{big}, big}, {{}, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(select_smallest_view(b.slots(), c.candidates.data(), static_cast<int>(c.candidates.size())), c.expected);
}

TEST_F(Datum_objects, DrawingPositionsMapIntoModelSpaceThroughTheView) {
  struct Case {
    const char* what;
    Datum_view_spec view;
    std::array<double, 3> drawing, model;
  } const cases[] = {
      {"identity at scale 1", {.origin = {100, 75}}, {110, 95, 0}, {10, 20, 0}},
      {"scale.x 2, scale.y 1: both divided by 2", {.scale = {2, 1}, .origin = {100, 75}}, {110, 95, 4}, {5, 10, 2}},
      // Rows of model_to_draw: drawing x is model y, drawing y is model -x.
      {"turned", {.origin = {0, 0}, .matrix = {0, 1, 0, -1, 0, 0, 0, 0, 1}}, {3, 4, 0}, {-4, 3, 0}},
  };
  ASSERT_EQ(UF_initialize(), 0);
  for (const Case& c : cases) {
    const int v = add_view(c.view);
    double p[3] = {c.drawing[0], c.drawing[1], c.drawing[2]};
    ASSERT_EQ(draw_point_to_model(b.slots(), v, p), 0) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.model[i], 1e-12) << c.what << " " << i;
    // And back through the view by its number (z is only turned).
    auto* view = static_cast<VIEW*>(b[v].entity);
    double q[3] = {p[0], p[1], p[2]};
    ASSERT_EQ(model_point_to_view(b.slots(), b.count(), view->number, q), 0);
    EXPECT_NEAR(q[0], c.drawing[0], 1e-9) << c.what;
    EXPECT_NEAR(q[1], c.drawing[1], 1e-9) << c.what;
    view->number += 100;  // the next case's view is found by its own number
  }
  double p[3] = {1, 2, 3};
  EXPECT_EQ(draw_point_to_model(b.slots(), drawing, p), -1);
  EXPECT_EQ(p[0], 1);
}

TEST_F(Datum_objects, ABareDrawingPositionIsMissingForItsSmallCodes) {
  struct Case {
    const char* what;
    int he_id, dim_point, picture;
    bool unset;
  } const cases[] = {
      {"x 3, y 5", -1, float_bits_of(3.0f), float_bits_of(5.0f), false},
      {"x 0.0 counts as missing", -1, float_bits_of(0.0f), float_bits_of(5.0f), true},
      {"y 0.0 counts as missing", -1, float_bits_of(3.0f), float_bits_of(0.0f), true},
      {"x bits 1", -1, 1, float_bits_of(5.0f), true},
      {"x bits 2", -1, 2, float_bits_of(5.0f), true},
      {"y bits -1", -1, float_bits_of(3.0f), -1, true},
      {"an entity datum", 7, 0, 0, false},
  };
  for (const Case& c : cases) {
    Gco_dim_datum d{c.he_id, c.picture, 2, c.dim_point};
    EXPECT_EQ(datum_dwg_pos_unset(&d), c.unset) << c.what;
  }
  Gco_dim_datum d{-1, float_bits_of(5.0f), 2, float_bits_of(-2.5f)};
  double x = 0, y = 0;
  datum_dwg_pos(&d, &x, &y);
  EXPECT_EQ(x, -2.5);
  EXPECT_EQ(y, 5.0);
}

TEST_F(Datum_objects, ExtensionLinesAndArrowsAreCounted) {
  DIMENSION2* d = create_dimension2(0);
  add_dim2_line(d, 1, {0, 0}, {0, 10});
  add_dim2_line(d, 1, {20, 0}, {20, 10});
  add_dim2_line(d, 0, {0, 8}, {20, 8});                 // a dimension line
  add_dim2_arc(d, 1, {0, 0}, 5, 0, 1);                  // an extension arc is no extension line
  add_dim2_arrow(d, 2, {0, 8}, 180, 1);
  add_dim2_arrow(d, 2, {20, 8}, 0, 1);
  d->term_symbols[1]->type = 3;                          // not an arrow
  int ext = -1, arrows = -1;
  count_ext_lines_and_arrows(d, &ext, &arrows);
  EXPECT_EQ(ext, 2);
  EXPECT_EQ(arrows, 1);
  free_dimension2(&d);
}

TEST_F(Datum_objects, DatumViewCodes) {
  const int model_pt = nxw::add_point(b, {0, 0, 0});
  const int dwg_pt = add_on_drawing(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 0.0));
  struct Case {
    const char* what;
    std::vector<int> ids;  // empty: no datum entities known
    std::vector<tag_t> views;
    bool allow_all;
    int code;
    tag_t first_view_after;
  } const cases[] = {
      {"different views", {}, {11, 12}, false, -99, 11},
      {"different views, allowed (empty value)", {}, {11, 12}, true, 0, 11},
      {"one view", {}, {11, 11}, false, 0, 11},
      {"one object", {}, {11}, false, 0, 11},
      {"drawing object in the model object's view", {dwg_pt, model_pt}, {12, 12}, false, 2, 12},
      {"drawing object moved to the model object's view", {dwg_pt, model_pt}, {11, 12}, false, 1, 12},
      {"two drawing objects", {dwg_pt, dwg_pt}, {11, 12}, false, -99, 11},
  };
  for (const Case& c : cases) {
    Scoped_env env;
    if (c.allow_all) env.set("VX_ALLOW_ALL_DATUM_VIEWS", "");
    else env.unset("VX_ALLOW_ALL_DATUM_VIEWS");
    UF_DRF_object_t objects[3];
    for (std::size_t i = 0; i < 3; ++i) {
      UF_DRF_init_object_structure(&objects[i]);
      if (i < c.views.size()) objects[i].object_view_tag = c.views[i];
    }
    const int n = static_cast<int>(c.views.size());
    EXPECT_EQ(check_datum_views(b.slots(), c.ids.empty() ? nullptr : c.ids.data(), n, objects), c.code) << c.what;
    EXPECT_EQ(objects[0].object_view_tag, c.first_view_after) << c.what;
  }
}

TEST_F(Datum_objects, TheDrawingIsMadeCurrentAgain) {
  add_view({});
  ASSERT_TRUE(make_nx());
  struct Case {
    const char* what;
    const char* refused;  // the routine refused on its first call, or null
    bool by_name;         // the DRAWING slot without its NX tag
    bool legacy;          // the legacy routine used
  } const cases[] = {
      {"by its tag", nullptr, false, false},
      {"by its name", nullptr, true, false},
      {"opening refused", "UF_DRAW_open_drawing", false, true},
      {"by name, opening refused", "UF_DRAW_open_drawing", true, true},
      {"no drawing list", "UF_DRAW_ask_drawings", true, true},
  };
  const int tag = b[drawing].tg_id;
  for (const Case& c : cases) {
    // A second drawing is current before the restore.
    tag_t other = NULL_TAG;
    UF_DRAW_info_t info{};
    info.size_state = 0;
    info.drawing_scale = 1;
    info.units = 1;
    info.projection_angle = 1;
    const std::string name = std::string("OTHER") + std::to_string(&c - cases);
    ASSERT_EQ(UF_DRAW_create_drawing(name.c_str(), &info, &other), 0);
    b[drawing].tg_id = c.by_name ? -1 : tag;
    if (c.refused) nx_fault_set(c.refused, 1, UF_ERR_BAD_VALUE);
    const std::size_t before = progress_text().size();
    EXPECT_EQ(restore_datum_drawing(b.slots(), drawing, "create_datum_points"), 0) << c.what;
    nx_faults_off();
    tag_t current = NULL_TAG;
    UF_DRAW_ask_current_drawing(&current);
    EXPECT_EQ(current, static_cast<tag_t>(tag)) << c.what;
    const bool message = progress_text().find("<ERROR> - Using old routine uc6494 in 'create_datum_points'\n", before) !=
                         std::string::npos;
    EXPECT_EQ(message, c.legacy) << c.what;
  }
  b[drawing].tg_id = tag;
}

TEST_F(Datum_objects, ADrawingIsFoundByItsExactName) {
  add_view({});
  ASSERT_TRUE(make_nx());
  tag_t found = NULL_TAG;
  EXPECT_EQ(find_drawing_by_name("SHEET1", &found), 0);
  EXPECT_EQ(found, static_cast<tag_t>(b[drawing].tg_id));
  EXPECT_EQ(find_drawing_by_name("sheet1", &found), 1);
  EXPECT_EQ(found, NULL_TAG);
}

TEST_F(Datum_objects, DrawingCurvesBecomeBlankedModelPointsInTheirView) {
  const int v = add_view({.extents = {{10, 10}, {190, 140}}, .scale = {2, 2}, .origin = {100, 75}});
  STRING* s = create_string(STRING_ITEM_LINE, 120.0, 95.0, 0.0, 150.0, 95.0, 0.0, STRING_ITEM_END);
  const int curve = add_on_drawing(GCO_STRING, s);
  STRING* out = create_string(STRING_ITEM_LINE, 300.0, 250.0, 0.0, 310.0, 250.0, 0.0, STRING_ITEM_END);
  const int outside = add_on_drawing(GCO_STRING, out);
  ASSERT_TRUE(make_nx());
  UF_DRF_object_t objects[2];
  for (auto& o : objects) UF_DRF_init_object_structure(&o);
  objects[1].object_tag = 99;
  const int ids[2] = {curve, -1};
  EXPECT_EQ(check_datum_objects(b.slots(), b.count(), drawing, ids, objects, 2), 0);
  const tag_t p = objects[0].object_tag;
  ASSERT_NE(p, NULL_TAG);
  EXPECT_EQ(objects[0].object_assoc_type, 1);
  EXPECT_EQ(objects[0].object_assoc_modifier, 1);
  EXPECT_EQ(objects[0].object_view_tag, static_cast<tag_t>(b[v].tg_id));
  EXPECT_EQ(objects[1].object_tag, 99u);  // no curve given: left alone
  EXPECT_EQ(name_of(p), "ENT" + std::to_string(p));
  EXPECT_TRUE(blanked_datum(p));
  // The point maps back to the curve's start on the drawing.
  std::array<double, 3> m = point_of(p);
  double q[3] = {m[0], m[1], m[2]};
  ASSERT_EQ(model_point_to_view(b.slots(), b.count(), 1, q), 0);
  EXPECT_NEAR(q[0], 120.0, 1e-9);
  EXPECT_NEAR(q[1], 95.0, 1e-9);
  // The display is back in drawing state on the GCO drawing.
  int state = 0;
  UF_DRAW_ask_display_state(&state);
  EXPECT_EQ(state, 2);

  const int none[1] = {outside};
  EXPECT_EQ(check_datum_objects(b.slots(), b.count(), drawing, none, objects, 1), -1);
  EXPECT_NE(progress_text().find("<DIM_INFO> - Unable to find view for draw realm datum line ends\n"), std::string::npos);
}

TEST_F(Datum_objects, QzdAlignsTheFirstObjectsView) {
  const int v = add_view({});
  ASSERT_TRUE(make_nx());
  nx_write.qzd = true;
  UF_DRF_object_t objects[2];
  for (auto& o : objects) UF_DRF_init_object_structure(&o);
  objects[0].object_view_tag = 5;
  objects[1].object_view_tag = b[v].tg_id;
  EXPECT_EQ(check_datum_objects(b.slots(), b.count(), drawing, nullptr, objects, 2), 0);
  EXPECT_EQ(objects[0].object_view_tag, static_cast<tag_t>(b[v].tg_id));
  nx_write.qzd = false;
  objects[0].object_view_tag = 5;
  check_datum_objects(b.slots(), b.count(), drawing, nullptr, objects, 2);
  EXPECT_EQ(objects[0].object_view_tag, 5u);
}

TEST_F(Datum_objects, ADatumObjectIsPrintedFieldByField) {
  UF_DRF_object_t o;
  UF_DRF_init_object_structure(&o);
  o.object_tag = 41;
  o.object_view_tag = 42;
  o.object_assoc_type = 5;
  o.assoc_dwg_pos[0] = 1.5;
  o.assoc_dwg_pos[1] = -2;
  print_datum_object(o);
  const std::string log = progress_text();
  for (const char* line : {"<DATUM INFO> - object.object_tag = 41\n", "<DATUM INFO> - object.object_view_tag = 42\n",
                           "<DATUM INFO> - object.object_assoc_type = 5\n",
                           "<DATUM INFO> - object.assoc_dwg_pos[0] = 1.500000\n",
                           "<DATUM INFO> - object.assoc_dwg_pos[1] = -2.000000\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  o.object_assoc_type = 1;
  const std::size_t before = log.size();
  print_datum_object(o);
  EXPECT_EQ(progress_text().find("assoc_dwg_pos", before), std::string::npos);
}

}  // namespace
