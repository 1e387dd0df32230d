// Drawings: sheets, member views and their numbering, imports, borders,
// section views, display records, out-of-date state, deletion and renaming.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

using Nx_drawings = Nx_drafting_test;

// Follows drawings through their life: making, filling with member and section views, updating,
// renaming and deleting. Objects are looked up again by name through view(), because much of what
// is tested is which names exist: a drawing owns a sheet view ending in @0, and its member views
// take numbers that run across the whole part. Several tests therefore depend on the exact order
// of their imports. Refused calls are followed by checks that the part is unchanged.
std::string name_of(tag_t object) {
  char name[UF_OBJ_NAME_LEN + 1] = "";
  UF_OBJ_ask_name(object, name);
  return name;
}

// Asks for the list only to count it and frees the array the call allocated. The count starts at
// -1, so a failed call is not mistaken for a part without drawings.
int drawing_count() {
  int count = -1;
  tag_t* drawings = nullptr;
  UF_DRAW_ask_drawings(&count, &drawings);
  UF_free(drawings);
  return count;
}

TEST_F(Nx_drawings, ADrawingKeepsItsSheetAndItsInformation) {
  const tag_t d1 = drawing("D1");
  ASSERT_NE(d1, NULL_TAG);
  UF_DRAW_info_t info{};
  ASSERT_EQ(UF_DRAW_ask_drawing_info(d1, &info), 0);
  // size_state tells which member of size applies: 2 the custom size, 1 the English code, 0 the
  // metric code.
  EXPECT_EQ(info.size_state, 2);
  EXPECT_EQ(info.size.custom_size[0], 297);
  EXPECT_EQ(info.size.custom_size[1], 420);
  EXPECT_EQ(info.units, 1);
  EXPECT_EQ(info.projection_angle, 1);
  tag_t sheet = NULL_TAG, current = NULL_TAG;
  // Making a drawing also makes its sheet view, named after it with @0, and makes the drawing
  // current.
  ASSERT_EQ(UF_DRAW_ask_view_of_drawing(d1, &sheet), 0);
  EXPECT_EQ(sheet, view("D1@0"));
  EXPECT_EQ(name_of(sheet), "D1@0");
  ASSERT_EQ(UF_DRAW_ask_current_drawing(&current), 0);
  EXPECT_EQ(current, d1);
  int type, subtype;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(d1, &type, &subtype), 0);
  EXPECT_EQ(type, UF_drawing_type);
  // A standard English sheet.
  UF_DRAW_info_t english = sheet_info();
  // The state and the code are changed together; with size_state left at 2 the code would not be
  // what describes the sheet.
  english.size_state = 1;
  english.size.english_size_code = 2;
  english.units = 2;
  tag_t d2;
  ASSERT_EQ(UF_DRAW_create_drawing("D2", &english, &d2), 0);
  ASSERT_EQ(UF_DRAW_ask_drawing_info(d2, &info), 0);
  EXPECT_EQ(info.size_state, 1);
  EXPECT_EQ(info.size.english_size_code, 2);
  EXPECT_EQ(drawing_count(), 2);
}

