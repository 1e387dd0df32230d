// The face bodies of a B-rep sewn with their tolerance attempts, voids
// subtracted, one-face sheets set aside; the solid summary lists mapped
// to their slots.
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>
#include <sys/stat.h>
#include <TopoDS_Shape.hxx>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_measure.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "psbody/bodies/brep_solid_body.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/psbody/psbody_helpers.h"
#include "tests/psbody/psbody_fixture.h"
#include "gco/file/gco_file.h"
#include "gco/records/brep_topology.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "psbody/bodies/open_solid_face.h"
#include "tests/support/block_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

// Adds nothing to the base fixture; it gives the sewing tests a suite name of their own and serves
// as the base of Brep_solid_faces.
class Brep_solid_body : public Psbody_test {};

using kernel_bodies::Point;

// Makes the six face sheets of a cube and returns their body tags. Lengths are metres, so size
// 0.01 is a cube of 10 mm. The default leave_out of -1 matches no index, as k starts at 0;
// leave_out 1 drops the second sheet and gives the five sheets of an open box. The dropped sheet
// is still made in the kernel, only its tag is not returned.
std::vector<int> sheets_of(double size, const Point& origin = {0, 0, 0}, int leave_out = -1) {
  std::vector<int> tags;
  int k = 0;
  for (const kernel_bodies::Made& m : kernel_bodies::cube_sheets(size, 0, origin)) {
    EXPECT_TRUE(m.ok()) << m.error;
    // The increment sits in the condition so that k also advances past the sheet that is left out.
    if (k++ != leave_out) tags.push_back(m.body);
  }
  return tags;
}

// Counts the entities of one class in a body. IDCOEN hands back a kernel list that the caller has
// to delete, and its ifail is checked before DELENT overwrites it.
int count_in(int entity, int cls) {
  int list = 0, n = 0, ifail = 0;
  IDCOEN(&entity, &cls, &list, &n, &ifail);
  EXPECT_EQ(ifail, 0);
  DELENT(&list, &ifail);
  return n;
}

using psb::body_type;

using psb::volume_of;

// Counts the places where part occurs. The search resumes one character after the last hit, so
// overlapping hits count separately: "aa" occurs twice in "aaa".
int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What a sewing run leaves behind: only the first count entries of tags are results, the rest is
// spare room.
struct Sewn {
  std::vector<int> tags;
  int count = 0;
};
// Runs sew_face_bodies on bodies as if they had just been made from the faces of one B-rep. The
// bodies go in through created, while count starts at their number and is overwritten with the
// number of results. When the sewing fails, count therefore still shows the input number. The
// failed flag says that some faces could not be made.
Sewn sew(int brep, bool failed, const std::vector<int>& bodies) {
  Created_bodies created;
  created.bodies = bodies;
  Sewn s;
  s.tags.assign(bodies.size() + 4, 0);
  s.count = static_cast<int>(bodies.size());
  sew_face_bodies(brep, failed, created, s.tags.data(), &s.count);
  return s;
}

// The basic case: six sheets that close. The expected lines are searched as one string, so their
// order matters and no other line may stand between them. A side of 0.01 m gives the volume 1e-6
// cubic metres.
TEST_F(Brep_solid_body, CubeFaceBodiesSewIntoOneValidSolid) {
  const Sewn s = sew(1, false, sheets_of(0.01));
  ASSERT_EQ(s.count, 1);
  EXPECT_EQ(body_type(s.tags[0]), KERNEL_BODY_SOLID);
  EXPECT_EQ(count_in(s.tags[0], KERNEL_CLASS_FACE), 6);
  TopoDS_Shape shape;
  ASSERT_EQ(kernel_body_shape(s.tags[0], &shape), 0);
  EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
  EXPECT_NEAR(volume_of(s.tags[0]), 1e-6, 1e-12);
  const std::string text = progress_text();
  const std::string expected =
      "INFO : Failed Brep Solid with ALL faces successfully translated separately\n"
      "INFO : Invoking Parasolid Sewing - tolerance = 0.0001 metres\n"
      "INFO : SEWING : After: 1 Sewn ; 0 Unsewn ; 0 Problems\n"
      "INFO : Solid body with 6 faces\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_EQ(text.find("tolerance increased"), std::string::npos);
}

