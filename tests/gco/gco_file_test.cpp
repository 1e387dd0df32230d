// The .gco file as a whole: golden bytes of the framing, the writer's
// handling of slots it cannot write and its summary, round trips of every
// record built so far in both forms, the documented changes on load, and
// the rejection of bad files.

#include "gco/file/gco_file.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_faults.h"
#include "gco/records/curves.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "gco/records/topology.h"
#include "gco/access/attribute_access.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/block_builder.h"
#include "tests/support/gco_roundtrip.h"
#include "tests/support/gco_stream_support.h"
#include "tests/support/record_compare.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"

namespace {

// Nine values of a 3 by 3 matrix come first and three of a translation last, here the unit matrix
// and no shift. Being a default argument of test_ditto, a change here alters most dittos that the
// tests make.
const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// The third argument is the design code, which the file holds as one character. '6' is therefore
// written as 54 in ASCII, unlike the number 6 that the golden-bytes case passes. The two ints and
// the double that follow go into the file in that order.
DESIGN* test_design(const char* name = "MODEL") {
  return create_design(900, name, '6', 1000, 2000, 25.4);
}

// detail is the slot number of what the ditto places. Many tests pass 0, the DESIGN slot, since
// the reader accepts it; a negative number is another matter, as a ditto with detail -1 loads as a
// slot without a record.
DITTO* test_ditto(int detail, double scale = 1.0, const double* transform = identity) {
  return create_ditto(2710, detail, scale, transform);
}

// The mode chooses the kind of record: callers pass 2700 for a GCO_DETAIL slot and 2701 for a
// GCO_GROUP slot. The ids are slot numbers, so a caller has to know in which order it added its
// slots.
DETAIL* members(int mode, std::initializer_list<int> ids) {
  const std::vector<int> v(ids);
  return create_detail(mode, static_cast<int>(v.size()), v.data());
}

// Adds an attribute record made with create_attributes to a slot.
void add_record(Test_block& b, int id, ATTRIBUTES* record) {
  // A fatal assertion returns from this helper and not from the test that called it, so a failure
  // here is recorded and the test goes on. The callers hand over the record straight from
  // create_attributes and keep no pointer to it.
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(add_and_free_attributes(b.slots(), id, record), 0);
}

// An attribute item of code 2: int, int, double, int, double, int, int, int.
void add_eight_values(Test_block& b, int id, const char* name, const int ints[6],
                      double third, double fifth) {
  // The create call takes one array of one type, so the two double places, cells 2 and 4, start as
  // 0. The ints 1, 2, 4, 6, 7, 8 become 1, 2, 0, 4, 0, 6, 7, 8, and with 3.5 and 0.25 put in below
  // the file shows 1,2,3.5,4,0.25,6,7,8.
  const int cells[8] = {ints[0], ints[1], 0, ints[2], 0, ints[3], ints[4], ints[5]};
  add_record(b, id, create_attributes(1902, 1, 2, 'u', name, 'i', 8, cells));
  // The item is looked up in the slot after the record was added, because the doubles must go into
  // the copy that the block holds. The search is by code 2, so a slot should have no other item of
  // that code before this one.
  ATTRIBUTE_ITEM* item = first_attribute_item(b.slots(), id, 2);
  ASSERT_NE(item, nullptr);
  item->values[2].d = third;
  item->values[4].d = fifth;
}

// A block of product structure: a design, a detail placed by two dittos, a
// group holding the lot, and type-0 slots standing for geometry.
void product_structure(Test_block& b) {
  // The slots are numbered by the order of these calls: 0 the design, 1 and 2 the type-0 slots, 3
  // the detail, 4 and 5 the dittos, 6 the group. The member lists below and several tests use
  // these numbers, so a new slot belongs at the end.
  b.add(GCO_DESIGN, test_design());
  b.add(GCO_UNKNOWN, nullptr, {.layer = 3, .usage = 'g', .he_id = 501});
  b.add(GCO_UNKNOWN, nullptr, {.layer = 3, .usage = 'g', .he_id = 502});
  b.add(GCO_DETAIL, members(2700, {1, 2}), {.usage = 'g'});
  // The matrix part is a quarter turn about z and the last three values are the shift, so a
  // transform read in the wrong order or transposed would differ from the one written.
  const double moved[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 100.5, -20.25, 3};
  b.add(GCO_DITTO, test_ditto(3, 2.0, moved), {.he_id = 77, .tg_id = 88});
  b.add(GCO_DITTO, test_ditto(3), {.layer = 12});
  const int group = b.add(GCO_GROUP, members(2701, {4, 5, 1}));
  b.add_text(group, 1001, "TAG", "ASSEMBLY GROUP");
  // The value has to equal the group's member count, here 3. Loading sets a positive NUM_ALLOC to
  // that count, so any other positive number would come back changed and the block would no longer
  // load equal.
  b.add_ints(group, 50704, "NUM_ALLOC", {3}, 'k');
}

// Writes a block in one form and returns the whole file.
std::string written_file(Test_block& b, int form, const std::string& path) {
  // The setting is saved and put back because callers may check screen output after this helper.
  // The write itself is checked with EXPECT and not ASSERT, since a fatal assertion cannot be used
  // in a function that returns a value.
  const int quiet = run_settings.quiet;
  run_settings.quiet = 1;
  EXPECT_EQ(put_gco(path.c_str(), form, b.slots(), b.count()), 0);
  run_settings.quiet = quiet;
  return read_whole_file(path);
}

// The values of one slot's framing with empty sections.
int put_plain_framing(gco_stream* s, int id, int type, int he_id = 0) {
  // The values end with the header's usage character. The caller adds the relation section and the
  // attribute section, 10, 0 and 1, 0 when they are empty, which lets a test put a faulty section
  // after a good header. The joined status is 0 when no put failed.
  return put_entity_marker(s, id) | put_int(s, he_id) | put_int(s, 0) | put_int(s, 2) |
         put_char(s, static_cast<char>(type)) | put_int(s, 0) | put_char(s, 'm') | put_int(s, 0) |
         put_char(s, 'y') | put_char(s, 'y') | put_char(s, 'n');
}

// Version 9, the slot count and units of 1.0 follow the magic, which is not put here. The count is
// the caller's claim and is not compared with the slots that are then put, which the rejection
// tests use.
int put_file_header(gco_stream* s, int count) {
  return put_int(s, 9) | put_int(s, count) | put_double(s, 1.0);
}

// The point slot that the framing tests write: ids 31 and -32; type 1,
// layer 600006, realm 'd', realm id -40004 (format 2 only), status 200,
// visible -3, usage 'g'; at (1.5, 2.5, 3.5).
void expect_framing_test_point(const HEntity_definition& slot, int realm_id) {
  EXPECT_EQ(slot.he_id, 31);
  EXPECT_EQ(slot.tg_id, -32);
  const ENTITY_HEADER* header = slot.header;
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->entity_type, GCO_POINT);
  // 600006 needs three bytes, so a layer cut to one or two bytes, or read with its bytes in
  // another order, would show here.
  EXPECT_EQ(header->layer_number, 600006);
  EXPECT_EQ(header->realm, 'd');
  EXPECT_EQ(header->realm_id, realm_id);
  // 200 is outside the range of a signed char. Casting the expected value the same way compares
  // the stored byte whichever sign char has on the platform.
  EXPECT_EQ(header->status, static_cast<char>(200));
  EXPECT_EQ(header->visible, -3);
  EXPECT_EQ(header->usage, 'g');
  const auto* point = static_cast<const POINT*>(slot.entity);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->x, 1.5);
  EXPECT_EQ(point->y, 2.5);
  EXPECT_EQ(point->z, 3.5);
}

}  // namespace

class GcoFileTest : public Gcv_test {
 protected:
  // The default name matters to the tests that look for left-over temporaries: they search the
  // directory for names starting with ".block.gco.", which is built from it. Repeated calls give
  // the same path, so a later write in a test replaces the earlier file.
  std::string path(const char* name = "block.gco") { return temp_path(name); }
};

// ---- golden bytes --------------------------------------------------------------

TEST_F(GcoFileTest, OneSlotBlocksInBothForms) {
  // Both texts of a row describe the same block. Characters of the header are numbers in ASCII, so
  // the realm 'm' is 109 and 'y' is 121, and take one byte each in binary. A change of the
  // expected text here means a change of the file format.
  struct Case {
    const char* name;
    Block_build build;
    const char* ascii;
    const char* binary;
  };
  const std::vector<Case> cases = {
      {"one POINT",
       [](Test_block& b) {
         b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.5, -2.0, 0.1), {.he_id = -1});
         // The header that the builder made is freed and replaced by one of mode -1. Its other
         // arguments are all 0, yet the file shows type 1, realm 109, 121 twice and 110, so the
         // row also pins the defaults that this mode fills in.
         free_entity_header(&b[0].header);
         b[0].header = create_entity_header(-1, 0, 0, 0, 0, 0, 0);
       },
       "VXC GCO ,9,1,1\n"
       "#0,-1,-1,2,1,0,109,0,121,121,110,10,0,1,0\n"
       "1,1.5,-2,0.1\n",
       "76 78 63 20 67 63 6F 20 "                            // magic
       "00 00 00 09 00 00 00 01 3F F0 00 00 00 00 00 00 "    // version, count, units
       "23 00 00 00 FF FF FF FF FF FF FF FF "                // marker, he_id, tg_id
       "00 00 00 02 01 00 00 00 00 6D 00 00 00 00 79 79 6E "  // header
       "00 00 00 0A 00 00 00 00 00 00 00 01 00 00 00 00 "     // relations, attributes
       "00 00 00 01 3F F8 00 00 00 00 00 00 C0 00 00 00 00 00 00 00 "
       "3F B9 99 99 99 99 99 9A"},  // point body
      {"one DESIGN",
       [](Test_block& b) {
         // The design code is the number 6 here, which gives the field 6 in ASCII and the byte 06
         // in binary. The name goes out behind its length, 4,PART.
         b.add(GCO_DESIGN, create_design(900, "PART", 6, 1000, 2000, 25.4), {.he_id = -1});
       },
       "VXC GCO ,9,1,1\n"
       "#0,-1,-1,2,13,0,109,0,121,121,110,10,0,1,0\n"
       "1,4,PART,6,1000,2000,25.4\n",
       "76 78 63 20 67 63 6F 20 "
       "00 00 00 09 00 00 00 01 3F F0 00 00 00 00 00 00 "
       "23 00 00 00 FF FF FF FF FF FF FF FF "
       "00 00 00 02 0D 00 00 00 00 6D 00 00 00 00 79 79 6E "
       "00 00 00 0A 00 00 00 00 00 00 00 01 00 00 00 00 "
       "00 00 00 01 00 00 00 04 50 41 52 54 06 00 00 03 E8 00 00 07 D0 "
       "40 39 66 66 66 66 66 66"},  // design body
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block ascii;
    c.build(ascii);
    EXPECT_EQ(written_file(ascii, GCO_FORM_ASCII, path()), c.ascii);
    // The block is built again for the second form, because put_gco may change the block it is
    // given, for example by setting a slot's type to 0. Each form so starts from the same state.
    Test_block binary;
    c.build(binary);
    EXPECT_EQ(hex_bytes(written_file(binary, GCO_FORM_BINARY, path())), c.binary);
  }
}

TEST_F(GcoFileTest, FileHeaderCarriesTheRunUnits) {
  Test_block b;
  b.add(GCO_POINT, create_point(-1));
  // The units come from the run settings and not from the block, so they are set after the block
  // is built and before it is written.
  run_settings.units = 25.4;
  // The 20 characters are 8 of magic, 9 of ",9,1,25.4", the line end and "#0". Taking in the next
  // record's start shows that the units are the last value of the file header.
  EXPECT_EQ(written_file(b, GCO_FORM_ASCII, path()).substr(0, 20), "VXC GCO ,9,1,25.4\n#0");
  // The 8 bytes of magic are skipped; the 16 after them are 4 of version, 4 of count and 8 of the
  // units as a double, with the highest byte first.
  EXPECT_EQ(hex_bytes(written_file(b, GCO_FORM_BINARY, path()).substr(8, 16)),
            "00 00 00 09 00 00 00 01 40 39 66 66 66 66 66 66");
}

