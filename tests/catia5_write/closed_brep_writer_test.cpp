// GCO B-rep solids written as CATIA V5 solid datums built cell by cell
// (the entity driver's BREPSOL row), their edge curves merged from the
// faces' P-curves and their vertices on macro points, measured against the
// solids' stored mass properties and read back through the read entry;
// the attempts, the merges' gaps and the separate-faces fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "catia5/options/read_args.h"
#include "catia5/write/geometry/creation_log.h"
#include "platform/caa/core/caa_system.h"
#include "catia5/write/brep/closed_brep_writer.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/leg/entity_driver.h"
#include "catia5/write/services/entity_flags.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/core/caa_state.h"
#include "platform/caa/geometry/caa_cgm.h"
#include "platform/caa/geometry/caa_geometry_records.h"
#include "platform/caa/geometry/caa_topology.h"
#include "model_ops/transform.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class Closed_brep_writer : public Write_part_test {
 protected:
  void TearDown() override {
    free_gco_block(&read_);
    Write_part_test::TearDown();
  }
  Catia5_write_context context(Test_block& block, int id) {
    Catia5_write_context c = driver_context(block, id);
    c.solids = &flags_;
    return c;
  }
  // The solid datums of the part with their result bodies' volumes.
  std::vector<double> solid_volumes() {
    std::vector<double> volumes;
    for (const CATISpecObject_var& f : features_under(part_object_, "Solid")) {
      CATBody* body = CATVar<CATIGeometricalElement>(f)->GetBodyResult();
      CATTopData data;
      CATDynMassProperties3D* m = body ? CATDynCreateMassProperties3D(&data, body) : nullptr;
      volumes.push_back(m ? m->GetVolume() : -1);
      if (m) m->Release();
      delete body;
    }
    return volumes;
  }
  void read_back() { read_part_back(&read_, "solid.CATPart", true); }

  wr_entity_flags flags_;
  GCO_block_struct read_{};
};

struct Solid_case {
  const char* name;
  std::function<Brep_fixture_ids(Test_block&)> add;
  std::array<double, 5> mprops;  // closed form: volume, area, centre of gravity
  bool measured;                 // whether CATIA V5 measures the written solid
  bool seams;                    // whether a face uses an edge twice
};

// Volume, area and centre of gravity of the half x >= 0 of a frustum of
// radii r0 at z = 0 and r1 at z = h (add_half_frustum_brep).
std::array<double, 5> half_frustum_mprops(double r0, double r1, double h) {
  const double volume = pi * h / 6 * (r0 * r0 + r0 * r1 + r1 * r1);
  const double slant = std::hypot(h, r0 - r1);
  const double area = pi * (r0 + r1) * slant / 2 + pi * (r0 * r0 + r1 * r1) / 2 + (r0 + r1) * h;
  // Half discs of radius rho(z) = r0 - k z: area pi rho^2 / 2, centroid at
  // x = 4 rho / (3 pi).
  const double k = (r0 - r1) / h;
  const double x = h * (r0 + r1) * (r0 * r0 + r1 * r1) / (6 * volume);
  const double z = pi / 2 * (r0 * r0 * h * h / 2 - 2 * r0 * k * h * h * h / 3 + k * k * h * h * h * h / 4) / volume;
  return {volume, area, x, 0, z};
}

// A wall of five degrees' draft, as a drafted pad's.
const double drafted_top = 2 - 5 * std::tan(5 * pi / 180);

