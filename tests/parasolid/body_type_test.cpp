// The type of a body asked in the PK form: each body type by its token, and
// a tag that is no body or a null answer refused with the kernel's code.
#include <gtest/gtest.h>

#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;

class BodyTypeTest : public KernelTest {};

TEST_F(BodyTypeTest, EachBodyAnswersItsTypeAndOtherTagsAreRefused) {
  const kb::Made cube = kb::cube(2);
  const kb::Made sheet = kb::patch_sheet(1, 1, 2);
  const kb::Made wire = kb::wire({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(cube.ok() && sheet.ok() && wire.ok()) << cube.error << sheet.error << wire.error;
  const double at[3] = {1, 2, 3};
  int point = 0, minimum = 0;
  ASSERT_EQ(PK_POINT_create(at, &point), 0);
  ASSERT_EQ(PK_POINT_make_minimum_body(point, &minimum), 0);
  struct Case {
    const char* what;
    int tag;
    int code, type;
  };
  const Case cases[] = {
      {"solid", cube.body, 0, KERNEL_BODY_SOLID},
      {"sheet", sheet.body, 0, KERNEL_BODY_SHEET},
      {"wire", wire.body, 0, KERNEL_BODY_WIRE},
      {"minimum", minimum, 0, KERNEL_BODY_MINIMUM},
  };
  for (const Case& c : cases) {
    int type = -1;
    EXPECT_EQ(PK_BODY_ask_type(c.tag, &type), c.code) << c.what;
    EXPECT_EQ(type, c.type) << c.what;
  }
  // A face is no body, a tag never handed out nothing at all; neither
  // changes the answer.
  for (const int tag : {cube.faces.at(0), 999999}) {
    int type = -1;
    EXPECT_NE(PK_BODY_ask_type(tag, &type), 0) << tag;
    EXPECT_EQ(type, -1) << tag;
  }
  EXPECT_EQ(PK_BODY_ask_type(cube.body, nullptr), KERNEL_NULL_ARGUMENT);
}

}  // namespace
