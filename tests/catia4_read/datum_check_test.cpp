// The datum check of distance dimensions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "catia4/decode/drafting/arrows_areas.h"
#include "catia4/decode/drafting/datum_check.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "tests/support/catia4/catia4_drafting_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

// Every test shares one hand-built dimension, dim_, and a table of eight slots: slot 0 holds the
// drawing, the others take datums. A test fills a slot, then passes the datum's id to check, which
// hands table and dimension to check_datum_dim_catia. No model file is needed for datums in the
// dimension's own view.
class Datum_check : public Catia4_model_read_test {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    // Null headers and entities mark the unused slots, and TearDown tests both pointers before
    // freeing anything.
    slots_.assign(8, HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr});
    slots_[0].header = create_entity_header(600, GCO_DRAWING, 0, 'm', 'y', 'y', 'n');
    DRAWING* d = create_drawing(0);
    // With -2 here plane 2 is not the drawing's own, so the dimension of plane 2 counts as a view
    // dimension; the second test sets 2 to turn it into a drawing dimension.
    d->number = -2;
    slots_[0].entity = d;
    dim_ = create_dimension2(0);
    // At 90 degrees the lines through the ends run along y, so only a datum's x counts: the
    // distances are taken from x = 0 and x = 10.
    dim_->proj_angle = 90;
    // Two points as x, y pairs: the dimension line runs from (0, 0) to (10, 0), the extension line
    // from (0, -1) to (0, -5).
    const double line[6] = {0, 0, 10, 0, 0, 0}, extension[6] = {0, -1, 0, -5, 0, 0};
    dr_cat_dim_grapics(0, 0.2, 1, 1, 1, line, dim_->ngraphics, dim_->graphics);
    dr_cat_dim_grapics(1, 0.2, 1, 1, 1, extension, dim_->ngraphics, dim_->graphics);
  }
  void TearDown() override {
    for (HEntity_definition& s : slots_) {
      // The entity is an untyped pointer and its type stands in the header, so the data is freed
      // while the slot still has its header.
      if (s.entity) free_entity_data(&s, 0);
      if (s.header) free_entity_header(&s.header);
    }
    free_dimension2(&dim_);
    Catia4_model_read_test::TearDown();
  }
  // A point datum of id 50 + slot in the view realm of plane 2 (or as given).
  int point(int slot, double x, double y, char realm = 'v', int realm_id = 2) {
    slots_[static_cast<size_t>(slot)].header = create_entity_header(600, GCO_POINT, 0, realm, 'y', 'y', 'n');
    slots_[static_cast<size_t>(slot)].header->realm_id = realm_id;
    slots_[static_cast<size_t>(slot)].entity = create_point(POINT_MODE_VALUES, x, y, 0.0);
    slots_[static_cast<size_t>(slot)].he_id = 50 + slot;
    return 50 + slot;
  }
  // The result is 0 for a near point or a string near at both ends, 1 for a string near at its
  // start only, 2 at its end only, and -1 when nothing is touched. The 8 is the length of slots_,
  // and the 2 is the dimension's plane, which point() also uses by default.
  int check(int datum) { return check_datum_dim_catia(1, 9, 8, slots_.data(), datum, 2, dim_); }
  std::vector<HEntity_definition> slots_;
  DIMENSION2* dim_ = nullptr;
};

