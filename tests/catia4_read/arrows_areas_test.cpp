// Draw arrows, areas and the graphics of dimension records, from element
// data in both number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/drafting/arrows_areas.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/record_compare.h"

namespace {

using c4test::Form;

// Full double precision, as angles below are compared to within 1e-15.
constexpr double kPi = 3.14159265358979323846;

// Appends three graphics to one list. The call returns the index of the new entry, and the list
// starts as null with a count of 0, so the first call has to create it.
TEST(Dimension_graphics, LinesAndArcs) {
  int count = 0;
  Gco_dim_graphics** list = nullptr;
  const double line[6] = {1, 2, 3, 4, 0, 0};
  EXPECT_EQ(dr_cat_dim_grapics(2, 0.35, 7, 3, 1, line, count, list), 0);
  // An arc is given as start, end and centre: from (1, 0) to (0, 1) about the origin, which makes
  // the end angle kPi / 2 and the radius 1.
  const double quarter[6] = {1, 0, 0, 1, 0, 0};
  EXPECT_EQ(dr_cat_dim_grapics(0, 0.2, 7, 9, 2, quarter, count, list), 1);
  // Equal start and end mean a full circle, not an empty arc. The radius is 2, from (3, 1) to the
  // centre (1, 1).
  const double full[6] = {3, 1, 3, 1, 1, 1};
  EXPECT_EQ(dr_cat_dim_grapics(1, 0.2, 7, 4, 2, full, count, list), 2);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list[0]->type, 2);
  EXPECT_EQ(list[0]->sub_type, 0);
  EXPECT_EQ(list[0]->line_font, 2) << "dashed";
  EXPECT_EQ(list[0]->line_width, 0.35);
  EXPECT_EQ(list[0]->visible, 'y');
  EXPECT_EQ(list[0]->dim_graphics.dim_line.end.x, 3.0);
  EXPECT_EQ(list[1]->sub_type, 1);
  // Font 9 comes back as -9, while 3 and 4 are translated to 2 and 7.
  EXPECT_EQ(list[1]->line_font, -9);
  EXPECT_EQ(list[1]->dim_graphics.dim_arc.start_angle, 0.0);
  EXPECT_NEAR(list[1]->dim_graphics.dim_arc.end_angle, kPi / 2, 1e-12);
  EXPECT_EQ(list[1]->dim_graphics.dim_arc.radius, 1.0);
  EXPECT_EQ(list[2]->line_font, 7) << "dot dash";
  EXPECT_NEAR(list[2]->dim_graphics.dim_arc.end_angle - list[2]->dim_graphics.dim_arc.start_angle, 2 * kPi, 1e-12);
  EXPECT_EQ(list[2]->dim_graphics.dim_arc.radius, 2.0);
  // The entries are freed one by one before the array of pointers that holds them.
  for (int i = 0; i < count; ++i) free_dim_graphics(&list[i]);
  gco_free(list);
}

TEST(Dimension_graphics, AFailedAllocationKeepsTheList) {
  int count = 0;
  Gco_dim_graphics** list = nullptr;
  const double line[6] = {0, 0, 1, 1, 0, 0};
  ASSERT_EQ(dr_cat_dim_grapics(10, 0, 1, 1, 1, line, count, list), 0);
  // Skipping 0 and then 1 allocations makes the first and the second one of an append fail. In the
  // second case part of the work is already done, and the list must still show one usable entry.
  for (long skip : {0L, 1L}) {
    gco_alloc_fail_after(skip);
    EXPECT_EQ(dr_cat_dim_grapics(10, 0, 1, 1, 1, line, count, list), -1) << skip;
    // Faults go off before the checks so that later allocations succeed again.
    gco_alloc_faults_off();
    EXPECT_EQ(count, 1) << skip;
    EXPECT_NE(list[0], nullptr);
  }
  free_dim_graphics(&list[0]);
  gco_free(list);
}

class Arrow_forms : public Catia4_form_test {
 protected:
  // The scaled view test changes the units, and run_settings outlives the test, so they return to
  // 1.0 here even when a check has failed.
  void TearDown() override {
    run_settings.units = 1.0;
    Catia4_form_test::TearDown();
  }
  // Encodes the data in the current form and decodes it as an arrow in picture 4 with colour 9.
  // Without a result pointer the call must succeed; with one, the caller checks the code.
  // words_cut only shortens the length passed on. The caller frees the record with
  // free_dimension2.
  DIMENSION2* arrow(int subtype, const c4test::Payload& data, double view_scale, int* result = nullptr,
                    int words_cut = 0) {
    const std::vector<double> w = c4test::element_words(data, GetParam());
    // Starting from null lets callers see that a failed call has left no record.
    void* record = nullptr;
    const int r = dr_cat_arrow(1, subtype, 4, view_scale, 0, w.data(), static_cast<int>(w.size()) - words_cut, 9,
                               &record);
    if (result) *result = r;
    else EXPECT_EQ(r, 0);
    return static_cast<DIMENSION2*>(record);
  }
};