TEST_F(GcoFileTest, SectionsCarryRelationsAndEveryAttributeKind) {
  Test_block b;
  const int id = b.add(GCO_UNKNOWN, nullptr, {.layer = 7, .realm = 'd', .he_id = 5});
  b[id].header->realm_id = 3;
  b.set_relations(id, {{'k', 1023, 4}, {'r', -1, -9}});
  // The mask goes out as 12,127,-1: the highest view number and then 12 / 8 + 1 = 2 bytes. The
  // first byte is 127 and not -1 because the bit of view 0, the top one, is clear.
  b.add_view_mask(id, 12, {0});
  const float f = 0.5f;
  const short sv = -3;
  const char cv = 'x';
  const int eight[6] = {1, 2, 4, 6, 7, 8};
  add_eight_values(b, id, "EIGHT", eight, 3.5, 0.25);
  add_record(b, id, create_attributes(1902, 1, 10, 'u', "F", 'f', 1, &f));
  add_record(b, id, create_attributes(1902, 1, 11, 'u', "S", 's', 1, &sv));
  add_record(b, id, create_attributes(1902, 1, 12, 'u', "C", 'c', 1, &cv));
  // The item is made with 2 values of type 'q', which has no file form. The expected text ends it
  // with 113,0: the type is kept, the count is written as 0 and no values follow.
  add_record(b, id, create_attributes(1900, 1, 13, 'u', "Q", 'q', 2));
  // The comma inside the text needs no escape, because the length 3 stands before it and the
  // reader takes that many characters.
  b.add_text(id, 1001, "TAG", "A,B");
  const std::string text = written_file(b, GCO_FORM_ASCII, path());
  EXPECT_EQ(text,
            "VXC GCO ,9,1,1\n"
            "#0,5,-1,2,0,7,100,3,121,121,110,10,2,107,1023,4,114,-1,-9,1,7,107,1,20,\n"
            "VIEW ENT VIS BITMASK,116,2,12,127,-1,117,2,5,EIGHT,105,8,1,2,3.5,4,0.25,6,7,8,\n"
            "117,10,1,F,102,1,0.5,117,11,1,S,115,1,-3,117,12,1,C,99,1,120,117,13,1,Q,113,0,\n"
            "117,1001,3,TAG,116,1,3,A,B\n");
}

// Slot after slot with the same header and with another, with and without
// relations and attributes, and with ids and header values so long that
// the framing goes on two lines: the ASCII file's framing is the text of
// every value put one by one (put_entity_marker, put_int and the section
// writers) and laid out by the line rule.
TEST_F(GcoFileTest, FramingTextIsThatOfItsValuesOneByOne) {
  Test_block b;
  // Three slots in a row have the same header values and differ in he_id, which is 1, 2 and 3 as
  // the count is taken before the slot is added. Should the writer reuse the text of an equal
  // header, these slots would go that way.
  for (int k = 0; k < 3; ++k) b.add(GCO_UNKNOWN, nullptr, {.layer = 3, .he_id = 1 + b.count()});
  const int related = b.add(GCO_UNKNOWN, nullptr, {.layer = 3, .he_id = 4});
  b.set_relations(related, {{'k', 1023, 4}});
  const int tagged = b.add(GCO_UNKNOWN, nullptr, {.layer = 3, .he_id = 5});
  b.add_text(tagged, 1001, "TAG", "T");
  const int both = b.add(GCO_UNKNOWN, nullptr, {.layer = 3, .he_id = 6});
  b.set_relations(both, {{'r', -1, -9}});
  b.add_text(both, 1001, "TAG", "U");
  b.add(GCO_UNKNOWN, nullptr, {.layer = 3, .he_id = 7});
  // -128 is the longest text that a one-character field can give, as INT_MIN is for an int.
  // Together they make the framing of slot 7 as long as it can get without relations or
  // attributes.
  const char lowest = static_cast<char>(-128);
  const int wide = b.add(GCO_UNKNOWN, nullptr,
                         {.layer = INT_MIN, .realm = lowest, .usage = lowest, .visible = lowest,
                          .status = lowest, .he_id = INT_MIN, .tg_id = INT_MIN});
  b[wide].header->realm_id = INT_MIN;
  b.add(GCO_UNKNOWN, nullptr, {.layer = 2147483647, .he_id = 2147483647, .tg_id = 2147483647});
  // One slot with another usage, and then one with the first header again: text kept from an
  // earlier header and wrongly used again would show in either of them.
  b.add(GCO_UNKNOWN, nullptr, {.layer = 3, .usage = 'g', .he_id = 10});
  b.add(GCO_UNKNOWN, nullptr, {.layer = 3, .he_id = 11});
  const std::string text = written_file(b, GCO_FORM_ASCII, path());

  // The expected file is made from the same block with the single-value functions. All slots here
  // are of type 0 and have no body, so a slot's record ends with its attributes. The block was
  // already written above, so what the writer may have changed in it is the same for both.
  const auto one_by_one = [&b](gco_stream* s) {
    int status = put_int(s, GCO_FILE_VERSION) | put_int(s, b.count()) |
                 put_double(s, run_settings.units) | put_end_of_record(s);
    for (int id = 0; id < b.count() && status == 0; ++id) {
      const HEntity_definition& slot = b[id];
      // The type is not put by hand: put_entity_header writes the whole header and, like the two
      // section writers, reports through the status it is given. The line end follows only when
      // nothing failed.
      status = put_entity_marker(s, id) | put_int(s, slot.he_id) | put_int(s, slot.tg_id);
      put_entity_header(s, slot.header, &status);
      put_relations(s, slot.relations, &status);
      put_attributes(s, slot.attributes, &status);
      if (status == 0) status = put_end_of_record(s);
    }
    return status;
  };
  // Whole files are compared, so the magic, the file header and the line breaks must agree as
  // well. The first line of slot 7 comes to exactly 80 characters with its last comma, and the
  // remaining 1,0 moves to the next line.
  EXPECT_EQ(text, write_gco_values(path("expected.gco"), GCO_FORM_ASCII, one_by_one));
  // The wide slot's framing does not fit on one line.
  EXPECT_NE(text.find("\n#7,-2147483648,-2147483648,2,0,-2147483648,-128,-2147483648,-128,-128,-128,"
                      "10,0,\n1,0\n"),
            std::string::npos)
      << text;
}

// ---- the writer's changes to the block -----------------------------------------

TEST_F(GcoFileTest, UnsupportedTypesAreWrittenAsTypeZeroAndReported) {
  struct Case {
    int type;
    const char* description;
  };
  // Types 5 and 12 have a name and the others are given by number. The type is taken as one signed
  // character, so 200 is reported as 200 - 256 = -56.
  const std::vector<Case> cases = {{5, "Design Instance"}, {12, "Complex"}, {17, "type 17"},
                                   {21, "type 21"},        {43, "type 43"}, {48, "type 48"},
                                   {200, "type -56"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    open_progress();
    Test_block b;
    b.add(GCO_DESIGN, test_design());
    b.add(c.type, nullptr, {.he_id = 42});
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // The write succeeds although a slot was left out. The omission shows in the error line, in
    // the progress file and in the word Incomplete, so a caller that looks at the result alone
    // does not learn of it.
    EXPECT_EQ(put_gco(path().c_str(), GCO_FORM_ASCII, b.slots(), b.count()), 0);
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              " \n  Write errors found - see progress file\n \n");
    // The writer sets the type to 0 in the caller's block too, not just in the file. The rest of
    // the slot, such as he_id 42, is still written.
    EXPECT_EQ(b[1].header->entity_type, 0);
    const std::string file = read_whole_file(path());
    EXPECT_NE(file.find("\n#1,42,-1,2,0,0,109,0,121,121,110,10,0,1,0\n"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 2), "0\n");  // no body
    const std::string message = std::string("Unsupported entity id 1 - ") + c.description + "\n";
    // rfind with position 0 tests only the start of the text: the message for the slot has to come
    // first, and the summary may follow.
    EXPECT_EQ(progress_text().rfind(message, 0), 0u) << progress_text();
    EXPECT_NE(screen.find("Incomplete GCO file created"), std::string::npos);
  }
}

TEST_F(GcoFileTest, SlotWithoutHeaderGetsASubordinateTypeZeroHeader) {
  Test_block b;
  b.add(GCO_DESIGN, test_design());
  b.add_empty();
  // The slot has no header at all, so the writer makes one and leaves it in the block. Its usage
  // is 'g', where a header with default values has 'n'.
  written_file(b, GCO_FORM_BINARY, path());
  ASSERT_NE(b[1].header, nullptr);
  EXPECT_EQ(b[1].header->entity_type, 0);
  EXPECT_EQ(b[1].header->layer_number, 0);
  EXPECT_EQ(b[1].header->realm, 'm');
  EXPECT_EQ(b[1].header->status, 'y');
  EXPECT_EQ(b[1].header->visible, 'y');
  EXPECT_EQ(b[1].header->usage, 'g');
}

TEST_F(GcoFileTest, WritableSlotWithoutItsRecordIsDroppedWithAWarning) {
  open_progress();
  Test_block b;
  // A DESIGN cannot be written without its record and becomes type 0, in the block as well. The
  // DETAIL beside it shows the other path: it keeps its type, and the documented changes on load
  // turn it into a DETAIL without members.
  b.add(GCO_DESIGN, nullptr);
  b.add(GCO_DETAIL, nullptr);  // has a body of its own without a record
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(put_gco(path().c_str(), GCO_FORM_ASCII, b.slots(), b.count()), 0);
  const std::string screen = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(b[0].header->entity_type, 0);
  EXPECT_EQ(b[1].header->entity_type, GCO_DETAIL);
  EXPECT_EQ(progress_text().rfind(
                "Warning - gco id 0 - DESIGN entity without its record written as type 0\n"
                "  *****",
                0),
            0u);
  EXPECT_NE(screen.find("Incomplete GCO file created"), std::string::npos);
  // The dropped slot keeps its place in the file, so both slots load and the numbers by which
  // other records refer to slots stay right.
  Loaded_block loaded;
  EXPECT_EQ(load_gco_file(path().c_str(), loaded.block()), 2);
}

TEST_F(GcoFileTest, RecordThatWouldNotLoadBackIsDroppedAndTheRestWritten) {
  open_progress();
  Test_block b;
  // The four bad records each miss something different that the reader insists on. They stand
  // before the POINT, so the test also shows that the slots after a dropped record stay in step.
  b.add(GCO_CONIC, create_conic(0));          // no form letter
  b.add(GCO_COMP_CRV, create_comp_crv(0));    // no members
  CONIC* flat = create_conic(-1);
  flat->orient[2][2] = 0;                     // no z axis: no orthonormal frame
  b.add(GCO_CONIC, flat);
  PLANE* plane = create_plane(0);
  plane->c = 0;                               // no normal for the zero direction
  plane->vvec[1] = 0;
  b.add(GCO_PLANE, plane);
  b.add(GCO_POINT, create_point(-1));
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(put_gco(path().c_str(), GCO_FORM_BINARY, b.slots(), b.count()), 0);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // The block keeps what the file could not take.
  EXPECT_EQ(b[0].header->entity_type, GCO_CONIC);
  EXPECT_EQ(b[1].header->entity_type, GCO_COMP_CRV);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Warning - gco id 0 - CONIC entity with an incomplete record written as type 0\n"),
            std::string::npos);
  EXPECT_NE(text.find("Warning - gco id 1 - COMP_CRV entity with an incomplete record written as type 0\n"),
            std::string::npos);
  EXPECT_NE(text.find("Warning - gco id 2 - CONIC entity with an incomplete record written as type 0\n"),
            std::string::npos);
  EXPECT_NE(text.find("Warning - gco id 3 - PLANE entity with an incomplete record written as type 0\n"),
            std::string::npos);
  // A record that is present but incomplete leaves the block's type as it was; only the file gets
  // type 0. This differs from a missing record, for which the block's own header is changed.
  EXPECT_EQ(b[2].header->entity_type, GCO_CONIC);
  EXPECT_EQ(b[3].header->entity_type, GCO_PLANE);
  Loaded_block loaded;
  // All five slots are in the file. Had the bad ones been skipped instead of written as type 0,
  // the POINT would have moved from slot 4 to slot 0.
  ASSERT_EQ(load_gco_file(path().c_str(), loaded.block()), 5);
  for (int id = 0; id < 4; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(loaded.block()->gco_data[id].header->entity_type, 0);
    EXPECT_EQ(loaded.block()->gco_data[id].entity, nullptr);
  }
  ASSERT_NE(loaded.block()->gco_data[4].header, nullptr);
  EXPECT_EQ(loaded.block()->gco_data[4].header->entity_type, GCO_POINT);
  EXPECT_NE(loaded.block()->gco_data[4].entity, nullptr);
}

