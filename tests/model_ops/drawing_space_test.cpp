// Annotations moved from the space of their view into the space of their
// drawing: the mapping and its inverse, the angle rules, the records of
// every annotation kind, and the views and drawings that cannot be found.
// Also the restoring of group member marks.
#include "model_ops/drawing_space.h"

#include <cmath>
#include <string>

#include "gco/records/drawing_records.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "tests/support/block_builder.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

// Used for angles in radians and, as 180 / kPi, to convert the turn of the view for the fields
// kept in degrees.
const double kPi = 4.0 * std::atan(1.0);
using Ids = Drawing_fixture_ids;

// The fixture's view maps with scale (0.5, 0.25), rotation 0.5 and
// translation (12.5, -3).
struct View_map {
  // These must agree with the view of the fixture. They are plain members so that a test can alter
  // one, as the text test does with sy.
  double sx = 0.5, sy = 0.25, a = 0.5, tx = 12.5, ty = -3.0;
  // Scales first, then turns, then shifts. The point (2, 0) scales to (1, 0), turns by 0.5 to
  // about (0.878, 0.479) and ends at about (13.378, -2.521).
  void forward(double x, double y, double& ox, double& oy) const {
    ox = tx + std::cos(a) * sx * x - std::sin(a) * sy * y;
    oy = ty + std::sin(a) * sx * x + std::cos(a) * sy * y;
  }
  // Back from the drawing into the view.
  void back(double x, double y, double& ox, double& oy) const {
    // Undoes the steps of forward in reverse order: shift, turn, scale. Dividing before turning
    // back would be wrong, because the two scales differ. Neither scale may be zero.
    const double dx = x - tx, dy = y - ty;
    ox = (std::cos(a) * dx + std::sin(a) * dy) / sx;
    oy = (-std::sin(a) * dx + std::cos(a) * dy) / sy;
  }
};

// These helpers look the entity up in its fixture slot on each call and return the block's own
// object, not a copy. The fixture must have been added first.
VIEW* view_of(Test_block& b) { return static_cast<VIEW*>(b[Ids::view].entity); }
Gco_char_block* text_of(Test_block& b) { return static_cast<Gco_char_block*>(b[Ids::text].entity); }
DIMENSION2* dimension_of(Test_block& b) {
  return static_cast<DIMENSION2*>(b[Ids::dimension2].entity);
}

}  // namespace

class DrawingSpaceTest : public Gcv_test {};

TEST_F(DrawingSpaceTest, TextInViewSpaceGoesToTheSheetAndMapsBack) {
  Test_block block;
  add_drawing_fixture(block);
  // Copied by value before the move, since the text in the block is overwritten with its sheet
  // position.
  const Gco_char_block before = *text_of(block);
  ASSERT_EQ(move_text_to_drawing(block.slots(), block.count(), Ids::text), 0);
  // Both header fields have to change together: the realm says that the text lies on a drawing,
  // and realm_id then holds the drawing's number instead of the view's.
  EXPECT_EQ(block[Ids::text].header->realm, 'd');
  EXPECT_EQ(block[Ids::text].header->realm_id, Ids::drawing_number);
  const Gco_char_block* after = text_of(block);
  // A text takes scale.x for both axes.
  View_map map;
  map.sy = map.sx;
  double x, y;
  map.forward(before.origin.x, before.origin.y, x, y);
  EXPECT_NEAR(after->origin.x, x, 1e-12);
  EXPECT_NEAR(after->origin.y, y, 1e-12);
  // The mapping is flat: z passes through unchanged, hence the exact comparison.
  EXPECT_EQ(after->origin.z, before.origin.z);
  // The text turns with the view, by the draw angle of 0.5 radians.
  EXPECT_NEAR(after->params.base_angle, before.params.base_angle + 0.5, 1e-12);
  map.back(after->origin.x, after->origin.y, x, y);
  EXPECT_NEAR(x, before.origin.x, 1e-12);
  EXPECT_NEAR(y, before.origin.y, 1e-12);
  // Moved once: the text is no longer in view space.
  ASSERT_EQ(move_text_to_drawing(block.slots(), block.count(), Ids::text), 0);
  EXPECT_NEAR(text_of(block)->origin.x, after->origin.x, 0.0);
}

