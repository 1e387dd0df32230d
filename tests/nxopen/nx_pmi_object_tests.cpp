// GD&T display instances as the PMI readers ask them: what they are drawn
// with, the views they show in, leaders, target area hatches, inherited
// instances and their originals, the frees of what the layer hands out,
// and the kept objects sample.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_labels.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_pmi.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nx_part_report.h"
#include "tests/support/nxopen/nx_pmi_objects_sample.h"
#include "tests/support/nxopen/nxopen_error_code.h"

namespace {

// The path is built from GCV_TEST_DATA_DIR, so it does not depend on the directory the test runs
// in. Other tests cut it at its last slash to reach objects_assembly.prt, so the part and that
// assembly have to stay in one directory.
std::string kept() { return std::string(GCV_TEST_DATA_DIR) + "/nxopen/pmi/objects.prt"; }

// Closes the parts and restarts the session, so what a test asks afterwards comes from the saved
// file and not from memory. Tags held from before belong to the old session and have to be looked
// up again. The ASSERT leaves this helper alone: the calling test goes on after a failure here.
void fresh_session() {
  UF_PART_close_all();
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
}

// A failed open is recorded with the layer's own explanation but does not stop the test, so
// callers that cannot go on without the part assert on the returned tag themselves. The load
// status is freed on both outcomes.
tag_t open_part(const std::string& file) {
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  EXPECT_EQ(UF_PART_open(file.c_str(), &opened, &status), 0) << nx_last_open_failure();
  UF_PART_free_load_status(&status);
  return opened;
}

// Cycles through the part's objects of one type, the tag serving as cursor from NULL_TAG on, and
// returns the first one of that name. Objects whose name cannot be had are passed over. No match
// gives NULL_TAG without a recorded failure, which the region test uses to show that a deleted
// region is gone.
tag_t by_name(tag_t part, int type, const char* name) {
  tag_t object = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, type, &object) == 0 && object != NULL_TAG) {
    // One character more than the longest name, for the terminator.
    char found[UF_OBJ_NAME_LEN + 1] = "";
    if (UF_OBJ_ask_name(object, found) == 0 && std::string(found) == name) return object;
  }
  return NULL_TAG;
}

// The status is not looked at. The tag starts as NULL_TAG, so a lookup that sets nothing shows up
// in the caller's comparison or in the status of the call that the tag is passed to.
tag_t view_tag(const char* name) {
  tag_t view = NULL_TAG;
  UF_VIEW_ask_tag_of_view_name(name, &view);
  return view;
}

// A line counts when head stands at its very start, and the lines keep their order, so the lists
// of two reports can be compared directly. Callers end head with a space: "sequence 1 " finds the
// line of number 1 but not those of 10 to 17.
std::vector<std::string> lines_starting(const std::string& text, const std::string& head) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(head, 0) == 0) found.push_back(line);
  return found;
}

// The sample's part, built and opened in the test's session.
class Nx_pmi_objects : public Nx_test {
 protected:
  // The sample is built into the test's own folder, so a test may save over objects.prt without
  // touching the kept file. The parts that are open after the base set-up are closed first. A
  // failed ASSERT in SetUp keeps the test body from running, so the tests can use the sample tag
  // without checking it again.
  void SetUp() override {
    Nx_test::SetUp();
    UF_PART_close_all();
    ASSERT_EQ(nx_make_pmi_objects_sample(folder.path()), 0);
    sample = open_part(folder.path("objects.prt"));
    ASSERT_NE(sample, NULL_TAG);
  }
  // Looks in the part opened by SetUp. After fresh_session that tag is stale, so tests then call
  // by_name with the tag of the reopened part.
  tag_t instance(const char* name) { return by_name(sample, UF_gdt_display_instance_type, name); }
  tag_t sample = NULL_TAG;
};

// The expected counts for one display instance: curves and texts as UF_GDT_ask_tags gives them,
// views from UF_GDT_ask_instance_views and leaders from UF_GDT_ask_num_leaders.
struct Shown {
  const char* instance;
  int curves, texts, views, leaders;
};

TEST_F(Nx_pmi_objects, EachInstanceAnswersWhatItWasDrawnWithAndWhereItShows) {
  // The frame is the row with curves and with a second view. The two target areas have neither
  // curves nor texts, so they run the same enquiries with both lists empty.
  for (const Shown& row : {Shown{"SHOW_FCF", 4, 1, 2, 0}, Shown{"SHOW_A", 0, 1, 1, 0}, Shown{"SHOW_RECT", 0, 0, 1, 0},
                           Shown{"SHOW_DIA", 0, 0, 1, 0}}) {
    SCOPED_TRACE(row.instance);
    const tag_t shown = instance(row.instance);
    ASSERT_NE(shown, NULL_TAG);
    // The counts start at -1 because 0 is a valid answer for several rows: a call that left them
    // alone would otherwise pass.
    int nc = -1, nt = -1;
    tag_t *curves = nullptr, *texts = nullptr;
    ASSERT_EQ(UF_GDT_ask_tags(shown, &nc, &curves, &nt, &texts), 0);
    EXPECT_EQ(nc, row.curves);
    EXPECT_EQ(nt, row.texts);
    for (int k = 0; k < nc; ++k) {
      int type = 0, subtype = 0;
      EXPECT_EQ(UF_OBJ_ask_type_and_subtype(curves[k], &type, &subtype), 0);
      EXPECT_EQ(type, UF_line_type);
    }
    // For three of the four rows the curve list is empty, and the free is expected to give 0 for
    // it as well.
    EXPECT_EQ(UF_free(curves), 0);
    EXPECT_EQ(UF_free(texts), 0);
    int nv = -1;
    tag_t* views = nullptr;
    ASSERT_EQ(UF_GDT_ask_instance_views(shown, &nv, &views), 0);
    EXPECT_EQ(nv, row.views);
    UF_free(views);
    int leaders = -1;
    EXPECT_EQ(UF_GDT_ask_num_leaders(shown, &leaders), 0);
    EXPECT_EQ(leaders, row.leaders);
    logical is = false;
    EXPECT_EQ(UF_DRF_is_pmi_display_instance(shown, &is), 0);
    EXPECT_TRUE(is);
    // The flag is still true from the enquiry before, so the false expected here has to be written
    // by this call.
    EXPECT_EQ(UF_DRF_is_inherited_pmi(shown, &is), 0);
    EXPECT_FALSE(is);
    // Starts as a value that is not null, to show that the failing call clears its output: an
    // instance that is not inherited gives UF_ERR_BAD_VALUE and a null parent.
    tag_t parent = 1;
    EXPECT_EQ(UF_DRF_ask_parent_of_inherited_pmi(shown, &parent), UF_ERR_BAD_VALUE);
    EXPECT_EQ(parent, NULL_TAG);
  }
  // The frame's views in order: the view it was made in, then the added.
  const tag_t shown = instance("SHOW_FCF");
  int nv = 0;
  tag_t* views = nullptr;
  ASSERT_EQ(UF_GDT_ask_instance_views(shown, &nv, &views), 0);
  // This has to stop the test on failure, since both entries are indexed below.
  ASSERT_EQ(nv, 2);
  EXPECT_EQ(views[0], view_tag("TOP"));
  EXPECT_EQ(views[1], view_tag("FRONT"));
  UF_free(views);
  // The text is the frame's symbol.
  int nc = 0, nt = 0;
  tag_t *curves = nullptr, *texts = nullptr;
  ASSERT_EQ(UF_GDT_ask_tags(shown, &nc, &curves, &nt, &texts), 0);
  ASSERT_EQ(nt, 1);
  EXPECT_EQ(texts[0], by_name(sample, UF_drafting_entity_type, "FCF_TEXT"));
  UF_free(curves);
  UF_free(texts);
  // The frame and its feature answer the graphics of their instances.
  UF_GDT_instance_t parms{};
  ASSERT_EQ(UF_GDT_ask_instance_parms(shown, &parms), 0);
  // Asked with the object the instance displays instead of the instance itself. The sample draws
  // this object with one instance, so the answer is the same four lines and one text.
  ASSERT_EQ(UF_GDT_ask_tags(parms.object, &nc, &curves, &nt, &texts), 0);
  EXPECT_EQ(nc, 4);
  EXPECT_EQ(nt, 1);
  UF_free(curves);
  UF_free(texts);
  // A symbol is no display instance.
  logical is = true;
  // An object of another kind is answered with status 0 and false, not with an error. The flag
  // starts as true, so the false comes from the call.
  EXPECT_EQ(UF_DRF_is_pmi_display_instance(by_name(sample, UF_drafting_entity_type, "FCF_TEXT"), &is), 0);
  EXPECT_FALSE(is);
}

