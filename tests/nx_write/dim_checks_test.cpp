// Checks of created dimensions: the value and value text NX shows (made
// here by the NX layer, which works out what it shows), an angular
// dimension's value, arc and arrows, the gaps of split dimension lines and
// the text origin of angular dimensions.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "nx/writer/drafting/datums/dim_checks_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class Dim_checks : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    progress_switches.debug = progress_switches.info = 1;
    progress_switches.screen_print = 0;
    open_progress();
    ASSERT_EQ(UF_initialize(), 0);
    ASSERT_EQ(UF_PART_new(temp_path("checks.prt").c_str(), UF_PART_METRIC, &part), 0);
  }
  // The helpers that return a tag use EXPECT, because ASSERT works only in functions returning
  // void. A failed call therefore yields NULL_TAG and the test goes on.
  static tag_t point(double x, double y) {
    const double p[3] = {x, y, 0};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_point(p, &t), 0);
    return t;
  }
  static tag_t line(double x0, double y0, double x1, double y1) {
    UF_CURVE_line_t l = {{x0, y0, 0}, {x1, y1, 0}};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_line(&l, &t), 0);
    return t;
  }
  // The preferences are written back as whole arrays. They are read first so that just the number
  // of decimal places changes and the rest keep their settings.
  static void places(int n) {
    int mpi[100];
    double mpr[70];
    char r[27], d[27];
    ASSERT_EQ(UF_DRF_ask_preferences(mpi, mpr, r, d), 0);
    mpi[3] = n;
    ASSERT_EQ(UF_DRF_set_preferences(mpi, mpr, r, d), 0);
  }
  static UF_DRF_object_t on(tag_t object, int modifier = 0) {
    UF_DRF_object_t r;
    // Initialised before the three fields are set, so that the remaining members do not hold stack
    // contents.
    UF_DRF_init_object_structure(&r);
    r.object_assoc_type = 1;
    r.object_tag = object;
    r.object_assoc_modifier = modifier;
    return r;
  }
  // A horizontal dimension NX makes between two points `length` apart,
  // shown with the decimal places.
  static tag_t horizontal(double length, int decimals) {
    // The decimal places must be set before the dimension is created, since it is made with the
    // preferences in force at that moment.
    places(decimals);
    const UF_DRF_object_t a = on(point(0, 0)), b = on(point(length, 0));
    // No text is given, so NX writes the measured value itself, and that value is what the check
    // reads.
    const UF_DRF_text_t none = {nullptr, 0, nullptr};
    const double at[3] = {length / 2, 10, 0};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_DRF_create_horizontal_dim(&a, &b, &none, at, &t), 0);
    return t;
  }
  tag_t part = NULL_TAG;
};

// A linear GCO dimension of one value with its precision and units, and a
// value text (none: a value text without sub-texts).
DIMENSION2* linear(double value, int precision, const char* text, double lower, double upper,
                   const char* units = "MM") {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = 0;
  d->appearance = dim2_appearance();
  d->appearance->first_value->linear_precision = precision;
  std::snprintf(d->appearance->first_value->units, sizeof d->appearance->first_value->units, "%s", units);
  // The lower tolerance comes before the upper one in this call.
  set_dim2_value(d, value, lower, upper);
  // Even without a string a value text is added. It has no sub-texts, which is a different case
  // from a dimension without a value text.
  if (text)
    add_dim2_text(d, dim2_text_of(1, {dim2_stxt_of(text, 1)}, {0, 0, 0}));
  else
    add_dim2_text(d, dim2_text_of(1, {}, {0, 0, 0}));
  return d;
}

