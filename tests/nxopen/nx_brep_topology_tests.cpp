// Topology trees of bodies: their nodes (shared ones reached once), copies
// made by callers that become bodies of the same volume the kernel's check
// accepts, sheets of one face node, and trees that are refused.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_brep.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

using namespace nx_feature_support;

namespace {

// Both checks here are non-fatal because the function returns a value. After a failure the caller
// may hold NULL_TAG, and its own next ASSERT is what stops the test.
tag_t wrap(const kernel_bodies::Made& made) {
  EXPECT_TRUE(made.ok()) << made.error;
  tag_t body = NULL_TAG;
  EXPECT_EQ(UF_PS_create_obj_from_ps_tag(made.body, &body), 0);
  return body;
}

// The nodes of each kind reached from the root, each node once.
std::map<int, int> kinds(UF_BREP_topology_t* root, std::set<UF_BREP_topology_t*>& seen) {
  // Walks with an explicit stack. A shared node is pushed once per parent, so an edge of the cube
  // is pushed by two fins, but the insert into seen lets it be counted and expanded the first time
  // only. The filled set is also a result: the caller takes the tags and the number of distinct
  // nodes from it.
  std::map<int, int> count;
  std::vector<UF_BREP_topology_t*> stack = {root};
  while (!stack.empty()) {
    UF_BREP_topology_t* n = stack.back();
    stack.pop_back();
    if (!seen.insert(n).second) continue;
    ++count[n->type];
    for (int k = 0; k < n->num_children; ++k) stack.push_back(n->children[k].child);
  }
  return count;
}

int list_count(tag_t body, bool faces) {
  uf_list_p_t list = nullptr;
  // Starting from -1 keeps a count that was not written apart from an empty list.
  int n = -1;
  EXPECT_EQ(faces ? UF_MODL_ask_body_faces(body, &list) : UF_MODL_ask_body_edges(body, &list), 0);
  UF_MODL_ask_list_count(list, &n);
  UF_MODL_delete_list(&list);
  return n;
}

// The caller's copy of a tree: a node shared by several parents is copied
// once (the source's user pointer holds its copy), geometry asked and
// attached.
UF_BREP_topology_t* copy(UF_BREP_topology_t* node) {
  // Needs a source tree whose user pointers are still null. Copying the same tree a second time
  // would hand back the first copy, even after that copy was released.
  if (node->user_data) return static_cast<UF_BREP_topology_t*>(node->user_data);
  auto* c = new UF_BREP_topology_t{};
  c->type = node->type;
  c->num_children = node->num_children;
  // A node without children keeps a null array, which release_copy can pass to delete[] without
  // effect.
  c->children = node->num_children ? new UF_BREP_child_t[node->num_children]() : nullptr;
  node->user_data = c;
  // Other kinds are skipped because they hold no geometry: asking a shell for it answers
  // UF_ERR_WRONG_CLASS, which would fail the check below.
  if (node->type == UF_BREP_FACE_TOPO || node->type == UF_BREP_EDGE_TOPO || node->type == UF_BREP_VERTEX_TOPO) {
    UF_BREP_geometry_t g;
    EXPECT_EQ(UF_BREP_ask_geometry(node, &g), 0);
    // Attach comes before the free, since g still has to hold its data when it is handed to the
    // copy.
    EXPECT_EQ(UF_BREP_attach_geometry(c, &g), 0);
    EXPECT_EQ(UF_BREP_free_geometry_data(&g), 0);
  }
  // The sense belongs to the link and not to the child, so it is copied per parent: two fins share
  // one edge node, each with its own sense.
  for (int k = 0; k < node->num_children; ++k) c->children[k] = {copy(node->children[k].child), node->children[k].sense};
  return c;
}

// The release callback receives just the node, so the count is kept outside it and must be set to
// 0 before each release.
int released = 0;
// Undoes the two allocations of copy() for one node. It does not go down to the children: the
// release call is expected to visit each node once, and recursion here would free shared nodes
// twice.
void release_copy(UF_BREP_topology_t* node) {
  ++released;
  delete[] node->children;
  delete node;
}

// The maker is a plain function pointer, so the lambdas in the table must not capture anything.
struct Shape {
  const char* name;
  kernel_bodies::Made (*make)();
  std::map<int, int> nodes;  // by kind
};

}  // namespace

