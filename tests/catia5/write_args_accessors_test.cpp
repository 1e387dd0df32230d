// The write option object: slot types and defaults, setters and getters with
// their results, texts owned by the object, copies and failed allocations.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catia5/options/write_args.h"
#include "gco/model/gco_alloc.h"
#include "runtime/core/progress.h"
#include "tests/support/test_env.h"

namespace {

class Write_args_test : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    args.set_default_write_args();
  }
  catia5_write_args args;
};

// One slot of each type and its default, read through every getter.
struct Default_case {
  int slot;
  Write_slot_kind kind;
  double value;  // the default (a text slot: none)
};

const Default_case defaults[] = {
    {0, Write_slot_kind::integer, 0},        {6, Write_slot_kind::integer, 1},
    {21, Write_slot_kind::integer, -1},      {23, Write_slot_kind::integer, 1},
    {67, Write_slot_kind::integer, -1},      {119, Write_slot_kind::integer, 2},
    {133, Write_slot_kind::integer, 0},      {134, Write_slot_kind::integer, 1},
    {2, Write_slot_kind::real32, 0.0001f},   {12, Write_slot_kind::real32, 1.0},
    {13, Write_slot_kind::real32, 0.5},      {14, Write_slot_kind::real32, 1.0},
    {46, Write_slot_kind::real64, 100000.0}, {47, Write_slot_kind::real64, 1e-8},
    {88, Write_slot_kind::real64, -0.1},     {107, Write_slot_kind::real64, 0.0},
    {129, Write_slot_kind::real64, 1e-6},    {130, Write_slot_kind::real64, 0.001},
    {22, Write_slot_kind::text, 0},          {24, Write_slot_kind::text, 0},
    {31, Write_slot_kind::text, 0},          {128, Write_slot_kind::text, 0},
    {135, Write_slot_kind::none, 0},         {199, Write_slot_kind::none, 0},
    {200, Write_slot_kind::none, 0},         {-1, Write_slot_kind::none, 0},
};

TEST_F(Write_args_test, DefaultsThroughEveryGetter) {
  for (const Default_case& c : defaults) {
    SCOPED_TRACE("slot " + std::to_string(c.slot));
    EXPECT_EQ(write_slot_kind(c.slot), c.kind);
    int i = 99;
    float f = 99;
    double d = 99;
    char* t = reinterpret_cast<char*>(&i);
    EXPECT_EQ(args.get_write_arg(c.slot, &i), c.kind == Write_slot_kind::integer);
    EXPECT_EQ(args.get_write_arg(c.slot, &f), c.kind == Write_slot_kind::real32);
    EXPECT_EQ(args.get_write_arg(c.slot, &d), c.kind == Write_slot_kind::real64);
    EXPECT_EQ(args.get_write_arg(c.slot, &t), c.kind == Write_slot_kind::text);
    EXPECT_EQ(i, c.kind == Write_slot_kind::integer ? static_cast<int>(c.value) : 0);
    EXPECT_EQ(args.get_write_arg(c.slot), c.kind == Write_slot_kind::integer ? static_cast<int>(c.value) : 0);
    // Float slots hold floats: the default compares as a float.
    EXPECT_EQ(f, c.kind == Write_slot_kind::real32 ? static_cast<float>(c.value) : 0.0f);
    EXPECT_EQ(args.get_write_arg_float(c.slot), c.kind == Write_slot_kind::real32 ? static_cast<float>(c.value) : 0.0f);
    EXPECT_EQ(d, c.kind == Write_slot_kind::real64 ? c.value : 0.0);
    EXPECT_EQ(args.get_write_arg_double(c.slot), c.kind == Write_slot_kind::real64 ? c.value : 0.0);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(args.get_write_arg_char(c.slot), nullptr);
  }
}

TEST_F(Write_args_test, EveryIntDefault) {
  const std::pair<int, int> not_zero[] = {
      {6, 1},   {7, 1},   {8, 1},   {16, 1},  {17, 1},  {20, 1},  {21, -1},  {23, 1},   {34, 1},
      {36, 1},  {38, 1},  {39, 1},  {41, 1},  {42, 1},  {43, 1},  {57, 1},   {62, 1},   {67, -1},
      {68, -1}, {70, 1},  {71, 1},  {73, 1},  {74, 1},  {87, 1},  {98, 1},   {101, -1}, {103, -1},
      {104, 1}, {115, 1}, {119, 2}, {123, 1}, {131, 1}, {134, 1}};
  int expected[CATIA5_WRITE_ARG_SLOTS] = {};
  for (const auto& [slot, value] : not_zero) expected[slot] = value;
  int ints = 0;
  for (int n = 0; n < CATIA5_WRITE_ARG_SLOTS; ++n) {
    if (write_slot_kind(n) != Write_slot_kind::integer) continue;
    ++ints;
    EXPECT_EQ(args.get_write_arg(n), expected[n]) << "slot " << n;
  }
  EXPECT_EQ(ints, 96);
}

// Setters refuse numbers of another type and change nothing.
struct Set_case {
  int slot;
  enum { as_int, as_double, as_text } how;
  int result;
};

