// The read side of views and drawings: what each view shows, read against
// a hand count; views' clipping, centre, rotation and perspective as set;
// member view placement; section lines of every type; kanji notes; hidden
// components and explosions; the listing lines of sections; SyncViews by
// release; the kept views sample.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_assem_queries.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_facets.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "tests/nxopen/nx_drafting_fixture.h"
#include "tests/support/nxopen/nx_listing_search.h"
#include "tests/support/nxopen/nx_part_report.h"
#include "tests/support/nxopen/nx_views_read_sample.h"

namespace {

// Paths are built from GCV_TEST_DATA_DIR at run time, so kept("drafting.prt") is that folder
// followed by /nxopen/drafting.prt. The sample test also writes to this path when
// GCV_WRITE_SAMPLES is set, so every other test that opens a kept part then reads what was
// written.
std::string kept(const char* name) {
  std::string path = GCV_TEST_DATA_DIR;
  path += "/nxopen/";
  path += name;
  return path;
}

// The nx_part fuzz target's seed of the sample.
std::string corpus_seed() {
  std::string path = GCV_TEST_DATA_DIR;
  path += "/../../fuzz/corpus/nx_part/views_read";
  return path;
}

// Tests come in two kinds: those that work on the fixture's own part through part, and those that
// call open_kept first and then work on opened. View tags looked up before open_kept belong to the
// closed part, so ask for them afterwards.
class Nx_read_views : public Nx_drafting_test {
 protected:
  // Opens a kept part in place of the fixture's part.
  void open_kept(const char* name) {
    // The fixture's part is closed first, so that lookups by name run on the kept part. A fatal
    // assertion in here leaves only this helper: the calling test carries on.
    ASSERT_EQ(UF_PART_close_all(), 0);
    UF_PART_load_status_t load;
    ASSERT_EQ(UF_PART_open(kept(name).c_str(), &opened, &load), 0) << name << ' ' << nx_last_open_failure();
    UF_PART_free_load_status(&load);
  }
  // Stays NULL_TAG until open_kept has run; tests on the fixture's own part use part instead.
  tag_t opened = NULL_TAG;
};

// An object without a name makes the query return a status other than 0, which becomes "-". That
// character sorts before the letters, so the unnamed objects stand first in the expected lists.
std::string name_of(tag_t object) {
  char name[UF_OBJ_NAME_LEN + 1];
  return UF_OBJ_ask_name(object, name) == 0 ? name : "-";
}

// An object's word: its name ("-" for none); an object occurrence's its
// prototype's name, "@" and its component's instance name.
std::string word_of(tag_t object) {
  if (!UF_ASSEM_is_occurrence(object)) return name_of(object);
  std::string file, refset, instance;
  double origin[3];
  int status = 0;
  // The way runs from the object occurrence to its parent component, then to the instance of that
  // component. Only the instance name is used, so an occurrence of BLOCK under C1 becomes
  // BLOCK@C1; the other outputs are there because the call asks for them.
  nx_ask_instance(UF_ASSEM_ask_inst_of_part_occ(UF_ASSEM_ask_parent_component(object)), &file, &refset, &instance,
                  origin, &status);
  return name_of(UF_ASSEM_ask_prototype_of_occ(object)) + "@" + instance;
}

// Returns the tags in the order the query gives them, which the comparison of the three interfaces
// relies on. It also checks at each call that no object is reported as clipped and that the empty
// clipped list is a null pointer.
std::vector<tag_t> visible(tag_t view) {
  int n = -1, clipped = -1;
  tag_t *objects = nullptr, *clip = nullptr;
  EXPECT_EQ(UF_VIEW_ask_visible_objects(view, &n, &objects, &clipped, &clip), 0);
  EXPECT_EQ(clipped, 0);
  EXPECT_EQ(clip, nullptr);
  // A query that fails and leaves n at -1 gives an empty vector here instead of a range that runs
  // backwards. The tags are copied before UF_free releases the array.
  std::vector<tag_t> tags(objects, objects + std::max(n, 0));
  UF_free(objects);
  return tags;
}

// The words of what a view shows, sorted and joined by blanks.
std::string shown_words(tag_t view) {
  std::vector<std::string> words;
  for (tag_t t : visible(view)) words.push_back(word_of(t));
  // Sorting makes the result independent of the order of the query. Duplicates are kept on
  // purpose: the number of "-" words is what counts the unnamed section lines and segments.
  std::sort(words.begin(), words.end());
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

TEST_F(Nx_read_views, WhatEachViewShowsIsTheHandCount) {
  struct Case {
    const char* file;
    const char* view;
    const char* words;  // sorted
    const char* why;
  };
  // The long row can be checked by hand: the five section lines of views_read.prt have 3, 3, 5, 2
  // and 2 segments, 15 together, so 20 unnamed objects. With the 7 named ones TOP@1 shows 27, the
  // number the report test expects as well.
  const Case cases[] = {
      {"drafting.prt", "TOP@1", "- - - - L1 L2 L3 P1 SYMBOL_3D",
       "layer 20 hidden in mode 2, BLANKED blanked, P1 and the section line with its three segments view dependent "
       "here, L2 edited over part of its range"},
      {"drafting.prt", "RIGHT@4", "L1 L2 SYMBOL_3D", "layer 20 hidden in mode 1, L3 edited with font 0 throughout"},
      {"drafting.prt", "FRONT@2", "L2 L3 ON_LAYER_20 SYMBOL_3D", "L1 erased, clipping hides nothing"},
      {"drafting.prt", "TOP", "L1 L2 L3 ON_LAYER_20 SYMBOL_3D", "what is view dependent elsewhere is not shown"},
      {"drafting.prt", "SX@3", "L1 L2 L3 ON_LAYER_20 SYMBOL_3D", "a section view shows the model"},
      {"drafting.prt", "D1@0", "TITLE", "a sheet shows only what is view dependent in it"},
      {"drafting.prt", "D2@0", "symbol", "the pattern placed on the sheet"},
      {"views_read.prt", "TFR-ISO", "BLOCK@C1 EDGE_A EDGE_B FACETS MARK SOLID",
       "C2 hidden in the work view; the facetted cube and its model"},
      {"views_read.prt", "EXPLODED", "BLOCK@C1 BLOCK@C2 EDGE_A EDGE_B FACETS MARK SOLID",
       "object occurrences of both components"},
      {"views_read.prt", "TOP@1",
       "- - - - - - - - - - - - - - - - - - - - BLOCK@C1 BLOCK@C2 EDGE_A EDGE_B FACETS MARK SOLID",
       "five section lines with their fifteen segments"},
      {"views_read.prt", "D1@0", "KANJI", "the kanji note on the sheet"},
  };
  // Remembers which file is open, so that neighbouring rows of one file share a single open. The
  // empty start matches no row, so the first row opens its part; a row out of its group costs only
  // a further open.
  const char* open = "";
  for (const Case& c : cases) {
    if (std::strcmp(open, c.file) != 0) {
      open_kept(c.file);
      open = c.file;
    }
    // The view is looked up by name for each row, because its tag is good only for the part that
    // is open now.
    EXPECT_EQ(shown_words(view(c.view)), c.words) << c.file << ' ' << c.view << ": " << c.why;
  }
}

TEST_F(Nx_read_views, TheObjectInterfaceAndTheCycleGiveTheSameVisibleObjects) {
  open_kept("views_read.prt");
  int views = 0;
  for (tag_t v = NULL_TAG; UF_OBJ_cycle_objs_in_part(opened, UF_view_type, &v) == 0 && v != NULL_TAG; ++views) {
    const std::vector<tag_t> listed = visible(v);
    // The vectors are compared unsorted, here and below, so the interfaces must agree on the order
    // of the objects as well as on the set.
    EXPECT_EQ(shown(v), listed) << name_of(v);
    auto* as_view = dynamic_cast<NXOpen::View*>(NXOpen::NXObjectManager::Get(v));
    // Every tag that the cycle over UF_view_type gives must map to an NXOpen::View, sheets and
    // member views included; the assertion also keeps the loop below from following a null
    // pointer.
    ASSERT_NE(as_view, nullptr);
    std::vector<tag_t> asked;
    for (NXOpen::NXObject* o : as_view->AskVisibleObjects()) asked.push_back(o->Tag());
    EXPECT_EQ(asked, listed) << name_of(v);
  }
  // Without this a cycle that ended at once would pass, since none of the checks in the loop would
  // have run.
  EXPECT_GT(views, 10);
}

TEST_F(Nx_read_views, ClippingCentreRotationAndPerspectiveReadBackAsSet) {
  const tag_t top = view("TOP");
  // The six numbers are the view's X and Y axes. The third row of the matrix read back is their
  // cross product: (0, 1, 0) x (-1, 0, 0) = (0, 0, 1). With view X along absolute Y, the centre
  // (1, 2, 3) has view X 2 and view Y -1.
  const double centre[3] = {1, 2, 3}, axes[6] = {0, 1, 0, -1, 0, 0};
  ASSERT_EQ(uc6431("TOP", centre, 4), 0);
  ASSERT_EQ(uc6434("TOP", 4, NULL_TAG, axes), 0);
  // The two values of each pair differ, so a query that swapped the two clipping planes would be
  // caught.
  const int set_status[2] = {2, 3};
  const double set_distance[2] = {30, -30};
  ASSERT_EQ(uc6437("TOP", set_status, set_distance), 0);
  double c[3], m[9], clip[4], d[2];
  int status[2];
  ASSERT_EQ(UF_VIEW_ask_center(top, c), 0);
  EXPECT_EQ(std::vector<double>(c, c + 3), std::vector<double>(centre, centre + 3));
  ASSERT_EQ(UF_VIEW_ask_rotation(top, m), 0);
  EXPECT_EQ(std::vector<double>(m, m + 9), (std::vector<double>{0, 1, 0, -1, 0, 0, 0, 0, 1}));
  ASSERT_EQ(UF_VIEW_ask_Z_clip(top, status, d), 0);
  EXPECT_EQ(status[0], 2);
  EXPECT_EQ(status[1], 3);
  EXPECT_EQ(d[0], 30);
  EXPECT_EQ(d[1], -30);
  // The window of 200 by 150 at scale 4 about the centre's view X (2) and
  // view Y (-1).
  ASSERT_EQ(UF_VIEW_ask_xy_clip(top, clip), 0);
  // At scale 4 the window covers 200 / 4 = 50 by 150 / 4 = 37.5, hence 25 and 18.75 to either
  // side. The order is lowest X, highest X, lowest Y, highest Y: -23, 27, -19.75, 17.75. These
  // values are exact in binary, so plain equality holds.
  EXPECT_EQ(std::vector<double>(clip, clip + 4), (std::vector<double>{2 - 25, 2 + 25, -1 - 18.75, -1 + 18.75}));
  int type = -1, subtype = -1;
  double distance = -1;
  ASSERT_EQ(UF_VIEW_ask_perspective(top, &type, &distance), 0);
  EXPECT_EQ(type, UF_VIEW_PARALLEL);
  EXPECT_EQ(distance, 0);
  ASSERT_EQ(UF_VIEW_ask_type(top, &type, &subtype), 0);
  EXPECT_EQ(type, UF_VIEW_MODEL_TYPE);
  EXPECT_EQ(subtype, UF_VIEW_ORDINARY_SUBTYPE);

  NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
  NXOpen::CameraBuilder* builder = part->Cameras()->CreateCameraBuilder(nullptr);
  // The distance from the camera to its target is sqrt(300 * 300 + 400 * 400) = 500, the
  // perspective distance expected below once the camera is applied to the view.
  builder->SetCameraPosition({0, -300, 400});
  builder->SetTargetPosition({0, 0, 0});
  auto* camera = dynamic_cast<NXOpen::Camera*>(builder->Commit());
  // The builder is destroyed right after the commit; the camera it made lives on in the part and
  // is used on the next line.
  builder->Destroy();
  camera->ApplyToView(part->ModelingViews()->FindObject("FRONT"));
  ASSERT_EQ(UF_VIEW_ask_perspective(view("FRONT"), &type, &distance), 0);
  EXPECT_EQ(type, UF_VIEW_PERSPECTIVE);
  EXPECT_EQ(distance, 500);

  // Committing the section also makes a view that carries the name set here, which is how the
  // lookup of "CUT" finds it. It keeps the model type and is told apart by its subtype alone.
  NXOpen::LightweightSectionBuilder* section = part->PmiManager()->CreateLightweightSectionBuilder(nullptr);
  section->SetViewName("CUT");
  section->Commit();
  section->Destroy();
  ASSERT_EQ(UF_VIEW_ask_type(view("CUT"), &type, &subtype), 0);
  EXPECT_EQ(type, UF_VIEW_MODEL_TYPE);
  EXPECT_EQ(subtype, UF_VIEW_LIGHTWEIGHT_SECTION_SUBTYPE);

  char name[UF_OBJ_NAME_LEN + 1];
  // The name given to uc6449 must come back from uc6448. The buffer has one character more than
  // the longest name, for the terminator.
  ASSERT_EQ(uc6449("RIGHT"), 0);
  ASSERT_EQ(uc6448(name), 0);
  EXPECT_STREQ(name, "RIGHT");
}

TEST_F(Nx_read_views, MemberViewsAnswerTheirKindPlaceBordersAndAngle) {
  open_kept("views_read.prt");
  struct Case {
    const char* view;
    int type, subtype;
    logical section;
  };
  // TOP and its member view TOP@1 differ only in type, while the section view SX@2 differs from
  // TOP@1 in subtype and in the section flag. Each row thus pins one answer that the others do
  // not.
  const Case cases[] = {{"TOP", UF_VIEW_MODEL_TYPE, UF_VIEW_ORDINARY_SUBTYPE, false},
                        {"TOP@1", UF_VIEW_DRAWING_MEMBER_TYPE, UF_VIEW_ORDINARY_SUBTYPE, false},
                        {"SX@2", UF_VIEW_DRAWING_MEMBER_TYPE, UF_VIEW_SECTION_SUBTYPE, true},
                        {"D1@0", UF_VIEW_DRAWING_SHEET_TYPE, UF_VIEW_ORDINARY_SUBTYPE, false}};
  for (const Case& c : cases) {
    int type = -1, subtype = -1;
    // Starts at a value that is neither true nor false, so a call that returns 0 without writing
    // the flag fails the comparison.
    logical section = 2;
    ASSERT_EQ(UF_VIEW_ask_type(view(c.view), &type, &subtype), 0) << c.view;
    EXPECT_EQ(type, c.type) << c.view;
    EXPECT_EQ(subtype, c.subtype) << c.view;
    ASSERT_EQ(UF_DRAW_is_sxview(view(c.view), &section), 0) << c.view;
    EXPECT_EQ(section, c.section) << c.view;
  }
  double angle = -1;
  ASSERT_EQ(UF_DRAW_ask_view_angle(view("SX@2"), &angle), 0);
  EXPECT_EQ(angle, 15);
  ASSERT_EQ(UF_DRAW_ask_view_angle(view("TOP@1"), &angle), 0);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(UF_DRAW_ask_view_angle(view("TOP"), &angle), UF_ERR_WRONG_CLASS);
  double at[2], borders[4];
  ASSERT_EQ(uc6483("D1", "TOP@1", at), 0);
  EXPECT_EQ(at[0], 100);
  EXPECT_EQ(at[1], 150);
  ASSERT_EQ(uc6485("D1", "TOP@1", borders), 0);
  // Borders come as left, bottom, right, top, unlike UF_VIEW_ask_xy_clip, which gives both X
  // limits before both Y limits.
  EXPECT_EQ(std::vector<double>(borders, borders + 4), (std::vector<double>{20, 100, 180, 200})) << "the manual border";
  // Without a manual border: the window at view scale 2 on a sheet of
  // scale 1 about the reference point (300, 150).
  ASSERT_EQ(uc6494("D1"), 0);
  ASSERT_EQ(uc6485("", "SX@2", borders), 0) << "the current drawing";
  // At view scale 2 the window of 200 by 150 takes 100 by 75 on the sheet. About (300, 150) that
  // gives 300 - 50 and 300 + 50 across, and 150 - 37.5 and 150 + 37.5 up.
  EXPECT_EQ(std::vector<double>(borders, borders + 4), (std::vector<double>{250, 112.5, 350, 187.5}));
  // These uc calls report a bad drawing or view with a plain 1, where the UF_DRAW query above
  // gives an error code such as UF_ERR_WRONG_CLASS.
  EXPECT_EQ(uc6483("D2", "TOP@1", at), 1) << "no such drawing";
  EXPECT_EQ(uc6483("D1", "TOP", at), 1) << "not a member view";
  EXPECT_EQ(uc6485("D1", "D1@0", borders), 1) << "a sheet view";
}

// Each routine is wrapped in a lambda that fills its outputs with marks, makes the call and hands
// the outputs back as doubles. One loop can then check routines with quite different parameters
// for both the status and untouched outputs.
TEST_F(Nx_read_views, AViewQueryOnADeadOrForeignTagGivesItsStatusAndChangesNothing) {
  ASSERT_EQ(uc6450("TOP", "GONE", 1, 0), 0);
  const tag_t gone = view("GONE");
  ASSERT_EQ(UF_VIEW_delete(gone), 0);
  const tag_t curve = line(0, 0, 1, 1);
  // A whole number that int and double both hold exactly, so an untouched output still equals it
  // after the conversion to double.
  constexpr double mark = -12345;
  using Query = std::function<int(tag_t, std::vector<double>&)>;
  struct Routine {
    const char* name;
    Query ask;
  };
  auto reals = [](std::vector<double>& out, const double* v, int n) { out.assign(v, v + n); };
  const Routine routines[] = {
      {"UF_VIEW_ask_type", [&](tag_t t, std::vector<double>& out) {
         int a = mark, b = mark;
         const int s = UF_VIEW_ask_type(t, &a, &b);
         out = {double(a), double(b)};
         return s;
       }},
      {"UF_VIEW_ask_xy_clip", [&](tag_t t, std::vector<double>& out) {
         double v[4] = {mark, mark, mark, mark};
         const int s = UF_VIEW_ask_xy_clip(t, v);
         reals(out, v, 4);
         return s;
       }},
      {"UF_VIEW_ask_Z_clip", [&](tag_t t, std::vector<double>& out) {
         int a[2] = {int(mark), int(mark)};
         double v[2] = {mark, mark};
         const int s = UF_VIEW_ask_Z_clip(t, a, v);
         out = {double(a[0]), double(a[1]), v[0], v[1]};
         return s;
       }},
      {"UF_VIEW_ask_center", [&](tag_t t, std::vector<double>& out) {
         double v[3] = {mark, mark, mark};
         const int s = UF_VIEW_ask_center(t, v);
         reals(out, v, 3);
         return s;
       }},
      {"UF_VIEW_ask_rotation", [&](tag_t t, std::vector<double>& out) {
         double v[9];
         std::fill(v, v + 9, mark);
         const int s = UF_VIEW_ask_rotation(t, v);
         reals(out, v, 9);
         return s;
       }},
      {"UF_VIEW_ask_perspective", [&](tag_t t, std::vector<double>& out) {
         int a = mark;
         double v = mark;
         const int s = UF_VIEW_ask_perspective(t, &a, &v);
         out = {double(a), v};
         return s;
       }},
      {"UF_VIEW_ask_visible_objects", [&](tag_t t, std::vector<double>& out) {
         int n = mark, c = mark;
         tag_t* a = nullptr;
         tag_t* b = nullptr;
         const int s = UF_VIEW_ask_visible_objects(t, &n, &a, &c, &b);
         // Pointers cannot be compared with the mark, so they are coded: still null gives the
         // mark, and a pointer that was set gives 0, which the loop at the end reports as written.
         out = {double(n), double(c), a ? 0.0 : mark, b ? 0.0 : mark};
         return s;
       }},
      {"UF_DRAW_ask_view_angle", [&](tag_t t, std::vector<double>& out) {
         double v = mark;
         const int s = UF_DRAW_ask_view_angle(t, &v);
         out = {v};
         return s;
       }},
      {"UF_DRAW_is_sxview", [&](tag_t t, std::vector<double>& out) {
         logical v = mark;
         const int s = UF_DRAW_is_sxview(t, &v);
         out = {double(v)};
         return s;
       }},
      {"UF_ASSEM_ask_hidden_comps", [&](tag_t t, std::vector<double>& out) {
         int n = mark;
         // The address of n serves as a start value that is not null and that no query would
         // return as a list. It is only compared, never followed: unchanged gives 1, which the
         // final check lets pass, and anything else gives 0.
         tag_t* a = reinterpret_cast<tag_t*>(&n);
         const int s = UF_ASSEM_ask_hidden_comps(t, &n, &a);
         out = {double(n), a == reinterpret_cast<tag_t*>(&n) ? 1.0 : 0.0};
         return s;
       }},
      {"UF_ASSEM_ask_view_explosion", [&](tag_t t, std::vector<double>& out) {
         // A tag is unsigned, so it cannot hold the negative mark; 777 takes its place and is let
         // through by the final check.
         tag_t v = 777;
         const int s = UF_ASSEM_ask_view_explosion(t, &v);
         out = {double(v)};
         return s;
       }},
  };
  struct Tag {
    const char* what;
    tag_t tag;
    int status;
  };
  // The expected status depends on the tag: a dead or null one is a bad tag, while the line is a
  // live object of the wrong class. The part's own tag counts as a bad tag here, not as a wrong
  // class.
  const Tag tags[] = {{"a deleted view", gone, UF_ERR_BAD_TAG},
                      {"the null tag", NULL_TAG, UF_ERR_BAD_TAG},
                      {"a line", curve, UF_ERR_WRONG_CLASS},
                      {"the part", part, UF_ERR_BAD_TAG}};
  for (const Routine& r : routines)
    for (const Tag& t : tags) {
      std::vector<double> before, after;
      EXPECT_EQ(r.ask(t.tag, after), t.status) << r.name << " on " << t.what;
      // What the call left equals what an untouched record holds.
      for (double v : after)
        if (v != mark && v != 1.0 && v != 777) ADD_FAILURE() << r.name << " on " << t.what << " wrote " << v;
    }
}

// Section lines.

std::vector<tag_t> section_lines(tag_t part) {
  // Gives the lines in the order of the cycle. The tests match them by index with their tables or
  // take the first, so that order is part of what is tested.
  std::vector<tag_t> lines;
  // The query itself moves t on to the next line, so the loop has no step of its own. It ends when
  // NULL_TAG comes back after the last line, or on an error.
  for (tag_t t = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_section_line_type, &t) == 0 && t != NULL_TAG;)
    lines.push_back(t);
  return lines;
}

// Each type has its own query, which refuses lines of the other types. The -1 for a type without a
// query matches neither 0 nor an expected error code, so a caller's check fails on it.
int ask_by_type(int type, tag_t line, UF_DRAW_sxline_data_t* data) {
  switch (type) {
    case UF_DRAW_SIMPLE_SXLINE: return UF_DRAW_ask_simple_sxline(line, data);
    case UF_DRAW_STEPPED_SXLINE: return UF_DRAW_ask_stepped_sxline(line, data);
    case UF_DRAW_REVOLVED_SXLINE: return UF_DRAW_ask_revolved_sxline(line, data);
    case UF_DRAW_HALF_SXLINE: return UF_DRAW_ask_half_sxline(line, data);
  }
  return -1;
}

TEST_F(Nx_read_views, SectionLinesOfEveryTypeGiveTheirViewsSegmentsAndArrows) {
  open_kept("views_read.prt");
  struct Case {
    int type;
    const char* views;   // section views, joined by blanks
    const char* kinds;   // per segment: c cut, b bend, a arrow; '+' after one with an arrow
    int style;
    double length, angle;
    double direction[3];
  };
  // The rows stand in the order in which the cycle gives the lines. The segment strings can be
  // read as shapes: "a+ c b c a+" is a stepped line with an arrow segment at each end and two cuts
  // joined by a bend, five segments in all.
  const Case cases[] = {
      {UF_DRAW_SIMPLE_SXLINE, "SX@2", "a+ c a+", 1, 3, 30, {0, 1, 0}},
      {UF_DRAW_SIMPLE_SXLINE, "SX@3", "a+ c a+", 1, 3, 30, {1, 0, 0}},
      {UF_DRAW_STEPPED_SXLINE, "SX@3", "a+ c b c a+", 2, 4, 40, {0, 1, 0}},
      {UF_DRAW_HALF_SXLINE, "SX@2", "c a+", 2, 4, 40, {-1, 0, 0}},
      {UF_DRAW_REVOLVED_SXLINE, "SX@2 SX@3", "c a+", 2, 4, 40, {0, 1, 0}},
  };
  const std::vector<tag_t> lines = section_lines(opened);
  // Must be fatal: the loop below takes cases[k] for every line found, so a further line would
  // read past the table.
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Case& c = cases[k];
    int type = 0;
    ASSERT_EQ(UF_DRAW_ask_sxline_type(lines[k], &type), 0);
    EXPECT_EQ(type, c.type) << k;
    UF_DRAW_sxline_data_t data{};
    // Runs over the types 1 to 4, which have to be the four that ask_by_type knows; each of the
    // three queries that do not fit must refuse the line.
    for (int other = 1; other <= 4; ++other)
      if (other != c.type) {
        EXPECT_EQ(ask_by_type(other, lines[k], &data), UF_ERR_WRONG_CLASS) << k << ' ' << other;
      }
    ASSERT_EQ(ask_by_type(c.type, lines[k], &data), 0) << k;
    EXPECT_EQ(data.parent_view, view("TOP@1")) << k;
    std::string views;
    for (int v = 0; v < data.num_sxviews; ++v) views += (v ? " " : "") + name_of(data.sxviews[v]);
    // The array of section views belongs to the caller once the query has succeeded, so it is
    // freed here, after its names have been collected. A revolved line may serve two views, as the
    // last row does with "SX@2 SX@3".
    UF_free(data.sxviews);
    EXPECT_EQ(views, c.views) << k;
    EXPECT_EQ(std::vector<double>(data.arrow_direction, data.arrow_direction + 3),
              std::vector<double>(c.direction, c.direction + 3))
        << k;
    // The rotation point is compared for revolved lines only; the creator test shows that a half
    // line is made without one.
    if (c.type == UF_DRAW_REVOLVED_SXLINE) {
      EXPECT_EQ(std::vector<double>(data.rotation_point, data.rotation_point + 3), (std::vector<double>{50, 100, 0}));
    }
    std::string kinds;
    for (int s = 0; s < data.num_segments; ++s) {
      UF_DRAW_sxseg_info_t info{};
      tag_t curve = NULL_TAG;
      ASSERT_EQ(UF_DRAW_ask_sxline_sxseg(lines[k], s, &info, &curve), 0);
      kinds += s ? " " : "";
      // Whatever is neither a cut nor a bend is written as an arrow segment. Whether the segment
      // really carries an arrow is a separate flag, shown by the '+'.
      kinds += info.segment_type == UF_DRAW_SXSEG_CUT ? 'c' : info.segment_type == UF_DRAW_SXSEG_BEND ? 'b' : 'a';
      if (info.arrow) kinds += '+';
      int curve_type = 0, curve_subtype = 0, dependent = 0;
      char in_view[UF_OBJ_NAME_LEN + 1];
      ASSERT_EQ(UF_OBJ_ask_type_and_subtype(curve, &curve_type, &curve_subtype), 0);
      EXPECT_TRUE(curve_type == UF_line_type || curve_type == UF_circle_type) << k << ' ' << s;
      ASSERT_EQ(uc6409(curve, &dependent, in_view), 0);
      EXPECT_STREQ(in_view, "TOP@1") << "a segment is view dependent in the parent view";
    }
    EXPECT_EQ(kinds, c.kinds) << k;
    UF_DRAW_sxseg_info_t info;
    tag_t curve;
    // Segments are numbered from 0, so num_segments is the first index past the end and must be
    // refused.
    EXPECT_EQ(UF_DRAW_ask_sxline_sxseg(lines[k], data.num_segments, &info, &curve), UF_ERR_BAD_VALUE);
    UF_DRAW_sxline_display_t display{};
    ASSERT_EQ(UF_DRAW_ask_sxline_display(lines[k], &display), 0);
    EXPECT_EQ(display.arrow_style, c.style) << k;
    EXPECT_EQ(display.arrow_length, c.length) << k;
    EXPECT_EQ(display.arrow_angle, c.angle) << k;
    int dependent = 0;
    char in_view[UF_OBJ_NAME_LEN + 1];
    ASSERT_EQ(uc6409(lines[k], &dependent, in_view), 0);
    EXPECT_STREQ(in_view, "TOP@1") << k;
  }
}

