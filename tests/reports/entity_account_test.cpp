// The account of a run's entities: counts per kind for every way a write
// leg marks its entities, each entity not written named once, the printed
// table and its closing line, and the file status box it turns incomplete.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/reports/entity_account.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/sketch_records.h"
#include "runtime/core/file_status.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_account.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {

class EntityAccount : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    account_reset();
    open_progress();
  }
  void TearDown() override {
    account_reset();
    Gcv_test::TearDown();
  }
  // A block of points (ids 0 to 2), a standalone line (3), a subordinate
  // point (4) and a B-rep solid slot without record (5).
  void fill(Test_block& b) {
    for (int i = 0; i < 3; ++i) b.add(GCO_POINT);
    b.add(GCO_STRING);
    Slot_spec sub;
    sub.usage = 'g';
    b.add(GCO_POINT, nullptr, sub);
    b.add(GCO_BREPSOL);
  }
  static int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

struct Row_want {
  const char* kind;
  int read, written, converted, not_written;
};

TEST_F(EntityAccount, CountsEachMarkPerKind) {
  struct Case {
    const char* name;
    // marks: slot -> 'w' written, 'c' converted, 'n' not written, '-' none
    const char* marks;
    std::vector<Row_want> rows;
    int not_written;
  };
  const std::vector<Case> cases = {
      {"unmarked entities count as written", "------",
       {{"Points", 3, 3, 0, 0}, {"Strings", 1, 1, 0, 0}, {"Bsolids", 1, 1, 0, 0}}, 0},
      {"each mark counts once under its kind", "wcn-wn",
       {{"Points", 3, 1, 1, 1}, {"Strings", 1, 1, 0, 0}, {"Bsolids", 1, 0, 0, 1}}, 2},
      {"a subordinate entity named as not written counts on its own", "----n-",
       {{"Points", 4, 3, 0, 1}, {"Strings", 1, 1, 0, 0}, {"Bsolids", 1, 1, 0, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    fill(b);
    account_open(*b.block());
    for (int i = 0; c.marks[i]; ++i) {
      if (c.marks[i] == 'w') account_written(i);
      if (c.marks[i] == 'c') account_converted(i);
      if (c.marks[i] == 'n') account_not_written(i, "Warn: Unprocessed entity\n");
    }
    {
      Stdout_capture quiet;
      print_entity_account();
    }
    const std::vector<Account_row> rows = account_rows();
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].kind, c.rows[i].kind);
      EXPECT_EQ(rows[i].read, c.rows[i].read) << rows[i].kind;
      EXPECT_EQ(rows[i].written, c.rows[i].written) << rows[i].kind;
      EXPECT_EQ(rows[i].converted, c.rows[i].converted) << rows[i].kind;
      EXPECT_EQ(rows[i].not_written, c.rows[i].not_written) << rows[i].kind;
    }
    EXPECT_EQ(account_not_written_count(), c.not_written);
    EXPECT_EQ(run_entities_not_written, c.not_written);
    account_reset();
  }
}

