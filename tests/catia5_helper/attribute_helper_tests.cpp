// The attribute adders and getters of the CATIA V5 helper library: the name
// tables, the duplicate rules and the attributes through a .gco write and
// load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/scoped_env.h"

namespace {

// Counts by code, not by name or value, so two spellings that map to one code count together. A
// slot without a list gives 0, because the loop tests the pointer before it reads the count.
int item_count(HEntity_definition* slots, int id, int code) {
  const ATTRIBUTES* a = slots[id].attributes;
  int n = 0;
  for (int i = 0; a && i < a->count; ++i) n += a->items[i].code == code;
  return n;
}

// The pointer leads into the slot's own list and is no copy. Tests that read through it at once
// rely on an earlier add having put the code there.
const ATTRIBUTE_ITEM* first_item(HEntity_definition* slots, int id, int code) {
  const ATTRIBUTES* a = slots[id].attributes;
  for (int i = 0; a && i < a->count; ++i)
    if (a->items[i].code == code) return &a->items[i];
  return nullptr;
}

// Takes over the heap text of a getter, so a test can compare it in one expression and leave
// nothing to free. The "<null>" marker keeps a missing text apart from an empty one.
std::string owned(char* text) {
  std::string s = text ? text : "<null>";
  std::free(text);
  return s;
}

// Gives each test a block of its own holding one point without attributes, which `id_` names.
class Attribute_helpers : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    // Cleared so that the shell running the tests cannot change the results. The test of empty
    // values sets this one itself.
    env_.unset("VX_CATIA5_EMPTY_ATTRIBUTES");
    env_.unset("VX_CATIA5_REC_INC");
    id_ = block_.add(GCO_POINT);
  }
  // Asked for on each use instead of being kept, since some tests add entities to the block
  // halfway through.
  HEntity_definition* slots() { return block_.slots(); }
  Scoped_env env_;
  Test_block block_;
  int id_ = 0;
};

// One row of a name table, used for the text, integer and double lookups alike.
struct Text_name_case {
  const char* name;
  int code;
  // The class does not settle what a duplicate does: PART_NUMBER and ASSOCIATIVE are both 'k', yet
  // the first is refused a second time and the second repeats.
  char attribute_class;
};

TEST_F(Attribute_helpers, TextNamesGiveTheirCodeAndClass) {
  // Matching minds case: PART_NUMBER is 1013, part_number falls through to 44444. Some rows match
  // on a part of the name, and there the order of the tests matters: UTF8_SHAPE_NAME and
  // SHAPE_NAME_CONTEXT both give 1021, so SHAPE_NAME goes before UTF8_ and CONTEXT, while
  // UTF8_CONTEXT gives 84444, so UTF8_ goes before CONTEXT.
  const Text_name_case cases[] = {
      {"BIN_NAME", 1011, 'k'},          {"PART_NUMBER", 1013, 'k'},
      {"Source", 1016, 'u'},            {"Revision", 1020, 'u'},
      {"MY_SHAPE_NAME_2", 1021, 'k'},   {"AT-TYPE", 8884, 'k'},
      {"SET", 11001, 'k'},              {"MPARTNAME", 21001, 'k'},
      {"INST_NAME", 21105, 'u'},        {"ALIAS", 21112, 'k'},
      {"REPRESENTATION", 21113, 'k'},   {"VIEW_TYPE", 30312, 'k'},
      {"ASSOCIATIVE", 30320, 'k'},      {"ASSOCIATIVE_POSITION_REF", 30325, 'k'},
      {"A_CONTEXT_B", 40004, 'k'},      {"CGR_FLAG", 46238, 'k'},
      {"SELECTION_SET_7", 44447, 'k'},  {"PARAMETER_NAME", 44448, 'u'},
      {"PARAMETER_VALUE", 44449, 'u'},  {"MATERIAL_NAME", 60000, 'u'},
      {"MATERIAL_REFLECTION_MODE", 60003, 'u'}, {"FLEXIBLE", 71107, 'k'},
      {"UTF8_LOCALE", 81001, 'k'},      {"UTF8_DETNAME", 81103, 'k'},
      {"X_UTF8_Y", 84444, 'u'},         {"Kolvane Version", 33300002, 'k'},
      {"KolVane Mode", 33300004, 'k'},  {"CURRENT CAPTURE", 20150213, 'k'},
      {"part_number", 44444, 'u'},      {"UTF8_SHAPE_NAME", 1021, 'k'},
      {"SHAPE_NAME_CONTEXT", 1021, 'k'}, {"UTF8_CONTEXT", 84444, 'u'},
  };
  for (const Text_name_case& c : cases) {
    // Reset for each row, so a lookup that leaves the class unset fails here and does not pass on
    // the previous row's letter.
    char cls = 0;
    EXPECT_EQ(vxc_text_attribute_code(c.name, &cls), c.code) << c.name;
    EXPECT_EQ(cls, c.attribute_class) << c.name;
  }
}

