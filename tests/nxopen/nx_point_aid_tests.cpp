// Points, fills and bolt circles: each subtype draws its lines and arcs
// from the points it was made on, in model space and in a turned, scaled
// member view; they keep their values through the part file, answer the
// generic drafting queries as centrelines do and refuse bad values.
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_centerlines.h"
#include "platform/nxopen/api/uf_drafting_point_aids.h"
#include "platform/nxopen/api/uf_drafting_render.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/nxopen/nx_drafting_fixture.h"
#include "tests/nxopen/nx_drawn_aids.h"

namespace {

using Nx_point_aid = Nx_drafting_test;

using drawn_aids::Drawn;
using drawn_aids::drawn;
using drawn_aids::expect_near;

struct Case {
  const char* what;
  int subtype;
  std::vector<double> points;  // x y z each
  double size;
  Drawn expected;  // in model space
};

const double pi = M_PI;
const Case cases[] = {
    {"intersection point", UF_draft_intersection_subtype, {10, 20, 0}, 2, {{{8, 18, 12, 22}, {8, 22, 12, 18}}, {}}},
    {"target point", UF_draft_target_point_subtype, {0, 0, 0}, 4, {{{-4, 0, 4, 0}, {0, -4, 0, 4}}, {{0, 0, 2, 0, 2 * pi}}}},
    {"area fill", UF_draft_area_fill_subtype, {0, 0, 0, 4, 0, 0, 4, 3, 0}, 1, {{{0, 0, 4, 0, 4, 0, 4, 3, 4, 3, 0, 0}}, {}}},
    {"solid fill",
     UF_draft_solid_fill_subtype,
     {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0},
     1,
     {{{0, 0, 2, 0, 2, 0, 2, 2, 2, 2, 0, 2, 0, 2, 0, 0}}, {}}},
    {"full bolt circle",
     UF_draft_full_bolt_circle_subtype,
     {5, 5, 0, 8, 9, 0, 5, 0, 0},
     1,
     {{{7.4, 8.2, 8.6, 9.8, 8.8, 8.4, 7.2, 9.6}, {5, 1, 5, -1, 4, 0, 6, 0}}, {{5, 5, 5, 0, 2 * pi}}}},
    {"part bolt circle",
     UF_draft_part_bolt_circle_subtype,
     {0, 0, 0, 10, 0, 0, 0, 10, 0},
     1,
     {{{9, 0, 11, 0, 10, -1, 10, 1}, {0, 9, 0, 11, 1, 10, -1, 10}}, {{0, 0, 10, -0.1, pi / 2 + 0.1}}}},
    {"offset centre point",
     UF_draft_offset_center_point_subtype,
     {0, 0, 0, 6, 8, 0},
     2,
     {{{6, 8, 0, 0}, {4, 8, 8, 8}, {6, 6, 6, 10}}, {}}},
    {"draft point", UF_draft_draft_point_subtype, {3, 4, 0}, 1, {{{2, 4, 4, 4}, {3, 3, 3, 5}}, {}}},
};

tag_t make(const Case& c) {
  tag_t t = NULL_TAG;
  EXPECT_EQ(nx_create_point_aid(c.subtype, static_cast<int>(c.points.size() / 3), c.points.data(), c.size, &t), 0);
  return t;
}

TEST_F(Nx_point_aid, EverySubtypeDrawsItsLinesAndArcsInModelSpaceAndInATurnedScaledMemberView) {
  drawn_aids::expect_cases_drawn(*this, cases, make);
}

TEST_F(Nx_point_aid, APointAidHasNoTextIsAssociatedWithNothingAndKeepsItsPreferences) {
  const tag_t t = make(cases[4]);
  int count = -1;
  UF_DRF_draft_aid_text_info_t* text = nullptr;
  ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(t, &count, &text), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(text, nullptr);
  double corner[3], length, height;
  // Its text box is the box of what it draws.
  ASSERT_EQ(UF_DRF_ask_annotation_text_box(t, corner, &length, &height), 0);
  EXPECT_GT(length, 0);
  EXPECT_GT(height, 0);
  UF_DRF_assoc_data_t* data = nullptr;
  ASSERT_EQ(UF_DRF_ask_associativity_data(t, &count, &data), 0);
  EXPECT_EQ(count, 0);
  int mpi[100], kept[100];
  double mpr[70], kept_r[70];
  char r[27], dia[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, dia), 0);
  const double size = mpr[44];
  mpr[44] = size + 1;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, dia), 0);
  ASSERT_EQ(UF_DRF_ask_object_preferences(t, kept, kept_r, r, dia), 0);
  EXPECT_EQ(kept_r[44], size);
}