// Nothing to write fails and leaves the name as it was: an earlier file
// stays, and no file is made where there was none.
TEST_F(GcoFileTest, NothingToWriteLeavesTheEarlierFileAndFails) {
  struct Case {
    const char* name;
    int count;
    bool null_slots;
    int viewer;
    const char* earlier;  // the file before the write; null for none
    const char* screen;
    const char* errors;
  };
  const std::vector<Case> cases = {
      {"count 0", 0, false, 0, nullptr, "  * No data written to GCO file *\n", ""},
      {"null slots", 3, true, 0, "earlier run\n", "  * No data written to GCO file *\n", ""},
      {"count 0 under viewer", 0, false, 1, "earlier run\n", "", "  Failure to write entities to GCO file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The error flag, the settings and the log outlast a single write, so each row starts them
    // anew. Otherwise the flag set by the first row would satisfy the check in the next.
    reset_run_state();
    open_progress();
    // The rows share one path, so the file of the row before is removed first. A row without an
    // earlier file then really starts from an absent name.
    std::filesystem::remove(path());
    if (c.earlier) write_bytes_file(path(), c.earlier);
    run_settings.viewer = c.viewer;
    Test_block b;
    b.add(GCO_DESIGN, test_design());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // The count is passed apart from the slots, so the rows can ask for no slots of a block that
    // has one, or for three slots with a null pointer. Both give -1.
    EXPECT_EQ(put_gco(path().c_str(), GCO_FORM_ASCII, c.null_slots ? nullptr : b.slots(), c.count),
              -1);
    const std::string screen = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run_error_flag, 1);
    // The name exists afterwards exactly when it did before, and in that case its content is
    // compared too. A writer that opened the final name at once would fail one of the two checks.
    EXPECT_EQ(std::filesystem::exists(path()), c.earlier != nullptr);
    if (c.earlier) {
      EXPECT_EQ(read_whole_file(path()), c.earlier);
    }
    for (const auto& entry : std::filesystem::directory_iterator(temp_path("")))
      EXPECT_NE(entry.path().filename().string().rfind(".block.gco.", 0), 0u) << entry.path();
    EXPECT_NE(screen.find(c.screen), std::string::npos) << screen;
    EXPECT_EQ(errors, std::string(" \n  Write errors found - see progress file\n \n") + c.errors);
  }
}

TEST_F(GcoFileTest, BinaryFileRefusesMoreSlotsThanItsMarkersHold) {
  open_progress();
  Test_block b;
  b.add(GCO_DESIGN, test_design());
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  // The count is refused before any slot is looked at.
  EXPECT_EQ(put_gco(path().c_str(), GCO_FORM_BINARY, b.slots(), GCO_BINARY_MAX_SLOTS + 1), -1);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(std::filesystem::exists(path()));
  EXPECT_EQ(run_error_flag, 1);
  // The whole log is compared: the reason, and then the same box as for a write without data, as
  // no slot was begun.
  EXPECT_EQ(progress_text(),
            "Error - 16777217 entities are more than a binary gco file holds (16777216)\n"
            "  *******************************\n"
            "  * No data written to GCO file *\n"
            "  *******************************\n");
}

TEST_F(GcoFileTest, FailedWriteStopsTheSlotLoopAndIsReported) {
  // /dev/full is a Linux device that accepts an open and fails writes with "No space left on
  // device". Where it is missing there is nothing to test with, so the test is skipped and does
  // not fail.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  struct Case {
    const char* name;
    int form;
    int viewer;
    const char* screen;
    const char* errors;
    const char* progress;
  };
  // ASCII flushes every line: the file header already fails.  Binary fails
  // with its first full block, after several slots were begun, and again
  // when the close writes the rest.
  const std::vector<Case> cases = {
      {"ascii", GCO_FORM_ASCII, 0, "  Error - gco file /dev/full not written: No space left on device\n", "",
       "Error - gco file /dev/full not written: No space left on device\n"
       "  *******************************\n"
       "  * No data written to GCO file *\n"
       "  *******************************\n"},
      {"binary", GCO_FORM_BINARY, 0, "  * Incomplete GCO file created *\n", "",
       "Error in close of gco file\n"
       "Error - gco file /dev/full not written: No space left on device\n"
       "  *******************************\n"
       "  * Incomplete GCO file created *\n"
       "  * /dev/full                   *\n"
       "  *******************************\n"},
      {"binary under viewer", GCO_FORM_BINARY, 1, "  Error - gco file /dev/full not written: No space left on device\n",
       "  GCO write failure during part output\n  Not all of part has been output\n",
       "Error in close of gco file\n"
       "Error - gco file /dev/full not written: No space left on device\n"
       "  GCO write failure during part output\n  Not all of part has been output\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_progress();
    run_settings.viewer = c.viewer;
    Test_block b;
    b.add(GCO_DESIGN, test_design());
    // A ditto takes over 150 bytes in binary, chiefly for its 12 transform values and scale. Sixty
    // of them come to more than 9000 bytes, which is what makes the binary write fail inside the
    // slot loop and not first at the close.
    for (int k = 0; k < 60; ++k) b.add(GCO_DITTO, test_ditto(0));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_NE(put_gco("/dev/full", c.form, b.slots(), b.count()), 0);
    const std::string screen = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run_error_flag, 1);
    EXPECT_NE(screen.find(c.screen), std::string::npos) << screen;
    EXPECT_EQ(errors, std::string(" \n  Write errors found - see progress file\n \n") + c.errors);
    // The log is compared whole. The ASCII row has no line about the close, and its box says that
    // no data was written because no slot was reached; the binary rows had begun several slots,
    // which gives the Incomplete box or the viewer's second wording.
    EXPECT_EQ(progress_text(), c.progress);
  }
}