// The inner cube reaches from 0.003 to 0.007 on each axis, so it lies inside the outer one without
// touching it. Each set of sheets closes to a solid of its own, and the smaller is then taken out
// of the larger: 1000 - 64 = 936 cubic mm.
TEST_F(Brep_solid_body, NestedShellsBecomeOneSolidWithAVoid) {
  std::vector<int> bodies = sheets_of(0.01);
  for (int tag : sheets_of(0.004, {0.003, 0.003, 0.003})) bodies.push_back(tag);
  const Sewn s = sew(1, false, bodies);
  ASSERT_EQ(s.count, 1);
  EXPECT_EQ(body_type(s.tags[0]), KERNEL_BODY_SOLID);
  EXPECT_EQ(count_in(s.tags[0], KERNEL_CLASS_SHELL), 2);
  EXPECT_NEAR(volume_of(s.tags[0]), 1e-6 - 6.4e-8, 1e-12);
  TopoDS_Shape shape;
  ASSERT_EQ(kernel_body_shape(s.tags[0], &shape), 0);
  EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
  const std::string text = progress_text();
  // These lines are searched one by one, so the test fixes their wording but not their order.
  for (const char* line : {"INFO : Shell with volume 1000.00000 cubic mms\n",
                           "INFO : Shell with volume 64.00000 cubic mms\n",
                           "INFO : Single body created from 2 sewn bodies\n",
                           "INFO : Final body with volume 936.00000 cubic mms\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
}

TEST_F(Brep_solid_body, SewingToleranceLadder) {
  // Case 1 sewing that keeps leaving a body that is no solid, no sheet set
  // aside: 1e-4, 2e-4, 4e-4, then the first again.
  double tolerance = 1e-4;
  // The list starts with the tolerance of the first attempt; the loop appends the three that
  // follow, which makes four attempts in all.
  std::vector<double> used = {tolerance};
  // The assignment inside push_back feeds each result into the next call, as successive attempts
  // would.
  for (int attempt = 0; attempt < 3; ++attempt) used.push_back(tolerance = next_sewing_tolerance(attempt, tolerance, 1e-4, false));
  EXPECT_EQ(used, (std::vector<double>{1e-4, 2e-4, 4e-4, 1e-4}));
  // With the last argument true, a sheet was set aside and the tolerance stays as it is, whatever
  // the attempt.
  EXPECT_EQ(next_sewing_tolerance(0, 1e-4, 1e-4, true), 1e-4);
  EXPECT_EQ(next_sewing_tolerance(1, 2e-4, 1e-4, true), 2e-4);

  // csgfix face sets: 0.0025, 0.0125, 0.025, 0.125, 0.25 (over u).
  tolerance = 0.0025;
  std::vector<double> tries = {tolerance};
  // The steps multiply by 5 and by 2 in turn: 0.0025 * 5 = 0.0125, * 2 = 0.025, * 5 = 0.125, * 2 =
  // 0.25. The products may round, hence the comparison with a margin below.
  for (int attempt = 0; attempt < 4; ++attempt) tries.push_back(tolerance = next_face_set_tolerance(attempt, tolerance));
  const std::vector<double> expected = {0.0025, 0.0125, 0.025, 0.125, 0.25};
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(tries[k], expected[k], 1e-15) << k;
}

// An open box never becomes a solid, so each attempt leaves a sheet and the next one is tried. A
// fault on sew call 4 hits the last attempt; a fault on call 5 is not reached, which shows that
// there are exactly four calls.
TEST_F(Brep_solid_body, OpenBoxIsSewnFourTimesKeepingOnlyTheLastAttemptsLines) {
  for (int fault_call : {4, 5}) {
    SCOPED_TRACE(fault_call);
    // Each round needs a new kernel session and a new progress text, otherwise the counts of lines
    // below would include those of the round before.
    kernel_session_start(KERNEL_STANDALONE);
    open_progress();
    const std::vector<int> box = sheets_of(0.01, {0, 0, 0}, 1);
    kernel_fault_set("PK_BODY_sew_bodies", fault_call, KERNEL_SEWING_FAILED);
    // Cleared first, so that a value of 1 afterwards can only come from this sewing.
    run_error_flag = 0;
    const Sewn s = sew(1, false, box);
    const std::string text = progress_text();
    if (fault_call == 4) {
      // The fourth attempt fails: the list stays as made.
      EXPECT_EQ(occurrences(text, "in attempting to sew bodies\n"), 1) << text;
      EXPECT_EQ(occurrences(text, "INFO : SEWING :"), 0) << text;
      EXPECT_EQ(run_error_flag, 1);
      EXPECT_EQ(s.count, 5);
    } else {
      // The armed fault was not met, and the three earlier attempts left no lines either: one
      // summary remains although four sewings ran.
      EXPECT_EQ(occurrences(text, "in attempting to sew bodies\n"), 0) << text;
      EXPECT_EQ(occurrences(text, "INFO : SEWING : After: 1 Sewn ; 0 Unsewn ; 0 Problems\n"), 1) << text;
      EXPECT_EQ(occurrences(text, "INFO : Sheet body with 5 faces\n"), 1) << text;
      EXPECT_EQ(text.find("tolerance increased"), std::string::npos) << text;
      ASSERT_EQ(s.count, 1);
      EXPECT_EQ(body_type(s.tags[0]), KERNEL_BODY_SHEET);
    }
    kernel_faults_off();
  }
}

// With faces missing, a gap is expected and the open result is taken after one attempt. The fault
// armed for a second sew call lies in wait for a retry.
TEST_F(Brep_solid_body, FailedFacesSewOnceWithoutRetries) {
  const std::vector<int> box = sheets_of(0.01, {0, 0, 0}, 1);
  kernel_fault_set("PK_BODY_sew_bodies", 2, KERNEL_SEWING_FAILED);
  const Sewn s = sew(1, true, box);
  ASSERT_EQ(s.count, 1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("INFO : Failed Brep Solid with NOT ALL faces successfully translated separately\n"),
            std::string::npos);
  EXPECT_EQ(occurrences(text, "INFO : SEWING :"), 1);
  EXPECT_EQ(text.find("in attempting to sew bodies"), std::string::npos);
}

TEST_F(Brep_solid_body, LoneSheetStaysUnsewnAfterTheSolid) {
  std::vector<int> bodies = sheets_of(0.01);
  const std::vector<int> far = sheets_of(0.01, {0.5, 0, 0});
  // The far sheet lies half a metre away, beyond reach of the tolerance, and goes in as the third
  // of seven bodies. The result must still list the solid first and the sheet after it.
  bodies.insert(bodies.begin() + 2, far[0]);
  const Sewn s = sew(1, false, bodies);
  ASSERT_EQ(s.count, 2);
  EXPECT_EQ(body_type(s.tags[0]), KERNEL_BODY_SOLID);
  // The lone sheet keeps its own tag. A sheet set aside also does not count as a reason to sew
  // again, hence the single summary line below.
  EXPECT_EQ(s.tags[1], far[0]);
  const std::string text = progress_text();
  EXPECT_EQ(occurrences(text, "INFO : SEWING :"), 1) << text;
  EXPECT_EQ(text.find("Sheet body with"), std::string::npos) << text;
}

// Two separate cases: with csgfix set the opening line has no "Failed", and a single body skips
// the sewing. The search text includes "INFO : " directly before "Brep", so the line with "Failed"
// would not match.
TEST_F(Brep_solid_body, CsgfixDropsTheFailedWordAndOneBodyIsNotSewn) {
  run_settings.parasolid.csgfix = 2496;
  sew(1, false, sheets_of(0.01));
  EXPECT_NE(progress_text().find("INFO : Brep Solid with ALL faces successfully translated separately\n"),
            std::string::npos);
  // Starts a new progress text, so that the search for "Invoking" sees only the second run.
  open_progress();
  const std::vector<int> one = sheets_of(0.01);
  const Sewn s = sew(1, false, {one[0]});
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(progress_text().find("Invoking"), std::string::npos);
}

// A result takes the slot of the first solid that has both its type and its he_id. Number 77
// belongs to an OPENSOL and two BREPSOLs, and the first BREPSOL wins. An unknown number (79) and a
// negative one keep the gco_id they came with, 5 and 6, even though a BREPSOL with -1 is in the
// block.
TEST_F(Brep_solid_body, SummaryListsTakeTheGcoIdsOfTheirSolids) {
  // The result lists are global, so they are emptied before the test and again at its end.
  clear_solid_results();
  Test_block block;
  block.add_empty();
  block.add(GCO_BREPSOL, nullptr, {.he_id = -1});
  const int other = block.add(GCO_OPENSOL, nullptr, {.he_id = 77});
  const int brep = block.add(GCO_BREPSOL, nullptr, {.he_id = 77});
  block.add(GCO_BREPSOL, nullptr, {.he_id = 77});
  const int csg = block.add(GCO_CSGSOL, nullptr, {.he_id = 78});
  Brep_solid_result found{1, 0, 6, 0};
  found.he_id = 77;
  Brep_solid_result missing{1, 5, 6, 0};
  missing.he_id = 79;
  Brep_solid_result negative{1, 6, 6, 0};
  negative.he_id = -1;
  add_brep_solid_result(found);
  add_brep_solid_result(missing);
  add_brep_solid_result(negative);
  Csg_solid_result c{};
  c.he_id = 78;
  add_csg_solid_result(c);
  map_listed_solids_to_slots(block.block());
  // Newest first.
  EXPECT_EQ(solid_results.breps[2].gco_id, brep);
  // Guards against a match by he_id alone, which would stop at the OPENSOL that comes first in the
  // block.
  EXPECT_NE(solid_results.breps[2].gco_id, other);
  EXPECT_EQ(solid_results.breps[1].gco_id, 5);
  EXPECT_EQ(solid_results.breps[0].gco_id, 6);
  EXPECT_EQ(solid_results.csgs[0].gco_id, csg);
  clear_solid_results();
}

// A cube of side 4 from (3, 3, 3) inside the cube of side 10 from the
// origin, both shells of one BREPSOL.
int add_nested_cubes(Test_block& block) {
  // Each call also makes a solid of its own; the faces of both are handed over to a new solid at
  // the end.
  const Brep_fixture_ids outer = add_cube_brep(block, 10);
  const Brep_fixture_ids inner = add_cube_brep(block, 4);
  // Vertices, curve points and planes of the inner cube must all move by the same 3, or its edges
  // would no longer lie on its faces.
  for (int v : inner.vertices)
    for (double& c : static_cast<VERTEX*>(block[v].entity)->org) c += 3;
  for (int c : inner.curves) {
    STRING* line = static_cast<STRING*>(block[c].entity);
    for (int s = 0; s < line->nsections; ++s)
      for (int k = 0; k < line->sections[s].npoints; ++k) {
        GCO_XYZ& p = line->sections[s].points[k];
        p.x += 3;
        p.y += 3;
        p.z += 3;
      }
  }
  for (int id : inner.surfaces) {
    PLANE* plane = static_cast<PLANE*>(block[id].entity);
    for (double& c : plane->org) c += 3;
    // Moving org alone would leave the plane equation behind, so d is worked out again from ax +
    // by + cz + d = 0. A plane with normal (0, 0, 1) moved from z = 4 to z = 7 gets d = -7.
    plane->d = -(plane->a * plane->org[0] + plane->b * plane->org[1] + plane->c * plane->org[2]);
  }
  std::vector<int> faces = outer.faces;
  faces.insert(faces.end(), inner.faces.begin(), inner.faces.end());
  // The shells are cut from the face list by these counts, so the outer six faces have to come
  // first and the inner six after them.
  const int shells[2] = {6, 6};
  const int solid = block.add(GCO_BREPSOL, create_bsolid(CREATE_BSOLID_FULL, 0, 2, shells, faces.data()));
  // The faces still point at the solids they were built with; the back reference has to follow the
  // new owner.
  for (int f : faces) static_cast<FACE*>(block[f].entity)->solid = solid;
  return solid;
}

struct Built {
  int result = 0, count = 0, done = 0, failed = 0;
  // The conversion is given no length for this array, so it must be large enough for all tags it
  // may write.
  std::vector<int> tags = std::vector<int>(20000, 0);
};
Built build_brep(Test_block& block, int solid) {
  Built b;
  b.result = brep_solid_to_ps_body(block.block(), solid, b.tags.data(), &b.count, &b.done, &b.failed);
  return b;
}

// For the tests that run the whole way from GCO records through brep_solid_to_ps_body. The reset
// comes after the base set-up.
class Brep_solid_faces : public Brep_solid_body {
 protected:
  void SetUp() override {
    Brep_solid_body::SetUp();
    reset_open_solid_face_environment();
  }
};

// The records are in millimetres and the kernel works in metres, so side 10 must come out as 1e-6
// cubic metres.
TEST_F(Brep_solid_faces, CubeIsMadeFaceByFaceAndSewnIntoOneSolid) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block, 10);
  const Built b = build_brep(block, cube.solid);
  ASSERT_EQ(b.result, 0);
  EXPECT_EQ(b.done, 6);
  EXPECT_EQ(b.failed, 0);
  ASSERT_EQ(b.count, 1);
  EXPECT_EQ(body_type(b.tags[0]), KERNEL_BODY_SOLID);
  EXPECT_EQ(count_in(b.tags[0], KERNEL_CLASS_FACE), 6);
  EXPECT_NEAR(volume_of(b.tags[0]), 1e-6, 1e-12);
  TopoDS_Shape shape;
  ASSERT_EQ(kernel_body_shape(b.tags[0], &shape), 0);
  EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
  const kernel_bodies::Check check = kernel_bodies::check(b.tags[0]);
  EXPECT_TRUE(check.error.empty() && check.tokens.empty());
  const std::string text = progress_text();
  std::string expected;
  for (int f : cube.faces) {
    const std::string head = "gco " + std::to_string(f) + " PS id ";
    EXPECT_EQ(occurrences(text, head), 1) << f << text;
  }
  expected =
      "INFO : Entities Created : 6 Bodies : 0 Wire Assemblies\n"
      "INFO : Failed Brep Solid with ALL faces successfully translated separately\n"
      "INFO : Invoking Parasolid Sewing - tolerance = 0.0001 metres\n"
      "INFO : SEWING : After: 1 Sewn ; 0 Unsewn ; 0 Problems\n"
      "INFO : Solid body with 6 faces\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_EQ(text.find("Error"), std::string::npos) << text;
  // The sewn body keeps the tag of the first face's sheet.
  EXPECT_NE(text.find("gco " + std::to_string(cube.faces[0]) + " PS id " + std::to_string(b.tags[0]) +
                      " ent type face body\n"),
            std::string::npos)
      << text;
}