TEST_F(Nx_point_aid, PointAidsKeepTheirValuesThroughThePartFile) {
  std::vector<Drawn> before;
  for (const Case& c : cases) before.push_back(drawn(make(c)));
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string text = read_whole_file(file("part"));
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  std::size_t k = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(opened, UF_drafting_entity_type, &o) == 0 && o != NULL_TAG;) {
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
  EXPECT_TRUE(read_whole_file(folder.path("again.prt")) == text);
}

TEST_F(Nx_point_aid, BadValuesAreRefusedAndNothingIsMade) {
  const double nan = std::nan("");
  struct Bad {
    const char* what;
    int subtype;
    std::vector<double> points;
    double size;
  };
  const Bad bad[] = {
      {"a centreline's subtype", UF_draft_center_mark_subtype, {0, 0, 0}, 1},
      {"an unknown subtype", 10, {0, 0, 0}, 1},
      {"an intersection point of two points", UF_draft_intersection_subtype, {0, 0, 0, 1, 0, 0}, 1},
      {"a draft point of two points", UF_draft_draft_point_subtype, {0, 0, 0, 1, 0, 0}, 1},
      {"a fill of two corners", UF_draft_area_fill_subtype, {0, 0, 0, 1, 0, 0}, 1},
      {"a fill with a corner twice in a row", UF_draft_solid_fill_subtype, {0, 0, 0, 1, 0, 0, 1, 0, 0}, 1},
      {"a fill closed by its last corner", UF_draft_solid_fill_subtype, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0}, 1},
      {"a full bolt circle of its centre alone", UF_draft_full_bolt_circle_subtype, {0, 0, 0}, 1},
      {"a part bolt circle of one hole", UF_draft_part_bolt_circle_subtype, {0, 0, 0, 1, 0, 0}, 1},
      {"a hole on the centre", UF_draft_full_bolt_circle_subtype, {1, 1, 0, 1, 1, 5}, 1},
      {"an offset centre point on its centre", UF_draft_offset_center_point_subtype, {1, 1, 1, 1, 1, 1}, 1},
      {"an offset centre point of one point", UF_draft_offset_center_point_subtype, {1, 1, 1}, 1},
      {"no size", UF_draft_target_point_subtype, {0, 0, 0}, 0},
      {"a negative size", UF_draft_target_point_subtype, {0, 0, 0}, -1},
      {"a point not a number", UF_draft_intersection_subtype, {0, nan, 0}, 1},
      {"a size not a number", UF_draft_draft_point_subtype, {0, 0, 0}, nan},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    tag_t t = 7;
    EXPECT_EQ(nx_create_point_aid(b.subtype, static_cast<int>(b.points.size() / 3), b.points.data(), b.size, &t),
              UF_ERR_BAD_VALUE);
    EXPECT_EQ(t, NULL_TAG);
  }
  tag_t t = 7;
  const double one[3] = {0, 0, 0};
  // A centreline is not made of a point aid's subtype.
  EXPECT_EQ(nx_create_centerline(UF_draft_draft_point_subtype, 1, one, 1, &t), UF_ERR_BAD_VALUE);
  EXPECT_EQ(t, NULL_TAG);
  t = 7;
  EXPECT_EQ(nx_create_point_aid(UF_draft_draft_point_subtype, 1, nullptr, 1, &t), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(t, NULL_TAG);
  EXPECT_EQ(nx_create_point_aid(UF_draft_draft_point_subtype, 0, nullptr, 1, &t), UF_ERR_BAD_VALUE);
  EXPECT_EQ(nx_create_point_aid(UF_draft_draft_point_subtype, 1, one, 1, nullptr), UF_ERR_NULL_ARGUMENT);
  tag_t none = NULL_TAG;
  EXPECT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_drafting_entity_type, &none), 0);
  EXPECT_EQ(none, NULL_TAG);
}

}  // namespace
