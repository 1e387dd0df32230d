// The kept feature sample read back as the feature-history readers ask
// it: NX's type text, name, boolean sign, directions, location, parameter
// expressions and references of each feature against what the sample's
// builder made; the features of each body; the sets; a linked body's
// source; the mirror matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_assem_queries.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_undo.h"
#include "platform/nxopen/model/nx_fixture_features.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/platform/test_files.h"

namespace {

using namespace nx_feature_support;

std::string kept(const std::string& name) {
  std::string path = GCV_TEST_DATA_DIR;
  path += "/nxopen/";
  path += name;
  return path;
}

class Nx_read_features : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UF_initialize(), 0);
    UF_PART_load_status_t status;
    ASSERT_EQ(UF_PART_open(kept("features.prt").c_str(), &top, &status), 0);
    UF_PART_free_load_status(&status);
    tag_t f = NULL_TAG;
    while (UF_OBJ_cycle_objs_in_part(top, UF_feature_type, &f) == 0 && f != NULL_TAG) by_name[name_of(f)] = f;
  }
  void TearDown() override {
    UF_PART_close_all();
    UF_terminate();
  }
  tag_t top = NULL_TAG;
  std::map<std::string, tag_t> by_name;
};

std::string type_of(tag_t feature) {
  char* type = nullptr;
  if (UF_MODL_ask_feat_type(feature, &type) != 0) return "?";
  std::string t = type;
  UF_free(type);
  return t;
}

std::vector<std::string> names_of(uf_list_p_t list) {
  std::vector<std::string> names;
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  for (int k = 0; k < n; ++k) {
    tag_t t = NULL_TAG;
    UF_MODL_ask_list_item(list, k, &t);
    names.push_back(name_of(t));
  }
  UF_MODL_delete_list(&list);
  return names;
}

// Each reference as "text:what" where what is the feature name of a
// feature or "body" of a body.
std::vector<std::string> references_of(tag_t feature) {
  tag_t* parents = nullptr;
  char** texts = nullptr;
  int n = -1;
  if (UF_MODL_ask_references_of_features(&feature, 1, &parents, &texts, &n) != 0) return {"failed"};
  std::vector<std::string> out;
  for (int k = 0; k < n; ++k) {
    int type = 0, subtype = 0;
    UF_OBJ_ask_type_and_subtype(parents[k], &type, &subtype);
    out.push_back(std::string(texts[k]) + ":" + (type == UF_feature_type ? name_of(parents[k]) : std::to_string(type)));
  }
  UF_free(parents);
  UF_free_string_array(n, texts);
  return out;
}

struct Expected {
  const char* name;
  const char* type;
  int sign;
  int direction;  // 0 or the status
  double x[3], y[3];
  int location;  // 0 or the status
  double at[3];
  std::vector<std::string> references;
  std::vector<std::string> expressions;
};

const std::string body = ":70";  // a solid body

TEST_F(Nx_read_features, EachFeatureAnswersItsTypeSignPlacementExpressionsAndReferences) {
  const int no_dir = UF_MODL_ERR_NO_DIRECTION, no_loc = UF_MODL_ERR_NO_LOCATION;
  const std::vector<Expected> table = {
      {"BLOCK(1)", "BLOCK", 4, 0, {1, 0, 0}, {0, 1, 0}, 0, {0, 0, 0}, {}, {"p1=100", "p2=60", "p3=40"}},
      {"CYLINDER(2)", "CYLINDER", 4, 0, {0, 0, 1}, {}, 0, {20, 30, 0}, {}, {"p4=40", "p5=10"}},
      {"SUBTRACT(3)", "META", 7, no_dir, {}, {}, no_loc, {}, {"Target Body" + body, "Tool Body:CYLINDER(2)"}, {}},
      {"DATUM_PLANE(4)", "DATUM_PLANE", 4, no_dir, {}, {}, no_loc, {}, {}, {}},
      {"CBORE_HOLE(5)", "CBORE_HOLE", 7, 0, {0, 0, -1}, {}, 0, {70, 30, 40},
       {"Target Body" + body, "Planar Placement Datum:DATUM_PLANE(4)"}, {"p6=8", "p7=30", "cbore=16", "p8=6", "p9=0"}},
      {"SIMPLE_HOLE(6)", "SIMPLE HOLE", 7, 0, {0, 0, -1}, {}, 0, {40, 10, 40},
       {"Target Body" + body, "Planar Placement Datum:DATUM_PLANE(4)"}, {"p10=4", "depth=10", "p11=0"}},
      {"LINEAR_ISET(7)", "LINEAR_ISET", 4, 0, {1, 0, 0}, {0, 1, 0}, 0, {40, 10, 40}, {"Target Body" + body},
       {"p12=2", "p13=10", "p14=3", "p15=15"}},
      {"MIRROR_BODY(9)", "MIRROR", 4, no_dir, {}, {}, no_loc, {},
       {"Tool Body" + body, "Mirror Plane from DATUM_PLANE:DATUM_PLANE(8)"}, {}},
      {"LINKED_BODY(10)", "LINKED_BODY", 4, no_dir, {}, {}, no_loc, {}, {"Tool Body" + body}, {}},
      {"SKETCH(11)", "SKETCH", 4, no_dir, {}, {}, no_loc, {}, {}, {}},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(by_name.count(e.name));
    const tag_t f = by_name[e.name];
    EXPECT_EQ(type_of(f), e.type);
    int sign = 0;
    ASSERT_EQ(UF_MODL_ask_feature_boolean(f, &sign), 0);
    EXPECT_EQ(sign, e.sign);
    double x[3], y[3], at[3];
    ASSERT_EQ(UF_MODL_ask_feat_direction(f, x, y), e.direction);
    if (e.direction == 0) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(x[k], e.x[k], 1e-12);
        if (e.y[0] || e.y[1] || e.y[2]) {
          EXPECT_NEAR(y[k], e.y[k], 1e-12);
        }
      }
      EXPECT_NEAR(x[0] * y[0] + x[1] * y[1] + x[2] * y[2], 0, 1e-12);
    }
    ASSERT_EQ(UF_MODL_ask_feat_location(f, at), e.location);
    if (e.location == 0) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k], e.at[k], 1e-12);
    }
    EXPECT_EQ(references_of(f), e.references);
    int n = -1;
    tag_t* exps = nullptr;
    ASSERT_EQ(UF_MODL_ask_exps_of_feature(f, &n, &exps), 0);
    std::vector<std::string> texts;
    for (int k = 0; k < n; ++k) {
      char* t = nullptr;
      ASSERT_EQ(UF_MODL_ask_exp_tag_string(exps[k], &t), 0);
      texts.push_back(t);
      UF_free(t);
    }
    UF_free(exps);
    EXPECT_EQ(texts, e.expressions);
  }
}

TEST_F(Nx_read_features, BodiesListTheirFeaturesInOrderWithoutDatumsOrSketches) {
  uf_list_p_t list = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_feats(body_of(by_name["LINEAR_ISET(7)"]), &list), 0);
  EXPECT_EQ(names_of(list), (std::vector<std::string>{"BLOCK(1)", "CYLINDER(2)", "SUBTRACT(3)", "CBORE_HOLE(5)",
                                                      "SIMPLE_HOLE(6)", "LINEAR_ISET(7)"}));
  ASSERT_EQ(UF_MODL_ask_body_feats(body_of(by_name["MIRROR_BODY(9)"]), &list), 0);
  EXPECT_EQ(names_of(list), std::vector<std::string>{"MIRROR_BODY(9)"});
  ASSERT_EQ(UF_MODL_ask_body_feats(body_of(by_name["LINKED_BODY(10)"]), &list), 0);
  EXPECT_EQ(names_of(list), std::vector<std::string>{"LINKED_BODY(10)"});
  EXPECT_EQ(UF_MODL_ask_body_feats(by_name["BLOCK(1)"], &list), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_body_feats(body_of(by_name["BLOCK(1)"]), nullptr), UF_ERR_NULL_ARGUMENT);
  char* type = nullptr;
  EXPECT_EQ(UF_MODL_ask_feat_type(body_of(by_name["BLOCK(1)"]), &type), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_feat_type(NULL_TAG, &type), UF_ERR_BAD_TAG);
}

uf_list_p_t list_of(std::initializer_list<tag_t> tags);

