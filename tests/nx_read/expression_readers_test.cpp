// The display part's expressions as EXPRESSION entities, and the
// extracted, promoted and linked bodies of a history as dittos of the
// details the read made of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/sketch_records.h"
#include "gco/records/structure.h"
#include "nx/read/features/expressions.h"
#include "nx/read/features/extract_readers.h"
#include "nx/read/features/feature_records.h"
#include "nx/read/history/feature_history.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/services/read_state.h"
#include "nx/read/structure/part_structure.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_read/nx_read_fixture.h"

namespace {

// ---- expressions -------------------------------------------------------------

class Expression_read_test : public Nx_read_test {
 protected:
  // NX's expressions of the display part: tag, text, value.
  struct Nx_expression {
    tag_t tag;
    std::string text;
    double value;
  };
  static std::vector<Nx_expression> nx_expressions() {
    int n = 0;
    tag_t* exps = nullptr;
    EXPECT_EQ(UF_MODL_ask_exps_of_part(UF_PART_ask_display_part(), &n, &exps), 0);
    std::vector<Nx_expression> out;
    for (int k = 0; k < n; ++k) {
      char* s = nullptr;
      double v = 0;
      EXPECT_EQ(UF_MODL_ask_exp_tag_string(exps[k], &s), 0);
      EXPECT_EQ(UF_MODL_ask_exp_tag_value(exps[k], &v), 0);
      out.push_back({exps[k], s ? s : "", v});
      UF_free(s);
    }
    UF_free(exps);
    return out;
  }
};

TEST_F(Expression_read_test, EveryExpressionWithItsTextValueAndOpenLimits) {
  tag_t e = NULL_TAG, block_feature = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_exp_tag("len=25", &e), 0);
  ASSERT_EQ(UF_MODL_create_exp_tag("half=len/2", &e), 0);
  ASSERT_EQ(UF_MODL_create_exp_tag("count=3", &e), 0);
  // A feature adds its own expressions.
  const double corner[3] = {0, 0, 0};
  char l[] = "len", w[] = "half", h[] = "7.5";
  char* sizes[3] = {l, w, h};
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, sizes, &block_feature), 0);
  const std::vector<Nx_expression> nx = nx_expressions();
  ASSERT_GE(nx.size(), 4u);
  const int start = block.num_ents;
  int num = start;
  ASSERT_EQ(get_ug_expressions(&block, &num), 0);
  ASSERT_EQ(num, start + static_cast<int>(nx.size()));
  EXPECT_EQ(block.num_ents, num);
  const std::string progress = progress_text();
  for (std::size_t k = 0; k < nx.size(); ++k) {
    SCOPED_TRACE(nx[k].text);
    const int id = start + static_cast<int>(k);
    const HEntity_definition& slot = block.gco_data[id];
    ASSERT_NE(slot.header, nullptr);
    EXPECT_EQ(slot.header->entity_type, GCO_EXPRESSION);
    EXPECT_EQ(slot.header->layer_number, 0);
    EXPECT_EQ(slot.header->realm, 'm');
    EXPECT_EQ(slot.header->status, 'y');
    EXPECT_EQ(slot.header->visible, 'y');
    EXPECT_EQ(slot.header->usage, 'n');
    EXPECT_EQ(slot.relations, nullptr);
    EXPECT_EQ(slot.attributes, nullptr);
    EXPECT_EQ(slot.he_id, static_cast<int>(nx[k].tag));
    EXPECT_EQ(slot.tg_id, 0);
    const EXPRESSION* x = static_cast<const EXPRESSION*>(slot.entity);
    EXPECT_EQ(x->type, 0);
    EXPECT_EQ(x->expression, nx[k].text);
    EXPECT_DOUBLE_EQ(x->value, nx[k].value);
    EXPECT_DOUBLE_EQ(x->lower_limit, -1e20);
    EXPECT_DOUBLE_EQ(x->upper_limit, 1e20);
    const std::string line =
        "expression UG id " + std::to_string(nx[k].tag) + " processed - gco id " + std::to_string(id) + "\n";
    EXPECT_NE(progress.find(line), std::string::npos) << progress;
  }
  // The texts as NX gives them, name and formula.
  bool named = false;
  for (const Nx_expression& x : nx) named = named || x.text == "half=len/2";
  EXPECT_TRUE(named);
}