// Each value type has its own table: SELECTION_SET is 44446 as an integer, while SELECTION_SET_7
// is 44447 as a text. Names without a row of their own end at 44444 with class 'u' in both tables
// here.
TEST_F(Attribute_helpers, IntegerAndDoubleNamesGiveTheirCodeAndClass) {
  const Text_name_case integers[] = {
      {"REVERSE_EDGE", 21108, 'k'}, {"view_visible_pmi", 30301, 'k'}, {"ASSOCIATED_GROUP_ID", 40001, 'k'},
      {"SELECTION_SET", 44446, 'k'}, {"CURRENT CAPTURE HEID", 20150216, 'k'}, {"PSSURFTYPE", 44444, 'u'},
      {"VX_GCO_GENERATED_ENT", 44444, 'u'}, {"whatever", 44444, 'u'},
  };
  for (const Text_name_case& c : integers) {
    char cls = 0;
    EXPECT_EQ(vxc_integer_attribute_code(c.name, &cls), c.code) << c.name;
    EXPECT_EQ(cls, c.attribute_class) << c.name;
  }
  // Two spellings of the density share code 80002, so an item's code alone does not tell which
  // name it was added under.
  const Text_name_case doubles[] = {
      {"ORIG_FACE_COUNT", 21107, 'k'}, {"CAPTURE_ZOOM", 30306, 'k'}, {"CAPTURE_ANGLE", 30307, 'k'},
      {"DENSITY Kg/M^3", 80002, 'u'},  {"SAMDensity", 80002, 'u'},   {"MASS", 44444, 'u'},
  };
  for (const Text_name_case& c : doubles) {
    char cls = 0;
    EXPECT_EQ(vxc_double_attribute_code(c.name, &cls), c.code) << c.name;
    EXPECT_EQ(cls, c.attribute_class) << c.name;
  }
}

// The slot starts with a null list, so the first add has to create it and the next two have to
// extend it without losing what is there.
TEST_F(Attribute_helpers, FirstAddMergesIntoAnEmptySlotAndLaterOnesAppend) {
  EXPECT_EQ(slots()[id_].attributes, nullptr);
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, slots(), id_, "PART_NUMBER", "PN-1"), 0);
  ASSERT_NE(slots()[id_].attributes, nullptr);
  EXPECT_EQ(VXC_add_integer_attribute(nullptr, 0, slots(), id_, "SIMPLIFIED", 4), 0);
  EXPECT_EQ(VXC_add_double_attribute(nullptr, 0, slots(), id_, "CAPTURE_ZOOM", 2.5), 0);
  ASSERT_EQ(slots()[id_].attributes->count, 3);
  const ATTRIBUTE_ITEM* part = first_item(slots(), id_, 1013);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->class_, 'k');
  EXPECT_EQ(part->value_type, 't');
  EXPECT_STREQ(part->name, "PART_NUMBER");
  EXPECT_STREQ(part->values[0].t, "PN-1");
  // `value_type` follows the adder that was called and tells which member of `values` holds the
  // data: 't', 'i' or 'd'.
  EXPECT_EQ(first_item(slots(), id_, 44452)->value_type, 'i');
  EXPECT_EQ(first_item(slots(), id_, 30306)->value_type, 'd');
}