TEST_F(DrawingSpaceTest, DimensionInViewSpaceGoesToTheSheetAndMapsBack) {
  Test_block block;
  add_drawing_fixture(block);
  // Built a second time as the reference, because a DIMENSION2 reaches its parts through pointers:
  // a plain copy of the struct would share them with the moved dimension. The test owns this
  // object and frees it at the end.
  DIMENSION2* before = build_dimension2();
  open_progress();
  ASSERT_EQ(move_dim2_to_drawing(block.slots(), block.count(), Ids::dimension2), 0);
  // Curves of these three kinds are left as they are and only reported. The move as a whole still
  // succeeds with 0.
  EXPECT_EQ(progress_text(),
            "Warning dim2 conic not moved to drawing\n"
            "Warning dim2 pcurve not moved to drawing\n"
            "Warning dim2 fsol not moved to drawing\n");
  const DIMENSION2* after = dimension_of(block);
  EXPECT_EQ(block[Ids::dimension2].header->realm, 'd');
  EXPECT_EQ(after->picture_number, Ids::drawing_number);
  // Used unchanged, with both scales: the text inside a dimension is mapped with 0.5 and 0.25,
  // unlike a text of its own, which takes scale.x for both axes.
  const View_map map;
  double x, y;
  // The text: origin mapped, angle turned (it is not screen-relative yet).
  map.back(after->text[0]->origin.x, after->text[0]->origin.y, x, y);
  EXPECT_NEAR(x, before->text[0]->origin.x, 1e-9);
  EXPECT_NEAR(y, before->text[0]->origin.y, 1e-9);
  EXPECT_NEAR(after->text[0]->params.base_angle, before->text[0]->params.base_angle + 0.5, 1e-12);
  // The moved text is marked with 2, the value for which a later test shows that the angle is no
  // longer turned.
  EXPECT_EQ(after->text[0]->orientation_relative_to, 2);
  // The text's parts have origins of their own, which must be mapped too or they would stay behind
  // at the view position.
  for (int s = 0; s < 2; ++s) {
    map.back(after->text[0]->stxt[s]->origin.x, after->text[0]->stxt[s]->origin.y, x, y);
    EXPECT_NEAR(x, before->text[0]->stxt[s]->origin.x, 1e-9);
    EXPECT_NEAR(y, before->text[0]->stxt[s]->origin.y, 1e-9);
  }
  // A line both ends, an arc its origin, angles and radius; references stay.
  const Gco_line2d& l0 = before->graphics[0]->dim_graphics.dim_line;
  const Gco_line2d& l1 = after->graphics[0]->dim_graphics.dim_line;
  map.forward(l0.end.x, l0.end.y, x, y);
  EXPECT_NEAR(l1.end.x, x, 1e-12);
  EXPECT_NEAR(l1.end.y, y, 1e-12);
  const Gco_arc2d& a0 = before->graphics[1]->dim_graphics.dim_arc;
  const Gco_arc2d& a1 = after->graphics[1]->dim_graphics.dim_arc;
  map.back(a1.origin.x, a1.origin.y, x, y);
  EXPECT_NEAR(x, a0.origin.x, 1e-9);
  // Arc angles are in radians, so the turn is added as 0.5. The radius takes scale.x alone, so the
  // arc remains an arc although the view scales x and y differently.
  EXPECT_NEAR(a1.start_angle, a0.start_angle + 0.5, 1e-12);
  EXPECT_NEAR(a1.end_angle, a0.end_angle + 0.5, 1e-12);
  EXPECT_NEAR(a1.radius, a0.radius * 0.5, 1e-12);
  // Forms 2 to 4 are the ones behind the three warnings. Their references must equal those of the
  // untouched build.
  for (int form = 2; form <= 4; ++form)
    EXPECT_EQ(after->graphics[form]->dim_graphics.dim_conic,
              before->graphics[form]->dim_graphics.dim_conic);
  // Symbols: position mapped, angle turned in degrees, sizes scaled by sx.
  for (int i = 0; i < 2; ++i) {
    const Gco_dim2_term_symbol* s0 = before->term_symbols[i];
    const Gco_dim2_term_symbol* s1 = after->term_symbols[i];
    map.back(s1->position.x, s1->position.y, x, y);
    EXPECT_NEAR(x, s0->position.x, 1e-9);
    EXPECT_NEAR(y, s0->position.y, 1e-9);
    // Symbol angles are in degrees, so the turn of 0.5 radians is added as about 28.65.
    EXPECT_NEAR(s1->angle, s0->angle + 0.5 * 180.0 / kPi, 1e-9);
    EXPECT_NEAR(s1->length, 0.5 * s0->length, 1e-12);
    EXPECT_NEAR(s1->diam, 0.5 * s0->diam, 1e-12);
  }
  // Also in degrees, unlike the base angle of the dimension's text, which is in radians.
  EXPECT_NEAR(after->dim_angle, before->dim_angle + 0.5 * 180.0 / kPi, 1e-9);
  free_dimension2(&before);
}

