// The inspector's record readers: index and data records only when their
// headers hold, fields only inside their records, every walk ending.
#include <gtest/gtest.h>

#include <algorithm>

#include "catia4/file/model_layout.h"
#include "catia4/inspect/inspect_state.h"
#include "catia4/inspect/listings.h"
#include "catia4/inspect/model_access.h"
#include "catia4/inspect/record_dump.h"
#include "tests/catia4_inspect/inspect_run.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_session_builder.h"

namespace {

using c4test::Element;
using c4test::File_builder;
using c4test::Form;
using c4test::Link;
using c4test::Model_builder;
using c4test::Payload;
using c4test::Sub_record;

// The fixture builds a model, lets a test damage its bytes, opens it and compares what the readers
// return with the addresses the builder reports. Its members are public because the patches work
// on a Record_readers reference, through which a derived test class could not reach protected
// members.
class Record_readers : public Inspect_test {
 public:
  // A model of a few points; `patch` changes its bytes before it is opened.
  template <typename Patch>
  void open_patched(Patch patch) {
    // Starting from a new builder makes the handles predictable: the points P0 to P3 are the
    // elements 0 to 3.
    m_ = Model_builder(Form::aix, "READERS");
    for (int k = 0; k < 4; ++k) m_.add_point(k, k, k, "P" + std::to_string(k));
    // Element 4 carries its name sub-record (type 1) behind one of type 2, the order that the name
    // test needs.
    m_.add_element(c4test::element(2, 0, {Sub_record{2, Payload().f64s({1, 2})}, Sub_record{1, Payload().text("LATE    ")}}));
    bytes_ = File_builder().add(m_).build();
    // The patch comes after build(), so nothing recomputes lengths or counts and the damage
    // reaches the file as written.
    patch(*this);
    ASSERT_EQ(open(bytes_), 0);
  }
  // Byte offset in the file of the index record of element `handle`.
  size_t index_at(int handle) const { return 80u * m_.index_length_card() + 8u * (m_.entry_pointer(handle) - 1); }
  // Pointers count 8-byte words from 1, and the block starts at its length card of 80 bytes. With
  // a length card of 30 and a pointer of 7 the offset is 80 * 30 + 8 * 6 = 2448.
  size_t data_at(int handle) const { return 80u * m_.data_length_card() + 8u * (m_.data_pointer(handle) - 1); }
  // Collects the addresses in walk order. The callback returns true each time, so the end of the
  // list is where the walk itself stopped.
  std::vector<long> walked() {
    std::vector<long> list;
    walk_elements([&](long ira, const Inspect_record&) {
      list.push_back(ira);
      return true;
    });
    return list;
  }
  // Kept after the file is opened: the tests take their expected pointers from this builder, which
  // knows nothing of the patch.
  Model_builder m_;
  std::vector<unsigned char> bytes_;
};

// Only element 2 is damaged. The elements 3 and 4 are intact but lie behind it, so the walk's last
// address is that of element 1.
TEST_F(Record_readers, an_index_record_without_its_fixed_191_is_none_and_ends_the_walk) {
  open_patched([](Record_readers& t) { t.bytes_[t.index_at(2) + 3] = 190; });
  EXPECT_TRUE(read_index_record(m_.entry_pointer(2)).empty());
  EXPECT_FALSE(read_index_record(m_.entry_pointer(1)).empty());
  const std::vector<long> list = walked();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back(), m_.entry_pointer(1));
}

TEST_F(Record_readers, addresses_outside_their_block_read_nothing) {
  open_patched([](Record_readers&) {});
  const Model_block_layout l = get_model_block_layout();
  // Addresses count from 1, so 0 is already outside. The block length / 8 names the last whole
  // word of the block, which leaves no room for a record whose pointer count stands at byte 32.
  for (long ira : {0L, -1L, l.index_block_length / 8, l.index_block_length / 8 + 5}) {
    EXPECT_TRUE(read_index_record(ira).empty()) << ira;
  }
  for (long dra : {0L, l.data_block_length / 8, 0x1000000L}) EXPECT_TRUE(read_data_record(dra).empty()) << dra;
  // The pointer's type byte is not part of the address.
  EXPECT_FALSE(read_data_record(0x7A000000L | m_.data_pointer(0)).empty());
}

