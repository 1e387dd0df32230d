// The object interface: the work view and layouts, cameras and their
// builder, lightweight sections, hidden components, the listing window and
// object details, and the temporary file helpers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/os/os_file.h"
#include "tests/nxopen/nx_drafting_fixture.h"
#include "tests/support/nxopen/nx_assembly_sample.h"
#include "tests/support/platform/test_files.h"

namespace {

using Nx_object_interface = Nx_drafting_test;

// Looks the display part up at each call. Tests that close and open a part call it again
// afterwards, since a pointer taken earlier belongs to the closed part.
NXOpen::Part* display() { return NXOpen::Session::GetSession()->Parts()->Display(); }

// uc6466 answers the current layout as well, which is dropped here. Both buffers hold 30
// characters and the terminator.
std::string work_view_name() {
  char layout[31], work[31];
  EXPECT_EQ(uc6466(layout, work), 0);
  return work;
}

// The value of the first listing line holding the key, as the writer reads
// it: from one character after the key, blanks skipped, to the line's end.
std::string listing_value(const std::string& text, const std::string& key) {
  // The first occurrence counts, wherever it stands in a line, and a missing key gives an empty
  // text. For "Camera", six characters long, reading starts at the key's position plus 7.
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return "";
  std::size_t from = at + key.size() + 1;
  while (from < text.size() && text[from] == ' ') ++from;
  // On a last line without a newline, find answers npos; the length is then larger than what is
  // left, and substr stops at the end of the text.
  return text.substr(from, text.find('\n', from) - from);
}

TEST_F(Nx_object_interface, TheWorkViewIsReplacedInItsLayoutAndAMissingViewThrows) {
  NXOpen::Part* part = display();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->Tag(), this->part);
  NXOpen::ModelingView* work = part->ModelingViews()->WorkView();
  EXPECT_EQ(work->Name(), "TFR-ISO");
  tag_t asked = NULL_TAG;
  ASSERT_EQ(UF_VIEW_ask_work_view(&asked), 0);
  EXPECT_EQ(work->Tag(), asked);
  NXOpen::Layout* layout = part->Layouts()->Current();
  EXPECT_EQ(layout->Name(), "L1");
  NXOpen::ModelingView* top = part->ModelingViews()->FindObject("TOP");
  layout->ReplaceView(work, top, false);
  EXPECT_EQ(work_view_name(), "TOP");
  // Compares pointers, not names: the collection hands out the same object for the view that was
  // found and for the work view.
  EXPECT_EQ(part->ModelingViews()->WorkView(), top);
  std::string text;
  try {
    part->ModelingViews()->FindObject("NO_SUCH_VIEW");
  } catch (const NXOpen::NXException& e) {
    text = e.askErrorText();
    EXPECT_EQ(e.ErrorCode(), UF_ERR_NO_VIEW);
  }
  // The text is filled in the handler alone, so an empty one means that nothing was thrown or that
  // the exception carried no message.
  EXPECT_FALSE(text.empty()) << "no exception";
  EXPECT_EQ(work_view_name(), "TOP");
  // A view the layout does not show, which is not the work view either.
  EXPECT_THROW(layout->ReplaceView(part->ModelingViews()->FindObject("FRONT"), work, false), NXOpen::NXException);
  // A tag leads back to the very object the collection gave, so pointers from both ways can be
  // mixed; a tag of no object throws.
  EXPECT_EQ(NXOpen::NXObjectManager::Get(top->Tag()), top);
  EXPECT_THROW(NXOpen::NXObjectManager::Get(987654), NXOpen::NXException);
}

