// Pyramids and volumes written as B-rep bodies: through the solid
// history to their volume, the pyramid's own block dumped under "debug",
// the short edges of a volume's B-rep removed below 0.001 only.
#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <string>
#include <vector>

#include "catia5/write/features/brep_primitives.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/leg/entity_driver.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "geometry/convert/primitive_brep.h"
#include "tests/catia5_write/primitive_fixture.h"
#include "tests/catia5_write/write_part_fixture.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A pyramid over the closed polygon of the corners (z = 0) to the apex.
int add_pyramid(Test_block& block, const std::vector<std::array<double, 2>>& corners, const double apex[3]) {
  std::vector<int> curves;
  Slot_spec curve;
  curve.usage = 'g';
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % corners.size()];
    curves.push_back(block.add(GCO_STRING, string_of({a[0], a[1], 0, b[0], b[1], 0}), curve));
  }
  const double zero[3] = {0, 0, 0}, ez[3] = {0, 0, 1}, ex[3] = {1, 0, 0};
  const double axes[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};  // origin, x, y
  FEATURE_INFO* info = feature_info_of(zero, ez, ex);
  PRMD* record = create_prmd(GCO_PSOL_MODE, info, static_cast<int>(curves.size()), curves.data(), apex, axes);
  free_feature_info(&info);
  return block.add(GCO_PRIMSOL, primitive_of(PSOL_PYRAMID, record), {0, 'm', 'g'});
}

double printed_volume(const std::string& text) {
  std::smatch m;
  const std::regex printed("Info: Total volume      : (\\S+) +mm\\*\\*3\n");
  return std::regex_search(text, m, printed) ? std::stod(m[1]) : -1;
}

class Brep_primitives : public Write_part_test {
 protected:
  int write(Test_block& block, int id) {
    Catia5_write_context c = driver_context(block, id);
    wr_open_bodies_and_solids_CATIA5(c);
    return c.error_flag;
  }
};

// A square pyramid of base 20 and height 30 (4000 mm3) and a triangular
// one (base 20 x 10 halved, height 6: 200 mm3), each the one operand of a
// history; the triangular one's block of 25 slots dumped under "debug".
TEST_F(Brep_primitives, pyramids_are_written_as_solids_of_their_volume) {
  struct Row {
    const char* name;
    std::vector<std::array<double, 2>> corners;
    std::array<double, 3> apex;
    double volume;
    int slots;
  };
  const Row rows[] = {
      {"square", {{60, 0}, {80, 0}, {80, 20}, {60, 20}}, {70, 10, 30}, 4000, 32},
      {"triangle", {{0, 0}, {20, 0}, {0, 10}}, {5, 3, 6}, 200, 25},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Test_block block;
    block.add(GCO_DESIGN);
    const int pyramid = add_pyramid(block, row.corners, row.apex.data());
    const int id = add_csg(block, {{0, pyramid, 0}});
    options_.set_write_arg(write_slot::debug, 1);
    const std::size_t before = progress_text().size();
    EXPECT_EQ(write(block, id), 0) << progress_text().substr(before);
    const std::string text = progress_text().substr(before);
    EXPECT_TRUE(has(text, "\nInfo: num_ents " + std::to_string(row.slots) + "\n")) << text;
    EXPECT_NEAR(printed_volume(text), row.volume, 1e-6 * row.volume) << text;
    // The block it was converted from is left as it was.
    EXPECT_EQ(block.block()->num_ents, id + 1);
    // On its own the pyramid is a body of its solid too.
    const auto solids = features_under(part_->GetMainTool(), "Solid").size();
    EXPECT_EQ(write(block, pyramid), 0) << progress_text();
    EXPECT_EQ(features_under(part_->GetMainTool(), "Solid").size(), solids + 1);
  }
}

// A pentagonal pyramid one of whose base sides is 0.0005 long has that
// edge removed from its B-rep (its two corners become one); a side of
// 0.002 stays, as do the lateral edges.
TEST_F(Brep_primitives, only_edges_shorter_than_the_tolerance_are_removed) {
  for (const double side : {0.0005, 0.002}) {
    SCOPED_TRACE(side);
    Test_block block;
    block.add(GCO_DESIGN);
    const double apex[3] = {5, 5, 10};
    const int pyramid = add_pyramid(block, {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5 - side, 10}}, apex);
    GCO_block_struct own{};
    ASSERT_EQ(pyramid_to_bsolid(&block[pyramid], block.block(), &own), 0);
    const auto* solid = static_cast<const BREPSOL*>(own.gco_data[0].entity);
    const int faces = solid->nfaces[0];
    int removed = -1;
    EXPECT_EQ(remove_short_edges(&own, 0, volume_short_edge, &removed), 0);
    EXPECT_EQ(removed, side < volume_short_edge ? 1 : 0);
    // The face of the short side loses an edge; none is removed whole.
    EXPECT_EQ(static_cast<const BREPSOL*>(own.gco_data[0].entity)->nfaces[0], faces);
    free_gco_block(&own);
  }
  // A volume that names no B-rep solid writes nothing.
  Test_block block;
  block.add(GCO_DESIGN);
  PRIMSOL* volume = create_psol(GCO_PSOL_MODE, PSOL_VOLUME);
  volume->solid_id = 0;
  const int id = block.add(GCO_PRIMSOL, volume, {0, 'm', 'g'});
  const int csg = add_csg(block, {{0, id, 0}});
  EXPECT_EQ(write(block, csg), 1);
  EXPECT_TRUE(has(progress_text(), "Error: Volume gco id " + std::to_string(id) + " names no B-rep solid\n"))
      << progress_text();
}

}  // namespace
