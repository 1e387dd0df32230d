// Copies of bodies and lists, and orphans deleted by class.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_state.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;

// Checks what survives, and what stays separate, when entities are copied, deleted as orphans or
// merged. The tests build bodies, geometry, attributes and lists in the kernel session, run one
// routine on them, and then look at the results both through kernel calls and directly in the
// session's store. Tags are the identity throughout: a copy must have new ones, and a deleted
// entity's tag must no longer be found. Volumes and the body checker then tell whether the bodies
// are still whole.
class CopiesTest : public KernelTest {};

// Looks in the store itself, so a missing tag is a plain false and not an error code from a kernel
// routine.
bool alive(int tag) { return store_find(kernel_session().store, tag) != nullptr; }

using kt::parts_of;
using kt::tags_of;

// The reals of the attributes of the definition on the entity.
std::vector<std::vector<double>> attribute_reals(int entity, int definition) {
  // Holds one inner vector per matching attribute, so an attribute copied twice would show up as
  // well as a missing one.
  std::vector<std::vector<double>> found;
  const Store& store = kernel_session().store;
  for (int user : store_users(store, entity)) {
    const Store_object* u = store_find(store, user);
    // The type is tested first because the property layout read here is that of an attribute: the
    // first property holds the owner's tag and then the definition's, the third holds the reals.
    if (u->type == KT_ATTRIBUTE && u->properties[0].ints[0] == entity && u->properties[0].ints[1] == definition)
      found.push_back(u->properties[2].reals);
  }
  return found;
}

int colour_definition() {
  const std::string name = "SDL/TYSA_COLOUR";
  const int length = static_cast<int>(name.size());
  int tag = 0, ifail = -1;
  // The name goes in as a length and characters, so the length has to match the string exactly.
  ENDFNM(&length, name.data(), &tag, &ifail);
  EXPECT_EQ(ifail, 0);
  return tag;
}

void colour(int entity, double red) {
  const int definition = colour_definition(), none = 0, three = 3;
  const double rgb[3] = {red, 0.5, 0.25};
  int ifail = -1;
  // Fields go in as pairs of count and array, integers first and reals second; an empty kind is a
  // zero count with a null array. Only red varies, to tell one coloured entity from another, and
  // the values used are exact in binary, so the tests can compare them with ==.
  CREATT(&entity, &definition, &none, nullptr, &three, rgb, &none, nullptr, &none, nullptr, &ifail);
  ASSERT_EQ(ifail, 0);
}

