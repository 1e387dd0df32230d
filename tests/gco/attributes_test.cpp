// Attributes: create modes, in-place changes, copies with view masks,
// release, and the helpers that add the common attributes.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/access/attribute_access.h"
#include "tests/support/alloc_failures.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

namespace {
class AttributesTest : public Gcv_test {};

// The codes of a record's items, in order.
std::vector<int> codes(const ATTRIBUTES* record) {
  std::vector<int> out;
  for (int i = 0; record && i < record->count; ++i) out.push_back(record->items[i].code);
  return out;
}

// Fails each allocation of a call in turn: every failure must report error
// 6, give null and leave nothing allocated.
void expect_each_allocation_failure_reported(const std::function<ATTRIBUTES*()>& make,
                                             const char* function) {
  ATTRIBUTES* made = nullptr;
  const long allocations = expect_allocation_failures_reported(
      function, {.attempt = [&] { return (made = make()) != nullptr; },
                 .release = [&] { if (made) free_attributes(&made); },
                 .report = report_is(gco_error_report(6, function))});
  EXPECT_GT(allocations, 1);
}
}  // namespace

TEST_F(AttributesTest, EmptyModes) {
  for (int mode : {0, -1}) {
    ATTRIBUTES* record = create_attributes(mode);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->count, 0);
    EXPECT_EQ(record->items, nullptr);
    free_attributes(&record);
    EXPECT_EQ(record, nullptr);
  }
}

TEST_F(AttributesTest, ValuesOfEveryKindFromArgumentsAndFromArrays) {
  const char chars[] = {'a', 'b'};
  const double doubles[] = {1.5, -2.25};
  const float floats[] = {0.1f, 3.0f};
  const int ints[] = {7, -8};
  const short shorts[] = {300, -4};
  const char* const texts[] = {"first", nullptr};
  ATTRIBUTES* from_arguments =
      create_attributes(1900, 6, 11, 'u', "C", 'c', 2, 'a', 'b', 12, 'u', "D", 'd', 2, 1.5, -2.25,
                        13, 'u', "F", 'f', 2, 0.1f, 3.0f, 14, 'k', "I", 'i', 2, 7, -8, 15, 'u',
                        "S", 's', 2, static_cast<short>(300), static_cast<short>(-4), 16, 'u',
                        "T", 't', 2, "first", static_cast<const char*>(nullptr));
  ATTRIBUTES* from_arrays = create_attributes(
      1902, 6, 11, 'u', "C", 'c', 2, chars, 12, 'u', "D", 'd', 2, doubles, 13, 'u', "F", 'f', 2,
      floats, 14, 'k', "I", 'i', 2, ints, 15, 'u', "S", 's', 2, shorts, 16, 'u', "T", 't', 2,
      texts);
  for (ATTRIBUTES* r : {from_arguments, from_arrays}) {
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->count, 6);
    EXPECT_EQ(codes(r), (std::vector<int>{11, 12, 13, 14, 15, 16}));
    EXPECT_STREQ(r->items[3].name, "I");
    EXPECT_EQ(r->items[3].class_, 'k');
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r->items[i].nvalues, 2);
    EXPECT_EQ(r->items[0].values[1].c, 'b');
    EXPECT_EQ(r->items[1].values[1].d, -2.25);
    EXPECT_EQ(r->items[2].values[0].f, 0.1f);  // held as a float
    EXPECT_EQ(r->items[3].values[1].i, -8);
    EXPECT_EQ(r->items[4].values[0].s, 300);
    EXPECT_STREQ(r->items[5].values[0].t, "first");
    EXPECT_EQ(r->items[5].values[1].t, nullptr);
  }
  EXPECT_NE(from_arrays->items[5].values[0].t, texts[0]);  // texts are copied
  free_attributes(&from_arguments);
  free_attributes(&from_arrays);
}