TEST_F(Brep_solid_faces, WithoutSewingTheFaceBodiesStaySeparate) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    kernel_session_start(KERNEL_STANDALONE);
    reset_open_solid_face_environment();
    open_progress();
    // Both switches are set in each round, so exactly one is on: nosew in the first, split_brep in
    // the second. Either alone must keep the six sheets apart.
    run_settings.parasolid.nosew = which == 0;
    run_settings.parasolid.split_brep = which == 1;
    Test_block block;
    const Brep_fixture_ids cube = add_cube_brep(block, 10);
    const Built b = build_brep(block, cube.solid);
    ASSERT_EQ(b.result, 0);
    ASSERT_EQ(b.count, 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(body_type(b.tags[k]), KERNEL_BODY_SHEET);
    EXPECT_EQ(progress_text().find("Invoking Parasolid Sewing"), std::string::npos);
  }
}

TEST_F(Brep_solid_faces, NestedCubeShellsBecomeOneSolidWithAVoid) {
  Test_block block;
  const int solid = add_nested_cubes(block);
  const Built b = build_brep(block, solid);
  ASSERT_EQ(b.result, 0);
  EXPECT_EQ(b.done, 12);
  ASSERT_EQ(b.count, 1);
  EXPECT_EQ(body_type(b.tags[0]), KERNEL_BODY_SOLID);
  EXPECT_EQ(count_in(b.tags[0], KERNEL_CLASS_SHELL), 2);
  EXPECT_NEAR(volume_of(b.tags[0]), 1e-6 - 6.4e-8, 1e-12);
  EXPECT_NE(progress_text().find("INFO : Single body created from 2 sewn bodies\n"), std::string::npos);
}

