// The captures of annotation sets and their cameras, the toleranced
// features down to the cells of the part's bodies, construction geometry
// and threads, as the annotations' part keeps them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/annotations/caa_tps_captures.h"
#include "platform/caa/annotations/caa_tps_ttrs.h"
#include "platform/caa/annotations/caa_tps_views.h"
#include "platform/caa/features/caa_feature_reading.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/features/caa_update_error.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_capture_fixture.h"
#include "tests/support/caa/caa_solids_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

namespace fs = std::filesystem;

// The path points into the source tree itself, so a test that changes or saves the part works on a
// copy in its temporary folder, as open_copy() makes one, and leaves this file alone.
std::string kept() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/pmi.CATPart"; }
std::string kept_cycle() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/ttrs_cycle.CATPart"; }

CATUnicodeString u(const char* text) { return CATUnicodeString::from_utf8(text); }

// Gives an empty string when the handle is null or the object does not answer CATISpecObject, so a
// failed lookup shows up in a comparison as a wrong name instead of a null dereference.
std::string name_of(const CATBaseUnknown_var& object) {
  CATISpecObject_var spec(object);
  return spec ? spec->GetName().utf8() : "";
}

// CAA lists count from 1 up to and including Size(), while the vector built here counts from 0.
// The order is kept, so a comparison with the result checks the order as well as the names.
std::vector<std::string> names_of(const CATListValCATBaseUnknown_var& list) {
  std::vector<std::string> names;
  for (int i = 1; i <= list.Size(); ++i) names.push_back(name_of(list[i]));
  return names;
}

// Serves points and vectors alike, since both have the three getters. The result is compared with
// plain vector equality, which has no tolerance: a coordinate that is off in its last bit fails.
template <class T>
std::vector<double> xyz(const T& p) {
  return {p.GetX(), p.GetY(), p.GetZ()};
}

// The parameter is a pointer in spite of its written size, so the caller must pass at least three
// values. Copying them into a vector lets the test compare by value, not by address, and print
// them.
std::vector<double> three(const double v[3]) { return {v[0], v[1], v[2]}; }

// Holds one open document at a time, with one reference to it in document_. A test that opens a
// second document calls close() first, because open() writes over the pointer without releasing
// what it held.
class CaaCapture : public CaaSession {
 protected:
  void SetUp() override {
    CaaSession::SetUp();
    kernel_session_start(0);
  }
  // Read-only unless told otherwise; a test that changes the document passes false. A failing
  // ASSERT here returns from this helper and not from the calling test, which goes on with
  // whatever document_ then holds.
  void open(const std::string& file, bool read_only = true) {
    ASSERT_EQ(CATDocumentServices::Open(u(file.c_str()), document_, read_only ? TRUE_CAA : FALSE_CAA), S_OK)
        << caa_error_text(CAA_E_BAD_FILE);
  }
  // Takes the document out of the session, then gives up the reference held here. The pointer is
  // nulled so that TearDown does not release it a second time, and a call with nothing open does
  // nothing.
  void close() {
    if (!document_) return;
    CATDocumentServices::Remove(*document_);
    document_->Release();
    document_ = nullptr;
  }
  // A writable copy of the kept part, open.
  void open_copy() {
    fs::copy_file(kept(), folder_.path("pmi.CATPart"), fs::copy_options::overwrite_existing);
    open(folder_.path("pmi.CATPart"), false);
  }
  // Answers a null handle when the document has no annotation root, when the query fails or when
  // there are no sets. The tests order matters: GetSets is called once the root is known to exist,
  // and sets[1] is read once the size is known to be at least 1.
  CATBaseUnknown_var first_set() const {
    // The braces matter: with round brackets the line would declare a function taking a parameter
    // called document_, not build a handle from the document.
    CATVar<CATITPSDocument> root{CATBaseUnknown_var(document_)};
    CATListValCATBaseUnknown_var sets;
    if (!root || FAILED(root->GetSets(sets)) || sets.Size() < 1) return CATBaseUnknown_var();
    return sets[1];
  }
  // The children of the first set by name.
  std::map<std::string, CATBaseUnknown_var> named() const {
    // Two children with the same name leave one entry, the later child. Callers look names up with
    // at(), which throws when a name is missing, so a renamed child in the sample stops the test
    // at that point.
    std::map<std::string, CATBaseUnknown_var> out;
    CATVar<CATINavigateObject> navigate(first_set());
    CATListValCATBaseUnknown_var* children = navigate ? navigate->GetChildren() : nullptr;
    if (children)
      for (int i = 1; i <= children->Size(); ++i) out[name_of((*children)[i])] = (*children)[i];
    // GetChildren hands its list over to the caller, which must delete it. The map holds handles
    // of its own, so the children stay usable after the list is gone; deleting a null list does
    // nothing.
    delete children;
    return out;
  }
  // Moves the captures from a list counted from 1 into a vector counted from 0, in the same order,
  // so Capture.1 is captures()[0] and Capture.3 is captures()[2]. A failed query gives an empty
  // vector, the same as a set whose list is empty.
  std::vector<CATBaseUnknown_var> captures() const {
    CATListValCATBaseUnknown_var listed;
    std::vector<CATBaseUnknown_var> out;
    if (SUCCEEDED(caa_tps_captures(first_set(), listed)))
      for (int i = 1; i <= listed.Size(); ++i) out.push_back(listed[i]);
    return out;
  }
  // The document goes before the session that the base class tears down. After close() the pointer
  // is null and this step is skipped.
  void TearDown() override {
    if (document_) document_->Release();
    CaaSession::TearDown();
  }
  Temp_folder folder_{"caa_capture"};
  CATDocument* document_ = nullptr;
};

TEST_F(CaaCapture, TheCraftedCycleBuilderMakesTheFileKept) {
  // The builder writes into the temporary folder, so an ordinary run leaves the kept sample as it
  // is.
  ASSERT_EQ(caa_build_ttrs_cycle_part(folder_.path("ttrs_cycle.CATPart")), S_OK) << caa_error_text(E_FAIL);
  // Setting the variable, whatever its value, renews the kept sample after a deliberate change of
  // the format or the builder. The comparison below then reads two copies of the same new file, so
  // a run without the variable is the one that proves something.
  if (std::getenv("GCV_WRITE_SAMPLES"))
    fs::copy_file(folder_.path("ttrs_cycle.CATPart"), kept_cycle(), fs::copy_options::overwrite_existing);
  // Byte for byte, so the builder has to be deterministic: a time stamp, a random identifier or an
  // unordered listing in the saved text would break this.
  EXPECT_EQ(read_whole_file(folder_.path("ttrs_cycle.CATPart")), read_whole_file(kept_cycle()));
}

