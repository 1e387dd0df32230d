// Drawing clean-up before a writer builds drawings: the content of a sheet
// moved to a new origin, empty views removed, views narrowed to their
// content and drawings fitted to their views and entities.
#include <cstring>
#include <string>
#include <vector>

#include "model_ops/drawing_space.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/test_env.h"

namespace {

using Ids = Drawing_fixture_ids;

const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The views are given by their he_id, not by slot or view number. The list may name views that the
// block does not hold, which one test below uses.
DRAWING* sheet(int number, double x0, double y0, double x1, double y1, std::vector<int> views) {
  return create_drawing(DRAWING_MODE_VALUES, "SHEET", number, 1.0, x0, y0, x1, y1, 1.0,
                        static_cast<int>(views.size()), views.data(), 0, nullptr, 0, nullptr, 0, 0);
}

// Each view built here has scale 0.5, no rotation and its origin at (100, 50), so a model point
// (10, 0) appears on the sheet at (105, 50).
VIEW* view(const char* name, int number, int drawing_he_id, double x0, double y0, double x1,
           double y1) {
  return create_view(VIEW_MODE_VALUES, name, number, drawing_he_id, x0, y0, x1, y1, -100.0, 100.0,
                     0.5, 0.5, 100.0, 50.0, kIdentity, 0, nullptr, 0, nullptr);
}

// Returns a reference into the entity itself, so it shows the current state after a clean-up.
// Whatever is not a view is taken for a drawing, so pass only slots of these two types.
Gco_extents2d& extents_of(Test_block& b, int id) {
  const int type = b[id].header->entity_type;
  return type == GCO_VIEW ? static_cast<VIEW*>(b[id].entity)->extents
                          : static_cast<DRAWING*>(b[id].entity)->extents;
}

void expect_extents(const Gco_extents2d& e, double x0, double y0, double x1, double y1,
                    const std::string& what) {
  EXPECT_NEAR(e.min_extent.x, x0, 1e-9) << what;
  EXPECT_NEAR(e.min_extent.y, y0, 1e-9) << what;
  EXPECT_NEAR(e.max_extent.x, x1, 1e-9) << what;
  EXPECT_NEAR(e.max_extent.y, y1, 1e-9) << what;
}

}  // namespace

class DrawingCleanupTest : public Gcv_test {};

// The sheet runs from (10, 20) to (430, 317). Moving its corner to (0, 0) shifts everything on it
// by (-10, -20) and keeps its size of 420 by 297.
TEST_F(DrawingCleanupTest, SheetContentMovesToTheNewOrigin) {
  Test_block block;
  add_drawing_fixture(block);
  DRAWING* drawing = static_cast<DRAWING*>(block[Ids::drawing].entity);
  drawing->extents = {{10.0, 20.0}, {430.0, 317.0}};
  VIEW* v = static_cast<VIEW*>(block[Ids::view].entity);
  // Copied by value, because the move changes the view in place and the old numbers are needed for
  // the comparison.
  const Gco_extents2d view_before = v->extents;
  const double origin_x = v->model_origin.x;
  const int on_sheet = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 15.0, 25.0, 0.0),
                                 {.realm = 'd', .he_id = 200});
  // An entity on a sheet is tied to it by realm 'd' together with the drawing's number in
  // realm_id. Both are needed for the point to count as content of this sheet.
  block[on_sheet].header->realm_id = Ids::drawing_number;
  const double view_text_x = static_cast<Gco_char_block*>(block[Ids::text].entity)->origin.x;
  ASSERT_EQ(reset_drawing_origin(block.block(), 0.0, 0.0), 0);
  expect_extents(drawing->extents, 0, 0, 420, 297, "sheet");
  expect_extents(v->extents, view_before.min_extent.x - 10, view_before.min_extent.y - 20,
                 view_before.max_extent.x - 10, view_before.max_extent.y - 20, "view");
  // The model origin of the view has to shift along with its extents, otherwise the content would
  // slide inside the moved frame.
  EXPECT_NEAR(v->model_origin.x, origin_x - 10, 1e-12);
  const POINT* p = static_cast<const POINT*>(block[on_sheet].entity);
  EXPECT_NEAR(p->x, 5.0, 1e-12);
  EXPECT_NEAR(p->y, 5.0, 1e-12);
  // What lies in view space is the view's business.
  EXPECT_EQ(static_cast<Gco_char_block*>(block[Ids::text].entity)->origin.x, view_text_x);
  // Already at the origin: nothing moves a second time.
  ASSERT_EQ(reset_drawing_origin(block.block(), 1e-7, 0.0), 0);
  // The requested origin differs from the present one by only 1e-7. Had that small shift been
  // applied, x would be off by 1e-7, far more than the tolerance of 1e-12.
  EXPECT_NEAR(p->x, 5.0, 1e-12);
  expect_extents(drawing->extents, 0, 0, 420, 297, "sheet again");
}