const Solid_case solid_cases[] = {
    {"cube", [](Test_block& b) { return add_cube_brep(b, 10.0); }, {1000, 600, 5, 5, 5}, true, false},
    {"capped cylinder", [](Test_block& b) { return add_capped_cylinder_brep(b, 2.0, 5.0); },
     {pi * 4 * 5, 2 * pi * 4 + 2 * pi * 2 * 5, 0, 0, 2.5}, true, true},
    {"cylinder of quarters", [](Test_block& b) { return add_cylinder_quarters_brep(b, 2.0, 5.0); },
     {pi * 4 * 5, 2 * pi * 4 + 2 * pi * 2 * 5, 0, 0, 2.5}, true, false},
    {"seamed sphere", [](Test_block& b) { return add_seamed_sphere_brep(b, 3.0); },
     {4.0 / 3 * pi * 27, 4 * pi * 9, 0, 0, 0}, true, true},
    {"torus", [](Test_block& b) { return add_torus_brep(b, 5.0, 1.5); },
     {2 * pi * pi * 5 * 1.5 * 1.5, 4 * pi * pi * 5 * 1.5, 0, 0, 0}, true, true},
    // Whole, as CATIA V5 bodies give them: bounded by their seams first.
    {"sphere without loops", [](Test_block& b) { return add_loopless_sphere_brep(b, 3.0); },
     {4.0 / 3 * pi * 27, 4 * pi * 9, 0, 0, 0}, true, true},
    {"torus without loops", [](Test_block& b) { return add_loopless_torus_brep(b, 5.0, 1.5); },
     {2 * pi * pi * 5 * 1.5 * 1.5, 4 * pi * pi * 5 * 1.5, 0, 0, 0}, true, true},
    // The wall on a cone of negative angle, and on the same cone about the
    // reversed axis (a positive angle): one loop across the cone's seam.
    {"drafted wall, a cone of negative angle", [](Test_block& b) { return add_half_frustum_brep(b, 2, drafted_top, 5); },
     half_frustum_mprops(2, drafted_top, 5), true, false},
    {"drafted wall, a cone of positive angle",
     [](Test_block& b) { return add_half_frustum_brep(b, 2, drafted_top, 5, true); },
     half_frustum_mprops(2, drafted_top, 5), true, false},
    // A cone up to its apex on its base (the cone of negative angle): the
    // apex a vertex loop, or nothing there (as a face read back gives it:
    // its loop spans no length along the cone).  Volume pi r^2 h / 3, the
    // centre h / 4 up.
    {"capped cone", [](Test_block& b) { return add_capped_cone_brep(b, 2.0, 4.0); },
     {pi * 4 * 4 / 3, pi * 4 + pi * 2 * std::sqrt(20.0), 0, 0, 1}, true, false},
    {"capped cone without its apex loop", [](Test_block& b) { return add_capped_cone_brep(b, 2.0, 4.0, false); },
     {pi * 4 * 4 / 3, pi * 4 + pi * 2 * std::sqrt(20.0), 0, 0, 1}, true, false},
    {"holed block", [](Test_block& b) { return add_holed_block_brep(b, 20, 10, 5, 10, 5, 2); },
     {20 * 10 * 5 - pi * 4 * 5, 2 * (200 + 100 + 50) - 2 * pi * 4 + 2 * pi * 2 * 5, 10, 5, 2.5}, true, false},
};

// The cells of a GCO solid: faces, edges, vertices (each once).
std::array<int, 3> gco_cells(GCO_block_struct* block, int solid) {
  const auto* record = static_cast<const BREPSOL*>(block->gco_data[solid].entity);
  std::set<int> faces, edges, vertices;
  int total = 0;
  for (int s = 0; s < record->nshells; ++s) total += record->nfaces[s];
  for (int i = 0; i < total; ++i) {
    const int f = record->faceid[i];
    faces.insert(f);
    const auto* face = static_cast<const FACE*>(block->gco_data[f].entity);
    int uses = 0;
    for (int d = 0; d < face->ndom; ++d) uses += face->nedges[d];
    for (int j = 0; j < uses; ++j) {
      const int e = face->edgeptr[j];
      if (e <= 0) continue;
      edges.insert(e);
      for (int v : static_cast<const EDGE*>(block->gco_data[e].entity)->vertid) vertices.insert(v);
    }
  }
  return {static_cast<int>(faces.size()), static_cast<int>(edges.size()), static_cast<int>(vertices.size())};
}

