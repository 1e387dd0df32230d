// Fillets, chamfers and thicknesses of a CSGSOL history with several values
// split into one primitive per value: hand-made histories with the feature
// nodes the readers leave, and a thickness element read from a model.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "catia4/decode/solids/csg_history.h"
#include "catia4/decode/solids/feature_edges.h"
#include "catia4/decode/solids/feature_nodes.h"
#include "catia4/decode/solids/feature_split.h"
#include "catia4/file/input_kind.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/run_state.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"

namespace {

using Steps = std::vector<std::array<int, 3>>;

// Each test fills block_ by hand at ids it chooses, runs one split or ordering call on it, and
// reads the result back through expression, steps, flags and record. Ids are fixed numbers, so the
// expected ids of new primitives follow from the highest id a test has used.
class Feature_split_test : public Catia4_model_read_test {
 protected:
  // append_feature_node keeps its nodes outside the fixture, so they have to be released here or
  // they would carry over into the next test.
  void TearDown() override {
    free_feature_nodes();
    free_gco_block(&block_);
    Catia4_model_read_test::TearDown();
  }
  // Makes id usable and keeps num_ents one past the highest id touched, whatever the order of the
  // calls. Skipped ids still count: after id 14 num_ents is 15, so the next primitive a split adds
  // is 15.
  void room(int id) {
    if (id >= block_.n_alloc) grow_gco_block(&block_, id + 1, 0, nullptr);
    if (id >= block_.num_ents) block_.num_ents = id + 1;
  }
  void header(int id, int type) {
    room(id);
    block_.gco_data[id].header = create_entity_header(600, type, 1, 'm', 'y', 'y', 'n');
  }
  // A step is {operation, operand, operand}. A positive operand is an entity id; a negative one is
  // the result of an earlier step, -1 for step 0, -2 for step 1. The triples are laid out flat
  // because create_csol takes rows of three ints, and all status flags start at 0.
  void csgsol(int id, const Steps& steps) {
    header(id, GCO_CSGSOL);
    std::vector<int> flat;
    for (auto& s : steps) flat.insert(flat.end(), s.begin(), s.end());
    std::vector<int> flags(steps.size(), 0);
    block_.gco_data[id].entity = create_csol(CREATE_CSOL_FULL, static_cast<int>(steps.size()),
                                             reinterpret_cast<const int(*)[3]>(flat.data()), flags.data());
  }
  // The edge has no curve and no faces, so its vertex ids are all that can tie it to another edge.
  void edge(int id, int v0, int v1) {
    header(id, GCO_EDGE);
    const int faces[2] = {-1, -1}, verts[2] = {v0, v1};
    block_.gco_data[id].entity = create_edge(2200, 0, 0, faces, verts);
  }
  // A PRIMSOL of the type with the record and an edge (and face) list.
  void feature(int id, int prim_type, void* record) {
    header(id, GCO_PRIMSOL);
    PRIMSOL* p = create_psol(GCO_PSOL_MODE, prim_type);
    p->primitive = record;
    block_.gco_data[id].entity = p;
  }
  // Edge and face lists are parallel by position where a test gives both. An empty face list is
  // passed as null pointers with count 0. The caller frees the result with free_feature_info after
  // building the primitive's record.
  static FEATURE_INFO* info(const std::vector<int>& edges, const std::vector<int>& faces) {
    const std::vector<int> data(faces.size(), 0);
    const double zero[3] = {0, 0, 0};
    return create_feature_info(GCO_PSOL_MODE, 0, static_cast<int>(edges.size()), edges.data(),
                               static_cast<int>(faces.size()), faces.empty() ? nullptr : faces.data(),
                               faces.empty() ? nullptr : data.data(), zero, zero, zero);
  }
  // The expression the last step of CSGSOL `id` computes (step -1: the last).
  std::string expression(int id, int step = -1) const {
    const CSGSOL* c = static_cast<const CSGSOL*>(block_.gco_data[id].entity);
    if (step < 0) step = c->noper - 1;
    // Operand -1 maps to step 0 and -3 to step 2. The recursion ends because steps refer only to
    // steps before them; a step naming itself or a later one could loop forever.
    auto operand = [&](int v) { return v < 0 ? expression(id, -v - 1) : '#' + std::to_string(v); };
    const int* s = c->oper[step];
    return std::string(csg_operation_name(s[0])) + "(" + operand(s[1]) + "," + operand(s[2]) + ")";
  }
  Steps steps(int id) const {
    Steps out;
    const CSGSOL* c = static_cast<const CSGSOL*>(block_.gco_data[id].entity);
    for (int i = 0; i < c->noper; ++i) out.push_back({c->oper[i][0], c->oper[i][1], c->oper[i][2]});
    return out;
  }
  std::vector<int> flags(int id) const {
    const CSGSOL* c = static_cast<const CSGSOL*>(block_.gco_data[id].entity);
    return std::vector<int>(c->oper_status, c->oper_status + c->noper);
  }
  // Both casts are unchecked: the entity must be a PRIMSOL and T must match the record that
  // feature() stored in it.
  template <typename T>
  const T* record(int id) const {
    return static_cast<const T*>(static_cast<const PRIMSOL*>(block_.gco_data[id].entity)->primitive);
  }
  static std::vector<int> edges_of(const FEATURE_INFO* f) { return std::vector<int>(f->edge_ids, f->edge_ids + f->nedges); }
  static std::vector<int> faces_of(const FEATURE_INFO* f) { return std::vector<int>(f->face_ids, f->face_ids + f->nfaces); }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

TEST_F(Feature_split_test, AFilletOfRadiiFiveThreeFiveBecomesTwoFillets) {
  // Subtract, fillet of its result, then a union that uses the fillet's.
  for (int id : {2, 3, 5}) header(id, GCO_PRIMSOL);
  csgsol(1, {{3, 2, 3}, {11, -1, 4}, {1, -2, 5}});
  // Picked edges 10, 11, 12; edge 13 meets 10 end to end, 14 meets none.
  edge(10, 30, 31);
  edge(11, 32, 33);
  edge(12, 34, 35);
  edge(13, 31, 36);
  edge(14, 40, 41);
  // Face 20 goes with edge 10, 21 with 11, and so on to 24 with 14, so the faces must move
  // together with their edges.
  FEATURE_INFO* f = info({10, 11, 12, 13, 14}, {20, 21, 22, 23, 24});
  feature(4, PSOL_FILLET, create_pfill(GCO_PSOL_MODE, f, 5.0, "5"));
  free_feature_info(&f);
  feature_node& n = append_feature_node(1, 4);
  n.count = 3;
  // The radii belong to the first three edges in list order: 10 gets 5, 11 gets 3, 12 gets 5. Edge
  // 13 takes radius 5 from edge 10 through shared vertex 31; edge 14 touches nothing and ends up
  // in neither fillet.
  n.radii = {5, 3, 5};
  n.numbers = {1, 1, 1};
  ASSERT_EQ(split_fillet_chamfer_operations(block_, 1), 0);
  // Ids ran up to 14, so the one added fillet is 15. Radius 5 stays in primitive 4 although it
  // occurs twice.
  ASSERT_EQ(block_.num_ents, 16);
  // The union still takes the result of the fillets, now both of them.
  EXPECT_EQ(expression(1), "Union(Fillet(Fillet(Subtract(#2,#3),#4),#15),#5)");
  // The new step goes in at index 2, so the union's reference to the fillet result moves from -2
  // to -3.
  EXPECT_EQ(steps(1), (Steps{{3, 2, 3}, {11, -1, 4}, {11, -2, 15}, {1, -3, 5}}));
  // Only the inserted step carries status 1.
  EXPECT_EQ(flags(1), (std::vector<int>{0, 0, 1, 0}));
  const PFILL* five = record<PFILL>(4);
  EXPECT_DOUBLE_EQ(five->radius, 5);
  // The text was "5" on input, so the six decimals show that it was rewritten from the radius.
  EXPECT_STREQ(five->radius_expr, "5.000000");
  // The connected edge 13 comes right after its picked edge 10, ahead of 12.
  EXPECT_EQ(edges_of(five->finfo), (std::vector<int>{10, 13, 12}));
  EXPECT_EQ(faces_of(five->finfo), (std::vector<int>{20, 23, 22}));
  const PFILL* three = record<PFILL>(15);
  EXPECT_DOUBLE_EQ(three->radius, 3);
  EXPECT_EQ(edges_of(three->finfo), (std::vector<int>{11}));
  EXPECT_EQ(faces_of(three->finfo), (std::vector<int>{21}));
}

TEST_F(Feature_split_test, FilletsLeftAsTheyAre) {
  struct Case {
    const char* what;
    std::vector<double> radii;
    std::vector<int> numbers;
    std::vector<int> edges;
  };
  const Case cases[] = {
      {"fewer edges than radii", {5, 3, 5}, {1, 1, 1}, {10, 11}},
      {"a number value other than 1", {5, 3}, {2}, {10, 11}},
  };
  for (const Case& c : cases) {
    csgsol(1, {{11, 2, 4}});
    header(2, GCO_PRIMSOL);
    // Edge 10 gets vertices 20 and 21, edge 11 gets 22 and 23, so no edge reaches another through
    // a shared vertex.
    for (int e : c.edges) edge(e, e * 2, e * 2 + 1);
    FEATURE_INFO* f = info(c.edges, {});
    feature(4, PSOL_FILLET, create_pfill(GCO_PSOL_MODE, f, 5.0, "5"));
    free_feature_info(&f);
    feature_node& n = append_feature_node(1, 4);
    n.count = static_cast<int>(c.radii.size());
    n.radii = c.radii;
    n.numbers = c.numbers;
    const int before = block_.num_ents;
    // Leaving a fillet alone counts as success: the result is 0, with no new entity, the same step
    // and the radius text still "5".
    EXPECT_EQ(split_fillet_chamfer_operations(block_, 1), 0) << c.what;
    EXPECT_EQ(block_.num_ents, before) << c.what;
    EXPECT_EQ(steps(1), (Steps{{11, 2, 4}})) << c.what;
    EXPECT_STREQ(record<PFILL>(4)->radius_expr, "5") << c.what;
    // Both cases reuse ids 1 and 4, so the node and the block of one must be gone before the next
    // is built.
    free_feature_nodes();
    free_gco_block(&block_);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
  }
  // A fillet without its node stops the splitting.
  csgsol(1, {{11, 2, 4}});
  header(2, GCO_PRIMSOL);
  FEATURE_INFO* f = info({}, {});
  feature(4, PSOL_FILLET, create_pfill(GCO_PSOL_MODE, f, 5.0, "5"));
  free_feature_info(&f);
  // Progress output has to be open before the call for the message to be found in progress_text.
  open_progress();
  EXPECT_EQ(split_fillet_chamfer_operations(block_, 1), -1);
  EXPECT_NE(progress_text().find("ERROR  : fillet/chamfer not found \n"), std::string::npos);
}

TEST_F(Feature_split_test, ChamferPortionsSharingOffsetOneAreOrderedByOffsetTwo) {
  csgsol(1, {{13, 2, 4}});
  header(2, GCO_PRIMSOL);
  edge(10, 1, 2);
  edge(11, 3, 4);
  edge(12, 5, 6);
  FEATURE_INFO* f = info({10, 11, 12}, {});
  feature(4, PSOL_CHAMFER, create_pchmf(GCO_PSOL_MODE, f, 2, 2, "2", 3, "3", 0, "0"));
  free_feature_info(&f);
  feature_node& n = append_feature_node(2, 4);
  n.count = 3;
  // Read by column, edge 10 has offsets 2 and 3, edge 11 has 2 and 4, edge 12 has 1 and 1.
  n.first_values = {2, 2, 1};
  n.second_values = {3, 4, 1};
  n.angles = {0, 0, 0};
  n.numbers = {1, 1, 1};
  ASSERT_EQ(split_fillet_chamfer_operations(block_, 1), 0);
  ASSERT_EQ(block_.num_ents, 15);
  // The leading 13 is the operation code, while the last 13 in the second step is an entity id: 12
  // was the highest in use, so the new chamfers are 13 and 14.
  EXPECT_EQ(steps(1), (Steps{{13, 2, 4}, {13, -1, 13}, {13, -2, 14}}));
  struct Want {
    int id, kind;
    double o1, o2;
    int edge;
  };
  // The larger second offset goes first, so primitive 4 now holds edge 11 with 2 and 4, and edge
  // 10 moves to 13. The portion with equal offsets 1 and 1 gets chamfer type 1, although the
  // source record had type 2.
  for (const Want& w : {Want{4, 2, 2, 4, 11}, Want{13, 2, 2, 3, 10}, Want{14, 1, 1, 1, 12}}) {
    const PCHMF* c = record<PCHMF>(w.id);
    EXPECT_EQ(c->chamfer_type, w.kind) << w.id;
    EXPECT_DOUBLE_EQ(c->offset1, w.o1) << w.id;
    EXPECT_DOUBLE_EQ(c->offset2, w.o2) << w.id;
    EXPECT_EQ(edges_of(c->finfo), (std::vector<int>{w.edge})) << w.id;
  }
}

TEST_F(Feature_split_test, AThicknessOfOffsetsTwoTwoFourBecomesTwoThicknesses) {
  c4test::Model_builder m;
  // Three constraints (word 6), offsets at words 10, 16 and 22.
  c4test::Element thick = c4test::history_node(40, "*THK", {});
  c4test::Payload p;
  // Each offset is an 8-byte double followed by 16 zero bytes, a stride of 24 bytes or six 4-byte
  // words, which gives the steps from 10 to 16 to 22.
  p.zeros(18).u16(3).zeros(12).f64(2).zeros(16).f64(2).zeros(16).f64(4);
  thick.subs[2] = c4test::Sub_record{14, p};
  const int handle = m.add_element(thick);
  const std::string path = temp_path("thick.model");
  ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(m).build()));
  run_settings.catia4_reader.model = 1;
  char title[81] = {};
  ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);

  csgsol(1, {{28, 2, 4}, {1, -1, 3}});
  header(2, GCO_PRIMSOL);
  header(3, GCO_PRIMSOL);
  FEATURE_INFO* f = info({}, {20, 21, 22});
  // Offsets run parallel to the faces: 20 and 21 have 2, 22 has 4.
  const double offsets[3] = {2, 2, 4};
  const char* texts[3] = {"2", "2", "4"};
  feature(4, PSOL_THICKNESS, create_pthck(GCO_PSOL_MODE, f, offsets, texts));
  free_feature_info(&f);
  // No feature node is appended in this test; he_id ties primitive 4 to the element in the opened
  // model, so it must be set before the split.
  block_.gco_data[4].he_id = m.data_pointer(handle);
  ASSERT_EQ(split_thickness_operations(1, block_, 1), 0);
  ASSERT_EQ(block_.num_ents, 6);
  // The union's operand moves from -1 to -2, past the inserted thickness step.
  EXPECT_EQ(steps(1), (Steps{{28, 2, 4}, {28, -1, 5}, {1, -2, 3}}));
  const PTHCK* two = record<PTHCK>(4);
  EXPECT_EQ(faces_of(two->finfo), (std::vector<int>{20, 21}));
  EXPECT_DOUBLE_EQ(two->offsets[0], 2);
  const PTHCK* four = record<PTHCK>(5);
  EXPECT_EQ(faces_of(four->finfo), (std::vector<int>{22}));
  EXPECT_DOUBLE_EQ(four->offsets[0], 4);
  // The text is the one given for face 22, unlike the fillet's, which is formatted anew.
  EXPECT_STREQ(four->offset_exprs[0], "4");

  // girseg with a count other than the record's: error 1, offsets zero, the
  // stack numbers all -1.
  double got[2] = {7, 7};
  int stacks[2] = {7, 7}, propagation = 0, error = 0;
  girseg(1, m.data_pointer(handle), 2, propagation, got, stacks, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(stacks[1], -1);
}