// Follows a camera from its builder to the view: it is made with default values, applied, found
// again through the listing, changed by a second builder and applied once more. The view's centre,
// scale and matrix are then compared with the values set.
TEST_F(Nx_object_interface, ACameraPutsItsPositionsAndMagnificationOnTheView) {
  NXOpen::Part* part = display();
  NXOpen::CameraBuilder* made = part->Cameras()->CreateCameraBuilder(nullptr);
  auto* camera = dynamic_cast<NXOpen::Camera*>(made->Commit());
  // The committed camera outlives its builder and is used to the end of the test.
  made->Destroy();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->Name(), "CAMERA1");
  ASSERT_EQ(uc6450("", "MV1", 1, 1), 0);
  ASSERT_EQ(uc6449("MV1"), 0);
  NXOpen::ModelingView* view = part->ModelingViews()->WorkView();
  camera->ApplyToView(view);
  // The listing names the view's camera under the key "Camera".
  const std::string listing = folder.path("details.lis");
  NXOpen::Session* session = NXOpen::Session::GetSession();
  session->ListingWindow()->SelectDevice(NXOpen::ListingWindow::DeviceTypeFile, listing);
  session->Information()->DisplayObjectsDetails({view});
  // Sends the listing back to the window before the file is read, so that later output no longer
  // goes to the file.
  session->ListingWindow()->SelectDevice(NXOpen::ListingWindow::DeviceTypeWindow, "");
  const std::string name = listing_value(read_whole_file(listing), "Camera");
  ASSERT_EQ(name, "CAMERA1");
  tag_t found = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name_and_type(this->part, name.c_str(), UF_camera_type, false, &found), 0);
  ASSERT_EQ(found, camera->Tag());
  // Given an existing camera, the builder edits that camera. Its values are committed first and
  // then applied, and the view is read after that.
  NXOpen::CameraBuilder* builder = part->Cameras()->CreateCameraBuilder(camera);
  builder->SetMagnification(2.5);
  builder->SetCameraPosition({1, -98, 3});
  builder->SetTargetPosition({1, 2, 3});
  ASSERT_TRUE(builder->Validate());
  builder->Commit();
  camera->ApplyToView(view);
  // Camera and target in one point leave no direction to look along. Validate answers false and
  // Commit throws, and the view checked below still has the values applied before.
  builder->SetCameraPosition({1, 2, 3});
  EXPECT_FALSE(builder->Validate()) << "the camera sits on its target";
  EXPECT_THROW(builder->Commit(), NXOpen::NXException);
  builder->Destroy();
  double centre[3], scale, m[9];
  ASSERT_EQ(uc6430("MV1", centre, &scale), 0);
  // The centre of the view is the camera's target, and its scale is the magnification.
  EXPECT_EQ(centre[0], 1);
  EXPECT_EQ(centre[1], 2);
  EXPECT_EQ(centre[2], 3);
  EXPECT_EQ(scale, 2.5);
  ASSERT_EQ(uc6433("MV1", m), 0);
  EXPECT_NEAR(m[6], 0, 1e-12);
  // The matrix's third row is the unit vector from target to camera: (1, -98, 3) less (1, 2, 3) is
  // (0, -100, 0), which gives (0, -1, 0).
  EXPECT_NEAR(m[7], -1, 1e-12) << "the view looks from the camera at the target";
  EXPECT_NEAR(m[8], 0, 1e-12);
  // The first row must be perpendicular to the third, whatever direction the view was given for
  // its x axis.
  EXPECT_NEAR(m[0] * m[6] + m[1] * m[7] + m[2] * m[8], 0, 1e-12);
  EXPECT_FALSE(view->SyncViews());
  view->SetSyncViews(true);
  EXPECT_TRUE(view->SyncViews());
}