// A write into a regular file that fails at any point (a write in the
// slot loop, the last write of the close, the rename) leaves the earlier
// file whole and no temporary beside it, and is reported as no data
// written, naming the file and the system's reason.  The file-size limit of a child process makes its writes fail.
TEST_F(GcoFileTest, AFailedWriteLeavesTheEarlierFileWhole) {
  struct Case {
    const char* name;
    int form;
    int points;        // slots after the DESIGN
    long size_limit;   // bytes the child may write, 0 for no limit
    bool fail_rename;  // the rename fails (fault table)
  };
  // A point slot is 73 bytes in binary, 45 of framing and 28 of body. 20000 of them pass the limit
  // of 4096 early in the slot loop. 50 of them are 3650 bytes, more than 2048, yet few enough that
  // the first real write is the one at the close.
  const Case cases[] = {
      {"a write in the slot loop, ascii", GCO_FORM_ASCII, 20000, 4096, false},
      {"a write in the slot loop, binary", GCO_FORM_BINARY, 20000, 4096, false},
      {"the last write of the close", GCO_FORM_BINARY, 50, 2048, false},
      {"the rename", GCO_FORM_ASCII, 50, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path();
    write_bytes_file(file, "earlier run\n");
    reset_run_state();
    // The log is opened before the fork, so the parent can read in the same file what the child
    // wrote to it.
    open_progress();
    // The write runs in a child because a lowered hard limit cannot be raised again by an ordinary
    // process, and the ignored signal and the fault setting would stay for the tests after this
    // one too.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.size_limit > 0) {
        const rlimit limit{static_cast<rlim_t>(c.size_limit), static_cast<rlim_t>(c.size_limit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ ends the process when a write passes the limit. With the signal
        // ignored the write returns an error instead, and the writer's own handling of failure
        // gets its turn.
        std::signal(SIGXFSZ, SIG_IGN);
      }
      // No size limit can make a rename fail, so this row uses the fault table to fail the first
      // commit of an output file. All data has been written by then, and the earlier file must
      // still survive.
      if (c.fail_rename) os_fault_set("os_output_commit", 1, OS_ERR_FAILED);
      Test_block b;
      b.add(GCO_DESIGN, test_design());
      for (int i = 0; i < c.points; ++i) b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.0 * i, 2.0, 3.0));
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      const int result = put_gco(file.c_str(), c.form, b.slots(), b.count());
      // _exit does not flush stdio buffers, so the log has to be flushed by hand or the parent
      // would miss its last lines. _exit is used because a normal exit would run the parent's exit
      // handlers a second time in the child.
      std::fflush(progress_stream());
      ::_exit(result != 0 && run_error_flag == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status; checking this first tells a crash apart from
    // a write that did not fail as expected.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail";
    EXPECT_EQ(read_whole_file(file), "earlier run\n");
    for (const auto& entry : std::filesystem::directory_iterator(temp_path("")))
      EXPECT_NE(entry.path().filename().string().rfind(".block.gco.", 0), 0u) << entry.path();
    const std::string text = progress_text();
    EXPECT_NE(text.find("  * No data written to GCO file *\n"), std::string::npos) << text;
    // Many slots were begun, but nothing of them is left under the name. So the report must say
    // that no data was written, unlike a failed write to /dev/full after several slots.
    EXPECT_EQ(text.find("Incomplete"), std::string::npos) << text;
    // The file is named, with why it is not there.
    const std::string named = "Error - gco file " + file + " not written: ";
    // Under a size limit the system's reason is known, "File too large". For the failed rename
    // only the naming of the file is checked and not the reason after it.
    EXPECT_NE(text.find(c.size_limit > 0 ? named + "File too large\n" : named), std::string::npos) << text;
  }
}

TEST_F(GcoFileTest, SummaryOfAWrite) {
  struct Case {
    const char* name;
    int viewer;
    int quiet;
    int result;
    int slots;
    int omissions;
    std::string errors;   // standard error
    std::string screen;   // standard output
    std::string progress;
  };
  const std::string error_line = " \n  Write errors found - see progress file\n \n";
  const std::string stars = "  *******************************************\n";
  // The result, the slots begun and the omissions choose the text. A failed write under viewer has
  // one wording after 1 slot and another after 2; without viewer, 0 slots gives "No data written"
  // and 3 gives "Incomplete". Success with an omission also counts as Incomplete. The viewer texts
  // go to standard error, the others to standard output, and both go to the log.
  const std::vector<Case> cases = {
      {"viewer, success", 1, 0, 0, 5, 0, stars + "  *   Model successfully processed          *\n" + stars,
       "", stars + "  *   Model successfully processed          *\n" + stars},
      {"viewer, omissions", 1, 0, 0, 5, 2,
       error_line + stars + "  *       Model processed  with omissions   *\n" + stars, "",
       stars + "  *       Model processed with omissions    *\n" + stars},
      {"viewer, failure after one slot", 1, 0, -1, 1, 0,
       error_line + "  Failure to write entities to GCO file\n", "",
       "  Failure to write entities to GCO file\n"},
      {"viewer, failure after several slots", 1, 0, -1, 2, 0,
       error_line + "  GCO write failure during part output\n  Not all of part has been output\n", "",
       "  GCO write failure during part output\n  Not all of part has been output\n"},
      {"success", 0, 0, 0, 5, 0, "",
       "  *********************************\n  * GCO file successfully created *\n"
       "  * /x/m.gco                      *\n  *********************************\n",
       "  *********************************\n  * GCO file successfully created *\n"
       "  * /x/m.gco                      *\n  *********************************\n"},
      {"omissions", 0, 0, 0, 5, 1, error_line,
       "  *******************************\n  * Incomplete GCO file created *\n"
       "  * /x/m.gco                    *\n  *******************************\n",
       "  *******************************\n  * Incomplete GCO file created *\n"
       "  * /x/m.gco                    *\n  *******************************\n"},
      {"failure after several slots", 0, 0, -1, 3, 0, error_line,
       "  *******************************\n  * Incomplete GCO file created *\n"
       "  * /x/m.gco                    *\n  *******************************\n",
       "  *******************************\n  * Incomplete GCO file created *\n"
       "  * /x/m.gco                    *\n  *******************************\n"},
      {"failure before any slot", 0, 0, -1, 0, 0, error_line,
       "  *******************************\n  * No data written to GCO file *\n"
       "  *******************************\n",
       "  *******************************\n  * No data written to GCO file *\n"
       "  *******************************\n"},
      {"quiet", 0, 1, -1, 3, 0, error_line, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    open_progress();
    // Viewer and quiet are set after the reset, which would otherwise undo them. With quiet set,
    // the error line on standard error is still given, while the screen and the log stay empty.
    run_settings.viewer = c.viewer;
    run_settings.quiet = c.quiet;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // The report is called directly with made-up numbers, so no file is written and /x/m.gco need
    // not exist. The path is padded to the width of the box.
    report_gco_write("/x/m.gco", c.result, c.slots, c.omissions);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.screen);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
    EXPECT_EQ(progress_text(), c.progress);
  }
}

TEST_F(GcoFileTest, DebugLevelComesFromPutgcodebug) {
  Test_block b;
  b.add(GCO_DESIGN, test_design());
  struct Case {
    const char* value;
    int level;
    const char* screen;
  };
  // The level is what the value has above 20000, so 20005 gives 5. 20000 gives level 0 and no
  // message, as do a number below that base and a text that is no number.
  const std::vector<Case> cases = {{"20005", 5, "DEBUG put gco debug level 20005\n"},
                                   {"20000", 0, ""},
                                   {"17", 0, ""},
                                   {"text", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ::setenv("PUTGCODEBUG", c.value, 1);
    // Quiet silences the summary, so the captured output is the debug line alone. It also shows
    // that this line is printed in spite of quiet.
    run_settings.quiet = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(put_gco(path().c_str(), GCO_FORM_BINARY, b.slots(), b.count()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.screen);
    // The variable is read at each write: after the first row set the level to 5, the second must
    // bring it back to 0 and not leave it.
    EXPECT_EQ(put_gco_debug_level, c.level);
  }
  ::unsetenv("PUTGCODEBUG");
}

// ---- round trips ---------------------------------------------------------------

namespace {

struct Round_trip_case {
  const char* name;
  Block_build build;
  // The function turns a built block into the one that loading must give. It uses the slot numbers
  // that build gave out, and it frees a record or list before putting another in its place, so
  // build and change must be edited together.
  Block_change change;  // what loading changes; null for an equal block
  std::vector<int> forms = {GCO_FORM_ASCII, GCO_FORM_BINARY};
};

void run_round_trips(const std::vector<Round_trip_case>& cases, const std::string& path) {
  for (const Round_trip_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The block is built from the function for each form, since a write may change it. The trace
    // names the row; the form is not in it.
    for (int form : c.forms) expect_round_trip(c.build, c.change, form, path);
  }
}

}  // namespace

// Every record built so far, and the framing, load back equal.
TEST_F(GcoFileTest, RoundTripsLoadEqualBlocks) {
  const std::vector<Round_trip_case> cases = {
      {"product structure", product_structure, nullptr},
      {"headers of every kind",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         // The header characters all differ from the defaults, and the layer is negative, so a
         // field that is lost or swapped with its neighbour does not load back by chance.
         const int d = b.add(GCO_UNKNOWN, nullptr,
                             {.layer = -5, .realm = 'd', .usage = 't', .visible = 'n', .status = 'x'});
         b[d].header->realm_id = 7;
         // he_id -24 and, below, -23 are the values by which the reader logs a redundant edge or
         // vertex. Here they are checked as plain data that must come back.
         const int v = b.add(GCO_UNKNOWN, nullptr, {.layer = 255, .realm = 'v', .he_id = -24});
         b[v].header->realm_id = -2;
         b.add(GCO_UNKNOWN, nullptr, {.he_id = -23, .tg_id = 2147483647});
       },
       nullptr},
      {"relations",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         const int id = b.add(GCO_DITTO, test_ditto(0));
         // The smallest int is written as -2147483647 - 1 because 2147483648 without its sign does
         // not fit an int. With the largest int beside it, both ends of the range go through each
         // form.
         b.set_relations(id, {{'k', 1022, 0}, {'x', -2147483647 - 1, 2147483647}, {'\0', 0, -1}});
       },
       nullptr},
      {"attributes of every kind",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         const int id = b.add(GCO_UNKNOWN);
         b.add_text(id, 1001, "TAG", "a tag, with a comma");
         b.add_ints(id, 1002, "COLOUR", {-1, 65535});
         // 5e-324 is the smallest positive double and -0.0 differs from 0.0 in its sign alone.
         // Both are easily lost when a number passes through text.
         b.add_reals(id, 80001, "MPROPS", {1.5, 0.1, -3e300, 5e-324, -0.0});
         // View numbers start at 0, so a mask up to view 12 needs 13 bits and takes 2 bytes. The
         // next masks are the shortest, for view 0 alone with none listed, and one up to view 200
         // of 200 / 8 + 1 = 26 bytes with views at both ends.
         b.add_view_mask(id, 12, {3, 12});
         b.add_view_mask(id, 0);
         b.add_view_mask(id, 200, {0, 100, 199, 200});
         const float f[] = {0.1f, -FLT_MAX, FLT_MIN};
         const short s[] = {-32768, 32767};
         // The count 3 is passed with the array, so the NUL in the middle is a value and not an
         // end. 0xE9 is a byte above 127, which is negative where char is signed.
         const char c[] = {'a', '\0', static_cast<char>(0xE9)};
         add_record(b, id, create_attributes(1902, 1, 11, 'u', "FLOATS", 'f', 3, f));
         add_record(b, id, create_attributes(1902, 1, 12, 'k', "SHORTS", 's', 2, s));
         add_record(b, id, create_attributes(1902, 1, 13, 'u', "CHARS", 'c', 3, c));
         const int eight[6] = {-1, 2, 4, 6, 7, 8};
         add_eight_values(b, id, "", eight, 3.25, -0.5);
         // Values of a type without file form are neither written nor
         // counted in the file (gco_file_findings_test.cpp).
         add_record(b, id, create_attributes(1900, 1, 14, 'u', "OTHER", 'q', 0));
         add_record(b, id, create_attributes(1902, 1, 15, 'u', "NONE", 'i', 0, nullptr));
         // 79 characters are the longest attribute name that loads uncut, as a longer one is cut
         // to that length. The text of 300 characters is longer than one line of the ASCII file.
         b.add_text(id, 16, std::string(79, 'N').c_str(), std::string(300, 'v').c_str());
         b.add_text(id, 17, "EMPTY", "");
       },
       nullptr},
      {"exact doubles",
       [](Test_block& b) {
         // One third has no finite binary or decimal form, so the ASCII file needs up to 17
         // significant digits to give back the same double.
         b.add(GCO_DESIGN, create_design(900, "D", 0, -1, 0, 1.0 / 3.0));
         // The values stand at the edges of the range: the largest double, the smallest normal one
         // and the smallest subnormal one, with signs. 0.1 + 0.2 is not the double nearest to 0.3,
         // so a text rounded to fewer digits would load as a different number.
         const double t[12] = {0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-300, DBL_MAX, -DBL_MIN,
                               -0.0, 5e-324,   0.1 + 0.2, -DBL_MAX, -5e-324, 1e308};
         b.add(GCO_DITTO, test_ditto(0, 123456789.123456789, t));
       },
       nullptr},
      {"empty details and dittos without records",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         // These records exist and have no members, which loads back as the same. A null record of
         // a DETAIL or GROUP slot would also load as such an empty record, so that case stands
         // with the changes on load; a null ditto stays null.
         b.add(GCO_DETAIL, create_detail(2700, 0, nullptr));
         b.add(GCO_GROUP, create_detail(2701, 0, nullptr));
         b.add(GCO_DITTO, nullptr);
       },
       nullptr},
      {"points, conics and strings",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         b.add(GCO_POINT, create_point(POINT_MODE_VALUES, 1.5, -2.0, 0.1));
         b.add(GCO_POINT, create_point(POINT_MODE_VALUES, DBL_MAX, -0.0, 5e-324), {.layer = 9});
         const double vertex[3] = {1, 2, 3};
         const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
         // The rows are the unit axes in another order, still perpendicular and right-handed. The
         // reader demands an orthonormal frame for a conic, so the axes must be of that kind to
         // load back bit for bit.
         const double turned[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
         b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, vertex, 2.0, 0.5, 1.5, axes));
         b.add(GCO_CONIC, create_conic(CONIC_MODE_ELLIPSE, vertex, 0.3, 4.0, 2.0, -1.0, 1.0, turned));
         b.add(GCO_CONIC, create_conic(CONIC_MODE_HYPERBOLA, vertex, 0.1, 3.0, 1.0, -0.5, 0.5, axes));
         b.add(GCO_CONIC, create_conic(CONIC_MODE_PARABOLA, vertex, 0.3, 4.0, -2.0, 2.0, turned));
         const double line[6] = {0, 0, 0, 1.0 / 3.0, 0.1, -7};
         // The arguments are an open list of item kinds with their data, which STRING_ITEM_END
         // must close. line holds two points of three coordinates.
         b.add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, line, STRING_ITEM_END));
         std::vector<double> many;
         for (int k = 0; k < 3 * 1000; ++k) many.push_back(k * 0.001 - 1.0);
         STRING* two = create_string(STRING_ITEM_POINTS_ADDRESS, 1000, many.data(), STRING_ITEM_END);
         // The two points of line are added to the 1000 that the record has, so a record changed
         // after it was made is written too. The address of the pointer is passed, and the slot is
         // added only afterwards, from the pointer as the call left it.
         modify_string(&two, STRING_MODIFY_APPEND, 2, line);
         b.add(GCO_STRING, two);
         // By the order of the calls slot 1 is a point, 3 the arc and 7 the first string, and this
         // detail becomes slot 9, which the ditto after it places. A record added above would
         // shift all of these numbers.
         b.add(GCO_DETAIL, members(2700, {1, 3, 7}), {.usage = 'g'});
         b.add(GCO_DITTO, test_ditto(9, 0.5));
       },
       nullptr},
      {"many slots across lines and blocks",
       [](Test_block& b) {
         // A name of 500 characters does not fit on one line of the ASCII file, so the text has to
         // run across lines and still load with its exact length.
         b.add(GCO_DESIGN, test_design(std::string(500, 'L').c_str()));
         std::vector<int> ids;
         // The loop varies the detail number, the scale, the shift and the layer from slot to
         // slot, so a slot read in place of another is noticed. The layer goes back to 0 at k =
         // 256. The ids collected here make the long member list of the group.
         for (int k = 1; k <= 400; ++k) {
           const double t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, k * 0.1, -k / 3.0, k * 1e10};
           b.add(GCO_DITTO, test_ditto(k % 7, 1.0 + k, t), {.layer = k % 256});
           ids.push_back(k);
         }
         b.add(GCO_GROUP, create_detail(2701, static_cast<int>(ids.size()), ids.data()));
       },
       nullptr},
  };
  run_round_trips(cases, path());
}

