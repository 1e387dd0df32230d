// Cutting an EDGE entity in two at a point.
#include <gtest/gtest.h>

#include <string>

#include "gco/model/block_copy.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/double_edges.h"
#include "geometry/brep/splits/edge_splits.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/record_compare.h"

namespace {

TEST(EdgeEntitySplit, MakesBothPiecesOrLeavesTheBlockAsItWas) {
  // Every allocation of the cut fails in turn: either the new edge and
  // vertex stand whole in their slots, with the old edge's and start
  // vertex's header, and the old edge ends at the new vertex, or nothing of
  // the block changed.
  bool finished = false;
  int cut_runs = 0;
  for (long skip = 0; skip < 1000; ++skip) {
    SCOPED_TRACE("allocation " + std::to_string(skip));
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    const int edge = ids.edges[0];
    const int first = block.count();
    GCO_block_struct before{nullptr, 0, 0, 1};
    ASSERT_GE(copy_gco_block(block.block(), &before), 0);
    ASSERT_TRUE(reserve_new_entity_slots(block.block(), first, 3));
    const double q[3] = {1, 2, 3};
    gco_alloc_fail_after(skip);
    split_edge_entity(block.block(), edge, ids.curves[0], q, first, first + 1);
    const bool met = gco_alloc_fault_pending() == 0;
    gco_alloc_faults_off();
    const auto* e = static_cast<EDGE*>(block[edge].entity);
    if (block[first].entity) {
      ++cut_runs;
      ASSERT_NE(block[first].header, nullptr);
      ASSERT_NE(block[first + 1].header, nullptr);
      ASSERT_NE(block[first + 1].entity, nullptr);
      EXPECT_EQ(block[first].header->entity_type, GCO_EDGE);
      EXPECT_EQ(block[first + 1].header->entity_type, GCO_VERTEX);
      EXPECT_EQ(e->vertid[1], first + 1);
    } else {
      EXPECT_EQ(block[first].header, nullptr);
      EXPECT_EQ(block[first + 1].header, nullptr);
      EXPECT_EQ(block[first + 1].entity, nullptr);
      GCO_block_struct old_slots = *block.block();
      old_slots.num_ents = first;
      Differences d;
      compare_blocks(before, old_slots, d);
      EXPECT_TRUE(d.empty()) << d.joined();
    }
    free_gco_block(&before);
    if (!met) {
      finished = true;
      break;
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_EQ(cut_runs, 1);
}

}  // namespace