TEST_P(Arrow_forms, AnArrowKeepsItsEndInAScaledView) {
  // The data give the start (10, 20), direction 0, length 5 and symbol scale 1. View scale 2
  // halves the length to 2.5 while the end stays at x = 15, so the start moves to 12.5.
  DIMENSION2* d = arrow(12, c4test::arrow_data(10, 20, 0, 5, 1), 2);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->dim_type, 21);
  EXPECT_EQ(d->picture_number, 4);
  ASSERT_EQ(d->ngraphics, 1);
  EXPECT_EQ(d->graphics[0]->type, 10);
  EXPECT_EQ(d->graphics[0]->line_width, 0.2);
  EXPECT_EQ(d->graphics[0]->colour, 9);
  EXPECT_EQ(d->graphics[0]->dim_graphics.dim_line.start.x, 12.5);
  EXPECT_EQ(d->graphics[0]->dim_graphics.dim_line.end.x, 15.0);
  EXPECT_EQ(d->graphics[0]->dim_graphics.dim_line.end.y, 20.0);
  ASSERT_EQ(d->nsymbols, 1);
  const Gco_dim2_term_symbol* t = d->term_symbols[0];
  EXPECT_EQ(t->type, 1);
  EXPECT_EQ(t->sub_type, 3) << "filled";
  // The symbol points back along the line, half a circle from the arrow's direction: 0 gives 180,
  // and kPi / 2 below gives 270.
  EXPECT_EQ(t->angle, 180.0);
  EXPECT_EQ(t->position.x, 15.0);
  EXPECT_EQ(t->length, 2.5) << "5 times the symbol scale over the view scale";
  EXPECT_EQ(t->diam, 1.25);
  free_dimension2(&d);

  d = arrow(12, c4test::arrow_data(10, 20, 0, 5, 1), 1);
  EXPECT_EQ(d->graphics[0]->dim_graphics.dim_line.start.x, 10.0) << "scale 1 keeps the stored length";
  EXPECT_EQ(d->term_symbols[0]->length, 5.0);
  free_dimension2(&d);

  // The last flag swaps the fixed end: the start stays at 10 and the end becomes 10 + 2.5.
  d = arrow(12, c4test::arrow_data(10, 20, 0, 5, 1, 0, 1), 2);
  EXPECT_EQ(d->graphics[0]->dim_graphics.dim_line.start.x, 10.0) << "the start stays";
  EXPECT_EQ(d->graphics[0]->dim_graphics.dim_line.end.x, 12.5);
  free_dimension2(&d);

  // With the other flag set nothing is divided by the view scale, so line and symbol keep their
  // length of 5.
  d = arrow(12, c4test::arrow_data(10, 20, 0, 5, 1, 1), 2);
  EXPECT_EQ(d->graphics[0]->dim_graphics.dim_line.start.x, 10.0) << "follows the view scale";
  EXPECT_EQ(d->graphics[0]->dim_graphics.dim_line.end.x, 15.0);
  EXPECT_EQ(d->term_symbols[0]->length, 5.0);
  free_dimension2(&d);

  // Symbol lengths are also divided by the units: 5 * 2.54 / 25.4 = 0.5.
  run_settings.units = 25.4;
  d = arrow(17, c4test::arrow_data(0, 0, kPi / 2, 3, 2.54), 1);
  EXPECT_NEAR(d->term_symbols[0]->length, 0.5, 1e-12);
  EXPECT_NEAR(d->term_symbols[0]->angle, 270, 1e-9);
  EXPECT_EQ(d->term_symbols[0]->type, 4);
  EXPECT_EQ(d->term_symbols[0]->sub_type, 2);
  free_dimension2(&d);
}

