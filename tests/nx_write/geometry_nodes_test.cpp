// Geometry at leaf nodes only: child dittos of a detail with geometry move
// up one level with the placing transform composed into theirs, and the
// detail's other users get transformed copies.

#include <gtest/gtest.h>

#include <vector>

#include "gco/records/structure.h"
#include "nx/writer/structure/geometry_nodes.h"
#include "tests/nx_write/nx_write_fixture.h"

namespace {

// The counter is a global that process_geometry_nodes raises, so it is zeroed on both sides of a
// test; otherwise the expected counts of 1 and 0 would depend on what ran before.
class Nx_leaf_geom_test : public Nx_write_test {
 protected:
  void SetUp() override {
    Nx_write_test::SetUp();
    nx_modified_geom_nodes = 0;
  }
  void TearDown() override {
    nx_modified_geom_nodes = 0;
    Nx_write_test::TearDown();
  }
};

int add_detail(Test_block& b, const std::vector<int>& members) {
  return b.add(GCO_DETAIL, create_detail(2700, static_cast<int>(members.size()), members.data()),
               Slot_spec{0, 'm', 'g'});
}

// The cast is unchecked: id must be the slot of a ditto.
const DITTO& ditto(Test_block& b, int id) { return *static_cast<const DITTO*>(b[id].entity); }
std::vector<int> members(Test_block& b, int id) {
  const DETAIL* d = static_cast<const DETAIL*>(b[id].entity);
  return std::vector<int>(d->member_ids, d->member_ids + d->num_ents);
}

// Where a ditto places a detail point.
std::vector<double> placed(const DITTO& d, std::vector<double> p) {
  // Elements 0-2, 3-5 and 6-8 of the transform are the images of the x, y and z axes, 9-11 the
  // shift. The scale acts on the turned point, not on the shift: with scale 2, no turn and shift
  // (0, 0, 7), point (1, 0, 0) lands at (2, 0, 7).
  std::vector<double> out(3);
  for (int j = 0; j < 3; ++j)
    out[static_cast<std::size_t>(j)] = d.transform[9 + j] + d.scale * (p[0] * d.transform[j] + p[1] * d.transform[3 + j] +
                                                                       p[2] * d.transform[6 + j]);
  return out;
}

TEST_F(Nx_leaf_geom_test, ChildDittosMoveUpAndOtherUsersGetCopies) {
  Test_block b;
  nxw::add_design(b);
  const int leaf_point = nxw::add_point(b, {0, 0, 0}, Slot_spec{0, 'm', 'g'});
  const int leaf = add_detail(b, {leaf_point});
  const double t1[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
  const double t2[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0};
  const int c1 = b.add(GCO_DITTO, create_ditto(2710, leaf, 1.0, t1), Slot_spec{0, 'm', 'g'});
  const int c2 = b.add(GCO_DITTO, create_ditto(2710, leaf, 1.0, t2), Slot_spec{0, 'm', 'g'});
  const int own_point = nxw::add_point(b, {5, 5, 5}, Slot_spec{0, 'm', 'g'});
  // d mixes a point of its own with two child dittos, the case in which the children have to leave
  // it.
  const int d = add_detail(b, {own_point, c1, c2});
  // Turns x to y and y to -x, then moves 10 along x: the children's origins (1, 0, 0) and (0, 2,
  // 0) land at (10, 1, 0) and (8, 0, 0).
  const double turn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0};
  const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 7};
  const int p = b.add(GCO_DITTO, create_ditto(2710, d, 1.0, turn));
  const int q = b.add(GCO_DITTO, create_ditto(2710, d, 2.0, shift));
  // Ids start at 0, so this count is also the id of the first slot that the call adds.
  const int before = b.count();
  // Where the children's origins land through each top ditto, before.
  const std::vector<double> through_p[2] = {placed(ditto(b, p), {1, 0, 0}), placed(ditto(b, p), {0, 2, 0})};
  const std::vector<double> through_q[2] = {placed(ditto(b, q), {1, 0, 0}), placed(ditto(b, q), {0, 2, 0})};
  // The call is given p alone and has to find q as the other user of d. c1 and c2 themselves are
  // changed to serve p, while q gets two new dittos.
  ASSERT_EQ(process_geometry_nodes(-1, p, *b.block()), 0);
  EXPECT_EQ(nx_modified_geom_nodes, 1);
  EXPECT_EQ(members(b, d), std::vector<int>{own_point});
  ASSERT_EQ(b.count(), before + 2);
  const int moved[2] = {c1, c2};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(b[moved[k]].header->usage, 'n');
    const std::vector<double> origin = placed(ditto(b, moved[k]), {0, 0, 0});
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(origin[static_cast<std::size_t>(j)], through_p[k][static_cast<std::size_t>(j)], 1e-12);
    const int extra = before + k;
    EXPECT_EQ(b[extra].header->usage, 'n');
    EXPECT_EQ(ditto(b, extra).detail_id, leaf);
    const std::vector<double> extra_origin = placed(ditto(b, extra), {0, 0, 0});
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(extra_origin[static_cast<std::size_t>(j)], through_q[k][static_cast<std::size_t>(j)], 1e-12);
    // The child's scale 1 times q's scale 2.
    EXPECT_DOUBLE_EQ(ditto(b, extra).scale, 2.0);
  }
  // A second pass over the same dittos changes nothing more.
  nx_modified_geom_nodes = 0;
  // d holds just its point by now, so coming in through q finds no child left to move.
  ASSERT_EQ(process_geometry_nodes(-1, q, *b.block()), 0);
  EXPECT_EQ(nx_modified_geom_nodes, 0);
  EXPECT_EQ(b.count(), before + 2);
}

