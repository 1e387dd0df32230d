// Centrelines: each subtype draws its lines and arcs from the points it was
// made on, in model space and in a turned, scaled member view; the ones
// that run between two ends list them in their object details; they keep
// their values through the part file, answer the generic drafting queries
// and refuse bad values.
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_centerlines.h"
#include "platform/nxopen/api/uf_drafting_render.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_centerline_classes.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "tests/nxopen/nx_drafting_fixture.h"
#include "tests/nxopen/nx_drawn_aids.h"
#include "tests/support/nxopen/nx_listing_search.h"

namespace {

using Nx_centerline = Nx_drafting_test;

using drawn_aids::Drawn;
using drawn_aids::drawn;
using drawn_aids::expect_near;

// One row of the table shared by the tests below. In the expected drawing a line entry holds
// segments of four numbers, x1 y1 x2 y2, and one entry may hold several. An arc is its centre x
// and y, radius, start angle and end angle in radians.
struct Case {
  const char* what;
  int subtype;
  std::vector<double> points;  // x y z each
  double extension;
  Drawn expected;  // in model space
};

const double pi = M_PI;
// The linear row runs along (0.6, 0.8) at its start, so extension 5 moves (0, 0) to (-3, -4), and
// its last leg goes up from (6, 20) to (6, 25). The part circle has radius 10, so extension 1 adds
// 1 / 10 = 0.1 radian at both ends. The symmetrical rows have two ticks per end, a quarter of the
// extension before and after it and half the extension to either side: for 4, at y -1 and 1 from x
// -2 to 2. Tests pick rows 1 and 4 by index, so new rows belong after them.
const Case cases[] = {
    {"centre mark", UF_draft_center_mark_subtype, {10, 20, 0}, 3, {{{7, 20, 13, 20}, {10, 17, 10, 23}}, {}}},
    {"linear through three points",
     UF_draft_linear_cline_subtype,
     {0, 0, 0, 6, 8, 0, 6, 20, 0},
     5,
     {{{-3, -4, 6, 8, 6, 8, 6, 25}}, {}}},
    {"full circle",
     UF_draft_full_cir_cline_subtype,
     {5, 5, 0, 8, 9, 0, 5, 0, 0},
     1,
     {{{7.4, 8.2, 8.6, 9.8}, {5, 1, 5, -1}}, {{5, 5, 5, 0, 2 * pi}}}},
    {"part circle",
     UF_draft_part_cir_cline_subtype,
     {0, 0, 0, 10, 0, 0, 0, 10, 0, -10, 0, 0},
     1,
     {{{9, 0, 11, 0}, {0, 9, 0, 11}, {-9, 9 * std::sin(pi), -11, 11 * std::sin(pi)}}, {{0, 0, 10, -0.1, pi + 0.1}}}},
    {"3D centreline", UF_draft_cylindrical_cline_subtype, {1, 2, 3, 1, 2, 13}, 2, {}},
    {"symmetrical",
     UF_draft_sym_cline_subtype,
     {0, 0, 0, 0, 10, 0},
     4,
     {{{0, -4, 0, 14}, {2, -1, -2, -1, 2, 1, -2, 1}, {2, 9, -2, 9, 2, 11, -2, 11}}, {}}},
    {"symmetrical, second form, slanted",
     UF_draft_sym_cline_2_subtype,
     {0, 0, 0, 8, 6, 0},
     5,
     {{{-4, -3, 12, 9}, {0.5, -2.75, -2.5, 1.25, 2.5, -1.25, -0.5, 2.75}, {8.5, 3.25, 5.5, 7.25, 10.5, 4.75, 7.5, 8.75}},
      {}}},
};

// A refusal fails the check but does not stop the test, and NULL_TAG goes back to the caller. The
// points are a flat list, so its size must be a multiple of three.
tag_t make(const Case& c) {
  tag_t t = NULL_TAG;
  EXPECT_EQ(nx_create_centerline(c.subtype, static_cast<int>(c.points.size() / 3), c.points.data(), c.extension, &t), 0);
  return t;
}

TEST_F(Nx_centerline, EverySubtypeDrawsItsLinesAndArcsInModelSpaceAndInATurnedScaledMemberView) {
  // The helper gets the whole table and the maker, so a row added to cases is tested here with no
  // further code.
  drawn_aids::expect_cases_drawn(*this, cases, make);
}

TEST_F(Nx_centerline, TheCentrelinesThatRunBetweenTwoEndsListThemInTheirObjectDetails) {
  NXOpen::Session* session = NXOpen::Session::GetSession();
  const std::string listing = folder.path("details.lis");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t t = make(c);
    // The same file name serves for all rows. The full circle comes after the linear row and must
    // show no Start, so text of an earlier object must not remain in the listing.
    session->ListingWindow()->SelectDevice(NXOpen::ListingWindow::DeviceTypeFile, listing);
    session->Information()->DisplayObjectsDetails({dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(t))});
    // The output is turned away from the file before the file is read.
    session->ListingWindow()->SelectDevice(NXOpen::ListingWindow::DeviceTypeWindow, "");
    double start[3], end[3];
    // Decides both what the searches must return and whether there are values to compare. For the
    // centre mark and the two circles a point found in the listing is a failure.
    const bool ends = c.subtype == UF_draft_linear_cline_subtype || c.subtype == UF_draft_cylindrical_cline_subtype ||
                      c.subtype == UF_draft_sym_cline_subtype || c.subtype == UF_draft_sym_cline_2_subtype;
    ASSERT_EQ(find_listing_point(listing.c_str(), "Start", start), ends);
    ASSERT_EQ(find_listing_point(listing.c_str(), "End", end), ends);
    // Without this the comparison would read start and end although nothing was found to fill
    // them.
    if (!ends) continue;
    // Index of the last point's x. The linear row has 9 numbers, so last is 6 and End must be (6,
    // 20, 0): the middle point is passed over and the extension to (6, 25) is not part of the
    // listed end.
    const std::size_t last = c.points.size() - 3;
    for (std::size_t q = 0; q < 3; ++q) {
      EXPECT_EQ(start[q], c.points[q]);
      EXPECT_EQ(end[q], c.points[last + q]);
    }
  }
}