TEST_F(Nx_test, TreesOfTheTestBodiesCopyIntoBodiesOfTheSameVolume) {
  // The cylinder's counts follow from its side having two loops and each cap one, which gives 4
  // loops, and from its 2 edges having two fins each, which gives 4 fins. The torus closes on
  // itself, so its one face has no loops, edges or vertices. The cube has 6 times 4 fins, twice
  // its 12 edges.
  const std::vector<Shape> shapes = {
      {"cube", [] { return kernel_bodies::cube(0.01); }, {{1, 1}, {4, 1}, {5, 6}, {6, 6}, {7, 24}, {8, 12}, {9, 8}}},
      {"cylinder", [] { return kernel_bodies::cylinder(0.004, 0.01); }, {{1, 1}, {4, 1}, {5, 3}, {6, 4}, {7, 4}, {8, 2}, {9, 2}}},
      {"torus", [] { return kernel_bodies::torus(0.01, 0.002); }, {{1, 1}, {4, 1}, {5, 1}}},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const tag_t body = wrap(s.make());
    UF_BREP_topology_t* tree = nullptr;
    ASSERT_EQ(UF_BREP_ask_topology(body, &tree), 0);
    std::set<UF_BREP_topology_t*> seen;
    EXPECT_EQ(kinds(tree, seen), s.nodes);
    // Face and edge nodes show the body's NX faces and edges, each once.
    std::set<tag_t> faces, edges;
    // Tags go into sets, so two nodes with the same tag would leave the set smaller than the
    // body's own list.
    for (UF_BREP_topology_t* n : seen) {
      if (n->type == UF_BREP_FACE_TOPO) faces.insert(n->tag);
      if (n->type == UF_BREP_EDGE_TOPO) edges.insert(n->tag);
    }
    EXPECT_EQ(static_cast<int>(faces.size()), list_count(body, true));
    EXPECT_EQ(static_cast<int>(edges.size()), list_count(body, false));
    // One null tag would count as a distinct member and could hide in the size comparison, hence
    // the separate check.
    EXPECT_FALSE(faces.count(NULL_TAG));

    UF_BREP_topology_t* copied = copy(tree);
    tag_t made = NULL_TAG;
    ASSERT_EQ(UF_BREP_make_body(copied, &made), 0);
    EXPECT_NE(made, body);
    const double v = volume(body);
    EXPECT_NEAR(volume(made), v, 1e-9 * v);
    EXPECT_EQ(faults(made), 0);
    EXPECT_EQ(list_count(made, true), list_count(body, true));

    // A sheet of the first face node reached by first children.
    const UF_BREP_topology_t* first_face = copied;
    while (first_face->type != UF_BREP_FACE_TOPO) first_face = first_face->children[0].child;
    tag_t sheet = NULL_TAG;
    // The root passed here is a face node inside the copied tree, not a body node. The copy stays
    // whole and is released later as one tree.
    ASSERT_EQ(UF_BREP_make_body(first_face, &sheet), 0);
    int type = 0;
    ASSERT_EQ(UF_MODL_ask_body_type(sheet, &type), 0);
    EXPECT_EQ(type, UF_MODL_SHEET_BODY);
    EXPECT_EQ(list_count(sheet, true), 1);

    released = 0;
    EXPECT_EQ(UF_BREP_release_topology(copied, release_copy), 0);
    // One call per distinct node, not per link: for the cube 1 + 1 + 6 + 6 + 24 + 12 + 8 = 58.
    EXPECT_EQ(released, static_cast<int>(seen.size()));
    EXPECT_EQ(UF_BREP_release_topology(tree, nullptr), 0);
    // The source body is untouched.
    EXPECT_NEAR(volume(body), v, 1e-12 * v);
  }
}

