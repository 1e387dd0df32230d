// Points, fills and bolt circles: each subtype draws its lines and arcs
// from the points it was made on, in model space and in a turned, scaled
// member view; they keep their values through the part file, answer the
// generic drafting queries as centrelines do and refuse bad values.
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/uf_drafting_centerlines.h"
#include "platform/nxopen/uf_drafting_point_aids.h"
#include "platform/nxopen/uf_drafting_render.h"
#include "platform/nxopen/uf_read_annotations.h"
#include "platform/nxopen/uf_session.h"
#include "platform/nxopen/uf_views.h"
#include "tests/nxopen/nx_drafting_fixture.h"

namespace {

using Nx_point_aid = Nx_drafting_test;

// What an aid draws: per item a line (its segments, x1 y1 x2 y2 each) or
// an arc (centre x y, radius, start, end).
struct Drawn {
  std::vector<std::vector<double>> lines;
  std::vector<std::vector<double>> arcs;
};

Drawn drawn(tag_t object) {
  Drawn d;
  const int every[4] = {1, 1, 1, 1};
  int flag = 0;
  for (int guard = 0; guard < 100; ++guard) {
    int data[10], type = 0, form = -1, segments = 0;
    double origin[2], radius = 0;
    tag_t a = object;
    EXPECT_EQ(UF_DRF_ask_ann_data(&a, every, &flag, data, &type, &form, &segments, origin, &radius), 0);
    if (flag == 0) break;
    EXPECT_EQ(form, 0);
    std::vector<double> item;
    for (int k = 1; k <= segments; ++k) {
      if (type == UF_DRF_ann_lines) {
        double s[2], e[2];
        EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(data, k, s, e), 0);
        item.insert(item.end(), {s[0], s[1], e[0], e[1]});
      } else {
        double from = 0, to = 0;
        EXPECT_EQ(UF_DRF_ask_ann_arc_seg_angles(data, k, &from, &to), 0);
        item.insert(item.end(), {origin[0], origin[1], radius, from, to});
      }
    }
    EXPECT_TRUE(type == UF_DRF_ann_lines || type == UF_DRF_ann_arcs) << type;
    (type == UF_DRF_ann_arcs ? d.arcs : d.lines).push_back(item);
  }
  return d;
}

void expect_near(const std::vector<std::vector<double>>& got, const std::vector<std::vector<double>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    ASSERT_EQ(got[k].size(), want[k].size()) << "item " << k;
    for (std::size_t q = 0; q < got[k].size(); ++q) EXPECT_NEAR(got[k][q], want[k][q], 1e-9) << "item " << k << " value " << q;
  }
}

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

// The same geometry seen on the sheet through a member view of TOP at
// scale 2 turned 30 degrees at the reference point: a similarity.
const double ref[2] = {150, 120};
void to_sheet(const double centre[3], double x, double y, double out[2]) {
  const double a = 2 * (x - centre[0]), b = 2 * (y - centre[1]);
  const double t = pi / 6;
  out[0] = ref[0] + std::cos(t) * a - std::sin(t) * b;
  out[1] = ref[1] + std::sin(t) * a + std::cos(t) * b;
}
Drawn on_sheet(const Drawn& model, const double centre[3]) {
  Drawn d;
  for (const auto& line : model.lines) {
    std::vector<double> l;
    for (std::size_t k = 0; k + 1 < line.size(); k += 2) {
      double p[2];
      to_sheet(centre, line[k], line[k + 1], p);
      l.insert(l.end(), {p[0], p[1]});
    }
    d.lines.push_back(l);
  }
  for (const auto& arc : model.arcs) {
    double c[2];
    to_sheet(centre, arc[0], arc[1], c);
    // A full circle stays 0 to 2 pi; a part of one turns with the view.
    const double turn = arc[4] - arc[3] == 2 * pi ? 0 : pi / 6;
    d.arcs.push_back({c[0], c[1], 2 * arc[2], arc[3] + turn, arc[4] + turn});
  }
  return d;
}

tag_t make(const Case& c) {
  tag_t t = NULL_TAG;
  EXPECT_EQ(nx_create_point_aid(c.subtype, static_cast<int>(c.points.size() / 3), c.points.data(), c.size, &t), 0);
  return t;
}

TEST_F(Nx_point_aid, EverySubtypeDrawsItsLinesAndArcsInModelSpaceAndInATurnedScaledMemberView) {
  const tag_t d = drawing("SHEET1");
  UF_DRAW_view_info_t info;
  UF_DRAW_initialize_view_info(&info);
  info.view_scale = 2;
  ASSERT_EQ(UF_DRAW_import_view_nocheck(d, view("TOP"), ref, &info), 0);
  ASSERT_EQ(UF_DRAW_set_view_angle(view("TOP@1"), 30), 0);
  ASSERT_EQ(UF_DRAW_set_display_state(1), 0);
  double centre[3], scale = 0;
  ASSERT_EQ(uc6430("TOP@1", centre, &scale), 0);
  for (const bool in_view : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (in_view ? " in TOP@1" : " in model space"));
      const tag_t t = make(c);
      ASSERT_NE(t, NULL_TAG);
      if (in_view) {
        ASSERT_EQ(uc6402("TOP@1", t), 0);
      }
      int type = 0, subtype = 0;
      ASSERT_EQ(UF_OBJ_ask_type_and_subtype(t, &type, &subtype), 0);
      EXPECT_EQ(type, UF_drafting_entity_type);
      EXPECT_EQ(subtype, c.subtype);
      const Drawn want = in_view ? on_sheet(c.expected, centre) : c.expected;
      const Drawn got = drawn(t);
      expect_near(got.lines, want.lines);
      expect_near(got.arcs, want.arcs);
      double origin[3];
      ASSERT_EQ(UF_DRF_ask_origin(t, origin), 0);
      for (int q = 0; q < 3; ++q) EXPECT_EQ(origin[q], c.points[static_cast<std::size_t>(q)]);
    }
}

TEST_F(Nx_point_aid, APointAidHasNoTextIsAssociatedWithNothingAndKeepsItsPreferences) {
  const tag_t t = make(cases[4]);
  int count = -1;
  UF_DRF_draft_aid_text_info_t* text = nullptr;
  ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(t, &count, &text), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(text, nullptr);
  double corner[3], length, height;
  EXPECT_EQ(UF_DRF_ask_annotation_text_box(t, corner, &length, &height), UF_ERR_WRONG_CLASS);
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