// Each suppression rolls back every body its feature's children are on:
// the main body back to its state before the feature (or out of the part
// with its first feature), the mirror of it out of the part; the set's
// master takes the set with it, the set goes alone.  Unsuppressing the
// feature brings its body back and leaves the mirror, a child on another
// body, suppressed until it is asked for; undone, everything comes back
// at once.  Either way the part saves to the text it was read from.
TEST_F(Nx_read_features, ASuppressionRollsBackEveryBodyOfItsChildrenAndThePartSavesAsItWasRead) {
  const std::string kept_text = read_whole_file(kept("features.prt"));
  Temp_folder folder("nx_features");
  const double block = 240000, pin = M_PI * 25 * 40, bore = M_PI * 16 * 30 + M_PI * 48 * 6, hole = M_PI * 4 * 10;
  struct Row {
    const char* feature;
    std::vector<std::string> going;
    double left;  // the main body's volume meanwhile; 0: out of the part; -1 refused
  };
  // The pin and the counterbore are followed by features made from neither
  // that would have to be made again, an instance set among them, which
  // the layer does not make again: refused, nothing changed.
  const std::vector<Row> table = {
      {"BLOCK(1)", {"BLOCK(1)", "CYLINDER(2)", "SUBTRACT(3)", "CBORE_HOLE(5)", "SIMPLE_HOLE(6)", "LINEAR_ISET(7)",
                    "MIRROR_BODY(9)"}, 0},
      {"CYLINDER(2)", {}, -1},
      {"CBORE_HOLE(5)", {}, -1},
      {"SIMPLE_HOLE(6)", {"SIMPLE_HOLE(6)", "LINEAR_ISET(7)", "MIRROR_BODY(9)"}, block - pin - bore},
      {"LINEAR_ISET(7)", {"LINEAR_ISET(7)", "MIRROR_BODY(9)"}, block - pin - bore - hole},
  };
  const tag_t main = body_of(by_name["LINEAR_ISET(7)"]), mirrored = body_of(by_name["MIRROR_BODY(9)"]);
  const tag_t linked = body_of(by_name["LINKED_BODY(10)"]);
  const double full = volume(main), link = volume(linked);
  auto suppressed_now = [&] {
    std::vector<std::string> out;
    for (const auto& [name, f] : by_name) {
      int s = -1;
      if (UF_MODL_ask_suppress_feature(f, &s) == 0 && s) out.push_back(name);
    }
    return out;
  };
  auto saves_as_read = [&] {
    if (UF_PART_save_as(folder.path("again.prt").c_str()) != 0) return false;
    return read_whole_file(folder.path("again.prt")) == kept_text;
  };
  for (const Row& r : table) {
    for (bool undo : {false, true}) {
      SCOPED_TRACE(std::string(r.feature) + (undo ? " undone" : " unsuppressed"));
      UF_UNDO_mark_id_t mark = 0;
      if (undo) {
        ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "Suppress", &mark), 0);
      }
      uf_list_p_t list = list_of({by_name[r.feature]});
      if (r.left < 0) {
        EXPECT_EQ(UF_MODL_suppress_feature(list), UF_ERR_NOT_SUPPORTED);
        UF_MODL_delete_list(&list);
        EXPECT_TRUE(suppressed_now().empty());
        EXPECT_NEAR(volume(main), full, 1e-9 * full);
        EXPECT_TRUE(saves_as_read()) << "the text changed";
        continue;
      }
      ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
      std::vector<std::string> going = r.going;
      std::sort(going.begin(), going.end());
      EXPECT_EQ(suppressed_now(), going);
      if (r.left == 0) {
        EXPECT_EQ(UF_OBJ_ask_status(main), UF_OBJ_DELETED);
      } else {
        EXPECT_NEAR(volume(main), r.left, 1e-9 * r.left);
      }
      EXPECT_EQ(UF_OBJ_ask_status(mirrored), UF_OBJ_DELETED);
      EXPECT_NEAR(volume(linked), link, 1e-9 * link);
      if (undo) {
        ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
      } else {
        // The mirror cannot come back before the feature it was made from.
        uf_list_p_t mirror = list_of({by_name["MIRROR_BODY(9)"]});
        EXPECT_EQ(UF_MODL_unsuppress_feature(mirror), UF_ERR_NOT_SUPPORTED);
        ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
        EXPECT_EQ(suppressed_now(), std::vector<std::string>{"MIRROR_BODY(9)"});
        EXPECT_EQ(UF_OBJ_ask_status(mirrored), UF_OBJ_DELETED);
        ASSERT_EQ(UF_MODL_unsuppress_feature(mirror), 0);
        UF_MODL_delete_list(&mirror);
      }
      UF_MODL_delete_list(&list);
      EXPECT_TRUE(suppressed_now().empty());
      ASSERT_EQ(UF_OBJ_ask_status(main), UF_OBJ_ALIVE);
      ASSERT_EQ(UF_OBJ_ask_status(mirrored), UF_OBJ_ALIVE);
      EXPECT_NEAR(volume(main), full, 1e-9 * full);
      EXPECT_NEAR(volume(mirrored), full, 1e-9 * full);
      EXPECT_TRUE(saves_as_read()) << "the text changed";
    }
  }
  // A feature on no body (the holes' datum plane) is not rolled back.
  uf_list_p_t list = list_of({by_name["DATUM_PLANE(4)"]});
  EXPECT_EQ(UF_MODL_suppress_feature(list), UF_ERR_NOT_SUPPORTED);
  UF_MODL_delete_list(&list);
  EXPECT_TRUE(suppressed_now().empty());
  EXPECT_TRUE(saves_as_read());
}

// The bodies the mirror and the link made go out with their features'
// suppression and come back with it, in the session and under an undo
// mark; the part then saves to the text it was read from.
TEST_F(Nx_read_features, TheMirroredAndLinkedBodiesGoAndComeBackAndThePartSavesAsItWasRead) {
  const std::string kept_text = read_whole_file(kept("features.prt"));
  Temp_folder folder("nx_features");
  for (const char* name : {"MIRROR_BODY(9)", "LINKED_BODY(10)"}) {
    SCOPED_TRACE(name);
    const tag_t feature = by_name[name];
    const tag_t body = body_of(feature);
    const double full = volume(body);
    uf_list_p_t list = nullptr;
    ASSERT_EQ(UF_MODL_create_list(&list), 0);
    ASSERT_EQ(UF_MODL_put_list_item(list, feature), 0);
    for (bool undo : {false, true}) {
      SCOPED_TRACE(undo ? "undone" : "unsuppressed");
      UF_UNDO_mark_id_t mark = 0;
      if (undo) {
        ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "Suppress", &mark), 0);
      }
      ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
      int s = -1;
      ASSERT_EQ(UF_MODL_ask_suppress_feature(feature, &s), 0);
      EXPECT_EQ(s, 1);
      EXPECT_EQ(UF_OBJ_ask_status(body), UF_OBJ_DELETED);
      if (undo) {
        ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
      } else {
        ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
      }
      ASSERT_EQ(UF_MODL_ask_suppress_feature(feature, &s), 0);
      EXPECT_EQ(s, 0);
      ASSERT_EQ(UF_OBJ_ask_status(body), UF_OBJ_ALIVE);
      EXPECT_NEAR(volume(body), full, 1e-9 * full);
      ASSERT_EQ(UF_PART_save_as(folder.path("again.prt").c_str()), 0);
      EXPECT_TRUE(read_whole_file(folder.path("again.prt")) == kept_text) << "the text changed";
    }
    UF_MODL_delete_list(&list);
  }
}

// A body in a reference set (as every body of a part written with the
// model set is) goes out with its features' suppression all the same: it
// leaves the set and comes back at its place there.
TEST_F(Nx_read_features, ABodyInAReferenceSetLeavesItWhileSuppressed) {
  const tag_t block = body_of(by_name["BLOCK(1)"]);
  for (const char* name : {"MIRROR_BODY(9)", "LINKED_BODY(10)"}) {
    SCOPED_TRACE(name);
    const tag_t feature = by_name[name];
    const tag_t body = body_of(feature);
    const double origin[3] = {0, 0, 0}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const tag_t members[2] = {body, block};
    tag_t set = NULL_TAG;
    ASSERT_EQ(UF_ASSEM_create_ref_set("KEPT", origin, matrix, members, 2, &set), 0);
    auto members_now = [&] {
      char set_name[UF_ASSEM_REF_SET_NAME_LEN + 1];
      double o[3], m[9];
      int n = 0;
      tag_t* held = nullptr;
      std::vector<tag_t> out;
      if (UF_ASSEM_ask_ref_set_data(set, set_name, o, m, &n, &held) == 0) out.assign(held, held + n);
      UF_free(held);
      return out;
    };
    uf_list_p_t list = nullptr;
    ASSERT_EQ(UF_MODL_create_list(&list), 0);
    ASSERT_EQ(UF_MODL_put_list_item(list, feature), 0);
    ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
    EXPECT_EQ(UF_OBJ_ask_status(body), UF_OBJ_DELETED);
    EXPECT_EQ(members_now(), std::vector<tag_t>{block});
    ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
    ASSERT_EQ(UF_OBJ_ask_status(body), UF_OBJ_ALIVE);
    EXPECT_EQ(members_now(), (std::vector<tag_t>{body, block}));
    UF_MODL_delete_list(&list);
    ASSERT_EQ(UF_OBJ_delete_object(set), 0);
  }
}