TEST_F(Expression_read_test, APartWithoutExpressionsAddsNothing) {
  ASSERT_TRUE(nx_expressions().empty());
  int num = block.num_ents;
  EXPECT_EQ(get_ug_expressions(&block, &num), 0);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(block.num_ents, 1);
}

TEST_F(Expression_read_test, AFailedQueryEndsTheReadWithItsStatus) {
  tag_t e = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_exp_tag("a=1", &e), 0);
  ASSERT_EQ(UF_MODL_create_exp_tag("b=2", &e), 0);
  ASSERT_EQ(UF_MODL_create_exp_tag("c=3", &e), 0);
  struct Row {
    const char* routine;
    int call;
    const char* report;
    int made;
  };
  const Row rows[] = {{"UF_MODL_ask_exps_of_part", 1, "Getting expressions of part", 0},
                      {"UF_MODL_ask_exp_tag_string", 2, "Getting expression tag string", 1},
                      {"UF_MODL_ask_exp_tag_value", 3, "Getting expression value", 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.routine);
    const int start = block.num_ents;
    int num = start;
    nx_fault_set(r.routine, r.call, UF_ERR_BAD_VALUE);
    const std::size_t before = progress_text().size();
    EXPECT_EQ(get_ug_expressions(&block, &num), UF_ERR_BAD_VALUE);
    nx_faults_off();
    EXPECT_EQ(num, start + r.made);
    EXPECT_NE(progress_text().find(r.report, before), std::string::npos) << progress_text().substr(before);
  }
}

// ---- extracted, promoted and linked bodies ----------------------------------

class Extract_reader_test : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    // The readers' failures are named on the debug channel.
    progress_switches.debug = 1;
    free_feature_lists();
    free_part_structure();
    nx_solid_table().clear();
    const double corner[3] = {0, 0, 0};
    char ten[] = "10";
    char* sizes[3] = {ten, ten, ten};
    ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, sizes, &source_feature), 0);
    ASSERT_EQ(UF_MODL_ask_feat_body(source_feature, &body), 0);
    feat.resize(2);
    init_feature_records(feat.data(), 2);
    for (int k = 0; k < 2; ++k) {
      feat[k].ug_tag = static_cast<tag_t>(9000 + k);
      std::snprintf(feat[k].fname, sizeof feat[k].fname, "EXTRACT_BODY(%d)", k + 1);
      feat[k].tool_ref = source_body;
      feat[k].gco_id = 0;
    }
  }
  void TearDown() override {
    free_feature_lists();
    free_part_structure();
    nx_solid_table().clear();
    Nx_read_test::TearDown();
  }
  // An extract entry for feature k with the detail id.
  Feature_extract_body_list& add_entry(int k, int detail) {
    Feature_extract_body_list e;
    e.extract_tag = feat[k].ug_tag;
    e.extract_name = feat[k].fname;
    e.detail_id = detail;
    extract_body_list().push_back(e);
    return extract_body_list().back();
  }
  // The part-structure node of the source body with its detail.
  void add_node(int detail) {
    Part_struct_node n;
    n.part_name = "source.prt";
    n.gco_detail_id = detail;
    n.body_tag = source_body;
    part_structure().push_back(n);
  }
  using Reader = int (*)(tag_t, tag_t, int, int, FEAT_STRUC*, int, GCO_block_struct*, int*);
  int read(Reader reader, int k, int* next) {
    return reader(body, feat[k].ug_tag, 3, k, feat.data(), 2, &block, next);
  }
  // A ditto of the detail with the identity placement; `named`: with the
  // feature's name as its only attribute (as the history leaves it).
  void expect_ditto(int id, int detail, int he_id, bool named = false, const double* placement = nullptr) {
    ASSERT_LT(id, block.num_ents);
    const HEntity_definition& slot = block.gco_data[id];
    ASSERT_NE(slot.header, nullptr);
    EXPECT_EQ(slot.header->entity_type, GCO_DITTO);
    EXPECT_EQ(slot.header->layer_number, 3);
    EXPECT_EQ(slot.header->usage, 'g');
    EXPECT_EQ(slot.header->visible, 'y');
    EXPECT_EQ(slot.relations, nullptr);
    EXPECT_EQ(slot.attributes != nullptr, named);
    EXPECT_EQ(slot.he_id, he_id);
    const DITTO* d = static_cast<const DITTO*>(slot.entity);
    EXPECT_EQ(d->detail_id, detail);
    EXPECT_DOUBLE_EQ(d->scale, 1.0);
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    if (!placement) placement = identity;
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(d->transform[k], placement[k]) << k;
  }

  const int source_body = 4242;
  tag_t source_feature = NULL_TAG, body = NULL_TAG;
  std::vector<FEAT_STRUC> feat;
};