TEST_F(Nx_drawings, ARefusedDrawingIsNotMade) {
  drawing("D1");
  struct Case {
    const char* what;
    const char* name;
    void (*change)(UF_DRAW_info_t&);
    int status;
  };
  // Each change breaks one field of a valid sheet. The long name has 29 characters, and the sheet
  // view's @0 would bring it to 31.
  const Case cases[] = {
      {"a name in use", "D1", [](UF_DRAW_info_t&) {}, UF_ERR_NAME},
      {"a name without room for @0", "ABCDEFGHIJKLMNOPQRSTUVWXYZ123", [](UF_DRAW_info_t&) {}, UF_ERR_NAME},
      {"size state 3", "D9", [](UF_DRAW_info_t& i) { i.size_state = 3; }, UF_ERR_BAD_VALUE},
      {"no custom height", "D9", [](UF_DRAW_info_t& i) { i.size.custom_size[0] = 0; }, UF_ERR_BAD_VALUE},
      {"metric code 6", "D9", [](UF_DRAW_info_t& i) { i.size_state = 0, i.size.metric_size_code = 6; }, UF_ERR_BAD_VALUE},
      {"English code 9", "D9", [](UF_DRAW_info_t& i) { i.size_state = 1, i.size.english_size_code = 9; }, UF_ERR_BAD_VALUE},
      {"units 3", "D9", [](UF_DRAW_info_t& i) { i.units = 3; }, UF_ERR_BAD_VALUE},
      {"projection 0", "D9", [](UF_DRAW_info_t& i) { i.projection_angle = 0; }, UF_ERR_BAD_VALUE},
      {"scale 0", "D9", [](UF_DRAW_info_t& i) { i.drawing_scale = 0; }, UF_ERR_BAD_VALUE},
  };
  for (const Case& c : cases) {
    UF_DRAW_info_t info = sheet_info();
    c.change(info);
    // Starts as a value other than NULL_TAG, so the check below proves that a refusal clears it.
    tag_t d = 7;
    EXPECT_EQ(UF_DRAW_create_drawing(c.name, &info, &d), c.status) << c.what;
    EXPECT_EQ(d, NULL_TAG) << c.what;
  }
  // Only the first D1 is left, and no sheet view of a refused D9 was left behind.
  EXPECT_EQ(drawing_count(), 1);
  EXPECT_EQ(view("D9@0"), NULL_TAG);
}

TEST_F(Nx_drawings, MemberViewsAreNumberedAcrossThePartAndLookLikeTheirModelView) {
  const tag_t d1 = drawing("D1"), d2 = drawing("D2");
  // The imports alternate between the drawings to show one shared count: D1 gets TOP@1 and TOP@3,
  // D2 gets FRONT@2.
  ASSERT_EQ(import(d1, "TOP"), 0);
  ASSERT_EQ(import(d2, "FRONT"), 0);
  ASSERT_EQ(import(d1, "TOP"), 0);
  EXPECT_NE(view("TOP@1"), NULL_TAG);
  EXPECT_NE(view("FRONT@2"), NULL_TAG);
  EXPECT_NE(view("TOP@3"), NULL_TAG);
  int count = 0;
  tag_t* views = nullptr;
  ASSERT_EQ(UF_DRAW_ask_views(d1, &count, &views), 0);
  // The sheet view D1@0 is not in the list, which keeps the order of import.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(views[0], view("TOP@1"));
  EXPECT_EQ(views[1], view("TOP@3"));
  UF_free(views);
  double model[9], member[9];
  ASSERT_EQ(uc6433("FRONT", model), 0);
  ASSERT_EQ(uc6433("FRONT@2", member), 0);
  // The member view has exactly the orientation of the modelling view it came from.
  EXPECT_TRUE(std::equal(model, model + 9, member));
  double scale = 0;
  ASSERT_EQ(uc6442("TOP@1", &scale), 0);
  EXPECT_EQ(scale, 1);
  // A member view is no modelling view; a drawing must be live.
  EXPECT_EQ(import(d1, "TOP@1"), UF_ERR_WRONG_CLASS);
  // Takes FRONT@2 away and leaves number 2 free, yet the next import is numbered 4 because TOP@3
  // is still there.
  ASSERT_EQ(UF_OBJ_delete_object(d2), 0);
  EXPECT_EQ(import(d2, "TOP"), UF_ERR_BAD_TAG);
  EXPECT_EQ(view("FRONT@2"), NULL_TAG);
  ASSERT_EQ(import(d1, "RIGHT"), 0);
  EXPECT_NE(view("RIGHT@4"), NULL_TAG) << "numbers are not used twice while higher ones live";
}