// The result is 0 for agreement, 1 for a different value and -2 for a possible rounding error. The
// value is 10.04 but its text reads 10: a shown 10.05 passes with an upper tolerance of 0.05,
// because 10 + 0.05 is what is shown. With tolerances of 0.2 that sum is 10.2, and the result is
// -2.
TEST_F(Dim_checks, TheShownValueIsJudgedAgainstTheValueItsRoundingAndTheTolerances) {
  struct Case {
    const char* name;
    double unit_factor;   // the part's
    double gco_value;
    int precision;
    const char* units;
    const char* text;     // null: no sub-texts
    double lower, upper;
    double nx_length;     // what NX measures
    int nx_decimals;
    int result;
    const char* trace;
  };
  // In the unit rows the GCO value is brought into the part's unit: 1 IN is 25.4 in a part with
  // factor 1, and 25.4 MM is 1.0 in a part with factor 25.4. The last row says MM for the value
  // 1.0, so nothing is converted and 25.4 does not match.
  const std::vector<Case> cases = {
      {"25.4 shown as 25.40", 1.0, 25.4, 1, "MM", "25.4", -0.1, 0.1, 25.4, 2, 0, nullptr},
      {"25.4 shown as 25.6", 1.0, 25.4, 1, "MM", "25.4", -0.1, 0.1, 25.6, 1, 1, nullptr},
      {"10.04 read 10, upper 0.05, shown 10.05", 1.0, 10.04, 1, "MM", "10", -0.05, 0.05, 10.05, 2, 0,
       "<DIM_INFO> - dim value + tol value match created value\n"},
      {"10.04 read 10, tolerances 0.2, shown 10.05", 1.0, 10.04, 1, "MM", "10", -0.2, 0.2, 10.05, 2, -2,
       "<DIM_INFO> - Possible rounding error - orig dim value (10.000000) created value (10.050000)\n"},
      {"a value text without sub-texts and an agreeing value", 1.0, 25.4, 1, "MM", nullptr, -0.1, 0.1, 25.4, 2, 0,
       nullptr},
      {"a value text without sub-texts and another value", 1.0, 25.4, 1, "MM", nullptr, -0.1, 0.1, 30, 2, 1, nullptr},
      {"an inch value in a millimetre part", 1.0, 1.0, 2, "IN", nullptr, -0.1, 0.1, 25.4, 2, 0, nullptr},
      {"a millimetre value in an inch part", 25.4, 25.4, 1, "MM", nullptr, -0.1, 0.1, 1.0, 3, 0, nullptr},
      {"an inch value in a millimetre part read as millimetres", 1.0, 1.0, 2, "MM", "1.00", -0.1, 0.1, 25.4, 2, 1,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The part made in SetUp is metric in all rows. This factor alone makes the check treat it as
    // an inch part.
    nx_write.part_unit_factor = c.unit_factor;
    DIMENSION2* d = linear(c.gco_value, c.precision, c.text, c.lower, c.upper, c.units);
    const tag_t made = horizontal(c.nx_length, c.nx_decimals);
    // Taken after the dimension is made, so the search covers just what the check writes.
    const std::size_t before = progress_text().size();
    EXPECT_EQ(check_created_dim(d, made), c.result);
    if (c.trace) {
      EXPECT_NE(progress_text().find(c.trace, before), std::string::npos) << progress_text().substr(before);
    }
    free_dimension2(&d);
  }
}

// With no value in the record there is nothing to compare 42 with, so the check reports agreement.
TEST_F(Dim_checks, ADimensionWithoutValuesPassesWhateverItShows) {
  DIMENSION2* d = create_dimension2(0);
  d->appearance = dim2_appearance();
  EXPECT_EQ(check_created_dim(d, horizontal(42, 2)), 0);
  free_dimension2(&d);
}

// An angular GCO dimension of `degrees`, its arc of `radius` about the
// origin, its arrows where the arc meets its two sides (the second side
// `turn` degrees on), its text at `text`.
DIMENSION2* angular(double degrees, double radius, double arrows_turn, Gco_xy text) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = 2;
  d->appearance = dim2_appearance();
  // Angular values are stored in radians, while the callers give degrees.
  set_dim2_value(d, degrees * pi / 180, 0, 0);
  const double a = degrees * pi / 180, t = arrows_turn * pi / 180;
  const int arc = add_dim2_arc(d, 0, {0, 0}, radius, 0, a);
  // Both arrows are turned by the same angle, so the angle between them stays right and only their
  // place on the arc changes. With 90 degrees, radius 40 and a turn of 45 they sit at 45 and 135
  // degrees, about (28.3, 28.3) and (-28.3, 28.3).
  add_dim2_arrow(d, arc, {radius * std::cos(t), radius * std::sin(t)}, 270, 1);
  add_dim2_arrow(d, arc, {radius * std::cos(a + t), radius * std::sin(a + t)}, 90, 2);
  // The text "x" holds no number, so here the position of the text is what counts.
  add_dim2_text(d, dim2_text_of(1, {dim2_stxt_of("x", 1)}, {text.x, text.y, 0}));
  return d;
}