TEST_F(Nx_centerline, A3DCentrelineGivesItsBuilderAndTheColourOfItsSettings) {
  const tag_t t = make(cases[4]);
  // The colour is set before the builder is made, so the builder's settings have to show the
  // object's present colour.
  ASSERT_EQ(UF_OBJ_set_color(t, 186), 0);
  // The cast succeeds only if the object manager gave this subtype its own class. The flat
  // centreline further down must fail the same cast.
  auto* c = dynamic_cast<NXOpen::Annotations::PmiCenterline3d*>(NXOpen::NXObjectManager::Get(t));
  ASSERT_NE(c, nullptr);
  // The builder is reached through the display part's annotations.
  NXOpen::Part* display = NXOpen::Session::GetSession()->Parts()->Display();
  ASSERT_NE(display, nullptr);
  NXOpen::Annotations::CenterlineCollection& centerlines = *display->Annotations()->Centerlines();
  // Asking twice must give the same collection object, not a new one per call.
  EXPECT_EQ(display->Annotations()->Centerlines(), &centerlines);
  NXOpen::Annotations::PmiCenterline3dBuilder* builder = centerlines.CreatePmiCenterline3dBuilder(c);
  ASSERT_NE(builder, nullptr);
  const NXOpen::NXColor::Rgb rgb = builder->Settings()->Color()->GetRgb();
  char* name = nullptr;
  double want[3];
  // The expected values are asked from the colour table instead of written out, so the test does
  // not depend on what colour 186 looks like.
  ASSERT_EQ(UF_DISP_ask_color(186, UF_DISP_rgb_model, &name, want), 0);
  UF_free(name);
  EXPECT_EQ(rgb.R, want[0]);
  EXPECT_EQ(rgb.G, want[1]);
  EXPECT_EQ(rgb.B, want[2]);
  EXPECT_TRUE(builder->Validate());
  NXOpen::NXObject* committed = builder->Commit();
  ASSERT_NE(committed, nullptr);
  // Committing an unchanged builder must return the centreline it was opened on and not a second
  // one.
  EXPECT_EQ(committed->Tag(), t);
  builder->Destroy();
  // Any other centreline is no 3D one.
  const tag_t flat = make(cases[1]);
  EXPECT_EQ(dynamic_cast<NXOpen::Annotations::PmiCenterline3d*>(NXOpen::NXObjectManager::Get(flat)), nullptr);
  // A wrapper of the 3D class put around the flat centreline's tag. It satisfies the compiler, so
  // the refusal must come from looking at the object behind the tag.
  NXOpen::Annotations::PmiCenterline3d pretend(flat);
  EXPECT_THROW(centerlines.CreatePmiCenterline3dBuilder(&pretend), NXOpen::NXException);
  EXPECT_THROW(centerlines.CreatePmiCenterline3dBuilder(nullptr), NXOpen::NXException);
}

