// EXTRACT_BODY features made by the layer: a copy of a solid body as a new
// body with its feature, the source answered as its "Tool Body" reference
// before and after the part is saved and opened again, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_routing.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nxopen/nx_fixture.h"

namespace {

class Nx_extract_body : public Nx_test {
 protected:
  tag_t make_block(double size) {
    const double corner[3] = {0, 0, 0};
    std::string s = std::to_string(size);
    char* lengths[3] = {s.data(), s.data(), s.data()};
    tag_t feature = NULL_TAG, body = NULL_TAG;
    EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature), 0);
    EXPECT_EQ(UF_MODL_ask_feat_body(feature, &body), 0);
    return body;
  }
  static double volume(tag_t body) {
    double props[47] = {}, stats[13] = {};
    const double acc[11] = {1.0};
    if (UF_MODL_ask_mass_props_3d(&body, 1, 1, 3, 1.0, 1, acc, props, stats) != 0) return -1;
    return props[1];
  }
  // The feature's references: the one parent's tag and text.
  static void tool_parent(tag_t feature, tag_t* parent, std::string* text) {
    tag_t* parents = nullptr;
    char** names = nullptr;
    int n = 0;
    ASSERT_EQ(UF_MODL_ask_references_of_features(&feature, 1, &parents, &names, &n), 0);
    ASSERT_EQ(n, 1);
    *parent = parents[0];
    *text = names[0];
    UF_free_string_array(n, names);
    UF_free(parents);
  }
};

TEST_F(Nx_extract_body, CopyIsANewBodyNamingItsSource) {
  const tag_t source = make_block(10);
  tag_t feature = NULL_TAG, copy = NULL_TAG;
  ASSERT_EQ(nx_create_extract_body(source, &feature), 0);
  char* type = nullptr;
  ASSERT_EQ(UF_MODL_ask_feat_type(feature, &type), 0);
  EXPECT_STREQ(type, "EXTRACT_BODY");
  UF_free(type);
  ASSERT_EQ(UF_MODL_ask_feat_body(feature, &copy), 0);
  EXPECT_NE(copy, source);
  int body_type = 0;
  ASSERT_EQ(UF_MODL_ask_body_type(copy, &body_type), 0);
  EXPECT_EQ(body_type, UF_MODL_SOLID_BODY);
  EXPECT_NEAR(volume(copy), volume(source), 1e-9 * volume(source));
  tag_t parent = NULL_TAG;
  std::string text;
  tool_parent(feature, &parent, &text);
  EXPECT_EQ(parent, source);
  EXPECT_EQ(text, "Tool Body");
  // The copy's features are its own: the extract alone.
  uf_list_p_t list = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_feats(copy, &list), 0);
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  EXPECT_EQ(n, 1);
  UF_MODL_delete_list(&list);

  // Saved and opened again, the feature still names its source.
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  UF_PART_load_status_t status;
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &reopened, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t again = NULL_TAG;
  for (tag_t f = NULL_TAG; UF_OBJ_cycle_objs_in_part(reopened, UF_feature_type, &f) == 0 && f != NULL_TAG;) {
    char* t = nullptr;
    if (UF_MODL_ask_feat_type(f, &t) == 0 && t && std::string(t) == "EXTRACT_BODY") again = f;
    UF_free(t);
  }
  ASSERT_NE(again, NULL_TAG);
  tool_parent(again, &parent, &text);
  EXPECT_EQ(text, "Tool Body");
  int parent_type = 0;
  ASSERT_EQ(UF_MODL_ask_body_type(parent, &parent_type), 0);
  EXPECT_EQ(parent_type, UF_MODL_SOLID_BODY);
}

TEST_F(Nx_extract_body, Refusals) {
  const tag_t source = make_block(5);
  tag_t feature = NULL_TAG;
  EXPECT_EQ(nx_create_extract_body(source, nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_NE(nx_create_extract_body(static_cast<tag_t>(999999), &feature), 0);
  EXPECT_EQ(feature, NULL_TAG);
  EXPECT_NE(nx_create_extract_body(part, &feature), 0);  // a part is no body
  EXPECT_EQ(feature, NULL_TAG);
}

}  // namespace
