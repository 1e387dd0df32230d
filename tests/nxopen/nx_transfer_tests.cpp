// Assembly options and load-options files, export and import of objects.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/nxopen/nx_drafting_fixture.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/nxopen/nx_body_samples.h"
#include "tests/support/nxopen/nx_part_report.h"

namespace {

// Covers the session's load options, the export of objects into a part file and the import of a
// part file into the work part. The export tests share one path: a target is made, saved and
// closed so that only its file is left, the fixture's part is displayed again, objects are
// exported from it, and the file is then read by a report, an import or an open. The expression
// and feature tests go the other way, importing a closed source into a target that is still open.
// Creating a part makes it the work part, so the order of creating, closing and displaying parts
// decides where later objects go.
TEST_F(Nx_test, LoadOptionsFilesAreReadWholeOrNotAtAll) {
  UF_ASSEM_options_t before;
  ASSERT_EQ(UF_ASSEM_ask_assem_options(&before), 0);
  EXPECT_EQ(before.load_components, 1);
  struct Case {
    const char* what;
    const char* text;
    // 2 stands for a file that was found but could not be understood; a missing file gives 1
    // below, and a file that is taken gives 0.
    int status;
  } cases[] = {{"an unknown field", "load_fully 0\nload_everything 1\n", 2},
               {"a bad number", "load_fully zero\n", 2},
               {"a number out of range", "load_fully 256\n", 2},
               {"an extra word", "load_fully 0 1\n", 2}};
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read, and each case overwrites the last one's file.
    std::ofstream(file("options")) << c.text;
    EXPECT_EQ(UF_ASSEM_restore_load_options(file("options").c_str()), c.status) << c.what;
    UF_ASSEM_options_t now;
    ASSERT_EQ(UF_ASSEM_ask_assem_options(&now), 0);
    // The first case has a good line before the bad one: a reader that applied lines as it went
    // could leave load_fully at 0.
    EXPECT_EQ(now.load_fully, before.load_fully) << c.what << ": nothing changes";
  }
  EXPECT_EQ(UF_ASSEM_restore_load_options(file("missing").c_str()), 1);
  std::ofstream(file("options")) << "# WAVE\nload_fully 1\nload_wave_data 1\nallow_interpart 1\nload_wave_parents 2\n"
                                    "load_components 0\n";
  ASSERT_EQ(UF_ASSEM_restore_load_options(file("options").c_str()), 0);
  UF_ASSEM_options_t read;
  ASSERT_EQ(UF_ASSEM_ask_assem_options(&read), 0);
  // This and load_wave_parents, 2, differ from the defaults 1 and 0, so they show that the file
  // was really applied.
  EXPECT_EQ(read.load_components, 0);
  EXPECT_EQ(read.load_wave_data, 1);
  EXPECT_EQ(read.allow_interpart, 1);
  EXPECT_EQ(read.load_wave_parents, 2);
  // The other fields come straight from the session and are acceptable, so this one value is what
  // gets the whole set refused.
  read.update = 256;
  EXPECT_EQ(UF_ASSEM_set_assem_options(&read), UF_ERR_BAD_VALUE);
  // A new session starts again from the defaults.
  UF_PART_close_all();
  // The options belong to the session, not to a part: those restored above stay in force until it
  // ends.
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
  ASSERT_EQ(UF_ASSEM_ask_assem_options(&read), 0);
  EXPECT_EQ(read.load_components, 1);
  EXPECT_EQ(read.load_wave_parents, 0);
  // Clearing the undo marks succeeds even though no part has been opened since the restart.
  EXPECT_EQ(UF_UNDO_delete_all_marks(), 0);
}

