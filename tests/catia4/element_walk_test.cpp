// Element entries, the walk, records and their decoders over built models,
// in both number forms.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catia4/decode/masks.h"
#include "catia4/file/block_store.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/element_size.h"
#include "catia4/file/entity_info.h"
#include "catia4/file/index_helpers.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "tests/catia4/catia4_fixture.h"
#include "tests/support/platform/bounded_run.h"

namespace {

using c4test::Chain;
using c4test::Element;
using c4test::Form;
using c4test::Link;
using c4test::Model_builder;
using c4test::Payload;
using c4test::Sub_record;

const std::vector<double> kPlane = {1, 1, 0, 2, 0, 1, 3, 0, 0};  // origin (1,2,3), axes x and y
// Seven reals, 56 bytes. WalkEdges expects exactly this length for the conic's sub-record 2, so
// the count cannot change here alone.
const std::vector<double> kConic = {0, 0, 0, 5.0, 0, 0.5, 2.5};
const std::vector<double> kSpline = {4, 3, 0.125, -7.5, 1e-9, 12345.678};

Model_builder geometry_model(Form form) {
  Model_builder m(form, "geometry");
  m.add_point(1.5, -2.25, 1e5);
  m.add_line({0.0, 1.0, 1, 2, 3, 4, 5, 6});
  m.add_spline_curve(kSpline);
  m.add_conic(kPlane, kConic);
  return m;
}

class ElementWalk : public Catia4_open_test {
 protected:
  // The element's decoded data as native doubles (every doubleword a real).
  std::vector<double> reals(int element, int type, int& error) {
    // Room for 512 reals. A trailing part of less than 8 bytes is dropped by the loop below: 20
    // bytes would give 2 values.
    std::vector<unsigned char> buffer(4096);
    int bytes = 0;
    decode_element_record(1, element, type, buffer.data(), static_cast<int>(buffer.size()), bytes, error);
    std::vector<double> out;
    for (int i = 0; i + 8 <= bytes; i += 8) out.push_back(file_real_to_native(buffer.data() + i));
    return out;
  }
};

// The same model is built in each number form and walked with the same calls. Values are compared
// after conversion to native doubles, without tolerance, so a wrong exponent or byte order in
// either form shows up as a difference between the two maps.
TEST_F(ElementWalk, WalksAndDecodesEveryElementWithEqualValuesInBothForms) {
  std::map<int, std::vector<double>> values[2];
  for (Form form : {Form::aix, Form::mvs}) {
    open(geometry_model(form));
    // The count passed to gisetl must match the length of this array. 103 is asked for together
    // with 2 here, which lets the walk tell the conic from the curve.
    const int wanted[] = {1, 2, 3, 8, 83, 103};
    std::vector<int> found_types;
    int element = 0;
    // The walk should find six elements and report the end on the seventh call. The limit of 20
    // turns a walk that goes round in circles into a mismatch of found_types instead of a hang.
    for (int step = 0; step < 20; ++step) {
      int found = 0, end = 0, error = 0;
      // Element 0 starts the walk. Each later call passes the element found last, so the walk
      // resumes behind it.
      gisetl(1, 6, wanted, element, found, end, error);
      ASSERT_EQ(error, 0);
      if (end) break;
      int type = 0, stype = 0, zero = 0;
      cirtps(1, found, type, stype, zero, error);
      ASSERT_EQ(error, 0);
      found_types.push_back(type);
      int size = 0;
      // The size is counted in reals, not bytes: a point gives 3 and the conic 9 + 7 = 16.
      cirsiz(1, found, size, error);
      ASSERT_EQ(error, 0) << type;
      std::vector<double> v = reals(found, type, error);
      ASSERT_EQ(error, 0) << type;
      EXPECT_EQ(static_cast<int>(v.size()), size) << "cirsiz matches the decoded size of type " << type;
      // The comparison serves as the index: 0 for aix, 1 for mvs. The maps are keyed by element
      // id, so their equality below also requires the same ids in both forms.
      values[form == Form::mvs][found] = v;
      element = found;
    }
    // Master group: axis system, misc-2 (the supporting plane of the conic
    // is passed over); set group: point, line, curve, conic.
    EXPECT_EQ(found_types, (std::vector<int>{8, 83, 1, 2, 3, 103}));
  }
  // Asserted first, because two empty maps would also compare equal.
  ASSERT_EQ(values[0].size(), 6u);
  EXPECT_EQ(values[0], values[1]);
  // The values where the decoders put them.
  const auto& v = values[0];
  // values[0] comes from the aix pass. Looking it up with the ids in m_ relies on both forms
  // laying the elements at the same data positions.
  EXPECT_EQ(v.at(m_.data_pointer(0)), (std::vector<double>{1.5, -2.25, 1e5}));
  EXPECT_EQ(v.at(m_.data_pointer(1)), (std::vector<double>{0.0, 1.0, 1, 2, 3, 4, 5, 6}));
  // Three leading values come before the stored spline data, so the decoded curve has 3 + 6 = 9
  // reals.
  std::vector<double> curve = {1.0, 2.0, 3.0};
  curve.insert(curve.end(), kSpline.begin(), kSpline.end());
  EXPECT_EQ(v.at(m_.data_pointer(2)), curve);
  // The decoder puts the supporting plane first and the conic's own values after it, although the
  // two come from different elements.
  std::vector<double> conic = kPlane;
  conic.insert(conic.end(), kConic.begin(), kConic.end());
  EXPECT_EQ(v.at(m_.data_pointer(5)), conic);
}

TEST_F(ElementWalk, WalkEdges) {
  open(geometry_model(Form::aix));
  int found = 0, end = 0, error = 0;
  // Zero wanted types: the first element of any positive type.
  gisetl(1, 0, nullptr, 0, found, end, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(found, 172) << "the axis system record";
  // A negative count is refused with 406, while a count of zero above means any positive type.
  gisetl(1, -1, nullptr, 0, found, end, error);
  EXPECT_EQ(error, 406);
  // Conics are told from curves only when curve kinds are asked for.
  const int conics_only[] = {103};
  // With 103 alone the walk reaches its end without a hit and without looking into the curve
  // containers. Adding 20 below makes the same conic visible.
  gisetl(1, 1, conics_only, 0, found, end, error);
  EXPECT_EQ(end, 1);
  const int conics[] = {103, 20};
  gisetl(1, 2, conics, 0, found, end, error);
  EXPECT_EQ(found, m_.data_pointer(5));
  // A curve container holds its conic values in the conic geometry element
  // (type 248) that its second kind-122 link designates.
  int payload = 0, length = 0;
  // Element ids count doublewords from 1 and record offsets count bytes from 0, hence (id - 1) *
  // 8: id 172 is byte 1368.
  EXPECT_EQ(find_continuation_record((found - 1) * 8), (m_.data_pointer(6) - 1) * 8);
  // The search starts at the container but is answered from its continuation, where the 7 conic
  // reals are stored.
  EXPECT_EQ(find_sub_record((found - 1) * 8, 2, 1, payload, length), 0);
  EXPECT_EQ(length, 56);
  Catia4_reader_state& st = catia4_reader_state();
  // The bound limits how many elements a walk may pass. It is lowered to 1 to force error 1991 and
  // put back at once, because the walks further down use the same reader state.
  const int bound = st.element_bound;
  st.element_bound = 1;
  gisetl(1, 0, nullptr, 0, found, end, error);
  EXPECT_EQ(error, 1991);
  st.element_bound = bound;
  // Set walk: the pointer-list words of an element, from position 3.
  st.set_element = m_.data_pointer(2);  // the container: two links to its geometry
  // A nonzero set_element makes gisetl read that element's pointer list instead of following the
  // chain of elements. Position 1 is its first link.
  st.set_position = 1;
  gisetl(1, 0, nullptr, 0, found, end, error);
  EXPECT_EQ(found, m_.data_pointer(3));
  // The container has two links, so position 3 lies behind the list and the walk ends without a
  // find.
  st.set_position = 3;
  gisetl(1, 0, nullptr, 0, found, end, error);
  EXPECT_EQ(end, 1);
  // Zero switches gisetl back to the ordinary walk. The state is shared by all calls, so the set
  // walk must not be left on.
  st.set_element = 0;
}

// Links that lead back to the head itself must read as an empty group: end is set and error stays
// 0.
TEST_F(ElementWalk, HeadWhoseLinksDesignateItselfEndsAtOnce) {
  open(geometry_model(Form::aix));
  // Point the master work space's words 7 and 11 at itself.
  const uint32_t self[2] = {swap_bytes_32((7u << 24) | 11u), swap_bytes_32((0x7Au << 24) | 11u)};
  // Entry pointers count doublewords from 1, and the words of an entry count from 0. Pointer 11
  // therefore starts at word 20, and its word 7 is word 27 of the block.
  ASSERT_EQ(update_model_block(INDEX_BLOCK, 4, (11 - 1) * 2 + 7, 1, &self[0]), 0);
  ASSERT_EQ(update_model_block(INDEX_BLOCK, 4, (11 - 1) * 2 + 11, 1, &self[1]), 0);
  int found = 0, end = 0, error = 0;
  gisetl(1, 0, nullptr, 0, found, end, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(end, 1);
}

// A model whose test elements are raw entries for the type table.
TEST_F(ElementWalk, ReaderTypeOfEntries) {
  // The type byte is read as signed in several rows: 200 gives 200 - 256 = -56 and 255 gives -1,
  // while 128 stays 128. Type 232 with subtype 5 gives 200 + 5 = 205. The links are left empty, so
  // 17 falls to 117 and the composite 131 to the error value -1011.
  struct Case {
    int type, subtype, expected;
  } cases[] = {
      {12, 0, 24},   {14, 2, 15},   {14, 1, 14},   {16, 0, 16},  {21, 103, 164}, {22, 101, 165}, {23, 7, -23},
      {82, 0, 182},  {86, 0, 186},  {232, 0xF0, 184}, {232, 5, 205}, {249, 0, 12}, {253, 52, -3},  {254, 0, -2},
      {200, 0, -56}, {128, 0, 128}, {255, 0, -1},  {17, 0, 117}, {131, 0, -1011},
  };
  Model_builder m(Form::aix);
  std::vector<int> handles;
  for (const Case& c : cases) {
    Element e;
    e.type = c.type;
    e.subtype = c.subtype;
    e.subs = {Sub_record{1, Payload().text("*X")}};
    handles.push_back(m.add_element(e));
  }
  open(m);
  for (size_t i = 0; i < handles.size(); ++i)
    EXPECT_EQ(get_element_type((m.entry_pointer(handles[i]) - 1) * 2), cases[i].expected) << cases[i].type;
  // Offsets outside the block, too large or negative, give -9999. No row above expects this value,
  // so it cannot be mistaken for one of their types.
  EXPECT_EQ(get_element_type(1 << 26), -9999);
  EXPECT_EQ(get_element_subtype_at(-8), -9999);
}

TEST_F(ElementWalk, Type17AndCompositeRingChecks) {
  Model_builder m(Form::aix);
  // 17 whose word 10 designates itself: 117.
  Element self17;
  self17.type = 17;
  // Links name handles, not pointers, so an element can link to itself or to one that is added
  // later. The link at index i lands in entry word 10 + i.
  const int h_self = 0;
  self17.links = {Link{0x7A, h_self}, Link{0x7A, h_self}};
  m.add_element(self17);
  // 17 with a -2 link of subtype 1: 317.
  Element solid;
  solid.type = 17;
  solid.links = {Link{0x7A, 2}, Link{0x7A, 2}};
  m.add_element(solid);
  Element poly;
  // Type byte 254 is -2 as a signed byte, which is the link target the solid above needs for 317.
  poly.type = 254;
  poly.subtype = 1;
  poly.links = {Link{0x7A, 1}, Link{0x7A, 1}};
  m.add_element(poly);
  // A pipe ring: composite (131) -> head (-23) -> segment (-24, subtype 1)
  // with words 12 and 13 at -21 elements -> head.
  const int pipe = 3, head = 4, seg = 5, end21 = 6;
  Element composite;
  composite.type = 131;
  // The three links fill words 10, 11 and 12, all with the head.
  composite.links = {Link{0, head}, Link{0, head}, Link{0, head}};
  m.add_element(composite);
  Element h;
  h.type = 23;  // -23
  h.links = {Link{0, pipe}, Link{0, seg}};
  m.add_element(h);
  Element s;
  s.type = 24;  // -24
  s.subtype = 1;
  // Words 10 and 11 lead back to the head and so close the ring after one segment. Words 12 and 13
  // name the -21 element at its two ends.
  s.links = {Link{0, head}, Link{0, head}, Link{0, end21}, Link{0, end21}};
  m.add_element(s);
  Element e21;
  e21.type = 21;  // -21
  m.add_element(e21);
  open(m);
  auto type_of = [&](int handle) { return get_element_type((m.entry_pointer(handle) - 1) * 2); };
  EXPECT_EQ(type_of(0), 117);
  EXPECT_EQ(type_of(1), 317);
  EXPECT_EQ(type_of(pipe), 163);
  // A ring without segments: the head's word 11 back to the head.
  const uint32_t back = swap_bytes_32(static_cast<uint32_t>(m.entry_pointer(head)));
  const int head_w = (m.entry_pointer(head) - 1) * 2;
  // Word 11 is the step to the next member of the ring. Patching it in the open model is enough,
  // since get_element_type reads the links again on each call.
  ASSERT_EQ(update_model_block(INDEX_BLOCK, 4, head_w + 11, 1, &back), 0);
  EXPECT_EQ(type_of(pipe), -1003);
  // The head's word 11 at the composite itself.
  const uint32_t to_pipe = swap_bytes_32(static_cast<uint32_t>(m.entry_pointer(pipe)));
  ASSERT_EQ(update_model_block(INDEX_BLOCK, 4, head_w + 11, 1, &to_pipe), 0);
  EXPECT_EQ(type_of(pipe), -1022);
  // A ring that never closes ends at the element count bound.
  const uint32_t to_seg = swap_bytes_32(static_cast<uint32_t>(m.entry_pointer(seg)));
  const int seg_w = (m.entry_pointer(seg) - 1) * 2;
  // The head leads to the segment and the segment to itself, so the head is not met again. Without
  // a bound on the steps this call would not return.
  ASSERT_EQ(update_model_block(INDEX_BLOCK, 4, head_w + 11, 1, &to_seg), 0);
  ASSERT_EQ(update_model_block(INDEX_BLOCK, 4, seg_w + 11, 1, &to_seg), 0);
  EXPECT_EQ(type_of(pipe), -1031);
}

TEST_F(ElementWalk, WordsPointersAndBounds) {
  Model_builder m = geometry_model(Form::aix);
  open(m);
  const int point_w = (m.entry_pointer(0) - 1) * 2;
  // Pointers read from an entry come back as word offsets, (pointer - 1) * 2, the same unit that
  // get_element_word takes, so the result can be passed straight in again.
  EXPECT_EQ(get_element_word(point_w, 9), (m.entry_pointer(0) - 1) * 2) << "word 9: its own pointer";
  // Entry length counts doublewords: 5 of them hold words 0 to 9.
  EXPECT_EQ(get_element_word(point_w, 10), -1) << "an entry of length 5 has no word 10";
  EXPECT_EQ(get_element_word(point_w, 5), (m.data_pointer(0) - 1) * 2);
  // The two functions are inverses: one goes from the entry's word offset to the element id, the
  // other back.
  EXPECT_EQ(element_id_of_entry(point_w), m.data_pointer(0));
  EXPECT_EQ(entry_of_element(m.data_pointer(0)), point_w);
  Catia4_reader_state& st = catia4_reader_state();
  // A data pointer equal to Data end is valid, one more is not.
  const uint32_t at_end = swap_bytes_32(static_cast<uint32_t>(st.data_end));
  update_model_block(INDEX_BLOCK, 4, point_w + 5, 1, &at_end);
  EXPECT_EQ(get_element_word(point_w, 5), (st.data_end - 1) * 2);
  const uint32_t past = swap_bytes_32(static_cast<uint32_t>(st.data_end + 1));
  update_model_block(INDEX_BLOCK, 4, point_w + 5, 1, &past);
  EXPECT_EQ(get_element_word(point_w, 5), -1);
  // A data pointer with a top byte is whole unless VX_ZRM_FULL_DRA is set.
  const uint32_t top = swap_bytes_32(0x01000000u | static_cast<uint32_t>(m.data_pointer(0)));
  // Taken as a whole, the word is 16777216 plus the pointer, far beyond Data end, and is refused.
  // With the variable set, the low 24 bits alone are used.
  update_model_block(INDEX_BLOCK, 4, point_w + 5, 1, &top);
  EXPECT_EQ(get_element_word(point_w, 5), -1);
  // The variable takes effect between two calls, so it is looked up when the word is read. It is
  // removed afterwards so that later tests in the same process see the default.
  setenv("VX_ZRM_FULL_DRA", "1", 1);
  EXPECT_EQ(get_element_word(point_w, 5), (m.data_pointer(0) - 1) * 2);
  unsetenv("VX_ZRM_FULL_DRA");
  // Links are checked against the end of the Index block.
  const int container_w = (m.entry_pointer(2) - 1) * 2;
  EXPECT_EQ(get_element_word(container_w, 10), (m.entry_pointer(3) - 1) * 2);
  // 0x7A is kind 122 in the top byte. The pointer below it is one more than the Index end, the
  // smallest value that must be refused.
  const uint32_t beyond = swap_bytes_32((0x7Au << 24) | static_cast<uint32_t>(st.index_end + 1));
  update_model_block(INDEX_BLOCK, 4, container_w + 10, 1, &beyond);
  EXPECT_EQ(get_element_word(container_w, 10), -1);
  // The damaged first link still counts as the first of its kind: it gives -1 and does not shift
  // the second link into its place.
  EXPECT_EQ(find_kind_pointer(container_w, 122, 1), -1);
  EXPECT_EQ(find_kind_pointer(container_w, 122, 2), (m.entry_pointer(3) - 1) * 2);
  int kind = 0;
  // This reader takes and returns byte offsets, so the word offset is multiplied by 4 and the
  // pointer converted with * 8 instead of * 2.
  EXPECT_EQ(read_pointer_list_word(container_w * 4, 2, kind), (m.entry_pointer(3) - 1) * 8);
  EXPECT_EQ(kind, 0x7A);
  // Two links are present, so position 3 is behind the list.
  EXPECT_EQ(read_pointer_list_word(container_w * 4, 3, kind), -1);
  EXPECT_EQ(read_index_count(container_w * 4), 2);
  EXPECT_EQ(read_index_record_pointer(container_w * 4, 3), -1);
  // The result is the pointer less 1, a doubleword offset from 0. An argument without an entry,
  // such as 9 here, gives -1.
  EXPECT_EQ(get_ira(2), Model_builder::master - 1);
  EXPECT_EQ(get_ira(4), Model_builder::view - 1);
  EXPECT_EQ(get_ira(9), -1);
  EXPECT_EQ(read_next_pointer((Model_builder::master - 1) * 8), (Model_builder::axis - 1) * 8);
  int error = 0;
  // Element ids start at 1, so 0 is refused with 8001.
  get_element_data_pointer(0, error);
  EXPECT_EQ(error, 8001);
}

TEST_F(ElementWalk, SubRecordsAndContinuations) {
  Model_builder m(Form::aix);
  // A point whose values are in its continuation (type 246) only.
  Element owner;
  owner.type = 2;
  // The owner and its continuation name each other. The link back matters as much as the link
  // forward, since the continuation is a full entry of its own.
  owner.links = {Link{0x7A, 1}, Link{0x7A, 1}};
  owner.subs = {Sub_record{1, Payload().text("*LN1    ")}};
  m.add_element(owner);
  Element cont;
  cont.type = 246;
  cont.links = {Link{0x7A, 0}, Link{0x7A, 0}};
  cont.subs = {Sub_record{2, Payload().f64s({1, 2, 3, 4, 5, 6})}, Sub_record{3, Payload().f64s({7, 8})}};
  m.add_element(cont);
  open(m);
  const int record = (m.data_pointer(0) - 1) * 8;
  int payload = 0, length = 0;
  // The owner's record holds sub-record 1 alone, so the later lookups of sub-record 2 can be
  // answered from the continuation and nowhere else.
  EXPECT_EQ(find_continuation_record(record), (m.data_pointer(1) - 1) * 8);
  EXPECT_EQ(find_sub_record(record, 2, 1, payload, length), 0);
  EXPECT_EQ(length, 48);
  // The payload starts 24 bytes into the record, behind the record's header and that of its first
  // sub-record.
  EXPECT_EQ(payload, (m.data_pointer(1) - 1) * 8 + 24);
  // Each way to fail has its own code: -6 when the number exists but not that many times, -5 when
  // the number is absent, -4 for an occurrence below 1, -3 for a negative record offset.
  EXPECT_EQ(find_sub_record(record, 2, 2, payload, length), -6);
  EXPECT_EQ(find_sub_record(record, 99, 1, payload, length), -5);
  EXPECT_EQ(find_sub_record(record, 2, 0, payload, length), -4);
  EXPECT_EQ(find_sub_record(-8, 2, 1, payload, length), -3);
  std::vector<unsigned char> buffer(64);
  int bytes = 0, error = 0;
  decode_element_record(1, m.data_pointer(0), 2, buffer.data(), 64, bytes, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(bytes, 64);
  // The decoder writes sub-record 3 before sub-record 2, against their stored order: 7 and 8 fill
  // bytes 0 to 15, and 1 follows at byte 16. Together they take 16 + 48 = 64 bytes.
  EXPECT_EQ(file_real_to_native(buffer.data()), 7.0);
  EXPECT_EQ(file_real_to_native(buffer.data() + 16), 1.0);
  // Too small a buffer is refused.
  decode_element_record(1, m.data_pointer(0), 2, buffer.data(), 40, bytes, error);
  EXPECT_EQ(error, 1992);
  // A continuation of the wrong type is not taken.
  const int cont_w = (m.entry_pointer(1) - 1) * 2;
  // Signed, 243 is -13. The links still match, so the type byte is the single reason for the -9
  // below.
  const uint32_t other = 0x000000F3u;  // type byte 243 (-13) in word 1
  const uint32_t w1 = swap_bytes_32((other << 24) | 0u);
  update_model_block(INDEX_BLOCK, 4, cont_w + 1, 1, &w1);
  EXPECT_EQ(find_continuation_record(record), -9);
}

TEST_F(ElementWalk, OverrunningRecordsFailCleanly) {
  Model_builder m(Form::aix);
  Element e;
  e.type = 1;
  // The third value of a Sub_record replaces its true length. The 24 bytes stored here claim 1 <<
  // 20.
  e.subs = {Sub_record{1, Payload().text("*PT1")}, Sub_record{2, Payload().f64s({1, 2, 3}), 1 << 20}};
  m.add_element(e);
  Element tail;  // a record whose sub-record runs past the end of the block
  tail.type = 5;
  tail.subs = {Sub_record{2, Payload().f64s({1, 2}), 0x7FFFFFF}};
  m.add_element(tail);
  Element zero_length;
  zero_length.type = 4;
  // A stored length of 0 is the opposite case: a walk that steps on by the length would stay on
  // the same sub-record.
  zero_length.subs = {Sub_record{2, Payload().f64s({1, 2}), 0}};
  m.add_element(zero_length);
  Element poly;  // a polyhedral record with 3 vertices
  poly.type = 17;
  poly.subs = {Sub_record{2, Payload().u16(3).u16(1).u16(6).u16(0).zeros(64)}};
  m.add_element(poly);
  Element many;  // a record count far above its sub-records
  many.type = 1;
  many.subs = {Sub_record{2, Payload().f64s({1, 2, 3})}};
  m.add_element(many);
  open(m);
  // The last element's sub-record count: 30000.
  const uint32_t count = swap_bytes_32(0x00017530u);
  update_model_block(DATA_BLOCK, 4, (m.data_pointer(4) - 1) * 2 + 2, 1, &count);
  std::vector<unsigned char> buffer(1024);
  int bytes = 0, error = 0;
  int payload = 0, length = 0;
  // Sub-record 99 does not exist, so the search runs on through the claimed 30000 and leaves the
  // real data. The result is -2 for a damaged record, not -5 for an absent number.
  EXPECT_EQ(find_sub_record((m.data_pointer(4) - 1) * 8, 99, 1, payload, length), -2);
  // Handles 0 to 2 carry the three bad lengths. The type comes from the entry, which is intact, so
  // the failure shows up in the decoder.
  for (int handle : {0, 1, 2}) {
    int type = 0, stype = 0, zero = 0;
    cirtps(1, m.data_pointer(handle), type, stype, zero, error);
    decode_element_record(1, m.data_pointer(handle), type, buffer.data(), 1024, bytes, error);
    EXPECT_EQ(error, 1992) << handle;
    EXPECT_EQ(find_sub_record((m.data_pointer(handle) - 1) * 8, 2, 1, payload, length), -2) << handle;
  }
  decode_element_record(1, m.data_pointer(3), 117, buffer.data(), 1024, bytes, error);
  EXPECT_EQ(error, 1889);
  // The record is not what fails here: 999 is no reader type, and 153 reports that.
  decode_element_record(1, m.data_pointer(0), 999, buffer.data(), 1024, bytes, error);
  EXPECT_EQ(error, 153);
  // As a byte offset this id would be close to 2 to the power 33, more than an int can hold, so it
  // has to be refused by its size.
  decode_element_record(1, 1 << 30, 1, buffer.data(), 1024, bytes, error);
  EXPECT_EQ(error, 1999);
}

TEST_F(ElementWalk, IndexHelpersFindMisc1AndTheBlankTail) {
  open(geometry_model(Form::aix));
  int data = 0;
  // Argument 0 finds the misc-1 record and returns its place as a byte offset. Argument 1 has no
  // match in this model and gives -3.
  EXPECT_EQ(find_typed_index_entry(0, data), 0);
  EXPECT_EQ(data, (24 - 1) * 8) << "the misc-1 record at data position 24";
  EXPECT_EQ(find_typed_index_entry(1, data), -3);
  const int end = catia4_reader_state().index_end;
  EXPECT_EQ(index_entry_is_blank(INDEX_BLOCK, (end - 1) * 8), -2);
  EXPECT_EQ(index_entry_is_blank(INDEX_BLOCK, 0), 0);
  // A blank entry and a failed read both give -2, so a caller cannot tell the two apart by the
  // result.
  EXPECT_EQ(index_entry_is_blank(INDEX_BLOCK, 1 << 26), -2) << "out of the block: read status";
  int length = 0;
  char name[81];
  int error = 0;
  read_element_name(1, Model_builder::set, length, name, error);
  EXPECT_EQ(error, 0);
  // The name is padded with blanks to a whole doubleword, 8 characters, and the blanks are kept.
  EXPECT_STREQ(name, "*SET1   ");
}

TEST_F(ElementWalk, NamesAreAsciiInTheMvsForm) {
  open(geometry_model(Form::mvs));
  int length = 0, error = 0;
  char name[81];
  read_element_name(1, Model_builder::master, length, name, error);
  EXPECT_EQ(error, 0);
  EXPECT_STREQ(name, "*MASTER ");
  // Asking for the name of element 0 is an error, whereas read_element_text gives an empty text
  // with status 0.
  read_element_name(1, 0, length, name, error);
  EXPECT_EQ(error, 8001);
}

TEST_F(ElementWalk, ItemListsOfSolidHistories) {
  Model_builder m(Form::aix);
  // Operands a, b, c are pointer-list positions 1, 2, 3 (entry words 12 to 14).
  const int a = 1, b = 2, c = 3;
  Element csg;
  csg.type = 232;
  csg.subtype = 0;
  // The first two links fill words 10 and 11, which are not operands. The operands start with the
  // third link, in word 12.
  csg.links = {Link{0, 0}, Link{0, 0}, Link{0, a}, Link{0, b}, Link{0, c}};
  // The first half counts all halves, itself included: 6. Halves with the top bit set are
  // operations, the others operands. The order is prefix, so 2, 1, a, b, c means operation 2
  // applied to the result of operation 1 on a and b, and to c.
  csg.subs = {Sub_record{11, Payload().u16(6).u16(0x8002).u16(0x8001).u16(1).u16(2).u16(3)}};
  m.add_element(csg);
  for (int i = 0; i < 3; ++i) {
    Element op;
    op.type = 1;
    op.subs = {Sub_record{2, Payload().f64s({1, 2, 3})}};
    m.add_element(op);
  }
  Element single;
  single.type = 232;
  single.links = {Link{0, 0}, Link{0, 0}, Link{0, a}};
  single.subs = {Sub_record{11, Payload().u16(2).u16(1)}};
  m.add_element(single);
  open(m);
  int count = 0, error = 0;
  // The count is the number of triples, one for each operation: 2 here.
  read_element_item_count(m.data_pointer(0), count, error);
  EXPECT_EQ(count, 2);
  Item_triple t[2] = {};
  const int ids[2] = {m.data_pointer(0), 0};
  read_element_item_list(ids, 2, t, error);
  ASSERT_EQ(error, 0);
  // The triples come in the order of evaluation, the inner operation first, which reverses the
  // stored order of the two operations.
  EXPECT_EQ(t[0].operation, 1);
  EXPECT_EQ(t[0].operand1, m.data_pointer(a));
  EXPECT_EQ(t[0].operand2, m.data_pointer(b));
  EXPECT_EQ(t[1].operation, 2);
  // A negative operand names an earlier triple counted from 1: -1 is the result of t[0].
  EXPECT_EQ(t[1].operand1, -1);
  EXPECT_EQ(t[1].operand2, m.data_pointer(c));
  read_element_item_count(m.data_pointer(4), count, error);
  // A history with a single operand and no operation still gives one triple, with operation 0 and
  // the operand in operand1.
  EXPECT_EQ(count, 1);
  const int one[2] = {m.data_pointer(4), 0};
  read_element_item_list(one, 1, t, error);
  EXPECT_EQ(t[0].operation, 0);
  EXPECT_EQ(t[0].operand1, m.data_pointer(a));
  // Room for 0 triples is too little for the one that is needed, so the call fails with 1991.
  read_element_item_list(one, 0, t, error);
  EXPECT_EQ(error, 1991);
}

TEST_F(ElementWalk, EntityInfoOfAPoint) {
  Model_builder m = geometry_model(Form::aix);
  // The builder's element is changed before open, so the values are part of the model that the
  // reader sees.
  m.element(0).layer = 7;
  m.element(0).attributes = 0x67 | 0x80;
  m.element(0).colour = 4;
  open(m);
  Catia4_entity_info info{};
  EXPECT_EQ(entity_info(1, m.data_pointer(0), info), 0);
  EXPECT_EQ(info.type, 1);
  // Counted in reals, as cirsiz does: x, y and z.
  EXPECT_EQ(info.size, 3);
  EXPECT_EQ(info.layer, 7);
  EXPECT_EQ(info.show, 1);
  // The stored colour 4 is reported as 5.
  EXPECT_EQ(info.colour, 5);
}

// The entry of an element asked for again follows a change of its record's
// owner pointer, of the Data end and of the Index end, and another model.
TEST_F(ElementWalk, EntryOfAnElementFollowsItsRecordAndTheEnds) {
  Model_builder m = geometry_model(Form::aix);
  open(m);
  const int point = m.data_pointer(0);
  const int point_w = (m.entry_pointer(0) - 1) * 2;
  const int line_w = (m.entry_pointer(1) - 1) * 2;
  ASSERT_EQ(entry_of_element(point), point_w);
  // The repeated call makes sure the answer has been given before anything changes. The checks
  // that follow would catch a remembered answer that outlives its model data.
  ASSERT_EQ(entry_of_element(point), point_w);
  const uint32_t to_line = swap_bytes_32(static_cast<uint32_t>(m.entry_pointer(1)));
  // Word 0 of a data record is the pointer to its entry, so this write makes the point's record
  // belong to the line's entry.
  update_model_block(DATA_BLOCK, 4, (point - 1) * 2, 1, &to_line);
  EXPECT_EQ(entry_of_element(point), line_w) << "the record's owner pointer changed";
  Catia4_reader_state& st = catia4_reader_state();
  const int data_end = st.data_end, index_end = st.index_end;
  // One less than the element's id, so the id itself lies just outside. The model data is
  // untouched; the state alone decides.
  st.data_end = point - 1;
  EXPECT_EQ(entry_of_element(point), -1) << "beyond the Data end";
  st.data_end = data_end;
  EXPECT_EQ(entry_of_element(point), line_w);
  // line_w / 2 is the line's entry pointer less 1, so the entry falls just behind the end.
  st.index_end = line_w / 2;
  EXPECT_EQ(entry_of_element(point), -1) << "beyond the Index end";
  st.index_end = index_end;
  EXPECT_EQ(entry_of_element(point), line_w);
  // Another model with the same element id: its own entry.
  Model_builder other(Form::aix, "other");
  other.add_line({0.0, 1.0, 1, 2, 3, 4, 5, 6});
  other.add_point(1, 2, 3);
  open(other);
  EXPECT_EQ(entry_of_element(other.data_pointer(0)), (other.entry_pointer(0) - 1) * 2);
  EXPECT_EQ(entry_of_element(other.data_pointer(1)), (other.entry_pointer(1) - 1) * 2);
}

// Every decoder on a record of its kind: the bytes it writes, and the first
// real where its layout puts one.
TEST_F(ElementWalk, EveryDecoderOnARecordOfItsKind) {
  // Consecutive whole numbers from first on, so a value read from the wrong place differs from the
  // expected one.
  auto reals = [](int n, double first) {
    Payload p;
    for (int i = 0; i < n; ++i) p.f64(first + i);
    return p;
  };
  Payload poly;
  // 4 is the number of vertices, matched by the 4 * 3 = 12 coordinates written next.
  poly.u16(4).u16(1).u16(6).u16(0).zeros(32);
  for (int i = 0; i < 12; ++i) poly.f64(i);
  poly.u32(1).u16(0x8005).u16(0).zeros(8);                     // one face, one loop, colour 5
  poly.u16(0).u16(1).u16(0).u16(1).f64s({0, 0, 1});             // loop header (NI = 1 in its second half) and normal
  poly.u16(3).u16(1).u16(2).u16(3);                             // the loop: 3 vertices
  poly.zeros(40);                                               // 6 trailing items of 6 bytes
  // The expected sizes are those of the output, which need not equal the payload. Reader type 187
  // stores 7 reals but gives 48 bytes and starts with the second, 17. Reader type 12 writes
  // sub-record 3 first, 24 bytes, so the first real of sub-record 2 is at byte 24.
  struct Case {
    int type_byte, subtype, reader_type;
    std::vector<Sub_record> subs;
    int bytes;
    int real_at;  // byte of the first real in the output (-1 none)
    double first;
  };
  // In both rows for reader type 165 the output starts 8 bytes into the payload: 13, stored at
  // byte 16, comes out at 8, and 15, stored at 112, at 104. For 217 the 184 bytes are 8 of counts,
  // 96 of vertices, 32 of loop header and normal, 8 of loop vertices and 40 of trailing items.
  std::vector<Case> cases = {
      {4, 0, 4, {Sub_record{2, reals(9, 1)}}, 72, 0, 1},
      {5, 0, 5, {Sub_record{2, reals(5, 2)}}, 40, 0, 2},
      {6, 0, 6, {Sub_record{2, reals(3, 3)}}, 24, 0, 3},
      {8, 0, 8, {Sub_record{2, reals(12, 4)}}, 96, 0, 4},
      {249, 0, 12, {Sub_record{3, reals(3, 5)}, Sub_record{2, reals(4, 6)}}, 56, 24, 6},
      {14, 0, 14, {Sub_record{2, reals(2, 7)}}, 16, 0, 7},
      {80, 0, 80, {Sub_record{2, reals(2, 8)}}, 16, 0, 8},
      {83, 0, 83, {Sub_record{2, reals(6, 9)}}, 48, 0, 9},
      {89, 0, 89, {Sub_record{3, reals(3, 10)}, Sub_record{2, reals(2, 11)}}, 40, 24, 11},
      {94, 0, 94, {Sub_record{49, reals(3, 12)}}, 24, 0, 12},
      {21, 101, 165, {Sub_record{11886, Payload().zeros(16).f64s({13}).zeros(88)}}, 112, 8, 13},
      {22, 101, 165, {Sub_record{11915, Payload().zeros(16).f64s({14}).zeros(88).f64(15)}}, 112, 104, 15},
      {87, 0, 187, {Sub_record{2, reals(7, 16)}}, 48, 0, 17},
      {254, 0, -2, {Sub_record{59, reals(2, 18)}}, 16, 0, 18},
      {232, 17, 217, {Sub_record{2, poly}}, 184, 8, 0},
  };
  for (Form form : {Form::aix, Form::mvs}) {
    Model_builder m(form);
    for (const Case& c : cases) {
      Element e;
      e.type = c.type_byte;
      e.subtype = c.subtype;
      e.subs = c.subs;
      m.add_element(e);
    }
    open(m);
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      const int element = m.data_pointer(static_cast<int>(i));
      int type = 0, stype = 0, zero = 0, error = 0;
      cirtps(1, element, type, stype, zero, error);
      // Asserted, since the decoder is chosen by this type and the checks below would mean nothing
      // for another one.
      ASSERT_EQ(type, c.reader_type) << i;
      std::vector<unsigned char> buffer(1024);
      int bytes = 0;
      decode_element_record(1, element, type, buffer.data(), 1024, bytes, error);
      ASSERT_EQ(error, 0) << "reader type " << type;
      EXPECT_EQ(bytes, c.bytes) << "reader type " << type;
      if (c.real_at >= 0) {
        EXPECT_EQ(file_real_to_native(buffer.data() + c.real_at), c.first) << "reader type " << type;
      }
      // Bytes 0 to 7 are two counts and bytes 8 to 103 the 12 coordinates, so the loop header
      // starts at 104. Its last half, at 110, is stored as 1 and comes out as -1, which is FF FF.
      if (type == 217) {
        // The first loop's count half is negated: it starts a face.
        EXPECT_EQ(buffer[2 * 4 + 24 * 4 + 6], 0xFF);
        EXPECT_EQ(buffer[2 * 4 + 24 * 4 + 7], 0xFF);
        EXPECT_EQ(buffer[7], 1) << "the total number of loops";
      }
    }
  }
}

TEST_F(ElementWalk, TextRecordsAsTheWriterLaysThemOut) {
  for (Form form : {Form::aix, Form::mvs}) {
    Model_builder m(form);
    // The text block below takes 8 bytes up to the size code, 24 for the position, 8 for length
    // and angle, and 9 for the text: 49 bytes, rounded up to 7 doublewords. Its second half is
    // therefore 7 - 1 = 6.
    Element point;
    point.type = 1;
    // The writer's text block: halves 1 and length - 1, 'g', 0, 2, size
    // code, the position, the text length, the angle, the text.
    point.subs = {Sub_record{1, Payload().text("*PT1    ")}, Sub_record{2, Payload().f64s({1, 2, 3})},
                  Sub_record{4, Payload().u16(1).u16(6).u8('g').u8(0).u8(2).u8(16).f64s({1, 2, 3}).u32(9).u16(0)
                                    .u16(90).text("HELLO ALL")}};
    m.add_element(point);
    Element empty;
    empty.type = 1;
    m.add_element(empty);
    open(m);
    int first = 0, length = 0, flag = 0, error = 0;
    unsigned char position[24];
    unsigned char text[64] = {};
    read_text_record(m.data_pointer(0), first, position, length, flag, text, 64, error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(flag, 1);
    // The position is three reals still in file form. Byte 8 is the second of them, 2.0.
    EXPECT_EQ(file_real_to_native(position + 8), 2.0);
    std::vector<unsigned char> expected = form == Form::mvs ? c4test::ebcdic_bytes("HELLO ALL")
                                                            : std::vector<unsigned char>{'H', 'E', 'L', 'L', 'O', ' ', 'A', 'L', 'L'};
    // The characters are returned in the file's own code, EBCDIC for mvs, unlike names, which are
    // converted.
    EXPECT_EQ(std::vector<unsigned char>(text, text + 9), expected);
    read_text_record(m.data_pointer(0), first, position, length, flag, text, 8, error);
    EXPECT_EQ(error, 1992) << "the text does not fit the buffer";
    // The second point has no text record, which gives 1997 and not an empty text.
    read_text_record(m.data_pointer(1), first, position, length, flag, text, 64, error);
    EXPECT_EQ(error, 1997);
  }
}

TEST_F(ElementWalk, AddOwnerElementSynthesisesAnEntryAndRecord) {
  Model_builder m(Form::aix);
  Element cont;
  cont.type = 246;
  cont.subs = {Sub_record{2, Payload().f64s({1, 2, 3, 4, 5, 6})}};
  m.add_element(cont);
  open(m);
  const Catia4_reader_state& st = catia4_reader_state();
  // st refers to the live state, so the ends and the bound are copied before the call changes
  // them.
  const int d = st.data_end, q = st.index_end, bound = st.element_bound;
  int id = 0, error = 0;
  add_owner_element((m.entry_pointer(0) - 1) * 2, id, error);
  ASSERT_EQ(error, 0);
  // The new record is placed at the old Data end and takes 4 doublewords. The new entry starts at
  // the old Index end and takes 6, that is words 0 to 11, so word 11 is its last.
  EXPECT_EQ(id, d);
  EXPECT_EQ(st.data_end, d + 4);
  EXPECT_EQ(st.index_end, q + 6);
  // The bound on walks grows with the element, so that a walk over all elements can still reach
  // its end.
  EXPECT_EQ(st.element_bound, bound + 1);
  const int w = entry_of_element(id);
  EXPECT_EQ(w, (q - 1) * 2);
  // The continuation holds six reals in sub-record 2, and the owner made for it is a line, type 2.
  // Its word 11 leads to the continuation.
  EXPECT_EQ(get_element_type(w), 2);
  EXPECT_EQ(get_element_word(w, 11), (m.entry_pointer(0) - 1) * 2);
  int payload = 0, length = 0;
  EXPECT_EQ(find_sub_record((id - 1) * 8, 2, 1, payload, length), 0) << "found in the continuation";
  // The entry of a set is no continuation, so no owner is made for it.
  add_owner_element((Model_builder::set - 1) * 2, id, error);
  EXPECT_EQ(error, 1997);
}

// Continuation records in a ring, of one record that names itself and of
// two that name each other: every walk over the chain ends at its bound
// with 1991 (the length search, which has no code, with nothing found).
TEST_F(ElementWalk, ContinuationRingsEndAtTheWalkBound) {
  struct Walk {
    const char* what;
    std::function<int(int element)> run;
    int expected;
  };
  // The numbers sought here are missing from the rings, so each walk keeps asking for the next
  // continuation until its bound stops it. Each entry hides its own arguments and returns one
  // code, which lets a single loop check them all.
  const std::vector<Walk> walks = {
      {"point values", [](int e) {
         std::vector<unsigned char> buffer(1024);
         int bytes = 0, error = 0;
         decode_element_record(1, e, 1, buffer.data(), 1024, bytes, error);
         return error;
       }, 1991},
      {"line values", [](int e) {
         std::vector<unsigned char> buffer(1024);
         int bytes = 0, error = 0;
         decode_element_record(1, e, 2, buffer.data(), 1024, bytes, error);
         return error;
       }, 1991},
      {"geometry count", [](int e) {
         int count = 0, error = 0;
         read_geometry_count(e, count, error);
         return error;
       }, 1991},
      {"placement chain", [](int e) {
         unsigned char buffer[96];
         int target = 0, error = 0;
         read_element_chain(1, e, target, buffer, error);
         return error;
       }, 1991},
      {"ditto record", [](int e) {
         int referenced = 0, error = 0;
         read_ditto_record(1, e, referenced, error);
         return error;
       }, 1991},
      {"text record", [](int e) {
         unsigned char position[24], text[256];
         int first = 0, length = 0, flag = 0, error = 0;
         read_text_record(e, first, position, length, flag, text, 256, error);
         return error;
       }, 1991},
      {"polyhedral sub-records", [](int e) {
         std::vector<Sub_record_place> places;
         return list_polyhedral_sub_records(e, 2, places);
       }, 1991},
      {"sub-record length", [](int e) { return sub_record_length(e, 2, false); }, 0},
  };
  for (Form form : {Form::aix, Form::mvs}) {
    open(continuation_rings_model(form));
    for (int head : {kOneRingHead, kTwoRingHead}) {
      for (const Walk& w : walks) {
        SCOPED_TRACE(std::string(w.what) + (head == kOneRingHead ? ", ring of one" : ", ring of two"));
        // -1 is none of the expected results, so a walk that did not run to its end cannot pass.
        int result = -1;
        // The time limit turns a walk without an end into a failed test instead of a hanging one.
        run_bounded(std::chrono::seconds(60), w.what, [&] { result = w.run(id(head)); });
        EXPECT_EQ(result, w.expected);
      }
    }
  }
}

// An element's text is its identifier as stored (the blanks that pad it to
// whole doublewords kept), or its first characters in a shorter buffer, in
// both number forms; no element gives no text.
TEST_F(ElementWalk, ElementTextIsTheIdentifierOrItsStartInAShortBuffer) {
  // 6 + 40 = 46 characters, which are padded with two blanks to 48, or 6 doublewords.
  const std::string long_id = "*LONG-" + std::string(40, 'X');
  for (Form form : {Form::aix, Form::mvs}) {
    Model_builder m(form, "texts");
    m.add_point(0, 0, 0, "*PT1");
    m.add_point(1, 0, 0, long_id);
    open(m);
    struct Case {
      int handle;
      int capacity;
      std::string text;
    };
    // The capacity includes the closing null: 9 bytes hold 8 characters and 3 hold 2.
    for (const Case& c :
         {Case{0, 512, "*PT1    "}, Case{1, 512, long_id + "  "}, Case{1, 9, "*LONG-XX"}, Case{0, 3, "*P"}}) {
      // Filled with a character that is not in the texts, so bytes the call leaves alone are
      // noticed.
      std::vector<char> text(static_cast<size_t>(c.capacity), '?');
      int length = -1, status = -1;
      read_element_text(1, id(c.handle), length, text.data(), c.capacity, status);
      EXPECT_EQ(status, 0) << c.text;
      EXPECT_EQ(std::string(text.data()), c.text);
      // The length is that of the text returned, not of the whole identifier: 8 for the long one
      // in a buffer of 9.
      EXPECT_EQ(length, static_cast<int>(c.text.size()));
    }
    // The old content shows that the call empties the buffer itself and does not just leave it
    // alone.
    char text[16] = "unchanged";
    int length = -1, status = -1;
    read_element_text(1, 0, length, text, sizeof text, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(text, "");
  }
}

}  // namespace
