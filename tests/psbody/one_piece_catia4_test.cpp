// The volumes of CATIA V4 models, read by the model read, made as kernel
// solids in one piece with "check": cubes and the capped cylinder of
// psurface halves each become one solid the checker accepts, of the volume
// the reader stored for it; a prism with a sliver face and edges shorter
// than the tolerance does so after the small-feature repair, its repairs
// listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "psbody/bodies/primitive_body.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/catia4/catia4_model_file_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"

namespace {

using psb::volume_of;

using psb::check_tokens;

// The number of faults CHCKEN finds in the body (-1 when it fails).
int check_faults(int body) {
  const std::vector<int> found = check_tokens(body);
  return found == std::vector<int>{-1} ? -1 : static_cast<int>(found.size());
}

using psb::body_type;

// The mass-properties record (kind 13) of a volume element: its volume,
// its centre of gravity and its surface area among the twelve reals.
void add_mass_properties(c4test::Model_builder& m, int volume, double v, double area) {
  c4test::Payload p;
  p.f64s({0, v, 0, 0, 0, 0, 0, 0, 0, 0, 0, area});
  m.element(volume).subs.push_back(c4test::Sub_record{13, p});
}

// The faces of a convex solid whose normal, where the solid's centre is
// nearest to them, does not point away from the centre.
int faces_facing_inwards(int body) {
  const int n = 1, option = KERNEL_MASS_WITH_CENTRE;
  const double accuracy = 0.99;
  int area = 0, volume = 0, centre = 0, inertia = 0, ifail = 0;
  MASSPR(&n, &body, &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  if (ifail != 0) return -1;
  const std::vector<double> c = psb::reals(centre);
  if (c.size() != 3) return -1;
  int list = 0, count = 0;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&body, &face_class, &list, &count, &ifail);
  std::vector<int> faces(static_cast<size_t>(count > 0 ? count : 0));
  const int first = 1;
  if (count > 0) GTTGLI(&list, &first, &count, faces.data(), &ifail);
  int inwards = 0;
  for (int face : faces) {
    // A point of the face: the middle of its surface's parameter box where
    // that is bounded, else the point of the face nearest to the centre.
    psb::Vec p = {c[0], c[1], c[2]};
    int surface = 0, sense = 0;
    double ur[2] = {0, 0}, vr[2] = {0, 0};
    IDSOFF(&face, &surface, &sense, &ifail);
    ENSUPA(&surface, ur, vr, &ifail);
    if (ifail == 0 && std::fabs(ur[1] - ur[0]) < 1e6 && std::fabs(vr[1] - vr[0]) < 1e6) {
      const double u = 0.5 * (ur[0] + ur[1]), v = 0.5 * (vr[0] + vr[1]);
      ENPOPS(&surface, &u, &v, p.data(), &ifail);
    }
    double d = 0;
    const psb::Vec normal = psb::face_normal_at(face, p, &d);
    double closest[3] = {0, 0, 0}, uv[2] = {0, 0};
    CLPTFA(p.data(), &face, &d, closest, uv, &ifail);
    double out = 0;
    for (int k = 0; k < 3; ++k) out += normal[static_cast<size_t>(k)] * (closest[k] - c[static_cast<size_t>(k)]);
    if (!(out > 0)) ++inwards;
  }
  return inwards;
}

std::vector<int> solids_of(const GCO_block_struct& block) {
  std::vector<int> solids;
  for (int i = 1; i < block.num_ents; ++i)
    if (block.gco_data[i].header && block.gco_data[i].header->entity_type == GCO_BREPSOL) solids.push_back(i);
  return solids;
}

class One_piece_catia4_test : public Catia4_model_file_test {
 protected:
  void SetUp() override {
    Catia4_model_file_test::SetUp();
    kernel_session_start(KERNEL_STANDALONE);
    std::filesystem::create_directories(temp_path("model"));
  }
  void TearDown() override {
    kernel_faults_off();
    kernel_session_start(KERNEL_STANDALONE);
    Catia4_model_file_test::TearDown();
  }
};

TEST_F(One_piece_catia4_test, EveryVolumeBecomesOneCheckedSolidOfTheReadersVolume) {
  c4test::Model_builder m;
  c4test::Volume_builder v(m);
  // The half circles of the cylinder are cubics: the area under one is
  // 48 (1/3 - 1/2 + 1/5) = 1.6, so the cylinder of height 2 holds 6.4.
  const int cube = v.add_volume(v.add_cube({4, 0, 0}, 2).faces, c4test::Volume_spec{{}, {}, true, true, "*CUBE"});
  add_mass_properties(m, cube, 8, 24);
  const int block_volume =
      v.add_volume(v.add_cube({-20, 5, 1}, 7.5).faces, c4test::Volume_spec{{}, {}, true, true, "*BLOCK"});
  add_mass_properties(m, block_volume, 7.5 * 7.5 * 7.5, 6 * 7.5 * 7.5);
  const int cylinder =
      v.add_volume(v.add_split_cylinder(true), c4test::Volume_spec{{}, {1, 0, 0, 1}, true, true, "*CYLINDER"});
  add_mass_properties(m, cylinder, 6.4, 0);
  run_settings.mprops = 1;
  GCO_block_struct& block = blocks_[0];
  ASSERT_EQ(read(m, "model/volumes.model", block), 0) << progress_text();
  const std::vector<int> solids = solids_of(block);
  ASSERT_EQ(solids.size(), 3u) << progress_text();

  open_progress();
  run_settings.parasolid.nocheck = 0;
  const double scale = run_settings.scale;
  for (int solid : solids) {
    SCOPED_TRACE(solid);
    int row = -1, n = 5;
    double props[5] = {0, 0, 0, 0, 0};
    ASSERT_EQ(find_attribute_key(&block, solid, 80001, &row), 0);
    ASSERT_EQ(get_attribute_reals(&block, solid, row, &n, props), 0);
    const double stored = props[0];
    ASSERT_GT(stored, 0);
    int body = 0;
    ASSERT_EQ(primitive_brep_to_ps_body(&block, solid, &body), 0) << progress_text();
    EXPECT_EQ(body_type(body), KERNEL_BODY_SOLID);
    EXPECT_EQ(check_faults(body), 0);
    EXPECT_EQ(faces_facing_inwards(body), 0);
    EXPECT_NEAR(volume_of(body) * scale * scale * scale, stored, 1e-6 * stored);
  }
  const std::string text = progress_text();
  EXPECT_EQ(text.find("Solid mend unsuccessful"), std::string::npos) << text;
  EXPECT_EQ(text.find("CHCKEN gives"), std::string::npos) << text;
}

// A prism of height h over the polygon (counter-clockwise seen from +z) as
// CATIA V4 faces on planes facing outwards, the neighbouring faces' edges
// on one line each: bottom, top, then the sides.
using c4test::add_prism;

// The prism's vertical edge at (10, 10) cut off by a sliver face 0.0007
// wide, whose ends on the top and bottom are edges of that length: with
// "ps_fix_small" the sliver goes before the kernel sees the solid, which
// becomes one solid the checker accepts; the repairs are on the "#AMSG00"
// lines.
TEST_F(One_piece_catia4_test, AVolumeWithASliverFaceBecomesOneSolidAfterTheSmallFeatureRepair) {
  const double d = 0.0005;
  c4test::Model_builder m;
  c4test::Volume_builder v(m);
  v.add_volume(add_prism(v.faces(), {{0, 0}, {10, 0}, {10, 10 - d}, {10 - d, 10}, {0, 10}}, 10));
  GCO_block_struct& block = blocks_[0];
  ASSERT_EQ(read(m, "model/sliver.model", block), 0) << progress_text();
  const std::vector<int> solids = solids_of(block);
  ASSERT_EQ(solids.size(), 1u);
  const BREPSOL* s = static_cast<const BREPSOL*>(block.gco_data[solids[0]].entity);
  ASSERT_EQ(sum_counts(s->nfaces, s->nshells), 7);

  open_progress();
  run_settings.parasolid.nocheck = 0;
  run_settings.parasolid.ps_fix_small = 1;
  int body = 0;
  ASSERT_EQ(primitive_brep_to_ps_body(&block, solids[0], &body), 0) << progress_text();
  EXPECT_EQ(body_type(body), KERNEL_BODY_SOLID);
  EXPECT_EQ(check_faults(body), 0);
  int faces = 0, ifail = 0, list = 0;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&body, &face_class, &list, &faces, &ifail);
  EXPECT_EQ(faces, 6);
  const double scale = run_settings.scale;
  // The sliver's corner is taken in within the tolerance (0.0025) along
  // sides 10 long.
  EXPECT_NEAR(volume_of(body) * scale * scale * scale, 1000, 10 * 10 * 0.0025);
  std::string report;
  std::istringstream in(progress_text());
  for (std::string l; std::getline(in, l);)
    if (l.find("#AMSG00") != std::string::npos) report += l.substr(l.find("#AMSG00")) + "\n";
  EXPECT_NE(report, "");
  expect_golden_file(std::string(GCV_TEST_DATA_DIR) + "/psbody/one_piece_small_features.txt", report);
  EXPECT_EQ(progress_text().find("Solid mend unsuccessful"), std::string::npos) << progress_text();
}