// The field-of-view angle: 30 degrees unless set, refused outside 0 to
// 180, and kept in the part file only when it is not the default (a
// camera of the older form reads with the default).
TEST_F(Nx_object_interface, ACameraKeepsItsFieldOfViewInThePartFile) {
  NXOpen::Part* part = display();
  struct Case {
    const char* what;
    bool set;
    double angle, kept;
    bool committed;
  };
  // The angle is ignored where set is false, and the kept value is compared for committed cameras
  // alone. NaN has its own case because it compares false with every bound, so a check for too
  // small or too large would let it pass.
  const Case cases[] = {{"unset", false, 0, 30, true},     {"45", true, 45, 45, true},
                        {"179.5", true, 179.5, 179.5, true}, {"0", true, 0, 30, false},
                        {"180", true, 180, 30, false},      {"-10", true, -10, 30, false},
                        {"nan", true, std::nan(""), 30, false}};
  std::vector<std::pair<std::string, double>> made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NXOpen::CameraBuilder* builder = part->Cameras()->CreateCameraBuilder(nullptr);
    // Every new builder starts from the default, so an angle set in the case before does not carry
    // over.
    EXPECT_EQ(builder->FieldOfViewAngle(), 30);
    if (c.set) builder->SetFieldOfViewAngle(c.angle);
    EXPECT_EQ(builder->Validate(), c.committed);
    NXOpen::NXObject* camera = nullptr;
    if (c.committed) {
      camera = builder->Commit();
    } else {
      EXPECT_THROW(builder->Commit(), NXOpen::NXException);
    }
    builder->Destroy();
    // A refused builder leaves no camera to read back. The accepted ones are noted by name,
    // because names can still be looked up after the part is closed and opened while pointers and
    // tags cannot be relied on.
    if (!camera) continue;
    made.emplace_back(camera->Name(), c.kept);
    NXOpen::CameraBuilder* read = part->Cameras()->CreateCameraBuilder(dynamic_cast<NXOpen::Camera*>(camera));
    EXPECT_EQ(read->FieldOfViewAngle(), c.kept);
    read->Destroy();
  }
  // The three are the unset one, 45 and 179.5.
  ASSERT_EQ(made.size(), 3u);
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string text = read_whole_file(file("part"));
  // The number after r is how many reals follow: eight with the angle 45 at the end, seven when
  // the angle is the default and left out.
  EXPECT_NE(text.find(" r8 0 0 1000 0 0 0 1 45 "), std::string::npos);
  EXPECT_NE(text.find(" r7 0 0 1000 0 0 0 1 "), std::string::npos) << "the default angle is not written";
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  for (const auto& [name, angle] : made) {
    SCOPED_TRACE(name);
    tag_t found = NULL_TAG;
    ASSERT_EQ(UF_OBJ_cycle_by_name_and_type(opened, name.c_str(), UF_camera_type, false, &found), 0);
    // Goes from name to tag to object in the opened part, then reads the angle through a builder
    // that is never committed.
    auto* camera = dynamic_cast<NXOpen::Camera*>(NXOpen::NXObjectManager::Get(found));
    ASSERT_NE(camera, nullptr);
    NXOpen::CameraBuilder* read = display()->Cameras()->CreateCameraBuilder(camera);
    EXPECT_EQ(read->FieldOfViewAngle(), angle);
    read->Destroy();
  }
}

