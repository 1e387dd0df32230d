// The kernel's state as text: every kind of entity saves, loads and saves
// again to the same text; cut, dangling and tampered texts are refused and
// leave the state as it was.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_errors.h"
#include "platform/os/os_faults.h"
#include "tests/parasolid/kernel_fixture.h"

namespace {

// A session with every kind of entity, attributes, a changed interface
// parameter and marks (which are not part of the text).
void make_every_kind() {
  int ifail = -1;
  // One third has no finite binary or decimal form, and -0.0 compares equal to 0 while its sign is
  // separate, so a digit or sign lost between save and load can show in the comparison of texts.
  const int point = kt::point({0.1, 1.0 / 3.0, -0.0});
  const int line = kt::line({0, 0, 0}, {1, 2, 3});
  const int circle = kt::circle({0.1, 0.2, 0.3}, {0, 1, 1}, 0.05);
  kt::ellipse({0, 0, 0}, {0, 0, 1}, 0.2, {1, 0, 0}, 0.1);
  // Dimension 4 makes the twelve reals three control points with the weights 1, 0.7 and 1.3; order
  // 3 then takes 3 + 3 = 6 knots.
  const int bcurve = kt::bcurve(4, 3, {0, 0, 0, 1, 0.1, 0.2, 0, 0.7, 0.2, 0, 0.1, 1.3}, {0, 0, 0, 1, 1, 1});
  // The piece runs on past the circle's 2 pi but covers only 7 - 1 = 6 radians, less than a turn
  // (6.283); the tampered text with a piece from 0 to 7 is refused for being longer.
  const int piece = kt::trimmed(circle, 1, 7);
  kt::trimmed(line, -0.1, 0.2);
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  const double p[3] = {0.01, 0.02, 0.03}, z[3] = {0, 0, 1}, r = 0.2, a = 0.1, minor = 0.05;
  int cylinder = 0, cone = 0, sphere = 0, torus = 0;
  CRCYSU(p, z, &r, &cylinder, &ifail);
  CRCOSU(p, z, &r, &a, &cone, &ifail);
  CRSPSU(p, &r, &sphere, &ifail);
  CRTOSU(p, z, &r, &minor, &torus, &ifail);
  // Four corner points of a bilinear patch, the last lifted to 0.05 so that the surface is
  // twisted, not flat.
  const int bsurface = kt::bsurface(3, 2, 2, 2, 2, {0, 0, 0, 0.1, 0, 0, 0, 0.1, 0, 0.1, 0.1, 0.05}, {0, 0, 1, 1},
                                    {0, 0, 1, 1});
  const double uv[4] = {0.1, 0.1, 0.9, 0.8}, knots[4] = {0, 0, 1, 1};
  const int two = 2, zero = 0, one = 1;
  int count = 0, sp_list = 0, swept = 0, spun = 0, lofted = 0;
  CRSPCU(&bsurface, &two, &two, &two, uv, knots, &zero, &one, &count, &sp_list, &ifail);
  const double d[3] = {0, 0, 0.3}, angle = 1.5;
  CRSEPS(&bcurve, d, &swept, &ifail);
  CRSIPS(&piece, p, z, &angle, &spun, &ifail);
  // A line has no ends, so the loft is given a bounded piece of it as its second section.
  const int curves[2] = {bcurve, kt::trimmed(line, 0.3, 0.4)}, ruled = KERNEL_LOFT_RULED;
  CRLFPS(&two, curves, &one, &ruled, &zero, &lofted, &ifail);
  EXPECT_EQ(ifail, 0);
  const double x[3] = {1, 0, 0}, shift = 0.01;
  int transform = 0;
  CRETRA(x, &shift, &transform, &ifail);
  CREROT(p, z, &angle, &transform, &ifail);
  const int reals = kt::list(KERNEL_LIST_REALS);
  // The second value needs an exponent and lies near the bottom of a double's normal range, which
  // a fixed number of decimals would flatten to zero.
  const double values[2] = {0.5, -7e-300};
  PTRLLI(&reals, &one, &two, values, &ifail);
  // The name holds a slash, a blank and a percent sign, since the text form separates its words by
  // blanks and must still give the name back whole.
  const int definition = kt::definition("TEST/ALL FIELDS%", {KERNEL_CLASS_CURVE, KERNEL_CLASS_SURFACE},
                                        {KERNEL_FIELD_INTEGER, KERNEL_FIELD_REAL, KERNEL_FIELD_CHARACTERS,
                                         KERNEL_FIELD_VECTOR});
  const int ints[1] = {-3};
  const double real[1] = {0.25}, vector[3] = {1, 0, 0};
  const char chars[] = "name with blanks\n";
  // The count leaves out the terminating null: 17 characters, the last a newline, which would
  // break the entity's line in two if it were written raw.
  const int nc = static_cast<int>(sizeof chars - 1);
  CREATT(&piece, &definition, &one, ints, &one, real, &nc, chars, &one, vector, &ifail);
  // The second attribute has no characters at all, which covers the empty field, and sits on a
  // surface where the first sits on a curve; the definition allows both classes.
  CREATT(&plane, &definition, &one, ints, &one, real, &zero, nullptr, &one, vector, &ifail);
  EXPECT_EQ(ifail, 0);
  const int twelve = 12;
  const double none = 0;
  SEINTP(&twelve, &one, &none, &ifail);
  ROLSMK(&ifail);
  int mark = 0;
  PK_MARK_create(&mark);
  (void)point;
  (void)cone;
  (void)sphere;
  (void)torus;
  (void)cylinder;
}

TEST_F(KernelTest, EveryKindSavesLoadsAndSavesAgainTheSame) {
  make_every_kind();
  const std::string saved = kernel_save_text();
  // A kind that was never made would be missing from both texts and they would still agree, so
  // each is looked for first. The blanks around a word keep it from matching inside a longer one.
  for (const char* type : {" point ", " line ", " circle ", " ellipse ", " bcurve ", " spcurve ", " trimmed ", " plane ",
                           " cylinder ", " cone ", " sphere ", " torus ", " bsurface ", " swept ", " spun ",
                           " transform ", " int_list ", " real_list ", " tag_list ", " definition ", " attribute "})
    EXPECT_NE(saved.find(type), std::string::npos) << type;
  // Starting afresh leaves nothing of the first session that could stand in for an entity the load
  // failed to make.
  kernel_session_start(KERNEL_STANDALONE);
  std::string reason;
  ASSERT_EQ(kernel_load_text(saved, &reason), 0) << reason;
  EXPECT_EQ(kernel_save_text(), saved);
  // The loaded geometry evaluates as the saved one did.
  std::istringstream lines(saved);
  std::string line;
  int checked = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    int tag = 0;
    std::string type;
    // Lines that do not begin with a tag, such as the header, are passed over. Trimmed and SP
    // curves are the ones picked because they evaluate through another entity, so a wrong link
    // would show here. The tag read from the text is used as it stands, which needs the load to
    // keep tags.
    if (!(words >> tag >> type) || (type != "trimmed" && type != "spcurve")) continue;
    int ifail = -1;
    double range[2], point[3];
    ENCUPA(&tag, range, &ifail);
    const double t = 0.5 * (range[0] + range[1]);
    ENPOPC(&tag, &t, point, &ifail);
    EXPECT_EQ(ifail, 0) << line;
    ++checked;
  }
  // make_every_kind trims three curves (one circle, the line twice) and makes an SP curve, hence
  // at least four; without this a loop that matched nothing would pass.
  EXPECT_GE(checked, 4);
}

