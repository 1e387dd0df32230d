// Open solids built in the session's kernel and made NX bodies, and
// facetted solids as NX facet models: colours of bodies and faces, the
// triangles of strips and fans, polygons of any size.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "nx/writer/services/entity_services.h"
#include "nx/writer/solids/facet_models.h"
#include "nx/writer/solids/layer_solids_ug.h"
#include "nx/writer/solids/open_solids.h"
#include "nx/writer/services/palette.h"
#include "nx/writer/services/part_messages.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_facets.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"
#include "tests/nx_write/nx_geometry_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"

namespace {

class Open_facet_test : public Nx_geometry_test {
 protected:
  void SetUp() override {
    Nx_geometry_test::SetUp();
    reset_nx_write_state();
    clear_solid_results();
    progress_switches.info = progress_switches.errors = progress_switches.write_ents = 1;
  }
  void TearDown() override {
    clear_solid_results();
    nx_write.debug = false;
    progress_switches.debug = 0;
    Nx_geometry_test::TearDown();
  }
};

int colour_of(tag_t object) {
  UF_OBJ_disp_props_t props{};
  UF_OBJ_ask_display_properties(object, &props);
  return props.color;
}

int closest(int packed) {
  const double rgb[3] = {((packed >> 16) & 255) / 255.0, ((packed >> 8) & 255) / 255.0, (packed & 255) / 255.0};
  int c = -1;
  UF_DISP_ask_closest_color(0, rgb, 1, &c);
  return c;
}

// The cube of the fixtures as an open solid with its faces' RGB colours.
int open_cube(Test_block& b, const std::vector<int>& colours) {
  b.add(GCO_DESIGN, nullptr);
  const Brep_fixture_ids ids = add_cube_brep(b);
  b[ids.solid].header->entity_type = GCO_OPENSOL;
  BREPSOL* s = static_cast<BREPSOL*>(b[ids.solid].entity);
  s->record_type = GCO_OPENSOL;
  s->complet = 1;
  for (std::size_t k = 0; k < ids.faces.size(); ++k)
    b.add_ints(ids.faces[k], 1002, "COLOUR", {100, colours[k % colours.size()]}, 'k');
  return ids.solid;
}

TEST_F(Open_facet_test, AnOpenSolidOfOneFaceColourColoursTheBody) {
  Test_block b;
  const int red = 0xff0000;
  const int solid = open_cube(b, {red});
  tag_t first = NULL_TAG;
  ASSERT_EQ(write_open_solid_ug(b.slots(), b.count(), solid, first), 0) << progress_text();
  ASSERT_NE(first, NULL_TAG);
  int expected = -1;
  get_ug_colour(100, red, expected);
  EXPECT_EQ(colour_of(first), expected);
  EXPECT_NE(progress_text().find(" : Type SOLID BODY : Ident ENT"), std::string::npos);
  std::string colour_line = "Colour ";
  colour_line += std::to_string(expected);
  colour_line += " \n";
  EXPECT_NE(progress_text().find(colour_line), std::string::npos);
  EXPECT_EQ(run_settings.parasolid.create_wire, 0);
}

TEST_F(Open_facet_test, MixedFaceColoursColourEachFace) {
  Test_block b;
  const std::vector<int> colours = {0xff0000, 0x0000ff};
  const int solid = open_cube(b, colours);
  tag_t first = NULL_TAG;
  ASSERT_EQ(write_open_solid_ug(b.slots(), b.count(), solid, first), 0) << progress_text();
  ASSERT_NE(first, NULL_TAG);
  const std::vector<tag_t> faces = body_faces(first);
  ASSERT_EQ(faces.size(), 6u);
  int reds = 0, blues = 0;
  for (tag_t f : faces) {
    const int c = colour_of(f);
    reds += c == closest(colours[0]);
    blues += c == closest(colours[1]);
  }
  EXPECT_NE(closest(colours[0]), closest(colours[1]));
  EXPECT_EQ(reds, 3);
  EXPECT_EQ(blues, 3);
}

TEST_F(Open_facet_test, TheBodyRoomFollowsTheSlotCount) {
  const std::array<std::array<int, 2>, 5> cases = {{{10, 20000}, {999, 20000}, {1000, 10000}, {20000, 40000},
                                                    {60000, 60000}}};
  for (const auto& c : cases) EXPECT_EQ(open_solid_body_room(c[0]), c[1]) << c[0];
}

TEST_F(Open_facet_test, StripsAndFansGiveTheirTriangles) {
  using T = std::vector<std::array<int, 3>>;
  EXPECT_EQ(strip_triangles(5), (T{{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}));
  EXPECT_EQ(fan_triangles(5), (T{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
  EXPECT_TRUE(strip_triangles(2).empty());
  EXPECT_TRUE(fan_triangles(2).empty());
}

// A CGR FCETSOL of one strip and one fan over a ring of points, normals in
// the second half of the points.
int cgr_solid(Test_block& b, int strip, int fan) {
  const int n = std::max(strip, fan);
  FCETSOL* s = create_fsol(CREATE_FSOL_FULL, 2 * n, 2);
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    s->points[k][0] = 10 * std::cos(a);
    s->points[k][1] = 10 * std::sin(a);
    s->points[k][2] = k % 2;
    s->points[n + k][0] = s->points[n + k][1] = 0;
    s->points[n + k][2] = 1;
  }
  const int counts[2] = {strip, fan};
  for (int f = 0; f < 2; ++f) {
    s->facets[f].ndom = f == 0 ? 1 : -2;
    s->facets[f].loops = static_cast<int*>(gco_malloc(sizeof(int) * static_cast<std::size_t>(counts[f] + 1)));
    s->facets[f].loops[0] = counts[f];
    for (int k = 0; k < counts[f]; ++k) s->facets[f].loops[k + 1] = k;
  }
  const int id = b.add(GCO_FCETSOL, s);
  b.add_text(id, 46238, "CGR_FLAG", "CGR");
  return id;
}

int facets_in(tag_t model) {
  int n = -1;
  UF_FACET_ask_n_facets_in_model(model, &n);
  return n;
}

TEST_F(Open_facet_test, ACgrSolidGoesTriangleByTriangle) {
  struct Case {
    int strip, fan, facets;
  } cases[] = {{5, 5, 6}, {2, 4, 2}, {6, 3, 5}};
  for (const Case& c : cases) {
    Test_block b;
    b.add(GCO_DESIGN, nullptr);
    const int id = cgr_solid(b, c.strip, c.fan);
    tag_t model = NULL_TAG;
    ASSERT_EQ(write_fsol_ug(b.slots(), b.count(), id, model), 0) << progress_text();
    ASSERT_NE(model, NULL_TAG);
    EXPECT_EQ(facets_in(model), c.facets) << c.strip << " " << c.fan;
  }
  // The work view is fitted around a part that holds facet models.
  EXPECT_EQ(set_iso_work_view(), 0);
}

TEST_F(Open_facet_test, ThirdTriangleOfAStripKeepsItsOrder) {
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const int id = cgr_solid(b, 5, 3);
  tag_t model = NULL_TAG;
  ASSERT_EQ(write_fsol_ug(b.slots(), b.count(), id, model), 0);
  const FCETSOL* s = static_cast<const FCETSOL*>(b[id].entity);
  // The second triangle of the strip is (3, 2, 4) in list positions from 1.
  int n = 0;
  double v[UF_FACET_MAX_VERTICES][3];
  ASSERT_EQ(UF_FACET_ask_vertices_of_facet(model, 1, &n, v), 0);
  ASSERT_EQ(n, 3);
  const int order[3] = {2, 1, 3};
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(v[k][j], s->points[order[k]][j]) << k;
}

// An FCETSOL2 of one face group holding one polygon of n vertices.
int polygon_solid(Test_block& b, int n) {
  FCETSOL2* s = create_fsol2(CREATE_FSOL2_FULL, n, 1);
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    s->points[k][0] = 10 * std::cos(a);
    s->points[k][1] = 10 * std::sin(a);
    s->points[k][2] = 0;
    s->normals[k][0] = s->normals[k][1] = 0;
    s->normals[k][2] = 1;
  }
  Facet2& f = s->facets[0];
  f.type = 3;
  f.ndom = 1;
  f.loops = static_cast<int*>(gco_malloc(sizeof(int) * static_cast<std::size_t>(n + 1)));
  f.loops[0] = n;
  for (int k = 0; k < n; ++k) f.loops[k + 1] = k;
  s->nfaces = 1;
  s->ffac = static_cast<Face_facets**>(gco_malloc(sizeof(Face_facets*)));
  s->ffac[0] = static_cast<Face_facets*>(gco_malloc(sizeof(Face_facets)));
  s->ffac[0]->face = 0;
  s->ffac[0]->nfacets = 1;
  s->ffac[0]->facet_ids = static_cast<int*>(gco_malloc(sizeof(int)));
  s->ffac[0]->facet_ids[0] = 0;
  return b.add(GCO_FCETSOL2, s);
}

TEST_F(Open_facet_test, APolygonOfAnySizeIsAddedWhole) {
  struct Case {
    int vertices, facets;
  } cases[] = {{5, 1}, {100, 1}, {101, 99}, {150, 148}};
  for (const Case& c : cases) {
    Test_block b;
    b.add(GCO_DESIGN, nullptr);
    const int id = polygon_solid(b, c.vertices);
    tag_t model = NULL_TAG;
    ASSERT_EQ(write_fsol2_ug(b.slots(), b.count(), id, model), 0) << progress_text();
    EXPECT_EQ(facets_in(model), c.facets) << c.vertices;
    EXPECT_EQ(run_error_flag, 0) << c.vertices;
  }
}

// With debug messages each face group names the NX colour closest to its
// first facet's colour.
TEST_F(Open_facet_test, AFaceGroupsColourIsNamedWithDebug) {
  struct Case {
    int colour;
    const char* line;
  } cases[] = {{0xff0000, "     : Face colour = RGB (255 0 0) UG colour ='Red'\n"},
               {0x00ff00, "     : Face colour = RGB (0 255 0) UG colour ='Green'\n"}};
  nx_write.debug = true;
  progress_switches.debug = 1;
  for (const Case& c : cases) {
    Test_block b;
    b.add(GCO_DESIGN, nullptr);
    const int id = polygon_solid(b, 5);
    static_cast<FCETSOL2*>(b[id].entity)->facets[0].colour = c.colour;
    const std::size_t before = progress_text().size();
    tag_t model = NULL_TAG;
    ASSERT_EQ(write_fsol2_ug(b.slots(), b.count(), id, model), 0);
    EXPECT_NE(progress_text().find(c.line, before), std::string::npos) << progress_text().substr(before);
  }
}

TEST_F(Open_facet_test, AFacetOfTwoDomainsFailsTheSolid) {
  Test_block b;
  b.add(GCO_DESIGN, nullptr);
  const int id = polygon_solid(b, 5);
  static_cast<FCETSOL2*>(b[id].entity)->facets[0].ndom = 2;
  tag_t model = NULL_TAG;
  EXPECT_EQ(write_fsol2_ug(b.slots(), b.count(), id, model), -1);
  EXPECT_EQ(model, NULL_TAG);
  EXPECT_EQ(run_error_flag, 1);
  EXPECT_NE(progress_text().find("Error number of domains incorrect -facet 0\n"), std::string::npos);
}

// The layer entries: the solid is made on its header's layer, which is
// the work layer while it is made; a layer out of range goes where the
// work layer choice puts it.
TEST_F(Open_facet_test, FacettedSolidsAreMadeOnTheirOwnLayer) {
  struct Case {
    const char* what;
    bool fsol2;
    int layer;
  } cases[] = {{"facetted solid on 12", false, 12}, {"faced polygons on 12", true, 12},
               {"facetted solid on 300", false, 300}, {"faced polygons on 40", true, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Test_block b;
    b.add(GCO_DESIGN, nullptr);
    const int id = c.fsol2 ? polygon_solid(b, 6) : cgr_solid(b, 5, 5);
    b[id].header->layer_number = c.layer;
    ASSERT_EQ(UF_LAYER_set_status(1, UF_LAYER_WORK_LAYER), 0);
    tag_t model = NULL_TAG;
    const int result = c.fsol2 ? wr_fsol2_on_layer_ug(b.slots(), b.count(), id, model)
                               : wr_fsol_on_layer_ug(b.slots(), b.count(), id, model);
    ASSERT_EQ(result, 0) << progress_text();
    ASSERT_NE(model, NULL_TAG);
    const int expected = ug_work_layer_of(c.layer);
    UF_OBJ_disp_props_t props{};
    ASSERT_EQ(UF_OBJ_ask_display_properties(model, &props), 0);
    EXPECT_EQ(props.layer, expected);
    int work = 0;
    ASSERT_EQ(UF_LAYER_ask_work_layer(&work), 0);
    EXPECT_EQ(work, expected);
  }
  EXPECT_EQ(ug_work_layer_of(12), 12);
  EXPECT_NE(ug_work_layer_of(300), 300);
}

// An open solid goes on its own layer too.
TEST_F(Open_facet_test, AnOpenSolidIsMadeOnItsOwnLayer) {
  Test_block b;
  const int solid = open_cube(b, {0xff0000});
  b[solid].header->layer_number = 33;
  ASSERT_EQ(UF_LAYER_set_status(1, UF_LAYER_WORK_LAYER), 0);
  tag_t first = NULL_TAG;
  ASSERT_EQ(wr_opensol_on_layer_ug(b.slots(), b.count(), solid, first), 0) << progress_text();
  ASSERT_NE(first, NULL_TAG);
  UF_OBJ_disp_props_t props{};
  ASSERT_EQ(UF_OBJ_ask_display_properties(first, &props), 0);
  EXPECT_EQ(props.layer, 33);
}

}  // namespace
