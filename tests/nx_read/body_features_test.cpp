// The feature route of bodies that take part in copies: an EXTRACT_BODY of
// a parent in a reference set gives the parent's DETAIL "_xb" (its CSG
// solid a generator) and the body's own DETAIL, a second body extracting
// the same parent reuses the first detail, a parent wholly extracted makes
// nothing of its own, a promoted body gets no detail, and the detail
// names keep an upper-case ".PRT".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "nx/read/features/feature_records.h"
#include "nx/read/history/body_features.h"
#include "nx/read/history/solid_routing.h"
#include "nx/read/services/feature_lists.h"
#include "nx/read/structure/part_structure.h"
#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_routing.h"
#include "runtime/core/run_state.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nx_read/feature_parts.h"

namespace {

std::string text_attr(const GCO_block_struct& b, int slot, int code) {
  const ATTRIBUTES* a = b.gco_data[slot].attributes;
  for (int k = 0; a && k < a->count; ++k)
    if (a->items[k].code == code && a->items[k].value_type == 't' && a->items[k].nvalues > 0)
      return a->items[k].values[0].t ? a->items[k].values[0].t : "";
  return "";
}

TEST(Body_detail_names, PartNameTagAndSuffix) {
  struct Row {
    const char* part;
    int tag;
    const char* suffix;
    const char* name;
  };
  const Row rows[] = {
      {"comp.prt", 12, "_xb", "comp_12_xb.prt"},   {"dir/comp.prt", 7, "", "dir/comp_7.prt"},
      {"COMP.PRT", 5, "_xb", "COMP.PRT_5_xb.prt"}, {"comp", 3, "", "comp_3.prt"},
      {".prt", 4, "", ".prt_4.prt"},               {"a.prt", 9, "", "a_9.prt"},
  };
  for (const Row& r : rows) EXPECT_EQ(body_detail_name(r.part, r.tag, r.suffix), r.name) << r.part;
}

class Body_features : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    run_settings.smart = 1;
    free_feature_lists();
    free_part_structure();
    set_part_structure_input("top.prt");
    extract_body_counter() = 0;
  }
  void TearDown() override {
    for (Feature_process_list& r : records) gco_free(r.feat_tags);
    free_feature_lists();
    free_part_structure();
    set_part_structure_input("");
    extract_body_counter() = 0;
    Nx_read_test::TearDown();
  }
  // The pre-pass records of the bodies, chained in the order given.
  void preprocess(const std::vector<tag_t>& bodies) {
    records.assign(bodies.size(), Feature_process_list{});
    for (std::size_t k = 0; k < bodies.size(); ++k) {
      records[k].tag = static_cast<int>(bodies[k]);
      ASSERT_EQ(RD_preprocess_features_UG(&records[k]), 0);
      if (records[k].tag < 0) ++extract_body_counter();
      if (k > 0) records[k - 1].next = &records[k];
    }
  }
  tag_t extract_of(tag_t body, tag_t* feature) {
    *feature = NULL_TAG;
    tag_t copy = NULL_TAG;
    EXPECT_EQ(nx_create_extract_body(body, feature), 0);
    EXPECT_EQ(UF_MODL_ask_feat_body(*feature, &copy), 0);
    return copy;
  }
  void add_to_refset(const std::vector<tag_t>& members) {
    const double origin[3] = {0, 0, 0}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t set = NULL_TAG;
    ASSERT_EQ(UF_ASSEM_create_ref_set("PARTS", origin, matrix, members.data(), static_cast<int>(members.size()), &set), 0);
  }
  std::vector<int> details_of(int he_id) const {
    std::vector<int> out;
    for (int k = 0; k < block.num_ents; ++k) {
      const HEntity_definition& s = block.gco_data[k];
      if (s.header && gco_dispatch_type(s.header->entity_type) == GCO_DETAIL && s.he_id == he_id) out.push_back(k);
    }
    return out;
  }
  std::vector<Feature_process_list> records;
};

