// Smart containers: edges and faces collected by their rules, answered
// with the rules as made and the objects still in the part, in the
// session and in the part opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/platform/test_files.h"

namespace {

using namespace nx_feature_support;

// Copies the list into a vector and then deletes it, so the caller hands the list over. The
// pointer came by value, so the caller's own copy isn't cleared by the delete and must not be used
// again.
std::vector<tag_t> items(uf_list_p_t list) {
  std::vector<tag_t> out;
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  for (int k = 0; k < n; ++k) {
    tag_t t = NULL_TAG;
    UF_MODL_ask_list_item(list, k, &t);
    out.push_back(t);
  }
  UF_MODL_delete_list(&list);
  return out;
}

// One rule as the caller gives it.
struct Rule {
  // Selects the case in input_of and ask, and so which part of UF_SC_input_data_t carries the
  // members.
  int type;
  std::vector<tag_t> members;
};

// The result points into r.members instead of copying it, which is why the rule comes by
// reference: it must outlive the result, and its vector must not be resized meanwhile. The body
// and region cases read m[0], so they need at least one member; the counted cases accept an empty
// vector and pass a count of 0.
UF_SC_input_data_t input_of(Rule& r) {
  UF_SC_input_data_t in{};
  const int n = static_cast<int>(r.members.size());
  tag_t* m = r.members.data();
  switch (r.type) {
    case UF_SC_EDGE_DUMB_EDGES: in.edge_dumb_input = {n, m}; break;
    case UF_SC_EDGE_FACE_EDGES: in.edge_face_input = {n, m}; break;
    case UF_SC_EDGE_BODY_EDGES: in.edge_body_input.body = m[0]; break;
    case UF_SC_EDGE_FEATURE_EDGES: in.edge_feature_input = {n, m}; break;
    case UF_SC_FACE_DUMB_FACES: in.face_dumb_input = {n, m}; break;
    case UF_SC_FACE_FEATURE_FACES: in.face_feature_input = {n, m}; break;
    case UF_SC_FACE_BODY_FACES: in.face_body_input.body = m[0]; break;
    case UF_SC_FACE_REGION_FACES: in.face_region_input.seed_face = m[0]; break;
    default: break;
  }
  return in;
}

// Holds its own copy of the rules until the call returns, which keeps the member pointers in the
// inputs valid.
int make(int subtype, std::vector<Rule> rules, tag_t* container) {
  std::vector<int> types;
  std::vector<UF_SC_input_data_t> in;
  // Must loop by reference: with a copy per turn, each input would point into a vector destroyed
  // at the end of that turn.
  for (Rule& r : rules) {
    types.push_back(r.type);
    in.push_back(input_of(r));
  }
  return nx_create_smart_container(subtype, static_cast<int>(rules.size()), types.data(), in.data(), container);
}

// What a container answers: its rules as (type, members) and its objects.
struct Answer {
  int status = -1;
  std::vector<Rule> rules;
  std::vector<tag_t> objects;
};

// Any subtype but the face one goes to the wireframe query, so a caller can pass the wrong subtype
// on purpose to see the refusal. On a nonzero status the answer carries the status alone, and the
// output arrays are neither read nor freed.
Answer ask(tag_t container, int subtype) {
  Answer a;
  int n_rules = 0, n = 0, *types = nullptr;
  UF_SC_input_data_t* rules = nullptr;
  tag_t* objects = nullptr;
  a.status = subtype == UF_smart_face_container_subtype
                 ? UF_MODL_ask_smart_face_container(container, &n_rules, &types, &rules, &n, &objects)
                 : UF_MODL_ask_smart_wireframe_container(container, &n_rules, &types, &rules, &n, &objects);
  if (a.status != 0) return a;
  for (int k = 0; k < n_rules; ++k) {
    const UF_SC_input_data_t& r = rules[k];
    Rule out{types[k], {}};
    // Copies the tags out, so the answer doesn't depend on the arrays freed below. A body rule
    // passes the address of its single field with a count of 1, so a body of NULL_TAG still comes
    // back as one member and not as an empty list.
    auto take = [&](int count, const tag_t* tags) { out.members.assign(tags, tags + count); };
    switch (types[k]) {
      case UF_SC_EDGE_DUMB_EDGES: take(r.edge_dumb_input.num_edges, r.edge_dumb_input.edges); break;
      case UF_SC_EDGE_FACE_EDGES: take(r.edge_face_input.num_faces, r.edge_face_input.faces); break;
      case UF_SC_EDGE_BODY_EDGES: take(1, &r.edge_body_input.body); break;
      case UF_SC_EDGE_FEATURE_EDGES: take(r.edge_feature_input.num_features, r.edge_feature_input.features); break;
      case UF_SC_FACE_DUMB_FACES: take(r.face_dumb_input.num_faces, r.face_dumb_input.faces); break;
      case UF_SC_FACE_FEATURE_FACES: take(r.face_feature_input.num_features, r.face_feature_input.features); break;
      case UF_SC_FACE_BODY_FACES: take(1, &r.face_body_input.body); break;
      // A type without a case here keeps its place in the answer with no members, so the rule
      // count still agrees with the query's.
      default: break;
    }
    a.rules.push_back(out);
  }
  a.objects.assign(objects, objects + n);
  UF_free(types);
  UF_free(rules);
  UF_free(objects);
  return a;
}

// Order counts, both of the rules and of the members within each. Tags are compared as they are,
// so this suits answers from the session that made the rules.
bool same_rules(const std::vector<Rule>& a, const std::vector<Rule>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k].type != b[k].type || a[k].members != b[k].members) return false;
  return true;
}

