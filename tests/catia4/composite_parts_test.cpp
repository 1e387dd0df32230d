// Parts of composite elements: the size of each part's definition block,
// cirsiz of pipes and general primitive elements, the blocks and colours
// of read_composite_part (with its bounded owner walk) and the range words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "catia4/file/composite_parts.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/element_size.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/visibility.h"
#include "tests/catia4/catia4_fixture.h"

namespace {

using c4test::Element;
using c4test::Form;
using c4test::Link;
using c4test::Model_builder;
using c4test::Payload;
using c4test::Sub_record;
using c4test::element;

Payload reals(std::initializer_list<double> v) { return Payload().f64s(v); }

// A pipe (131) whose ring head (-23) leads through three segments (-24) of
// subtypes 1, 2 and 3, each between two point definitions (-21).
struct Pipe {
  int pipe = 0, head = 1, s1 = 2, s2 = 3, s3 = 4, p0 = 5, p1 = 6, p2 = 7, p3 = 8;
  Model_builder build(Form f) const {
    Model_builder m(f);
    m.add_element(element(131, 0, {Sub_record{2, reals({0})}}, {Link{0, head}, Link{0, head}, Link{0, head}}));
    m.add_element(element(23, 0, {Sub_record{2, reals({0})}}, {Link{0, pipe}, Link{0, s1}}));
    std::vector<double> body16;
    for (int i = 0; i < 16; ++i) body16.push_back(i + 1);
    Payload p16;
    for (double v : body16) p16.f64(v);
    p16.f64(99);  // a seventeenth value, not part of the block
    m.add_element(element(24, 1, {Sub_record{2, reals({0})}}, {Link{0, head}, Link{0, s2}, Link{0, p0}, Link{0, p1}}));
    m.add_element(element(24, 2, {Sub_record{2, p16}}, {Link{0, head}, Link{0, s3}, Link{0, p1}, Link{0, p2}}));
    m.add_element(element(24, 3, {Sub_record{3, reals({7, 8, 9, 10})}, Sub_record{2, reals({0.5, 1.5, 2.5, 3.5})}},
                          {Link{0, head}, Link{0, head}, Link{0, p2}, Link{0, p3}}));
    m.add_element(element(21, 0, {Sub_record{2, reals({1, 2, 3, 10, 11, 12})}}));
    m.add_element(element(21, 0, {Sub_record{2, reals({4, 6, 3, 20, 21, 22})}}));
    m.add_element(element(21, 0, {Sub_record{2, reals({0, 0, 0, 30, 31, 32})}}));
    m.add_element(element(21, 0, {Sub_record{2, reals({0, 0, 1, 40, 41, 42})}}));
    return m;
  }
};

class Composite_parts : public Catia4_open_test {
 protected:
  std::vector<double> block_reals(const std::vector<unsigned char>& block, int n) const {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(file_real_to_native(block.data() + 8 * i));
    return out;
  }
};

TEST_F(Composite_parts, SizesOfEachPartAndOfThePipe) {
  const Pipe p;
  Model_builder m = p.build(Form::aix);
  // A general primitive element is no segment of the pipe.
  const int gpe = m.add_element(element(24, 103, {Sub_record{2, reals({0})}}));
  open(m);
  struct Case {
    int part;
    int size;
    int status;
  };
  // The subtype-3 part: its kind-2 sub-record is 5 doublewords long.
  for (const Case& c : {Case{p.s1, 8, 0}, Case{p.s2, 16, 0}, Case{p.s3, 7, 0}, Case{p.p0, 0, 1103}, Case{gpe, 0, 1102}}) {
    int element = id(p.pipe), part = id(c.part), size = -1, status = -1;
    get_surface_element_size(1, element, part, size, status);
    EXPECT_EQ(status, c.status) << c.part;
    EXPECT_EQ(size, c.size) << c.part;
  }
  int size = 0, error = 0;
  cirsiz(1, id(p.pipe), size, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(size, 4 * 3 + 1 + 8 + 16 + 7);
}

TEST_F(Composite_parts, PartStatusTable) {
  Model_builder m(Form::aix);
  // 0: a general primitive element (type 24, subtype 103) with a kind-2
  // sub-record of 3 values; 1: one without sub-records; 2: one with no
  // kind-2 one; 3: a point of subtype 1 (neither composite).
  m.add_element(element(24, 103, {Sub_record{3, reals({1, 2, 3})}, Sub_record{2, reals({4, 5, 6})}}));
  Element bare = element(24, 103, {});
  m.add_element(bare);
  m.add_element(element(24, 103, {Sub_record{3, reals({1, 2, 3})}}));
  m.add_element(element(1, 1, {Sub_record{2, reals({0, 0, 0})}}));
  open(m);
  struct Case {
    int element, part, size, status;
  };
  for (const Case& c : {Case{0, 0, 6, 0}, Case{1, 1, 0, 1104}, Case{2, 2, 0, 1105}, Case{3, 3, 0, 1101}}) {
    int element = id(c.element), part = id(c.part), size = -1, status = -1;
    get_surface_element_size(1, element, part, size, status);
    EXPECT_EQ(status, c.status) << c.element << " " << c.part;
    EXPECT_EQ(size, c.size) << c.element << " " << c.part;
  }
  int size = 0, error = 0;
  cirsiz(1, id(0), size, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(size, 5 + 6);
  cirsiz(1, id(1), size, error);
  EXPECT_EQ(error, 1104);
  EXPECT_EQ(size, 0);
}

TEST_F(Composite_parts, DefinitionBlocksInBothForms) {
  const Pipe p;
  for (Form f : {Form::aix, Form::mvs}) {
    open(p.build(f));
    std::vector<unsigned char> block(256, 0);
    int element = id(p.pipe), colour = -7, subtype = 0, status = -1;
    // Subtype 1: 0, the length and direction from P0 to P1, P0.
    read_composite_part(1, element, id(p.s1), colour, block.data(), 256, subtype, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(subtype, 1);
    EXPECT_EQ(colour, 0);  // no colour on the segment, no owner
    const std::vector<double> seg = block_reals(block, 8);
    const std::vector<double> want = {0, 5, 0.6, 0.8, 0, 1, 2, 3};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(seg[i], want[i], 1e-14) << i;
    // Subtype 2: values 9 to 16, then 1 to 7 of its sub-record.
    read_composite_part(1, element, id(p.s2), colour, block.data(), 256, subtype, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(subtype, 2);
    EXPECT_EQ(block_reals(block, 16),
              (std::vector<double>{8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7}));
    // Subtypes 3: three values of kind 3, then the whole kind-2 body.
    read_composite_part(1, element, id(p.s3), colour, block.data(), 256, subtype, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(block_reals(block, 7), (std::vector<double>{7, 8, 9, 0.5, 1.5, 2.5, 3.5}));
    // Too little room is refused.
    read_composite_part(1, element, id(p.s2), colour, block.data(), 100, subtype, status);
    EXPECT_EQ(status, 1992);
  }
  // Points less than 1e-3 apart.
  Model_builder near = p.build(Form::aix);
  std::vector<unsigned char> block(64);
  int element = id(p.pipe), colour = 0, subtype = 0, status = 0;
  near.element(p.p1).subs[0].payload = reals({1.0005, 2, 3, 0, 0, 0});
  open(near);
  read_composite_part(1, element, id(p.s1), colour, block.data(), 64, subtype, status);
  EXPECT_EQ(status, 2031);
}

TEST_F(Composite_parts, ASegmentWithoutItsRecordTakesItsLinkedPoints) {
  const Pipe p;
  Model_builder m = p.build(Form::aix);
  m.element(p.s2).subs = {Sub_record{3, reals({0})}};
  open(m);
  std::vector<unsigned char> block(128);
  int element = id(p.pipe), colour = 0, subtype = 0, status = -1;
  read_composite_part(1, element, id(p.s2), colour, block.data(), 128, subtype, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(subtype, 4);
  EXPECT_EQ(block_reals(block, 12), (std::vector<double>{4, 6, 3, 20, 21, 22, 0, 0, 0, 30, 31, 32}));
  // Other elements than segments and general primitives.
  read_composite_part(1, element, id(p.p0), colour, block.data(), 128, subtype, status);
  EXPECT_EQ(status, 1002);
  element = id(p.p0);
  read_composite_part(1, element, id(p.p0), colour, block.data(), 128, subtype, status);
  EXPECT_EQ(status, 1001);
}

TEST_F(Composite_parts, TheOwnersColourAndABoundedOwnerWalk) {
  const Pipe p;
  Model_builder m = p.build(Form::aix);
  // The segment's own colour 3; its owner (-24 of subtype 4) in word 14
  // has colour 7.
  const int owner = m.add_element(element(24, 4, {Sub_record{2, reals({0})}}));
  m.element(owner).attributes = 0xE7;
  m.element(owner).colour = 7;
  m.element(p.s1).attributes = 0xE7;
  m.element(p.s1).colour = 3;
  m.element(p.s1).links.push_back(Link{0, owner});
  open(m);
  Catia4_visibility seg{}, own{};
  int error = 0;
  cirvis(1, id(p.s1), seg, error);
  cirvis(1, id(owner), own, error);
  ASSERT_NE(seg.colour, own.colour);
  std::vector<unsigned char> block(64);
  int composite = id(p.pipe), colour = 0, subtype = 0, status = -1;
  read_composite_part(1, composite, id(p.s1), colour, block.data(), 64, subtype, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(colour, own.colour);

  // A ring of owner links that never reaches an owner: word 15 of the
  // segment is an entry of five links whose word 14 leads (through its word
  // 13) back to the segment.  The walk ends at the bound with the
  // segment's colour.
  Model_builder ring = p.build(Form::aix);
  const int five = ring.add_element(element(2, 0, {}));
  const int back = ring.add_element(element(2, 0, {}));
  ring.element(p.s1).attributes = 0xE7;
  ring.element(p.s1).colour = 3;
  ring.element(p.s1).links.push_back(Link{0, p.s2});  // word 14: not an owner
  ring.element(p.s1).links.push_back(Link{0, five});  // word 15
  ring.element(five).links = {Link{0, p.s1}, Link{0, p.s1}, Link{0, p.s1}, Link{0, p.s1}, Link{0, back}};
  ring.element(back).links = {Link{0, p.s1}, Link{0, p.s1}, Link{0, p.s1}, Link{0, p.s1}};
  open(ring);
  cirvis(1, id(p.s1), seg, error);
  colour = -1;
  composite = id(p.pipe);
  read_composite_part(1, composite, id(p.s1), colour, block.data(), 64, subtype, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(colour, seg.colour);
}

TEST_F(Composite_parts, RangeWords) {
  const Pipe p;
  Model_builder m = p.build(Form::aix);
  // Kind 41 of the segment's two points: the 16-bit value at byte 22 is 0,
  // so the words at byte 24 are taken.
  auto range = [](uint32_t a, uint32_t b, int flag) {
    return Sub_record{41, Payload().zeros(14).u16(static_cast<unsigned>(flag)).u32(a).u32(b).u32(0xAAAA).u32(0xBBBB)};
  };
  m.element(p.p0).subs.push_back(range(100, 200, 0));
  m.element(p.p1).subs.push_back(range(101, 300, 0));
  m.element(p.p2).subs.push_back(range(500, 1, 1));  // words at byte 32
  const int gpe = m.add_element(element(24, 103, {Sub_record{2, reals({0})}, range(7, 8, 0)}));
  open(m);
  uint32_t pair[2] = {1, 1};
  int status = -1;
  read_part_range_words(1, id(p.s1), pair, status);
  ASSERT_EQ(status, 0);
  auto be = [](uint32_t stored) {
    unsigned char b[4];
    std::memcpy(b, &stored, 4);
    return (static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  };
  EXPECT_EQ(be(pair[0]), 100u);
  EXPECT_EQ(be(pair[1]), 200u);
  // Points 1 and 2: 101 at byte 24 against 0xAAAA at byte 32: more than 1
  // apart.
  read_part_range_words(1, id(p.s2), pair, status);
  EXPECT_EQ(status, -1207);
  // A general primitive element reads its own record twice: the 8 bytes 16
  // before the end of its kind-41 sub-record.
  read_part_range_words(1, id(gpe), pair, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(be(pair[0]), 7u);
  EXPECT_EQ(be(pair[1]), 8u);
  read_part_range_words(1, id(p.p0), pair, status);
  EXPECT_EQ(status, -1201);
  // Point 3 has no kind-41 sub-record.
  read_part_range_words(1, id(p.s3), pair, status);
  EXPECT_EQ(status, -1206);
}

TEST_F(Composite_parts, ThePipeRecordHoldsEveryPartAndItsBlock) {
  const Pipe p;
  Model_builder m = p.build(Form::aix);
  const int points[4] = {p.p0, p.p1, p.p2, p.p3};
  for (int k = 0; k < 4; ++k)
    m.element(points[k]).subs.push_back(
        Sub_record{41, Payload().zeros(14).u16(0).u32(100 + static_cast<unsigned>(k)).u32(7).zeros(16)});
  m.element(p.s2).layer = 9;
  open(m);
  int size = 0, error = 0;
  cirsiz(1, id(p.pipe), size, error);
  ASSERT_EQ(error, 0);
  std::vector<unsigned char> buffer(8 * static_cast<size_t>(size));
  int bytes = 0;
  decode_element_record(1, id(p.pipe), 163, buffer.data(), static_cast<int>(buffer.size()), bytes, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(bytes, 8 * size);
  auto word = [&](int k) {
    const unsigned char* b = buffer.data() + 4 * k;
    return static_cast<int>((static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
  };
  EXPECT_EQ(word(0), 3);
  EXPECT_EQ(word(1), 0);
  const int subtypes[3] = {1, 2, 3}, lengths[3] = {8, 16, 7}, parts[3] = {p.s1, p.s2, p.s3};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(word(2 + 8 * k), subtypes[k]) << k;
    EXPECT_EQ(word(4 + 8 * k), lengths[k]) << k;
    EXPECT_EQ(word(5 + 8 * k), id(parts[k])) << k;
    EXPECT_EQ(word(8 + 8 * k), 100 + k) << k;  // the first range word of the part's first point
  }
  EXPECT_EQ(word(7 + 8), 9);  // the second part's layer
  // The blocks follow the part words: the first is the segment's 8 values.
  const unsigned char* blocks = buffer.data() + 8 + 32 * 3;
  EXPECT_NEAR(file_real_to_native(blocks + 8), 5, 1e-14);
  EXPECT_EQ(file_real_to_native(blocks + 8 * (8 + 16)), 7);  // the third block's first value
  // Too small a buffer is refused.
  decode_element_record(1, id(p.pipe), 163, buffer.data(), 8 * size - 8, bytes, error);
  EXPECT_EQ(error, 1992);
}

}  // namespace
