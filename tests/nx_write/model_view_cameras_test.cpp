// Model views and their cameras: the camera a view's listing names takes
// the zoom and the two camera points of the VIEW_3D's attributes and is
// applied to the work view; the listing line read by key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/drawing_view.h"
#include "nx/writer/drafting/views/drawings_ug.h"
#include "nx/writer/drafting/views/model_views_ug.h"
#include "nx/writer/services/object_details_ug.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_views.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "tests/nx_write/nx_model_view_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/scoped_env.h"

namespace {

// --- The listing line ----------------------------------------------------------

struct Listing_case {
  // Label of the row, printed by PrintTo when a case fails.
  const char* what;
  std::string text;
  // Return value expected of find_listing_value: 1 when a line holds the key, even if nothing
  // follows it, else 0.
  int found;
  // Text expected in the out parameter afterwards; it is empty when the key is not found, so an
  // old value must not survive the call.
  std::string value;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label instead of the
// raw bytes of the struct.
void PrintTo(const Listing_case& c, std::ostream* os) { *os << c.what; }

class Listing_table : public Nx_geometry_test, public ::testing::WithParamInterface<Listing_case> {};

TEST_P(Listing_table, ValueAfterTheKey) {
  const Listing_case& c = GetParam();
  const std::string file = temp_path("details.lis");
  // The stream is a temporary that ends with this statement, so the text is flushed and the file
  // closed before find_listing_value opens it.
  std::ofstream(file) << c.text;
  // Starts non-empty so that the row without the key proves the value is cleared and not merely
  // left alone.
  std::string value = "stale";
  EXPECT_EQ(find_listing_value(file.c_str(), "Camera", value), c.found);
  EXPECT_EQ(value, c.value);
}

// The rows fix where a value begins: a colon directly behind the key is dropped together with the
// blank after it, but in "Camera : CAMERA1" the blank comes first and the colon stays in the
// value. The first matching line wins, and a missing final line end or a line of 408 characters
// must not cut the value short.
INSTANTIATE_TEST_SUITE_P(
    Listings, Listing_table,
    ::testing::Values(
        Listing_case{"colon and blank", "Name: MV1\nCamera: CAMERA1\n", 1, "CAMERA1"},
        Listing_case{"a blank before the colon", "Camera : CAMERA1\n", 1, ": CAMERA1"},
        Listing_case{"the first line holding the key", "Camera: FIRST\nCamera: SECOND\n", 1, "FIRST"},
        Listing_case{"the last line without its line end", "Type: 60 0\nCamera: CAM2", 1, "CAM2"},
        Listing_case{"a line longer than 395 characters", "Camera: " + std::string(400, 'c') + "\n", 1,
                     std::string(400, 'c')},
        Listing_case{"the key at the line end", "Camera\n", 1, ""},
        Listing_case{"no such line", "Name: MV1\nType: 60 0\n", 0, ""}));

// A file that cannot be opened counts as a key not found: the result is 0 and the old value is
// cleared.
TEST_F(Nx_geometry_test, AListingThatCannotBeOpenedHasNoValue) {
  std::string value = "stale";
  EXPECT_EQ(find_listing_value(temp_path("missing.lis").c_str(), "Camera", value), 0);
  EXPECT_EQ(value, "");
}

// --- Cameras --------------------------------------------------------------------

using Point3 = std::array<double, 3>;

struct Camera_attribute {
  const char* name;  // code 444445, or "CAPTURES_ZOOM" (code 30306)
  // One number for CAPTURES_ZOOM and three for any other name; add_model_view indexes them without
  // looking at the size.
  std::vector<double> values;
};

struct Camera_case {
  const char* what;
  // Whether the camera is applied to the view before the call. If not, the camera must keep the
  // values it was created with.
  bool view_has_camera;
  std::vector<Camera_attribute> attributes;
  // In the rows, the numbers of CAMERA_TARGET are expected as the camera's position and those of
  // CAMERA_POSITION as its target. Keep this crossing in mind when adding a row.
  Point3 position, target;  // the camera afterwards
  double magnification;
  // Equals the expected target where the view has a camera; without one it is the VIEW_3D's origin
  // (5, 0, 0).
  Point3 centre;  // the view's centre afterwards
};

void PrintTo(const Camera_case& c, std::ostream* os) { *os << c.what; }

class Camera_table : public Nx_model_view_test, public ::testing::WithParamInterface<Camera_case> {};

// Null when no part is displayed, so the tests assert the result before using it.
NXOpen::Part* display() { return NXOpen::Session::GetSession()->Parts()->Display(); }

// A VIEW_3D at origin (5, 0, 0), scale 2, with the attributes.
int add_model_view(Test_block& b, const std::vector<Camera_attribute>& attributes) {
  VIEW_3D* v = create_view_3d(0);
  // The name is heap memory of the gco allocator, so it is released there before the pointer is
  // replaced.
  gco_free(v->name);  // the empty name the record is made with
  v->name = gco_strdup("MV1");
  v->origin[0] = 5;
  v->xvec[0] = 1;
  v->yvec[1] = 1;
  v->scale = 2;
  const int id = b.add(GCO_VIEW_3D, v);
  // The attributes are added in the order of the row. The second camera case depends on it: with
  // CAMERA_POSITION listed first, the expected target is the view's origin (5, 0, 0) and not (1,
  // 2, 3).
  for (const Camera_attribute& a : attributes) {
    if (std::string(a.name) == "CAPTURES_ZOOM")
      b.add_reals(id, 30306, a.name, {a.values[0]});
    else
      b.add_reals(id, 444445, a.name, {a.values[0], a.values[1], a.values[2]});
  }
  return id;
}

TEST_P(Camera_table, TheViewsCameraTakesTheAttributes) {
  const Camera_case& c = GetParam();
  const std::string listings = temp_path("tmp");
  // The folder starts empty and is where UGII_TMP_DIR points, so whatever is left in it at the end
  // came from the calls below.
  std::filesystem::create_directory(listings);
  Scoped_env env;
  env.set("UGII_TMP_DIR", listings);
  NXOpen::Part* part = display();
  ASSERT_NE(part, nullptr);
  NXOpen::CameraBuilder* made = part->Cameras()->CreateCameraBuilder(nullptr);
  // Commit returns a general NXObject, hence the cast; the null check waits until the builder is
  // destroyed so that the builder is released either way.
  auto* camera = dynamic_cast<NXOpen::Camera*>(made->Commit());
  made->Destroy();
  ASSERT_NE(camera, nullptr);
  ASSERT_EQ(uc6450("", "MV1", 1, 1), 0);
  ASSERT_EQ(uc6449("MV1"), 0);
  NXOpen::ModelingView* view = part->ModelingViews()->WorkView();
  // Must come before apply_view_camera, which looks up the camera the view already has.
  if (c.view_has_camera) camera->ApplyToView(view);
  Test_block b;
  const int id = add_model_view(b, c.attributes);
  tag_t tag = view->Tag();
  EXPECT_EQ(apply_view_camera(tag, *b.block(), id), 0);
  // A builder made from an existing camera starts with that camera's values, so this one is used
  // only for reading and is destroyed without a commit.
  NXOpen::CameraBuilder* read = part->Cameras()->CreateCameraBuilder(camera);
  const NXOpen::Point3d position = read->CameraPosition(), target = read->TargetPosition();
  const double magnification = read->Magnification();
  read->Destroy();
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  // Exact comparison works because the expected numbers are all exactly representable as doubles.
  EXPECT_EQ((Point3{position.X, position.Y, position.Z}), c.position);
  EXPECT_EQ((Point3{target.X, target.Y, target.Z}), c.target);
  EXPECT_EQ(magnification, c.magnification);
  double centre[3] = {}, scale = 0;
  ASSERT_EQ(uc6430("MV1", centre, &scale), 0);
  EXPECT_EQ((Point3{centre[0], centre[1], centre[2]}), c.centre);
  // Without a camera on the view, the expected magnification of 1 belongs to the untouched camera
  // and says nothing about the view's scale.
  if (c.view_has_camera) {
    EXPECT_EQ(scale, c.magnification);
  }
  EXPECT_TRUE(std::filesystem::is_empty(listings)) << "the listing file is deleted";
}

// The listing's file is made at once under a name no one can foresee: a
// link planted at the next fresh name is not written through.
TEST_F(Nx_geometry_test, TheListingFileIsMadeOwnAndUnforeseeable) {
  const std::string listings = temp_path("tmp");
  std::filesystem::create_directory(listings);
  Scoped_env env;
  env.set("UGII_TMP_DIR", listings);
  const std::string victim = temp_path("victim.txt");
  std::ofstream(victim) << "keep\n";
  // The fresh names count up: plant links at the next few.
  char name[UF_OBJ_NAME_LEN + 1] = {};
  ASSERT_EQ(uc4577(name), 0);
  // The name is split behind its last underscore into a stem and a counter. A name ending in "_12"
  // gives next = 13, and the links planted are 13 to 16.
  const std::string stem = std::string(name).substr(0, std::string(name).rfind('_') + 1);
  const int next = std::stoi(std::string(name).substr(stem.size())) + 1;
  for (int k = next; k < next + 4; ++k)
    std::filesystem::create_symlink(victim, listings + "/" + stem + std::to_string(k) + ".lis");
  char first[257] = {}, second[257] = {};
  ASSERT_EQ(make_ug_temp_file_path(first, 4), 0);
  ASSERT_EQ(make_ug_temp_file_path(second, 4), 0);
  for (const char* path : {first, second}) {
    SCOPED_TRACE(path);
    const std::filesystem::path p = path;
    EXPECT_EQ(p.parent_path(), std::filesystem::path(listings));
    EXPECT_EQ(p.extension(), ".lis");
    // symlink_status does not follow links, so a path that landed on a planted link would show up
    // here as a link and fail.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(p)));
    EXPECT_EQ(std::filesystem::file_size(p), 0u);
    // Exactly read and write for the owner: masking with perms::all keeps the set-id and sticky
    // bits in the comparison too.
    EXPECT_EQ(std::filesystem::status(p).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Removed here so that the count at the end sees only what ask_object_detail_ug leaves behind.
    std::filesystem::remove(p);
  }
  EXPECT_STRNE(first, second);
  // A listing asked now leaves the planted file alone and no file behind.
  NXOpen::Part* part = display();
  ASSERT_NE(part, nullptr);
  std::string value;
  EXPECT_EQ(ask_object_detail_ug(part->ModelingViews()->WorkView()->Tag(), "Type", value), 1);
  EXPECT_FALSE(value.empty());
  std::ifstream in(victim);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "keep");
  int files = 0;
  // The planted links are still in the folder and are skipped; is_symlink looks at the entry
  // itself, not at the file it leads to.
  for (const auto& entry : std::filesystem::directory_iterator(listings)) files += !entry.is_symlink();
  EXPECT_EQ(files, 0) << "the listing file is deleted";
}

// A new camera: position (0, 0, 1000), target the origin, magnification 1.
INSTANTIATE_TEST_SUITE_P(
    Cameras, Camera_table,
    ::testing::Values(
        Camera_case{"target, position and zoom",
                    true,
                    {{"CAMERA_TARGET", {1, -98, 3}}, {"CAMERA_POSITION", {1, 2, 3}}, {"CAPTURES_ZOOM", {2.5}}},
                    {1, -98, 3},
                    {1, 2, 3},
                    2.5,
                    {1, 2, 3}},
        Camera_case{"the position listed before the target: the view's origin as target",
                    true,
                    {{"CAMERA_POSITION", {1, 2, 3}}, {"CAMERA_TARGET", {1, -98, 3}}},
                    {1, -98, 3},
                    {5, 0, 0},
                    1,
                    {5, 0, 0}},
        Camera_case{"zoom only", true, {{"CAPTURES_ZOOM", {4}}}, {0, 0, 1000}, {0, 0, 0}, 4, {0, 0, 0}},
        Camera_case{"a view without camera",
                    false,
                    {{"CAMERA_TARGET", {1, -98, 3}}, {"CAPTURES_ZOOM", {4}}},
                    {0, 0, 1000},
                    {0, 0, 0},
                    1,
                    {5, 0, 0}}));

}  // namespace
