// Real NX curves made through the NX layer read as dim2 graphics, as GCO
// curves and as pattern dim2s of coplanar curve sets.
#include <cmath>
#include <string>
#include <vector>

#include "gco/records/dimension2.h"
#include "gco/records/point_conic_string.h"
#include "nx/read/pmi/graphics/curve_graphics.h"
#include "nx/read/services/drafting_placement.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "tests/nx_read/ann_parts.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

// The helpers that return a tag use EXPECT_EQ because gtest's ASSERT macros need a void function.
// When NX refuses the curve the test is marked failed but runs on with whatever tag it got,
// NULL_TAG if none was set.
tag_t line(double x1, double y1, double z1, double x2, double y2, double z2) {
  const UF_CURVE_line_t data{{x1, y1, z1}, {x2, y2, z2}};
  tag_t tag = NULL_TAG;
  EXPECT_EQ(UF_CURVE_create_line(&data, &tag), 0);
  return tag;
}

// The identity matrix makes the arc's own axes the absolute ones, so the centre needs no
// conversion. The zeroed struct leaves the centre's z at 0, and the angles are in radians.
tag_t arc_xy(double cx, double cy, double r, double start, double end) {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  UF_CURVE_arc_t data{};
  EXPECT_EQ(UF_CSYS_create_matrix(identity, &data.matrix_tag), 0);
  data.start_angle = start, data.end_angle = end;
  data.arc_center[0] = cx, data.arc_center[1] = cy, data.radius = r;
  tag_t tag = NULL_TAG;
  EXPECT_EQ(UF_CURVE_create_arc(&data, &tag), 0);
  return tag;
}

// A quadratic spline of three poles (x, y, z, weight each, unweighted).
tag_t spline3(const double p[3][4]) {
  // Three equal knots at each end and none between make this a single quadratic segment over 0 to
  // 1 that starts at the first pole and ends at the last. spline3_at relies on that.
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  double poles[12];
  for (int i = 0; i < 3; ++i) {
    // NX takes the poles already multiplied by their weight. With weight 0.7071 the pole (14, 6,
    // 0) goes in as (9.899, 4.243, 0, 0.7071).
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = p[i][k] * p[i][3];
    poles[4 * i + 3] = p[i][3];
  }
  tag_t tag = NULL_TAG;
  int kf = 0, pf = 0;
  EXPECT_EQ(UF_MODL_create_spline(3, 3, knots, poles, &tag, &kf, &pf), 0);
  return tag;
}

// The point at t of that spline.
void spline3_at(const double p[3][4], double t, double out[3]) {
  // These are the quadratic Bernstein terms times the weights, and dividing by their sum gives the
  // rational point. For the quarter arc used below, t = 0.5 gives b = 0.25, 0.3536, 0.25 and x =
  // 10.950 / 0.8536 = 12.828, which is 10 + 4 cos 45°.
  const double b[3] = {(1 - t) * (1 - t) * p[0][3], 2 * t * (1 - t) * p[1][3], t * t * p[2][3]};
  const double w = b[0] + b[1] + b[2];
  for (int k = 0; k < 3; ++k) out[k] = (b[0] * p[0][k] + b[1] * p[1][k] + b[2] * p[2][k]) / w;
}

// Each test starts with a dim2 that has no text and therefore no drawing plane; a test that
// expects graphics calls add_text first. A test may swap dim2 for a new record, but the member
// must then hold the live one, since TearDown frees it.
class Nx_curve_graphics : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    dim2 = create_dimension2(0);
  }
  void TearDown() override {
    free_dimension2(&dim2);
    Nx_read_test::TearDown();
  }
  DIMENSION2* dim2 = nullptr;
};

// The text's orient is the plane the curves are projected into, so without a text every adder has
// to refuse, leave ngraphics at 0 and report why.
TEST_F(Nx_curve_graphics, ADim2WithoutTextRefusesEveryCurve) {
  const tag_t l = line(0, 0, 0, 1, 0, 0);
  const tag_t a = arc_xy(0, 0, 1, 0, 1);
  const double p[3][4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}};
  const tag_t s = spline3(p);
  EXPECT_EQ(add_line_to_dim2(l, dim2), -1);
  EXPECT_EQ(add_arc_to_dim2(a, dim2), -1);
  EXPECT_EQ(add_spline_to_dim2(s, dim2), -1);
  EXPECT_EQ(add_curve_to_dim2(dim2, a, 5, 0), -1);
  EXPECT_EQ(dim2->ngraphics, 0);
  const std::string log = progress_text();
  for (const char* what : {"line", "arc", "graphics"})
    EXPECT_NE(log.find(std::string("ERROR: Can't add ") + what + " to dim2 - no text (orient)\n"), std::string::npos)
        << what;
}