// The result tells what failed: 1 the value, 2 the arc's radius, 3 the arrows.
TEST_F(Dim_checks, AnAngularDimensionIsJudgedByItsValueArcAndArrows) {
  struct Case {
    const char* name;
    double gco_degrees, nx_degrees;
    double nx_radius;     // the GCO arc has radius 40
    double arrows_turn;   // of the GCO arrows about the centre
    bool crosswise;       // the GCO arrows listed the other way round
    bool check_arrows;    // VXL_CHECK_ARROW_POS
    int result;
  };
  // At 90 degrees misplaced arrows are reported without any switch, but at 35 degrees only when
  // VXL_CHECK_ARROW_POS is set. Radii are compared loosely: 76 against 40 is a ratio of 1.9 and
  // passes, while 100 against 40 is 2.5 and gives 2.
  const std::vector<Case> cases = {
      {"90 degrees as made", 90, 90, 40, 0, false, false, 0},
      {"90 degrees with the arrows crosswise", 90, 90, 40, 0, true, false, 0},
      {"90 degrees with the arrows elsewhere", 90, 90, 40, 45, false, false, 3},
      {"35 degrees with the arrows elsewhere", 35, 35, 40, 60, false, false, 0},
      {"35 degrees with the arrows elsewhere, checked", 35, 35, 40, 60, false, true, 3},
      {"an arc 2.5 times the radius", 35, 35, 100, 0, false, false, 2},
      {"an arc 1.9 times the radius", 35, 35, 76, 0, false, false, 0},
      {"another value", 40, 35, 40, 0, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop, so one row's setting does not carry over to the next.
    Scoped_env env;
    env.assign("VXL_CHECK_ARROW_POS", c.check_arrows ? "1" : nullptr);
    places(2);
    const double a = c.nx_degrees * pi / 180;
    const UF_DRF_object_t l1 = on(line(0, 0, 100, 0), 2), l2 = on(line(0, 0, 100 * std::cos(a), 100 * std::sin(a)), 2);
    const UF_DRF_text_t none = {nullptr, 0, nullptr};
    // The text lies on the bisector of the two lines, and its distance from their common point
    // gives the NX arc its radius.
    const double at[3] = {c.nx_radius * std::cos(a / 2), c.nx_radius * std::sin(a / 2), 0};
    tag_t made = NULL_TAG;
    ASSERT_EQ(UF_DRF_create_angular_dim(1, &l1, &l2, &none, at, &made), 0);
    DIMENSION2* d = angular(c.gco_degrees, 40, c.arrows_turn, {at[0], at[1]});
    // Swaps the positions and nothing else, so each arrow keeps its direction and end number. The
    // check must accept the arrows in either order.
    if (c.crosswise) std::swap(d->term_symbols[0]->position, d->term_symbols[1]->position);
    EXPECT_EQ(check_created_angular_dim(d, made, at), c.result);
    free_dimension2(&d);
  }
}

// The arrows have to be compared relative to the text. Text and arrows are both 500 to the right,
// so once the text's offset is taken away they match. A comparison of absolute positions would
// return 3.
TEST_F(Dim_checks, TheGcoArrowsMoveWithTheText) {
  // The GCO dimension lies 500 to the right of where NX placed it.
  places(2);
  const UF_DRF_object_t l1 = on(line(0, 0, 100, 0), 2), l2 = on(line(0, 0, 0, 100), 2);
  const UF_DRF_text_t none = {nullptr, 0, nullptr};
  const double at[3] = {40 * std::cos(pi / 4), 40 * std::sin(pi / 4), 0};
  tag_t made = NULL_TAG;
  ASSERT_EQ(UF_DRF_create_angular_dim(1, &l1, &l2, &none, at, &made), 0);
  // The angle is 90 degrees because the arrows are judged there without the environment switch.
  DIMENSION2* d = angular(90, 40, 0, {at[0] + 500, at[1]});
  for (int k = 0; k < 2; ++k) d->term_symbols[k]->position.x += 500;
  EXPECT_EQ(check_created_angular_dim(d, made, at), 0);
  free_dimension2(&d);
}

DIMENSION2* split(const std::vector<std::pair<double, double>>& lines, double base_angle) {
  DIMENSION2* d = create_dimension2(0);
  d->appearance = dim2_appearance();
  // The tolerance is needed because the rows give the right angle as 1.570796, which is not
  // exactly pi / 2. Any other angle, such as 0.5, lays the lines along x.
  const bool along_y = std::fabs(base_angle - pi / 2) < 1e-3;
  for (const auto& [from, to] : lines)
    add_dim2_line(d, 0, along_y ? Gco_xy{3, from} : Gco_xy{from, 3}, along_y ? Gco_xy{3, to} : Gco_xy{to, 3});
  add_dim2_text(d, dim2_text_of(1, {dim2_stxt_of("20", 1)}, {0, 0, 0}));
  // Set after the text has been added, because it is reached through the dimension's first text.
  d->text[0]->params.base_angle = base_angle;
  return d;
}

TEST_F(Dim_checks, SplitDimensionLinesHaveGapsWhereTheirLengthsFallShortOfTheirSpan) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> lines;
    double base_angle;
    int standard;
    int result;
  };
  // Two rows do not follow the sum. A slanted text gives 1 although its lines touch, and two lines
  // of an ANSI dimension give 0 although they cover 8 of 10.
  const std::vector<Case> cases = {
      {"0-5, 5-10, 10-20", {{0, 5}, {5, 10}, {10, 20}}, 0, 1, 0},
      {"0-4, 5-10, 10-20", {{0, 4}, {5, 10}, {10, 20}}, 0, 1, 1},
      {"upright 0-4, 5-10, 10-20", {{0, 4}, {5, 10}, {10, 20}}, 1.570796, 1, 1},
      {"upright 20-10, 10-0", {{20, 10}, {10, 0}}, 1.570796, 1, 0},
      {"a slanted text", {{0, 5}, {5, 10}}, 0.5, 1, 1},
      {"two lines of an ANSI dimension", {{0, 4}, {6, 10}}, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DIMENSION2* d = split(c.lines, c.base_angle);
    d->appearance->standard = c.standard;
    EXPECT_EQ(dim_line_has_gaps(d, static_cast<int>(c.lines.size())), c.result);
    free_dimension2(&d);
  }
}