// Each damage is undone before the next one is done, so a refusal has a single cause and the tree
// can make its body at the end.
TEST_F(Nx_test, ATreeThatIsNoValidBodyIsRefusedAndLeavesNothing) {
  const tag_t body = wrap(kernel_bodies::cube(0.01));
  UF_BREP_topology_t* tree = nullptr;
  ASSERT_EQ(UF_BREP_ask_topology(body, &tree), 0);
  const int bodies = count(part, UF_solid_type);
  UF_BREP_topology_t* shell = tree->children[0].child;

  // A solid with a face left out does not close.
  const int faces = shell->num_children;
  // Lowering the count hides the last face without touching the array, so putting the count back
  // restores it.
  shell->num_children = faces - 1;
  // A value other than NULL_TAG shows that the refused call clears the output itself.
  tag_t made = 123;
  EXPECT_EQ(UF_BREP_make_body(tree, &made), UF_BREP_ERR_INVALID_BODY);
  EXPECT_EQ(made, NULL_TAG);
  shell->num_children = faces;
  // A fin reversed: its edge used twice the same way.
  UF_BREP_topology_t* fin = shell->children[0].child->children[0].child->children[0].child;
  // Senses are 0 or 1, so 1 - sense swaps them and the same line run again swaps them back.
  fin->children[0].sense = 1 - fin->children[0].sense;
  EXPECT_EQ(UF_BREP_make_body(tree, &made), UF_BREP_ERR_INVALID_BODY);
  fin->children[0].sense = 1 - fin->children[0].sense;
  // A face whose geometry is gone, a shell under a face.
  UF_BREP_topology_t* face = shell->children[0].child;
  UF_BREP_geometry_t* surface = face->geometry;
  face->geometry = nullptr;
  // The error differs from the two above: there the tree was well formed but enclosed no valid
  // solid, here the tree itself is malformed.
  EXPECT_EQ(UF_BREP_make_body(tree, &made), UF_BREP_ERR_INVALID_TOPOLOGY);
  face->geometry = surface;
  UF_BREP_child_t loop = face->children[0];
  // The face is a child of this same shell, so the link also makes a cycle. The call has to refuse
  // it by the kind of child, as following the links down would not end.
  face->children[0] = {shell, 1};
  EXPECT_EQ(UF_BREP_make_body(tree, &made), UF_BREP_ERR_INVALID_TOPOLOGY);
  face->children[0] = loop;
  // The baseline was taken with the cube already in the part, so equality means that none of the
  // four refusals left a body.
  EXPECT_EQ(count(part, UF_solid_type), bodies);

  // Geometry of the wrong kind, and nodes without geometry.
  UF_BREP_geometry_t g;
  EXPECT_EQ(UF_BREP_ask_geometry(face, &g), 0);
  EXPECT_EQ(g.type, UF_BREP_SURFACE_GEOM);
  // g holds a surface and the fin's child is an edge, so the kinds do not match.
  EXPECT_EQ(UF_BREP_attach_geometry(fin->children[0].child, &g), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_BREP_ask_geometry(shell, &g), UF_ERR_WRONG_CLASS);
  UF_BREP_topology_t* none = nullptr;
  EXPECT_EQ(UF_BREP_ask_topology(part, &none), UF_ERR_BAD_TAG);
  EXPECT_EQ(none, nullptr);

  // The tree is whole again: it makes its body.
  ASSERT_EQ(UF_BREP_make_body(tree, &made), 0);
  EXPECT_EQ(count(part, UF_solid_type), bodies + 1);
  EXPECT_EQ(UF_BREP_release_topology(tree, nullptr), 0);
}