// A negative id or a null text counts as nothing to do and returns 0, so a 0 from an adder does
// not prove that an item was stored.
TEST_F(Attribute_helpers, NegativeIdsAndNullTextsAddNothing) {
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, slots(), -1, "PART_NUMBER", "x"), 0);
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, slots(), id_, nullptr, "x"), 0);
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, slots(), id_, "PART_NUMBER", nullptr), 0);
  EXPECT_EQ(VXC_add_integer_attribute(nullptr, 0, slots(), -3, "SIMPLIFIED", 1), 0);
  EXPECT_EQ(VXC_add_double_attribute(nullptr, 0, slots(), -3, "MASS", 1.0), 0);
  // Still null: the ignored calls do not even leave an empty list behind.
  EXPECT_EQ(slots()[id_].attributes, nullptr);
}

TEST_F(Attribute_helpers, TextDuplicatesAreRefusedOrRepeatedByCode) {
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, slots(), id_, "PART_NUMBER", "a"), 0);
  // -2 reports the duplicate, and the value stored first stays.
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, slots(), id_, "PART_NUMBER", "b"), -2);
  EXPECT_EQ(item_count(slots(), id_, 1013), 1);
  EXPECT_STREQ(first_item(slots(), id_, 1013)->values[0].t, "a");
  // Names whose codes may stand more than once in a slot. "user name" has no row and takes the
  // general code 44444; "X_UTF8_" takes 84444 through its UTF8_ part.
  const char* repeating[] = {"PARAMETER_NAME", "PARAMETER_VALUE", "SELECTION_SET_A", "user name",
                             "ASSOCIATIVE", "X_UTF8_"};
  for (const char* name : repeating) {
    EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, slots(), id_, name, "1"), 0) << name;
    EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, slots(), id_, name, "2"), 0) << name;
  }
  EXPECT_EQ(item_count(slots(), id_, 44448), 2);
  EXPECT_EQ(item_count(slots(), id_, 44447), 2);
  EXPECT_EQ(item_count(slots(), id_, 44444), 2);
  EXPECT_EQ(item_count(slots(), id_, 30320), 2);
  EXPECT_EQ(item_count(slots(), id_, 84444), 2);
}

