// The slot operations reached by type: free, copy and dump of one slot,
// over every type code and out-of-range codes, and the release of a block
// or an entity.
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
class DispatchTest : public Gcv_test {};

// Header types whose low byte the dispatchers see as these values: every
// code 0 to 47 and a few beyond.
std::vector<int> every_type() {
  std::vector<int> types;
  for (int t = 0; t <= GCO_MAX_TYPE; ++t) types.push_back(t);
  for (int t : {48, 100, 127, 128, 200, 255, -3}) types.push_back(t);
  return types;
}

std::string header_dump(int type) {
  return "----------- GCO HEADER OBJECT STRUCTURE -----------\n"
         "<int>\t hd->entity_type = " +
         std::to_string(type) +
         "\n"
         "<long>\t hd->layer_number = 4\n"
         "<char>\t hd->realm = m\n"
         "<int>\t hd->realm_id = '0'\n"
         "<char>\t hd->status = 'y'\n"
         "<char>\t hd->visible = 'y'\n"
         "<char>\t hd->usage = n\n"
         "---------------------- END ---------------------------\n";
}

std::string ids_dump(int he_id, int tg_id) {
  return "----------- GCO_DATA OBJECT ----------- \n \n<int>     he_id  " + std::to_string(he_id) +
         "\n \n \n<int>     tg_id  " + std::to_string(tg_id) + "\n \n";
}
}  // namespace

TEST_F(DispatchTest, FreeOfASlotWithoutRecordLeavesTheSlot) {
  for (int type : every_type()) {
    Test_block block;
    const int id = block.add(type);
    block.add_text(id, 1001, "TAG", "kept");
    free_entity_data(block.slots(), id);
    EXPECT_NE(block[id].header, nullptr) << type;
    EXPECT_NE(block[id].attributes, nullptr) << type;
    EXPECT_EQ(block[id].entity, nullptr) << type;
  }
  free_entity_data(nullptr, 0);
}

TEST_F(DispatchTest, FreeLeavesARecordOfAnUnknownTypeAndOfASlotWithoutHeader) {
  for (int type : {0, 5, 12, 17, 21, 43, 48, 200}) {
    Test_block block;
    void* record = gco_malloc(16);
    const int id = block.add(type, record);
    free_entity_data(block.slots(), id);
    EXPECT_EQ(block[id].entity, record) << type;
    gco_free_and_null(block[id].entity);
  }
  Test_block block;
  const int id = block.add_empty();
  block[id].entity = gco_malloc(16);
  free_entity_data(block.slots(), id);
  EXPECT_NE(block[id].entity, nullptr);
  gco_free_and_null(block[id].entity);
}

TEST_F(DispatchTest, DumpOfEveryTypeWithoutRecord) {
  for (int type : every_type()) {
    open_progress();
    Test_block block;
    Slot_spec spec;
    spec.layer = 4;
    spec.tg_id = 77;
    const int id = block.add(type, nullptr, spec);
    print_gco_data(&block[id]);
    EXPECT_EQ(progress_text(), ids_dump(id, 77) + header_dump(type) + "gco_data.entity = NULL\n")
        << type;
    close_progress_file();
  }
}

TEST_F(DispatchTest, DumpStopsAfterTheIdsWithoutHeaderAndTypesWithoutDumpAddNothing) {
  open_progress();
  Test_block block;
  const int empty = block.add_empty();
  block[empty].he_id = -24;
  print_gco_data(&block[empty]);
  EXPECT_EQ(progress_text(), ids_dump(-24, -1));

  open_progress();
  Slot_spec spec;
  spec.layer = 4;
  void* record = gco_malloc(8);
  const int redundant = block.add(GCO_UNKNOWN, record, spec);
  print_gco_data(&block[redundant]);
  EXPECT_EQ(progress_text(), ids_dump(redundant, -1) + header_dump(0));
  gco_free_and_null(block[redundant].entity);
}

TEST_F(DispatchTest, CopyOfEveryTypeWithoutRecordCopiesTheSlotAndFails) {
  for (int type : every_type()) {
    Test_block source;
    Slot_spec spec;
    spec.layer = 4;
    spec.tg_id = 12;
    const int id = source.add(type, nullptr, spec);
    Test_block target;
    const int index = target.add_empty();
    testing::internal::CaptureStdout();
    EXPECT_EQ(copy_gco_data_entity(source.slots(), id, target.slots(), index), -1) << type;
    testing::internal::GetCapturedStdout();
    const HEntity_definition& copy = target[index];
    EXPECT_EQ(copy.he_id, id);
    EXPECT_EQ(copy.tg_id, 12);
    ASSERT_NE(copy.header, nullptr);
    EXPECT_NE(copy.header, source[id].header);
    EXPECT_EQ(copy.header->entity_type, type);
    // A type-0 header is empty and copies as such.
    EXPECT_EQ(copy.header->layer_number, type == 0 ? 0 : 4);
    EXPECT_EQ(copy.entity, nullptr);
  }
}