// Lightweight sections of two planes and boxes keep their type, clip
// type, cap colour, planes and thicknesses in the part file; a one-plane
// clipping section of no thickness in the default colour keeps the older
// six reals; values out of range are refused.
TEST_F(Nx_object_interface, LightweightSectionKindsAreCheckedAndKeptInThePartFile) {
  using B = NXOpen::LightweightSectionBuilder;
  NXOpen::Part* part = display();
  // Builds one section and answers whether it was accepted. Refused values must fail twice, in
  // Validate and as an exception from Commit, and the builder is destroyed in both cases.
  auto make = [&](const char* view, B::Type type, B::ClipType clip, const std::vector<NXOpen::Point3d>& normals,
                  double thickness, const double cap[3]) {
    B* builder = part->PmiManager()->CreateLightweightSectionBuilder(nullptr);
    builder->SetViewName(view);
    builder->SetType(type);
    builder->SetClipType(clip);
    builder->SetCapColor(cap);
    for (std::size_t k = 0; k < normals.size(); ++k) {
      // Planes are numbered from 1, and the setters after this act on the active one. Each plane
      // gets its own values, so that mixed-up planes would show: the box has origins at x 1, 2 and
      // 3 and thicknesses 5, 6 and 7.
      builder->SetActivePlane(static_cast<int>(k) + 1);
      builder->SetOrigin({1.0 + static_cast<double>(k), 2, 3});
      builder->SetNormal(normals[k]);
      builder->SetPlaneThickness(thickness + static_cast<double>(k));
    }
    bool made = builder->Validate();
    if (made) builder->Commit();
    else EXPECT_THROW(builder->Commit(), NXOpen::NXException) << view;
    builder->Destroy();
    return made;
  };
  const double red[3] = {1, 0, 0}, blue[3] = {0, 0, 1}, bright[3] = {0, 0, 1.5};
  // The lengths 2 and 3 are deliberate input: normals need not be unit vectors, and are read back
  // scaled to length 1. The slanted one is not perpendicular to x (their product is 2), which
  // makes it unfit for a box.
  const NXOpen::Point3d x{2, 0, 0}, y{0, 1, 0}, z{0, 0, 3}, slant{1, 1, 0};
  struct Case {
    const char* view;
    B::Type type;
    B::ClipType clip;
    std::vector<NXOpen::Point3d> normals;
    double thickness;
    const double* cap;
    bool made;
  };
  // Two parallel planes are given by a single normal, a box by three. The last four cases each
  // change one thing: slicing with two planes, a slanted box side, a thickness of -1, and a colour
  // component of 1.5, above 1.
  const Case cases[] = {
      {"OLD", B::TypeOnePlane, B::ClipTypeClip, {x}, 0, red, true},
      {"SLICE", B::TypeOnePlane, B::ClipTypeSlice, {x}, 2, blue, true},
      {"TWO", B::TypeTwoParallelPlanes, B::ClipTypeClip, {z}, 4, red, true},
      {"BOX", B::TypeBox, B::ClipTypeClip, {x, y, z}, 5, blue, true},
      {"TWO_SLICE", B::TypeTwoParallelPlanes, B::ClipTypeSlice, {z}, 4, red, false},
      {"SLANT_BOX", B::TypeBox, B::ClipTypeClip, {x, slant, z}, 5, red, false},
      {"THIN", B::TypeTwoParallelPlanes, B::ClipTypeClip, {z}, -1, red, false},
      {"BRIGHT", B::TypeOnePlane, B::ClipTypeClip, {x}, 0, bright, false},
  };
  for (const Case& c : cases) EXPECT_EQ(make(c.view, c.type, c.clip, c.normals, c.thickness, c.cap), c.made) << c.view;
  EXPECT_THROW(part->PmiManager()->CreateLightweightSectionBuilder(nullptr)->SetActivePlane(4), NXOpen::NXException);
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string text = read_whole_file(file("part"));
  // The six reals are the origin 1 2 3 and the normal 1 0 0, already scaled from the (2, 0, 0)
  // that was set.
  EXPECT_NE(text.find("t3:OLD r6 1 2 3 1 0 0 l1"), std::string::npos) << "the older form";
  EXPECT_NE(text.find("t3:BOX r26 "), std::string::npos);
  UF_PART_close_all();
  tag_t opened = NULL_TAG;
  UF_PART_load_status_t status{};
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &opened, &status), 0);
  UF_PART_free_load_status(&status);
  for (const Case& c : cases) {
    // Sections that were refused are not in the file, so there is nothing to look for.
    if (!c.made) continue;
    SCOPED_TRACE(c.view);
    NXOpen::LightweightSection* section = display()->PmiManager()->LightweightSections()->FindObject(c.view);
    ASSERT_NE(section, nullptr);
    B* read = display()->PmiManager()->CreateLightweightSectionBuilder(section);
    EXPECT_EQ(read->SectionType(), c.type);
    EXPECT_EQ(read->SectionClipType(), c.clip);
    double cap[3];
    read->CapColor(cap);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(cap[k], c.cap[k]);
    for (std::size_t k = 0; k < c.normals.size(); ++k) {
      read->SetActivePlane(static_cast<int>(k) + 1);
      EXPECT_EQ(read->Origin().X, 1.0 + static_cast<double>(k));
      const NXOpen::Point3d n = read->Normal();
      // The expected normal is the one given divided by its length: (0, 0, 3) must come back as
      // (0, 0, 1).
      const double length = std::hypot(c.normals[k].X, c.normals[k].Y, c.normals[k].Z);
      EXPECT_NEAR(n.X, c.normals[k].X / length, 1e-12);
      EXPECT_NEAR(n.Z, c.normals[k].Z / length, 1e-12);
      EXPECT_EQ(read->PlaneThickness(), c.thickness + static_cast<double>(k));
    }
    read->Destroy();
  }
}