// Each simple solid is one solid datum of the solid's cells, measured
// within the tolerances of its stored mass properties (flags 1, 2, 4, 8,
// 16), and read back through the read entry as one B-rep solid of as many
// faces and the same volume (the project's own body builder on both).
TEST_F(Closed_brep_writer, simple_solids_are_one_solid_datum_each_and_read_back_alike) {
  options_.set_write_arg(write_slot::mprops, 1);
  for (const Solid_case& k : solid_cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids ids = k.add(block);
    ASSERT_EQ(set_mprops_attribute(block.slots(), ids.solid, k.mprops.data(), 5), 0);
    const std::size_t before = features_under(part_object_, "Solid").size();
    const int entries = flags_.count();
    Catia5_write_context c = context(block, ids.solid);
    wr_open_bodies_and_solids_CATIA5(c);
    EXPECT_EQ(c.error_flag, 0) << progress_text();
    EXPECT_EQ(c.created_count, 1);
    const std::vector<CATISpecObject_var> solids = features_under(part_object_, "Solid");
    ASSERT_EQ(solids.size(), before + 1) << progress_text();
    ASSERT_EQ(flags_.count(), entries + 1);
    EXPECT_EQ(flags_.get_flags(entries + 1), k.measured ? 1 + 2 + 4 + 8 + 16 : 1) << progress_text();
    // The datum's body: the solid's cells (a seam the kernel runs itself).
    const std::array<int, 3> cells = gco_cells(block.block(), ids.solid);
    std::unique_ptr<CATBody> body(CATVar<CATIGeometricalElement>(solids.back())->GetBodyResult());
    ASSERT_NE(body, nullptr);
    std::vector<CATCell> faces, edges, vertices;
    body->GetAllCells(faces, 2);
    body->GetAllCells(edges, 1);
    body->GetAllCells(vertices, 0);
    EXPECT_EQ(static_cast<int>(faces.size()), cells[0]);
    if (!k.seams) {
      EXPECT_EQ(static_cast<int>(edges.size()), cells[1]);
      EXPECT_EQ(static_cast<int>(vertices.size()), cells[2]);
    }
    if (k.measured) {
      CATTopData data;
      CATDynMassProperties3D* m = CATDynCreateMassProperties3D(&data, body.get());
      ASSERT_NE(m, nullptr);
      EXPECT_NEAR(m->GetVolume(), k.mprops[0], 1e-6 * k.mprops[0]);
      m->Release();
    }
    // Read back alone in a part of its own.
    for (const CATISpecObject_var& s : solids)
      if (s.get() != solids.back().get()) CATVar<CATIDescendants>(CATISpecObject_var::adopt(s->GetFather()))->RemoveChild(s);
    free_gco_block(&read_);
    read_back();
    int read_solids = 0, read_id = -1;
    for (int id = 0; id < read_.num_ents; ++id)
      if (read_.gco_data[id].header && read_.gco_data[id].header->entity_type == GCO_BREPSOL &&
          read_.gco_data[id].header->usage == 'n') {
        ++read_solids;
        read_id = id;
      }
    ASSERT_EQ(read_solids, 1) << progress_text();
    const auto* read = static_cast<const BREPSOL*>(read_.gco_data[read_id].entity);
    int read_faces = 0;
    for (int s = 0; s < read->nshells; ++s) read_faces += read->nfaces[s];
    EXPECT_EQ(read_faces, cells[0]);
    // The volume the read leg measures on what it read.
    double measured[5];
    ASSERT_EQ(get_solid_mprops(read_.gco_data, read_id, measured), 0);
    EXPECT_NEAR(measured[0], k.mprops[0], 1e-6 * k.mprops[0]);
  }
}

// The merge of an edge's P-curves retried at wider gaps: the cube's top
// face on a plane moved up by the gap, so that its P-curves lie that far
// from its neighbours'.  Each gap that merges nothing is named on the
// retries' line; the first gap that merges ends the retries unnamed, and
// none that merges fails the attempt.
TEST_F(Closed_brep_writer, merges_are_retried_at_wider_gaps) {
  constexpr int prepare_brep_slot = 16;
  struct Case {
    double gap;
    bool retried;      // the first merge failed
    const char* line;  // the retries' line (none: no gap named)
    bool merged;
  } cases[] = {
      {0, false, nullptr, true},
      {0.03, true, nullptr, true},
      {0.3, true, "Error: Failed to merge with gap 0.05 \n", true},
      {3, true, "Error: Failed to merge with gap 0.05 gap 0.5 \n", true},
      {30, true, "Error: Failed to merge with gap 0.05 gap 0.5 gap 5 \n", false},
  };
  options_.set_write_arg(prepare_brep_slot, 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.gap);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
    const Gco_transform up = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, k.gap}};
    ASSERT_EQ(transform_entity_scaled(block.block(), cube.surfaces[1], up), 0);
    const std::size_t before = progress_text().size();
    Catia5_write_context c = context(block, cube.solid);
    wr_open_bodies_and_solids_CATIA5(c);
    const std::string added = progress_text().substr(before);
    EXPECT_EQ(added.find("Error: Failed to merge with curves\n") != std::string::npos, k.retried) << added;
    if (k.line)
      EXPECT_NE(added.find(k.line), std::string::npos) << added;
    else
      EXPECT_EQ(added.find("Failed to merge with gap"), std::string::npos) << added;
    EXPECT_EQ(added.find("Error: Failed to merge curves tags") == std::string::npos, k.merged) << added;
    if (k.gap == 0) {
      EXPECT_EQ(c.error_flag, 0) << added;
      EXPECT_EQ(c.created_count, 1);
    }
  }
}