TEST_F(AttributesTest, NamesAreCutToTheFieldAndUnknownTypesLeaveCellsZero) {
  const std::string long_name(120, 'n');
  const int values[] = {5, 6};
  ATTRIBUTES* r = create_attributes(1900, 2, 500, 'u', long_name.c_str(), 'x', 2, 510, 'u',
                                    "AFTER", 'i', 1, 42);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::string(r->items[0].name), std::string(79, 'n'));
  // An unknown type takes no argument: the next item still reads its own.
  EXPECT_EQ(r->items[0].values[0].d, 0.0);
  EXPECT_EQ(r->items[1].values[0].i, 42);
  free_attributes(&r);

  ATTRIBUTES* none = create_attributes(1902, 1, 11023, 'u', "NONE", 'i', 0, values);
  ASSERT_NE(none, nullptr);
  ASSERT_EQ(none->count, 1);
  EXPECT_EQ(none->items[0].nvalues, 0);
  EXPECT_EQ(none->items[0].values, nullptr);
  free_attributes(&none);
}

TEST_F(AttributesTest, RefusedCreates) {
  const int values[] = {1};
  struct Case {
    const char* what;
    std::function<ATTRIBUTES*()> make;
    int code;
  };
  const Case cases[] = {
      {"mode below -1", [] { return create_attributes(-2); }, 2},
      {"other mode", [] { return create_attributes(1903); }, 2},
      {"count above 16 bits", [] { return create_attributes(1900, 40000); }, 2},
      {"value count above 16 bits",
       [&] { return create_attributes(1902, 1, 5, 'u', "N", 'i', 40000, values); }, 2},
      {"null items", [] { return create_attributes(1901, 1, nullptr); }, 7},
      {"null values",
       [] { return create_attributes(1902, 1, 5, 'u', "N", 'i', 1, nullptr); }, 7},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.make(), nullptr) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(c.code, "create_attributes"))
        << c.what;
  }
}

TEST_F(AttributesTest, EveryFailedAllocationIsReportedWithoutLeaks) {
  const double reals[] = {1, 2, 3};
  const char* const texts[] = {"a", "b"};
  expect_each_allocation_failure_reported(
      [&] {
        return create_attributes(1902, 2, 10, 'u', "R", 'd', 3, reals, 20, 'u', "T", 't', 2, texts);
      },
      "create_attributes");
  expect_each_allocation_failure_reported(
      [] { return create_attributes(1900, 2, 1001, 'u', "TAG", 't', 1, "x", 7, 'u', "T", 't', 1, "y"); },
      "create_attributes");
}

TEST_F(AttributesTest, CopyIsDeepAndMarksTheViewMaskAsText) {
  unsigned char mask[3] = {0xbf, 0x00, 0xff};  // bit 1 clear, a zero byte
  ATTRIBUTES* source = create_attributes(1900, 2, 1, 'k', "VIEW ENT VIS BITMASK", 'i', 2, 20,
                                         mask, 1001, 'u', "TAG", 't', 1, "front");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->items[0].value_type, 'i');
  ASSERT_NE(source->items[0].values[1].mask, mask);  // the creator's mask is copied
  EXPECT_EQ(std::memcmp(source->items[0].values[1].mask, mask, 3), 0);

  ATTRIBUTES* copy = copy_attributes(&source);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->count, 2);
  const ATTRIBUTE_ITEM& item = copy->items[0];
  EXPECT_EQ(item.value_type, 't');
  EXPECT_EQ(item.values[0].i, 20);
  ASSERT_NE(item.values[1].mask, source->items[0].values[1].mask);
  EXPECT_EQ(std::memcmp(item.values[1].mask, mask, 3), 0);
  EXPECT_NE(copy->items[1].values[0].t, source->items[1].values[0].t);

  // The source goes; the copy stands on its own.
  free_attributes(&source);
  EXPECT_EQ(source, nullptr);
  EXPECT_STREQ(copy->items[1].values[0].t, "front");
  EXPECT_EQ(copy->items[0].values[1].mask[1], 0x00);
  free_attributes(&copy);
}

