// PMI in the model views that show them: how a note's orientation
// compares with each view's, and a note turned into the first view that
// shows it differently and set back afterwards.  On the kept sample
// views.prt and on views made in the fixture's part.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/annotations/reorient.h"
#include "nx/read/pmi/records/view_orients.h"
#include "nx/read/pmi/text/annotation_text.h"
#include "nx/read/services/drafting_placement.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nxopen/nx_pmi_samples.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"

namespace {

std::string kept() { return std::string(GCV_TEST_DATA_DIR) + "/nxopen/pmi/views.prt"; }

const char* const all_views[] = {"TOP", "FRONT", "RIGHT", "BACK", "BOTTOM", "LEFT", "TFR-ISO", "TFR-TRI"};

class Pmi_views : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    install_annotation_text_reader();
    env.unset("VX_VIEW_MATRIX_TOL");
  }
  void TearDown() override {
    free_pmi_views(&views);
    free_dimension2(&dim2);
    Nx_read_test::TearDown();
  }
  static tag_t named(const char* name) {
    tag_t tag = NULL_TAG;
    EXPECT_EQ(UF_OBJ_cycle_by_name(name, &tag), 0);
    EXPECT_NE(tag, NULL_TAG) << name;
    return tag;
  }
  // The views of the note by name: their states.
  std::map<std::string, int> states_of(tag_t note) {
    free_pmi_views(&views);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(check_pmi_orient_in_views(note, identity, &views, &count), 0);
    std::map<std::string, int> out;
    for (int k = 0; k < count; ++k) out[views[k].view_name] = views[k].state;
    return out;
  }
  // A view copied from TOP, turned about Z so that its X axis is (c, s, 0).
  static void turned_view(const char* name, double c, double s) {
    ASSERT_EQ(uc6450("TOP", name, 1, 0), 0) << name;
    const double axes[6] = {c, s, 0, -s, c, 0};
    ASSERT_EQ(uc6434(name, 4, NULL_TAG, axes), 0) << name;
  }
  // A note of the fixture's part with its own identity matrix, shown in
  // the views named only.
  static tag_t note_in(const std::vector<std::string>& shown_in, const std::vector<std::string>& others) {
    char line[] = "NOTE";
    char* lines[] = {line};
    const double origin[3] = {10, 20, 0};
    tag_t note = NULL_TAG, matrix = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_note(1, lines, origin, 0, &note), 0);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
    EXPECT_EQ(UF_CSYS_edit_matrix_of_object(note, matrix), 0);
    for (const std::string& v : others) {
      bool keep = false;
      for (const std::string& w : shown_in) keep = keep || v == w;
      if (!keep) {
        EXPECT_EQ(uc6400(v.c_str(), note), 0) << v;
      }
    }
    return note;
  }
  int matrices() const {
    int n = 0;
    for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(UF_PART_ask_display_part(), UF_matrix_type, &o) == 0 &&
                             o != NULL_TAG;)
      ++n;
    return n;
  }
  // The note's matrix object and its values.
  static tag_t matrix_of(tag_t note, double values[9]) {
    tag_t m = NULL_TAG;
    EXPECT_EQ(UF_CSYS_ask_matrix_of_object(note, &m), 0);
    EXPECT_EQ(UF_CSYS_ask_matrix_values(m, values), 0);
    return m;
  }
  int slot_with_dim2() {
    const int slot = take_slot();
    block.gco_data[slot].header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
    block.gco_data[slot].entity = create_dimension2(0);
    return slot;
  }

  PMI_view_struct* views = nullptr;
  int count = 0;
  DIMENSION2* dim2 = nullptr;
  Scoped_env env;  // the tolerance as it was, after the test
};

