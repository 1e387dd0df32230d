// The face bodies of an open solid sewn: one batch, chopped batches with a
// body left alone, failing batches, and the listing of what was made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "gco/records/brep_topology.h"
#include "psbody/bodies/open_solid_face.h"
#include "psbody/bodies/open_solid_sewing.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/psbody/psbody_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/scoped_env.h"

namespace {

// Adds nothing to Psbody_test. The tests drive the sewing at two levels: sew_ps_bodies on sheets
// made beforehand, and open_solid_to_ps_body on a brep, which makes the sheets itself and then
// sews them. Results are read from the rewritten tag list and from the progress text.
class Open_solid_sewing : public Psbody_test {};

// The sheets of n cubes of side 10 set 20 apart along x.
std::vector<int> cube_sheet_tags(int n) {
  // Each cube gives six sheets, appended cube after cube, so the sheet at index k belongs to cube
  // k / 6. With side 10 and a step of 20 there is a gap of 10 between neighbours, so sheets of
  // different cubes never touch and each cube sews on its own.
  std::vector<int> tags;
  for (int c = 0; c < n; ++c)
    for (const kernel_bodies::Made& m : kernel_bodies::cube_sheets(10, 0, {20.0 * c, 0, 0})) {
      // A sheet that could not be made is reported but its tag is still appended, so the positions
      // in the list hold. An ASSERT cannot stand here, as it needs a function returning void.
      EXPECT_TRUE(m.ok()) << m.error;
      tags.push_back(m.body);
    }
  return tags;
}

using psb::body_type;

int face_count(int body) {
  int list = 0, n = 0, ifail = 0;
  const int cls = KERNEL_CLASS_FACE;
  IDCOEN(&body, &cls, &list, &n, &ifail);
  EXPECT_EQ(ifail, 0);
  // The list IDCOEN returns is a kernel entity of its own. Without this delete each call would
  // leave one behind, and the chopped tests call this once for each body.
  DELENT(&list, &ifail);
  return n;
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  // Resuming one character further counts overlapping matches too. The tests use the count where a
  // line must appear an exact number of times, which a plain find cannot show.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

int assembly() {
  int tag = 0, ifail = 0;
  const int cls = KERNEL_ASSEMBLY_CLASS;
  CREASS(&cls, &tag, &ifail);
  EXPECT_EQ(ifail, 0);
  return tag;
}

TEST_F(Open_solid_sewing, CubeSheetsSewInOneBatchIntoOneSolid) {
  std::vector<int> tags = cube_sheet_tags(1);
  const int wires = assembly();
  tags.push_back(wires);
  // sew_ps_bodies gets only a pointer and a count, not the length of the array, so the room must
  // be there beforehand. Resize before taking data(), since growing the vector can move its
  // storage.
  tags.resize(20);
  // The count goes in and comes back changed: six sheets and the assembly make 7, and the one
  // solid with the assembly makes 2.
  int count = 7, mode = 0;
  ASSERT_EQ(sew_ps_bodies(0, 0, tags.data(), &count, &mode), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(body_type(tags[0]), KERNEL_BODY_SOLID);
  EXPECT_EQ(tags[1], wires);
  EXPECT_EQ(mode, 0);
  const std::string text = progress_text();
  const std::string expected =
      "INFO : Entities Created : 6 Bodies : 1 Wire Assembly\n"
      "INFO : Open Solid with more than one face successfully translated separately\n"
      "INFO : Invoking Parasolid Sewing - tolerance = 0.0001 metres\n"
      "INFO :   Incremental Parasolid Sewing -  Num iterations = 5\n"
      "INFO : SEWING : After: 1 Sewn ; 0 Unsewn ; 0 Problems\n";
  // The five lines are searched for as one string, so their order and the absence of other lines
  // between them are tested too.
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(Open_solid_sewing, CaseLineToleranceAndIterationsFollowTheSettings) {
  struct Case {
    int brep, failed, increm;
    double pssew;
    const char* lines;
  };
  // The first argument of the call picks the "Failed Brep" wording, and the number of failed faces
  // picks ALL (0) or NOT ALL (2). A pssew_tol of 0.5 is printed divided by 1000, as 0.0005 metres,
  // while -1 gives 0.0001. With sew_increm 0 the SEWING line follows the tolerance line directly,
  // which shows that no iterations line was written.
  const Case cases[] = {
      {1, 0, 0, 0.5,
       "INFO : Failed Brep Solid with ALL faces successfully translated separately\n"
       "INFO : Invoking Parasolid Sewing - tolerance = 0.0005 metres\n"
       "INFO : SEWING :"},
      {1, 2, 3, -1,
       "INFO : Failed Brep Solid with NOT ALL faces successfully translated separately\n"
       "INFO : Invoking Parasolid Sewing - tolerance = 0.0001 metres\n"
       "INFO :   Incremental Parasolid Sewing -  Num iterations = 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    open_progress();
    run_settings.parasolid.sew_increm = c.increm;
    run_settings.parasolid.pssew_tol = c.pssew;
    std::vector<int> tags = cube_sheet_tags(1);
    int count = 6, mode = 0;
    ASSERT_EQ(sew_ps_bodies(c.brep, c.failed, tags.data(), &count, &mode), 0);
    EXPECT_EQ(count, 1);
    EXPECT_NE(progress_text().find(c.lines), std::string::npos) << progress_text();
  }
}

TEST_F(Open_solid_sewing, WithoutSewingTheListStaysAsMade) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    // Both switches are set anew in every round, so the one from the round before is off again.
    // Round 0 has nosew, round 1 split_brep, and round 2 neither, only a count of 1: a single body
    // has nothing to be sewn to.
    run_settings.parasolid.nosew = which == 0;
    run_settings.parasolid.split_brep = which == 1;
    std::vector<int> tags = cube_sheet_tags(1);
    const std::vector<int> made = tags;
    int count = which == 2 ? 1 : 6, mode = 0;
    ASSERT_EQ(sew_ps_bodies(0, 0, tags.data(), &count, &mode), 0);
    EXPECT_EQ(count, which == 2 ? 1 : 6);
    EXPECT_EQ(tags, made);
    EXPECT_EQ(progress_text().find("Invoking Parasolid Sewing"), std::string::npos);
  }
  // An empty list is a failure, unlike the list of one body above, which returns 0 and is left as
  // it is.
  int count = 0, mode = 0;
  EXPECT_EQ(sew_ps_bodies(0, 0, nullptr, &count, &mode), -1);
}

TEST_F(Open_solid_sewing, OneBatchSewingThatFailsLeavesNothing) {
  std::vector<int> tags = cube_sheet_tags(1);
  int count = 6, mode = 0;
  // The number is the call that is to fail, here the first. With mode 0 there is no other batch to
  // carry on with, so the count drops to 0 and the result is -1.
  kernel_fault_set("PK_BODY_sew_bodies", 1, KERNEL_SEWING_FAILED);
  EXPECT_EQ(sew_ps_bodies(0, 0, tags.data(), &count, &mode), -1);
  EXPECT_EQ(count, 0);
  const std::string line = "Error " + std::to_string(KERNEL_SEWING_FAILED) + " in attempting to sew bodies\n";
  EXPECT_NE(progress_text().find(line), std::string::npos) << progress_text();
}

TEST_F(Open_solid_sewing, ChoppedSewingOfFewerThan250BodiesRunsOneBatch) {
  progress_switches.debug = 1;
  std::vector<int> tags = cube_sheet_tags(2);
  // Mode 1 asks for chopping, but 12 bodies are too few for it. The mode comes back as 1 where the
  // runs in two batches below bring back 2, and the two cubes become two solids.
  int count = 12, mode = 1;
  ASSERT_EQ(sew_ps_bodies(0, 0, tags.data(), &count, &mode), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(mode, 1);
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "INFO : Invoking Parasolid Sewing"), 1);
  EXPECT_NE(text.find("INFO : Re-try sew of 12 bodies in a single batch\n"), std::string::npos) << text;
}

// 101 sheets in two batches of 50 (VX_SEW_CHOP 2): eight cubes and two
// sheets of the ninth in the first, the rest but one in the second, and
// the last sheet left alone; an assembly after them, once.
struct Chopped {
  std::vector<int> tags;
  int wires = 0;
  Chopped() {
    tags = cube_sheet_tags(17);
    // 17 cubes give 102 sheets. Without the last there are 101, two batches of 50 and one over,
    // and the lone sheet has index 100. The assembly is appended after this, at index 101, so
    // callers pass a count of 102.
    tags.pop_back();
    wires = assembly();
    tags.push_back(wires);
    tags.resize(300);
  }
};

TEST_F(Open_solid_sewing, ChoppedSewingCountsTheBodyLeftAloneAndListsAssembliesOnce) {
  Scoped_env env;
  env.set("VX_SEW_CHOP", "2");
  Chopped c;
  // Read before the call, because the sewing writes its result into the same list.
  const int left_alone = c.tags[100];
  int count = 102, mode = 1;
  ASSERT_EQ(sew_ps_bodies(0, 0, c.tags.data(), &count, &mode), 0);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(count_of(progress_text(), "INFO : Invoking Parasolid Sewing"), 2);
  // Every sheet is in exactly one body of the list: the cubes whole in a
  // batch (0 to 7 in the first, 9 to 15 in the second) as solids, the
  // cubes cut by a batch end as sheets, the lone sheet as it was; the
  // assembly last.
  int solids = 0, faces = 0;
  // Stops before the last entry, which is the assembly and has no place in a count of solids and
  // faces.
  for (int k = 0; k < count - 1; ++k) {
    solids += body_type(c.tags[k]) == KERNEL_BODY_SOLID;
    faces += face_count(c.tags[k]);
  }
  // Sheets 0 to 47 are cubes 0 to 7, and 54 to 95 are cubes 9 to 15: 8 + 7 = 15 solids. Cube 8 is
  // cut into 48, 49 and 50 to 53, and 96 to 99 are what the second batch holds of cube 16. The
  // faces add up to 48 + 2 + 4 + 42 + 4 + 1 = 101, so none is lost or listed twice.
  EXPECT_EQ(solids, 15);
  EXPECT_EQ(faces, 101);
  EXPECT_EQ(c.tags[count - 2], left_alone);
  EXPECT_EQ(c.tags[count - 1], c.wires);
  for (int k = 0; k < count - 1; ++k) EXPECT_NE(c.tags[k], c.wires);
}

TEST_F(Open_solid_sewing, ChoppedBatchThatFailsIsPassedOver) {
  Scoped_env env;
  env.set("VX_SEW_CHOP", "2");
  Chopped c;
  int count = 102, mode = 1;
  // Cleared first, so that the 1 found afterwards was set by this run. The failed batch shows only
  // in this flag and in the text, since the call still returns 0.
  run_error_flag = 0;
  kernel_fault_set("PK_BODY_sew_bodies", 1, KERNEL_SEWING_FAILED);
  ASSERT_EQ(sew_ps_bodies(1, 0, c.tags.data(), &count, &mode), 0);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_EQ(mode, 2);
  // The second batch's bodies (its 50 sheets), the lone sheet, the
  // assembly.
  int solids = 0, faces = 0;
  for (int k = 0; k < count - 1; ++k) {
    solids += body_type(c.tags[k]) == KERNEL_BODY_SOLID;
    faces += face_count(c.tags[k]);
  }
  // Only cubes 9 to 15 of the second batch become solids. The 50 sheets of the failed batch are no
  // longer listed, which leaves 50 + 1 faces.
  EXPECT_EQ(solids, 7);
  EXPECT_EQ(faces, 51);
  EXPECT_EQ(c.tags[count - 1], c.wires);
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "INFO : SEWING :"), 1);
  EXPECT_EQ(count_of(text, "in attempting to sew bodies\n"), 1);
}