// Each capture operation as the fixture gave it.
TEST_F(CaaCapture, EachCaptureOperationReadsBackAsBuilt) {
  open(kept());
  const auto all = captures();
  ASSERT_EQ(all.size(), 4u);
  // A null active means that HasActiveView says no and GetActiveView fails. The one states value
  // stands for all four state flags, which the sample either sets together, as for Capture.1, or
  // leaves unset together.
  struct Expected {
    const char* name;
    const char* alias;  // null: answers no CATIAlias
    bool current, camera;
    std::vector<std::string> annotations, views;
    const char* active;
    bool states;
    std::vector<std::string> constructed, bodies;
  } expected[] = {
      {"Capture.1", "Front capture", true, true, {"Linear Dimension.1", "Datum.1"}, {"Front View.1"}, "Front View.1",
       true, {"Axis.1"}, {"PartBody"}},
      {"Capture.2", nullptr, false, true, {"Text.1"}, {}, nullptr, false, {}, {}},
      {"Capture.3", "Section capture", false, true, {"Position.1"}, {"Extraction.1"}, "Extraction.1", false, {}, {}},
      {"Capture.4", "No camera", false, false, {"Position.1"}, {}, nullptr, false, {}, {}},
  };
  // Captures are matched to the table by position, so the order in which the set lists them is
  // part of what is checked.
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Expected& e = expected[k];
    SCOPED_TRACE(e.name);
    CATVar<CATITPSCapture> capture(all[k]);
    ASSERT_TRUE(capture);
    EXPECT_EQ(name_of(all[k]), e.name);
    CATVar<CATIAlias> alias(all[k]);
    EXPECT_EQ(bool(alias), e.alias != nullptr);
    if (alias && e.alias) {
      EXPECT_EQ(alias->GetAlias().utf8(), e.alias);
    }
    CATBaseUnknown_var set;
    EXPECT_EQ(capture->GetSet(set), S_OK);
    EXPECT_EQ(name_of(set), "Annotation Set.1");
    CATBoolean flag = FALSE_CAA;
    EXPECT_EQ(capture->IsCurrent(flag), S_OK);
    EXPECT_EQ(bool(flag), e.current);
    CATListValCATBaseUnknown_var annotations, views, constructed, bodies;
    EXPECT_EQ(capture->GetAnnotations(annotations), S_OK);
    EXPECT_EQ(names_of(annotations), e.annotations);
    EXPECT_EQ(capture->GetViews(views), S_OK);
    EXPECT_EQ(names_of(views), e.views);
    EXPECT_EQ(capture->HasActiveView(flag), S_OK);
    EXPECT_EQ(bool(flag), e.active != nullptr);
    CATBaseUnknown_var active;
    // A missing active view is reported as E_FAIL and not as S_OK with a null handle. A caller
    // that wants to tell absence from a real failure has to ask HasActiveView first.
    EXPECT_EQ(capture->GetActiveView(active), e.active ? S_OK : E_FAIL);
    if (e.active) {
      EXPECT_EQ(name_of(active), e.active);
    }
    // The four queries share one signature, which is what lets their member pointers stand in one
    // list. The pointer is applied to the interface object that get() returns.
    for (auto get : {&CATITPSCapture::GetActiveViewState, &CATITPSCapture::GetViewpointState,
                     &CATITPSCapture::IsHideShowManaged, &CATITPSCapture::Get3DState}) {
      EXPECT_EQ(((*capture.get()).*get)(flag), S_OK);
      EXPECT_EQ(bool(flag), e.states);
    }
    EXPECT_EQ(capture->GetConstructedGeometry(constructed), S_OK);
    EXPECT_EQ(names_of(constructed), e.constructed);
    EXPECT_EQ(capture->GetPartInstancesAndBodies(bodies), S_OK);
    EXPECT_EQ(names_of(bodies), e.bodies);
    // Declared inside the loop, so the handle starts empty for each capture. That makes the second
    // check meaningful: for Capture.4 the handle must still be empty after the failed call.
    CATVar<CATITPSCamera> camera;
    EXPECT_EQ(capture->GetCamera(camera), e.camera ? S_OK : E_FAIL);
    EXPECT_EQ(bool(camera), e.camera);
  }
  // The section capture's extraction view: its type word, states and the
  // sketch of three lines among its children; not one of the set's views.
  CATBaseUnknown_var extraction;
  ASSERT_EQ(CATVar<CATITPSCapture>(all[2])->GetActiveView(extraction), S_OK);
  EXPECT_EQ(CATISpecObject_var(extraction)->GetType().utf8(), "CATTPSExtractionView");
  CATBoolean associative = FALSE_CAA, active = FALSE_CAA;
  EXPECT_EQ(caa_tps_view_states(extraction, associative, active), S_OK);
  EXPECT_TRUE(associative && active);
  // Starts at a value that is no view type, so a call that answers S_OK without writing its output
  // still fails the comparison.
  int view_type = -1;
  EXPECT_EQ(CATVar<CATITPSView>(extraction)->GetViewType(view_type), S_OK);
  EXPECT_EQ(view_type, 1);
  CATListValCATBaseUnknown_var* children = CATVar<CATINavigateObject>(extraction)->GetChildren();
  ASSERT_NE(children, nullptr);
  ASSERT_EQ(children->Size(), 1);
  CATVar<CATISketch> sketch((*children)[1]);
  ASSERT_TRUE(sketch);
  EXPECT_EQ(CATISpecObject_var((*children)[1])->GetType().utf8(), "PRTSketch");
  double origin[3], h[3], v[3];
  EXPECT_EQ(sketch->GetAbsolutePosition(origin, h, v), S_OK);
  EXPECT_EQ(three(origin), (std::vector<double>{5, 0, 0}));
  // Starts as the opposite of the expected answer, so the check passes only if IsEmpty really
  // writes the flag.
  CATBoolean empty = TRUE_CAA;
  EXPECT_EQ(sketch->IsEmpty(empty), S_OK);
  EXPECT_FALSE(empty);
  CATListValCATBaseUnknown_var curves, wrong;
  ASSERT_EQ(sketch->GetComponents(CATI2DCurve::ClassName(), curves), S_OK);
  // Asking for a class that no element has is not an error: the call succeeds with an empty list.
  // A null class name is refused instead, as the test of the setters shows.
  EXPECT_EQ(sketch->GetComponents("CATI2DCircle", wrong), S_OK);
  EXPECT_EQ(wrong.Size(), 0);
  CATListValCATBaseUnknown_var* lines = new CATListValCATBaseUnknown_var(curves);
  ASSERT_EQ(lines->Size(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(CATISpecObject_var((*lines)[i])->GetType().utf8(), "Line2D");
    EXPECT_TRUE(CATVar<CATI2DLine>((*lines)[i]));
    CATVar<CATI2DCurve> curve((*lines)[i]);
    ASSERT_TRUE(curve);
    double start[2], end[2];
    EXPECT_EQ(curve->GetStartPoint(start), S_OK);
    EXPECT_EQ(curve->GetEndPoint(end), S_OK);
    const std::vector<double>& line = caa_pmi_section_lines()[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ((std::vector<double>{start[0], start[1], end[0], end[1]}), line);
  }
  delete lines;
  delete children;
  // A set never given a capture has no capture list.
  CATVar<CATITPSDocument> root{CATBaseUnknown_var(document_)};
  CATListValCATBaseUnknown_var sets, none;
  ASSERT_EQ(root->GetSets(sets), S_OK);
  ASSERT_EQ(sets.Size(), 2);
  // A set without a capture list fails the query, which is different from a list that exists and
  // is empty. The output list must stay empty too.
  EXPECT_EQ(caa_tps_captures(sets[2], none), E_FAIL);
  EXPECT_EQ(none.Size(), 0);
  CATListValCATBaseUnknown_var set_views;
  ASSERT_EQ(CATVar<CATITPSSet>(first_set())->GetViews(set_views), S_OK);
  // Extraction.1 is missing here although it is the active view of Capture.3: an extraction view
  // belongs to its capture and must not turn up among the views of the set.
  EXPECT_EQ(names_of(set_views), (std::vector<std::string>{"Front View.1", "Section View.1"}));
}

// Every camera's values exact after a save and an open afresh, awkward
// reals too; set-current moves the current capture and is saved.
TEST_F(CaaCapture, CamerasAreExactAndTheCurrentCaptureMovesAndIsSaved) {
  open_copy();
  // Neither value has an exact short decimal form. 0.1 + 0.2 gives 0.30000000000000004, one step
  // away from 0.3, so a writer that rounds to fewer than 17 significant digits changes it and
  // fails the exact comparison after the reopen.
  const double third = 1.0 / 3, tenth = 0.1 + 0.2;
  CATVar<CATITPSCapture> made;
  ASSERT_EQ(caa_tps_create_capture(first_set(), u("Capture.5"), u("Odd camera"), made), S_OK);
  CATVar<CATITPSCamera> camera;
  // 1e-300 and 1e300 test the range of the exponent, and 3.0000000000000004 is the next double
  // after 3. The sight vector is not of unit length and must come back as given, so the layer may
  // not normalise it on the way.
  ASSERT_EQ(made->SetCamera(u("Odd"), 2, CATMathPoint(third, -tenth, 1e-300), CATMathVector(tenth, third, 0),
                            CATMathVector(0, 0, 1), CATMathPoint(1e300, 0, -third), 1 / 7.0, 3.0000000000000004,
                            camera),
            S_OK);
  // These values are acceptable in themselves; the call is refused because the capture already has
  // its camera. The comparison after the reopen also shows that the first camera was left
  // unchanged.
  EXPECT_EQ(made->SetCamera(u("Again"), 0, CATMathPoint(), CATMathVector(0, 0, 1), CATMathVector(0, 1, 0),
                            CATMathPoint(), 0, 1, camera),
            E_FAIL);
  // Capture.1 was the current one until here. The move is made before the save, so that the saved
  // file has to carry it.
  ASSERT_EQ(made->SetCurrent(TRUE_CAA), S_OK);
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, u(folder_.path("saved.CATPart").c_str())), S_OK);
  close();
  // Starting the layer and the kernel session afresh makes sure that the values read below come
  // from the file and not from objects still in memory. The document is closed before the reset,
  // as it belongs to the old session.
  caa_reset();
  kernel_session_start(0);
  ASSERT_EQ(Create_Session("Again", session_), S_OK);
  open(folder_.path("saved.CATPart"));
  const auto all = captures();
  ASSERT_EQ(all.size(), 5u);
  // The fixture lists the cameras it built, and the one made here is added with the same
  // expressions that were passed to SetCamera, so both sides hold the same doubles. Capture.4 has
  // no camera and therefore no entry.
  std::vector<Caa_pmi_camera> cameras = caa_pmi_cameras();
  cameras.push_back({"Capture.5", 2, {third, -tenth, 1e-300}, {tenth, third, 0}, {0, 0, 1}, {1e300, 0, -third},
                     1 / 7.0, 3.0000000000000004});
  std::set<std::string> with_camera;
  for (const CATBaseUnknown_var& c : all) {
    CATBoolean current = FALSE_CAA;
    ASSERT_EQ(CATVar<CATITPSCapture>(c)->IsCurrent(current), S_OK);
    // Checked on every capture and not just on the new one: Capture.5 must have the flag and
    // Capture.1 must have lost it, so that one capture is current at a time.
    EXPECT_EQ(bool(current), name_of(c) == "Capture.5") << name_of(c);
  }
  for (const Caa_pmi_camera& expected : cameras) {
    SCOPED_TRACE(expected.capture);
    CATBaseUnknown_var capture;
    for (const CATBaseUnknown_var& c : all)
      if (name_of(c) == expected.capture) capture = c;
    CATVar<CATITPSCamera> cam;
    ASSERT_EQ(CATVar<CATITPSCapture>(capture)->GetCamera(cam), S_OK);
    // The starting values differ from every expected one in the table, so an output that is left
    // unwritten is noticed.
    int type = -1;
    double angle = -1, zoom = -1;
    CATMathPoint eye, target;
    CATMathVector sight, up;
    EXPECT_EQ(cam->GetCameraType(type), S_OK);
    EXPECT_EQ(cam->GetEye(eye), S_OK);
    EXPECT_EQ(cam->GetSight(sight), S_OK);
    EXPECT_EQ(cam->GetUp(up), S_OK);
    EXPECT_EQ(cam->GetTarget(target), S_OK);
    EXPECT_EQ(cam->GetAngle(angle), S_OK);
    EXPECT_EQ(cam->GetZoom(zoom), S_OK);
    EXPECT_EQ(type, expected.type);
    // Exact equality is intended from here to the zoom. A tolerance would hide the rounding that
    // the awkward reals are there to find.
    EXPECT_EQ(xyz(eye), three(expected.eye));
    EXPECT_EQ(xyz(sight), three(expected.sight));
    EXPECT_EQ(xyz(up), three(expected.up));
    EXPECT_EQ(xyz(target), three(expected.target));
    EXPECT_EQ(angle, expected.angle);
    EXPECT_EQ(zoom, expected.zoom);
  }
}