TEST_F(Pmi_views, TheKeptViewsSampleIsWhatTheBuilderMakes) {
  const std::string folder = temp_path("pmi");
  std::filesystem::create_directory(folder);
  UF_PART_close_all();
  ASSERT_EQ(nx_make_pmi_views_sample(folder), 0);
  std::ifstream in(folder + "/views.prt", std::ios::binary);
  const std::string made((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept(), std::ios::binary) << made;
  std::ifstream old(kept(), std::ios::binary);
  const std::string was((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(made == was) << "the PMI views sample differs from the builder's";
}

TEST_F(Pmi_views, TheSamplesNotesAreComparedWithTheirViews) {
  open_in_fresh_session(kept());
  EXPECT_EQ(states_of(named("NOTE_ONE_VIEW")), (std::map<std::string, int>{{"TOP", 1}}));
  EXPECT_EQ(states_of(named("NOTE_TWO_VIEWS")), (std::map<std::string, int>{{"TOP", 1}, {"BOTTOM", 0}}));
  const std::map<std::string, int> three = states_of(named("NOTE_THREE_VIEWS"));
  EXPECT_EQ(three, (std::map<std::string, int>{{"TOP", 1}, {"BACK", 0}, {"BOTTOM", 0}}));
  // Facing away: the rows that point the other way are negated.
  for (int k = 0; k < count; ++k) {
    const std::string name = views[k].view_name;
    const double bottom[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1}, back[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (name != "BOTTOM" && name != "BACK") continue;
    for (int e = 0; e < 9; ++e) EXPECT_EQ(views[k].matrix[e], (name == "BOTTOM" ? bottom : back)[e]) << name << e;
  }
  // The first differing view is chosen, the later one flagged 2.
  EXPECT_EQ(choose_reorientation_view(views, count), 1);
  EXPECT_EQ(views[1].state, 0);
  EXPECT_EQ(views[2].state, 2);
  EXPECT_EQ(is_orientable_pmi_subtype(named("NOTE_ONE_VIEW")), 1);
}

TEST_F(Pmi_views, ANoteAgreeingWithItsViewIsLeftAlone) {
  open_in_fresh_session(kept());
  const tag_t note = named("NOTE_ONE_VIEW");
  double before[9];
  const tag_t own = matrix_of(note, before);
  const int made = matrices();
  Pmi_reorientation state;
  EXPECT_EQ(prepare_pmi_reorientation(note, 1, 1, 3.5, 0, nullptr, nullptr, 0, &state), 0);
  EXPECT_EQ(state.active, 0);
  EXPECT_EQ(progress_text().find("annotation orient differs"), std::string::npos);
  EXPECT_EQ(restore_pmi_orientation(note, &state), 0);
  double after[9];
  EXPECT_EQ(matrix_of(note, after), own);
  EXPECT_EQ(matrices(), made);
  // No display instance, or a subtype that is not turned: nothing either.
  const tag_t three = named("NOTE_THREE_VIEWS");
  EXPECT_EQ(prepare_pmi_reorientation(three, 1, 0, 3.5, 0, nullptr, nullptr, 0, &state), 0);
  EXPECT_EQ(prepare_pmi_reorientation(three, 6, 1, 3.5, 0, nullptr, nullptr, 0, &state), 0);
  EXPECT_EQ(state.active, 0);
}

TEST_F(Pmi_views, ANoteIsTurnedIntoItsFirstDifferingViewAndSetBack) {
  open_in_fresh_session(kept());
  nx_read_state.vxl_debug = 1;
  progress_switches.debug = 1;
  const tag_t note = named("NOTE_THREE_VIEWS");
  double before[9];
  const tag_t own = matrix_of(note, before);
  const int made = matrices();
  const int slot = slot_with_dim2();
  Pmi_reorientation state;
  ASSERT_EQ(prepare_pmi_reorientation(note, 1, 1, 3.5, 0, nullptr, &block, slot, &state), 1);
  EXPECT_EQ(state.active, 1);
  const std::string log = progress_text();
  EXPECT_NE(log.find("INFO : annotation orient differs in view (2 of 3)"), std::string::npos);
  EXPECT_NE(log.find("INFO : annotation orient differs in view (3 of 3)"), std::string::npos);
  const std::string notice = "but PMI is displayed in 2 views [NOT YET FULLY SUPPORTED]\n";
  ASSERT_NE(log.find(notice), std::string::npos);
  EXPECT_EQ(log.find(notice, log.find(notice) + 1), std::string::npos) << "the notice once";
  // BACK's orientation, the note's X turned away from it, made proper
  // (Y from the normal and X): a half turn about the normal.
  const double back[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(state.V[k], back[k], 1e-12) << k;
  EXPECT_EQ(state.xflip, 1);
  EXPECT_EQ(state.yflip, 1);
  // The text box in the view is stored on the slot.
  ASSERT_EQ(state.extents_known, 1);
  double stored[8];
  ASSERT_EQ(get_pmi_plane_values(block.gco_data[slot].attributes, stored), 1);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(stored[k], state.extents[k]) << k;
  // Between the steps the object carries its own matrix; the graphics step
  // gives it the view's and makes the placement text in the view.
  double now[9];
  EXPECT_EQ(matrix_of(note, now), own);
  dim2 = create_dimension2(0);
  ASSERT_EQ(reorient_annotation_graphics(note, dim2, 0, &state), 0);
  ASSERT_EQ(dim2->ntext, 1);
  EXPECT_NE(matrix_of(note, now), own);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(now[k], back[k], 1e-12) << k;
  double origin[3];
  ASSERT_EQ(UF_DRF_ask_origin(note, origin), 0);
  EXPECT_NEAR(dim2->text[0]->origin.x, -origin[0], 1e-12);
  // The text origins follow into the view, shifted back by the text's
  // length and its size.
  UF_DRF_draft_aid_text_info_t item{};
  item.num_lines = 2;
  item.origin[0] = 10, item.origin[1] = 20, item.origin[2] = 0;
  ASSERT_EQ(reorient_text_origins(&state, &item, 1), 0);
  EXPECT_NEAR(item.origin[0], -10 + state.shift[0], 1e-12);
  EXPECT_LT(state.shift[0], 0);
  EXPECT_NEAR(state.shift[1], -3.5, 1e-12);
  EXPECT_NEAR(item.origin[1], -20 - 3.5, 1e-12);
  // Set back: its own matrix, and no matrix object is left over.
  EXPECT_EQ(restore_pmi_orientation(note, &state), 0);
  EXPECT_EQ(matrix_of(note, now), own);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(now[k], before[k]) << k;
  EXPECT_EQ(matrices(), made);
}

TEST_F(Pmi_views, AnAlignedPmiMovesBelowItsAnnotation) {
  open_in_fresh_session(kept());
  const tag_t note = named("NOTE_TWO_VIEWS");
  Pmi_reorientation plain;
  ASSERT_EQ(prepare_pmi_reorientation(note, 1, 1, 3.5, 0, nullptr, nullptr, 0, &plain), 1);
  ASSERT_EQ(restore_pmi_orientation(note, &plain), 0);
  ASSERT_EQ(plain.extents_known, 1);
  const double* b = plain.extents;
  struct Case {
    const char* what;
    double offset, left;
  } cases[] = {{"0.2 to the right", 0.2, b[0] - 0.2}, {"0.05 to the right", 0.05, b[0]}};
  for (const Case& c : cases) {
    Pmi_aligned_annotation above{};
    above.found = 1;
    const double a_bottom = b[5] - 1;  // this box's top lies above it
    const double a[8] = {b[0] - c.offset, a_bottom, b[0] + 5, a_bottom, b[0] - c.offset, a_bottom + 4, b[0] + 5,
                         a_bottom + 4};
    std::copy(a, a + 8, above.extents);
    Pmi_reorientation state;
    ASSERT_EQ(prepare_pmi_reorientation(note, 1, 1, 3.5, 0, &above, nullptr, 0, &state), 1) << c.what;
    EXPECT_NEAR(state.extents[0], c.left, 1e-12) << c.what;
    EXPECT_NEAR(state.extents[4], c.left, 1e-12) << c.what;
    const double top = a_bottom - 0.5 * 3.5;
    EXPECT_NEAR(state.extents[5], top, 1e-12) << c.what;
    EXPECT_NEAR(state.y_shift, b[5] - state.extents[1], 1e-9) << c.what;
    EXPECT_NEAR(state.stack_height, top - state.extents[1], 1e-9) << c.what;
    ASSERT_EQ(restore_pmi_orientation(note, &state), 0);
  }
}

TEST_F(Pmi_views, OneViewIsComparedAtTheFullTolerance) {
  // sin 0.25: off the axes at 0.1 and 0.2, on them at 0.3.
  turned_view("QUARTER", std::sqrt(1 - 0.0625), 0.25);
  std::vector<std::string> names(std::begin(all_views), std::end(all_views));
  names.push_back("QUARTER");
  const tag_t note = note_in({"QUARTER"}, names);
  EXPECT_EQ(states_of(note), (std::map<std::string, int>{{"QUARTER", 1}}));
  env.set("VX_VIEW_MATRIX_TOL", "0.2");
  EXPECT_EQ(states_of(note), (std::map<std::string, int>{{"QUARTER", 2}}));
  // Reversed rows give state 0 and the rows negated.
  const tag_t down = note_in({"BOTTOM"}, names);
  env.unset("VX_VIEW_MATRIX_TOL");
  EXPECT_EQ(states_of(down), (std::map<std::string, int>{{"BOTTOM", 0}}));
  const double negated[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(views[0].matrix[k], negated[k]) << k;
}

// A note in the TOP plane shown in FRONT or RIGHT has no row facing away
// from the view, yet lies in another plane: it differs, and turned it
// takes the view's matrix.  In TOP itself it agrees.
TEST_F(Pmi_views, ANoteInAnotherPlaneThanItsViewDiffersAndTakesTheViewsMatrix) {
  std::vector<std::string> names(std::begin(all_views), std::end(all_views));
  for (const char* view : {"FRONT", "RIGHT"}) {
    SCOPED_TRACE(view);
    const tag_t note = note_in({view}, names);
    EXPECT_EQ(states_of(note), (std::map<std::string, int>{{view, 0}}));
    double matrix[9];
    ASSERT_EQ(uc6433(view, matrix), 0);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(views[0].matrix[k], matrix[k]) << k;
  }
  EXPECT_EQ(states_of(note_in({"TOP"}, names)), (std::map<std::string, int>{{"TOP", 1}}));
}

TEST_F(Pmi_views, SeveralViewsAreComparedAtAThirdTwoThirdsAndTheWhole) {
  turned_view("SLIGHT", std::sqrt(1 - 0.0225), 0.15);   // on the axes from 0.2
  turned_view("QUARTER", std::sqrt(1 - 0.0625), 0.25);  // on the axes at 0.3
  turned_view("ALMOST_BACK", -std::sqrt(1 - 0.0225), 0.15);
  std::vector<std::string> names(std::begin(all_views), std::end(all_views));
  for (const char* v : {"SLIGHT", "QUARTER", "ALMOST_BACK"}) names.push_back(v);
  // No view differs: the last pass, at 0.3, finds both agreeing.
  const tag_t both = note_in({"SLIGHT", "QUARTER"}, names);
  EXPECT_EQ(states_of(both), (std::map<std::string, int>{{"SLIGHT", 1}, {"QUARTER", 1}}));
  // A view found differing at 0.2 ends the passes: the other view keeps
  // the state of that pass.
  const tag_t away = note_in({"QUARTER", "ALMOST_BACK"}, names);
  EXPECT_EQ(states_of(away), (std::map<std::string, int>{{"QUARTER", 2}, {"ALMOST_BACK", 0}}));
  // A note shown nowhere has no views.
  const tag_t hidden = note_in({}, names);
  EXPECT_TRUE(states_of(hidden).empty());
  EXPECT_EQ(views, nullptr);
}

// A note never given a matrix lies in the drafting plane, whose matrix NX
// answers: shown in a view of another orientation it is turned as any
// other and set back to the drafting plane, no matrix object left over.
TEST_F(Pmi_views, ANoteInTheDraftingPlaneIsTurnedIntoItsViewAndSetBack) {
  std::vector<std::string> names(std::begin(all_views), std::end(all_views));
  char line[] = "BARE";
  char* lines[] = {line};
  const double origin[3] = {0, 0, 0};
  tag_t bare = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_note(1, lines, origin, 0, &bare), 0);
  for (const std::string& v : names) {
    if (v != "BOTTOM") {
      ASSERT_EQ(uc6400(v.c_str(), bare), 0);
    }
  }
  EXPECT_EQ(states_of(bare), (std::map<std::string, int>{{"BOTTOM", 0}}));
  double before[9], now[9];
  const tag_t plane = matrix_of(bare, before);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(before[k], identity[k]) << k;
  const int made = matrices();
  const int slot = slot_with_dim2();
  Pmi_reorientation state;
  ASSERT_EQ(prepare_pmi_reorientation(bare, 1, 1, 3.5, 0, nullptr, &block, slot, &state), 1);
  EXPECT_EQ(state.active, 1);
  dim2 = create_dimension2(0);
  ASSERT_EQ(reorient_annotation_graphics(bare, dim2, 0, &state), 0);
  EXPECT_NE(matrix_of(bare, now), plane);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(now[k], state.V[k], 1e-12) << k;
  EXPECT_EQ(restore_pmi_orientation(bare, &state), 0);
  EXPECT_EQ(matrix_of(bare, now), plane);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(now[k], identity[k]) << k;
  EXPECT_EQ(matrices(), made);
}

TEST_F(Pmi_views, TheProgramReadsTheViewsSample) {
  const std::string dir = temp_path("views_run");
  std::filesystem::create_directory(dir);
  std::filesystem::copy_file(kept(), dir + "/views.prt");
  const Folder_run run =
      run_in_folder(RE100_GCV_PATH, dir, dir + "/s.txt", {"views.prt", "views.gco", "progress_file", "v.log"}, dir);
  const std::string log = read_whole_file(dir + "/v.log");
  ASSERT_EQ(run.status, 0) << run.screen << log;
  EXPECT_NE(log.find("GCO file successfully created"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}

}  // namespace