TEST_F(Nx_read_views, TheSimpleLineOfASectionViewRunsThroughItsPositionOnTheSheet) {
  open_kept("views_read.prt");
  // SX@2: through (60, 150) on the sheet along x, arrows along y; TOP@1 sits
  // at (100, 150) at scale 1 about the centre (50, 25, 0): the cut runs
  // through (10, 25, 0), 50 either side, the arrow segments 10 long across.
  const tag_t line = section_lines(opened).at(0);
  // Each row is a start point followed by an end point. The X limits are 10 - 50 = -40 and 10 + 50
  // = 60. Both arrow segments start 10 away from the cut, at Y 35, and end on its end points at Y
  // 25, so their direction is checked too.
  const double expected[3][6] = {{-40, 35, 0, -40, 25, 0}, {-40, 25, 0, 60, 25, 0}, {60, 35, 0, 60, 25, 0}};
  for (int s = 0; s < 3; ++s) {
    UF_DRAW_sxseg_info_t info;
    tag_t curve;
    ASSERT_EQ(UF_DRAW_ask_sxline_sxseg(line, s, &info, &curve), 0);
    UF_CURVE_line_t data;
    ASSERT_EQ(UF_CURVE_ask_line_data(curve, &data), 0);
    const double got[6] = {data.start_point[0], data.start_point[1], data.start_point[2],
                           data.end_point[0],   data.end_point[1],   data.end_point[2]};
    for (int q = 0; q < 6; ++q) EXPECT_NEAR(got[q], expected[s][q], 1e-12) << s << ' ' << q;
  }
}

