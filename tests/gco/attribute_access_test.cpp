// Run-time attribute access: lookups by code, reals, the well-known
// attribute readers and writers, the CGR flag and group member usage.
#include <cstdlib>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/structure.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
class AttributeAccessTest : public Gcv_test {
 protected:
  void TearDown() override {
    unsetenv("VX_TGROUP_OFF");
    Gcv_test::TearDown();
  }
};

std::vector<int> codes(const ATTRIBUTES* record) {
  std::vector<int> out;
  for (int i = 0; record && i < record->count; ++i) out.push_back(record->items[i].code);
  return out;
}

// A GROUP record of those members.
DETAIL* new_group(std::vector<int> members) {
  return create_detail(2701, static_cast<int>(members.size()), members.data());
}
}  // namespace

TEST_F(AttributeAccessTest, FindIndexGivesTheFirstOfACode) {
  Test_block block;
  const int id = block.add(GCO_POINT);
  block.add_text(id, 1001, "TAG", "a");
  block.add_ints(id, 1002, "COLOUR", {1, 2});
  block.add_text(id, 1001, "TAG", "b");
  int position = -7;
  EXPECT_EQ(find_attribute_index(block.slots(), id, 1001, &position), 0);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(find_attribute_index(block.slots(), id, 1002, &position), 0);
  EXPECT_EQ(position, 1);
  position = -7;
  EXPECT_EQ(find_attribute_index(block.slots(), id, 5, &position), -1);
  EXPECT_EQ(position, -7);  // written on success only
  const int bare = block.add(GCO_POINT);
  EXPECT_EQ(find_attribute_index(block.slots(), bare, 1001, &position), -1);
  EXPECT_EQ(find_attribute_index(block.slots(), -1, 1001, &position), -1);
}

