// The small-feature repair of every solid of a block: each B-rep solid
// with a source id is measured and repaired, one without is left alone,
// and a solid whose measurement fails makes the answer -1 without holding
// up the others.
#include "psbody/repairs/solid_small_features.h"

#include <set>

#include "gco/records/brep_topology.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/small_feature_fixtures.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class SolidSmallFeaturesTest : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
};

constexpr double tol = 0.001;

// The edges the solid's faces use.
int solid_edges(Test_block& b, int solid) {
  std::set<int> edges;
  const auto* s = static_cast<const BREPSOL*>(b[solid].entity);
  for (int i = 0; i < sum_counts(s->nfaces, s->nshells); ++i) {
    const auto* f = static_cast<const FACE*>(b[s->faceid[i]].entity);
    for (int k = 0; k < sum_counts(f->nedges, f->ndom); ++k)
      if (f->edgeptr[k] > 0) edges.insert(f->edgeptr[k]);
  }
  return static_cast<int>(edges.size());
}

TEST_F(SolidSmallFeaturesTest, EverySolidWithASourceIdIsRepaired) {
  Test_block b(64);
  const Brep_fixture_ids short_edge = add_shared_short_edge_sheet(b);
  const Brep_fixture_ids sliver = add_sliver_sheet(b);
  const Brep_fixture_ids skipped = add_shared_short_edge_sheet(b);
  b[skipped.solid].he_id = -1;
  EXPECT_EQ(solid_edges(b, short_edge.solid), 9);
  EXPECT_EQ(solid_edges(b, sliver.solid), 10);
  EXPECT_EQ(fix_small_features_of_solids(b.block(), tol), 0);
  EXPECT_EQ(solid_edges(b, short_edge.solid), 8) << "the short edge went";
  EXPECT_EQ(solid_edges(b, sliver.solid), 7) << "the sliver's ends went and its sides became one";
  EXPECT_EQ(solid_edges(b, skipped.solid), 9) << "no source id: not touched";
}

TEST_F(SolidSmallFeaturesTest, AFailedMeasurementDoesNotStopTheOthers) {
  Test_block b(64);
  const Brep_fixture_ids broken = add_square_sheet(b);
  const Brep_fixture_ids short_edge = add_shared_short_edge_sheet(b);
  // An edge whose curve is no curve cannot be measured.
  static_cast<EDGE*>(b[broken.edges[0]].entity)->curvid = broken.surfaces[0];
  EXPECT_EQ(fix_small_features_of_solids(b.block(), tol), -1);
  EXPECT_EQ(solid_edges(b, short_edge.solid), 8);
}

}  // namespace