TEST_F(Nx_read_views, TheSectionLineCreatorRefusesWhatNoSectionLineHolds) {
  const tag_t d = drawing("D");
  ASSERT_EQ(import(d, "TOP"), 0);
  UF_DRF_object_t at;
  UF_DRF_init_object_structure(&at);
  at.object_assoc_type = 5;
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, ref[2] = {200, 100};
  tag_t sx;
  // A real section view is needed first: with valid inputs at hand, each row of the table can
  // spoil one argument and the status can be put down to that argument.
  ASSERT_EQ(UF_DRAW_create_simple_sxview(d, 1, x, y, view("TOP@1"), &at, ref, &sx), 0);
  const tag_t seg = line(0, 0, 10, 0), p = point(1, 1, 1);
  const UF_DRAW_sxseg_info_t cut = {UF_DRAW_SXSEG_CUT, 0}, odd = {4, 0};
  const UF_DRAW_sxline_display_t display = {1, 3, 30}, flat = {1, 3, 180};
  const double up[3] = {0, 1, 0}, none[3] = {0, 0, 0};
  const tag_t top1 = view("TOP@1"), top = view("TOP");
  struct Case {
    const char* what;
    int type;
    tag_t parent, section, curve;
    UF_DRAW_sxseg_info_t segment;
    const UF_DRAW_sxline_display_t* display;
    const double* direction;
    int status;
  };
  const Case cases[] = {
      {"a modelling parent", 2, top, sx, seg, cut, &display, up, UF_ERR_WRONG_CLASS},
      {"a section view that is none", 2, top1, top1, seg, cut, &display, up, UF_ERR_WRONG_CLASS},
      {"a point as a segment", 2, top1, sx, p, cut, &display, up, UF_ERR_WRONG_CLASS},
      {"a segment kind of 4", 2, top1, sx, seg, odd, &display, up, UF_ERR_BAD_VALUE},
      {"type 5", 5, top1, sx, seg, cut, &display, up, UF_ERR_BAD_VALUE},
      {"an arrow angle of 180", 2, top1, sx, seg, cut, &flat, up, UF_ERR_BAD_VALUE},
      {"no arrow direction", 2, top1, sx, seg, cut, &display, none, UF_ERR_BAD_VALUE},
  };
  const std::size_t before = section_lines(part).size();
  for (const Case& c : cases) {
    // Starts at a tag that is not null, so the check below proves that a refused call sets its
    // output to NULL_TAG.
    tag_t made = 99;
    EXPECT_EQ(nx_create_sxline(c.type, c.parent, 1, &c.section, 1, &c.curve, &c.segment, c.direction, c.display,
                               nullptr, &made),
              c.status)
        << c.what;
    EXPECT_EQ(made, NULL_TAG) << c.what;
  }
  // The count was taken after the section view was made, so only lines left behind by the refused
  // calls could change it.
  EXPECT_EQ(section_lines(part).size(), before) << "nothing made";
  tag_t made = NULL_TAG;
  EXPECT_EQ(nx_create_sxline(UF_DRAW_REVOLVED_SXLINE, top1, 1, &sx, 1, &seg, &cut, up, &display, nullptr, &made),
            UF_ERR_NULL_ARGUMENT)
      << "a revolved line needs its point";
  // The same arguments as in the refused call above, null point included, but for a half line. Its
  // success shows that the inputs shared by the table are good and that only the revolved type
  // insists on a point.
  ASSERT_EQ(nx_create_sxline(UF_DRAW_HALF_SXLINE, top1, 1, &sx, 1, &seg, &cut, up, &display, nullptr, &made), 0);
  int type = 0;
  ASSERT_EQ(UF_DRAW_ask_sxline_type(made, &type), 0);
  EXPECT_EQ(type, UF_DRAW_HALF_SXLINE);
}