// Gives each test a saved, closed and empty target file, and in the fixture's part a line, an arc
// and a cube with names on the body and on one face.
class Nx_transfer_test : public Nx_test {
 protected:
  void SetUp() override {
    Nx_test::SetUp();
    ASSERT_EQ(UF_PART_new(file("target").c_str(), UF_PART_METRIC, &target), 0);
    ASSERT_EQ(UF_PART_save(), 0);
    ASSERT_EQ(UF_PART_close(target, 0, 1), 0);
    // The new target had become the work part; without this the objects below would not go into
    // the fixture's part.
    ASSERT_EQ(UF_PART_set_display_part(part), 0);
    UF_CURVE_line_t l = {{0, 0, 0}, {10, 0, 0}};
    ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t matrix;
    ASSERT_EQ(UF_CSYS_create_matrix(identity, &matrix), 0);
    // The arc refers to its matrix by tag, so the matrix is made first. It runs from 0 to 1 radian
    // about the origin with radius 2.
    UF_CURVE_arc_t a = {matrix, 0, 1, {0, 0, 0}, 2};
    ASSERT_EQ(UF_CURVE_create_arc(&a, &arc), 0);
    ASSERT_EQ(UF_PS_create_obj_from_ps_tag(nx_make_sample_body("cube"), &body), 0);
    ASSERT_EQ(UF_OBJ_set_name(body, "CUBE"), 0);
    uf_list_p_t faces = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_faces(body, &faces), 0);
    tag_t face;
    // List items count from 0, so this is the third face. The duplicate body test looks for the
    // name at the same index.
    ASSERT_EQ(UF_MODL_ask_list_item(faces, 2, &face), 0);
    UF_MODL_delete_list(&faces);
    ASSERT_EQ(UF_OBJ_set_name(face, "TOPFACE"), 0);
  }
  // The target's tag is dead once SetUp has closed the part, so the tests reach it by its file
  // name.
  tag_t target = NULL_TAG, line = NULL_TAG, arc = NULL_TAG, body = NULL_TAG;
};

// The view stands between two objects that can be exported, so an export that wrote objects one by
// one would already have changed the file when it reached the view.
TEST_F(Nx_transfer_test, AnUntransferableObjectStopsTheExportWhole) {
  tag_t view = NULL_TAG;
  ASSERT_EQ(UF_VIEW_ask_work_view(&view), 0);
  const std::string before = read_whole_file(file("target"));
  const tag_t objects[3] = {line, view, body};
  const UF_PART_export_options_t into = {false, 0, 0};
  EXPECT_EQ(UF_PART_export_with_options(file("target").c_str(), 3, objects, &into), UF_PART_ERR_NOT_TRANSFERABLE);
  // Compared inside EXPECT_TRUE so that a failure does not print two whole part files.
  EXPECT_TRUE(read_whole_file(file("target")) == before);
  EXPECT_EQ(UF_PART_is_loaded(file("target").c_str()), 0);
}

TEST_F(Nx_transfer_test, ExportedObjectsComeWithWhatTheyStandOnAndImportBack) {
  // The arc's matrix is not listed, yet the report below must count one: the export brings it
  // along because the arc needs it.
  const tag_t objects[3] = {line, arc, body};
  const UF_PART_export_options_t into = {false, 0, 0};
  ASSERT_EQ(UF_PART_export_with_options(file("target").c_str(), 3, objects, &into), 0);
  EXPECT_EQ(UF_PART_is_loaded(file("target").c_str()), 0) << "closed again";
  const std::string report = nx_part_report(file("target"));
  for (const char* line_text : {"count line 1\n", "count arc 1\n", "count matrix 1\n", "body 1 solid faces 6 edges 12"})
    EXPECT_NE(report.find(line_text), std::string::npos) << line_text << report;
  ASSERT_EQ(UF_initialize(), 0);
  tag_t fresh = NULL_TAG, group = NULL_TAG;
  ASSERT_EQ(UF_PART_new(file("fresh").c_str(), UF_PART_METRIC, &fresh), 0);
  // The second mode is 1 here and the group is read below; the other imports pass 0 and do not
  // look at the group.
  const UF_import_part_modes_t modes = {0, 1, 0, false, false, false};
  // The x and y axes of the identity and a zero origin bring the objects in where they were.
  const double axes[6] = {1, 0, 0, 0, 1, 0}, origin[3] = {0, 0, 0};
  ASSERT_EQ(UF_PART_import(file("target").c_str(), &modes, axes, origin, 1.0, &group), 0);
  tag_t* members = nullptr;
  int count = 0;
  ASSERT_EQ(UF_GROUP_ask_group_data(group, &members, &count), 0);
  // The matrix comes in too but is no member of the group, which would otherwise count 4.
  EXPECT_EQ(count, 3) << "the line, the arc and the body";
  UF_free(members);
  tag_t face = NULL_TAG, cube = NULL_TAG, owner = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("TOPFACE", &face), 0);
  ASSERT_NE(face, NULL_TAG);
  ASSERT_EQ(UF_OBJ_cycle_by_name("CUBE", &cube), 0);
  // The names went through both the export and the import; the named face must belong to the named
  // body, not merely exist beside it.
  ASSERT_EQ(UF_MODL_ask_face_body(face, &owner), 0);
  EXPECT_EQ(owner, cube);
  EXPECT_NE(cube, body);
  // The same call with scale 1.0 succeeded above, so the scale alone is what is refused.
  const double scaled = 2;
  EXPECT_EQ(UF_PART_import(file("target").c_str(), &modes, axes, origin, scaled, &group), UF_ERR_NOT_SUPPORTED);
}

