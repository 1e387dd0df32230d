// The dump of an entity's attribute list: texts, the view visibility bit
// mask in rows of 64 bits, value lists short and long, material colours.
#include <gtest/gtest.h>

#include <string>

#include "catia5/utilities/entity_attributes.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {

using LegServicesAttributes = Info_channel_test;

TEST_F(LegServicesAttributes, EachKindOfItem) {
  Test_block b;
  const int id = b.add(GCO_POINT);
  b.add_text(id, 46238, "CGR_FLAG", "CGR");
  b.add_ints(id, 50704, "NUM_ALLOC", {3, -4});
  b.add_reals(id, 7, "MASS", {1.5, 2e-7});
  b.add_ints(id, 99991002, "DIFFUSE_COLOUR", {1, 0x10FF80});
  b.add_reals(id, 99991004, "EMISSIVE_COLOUR", {0, 65536.0 * 200 + 256 * 100 + 50});
  b.add_ints(id, 8, "LONG", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  b.add_ints(id, 9, "FOURTEEN", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  b.add_text(id, 5, "view entity visibility attribute", "not shown as a text");
  b.add_view_mask(id, 70, {0, 9, 64, 70});
  print_entity_attributes(b[id].attributes);
  EXPECT_EQ(progress_text(),
            "ATTRIBUTE[0    ]: 46238 t CGR_FLAG CGR\n"
            "ATTRIBUTE[1    ]: 50704 i NUM_ALLOC 2  3 -4\n"
            "ATTRIBUTE[2    ]: 7 d MASS 2  1.5 2e-07\n"
            "ATTRIBUTE[3    ]: 99991002 i DIFFUSE_COLOUR 2  1 1113984 RGB 16 255 128\n"
            "ATTRIBUTE[4    ]: 99991004 d EMISSIVE_COLOUR 2  0 1.31328e+07 RGB 200 100 50\n"
            "ATTRIBUTE[5    ]: 8 i LONG 15 \n"
            "ATTRIBUTE[6    ]: 9 i FOURTEEN 14  1 2 3 4 5 6 7 8 9 10 11 12 13 14\n"
            "ATTRIBUTE[7    ]: 5 t view entity visibility attribute 1 \n"
            "ATTRIBUTE[8    ]: 1 i VIEW ENT VIS BITMASK \n"
            "nbits 70\n"
            "    0 01111111     8 10111111    16 11111111    24 11111111    32 11111111    40 11111111 "
            "   48 11111111    56 11111111 \n"
            "   64 01111101 \n");  // the builder sets the spare bit past the 70
}

TEST_F(LegServicesAttributes, NothingForAMissingList) {
  print_entity_attributes(nullptr);
  ATTRIBUTES empty{0, nullptr};
  print_entity_attributes(&empty);
  EXPECT_EQ(progress_text(), "");
}

}  // namespace