TEST_F(AttributesTest, ViewMaskBitOrderIsMostSignificantFirst) {
  Test_block block;
  const int view = block.add(GCO_VIEW);
  block.add_view_mask(view, 16, {0, 9, 15});
  const ATTRIBUTE_ITEM& item = block[view].attributes->items[0];
  EXPECT_EQ(item.code, 1);
  EXPECT_STREQ(item.name, "VIEW ENT VIS BITMASK");
  EXPECT_EQ(item.values[0].i, 16);
  const unsigned char* mask = item.values[1].mask;
  EXPECT_EQ(mask[0], 0x7f);  // bit 0 is the top bit of byte 0
  EXPECT_EQ(mask[1], 0xbe);  // bits 9 and 15
  EXPECT_EQ(mask[2], 0xff);  // 16 / 8 + 1 bytes: the spare bit's byte
}

TEST_F(AttributesTest, ModifyReplaceAndAppend) {
  ATTRIBUTES* record = create_attributes(1900, 1, 1001, 'u', "TAG", 't', 1, "one");
  ATTRIBUTES* other = create_attributes(1900, 2, 1002, 'u', "COLOUR", 'i', 2, 1, 2, 20010904,
                                        'u', "MTIME", 't', 1, "123");

  EXPECT_EQ(modify_attributes(&record, 'c', &other), record);
  EXPECT_EQ(codes(record), (std::vector<int>{1001, 1002, 20010904}));
  EXPECT_NE(record->items[2].values[0].t, other->items[1].values[0].t);

  // Appending a record to itself doubles its items.
  EXPECT_EQ(modify_attributes(&record, 'c', &record), record);
  EXPECT_EQ(codes(record), (std::vector<int>{1001, 1002, 20010904, 1001, 1002, 20010904}));

  EXPECT_EQ(modify_attributes(&record, 'e', &record->items[1]), record);
  EXPECT_EQ(record->count, 7);
  EXPECT_EQ(record->items[6].values[1].i, 2);

  ATTRIBUTES* replaced = modify_attributes(&record, '=', &other);
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(record, replaced);
  EXPECT_EQ(codes(record), (std::vector<int>{1002, 20010904}));
  EXPECT_NE(record, other);

  // A given record without items changes nothing.
  ATTRIBUTES* empty = create_attributes(0);
  EXPECT_EQ(modify_attributes(&record, 'c', &empty), record);
  EXPECT_EQ(record->count, 2);
  // An empty record gets a fresh item array.
  EXPECT_EQ(modify_attributes(&empty, 'e', &record->items[0]), empty);
  EXPECT_EQ(codes(empty), (std::vector<int>{1002}));

  free_attributes(&record);
  free_attributes(&other);
  free_attributes(&empty);
}

TEST_F(AttributesTest, ModifyAppendKeepsTheMaskTypeAndCopiesTheMask) {
  unsigned char mask[2] = {0xef, 0xff};  // bit 3 clear
  ATTRIBUTES* source =
      create_attributes(1900, 1, 1, 'k', "VIEW ENT VIS BITMASK", 'i', 2, 8, mask);
  ATTRIBUTES* record = create_attributes(0);
  ASSERT_EQ(modify_attributes(&record, 'e', &source->items[0]), record);
  EXPECT_EQ(record->items[0].value_type, 'i');
  ASSERT_NE(record->items[0].values[1].mask, source->items[0].values[1].mask);
  EXPECT_FALSE(view_mask_bit(record->items[0].values[1].mask, 3));
  EXPECT_TRUE(view_mask_bit(record->items[0].values[1].mask, 4));
  free_attributes(&record);
  free_attributes(&source);
}

TEST_F(AttributesTest, MasksAddedToASlotAreCopiesMarkedAsText) {
  Test_block block;
  const int view = block.add(GCO_VIEW);
  block.add_view_mask(view, 8, {3});
  const ATTRIBUTE_ITEM& item = block[view].attributes->items[0];
  EXPECT_EQ(item.value_type, 't');  // installed through a copy
  EXPECT_EQ(item.values[0].i, 8);
  EXPECT_FALSE(view_mask_bit(item.values[1].mask, 3));
}

