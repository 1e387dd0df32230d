// Assembly read queries on the kept assembly: instance orientations
// against the component data, parent chains up to the root, the part
// occurrences of an instance, reference-set members and the work part.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/support/nxopen/nx_part_report.h"
#include "tests/support/platform/test_files.h"

namespace {

// The kept parts are only read by this file's tests; the one test that saves a part writes it to a
// temporary folder.
std::string kept(const std::string& name) { return std::string(GCV_TEST_DATA_DIR) + "/nxopen/assembly/" + name; }

// Each test gets a session of its own with top.prt open, so the tags in top and root hold for that
// test alone.
class Nx_assembly_query_test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UF_initialize(), 0);
    UF_PART_load_status_t status;
    ASSERT_EQ(UF_PART_open(kept("top.prt").c_str(), &top, &status), 0);
    UF_PART_free_load_status(&status);
    root = UF_ASSEM_ask_root_part_occ(top);
    // A fatal failure here makes GoogleTest skip the test body, so the tests may use root without
    // asking again.
    ASSERT_NE(root, NULL_TAG);
  }
  void TearDown() override {
    UF_PART_close_all();
    UF_terminate();
  }
  // Every part occurrence below the occurrence, depth first.
  void walk(tag_t occurrence, std::vector<tag_t>& found) {
    // Each level of the recursion holds an array of its own and frees it after its children are
    // walked. The starting occurrence is not listed: from the root the result is C1, C2, SUB, C3.
    tag_t* children = nullptr;
    const int n = UF_ASSEM_ask_part_occ_children(occurrence, &children);
    for (int k = 0; k < n; ++k) {
      found.push_back(children[k]);
      walk(children[k], found);
    }
    UF_free(children);
  }
  tag_t top = NULL_TAG, root = NULL_TAG;
};

}  // namespace

TEST_F(Nx_assembly_query_test, OrientationsAndParentsAgreeWithTheComponentData) {
  std::vector<tag_t> occurrences;
  walk(root, occurrences);
  ASSERT_EQ(occurrences.size(), 4u);  // C1, C2, SUB and C3 under SUB
  for (tag_t occurrence : occurrences) {
    char part_name[257], refset[UF_ASSEM_REF_SET_NAME_LEN + 1], name[UF_OBJ_NAME_LEN + 1];
    double origin[3], matrix[9], transform[4][4];
    ASSERT_EQ(UF_ASSEM_ask_component_data(occurrence, part_name, refset, name, origin, matrix, transform), 0);
    SCOPED_TRACE(name);
    const tag_t instance = UF_ASSEM_ask_inst_of_part_occ(occurrence);
    double o[3], m[9];
    ASSERT_EQ(UF_ASSEM_ask_orientation(instance, o, m), 0);
    // Compared without a tolerance, because both queries must give the very same stored numbers
    // for the instance.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(o[k], origin[k]);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m[k], matrix[k]);
    // The instance lives in the part its parent occurrence shows.
    const tag_t parent = UF_ASSEM_ask_parent_component(occurrence);
    ASSERT_NE(parent, NULL_TAG);
    EXPECT_EQ(UF_ASSEM_ask_parent_of_instance(instance), UF_ASSEM_ask_prototype_of_occ(parent));
    // The chain ends at the root in at most two steps here.
    tag_t up = occurrence;
    int steps = 0;
    // The root answers NULL_TAG as its parent, which ends the climb on the root itself: C3 to SUB
    // to root is two steps. The bound of 5 stops the loop should the chain ever run in a circle.
    while (UF_ASSEM_ask_parent_component(up) != NULL_TAG && steps < 5) {
      up = UF_ASSEM_ask_parent_component(up);
      ++steps;
    }
    EXPECT_EQ(up, root);
    EXPECT_EQ(steps, std::string(name) == "C3" ? 2 : 1);
    // The occurrence is among those of its instance, which all show it.
    tag_t* of_instance = nullptr;
    const int n = UF_ASSEM_ask_part_occs_of_inst(instance, &of_instance);
    // At least one, not exactly one: an instance in sub.prt can be shown in the top's tree and in
    // the sub part's own. The assertion also guards the pointer range read next.
    ASSERT_GE(n, 1);
    std::set<tag_t> listed(of_instance, of_instance + n);
    UF_free(of_instance);
    EXPECT_TRUE(listed.count(occurrence));
    for (tag_t t : listed) EXPECT_EQ(UF_ASSEM_ask_inst_of_part_occ(t), instance);
  }
  EXPECT_EQ(UF_ASSEM_ask_parent_component(root), NULL_TAG);
}

