// The entity count of a CSG solid, which sizes the block before the read:
// the bodies of an isolated solid (of its own or behind an isolate node),
// 11 per contour edge of a contour node, 16 for a project node, 1 for every
// other node, summed over the operands of the steps below kind 6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/csg_solids.h"
#include "catia4/read/model_read.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::op_half;

class Solid_entity_count_test : public Catia4_model_read_test,
                                 public ::testing::WithParamInterface<Form> {
 protected:
  void open_model(const Model_builder& b) {
    ASSERT_TRUE(c4test::open_model_file(b, temp_path("count.model"), GetParam() == Form::mvs));
  }
  // An isolated solid element (type 17) of `bodies` tetrahedra, no history.
  static int add_isolated_solid(Model_builder& m, int bodies) {
    c4test::Element solid;
    solid.type = 17;
    solid.subs = {c4test::Sub_record{1, c4test::Payload().text("*SOL1")}};
    for (int b = 0; b < bodies; ++b)
      solid.subs.push_back(c4test::Sub_record{2, c4test::tetrahedron_payload(1 + b, {5.0 * b, 0, 0})});
    return m.add_element(solid);
  }
  // A history node of the code with an empty kind-14 record.
  static int add_node(Model_builder& m, int code) {
    c4test::Laid_payload r;
    r.size(64);
    return c4test::add_history_node(m, code, r.payload());
  }
  // An isolate node (code 0) whose word 10 names the solid.
  static int add_isolate(Model_builder& m, int solid) {
    const int node = add_node(m, 0);
    m.element(node).links = {c4test::Link{0, solid}};
    return node;
  }
  // A contour node (4 prism, 6 pyramid, 8 pipe, 10 vase) of the edge counts.
  static int add_contour_node(Model_builder& m, int code, const std::vector<int>& edges) {
    c4test::Laid_payload r;
    const double plane[4] = {0, 0, 1, 0};
    c4test::add_contour_support(r, code, plane, edges);
    return c4test::add_history_node(m, code, r.payload());
  }
};

TEST_P(Solid_entity_count_test, ASolidWithoutHistoryCountsItsBodies) {
  for (int bodies : {1, 2, 3}) {
    Model_builder m(GetParam());
    const int solid = add_isolated_solid(m, bodies);
    open_model(m);
    EXPECT_EQ(count_csg_entities(1, m.data_pointer(solid), 0), bodies) << bodies;
    finish_model_read(nullptr);
  }
}

// Union(node, cuboid): the node's count and 1 for the cuboid.
TEST_P(Solid_entity_count_test, EachOperandCountsByItsNodeType) {
  struct Case {
    const char* name;
    int expected;  // of the first operand
  };
  const std::vector<Case> cases = {
      {"isolate of a three-body solid", 3}, {"prism of 3 and 4 edges", 77}, {"pyramid of 5 edges", 55},
      {"pipe of 2 edges", 22},              {"vase of 6 edges", 66},        {"project", 16},
      {"macro without a ditto", 1},         {"cylinder", 1},               {"code not in the table", 1},
      {"isolate of a point", 1},            {"node without placement", 1}};
  for (size_t k = 0; k < cases.size(); ++k) {
    Model_builder m(GetParam());
    int node = 0;
    switch (k) {
      case 0: node = add_isolate(m, add_isolated_solid(m, 3)); break;
      case 1: node = add_contour_node(m, 4, {3, 4}); break;
      case 2: node = add_contour_node(m, 6, {5}); break;
      case 3: node = add_contour_node(m, 8, {2}); break;
      case 4: node = add_contour_node(m, 10, {6}); break;
      case 5: node = add_node(m, 14); break;
      case 6: node = add_node(m, 20); break;
      case 7: node = add_node(m, 7); break;
      case 8: node = add_node(m, 77); break;
      case 9: node = add_isolate(m, m.add_element(c4test::element(1, 0, {c4test::Sub_record{2, c4test::Payload().f64s({1, 2, 3})}}))); break;
      default: {
        c4test::Laid_payload r;
        r.size(64);
        node = c4test::add_history_node(m, 3, r.payload(), false);
      }
    }
    const int cuboid = add_node(m, 3);
    const int solid = c4test::add_history_solid(m, {op_half(1), 1, 2}, {node, cuboid});
    open_model(m);
    EXPECT_EQ(count_csg_entities(1, m.data_pointer(solid), 0), cases[k].expected + 1) << cases[k].name;
    finish_model_read(nullptr);
  }
}

// Union(Subtract(Union(isolate, cuboid), prism), project) and, in the same
// list, a fillet of the result by a second project node: the fillet's
// operands are not counted.
TEST_P(Solid_entity_count_test, StepsOfKindSixAndAboveAddNothing) {
  Model_builder m(GetParam());
  const int isolate = add_isolate(m, add_isolated_solid(m, 2));
  const int cuboid = add_node(m, 3);
  const int prism = add_contour_node(m, 4, {4});
  const int project = add_node(m, 14);
  const int fillet_operand = add_node(m, 14);
  const std::vector<int> operands = {isolate, cuboid, prism, project, fillet_operand};
  const int plain = c4test::add_history_solid(m, {op_half(1), op_half(3), op_half(1), 1, 2, 3, 4}, operands);
  const int filleted =
      c4test::add_history_solid(m, {op_half(11), op_half(1), op_half(3), op_half(1), 1, 2, 3, 4, 5}, operands);
  // A history of one operand alone: the isolate.
  const int single = c4test::add_history_solid(m, {1}, {isolate});
  open_model(m);
  EXPECT_EQ(count_csg_entities(1, m.data_pointer(plain), 0), 2 + 1 + 44 + 16);
  EXPECT_EQ(count_csg_entities(1, m.data_pointer(filleted), 0), 2 + 1 + 44 + 16);
  EXPECT_EQ(count_csg_entities(1, m.data_pointer(single), 0), 2);
}

INSTANTIATE_TEST_SUITE_P(Forms, Solid_entity_count_test, ::testing::Values(Form::aix, Form::mvs),
                         [](const auto& info) { return info.param == Form::aix ? "aix" : "mvs"; });

}  // namespace
