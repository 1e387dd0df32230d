// The sweep's node record: reference plane, axis system, spine and profile
// curves on their value stacks, and the profile from the end face.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catia4/file/element_record.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "catia4/reader/solids/history_tree.h"
#include "catia4/reader/solids/sweep_record.h"
#include "catia4/reader/solids/value_stacks.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4_history_builder.h"
#include "tests/support/catia4_model_builder.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Link;
using c4test::Model_builder;

class Sweep_test : public Gcv_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
    value_stack_free(0);
  }
  void TearDown() override {
    unsetenv("VX_USE_END_FACE_FOR_SWEEP");
    value_stack_free(0);
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    Gcv_test::TearDown();
  }
  void open_model(const Model_builder& b) {
    const std::string path = temp_path("sweep.model");
    ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    run_settings.catia4_reader.mvs = GetParam() == Form::mvs ? 1 : 0;
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    set_model_form_mvs(GetParam() == Form::mvs ? 1 : 0);
  }
  static std::vector<int> items(int stack) {
    std::vector<int> v;
    int length = 0, count = 0;
    if (stack <= 0 || value_stack_size(stack, &length, &count) != 0) return v;
    for (int i = 1; i <= count; ++i) {
      int item = 0;
      value_stack_item(stack, i, &item);
      v.push_back(item);
    }
    return v;
  }
};

// Node record words (bytes from the header): 32 plane indicator, 34 the
// leading pointer count, 36 a plane word, 38 spine count, 48 the spine's
// closed flag, 50 profile count.
c4test::Payload sweep_words(int leading, int spines, int closed, int profiles) {
  c4test::Laid_payload r;
  r.size(64).u16(24, 7).u16(26, static_cast<unsigned>(leading)).u16(28, 9).u16(30, static_cast<unsigned>(spines));
  r.u16(40, static_cast<unsigned>(closed)).u16(42, static_cast<unsigned>(profiles));
  return r.payload();
}

TEST_P(Sweep_test, TheNodeRecordNamesItsElementsAndStacksTheCurves) {
  Model_builder m(GetParam());
  const int plane = c4test::add_plane_surface(m);
  const int axis = c4test::add_plane_surface(m);
  std::vector<int> curves;
  for (int i = 0; i < 5; ++i) curves.push_back(m.add_line({0, 0, 0, 1, 0, 0, 0, 1}));
  const int node = c4test::add_history_node(m, 24, sweep_words(1, 2, 1, 3));
  m.element(node).links = {Link{0, plane}, Link{0, axis}, c4test::filler_link()};
  for (int c : curves) m.element(node).links.push_back(Link{0, c});
  // Too few pointers for the counts: nothing is pushed.
  const int short_node = c4test::add_history_node(m, 24, sweep_words(1, 2, 0, 4));
  m.element(short_node).links = m.element(node).links;
  open_model(m);

  Sweep_record out;
  int error = -1;
  get_sweep_record(1, m.data_pointer(node), out, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(out.plane_indicator, 7);
  EXPECT_EQ(out.plane_word, 9);
  EXPECT_EQ(out.spine_closed, 1);
  EXPECT_EQ(out.reference, m.data_pointer(plane));
  EXPECT_EQ(out.axis, m.data_pointer(axis));
  EXPECT_EQ(items(out.spine_stack), (std::vector<int>{m.data_pointer(curves[0]), m.data_pointer(curves[1])}));
  EXPECT_EQ(items(out.profile_stack), (std::vector<int>{m.data_pointer(curves[2]), m.data_pointer(curves[3]),
                                                        m.data_pointer(curves[4])}));

  get_sweep_record(1, m.data_pointer(short_node), out, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(out.spine_stack, 0);
  EXPECT_EQ(out.profile_stack, 0);
  EXPECT_EQ(out.reference, m.data_pointer(plane));
}

TEST_P(Sweep_test, TheEndFaceGivesTheProfileAndNoSpine) {
  Model_builder m(GetParam());
  const int base = c4test::add_plane_surface(m);
  // The end face's edges, each owned by its curve.
  const int c1 = m.add_line({0, 0, 0, 1, 0, 0, 0, 1}), c2 = m.add_line({1, 0, 0, 1, 1, 0, 0, 1});
  std::vector<int> edges;
  for (int c : {c1, c2}) {
    c4test::Element edge;
    edge.type = 7;
    edge.chain = c4test::Chain::none;
    edge.links = {c4test::filler_link(), Link{0, c}};
    edge.subs = {c4test::Sub_record{2, c4test::Payload().zeros(8)}};
    edges.push_back(m.add_element(edge));
  }
  c4test::Element face;
  face.type = 5;
  face.chain = c4test::Chain::none;
  face.links = {Link{0, edges[0]}, Link{0, edges[1]}, Link{0, base}};
  face.subs = {c4test::Sub_record{2, c4test::Payload().zeros(8)}};
  const int f = m.add_element(face);
  c4test::Element volume;
  volume.type = 13;
  volume.chain = c4test::Chain::none;
  volume.links = {Link{0, f}};
  volume.subs = {c4test::Sub_record{2, c4test::Payload().zeros(8)}};
  const int v = m.add_element(volume);
  std::vector<int> curves;
  for (int i = 0; i < 5; ++i) curves.push_back(m.add_line({0, 0, 0, 1, 0, 0, 0, 1}));
  const int node = c4test::add_history_node(m, 24, sweep_words(1, 2, 1, 3));
  m.element(node).links = {Link{0, v}, Link{0, base}, c4test::filler_link()};
  for (int c : curves) m.element(node).links.push_back(Link{0, c});
  const int solid = c4test::add_history_solid(m, {1}, {node});
  open_model(m);
  int* links = nullptr;
  int current = 0, error = 0;
  read_solide_tree(1, m.data_pointer(solid), links, current, error);

  Sweep_record out;
  get_sweep_record(1, m.data_pointer(node), out, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(items(out.spine_stack).size(), 2u) << "without the switch the node's curves are stacked";
  value_stack_free(0);
  setenv("VX_USE_END_FACE_FOR_SWEEP", "1", 1);
  get_sweep_record(1, m.data_pointer(node), out, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(out.spine_stack, 0);
  EXPECT_EQ(items(out.profile_stack), (std::vector<int>{m.data_pointer(c1), m.data_pointer(c2)}));
  free_solide_tree();
}

INSTANTIATE_TEST_SUITE_P(Forms, Sweep_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
