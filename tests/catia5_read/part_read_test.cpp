// CATIA V5 parts read through the read entry into GCO solids: the kept cube
// and solids parts, the part's attributes and mass properties, the bodies
// a read passes over (hidden, on a masked layer), the body structure, the
// display scale of an inch session, and the trimming of infinite lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/brep/volumes.h"
#include "catia5/read/entry/part_documents.h"
#include "catia5/read/entry/read_entry.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/cgr_reader.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/facet_solids.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/surface/surface_inversion.h"
#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_publication.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_topology.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/caa/caa_built_fixture.h"
#include "tests/support/caa/caa_solids_fixture.h"
#include "tests/support/catia5/solid_volume.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stdout_capture.h"

namespace {

const std::string data = std::string(GCV_TEST_DATA_DIR);

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class Part_read : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    args.set_default_read_args();
    for (int k = 1; k < CATIA5_ENTITY_MASK_COUNT; ++k) entity_mask[k] = 1;
    for (int& l : layer_mask) l = 1;
  }
  void TearDown() override {
    free_gco_block(&block);
    if (document) document->Release();
    document = nullptr;
    if (session) Delete_Session("PartReadSession");
    caa_faults_off();
    caa_reset();
  }

  // Opens the kept part in a session of the test, to be changed before the
  // read.
  void open(const char* name) {
    ASSERT_EQ(Create_Session("PartReadSession", session), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(data + "/caa/" + name), document), S_OK);
  }
  CATISpecObject_var feature(const char* name) const {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
    CATListValCATBaseUnknown_var all;
    if (CATVar<CATIDescendants> under{CATBaseUnknown_var(container->GetPart())}; under)
      under->GetAllChildren(nullptr, all);
    for (int i = 1; i <= all.Size(); ++i)
      if (CATVar<CATISpecObject> f(all[i]); f && f->GetName() == CATUnicodeString(name)) return f;
    return CATISpecObject_var();
  }
  // One read of the kept part (or of the opened document); the progress
  // text is kept.
  void read(const char* name) {
    const std::string path = folder.path("progress.txt");
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::FILE* before = replace_progress_stream(file);
    block.read_leg = 34;
    int assembly_flag = 1, no_data = 0;
    Stdout_capture screen;
    result = VXC_get_CATIA5_gco_block(file, (data + "/caa/" + name).c_str(), args, entity_mask, layer_mask, 0, 0,
                                      nullptr, 0, nullptr, smart, &block, &assembly_flag, &unit_scale, 0, 0, -1, &no_data,
                                      document ? 0 : 1, document);
    std::fflush(stdout);
    out = screen.text();
    replace_progress_stream(before);
    std::fclose(file);
    progress = read_whole_file(path);
  }
  // A new part of one solid for each kernel body, named, in its main body,
  // read as `name`; the document released after the read (the kernel
  // session is started afresh to measure).
  void read_kernel_solids(const std::vector<std::pair<const char*, int>>& solids, const char* name) {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
    CATISpecObject_var part = container->GetPart();
    CATISpecObject_var body = CATVar<CATIPrtPart>(part)->GetMainTool();
    for (const auto& [solid_name, kernel_body] : solids) {
      CATISpecObject_var solid = container->CreateFeature("Solid", CATUnicodeString(solid_name));
      ASSERT_EQ(CATVar<CATIDescendants>(body)->Append(solid), S_OK);
      ASSERT_EQ(CATVar<CATIGeometricalElement>(solid)->SetResultFromKernel(kernel_body), S_OK);
    }
    ASSERT_EQ(part->Update(), 0);
    read(name);
    ASSERT_EQ(result, 0) << progress;
    document->Release();
    document = nullptr;
  }
  // The read solid of that name, checked sound; -1 when there is none.
  int sound_solid(const char* name) {
    const int solid = solid_named(name);
    EXPECT_GE(solid, 0) << progress;
    if (solid >= 0) {
      EXPECT_EQ(check_brep_validity(&block, solid), 0);
    }
    return solid;
  }
  // The kernel's measure of the read solid against the volume its body has.
  void expect_kernel_volume(int solid, double volume) {
    const std::optional<double> measured = cv5trip::kernel_volume(&block, solid);
    ASSERT_TRUE(measured.has_value());
    EXPECT_NEAR(*measured, volume, 1e-6 * volume);
  }
  std::vector<int> of_type(int type) const {
    std::vector<int> ids;
    for (int id = 0; id < block.num_ents; ++id)
      if (block.gco_data[id].header && block.gco_data[id].header->entity_type == type) ids.push_back(id);
    return ids;
  }
  std::string text(int id, const char* name) const {
    char* value = VXC_get_text_attribute(block.gco_data, id, name);
    std::string s = value ? value : "(none)";
    std::free(value);
    return s;
  }
  // The colour (second value) of the entity's COLOUR, or -1.
  int colour(int id) const {
    int first = 0, second = 0;
    return get_colour_attribute(block.gco_data, id, &first, &second) == 0 ? second : -1;
  }
  // The reals of the entity's item of that name (empty without one).
  std::vector<double> reals(int id, const char* name) const {
    std::vector<double> values;
    const ATTRIBUTES* a = block.gco_data[id].attributes;
    for (int k = 0; a && k < a->count; ++k)
      if (std::string(a->items[k].name) == name && a->items[k].value_type == 'd')
        for (int v = 0; v < a->items[k].nvalues; ++v) values.push_back(a->items[k].values[v].d);
    return values;
  }
  const VERTEX* vertex(int id) const { return static_cast<const VERTEX*>(block.gco_data[id].entity); }
  // The middle of a face's vertices.
  void face_centre(int face, double c[3]) const {
    const FACE* f = static_cast<const FACE*>(block.gco_data[face].entity);
    c[0] = c[1] = c[2] = 0;
    int n = 0;
    for (int k = 0; k < f->nedges[0]; ++k) {
      const EDGE* e = static_cast<const EDGE*>(block.gco_data[f->edgeptr[k]].entity);
      for (int j = 0; j < 3; ++j) c[j] += vertex(e->vertid[0])->org[j];
      ++n;
    }
    for (int j = 0; j < 3; ++j) c[j] /= n;
  }
  // The face's normal (the surface's times dirn) at a point of it.
  bool face_normal(int face, const double at[3], double normal[3]) {
    const FACE* f = static_cast<const FACE*>(block.gco_data[face].entity);
    double eval[9] = {0}, uv[2] = {0.5, 0.5};
    if (surface_point_to_uv(at, &block, f->surfid, 1e-5, 1, 0, eval, uv) != 0) return false;
    const double* du = eval + 3;
    const double* dv = eval + 6;
    normal[0] = (du[1] * dv[2] - du[2] * dv[1]) * f->dirn;
    normal[1] = (du[2] * dv[0] - du[0] * dv[2]) * f->dirn;
    normal[2] = (du[0] * dv[1] - du[1] * dv[0]) * f->dirn;
    return true;
  }
  // How many of the faces point away from the point (outward of a body
  // around it).
  int pointing_away(const std::vector<int>& faces, const double centre[3]) {
    int away = 0;
    for (const int face : faces) {
      double c[3], n[3];
      face_centre(face, c);
      if (!face_normal(face, c, n)) continue;
      if (n[0] * (c[0] - centre[0]) + n[1] * (c[1] - centre[1]) + n[2] * (c[2] - centre[2]) > 0) ++away;
    }
    return away;
  }
  std::vector<int> solid_faces(int solid, int shell) const {
    const BREPSOL* s = static_cast<const BREPSOL*>(block.gco_data[solid].entity);
    int at = 0;
    for (int k = 0; k < shell; ++k) at += s->nfaces[k];
    return std::vector<int>(s->faceid + at, s->faceid + at + s->nfaces[shell]);
  }
  int solid_named(const char* name) const {
    for (const int id : of_type(GCO_BREPSOL))
      if (text(id, "DISPLAY_NAME") == name) return id;
    return -1;
  }

  catia5_read_args args;
  int entity_mask[CATIA5_ENTITY_MASK_COUNT] = {};
  int layer_mask[CATIA5_LAYER_MASK_COUNT] = {};
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  GCO_block_struct block{};
  int smart = 0;
  int result = -1;
  double unit_scale = 0;
  std::string progress, out;
  Temp_folder folder{"catia5_part_read"};
};