// Kanji notes.

TEST_F(Nx_read_views, AKanjiNoteIsReadBackAsItsCodes) {
  open_kept("views_read.prt");
  tag_t note = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("KANJI", &note), 0);
  // Each line of the note is a character count followed by its codes, a code being row times 100
  // plus cell: 38 and 92 give 3892. A count of 0 ends the list. The buffer is filled with -1, so
  // the -1 after that 0 shows that nothing was written beyond the end.
  int codes[700];
  std::fill(codes, codes + 700, -1);
  double origin[3], angle, size, height, width, spacing;
  int density = 0;
  ASSERT_EQ(uf5506(note, codes, origin, &angle, &size, &height, &width, &spacing, &density), 0);
  // Two lines: 日本 (rows and cells 38-92, 43-60) and 語 (24-76).
  EXPECT_EQ(std::vector<int>(codes, codes + 7), (std::vector<int>{2, 3892, 4360, 1, 2476, 0, -1}));
  EXPECT_EQ(std::vector<double>(origin, origin + 3), (std::vector<double>{250, 30, 0}));
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(size, 3.5);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(width, 0.6);
  // Compared with a tolerance of a few units in the last place, while the other sizes must match
  // exactly.
  EXPECT_DOUBLE_EQ(spacing, 0.35);
  EXPECT_EQ(density, 1);
}