// The face tags caa_doc_report gives the kept part's cube.
std::set<unsigned> reported_face_tags() {
  Temp_folder folder("caa_capture_report");
  fs::copy_file(kept(), folder.path("pmi.CATPart"));
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "pmi.CATPart"}, Program_setup{{}, folder.path(), ""});
  std::set<unsigned> tags;
  // The newline in the search text ties the match to the start of a line, so the word face in the
  // middle of another line is not taken. Each search starts one character further on, or it would
  // find the same place for ever.
  for (std::size_t at = run.out.find("\nface "); at != std::string::npos; at = run.out.find("\nface ", at + 1)) {
    // Skips the newline at the match and stops before the next one. With a line of 18 characters
    // after a newline at 0, the next newline is at 19 and the length is 19 - 0 - 1 = 18.
    const std::string line = run.out.substr(at + 1, run.out.find('\n', at + 1) - at - 1);
    // The words in shell pick out the lines that describe a face by its tag; another line starting
    // with face might have no number, on which stoul throws. Dropping the 5 characters of the
    // prefix leaves, say, 12 in shell 3, and stoul stops at the space and gives 12.
    if (line.find(" in shell ") != std::string::npos) tags.insert(static_cast<unsigned>(std::stoul(line.substr(5))));
  }
  return tags;
}

