// The history tree of smart solids (steps and operands linked to their
// local solids), the boxed print of a history table and the contour support
// records of contour nodes, read from hand-built model files of both forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catia4/decode/solids/contour_support.h"
#include "catia4/decode/solids/history_tree.h"
#include "catia4/file/element_record.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "catia4/read/model_read.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Model_builder;
using c4test::op_half;

class History_test : public Gcv_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
  }
  void TearDown() override {
    free_solide_tree();
    finish_model_read(nullptr);
    set_model_form_mvs(0);
    Gcv_test::TearDown();
  }
  void open_model(const Model_builder& b) {
    const std::string path = temp_path("history.model");
    ASSERT_TRUE(c4test::open_model_file(b, path, GetParam() == Form::mvs));
  }
};

// Four primitive nodes: cuboid (code 3), cylinder (7), prism (4) and one
// whose node cannot be read (no placement record).
struct Four_nodes {
  int p[4];
};
Four_nodes add_nodes(Model_builder& m) {
  Four_nodes n{};
  c4test::Laid_payload r;
  r.size(64);
  n.p[0] = c4test::add_history_node(m, 3, r.payload());
  n.p[1] = c4test::add_history_node(m, 7, r.payload());
  n.p[2] = c4test::add_history_node(m, 4, r.payload());
  n.p[3] = c4test::add_history_node(m, 9, r.payload(), false);
  return n;
}

// Subtract(Intersect(P3, P4), Split-ve(Union(P1, P2), P4)): steps
//   0: 2 (P3, P4)   1: 1 (P1, P2)   2: 5 (-2, P4)   3: 3 (-1, -3)
const std::vector<int> kSolidHistory = {op_half(3), op_half(2), 3, 4, op_half(5), op_half(1), 1, 2, 4};
// Local solid A: Split-ve(Union(P1, P2), P4) skips step 0 and matches steps
// 1 and 2 (its -1 against the solid's -2).  Local solid B: the bare
// primitive P4, first used as the second operand of step 0.
const std::vector<int> kLocalA = {op_half(5), op_half(1), 1, 2, 4};
const std::vector<int> kLocalB = {4};

TEST_P(History_test, LocalSolidsLinkTheirStepsAndOperands) {
  Model_builder m(GetParam());
  const Four_nodes n = add_nodes(m);
  // Local solid C: Union(P2, P1) matches nothing.  Local solid D:
  // Intersect(Union(P1, P2), P3) leaves the history after its first match.
  const std::vector<std::vector<int>> locals = {kLocalA, kLocalB, {op_half(1), 2, 1},
                                                {op_half(2), op_half(1), 1, 2, 3}};
  const int s = c4test::add_history_solid(m, kSolidHistory, {n.p[0], n.p[1], n.p[2], n.p[3]}, locals);
  open_model(m);
  const int solid = m.data_pointer(s);
  int* links = nullptr;
  int current = -7, error = -1;
  read_solide_tree(1, solid, links, current, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(current, 1) << "no kind-202 record: the history is current";
  ASSERT_NE(links, nullptr);
  const int a = m.data_pointer(s + 2), b = m.data_pointer(s + 3);
  std::vector<int> expected(22, 0);
  expected[6] = a;  // the result of step 2
  expected[2] = b;  // P4 as second operand of step 0
  EXPECT_EQ(std::vector<int>(links, links + 22), expected);
  const Solide_tree_entry* e = find_solide_tree(get_current_element_address());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->link_count, 2);
  // Split-ve links its first operand (the result of step 1) at 3k+1.
  EXPECT_EQ(e->operand_links, (std::vector<int>{-2, a, 7, m.data_pointer(n.p[3]), b, 2}));

  // A second read for the same workspace rebuilds the one entry.
  read_solide_tree(1, solid, links, current, error);
  EXPECT_EQ(find_solide_tree(get_current_element_address())->link_count, 2);
  free_solide_tree();
  EXPECT_EQ(find_solide_tree(get_current_element_address()), nullptr);
  free_solide_tree();
}

