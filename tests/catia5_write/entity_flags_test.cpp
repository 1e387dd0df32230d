// The write leg's status tables of written entities: entries numbered from
// 1, the flag words that count as successful, the range checks, names,
// tables made while the info channel is off, and growth that runs out of
// memory.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catia5/write/services/entity_flags.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/test_env.h"

namespace {

class Entity_flags_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
  }
};

// Sets the bits of the word on entry n through the setters.
void set_word(wr_entity_flags& t, int n, int word) {
  if (word & 1) t.set_flag_1(n);
  if (word & 2) t.set_flag_2(n);
  if (word & 4) t.set_flag_4(n);
  if (word & 8) t.set_flag_8(n);
  if (word & 16) t.set_flag_16(n);
  if (word & 32) t.set_flag_32(n);
  if (word & 64) t.set_flag_64(n);
}

TEST_F(Entity_flags_test, CreatedEntriesWhoseChecksAllPassedAreSuccessful) {
  struct Word {
    int word;
    bool successful;
  };
  const Word words[] = {{1, true},  {31, true},  {97, true}, {127, true}, {3, false},
                        {33, false}, {0, false}, {96, false}, {63, false}};
  wr_entity_flags table;
  int expected = 0;
  for (const Word& w : words) {
    const int n = table.add_entry(100 + table.count());
    ASSERT_EQ(n, table.count());
    set_word(table, n, w.word);
    EXPECT_EQ(table.get_flags(n), w.word);
    expected += w.successful;
  }
  EXPECT_EQ(table.count_successful(), expected);
  // Entry 2 holds 31: what it lacks, and a bit set twice counts once.
  EXPECT_EQ(table.lacks_flag_2(2), 0);
  EXPECT_EQ(table.lacks_flag_32(2), 1);
  EXPECT_EQ(table.lacks_flag_64(2), 1);
  table.set_flag_4(2);
  EXPECT_EQ(table.get_flags(2), 31);
  // Entry 5 holds 3: created and compared, no comparison passed.
  EXPECT_EQ(table.lacks_flag_4(5), 1);
  EXPECT_EQ(table.lacks_flag_8(5), 1);
  EXPECT_EQ(table.lacks_flag_16(5), 1);
}

TEST_F(Entity_flags_test, EntriesOutsideTheTableGiveNothingAndChangeNothing) {
  wr_entity_flags table;
  EXPECT_EQ(table.add_entry(7), 1);
  EXPECT_EQ(table.add_entry(9), 2);
  table.set_value_a(2, 6);
  table.set_value_b(2, 5);
  table.set_value_c(2, 4);
  table.add_name("Solid.1");
  table.add_name("Solid.2");
  EXPECT_EQ(table.get_id(2), 9);
  EXPECT_EQ(table.get_value_a(2), 6);
  EXPECT_EQ(table.get_value_b(2), 5);
  EXPECT_EQ(table.value_c[1], 4);
  EXPECT_EQ(table.get_name(2).utf8(), "Solid.2");
  for (const int n : {0, 3, -1}) {
    SCOPED_TRACE(n);
    table.set_flag_1(n);
    table.set_value_a(n, 99);
    EXPECT_EQ(table.get_flags(n), 0);
    EXPECT_EQ(table.get_id(n), 0);
    EXPECT_EQ(table.get_value_a(n), 0);
    EXPECT_EQ(table.get_value_b(n), 0);
    EXPECT_EQ(table.lacks_flag_2(n), 0);
    EXPECT_TRUE(table.get_name(n).IsNull());
  }
  EXPECT_EQ(table.get_flags(1) + table.get_flags(2), 0);
  EXPECT_EQ(table.get_value_a(1), 0);
  free_entity_flag_arrays(&table);
  EXPECT_EQ(table.count(), 0);
  EXPECT_EQ(table.ids, nullptr);
  EXPECT_EQ(table.names.Size(), 0);
  EXPECT_EQ(table.add_entry(11), 1);  // free, not locked
}

TEST_F(Entity_flags_test, TablesRecordWithTheInfoChannelOff) {
  const int info = progress_switches.info;
  progress_switches.info = 0;
  wr_entity_flags table;
  progress_switches.info = info;
  EXPECT_EQ(table.locked, 0);
  EXPECT_EQ(table.add_entry(5), 1);
  table.set_flag_1(1);
  EXPECT_EQ(table.count_successful(), 1);
}

TEST_F(Entity_flags_test, ARunOutOfMemoryLocksTheTable) {
  std::unique_ptr<wr_entity_flags> table;
  expect_allocation_failures_reported(
      "wr_entity_flags::add_entry",
      {.attempt =
           [&] {
             table = std::make_unique<wr_entity_flags>();
             for (int id = 1; id <= 3; ++id)
               if (table->add_entry(id) != id) return false;
             return table->count() == 3;
           },
       .release = [&] { table.reset(); }});
  // A failed growth: locked, emptied, said once, and nothing from then on.
  wr_entity_flags locked;
  locked.add_entry(1);
  locked.add_name("Solid.1");
  gco_alloc_fail_after(0);
  EXPECT_EQ(locked.add_entry(2), 0);
  gco_alloc_faults_off();
  EXPECT_EQ(locked.locked, 1);
  EXPECT_EQ(locked.ids, nullptr);
  EXPECT_EQ(locked.names.Size(), 0);
  EXPECT_EQ(locked.add_entry(3), 0);
  locked.add_name("Solid.2");
  EXPECT_EQ(locked.names.Size(), 0);
  EXPECT_EQ(locked.count(), 0);
  EXPECT_NE(progress_text().find("Error: Out of memory for the table of written entities - its results are not "
                                 "kept\n"),
            std::string::npos);
}

}  // namespace