// The attempts: with the default a failed first attempt is followed by the
// preparation (which changes nothing in a cube: "Prepare had no effect");
// "dont_prepare_brep" makes one attempt.  Either way the faces are then
// written apart into "BRep <id>" and sewn, at the sewing tolerance (in
// the model's units, as an open solid's) joined at its millimetres, held to
// 0.1 mm: a model in inches sews 0.002 at 0.0508 mm and holds 0.5 to 0.1 mm.
TEST_F(Closed_brep_writer, failed_attempts_end_in_separate_faces_sewn) {
  constexpr int prepare_brep_slot = 16, sew_mode_slot = 57, sew_tolerance_slot = 58;
  struct Case {
    const char* name;
    int prepare;
    double scale, tolerance;
    const char* sewing;  // the sewing line
    bool capped;
    double distance;  // the join's merging distance, mm
  } cases[] = {
      {"default", 1, 1, 0.001, "Info: Sewing faces with merging distance tolerance 0.001 mm\n", false, 0.001},
      {"dont_prepare_brep", 0, 1, 0.001, "Info: Sewing faces with merging distance tolerance 0.001 mm\n", false,
       0.001},
      {"sewing 0.5 in millimetres", 0, 1, 0.5, "Info: Sewing faces with merging distance tolerance 0.1 mm\n", true,
       0.1},
      {"sewing 0.002 in inches", 0, 25.4, 0.002, "Info: Sewing faces with merging distance tolerance 0.0508 mm\n",
       false, 0.0508},
      {"sewing 0.5 in inches", 0, 25.4, 0.5, "Info: Sewing faces with merging distance tolerance 0.1 mm\n", true, 0.1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
    options_.set_write_arg(prepare_brep_slot, k.prepare);
    options_.set_write_arg(sew_mode_slot, 2);
    options_.set_write_arg(sew_tolerance_slot, k.tolerance);
    set_catia5_write_unit_scale(k.scale);
    caa_faults_off();
    for (int run = 1; run <= 8; ++run) caa_fault_set("CATEdgeCurveComputation::Run", run, E_FAIL);
    const std::size_t before = progress_text().size();
    const int entries = flags_.count();
    Catia5_write_context c = context(block, cube.solid);
    wr_open_bodies_and_solids_CATIA5(c);
    caa_faults_off();
    set_catia5_write_unit_scale(1);
    const std::string added = progress_text().substr(before);
    EXPECT_EQ(c.error_flag, 0) << added;
    EXPECT_EQ(c.created_count, 1);
    EXPECT_EQ(added.find("Warn: Prepare had no effect\n") != std::string::npos, k.prepare == 1) << added;
    EXPECT_EQ(added.find("Info: Trying prepare brep\n"), std::string::npos) << added;
    EXPECT_NE(added.find("Info: Converting as separate faces\n"), std::string::npos) << added;
    EXPECT_EQ(added.find("Warn: Sewing tolerance 0.5 exceeds 0.1mm reset to 0.1mm\n") != std::string::npos, k.capped)
        << added;
    EXPECT_NE(added.find(k.sewing), std::string::npos) << added;
    const std::string name = "BRep " + std::to_string(cube.solid);
    CATISpecObject_var set;
    for (const CATISpecObject_var& f : features_under(part_->GetMainTool()))
      if (alias(f) == name) set = f;
    ASSERT_TRUE(set) << added;
    EXPECT_EQ(features_under(set, "GSMSurface").size(), 6u);
    const std::vector<CATISpecObject_var> joins = features_under(set, "GSMAssemble");
    ASSERT_EQ(joins.size(), 1u);
    CATVar<CATIGSMAssemble> join{CATBaseUnknown_var(joins.front().get())};
    ASSERT_TRUE(join);
    EXPECT_NEAR(join->GetMergingDistance(), k.distance, 1e-9);
    ASSERT_EQ(flags_.count(), entries + 1);
    EXPECT_EQ(flags_.get_flags(entries + 1) & 1, 0);  // no body completed
    EXPECT_EQ(flags_.get_value_a(entries + 1), 6);
    EXPECT_EQ(flags_.get_value_b(entries + 1), 6);
    CATVar<CATIDescendants>(CATISpecObject_var::adopt(set->GetFather()))->RemoveChild(set);
  }
}

// A solid written as its faces stands for all of them: when one face is
// not made the solid is failed (and so named not written), though the
// other faces stay in the part.
TEST_F(Closed_brep_writer, a_solid_of_which_a_face_is_not_made_is_failed) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids cube = add_cube_brep(block, 10.0);
  for (const bool one_refused : {false, true}) {
    SCOPED_TRACE(one_refused ? "a face datum refused" : "every face made");
    caa_faults_off();
    for (int run = 1; run <= 8; ++run) caa_fault_set("CATEdgeCurveComputation::Run", run, E_FAIL);
    if (one_refused) caa_fault_set("CATIDatumFactory::InstanciateDatum", 2, CAA_E_TOPOLOGY);
    const std::size_t before = progress_text().size();
    const int entries = flags_.count();
    Catia5_write_context c = context(block, cube.solid);
    wr_open_bodies_and_solids_CATIA5(c);
    caa_faults_off();
    const std::string added = progress_text().substr(before);
    EXPECT_NE(added.find("Info: Converting as separate faces\n"), std::string::npos) << added;
    ASSERT_EQ(flags_.count(), entries + 1);
    EXPECT_EQ(flags_.get_value_a(entries + 1), 6);
    EXPECT_EQ(flags_.get_value_b(entries + 1), one_refused ? 5 : 6);
    if (one_refused)
      EXPECT_NE(c.error_flag, 0) << added;
    else
      EXPECT_EQ(c.error_flag, 0) << added;
  }
}

