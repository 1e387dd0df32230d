// The cut of a section view kept as features and its master-cut builder:
// a cube cut by a half-space into a copy of half its volume, undone to the
// part's text; the features as a walk of the part meets them; the part
// file's round trip; builders on what is not a master cut and refused
// cuts.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_undo.h"
#include "platform/nxopen/classes/nxopen_master_cut.h"
#include "platform/nxopen/drafting/nx_section_cuts.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nxopen_error_code.h"

namespace {

namespace nxf = NXOpen::Features;

tag_t block(double x, double y, double z, const char* a, const char* b, const char* c) {
  const double corner[3] = {x, y, z};
  std::string l[3] = {a, b, c};
  char* lengths[3] = {l[0].data(), l[1].data(), l[2].data()};
  tag_t feature = NULL_TAG, body = NULL_TAG;
  EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature), 0);
  EXPECT_EQ(UF_MODL_ask_feat_body(feature, &body), 0);
  return body;
}

// The volume of a body (cm^3) and its centre of mass (cm).
double volume(tag_t body, double centre[3] = nullptr) {
  const double accuracy[11] = {1};
  double props[47], statistics[13];
  EXPECT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 3, 1, 1, accuracy, props, statistics), 0);
  if (centre)
    for (int k = 0; k < 3; ++k) centre[k] = props[3 + k];
  return props[1];
}

std::string text_of(char* handed) {
  std::string s = handed ? handed : "";
  UF_free(handed);
  return s;
}

struct Walked {
  tag_t feature;
  std::string name, type;
};

// The work part's features as a walk of the part meets them.
std::vector<Walked> walk(tag_t part) {
  std::vector<Walked> out;
  tag_t f = NULL_TAG;
  while (UF_OBJ_cycle_objs_in_part(part, UF_feature_type, &f) == 0 && f != NULL_TAG) {
    char* name = nullptr;
    char* type = nullptr;
    EXPECT_EQ(UF_MODL_ask_feat_name(f, &name), 0);
    EXPECT_EQ(UF_MODL_ask_feat_type(f, &type), 0);
    out.push_back({f, text_of(name), text_of(type)});
  }
  return out;
}

std::vector<tag_t> group_of(tag_t feature) {
  tag_t* members = nullptr;
  int count = -1;
  EXPECT_EQ(UF_GROUP_ask_group_data(feature, &members, &count), 0);
  std::vector<tag_t> out(members, members + (count > 0 ? count : 0));
  UF_free(members);
  return out;
}

class Nx_master_cut : public Nx_test {
 protected:
  nxf::FeatureCollection* features() {
    return NXOpen::Session::GetSession()->Parts()->Display()->Features();
  }
  // The cut of the section "SECTION_A": the cube's copy less the tool.
  tag_t cut(tag_t cube, tag_t tool) {
    tag_t master = NULL_TAG;
    EXPECT_EQ(nx_create_section_cut("SECTION_A", 1, &cube, tool, &master), 0);
    return master;
  }
  // The three features of the cut as the walk meets them, checked.
  void expect_cut_features(tag_t cube, tag_t master, tag_t* copy_body) {
    const std::vector<Walked> all = walk(part);
    ASSERT_GE(all.size(), 3u);
    const Walked& c = all[all.size() - 3];
    const Walked& copy = all[all.size() - 2];
    const Walked& m = all.back();
    EXPECT_EQ(c.type, "CUT");
    EXPECT_NE(c.name.find("SECTION_A"), std::string::npos) << c.name;
    EXPECT_EQ(copy.type, "COPY_BODY_CUT");
    ASSERT_EQ(copy.name.rfind("COPY_BODY_CUT(", 0), 0u) << copy.name;
    const std::string number = copy.name.substr(14, copy.name.find(')') - 14);
    EXPECT_EQ(m.feature, master);
    EXPECT_EQ(m.type, "MASTER_CUT");
    EXPECT_EQ(m.name, "MASTER_CUT(" + number + ")");
    EXPECT_EQ(group_of(c.feature), (std::vector<tag_t>{copy.feature, master}));
    ASSERT_EQ(UF_MODL_ask_feat_body(copy.feature, copy_body), 0);
    EXPECT_NE(*copy_body, cube);
    nxf::Feature* found = features()->FindObject(m.name);
    auto* as_master = dynamic_cast<nxf::MasterCut*>(found);
    ASSERT_NE(as_master, nullptr);
    nxf::MasterCutBuilder* b = features()->CreateMasterCutBuilder(as_master);
    const std::vector<NXOpen::NXObject*> targets = b->TargetComponents();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0]->Tag(), cube);
    int type = 0, subtype = -1;
    EXPECT_EQ(UF_OBJ_ask_type_and_subtype(targets[0]->Tag(), &type, &subtype), 0);
    EXPECT_EQ(type, UF_solid_type);
    EXPECT_EQ(subtype, 0);
    EXPECT_TRUE(b->Validate());
    EXPECT_EQ(b->Commit(), found);
    b->Destroy();
  }
};

