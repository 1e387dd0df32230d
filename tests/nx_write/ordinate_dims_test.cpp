// Ordinate dimensions: origins and margins shared over the run, new ones
// for another direction or when told, the quadrant, the margin offset, and
// a margin NX refuses.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "nx/writer/drafting/datums/ordinate_dims_ug.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/scoped_env.h"

namespace {

class Ordinate_dims : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    reset_ordinate_origins();
    ASSERT_EQ(UF_initialize(), 0);
    ASSERT_EQ(UF_PART_new(temp_path("ordinates.prt").c_str(), UF_PART_METRIC, &part), 0);
    zero = point(5, 5);
  }
  void TearDown() override {
    reset_ordinate_origins();
    Nx_write_test::TearDown();
  }
  static tag_t point(double x, double y) {
    const double p[3] = {x, y, 0};
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_point(p, &t), 0);
    return t;
  }
  // An ordinate GCO dimension: its first graphic from start to end, a
  // leader of the given rise across the measuring direction.
  static DIMENSION2* ordinate(int sub_type, double value, Gco_xy start, Gco_xy end, double leader) {
    DIMENSION2* d = create_dimension2(0);
    d->dim_type = 8;
    d->sub_type = sub_type;
    d->ndatum = 3;
    set_dim2_value(d, value, 0, 0);
    add_dim2_line(d, 1, start, end);
    const Gco_xy to = sub_type == 0 ? Gco_xy{start.x, start.y + leader} : Gco_xy{start.x + leader, start.y};
    add_dim2_line(d, 2, start, to);
    return d;
  }
  // Makes the ordinate dimension of the point: the result, the tag.
  int make(DIMENSION2* d, tag_t measured, tag_t& tag) {
    UF_DRF_object_t objects[2];
    for (UF_DRF_object_t& o : objects) {
      UF_DRF_init_object_structure(&o);
      o.object_assoc_type = 1;
    }
    objects[0].object_tag = zero;
    objects[1].object_tag = measured;
    const UF_DRF_text_t none = {nullptr, 0, nullptr};
    const double at[3] = {40, 60, 0};
    const int result = create_ordinate_dimension2_ug(d, 0, at, &none, objects, &tag);
    free_dimension2(&d);
    return result;
  }
  int origins_in_part() const {
    int n = 0;
    for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_dimension_type, &o) == 0 && o != NULL_TAG;) {
      int type = 0, subtype = 0;
      UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
      n += subtype == UF_dim_ordinate_origin_subtype;
    }
    return n;
  }
  static std::string name_of(tag_t object) {
    char name[UF_OBJ_NAME_LEN + 1] = {};
    UF_OBJ_ask_name(object, name);
    return name;
  }
  static std::string text_of(tag_t dimension) {
    const int mask[4] = {0, 0, 1, 0};
    int cycle = 0, data[10], type, form, segments;
    double origin[2], radius;
    tag_t d = dimension;
    if (UF_DRF_ask_ann_data(&d, mask, &cycle, data, &type, &form, &segments, origin, &radius) != 0 || cycle == 0)
      return "";
    char line[133];
    int length = 0;
    return uc5574(1, data, line, sizeof line, &length) == 0 ? std::string(line) : "";
  }
  // The far end of the ordinate dimension's extension line: on the margin.
  static double margin_y(tag_t dimension) {
    const int mask[4] = {1, 0, 0, 0};
    int cycle = 0, data[10], type, form, segments;
    double origin[2], radius;
    tag_t d = dimension;
    EXPECT_EQ(UF_DRF_ask_ann_data(&d, mask, &cycle, data, &type, &form, &segments, origin, &radius), 0);
    double start[2], end[2];
    EXPECT_EQ(UF_DRF_ask_ann_line_seg_ends(data, 1, start, end), 0);
    return end[1];
  }
  tag_t part = NULL_TAG, zero = NULL_TAG;
};

