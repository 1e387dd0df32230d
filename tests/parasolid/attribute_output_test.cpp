// Attributes read back (IDATEN, OUTATT) and the parameter box of faces
// (ENPBEN).
#include <cmath>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/core/kernel_attribute_output.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

// Asks for the length first and sizes the vector by it; an empty list skips the read and gives an
// empty vector.
std::vector<int> ints_of(int list) {
  int count = 0, ifail = -1;
  COLIST(&list, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  std::vector<int> values(count > 0 ? count : 0);
  // List positions count from 1, so this reads from the first element.
  const int position = 1;
  if (count > 0) GTINLI(&list, &position, &count, values.data(), &ifail);
  return values;
}

// CREATT hands back no tag, so the new attribute is looked up with IDATEN by its owner and
// definition. Vectors come flat, three numbers each: {1, 2, 3} makes nv 1.
int attach(int entity, int definition, std::vector<int> ints, std::vector<double> reals, std::string chars,
           std::vector<double> vectors) {
  const int ni = static_cast<int>(ints.size()), nr = static_cast<int>(reals.size());
  const int nc = static_cast<int>(chars.size()), nv = static_cast<int>(vectors.size() / 3);
  int ifail = -1;
  CREATT(&entity, &definition, &ni, ints.data(), &nr, reals.data(), &nc, chars.data(), &nv, vectors.data(), &ifail);
  EXPECT_EQ(ifail, 0);
  int attribute = 0;
  IDATEN(&entity, &definition, &attribute, &ifail);
  EXPECT_EQ(ifail, 0);
  return attribute;
}

class AttributeOutputTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    curve = kt::line({0, 0, 0}, {1, 0, 0});
    // The values passed to attach must match these fields: two integers, one real, one vector and
    // a run of characters.
    mixed = kt::definition("TEST/MIXED", {KERNEL_CLASS_CURVE},
                           {KERNEL_FIELD_INTEGER, KERNEL_FIELD_INTEGER, KERNEL_FIELD_REAL, KERNEL_FIELD_VECTOR,
                            KERNEL_FIELD_CHARACTERS});
    other = kt::definition("TEST/OTHER", {KERNEL_CLASS_CURVE}, {KERNEL_FIELD_INTEGER});
  }
  int curve = 0, mixed = 0, other = 0;
};

