// Drafting ditto runs and the rotation angle of a transform.
#include <cmath>
#include <vector>

#include "gco/model/attributes.h"
#include "model_ops/transform.h"
#include "gco/records/curves.h"
#include "gco/records/drawing_records.h"
#include "gco/records/features.h"
#include "gco/records/topology.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/feature_samples.h"
#include "tests/support/test_env.h"
#include "tests/support/topology_records.h"
#include "tests/model_ops/transform_checks.h"

namespace {

constexpr double pi = 3.141592653589793;

class Transform_ditto_test : public Gcv_test {};

TEST_F(Transform_ditto_test, AngleFromCosSinIsMinusTheTurnUpToHalfTurns) {
  // The expected angle is minus the turn, shifted by pi where needed: 30 gives -30 degrees and
  // -150 gives 150, but 120 gives 60, which is -120 plus half a turn.
  const struct {
    double degrees;
    double angle;
  } cases[] = {{30, -pi / 6}, {120, pi / 3}, {-30, pi / 6}, {0, 0}, {-150, 5 * pi / 6}};
  for (const auto& c : cases) {
    // The start value lies outside every expected result, so a call that returns 0 without writing
    // the angle fails even for the zero turn.
    double angle = 99.0;
    EXPECT_EQ(angle_from_cos_sin(turn_about_z(c.degrees).unit_trans, &angle), 0);
    EXPECT_NEAR(angle, c.angle, 1e-12) << c.degrees;
  }
}

// A drafting ditto's text keeps its frame and turns its angle with the
// points: the turn is added, and half a turn taken off above pi.
TEST_F(Transform_ditto_test, DittoTextsTurnWithTheirPoints) {
  // The three cases cover both sides of the limit. 1.0 + 0.524 stays below pi and is kept, 3.0 +
  // 2.094 = 5.094 exceeds pi and becomes 1.953, and 1.0 - 1.571 = -0.571 shows that a negative
  // angle is left as it is.
  const struct {
    double degrees;
    double base_angle;
    double expected;
  } cases[] = {
      {30, 1.0, 1.0 + pi / 6},
      {120, 3.0, 3.0 + 2 * pi / 3 - pi},
      {-90, 1.0, 1.0 - pi / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    Test_block block;
    Gco_char_block* text = build_text("A", "B");
    text->params.base_angle = c.base_angle;
    // Lying on the x axis at distance 2, the origin must land on (2 cos a, 2 sin a) after the
    // turn, while its height of 1 stays exact.
    text->origin = {2.0, 0.0, 1.0};
    // The frame is copied out first because the transform changes the record in place and the test
    // goes on reading it through the same pointer.
    double orient[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) orient[i][j] = text->orient[i][j];
    block.add(GCO_TEXT, text);
    // The run is given as a first slot and an end slot that is not included, so 0 and 1 cover just
    // the text.
    EXPECT_EQ(transform_dditto(block.block(), 0, 1, turn_about_z(c.degrees).transform), 0);
    EXPECT_NEAR(text->params.base_angle, c.expected, 1e-12);
    const double a = c.degrees * pi / 180;
    EXPECT_NEAR(text->origin.x, 2 * std::cos(a), 1e-12);
    EXPECT_NEAR(text->origin.y, 2 * std::sin(a), 1e-12);
    EXPECT_EQ(text->origin.z, 1.0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(text->orient[i][j], orient[i][j]);
  }
}

TEST_F(Transform_ditto_test, RunLeavesWhatADraftingDittoDoesNotPlace) {
  Test_block block;
  const int srev = block.add(GCO_SREVOLUTION, create_srevolution(-1));
  const int cyl = block.add(GCO_CYLINDER, topology_fixtures::sample("cylinder").make());
  const int point = block.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0, 0.0, 0.0));
  const int end = block.count();
  // Both values are read before the run, since the records themselves would show any change made
  // to them.
  const double centre = static_cast<CYLINDER*>(block[cyl].entity)->centre_point[0];
  const double axis_x = static_cast<SREVOLUTION*>(block[srev].entity)->axis->sections[0].points[1].x;
  // The point goes from x = 1 to 2 * 1 + 5 = 7. The cylinder and the surface of revolution are
  // passed over without an error, so the sum is still 0.
  EXPECT_EQ(transform_dditto(block.block(), 0, end, scaled(2.0, 5, 0, 0).transform), 0);
  EXPECT_EQ(static_cast<CYLINDER*>(block[cyl].entity)->centre_point[0], centre);
  EXPECT_EQ(static_cast<SREVOLUTION*>(block[srev].entity)->axis->sections[0].points[1].x, axis_x);
  EXPECT_EQ(static_cast<POINT*>(block[point].entity)->x, 7.0);
  EXPECT_EQ(transform_dditto(block.block(), 1, 1, scaled(2.0).transform), 0);  // an empty run
  // Had the empty run reached the point, its x would have been doubled to 14.
  EXPECT_EQ(static_cast<POINT*>(block[point].entity)->x, 7.0);
}

TEST_F(Transform_ditto_test, MirroredRunSwapsCsgSplitsAndMovesNoPrimitive) {
  Test_block block;
  const int prim = block.add(GCO_PRIMSOL, sample_psol(PSOL_SPHERE));
  const double origin_x = static_cast<PROT*>(static_cast<PRIMSOL*>(block[prim].entity)->primitive)->origin[0];
  // The first column is the operation and the others are its operands. Only the split code 4 has a
  // mirrored counterpart, 5; the code 1 in the second row has to survive the mirror.
  const int oper[2][3] = {{4, 0, prim}, {1, prim, 0}};
  const int status[2] = {0, 0};
  CSGSOL* csol = create_csol(CREATE_CSOL_FULL, 2, oper, status, 0, nullptr);
  const int id = block.add(GCO_CSGSOL, csol);
  // The run holds just the CSG solid, so its primitive lies outside it although the operation rows
  // name it. The origin check below shows that the tree is not followed to its primitives.
  EXPECT_EQ(transform_dditto(block.block(), id, id + 1, mirror_x().transform), 0);
  EXPECT_EQ(csol->oper[0][0], 5);
  EXPECT_EQ(csol->oper[1][0], 1);
  EXPECT_EQ(static_cast<PROT*>(static_cast<PRIMSOL*>(block[prim].entity)->primitive)->origin[0], origin_x);
}

TEST_F(Transform_ditto_test, RunDoesNotCarryAttributesOrMembersAlong) {
  run_settings.surf_check = 1;
  Test_block block;
  // The chain's member lies before the run: only what the run holds moves.
  const double line[6] = {0, 0, 0, 1, 0, 0};
  Slot_spec sub;
  sub.usage = 'g';
  const int member = block.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END), sub);
  // Four poles of x, y, z and weight form a unit square. The second pole of the first row starts
  // at x = 1, so scale 2 and shift 1 must take it to 3.
  const double poles[2 * 2 * 4] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
  const int surface = block.add(GCO_PSURFACE, create_psurface(PSURFACE_MODE_BEZIER, 1, 1, 2, 2, poles, 0.0));
  // The attribute sits on a surface that does move, which lets the test tell the surface's own
  // data from what is attached to it.
  block.add_reals(surface, 241103, "FACET_POINT", {1, 2, 3});
  FCETSOL* fsol = topology_fixtures::sample_fsol();
  const int solid = block.add(GCO_FCETSOL, fsol);
  block.add_reals(solid, 80001, "MPROPS", {10, 6, 1, 0, 0});
  const int ids[1] = {member}, dirs[1] = {1}, cont[1] = {0};
  const int chain = block.add(GCO_COMP_CRV, create_comp_crv(COMP_CRV_MODE_VALUES, 1, ids, dirs, cont, 0, 0.5));
  const double x = fsol->points[1][0];
  const Test_transform t = scaled(2.0, 1, 0, 0);
  // Starting at the surface leaves out the string, which was added before it, while the chain that
  // refers to the string is inside the run.
  EXPECT_EQ(transform_dditto(block.block(), surface, block.count(), t.transform), 0);
  EXPECT_EQ(static_cast<PSURFACE*>(block[surface].entity)->rows[0][1][0], 3.0);
  EXPECT_EQ(block[surface].attributes->items[0].values[0].d, 1.0);
  EXPECT_DOUBLE_EQ(fsol->points[1][0], 2 * x + 1);
  double mprops[5];
  ASSERT_EQ(get_solid_mprops(block.slots(), solid, mprops), 0);
  EXPECT_EQ(mprops[0], 10.0);
  // The chain's own tolerance takes the scale, 0.5 * 2 = 1, but the end point of its member keeps
  // x = 1 instead of becoming 3.
  EXPECT_EQ(static_cast<COMP_CRV*>(block[chain].entity)->tolerance, 1.0);
  EXPECT_EQ(static_cast<STRING*>(block[member].entity)->sections[0].points[1].x, 1.0);
}

TEST_F(Transform_ditto_test, RunSumsTheResultsOfItsSlots) {
  Test_block block;
  CONIC* wrong = create_conic(-1);
  ASSERT_NE(wrong, nullptr);
  // The slot is still added as a CONIC, so the type in the slot and the type in the record
  // disagree during the run.
  wrong->record_type = GCO_POINT;  // a CONIC of the wrong kind
  block.add(GCO_CONIC, wrong);
  block.add_empty();
  block.add(GCO_PRIMSOL, sample_psol(PSOL_PLANE));
  block.add(GCO_POINT, create_point(-1));
  open_progress();
  // A failing slot does not end the run: the message of the primitive, which comes after the conic
  // and the empty slot, is still printed, and the total is lower than the -1 that such a primitive
  // gives alone.
  EXPECT_EQ(transform_dditto(block.block(), 0, block.count(), scaled(2.0).transform), -3);
  EXPECT_EQ(progress_text(), "Unsupported primitive type for transformation\n type 10\n");
  // The record agrees with its slot again before the block goes out of scope.
  wrong->record_type = GCO_CONIC;
}

}  // namespace
