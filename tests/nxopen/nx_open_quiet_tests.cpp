// A part opened quietly is loaded beside the displayed part, which stays
// displayed; with no part displayed it becomes the displayed one.
#include <gtest/gtest.h>

#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using Nx_open_quiet = Nx_test;

TEST_F(Nx_open_quiet, TheDisplayedPartStays) {
  tag_t other = NULL_TAG;
  ASSERT_EQ(UF_PART_new(file("other").c_str(), UF_PART_METRIC, &other), 0);
  const double p[3] = {1, 2, 3};
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(p, &point), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close(other, 0, 1), 0);
  ASSERT_EQ(UF_PART_set_display_part(part), 0);
  struct Case {
    bool displayed;  // a part is displayed when the other opens
  };
  for (const Case c : {Case{true}, Case{false}}) {
    if (!c.displayed) {
      ASSERT_EQ(UF_PART_close(part, 0, 1), 0);
    }
    UF_PART_load_status_t load{};
    tag_t opened = NULL_TAG;
    ASSERT_EQ(UF_PART_open_quiet(file("other").c_str(), &opened, &load), 0) << c.displayed;
    UF_PART_free_load_status(&load);
    ASSERT_NE(opened, NULL_TAG);
    EXPECT_EQ(UF_PART_ask_display_part(), c.displayed ? part : opened) << c.displayed;
    tag_t object = NULL_TAG;
    ASSERT_EQ(UF_OBJ_cycle_objs_in_part(opened, UF_point_type, &object), 0);
    EXPECT_NE(object, NULL_TAG) << "the opened part's point";
    ASSERT_EQ(UF_PART_close(opened, 0, 1), 0);
  }
}

}  // namespace