// The cube of the kept part: one solid of six faces sharing twelve edges,
// its faces the CGM faces by tag, pointing out, each with its own colour.
TEST_F(Part_read, TheCubeIsOneSoundSolidOfItsSixTaggedFacesPointingOut) {
  open("cube.CATPart");
  std::set<int> tags;
  {
    CATBody* body = CATVar<CATIGeometricalElement>(feature("Solid.1"))->GetBodyResult();
    ASSERT_NE(body, nullptr);
    std::vector<CATCell> faces;
    ASSERT_EQ(body->GetAllCells(faces, 2), S_OK);
    for (const CATCell& f : faces) tags.insert(static_cast<int>(f.GetPersistentTag()));
    delete body;
  }
  args.set_read_arg(36, 1);  // face_colour
  read("cube.CATPart");
  ASSERT_EQ(result, 0) << progress;
  const std::vector<int> solids = of_type(GCO_BREPSOL);
  ASSERT_EQ(solids.size(), 1u) << progress;
  const int solid = solids[0];
  EXPECT_EQ(check_brep_validity(&block, solid), 0);
  const std::vector<int> faces = of_type(GCO_FACE), edges = of_type(GCO_EDGE);
  ASSERT_EQ(faces.size(), 6u);
  EXPECT_EQ(edges.size(), 12u);
  EXPECT_EQ(of_type(GCO_VERTEX).size(), 8u);
  std::set<int> read_tags;
  for (const int f : faces) read_tags.insert(block.gco_data[f].he_id);
  EXPECT_EQ(read_tags, tags);
  for (const int e : edges) EXPECT_EQ(static_cast<const EDGE*>(block.gco_data[e].entity)->nface, 2) << e;
  const double centre[3] = {5, 5, 5};
  EXPECT_EQ(pointing_away(solid_faces(solid, 0), centre), 6);
  // The kept cube's first face is blue, its second yellow; the others take
  // the body's colour; with face colours the solid carries none.
  std::map<int, int> by_tag;
  for (const int f : faces) by_tag[block.gco_data[f].he_id] = colour(f);
  EXPECT_EQ(by_tag[*tags.begin()], 0x0000FF);
  EXPECT_EQ(by_tag[*std::next(tags.begin())], 0xFFFF00);
  EXPECT_EQ(colour(solid), -1);
  EXPECT_EQ(text(solid, "DISPLAY_NAME"), "Solid.1");
  EXPECT_EQ(text(solid, "TAG"), "Solid.1");
  EXPECT_EQ(text(0, "PART_NUMBER"), "Part1");
  EXPECT_EQ(text(0, "Source"), "Unknown");
  EXPECT_DOUBLE_EQ(unit_scale, 1.0);
}

TEST_F(Part_read, WithoutFaceColoursTheSolidCarriesTheBodyColour) {
  read("cube.CATPart");
  const std::vector<int> solids = of_type(GCO_BREPSOL);
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_EQ(colour(solids[0]), 0xFF0000);  // the part body's red
}

// "mprops": the solid's validation properties and the part's inertia in
// SI units on the DESIGN entity, with their lines.
TEST_F(Part_read, MassPropertiesOnTheSolidAndThePart) {
  args.set_read_arg(6, 1);
  read("cube.CATPart");
  const std::vector<int> solids = of_type(GCO_BREPSOL);
  ASSERT_EQ(solids.size(), 1u);
  double values[5] = {};
  ASSERT_EQ(get_solid_mprops(block.gco_data, solids[0], values), 0);
  EXPECT_NEAR(values[0], 1000, 1e-6);
  EXPECT_NEAR(values[1], 600, 1e-6);
  for (int k = 2; k < 5; ++k) EXPECT_NEAR(values[k], 5, 1e-9);
  const struct {
    const char* name;
    std::size_t count;
    double first;
  } rows[] = {{"DENSITY Kg/M^3", 1, 1000}, {"MASS Kg", 1, 1e-3}, {"COG M", 3, 0.005},
              {"INERTIA MATRIX KgM2", 9, 1e-3 * 1e-4 / 6}, {"PRINCIPAL MOMENTS KgM^2", 3, 1e-3 * 1e-4 / 6},
              {"INERTIA VOLUME M^3", 1, 1e-6}, {"INERTIA WET AREA M^2", 1, 6e-4}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<double> got = reals(0, r.name);
    ASSERT_EQ(got.size(), r.count);
    EXPECT_NEAR(got[0], r.first, std::fabs(r.first) * 1e-6);
  }
  EXPECT_TRUE(has(progress, "Info: Mass                : 0.001    Kg\n")) << progress;
  EXPECT_TRUE(has(progress, "Info: Total volume      : 1000 ")) << progress;
}

// The kept solids part: each of its five closed solids sound, the block's
// void a second shell whose faces point into the void.
TEST_F(Part_read, TheSolidsPartGivesFiveSoundSolidsAndTheVoidAsASecondShell) {
  read("solids.CATPart");
  ASSERT_EQ(result, 0);
  for (const char* name : {"Cube", "Cylinder", "Sphere", "Torus", "Block with void"}) {
    SCOPED_TRACE(name);
    const int solid = solid_named(name);
    ASSERT_GE(solid, 0) << progress;
    EXPECT_EQ(check_brep_validity(&block, solid), 0);
  }
  const int block_id = solid_named("Block with void");
  const BREPSOL* s = static_cast<const BREPSOL*>(block.gco_data[block_id].entity);
  ASSERT_EQ(s->nshells, 2);
  EXPECT_EQ(s->nfaces[0], 6);
  EXPECT_EQ(s->nfaces[1], 6);
  // The void's middle: the middle of its faces' vertices.
  double middle[3] = {0, 0, 0};
  const std::vector<int> void_faces = solid_faces(block_id, 1);
  for (const int f : void_faces) {
    double c[3];
    face_centre(f, c);
    for (int k = 0; k < 3; ++k) middle[k] += c[k] / static_cast<double>(void_faces.size());
  }
  EXPECT_EQ(pointing_away(void_faces, middle), 0);
  EXPECT_EQ(of_type(GCO_BREPSOL).size(), 5u);
  EXPECT_FALSE(has(progress, "faces omitted for Solid")) << progress;
}

