// A face's links to its edges and their vertices: sound faces of the
// shared fixtures (seams, uses without an edge), and each broken link of a
// cube face with its line on the error channel.
#include "geometry/brep/face_links.h"

#include <functional>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/test_env.h"

namespace {

class FaceLinksTest : public Gcv_test {};

FACE* face_of(Test_block& b, int id) { return static_cast<FACE*>(b[id].entity); }
EDGE* edge_of(Test_block& b, int id) { return static_cast<EDGE*>(b[id].entity); }

TEST_F(FaceLinksTest, SoundFacesPass) {
  const std::vector<std::pair<const char*, std::function<Brep_fixture_ids(Test_block&)>>> shapes = {
      {"cube", [](Test_block& b) { return add_cube_brep(b); }},
      {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b); }},
      {"seamed sphere", [](Test_block& b) { return add_seamed_sphere_brep(b); }},
      {"capped cone", [](Test_block& b) { return add_capped_cone_brep(b); }},
      {"torus", [](Test_block& b) { return add_torus_brep(b); }},
  };
  for (const auto& [name, build] : shapes) {
    SCOPED_TRACE(name);
    open_progress();
    Test_block b;
    const Brep_fixture_ids ids = build(b);
    for (int f : ids.faces) EXPECT_EQ(check_face_links(b.block(), f), 0) << f;
    EXPECT_EQ(progress_text(), "");
  }
}

// Each fault of the first face of a cube: -1 and its line (none for a
// loop that does not join head to tail, nor for a slot that is no face).
TEST_F(FaceLinksTest, EachBrokenLinkIsReported) {
  struct Case {
    const char* name;
    // Spoils the block; the expected text.
    std::function<std::string(Test_block&, const Brep_fixture_ids&, int face)> spoil;
    bool on_face = true;
  };
  const std::vector<Case> cases = {
      {"edge slot not an edge",
       [](Test_block& b, const Brep_fixture_ids& ids, int face) {
         face_of(b, face)->edgeptr[2] = ids.surfaces[3];
         return std::string("Error: face edge entity type\n");
       }},
      {"edge without the face",
       [](Test_block& b, const Brep_fixture_ids&, int face) {
         const int e = face_of(b, face)->edgeptr[1];
         EDGE* edge = edge_of(b, e);
         for (int& f : edge->faceid)
           if (f == face) f = -1;
         return "Error: face id " + std::to_string(face) + "  edge 1 (id " + std::to_string(e) +
                ") does not link to face\n";
       }},
      {"vertex id 0",
       [](Test_block& b, const Brep_fixture_ids&, int face) {
         const int e = face_of(b, face)->edgeptr[3];
         edge_of(b, e)->vertid[1] = 0;
         return "Error: face id " + std::to_string(face) + " edge 3 (id " + std::to_string(e) +
                ") vertex 1 (id 0) invalid\n";
       }},
      {"vertex slot not a vertex",
       [](Test_block& b, const Brep_fixture_ids& ids, int face) {
         const int e = face_of(b, face)->edgeptr[0];
         edge_of(b, e)->vertid[0] = ids.curves[0];
         return "Error: face id " + std::to_string(face) + " edge 0 (id " + std::to_string(e) +
                ") vertex " + std::to_string(ids.curves[0]) + " invalid\n";
       }},
      {"vertex without the edge",
       [](Test_block& b, const Brep_fixture_ids&, int face) {
         const int e = face_of(b, face)->edgeptr[2];
         const int v = edge_of(b, e)->vertid[0];
         auto* vertex = static_cast<VERTEX*>(b[v].entity);
         for (int i = 0; i < vertex->ncurves; ++i)
           if (vertex->edgelist[i] == e) vertex->edgelist[i] = -5;
         return "Error: face id " + std::to_string(face) + " edge 2 (id " + std::to_string(e) +
                ") vertex " + std::to_string(v) + " does not link to edge\n";
       }},
      {"loop not head to tail",
       [](Test_block& b, const Brep_fixture_ids&, int face) {
         face_of(b, face)->direction[1] = -face_of(b, face)->direction[1];
         return std::string();
       }},
      {"not a face",
       [](Test_block&, const Brep_fixture_ids&, int) { return std::string(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    Test_block b;
    const Brep_fixture_ids ids = add_cube_brep(b);
    const int face = ids.faces[0];
    const std::string expected = c.spoil(b, ids, face);
    EXPECT_EQ(check_face_links(b.block(), c.on_face ? face : ids.edges[0]), -1);
    EXPECT_EQ(progress_text(), expected);
  }
}

}  // namespace