// point() stores into its slot without freeing what was there, so each datum here takes a slot of
// its own.
TEST_F(Datum_check, PointsStringsAndOtherDatums) {
  EXPECT_EQ(check(point(1, 0.05, 3)), 0) << "0.05 from the line through the dimension line's start";
  EXPECT_EQ(check(point(2, 0.2, 3)), -1) << "0.2 away";
  // y = -7 is beyond the dimension line and the extension line alike: the distance is taken from
  // the endless line, not from the drawn piece.
  EXPECT_EQ(check(point(3, 10.05, -7)), 0) << "near the line through the end";
  // x = 0 is exactly on the line, so here and in the next check only the realm or the plane can
  // cause the refusal.
  EXPECT_EQ(check(point(4, 0, 3, 'v', 3)), -1) << "a datum on another view";
  EXPECT_EQ(check(point(5, 0, 3, 'd', -2)), -1) << "a drawing datum of a view dimension";
  slots_[6].header = create_entity_header(600, GCO_STRING, 0, 'v', 'y', 'y', 'n');
  slots_[6].header->realm_id = 2;
  // The start is 0.05 from x = 10, while the end at x = 5 is 5 away from both lines.
  const double pts[6] = {10.05, 2, 0, 5, 5, 0};
  slots_[6].entity = create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END);
  slots_[6].he_id = 56;
  EXPECT_EQ(check(56), 1) << "a string touched at its start";
  // Now the start is near x = 10 and the end near x = 0: the two ends may touch different lines
  // and still give 0.
  static_cast<STRING*>(slots_[6].entity)->sections[0].points[1].x = 0.02;
  EXPECT_EQ(check(56), 0) << "and at both ends";
  // x = 4 is 4 and 6 away from the two lines, which leaves the end at 0.02 as the only touch.
  static_cast<STRING*>(slots_[6].entity)->sections[0].points[0].x = 4;
  EXPECT_EQ(check(56), 2) << "only at its end";
  slots_[7].header = create_entity_header(600, GCO_CONIC, 0, 'v', 'y', 'y', 'n');
  slots_[7].header->realm_id = 2;
  slots_[7].entity = create_conic(-1);
  slots_[7].he_id = 57;
  EXPECT_EQ(check(57), -1) << "a curve other than a string";
  EXPECT_EQ(check(99), -1) << "no such datum";
  // The count has to drop to zero together with the graphics, since both the next check and
  // free_dimension2 in TearDown still get this dimension.
  for (int g = 0; g < dim_->ngraphics; ++g) free_dim_graphics(&dim_->graphics[g]);
  dim_->ngraphics = 0;
  // Datum 51 is the point that gave 0 in the first check, so the missing line is what changes the
  // answer.
  EXPECT_EQ(check(51), -1) << "no line graphic";
}