TEST_F(AttributesTest, ModifyRemoveByCodeKeepsTheOrder) {
  ATTRIBUTES* record = create_attributes(1900, 4, 1001, 'u', "TAG", 't', 1, "t", 1002, 'u',
                                         "COLOUR", 'i', 2, 1, 2, 20010904, 'u', "MTIME", 't', 1,
                                         "m", 1002, 'u', "COLOUR", 'i', 2, 3, 4);
  ATTRIBUTES* result = modify_attributes(&record, 'g', 1002);
  EXPECT_EQ(result, record);
  EXPECT_EQ(codes(record), (std::vector<int>{1001, 20010904}));
  EXPECT_STREQ(record->items[1].values[0].t, "m");
  free_attributes(&record);
}

TEST_F(AttributesTest, ModifyErrors) {
  ATTRIBUTES* record = create_attributes(1900, 1, 1001, 'u', "TAG", 't', 1, "one");
  ATTRIBUTES* none = nullptr;
  struct Case {
    const char* what;
    std::function<ATTRIBUTES*()> call;
    int code;
  };
  const Case cases[] = {
      {"bad mode", [&] { return modify_attributes(&record, 'x', &record); }, 3},
      {"replace from nothing", [&] { return modify_attributes(&record, '=', &none); }, 1},
      {"append to nothing", [&] { return modify_attributes(&none, 'c', &record); }, 1},
      {"item to nothing",
       [&] { return modify_attributes(&none, 'e', &record->items[0]); }, 1},
      {"remove from nothing", [&] { return modify_attributes(&none, 'g', 1001); }, 1},
      {"append nothing", [&] { return modify_attributes(&record, 'c', &none); }, 7},
      {"append a null item",
       [&] { return modify_attributes(&record, 'e', static_cast<ATTRIBUTE_ITEM*>(nullptr)); }, 7},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.call(), nullptr) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), gco_error_report(c.code, "modify_attributes"))
        << c.what;
    EXPECT_EQ(codes(record), std::vector<int>{1001}) << c.what;
    EXPECT_EQ(none, nullptr);
  }
  free_attributes(&record);
}

TEST_F(AttributesTest, ModifyFailuresLeaveTheRecordAsItWas) {
  ATTRIBUTES* other = create_attributes(1900, 1, 1002, 'u', "COLOUR", 'i', 2, 1, 2);
  for (int mode : {'c', '='}) {
    ATTRIBUTES* record = create_attributes(1900, 1, 1001, 'u', "TAG", 't', 1, "one");
    const long allocations = expect_allocation_failures_reported(
        std::string("modify_attributes ") + static_cast<char>(mode),
        {.attempt = [&] { return modify_attributes(&record, mode, &other) != nullptr; },
         .input_differences =
             [&] {
               const bool same = codes(record) == std::vector<int>{1001} &&
                                 std::string(record->items[0].values[0].t) == "one";
               return same ? std::string() : std::string("the record changed");
             }});
    EXPECT_GT(allocations, 0);
    EXPECT_EQ(codes(record), mode == 'c' ? (std::vector<int>{1001, 1002}) : std::vector<int>{1002});
    free_attributes(&record);
  }
  free_attributes(&other);
}

TEST_F(AttributesTest, FreeReportsMissingRecords) {
  ATTRIBUTES* none = nullptr;
  testing::internal::CaptureStdout();
  free_attributes(&none);
  free_attribute(nullptr);
  EXPECT_EQ(copy_attributes(&none), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            gco_error_report(1, "free_attributes") + gco_error_report(1, "free_attribute") +
                gco_error_report(1, "copy_attributes"));

  ATTRIBUTES* record = create_attributes(1900, 1, 1001, 'u', "TAG", 't', 1, "x");
  free_attribute(&record->items[0]);
  EXPECT_EQ(record->items[0].values, nullptr);
  EXPECT_EQ(record->items[0].nvalues, 0);
  free_attributes(&record);
}