// An expression no write leg marks travels with the sketches that list it
// for their dimensions: when every one of them is named as not written, so
// is the expression, with its users; one that a written (or unmarked) sketch
// uses, one a leg marked itself, and one that nothing uses stay as they were.
TEST_F(EntityAccount, AnExpressionWhoseEverySketchIsNotWrittenIsNamed) {
  struct Case {
    const char* name;
    // marks of the sketches (slots 3 and 4): 'w' written, 'n' not written, '-' none
    const char* sketch_marks;
    bool expression_marked;  // the leg marked expression 1 written itself
    Row_want expressions;    // expressions 1 (both sketches), 2 (sketch 3) and 5 (no user)
    std::vector<std::string> named;
  };
  const std::vector<Case> cases = {
      {"the only sketch not written", "n-", false, {"Expressions", 3, 2, 0, 1},
       {"Error: gco id 2 (Expressions) not written : its sketch gco id 3 is not written\n"}},
      {"both sketches not written", "nn", false, {"Expressions", 3, 1, 0, 2},
       {"Error: gco id 1 (Expressions) not written : its sketches gco id 3, 4 are not written\n",
        "Error: gco id 2 (Expressions) not written : its sketch gco id 3 is not written\n"}},
      {"a sketch written", "wn", false, {"Expressions", 3, 3, 0, 0}, {}},
      {"the sketches unmarked", "--", false, {"Expressions", 3, 3, 0, 0}, {}},
      {"the expression written by the leg", "nn", true, {"Expressions", 3, 2, 0, 1},
       {"Error: gco id 2 (Expressions) not written : its sketch gco id 3 is not written\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account_reset();
    open_progress();
    Test_block b;
    b.add(GCO_POINT);
    const double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (const char* text : {"sk_width=30", "sk_height=40"})
      b.add(GCO_EXPRESSION, create_expression(CREATE_EXPRESSION_FULL, 0, text, 30, -1e20, 1e20));
    const int dims[2] = {7, 7};
    const int both[2] = {1, 2};
    const int shared[1] = {1};
    b.add(GCO_SKETCH, create_sketch(CREATE_SKETCH_FULL, plane, 0, nullptr, 0, nullptr, 2, dims, both));
    b.add(GCO_SKETCH, create_sketch(CREATE_SKETCH_FULL, plane, 0, nullptr, 0, nullptr, 1, dims, shared));
    b.add(GCO_EXPRESSION, create_expression(CREATE_EXPRESSION_FULL, 0, "spare=1", 1, -1e20, 1e20));
    account_open(*b.block());
    if (c.expression_marked) account_written(1);
    for (int k = 0; k < 2; ++k) {
      if (c.sketch_marks[k] == 'w') account_written(3 + k);
      if (c.sketch_marks[k] == 'n') account_not_written(3 + k, "Error: Unprocessed entity type SKETCH");
    }
    {
      Stdout_capture quiet;
      print_entity_account();
    }
    const std::vector<Account_row> rows = account_rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const Account_row& r) { return r.kind == "Expressions"; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->read, c.expressions.read);
    EXPECT_EQ(row->written, c.expressions.written);
    EXPECT_EQ(row->not_written, c.expressions.not_written);
    const std::string text = progress_text();
    EXPECT_EQ(count_of(text, "(Expressions) not written"), static_cast<int>(c.named.size())) << text;
    for (const std::string& line : c.named) EXPECT_NE(text.find(line), std::string::npos) << line << text;
    const int sketches_lost = count_of(c.sketch_marks, "n");
    EXPECT_EQ(run_entities_not_written, sketches_lost + static_cast<int>(c.named.size()));
    account_reset();
  }
}

// Accounts set aside for one output still to come: what each names as not
// written counts in the run's exit until it is printed, each is printed in
// its order before the open one goes on, and an output not kept names
// every entity of each.
TEST_F(EntityAccount, AccountsSetAsideCountUntilTheOutputAndAreEachPrinted) {
  for (const bool written : {true, false}) {
    SCOPED_TRACE(written ? "written" : "not kept");
    Test_block first, second;
    fill(first);
    fill(second);
    account_open(*first.block());
    account_not_written(1, "first");
    account_release_block();
    account_set_aside();
    EXPECT_FALSE(account_is_open());
    EXPECT_EQ(run_entities_not_written, 1);
    account_open(*second.block());
    account_not_written(0, "second");
    account_not_written(2, "second");
    EXPECT_EQ(run_entities_not_written, 3);
    account_written(3);
    std::string out;
    {
      Stdout_capture capture;
      account_print_set_aside(written, "the file not written");
      out = capture.text();
    }
    EXPECT_FALSE(account_has_set_aside());
    // The first model's account alone, every entity named when not kept.
    EXPECT_EQ(count_of(out, "Account of gco entities"), 1) << out;
    EXPECT_NE(out.find(written ? "1 of 5 entities not written" : "5 of 5 entities not written"), std::string::npos)
        << out;
    EXPECT_EQ(run_entities_not_written, written ? 3 : 7);
    // The open one is as it was.
    EXPECT_TRUE(account_is_open());
    EXPECT_EQ(account_not_written_count(), 2);
    EXPECT_TRUE(account_holds(3));
    account_reset();
    EXPECT_EQ(run_entities_not_written, 0);
  }
}

// The account holds the standalone live slots it was opened on: not a
// subordinate one, nor one outside the block, nor any once it is reset.
TEST_F(EntityAccount, HoldsTheStandaloneSlotsItWasOpenedOn) {
  Test_block b;
  fill(b);
  EXPECT_FALSE(account_holds(0));
  account_open(*b.block());
  for (int id : {0, 1, 2, 3, 5}) EXPECT_TRUE(account_holds(id)) << id;
  for (int id : {4, 6, -1}) EXPECT_FALSE(account_holds(id)) << id;
  account_reset();
  EXPECT_FALSE(account_holds(0));
}

TEST_F(EntityAccount, NamesAnEntityNotWrittenOnceWithIdKindAndReason) {
  Test_block b;
  fill(b);
  account_open(*b.block());
  account_not_written(5, "Warn: Unprocessed entity gco id 5 type BREPSOL\n");
  account_not_written(5, "another reason");
  account_written(5);  // stays not written
  account_not_read("Documents", "CATProduct document p.CATProduct", "Warn: CATProduct documents are not read yet\n");
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "not written : "), 2) << text;
  EXPECT_NE(text.find("Error: gco id 5 (Bsolids) not written : Warn: Unprocessed entity gco id 5 type BREPSOL\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Error: CATProduct document p.CATProduct (Documents) not written : "
                      "Warn: CATProduct documents are not read yet\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(account_slot_not_written(5));
  EXPECT_EQ(account_not_written_count(), 2);
  EXPECT_GE(progress_error_lines(), 2);
}

// A copy of some slots written on their own (a detail's members for a model
// of their own): its marks go to the slots its slots stand for, and the
// block's own slots take none until it is closed.
TEST_F(EntityAccount, ACopysMarksGoToTheSlotsItsSlotsStandFor) {
  Test_block b;
  fill(b);
  Test_block copy;
  for (int i = 0; i < 4; ++i) copy.add(GCO_POINT);
  account_open(*b.block());
  // Copy slot 1 stands for point 2, 2 for the line, 3 for nothing.
  account_copy_open(copy.slots(), {-1, 2, 3, -1});
  EXPECT_TRUE(account_of_slots(copy.slots()));
  EXPECT_FALSE(account_of_slots(b.slots()));
  EXPECT_TRUE(account_holds(1));
  EXPECT_FALSE(account_holds(0));
  account_not_written(1, "the text holds no character: nothing to write");
  account_converted(2);
  account_not_written(3, "a slot of nothing");
  account_not_written(9, "beyond the copy");
  account_stands_for(3, 2);
  EXPECT_TRUE(account_slot_not_written(1));
  EXPECT_FALSE(account_slot_pending(2));
  account_copy_close();
  EXPECT_TRUE(account_of_slots(b.slots()));
  EXPECT_FALSE(account_of_slots(copy.slots()));
  EXPECT_TRUE(account_slot_not_written(2));
  EXPECT_FALSE(account_slot_not_written(1));
  EXPECT_FALSE(account_slot_pending(3));
  EXPECT_TRUE(account_slot_pending(0));
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "not written : "), 1) << text;
  EXPECT_NE(text.find("Error: gco id 2 (Points) not written : the text holds no character: nothing to write\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(account_not_written_count(), 1);
  // A reset closes an open copy too.
  account_copy_open(copy.slots(), {0});
  account_reset();
  account_open(*b.block());
  EXPECT_TRUE(account_of_slots(b.slots()));
}

// Slots appended to the block as copies of its slots (a scaled detail's
// members): a copy named as not written names the entity it copies, a
// converted copy converts it, a copy written leaves it as it is; nothing
// for another block's slots or while a copy of the block is open.
TEST_F(EntityAccount, ACopyAppendedToTheBlockIsAccountedOnWhatItCopies) {
  Test_block b;
  fill(b);
  b.add(GCO_POINT, nullptr, Slot_spec{.usage = 'g'});  // 6: a copy of the subordinate point 4
  b.add(GCO_STRING, nullptr, Slot_spec{.usage = 'g'});  // 7: a copy of the line
  b.add(GCO_POINT, nullptr, Slot_spec{.usage = 'g'});  // 8: a copy of point 1
  account_open(*b.block());
  Test_block other;
  other.add(GCO_POINT);
  account_copies(other.slots(), {{0, 2}});
  account_copies(b.slots(), {{6, 4}, {7, 3}, {8, 1}});
  account_not_written(6, "the copy holds nothing to write");
  account_converted(7);
  account_written(8);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error: gco id 4 (Points) not written : the copy holds nothing to write\n"), std::string::npos)
      << text;
  EXPECT_EQ(count_of(text, "not written : "), 1) << text;
  EXPECT_TRUE(account_slot_not_written(4));
  EXPECT_FALSE(account_slot_pending(3));
  EXPECT_TRUE(account_slot_pending(1));
  {
    Stdout_capture quiet;
    print_entity_account();
  }
  // The three points and the subordinate one named; the line converted.
  int points = 0, converted_strings = 0;
  for (const Account_row& r : account_rows()) {
    if (r.kind == "Points") points = r.read;
    if (r.kind == "Strings") converted_strings = r.converted;
  }
  EXPECT_EQ(points, 4);
  EXPECT_EQ(converted_strings, 1);
}

// A block rebuilt in place (exploded: renumbered, with copies): marks on
// its slots go to the entities they stand for, a subordinate one named
// under the kind it had; slots of nothing take no mark.
TEST_F(EntityAccount, ABlockRebuiltInPlaceIsAccountedOnItsEntities) {
  Test_block b;
  fill(b);
  account_open(*b.block());
  account_renumber_begin(b.slots());
  // The rebuild: the line (3) becomes slot 0, point 1 slot 1, the
  // subordinate point (4) slots 2 and 3 (a copy), the solid slot 4 a
  // string, slot 5 nothing of the input.
  b[4].header->entity_type = GCO_STRING;
  account_renumber_end({3, 1, 4, 4, -1, -1});
  account_not_written(2, "the first copy");
  account_not_written(3, "the second copy");
  account_not_written(0, "the line");
  account_not_written(5, "nothing of the input");
  account_converted(1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error: gco id 4 (Points) not written : the first copy\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Error: gco id 3 (Strings) not written : the line\n"), std::string::npos) << text;
  EXPECT_EQ(count_of(text, "not written : "), 2) << text;
  EXPECT_TRUE(account_slot_not_written(0));
  EXPECT_FALSE(account_slot_pending(1));
  EXPECT_TRUE(account_holds(1));
  EXPECT_FALSE(account_holds(5));
  // A copy appended after the rebuild stands for what its source stands for.
  account_copies(b.slots(), {{6, 1}});
  account_not_written(6, "a later copy");
  EXPECT_NE(progress_text().find("Error: gco id 1 (Points) not written : a later copy\n"), std::string::npos);
  EXPECT_EQ(account_not_written_count(), 3);
  // Another account forgets the rebuild.
  account_reset();
  account_open(*b.block());
  EXPECT_TRUE(account_holds(5));
}

TEST_F(EntityAccount, PrintsTheTableAndItsClosingLine) {
  Test_block b;
  fill(b);
  account_open(*b.block());
  account_converted(3);
  std::string screen;
  {
    Stdout_capture capture;
    print_entity_account();
    screen = capture.text();
  }
  const std::string table =
      " \n"
      "  Account of gco entities :-\n"
      "  --------------------------\n"
      "  Type         Read     Written  Converted  Not written\n"
      "  -----------  -------  -------  ---------  -----------\n"
      "  Points       3        3        0          0\n"
      "  Strings      1        0        1          0\n"
      "  Bsolids      1        1        0          0\n"
      "  -----------  -------  -------  ---------  -----------\n"
      "  Every entity read was written\n"
      "  \n";
  EXPECT_EQ(screen, table);
  EXPECT_NE(progress_text().find(table), std::string::npos) << progress_text();

  account_open(*b.block());
  account_not_written(0, "gone");
  {
    Stdout_capture capture;
    print_entity_account();
    screen = capture.text();
  }
  EXPECT_NE(screen.find("  Points       3        2        0          1\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  1 of 5 entities not written - see progress file\n"), std::string::npos) << screen;
}

// A write that kept nothing names every entity it had not named, written
// or not; one that failed with part of its output kept never closes as a
// whole one.
TEST_F(EntityAccount, AFailedWriteNeverClosesAsAWholeOne) {
  struct Case {
    const char* name;
    bool kept_nothing;  // else: failed, part kept
    const char* marks;  // as in CountsEachMarkPerKind
    int not_written;
    std::vector<std::string> closing;  // lines after the table's rule
  };
  const std::vector<Case> cases = {
      {"nothing kept: all five named", true, "w-n---", 5,
       {"  5 of 5 entities not written - see progress file",
        "  The write failed: model m.model not written"}},
      {"failed, nothing named", false, "w-----", 0,
       {"  The write failed: model m.model not written - the output may not hold every entity counted as "
        "written"}},
      {"failed, one named", false, "n-----", 1,
       {"  1 of 5 entities not written - see progress file",
        "  The write failed: model m.model not written - the output may not hold every entity counted as "
        "written"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account_reset();
    open_progress();
    Test_block b;
    fill(b);
    account_open(*b.block());
    for (int i = 0; c.marks[i]; ++i) {
      if (c.marks[i] == 'w') account_written(i);
      if (c.marks[i] == 'n') account_not_written(i, "gone");
    }
    EXPECT_FALSE(account_write_has_failed());
    if (c.kept_nothing) account_output_not_kept("model m.model not written\n");
    else account_write_failed("model m.model not written");
    // The first failure stands.
    account_write_failed("a later echo");
    EXPECT_TRUE(account_write_has_failed());
    std::string screen;
    {
      Stdout_capture capture;
      print_entity_account();
      screen = capture.text();
    }
    EXPECT_EQ(account_not_written_count(), c.not_written);
    EXPECT_EQ(screen.find("Every entity read was written"), std::string::npos) << screen;
    const std::string rule = "  -----------  -------  -------  ---------  -----------\n";
    const std::size_t end = screen.rfind(rule);
    ASSERT_NE(end, std::string::npos) << screen;
    std::string want;
    for (const std::string& line : c.closing) want += line + "\n";
    EXPECT_EQ(screen.substr(end + rule.size()), want + "  \n");
    const std::string text = progress_text();
    // Each entity named once, the one named before with its own reason.
    EXPECT_EQ(count_of(text, "not written : "), c.not_written) << text;
    if (c.kept_nothing) {
      EXPECT_NE(text.find("Error: gco id 0 (Points) not written : model m.model not written\n"), std::string::npos)
          << text;
      EXPECT_NE(text.find("Error: gco id 2 (Points) not written : gone\n"), std::string::npos) << text;
    }
  }
  // A new account starts whole.
  Test_block b;
  fill(b);
  account_open(*b.block());
  EXPECT_FALSE(account_write_has_failed());
}

TEST_F(EntityAccount, AChildsNamedEntityIsMarkedWithoutBeingNamedAgain) {
  Test_block b;
  fill(b);
  account_open(*b.block());
  account_take_child_line("ERROR: gco id 2 (Points) not written : Invalid ug tag -1");
  account_take_child_line("Error: gco id 9 (Points) not written : outside the block");
  account_take_child_line("  Points       3        3        0          0");
  EXPECT_TRUE(account_slot_not_written(2));
  EXPECT_EQ(account_not_written_count(), 1);
  EXPECT_EQ(progress_text().find("not written"), std::string::npos);
}

// The account of a child whose parent prints it: the progress file only,
// while the mark stands; the mark gives back what stood before it.
TEST_F(EntityAccount, AChildsAccountStaysOffTheScreenWhileItsParentPrintsIt) {
  Test_block b;
  fill(b);
  ASSERT_FALSE(account_printed_by_parent());
  std::string screen;
  {
    const Account_by_parent by_parent;
    EXPECT_TRUE(account_printed_by_parent());
    {
      // A parent that is itself a child keeps the mark for its own.
      const Account_by_parent nested;
    }
    EXPECT_TRUE(account_printed_by_parent());
    account_open(*b.block());
    Stdout_capture capture;
    print_entity_account();
    screen = capture.text();
  }
  EXPECT_FALSE(account_printed_by_parent());
  EXPECT_EQ(screen.find("Account of gco entities"), std::string::npos) << screen;
  EXPECT_NE(progress_text().find("  Account of gco entities :-"), std::string::npos) << progress_text();
  account_open(*b.block());
  {
    Stdout_capture capture;
    print_entity_account();
    screen = capture.text();
  }
  EXPECT_NE(screen.find("  Account of gco entities :-"), std::string::npos) << screen;
}

// What a child left out of the output this run reads back is counted under
// the child's kind and named again with the child's id and reason; other
// lines are passed over.
TEST_F(EntityAccount, WhatAChildLeftOutIsNamedAgainAndCounted) {
  account_take_child_loss("Error: gco id 7 (Points) not written : Unsupported entity id 7");
  account_take_child_loss("<vx_error> Error: gco id 8 (Faces) not written : no surface </vx_error>");
  account_take_child_loss("  Points       3        3        0          0");
  account_take_child_loss("INFO : gco id 9 - point entity read");
  EXPECT_EQ(account_not_written_count(), 2);
  const std::vector<Account_row> rows = account_rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].kind, "Points");
  EXPECT_EQ(rows[0].not_written, 1);
  EXPECT_EQ(rows[1].kind, "Faces");
  EXPECT_EQ(rows[1].read, 1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Error: gco id 7 (Points) not written : Unsupported entity id 7\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Error: gco id 8 (Faces) not written : no surface\n"), std::string::npos) << text;
  EXPECT_EQ(count_of(text, "not written :"), 2) << text;
}

TEST_F(EntityAccount, AnOutputMissingEntitiesIsReportedIncomplete) {
  Test_block b;
  fill(b);
  account_open(*b.block());
  std::string screen;
  {
    Stdout_capture capture;
    print_file_status("GCO", "", "o.gco", 1, 1);
    account_not_written(1, "dropped");
    print_file_status("GCO", "", "o.gco", 1, 1);
    screen = capture.text();
  }
  EXPECT_EQ(count_of(screen, "GCO file successfully created"), 1) << screen;
  EXPECT_EQ(count_of(screen, "Incomplete GCO file created"), 1) << screen;
}

}  // namespace
