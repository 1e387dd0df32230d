// The drafting aids drawn from their own records (ID symbols, user-defined
// symbols, crosshatches, centrelines and point aids) answer the queries
// every drafting aid answers: their origin, their text items, their text
// box (for one without text of its own the box of what it draws), their
// associativities and their preferences, also through the object
// interface's annotation.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_drafting_centerlines.h"
#include "platform/nxopen/api/uf_drafting_id_symbols.h"
#include "platform/nxopen/api/uf_drafting_point_aids.h"
#include "platform/nxopen/api/uf_drafting_symbols.h"
#include "platform/nxopen/api/uf_drafting_xhatch.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "tests/nxopen/nx_drafting_fixture.h"
#include "tests/nxopen/nx_drawn_aids.h"
#include "tests/support/nxopen/assorted_text_aid.h"

namespace {

using Nx_drawn_aid_queries = Nx_drafting_test;

struct Box {
  double corner[3];  // top left
  double length, height;
};

Box text_box(tag_t t) {
  Box b{};
  EXPECT_EQ(UF_DRF_ask_annotation_text_box(t, b.corner, &b.length, &b.height), 0);
  return b;
}

void expect_box(const Box& got, const Box& want, double tolerance = 1e-9) {
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(got.corner[q], want.corner[q], tolerance) << "corner " << q;
  EXPECT_NEAR(got.length, want.length, tolerance);
  EXPECT_NEAR(got.height, want.height, tolerance);
}

// The box of what an aid draws, from its annotation data, its arcs walked
// in small steps: top left at the depth given.
Box drawn_box(tag_t t, double depth) {
  const drawn_aids::Drawn d = drawn_aids::drawn(t);
  std::vector<double> xs, ys;
  for (const auto& line : d.lines)
    for (std::size_t k = 0; k + 1 < line.size(); k += 2) xs.push_back(line[k]), ys.push_back(line[k + 1]);
  for (const auto& arc : d.arcs)
    for (std::size_t k = 0; k + 5 <= arc.size(); k += 5) {
      const int steps = 20000;
      for (int s = 0; s <= steps; ++s) {
        const double a = arc[k + 3] + (arc[k + 4] - arc[k + 3]) * s / steps;
        xs.push_back(arc[k] + arc[k + 2] * std::cos(a));
        ys.push_back(arc[k + 1] + arc[k + 2] * std::sin(a));
      }
    }
  EXPECT_FALSE(xs.empty());
  if (xs.empty()) return {};
  const auto [x0, x1] = std::minmax_element(xs.begin(), xs.end());
  const auto [y0, y1] = std::minmax_element(ys.begin(), ys.end());
  return {{*x0, *y1, depth}, *x1 - *x0, *y1 - *y0};
}

void expect_no_associativity(tag_t t) {
  int count = -1;
  UF_DRF_assoc_data_t* data = nullptr;
  ASSERT_EQ(UF_DRF_ask_associativity_data(t, &count, &data), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(data, nullptr);
}

void expect_no_text(tag_t t) {
  int count = -1;
  UF_DRF_draft_aid_text_info_t* text = nullptr;
  ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(t, &count, &text), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(text, nullptr);
}

// The annotation of the object interface: at the origin, with that many
// associativities (none unless said).
void expect_annotation_at(tag_t t, const double origin[3], int associativities = 0) {
  auto* a = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(t));
  ASSERT_NE(a, nullptr);
  const NXOpen::Point3d at = a->AnnotationOrigin();
  EXPECT_EQ(at.X, origin[0]);
  EXPECT_EQ(at.Y, origin[1]);
  EXPECT_EQ(at.Z, origin[2]);
  EXPECT_EQ(a->NumberOfAssociativities(), associativities);
  ASSERT_NE(a->AnnotationPlane(), nullptr);
}

TEST_F(Nx_drawn_aid_queries, AnIdSymbolAnswersItsOriginItsTextsAndItsFramesBox) {
  const double root3 = std::sqrt(3.0);
  struct Case {
    const char* what;
    int shape;
    const char* upper;
    const char* lower;
    std::vector<std::vector<double>> texts;  // x y of each text item
    Box box;
  } cases[] = {
      {"divided circle, two texts", UF_DRF_sym_divided_circle, "A1", "B22", {{40, 32.5}, {40, 27.5}}, {{35, 35, 2}, 10, 10}},
      {"hexagon, an upper text", UF_DRF_sym_hexagon, "7", nullptr, {{40, 30}}, {{35, 30 + root3 * 2.5, 2}, 10, root3 * 5}},
      {"square, a lower text", UF_DRF_sym_square, nullptr, "Q", {{40, 30}},
       {{40 - 5 / std::sqrt(2.0), 30 + 5 / std::sqrt(2.0), 2}, 10 / std::sqrt(2.0), 10 / std::sqrt(2.0)}},
      {"rounded box, no text", UF_DRF_sym_rounded_box, nullptr, nullptr, {}, {{35, 32.5, 2}, 10, 5}},
  };
  const double origin[3] = {40, 30, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t s = NULL_TAG;
    ASSERT_EQ(nx_create_id_symbol(c.shape, origin, 10, c.upper, c.lower, 3.5, &s), 0);
    double at[3];
    ASSERT_EQ(UF_DRF_ask_origin(s, at), 0);
    for (int q = 0; q < 3; ++q) EXPECT_EQ(at[q], origin[q]);
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    ASSERT_EQ(UF_DRF_ask_object_preferences(s, mpi, mpr, r, d), 0);
    int count = -1;
    UF_DRF_draft_aid_text_info_t* info = nullptr;
    ASSERT_EQ(UF_DRF_ask_draft_aid_text_info(s, &count, &info), 0);
    ASSERT_EQ(count, static_cast<int>(c.texts.size()));
    std::vector<std::string> lines;
    if (c.upper) lines.push_back(c.upper);
    if (c.lower) lines.push_back(c.lower);
    for (int k = 0; k < count; ++k) {
      const auto u = static_cast<std::size_t>(k);
      ASSERT_EQ(info[k].num_lines, 1);
      EXPECT_EQ(std::string(info[k].text[0]), lines[u]);
      EXPECT_EQ(info[k].origin[0], c.texts[u][0]);
      EXPECT_EQ(info[k].origin[1], c.texts[u][1]);
      EXPECT_EQ(info[k].size, 3.5);
      EXPECT_EQ(info[k].text_font, mpi[88]);
      EXPECT_EQ(info[k].text_type, 1);
    }
    EXPECT_EQ(UF_DRF_free_text(count, &info), 0);
    expect_box(text_box(s), c.box);
    expect_no_associativity(s);
    expect_annotation_at(s, origin);
  }
}

TEST_F(Nx_drawn_aid_queries, AUserDefinedSymbolAnswersItsAnchorNoTextAndTheBoxOfItsStrokes) {
  // A cross over the whole grid, its font anchor in the grid's middle.
  std::vector<UF_DRF_ud_symbol_point_t> points = {{1, 0, 0}, {0, 127, 127}, {1, 0, 127}, {0, 127, 0}};
  const UF_DRF_ud_symbol_font_t font = {64 << 7 | 0, 4, points.data()};
  // Length 10 and height 5: the font anchor lies f along the symbol from
  // its first grid corner, the symbol placed with it on the anchor point.
  const double f = 64 * 10 / 127.0;
  struct Case {
    const char* what;
    double angle;
    Box box;
  } cases[] = {
      {"level", 0, {{20 - f, 35, 1}, 10, 5}},
      {"turned a quarter", 90, {{15, 40 - f, 1}, 5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UF_DRF_symbol_data_t data = {{20, 30, 1}, c.angle, 10, 5};
    tag_t s = NULL_TAG;
    ASSERT_EQ(nx_create_ud_symbol("CROSS", &data, 1, &font, &s), 0);
    double at[3];
    ASSERT_EQ(UF_DRF_ask_origin(s, at), 0);
    for (int q = 0; q < 3; ++q) EXPECT_EQ(at[q], data.anchor_point[q]);
    expect_no_text(s);
    expect_box(text_box(s), c.box);
    expect_no_associativity(s);
    // It answers its part's preferences.
    int mpi[100], part_mpi[100];
    double mpr[70], part_mpr[70];
    char r[27], d[27];
    ASSERT_EQ(UF_DRF_ask_preferences(part_mpi, part_mpr, r, d), 0);
    ASSERT_EQ(UF_DRF_ask_object_preferences(s, mpi, mpr, r, d), 0);
    EXPECT_TRUE(std::equal(mpi, mpi + 100, part_mpi));
    EXPECT_TRUE(std::equal(mpr, mpr + 70, part_mpr));
    expect_annotation_at(s, data.anchor_point);
  }
}

TEST_F(Nx_drawn_aid_queries, ACrosshatchAnswersItsBoundaryStartAndTheBoxOfItsLines) {
  auto line = [](double x1, double y1, double x2, double y2) {
    const UF_CURVE_line_t l = {{x1, y1, 4}, {x2, y2, 4}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  };
  // Hatched at 45 degrees, 0.5 apart, in material 2, colour 5.
  int mpi[100];
  double mpr[70];
  char r[27], d[27];
  ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
  mpi[31] = 2, mpi[67] = 5, mpi[68] = 3;
  mpr[11] = 45, mpr[12] = 0.5, mpr[13] = 0.001;
  ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
  tag_t members[4] = {line(2, 1, 12, 1), line(12, 1, 12, 7), line(12, 7, 2, 7), line(2, 7, 2, 1)};
  const int counts[1] = {4};
  tag_t hatch = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_crosshatch(1, counts, members, NULL_TAG, &hatch), 0);
  const double start[3] = {2, 1, 4};
  double at[3];
  ASSERT_EQ(UF_DRF_ask_origin(hatch, at), 0);
  for (int q = 0; q < 3; ++q) EXPECT_EQ(at[q], start[q]);
  expect_no_text(hatch);
  const Box box = text_box(hatch);
  expect_box(box, drawn_box(hatch, 4), 1e-6);
  // Inside its boundary, and nearly all of it.
  EXPECT_GE(box.corner[0], 2 - 1e-9);
  EXPECT_LE(box.corner[1], 7 + 1e-9);
  EXPECT_GT(box.length, 8);
  EXPECT_GT(box.height, 4);
  // Associated with its boundary curves, in order, in no view.
  int count = -1;
  UF_DRF_assoc_data_t* data = nullptr;
  ASSERT_EQ(UF_DRF_ask_associativity_data(hatch, &count, &data), 0);
  ASSERT_EQ(count, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(data[k].first_object, members[k]);
    EXPECT_EQ(data[k].second_object, NULL_TAG);
    EXPECT_EQ(data[k].object_view, NULL_TAG);
    EXPECT_EQ(data[k].assoc_kind, 1);
  }
  UF_free(data);
  EXPECT_EQ(UF_DRF_ask_object_preferences(hatch, mpi, mpr, r, d), 0);
  expect_annotation_at(hatch, start, 4);
}

// Centrelines and point aids have no text: their box is that of their lines
// and arcs, an arc's quadrant points included where it passes them.
TEST_F(Nx_drawn_aid_queries, TheTextBoxOfACentrelineOrPointAidIsTheBoxOfWhatItDraws) {
  struct Case {
    const char* what;
    bool point_aid;
    int subtype;
    std::vector<double> points;
    Box box;
  } cases[] = {
      {"centre mark", false, UF_draft_center_mark_subtype, {10, 20, 0}, {{7, 23, 0}, 6, 6}},
      {"part circle", false, UF_draft_part_cir_cline_subtype, {0, 0, 0, 10, 0, 0, 0, 10, 0, -10, 0, 0},
       {{-11, 11, 0}, 22, 11 + 10 * std::sin(0.1)}},
      {"full circle", false, UF_draft_full_cir_cline_subtype, {5, 5, 0, 8, 9, 0, 5, 0, 0}, {{0, 10, 0}, 10, 11}},
      {"target point", true, UF_draft_target_point_subtype, {5, 5, 0}, {}},
      {"full bolt circle", true, UF_draft_full_bolt_circle_subtype, {0, 0, 0, 6, 0, 0, 0, 6, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t t = NULL_TAG;
    const int n = static_cast<int>(c.points.size() / 3);
    if (c.point_aid)
      ASSERT_EQ(nx_create_point_aid(c.subtype, n, c.points.data(), 1.5, &t), 0);
    else
      ASSERT_EQ(nx_create_centerline(c.subtype, n, c.points.data(), c.subtype == UF_draft_center_mark_subtype ? 3 : 1, &t), 0);
    const Box box = text_box(t);
    expect_box(box, drawn_box(t, c.points[2]), 1e-6);
    if (!c.point_aid) expect_box(box, c.box, 1e-9);
  }
  // A 3D centreline draws the line through its points: seen along it, an
  // empty box at its start.
  const double along[6] = {1, 2, 3, 1, 2, 13};
  tag_t cylinder = NULL_TAG;
  ASSERT_EQ(nx_create_centerline(UF_draft_cylindrical_cline_subtype, 2, along, 2, &cylinder), 0);
  expect_box(text_box(cylinder), {{1, 2, 3}, 0, 0});
  const double slanted[6] = {1, 2, 3, 7, 10, 3};
  ASSERT_EQ(nx_create_centerline(UF_draft_cylindrical_cline_subtype, 2, slanted, 2, &cylinder), 0);
  expect_box(text_box(cylinder), {{1, 10, 3}, 6, 8});
}

TEST_F(Nx_drawn_aid_queries, AnAssortedPartsAidsOriginIsTheLowerLeftOfItsTextBox) {
  tag_t aid = NULL_TAG;
  ASSERT_EQ(make_assorted_text_aid({"AB", "CDE"}, {3, 4, 1, 10}, &aid), 0);
  const Box box = text_box(aid);
  double at[3];
  ASSERT_EQ(UF_DRF_ask_origin(aid, at), 0);
  EXPECT_EQ(at[0], box.corner[0]);
  EXPECT_EQ(at[1], box.corner[1] - box.height);
  EXPECT_EQ(at[2], box.corner[2]);
  EXPECT_EQ(at[0], 1);
  EXPECT_EQ(at[1], 4);
}

}  // namespace
