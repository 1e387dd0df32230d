// The shared probes of the dimension creators: counts of appended texts and
// graphics-drawn frames, single preferences of the part and of a created
// note read, toggled and regenerated (failing calls through the layer's
// fault table), and the listing of every drafting preference by name.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "nx/writer/drafting/look/dimension_probes_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

DIMENSION2* dimension_with_texts(const std::vector<int>& types) {
  DIMENSION2* d = create_dimension2(0);
  for (int t : types) add_dim2_text(d, dim2_text_of(t, {dim2_stxt_of("1", 1)}, {0, 0, 0}));
  return d;
}

TEST(Dimension_probes, AppendedTextsAndGraphicFramesAreCounted) {
  // Value, tolerances, insert and fake texts are not appended texts.
  DIMENSION2* plain = dimension_with_texts({1, 2, 3, 8, 11, 0});
  EXPECT_EQ(count_appended_texts(plain), 0);
  free_dimension2(&plain);
  DIMENSION2* d = dimension_with_texts({1, 4, 5, 6, 7, 8, 9, 10, 11});
  EXPECT_EQ(count_appended_texts(d), 6);
  EXPECT_EQ(count_graphic_frames(d), 0);
  d->text[0]->frame = dim2_frame_of(-1, 10);
  d->text[1]->frame = dim2_frame_of(0, 10);
  d->text[2]->stxt[0]->frame = dim2_frame_of(-1, 5);
  d->text[3]->stxt[0]->frame = dim2_frame_of(3, 5);
  EXPECT_EQ(count_graphic_frames(d), 2);
  free_dimension2(&d);
  EXPECT_EQ(count_appended_texts(nullptr), 0);
}

class Preference_probes : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    env.unset("VXL_DEBUG");
    progress_switches.warnings = progress_switches.errors = progress_switches.info = 1;
    progress_switches.screen_print = 0;
    open_progress();
    ASSERT_EQ(UF_initialize(), 0);
    ASSERT_EQ(UF_PART_new(temp_path("probes.prt").c_str(), UF_PART_METRIC, &part), 0);
    char line[] = "NOTE";
    char* lines[] = {line};
    const double origin[3] = {10, 10, 0};
    ASSERT_EQ(UF_DRF_create_note(1, lines, origin, 0, &note), 0);
  }
  void TearDown() override {
    nx_faults_off();
    Nx_write_test::TearDown();
  }
  int object_pref(int entry) {
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    EXPECT_EQ(UF_DRF_ask_object_preferences(note, mpi, mpr, r, d), 0);
    return mpi[entry];
  }
  void set_object_pref(int entry, int value) {
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    ASSERT_EQ(UF_DRF_ask_object_preferences(note, mpi, mpr, r, d), 0);
    mpi[entry] = value;
    ASSERT_EQ(UF_DRF_set_object_preferences(note, mpi, mpr, r, d), 0);
  }

  Scoped_env env;
  tag_t part = NULL_TAG, note = NULL_TAG;
};

TEST_F(Preference_probes, ExtensionLinesAreToggledThroughNoneAndBack) {
  set_object_pref(2, 1);
  EXPECT_EQ(toggle_extension_line_display(note), 0);
  EXPECT_EQ(object_pref(2), 1);
  // The second set failing shows the first one set "No Extension Lines".
  nx_fault_set("UF_DRF_set_object_preferences", 2, UF_ERR_BAD_VALUE);
  EXPECT_EQ(toggle_extension_line_display(note), -1);
  EXPECT_EQ(object_pref(2), 4);
  nx_faults_off();
  // At 4 (or above) nothing is set.
  nx_fault_set("UF_DRF_set_object_preferences", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(toggle_extension_line_display(note), 0);
  EXPECT_EQ(object_pref(2), 4);
  // The part's preferences are only read.
  EXPECT_EQ(toggle_extension_line_display(NULL_TAG), 0);
  nx_faults_off();
  nx_fault_set("UF_DRF_ask_object_preferences", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(toggle_extension_line_display(note), -1);
}

TEST_F(Preference_probes, RadiusToCentreAndTextAngle) {
  set_object_pref(38, 2);
  EXPECT_EQ(apply_radius_to_centre_pref(note, 1), 1);
  EXPECT_EQ(object_pref(38), 1);
  EXPECT_EQ(apply_radius_to_centre_pref(note, 7), 1) << "only 1 and 2 are set";
  EXPECT_EQ(apply_radius_to_centre_pref(note, 0), 1);
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  EXPECT_EQ(apply_radius_to_centre_pref(NULL_TAG, 1), mpi[38]) << "the part's is only read";
  nx_fault_set("UF_DRF_set_object_preferences", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(apply_radius_to_centre_pref(note, 2), -1);
  nx_faults_off();
  mpr[3] = 30;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
  double angle = 0;
  EXPECT_EQ(ask_text_angle_pref(NULL_TAG, &angle), 0);
  EXPECT_DOUBLE_EQ(angle, 30);
  env.assign("VXL_DEBUG", "1");
  progress_switches.debug = 1;
  EXPECT_EQ(ask_text_angle_pref(note, &angle), 0);
  EXPECT_NE(progress_text().find("<DIM_INFO> - Text angle setting of created dim = "), std::string::npos);
  EXPECT_EQ(ask_text_angle_pref(NULL_TAG + 99999, &angle), -1);
}

TEST_F(Preference_probes, RegeneratingSetsWhatWasReadAndReportsAFailure) {
  set_object_pref(9, 3);
  EXPECT_EQ(regenerate_dim_preferences(note), 0);
  EXPECT_EQ(object_pref(9), 3);
  EXPECT_EQ(run_error_flag, 0);
  nx_fault_set("UF_DRF_set_object_preferences", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(regenerate_dim_preferences(note), -1);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(progress_text().find("Error in regenerating drafting parameters for dimension " + std::to_string(note)),
            std::string::npos);
}

TEST_F(Preference_probes, EveryPreferenceIsListedByItsOwnName) {
  std::set<std::string> names;
  for (int i = 0; i < DRAFTING_MPI_LISTED; ++i) names.insert(drafting_mpi_name(i));
  for (int i = 0; i < DRAFTING_MPR_LISTED; ++i) names.insert(drafting_mpr_name(i));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(DRAFTING_MPI_LISTED + DRAFTING_MPR_LISTED)) << "none twice";
  EXPECT_EQ(drafting_mpi_name(DRAFTING_MPI_LISTED), nullptr);
  // A value out of its table and a colour the palette lacks.
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  mpi[0] = 1;  // Text/Arrow Placement names only 2 and 3
  mpi[9] = 4;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
  const std::string before = progress_text();
  ASSERT_EQ(print_drafting_parameters(7, NULL_TAG, 0), 0);
  const std::string listing = progress_text().substr(before.size());
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/nx_write/new_part_preferences.txt", listing);
  EXPECT_NE(listing.find("MPI[ 1] Text/Arrow Placement                     =   1 - Error - value out of range\n"),
            std::string::npos);
  EXPECT_NE(listing.find("MPI[10] Text Orientation                         =   4 - By Angle\n"), std::string::npos);
  // The object's own, and a part that cannot be read.
  EXPECT_EQ(print_drafting_parameters(7, note, 0), 0);
  nx_fault_set("UF_DRF_ask_preferences", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(print_drafting_parameters(7, NULL_TAG, 0), -1);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(progress_text().find("Error in getting default drafting parameters for dimension 7\n"), std::string::npos);
}

}  // namespace