TEST_F(Nx_read_features, TheInstanceSetAndTheMirrorAnswerTheirMembersAndPlane) {
  const tag_t hole = by_name["SIMPLE_HOLE(6)"], iset = by_name["LINEAR_ISET(7)"], mirror = by_name["MIRROR_BODY(9)"];
  uf_list_p_t list = nullptr;
  ASSERT_EQ(UF_MODL_ask_instance(iset, &list), 0);
  EXPECT_EQ(names_of(list), std::vector<std::string>{"SIMPLE_HOLE(6)"});
  EXPECT_EQ(UF_MODL_ask_instance(hole, &list), UF_ERR_WRONG_CLASS);
  tag_t t = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_instance_iset(hole, &t), 0);
  EXPECT_EQ(t, iset);
  ASSERT_EQ(UF_MODL_ask_master(hole, &t), 0);
  EXPECT_EQ(t, hole);
  EXPECT_EQ(UF_MODL_ask_master(by_name["BLOCK(1)"], &t), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_instance_iset(by_name["BLOCK(1)"], &t), UF_ERR_WRONG_CLASS);
  tag_t* members = nullptr;
  int n = 0;
  ASSERT_EQ(UF_MODL_ask_all_members_of_set(iset, &members, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(members[0], hole);
  UF_free(members);
  ASSERT_EQ(UF_MODL_ask_sets_of_member(hole, &members, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(members[0], iset);
  UF_free(members);
  ASSERT_EQ(UF_MODL_ask_features_of_mirror_set(mirror, &members, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(name_of(members[0]), "LINEAR_ISET(7)");
  UF_free(members);
  ASSERT_EQ(UF_MODL_ask_plane_of_mirror_set(mirror, &t), 0);
  EXPECT_EQ(t, by_name["DATUM_PLANE(8)"]);
  EXPECT_EQ(UF_MODL_ask_plane_of_mirror_set(iset, &t), UF_ERR_WRONG_CLASS);
  // No body is a promotion; the link read from the file answers its
  // source in the child part, which the part loaded.
  EXPECT_EQ(UF_MODL_ask_prom_feat_of_solid(body_of(iset), &t), UF_ERR_WRONG_CLASS);
  EXPECT_FALSE(UF_OBJ_is_object_a_promotion(body_of(iset)));
  ASSERT_EQ(UF_WAVE_ask_link_source(by_name["LINKED_BODY(10)"], false, &t), 0);
  tag_t owner = NULL_TAG;
  ASSERT_EQ(UF_OBJ_ask_owning_part(t, &owner), 0);
  EXPECT_NE(owner, top);
  EXPECT_NEAR(volume(t), volume(body_of(by_name["LINKED_BODY(10)"])), 1e-6);
  EXPECT_EQ(references_of(by_name["LINKED_BODY(10)"]), std::vector<std::string>{"Tool Body:70"});
  EXPECT_EQ(UF_WAVE_ask_link_source(iset, false, &t), UF_ERR_WRONG_CLASS);
  int count = 0;
  tag_t* exps = nullptr;
  ASSERT_EQ(UF_MODL_ask_exps_of_part(top, &count, &exps), 0);
  EXPECT_GE(count, 17);
  UF_free(exps);
}

TEST_F(Nx_test, ALinkedBodyInTheSessionAnswersItsSourceAsItsToolBody) {
  tag_t child = NULL_TAG, f = NULL_TAG;
  ASSERT_EQ(UF_PART_new(file("child").c_str(), UF_PART_METRIC, &child), 0);
  const tag_t source = body_of(block({0, 0, 0}, 10, 20, 30));
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_set_display_part(part), 0);
  const double at[3] = {200, 0, 0}, axes[6] = {1, 0, 0, 0, 1, 0};
  tag_t instance = NULL_TAG, xform = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_ASSEM_add_part_to_assembly(part, file("child").c_str(), "", "CHILD", at, axes, -1, &instance, &status), 0);
  UF_PART_free_load_status(&status);
  const tag_t occurrence = UF_ASSEM_ask_part_occ_of_inst(UF_ASSEM_ask_root_part_occ(part), instance);
  ASSERT_EQ(UF_SO_create_xform_assy_ctxt(NULL_TAG, occurrence, NULL_TAG, &xform), 0);
  ASSERT_EQ(UF_WAVE_create_linked_body(source, xform, part, true, &f), 0);
  tag_t t = NULL_TAG;
  ASSERT_EQ(UF_WAVE_ask_link_source(f, false, &t), 0);
  EXPECT_EQ(t, source);
  EXPECT_EQ(references_of(f), std::vector<std::string>{"Tool Body:70"});
  tag_t* parents = nullptr;
  char** texts = nullptr;
  int n = 0;
  ASSERT_EQ(UF_MODL_ask_references_of_features(&f, 1, &parents, &texts, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(parents[0], source);
  UF_free(parents);
  UF_free_string_array(n, texts);
}

// The part file keeps the source of an associative link: a part opened
// again answers it while the source's part is there, loads that part when
// asked to, and saves to the text it was read from; a part of the
// version before keeps none, and neither does a link not associative.
TEST_F(Nx_test, ALinkedBodyReopenedAnswersItsSourceFromThePartFile) {
  tag_t source_part = NULL_TAG, linked = NULL_TAG, fixed = NULL_TAG;
  ASSERT_EQ(UF_PART_new(file("source").c_str(), UF_PART_METRIC, &source_part), 0);
  const tag_t source = body_of(block({0, 0, 0}, 10, 20, 30));
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_set_display_part(part), 0);
  ASSERT_EQ(UF_WAVE_create_linked_body(source, NULL_TAG, part, true, &linked), 0);
  ASSERT_EQ(UF_WAVE_create_linked_body(source, NULL_TAG, part, false, &fixed), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string saved = read_whole_file(file("part"));
  ASSERT_EQ(saved.rfind("gcv_store 1 nxopen 7\n", 0), 0u);
  ASSERT_NE(saved.find(" link_source "), std::string::npos);
  EXPECT_EQ(saved.find(" link_source "), saved.rfind(" link_source ")) << "one source: the fixed link has none";
  // The same part as the version before wrote it: no link sources.
  std::istringstream in(saved);
  std::string line, older;
  int objects = 0;
  while (std::getline(in, line)) {
    if (line.find(" link_source ") != std::string::npos) continue;
    if (line.rfind("gcv_store 1 nxopen ", 0) == 0) line = "gcv_store 1 nxopen 6";
    if (line.rfind("end ", 0) == 0) line = "end " + std::to_string(objects);
    else if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) ++objects;
    older += line + '\n';
  }
  std::ofstream(file("older"), std::ios::binary) << older;

  struct Case {
    const char* what;
    const char* open;     // the part opened
    bool source_loaded;   // the source's part opened first
    bool allow_load;
    int status;           // of the link's source query
  };
  const std::vector<Case> table = {
      {"reopened beside its source", "part", true, false, 0},
      {"reopened alone, no load", "part", false, false, UF_ERR_NOT_SUPPORTED},
      {"reopened alone, loading", "part", false, true, 0},
      {"of the version before", "older", true, true, UF_ERR_NOT_SUPPORTED},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(UF_PART_close_all(), 0);
    UF_PART_load_status_t status;
    tag_t opened = NULL_TAG, other = NULL_TAG;
    if (c.source_loaded) {
      ASSERT_EQ(UF_PART_open(file("source").c_str(), &other, &status), 0);
      UF_PART_free_load_status(&status);
    }
    ASSERT_EQ(UF_PART_open(file(c.open).c_str(), &opened, &status), 0) << nx_last_open_failure();
    UF_PART_free_load_status(&status);
    std::vector<tag_t> links;
    for (tag_t f = NULL_TAG; UF_OBJ_cycle_objs_in_part(opened, UF_feature_type, &f) == 0 && f != NULL_TAG;)
      links.push_back(f);
    ASSERT_EQ(links.size(), 2u);
    tag_t t = NULL_TAG;
    EXPECT_EQ(UF_WAVE_ask_link_source(links[0], c.allow_load, &t), c.status);
    EXPECT_EQ(UF_WAVE_ask_link_source(links[1], true, &t), UF_ERR_NOT_SUPPORTED) << "a link not associative";
    if (c.status != 0) continue;
    ASSERT_EQ(UF_WAVE_ask_link_source(links[0], false, &t), 0);
    tag_t owner = NULL_TAG;
    ASSERT_EQ(UF_OBJ_ask_owning_part(t, &owner), 0);
    EXPECT_NE(owner, opened);
    EXPECT_NEAR(volume(t), 6000, 1e-6);
    EXPECT_EQ(references_of(links[0]), std::vector<std::string>{"Tool Body:70"});
    // Saved again: the text it was read from.
    ASSERT_EQ(UF_PART_set_display_part(opened), 0);
    ASSERT_EQ(UF_PART_save_as(file("again").c_str()), 0);
    EXPECT_TRUE(read_whole_file(file("again")) == saved) << "the text changed";
  }
}

// The face of the body whose plane holds the point, facing along the
// normal.
tag_t face_facing(tag_t body, const double point[3], const double normal[3]) {
  uf_list_p_t faces = nullptr;
  UF_MODL_ask_body_faces(body, &faces);
  int n = 0;
  UF_MODL_ask_list_count(faces, &n);
  tag_t found = NULL_TAG;
  for (int k = 0; k < n && found == NULL_TAG; ++k) {
    tag_t face = NULL_TAG;
    UF_MODL_ask_list_item(faces, k, &face);
    int type = 0, sense = 0;
    double p[3], d[3], box[6], r = 0, rd = 0;
    UF_MODL_ask_face_data(face, &type, p, d, box, &r, &rd, &sense);
    double off = 0, along = 0;
    for (int i = 0; i < 3; ++i) {
      off += (p[i] - point[i]) * normal[i];
      along += d[i] * normal[i];
    }
    if (type == UF_MODL_PLANAR_FACE && std::fabs(off) < 1e-9 && along > 0.999999) found = face;
  }
  UF_MODL_delete_list(&faces);
  return found;
}

// A solid trimmed by a plane, a datum plane or a flat sheet answers the
// feature-history readers as NX's trimmed sheet: its type, its tool among
// its references (the datum plane object of a datum plane feature, each
// face of a sheet), the tool's feature among its parents; the name stays
// the layer's own.  Trimmed by a face of a solid it answers the same,
// the face its tool and no tool feature among its parents.
TEST_F(Nx_test, ATrimmedBodyAnswersAsATrimmedSheetWithItsTool) {
  struct Case {
    const char* what;
    std::function<tag_t()> tool;  // made in the part
    const char* tool_type;        // of the tool reference
    bool tool_feature;            // the tool comes of a feature, a parent of the trim
    double kept = 10 * 20 * 25;
  };
  const std::vector<Case> table = {
      {"plane",
       [] {
         const double at[3] = {0, 0, 5}, n[3] = {0, 0, 1};
         tag_t plane = NULL_TAG;
         EXPECT_EQ(UF_MODL_create_plane(at, n, &plane), 0);
         return plane;
       },
       ":46", false},
      {"datum plane",
       [] {
         const double at[3] = {0, 0, 5}, n[3] = {0, 0, 1};
         tag_t plane = NULL_TAG;
         EXPECT_EQ(UF_MODL_create_fixed_dplane(at, n, &plane), 0);
         return plane;
       },
       ":197", true},
      {"flat sheet",
       [] {
         const kernel_bodies::Made made =
             kernel_bodies::polygon_sheet({{-0.01, -0.01, 0.005}, {0.03, -0.01, 0.005}, {0.03, 0.03, 0.005},
                                           {-0.01, 0.03, 0.005}});
         EXPECT_TRUE(made.ok()) << made.error;
         tag_t f = NULL_TAG;
         EXPECT_EQ(nx_create_brep(made.body, &f), 0);
         return f;
       },
       ":70", true},
      {"face of a solid",
       [] {
         const tag_t cutter = block({-5, -5, 5}, 20, 30, 40);
         const double at[3] = {0, 0, 5}, down[3] = {0, 0, -1};
         const tag_t face = face_facing(body_of(cutter), at, down);
         EXPECT_NE(face, NULL_TAG);
         return face;
       },
       ":70", false, 10 * 20 * 5},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(UF_PART_close_all(), 0);
    ASSERT_EQ(UF_PART_new(file(c.what).c_str(), UF_PART_METRIC, &part), 0);
    const tag_t box = block({0, 0, 0}, 10, 20, 30);
    const tag_t made = c.tool();
    ASSERT_NE(made, NULL_TAG);
    // A sheet is given by its body, a datum plane by its feature.
    int type = 0, subtype = 0;
    ASSERT_EQ(UF_OBJ_ask_type_and_subtype(made, &type, &subtype), 0);
    const bool sheet = std::string(c.what) == "flat sheet";
    const tag_t tool = sheet ? body_of(made) : made;
    if (type == UF_solid_type) {
      ASSERT_EQ(subtype, UF_solid_face_subtype);
    }
    tag_t trim = NULL_TAG;
    ASSERT_EQ(UF_MODL_trim_body(body_of(box), tool, 1, &trim), 0);
    EXPECT_NEAR(volume(body_of(box)), c.kept, 1e-6);
    EXPECT_EQ(type_of(trim), "TRIM_SHT");
    EXPECT_EQ(name_of(trim).rfind("TRIM_BODY(", 0), 0u) << name_of(trim);
    EXPECT_EQ(references_of(trim),
              (std::vector<std::string>{"Target Body:70", std::string(" Trim Face  from TRIM_SHT") + c.tool_type}));
    int n_parents = 0, n_children = 0;
    tag_t *parents = nullptr, *children = nullptr;
    ASSERT_EQ(UF_MODL_ask_feat_relatives(trim, &n_parents, &parents, &n_children, &children), 0);
    const std::vector<tag_t> up(parents, parents + n_parents);
    UF_free(parents);
    UF_free(children);
    const tag_t tool_feature = type == UF_feature_type ? made : NULL_TAG;
    std::vector<tag_t> expected = {box};
    if (c.tool_feature) expected.push_back(sheet ? made : tool_feature);
    EXPECT_EQ(up, expected);
    // The tool's feature lists the trim among its children.
    if (c.tool_feature && !sheet) {
      ASSERT_EQ(UF_MODL_ask_feat_relatives(made, &n_parents, &parents, &n_children, &children), 0);
      EXPECT_EQ(std::vector<tag_t>(children, children + n_children), std::vector<tag_t>{trim});
      UF_free(parents);
      UF_free(children);
    }
  }
}

TEST_F(Nx_test, ASignedPrimitiveAnswersItsBooleanAndTargetWhileABooleansToolDoesNot) {
  const tag_t base = block({0, 0, 0}, 10, 10, 10);
  const tag_t signs[3] = {block({5, 0, 0}, 10, 10, 10, UF_POSITIVE), block({2, 2, 8}, 2, 2, 4, UF_NEGATIVE),
                          block({-1, -1, -1}, 30, 30, 30, UF_UNSIGNED)};
  const int expected[3] = {6, 7, 8};
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(signs[k], NULL_TAG);
    int sign = 0;
    ASSERT_EQ(UF_MODL_ask_feature_boolean(signs[k], &sign), 0);
    EXPECT_EQ(sign, expected[k]);
    EXPECT_EQ(references_of(signs[k]), std::vector<std::string>{"Target Body:70"});
  }
  int sign = 0;
  ASSERT_EQ(UF_MODL_ask_feature_boolean(base, &sign), 0);
  EXPECT_EQ(sign, 4);
  EXPECT_TRUE(references_of(base).empty());
  const tag_t other = block({100, 0, 0}, 10, 10, 10), tool = block({105, 5, 5}, 2, 2, 2);
  ASSERT_EQ(UF_MODL_unite_bodies(body_of(other), body_of(tool)), 0);
  ASSERT_EQ(UF_MODL_ask_feature_boolean(tool, &sign), 0);
  EXPECT_EQ(sign, 4);
  ASSERT_EQ(UF_MODL_ask_feature_boolean(NULL_TAG, &sign), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_MODL_ask_feature_boolean(tool, nullptr), UF_ERR_NULL_ARGUMENT);
}

TEST(Nx_mirror_matrix, ReflectsPointsInThePlaneAndRefusesAZeroNormal) {
  const double point[3] = {-10, 0, 0}, normal[3] = {2, 0, 0};
  double m[16];
  ASSERT_EQ(UF_MTX4_mirror(point, normal, m), 0);
  const double p[3] = {5, 3, -2};
  double q[3];
  for (int r = 0; r < 3; ++r) q[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
  EXPECT_NEAR(q[0], -25, 1e-12);
  EXPECT_NEAR(q[1], 3, 1e-12);
  EXPECT_NEAR(q[2], -2, 1e-12);
  EXPECT_EQ(m[15], 1);
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(UF_MTX4_mirror(point, zero, m), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_MTX4_mirror(nullptr, normal, m), UF_ERR_NULL_ARGUMENT);
}

}  // namespace

namespace {

std::string taken(char* text) {
  std::string t = text ? text : "(null)";
  UF_free(text);
  return t;
}

TEST_F(Nx_test, PrimitivesAnswerTheirParametersAsExpressionsOrValues) {
  const double at[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  char* d2[2] = {const_cast<char*>("20"), const_cast<char*>("top=10")};
  tag_t cone = NULL_TAG, sphere = NULL_TAG;
  const tag_t blk = block({0, 0, 0}, 10, 20, 30);
  const tag_t cyl = cylinder({50, 0, 0}, {0, 0, 1}, 40, 8);
  ASSERT_EQ(UF_MODL_create_cone1(UF_NULLSIGN, at, "h=5", d2, up, &cone), 0);
  ASSERT_EQ(UF_MODL_create_sphere1(UF_NULLSIGN, at, "7.5", &sphere), 0);
  char* size[3] = {nullptr, nullptr, nullptr};
  ASSERT_EQ(UF_MODL_ask_block_parms(blk, 1, size), 0);
  EXPECT_EQ(taken(size[0]) + taken(size[1]) + taken(size[2]), "p1=10p2=20p3=30");
  ASSERT_EQ(UF_MODL_ask_block_parms(blk, 0, size), 0);
  EXPECT_EQ(taken(size[0]) + taken(size[1]) + taken(size[2]), "102030");
  char *dia = nullptr, *height = nullptr, *half = nullptr;
  ASSERT_EQ(UF_MODL_ask_cylinder_parms(cyl, 1, &dia, &height), 0);
  EXPECT_EQ(taken(dia), "p5=8");
  EXPECT_EQ(taken(height), "p4=40");
  char* ds[2] = {nullptr, nullptr};
  ASSERT_EQ(UF_MODL_ask_cone_parms(cone, 1, ds, &height, &half), 0);
  EXPECT_EQ(taken(ds[0]), "p6=20");
  EXPECT_EQ(taken(ds[1]), "top=10");
  EXPECT_EQ(taken(height), "h=5");
  EXPECT_NEAR(std::stod(taken(half)), 45, 1e-12);
  ASSERT_EQ(UF_MODL_ask_sphere_parms(sphere, 0, &dia), 0);
  EXPECT_EQ(taken(dia), "7.5");
  EXPECT_EQ(UF_MODL_ask_sphere_parms(cyl, 1, &dia), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_sphere_parms(sphere, 2, &dia), UF_ERR_BAD_VALUE);
  EXPECT_EQ(UF_MODL_ask_cylinder_parms(cyl, 1, nullptr, &height), UF_ERR_NULL_ARGUMENT);
  // An edited expression is what the parameter answers.
  ASSERT_EQ(UF_MODL_edit_exp("h=2*p6"), 0);
  ASSERT_EQ(UF_MODL_ask_cone_parms(cone, 0, ds, &height, &half), 0);
  UF_free(ds[0]);
  UF_free(ds[1]);
  UF_free(half);
  EXPECT_EQ(taken(height), "40");
}

}  // namespace

namespace {

// The planar face of the body whose normal is the direction, or the
// cylindrical face (type 16) when dir is null.
tag_t face_of(tag_t body, const double* dir) {
  uf_list_p_t faces = nullptr;
  if (UF_MODL_ask_body_faces(body, &faces) != 0) return NULL_TAG;
  int n = 0;
  UF_MODL_ask_list_count(faces, &n);
  tag_t found = NULL_TAG;
  for (int k = 0; k < n && found == NULL_TAG; ++k) {
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(faces, k, &f);
    int type = 0, norm = 0;
    double p[3], d[3], box[6], r = 0, rd = 0;
    if (UF_MODL_ask_face_data(f, &type, p, d, box, &r, &rd, &norm) != 0) continue;
    if (!dir && type == 16) found = f;
    if (dir && type == 22 && std::fabs(d[0] * dir[0] + d[1] * dir[1] + d[2] * dir[2] - 1) < 1e-9) found = f;
  }
  UF_MODL_delete_list(&faces);
  return found;
}

TEST_F(Nx_test, PlacedFeaturesAnswerTheirParametersThroughFlagAndPlacementReferences) {
  const tag_t base = block({0, 0, 0}, 100, 60, 40);
  const double top[3] = {0, 0, 40}, up[3] = {0, 0, 1}, down[3] = {0, 0, -1}, x[3] = {1, 0, 0};
  tag_t plane = NULL_TAG, hole = NULL_TAG, slot = NULL_TAG, groove = NULL_TAG, bore = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(top, up, &plane), 0);
  const tag_t bottom = face_of(body_of(base), down);
  ASSERT_NE(bottom, NULL_TAG);
  const double hole_at[3] = {20, 30, 40}, slot_at[3] = {60, 30, 40}, bore_at[3] = {85, 30, 40};
  ASSERT_EQ(UF_MODL_create_simple_hole(hole_at, down, "d=6", "10", "0", plane, bottom, &hole), 0);
  ASSERT_EQ(UF_MODL_create_rect_slot(slot_at, down, x, "8", "5", "30", plane, NULL_TAG, NULL_TAG, &slot), 0);
  ASSERT_EQ(UF_MODL_create_c_bore_hole(bore_at, down, "4", "12", "9", "3", "118", plane, NULL_TAG, &bore), 0);
  const tag_t pin = cylinder({300, 0, 0}, {0, 0, 1}, 50, 40);
  ASSERT_NE(pin, NULL_TAG);
  const tag_t side = face_of(body_of(pin), nullptr);
  ASSERT_NE(side, NULL_TAG);
  const double groove_at[3] = {300, 0, 25};
  ASSERT_EQ(UF_MODL_create_rect_groove(groove_at, up, "30", "w=5", side, &groove), 0);

  char *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
  int thru = -1;
  ASSERT_EQ(UF_MODL_ask_simple_hole_parms(hole, 1, &a, &b, &c, &thru), 0);
  EXPECT_EQ(taken(a), "d=6");
  EXPECT_EQ(taken(c), "p5=0");
  EXPECT_GT(std::stod(taken(b).substr(3)), 40);  // the depth through the body
  EXPECT_EQ(thru, 1);
  ASSERT_EQ(UF_MODL_ask_rect_slot_parms(slot, 0, &a, &b, &c, &thru), 0);
  EXPECT_EQ(taken(a) + "," + taken(b) + "," + taken(c), "8,5,30");
  EXPECT_EQ(thru, 0);
  ASSERT_EQ(UF_MODL_ask_c_bore_hole_parms(bore, 0, &a, &b, &c, &d, &e, &thru), 0);
  EXPECT_EQ(taken(a) + "," + taken(b) + "," + taken(c) + "," + taken(d) + "," + taken(e), "9,4,3,12,118");
  ASSERT_EQ(UF_MODL_ask_rect_groove_parms(groove, 1, &a, &b), 0);
  const std::string diameter = taken(a), width = taken(b);
  EXPECT_EQ(diameter.substr(diameter.find('=')), "=30");
  EXPECT_EQ(width, "w=5");
  EXPECT_EQ(UF_MODL_ask_rect_groove_parms(hole, 1, &a, &b), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_simple_hole_parms(hole, 1, &a, &b, &c, nullptr), UF_ERR_NULL_ARGUMENT);

  EXPECT_EQ(references_of(hole), (std::vector<std::string>{"Target Body:70", "Planar Placement Datum:DATUM_PLANE(2)",
                                                            " Trim Face  from THRU:70"}));
  EXPECT_EQ(references_of(slot),
            (std::vector<std::string>{"Target Body:70", "Planar Placement Datum:DATUM_PLANE(2)"}));
  EXPECT_EQ(references_of(groove), (std::vector<std::string>{"Target Body:70", "Placement Face:70"}));
  double xd[3], yd[3], at[3];
  ASSERT_EQ(UF_MODL_ask_feat_direction(slot, xd, yd), 0);
  EXPECT_EQ(std::vector<double>(xd, xd + 3), std::vector<double>(down, down + 3));
  EXPECT_EQ(std::vector<double>(yd, yd + 3), std::vector<double>(x, x + 3));
  ASSERT_EQ(UF_MODL_ask_feat_location(groove, at), 0);
  EXPECT_EQ(std::vector<double>(at, at + 3), std::vector<double>(groove_at, groove_at + 3));
  int sign = 0;
  ASSERT_EQ(UF_MODL_ask_feature_boolean(groove, &sign), 0);
  EXPECT_EQ(sign, 7);
}

}  // namespace

namespace {

int face_count(tag_t body) {
  uf_list_p_t faces = nullptr;
  int n = -1;
  if (UF_MODL_ask_body_faces(body, &faces) != 0) return -1;
  UF_MODL_ask_list_count(faces, &n);
  UF_MODL_delete_list(&faces);
  return n;
}

uf_list_p_t list_of(std::initializer_list<tag_t> tags) {
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  for (tag_t t : tags) UF_MODL_put_list_item(list, t);
  return list;
}

int suppressed(tag_t feature) {
  int s = -1;
  return UF_MODL_ask_suppress_feature(feature, &s) == 0 ? s : -1;
}

// A block with three holes down from its top, each made on the body the
// one before left: the second hole's suppression leaves the third, made
// from none of its faces, which is made again on the body without it.
class Nx_suppression : public Nx_test {
 protected:
  void SetUp() override {
    Nx_test::SetUp();
    base = block({0, 0, 0}, 100, 60, 40);
    const double top[3] = {0, 0, 40}, up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    ASSERT_EQ(UF_MODL_create_fixed_dplane(top, up, &plane), 0);
    const double at[3][3] = {{20, 30, 40}, {50, 30, 40}, {80, 30, 40}};
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(UF_MODL_create_simple_hole(at[k], down, "10", "20", "0", plane, NULL_TAG, &holes[k]), 0);
    body = body_of(base);
  }
  std::string saved() {
    EXPECT_EQ(UF_PART_save(), 0);
    return read_whole_file(file("part"));
  }
  tag_t base = NULL_TAG, plane = NULL_TAG, holes[3] = {NULL_TAG, NULL_TAG, NULL_TAG}, body = NULL_TAG;
  const double hole_volume = M_PI * 25 * 20;
};

// Each hole lists its own wall and floor, the later ones too: their
// floors lie on the plane of the first's, apart from it.
TEST_F(Nx_suppression, EachHoleListsItsWallAndFloor) {
  for (tag_t hole : holes) {
    uf_list_p_t made = nullptr;
    ASSERT_EQ(UF_MODL_ask_feature_faces(hole, &made), 0);
    EXPECT_EQ(names_of(made).size(), 2u) << name_of(hole);
  }
}

TEST_F(Nx_suppression, AMiddleFeatureAndItsChildrenGoAndComeBackWithTheBodyAsItWas) {
  const std::string before = saved();
  const double full = volume(body);
  ASSERT_NEAR(full, 240000 - 3 * hole_volume, 1e-6);
  const int faces = face_count(body);
  uf_list_p_t list = list_of({holes[1]});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
    EXPECT_EQ(suppressed(base), 0);
    EXPECT_EQ(suppressed(holes[0]), 0);
    EXPECT_EQ(suppressed(holes[1]), 1);
    EXPECT_EQ(suppressed(holes[2]), 0);
    EXPECT_NEAR(volume(body), 240000 - 2 * hole_volume, 1e-6);
    EXPECT_EQ(face_count(body), faces - 2);  // each hole: a wall and a floor
    // The suppressed feature answers without faces, the one made again
    // with its own on the body.
    uf_list_p_t made = nullptr;
    ASSERT_EQ(UF_MODL_ask_feature_faces(holes[1], &made), 0);
    EXPECT_TRUE(names_of(made).empty());
    ASSERT_EQ(UF_MODL_ask_feature_faces(holes[2], &made), 0);
    EXPECT_EQ(names_of(made).size(), 2u);
    ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
    EXPECT_EQ(suppressed(holes[1]), 0);
    EXPECT_EQ(suppressed(holes[2]), 0);
    EXPECT_NEAR(volume(body), full, 1e-6);
    EXPECT_EQ(face_count(body), faces);
    EXPECT_EQ(saved(), before);
  }
  // Unsuppressing what is not suppressed changes nothing.
  ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
  EXPECT_EQ(saved(), before);
  UF_MODL_delete_list(&list);
}

// A subtraction with a blend after it: suppressed alone, the body goes back
// to its state before the subtraction with the blend (made from none of
// its faces) made again on it, its edge found where it lies; unsuppressed,
// the part is as it was.
TEST_F(Nx_suppression, ASubtractionGoesAloneAndTheBlendAfterItStays) {
  const tag_t tool = block({90, 50, 30}, 20, 20, 20);
  int n = 0;
  tag_t* results = nullptr;
  ASSERT_EQ(UF_MODL_subtract_bodies(body, body_of(tool), &n, &results), 0);
  UF_free(results);
  tag_t edge = NULL_TAG;
  for (tag_t e : edges_of(body)) {
    Vec a, b;
    if (edge_ends(e, a, b) && std::hypot(a[0], a[1]) < 1e-9 && std::hypot(b[0], b[1]) < 1e-9) edge = e;
  }
  ASSERT_NE(edge, NULL_TAG);
  tag_t blended = NULL_TAG;
  uf_list_p_t edges = list_of({edge});
  ASSERT_EQ(UF_MODL_create_blend("r=2", edges, 0, 0, 0, 0, &blended), 0);
  UF_MODL_delete_list(&edges);
  const tag_t subtract = last_feature(UF_PART_ask_display_part(), "SUBTRACT");
  ASSERT_NE(subtract, NULL_TAG);
  const double round = 40 * 4 * (1 - M_PI / 4), corner = 10 * 10 * 10;
  const double full = 240000 - 3 * hole_volume - corner - round;
  ASSERT_NEAR(volume(body), full, 1e-6);
  const std::string before = saved();
  uf_list_p_t list = list_of({subtract});
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  EXPECT_EQ(suppressed(subtract), 1);
  EXPECT_EQ(suppressed(blended), 0);
  for (tag_t hole : holes) EXPECT_EQ(suppressed(hole), 0);
  EXPECT_NEAR(volume(body), full + corner, 1e-6);
  EXPECT_EQ(faults(body), 0);
  ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
  UF_MODL_delete_list(&list);
  EXPECT_EQ(suppressed(subtract), 0);
  EXPECT_NEAR(volume(body), full, 1e-6);
  EXPECT_EQ(saved(), before);
}

TEST_F(Nx_suppression, AnUndoMarkBeforeTheSuppressionBringsTheFeaturesBack) {
  const std::string before = saved();
  const double full = volume(body);
  UF_UNDO_mark_id_t mark = 0;
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "Suppress", &mark), 0);
  uf_list_p_t list = list_of({holes[1]});
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  EXPECT_NE(saved(), before);
  ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
  EXPECT_EQ(suppressed(holes[1]), 0);
  EXPECT_EQ(suppressed(holes[2]), 0);
  EXPECT_NEAR(volume(body), full, 1e-6);
  EXPECT_EQ(saved(), before);
  // And it can be suppressed again afterwards.
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  EXPECT_NEAR(volume(body), 240000 - 2 * hole_volume, 1e-6);
  ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
  EXPECT_EQ(saved(), before);
  UF_MODL_delete_list(&list);
}

TEST_F(Nx_suppression, WhatCannotBeRolledBackIsRefusedAndBadArgumentsToo) {
  // A reference set holds the body its block made: the block goes, the
  // set held by nothing, and comes back, the part as it was.
  const std::string before = saved();
  const double origin[3] = {0, 0, 0}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t refset = NULL_TAG;
  ASSERT_EQ(UF_ASSEM_create_ref_set("HELD", origin, axes, &body, 1, &refset), 0);
  const std::string held = saved();
  uf_list_p_t list = list_of({base});
  EXPECT_EQ(UF_MODL_suppress_feature(list), 0);
  EXPECT_EQ(suppressed(base), 1);
  logical member = true;
  EXPECT_NE(UF_ASSEM_is_ref_set_member(body, &member), 0);
  EXPECT_EQ(UF_MODL_unsuppress_feature(list), 0);
  UF_MODL_delete_list(&list);
  EXPECT_EQ(suppressed(base), 0);
  EXPECT_EQ(saved(), held);
  ASSERT_EQ(UF_OBJ_delete_object(refset), 0);
  EXPECT_EQ(saved(), before);
  EXPECT_EQ(UF_MODL_suppress_feature(nullptr), UF_ERR_BAD_VALUE);
  list = list_of({body});
  EXPECT_EQ(UF_MODL_suppress_feature(list), UF_ERR_WRONG_CLASS);
  UF_MODL_delete_list(&list);
  int s = 0;
  EXPECT_EQ(UF_MODL_ask_suppress_feature(body, &s), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_ask_suppress_feature(holes[0], nullptr), UF_ERR_NULL_ARGUMENT);
  // A hole made on the rolled-back body keeps the others suppressed.
  list = list_of({holes[1]});
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  const double at[3] = {50, 10, 40}, down[3] = {0, 0, -1};
  tag_t later = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_simple_hole(at, down, "4", "5", "0", plane, NULL_TAG, &later), 0);
  const double now = volume(body);
  EXPECT_EQ(UF_MODL_unsuppress_feature(list), UF_ERR_IN_USE);
  EXPECT_EQ(suppressed(holes[1]), 1);
  EXPECT_NEAR(volume(body), now, 1e-6);
  UF_MODL_delete_list(&list);
}

