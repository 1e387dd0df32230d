// Sets and named layer filters of a CATIA V4 model, read end to end in both
// model forms: which entities a set labels with its name, and which layers
// a layer filter of the mask file switches.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "gco/model/attributes.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_set_builder.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Chain;
using c4test::Form;
using c4test::Model_builder;
using c4test::Set_definition;

class Catia4_sets_filters : public Catia4_model_read_test, public ::testing::WithParamInterface<Form> {
 protected:
  void TearDown() override {
    free_gco_block(&block_);
    Catia4_model_read_test::TearDown();
  }
  int read(const Model_builder& b) {
    const std::string path = temp_path("sets.model");
    EXPECT_TRUE(c4test::write_file(path, c4test::File_builder().add(b).build()));
    run_settings.catia4_reader.model = 1;
    char title[81] = {};
    EXPECT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    free_gco_block(&block_);
    block_ = GCO_block_struct{nullptr, 0, 0, 1};
    const int r = get_cat_gco(block_);
    finish_model_read(path.c_str());
    return r;
  }
  // Slots made from the element (its element id as he_id).
  std::vector<int> slots_of(const Model_builder& b, int handle) const {
    std::vector<int> slots;
    for (int s = 1; s < block_.num_ents; ++s)
      if (block_.gco_data[s].he_id == b.data_pointer(handle)) slots.push_back(s);
    return slots;
  }
  // The SET attribute of a slot, "" without one.
  std::string set_of(int slot) const {
    const HEntity_definition& e = block_.gco_data[slot];
    if (!e.attributes) return "";
    std::string name;
    int count = 0;
    for (int i = 0; i < e.attributes->count; ++i)
      if (e.attributes->items[i].code == 11001) {
        ++count;
        name = e.attributes->items[i].values[0].t;
      }
    EXPECT_LE(count, 1) << "slot " << slot;
    return name;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
};

// A point outside every set (in the master work space's group).
int loose_point(Model_builder& b, double x, const std::string& id) {
  const int p = b.add_point(x, 0, 0, id);
  b.element(p).chain = Chain::master_group;
  return p;
}

TEST_P(Catia4_sets_filters, sets_label_their_members) {
  struct Case {
    const char* name;
    // Builds the model; gives each point the set name it must carry ("" none)
    // and the sets the progress file must list it under.
    std::function<void(Model_builder&, std::map<int, std::string>&, std::map<int, std::vector<std::string>>&)> build;
    bool exceeded;
  };
  const std::vector<Case> cases = {
      {"an element in two sets carries the first",
       [](Model_builder& b, auto& want, auto& listed) {
         const int p1 = loose_point(b, 1, "P1"), p2 = loose_point(b, 2, "P2"), p3 = loose_point(b, 3, "P3");
         const int p4 = loose_point(b, 4, "P4");
         c4test::add_sets(b, {Set_definition{"SETA", {p1, p2}}, Set_definition{"SETB", {p3}, p2}});
         want = {{p1, "SETA"}, {p2, "SETA"}, {p3, "SETB"}, {p4, ""}};
         listed = {{p1, {"SETA"}}, {p2, {"SETA", "SETB"}}, {p3, {"SETB"}}, {p4, {}}};
       },
       false},
      {"*MASTER alone is a name, *MASTER and more is not",
       [](Model_builder& b, auto& want, auto& listed) {
         const int p1 = loose_point(b, 1, "P1"), p2 = loose_point(b, 2, "P2");
         c4test::add_sets(b, {Set_definition{"*MASTER", {p1}}, Set_definition{"*MASTER SET", {p2}}});
         want = {{p1, "*MASTER"}, {p2, ""}};
         listed = {{p1, {"*MASTER"}}, {p2, {}}};
       },
       false},
      {"blank and one-letter names label nothing, two letters do",
       [](Model_builder& b, auto& want, auto& listed) {
         const int p1 = loose_point(b, 1, "P1"), p2 = loose_point(b, 2, "P2"), p3 = loose_point(b, 3, "P3");
         c4test::add_sets(b, {Set_definition{"", {p1}}, Set_definition{"S", {p2}}, Set_definition{"S2", {p3}}});
         want = {{p1, ""}, {p2, ""}, {p3, "S2"}};
         listed = {{p1, {}}, {p2, {}}, {p3, {"S2"}}};
       },
       false},
      {"1000 sets are all visited",
       [](Model_builder& b, auto& want, auto& listed) {
         const int p1 = loose_point(b, 1, "P1");
         std::vector<Set_definition> sets(999);
         for (size_t i = 0; i < sets.size(); ++i) sets[i].name = "SET" + std::to_string(i + 2);
         sets.back().members = {p1};
         c4test::add_sets(b, sets);
         want = {{p1, "SET1000"}};
         listed = {{p1, {"SET1000"}}};
       },
       false},
      {"the 1001st set is not visited",
       [](Model_builder& b, auto& want, auto& listed) {
         const int p1 = loose_point(b, 1, "P1"), p2 = loose_point(b, 2, "P2");
         std::vector<Set_definition> sets(1000);
         for (size_t i = 0; i < sets.size(); ++i) sets[i].name = "SET" + std::to_string(i + 2);
         sets[998].members = {p1};
         sets[999].members = {p2};
         c4test::add_sets(b, sets);
         want = {{p1, "SET1000"}, {p2, ""}};
         listed = {{p1, {"SET1000"}}, {p2, {}}};
       },
       true},
      {"a model without sets labels nothing",
       [](Model_builder& b, auto& want, auto& listed) {
         const int p1 = loose_point(b, 1, "P1");
         want = {{p1, ""}};
         listed = {{p1, {}}};
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh run state and folder.
    TearDown();
    SetUp();
    open_progress();
    run_settings.catia4_reader.set_read = 1;
    Model_builder b(GetParam());
    std::map<int, std::string> want;
    std::map<int, std::vector<std::string>> listed;
    c.build(b, want, listed);
    ASSERT_EQ(read(b), 0);
    const std::string progress = progress_text();
    for (const auto& [handle, name] : want) {
      const std::vector<int> slots = slots_of(b, handle);
      ASSERT_EQ(slots.size(), 1u) << handle;
      EXPECT_EQ(set_of(slots[0]), name) << handle;
      const std::string line = "Add entity gco id " + std::to_string(slots[0]) + " to set name ";
      std::vector<std::string> found;
      for (size_t at = progress.find(line); at != std::string::npos; at = progress.find(line, at + 1)) {
        const size_t end = progress.find('\n', at);
        found.push_back(progress.substr(at + line.size(), end - at - line.size()));
      }
      EXPECT_EQ(found, listed[handle]) << handle;
    }
    EXPECT_EQ(progress.find("Error: Exceeded max set\n") != std::string::npos, c.exceeded);
  }
}

// A 3D text point gives a point and a text entity with one element id: the
// set labels both.
TEST_P(Catia4_sets_filters, a_set_labels_every_entity_of_its_member) {
  open_progress();
  run_settings.catia4_reader.set_read = 1;
  Model_builder b(GetParam());
  c4test::Text_attributes attributes;
  const int t = c4test::add_text_point(b, {1, 2, 3}, "HELLO", 0, &attributes, false, "T1");
  b.element(t).chain = Chain::none;
  c4test::add_sets(b, {Set_definition{"TEXTS", {t}}});
  ASSERT_EQ(read(b), 0);
  const std::vector<int> slots = slots_of(b, t);
  ASSERT_GE(slots.size(), 2u);
  for (int s : slots) EXPECT_EQ(set_of(s), "TEXTS") << s;
}

TEST_P(Catia4_sets_filters, a_named_layer_filter_switches_its_layers) {
  struct Case {
    const char* name;
    const char* filter;
    int mode;
    bool all_layers_off;         // the layer mask is cleared before the filter
    std::vector<int> kept;       // layers of the points that are read
    const char* report;          // "" when no filter is applied
  };
  const std::vector<Case> cases = {
      {"off", "F_AB", 0, false, {3, 9, 11}, "Layer filter F_AB applied\nOff layers\n5 255  \n"},
      {"on", "F_AB", 1, true, {5}, "Layer filter F_AB applied\nOn layers\n5 255  \n"},
      {"a shorter stored name is not a match", "F_A", 0, false, {5, 9, 11}, "Layer filter F_A applied\nOff layers\n3 255  \n"},
      {"case kept", "f_ab", 0, false, {3, 5, 9, 11}, ""},
      {"no such filter", "NONE", 0, false, {3, 5, 9, 11}, ""},
      {"eleven layers to a line", "MANY", 0, false, {}, "Layer filter MANY applied\nOff layers\n0 1 2 3 4 5 6 7 8 9 10  \n11 255  \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh run state and folder.
    TearDown();
    SetUp();
    open_progress();
    Model_builder b(GetParam());
    int layer_of[4] = {3, 5, 9, 11};
    std::vector<int> points;
    for (int i = 0; i < 4; ++i) {
      points.push_back(b.add_point(i, 0, 0, "P" + std::to_string(i)));
      c4test::set_display(b, points.back(), layer_of[i], true, 0);
    }
    // "F" and "F_A" come first: their names begin the wanted ones.
    c4test::add_layer_filter(b, "F", {9});
    c4test::add_layer_filter(b, "F_A", {3});
    c4test::add_layer_filter(b, "F_AB", {5});
    c4test::add_layer_filter(b, "MANY", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    entity_masks.classes[MASK_AXIS] = 0;
    if (c.all_layers_off)
      for (int& l : entity_masks.layers) l = 0;
    catia4_masks.filter_name = c.filter;
    catia4_masks.filter_name.resize(80, ' ');
    catia4_masks.filter_mode = c.mode;
    ASSERT_EQ(read(b), 0);
    std::vector<int> kept;
    for (int s = 1; s < block_.num_ents; ++s) kept.push_back(block_.gco_data[s].header->layer_number);
    EXPECT_EQ(kept, c.kept);
    const std::string progress = progress_text();
    if (*c.report) EXPECT_NE(progress.find(c.report), std::string::npos) << progress;
    else EXPECT_EQ(progress.find("Layer filter"), std::string::npos) << progress;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Catia4_sets_filters, ::testing::Values(Form::aix, Form::mvs),
                         [](const ::testing::TestParamInfo<Form>& info) {
                           return std::string(info.param == Form::aix ? "aix" : "mvs");
                         });

}  // namespace
