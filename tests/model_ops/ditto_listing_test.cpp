// The ditto table of the entity listing: dittos grouped by their detail,
// named by the detail's TAG, with subordinate counts and member dumps.
#include <string>
#include <vector>

#include "model_ops/detail_explosion.h"
#include "gco/records/curves.h"
#include "gco/records/structure.h"
#include "tests/support/block_builder.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

// The argument is the slot number of the detail that the ditto refers to, so the detail must sit
// in that slot of the block.
DITTO* ditto(int detail) {
  // Nine matrix entries row by row, with the ones at indices 0, 4 and 8, then three zeros: nothing
  // is turned or shifted.
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  return create_ditto(2710, detail, 1.0, identity);
}

// 0 DESIGN, 1 DETAIL "BOLT" (members 6, 7), 2 DETAIL without a name,
// 3 DITTO of 1, 4 DITTO of 2, 5 DITTO of 1, 6 and 7 POINTs.
void add_products(Test_block& block, char usage_of_3) {
  // The order of the calls fixes the slot numbers that the members, the dittos and the expected
  // output rely on. The text added for slot 1 takes no slot of its own.
  block.add(GCO_DESIGN, create_design(-1));
  const int members[2] = {6, 7};
  block.add(GCO_DETAIL, create_detail(2700, 2, members));
  block.add_text(1, 1001, "TAG", "BOLT");
  block.add(GCO_DETAIL, create_detail(2700, 0, nullptr));
  block.add(GCO_DITTO, ditto(1), {.usage = usage_of_3});
  block.add(GCO_DITTO, ditto(2));
  block.add(GCO_DITTO, ditto(1));
  block.add(GCO_POINT, create_point(-1), {.usage = 'g'});
  block.add(GCO_POINT, create_point(-1), {.usage = 'g'});
}

const char* const kBorder = "      +----------------------------------+\n";

}  // namespace

class DittoListingTest : public Gcv_test {};

// The rows do not follow the input: ditto 5 comes first and belongs to BOLT, yet BLANK is expected
// on top.
TEST_F(DittoListingTest, DittosAreGroupedByTheirDetail) {
  struct Case {
    const char* name;
    char usage_of_3;
    int level;
    std::string rows;
  };
  // One dump for each detail, not for each ditto: BOLT has two dittos but its members 6 and 7 are
  // listed once.
  const std::string dump =
      "\n          Detail 'BLANK' -\n"
      "----------- GCO DETAIL OBJECT STRUCTURE -----------\nInfo: num_ents 0\n\n"
      "\n          Detail 'BOLT' -\n"
      "----------- GCO DETAIL OBJECT STRUCTURE -----------\nInfo: num_ents 2\n"
      "\nInfo: 6 \nInfo: 7 \n";
  // One subordinate ditto widens the whole table: the BLANK row, which has none, is padded so that
  // the columns stay aligned. The total of 2 for BOLT includes the subordinate one.
  const Case cases[] = {
      {"standalone", 'n', 1,
       "        1       Dittos  -  Detail 'BLANK'\n"
       "        2       Dittos  -  Detail 'BOLT'\n"},
      {"one subordinate", 'g', 1,
       "        1                 Dittos  -  Detail 'BLANK'\n"
       "        2       (1   sub) Dittos  -  Detail 'BOLT'\n"},
      {"with members", 'n', 2,
       "        1       Dittos  -  Detail 'BLANK'\n"
       "        2       Dittos  -  Detail 'BOLT'\n" +
           dump},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block block;
    add_products(block, c.usage_of_3);
    const int dittos[] = {5, 4, 3};  // in descending slot order
    open_progress();
    Stdout_capture screen;
    list_dittos(block.slots(), dittos, 3, c.level);
    const std::string table = kBorder + c.rows + kBorder;
    EXPECT_EQ(progress_text(), table);
    // The screen gets the same table, preceded by one complaint about slot 2, the detail without a
    // TAG. The progress text must not contain that complaint.
    EXPECT_EQ(screen.text(), "Error getting gco detail name for gco id 2\n" + table);
  }
}