TEST_F(Nx_pmi_objects, WhatAnInstanceIsDrawnWithIsChecked) {
  const tag_t shown = instance("SHOW_A");
  const tag_t note = by_name(sample, UF_drafting_entity_type, "FCF_TEXT");
  const tag_t top = view_tag("TOP"), front = view_tag("FRONT");
  tag_t line = NULL_TAG;
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  // The line is valid on its own, so the refusal of this list comes from the repetition alone.
  const tag_t twice[2] = {line, line};
  EXPECT_EQ(UF_GDT_set_instance_graphics(shown, 2, twice, 0, nullptr), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_GDT_set_instance_graphics(shown, 1, &note, 0, nullptr), UF_ERR_WRONG_CLASS);  // a note is no curve
  EXPECT_EQ(UF_GDT_set_instance_graphics(shown, 0, nullptr, 1, &line), UF_ERR_WRONG_CLASS);  // a line is no text
  // A count of 1 needs a list, while a count of 0 is accepted further down with a null one. The
  // next call has the list but a negative count, which is a bad value and not a missing argument.
  EXPECT_EQ(UF_GDT_set_instance_graphics(shown, 1, nullptr, 0, nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_GDT_set_instance_graphics(shown, -1, &line, 0, nullptr), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_GDT_set_instance_graphics(note, 1, &line, 0, nullptr), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_GDT_add_instance_view(shown, front), UF_ERR_BAD_VALUE);  // made in FRONT
  EXPECT_EQ(UF_GDT_add_instance_view(shown, line), UF_ERR_WRONG_CLASS);
  // The first addition of TOP succeeds and the same call repeated is refused: a view is held once,
  // whether the instance was made in it or had it added.
  ASSERT_EQ(UF_GDT_add_instance_view(shown, top), 0);
  EXPECT_EQ(UF_GDT_add_instance_view(shown, top), UF_ERR_BAD_VALUE);
  // The same line and note that were refused in each other's place are accepted in their own.
  // Setting replaces what was there: the instance had one text before, and it has one now, not
  // two.
  ASSERT_EQ(UF_GDT_set_instance_graphics(shown, 1, &line, 1, &note), 0);
  int nc = 0, nt = 0;
  tag_t *curves = nullptr, *texts = nullptr;
  ASSERT_EQ(UF_GDT_ask_tags(shown, &nc, &curves, &nt, &texts), 0);
  ASSERT_EQ(nc, 1);
  EXPECT_EQ(curves[0], line);
  EXPECT_EQ(nt, 1);
  UF_free(curves);
  UF_free(texts);
  // Nothing again: both lists empty and null.
  ASSERT_EQ(UF_GDT_set_instance_graphics(shown, 0, nullptr, 0, nullptr), 0);
  ASSERT_EQ(UF_GDT_ask_tags(shown, &nc, &curves, &nt, &texts), 0);
  // Neither count can be negative here, so a sum of 0 means both are 0. Counts left over from the
  // enquiry above would give 1 + 1 = 2.
  EXPECT_EQ(nc + nt, 0);
  EXPECT_EQ(curves, nullptr);
  EXPECT_EQ(texts, nullptr);
}

TEST_F(Nx_pmi_objects, TargetAreasAnswerTheirHatch) {
  struct Row {
    const char* name;
    double distance, angle;
  };
  for (const Row& row : {Row{"SHOW_RECT", nx_pmi_rect_hatch[0], nx_pmi_rect_hatch[1]},
                         Row{"SHOW_DIA", nx_pmi_dia_hatch[0], nx_pmi_dia_hatch[1]}}) {
    SCOPED_TRACE(row.name);
    const tag_t shown = instance(row.name);
    double distance = 0, angle = 0;
    ASSERT_EQ(UF_GDT_ask_target_area_xhatch(shown, &distance, &angle), 0);
    // Compared exactly, with no tolerance: the hatch is handed back as it was set. The sample's
    // values, 2.5 at 45 and 1.25 at 135, have exact binary forms.
    EXPECT_EQ(distance, row.distance);
    EXPECT_EQ(angle, row.angle);
    UF_GDT_instance_t parms{};
    ASSERT_EQ(UF_GDT_ask_instance_parms(shown, &parms), 0);
    // The target that the instance displays answers the hatch as the instance does, so a reader
    // can ask either of them.
    ASSERT_EQ(UF_GDT_ask_target_area_xhatch(parms.object, &distance, &angle), 0);
    EXPECT_EQ(distance, row.distance);
    // The distance has to be above zero. The angle passed with it is valid, so the distance alone
    // causes both refusals.
    EXPECT_EQ(UF_GDT_set_target_area_xhatch(parms.object, 0, 10), UF_ERR_BAD_VALUE);
    EXPECT_EQ(UF_GDT_set_target_area_xhatch(parms.object, -1, 10), UF_ERR_BAD_VALUE);
  }
  // The datum and the frame have no hatch; the datum's targets are two.
  double distance, angle;
  EXPECT_EQ(UF_GDT_ask_target_area_xhatch(instance("SHOW_FCF"), &distance, &angle), UF_ERR_WRONG_CLASS);
  const tag_t b = by_name(sample, UF_tol_feature_type, "DATUM_B");
  tag_t* targets = nullptr;
  int n = 0;
  // This enquiry takes the list before the count, as UF_GDT_ask_fcf_tags and
  // UF_GDT_ask_tol_feat_instance do, while UF_GDT_ask_tags and UF_GDT_ask_instance_views take the
  // count first.
  ASSERT_EQ(UF_GDT_ask_targets_of_datum(b, &targets, &n), 0);
  EXPECT_EQ(n, 2);
  UF_free(targets);
}

TEST_F(Nx_pmi_objects, ListsAndRecordsHandedOutAreFreedOnceAndASecondFreeGivesAStatus) {
  const tag_t feature = by_name(sample, UF_tol_feature_type, "FCF_SIDE");
  ASSERT_NE(feature, NULL_TAG);
  UF_GDT_feature_t asked;
  ASSERT_EQ(UF_GDT_ask_feature_parms(feature, &asked), 0);
  ASSERT_EQ(asked.num_faces, 1);
  // The copy keeps the list's address from before the free. UF_GDT_free nulls the list in the
  // record it is given, so a repeat on that record has nothing to do and gives 0, while the copy
  // still names memory that has been given back and gets UF_ERR_NOT_HANDED_OUT.
  UF_GDT_feature_t copy = asked;
  EXPECT_EQ(UF_GDT_free(UF_GDT_FEATURE_RECORD, &asked), 0);
  EXPECT_EQ(asked.faces, nullptr);
  EXPECT_EQ(UF_GDT_free(UF_GDT_FEATURE_RECORD, &asked), 0);  // nulled: nothing left to free
  EXPECT_EQ(UF_GDT_free(UF_GDT_FEATURE_RECORD, &copy), UF_ERR_NOT_HANDED_OUT);
  // A record of a kind that holds no list frees without a status.
  UF_GDT_fcf_t fcf;
  tag_t* frames = nullptr;
  int n = 0;
  ASSERT_EQ(UF_GDT_ask_fcf_tags(feature, &frames, &n), 0);
  ASSERT_EQ(n, 1);
  ASSERT_EQ(UF_GDT_ask_fcf_parms(frames[0], &fcf), 0);
  EXPECT_EQ(UF_GDT_free(UF_GDT_FCF_RECORD, &fcf), 0);
  EXPECT_EQ(UF_free(frames), 0);
  // UF_free leaves the caller's pointer as it was, so this call passes the same address again. It
  // is answered with a status, unlike a second free() in C, which is undefined.
  EXPECT_EQ(UF_free(frames), UF_ERR_NOT_HANDED_OUT);
  // The lists of the display enquiries the same.
  int nc, nt;
  tag_t *curves, *texts;
  ASSERT_EQ(UF_GDT_ask_tags(instance("SHOW_FCF"), &nc, &curves, &nt, &texts), 0);
  EXPECT_EQ(UF_free(curves), 0);
  EXPECT_EQ(UF_free(curves), UF_ERR_NOT_HANDED_OUT);
  EXPECT_EQ(UF_free(texts), 0);
  UF_GDT_instance_t parms{};
  ASSERT_EQ(UF_GDT_ask_instance_parms(instance("SHOW_FCF"), &parms), 0);
  tag_t* instances = nullptr;
  ASSERT_EQ(UF_GDT_ask_tol_feat_instance(parms.object, &instances, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(UF_free(instances), 0);
  EXPECT_EQ(UF_free(instances), UF_ERR_NOT_HANDED_OUT);
}

TEST_F(Nx_pmi_objects, AnInheritedInstanceAnswersItsComponentsOriginalInAFreshSessionToo) {
  const tag_t original = instance("SHOW_FCF");
  // The new part becomes the work part, so the inherited instance is made in the assembly while
  // its original stays in objects.prt. The tag goes into the fixture's part member.
  ASSERT_EQ(UF_PART_new(file("assembly").c_str(), UF_PART_METRIC, &part), 0);
  tag_t inherited = NULL_TAG;
  EXPECT_EQ(UF_GDT_create_inherited_instance(original, NULL_TAG, nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_GDT_create_inherited_instance(view_tag("TOP"), NULL_TAG, &inherited), UF_ERR_WRONG_CLASS);
  ASSERT_EQ(UF_GDT_create_inherited_instance(original, view_tag("TOP"), &inherited), 0);
  ASSERT_EQ(UF_OBJ_set_name(inherited, "INHERITED_FCF"), 0);
  // Run once in the session that made the instance and once after reopening, so both states have
  // to meet the same checks. An inherited instance is a display instance too, of the same type,
  // and the subtype starts at -1 so that the 0 has to be written.
  auto answers = [&](tag_t shown, tag_t expected) {
    logical is = false;
    EXPECT_EQ(UF_DRF_is_pmi_display_instance(shown, &is), 0);
    EXPECT_TRUE(is);
    EXPECT_EQ(UF_DRF_is_inherited_pmi(shown, &is), 0);
    EXPECT_TRUE(is);
    tag_t parent = NULL_TAG;
    EXPECT_EQ(UF_DRF_ask_parent_of_inherited_pmi(shown, &parent), 0);
    EXPECT_EQ(parent, expected);
    int type = 0, subtype = -1;
    EXPECT_EQ(UF_OBJ_ask_type_and_subtype(shown, &type, &subtype), 0);
    EXPECT_EQ(type, UF_gdt_display_instance_type);
    EXPECT_EQ(subtype, 0);
  };
  answers(inherited, original);
  // An instance of the work part itself cannot be inherited by it.
  tag_t again = NULL_TAG;
  EXPECT_EQ(UF_GDT_create_inherited_instance(inherited, NULL_TAG, &again), UF_ERR_BAD_VALUE);
  ASSERT_EQ(UF_PART_save(), 0);

  fresh_session();
  // The component is opened so that the original is there when the parent is asked for. Both
  // instances are then found by name, since the tags from before the restart no longer apply.
  const tag_t component = open_part(folder.path("objects.prt"));
  const tag_t assembly = open_part(file("assembly"));
  const tag_t reopened = by_name(assembly, UF_gdt_display_instance_type, "INHERITED_FCF");
  ASSERT_NE(reopened, NULL_TAG);
  answers(reopened, by_name(component, UF_gdt_display_instance_type, "SHOW_FCF"));
  // Without the component the original cannot be had.
  ASSERT_EQ(UF_PART_close(component, 0, 1), 0);
  tag_t parent = 1;
  // The status tells two cases apart: an instance that is not inherited gives UF_ERR_BAD_VALUE,
  // while this one is inherited but its component is closed and gives UF_ERR_BAD_TAG. The parent
  // is cleared here too, from the 1 set above.
  EXPECT_EQ(UF_DRF_ask_parent_of_inherited_pmi(reopened, &parent), UF_ERR_BAD_TAG);
  EXPECT_EQ(parent, NULL_TAG);
}

TEST_F(Nx_pmi_objects, ASmartObjectsChildrenAreWhatIsMadeOnIt) {
  UF_GDT_instance_t parms{};
  ASSERT_EQ(UF_GDT_ask_instance_parms(instance("SHOW_RECT"), &parms), 0);
  UF_GDT_target_rect_t rect;
  ASSERT_EQ(UF_GDT_ask_target_rect_parms(parms.object, &rect), 0);
  int n = 0;
  tag_t* parents = nullptr;
  ASSERT_EQ(UF_SO_ask_parents(rect.centre, UF_SO_ASK_ALL_PARENTS, &n, &parents), 0);
  ASSERT_EQ(n, 4);  // the face, then the three scalars
  const tag_t face = parents[0];
  // The face and the scalars are copied before the list is freed, because the checks below go on
  // using them.
  std::vector<tag_t> scalars(parents + 1, parents + 4);
  UF_free(parents);
  tag_t* children = nullptr;
  ASSERT_EQ(UF_SO_ask_children(face, UF_SO_ASK_ALL_CHILDREN, &n, &children), 0);
  // Both areas' centres and their scalars are made on the bottom face.
  EXPECT_EQ(n, 8);
  const std::vector<tag_t> list(children, children + n);
  EXPECT_EQ(UF_free(children), 0);
  EXPECT_NE(std::find(list.begin(), list.end(), rect.centre), list.end());
  for (tag_t scalar : scalars) {
    EXPECT_NE(std::find(list.begin(), list.end(), scalar), list.end());
    // The link is checked from the other side: the scalars named as parents of the centre each
    // have that centre as their single child. The count and the list are reused, which is possible
    // because the face's children were copied and freed first.
    ASSERT_EQ(UF_SO_ask_children(scalar, UF_SO_ASK_ALL_CHILDREN, &n, &children), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(children[0], rect.centre);
    UF_free(children);
  }
  ASSERT_EQ(UF_SO_ask_children(rect.centre, UF_SO_ASK_ALL_CHILDREN, &n, &children), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(children, nullptr);
  // The option belongs to the parents enquiry. The children enquiry refuses it as a bad value
  // instead of answering with parents.
  EXPECT_EQ(UF_SO_ask_children(face, UF_SO_ASK_ALL_PARENTS, &n, &children), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_SO_ask_children(face, UF_SO_ASK_ALL_CHILDREN, nullptr, &children), UF_ERR_NULL_ARGUMENT);
}

TEST_F(Nx_pmi_objects, ASmartDirectionAnswersWhatItWasMadeWithAndIsASmartObject) {
  const tag_t face = by_name(sample, UF_tol_feature_type, "FCF_SIDE");
  UF_GDT_feature_t parms;
  ASSERT_EQ(UF_GDT_ask_feature_parms(face, &parms), 0);
  // The face tag is read before the record is freed, since the list it stands in goes with the
  // record.
  const tag_t side = parms.faces[0];
  UF_GDT_free(UF_GDT_FEATURE_RECORD, &parms);
  // The good direction is 2.5 long on purpose: the check below expects 2.5 back, so the length is
  // kept and not brought to 1.
  const double along[3] = {0, 0, 2.5}, zero[3] = {0, 0, 0}, bad[3] = {std::nan(""), 0, 1};
  tag_t dirr = NULL_TAG;
  struct Bad {
    tag_t parent;
    int update;
    const double* direction;
    int status;
  };
  // Each row breaks one argument and leaves the others good: a direction of no length, one with a
  // NaN, the update value 2, a null direction and a null parent. So the status can be put down to
  // that argument.
  for (const Bad& row : {Bad{side, 0, zero, UF_ERR_BAD_VALUE}, Bad{side, 0, bad, UF_ERR_BAD_VALUE},
                         Bad{side, 2, along, UF_ERR_BAD_VALUE}, Bad{side, 0, nullptr, UF_ERR_NULL_ARGUMENT},
                         Bad{NULL_TAG, 0, along, UF_ERR_BAD_TAG}}) {
    EXPECT_EQ(UF_SO_create_dirr_doubles(row.parent, row.update, row.direction, &dirr), row.status);
    // The tag is set to NULL_TAG once before the loop and not again, so this holds only if none of
    // the refused calls so far has written to it.
    EXPECT_EQ(dirr, NULL_TAG);
  }
  ASSERT_EQ(UF_SO_create_dirr_doubles(side, 1, along, &dirr), 0);
  ASSERT_EQ(UF_OBJ_set_name(dirr, "ALONG"), 0);
  // Checks the link between direction and parent from both ends. The direction is searched for
  // among the parent's children, not counted, so other objects made on the same face do not
  // matter. An ASSERT that fails in here ends the lambda, not the test.
  auto answers = [](tag_t d, tag_t parent) {
    double v[3] = {};
    ASSERT_EQ(UF_SO_ask_direction_of_dirr(d, v), 0);
    EXPECT_EQ(v[2], 2.5);
    EXPECT_EQ(v[0] + v[1], 0);
    int n = 0;
    tag_t* parents = nullptr;
    ASSERT_EQ(UF_SO_ask_parents(d, UF_SO_ASK_ALL_PARENTS, &n, &parents), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(parents[0], parent);
    UF_free(parents);
    tag_t* children = nullptr;
    ASSERT_EQ(UF_SO_ask_children(parent, UF_SO_ASK_ALL_CHILDREN, &n, &children), 0);
    EXPECT_NE(std::find(children, children + n, d), children + n);
    UF_free(children);
  };
  answers(dirr, side);
  // A line is no direction.
  double v[3];
  tag_t line = NULL_TAG;
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  EXPECT_EQ(UF_SO_ask_direction_of_dirr(line, v), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_SO_ask_direction_of_dirr(NULL_TAG, v), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_SO_ask_direction_of_dirr(side, v), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_SO_ask_direction_of_dirr(dirr, nullptr), UF_ERR_NULL_ARGUMENT);
  // Kept by the part.
  ASSERT_EQ(UF_PART_save(), 0);
  fresh_session();
  const tag_t reopened = open_part(folder.path("objects.prt"));
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name_and_type(reopened, "ALONG", 0, false, &again), 0);
  ASSERT_NE(again, NULL_TAG);
  int n = 0;
  tag_t* parents = nullptr;
  ASSERT_EQ(UF_SO_ask_parents(again, UF_SO_ASK_ALL_PARENTS, &n, &parents), 0);
  ASSERT_EQ(n, 1);
  // The face's tag from before the restart is of no use now, so the parent is the one the reopened
  // direction names. The lambda then checks that this parent lists the direction among its
  // children.
  const tag_t parent = parents[0];
  UF_free(parents);
  answers(again, parent);
}

TEST_F(Nx_pmi_objects, ASmartPmiObjectsLeadersAreItsAssociations) {
  const tag_t note = by_name(sample, UF_smart_pmi_type, "PMI_NOTE");
  tag_t pd = NULL_TAG;
  ASSERT_EQ(UF_PD_ask_product_definition_from_instance(note, &pd), 0);
  UF_PD_product_definition_data_t* data = nullptr;
  ASSERT_EQ(UF_PD_ask_product_definition_data(pd, &data), 0);
  ASSERT_EQ(data->num_geometry_references, 2);
  // Copied because freeing the data also takes its lists, and the references are needed for the
  // associations and for the setter below.
  const std::vector<tag_t> refs(data->geometry_references, data->geometry_references + 2);
  UF_PD_free_product_definition_data(data);
  auto leaders_of = [](tag_t t) {
    int n = -1;
    EXPECT_EQ(UF_GDT_ask_num_leaders(t, &n), 0);
    return n;
  };
  EXPECT_EQ(leaders_of(note), 2);
  // The definition gives the same count as the object made from it, so the enquiry takes either.
  EXPECT_EQ(leaders_of(pd), 2);
  // The balloon's definition has one geometry reference, as the table of smart PMI further down
  // shows, and yet there are no leaders: the count does not follow from the references.
  EXPECT_EQ(leaders_of(by_name(sample, UF_smart_pmi_type, "PMI_BALLOON")), 0);
  int n = 0;
  UF_DRF_assoc_data_t* assoc = nullptr;
  ASSERT_EQ(UF_DRF_ask_associativity_data(note, &n, &assoc), 0);
  ASSERT_EQ(n, 2);
  const double arrows[2][3] = {{5, 0, 10}, {0, 5, 10}};
  for (int k = 0; k < n; ++k) {
    // Association k pairs reference k with arrow k: the first reference with (5, 0, 10), the
    // second with (0, 5, 10). The order in which the leaders were given is therefore part of what
    // is checked.
    EXPECT_EQ(assoc[k].first_object, refs[static_cast<std::size_t>(k)]);
    EXPECT_EQ(assoc[k].second_object, NULL_TAG);
    EXPECT_EQ(assoc[k].assoc_kind, 1);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(assoc[k].pick_point[c], arrows[k][c]);
  }
  EXPECT_EQ(UF_free(assoc), 0);
  // The setter checks what it is given and changes nothing then.
  const double at[3] = {0, 0, 0}, nan3[3] = {std::nan(""), 0, 0};
  const tag_t view = view_tag("TOP");
  EXPECT_EQ(UF_PD_set_smart_pmi_leaders(note, 1, &view, at), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_PD_set_smart_pmi_leaders(note, 1, refs.data(), nan3), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_PD_set_smart_pmi_leaders(note, 1, nullptr, at), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_PD_set_smart_pmi_leaders(note, -1, refs.data(), at), UF_ERR_BAD_VALUE);
  // The setter wants the object itself. The definition is refused here, although the leader count
  // above can be asked of it.
  EXPECT_EQ(UF_PD_set_smart_pmi_leaders(pd, 1, refs.data(), at), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(leaders_of(note), 2);
  // None: no associations.
  ASSERT_EQ(UF_PD_set_smart_pmi_leaders(note, 0, nullptr, nullptr), 0);
  EXPECT_EQ(leaders_of(note), 0);
  ASSERT_EQ(UF_DRF_ask_associativity_data(note, &n, &assoc), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(assoc, nullptr);
}

TEST_F(Nx_test, TheScaleOfAnAssemblyTransformIsItsRotationsRowLength) {
  tag_t child = NULL_TAG;
  ASSERT_EQ(UF_PART_new(file("child").c_str(), UF_PART_METRIC, &child), 0);
  ASSERT_EQ(UF_PART_set_display_part(part), 0);
  // The axes are the rows (0, 1, 0) and (-1, 0, 0), a quarter turn about Z. Both have length 1, so
  // the scale is 1, and the offset of 100 in X must not enter into it.
  const double origin[3] = {100, 0, 0}, axes[6] = {0, 1, 0, -1, 0, 0};
  tag_t instance = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_ASSEM_add_part_to_assembly(part, file("child").c_str(), "", "C1", origin, axes, -1, &instance, &status),
            0);
  UF_PART_free_load_status(&status);
  const tag_t occurrence = UF_ASSEM_ask_part_occ_of_inst(UF_ASSEM_ask_root_part_occ(part), instance);
  tag_t xform = NULL_TAG;
  ASSERT_EQ(UF_SO_create_xform_assy_ctxt(NULL_TAG, occurrence, NULL_TAG, &xform), 0);
  double scale = 0;
  ASSERT_EQ(UF_SO_ask_scale_of_xform(xform, &scale), 0);
  EXPECT_NEAR(scale, 1.0, 1e-12);
  EXPECT_EQ(UF_SO_ask_scale_of_xform(xform, nullptr), UF_ERR_NULL_ARGUMENT);
  // A part's tag is answered as a bad tag, while a view is an object but of the wrong class. The
  // two statuses are not interchangeable.
  EXPECT_EQ(UF_SO_ask_scale_of_xform(part, &scale), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_SO_ask_scale_of_xform(view_tag("TOP"), &scale), UF_ERR_WRONG_CLASS);
}

// What one smart PMI object of the sample has to answer. A null name marks the object without a
// block and without attributes, for which the loop stops early.
struct Smart {
  const char* object;
  int subtype;
  const char* name;  // of the definition's block; null: none
  // The type is compared twice, with the definition's block and with the attribute. refs is the
  // number of geometry references.
  int type, refs;
  std::vector<std::string> values;  // "<value type>:<title>=<value>"
  // One list of strings per value datum. Empty lists stand for data without strings and keep the
  // later ones in their places: the note's lines are the fourth datum.
  std::vector<std::vector<std::string>> dats;
};

// The value items and value data of an attribute as text.
std::vector<std::string> values_of(const UF_PD_attribute_data_t& a) {
  std::vector<std::string> out;
  for (int v = 0; v < a.num_values; ++v) {
    const UF_PD_value_item_t& i = a.values[v];
    // std::to_string writes a double with six decimals, so 12.5 becomes "12.500000" and 12.123456
    // just fits. Value types that are neither integer nor number are read as strings, which needs
    // a string_value that is not null.
    std::string value = i.value_type == UF_PD_VALUE_INTEGER  ? std::to_string(i.int_value)
                        : i.value_type == UF_PD_VALUE_NUMBER ? std::to_string(i.real_value)
                                                             : std::string(i.string_value);
    out.push_back(std::to_string(i.value_type) + ":" + i.title + "=" + value);
  }
  return out;
}

TEST_F(Nx_pmi_objects, EachSmartPmiAnswersItsDefinitionAndAttributes) {
  const std::vector<Smart> rows = {
      {"PMI_NOTE", 0, "NOTE_1", UF_PD_GENERAL_NOTE, 2, {}, {{}, {}, {}, {"MACHINE ALL OVER", "BREAK EDGES"}}},
      {"PMI_BALLOON", 1, "BALLOON_1", UF_PD_BALLOON, 1, {}, {{"Circle"}, {}, {}, {}, {"7"}}},
      {"PMI_FINISH", 2, "FINISH_1", UF_PD_SURFACE_FINISH, 1, {}, {{"3.2"}, {"MILL"}}},
      {"PMI_LOCATOR", 0, "LOCATOR_1", UF_PD_LOCATOR_DESIGNATOR, 0, {}, {{}, {"A1"}, {"X"}, {"Y"}}},
      {"PMI_INTEGER", 0, "ATTR_INTEGER", UF_PD_INTEGER, 0, {"0:Count=42"}, {}},
      {"PMI_NUMBER", 0, "ATTR_NUMBER", UF_PD_NUMBER, 0, {"1:Depth=12.500000", "1:Fit=12.123456"}, {}},
      {"PMI_STRING", 0, "ATTR_STRING", UF_PD_STRING, 0, {"2:Finish=ANODISED"}, {}},
      {"PMI_URL", 0, "ATTR_URL", UF_PD_NUMBER_OR_STRING, 0, {"4:Spec=https://example.com/spec"}, {}},
      {"PMI_BARE", 0, nullptr, 0, 0, {}, {}},
  };
  for (const Smart& row : rows) {
    SCOPED_TRACE(row.object);
    const tag_t object = by_name(sample, UF_smart_pmi_type, row.object);
    ASSERT_NE(object, NULL_TAG);
    int type = 0, subtype = -1;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(object, &type, &subtype), 0);
    EXPECT_EQ(type, UF_smart_pmi_type);
    EXPECT_EQ(subtype, row.subtype);
    tag_t pd = NULL_TAG;
    ASSERT_EQ(UF_PD_ask_product_definition_from_instance(object, &pd), 0);
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(pd, &type, &subtype), 0);
    EXPECT_EQ(type, UF_product_definition_type);
    UF_PD_product_definition_data_t* data = nullptr;
    ASSERT_EQ(UF_PD_ask_product_definition_data(pd, &data), 0);
    if (row.name) {
      ASSERT_NE(data->attribute_block, nullptr);
      EXPECT_EQ(data->attribute_block->type, row.type);
      EXPECT_STREQ(data->attribute_block->name, row.name);
      EXPECT_STREQ(data->attribute_block->group, "PMI");
      ASSERT_EQ(data->attribute_block->num_texts, 1);
      EXPECT_STREQ(data->attribute_block->texts[0].title, "Text");
      // The block's one text repeats the block's name, so row.name serves for both checks.
      EXPECT_STREQ(data->attribute_block->texts[0].string, row.name);
      EXPECT_STREQ(data->attribute_block->symbol_disp, row.type == UF_PD_SURFACE_FINISH ? "ISO 1302 Ra 3.2" : "");
    } else {
      EXPECT_EQ(data->attribute_block, nullptr);
    }
    EXPECT_EQ(data->num_geometry_references, row.refs);
    // Freed by its routine once; a second free gives a status.
    EXPECT_EQ(UF_PD_free_product_definition_data(data), 0);
    EXPECT_EQ(UF_PD_free_product_definition_data(data), UF_ERR_NOT_HANDED_OUT);
    int n = -1;
    tag_t* attributes = nullptr;
    ASSERT_EQ(UF_PD_ask_product_attribues(pd, &n, &attributes), 0);
    if (!row.name) {
      EXPECT_EQ(n, 0);  // none: an empty list, not a failure
      EXPECT_EQ(attributes, nullptr);
      // The object without a block has no attribute to look at, and the checks below index the
      // first one.
      continue;
    }
    ASSERT_EQ(n, 1);
    int n2 = 0;
    tag_t* again = nullptr;
    // The enquiry exists under two spellings. Both have to lead to the same attribute.
    ASSERT_EQ(UF_PD_ask_product_attributes(pd, &n2, &again), 0);
    ASSERT_EQ(n2, 1);
    EXPECT_EQ(again[0], attributes[0]);
    UF_free(again);
    UF_PD_attribute_data_t* a = nullptr;
    ASSERT_EQ(UF_PD_ask_product_attribue_data(attributes[0], &a), 0);
    // The list can go as soon as the attribute's data has been asked for: the record in a is an
    // allocation of its own and is read further on.
    EXPECT_EQ(UF_free(attributes), 0);
    EXPECT_EQ(a->type, row.type);
    // The attribute's title is the name of the object, for example PMI_NOTE, while the block above
    // is called NOTE_1.
    EXPECT_STREQ(a->title, row.object);
    EXPECT_EQ(values_of(*a), row.values);
    std::vector<std::vector<std::string>> dats;
    for (int d = 0; d < a->num_value_dats; ++d)
      dats.emplace_back(a->value_dats[d].dat.strings, a->value_dats[d].dat.strings + a->value_dats[d].dat.num_strings);
    EXPECT_EQ(dats, row.dats);
    // One block: UF_free alone frees it all, once.
    EXPECT_EQ(UF_free(a), 0);
    EXPECT_EQ(UF_free(a), UF_ERR_NOT_HANDED_OUT);
  }
  // The note's references are the side face and the point.
  tag_t pd = NULL_TAG;
  ASSERT_EQ(UF_PD_ask_product_definition_from_instance(by_name(sample, UF_smart_pmi_type, "PMI_NOTE"), &pd), 0);
  UF_PD_product_definition_data_t* data = nullptr;
  ASSERT_EQ(UF_PD_ask_product_definition_data(pd, &data), 0);
  int type = 0, subtype = 0;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(data->geometry_references[0], &type, &subtype), 0);
  EXPECT_EQ(type, UF_solid_type);
  EXPECT_EQ(subtype, UF_solid_face_subtype);
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(data->geometry_references[1], &type, &subtype), 0);
  EXPECT_EQ(type, UF_point_type);
  // Here the general UF_free releases the definition's data, which the loop above gave to its own
  // routine. Both are expected to succeed.
  EXPECT_EQ(UF_free(data), 0);
}

TEST_F(Nx_pmi_objects, ASmartPmiObjectIsMadeInTheWcsWithThePreferencesOfTheMomentAndKeepsWhereItIsPut) {
  // A WCS off the absolute one.
  const double wcs_origin[3] = {4, -2, 9}, wcs_plane[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  tag_t wcs_matrix = NULL_TAG, wcs = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(wcs_plane, &wcs_matrix), 0);
  ASSERT_EQ(UF_CSYS_create_csys(wcs_origin, wcs_matrix, &wcs), 0);
  // The WCS has to be in place before the objects are made, since they take their origin and plane
  // from it at creation. Its rows swap the axes round and hold only 0 and 1, so the planes can be
  // compared exactly.
  ASSERT_EQ(UF_CSYS_set_wcs(wcs), 0);
  int mpi[100];
  double mpr[70];
  char radius[27], diameter[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, radius, diameter), 0);
  // The value in force when the objects are made. It is kept aside because mpr[4] is changed later
  // on, to tell the object's own preferences from the part's.
  const double made_arrow = mpr[4];
  // The block's fields are plain char pointers. This string gives them a writable empty text that
  // lives as long as the block is used.
  std::string empty;
  UF_PD_attribute_block_t block = {UF_PD_GENERAL_NOTE, empty.data(), empty.data(), empty.data(), 0, nullptr};
  tag_t pd = NULL_TAG, placed = NULL_TAG, other = NULL_TAG;
  ASSERT_EQ(UF_PD_create_product_definition(&block, 0, nullptr, &pd), 0);
  ASSERT_EQ(UF_PD_create_smart_pmi(pd, 0, &placed), 0);
  ASSERT_EQ(UF_PD_create_smart_pmi(pd, 0, &other), 0);
  ASSERT_EQ(UF_OBJ_set_name(placed, "PLACED"), 0);
  // Hands the status back and copies the values whatever it was: after a failure the vector holds
  // what the call left in three zeros, so the status has to be looked at first.
  auto origin_of = [](tag_t t, std::vector<double>& at) {
    double o[3] = {};
    const int s = UF_DRF_ask_origin(t, o);
    at.assign(o, o + 3);
    return s;
  };
  // Gives the matrix tag as well as its nine values, since two objects with equal planes are still
  // expected to have separate matrix objects.
  auto plane_of = [](tag_t t, std::vector<double>& values, tag_t* matrix) {
    double v[9] = {};
    int s = UF_CSYS_ask_matrix_of_object(t, matrix);
    if (s == 0) s = UF_CSYS_ask_matrix_values(*matrix, v);
    values.assign(v, v + 9);
    return s;
  };
  std::vector<double> at, plane;
  tag_t own = NULL_TAG, others = NULL_TAG;
  ASSERT_EQ(origin_of(placed, at), 0);
  EXPECT_EQ(at, std::vector<double>(wcs_origin, wcs_origin + 3));
  ASSERT_EQ(plane_of(placed, plane, &own), 0);
  EXPECT_EQ(plane, std::vector<double>(wcs_plane, wcs_plane + 9));
  ASSERT_EQ(plane_of(other, plane, &others), 0);
  EXPECT_NE(own, others);  // a matrix object each
  double own_mpr[70];
  ASSERT_EQ(UF_DRF_ask_object_preferences(placed, mpi, own_mpr, radius, diameter), 0);
  EXPECT_EQ(own_mpr[4], made_arrow);
  // The part's preferences changed later are not its own.
  mpr[4] = made_arrow + 1.5;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, radius, diameter), 0);
  // The object still answers the value it was made with, although the part now has 1.5 more: it
  // holds preferences of its own and does not look up the part's.
  ASSERT_EQ(UF_DRF_ask_object_preferences(placed, mpi, own_mpr, radius, diameter), 0);
  EXPECT_EQ(own_mpr[4], made_arrow);
  // Moving it checks what it is given and changes nothing then.
  const double to[3] = {1, 2, 3}, nan3[3] = {0, std::nan(""), 0};
  EXPECT_EQ(UF_DRF_set_origin(placed, nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_DRF_set_origin(placed, nan3), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_DRF_set_origin(pd, to), UF_ERR_WRONG_CLASS);
  // A symbol is a drafting entity and is refused too: this setter moves smart PMI objects, not
  // drafting objects in general.
  EXPECT_EQ(UF_DRF_set_origin(by_name(sample, UF_drafting_entity_type, "FCF_TEXT"), to), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_DRF_set_origin(NULL_TAG, to), UF_ERR_BAD_TAG);
  ASSERT_EQ(origin_of(placed, at), 0);
  EXPECT_EQ(at, std::vector<double>(wcs_origin, wcs_origin + 3));
  ASSERT_EQ(UF_DRF_set_origin(placed, to), 0);
  // Its leaders and its origin are kept apart.
  const tag_t note = by_name(sample, UF_smart_pmi_type, "PMI_NOTE");
  int n = 0;
  UF_DRF_assoc_data_t* assoc = nullptr;
  ASSERT_EQ(UF_DRF_ask_associativity_data(note, &n, &assoc), 0);
  // The note's first leader lends its face for the object made here, so there has to be at least
  // one association to index.
  ASSERT_GE(n, 1);
  const tag_t face = assoc[0].first_object;
  UF_free(assoc);
  const double arrow[3] = {5, 0, 10};
  ASSERT_EQ(UF_PD_set_smart_pmi_leaders(placed, 1, &face, arrow), 0);
  ASSERT_EQ(origin_of(placed, at), 0);
  EXPECT_EQ(at, std::vector<double>(to, to + 3));
  ASSERT_EQ(UF_DRF_ask_associativity_data(placed, &n, &assoc), 0);
  ASSERT_EQ(n, 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(assoc[0].pick_point[c], arrow[c]);
  UF_free(assoc);
  const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  tag_t matrix = NULL_TAG;
  ASSERT_EQ(UF_CSYS_create_matrix(turned, &matrix), 0);
  ASSERT_EQ(UF_CSYS_edit_matrix_of_object(placed, matrix), 0);
  // mpr still holds the value raised by 1.5, so this changes the object's own preferences at last.
  // The check after reopening expects that value and not the one of creation.
  ASSERT_EQ(UF_DRF_set_object_preferences(placed, mpi, mpr, radius, diameter), 0);
  // Kept by the part.
  ASSERT_EQ(UF_PART_save(), 0);
  fresh_session();
  tag_t reopened = open_part(folder.path("objects.prt"));
  tag_t again = by_name(reopened, UF_smart_pmi_type, "PLACED");
  ASSERT_NE(again, NULL_TAG);
  ASSERT_EQ(origin_of(again, at), 0);
  EXPECT_EQ(at, std::vector<double>(to, to + 3));
  ASSERT_EQ(plane_of(again, plane, &own), 0);
  EXPECT_EQ(plane, std::vector<double>(turned, turned + 9));
  ASSERT_EQ(UF_DRF_ask_object_preferences(again, mpi, own_mpr, radius, diameter), 0);
  EXPECT_EQ(own_mpr[4], made_arrow + 1.5);
  // A part saved before smart PMI objects had an origin still loads; the
  // object answers none.
  UF_PART_close_all();
  std::string text;
  {
    std::ifstream in(folder.path("objects.prt"), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  // The name is stored with its length in front, 6 for PLACED, and that leads to the object's
  // record.
  const std::size_t name_at = text.find("t6:PLACED");
  ASSERT_NE(name_at, std::string::npos);
  // Both searches start at the name, so they find the items that follow it. If " r6 " is not
  // there, reals_at is npos, the largest value, and the assertion stops the test before the text
  // is changed.
  const std::size_t reals_at = text.find(" r6 ", name_at), end_at = text.find(" t0:", name_at);
  ASSERT_LT(reals_at, end_at);
  // Six reals, the leader's arrow and the origin, become three, the arrow (5, 0, 10) alone. That
  // is how the record looks without an origin.
  text.replace(reals_at, end_at - reals_at, " r3 5 0 10");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the part is opened.
  std::ofstream(folder.path("objects.prt"), std::ios::binary | std::ios::trunc) << text;
  fresh_session();
  reopened = open_part(folder.path("objects.prt"));
  again = by_name(reopened, UF_smart_pmi_type, "PLACED");
  ASSERT_NE(again, NULL_TAG);
  EXPECT_EQ(origin_of(again, at), UF_ERR_NOT_SUPPORTED);
  double upper_left[3], length, height;
  EXPECT_EQ(UF_DRF_ask_annotation_text_box(again, upper_left, &length, &height), UF_ERR_NOT_SUPPORTED);
  ASSERT_EQ(UF_DRF_ask_associativity_data(again, &n, &assoc), 0);
  // The three reals that are left are still taken as the leader's arrow: the missing origin does
  // not cost the object its leader.
  EXPECT_EQ(n, 1);
  UF_free(assoc);
}

TEST_F(Nx_pmi_objects, TheProductDefinitionCreatorsCheckWhatTheyAreGiven) {
  tag_t pd = NULL_TAG, made = NULL_TAG;
  // The second string ends in a control character, which the creator refuses in a name.
  std::string empty, bad = "A\x01";
  UF_PD_attribute_block_t block = {UF_PD_GENERAL_NOTE, empty.data(), empty.data(), empty.data(), 0, nullptr};
  const tag_t note = by_name(sample, UF_drafting_entity_type, "FCF_TEXT");
  EXPECT_EQ(UF_PD_create_product_definition(&block, 1, &note, &pd), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_PD_create_product_definition(&block, 1, nullptr, &pd), UF_ERR_NULL_ARGUMENT);
  block.type = 18;
  EXPECT_EQ(UF_PD_create_product_definition(&block, 0, nullptr, &pd), UF_ERR_BAD_VALUE);
  block.type = UF_PD_GENERAL_NOTE;
  block.name = bad.data();
  EXPECT_EQ(UF_PD_create_product_definition(&block, 0, nullptr, &pd), UF_ERR_BAD_VALUE);
  // A null name is answered as a bad value, unlike the null reference list above, which is a null
  // argument. The field is then set right again, so that the next call can succeed.
  block.name = nullptr;
  EXPECT_EQ(UF_PD_create_product_definition(&block, 0, nullptr, &pd), UF_ERR_BAD_VALUE);
  block.name = empty.data();
  ASSERT_EQ(UF_PD_create_product_definition(&block, 0, nullptr, &pd), 0);
  // The sample uses the subtypes 0, 1 and 2; 3 is the first one above them and is refused.
  EXPECT_EQ(UF_PD_create_smart_pmi(pd, 3, &made), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_PD_create_smart_pmi(note, 0, &made), UF_ERR_WRONG_CLASS);
  std::string title = "T";
  UF_PD_value_item_t item = {UF_PD_VALUE_NUMBER, title.data(), 0, std::nan(""), nullptr};
  UF_PD_attribute_data_t data = {UF_PD_NUMBER, title.data(), title.data(), 1, &item, 0, nullptr};
  tag_t attribute = NULL_TAG;
  EXPECT_EQ(UF_PD_add_product_attribute(pd, &data, &attribute), UF_ERR_BAD_VALUE);
  // The NaN is replaced before the value type is spoilt, and the type is put back before the count
  // is, so each refusal has one cause and the last call goes through.
  item.real_value = 2.5;
  item.value_type = 5;
  EXPECT_EQ(UF_PD_add_product_attribute(pd, &data, &attribute), UF_ERR_BAD_VALUE);
  item.value_type = UF_PD_VALUE_NUMBER;
  data.num_value_dats = 1;
  EXPECT_EQ(UF_PD_add_product_attribute(pd, &data, &attribute), UF_ERR_NULL_ARGUMENT);
  data.num_value_dats = 0;
  ASSERT_EQ(UF_PD_add_product_attribute(pd, &data, &attribute), 0);
  UF_PD_attribute_data_t* asked = nullptr;
  ASSERT_EQ(UF_PD_ask_product_attribue_data(attribute, &asked), 0);
  EXPECT_EQ(values_of(*asked), std::vector<std::string>{"1:T=2.500000"});
  // The item was given a null string, and it comes back as an empty one. values_of depends on this
  // for string values, since it builds a std::string from the pointer.
  EXPECT_STREQ(asked->values[0].string_value, "");
  UF_free(asked);
  EXPECT_EQ(UF_PD_ask_product_attribue_data(pd, &asked), UF_ERR_WRONG_CLASS);
  // Two things are wrong here, the class and the null output. UF_ERR_WRONG_CLASS shows that the
  // class is looked at first.
  EXPECT_EQ(UF_PD_ask_product_definition_data(attribute, nullptr), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_PD_free_product_definition_data(nullptr), UF_ERR_NULL_ARGUMENT);
}


using Nx_pmi_objects_sample = Nx_test;

// ---- the object interface: PMI, regions, datums, frames, components -------

namespace nxa = NXOpen::Annotations;

// The object interface tests work on the display part and not on the sample tag. A test with
// several parts open has to set the one it means, as the assembly test below does.
NXOpen::Part* display_part() { return NXOpen::Session::GetSession()->Parts()->Display(); }

// An object without a name is written as its tag. Such a word is good within one session but not
// for comparing with a reopened part.
std::string word_of(tag_t object) {
  char name[UF_OBJ_NAME_LEN + 1] = "";
  return UF_OBJ_ask_name(object, name) == 0 ? std::string(name) : std::to_string(object);
}

// Each PMI of the work part as "<number>:<first display instance>".
std::vector<std::string> numbered_pmi() {
  std::vector<std::string> out;
  for (nxa::Pmi* pmi : *display_part()->PmiManager()->Pmis()) {
    std::string row = std::to_string(pmi->SequenceNumber()) + ":";
    // The row ends in ':' until the first instance is added, so the comma is left out there and
    // put before the later ones: "1:SHOW_FCF", then "1:SHOW_FCF,SHOW_FCF_2".
    for (nxa::Annotation* a : pmi->GetDisplayInstances()) row += (row.back() == ':' ? "" : ",") + word_of(a->Tag());
    out.push_back(row);
  }
  return out;
}

// The entry at index k has number k + 1, and the tests below index the list on that basis, for
// example 16 for REGION_BOTTOM with number 17.
const std::vector<std::string> sample_pmi = {
    "1:SHOW_FCF",     "2:SHOW_A",     "3:SHOW_RECT",    "4:SHOW_DIA",         "5:PMI_NOTE",     "6:PMI_BALLOON",
    "7:PMI_FINISH",   "8:PMI_LOCATOR", "9:PMI_INTEGER", "10:PMI_NUMBER",      "11:PMI_STRING",  "12:PMI_URL",
    "13:PMI_BARE",    "14:PMI_LABEL", "15:REGION_TOP",  "16:REGION_SIDE",     "17:REGION_BOTTOM"};

TEST_F(Nx_pmi_objects, ThePmiAreNumberedInCreationOrderAndDeletionsLeaveGaps) {
  EXPECT_EQ(numbered_pmi(), sample_pmi);
  // A second instance of the frame joins its PMI.
  const double at[3] = {0, 0, 0};
  UF_GDT_instance_t parms{};
  ASSERT_EQ(UF_GDT_ask_instance_parms(instance("SHOW_FCF"), &parms), 0);
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_GDT_create_instance(5, parms.object, view_tag("FRONT"), NULL_TAG, at, at, &again), 0);
  ASSERT_EQ(UF_OBJ_set_name(again, "SHOW_FCF_2"), 0);
  tag_t pmi = NULL_TAG;
  ASSERT_EQ(UF_PMI_ask_pmi_of_display(again, &pmi), 0);
  int number = 0;
  ASSERT_EQ(UF_PMI_ask_sequence_number(pmi, &number), 0);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(numbered_pmi().front(), "1:SHOW_FCF,SHOW_FCF_2");
  // Deleting a smart PMI object and the last region leaves their numbers
  // unused: the next PMI takes 18.
  ASSERT_EQ(UF_OBJ_delete_object(by_name(sample, UF_smart_pmi_type, "PMI_BALLOON")), 0);
  ASSERT_EQ(UF_OBJ_delete_object(by_name(sample, UF_pmi_region_type, "REGION_BOTTOM")), 0);
  // A datum whose only instance is deleted shows nothing and is left out.
  ASSERT_EQ(UF_OBJ_delete_object(instance("SHOW_A")), 0);
  std::vector<std::string> expected = sample_pmi;
  expected.front() = "1:SHOW_FCF,SHOW_FCF_2";
  // Erased from the back to the front, so the earlier positions still hold: 16 is REGION_BOTTOM, 5
  // is PMI_BALLOON and 1 is SHOW_A.
  expected.erase(expected.begin() + 16);
  expected.erase(expected.begin() + 5);
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(numbered_pmi(), expected);
  tag_t note = NULL_TAG, made = NULL_TAG;
  std::string text = "NEW";
  char* lines[1] = {text.data()};
  ASSERT_EQ(UF_DRF_create_note(1, lines, at, 0, &note), 0);
  // Named so that numbered_pmi writes the name: the list is compared again in a fresh session,
  // where a tag would differ.
  ASSERT_EQ(UF_OBJ_set_name(note, "NEW_NOTE"), 0);
  ASSERT_EQ(UF_PMI_create_pmi(note, &made), 0);
  ASSERT_EQ(UF_PMI_ask_sequence_number(made, &number), 0);
  EXPECT_EQ(number, 18);
  EXPECT_EQ(UF_PMI_create_pmi(note, &made), UF_ERR_BAD_VALUE);  // a PMI already
  EXPECT_EQ(UF_PMI_create_pmi(view_tag("TOP"), &made), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_PMI_create_pmi(note, nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_PMI_ask_sequence_number(note, &number), UF_ERR_WRONG_CLASS);
  // The datum's PMI comes back with a new instance, under its own number.
  const tag_t datum_a = by_name(sample, UF_tol_feature_type, "DATUM_A");
  ASSERT_EQ(UF_GDT_create_instance(3, datum_a, view_tag("FRONT"), NULL_TAG, at, at, &again), 0);
  ASSERT_EQ(UF_OBJ_set_name(again, "SHOW_A_2"), 0);
  ASSERT_EQ(UF_PMI_ask_pmi_of_display(again, &pmi), 0);
  ASSERT_EQ(UF_PMI_ask_sequence_number(pmi, &number), 0);
  // The datum gets 2 back although the part has already reached 18: the number belongs to the
  // datum's PMI and not to the instance that shows it.
  EXPECT_EQ(number, 2);
  // The numbering is the part's: after a save, a fresh session goes on
  // from 19, and the PMI read back keep their numbers.
  ASSERT_EQ(UF_PART_save(), 0);
  const std::vector<std::string> saved = numbered_pmi();
  fresh_session();
  const tag_t reopened = open_part(folder.path("objects.prt"));
  EXPECT_EQ(numbered_pmi(), saved);
  ASSERT_EQ(UF_PMI_create_pmi(by_name(reopened, UF_drafting_entity_type, "FCF_TEXT"), &made), 0);
  ASSERT_EQ(UF_PMI_ask_sequence_number(made, &number), 0);
  EXPECT_EQ(number, 19);
}

// The expected answers for one region. When origin is false the builder gives a null origin, but
// origin_z is still compared with the region's annotation origin. normal_z is the Z component of
// the plane's third row.
struct Region_row {
  const char* name;
  int type, boundary, hatch;
  bool origin;
  double origin_z, normal_z;
};

TEST_F(Nx_pmi_objects, RegionsAnswerTheirKindCurvesOriginAndPlane) {
  nxa::PmiRegionCollection* regions = display_part()->PmiManager()->PmiRegions();
  std::vector<std::string> names;
  for (nxa::Region* r : *regions) names.push_back(word_of(r->Tag()));
  EXPECT_EQ(names, (std::vector<std::string>{"REGION_TOP", "REGION_SIDE", "REGION_BOTTOM"}));
  for (const Region_row& row : {Region_row{"REGION_TOP", UF_PMI_REGION_RECTANGULAR, 5, 1, true, 20, 1},
                                Region_row{"REGION_SIDE", UF_PMI_REGION_CYLINDRICAL, 3, 1, true, 10, 1},
                                Region_row{"REGION_BOTTOM", UF_PMI_REGION_ARBITRARY, 6, 0, false, 0, -1}}) {
    SCOPED_TRACE(row.name);
    const tag_t tag = by_name(sample, UF_pmi_region_type, row.name);
    int type = -1, subtype = -1;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(tag, &type, &subtype), 0);
    EXPECT_EQ(type, UF_pmi_region_type);
    EXPECT_EQ(subtype, 0);
    auto* region = dynamic_cast<nxa::Region*>(NXOpen::NXObjectManager::Get(tag));
    ASSERT_NE(region, nullptr);
    // A builder made on a region is used here for reading. It is destroyed without a commit, so
    // the region stays as it was.
    nxa::RegionBuilder* b = regions->CreateRegionBuilder(region);
    EXPECT_EQ(b->Type(), row.type);
    EXPECT_EQ(b->Origin() != nullptr, row.origin);
    if (b->Origin()) {
      EXPECT_EQ(b->Origin()->Z, row.origin_z);
    }
    b->Destroy();
    const auto boundary = region->GetBoundaryCurves(), hatch = region->GetHatchCurves();
    EXPECT_EQ(boundary.size(), static_cast<std::size_t>(row.boundary));
    EXPECT_EQ(hatch.size(), static_cast<std::size_t>(row.hatch));
    for (NXOpen::NXObject* c : boundary) {
      ASSERT_EQ(UF_OBJ_ask_type_and_subtype(c->Tag(), &type, &subtype), 0);
      EXPECT_TRUE(type == UF_line_type || type == UF_circle_type) << type;
    }
    const auto associated = region->GetAssociatedObjects();
    ASSERT_EQ(associated.size(), 1u);
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(associated[0]->Tag(), &type, &subtype), 0);
    EXPECT_EQ(subtype, UF_solid_face_subtype);
    EXPECT_EQ(region->AnnotationOrigin().Z, row.origin_z);
    // Its origin as a drafting object is its annotation origin.
    double origin[3] = {-1, -1, -1};
    ASSERT_EQ(UF_DRF_ask_origin(tag, origin), 0);
    EXPECT_EQ(origin[0], region->AnnotationOrigin().X);
    EXPECT_EQ(origin[1], region->AnnotationOrigin().Y);
    EXPECT_EQ(origin[2], row.origin_z);
    EXPECT_EQ(UF_DRF_ask_origin(tag, nullptr), UF_ERR_NULL_ARGUMENT);
    EXPECT_EQ(region->AnnotationPlane()->Orientation().Zz, row.normal_z);
    tag_t pmi = NULL_TAG;
    EXPECT_EQ(UF_PMI_ask_pmi_of_display(tag, &pmi), 0);
    EXPECT_NE(pmi, NULL_TAG);
  }
}

// A region's plane as an object: its tag, the rows it answers.
struct Region_plane {
  // Good for the session it was read in. Across sessions the tests compare the rows instead.
  tag_t tag;
  std::vector<double> rows;
};

// Returns a null tag and no rows when the tag is not a region's, so callers can assert on the tag.
// The nine values go row by row, in the order in which SetPlane takes them.
Region_plane plane_of(tag_t region) {
  auto* r = dynamic_cast<nxa::Region*>(NXOpen::NXObjectManager::Get(region));
  if (!r) return {NULL_TAG, {}};
  NXOpen::Xform* plane = r->AnnotationPlane();
  const NXOpen::Matrix3x3 m = plane->Orientation();
  return {plane->Tag(), {m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz}};
}

std::vector<tag_t> xforms_of(tag_t part) {
  std::vector<tag_t> found;
  tag_t object = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, UF_xform_type, &object) == 0 && object != NULL_TAG) found.push_back(object);
  return found;
}