TEST_F(AttributeAccessTest, FindKeyWalksEveryRowOfACode) {
  Test_block block;
  const int id = block.add(GCO_FACE);
  for (int code : {241103, 7, 241103, 241103, 8}) block.add_reals(id, code, "P", {1});
  std::vector<int> rows;
  int row = -1;
  while (find_attribute_key(block.block(), id, 241103, &row) == 0) rows.push_back(row);
  EXPECT_EQ(rows, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(row, 3);  // unchanged by the failed look
  row = 2;
  EXPECT_EQ(find_attribute_key(block.block(), id, 241103, &row), 0);
  EXPECT_EQ(row, 3);  // starts after row 2
  row = -1;
  EXPECT_EQ(find_attribute_key(block.block(), block.add(GCO_FACE), 241103, &row), -1);
  // An id outside the block is never read.
  EXPECT_EQ(find_attribute_key(block.block(), block.block()->num_ents, 241103, &row), -1);
  EXPECT_EQ(find_attribute_key(block.block(), -1, 241103, &row), -1);
  EXPECT_EQ(find_attribute_key(nullptr, id, 241103, &row), -1);
}

TEST_F(AttributeAccessTest, RealsFillTheRoomOrFail) {
  Test_block block;
  const int id = block.add(GCO_FACE);
  block.add_reals(id, 241103, "FACET_POINT", {1, 2, 3});
  block.add_ints(id, 5, "INTS", {1, 2});
  double values[5] = {0, 0, 0, 0, 0};
  int count = 5;
  EXPECT_EQ(get_attribute_reals(block.slots(), id, 0, &count, values), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(values[2], 3.0);

  double small[2] = {0, 0};
  count = 2;
  EXPECT_EQ(get_attribute_reals(block.slots(), id, 0, &count, small), -1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(small[1], 2.0);  // the room is filled

  for (int row : {1, 2, -1}) {
    count = 5;
    EXPECT_EQ(get_attribute_reals(block.slots(), id, row, &count, values), -1) << row;
  }
  count = 5;
  EXPECT_EQ(get_attribute_reals(block.slots(), block.add(GCO_FACE), 0, &count, values), -1);
}

TEST_F(AttributeAccessTest, TextReaders) {
  Test_block block;
  const int id = block.add(GCO_DESIGN);
  block.add_ints(id, 1001, "TAG", {4});  // not a text: passed over
  block.add_text(id, 1001, "TAG", "first");
  block.add_text(id, 1001, "TAG", "second");
  block.add_text(id, 21001, "MPARTNAME", "bracket_assembly");
  block.add_text(id, 201002023, "PMI_POLYLINE_UNICODE", "Ø 12");

  char* tag = get_tag_attribute(block.slots(), id);
  ASSERT_NE(tag, nullptr);
  EXPECT_STREQ(tag, "first");
  gco_free(tag);
  char* part = get_text_attribute(block.slots(), id, 21001);
  EXPECT_STREQ(part, "bracket_assembly");
  gco_free(part);
  EXPECT_EQ(get_text_attribute(block.slots(), id, 42), nullptr);

  char name[8];
  EXPECT_EQ(get_attribute_21001_text(block.slots(), id, name, sizeof name), 0);
  EXPECT_STREQ(name, "bracket");  // cut to the buffer
  char* unicode = nullptr;
  EXPECT_EQ(get_attribute_201002023_text(block.slots(), id, &unicode), 0);
  EXPECT_STREQ(unicode, "Ø 12");
  gco_free(unicode);

  const int bare = block.add(GCO_DESIGN);
  EXPECT_EQ(get_tag_attribute(block.slots(), bare), nullptr);
  EXPECT_EQ(get_attribute_21001_text(block.slots(), bare, name, sizeof name), -1);
  EXPECT_EQ(get_attribute_201002023_text(block.slots(), bare, &unicode), -1);
}

TEST_F(AttributeAccessTest, ColourReadAndWrite) {
  Test_block block;
  const int id = block.add(GCO_FACE);
  int first = 0, second = 0;
  EXPECT_EQ(get_colour_attribute(block.slots(), id, &first, &second), -1);
  EXPECT_EQ(set_colour_attribute(block.slots(), id, 100, 0xff0000), 0);  // creates the record
  EXPECT_EQ(codes(block[id].attributes), std::vector<int>{1002});
  EXPECT_EQ(get_colour_attribute(block.slots(), id, &first, &second), 0);
  EXPECT_EQ(first, 100);
  EXPECT_EQ(second, 0xff0000);
  EXPECT_EQ(set_colour_attribute(block.slots(), id, 100, 255), 0);  // overwrites
  EXPECT_EQ(codes(block[id].attributes), std::vector<int>{1002});
  EXPECT_EQ(get_colour_attribute(block.slots(), id, &first, &second), 0);
  EXPECT_EQ(second, 255);
  EXPECT_EQ(get_colour_attribute(block.slots(), -1, &first, &second), -1);

  const int odd = block.add(GCO_FACE);
  block.add_text(odd, 1002, "COLOUR", "red");
  EXPECT_EQ(set_colour_attribute(block.slots(), odd, 1, 2), -2);
  EXPECT_EQ(get_colour_attribute(block.slots(), odd, &first, &second), -1);

  int rgb[3];
  split_rgb(0x12ab34, rgb);
  EXPECT_EQ(rgb[0], 0x12);
  EXPECT_EQ(rgb[1], 0xab);
  EXPECT_EQ(rgb[2], 0x34);
}

TEST_F(AttributeAccessTest, MassPropertiesOfStructureEntities) {
  struct Case {
    int type;
    int result;
  };
  for (const Case& c : {Case{GCO_DESIGN, 0}, Case{GCO_DETAIL, 0}, Case{GCO_DITTO, 0},
                        Case{GCO_BREPSOL, -1}, Case{GCO_GROUP, -1}}) {
    Test_block block;
    const int id = block.add(c.type);
    block.add_reals(id, 80001, "MPROPS", {10, 20, 1, 2, 3, 99});
    double out[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(get_mprops_attribute(block.slots(), id, out), c.result) << c.type;
    EXPECT_EQ(out[4], c.result == 0 ? 3.0 : 0.0);
  }
  Test_block block;
  const int many = block.add(GCO_DESIGN);
  block.add_reals(many, 80001, "MPROPS", std::initializer_list<double>(
                                             {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                              16, 17, 18, 19, 20, 21}));
  double out[5];
  EXPECT_EQ(get_mprops_attribute(block.slots(), many, out), -1);  // more than 20
}

TEST_F(AttributeAccessTest, SetMassProperties) {
  const double five[5] = {1, 2, 3, 4, 5};
  Test_block block;
  const int id = block.add(GCO_DESIGN);
  block.add_text(id, 1001, "TAG", "model");
  block.add_reals(id, 80001, "MPROPS", {9, 9, 9, 9, 9, 9, 9, 9});
  block.add_text(id, 20010904, "MTIME", "0");
  EXPECT_EQ(set_mprops_attribute(block.slots(), id, five, 5), 0);
  EXPECT_EQ(codes(block[id].attributes), (std::vector<int>{1001, 80001, 20010904}));
  const ATTRIBUTE_ITEM& item = block[id].attributes->items[1];
  EXPECT_EQ(item.nvalues, 5);
  EXPECT_EQ(item.values[4].d, 5.0);

  // More values than the item holds: the item is replaced by a new one.
  const double eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(set_mprops_attribute(block.slots(), id, eight, 8), 0);
  EXPECT_EQ(codes(block[id].attributes), (std::vector<int>{1001, 20010904, 80001}));
  const ATTRIBUTE_ITEM& grown = block[id].attributes->items[2];
  EXPECT_STREQ(grown.name, "MPROPS");
  EXPECT_EQ(grown.class_, 'u');
  EXPECT_EQ(grown.nvalues, 8);
  EXPECT_EQ(grown.values[7].d, 8.0);

  const int bare = block.add(GCO_DITTO);
  EXPECT_EQ(set_mprops_attribute(block.slots(), bare, five, 5), 0);
  double out[5];
  EXPECT_EQ(get_mprops_attribute(block.slots(), bare, out), 0);
  EXPECT_EQ(out[2], 3.0);

  const int text = block.add(GCO_DITTO);
  block.add_text(text, 80001, "MPROPS", "not reals");
  EXPECT_EQ(set_mprops_attribute(block.slots(), text, five, 5), -1);
}

TEST_F(AttributeAccessTest, NumAlloc) {
  Test_block block;
  const int id = block.add(GCO_GROUP);
  EXPECT_EQ(set_num_alloc_attribute(block.slots(), id, 12), 0);
  const ATTRIBUTE_ITEM& item = block[id].attributes->items[0];
  EXPECT_EQ(item.code, 50704);
  EXPECT_EQ(item.class_, 'k');
  EXPECT_STREQ(item.name, "NUM_ALLOC");
  EXPECT_EQ(item.value_type, 'i');
  EXPECT_EQ(item.values[0].i, 12);
  EXPECT_EQ(set_num_alloc_attribute(block.slots(), id, 30), 0);
  EXPECT_EQ(block[id].attributes->count, 1);
  EXPECT_EQ(block[id].attributes->items[0].values[0].i, 30);

  const int odd = block.add(GCO_GROUP);
  block.add_text(odd, 50704, "NUM_ALLOC", "x");
  EXPECT_EQ(set_num_alloc_attribute(block.slots(), odd, 3), -1);
  EXPECT_STREQ(block[odd].attributes->items[0].values[0].t, "x");
}

TEST_F(AttributeAccessTest, PmiPolylineAndExtents) {
  Test_block block;
  const int id = block.add(GCO_DIMENSION2);
  double length = -1, cog[3] = {0, 0, 0};
  EXPECT_EQ(get_pmi_polyline_attributes(block.slots(), id, &length, cog), 0);
  block.add_reals(id, 201002022, "PMI_POLYLINE_COG", {1, 2, 3});
  EXPECT_EQ(get_pmi_polyline_attributes(block.slots(), id, &length, cog), 1);
  EXPECT_EQ(length, -1.0);
  EXPECT_EQ(cog[2], 3.0);
  block.add_reals(id, 201002021, "PMI_POLYLINE_LEN", {42.5});
  EXPECT_EQ(get_pmi_polyline_attributes(block.slots(), id, &length, cog), 1);
  EXPECT_EQ(length, 42.5);

  double first[3], second[3];
  EXPECT_EQ(frame_extent_values(block.slots(), id, first, second), 0);
  block.add_reals(id, 30409, "VX_ATTR_FRAME_EXTENTS", {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(frame_extent_values(block.slots(), id, first, second), 1);
  EXPECT_EQ(first[0], 1.0);
  EXPECT_EQ(second[0], 4.0);
  EXPECT_EQ(second[2], 6.0);

  double gdt[8];
  EXPECT_EQ(gdt_extent_values(nullptr, gdt), 0);
  EXPECT_EQ(scaled_gdt_extent_values(block.slots(), id, gdt), 0);
  block.add_reals(id, 444445, "GDT_EXTENTS", {25.4, 50.8, 0, 0, 0, 0, 0, 254});
  run_settings.units = 25.4;
  EXPECT_EQ(scaled_gdt_extent_values(block.slots(), id, gdt), 1);
  EXPECT_DOUBLE_EQ(gdt[0], 1.0);
  EXPECT_DOUBLE_EQ(gdt[1], 2.0);
  EXPECT_DOUBLE_EQ(gdt[7], 10.0);
  EXPECT_EQ(gdt_extent_values(block[id].attributes, gdt), 1);
  EXPECT_EQ(gdt[7], 254.0);

  // The first 'd' item of the code decides: three values are not eight.
  const int view = block.add(GCO_VIEW_3D);
  block.add_reals(view, 444445, "CAMERA_TARGET", {1, 2, 3});
  block.add_reals(view, 444445, "GDT_EXTENTS", {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(gdt_extent_values(block[view].attributes, gdt), 0);
}

TEST_F(AttributeAccessTest, CgrFlag) {
  struct Case {
    int code;
    const char* name;
    const char* text;
    int result;
  };
  const Case cases[] = {
      {46238, "CGR_FLAG", "CGR", 1},  {46238, "CGR_FLAG", "cgr", -1},
      {46239, "CGR_FLAG", "CGR", -1}, {46238, "CGR", "CGR", -1},
  };
  for (const Case& c : cases) {
    Test_block block;
    const int id = block.add(GCO_FCETSOL);
    block.add_text(id, c.code, c.name, c.text);
    EXPECT_EQ(has_cgr_flag(&block[id]), c.result) << c.name << " " << c.text;
  }
  Test_block block;
  const int ints = block.add(GCO_FCETSOL);
  block.add_ints(ints, 46238, "CGR_FLAG", {1});
  EXPECT_EQ(has_cgr_flag(&block[ints]), -1);
  EXPECT_EQ(has_cgr_flag(&block[block.add(GCO_FCETSOL)]), -1);
  EXPECT_EQ(has_cgr_flag(nullptr), -1);
}

TEST_F(AttributeAccessTest, GroupMemberUsage) {
  for (bool solids_off : {false, true}) {
    if (solids_off) setenv("VX_TGROUP_OFF", "", 1);
    Test_block block;
    const int face = block.add(GCO_FACE);
    const int solid = block.add(GCO_BREPSOL);
    const int point = block.add(GCO_POINT);
    const int empty = block.add_empty();
    const int inner = block.add(GCO_GROUP, new_group({point}));
    const int outer = block.add(GCO_GROUP, new_group({face, solid, empty, inner, -4}));
    EXPECT_EQ(set_group_member_mode(block.slots(), outer, 'g'), 0);
    EXPECT_EQ(block[face].header->usage, 'n');
    EXPECT_EQ(block[solid].header->usage, solids_off ? 'n' : 'g');
    EXPECT_EQ(block[point].header->usage, 'g');
    EXPECT_EQ(block[inner].header->usage, 'n');  // a group is walked, not marked
    EXPECT_EQ(set_group_member_mode(block.slots(), outer, 'n'), 0);
    EXPECT_EQ(block[point].header->usage, 'n');
  }
}

TEST_F(AttributeAccessTest, GroupMemberUsageRefusals) {
  Test_block block;
  const int point = block.add(GCO_POINT);
  const int group = block.add(GCO_GROUP, new_group({point}));
  EXPECT_EQ(set_group_member_mode(block.slots(), group, 'x'), -1);
  EXPECT_EQ(block[point].header->usage, 'n');
  EXPECT_EQ(set_group_member_mode(block.slots(), point, 'g'), -1);  // not a group
  const int bare = block.add(GCO_GROUP);                         // no record
  EXPECT_EQ(set_group_member_mode(block.slots(), bare, 'g'), -1);
  EXPECT_EQ(set_group_member_mode(block.slots(), block.add_empty(), 'g'), -1);

  // A nested group that is no valid group adds its -1 to the sum.
  const int outer = block.add(GCO_GROUP, new_group({point, bare}));
  EXPECT_EQ(set_group_member_mode(block.slots(), outer, 'g'), -1);
  EXPECT_EQ(block[point].header->usage, 'g');
}

TEST_F(AttributeAccessTest, GroupsHoldingEachOtherAreWalkedOnce) {
  Test_block block;
  const int point = block.add(GCO_POINT);              // 0
  const int a = block.add(GCO_GROUP, new_group({point, 2}));
  const int b = block.add(GCO_GROUP, new_group({a, 2}));  // 2
  ASSERT_EQ(b, 2);
  EXPECT_EQ(set_group_member_mode(block.slots(), a, 'g'), 0);
  EXPECT_EQ(block[point].header->usage, 'g');
}