// The code picks one of four outcomes for a second add: replace the value, append another item,
// append only if the value is new, or refuse with -2.
TEST_F(Attribute_helpers, IntegerDuplicateRules) {
  // Replaced in place.
  EXPECT_EQ(VXC_add_integer_attribute(nullptr, 0, slots(), id_, "REVERSE_EDGE", 1), 0);
  // Returns 0 like a first add; only the count of 1 and the value read back show that the old item
  // was overwritten.
  EXPECT_EQ(VXC_add_integer_attribute(nullptr, 0, slots(), id_, "REVERSE_EDGE", 0), 0);
  EXPECT_EQ(item_count(slots(), id_, 21108), 1);
  EXPECT_EQ(VXC_get_integer_attribute(slots(), id_, "REVERSE_EDGE"), 0);
  // Repeated.
  EXPECT_EQ(VXC_add_integer_attribute(nullptr, 0, slots(), id_, "view_visible_pmi", 1), 0);
  EXPECT_EQ(VXC_add_integer_attribute(nullptr, 0, slots(), id_, "view_visible_pmi", 2), 0);
  EXPECT_EQ(item_count(slots(), id_, 30301), 2);
  // By value.
  EXPECT_EQ(VXC_add_integer_attribute(nullptr, 0, slots(), id_, "SELECTION_SET", 5), 0);
  // The same value is refused, while 6 on the next line is accepted, which leaves the two items 5
  // and 6.
  EXPECT_EQ(VXC_add_integer_attribute(nullptr, 0, slots(), id_, "SELECTION_SET", 5), -2);
  EXPECT_EQ(VXC_add_integer_attribute(nullptr, 0, slots(), id_, "SELECTION_SET", 6), 0);
  EXPECT_EQ(item_count(slots(), id_, 44446), 2);
  // Refused.
  EXPECT_EQ(VXC_add_integer_attribute(nullptr, 0, slots(), id_, "SIMPLIFIED", 1), 0);
  EXPECT_EQ(VXC_add_integer_attribute(nullptr, 0, slots(), id_, "SIMPLIFIED", 2), -2);
  EXPECT_EQ(VXC_get_integer_attribute(slots(), id_, "SIMPLIFIED"), 1);
  // Doubles: only user codes repeat.
  EXPECT_EQ(VXC_add_double_attribute(nullptr, 0, slots(), id_, "CAPTURE_ANGLE", 1.0), 0);
  EXPECT_EQ(VXC_add_double_attribute(nullptr, 0, slots(), id_, "CAPTURE_ANGLE", 2.0), -2);
  EXPECT_EQ(VXC_add_double_attribute(nullptr, 0, slots(), id_, "MASS", 1.0), 0);
  // MASS has no row in the double table and so gets 44444, which repeats; CAPTURE_ANGLE has its
  // own code, 30307, and does not.
  EXPECT_EQ(VXC_add_double_attribute(nullptr, 0, slots(), id_, "MASS", 2.0), 0);
  EXPECT_EQ(item_count(slots(), id_, 30307), 1);
}

// This overload takes the value as a CATUnicodeString. Its third argument picks UTF-8 (1) or
// eight-bit (0) storage, and its fourth asks for the info line.
TEST_F(Attribute_helpers, UnicodeValueFormReplacesAtTypeAndSkipsEmptyValues) {
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, 0, 0, slots(), id_, "AT-TYPE", CATUnicodeString("old")), 0);
  // For AT-TYPE the -2 comes back although the value has been replaced, so here the code does not
  // mean that the slot is unchanged.
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, 0, 0, slots(), id_, "AT-TYPE", CATUnicodeString("new")), -2);
  EXPECT_EQ(item_count(slots(), id_, 8884), 1);
  EXPECT_STREQ(first_item(slots(), id_, 8884)->values[0].t, "new");
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, 0, 0, slots(), id_, "PART_NAME", CATUnicodeString("a")), 0);
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, 0, 0, slots(), id_, "PART_NAME", CATUnicodeString("b")), -2);

  // An empty value is dropped with a return of 0, except under PARAMETER_VALUE, which keeps it.
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, 0, 0, slots(), id_, "Source", CATUnicodeString()), 0);
  EXPECT_EQ(item_count(slots(), id_, 1016), 0);
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, 0, 0, slots(), id_, "PARAMETER_VALUE", CATUnicodeString()), 0);
  EXPECT_EQ(item_count(slots(), id_, 44449), 1);
  // Takes effect on the very next add, so the adder must not hold on to an answer from the calls
  // before.
  env_.set("VX_CATIA5_EMPTY_ATTRIBUTES", "1");
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, 0, 0, slots(), id_, "Source", CATUnicodeString()), 0);
  EXPECT_EQ(item_count(slots(), id_, 1016), 1);
}

// The same text is stored as the two bytes c3 bc under one name and as the single byte fc under
// the other. Two names are used because a second add of PART_NAME would be refused.
TEST_F(Attribute_helpers, UnicodeValuesInUtf8AndEightBitForm) {
  CATUnicodeString value;
  ASSERT_EQ(value.BuildFromUTF8("M\xc3\xbcller"), S_OK);
  VXC_add_text_attribute(nullptr, 0, 1, 0, slots(), id_, "PART_NAME", value);
  VXC_add_text_attribute(nullptr, 0, 0, 0, slots(), id_, "Source", value);
  EXPECT_STREQ(first_item(slots(), id_, 1012)->values[0].t, "M\xc3\xbcller");
  EXPECT_STREQ(first_item(slots(), id_, 1016)->values[0].t, "M\xfcller");
  // Both forms come back as the same string, so a caller of this getter need not know which one
  // was stored.
  EXPECT_EQ(VXC_get_text_attribute_CATUnicodeString(slots(), id_, "PART_NAME"), value);
  EXPECT_EQ(VXC_get_text_attribute_CATUnicodeString(slots(), id_, "Source"), value);
}