// Splits at any white space and drops it, and joined puts single spaces back. A line changed this
// way keeps its meaning only if none of its words holds a space.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
  return line;
}

// True for an 'l' followed by one or more digits: "l4" is a link count, while "l" alone and "line"
// are not.
bool link_count(const std::string& word) {
  return word.size() > 1 && word[0] == 'l' && word.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The part file's text as a part written before regions kept their plane
// objects: each region's last link and the xform it names left out, the
// end line counting the objects left (the sample's names hold no spaces).
std::string without_region_planes(const std::string& text) {
  std::vector<std::string> lines;
  // The planes are gathered over the whole text first and their lines left out in a second pass,
  // so it does not matter whether a region stands before or after its xform.
  std::set<std::string> planes;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = words_of(line);
    if (w.size() > 2 && w[1] == "pmi_region") {
      const auto l = std::find_if(w.begin() + 2, w.end(), link_count);
      // With the count at position at and n links, the links stand at at + 1 to at + n, so at + n
      // is the last one, the plane. For l4 that is the fourth word after the count.
      const std::size_t at = static_cast<std::size_t>(l - w.begin()), n = std::stoul(l->substr(1));
      planes.insert(w.at(at + n));
      w.erase(w.begin() + static_cast<std::ptrdiff_t>(at + n));
      // The erased word stood after the count, so the position is still right, and the count goes
      // down to match the links that are left.
      w[at] = "l" + std::to_string(n - 1);
      line = joined(w);
    }
    lines.push_back(line);
  }
  // The end line counts the objects.
  std::string out;
  for (const std::string& line : lines) {
    const std::vector<std::string> w = words_of(line);
    if (w.size() == 2 && w[0] == "end") {
      // The total has to go down by the number of lines dropped: with three regions and a plane
      // each, by 3.
      out += "end " + std::to_string(std::stoul(w[1]) - planes.size()) + "\n";
    } else if (!(w.size() > 1 && w[1] == "xform" && planes.count(w[0]))) {
      out += line + "\n";
    }
  }
  return out;
}