TEST_F(Nx_curve_graphics, AnInchPartReadInMillimetresScalesLinesAndArcs) {
  // The part scale is part units over model units, here 25.4 / 1, and it only takes effect once
  // update_part_scale has run. The line start (1, 2) must come out as (25.4, 50.8).
  nx_read_state.part_units = 25.4;
  nx_read_state.model_units = 1;
  update_part_scale();
  add_text(dim2);
  EXPECT_EQ(add_curve_to_dim2(dim2, line(1, 2, 0, 3, 4, 0), 3, 0), 0);
  EXPECT_EQ(add_curve_to_dim2(dim2, arc_xy(1, 1, 2, 0, M_PI / 2), 5, 0), 0);
  // Skipping a point counts as success: the call returns 0 and the count below stays at 2.
  EXPECT_EQ(add_curve_to_dim2(dim2, line(0, 0, 0, 1, 1, 1), 2, 0), 0);  // a point type: nothing
  ASSERT_EQ(dim2->ngraphics, 2);
  const Gco_line2d& l = dim2->graphics[0]->dim_graphics.dim_line;
  EXPECT_NEAR(l.start.x, 25.4, 1e-12);
  EXPECT_NEAR(l.start.y, 50.8, 1e-12);
  EXPECT_NEAR(l.end.x, 76.2, 1e-12);
  EXPECT_NEAR(l.end.y, 101.6, 1e-12);
  const Gco_dim_graphics* a = dim2->graphics[1];
  EXPECT_EQ(a->sub_type, 1);
  EXPECT_NEAR(a->dim_graphics.dim_arc.origin.x, 25.4, 1e-12);
  EXPECT_NEAR(a->dim_graphics.dim_arc.radius, 50.8, 1e-12);
  // Only lengths take the scale. The angle is passed on unchanged, so it is compared exactly while
  // the radius becomes 2 * 25.4 = 50.8.
  EXPECT_EQ(a->dim_graphics.dim_arc.end_angle, M_PI / 2);
  EXPECT_EQ(a->type, 0);
  EXPECT_EQ(a->line_width, -1);
}

TEST_F(Nx_curve_graphics, APlaneTurnedAboutZTakesThePointsAlong) {
  Gco_char_block2* text = add_text(dim2);
  // Plane axes X' = (0, 1, 0), Y' = (-1, 0, 0) as columns.
  text->orient[0][0] = 0, text->orient[1][0] = 1, text->orient[0][1] = -1, text->orient[1][1] = 0;
  // Plane coordinates are the dot products with the orient columns, so x' = y and y' = -x. The
  // start (2, 3) becomes (3, -2) and the end (2, 5) becomes (5, -2).
  ASSERT_EQ(add_line_to_dim2(line(2, 3, 0, 2, 5, 0), dim2), 0);
  const Gco_line2d& l = dim2->graphics[0]->dim_graphics.dim_line;
  EXPECT_NEAR(l.start.x, 3, 1e-12);
  EXPECT_NEAR(l.start.y, -2, 1e-12);
  EXPECT_NEAR(l.end.x, 5, 1e-12);
}

TEST_F(Nx_curve_graphics, AStraightSplineIsOneLine) {
  add_text(dim2);
  // The middle pole is the midpoint of the other two, so the curve is straight although its degree
  // is 2. The line expected runs from the first pole to the last.
  const double p[3][4] = {{1, 1, 0, 1}, {4, 5, 0, 1}, {7, 9, 0, 1}};
  ASSERT_EQ(add_spline_to_dim2(spline3(p), dim2), 0);
  ASSERT_EQ(dim2->ngraphics, 1);
  const Gco_line2d& l = dim2->graphics[0]->dim_graphics.dim_line;
  EXPECT_NEAR(l.start.x, 1, 1e-9);
  EXPECT_NEAR(l.start.y, 1, 1e-9);
  EXPECT_NEAR(l.end.x, 7, 1e-9);
  EXPECT_NEAR(l.end.y, 9, 1e-9);
}