TEST_F(Nx_assembly_query_test, ReferenceSetMembersAndOrientation) {
  // The child was loaded along with top.prt, so it is found by its path without being opened here.
  const tag_t child = UF_PART_ask_part_tag(kept("child.prt").c_str());
  ASSERT_NE(child, NULL_TAG);
  tag_t refset = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(child, UF_reference_set_type, &refset), 0);
  ASSERT_NE(refset, NULL_TAG);
  int count = 0;
  tag_t* members = nullptr;
  ASSERT_EQ(UF_ASSEM_ask_ref_set_members(refset, &count, &members), 0);
  ASSERT_EQ(count, 1);
  int type = 0, subtype = -1;
  EXPECT_EQ(UF_OBJ_ask_type_and_subtype(members[0], &type, &subtype), 0);
  EXPECT_EQ(type, UF_solid_type);
  EXPECT_EQ(subtype, UF_solid_body_subtype);
  char name[UF_OBJ_NAME_LEN + 1];
  ASSERT_EQ(UF_OBJ_ask_name(members[0], name), 0);
  EXPECT_STREQ(name, "CUBE");
  // Only the array is given back; the tags it held still name their objects.
  UF_free(members);
  double origin[3], matrix[9];
  ASSERT_EQ(UF_ASSEM_ask_orientation(refset, origin, matrix), 0);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(matrix[k], identity[k]);
}

TEST_F(Nx_assembly_query_test, OtherObjectsAreRefusedAndTheWorkPartIsSet) {
  // A solid is a real object of the wrong class, while 987654 names no object, so the two refusals
  // can be told apart.
  tag_t body = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(top, UF_solid_type, &body), 0);
  double origin[3], matrix[9];
  EXPECT_EQ(UF_ASSEM_ask_orientation(body, origin, matrix), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_ASSEM_ask_orientation(987654, origin, matrix), UF_ERR_BAD_TAG);
  // The body would be refused for its class too, so this shows that the null argument is looked at
  // first.
  EXPECT_EQ(UF_ASSEM_ask_orientation(body, nullptr, matrix), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_ASSEM_ask_parent_of_instance(body), NULL_TAG);
  EXPECT_EQ(UF_ASSEM_ask_parent_component(body), NULL_TAG);
  tag_t* none = nullptr;
  // The function returns its count, so a refusal has to be -1, which no count can be.
  EXPECT_EQ(UF_ASSEM_ask_part_occs_of_inst(body, &none), -1);
  EXPECT_EQ(none, nullptr);
  int count = 0;
  tag_t* members = nullptr;
  EXPECT_EQ(UF_ASSEM_ask_ref_set_members(body, &count, &members), UF_ERR_WRONG_CLASS);

  const tag_t child = UF_PART_ask_part_tag(kept("child.prt").c_str());
  ASSERT_EQ(UF_ASSEM_set_work_part(child), 0);
  // The change is seen through the display part, which follows the work part. The two refused
  // calls below must leave it on the child.
  EXPECT_EQ(UF_PART_ask_display_part(), child);
  EXPECT_EQ(UF_ASSEM_set_work_part(body), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_ASSEM_set_work_part(987654), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_PART_ask_display_part(), child);
}

TEST(Nx_assembly_report, EveryComponentHasAnOccurrenceLineAndThePartSavesTheSameText) {
  Temp_folder folder{"nxopen_report"};
  const std::string saved = folder.path("top.prt");
  const std::string report = nx_part_report(kept("top.prt"), saved);
  ASSERT_EQ(report.find("error"), std::string::npos) << report;
  // The sixteen numbers are the 4x4 transform row by row, with the shift last in each of the first
  // three rows. C2 is a quarter turn about z moved to y 100: the child's point (1, 0, 0) lands at
  // (0, 101, 0).
  const std::vector<std::string> expected = {
      "occurrence C1 refset MODEL transform 1 0 0 100 0 1 0 0 0 0 1 0 0 0 0 1\n",
      "occurrence C2 refset MODEL transform 0 -1 0 0 1 0 0 100 0 0 1 0 0 0 0 1\n",
      "occurrence SUB refset - transform 1 0 0 -100 0 1 0 0 0 0 1 25 0 0 0 1\n",
      "occurrence SUB/C3 refset MODEL transform 1 0 0 -100 0 1 0 0 0 0 1 -5 0 0 0 1\n",
  };
  std::size_t at = 0;
  for (const std::string& line : expected) {
    const std::size_t found = report.find(line);
    ASSERT_NE(found, std::string::npos) << line << report;
    EXPECT_GE(found, at) << "depth first: " << line;
    at = found;
  }
  std::size_t lines = 0;
  // The first search has no line feed in it, so that a line at the very start of the report counts
  // too. Four lines in all means no occurrence beyond the expected ones.
  for (std::size_t p = report.find("occurrence "); p != std::string::npos; p = report.find("\noccurrence ", p + 1)) ++lines;
  EXPECT_EQ(lines, expected.size());
  EXPECT_NE(report.find(" density -\n"), std::string::npos) << report;
  EXPECT_EQ(read_whole_file(saved), read_whole_file(kept("top.prt")));
}
