// One kernel solid made in one piece from a GCO B-rep solid: topology,
// geometry, tolerances and the check, and what a failure leaves behind.
#include "psbody/bodies/primitive_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/solidfix/solid_fix.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep/heal_fixtures.h"
#include "tests/support/brep/split_fixtures.h"
#include "tests/support/brep_fixtures.h"

namespace {

class PrimitiveBodyTest : public Psbody_test {};

constexpr double kPi = 3.14159265358979323846;

using psb::volume_of;

int count_of(int body, int entity_class) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&body, &entity_class, &list, &count, &ifail);
  return ifail == 0 ? count : -1;
}

using psb::body_type;

// The live kernel bodies among the first tags of the session.
int live_bodies() {
  int n = 0;
  for (int tag = 1; tag < 2000; ++tag) {
    int types[4] = {0, 0, 0, 0}, got = 0, ifail = 0;
    const int max = 4;
    ENENTY(&tag, &max, &got, types, &ifail);
    if (ifail == 0 && got >= 2 && types[1] == KERNEL_CLASS_BODY) ++n;
  }
  return n;
}

double edge_tolerance(int body) {
  int list = 0, count = 0, ifail = 0;
  const int edge_class = KERNEL_CLASS_EDGE;
  IDCOEN(&body, &edge_class, &list, &count, &ifail);
  if (ifail != 0 || count < 1) return -1;
  int edge = 0;
  const int first = 1, one = 1;
  GTTGLI(&list, &first, &one, &edge, &ifail);
  double t = 0;
  OUTLEN(&edge, &t, &ifail);
  return ifail == 0 ? t : -1;
}

// The cube's face -z put on a flat bilinear psurface whose normal is +z,
// so that the face runs against it (dirn -1).
void put_bottom_on_psurface(Test_block& block, const Brep_fixture_ids& ids, double size) {
  const double poles[16] = {0, 0, 0, 1, size, 0, 0, 1, 0, size, 0, 1, size, size, 0, 1};
  PSURFACE* s = create_psurface(PSURFACE_MODE_BSPLINE, short(1), short(1), short(2), short(2), poles, 0.0);
  ASSERT_NE(s, nullptr);
  HEntity_definition& slot = block[ids.surfaces[0]];
  free_plane(&slot.entity);
  slot.entity = s;
  slot.header->entity_type = GCO_PSURFACE;
  FACE* f = static_cast<FACE*>(block[ids.faces[0]].entity);
  // The face turned over in place: its sense, its uses' senses and the
  // order of its uses; its (u, v) curves go (they are made again).
  f->dirn = -f->dirn;
  const int n = f->nedges[0];
  for (int k = 0; k < n; ++k) f->direction[k] = -f->direction[k];
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    std::swap(f->edgeptr[i], f->edgeptr[j]);
    std::swap(f->direction[i], f->direction[j]);
  }
  for (int k = 0; k < n; ++k) free_pcurve(&f->edgecurve[k]);
}

TEST_F(PrimitiveBodyTest, ACubeBecomesOneSolidWithItsTolerancesAndWithoutCheck) {
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  const int slots = block.count();
  int body = 0;
  ASSERT_EQ(primitive_brep_to_ps_body(block.block(), ids.solid, &body), 0) << progress_text();
  ASSERT_NE(body, 0);
  EXPECT_EQ(body_type(body), KERNEL_BODY_SOLID);
  EXPECT_EQ(count_of(body, KERNEL_CLASS_SHELL), 1);
  EXPECT_EQ(count_of(body, KERNEL_CLASS_FACE), 6);
  EXPECT_EQ(count_of(body, KERNEL_CLASS_EDGE), 12);
  EXPECT_EQ(count_of(body, KERNEL_CLASS_VERTEX), 8);
  EXPECT_NEAR(volume_of(body), 1e-6, 1e-12);
  // Tolerant modelling at level 3 gives the exact edges the smallest
  // kernel tolerance rather than none.
  EXPECT_GT(edge_tolerance(body), 0);
  // The caller's block is left as it was.
  EXPECT_EQ(block.count(), slots);
  EXPECT_EQ(live_bodies(), 1);
}

TEST_F(PrimitiveBodyTest, WithCheckACleanBodyIsKept) {
  run_settings.parasolid.nocheck = 0;
  Test_block block;
  const Brep_fixture_ids ids = add_capped_cylinder_brep(block, 2.0, 5.0);
  int body = 0;
  ASSERT_EQ(primitive_brep_to_ps_body(block.block(), ids.solid, &body), 0) << progress_text();
  EXPECT_EQ(progress_text().find("Solid mend unsuccessful"), std::string::npos) << progress_text();
  // The side face runs against its cylinder (dirn -1) and is attached
  // with sense 1: the solid has its true, positive volume.
  EXPECT_NEAR(volume_of(body), kPi * 4 * 5 * 1e-9, 1e-12);
}