TEST_F(Nx_read_views, ANoteThatIsNoKanjiNoteIsRefused) {
  char plain[] = "PLAIN", ascii[] = "AB";
  char* plain_lines[1] = {plain};
  char* ascii_lines[1] = {ascii};
  const double at[3] = {0, 0, 0};
  tag_t other_font, not_kanji;
  // Made before the preferences change below, so the two notes differ in font. This one is refused
  // for its class, the second for its text, which holds no kanji.
  ASSERT_EQ(UF_DRF_create_note(1, plain_lines, at, 0, &other_font), 0);
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  // All preferences are read first and written back with a single entry changed, so the rest keep
  // their values. The change applies to notes made after it.
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  mpi[88] = 3;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
  ASSERT_EQ(UF_DRF_create_note(1, ascii_lines, at, 0, &not_kanji), 0);
  int codes[700] = {};
  double origin[3], a, s, h, w, c;
  int density;
  EXPECT_EQ(uf5506(other_font, codes, origin, &a, &s, &h, &w, &c, &density), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(uf5506(not_kanji, codes, origin, &a, &s, &h, &w, &c, &density), UF_ERR_BAD_VALUE);
  EXPECT_EQ(uf5506(line(0, 0, 1, 0), codes, origin, &a, &s, &h, &w, &c, &density), UF_ERR_WRONG_CLASS);
  // The array started as zeros and was passed to all three refused calls, so a count written by
  // any of them would show here.
  EXPECT_EQ(codes[0], 0) << "nothing written";
}

// Hidden components and explosions.

tag_t component_named(tag_t part, const char* name) {
  // Looks through the instances of the part itself and returns the component of the first one with
  // this name, or NULL_TAG when there is none. Callers should check for that before using the tag.
  for (tag_t i = UF_ASSEM_cycle_inst_of_part(part, NULL_TAG); i != NULL_TAG; i = UF_ASSEM_cycle_inst_of_part(part, i)) {
    std::string file, refset, instance;
    double origin[3];
    int status;
    if (nx_ask_instance(i, &file, &refset, &instance, origin, &status) == 0 && instance == name)
      return UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, i);
  }
  return NULL_TAG;
}