// A spline that is an arc, seen from the front and from behind: one arc
// item, start below end, through the spline's points.
TEST_F(Nx_curve_graphics, ASplineThatFitsAnArcBecomesThatArc) {
  // A quadratic with its middle pole where the end tangents meet, weighted by cos 45° = sqrt(0.5),
  // is an exact quarter circle and not just close to one.
  const double h = std::sqrt(0.5);
  const double p[3][4] = {{14, 2, 0, 1}, {14, 6, 0, h}, {10, 6, 0, 1}};  // a quarter about (10, 2), radius 4
  for (bool behind : {false, true}) {
    // The second pass needs an empty dim2, otherwise the arc of the first would still be
    // graphics[0] and the count would be 2.
    free_dimension2(&dim2);
    dim2 = create_dimension2(0);
    Gco_char_block2* text = add_text(dim2);
    // Turning both axes over keeps the frame right-handed, a half turn about x. Seen this way the
    // quarter runs clockwise, so its ends must be exchanged to keep start below end, and the
    // expected y is negated below.
    if (behind) text->orient[1][1] = -1, text->orient[2][2] = -1;  // the plane's y and normal turned over
    ASSERT_EQ(add_spline_to_dim2(spline3(p), dim2), 0) << behind;
    ASSERT_EQ(dim2->ngraphics, 1) << behind;
    ASSERT_EQ(dim2->graphics[0]->sub_type, 1) << behind;
    const Gco_arc2d& a = dim2->graphics[0]->dim_graphics.dim_arc;
    EXPECT_LT(a.start_angle, a.end_angle) << behind;
    EXPECT_NEAR(a.radius, 4, 0.01) << behind;
    // Each spline sample lies on the arc item, within its sweep.
    for (int k = 0; k <= 20; ++k) {
      double q[3];
      spline3_at(p, k / 20.0, q);
      const double x = q[0], y = behind ? -q[1] : q[1];
      double best = 1e9;
      // The nearest of 2001 points on the item stands for the true distance. On radius 4 a quarter
      // turn puts them about 0.003 apart, so the stepping adds far less than the 0.01 allowed.
      for (int j = 0; j <= 2000; ++j) {
        const double t = a.start_angle + (a.end_angle - a.start_angle) * j / 2000.0;
        best = std::min(best, std::hypot(a.origin.x + a.radius * std::cos(t) - x, a.origin.y + a.radius * std::sin(t) - y));
      }
      EXPECT_LT(best, 0.01) << behind << " sample " << k;
    }
    // A full circle would also pass the distance check, so the sweep itself has to be a quarter
    // turn.
    EXPECT_NEAR(std::fabs(a.end_angle - a.start_angle), M_PI / 2, 1e-3) << behind;
  }
}

TEST_F(Nx_curve_graphics, ASplineThatIsNeitherAddsNothing) {
  add_text(dim2);
  const double p[3][4] = {{0, 0, 0, 1}, {5, 10, 0, 1}, {30, 0, 0, 1}};  // a parabola far from a circle
  EXPECT_EQ(add_spline_to_dim2(spline3(p), dim2), -1);
  EXPECT_EQ(dim2->ngraphics, 0);
  // The message is matched letter for letter, its spelling included, so a change to the log text
  // has to be made here too.
  EXPECT_NE(progress_text().find("INFO : pcurve can not be approxinmated to a line or arc - missing graphics\n"),
            std::string::npos);
}

