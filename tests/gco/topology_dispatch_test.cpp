// The topology, solid and sketch records through the slot operations of
// the block: copy by type, free by type and the dump of a facetted solid
// slot.
#include <string>

#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"
#include "gco/records/topology.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"
#include "tests/support/topology_records.h"

namespace {
// Runs sample records through the slot-level copy, free and print calls, then checks the slots and
// the captured progress text. The copy and free tests walk the same sample list with new blocks
// for each record, so one type cannot disturb the next. Where text is checked, open_progress comes
// before the calls under test, because progress_text is compared as a whole.
class TopologyDispatchTest : public Gcv_test {};

}  // namespace

// B-rep solids are carried with their topology by the block copy, never by
// the slot copy; every other record here copies through its own copy.
TEST_F(TopologyDispatchTest, SlotsCopyByTypeExceptBrepSolids) {
  open_progress();
  std::string expected_errors;
  for (const topology_fixtures::Sample& s : topology_fixtures::samples()) {
    SCOPED_TRACE(s.name);
    Test_block src, dst;
    const int id = src.add(s.type, s.make());
    const int to = dst.add_empty();
    // Decides which branch is expected. A refused copy returns -1 and logs one line, yet the
    // target header still gets the type, so the header checks apply to both branches.
    const bool copied = s.type != GCO_BREPSOL;
    EXPECT_EQ(copy_gco_data_entity(src.slots(), id, dst.slots(), to), copied ? 0 : -1);
    ASSERT_NE(dst[to].header, nullptr);
    EXPECT_EQ(dst[to].header->entity_type, s.type);
    if (copied) {
      ASSERT_NE(dst[to].entity, nullptr);
      EXPECT_NE(dst[to].entity, src[id].entity);
      // Across types only the leading int is compared, so a sample type added to the list has to
      // begin with an int.
      EXPECT_EQ(*static_cast<int*>(dst[to].entity), *static_cast<int*>(src[id].entity));
      if (s.type == GCO_CSGSOL) {
        const CSGSOL* from = static_cast<const CSGSOL*>(src[id].entity);
        const CSGSOL* copy = static_cast<const CSGSOL*>(dst[to].entity);
        ASSERT_EQ(copy->noper, from->noper);
        ASSERT_NE(copy->oper, nullptr);
        // A different table address shows that the rows were copied, not shared. The ASSERT on
        // noper keeps the row loop within the copy.
        EXPECT_NE(copy->oper, from->oper);
        for (int i = 0; i < from->noper; ++i)
          for (int k = 0; k < 3; ++k) EXPECT_EQ(copy->oper[i][k], from->oper[i][k]);
        EXPECT_EQ(copy->nbreps, from->nbreps);
      }
    } else {
      EXPECT_EQ(dst[to].entity, nullptr);
      expected_errors += "Error in copy gco_data entity - unsupported type " +
                         std::to_string(s.type) + "\n";
    }
  }
  EXPECT_EQ(progress_text(), expected_errors);
}

TEST_F(TopologyDispatchTest, FreeEntityDataReleasesEveryRecord) {
  for (const topology_fixtures::Sample& s : topology_fixtures::samples()) {
    SCOPED_TRACE(s.name);
    Test_block block;
    const int id = block.add(s.type, s.make());
    free_entity_data(block.slots(), id);
    EXPECT_EQ(block[id].entity, nullptr);  // and nothing leaks
  }
  Test_block block;
  // The record of the closed solid sample is stored under GCO_OPENSOL, so the free has to find its
  // way from that slot type.
  const int open = block.add(GCO_OPENSOL, topology_fixtures::sample("brep").make());
  free_entity_data(block.slots(), open);
  EXPECT_EQ(block[open].entity, nullptr);
}

TEST_F(TopologyDispatchTest, FacettedSolidDumpTellsTheCgrForm) {
  open_progress();
  Test_block block;
  const int plain = block.add(GCO_FCETSOL, create_fsol(CREATE_FSOL_FULL, 2, 1));
  const int cgr = block.add(GCO_FCETSOL, create_fsol(0));
  // The text hangs on the slot, not in the record, which is why print_fsol takes the slot. With it
  // the dump ends in type 1, without it in type 0.
  block.add_text(cgr, 46238, "CGR_FLAG", "CGR");
  print_fsol(&block[plain]);
  print_fsol(&block[cgr]);
  EXPECT_EQ(progress_text(),
            "----------- GCO FSOL OBJECT STRUCTURE -----------\n"
            "<int>   fsol->npts   = 2\n"
            "<int>   fsol->nfac   = 1\n"
            "<int>   fsol->points = Allocated\n"
            "<int>   fsol->facets = Allocated\n"
            "\n"
            "         fsol type 0\n"
            "\n"
            "-------------------------------------------------\n"
            "----------- GCO FSOL OBJECT STRUCTURE -----------\n"
            "<int>   fsol->npts   = 0\n"
            "<int>   fsol->nfac   = 0\n"
            "<int>   fsol->points = NULL\n"
            "<int>   fsol->facets = NULL\n"
            "\n"
            "         fsol type 1\n"
            "\n"
            "-------------------------------------------------\n");
}