// Every text cut short is refused, and the state stays.
TEST_F(KernelTest, TruncatedTextsFailCleanly) {
  make_every_kind();
  const std::string saved = kernel_save_text();
  kernel_session_start(KERNEL_STANDALONE);
  const int kept_point = kt::point({0.5, 0.5, 0.5});
  const std::string kept = kernel_save_text();
  // Runs from the empty text to the one lacking just its last character. The assertions stop at
  // the first bad length instead of reporting thousands.
  for (std::size_t length = 0; length < saved.size(); ++length) {
    std::string reason;
    ASSERT_EQ(kernel_load_text(saved.substr(0, length), &reason), KERNEL_BAD_STATE_FILE) << length;
    ASSERT_FALSE(reason.empty());
  }
  EXPECT_EQ(kernel_save_text(), kept);
  double coords[3];
  int ifail = -1;
  // The point must also still answer to the tag it had before the refused loads.
  OUTPOI(&kept_point, coords, &ifail);
  EXPECT_EQ(ifail, 0);
}

// Texts whose lines name missing or wrong entities, or hold values no
// routine would make, each refused with its line.
TEST_F(KernelTest, DanglingAndTamperedTextsAreRefused) {
  const std::string head = "gcv_store 1 parasolid 1\nsetting interface_parameters i2 1 0\n";
  const std::string circle = "5 circle r10 0 0 0 0 0 1 1 0 0 0.5\n";
  // In these lines a letter and a count precede the values: r10 is ten reals, l2 two tags, t2:ID a
  // text of two characters. This definition takes one integer and can go on the circle but not on
  // a point, which the attribute cases below rely on.
  const std::string definition = "6 definition t2:ID i5 3 1 2 3 0 i0 i1 2002 i1 5901\n";
  // Each body is meant to hold a single fault. For example, a bcurve of two points and order 2
  // takes 2 + 2 = 4 knots, so the one given three is refused.
  const struct {
    const char* what;
    std::string body;
    // The number of entity lines in the body, repeated in the closing end line so that the count
    // is not itself a fault.
    int objects;
  } cases[] = {
      {"trimmed curve of a missing basis", "7 trimmed l1 9 r2 0 1\n", 1},
      {"trimmed curve of a point", "4 point r3 0 0 0\n7 trimmed l1 4 r2 0 1\n", 2},
      {"trimmed curve of a trimmed curve", circle + "7 trimmed l1 5 r2 0 1\n8 trimmed l1 7 r2 0 1\n", 3},
      {"piece longer than a turn", circle + "7 trimmed l1 5 r2 0 7\n", 2},
      {"SP curve on a curve", circle + "7 spcurve l1 5 i3 2 2 2 r4 0 0 1 1 r4 0 0 1 1\n", 2},
      {"spun surface of an SP curve",
       "3 plane r9 0 0 0 0 0 1 1 0 0\n7 spcurve l1 3 i3 2 2 2 r4 0 0 1 1 r4 0 0 1 1\n8 spun l1 7 r7 0 0 0 0 0 1 1\n", 3},
      {"attribute of a missing owner", definition + "7 attribute l2 9 6 i1 1 r0 t0: r0\n", 2},
      {"attribute of a missing definition", circle + "7 attribute l2 5 9 i1 1 r0 t0: r0\n", 2},
      {"attribute with a value too many", circle + definition + "7 attribute l2 5 6 i2 1 2 r0 t0: r0\n", 3},
      {"attribute on a class not allowed", "4 point r3 0 0 0\n" + definition + "7 attribute l2 4 6 i1 1 r0 t0: r0\n",
       3},
      {"two attributes of one definition",
       circle + definition + "7 attribute l2 5 6 i1 1 r0 t0: r0\n8 attribute l2 5 6 i1 2 r0 t0: r0\n", 4},
      {"two definitions of one name", definition + "7 definition t2:ID i5 3 1 2 3 0 i0 i0 i0\n", 2},
      {"point outside the box", "4 point r3 0 0 501\n", 1},
      {"direction not unit", "4 line r6 0 0 0 0 0 2\n", 1},
      {"zero weight", "4 bcurve i3 4 2 2 r8 0 0 0 1 1 0 0 0 r4 0 0 1 1\n", 1},
      {"falling knots", "4 bcurve i3 3 2 2 r6 0 0 0 1 0 0 r4 0 1 0 1\n", 1},
      {"knot vector of another length", "4 bcurve i3 3 2 2 r6 0 0 0 1 0 0 r3 0 0 1\n", 1},
      {"transform that is no rotation", "4 transform r12 2 0 0 0 1 0 0 0 1 0 0 0\n", 1},
      {"negative tag in a tag list", "4 tag_list i2 3 -1\n", 1},
      {"interface parameter of 2", "", 0},
  };
  // The state holds something, so a refused load that emptied it would show.
  kt::point({0.5, 0.5, 0.5});
  const std::string kept = kernel_save_text();
  for (const auto& c : cases) {
    // This case has its fault in the settings line, before any entity, so it replaces the head and
    // leaves the body empty.
    std::string text = std::string(c.what) == std::string("interface parameter of 2")
                           ? "gcv_store 1 parasolid 1\nsetting interface_parameters i2 2 0\n"
                           : head;
    text += c.body + "end " + std::to_string(c.objects) + "\n";
    std::string reason;
    EXPECT_EQ(kernel_load_text(text, &reason), KERNEL_BAD_STATE_FILE) << c.what;
    EXPECT_NE(reason.find("line "), std::string::npos) << c.what;
    EXPECT_EQ(kernel_save_text(), kept) << c.what;
  }
  // The same lines without the fault load.
  std::string reason;
  EXPECT_EQ(kernel_load_text(head + circle + definition + "7 attribute l2 5 6 i1 1 r0 t0: r0\nend 3\n", &reason), 0)
      << reason;
}