// The lines cover 8 of 10 both times, so the arrow's symbol_in alone decides the result. One
// inward arrow is enough, as the dimension has no other.
TEST_F(Dim_checks, TwoDimensionLinesWithInwardArrowsHaveNoGaps) {
  DIMENSION2* d = split({{0, 4}, {6, 10}}, 0);
  const int arrow = add_dim2_arrow(d, 0, {0, 3}, 0, 1);
  d->term_symbols[arrow]->symbol_in = 1;
  EXPECT_EQ(dim_line_has_gaps(d, 2), 0);
  d->term_symbols[arrow]->symbol_in = 0;
  EXPECT_EQ(dim_line_has_gaps(d, 2), 1);
  free_dimension2(&d);
}

// The arc has radius 40 about (0, 0) and the text starts 80 away. With a leader it moves to the
// middle of the two distances, (40 + 80) / 2 = 60, along the same direction. The distance is
// reported whether or not the text moves.
TEST_F(Dim_checks, AnAngularTextWithALeaderMovesHalfWayToItsArc) {
  DIMENSION2* d = angular(60, 40, 0, {0, 0});
  double origin[3] = {0, 80, 0}, distance = 0;
  EXPECT_EQ(adjust_angular_text_origin(d, origin, &distance), 0);
  EXPECT_EQ(origin[1], 80);  // no leader: it stays
  EXPECT_NEAR(distance, 80, 1e-12);
  // Graphic type 2 is a leader, and adding it is the only change between the two calls.
  add_dim2_line(d, 2, {0, 80}, {10, 90});
  EXPECT_EQ(adjust_angular_text_origin(d, origin, &distance), 0);
  EXPECT_NEAR(origin[0], 0, 1e-12);
  EXPECT_NEAR(origin[1], 60, 1e-12);
  EXPECT_NEAR(distance, 60, 1e-12);
  // Within a tenth of the radius it stays.
  double near[3] = {0, 42, 0};
  // The text is 2 away from the arc, less than a tenth of the radius, which is 4. It stays
  // although the leader is still there.
  EXPECT_EQ(adjust_angular_text_origin(d, near, &distance), 0);
  EXPECT_EQ(near[1], 42);
  free_dimension2(&d);
}

}  // namespace