int feature_faces(tag_t feature);

// Bodies united into the block: a mirror of it beside it, and a second
// block.  Suppressing what made a tool body takes the union with it (the
// block goes back to its state before the union, the tool body is not
// there meanwhile; the second block, made from neither, is united again),
// and so does suppressing the union itself; in a session and saved and
// opened again the part comes back to its text (a suppression that made
// features again cannot be taken back in a part opened again).
TEST_F(Nx_suppression, AToolBodysFeaturesGoWithTheUnionThatTookItIn) {
  const double mirror_at[3] = {10, 0, 0}, x[3] = {1, 0, 0};
  tag_t mirror_plane = NULL_TAG, mirror = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_fixed_dplane(mirror_at, x, &mirror_plane), 0);
  ASSERT_EQ(UF_MODL_create_mirror_body(body, mirror_plane, &mirror), 0);
  const tag_t mirrored = body_of(mirror);
  const double alone = volume(body);
  ASSERT_EQ(UF_MODL_unite_bodies(body, mirrored), 0);
  const double mirrored_too = volume(body);
  ASSERT_GT(mirrored_too, alone + 1000);
  const tag_t second = block({30, 10, 30}, 10, 10, 20);
  ASSERT_EQ(UF_MODL_unite_bodies(body, body_of(second)), 0);
  tag_t unions[2] = {NULL_TAG, NULL_TAG};
  int n = 0;
  for (tag_t f = NULL_TAG; UF_OBJ_cycle_objs_in_part(UF_PART_ask_display_part(), UF_feature_type, &f) == 0 && f != NULL_TAG;)
    if (name_of(f).rfind("UNITE(", 0) == 0 && n < 2) unions[n++] = f;
  ASSERT_EQ(n, 2);
  const std::string before = saved();
  const double full = volume(body);
  ASSERT_NEAR(full, mirrored_too + 1000, 1e-6);  // half the block above the top
  const int union_faces = feature_faces(unions[0]);
  ASSERT_GT(union_faces, 0);
  // By name: a part opened again hands out tags of its own.
  std::map<std::string, tag_t> named;
  auto name_all = [&] {
    named.clear();
    for (tag_t f = NULL_TAG;
         UF_OBJ_cycle_objs_in_part(UF_PART_ask_display_part(), UF_feature_type, &f) == 0 && f != NULL_TAG;)
      named[name_of(f)] = f;
  };
  name_all();
  struct Row {
    std::string feature;
    std::vector<std::string> going;
    double left;
    bool remade;  // later features made again
  };
  const std::string b1 = name_of(base), m = name_of(mirror), u0 = name_of(unions[0]), b2 = name_of(second),
                    u1 = name_of(unions[1]);
  const std::vector<Row> table = {
      {m, {m, u0}, alone + 1000, true},
      {u0, {u0}, alone + 1000, true},
      {b2, {b2, u1}, mirrored_too, false},
      {u1, {u1}, mirrored_too, false},
  };
  auto suppressed_now = [&] {
    std::vector<std::string> out;
    for (const auto& [name, f] : named)
      if (suppressed(f) == 1) out.push_back(name);
    return out;
  };
  for (const Row& r : table) {
    for (bool reopen : {false, true}) {
      SCOPED_TRACE(r.feature + (reopen ? " reopened" : ""));
      std::vector<std::string> going = r.going;
      std::sort(going.begin(), going.end());
      uf_list_p_t list = list_of({named[r.feature]});
      ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
      UF_MODL_delete_list(&list);
      EXPECT_EQ(suppressed_now(), going);
      // The first union's faces go with it only.
      const int u0_faces = std::count(going.begin(), going.end(), u0) ? 0 : union_faces;
      EXPECT_EQ(feature_faces(named[u0]), u0_faces);
      EXPECT_NEAR(volume(body_of(named[b1])), r.left, 1e-6);
      EXPECT_EQ(count(UF_PART_ask_display_part(), UF_solid_type), 1);
      if (reopen) {
        // The suppression saved and opened again comes back the same.
        const std::string meanwhile = saved();
        UF_PART_close_all();
        tag_t part = NULL_TAG;
        UF_PART_load_status_t status;
        ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
        UF_PART_free_load_status(&status);
        name_all();
        EXPECT_EQ(feature_faces(named[u0]), u0_faces);
        EXPECT_EQ(suppressed_now(), going);
        EXPECT_TRUE(saved() == meanwhile) << "the text changed";
        if (r.remade) {
          list = list_of({named[r.feature]});
          EXPECT_EQ(UF_MODL_unsuppress_feature(list), UF_ERR_NOT_SUPPORTED);
          UF_MODL_delete_list(&list);
          EXPECT_EQ(suppressed_now(), going);
          EXPECT_TRUE(saved() == meanwhile) << "the text changed";
          // The part as it was, for the next row.
          UF_PART_close_all();
          std::ofstream(file("part"), std::ios::binary | std::ios::trunc) << before;
          ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
          UF_PART_free_load_status(&status);
          name_all();
          EXPECT_TRUE(suppressed_now().empty());
          EXPECT_NEAR(volume(body_of(named[b1])), full, 1e-6);
          continue;
        }
      }
      list = list_of({named[r.feature]});
      ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
      UF_MODL_delete_list(&list);
      EXPECT_TRUE(suppressed_now().empty());
      EXPECT_EQ(feature_faces(named[u0]), union_faces);
      EXPECT_NEAR(volume(body_of(named[b1])), full, 1e-6);
      EXPECT_TRUE(saved() == before) << "the text changed";
    }
  }
}