// The dimension's TTRS reaches exactly the cube's faces x = 0 and x = 10;
// once the cube's result is replaced, its cells are dead.
TEST_F(CaaCapture, TheDimensionsTTRSReachesItsTwoFacesWhichDieWithTheirBody) {
  const std::set<unsigned> faces = reported_face_tags();
  // A cube has six faces. Checking this first keeps a change in the report's wording, which would
  // give an empty set, from looking like a fault in the cells below.
  ASSERT_EQ(faces.size(), 6u);
  // A writable copy is needed because the test replaces the body's result and saves.
  open_copy();
  const auto children = named();
  CATVar<CATITPSGeometryLink> link(children.at("Linear Dimension.1"));
  ASSERT_TRUE(link);
  CATListValCATBaseUnknown_var ttrs, components;
  ASSERT_EQ(link->GetTTRSs(ttrs), S_OK);
  ASSERT_EQ(ttrs.Size(), 1);
  CATVar<CATITTRS> t(ttrs[1]);
  ASSERT_TRUE(t);
  int ttrs_class = -1, composite = -1;
  EXPECT_EQ(t->GetClass(ttrs_class), S_OK);
  EXPECT_EQ(ttrs_class, 3);
  EXPECT_STREQ(caa_tps_ttrs_class_text(ttrs_class), "Prismatic");
  EXPECT_EQ(t->IsComposite(composite), S_OK);
  // Not composite means that the components are geometry elements which point at cells, and not
  // further TTRSs. The casts of the component below rely on that.
  EXPECT_EQ(composite, 0);
  ASSERT_EQ(t->GetComponents(components), S_OK);
  ASSERT_EQ(components.Size(), 1);
  // One object answers both interfaces: CATIRGE tells how many cells it names, CATIRGETopology
  // hands the cells out.
  CATVar<CATIRGE> rge(components[1]);
  CATVar<CATIRGETopology> topology(components[1]);
  ASSERT_TRUE(rge && topology);
  int count = 0;
  EXPECT_EQ(rge->GetCellCount(count), S_OK);
  EXPECT_EQ(count, 2);
  std::vector<CATCell> cells;
  ASSERT_EQ(topology->GetCells(cells), S_OK);
  ASSERT_EQ(cells.size(), 2u);
  std::vector<double> at;
  for (const CATCell& c : cells) {
    EXPECT_EQ(c.GetDimension(), 2);
    // The tag has to be one of those the report printed, so it must be the same in two separate
    // processes that open the same part.
    EXPECT_EQ(faces.count(c.GetPersistentTag()), 1u) << c.GetPersistentTag();
    // A living cell has a non-zero kernel entity. The same cells are asked again after the body is
    // replaced and must then answer 0.
    EXPECT_NE(c.kernel_entity(), 0);
    CATMathPlane plane;
    ASSERT_EQ(c.GetPlane(plane), S_OK);
    CATMathVector normal;
    plane.GetNormal(normal);
    // The sign is dropped because the two faces are opposite: whichever way their normals point,
    // both lie along x.
    EXPECT_DOUBLE_EQ(std::abs(normal.GetX()), 1);
    at.push_back(plane.GetOrigin().GetX());
  }
  // Comparing as sets leaves the order of the two cells open.
  EXPECT_EQ(std::set<double>(at.begin(), at.end()), (std::set<double>{0, 10}));
  EXPECT_NE(cells[0].GetPersistentTag(), cells[1].GetPersistentTag());
  // The body replaced: the cells had die, and the element names dead cells.
  const kernel_bodies::Made cube = kernel_bodies::cube(10);
  ASSERT_TRUE(cube.ok());
  CATListValCATBaseUnknown_var solids;
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document_)};
  ASSERT_EQ(CATVar<CATIDescendants>(container->GetPart())->GetAllChildren("Solid", solids), S_OK);
  // The new cube has the same side of 10, so the cells die because their body was replaced and not
  // because the shape changed. No attempt is made to match old faces with equal new ones.
  ASSERT_EQ(CATVar<CATIGeometricalElement>(solids[1])->SetResultFromKernel(caa_in_metres(cube.body)), S_OK);
  for (const CATCell& c : cells) EXPECT_EQ(c.kernel_entity(), 0);
  std::vector<CATCell> again;
  // CAA_E_DEAD says that the element names cells which no longer exist. After the save and reopen
  // below it names none at all, and the same call answers E_FAIL, so the two cases can be told
  // apart.
  EXPECT_EQ(topology->GetCells(again), CAA_E_DEAD);
  EXPECT_TRUE(again.empty());
  // Its save keeps no dead cell and opens again: the element names none.
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, u(folder_.path("dead.CATPart").c_str())), S_OK);
  close();
  // Read-only is enough from here on, since the reopened part is just queried.
  open(folder_.path("dead.CATPart"));
  CATVar<CATIRGE> reopened(named().at("RGE.1"));
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetCellCount(count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CATVar<CATIRGETopology>(named().at("RGE.1"))->GetCells(again), E_FAIL);
  // The edge's and the vertex's elements were on the same body.
  CATVar<CATIRGE> edge(named().at("RGE.3"));
  EXPECT_EQ(edge->GetCellCount(count), S_OK);
  EXPECT_EQ(count, 0);
}

// The composite TTRS, the datum's, the edge and vertex elements, the
// construction items and the thread with both planes.
TEST_F(CaaCapture, TheCompositeTTRSConstructionItemsAndThreadReadBackAsBuilt) {
  open(kept());
  const auto children = named();
  CATListValCATBaseUnknown_var ttrs, components;
  ASSERT_EQ(CATVar<CATITPSGeometryLink>(children.at("Position.1"))->GetTTRSs(ttrs), S_OK);
  ASSERT_EQ(ttrs.Size(), 1);
  int composite = -1, ttrs_class = -1;
  ASSERT_EQ(CATVar<CATITTRS>(ttrs[1])->IsComposite(composite), S_OK);
  EXPECT_EQ(composite, 1);
  ASSERT_EQ(CATVar<CATITTRS>(ttrs[1])->GetComponents(components), S_OK);
  EXPECT_EQ(names_of(components), (std::vector<std::string>{"TTRS.1", "TTRS.2"}));
  // The interface tells the kinds apart: a component of a composite TTRS answers CATITTRS and not
  // CATIRGE. Code that walks down to the cells has to branch on this.
  EXPECT_TRUE(CATVar<CATITTRS>(components[2]));
  EXPECT_FALSE(CATVar<CATIRGE>(components[2]));
  // An annotation with no TTRS answers an empty list.
  CATListValCATBaseUnknown_var none;
  // Having no TTRS is an ordinary answer here, S_OK with an empty list, unlike a missing camera or
  // active view, which fails.
  EXPECT_EQ(CATVar<CATITPSGeometryLink>(children.at("Text.1"))->GetTTRSs(none), S_OK);
  EXPECT_EQ(none.Size(), 0);
  CATListValCATBaseUnknown_var items;
  ASSERT_EQ(caa_tps_construction_geometry(first_set(), items), S_OK);
  ASSERT_EQ(names_of(items), (std::vector<std::string>{"Axis.1", "Thread.1"}));
  int type = 0, status = -1;
  CATVar<CATITPSGeometry> axis(items[1]);
  EXPECT_EQ(axis->GetGeometryType(type), S_OK);
  EXPECT_STREQ(caa_tps_geometry_type_text(type), "CATTPSCylindricalAxis");
  EXPECT_EQ(axis->GetStatus(status), S_OK);
  EXPECT_STREQ(caa_tps_geometry_status_text(status), "CATTPSStatusOK");
  // A thread is a construction item that also answers CATITPSThread. The axis does not, and that
  // query is how a reader finds out which items are threads.
  EXPECT_FALSE(CATVar<CATITPSThread>(items[1]));
  CATListValCATBaseUnknown_var first, second;
  // An item keeps two lists of TTRSs, chosen by the number 1 or 2. The axis has an entry in the
  // first; the second is empty and still answers S_OK.
  ASSERT_EQ(axis->GetTTRSs(1, first), S_OK);
  EXPECT_EQ(axis->GetTTRSs(2, second), S_OK);
  EXPECT_EQ(second.Size(), 0);
  ASSERT_EQ(names_of(first), (std::vector<std::string>{"TTRS.4"}));
  ASSERT_EQ(CATVar<CATITTRS>(first[1])->GetClass(ttrs_class), S_OK);
  EXPECT_EQ(ttrs_class, 1);
  CATListValCATBaseUnknown_var elements;
  ASSERT_EQ(CATVar<CATITTRS>(first[1])->GetComponents(elements), S_OK);
  ASSERT_EQ(elements.Size(), 2);
  // The expected cell dimensions in order: 1 for the edge, then 0 for the vertex. The loop counts
  // from 1 for the list, hence the i - 1.
  const int dimensions[2] = {1, 0};
  for (int i = 1; i <= 2; ++i) {
    std::vector<CATCell> cells;
    ASSERT_EQ(CATVar<CATIRGETopology>(elements[i])->GetCells(cells), S_OK);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].GetDimension(), dimensions[i - 1]);
  }
  // The thread.
  CATVar<CATITPSThread> thread(items[2]);
  ASSERT_TRUE(thread);
  const Caa_pmi_thread& t = caa_pmi_thread();
  double diameter = 0;
  // One point serves all the reads below, so each value is compared before the next call writes
  // over it.
  CATMathPoint p;
  EXPECT_EQ(thread->GetDiameter(diameter), S_OK);
  EXPECT_EQ(diameter, t.diameter);
  EXPECT_EQ(thread->GetPosition(p), S_OK);
  EXPECT_EQ(xyz(p), three(t.position));
  EXPECT_EQ(thread->GetStartPoint(p), S_OK);
  EXPECT_EQ(xyz(p), three(t.start));
  EXPECT_EQ(thread->GetEndPoint(p), S_OK);
  EXPECT_EQ(xyz(p), three(t.end));
  CATBaseUnknown_var its_ttrs;
  EXPECT_EQ(thread->GetTTRS(its_ttrs), S_OK);
  EXPECT_EQ(name_of(its_ttrs), "TTRS.4");
  // Index 0 is the lower plane and 1 the upper, the same order as in the fixture's planes and
  // angles and in the first argument of SetPlane.
  CATBaseUnknown_var planes[2];
  EXPECT_EQ(thread->GetLowerPlane(planes[0]), S_OK);
  EXPECT_EQ(thread->GetUpperPlane(planes[1]), S_OK);
  for (int k = 0; k < 2; ++k) {
    CATVar<CATITPSPlane> plane(planes[k]);
    ASSERT_TRUE(plane);
    using Get = HRESULT (CATITPSPlane::*)(CATMathPoint&);
    // The order must match the five points the fixture gives for each plane: position, left down,
    // left up, right down, right up. Swapping two getters here would compare the wrong corners.
    const Get gets[5] = {&CATITPSPlane::GetPosition, &CATITPSPlane::GetLeftDownPoint, &CATITPSPlane::GetLeftUpPoint,
                         &CATITPSPlane::GetRightDownPoint, &CATITPSPlane::GetRightUpPoint};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(((*plane.get()).*gets[i])(p), S_OK);
      EXPECT_EQ(xyz(p), three(t.planes[k][i])) << k << " " << i;
    }
    double angle = -1;
    EXPECT_EQ(plane->GetAngle(angle), S_OK);
    EXPECT_EQ(angle, t.angles[k]);
  }
}