TEST_F(Feature_split_test, TangentPathsOfParentEdgesComeFirstWithTheirVerticesMerged) {
  // Three lines end to end along x (e1, e2, e3) and one turning up at the
  // end of e3 (e4), listed e1, e2, e4, e3.
  struct Line {
    int edge, curve, v0, v1;
    double from[3], to[3];
  };
  // Each line has its own two vertices, so touching ends coincide only in position: 31 and 32 at x
  // = 1, 33 and 34 at x = 2, 35 and 36 at x = 3.
  const Line lines[] = {{10, 20, 30, 31, {0, 0, 0}, {1, 0, 0}},
                        {11, 21, 32, 33, {1, 0, 0}, {2, 0, 0}},
                        {12, 22, 36, 37, {3, 0, 0}, {3, 1, 0}},
                        {13, 23, 34, 35, {2, 0, 0}, {3, 0, 0}}};
  for (const Line& l : lines) {
    header(l.curve, GCO_STRING);
    const double six[6] = {l.from[0], l.from[1], l.from[2], l.to[0], l.to[1], l.to[2]};
    block_.gco_data[l.curve].entity = create_string(STRING_ITEM_LINE_ADDRESS, six, STRING_ITEM_END);
    for (int v : {l.v0, l.v1}) {
      header(v, GCO_VERTEX);
      // A distinct he_id for each vertex lets the test tell an untouched vertex from one set to -1
      // by the merge.
      block_.gco_data[v].he_id = 500 + v;
    }
    const int faces[2] = {-1, -1}, verts[2] = {l.v0, l.v1};
    header(l.edge, GCO_EDGE);
    block_.gco_data[l.edge].entity = create_edge(2200, l.curve, 0, faces, verts);
  }
  FEATURE_INFO* f = info({10, 11, 12, 13}, {});
  feature(4, PSOL_FILLET, create_pfill(GCO_PSOL_MODE, f, 5.0, "5"));
  free_feature_info(&f);
  // Starts at a value other than 0, so the check shows that the call set it.
  int error = -5;
  order_parent_edges(block_, 4, error);
  EXPECT_EQ(error, 0);
  // One edge of each path at the front.
  EXPECT_EQ(edges_of(record<PFILL>(4)->finfo), (std::vector<int>{10, 12, 11, 13}));
  const EDGE* e2 = static_cast<const EDGE*>(block_.gco_data[11].entity);
  const EDGE* e3 = static_cast<const EDGE*>(block_.gco_data[13].entity);
  // The later edge takes over the end vertex of the one before it: 11 now starts at 31 instead of
  // 32, and 13 at 33 instead of 34. The replaced vertices stay in the block with he_id -1.
  EXPECT_EQ(e2->vertid[0], 31);
  EXPECT_EQ(e3->vertid[0], 33);
  EXPECT_EQ(block_.gco_data[32].he_id, -1);
  EXPECT_EQ(block_.gco_data[34].he_id, -1);
  // The right-angled meeting keeps its own vertex.
  EXPECT_EQ(e3->vertid[1], 35);
  EXPECT_EQ(block_.gco_data[35].he_id, 535);
}

}  // namespace