TEST_F(Attribute_helpers, VerboseAddsWriteAnInfoLine) {
  // An array and not a pointer to a literal, since mkstemp writes the final name over the X
  // characters.
  char path[] = "/tmp/catia5_progress_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // Set before the open, which takes no path argument.
  std::snprintf(progress_file_path, sizeof progress_file_path, "%s", path);
  ASSERT_EQ(open_progress_file(), 0);
  // On for all four adds below, so only the stream and the verbose argument decide which of them
  // write a line.
  progress_switches.info = 1;
  VXC_add_text_attribute(progress_stream(), 1, slots(), id_, "PART_NAME", "Bracket");
  VXC_add_text_attribute(progress_stream(), 0, slots(), id_, "Source", "quiet");
  VXC_add_text_attribute(nullptr, 1, slots(), id_, "Revision", "no stream");
  CATUnicodeString name("Colour");
  // The name is a variable because this overload may shorten it in place.
  VXC_add_text_attribute(progress_stream(), 0, 0, 1, slots(), id_, name, CATUnicodeString("blue"));
  // Closed before the read, so that lines still held in a buffer reach the file.
  close_progress_file();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  ::unlink(path);
  // The name is padded to 20 columns. The plain text form ends its line with the arrow, the
  // Unicode form below does not.
  EXPECT_NE(text.str().find("Info: PART_NAME           : Bracket <=========\n"), std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("Info: Colour              : blue\n"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("quiet"), std::string::npos);
  EXPECT_EQ(text.str().find("no stream"), std::string::npos);
  // The progress state is global to the process; without the reset later tests would inherit this
  // path and switch.
  reset_progress_state();
}

TEST_F(Attribute_helpers, LongNamesAreCutInACopy) {
  const std::string long_name(100, 'N');
  // The caller's text may be a literal or shared: it must stay whole.
  const std::string before = long_name;
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, slots(), id_, long_name.c_str(), "v"), 0);
  EXPECT_EQ(long_name, before);
  // A name with no row in the table, so the item is found under 44444.
  const ATTRIBUTE_ITEM* item = first_item(slots(), id_, 44444);
  ASSERT_NE(item, nullptr);
  // The record holds the first GCO_ATTRIBUTE_NAME_SIZE - 1 characters.
  EXPECT_EQ(std::string(item->name), long_name.substr(0, GCO_ATTRIBUTE_NAME_SIZE - 1));
}

// Unlike the plain text form, this one cuts the caller's own string: 90 characters go in and 80
// are left in `name` afterwards.
TEST_F(Attribute_helpers, UnicodeNameFormShortensTheCallersName) {
  CATUnicodeString name(std::string(90, 'a').c_str());
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, 0, 0, slots(), id_, name, CATUnicodeString("v")), 0);
  EXPECT_EQ(name.GetLengthInChar(), 80);
  // Two-byte characters: the UTF-8 form is shortened until it fits 80 bytes.
  std::string wide;
  // 50 characters but 100 bytes, so a limit counted in characters would let the name pass whole.
  for (int i = 0; i < 50; ++i) wide += "\xc3\xa9";
  CATUnicodeString utf8_name;
  ASSERT_EQ(utf8_name.BuildFromUTF8(wide.c_str()), S_OK);
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, 1, 0, slots(), id_, utf8_name, CATUnicodeString("w")), 0);
  // Both names count here, the first one added with the UTF-8 argument at 0 too: this overload
  // files unlisted names under 84444, where the plain text form uses 44444.
  EXPECT_EQ(item_count(slots(), id_, 84444), 2);
  const ATTRIBUTES* a = slots()[id_].attributes;
  // 79 bytes at most, which leaves room for the terminator in 80.
  EXPECT_LE(std::strlen(a->items[1].name), 79u);
  EXPECT_EQ(a->items[1].class_, 'u');
  CATUnicodeString empty;
  // An empty name adds nothing and returns 0; the count below stays at 2.
  EXPECT_EQ(VXC_add_text_attribute(nullptr, 0, 0, 0, slots(), id_, empty, CATUnicodeString("v")), 0);
  EXPECT_EQ(a->count, 2);
}