// The crafted part whose TTRS names itself opens, lists itself among its
// components and saves the same text again.
TEST_F(CaaCapture, ATTRSThatNamesItselfOpensAsTheDamagedDocumentHoldsIt) {
  open(kept_cycle());
  CATListValCATBaseUnknown_var ttrs;
  ASSERT_EQ(caa_tps_ttrs_of_set(first_set(), ttrs), S_OK);
  ASSERT_EQ(names_of(ttrs), (std::vector<std::string>{"TTRS.1", "TTRS.2"}));
  CATListValCATBaseUnknown_var components;
  ASSERT_EQ(CATVar<CATITTRS>(ttrs[1])->GetComponents(components), S_OK);
  // TTRS.1 is the first of its own components. Code that follows components downwards must
  // therefore remember where it has been, or it never ends on such a document.
  EXPECT_EQ(names_of(components), (std::vector<std::string>{"TTRS.1", "TTRS.2"}));
  int composite = -1;
  EXPECT_EQ(CATVar<CATITTRS>(ttrs[1])->IsComposite(composite), S_OK);
  EXPECT_EQ(composite, 1);
  // The layer makes no such TTRS itself.
  close();
  // SetUp's folder takes the copy, because the document is now opened for writing and the kept
  // sample must not change.
  fs::copy_file(kept_cycle(), folder_.path("cycle.CATPart"));
  open(folder_.path("cycle.CATPart"), false);
  // Drops the handles into the document that was just closed before the list is filled from the
  // copy.
  ttrs.RemoveAll();
  ASSERT_EQ(caa_tps_ttrs_of_set(first_set(), ttrs), S_OK);
  // A document may hold such a cycle when it is opened, but AddComponent refuses to make one. The
  // byte comparison of the save below also shows that the refused call left nothing behind.
  EXPECT_EQ(CATVar<CATITTRS>(ttrs[2])->AddComponent(ttrs[2]), E_INVALIDARG);
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, u(folder_.path("again.CATPart").c_str())), S_OK);
  // The link of TTRS.1 to itself has to survive reading and writing as it stands. The two files
  // have different names, so the text may not depend on the file's name either.
  EXPECT_EQ(read_whole_file(folder_.path("again.CATPart")), read_whole_file(kept_cycle()));
}