TEST_F(CopiesTest, ABodysCopyIsAWholeBodyOfNewTagsWithItsAttributes) {
  kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  colour(cube.faces.at(2), 0.75);
  colour(cube.body, 0.125);
  int copy = 0, ifail = -1;
  COPYEN(&cube.body, &copy, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_NE(copy, cube.body);
  const int classes[] = {KERNEL_CLASS_FACE, KERNEL_CLASS_EDGE, KERNEL_CLASS_VERTEX, KERNEL_CLASS_SURFACE,
                         KERNEL_CLASS_CURVE, KERNEL_CLASS_POINT};
  // Geometry is covered as well as topology: each class must have as many members as in the
  // original, and no tag may occur in both bodies.
  for (int entity_class : classes) {
    const std::vector<int> original = parts_of(cube.body, entity_class), copied = parts_of(copy, entity_class);
    ASSERT_EQ(copied.size(), original.size()) << entity_class;
    for (int tag : copied) EXPECT_EQ(std::count(original.begin(), original.end(), tag), 0) << entity_class;
  }
  const std::vector<int> faces = parts_of(copy, KERNEL_CLASS_FACE);
  const int definition = colour_definition();
  EXPECT_EQ(attribute_reals(copy, definition), (std::vector<std::vector<double>>{{0.125, 0.5, 0.25}}));
  // The coloured face is looked up by position, so this also needs the copy to list its faces in
  // the original's order. Face 1 has no colour, which shows that the attribute went to its own
  // face only.
  EXPECT_EQ(attribute_reals(faces.at(2), definition), (std::vector<std::vector<double>>{{0.75, 0.5, 0.25}}));
  EXPECT_TRUE(attribute_reals(faces.at(1), definition).empty());
  EXPECT_NEAR(kt::volume_of(copy), 1e-3, 1e-12);
  const kb::Check check = kb::check(copy);
  EXPECT_TRUE(check.error.empty() && check.tokens.empty());
  // The copy moves alone.
  const double along[3] = {0, 0, 1}, distance = 0.3;
  int shift = 0;
  CRETRA(along, &distance, &shift, &ifail);
  APPTRA(&copy, &shift, &ifail);
  // APPTRA refuses with KERNEL_IN_USE a body whose curve another body shares, so a zero here also
  // bears out that the copy has curves of its own.
  EXPECT_EQ(ifail, 0);
  EXPECT_NEAR(kt::volume_of(cube.body), 1e-3, 1e-12);
}

TEST_F(CopiesTest, CopiesOfListsAndRefusals) {
  kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  const int tags = kt::list(KERNEL_LIST_TAGS), position = 1, two = 2;
  const int items[2] = {cube.body, cube.faces.at(0)};
  int ifail = -1;
  PTTGLI(&tags, &position, &two, items, &ifail);
  ASSERT_EQ(ifail, 0);
  int copy = 0;
  COPYEN(&tags, &copy, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_NE(copy, tags);
  // Copying a tag list copies the list alone: the new list names the same cube and face, not
  // copies of them.
  EXPECT_EQ(tags_of(copy), (std::vector<int>{cube.body, cube.faces.at(0)}));
  const int reals = kt::list(KERNEL_LIST_REALS);
  const double values[2] = {1.5, -2};
  PTRLLI(&reals, &position, &two, values, &ifail);
  COPYEN(&reals, &copy, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(kt::reals_of(copy), (std::vector<double>{1.5, -2}));

  const int point = kt::point({0, 0, 0}), never = 99999;
  // A point and a face exist but cannot be copied on their own, so they give a wrong class, while
  // 99999 and 0 name nothing. In each case the output must keep its -1.
  const struct {
    int entity, code;
  } refusals[] = {{point, KERNEL_WRONG_CLASS}, {cube.faces.at(0), KERNEL_WRONG_CLASS}, {never, KERNEL_UNKNOWN_TAG},
                  {0, KERNEL_UNKNOWN_TAG}};
  for (const auto& r : refusals) {
    int out = -1;
    COPYEN(&r.entity, &out, &ifail);
    EXPECT_EQ(ifail, r.code) << r.entity;
    EXPECT_EQ(out, -1);
  }
}

TEST_F(CopiesTest, DlorphDeletesTheOrphansOfItsClass) {
  kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  // This point coincides with a corner of the cube, and the plane below with its bottom face.
  // Being an orphan depends on use by a body, not on position: these go while the cube's own point
  // and surface stay.
  const int free_point = kt::point({0.1, 0, 0});
  const int basis = kt::line({0, 0, 0}, {1, 0, 0});
  // The trimmed curve uses the line as its basis, yet both are deleted: use by another orphan does
  // not keep geometry alive. The plane's attribute does not keep it either.
  const int piece = kt::trimmed(basis, 0, 0.5);
  const int plane = kt::plane({0, 0, 0}, {0, 0, 1});
  const int note = kt::definition("test/NOTE", {KERNEL_CLASS_SURFACE}, {KERNEL_FIELD_INTEGER});
  const int one = 1, none = 0, value = 7;
  int attached = -1;
  CREATT(&plane, &note, &one, &value, &none, nullptr, &none, nullptr, &none, nullptr, &attached);
  ASSERT_EQ(attached, 0);
  const double along[3] = {1, 0, 0}, distance = 1;
  int shift = 0, ifail = -1;
  CRETRA(along, &distance, &shift, &ifail);
  const int list = kt::list(KERNEL_LIST_TAGS);
  const int geometry = KERNEL_ORPHAN_GEOMETRY, lists = KERNEL_ORPHAN_LISTS;
  DLORPH(&geometry, &ifail);
  ASSERT_EQ(ifail, 0);
  const struct {
    const char* name;
    int tag;
    bool kept;
  } after_geometry[] = {{"free point", free_point, false}, {"basis", basis, false},  {"piece", piece, false},
                        {"plane", plane, false},           {"transform", shift, true}, {"list", list, true},
                        {"body surface", cube.surfaces.at(0), true}, {"body point", cube.points.at(0), true}};
  // The transform is kept here and again after the lists are deleted, so neither option counts it
  // among its orphans.
  for (const auto& k : after_geometry) EXPECT_EQ(alive(k.tag), k.kept) << k.name;
  DLORPH(&lists, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_TRUE(alive(list));  // its caller holds it
  EXPECT_TRUE(alive(shift));
  EXPECT_NEAR(kt::volume_of(cube.body), 1e-3, 1e-12);
  // A number that is not one of the orphan options is refused.
  const int other = 5006;
  DLORPH(&other, &ifail);
  EXPECT_EQ(ifail, KERNEL_BAD_VALUE);
}

// Lists handed to a caller, made by the caller or given by a routine, are
// the caller's until it deletes them: after DLORPH of lists each is read
// whole and then deleted by its holder.
TEST_F(CopiesTest, ListsHeldByCallersOutliveDlorph) {
  kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  const int tags = kt::list(KERNEL_LIST_TAGS);
  const int position = 1, three = 3;
  int ifail = -1;
  PTTGLI(&tags, &position, &three, cube.faces.data(), &ifail);
  ASSERT_EQ(ifail, 0);
  // This option asks for area and volume only, so the centre and inertia lists are neither read
  // nor deleted below.
  const int one = 1, option = KERNEL_MASS_AREA_VOLUME;
  const double accuracy = 1 - 1e-9;
  int area = 0, volume = 0, centre = 0, inertia = 0;
  MASSPR(&one, &cube.body, &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
  ASSERT_EQ(ifail, 0);
  const int lists = KERNEL_ORPHAN_LISTS;
  DLORPH(&lists, &ifail);
  ASSERT_EQ(ifail, 0);
  int back[3] = {};
  GTTGLI(&tags, &position, &three, back, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(std::vector<int>(back, back + 3), std::vector<int>(cube.faces.begin(), cube.faces.begin() + 3));
  // Six faces of 0.1 by 0.1 give 0.06, and 0.1 cubed gives 1e-3.
  EXPECT_NEAR(kt::reals_of(area).at(0), 0.06, 1e-12);
  EXPECT_NEAR(kt::reals_of(volume).at(0), 1e-3, 1e-15);
  for (int held : {tags, area, volume}) {
    int gone = 0;
    DELENT(&held, &gone);
    EXPECT_EQ(gone, 0) << held;
    EXPECT_FALSE(alive(held));
  }
}

}  // namespace

namespace {

// The count comes from IDCOEN itself; the list it also hands over is not read.
int count_of(int body, int entity_class) {
  int list = 0, count = -1, ifail = -1;
  IDCOEN(&body, &entity_class, &list, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  return count;
}

TEST_F(CopiesTest, MergenTakesOutEdgesAndVerticesThatSplitNothing) {
  // The unit cube with its top split across the middle: 7 faces, 15 edges
  // and 10 vertices.
  std::vector<kb::Point> points = kb::cube_points(0.1);
  // Points 8 and 9 are the midpoints of the top edges 4-5 and 6-7.
  points.push_back({0.05, 0, 0.1});
  points.push_back({0.05, 0.1, 0.1});
  std::vector<std::vector<int>> faces = kb::cube_faces();
  faces[1] = {4, 8, 9, 6};
  faces.push_back({8, 5, 7, 9});
  // The two sides next to the split must list the new points too, so that edges 4-8, 8-5, 6-9 and
  // 9-7 are each shared by two faces and the solid closes.
  faces[2] = {0, 1, 5, 8, 4};
  faces[3] = {2, 6, 9, 7, 3};
  kb::Made split = kb::polyhedron(points, faces, KERNEL_CREATE_SOLID);
  ASSERT_TRUE(split.ok()) << split.error;
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  // Order matters: the second case needs the first to have merged the same body. Merging drops the
  // middle edge 8-9 and joins the top halves, then points 8 and 9 go, each joining two edges in
  // line: 15 - 1 - 2 = 12 edges and 10 - 2 = 8 vertices.
  const struct {
    const char* name;
    int body, code, faces, edges, vertices;
  } cases[] = {
      {"split top", split.body, 0, 6, 12, 8},
      {"merged again", split.body, KERNEL_NOTHING_MERGED, 6, 12, 8},
      {"plain cube", cube.body, KERNEL_NOTHING_MERGED, 6, 12, 8},
  };
  for (const auto& k : cases) {
    // Taken afresh for each case, since the first one changes the session. When nothing is merged
    // the saved text must be identical, so a refusal may not leave even a small change behind.
    const std::string before = kernel_save_text();
    int ifail = -1;
    MERGEN(&k.body, &ifail);
    EXPECT_EQ(ifail, k.code) << k.name;
    if (ifail != 0) {
      EXPECT_EQ(kernel_save_text(), before) << k.name;
    }
    EXPECT_EQ(count_of(k.body, KERNEL_CLASS_FACE), k.faces) << k.name;
    EXPECT_EQ(count_of(k.body, KERNEL_CLASS_EDGE), k.edges) << k.name;
    EXPECT_EQ(count_of(k.body, KERNEL_CLASS_VERTEX), k.vertices) << k.name;
    EXPECT_NEAR(kt::volume_of(k.body), 1e-3, 1e-12) << k.name;
    const kb::Check check = kb::check(k.body);
    EXPECT_TRUE(check.error.empty() && check.tokens.empty()) << k.name;
  }
  const kb::Made wire = kb::wire({0, 0, 0}, {1, 0, 0});
  int ifail = -1;
  MERGEN(&wire.body, &ifail);
  EXPECT_EQ(ifail, KERNEL_WRONG_CLASS);
}

}  // namespace