// One entity that cannot be transformed does not stop the move: the call still returns 0, and the
// failure shows only in the progress text and in run_error_flag.
TEST_F(DrawingCleanupTest, EntityThatCannotBeMovedIsReportedAndTheRestMoves) {
  Test_block block;
  add_drawing_fixture(block);
  const int group = block.add(GCO_GROUP, create_detail(2), {.realm = 'd'});
  block[group].header->realm_id = Ids::drawing_number;
  // Added after the group, so this point moves only if the loop carries on past the failing slot
  // 4.
  const int on_sheet =
      block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 1.0, 0.0), {.realm = 'd'});
  block[on_sheet].header->realm_id = Ids::drawing_number;
  open_progress();
  ASSERT_EQ(reset_drawing_origin(block.block(), -5.0, 0.0), 0);
  EXPECT_EQ(progress_text(),
            "Error in transformation for id 4 (type 45) to reset drawing origin (dwg id 0)\n");
  EXPECT_EQ(run_error_flag, 1);
  // The sheet starts at x = 0, so a new origin of -5 takes the point from 1 to -4.
  EXPECT_NEAR(static_cast<const POINT*>(block[on_sheet].entity)->x, -4.0, 1e-12);
}

// A view is removed only if it is both without content and too large to be a real frame. The limit
// depends on the units: 118.9 inches are about 3020 mm and stay below the 10 m in the case name,
// while a width of 40000 exceeds it in either unit.
TEST_F(DrawingCleanupTest, ViewsWithoutContentAreRemovedWhenUnbounded) {
  struct Case {
    const char* name;
    double units;
    double size0, size1;  // the view's extents: (size0, size0) to (size1, size1)
    bool removed;
  };
  const Case cases[] = {
      {"10 m in millimetres", 1.0, -20000, 20000, true},
      {"same view in inches", 25.4, -20000, 20000, true},
      {"a sheet-sized view", 1.0, 0, 118.9, false},
      {"a sheet-sized view in inches", 25.4, 0, 118.9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The size test reads this global setting, so it has to be set before the clean-up runs.
    run_settings.units = c.units;
    Test_block block;
    block.add(GCO_DRAWING, sheet(1, 0, 0, 841, 594, {30}), {.he_id = 70});
    // Nothing but the drawing and this view is in the block, so the view has neither model
    // entities nor entities of its own.
    block.add(GCO_VIEW, view("TOP", 2, 70, c.size0, c.size0, c.size1, c.size1),
              {.realm = 'd', .he_id = 30});
    open_progress();
    remove_empty_views(block.slots(), block.count());
    const std::string warnings = progress_text();
    if (c.removed) {
      // A removed view keeps its slot in the block and is marked by he_id -1, so the slot numbers
      // of the other entities stay valid.
      EXPECT_EQ(block[1].he_id, -1);
      EXPECT_EQ(warnings,
                "Warning - View 1 - TOP removed from drawing\n"
                "          as it contains no model or view entities\n"
                "          and its boundaries cannot be determined.\n"
                "Warning - View he_id 30 removed from drawing\n");
      // The entry in the drawing's list goes as well, which is what the last of the warnings
      // reports.
      EXPECT_EQ(static_cast<DRAWING*>(block[0].entity)->view_count, 0);
      // With no view and no entity left to fit to, the sheet falls back to a box from -1 to 1 on
      // both axes.
      expect_extents(extents_of(block, 0), -1, -1, 1, 1, "sheet without views");
    } else {
      EXPECT_EQ(block[1].he_id, 30);
      EXPECT_EQ(warnings, "");
      expect_extents(extents_of(block, 1), c.size0, c.size0, c.size1, c.size1, "view");
      // The upper corner is fitted exactly to the view, but a view starting at 0 leaves the lower
      // corner of the sheet at -1. Content starting at other values, as in the last test of this
      // file, is met exactly.
      expect_extents(extents_of(block, 0), -1, -1, c.size1, c.size1, "sheet");
    }
  }
}

// Three views of the same model take three paths: a bounded one is narrowed to the content, an
// oversized one is rebuilt from the content plus a margin, and one that shows nothing keeps its
// frame.
TEST_F(DrawingCleanupTest, ViewsAreNarrowedToTheirContent) {
  Test_block block;
  block.add(GCO_DRAWING, sheet(1, 0, 0, 841, 594, {30, 31, 32}), {.he_id = 70});  // 0
  block.add(GCO_VIEW, view("MODEL", 2, 70, 0, 0, 200, 200), {.realm = 'd', .he_id = 30});
  // Far too large to be a real frame, like the removed view of the previous test, but kept here
  // because it has content.
  block.add(GCO_VIEW, view("OWN", 3, 70, -20000, -20000, 20000, 20000),
            {.realm = 'd', .he_id = 31});
  block.add(GCO_VIEW, view("HIDDEN", 4, 70, 0, 0, 50, 50), {.realm = 'd', .he_id = 32});
  // The model: two points (10, 0, 0) and (20, 0, 0): centre (15, 0, 0),
  // half diagonal 5.
  block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 10.0, 0.0, 0.0));  // 4
  block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 20.0, 0.0, 0.0));  // 5
  // View 3's own entity: a point at (2, 4, 0) in its space.
  const int own =
      block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 2.0, 4.0, 0.0), {.realm = 'v'});
  // The link goes by the view's number, which is 3, and not by its slot 2 or its he_id 31.
  block[own].header->realm_id = 3;
  // View 4 shows nothing of the model.
  block.add_view_mask(3, 8, {4, 5});
  // The mask sits on slot 3 and names slots 4 and 5, both model points, so that view is left
  // without visible content. Its bounded frame still protects it from removal.
  remove_empty_views(block.slots(), block.count());
  // (15 -+ 5) * 0.5 + 100 and (0 -+ 5) * 0.5 + 50.
  expect_extents(extents_of(block, 1), 105, 47.5, 110, 52.5, "model view");
  // The model and its own point (2, 4) at (101, 52): a box from (101, 47.5)
  // to (110, 52.5), then the margin of an undetermined view.
  expect_extents(extents_of(block, 2), 101 - 0.45, 47.5 - 0.25, 110 + 0.45, 52.5 + 0.25,
                 "own view");
  // The margin of the view above is 5 percent of each side: the box is 9 wide and 5 high, which
  // gives 0.45 and 0.25.
  expect_extents(extents_of(block, 3), 0, 0, 50, 50, "hidden view");
  // The upper corner comes from the widened view: 110 + 0.45 and 52.5 + 0.25. The lower corner is
  // -1 because the hidden view starts at 0.
  expect_extents(extents_of(block, 0), -1, -1, 110.45, 52.75, "sheet");
}