TEST_P(Arrow_forms, SubtypesAndShortRecords) {
  const struct {
    int subtype, type, sub_type;
  } symbols[] = {{11, 1, 2}, {13, 1, 1}, {14, 1, 1}, {15, 1, 1}, {16, 1, 4}, {18, 4, 4},
                 {19, 4, 3}, {20, 4, 5}, {21, 6, 0}, {22, 7, 0}};
  for (const auto& c : symbols) {
    DIMENSION2* d = arrow(c.subtype, c4test::arrow_data(0, 0, 0, 1, 1), 1);
    ASSERT_NE(d, nullptr) << c.subtype;
    EXPECT_EQ(d->term_symbols[0]->type, c.type) << c.subtype;
    EXPECT_EQ(d->term_symbols[0]->sub_type, c.sub_type) << c.subtype;
    free_dimension2(&d);
  }
  int r = 0;
  EXPECT_EQ(arrow(10, c4test::arrow_data(0, 0, 0, 1, 1), 1, &r), nullptr);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(arrow(23, c4test::arrow_data(0, 0, 0, 1, 1), 1, &r), nullptr);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(arrow(12, c4test::arrow_data(0, 0, 0, 1, 1), 1, &r, 2), nullptr);
  EXPECT_EQ(r, -2) << "four words";
  // The data ask for a fixed start, but the cut word holds the flags. The default applies instead:
  // the end stays and the start moves to 12.5.
  DIMENSION2* d = arrow(12, c4test::arrow_data(10, 20, 0, 5, 1, 0, 1), 2, &r, 1);
  ASSERT_EQ(r, 0) << "five words: the flags read as 0";
  EXPECT_EQ(d->graphics[0]->dim_graphics.dim_line.start.x, 12.5);
  free_dimension2(&d);
}

class Area_forms : public Catia4_form_test {
 protected:
  // Counterpart of arrow() for areas: a null result means success is expected, and the caller
  // frees the record with free_xhatch.
  X_HATCH* area(const c4test::Payload& data, int* result = nullptr, int words_cut = 0) {
    const std::vector<double> w = c4test::element_words(data, GetParam());
    void* record = nullptr;
    const int r = dr_cat_area(1, 0, 4, 1, 0, w.data(), static_cast<int>(w.size()) - words_cut, 5, &record);
    if (result) *result = r;
    else EXPECT_EQ(r, 0);
    return static_cast<X_HATCH*>(record);
  }
};

