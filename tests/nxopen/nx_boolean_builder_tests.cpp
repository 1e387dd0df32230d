// The boolean builder over dumb body rules: an intersection of a cube by
// a half-space undone to the text the part had, the checks of a commit
// that cannot be done, and the rule factory's two forms by release.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_boolean_builders.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/nxopen/nxopen_error_code.h"

namespace {

namespace nxf = NXOpen::Features;

// A block's body: corner and edge lengths.
NXOpen::Body* block(double x, double y, double z, const char* a, const char* b, const char* c) {
  const double corner[3] = {x, y, z};
  // The lengths are passed as text through pointers to writable characters, so the literals are
  // first copied into strings that live until the call returns.
  std::string l[3] = {a, b, c};
  char* lengths[3] = {l[0].data(), l[1].data(), l[2].data()};
  tag_t feature = NULL_TAG, body = NULL_TAG;
  EXPECT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, lengths, &feature), 0);
  EXPECT_EQ(UF_MODL_ask_feat_body(feature, &body), 0);
  // Gives null when the object behind the tag is not a body.
  return dynamic_cast<NXOpen::Body*>(NXOpen::NXObjectManager::Get(body));
}

// The volume of a body (cm^3), and the x of its centre (cm).
double volume(tag_t body, double* centre_x = nullptr) {
  // Full accuracy by value; unit code 3 in the call below makes the results centimetres.
  const double accuracy[11] = {1};
  double props[47], statistics[13];
  EXPECT_EQ(UF_MODL_ask_mass_props_3d(&body, 1, 1, 3, 1, 1, accuracy, props, statistics), 0);
  if (centre_x) *centre_x = props[3];
  return props[1];
}

// The builder that intersect returns belongs to the test, which has to call Destroy on it, also
// after a commit that failed.
class Nx_boolean_builder : public Nx_test {
 protected:
  nxf::BooleanBuilder* intersect(NXOpen::Body* target, const std::vector<NXOpen::Body*>& tools) {
    NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
    // A null feature asks for a new boolean, not the editing of an existing one.
    nxf::BooleanBuilder* b = part->Features()->CreateBooleanBuilder(nullptr);
    b->SetTolerance(0.01);
    b->SetOperation(nxf::BooleanBuilder::BooleanTypeIntersect);
    b->Targets()->Add(target);
    // The tools go in through a rule over the listed bodies, whereas the target is added directly.
    // An empty tools vector is passed on as it is, and Validate is left to refuse it.
    NXOpen::SelectionIntentRule* rule = NXOpen::SessionScRuleFactory()->CreateRuleBodyDumb(tools, true);
    b->ToolBodyCollector()->ReplaceRules({rule}, false);
    return b;
  }
};

TEST_F(Nx_boolean_builder, AnIntersectionByAHalfSpaceHalvesTheCubeAndIsUndoneToThePartsText) {
  NXOpen::Body* cube = block(0, 0, 0, "10", "10", "10");
  // A block from x 5 to 105 that reaches well beyond the cube in y and z, so it acts as the
  // half-space x > 5.
  NXOpen::Body* half = block(5, -50, -50, "100", "100", "100");
  const double whole = volume(cube->Tag());
  // Saved before the mark is set, so this text already holds both blocks and is what the undo has
  // to return to.
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string before = read_whole_file(file("part"));
  NXOpen::Session* session = NXOpen::Session::GetSession();
  session->SetUndoMark(NXOpen::Session::MarkVisibilityVisible, "Intersect");
  nxf::BooleanBuilder* b = intersect(cube, {half});
  ASSERT_TRUE(b->Validate());
  NXOpen::NXObject* feature = b->Commit();
  ASSERT_NE(feature, nullptr);
  EXPECT_NE(dynamic_cast<nxf::Feature*>(feature), nullptr);
  ASSERT_EQ(b->GetCommittedObjects().size(), 1u);
  tag_t body = NULL_TAG;
  ASSERT_EQ(UF_MODL_ask_feat_body(feature->Tag(), &body), 0);
  // The result keeps the target's tag, which is why cube can still be measured after the undo.
  EXPECT_EQ(body, cube->Tag());
  double x = 0;
  // The cube has 1 cubic centimetre, so 0.5 is left.
  EXPECT_NEAR(volume(body, &x), whole / 2, 1e-9 * whole);
  EXPECT_NEAR(x, 0.75, 1e-9);  // the half inside the half-space, x from 5 to 10 mm
  b->Destroy();
  session->UndoLastNVisibleMarks(1);
  EXPECT_NEAR(volume(cube->Tag()), whole, 1e-9 * whole);
  ASSERT_EQ(UF_PART_save(), 0);
  EXPECT_TRUE(read_whole_file(file("part")) == before) << "the undone boolean left the part changed";
}