// The two kinds of record differ here: an index record of length 0 is still handed out before its
// walk ends, while a data record of length 0 reads as empty and its walk stops before it.
TEST_F(Record_readers, a_record_of_no_length_ends_its_walk) {
  open_patched([](Record_readers& t) {
    c4test::put_u16(t.bytes_, t.index_at(1), 0);
    c4test::put_u32(t.bytes_, t.data_at(2) + 4, 0);
  });
  const std::vector<long> list = walked();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back(), m_.entry_pointer(1));
  EXPECT_TRUE(read_data_record(m_.data_pointer(2)).empty());
  long last = 0;
  walk_data_records([&](long dra, const Inspect_record&) {
    last = dra;
    return true;
  });
  EXPECT_LT(last, m_.data_pointer(2));
}

TEST_F(Record_readers, a_pointer_count_beyond_the_file_reads_nothing) {
  // The pointer count is the 16-bit number at byte 32 of the index record; 0xFFFF claims 65535
  // pointers.
  open_patched([](Record_readers& t) { c4test::put_u16(t.bytes_, t.index_at(3) + 32, 0xFFFF); });
  EXPECT_TRUE(read_index_record(m_.entry_pointer(3)).empty());
  // An empty result alone would not show how far the reader went, so the furthest byte read is
  // checked against the file size as well.
  EXPECT_LE(model_file_reads().furthest_end, static_cast<long long>(bytes_.size()));
}

TEST_F(Record_readers, names_come_only_from_a_first_sub_record_of_type_1) {
  open_patched([](Record_readers&) {});
  std::string name;
  EXPECT_TRUE(element_name(read_index_record(m_.entry_pointer(1)), name));
  EXPECT_EQ(name, "P1      ");
  EXPECT_FALSE(element_name(read_index_record(m_.entry_pointer(4)), name)) << "its type-1 sub-record comes second";
}

TEST_F(Record_readers, sub_records_end_at_one_that_does_not_fit) {
  open_patched([](Record_readers& t) {
    // The second sub-record (type 2) of point 0 claims more than its record.
    const size_t second = t.data_at(0) + 16 + 16;
    // The offset skips the 16 bytes at the head of the data record and the 16 of the first
    // sub-record; the length is the 32-bit number 4 bytes into the second.
    c4test::put_u32(t.bytes_, second + 4, 9);
  });
  const Inspect_record data = read_data_record(m_.data_pointer(0));
  // The record itself still reads. The bad length only cuts the list of sub-records, so type 1 in
  // front of it is found and type 2 is not.
  ASSERT_FALSE(data.empty());
  const std::vector<Sub_record_span> subs = sub_records(data);
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0].type, 1);
  Inspect_record content;
  EXPECT_FALSE(find_sub_record(data, 2, content));
}

TEST_F(Record_readers, codes_of_primitives_and_the_kind_of_a_split) {
  Model_builder m(Form::aix, "PRIMS");
  // The first number of sub-record 14 decides the kind: 1 gives 4 here and 2, in the next element,
  // gives 5.
  const int split = m.add_element(c4test::element(255, 99, {Sub_record{14, Payload().u16(1).u16(0)}}));
  const int other = m.add_element(c4test::element(255, 99, {Sub_record{14, Payload().u16(2).u16(0)}}));
  const int bare = m.add_element(c4test::element(255, 106, {Sub_record{2, Payload().u16(2).u16(0)}}));
  Element none = c4test::element(255, 3);
  // Without a data record the primitive code is still found (9), but the kind is -2. The other
  // negative kinds are -3 for a record that lacks sub-record 14 and -1 for an address of 0.
  none.record = false;
  const int no_record = m.add_element(none);
  const int unlisted = m.add_element(c4test::element(255, 1));
  ASSERT_EQ(open(File_builder().add(m).build()), 0);
  EXPECT_EQ(primitive_code(m.entry_pointer(split)), 1);
  EXPECT_EQ(primitive_code(m.entry_pointer(bare)), 3);
  EXPECT_EQ(primitive_code(m.entry_pointer(no_record)), 9);
  EXPECT_EQ(primitive_code(m.entry_pointer(unlisted)), -1);
  EXPECT_EQ(primitive_code(0), -1);
  EXPECT_EQ(sub_record_14_kind(m.entry_pointer(split)), 4);
  EXPECT_EQ(sub_record_14_kind(m.entry_pointer(other)), 5);
  EXPECT_EQ(sub_record_14_kind(m.entry_pointer(bare)), -3);
  EXPECT_EQ(sub_record_14_kind(m.entry_pointer(no_record)), -2);
  EXPECT_EQ(sub_record_14_kind(0), -1);
}