TEST_F(PrimitiveBodyTest, APsurfaceFaceAgainstItsSurfaceIsMadeReversed) {
  run_settings.parasolid.nocheck = 0;
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  put_bottom_on_psurface(block, ids, 10.0);
  int body = 0;
  ASSERT_EQ(primitive_brep_to_ps_body(block.block(), ids.solid, &body), 0) << progress_text();
  EXPECT_NEAR(volume_of(body), 1e-6, 1e-12);
  // Every kernel face faces out of the cube, the bottom one (-z) too.
  const double c = 0.005, e = 0.01;
  const double centres[6][3] = {{c, c, 0}, {c, c, e}, {c, 0, c}, {c, e, c}, {0, c, c}, {e, c, c}};
  int list = 0, count = 0, ifail = 0;
  const int face_class = KERNEL_CLASS_FACE, first = 1;
  IDCOEN(&body, &face_class, &list, &count, &ifail);
  ASSERT_EQ(count, 6);
  std::vector<int> faces(6, 0);
  GTTGLI(&list, &first, &count, faces.data(), &ifail);
  int matched = 0;
  for (int face : faces) {
    for (const auto& p : centres) {
      double d = 0;
      const psb::Vec normal = psb::face_normal_at(face, {p[0], p[1], p[2]}, &d);
      if (d > 1e-9) continue;
      ++matched;
      const double out = normal[0] * (p[0] - c) + normal[1] * (p[1] - c) + normal[2] * (p[2] - c);
      EXPECT_NEAR(out, c, 1e-9) << "face at " << p[0] << " " << p[1] << " " << p[2];
    }
  }
  EXPECT_EQ(matched, 6);
  const PSURFACE* s = static_cast<PSURFACE*>(block[ids.surfaces[0]].entity);
  EXPECT_EQ(block[ids.surfaces[0]].header->entity_type, GCO_PSURFACE);
  EXPECT_EQ(s->rows[0][1][0], 10.0);
}

TEST_F(PrimitiveBodyTest, ARefusedFlatPsurfaceIsAttachedAsAPlane) {
  Test_block block;
  const Brep_fixture_ids ids = add_cube_brep(block);
  put_bottom_on_psurface(block, ids, 10.0);
  kernel_fault_set("ATTGEO", 1, KERNEL_GEOMETRY_CHECK);
  int body = 0;
  ASSERT_EQ(primitive_brep_to_ps_body(block.block(), ids.solid, &body), 0) << progress_text();
  EXPECT_NE(progress_text().find("The Surface Geometry does not pass Parasolid's checks\n"), std::string::npos);
  EXPECT_NEAR(volume_of(body), 1e-6, 1e-12);
  int list = 0, count = 0, ifail = 0;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&body, &face_class, &list, &count, &ifail);
  EXPECT_EQ(count, 6);
}

TEST_F(PrimitiveBodyTest, AFailedAttachmentLeavesNoBody) {
  struct Case {
    const char* routine;
    int call;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"ATTGEO", 1, "in attachment of surface"},   // the first face (a plane: no repair)
      {"ATTGEO", 7, "in attachment of curve"},     // the first edge
      {"ATTGEO", 19, "in attachment of vertex to solid topology"},  // the first vertex
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    kernel_session_start(KERNEL_STANDALONE);
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    kernel_fault_set(c.routine, c.call, KERNEL_GEOMETRY_CHECK);
    int body = 7;
    EXPECT_EQ(primitive_brep_to_ps_body(block.block(), ids.solid, &body), -1);
    kernel_faults_off();
    EXPECT_EQ(body, 0);
    EXPECT_NE(progress_text().find(c.line), std::string::npos) << progress_text();
    EXPECT_EQ(live_bodies(), 0);
  }
}

// The cube with its vertices 1e-4 off its planes, healed and checked by
// the kernel without tolerant modelling: the heal succeeds and the check
// keeps the body whole.
TEST_F(PrimitiveBodyTest, AHealedPerturbedCubeIsAcceptedByTheCheck) {
  run_settings.parasolid.nocheck = 0;
  run_settings.parasolid.pstolmodel = 0;
  run_settings.parasolid.heal = 1;
  Test_block block;
  const Brep_fixture_ids ids = add_perturbed_cube_brep(block);
  int body = 0;
  ASSERT_EQ(primitive_brep_to_ps_body(block.block(), ids.solid, &body), 0) << progress_text();
  ASSERT_NE(body, 0);
  EXPECT_EQ(progress_text().find("Unsuccessful result for healing process"), std::string::npos) << progress_text();
  EXPECT_EQ(progress_text().find("Solid mend unsuccessful"), std::string::npos) << progress_text();
  EXPECT_EQ(body_type(body), KERNEL_BODY_SOLID);
  EXPECT_NEAR(volume_of(body), 1e-6, 1e-10);
}

using psb::check_tokens;

