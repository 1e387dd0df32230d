// Bodies from topology lists: CRTOBY's states (a refused description makes
// nothing), rubber faces pierced, wire bodies, the enquiries of topology,
// deletion, assemblies and the text form of a body.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/core/kernel_state.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;

class BodyTest : public KernelTest {};

std::vector<int> tags_of(int list) {
  int count = 0, ifail = -1;
  COLIST(&list, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  std::vector<int> tags(count);
  const int position = 1;
  if (count > 0) GTTGLI(&list, &position, &count, tags.data(), &ifail);
  return tags;
}

std::vector<int> constituents(int entity, int entity_class) {
  int list = 0, count = -1, ifail = -1;
  IDCOEN(&entity, &entity_class, &list, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  const std::vector<int> tags = tags_of(list);
  EXPECT_EQ(static_cast<int>(tags.size()), count);
  return tags;
}

int body_type(int body) {
  int type = 0, ifail = -1;
  ENBYTY(&body, &type, &ifail);
  EXPECT_EQ(ifail, 0);
  return type;
}

TEST_F(BodyTest, TwoCubesTouchingAtAVertexInOneShellAreRefusedAtThatVertex) {
  std::vector<kb::Point> points = kb::cube_points(0.1);
  const std::vector<kb::Point> second = kb::cube_points(0.1, {0.1, 0.1, 0.1});
  // The second cube's corner 0 is the first cube's corner 7.
  for (int c = 1; c < 8; ++c) points.push_back(second[c]);
  std::vector<std::vector<int>> faces = kb::cube_faces();
  for (const std::vector<int>& face : kb::cube_faces(7)) faces.push_back(face);
  const kb::Made made = kb::polyhedron_topology(points, faces, KERNEL_CREATE_SOLID);
  EXPECT_EQ(made.state, KERNEL_STATE_NON_MANIFOLD);
  // Vertices are numbered in order of first use after 2 + 12 faces + 12
  // loops + 24 edges; the shared point is the first cube's corner 7.
  std::vector<int> first_use;
  for (const std::vector<int>& face : faces)
    for (std::size_t i = 0; i < face.size(); ++i)
      for (int p : {face[i], face[(i + 1) % face.size()]})
        if (std::find(first_use.begin(), first_use.end(), p) == first_use.end()) first_use.push_back(p);
  const int first_vertex = 2 + 12 + 12 + 24 + 1;
  const int shared = static_cast<int>(std::find(first_use.begin(), first_use.end(), 7) - first_use.begin());
  EXPECT_EQ(made.failing, first_vertex + shared);
  // Only the description's lists were added: no body, no topology.
  EXPECT_EQ(kernel_save_text().find(" body "), std::string::npos);
}

// Descriptions CRTOBY refuses, each with its state and the id at fault.
// A prism of twenty sides: walks that meet far more entities than a short
// list holds still give each constituent once, in the body's order.
TEST_F(BodyTest, ConstituentsOfALargeBodyAreEachListedOnce) {
  constexpr int sides = 20;
  std::vector<kb::Point> points;
  for (double z : {0.0, 0.1})
    for (int k = 0; k < sides; ++k) {
      const double a = 2 * 3.14159265358979323846 * k / sides;
      points.push_back({0.1 * std::cos(a), 0.1 * std::sin(a), z});
    }
  std::vector<std::vector<int>> faces(2);
  for (int k = 0; k < sides; ++k) {
    faces[0].push_back(sides - 1 - k);  // the bottom, seen from below
    faces[1].push_back(sides + k);
    faces.push_back({k, (k + 1) % sides, sides + (k + 1) % sides, sides + k});
  }
  const kb::Made made = kb::polyhedron(points, faces, KERNEL_CREATE_SOLID);
  ASSERT_TRUE(made.ok()) << made.error;
  const auto same_set = [](std::vector<int> a, std::vector<int> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return std::adjacent_find(a.begin(), a.end()) == a.end() && a == b;
  };
  EXPECT_EQ(constituents(made.body, KERNEL_CLASS_FACE), made.faces);
  const std::vector<int> edges = constituents(made.body, KERNEL_CLASS_EDGE);
  EXPECT_EQ(edges.size(), 3u * sides);
  EXPECT_TRUE(same_set(edges, made.edges));
  const std::vector<int> vertices = constituents(made.body, KERNEL_CLASS_VERTEX);
  EXPECT_EQ(vertices.size(), 2u * sides);
  EXPECT_TRUE(same_set(vertices, made.vertices));
  EXPECT_EQ(constituents(made.body, KERNEL_CLASS_FIN).size(), 6u * sides);
  // Upwards: the faces of a vertex of the bottom, each once.
  EXPECT_EQ(constituents(made.vertices[0], KERNEL_CLASS_FACE).size(), 3u);
}

// The parts of a body into lists that held another body's are that body's
// alone; lists lent while others are lent are lists of their own, and the
// kept lists come back empty to the next holder.
TEST_F(BodyTest, BodyPartsFillTheListsGivenAndARoomInsideAnotherIsItsOwn) {
  const kb::Made a = kb::cube(0.1), b = kb::cube(0.2);
  ASSERT_TRUE(a.ok() && b.ok()) << a.error << b.error;
  const Store& store = kernel_session().store;
  const auto lists = [](const Kernel_body_parts& p) {
    return std::vector<std::vector<int>>{p.shells, p.faces, p.loops, p.fins, p.edges, p.vertices};
  };
  const Kernel_body_parts of_a = kernel_body_parts(store, a.body), of_b = kernel_body_parts(store, b.body);
  EXPECT_EQ(of_a.faces, a.faces);
  EXPECT_EQ(of_a.edges.size(), 12u);
  EXPECT_EQ(of_a.vertices.size(), 8u);
  EXPECT_EQ(of_a.fins.size(), 24u);
  {
    Kernel_parts_room outer;
    kernel_body_parts(store, a.body, outer.parts());
    {
      Kernel_parts_room inner;
      EXPECT_NE(&inner.parts(), &outer.parts());
      kernel_body_parts(store, b.body, inner.parts());
      EXPECT_EQ(lists(inner.parts()), lists(of_b));
      EXPECT_EQ(lists(outer.parts()), lists(of_a));
    }
    kernel_body_parts(store, b.body, outer.parts());
    EXPECT_EQ(lists(outer.parts()), lists(of_b));
    // Not a body: no parts.
    kernel_body_parts(store, a.faces[0], outer.parts());
    EXPECT_EQ(lists(outer.parts()), lists(Kernel_body_parts{}));
    kernel_body_parts(store, b.body, outer.parts());
  }
  Kernel_parts_room next;
  EXPECT_EQ(lists(next.parts()), lists(Kernel_body_parts{}));
}

// The constituents of an assembly of assemblies: the bodies and their
// faces in the order of the instances, each once.
TEST_F(BodyTest, ConstituentsOfNestedAssembliesFollowTheInstances) {
  const kb::Made a = kb::cube(0.1), b = kb::cube(0.2);
  ASSERT_TRUE(a.ok() && b.ok()) << a.error << b.error;
  const int assembly_class = KERNEL_ASSEMBLY_CLASS, none = 0, instance_type = KERNEL_INSTANCE_TYPE;
  int top = 0, first = 0, second = 0, instance = 0, ifail = -1;
  CREASS(&assembly_class, &top, &ifail);
  CREASS(&assembly_class, &first, &ifail);
  CREASS(&assembly_class, &second, &ifail);
  CREINS(&first, &b.body, &none, &instance_type, &instance, &ifail);
  CREINS(&first, &a.body, &none, &instance_type, &instance, &ifail);
  CREINS(&second, &a.body, &none, &instance_type, &instance, &ifail);
  CREINS(&top, &first, &none, &instance_type, &instance, &ifail);
  CREINS(&top, &second, &none, &instance_type, &instance, &ifail);
  CREINS(&top, &b.body, &none, &instance_type, &instance, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(constituents(top, KERNEL_CLASS_BODY), (std::vector<int>{b.body, a.body}));
  std::vector<int> faces = b.faces;
  faces.insert(faces.end(), a.faces.begin(), a.faces.end());
  EXPECT_EQ(constituents(top, KERNEL_CLASS_FACE), faces);
  std::vector<int> found = {-1, -2};
  EXPECT_EQ(kernel_constituents(second, KERNEL_CLASS_FACE, found), 0);
  EXPECT_EQ(found, a.faces);
}

// The constituents read without a list are IDCOEN's, with its failures,
// and use up the tag its list takes (none when it fails), changing no
// stamp: the tags given after are those of IDCOEN, GTTGLI and DELENT.
TEST_F(BodyTest, ConstituentsWithoutAListAreIdcoensAndUseUpItsListsTag) {
  const kb::Made made = kb::cube(0.1);
  ASSERT_TRUE(made.ok()) << made.error;
  const int list_of_faces = [&] {
    int list = 0, count = 0, ifail = -1, face_class = KERNEL_CLASS_FACE;
    IDCOEN(&made.body, &face_class, &list, &count, &ifail);
    return list;
  }();
  struct Case {
    const char* name;
    int entity, entity_class;
  } cases[] = {
      {"faces of the body", made.body, KERNEL_CLASS_FACE},
      {"edges of the body", made.body, KERNEL_CLASS_EDGE},
      {"vertices of the body", made.body, KERNEL_CLASS_VERTEX},
      {"fins of the body", made.body, KERNEL_CLASS_FIN},
      {"shells of the body", made.body, KERNEL_CLASS_SHELL},
      {"loops of a face", made.faces[0], KERNEL_CLASS_LOOP},
      {"vertices of an edge", made.edges[3], KERNEL_CLASS_VERTEX},
      {"faces of a vertex", made.vertices[0], KERNEL_CLASS_FACE},
      {"fins of an edge", made.edges[0], KERNEL_CLASS_FIN},
      {"surfaces of the body", made.body, KERNEL_CLASS_SURFACE},
      {"curves of a face", made.faces[1], KERNEL_CLASS_CURVE},
      {"points of the body", made.body, KERNEL_CLASS_POINT},
      {"bodies of a list", list_of_faces, KERNEL_CLASS_BODY},
      {"the body of itself", made.body, KERNEL_CLASS_BODY},
      {"a class of no entity", made.body, 4711},
      {"a tag naming nothing", 999999, KERNEL_CLASS_FACE},
      {"a list's faces", list_of_faces, KERNEL_CLASS_FACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int list = 0, count = -1, ifail = -1;
    IDCOEN(&c.entity, &c.entity_class, &list, &count, &ifail);
    std::vector<int> listed;
    if (ifail == 0) {
      listed = tags_of(list);
      int dropped = -1;
      DELENT(&list, &dropped);
      EXPECT_EQ(dropped, 0);
    }
    const long long stamp = kernel_session().store.stamp, next = kernel_session().store.next_tag;
    std::vector<int> found = {-1};
    EXPECT_EQ(kernel_constituents(c.entity, c.entity_class, found), ifail);
    EXPECT_EQ(found, listed);
    EXPECT_EQ(kernel_session().store.stamp, stamp);
    EXPECT_EQ(kernel_session().store.next_tag, next + (ifail == 0 ? 1 : 0));
  }
}

TEST_F(BodyTest, RefusedDescriptionsMakeNothing) {
  const std::vector<kb::Point> points = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}, {0, 0.1, 0}};
  struct Case {
    const char* name;
    std::vector<std::vector<int>> faces;
    int option;
    int state;
  } cases[] = {
      // A square alone is an open sheet, never a solid.
      {"an edge of a solid used once", {{0, 1, 2, 3}}, KERNEL_CREATE_SOLID, KERNEL_STATE_EDGE_USE},
      {"an edge used twice the same way", {{0, 1, 2, 3}, {0, 1, 2, 3}}, KERNEL_CREATE_SHEET, KERNEL_STATE_EDGE_USE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kb::Made made = kb::polyhedron_topology(points, c.faces, c.option);
    EXPECT_EQ(made.state, c.state);
    EXPECT_GT(made.failing, 0);
    EXPECT_EQ(kernel_save_text().find(" body "), std::string::npos);
  }
}

// A sheet's boundary edges are used once (laminar), its inner edges once
// each way: two squares folded along a shared edge, described whole in
// one call (no rubber face), make a sheet the check finds sound.
TEST_F(BodyTest, ASheetOfTwoFacesWithLaminarEdgesIsMadeWhole) {
  const std::vector<kb::Point> points = {{0, 0, 0},     {0.1, 0, 0},     {0.1, 0.1, 0},
                                         {0, 0.1, 0},   {0.1, 0, 0.1},   {0.1, 0.1, 0.1}};
  const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {2, 1, 4, 5}};
  const kb::Made sheet = kb::polyhedron(points, faces, KERNEL_CREATE_SHEET);
  ASSERT_TRUE(sheet.ok()) << sheet.error << " state " << sheet.state << " failing " << sheet.failing;
  EXPECT_EQ(body_type(sheet.body), KERNEL_BODY_SHEET);
  EXPECT_EQ(constituents(sheet.body, KERNEL_CLASS_FACE).size(), 2u);
  ASSERT_EQ(sheet.edges.size(), 7u);
  // Edges in order of first use: 0-1, 1-2 (the fold), 2-3, 3-0, 1-4, 4-5, 5-2.
  for (std::size_t e = 0; e < sheet.edges.size(); ++e)
    EXPECT_EQ(constituents(sheet.edges[e], KERNEL_CLASS_FIN).size(), e == 1 ? 2u : 1u) << "edge " << e;
  const kb::Check check = kb::check(sheet.body);
  EXPECT_TRUE(check.error.empty()) << check.error;
  EXPECT_TRUE(check.tokens.empty());
  // The same description is no solid.
  const kb::Made solid = kb::polyhedron_topology(points, faces, KERNEL_CREATE_SOLID);
  EXPECT_EQ(solid.state, KERNEL_STATE_EDGE_USE);
}

// Lists by hand for the states a polyhedron cannot show.
TEST_F(BodyTest, BadEntitiesChildrenLoopsAndOrphansAreNamed) {
  auto ints = [](const std::vector<int>& values) { return kt::int_list(values); };
  auto tags = [](const std::vector<int>& values) {
    const int list = kt::list(KERNEL_LIST_TAGS), position = 1, count = static_cast<int>(values.size());
    int ifail = -1;
    PTTGLI(&list, &position, &count, values.data(), &ifail);
    return list;
  };
  // The wire body of one edge: body 1, shell 2, face 3, loop 4, edge 5,
  // vertices 6 and 7; each case changes one thing.
  struct Case {
    const char* name;
    std::vector<int> classes, ids;
    std::vector<std::vector<int>> children;
    int state, failing;
  } cases[] = {
      {"a class code that is none", {5006, 5005, 5004, 5003, 5002, 5001, 5007}, {1, 2, 3, 4, 5, 6, 7},
       {{2}, {3}, {4}, {5, -5}, {6, 7}, {}, {}}, KERNEL_STATE_BAD_ENTITY, 7},
      {"an id twice", {5006, 5005, 5004, 5003, 5002, 5001, 5001}, {1, 2, 3, 4, 5, 6, 6},
       {{2}, {3}, {4}, {5, -5}, {6, 7}, {}, {}}, KERNEL_STATE_BAD_ENTITY, 6},
      {"a face as a loop's child", {5006, 5005, 5004, 5003, 5002, 5001, 5001}, {1, 2, 3, 4, 5, 6, 7},
       {{2}, {3}, {4}, {3}, {6, 7}, {}, {}}, KERNEL_STATE_BAD_CHILD, 4},
      {"an unknown child", {5006, 5005, 5004, 5003, 5002, 5001, 5001}, {1, 2, 3, 4, 5, 6, 7},
       {{2}, {3}, {4}, {5, -5}, {6, 9}, {}, {}}, KERNEL_STATE_BAD_CHILD, 5},
      {"a loop that does not join", {5006, 5005, 5004, 5003, 5002, 5002, 5001, 5001, 5001},
       {1, 2, 3, 4, 5, 6, 7, 8, 9}, {{2}, {3}, {4}, {5, -5, 6, -6}, {7, 8}, {8, 9}, {}, {}, {}},
       KERNEL_STATE_OPEN_LOOP, 4},
      {"a vertex of nothing", {5006, 5005, 5004, 5003, 5002, 5001, 5001, 5001}, {1, 2, 3, 4, 5, 6, 7, 8},
       {{2}, {3}, {4}, {5, -5}, {6, 7}, {}, {}, {}}, KERNEL_STATE_UNREACHED, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> child_lists;
    for (const std::vector<int>& children : c.children) child_lists.push_back(children.empty() ? 0 : ints(children));
    const int classes = ints(c.classes), ids = ints(c.ids), children = tags(child_lists);
    const std::string before = kernel_save_text();
    const int option = KERNEL_CREATE_WIRE;
    int made = -7, state = 0, failing = 0, ifail = -1;
    CRTOBY(&option, &classes, &ids, &children, &made, &state, &failing, &ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(failing, c.failing);
    EXPECT_EQ(made, -7);
    EXPECT_EQ(kernel_save_text(), before);
    // The same description in vectors: the same state, nothing made.
    std::vector<int> tags_made = {-7};
    state = failing = 0;
    EXPECT_EQ(kernel_create_body(option, c.classes, c.ids, c.children, &tags_made, &state, &failing), 0);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(failing, c.failing);
    EXPECT_TRUE(tags_made.empty());
    EXPECT_EQ(kernel_save_text(), before);
  }
  // Lists that do not fit: failure codes, nothing made.
  const int classes = ints({5006, 5005}), ids = ints({1}), reals = kt::list(KERNEL_LIST_REALS);
  const int children = tags({0, 0});
  const struct {
    int classes, ids, children, code;
  } lists[] = {{classes, ids, children, KERNEL_BAD_VALUE}, {classes, classes, reals, KERNEL_LIST_TYPE},
               {reals, classes, children, KERNEL_LIST_TYPE}};
  for (const auto& l : lists) {
    const int option = KERNEL_CREATE_SOLID;
    int made = -7, state = -7, failing = -7, ifail = -1;
    CRTOBY(&option, &l.classes, &l.ids, &l.children, &made, &state, &failing, &ifail);
    EXPECT_EQ(ifail, l.code);
    EXPECT_EQ(made, -7);
    EXPECT_EQ(state, -7);
  }
}

// The description in vectors makes the body CRTOBY makes of it in lists:
// the same topology, its entities in id order; vectors that
// do not fit and an option that is none are refused, nothing made.
TEST_F(BodyTest, ADescriptionInVectorsMakesTheBodyItsListsMake) {
  // The wire body of one edge: body 1, shell 2, face 3, loop 4, edge 5,
  // vertices 6 and 7.
  const std::vector<int> classes = {5006, 5005, 5004, 5003, 5002, 5001, 5001}, ids = {1, 2, 3, 4, 5, 6, 7};
  const std::vector<std::vector<int>> children = {{2}, {3}, {4}, {5, -5}, {6, 7}, {}, {}};
  std::vector<int> made;
  int state = 0, failing = -1;
  ASSERT_EQ(kernel_create_body(KERNEL_CREATE_WIRE, classes, ids, children, &made, &state, &failing), 0);
  ASSERT_EQ(state, KERNEL_STATE_OK);
  EXPECT_EQ(failing, 0);
  ASSERT_EQ(made.size(), classes.size());
  EXPECT_EQ(body_type(made[0]), KERNEL_BODY_WIRE);
  EXPECT_EQ(constituents(made[0], KERNEL_CLASS_EDGE), std::vector<int>{made[4]});
  EXPECT_EQ(constituents(made[4], KERNEL_CLASS_VERTEX), (std::vector<int>{made[5], made[6]}));
  EXPECT_EQ(constituents(made[4], KERNEL_CLASS_FIN).size(), 2u);
  std::vector<int> child_lists;
  for (const std::vector<int>& c : children) child_lists.push_back(c.empty() ? 0 : kt::int_list(c));
  const int class_list = kt::int_list(classes), id_list = kt::int_list(ids), child_list = kt::list(KERNEL_LIST_TAGS);
  const int position = 1, count = static_cast<int>(child_lists.size()), option = KERNEL_CREATE_WIRE;
  int list = 0, ifail = -1;
  PTTGLI(&child_list, &position, &count, child_lists.data(), &ifail);
  ASSERT_EQ(ifail, 0);
  CRTOBY(&option, &class_list, &id_list, &child_list, &list, &state, &failing, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(state, KERNEL_STATE_OK);
  const std::vector<int> listed = tags_of(list);
  ASSERT_EQ(listed.size(), classes.size());
  // Each body's constituents as places in its own entities, fins counted.
  const auto shape = [](const std::vector<int>& entities) {
    std::vector<std::vector<long>> out;
    for (const int c : {KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE, KERNEL_CLASS_LOOP, KERNEL_CLASS_EDGE, KERNEL_CLASS_VERTEX})
      for (const int e : entities) {
        std::vector<long> places;
        for (const int k : constituents(e, c)) places.push_back(std::find(entities.begin(), entities.end(), k) - entities.begin());
        out.push_back(places);
      }
    for (const int e : entities) out.push_back({static_cast<long>(constituents(e, KERNEL_CLASS_FIN).size())});
    return out;
  };
  EXPECT_EQ(shape(made), shape(listed));
  const std::string before = kernel_save_text();
  const struct {
    const char* what;
    int option;
    std::vector<int> ids;
    std::size_t children;
    int code;
  } refused[] = {{"fewer ids", KERNEL_CREATE_WIRE, {1, 2, 3}, children.size(), KERNEL_BAD_VALUE},
                 {"fewer child lists", KERNEL_CREATE_WIRE, ids, 3, KERNEL_BAD_VALUE},
                 {"an option that is none", 15204, ids, children.size(), KERNEL_NOT_OFFERED}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    const std::vector<std::vector<int>> some(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(r.children));
    std::vector<int> none;
    state = failing = -7;
    EXPECT_EQ(kernel_create_body(r.option, classes, r.ids, some, &none, &state, &failing), r.code);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(kernel_save_text(), before);
  }
  EXPECT_EQ(kernel_create_body(KERNEL_CREATE_WIRE, classes, ids, children, nullptr, &state, &failing),
            KERNEL_NULL_ARGUMENT);
}

TEST_F(BodyTest, APiercedRubberFaceLeavesAnOpenSheetOfOneFinEdges) {
  const std::vector<kb::Point> points = {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}, {0, 0.1, 0}};
  const kb::Made sheet = kb::polyhedron(points, {{0, 1, 2, 3}, {3, 2, 1, 0}}, KERNEL_CREATE_SHEET, {1}, false);
  ASSERT_TRUE(sheet.ok()) << sheet.error;
  for (int edge : sheet.edges) EXPECT_EQ(constituents(edge, KERNEL_CLASS_FIN).size(), 2u);
  int ifail = -1;
  PIERCE(&sheet.faces[1], &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(body_type(sheet.body), KERNEL_BODY_SHEET);
  EXPECT_EQ(constituents(sheet.body, KERNEL_CLASS_FACE), std::vector<int>{sheet.faces[0]});
  ASSERT_EQ(constituents(sheet.body, KERNEL_CLASS_EDGE).size(), 4u);
  for (int edge : sheet.edges) EXPECT_EQ(constituents(edge, KERNEL_CLASS_FIN).size(), 1u);
  // The last face of its shell stays.
  PIERCE(&sheet.faces[0], &ifail);
  EXPECT_EQ(ifail, KERNEL_LAST_FACE);
  const kb::Check check = kb::check(sheet.body);
  EXPECT_TRUE(check.error.empty() && check.tokens.empty());
  // A solid pierced becomes a sheet.
  const kb::Made cube = kb::cube(0.1);
  PIERCE(&cube.faces[0], &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(body_type(cube.body), KERNEL_BODY_SHEET);
}

TEST_F(BodyTest, BodyTypesAndEntityTypes) {
  const kb::Made wire = kb::wire({0, 0, 0}, {0.1, 0, 0});
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(wire.ok() && cube.ok()) << wire.error << cube.error;
  EXPECT_EQ(body_type(wire.body), KERNEL_BODY_WIRE);
  EXPECT_EQ(body_type(cube.body), KERNEL_BODY_SOLID);
  // The face of a wire body's description takes no geometry.
  const int face = wire.tags[2], plane = kt::plane({0, 0, 0}, {0, 0, 1}), sense = 1;
  int attach_fail = -1;
  ATTGEO(&face, &plane, &sense, &attach_fail);
  EXPECT_EQ(attach_fail, KERNEL_WRONG_CLASS);
  const int assembly_class = KERNEL_ASSEMBLY_CLASS;
  int assembly = 0, ifail = -1;
  CREASS(&assembly_class, &assembly, &ifail);
  ASSERT_EQ(ifail, 0);
  const struct {
    int entity, second;
  } cases[] = {{cube.body, KERNEL_CLASS_BODY}, {assembly, KERNEL_CLASS_ASSEMBLY}, {cube.faces[0], KERNEL_CLASS_FACE},
               {cube.curves[0], KERNEL_CLASS_CURVE}};
  for (const auto& c : cases) {
    const int max = 20;
    int n = 0, types[20];
    ENENTY(&c.entity, &max, &n, types, &ifail);
    ASSERT_EQ(ifail, 0);
    ASSERT_GE(n, 2);
    EXPECT_EQ(types[1], c.second);
  }
}

TEST_F(BodyTest, EnquiriesOfACubeEdge) {
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  const int edge = cube.edges[0];
  const std::vector<int> vertices = constituents(edge, KERNEL_CLASS_VERTEX);
  ASSERT_EQ(vertices.size(), 2u);
  EXPECT_EQ(vertices[0], cube.vertices[0]);
  EXPECT_EQ(vertices[1], cube.vertices[1]);
  const std::vector<int> fins = constituents(edge, KERNEL_CLASS_FIN);
  ASSERT_EQ(fins.size(), 2u);
  EXPECT_EQ(constituents(edge, KERNEL_CLASS_FACE).size(), 2u);
  EXPECT_EQ(constituents(edge, KERNEL_CLASS_BODY), std::vector<int>{cube.body});
  EXPECT_EQ(constituents(edge, KERNEL_CLASS_CURVE), std::vector<int>{cube.curves[0]});
  EXPECT_EQ(constituents(fins[1], KERNEL_CLASS_CURVE), std::vector<int>{cube.curves[0]});
  EXPECT_EQ(constituents(cube.body, KERNEL_CLASS_SURFACE), cube.surfaces);
  int curve = 0, point = 0, ifail = -1;
  IDCOFE(&edge, &curve, &ifail);
  EXPECT_EQ(curve, cube.curves[0]);
  IDPOFV(&vertices[1], &point, &ifail);
  EXPECT_EQ(point, cube.points[1]);
  // The piece of the line between the vertices, and each fin's sense on it.
  kt::Vec a{}, b{}, p0{}, p1{};
  OUTPOI(&cube.points[0], p0.data(), &ifail);
  OUTPOI(&cube.points[1], p1.data(), &ifail);
  for (int k = 0; k < 2; ++k) {
    const int entity = k == 0 ? edge : fins[1];  // the edge, then the fin against it
    const int which = 1;
    int kind = 0, sense = -1;
    double t0 = 0, t1 = 0;
    OUGEEF(&entity, &which, &curve, &kind, a.data(), &t0, b.data(), &t1, &sense, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(kind, KERNEL_CURVE_LINE);
    EXPECT_LT(kt::distance(a, p0), 1e-12);
    EXPECT_LT(kt::distance(b, p1), 1e-12);
    EXPECT_NEAR(t1 - t0, kt::distance(p0, p1), 1e-12);
    EXPECT_EQ(sense, k == 0 ? 1 : 0);
  }
  // Without geometry: 96.
  DETGEO(&edge, &ifail);
  ASSERT_EQ(ifail, 0);
  IDCOFE(&edge, &curve, &ifail);
  EXPECT_EQ(ifail, KERNEL_NO_GEOMETRY);
  DETGEO(&edge, &ifail);
  EXPECT_EQ(ifail, KERNEL_NO_GEOMETRY);
}

// The piece of an edge asked again after its body changed is that of the
// body as it is now: twice the length once scaled by two, its ends moved.
TEST_F(BodyTest, AnEdgePieceFollowsAChangeOfItsBody) {
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  const int edge = cube.edges[0];
  int curve = 0, ifail = -1;
  IDCOFE(&edge, &curve, &ifail);
  ASSERT_EQ(ifail, 0);
  auto piece = [&](kt::Vec& a, kt::Vec& b, double& length) {
    const int which = 1;
    int kind = 0, sense = -1;
    double t0 = 0, t1 = 0;
    OUGEEF(&edge, &which, &curve, &kind, a.data(), &t0, b.data(), &t1, &sense, &ifail);
    ASSERT_EQ(ifail, 0);
    length = t1 - t0;
  };
  kt::Vec a{}, b{}, a2{}, b2{};
  double length = 0, again = 0;
  piece(a, b, length);
  piece(a2, b2, again);
  EXPECT_EQ(again, length);
  const double twice[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  int transform = 0;
  CRETFM(twice, &transform, &ifail);
  ASSERT_EQ(ifail, 0);
  APPTRA(&cube.body, &transform, &ifail);
  ASSERT_EQ(ifail, 0);
  piece(a2, b2, again);
  EXPECT_NEAR(again, 2 * length, 1e-12);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a2[i], 2 * a[i], 1e-12);
    EXPECT_NEAR(b2[i], 2 * b[i], 1e-12);
  }
}

TEST_F(BodyTest, DeletingABodyTakesItsTopologyAndOwnGeometry) {
  const std::string empty = kernel_save_text();
  const kb::Made cube = kb::cube(0.1);
  ASSERT_TRUE(cube.ok()) << cube.error;
  int ifail = -1;
  // A part of a body, and geometry attached to it, stay while the body does.
  DELENT(&cube.faces[0], &ifail);
  EXPECT_EQ(ifail, KERNEL_IN_USE);
  DELENT(&cube.curves[0], &ifail);
  EXPECT_EQ(ifail, KERNEL_IN_USE);
  const int assembly_class = KERNEL_ASSEMBLY_CLASS, none = 0, instance_type = KERNEL_INSTANCE_TYPE;
  int assembly = 0, instance = 0;
  CREASS(&assembly_class, &assembly, &ifail);
  CREINS(&assembly, &cube.body, &none, &instance_type, &instance, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(constituents(assembly, KERNEL_CLASS_BODY), std::vector<int>{cube.body});
  CREINS(&assembly, &assembly, &none, &instance_type, &instance, &ifail);
  EXPECT_EQ(ifail, KERNEL_CYCLE);
  DELENT(&cube.body, &ifail);
  EXPECT_EQ(ifail, KERNEL_IN_USE);
  DELENT(&assembly, &ifail);
  ASSERT_EQ(ifail, 0);
  DELENT(&cube.body, &ifail);
  ASSERT_EQ(ifail, 0);
  for (int tag : {cube.faces[3], cube.edges[5], cube.vertices[7], cube.curves[2], cube.surfaces[1], cube.points[4]}) {
    int identifier = 0;
    OUIDEN(&tag, &identifier, &ifail);
    EXPECT_EQ(ifail, KERNEL_UNKNOWN_TAG) << tag;
  }
  // What is left are the lists of the description.
  const std::string left = kernel_save_text();
  for (const char* word : {" body ", " face ", " edge ", " vertex ", " plane ", " line ", " point "})
    EXPECT_EQ(left.find(word), std::string::npos) << word;
  EXPECT_NE(left, empty);
}

// Deleting bodies one after another leaves the users of every record as
// the records' links give them, with no mark and under one, and a roll-back
// to the mark gives the session back as it was.
TEST_F(BodyTest, DeletedBodiesLeaveTheUsersAsTheLinksGiveThem) {
  // Each record's users, sorted (a roll-back or a rebuild gives them in
  // another order).
  auto users_of = [](const Store& store) {
    std::map<int, std::vector<int>> users(store.users.begin(), store.users.end());
    for (auto& [tag, list] : users) std::sort(list.begin(), list.end());
    return users;
  };
  auto rebuilt_users = [&](const Store& store) {
    Store copy = store;
    EXPECT_TRUE(store_rebuild_users(copy));
    return users_of(copy);
  };
  for (bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "under a mark" : "no mark");
    const kb::Made cube = kb::cube(0.1), cylinder = kb::cylinder(0.05, 0.2), torus = kb::torus(0.3, 0.1);
    ASSERT_TRUE(cube.ok() && cylinder.ok() && torus.ok());
    const Store& store = kernel_session().store;
    const std::string before = kernel_save_text();
    const auto users_before = users_of(store);
    int ifail = -1;
    if (marked) {
      ROLSMK(&ifail);
      ASSERT_EQ(ifail, 0);
    }
    for (int body : {cylinder.body, cube.body, torus.body}) {
      DELENT(&body, &ifail);
      ASSERT_EQ(ifail, 0);
      EXPECT_EQ(users_of(store), rebuilt_users(store));
    }
    for (int tag : {cube.faces[2], cylinder.edges[0], torus.vertices.empty() ? torus.faces[0] : torus.vertices[0],
                    cube.surfaces[1], cylinder.curves[0]})
      EXPECT_EQ(store_find(store, tag), nullptr) << tag;
    if (!marked) continue;
    ROLBLM(&ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(kernel_save_text(), before);
    EXPECT_EQ(users_of(store), users_before);
  }
}

TEST_F(BodyTest, ABodySavesAndLoadsWithEveryLinkChecked) {
  const kb::Made cylinder = kb::cylinder(0.05, 0.2);
  ASSERT_TRUE(cylinder.ok()) << cylinder.error;
  int replacing = 0, ifail = -1;
  const double tolerance = 3e-6;
  SETLEN(&cylinder.edges[0], &tolerance, &replacing, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::string saved = kernel_save_text();
  EXPECT_EQ(saved.rfind("gcv_store 1 parasolid 3\n", 0), 0u);
  kernel_session_start(KERNEL_STANDALONE);
  std::string reason;
  ASSERT_EQ(kernel_load_text(saved, &reason), 0) << reason;
  EXPECT_EQ(kernel_save_text(), saved);
  // The same body in the text of version 2, whose fins have no curves,
  // loads into the same state.
  std::string second_version = "gcv_store 1 parasolid 2" + saved.substr(saved.find('\n'));
  int fins = 0;
  for (std::size_t at = second_version.find(" fin "); at != std::string::npos;
       at = second_version.find(" fin ", at + 1), ++fins) {
    const std::size_t end = second_version.find('\n', at);
    const std::string none = " l1 0 i1 1";
    ASSERT_EQ(second_version.compare(end - none.size(), none.size(), none), 0);
    second_version.erase(end - none.size(), none.size());
  }
  EXPECT_EQ(fins, 4);
  kernel_session_start(KERNEL_STANDALONE);
  ASSERT_EQ(kernel_load_text(second_version, &reason), 0) << reason;
  EXPECT_EQ(kernel_save_text(), saved);
  double read = 0;
  OUTLEN(&cylinder.edges[0], &read, &ifail);
  EXPECT_EQ(read, tolerance);
  const kb::Check check = kb::check(cylinder.body);
  EXPECT_TRUE(check.error.empty() && check.tokens.empty());
  // A face whose surface is a curve, a loop of no fins, a body type that is
  // none, and topology in a text of the first version are all refused.
  const std::string face_line = std::to_string(cylinder.faces[0]) + " face ";
  const std::size_t at = saved.find(face_line);
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = saved.find('\n', at);
  const std::string line = saved.substr(at, end - at);
  const std::string tampered_face =
      saved.substr(0, at) + face_line + "i1 1 l1 " + std::to_string(cylinder.curves[0]) + " l1 " +
      line.substr(line.rfind(' ') + 1) + saved.substr(end);
  std::string first_version = saved;
  first_version.replace(0, std::string("gcv_store 1 parasolid 3").size(), "gcv_store 1 parasolid 1");
  for (const std::string& text : {tampered_face, first_version}) {
    kernel_session_start(KERNEL_STANDALONE);
    const std::string fresh = kernel_save_text();
    EXPECT_EQ(kernel_load_text(text, &reason), KERNEL_BAD_STATE_FILE);
    EXPECT_EQ(kernel_save_text(), fresh);
  }
}

}  // namespace

// Erasing one of two bodies that share nothing takes its records alone:
// the other's records and their users stay as they were, and the users
// index is the one the links left give.
TEST_F(BodyTest, ErasingOneOfTwoBodiesLeavesTheOthersRecordsAndUsers) {
  const kb::Made kept = kb::cube(0.1);
  ASSERT_TRUE(kept.ok()) << kept.error;
  const Store& store = kernel_session().store;
  std::map<int, std::vector<int>> kept_users;
  for (const auto& [tag, list] : store.users) kept_users[tag] = list;
  const std::size_t with_one = store.objects.size();
  const kb::Made gone = kb::cylinder(0.05, 0.2);
  ASSERT_TRUE(gone.ok()) << gone.error;
  Kernel_body_parts parts = kernel_body_parts(store, gone.body);
  const std::size_t own = 1 + parts.shells.size() + parts.faces.size() + parts.loops.size() + parts.fins.size() +
                          parts.edges.size() + parts.vertices.size() + gone.surfaces.size() + gone.curves.size() +
                          gone.points.size();
  const std::size_t lists = store.objects.size() - with_one - own;  // the description's lists stay
  int ifail = -1;
  DELENT(&gone.body, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(store.objects.size(), with_one + lists);
  for (const auto& [tag, list] : kept_users) EXPECT_EQ(store_users(store, tag), list) << tag;
  for (int tag : parts.fins) EXPECT_EQ(store_find(store, tag), nullptr) << tag;
  for (int tag : gone.surfaces) EXPECT_EQ(store_find(store, tag), nullptr) << tag;
  Store copy = store;
  ASSERT_TRUE(store_rebuild_users(copy));
  std::map<int, std::vector<int>> rebuilt(copy.users.begin(), copy.users.end()), users(store.users.begin(), store.users.end());
  for (auto* m : {&rebuilt, &users})
    for (auto& [tag, list] : *m) std::sort(list.begin(), list.end());
  EXPECT_EQ(users, rebuilt);
}

// The most fins of an edge of a body: two on a closed solid, one on a
// sheet's boundary alone, three once a fin more names one edge; an entity
// that is not a body is refused.
TEST_F(BodyTest, TheMostFinsOfAnEdgeOfABody) {
  const kb::Made cube = kb::cube(0.1), sheet = kb::polygon_sheet({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  ASSERT_TRUE(cube.ok() && sheet.ok());
  int most = -1;
  EXPECT_EQ(kernel_body_most_fins(cube.body, &most), 0);
  EXPECT_EQ(most, 2);
  EXPECT_EQ(kernel_body_most_fins(sheet.body, &most), 0);
  EXPECT_EQ(most, 1);
  EXPECT_EQ(kernel_body_most_fins(cube.faces[0], &most), KERNEL_WRONG_CLASS);
  // A third fin on one of the cube's edges, by hand.
  Store& store = kernel_session().store;
  const Kernel_body_parts parts = kernel_body_parts(store, cube.body);
  ASSERT_FALSE(parts.fins.empty());
  const Store_object fin = *store_find(store, parts.fins[0]);
  const int extra = store_insert(store, fin);
  ASSERT_NE(extra, 0);
  EXPECT_EQ(kernel_body_most_fins(cube.body, &most), 0);
  EXPECT_EQ(most, 3);
  store_erase(store, extra);
  EXPECT_EQ(kernel_body_most_fins(cube.body, &most), 0);
  EXPECT_EQ(most, 2);
}

// The numbers of a body's faces, edges and vertices counted in one walk are
// the lengths of IDCOEN's lists of them, for bodies of every kind; an entity
// that is not a body is refused and no tag is used.
TEST_F(BodyTest, CellCountsAreTheLengthsOfTheConstituentLists) {
  const kb::Made made[] = {kb::cube(0.1), kb::cylinder(0.05, 0.2), kb::torus(0.3, 0.1),
                           kb::patch_sheet(3, 4, 0.1), kb::wire({0, 0, 0}, {0.1, 0, 0}),
                           kb::polyline({{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}})};
  int scratch = 0;
  for (const kb::Made& m : made) {
    ASSERT_TRUE(m.ok()) << m.error;
    int faces = -1, edges = -1, vertices = -1;
    const long long next = kernel_session().store.next_tag;
    ASSERT_EQ(kernel_body_cell_counts(m.body, &faces, &edges, &vertices), 0);
    EXPECT_EQ(kernel_session().store.next_tag, next);
    EXPECT_EQ(faces, static_cast<int>(constituents(m.body, KERNEL_CLASS_FACE).size())) << m.body;
    EXPECT_EQ(edges, static_cast<int>(constituents(m.body, KERNEL_CLASS_EDGE).size())) << m.body;
    EXPECT_EQ(vertices, static_cast<int>(constituents(m.body, KERNEL_CLASS_VERTEX).size())) << m.body;
    int most = -1, most_counted = -1;
    ASSERT_EQ(kernel_body_most_fins(m.body, &most), 0);
    ASSERT_EQ(kernel_body_cell_counts(m.body, &faces, &edges, &vertices, &most_counted), 0);
    EXPECT_EQ(most_counted, most) << m.body;
  }
  // The most fins counted with the cells follow a third fin on an edge.
  Store& store = kernel_session().store;
  const Kernel_body_parts parts = kernel_body_parts(store, made[0].body);
  const int extra = store_insert(store, *store_find(store, parts.fins[0]));
  int most = -1;
  ASSERT_EQ(kernel_body_cell_counts(made[0].body, &scratch, &scratch, &scratch, &most), 0);
  EXPECT_EQ(most, 3);
  store_erase(store, extra);
  EXPECT_EQ(kernel_body_cell_counts(made[0].body, nullptr, nullptr, nullptr), KERNEL_NULL_ARGUMENT);
  int faces = 0, edges = 0, vertices = 0;
  EXPECT_EQ(kernel_body_cell_counts(made[0].edges[0], &faces, &edges, &vertices), KERNEL_WRONG_CLASS);
}