TEST_F(Nx_object_interface, ALightweightSectionReplacesTheWorkViewInL1) {
  NXOpen::Part* part = display();
  ASSERT_EQ(uc6450("", "MV1", 1, 1), 0);
  ASSERT_EQ(uc6449("MV1"), 0);
  NXOpen::ModelingView* old_view = part->ModelingViews()->WorkView();
  // Frees the name MV1 for the section's view. With the old name still in use the builder would
  // refuse it, as the last check of this test shows.
  ASSERT_EQ(UF_VIEW_rename(old_view->Tag(), "XXX"), 0);
  NXOpen::LightweightSectionBuilder* builder = part->PmiManager()->CreateLightweightSectionBuilder(nullptr);
  builder->SetViewName("MV1");
  builder->SetOrigin({10, 0, 0});
  builder->SetNormal({2, 0, 0});
  builder->Commit();
  // The view and its matrix are asked from the builder, so this has to come before Destroy; the
  // view itself stays in the part.
  NXOpen::ModelingView* section_view = builder->View();
  ASSERT_NE(section_view, nullptr);
  double m[9];
  builder->RotationMatrix(m);
  // The third row of the matrix is the plane's normal at unit length, so (2, 0, 0) gives 1 here.
  EXPECT_NEAR(m[6], 1, 1e-12);
  builder->Destroy();
  EXPECT_EQ(section_view->Name(), "MV1");
  part->Layouts()->FindObject("L1")->ReplaceView(part->ModelingViews()->WorkView(), section_view, false);
  EXPECT_EQ(work_view_name(), "MV1");
  // The old view can be deleted now because the section's view has taken its place as the work
  // view; a work view is refused, as tried further down.
  EXPECT_EQ(UF_VIEW_delete(old_view->Tag()), 0);
  EXPECT_EQ(view("XXX"), NULL_TAG);
  EXPECT_EQ(section_view->Origin().X, 10);
  NXOpen::LightweightSection* section = part->PmiManager()->LightweightSections()->FindObject("MV1");
  NXOpen::LightweightSectionBuilder* again = part->PmiManager()->CreateLightweightSectionBuilder(section);
  EXPECT_EQ(again->Origin().X, 10);
  EXPECT_EQ(again->Normal().X, 1);
  again->Destroy();
  // The work view cannot go.
  EXPECT_EQ(UF_VIEW_delete(section_view->Tag()), UF_ERR_IN_USE);
  NXOpen::LightweightSectionBuilder* twice = part->PmiManager()->CreateLightweightSectionBuilder(nullptr);
  twice->SetViewName("MV1");
  EXPECT_FALSE(twice->Validate()) << "a view of the name exists";
  twice->Destroy();
}

// A view cannot be deleted while it is the work view. The test makes Dummy the work view, moves to
// another layout so that it no longer is, deletes it, and then looks at what its old layout shows
// after a save and an open.
TEST_F(Nx_object_interface, TheScratchViewGoesWhenItIsNoLongerTheWorkView) {
  NXOpen::Part* part = display();
  ASSERT_EQ(uc6450("", "Dummy", 1, 1), 0);
  NXOpen::ModelingView* work = part->ModelingViews()->WorkView();
  NXOpen::ModelingView* dummy = part->ModelingViews()->FindObject("Dummy");
  part->Layouts()->FindObject("L1")->ReplaceView(work, dummy, false);
  EXPECT_EQ(work_view_name(), "Dummy");
  EXPECT_EQ(uc6454("Dummy"), UF_ERR_IN_USE) << "the work view stays";
  ASSERT_EQ(uc6460("ISO_LAYOUT", 1, "TFR-ISO", 1, 1.0), 0);
  // Retrieving the second layout makes its view the work view. Dummy is then left in L1, which is
  // not current, and that does not stop its deletion.
  ASSERT_EQ(uc6468("ISO_LAYOUT", 1, 1.0), 0);
  EXPECT_EQ(work_view_name(), "TFR-ISO");
  // Status 1 is a view that does not exist, 2 a name with a character that is not allowed, here
  // the control character 7F.
  EXPECT_EQ(uc6454("NO_SUCH"), 1);
  EXPECT_EQ(uc6454("BAD\x7f"), 2);
  ASSERT_EQ(uc6454("Dummy"), 0);
  EXPECT_EQ(view("Dummy"), NULL_TAG);
  // L1 shows the work view in its place.
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close(this->part, 0, 1), 0);
  UF_PART_load_status_t load;
  // The tag goes into the fixture's own field, which would otherwise still name the closed part.
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &this->part, &load), 0) << nx_last_open_failure();
  UF_PART_free_load_status(&load);
  ASSERT_EQ(uc6468("L1", 1, 1.0), 0);
  EXPECT_EQ(work_view_name(), "TFR-ISO");
}