TEST_F(Nx_drawings, AnImportTakesTheModelViewsMaskAndClippingAndKeepsItsBorder) {
  const tag_t d1 = drawing("D1");
  int flags[UF_LAYER_MAX_LAYER];
  std::fill(flags, flags + UF_LAYER_MAX_LAYER, 1);
  flags[4] = 0;
  // The mask and the clipping are set on the modelling view before the import, which hands them to
  // the member view.
  ASSERT_EQ(uc6447("TOP", 2, flags), 0);
  const int status[2] = {2, 2};
  const double distance[2] = {50, -50};
  ASSERT_EQ(uc6437("TOP", status, distance), 0);
  ASSERT_EQ(import(d1, "TOP", 15, 25), 0);
  int mode = 0, shown_flags[UF_LAYER_MAX_LAYER];
  ASSERT_EQ(uc6446("TOP@1", &mode, shown_flags), 0);
  EXPECT_EQ(mode, 2);
  // Entry 4 is the one switched off above; entry 5 shows that its neighbour stayed on.
  EXPECT_EQ(shown_flags[4], 0);
  EXPECT_EQ(shown_flags[5], 1);
  int read_status[2];
  double read_distance[2];
  ASSERT_EQ(uc6436("TOP@1", read_status, read_distance), 0);
  EXPECT_EQ(read_distance[0], 50);
  EXPECT_EQ(read_distance[1], -50);
  // A rectangle is given as low x, low y, high x, high y. In the bad one x runs from 110 down to
  // 10.
  const double bad[4] = {110, 20, 10, 90}, rectangle[4] = {10, 20, 110, 90};
  EXPECT_EQ(UF_DRAW_define_view_manual_rect(view("TOP@1"), bad), UF_ERR_BAD_VALUE);
  // A border can be set on member views only: the sheet view and the modelling view are both
  // refused.
  EXPECT_EQ(UF_DRAW_define_view_manual_rect(view("D1@0"), rectangle), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_DRAW_define_view_manual_rect(view("TOP"), rectangle), UF_ERR_WRONG_CLASS);
  ASSERT_EQ(UF_DRAW_define_view_manual_rect(view("TOP@1"), rectangle), 0);
  // The next check reads the file's text, so the part has to be saved first.
  ASSERT_EQ(UF_PART_save(), 0);
  // The member view's data: scale 1, reference point, border.
  EXPECT_NE(read_whole_file(file("part")).find("r11 1 15 25 10 20 110 90 50 -50 "), std::string::npos);
}