TEST_F(AttributeOutputTest, IdatenFindsTheAttributeOfTheDefinitionOnly) {
  const int attribute = attach(curve, mixed, {7, -3}, {0.5}, "ab", {1, 2, 3});
  EXPECT_GT(attribute, 0);
  // Starts at -1 so that the 0 below is known to be written: an absent attribute is tag 0 with
  // ifail 0, not a failure.
  int found = -1, ifail = -1;
  IDATEN(&curve, &other, &found, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(found, 0);
  const int second = kt::line({0, 1, 0}, {1, 0, 0});
  IDATEN(&second, &mixed, &found, &ifail);
  EXPECT_EQ(found, 0);
  // A curve in place of the definition is a failure, unlike a definition that merely has no
  // attribute here.
  IDATEN(&curve, &curve, &found, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
}

// Vectors share the list of the reals and follow them: 0.5 and (1, 2, 3) come out as 0.5, 1, 2, 3.
TEST_F(AttributeOutputTest, OutattPutsEveryKindIntoNewOrGivenLists) {
  const int attribute = attach(curve, mixed, {7, -3}, {0.5}, "aZ", {1, 2, 3});
  // A zero asks for a new list, a tag for that list to be filled. The four old numbers are
  // replaced, not added to: only the codes of a and Z remain.
  int integers = 0, reals = 0, characters = kt::int_list({99, 98, 97, 96}), ifail = -1;
  const int given = characters;
  OUTATT(&attribute, &integers, &reals, &characters, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(ints_of(integers), (std::vector<int>{7, -3}));
  EXPECT_EQ(kt::reals_of(reals), (std::vector<double>{0.5, 1, 2, 3}));
  EXPECT_EQ(characters, given);
  EXPECT_EQ(ints_of(characters), (std::vector<int>{'a', 'Z'}));
}

// A kind without values leaves its argument at 0 and is no error, so callers must test for 0
// before reading the list.
TEST_F(AttributeOutputTest, OutattLeavesAbsentKindsWithoutAList) {
  const int attribute = attach(curve, other, {12}, {}, "", {});
  int integers = 0, reals = 0, characters = 0, ifail = -1;
  OUTATT(&attribute, &integers, &reals, &characters, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(ints_of(integers), (std::vector<int>{12}));
  EXPECT_EQ(reals, 0);
  EXPECT_EQ(characters, 0);
}

// One unsuitable list refuses the whole call. The characters argument is 0 and would otherwise get
// a new list, so its staying 0 shows that nothing is made for the kinds that do fit.
TEST_F(AttributeOutputTest, OutattRefusesAListOfAnotherTypeAndChangesNothing) {
  const int attribute = attach(curve, mixed, {7, -3}, {0.5}, "ab", {1, 2, 3});
  const int real_list = kt::list(KERNEL_LIST_REALS);
  const int tag_list = kt::tag_list({4});
  struct Case {
    int integers, reals;
  } cases[] = {{real_list, 0}, {0, kt::int_list({1})}, {tag_list, 0}};  // -3 does not go into a tag list
  for (const Case& c : cases) {
    int integers = c.integers, reals = c.reals, characters = 0, ifail = -1;
    OUTATT(&attribute, &integers, &reals, &characters, &ifail);
    EXPECT_EQ(ifail, KERNEL_LIST_TYPE);
    EXPECT_EQ(characters, 0) << "no list made";
  }
  EXPECT_TRUE(kt::reals_of(real_list).empty());
  EXPECT_EQ(kt::tags_of(tag_list), (std::vector<int>{4}));
}

// The box holds the low and high of the first parameter, then of the second. For a cube of side 2
// both spans are 2 on every face.
TEST_F(KernelTest, EnpbenGivesTheBoxOfAFacesParameters) {
  const kernel_bodies::Made cube = kernel_bodies::cube(2.0);
  ASSERT_TRUE(cube.ok()) << cube.error;
  const kernel_bodies::Made cylinder = kernel_bodies::cylinder(0.5, 3.0);
  ASSERT_TRUE(cylinder.ok()) << cylinder.error;
  for (int face : cube.faces) {
    double box[4] = {0, 0, 0, 0};
    int ifail = -1;
    ENPBEN(&face, box, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_NEAR(box[1] - box[0], 2.0, 1e-9);
    EXPECT_NEAR(box[3] - box[2], 2.0, 1e-9);
  }
  // The side: a whole turn by the height.
  int sides = 0;
  for (int face : cylinder.faces) {
    double box[4] = {0, 0, 0, 0};
    int ifail = -1;
    ENPBEN(&face, box, &ifail);
    ASSERT_EQ(ifail, 0);
    const double du = box[1] - box[0], dv = box[3] - box[2];
    // Either parameter may be the one that runs round the side; the other must then span the
    // height. A turn is about 6.283, so the height of 3 cannot be taken for it.
    if (std::fabs(du - 2 * M_PI) < 1e-9 || std::fabs(dv - 2 * M_PI) < 1e-9) {
      ++sides;
      EXPECT_NEAR(std::fabs(du - 2 * M_PI) < 1e-9 ? dv : du, 3.0, 1e-9);
    }
  }
  // Exactly one face may span a whole turn, so the end faces must not match, and a cylinder whose
  // side was missed would fail here.
  EXPECT_EQ(sides, 1);
  int ifail = -1;
  double box[4];
  ENPBEN(&cube.body, box, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
}

}  // namespace