TEST_F(Brep_solid_faces, OneFaceSolidIsOneSheetWithoutSewing) {
  Test_block block;
  const Brep_fixture_ids sheet = add_square_sheet(block, 10);
  const Built b = build_brep(block, sheet.solid);
  ASSERT_EQ(b.result, 0);
  ASSERT_EQ(b.count, 1);
  EXPECT_EQ(body_type(b.tags[0]), KERNEL_BODY_SHEET);
  const std::string text = progress_text();
  EXPECT_NE(text.find("INFO : Entities Created : 1 Body : 0 Wire Assemblies\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Invoking Parasolid Sewing"), std::string::npos);
  EXPECT_NE(text.find("gco " + std::to_string(sheet.faces[0]) + " PS id "), std::string::npos) << text;
}

TEST_F(Brep_solid_faces, NothingToSeparateFails) {
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block, 10);
  // Moves one end of the first edge to another corner, so the edges no longer join up. The
  // separation fails before any body is made, which gives -1 and a count of 0.
  static_cast<EDGE*>(block[cube.edges[0]].entity)->vertid[0] = cube.vertices[7];
  const Built b = build_brep(block, cube.solid);
  EXPECT_EQ(b.result, -1);
  EXPECT_EQ(b.count, 0);
  EXPECT_NE(progress_text().find("Error in separation of brep solid faces for Parasolid\n"), std::string::npos);
}