TEST_F(Record_readers, a_set_chain_that_loops_short_of_its_start_ends) {
  // *SET1 -> *SET2 -> *SET3 -> *SET2 ...: never back at the work space.
  Model_builder m(Form::aix, "LOOP");
  // The count before the loop is the handle that the first added set will get, so links can name
  // both sets before they exist.
  const int set2 = m.element_count();
  for (int k = 0; k < 2; ++k) {
    Element s = c4test::element(0, 0, {Sub_record{1, Payload().text("*SET" + std::to_string(k + 2) + "   ")}});
    s.chain = c4test::Chain::none;
    // The first link leads to the next set: for k = 0 it is set2 + 1, for k = 1 it goes back to
    // set2, which closes the loop. The second link is set2 in both.
    s.links = {Link{0x7A, k == 0 ? set2 + 1 : set2}, Link{0x7A, set2}};
    m.add_element(s);
  }
  m.set_first_set_link(set2);
  ASSERT_EQ(open(File_builder().add(m).build()), 0);
  int repeat = 0;
  const std::string text = printed([&] { com_sets("", repeat); });
  // Bounded by the records the index block can hold.
  EXPECT_GT(text.size(), 0u);
  // A listing that followed the loop without a limit would not return at all; the line count also
  // rules out one that goes round for too long.
  EXPECT_LE(static_cast<long>(std::count(text.begin(), text.end(), '\n')), index_record_bound());
}

TEST_F(Record_readers, the_session_position_table) {
  Catia4_session_builder s(5);
  s.set_inspector_bytes(true);
  const int a = s.add_model("MODEL A", "a");
  s.add_instance(a, "INST A");
  ASSERT_EQ(open(s.bytes(), "s.session"), 0);
  build_session_ira_map();
  ASSERT_TRUE(session_table_exists());
  // Stored addresses 100, 101, 102 at positions 1, 7, 13 (six words each).
  EXPECT_EQ(mapped_session_address(100), 1);
  // Each step is six words of 8 bytes, so the positions are 1, 1 + 6 = 7 and 7 + 6 = 13. An
  // address that is not stored, such as 103 below, maps to 0.
  EXPECT_EQ(mapped_session_address(101), 7);
  EXPECT_EQ(mapped_session_address(102), 13);
  EXPECT_EQ(mapped_session_address(103), 0);
  std::string name;
  EXPECT_TRUE(element_name(read_index_record(7), name));
  EXPECT_EQ(name, "MODEL A ");
  close_model_file();

  // A stored address of 0 discards the table.
  Catia4_session_builder positional(5);
  positional.set_inspector_bytes(true);
  positional.set_positional(true);
  positional.add_model("MODEL A", "a");
  ASSERT_EQ(open(positional.bytes(), "p.session"), 0);
  build_session_ira_map();
  EXPECT_FALSE(session_table_exists());
  close_model_file();

  // A record that gives no step ends the walk with the table so far.
  Catia4_session_builder stuck(5);
  stuck.set_inspector_bytes(true);
  stuck.add_model("MODEL A", "a");
  stuck.add_model("MODEL B", "b");
  // Entry 1, counted from 0, stands at position 7 and loses its step. Its own address 101 is still
  // entered in the table, but 102 behind it is not reached and maps to 0.
  stuck.set_step(1, 0);
  ASSERT_EQ(open(stuck.bytes(), "z.session"), 0);
  build_session_ira_map();
  ASSERT_TRUE(session_table_exists());
  EXPECT_EQ(mapped_session_address(101), 7);
  EXPECT_EQ(mapped_session_address(102), 0);
}

TEST_F(Record_readers, extra_pointers_only_as_many_as_the_record_holds) {
  // A session entry of two pointers whose count bytes say 2 x 256.
  Catia4_session_builder s(5);
  s.set_inspector_bytes(true);
  s.add_model("MODEL A", "a");
  std::vector<unsigned char> bytes = s.bytes();
  // This first opening only tells where the index block starts. The byte is then changed in the
  // copy and the file is written and opened again.
  ASSERT_EQ(open(bytes, "s.session"), 0);
  const Model_block_layout l = get_model_block_layout();
  close_model_file();
  bytes[static_cast<size_t>(l.index_block_address) + 34] = 0;
  ASSERT_EQ(open(bytes, "s.session"), 0);
  const Inspect_record first = read_index_record(1);
  // The record is still 48 bytes long, which holds two pointers whatever the count says, so
  // exactly two lines are expected.
  ASSERT_EQ(first.size(), 48u);
  const std::string text = printed([&] { print_extra_pointers(first); });
  size_t lines = 0;
  for (size_t at = text.find("Extra Pointer"); at != std::string::npos; at = text.find("Extra Pointer", at + 1)) ++lines;
  EXPECT_EQ(lines, 2u) << text;
}

}  // namespace