// What loading changes, as documented: each row gives the change.
TEST_F(GcoFileTest, RoundTripsWithTheDocumentedChangesOnLoad) {
  const std::vector<Round_trip_case> cases = {
      {"a slot without header gets a type-0 header of usage 'g'",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         b.add_empty();
       },
       [](Test_block& b) {
         // The slot had no header, so nothing is freed before the new one is set. These are the
         // values that the writer's own replacement header has.
         b[1].header = create_entity_header(600, 0, 0, 'm', 'y', 'y', 'g');
       }},
      {"an unsupported type becomes type 0",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         // The slot loses its type but keeps its layer and its attribute, which is why the change
         // below touches the type alone.
         const int id = b.add(GCO_COMPLEX, nullptr, {.layer = 4});
         b.add_text(id, 1001, "TAG", "complex");
       },
       [](Test_block& b) { b[1].header->entity_type = 0; }},
      {"a writable slot without its record becomes type 0",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         b.add(GCO_DESIGN, nullptr);
       },
       [](Test_block& b) { b[1].header->entity_type = 0; }},
      {"only the low eight bits of the type are kept",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         // The file holds the type as one byte, so 256 + 36 is written as 36 and the slot loads as
         // a plain ditto, with its record.
         b.add(256 + GCO_DITTO, test_ditto(0));
       },
       [](Test_block& b) { b[1].header->entity_type = GCO_DITTO; }},
      {"a DETAIL slot without a record loads as an empty DETAIL",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         b.add(GCO_DETAIL, nullptr);
         b.add(GCO_GROUP, nullptr);
       },
       [](Test_block& b) {
         // A null record and a record with no members have the same text in the file, so after
         // loading they cannot be told apart and both are empty records.
         b[1].entity = create_detail(2700, 0, nullptr);
         b[2].entity = create_detail(2701, 0, nullptr);
       }},
      {"a DETAIL whose members are missing loads without members",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         DETAIL* d = members(2700, {1, 2});
         // The count stays 2 while the list is gone. The file then gets no members at all, and not
         // a count of 2 without ids behind it.
         gco_free_and_null(d->member_ids);
         b.add(GCO_DETAIL, d);
       },
       [](Test_block& b) {
         free_entity_data(b.slots(), 1);
         b[1].entity = create_detail(2700, 0, nullptr);
       }},
      {"a negative member count or detail id loads as a slot without a record",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         // Both records are written as they are, and it is the reader that refuses the negative
         // numbers. The slots keep their types and lose just their records, and the load as a
         // whole still succeeds.
         b.add(GCO_DETAIL, create_detail(2700, -3, nullptr));
         b.add(GCO_DITTO, test_ditto(-1));
       },
       [](Test_block& b) {
         free_entity_data(b.slots(), 1);
         free_entity_data(b.slots(), 2);
       }},
      {"a GROUP's NUM_ALLOC follows its member count",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         // Slots 1 to 5 exist so that the member ids point at real slots; the first group is then
         // slot 6, which the change below uses.
         for (int k = 0; k < 5; ++k) b.add(GCO_UNKNOWN);
         const int g = b.add(GCO_GROUP, members(2701, {1, 2, 3, 4, 5}));
         b.add_ints(g, 50704, "NUM_ALLOC", {8}, 'k');
         const int zero = b.add(GCO_GROUP, members(2701, {1}));
         // With one member the count would be 1, but the reader corrects NUM_ALLOC only when it is
         // above 0, so this 0 must come back as 0. For the first group 8 becomes 5.
         b.add_ints(zero, 50704, "NUM_ALLOC", {0}, 'k');  // not above 0: kept
       },
       [](Test_block& b) { first_attribute_item(b.slots(), 6, 50704)->values[0].i = 5; }},
      {"an arc's theta and hminor and a parabola's hminor load as 0",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         const double vertex[3] = {1, 2, 3};
         const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
         CONIC* arc = create_conic(CONIC_MODE_ARC, vertex, 2.0, 0.5, 1.5, axes);
         // The arc mode takes no theta and no minor value, so they are set in the finished record
         // to give the file something that the reader has to drop.
         arc->theta = 0.25;
         arc->hminor = 1.5;
         b.add(GCO_CONIC, arc);
         CONIC* parabola = create_conic(CONIC_MODE_PARABOLA, vertex, 0.3, 4.0, -2.0, 2.0, axes);
         parabola->hminor = 9.0;
         b.add(GCO_CONIC, parabola);
       },
       [](Test_block& b) {
         CONIC* arc = static_cast<CONIC*>(b[1].entity);
         arc->theta = 0.0;
         arc->hminor = 0.0;
         static_cast<CONIC*>(b[2].entity)->hminor = 0.0;
       }},
      {"a DESIGN without a name loads with an empty name",
       [](Test_block& b) { b.add(GCO_DESIGN, create_design(900, nullptr, 0, 1, 2, 3.0)); },
       [](Test_block& b) { static_cast<DESIGN*>(b[0].entity)->name = gco_strdup(""); }},
      {"a DESIGN with attributes gains its CAD_SOURCE",
       [](Test_block& b) {
         // The reader adds CAD_SOURCE only to a DESIGN that has attributes. The other rows have a
         // DESIGN without any, so no such item appears in them.
         const int id = b.add(GCO_DESIGN, test_design());
         b.add_text(id, 1001, "TAG", "design");
       },
       [](Test_block& b) { b.add_text(0, 30317, "CAD_SOURCE", "gco"); }},
      {"line ends and backslashes in texts stay in both forms; a null text loads empty",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design("two\nlines\r"));
         const int id = b.add(GCO_UNKNOWN);
         // The text holds a real carriage return and line end, and later a backslash followed by
         // the letter n. An escape that did not double the backslash would turn the latter into a
         // line end on loading.
         const char* texts[] = {"x\r\ny\\n", nullptr};
         add_record(b, id, create_attributes(1902, 1, 20, 'u', "TEXTS", 't', 2, texts));
         // The second text was given as null; freeing and clearing its cell makes sure that it is
         // null when the block is written, whatever the create call put there.
         gco_free_and_null(first_attribute_item(b.slots(), id, 20)->values[1].t);
       },
       [](Test_block& b) { first_attribute_item(b.slots(), 1, 20)->values[1].t = gco_strdup(""); }},
      {"empty relations and attributes records load as none",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         // These are records without items, not null pointers. The file holds a count of 0 for
         // both cases, so loading gives null.
         b[0].relations = create_relations(0);
         b[0].attributes = create_attributes(0);
       },
       [](Test_block& b) {
         free_relations(&b[0].relations);
         free_attributes(&b[0].attributes);
       }},
      {"a code-2 item of fewer than eight values loads with eight",
       [](Test_block& b) {
         b.add(GCO_DESIGN, test_design());
         const int id = b.add(GCO_UNKNOWN);
         // Three values are too few for code 2, whose third and fifth places are doubles. The
         // writer fills the item up to eight, and the int 6 stands where a double belongs.
         const int v[] = {4, 5, 6};
         add_record(b, id, create_attributes(1902, 1, 2, 'u', "SHORT", 'i', 3, v));
       },
       [](Test_block& b) {
         // The third cell held the int 6; as a double it loads from the bits
         // the writer saw.  The missing cells load as zero.
         GCO_VALUE cell;
         // Setting the int fills only part of the cell, so the rest is cleared first. On a
         // little-endian machine the double with these bits is 6 times the smallest subnormal,
         // about 3e-323, and that is the value expected after loading.
         std::memset(&cell, 0, sizeof cell);
         cell.i = 6;
         free_attributes(&b[1].attributes);
         const int ints[6] = {4, 5, 0, 0, 0, 0};
         add_eight_values(b, 1, "SHORT", ints, cell.d, 0.0);
       }},
  };
  run_round_trips(cases, path());
}

// ---- reading -------------------------------------------------------------------

// An ASCII file whose texts hold any bytes: what it loads writes back
// unchanged through either form, and through both one after the other (the
// binary file written from the block equals the one written after loading
// the ASCII file written from it, and after loading that binary file,
// writing it in ASCII and loading that).
TEST_F(GcoFileTest, AsciiTextsOfAnyBytesWriteBackUnchangedThroughEitherForm) {
  using namespace std::string_literals;
  // One DESIGN slot with one text attribute (class 'u', code 1001).
  const auto file = [](const std::string& attribute_name, const std::string& value,
                       const std::string& body) {
    // Name, value and body are passed with their own length in front, as in 3,TAG. The s suffix
    // makes std::string objects that keep a NUL inside, where a plain literal would end at it.
    return "VXC GCO ,9,1,1\n#0,0,-1,2,13,0,109,0,121,121,110,10,0,1,1,117,1001,"s +
           attribute_name + ",116,1," + value + "\n" + body + "\n";
  };
  struct Case {
    const char* what;
    std::string ascii;
    // The expected texts are shorter than the lengths in the file where a NUL comes first: of the
    // 5 characters ab, NUL, cd just ab remains, yet all 5 are taken from the file, or the code 97
    // after them would be misread.
    std::string name;       // the DESIGN's name as loaded
    int code;               // its design code as loaded
    std::string attribute;  // the attribute's name as loaded
    std::string value;      // its text as loaded
  };
  // A carriage return inside the counted length belongs to the text and is kept, so ab with its
  // return loads as three characters. One after the comma, in front of a number, lies outside a
  // text and is passed over.
  const std::vector<Case> cases = {
      {"a NUL inside a text", file("3,TAG", "4,v\0al"s, "1,5,ab\0cd,97,1015,2000,25.4"s), "ab", 97,
       "TAG", "v"},
      {"a carriage return ending a text, before a number",
       file("3,TAG", "4,va\rl", "1,3,ab\r,97,1015,2000,25.4"), "ab\r", 97, "TAG", "va\rl"},
      {"a carriage return before a number", file("3,TAG", "3,val", "1,2,ab,\r97,1015,\r2000,25.4"),
       "ab", 97, "TAG", "val"},
      {"bytes above 127 in a name", file("5,\xC3\xA9t\xE9\xFF", "2,\x80\xFE", "1,3,\xE9\xE8\xFF,97,1,2,1"),
       "\xE9\xE8\xFF", 97, "\xC3\xA9t\xE9\xFF", "\x80\xFE"},
      {"all three at once",
       file("4,\xFFN\xE9\x01", "3,x\r\0"s, "1,5,\xE9\rb\0c,\r97,1015,2000,25.4"s), "\xE9\rb", 97,
       "\xFFN\xE9\x01", "x\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string in = path("in.gco");
    {
      // The file is opened in binary mode and written by length, so NULs and carriage returns
      // reach it unchanged.
      std::FILE* f = std::fopen(in.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(std::fwrite(c.ascii.data(), 1, c.ascii.size(), f), c.ascii.size());
      std::fclose(f);
    }
    open_progress();
    run_settings.quiet = 1;
    Loaded_block first;
    ASSERT_EQ(load_gco_file(in.c_str(), first.block()), 1) << progress_text();
    const DESIGN* design = static_cast<const DESIGN*>(first[0].entity);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(std::string(design->name), c.name);
    // The code follows the name, so its right value shows that the reader took exactly the name's
    // length and passed over a carriage return.
    EXPECT_EQ(design->design_code, c.code);
    const ATTRIBUTE_ITEM* item = first_attribute_item(first.slots(), 0, 1001);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(item->name), c.attribute);
    EXPECT_EQ(std::string(item->values[0].t), c.value);

    const std::string binary = path("first.bgco");
    const std::string ascii = path("first.gco");
    // The reference files are written from the loaded block and not compared with the input. The
    // load already cut texts at NULs and added a CAD_SOURCE to this DESIGN, so only from here on
    // can the content stay the same.
    ASSERT_EQ(put_gco(binary.c_str(), GCO_FORM_BINARY, first.slots(), 1), 0);
    ASSERT_EQ(put_gco(ascii.c_str(), GCO_FORM_ASCII, first.slots(), 1), 0);
    // The block written in ASCII, loaded and written in binary.
    const auto through_ascii = [&](const std::string& from, const char* out) {
      Loaded_block loaded;
      EXPECT_EQ(load_gco_file(from.c_str(), loaded.block()), 1);
      const std::string written = path(out);
      EXPECT_EQ(put_gco(written.c_str(), GCO_FORM_BINARY, loaded.slots(), 1), 0);
      return read_whole_file(written);
    };
    // Loading the ASCII file finds the CAD_SOURCE in place and adds no second one, so the binary
    // file made from it can equal the first byte for byte.
    EXPECT_EQ(through_ascii(ascii, "again.bgco"), read_whole_file(binary));
    {
      Loaded_block from_binary;
      ASSERT_EQ(load_gco_file(binary.c_str(), from_binary.block()), 1);
      // The ASCII file is replaced by one made from the block that came out of the binary file, so
      // the comparison below covers binary, ASCII and binary again in a row.
      ASSERT_EQ(put_gco(ascii.c_str(), GCO_FORM_ASCII, from_binary.slots(), 1), 0);
    }
    EXPECT_EQ(through_ascii(ascii, "cycle.bgco"), read_whole_file(binary));
  }
}


TEST_F(GcoFileTest, LoadSetsCountsUnitsAndReadLog) {
  open_progress();
  Test_block b;
  product_structure(b);
  run_settings.units = 304.8;
  const std::string file = path();
  run_settings.quiet = 1;
  ASSERT_EQ(put_gco(file.c_str(), GCO_FORM_BINARY, b.slots(), b.count()), 0);
  // The setting is changed after writing, so that 304.8 can be back below only if the load took it
  // from the file.
  run_settings.units = 1.0;
  // The log is opened again to drop what the write put in it; the text compared below is then that
  // of the load alone.
  open_progress();
  Loaded_block loaded;
  EXPECT_EQ(load_gco_file(file.c_str(), loaded.block()), 7);
  EXPECT_EQ(loaded.block()->num_ents, 7);
  // Room is made for more slots than the file has. num_ents and not n_alloc is the number to loop
  // to; slots 7 to 34 are empty spares, as the last checks show.
  EXPECT_EQ(loaded.block()->n_alloc, 35);
  EXPECT_EQ(loaded.block()->read_leg, 10);
  // A load sets the units of the whole run, so a program that needs its old units has to save them
  // before the call.
  EXPECT_EQ(run_settings.units, 304.8);
  EXPECT_EQ(progress_text(),
            "gco id 0 - design entity read\n"
            "gco id 1 - redundant entity read\n"
            "gco id 2 - redundant entity read\n"
            "gco id 3 - detail entity read\n"
            "gco id 4 - ditto entity read\n"
            "gco id 5 - ditto entity read\n"
            "gco id 6 - group entity read\n");
  // The slots beyond the count are empty.
  EXPECT_EQ(loaded[34].header, nullptr);
  EXPECT_EQ(loaded[34].he_id, 0);
}

TEST_F(GcoFileTest, AFileWrittenTwiceLoadsTheSecondBlock) {
  // The confirm file's append switch leaves the .gco file alone: each write
  // makes the file anew, in either form.
  Scoped_env env;
  // Scoped_env belongs to this test's scope, so the switch ends with the test.
  env.set("VX_APPEND_TO_CONFIRM_FILE", "1");
  run_settings.quiet = 1;
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form == GCO_FORM_ASCII ? "ASCII" : "binary");
    const std::string file = path();
    Test_block first;
    product_structure(first);
    ASSERT_EQ(put_gco(file.c_str(), form, first.slots(), first.count()), 0);
    // The second block is much smaller than the first. If the file were appended to, or written
    // over without being cut, slots of the first block would be left behind its end.
    Test_block second;
    second.add(GCO_DESIGN, test_design());
    ASSERT_EQ(put_gco(file.c_str(), form, second.slots(), second.count()), 0);
    Loaded_block loaded;
    EXPECT_EQ(load_gco_file(file.c_str(), loaded.block()), 1);
    Differences differences;
    compare_blocks(*second.block(), *loaded.block(), differences);
    EXPECT_TRUE(differences.empty()) << differences.joined();
  }
}