// A cube volume whose top face lies on a plane 1e-4 above its edges and
// corners (the lines and corners of the side faces), beyond the kernel's
// tolerance of exact edges and vertices (1e-8 m): without "heal" the
// checker finds the corners off the top face's surface and the body is
// refused; with it the top edges and corners are brought onto all their
// faces (up onto the top face) and the checker accepts the solid.
TEST_F(One_piece_catia4_test, AVolumeWithAFaceShiftedOffItsEdgesIsCheckedCleanOnlyWhenHealed) {
  const double lift = 1e-4;
  c4test::Model_builder m;
  c4test::Volume_builder v(m);
  v.add_volume(add_prism(v.faces(), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10, lift));
  GCO_block_struct& block = blocks_[0];
  ASSERT_EQ(read(m, "model/shifted_face.model", block), 0) << progress_text();
  const std::vector<int> solids = solids_of(block);
  ASSERT_EQ(solids.size(), 1u) << progress_text();
  run_settings.parasolid.pstolmodel = 0;
  const double scale = run_settings.scale;
  for (int heal : {0, 1}) {
    SCOPED_TRACE(heal);
    run_settings.parasolid.heal = heal;
    // Made without the builder's check, then checked here.
    open_progress();
    run_settings.parasolid.nocheck = 1;
    int body = 0;
    ASSERT_EQ(primitive_brep_to_ps_body(&block, solids[0], &body), 0) << progress_text();
    const std::vector<int> tokens = check_tokens(body);
    if (heal) {
      EXPECT_TRUE(tokens.empty()) << tokens.size();
      EXPECT_EQ(body_type(body), KERNEL_BODY_SOLID);
      // The top edges and corners go up onto the top face.
      EXPECT_NEAR(volume_of(body) * scale * scale * scale, 100 * (10 + lift), 1e-6 * 1000);
    } else {
      ASSERT_FALSE(tokens.empty());
      for (int t : tokens) EXPECT_TRUE(t == KERNEL_FAULT_VERTEX_NOT_ON_SURFACE || t == KERNEL_FAULT_EDGE_NOT_ON_SURFACE) << t;
      EXPECT_NE(std::find(tokens.begin(), tokens.end(), KERNEL_FAULT_VERTEX_NOT_ON_SURFACE), tokens.end());
    }
    // Made with the builder's check: kept only when healed.
    open_progress();
    run_settings.parasolid.nocheck = 0;
    body = 0;
    EXPECT_EQ(primitive_brep_to_ps_body(&block, solids[0], &body), heal ? 0 : -1) << progress_text();
    EXPECT_EQ(body != 0, heal == 1);
    EXPECT_EQ(progress_text().find("Solid mend unsuccessful") == std::string::npos, heal == 1) << progress_text();
    EXPECT_EQ(progress_text().find("Unsuccessful result for healing process"), std::string::npos) << progress_text();
  }
}

}  // namespace