// The perturbed cube without heal: the vertex fixing before the kernel
// takes its corners in towards where their (unmoved) lines meet, but not
// onto their planes, and the check finds them off their curves and
// surfaces; the body is refused.
TEST_F(PrimitiveBodyTest, WithoutHealThePerturbedCubeFailsTheCheck) {
  run_settings.parasolid.pstolmodel = 0;
  run_settings.parasolid.heal = 0;
  {
    run_settings.parasolid.nocheck = 1;
    Test_block block;
    const Brep_fixture_ids ids = add_perturbed_cube_brep(block);
    int body = 0;
    ASSERT_EQ(primitive_brep_to_ps_body(block.block(), ids.solid, &body), 0) << progress_text();
    const std::vector<int> tokens = check_tokens(body);
    ASSERT_FALSE(tokens.empty());
    EXPECT_TRUE(std::find(tokens.begin(), tokens.end(), KERNEL_FAULT_VERTEX_NOT_ON_SURFACE) != tokens.end() ||
                std::find(tokens.begin(), tokens.end(), KERNEL_FAULT_VERTEX_NOT_ON_CURVE) != tokens.end());
    int ifail = 0;
    DELENT(&body, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  open_progress();
  run_settings.parasolid.nocheck = 0;
  Test_block block;
  const Brep_fixture_ids ids = add_perturbed_cube_brep(block);
  int body = 0;
  EXPECT_EQ(primitive_brep_to_ps_body(block.block(), ids.solid, &body), -1) << progress_text();
  EXPECT_EQ(body, 0);
  EXPECT_NE(progress_text().find("Solid mend unsuccessful"), std::string::npos) << progress_text();
  EXPECT_EQ(live_bodies(), 0);
}

// The cube with its top face's plane lifted off the face's edges and
// corners (which stay on the other faces): by 5e-6 the lift lies within
// the kernel's tolerance of exact edges and vertices (1e-8 m) and the body
// is accepted as it is; by 1e-4 the check finds the corners off the top
// face's surface and, without heal, the body is refused; with heal it is
// accepted.
TEST_F(PrimitiveBodyTest, AFaceLiftedOffItsEdgesIsRefusedBeyondTheKernelToleranceUnlessHealed) {
  run_settings.parasolid.nocheck = 0;
  run_settings.parasolid.pstolmodel = 0;
  struct Case {
    double lift;
    int heal, result;
  } cases[] = {{5e-6, 0, 0}, {1e-4, 0, -1}, {1e-4, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lift) + (c.heal ? " healed" : ""));
    open_progress();
    run_settings.parasolid.heal = c.heal;
    Test_block block;
    const Brep_fixture_ids ids = add_cube_brep(block);
    auto* top = static_cast<PLANE*>(block[ids.surfaces[1]].entity);
    ASSERT_EQ(top->c, 1);
    top->d -= c.lift;
    top->org[2] += c.lift;
    int body = 0;
    EXPECT_EQ(primitive_brep_to_ps_body(block.block(), ids.solid, &body), c.result) << progress_text();
    const std::string text = progress_text();
    if (c.result != 0) {
      EXPECT_EQ(body, 0);
      EXPECT_NE(text.find("Vertex not on surface - face "), std::string::npos) << text;
      EXPECT_NE(text.find("Solid mend unsuccessful"), std::string::npos) << text;
      continue;
    }
    EXPECT_EQ(body_type(body), KERNEL_BODY_SOLID);
    EXPECT_EQ(text.find("CHCKEN gives"), std::string::npos) << text;
    EXPECT_EQ(text.find("Unsuccessful result for healing process"), std::string::npos) << text;
  }
}

// With fix_pdegen a face of a partly collapsed psurface is split before the
// body is made, and the growth of the working block is reported.
TEST_F(PrimitiveBodyTest, APartlyCollapsedPsurfaceIsSplitWithFixPdegen) {
  for (int fix : {0, 1}) {
    SCOPED_TRACE(fix);
    open_progress();
    Test_block block(64);
    const Brep_fixture_ids ids = add_pinched_sheet(block);
    // The sheet's face alone, as a solid (the body need not close).
    block[ids.solid].header->entity_type = GCO_BREPSOL;
    run_settings.parasolid.fix_pdegen = fix;
    int body = 0;
    primitive_brep_to_ps_body(block.block(), ids.solid, &body);
    const std::string log = progress_text();
    EXPECT_EQ(log.find("Partial Degen Fix has increased num_ents from ") != std::string::npos, fix == 1) << log;
    EXPECT_EQ(log.find("Error in processing of partially degenerate surface"), std::string::npos) << log;
    // The caller's block is untouched: the split works on the copy.
    const BREPSOL* s = static_cast<const BREPSOL*>(block[ids.solid].entity);
    EXPECT_EQ(s->nshells == 1 ? s->nfaces[0] : -1, 1);
  }
}

}  // namespace
