// The solid history report: tree decoding, its ends on hostile words, the
// history ring and the member chains that never come back.
#include <gtest/gtest.h>

#include "catia4/inspect/csg_report.h"
#include "catia4/inspect/inspect_state.h"
#include "tests/catia4_inspect/inspect_run.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"

namespace {

using c4test::Element;
using c4test::File_builder;
using c4test::Form;
using c4test::Link;
using c4test::Model_builder;
using c4test::op_half;
using c4test::Payload;
using c4test::Sub_record;

// Words of a tree as a sub-record 11 content: the count first.
Inspect_record tree_content(const std::vector<int>& halves) {
  const std::vector<unsigned char> b = c4test::history_list(halves).encode(Form::aix);
  return Inspect_record(b.begin(), b.end());
}

class Csg_tree : public Inspect_test {
 protected:
  // A model with primitives 255/3 at handles 0 to 2 and a solid naming them
  // as operands 1 to 3.
  void SetUp() override {
    Inspect_test::SetUp();
    for (int k = 0; k < 3; ++k) m_.add_element(c4test::element(255, 3, {Sub_record{14, Payload().zeros(8)}}));
    Element solid = c4test::element(17, 0, {Sub_record{11, c4test::history_list({op_half(1), 1, 2})}});
    solid.links = {Link{0, 0}, Link{0, 0}, Link{0, 0}, Link{0, 1}, Link{0, 2}};
    solid_ = m_.add_element(solid);
  }
  Inspect_record solid_record() {
    if (!opened_) {
      EXPECT_EQ(open(File_builder().add(m_).build()), 0);
      opened_ = true;
    }
    return read_index_record(m_.entry_pointer(solid_));
  }
  long address(int handle) const { return m_.entry_pointer(handle); }
  Model_builder m_{Form::aix, "TREES"};
  int solid_ = 0;
  bool opened_ = false;
};

TEST_F(Csg_tree, nodes_in_the_order_they_reduce) {
  std::vector<Csg_node> nodes;
  const auto op = [](int c) { return op_half(c); };
  ASSERT_TRUE(decode_csg_tree(tree_content({op(3), op(1), 1, 2, 3}), solid_record(), nodes));
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].code, 1);
  EXPECT_EQ(nodes[0].left, address(0));
  EXPECT_EQ(nodes[0].right, address(1));
  EXPECT_EQ(nodes[1].code, 3);
  EXPECT_EQ(nodes[1].left, -1);
  EXPECT_EQ(nodes[1].right, address(2));
  // A marker goes with the word after it; 8 and 9 are the splits 4 and 5.
  ASSERT_TRUE(decode_csg_tree(tree_content({op(9), op(7), 55, 1, op(8), 2, 3}), solid_record(), nodes));
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].code, 4);
  EXPECT_EQ(nodes[1].code, 5);
  EXPECT_EQ(nodes[1].left, address(0));
  // One entry: a lone primitive.
  ASSERT_TRUE(decode_csg_tree(tree_content({2}), solid_record(), nodes));
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].code, 0);
  EXPECT_EQ(nodes[0].left, address(1));
}

TEST_F(Csg_tree, hostile_words_end_the_decoding) {
  std::vector<Csg_node> nodes;
  const auto op = [](int c) { return op_half(c); };
  // Nothing left to reduce: operations without two operands after them.
  EXPECT_FALSE(decode_csg_tree(tree_content({op(1), op(1), op(1), op(1)}), solid_record(), nodes));
  // More nodes announced than can be built: the tree is what was built.
  ASSERT_TRUE(decode_csg_tree(tree_content({op(1), op(1), op(1), 1, 2, -7}), solid_record(), nodes));
  EXPECT_EQ(nodes.size(), 2u);
  // An operand beyond the solid's pointers names nothing.
  ASSERT_TRUE(decode_csg_tree(tree_content({op(1), 1, 40}), solid_record(), nodes));
  ASSERT_FALSE(nodes.empty());
  EXPECT_EQ(nodes[0].right, 0);
  EXPECT_FALSE(decode_csg_tree(tree_content({40}), solid_record(), nodes));
  // A count word beyond the sub-record: only the words it holds.
  Inspect_record content = tree_content({op(1), 1, 2});
  content[0] = 0x7F;
  ASSERT_TRUE(decode_csg_tree(content, solid_record(), nodes));
  EXPECT_EQ(nodes.size(), 1u);
  EXPECT_FALSE(decode_csg_tree(Inspect_record{}, solid_record(), nodes));
}

TEST_F(Csg_tree, the_node_count_of_the_words) {
  const auto op = [](int c) { return static_cast<int>(static_cast<int16_t>(op_half(c))); };
  EXPECT_EQ(count_tree_nodes({2, 1}), 1);
  EXPECT_EQ(count_tree_nodes({6, op(3), op(1), 1, 2, 3}), 2);
  EXPECT_EQ(count_tree_nodes({8, op(3), -32761, 9, op(1), 1, 2, 3}), 2);
  EXPECT_EQ(count_tree_nodes({5, op(1), -1, 2, op(4)}), 2) << "the last word is not counted";
}

TEST_F(Csg_tree, a_history_ring_and_member_chains_that_never_come_back_end) {
  // The smart solid's history elements loop among themselves short of the
  // first; a work space's member chain loops short of the work space.
  Model_builder m(Form::aix, "RINGS");
  const int cube = m.add_element(c4test::element(255, 3, {Sub_record{14, Payload().zeros(8)}}));
  const int solid = m.element_count();
  const int h1 = solid + 1, h2 = solid + 2, h3 = solid + 3;
  Element s = c4test::element(17, 0, {Sub_record{11, c4test::history_list({1})}});
  s.links = {Link{0, h1}, Link{0, cube}, Link{0, cube}};
  m.add_element(s);
  for (int h : {h1, h2, h3}) {
    Element e = c4test::element(254, 2, {Sub_record{11, c4test::history_list({1})}});
    e.chain = c4test::Chain::none;
    e.links = {Link{0, solid}, Link{0, h == h1 ? h2 : h == h2 ? h3 : h2}};
    m.add_element(e);
  }
  Element ws = c4test::element(0, 37, {Sub_record{1, Payload().text("*WS2    ")}});
  ws.chain = c4test::Chain::none;
  const int w = m.element_count();
  ws.links = {Link{0, w + 1}, Link{0, w + 1}};
  m.add_element(ws);
  Element member = c4test::element(2, 0);
  member.chain = c4test::Chain::none;
  member.links = {Link{0, w + 1}, Link{0, w + 1}};
  m.add_element(member);
  ASSERT_EQ(open(File_builder().add(m).build()), 0);
  int repeat = 0;
  const std::string text = printed([&] { com_csg("", repeat); });
  EXPECT_NE(text.find("| Evaluation of WSP : *WS2"), std::string::npos) << text;
  const std::string single = printed([&] { com_csg(std::to_string(m.entry_pointer(h3)), repeat); });
  EXPECT_NE(single.find("ID= $CUBE1"), std::string::npos) << single;
}

}  // namespace