int feature_faces(tag_t feature);

// Deleting a feature takes its real children only: the later hole, made
// only on the body the deleted one left, is made again, as
// UF_OBJ_delete_object does it.
TEST_F(Nx_suppression, DeletingAFeatureDeletesItsChildrenAndGivesTheBodyBack) {
  const double full = volume(body);
  const int faces = face_count(body);
  uf_list_p_t list = list_of({holes[1]});
  ASSERT_EQ(UF_MODL_delete_feature(list), 0);
  UF_MODL_delete_list(&list);
  int s = 0;
  EXPECT_EQ(UF_MODL_ask_suppress_feature(holes[1], &s), UF_ERR_BAD_TAG);
  EXPECT_EQ(suppressed(holes[0]), 0);
  EXPECT_EQ(suppressed(holes[2]), 0);
  EXPECT_GT(feature_faces(holes[2]), 0);
  EXPECT_NEAR(volume(body), full + hole_volume, 1e-6);
  EXPECT_EQ(face_count(body), faces - 2);
  // The last feature on the body goes alone.
  list = list_of({holes[2]});
  ASSERT_EQ(UF_MODL_delete_feature(list), 0);
  UF_MODL_delete_list(&list);
  EXPECT_NEAR(volume(body), full + 2 * hole_volume, 1e-6);
  // A suppressed feature deleted leaves the body rolled back.
  list = list_of({holes[0]});
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  ASSERT_EQ(UF_MODL_delete_feature(list), 0);
  UF_MODL_delete_list(&list);
  EXPECT_NEAR(volume(body), 240000, 1e-6);
  EXPECT_EQ(UF_MODL_ask_suppress_feature(holes[0], &s), UF_ERR_BAD_TAG);
}