TEST_F(Ordinate_dims, OrdinatesOfOneOriginAndDirectionShareItsOriginAndMargin) {
  tag_t first = NULL_TAG, second = NULL_TAG, third = NULL_TAG;
  ASSERT_EQ(make(ordinate(0, 0, {5, 20}, {5, 30}, 4), point(25, 5), first), 0);
  ASSERT_EQ(make(ordinate(0, 0, {5, 20}, {5, 30}, 4), point(42.5, 8), second), 0);
  ASSERT_EQ(ordinate_origins().size(), 1u);
  EXPECT_EQ(origins_in_part(), 1);
  EXPECT_EQ(name_of(ordinate_origins()[0].origin), "ORD_1");
  EXPECT_EQ(text_of(first), "20.00");
  EXPECT_EQ(text_of(second), "37.50");
  EXPECT_EQ(margin_y(first), margin_y(second));
  // The other direction: an origin and margin of its own.
  ASSERT_EQ(make(ordinate(1, 0, {20, 5}, {30, 5}, 4), point(7, 17), third), 0);
  ASSERT_EQ(ordinate_origins().size(), 2u);
  EXPECT_EQ(name_of(ordinate_origins()[0].origin), "ORD_2");
  EXPECT_EQ(ordinate_origins()[0].margin_type, 2);
  EXPECT_EQ(text_of(third), "12.00");
  EXPECT_EQ(origins_in_part(), 2);
}

TEST_F(Ordinate_dims, ToldToMakeNewOnesEveryOrdinateHasItsOwnOrigin) {
  Scoped_env env;
  env.set("VXL_CREATE_NEW_ORD", "1");
  tag_t t = NULL_TAG;
  ASSERT_EQ(make(ordinate(0, 0, {5, 20}, {5, 30}, 4), point(25, 5), t), 0);
  ASSERT_EQ(make(ordinate(0, 0, {5, 20}, {5, 30}, 4), point(30, 5), t), 0);
  EXPECT_EQ(ordinate_origins().size(), 2u);
  EXPECT_EQ(origins_in_part(), 2);
}

TEST_F(Ordinate_dims, TheQuadrantAndTheMarginOffsetFollowTheGraphicsAndTheValue) {
  struct Case {
    const char* name;
    double value;
    Gco_xy start, end;
    const char* factor;
    int quadrant;
    double offset;  // of the margin from the first graphic's start
  };
  const std::vector<Case> cases = {
      {"upwards", 0, {5, 20}, {5, 30}, nullptr, 1, 6},
      {"downwards", -3, {5, 30}, {5, 20}, nullptr, 4, -6},
      {"a positive value", 3, {5, 30}, {5, 20}, nullptr, 5, -6},
      {"offset factor 2", 0, {5, 20}, {5, 30}, "2", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_ordinate_origins();
    Scoped_env env;
    env.assign("VXL_ORD_OFFSET_FAC", c.factor);
    tag_t t = NULL_TAG;
    ASSERT_EQ(make(ordinate(0, c.value, c.start, c.end, 6), point(25, 5), t), 0);
    ASSERT_EQ(ordinate_origins().size(), 1u);
    EXPECT_EQ(ordinate_origins()[0].quadrant, c.quadrant);
    EXPECT_NEAR(margin_y(t), c.start.y + c.offset, 1e-12);
  }
}

TEST_F(Ordinate_dims, AMarginRefusedLeavesNoEntryAndTheNextOrdinateTriesAgain) {
  nx_fault_set("UF_DRF_create_ordmargin", 1, UF_ERR_BAD_VALUE);
  tag_t t = NULL_TAG;
  EXPECT_EQ(make(ordinate(0, 0, {5, 20}, {5, 30}, 4), point(25, 5), t), -1);
  EXPECT_EQ(t, NULL_TAG);
  EXPECT_TRUE(ordinate_origins().empty());
  EXPECT_EQ(origins_in_part(), 1);  // the origin made stays in the part
  ASSERT_EQ(make(ordinate(0, 0, {5, 20}, {5, 30}, 4), point(25, 5), t), 0);
  EXPECT_NE(t, NULL_TAG);
  ASSERT_EQ(ordinate_origins().size(), 1u);
  EXPECT_EQ(name_of(ordinate_origins()[0].origin), "ORD_2");
  EXPECT_NE(ordinate_origins()[0].margin, NULL_TAG);
}

TEST_F(Ordinate_dims, RecordsItCannotTakeMakeNothing) {
  tag_t t = NULL_TAG;
  EXPECT_EQ(make(ordinate(2, 0, {5, 20}, {5, 30}, 4), point(25, 5), t), -1);
  DIMENSION2* two_datums = ordinate(0, 0, {5, 20}, {5, 30}, 4);
  two_datums->ndatum = 2;
  EXPECT_EQ(make(two_datums, point(25, 5), t), -1);
  EXPECT_EQ(t, NULL_TAG);
  EXPECT_EQ(origins_in_part(), 0);
}

}  // namespace