TEST_F(Write_args_test, SettersByType) {
  const Set_case cases[] = {
      {5, Set_case::as_int, 1},     {35, Set_case::as_int, 1},     {133, Set_case::as_int, 1},
      {5, Set_case::as_double, 0},  {2, Set_case::as_int, 0},      {2, Set_case::as_double, 0},
      {46, Set_case::as_double, 1}, {46, Set_case::as_int, 0},     {22, Set_case::as_text, 1},
      {22, Set_case::as_int, 0},    {5, Set_case::as_text, 0},     {135, Set_case::as_int, 0},
      {135, Set_case::as_double, 0}, {135, Set_case::as_text, 0},  {200, Set_case::as_int, 0},
      {200, Set_case::as_text, 0},  {-3, Set_case::as_int, 0},
  };
  for (const Set_case& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot) + " form " + std::to_string(c.how));
    catia5_write_args before;
    before = args;
    int result = -1;
    switch (c.how) {
      case Set_case::as_int: result = args.set_write_arg(c.slot, 7); break;
      case Set_case::as_double: result = args.set_write_arg(c.slot, 2.5); break;
      case Set_case::as_text: result = args.set_write_arg(c.slot, "abc"); break;
    }
    EXPECT_EQ(result, c.result);
    for (int n = 0; n < CATIA5_WRITE_ARG_SLOTS; ++n) {
      if (n == c.slot && c.result) continue;
      ASSERT_EQ(args.get_write_arg(n), before.get_write_arg(n)) << n;
      ASSERT_EQ(args.get_write_arg_float(n), before.get_write_arg_float(n)) << n;
      ASSERT_EQ(args.get_write_arg_double(n), before.get_write_arg_double(n)) << n;
      ASSERT_EQ(args.get_write_arg_char(n) == nullptr, before.get_write_arg_char(n) == nullptr) << n;
    }
    if (!c.result) continue;
    if (c.how == Set_case::as_int) {
      EXPECT_EQ(args.get_write_arg(c.slot), 7);
    } else if (c.how == Set_case::as_double) {
      EXPECT_EQ(args.get_write_arg_double(c.slot), 2.5);
    } else {
      EXPECT_STREQ(args.get_write_arg_char(c.slot), "abc");
    }
  }
}

TEST_F(Write_args_test, TextsAreCopiesOwnedByTheObject) {
  EXPECT_EQ(args.set_write_arg(25, static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(args.get_write_arg_char(25), nullptr);
  {
    std::string caller = "a";
    ASSERT_EQ(args.set_write_arg(25, caller.c_str()), 1);
    caller = "a much longer revision text than the first";
    ASSERT_EQ(args.set_write_arg(25, caller.c_str()), 1);
    caller.assign(caller.size(), 'x');
  }
  EXPECT_STREQ(args.get_write_arg_char(25), "a much longer revision text than the first");
  char* out = nullptr;
  EXPECT_EQ(args.get_write_arg(24, &out), 1);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(args.set_write_arg(24, "abc"), 1);
  EXPECT_EQ(args.get_write_arg(24, &out), 1);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(out, args.get_write_arg_char(24));
  // The defaults release the texts.
  args.set_default_write_args();
  EXPECT_EQ(args.get_write_arg_char(24), nullptr);
  EXPECT_EQ(args.get_write_arg_char(25), nullptr);
}

TEST_F(Write_args_test, AssignmentCopiesTexts) {
  const long live = gco_alloc_live();
  {
    catia5_write_args other;
    other.set_default_write_args();
    other.set_write_arg(29, "reference");
    other.set_write_arg(0, 3);
    other.set_write_arg(46, 25.0);
    args.set_write_arg(30, "held before");
    args = other;
    EXPECT_STREQ(args.get_write_arg_char(29), "reference");
    EXPECT_NE(args.get_write_arg_char(29), other.get_write_arg_char(29));
    EXPECT_EQ(args.get_write_arg_char(30), nullptr);
    EXPECT_EQ(args.get_write_arg(0), 3);
    EXPECT_EQ(args.get_write_arg_double(46), 25.0);
    other.set_write_arg(29, "changed");
  }
  // The other object is gone: the copy still holds its own text.
  EXPECT_STREQ(args.get_write_arg_char(29), "reference");
  args.set_default_write_args();
  EXPECT_EQ(gco_alloc_live(), live);
}

TEST_F(Write_args_test, FailedAllocationKeepsTheOldText) {
  ASSERT_EQ(args.set_write_arg(27, "old"), 1);
  gco_alloc_fail_after(0);
  EXPECT_EQ(args.set_write_arg(27, "new"), 0);
  gco_alloc_faults_off();
  EXPECT_STREQ(args.get_write_arg_char(27), "old");

  catia5_write_args other;
  other.set_write_arg(27, "copied");
  other.set_write_arg(0, 5);
  gco_alloc_fail_after(0);
  args = other;
  gco_alloc_faults_off();
  EXPECT_STREQ(args.get_write_arg_char(27), "old");
  EXPECT_EQ(args.get_write_arg(0), 5);
}

TEST_F(Write_args_test, ConstructionSetsTheProgressSwitches) {
  progress_switches.header = progress_switches.info = progress_switches.options = 0;
  progress_switches.debug = 1;
  progress_switches.classify = 1;
  progress_switches.xml = 1;
  progress_switches.screen_print = 1;
  catia5_write_args fresh;
  const Progress_switches& s = progress_switches;
  EXPECT_EQ(s.header + s.footer + s.list + s.errors + s.options + s.warnings + s.info + s.read_ents + s.write_ents, 9);
  EXPECT_EQ(s.debug, 0);
  EXPECT_EQ(s.classify + s.xml + s.screen_print, 3);
  // Every slot of a new object is empty, before the defaults.
  for (int n = 0; n < CATIA5_WRITE_ARG_SLOTS; ++n) {
    ASSERT_EQ(fresh.get_write_arg(n), 0);
    ASSERT_EQ(fresh.get_write_arg_float(n), 0.0f);
    ASSERT_EQ(fresh.get_write_arg_double(n), 0.0);
    ASSERT_EQ(fresh.get_write_arg_char(n), nullptr);
  }
}

}  // namespace