int count_of(uf_list_p_t list) {
  int n = -1;
  UF_MODL_ask_list_count(list, &n);
  UF_MODL_delete_list(&list);
  return n;
}

int feature_faces(tag_t feature) {
  uf_list_p_t list = nullptr;
  return UF_MODL_ask_feature_faces(feature, &list) == 0 ? count_of(list) : -1;
}

int feature_edges(tag_t feature) {
  uf_list_p_t list = nullptr;
  return UF_MODL_ask_feat_edges(feature, &list) == 0 ? count_of(list) : -1;
}

std::vector<tag_t> faces_of_body(tag_t body) {
  uf_list_p_t list = nullptr;
  std::vector<tag_t> out;
  if (UF_MODL_ask_body_faces(body, &list) != 0) return out;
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

int attribute_of(tag_t object) {
  UF_ATTR_value_t value;
  value.type = UF_ATTR_integer;
  value.value.integer = -1;
  return UF_ATTR_read_value(object, "QTY", UF_ATTR_integer, &value) == 0 ? value.value.integer : -1;
}

// The block made the body: suppressed, the body goes out of the part with
// every feature on it; unsuppressed, it comes back under its tags with its
// faces and attributes, and the part saves as before.  A part saved
// meanwhile opens with the body out and gives it back the same way.
TEST_F(Nx_suppression, TheFeatureThatMadeTheBodyTakesItOutAndBringsItBackWithItsTags) {
  UF_ATTR_value_t quantity;
  quantity.type = UF_ATTR_integer;
  quantity.value.integer = 4;
  ASSERT_EQ(UF_ATTR_assign(body, "QTY", quantity), 0);
  // A group holds the body after a point.
  const double origin[3] = {0, 0, 0};
  tag_t point = NULL_TAG;
  ASSERT_EQ(UF_CURVE_create_point(origin, &point), 0);
  const tag_t held[2] = {point, body};
  tag_t group = NULL_TAG;
  ASSERT_EQ(UF_GROUP_create_group(held, 2, &group), 0);
  auto members = [](tag_t set) {
    tag_t* m = nullptr;
    int n = 0;
    if (UF_GROUP_ask_group_data(set, &m, &n) != 0) return std::vector<tag_t>{};
    std::vector<tag_t> out(m, m + n);
    UF_free(m);
    return out;
  };
  const std::vector<tag_t> in_group = members(group);
  ASSERT_EQ(in_group.size(), 2u);
  const std::string before = saved();
  const double full = volume(body);
  const std::vector<tag_t> faces = faces_of_body(body);
  ASSERT_EQ(faces.size(), 12u);
  uf_list_p_t list = list_of({base});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
    for (tag_t f : {base, holes[0], holes[1], holes[2]}) EXPECT_EQ(suppressed(f), 1);
    EXPECT_EQ(UF_OBJ_ask_status(body), UF_OBJ_DELETED);
    EXPECT_EQ(UF_OBJ_ask_status(faces[0]), UF_OBJ_DELETED);
    EXPECT_EQ(count(part, UF_solid_type), 0);
    EXPECT_EQ(feature_faces(base), 0);
    tag_t gone = NULL_TAG;
    EXPECT_EQ(UF_MODL_ask_feat_body(holes[1], &gone), UF_ERR_BAD_TAG);
    ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
    for (tag_t f : {base, holes[0], holes[1], holes[2]}) EXPECT_EQ(suppressed(f), 0);
    EXPECT_EQ(UF_OBJ_ask_status(body), UF_OBJ_ALIVE);
    EXPECT_EQ(body_of(base), body);
    EXPECT_EQ(faces_of_body(body), faces);
    EXPECT_NEAR(volume(body), full, 1e-6);
    EXPECT_EQ(attribute_of(body), 4);
    EXPECT_EQ(members(group), in_group);
    EXPECT_EQ(saved(), before);
  }
  // Unsuppressing a later feature brings the body back too.
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  UF_MODL_delete_list(&list);
  const std::string aside = saved();
  EXPECT_NE(aside, before);
  UF_PART_close_all();
  tag_t reopened = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &reopened, &status), 0);
  UF_PART_free_load_status(&status);
  EXPECT_EQ(count(reopened, UF_solid_type), 0);
  std::map<std::string, tag_t> by_name;
  tag_t f = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(reopened, UF_feature_type, &f) == 0 && f != NULL_TAG) by_name[name_of(f)] = f;
  ASSERT_EQ(by_name.count("BLOCK(1)"), 1u);
  EXPECT_EQ(suppressed(by_name["BLOCK(1)"]), 1);
  EXPECT_EQ(saved(), aside);
  list = list_of({by_name["BLOCK(1)"]});
  ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
  UF_MODL_delete_list(&list);
  const tag_t back = body_of(by_name["BLOCK(1)"]);
  ASSERT_NE(back, NULL_TAG);
  EXPECT_NEAR(volume(back), full, 1e-6);
  EXPECT_EQ(attribute_of(back), 4);
  EXPECT_EQ(saved(), before);
}

