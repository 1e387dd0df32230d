// Face edges split at the poles of their surfaces, as the analysis report
// prepares its solids: a meridian circle through both poles of a sphere
// face is cut twice, an edge that ends at a pole is not cut, and a face on
// a surface without collapsed sides is left alone.
#include "geometry/brep/splits/pole_splits.h"

#include <cmath>
#include <numbers>

#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/analysis/model_analysis.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class PoleSplitsTest : public Gcv_test {};

constexpr double pi = std::numbers::pi;

// An open solid of one sphere face bounded by the meridian circle of the
// xz plane, a full arc from (r, 0, 0) over the north and the south pole.
Brep_fixture_ids add_meridian_hemisphere(Test_block& b, double r) {
  Curved_shape s;
  s.complet = 1;
  s.vertices = {{r, 0, 0}};
  const double orient[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};  // x, z, -y as columns
  const double local[3] = {0, 0, 0};
  s.edges = {{GCO_CONIC, create_conic(CONIC_MODE_ARC, local, r, 0.0, 2 * pi, orient), 0, 0}};
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  s.faces = {{GCO_SPHERE, create_sphere(CREATE_SPHERE_FULL, r, origin, x, z), -1, {{along(0, 1)}}}};
  const Brep_fixture_ids ids = add_curved_shape(b, s);
  b.block()->gco_data[ids.solid].he_id = 0;
  for (int f : ids.faces) b.block()->gco_data[f].he_id = 0;
  return ids;
}

TEST_F(PoleSplitsTest, MeridianThroughBothPolesIsCutTwice) {
  Test_block b;
  const Brep_fixture_ids ids = add_meridian_hemisphere(b, 3.0);
  const int before = b.count();
  open_progress();
  ASSERT_EQ(split_solid_degenerate_edges(b.block(), ids.solid), 0);
  EXPECT_EQ(b.block()->num_ents, before + 6);
  // New vertices at before + 2 and before + 5: the south pole first, then
  // the north.
  const VERTEX* south = brep_record<VERTEX>(b.block(), before + 2, GCO_VERTEX);
  const VERTEX* north = brep_record<VERTEX>(b.block(), before + 5, GCO_VERTEX);
  ASSERT_NE(south, nullptr);
  ASSERT_NE(north, nullptr);
  EXPECT_NEAR(south->org[2], -3.0, 1e-6);
  EXPECT_NEAR(north->org[2], 3.0, 1e-6);
  EXPECT_EQ(brep_record<EDGE>(b.block(), before, GCO_EDGE) != nullptr, true);
  EXPECT_EQ(b.block()->gco_data[before + 1].header->entity_type, GCO_CONIC);
  const FACE* f = brep_record<FACE>(b.block(), ids.faces[0], GCO_FACE);
  EXPECT_EQ(f->nedges[0], 3);
  EXPECT_EQ(check_brep_validity(b.block(), ids.solid), 0) << progress_text();
}

TEST_F(PoleSplitsTest, EdgeEndingAtThePolesIsNotCut) {
  Test_block b;
  const Brep_fixture_ids ids = add_seamed_sphere_brep(b);
  for (int f : ids.faces) b.block()->gco_data[f].he_id = 0;
  b.block()->gco_data[ids.solid].he_id = 0;
  const int before = b.count();
  ASSERT_EQ(split_solid_degenerate_edges(b.block(), ids.solid), 0);
  EXPECT_EQ(b.block()->num_ents, before);
}

TEST_F(PoleSplitsTest, FaceWithoutCollapsedSideIsLeftAlone) {
  Test_block b;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(b);
  const int before = b.count();
  EXPECT_EQ(split_degenerate_edges(b.block(), ids.faces[0]), 0);
  EXPECT_EQ(b.block()->num_ents, before);
}

}  // namespace