TEST_P(History_test, ASolidWithoutLocalSolidsIsNotSmart) {
  Model_builder m(GetParam());
  const Four_nodes n = add_nodes(m);
  const int s = c4test::add_history_solid(m, kSolidHistory, {n.p[0], n.p[1], n.p[2], n.p[3]});
  open_model(m);
  int* links = nullptr;
  int current = -7, error = 0;
  read_solide_tree(1, m.data_pointer(s), links, current, error);
  EXPECT_EQ(error, 2001);
  ASSERT_NE(links, nullptr);
  EXPECT_EQ(std::vector<int>(links, links + 22), std::vector<int>(22, 0));
}

TEST_P(History_test, TheBoxedPrintOfAHistory) {
  Model_builder m(GetParam());
  const Four_nodes n = add_nodes(m);
  const int s = c4test::add_history_solid(m, kSolidHistory, {n.p[0], n.p[1], n.p[2], n.p[3]}, {kLocalA, kLocalB});
  open_model(m);
  const int solid = m.data_pointer(s);
  int count = 0, error = 0;
  read_element_item_count(solid, count, error);
  ASSERT_EQ(count, 4);
  Item_triple table[4];
  const int pair[2] = {solid, 0};
  read_element_item_list(pair, 4, table, error);
  ASSERT_EQ(error, 0);
  int* links = nullptr;
  int current = 0;
  read_solide_tree(1, solid, links, current, error);
  ASSERT_EQ(error, 0);
  const int p1 = m.data_pointer(n.p[0]), p2 = m.data_pointer(n.p[1]), p3 = m.data_pointer(n.p[2]),
            p4 = m.data_pointer(n.p[3]), a = m.data_pointer(s + 2), b = m.data_pointer(s + 3);
  char line[256];
  std::string want;
  const char* border = "+------------+----------+-------+-------+-------+-----------+------+--------+\n";
  want += border;
  auto prim = [&](int l, const char* name, int op, int link, const char* label, char flag) {
    std::snprintf(line, sizeof line, "| %4d : %s %6d primitive %6d             ID= %s %c |\n", l, name, op, link,
                  label, flag);
    want += line;
  };
  auto oper = [&](int l, const char* name, int code, int r, int o1, int o2, int link) {
    std::snprintf(line, sizeof line, "| %4d : %s %6d boolean   (%5d) - %6d %6d %6d    F |\n", l, name, code, r, o1,
                  o2, link);
    want += line;
  };
  // The node without placement cannot be read: printed unsupported.
  prim(1, "Prism        ", p3, 0, "$PRSM1    ", 'F');
  prim(2, "Unsupported  ", p4, b, "$UNSP2    ", 'X');
  oper(3, "Intersect    ", 2, -1, p3, p4, 0);
  prim(4, "Cuboid       ", p1, 0, "$CUBE3    ", 'F');
  prim(5, "Cylinder     ", p2, 0, "$CYLN4    ", 'F');
  oper(6, "Union        ", 1, -2, p1, p2, 0);
  prim(7, "Unsupported  ", p4, 0, "$UNSP5    ", 'X');
  oper(8, "Split-ve     ", 5, -3, -2, p4, a);
  oper(9, "Subtract     ", 3, -4, -1, -3, 0);
  want += border;
  open_progress();
  print_solide_tree(1, solid, 4, table, links);
  EXPECT_EQ(progress_text(), want);

  // Without links the link columns stay blank; a one-step primitive prints
  // no operation line; codes without a name print as unknown operations.
  open_progress();
  const Item_triple one[1] = {{0, p2, 0}};
  print_solide_tree(1, solid, 1, one, nullptr);
  std::snprintf(line, sizeof line, "%s| %4d : Cylinder      %6d primitive                    ID= $CYLN1     F |\n%s",
                border, 1, p2, border);
  EXPECT_EQ(progress_text(), line);
  open_progress();
  const Item_triple odd[2] = {{108, p1, p2}, {77, -1, 0}};
  print_solide_tree(1, solid, 2, odd, nullptr);
  const std::string text = progress_text();
  std::snprintf(line, sizeof line, "| %4d : Split+ve ASSOC%6d boolean   (%5d) - %6d %6d           F |\n", 3, 108, -1,
                p1, p2);
  EXPECT_NE(text.find(line), std::string::npos) << text;
  std::snprintf(line, sizeof line, "| %4d : Unknown       %6d Operation (%5d) - %6d %6d           X |\n", 4, 77, -2,
                -1, 0);
  EXPECT_NE(text.find(line), std::string::npos) << text;
}