// The text with the first xform's origin x changed to 7.
std::string first_xform_moved(const std::string& text) {
  // Changes one xform and copies the other lines, each ended by a newline. If no xform with twelve
  // reals is found, nothing is changed, and the test's check that the text differs stops there.
  std::string out;
  bool moved = false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = words_of(line);
    if (!moved && w.size() > 1 && w[1] == "xform") {
      const auto r = std::find(w.begin(), w.end(), "r12");
      if (r != w.end() && r + 1 != w.end()) {
        *(r + 1) = "7";
        moved = true;
        line = joined(w);
      }
    }
    out += line + "\n";
  }
  return out;
}

TEST_F(Nx_pmi_objects, ARegionsPlaneIsAnXformKeptWithTheRegionAndGoneWithIt) {
  const char* names[] = {"REGION_TOP", "REGION_SIDE", "REGION_BOTTOM"};
  std::vector<Region_plane> planes;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const tag_t region = by_name(sample, UF_pmi_region_type, name);
    // Asked through the region's own object, so the tag is that of the plane the region really
    // uses. The checks below then look at it as an object of the part.
    const Region_plane plane = plane_of(region);
    ASSERT_NE(plane.tag, NULL_TAG);
    int type = -1, subtype = -1;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(plane.tag, &type, &subtype), 0);
    EXPECT_EQ(type, UF_xform_type);
    EXPECT_EQ(subtype, 0);
    // The object manager hands out the same plane; it answers the rows the
    // region's builder gives.
    EXPECT_EQ(NXOpen::NXObjectManager::Get(plane.tag),
              dynamic_cast<nxa::Region*>(NXOpen::NXObjectManager::Get(region))->AnnotationPlane());
    nxa::RegionBuilder* b = display_part()->PmiManager()->PmiRegions()->CreateRegionBuilder(
        dynamic_cast<nxa::Region*>(NXOpen::NXObjectManager::Get(region)));
    const NXOpen::Matrix3x3 m = b->Plane();
    b->Destroy();
    EXPECT_EQ(plane.rows, (std::vector<double>{m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz}));
    // It cannot go while its region lives.
    EXPECT_EQ(UF_OBJ_delete_object(plane.tag), UF_ERR_IN_USE);
    planes.push_back(plane);
  }
  // Three regions and three xforms: the sample holds no others, so the later counts show at once
  // if a plane is left over or made twice.
  EXPECT_EQ(xforms_of(sample).size(), 3u);
  // A region given another plane keeps its plane object, which follows.
  const tag_t top = by_name(sample, UF_pmi_region_type, "REGION_TOP");
  nxa::RegionBuilder* b = display_part()->PmiManager()->PmiRegions()->CreateRegionBuilder(
      dynamic_cast<nxa::Region*>(NXOpen::NXObjectManager::Get(top)));
  b->SetPlane({0, 1, 0, 0, 0, 1, 1, 0, 0});
  b->Commit();
  b->Destroy();
  Region_plane turned = plane_of(top);
  EXPECT_EQ(turned.tag, planes[0].tag);
  EXPECT_EQ(turned.rows, (std::vector<double>{0, 1, 0, 0, 0, 1, 1, 0, 0}));
  // The list has to follow the edit, since the reopened parts below are compared with these rows.
  planes[0] = turned;
  // Saved and read back in a fresh session, every region has its plane
  // again, of the same rows, and no other xform is made.
  ASSERT_EQ(UF_PART_save(), 0);
  // Read now, while the file still has all three regions. The save after the deletion below
  // overwrites it, and both altered parts are made from this text.
  const std::string saved = read_whole_file(folder.path("objects.prt"));
  fresh_session();
  tag_t part = open_part(folder.path("objects.prt"));
  ASSERT_NE(part, NULL_TAG);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    const Region_plane plane = plane_of(by_name(part, UF_pmi_region_type, names[k]));
    int type = -1, subtype = -1;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(plane.tag, &type, &subtype), 0);
    EXPECT_EQ(type, UF_xform_type);
    EXPECT_EQ(plane.rows, planes[k].rows);
  }
  EXPECT_EQ(xforms_of(part).size(), 3u);
  // Deleting a region deletes its plane; the others keep theirs, also in
  // the part saved after.
  const Region_plane side = plane_of(by_name(part, UF_pmi_region_type, "REGION_SIDE"));
  ASSERT_EQ(UF_OBJ_delete_object(by_name(part, UF_pmi_region_type, "REGION_SIDE")), 0);
  // Asked with the plane's tag, taken before the region was deleted. The test deletes the region
  // alone, so the plane went with it.
  EXPECT_EQ(UF_OBJ_ask_status(side.tag), UF_OBJ_DELETED);
  EXPECT_EQ(xforms_of(part).size(), 2u);
  ASSERT_EQ(UF_PART_save(), 0);
  fresh_session();
  part = open_part(folder.path("objects.prt"));
  ASSERT_NE(part, NULL_TAG);
  EXPECT_EQ(xforms_of(part).size(), 2u);
  EXPECT_EQ(by_name(part, UF_pmi_region_type, "REGION_SIDE"), NULL_TAG);
  // A part written before regions kept their planes loads, each region
  // given a plane of its own rows.
  const std::string older = without_region_planes(saved);
  // These two checks show that the planes were really taken out. Without them the load below could
  // succeed on an unchanged part and prove nothing about the older form.
  ASSERT_NE(older, saved);
  ASSERT_EQ(older.find(" xform "), std::string::npos);
  std::ofstream(folder.path("older.prt"), std::ios::binary) << older;
  fresh_session();
  part = open_part(folder.path("older.prt"));
  ASSERT_NE(part, NULL_TAG);
  std::set<tag_t> distinct;
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    const Region_plane plane = plane_of(by_name(part, UF_pmi_region_type, names[k]));
    int type = -1, subtype = -1;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(plane.tag, &type, &subtype), 0);
    EXPECT_EQ(type, UF_xform_type);
    EXPECT_EQ(plane.rows, planes[k].rows);
    distinct.insert(plane.tag);
  }
  // The rows alone would also match if regions of equal rows shared one object. Three different
  // tags show a plane for each region.
  EXPECT_EQ(distinct.size(), 3u);
  // A plane object that is not its region's is refused at load.
  const std::string wrong = first_xform_moved(saved);
  ASSERT_NE(wrong, saved);
  std::ofstream(folder.path("wrong.prt"), std::ios::binary) << wrong;
  fresh_session();
  tag_t refused = NULL_TAG;
  UF_PART_load_status_t status{};
  // Any failure status will do here. The xform's origin no longer agrees with the region that
  // names it, and the part is refused as a whole instead of being loaded with a wrong plane.
  EXPECT_NE(UF_PART_open(folder.path("wrong.prt").c_str(), &refused, &status), 0);
  UF_PART_free_load_status(&status);
}

