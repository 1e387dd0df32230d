// Attribute definitions and attributes: the system definitions of a new
// session, names defined once, owners of the allowed classes, values that
// fit the fields.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/parasolid/kernel_fixture.h"

namespace {

// An unknown name is no failure: ifail is 0 and the tag is 0. The tag starts at -1 to show that
// the call wrote it.
int find(const std::string& name) {
  const int length = static_cast<int>(name.size());
  int tag = -1, ifail = -1;
  ENDFNM(&length, name.data(), &tag, &ifail);
  EXPECT_EQ(ifail, 0);
  return tag;
}

// Returns the failure code instead of expecting success, so the tests can use it for refusals as
// well. The vectors are counted in threes, so {1, 0, 0} is one vector.
int attach(int entity, int definition, std::vector<int> ints, std::vector<double> reals, std::string chars = "",
           std::vector<double> vectors = {}) {
  const int ni = static_cast<int>(ints.size()), nr = static_cast<int>(reals.size());
  const int nc = static_cast<int>(chars.size()), nv = static_cast<int>(vectors.size() / 3);
  int ifail = -1;
  CREATT(&entity, &definition, &ni, ints.data(), &nr, reals.data(), &nc, chars.data(), &nv, vectors.data(), &ifail);
  return ifail;
}

TEST_F(KernelTest, SystemDefinitionsExistAtTheStart) {
  const int colour = find("SDL/TYSA_COLOUR");
  const int translucency = find("SDL/TYSA_TRANSLUCENCY");
  EXPECT_GT(colour, 0);
  EXPECT_GT(translucency, 0);
  EXPECT_NE(colour, translucency);
  EXPECT_EQ(find("VXL/HE_ID"), 0);
  // They take faces, edges and bodies, not geometry.
  const int curve = kt::line({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(attach(curve, colour, {}, {0.5, 0.5, 0.5}), KERNEL_OWNER_NOT_ALLOWED);
}

TEST_F(KernelTest, DefinitionNamesAreDefinedOnce) {
  // The second list holds the classes allowed as owners, here faces, edges and vertices; a curve
  // is not among them.
  const int lists[3] = {kt::int_list({5801}), kt::int_list({5004, 5002, 5001}), kt::int_list({5901})};
  const int actions[3] = {14203, 14201, 14202};
  const int attribute_class = 3;
  const std::string name = "VXL/HE_ID";
  const int length = static_cast<int>(name.size());
  int first = 0, second = 0, ifail = -1;
  CRATDF(&length, name.data(), &attribute_class, actions, lists, &first, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(find(name), first);
  CRATDF(&length, name.data(), &attribute_class, actions, lists, &second, &ifail);
  EXPECT_EQ(ifail, KERNEL_NAME_EXISTS);
  // A refused definition writes no tag, so second keeps its 0.
  EXPECT_EQ(second, 0);
  const std::string colour = "SDL/TYSA_COLOUR";
  const int colour_length = static_cast<int>(colour.size());
  // The names of the system definitions are taken from the start, under the same rule as names
  // defined by a caller.
  CRATDF(&colour_length, colour.data(), &attribute_class, actions, lists, &second, &ifail);
  EXPECT_EQ(ifail, KERNEL_NAME_EXISTS);
  // The definition keeps what the lists held when it was made.
  int position = 1, count = 1, other = 9999;
  // Position 1 is the first element, so 5004 in the owner list becomes 9999 after the definition
  // was made.
  PTINLI(&lists[1], &position, &count, &other, &ifail);
  const int curve = kt::line({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(attach(curve, first, {5}, {}), KERNEL_OWNER_NOT_ALLOWED);
}

// A definition found by its name is found again only while it lives: not
// after a roll-back past its making, nor in a new session whose definition
// of another name has its tag.
TEST_F(KernelTest, DefinitionsAreFoundByNameOnlyWhileTheyLive) {
  // Makes the same number of lists each time before the definition, so the first call in a fresh
  // session gives the same tag whatever the name.
  const auto define = [](const std::string& name) {
    const int lists[3] = {kt::int_list({5801}), kt::int_list({5004}), kt::int_list({5901})};
    const int actions[3] = {14203, 14201, 14202};
    const int attribute_class = 3, length = static_cast<int>(name.size());
    int tag = 0, ifail = -1;
    CRATDF(&length, name.data(), &attribute_class, actions, lists, &tag, &ifail);
    EXPECT_EQ(ifail, 0);
    return tag;
  };
  int ifail = -1;
  ROLSMK(&ifail);
  ASSERT_EQ(ifail, 0);
  const int first = define("VXL/HE_ID");
  EXPECT_EQ(find("VXL/HE_ID"), first);
  // Rolls back to the mark set before the definition, which takes both the definition and its name
  // away.
  ROLBLM(&ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(find("VXL/HE_ID"), 0);
  const int again = define("VXL/HE_ID");
  // The roll-back does not free the tag for use again, so the same name now has a different one.
  EXPECT_NE(again, first);
  EXPECT_EQ(find("VXL/HE_ID"), again);

  kernel_session_start(KERNEL_STANDALONE);
  const int other = define("JT_ENTITY_PROP");
  kernel_session_start(KERNEL_STANDALONE);
  const int renamed = define("XT_ENTITY_ID");
  // Must hold for the rest to mean anything: two sessions gave one tag to two different names.
  ASSERT_EQ(renamed, other);
  kernel_session_start(KERNEL_STANDALONE);
  EXPECT_EQ(define("JT_ENTITY_PROP"), other);
  EXPECT_EQ(find("JT_ENTITY_PROP"), other);
  kernel_session_start(KERNEL_STANDALONE);
  EXPECT_EQ(define("XT_ENTITY_ID"), other);
  // The tag once found for this name is live again, but under another name; a lookup that
  // remembered only name and tag would wrongly return it.
  EXPECT_EQ(find("JT_ENTITY_PROP"), 0);
  EXPECT_EQ(find("XT_ENTITY_ID"), other);
}

TEST_F(KernelTest, AttributeValuesFitTheDefinitionsFields) {
  // One integer, two reals, one vector and characters. The counts of numbers must match exactly,
  // while the characters may be empty, as the second case shows.
  const int definition = kt::definition("TEST/MIXED", {KERNEL_CLASS_CURVE},
                                        {KERNEL_FIELD_INTEGER, KERNEL_FIELD_REAL, KERNEL_FIELD_REAL,
                                         KERNEL_FIELD_VECTOR, KERNEL_FIELD_CHARACTERS});
  const int curve = kt::circle({0, 0, 0}, {0, 0, 1}, 1);
  const int point = kt::point({0, 0, 0});
  // Each row changes one thing from the fitting values, so the code names that one fault.
  const struct {
    const char* what;
    int entity;
    std::vector<int> ints;
    std::vector<double> reals;
    std::string chars;
    std::vector<double> vectors;
    int code;
  } cases[] = {
      {"fitting values", curve, {1}, {0.5, 0.25}, "label", {1, 0, 0}, 0},
      {"no characters", curve, {1}, {0.5, 0.25}, "", {1, 0, 0}, 0},
      {"an integer too many", curve, {1, 2}, {0.5, 0.25}, "", {1, 0, 0}, KERNEL_WRONG_VALUES},
      {"a real too few", curve, {1}, {0.5}, "", {1, 0, 0}, KERNEL_WRONG_VALUES},
      {"no vector", curve, {1}, {0.5, 0.25}, "", {}, KERNEL_WRONG_VALUES},
      {"a point as owner", point, {1}, {0.5, 0.25}, "", {1, 0, 0}, KERNEL_OWNER_NOT_ALLOWED},
      {"a definition as owner", definition, {1}, {0.5, 0.25}, "", {1, 0, 0}, KERNEL_OWNER_NOT_ALLOWED},
  };
  for (const auto& c : cases)
    EXPECT_EQ(attach(c.entity, definition, c.ints, c.reals, c.chars, c.vectors), c.code) << c.what;
  const int integer_only = kt::definition("TEST/ID", {KERNEL_CLASS_CURVE}, {KERNEL_FIELD_INTEGER});
  // Characters are refused when the definition has no field for them, though an empty string would
  // be accepted.
  EXPECT_EQ(attach(curve, integer_only, {1}, {}, "x"), KERNEL_WRONG_VALUES);
  // Tag 0 names no entity, which is told apart from a live entity used in the wrong place, as in
  // the next call.
  EXPECT_EQ(attach(0, integer_only, {1}, {}), KERNEL_UNKNOWN_TAG);
  EXPECT_EQ(attach(curve, curve, {1}, {}), KERNEL_WRONG_CLASS);
}

// A second attribute of one definition on one entity replaces the first.
TEST_F(KernelTest, OneAttributeOfADefinitionPerOwner) {
  const int definition = kt::definition("TEST/ID", {KERNEL_CLASS_CURVE}, {KERNEL_FIELD_INTEGER});
  const int curve = kt::line({0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(attach(curve, definition, {1}, {}), 0);
  const std::string once = kernel_save_text();
  EXPECT_EQ(attach(curve, definition, {2}, {}), 0);
  const std::string twice = kernel_save_text();
  // Equal line counts show that the second attribute took the place of the first and left no extra
  // record.
  EXPECT_EQ(std::count(twice.begin(), twice.end(), '\n'), std::count(once.begin(), once.end(), '\n'));
  // The saved record gives two links, the curve and the definition, then one integer, the new
  // value 2.
  EXPECT_NE(twice.find(" attribute l2 " + std::to_string(curve) + " " + std::to_string(definition) + " i1 2 "),
            std::string::npos);
  // Two integers for one field are refused, and the text compared next shows that the attribute
  // holding 2 survives: a refused replacement must not remove the old one.
  EXPECT_EQ(attach(curve, definition, {3, 4}, {}), KERNEL_WRONG_VALUES);
  EXPECT_EQ(kernel_save_text(), twice);
}

}  // namespace
