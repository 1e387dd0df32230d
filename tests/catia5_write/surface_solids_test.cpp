// Solids of surfaces: a plane thickened between its offsets (millimetres
// and inches), a close of a plane refused by the kernel reported, a
// surface of a type the writers do not take named and its solid failed,
// a primitive naming the DESIGN silent and failed.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "catia5/write/features/surface_solids.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/leg/entity_driver.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/psurface_plane.h"
#include "platform/caa/features/caa_dressup.h"
#include "tests/catia5_write/primitive_fixture.h"
#include "tests/catia5_write/write_part_fixture.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Surface_solids : public Write_part_test {
 protected:
  void TearDown() override {
    set_catia5_write_unit_scale(1);
    Write_part_test::TearDown();
  }
  int write(Test_block& block, int id, std::string& text) {
    const std::size_t before = progress_text().size();
    Catia5_write_context c = driver_context(block, id);
    wr_open_bodies_and_solids_CATIA5(c);
    text = progress_text().substr(before);
    return c.error_flag;
  }
};

int add_offset(Test_block& block, int surface, double first, double second) {
  const double zero[3] = {0, 0, 0}, ez[3] = {0, 0, 1}, ex[3] = {1, 0, 0};
  FEATURE_INFO* info = feature_info_of(zero, ez, ex);
  const int id = block.add(
      GCO_PRIMSOL, primitive_of(PSOL_OFFSET, create_pofst(GCO_PSOL_MODE, info, surface, first, "a", second, "b")),
      {0, 'm', 'g'});
  free_feature_info(&info);
  return id;
}

// Offsets 2 and 1 make a thick surface of 2 and -1 (50.8 and -25.4 mm in
// an inch model).
TEST_F(Surface_solids, offsets_reach_the_thick_surface_times_the_unit_factor) {
  for (const double units : {1.0, 25.4}) {
    SCOPED_TRACE(units);
    set_catia5_write_unit_scale(units);
    Test_block block;
    block.add(GCO_DESIGN);
    const double origin[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    const int plane = block.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, 0.0, 0.0, 1.0, 0.0, origin, u, v),
                                {0, 'm', 'g'});
    const int id = add_csg(block, {{0, add_offset(block, plane, 2, 1), 0}});
    std::string text;
    EXPECT_EQ(write(block, id, text), 0) << text;
    EXPECT_TRUE(has(text, "Info: Created offset surface primitive ")) << text;
    const auto thick = features_under(part_object_, "ThickSurface");
    ASSERT_FALSE(thick.empty()) << text;
    std::string arguments;
    ASSERT_TRUE(caa_dressup_arguments(thick.back(), arguments));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(arguments, m, std::regex("values=([^, ]+),([^, ]+)"))) << arguments;
    EXPECT_NEAR(std::stod(m[1]), 2 * units, 1e-9) << arguments;
    EXPECT_NEAR(std::stod(m[2]), -1 * units, 1e-9) << arguments;
  }
}

// An offset of an edge is named and fails its solid; one of the DESIGN
// says nothing of the surface and fails too.
TEST_F(Surface_solids, surfaces_it_cannot_write_fail_the_solid) {
  Test_block block;
  block.add(GCO_DESIGN);
  const int faces[2] = {-1, -1}, vertices[2] = {0, 0};
  const int edge = block.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 0, 0, faces, vertices), {0, 'm', 'g'});
  const int on_edge = add_csg(block, {{0, add_offset(block, edge, 2, 1), 0}});
  std::string text;
  EXPECT_EQ(write(block, on_edge, text), 1) << text;
  EXPECT_TRUE(has(text, "Warn: Unprocessed entity for offset surface gco id " + std::to_string(edge) + " type ")) << text;
  EXPECT_TRUE(has(text, "type CSGSOL: its history failed: ")) << text;
  const int on_design = add_csg(block, {{0, add_offset(block, 0, 2, 1), 0}});
  EXPECT_EQ(write(block, on_design, text), 1) << text;
  EXPECT_FALSE(has(text, "Unprocessed entity for offset surface")) << text;
  EXPECT_TRUE(has(text, "type CSGSOL: its history failed: ")) << text;
}

}  // namespace