TEST_F(Nx_transfer_test, ADuplicateBodyIsANewBodyWithTheSameFacesAndNames) {
  tag_t copy = NULL_TAG;
  ASSERT_EQ(uf6511(&body, &copy), 0);
  ASSERT_NE(copy, NULL_TAG);
  EXPECT_NE(copy, body);
  int mine = 0, theirs = 0;
  ASSERT_EQ(UF_PS_ask_ps_tag_of_object(copy, &mine), 0);
  ASSERT_EQ(UF_PS_ask_ps_tag_of_object(body, &theirs), 0);
  // Different kernel tags show that the copy is not a second object on the same kernel body.
  EXPECT_NE(mine, theirs) << "a kernel body of its own";
  char name[UF_OBJ_NAME_LEN + 1];
  ASSERT_EQ(UF_OBJ_ask_name(copy, name), 0);
  EXPECT_STREQ(name, "CUBE");
  uf_list_p_t faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_faces(copy, &faces), 0);
  tag_t face = NULL_TAG;
  // The same index as in SetUp, so this checks that the copy keeps the order of the faces as well
  // as their names.
  ASSERT_EQ(UF_MODL_ask_list_item(faces, 2, &face), 0);
  UF_MODL_delete_list(&faces);
  ASSERT_EQ(UF_OBJ_ask_name(face, name), 0);
  EXPECT_STREQ(name, "TOPFACE");
  const tag_t not_a_body = line;
  EXPECT_EQ(uf6511(&not_a_body, &copy), UF_ERR_WRONG_CLASS);
  // The failed call clears its output, which still held the good copy from above.
  EXPECT_EQ(copy, NULL_TAG);
}


// The imported part's WCS stays behind: the part keeps one and opens again.
TEST_F(Nx_transfer_test, AnImportBringsNoSecondWcs) {
  const UF_PART_export_options_t into = {false, 0, 0};
  ASSERT_EQ(UF_PART_export_with_options(file("target").c_str(), 1, &body, &into), 0);
  tag_t fresh = NULL_TAG, group = NULL_TAG;
  ASSERT_EQ(UF_PART_new(file("fresh").c_str(), UF_PART_METRIC, &fresh), 0);
  const UF_import_part_modes_t modes = {0, 0, 0, false, false, false};
  const double axes[6] = {1, 0, 0, 0, 1, 0}, origin[3] = {0, 0, 0};
  ASSERT_EQ(UF_PART_import(file("target").c_str(), &modes, axes, origin, 1.0, &group), 0);
  // The new part has a WCS from the start, so a count of 1 means that the import added none.
  int systems = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(fresh, UF_coordinate_system_type, &o) == 0 && o != NULL_TAG;)
    ++systems;
  EXPECT_EQ(systems, 1) << "the WCS alone";
  ASSERT_EQ(UF_PART_save(), 0);
  // Closed so that the open below reads the file from disk and not the part in memory.
  ASSERT_EQ(UF_PART_close(fresh, 0, 1), 0);
  // Zeroed because the status is freed below even when the open fails.
  UF_PART_load_status_t status{};
  EXPECT_EQ(UF_PART_open(file("fresh").c_str(), &fresh, &status), 0) << nx_last_open_failure();
  UF_PART_free_load_status(&status);
}

// The text ("name=right side") and value of the work part's expression of the name
// ("" when there is none).
std::string expression_of(tag_t part, const char* name, double* value = nullptr) {
  tag_t e = NULL_TAG;
  // A failed search and a search that finds nothing both give "", and value is then left as it
  // was.
  if (UF_OBJ_cycle_by_name_and_type(part, name, UF_expression_type, false, &e) != 0 || e == NULL_TAG) return "";
  char* text = nullptr;
  EXPECT_EQ(UF_MODL_ask_exp_tag_string(e, &text), 0);
  std::string got = text ? text : "";
  UF_free(text);
  if (value) {
    EXPECT_EQ(UF_MODL_ask_exp_tag_value(e, value), 0);
  }
  return got;
}

