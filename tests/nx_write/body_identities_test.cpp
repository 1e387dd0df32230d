// Imported bodies: which are debris, how the kept ones are named, and
// which GCO face or edge each NX face or edge came from.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/records/brep_topology.h"
#include "gco/records/curves.h"
#include "geometry/eval/curve_eval.h"
#include "nx/writer/solids/body_identities.h"
#include "nx/writer/leg/dispatch.h"
#include "nx/writer/solids/solids_ps.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/parasolid/core/kernel_attributes.h"
#include "psbody/bodies/ps_identity.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/nxopen/nx_body_samples.h"
#include "tests/support/scoped_env.h"

namespace {

class Body_identity_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    reset_nx_write_state();
    clear_solid_results();
    progress_switches.info = progress_switches.errors = progress_switches.write_ents = 1;
  }
  void TearDown() override {
    finish_solid_part();
    clear_solid_results();
    run_settings = Run_settings{};
    Nx_geometry_test::TearDown();
  }
  // The identity attribute's definition.
  int he_id_definition() {
    define_ps_identity_attributes();
    int definition = 0;
    EXPECT_EQ(find_ps_attrib_def("VXL/HE_ID", definition), 0);
    return definition;
  }
  // An NX body of a kernel cube of that side (metres).
  tag_t cube_body(double side) {
    const kernel_bodies::Made made = kernel_bodies::cube(side);
    EXPECT_TRUE(made.ok()) << made.error;
    tag_t body = NULL_TAG;
    EXPECT_EQ(UF_PS_create_obj_from_ps_tag(made.body, &body), 0);
    return body;
  }
};