// The same under an undo mark: undoing the suppression gives the body back.
TEST_F(Nx_suppression, AnUndoMarkBeforeTheBodysFeatureIsSuppressedBringsTheBodyBack) {
  const std::string before = saved();
  const double full = volume(body);
  UF_UNDO_mark_id_t mark = 0;
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "Suppress", &mark), 0);
  uf_list_p_t list = list_of({base});
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  EXPECT_EQ(UF_OBJ_ask_status(body), UF_OBJ_DELETED);
  ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
  EXPECT_EQ(suppressed(base), 0);
  EXPECT_EQ(UF_OBJ_ask_status(body), UF_OBJ_ALIVE);
  EXPECT_NEAR(volume(body), full, 1e-6);
  EXPECT_EQ(saved(), before);
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
  EXPECT_NEAR(volume(body), full, 1e-6);
  EXPECT_EQ(saved(), before);
  UF_MODL_delete_list(&list);
}

// The record of the feature named "KIND(n)" in a part file's text, split
// into its words (empty when there is none).
std::vector<std::string> record_of(const std::string& text, const std::string& name) {
  const auto open = name.find('(');
  const std::string kind = name.substr(0, open), number = name.substr(open + 1, name.size() - open - 2);
  std::ostringstream head;
  head << "t" << kind.size() << ":" << kind << " i4 " << number << " ";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" feature ") == std::string::npos || line.find(head.str()) == std::string::npos) continue;
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }
  return {};
}

// The store tags of the faces the record lists: after the four numbers
// and the expression and parent links.
std::vector<std::string> faces_in(const std::vector<std::string>& record) {
  auto at = std::find(record.begin(), record.end(), "i4");
  if (at == record.end() || record.end() - at < 5) return {"none"};
  at += 5;
  for (int list = 0; list < 2 && at != record.end(); ++list) at += 1 + std::stoi(at->substr(1));
  if (at >= record.end() || (*at)[0] != 'i') return {"none"};
  const int n = std::stoi(at->substr(1));
  return std::vector<std::string>(at + 1, at + 1 + n);
}

// Saving while features are suppressed keeps their faces: unsuppressed
// in the session they answer them again and the part saves as before.
TEST_F(Nx_suppression, ASaveWhileSuppressedKeepsTheFacesTheUnsuppressionGivesBack) {
  const std::string before = saved();
  int faces[3], edges[3];
  for (int k = 0; k < 3; ++k) {
    faces[k] = feature_faces(holes[k]);
    edges[k] = feature_edges(holes[k]);
    ASSERT_GT(faces[k], 0);
    ASSERT_GT(edges[k], 0);
  }
  uf_list_p_t list = list_of({holes[1]});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
    const std::string aside = saved();
    EXPECT_NE(aside, before);
    EXPECT_EQ(saved(), aside);  // a second save loses nothing either
    ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(feature_faces(holes[k]), faces[k]) << k;
      EXPECT_EQ(feature_edges(holes[k]), edges[k]) << k;
    }
    EXPECT_EQ(saved(), before);
  }
  UF_MODL_delete_list(&list);
}

// A face of the block that a later subtraction took away is still the
// block's: a save made meanwhile keeps it in the block's list, and when
// the subtraction is suppressed it comes back listed by the block, in the
// session and in the part opened again.
TEST_F(Nx_suppression, AFaceALaterFeatureTookAwayStaysListedByItsFeature) {
  const int faces = feature_faces(base);
  ASSERT_GT(faces, 0);
  const tag_t slab = block({-10, -10, 35}, 120, 80, 10);
  int n = 0;
  tag_t* results = nullptr;
  ASSERT_EQ(UF_MODL_subtract_bodies(body, body_of(slab), &n, &results), 0);
  UF_free(results);
  const std::string subtract = name_of(last_feature(UF_PART_ask_display_part(), "SUBTRACT"));
  EXPECT_EQ(feature_faces(base), faces - 1) << "the top is gone";
  const std::string name = name_of(base);
  saved();
  for (bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "reopened" : "in the session");
    std::map<std::string, tag_t> by_name;
    if (reopen) {
      UF_PART_close_all();
      tag_t reopened = NULL_TAG;
      UF_PART_load_status_t status;
      ASSERT_EQ(UF_PART_open(file("part").c_str(), &reopened, &status), 0);
      UF_PART_free_load_status(&status);
    }
    for (tag_t f = NULL_TAG;
         UF_OBJ_cycle_objs_in_part(UF_PART_ask_display_part(), UF_feature_type, &f) == 0 && f != NULL_TAG;)
      by_name[name_of(f)] = f;
    uf_list_p_t list = list_of({by_name[subtract]});
    ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
    EXPECT_EQ(feature_faces(by_name[name]), faces);
    if (!reopen) {
      ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
      EXPECT_EQ(feature_faces(by_name[name]), faces - 1);
    }
    UF_MODL_delete_list(&list);
  }
}

// A hole placed on the block's top face: a later subtraction takes that
// face away.  The hole names no face that is gone, the part saves and
// opens again, and with the subtraction suppressed the hole names its
// placement face again.
TEST_F(Nx_suppression, AFeatureWhosePlacementFaceGoesNamesNoFaceThatIsGone) {
  tag_t top = NULL_TAG;
  uf_list_p_t all = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_faces(body, &all), 0);
  int n = 0;
  UF_MODL_ask_list_count(all, &n);
  for (int k = 0; k < n; ++k) {
    tag_t f = NULL_TAG;
    UF_MODL_ask_list_item(all, k, &f);
    int type = 0;
    double point[3], dir[3], box[6], radius, rad_data;
    int norm_dir = 0;
    if (UF_MODL_ask_face_data(f, &type, point, dir, box, &radius, &rad_data, &norm_dir) == 0 && type == 22 &&
        std::fabs(box[2] - 40) < 1e-9 && std::fabs(box[5] - 40) < 1e-9)
      top = f;
  }
  UF_MODL_delete_list(&all);
  ASSERT_NE(top, NULL_TAG);
  const double at[3] = {50, 10, 40}, down[3] = {0, 0, -1};
  tag_t placed = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_simple_hole(at, down, "4", "5", "0", top, NULL_TAG, &placed), 0);
  const std::vector<std::string> with_face = references_of(placed);
  const tag_t slab = block({-10, -10, 35}, 120, 80, 10);
  tag_t* results = nullptr;
  ASSERT_EQ(UF_MODL_subtract_bodies(body, body_of(slab), &n, &results), 0);
  UF_free(results);
  EXPECT_EQ(UF_OBJ_ask_status(top), UF_OBJ_DELETED);
  ASSERT_EQ(with_face.size(), 2u);
  EXPECT_EQ(references_of(placed), std::vector<std::string>{with_face[0]}) << "the face gone is not named";
  const tag_t subtract = last_feature(UF_PART_ask_display_part(), "SUBTRACT");
  uf_list_p_t list = list_of({subtract});
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  EXPECT_EQ(references_of(placed), with_face);
  ASSERT_EQ(UF_MODL_unsuppress_feature(list), 0);
  UF_MODL_delete_list(&list);
  saved();
  UF_PART_close_all();
  tag_t reopened = NULL_TAG;
  UF_PART_load_status_t status;
  EXPECT_EQ(UF_PART_open(file("part").c_str(), &reopened, &status), 0) << nx_last_open_failure();
  UF_PART_free_load_status(&status);
}