// A block of lengths len (10), w = len * 2 and 3: the source part.
void make_named_block(const std::string& path, tag_t* part) {
  ASSERT_EQ(UF_PART_new(path.c_str(), UF_PART_METRIC, part), 0);
  const double corner[3] = {0, 0, 0};
  tag_t len = NULL_TAG;
  // Made before the block, whose first two lengths refer to len. The new part stays open as the
  // work part.
  ASSERT_EQ(UF_MODL_create_exp_tag("len=10", &len), 0);
  // Writable arrays, since the call takes char pointers that are not const. The block's volume is
  // 10 * 20 * 3 = 600.
  char a[] = "len", b[] = "w=len*2", c[] = "3";
  char* lengths[3] = {a, b, c};
  tag_t block = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &block), 0);
}

// Source and target come from the same helper, so their names all clash. With len_1 taken as well,
// len must go on to len_2, while w finds w_1 free: the suffix is chosen for each name on its own.
TEST_F(Nx_test, AnImportRenamesTheExpressionsWhoseNamesTheTargetHolds) {
  tag_t source = NULL_TAG;
  make_named_block(file("source"), &source);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close(source, 0, 1), 0);
  // The target holds len, w and p1 already, and len_1 as well.
  tag_t target = NULL_TAG;
  make_named_block(file("target"), &target);
  tag_t made = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_exp_tag("len_1=7", &made), 0);
  const UF_import_part_modes_t modes = {0, 0, 0, false, false, false};
  const double axes[6] = {1, 0, 0, 0, 1, 0}, origin[3] = {0, 0, 0};
  tag_t group = NULL_TAG;
  // The target was created last and is the work part, so the import goes into it.
  ASSERT_EQ(UF_PART_import(file("source").c_str(), &modes, axes, origin, 1.0, &group), 0);
  // The target's own expressions as they were.
  EXPECT_EQ(expression_of(target, "len"), "len=10");
  EXPECT_EQ(expression_of(target, "w"), "w=len*2");
  EXPECT_EQ(expression_of(target, "len_1"), "len_1=7");
  // The imported ones under new names, their right sides following.
  double value = 0;
  EXPECT_EQ(expression_of(target, "len_2", &value), "len_2=10");
  EXPECT_EQ(value, 10);
  // The text matters more than the value: len is 10 as well, so a right side still pointing at the
  // target's len would also give 20.
  EXPECT_EQ(expression_of(target, "w_1", &value), "w_1=len_2*2");
  EXPECT_EQ(value, 20);
  // Both blocks are whole bodies of 600.
  int bodies = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(target, UF_solid_type, &o) == 0 && o != NULL_TAG;) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
    // Sheet bodies share the solid type and differ only in subtype.
    if (subtype != UF_solid_body_subtype) continue;
    ++bodies;
    const double accuracy[11] = {1};
    double props[47] = {}, statistics[13];
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(&o, 1, 1, 4, 1.0, 1, accuracy, props, statistics), 0);
    // The volume comes in cubic metres: 600 cubic millimetres are 6e-7, and the factor 1e9 turns
    // them back.
    EXPECT_NEAR(props[1] * 1e9, 600, 1e-6);
  }
  EXPECT_EQ(bodies, 2);
  // The part saves and opens again.
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close(target, 0, 1), 0);
  UF_PART_load_status_t status{};
  EXPECT_EQ(UF_PART_open(file("target").c_str(), &target, &status), 0) << nx_last_open_failure();
  UF_PART_free_load_status(&status);
  // Read from the reopened part, whose tag the open has put into target.
  EXPECT_EQ(expression_of(target, "w_1"), "w_1=len_2*2");
}

