// A block read on its own with nested details and a drawing, merged into
// the main block, exploded and prepared for a drawing writer: every placed
// entity and every drawing entity is still there, in its place.
#include <algorithm>
#include <vector>

#include "model_ops/drawing_space.h"
#include "gco/model/block_copy.h"
#include "model_ops/detail_explosion.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/structure.h"
#include "tests/support/block_builder.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"

namespace {

DITTO* ditto(int detail_id, double tx, double ty) {
  const double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, tx, ty, 0};
  return create_ditto(2710, detail_id, 1.0, transform);
}

int count_of(GCO_block_struct* block, int type, char realm = 0) {
  int n = 0;
  for (int i = 0; i < block->num_ents; ++i) {
    const ENTITY_HEADER* h = block->gco_data[i].header;
    if (h && h->entity_type == type && (realm == 0 || h->realm == realm)) ++n;
  }
  return n;
}

}  // namespace

class ProductBlockFlowTest : public Gcv_test {};

TEST_F(ProductBlockFlowTest, MergedBlockIsExplodedAndItsDrawingPrepared) {
  // The block read on its own: a drawing with a view and a text in view
  // space (slots 0 to 3), then a bolt (a point) placed twice inside a
  // bracket, and the bracket placed twice.
  Test_block part;
  add_drawing_fixture(part);
  const Slot_spec member{.usage = 'g'};
  const int bolt_point =
      part.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 0.0, 0.0), member);
  const int bolt = part.add(GCO_DETAIL, create_detail(2700, 1, &bolt_point));
  const int nested[2] = {part.add(GCO_DITTO, ditto(bolt, 0, 1), member),
                         part.add(GCO_DITTO, ditto(bolt, 0, 2), member)};
  const int plate = part.add(
      GCO_STRING, create_string(STRING_ITEM_LINE, 0.0, 0.0, 0.0, 5.0, 0.0, 0.0, STRING_ITEM_END),
      member);
  const int bracket_members[3] = {nested[0], nested[1], plate};
  const int bracket = part.add(GCO_DETAIL, create_detail(2700, 3, bracket_members));
  part.add(GCO_DITTO, ditto(bracket, 100, 0));
  part.add(GCO_DITTO, ditto(bracket, 200, 0));

  Test_block main;
  main.add(GCO_DESIGN, create_design(-1));
  ASSERT_EQ(copy_gco_block(part.block(), main.block()), 0);
  ASSERT_EQ(main.count(), 1 + part.count());
  ASSERT_EQ(explode_details(main.block()), 0);

  // Two brackets of two bolts and a plate each.
  EXPECT_EQ(count_of(main.block(), GCO_DETAIL), 0);
  EXPECT_EQ(count_of(main.block(), GCO_DITTO), 0);
  EXPECT_EQ(count_of(main.block(), GCO_STRING), 2);
  std::vector<std::pair<double, double>> bolts;
  for (int i = 0; i < main.count(); ++i) {
    if (!main[i].header || main[i].header->entity_type != GCO_POINT) continue;
    const POINT* p = static_cast<const POINT*>(main[i].entity);
    bolts.push_back({p->x, p->y});
    EXPECT_EQ(main[i].header->usage, 'n');
  }
  std::sort(bolts.begin(), bolts.end());
  EXPECT_EQ(bolts,
            (std::vector<std::pair<double, double>>{{101, 1}, {101, 2}, {201, 1}, {201, 2}}));

  // The drawing survived the renumbering: its view and text are found by
  // their numbers and he_ids.
  int text = -1;
  for (int i = 0; i < main.count(); ++i)
    if (main[i].header && main[i].header->entity_type == GCO_TEXT) text = i;
  ASSERT_GE(text, 0);
  ASSERT_EQ(move_text_to_drawing(main.slots(), main.count(), text), 0);
  EXPECT_EQ(main[text].header->realm, 'd');
  EXPECT_EQ(main[text].header->realm_id, Drawing_fixture_ids::drawing_number);
  remove_empty_views(main.slots(), main.count());
  EXPECT_EQ(count_of(main.block(), GCO_VIEW), 1);
  int drawing = -1;
  for (int i = 0; i < main.count(); ++i)
    if (main[i].header && main[i].header->entity_type == GCO_DRAWING) drawing = i;
  ASSERT_GE(drawing, 0);
  const DRAWING* d = static_cast<const DRAWING*>(main[drawing].entity);
  ASSERT_EQ(d->view_count, 1);
  EXPECT_EQ(d->view_ids[0], Drawing_fixture_ids::view_he_id);
}
