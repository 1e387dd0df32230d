// Import nodes of smart solids: the volume of the local solid the history
// tree links to the node, read as a volume primitive where the model put it
// (or placed, when asked), and a node the tree links to nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catia4/decode/solids/history_tree.h"
#include "catia4/decode/solids/import_primitive.h"
#include "catia4/file/input_kind.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/test_env.h"

namespace {

using c4test::Form;
using c4test::Link;
using c4test::Model_builder;
using c4test::op_half;

// Each test builds a one-solid model file in the parameter's form, reads its history tree and then
// calls the import node readers on it. The open model and the history tree outlive a test object,
// so they are released around each test. The slots in use are counted in count_, apart from the
// block itself.
class Import_primitive_test : public Gcv_test, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    finish_model_read(nullptr);
  }
  void TearDown() override {
    // The block must learn the slot count from count_ before it is freed.
    block_.num_ents = count_;
    free_gco_block(&block_);
    free_solide_tree();
    finish_model_read(nullptr);
    // Puts the form setting back, so that an mvs case does not carry over into the next test.
    set_model_form_mvs(0);
    Gcv_test::TearDown();
  }
  // A smart solid whose fourth operand is the import node; with `linked`
  // the node's local solid names a cube volume by its pointer 3.  The
  // history tree is read.
  void build(bool linked) {
    Model_builder m(GetParam());
    c4test::Volume_builder v(m);
    volume_ = v.add_volume(v.add_cube({0, 0, 0}, 10).faces);
    c4test::Laid_payload r;
    r.size(96);
    std::vector<int> nodes;
    for (int code : {3, 7, 4}) nodes.push_back(c4test::add_history_node(m, code, r.payload()));
    node_ = c4test::add_history_node(m, 46, r.payload());
    // Pushed after the three other nodes, which makes the import node operand 4, counting from 1.
    nodes.push_back(node_);
    const std::vector<int> history = {op_half(3), op_half(2), 3, 4, op_half(5), op_half(1), 1, 2, 4};
    const int solid = c4test::add_history_solid(m, history, nodes, {{op_half(5), op_half(1), 1, 2, 4}, {4}});
    if (linked) m.element(solid + 3).links.push_back(Link{0, volume_});
    ASSERT_TRUE(c4test::open_model_file(m, temp_path("import.model"), GetParam() == Form::mvs));
    // volume_ and node_ are the builder's element numbers; the readers take data pointers, kept in
    // the _id_ fields.
    volume_id_ = m.data_pointer(volume_);
    node_id_ = m.data_pointer(node_);
    int* links = nullptr;
    int current = 0, error = 0;
    read_solide_tree(1, m.data_pointer(solid), links, current, error);
    ASSERT_EQ(error, 0);
    grow_gco_block(&block_, 4, 0, nullptr);
    // Slot 0 stays empty and counts as used, so entities read start at slot 1.
    count_ = 1;
    // Indexed by data pointer, hence one entry more than the data end; -1 marks an element that
    // has no slot yet.
    gco_ids_.assign(static_cast<size_t>(m.data_end()) + 1, -1);
  }
  // The lowest and highest origin heights of the planes read.
  std::pair<double, double> plane_heights() {
    // With no plane in the block these starting values come back unchanged and fail the height
    // checks.
    double low = 1e9, high = -1e9;
    for (int i = 1; i < count_; ++i) {
      const HEntity_definition& s = block_.gco_data[i];
      if (s.header == nullptr || s.header->entity_type != GCO_PLANE) continue;
      low = std::min(low, static_cast<const PLANE*>(s.entity)->org[2]);
      high = std::max(high, static_cast<const PLANE*>(s.entity)->org[2]);
    }
    return {low, high};
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
  std::vector<int> gco_ids_;
  int count_ = 0, volume_ = 0, volume_id_ = 0, node_ = 0, node_id_ = 0;
};

// Three axis columns followed by the origin: this one moves by 100 in z.
const double kRaised[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 100};
const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

TEST_P(Import_primitive_test, TheLinkedVolumeBecomesAVolumePrimitive) {
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    // The second pass needs the same release as TearDown, plus a fresh block, because build grows
    // the block and opens a model again.
    if (flag == 1) {
      block_.num_ents = count_;
      free_gco_block(&block_);
      block_ = GCO_block_struct{nullptr, 0, 0, 1};
      free_solide_tree();
      finish_model_read(nullptr);
    }
    build(true);
    // The -5 is a value no check expects, so a reader that leaves its output unset is noticed.
    int volume = 0, error = -5;
    import_volume_node(1, node_id_, volume, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(volume, volume_id_);
    open_progress();
    int node_gco_id = -5;
    read_import_primitive(1, 900, node_id_, kRaised, kIdentity, flag, gco_ids_, block_, count_, node_gco_id, error);
    ASSERT_EQ(error, 0) << progress_text();
    // The primitive takes the last slot, behind the entities of the volume it refers to.
    ASSERT_EQ(node_gco_id, count_ - 1);
    const HEntity_definition& slot = block_.gco_data[node_gco_id];
    ASSERT_EQ(slot.header->entity_type, GCO_PRIMSOL);
    EXPECT_EQ(slot.he_id, 900);
    const PRIMSOL* p = static_cast<const PRIMSOL*>(slot.entity);
    EXPECT_EQ(p->prim_type, PSOL_VOLUME);
    // The primitive names its volume by slot, which the element table gives for the volume's data
    // pointer.
    EXPECT_EQ(p->solid_id, gco_ids_[static_cast<size_t>(volume_id_)]);
    // Flag 0 leaves the cube where the model put it; flag 1 raises it.
    const auto [low, high] = plane_heights();
    // The cube has side 10 from the origin, so its planes span 0 to 10, or 100 to 110 once raised.
    EXPECT_NEAR(low, flag == 0 ? 0 : 100, 1e-9);
    EXPECT_NEAR(high, flag == 0 ? 10 : 110, 1e-9);
  }
}

TEST_P(Import_primitive_test, ANodeWithoutALinkedVolumeMakesNothing) {
  build(false);
  open_progress();
  int node_gco_id = -5, error = -5;
  read_import_primitive(1, 900, node_id_, kRaised, kIdentity, 0, gco_ids_, block_, count_, node_gco_id, error);
  EXPECT_EQ(error, -1);
  // On failure the output slot keeps its starting value and no slot is used up.
  EXPECT_EQ(node_gco_id, -5);
  EXPECT_EQ(count_, 1);
  EXPECT_EQ(progress_text(), "") << "no message of its own";
  int value = 7;
  set_invalid_id(3, 4, value);
  EXPECT_EQ(value, -1);
}

INSTANTIATE_TEST_SUITE_P(Forms, Import_primitive_test, ::testing::Values(Form::aix, Form::mvs));

}  // namespace