// Adds the sample assembly to the drafting fixture. The base set-up runs first, since the sample
// is written to the folder the fixture provides. Opening top.prt makes it the part that display()
// answers, and the tests take their builders from there.
class Nx_hidden_component : public Nx_drafting_test {
 protected:
  void SetUp() override {
    Nx_drafting_test::SetUp();
    ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
    UF_PART_load_status_t load;
    ASSERT_EQ(UF_PART_open(folder.path("top.prt").c_str(), &top, &load), 0);
    UF_PART_free_load_status(&load);
  }
  tag_t top = NULL_TAG;
};

TEST_F(Nx_hidden_component, AHiddenComponentLeavesTheWorkViewOnly) {
  const tag_t c1 = UF_ASSEM_cycle_inst_of_part(top, NULL_TAG);
  ASSERT_NE(c1, NULL_TAG);
  // The path to a body shown in the assembly goes from the instance to its component occurrence,
  // and from there to the first entity in that occurrence.
  const tag_t component = UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, c1);
  ASSERT_NE(component, NULL_TAG);
  const tag_t cube = UF_ASSEM_cycle_ents_in_part_occ(component, NULL_TAG);
  ASSERT_NE(cube, NULL_TAG);
  // Asks the view anew at each call, so the same check can be used before and after the component
  // is hidden.
  auto shows = [](const char* name, tag_t object) {
    const std::vector<tag_t> objects = shown(view(name));
    return std::find(objects.begin(), objects.end(), object) != objects.end();
  };
  ASSERT_TRUE(shows("TFR-ISO", cube));
  EXPECT_EQ(uc6400("TFR-ISO", cube), 3) << "an occurrence is hidden through its component";
  NXOpen::Part* part = display();
  NXOpen::Assemblies::HideComponentBuilder* builder = part->AssemblyManager()->CreateHideComponentBuilder();
  auto* as_component = dynamic_cast<NXOpen::Assemblies::Component*>(NXOpen::NXObjectManager::Get(component));
  ASSERT_NE(as_component, nullptr);
  builder->Components()->Add(as_component);
  builder->Commit();
  builder->Destroy();
  EXPECT_FALSE(shows("TFR-ISO", cube));
  // Hiding is a matter of the work view: the same occurrence still shows in TOP.
  EXPECT_TRUE(shows("TOP", cube));
  // Passing the first instance to the cycle gives the next one, a second placement with its own
  // occurrence.
  const tag_t c2 = UF_ASSEM_cycle_inst_of_part(top, c1);
  const tag_t other = UF_ASSEM_cycle_ents_in_part_occ(UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, c2), NULL_TAG);
  EXPECT_TRUE(shows("TFR-ISO", other)) << "the other placement stays";
  NXOpen::Assemblies::HideComponentBuilder* wrong = part->AssemblyManager()->CreateHideComponentBuilder();
  // The occurrence of a body is an object but not a component, so the list takes it and Validate
  // is what turns it down.
  wrong->Components()->Add(NXOpen::NXObjectManager::Get(cube));
  EXPECT_FALSE(wrong->Validate());
  EXPECT_THROW(wrong->Commit(), NXOpen::NXException);
  wrong->Destroy();
}

