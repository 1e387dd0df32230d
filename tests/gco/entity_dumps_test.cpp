// Dumps of curve and surface entities by slot.
#include "gco/records/entity_dumps.h"

#include <string>

#include "gco/records/curves.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
// The dumps go to the progress text, which keeps growing during a test, so each check compares the
// whole text so far.
class EntityDumpsTest : public Gcv_test {};
}  // namespace

TEST_F(EntityDumpsTest, CurvesAndSurfacesByType) {
  open_progress();
  Test_block b;
  const double line[6] = {1, 2, 3, 4, 5, 6};
  const int s = b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END));
  const int p = b.add(GCO_PLANE, create_plane(-1));
  const int pt = b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 2.0, 3.0));
  print_string(static_cast<STRING*>(b[s].entity));
  const std::string own = progress_text();
  // An empty dump would let the doubled-text checks below pass without proving anything.
  ASSERT_FALSE(own.empty());
  print_gco_curve(b.slots(), s);
  // One copy comes from the direct print and one from the dump by slot, so both paths must write
  // the same text.
  EXPECT_EQ(progress_text(), own + own);
  // A plane is no curve, a string no surface, a point neither.
  print_gco_curve(b.slots(), p);
  print_gco_surface(b.slots(), s);
  print_gco_curve(b.slots(), pt);
  print_gco_surface(b.slots(), pt);
  print_gco_curve(b.slots(), -1);
  EXPECT_EQ(progress_text(), own + own);
  print_gco_surface(b.slots(), p);
  // The plane is the one surface in the block, so this call alone adds text after the refused
  // ones.
  EXPECT_GT(progress_text().size(), 2 * own.size());
}