struct Built {
  int result = 0, count = 0, done = 0, failed = 0;
  // Fixed room for the tags: open_solid_to_ps_body is not told how long the array is.
  std::vector<int> tags = std::vector<int>(20000, 0);
};
Built build_open(Test_block& block, int solid) {
  reset_open_solid_face_environment();
  Built b;
  b.result = open_solid_to_ps_body(block.block(), solid, b.tags.data(), &b.count, &b.done, &b.failed);
  return b;
}

TEST_F(Open_solid_sewing, CubeFacesAreMadeAndSewnIntoOneSolid) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block, 10);
  const Built b = build_open(block, cube.solid);
  ASSERT_EQ(b.result, 0);
  // done counts the faces made, count the bodies left after sewing, so six faces end as one body.
  EXPECT_EQ(b.done, 6);
  ASSERT_EQ(b.count, 1);
  EXPECT_EQ(body_type(b.tags[0]), KERNEL_BODY_SOLID);
  const std::string text = progress_text();
  EXPECT_NE(text.find("INFO : Failed Brep Solid with ALL faces successfully translated separately\n"
                      "INFO : Invoking Parasolid Sewing - tolerance = 0.0001 metres\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(count_of(text, " ent type face body created OK\n"), 6) << text;
}

TEST_F(Open_solid_sewing, NativeCurvesPassRestartsOnceWithFullPreparation) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block, 10);
  // The fourth face is refused in the first pass (its surface twice).
  kernel_fault_set("CRTSFA", 4, KERNEL_INVALID_SURFACE);
  // The first three faces take one CRTSFA call each. The fourth takes calls 4 and 5, and both must
  // fail for the face to be refused.
  kernel_fault_set("CRTSFA", 5, KERNEL_INVALID_SURFACE);
  run_settings.parasolid.ps_use2d = 1;
  const Built b = build_open(block, cube.solid);
  // The second pass works without native curves, yet the caller's setting has to read 1 again
  // afterwards.
  EXPECT_EQ(run_settings.parasolid.ps_use2d, 1);
  ASSERT_EQ(b.result, 0);
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "INFO : face create failed using native 2D curves and no data preparation\n"
                           "INFO : re-trying with full data preparation and refitting 2D curves for this face\n"),
            1)
      << text;
  // The second pass lists every face again, the first pass's bodies not.
  ASSERT_EQ(b.count, 1);
  EXPECT_EQ(body_type(b.tags[0]), KERNEL_BODY_SOLID);
  EXPECT_EQ(b.failed, 0);
}

