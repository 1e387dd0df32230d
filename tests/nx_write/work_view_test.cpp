// The work view and hidden components through the object interface:
// set_work_view, hide_component and the printing of NX exceptions.
#include <algorithm>
#include <string>
#include <vector>

#include "nx/writer/services/work_view_ug.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_drafting.h"
#include "platform/nxopen/uf_session.h"
#include "platform/nxopen/uf_views.h"
#include "runtime/core/progress.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/nxopen/nx_assembly_sample.h"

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