// Under "name_solids" the main body takes the first named solid and each
// further one a body of its own under it, named after the solid; a solid
// without a name goes into the main body as without the option; a datum
// the factory refuses leaves no empty body behind.
TEST_F(Closed_brep_writer, named_solids_take_a_body_each) {
  options_.set_write_arg(113, 1);  // "name_solids"
  Test_block block;
  block.add(GCO_DESIGN);
  std::vector<int> ids;
  for (const char* name : {"FIRST", "SECOND", "", "THIRD", "REFUSED"}) {
    ids.push_back(add_cube_brep(block, 10.0).solid);
    if (*name) block.add_text(ids.back(), 1001, "TAG", name);
  }
  const CATISpecObject_var main_body = part_->GetMainTool();
  ASSERT_TRUE(main_body);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    // The last one's datum is refused (the first call after this point).
    if (k + 1 == ids.size()) caa_fault_set("CATIDatumFactory::InstanciateDatum", 1, E_FAIL);
    Catia5_write_context c = context(block, ids[k]);
    wr_open_bodies_and_solids_CATIA5(c);
    caa_faults_off();
  }
  // The bodies under the main body and the solids in each, by name.
  std::vector<std::string> bodies;
  for (const CATISpecObject_var& b : features_under(main_body, "MechanicalTool")) {
    std::string solids;
    for (const CATISpecObject_var& s : features_under(b, "Solid")) solids += " " + alias(s);
    bodies.push_back(alias(b) + ":" + solids);
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"SECOND: Solid.2", "THIRD: Solid.4"})) << progress_text();
  std::string in_main;
  CATListValCATBaseUnknown_var direct;
  ASSERT_EQ(CATVar<CATIDescendants>(main_body)->GetDirectChildren("Solid", direct), S_OK);
  for (int i = 1; i <= direct.Size(); ++i) in_main += " " + alias(CATISpecObject_var(direct[i]));
  EXPECT_EQ(alias(main_body) + ":" + in_main, "FIRST: Solid.1 Solid.3");
}