// A cell link naming no cell of the document's bodies, or a capture list
// of another document, fails the open with its line, loading nothing.
TEST_F(CaaCapture, ACellOfNoBodyOrACaptureListOfAnotherDocumentFailsTheOpenWithItsLine) {
  const std::string good = read_whole_file(kept());
  // The spaces on both sides keep the search from matching a longer word. The first line of this
  // kind in the text is the one that gets altered.
  const std::size_t cell_at = good.find(" cell_link l1 ");
  const std::size_t list_at = good.find(" capture_list l1 ");
  ASSERT_NE(cell_at, std::string::npos);
  ASSERT_NE(list_at, std::string::npos);
  // Gives the whole line around a position, without its newline. On the first line rfind finds
  // nothing and returns npos, and adding 1 wraps it to 0, which is the right start.
  const auto line_of = [&](std::size_t at) {
    const std::size_t start = good.rfind('\n', at) + 1;
    return good.substr(start, good.find('\n', at) - start);
  };
  // Lines count from 1, and each newline before the position adds one. In a text of three
  // one-letter lines the last letter is at 4, the newlines are at 1 and 3, and the result is 3.
  const auto number_of = [&](std::size_t at) {
    int n = 1;
    for (std::size_t i = good.find('\n'); i != std::string::npos && i < at; i = good.find('\n', i + 1)) ++n;
    return n;
  };
  const std::string cell_line = line_of(cell_at), list_line = line_of(list_at);
  std::string no_cell = cell_line;
  // The tag is the last word of the line, so everything after the last space is replaced. The line
  // ends before its newline, which therefore stays in the text.
  no_cell.replace(no_cell.rfind(' ') + 1, std::string::npos, "99999");
  std::string body_tag = cell_line;
  body_tag.replace(body_tag.rfind(' ') + 1, std::string::npos, "1001");  // the body's own tag, no cell
  std::string other = list_line;
  // The 9 is the length of the text searched for, with its leading space. The replacement is as
  // long, so nothing changes in the line but the document it names.
  other.replace(other.find(" t5:Part1"), 9, " t5:Part2");
  struct Case {
    const char* what;
    std::string from, to;
    int line;
  } cases[] = {
      {"a tag of no cell", cell_line, no_cell, number_of(cell_at)},
      {"the body's own tag", cell_line, body_tag, number_of(cell_at)},
      {"a capture list of another document", list_line, other, number_of(list_at)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = good;
    // Starts from the good text for each case, so a case holds one altered line and the others do
    // not add up.
    text.replace(text.find(c.from), c.from.size(), c.to);
    const std::string file = folder_.path("bad.CATPart");
    {
      // The inner block closes the stream before the file is opened, so that all of the text has
      // been written. Binary mode keeps the newlines as they are, and trunc removes the text of
      // the case before.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << text;
    }
    // A local pointer, so that the fixture's document_ stays null and has nothing to release. A
    // refused open must leave it null.
    CATDocument* opened = nullptr;
    EXPECT_EQ(CATDocumentServices::Open(u(file.c_str()), opened), CAA_E_BAD_FILE);
    EXPECT_EQ(opened, nullptr);
    EXPECT_NE(caa_error_text(CAA_E_BAD_FILE).find("line " + std::to_string(c.line) + ":"), std::string::npos)
        << caa_error_text(CAA_E_BAD_FILE);
  }
  expect_opens_only_as_written(good, {{"as written", "", ""}});
}

// The fault table fails each capture and TTRS query once (the next call
// answers), refuses each new interface once, raises the topology's fault
// in a frame and gives the update error of a capture.
TEST_F(CaaCapture, TheFaultTableRefusesEachCaptureAndTTRSQueryOnce) {
  open_copy();
  const auto children = named();
  // Capture.1 is the one with a camera, an active view and entries in its lists. That matters
  // because each call below has to succeed once the fault is used up, and without an active view
  // GetActiveView would fail by itself.
  CATVar<CATITPSCapture> capture(captures()[0]);
  CATVar<CATITPSCamera> camera;
  ASSERT_EQ(capture->GetCamera(camera), S_OK);
  CATVar<CATITTRS> ttrs(children.at("TTRS.1"));
  CATVar<CATIRGETopology> topology(children.at("RGE.1"));
  CATVar<CATIRGE> rge(children.at("RGE.1"));
  CATVar<CATITPSGeometryLink> link(children.at("Linear Dimension.1"));
  CATVar<CATITPSGeometry> axis(children.at("Axis.1"));
  CATVar<CATITPSThread> thread(children.at("Thread.1"));
  // The calls below go through these handles without looking at them again, so a missing interface
  // has to stop the test here.
  ASSERT_TRUE(ttrs && topology && rge && link && axis && thread);
  CATBaseUnknown_var plane_handle;
  ASSERT_EQ(thread->GetLowerPlane(plane_handle), S_OK);
  CATVar<CATITPSPlane> plane(plane_handle);
  CATBoolean flag = FALSE_CAA;
  CATListValCATBaseUnknown_var list;
  CATBaseUnknown_var object;
  CATMathPoint p;
  CATMathVector v;
  int n = 0;
  double d = 0;
  // Each entry pairs the name under which the fault table knows a routine with a call that reaches
  // it. Some names belong to free functions, such as CATITPSSet::GetCaptures for caa_tps_captures.
  // The lambdas share their outputs by reference, so the values are not checked, just the result
  // codes.
  const std::vector<std::pair<const char*, std::function<HRESULT()>>> calls = {
      {"CATITPSCapture::GetSet", [&] { return capture->GetSet(object); }},
      {"CATITPSCapture::IsCurrent", [&] { return capture->IsCurrent(flag); }},
      {"CATITPSCapture::SetCurrent", [&] { return capture->SetCurrent(TRUE_CAA); }},
      {"CATITPSCapture::GetAnnotations", [&] { return capture->GetAnnotations(list); }},
      {"CATITPSCapture::GetViews", [&] { return capture->GetViews(list); }},
      {"CATITPSCapture::HasActiveView", [&] { return capture->HasActiveView(flag); }},
      {"CATITPSCapture::GetActiveView", [&] { return capture->GetActiveView(object); }},
      {"CATITPSCapture::GetActiveViewState", [&] { return capture->GetActiveViewState(flag); }},
      {"CATITPSCapture::SetActiveViewState", [&] { return capture->SetActiveViewState(TRUE_CAA); }},
      {"CATITPSCapture::GetCamera", [&] { return capture->GetCamera(camera); }},
      {"CATITPSCapture::GetViewpointState", [&] { return capture->GetViewpointState(flag); }},
      {"CATITPSCapture::IsHideShowManaged", [&] { return capture->IsHideShowManaged(flag); }},
      {"CATITPSCapture::Get3DState", [&] { return capture->Get3DState(flag); }},
      {"CATITPSCapture::GetConstructedGeometry", [&] { return capture->GetConstructedGeometry(list); }},
      {"CATITPSCapture::GetPartInstancesAndBodies", [&] { return capture->GetPartInstancesAndBodies(list); }},
      {"CATITPSCamera::GetCameraType", [&] { return camera->GetCameraType(n); }},
      {"CATITPSCamera::GetEye", [&] { return camera->GetEye(p); }},
      {"CATITPSCamera::GetSight", [&] { return camera->GetSight(v); }},
      {"CATITPSCamera::GetUp", [&] { return camera->GetUp(v); }},
      {"CATITPSCamera::GetTarget", [&] { return camera->GetTarget(p); }},
      {"CATITPSCamera::GetAngle", [&] { return camera->GetAngle(d); }},
      {"CATITPSCamera::GetZoom", [&] { return camera->GetZoom(d); }},
      {"CATITPSSet::GetCaptures", [&] { return caa_tps_captures(first_set(), list); }},
      {"CATITTRS::GetClass", [&] { return ttrs->GetClass(n); }},
      {"CATITTRS::IsComposite", [&] { return ttrs->IsComposite(n); }},
      {"CATITTRS::GetComponents", [&] { return ttrs->GetComponents(list); }},
      {"CATIRGE::GetCellCount", [&] { return rge->GetCellCount(n); }},
      {"CATITPSGeometryLink::GetTTRSs", [&] { return link->GetTTRSs(list); }},
      {"CATITPSGeometry::GetGeometryType", [&] { return axis->GetGeometryType(n); }},
      {"CATITPSGeometry::GetStatus", [&] { return axis->GetStatus(n); }},
      {"CATITPSGeometry::GetTTRSs", [&] { return axis->GetTTRSs(1, list); }},
      {"CATITPSSet::GetConstructionGeometry", [&] { return caa_tps_construction_geometry(first_set(), list); }},
      {"CATITPSThread::GetDiameter", [&] { return thread->GetDiameter(d); }},
      {"CATITPSThread::GetTTRS", [&] { return thread->GetTTRS(object); }},
      {"CATITPSThread::GetLowerPlane", [&] { return thread->GetLowerPlane(object); }},
      {"CATITPSPlane::GetPosition", [&] { return plane->GetPosition(p); }},
      {"CATITPSPlane::GetAngle", [&] { return plane->GetAngle(d); }},
  };
  for (const auto& [routine, call] : calls) {
    SCOPED_TRACE(routine);
    // Fails the first call of the routine with a code that the call would not give in this state,
    // so E_OUTOFMEMORY below can be put down to the table. The second call must get through, which
    // shows that the failure left the object usable.
    caa_fault_set(routine, 1, E_OUTOFMEMORY);
    EXPECT_EQ(call(), E_OUTOFMEMORY);
    EXPECT_TRUE(SUCCEEDED(call()));
    // Clears the table before the next entry, so that a fault that was never reached cannot go off
    // in a later call.
    caa_faults_off();
  }
  // Each interface refused once on its object.
  const std::pair<CATBaseUnknown_var, const char*> interfaces[] = {
      {captures()[0], "CATITPSCapture"}, {CATBaseUnknown_var(camera.get()), "CATITPSCamera"},
      {children.at("TTRS.1"), "CATITTRS"}, {children.at("RGE.1"), "CATIRGE"},
      {children.at("RGE.1"), "CATIRGETopology"}, {children.at("Linear Dimension.1"), "CATITPSGeometryLink"},
      {children.at("Axis.1"), "CATITPSGeometry"}, {children.at("Thread.1"), "CATITPSThread"},
      {plane_handle, "CATITPSPlane"}};
  for (const auto& [object_of, name] : interfaces) {
    SCOPED_TRACE(name);
    void* typed = nullptr;
    caa_fault_refuse_interface(object_of.get(), name);
    EXPECT_TRUE(FAILED(object_of->QueryInterface(*caa_interface_iid(name), &typed)));
    caa_faults_off();
    EXPECT_EQ(object_of->QueryInterface(*caa_interface_iid(name), &typed), S_OK);
    // A successful QueryInterface gives the caller a counted reference through a plain pointer, so
    // it has to be released by hand.
    if (typed) static_cast<CATBaseUnknown*>(typed)->Release();
  }
  // The topology's fault raised in a frame, its code the fault's.
  bool caught = false;
  caa_fault_set("CATIRGETopology::GetCells", 1, E_OUTOFMEMORY);
  {
    // The topology reports this fault by throwing a CATError, not through its return value. The
    // frame has to be open around the call, and it is closed again at the end of the block.
    CATXHContext frame;
    try {
      std::vector<CATCell> cells;
      topology->GetCells(cells);
    } catch (CATError* error) {
      caught = true;
      EXPECT_EQ(error->GetCode(), E_OUTOFMEMORY);
      EXPECT_STREQ(error->GetSourceName(), "CATIRGETopology::GetCells");
      // The error arrives as a pointer with a reference that the catcher owns. It is released
      // after its code and source name have been read.
      error->Release();
    }
  }
  EXPECT_TRUE(caught);
  caa_faults_off();
  std::vector<CATCell> cells;
  // Called outside a frame and with the table cleared, the same element answers again, so the
  // thrown fault did it no lasting harm.
  EXPECT_EQ(topology->GetCells(cells), S_OK);
  // The update of a capture failed by the fault table gives its update error.
  caa_fault_set("CATISpecObject::Update", 1, E_OUTOFMEMORY);
  CATISpecObject_var spec(captures()[0]);
  // Update answers 0 for success and -1 for failure and not an HRESULT, so the code given to the
  // fault table does not come back here.
  EXPECT_EQ(spec->Update(), -1);
  caa_faults_off();
  // Asked for after the table is cleared: the error is kept with the capture and does not depend
  // on the fault still being set. The later Update then succeeds.
  CATVar<CATIUpdateError> update_error(captures()[0]);
  ASSERT_TRUE(update_error);
  EXPECT_FALSE(update_error->GetDiagnostic().IsNull());
  EXPECT_EQ(spec->Update(), 0);
}

// The builders and setters refuse what is out of range, the value as it was.
TEST_F(CaaCapture, TheBuildersAndSettersRefuseWhatIsOutOfRange) {
  open_copy();
  const auto children = named();
  const CATBaseUnknown_var set = first_set();
  CATVar<CATITPSCapture> capture;
  // An empty alias is allowed, while an empty name is refused on the next line. The two refused
  // calls get the same handle as output, and the checks that follow go on using it, so a refusal
  // must leave the handle as it was.
  ASSERT_EQ(caa_tps_create_capture(set, u("Capture.5"), CATUnicodeString(), capture), S_OK);
  EXPECT_EQ(caa_tps_create_capture(set, CATUnicodeString(), u("x"), capture), E_INVALIDARG);
  EXPECT_EQ(caa_tps_create_capture(children.at("Text.1"), u("Capture.6"), u("x"), capture), E_INVALIDARG);
  CATVar<CATITPSCamera> camera;
  const CATMathPoint o;
  const CATMathVector z(0, 0, 1), y(0, 1, 0), none(0, 0, 0);
  // Each call has one bad argument in an otherwise acceptable camera: type 4 and type -1, a sight
  // of length zero, an up vector parallel to the sight, a negative angle and a coordinate that is
  // not a number.
  EXPECT_EQ(capture->SetCamera(u("c"), 4, o, z, y, o, 0, 1, camera), E_INVALIDARG);
  EXPECT_EQ(capture->SetCamera(u("c"), -1, o, z, y, o, 0, 1, camera), E_INVALIDARG);
  EXPECT_EQ(capture->SetCamera(u("c"), 0, o, none, y, o, 0, 1, camera), E_INVALIDARG);
  EXPECT_EQ(capture->SetCamera(u("c"), 0, o, z, z, o, 0, 1, camera), E_INVALIDARG);
  EXPECT_EQ(capture->SetCamera(u("c"), 0, o, z, y, o, -1, 1, camera), E_INVALIDARG);
  EXPECT_EQ(capture->SetCamera(u("c"), 0, CATMathPoint(std::nan(""), 0, 0), z, y, o, 0, 1, camera), E_INVALIDARG);
  // None of the refused calls may leave a half-made camera behind, so the capture still has none.
  EXPECT_EQ(capture->GetCamera(camera), E_FAIL);
  // Shown objects of the set only.
  EXPECT_EQ(capture->AddAnnotation(children.at("TTRS.1")), E_INVALIDARG);
  EXPECT_EQ(capture->AddAnnotation(children.at("Text.1")), S_OK);
  // Adding the same annotation again is not an error. S_FALSE tells the caller that it was already
  // there, and it still counts as success under SUCCEEDED.
  EXPECT_EQ(capture->AddAnnotation(children.at("Text.1")), S_FALSE);
  EXPECT_EQ(capture->AddView(children.at("Text.1")), E_INVALIDARG);
  EXPECT_EQ(capture->SetActiveView(children.at("TTRS.1")), E_INVALIDARG);
  EXPECT_EQ(capture->AddConstructedGeometry(children.at("TTRS.1")), E_INVALIDARG);
  EXPECT_EQ(capture->AddPartInstanceOrBody(children.at("Text.1")), E_INVALIDARG);
  CATVar<CATITPSView> view;
  // The two directions of this plane are not at right angles: the dot product of (1, 0, 0) and (1,
  // 1, 0) is 1, not 0. An extraction view needs perpendicular axes.
  const CATMathPlane skew(CATMathPoint(), CATMathVector(1, 0, 0), CATMathVector(1, 1, 0));
  EXPECT_EQ(capture->CreateExtractionView(u("Extraction.2"), skew, view), E_INVALIDARG);
  // Toleranced features and their elements.
  CATVar<CATITTRS> ttrs;
  // 6 is the last class accepted, and 7 is already out of range. The text function does not
  // refuse: it gives 42 the same text as 6, so the text alone does not show whether a class is
  // valid.
  EXPECT_EQ(caa_tps_create_ttrs(set, u("TTRS.9"), 7, ttrs), E_INVALIDARG);
  ASSERT_EQ(caa_tps_create_ttrs(set, u("TTRS.9"), 6, ttrs), S_OK);
  EXPECT_STREQ(caa_tps_ttrs_class_text(6), "UnknownKO");
  EXPECT_STREQ(caa_tps_ttrs_class_text(42), "UnknownKO");
  CATVar<CATIRGE> rge;
  EXPECT_EQ(caa_tps_create_rge(set, u("RGE.9"), {}, rge), E_INVALIDARG);
  // A default-constructed cell belongs to no body, so it is refused just like the empty list
  // above.
  EXPECT_EQ(caa_tps_create_rge(set, u("RGE.9"), {CATCell()}, rge), E_INVALIDARG);
  EXPECT_EQ(ttrs->AddComponent(CATBaseUnknown_var(ttrs.get())), E_INVALIDARG);
  EXPECT_EQ(ttrs->AddComponent(children.at("Text.1")), E_INVALIDARG);
  // The first component settles the kind. Once the TTRS holds a geometry element it takes no TTRS
  // beside it, which is why TTRS.1 is refused below although it is a fit component for a
  // composite.
  EXPECT_EQ(ttrs->AddComponent(children.at("RGE.1")), S_OK);
  EXPECT_EQ(ttrs->AddComponent(children.at("RGE.1")), S_FALSE);
  EXPECT_EQ(ttrs->AddComponent(children.at("TTRS.1")), E_INVALIDARG);  // of the other kind
  CATVar<CATITPSGeometryLink> link(children.at("Text.1"));
  // An annotation links to TTRSs, never straight to a geometry element.
  EXPECT_EQ(link->AddTTRS(children.at("RGE.1")), E_INVALIDARG);
  // Construction items and threads.
  CATVar<CATITPSGeometry> item;
  // Type 6 is refused here, and status 11 on the next line with type 7, which the axis has. Status
  // 4096 is then accepted, so the valid statuses are a set with gaps and a plain upper limit would
  // not do.
  EXPECT_EQ(caa_tps_create_geometry(set, u("Item.9"), 6, 1, item), E_INVALIDARG);
  EXPECT_EQ(caa_tps_create_geometry(set, u("Item.9"), 7, 11, item), E_INVALIDARG);
  ASSERT_EQ(caa_tps_create_geometry(set, u("Item.9"), 100, 4096, item), S_OK);
  EXPECT_STREQ(caa_tps_geometry_type_text(6), "Unknown");
  EXPECT_STREQ(caa_tps_geometry_status_text(4096), "CATTPSStatusStandardSwAsmeToIsoKO");
  // The lists of an item are numbered 1 and 2, so 3 names none.
  EXPECT_EQ(item->AddTTRS(3, children.at("TTRS.1")), E_INVALIDARG);
  const CATBaseUnknown_var as_item(item.get());
  // Turns an existing item into a thread. A diameter of 0 and a geometry element in place of the
  // TTRS are refused first; the call that follows succeeds, so those refusals did not spoil the
  // item. A second success is not possible: the item is a thread already.
  EXPECT_EQ(caa_tps_make_thread(as_item, 0, o, o, o, children.at("TTRS.1")), E_INVALIDARG);
  EXPECT_EQ(caa_tps_make_thread(as_item, 4, o, o, o, children.at("RGE.1")), E_INVALIDARG);
  ASSERT_EQ(caa_tps_make_thread(as_item, 4, o, o, o, children.at("TTRS.1")), S_OK);
  EXPECT_EQ(caa_tps_make_thread(as_item, 4, o, o, o, children.at("TTRS.1")), E_FAIL);
  CATVar<CATITPSThread> thread(as_item);
  ASSERT_TRUE(thread);
  // SetPlane takes five points for a plane, the position and the four corners that the reading
  // test compares.
  const CATMathPoint points[5];
  // The planes are made in order, 0 for the lower and then 1 for the upper, and each once. Asking
  // too early or twice gives E_FAIL, while a plane number or angle that is wrong in itself gives
  // E_INVALIDARG.
  EXPECT_EQ(thread->SetPlane(1, points, 0), E_FAIL);  // the upper before the lower
  EXPECT_EQ(thread->SetPlane(2, points, 0), E_INVALIDARG);
  EXPECT_EQ(thread->SetPlane(0, points, std::nan("")), E_INVALIDARG);
  EXPECT_EQ(thread->SetPlane(0, points, 0), S_OK);
  EXPECT_EQ(thread->SetPlane(0, points, 0), E_FAIL);
  CATBaseUnknown_var upper;
  // The early attempt at the upper plane must not have left one behind.
  EXPECT_EQ(thread->GetUpperPlane(upper), E_FAIL);
  // A sketch without elements is empty; an extraction view takes only a
  // sketch, and only a sketch goes under it.
  CATVar<CATISketchFactory> factory{CATBaseUnknown_var(document_)};
  const double origin[3] = {0, 0, 0}, first[3] = {1, 0, 0}, second[3] = {0, 1, 0};
  // Made outside any view, so that the same sketch can be offered first to a text, which refuses
  // it, and then to the extraction view, which takes it.
  CATISpecObject_var bare = factory->CreateSketch(origin, first, second);
  CATBoolean empty = FALSE_CAA;
  ASSERT_EQ(CATVar<CATISketch>(bare)->IsEmpty(empty), S_OK);
  EXPECT_TRUE(empty);
  CATListValCATBaseUnknown_var elements;
  EXPECT_EQ(CATVar<CATISketch>(bare)->GetComponents(nullptr, elements), E_INVALIDARG);
  EXPECT_EQ(caa_tps_take_section_sketch(children.at("Text.1"), CATBaseUnknown_var(bare)), E_INVALIDARG);
  CATBaseUnknown_var extraction;
  ASSERT_EQ(CATVar<CATITPSCapture>(captures()[2])->GetActiveView(extraction), S_OK);
  EXPECT_EQ(caa_tps_take_section_sketch(extraction, children.at("Text.1")), E_INVALIDARG);
  // Succeeds with the sketch that was refused above, so that refusal did not move it. The view
  // already has its section sketch, which does not keep it from taking another.
  EXPECT_EQ(caa_tps_take_section_sketch(extraction, CATBaseUnknown_var(bare)), S_OK);
  EXPECT_EQ(bare->GetType().utf8(), "PRTSketch");
  // A read-only document takes no change.
  close();
  // The kept file itself can be opened here because a read-only document refuses every change
  // tried below.
  open(kept());
  CATVar<CATITPSCapture> read_only(captures()[0]);
  EXPECT_EQ(read_only->SetCurrent(FALSE_CAA), CAA_E_LOCKED);
  // The same kind of call succeeded on the writable copy, with the same name, so the lock is the
  // reason for the refusal here.
  EXPECT_EQ(caa_tps_create_capture(first_set(), u("Capture.5"), u("x"), capture), CAA_E_LOCKED);
}

// caa_doc_report lists the captures, the toleranced features and the
// construction items; the copy it saves is the same text.
TEST(CaaCaptureReport, TheKeptPartReportsItsCapturesTTRSAndConstructionAndSavesTheSameText) {
  Temp_folder folder("caa_capture_report2");
  fs::copy_file(kept(), folder.path("pmi.CATPart"));
  const Program_run run =
      run_program({GCV_CAA_DOC_REPORT, "pmi.CATPart", "save", "again.CATPart"}, Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // Neighbouring string literals join into one, so the axis entry and the capture entry each check
  // that their lines follow one another directly. The dash stands for the capture without an
  // alias, and camera none for the one without a camera. Position.1 has two TTRSs as components
  // and still reports 3 faces, so the report counts the cells below them.
  for (const char* line : {
           "ttrs Linear Dimension.1 class 3 composite 0 faces 2 edges 0 vertices 0\n",
           "ttrs Position.1 class 5 composite 1 faces 3 edges 0 vertices 0\n",
           "ttrs Datum.1 class 2 composite 0 faces 1 edges 0 vertices 0\n",
           "construction Axis.1 type 7\nttrs Axis.1 class 1 composite 0 faces 0 edges 1 vertices 1\n",
           "construction Thread.1 type 23\n",
           "capture Front capture current 1 camera 0 annotations 2\n"
           "capture - current 0 camera 1 annotations 1\n"
           "capture Section capture current 0 camera 3 annotations 1\n"
           "capture No camera current 0 camera none annotations 1\n",
       })
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  // Reading the part and saving it unchanged must give back the same bytes, so nothing in it may
  // be dropped, reordered or rewritten.
  EXPECT_EQ(read_whole_file(folder.path("again.CATPart")), read_whole_file(kept()));
  fs::copy_file(kept_cycle(), folder.path("cycle.CATPart"));
  const Program_run cycle =
      run_program({GCV_CAA_DOC_REPORT, "cycle.CATPart"}, Program_setup{{}, folder.path(), ""});
  // A status of 0 also shows that the report comes to an end on a part whose TTRS contains itself.
  ASSERT_EQ(cycle.status, 0) << cycle.out << cycle.err;
  EXPECT_NE(cycle.out.find("annotation-set Annotation Set.1 on 1 assembly 0 views 0 annotations 0\n"),
            std::string::npos)
      << cycle.out;
}

}  // namespace
