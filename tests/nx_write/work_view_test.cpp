// The work view and hidden components through the object interface:
// set_work_view, show_view_in_layout, hide_component and the printing of
// NX exceptions.
#include <algorithm>
#include <string>
#include <vector>

#include "nx/writer/services/work_view_ug.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/progress.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/nxopen/nx_assembly_sample.h"
#include "tests/support/nxopen/nx_drafting_sample.h"

namespace {

class Work_view_test : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    open_progress();
    progress_switches.debug = progress_switches.errors = 1;
    ASSERT_EQ(UF_initialize(), 0);
    ASSERT_EQ(nx_make_assembly_sample(temp_path("")), 0);
    UF_PART_load_status_t load{};
    ASSERT_EQ(UF_PART_open(temp_path("top.prt").c_str(), &top, &load), 0);
    UF_PART_free_load_status(&load);
  }
  static std::string work_view() {
    char layout[31] = {}, work[31] = {};
    uc6466(layout, work);
    return work;
  }
  static tag_t view(const char* name) {
    tag_t v = NULL_TAG;
    UF_VIEW_ask_tag_of_view_name(name, &v);
    return v;
  }
  static std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
  tag_t top = NULL_TAG;
};

TEST_F(Work_view_test, TheWorkViewChangesByNameOrStays) {
  struct Case {
    const char* what;
    const char* name;  // null: the work view's own tag
    int result;
    const char* work_after;
    std::size_t info_lines;  // "INFO : " lines on the debug channel
  };
  for (const Case& c : {Case{"the current work view", nullptr, 0, "TFR-ISO", 1},
                        Case{"another view", "TOP", 0, "TOP", 4},
                        Case{"a view the part does not hold", "NO_SUCH", -1, "TFR-ISO", 3}}) {
    ASSERT_EQ(uc6449("TFR-ISO"), 0) << c.what;
    open_progress();
    const tag_t tag = c.name ? view(c.name) : view("TFR-ISO");
    testing::internal::CaptureStderr();
    EXPECT_EQ(set_work_view(tag, c.name ? c.name : "TFR-ISO"), c.result) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(work_view(), c.work_after) << c.what;
    const std::string text = progress_text();
    EXPECT_EQ(count(text, "INFO : "), c.info_lines) << c.what << text;
    if (c.result == 0) {
      EXPECT_TRUE(err.empty()) << c.what;
    } else {
      EXPECT_EQ(err.rfind("\nError:\n\n", 0), 0u) << err;
      EXPECT_NE(text.find("Error - NX exception"), std::string::npos) << text;
    }
  }
  open_progress();
  ASSERT_EQ(set_work_view(view("FRONT"), "FRONT"), 0);
  EXPECT_NE(progress_text().find("INFO : New work view (Tag " + std::to_string(view("FRONT")) + ") is 'FRONT'"),
            std::string::npos)
      << progress_text();
}

// A view shown in the layout "ISO_LAYOUT": the layout is made for it the
// first time, and a layout made before shows the view in place of its work
// view, so that opening the layout again gives that view.  A view the part
// does not hold and names that are none are refused; the display leaves
// drawing state.
TEST_F(Work_view_test, AViewIsShownInTheIsoLayout) {
  auto layout = [] {
    char name[31] = {}, work[31] = {};
    uc6466(name, work);
    return std::string(name);
  };
  auto reopened = [] {
    // The first view the layout shows, as opening it from another gives.
    if (uc6468("L1", 1, 1.0) != 0 || uc6468("ISO_LAYOUT", 1, 1.0) != 0) return std::string("(no layout)");
    return work_view();
  };
  struct Case {
    const char* what;
    const char* name;
    int result;
    const char* layout_after;
    const char* work_after;
    const char* shown_after;  // what the layout shows when opened again
  };
  for (const Case& c : {Case{"a first view makes the layout", "TOP", 0, "ISO_LAYOUT", "TOP", "TOP"},
                        Case{"another view takes the work view's place", "FRONT", 0, "ISO_LAYOUT", "FRONT", "FRONT"},
                        Case{"the view shown already", "FRONT", 0, "ISO_LAYOUT", "FRONT", "FRONT"},
                        Case{"a view the part does not hold", "NO_SUCH", UF_ERR_NO_VIEW, "L1", "TFR-ISO", "FRONT"},
                        Case{"an empty name", "", -1, "L1", "TFR-ISO", "FRONT"},
                        Case{"no name", nullptr, -1, "L1", "TFR-ISO", "FRONT"}}) {
    ASSERT_EQ(uc6468("L1", 1, 1.0), 0) << c.what;
    ASSERT_EQ(uc6449("TFR-ISO"), 0) << c.what;
    open_progress();
    EXPECT_EQ(show_view_in_layout(c.name), c.result) << c.what;
    EXPECT_EQ(layout(), c.layout_after) << c.what;
    EXPECT_EQ(work_view(), c.work_after) << c.what;
    EXPECT_EQ(progress_text().find("ERROR : ") != std::string::npos, c.result > 0) << c.what << progress_text();
    EXPECT_EQ(reopened(), c.shown_after) << c.what;
  }

  // From drawing state the display goes back to modelling first.
  const UF_DRAW_info_t info = nx_custom_sheet_info();
  tag_t drawing = NULL_TAG;
  ASSERT_EQ(UF_DRAW_create_drawing("SHEET1", &info, &drawing), 0);
  ASSERT_EQ(UF_DRAW_set_display_state(2), 0);
  EXPECT_EQ(show_view_in_layout("RIGHT"), 0);
  int state = 0;
  ASSERT_EQ(UF_DRAW_ask_display_state(&state), 0);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(work_view(), "RIGHT");
  EXPECT_EQ(layout(), "ISO_LAYOUT");
}

