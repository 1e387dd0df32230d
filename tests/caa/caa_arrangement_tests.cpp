// The arrangement objects of the CATIA V5 layer's products: the kept
// product opened afresh answers each run's segments string, section and
// measures; the segments' centre lines, tangent points, arc centres and
// angles agree with the closed form at 90 and 60 degrees; the argument
// checks of making one; a bad row, or one in an older text, fails to load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/caa/features/caa_arrangement.h"
#include "platform/caa/features/caa_spec.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_reservation_fixture.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

// The product lies in a folder of its own; the builder test creates that folder before it writes
// the sample.
std::string kept() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/reservations/reservations.CATProduct"; }
std::string fuzz_seed() { return std::string(GCV_SOURCE_DIR) + "/fuzz/corpus/caa_document/reservations"; }

// Opens products read only, finds their children by instance name and hands out a run's segments.
// One document is held at a time, in document_.
class CaaArrangement : public CaaSession {
 protected:
  void TearDown() override {
    if (document_) {
      // Remove is given the document itself, so it has to come before the Release that gives up
      // the fixture's reference.
      CATDocumentServices::Remove(*document_);
      document_->Release();
    }
    document_ = nullptr;
    CaaSession::TearDown();
  }
  void open(const std::string& file) {
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), document_, TRUE_CAA), S_OK);
  }
  // Walks the root's children, counted from 1, and gives back an empty handle when no instance has
  // the name. The list is the caller's to delete; found holds its own handle and outlives it.
  CATBaseUnknown_var child(const char* name) {
    CATListValCATBaseUnknown_var* list = root_of(document_)->GetChildren();
    CATBaseUnknown_var found;
    for (int i = 1; list && i <= list->Size(); ++i) {
      CATIProduct_var p{(*list)[i]};
      CATUnicodeString n;
      if (p && SUCCEEDED(p->GetPrdInstanceName(n)) && n.utf8() == name) found = (*list)[i];
    }
    delete list;
    return found;
  }
  // The run's segments, in order.
  std::vector<CATVar<CATIArrSegment>> segments(const char* name) {
    // The vector stays empty when the child is missing, is no segments string or fails to list.
    // Tests therefore assert the size before they index. The list counts from 1 and the vector
    // from 0, so s[0] is the run's first segment.
    std::vector<CATVar<CATIArrSegment>> out;
    CATVar<CATIArrSegmentsString> string{child(name)};
    CATListValCATBaseUnknown_var* list = nullptr;
    if (!string || FAILED(string->ListSegments(list))) return out;
    for (int i = 1; i <= list->Size(); ++i) out.emplace_back((*list)[i]);
    delete list;
    return out;
  }
  Temp_folder folder_{"caa_arrangement"};
  CATDocument* document_ = nullptr;
};

// Each coordinate is checked by itself within 1e-9, an absolute bound that leaves room for the
// rounding of sines and roots.
void expect_point(const double got[3], double x, double y, double z, const char* what) {
  EXPECT_NEAR(got[0], x, 1e-9) << what;
  EXPECT_NEAR(got[1], y, 1e-9) << what;
  EXPECT_NEAR(got[2], z, 1e-9) << what;
}

TEST_F(CaaArrangement, TheBuilderMakesTheFileKept) {
  ASSERT_EQ(caa_build_reservation_product(folder_.path("reservations.CATProduct")), S_OK) << caa_error_text(E_FAIL);
  if (std::getenv("GCV_WRITE_SAMPLES")) {
    // copy_file does not create folders, so the sample's folder must exist before the first copy
    // into it.
    fs::create_directories(fs::path(kept()).parent_path());
    fs::copy_file(folder_.path("reservations.CATProduct"), kept(), fs::copy_options::overwrite_existing);
    fs::copy_file(folder_.path("reservations.CATProduct"), fuzz_seed(), fs::copy_options::overwrite_existing);
  }
  EXPECT_EQ(read_whole_file(folder_.path("reservations.CATProduct")), read_whole_file(kept()));
  EXPECT_EQ(read_whole_file(fuzz_seed()), read_whole_file(kept()));
}