TEST_F(Nx_centerline, ACentrelineHasNoTextIsAssociatedWithNothingAndKeepsItsPreferences) {
  const tag_t t = make(cases[1]);
  int count = -1;
  UF_DRF_draft_aid_text_info_t* text = nullptr;
  ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(t, &count, &text), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(text, nullptr);
  double corner[3], length, height;
  // Its text box is the box of what it draws.
  ASSERT_EQ(UF_DRF_ask_annotation_text_box(t, corner, &length, &height), 0);
  // The corner is the upper left one. The row draws from x -3 to 6 and from y -4 to 25, which
  // gives the corner (-3, 25), length 9 and height 29.
  EXPECT_EQ(corner[0], -3);
  EXPECT_EQ(corner[1], 25);
  EXPECT_EQ(corner[2], 0);
  EXPECT_EQ(length, 9);
  EXPECT_EQ(height, 29);
  UF_DRF_draft_aid_text_info_t item{};
  item.size = 3;
  // Its callbacks are all null, so the wrong class has to be noticed before any of them would be
  // called.
  const UF_DRF_render_callbacks_t pen{};
  EXPECT_EQ(UF_DRF_render_text(part, t, 0, nullptr, &item, &pen, nullptr), UF_ERR_WRONG_CLASS);
  UF_DRF_assoc_data_t* data = nullptr;
  ASSERT_EQ(UF_DRF_ask_associativity_data(t, &count, &data), 0);
  EXPECT_EQ(count, 0);
  // The preferences it was made with, not those set since.
  int mpi[100], kept[100];
  double mpr[70], kept_r[70];
  char r[27], dia[27];
  // The arrays are set as a whole, so they are read first and a single entry is changed.
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, dia), 0);
  const double size = mpr[44];
  mpr[44] = size + 1;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, dia), 0);
  ASSERT_EQ(UF_DRF_ask_object_preferences(t, kept, kept_r, r, dia), 0);
  // An answer of size + 1 would mean that the centreline reads the part's present preferences.
  EXPECT_EQ(kept_r[44], size);
}

