// An open solid as one kernel sheet with its topology: the square sheet
// made whole (its ring face pierced), the mend of a body the check finds
// faulty, and a solid that cannot be copied.
#include "psbody/bodies/open_solid_topology.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/scoped_env.h"

namespace {

class OpenSolidTopologyTest : public Psbody_test {
 protected:
  void SetUp() override {
    Psbody_test::SetUp();
    run_settings.parasolid.nocheck = 0;
    progress_switches.write_ents = 1;
  }
};

int count_of(int body, int entity_class) {
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&body, &entity_class, &list, &count, &ifail);
  return ifail == 0 ? count : -1;
}

using psb::body_type;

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

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The square's boundary ring is closed by a second face for the topology
// and pierced again: one sheet of the square's face, its four edges and
// vertices, accepted by the check, traced as made.  The caller's block
// keeps its slots.
TEST_F(OpenSolidTopologyTest, ASquareSheetIsOneSheetBodyOfOneFace) {
  Test_block block;
  const Brep_fixture_ids ids = add_square_sheet(block);
  const int slots = block.count();
  int body = 0;
  ASSERT_EQ(create_open_solid_topol_ps(block.block(), ids.solid, &body), 0) << progress_text();
  ASSERT_GT(body, 0);
  EXPECT_EQ(body_type(body), KERNEL_BODY_SHEET);
  EXPECT_EQ(count_of(body, KERNEL_CLASS_SHELL), 1);
  EXPECT_EQ(count_of(body, KERNEL_CLASS_FACE), 1);
  EXPECT_EQ(count_of(body, KERNEL_CLASS_EDGE), 4);
  EXPECT_EQ(count_of(body, KERNEL_CLASS_VERTEX), 4);
  EXPECT_EQ(live_bodies(), 1);
  EXPECT_EQ(block.count(), slots);
  const std::string text = progress_text();
  EXPECT_TRUE(holds(text, "Parasolids tag " + std::to_string(body) + " ")) << text;
  EXPECT_TRUE(holds(text, "    ent type sheet body\n")) << text;
  EXPECT_FALSE(holds(text, "Error in Parasolids write")) << text;
}

// The square sheet with a corner 1e-4 above its plane and its edges'
// lines (which stay through the unmoved corner): without "heal" the check
// finds the corner off the face and no body is kept; with it the corner
// comes back onto the plane and the lines, and the sheet stands, checked.
// The healing works on a copy: the caller's corner stays where it was.
TEST_F(OpenSolidTopologyTest, ASheetWithACornerOffItsPlaneStandsOnlyWhenHealed) {
  run_settings.parasolid.pstolmodel = 0;
  for (int heal : {0, 1}) {
    SCOPED_TRACE(heal);
    open_progress();
    run_settings.parasolid.heal = heal;
    Test_block block;
    const Brep_fixture_ids ids = add_square_sheet(block);
    auto* corner = static_cast<VERTEX*>(block[ids.vertices[2]].entity);
    corner->org[2] += 1e-4;
    int body = 0;
    EXPECT_EQ(create_open_solid_topol_ps(block.block(), ids.solid, &body), heal ? 0 : -1) << progress_text();
    const std::string text = progress_text();
    EXPECT_EQ(holds(text, "Vertex not on curve - edge tag "), heal == 0) << text;
    EXPECT_FALSE(holds(text, "Unsuccessful result for healing process")) << text;
    EXPECT_EQ(corner->org[2], 1e-4);
    if (heal == 0) {
      EXPECT_EQ(body, 0);
      EXPECT_EQ(live_bodies(), 0);
      continue;
    }
    EXPECT_EQ(body_type(body), KERNEL_BODY_SHEET);
    EXPECT_EQ(count_of(body, KERNEL_CLASS_VERTEX), 4);
    EXPECT_EQ(live_bodies(), 1);
  }
}

