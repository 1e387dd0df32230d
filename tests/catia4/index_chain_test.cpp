// The typed Index walk over IRA chain 0 and the misc-1 lookups behind it, on
// chains spoilt on purpose: a ring that cycles without coming back to its
// head, a pointer of 0 and a pointer past the Index block all end the walk
// with an error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/index_helpers.h"
#include "catia4/file/model_section.h"
#include "catia4/file/numbers.h"
#include "catia4/file/planes_views.h"
#include "catia4/file/references.h"
#include "tests/catia4/catia4_fixture.h"

namespace {

using c4test::Chain;
using c4test::Form;
using c4test::Model_builder;

class Index_chain_test : public Catia4_open_test {
 protected:
  // Points the next pointer (entry byte 28) of the entry at `entry` (a
  // doubleword position from 1) at the entry `target`.
  void link(int entry, uint32_t target) {
    const uint32_t word = swap_bytes_32(target);
    ASSERT_EQ(update_model_block(INDEX_BLOCK, 4, (entry - 1) * 2 + 7, 1, &word), 0);
  }
};

TEST_F(Index_chain_test, SpoiltChainsEndTheTypedWalkWithAnError) {
  // Chain 0 runs from its head, the model element, through misc-1, the
  // display and the two elements a and b back to the head.
  // Entries and targets are doubleword positions, or kA and kB for the
  // elements a and b.
  constexpr long kA = -1, kB = -2;
  constexpr long head = Model_builder::model_element, display = Model_builder::display;
  struct Case {
    const char* what;
    std::vector<std::pair<long, long>> links;  // (entry, its new next pointer)
    int misc1;     // find_typed_index_entry(0)
    int standard;  // find_typed_index_entry(1): no such entry in the model
  };
  const Case cases[] = {
      {"the ring as built", {}, 0, -3},
      {"b back to a: misc-1 found before the cycle", {{kB, kA}}, 0, -3},
      {"head to the display, b back to the display: a cycle without the head", {{head, display}, {kB, display}},
       -3, -3},
      {"head to a, a to itself", {{head, kA}, {kA, kA}}, -3, -3},
      {"head to b, b to a, a to b", {{head, kB}, {kB, kA}, {kA, kB}}, -3, -3},
      {"a pointer of 0", {{display, 0}}, 0, -2},
      {"a pointer past the Index block", {{display, 0xFFFFFF}}, 0, -2},
  };
  for (Form form : {Form::aix, Form::mvs}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (form == Form::mvs ? " (mvs)" : " (aix)"));
      Model_builder m(form);
      const int ha = m.add_point(1, 2, 3, "*A");
      const int hb = m.add_point(4, 5, 6, "*B");
      m.element(ha).chain = Chain::misc_group;
      m.element(hb).chain = Chain::misc_group;
      open(m);
      auto resolve = [&](long v) -> uint32_t {
        if (v == kA) return static_cast<uint32_t>(m.entry_pointer(ha));
        if (v == kB) return static_cast<uint32_t>(m.entry_pointer(hb));
        return static_cast<uint32_t>(v);
      };
      for (const auto& [entry, target] : c.links) link(static_cast<int>(resolve(entry)), resolve(target));

      int data = -7;
      EXPECT_EQ(find_typed_index_entry(0, data), c.misc1);
      EXPECT_EQ(data, c.misc1 == 0 ? (24 - 1) * 8 : 0) << "no data pointer handed out on an error";
      EXPECT_EQ(find_typed_index_entry(1, data), c.standard);
      EXPECT_EQ(data, 0);

      // The lookups that stand on the walk pass its answer on.
      int length = -1, status = 0;
      unsigned char* record = read_misc1_subrecord(1, 15, 1, length, status);
      if (c.misc1 == 0) {
        EXPECT_EQ(status, 0);
        EXPECT_NE(record, nullptr);
      } else {
        EXPECT_EQ(status, c.misc1);
        EXPECT_EQ(record, nullptr);
      }
      std::free(record);
      int mode = -1, error = 0;
      EXPECT_EQ(get_decimal_sign_mode(1, mode, error), -11);
      EXPECT_EQ(error, -11);
      EXPECT_EQ(mode, -1);
    }
  }
}

// The workspace walk follows word 7 from each workspace header: a ring that
// cycles behind the draft (the workspace header) without coming back to it
// ends at the element count bound with the workspace kept.
TEST_F(Index_chain_test, AWorkspaceRingThatNeverComesBackEndsAtTheBound) {
  Model_builder m(Form::aix);
  const int ha = m.add_point(1, 2, 3, "*A");
  const int hb = m.add_point(4, 5, 6, "*B");
  m.element(ha).chain = Chain::draft_group;
  m.element(hb).chain = Chain::draft_group;
  open(m);
  link(m.entry_pointer(hb), static_cast<uint32_t>(m.entry_pointer(ha)));
  EXPECT_EQ(build_workspace_table(), 0);
  int values = -1, workspaces = -1;
  workspace_table(values, workspaces);
  EXPECT_EQ(workspaces, 1);
  int member = 0, end = 0, error = 0;
  next_workspace_member(1, 0, 0, 0, member, end, error);
  EXPECT_EQ(error, 0);
  release_workspace_table();
}

}  // namespace