TEST_F(Brep_solid_faces, CsgfixRetriesAFaceWithGrowingTolerances) {
  run_settings.parasolid.csgfix = 2496;
  Test_block block;
  const Brep_fixture_ids sheet = add_square_sheet(block, 10);
  // Four tries refused (the surface twice each), the fifth made.
  for (int call = 1; call <= 8; ++call) kernel_fault_set("CRTSFA", call, KERNEL_INVALID_SURFACE);
  const Built b = build_brep(block, sheet.solid);
  ASSERT_EQ(b.result, 0);
  ASSERT_EQ(b.count, 1);
  EXPECT_EQ(b.done, 1);
  EXPECT_EQ(b.failed, 0);
  EXPECT_EQ(body_type(b.tags[0]), KERNEL_BODY_SHEET);
  const std::string text = progress_text();
  // Tries are numbered from 0, so try 4 is the fifth, with the last tolerance of the face set
  // ladder, 0.25.
  EXPECT_NE(text.find("Face creation successful for try 4 with tolerance 0.250000\n"), std::string::npos) << text;
  // The failed tries leave no lines.
  EXPECT_EQ(text.find("CRTSFA error"), std::string::npos) << text;
  EXPECT_EQ(occurrences(text, " ent type face body\n"), 1) << text;
}