// Which operand of the matched last step a local solid's link names, by
// the step's operation: Until and Transform the second, the splits (plain
// and associative) the first, the others none.  The solid is
// X(Union(P1, P2), P3): steps 0: 1 (P1, P2) and 1: X (-1, P3).
TEST_P(History_test, TheLinkOfAMatchedStepFollowsItsOperation) {
  struct Case {
    const char* what;
    int code;
    std::vector<int> local;  // the local solid's history
    int step_link;           // the place in the step links that names the local solid
    int operand;             // the linked operand: -1 the first step's result, 3 P3, 1 P1; 0 no link
  };
  const Case cases[] = {
      {"Until", 20, {}, 3, 3},
      {"Transform", 30, {}, 3, 3},
      {"Split+ve", 4, {}, 3, -1},
      {"Split-ve ASSOC", 105, {}, 3, -1},
      {"Union", 1, {}, 3, 0},
      {"a bare P1: the first operand of step 0", 20, {1}, 1, 1},
      {"a bare P3: the second operand of step 1", 4, {3}, 5, 3},
      {"Union(P2, P1) matches no step", 4, {op_half(1), 2, 1}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model_builder m(GetParam());
    const Four_nodes n = add_nodes(m);
    const std::vector<int> history = {op_half(c.code), op_half(1), 1, 2, 3};
    const std::vector<int> local = c.local.empty() ? history : c.local;
    const int s = c4test::add_history_solid(m, history, {n.p[0], n.p[1], n.p[2]}, {local});
    open_model(m);
    int* links = nullptr;
    int current = 0, error = -1;
    read_solide_tree(1, m.data_pointer(s), links, current, error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(links, nullptr);
    const int l = m.data_pointer(s + 2);
    std::vector<int> expected(12, 0);
    if (c.step_link >= 0) expected[static_cast<size_t>(c.step_link)] = l;
    EXPECT_EQ(std::vector<int>(links, links + 12), expected);
    const Solide_tree_entry* e = find_solide_tree(get_current_element_address());
    ASSERT_NE(e, nullptr);
    if (c.operand == 0) {
      EXPECT_EQ(e->link_count, 0);
      EXPECT_TRUE(e->operand_links.empty());
    } else {
      const int operand = c.operand < 0 ? c.operand : m.data_pointer(n.p[c.operand - 1]);
      const int place = c.step_link + (c.local.empty() ? (c.operand < 0 ? 1 : 2) : 0);
      EXPECT_EQ(e->link_count, 1);
      EXPECT_EQ(e->operand_links, (std::vector<int>{operand, l, place}));
    }
    free_solide_tree();
    finish_model_read(nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, History_test, ::testing::Values(Form::aix, Form::mvs));

// Contour support records by node code: counts, flags and the plane frame.
TEST_P(History_test, ContourSupportRecordsByNodeCode) {
  struct Case {
    int code;
    double plane[4];
    std::vector<int> edges;
    int flag;
    int want_flag, want_loops, want_edges;
  };
  const double s = std::sqrt(0.5);
  const std::vector<Case> cases = {
      {4, {0, 0, 1, -5}, {4, 1, 2}, 1, 1, 3, 7},
      {6, {1, 0, 0, 2}, {5}, 1, 1, 1, 5},
      {8, {0, 0, 0, 0}, {3}, 0, 0, 0, 3},
      {10, {0, s, s, -1}, {6}, 0, 0, 1, 6},
  };
  Model_builder m(GetParam());
  std::vector<int> nodes;
  for (const Case& c : cases) {
    c4test::Laid_payload r;
    c4test::add_contour_support(r, c.code, c.plane, c.edges, c.flag);
    nodes.push_back(c4test::add_history_node(m, c.code, r.payload()));
  }
  c4test::Laid_payload sweep;
  c4test::add_contour_support(sweep, 24, cases[0].plane, {2});
  const int sweep_node = c4test::add_history_node(m, 24, sweep.payload());
  c4test::Laid_payload cut;
  cut.size(100);
  const int cut_node = c4test::add_history_node(m, 4, cut.payload());
  const int cuboid = c4test::add_history_node(m, 3, cut.payload());
  open_model(m);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    Contour_support out;
    int error = -1;
    read_element_record(1, 900, m.data_pointer(nodes[i]), out, error);
    ASSERT_EQ(error, 0) << "code " << c.code;
    EXPECT_EQ(out.flag, c.want_flag) << "code " << c.code;
    EXPECT_EQ(out.loops, c.want_loops) << "code " << c.code;
    EXPECT_EQ(out.edges, c.want_edges) << "code " << c.code;
    if (c.code == 8) {
      EXPECT_EQ(std::vector<double>(out.frame, out.frame + 9), std::vector<double>(9, 0.0));
      continue;
    }
    // The frame checked by its properties: origin on the plane at -d n,
    // unit axes perpendicular to n and to each other, right-handed.
    const double n[3] = {c.plane[0], c.plane[1], c.plane[2]};
    double o[3], u[3], w[3];
    for (int k = 0; k < 3; ++k) o[k] = out.frame[3 * k], u[k] = out.frame[3 * k + 1], w[k] = out.frame[3 * k + 2];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(o[k], -c.plane[3] * n[k], 1e-12);
    auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    EXPECT_NEAR(dot(u, u), 1, 1e-12);
    EXPECT_NEAR(dot(w, w), 1, 1e-12);
    EXPECT_NEAR(dot(u, n), 0, 1e-12);
    EXPECT_NEAR(dot(u, w), 0, 1e-12);
    const double uxw[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    EXPECT_NEAR(dot(uxw, n), 1, 1e-12);
  }
  // The worked plane z = 5.
  double f[9];
  contour_plane_frame(0, 0, 1, -5, f);
  EXPECT_EQ(std::vector<double>(f, f + 9), (std::vector<double>{0, 0, 1, 0, -1, 0, 5, 0, 0}));
  Contour_support out;
  int error = 0;
  // The sweep's frame comes from the face its contour lies on; this node
  // designates none: the read fails rather than handing out an unset frame.
  read_element_record(1, 900, m.data_pointer(sweep_node), out, error);
  EXPECT_EQ(error, 1994);
  EXPECT_EQ(out.edges, 2);
  read_element_record(1, 900, m.data_pointer(cut_node), out, error);
  EXPECT_EQ(error, 1992) << "loop count beyond a short record";
  read_element_record(1, 900, m.data_pointer(cuboid), out, error);
  EXPECT_EQ(error, 3032);
}

TEST(History_record, TheSubtypePicksTheDecoder) {
  // 36 bytes: a flag and an edge count at bytes 32 and 34.
  std::vector<unsigned char> record(36, 0);
  record[33] = 1;
  record[35] = 7;
  Contour_support out;
  EXPECT_EQ(decode_history_record(1, 900, 8, record.data(), static_cast<int>(record.size()), out), 0);
  EXPECT_EQ(out.flag, 1);
  EXPECT_EQ(out.loops, 0);
  EXPECT_EQ(out.edges, 7);
  EXPECT_EQ(decode_history_record(1, 900, 8, record.data(), 35, out), 1992);
  for (int subtype : {0, 3, 5, 12, 25}) {
    EXPECT_EQ(decode_history_record(1, 900, subtype, record.data(), static_cast<int>(record.size()), out), 3032)
        << subtype;
  }
}

}  // namespace
