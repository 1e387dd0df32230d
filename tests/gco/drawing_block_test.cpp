// The shared drawing fixture in a block: the slot operations reach every
// drawing-side record through the free, copy and dump dispatch, drawings and
// views among the copies, and the view's layers are answered from its slot.

#include <string>

#include "gco/model/gco_block.h"
#include "gco/model/gco_dispatch.h"
#include "gco/records/drawing_records.h"
#include "tests/support/block_builder.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"

class DrawingBlockTest : public Annotation_test {
 protected:
  std::string dump_slot(HEntity_definition* slot) {
    return dump([&] { print_gco_data(slot); });
  }
};

TEST_F(DrawingBlockTest, FixtureSlotsCopyIntoAnotherBlock) {
  using Ids = Drawing_fixture_ids;
  Test_block source;
  add_drawing_fixture(source);
  ASSERT_EQ(source.count(), Ids::count);
  EXPECT_EQ(source[Ids::view].header->realm, 'd');
  EXPECT_EQ(source[Ids::view].header->realm_id, Ids::drawing_number);
  EXPECT_EQ(source[Ids::text].header->realm, 'v');
  EXPECT_EQ(source[Ids::dimension2].header->realm_id, Ids::view_number);
  const DRAWING* drawing = static_cast<const DRAWING*>(source[Ids::drawing].entity);
  EXPECT_EQ(drawing->view_ids[0], source[Ids::view].he_id);
  EXPECT_EQ(static_cast<const VIEW*>(source[Ids::view].entity)->drawing_id,
            source[Ids::drawing].he_id);

  Test_block target;
  for (int id = 0; id < source.count(); ++id) {
    SCOPED_TRACE(id);
    const int index = target.add_empty();
    ASSERT_EQ(copy_gco_data_entity(source.slots(), id, target.slots(), index), 0);
    ASSERT_NE(target[index].entity, nullptr);
    EXPECT_NE(target[index].entity, source[id].entity);
    EXPECT_EQ(dump_slot(&target[index]), dump_slot(&source[id]));
  }
  // The drawing has no layer mask: every layer is visible; the view's
  // layer count is negative: every layer is visible too.
  EXPECT_EQ(is_layer_visible(target.slots(), Ids::drawing, 3), 1);
  EXPECT_EQ(is_layer_visible(target.slots(), Ids::view, 3), 1);
  EXPECT_EQ(is_layer_visible(target.slots(), Ids::text, 3), -1);
}

TEST_F(DrawingBlockTest, DimensionsAreNotCopiedByTheSlotCopy) {
  Test_block source;
  const int id = source.add(GCO_DIMENSION, build_dimension());
  Test_block target;
  const int index = target.add_empty();
  open_progress();
  EXPECT_EQ(copy_gco_data_entity(source.slots(), id, target.slots(), index), -1);
  EXPECT_EQ(target[index].entity, nullptr);
  EXPECT_NE(progress_text().find("Error in copy gco_data entity - unsupported type 11\n"),
            std::string::npos);
}

TEST_F(DrawingBlockTest, FreeEntityDataReleasesEveryRecordType) {
  Test_block block;
  const int ids[] = {
      block.add(GCO_TEXT, build_text("A", "B")),     block.add(GCO_DIMENSION, build_dimension()),
      block.add(GCO_DRAWING, build_drawing()),       block.add(GCO_VIEW, build_view()),
      block.add(GCO_ESPACE, build_espace()),         block.add(GCO_DIMENSION2, build_dimension2()),
      block.add(GCO_X_HATCH, build_xhatch()),
  };
  for (int id : ids) {
    free_entity_data(block.slots(), id);
    EXPECT_EQ(block[id].entity, nullptr);
  }
}