// The P-curves of both uses of every edge a face uses twice (a seam) in
// the bodies built cell by cell that a saved CATPart holds: their (u, v)
// in the middle, the period of the face's surface across the seam, and
// whether each use runs up its parameter along the seam seen from the
// face's own normal (the surface's turned by the face's orientation).
struct Seam_uses {
  CATSurParam middles[2];
  double span[2];   // the surface's largest limits in u and v
  bool rising[2];   // the use, seen from the face's normal, runs up v (a seam across u) or u
};

std::vector<Seam_uses> seam_uses_of(CATDocument* document) {
  std::vector<Seam_uses> out;
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  CATGeoFactory_var factory(container ? container->GetGeometricContainer() : CATBaseUnknown_var());
  Caa_doc* doc = factory ? caa_find_document(factory->ref()) : nullptr;
  if (!doc) return out;
  std::vector<int> bodies;
  for (const auto& [tag, object] : doc->store.objects)
    if (object.type == caa_body && caa_cgm_is_built(object)) bodies.push_back(tag);
  std::sort(bodies.begin(), bodies.end());
  for (const int tag : bodies) {
    const std::shared_ptr<const Cgm_body> b = caa_cgm_records(*doc, tag);
    for (std::size_t f = 0; b && f < b->cells.size(); ++f) {
      if (b->cells[f].dim != 2) continue;
      std::map<int, std::vector<Cgm_use>> seams;  // edge -> its uses
      for (int loop : b->cells[f].domains)
        for (const Cgm_use& u : b->domains[static_cast<std::size_t>(loop)].uses) seams[u.cell].push_back(u);
      for (const auto& [edge, uses] : seams) {
        if (uses.size() != 2) continue;
        const Cgm_cell& e = b->cells[static_cast<std::size_t>(edge)];
        auto* edge_curve = dynamic_cast<CATEdgeCurve*>(geo_handle(factory->ref(), e.geometry));
        Seam_uses seam;
        for (int i = 0; i < 2; ++i) {
          const Cgm_use& use = uses[static_cast<std::size_t>(i)];
          auto* pcurve = dynamic_cast<CATPCurve*>(geo_handle(factory->ref(), use.geometry));
          CATSurLimits max;
          if (!pcurve || FAILED(pcurve->GetSurface()->GetMaxLimits(max))) return {};
          double low_u = 0, low_v = 0, high_u = 0, high_v = 0;
          max.GetExtremities(low_u, low_v, high_u, high_v);
          seam.span[0] = high_u - low_u;
          seam.span[1] = high_v - low_v;
          CATCrvLimits limits;
          pcurve->GetLimits(limits);
          CATSurParam low, high;
          pcurve->EvalUV(CATCrvParam((limits.GetLow() + limits.GetHigh()) / 2), seam.middles[i]);
          pcurve->EvalUV(CATCrvParam(limits.GetLow()), low);
          pcurve->EvalUV(CATCrvParam(limits.GetHigh()), high);
          const bool across_u = std::fabs(high.GetParamU() - low.GetParamU()) < 1e-9;
          const double up = across_u ? high.GetParamV() - low.GetParamV() : high.GetParamU() - low.GetParamU();
          // The use along its edge, the edge along its curve, the P-curve
          // along the edge curve it is a member of, the face along its
          // surface.
          const int member = edge_curve ? edge_curve->GetRelativeOrientation(pcurve) : 1;
          const int sense = use.orientation * e.orientation * (member < 0 ? -1 : 1) *
                            b->cells[f].orientation * (up > 0 ? 1 : -1);
          seam.rising[i] = sense > 0;
        }
        out.push_back(seam);
      }
    }
  }
  return out;
}