TEST_F(Nx_hidden_component, WhatAViewShowsFollowsLayersBlankingErasureAndHiddenComponents) {
  std::vector<tag_t> bodies;
  // The tag is both the position and the result of the cycle: NULL_TAG starts it, and NULL_TAG
  // coming back ends it. The type also covers faces and edges, hence the check of the subtype.
  for (tag_t b = NULL_TAG; UF_OBJ_cycle_objs_in_part(top, UF_solid_type, &b) == 0 && b != NULL_TAG;) {
    int type, subtype;
    UF_OBJ_ask_type_and_subtype(b, &type, &subtype);
    if (subtype == UF_solid_body_subtype) bodies.push_back(b);
  }
  ASSERT_GE(bodies.size(), 3u);
  const tag_t c1 = UF_ASSEM_cycle_inst_of_part(top, NULL_TAG), c2 = UF_ASSEM_cycle_inst_of_part(top, c1);
  const tag_t in_c1 = UF_ASSEM_cycle_ents_in_part_occ(UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, c1), NULL_TAG);
  const tag_t in_c2 = UF_ASSEM_cycle_ents_in_part_occ(UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, c2), NULL_TAG);
  // TOP shows layer 30 through its own mask; the work view follows the
  // part's statuses.
  ASSERT_EQ(UF_LAYER_set_status(30, UF_LAYER_INACTIVE_LAYER), 0);
  int flags[UF_LAYER_MAX_LAYER];
  std::fill(flags, flags + UF_LAYER_MAX_LAYER, 1);
  ASSERT_EQ(uc6447("TOP", 2, flags), 0);
  struct Case {
    const char* what;
    tag_t object;
    bool in_work, in_top;
  };
  // The table is written before the changes below are made and tells what must hold after them.
  // Erasing and hiding act on the work view, blanking acts on both, and the inactive layer 30
  // matters to the work view but not to TOP, which has its own mask.
  const Case cases[] = {
      {"a body erased in the work view", bodies[0], false, true},
      {"a blanked body", bodies[1], false, false},
      {"a body on an inactive layer", bodies[2], false, true},
      {"an occurrence of a hidden component", in_c1, false, true},
      {"an occurrence of another component", in_c2, true, true},
  };
  ASSERT_EQ(uc6400("TFR-ISO", bodies[0]), 0);
  ASSERT_EQ(UF_OBJ_set_blank_status(bodies[1], UF_OBJ_BLANKED), 0);
  ASSERT_EQ(UF_OBJ_set_layer(bodies[2], 30), 0);
  NXOpen::Assemblies::HideComponentBuilder* builder = display()->AssemblyManager()->CreateHideComponentBuilder();
  builder->Components()->Add(NXOpen::NXObjectManager::Get(UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, c1)));
  builder->Commit();
  builder->Destroy();
  const std::vector<tag_t> work = shown(view("TFR-ISO")), top_view = shown(view("TOP"));
  for (const Case& c : cases) {
    EXPECT_EQ(std::find(work.begin(), work.end(), c.object) != work.end(), c.in_work) << c.what;
    EXPECT_EQ(std::find(top_view.begin(), top_view.end(), c.object) != top_view.end(), c.in_top) << c.what;
  }  // An occurrence follows its layer in a view's mask too.
  int layer = 0;
  UF_OBJ_disp_props_t props;
  // The layer is read from the prototype of the occurrence. Switching off that one entry in a mask
  // of ones makes RIGHT drop the occurrence, so nothing else can account for its absence.
  ASSERT_EQ(UF_OBJ_ask_display_properties(UF_ASSEM_ask_prototype_of_occ(in_c2), &props), 0);
  layer = props.layer;
  // Layers count from 1 and the mask from 0.
  flags[layer - 1] = 0;
  ASSERT_EQ(uc6447("RIGHT", 2, flags), 0);
  const std::vector<tag_t> right = shown(view("RIGHT"));
  EXPECT_EQ(std::find(right.begin(), right.end(), in_c2), right.end());
}

TEST_F(Nx_object_interface, TemporaryListingFilesAreNamedJoinedAndDeleted) {
  char name[UF_OBJ_NAME_LEN + 1], other[UF_OBJ_NAME_LEN + 1], path[257];
  ASSERT_EQ(uc4577(name), 0);
  ASSERT_EQ(uc4577(other), 0);
  EXPECT_STRNE(name, other);
  // Type 4 stands for the ending .lis; the path is the folder, the name and that ending.
  ASSERT_EQ(uc4575(folder.path().c_str(), 4, name, path), 0);
  std::string expected = folder.path(name);
  expected += ".lis";
  EXPECT_EQ(path, expected);
  // A name that would lead out of the folder is refused as a name, and an unknown type as a value.
  EXPECT_EQ(uc4575("/tmp", 4, "../x", path), UF_ERR_NAME);
  EXPECT_EQ(uc4575("/tmp", 9, name, path), UF_ERR_BAD_VALUE);
  // The unnamed stream closes at the end of the statement, so the file is complete on disk before
  // it is deleted below.
  std::ofstream(expected) << "listing\n";
  const std::string kept = folder.path("kept.prt");
  std::ofstream(kept) << "x";
  EXPECT_EQ(uc4561(kept.c_str(), 4), UF_ERR_NAME) << "only a file of the type is deleted";
  EXPECT_TRUE(os_file_exists(kept.c_str()));
  ASSERT_EQ(uc4561(expected.c_str(), 4), 0);
  EXPECT_FALSE(os_file_exists(expected.c_str()));
  // Deleting the same file again reports a file error, so a caller can tell that nothing was
  // there.
  EXPECT_EQ(uc4561(expected.c_str(), 4), UF_ERR_FILE);
}

}  // namespace