TEST_F(Nx_master_cut, AHalfSpaceCutsTheCubesCopyInHalfAndTheUndoGivesThePartBack) {
  const tag_t cube = block(0, 0, 0, "10", "10", "10");
  const tag_t half = block(5, -50, -50, "100", "100", "100");
  const double whole = volume(cube);
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string before = read_whole_file(file("part"));
  UF_UNDO_mark_id_t mark = 0;
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "Start", &mark), 0);
  const tag_t master = cut(cube, half);
  ASSERT_NE(master, NULL_TAG);
  tag_t copy = NULL_TAG;
  expect_cut_features(cube, master, &copy);
  double centre[3];
  EXPECT_NEAR(volume(copy, centre), whole / 2, 1e-9 * whole);
  // The half the tool leaves, x from 0 to 5 mm.
  EXPECT_NEAR(centre[0], 0.25, 1e-9);
  EXPECT_NEAR(centre[1], 0.5, 1e-9);
  EXPECT_NEAR(centre[2], 0.5, 1e-9);
  // The cube and the tool stay.
  EXPECT_NEAR(volume(cube), whole, 1e-9 * whole);
  EXPECT_NEAR(volume(half), 1000, 1e-6);
  ASSERT_EQ(UF_UNDO_undo_to_mark(mark, "Start"), 0);
  ASSERT_EQ(UF_UNDO_delete_mark(mark, "Start"), 0);
  EXPECT_NE(UF_OBJ_ask_status(master), 3);
  ASSERT_EQ(UF_PART_save(), 0);
  EXPECT_TRUE(read_whole_file(file("part")) == before) << "the undone cut left the part changed";
}

TEST_F(Nx_master_cut, TheCutSavesAndOpensWithItsPart) {
  const tag_t cube = block(0, 0, 0, "10", "10", "10");
  const tag_t half = block(-50, -50, 4, "100", "100", "100");
  ASSERT_NE(cut(cube, half), NULL_TAG);
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string saved = read_whole_file(file("part"));
  UF_PART_close_all();
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  const std::vector<Walked> all = walk(part);
  ASSERT_GE(all.size(), 3u);
  tag_t opened_cube = NULL_TAG, copy = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_feat_body(all[0].feature, &opened_cube), 0);
  expect_cut_features(opened_cube, all.back().feature, &copy);
  double centre[3];
  EXPECT_NEAR(volume(copy, centre), 0.4, 1e-9 * 0.4);  // z from 0 to 4 mm
  EXPECT_NEAR(centre[2], 0.2, 1e-9);
  ASSERT_EQ(UF_PART_save(), 0);
  EXPECT_TRUE(read_whole_file(file("part")) == saved);
}