TEST_F(Body_identity_test, DebrisIsTinyOrBelowAThousandthOfTheLargestArea) {
  struct Body {
    double area;
    int tiny;
    bool queried;
  };
  struct Case {
    const char* what;
    std::vector<Body> bodies;
    std::vector<int> keep;
  } cases[] = {
      {"0.4 below 500 / 1000", {{500, 0, true}, {0.4, 0, true}}, {1, 0}},
      {"0.5 is not below", {{500, 0, true}, {0.5, 0, true}}, {1, 1}},
      {"a tiny body goes whatever its area", {{500, 1, true}, {400, 0, true}}, {0, 1}},
      {"a body whose queries failed is kept", {{500, 0, true}, {0, 0, false}}, {1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<Imported_body> bodies;
    for (const Body& b : c.bodies) {
      Imported_body r;
      r.type = UF_MODL_SOLID_BODY;
      r.area = b.area;
      r.tiny = b.tiny;
      r.queried = b.queried;
      bodies.push_back(r);
    }
    flag_superfluous_bodies(bodies);
    std::vector<int> keep;
    for (const Imported_body& b : bodies) keep.push_back(b.keep);
    EXPECT_EQ(keep, c.keep) << c.what;
  }
}

TEST_F(Body_identity_test, TheAnalysisMeasuresTheBodies) {
  const tag_t big = cube_body(0.01);
  const tag_t small = cube_body(0.0002);
  std::vector<Imported_body> out;
  EXPECT_EQ(analyse_imported_bodies({big}, out), -1);
  ASSERT_EQ(analyse_imported_bodies({big, small}, out), 0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_NEAR(out[0].area, 6e-4, 1e-12);  // square metres
  EXPECT_EQ(out[0].faces, 6);
  EXPECT_EQ(out[0].keep, 1);
  EXPECT_EQ(out[1].keep, 0);
}

TEST_F(Body_identity_test, SplitFacesAndHashNamesAreCarriedOver) {
  const int kernel = nx_make_sample_body("cube");
  ASSERT_GT(kernel, 0);
  tag_t body = NULL_TAG;
  ASSERT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &body), 0);
  define_ps_identity_attributes();
  int definition = 0;
  ASSERT_EQ(find_ps_attrib_def("VXL/HE_ID", definition), 0);
  const std::vector<tag_t> faces = body_faces(body);
  ASSERT_EQ(faces.size(), 6u);
  // NX faces 0 and 1 both came from GCO face he_id 100 (a split face);
  // the others from 102 to 105.
  const int he_ids[6] = {100, 100, 102, 103, 104, 105};
  for (int k = 0; k < 6; ++k) {
    int ps = 0;
    ASSERT_EQ(UF_PS_ask_ps_tag_of_object(faces[static_cast<std::size_t>(k)], &ps), 0);
    const int one = 1, none = 0;
    int ifail = 0;
    CREATT(&ps, &definition, &one, &he_ids[k], &none, nullptr, &none, nullptr, &none, nullptr, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const Brep_fixture_ids ids = add_cube_brep(b);
  for (int k = 0; k < 6; ++k) b[ids.faces[static_cast<std::size_t>(k)]].he_id = 100 + k;
  b.add_text(ids.faces[0], 1001, "TAG", "#TOP   ");
  b.add_text(ids.faces[2], 1001, "TAG", "PLAIN");
  ASSERT_EQ(track_body_faces_edges(body, definition, ids.solid, b.slots(), b.count(), ids.solid,
                                   ids.vertices.back()),
            0);
  EXPECT_EQ(b[ids.faces[0]].tg_id, static_cast<int>(faces[0]));
  EXPECT_EQ(b[ids.faces[1]].tg_id, -1);
  for (int k = 2; k < 6; ++k)
    EXPECT_EQ(b[ids.faces[static_cast<std::size_t>(k)]].tg_id, static_cast<int>(faces[static_cast<std::size_t>(k)]));
  int row = -1;
  ASSERT_EQ(find_attribute_key(b.block(), ids.faces[0], 121203, &row), 0);
  int split[4] = {};
  int n = 4;
  ASSERT_EQ(get_attribute_ints(b.block(), ids.faces[0], row, &n, split), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(split[0], static_cast<int>(faces[1]));
  char name[UF_OBJ_NAME_LEN + 1] = {};
  ASSERT_EQ(UF_OBJ_ask_name(faces[0], name), 0);
  EXPECT_STREQ(name, "#TOP");
  EXPECT_NE(UF_OBJ_ask_name(faces[2], name) == 0 ? std::string(name) : std::string(), "PLAIN");
  EXPECT_NE(progress_text().find("TAG : Add tag name #TOP to face\n"), std::string::npos);

  // The attributes of the tied GCO faces go onto their NX faces.
  run_settings.nx_writer.write_attrs = 2;
  b.add_ints(ids.faces[3], 0, "WEIGHT", {12});
  ASSERT_EQ(copy_face_edge_attributes(body, b.slots(), b.count(), ids.solid, ids.vertices.back()), 0);
  UF_ATTR_value_t value{};
  ASSERT_EQ(UF_ATTR_read_value(faces[3], "WEIGHT", UF_ATTR_any, &value), 0);
  EXPECT_EQ(value.value.integer, 12);
  EXPECT_NE(UF_ATTR_read_value(faces[4], "WEIGHT", UF_ATTR_any, &value), 0);
}

TEST_F(Body_identity_test, FacesWithoutTheAttributeAreMatchedByTheirSurfaces) {
  const tag_t body = cube_body(0.01);
  const int definition = he_id_definition();
  ASSERT_GT(definition, 0);
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const Brep_fixture_ids ids = add_cube_brep(b);
  b.add_text(ids.faces[1], 1001, "TAG", "#LID");
  ASSERT_EQ(track_body_faces_edges(body, definition, ids.solid, b.slots(), b.count(), ids.solid, ids.vertices.back()),
            0);
  std::vector<int> tied;
  for (int f : ids.faces) tied.push_back(b[f].tg_id);
  std::vector<int> expected;
  for (tag_t f : body_faces(body)) expected.push_back(static_cast<int>(f));
  std::sort(tied.begin(), tied.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tied, expected);
  // The +z face of the fixture is the NX face whose name it gave.
  EXPECT_EQ(ask_ug_name(static_cast<tag_t>(b[ids.faces[1]].tg_id)), "#LID");
}

TEST_F(Body_identity_test, ASingleColourOfAllFacesIsTheSolidsColour) {
  struct Case {
    std::vector<int> values;
    bool common;
    int value;
  } cases[] = {{{7}, true, 7}, {{7, 8}, false, -1}};
  for (const Case& c : cases) {
    Test_block b;
    b.add(GCO_DESIGN, nullptr);
    const Brep_fixture_ids ids = add_cube_brep(b);
    for (std::size_t k = 0; k < ids.faces.size(); ++k)
      b.add_ints(ids.faces[k], 1002, "COLOUR", {1, c.values[k % c.values.size()]}, 'k');
    int kind = 0, value = 0;
    get_solid_face_colour(b.slots(), b.count(), ids.solid, kind, value);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(kind, c.common ? 1 : -1);
  }
}

// The mid point of an NX edge, of a GCO curve (normalised 0.5).
std::array<double, 3> edge_middle(tag_t edge) {
  std::array<double, 3> p{1e9, 1e9, 1e9};
  UF_EVAL_p_t e = nullptr;
  double limits[2] = {};
  if (UF_EVAL_initialize(edge, &e) != 0) return p;
  if (UF_EVAL_ask_limits(e, limits) == 0) UF_EVAL_evaluate(e, 0, (limits[0] + limits[1]) / 2, p.data(), nullptr);
  UF_EVAL_free(e);
  return p;
}
std::array<double, 3> curve_middle(Test_block& b, int curve) {
  std::array<double, 3> p{-1e9, -1e9, -1e9};
  const double t = 0.5;
  eval_gco_curve(b.block(), curve, 1, &t, 1, p.data());
  return p;
}
bool same_point(const std::array<double, 3>& a, const std::array<double, 3>& c) {
  return std::fabs(a[0] - c[0]) < 1e-6 && std::fabs(a[1] - c[1]) < 1e-6 && std::fabs(a[2] - c[2]) < 1e-6;
}

// Edges without the attribute take the "#" names of the GCO edges whose
// curves' mid points lie on them; a name without "#" names nothing, and
// no edge is tied by tg_id this way.
TEST_F(Body_identity_test, EdgesWithoutTheAttributeAreNamedByTheirCurves) {
  const tag_t body = cube_body(0.01);
  const int definition = he_id_definition();
  ASSERT_GT(definition, 0);
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const Brep_fixture_ids ids = add_cube_brep(b);
  ASSERT_EQ(ids.edges.size(), 12u);
  for (std::size_t k = 0; k < ids.edges.size(); ++k) {
    std::string name = "#E";
    name += std::to_string(k);
    name += "  ";
    if (k == 5) name = "PLAIN";
    b.add_text(ids.edges[k], 1001, "TAG", name.c_str());
  }
  ASSERT_EQ(track_body_faces_edges(body, definition, ids.solid, b.slots(), b.count(), ids.solid, ids.vertices.back()),
            0);
  const std::vector<tag_t> edges = body_edges(body);
  ASSERT_EQ(edges.size(), 12u);
  int named = 0;
  for (tag_t edge : edges) {
    const std::array<double, 3> middle = edge_middle(edge);
    int source = -1;
    for (std::size_t k = 0; k < ids.edges.size(); ++k)
      if (same_point(middle, curve_middle(b, ids.curves[k]))) source = static_cast<int>(k);
    ASSERT_GE(source, 0) << "an NX edge of the cube without its GCO edge";
    const std::string want = source == 5 ? "" : "#E" + std::to_string(source);
    EXPECT_EQ(ask_ug_name(edge).rfind("#E", 0) == 0 ? ask_ug_name(edge) : "", want) << "GCO edge " << source;
    named += !want.empty();
  }
  EXPECT_EQ(named, 11);
  for (int e : ids.edges) EXPECT_EQ(b[e].tg_id, -1);
  EXPECT_NE(progress_text().find("TAG : Add tag name #E0 to edge\n"), std::string::npos);
}

// An arc between the same two vertices as a straight edge, scanned first:
// the ends would not tell them apart, the mid points do.  An edge on the
// same line whose face belongs to another solid, scanned before both,
// names nothing.
TEST_F(Body_identity_test, OfTwoEdgesSharingTheirEndsTheOneAlongTheNxEdgeNamesIt) {
  const tag_t body = cube_body(0.01);
  const int definition = he_id_definition();
  ASSERT_GT(definition, 0);
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const int elsewhere = b.add(GCO_FACE, create_face(CREATE_FACE_FULL, 9999, 0, 0, 0, 1));
  const int other_faces[2] = {elsewhere, -1}, no_vertex[2] = {-1, -1};
  const int other = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, 0, 1, other_faces, no_vertex));
  b.add_text(other, 1001, "TAG", "#OTHER");
  // The arc from (0, 0, 0) to (10, 0, 0) bulging 1 mm out to y = -1.
  const double orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, centre[3] = {5, 12, 0};
  const int arc = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre, 13.0, std::atan2(-12.0, -5.0),
                                                std::atan2(-12.0, 5.0), orient));
  const int no_face[2] = {-1, -1};
  const int arc_edge = b.add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, arc, 1, no_face, no_vertex));
  b.add_text(arc_edge, 1001, "TAG", "#ARC");
  const Brep_fixture_ids ids = add_cube_brep(b);
  int line = -1;
  for (std::size_t k = 0; k < ids.edges.size(); ++k) {
    double ends[6];
    ASSERT_EQ(eval_gco_curve_ends(b.block(), ids.curves[k], ends), 0);
    const double a = std::hypot(ends[0], ends[1], ends[2]), c = std::hypot(ends[3] - 10, ends[4], ends[5]);
    const double a2 = std::hypot(ends[3], ends[4], ends[5]), c2 = std::hypot(ends[0] - 10, ends[1], ends[2]);
    if ((a < 1e-9 && c < 1e-9) || (a2 < 1e-9 && c2 < 1e-9)) {
      line = ids.edges[k];
      static_cast<EDGE*>(b[other].entity)->curvid = ids.curves[k];
    }
  }
  ASSERT_GT(line, 0);
  b.add_text(line, 1001, "TAG", "#LINE");
  EDGE* e = static_cast<EDGE*>(b[arc_edge].entity);
  e->faceid[0] = static_cast<const EDGE*>(b[line].entity)->faceid[0];
  ASSERT_EQ(track_body_faces_edges(body, definition, ids.solid, b.slots(), b.count(), elsewhere, ids.vertices.back()),
            0);
  int lines = 0, arcs = 0, others = 0;
  for (tag_t edge : body_edges(body)) {
    const std::string name = ask_ug_name(edge);
    if (name == "#LINE") {
      ++lines;
      EXPECT_TRUE(same_point(edge_middle(edge), {5, 0, 0}));
    }
    arcs += name == "#ARC";
    others += name == "#OTHER";
  }
  EXPECT_EQ(others, 0) << "an edge of another solid";
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(arcs, 0) << "the arc's mid point lies 1 mm off every NX edge";
}

}  // namespace