// Each NX call that fails ends the call with its status, reported; the
// layout already made is tolerated.
TEST_F(Work_view_test, FailedCallsOfShowingAViewAreReported) {
  for (const char* routine : {"UF_DRAW_ask_display_state", "uc6460", "uc6468", "UF_VIEW_ask_tag_of_view_name"}) {
    open_progress();
    nx_fault_set(routine, 1, UF_ERR_BAD_VALUE);
    EXPECT_EQ(show_view_in_layout("TOP"), UF_ERR_BAD_VALUE) << routine;
    nx_faults_off();
    EXPECT_NE(progress_text().find(std::string("ERROR : ") + routine + " - "), std::string::npos)
        << routine << progress_text();
  }
  // The view's replacement in the layout throws: -1, printed.
  ASSERT_EQ(show_view_in_layout("TOP"), 0);
  ASSERT_EQ(uc6468("L1", 1, 1.0), 0);
  nx_fault_set("NXOpen::Layout::ReplaceView", 1, UF_ERR_BAD_VALUE);
  testing::internal::CaptureStderr();
  EXPECT_EQ(show_view_in_layout("BACK"), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error:"), std::string::npos);
  nx_faults_off();
  EXPECT_EQ(work_view(), "TOP");
}

TEST_F(Work_view_test, AComponentIsHiddenInTheWorkViewOnly) {
  const tag_t c1 = UF_ASSEM_cycle_inst_of_part(top, NULL_TAG);
  ASSERT_NE(c1, NULL_TAG);
  const tag_t component = UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, c1);
  const tag_t cube = UF_ASSEM_cycle_ents_in_part_occ(component, NULL_TAG);
  ASSERT_NE(cube, NULL_TAG);
  auto shows = [](const char* name, tag_t object) {
    std::vector<tag_t> objects;
    for (tag_t o = NULL_TAG; UF_VIEW_cycle_objects(view(name), UF_VIEW_VISIBLE_OBJECTS, &o) == 0 && o != NULL_TAG;)
      objects.push_back(o);
    return std::find(objects.begin(), objects.end(), object) != objects.end();
  };
  ASSERT_TRUE(shows("TFR-ISO", cube));
  EXPECT_EQ(hide_component(component), 0);
  EXPECT_FALSE(shows("TFR-ISO", cube));
  EXPECT_TRUE(shows("TOP", cube));
  // An object occurrence and a dead tag are refused: printed, -1, nothing
  // else hidden.
  const tag_t c2 = UF_ASSEM_cycle_inst_of_part(top, c1);
  const tag_t other = UF_ASSEM_cycle_ents_in_part_occ(UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, c2), NULL_TAG);
  for (tag_t wrong : {cube, static_cast<tag_t>(987654)}) {
    open_progress();
    testing::internal::CaptureStderr();
    EXPECT_EQ(hide_component(wrong), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error:"), std::string::npos);
    EXPECT_NE(progress_text().find("Error - NX exception"), std::string::npos);
  }
  EXPECT_TRUE(shows("TFR-ISO", other));
}

}  // namespace