TEST_F(Nx_leaf_geom_test, DittosOfANestedDetailJoinTheDetailAbove) {
  Test_block b;
  nxw::add_design(b);
  const int leaf_point = nxw::add_point(b, {0, 0, 0}, Slot_spec{0, 'm', 'g'});
  const int leaf = add_detail(b, {leaf_point});
  const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
  const int child = b.add(GCO_DITTO, create_ditto(2710, leaf, 1.0, t), Slot_spec{0, 'm', 'g'});
  const int text_only = b.add(GCO_TEXT, nullptr, Slot_spec{0, 'm', 'g'});
  const int own_point = nxw::add_point(b, {5, 5, 5}, Slot_spec{0, 'm', 'g'});
  const int middle = add_detail(b, {own_point, child});
  const int middle_ditto = b.add(GCO_DITTO, create_ditto(2710, middle, 1.0, t), Slot_spec{0, 'm', 'g'});
  // The top detail holds only a text: no geometry, so nothing moves there.
  const int top = add_detail(b, {text_only, middle_ditto});
  const int top_ditto = b.add(GCO_DITTO, create_ditto(2710, top, 1.0, t));
  EXPECT_EQ(detail_has_geometry(b.slots(), top), 0);
  EXPECT_EQ(find_detail_of_ditto(b.slots(), b.count(), middle_ditto), top);
  EXPECT_EQ(find_ditto_of_detail(b.slots(), b.count(), top), top_ditto);
  // Starting from the top ditto, the call has to go down through middle_ditto to reach the detail
  // that mixes geometry and a ditto.
  ASSERT_EQ(process_geometry_nodes(-1, top_ditto, *b.block()), 0);
  EXPECT_EQ(members(b, middle), std::vector<int>{own_point});
  EXPECT_EQ(members(b, top), (std::vector<int>{text_only, middle_ditto, child}));
  // The child still belongs to a detail, so it keeps 'g'; a child moved out to the top level gets
  // 'n'.
  EXPECT_EQ(b[child].header->usage, 'g');
  // The child's shift of 1 plus middle_ditto's 1. The shift of top_ditto is not added, because the
  // child still sits below it.
  EXPECT_DOUBLE_EQ(ditto(b, child).transform[9], 2.0);
}

TEST_F(Nx_leaf_geom_test, ADetailThatHoldsItselfFailsOnce) {
  Test_block b;
  nxw::add_design(b);
  const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Detail 1 holds ditto 2, which places detail 1.
  const int d = b.add(GCO_DETAIL, create_detail(2700, 1, std::vector<int>{2}.data()), Slot_spec{0, 'm', 'g'});
  const int inner = b.add(GCO_DITTO, create_ditto(2710, d, 1.0, t), Slot_spec{0, 'm', 'g'});
  const int top = b.add(GCO_DITTO, create_ditto(2710, d, 1.0, t));
  // The member list of d named slot 2 before that slot existed; any other id here would leave the
  // detail without its loop.
  ASSERT_EQ(inner, 2);
  // The loop must end in an error instead of endless descent, and the repeated call must fail
  // alike, so the first failure may leave nothing behind that changes the answer.
  EXPECT_EQ(process_geometry_nodes(-1, top, *b.block()), -1);
  EXPECT_EQ(process_geometry_nodes(-1, top, *b.block()), -1);
}

TEST_F(Nx_leaf_geom_test, ScaledTransforms) {
  const double t[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 4, 5, 6};
  double scaled[12], rotation[12], s = 0, det = 0;
  // Scaling multiplies the nine axis elements and leaves the shift alone (4 stays 4). The rotation
  // comes back unscaled and without a shift, and the determinant is that of the scaled axes, 3 * 3
  // * 3 = 27.
  scale_ditto_transform(t, 3.0, scaled, s, rotation, det);
  EXPECT_DOUBLE_EQ(scaled[1], 3.0);
  EXPECT_DOUBLE_EQ(scaled[9], 4.0);
  EXPECT_DOUBLE_EQ(s, 3.0);
  EXPECT_DOUBLE_EQ(rotation[1], 1.0);
  EXPECT_DOUBLE_EQ(rotation[9], 0.0);
  EXPECT_DOUBLE_EQ(det, 27.0);
}

}  // namespace