TEST_F(GcoFileTest, EmptyFileLoadsAnEmptyBlockAndALoadReplacesTheBlock) {
  const std::string file = write_bytes_file(path(), "VXC GCO ,9,0,1\n");
  Loaded_block loaded;
  {
    // The written block is gone at the end of this scope while the loaded one lives on, so the two
    // must not share memory.
    Test_block b;
    product_structure(b);
    ASSERT_EQ(write_and_load(b, GCO_FORM_ASCII, path("first.gco"), loaded), 7);
  }
  // The result is the number of slots, so 0 is a success with nothing loaded and -1 is the
  // failure. The same Loaded_block is used as before, which still holds seven slots at the call.
  EXPECT_EQ(load_gco_file(file.c_str(), loaded.block()), 0);  // the old slots are freed
  EXPECT_EQ(loaded.block()->num_ents, 0);
  EXPECT_EQ(loaded.block()->n_alloc, 0);
}

TEST_F(GcoFileTest, RedundantSlotsAreLoggedByTheirKind) {
  Test_block b;
  b.add(GCO_UNKNOWN, nullptr, {.he_id = -24});
  b.add(GCO_UNKNOWN, nullptr, {.he_id = -23});
  b.add(GCO_UNKNOWN, nullptr, {.he_id = 5});
  const std::string file = path();
  written_file(b, GCO_FORM_ASCII, file);
  // The log is opened after the write, so it holds the load's three lines and nothing of the
  // writer's.
  open_progress();
  Loaded_block loaded;
  EXPECT_EQ(load_gco_file(file.c_str(), loaded.block()), 3);
  EXPECT_EQ(progress_text(),
            "gco id 0 - redundant edge entity read\n"
            "gco id 1 - redundant vertex entity read\n"
            "gco id 2 - redundant entity read\n");
}

TEST_F(GcoFileTest, DesignSetsTheReadLegAndTheCadSource) {
  struct Case {
    const char* name;
    char own_system;
    std::vector<int> read_leg_attribute;  // empty: none
    const char* existing_cad_source;      // null: none
    bool attributes;
    int read_leg;
    const char* cad_source;  // null: none added
  };
  // A digit stands for its own value, 'a' is 10 and 'y', 24 letters further, is 34; 'A' is 36,
  // next after 'z'. A read-leg attribute on the DESIGN wins over the program's code, as the rows
  // with 'a' show. A code without a known name gives "undefined".
  const std::vector<Case> cases = {
      {"the program's own system", '5', {}, nullptr, true, 5, "nx"},
      {"a letter code", 'y', {}, nullptr, true, 34, "catia5"},
      {"an upper-case code", 'A', {}, nullptr, true, 36, "3dpdf"},
      {"the read-leg attribute", 'a', {6}, nullptr, true, 6, "ps"},
      {"DirectModel becomes jt", 'a', {18}, nullptr, true, 18, "jt"},
      {"ProductView becomes pview", 'a', {19}, nullptr, true, 19, "pview"},
      {"an unknown code", 'a', {99}, nullptr, true, 99, "undefined"},
      {"a character that is no code keeps 10", '#', {}, nullptr, true, 10, "gco"},
      {"an existing CAD_SOURCE is kept", '5', {}, "catia", true, 5, nullptr},
      {"no attributes: nothing added", '1', {}, nullptr, false, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Test_block b;
    const int id = b.add(GCO_DESIGN, test_design());
    if (c.attributes) b.add_text(id, 1001, "TAG", "d");
    // The vector serves as an optional int: just its first value is used, and an empty one means
    // no attribute.
    if (!c.read_leg_attribute.empty()) b.add_ints(id, 30313, "READ_LEG", {c.read_leg_attribute[0]});
    if (c.existing_cad_source) b.add_text(id, 30317, "CAD_SOURCE", c.existing_cad_source);
    const std::string file = path();
    written_file(b, GCO_FORM_BINARY, file);
    // The program's system is set anew for each row and after the write, because a load that meets
    // a DESIGN leaves it at 'a', as checked below. A row relying on the one before would see 'a'.
    set_program_source_system(c.own_system);
    Loaded_block loaded;
    ASSERT_EQ(load_gco_file(file.c_str(), loaded.block()), 1);
    EXPECT_EQ(loaded.block()->read_leg, c.read_leg);
    EXPECT_EQ(program_source_system(), 'a');
    char* source = get_text_attribute(loaded.slots(), 0, 30317);
    const int items = loaded[0].attributes ? loaded[0].attributes->count : 0;
    // The count is taken from the block that was written, so the comparison tells how many items
    // the load itself added: one or none.
    const int before = b[0].attributes ? b[0].attributes->count : 0;
    if (c.cad_source) {
      ASSERT_NE(source, nullptr);
      EXPECT_STREQ(source, c.cad_source);
      EXPECT_EQ(items, before + 1);
      // The new item comes after the existing ones, so the positions of the items from the file do
      // not change.
      const ATTRIBUTE_ITEM& added = loaded[0].attributes->items[items - 1];
      EXPECT_EQ(added.class_, 'u');
      EXPECT_STREQ(added.name, "CAD_SOURCE");
    } else {
      EXPECT_EQ(items, before);
    }
    // The text came back as memory that belongs to the caller, so it is freed here and not left to
    // the block.
    gco_free(source);
  }
}

TEST_F(GcoFileTest, EveryDesignSetsTheReadLegAndTheLastOneStays) {
  // A CATIA V5 product read holds the read entry's DESIGN, with the code,
  // and one DESIGN per part read, with the part's file statistics only.
  // After the first DESIGN the program counts as the GCO side, so a later
  // DESIGN without a code gives that side's code, and it is the last one
  // met that stays with the block.
  Test_block b;
  const int top = b.add(GCO_DESIGN, test_design());
  b.add_text(top, 1001, "TAG", "top");
  b.add_ints(top, 30313, "VX_ATTR_READ_LEG_CODE", {34});
  const int part = b.add(GCO_DESIGN, test_design());
  b.add_text(part, 38, "FILENAME", "bolt.CATPart");
  const std::string file = path();
  written_file(b, GCO_FORM_BINARY, file);
  set_program_source_system('a');
  Loaded_block loaded;
  ASSERT_EQ(load_gco_file(file.c_str(), loaded.block()), 2);
  // The first DESIGN gives 34 from its attribute, and the second, which has no code, then sets 10.
  // The two CAD_SOURCE texts below still show one code each, as each is set when its own DESIGN is
  // read.
  EXPECT_EQ(loaded.block()->read_leg, 10);
  const struct {
    int id;
    const char* cad_source;
  } designs[] = {{top, "catia5"}, {part, "gco"}};
  for (const auto& d : designs) {
    char* source = get_text_attribute(loaded.slots(), d.id, 30317);
    ASSERT_NE(source, nullptr) << d.id;
    EXPECT_STREQ(source, d.cad_source) << d.id;
    gco_free(source);
  }
  // The code stays on the first DESIGN for the writers that read it there.
  const ATTRIBUTE_ITEM* code = first_attribute_item(loaded.slots(), top, 30313, 'i');
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->values[0].i, 34);
  EXPECT_EQ(first_attribute_item(loaded.slots(), part, 30313), nullptr);
}

TEST_F(GcoFileTest, LongAttributeNameFromAFileIsCutToItsField) {
  const std::string name(200, 'n');
  const std::string file = path();
  write_gco_values(file, GCO_FORM_BINARY, [&](gco_stream* s) {
    // The file is put together value by value, because it must hold a name of 200 characters that
    // an item in memory has no room for. The sections follow by hand: no relations, then one
    // attribute with the single int 7.
    return put_file_header(s, 1) | put_plain_framing(s, 0, 0) | put_int(s, 10) | put_int(s, 0) |
           put_int(s, 1) | put_int(s, 1) | put_char(s, 'u') | put_int(s, 99) | put_chars(s, name.c_str()) |
           put_char(s, 'i') | put_int(s, 1) | put_int(s, 7);
  });
  open_progress();
  Loaded_block loaded;
  ASSERT_EQ(load_gco_file(file.c_str(), loaded.block()), 1);
  const ATTRIBUTE_ITEM& item = loaded[0].attributes->items[0];
  // The name field has 80 bytes with its terminating NUL, which leaves 79 characters.
  EXPECT_EQ(std::string(item.name), name.substr(0, 79));
  // The value comes after the name in the file, so 7 here shows that the reader also took the 121
  // characters it did not keep.
  EXPECT_EQ(item.values[0].i, 7);
  EXPECT_EQ(progress_text(),
            "Warning - attribute name of 200 characters cut to 79\n"
            "gco id 0 - redundant entity read\n");
}

TEST_F(GcoFileTest, HeadersOfAnotherFormatHaveNoRealmId) {
  // Format 2 carries the realm id after the realm; any other format is read
  // as the older one without it.  The section versions are not compared.
  struct Case {
    int format;
    int realm_id;
  };
  // Format 3 is newer than 2 by number but is still read without a realm id; the reader tests for
  // 2 exactly. A new format would need its own branch in the reader.
  const Case cases[] = {{2, 4}, {1, 0}, {3, 0}, {0, 0}};
  for (const Case& c : cases) {
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      SCOPED_TRACE(std::to_string(c.format) + (form == GCO_FORM_ASCII ? " (ASCII)" : " (binary)"));
      const std::string file = path("format.gco");
      write_gco_values(file, form, [&](gco_stream* s) {
        int r = put_file_header(s, 1) | put_entity_marker(s, 0) | put_int(s, 31) | put_int(s, 32) |
                put_int(s, c.format) | put_char(s, GCO_POINT) | put_int(s, 6) | put_char(s, 'd');
        // The realm id goes in for format 2 alone. If the reader took it for another format as
        // well, the status and the values after it would all be read from the wrong place.
        if (c.format == 2) r |= put_int(s, 4);
        // The sections carry versions 7 and 5, where the writer puts 10 and 1, and the file must
        // load all the same.
        return r | put_char(s, 'n') | put_char(s, 'y') | put_char(s, 'g') | put_int(s, 7) |
               put_int(s, 0) | put_int(s, 5) | put_int(s, 0) | put_int(s, 1) | put_double(s, 1.5) |
               put_double(s, 2.5) | put_double(s, 3.5);
      });
      Loaded_block loaded;
      ASSERT_EQ(load_gco_file(file.c_str(), loaded.block()), 1);
      const ENTITY_HEADER* header = loaded[0].header;
      ASSERT_NE(header, nullptr);
      EXPECT_EQ(loaded[0].he_id, 31);
      EXPECT_EQ(loaded[0].tg_id, 32);
      EXPECT_EQ(header->entity_type, GCO_POINT);
      EXPECT_EQ(header->layer_number, 6);
      EXPECT_EQ(header->realm, 'd');
      EXPECT_EQ(header->realm_id, c.realm_id);
      EXPECT_EQ(header->status, 'n');
      EXPECT_EQ(header->visible, 'y');
      EXPECT_EQ(header->usage, 'g');
      const auto* point = static_cast<const POINT*>(loaded[0].entity);
      ASSERT_NE(point, nullptr);
      // z is the last value of the file, so it is right only if nothing before it was skipped or
      // read twice.
      EXPECT_EQ(point->z, 3.5);
    }
  }
}

