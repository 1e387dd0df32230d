// The kind of a sketch that the sketcher never makes (the earlier kind and
// extracted sketches), as the type queries and the sketch information
// answer it, kept through an update and a save.
#include <gtest/gtest.h>

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_sketches.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_sketches.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

// Each test starts with the sketch "OLD" active and holding one line. The helper subtype() reads
// the member sketch, so a test that opens the part again must set that member anew.
class Nx_sketch_subtype : public Nx_test {
 protected:
  void SetUp() override {
    Nx_test::SetUp();
    UF_CURVE_line_t l{{0, 0, 0}, {10, 0, 0}};
    ASSERT_EQ(UF_CURVE_create_line(&l, &line), 0);
    const double plane[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
    // The name is initialised before the create call, which answers UF_SKET_ERR_NOT_ACTIVE for a
    // name that was not.
    ASSERT_EQ(UF_SKET_initialize_sketch("OLD", &sketch), 0);
    ASSERT_EQ(UF_SKET_create_sketch("OLD", 2, plane, nullptr, nullptr, 0, &sketch), 0);
    ASSERT_EQ(UF_SKET_add_objects(sketch, 1, &line), 0);
  }
  void TearDown() override {
    // The status is left unchecked, since a test may have ended the sketch itself.
    UF_SKET_terminate_sketch();
    Nx_test::TearDown();
  }
  // Asks the kind by two routes, which must agree; sub starts at -1, so a failed query cannot pass
  // for kind 0.
  int subtype() {
    int type = 0, sub = -1;
    EXPECT_EQ(UF_OBJ_ask_type_and_subtype(sketch, &type, &sub), 0);
    EXPECT_EQ(type, UF_sketch_type);
    UF_SKET_info_t info{};
    EXPECT_EQ(UF_SKET_ask_sketch_info(sketch, &info), 0);
    EXPECT_EQ(info.subtype, sub);
    return sub;
  }
  tag_t line = NULL_TAG, sketch = NULL_TAG;
};

TEST_F(Nx_sketch_subtype, EachKindIsAnsweredAndKeptThroughAnUpdateAndASave) {
  EXPECT_EQ(subtype(), UF_sketch_subtype);
  // Kind 2 is reached from 0 and again from 1, and comes last, so 2 is what the save must keep.
  for (int kind : {0, 2, 1, 2}) {
    ASSERT_EQ(nx_fixture_set_sketch_subtype(sketch, kind), 0);
    EXPECT_EQ(subtype(), kind);
    ASSERT_EQ(UF_SKET_update_sketch(sketch), 0);
    EXPECT_EQ(subtype(), kind) << "after the update";
  }
  ASSERT_EQ(UF_SKET_terminate_sketch(), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  // Closing the parts and ending the session makes the last check read the kind from the saved
  // file, not from memory.
  UF_PART_close_all();
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  // NULL_TAG starts the cycle at the part's first sketch, here its only one.
  sketch = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_objs_in_part(part, UF_sketch_type, &sketch), 0);
  ASSERT_NE(sketch, NULL_TAG);
  EXPECT_EQ(subtype(), 2);
}

TEST_F(Nx_sketch_subtype, OtherKindsAndObjectsAreRefused) {
  // The values just outside the kinds 0 to 2.
  EXPECT_EQ(nx_fixture_set_sketch_subtype(sketch, 3), UF_ERR_BAD_VALUE);
  EXPECT_EQ(nx_fixture_set_sketch_subtype(sketch, -1), UF_ERR_BAD_VALUE);
  EXPECT_EQ(nx_fixture_set_sketch_subtype(line, 0), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(nx_fixture_set_sketch_subtype(static_cast<tag_t>(987654), 0), UF_ERR_BAD_TAG);
  EXPECT_EQ(subtype(), UF_sketch_subtype);
  // The arguments are valid here, so the refusal comes from the fault set on the first call; the
  // kind must still be unchanged.
  nx_fault_set("nx_fixture_set_sketch_subtype", 1, UF_ERR_NO_PART);
  EXPECT_EQ(nx_fixture_set_sketch_subtype(sketch, 0), UF_ERR_NO_PART);
  EXPECT_EQ(subtype(), UF_sketch_subtype);
}

}  // namespace