TEST_F(AttributesTest, TagHelpers) {
  Test_block block;
  const int id = block.add(GCO_POINT);
  EXPECT_EQ(set_tag_attribute(block.slots(), id, "created"), 0);  // no record yet
  EXPECT_EQ(codes(block[id].attributes), std::vector<int>{1001});
  EXPECT_EQ(add_tag_attribute(block.slots(), id, "second"), -2);
  char text[32];
  EXPECT_EQ(copy_tag_attribute_text(block.slots(), id, text, sizeof text), 0);
  EXPECT_STREQ(text, "created");

  EXPECT_EQ(set_tag_attribute(block.slots(), id, "a much longer tag text"), 0);
  EXPECT_EQ(copy_tag_attribute_text(block.slots(), id, text, sizeof text), 0);
  EXPECT_STREQ(text, "a much longer tag text");
  char small[5];
  EXPECT_EQ(copy_tag_attribute_text(block.slots(), id, small, sizeof small), 0);
  EXPECT_STREQ(small, "a mu");  // cut to the buffer

  const int other = block.add(GCO_POINT);
  EXPECT_EQ(copy_tag_attribute_text(block.slots(), other, text, sizeof text), -1);
  block.add_ints(other, 1001, "TAG", {3});
  EXPECT_EQ(set_tag_attribute(block.slots(), other, "x"), -3);
  EXPECT_EQ(copy_tag_attribute_text(block.slots(), other, text, sizeof text), -1);
}

TEST_F(AttributesTest, AddHelpersRefuseDuplicatesAndAddTheirItems) {
  Test_block block;
  const int id = block.add(GCO_FACE);
  EXPECT_EQ(add_colour_attribute(block.slots(), id, 100, 255), 0);
  EXPECT_EQ(add_colour_attribute(block.slots(), id, 1, 2), -2);
  EXPECT_EQ(add_mtime_attribute(block.slots(), id, "1700000000"), 0);
  EXPECT_EQ(add_mtime_attribute(block.slots(), id, "0"), -2);
  EXPECT_EQ(add_gco_text_attribute(block.slots(), id, 30317, "CAD_SOURCE", "UG"), 0);
  const int ints[] = {4, 5, 6};
  EXPECT_EQ(add_gco_int_attribute(block.slots(), id, 121203, "FACE_SPLIT_LIST", 3, ints), 0);
  EXPECT_EQ(add_tag_attribute(block.slots(), -1, "x"), -1);

  const ATTRIBUTES* r = block[id].attributes;
  EXPECT_EQ(codes(r), (std::vector<int>{1002, 20010904, 30317, 121203}));
  const ATTRIBUTE_ITEM& colour = r->items[0];
  EXPECT_EQ(colour.class_, 'u');
  EXPECT_STREQ(colour.name, "COLOUR");
  EXPECT_EQ(colour.value_type, 'i');
  EXPECT_EQ(colour.values[1].i, 255);
  EXPECT_STREQ(r->items[1].name, "MTIME");
  EXPECT_STREQ(r->items[2].values[0].t, "UG");
  EXPECT_EQ(r->items[3].class_, 'u');
  EXPECT_EQ(r->items[3].nvalues, 3);
  EXPECT_EQ(r->items[3].values[2].i, 6);
}