TEST_P(Area_forms, PolygonsBecomeClosedBoundaries) {
  // Three vertices give three lines, since the last vertex is joined to the first: (0, 3) back to
  // (0, 0).
  X_HATCH* h = area(c4test::area_data({{{0, 0}, {4, 0}, {0, 3}}}, 5));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->nbnds, 1);
  EXPECT_EQ(h->nbnd_graphics[0], 3);
  ASSERT_EQ(h->ngraphics, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h->graphics[i]->type, 10);
    EXPECT_EQ(h->graphics[i]->line_width, 0.0);
    EXPECT_EQ(h->graphics[i]->colour, 5);
    EXPECT_EQ(h->graphics[i]->line_font, 1);
  }
  EXPECT_EQ(h->graphics[1]->dim_graphics.dim_line.start.x, 4.0);
  EXPECT_EQ(h->graphics[2]->dim_graphics.dim_line.start.y, 3.0) << "the closing line";
  EXPECT_EQ(h->graphics[2]->dim_graphics.dim_line.end.y, 0.0);
  // Hatch code 5 stands for parallel lines at 45 degrees with offset 5 - 1 = 4, the rule that the
  // loop in Hatch_codes checks.
  EXPECT_EQ(h->hatch_type, 1);
  EXPECT_NEAR(h->angle, kPi / 4, 1e-15);
  EXPECT_EQ(h->offset, 4.0);
  free_xhatch(&h);

  // Lines of successive polygons follow one another in one array, and nbnd_graphics tells how many
  // belong to each: here 1 + 4 = 5. Hatch code 0 gives type -1.
  h = area(c4test::area_data({{{1, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 0));
  EXPECT_EQ(h->nbnds, 2);
  EXPECT_EQ(h->nbnd_graphics[0], 1) << "one vertex: one line to itself";
  EXPECT_EQ(h->nbnd_graphics[1], 4);
  EXPECT_EQ(h->ngraphics, 5);
  EXPECT_EQ(h->graphics[0]->dim_graphics.dim_line.end.x, 1.0);
  EXPECT_EQ(h->hatch_type, -1);
  free_xhatch(&h);
}

TEST_P(Area_forms, ShortRecordsFailWithoutARecord) {
  const c4test::Payload data = c4test::area_data({{{0, 0}, {4, 0}, {0, 3}}}, 5);
  const int words = static_cast<int>(c4test::element_words(data, GetParam()).size());
  // The last round cuts everything and passes a length of 0. A cut at any word must give -2 and no
  // record, never a partly filled one.
  for (int cut = 1; cut <= words; ++cut) {
    int r = 0;
    EXPECT_EQ(area(data, &r, cut), nullptr) << cut;
    EXPECT_EQ(r, -2) << cut;
  }
  c4test::Payload lying;
  // The record claims 40 vertices at byte 32 but holds two, so the count has to be checked against
  // the length before vertices are read.
  lying.u16(3).zeros(30).u16(40).zeros(6).f64s({0, 0, 1, 1});
  int r = 0;
  EXPECT_EQ(area(lying, &r), nullptr);
  EXPECT_EQ(r, -2) << "a vertex count beyond the record";
}

TEST(Hatch_codes, EveryCode) {
  // The table is in degrees and the function returns radians.
  const double d = kPi / 180;
  struct Case {
    int code, type;
    double angle, offset;
  };
  // Codes 1 to 40 form four groups of ten, at 45, -45, 0 and 90 degrees, sampled mainly at their
  // ends. Angles are not brought to one range: both -45 and 270 occur. Codes outside the table,
  // such as 81, 200 and -3, give type -1 just as code 0 does.
  std::vector<Case> cases = {{0, -1, 0, 0}, {1, 1, 45, 0.5}, {2, 1, 45, 1}, {7, 1, 45, 6}, {8, 1, 45, 8},
                             {9, 1, 45, 10}, {10, 1, 45, 20}, {11, 1, -45, 0.5}, {15, 1, -45, 4}, {20, 1, -45, 20},
                             {21, 1, 0, 0.5}, {30, 1, 0, 20}, {31, 1, 90, 0.5}, {40, 1, 90, 20},
                             {41, 2, 0, 4.762}, {42, 17, 0, 3.175}, {43, 17, 0, 3.175}, {44, 12, 0, 6.773},
                             {45, 12, 0, 6.773}, {46, 16, 0, 15.24}, {47, 16, 0, 15.24}, {48, 14, 0, 10},
                             {49, 14, 0, 10}, {50, 13, 0, 5}, {51, 13, 0, 5}, {52, 17, 0, 5.588},
                             {53, 17, 0, 5.588}, {54, 4, 0, 8.89}, {55, 8, 0, 3.493}, {56, 8, 0, 3.493},
                             {57, 11, 0, 7.62}, {58, 5, 0, 7.62}, {59, 5, 0, 7.62}, {60, 15, 60, 3.3},
                             {61, 18, 0, 0}, {62, 7, 45, 1.5}, {63, 19, 45, 1.5}, {64, 18, 0, 0},
                             {65, 18, 0, 0}, {66, 1, 45, 5}, {67, 1, 270, 3}, {68, 1, 45, 3}, {69, -1, 0, 0},
                             {70, 1, 45, 1}, {71, 9, 0, 1}, {72, 1, 270, 2}, {73, 1, 45, 2}, {74, 1, 45, 1},
                             {75, 1, 270, 1}, {76, 1, 45, 3}, {77, 1, 45, 1}, {78, 1, 45, 2}, {79, 7, 45, 3},
                             {80, 1, 45, 2}, {81, -1, 0, 0}, {200, -1, 0, 0}, {-3, -1, 0, 0}};
  // From 2 to 7 the offset is the code less 1, so 3 gives 2 and 6 gives 5. Code 8 breaks the rule
  // with 8.
  for (int c = 3; c <= 6; ++c) cases.push_back({c, 1, 45, static_cast<double>(c - 1)});
  for (const Case& c : cases) {
    int type = 0;
    double angle = 0, offset = 0;
    hatch_code_pattern(c.code, type, angle, offset);
    EXPECT_EQ(type, c.type) << c.code;
    EXPECT_NEAR(angle, c.angle * d, 1e-15) << c.code;
    // Offsets are compared exactly, so they have to be the same decimal constants as in the
    // function, not results of a conversion.
    EXPECT_EQ(offset, c.offset) << c.code;
  }
}

// Without a name function the two forms appear as /0 for aix and /1 for mvs in the test names.
INSTANTIATE_TEST_SUITE_P(Forms, Arrow_forms, ::testing::Values(Form::aix, Form::mvs));
INSTANTIATE_TEST_SUITE_P(Forms, Area_forms, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