class Nx_smart_containers : public Nx_test {
 protected:
  void SetUp() override {
    Nx_test::SetUp();
    box = block({0, 0, 0}, 40, 30, 20);
    body = body_of(box);
    faces = items([&] {
      uf_list_p_t l = nullptr;
      UF_MODL_ask_body_faces(body, &l);
      return l;
    }());
    edges = items([&] {
      uf_list_p_t l = nullptr;
      UF_MODL_ask_body_edges(body, &l);
      return l;
    }());
    // The tests index these vectors directly, up to edges[11] and faces[3], so a wrong count has
    // to stop the test here.
    ASSERT_EQ(faces.size(), 6u);
    ASSERT_EQ(edges.size(), 12u);
  }
  tag_t box = NULL_TAG, body = NULL_TAG;
  std::vector<tag_t> faces, edges;
};

TEST_F(Nx_smart_containers, EachRuleGivesItsObjectsAndTheContainerAnswersThemAgainWhenOpened) {
  const int wire = UF_smart_wireframe_container_subtype, face = UF_smart_face_container_subtype;
  struct Row {
    const char* what;
    int subtype;
    std::vector<Rule> rules;
    // The expected count, where 0 means it depends on the geometry and the computed value is used
    // instead.
    std::size_t objects;
  };
  const std::vector<Row> table = {
      {"two edges", wire, {{UF_SC_EDGE_DUMB_EDGES, {edges[0], edges[5]}}}, 2},
      {"a face's edges", wire, {{UF_SC_EDGE_FACE_EDGES, {faces[0]}}}, 4},
      {"the body's edges", wire, {{UF_SC_EDGE_BODY_EDGES, {body}}}, 12},
      {"the block's edges", wire, {{UF_SC_EDGE_FEATURE_EDGES, {box}}}, 12},
      {"an edge and the face's", wire, {{UF_SC_EDGE_DUMB_EDGES, {edges[11]}}, {UF_SC_EDGE_FACE_EDGES, {faces[0]}}},
       0},
      {"two faces", face, {{UF_SC_FACE_DUMB_FACES, {faces[1], faces[2]}}}, 2},
      {"the block's faces", face, {{UF_SC_FACE_FEATURE_FACES, {box}}}, 6},
      {"a face and the body's", face, {{UF_SC_FACE_DUMB_FACES, {faces[3]}}, {UF_SC_FACE_BODY_FACES, {body}}}, 6},
  };
  // The edge and a face's edges: the face's four, with the edge once more
  // unless it is one of them.
  std::vector<tag_t> top;
  {
    // This extra container stays in the part ahead of those from the table, and the count after
    // reopening has to allow for it.
    tag_t c = NULL_TAG;
    ASSERT_EQ(make(wire, {{UF_SC_EDGE_FACE_EDGES, {faces[0]}}}, &c), 0);
    top = ask(c, wire).objects;
  }
  // If edges[11] bounds faces[0], the two rules overlap and give 4 objects; if not, they give 5.
  const std::size_t mixed = 4 + (std::find(top.begin(), top.end(), edges[11]) == top.end() ? 1 : 0);
  std::vector<tag_t> made;
  for (const Row& r : table) {
    SCOPED_TRACE(r.what);
    tag_t c = NULL_TAG;
    ASSERT_EQ(make(r.subtype, r.rules, &c), 0);
    made.push_back(c);
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(c, &type, &subtype), 0);
    EXPECT_EQ(type, UF_smart_container_type);
    EXPECT_EQ(subtype, r.subtype);
    const Answer a = ask(c, r.subtype);
    ASSERT_EQ(a.status, 0);
    EXPECT_TRUE(same_rules(a.rules, r.rules));
    EXPECT_EQ(a.objects.size(), r.objects ? r.objects : mixed);
    // The last row names faces[3] directly and again through the body, yet must give 6 faces, not
    // 7.
    EXPECT_EQ(std::set<tag_t>(a.objects.begin(), a.objects.end()).size(), a.objects.size()) << "each once";
    for (tag_t o : a.objects) {
      ASSERT_EQ(UF_OBJ_ask_type_and_subtype(o, &type, &subtype), 0);
      EXPECT_EQ(subtype, r.subtype == face ? UF_solid_face_subtype : UF_solid_edge_subtype);
    }
    // The other query is not this container's.
    EXPECT_EQ(ask(c, r.subtype == face ? wire : face).status, UF_ERR_WRONG_CLASS);
  }
  // Saved and opened again: every container answers as many objects, and
  // the part saves to the same text.
  std::vector<std::size_t> counts;
  // Counts are taken before the part is closed, and sizes rather than tags are kept to compare
  // with the reopened part.
  for (std::size_t k = 0; k < made.size(); ++k) counts.push_back(ask(made[k], table[k].subtype).objects.size());
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string text = read_whole_file(file("part"));
  // The part seeds the part-file fuzz corpus (GCV_WRITE_SAMPLES=1 writes it).
  const std::string seed = std::string(GCV_TEST_DATA_DIR) + "/../../fuzz/corpus/nx_part/smart_containers";
  // The temporary stream closes at the end of this statement, so the read below sees the finished
  // file. On a writing run the comparison is therefore with the text just written.
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(seed, std::ios::binary) << text;
  EXPECT_TRUE(read_whole_file(seed) == text) << "the corpus seed differs";
  UF_PART_close_all();
  tag_t again = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &again, &status), 0);
  UF_PART_free_load_status(&status);
  // Counts containers from 1 in cycle order, which is taken to be the order of creation. Container
  // 2 matches row 0, hence k - 2 below.
  std::size_t k = 1;  // the first was the face's edges
  for (tag_t c = NULL_TAG; UF_OBJ_cycle_objs_in_part(again, UF_smart_container_type, &c) == 0 && c != NULL_TAG;) {
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(c, &type, &subtype), 0);
    const Answer a = ask(c, subtype);
    ASSERT_EQ(a.status, 0);
    if (k > 1) {
      // Stops a surplus container from indexing past the rows.
      ASSERT_LT(k - 2, counts.size());
      EXPECT_EQ(a.objects.size(), counts[k - 2]) << table[k - 2].what;
      EXPECT_EQ(a.rules.size(), table[k - 2].rules.size()) << table[k - 2].what;
    }
    ++k;
  }
  // Catches missing containers too: 8 rows and the extra one take k from 1 to 10, which is 8 + 2.
  EXPECT_EQ(k, table.size() + 2);
  ASSERT_EQ(UF_PART_save(), 0);
  EXPECT_TRUE(read_whole_file(file("part")) == text) << "the text changed";
}