// The angle of the view is added, full turns are taken off, and text that would stand upside down
// is turned by half a turn. The two kinds differ at exactly pi: a text flips to 0 there, while a
// dimension text stays at pi.
TEST_F(DrawingSpaceTest, AngleRules) {
  struct Case {
    const char* name;
    int draw_data;
    double draw_angle;
    double text_angle;   // in: TEXT and DIMENSION2 text angle
    double dim_angle;    // in: DIMENSION2 dim_angle (degrees)
    double text_result;  // TEXT
    double dim_text_result;
    double dim_angle_result;
  };
  // Second row: 0.5 pi + pi = 1.5 pi, which both kinds flip to 0.5 pi, while dim_angle goes from
  // 10 to 100. Third row: 350 + 30 = 380 degrees wraps to 20. Last row: without draw data the draw
  // angle of 1.0 is ignored.
  const Case cases[] = {
      {"upside down text", 1, 0.0, kPi, 10.0, 0.0, kPi, 10.0},
      {"turned to 3pi/2", 1, 0.5 * kPi, kPi, 10.0, 0.5 * kPi, 0.5 * kPi, 100.0},
      {"past a full turn", 1, kPi / 6, 2.0 * kPi - 0.1, 350.0, kPi / 6 - 0.1, kPi / 6 - 0.1, 20.0},
      {"no draw data", 0, 1.0, 0.25, 5.0, 0.25, 0.25, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    add_drawing_fixture(block);
    // Overrides the fixture's view before either move, because the moves read the flag and the
    // angle from the view in the block.
    view_of(block)->draw_data = c.draw_data;
    view_of(block)->draw_angle = c.draw_angle;
    text_of(block)->params.base_angle = c.text_angle;
    DIMENSION2* d = dimension_of(block);
    d->text[0]->params.base_angle = c.text_angle;
    d->dim_angle = c.dim_angle;
    ASSERT_EQ(move_text_to_drawing(block.slots(), block.count(), Ids::text), 0);
    ASSERT_EQ(move_dim2_to_drawing(block.slots(), block.count(), Ids::dimension2), 0);
    EXPECT_NEAR(text_of(block)->params.base_angle, c.text_result, 1e-12);
    EXPECT_NEAR(d->text[0]->params.base_angle, c.dim_text_result, 1e-12);
    EXPECT_NEAR(d->dim_angle, c.dim_angle_result, 1e-9);
  }
}

// Text already marked with 2 has an angle that does not depend on the view. Turning it would give
// 0.8 here, so the exact 0.3 shows that nothing was added.
TEST_F(DrawingSpaceTest, ScreenRelativeDimensionTextKeepsItsAngle) {
  Test_block block;
  add_drawing_fixture(block);
  DIMENSION2* d = dimension_of(block);
  d->text[0]->orientation_relative_to = 2;
  d->text[0]->params.base_angle = 0.3;
  ASSERT_EQ(move_dim2_to_drawing(block.slots(), block.count(), Ids::dimension2), 0);
  EXPECT_EQ(d->text[0]->params.base_angle, 0.3);
}

// Without draw data the position comes from the model origin of the view, (60, 57.75), instead of
// the translation (12.5, -3), and no rotation is applied.
TEST_F(DrawingSpaceTest, ViewWithoutDrawDataMapsByItsModelOrigin) {
  Scoped_env env;
  env.set("VXL_DEBUG", "1");
  // Switched on before the move, whose warnings are compared in full below.
  progress_switches.debug = 1;
  Test_block block;
  add_drawing_fixture(block);
  view_of(block)->draw_data = 0;
  const Gco_char_block before = *text_of(block);
  open_progress();
  ASSERT_EQ(move_text_to_drawing(block.slots(), block.count(), Ids::text), 0);
  EXPECT_EQ(progress_text(),
            "Warning - No draw_data for view (gco id 1)\n"
            "          Moving text (he_id 101) to drawing id (70)\n"
            "          - assuming zero draw angle and view model_origin\n");
  // The view scale still applies, and for a text it is again 0.5 on both axes.
  EXPECT_NEAR(text_of(block)->origin.x, 60.0 + 0.5 * before.origin.x, 1e-12);
  EXPECT_NEAR(text_of(block)->origin.y, 57.75 + 0.5 * before.origin.y, 1e-12);
  EXPECT_EQ(text_of(block)->params.base_angle, before.params.base_angle);
}

// The two failures end differently. A missing view gives -1 and leaves the annotation in view
// space; a missing drawing gives 0, and the annotation goes to realm 'd' with realm_id -1.
TEST_F(DrawingSpaceTest, MissingViewsAndDrawings) {
  struct Case {
    const char* name;
    int index;
    // The move functions share this signature, so one table can drive both texts and dimensions.
    int (*move)(HEntity_definition*, int, int);
    bool drop_view;  // else the drawing is dropped
    const char* message;
    int result;
  };
  const Case cases[] = {
      {"text view", Ids::text, move_text_to_drawing, true, "Error locating text view \n", -1},
      {"dimension view", Ids::dimension2, move_dim2_to_drawing, true,
       "Error locating dimension view \n", -1},
      {"text drawing", Ids::text, move_text_to_drawing, false,
       "Error in finding drawing for text\n", 0},
      {"dimension drawing", Ids::dimension2, move_dim2_to_drawing, false,
       "Error in finding drawing for dimension\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    add_drawing_fixture(block);
    // Neither entity is deleted; only the link is broken. Number 99 no longer matches the
    // annotation's realm_id, and he_id 71 no longer matches the drawing that the view refers to,
    // which is 70.
    if (c.drop_view)
      view_of(block)->number = 99;
    else
      block[Ids::drawing].he_id = 71;
    open_progress();
    EXPECT_EQ(c.move(block.slots(), block.count(), c.index), c.result);
    // A result of 0 from rfind limited to position 0 means that the text starts with the message.
    // Further output after it is allowed.
    EXPECT_EQ(progress_text().rfind(c.message, 0), 0u) << progress_text();
    const ENTITY_HEADER* header = block[c.index].header;
    EXPECT_EQ(header->realm, c.drop_view ? 'v' : 'd');
    EXPECT_EQ(header->realm_id, c.drop_view ? Ids::view_number : -1);
  }
}

// A wrong type and an index past the end of the block are both refused with -1, and each function
// reports them in its own words. An annotation in model space is no error: the call returns 0 and
// changes nothing.
TEST_F(DrawingSpaceTest, WrongTypesAndModelSpaceAnnotations) {
  Test_block block;
  add_drawing_fixture(block);
  open_progress();
  EXPECT_EQ(move_text_to_drawing(block.slots(), block.count(), Ids::dimension2), -1);
  EXPECT_EQ(move_dim2_to_drawing(block.slots(), block.count(), Ids::text), -1);
  EXPECT_EQ(move_xhatch_to_drawing(block.slots(), block.count(), Ids::text), -1);
  EXPECT_EQ(move_text_to_drawing(block.slots(), block.count(), 99), -1);
  EXPECT_EQ(progress_text(),
            "Error GCO object is not a text \n"
            "Error in finding drawing for dimension\n"
            "Error GCO object is not a cross hatch \n"
            "Error GCO object is not a text \n");
  // Only the realm is altered, so the following call gets past the type check and stops at the
  // question of the space.
  block[Ids::text].header->realm = 'm';
  const double x = text_of(block)->origin.x;
  EXPECT_EQ(move_text_to_drawing(block.slots(), block.count(), Ids::text), 0);
  EXPECT_EQ(text_of(block)->origin.x, x);
  EXPECT_EQ(block[Ids::text].header->realm, 'm');
}

// The dimension function also accepts the older GCO_DIMENSION record, so both kinds of dimension
// go through the same call.
TEST_F(DrawingSpaceTest, HatchAndOldDimensionGoToTheSheet) {
  Test_block block;
  add_drawing_fixture(block);
  const int hatch = block.add(GCO_X_HATCH, build_xhatch(), {.realm = 'v'});
  block[hatch].header->realm_id = Ids::view_number;
  const int dim = block.add(GCO_DIMENSION, build_dimension(), {.realm = 'v'});
  block[dim].header->realm_id = Ids::view_number;
  // Separate builds serve as the reference, since the moves change the entities of the block in
  // place. Both are freed at the end of the test.
  X_HATCH* before_hatch = build_xhatch();
  DIMENSION* before_dim = build_dimension();
  open_progress();
  ASSERT_EQ(move_xhatch_to_drawing(block.slots(), block.count(), hatch), 0);
  ASSERT_EQ(move_dim2_to_drawing(block.slots(), block.count(), dim), 0);
  EXPECT_EQ(progress_text(), "Warning cross hatch conic not moved to drawing\n");
  const View_map map;
  double x, y;
  const X_HATCH* h = static_cast<X_HATCH*>(block[hatch].entity);
  for (int i = 0; i < h->nlines; ++i) {
    map.back(h->lines[i]->start.x, h->lines[i]->start.y, x, y);
    EXPECT_NEAR(x, before_hatch->lines[i]->start.x, 1e-9);
    EXPECT_NEAR(y, before_hatch->lines[i]->start.y, 1e-9);
  }
  EXPECT_NEAR(h->graphics[1]->dim_graphics.dim_arc.radius,
              0.5 * before_hatch->graphics[1]->dim_graphics.dim_arc.radius, 1e-12);
  // The hatch's own angle does not turn with the view, unlike the angles of texts, arcs and
  // dimensions, and its list of entities is kept.
  EXPECT_EQ(h->angle, before_hatch->angle);
  EXPECT_EQ(h->ent_list[0], before_hatch->ent_list[0]);
  const DIMENSION* d = static_cast<DIMENSION*>(block[dim].entity);
  EXPECT_EQ(d->picture_number, Ids::drawing_number);
  // Each list has eight places, and empty ones are null and skipped. All texts found are compared
  // with value_text[0], which relies on the builder giving them the same x and the same angle.
  for (Gco_char_block* const* list : {d->value_text, d->upper_tol_text, d->prefix}) {
    for (int k = 0; k < 8; ++k) {
      if (!list[k]) continue;
      map.back(list[k]->origin.x, list[k]->origin.y, x, y);
      EXPECT_NEAR(x, before_dim->value_text[0]->origin.x, 1e-9);
      EXPECT_NEAR(list[k]->params.base_angle, before_dim->value_text[0]->params.base_angle + 0.5,
                  1e-12);
    }
  }
  map.back(d->text[9]->origin.x, d->text[9]->origin.y, x, y);
  EXPECT_NEAR(y, before_dim->text[9]->origin.y, 1e-9);
  map.back(d->dimline[1]->end.x, d->dimline[1]->end.y, x, y);
  // The constants from here on are the builder's values in view space, or results derived from
  // them: a radius of 9 halves to 4.5, and a start angle of 0.1 turns to 0.6.
  EXPECT_NEAR(x, 7.0, 1e-9);
  EXPECT_NEAR(y, 8.0, 1e-9);
  map.back(d->extline[0]->start.x, d->extline[0]->start.y, x, y);
  EXPECT_NEAR(x, -1.0, 1e-9);
  EXPECT_NEAR(d->dimarc[0]->radius, 4.5, 1e-12);
  EXPECT_NEAR(d->dimarc[0]->start_angle, 0.6, 1e-12);
  // In degrees: 90 plus about 28.65.
  EXPECT_NEAR(d->proj_angle, 90.0 + 0.5 * 180.0 / kPi, 1e-9);
  free_xhatch(&before_hatch);
  free_dimension(&before_dim);
}

// A member marked 't' gets its 'g' back, while one marked 'n' is left alone. The walk descends
// into nested groups and has to cope with a group that is reached again through its own member.
TEST_F(DrawingSpaceTest, GroupMarksAreRestoredThroughNestedGroups) {
  Test_block block;
  const int a = block.add(GCO_POINT, nullptr, {.usage = 't'});
  const int b = block.add(GCO_POINT, nullptr, {.usage = 'n'});
  const int inner = block.add(GCO_GROUP, nullptr, {.usage = 't'});
  const int outer = block.add(GCO_GROUP, nullptr, {.usage = 'g'});
  const int c = block.add(GCO_POINT, nullptr, {.usage = 't'});
  // The slots are filled with null entities first, because each group needs the slot number of the
  // other before its member list can be written.
  const int members_inner[] = {c, outer};  // the groups hold each other
  // The -1 is an entry without an entity. It counts towards the length of 4 and must be skipped,
  // not used as an index.
  const int members_outer[] = {a, b, inner, -1};
  block[inner].entity = create_detail(2701, 2, members_inner);
  block[outer].entity = create_detail(2701, 4, members_outer);
  // Changed from the 'g' it was added with, so that the last check on this group shows a real
  // restoring.
  block[outer].header->usage = 't';
  EXPECT_EQ(restore_group_member_marks(block.slots(), outer), 0);
  EXPECT_EQ(block[a].header->usage, 'g');
  EXPECT_EQ(block[b].header->usage, 'n');
  EXPECT_EQ(block[inner].header->usage, 'g');
  // Belongs only to the inner group, so its mark proves that the walk went down a level.
  EXPECT_EQ(block[c].header->usage, 'g');
  EXPECT_EQ(block[outer].header->usage, 'g');
  // A start that is not a group and an index below zero are both refused with -1.
  EXPECT_EQ(restore_group_member_marks(block.slots(), a), -1);
  EXPECT_EQ(restore_group_member_marks(block.slots(), -1), -1);
}