TEST_F(Nx_drawings, ASectionViewLooksAlongItsArrowAndCountsAsAMember) {
  const tag_t d1 = drawing("D1"), d2 = drawing("D2");
  ASSERT_EQ(import(d1, "TOP"), 0);
  // D2 gets a view of its own, so a parent view from the wrong drawing can be tried below.
  ASSERT_EQ(import(d2, "FRONT"), 0);
  UF_DRF_object_t line;
  UF_DRF_init_object_structure(&line);
  line.object_assoc_type = 5;
  line.assoc_dwg_pos[0] = 40;
  const double along[3] = {1, 0, 0}, arrow[3] = {0, 1, 0}, ref[2] = {200, 100};
  tag_t section = NULL_TAG;
  // The arrow runs along the section line here, which leaves no direction to look in.
  EXPECT_EQ(UF_DRAW_create_simple_sxview(d1, 1, along, along, view("TOP@1"), &line, ref, &section), UF_ERR_BAD_VALUE);
  // The parent must be a member view of the same drawing: FRONT@2 belongs to D2, and TOP is a
  // modelling view.
  EXPECT_EQ(UF_DRAW_create_simple_sxview(d1, 1, along, arrow, view("FRONT@2"), &line, ref, &section),
            UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_DRAW_create_simple_sxview(d1, 1, along, arrow, view("TOP"), &line, ref, &section), UF_ERR_WRONG_CLASS);
  line.object_assoc_type = 1;
  EXPECT_EQ(UF_DRAW_create_simple_sxview(d1, 1, along, arrow, view("TOP@1"), &line, ref, &section), UF_ERR_BAD_VALUE);
  // Restores the accepted type; the refusal just before came from type 1 alone.
  line.object_assoc_type = 5;
  EXPECT_EQ(section, NULL_TAG);
  ASSERT_EQ(UF_DRAW_create_simple_sxview(d1, 2, along, arrow, view("TOP@1"), &line, ref, &section), 0);
  // The section takes the next number of the part, after TOP@1 and FRONT@2.
  EXPECT_EQ(name_of(section), "SX@3");
  double m[9], centre[3], scale;
  ASSERT_EQ(uc6433("SX@3", m), 0);
  // X is the line (1, 0, 0) and Z the reversed arrow (0, -1, 0); Y is Z cross X, which gives (0,
  // 0, 1), the middle row.
  const double expected[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // X along the line, Z against the arrow
  // The matrix is computed from directions, so a small tolerance is allowed.
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(m[k], expected[k], 1e-12) << k;
  EXPECT_EQ(uc6430("SX@3", centre, &scale), 0);
  UF_DRAW_sxview_display_t display{};
  ASSERT_EQ(UF_DRAW_ask_sxview_display(section, &display), 0);
  EXPECT_TRUE(display.show_background);
  display.show_background = false;
  ASSERT_EQ(UF_DRAW_set_sxview_display(section, &display), 0);
  ASSERT_EQ(UF_DRAW_ask_sxview_display(section, &display), 0);
  EXPECT_FALSE(display.show_background);
  // An imported member view has no section display, so its tag is refused.
  EXPECT_EQ(UF_DRAW_ask_sxview_display(view("TOP@1"), &display), UF_ERR_WRONG_CLASS);
  ASSERT_EQ(UF_DRAW_set_view_angle(section, 30), 0);
  ASSERT_EQ(import(d1, "RIGHT"), 0);
  // Shows that SX@3 counted: the import after it is numbered 4.
  EXPECT_NE(view("RIGHT@4"), NULL_TAG);
}

TEST_F(Nx_drawings, AViewDisplayRecordIsKeptWhenItsValuesHold) {
  const tag_t d1 = drawing("D1");
  ASSERT_EQ(import(d1, "TOP"), 0);
  const tag_t member = view("TOP@1");
  UF_DRAW_view_display_t display{};
  ASSERT_EQ(UF_DRAW_ask_view_display(member, &display), 0);
  EXPECT_EQ(display.hidden_line, 0);
  // A new member view answers -1 for this thickness, a value outside the ordinary widths.
  EXPECT_EQ(display.hidden_line_thickness, -1);
  EXPECT_EQ(UF_DRAW_ask_view_display(view("TOP"), &display), UF_ERR_WRONG_CLASS);
  struct Case {
    const char* what;
    void (*change)(UF_DRAW_view_display_t&);
  };
  // One field is broken per case, on a copy of the record just read, so the other fields cannot
  // cause the refusal.
  const Case bad[] = {
      {"hidden line 2", [](UF_DRAW_view_display_t& d) { d.hidden_line = 2; }},
      {"colour 217", [](UF_DRAW_view_display_t& d) { d.visible_line_color = 217; }},
      {"font 12", [](UF_DRAW_view_display_t& d) { d.smooth_edge_font = 12; }},
      {"width 3", [](UF_DRAW_view_display_t& d) { d.hidden_line_width = 3; }},
      {"thickness 4", [](UF_DRAW_view_display_t& d) { d.smooth_edge_thickness = 4; }},
      {"tolerance 0", [](UF_DRAW_view_display_t& d) { d.tolerance = 0; }},
  };
  for (const Case& c : bad) {
    UF_DRAW_view_display_t changed = display;
    c.change(changed);
    EXPECT_EQ(UF_DRAW_set_view_display(member, &changed), UF_ERR_BAD_VALUE) << c.what;
  }
  UF_DRAW_view_display_t wanted = display;
  wanted.hidden_line = 1;
  wanted.hidden_line_font = 0;
  wanted.visible_line_color = 7;
  // 9 is kept although 4 is refused above, so the accepted thicknesses are not one unbroken range.
  wanted.hidden_line_thickness = 9;
  ASSERT_EQ(UF_DRAW_set_view_display(member, &wanted), 0);
  UF_DRAW_view_display_t read{};
  ASSERT_EQ(UF_DRAW_ask_view_display(member, &read), 0);
  EXPECT_EQ(read.hidden_line, 1);
  EXPECT_EQ(read.hidden_line_font, 0);
  EXPECT_EQ(read.visible_line_color, 7);
  EXPECT_EQ(read.hidden_line_thickness, 9);
  // A field left alone in wanted must come back as it was first read.
  EXPECT_EQ(read.smooth, display.smooth);
}

TEST_F(Nx_drawings, ADrawingIsOutOfDateFromAViewChangeUntilItsViewsAreUpdated) {
  const tag_t d1 = drawing("D1");
  // out starts with the opposite of the expected answer, so a call that leaves it unwritten fails.
  logical out = true;
  ASSERT_EQ(UF_DRAW_is_object_out_of_date(d1, &out), 0);
  EXPECT_FALSE(out);
  // Importing a view is enough to put the drawing out of date, even before anything in the model
  // changes.
  ASSERT_EQ(import(d1, "TOP"), 0);
  ASSERT_EQ(UF_DRAW_is_object_out_of_date(d1, &out), 0);
  EXPECT_TRUE(out);
  // An unknown drawing name is an error here, and the update that follows is what clears the
  // state.
  EXPECT_EQ(UF_DRF_update_views("D7", 0, ""), UF_ERR_NO_DRAWING);
  ASSERT_EQ(UF_DRF_update_views("D1", 0, ""), 0);
  ASSERT_EQ(UF_DRAW_is_object_out_of_date(d1, &out), 0);
  EXPECT_FALSE(out);
  // Erasing a point in the member view changes what it shows, so the drawing is out of date again.
  ASSERT_EQ(uc6400("TOP@1", point(1, 2, 3)), 0);
  ASSERT_EQ(UF_DRAW_is_object_out_of_date(d1, &out), 0);
  EXPECT_TRUE(out);
  logical automatic = true;
  ASSERT_EQ(UF_DRAW_ask_auto_update(view("TOP@1"), &automatic), 0);
  // Automatic update is off for a new member view and is switched per view; a modelling view has
  // no such switch.
  EXPECT_FALSE(automatic);
  ASSERT_EQ(UF_DRAW_set_auto_update(view("TOP@1"), true), 0);
  ASSERT_EQ(UF_DRAW_ask_auto_update(view("TOP@1"), &automatic), 0);
  EXPECT_TRUE(automatic);
  EXPECT_EQ(UF_DRAW_set_auto_update(view("TOP"), true), UF_ERR_WRONG_CLASS);
}

TEST_F(Nx_drawings, CallsOnAMissingDrawingOrViewChangeNothing) {
  const tag_t d1 = drawing("D1");
  ASSERT_EQ(import(d1, "TOP"), 0);
  // Brings the drawing up to date first. Without this step the last check could not tell whether a
  // refused call had touched it.
  ASSERT_EQ(UF_DRF_update_views("D1", 0, ""), 0);
  EXPECT_EQ(uc6494("D7"), 1);
  EXPECT_EQ(uc6443("NOVIEW@1", 2), 1);
  // The temporary array lives until the end of the whole statement, so its data is valid during
  // the call.
  EXPECT_EQ(uc6484("D7", "TOP@1", std::array<double, 2>{1, 2}.data()), 1);
  // TOP exists, but as a modelling view, so it is not found among the views of D1.
  EXPECT_EQ(uc6484("D1", "TOP", std::array<double, 2>{1, 2}.data()), 1);
  EXPECT_EQ(uc6400("NOVIEW", point(0, 0, 0)), 1);
  // A name that cannot be a name gives 2, while a well-formed name that is not found gives 1.
  EXPECT_EQ(uc6400("BAD\tNAME", point(0, 0, 0)), 2);
  tag_t current = NULL_TAG;
  ASSERT_EQ(UF_DRAW_ask_current_drawing(&current), 0);
  // Opening the missing D7 must not have changed which drawing is current.
  EXPECT_EQ(current, d1);
  logical out = true;
  ASSERT_EQ(UF_DRAW_is_object_out_of_date(d1, &out), 0);
  EXPECT_FALSE(out) << "a refused call touched the drawing";
}

TEST_F(Nx_drawings, DeletingADrawingTakesItsViewsAndRenamingMovesItsSheet) {
  const tag_t d1 = drawing("D1"), d2 = drawing("D2");
  ASSERT_EQ(import(d1, "TOP"), 0);
  ASSERT_EQ(import(d2, "FRONT"), 0);
  const tag_t p = point(1, 1, 1);
  // Erases the point in TOP@1, which records an edit on the point that deletion has to take away.
  ASSERT_EQ(uc6400("TOP@1", p), 0);
  // D2 was made last and is current, so D1 is opened to test deleting the current drawing.
  ASSERT_EQ(UF_DRAW_open_drawing(d1), 0);
  ASSERT_EQ(UF_OBJ_delete_object(d1), 0);
  EXPECT_EQ(view("TOP@1"), NULL_TAG);
  EXPECT_EQ(view("D1@0"), NULL_TAG);
  tag_t current = 1;
  ASSERT_EQ(UF_DRAW_ask_current_drawing(&current), 0);
  // No other drawing takes over, although D2 is still there.
  EXPECT_EQ(current, NULL_TAG);
  int count = 0;
  UF_VIEW_vde_data_t* edits = nullptr;
  ASSERT_EQ(UF_VIEW_ask_vde_data(p, &count, &edits), 0);
  EXPECT_EQ(count, 0) << "the erasure went with its view";
  // Renaming moves the sheet view from D2@0 to SHT1@0; the member view FRONT@2 keeps its name.
  ASSERT_EQ(UF_DRAW_rename_drawing(d2, "SHT1"), 0);
  EXPECT_EQ(name_of(d2), "SHT1");
  EXPECT_NE(view("SHT1@0"), NULL_TAG);
  EXPECT_EQ(view("D2@0"), NULL_TAG);
  EXPECT_NE(view("FRONT@2"), NULL_TAG);
  const tag_t d3 = drawing("D3");
  EXPECT_EQ(UF_DRAW_rename_drawing(d3, "SHT1"), UF_ERR_NAME);
  EXPECT_EQ(name_of(d3), "D3");
  // A drawing's name cannot be set like that of other objects, since its sheet view's name has to
  // follow; UF_DRAW_rename_drawing does both.
  EXPECT_EQ(UF_OBJ_set_name(d3, "OTHER"), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(uc6450("FRONT@2", "FRONT_COPY", 0, 0), UF_ERR_WRONG_CLASS) << "a drawing's views keep their names";
  EXPECT_EQ(uc6450("SHT1@0", "SHEET", 1, 0), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(view("FRONT_COPY"), NULL_TAG);
  // D3 became current when it was made, so this call has to bring the renamed drawing back by its
  // new name.
  ASSERT_EQ(uc6494("SHT1"), 0);
  ASSERT_EQ(UF_DRAW_ask_current_drawing(&current), 0);
  EXPECT_EQ(current, d2);
}

TEST_F(Nx_drawings, DrawingStateOpensADrawingWhenNoneIsCurrent) {
  // The part has no drawing yet, so there is none to open.
  EXPECT_EQ(UF_DRAW_set_display_state(2), UF_ERR_NO_DRAWING);
  const tag_t d1 = drawing("D1");
  ASSERT_EQ(UF_OBJ_delete_object(d1), 0);
  const tag_t d2 = drawing("D2");
  // D3 is deleted while current, which leaves none current and D2 as the only drawing.
  ASSERT_EQ(UF_OBJ_delete_object(drawing("D3")), 0);
  // Succeeds without an explicit open: the call makes D2 current by itself.
  ASSERT_EQ(UF_DRAW_set_display_state(2), 0);
  tag_t current = NULL_TAG;
  ASSERT_EQ(UF_DRAW_ask_current_drawing(&current), 0);
  EXPECT_EQ(current, d2);
  // Returns to the model state, so the test does not end in drawing state.
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
}

TEST_F(Nx_drawings, AFaultInAnImportMakesNoMemberViewAndThePartListsItsDrawings) {
  const tag_t d1 = drawing("D1");
  // The fault hits the next import only; the one after it runs normally.
  nx_fault_set("UF_DRAW_import_view_nocheck", 1, UF_ERR_FILE);
  EXPECT_EQ(import(d1, "TOP"), UF_ERR_FILE);
  EXPECT_EQ(view("TOP@1"), NULL_TAG);
  ASSERT_EQ(import(d1, "TOP"), 0);
  // The name ends in @1, so the failed import used up no number.
  EXPECT_NE(view("TOP@1"), NULL_TAG);
  const tag_t d2 = drawing("D2");
  int count = 0;
  tag_t* listed = nullptr;
  ASSERT_EQ(UF_PART_ask_drawings(part, &count, &listed), 0);
  ASSERT_EQ(count, 2);
  // The drawings are listed in the order they were made, and the array is the caller's to free.
  EXPECT_EQ(listed[0], d1);
  EXPECT_EQ(listed[1], d2);
  UF_free(listed);
}

}  // namespace
