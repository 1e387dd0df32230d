// The datum check of distance dimensions.
#include <gtest/gtest.h>

#include <vector>

#include "catia4/reader/drafting/arrows_areas.h"
#include "catia4/reader/drafting/datum_check.h"
#include "gco/model/entity_header.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "tests/support/test_env.h"

namespace {

class Datum_check : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    slots_.assign(8, HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr});
    slots_[0].header = create_entity_header(600, GCO_DRAWING, 0, 'm', 'y', 'y', 'n');
    DRAWING* d = create_drawing(0);
    d->number = -2;
    slots_[0].entity = d;
    dim_ = create_dimension2(0);
    dim_->proj_angle = 90;
    const double line[6] = {0, 0, 10, 0, 0, 0}, extension[6] = {0, -1, 0, -5, 0, 0};
    dr_cat_dim_grapics(0, 0.2, 1, 1, 1, line, dim_->ngraphics, dim_->graphics);
    dr_cat_dim_grapics(1, 0.2, 1, 1, 1, extension, dim_->ngraphics, dim_->graphics);
  }
  void TearDown() override {
    for (HEntity_definition& s : slots_) {
      if (s.entity) free_entity_data(&s, 0);
      if (s.header) free_entity_header(&s.header);
    }
    free_dimension2(&dim_);
    Gcv_test::TearDown();
  }
  // A point datum of id 50 + slot in the view realm of plane 2 (or as given).
  int point(int slot, double x, double y, char realm = 'v', int realm_id = 2) {
    slots_[static_cast<size_t>(slot)].header = create_entity_header(600, GCO_POINT, 0, realm, 'y', 'y', 'n');
    slots_[static_cast<size_t>(slot)].header->realm_id = realm_id;
    slots_[static_cast<size_t>(slot)].entity = create_point(POINT_MODE_VALUES, x, y, 0.0);
    slots_[static_cast<size_t>(slot)].he_id = 50 + slot;
    return 50 + slot;
  }
  int check(int datum) { return check_datum_dim_catia(1, 9, 8, slots_.data(), datum, 2, dim_); }
  std::vector<HEntity_definition> slots_;
  DIMENSION2* dim_ = nullptr;
};

TEST_F(Datum_check, PointsStringsAndOtherDatums) {
  EXPECT_EQ(check(point(1, 0.05, 3)), 0) << "0.05 from the line through the dimension line's start";
  EXPECT_EQ(check(point(2, 0.2, 3)), -1) << "0.2 away";
  EXPECT_EQ(check(point(3, 10.05, -7)), 0) << "near the line through the end";
  EXPECT_EQ(check(point(4, 0, 3, 'v', 3)), -1) << "a datum on another view";
  EXPECT_EQ(check(point(5, 0, 3, 'd', -2)), -1) << "a drawing datum of a view dimension";
  slots_[6].header = create_entity_header(600, GCO_STRING, 0, 'v', 'y', 'y', 'n');
  slots_[6].header->realm_id = 2;
  const double pts[6] = {10.05, 2, 0, 5, 5, 0};
  slots_[6].entity = create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END);
  slots_[6].he_id = 56;
  EXPECT_EQ(check(56), 1) << "a string touched at its start";
  static_cast<STRING*>(slots_[6].entity)->sections[0].points[1].x = 0.02;
  EXPECT_EQ(check(56), 0) << "and at both ends";
  static_cast<STRING*>(slots_[6].entity)->sections[0].points[0].x = 4;
  EXPECT_EQ(check(56), 2) << "only at its end";
  slots_[7].header = create_entity_header(600, GCO_CONIC, 0, 'v', 'y', 'y', 'n');
  slots_[7].header->realm_id = 2;
  slots_[7].entity = create_conic(-1);
  slots_[7].he_id = 57;
  EXPECT_EQ(check(57), -1) << "a curve other than a string";
  EXPECT_EQ(check(99), -1) << "no such datum";
  for (int g = 0; g < dim_->ngraphics; ++g) free_dim_graphics(&dim_->graphics[g]);
  dim_->ngraphics = 0;
  EXPECT_EQ(check(51), -1) << "no line graphic";
}

}  // namespace