// A sphere's whole face, without loops, along its sphere (a solid ball)
// and against it (a ball's void in a block): each solid read measures in
// the kernel what its body does, the ball's face pointing out of it and the
// void's into the void.  The centre of such a face lies clear of the
// sphere's poles, where the read could not tell its face from its surface.
TEST_F(Part_read, ABallAndABallsVoidMeasureTheVolumesOfTheirBodies) {
  ASSERT_EQ(Create_Session("PartReadSession", session), S_OK);
  ASSERT_EQ(CATDocumentServices::New("Part", document), S_OK);
  constexpr double mm = 0.001, pi = 3.141592653589793;
  const double ball_centre[3] = {0, 0, 0}, void_centre[3] = {5 * mm, 5 * mm, 5 * mm};
  const double ball_radius = 4 * mm, void_radius = 3 * mm;
  int ball = 0, tool = 0, ifail = 0;
  CRSPSO(ball_centre, &ball_radius, &ball, &ifail);
  ASSERT_EQ(ifail, 0);
  CRSPSO(void_centre, &void_radius, &tool, &ifail);
  ASSERT_EQ(ifail, 0);
  const kernel_bodies::Made cube = kernel_bodies::cube(10 * mm);
  ASSERT_TRUE(cube.ok());
  const int hollow = caa_kernel_subtract(cube.body, tool);
  ASSERT_NE(hollow, 0);
  const struct {
    const char* name;
    int body;
    double volume;
  } cases[] = {{"Ball", ball, 4.0 / 3 * pi * 64}, {"Hollow block", hollow, 1000 - 4.0 / 3 * pi * 27}};
  std::vector<std::pair<const char*, int>> solids;
  for (const auto& c : cases) solids.push_back({c.name, c.body});
  ASSERT_NO_FATAL_FAILURE(read_kernel_solids(solids, "balls.CATPart"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int solid = sound_solid(c.name);
    ASSERT_GE(solid, 0);
    const BREPSOL* s = static_cast<const BREPSOL*>(block.gco_data[solid].entity);
    const int sphere_face = s->faceid[s->nshells == 1 ? 0 : s->nfaces[0]];
    const FACE* f = static_cast<const FACE*>(block.gco_data[sphere_face].entity);
    ASSERT_EQ(gco_slot_type(&block, f->surfid), GCO_SPHERE);
    EXPECT_EQ(f->ndom, 0);
    // The face's normal at its sphere's equator point along x, against the
    // way from the sphere's centre: out of the ball, into the void.
    const double* centre = s->nshells == 1 ? ball_centre : void_centre;
    const double radius = (s->nshells == 1 ? ball_radius : void_radius) / mm;
    const double at[3] = {centre[0] / mm + radius, centre[1] / mm, centre[2] / mm};
    double n[3];
    ASSERT_TRUE(face_normal(sphere_face, at, n));
    EXPECT_GT(n[0] * (s->nshells == 1 ? 1 : -1), 0) << "dirn " << f->dirn;
    expect_kernel_volume(solid, c.volume);
  }
}

// Half a ball standing on a block's top (the ball less the block) and the
// dent it leaves in the block (the block less the ball): each solid's
// sphere face, a cap bounded by the equator, points out of its matter (out
// of the half ball, into the dent) and each solid measures what its body
// does.  A cap's point nearest the middle of its box is its pole, where
// the read could not tell its face from its surface.
TEST_F(Part_read, AHalfBallAndItsDentPointOutOfTheirMatter) {
  ASSERT_EQ(Create_Session("PartReadSession", session), S_OK);
  ASSERT_EQ(CATDocumentServices::New("Part", document), S_OK);
  constexpr double mm = 0.001, pi = 3.141592653589793;
  const double centre[3] = {5 * mm, 5 * mm, 10 * mm}, radius = 4 * mm;
  const double half = 2.0 / 3 * pi * 64;
  int ball = 0, tool = 0, ifail = 0;
  CRSPSO(centre, &radius, &ball, &ifail);
  ASSERT_EQ(ifail, 0);
  CRSPSO(centre, &radius, &tool, &ifail);
  ASSERT_EQ(ifail, 0);
  const kernel_bodies::Made under = kernel_bodies::cube(10 * mm), cube = kernel_bodies::cube(10 * mm);
  ASSERT_TRUE(under.ok() && cube.ok());
  const int cap = caa_kernel_subtract(ball, under.body), dented = caa_kernel_subtract(cube.body, tool);
  ASSERT_NE(cap, 0);
  ASSERT_NE(dented, 0);
  const struct {
    const char* name;
    int body;
    double volume;
    int outwards;  // the cap's normal against the way from the centre: 1 out, -1 in
  } cases[] = {{"Half ball", cap, half, 1}, {"Dented block", dented, 1000 - half, -1}};
  std::vector<std::pair<const char*, int>> solids;
  for (const auto& c : cases) solids.push_back({c.name, c.body});
  ASSERT_NO_FATAL_FAILURE(read_kernel_solids(solids, "caps.CATPart"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int solid = sound_solid(c.name);
    ASSERT_GE(solid, 0);
    const BREPSOL* s = static_cast<const BREPSOL*>(block.gco_data[solid].entity);
    int sphere_face = -1;
    for (int k = 0; k < s->nfaces[0]; ++k)
      if (gco_slot_type(&block, static_cast<const FACE*>(block.gco_data[s->faceid[k]].entity)->surfid) == GCO_SPHERE)
        sphere_face = s->faceid[k];
    ASSERT_GE(sphere_face, 0);
    // At 45 degrees from the equator over x: the cap's normal along the
    // way from the centre (the half ball) or against it (the dent).
    const double z = c.outwards > 0 ? 1 : -1, r = radius / mm / std::sqrt(2.0);
    const double at[3] = {centre[0] / mm + r, centre[1] / mm, centre[2] / mm + z * r};
    double n[3];
    ASSERT_TRUE(face_normal(sphere_face, at, n));
    EXPECT_GT((n[0] + z * n[2]) * c.outwards, 0)
        << "dirn " << static_cast<const FACE*>(block.gco_data[sphere_face].entity)->dirn;
    expect_kernel_volume(solid, c.volume);
  }
}

// A pocket across the middle of a pad leaves one body of two pieces: each
// is a solid of one shell of six faces.
TEST_F(Part_read, ABodyOfTwoPiecesGivesTwoSolids) {
  ASSERT_EQ(Create_Session("PartReadSession", session), S_OK);
  ASSERT_EQ(CATDocumentServices::New("Part", document), S_OK);
  CATVar<CATISketchFactory> sketches{CATBaseUnknown_var(document)};
  CATVar<CATIPrtFactory> factory{CATBaseUnknown_var(document)};
  auto rectangle = [&](double z, const double p[4][2]) {
    const double o[3] = {0, 0, z}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    CATISpecObject_var sketch = sketches->CreateSketch(o, x, y);
    CATVar<CATISketch>(sketch)->OpenEdition();
    for (int i = 0; i < 4; ++i) CATVar<CATI2DWFFactory>(sketch)->CreateLine(p[i], p[(i + 1) % 4]);
    CATVar<CATISketch>(sketch)->CloseEdition();
    return sketch;
  };
  const double outline[4][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, slot[4][2] = {{9, -1}, {11, -1}, {11, 11}, {9, 11}};
  CATVar<CATIPad>(factory->CreatePad(rectangle(0, outline)))->ModifyLimitOffset(1, 5);
  CATISpecObject_var pocket = factory->CreatePocket(rectangle(5, slot));
  CATVar<CATIPocket>(pocket)->ModifyLimitType(1, 1);
  ASSERT_EQ(pocket->Update(), 0);
  read("apart.CATPart");
  ASSERT_EQ(result, 0) << progress;
  const std::vector<int> solids = of_type(GCO_BREPSOL);
  ASSERT_EQ(solids.size(), 2u) << progress;
  for (int id : solids) {
    const BREPSOL* s = static_cast<const BREPSOL*>(block.gco_data[id].entity);
    EXPECT_EQ(s->nshells, 1);
    EXPECT_EQ(s->nfaces[0], 6);
  }
}

// Part-design results with faces that run against their surfaces (a
// pad's bottom, a pocket's floor, a hole's walls, fillets): each solid
// checks sound and every loop of three edges or more turns anticlockwise
// about its surface's normal.
TEST_F(Part_read, FeatureResultsGiveSoundSolidsWhoseLoopsTurnAboutTheirSurfaces) {
  struct Case {
    const char* what;
    int kind;  // 0 a through hole, 1 a blind pocket, 2 fillets on the top edges
  };
  const Case cases[] = {{"a pad with a hole", 0}, {"a block with a blind pocket", 1}, {"a filleted block", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(Create_Session("PartReadSession", session), S_OK);
    ASSERT_EQ(CATDocumentServices::New("Part", document), S_OK);
    CATVar<CATISketchFactory> sketches{CATBaseUnknown_var(document)};
    CATVar<CATIPrtFactory> factory{CATBaseUnknown_var(document)};
    auto sketch_at = [&](double z) {
      const double o[3] = {0, 0, z}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
      CATISpecObject_var sketch = sketches->CreateSketch(o, x, y);
      CATVar<CATISketch>(sketch)->OpenEdition();
      return sketch;
    };
    auto rectangle = [&](double z, const double p[4][2]) {
      CATISpecObject_var sketch = sketch_at(z);
      for (int i = 0; i < 4; ++i) CATVar<CATI2DWFFactory>(sketch)->CreateLine(p[i], p[(i + 1) % 4]);
      CATVar<CATISketch>(sketch)->CloseEdition();
      return sketch;
    };
    const double outline[4][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, inside[4][2] = {{5, 2}, {15, 2}, {15, 8}, {5, 8}};
    CATISpecObject_var pad = factory->CreatePad(rectangle(0, outline)), last = pad;
    CATVar<CATIPad>(pad)->ModifyLimitOffset(1, 5);
    if (c.kind == 0) {
      CATISpecObject_var sketch = sketch_at(5);
      const double centre[2] = {10, 5};
      CATVar<CATI2DWFFactory>(sketch)->CreateCircle(centre, 2, 0, 2 * 3.14159265358979323846);
      CATVar<CATISketch>(sketch)->CloseEdition();
      last = factory->CreatePocket(sketch);
      CATVar<CATIPocket>(last)->ModifyLimitType(1, 1);
    } else if (c.kind == 1) {
      last = factory->CreatePocket(rectangle(5, inside));
      CATVar<CATIPocket>(last)->ModifyLimitOffset(1, 2);
    } else {
      ASSERT_EQ(pad->Update(), 0);
      CATListValCATBaseUnknown_var breps, top;
      CATVar<CATIMfGeometryAccess>(pad)->GetBReps(breps, 2);
      for (int i = 1; i <= breps.Size(); ++i) {
        CATCell cell, from, to;
        CATVar<CATIBRepAccess>(breps[i])->GetCell(cell);
        CATEdge(cell).GetVertices(from, to);
        CATMathPoint p, q;
        from.GetPoint(p);
        to.GetPoint(q);
        CATISpecObject_var selecting;
        if (std::fabs(p.GetZ() - 5) < 1e-9 && std::fabs(q.GetZ() - 5) < 1e-9 &&
            CATVar<CATIFeaturize>(breps[i])->Featurize(selecting) == S_OK)
          top.Append(CATBaseUnknown_var(selecting));
      }
      ASSERT_EQ(top.Size(), 4);
      last = factory->CreateEdgeFillet(top, 1, 1, CATISpecObject_var(), -1);
    }
    ASSERT_EQ(last->Update(), 0);
    read("features.CATPart");
    ASSERT_EQ(result, 0) << progress;
    const std::vector<int> solids = of_type(GCO_BREPSOL);
    ASSERT_EQ(solids.size(), 1u) << progress;
    EXPECT_EQ(check_brep_validity(&block, solids[0]), 0);
    int turned = 0;
    const std::vector<int> faces = solid_faces(solids[0], 0);
    for (const int face : faces) {
      const FACE* f = static_cast<const FACE*>(block.gco_data[face].entity);
      if (f->nedges[0] < 3) continue;
      // The vector area of the loop's vertices, each edge's start as the
      // loop runs.
      double area[3] = {0, 0, 0}, c[3], n[3];
      std::vector<const double*> corners;
      for (int k = 0; k < f->nedges[0]; ++k) {
        const EDGE* e = static_cast<const EDGE*>(block.gco_data[f->edgeptr[k]].entity);
        corners.push_back(vertex(e->vertid[f->direction[k] > 0 ? 0 : 1])->org);
      }
      for (std::size_t k = 0; k < corners.size(); ++k) {
        const double* a = corners[k];
        const double* b = corners[(k + 1) % corners.size()];
        area[0] += a[1] * b[2] - a[2] * b[1];
        area[1] += a[2] * b[0] - a[0] * b[2];
        area[2] += a[0] * b[1] - a[1] * b[0];
      }
      face_centre(face, c);
      ASSERT_TRUE(face_normal(face, c, n));
      EXPECT_GT((area[0] * n[0] + area[1] * n[1] + area[2] * n[2]) * f->dirn, 0) << "face " << face;
      ++turned;
    }
    EXPECT_GE(turned, 6);
  }
}

// A body the read passes over: hidden (unless hidden data is read or its
// alias is shown anyway, and then invisible), on a masked layer, excluded
// or not included by the alias lists.
TEST_F(Part_read, TheBodiesReadFollowShowStateLayerAndAliasLists) {
  struct Case {
    const char* what;
    bool hide;
    int noshow;
    bool mask_layer;
    std::size_t solids;
    char visible;
    int list_slot;  // 82 include, 83 exclude, 84 show anyway (0: none)
    const char* pattern;
  } cases[] = {
      {"shown", false, 0, false, 1, 'y', 0, ""},
      {"hidden", true, 0, false, 0, '-', 0, ""},
      {"hidden, hidden data read", true, 1, false, 1, 'n', 0, ""},
      {"on a masked layer", false, 0, true, 0, '-', 0, ""},
      {"hidden, shown anyway by its alias", true, 0, false, 1, 'n', 84, "Part"},
      {"hidden, another alias shown anyway", true, 0, false, 0, '-', 84, "Geometrical"},
      {"excluded", false, 0, false, 0, '-', 83, "*Body"},
      {"not included", false, 0, false, 0, '-', 82, "Geometrical"},
      {"included", false, 0, false, 1, 'y', 82, "Part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    catia5_read_args case_args;
    case_args.set_default_read_args();
    open("cube.CATPart");
    if (c.hide) {
      CATVar<CATIVisProperties> vis{CATBaseUnknown_var(feature("PartBody"))};
      CATVisPropertiesValues values;
      values.SetShowAttr(CATNoShowAttr);
      ASSERT_EQ(vis->SetPropertiesAtt(values, CATVPShow, CATVPGlobalType), S_OK);
    }
    if (c.mask_layer) layer_mask[1023] = 0;
    if (c.list_slot) {
      const std::string list = folder.path("list" + std::to_string(c.list_slot) + ".txt");
      std::FILE* f = std::fopen(list.c_str(), "w");
      std::fprintf(f, "%s\n", c.pattern);
      std::fclose(f);
      case_args.set_read_arg(c.list_slot, list.c_str());
    }
    // The entry takes the hidden-data switch as its noshow argument.
    const std::string path = folder.path("progress.txt");
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::FILE* before = replace_progress_stream(file);
    int assembly_flag = 1, no_data = 0;
    {
      Stdout_capture screen;
      VXC_get_CATIA5_gco_block(file, (data + "/caa/cube.CATPart").c_str(), case_args, entity_mask, layer_mask, c.noshow, 0,
                               nullptr, 0, nullptr, 0, &block, &assembly_flag, &unit_scale, 0, 0, -1, &no_data, 0,
                               document);
    }
    replace_progress_stream(before);
    std::fclose(file);
    const std::vector<int> solids = of_type(GCO_BREPSOL);
    EXPECT_EQ(solids.size(), c.solids) << read_whole_file(path);
    if (!solids.empty()) {
      EXPECT_EQ(block.gco_data[solids[0]].header->visible, c.visible);
    }
  }
}

// "body_structure": each result of a body in a DETAIL of its entities
// (usage 'g') and a DITTO of it, tagged with the body's alias and the
// result's number.
TEST_F(Part_read, TheBodyStructureWrapsEachResultInADetailAndAnInstance) {
  args.set_read_arg(117, 1);
  read("solids.CATPart");
  const std::vector<int> details = of_type(GCO_DETAIL), dittos = of_type(GCO_DITTO);
  ASSERT_GE(details.size(), 5u);
  ASSERT_EQ(details.size(), dittos.size());
  std::set<std::string> tags;
  for (const int d : dittos) tags.insert(text(d, "TAG"));
  for (const char* tag : {"PartBody.1", "PartBody.2", "PartBody.3", "PartBody.4", "PartBody.5"})
    EXPECT_EQ(tags.count(tag), 1u) << tag;
  for (const int d : details) {
    const DETAIL* detail = static_cast<const DETAIL*>(block.gco_data[d].entity);
    for (int k = 0; k < detail->num_ents; ++k) EXPECT_EQ(block.gco_data[detail->member_ids[k]].header->usage, 'g');
  }
  EXPECT_EQ(text(dittos[0], "DISPLAY_NAME"), "PartBody");
}

// An inch session: the display scale 1 / 25.4, so the caller learns 25.4
// millimetres per unit, and the block comes in inches (the cube's corners
// a 25.4th of the millimetre read's).
TEST_F(Part_read, AnInchSessionGivesTheUnitScaleOfAnInch) {
  const auto corners = [&] {
    std::vector<double> all;
    for (const int v : of_type(GCO_VERTEX))
      for (int k = 0; k < 3; ++k) all.push_back(vertex(v)->org[k]);
    std::sort(all.begin(), all.end());
    return all;
  };
  read("cube.CATPart");
  EXPECT_NEAR(unit_scale, 1.0, 1e-12);
  const std::vector<double> in_mm = corners();
  TearDown();
  SetUp();
  open("cube.CATPart");
  ASSERT_EQ(CATSettingRepository::GetRepository("CATLieUnits")->WriteSetting("LENGTH", CATUnicodeString("in")), S_OK);
  read("cube.CATPart");
  EXPECT_NEAR(unit_scale, 25.4, 1e-9);
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  EXPECT_NEAR(catia5_display_scale(container.get()), 1 / 25.4, 1e-12);
  const std::vector<double> in_inches = corners();
  ASSERT_EQ(in_inches.size(), in_mm.size());
  ASSERT_FALSE(in_mm.empty());
  EXPECT_NEAR(in_mm.back(), 10.0, 1e-9);
  for (std::size_t k = 0; k < in_mm.size(); ++k) EXPECT_NEAR(in_inches[k], in_mm[k] / 25.4, 1e-9) << k;
}

// The length unit of a read part: a part whose bodies the file holds in
// metres (the kept form), one that holds them in millimetres (an older
// form), and the same part read in an inch session. The DESIGN's units are
// the block's millimetres per unit, the caller's unit scale the same, and
// the cube's far corner lies 10 mm out in that unit.
TEST_F(Part_read, TheDesignsUnitsAndACornerFollowThePartsLengthUnit) {
  const struct Row {
    const char* part;
    const char* session_unit;  // null: the default (mm)
    double units;              // the DESIGN's millimetres per unit
    double corner;             // the far corner's x in the block's unit
  } rows[] = {
      {"cube.CATPart", nullptr, 1.0, 10.0},
      {"older/cube.CATPart", nullptr, 1.0, 10.0},
      {"cube.CATPart", "in", 25.4, 10.0 / 25.4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.part) + (row.session_unit ? " in an inch session" : ""));
    TearDown();
    SetUp();
    if (row.session_unit) {
      open(row.part);
      ASSERT_EQ(CATSettingRepository::GetRepository("CATLieUnits")
                    ->WriteSetting("LENGTH", CATUnicodeString(row.session_unit)),
                S_OK);
    }
    read(row.part);
    ASSERT_EQ(result, 0) << progress;
    ASSERT_GT(block.num_ents, 0);
    ASSERT_EQ(block.gco_data[0].header->entity_type, GCO_DESIGN);
    EXPECT_NEAR(static_cast<const DESIGN*>(block.gco_data[0].entity)->units, row.units, 1e-9);
    EXPECT_NEAR(unit_scale, row.units, 1e-9);
    double far = -1e300;
    for (const int v : of_type(GCO_VERTEX)) far = std::max(far, vertex(v)->org[0]);
    EXPECT_NEAR(far, row.corner, 1e-9);
  }
}

// "identical_point_tol" left at its default takes the part's; a value
// given stays.
TEST_F(Part_read, TheIdenticalPointToleranceComesFromThePartUnlessGiven) {
  read("cube.CATPart");
  EXPECT_DOUBLE_EQ(args.get_read_arg_double(167), 0.001);
  EXPECT_TRUE(has(progress, "Info: CATIA5 units              0.001 m\n")) << progress;
  TearDown();
  SetUp();
  args.set_read_arg(167, 0.01);
  read("cube.CATPart");
  EXPECT_DOUBLE_EQ(args.get_read_arg_double(167), 0.01);
}

// Infinite lines cut to the box of the other geometry (widened by the
// model size / 2000): a line along x enters and leaves through the x
// planes (ranks 0 and 1), a general line through the third and fourth of
// its six crossings.
TEST(Part_read_trim, InfiniteLinesAreCutToThePartsBox) {
  struct Case {
    const char* what;
    double from[3], to[3];
    const char* lower;
    const char* higher;
  } cases[] = {
      {"along x", {-500, 5, 5}, {500, 5, 5}, "Lower param_loc 0 2 ", "Higher param_loc 1 5 "},
      {"general", {-100, -90, -80}, {100, 110, 120}, "Lower param_loc 2 ", "Higher param_loc 3 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GCO_block_struct block{};
    VXC_Update_Gco_block(8, &block);
    auto add = [&](int type, void* record, char usage) {
      const int id = block.num_ents;
      block.gco_data[id].entity = record;
      block.gco_data[id].header = create_entity_header(600, type, 0, 'm', 'y', 'y', usage);
      block.gco_data[id].he_id = id + 1;
      VXC_Increment_Gco_block_num_ents(&block);
      return id;
    };
    // The part: two points spanning [0, 10]^3.
    add(GCO_POINT, create_point(POINT_MODE_VALUES, 0.0, 0.0, 0.0), 'n');
    add(GCO_POINT, create_point(POINT_MODE_VALUES, 10.0, 10.0, 10.0), 'n');
    const double points[6] = {c.from[0], c.from[1], c.from[2], c.to[0], c.to[1], c.to[2]};
    const int curve = add(GCO_STRING, create_string(STRING_ITEM_LINE_ADDRESS, points, 304), 'g');
    const int v0 = add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, c.from), 'g');
    const int v1 = add(GCO_VERTEX, create_vertex(CREATE_VERTEX_FULL, c.to), 'g');
    const int faces[2] = {-1, -1}, vertices[2] = {v0, v1};
    const int edge = add(GCO_EDGE, create_edge(CREATE_EDGE_FULL, curve, 0, faces, vertices), 'g');
    VXC_add_integer_attribute(nullptr, 0, block.gco_data, edge, "INFINITE", 1);
    Stdout_capture screen;
    trim_infinite_lines(&block, 0, 1000000);  // a margin of 500
    const std::string lines = screen.text();
    EXPECT_TRUE(has(lines, c.lower)) << lines;
    EXPECT_TRUE(has(lines, c.higher)) << lines;
    // The vertices now lie on the widened box.
    const VERTEX* start = static_cast<const VERTEX*>(block.gco_data[v0].entity);
    const VERTEX* end = static_cast<const VERTEX*>(block.gco_data[v1].entity);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(start->org[k], -500 - 1e-9);
      EXPECT_LE(end->org[k], 510 + 1e-9);
    }
    free_gco_block(&block);
  }
}

}  // namespace

namespace {

// The roll-back of a dropped volume frees its entities and takes their ids
// out of the tag map, so later lookups find nothing stale.
TEST(Volume_roll_back, FreesTheEntitiesAndForgetsTheirTags) {
  GCO_block_struct block{};
  VXC_Update_Gco_block(6, &block);
  id_bucket_lists tags;
  init_id_bucket_lists(&tags);
  for (int k = 0; k < 4; ++k) {
    const int id = block.num_ents;
    const double at[3] = {static_cast<double>(k), 0, 0};
    block.gco_data[id].entity = create_vertex(CREATE_VERTEX_FULL, at);
    block.gco_data[id].header = create_entity_header(600, GCO_VERTEX, 0, 'm', 'y', 'y', 'g');
    add_colour_attribute(block.gco_data, id, 100, 7);
    VXC_Increment_Gco_block_num_ents(&block);
    add_id_to_bucket_list(&tags, 3, 1000u + static_cast<unsigned>(k), id);
    add_id_to_bucket_list(&tags, 0, 2000u + static_cast<unsigned>(k), id);
  }
  roll_back_volume_entities(&block, &tags, 2);
  EXPECT_EQ(block.num_ents, 2);
  EXPECT_EQ(block.gco_data[2].entity, nullptr);
  EXPECT_EQ(block.gco_data[3].header, nullptr);
  EXPECT_EQ(find_id_in_bucket_list(&tags, 3, 1000), 0);
  EXPECT_EQ(find_id_in_bucket_list(&tags, 3, 1001), 1);
  EXPECT_EQ(find_id_in_bucket_list(&tags, 3, 1002), -1);
  EXPECT_EQ(find_id_in_bucket_list(&tags, 0, 2003), -1);
  EXPECT_EQ(find_id_in_bucket_list(&tags, 0, 2001), 1);
  free_id_bucket_lists(&tags);
  free_gco_block(&block);
}

}  // namespace

namespace {

// VXC_NAVIGATE: the part's navigation children, the tool bodies read
// through the results of the blank context (the part body's solid becomes
// the one BREPSOL, so no CGR read is tried); the other children named as
// no tool bodies.  A tool body with no results (a new empty body beside
// the part body), among children that are not all bodies, is tried as CGR.
TEST_F(Part_read, TheNavigationWalkReadsTheResultsOfTheToolBodies) {
  Scoped_env env;
  env.set("VXC_NAVIGATE", "1");
  for (const bool empty_body : {false, true}) {
    SCOPED_TRACE(empty_body);
    TearDown();
    SetUp();
    open("cube.CATPart");
    if (empty_body) {
      CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
      ASSERT_TRUE(CATVar<CATIMechanicalRootFactory>(CATBaseUnknown_var(document))
                      ->CreatePRTTool(CATUnicodeString("Empty body"), container->GetPart()));
    }
    read("cube.CATPart");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(has(progress, "Info: TB Alias PartBody   Display Name PartBody  \n")) << progress;
    EXPECT_TRUE(has(progress, "Info: TB Alias Geometrical Set.1 Display Name Geometrical Set.1\n")) << progress;
    EXPECT_TRUE(has(progress, "is not a tool body\n")) << progress;
    EXPECT_EQ(has(progress, "Info: TB Alias Empty body Display Name Empty body\n"), empty_body) << progress;
    EXPECT_EQ(has(progress, "Info: Body has no topobodies\nInfo: Trying CGR read\n"), empty_body) << progress;
    EXPECT_FALSE(has(progress, "Have not found a resultant solid")) << progress;
    const std::vector<int> solids = of_type(GCO_BREPSOL);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_EQ(text(solids[0], "DISPLAY_NAME"), "Solid.1");
    EXPECT_FALSE(of_type(GCO_FACE).empty());
  }
}

}  // namespace

namespace {

// "auto_name" makes the part number the part's TAG; "verbose" logs the
// identity and the source; "feature_name" names a solid by its body's
// alias and gives the solid that alias in the open document.
TEST_F(Part_read, ThePartsIdentityAndTheFeatureNames) {
  open("cube.CATPart");
  args.set_read_arg(88, 1);  // auto_name
  args.set_read_arg(87, 1);  // feature_name
  read("cube.CATPart");
  EXPECT_EQ(text(0, "TAG"), "Part1");
  EXPECT_TRUE(has(progress, "Info: Source              : Unknown\n")) << progress;
  EXPECT_TRUE(has(progress, "Info: Part Number         : Part1\n")) << progress;
  const std::vector<int> solids = of_type(GCO_BREPSOL);
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_EQ(text(solids[0], "DISPLAY_NAME"), "PartBody");
  EXPECT_EQ(text(solids[0], "TAG"), "PartBody");
  EXPECT_EQ(CATVar<CATIAlias>(feature("Solid.1"))->GetAlias().utf8(), "PartBody");
}


// A part body whose solid lost a face it could not read: the block holds
// an open solid of the rest and the run is reported as having read errors.
TEST_F(Part_read, ASolidThatLostAFaceMarksTheRunAsHavingErrors) {
  open("cube.CATPart");
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  CATGeoFactory_var factory(container->GetGeometricContainer());
  std::string error;
  CATBody* body = caa_built_cubes_volume(*factory.get(), {{0, 10, CATLocationOuter, true}}, &error);
  ASSERT_NE(body, nullptr) << error;
  CATISpecObject_var solid = feature("Solid.1");
  ASSERT_TRUE(solid);
  ASSERT_EQ(CATVar<CATIGeometricalElement>(solid)->SetResult(body), S_OK);
  run_read_error_flag = 0;
  run_status = 0;
  read("cube.CATPart");
  EXPECT_TRUE(of_type(GCO_BREPSOL).empty());
  ASSERT_EQ(of_type(GCO_OPENSOL).size(), 1u) << progress;
  EXPECT_TRUE(has(progress, "Error: 1 faces omitted for Solid gco id ")) << progress;
  EXPECT_EQ(run_read_error_flag, 1);
  EXPECT_EQ(run_status, 1);
  run_read_error_flag = 0;
  run_status = 0;

  // The next read of the sound cube starts clean.
  free_gco_block(&block);
  block = GCO_block_struct{};
  document->Release();
  document = nullptr;
  Delete_Session("PartReadSession");
  session = nullptr;
  read("cube.CATPart");
  EXPECT_EQ(of_type(GCO_BREPSOL).size(), 1u);
  EXPECT_EQ(run_read_error_flag, 0);
}


// "wash_colour": the part's opacity replaces its bodies' own, so the faces
// of the part body's solid carry the part's; without it they keep the
// body's.
TEST_F(Part_read, WashColourGivesTheBodiesThePartsOpacity) {
  for (const int wash : {0, 1}) {
    SCOPED_TRACE(wash);
    TearDown();
    SetUp();
    open("cube.CATPart");
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
    CATVar<CATIVisProperties> vis{CATBaseUnknown_var(container->GetPart())};
    ASSERT_TRUE(vis);
    CATVisPropertiesValues values;
    ASSERT_EQ(values.SetOpacity(100), S_OK);
    ASSERT_EQ(vis->SetPropertiesAtt(values, CATVPOpacity, CATVPMesh), S_OK);
    CATVar<CATIVisProperties> body_vis{CATBaseUnknown_var(feature("PartBody"))};
    ASSERT_TRUE(body_vis);
    ASSERT_EQ(values.SetOpacity(200), S_OK);
    ASSERT_EQ(body_vis->SetPropertiesAtt(values, CATVPOpacity, CATVPMesh), S_OK);
    args.set_read_arg(159, wash);
    read("cube.CATPart");
    const std::vector<int> faces = of_type(GCO_FACE);
    ASSERT_EQ(faces.size(), 6u) << progress;
    for (const int face : faces) {
      double opacity = -1;
      const ATTRIBUTES* a = block.gco_data[face].attributes;
      for (int k = 0; a && k < a->count; ++k)
        if (a->items[k].code == 99991006) opacity = a->items[k].values[1].d;
      EXPECT_NEAR(opacity, (wash ? 100 : 200) / 255.0, 1e-9) << face;
    }
  }
}


// An axis line is read only with "read_axis_line"; the solid beside it is
// read either way.
TEST_F(Part_read, AxisLinesAreReadOnlyWhenAsked) {
  for (const int axis_lines : {0, 1}) {
    SCOPED_TRACE(axis_lines);
    TearDown();
    SetUp();
    open("cube.CATPart");
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
    CATGeoFactory_var factory(container->GetGeometricContainer());
    std::string error;
    // The axis line's result: a wire of one line along x.
    Caa_polygon_kit kit(*factory.get());
    ASSERT_NE(kit.body, nullptr);
    CATDomain wire = kit.body->CreateWire();
    bool along = true;
    ASSERT_EQ(wire.AddCell(kit.edge(kit.vertex(CATMathPoint(0, 20, 0)), kit.vertex(CATMathPoint(10, 20, 0)), along)),
              S_OK);
    ASSERT_EQ(kit.rc, S_OK);
    ASSERT_EQ(kit.body->AddDomain(wire), S_OK);
    ASSERT_EQ(kit.body->Completed(), S_OK) << kit.body->GetCompletionFinding();
    CATBody* body = kit.body;
    CATISpecObject_var line = container->CreateFeature("GSMAxisLine", CATUnicodeString("Axis line.1"));
    ASSERT_TRUE(line);
    ASSERT_EQ(CATVar<CATIDescendants>(feature("PartBody"))->Append(line), S_OK);
    ASSERT_EQ(CATVar<CATIGeometricalElement>(line)->SetResult(body), S_OK);
    args.set_read_arg(79, axis_lines);
    read("cube.CATPart");
    EXPECT_EQ(of_type(GCO_BREPSOL).size(), 1u) << progress;
    // The cube's own edges are lines too: the axis line is the one at y 20.
    std::vector<int> lines;
    for (const int id : of_type(GCO_STRING)) {
      const auto* s = static_cast<const STRING*>(block.gco_data[id].entity);
      if (s->nsections > 0 && s->sections[0].npoints > 0 && std::fabs(s->sections[0].points[0].y - 20) < 1e-9)
        lines.push_back(id);
    }
    ASSERT_EQ(lines.size(), axis_lines ? 1u : 0u) << progress;
  }
}

// A road not read yet names what it leaves out and marks the read as
// having errors (the run's exit 4); a road the part holds nothing for is
// silent.  A smart body holding a feature no feature reader is built for
// (the cube's solid) names it and is read as its B-rep.
TEST_F(Part_read, ARoadNotReadYetNamesOnlyWhatThePartHolds) {
  struct Case {
    const char* name;
    const char* file;
    int slot;  // the read option switched on, -1 none
    int smart;
    int add;  // 0 nothing, 1 a published parameter, 2 a publication, 3 an empty annotation set
    const char* line;  // the warning expected, null for none
  };
  const Case cases[] = {
      {"plain cube", "cube.CATPart", -1, 0, 0, nullptr},
      {"smart cube", "cube.CATPart", -1, 1, 0, nullptr},
      {"parameters, none held", "solids.CATPart", 97, 0, 0, nullptr},
      {"the cube's parameter, read", "cube.CATPart", 97, 0, 0, nullptr},
      {"a parameter more, read", "cube.CATPart", 97, 0, 1, nullptr},
      {"publications, none held", "cube.CATPart", 29, 0, 0, nullptr},
      {"publications held, read", "cube.CATPart", 29, 0, 2, nullptr},
      {"inter-part copy, read", "cube.CATPart", 121, 0, 0, nullptr},
      // Its shown annotation, a text holding no value, is named in the
      // account instead ("Omitting Text").
      {"annotations held", "annotations.CATPart", -1, 0, 0, nullptr},
      {"an annotation set holding nothing", "cube.CATPart", -1, 0, 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    reset_run_state();
    if (c.slot >= 0) args.set_read_arg(c.slot, 1);
    smart = c.smart;
    if (c.add) {
      open(c.file);
      if (c.add == 1) {
        CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
        CATVar<CATICkeParmFactory> factory{CATBaseUnknown_var(document)};
        CATVar<CATIParmPublisher> publisher{container->GetPart()};
        ASSERT_TRUE(factory && publisher);
        ASSERT_EQ(publisher->Append(CATBaseUnknown_var(factory->CreateLength(CATUnicodeString("Length.1"), 25))), S_OK);
      } else if (c.add == 3) {
        CATVar<CATITPSDocument> tps{CATBaseUnknown_var(document)};
        CATVar<CATITPSSet> set;
        ASSERT_TRUE(tps);
        ASSERT_EQ(tps->CreateSet(CATUnicodeString("Annotation Set.1"), set), S_OK);
      } else {
        CATIProduct_var product;
        if (CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)}; roots)
          if (CATListValCATBaseUnknown_var* list = roots->GiveDocRoots()) {
            if (list->Size() > 0) product = CATIProduct_var((*list)[1]);
            delete list;
          }
        CATVar<CATIPrdObjectPublisher> publisher{CATBaseUnknown_var(product)};
        ASSERT_TRUE(publisher);
        ASSERT_EQ(publisher->Publish(CATUnicodeString("Face.1")), S_OK);
      }
    }
    read(c.file);
    EXPECT_EQ(has(progress, "is not read yet"), c.line != nullptr) << progress;
    if (c.line) {
      EXPECT_TRUE(has(progress, c.line)) << progress;
    }
    EXPECT_EQ(run_read_error_flag, c.line ? 1 : 0);
    // The smart cube keeps its solid: the B-rep read in the feature tree's
    // place.
    if (std::string(c.file) == "cube.CATPart") {
      EXPECT_EQ(of_type(GCO_BREPSOL).size(), 1u) << progress;
      EXPECT_TRUE(of_type(GCO_CSGSOL).empty()) << progress;
      EXPECT_EQ(has(progress, "Warn: Feature Solid.1 of type Solid has no feature reader: the body is read as its B-rep\n"),
                c.smart == 1)
          << progress;
    }
  }
}

// The CGR roads: the cube's body ("catpart_cgr") and the whole part
// ("catpart_all_cgr") read through their visualisation as one facetted
// solid whose triangles close the cube: area 600 and volume 1000 summed
// over the triangles; with "merge_cgr_vertices" the faces share the
// cube's 8 corners.
TEST_F(Part_read, TheCgrRoadsReadTheCubeAsOneClosedFacettedSolid) {
  struct Case {
    const char* name;
    int road;  // the read_cgr bit
    int merge;
    int points;
  };
  const Case cases[] = {
      {"catpart_cgr", 4, 0, 24},
      {"catpart_all_cgr", 8, 0, 24},
      {"catpart_cgr merged", 4, 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    reset_run_state();
    args.set_read_arg(62, args.get_read_arg(62) | c.road);
    args.set_read_arg(169, c.merge);
    read("cube.CATPart");
    EXPECT_FALSE(has(progress, "is not read yet")) << progress;
    EXPECT_EQ(run_read_error_flag, 0);
    EXPECT_TRUE(of_type(GCO_BREPSOL).empty());
    const std::vector<int> solids = of_type(GCO_FCETSOL);
    ASSERT_EQ(solids.size(), 1u) << progress;
    const FCETSOL* f = static_cast<const FCETSOL*>(block.gco_data[solids[0]].entity);
    EXPECT_EQ(f->npts, c.points);
    ASSERT_EQ(f->nfac, 12);
    double area = 0, volume = 0;
    for (int k = 0; k < f->nfac; ++k) {
      ASSERT_EQ(f->facets[k].loops[0], 3);
      const double* a = f->points[f->facets[k].loops[1]];
      const double* b = f->points[f->facets[k].loops[2]];
      const double* d = f->points[f->facets[k].loops[3]];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
      // The signed volume of the tetrahedron on the origin: positive sums
      // for triangles turning about their outward normals.
      volume += (a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
                 a[2] * (b[0] * d[1] - b[1] * d[0])) /
                6;
    }
    EXPECT_NEAR(area, 600, 1e-6);
    EXPECT_NEAR(volume, 1000, 1e-6);
  }
}

// The visualisation of one feature: its facets appended as one FCETSOL in
// the colour asked for, the caller's status untouched; no feature, nothing.
TEST_F(Part_read, AFeaturesVisualisationIsAppendedAsFacets) {
  open("cube.CATPart");
  VXC_Update_Gco_block(10, &block);
  block.num_ents = 1;
  int status = 77;
  VXC_RD_entity_as_cgr_CATIA5(nullptr, args, 0, 0x00FF00, nullptr, &block, &status);
  EXPECT_EQ(block.num_ents, 1);
  const CATISpecObject_var solid = feature("Solid.1");
  ASSERT_TRUE(solid);
  VXC_RD_entity_as_cgr_CATIA5(nullptr, args, 0, 0x00FF00, solid.get(), &block, &status);
  EXPECT_EQ(status, 77);
  ASSERT_EQ(block.num_ents, 2);
  ASSERT_EQ(block.gco_data[1].header->entity_type, GCO_FCETSOL);
  EXPECT_EQ(static_cast<const FCETSOL*>(block.gco_data[1].entity)->nfac, 12);
  EXPECT_EQ(colour(1), 0x00FF00);
  // A second read of the same feature: attached and read again alike.
  VXC_RD_entity_as_cgr_CATIA5(nullptr, args, 0, 0x00FF00, solid.get(), &block, &status);
  EXPECT_EQ(block.num_ents, 3);
}

}  // namespace