TEST_F(KernelTest, StateFilesRoundTrip) {
  make_every_kind();
  // The process id keeps test runs going on at the same time out of each other's files.
  const std::string path = "/tmp/kernel_state_" + std::to_string(getpid()) + ".txt";
  std::string reason;
  ASSERT_EQ(kernel_save_file(path.c_str(), &reason), 0) << reason;
  const std::string saved = kernel_save_text();
  kernel_session_start(KERNEL_STANDALONE);
  ASSERT_EQ(kernel_load_file(path.c_str(), &reason), 0) << reason;
  EXPECT_EQ(kernel_save_text(), saved);
  std::remove(path.c_str());
  EXPECT_EQ(kernel_load_file(path.c_str(), &reason), KERNEL_FILE_FAILED);
  EXPECT_EQ(kernel_save_file("/nonexistent-folder/state.txt", &reason), KERNEL_FILE_FAILED);
  { std::ofstream(path) << "gcv_store 1 parasolid 1\n"; }
  // The file can be read but stops after its header, so the answer is a bad state, not the file
  // failure given for a missing one.
  EXPECT_EQ(kernel_load_file(path.c_str(), &reason), KERNEL_BAD_STATE_FILE);
  std::remove(path.c_str());
}

// A save that fails on the way (a full device) leaves the earlier state
// file as it was, never a part of the new one.
TEST_F(KernelTest, AFailedSaveLeavesTheEarlierFileWhole) {
  const std::string path = "/tmp/kernel_state_kept_" + std::to_string(getpid()) + ".txt";
  std::string reason;
  ASSERT_EQ(kernel_save_file(path.c_str(), &reason), 0) << reason;
  const std::string before = kernel_save_text();
  make_every_kind();
  // Were the two states alike, the comparison at the end could not tell the old file from the new.
  ASSERT_NE(kernel_save_text(), before);
  os_fault_set("os_output_write", 1, OS_ERR_FAILED);
  // An expectation, not an assertion, so that a failure here still reaches the line that turns the
  // faults off.
  EXPECT_EQ(kernel_save_file(path.c_str(), &reason), KERNEL_FILE_FAILED);
  os_faults_off();
  std::ifstream in(path, std::ios::binary);
  // The parentheses round the first iterator keep this from being parsed as the declaration of a
  // function.
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, before);
  std::remove(path.c_str());
}

// A load ends every mark: rolling back afterwards has nothing to go to.
TEST_F(KernelTest, LoadEndsTheMarks) {
  int ifail = -1, mark = 0;
  ROLSMK(&ifail);
  PK_MARK_create(&mark);
  // Taken with both marks set and loaded straight back, so the load itself is what ends them.
  const std::string text = kernel_save_text();
  std::string reason;
  ASSERT_EQ(kernel_load_text(text, &reason), 0);
  ROLBLM(&ifail);
  EXPECT_EQ(ifail, KERNEL_NO_MARK);
  EXPECT_EQ(PK_MARK_goto(mark), KERNEL_NO_MARK);
  // Tags go on rising past the mark's, so a mark number kept from before the load does not come to
  // name this new point.
  EXPECT_GT(kt::point({0, 0, 0}), mark);
}

}  // namespace