// A container answers only what is still in the part: the body it named
// gone, its rule names none and it has no faces.
TEST_F(Nx_smart_containers, WhatIsGoneIsNotAnswered) {
  const tag_t pin = body_of(cylinder({100, 0, 0}, {0, 0, 1}, 10, 4));
  tag_t c = NULL_TAG;
  ASSERT_EQ(make(UF_smart_face_container_subtype, {{UF_SC_FACE_BODY_FACES, {pin}}}, &c), 0);
  EXPECT_EQ(ask(c, UF_smart_face_container_subtype).objects.size(), 3u);
  // Deletes the body alone; the container must still answer with status 0.
  ASSERT_EQ(UF_OBJ_delete_object(pin), 0);
  const Answer a = ask(c, UF_smart_face_container_subtype);
  ASSERT_EQ(a.status, 0);
  EXPECT_TRUE(a.objects.empty());
  ASSERT_EQ(a.rules.size(), 1u);
  // The rule keeps its one member, now NULL_TAG, rather than losing it.
  EXPECT_EQ(a.rules[0].members, std::vector<tag_t>{NULL_TAG});
}

TEST_F(Nx_smart_containers, BadRulesAndArgumentsAreRefused) {
  const int wire = UF_smart_wireframe_container_subtype, face = UF_smart_face_container_subtype;
  struct Row {
    const char* what;
    int subtype;
    std::vector<Rule> rules;
    int status;
  };
  const std::vector<Row> table = {
      {"no such subtype", 3, {{UF_SC_EDGE_DUMB_EDGES, {edges[0]}}}, UF_ERR_BAD_VALUE},
      {"a face rule for edges", wire, {{UF_SC_FACE_DUMB_FACES, {faces[0]}}}, UF_ERR_BAD_VALUE},
      {"an edge rule for faces", face, {{UF_SC_EDGE_DUMB_EDGES, {edges[0]}}}, UF_ERR_BAD_VALUE},
      {"a rule the layer does not follow", face, {{UF_SC_FACE_REGION_FACES, {faces[0]}}}, UF_ERR_BAD_VALUE},
      {"an empty rule", wire, {{UF_SC_EDGE_DUMB_EDGES, {}}}, UF_ERR_BAD_VALUE},
      {"no rules", wire, {}, UF_ERR_BAD_VALUE},
      {"a face as an edge", wire, {{UF_SC_EDGE_DUMB_EDGES, {faces[0]}}}, UF_ERR_WRONG_CLASS},
      {"a body as a feature", face, {{UF_SC_FACE_FEATURE_FACES, {body}}}, UF_ERR_WRONG_CLASS},
      {"no object", face, {{UF_SC_FACE_DUMB_FACES, {987654}}}, UF_ERR_BAD_TAG},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.what);
    // Starts as something other than NULL_TAG, so the check below shows that a refused call clears
    // the output.
    tag_t c = 1;
    EXPECT_EQ(make(r.subtype, r.rules, &c), r.status);
    EXPECT_EQ(c, NULL_TAG);
  }
  // The refusals must leave no half-made container behind in the part.
  EXPECT_EQ(count(part, UF_smart_container_type), 0);
  const int type = UF_SC_EDGE_DUMB_EDGES;
  EXPECT_EQ(nx_create_smart_container(wire, 1, &type, nullptr, nullptr), UF_ERR_NULL_ARGUMENT);
  int n = 0, *types = nullptr;
  UF_SC_input_data_t* rules = nullptr;
  tag_t* objects = nullptr;
  // A body is a real object of the wrong class, while 987654 names no object, so the two statuses
  // differ. Both counts share n because no answer is expected.
  EXPECT_EQ(UF_MODL_ask_smart_face_container(body, &n, &types, &rules, &n, &objects), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_smart_wireframe_container(987654, &n, &types, &rules, &n, &objects), UF_ERR_BAD_TAG);
}

}  // namespace