TEST_F(Nx_curve_graphics, APolylineTakesTheStyleOfTheFirstGraphic) {
  Gco_char_block2* text = add_text(dim2);
  text->stxt[0]->params.colour = 77, text->stxt[0]->params.text_density = 2;
  const double pts[3][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  // n points give n - 1 lines. A single point adds nothing and is still a success.
  EXPECT_EQ(add_polyline_to_dim2(dim2, pts, 1), 0);
  EXPECT_EQ(dim2->ngraphics, 0);
  EXPECT_EQ(add_polyline_to_dim2(dim2, pts, 3), 0);
  ASSERT_EQ(dim2->ngraphics, 2);
  EXPECT_EQ(dim2->graphics[0]->type, 3);
  EXPECT_EQ(dim2->graphics[0]->colour, 77);
  EXPECT_EQ(dim2->graphics[0]->line_density, 2);
  EXPECT_EQ(dim2->graphics[1]->dim_graphics.dim_line.end.y, 1);
  // These values differ from the text's, so the next line shows where its style comes from: the
  // text while the dim2 has no graphics, graphics[0] once it has one.
  dim2->graphics[0]->colour = 5, dim2->graphics[0]->line_font = 4, dim2->graphics[0]->line_width = 0.3;
  EXPECT_EQ(add_polyline_to_dim2(dim2, pts, 2), 0);
  ASSERT_EQ(dim2->ngraphics, 3);
  EXPECT_EQ(dim2->graphics[2]->colour, 5);
  EXPECT_EQ(dim2->graphics[2]->line_font, 4);
  EXPECT_EQ(dim2->graphics[2]->line_width, 0.3);
}

TEST_F(Nx_curve_graphics, CurvesBecomeGcoCurvesWithTheirTags) {
  const tag_t tags[3] = {line(0, 0, 0, 1, 0, 0), arc_xy(0, 0, 1, 0, 1), NULL_TAG};
  HEntity_definition slots[3] = {};
  int count = 0;
  // The reader fills slots[count] and then advances count, so consecutive calls pack the array.
  // The null tag below must fail without advancing it.
  ASSERT_EQ(dr_ug_curve_to_gco(tags[0], slots, &count), 0);
  ASSERT_EQ(dr_ug_curve_to_gco(tags[1], slots, &count), 0);
  EXPECT_EQ(dr_ug_curve_to_gco(tags[2], slots, &count), -1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(slots[0].he_id, static_cast<int>(tags[0]));
  EXPECT_EQ(slots[0].header->entity_type, GCO_STRING);
  EXPECT_EQ(slots[1].header->entity_type, GCO_CONIC);
  EXPECT_EQ(slots[1].header->visible, 'y');
  // The third slot was never filled and has no header, hence the test before the header is freed.
  for (auto& slot : slots) {
    free_entity_data(&slot, 0);
    if (slot.header) free_entity_header(&slot.header);
  }
}

TEST_F(Nx_curve_graphics, CoplanarCurvesMakeOnePatternDim2) {
  struct Case {
    const char* what;
    double lift;  // z of the third line's far end
    int curves;
    bool built;
  } cases[] = {{"three lines in a plane", 0, 3, true},
               {"one line out of the plane", 5, 3, false},
               {"a single line", 0, 1, false}};
  for (const Case& c : cases) {
    // A tilted plane: z = x.
    const tag_t tags[3] = {line(0, 0, 0, 10, 0, 10), line(10, 0, 10, 10, 10, 10), line(10, 10, 10, 0, 10, c.lift)};
    std::vector<HEntity_definition> slots(3);
    int count = 0;
    for (int i = 0; i < c.curves; ++i) ASSERT_EQ(dr_ug_curve_to_gco(tags[i], slots.data(), &count), 0);
    const tag_t region = tags[0];
    const int before = block.num_ents;
    int slot_count = block.num_ents;
    DIMENSION2* made = nullptr;
    // Curves that fix no single plane are not an error: the call still returns 0, made stays null
    // and no slot is used. A single line is such a case, since many planes contain it.
    EXPECT_EQ(dr_ug_curves_to_dim2(region, slots.data(), count, &made, &block, &slot_count), 0) << c.what;
    EXPECT_EQ(made != nullptr, c.built) << c.what;
    EXPECT_EQ(slot_count, before + (c.built ? 1 : 0)) << c.what;
    if (made) {
      EXPECT_EQ(made->dim_type, 17);
      EXPECT_EQ(block.gco_data[before].he_id, static_cast<int>(region));
      EXPECT_EQ(block.gco_data[before].header->entity_type, GCO_DIMENSION2);
      ASSERT_EQ(made->ngraphics, 3);
      // The plane's normal is the text's third column, (1, 0, -1) / sqrt 2 either way.
      const Gco_char_block2* text = made->text[0];
      EXPECT_NEAR(std::fabs(text->orient[0][2]), std::sqrt(0.5), 1e-9);
      EXPECT_NEAR(text->orient[0][2], -text->orient[2][2], 1e-9);
      // The lines keep their lengths in the plane.
      for (int g = 0; g < 3; ++g) {
        const Gco_line2d& l = made->graphics[g]->dim_graphics.dim_line;
        const double length = std::hypot(l.end.x - l.start.x, l.end.y - l.start.y);
        // The lines span (10, 0, 10), (0, 10, 0) and (-10, 0, -10), so their lengths are 14.142,
        // 10 and 14.142. A projection into a wrong plane would shorten at least one of them.
        EXPECT_NEAR(length, g == 0 ? std::sqrt(200.0) : 10 * (g == 1 ? 1 : std::sqrt(2.0)), 1e-9) << g;
      }
    }
    // The source curves remain the test's to free, whether or not a dim2 was made from them.
    // Unfilled slots have no header.
    for (auto& slot : slots) {
      free_entity_data(slots.data(), static_cast<int>(&slot - slots.data()));
      if (slot.header) free_entity_header(&slot.header);
    }
  }
}

}  // namespace