TEST_F(Open_solid_sewing, TopologyAttemptMakesOneSheetOrFallsBackFaceByFace) {
  run_settings.parasolid.create_osol_topol = 1;
  {
    Test_block block;
    const Brep_fixture_ids sheet = add_square_sheet(block, 10);
    const Built b = build_open(block, sheet.solid);
    ASSERT_EQ(b.result, 0);
    ASSERT_EQ(b.count, 1);
    EXPECT_EQ(b.done, 1);
    // The "created OK" line belongs to the face by face route, so its absence shows that the sheet
    // came from the topology attempt.
    EXPECT_EQ(progress_text().find("created OK"), std::string::npos) << progress_text();
    EXPECT_EQ(block[sheet.faces[0]].header->usage, 'g');
  }
  // A fresh text and a fresh kernel session, so that the counts below see the second build only.
  open_progress();
  kernel_session_start(KERNEL_STANDALONE);
  Test_block block;
  const Brep_fixture_ids sheet = add_square_sheet(block, 10);
  // The face fails alone (the surface refused twice), then is made by
  // itself.
  kernel_fault_set("CRTSFA", 1, KERNEL_INVALID_SURFACE);
  kernel_fault_set("CRTSFA", 2, KERNEL_INVALID_SURFACE);
  const Built b = build_open(block, sheet.solid);
  ASSERT_EQ(b.result, 0);
  ASSERT_EQ(b.count, 1);
  EXPECT_EQ(b.done, 1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("No osol topology attempt on face "), std::string::npos) << text;
  EXPECT_EQ(count_of(text, " ent type face body created OK\n"), 1) << text;
}

TEST_F(Open_solid_sewing, SewingThatLeavesNothingIsTriedAgainChopped) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block, 10);
  Built b;
  reset_open_solid_face_environment();
  // The steps are those of build_open, with the fault set between the reset and the build. Only
  // the first sewing call fails; the second try, with six bodies, runs as one batch and gives the
  // solid. That makes two "Invoking" lines and one error line.
  kernel_fault_set("PK_BODY_sew_bodies", 1, KERNEL_SEWING_FAILED);
  b.result = open_solid_to_ps_body(block.block(), cube.solid, b.tags.data(), &b.count, &b.done, &b.failed);
  ASSERT_EQ(b.result, 0);
  ASSERT_EQ(b.count, 1);
  EXPECT_EQ(body_type(b.tags[0]), KERNEL_BODY_SOLID);
  const std::string text = progress_text();
  EXPECT_EQ(count_of(text, "in attempting to sew bodies\n"), 1) << text;
  EXPECT_EQ(count_of(text, "INFO : Invoking Parasolid Sewing"), 2) << text;
}

}  // namespace
