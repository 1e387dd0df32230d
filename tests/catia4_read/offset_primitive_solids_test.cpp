// Offset nodes of CATIA V4 solid histories, read into their PRIMSOLs, made
// into closed B-rep: the slab of a surface sheet and of a planar face,
// raised and mirrored, passes the validity report and the closed
// consistency check with the volume of its base area times the thickness.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/solids/csg_primitive.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "gco/records/features.h"
#include "geometry/primitives/offset_solids.h"
#include "runtime/core/run_state.h"
#include "tests/support/brep/primitive_harness.h"
#include "tests/support/catia4/catia4_element_builder.h"
#include "tests/support/catia4/catia4_history_builder.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"

namespace {

using c4test::Model_builder;

constexpr int kOffsetCode = 12;
const std::vector<double> kRaised = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 100};
// z turned over, then raised by 100.
const std::vector<double> kMirrored = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 100};

class Offset_read_solid_test : public Catia4_model_read_test {
 protected:
  void TearDown() override {
    release();
    free_colour_table();
    Catia4_model_read_test::TearDown();
  }
  // The offset node on `target` with its distances and placement.
  int add_node(Model_builder& m, int target, double first, double second,
               const std::vector<double>& trasfc) {
    c4test::Payload placement;
    for (double v : trasfc) placement.f64(v);
    c4test::Element node;
    node.type = 17;
    node.subtype = kOffsetCode;
    node.colour = 2;
    node.chain = c4test::Chain::none;
    node.subs = {c4test::Sub_record{1, c4test::Payload().text("*NODE")},
                 c4test::Sub_record{2, placement},
                 c4test::Sub_record{14, c4test::surface_node_record(0, 0, first, second)}};
    node.links = {c4test::Link{0, target}};
    return m.add_element(node);
  }
  void release() {
    c4test::restart_model_read(block_, std::max(block_.num_ents, count_));
    count_ = 0;
  }
  // Reads the node into the block (slot 0 in use); the PRIMSOL's slot.
  int read(const Model_builder& m, int node) {
    release();
    const std::string path = temp_path("offset_node.model");
    if (!c4test::open_model_file(m, path, false)) return -1;
    grow_gco_block(&block_, 1, 0, nullptr);
    block_.gco_data[0].header = create_entity_header(600, GCO_DESIGN, 0, 'm', 'n', 'n', 'n');
    count_ = 1;
    block_.num_ents = 1;
    gco_ids_.assign(static_cast<size_t>(m.data_end()) + 1, -1);
    int type = 0, gco_id = -1;
    if (read_csg_primitive(1, 900, m.data_pointer(node), 0, 0, gco_ids_, block_, count_, type,
                           gco_id) != 0)
      return -1;
    block_.num_ents = std::max(block_.num_ents, count_);
    return gco_id;
  }
  GCO_block_struct block_{nullptr, 0, 0, 1};
  std::vector<int> gco_ids_;
  int count_ = 0;
};

TEST_F(Offset_read_solid_test, OffsetsOfASheetAndOfAPlanarFaceMakeSlabsOfTheirVolume) {
  open_progress();
  struct Row {
    const char* what;
    bool face;
    bool mirrored;
    double first, second;  // as stored: the offsets are -first and second
    double volume;
  };
  const std::vector<Row> rows = {
      {"flat sheet, raised", false, false, 2, 5, 100 * 7},
      {"flat sheet, mirrored", false, true, 2, 5, 100 * 7},
      {"flat sheet, both offsets on one side", false, false, -1, 3, 100 * 2},
      {"planar square face, raised", true, false, 0.5, 1.5, 64 * 2},
      {"planar square face, mirrored", true, true, 0.5, 1.5, 64 * 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Model_builder m(c4test::Form::aix);
    int target = 0;
    if (row.face) {
      c4test::Volume_builder v(m);
      target = v.add_square(8, 3, "*SQ");
    } else {
      // The flat square [0, 10] x [0, 10] of one bilinear patch.
      c4test::Power_patch p;
      p.cu = p.cv = 2;
      p.x = {0, 10, 0, 0};
      p.y = {0, 0, 10, 0};
      p.z = {0, 0, 0, 0};
      target = c4test::add_polynomial_surface(
          m, c4test::surface_record(c4test::Form::aix, 1, 1, {p}), "*SUR");
    }
    const int node = add_node(m, target, row.first, row.second, row.mirrored ? kMirrored : kRaised);
    const int primitive = read(m, node);
    ASSERT_GT(primitive, 0) << progress_text();
    ASSERT_EQ(block_.gco_data[primitive].header->entity_type, GCO_PRIMSOL);
    GCO_block_struct out{};
    const int result = row.face ? offset_brep_face(&block_.gco_data[primitive], &block_, 5e-6, &out)
                                : offset_brep_psurface_open(&block_.gco_data[primitive], &block_, &out);
    ASSERT_EQ(result, 0) << progress_text();
    expect_primitive_solid(&out, 0, row.volume, 0.01, [this] { return progress_text(); }, row.what);
    free_gco_block(&out);
  }
}

}  // namespace