TEST_F(Body_features, ExtractOfRefsetParentGivesItsDetailAndTheBodys) {
  const Feature_part parent = block_part();
  ASSERT_EQ(parent.status, 0);
  tag_t extract = NULL_TAG;
  const tag_t body = extract_of(parent.body, &extract);
  add_to_refset({parent.body, body});
  preprocess({body, parent.body});
  ASSERT_EQ(extract_body_counter(), 1);
  const int P = static_cast<int>(parent.body);

  // The body's own history waits for the reader of its EXTRACT_BODY
  // feature: whether it succeeds is not what is looked at here.
  int used = block.num_ents;
  const int result = process_body_features(body, 1, &block, &used, 0, records.data(), "COMP.PRT");
  EXPECT_TRUE(result == 0 || result == -99) << result;
  block.num_ents = std::max(block.num_ents, used);

  // The parent's detail: its CSG solid first, a generator made for the
  // parent, in a detail named after the part, the parent and "_xb".
  const Feature_extract_body_list* entry = find_extract_feature(extract);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->parent_body_id, P);
  EXPECT_EQ(entry->body_id, body);
  EXPECT_EQ(entry->num_feat, 1);
  const std::vector<int> xb = details_of(P);
  ASSERT_EQ(xb.size(), 1u) << progress_text();
  EXPECT_EQ(entry->detail_id, xb[0]);
  const auto* d = static_cast<const DETAIL*>(block.gco_data[xb[0]].entity);
  ASSERT_GE(d->num_ents, 1);
  const HEntity_definition& xb_csg = block.gco_data[d->member_ids[0]];
  EXPECT_EQ(gco_dispatch_type(xb_csg.header->entity_type), GCO_CSGSOL);
  EXPECT_EQ(xb_csg.header->usage, 'g');
  EXPECT_EQ(xb_csg.he_id, P);
  EXPECT_EQ(block.gco_data[xb[0]].header->usage, 'g');
  EXPECT_EQ(text_attr(block, xb[0], 21101), "COMP.PRT_" + std::to_string(P) + "_xb.prt");

  // The part structure knows the parent's detail.
  bool node = false;
  for (const Part_struct_node& n : part_structure())
    if (n.body_tag == P && n.gco_detail_id == xb[0] && n.end_ngco == xb[0]) node = true;
  EXPECT_TRUE(node);
  // The extract feature is active again.
  EXPECT_FALSE(feature_suppressed(extract));

  // A second body extracting the same parent reuses the parent's detail.
  tag_t second_extract = NULL_TAG;
  const tag_t second = extract_of(parent.body, &second_extract);
  const double origin[3] = {0, 0, 0}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t set = NULL_TAG;
  ASSERT_EQ(UF_ASSEM_create_ref_set("MORE", origin, matrix, &second, 1, &set), 0);
  for (Feature_process_list& r : records) gco_free(r.feat_tags);
  preprocess({second, body, parent.body});
  progress_switches.debug = 1;
  used = block.num_ents;
  const int again = process_body_features(second, 1, &block, &used, 0, records.data(), "COMP.PRT");
  EXPECT_TRUE(again == 0 || again == -99) << again;
  block.num_ents = std::max(block.num_ents, used);
  const Feature_extract_body_list* reuse = find_extract_feature(second_extract);
  ASSERT_NE(reuse, nullptr);
  EXPECT_EQ(reuse->detail_id, xb[0]);
  EXPECT_EQ(details_of(P).size(), 1u);
  EXPECT_NE(progress_text().find("already processed - detail = " + std::to_string(xb[0])), std::string::npos);

  // The parent itself is wholly the extracted body: nothing is made.
  const int before = block.num_ents;
  used = block.num_ents;
  EXPECT_EQ(process_body_features(parent.body, 1, &block, &used, 0, records.data(), "COMP.PRT"), 0);
  EXPECT_EQ(used, before);
}