TEST_F(Nx_pmi_objects, TheRegionBuilderChecksWhatItIsGivenAndChangesNothingOnFailure) {
  nxa::PmiRegionCollection* regions = display_part()->PmiManager()->PmiRegions();
  tag_t line = NULL_TAG, face = NULL_TAG;
  UF_CURVE_line_t l = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
  auto* bottom = dynamic_cast<nxa::Region*>(
      NXOpen::NXObjectManager::Get(by_name(sample, UF_pmi_region_type, "REGION_BOTTOM")));
  ASSERT_NE(bottom, nullptr);
  face = bottom->GetAssociatedObjects().at(0)->Tag();
  // The file as it is before the builders are used. It is compared at the end, to show that
  // committing a region changes the part in memory and leaves the file alone until a save.
  const std::string before = read_whole_file(folder.path("objects.prt"));
  const std::vector<std::string> pmi_before = numbered_pmi();
  struct Bad {
    const char* what;
    // Puts one fault into a builder that already has a valid boundary line, so the status expected
    // can be put down to that fault.
    std::function<void(nxa::RegionBuilder*)> set;
    int status;
  };
  const std::vector<Bad> bad = {
      {"type", [](nxa::RegionBuilder* b) { b->SetType(5); }, UF_ERR_BAD_VALUE},
      {"plane", [](nxa::RegionBuilder* b) { b->SetPlane({1, 0, 0, 1, 0, 0, 0, 0, 1}); }, UF_ERR_NOT_ORTHONORMAL},
      {"face as curve", [&](nxa::RegionBuilder* b) { b->BoundaryCurves()->Add(NXOpen::NXObjectManager::Get(face)); },
       UF_ERR_WRONG_CLASS},
      {"curve as object", [&](nxa::RegionBuilder* b) { b->AssociatedObjects()->Add(NXOpen::NXObjectManager::Get(line)); },
       UF_ERR_WRONG_CLASS},
      {"curve twice",
       [&](nxa::RegionBuilder* b) {
         b->BoundaryCurves()->Add(NXOpen::NXObjectManager::Get(line));
         b->HatchCurves()->Add(NXOpen::NXObjectManager::Get(line));
       },
       UF_ERR_BAD_VALUE},
      {"origin", [](nxa::RegionBuilder* b) { b->SetOrigin({std::nan(""), 0, 0}); }, UF_ERR_BAD_VALUE},
  };
  for (const Bad& row : bad) {
    SCOPED_TRACE(row.what);
    nxa::RegionBuilder* b = regions->CreateRegionBuilder(nullptr);
    // Added before the row's own setting. In the "curve twice" row the same line is then added to
    // the boundary once more and to the hatch.
    b->BoundaryCurves()->Add(NXOpen::NXObjectManager::Get(line));
    row.set(b);
    EXPECT_FALSE(b->Validate());
    // Validate answers false without a reason, and the commit throws. nxopen_error_code turns the
    // exception into the status that is compared.
    EXPECT_EQ(nxopen_error_code([&] { b->Commit(); }), row.status);
    b->Destroy();
  }
  EXPECT_EQ(numbered_pmi(), pmi_before);
  int count = 0;
  for (nxa::Region* r : *regions) count += r != nullptr;
  EXPECT_EQ(count, 3);
  // An arbitrary region without curves may be made; a builder of a region
  // changes it and the region keeps its number.
  nxa::RegionBuilder* empty = regions->CreateRegionBuilder(nullptr);
  empty->SetType(UF_PMI_REGION_ARBITRARY);
  EXPECT_TRUE(empty->Validate());
  NXOpen::NXObject* made = empty->Commit();
  empty->Destroy();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(dynamic_cast<nxa::Region*>(made)->GetBoundaryCurves().empty());
  // The new region has no name, so its word is its tag. It gets 18, the number after the sample's
  // 17, so the failed commits above did not use up any numbers.
  EXPECT_EQ(numbered_pmi().back(), "18:" + std::to_string(made->Tag()));
  nxa::RegionBuilder* edit = regions->CreateRegionBuilder(bottom);
  edit->SetType(UF_PMI_REGION_CIRCULAR);
  edit->SetOrigin({1, 2, 3});
  edit->HatchCurves()->Add(NXOpen::NXObjectManager::Get(line));
  // The commit of an edit returns the very object that was edited, not a new one, so pointers to
  // the region stay good.
  EXPECT_EQ(edit->Commit(), bottom);
  edit->Destroy();
  nxa::RegionBuilder* read = regions->CreateRegionBuilder(bottom);
  EXPECT_EQ(read->Type(), UF_PMI_REGION_CIRCULAR);
  ASSERT_NE(read->Origin(), nullptr);
  EXPECT_EQ(read->Origin()->Y, 2);
  read->Destroy();
  // REGION_BOTTOM has no hatch curves in the sample, so this one is the line added by the edit.
  EXPECT_EQ(bottom->GetHatchCurves().size(), 1u);
  EXPECT_EQ(numbered_pmi().at(16), "17:REGION_BOTTOM");
  // A region's curve cannot be deleted while the region holds it.
  EXPECT_EQ(UF_OBJ_delete_object(line), UF_ERR_IN_USE);
  // A builder of something that is no region is refused.
  EXPECT_EQ(nxopen_error_code([&] {
              // A Region object can be put round any tag, here that of a display instance. The C++
              // type says nothing then, and the refusal has to come from the object behind the
              // tag.
              nxa::Region fake(instance("SHOW_FCF"));
              regions->CreateRegionBuilder(&fake);
            }),
            UF_ERR_WRONG_CLASS);
  EXPECT_EQ(read_whole_file(folder.path("objects.prt")), before);  // nothing saved
}