TEST_F(Extract_reader_test, FailuresMakeNothing) {
  struct Row {
    const char* name;
    Reader reader;
    bool entry;
    int entry_detail;
    bool node;
    int node_detail;
    const char* message;
  };
  const Row rows[] = {
      {"extract not processed", rd_extract_body_feature, false, 5, true, 5,
       "EXTRACT_BODY 'EXTRACT_BODY(1)' not yet processed"},
      {"linked not processed", rd_linked_body_feature, false, 5, true, 5,
       "PROMOTION 'EXTRACT_BODY(1)' not yet processed"},
      {"no node", rd_extract_body_feature, true, 5, false, 5, "No matching detail id"},
      {"node without detail", rd_linked_body_feature, true, 5, true, -1, "No matching detail id"},
      {"extract without detail", rd_extract_body_feature, true, -1, true, 5,
       "No gco detail id for EXTRACT_BODY 'EXTRACT_BODY(1)'"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    free_feature_lists();
    free_part_structure();
    if (r.entry) add_entry(0, r.entry_detail);
    if (r.node) add_node(r.node_detail);
    const int start = block.num_ents;
    int next = start;
    const std::size_t before = progress_text().size();
    EXPECT_EQ(read(r.reader, 0, &next), -1);
    EXPECT_EQ(next, start);
    EXPECT_EQ(block.num_ents, start);
    EXPECT_EQ(feat[0].gco_id, 0);
    EXPECT_NE(progress_text().find(r.message, before), std::string::npos) << progress_text().substr(before);
  }
}

TEST_F(Extract_reader_test, ExtractPlacesTheNodesDetailForTheBodyOrItsOccurrence) {
  struct Row {
    const char* name;
    std::vector<Nx_solid_record> solids;
    int he_id;  // 0: the body
  };
  const Row rows[] = {
      {"no solids", {}, 0},
      {"another body's occurrence", {{777, 778, 1}}, 0},
      {"the body's occurrence", {{777, 778, 1}, {888, 0, 1}}, 888},
  };
  add_entry(0, 12);
  add_node(7);
  for (Row r : rows) {
    SCOPED_TRACE(r.name);
    for (Nx_solid_record& s : r.solids)
      if (s.sol_occ == 0) s.sol_occ = body;
    nx_solid_table() = r.solids;
    const int start = block.num_ents;
    int next = start;
    ASSERT_EQ(read(rd_extract_body_feature, 0, &next), 0) << progress_text();
    EXPECT_EQ(next, start + 1);
    EXPECT_EQ(feat[0].gco_id, start);
    // The detail is the node's, whatever the entry's.
    expect_ditto(start, 7, r.he_id ? r.he_id : static_cast<int>(body));
    EXPECT_EQ(extract_body_list().back().detail_id, 12);
    EXPECT_EQ(extract_body_list().back().ditto_id, -1);
  }
}

TEST_F(Extract_reader_test, LinkedBodyTakesTheNodesDetailAndRecordsItsDitto) {
  add_entry(0, -1);
  add_entry(1, 9);
  add_node(7);
  nx_solid_table() = {{888, body, 1}};
  // The same detail placed once per feature that refers to it.
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const int start = block.num_ents;
    int next = start;
    ASSERT_EQ(read(rd_linked_body_feature, k, &next), 0) << progress_text();
    EXPECT_EQ(next, start + 1);
    EXPECT_EQ(feat[k].gco_id, start);
    expect_ditto(start, 7, static_cast<int>(body));
    EXPECT_EQ(extract_body_list()[static_cast<std::size_t>(k)].ditto_id, start);
  }
  // A missing detail is filled in, one found is kept.
  EXPECT_EQ(extract_body_list()[0].detail_id, 7);
  EXPECT_EQ(extract_body_list()[1].detail_id, 9);
}

