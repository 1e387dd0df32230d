// The solid attributes of skins read from CATIA V4: the mark of an open
// solid made from a skin of one face, as the writer finds it.
#include "gco/access/solid_attributes.h"

#include <gtest/gtest.h>

#include "gco/records/brep_topology.h"
#include "tests/support/block_builder.h"

namespace {

TEST(Single_face_skin, OnlyAnEntityCarryingTheMarkIsASingleFaceSkin) {
  Test_block b;
  const int counts[1] = {0};
  const int bare = b.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, counts, nullptr));
  const int other = b.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, counts, nullptr));
  b.add_ints(other, 60905, "NOT_THE_MARK", {1}, 'k');
  const int marked = b.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, counts, nullptr));
  b.add_ints(marked, 7, "FIRST", {3});
  add_single_face_skin_attribute(b.slots(), marked);
  EXPECT_EQ(has_single_face_skin(b.slots(), bare), 0);
  EXPECT_EQ(has_single_face_skin(b.slots(), other), 0);
  EXPECT_EQ(has_single_face_skin(b.slots(), marked), 1);
  EXPECT_EQ(has_single_face_skin(nullptr, 0), 0);
  EXPECT_EQ(has_single_face_skin(b.slots(), -1), 0);
}

}  // namespace