TEST_F(Attribute_helpers, ViewMaskIsCopiedAndRefusedTwice) {
  // On the heap so that the test can free it and then read the stored copy. Nine bits need two
  // bytes: eight fill the first and the ninth starts the second.
  auto* mask = static_cast<unsigned char*>(std::malloc(2));
  mask[0] = 0xA5;
  mask[1] = 0x80;
  EXPECT_EQ(VXC_add_view_ent_visibility_attribute(nullptr, 0, slots(), id_, 9, mask), 0);
  const ATTRIBUTE_ITEM* item = first_item(slots(), id_, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->name, "VIEW ENT VIS BITMASK");
  EXPECT_EQ(item->values[0].i, 9);
  // Compared while `mask` is still allocated, since the value of a freed pointer may not be used.
  EXPECT_NE(item->values[1].mask, mask);
  // The caller frees its own mask; the block's copy stays readable.
  std::free(mask);
  EXPECT_EQ(item->values[1].mask[0], 0xA5);
  const unsigned char other[2] = {0, 0};
  // Refused although the bits differ: the mask already there counts, not its content.
  EXPECT_EQ(VXC_add_view_ent_visibility_attribute(nullptr, 0, slots(), id_, 9, other), -2);
  EXPECT_EQ(VXC_add_view_ent_visibility_attribute(nullptr, 0, slots(), -1, 9, other), 0);
}

TEST_F(Attribute_helpers, DataTagBothForms) {
  CATUnicodeString tag;
  // Without a tag the getter reports -1, which sets a missing tag apart from an empty one.
  EXPECT_EQ(VXC_get_gco_data_tag(slots(), id_, tag), -1);
  // The first argument asks for the UTF-8 form. The returned text is the caller's to free.
  char* utf8 = VXC_add_gco_data_tag(1, slots(), id_, CATUnicodeString("T-1"));
  ASSERT_NE(utf8, nullptr);
  EXPECT_STREQ(utf8, "T-1");
  std::free(utf8);
  EXPECT_EQ(VXC_get_gco_data_tag(slots(), id_, tag), 0);
  EXPECT_EQ(tag, CATUnicodeString("T-1"));
  // Returns a text although the slot already has a tag, so a non-null result does not mean that an
  // item was added; the count stays at 1.
  EXPECT_NE(VXC_add_gco_data_tag(0, slots(), id_, CATUnicodeString("T-2")), nullptr);
  EXPECT_EQ(item_count(slots(), id_, 1001), 1);
  EXPECT_EQ(VXC_add_gco_data_tag(0, slots(), -1, CATUnicodeString("T")), nullptr);
}