TEST_F(GcoFileTest, FramingThatStraddlesAReadBlockLoads) {
  // Binary: a slot's framing is taken whole from the read block, or value by
  // value where it straddles the block's end.  A text in the first slot
  // moves the second slot's framing (45 bytes) across the end byte by byte.
  constexpr int before_text = 8 + 16 + 66;  // magic, file header, first slot
  // The framing is 29 bytes from marker to usage plus 16 for the two empty sections. The body is a
  // 4-byte version and three doubles. The first slot's 66 are the same 45 and 21 of its attribute
  // up to the text.
  constexpr int second_slot = 45 + 28;      // framing, point body
  const std::string file = path("straddle.gco");
  for (int format : {2, 1}) {
    for (int shift = 0; shift <= second_slot; ++shift) {
      SCOPED_TRACE("format " + std::to_string(format) + ", shift " + std::to_string(shift));
      // The text is as long as it takes for the second slot to begin shift bytes before the end of
      // the block. At shift 0 it begins exactly on the boundary and at 73 it ends there, so the
      // boundary falls between each two of its bytes once.
      const int length = GCO_FILE_BLOCK - shift - before_text;
      const std::string text(static_cast<std::size_t>(length), 't');
      const std::string bytes = write_gco_values(file, GCO_FORM_BINARY, [&](gco_stream* s) {
        int r = put_file_header(s, 2) | put_plain_framing(s, 0, GCO_UNKNOWN) | put_int(s, 10) |
                put_int(s, 0) | put_int(s, 1) | put_int(s, 1) | put_char(s, 'u') |
                put_int(s, 1001) | put_chars(s, "TAG") | put_char(s, 't') | put_int(s, 1) |
                put_chars(s, text.c_str());
        r |= put_entity_marker(s, 1) | put_int(s, 31) | put_int(s, -32) | put_int(s, format) |
             put_char(s, GCO_POINT) | put_int(s, 600006) | put_char(s, 'd');
        if (format == 2) r |= put_int(s, -40004);
        return r | put_char(s, static_cast<char>(200)) | put_char(s, -3) | put_char(s, 'g') | put_int(s, 10) |
               put_int(s, 0) | put_int(s, 1) | put_int(s, 0) | put_int(s, 1) |
               put_double(s, 1.5) | put_double(s, 2.5) | put_double(s, 3.5);
      });
      // The size check guards the arithmetic above: were a field to change its width, the slot
      // would no longer sit where the shift says and the test would pass without testing the
      // boundary. Format 1 is 4 bytes shorter for want of the realm id.
      ASSERT_EQ(bytes.size(), static_cast<std::size_t>(GCO_FILE_BLOCK - shift + second_slot -
                                                       (format == 2 ? 0 : 4)));
      Loaded_block loaded;
      ASSERT_EQ(load_gco_file(file.c_str(), loaded.block()), 2);
      const ATTRIBUTE_ITEM* tag = first_attribute_item(loaded.block()->gco_data, 0, 1001);
      ASSERT_NE(tag, nullptr);
      // The text reaches almost to the block's end, so its length shows that the read of the first
      // slot left the reader at the right place.
      EXPECT_EQ(std::strlen(tag->values[0].t), text.size());
      expect_framing_test_point(loaded[1], format == 2 ? -40004 : 0);
      EXPECT_EQ(loaded[1].relations, nullptr);
      EXPECT_EQ(loaded[1].attributes, nullptr);
    }
  }
}

TEST_F(GcoFileTest, AsciiFramingLoadsWhateverItsLinesHold) {
  // A framing of plain numbers on one line is taken in one pass; split
  // over lines, with numbers of another text, a header of another format or
  // relations, it is read value by value, and both give the same slot.
  struct Case {
    const char* name;
    std::string framing;  // after "#0"
    int realm_id;
    int relations;
    int attributes;
  };
  // The values agree with expect_framing_test_point. Type 257 and status 200 are outside a signed
  // char, so the one-pass reading has to narrow them just as the value-by-value reading does.
  const std::string plain = ",31,-32,2,257,600006,100,-40004,200,-3,103,10,0,1,0";
  // The list is not const, as the loop below adds a row for each place where the line can break.
  // plain has 14 values with a comma before each, and the search starts after the first comma, so
  // 13 rows are added.
  std::vector<Case> cases = {
      {"plain", plain, -40004, 0, 0},
      {"attribute", ",31,-32,2,257,600006,100,-40004,200,-3,103,10,0,1,1,117,1002,6,COLOUR,105,2,3,0",
       -40004, 0, 1},
      {"relation", ",31,-32,2,257,600006,100,-40004,200,-3,103,10,1,107,5,2,1,0", -40004, 1, 0},
      {"signed", ",31,-32,2,257,+600006,100,-40004,200,-3,103,10,0,1,+0", -40004, 0, 0},
      {"format 1", ",31,-32,1,257,600006,100,200,-3,103,10,0,1,0", 0, 0, 0},
      // The section versions are not compared: the attributes' 0 here.
      {"format 1, attribute",
       ",31,-32,1,257,600006,100,200,-3,103,10,0,0,1,117,1002,6,COLOUR,105,2,3,0", 0, 0, 1},
  };
  // The writer starts a new line with the comma before a value.
  for (std::size_t at = plain.find(',', 1); at != std::string::npos; at = plain.find(',', at + 1))
    cases.push_back({"split", plain.substr(0, at) + "\n" + plain.substr(at), -40004, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (": " + c.framing));
    // The framing under test is followed by a point body on its own line, so the coordinates come
    // out right only when the framing was taken to its exact end.
    const std::string file =
        write_bytes_file(path("framing.agco"), "VXC GCO ,9,1,1\n#0" + c.framing + "\n1,1.5,2.5,3.5\n");
    Loaded_block loaded;
    ASSERT_EQ(load_gco_file(file.c_str(), loaded.block()), 1);
    expect_framing_test_point(loaded[0], c.realm_id);  // the type 257 as a char is 1
    EXPECT_EQ(loaded[0].relations ? loaded[0].relations->count : 0, c.relations);
    EXPECT_EQ(loaded[0].attributes ? loaded[0].attributes->count : 0, c.attributes);
    if (c.relations) {
      // The relation is 107,5,2 in the file, and its id is the last of the three.
      EXPECT_EQ(loaded[0].relations->items[0].id, 2);
    }
    if (c.attributes) {
      EXPECT_EQ(first_attribute_item(loaded.slots(), 0, 1002)->values[0].i, 3);
    }
  }
}

// ---- rejection -----------------------------------------------------------------