// A face on a closed surface uses its seam edge twice, once on each side
// of the seam: the CATPart written holds for each use a P-curve of its
// own, one period of the surface apart across the seam (the built body's
// uses, saved and opened again).
TEST_F(Closed_brep_writer, each_use_of_a_seam_has_its_own_pcurve_a_period_apart) {
  for (const Solid_case& k : solid_cases) {
    if (!k.seams) continue;
    SCOPED_TRACE(k.name);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids ids = k.add(block);
    Catia5_write_context c = context(block, ids.solid);
    wr_open_bodies_and_solids_CATIA5(c);
    ASSERT_EQ(c.error_flag, 0) << progress_text();
    const std::string path = temp_path("seams.CATPart");
    ASSERT_EQ(CATDocumentServices::SaveAs(*document_, CATUnicodeString(path.c_str())), S_OK);
    CATDocument* again = nullptr;
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(path.c_str()), again), S_OK);
    const std::vector<Seam_uses> seams = seam_uses_of(again);
    again->Release();
    EXPECT_FALSE(seams.empty());
    for (const Seam_uses& s : seams) {
      const double du = s.middles[1].GetParamU() - s.middles[0].GetParamU();
      const double dv = s.middles[1].GetParamV() - s.middles[0].GetParamV();
      // One parameter the same, the other a period apart.
      const bool across_u = std::fabs(dv) < 1e-6;
      EXPECT_TRUE(across_u || std::fabs(du) < 1e-6) << du << " " << dv;
      EXPECT_NEAR(std::fabs(across_u ? du : dv), across_u ? s.span[0] : s.span[1], 1e-6) << du << " " << dv;
      // The face lies to the left of each use seen from its normal: the
      // use running up v stands on the higher u side of the face, the use
      // running up u on the lower v side.
      EXPECT_NE(s.rising[0], s.rising[1]);
      const bool second_higher = (across_u ? du : dv) > 0;
      EXPECT_EQ(second_higher, across_u ? s.rising[1] : s.rising[0]) << du << " " << dv;
    }
    // The next case in a part of its own.
    for (const CATISpecObject_var& s : features_under(part_object_, "Solid"))
      CATVar<CATIDescendants>(CATISpecObject_var::adopt(s->GetFather()))->RemoveChild(s);
  }
}

// A slot that is no BREPSOL writes nothing and leaves the status alone.
TEST_F(Closed_brep_writer, a_slot_of_another_type_is_left_alone) {
  Test_block block;
  block.add(GCO_DESIGN);
  const int sheet = add_square_sheet(block).solid;
  CATISpecObject_var feature;
  int status = 77;
  EXPECT_EQ(WR_BREP(nullptr, options_, sheet, block.block(), part_.get(), datums_.get(), targets_.geometry,
                    CATISpecObject_var(), gsm_.get(), roots_.get(), flags_, feature, &status),
            nullptr);
  EXPECT_EQ(status, 77);
  EXPECT_FALSE(feature);
  EXPECT_EQ(flags_.count(), 0);
}

}  // namespace