TEST_F(Attribute_helpers, FileStatsAddedOnceAndNameOnlyOnDesign) {
  char path[] = "/tmp/catia5_stats_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "12345", 5), 5);
  ::close(fd);
  const int design = block_.add(GCO_DESIGN);
  // Returns 1 when the items were added, 0 when the slot already has them and -1 when the file
  // cannot be used.
  EXPECT_EQ(VXC_add_gco_file_stats(path, slots(), id_), 1);
  EXPECT_EQ(VXC_add_gco_file_stats(path, slots(), id_), 0);
  EXPECT_EQ(VXC_add_gco_file_stats(path, slots(), design), 1);
  EXPECT_EQ(item_count(slots(), id_, 33300005), 0);
  EXPECT_EQ(item_count(slots(), design, 33300005), 1);
  // The size in bytes, from the five characters written above.
  EXPECT_EQ(first_item(slots(), id_, 33300006)->values[0].i, 5);
  // 24 characters is the length of a ctime text without its newline.
  EXPECT_EQ(std::strlen(first_item(slots(), id_, 33300001)->values[0].t), 24u);
  EXPECT_EQ(item_count(slots(), id_, 33300000), 1);
  // -1 and not 0, although this slot already has its items: the file is looked at before the slot.
  EXPECT_EQ(VXC_add_gco_file_stats("/no/such/file", slots(), id_), -1);
  EXPECT_EQ(VXC_add_gco_file_stats(nullptr, slots(), id_), -1);
  // A slot with only the save time counts as done.
  const int other = block_.add(GCO_POINT);
  block_.add_text(other, 33300001, "FILESAVETIME", "x");
  EXPECT_EQ(VXC_add_gco_file_stats(path, slots(), other), 0);
  EXPECT_EQ(slots()[other].attributes->count, 1);
  ::unlink(path);
}