// An imported block's feature follows the part's own in feature order and
// stays on the body and faces copied with it.
TEST_F(Nx_test, AnImportedFeatureFollowsThePartsOwnOnTheBodyCopiedWithIt) {
  tag_t source = NULL_TAG;
  make_named_block(file("source"), &source);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close(source, 0, 1), 0);
  tag_t target = NULL_TAG;
  make_named_block(file("target"), &target);
  const UF_import_part_modes_t modes = {0, 0, 0, false, false, false};
  const double axes[6] = {1, 0, 0, 0, 1, 0}, origin[3] = {0, 0, 0};
  tag_t group = NULL_TAG;
  ASSERT_EQ(UF_PART_import(file("source").c_str(), &modes, axes, origin, 1.0, &group), 0);
  std::vector<tag_t> features;
  for (tag_t f = NULL_TAG; UF_OBJ_cycle_objs_in_part(target, UF_feature_type, &f) == 0 && f != NULL_TAG;)
    features.push_back(f);
  // Stops here on any other count, since both entries of bodies are used at the end.
  ASSERT_EQ(features.size(), 2u);
  std::vector<std::string> names;
  std::vector<tag_t> bodies;
  for (tag_t f : features) {
    char* name = nullptr;
    ASSERT_EQ(UF_MODL_ask_feat_name(f, &name), 0);
    names.push_back(name);
    UF_free(name);
    tag_t body = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_feat_body(f, &body), 0);
    bodies.push_back(body);
    // Its faces are the faces of its own body.
    uf_list_p_t faces = nullptr;
    ASSERT_EQ(UF_MODL_ask_feature_faces(f, &faces), 0);
    int n = 0;
    UF_MODL_ask_list_count(faces, &n);
    EXPECT_EQ(n, 6);
    for (int k = 0; k < n; ++k) {
      tag_t face = NULL_TAG, owner = NULL_TAG;
      UF_MODL_ask_list_item(faces, k, &face);
      ASSERT_EQ(UF_MODL_ask_face_body(face, &owner), 0);
      // An imported feature still tied to faces of another body would fail here.
      EXPECT_EQ(owner, body);
    }
    UF_MODL_delete_list(&faces);
  }
  // Sorted so that the check does not hang on the order of the cycle. A copy that kept its
  // source's number could give BLOCK(1) twice.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BLOCK(1)", "BLOCK(2)"}));
  EXPECT_NE(bodies[0], bodies[1]);
}

// --- Drawings exported with their views ------------------------------------

struct Drawing_export_case {
  const char* what;
  bool seed_sheet;   // the target holds a drawing "SHT1" already
  bool seed_member;  // ... with a member view numbered 1
  // The names the copied drawing and its member view must have in the target, after any renaming.
  const char* drawing;
  const char* member;
};

// GoogleTest finds this by argument type and prints the case's text in place of its raw bytes.
void PrintTo(const Drawing_export_case& c, std::ostream* os) { *os << c.what; }

class Nx_drawing_export : public Nx_drafting_test, public ::testing::WithParamInterface<Drawing_export_case> {};