TEST_F(GcoFileTest, BadFilesFailCleanlyWithAMessage) {
  struct Case {
    const char* name;
    // The body gets an open stream and puts what it wants, including a file that stops short. The
    // same function serves both forms, so a row gives the values and not bytes.
    Gco_value_writer body;  // everything after the magic
    std::vector<std::string> messages;
    // A few faults exist in one form only: the marker limit is that of the binary file, and a
    // negative text length is an error in binary but the sign of an escaped text in ASCII.
    bool binary_only = false;
    bool ascii_only = false;
  };
  const auto framing_then = [](int type, Gco_value_writer rest) {
    // type and rest are captured by value because the returned function runs long after
    // framing_then has returned.
    return [type, rest](gco_stream* s) {
      return put_file_header(s, 1) | put_plain_framing(s, 0, type) | rest(s);
    };
  };
  const auto empty_sections = [](gco_stream* s) {
    return put_int(s, 10) | put_int(s, 0) | put_int(s, 1) | put_int(s, 0);
  };
  const auto one_attribute = [](Gco_value_writer item) {
    return [item](gco_stream* s) {
      // Four more zeros follow the item, so the file does not end right behind a faulty value and
      // the row meets the rule it is named after.
      return put_int(s, 10) | put_int(s, 0) | put_int(s, 1) | put_int(s, 1) | item(s) |
             put_int(s, 0) | put_int(s, 0) | put_int(s, 0) | put_int(s, 0);
    };
  };
  // The messages are in the order logged, first the exact cause and then the part being read. A
  // count above its limit is reported as such even when the file is also too short for it, as with
  // 40000 relations; 3000 is within the limit and fails on the size of the file.
  const std::vector<Case> cases = {
      {"no version", [](gco_stream*) { return 0; }, {"Error in reading gco file version\n"}},
      {"no count", [](gco_stream* s) { return put_int(s, 9); },
       {"Error in reading gco file entity count\n"}},
      {"negative count", [](gco_stream* s) { return put_int(s, 9) | put_int(s, -1) | put_double(s, 1); },
       {"Error - entity count -1 is negative\n", "Error in reading gco file entity count\n"}},
      {"huge count", [](gco_stream* s) { return put_int(s, 9) | put_int(s, 16000000) | put_double(s, 1); },
       {"Error - entity count 16000000 is more than the rest of the file can hold\n",
        "Error in reading gco file entity count\n"}},
      {"count beyond the binary markers",
       [](gco_stream* s) { return put_int(s, 9) | put_int(s, GCO_BINARY_MAX_SLOTS + 1); },
       {"Error - entity count 16777217 is above its limit 16777216\n",
        "Error in reading gco file entity count\n"},
       true},
      {"no units", [](gco_stream* s) { return put_int(s, 9) | put_int(s, 0); },
       {"Error in reading gco file units value\n"}},
      {"no marker",
       [&](gco_stream* s) {
         // A plain 5 stands where the marker should begin, so no marker is found at all. The next
         // row has a proper marker with the wrong number, and the two give different messages.
         return put_file_header(s, 1) | put_int(s, 5) | put_plain_framing(s, 0, 0) | empty_sections(s);
       },
       {"Error in reading gco file entity 0 header\n"}},
      {"wrong marker",
       [&](gco_stream* s) { return put_file_header(s, 1) | put_plain_framing(s, 7, 0) | empty_sections(s); },
       {"Error in synchronization of gco file entity 0 header 7\n"}},
      {"second slot out of step",
       [&](gco_stream* s) {
         // The first slot is good and is logged as read before the second, marked 2 where 1 is
         // due, ends the load. The result is still -1, so the slots already read do not count as a
         // partial success.
         return put_file_header(s, 2) | put_plain_framing(s, 0, 0) | empty_sections(s) |
                put_plain_framing(s, 2, 0) | empty_sections(s);
       },
       {"gco id 0 - redundant entity read\n", "Error in synchronization of gco file entity 1 header 2\n"}},
      {"unknown type", framing_then(5, empty_sections),
       {"Error - unrecognised entity type 5\n", "Error for gco id 0 - unrecognised entity\n"}},
      {"type above the last", framing_then(48, empty_sections),
       {"Error - unrecognised entity type 48\n", "Error for gco id 0 - unrecognised entity\n"}},
      {"type seen as negative", framing_then(200, empty_sections),
       {"Error - unrecognised entity type -56\n", "Error for gco id 0 - unrecognised entity\n"}},
      {"negative relation count",
       framing_then(0, [](gco_stream* s) { return put_int(s, 10) | put_int(s, -1) | put_int(s, 1) | put_int(s, 0); }),
       {"Error - relation count -1 is negative\n", "Error in reading gco file entity 0 relations\n"}},
      {"relation count above its field",
       framing_then(0, [](gco_stream* s) { return put_int(s, 10) | put_int(s, 40000) | put_int(s, 1) | put_int(s, 0); }),
       {"Error - relation count 40000 is above its limit 32767\n",
        "Error in reading gco file entity 0 relations\n"}},
      {"relation count beyond the file",
       framing_then(0, [](gco_stream* s) { return put_int(s, 10) | put_int(s, 3000) | put_int(s, 1) | put_int(s, 0); }),
       {"Error - relation count 3000 is more than the rest of the file can hold\n",
        "Error in reading gco file entity 0 relations\n"}},
      {"negative attribute count",
       framing_then(0, [](gco_stream* s) { return put_int(s, 10) | put_int(s, 0) | put_int(s, 1) | put_int(s, -7); }),
       {"Error - attribute count -7 is negative\n", "Error in reading gco file entity 0 attributes\n"}},
      {"attribute count beyond the file",
       framing_then(0, [](gco_stream* s) { return put_int(s, 10) | put_int(s, 0) | put_int(s, 1) | put_int(s, 32767); }),
       {"Error - attribute count 32767 is more than the rest of the file can hold\n",
        "Error in reading gco file entity 0 attributes\n"}},
      {"huge attribute name",
       framing_then(0, one_attribute([](gco_stream* s) {
         // The name claims 1000000000 characters while a few bytes are left. The length is
         // compared with the rest of the file before the text is read.
         return put_char(s, 'u') | put_int(s, 5) | put_int(s, 1000000000);
       })),
       {"Error - text length 1000000000 is more than the rest of the file can hold\n",
        "Error in reading gco file entity 0 attributes\n"}},
      {"negative value count",
       framing_then(0, one_attribute([](gco_stream* s) {
         return put_char(s, 'u') | put_int(s, 5) | put_chars(s, "N") | put_char(s, 'i') | put_int(s, -2);
       })),
       {"Error - attribute value count -2 is negative\n", "Error in reading gco file entity 0 attributes\n"}},
      {"value count above its field",
       framing_then(0, one_attribute([](gco_stream* s) {
         return put_char(s, 'u') | put_int(s, 5) | put_chars(s, "N") | put_char(s, 'i') | put_int(s, 70000);
       })),
       {"Error - attribute value count 70000 is above its limit 32767\n",
        "Error in reading gco file entity 0 attributes\n"}},
      {"short value beyond 16 bits",
       framing_then(0, one_attribute([](gco_stream* s) {
         // The first value, -32768, is the lowest that fits a short and passes; the second is
         // refused rather than cut to 16 bits.
         return put_char(s, 'u') | put_int(s, 5) | put_chars(s, "S") | put_char(s, 's') | put_int(s, 2) |
                put_int(s, -32768) | put_int(s, 40000);
       })),
       {"Error - attribute short value 40000 does not fit in 16 bits\n",
        "Error in reading gco file entity 0 attributes\n"}},
      {"view mask of three values",
       framing_then(0, one_attribute([](gco_stream* s) {
         return put_char(s, 'k') | put_int(s, 1) | put_chars(s, "M") | put_char(s, 'i') | put_int(s, 3) |
                put_int(s, 8) | put_int(s, 1) | put_int(s, 1);
       })),
       {"Error - attribute code 1 holds 3 values, not 2\n", "Error in reading gco file entity 0 attributes\n"}},
      {"code 2 of seven values",
       framing_then(0, one_attribute([](gco_stream* s) {
         // In a file, code 2 must have exactly eight values. A shorter item in memory is no
         // contradiction, since the writer fills it up to eight.
         return put_char(s, 'u') | put_int(s, 2) | put_chars(s, "E") | put_char(s, 'i') | put_int(s, 7);
       })),
       {"Error - attribute code 2 holds 7 values, not 8\n", "Error in reading gco file entity 0 attributes\n"}},
      {"view mask longer than the file",
       framing_then(0, one_attribute([](gco_stream* s) {
         // The first value is the highest view number, from which the reader works out the length:
         // 2000000000 / 8 + 1 = 250000001 bytes. That length is checked against the file although
         // the value count of 2 is right.
         return put_char(s, 'k') | put_int(s, 1) | put_chars(s, "M") | put_char(s, 'i') | put_int(s, 2) |
                put_int(s, 2000000000);
       })),
       {"Error - view mask length 250000001 is more than the rest of the file can hold\n",
        "Error in reading gco file entity 0 attributes\n"}},
      {"member count beyond the file",
       framing_then(35, [&](gco_stream* s) { return empty_sections(s) | put_int(s, 3) | put_int(s, 1000000); }),
       {"Error - member count 1000000 is more than the rest of the file can hold\n",
        "Error for gco id 0 - detail entity\n"}},
      {"design name of negative length",
       framing_then(13, [&](gco_stream* s) { return empty_sections(s) | put_int(s, 1) | put_int(s, -3); }),
       {"Error - text length -3 is negative\n", "Error for gco id 0 - design entity\n"},
       true},
      // In ASCII a negative length is that of an escaped text.
      {"design name escaped with an escape the writer never writes",
       framing_then(13, [&](gco_stream* s) {
         // The length -3 announces three escaped characters, and put_bytes adds them raw with the
         // comma in front, 4 bytes in all. Raw bytes are needed because the normal text writer
         // would not produce this escape.
         return empty_sections(s) | put_int(s, 1) | put_int(s, -3) | put_bytes(s, ",a\\q", 4);
       }),
       {"Error - escaped text holds a backslash not followed by a backslash, r or n\n",
        "Error for gco id 0 - design entity\n"},
       false, true},
      {"design name escaped, ending in a lone backslash",
       framing_then(13, [&](gco_stream* s) {
         // Two characters are announced and the second is the backslash, so the escape has no
         // partner within the text. The 5 after it shows that the reader does not take the missing
         // letter from the next value.
         return empty_sections(s) | put_int(s, 1) | put_int(s, -2) | put_bytes(s, ",a\\", 3) |
                put_int(s, 5);
       }),
       {"Error - escaped text holds a backslash not followed by a backslash, r or n\n",
        "Error for gco id 0 - design entity\n"},
       false, true},
      {"ditto cut short",
       framing_then(36, [&](gco_stream* s) {
         // The body has its version, detail 0, the scale and one of the 12 transform values, and
         // then the file ends.
         return empty_sections(s) | put_int(s, 3) | put_int(s, 0) | put_double(s, 1) | put_double(s, 2);
       }),
       {"Error for gco id 0 - ditto entity\n"}},
      {"slot cut inside its header",
       [&](gco_stream* s) {
         // The text of 100 characters gives the file enough bytes for the claimed count of 2 to
         // pass the size check. The load so gets as far as the second slot, which ends after its
         // type.
         const std::string tag(100, 't');
         return put_file_header(s, 2) | put_plain_framing(s, 0, 0) | put_int(s, 10) |
                put_int(s, 0) | put_int(s, 1) | put_int(s, 1) | put_char(s, 'u') |
                put_int(s, 1001) | put_chars(s, "TAG") | put_char(s, 't') | put_int(s, 1) |
                put_chars(s, tag.c_str()) | put_entity_marker(s, 1) | put_int(s, 0) |
                put_int(s, 0) | put_int(s, 2) | put_char(s, 0);
       },
       {"gco id 0 - redundant entity read\n",
        "Error in reading gco file entity 1 entity header\n"}},
  };
  for (const Case& c : cases) {
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      if ((c.binary_only && form == GCO_FORM_ASCII) || (c.ascii_only && form == GCO_FORM_BINARY))
        continue;
      SCOPED_TRACE(std::string(c.name) + (form == GCO_FORM_ASCII ? " (ASCII)" : " (binary)"));
      const std::string file = path("bad.gco");
      // An empty result would mean that the file was not written, and the load would then fail for
      // a reason that the row does not test.
      ASSERT_FALSE(write_gco_values(file, form, c.body).empty());
      open_progress();
      Loaded_block loaded;
      EXPECT_EQ(load_gco_file(file.c_str(), loaded.block()), -1);
      std::string expected;
      for (const std::string& m : c.messages) expected += m;
      // The log has to equal the messages joined, so an extra message or one in another order also
      // fails the row.
      EXPECT_EQ(progress_text(), expected);
    }
  }
}

TEST_F(GcoFileTest, FilesThatCannotBeOpenedOrRecognisedFail) {
  struct Case {
    const char* name;
    const char* bytes;  // null: no file
    const char* first;
  };
  // Each text in first is a printf format with one %s for the path, so a new row needs exactly
  // one. The last row has eight characters as the magic does, but the eighth is "!" instead of a
  // blank.
  const std::vector<Case> cases = {
      {"no file", nullptr, "Error - failure to open file %s for read access\n"},
      {"empty file", "", "Error - failure to read header from file %s \n"},
      {"bad magic", "VXC GCO!,9,0,1\n", "Error - failure to find gco header in file %s \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.bytes ? write_bytes_file(path("m.gco"), c.bytes) : path("none.gco");
    open_progress();
    Loaded_block loaded;
    EXPECT_EQ(load_gco_file(file.c_str(), loaded.block()), -1);
    char first[600];
    std::snprintf(first, sizeof first, c.first, file.c_str());
    // The caller's line comes after the one that gives the cause, and the block is left without
    // slots, as checked below.
    EXPECT_EQ(progress_text(), std::string(first) + "Error in opening gco file " + file + "\n");
    EXPECT_EQ(loaded.block()->gco_data, nullptr);
  }
}

TEST_F(GcoFileTest, TruncationAtEveryOffsetFailsCleanly) {
  Test_block b;
  product_structure(b);
  // The additions bring a mask, mixed int and double values, relations and a long text into the
  // file, so the cuts fall inside many kinds of value. The text of 170 characters also spans
  // several lines in ASCII.
  b.add_view_mask(1, 20, {4});
  const int eight[6] = {1, 2, 4, 6, 7, 8};
  add_eight_values(b, 1, "EIGHT", eight, 3.5, 0.25);
  b.set_relations(2, {{'k', 1, 2}});
  b.add_text(0, 1001, "TAG", std::string(170, 't').c_str());
  // A longer last number would still read after losing a digit, as 12 would read as 1, and such a
  // cut would load without an error. With a last value of one character, a cut removes it
  // altogether.
  b.add(GCO_UNKNOWN);  // the file ends with a one-character value
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form == GCO_FORM_ASCII ? "ASCII" : "binary");
    const std::string full = written_file(b, form, path("full.gco"));
    // Dropping only the final line end leaves a readable ASCII file.
    const std::size_t last = form == GCO_FORM_ASCII ? full.size() - 1 : full.size();
    for (std::size_t cut = 0; cut < last; ++cut) {
      SCOPED_TRACE(cut);
      const std::string file = write_bytes_file(path("cut.gco"), full.substr(0, cut));
      open_progress();
      // A new block for each cut, so that slots read before the failure are released before the
      // next file is loaded.
      Loaded_block loaded;
      EXPECT_EQ(load_gco_file(file.c_str(), loaded.block()), -1);
      EXPECT_NE(progress_text().find("Error"), std::string::npos);
    }
  }
}

TEST_F(GcoFileTest, OpenBodyWrittenAsBrepsolLoadsAsOpensol) {
  struct Case {
    const char* name;
    int complet;
    int nshells;
    int type;
  };
  // An open body is one with complet not 0 and at least one shell; both are needed for the type to
  // change. The third row has the flag without a shell and stays a BREPSOL.
  const std::vector<Case> cases = {
      {"closed solid", 0, 1, GCO_BREPSOL},
      {"open body", 1, 1, GCO_OPENSOL},
      {"open body without shells keeps its type", 1, 0, GCO_BREPSOL},
  };
  for (const Case& c : cases) {
    for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
      SCOPED_TRACE(std::string(c.name) + (form == GCO_FORM_ASCII ? " (ASCII)" : " (binary)"));
      Test_block b;
      const int nfaces[] = {2};
      const int faces[] = {1, 2};
      b.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, c.complet, c.nshells, nfaces, faces));
      // Two empty slots stand for the faces 1 and 2 that the shell names, so the ids lie within
      // the block of three slots.
      b.add_empty();
      b.add_empty();
      Loaded_block loaded;
      ASSERT_EQ(write_and_load(b, form, path(), loaded), 3);
      EXPECT_EQ(loaded[0].header->entity_type, c.type);
      const BREPSOL* solid = static_cast<const BREPSOL*>(loaded[0].entity);
      if (c.nshells > 0) {
        ASSERT_NE(solid, nullptr);
        EXPECT_EQ(solid->complet, c.complet);
        // Only the slot's header takes the new type; the record itself keeps GCO_BREPSOL. Code
        // that tells open bodies from closed ones has to look at the header or at complet, not at
        // record_type.
        EXPECT_EQ(solid->record_type, GCO_BREPSOL);
      }
    }
  }
}