TEST_F(Attribute_helpers, GettersByCodeOrByName) {
  EXPECT_EQ(VXC_get_integer_attribute(slots(), id_, "SIMPLIFIED"), VXC_NO_INTEGER_ATTRIBUTE);
  // Starts at a value the getter would not write, so the 0 below shows that it was set. The flag
  // is needed because a missing double also reads as 0.0.
  int found = 7;
  EXPECT_EQ(VXC_get_double_attribute(slots(), id_, "MASS", &found), 0.0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(owned(VXC_get_text_attribute(slots(), id_, "PART_NAME")), "<null>");

  // Looked up by code: the item's own name does not matter.
  block_.add_ints(id_, 445610, "anything", {12});
  block_.add_ints(id_, 30308, "other", {3});
  block_.add_reals(id_, 21107, "faces", {6.0});
  // Two values under one item; the getter gives back the second, 0.25, and not the 100.0.
  block_.add_reals(id_, 99991006, "OPACITY", {100.0, 0.25});
  block_.add_text(id_, 1013, "pn", "P-9");
  block_.add_text(id_, 30000, "type", "wire");
  block_.add_text(id_, 30320, "assoc", "yes");
  // Looked up by name.
  block_.add_ints(id_, 1, "NON_MANIFOLD", {1});
  block_.add_ints(id_, 2, "NON_MANIFOLD", {2});
  block_.add_reals(id_, 3, "MASS", {4.5});
  block_.add_text(id_, 4, "MY TEXT", "first");
  block_.add_text(id_, 5, "MY TEXT", "second");
  // Found under 445610, while the integer adder files this name under 44444: the getters have
  // their own table, which need not agree with that of the adders.
  EXPECT_EQ(VXC_get_integer_attribute(slots(), id_, "PSSURFTYPE"), 12);
  EXPECT_EQ(VXC_get_integer_attribute(slots(), id_, "MANAGED_HIDESHOW"), 3);
  EXPECT_EQ(VXC_get_integer_attribute(slots(), id_, "NON_MANIFOLD"), 2);  // the last wins
  EXPECT_EQ(VXC_get_double_attribute(slots(), id_, "ORIG_FACE_COUNT", &found), 6.0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(VXC_get_double_attribute(slots(), id_, "OPACITY", &found), 0.25);
  EXPECT_EQ(VXC_get_double_attribute(slots(), id_, "MASS", &found), 4.5);
  EXPECT_EQ(owned(VXC_get_text_attribute(slots(), id_, "PART_NUMBER")), "P-9");
  // The opposite of the integer rule above, where the last match is returned.
  EXPECT_EQ(owned(VXC_get_text_attribute(slots(), id_, "MY TEXT")), "first");  // the first wins
  EXPECT_EQ(owned(VXC_get_text_attribute(slots(), id_, "_Elec_Type")), "wire");
  // The two text getters know different names: _Elec_Type leads to code 30000 only in the plain
  // one, and ASSOCIATIVE to 30320 only in the Unicode one. Neither item carries the name asked
  // for, so the other getter finds nothing.
  EXPECT_EQ(VXC_get_text_attribute_CATUnicodeString(slots(), id_, "_Elec_Type"), CATUnicodeString());
  EXPECT_EQ(VXC_get_text_attribute_CATUnicodeString(slots(), id_, "ASSOCIATIVE"), CATUnicodeString("yes"));
  EXPECT_EQ(owned(VXC_get_text_attribute(slots(), id_, "ASSOCIATIVE")), "<null>");
  // An item of that name exists, but it holds a text, so the integer getter passes over it.
  EXPECT_EQ(VXC_get_integer_attribute(slots(), id_, "MY TEXT"), VXC_NO_INTEGER_ATTRIBUTE);
}

TEST_F(Attribute_helpers, UserTextPairs) {
  EXPECT_EQ(VXC_get_user_text_attribute(slots(), id_), nullptr);
  block_.add_text(id_, 46666, "colour", "red");
  block_.add_text(id_, 1013, "pn", "P");
  block_.add_text(id_, 46666, "size", "big");
  // A flat array of name, value, name, value in slot order, ended by a null. Only items of code
  // 46666 go in, so the part number between the two is left out.
  char** pairs = VXC_get_user_text_attribute(slots(), id_);
  ASSERT_NE(pairs, nullptr);
  EXPECT_STREQ(pairs[0], "colour");
  EXPECT_STREQ(pairs[1], "red");
  EXPECT_STREQ(pairs[2], "size");
  EXPECT_STREQ(pairs[3], "big");
  EXPECT_EQ(pairs[4], nullptr);
  // Goes past the null at index 4, so it relies on the array having at least eight entries with
  // the unused ones null, which free ignores.
  for (int i = 0; i < 8; ++i) std::free(pairs[i]);
  std::free(pairs);
}

// Uses a block of its own, whose point has real coordinates to write, unlike the bare point of the
// fixture.
TEST_F(Attribute_helpers, AttributesSurviveAGcoWriteAndLoad) {
  Test_block block;
  double xyz[3] = {1, 2, 3};
  const int id = block.add(GCO_POINT, create_point_at(xyz));
  VXC_add_text_attribute(nullptr, 0, block.slots(), id, "PART_NUMBER", "PN-7");
  VXC_add_integer_attribute(nullptr, 0, block.slots(), id, "SELECTION_SET", 5);
  // A second value under the same code, to see that a repeated item is not merged on the way
  // through the file.
  VXC_add_integer_attribute(nullptr, 0, block.slots(), id, "SELECTION_SET", 6);
  VXC_add_double_attribute(nullptr, 0, block.slots(), id, "DENSITY Kg/M^3", 7.8);
  char path[] = "/tmp/catia5_attrs_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // Success is 0 here but 1 for the load below.
  ASSERT_EQ(put_gco(path, 0, block.slots(), block.count()), 0);
  GCO_block_struct loaded{};
  ASSERT_EQ(load_gco_file(path, &loaded), 1);
  ::unlink(path);
  int found = 0;
  // The block had a single entity, so it is looked for in slot 0 of the loaded one.
  EXPECT_EQ(owned(VXC_get_text_attribute(loaded.gco_data, 0, "PART_NUMBER")), "PN-7");
  EXPECT_EQ(item_count(loaded.gco_data, 0, 44446), 2);
  // Compared exactly, so 7.8 must come back from the file without any rounding.
  EXPECT_EQ(VXC_get_double_attribute(loaded.gco_data, 0, "DENSITY Kg/M^3", &found), 7.8);
  EXPECT_EQ(found, 1);
  // Last, since the getters above read from the memory of the loaded block.
  free_gco_block(&loaded);
}

}  // namespace
