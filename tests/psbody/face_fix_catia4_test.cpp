// The small-feature repair of a CATIA V4 volume read by the model read: a
// prism whose vertical edge at (10, 10) is cut off by a sliver face, so
// that the sliver's ends on the top and bottom faces are edges shorter than
// the tolerance.  The repaired solid is a sound closed B-rep.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/analysis/viewer_tol_rows.h"
#include "psbody/repairs/face_fix_loop.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"

namespace {

using c4test::add_prism;

class Face_fix_catia4_test : public Catia4_model_file_test {};

TEST_F(Face_fix_catia4_test, VolumeWithSliverFaceAndShortEdgesIsRepairedIntoASoundSolid) {
  const double tol = 0.001, d = 0.00035;  // the sliver 0.0005 wide
  c4test::Model_builder m;
  c4test::Volume_builder v(m);
  const std::vector<int> faces = add_prism(v.faces(), {{0, 0}, {10, 0}, {10, 10 - d}, {10 - d, 10}, {0, 10}}, 10);
  v.add_volume(faces);
  std::filesystem::create_directories(temp_path("model"));
  GCO_block_struct& block = blocks_[0];
  ASSERT_EQ(read(m, "model/part.model", block), 0) << progress_text();
  int solid = 0;
  for (int i = 1; i < block.num_ents; ++i)
    if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_BREPSOL) solid = i;
  ASSERT_GT(solid, 0);
  Brep_check_options closed;
  closed.closed = true;
  closed.tolerance = 2 * tol;
  closed.uv_tolerance = 2 * tol;
  ASSERT_EQ(join_faults(check_brep_consistency(&block, solid, closed)), "");
  const BREPSOL* s = brep_solid_record(&block, solid);
  ASSERT_EQ(sum_counts(s->nfaces, s->nshells), 7);

  open_progress();
  ASSERT_EQ(check_viewer_tols(&block, solid, tol, tol, tol), 0);
  EXPECT_EQ(fix_solid_faces(&block, tol, solid), 0);
  s = brep_solid_record(&block, solid);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(sum_counts(s->nfaces, s->nshells), 6);
  std::string report;
  std::istringstream in(progress_text());
  for (std::string l; std::getline(in, l);)
    if (l.find("#AMSG00") != std::string::npos) report += l.substr(l.find("#AMSG00")) + "\n";
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/psbody/small_features_catia4_volume.txt", report);
  EXPECT_EQ(join_faults(check_brep_consistency(&block, solid, closed)), "");
}

}  // namespace
