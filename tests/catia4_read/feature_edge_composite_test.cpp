// Composite curves as the edges of a fillet: each member becomes a curve, a
// VERTEX pair and an EDGE of the feature, members already held by the
// feature are dropped one by one, and a composite with a member that cannot
// be read as a curve leaves nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/decode/solids/feature_edges.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/progress.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"

namespace {

using c4test::Form;
using c4test::Model_builder;

class Feature_edge_composite_test : public Catia4_model_read_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Catia4_model_read_test::SetUp();
    open_progress();
  }
  void TearDown() override {
    free_gco_block(&block_);
    Catia4_model_read_test::TearDown();
  }
  // Opens the model and starts the block.
  void open(const Model_builder& m) {
    ASSERT_TRUE(c4test::open_model_file(m, temp_path("ccv_edges.model"), GetParam() == Form::mvs));
    fresh_block();
  }
  // A block of a fillet PRIMSOL without edges in slot 1.
  void fresh_block() {
    free_gco_block(&block_);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
    grow_gco_block(&block_, 2, 0, nullptr);
    FEATURE_INFO* info = create_feature_info(0);
    block_.gco_data[1].header = create_entity_header(600, GCO_PRIMSOL, 1, 'm', 'y', 'y', 'n');
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, PSOL_FILLET);
    p->primitive = create_pfill(GCO_PSOL_MODE, info, 5.0, "5");
    free_feature_info(&info);
    block_.gco_data[1].entity = p;
    block_.num_ents = 2;
  }
  std::vector<int> parents() const {
    const PRIMSOL* p = static_cast<const PRIMSOL*>(block_.gco_data[1].entity);
    const FEATURE_INFO* f = static_cast<const PFILL*>(p->primitive)->finfo;
    if (f == nullptr || f->edge_ids == nullptr) return {};
    return std::vector<int>(f->edge_ids, f->edge_ids + f->nedges);
  }
  int type_at(int id) const {
    return block_.gco_data[id].header != nullptr ? block_.gco_data[id].header->entity_type : 0;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

// Three lines end to end: (0,0,0)-(10,0,0), (10,0,0)-(10,10,0),
// (10,10,0)-(0,10,0).
std::vector<int> add_corner_lines(Model_builder& m) {
  return {m.add_line({0, 10, 1, 0, 0, 0, 0, 0}), m.add_line({0, 10, 0, 1, 0, 10, 0, 0}),
          m.add_line({0, 10, -1, 0, 0, 10, 10, 0})};
}

TEST_P(Feature_edge_composite_test, EachMemberBecomesAnEdgeOfTheFeature) {
  Model_builder m(GetParam());
  const std::vector<int> l = add_corner_lines(m);
  const int flat = c4test::add_composite_curve(m, l, "*FLAT");
  // The same three, the last two in a composite of their own.
  const std::vector<int> n = add_corner_lines(m);
  const int inner = c4test::add_composite_curve(m, {n[1], n[2]}, "*IN");
  const int nested = c4test::add_composite_curve(m, {n[0], inner}, "*OUT");
  open(m);
  const double corners[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};

  for (const int composite : {flat, nested}) {
    SCOPED_TRACE(composite == flat ? "flat" : "nested");
    fresh_block();
    const int element = m.data_pointer(composite);
    int error = -5;
    read_feature_edge_curve(1, element, block_, 1, error);
    ASSERT_EQ(error, 0) << progress_text();
    // Curves in 2, 3, 4; then VERTEX, VERTEX, EDGE for each.
    ASSERT_EQ(block_.num_ents, 14);
    EXPECT_EQ(parents(), (std::vector<int>{7, 10, 13}));
    for (int k = 0; k < 3; ++k) {
      const int c = 2 + k, v = 5 + 3 * k, e = v + 2;
      EXPECT_EQ(type_at(c), GCO_STRING) << k;
      EXPECT_EQ(block_.gco_data[c].header->usage, 'g');
      EXPECT_EQ(block_.gco_data[c].header->layer_number, 1);
      EXPECT_EQ(block_.gco_data[c].he_id, element);
      EXPECT_EQ(block_.gco_data[c].tg_id, -1);
      EXPECT_EQ(block_.gco_data[c].attributes, nullptr);
      EXPECT_EQ(type_at(v), GCO_VERTEX);
      EXPECT_EQ(type_at(v + 1), GCO_VERTEX);
      ASSERT_EQ(type_at(e), GCO_EDGE);
      const EDGE* edge = static_cast<const EDGE*>(block_.gco_data[e].entity);
      EXPECT_EQ(edge->curvid, c);
      EXPECT_EQ(edge->vertid[0], v);
      EXPECT_EQ(edge->vertid[1], v + 1);
      for (int i = 0; i < 2; ++i) {
        const VERTEX* vx = static_cast<const VERTEX*>(block_.gco_data[v + i].entity);
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(vx->org[d], corners[k + i][d], 1e-9) << k << " " << i;
        EXPECT_EQ(block_.gco_data[v + i].he_id, element);
      }
      EXPECT_EQ(block_.gco_data[e].he_id, element);
    }
    // Read again: every member is there already.
    read_feature_edge_curve(1, element, block_, 1, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(block_.num_ents, 14);
    EXPECT_EQ(parents(), (std::vector<int>{7, 10, 13}));
  }
}

TEST_P(Feature_edge_composite_test, AMemberAlreadyHeldIsDroppedAndTheOthersCloseUp) {
  Model_builder m(GetParam());
  const std::vector<int> l = add_corner_lines(m);
  const int composite = c4test::add_composite_curve(m, l);
  // The middle line on its own, the other way round.
  const int middle = m.add_line({0, 10, 0, -1, 0, 10, 10, 0});
  open(m);
  int error = -5;
  read_feature_edge_curve(1, m.data_pointer(middle), block_, 1, error);
  ASSERT_EQ(error, 0) << progress_text();
  ASSERT_EQ(parents(), (std::vector<int>{5}));
  read_feature_edge_curve(1, m.data_pointer(composite), block_, 1, error);
  ASSERT_EQ(error, 0) << progress_text();
  // The first and last members in 6 and 7, their vertices and edges after.
  ASSERT_EQ(block_.num_ents, 14);
  EXPECT_EQ(parents(), (std::vector<int>{5, 10, 13}));
  const double starts[2][3] = {{0, 0, 0}, {10, 10, 0}};
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(type_at(6 + k), GCO_STRING);
    const EDGE* edge = static_cast<const EDGE*>(block_.gco_data[10 + 3 * k].entity);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->curvid, 6 + k);
    double ends[6];
    ASSERT_EQ(eval_gco_curve_ends(&block_, edge->curvid, ends), 0);
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(ends[d], starts[k][d], 1e-9) << k;
  }
}