// In the run's own part a body gets its node only as the source of a copy
// (an extract, a linked or a promoted body): the detail made of it is found
// again by the node, by every feature that copies it.
TEST_F(Body_features, TheRunsOwnPartRecordsOnlyTheSourcesOfItsCopies) {
  struct Row {
    const char* extract_name;  // nullptr: no entry
    int parent;
    bool node;
  };
  const Row rows[] = {{nullptr, 0, false},        {"EXTRACT_BODY(1)", 77, true}, {"LINKED_BODY(2)", 77, true},
                      {"PROMOTION(3)", 77, true}, {"LINKED_BODY(2)", 78, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.extract_name ? r.extract_name : "none");
    free_feature_lists();
    free_part_structure();
    if (r.extract_name) {
      Feature_extract_body_list e;
      e.extract_name = r.extract_name;
      e.parent_body_id = r.parent;
      extract_body_list().push_back(e);
    }
    std::vector<std::string> names = {"MODEL"};
    int detail = 5;
    Part_struct_node* node = nullptr;
    ASSERT_EQ(update_part_struc("top.prt", 77, 10, &names, &detail, &node), 0);
    EXPECT_EQ(node != nullptr, r.node);
    EXPECT_EQ(part_structure().size(), r.node ? 1u : 0u);
    if (!r.node) {
      EXPECT_EQ(detail, 5) << "left as the caller set it";
      continue;
    }
    EXPECT_EQ(detail, -1);
    EXPECT_EQ(node->body_tag, 77);
    EXPECT_EQ(node->start_ngco, 10);
  }
}

// A promoted body's history is read into a CSG solid without a detail; an
// ordinary entry gives the detail.
TEST_F(Body_features, PromotionMakesNoDetail) {
  const Feature_part p = block_cylinder_unite_part();
  ASSERT_EQ(p.status, 0);
  add_to_refset({p.body});
  preprocess({p.body});
  struct Case {
    const char* extract_name;
    bool detail;
  };
  const Case cases[] = {{"PROMOTION(4)", false}, {"EXTRACT_BODY(4)", true}};
  for (const Case& c : cases) {
    Feature_extract_body_list entry;
    entry.extract_name = c.extract_name;
    uf_list_p_t list = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_feats(p.body, &list), 0);
    const int first = block.num_ents;
    int used = first, csg = -1;
    ASSERT_EQ(process_body_into_csg(p.body, static_cast<int>(p.body), &entry, &block, &used, 1, 0, list,
                                    records.data(), &csg, "comp.prt"),
              0)
        << c.extract_name;
    UF_MODL_delete_list(&list);
    block.num_ents = std::max(block.num_ents, used);
    ASSERT_GE(csg, first) << c.extract_name;
    EXPECT_EQ(gco_dispatch_type(block.gco_data[csg].header->entity_type), GCO_CSGSOL);
    EXPECT_EQ(block.gco_data[csg].header->usage, 'n');
    int detail = -1;
    for (int k = first; k < block.num_ents; ++k)
      if (block.gco_data[k].header && gco_dispatch_type(block.gco_data[k].header->entity_type) == GCO_DETAIL)
        detail = k;
    EXPECT_EQ(detail >= 0, c.detail) << c.extract_name;
    if (!c.detail) continue;
    // The body's own detail: the CSG solid its first member, named after
    // the part and the body without suffix, its node given the slots.
    EXPECT_EQ(block.gco_data[detail].he_id, static_cast<int>(p.body));
    const auto* d = static_cast<const DETAIL*>(block.gco_data[detail].entity);
    ASSERT_GE(d->num_ents, 1);
    EXPECT_EQ(d->member_ids[0], csg);
    EXPECT_EQ(text_attr(block, detail, 21101), "comp_" + std::to_string(p.body) + ".prt");
    bool node = false;
    for (const Part_struct_node& n : part_structure())
      if (n.body_tag == static_cast<int>(p.body) && n.gco_detail_id == detail && n.start_ngco == first &&
          n.end_ngco == detail)
        node = true;
    EXPECT_TRUE(node);
  }
}

// A body outside every reference set is not lost: the route gives it up
// for the Parasolid road.
TEST_F(Body_features, BodyOutsideReferenceSetsIsGivenUp) {
  const Feature_part p = block_part();
  ASSERT_EQ(p.status, 0);
  preprocess({p.body});
  uf_list_p_t list = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_feats(p.body, &list), 0);
  int used = block.num_ents, csg = -1;
  const int before = used;
  EXPECT_EQ(process_body_into_csg(p.body, static_cast<int>(p.body), nullptr, &block, &used, 1, 0, list,
                                  records.data(), &csg, "comp.prt"),
            -99);
  UF_MODL_delete_list(&list);
  EXPECT_EQ(used, before);
}