TEST_F(CaaArrangement, EachObjectIsASpecObjectOfItsTypeWithItsSection) {
  open(kept());
  struct Case {
    const char* name;
    const char* type;
    int kind;  // -1: no segments string
    bool round, rect;
  } cases[] = {{"PipeRun", "ArrRun", 2, true, false},      {"RodRun", "ArrRun", 2, true, false},
               {"DuctRun", "ArrRun", 1, false, true},      {"StraightBend", "ArrRun", 2, true, false},
               {"OvalRun", "ArrRun", 3, false, true},      {"Box1", "ArrBox", -1, false, false}};
  for (const Case& c : cases) {
    CATBaseUnknown_var o = child(c.name);
    ASSERT_TRUE(o) << c.name;
    CATVar<CATISpecObject> spec{o};
    ASSERT_TRUE(spec) << c.name;
    EXPECT_EQ(spec->GetType().utf8(), c.type) << c.name;
    EXPECT_EQ(spec->GetName().utf8(), c.name);
    CATVar<CATIArrSegmentsString> string{o};
    // The interface must be there exactly when the row gives a kind. Box1, with -1, has none and
    // skips the section checks.
    EXPECT_EQ(bool(string), c.kind >= 0) << c.name;
    if (!string) continue;
    CATBaseUnknown_var section;
    ASSERT_EQ(string->GetSection(section), S_OK);
    CATVar<CATIRouSection> s{section};
    ASSERT_TRUE(s);
    // -9 is no kind in the table, so a call that succeeds without writing its result is caught.
    int kind = -9;
    EXPECT_EQ(s->GetSectionType(kind), S_OK);
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(bool(CATVar<CATIRouRoundSection>(section)), c.round) << c.name;
    EXPECT_EQ(bool(CATVar<CATIRouRectSection>(section)), c.rect) << c.name;
    EXPECT_FALSE(CATVar<CATIRouRadiusCornerSection>(section)) << c.name;
  }
  EXPECT_FALSE(CATVar<CATISpecObject>(child("Plain1")));
  double d = 0, inside = 0;
  CATBaseUnknown_var section;
  ASSERT_EQ(CATVar<CATIArrSegmentsString>(child("PipeRun"))->GetSection(section), S_OK);
  EXPECT_EQ(CATVar<CATIRouRoundSection>(section)->GetDiameter(d), S_OK);
  EXPECT_EQ(CATVar<CATIRouRoundSection>(section)->GetInsideDiameter(inside), S_OK);
  // The wall is 2 on each side: (20 - 16) / 2 = 2 here, and the duct below agrees with (20 - 16) /
  // 2 and (40 - 36) / 2.
  EXPECT_EQ(d, 20);
  EXPECT_EQ(inside, 16);
  ASSERT_EQ(CATVar<CATIArrSegmentsString>(child("DuctRun"))->GetSection(section), S_OK);
  double h = 0, w = 0, ih = 0, iw = 0;
  CATVar<CATIRouRectSection> rect{section};
  EXPECT_EQ(rect->GetHeight(h), S_OK);
  EXPECT_EQ(rect->GetWidth(w), S_OK);
  EXPECT_EQ(rect->GetInsideHeight(ih), S_OK);
  EXPECT_EQ(rect->GetInsideWidth(iw), S_OK);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(ih, 16);
  EXPECT_EQ(iw, 36);
}