// Each failing builder is destroyed before the next is made, and the part is compared once at the
// end, so a trace left by any of them would show.
TEST_F(Nx_boolean_builder, ACommitThatCannotBeDoneThrowsAndChangesNothing) {
  NXOpen::Body* cube = block(0, 0, 0, "10", "10", "10");
  NXOpen::Body* apart = block(50, 0, 0, "10", "10", "10");
  ASSERT_EQ(UF_PART_save(), 0);
  const std::string before = read_whole_file(file("part"));
  // Tools that lie apart.
  nxf::BooleanBuilder* b = intersect(cube, {apart});
  // The set-up is complete, so Validate passes; that the bodies do not meet comes out only when
  // Commit does the work.
  EXPECT_TRUE(b->Validate());
  EXPECT_EQ(nxopen_error_code([&] { b->Commit(); }), UF_MODL_ERR_TOOL_OUTSIDE);
  EXPECT_TRUE(b->GetCommittedObjects().empty());
  b->Destroy();
  // No tool, the target as its own tool, two targets.
  b = intersect(cube, {});
  EXPECT_FALSE(b->Validate());
  EXPECT_EQ(nxopen_error_code([&] { b->Commit(); }), UF_ERR_BAD_VALUE);
  b->Destroy();
  b = intersect(cube, {cube});
  EXPECT_FALSE(b->Validate());
  b->Destroy();
  b = intersect(cube, {apart});
  b->Targets()->Add(apart);
  EXPECT_FALSE(b->Validate());
  // A zero tolerance is refused by the setter itself, without waiting for the commit.
  EXPECT_EQ(nxopen_error_code([&] { b->SetTolerance(0); }), UF_ERR_BAD_VALUE);
  b->Destroy();
  // The cast merely supplies an argument that is not null: a builder over an existing object is
  // refused as not supported.
  EXPECT_EQ(nxopen_error_code([] {
              NXOpen::Session::GetSession()->Parts()->Display()->Features()->CreateBooleanBuilder(
                  reinterpret_cast<nxf::Feature*>(NXOpen::NXObjectManager::Get(
                      NXOpen::Session::GetSession()->Parts()->Display()->Tag())));
            }),
            UF_ERR_NOT_SUPPORTED);
  ASSERT_EQ(UF_PART_save(), 0);
  EXPECT_TRUE(read_whole_file(file("part")) == before);
}

// Compares the call with and without the flag in the release the fixture starts, then repeats it
// under 8.5, where the form with the flag must throw and the short form still works.
TEST_F(Nx_boolean_builder, TheRuleTakesItsSheetFlagOnlyInTheNx9And10Releases) {
  NXOpen::Body* cube = block(0, 0, 0, "10", "10", "10");
  NXOpen::ScRuleFactory* factory = NXOpen::SessionScRuleFactory();
  EXPECT_EQ(factory->CreateRuleBodyDumb({cube}, false)->Bodies(), std::vector<tag_t>{cube->Tag()});
  EXPECT_EQ(factory->CreateRuleBodyDumb({cube})->Bodies(), std::vector<tag_t>{cube->Tag()});
  EXPECT_EQ(nxopen_error_code([&] { factory->CreateRuleBodyDumb({nullptr}); }), UF_ERR_NULL_ARGUMENT);
  // Changing the release means ending the session first: close the parts, terminate, set the
  // release, initialise again.
  UF_PART_close_all();
  UF_terminate();
  ASSERT_EQ(nx_set_release(8, 5, 0), 0);
  ASSERT_EQ(UF_initialize(), 0);
  ASSERT_EQ(UF_PART_new(file("part85").c_str(), UF_PART_METRIC, &part), 0);
  // The earlier cube went with its part, so a new one is made in the part just created.
  cube = block(0, 0, 0, "10", "10", "10");
  EXPECT_EQ(nxopen_error_code([&] { factory->CreateRuleBodyDumb({cube}, true); }), UF_ERR_NOT_SUPPORTED);
  EXPECT_EQ(factory->CreateRuleBodyDumb({cube})->Bodies(), std::vector<tag_t>{cube->Tag()});
  UF_PART_close_all();
  UF_terminate();
  // Leaves release 10 in force and the session running again, instead of handing 8.5 on to
  // whatever follows.
  ASSERT_EQ(nx_set_release(10, 0, 0), 0);
  ASSERT_EQ(UF_initialize(), 0);
}

}  // namespace