// Without csgfix there is one try, and it asks for the surface twice, so both calls have to be
// refused. The face counts as failed in both rounds; only with create_wire set does a body come
// out, and then the result is 0 instead of -1.
TEST_F(Brep_solid_faces, FailedFaceIsReportedAndCarriedAsSurfaceAndWires) {
  for (int wire = 0; wire < 2; ++wire) {
    SCOPED_TRACE(wire);
    kernel_session_start(KERNEL_STANDALONE);
    reset_open_solid_face_environment();
    open_progress();
    run_settings.parasolid.create_wire = wire ? 1505 : 0;
    Test_block block;
    const Brep_fixture_ids sheet = add_square_sheet(block, 10);
    kernel_fault_set("CRTSFA", 1, KERNEL_INVALID_SURFACE);
    kernel_fault_set("CRTSFA", 2, KERNEL_INVALID_SURFACE);
    run_error_flag = 0;
    const Built b = build_brep(block, sheet.solid);
    EXPECT_EQ(b.failed, 1);
    EXPECT_EQ(b.done, 0);
    EXPECT_EQ(run_error_flag, 1);
    const std::string text = progress_text();
    EXPECT_NE(text.find("Failure to create face for solid face "), std::string::npos) << text;
    EXPECT_NE(text.find("CRTSFA error 914"), std::string::npos) << text;
    if (wire) {
      EXPECT_EQ(b.result, 0);
      EXPECT_EQ(b.count, 1);
      EXPECT_NE(text.find("Attempting to transfer face geometry as surface and wire body\n"), std::string::npos);
      EXPECT_NE(text.find(" ent type wire body\n"), std::string::npos) << text;
    } else {
      EXPECT_EQ(b.result, -1);
      EXPECT_EQ(b.count, 0);
    }
    kernel_faults_off();
    run_settings.parasolid.create_wire = 0;
  }
}