TEST_F(Nx_pmi_objects, DatumsAndFramesAreTheSymbolsTheirInstancesAreDrawnWith) {
  nxa::AnnotationManager* manager = display_part()->Annotations();
  std::vector<std::string> datums, frames;
  for (nxa::Datum* d : *manager->Datums()) datums.push_back(word_of(d->Tag()) + " " + d->Label());
  for (nxa::Fcf* f : *manager->Fcfs()) frames.push_back(word_of(f->Tag()));
  EXPECT_EQ(datums, (std::vector<std::string>{"A_TEXT A"}));
  EXPECT_EQ(frames, (std::vector<std::string>{"FCF_TEXT"}));
  EXPECT_NE(dynamic_cast<nxa::Fcf*>(NXOpen::NXObjectManager::Get(by_name(sample, UF_drafting_entity_type, "FCF_TEXT"))),
            nullptr);
  // A symbol no instance is drawn with is neither.
  std::string text = "X";
  char* lines[1] = {text.data()};
  const double at[3] = {0, 0, 0};
  UF_DRF_object_t none{};
  tag_t loose = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_gdt_symbol(1, lines, at, UF_DRF_no_leader, UF_DRF_leader_attach_screen, &none, at, 0, &loose),
            0);
  NXOpen::TaggedObject* o = NXOpen::NXObjectManager::Get(loose);
  EXPECT_EQ(dynamic_cast<nxa::Fcf*>(o), nullptr);
  EXPECT_EQ(dynamic_cast<nxa::Datum*>(o), nullptr);
  // The loose symbol is still handed out as an annotation. Only the narrower kinds depend on an
  // instance that is drawn with it.
  EXPECT_NE(dynamic_cast<nxa::Annotation*>(o), nullptr);
  int count = 0;
  for (nxa::Datum* d : *manager->Datums()) count += d != nullptr;
  EXPECT_EQ(count, 1);
}

