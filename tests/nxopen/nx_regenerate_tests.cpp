// Expression edits take effect at the update: the features using the
// expression are made again with the new value, the later features on
// their body after them, and an associative link of the body follows; an
// edit a feature cannot take is refused at the update with its expression
// and every body as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

using namespace nx_feature_support;

const double pi = M_PI;

// A 10 x 20 x 30 block of length "len", a through hole of diameter "hd"
// along z at (5, 14), and a pocket 4 x 4, 2 deep, of corner radius "pr"
// in its top at (5, 5).
struct Plate {
  tag_t block = NULL_TAG, hole = NULL_TAG, pocket = NULL_TAG;
};
Plate make_plate() {
  Plate p;
  char a[] = "len=10", b[] = "20", c[] = "30";
  char* lengths[3] = {a, b, c};
  const double corner[3] = {0, 0, 0};
  EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &p.block), 0);
  const double origin[3] = {5, 14, -1}, axis[3] = {0, 0, 1};
  EXPECT_EQ(UF_MODL_create_cyl1(UF_NEGATIVE, origin, "32", "hd=2", axis, &p.hole), 0);
  tag_t top = NULL_TAG;
  const double at[3] = {0, 0, 30}, up[3] = {0, 0, 1};
  EXPECT_EQ(UF_MODL_create_fixed_dplane(at, up, &top), 0);
  const double place[3] = {5, 5, 30}, down[3] = {0, 0, -1}, along[3] = {1, 0, 0};
  char x[] = "4", y[] = "4", z[] = "2";
  char* sides[3] = {x, y, z};
  EXPECT_EQ(UF_MODL_create_rect_pocket(place, down, along, sides, "pr=1", "0", "0", top, &p.pocket), 0);
  return p;
}
// Its volume: the block less the hole through its 30 and the pocket.
double plate_volume(double len, double hd, double pr) {
  return len * 600 - pi * hd * hd / 4 * 30 - 2 * (16 - (4 - pi) * pr * pr);
}

struct Edit_case {
  const char* name;
  const char* edit;
  double len, hd, pr;  // the values after the update
};

TEST_F(Nx_test, AnEditedExpressionRemakesItsFeaturesAndTheLaterOnesAtTheUpdate) {
  const Edit_case cases[] = {
      {"the block's length (the body made anew)", "len=40", 40, 2, 1},
      {"the hole's diameter (the body before it)", "hd=4", 10, 4, 1},
      {"the pocket's corner radius (the latest feature)", "pr=1.5", 10, 2, 1.5},
  };
  for (const Edit_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_new(file(c.name).c_str(), UF_PART_METRIC, &part), 0);
    const Plate p = make_plate();
    const tag_t body = body_of(p.block);
    EXPECT_NEAR(volume(body), plate_volume(10, 2, 1), 1e-9 * 6000);
    ASSERT_EQ(UF_MODL_edit_exp(c.edit), 0);
    EXPECT_NEAR(volume(body), plate_volume(10, 2, 1), 1e-9 * 6000) << "not before the update";
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_EQ(body_of(p.block), body) << "the body keeps its tag";
    EXPECT_EQ(body_of(p.pocket), body);
    EXPECT_NEAR(volume(body), plate_volume(c.len, c.hd, c.pr), 1e-9 * 6000);
    EXPECT_EQ(faults(body), 0);
    // Made again once: a second update changes nothing.
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_NEAR(volume(body), plate_volume(c.len, c.hd, c.pr), 1e-9 * 6000);
    // Deleting the latest feature still gives the body back without it.
    ASSERT_EQ(UF_OBJ_delete_object(p.pocket), 0);
    EXPECT_NEAR(volume(body), plate_volume(c.len, c.hd, 0) + 32, 1e-9 * 6000);
  }
}