TEST_F(Brep_solid_faces, FailedFacesAreWrittenToAnErrorFileOfTheirOwn) {
  Scoped_env env;
  const std::string dir = temp_path("errs");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  // The file name is appended directly to this value, so it needs the closing slash.
  env.set("VXC_TEMP_DIR", dir + "/");
  env.set("DEBUG_FIX_SOLID", "1");
  Test_block block;
  const Brep_fixture_ids cube = add_cube_brep(block, 10);
  // Refuses both calls for the first face only; the other five are made, and the conversion as a
  // whole still returns 0.
  kernel_fault_set("CRTSFA", 1, KERNEL_INVALID_SURFACE);
  kernel_fault_set("CRTSFA", 2, KERNEL_INVALID_SURFACE);
  const Built b = build_brep(block, cube.solid);
  ASSERT_EQ(b.result, 0);
  EXPECT_EQ(b.failed, 1);
  EXPECT_EQ(b.done, 5);
  const std::string text = progress_text();
  EXPECT_NE(text.find("INFO : Failed Brep Solid with NOT ALL faces successfully translated separately\n"),
            std::string::npos);
  const std::string head = "Error data created in " + dir + "/gco_errs" + std::to_string(cube.solid) + "_";
  const auto at = text.find(head);
  ASSERT_NE(at, std::string::npos) << text;
  // The text "Error data created in " is 22 characters long, so the name runs from there to the
  // end of the line.
  const std::string name = text.substr(at + 22, text.find('\n', at) - at - 22);
  // The face's surface and its four edge curves.
  GCO_block_struct loaded{};
  EXPECT_EQ(load_gco_file(name.c_str(), &loaded), 5) << name;
  free_gco_block(&loaded);
}

}  // namespace
