// A face's links to its edges and their vertices: sound faces of the
// shared fixtures (seams, uses without an edge), and each broken link of a
// cube face with its line on the error channel.
#include "geometry/brep/topology/face_links.h"

#include <functional>
#include <string>
#include <vector>

#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/face_sheets.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/curve_records.h"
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

const char* kHead =
    "----------- FACE TO FACE DISTANCE CALCULATION -----------\n"
    "3D tol being used  = 0.001000\n";
std::string head(int face1, int face2, int points) {
  return std::string(kHead) + "Gco id of 1st Face = " + std::to_string(face1) +
         "\nGco id of 2nd Face = " + std::to_string(face2) +
         "\n# of trial points  = " + std::to_string(points) + "\nModel units are mm\n";
}

// Opposite faces of a cube share no edge: the head, the line that says so
// and the end line; three trial points are raised to nine.
TEST_F(FaceLinksTest, FacesWithoutCommonEdge) {
  open_progress();
  Test_block b;
  const Brep_fixture_ids ids = add_cube_brep(b);
  double result = -1;
  face_to_face_distance(b.block(), ids.faces[0], ids.faces[1], 3, 0.001, &result);
  EXPECT_EQ(result, 0.0);
  EXPECT_EQ(progress_text(), head(ids.faces[0], ids.faces[1], 9) +
                                 "* No common edges between given Faces\n"
                                 "-------------------------- END --------------------------\n");
}

// Neighbouring faces of one solid meet along their common edge, and so do
// the same faces once the solid is split into sheets (found by their
// vertices); a face whose plane is lifted off by 0.01 is that far from its
// neighbour along the whole edge.
TEST_F(FaceLinksTest, DistanceAlongTheCommonEdge) {
  struct Case {
    const char* name;
    bool split;
    double lift;
    bool turn = false;    // the second sheet's edge turned round
    bool uneven = false;  // the second face's (u, v) curve of the edge runs at uneven speed
  };
  const Case cases[] = {{"one solid", false, 0.0},
                        {"two sheets", true, 0.0},
                        {"two sheets, an edge turned", true, 0.0, true},
                        {"lifted face", false, 0.01},
                        {"uneven parameters", false, 0.0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_progress();
    Test_block b(16);
    const Brep_fixture_ids ids = add_cube_brep(b);
    if (c.split) {
      ASSERT_EQ(split_solid_into_face_sheets(b.block(), ids.solid), 0);
    }
    if (c.uneven) {
      // The same line in (u, v), its middle pole near its start: the
      // samples of the two faces meet only once slid along.
      FACE* f = face_of(b, ids.faces[2]);
      const FACE* f0 = face_of(b, ids.faces[0]);
      for (int i = 0; i < f->nedges[0]; ++i) {
        bool shared = false;
        for (int k = 0; k < f0->nedges[0]; ++k) shared = shared || f0->edgeptr[k] == f->edgeptr[i];
        if (!shared) continue;
        PCURVE*& old = f->edgecurve[i];
        const double* a = old->poles[0];
        const double* z = old->poles[old->npoints - 1];
        PCURVE* uneven = curve_fixtures::nurbs_pcurve(
            2,
            {{a[0], a[1], 0, 1},
             {a[0] + 0.1 * (z[0] - a[0]), a[1] + 0.1 * (z[1] - a[1]), 0, 1},
             {z[0], z[1], 0, 1}},
            {0, 0, 1, 1}, {old->origin[0], old->origin[1], old->origin[2]});
        free_pcurve(&old);
        old = uneven;
      }
    }
    if (c.turn) {
      // Every edge of face 2 runs the other way, its uses with it.
      FACE* f = face_of(b, ids.faces[2]);
      for (int i = 0; i < f->nedges[0]; ++i) {
        std::swap(edge_of(b, f->edgeptr[i])->vertid[0], edge_of(b, f->edgeptr[i])->vertid[1]);
        f->direction[i] = -f->direction[i];
      }
    }
    // Face 2 lies in y = 0 with its normal along -y.
    static_cast<PLANE*>(b[ids.surfaces[2]].entity)->org[1] -= c.lift;
    double result = -1;
    face_to_face_distance(b.block(), ids.faces[0], ids.faces[2], 11, 0.001, &result);
    EXPECT_NEAR(result, c.lift, c.uneven ? 1e-5 : 1e-12);
    const std::string text = progress_text();
    EXPECT_EQ(text.rfind(head(ids.faces[0], ids.faces[2], 11), 0), 0u) << text;
    EXPECT_NE(text.find("# of common edge pairs = 1\n Common Edge Pair 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("     Length of 3D edge =  10.000000\n"), std::string::npos) << text;
    const std::string last =
        c.lift > 0 ? "\n* Maximum distance between faces = 0.01" : "\nMaximum distance between faces = 0.0000";
    EXPECT_NE(text.find(last), std::string::npos) << text;
    EXPECT_EQ(text.find("Maximum iterations exceeded"), std::string::npos) << text;
  }
}

}  // namespace