TEST_F(Nx_read_views, TheWorkViewHidesItsComponentAndTheExplosionMovesTheOtherWithItsObjects) {
  open_kept("views_read.prt");
  const tag_t c1 = component_named(opened, "C1"), c2 = component_named(opened, "C2");
  ASSERT_NE(c1, NULL_TAG);
  ASSERT_NE(c2, NULL_TAG);
  int count = -1;
  tag_t* hidden = nullptr;
  ASSERT_EQ(UF_ASSEM_ask_hidden_comps(view("TFR-ISO"), &count, &hidden), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(hidden[0], c2);
  UF_free(hidden);
  // The pointer still holds the address freed just above, so the null expected below shows that
  // the query itself clears the list when no component is hidden.
  ASSERT_EQ(UF_ASSEM_ask_hidden_comps(view("EXPLODED"), &count, &hidden), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(hidden, nullptr);

  // Starts at a value that is not null, so NULL_TAG has to come from the query: a view without an
  // explosion answers 0 and a null tag.
  tag_t explosion = 1;
  ASSERT_EQ(UF_ASSEM_ask_view_explosion(view("TFR-ISO"), &explosion), 0);
  EXPECT_EQ(explosion, NULL_TAG);
  ASSERT_EQ(UF_ASSEM_ask_view_explosion(view("EXPLODED"), &explosion), 0);
  ASSERT_NE(explosion, NULL_TAG);
  EXPECT_EQ(name_of(explosion), "EXP1");
  // The first object occurrence of each component. Asked about below, it must give the same
  // transform as the component that holds it.
  const tag_t stud = UF_ASSEM_cycle_ents_in_part_occ(c1, NULL_TAG), other = UF_ASSEM_cycle_ents_in_part_occ(c2, NULL_TAG);
  struct Case {
    const char* what;
    tag_t component;
    logical exploded;
    double z;
  };
  const Case cases[] = {{"C1", c1, true, 50}, {"an object occurrence of C1", stud, true, 50},
                        {"C2", c2, false, 0}, {"an object occurrence of C2", other, false, 0}};
  for (const Case& c : cases) {
    logical exploded = 2;
    double t[4][4];
    ASSERT_EQ(UF_ASSEM_ask_comp_explosion(explosion, c.component, &exploded, t), 0) << c.what;
    EXPECT_EQ(exploded, c.exploded) << c.what;
    // The matrix must be the identity except for row 2, column 3, which holds the shift along Z:
    // 50 for C1 and 0 for C2. Translations therefore stand in the last column, and a component
    // that is not exploded still gets a full identity matrix.
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(t[r][k], r == 2 && k == 3 ? c.z : r == k ? 1 : 0) << c.what << ' ' << r << k;
  }
  logical exploded;
  double t[4][4];
  EXPECT_EQ(UF_ASSEM_ask_comp_explosion(explosion, view("TOP"), &exploded, t), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_ASSEM_ask_comp_explosion(view("TOP"), c1, &exploded, t), UF_ERR_WRONG_CLASS);
}

TEST_F(Nx_read_views, TheExplosionCreatorRefusesWhatNoExplosionHolds) {
  open_kept("views_read.prt");
  const tag_t c1 = component_named(opened, "C1");
  const tag_t stud = UF_ASSEM_cycle_ents_in_part_occ(c1, NULL_TAG);
  // A quarter turn about Z with a shift of 5 along X: lengths are kept, so it is accepted. The
  // next two each break one rule, the first by doubling all lengths, the second by a bottom row
  // that is not 0 0 0 1.
  const double rigid[1][4][4] = {{{0, -1, 0, 5}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  const double scaled[1][4][4] = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
  const double projective[1][4][4] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 1}}};
  struct Case {
    const char* what;
    const char* name;
    tag_t view, component;
    const double (*transform)[4][4];
    int status;
  };
  const Case cases[] = {
      {"a scaled transform", "E2", view("TOP"), c1, scaled, UF_ERR_BAD_VALUE},
      {"a projective transform", "E2", view("TOP"), c1, projective, UF_ERR_BAD_VALUE},
      {"an object occurrence", "E2", view("TOP"), stud, rigid, UF_ERR_WRONG_CLASS},
      {"a drawing's view", "E2", view("TOP@1"), c1, rigid, UF_ERR_WRONG_CLASS},
      {"a name in use", "EXP1", view("TOP"), c1, rigid, UF_ERR_NAME},
      {"a body as a view", "E2", UF_ASSEM_ask_prototype_of_occ(stud), c1, rigid, UF_ERR_WRONG_CLASS},
  };
  for (const Case& c : cases) {
    tag_t made = 99;
    EXPECT_EQ(nx_create_explosion(c.name, c.view, 1, &c.component, c.transform, &made), c.status) << c.what;
    EXPECT_EQ(made, NULL_TAG) << c.what;
  }
  // The same component is given two identical transforms, so the refusal is due to the repeat and
  // not to a conflict between them.
  const tag_t twice[2] = {c1, c1};
  const double two[2][4][4] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
                               {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  tag_t made;
  EXPECT_EQ(nx_create_explosion("E2", view("TOP"), 2, twice, two, &made), UF_ERR_BAD_VALUE) << "a component twice";
  // A new explosion of a view takes the place of the one it showed.
  ASSERT_EQ(nx_create_explosion("E2", view("EXPLODED"), 1, &c1, rigid, &made), 0);
  tag_t shown;
  ASSERT_EQ(UF_ASSEM_ask_view_explosion(view("EXPLODED"), &shown), 0);
  EXPECT_EQ(shown, made);
  logical exploded;
  double t[4][4];
  // The query answers for an object occurrence, although the creator refuses one as the component
  // to be moved.
  ASSERT_EQ(UF_ASSEM_ask_comp_explosion(made, stud, &exploded, t), 0);
  EXPECT_TRUE(exploded);
  // The turn has -1 in row 0, column 1 and 1 in row 1, column 0, so a transposed matrix would give
  // 1 here.
  EXPECT_EQ(t[0][1], -1);
  EXPECT_EQ(t[0][3], 5);
}

// Listings.

TEST_F(Nx_read_views, ALightweightSectionViewListsItsSectionAndTheFileIsReplacedWhole) {
  NXOpen::Session* session = NXOpen::Session::GetSession();
  NXOpen::Part* display = session->Parts()->Display();
  NXOpen::LightweightSectionBuilder* builder = display->PmiManager()->CreateLightweightSectionBuilder(nullptr);
  builder->SetViewName("SEC1");
  // The listing gives the section plane as a start point and an end point one normal further on: Z
  // runs from 0.125 to 0.125 - 1 = -0.875. All these fractions are exact in binary, so the points
  // can be compared for equality.
  builder->SetOrigin({5, -2.5, 0.125});
  builder->SetNormal({0, 0, -1});
  auto* section = dynamic_cast<NXOpen::NXObject*>(builder->Commit());
  NXOpen::ModelingView* section_view = builder->View();
  builder->Destroy();
  ASSERT_NE(section, nullptr);
  ASSERT_NE(section_view, nullptr);
  const std::string listing = folder.path("details.lis");
  // The old text has a Start line of its own. Were it kept, the search, which takes the first
  // match, would find 99 instead of the origin.
  std::ofstream(listing) << "OLD LISTING\nStart X = 99\n";
  session->ListingWindow()->SelectDevice(NXOpen::ListingWindow::DeviceTypeFile, listing);
  session->Information()->DisplayObjectsDetails({section_view});
  session->ListingWindow()->SelectDevice(NXOpen::ListingWindow::DeviceTypeWindow, "");
  char value[396] = "";
  EXPECT_EQ(find_listing_value(listing.c_str(), "OLD LISTING", value), 0) << "the old file is replaced, not appended to";
  ASSERT_EQ(find_listing_value(listing.c_str(), "Lightweight Section View", value), 1);
  // The listing writes "-" for a section without a name.
  EXPECT_STREQ(value, section->Name().empty() ? "-" : section->Name().c_str());
  ASSERT_EQ(find_listing_value(listing.c_str(), "SECTION VIEW INPUT", value), 1);
  EXPECT_STREQ(value, "PARAMETERS");
  double start[3], end[3];
  ASSERT_TRUE(find_listing_point(listing.c_str(), "Start", start));
  ASSERT_TRUE(find_listing_point(listing.c_str(), "End", end));
  EXPECT_EQ(std::vector<double>(start, start + 3), (std::vector<double>{5, -2.5, 0.125}));
  EXPECT_EQ(std::vector<double>(end, end + 3), (std::vector<double>{5, -2.5, -0.875}));

  // A plain view has no section; the section itself lists its plane alone.
  session->ListingWindow()->SelectDevice(NXOpen::ListingWindow::DeviceTypeFile, listing);
  session->Information()->DisplayObjectsDetails({display->ModelingViews()->FindObject("TOP")});
  // Choosing the file again began it anew: the first listing had this line and a Start point, and
  // neither may be found now.
  EXPECT_EQ(find_listing_value(listing.c_str(), "Lightweight Section View", value), 0);
  EXPECT_EQ(find_listing_value(listing.c_str(), "SECTION VIEW INPUT", value), 0);
  EXPECT_FALSE(find_listing_point(listing.c_str(), "Start", start));
  session->ListingWindow()->SelectDevice(NXOpen::ListingWindow::DeviceTypeFile, listing);
  session->Information()->DisplayObjectsDetails({section});
  EXPECT_EQ(find_listing_value(listing.c_str(), "SECTION VIEW INPUT", value), 0);
  ASSERT_TRUE(find_listing_point(listing.c_str(), "End", end));
  EXPECT_EQ(end[2], -0.875);
  session->ListingWindow()->SelectDevice(NXOpen::ListingWindow::DeviceTypeWindow, "");
  // A file that cannot be read counts as one without the key: 0 from the value search, false from
  // the point search.
  EXPECT_EQ(find_listing_value(folder.path("missing.lis").c_str(), "Start", value), 0);
  EXPECT_FALSE(find_listing_point(folder.path("missing.lis").c_str(), "Start", start));
}

TEST_F(Nx_read_views, TheListingSearchTakesTheRestOfTheFirstLineThatHoldsTheKey) {
  const std::string listing = folder.path("search.lis");
  // The key "SECTION VIEW INPUT" occurs twice, and only the first may answer. The point is spread
  // over three lines: X follows the key on its own line, while Y and Z stand on the next two.
  std::ofstream(listing) << "Name: A\nSECTION VIEW INPUT    PARAMETERS  \nStart  X = 2.5\n    Y = -1e-3\n  Z = 7\n"
                         << "SECTION VIEW INPUT OTHER\nKey\n";
  char value[396];
  ASSERT_EQ(find_listing_value(listing.c_str(), "SECTION VIEW INPUT", value), 1);
  EXPECT_STREQ(value, "PARAMETERS  ") << "leading blanks skipped, the line end dropped";
  ASSERT_EQ(find_listing_value(listing.c_str(), "Key", value), 1);
  EXPECT_STREQ(value, "") << "a key that ends its line";
  double p[3];
  ASSERT_TRUE(find_listing_point(listing.c_str(), "Start", p));
  EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{2.5, -1e-3, 7}));
}

