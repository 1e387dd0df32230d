// The entity rows of a .gco file as the demonstration lists it: written in
// each form, loaded by the reader and listed slot by slot, every field of a
// slot stays its own, whatever its TAG holds and however long the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/entity_rows.h"
#include "tests/support/test_env.h"

namespace {

struct Slot_case {
  int he_id;
  int layer;
  const char* tag;  // null: none
  int colour;       // -1: none
};

// A TAG with the separators of the ASCII form, one long enough to carry
// the record over several lines, a slot with neither TAG nor COLOUR, and
// colours of one to eight digits.
const Slot_case slot_cases[] = {
    {35, 0, "BRACKET,LEFT,3", 16777215},
    {36, 12, "A TAG OF SEVENTY CHARACTERS THAT CARRIES THE RECORD ONTO LINES BELOW IT", 7},
    {37, 254, nullptr, -1},
    {1234567, 5, "#2,1,0,2,1,0", 65280},
    {38, 1, "", 0},
};

class Entity_rows_test : public Gcv_test, public ::testing::WithParamInterface<int> {};

TEST_P(Entity_rows_test, each_slot_keeps_its_own_fields) {
  Test_block b;
  const int design = b.add(GCO_DESIGN, create_design(900, "ROWS", '6', 1000, 2000, 25.4), {0, 'm', 'n', 'y', 'y', 10});
  ASSERT_EQ(design, 0);
  for (const Slot_case& c : slot_cases) {
    const double at[3] = {1, 2, 3};
    Slot_spec spec;
    spec.layer = c.layer;
    spec.he_id = c.he_id;
    const int id = b.add(GCO_POINT, create_point_at(at), spec);
    if (c.tag) {
      ASSERT_EQ(add_tag_attribute(b.slots(), id, c.tag), 0);
    }
    if (c.colour >= 0) {
      ASSERT_EQ(add_colour_attribute(b.slots(), id, 0, c.colour), 0);
    }
  }
  const std::string path = temp_path("rows.gco");
  run_settings.quiet = 1;
  ASSERT_EQ(put_gco(path.c_str(), GetParam(), b.slots(), b.count()), 0);
  GCO_block_struct read{};
  ASSERT_EQ(load_gco_file(path.c_str(), &read), b.count());
  const std::vector<Entity_row> rows = entity_rows(read);
  free_gco_block(&read);
  ASSERT_EQ(rows.size(), std::size(slot_cases) + 1);
  EXPECT_EQ(rows[0].type, "DESIGN");
  EXPECT_EQ(rows[0].source_id, 10);
  for (std::size_t i = 0; i < std::size(slot_cases); ++i) {
    const Slot_case& c = slot_cases[i];
    const Entity_row& r = rows[i + 1];
    SCOPED_TRACE(c.he_id);
    EXPECT_EQ(r.gco_id, static_cast<int>(i + 1));
    EXPECT_EQ(r.source_id, c.he_id);
    EXPECT_EQ(r.type, "POINT");
    EXPECT_EQ(r.layer, c.layer);
    EXPECT_EQ(r.colour, c.colour);
    EXPECT_EQ(r.tag, c.tag ? c.tag : "");
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Entity_rows_test, ::testing::Values(GCO_FORM_ASCII, GCO_FORM_BINARY),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == GCO_FORM_ASCII ? "ascii" : "binary");
                         });

// The table: a line of column names, then one line per row with the
// fields in their columns and the TAG last, as it is.
TEST(Entity_table, one_line_per_row_with_the_tag_last) {
  const std::vector<Entity_row> rows = {{0, 10, "DESIGN", 0, -1, "part"},
                                        {1, 35, "POINT", 5, 16777215, "BRACKET,LEFT 3"},
                                        {2, -1, "ESPACE", 0, -1, ""}};
  EXPECT_EQ(entity_table(rows),
            "gco id CATIA id type        layer  colour     TAG\n"
            "0      10       DESIGN      0                 part\n"
            "1      35       POINT       5      16777215   BRACKET,LEFT 3\n"
            "2      -1       ESPACE      0\n");
}

}  // namespace