// With VX_PS_MEND a faulty body is mended and checked again: clean, it is
// kept and traced as made; still faulty, it is deleted with everything the
// build made, even when the report would accept what the second check
// found.
TEST_F(OpenSolidTopologyTest, AMendedBodyIsKeptOnlyWhenTheSecondCheckIsClean) {
  struct Case {
    std::vector<std::pair<int, int>> findings;  // check, token
    int result;
    const char* line;
  };
  const std::vector<Case> cases = {
      {{{1, 13826}}, 0, "Solid mend successful  - CHCKEN OK\n"},
      {{{1, 13826}, {2, 13826}}, -1, "Solid mend successful  - but CHCKEN gives 1 faults, ifail = 0\n"},
      {{{1, 13826}, {2, 13816}}, -1, "Solid mend successful  - but CHCKEN gives 1 faults, ifail = 0\n"},
  };
  Scoped_env env;
  env.set("VX_PS_MEND", "1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.findings.size());
    kernel_session_start(KERNEL_STANDALONE);
    open_progress();
    Test_block block;
    const Brep_fixture_ids ids = add_square_sheet(block);
    for (const auto& [call, token] : c.findings) kernel_fault_set("CHCKEN finding", call, token);
    kernel_fault_set("MENDEN done", 1, 1);
    int body = 7;
    const int result = create_open_solid_topol_ps(block.block(), ids.solid, &body);
    kernel_faults_off();
    const std::string text = progress_text();
    EXPECT_EQ(result, c.result) << text;
    EXPECT_TRUE(holds(text, "Solid mend attempt in progress\n")) << text;
    EXPECT_TRUE(holds(text, c.line)) << text;
    if (c.result == 0) {
      EXPECT_GT(body, 0);
      EXPECT_EQ(live_bodies(), 1);
      EXPECT_TRUE(holds(text, "Parasolids tag " + std::to_string(body) + " ")) << text;
      EXPECT_FALSE(holds(text, "Error in Parasolids write")) << text;
    } else {
      EXPECT_EQ(body, 0);
      EXPECT_EQ(live_bodies(), 0);
    }
  }
}

// A body the check report accepts (face-face inconsistencies only) stands
// and is traced as made, not with the failure line.
TEST_F(OpenSolidTopologyTest, ABodyTheReportAcceptsIsTracedAsMade) {
  Test_block block;
  const Brep_fixture_ids ids = add_square_sheet(block);
  kernel_fault_set("CHCKEN finding", 1, 13816);
  int body = 0;
  ASSERT_EQ(create_open_solid_topol_ps(block.block(), ids.solid, &body), 0) << progress_text();
  const std::string text = progress_text();
  EXPECT_TRUE(holds(text, "Errors may be incorrect - downgraded to warning\n")) << text;
  EXPECT_TRUE(holds(text, "Parasolids tag " + std::to_string(body) + " ")) << text;
  EXPECT_FALSE(holds(text, "Error in Parasolids write")) << text;
  EXPECT_EQ(live_bodies(), 1);
}

// A solid whose face stands on an entity the copy does not take cannot be
// copied into the working block: -1 and no body, the caller then goes face
// by face.
TEST_F(OpenSolidTopologyTest, ASolidThatCannotBeCopiedGivesNoBody) {
  run_settings.parasolid.pstolmodel = 0;
  Test_block block;
  const Brep_fixture_ids ids = add_square_sheet(block);
  const double at[3] = {0, 0, 0};
  FACE* f = static_cast<FACE*>(block[ids.faces[0]].entity);
  f->surfid = block.add(GCO_POINT, create_point_at(at));
  int body = 7;
  EXPECT_EQ(create_open_solid_topol_ps(block.block(), ids.solid, &body), -1);
  EXPECT_EQ(body, 0);
  EXPECT_EQ(live_bodies(), 0);
  EXPECT_TRUE(holds(progress_text(), "Error in copy brep block - unsupported type 1\n")) << progress_text();
}

}  // namespace