TEST_F(DispatchTest, CopyOfTypesWithoutRecordCopyWritesTheUnsupportedMessage) {
  // Types that no record copy serves: no record, a sub-record kind, the
  // types copied with whole details and solids, or out of range.
  struct Case {
    int type;
    int seen;
  };
  const Case cases[] = {{0, 0},     {5, 5},     {11, 11},   {12, 12}, {17, 17},
                        {18, 18},   {19, 19},   {20, 20},   {21, 21}, {26, 26},
                        {27, 27},   {35, 35},   {36, 36},   {43, 43}, {48, 48},
                        {127, 127}, {200, -56}, {255, -1}};
  for (const Case& c : cases) {
    open_progress();
    Test_block source;
    const int id = source.add(c.type);
    Test_block target;
    const int index = target.add_empty();
    EXPECT_EQ(copy_gco_data_entity(source.slots(), id, target.slots(), index), -1);
    EXPECT_EQ(progress_text(),
              "Error in copy gco_data entity - unsupported type " + std::to_string(c.seen) + "\n")
        << c.type;
    close_progress_file();
  }
}

TEST_F(DispatchTest, CopiedSlotSubRecordsAreDeepAndOutliveTheirSource) {
  Test_block target;
  const int index = target.add_empty();
  {
    Test_block source;
    const int id = source.add(GCO_UNKNOWN);
    source.add_text(id, 1001, "TAG", "tagged");
    source.add_view_mask(id, 30, {2});
    source.set_relations(id, {{'k', 1023, 7}});
    testing::internal::CaptureStdout();
    EXPECT_EQ(copy_gco_data_entity(source.slots(), id, target.slots(), index), -1);
    testing::internal::GetCapturedStdout();
    const HEntity_definition& from = source[id];
    const HEntity_definition& to = target[index];
    ASSERT_NE(to.attributes, nullptr);
    ASSERT_NE(to.relations, nullptr);
    EXPECT_NE(to.attributes, from.attributes);
    EXPECT_NE(to.relations, from.relations);
    EXPECT_NE(to.attributes->items[0].values[0].t, from.attributes->items[0].values[0].t);
    EXPECT_NE(to.attributes->items[1].values[1].mask, from.attributes->items[1].values[1].mask);
    std::strcpy(from.attributes->items[0].values[0].t, "change");
  }  // the source block is freed here
  const HEntity_definition& to = target[index];
  EXPECT_STREQ(to.attributes->items[0].values[0].t, "tagged");
  EXPECT_FALSE(view_mask_bit(to.attributes->items[1].values[1].mask, 2));
  EXPECT_TRUE(view_mask_bit(to.attributes->items[1].values[1].mask, 30));
  EXPECT_EQ(to.relations->items[0].id, 7);
}

TEST_F(DispatchTest, CopyWithoutSubRecordsGivesNone) {
  Test_block source;
  const int id = source.add(GCO_UNKNOWN);
  Test_block target;
  const int index = target.add_empty();
  testing::internal::CaptureStdout();
  copy_gco_data_entity(source.slots(), id, target.slots(), index);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no error reports
  EXPECT_EQ(target[index].relations, nullptr);
  EXPECT_EQ(target[index].attributes, nullptr);
}

TEST_F(DispatchTest, FreeBlockReleasesEverySlotInUseAndEmptiesTheBlock) {
  GCO_block_struct block{};
  ASSERT_EQ(increase_gco_block(&block, 4), 0);
  HEntity_definition* slots = block.gco_data;
  for (int i = 0; i < 3; ++i) {
    slots[i].header = create_entity_header(601, GCO_FACE, 0, 0, 0, 0, 0);
    ASSERT_EQ(add_tag_attribute(slots, i, "face"), 0);
    slots[i].relations = create_relations(1700, 1, 1022, 'k', i);
  }
  block.num_ents = 3;
  EXPECT_EQ(free_gco_block(&block), 0);
  EXPECT_EQ(block.gco_data, nullptr);
  EXPECT_EQ(block.num_ents, 0);
  EXPECT_EQ(block.n_alloc, 0);
  EXPECT_EQ(free_gco_block(&block), 0);  // an empty block frees again
}

TEST_F(DispatchTest, FreeEntityReleasesOneSlotAndMarksIt) {
  Test_block block;
  block.add(GCO_POINT);
  const int id = block.add(GCO_FACE);
  block.add_text(id, 1001, "TAG", "gone");
  block.set_relations(id, {{'k', 1, 2}});
  EXPECT_EQ(free_gco_entity(block.slots(), id), 0);
  const HEntity_definition& slot = block[id];
  EXPECT_EQ(slot.he_id, -999);
  EXPECT_EQ(slot.tg_id, -999);
  EXPECT_EQ(slot.header, nullptr);
  EXPECT_EQ(slot.attributes, nullptr);
  EXPECT_EQ(slot.relations, nullptr);
  EXPECT_EQ(slot.entity, nullptr);
  EXPECT_NE(block[0].header, nullptr);
  EXPECT_EQ(free_gco_entity(block.slots(), -1), -1);
}
