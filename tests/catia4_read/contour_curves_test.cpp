// Contour curves read by the model read: one entity per member named after
// the contour, nested contours in member order, and contours that hold
// themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/file/input_kind.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "geometry/eval/curve_eval.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"

namespace {

using c4test::Form;
using c4test::Link;
using c4test::Model_builder;

// A contour element (type 12) named `id` whose member walk starts at
// `first` (its word 11); the member count as given.
int add_contour(Model_builder& b, const std::string& id, int count) {
  c4test::Element e;
  e.type = 12;
  e.layer = 9;
  e.subs = {c4test::Sub_record{1, c4test::Payload().text(id)},
            c4test::Sub_record{2, c4test::Payload().u16(static_cast<unsigned>(count)).zeros(6)}};
  return b.add_element(e);
}

// Word 11 of `from` leads to `to`.
void link(Model_builder& b, int from, int to) { b.element(from).links = {Link{0x7A, to}, Link{0x7A, to}}; }

// A line kept out of the walk: only its contour reads it.
int member_line(Model_builder& b, const c4test::Vec3& a, const c4test::Vec3& e) {
  const int h = c4test::add_named_line(b, a, e, "M");
  b.element(h).chain = c4test::Chain::none;
  return h;
}

class Contour_element_test : public Catia4_model_file_test {
 protected:
  void TearDown() override {
    free_gco_block(&block_);
    Catia4_model_file_test::TearDown();
  }
  int read(const Model_builder& b) {
    return Catia4_model_file_test::read(b, "contours.model", block_);
  }
  std::vector<int> strings() const {
    std::vector<int> out;
    for (int i = 0; i < block_.num_ents; ++i)
      if (block_.gco_data[i].header && block_.gco_data[i].header->entity_type == GCO_STRING) out.push_back(i);
    return out;
  }
  std::string tag(int slot) {
    char text[128] = {};
    if (copy_tag_attribute_text(block_.gco_data, slot, text, sizeof text) != 0) return "<none>";
    return text;
  }
  double end_x(int slot) {
    double e[6] = {};
    const double params[2] = {0, 1};
    EXPECT_EQ(eval_gco_curve(&block_, slot, 2, params, 1, e), 0);
    return e[3];
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

TEST_F(Contour_element_test, MembersAreNamedAfterTheContour) {
  Model_builder b(Form::aix);
  const int c = add_contour(b, "C1", 3);
  const int m1 = member_line(b, {0, 0, 0}, {1, 0, 0});
  const int m2 = member_line(b, {1, 0, 0}, {2, 0, 0});
  const int m3 = member_line(b, {2, 0, 0}, {3, 0, 0});
  link(b, c, m1);
  link(b, m1, m2);
  link(b, m2, m3);
  link(b, m3, c);
  ASSERT_EQ(read(b), 0);
  const std::vector<int> s = strings();
  ASSERT_EQ(s.size(), 3u);
  const char* tags[] = {"C1", "C1#1", "C1#2"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(tag(s[static_cast<size_t>(k)]), tags[k]);
    EXPECT_EQ(block_.gco_data[s[static_cast<size_t>(k)]].he_id, b.data_pointer(c));
    EXPECT_EQ(block_.gco_data[s[static_cast<size_t>(k)]].header->layer_number, 9);
    EXPECT_DOUBLE_EQ(end_x(s[static_cast<size_t>(k)]), k + 1);
  }
}

TEST_F(Contour_element_test, NestedContoursAreReadInMemberOrder) {
  Model_builder b(Form::aix);
  const int outer = add_contour(b, "OUTER", 2);
  const int inner = add_contour(b, "INNER", 2);
  b.element(inner).chain = c4test::Chain::none;
  // The outer contour's walk: a line, then the inner contour, whose own
  // walk runs through its two lines.
  const int o1 = member_line(b, {0, 0, 0}, {1, 0, 0});
  const int i1 = member_line(b, {1, 0, 0}, {2, 0, 0});
  const int i2 = member_line(b, {2, 0, 0}, {3, 0, 0});
  link(b, outer, o1);
  link(b, o1, inner);
  link(b, inner, i1);
  link(b, i1, i2);
  link(b, i2, inner);
  ASSERT_EQ(read(b), 0);
  const std::vector<int> s = strings();
  ASSERT_EQ(s.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(end_x(s[static_cast<size_t>(k)]), k + 1);
  EXPECT_EQ(tag(s[0]), "OUTER");
  EXPECT_EQ(tag(s[1]), "INNER");
  EXPECT_EQ(tag(s[2]), "INNER#1");
}

TEST_F(Contour_element_test, AContourHoldingItselfEndsWithAnError) {
  open_progress();
  // S holds T, which holds S.
  Model_builder b(Form::aix);
  const int s = add_contour(b, "S", 1);
  const int t = add_contour(b, "T", 1);
  link(b, s, t);
  link(b, t, s);
  ASSERT_EQ(read(b), 0);
  EXPECT_NE(progress_text().find("holds itself"), std::string::npos) << progress_text();
  EXPECT_EQ(run_read_error_flag, 1);
  EXPECT_TRUE(strings().empty());
}

}  // namespace