TEST_F(Nx_test, AnEditAFeatureCannotTakeIsRefusedAtTheUpdate) {
  struct Refused {
    const char* name;
    const char* edit;
    const char* expression;
    const char* before;
  };
  // A corner radius above half the pocket's side; a hole wider than the
  // block, which it would cut in two.
  const Refused cases[] = {
      {"a corner radius the pocket cannot take", "pr=3", "pr", "1"},
      {"a hole that cuts the block in two", "hd=12", "hd", "2"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(UF_PART_new(file(c.name).c_str(), UF_PART_METRIC, &part), 0);
    const Plate p = make_plate();
    const tag_t body = body_of(p.block);
    ASSERT_EQ(UF_MODL_edit_exp(c.edit), 0);
    EXPECT_NE(UF_MODL_update(), 0);
    EXPECT_EQ(right_side(part, c.expression), c.before) << "the edit put back";
    EXPECT_NEAR(volume(body), plate_volume(10, 2, 1), 1e-9 * 6000);
    EXPECT_EQ(faults(body), 0);
    // A later edit it can take goes through.
    ASSERT_EQ(UF_MODL_edit_exp("len=12"), 0);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_NEAR(volume(body), plate_volume(12, 2, 1), 1e-9 * 6000);
  }
}

// The part file keeps what the update needs: opened again, an edit of the
// hole's diameter remakes the hole and the pocket after it.
TEST_F(Nx_test, AnEditRemakesTheFeaturesOfAPartOpenedAgain) {
  make_plate();
  ASSERT_EQ(reopen_part(file("part"), &part), 0);
  const tag_t block = last_feature(part, "BLOCK");
  ASSERT_NE(block, NULL_TAG);
  const tag_t body = body_of(block);
  EXPECT_NEAR(volume(body), plate_volume(10, 2, 1), 1e-9 * 6000);
  ASSERT_EQ(UF_MODL_edit_exp("hd=3"), 0);
  ASSERT_EQ(UF_MODL_update(), 0);
  EXPECT_NEAR(volume(body), plate_volume(10, 3, 1), 1e-9 * 6000);
  EXPECT_EQ(faults(body), 0);
}

// A link of the body in an assembly follows an edit of its length once
// the source part is updated and then the link's part.
TEST_F(Nx_test, AnAssociativeLinkFollowsAnExpressionEditOfItsSource) {
  const std::string child_name = file("child");
  tag_t child = NULL_TAG;
  ASSERT_EQ(UF_PART_new(child_name.c_str(), UF_PART_METRIC, &child), 0);
  const Plate p = make_plate();
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_set_display_part(part), 0);
  const double origin[3] = {100, 0, 0}, axes[6] = {0, 1, 0, -1, 0, 0};
  tag_t instance = NULL_TAG, xform = NULL_TAG, linked = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_ASSEM_add_part_to_assembly(part, child_name.c_str(), "", "C1", origin, axes, -1, &instance, &status), 0);
  UF_PART_free_load_status(&status);
  const tag_t occurrence = UF_ASSEM_ask_part_occ_of_inst(UF_ASSEM_ask_root_part_occ(part), instance);
  ASSERT_EQ(UF_SO_create_xform_assy_ctxt(NULL_TAG, occurrence, NULL_TAG, &xform), 0);
  ASSERT_EQ(UF_WAVE_create_linked_body(body_of(p.block), xform, part, true, &linked), 0);
  const tag_t link_body = body_of(linked);
  EXPECT_NEAR(volume(link_body), plate_volume(10, 2, 1), 1e-9 * 6000);
  ASSERT_EQ(UF_PART_set_display_part(child), 0);
  ASSERT_EQ(UF_MODL_edit_exp("len=25"), 0);
  ASSERT_EQ(UF_MODL_update(), 0);
  EXPECT_NEAR(volume(body_of(p.block)), plate_volume(25, 2, 1), 1e-9 * 15000);
  ASSERT_EQ(UF_PART_set_display_part(part), 0);
  EXPECT_NEAR(volume(link_body), plate_volume(10, 2, 1), 1e-9 * 6000) << "not before the link's update";
  ASSERT_EQ(UF_MODL_update(), 0);
  EXPECT_EQ(body_of(linked), link_body);
  EXPECT_NEAR(volume(link_body), plate_volume(25, 2, 1), 1e-9 * 15000);
  EXPECT_EQ(faults(link_body), 0);
}

}  // namespace