namespace {

// The rows of the entity listing or account of a run's output: the kind
// and its first count (read), or -1.
int listed(const std::string& out, const char* kind) {
  std::smatch m;
  const std::regex row(std::string("\\n  ") + kind + " +([0-9]+)");
  return std::regex_search(out, m, row) ? std::stoi(m[1]) : -1;
}

// The CATIA V4 solids sample through the chain: read with its mass
// properties, written with their comparison, read back, and written and
// read once more.  Every B-rep solid is one solid within 1 % of its stored
// volume, none falls back to its faces; the two pipe primitives are ribs;
// the entities not written (the facetted solids without
// VX_CATIA5_FSOLIDS) are named and make the write end 1; the open solids
// are sewn, *PINCH's two faces of P-curves on a curved surface too; the
// second round gives back every solid the first read.
TEST(Cv5_solids_chain, the_catia4_solids_sample_is_written_as_measured_solids_and_reads_back_alike) {
  Temp_folder folder;
  const std::string gco = folder.path("sol.gco"), part = folder.path("sol.CATPart");
  const Program_run read = run_program({CVFIL_GCV, std::string(GCV_TEST_DATA_DIR) + "/catia4/solids.model", gco,
                                        "pdegen", "mprops"},
                                       {{}, folder.path(), ""});
  ASSERT_EQ(read.status, 0) << read.out << read.err;
  const int breps = listed(read.out, "Bsolids");
  ASSERT_EQ(breps, 3) << read.out;
  const std::string log = folder.path("sol.log");
  // The writers alone, in both rounds (debug bit 0x4000 leaves the write's
  // face fix-up out): after a fix-up in either round, an edge's (u, v)
  // projection fails in the second.
  const Program_run written =
      run_program({GCV_CV5, gco, part, "mprops", "debug", "16384"},
                  {{{"VXC_PROG_FILE", log}, {"VX_CATIA5_FSOLIDS", std::nullopt}, {"VX_CATIAV5_FSOLIDS", std::nullopt}},
                   folder.path(), ""});
  const std::string progress = read_whole_file(log);
  // Each solid measured against its stored values.
  const std::regex volume("Info: Total volume +\\(in\\) : ([-0-9.e+]+) +: \\(out\\) : ([-0-9.e+]+) +mm\\*\\*3 : Dev ([-0-9.e+]+)");
  int measured = 0;
  for (auto it = std::sregex_iterator(progress.begin(), progress.end(), volume); it != std::sregex_iterator(); ++it) {
    ++measured;
    EXPECT_LT(std::stod((*it)[3]), 1.0) << (*it)[0];
  }
  EXPECT_EQ(measured, breps) << progress;
  EXPECT_EQ(progress.find("Info: Converting as separate faces"), std::string::npos) << progress;
  // What was not written is named, and only that ends the run 1.
  const std::regex not_written("Error: gco id [0-9]+ \\([A-Za-z ]+\\) not written : ");
  const int named = static_cast<int>(
      std::distance(std::sregex_iterator(progress.begin(), progress.end(), not_written), std::sregex_iterator()));
  // Two facetted solids, named as such.  The two pipe primitives are
  // written, one rib each.
  EXPECT_EQ(named, 2) << progress;
  EXPECT_EQ(progress.find("type PRIMSOL"), std::string::npos) << progress;
  const std::regex pipe("Info: Created pipe prism primitive ");
  EXPECT_EQ(std::distance(std::sregex_iterator(progress.begin(), progress.end(), pipe), std::sregex_iterator()), 2)
      << progress;
  EXPECT_EQ(progress.find("is not sewn"), std::string::npos) << progress;
  EXPECT_NE(progress.find("Info: Created *PINCH\n"), std::string::npos) << progress;
  EXPECT_NE(progress.find("Result: *      4 from      4 open solids translated successfully  *"), std::string::npos)
      << progress;
  EXPECT_NE(progress.find("type FCETSOL: VX_CATIA5_FSOLIDS is not set"), std::string::npos);
  EXPECT_EQ(written.status, 1) << written.out << written.err;
  // Read back: the solids as solids, every face.
  const Program_run back = run_program({CV5_GCV, part, folder.path("back.gcv")}, {{}, folder.path(), ""});
  ASSERT_EQ(back.status, 0) << back.out << back.err;
  EXPECT_GE(listed(back.out, "Bsolids"), breps) << back.out;
  // Each pipe comes back as a solid of four faces: its two ends and its
  // wall in two halves.
  EXPECT_EQ(listed(back.out, "Faces"), listed(read.out, "Faces") + 8) << back.out;
  // The second round writes everything it read as it read it: the pipes'
  // walls, read back without seam edges, are cut at their seams before
  // any face makes its P-curves, so the end faces bound the cut edges too
  // and each pipe is a solid again, the bent one's wall bounded by the end
  // circles as cut there (the kernel runs its seam through a vertex of
  // each).
  const std::string again_log = folder.path("again.log");
  const Program_run again =
      run_program({GCV_CV5, folder.path("back.gcv"), folder.path("again.CATPart"), "debug", "16384"},
                  {{{"VXC_PROG_FILE", again_log}}, folder.path(), ""});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  const std::string again_progress = read_whole_file(again_log);
  EXPECT_EQ(again_progress.find("pcurves was not set"), std::string::npos) << again_progress;
  for (const char* tag : {"A", "B"})
    EXPECT_TRUE(std::regex_search(again_progress, std::regex(std::string("Info: Created Solid tag [0-9]+ gco id [0-9]+ "
                                                                         "GCO id [0-9]+ :tag PIPE1 SEG ") + tag + " ")))
        << tag << again_progress;
  const Program_run second =
      run_program({CV5_GCV, folder.path("again.CATPart"), folder.path("again.gcv")}, {{}, folder.path(), ""});
  ASSERT_EQ(second.status, 0) << second.out << second.err;
  EXPECT_EQ(listed(second.out, "Bsolids"), listed(back.out, "Bsolids")) << second.out;
}

}  // namespace