TEST_F(AttributesTest, SolidMassPropertiesOnlyForSolids) {
  struct Case {
    int type;
    std::initializer_list<double> values;
    int result;
  };
  const Case cases[] = {
      {GCO_BREPSOL, {1, 2, 3, 4, 5, 6}, 0}, {GCO_OPENSOL, {1, 2, 3, 4, 5}, 0},
      {GCO_FCETSOL, {1, 2, 3, 4, 5}, 0},    {GCO_CSGSOL, {1, 2, 3, 4, 5}, 0},
      {GCO_FCETSOL2, {1, 2, 3, 4, 5}, 0},   {GCO_PRIMSOL, {1, 2, 3, 4, 5}, -1},
      {GCO_DESIGN, {1, 2, 3, 4, 5}, -1},    {GCO_BREPSOL, {1, 2, 3}, -1},
  };
  for (const Case& c : cases) {
    Test_block block;
    const int id = block.add(c.type);
    block.add_reals(id, 80001, "MPROPS", c.values);
    double out[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(get_solid_mprops(block.slots(), id, out), c.result) << c.type;
    if (c.result == 0) {
      EXPECT_EQ(out[4], 5.0);
    }
  }
  Test_block bare;
  double out[5];
  EXPECT_EQ(get_solid_mprops(bare.slots(), bare.add(GCO_BREPSOL), out), -1);
}

// A record added and freed gives the slot the same items as copies of its
// items would, whether its items are moved in (into a slot without
// attributes, or after the slot's own) or copied: a name with bytes after
// its end, an unknown value type and a mask item are copied.
TEST_F(AttributesTest, AddedAndFreedRecordsGiveTheSlotWhatCopiesWould) {
  unsigned char mask[2] = {0xef, 0xff};
  const std::function<ATTRIBUTES*()> makes[] = {
      [] { return create_attributes(1900, 2, 1001, 'u', "TAG", 't', 2, "A", nullptr, 1002, 'u', "COLOUR", 'i', 2, 100, 7); },
      [] { return create_attributes(1900, 1, 77, 'k', "REALS", 'd', 3, 1.5, -2.0, 0.25); },
      [] {
        ATTRIBUTES* r = create_attributes(1900, 1, 78, 'u', "RAW", 'i', 1, 5);
        r->items[0].value_type = 'x';  // a copy leaves its cells zero
        return r;
      },
      [] {
        ATTRIBUTES* r = create_attributes(1900, 1, 79, 'u', "AB", 'i', 1, 6);
        r->items[0].name[3] = 'Z';  // a copy clears the field after the name
        return r;
      },
      [&] { return create_attributes(1900, 1, 1, 'k', "VIEW ENT VIS BITMASK", 'i', 2, 8, mask); },
      [] { return create_attributes(1900, 1, 80, 'u', "EMPTY", 'i', 0); },
  };
  auto expect_same = [](const ATTRIBUTES* a, const ATTRIBUTES* b, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->count, b->count);
    for (int i = 0; i < a->count; ++i) {
      const ATTRIBUTE_ITEM& x = a->items[i];
      const ATTRIBUTE_ITEM& y = b->items[i];
      EXPECT_EQ(x.class_, y.class_) << i;
      EXPECT_EQ(x.code, y.code) << i;
      EXPECT_EQ(std::memcmp(x.name, y.name, sizeof x.name), 0) << i;
      EXPECT_EQ(x.value_type, y.value_type) << i;
      ASSERT_EQ(x.nvalues, y.nvalues) << i;
      ASSERT_EQ(x.values == nullptr, y.values == nullptr) << i;
      for (int k = 0; k < x.nvalues; ++k) {
        if (x.code == 1 && k == 1) {
          EXPECT_EQ(x.values[1].mask[0], y.values[1].mask[0]) << i;
        } else if (x.value_type == 't' && x.code != 1) {
          EXPECT_EQ(x.values[k].t == nullptr, y.values[k].t == nullptr) << i;
          if (x.values[k].t && y.values[k].t) {
            EXPECT_STREQ(x.values[k].t, y.values[k].t) << i;
          }
        } else {
          EXPECT_EQ(std::memcmp(&x.values[k], &y.values[k], sizeof x.values[k]), 0) << i << " cell " << k;
        }
      }
    }
  };
  for (size_t first = 0; first < std::size(makes); ++first) {
    for (size_t second = 0; second < std::size(makes); ++second) {
      Test_block block;
      const int copied = block.add(GCO_FACE);
      const int added = block.add(GCO_FACE);
      for (size_t m : {first, second}) {
        ATTRIBUTES* record = makes[m]();
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(add_entity_attributes(block.slots(), copied, record), 0);
        free_attributes(&record);
        ASSERT_EQ(add_and_free_attributes(block.slots(), added, makes[m]()), 0);
      }
      expect_same(block[copied].attributes, block[added].attributes,
                  std::to_string(first) + " then " + std::to_string(second));
    }
  }
}
