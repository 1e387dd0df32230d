// The report of the kernel checker's faults on a body made from a GCO
// solid: which faults keep the body, and the lines that relate each fault
// to the GCO entities.
#include "psbody/reports/ps_check_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/geometry/ps_curves.h"
#include "psbody/bodies/ps_topology.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

class PsCheckReportTest : public Psbody_test {
 protected:
  // The checker's three lists for the faults (token, entity); no positions.
  int report(int body, const std::vector<std::pair<int, int>>& faults, GCO_block_struct* block, int solid,
             const Ps_topology& t) {
    std::vector<int> tokens, entities;
    for (const auto& [token, entity] : faults) {
      tokens.push_back(token);
      entities.push_back(entity);
    }
    int token_list = 0, entity_list = 0;
    EXPECT_EQ(create_ps_int_list(tokens.data(), static_cast<int>(tokens.size()), &token_list), 0);
    EXPECT_EQ(create_ps_tag_list(entities.data(), static_cast<int>(entities.size()), &entity_list), 0);
    before_ = progress_text().size();
    return report_ps_check_faults(body, token_list, entity_list, 0, static_cast<int>(faults.size()), block, solid, t);
  }
  std::string lines() const { return progress_text().substr(before_); }
  bool has(const std::string& line) const { return lines().find(line) != std::string::npos; }
  size_t before_ = 0;
};

using psb::volume_of;

TEST_F(PsCheckReportTest, ABodyOnlyInsideOutIsKeptAndTurnedWhenItsVolumeIsNegative) {
  for (bool inside_out : {false, true}) {
    SCOPED_TRACE(inside_out);
    const kernel_bodies::Made cube = kernel_bodies::cube(0.01, inside_out);
    ASSERT_TRUE(cube.ok()) << cube.error;
    Test_block block;
    Ps_topology none;
    EXPECT_EQ(report(cube.body, {{13801, cube.body}}, block.block(), -1, none), 10);
    EXPECT_TRUE(has("Body is inside out - tag " + std::to_string(cube.body) + "\n")) << lines();
    EXPECT_TRUE(has("volume ")) << lines();
    EXPECT_EQ(has("Volume ok - error ignored\n"), !inside_out) << lines();
    EXPECT_EQ(has("Body faces reversed\n"), inside_out) << lines();
    EXPECT_GT(volume_of(cube.body), 0);
  }
  // With another fault beside it the body is not measured and not kept.
  const kernel_bodies::Made cube = kernel_bodies::cube(0.01, true);
  Test_block block;
  Ps_topology none;
  EXPECT_EQ(report(cube.body, {{13801, cube.body}, {13804, cube.faces[0]}}, block.block(), -1, none), 0);
  EXPECT_FALSE(has("volume ")) << lines();
  EXPECT_LT(volume_of(cube.body), 0);
}

TEST_F(PsCheckReportTest, FaceFaceInconsistenciesAloneAreDowngraded) {
  const kernel_bodies::Made cube = kernel_bodies::cube(0.01);
  Test_block block;
  Ps_topology none;
  EXPECT_EQ(report(cube.body, {{13816, cube.faces[0]}, {13816, cube.faces[1]}}, block.block(), -1, none), 10);
  EXPECT_TRUE(has("Error - face - face inconsistency\n")) << lines();
  EXPECT_TRUE(has("Errors may be incorrect - downgraded to warning\nSolid will be created\n")) << lines();
  EXPECT_EQ(report(cube.body, {{13816, cube.faces[0]}, {13804, cube.faces[1]}}, block.block(), -1, none), 0);
  EXPECT_FALSE(has("downgraded")) << lines();
  EXPECT_TRUE(has("Error - face self intersects\n")) << lines();
}

TEST_F(PsCheckReportTest, FaultsAreRelatedToTheSolidsFacesAndEdges) {
  // The GCO cube's topology as the kernel made it (no geometry): a face
  // fault names the face's place, id and surface and its vertices on the
  // surface; an edge fault its GCO edge and vertices.
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  Ps_topology t;
  ASSERT_EQ(create_ps_solid_topology(block.block(), ids.solid, &t), 0);
  const FACE* f = static_cast<FACE*>(block[ids.faces[2]].entity);
  const int face_tag = t.tags[static_cast<size_t>(t.shells + 1 + 2)];
  EXPECT_EQ(report(t.tags[0], {{13822, face_tag}}, block.block(), ids.solid, t), 0);
  EXPECT_TRUE(has("Vertex not on surface - face 2 id " + std::to_string(ids.faces[2]) + " surface " +
                  std::to_string(f->surfid) + "\n"))
      << lines();
  const std::string text = lines();
  size_t on = 0;
  for (size_t at = text.find("err 0.0000000000\n"); at != std::string::npos; at = text.find("err 0.0000000000\n", at + 1))
    ++on;
  EXPECT_EQ(on, 4u) << text;
  // Each use names the vertex at its start in loop direction: the loop's
  // four corners once each.
  std::set<int> corners;
  for (size_t at = text.find("  vertex "); at != std::string::npos; at = text.find("  vertex ", at + 1))
    corners.insert(std::atoi(text.c_str() + at + 9));
  EXPECT_EQ(corners.size(), 4u) << text;

  const int edge_tag = t.tags[static_cast<size_t>(t.first_edge()) + 3];
  const int edge = t.edges[3];
  const EDGE* e = static_cast<EDGE*>(block[edge].entity);
  EXPECT_EQ(report(t.tags[0], {{13818, edge_tag}}, block.block(), ids.solid, t), 0);
  EXPECT_TRUE(has("Vertex not on curve - edge tag " + std::to_string(edge_tag) + "\n")) << lines();
  EXPECT_TRUE(has("    gco edge id " + std::to_string(edge) + "  vertex ids " + std::to_string(e->vertid[0]) + " " +
                  std::to_string(e->vertid[1]) + "\n"))
      << lines();
  EXPECT_TRUE(has("vertex " + std::to_string(e->vertid[0]) + " curve " + std::to_string(e->curvid) +
                  " dist 0.000000000"))
      << lines();
  // No geometry is attached: the kernel vertices have no points.
  EXPECT_TRUE(has("Point trace error for vertex\n")) << lines();

  EXPECT_EQ(report(t.tags[0], {{13999, edge_tag}, {13826, face_tag}}, block.block(), ids.solid, t), 0);
  EXPECT_TRUE(has("CHCKEN error 13999 tag " + std::to_string(edge_tag) + "\n")) << lines();
  EXPECT_TRUE(has("Loops inconsistent for face 2 id " + std::to_string(ids.faces[2]))) << lines();
}

}  // namespace