TEST_F(CaaArrangement, TangentPointsAndArcCentresFollowTheClosedFormAt90Degrees) {
  open(kept());
  const auto s = segments("PipeRun");
  ASSERT_EQ(s.size(), 3u);
  // R tan(45) = 30 from each inner node.
  double a[3], b[3], length = 0;
  CATArrTurnData turn;
  // The first segment runs from (0, 0, 0) to the node at (100, 0, 0). The bend takes 30 off its
  // end, which leaves 70, and the arc's centre lies 30 to the side of the tangent point, at (70,
  // 30, 0). In the turn data, index 0 is the segment's start and 1 its end.
  ASSERT_EQ(s[0]->GetTurnLimitedCenterLine(a, b, length, turn), S_OK);
  expect_point(a, 0, 0, 0, "start");
  expect_point(b, 70, 0, 0, "tangent point");
  EXPECT_NEAR(length, 70, 1e-9);
  expect_point(turn.arc_point[1], 70, 30, 0, "arc centre");
  EXPECT_DOUBLE_EQ(turn.radius[1], 30);
  // The run begins here, so there is no bend at this end and its radius is 0.
  EXPECT_EQ(turn.radius[0], 0);
  EXPECT_NEAR(turn.end_angle[1], std::acos(0.0), 1e-12);
  EXPECT_EQ(turn.start_angle[1], 0);
  expect_point(turn.normal, 0, 0, 1, "normal");
  // The middle segment has a bend at both ends: 100 - 30 - 30 leaves y from 30 to 70. The run
  // turns the other way at its far end, so the centre is at x = 100 + 30 and the normal points
  // down.
  ASSERT_EQ(s[1]->GetTurnLimitedCenterLine(a, b, length, turn), S_OK);
  expect_point(a, 100, 30, 0, "second start");
  expect_point(b, 100, 70, 0, "second end");
  expect_point(turn.arc_point[1], 130, 70, 0, "second arc centre");
  expect_point(turn.normal, 0, 0, -1, "second normal");
  // This centre line goes from node to node and ignores the bends, hence the full 100.
  ASSERT_EQ(s[1]->GetLimitedCenterLine(a, b, length), S_OK);
  expect_point(a, 100, 0, 0, "limited start");
  expect_point(b, 100, 100, 0, "limited end");
  EXPECT_NEAR(length, 100, 1e-12);
  // A segment's nodes are numbered 1 and 2. The run's ends are node 1 of the first segment and
  // node 2 of the last; the nodes between are shared.
  EXPECT_EQ(s[0]->IsEndNode(1), 1);
  EXPECT_EQ(s[0]->IsEndNode(2), 0);
  EXPECT_EQ(s[2]->IsEndNode(2), 1);
  CATBaseUnknown_var n1, n2;
  ASSERT_EQ(s[0]->GetNodes(n1, n2), S_OK);
  CATVar<CATIArrNode> node{n2};
  ASSERT_TRUE(node);
  double degrees = 0, radius = 0;
  int status = 0;
  EXPECT_EQ(node->CalcAngle(degrees, status), S_OK);
  EXPECT_NEAR(degrees, 90, 1e-9);
  EXPECT_EQ(status, 8);
  EXPECT_EQ(node->GetBendRadius(radius), S_OK);
  EXPECT_EQ(radius, 30);
  EXPECT_EQ(CATVar<CATIArrNode>(n1)->IsExtremity(), 1);
  // An extremity has one segment and so no angle between two; the call fails.
  EXPECT_EQ(CATVar<CATIArrNode>(n1)->CalcAngle(degrees, status), E_FAIL);
  unsigned int colour = 0;
  EXPECT_EQ(s[0]->GetColour(colour), S_OK);
  EXPECT_EQ(colour, 0x00FF00u);
  // A run without a colour fails the call and does not give a default one.
  EXPECT_EQ(segments("RodRun")[0]->GetColour(colour), E_FAIL);
}

TEST_F(CaaArrangement, TangentPointsAndArcCentresFollowTheClosedFormAt60Degrees) {
  open(kept());
  const auto s = segments("DuctRun");
  ASSERT_EQ(s.size(), 4u);
  // Node 3 lies 100 from the mitre at (100, -100), in the direction (cos 30, sin 30): x is 100 +
  // 86.60 and y is -100 + 50 = -50.
  const double s60 = std::sqrt(3.0) / 2, x3 = 100 + 100 * s60, y3 = -50;
  double a[3], b[3], length = 0;
  CATArrTurnData turn;
  // The bend at node 3 turns 60 degrees: R tan(30) = 50 / sqrt(3).
  const double t = 50 / std::sqrt(3.0);
  ASSERT_EQ(s[2]->GetTurnLimitedCenterLine(a, b, length, turn), S_OK);
  // The mitre takes nothing off the segment, so it starts at the node itself. The bend takes t =
  // 28.87 off the other end, which leaves a length of 71.13.
  expect_point(a, 100, -100, 0, "mitre start");
  expect_point(b, x3 - t * s60, y3 - t * 0.5, 0, "tangent point");
  EXPECT_NEAR(length, 100 - t, 1e-9);
  // The centre lies R across the incoming direction, towards the turn.
  expect_point(turn.arc_point[1], x3 - t * s60 - 50 * 0.5, y3 - t * 0.5 + 50 * s60, 0, "arc centre");
  EXPECT_NEAR(turn.end_angle[1], std::acos(0.5), 1e-12);
  ASSERT_EQ(s[3]->GetTurnLimitedCenterLine(a, b, length, turn), S_OK);
  // The tangent length is the same on both sides of the bend. The last segment runs along y, so
  // its start is t above the node.
  expect_point(a, x3, y3 + t, 0, "after the bend");
  // Its centre is R / cos(30) from the node.
  const double dx = turn.arc_point[0][0] - x3, dy = turn.arc_point[0][1] - y3;
  // 50 / cos(30) is 57.74, the long side of the right triangle with sides R = 50 and t = 28.87.
  EXPECT_NEAR(std::hypot(dx, dy), 50 / std::cos(std::acos(-1.0) / 6), 1e-9);
  // The mitre and splice nodes have no bend.
  CATBaseUnknown_var n1, n2;
  ASSERT_EQ(s[1]->GetNodes(n1, n2), S_OK);
  double degrees = 0;
  int status = 0;
  EXPECT_EQ(CATVar<CATIArrNode>(n2)->CalcAngle(degrees, status), S_OK);
  EXPECT_NEAR(degrees, 60, 1e-9);
  EXPECT_EQ(status, 1);
  int rule = -1, mitres = -1;
  double factor = -1;
  CATUnicodeString type;
  // The values start at -1, so a rule of 0 shows that the call wrote it.
  EXPECT_EQ(CATVar<CATIArrNode>(n2)->GetBendRule(rule, mitres, factor, type), S_OK);
  EXPECT_EQ(rule, 0);
  CATMathPlane plane;
  CATMathVector normal;
  ASSERT_EQ(s[0]->GetPlane(plane, normal), S_OK);
  double d1[3], d2[3], n[3];
  plane.GetFirstDirection().GetCoord(d1);
  plane.GetSecondDirection().GetCoord(d2);
  normal.GetCoord(n);
  expect_point(d1, 1, 0, 0, "d1");
  expect_point(d2, 0, 1, 0, "d2");
  expect_point(n, 0, 0, 1, "n");
}