// A body linked from a component is read as the ditto of its source's
// detail, placed where the link puts it (the component's origin): the
// history's one line places it.
TEST_F(Extract_reader_test, ALinkedBodysHistoryIsTheDittoOfItsSourcesDetail) {
  const std::string work = temp_path("part.prt");
  tag_t child = NULL_TAG;
  ASSERT_EQ(UF_PART_new(temp_path("child.prt").c_str(), UF_PART_METRIC, &child), 0);
  const double corner[3] = {0, 0, 0};
  char a[] = "10", b[] = "20", c[] = "30";
  char* sizes[3] = {a, b, c};
  tag_t source = NULL_TAG, source_body = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, sizes, &source), 0);
  ASSERT_EQ(UF_MODL_ask_feat_body(source, &source_body), 0);
  ASSERT_EQ(UF_PART_set_display_part(part), 0);
  const double origin[3] = {100, 0, 0}, axes[6] = {1, 0, 0, 0, 1, 0};
  tag_t instance = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_ASSEM_add_part_to_assembly(part, temp_path("child.prt").c_str(), "", "C1", origin, axes, -1, &instance,
                                          &status),
            0);
  UF_PART_free_load_status(&status);
  const tag_t occurrence = UF_ASSEM_ask_part_occ_of_inst(UF_ASSEM_ask_root_part_occ(part), instance);
  tag_t xform = NULL_TAG, linked = NULL_TAG, linked_body = NULL_TAG;
  ASSERT_EQ(UF_SO_create_xform_assy_ctxt(NULL_TAG, occurrence, NULL_TAG, &xform), 0);
  ASSERT_EQ(UF_WAVE_create_linked_body(source_body, xform, part, true, &linked), 0);
  ASSERT_EQ(UF_MODL_ask_feat_body(linked, &linked_body), 0);
  // The read made the source's detail before the history.
  const int detail = take_slot();
  Feature_extract_body_list e;
  e.extract_tag = linked;
  char* name = nullptr;
  ASSERT_EQ(UF_MODL_ask_feat_name(linked, &name), 0);
  e.extract_name = name;
  UF_free(name);
  extract_body_list().push_back(e);
  Part_struct_node node;
  node.part_name = "child.prt";
  node.gco_detail_id = detail;
  node.body_tag = static_cast<int>(source_body);
  part_structure().push_back(node);
  for (bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "listed" : "not listed");
    if (!listed) extract_body_list().clear();
    else extract_body_list().push_back(e);
    uf_list_p_t features = nullptr;
    int count = 0;
    ASSERT_EQ(UF_MODL_ask_body_feats(linked_body, &features), 0);
    ASSERT_EQ(UF_MODL_ask_list_count(features, &count), 0);
    ASSERT_EQ(count, 1);
    const int start = block.num_ents;
    int used = start, csg = -1;
    Feature_process_list record{};
    const int result =
        process_features_into_csg(linked_body, -1, &block, &used, 3, 0, count, features, &record, &csg);
    UF_MODL_delete_list(&features);
    ASSERT_EQ(result, 0) << progress_text();
    block.num_ents = used;
    // Not listed, the feature failed and placed nothing.
    EXPECT_EQ(record.flag1, listed ? 0 : 1);
    EXPECT_EQ(used, start + (listed ? 2 : 1));
    if (!listed) continue;
    const double at_component[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 0, 0};
    expect_ditto(csg + 1, detail, static_cast<int>(linked_body), true, at_component);
    const CSGSOL* h = static_cast<const CSGSOL*>(block.gco_data[csg].entity);
    ASSERT_EQ(h->noper, 1);
    EXPECT_EQ(h->oper[0][1], csg + 1);
    EXPECT_EQ(extract_body_list().back().ditto_id, csg + 1);
    EXPECT_EQ(extract_body_list().back().detail_id, detail);
    char text[64] = "";
    ASSERT_EQ(copy_tag_attribute_text(block.gco_data, csg + 1, text, sizeof text), 0);
    EXPECT_EQ(text, e.extract_name);
  }
}

}  // namespace