// A part saved with features suppressed opens with them suppressed and
// their face records whole: saved again, its text is the same.  Like a
// suppressed feature in the session they answer no faces (none is in
// the body); their unsuppression needs the session's kept body.
TEST_F(Nx_suppression, APartSavedWhileSuppressedReopensWithTheFeaturesFaceRecords) {
  const std::string before = saved();
  std::string names[3];
  for (int k = 0; k < 3; ++k) names[k] = name_of(holes[k]);
  // The last two holes, so that no later feature is made again.
  uf_list_p_t list = list_of({holes[1], holes[2]});
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  UF_MODL_delete_list(&list);
  const int body_faces = face_count(body);
  const std::string aside = saved();
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    const auto was = record_of(before, names[k]), now = record_of(aside, names[k]);
    ASSERT_FALSE(was.empty());
    ASSERT_FALSE(now.empty());
    EXPECT_EQ(faces_in(now), faces_in(was));
    EXPECT_FALSE(faces_in(now).empty());
  }
  UF_PART_close_all();
  tag_t reopened = NULL_TAG;
  UF_PART_load_status_t status;
  const int opened = UF_PART_open(file("part").c_str(), &reopened, &status);
  UF_PART_free_load_status(&status);
  ASSERT_EQ(opened, 0);
  std::map<std::string, tag_t> by_name;
  tag_t f = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(reopened, UF_feature_type, &f) == 0 && f != NULL_TAG) by_name[name_of(f)] = f;
  ASSERT_EQ(by_name.count(names[0]) + by_name.count(names[1]) + by_name.count(names[2]), 3u);
  const int expected[3] = {0, 1, 1};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(suppressed(by_name[names[k]]), expected[k]) << names[k];
  EXPECT_GT(feature_faces(by_name[names[0]]), 0);
  EXPECT_EQ(feature_faces(by_name[names[1]]), 0);
  EXPECT_EQ(feature_faces(by_name[names[2]]), 0);
  EXPECT_EQ(face_count(body_of(by_name[names[0]])), body_faces);
  EXPECT_EQ(saved(), aside);
  // The part keeps what the suppression put aside: the features come back
  // with their faces, the body as it was, the text as the first session
  // saved it; then they go aside again.
  list = list_of({by_name[names[1]], by_name[names[2]]});
  EXPECT_EQ(UF_MODL_unsuppress_feature(list), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(suppressed(by_name[names[k]]), 0) << names[k];
    EXPECT_GT(feature_faces(by_name[names[k]]), 0) << names[k];
  }
  EXPECT_NEAR(volume(body_of(by_name[names[0]])), 240000 - 3 * hole_volume, 1e-6);
  EXPECT_EQ(saved(), before);
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  UF_MODL_delete_list(&list);
  EXPECT_EQ(saved(), aside);
  // New faces never take the tags of those put aside, and the part opens
  // again.
  const tag_t more = block({200, 0, 0}, 10, 10, 10);
  const auto taken = faces_in(record_of(saved(), name_of(more)));
  for (int k = 1; k < 3; ++k)
    for (const std::string& face : faces_in(record_of(aside, names[k])))
      EXPECT_EQ(std::count(taken.begin(), taken.end(), face), 0) << face;
  UF_PART_close_all();
  EXPECT_EQ(UF_PART_open(file("part").c_str(), &reopened, &status), 0);
  UF_PART_free_load_status(&status);
}

// The text with the first face the feature's record lists replaced.
std::string with_first_face(const std::string& text, const std::string& name, const std::string& face) {
  const std::vector<std::string> record = record_of(text, name);
  std::string old_line, new_line;
  for (std::size_t k = 0; k < record.size(); ++k) old_line += (k ? " " : "") + record[k];
  const auto listed = faces_in(record);
  if (listed.empty() || listed[0] == "none") return text;
  std::vector<std::string> changed = record;
  // The faces follow their count, itself after the two link lists.
  auto at = std::find(changed.begin(), changed.end(), "i4") + 5;
  for (int list = 0; list < 2; ++list) at += 1 + std::stoi(at->substr(1));
  *(at + 1) = face;
  for (std::size_t k = 0; k < changed.size(); ++k) new_line += (k ? " " : "") + changed[k];
  std::string out = text;
  const auto where = out.find(old_line);
  if (where != std::string::npos) out.replace(where, old_line.size(), new_line);
  return out;
}

// The highest store tag of the part text's objects.
int highest_tag(const std::string& text) {
  int high = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) high = std::max(high, std::stoi(line));
  return high;
}

// What a suppressed feature's face list may name in a part file: a face
// or nothing (a face put aside); never another kind.  A feature that is
// not suppressed names faces only.  A tag naming nothing stays unused.
TEST_F(Nx_suppression, APartFileChecksTheFacesOfSuppressedAndOtherFeatures) {
  const std::string name0 = name_of(holes[0]), name1 = name_of(holes[1]), block_name = name_of(base);
  uf_list_p_t list = list_of({holes[1]});
  ASSERT_EQ(UF_MODL_suppress_feature(list), 0);
  UF_MODL_delete_list(&list);
  const std::string aside = saved();
  UF_PART_close_all();
  const int high = highest_tag(aside);
  ASSERT_GT(high, 0);
  const std::string beyond = std::to_string(high + 1);
  const std::string block_tag = record_of(aside, block_name).at(0);
  const struct {
    const char* what;
    std::string text;
    bool opens;
  } cases[] = {
      {"as saved", aside, true},
      {"a suppressed feature's face beyond every object", with_first_face(aside, name1, beyond), true},
      {"a suppressed feature's face naming a feature", with_first_face(aside, name1, block_tag), false},
      {"a suppressed feature's face tag 0", with_first_face(aside, name1, "0"), false},
      {"another feature's face naming nothing", with_first_face(aside, name0, beyond), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {
      ASSERT_NE(c.text, aside);  // the edit took
    }
    {
      std::ofstream out(file("edited"), std::ios::binary | std::ios::trunc);
      out << c.text;
    }
    tag_t opened = NULL_TAG;
    UF_PART_load_status_t status;
    const int code = UF_PART_open(file("edited").c_str(), &opened, &status);
    UF_PART_free_load_status(&status);
    EXPECT_EQ(code == 0, c.opens) << code;
    if (code != 0) continue;
    // A block made now takes none of the tags put aside.
    const tag_t more = block({200, 0, 0}, 10, 10, 10);
    ASSERT_EQ(UF_PART_save(), 0);
    const std::string again = read_whole_file(file("edited"));
    const auto taken = faces_in(record_of(again, name_of(more)));
    EXPECT_EQ(faces_in(record_of(again, name1)), faces_in(record_of(c.text, name1)));
    for (const std::string& face : faces_in(record_of(c.text, name1)))
      EXPECT_EQ(std::count(taken.begin(), taken.end(), face), 0) << face;
    UF_PART_close_all();
  }
}

}  // namespace

namespace {

uf_list_p_t first_edge(tag_t body) {
  uf_list_p_t all = nullptr, one = nullptr;
  UF_MODL_ask_body_edges(body, &all);
  tag_t e = NULL_TAG;
  UF_MODL_ask_list_item(all, 0, &e);
  UF_MODL_delete_list(&all);
  UF_MODL_create_list(&one);
  UF_MODL_put_list_item(one, e);
  return one;
}

TEST_F(Nx_test, ChamfersAndBlendsAnswerTheirSubtypeAndParameters) {
  const tag_t a = block({0, 0, 0}, 10, 20, 30), b = block({50, 0, 0}, 10, 20, 30);
  const int subtypes[3] = {1, 2, 3};
  const char* second[3] = {"0", "c2=3", "0"};
  const char* angle[3] = {"0", "0", "45"};
  const tag_t boxes[3] = {a, b, block({100, 0, 0}, 10, 20, 30)};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    uf_list_p_t edge = first_edge(body_of(boxes[k]));
    tag_t chamfer = NULL_TAG;
    ASSERT_EQ(UF_MODL_create_chamfer(subtypes[k], "1", second[k], angle[k], edge, &chamfer), 0);
    UF_MODL_delete_list(&edge);
    int subtype = 0;
    char *o1 = nullptr, *o2 = nullptr, *t = nullptr;
    ASSERT_EQ(UF_MODL_ask_chamfer_parms(chamfer, 0, &subtype, &o1, &o2, &t), 0);
    EXPECT_EQ(subtype, subtypes[k]);
    EXPECT_EQ(taken(o1) + "," + taken(o2) + "," + taken(t), std::string("1,") + (k == 1 ? "3" : "0") + "," + angle[k]);
    EXPECT_EQ(type_of(chamfer), "CHAMFER");
  }
  uf_list_p_t edge = first_edge(body_of(block({300, 0, 0}, 10, 20, 30)));
  tag_t blend = NULL_TAG;
  ASSERT_EQ(UF_MODL_create_blend("r=1.5", edge, 0, 0, 0, 0, &blend), 0);
  UF_MODL_delete_list(&edge);
  char* radius = nullptr;
  ASSERT_EQ(UF_MODL_ask_blend_parms(blend, 1, &radius), 0);
  EXPECT_EQ(taken(radius), "r=1.5");
  EXPECT_EQ(type_of(blend), "BLEND");
  int subtype = 0;
  char *o1 = nullptr, *o2 = nullptr, *t = nullptr;
  EXPECT_EQ(UF_MODL_ask_chamfer_parms(blend, 1, &subtype, &o1, &o2, &t), UF_ERR_WRONG_CLASS);
  // The blend's one face is bounded by four edges; a block's six faces by
  // its twelve.
  const tag_t plain = block({200, 0, 0}, 1, 2, 3);
  uf_list_p_t edges = nullptr;
  int n = 0;
  ASSERT_EQ(UF_MODL_ask_feat_edges(blend, &edges), 0);
  UF_MODL_ask_list_count(edges, &n);
  UF_MODL_delete_list(&edges);
  EXPECT_EQ(n, 4);
  ASSERT_EQ(UF_MODL_ask_feat_edges(plain, &edges), 0);
  UF_MODL_ask_list_count(edges, &n);
  UF_MODL_delete_list(&edges);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(UF_MODL_ask_feat_edges(plain, nullptr), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(UF_MODL_ask_blend_parms(a, 1, &radius), UF_ERR_WRONG_CLASS);
}

}  // namespace