TEST_P(Feature_edge_composite_test, ACompositeWithABadMemberLeavesNothing) {
  Model_builder m(GetParam());
  const std::vector<int> l = add_corner_lines(m);
  // A point among the members, and a line whose data are missing.
  const int point = m.add_point(5, 5, 0);
  const int with_point = c4test::add_composite_curve(m, {l[0], point, l[2]}, "*PT");
  const int broken = m.add_line({0, 10});
  const std::vector<int> k = add_corner_lines(m);
  const int with_broken = c4test::add_composite_curve(m, {k[0], k[1], broken}, "*BAD");
  open(m);
  for (const int composite : {with_point, with_broken}) {
    SCOPED_TRACE(composite == with_point ? "point" : "broken line");
    open_progress();
    int error = 0;
    read_feature_edge_curve(1, m.data_pointer(composite), block_, 1, error);
    EXPECT_NE(error, 0);
    EXPECT_EQ(block_.num_ents, 2);
    EXPECT_TRUE(parents().empty());
    for (int s = 2; s < block_.n_alloc; ++s) EXPECT_EQ(block_.gco_data[s].header, nullptr) << s;
    EXPECT_NE(progress_text().find("ERROR  : in reading composite curve data\n"), std::string::npos)
        << progress_text();
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Feature_edge_composite_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