TEST_P(Nx_drawing_export, ADrawingMovesWithItsViewsTheirDataAndEdits) {
  const Drawing_export_case& c = GetParam();
  tag_t target = NULL_TAG;
  ASSERT_EQ(UF_PART_new(file("target").c_str(), UF_PART_METRIC, &target), 0);
  if (c.seed_sheet) {
    // The target is still the work part here, so the seed goes into it and not into the master.
    const tag_t seed = drawing("SHT1");
    if (c.seed_member) {
      ASSERT_EQ(import(seed, "FRONT"), 0);
    }
  }
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close(target, 0, 1), 0);
  ASSERT_EQ(UF_PART_set_display_part(part), 0);
  // The master: drawing SHT1 with member view TOP@1, a line view dependent
  // on the sheet, a model line erased from the member view and another
  // model line erased there that stays behind.
  const tag_t sheet = line(0, 0, 10, 0), kept = line(0, 5, 10, 5), left = line(0, 9, 10, 9);
  const tag_t d = drawing("SHT1");
  ASSERT_EQ(import(d, "TOP"), 0);
  ASSERT_EQ(uc6402("SHT1@0", sheet), 0);
  ASSERT_EQ(uc6400("TOP@1", kept), 0);
  ASSERT_EQ(uc6400("TOP@1", left), 0);
  // The line left is not in the list although TOP@1 holds an erasure of it, so the export has to
  // drop that erasure.
  const tag_t objects[5] = {d, view("SHT1@0"), view("TOP@1"), sheet, kept};
  const UF_PART_export_options_t into = {false, 0, 0};
  ASSERT_EQ(UF_PART_export_with_options(file("target").c_str(), 5, objects, &into), 0) << c.what;
  UF_PART_load_status_t load{};
  ASSERT_EQ(UF_PART_open(file("target").c_str(), &target, &load), 0) << c.what << nx_last_open_failure();
  UF_PART_free_load_status(&load);
  // Names are looked up in the work part, and the master has an SHT1 of its own.
  ASSERT_EQ(UF_PART_set_display_part(target), 0);
  tag_t copy = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name(c.drawing, &copy), 0);
  ASSERT_NE(copy, NULL_TAG) << c.what;
  tag_t sheet_view = NULL_TAG;
  ASSERT_EQ(UF_DRAW_ask_view_of_drawing(copy, &sheet_view), 0) << c.what;
  EXPECT_EQ(sheet_view, view(std::string(c.drawing) + "@0")) << c.what;
  int count = 0;
  tag_t* views = nullptr;
  ASSERT_EQ(UF_DRAW_ask_views(copy, &count, &views), 0);
  // The sheet's own view, numbered 0, is not counted among the drawing's member views.
  ASSERT_EQ(count, 1) << c.what;
  EXPECT_EQ(views[0], view(c.member)) << c.what;
  UF_free(views);
  // The copied line is view dependent on the copied sheet; the copied
  // model line is erased from the copied member view.
  const std::vector<tag_t> dependent = shown(sheet_view, UF_VIEW_DEPENDENT_OBJECTS);
  ASSERT_EQ(dependent.size(), 1u) << c.what;
  double scale = 0;
  EXPECT_EQ(uc6442(c.member, &scale), 0) << "the member view keeps its drawing data";
  tag_t model_line = NULL_TAG;
  // The target was seeded without lines, so the one that is not view dependent is the copy of
  // kept.
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(target, UF_line_type, &o) == 0 && o != NULL_TAG;)
    if (o != dependent[0]) model_line = o;
  ASSERT_NE(model_line, NULL_TAG);
  const std::vector<tag_t> visible = shown(view(c.member));
  EXPECT_EQ(std::find(visible.begin(), visible.end(), model_line), visible.end()) << c.what << ": erased";
  const std::vector<tag_t> in_top = shown(view("TOP"));
  // Seen in the modelling view, the line is proved to exist and to be erased in the member view
  // alone.
  EXPECT_NE(std::find(in_top.begin(), in_top.end(), model_line), in_top.end()) << c.what << ": only there";
  int lines = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(target, UF_line_type, &o) == 0 && o != NULL_TAG;) ++lines;
  EXPECT_EQ(lines, 2) << "the line left behind is not copied for its erasure";
}

// A seeded SHT1 pushes the copy to SHT1_1. In the last case the seeded FRONT view holds number 1,
// so TOP becomes TOP@2: the number must be free across the part, not just for that view name.
INSTANTIATE_TEST_SUITE_P(Nx_transfer, Nx_drawing_export,
                         ::testing::Values(Drawing_export_case{"an empty target", false, false, "SHT1", "TOP@1"},
                                           Drawing_export_case{"a drawing of the name", true, false, "SHT1_1", "TOP@1"},
                                           Drawing_export_case{"a member number in use", true, true, "SHT1_1",
                                                               "TOP@2"}));

TEST_F(Nx_drafting_test, AModellingViewIsNotExportedWithTheDrawings) {
  tag_t target = NULL_TAG;
  ASSERT_EQ(UF_PART_new(file("target").c_str(), UF_PART_METRIC, &target), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close(target, 0, 1), 0);
  ASSERT_EQ(UF_PART_set_display_part(part), 0);
  const tag_t d = drawing("D1");
  // TOP is the modelling view itself, not a member view such as TOP@1 placed on a drawing.
  const tag_t objects[2] = {d, view("TOP")};
  const UF_PART_export_options_t into = {false, 0, 0};
  EXPECT_EQ(UF_PART_export_with_options(file("target").c_str(), 2, objects, &into), UF_PART_ERR_NOT_TRANSFERABLE);
  // The drawing alone brings its sheet view.
  ASSERT_EQ(UF_PART_export_with_options(file("target").c_str(), 1, objects, &into), 0);
  const std::string report = nx_part_report(file("target"));
  // A count of one also shows that the refused export left no drawing behind in the file.
  EXPECT_NE(report.find("count drawing 1\n"), std::string::npos) << report;
  // Only the first entry of objects was passed, so the sheet view came with the drawing without
  // being asked for.
  EXPECT_NE(report.find("view D1@0 D1\n"), std::string::npos) << report;
}

}  // namespace