TEST_F(Nx_master_cut, ABuilderOnWhatIsNoMasterCutThrowsWithItsCode) {
  const tag_t cube = block(0, 0, 0, "10", "10", "10");
  const tag_t half = block(5, -50, -50, "100", "100", "100");
  const tag_t master = cut(cube, half);
  const std::vector<Walked> all = walk(part);
  ASSERT_GE(all.size(), 3u);
  // The cut feature and the copy are features, not master cuts.
  for (int k : {3, 2}) {
    nxf::Feature* f = features()->FindObject(all[all.size() - static_cast<std::size_t>(k)].name);
    EXPECT_EQ(dynamic_cast<nxf::MasterCut*>(f), nullptr);
    nxf::MasterCut not_one(f->Tag());
    EXPECT_EQ(nxopen_error_code([&] { features()->CreateMasterCutBuilder(&not_one); }), UF_ERR_WRONG_CLASS);
  }
  nxf::MasterCut body(cube);
  EXPECT_EQ(nxopen_error_code([&] { features()->CreateMasterCutBuilder(&body); }), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(nxopen_error_code([&] { features()->CreateMasterCutBuilder(nullptr); }), UF_ERR_NULL_ARGUMENT);
  EXPECT_EQ(nxopen_error_code([&] { features()->FindObject("MASTER_CUT(99)"); }), UF_ERR_BAD_VALUE);
  // A group asked of a feature that holds none.
  tag_t* members = nullptr;
  int count = 0;
  EXPECT_EQ(UF_GROUP_ask_group_data(master, &members, &count), UF_ERR_WRONG_CLASS);
  // Each member of the builder in the fault table.
  auto* m = dynamic_cast<nxf::MasterCut*>(NXOpen::NXObjectManager::Get(master));
  ASSERT_NE(m, nullptr);
  nx_fault_set("NXOpen::Features::FeatureCollection::CreateMasterCutBuilder", 1, UF_ERR_BAD_VALUE);
  EXPECT_EQ(nxopen_error_code([&] { features()->CreateMasterCutBuilder(m); }), UF_ERR_BAD_VALUE);
  nxf::MasterCutBuilder* b = features()->CreateMasterCutBuilder(m);
  nx_fault_set("NXOpen::Features::MasterCutBuilder::TargetComponents", 1, UF_ERR_NOT_INITIALIZED);
  EXPECT_EQ(nxopen_error_code([&] { b->TargetComponents(); }), UF_ERR_NOT_INITIALIZED);
  EXPECT_EQ(b->TargetComponents().size(), 1u);
  b->Destroy();
  // A master cut undone away: its builder no longer validates.
  b = features()->CreateMasterCutBuilder(m);
  UF_UNDO_mark_id_t mark = 0;
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "Cut", &mark), 0);
  const tag_t second = cut(cube, half);
  ASSERT_NE(second, NULL_TAG);
  nxf::MasterCutBuilder* on_second =
      features()->CreateMasterCutBuilder(dynamic_cast<nxf::MasterCut*>(NXOpen::NXObjectManager::Get(second)));
  ASSERT_EQ(UF_UNDO_undo_to_mark(mark, "Cut"), 0);
  EXPECT_FALSE(on_second->Validate());
  EXPECT_EQ(nxopen_error_code([&] { on_second->TargetComponents(); }), UF_ERR_BAD_TAG);
  EXPECT_TRUE(b->Validate());
  // Builders left open go with the session (the fixture's UF_terminate).
}

TEST_F(Nx_master_cut, ACutThatCannotBeMadeIsRefusedAndChangesNothing) {
  const tag_t cube = block(0, 0, 0, "10", "10", "10");
  const tag_t half = block(5, -50, -50, "100", "100", "100");
  const tag_t all = block(-50, -50, -50, "100", "100", "100");
  const tag_t middle = block(4, -50, -50, "2", "100", "100");
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string before = read_whole_file(file("part"));
  const tag_t two[2] = {cube, cube};
  struct Case {
    const char* view;
    int n;
    const tag_t* targets;
    tag_t tool;
    int expected;
  } cases[] = {
      {"SECTION_A", 0, &cube, half, UF_ERR_BAD_VALUE},        // no target
      {"SECTION_A", 2, two, half, UF_ERR_BAD_VALUE},          // a target twice
      {"SECTION_A", 1, &cube, cube, UF_ERR_BAD_VALUE},        // the target as its tool
      {"", 1, &cube, half, UF_ERR_NAME},                      // no view name
      {"SECTION_A", 1, &cube, part, UF_ERR_BAD_TAG},          // the part as tool
      {"SECTION_A", 1, &cube, all, UF_MODL_ERR_NO_RESULT},    // the tool takes all
      {"SECTION_A", 1, &cube, middle, UF_MODL_ERR_NOT_EVALUATED},  // the copy falls in two
  };
  for (const Case& c : cases) {
    tag_t master = 1;
    EXPECT_EQ(nx_create_section_cut(c.view, c.n, c.targets, c.tool, &master), c.expected) << c.view << " " << c.n;
    EXPECT_EQ(master, NULL_TAG);
  }
  tag_t master = NULL_TAG;
  EXPECT_EQ(nx_create_section_cut(nullptr, 1, &cube, half, &master), UF_ERR_NULL_ARGUMENT);
  ASSERT_EQ(UF_PART_save(), 0);
  EXPECT_TRUE(read_whole_file(file("part")) == before);
}

}  // namespace