TEST_F(Nx_centerline, CentrelinesKeepTheirValuesThroughThePartFile) {
  std::vector<tag_t> made;
  std::vector<Drawn> before;
  for (const Case& c : cases) {
    made.push_back(make(c));
    // The drawing is recorded while the part is still open, because the tags in made are of no use
    // after the close.
    before.push_back(drawn(made.back()));
  }
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string text = read_whole_file(file("part"));
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  std::size_t k = 0;
  // The objects must come back in the order they were made, since the k-th one is compared with
  // the k-th row.
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(opened, UF_drafting_entity_type, &o) == 0 && o != NULL_TAG;) {
    // Stops before cases[k] is read past its end if the file gives back more objects than were
    // saved. The count after the loop catches too few.
    ASSERT_LT(k, std::size(cases));
    SCOPED_TRACE(cases[k].what);
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(o, &type, &subtype), 0);
    EXPECT_EQ(subtype, cases[k].subtype);
    const Drawn after = drawn(o);
    expect_near(after.lines, before[k].lines);
    expect_near(after.arcs, before[k].arcs);
    ++k;
  }
  EXPECT_EQ(k, std::size(cases));
  ASSERT_EQ(UF_PART_save_as(folder.path("again.prt").c_str()), 0);
  // Saving the reopened part must give the same bytes as the first save, so loading may not lose,
  // add or reorder anything that is written.
  EXPECT_TRUE(read_whole_file(folder.path("again.prt")) == text);
}

TEST_F(Nx_centerline, BadValuesAreRefusedAndNothingIsMade) {
  const double nan = std::nan("");
  struct Bad {
    const char* what;
    int subtype;
    std::vector<double> points;
    double extension;
    int status;
  };
  // Each row breaks one rule and is otherwise acceptable. The circle row shows that distance from
  // the centre is measured in x and y: (1, 1, 5) differs from (1, 1, 0) in z alone and still
  // counts as lying on it.
  const Bad bad[] = {
      {"an unknown subtype", 6, {0, 0, 0, 1, 0, 0}, 1, UF_ERR_BAD_VALUE},
      {"a centre mark of two points", UF_draft_center_mark_subtype, {0, 0, 0, 1, 0, 0}, 1, UF_ERR_BAD_VALUE},
      {"a linear one of one point", UF_draft_linear_cline_subtype, {0, 0, 0}, 1, UF_ERR_BAD_VALUE},
      {"a part circle of two points", UF_draft_part_cir_cline_subtype, {0, 0, 0, 1, 0, 0}, 1, UF_ERR_BAD_VALUE},
      {"a symmetrical one of three points", UF_draft_sym_cline_subtype, {0, 0, 0, 1, 0, 0, 2, 0, 0}, 1, UF_ERR_BAD_VALUE},
      {"a circle point on the centre", UF_draft_full_cir_cline_subtype, {1, 1, 0, 1, 1, 5}, 1, UF_ERR_BAD_VALUE},
      {"both ends in one place", UF_draft_cylindrical_cline_subtype, {1, 1, 1, 1, 1, 1}, 1, UF_ERR_BAD_VALUE},
      {"no extension", UF_draft_linear_cline_subtype, {0, 0, 0, 1, 0, 0}, 0, UF_ERR_BAD_VALUE},
      {"a point not a number", UF_draft_linear_cline_subtype, {0, nan, 0, 1, 0, 0}, 1, UF_ERR_BAD_VALUE},
      {"an extension not a number", UF_draft_center_mark_subtype, {0, 0, 0}, nan, UF_ERR_BAD_VALUE},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    // Starts as a value other than NULL_TAG, so the check below proves that a refused call clears
    // it.
    tag_t t = 7;
    EXPECT_EQ(nx_create_centerline(b.subtype, static_cast<int>(b.points.size() / 3), b.points.data(), b.extension, &t),
              b.status);
    EXPECT_EQ(t, NULL_TAG);
  }
  tag_t t = 7;
  EXPECT_EQ(nx_create_centerline(UF_draft_center_mark_subtype, 1, nullptr, 1, &t), UF_ERR_NULL_ARGUMENT);
  // The points are null here too, but with a count of 0 the answer is about the count, so the
  // count is judged before the pointer.
  EXPECT_EQ(nx_create_centerline(UF_draft_center_mark_subtype, 0, nullptr, 1, &t), UF_ERR_BAD_VALUE);
  EXPECT_EQ(t, NULL_TAG);
  tag_t none = NULL_TAG;
  // The cycle itself must succeed and find no drafting object at all in the part.
  EXPECT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_drafting_entity_type, &none), 0);
  EXPECT_EQ(none, NULL_TAG);
}

}  // namespace