TEST_F(Nx_pmi_objects, APmiIsAttachedToTheFacesOfItsFeatureOrTheObjectsOfWhatItWasMadeFor) {
  // Per PMI (by its first display instance) the kinds of its objects.
  std::vector<std::string> rows;
  for (nxa::Pmi* pmi : *display_part()->PmiManager()->Pmis()) {
    std::string row = word_of(pmi->GetDisplayInstances().front()->Tag()) + ":";
    for (NXOpen::NXObject* o : pmi->GetAssociatedObject()->GetObjects()) {
      int type = 0, subtype = 0;
      EXPECT_EQ(UF_OBJ_ask_type_and_subtype(o->Tag(), &type, &subtype), 0);
      // Type and subtype as numbers: 70/2 is a solid face and 2/0 a point, as for the two
      // references of PMI_NOTE.
      row += " " + std::to_string(type) + "/" + std::to_string(subtype);
    }
    rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), sample_pmi.size());
  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {0, "SHOW_FCF: 70/2"}, {1, "SHOW_A: 70/2"}, {2, "SHOW_RECT:"}, {4, "PMI_NOTE: 70/2 2/0"},
      {12, "PMI_BARE:"}, {14, "REGION_TOP: 70/2"}};
  for (const auto& [at, row] : expected) EXPECT_EQ(rows[at], row);
  // One record per PMI; a tag of no PMI is refused.
  nxa::Pmi* first = *display_part()->PmiManager()->Pmis()->begin();
  // Asked twice, the same address comes back: the record belongs to the PMI and is not made anew
  // for each call.
  EXPECT_EQ(first->GetAssociatedObject(), first->GetAssociatedObject());
  nxa::Pmi fake(instance("SHOW_FCF"));
  EXPECT_EQ(nxopen_error_code([&] { fake.GetAssociatedObject(); }), UF_ERR_WRONG_CLASS);
}