// Datums 0.05 and 0.2 from the lines through the ends of the dimension's
// lines, in every pairing of datum and dimension realms the check maps, at
// three projection angles and through an extension line of its own.  Plane
// 2 of the open model lies through (5, 2, 1) with axes (0, 1, 0) and
// (0, 0, 1): model and view datums hold model coordinates, (a, b) on the
// plane at depth 7 is the point (12, 2 + a, 1 + b); drawing datums hold
// (a, b, 0).
TEST_F(Datum_check, DatumsNearAndFarInEveryRealm) {
  c4test::Model_builder m(c4test::Form::aix);
  // The planes count from 1, so the second geometry is plane 2, the plane the dimension and its
  // datums refer to.
  m.set_workspace_planes(c4test::plane_record_values(
      {c4test::Plane_geometry{}, c4test::Plane_geometry{{5, 2, 1}, {0, 1, 0}, {0, 0, 1}}}));
  c4test::add_background_plane(m, 2);
  ASSERT_TRUE(c4test::open_model_file(m, temp_path("planes.model"), false));
  // A third graphic, at x = 20 and so 10 or more from the other lines: a datum near it cannot pass
  // by way of the dimension line's ends.
  const double extension[6] = {20, -1, 20, -5, 0, 0};
  dr_cat_dim_grapics(1, 0.2, 1, 1, 1, extension, dim_->ngraphics, dim_->graphics);
  constexpr double kPi = 3.14159265358979323846;
  // The direction (c30, s30) and its normal (-s30, c30) are unit vectors, so the offset given to
  // across30 is the exact distance from the line: 0.05 gives about (13.439, 2.043).
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  // A point 4 along the 30 degree direction from the line's end (10, 0)
  // and `off` across it.
  auto across30 = [&](double off) { return std::array<double, 2>{10 + 4 * c30 - off * s30, 4 * s30 + off * c30}; };
  using Ab = std::array<double, 2>;
  struct Case {
    const char* what;
    bool drawing;       // the dimension's plane 2 is the drawing's own
    double proj_angle;  // degrees
    char realm;         // the datum's
    std::vector<Ab> at;  // on the plane: one point, or a string's start and end
    int expected;
  };
  // Near and far cases come in pairs, 0.05 against 0.2, on either side of a line. At angle 0 the
  // lines run along x and y counts instead: -5.05 is 0.05 from the extension's end at y = -5, -4.8
  // is 0.2 from it.
  const Case cases[] = {
      {"view datum near the line's end", false, 90, 'v', {{10.05, 3}}, 0},
      {"view datum 0.2 inside the line's end", false, 90, 'v', {{9.8, 3}}, -1},
      {"model datum near the line's start", false, 90, 'm', {{0.05, 3}}, 0},
      {"model datum 0.2 from it", false, 90, 'm', {{0.2, 3}}, -1},
      {"near an extension line's end (no offset)", false, 90, 'v', {{20.05, -3}}, 0},
      {"0.2 from an extension line's end", false, 90, 'v', {{19.8, -3}}, -1},
      {"projection angle 0: near the extension's foot", false, 0, 'v', {{3, -5.05}}, 0},
      {"projection angle 0: 0.2 above it", false, 0, 'v', {{3, -4.8}}, -1},
      {"projection angle 30: 0.05 across", false, 30, 'v', {across30(0.05)}, 0},
      {"projection angle 30: 0.2 across", false, 30, 'v', {across30(0.2)}, -1},
      {"model datum of a drawing dimension", true, 90, 'm', {{-0.05, 3}}, 0},
      {"model datum 0.2 from a drawing dimension", true, 90, 'm', {{-0.2, 3}}, -1},
      {"drawing datum taken as it is", true, 90, 'd', {{0.05, 3}}, 0},
      {"drawing datum 0.2 away", true, 90, 'd', {{0.2, 3}}, -1},
      {"view datum of a drawing dimension", true, 90, 'v', {{0, 3}}, -1},
      {"string: start near, end 0.2 away", false, 90, 'v', {{0.05, 2}, {10.2, 5}}, 1},
      {"string: start 0.2 away, end near", false, 90, 'v', {{0.2, 2}, {9.95, 5}}, 2},
      {"string: both ends near", false, 90, 'v', {{-0.05, 2}, {10.05, 6}}, 0},
      {"string: both ends 0.2 away", false, 90, 'v', {{0.2, 2}, {10.2, 5}}, -1},
      {"model string of a drawing dimension", true, 90, 'm', {{0.05, 2}, {10.2, 5}}, 1},
      {"drawing string of a drawing dimension", true, 90, 'd', {{0.2, 2}, {10.05, 5}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    static_cast<DRAWING*>(slots_[0].entity)->number = c.drawing ? 2 : -2;
    dim_->proj_angle = c.proj_angle;
    // Each case reuses slot 1, so what the case before left there is freed first; TearDown frees
    // the last one.
    HEntity_definition& s = slots_[1];
    if (s.entity) free_entity_data(&s, 0);
    if (s.header) free_entity_header(&s.header);
    const bool point = c.at.size() == 1;
    s.header = create_entity_header(600, point ? GCO_POINT : GCO_STRING, 0, c.realm, 'y', 'y', 'n');
    s.header->realm_id = c.realm == 'm' ? 0 : 2;
    // For example (0.05, 3) is stored as (12, 2.05, 4) for a model or view datum. The depth of 7
    // off the plane must not count in the distance.
    auto stored = [&](const Ab& p) {
      return c.realm == 'd' ? std::array<double, 3>{p[0], p[1], 0} : std::array<double, 3>{12, 2 + p[0], 1 + p[1]};
    };
    // With a single point front and back are the same element, and b goes unused.
    const std::array<double, 3> a = stored(c.at.front()), b = stored(c.at.back());
    const double line[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    s.entity = point ? static_cast<void*>(create_point(POINT_MODE_VALUES, a[0], a[1], a[2]))
                     : static_cast<void*>(create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END));
    s.he_id = 51;
    EXPECT_EQ(check(51), c.expected);
  }
}

}  // namespace