// SyncViews by release.

TEST(Nx_sync_views, OnlyTheNx9And10ReleasesHaveSyncViews) {
  // The expected answer is held per release; each row runs through a whole session of its own,
  // from UF_initialize to UF_terminate.
  struct Case {
    int major, minor, subminor;
    bool has;
  };
  const Case cases[] = {{8, 5, 0, false}, {9, 0, 1, true}, {10, 0, 0, true}};
  Temp_folder folder{"nx_sync_views"};
  for (const Case& c : cases) {
    // The release is chosen while no session is open, before UF_initialize, and the session at the
    // end of each pass is closed before the next choice.
    ASSERT_EQ(nx_set_release(c.major, c.minor, c.subminor), 0);
    ASSERT_EQ(UF_initialize(), 0);
    tag_t part;
    ASSERT_EQ(UF_PART_new(folder.path("p.prt").c_str(), UF_PART_METRIC, &part), 0);
    NXOpen::ModelingView* work = NXOpen::Session::GetSession()->Parts()->Display()->ModelingViews()->WorkView();
    if (c.has) {
      work->SetSyncViews(true);
      EXPECT_TRUE(work->SyncViews()) << c.major;
    } else {
      // Caught by hand rather than with EXPECT_THROW because the error code is checked too. The
      // ADD_FAILURE is reached only if the call did not throw.
      try {
        work->SetSyncViews(true);
        ADD_FAILURE() << "SetSyncViews in release " << c.major;
      } catch (const NXOpen::NXException& e) {
        EXPECT_EQ(e.ErrorCode(), UF_ERR_NOT_SUPPORTED);
      }
      EXPECT_THROW(work->SyncViews(), NXOpen::NXException);
    }
    UF_PART_close_all();
    UF_terminate();
  }
  // Leaves the process at release 10.0.0 whatever the last row of the table was, so later tests do
  // not depend on it.
  ASSERT_EQ(nx_set_release(10, 0, 0), 0);
}

// The kept sample.

// The report's lines that do not name files.
std::string without_files(const std::string& report) {
  std::istringstream in(report);
  std::string line, out;
  // rfind with position 0 can match only at the start of the line, so it serves as a test for the
  // prefix. Lines beginning "part " or "save " name files in folders that differ between the two
  // reports and would never compare equal.
  while (std::getline(in, line))
    if (line.rfind("part ", 0) != 0 && line.rfind("save ", 0) != 0) out += line + '\n';
  return out;
}

TEST_F(Nx_read_views, TheKeptViewsSampleIsWhatTheBuilderMakes) {
  ASSERT_EQ(UF_PART_close_all(), 0);
  ASSERT_EQ(nx_make_views_read_sample(folder.path(), nx_views_read_facetted_solid), 0);
  for (const char* name : {"views_child.prt", "views_read.prt"}) {
    const std::string made = read_whole_file(folder.path(name));
    // With this variable set the kept files are rewritten from the builder, so the comparison that
    // follows reads them back. Each stream is a temporary that closes at the end of its statement,
    // so the data is on disk before it is read.
    if (std::getenv("GCV_WRITE_SAMPLES")) {
      std::ofstream(kept(name), std::ios::binary) << made;
      if (std::strcmp(name, "views_read.prt") == 0)
        std::ofstream(corpus_seed(), std::ios::binary) << made;
    }
    // Compared as a plain truth value, so a difference prints the short message and not two whole
    // part files.
    EXPECT_TRUE(made == read_whole_file(kept(name))) << name << " differs from the builder's";
  }
  EXPECT_TRUE(read_whole_file(kept("views_read.prt")) ==
              read_whole_file(corpus_seed()))
      << "the corpus seeds the kept sample";
}