// Without bodies holding copies every body takes the plain road: a CSGSOL
// and no detail.
TEST_F(Body_features, PlainRouteMakesCsgWithoutDetail) {
  const Feature_part p = block_cylinder_unite_boss_part();
  ASSERT_EQ(p.status, 0);
  preprocess({p.body});
  ASSERT_EQ(extract_body_counter(), 0);
  const int first = block.num_ents;
  int used = first;
  ASSERT_EQ(process_body_features(p.body, 1, &block, &used, 0, records.data(), "comp.prt"), 0) << progress_text();
  block.num_ents = std::max(block.num_ents, used);
  ASSERT_GT(used, first);
  EXPECT_EQ(gco_dispatch_type(block.gco_data[first].header->entity_type), GCO_CSGSOL);
  EXPECT_EQ(block.gco_data[first].he_id, static_cast<int>(p.body));
  for (int k = first; k < block.num_ents; ++k)
    if (block.gco_data[k].header) {
      EXPECT_NE(gco_dispatch_type(block.gco_data[k].header->entity_type), GCO_DETAIL);
    }
}

// A body is wholly an extracted body when an entry copies all its
// features; one feature more, or no entry, and it is not.
TEST_F(Body_features, ReferencedExtractBodyCopiesAllFeatures) {
  const Feature_part p = block_cylinder_unite_part();
  ASSERT_EQ(p.status, 0);
  uf_list_p_t list = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_feats(p.body, &list), 0);
  int count = 0;
  UF_MODL_ask_list_count(list, &count);
  struct Case {
    int parent;  // the entry's parent body, 0 no entry
    int num_feat;
    int found;   // -1, or 1 for the body
  };
  const int body = static_cast<int>(p.body);
  const Case cases[] = {{body, count, 1}, {body, count - 1, -1}, {body + 1, count, -1}, {0, 0, -1}};
  for (const Case& c : cases) {
    free_feature_lists();
    if (c.parent != 0) {
      Feature_extract_body_list e;
      e.parent_body_id = c.parent;
      e.num_feat = c.num_feat;
      extract_body_list().push_back(e);
    }
    int found = 0;
    check_referenced_extract_body(p.body, list, &found);
    EXPECT_EQ(found, c.found == 1 ? body : -1) << c.parent << " " << c.num_feat;
  }
  UF_MODL_delete_list(&list);
}

// The leading features a copy stands for are replaced by the copy feature.
TEST_F(Body_features, ReplaceExtractFeatures) {
  const Feature_part p = block_two_bosses_part();
  ASSERT_EQ(p.status, 0);
  ASSERT_EQ(p.features.size(), 3u);
  const Feature_part stand_in = block_part();  // any feature stands for the copy
  ASSERT_EQ(stand_in.status, 0);
  Feature_extract_body_list e;
  e.extract_tag = stand_in.features[0];
  e.parent_body_id = static_cast<int>(p.body);
  e.num_feat = 2;
  e.feat_tags = {p.features[0], p.features[1]};
  extract_body_list().push_back(e);
  uf_list_p_t list = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_feats(p.body, &list), 0);
  EXPECT_EQ(replace_extract_features(p.body, 2, &list), -1);  // not the list's count
  ASSERT_EQ(replace_extract_features(p.body, 3, &list), 0);
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  ASSERT_EQ(n, 2);
  tag_t a = NULL_TAG, b = NULL_TAG;
  UF_MODL_ask_list_item(list, 0, &a);
  UF_MODL_ask_list_item(list, 1, &b);
  EXPECT_EQ(a, stand_in.features[0]);
  EXPECT_EQ(b, p.features[2]);
  UF_MODL_delete_list(&list);
  EXPECT_EQ(replace_extract_features(static_cast<tag_t>(1), 3, &list), -1);  // no entry
}

}  // namespace