TEST_F(Nx_pmi_objects, ComponentDataGivesTheLinesOfAnAnnotation) {
  nxa::AnnotationManager* manager = display_part()->Annotations();
  // Writes each line as its type, its start and its end. The stream prints whole coordinates
  // without decimals, so 10.0 is written as "10".
  auto lines_of = [&](const char* name, int type) {
    auto* a = dynamic_cast<nxa::Annotation*>(NXOpen::NXObjectManager::Get(by_name(sample, type, name)));
    std::vector<std::string> out;
    for (nxa::LineComponent* l : manager->CreateComponentData(a)->GetLineComponents()) {
      std::ostringstream row;
      row << l->Type() << ' ' << l->StartPoint().X << ',' << l->StartPoint().Y << ',' << l->StartPoint().Z << ' '
          << l->EndPoint().X << ',' << l->EndPoint().Y << ',' << l->EndPoint().Z;
      out.push_back(row.str());
    }
    return out;
  };
  // The frame's symbol and its instance: the four frame lines.
  const std::vector<std::string> frame = {"2 10,0,0 30,0,0", "2 30,0,0 30,6,0", "2 30,6,0 10,6,0", "2 10,6,0 10,0,0"};
  // Each line starts where the one before ends and the last returns to (10, 0, 0), a closed box of
  // 20 by 6. A change in the order or direction of the lines fails the test too.
  EXPECT_EQ(lines_of("FCF_TEXT", UF_drafting_entity_type), frame);
  EXPECT_EQ(lines_of("SHOW_FCF", UF_gdt_display_instance_type), frame);
  // The label: its leader from the model position to the text.
  EXPECT_EQ(lines_of("PMI_LABEL", UF_drafting_entity_type), (std::vector<std::string>{"1 5,0,0 30,30,0"}));
  EXPECT_EQ(nxopen_error_code([&] { manager->CreateComponentData(nullptr); }), UF_ERR_NULL_ARGUMENT);
  auto* region = dynamic_cast<nxa::Annotation*>(
      NXOpen::NXObjectManager::Get(by_name(sample, UF_pmi_region_type, "REGION_TOP")));
  // A region is an annotation by its C++ type, so the cast succeeds, but it gives no component
  // data and is refused by class.
  EXPECT_EQ(nxopen_error_code([&] { manager->CreateComponentData(region); }), UF_ERR_WRONG_CLASS);
}

TEST_F(Nx_pmi_objects, GdtFeaturesAreObjectsOfTheirOwnTypeBySubtype) {
  // A multiple datum of A and B beside the sample's features.
  UF_GDT_feature_t f;
  // The records are initialised first, so the fields not set below hold the defaults of
  // UF_GDT_init and not whatever was on the stack.
  UF_GDT_init(UF_GDT_FEATURE_RECORD, &f);
  std::snprintf(f.name.text, sizeof f.name.text, "%s", "AB");
  UF_GDT_multiple_t m;
  UF_GDT_init(UF_GDT_MULTIPLE_RECORD, &m);
  m.num_datums = 2;
  m.datums[0] = by_name(sample, UF_tol_feature_type, "DATUM_A");
  m.datums[1] = by_name(sample, UF_tol_feature_type, "DATUM_B");
  tag_t multiple = NULL_TAG;
  ASSERT_EQ(UF_GDT_create_datum_multiple(&f, &m, &multiple), 0);
  ASSERT_EQ(UF_OBJ_set_name(multiple, "DATUM_AB"), 0);
  struct Row {
    const char* name;
    int subtype;
  };
  std::vector<std::string> cycled;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(sample, UF_tol_feature_type, &o) == 0 && o != NULL_TAG;)
    cycled.push_back(word_of(o));
  // B's targets B1 and B2 are GD&T objects of their own.
  EXPECT_EQ(cycled, (std::vector<std::string>{"DATUM_A", "DATUM_B", "FCF_SIDE", "B1", "B2", "DATUM_AB"}));
  for (const Row& row : {Row{"DATUM_A", UF_tol_feature_datum_subtype}, Row{"DATUM_B", UF_tol_feature_datum_subtype},
                         Row{"FCF_SIDE", UF_tol_feature_subtype}, Row{"B1", UF_tol_feature_subtype},
                         Row{"B2", UF_tol_feature_subtype}, Row{"DATUM_AB", UF_tol_feature_multiple_subtype}}) {
    SCOPED_TRACE(row.name);
    int type = 0, subtype = -1;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(by_name(sample, UF_tol_feature_type, row.name), &type, &subtype), 0);
    EXPECT_EQ(type, UF_tol_feature_type);
    EXPECT_EQ(subtype, row.subtype);
    // The read loop's cycle by type and subtype finds it.
    tag_t found = NULL_TAG;
    bool seen = false;
    // The cycle runs on to its end even after a match, with the tag as cursor, and seen keeps a
    // match once there is one.
    while (UF_MODL_ask_object(UF_tol_feature_type, row.subtype, &found) == 0 && found != NULL_TAG)
      seen = seen || word_of(found) == row.name;
    EXPECT_TRUE(seen);
  }
  // Its frames are parts of it, of no type.
  int type = -1, subtype = -1;
  // Looked up under type 0, the type that the next line expects back for a frame.
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(by_name(sample, 0, "FRAME_SIDE"), &type, &subtype), 0);
  EXPECT_EQ(type, 0);
}

TEST_F(Nx_pmi_objects_sample, TheAssemblyBesideItShowsTheFrameAsInheritedPmiInAFreshSession) {
  fresh_session();
  // Cut just after the last slash, so the file names can be added directly.
  const std::string folder_of_kept = kept().substr(0, kept().rfind('/') + 1);
  const tag_t assembly = open_part(folder_of_kept + "objects_assembly.prt");
  ASSERT_NE(assembly, NULL_TAG);
  // Asks for the part by its path without opening it. A tag comes back only if opening the
  // assembly has already loaded the component.
  const tag_t component = UF_PART_ask_part_tag((folder_of_kept + "objects.prt").c_str());
  ASSERT_NE(component, NULL_TAG);  // loaded as the assembly's child
  const tag_t inherited = by_name(assembly, UF_gdt_display_instance_type, "INHERITED_FCF");
  tag_t parent = NULL_TAG;
  ASSERT_EQ(UF_DRF_ask_parent_of_inherited_pmi(inherited, &parent), 0);
  EXPECT_EQ(parent, by_name(component, UF_gdt_display_instance_type, "SHOW_FCF"));
  // numbered_pmi reads the display part, and two parts are loaded here. The assembly numbers its
  // own PMI, so the inherited one is 1 there whatever the component has.
  ASSERT_EQ(UF_PART_set_display_part(assembly), 0);
  EXPECT_EQ(numbered_pmi(), (std::vector<std::string>{"1:INHERITED_FCF"}));
}


TEST_F(Nx_pmi_objects_sample, TheKeptPartIsWhatTheBuilderMakes) {
  UF_PART_close_all();
  ASSERT_EQ(nx_make_pmi_objects_sample(folder.path()), 0);
  const std::string made = read_whole_file(folder.path("objects.prt"));
  // With GCV_WRITE_SAMPLES set the kept file is replaced before it is compared, so that run writes
  // the new sample and then agrees with it. The temporary stream is closed before the file is read
  // back.
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept(), std::ios::binary) << made;
  // Compared inside EXPECT_TRUE, so a difference prints the message and not the whole text of both
  // files, as EXPECT_EQ would.
  EXPECT_TRUE(made == read_whole_file(kept())) << "the PMI objects sample differs from the builder's";
  const std::string assembly = kept().substr(0, kept().rfind('/') + 1) + "objects_assembly.prt";
  const std::string made_assembly = read_whole_file(folder.path("objects_assembly.prt"));
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(assembly, std::ios::binary) << made_assembly;
  EXPECT_TRUE(made_assembly == read_whole_file(assembly)) << "the assembly beside it differs from the builder's";
}

TEST_F(Nx_pmi_objects_sample, AFreshSessionReportsTheSameDisplaysAndSavesTheSameText) {
  fresh_session();
  // The same part is built and reported in one session and the kept one read in another, so lines
  // that agree cannot depend on what the first session held in memory.
  ASSERT_EQ(nx_make_pmi_objects_sample(folder.path()), 0);
  const std::string built = nx_part_report(folder.path("objects.prt"));
  fresh_session();
  // The second path receives the part as it is saved again, which is compared with the kept file
  // at the end.
  const std::string report = nx_part_report(kept(), folder.path("again.prt"));
  EXPECT_EQ(lines_starting(report, "display "), lines_starting(built, "display ")) << report;
  EXPECT_EQ(lines_starting(report, "display "),
            (std::vector<std::string>{
                "display SHOW_FCF of FRAME_SIDE views TOP,FRONT curves 4 texts 1 leaders 0",
                "display SHOW_A of DATUM_A views FRONT curves 0 texts 1 leaders 0",
                "display SHOW_RECT of B1 views FRONT curves 0 texts 0 leaders 0 xhatch 2.5 45",
                "display SHOW_DIA of B2 views FRONT curves 0 texts 0 leaders 0 xhatch 1.25 135"}))
      << report;
  EXPECT_EQ(lines_starting(report, "pmi "), lines_starting(built, "pmi ")) << report;
  // One line per smart PMI object, the nine rows of the table further up.
  EXPECT_EQ(lines_starting(report, "pmi ").size(), 9u) << report;
  EXPECT_EQ(lines_starting(report, "pmi PMI_NUMBER ").at(0),
            "pmi PMI_NUMBER 158 0 ATTR_NUMBER type 4 refs 0 leaders 0 attributes 1 [4 PMI Attribute 1:Depth=12.5 "
            "1:Fit=12.123456]");
  // The first 56 characters reach into the word "attributes", so the line is checked up to its
  // leaders and the attribute's contents are left to the comparison with the built part.
  EXPECT_EQ(lines_starting(report, "pmi PMI_NOTE ").at(0).substr(0, 56),
            "pmi PMI_NOTE 158 0 NOTE_1 type 10 refs 2 leaders 2 attri");
  EXPECT_EQ(lines_starting(report, "sequence "), lines_starting(built, "sequence ")) << report;
  EXPECT_EQ(lines_starting(report, "sequence ").size(), 17u) << report;
  EXPECT_EQ(lines_starting(report, "sequence 1 ").at(0), "sequence 1 shows SHOW_FCF") << report;
  EXPECT_EQ(lines_starting(report, "region "), lines_starting(built, "region ")) << report;
  // The curves are boundary and hatch together: 5 + 1 = 6 for the top, 3 + 1 = 4 for the side and
  // 6 + 0 = 6 for the bottom.
  EXPECT_EQ(lines_starting(report, "region "),
            (std::vector<std::string>{"region REGION_TOP rectangular curves 6", "region REGION_SIDE cylindrical curves 4",
                                      "region REGION_BOTTOM arbitrary curves 6"}))
      << report;
  // Opening the kept part and saving it must give back the same bytes, so anything that loading
  // drops, reorders or adds shows up here even if the reports agree.
  EXPECT_TRUE(read_whole_file(folder.path("again.prt")) == read_whole_file(kept()));
}

}  // namespace