TEST_F(CaaArrangement, MakingOneChecksItsArguments) {
  CATDocument* doc = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", doc), S_OK);
  document_ = doc;
  CATIProduct_var p = root_of(doc)->AddNewProduct("R");
  CATVar<CATIArrDocServices> services{CATBaseUnknown_var(doc)};
  ASSERT_TRUE(services);
  // Gives a good reservation with one change made to it. Each node is four numbers, x, y, z and
  // bend radius, so this is a run of two nodes 10 apart with no bend.
  auto with = [](auto change) {
    Caa_reservation r;
    r.measures[0] = 10;
    r.nodes = {0, 0, 0, 0, 10, 0, 0, 0};
    change(r);
    return r;
  };
  // Each entry breaks one rule. Cutting nodes to four numbers leaves a single node. The bend of 20
  // at a right angle needs 20 tan(45) = 20 of a segment 10 long. NaN makes every ordered
  // comparison false, so a plain range check can let it through.
  const Caa_reservation bad[] = {
      with([](Caa_reservation& r) { r.type = CATUnicodeString("ArrPipe"); }),
      with([](Caa_reservation& r) { r.nodes.resize(4); }),
      with([](Caa_reservation& r) { r.section_kind = 6; }),
      with([](Caa_reservation& r) { r.section_position = 9; }),
      with([](Caa_reservation& r) { r.measures[1] = -1; }),
      with([](Caa_reservation& r) { r.nodes[4] = 0; }),                // two nodes at one point
      with([](Caa_reservation& r) { r.up[0] = 1, r.up[2] = 0; }),      // up along the segment
      with([](Caa_reservation& r) { r.nodes = {0, 0, 0, 0, 10, 0, 0, 20, 10, 10, 0, 0}; }),  // bend too big
      with([](Caa_reservation& r) { r.nodes[0] = std::nan(""); }),
  };
  for (const Caa_reservation& r : bad) EXPECT_EQ(services->MakeReservation(p, r), E_INVALIDARG);
  // The same product took all the refusals above. Success here shows that none of them left a
  // reservation on it, since a second one is refused, as the next line checks.
  EXPECT_EQ(services->MakeReservation(p, with([](Caa_reservation&) {})), S_OK);
  EXPECT_EQ(services->MakeReservation(p, with([](Caa_reservation&) {})), E_INVALIDARG);  // one already
}

TEST_F(CaaArrangement, ATextWithABadArrangementRowFailsToLoad) {
  const std::string text = read_whole_file(kept());
  const std::string header = " caa " + std::to_string(caa_text_version) + "\n";
  ASSERT_NE(text.find(header), std::string::npos);
  struct Case {
    // The edits to the rows keep the length of the text: ArrBax has six letters like ArrBox, so
    // the t6 before it still holds and the load must fail on the word itself.
    const char* what;
    std::string from, to;
  } cases[] = {{"an unknown type", "t6:ArrBox", "t6:ArrBax"},
               {"a section kind outside the kinds", "t6:ArrRun i3 2 4 65280", "t6:ArrRun i3 7 4 65280"},
               {"an arrangement row in a version 21 text", header, " caa 21\n"}};
  for (const Case& c : cases) {
    std::string bad = text;
    const std::size_t at = bad.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    bad.replace(at, c.from.size(), c.to);
    const std::string file = folder_.path("bad.CATProduct");
    // The stream is a temporary and closes at the end of this statement, so the whole text is on
    // disk before Open reads it. Binary mode keeps the line ends as they are.
    std::ofstream(file, std::ios::binary) << bad;
    CATDocument* d = nullptr;
    EXPECT_TRUE(FAILED(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), d, TRUE_CAA))) << c.what;
    // Should a bad text open after all, the document is taken out of the session, so that the next
    // case, written to the same path, is read from the file again.
    if (d) {
      CATDocumentServices::Remove(*d);
      d->Release();
    }
  }
}

}  // namespace