// Two kinds of entries are dropped: 31, for which the block has no view, and 32, whose view names
// drawing 71 instead of 70. Views A and D are empty too but stay, since their frames are bounded.
TEST_F(DrawingCleanupTest, DrawingLosesTheEntriesOfViewsThatAreGone) {
  Test_block block;
  block.add(GCO_DRAWING, sheet(1, 0, 0, 841, 594, {30, 31, 32, 33}), {.he_id = 70});
  block.add(GCO_VIEW, view("A", 2, 70, 5, 5, 10, 10), {.realm = 'd', .he_id = 30});
  block.add(GCO_VIEW, view("D", 5, 70, 20, 20, 30, 30), {.realm = 'd', .he_id = 33});
  block.add(GCO_VIEW, view("OTHER", 6, 71, 0, 0, 1, 1), {.realm = 'd', .he_id = 32});
  // Lies on the sheet and outside both remaining views, so it shows that the sheet is fitted to
  // its own entities too.
  const int sheet_text = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 50.0, -3.0, 0.0),
                                   {.realm = 'd', .he_id = 90});
  block[sheet_text].header->realm_id = 1;
  open_progress();
  remove_empty_views(block.slots(), block.count());
  EXPECT_EQ(progress_text(),
            "Warning - View he_id 31 removed from drawing\n"
            "Warning - View he_id 32 removed from drawing\n");
  const DRAWING* d = static_cast<DRAWING*>(block[0].entity);
  // Asserted before the list is indexed. The remaining entries close up and keep their order: 30,
  // then 33.
  ASSERT_EQ(d->view_count, 2);
  EXPECT_EQ(d->view_ids[0], 30);
  EXPECT_EQ(d->view_ids[1], 33);
  // The left edge 5 and the top 30 come from views A and D, the right edge 50 and the bottom -3
  // from the point. The frame of view 32, which starts at 0, must not count, or the left edge
  // would not be 5.
  expect_extents(d->extents, 5, -3, 50, 30, "sheet");
}