TEST_F(Nx_read_views, TheKeptSampleOpensInAFreshSessionShowingTheSameAndSavesTheSameText) {
  ASSERT_EQ(UF_PART_close_all(), 0);
  ASSERT_EQ(nx_make_views_read_sample(folder.path(), nx_views_read_facetted_solid), 0);
  const std::string made = without_files(nx_part_report(folder.path("views_read.prt")));
  // The first report comes from the session that built the sample. Ending that session makes the
  // second one depend on what the kept file holds and not on objects still in memory.
  UF_terminate();
  const std::string report = nx_part_report(kept("views_read.prt"), folder.path("saved.prt"));
  ASSERT_EQ(report.find("error"), std::string::npos) << report;
  EXPECT_EQ(without_files(report), made);
  EXPECT_TRUE(read_whole_file(folder.path("saved.prt")) == read_whole_file(kept("views_read.prt")))
      << "the text changed";
  // Each text ends with its line break, so "visible TOP@1 27" cannot match a longer number. The 6
  // and 7 are the word counts of TFR-ISO and EXPLODED in the hand count; the one object between
  // them is BLOCK@C2, hidden in the first.
  for (const char* line : {"count section_line 5\n", "count explosion 1\n", "explosion EXP1 1\n",
                           "visible TFR-ISO 6\n", "visible EXPLODED 7\n", "visible TOP@1 27\n", "visible D1@0 1\n",
                           "count facet_model 1\n", "facet_model FACETS faces 6 facets 6\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  // The session was ended above, so UF is started again and the test leaves it running as it found
  // it.
  ASSERT_EQ(UF_initialize(), 0);
}

// The sample's facetted cube, opened in a fresh session: its model answers
// the cube as its solid, one face id per face of the body in the body's
// order, one square facet on each face, and the cube's one model.
TEST_F(Nx_read_views, TheKeptSamplesFacetModelAnswersFaceByFaceInAFreshSession) {
  ASSERT_EQ(UF_PART_close_all(), 0);
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
  open_kept("views_read.prt");
  tag_t model = NULL_TAG, solid = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("FACETS", &model), 0);
  ASSERT_EQ(UF_OBJ_cycle_by_name("SOLID", &solid), 0);
  ASSERT_NE(model, NULL_TAG);
  ASSERT_NE(solid, NULL_TAG);
  tag_t of_model = NULL_TAG;
  ASSERT_EQ(UF_FACET_ask_solid_of_model(model, &of_model), 0);
  EXPECT_EQ(of_model, solid);
  int n_models = 0;
  tag_t* models = nullptr;
  ASSERT_EQ(UF_FACET_ask_models_of_solid(solid, &n_models, &models), 0);
  ASSERT_EQ(n_models, 1);
  EXPECT_EQ(models[0], model);
  UF_free(models);
  uf_list_p_t list = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_faces(solid, &list), 0);
  int n_body_faces = 0;
  UF_MODL_ask_list_count(list, &n_body_faces);
  // The faces are copied out so that the list can be deleted at once. Their order matters: face id
  // k of the facet model must be the body's face number k.
  std::vector<tag_t> body_faces(static_cast<std::size_t>(n_body_faces));
  for (int k = 0; k < n_body_faces; ++k) UF_MODL_ask_list_item(list, k, &body_faces[static_cast<std::size_t>(k)]);
  UF_MODL_delete_list(&list);
  int n_faces = -1, n_facets = -1;
  ASSERT_EQ(UF_FACET_ask_num_faces(model, &n_faces), 0);
  ASSERT_EQ(n_faces, 6);
  // Fatal, like the check before it, because the loop below uses face ids as indexes into
  // body_faces.
  ASSERT_EQ(n_body_faces, 6);
  ASSERT_EQ(UF_FACET_ask_n_facets_in_model(model, &n_facets), 0);
  EXPECT_EQ(n_facets, 6);
  for (int id = 0; id < n_faces; ++id) {
    SCOPED_TRACE(id);
    tag_t face = NULL_TAG;
    ASSERT_EQ(UF_FACET_ask_solid_face_of_face_id(model, id, &face), 0);
    EXPECT_EQ(face, body_faces[static_cast<std::size_t>(id)]);
    int back = -5, count = -1;
    ASSERT_EQ(UF_FACET_ask_face_id_of_solid_face(model, face, &back), 0);
    EXPECT_EQ(back, id);
    ASSERT_EQ(UF_FACET_ask_num_facets_in_face(model, id, &count), 0);
    EXPECT_EQ(count, 1);
    // The null facet id both starts the cycle and marks its end. The facets met on the way are
    // counted and must agree with the number the model gives for the face.
    int facet = UF_FACET_NULL_FACET_ID, cycled = 0;
    while (UF_FACET_cycle_facets_in_face(model, id, &facet) == 0 && facet != UF_FACET_NULL_FACET_ID) {
      ++cycled;
      int owner = -5, n = 0;
      ASSERT_EQ(UF_FACET_ask_face_id_of_facet(model, facet, &owner), 0);
      EXPECT_EQ(owner, id);
      double v[UF_FACET_MAX_VERTICES][3];
      ASSERT_EQ(UF_FACET_ask_vertices_of_facet(model, facet, &n, v), 0);
      EXPECT_EQ(n, 4);
      for (int k = 0; k < n; ++k) {
        double uv[2], on[3];
        // The call gives the point on the face that belongs to the vertex. A distance of zero,
        // within 1e-9, shows that the facet lies on the very face its id names, not merely on some
        // face of the cube.
        ASSERT_EQ(UF_MODL_ask_face_parm(face, v[k], uv, on), 0);
        EXPECT_NEAR(std::hypot(v[k][0] - on[0], v[k][1] - on[1], v[k][2] - on[2]), 0, 1e-9);
      }
    }
    EXPECT_EQ(cycled, count);
  }
  // Saved again, the part is the same text.
  ASSERT_EQ(UF_PART_save_as(folder.path("again.prt").c_str()), 0);
  EXPECT_TRUE(read_whole_file(folder.path("again.prt")) == read_whole_file(kept("views_read.prt"))) << "the text changed";
}

TEST_F(Nx_read_views, APartFileWithAFaultySectionLineOrExplosionIsRefused) {
  const std::string text = read_whole_file(kept("views_read.prt"));
  ASSERT_FALSE(text.empty());
  struct Case {
    const char* what;
    const char* from;
    const char* to;
  };
  // The changes show the layout of the simple line's integers: type, arrow style, then a kind and
  // an arrow flag for each segment, so 3 1, 1 0, 3 1 is "a+ c a+". Dropping the last pair leaves
  // two segments where three are declared. The last row turns a pure shift of 50 into a stretch.
  const Case cases[] = {
      {"a section line of type 5", "i8 1 1 3 1 1 0 3 1", "i8 5 1 3 1 1 0 3 1"},
      {"an arrow style of 4", "i8 1 1 3 1 1 0 3 1", "i8 1 4 3 1 1 0 3 1"},
      {"a segment kind of 0", "i8 1 1 3 1 1 0 3 1", "i8 1 1 0 1 1 0 3 1"},
      {"a segment count that does not match", "i8 1 1 3 1 1 0 3 1", "i6 1 1 3 1 1 0"},
      {"an exploded scale", "r16 1 0 0 0 0 1 0 0 0 0 1 50", "r16 2 0 0 0 0 1 0 0 0 0 1 50"},
  };
  for (const Case& c : cases) {
    const std::size_t at = text.find(c.from);
    // Should the sample ever be written differently and lose one of these patterns, the test stops
    // here and names the row, before replace is called with a position that does not exist.
    ASSERT_NE(at, std::string::npos) << c.what;
    std::string bad = text;
    // Only the first match is changed, so the rest of the file stays valid and the refusal comes
    // from this one fault.
    bad.replace(at, std::strlen(c.from), c.to);
    const std::string path = folder.path("bad.prt");
    std::ofstream(path, std::ios::binary) << bad;
    tag_t opened_part = NULL_TAG;
    UF_PART_load_status_t load;
    // Any status other than 0 will do: the test asks that the part be refused, not for a
    // particular code.
    EXPECT_NE(UF_PART_open(path.c_str(), &opened_part, &load), 0) << c.what;
    UF_PART_free_load_status(&load);
  }
}

}  // namespace