TEST_F(Nx_test, EachCubeFaceExtractsAsASheetOfItsAreaAndColour) {
  const tag_t cube = body_of(block({0, 0, 0}, 10, 20, 30));
  uf_list_p_t faces = nullptr;
  ASSERT_EQ(UF_MODL_ask_body_faces(cube, &faces), 0);
  int n = 0;
  UF_MODL_ask_list_count(faces, &n);
  ASSERT_EQ(n, 6);
  // Opposite faces have equal areas and the list's order is not relied on, so the areas are
  // gathered in a multiset.
  std::multiset<long> areas;
  for (int k = 0; k < n; ++k) {
    tag_t face = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_list_item(faces, k, &face), 0);
    // A different colour per face, set before the extraction, ties each sheet to the face it came
    // from.
    ASSERT_EQ(UF_OBJ_set_color(face, 10 + k), 0);
    tag_t sheet = NULL_TAG;
    ASSERT_EQ(UF_MODL_extract_face(face, 0, &sheet), 0);
    int type = 0;
    ASSERT_EQ(UF_MODL_ask_body_type(sheet, &type), 0);
    EXPECT_EQ(type, UF_MODL_SHEET_BODY);
    const double accuracy[11] = {1};
    double props[47] = {}, statistics[13];
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(&sheet, 1, 2, 4, 1.0, 1, accuracy, props, statistics), 0);
    // The factor 1e6 brings 0.0002 to 200, the 10 by 20 face. Rounding to whole numbers lets the
    // sets be compared exactly.
    areas.insert(std::lround(props[0] * 1e6));
    UF_OBJ_disp_props_t shown;
    ASSERT_EQ(UF_OBJ_ask_display_properties(sheet, &shown), 0);
    EXPECT_EQ(shown.color, 10 + k);
    tag_t owner = NULL_TAG;
    ASSERT_EQ(UF_OBJ_ask_owning_part(sheet, &owner), 0);
    EXPECT_EQ(owner, part);
    EXPECT_EQ(faults(sheet), 0);
  }
  UF_MODL_delete_list(&faces);
  EXPECT_EQ(areas, (std::multiset<long>{200, 200, 300, 300, 600, 600}));
  EXPECT_NEAR(volume(cube), 6000, 1e-9 * 6000);
  EXPECT_EQ(list_count(cube, true), 6);

  tag_t sheet = NULL_TAG;
  // The cube's tag exists but is no face, while 987654 names no object, hence two different
  // errors.
  EXPECT_EQ(UF_MODL_extract_face(cube, 0, &sheet), UF_ERR_WRONG_CLASS);
  EXPECT_EQ(UF_MODL_extract_face(987654, 0, &sheet), UF_ERR_BAD_TAG);
}

TEST_F(Nx_test, AHandleNamesTheSameObjectAfterASaveAndAnOpen) {
  const tag_t cube = body_of(block({0, 0, 0}, 10, 10, 10));
  // The name is what finds the cube again after the reopening, when its old tag no longer serves.
  ASSERT_EQ(UF_OBJ_set_name(cube, "KEEP"), 0);
  char* handle = nullptr;
  ASSERT_EQ(UF_TAG_ask_handle_of_tag(cube, &handle), 0);
  // Taken into a string because the handle's memory is freed on the next line.
  const std::string before = handle;
  UF_free(handle);
  // rfind with position 0 can match at the very start only, so this is a prefix test: the handle
  // begins with the part's file name and a colon.
  EXPECT_EQ(before.rfind(file("part") + ":", 0), 0u) << before;
  ASSERT_EQ(UF_TAG_ask_handle_of_tag(part, &handle), 0);
  EXPECT_EQ(std::string(handle), file("part") + ":0");
  UF_free(handle);
  EXPECT_EQ(UF_TAG_ask_handle_of_tag(987654, &handle), UF_ERR_BAD_TAG);
  EXPECT_EQ(UF_TAG_ask_handle_of_tag(cube, nullptr), UF_ERR_NULL_ARGUMENT);

  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_close_all(), 0);
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(file("part").c_str(), &part, &status), 0);
  UF_PART_free_load_status(&status);
  tag_t again = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("KEEP", &again), 0);
  // The tag has to have changed, otherwise equal handles would show nothing that the tag did not
  // show already.
  ASSERT_NE(again, cube);
  ASSERT_EQ(UF_TAG_ask_handle_of_tag(again, &handle), 0);
  EXPECT_EQ(std::string(handle), before);
  UF_free(handle);
}
